#include "support/test_environment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Enchant keeps "Add to Dictionary" words under the configuration directory, which
    // GLib reads once per process: it has to point away from the user's own from the start.
    testing_support::TempDir configuration;
    testing_support::ScopedEnvironment configHome("XDG_CONFIG_HOME", configuration.path());
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
