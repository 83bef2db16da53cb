/*
 * Turns a linked folder into an ordered list of Markdown items. accessFolder resolves the folder's
 * bookmark and starts access, scanFolder reads the directory through readMarkdownFiles and then
 * stops access, and mergeItems puts the result in the folder's sort order; rescanFolder runs scan
 * and merge in turn. readMarkdownFiles shares state with the MarkdownFileCache: each directory's
 * entry keeps a status and content hash per file, so a settled, unchanged file can reuse its
 * recorded text without being read. Whoever calls accessFolder directly must stop access to the
 * location it returns.
 */
#include "library/folder_scanning.h"

#include "library/markdown_file_cache.h"
#include "library/texts.h"
#include "platform/bookmark.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_ordering.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

using base::failure;
using base::Result;

namespace library {

namespace {

// Wraps a read or encoding problem in the library's unreadableMarkdown error, naming the file.
base::Error unreadableFile(const std::string& name, std::string_view description) {
    return library_error::make(library_error::unreadableMarkdown, text::unreadableMarkdown(name, description));
}

}  // namespace

Result<std::string> readMarkdownFile(const std::string& path, const std::string& name) {
    // Reading is capped at largestMarkdownFile; an EFBIG failure becomes the too-large error
    // instead of a generic unreadable one.
    auto bytes = platform::readFile(path, 0, largestMarkdownFile);
    if (!bytes && bytes.error().code == EFBIG) return failure(library_error::markdownTooLargeError(name));
    if (!bytes) return failure(unreadableFile(name, bytes.error().message));
    // simdjson serves here only as a UTF-8 check; bytes that fail it are refused.
    if (!simdjson::validate_utf8(bytes->data(), bytes->size()))
        return failure(unreadableFile(name, text::notValidUTF8));
    return bytes;
}

Result<std::vector<MarkdownItem>> readMarkdownFiles(MarkdownFileCache& cache, const std::string& directory,
                                                    const std::set<std::string>& excluded,
                                                    const std::vector<MarkdownItem>& recorded) {
    // Taken before the listing, so a file modified while the scan runs has a time too recent to
    // count as settled.
    const auto scanMoment = cache.now();
    auto entries = platform::listVisibleEntries(directory);
    if (!entries) return failure(entries.error());

    // Entries are moved out of cached.files into `seen` as they are used; whatever is left in
    // cached.files at the end is a file not seen this time.
    auto& cached = cache.cachedDirectory(directory);
    std::unordered_map<std::string, CachedMarkdownFile> seen;
    // Set when any file was read from disk and recorded in the cache.
    bool changed = false;
    // Files taken out of the cache go back in when the scan fails, so a failed scan costs no cache.
    auto fail = [&](base::Error error) {
        for (auto& [name, file] : seen) cached.files.insert_or_assign(name, std::move(file));
        // The version advances even on failure, so a reading version noted earlier for this
        // directory no longer matches.
        cached.version = cache.nextVersion();
        return failure(std::move(error));
    };

    // The views point into `recorded`, which must outlive this call.
    std::unordered_map<std::string_view, const PromptText*> recordedTexts;
    for (const auto& item : recorded) recordedTexts.emplace(item.name, &item.content);

    std::vector<MarkdownItem> items;
    for (const auto& name : *entries) {
        if (!isMarkdownFileName(name)) continue;
        const auto path = platform::joinPath(directory, name);
        auto status = platform::linkStatus(path);
        // Entries whose status can't be read, or that aren't regular files, are skipped rather
        // than failing the scan.
        if (!status || !status->regular) continue;
        auto id = itemID(name);
        // Exclusions are checked by item id before the size test or any read, so an excluded
        // oversized file doesn't fail the folder.
        if (excluded.contains(id)) continue;
        // One oversized file fails the whole folder, not just that file.
        if (static_cast<std::uint64_t>(status->size) > largestMarkdownFile)
            return fail(library_error::markdownTooLargeError(name));

        auto hit = cached.files.find(name);
        // A hit needs a settled file whose status equals the stored one; an unsettled file is read
        // again on every scan.
        if (hit != cached.files.end() && hit->second.settled && hit->second.status == *status) {
            // The record may have been written by another program since: its text counts
            // only when it is the one read.
            const auto text = recordedTexts.find(name);
            if (text != recordedTexts.end() && text->second->hash() == hit->second.contentHash) {
                items.push_back({std::move(id), name, *text->second});
                seen.emplace(name, std::move(hit->second));
                cached.files.erase(hit);
                continue;
            }
        }
        // The status is taken before the read: a change during the read shows next time.
        auto content = readMarkdownFile(path, name);
        if (!content) return fail(content.error());
        // A text read as recorded shares the record's bytes: comparing costs less than compressing.
        const auto known = recordedTexts.find(name);
        PromptText text =
            known != recordedTexts.end() && *known->second == *content ? *known->second : PromptText(*content);
        // When the cache keeps no readings, nothing enters `seen`, so this directory's cached
        // files end up empty.
        if (!cache.keepsReadings()) {
            items.push_back({std::move(id), name, std::move(text)});
            continue;
        }
        // Both the modification and the status-change times must be older than settleNanoseconds
        // before scanMoment. With a window S, a file modified at scanMoment - S/2 is not settled
        // and is read again next scan.
        const bool settled =
            status->modified < scanMoment - settleNanoseconds && status->changed < scanMoment - settleNanoseconds;
        seen.insert_or_assign(name, CachedMarkdownFile{*status, settled, text.hash()});
        items.push_back({std::move(id), name, std::move(text)});
        changed = true;
    }
    // With every file taken from the cache and none left over, the version stays put; a file read
    // anew or one that disappeared (still left in cached.files) advances it.
    if (changed || !cached.files.empty()) cached.version = cache.nextVersion();
    // The directory's cache now holds exactly the files seen in this scan.
    cached.files = std::move(seen);
    return items;
}

Result<std::string> accessFolder(Folder& folder) {
    auto resolved = platform::resolveBookmark(folder.bookmark);
    if (!resolved) return failure(resolved.error());
    const auto& location = resolved->path;
    // When access can't start there is nothing to stop, so the failure returns at once.
    if (!platform::startAccessingFolder(location))
        return failure(library_error::make(library_error::folderNotAccessible, text::folderNotAccessible(folder.name)));
    // A stale bookmark is recreated from the resolved location. If that fails, access is stopped
    // here, because the caller never receives the location to stop it.
    if (resolved->stale) {
        auto bookmark = platform::createBookmark(location);
        if (!bookmark) {
            platform::stopAccessingFolder(location);
            return failure(bookmark.error());
        }
        folder.bookmark = std::move(*bookmark);
    }
    // Path and name are rewritten even when the bookmark is fresh, so a moved or renamed folder is
    // followed.
    folder.path = platform::standardizedResolvedPath(location);
    folder.name = platform::lastPathComponent(location);
    return location;
}

Result<std::vector<MarkdownItem>> scanFolder(MarkdownFileCache& cache, Folder& folder,
                                             const std::set<std::string>& excluded,
                                             const std::vector<MarkdownItem>& recorded, std::string& directoryRead) {
    auto location = accessFolder(folder);
    if (!location) return failure(location.error());
    // Set as soon as access succeeds, so a read that fails afterwards still reports which
    // directory it tried.
    directoryRead = *location;
    auto items = readMarkdownFiles(cache, *location, excluded, recorded);
    // Access is stopped whether or not the read succeeded.
    platform::stopAccessingFolder(*location);
    return items;
}

Result<std::vector<MarkdownItem>> scanFolder(MarkdownFileCache& cache, Folder& folder,
                                             const std::set<std::string>& excluded) {
    std::string directoryRead;
    // The folder's own items serve as the recorded texts.
    return scanFolder(cache, folder, excluded, folder.items, directoryRead);
}

std::vector<std::string> itemIDs(const Folder& folder) {
    std::vector<std::string> ids;
    ids.reserve(folder.items.size());
    for (const auto& item : folder.items) ids.push_back(item.id);
    return ids;
}

std::vector<MarkdownItem> mergeItems(std::vector<MarkdownItem> items, SortOrder order,
                                     const std::vector<std::string>& savedIDs) {
    {
        // One collation key per name instead of a collator call per comparison.
        std::vector<std::pair<std::string, size_t>> keys;
        keys.reserve(items.size());
        // The keys are compared bytewise; equal keys are ordered by plain comparison of ids, so
        // the order is total and repeatable.
        for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(platform::localizedSortKey(items[i].name), i);
        std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            const int byName = a.first.compare(b.first);
            if (byName != 0) return byName < 0;
            return platform::plainStringCompare(items[a.second].id, items[b.second].id) < 0;
        });
        std::vector<MarkdownItem> sorted;
        sorted.reserve(items.size());
        for (const auto& [key, i] : keys) sorted.push_back(std::move(items[i]));
        items = std::move(sorted);
    }
    // Descending is the exact reverse of ascending, ties included.
    if (order == SortOrder::ascending) return items;
    if (order == SortOrder::descending) {
        std::reverse(items.begin(), items.end());
        return items;
    }

    // Custom order: ids from savedIDs come first in their saved order, skipping unknown ids and
    // repeats; the remaining items follow in name order. Sorted [a, b, c] with savedIDs [c, x, a,
    // c] gives c, a, b.
    std::unordered_map<std::string_view, size_t> positions;
    for (size_t i = 0; i < items.size(); ++i) positions.emplace(items[i].id, i);
    std::vector<bool> taken(items.size(), false);
    std::vector<size_t> sequence;
    sequence.reserve(items.size());
    for (const auto& id : savedIDs) {
        const auto found = positions.find(id);
        if (found == positions.end() || taken[found->second]) continue;
        taken[found->second] = true;
        sequence.push_back(found->second);
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (!taken[i]) sequence.push_back(i);
    std::vector<MarkdownItem> merged;
    merged.reserve(items.size());
    // The indices in sequence are distinct, so each item is moved exactly once.
    for (const auto i : sequence) merged.push_back(std::move(items[i]));
    return merged;
}

Result<void> rescanFolder(MarkdownFileCache& cache, Folder& folder,
                          const std::optional<std::vector<std::string>>& ids) {
    // The saved order is copied before the scan replaces folder.items.
    const auto savedIDs = ids ? *ids : itemIDs(folder);
    auto scanned = scanFolder(cache, folder, folder.exclusions);
    if (!scanned) return failure(scanned.error());
    // Items are replaced only after a successful scan. A failed scan leaves them as they were,
    // though accessFolder may already have updated the bookmark, path and name.
    folder.items = mergeItems(std::move(*scanned), folder.sortOrder, savedIDs);
    return {};
}

}  // namespace library
