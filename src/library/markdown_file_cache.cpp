/*
 * Tells whether a directory's cached reading still matches the disk, and drops the readings of
 * directories no longer wanted. A name counts as Markdown only when it has a Markdown extension
 * and is valid UTF-8.
 */
#include "library/markdown_file_cache.h"

#include "platform/paths.h"

#include <simdjson.h>

#include <cctype>
#include <functional>

namespace library {

void MarkdownFileCache::keepCachedDirectories(const std::set<std::string>& directories) {
    std::erase_if(readings_, [&](const auto& entry) { return !directories.contains(entry.first); });
}

bool isMarkdownFileName(const std::string& name) {
    // Names are written into the library as JSON text, which must be UTF-8.
    return hasMarkdownExtension(name) && simdjson::validate_utf8(name.data(), name.size());
}

bool MarkdownFileCache::cachedReadingStillHolds(const std::string& directory, const std::set<std::string>& excluded,
                                                std::uint64_t version) const {
    if (!keepsReadings_) return false;
    const auto found = readings_.find(directory);
    if (found == readings_.end() || found->second.version != version) return false;
    const auto& files = found->second.files;
    // A directory that cannot be listed counts as changed.
    auto entries = platform::listVisibleEntries(directory);
    if (!entries) return false;
    size_t matched = 0;
    for (const auto& name : *entries) {
        if (!isMarkdownFileName(name) || excluded.contains(itemID(name))) continue;
        // linkStatus reads the link itself, so a symbolic link is not regular and is skipped, as a
        // non-Markdown or excluded name is.
        auto status = platform::linkStatus(platform::joinPath(directory, name));
        if (!status || !status->regular) continue;
        const auto file = files.find(name);
        if (file == files.end() || !file->second.settled || file->second.status != *status) return false;
        ++matched;
    }
    // Every file found matched a settled cached entry, so only the counts are left to compare. For
    // example, with 3 cached files and 2 found, one was deleted or excluded since, so the reading
    // no longer holds.
    return matched == files.size();
}

}  // namespace library
