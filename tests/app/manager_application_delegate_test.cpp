/*
 * Tests how ManagerApplicationDelegate brings the manager window forward: it restores a window
 * that exists, calls the reopen callback when every window is closed, and polls for requests on a
 * timer. The fixture builds a store and a live library on a temporary container, so real windows
 * can be shown.
 */
#include "app/manager_application_delegate.h"
#include "library/library_store.h"
#include "support/temporary_container.h"
#include "ui/content_view.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

class ManagerApplicationDelegateTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer temporary_;
    testing_support::ScopedEnvironment dataHome_ = temporary_.lookUpHere();
    library::LibraryStore store_{temporary_.container(), std::nullopt};
    ui::LiveLibrary library_{store_};
    app::ManagerApplicationDelegate delegate_{temporary_.container(), "/opt/CorvantiQuillary.app"};
    int reopened_ = 0;

    // Waits up to 5 seconds for the started signal, so the window is fully up before the delegate
    // looks for it.
    std::unique_ptr<ui::MainWindow> makeWindow(ui::ContentView& view) {
        auto window = std::make_unique<ui::MainWindow>(view);
        QSignalSpy started(window.get(), &ui::MainWindow::started);
        window->show();
        EXPECT_TRUE(started.wait(5000));
        return window;
    }
};

TEST_F(ManagerApplicationDelegateTest, RestoresAMinimisedWindowInsteadOfOpeningAnother) {
    delegate_.setReopenManagerWindow([this] { ++reopened_; });
    ui::ContentView view(library_, "1.0");
    auto window = makeWindow(view);
    window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window->isMinimized());

    // A minimised window is restored and shown, and the reopen callback is not called.
    delegate_.bringManagerWindowForward();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(reopened_, 0);
}

TEST_F(ManagerApplicationDelegateTest, OpensAWindowWhenAllWereClosed) {
    // With no callback set, reopening is impossible and bringing the window forward does nothing.
    EXPECT_FALSE(delegate_.canReopenManagerWindow());
    delegate_.bringManagerWindowForward();
    EXPECT_EQ(reopened_, 0);

    delegate_.setReopenManagerWindow([this] { ++reopened_; });
    EXPECT_TRUE(delegate_.canReopenManagerWindow());
    ui::ContentView view(library_, "1.0");
    auto window = makeWindow(view);
    // A closed window does not count, so the callback runs exactly once.
    window->close();
    delegate_.bringManagerWindowForward();
    EXPECT_EQ(reopened_, 1);
}

TEST_F(ManagerApplicationDelegateTest, TheRequestTimerRunsTwiceASecondWithoutWindows) {
    // After launch, the timer checks for requests every 500 ms.
    delegate_.applicationDidFinishLaunching();
    ASSERT_TRUE(delegate_.requestTimer());
    EXPECT_TRUE(delegate_.requestTimer()->isActive());
    EXPECT_EQ(delegate_.requestTimer()->interval(), 500);
}
