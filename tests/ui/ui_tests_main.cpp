#include "ui/appearance.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The window keeps its size in the user's settings; tests keep theirs apart.
    char configHome[] = "/tmp/quillary-ui-config-XXXXXX";
    if (::mkdtemp(configHome)) ::setenv("XDG_CONFIG_HOME", configHome, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ui::setResourceDirectory(QUILLARY_RESOURCE_DIR);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    return result;
}
