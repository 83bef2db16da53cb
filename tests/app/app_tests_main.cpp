/*
 * Runs the app tests inside one QApplication, using the offscreen platform unless QT_QPA_PLATFORM
 * is already set.
 */
#include "ui/appearance.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ui::setResourceDirectory(QUILLARY_RESOURCE_DIR);
    return RUN_ALL_TESTS();
}
