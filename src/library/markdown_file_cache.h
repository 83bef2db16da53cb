#pragma once

#include "library/library_records.h"
#include "platform/directory_listing.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

// What a store last read from each folder, so that a rescan reads again only the
// files that may have changed. A file is taken as unchanged only while its (device,
// inode, size, modification and change times) are those seen before it was read and
// both times were safely older than the scan that read it: a write in the same clock
// tick as that scan could otherwise keep every one of those values. The text itself
// is not kept here but in the library's record, which it is checked against by hash.
namespace library {

struct CachedMarkdownFile {
    platform::FileStatus status;
    bool settled = false;           // its timestamps were safely older than the scan that read it
    std::uint64_t contentHash = 0;  // PromptText::hash of the text read
};

struct CachedDirectory {
    std::uint64_t version = 0;                                  // changes whenever `files` changes
    std::unordered_map<std::string, CachedMarkdownFile> files;  // by file name
};

// The timestamps of a file read at a scan are trusted only when older than it by this.
inline constexpr std::int64_t settleNanoseconds = 3'000'000'000;

class MarkdownFileCache {
public:
    // The file system's clock, in nanoseconds: when a scan happens.
    using Clock = std::function<std::int64_t()>;

    std::int64_t now() const { return clock_(); }
    // Tests move the clock on instead of waiting for files to settle.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Whether scans leave their readings here. A process that runs one operation and ends
    // has no later scan to spare.
    bool keepsReadings() const { return keepsReadings_; }
    void setKeepsReadings(bool keeps) { keepsReadings_ = keeps; }

    // The cached reading of `directory`, created empty when there is none.
    CachedDirectory& cachedDirectory(const std::string& directory) { return readings_[directory]; }
    std::uint64_t nextVersion() { return ++version_; }
    // Drops the readings of every other directory, such as those of unlinked folders.
    void keepCachedDirectories(const std::set<std::string>& directories);

    // Whether reading `directory` now with `excluded` would give exactly what its cached
    // reading of `version` holds, found out by listing it and lstat-ing its Markdown files.
    bool cachedReadingStillHolds(const std::string& directory, const std::set<std::string>& excluded,
                                 std::uint64_t version) const;

private:
    Clock clock_ = platform::currentFileTime;
    bool keepsReadings_ = true;
    std::unordered_map<std::string, CachedDirectory> readings_;
    std::uint64_t version_ = 0;
};

bool isMarkdownFileName(const std::string& name);

}  // namespace library
