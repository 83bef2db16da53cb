#include "platform/files.h"
#include "support/test_environment.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

namespace {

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
    std::string body(1000 + (number % 7) * 9000, static_cast<char>('a' + number % 26));
    return std::to_string(body.size()) + "|" + body;
}

bool isCompleteVersion(const std::string& text) {
    const auto bar = text.find('|');
    if (bar == std::string::npos) return false;
    const auto length = std::stoul(text.substr(0, bar));
    const auto body = text.substr(bar + 1);
    return body.size() == length && body.find_first_not_of(body.front()) == std::string::npos;
}

}  // namespace

TEST(AtomicWrite, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const auto target = dir / "library.json";
    ASSERT_TRUE(platform::writeFileAtomically(target, "first", 0600));
    EXPECT_EQ(readText(target), "first");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(platform::writeFileAtomically(target, "second"));
    EXPECT_EQ(readText(target), "second");
    struct stat info;
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"library.json"});
}

TEST(AtomicWrite, FailureIsReportedWithThePlatformError) {
    TempDir dir;
    auto written = platform::writeFileAtomically(dir / "missing/library.json", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain, "POSIX");
    EXPECT_EQ(written.error().code, ENOENT);
}

TEST(AtomicWrite, FullFilesystemLeavesTargetUntouchedAndNoTemporaryFile) {
    TempDir dir;
    const auto mountPoint = dir / "small";
    ::mkdir(mountPoint.c_str(), 0700);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const auto target = mountPoint + "/markdown-folders.json";
    const std::string original = "[" + std::string(100000, ' ') + "]";
    ASSERT_TRUE(platform::writeFileAtomically(target, original));
    {
        std::FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "wb");
        std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {}
        std::fclose(filler);
    }
    for (size_t size : {size_t{10}, size_t{5000}, size_t{2} << 20}) {
        SCOPED_TRACE(size);
        auto written = platform::writeFileAtomically(target, std::string(size, 'n'));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, ENOSPC);
        EXPECT_EQ(readText(target), original);
        EXPECT_EQ(entriesOf(mountPoint), (std::vector<std::string>{"filler", "markdown-folders.json"}));
    }
}

TEST(AtomicWrite, ConcurrentReaderOnlySeesCompleteFiles) {
    TempDir dir;
    const auto target = dir / "markdown-folders.json";
    ASSERT_TRUE(platform::writeFileAtomically(target, version(0)));
    constexpr unsigned replacements = 2000;
    const pid_t writer = ::fork();
    if (writer == 0) {
        for (unsigned n = 1; n <= replacements; ++n)
            if (!platform::writeFileAtomically(target, version(n))) ::_exit(1);
        ::_exit(0);
    }
    unsigned reads = 0, incomplete = 0;
    int status = 0;
    while (::waitpid(writer, &status, WNOHANG) == 0) {
        auto text = platform::readFile(target);
        ASSERT_TRUE(text);
        ++reads;
        if (!isCompleteVersion(*text)) ++incomplete;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(reads, 10u);
    EXPECT_EQ(incomplete, 0u);
    EXPECT_EQ(readText(target), version(replacements));
}

TEST(AtomicWrite, KilledWritersNeverLeaveABrokenFileAndTheirLeftoversAreCleanedUp) {
    TempDir dir;
    const auto target = dir / "markdown-folders.json";
    ASSERT_TRUE(platform::writeFileAtomically(target, version(0)));
    std::mt19937 random(42);
    for (int round = 0; round < 40; ++round) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            for (unsigned n = 1;; ++n) platform::writeFileAtomically(target, version(n));
        }
        ::usleep(std::uniform_int_distribution<int>(0, 5000)(random));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        ASSERT_TRUE(isCompleteVersion(readText(target))) << "after round " << round;
    }
    // Every killed writer may have left its temporary file; the next write removes them.
    ASSERT_TRUE(platform::writeFileAtomically(target, version(7)));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"markdown-folders.json"});
}

TEST(AtomicWrite, TemporaryFilesOfLiveWritersAndOtherFilesAreLeftAlone) {
    TempDir dir;
    const auto live = dir / (".markdown-folders.json." + std::to_string(::getpid()) + ".0123456789abcdef.tmp");
    const auto unrelated = dir / ".other.json.999999.0.tmp";
    writeText(live, "in progress");
    writeText(unrelated, "someone else's");
    ASSERT_TRUE(platform::writeFileAtomically(dir / "markdown-folders.json", "[]"));
    EXPECT_EQ(readText(live), "in progress");
    EXPECT_EQ(readText(unrelated), "someone else's");
}
