/*
 * Tests moveToTrash against the freedesktop.org trash layout. A trashed file goes into a trash
 * directory's files folder, and a matching .trashinfo in info records its percent-encoded path and
 * local deletion time. TrashTest points XDG_DATA_HOME into a temporary directory, so the home
 * trash is data/Trash. MountedTrashTest adds a private mount namespace with a tmpfs to try files
 * on another file system. Its cases cover the choice between .Trash/uid and .Trash-uid, refusing
 * unsound trash directories, bind mounts, and a home trash on another device.
 */
#include "platform/trash.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

using testing_support::readText;
using testing_support::writeText;

namespace {

// Formats as DeletionDate expects: local time to the second, with no zone.
std::string localTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string infoPath(const std::string& trashInfo) {
    // Skips past "\nPath=", six characters, and takes everything up to the next newline.
    const auto start = trashInfo.find("\nPath=") + 6;
    return trashInfo.substr(start, trashInfo.find('\n', start) - start);
}

class TrashTest : public ::testing::Test {
protected:
    testing_support::TempDir temporary_;
    const fs::path root_ = temporary_.path();
    const fs::path data_ = root_ / "data";
    const fs::path homeTrash_ = data_ / "Trash";
    // Declared after data_ so it is built from it. It sets the variable for the fixture's
    // lifetime.
    testing_support::ScopedEnvironment dataHome_{"XDG_DATA_HOME", data_.string()};
};

TEST_F(TrashTest, HomeTrashIsCreatedAndRecordsOriginalPathAndLocalDeletionTime) {
    // A zone far from UTC shows a deletion date written in UTC.
    ::setenv("TZ", "QQQ-05:30", 1);
    ::tzset();
    const auto file = root_ / "docs" / "note.md";
    writeText(file, "hello");

    // Times are taken on both sides of the move because the clock may tick to a new second in
    // between.
    const auto before = std::time(nullptr);
    ASSERT_TRUE(platform::moveToTrash(file.string())) << "moving failed";
    const auto after = std::time(nullptr);

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readText(homeTrash_ / "files" / "note.md"), "hello");
    // The home trash and its files and info folders are created with mode 0700 exactly.
    for (const auto* sub : {"", "files", "info"}) {
        EXPECT_EQ(fs::status(homeTrash_ / sub).permissions(), fs::perms::owner_all) << sub;
    }
    const auto info = readText(homeTrash_ / "info" / "note.md.trashinfo");
    const auto expected = "[Trash Info]\nPath=" + file.string() + "\nDeletionDate=";
    ASSERT_TRUE(info.starts_with(expected)) << info;
    const auto date = info.substr(expected.size());
    // Under TZ QQQ-05:30, local time is 5 h 30 min ahead of UTC. A date written in UTC could
    // therefore match neither formatted local time.
    EXPECT_TRUE(date == localTime(before) + "\n" || date == localTime(after) + "\n") << date;
    ::unsetenv("TZ");
    ::tzset();
}

TEST_F(TrashTest, SecondFileOfTheSameNameGetsItsOwnName) {
    const auto first = root_ / "a" / "note.md";
    const auto second = root_ / "b" / "note.md";
    writeText(first, "first");
    writeText(second, "second");

    ASSERT_TRUE(platform::moveToTrash(first.string()));
    ASSERT_TRUE(platform::moveToTrash(second.string()));

    EXPECT_EQ(readText(homeTrash_ / "files" / "note.md"), "first");
    // The second file gets ".2" inserted before its extension, and each info file records its own
    // original path.
    EXPECT_EQ(readText(homeTrash_ / "files" / "note.2.md"), "second");
    EXPECT_EQ(infoPath(readText(homeTrash_ / "info" / "note.md.trashinfo")), first.string());
    EXPECT_EQ(infoPath(readText(homeTrash_ / "info" / "note.2.md.trashinfo")), second.string());
}

TEST_F(TrashTest, EntryLeftInFilesWithoutInfoIsNeverReplaced) {
    writeText(homeTrash_ / "files" / "note.md", "orphan");
    fs::create_directories(homeTrash_ / "info");
    const auto file = root_ / "note.md";
    writeText(file, "new");

    ASSERT_TRUE(platform::moveToTrash(file.string()));

    // A files entry without an info file still claims its name. The new file becomes note.2.md,
    // and no info is written under the orphan's name.
    EXPECT_EQ(readText(homeTrash_ / "files" / "note.md"), "orphan");
    EXPECT_EQ(readText(homeTrash_ / "files" / "note.2.md"), "new");
    EXPECT_FALSE(fs::exists(homeTrash_ / "info" / "note.md.trashinfo"));
    EXPECT_TRUE(fs::exists(homeTrash_ / "info" / "note.2.md.trashinfo"));
}

TEST_F(TrashTest, PathIsPercentEncoded) {
    const auto file = root_ / "my notes" / "50% ü+#.md";
    writeText(file, "x");

    ASSERT_TRUE(platform::moveToTrash(file.string()));

    // Spaces, "%", both UTF-8 bytes of ü, "+" and "#" are encoded, while slashes and plain letters
    // stay as they are.
    EXPECT_EQ(infoPath(readText(homeTrash_ / "info" / "50% ü+#.md.trashinfo")),
              root_.string() + "/my%20notes/50%25%20%C3%BC%2B%23.md");
}

TEST_F(TrashTest, LongestNamesGetAShorterTrashNameThatStillFits) {
    // 255 bytes of two-byte characters, placed so that a cut by bytes would fall inside one.
    std::string name = "x";
    for (int i = 0; i < 125; ++i) name += "\xC3\xBC";
    name += "y.md";
    // 1 + 125 × 2 + 4 = 255 bytes. The odd leading x puts every ü across an odd/even byte
    // boundary.
    ASSERT_EQ(name.size(), 255u);
    // Each file's content is its folder name, which the loop below uses to tell the two apart.
    for (const auto* folder : {"a", "b"}) writeText((root_ / folder / name).string(), folder);

    ASSERT_TRUE(platform::moveToTrash((root_ / "a" / name).string()));
    ASSERT_TRUE(platform::moveToTrash((root_ / "b" / name).string()));

    std::vector<std::string> trashed;
    for (const auto& entry : fs::directory_iterator(homeTrash_ / "files")) {
        const auto trashedName = entry.path().filename().string();
        // The name plus ".trashinfo", 10 bytes, must fit within 255 so the info file can be
        // created too.
        EXPECT_LE(trashedName.size() + 10, 255u);
        EXPECT_TRUE(trashedName.ends_with(".md"));
        // Equal counts of lead bytes and continuation bytes show no ü was cut in half.
        EXPECT_EQ(std::count(trashedName.begin(), trashedName.end(), '\xC3'),
                  std::count(trashedName.begin(), trashedName.end(), '\xBC'));
        // The recorded path must start with the folder read from the file's content, followed by
        // the encoded x and ü.
        EXPECT_TRUE(infoPath(readText(homeTrash_ / "info" / (trashedName + ".trashinfo")))
                        .starts_with((root_ / readText(entry.path())).string() + "/x%C3%BC"));
        trashed.push_back(trashedName);
    }
    EXPECT_EQ(trashed.size(), 2u);
}

TEST_F(TrashTest, FailureLeavesTheFileAndNoTrashInfo) {
    struct Case {
        const char* name;
        // Paths made as regular files where the trash needs directories, forcing a failure at each
        // stage.
        std::vector<const char*> regularFiles;  // below the data directory
        std::vector<const char*> directories;
    };
    const std::vector<Case> cases = {
        {"trash is a file", {"Trash"}, {}},
        {"files is a file", {"Trash/files"}, {"Trash/info"}},
        {"info is a file", {"Trash/info"}, {"Trash/files"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data directory is cleared so each case starts without leftovers.
        fs::remove_all(data_);
        for (const auto* d : c.directories) fs::create_directories(data_ / d);
        for (const auto* f : c.regularFiles) writeText(data_ / f, "");
        const auto file = root_ / "note.md";
        writeText(file, "keep me");

        const auto moved = platform::moveToTrash(file.string());

        ASSERT_FALSE(moved);
        EXPECT_TRUE(moved.error().message.starts_with("Could not move \"note.md\" to the Trash: "))
            << moved.error().message;
        EXPECT_EQ(readText(file), "keep me");
        // If info exists, it must be empty, so a failed move leaves no .trashinfo behind.
        if (fs::is_directory(homeTrash_ / "info")) {
            EXPECT_TRUE(fs::is_empty(homeTrash_ / "info"));
        }
    }
}

TEST_F(TrashTest, MissingFileIsReported) {
    const auto moved = platform::moveToTrash((root_ / "gone.md").string());
    ASSERT_FALSE(moved);
    // The message ends with the system's error text and a period.
    EXPECT_EQ(moved.error().message, "Could not move \"gone.md\" to the Trash: No such file or directory.");
}

// Files on another file system: a tmpfs mounted in a private mount namespace.
class MountedTrashTest : public TrashTest {
protected:
    void SetUp() override {
        // unshare gives the test process its own mount namespace. Remounting / as private and
        // recursive keeps the mounts below from propagating outside it. Without the privilege the
        // tests skip.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "mounting is not allowed here";
        fs::create_directories(data_);
        mount_ = root_ / "volume";
        fs::create_directories(mount_);
        // A 1 MB tmpfs is a separate file system from the one holding the home trash.
        ASSERT_EQ(::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=1m"), 0);
    }
    void TearDown() override {
        // Inner mounts are detached before the volume itself.
        for (const auto& m : mounted_) ::umount2(m.c_str(), MNT_DETACH);
        if (!mount_.empty()) ::umount2(mount_.c_str(), MNT_DETACH);
    }

    fs::path mount_;
    std::vector<fs::path> mounted_;
};

TEST_F(MountedTrashTest, FileOnAnotherMountGoesToItsTopDirectoryTrash) {
    const auto uid = std::to_string(::getuid());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        std::string trash;  // relative to the mount point
    };
    // Each case prepares the mount's top directory and names the trash directory expected to
    // receive the file.
    const std::vector<Case> cases = {
        {"no .Trash", [](const fs::path&) {}, ".Trash-" + uid},
        {"sticky .Trash",
         [](const fs::path& top) {
             fs::create_directory(top / ".Trash");
             // A sticky, world-writable .Trash is used through its per-user subdirectory.
             fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
         },
         ".Trash/" + uid},
        {".Trash without the sticky bit", [](const fs::path& top) { fs::create_directory(top / ".Trash"); },
         ".Trash-" + uid},
        {".Trash a symbolic link to a sticky directory",
         [](const fs::path& top) {
             fs::create_directory(top / "shared");
             fs::permissions(top / "shared", fs::perms::all | fs::perms::sticky_bit);
             // A symbolic link named .Trash is passed over even when it points to a sticky
             // directory.
             fs::create_directory_symlink("shared", top / ".Trash");
         },
         ".Trash-" + uid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mount is emptied between cases so one case's trash cannot satisfy the next.
        for (const auto& entry : fs::directory_iterator(mount_)) fs::remove_all(entry.path());
        c.prepare(mount_);
        const auto file = mount_ / "sub dir" / "note.md";
        writeText(file, "away");

        ASSERT_TRUE(platform::moveToTrash(file.string()));

        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readText(mount_ / c.trash / "files" / "note.md"), "away");
        // A top-directory trash records the path relative to the mount's top, with the space
        // encoded.
        EXPECT_EQ(infoPath(readText(mount_ / c.trash / "info" / "note.md.trashinfo")), "sub%20dir/note.md");
        // The home trash is never created for a file on another mount.
        EXPECT_FALSE(fs::exists(homeTrash_));
    }
}

TEST_F(MountedTrashTest, TrashOnAnotherDeviceFailsInsteadOfCopying) {
    const auto file = root_ / "note.md";
    writeText(file, "keep me");
    fs::create_directories(homeTrash_ / "files");
    // The home trash's files folder is its own tmpfs, so the rename crosses devices and fails with
    // EXDEV.
    ASSERT_EQ(::mount("tmpfs", (homeTrash_ / "files").c_str(), "tmpfs", 0, "size=1m"), 0);
    mounted_.push_back(homeTrash_ / "files");

    const auto moved = platform::moveToTrash(file.string());

    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().message, "Could not move \"note.md\" to the Trash: Invalid cross-device link.");
    EXPECT_EQ(readText(file), "keep me");
    // No .trashinfo is left behind and nothing is copied into files.
    EXPECT_TRUE(fs::is_empty(homeTrash_ / "info"));
    EXPECT_TRUE(fs::is_empty(homeTrash_ / "files"));
}

}  // namespace

TEST_F(MountedTrashTest, UnsoundTopDirectoryTrashIsNeverUsed) {
    // Giving a directory to another owner with chown needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's directory needs root";
    const auto uid = std::to_string(::getuid());
    const auto otherUsers = [](const fs::path& path) {
        fs::create_directories(path);
        // Uid 4242 stands for another user. It is made the owner so the trash is not the running
        // user's.
        ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        fs::permissions(path, fs::perms::all);
    };
    const auto outside = root_ / "outside";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        std::string trash;  // relative to the mount point; empty: trashing fails
    };
    const std::vector<Case> cases = {
        {"own trash's files a symbolic link",
         [&](const fs::path& top) {
             fs::create_directories(top / (".Trash-" + uid) / "info");
             // The per-user trash's files is a symbolic link pointing to outside.
             fs::create_directory_symlink(outside, top / (".Trash-" + uid) / "files");
         },
         ""},
        {"own trash belongs to another user", [&](const fs::path& top) { otherUsers(top / (".Trash-" + uid)); }, ""},
        {"shared trash's own directory belongs to another user",
         [&](const fs::path& top) {
             fs::create_directory(top / ".Trash");
             fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
             // In both shared .Trash cases the move falls back to .Trash-uid.
             otherUsers(top / ".Trash" / uid);
         },
         ".Trash-" + uid},
        {"shared trash's info a symbolic link",
         [&](const fs::path& top) {
             fs::create_directory(top / ".Trash");
             fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
             fs::create_directories(top / ".Trash" / uid / "files");
             fs::create_directory_symlink(outside, top / ".Trash" / uid / "info");
         },
         ".Trash-" + uid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(mount_)) fs::remove_all(entry.path());
        fs::remove_all(outside);
        fs::create_directories(outside);
        c.prepare(mount_);
        const auto file = mount_ / "note.md";
        writeText(file, "mine");

        const auto moved = platform::moveToTrash(file.string());

        // Nothing may ever land in outside, the directory the symbolic links point to.
        EXPECT_TRUE(fs::is_empty(outside));
        if (c.trash.empty()) {
            ASSERT_FALSE(moved);
            EXPECT_TRUE(moved.error().message.starts_with("Could not move \"note.md\" to the Trash: "));
            EXPECT_EQ(readText(file), "mine");
        } else {
            ASSERT_TRUE(moved);
            EXPECT_EQ(readText(mount_ / c.trash / "files" / "note.md"), "mine");
        }
    }
}

TEST_F(MountedTrashTest, FileInABindMountOfTheHomeFileSystemGoesToThatMountsTrash) {
    const auto source = root_ / "notes";
    const auto bound = root_ / "bound";
    fs::create_directories(source);
    fs::create_directories(bound);
    // A bind mount on the same file system as the home trash still counts as a top directory of
    // its own.
    ASSERT_EQ(::mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr), 0);
    mounted_.push_back(bound);
    const auto file = bound / "note.md";
    writeText(file, "bound");

    ASSERT_TRUE(platform::moveToTrash(file.string()));

    EXPECT_FALSE(fs::exists(file));
    const auto trash = bound / (".Trash-" + std::to_string(::getuid()));
    EXPECT_EQ(readText(trash / "files" / "note.md"), "bound");
    // The trash is .Trash-uid inside the bound directory, and the path is recorded relative to it.
    EXPECT_EQ(infoPath(readText(trash / "info" / "note.md.trashinfo")), "note.md");
    EXPECT_FALSE(fs::exists(homeTrash_));
}
