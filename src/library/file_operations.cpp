#include "library/file_operations.h"

#include "library/folder_scanning.h"
#include "library/library_store.h"
#include "platform/bookmark.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_ordering.h"
#include "platform/trash.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using platform::failure;
using platform::Result;

namespace library {

namespace {

// What a newly created file gets: read and write for everyone the umask allows.
unsigned newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

platform::Error fileExistsError(const std::string& name) {
    return LibraryError::make(LibraryError::fileExists, "A file named " + name + " already exists.");
}

platform::Error originalVanishedError() {
    return LibraryError::make(LibraryError::fileVanished, "The original file no longer exists. Refresh the library.");
}

}  // namespace

Result<std::string> validateFilename(std::string_view name) {
    const auto trimmed = platform::trimWhitespaceAndNewlines(name);
    const bool invalid = trimmed.empty() || trimmed == "." || trimmed == ".." || trimmed.front() == '.' ||
                         trimmed.find_first_of(std::string_view("/:\\\0\n\r", 6)) != std::string_view::npos ||
                         !simdjson::validate_utf8(trimmed.data(), trimmed.size());
    if (invalid)
        return failure(LibraryError::make(LibraryError::invalidFilename,
                                          "Enter a valid Markdown filename without path separators or leading dots."));
    auto extension = platform::pathExtension(trimmed);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != "md" && extension != "markdown")
        return failure(LibraryError::make(LibraryError::invalidExtension, "The filename must end in .md or .markdown."));
    return std::string(trimmed);
}

// Every write goes to a temporary file beside the target that is then renamed over
// it, so a failed write (a full disk) leaves the previous text whole.
Result<void> writeFile(const std::string& folderLocation, const std::string& newName,
                       const std::optional<std::string>& previousName, const std::string& content) {
    const auto target = platform::joinPath(folderLocation, newName);
    if (previousName && *previousName == newName) {
        if (!platform::entryExists(target)) return failure(originalVanishedError());
        return platform::writeFileAtomically(target, content);
    }
    if (platform::entryExists(target)) return failure(fileExistsError(newName));
    if (!previousName) return platform::writeFileAtomically(target, content, newFileMode());

    const auto previous = platform::joinPath(folderLocation, *previousName);
    struct stat info;
    if (::lstat(previous.c_str(), &info) != 0) return failure(originalVanishedError());
    const unsigned mode = S_ISREG(info.st_mode) ? info.st_mode & 07777 : newFileMode();
    if (auto written = platform::writeFileAtomically(target, content, mode); !written)
        return written;
    if (::unlink(previous.c_str()) != 0) {
        const auto error = platform::posixError(errno);
        ::unlink(target.c_str());
        return failure(error);
    }
    return {};
}

Result<void> LibraryStore::saveFile(const std::string& folderID, const std::optional<std::string>& previousName,
                      const std::string& name, const std::string& content) {
    auto newName = validateFilename(name);
    if (!newName) return failure(newName.error());
    std::optional<std::string> previous;
    if (previousName) {
        auto validated = validateFilename(*previousName);
        if (!validated) return failure(validated.error());
        previous = std::move(*validated);
    }

    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folder = opened->folder();

    std::vector<std::string> ids;
    for (const auto& item : folder.items)
        ids.push_back(previous && item.id == "linked:" + *previous ? "linked:" + *newName : item.id);

    auto location = accessFolder(folder);
    if (!location) return failure(location.error());
    auto written = writeFile(*location, *newName, previous, content);
    platform::stopAccessingFolder(*location);
    if (!written) return written;

    auto scanned = scanFolder(fileCache_, folder, folder.exclusions);
    if (!scanned) return failure(scanned.error());
    folder.items = mergeItems(std::move(*scanned), folder.sortOrder, ids);
    return saveFolders(opened->folders);
}

Result<void> LibraryStore::moveFileToTrash(const std::string& folderID, const std::string& fileName) {
    auto name = validateFilename(fileName);
    if (!name) return failure(name.error());
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folder = opened->folder();

    auto location = accessFolder(folder);
    if (!location) return failure(location.error());
    const auto path = platform::joinPath(*location, *name);
    if (!platform::entryExists(path)) {
        platform::stopAccessingFolder(*location);
        return failure(
            LibraryError::make(LibraryError::fileVanished, "The file no longer exists. Refresh the library."));
    }
    auto trashed = platform::moveToTrash(path);
    platform::stopAccessingFolder(*location);
    if (!trashed) return trashed;

    if (auto rescanned = rescanFolder(fileCache_, folder); !rescanned) return rescanned;
    return saveFolders(opened->folders);
}

Result<void> LibraryStore::setSortOrder(const std::string& folderID, SortOrder order,
                          const std::optional<std::vector<std::string>>& ids) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folder = opened->folder();
    folder.sortOrder = order;
    if (auto rescanned = rescanFolder(fileCache_, folder, ids); !rescanned) return rescanned;
    return saveFolders(opened->folders);
}

}  // namespace library
