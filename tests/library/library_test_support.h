#pragma once

#include "library/library_store.h"
#include "support/child_process.h"
#include "support/temporary_container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

using testing_support::readText;
using testing_support::writeText;

inline std::vector<std::string> names(const std::vector<library::MarkdownItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(item.name);
    return result;
}

// A temporary directory holding a container with its store and the user's Markdown folders.
class LibraryTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer temporary_;
    const fs::path root_ = temporary_.root();
    const std::string container_ = temporary_.container();
    library::LibraryStore store_{container_, std::nullopt};

    // A folder under the root holding the given files.
    fs::path folder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files = {}) {
        const auto path = root_ / name;
        fs::create_directories(path);
        for (const auto& [file, text] : files) writeText(path / file, text);
        return path;
    }

    fs::path foldersFile() const { return store_.foldersFileURL(); }

    std::vector<library::Folder> stored() {
        auto folders = store_.loadFolders();
        EXPECT_TRUE(folders) << folders.error().message;
        return folders ? *folders : std::vector<library::Folder>{};
    }
};

// Runs `check` where file permissions bind: as root in a child process without the
// capabilities that override them (the root user passes every permission check
// otherwise). True when `check` returned true.
inline bool withPermissionsEnforced(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    testing_support::ChildProcess child([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ::syscall(SYS_capget, &header, data);
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[capability / 32].effective &= ~(1u << (capability % 32));
        if (::syscall(SYS_capset, &header, data) != 0) return 2;
        return check() ? 0 : 1;
    });
    return child.wait() == 0;
}
