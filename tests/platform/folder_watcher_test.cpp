/*
 * Exercises the inotify-based folder watcher on real temporary directories. Each test opens a
 * watcher, gives it folders to watch and changes files on disk. It then drives the watcher as an
 * event loop would: readEvents, then reportDueIn, then takeReport. reportWithin packages that loop
 * and polls the watcher's descriptor until a report is due. The fixture rebuilds the same small
 * tree for every case. Covered are which changes count, re-watching folders that are replaced,
 * deleted or moved, the watch limit, settle and longest-delay timing, queue overflow, and the
 * statfs check for network file systems.
 */
#include "platform/folder_watcher.h"
#include "support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <poll.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FolderWatcher;
using testing::ElementsAre;
using testing::IsEmpty;
using Clock = FolderWatcher::Clock;

namespace {

// Name filter for each watched folder: a name counts only if it is not hidden and ends in .md or
// .markdown. It would accept a subfolder named f.md, yet the tests expect that case to go
// unreported.
bool markdownOnly(const std::string& name) {
    return !name.starts_with('.') && (name.ends_with(".md") || name.ends_with(".markdown"));
}

// Short timings keep the tests fast: 20 ms of quiet settles a folder, and no folder waits more
// than 100 ms after its first change. EXPECT_TRUE is used because gtest's ASSERT macros only work
// in functions returning void.
FolderWatcher open(FolderWatcher::Options options = {.settle = 20ms, .longestDelay = 100ms}) {
    auto watcher = FolderWatcher::open(options);
    EXPECT_TRUE(watcher) << watcher.error().message;
    return std::move(*watcher);
}

// The first report the watcher gives within `window`, as a caller with an event loop sees it;
// an empty one when none came.
FolderWatcher::Report reportWithin(FolderWatcher& watcher, std::chrono::milliseconds window = 250ms) {
    // The window bounds the whole wait, so a case that should report nothing costs at most this
    // long.
    const auto deadline = Clock::now() + window;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Pending events are drained on every pass and stamped with the current time, so the
        // watcher can start or extend its timers.
        watcher.readEvents(now);
        const auto due = watcher.reportDueIn(now);
        // A zero due time means a report can be taken now. If it comes back empty, for example
        // because every change was filtered out, the loop keeps waiting until the window closes.
        if (due && *due == Clock::duration::zero()) {
            auto report = watcher.takeReport(now);
            if (!report.empty()) return report;
            continue;
        }
        // Sleeps until the report is due or the window ends, whichever is sooner. With nothing
        // pending, reportDueIn is empty and the wait runs to the deadline. Example: due in 20 ms
        // with 200 ms left gives a 20 ms poll. Rounding up to whole milliseconds keeps a
        // sub-millisecond wait from becoming a zero-timeout poll that spins.
        const auto wait = std::min(due.value_or(deadline - now), deadline - now);
        // poll returns early as soon as the watcher's descriptor has events to read.
        pollfd readable{watcher.descriptor(), POLLIN, 0};
        ::poll(&readable, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    }
    // The tests read this as no keys with the everything flag off.
    return {};
}

class FolderWatcherTest : public ::testing::Test {
protected:
    // TempDir owns the root. The paths below are declared after it because members initialize in
    // declaration order and they are built from it.
    testing_support::TempDir temporary_;
    const fs::path root_ = temporary_.path();
    const fs::path notes_ = root_ / "Notes";
    const fs::path outside_ = root_ / "Outside";

    void SetUp() override { makeFolders(); }

    // Notes holds a.md and the subfolder old; Outside, beside it, holds b.md.
    void makeFolders() {
        // Owner permissions are restored first because the permissions case leaves Notes
        // read-and-execute only, and remove_all could not delete its entries otherwise. The
        // error_code overload absorbs the failure on the first SetUp, when Notes does not exist
        // yet.
        std::error_code absent;
        fs::permissions(notes_, fs::perms::owner_all, fs::perm_options::add, absent);
        fs::remove_all(notes_);
        fs::remove_all(outside_);
        // Creating Notes/old creates Notes as well.
        fs::create_directories(notes_ / "old");
        fs::create_directories(outside_);
        testing_support::writeText(notes_ / "a.md", "a");
        testing_support::writeText(outside_ / "b.md", "b");
    }

    // One folder keyed "notes" with the Markdown filter. Reports name folders by these keys, not
    // by path.
    std::vector<FolderWatcher::WatchedFolder> notesOnly() const { return {{"notes", notes_, markdownOnly}}; }
};

TEST_F(FolderWatcherTest, ReportsTheFolderWhoseFilesChangedAndNothingForWhatTheScanIgnores) {
    struct Case {
        const char* change;
        // Makes the change on disk, given the Notes and Outside paths. reported says whether
        // "notes" must appear in the report.
        std::function<void(const fs::path& notes, const fs::path& outside)> make;
        bool reported;
    };
    const std::vector<Case> cases{
        {"create", [](auto& notes, auto&) { testing_support::writeText(notes / "new.md", "x"); }, true},
        {"modify", [](auto& notes, auto&) { testing_support::writeText(notes / "a.md", "changed"); }, true},
        {"rename in", [](auto& notes, auto& outside) { fs::rename(outside / "b.md", notes / "b.md"); }, true},
        {"rename out", [](auto& notes, auto& outside) { fs::rename(notes / "a.md", outside / "a.md"); }, true},
        {"rename within", [](auto& notes, auto&) { fs::rename(notes / "a.md", notes / "z.markdown"); }, true},
        {"delete", [](auto& notes, auto&) { fs::remove(notes / "a.md"); }, true},
        {"a saved temporary renamed over a file",
         [](auto& notes, auto&) {
             // The hidden temporary is ignored by itself, but renaming it over a.md must still
             // count as a change to a.md.
             testing_support::writeText(notes / ".a.md.tmp", "saved");
             fs::rename(notes / ".a.md.tmp", notes / "a.md");
         },
         true},
        {"the folder's permissions",
         [](auto& notes, auto&) { fs::permissions(notes, fs::perms::owner_read | fs::perms::owner_exec); }, true},
        {"new subfolder", [](auto& notes, auto&) { fs::create_directory(notes / "drafts"); }, false},
        {"subfolder removed", [](auto& notes, auto&) { fs::remove_all(notes / "old"); }, false},
        {"new subfolder named like a file", [](auto& notes, auto&) { fs::create_directory(notes / "f.md"); }, false},
        {"file created in a subfolder",
         [](auto& notes, auto&) { testing_support::writeText(notes / "old" / "c.md", "x"); }, false},
        {"not Markdown", [](auto& notes, auto&) { testing_support::writeText(notes / "todo.txt", "x"); }, false},
        {"hidden", [](auto& notes, auto&) { testing_support::writeText(notes / ".draft.md", "x"); }, false},
        {"another folder", [](auto&, auto& outside) { testing_support::writeText(outside / "c.md", "x"); }, false},
    };
    for (const auto& [change, make, reported] : cases) {
        SCOPED_TRACE(change);
        // Each case gets a fresh tree and its own watcher, so no events or leftover files carry
        // into the next case.
        makeFolders();
        auto watcher = open();
        watcher.watch(notesOnly());
        // The watch must be in place before the change; otherwise a missing report would prove
        // nothing.
        ASSERT_THAT(watcher.unwatched(), IsEmpty());
        make(notes_, outside_);
        const auto report = reportWithin(watcher);
        // No case overflows the event queue, so the everything flag must stay off.
        EXPECT_FALSE(report.everything);
        if (reported) EXPECT_THAT(report.keys, ElementsAre("notes"));
        else EXPECT_THAT(report.keys, IsEmpty());
    }
}

TEST_F(FolderWatcherTest, AFolderDeletedMovedOrReplacedIsWatchedAgainWhereItIsNow) {
    auto watcher = open();
    watcher.watch(notesOnly());

    // Replaced: the watch follows the new directory at the folder's place, not the old one.
    fs::rename(notes_, root_ / "Notes.old");
    fs::create_directory(notes_);
    // Moving the directory away and putting a new one at its place is itself reported as a change.
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));
    // After that report the folder is watched again, now on the new directory at the same path.
    EXPECT_THAT(watcher.unwatched(), IsEmpty());
    testing_support::writeText(root_ / "Notes.old" / "old.md", "x");
    // A write into the old directory under its new name goes unreported, which shows the watch
    // moved off it.
    EXPECT_THAT(reportWithin(watcher).keys, IsEmpty());
    testing_support::writeText(notes_ / "new.md", "x");
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));

    // Deleted: left to the caller's timer until it is there again.
    fs::remove_all(notes_);
    // Deleting the directory is reported, after which the folder is listed as unwatched.
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));
    EXPECT_THAT(watcher.unwatched(), ElementsAre("notes"));
    fs::create_directory(notes_);
    // Calling watch again with the same list picks the folder up once it exists again.
    watcher.watch(notesOnly());
    EXPECT_THAT(watcher.unwatched(), IsEmpty());
    testing_support::writeText(notes_ / "again.md", "x");
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));

    // Moved: watched at the place the caller then gives.
    fs::rename(notes_, root_ / "Moved");
    // The move is reported under the old key. The caller then passes the new path under the same
    // key.
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));
    watcher.watch({{"notes", root_ / "Moved", markdownOnly}});
    EXPECT_THAT(watcher.unwatched(), IsEmpty());
    testing_support::writeText(root_ / "Moved" / "there.md", "x");
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));
}

TEST_F(FolderWatcherTest, PastTheWatchLimitFoldersAreLeftUnwatchedAndThatIsSaidOnce) {
    // A limit of one watch makes the third folder overflow.
    auto watcher = open({.settle = 20ms, .longestDelay = 100ms, .watchLimit = 1});
    // stderr is captured to check the limit warning's text and that it appears only once.
    testing::internal::CaptureStderr();
    // Two folders of one directory share its watch.
    const std::vector<FolderWatcher::WatchedFolder> folders{
        {"notes", notes_, markdownOnly}, {"same notes", notes_, markdownOnly}, {"outside", outside_, markdownOnly}};
    watcher.watch(folders);
    // A second watch call with the same list must not print the warning again.
    watcher.watch(folders);
    const auto said = testing::internal::GetCapturedStderr();
    // notes and same notes share the single watch on one directory, so only outside is left over.
    EXPECT_THAT(watcher.unwatched(), ElementsAre("outside"));
    EXPECT_THAT(said, testing::HasSubstr("limit of inotify watches"));
    // Exactly one line: the only newline is the final character.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;

    testing_support::writeText(outside_ / "c.md", "x");
    testing_support::writeText(notes_ / "c.md", "x");
    // The write in outside goes unseen. The write in Notes is reported under both keys that share
    // its directory.
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes", "same notes"));

    // A folder no longer followed frees its watch.
    watcher.watch({{"outside", outside_, markdownOnly}});
    EXPECT_THAT(watcher.unwatched(), IsEmpty());
    testing_support::writeText(notes_ / "d.md", "x");
    testing_support::writeText(outside_ / "d.md", "x");
    // Only outside is reported, since Notes is no longer followed.
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("outside"));
}

TEST_F(FolderWatcherTest, AFolderIsReportedOnceItsChangesSettleOrWhenTheyGoOnTooLong) {
    auto watcher = open({.settle = 20ms, .longestDelay = 100ms});
    watcher.watch(notesOnly());
    // Waits up to a second for the kernel event to reach the descriptor, then feeds it in at a
    // chosen time. Timing can then be checked against exact instants without sleeping.
    const auto readAt = [&](Clock::time_point now) {
        pollfd readable{watcher.descriptor(), POLLIN, 0};
        ASSERT_EQ(::poll(&readable, 1, 1000), 1);
        watcher.readEvents(now);
    };
    const auto start = Clock::now();

    testing_support::writeText(notes_ / "a.md", "one");
    readAt(start);
    // One change at start makes a report due in exactly the 20 ms settle time.
    EXPECT_EQ(watcher.reportDueIn(start), 20ms);
    // One millisecond before settling nothing is handed out; at 20 ms the folder is.
    EXPECT_TRUE(watcher.takeReport(start + 19ms).empty());
    EXPECT_THAT(watcher.takeReport(start + 20ms).keys, ElementsAre("notes"));
    // Taking the report clears the timer, so nothing stays due.
    EXPECT_FALSE(watcher.reportDueIn(start + 20ms));

    // A file written every 15 ms never settles: it is reported 100 ms after its first change.
    for (auto at = 0ms; at <= 90ms; at += 15ms) {
        testing_support::writeText(notes_ / "a.md", std::to_string(at.count()));
        readAt(start + 1s + at);
    }
    EXPECT_TRUE(watcher.takeReport(start + 1s + 99ms).empty());
    EXPECT_THAT(watcher.takeReport(start + 1s + 100ms).keys, ElementsAre("notes"));
}

TEST_F(FolderWatcherTest, LostEventsReportEverything) {
    auto watcher = open();
    watcher.watch(notesOnly());
    // The kernel merges an event only with an identical one just before it: two files taking
    // turns fill its queue.
    testing_support::writeText(notes_ / "b.md", "b");
    // The kernel's per-instance queue length, read from its setting, so the loop below is sure to
    // exceed it.
    const int queueLength = std::stoi(testing_support::readText("/proc/sys/fs/inotify/max_queued_events"));
    // Makes queueLength + 1 touches alternating b.md, a.md, b.md and so on. No two neighbouring
    // events are identical, so none merge and the queue overflows.
    for (int touch = 0; touch <= queueLength; ++touch)
        fs::last_write_time(notes_ / (touch % 2 ? "a.md" : "b.md"), fs::file_time_type::clock::now());
    const auto report = reportWithin(watcher);
    // After an overflow the watcher cannot say which folders changed. The report therefore names
    // none and sets everything.
    EXPECT_TRUE(report.everything);
    EXPECT_THAT(report.keys, IsEmpty());

    testing_support::writeText(notes_ / "c.md", "x");
    // The watcher keeps reporting normally after the overflow.
    EXPECT_THAT(reportWithin(watcher).keys, ElementsAre("notes"));
}

TEST(NetworkFileSystems, AreToldApartByTheirStatfsType) {
    // Pairs each statfs f_type with whether it counts as a network file system. The CIFS value
    // goes through int32 first, becoming a negative int64 as a signed f_type would, and must still
    // be recognized.
    const std::vector<std::pair<std::int64_t, bool>> cases{
        {0x6969, true},                                  // NFS
        {0x65735546, true},                              // FUSE (sshfs)
        {std::int64_t(std::int32_t(0xFF534D42)), true},  // CIFS, as a signed f_type gives it
        {0xFE534D42, true},                              // SMB2
        {0xEF53, false},                                 // ext4
        {0x01021994, false},                             // tmpfs
        {0x9123683E, false},                             // Btrfs
    };
    for (const auto& [type, network] : cases)
        EXPECT_EQ(platform::isNetworkFileSystem(type), network) << std::hex << type;
}

}  // namespace
