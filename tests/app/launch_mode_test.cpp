/*
 * Tests urlArgument, which takes the first argument that carries a scheme and skips the program
 * name and options, and hasDisplay, which needs a non-empty DISPLAY or WAYLAND_DISPLAY.
 */
#include "app/launch_mode.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

TEST(LaunchMode, TheUrlArgumentIsTheFirstArgumentWithAScheme) {
    EXPECT_EQ(app::urlArgument({"app"}), std::nullopt);
    EXPECT_EQ(app::urlArgument({"app", "--verbose"}), std::nullopt);
    EXPECT_EQ(app::urlArgument({"app", "corvantiquillary://open"}), "corvantiquillary://open");
    EXPECT_EQ(app::urlArgument({"app", "-x", "corvantiquillary://settings"}), "corvantiquillary://settings");
}

TEST(LaunchMode, ADisplayOrAnExplicitPlatformIsNeeded) {
    using Env = testing_support::ScopedEnvironment;
    // All three variables are cleared first, so the machine running the tests cannot decide the
    // results.
    Env display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
        platform("QT_QPA_PLATFORM", std::nullopt);
    EXPECT_FALSE(app::hasDisplay());
    {
        Env set("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_TRUE(app::hasDisplay());
    }
    {
        // An empty DISPLAY counts as none.
        Env set("DISPLAY", "");
        EXPECT_FALSE(app::hasDisplay());
    }
    Env set("DISPLAY", ":0");
    EXPECT_TRUE(app::hasDisplay());
}
