/*
 * Tests platform::writeFileAtomically against the guarantees a reader of the target depends on.
 * The new content replaces the old, while permissions and symbolic links survive. Failures carry
 * the POSIX error. A full file system, a failing producer or a killed writer never leaves a
 * partial target or a stray temporary file. The helpers list a directory's entries so whole
 * listings can be compared, and build numbered versions whose "<length>|" prefix lets a reader
 * tell whether it saw one whole version. The concurrency and crash tests run the writer in a
 * testing_support::ChildProcess while the parent reads the target or waits.
 */
#include "platform/files.h"
#include "support/child_process.h"
#include "support/test_environment.h"

#include <cstring>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

namespace {

// The names are sorted so a test can compare against a literal vector whatever order readdir
// yields them in, and "." and ".." are dropped so that an empty directory gives an empty vector.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A version of the file that shows whether it was read whole: "<length>|" then filler.
std::string version(unsigned number) {
    // For example, version(2) has a body of 1000 + 2 * 9000 = 19000 'c' characters, so its text is
    // "19000|" followed by that body. Lengths cycle through seven sizes from 1000 to 55000, so
    // successive versions differ in length.
    std::string body(1000 + (number % 7) * 9000, static_cast<char>('a' + number % 26));
    return std::to_string(body.size()) + "|" + body;
}

bool isCompleteVersion(const std::string& text) {
    const auto bar = text.find('|');
    if (bar == std::string::npos) return false;
    const auto length = std::stoul(text.substr(0, bar));
    const auto body = text.substr(bar + 1);
    // A read that stops early fails the length check, and one that mixes two versions fails
    // because every character must match the first.
    return body.size() == length && body.find_first_not_of(body.front()) == std::string::npos;
}

}  // namespace

TEST(AtomicWrite, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const auto target = dir / "library.json";
    // The first write creates the file with the requested 0600.
    ASSERT_TRUE(platform::writeFileAtomically(target, "first", 0600));
    EXPECT_EQ(readText(target), "first");
    ::chmod(target.c_str(), 0640);
    // This call passes no mode, so keeping the 0640 set by chmod shows that a replacement keeps
    // the existing permissions.
    ASSERT_TRUE(platform::writeFileAtomically(target, "second"));
    EXPECT_EQ(readText(target), "second");
    struct stat info;
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Only the target remains, so the temporary file used for the replacement does not survive the
    // call.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"library.json"});
}

// A file kept elsewhere through a link (a synced folder) stays there: the link is never cut.
TEST(AtomicWrite, ALinkStaysAndTheFileItPointsToIsReplaced) {
    TempDir dir;
    const auto synced = dir / "synced";
    const auto kept = synced + "/library.json";
    const auto link = dir / "library.json";
    const auto modeOf = [](const std::string& path) {
        struct stat info;
        ::lstat(path.c_str(), &info);
        return info.st_mode;
    };
    // Each case pairs an ExistingPermissions choice with the mode expected on the linked file
    // afterwards. replace applies the requested 0600, and keep preserves the 0640 set just before
    // the write.
    struct Case {
        const char* name;
        platform::ExistingPermissions existing;
        unsigned expected;
    };
    for (const auto& c : {Case{"shared file", platform::ExistingPermissions::replace, 0600},
                          Case{"user's file", platform::ExistingPermissions::keep, 0640}}) {
        SCOPED_TRACE(c.name);
        // Each round recreates both the old file and the link, so the second case does not start
        // from what the first case wrote.
        writeText(kept, "old");
        ::chmod(kept.c_str(), 0640);
        ::unlink(link.c_str());
        // The link target is relative, so it is resolved from the link's own directory into
        // synced.
        ASSERT_EQ(::symlink("synced/library.json", link.c_str()), 0);
        ASSERT_TRUE(platform::writeFileAtomically(link, "new", 0600, c.existing));
        // modeOf uses lstat, so this inspects the link itself: it must still be a link rather than
        // a regular file put in its place.
        EXPECT_TRUE(S_ISLNK(modeOf(link)));
        EXPECT_EQ(readText(kept), "new");
        EXPECT_EQ(modeOf(kept) & 07777, c.expected);
        // No temporary file is left in the directory that holds the real file.
        EXPECT_EQ(entriesOf(synced), std::vector<std::string>{"library.json"});
    }

    ::unlink(kept.c_str());
    // With the real file removed the link dangles, and the write must fail rather than replace the
    // link or create a file through it.
    const auto broken = platform::writeFileAtomically(link, "lost?");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message, "Not written: " + link + " is a symbolic link to a file that cannot be reached");
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_TRUE(entriesOf(synced).empty());
}

TEST(AtomicWrite, LongestNamesCanBeWritten) {
    TempDir dir;
    // The 255-character name is at the common per-name limit of Linux file systems, so the write
    // succeeding shows that the temporary name it uses does not make the call fail.
    for (size_t length : {size_t{200}, size_t{228}, size_t{255}}) {
        const auto target = dir / (std::string(length - 3, 'n') + ".md");
        ASSERT_TRUE(platform::writeFileAtomically(target, "first")) << length;
        ASSERT_TRUE(platform::writeFileAtomically(target, "second")) << length;
        EXPECT_EQ(readText(target), "second");
    }
    // Three distinct targets and nothing else: no temporary file outlives a write.
    EXPECT_EQ(entriesOf(dir.path()).size(), 3u);
}

TEST(AtomicWrite, FailureIsReportedWithThePlatformError) {
    TempDir dir;
    // The parent directory does not exist, so the platform error comes through unchanged as ENOENT
    // in the POSIX domain.
    auto written = platform::writeFileAtomically(dir / "missing/library.json", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain, base::posixDomain);
    EXPECT_EQ(written.error().code, ENOENT);
}

TEST(AtomicWrite, FullFilesystemLeavesTargetUntouchedAndNoTemporaryFile) {
    TempDir dir;
    const auto mountPoint = dir / "small";
    ::mkdir(mountPoint.c_str(), 0700);
    // Mounting needs privileges, so the test is skipped where it cannot create its small file
    // system.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // The destructor detaches the mount even when a failed assertion leaves the test early.
    // MNT_DETACH lets the unmount proceed while files there are still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const auto target = mountPoint + "/markdown-folders.json";
    // The original is 100002 bytes and is written before the file system is filled.
    const std::string original = "[" + std::string(100000, ' ') + "]";
    ASSERT_TRUE(platform::writeFileAtomically(target, original));
    {
        std::FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "wb");
        std::string block(4096, 'f');
        // Each 4096-byte block is flushed so stdio buffering cannot hide the out-of-space error.
        // The loop ends at the first failed write or flush, when the 512 KiB tmpfs is full.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
        std::fclose(filler);
    }
    // The sizes 10, 5000 and 2 << 20 (2097152 bytes) all must fail with ENOSPC. The largest
    // exceeds the whole file system.
    for (size_t size : {size_t{10}, size_t{5000}, size_t{2} << 20}) {
        SCOPED_TRACE(size);
        auto written = platform::writeFileAtomically(target, std::string(size, 'n'));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, ENOSPC);
        EXPECT_EQ(readText(target), original);
        // Only the filler and the untouched target remain, so the failed write removed its
        // temporary file.
        EXPECT_EQ(entriesOf(mountPoint), (std::vector<std::string>{"filler", "markdown-folders.json"}));
    }
}

// Bytes made while they are written land whole and in order, whatever the size of the
// pieces; a producer that fails or runs out of memory half way leaves the old file alone.
TEST(AtomicWrite, BytesMadeWhileWrittenLandWholeOrNotAtAll) {
    TempDir dir;
    const auto target = dir / "markdown-folders.json";
    const std::string large(3 << 20, 'l');
    // The pieces total (3 << 20) + 70000 + 2 = 3215730 bytes.
    const std::vector<std::string> pieces{"[", large, std::string(70000, 'm'), "]"};
    // The producer receives a sink and stops at the first failed write, returning that failure as
    // its own result.
    ASSERT_TRUE(platform::writeFileAtomically(target, [&](const platform::ByteSink& write) -> base::Result<void> {
        for (const auto& piece : pieces)
            if (auto written = write(piece); !written) return written;
        return {};
    }));
    EXPECT_EQ(readText(target), "[" + large + std::string(70000, 'm') + "]");

    struct Case {
        const char* name;
        // after runs once the data is written. It either returns a failure or throws.
        std::function<base::Result<void>()> after;
        int code;
    };
    for (const auto& c : {Case{"failed", [] { return base::failure(base::posixError(EIO)); }, EIO},
                          Case{"out of memory", []() -> base::Result<void> { throw std::bad_alloc(); }, ENOMEM}}) {
        SCOPED_TRACE(c.name);
        auto written = platform::writeFileAtomically(target, [&](const platform::ByteSink& write) {
            // The large piece must be written successfully first, so the failure happens only
            // after data has reached the temporary file.
            if (!write(large)) ADD_FAILURE();
            return c.after();
        });
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, c.code);
        // The size of the earlier successful write, large.size() + 70002, shows the old file is
        // intact.
        EXPECT_EQ(readText(target).size(), large.size() + 70002);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"markdown-folders.json"});
    }
}

TEST(AtomicWrite, ConcurrentReaderOnlySeesCompleteFiles) {
    TempDir dir;
    const auto target = dir / "markdown-folders.json";
    ASSERT_TRUE(platform::writeFileAtomically(target, version(0)));
    constexpr unsigned replacements = 2000;
    // The lambda runs in the child process, and its return value becomes the exit status: 1 if any
    // write fails.
    testing_support::ChildProcess writer([&] {
        for (unsigned n = 1; n <= replacements; ++n)
            if (!platform::writeFileAtomically(target, version(n))) return 1;
        return 0;
    });
    unsigned reads = 0, incomplete = 0;
    std::optional<int> status;
    // exited() stays empty while the child runs, so the parent keeps reading until the child ends.
    while (!(status = writer.exited())) {
        auto text = platform::readFile(target);
        ASSERT_TRUE(text) << text.error().message;
        ++reads;
        if (!isCompleteVersion(*text)) ++incomplete;
    }
    EXPECT_EQ(status, 0);
    // More than ten reads show that the reads overlapped the replacements, so the check for
    // incomplete files is meaningful.
    EXPECT_GT(reads, 10u);
    EXPECT_EQ(incomplete, 0u);
    // After the child exits, the target holds the last version written.
    EXPECT_EQ(readText(target), version(replacements));
}

TEST(AtomicWrite, KilledWritersNeverLeaveABrokenFileAndTheirLeftoversAreCleanedUp) {
    TempDir dir;
    const auto target = dir / "markdown-folders.json";
    ASSERT_TRUE(platform::writeFileAtomically(target, version(0)));
    // A fixed seed makes the kill timings repeat from run to run.
    std::mt19937 random(42);
    for (int round = 0; round < 40; ++round) {
        {
            testing_support::ChildProcess writer([&]() -> int {
                // This loop never ends on its own, so only the kill stops the writer, at whatever
                // step it has reached.
                for (unsigned n = 1;; ++n) platform::writeFileAtomically(target, version(n));
            });
            ::usleep(std::uniform_int_distribution<int>(0, 5000)(random));
        }  // the writer is killed where it is
        // After each kill, the target is still one whole version, old or new.
        ASSERT_TRUE(isCompleteVersion(readText(target))) << "after round " << round;
    }
    // Every killed writer may have left its temporary file; the next write removes them.
    ASSERT_TRUE(platform::writeFileAtomically(target, version(7)));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"markdown-folders.json"});
}

TEST(AtomicWrite, TemporaryFilesOfLiveWritersAndOtherFilesAreLeftAlone) {
    TempDir dir;
    // This name uses this process's own pid, so its writer is alive and its temporary file must
    // not be removed.
    const auto live = dir / (".markdown-folders.json." + std::to_string(::getpid()) + ".0123456789abcdef.tmp");
    // This name belongs to a different target, so the cleanup for markdown-folders.json must not
    // touch it.
    const auto unrelated = dir / ".other.json.999999.0123456789abcdef.tmp";
    // Digit runs beyond any pid: one wraps to a pid above pid_max when multiplied out unchecked.
    const auto wrapsToDeadPid = dir / ".markdown-folders.json.4299161601.0123456789abcdef.tmp";
    // A run of 40 nines cannot be parsed as any pid without overflowing.
    const auto longDigitRun = dir / (".markdown-folders.json." + std::string(40, '9') + ".0123456789abcdef.tmp");
    for (const auto& path : {live, unrelated, wrapsToDeadPid, longDigitRun}) writeText(path, "kept");
    ASSERT_TRUE(platform::writeFileAtomically(dir / "markdown-folders.json", "[]"));
    // The write's cleanup must leave all four files with their content.
    for (const auto& path : {live, unrelated, wrapsToDeadPid, longDigitRun}) EXPECT_EQ(readText(path), "kept") << path;
}
