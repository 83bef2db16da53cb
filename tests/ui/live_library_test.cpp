/*
 * Drives a ui::LiveLibrary over a temporary library while a second LibraryStore on the same
 * container stands in for another program, which links folders and reads the library file back.
 * Each test starts the library with a FolderWatcher and pumps the Qt event loop through
 * eventually() until the worker is idle. It then changes files on disk and waits until the library
 * file, read through the other store, lists the change. Two tests add a ContentView to check that
 * a window shows the changes and that its idle ticks queue no work. One limits the watcher to a
 * single watch, so the folders are left to the fallback timer.
 */
#include "ui/live_library.h"

#include "library/library_store.h"
#include "support/temporary_container.h"
#include "ui/content_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The app's library with its folders watched, and another program beside it: the command
// line linking folders, or the browser's helper reading the library file.
class LiveLibraryTest : public ::testing::Test {
protected:
    // Declared first because members are built in declaration order: root_, the scoped environment
    // and both stores all read from the container it creates.
    testing_support::TemporaryContainer temporary_;
    const fs::path root_ = temporary_.root();
    // Held as a member so the environment it sets stays in force for the whole test.
    testing_support::ScopedEnvironment dataHome_ = temporary_.lookUpHere();
    // Both stores open the same container. store_ is the one given to LiveLibrary; otherProgram_
    // writes and reads the library file on its own, so its links reach the library only through
    // the file on disk.
    library::LibraryStore store_{temporary_.container(), std::nullopt};
    library::LibraryStore otherProgram_{temporary_.container(), std::nullopt};

    // A failed open records a test failure with the watcher's message and returns nullopt, so the
    // error is not dereferenced as a watcher.
    static std::optional<platform::FolderWatcher> watcher(platform::FolderWatcher::Options options = {.settle = 20ms}) {
        auto watcher = platform::FolderWatcher::open(options);
        EXPECT_TRUE(watcher) << watcher.error().message;
        return watcher ? std::optional(std::move(*watcher)) : std::nullopt;
    }

    // Each file's content is its own name, so "a.md" reads "a.md"; that is why the lists below
    // expect "a.md=a.md".
    fs::path folder(const std::string& name, const std::vector<std::string>& files) {
        const auto path = root_ / name;
        fs::create_directories(path);
        for (const auto& file : files) testing_support::writeText(path / file, file);
        return path;
    }

    std::string link(const fs::path& path) {
        auto id = otherProgram_.addFolder(path, std::nullopt);
        // On failure the test is marked failed and an empty ID is returned, so the caller goes on.
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : std::string();
    }

    // The names of a folder's files as the library file lists them now.
    std::vector<std::string> listed(size_t folder) {
        auto folders = otherProgram_.loadFolders();
        // A failed load or a folder index past the end gives an empty list, so eventually() keeps
        // polling instead of reading out of range.
        if (!folders || folders->size() <= folder) return {};
        std::vector<std::string> names;
        // Each entry is name and text joined by "=", for example "b.md=new" once b.md holds "new".
        for (const auto& item : (*folders)[folder].items) names.push_back(item.name + "=" + item.content.text());
        return names;
    }

    // The public catalog from a closed local port.
    static public_library::PublicLibraryConnection offline() {
        public_library::PublicLibraryConnection connection;
        connection.host = QStringLiteral("127.0.0.1");
        connection.port = 9;
        return connection;
    }

    // Runs the event loop until `done` holds; false after a generous bound.
    static bool eventually(const std::function<bool()>& done) {
        // Ten seconds in all, with up to 20 ms of events per pass. The final done() counts a
        // condition met during the last pass.
        const QDeadlineTimer deadline(10'000);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

TEST_F(LiveLibraryTest, WithoutAWindowTheLibraryFileFollowsEveryChangeOnDisk) {
    const auto notes = folder("Notes", {"a.md"});
    link(notes);
    ui::LiveLibrary library(store_, watcher());
    library.start();
    // The first load must finish before the timer and worker state below mean anything.
    ASSERT_TRUE(eventually([&] { return library.worker().isIdle(); }));
    // Every folder is followed: the timer has nothing to do.
    EXPECT_FALSE(library.fallbackTimer().isActive());
    // Nothing is unfollowed, so this queues no work and the worker is still idle right after it.
    library.refreshUnfollowed();
    EXPECT_TRUE(library.worker().isIdle());

    testing_support::writeText(notes / "b.md", "new");
    EXPECT_TRUE(eventually([&] { return listed(0) == std::vector<std::string>{"a.md=a.md", "b.md=new"}; }));
    testing_support::writeText(notes / "a.md", "changed");
    EXPECT_TRUE(eventually([&] { return listed(0) == std::vector<std::string>{"a.md=changed", "b.md=new"}; }));
    fs::remove(notes / "a.md");
    EXPECT_TRUE(eventually([&] { return listed(0) == std::vector<std::string>{"b.md=new"}; }));

    // A folder that another program links is followed from then on.
    bool followed = false;
    // A snapshot of two folders shows that the other program's new link was read from the library
    // file.
    QObject::connect(&library, &ui::LiveLibrary::refreshed,
                     [&](const ui::LiveLibrary::Snapshot& folders) { followed = folders->size() == 2; });
    const auto later = folder("Later", {"c.md"});
    link(later);
    ASSERT_TRUE(eventually([&] { return followed; }));
    // This write is seen only if the new folder was given a watch once it was linked.
    testing_support::writeText(later / "d.md", "d");
    EXPECT_TRUE(eventually([&] { return listed(1) == std::vector<std::string>{"c.md=c.md", "d.md=d"}; }));
}

TEST_F(LiveLibraryTest, ALibraryOfManyFoldersIsFollowedToItsLastFolder) {
    // More folders than are given to the watcher in one turn of the event loop.
    std::vector<fs::path> folders;
    // 70 folders make the last one index 69 for listed().
    for (int i = 0; i < 70; ++i) {
        folders.push_back(folder("Folder " + std::to_string(i), {"a.md"}));
        link(folders.back());
    }
    ui::LiveLibrary library(store_, watcher());
    library.start();
    ASSERT_TRUE(eventually([&] { return library.worker().isIdle(); }));

    testing_support::writeText(folders.back() / "b.md", "new");
    EXPECT_TRUE(eventually([&] { return listed(69) == std::vector<std::string>{"a.md=a.md", "b.md=new"}; }));
    // The timer stays off only if every one of the 70 folders got a watch.
    EXPECT_FALSE(library.fallbackTimer().isActive());
}

TEST_F(LiveLibraryTest, AWindowShowsWhatChangedOnDiskAndItsIdleTicksCostNothing) {
    const auto notes = folder("Notes", {"a.md"});
    const auto id = link(notes);
    ui::LiveLibrary library(store_, watcher());
    ui::ContentView view(library, "1.0", offline());
    view.start();
    // The view is started and loads its texts before the library starts, so it is connected when
    // the first snapshot arrives.
    view.loadTexts();
    library.start();
    ASSERT_TRUE(eventually([&] { return view.storeIdle() && view.folders().size() == 1; }));
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& item : view.folders().front().items) names.push_back(item.name);
        return names;
    };

    // With nothing changed on disk, a tick must leave the store idle, meaning it queued no reload.
    view.timerTick();
    EXPECT_TRUE(view.storeIdle());

    testing_support::writeText(notes / "b.md", "b");
    EXPECT_TRUE(eventually([&] { return shown() == std::vector<std::string>{"a.md", "b.md"}; }));

    // A file that is not UTF-8 marks the folder, quietly, until it is put right.
    testing_support::writeText(notes / "c.md", "\xff\xfe");
    // The folder is marked unreadable, yet no error is raised for the window to show.
    EXPECT_TRUE(eventually([&] { return view.unreadableFolders().contains(id); }));
    EXPECT_FALSE(view.error());
    fs::remove(notes / "c.md");
    EXPECT_TRUE(eventually([&] { return view.unreadableFolders().empty(); }));
    // Once the bad file is gone, the folder shows both good files again.
    EXPECT_THAT(shown(), ElementsAre("a.md", "b.md"));
}

TEST_F(LiveLibraryTest, FoldersThatNoWatchFollowsAreLeftToTheTimer) {
    const auto notes = folder("Notes", {"a.md"});
    link(notes);
    // Capture starts before the library is built, because the warning is printed while watches are
    // added during start().
    testing::internal::CaptureStderr();
    // The library file takes the only watch.
    ui::LiveLibrary library(store_, watcher({.settle = 20ms, .watchLimit = 1}));
    library.start();
    ASSERT_TRUE(eventually([&] { return library.worker().isIdle(); }));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("limit of inotify watches"));
    // The folder had no watch left, so the library arms its fallback timer at 3000 ms.
    EXPECT_TRUE(library.fallbackTimer().isActive());
    EXPECT_EQ(library.fallbackTimer().interval(), 3000);

    testing_support::writeText(notes / "b.md", "b");
    // b.md is seen only through this explicit refresh, since no watch reports it.
    library.refreshUnfollowed();
    EXPECT_TRUE(eventually([&] { return listed(0) == std::vector<std::string>{"a.md=a.md", "b.md=b"}; }));

    // A window's timer refreshes them too.
    ui::ContentView view(library, "1.0", offline());
    view.start();
    view.loadTexts();
    ASSERT_TRUE(eventually([&] { return view.storeIdle(); }));
    testing_support::writeText(notes / "c.md", "c");
    // The window's tick also refreshes unfollowed folders: a.md, b.md and c.md make three items.
    view.timerTick();
    EXPECT_TRUE(eventually([&] { return view.folders().size() == 1 && view.folders().front().items.size() == 3; }));
}

}  // namespace
