#pragma once

#include "platform/directory_listing.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

// What this process last read from each folder, so that a rescan reads again only the
// files that may have changed. A file is taken from here only while its (device,
// inode, size, modification and change times) are those seen before it was read and
// both times were safely older than the scan that read it: a write in the same clock
// tick as that scan could otherwise keep every one of those values.
namespace LibraryStore {

struct CachedMarkdownFile {
    platform::FileStatus status;
    bool settled = false;  // its timestamps were safely older than the scan that read it
    std::string content;
};

struct CachedDirectory {
    std::uint64_t version = 0;  // changes whenever `files` changes
    std::unordered_map<std::string, CachedMarkdownFile> files;  // by file name
};

// The cached reading of `directory`, created empty when there is none.
CachedDirectory& cachedDirectory(const std::string& directory);
std::uint64_t nextCachedDirectoryVersion();
// Drops the readings of every other directory, such as those of unlinked folders.
void keepCachedDirectories(const std::set<std::string>& directories);

// Whether reading `directory` now with `excluded` would give exactly what its cached
// reading of `version` holds, found out by listing it and lstat-ing its Markdown files.
bool cachedReadingStillHolds(const std::string& directory, const std::set<std::string>& excluded,
                             std::uint64_t version);

// The timestamps of a file read at `scanMoment` are trusted only when older by this.
inline constexpr std::int64_t settleNanoseconds = 3'000'000'000;

bool isMarkdownFileName(const std::string& name);
std::string itemID(const std::string& fileName);

}  // namespace LibraryStore
