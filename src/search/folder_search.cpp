/*
 * Searches the Markdown files of linked folders straight from disk. Each folder's bookmark is
 * resolved and its visible entries are listed, filtered and put in library order. Each file is
 * then opened relative to a descriptor of that directory, read whole within the size limit,
 * checked for UTF-8 and matched against the query. Failures go to the skip callback and never stop
 * the search, and the content and problem buffers are reused from file to file.
 */
#include "search/folder_search.h"

#include "library/markdown_file_cache.h"
#include "library/texts.h"
#include "platform/bookmark.h"
#include "platform/directory_listing.h"
#include "platform/file_descriptor.h"
#include "platform/paths.h"
#include "platform/printable_text.h"
#include "search/texts.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace search {

using platform::printable;

namespace {

enum class Reading { read, notRegular, failed };

// The whole of a regular file of `directory` into `content`, as the scan reads it: never through
// a symbolic link, and no larger than a Markdown file may be. `problem` says why it failed.
Reading readRegularFile(int directory, const std::string& name, std::string& content, std::string& problem) {
    // With O_NOFOLLOW a symbolic link fails with ELOOP, which counts as not regular rather than as
    // a failure. O_NONBLOCK keeps the open of a FIFO from waiting; fstat then turns it away.
    platform::FileDescriptor fd(::openat(directory, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) {
        if (errno == ELOOP) return Reading::notRegular;
        problem = std::strerror(errno);
        return Reading::failed;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        problem = std::strerror(errno);
        return Reading::failed;
    }
    if (!S_ISREG(info.st_mode)) return Reading::notRegular;
    const auto tooLarge = [&] {
        problem = library::text::markdownTooLarge(name, library::largestMarkdownFile / (1024 * 1024));
        return Reading::failed;
    };
    if (static_cast<std::uint64_t>(info.st_size) > library::largestMarkdownFile) return tooLarge();
    // One byte more than the size shows a file that grew while it was read.
    size_t filled = 0;
    // For a 100-byte file the buffer holds 101 bytes, and a read of 100 ends the loop. A file that
    // has grown fills all 101 bytes, so the buffer doubles to 202, and the read fails once more
    // than the limit has been read.
    content.resize_and_overwrite(static_cast<size_t>(info.st_size) + 1, [](char*, size_t size) { return size; });
    for (;;) {
        if (filled == content.size()) {
            if (filled > library::largestMarkdownFile) return tooLarge();
            content.resize_and_overwrite(filled * 2, [](char*, size_t size) { return size; });
        }
        const auto got = ::read(fd.get(), content.data() + filled, content.size() - filled);
        // An interrupted read is retried. A read of zero bytes is the end whatever fstat said, so
        // a file that shrank keeps what was read.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            return Reading::failed;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
        // A read that stops at the size fstat gave is the end: no second read to be told so.
        if (filled == static_cast<size_t>(info.st_size) && filled < content.size()) break;
    }
    content.resize(filled);
    return Reading::read;
}

// The Markdown files of a folder's directory in the library's order, new ones after by name.
std::vector<std::string> filesInLibraryOrder(const library::Folder& folder, std::vector<std::string> entries) {
    // The keys view the folder's item names. With duplicate names the first place wins.
    std::unordered_map<std::string_view, size_t> places;
    for (size_t at = 0; at < folder.items.size(); ++at) places.emplace(folder.items[at].name, at);
    std::vector<std::pair<size_t, std::string>> files;
    for (auto& name : entries) {
        if (!library::isMarkdownFileName(name) || folder.exclusions.contains(library::itemID(name))) continue;
        const auto place = places.find(name);
        // An unknown file takes the place after all items, so sorting by place and then name works
        // out like this: items b.md, a.md with entries a.md, c.md, b.md give b.md, a.md, c.md.
        files.emplace_back(place == places.end() ? folder.items.size() : place->second, std::move(name));
    }
    std::ranges::sort(files);
    std::vector<std::string> names;
    names.reserve(files.size());
    for (auto& file : files) names.push_back(std::move(file.second));
    return names;
}

}  // namespace

void searchFolders(const std::vector<library::Folder>& folders, const Query& query, CaseFolder& folding,
                   const std::function<void(const FoundFile&)>& found,
                   const std::function<void(const std::string& message)>& skipped) {
    std::string content, problem;
    for (const auto& folder : folders) {
        auto location = platform::resolveBookmark(folder.bookmark);
        if (!location) {
            skipped(text::skippedFolder(printable(folder.name), location.error().message));
            continue;
        }
        auto entries = platform::listVisibleEntries(location->path);
        const platform::FileDescriptor directory(::open(location->path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // When the listing worked but the open did not, errno is still the one the open left.
        if (!entries || !directory) {
            skipped(text::skippedFolder(printable(folder.name),
                                        entries ? base::posixError(errno).message : entries.error().message));
            continue;
        }
        for (const auto& name : filesInLibraryOrder(folder, std::move(*entries))) {
            const auto reading = readRegularFile(directory.get(), name, content, problem);
            // Links and other entries that are not regular files are passed over without a
            // message.
            if (reading == Reading::notRegular) continue;
            if (reading == Reading::failed) {
                skipped(text::skippedFile(printable(platform::joinPath(location->path, name)), problem));
                continue;
            }
            if (!simdjson::validate_utf8(content.data(), content.size())) {
                skipped(text::skippedFile(printable(platform::joinPath(location->path, name)),
                                          library::text::notValidUTF8));
                continue;
            }
            const auto match = matchPrompt(query, name, content, folding);
            if (!match) continue;
            // FoundFile keeps a pointer into `folders`, which is valid only while that vector is.
            found(FoundFile{&folder, platform::joinPath(location->path, name), name, match->name,
                            excerptAround(content, match->text)});
        }
    }
}

}  // namespace search
