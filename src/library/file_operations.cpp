/*
 * Validates Markdown file names, writes a folder's files on disk, and keeps the library's stored
 * folder record in step with each save, trash and sort change. writeFileStep does the disk work
 * and returns a FileStep that records it. writeFile keeps that step at once.
 * LibraryStore::saveFile holds the step until the folder has been rescanned and saved, then keeps
 * it or undoes it. openFile hands out a fingerprint that a later save passes back, so a file
 * changed on disk since it was read is refused. saveFile, moveFileToTrash and setSortOrder first
 * lock the folder through lockFolder, and each method that opens the folder's location stops
 * accessing it before returning.
 */
#include "library/file_operations.h"

#include "library/folder_scanning.h"
#include "library/library_store.h"
#include "library/texts.h"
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

using base::failure;
using base::Result;

namespace library {

namespace {

// What a newly created file gets: read and write for everyone the umask allows.
unsigned newFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and restored on the next line; a
    // mask of 022, for example, yields 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

base::Error fileExistsError(const std::string& name) {
    return library_error::make(library_error::fileExists, text::fileExists(name));
}

base::Error originalVanishedError() {
    return library_error::make(library_error::fileVanished, text::originalFileVanished);
}

// The previous file of a save in place or a rename, checked against what the editor read.
Result<void> checkUnchanged(const std::string& path, const std::string& name, const FileFingerprint& expected) {
    // A missing file is reported as vanished before any read, so the caller gets that error rather
    // than a read failure.
    if (!platform::entryExists(path)) return failure(originalVanishedError());
    auto bytes = readMarkdownFile(path, name);
    if (!bytes) return failure(bytes.error());
    // Size and hash of the current bytes must both match those taken when the editor read the
    // file; any difference refuses the save.
    if (fingerprintOf(*bytes) != expected)
        return failure(library_error::make(library_error::fileChangedOnDisk, text::fileChangedOnDisk(name)));
    return {};
}

}  // namespace

// std::hash of the same bytes is only required to agree within one run of the program, so
// fingerprints are compared within a run.
FileFingerprint fingerprintOf(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>{}(bytes)}; }

Result<std::string> validateFilename(std::string_view name) {
    // Only leading and trailing whitespace and newlines are removed before the shared checks, so "
    // a.md " becomes "a.md".
    return validateExistingFilename(platform::trimWhitespaceAndNewlines(name));
}

Result<std::string> validateExistingFilename(std::string_view trimmed) {
    // Refuses empty names, "." and "..", any name starting with a dot, names holding a slash,
    // colon, backslash, NUL, newline or carriage return, and bytes that are not UTF-8; the
    // explicit length 6 keeps the embedded NUL in the set.
    const bool invalid = trimmed.empty() || trimmed == "." || trimmed == ".." || trimmed.front() == '.' ||
                         trimmed.find_first_of(std::string_view("/:\\\0\n\r", 6)) != std::string_view::npos ||
                         !simdjson::validate_utf8(trimmed.data(), trimmed.size());
    if (invalid) return failure(library_error::make(library_error::invalidFilename, text::invalidFilename));
    // The extension is checked last, so "a/b.md" fails as an invalid name rather than as a wrong
    // extension.
    if (!hasMarkdownExtension(trimmed))
        return failure(library_error::make(library_error::invalidExtension, text::invalidExtension));
    return std::string(trimmed);
}

namespace {

// What a save did on disk, so that it can be taken back when the library cannot follow.
struct FileStep {
    // Full path of the file this step wrote.
    std::string target;
    bool created = false;                 // the target is a new file (a new name or a rename)
    std::optional<std::string> previous;  // a renamed file's old path...
    std::string aside;                    // ...and where it waits until the library is written

    // The step stands: the old file of a rename goes for good.
    void keep() const {
        // Deletes the old file that a rename moved aside; for a new file or an in-place save,
        // aside is empty and nothing happens.
        if (!aside.empty()) ::unlink(aside.c_str());
    }
    // False when the file was replaced in place, which cannot be undone.
    bool undo() const {
        // A save in place leaves no earlier copy, so false tells the caller that the change
        // stands.
        if (!created) return false;
        ::unlink(target.c_str());
        // The new file is removed and the old one goes back under its old name, leaving the folder
        // as it was.
        if (!aside.empty()) ::rename(aside.c_str(), previous->c_str());
        return true;
    }
};

// Every write goes to a temporary file beside the target that is then renamed over
// it, so a failed write (a full disk) leaves the previous text whole.
Result<FileStep> writeFileStep(const std::string& folderLocation, const std::string& newName,
                               const std::optional<std::string>& previousName, const std::string& content,
                               const std::optional<FileFingerprint>& expected) {
    FileStep step;
    step.target = platform::joinPath(folderLocation, newName);
    // The fingerprint check runs only when both a previous name and an expected fingerprint are
    // given; new files skip it.
    if (previousName && expected) {
        const auto previousPath = platform::joinPath(folderLocation, *previousName);
        if (auto unchanged = checkUnchanged(previousPath, *previousName, *expected); !unchanged)
            return failure(unchanged.error());
    }
    // Same name means a save in place: created stays false, so undo cannot reverse it.
    if (previousName && *previousName == newName) {
        if (!platform::entryExists(step.target)) return failure(originalVanishedError());
        if (auto written = platform::writeFileAtomically(step.target, content); !written)
            return failure(written.error());
        return step;
    }
    // Any other existing target is refused, so neither a new file nor a rename ever overwrites a
    // different file.
    if (platform::entryExists(step.target)) return failure(fileExistsError(newName));
    step.created = true;
    if (!previousName) {
        if (auto written = platform::writeFileAtomically(step.target, content, newFileMode()); !written)
            return failure(written.error());
        return step;
    }

    step.previous = platform::joinPath(folderLocation, *previousName);
    struct stat info;
    // The old file's mode is read so that a renamed file keeps its permissions.
    if (::lstat(step.previous->c_str(), &info) != 0) return failure(originalVanishedError());
    // 07777 keeps the permission, setuid, setgid and sticky bits of a regular file; anything else,
    // such as a symbolic link, gets the default new-file mode.
    const unsigned mode = S_ISREG(info.st_mode) ? info.st_mode & 07777 : newFileMode();
    if (auto written = platform::writeFileAtomically(step.target, content, mode); !written)
        return failure(written.error());
    // The old file is moved aside only after the new one is written, so a copy exists at each
    // moment; if moving aside fails, the new file is deleted again.
    auto aside = platform::moveAside(*step.previous);
    if (!aside) {
        ::unlink(step.target.c_str());
        return failure(aside.error());
    }
    step.aside = std::move(*aside);
    return step;
}

}  // namespace

Result<void> writeFile(const std::string& folderLocation, const std::string& newName,
                       const std::optional<std::string>& previousName, const std::string& content,
                       const std::optional<FileFingerprint>& expected) {
    // With no library record to update, the step is kept at once, which deletes a renamed file's
    // old copy.
    auto step = writeFileStep(folderLocation, newName, previousName, content, expected);
    if (!step) return failure(step.error());
    step->keep();
    return {};
}

Result<FolderSnapshot> LibraryStore::saveFile(const std::string& folderID,
                                              const std::optional<std::string>& previousName, const std::string& name,
                                              const std::string& content,
                                              const std::optional<FileFingerprint>& expected) {
    // The new name is trimmed, while the previous name is checked byte for byte because it must
    // name an existing file.
    auto newName = validateFilename(name);
    if (!newName) return failure(newName.error());
    if (content.size() > largestMarkdownFile) return failure(library_error::markdownTooLargeError(*newName));
    std::optional<std::string> previous;
    if (previousName) {
        auto validated = validateExistingFilename(*previousName);
        if (!validated) return failure(validated.error());
        previous = std::move(*validated);
    }

    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folder = opened->folder;

    // The folder's item ids in their current order, with the renamed file's id swapped for the new
    // name's, so mergeItems keeps the renamed item in its place.
    std::vector<std::string> ids;
    for (const auto& item : folder.items)
        ids.push_back(previous && item.id == itemID(*previous) ? itemID(*newName) : item.id);

    auto location = accessFolder(folder);
    if (!location) return failure(location.error());
    auto step = writeFileStep(*location, *newName, previous, content, expected);
    // Access is released before the failure check, so both paths release it.
    platform::stopAccessingFolder(*location);
    if (!step) return failure(step.error());

    // A failure from here on must not leave a change behind that the caller is told did not happen.
    auto scanned = scanFolder(fileCache_, folder, folder.exclusions);
    Result<FolderSnapshot> saved;
    if (scanned) {
        // The fresh scan is merged with the stored sort order and the id list built before the
        // write.
        folder.items = mergeItems(std::move(*scanned), folder.sortOrder, ids);
        saved = saveFolder(*opened);
    } else {
        saved = failure(scanned.error());
    }
    // Only once the library is saved is a rename's old file deleted for good.
    if (saved) {
        step->keep();
        return saved;
    }
    // An undone step leaves the disk matching the unchanged library, so the save error goes back
    // as is; an in-place save cannot be undone, so the message says the file was saved but not
    // recorded.
    if (step->undo()) return saved;
    auto error = saved.error();
    error.message = text::savedButNotRecorded(*newName, error.message);
    return failure(std::move(error));
}

// Reads without taking the library lock, from the current snapshot only.
Result<OpenedFile> LibraryStore::openFile(const std::string& folderID, const std::string& fileName) {
    auto name = validateExistingFilename(fileName);
    if (!name) return failure(name.error());
    auto folders = loadFolderSnapshot();
    if (!folders) return failure(folders.error());
    auto index = folderIndex(**folders, folderID);
    if (!index) return failure(index.error());
    // Only where the bookmark leads is wanted, not the items.
    const Folder& stored = (**folders)[*index];
    // The last three fields are left empty because only the location is needed, which avoids
    // copying the folder's items.
    Folder located{stored.id, stored.name, stored.path, stored.bookmark, stored.sortOrder, {}, {}, {}};
    auto location = accessFolder(located);
    if (!location) return failure(location.error());
    const auto path = platform::joinPath(*location, *name);
    Result<std::string> bytes = platform::entryExists(path)
                                    ? readMarkdownFile(path, *name)
                                    : failure(library_error::make(library_error::fileVanished, text::fileVanished));
    platform::stopAccessingFolder(*location);
    if (!bytes) return failure(bytes.error());
    // The fingerprint is taken from exactly the bytes returned, for the editor to pass back to
    // saveFile.
    const auto fingerprint = fingerprintOf(*bytes);
    return OpenedFile{std::move(*bytes), fingerprint};
}

Result<FolderSnapshot> LibraryStore::moveFileToTrash(const std::string& folderID, const std::string& fileName) {
    auto name = validateExistingFilename(fileName);
    if (!name) return failure(name.error());
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folder = opened->folder;

    auto location = accessFolder(folder);
    if (!location) return failure(location.error());
    const auto path = platform::joinPath(*location, *name);
    // Checked before trashing, so a missing file gives the vanished error rather than a trash
    // failure.
    if (!platform::entryExists(path)) {
        platform::stopAccessingFolder(*location);
        return failure(library_error::make(library_error::fileVanished, text::fileVanished));
    }
    auto trashed = platform::moveToTrash(path);
    platform::stopAccessingFolder(*location);
    if (!trashed) return failure(trashed.error());

    auto rescanned = rescanFolder(fileCache_, folder);
    auto recorded = rescanned ? saveFolder(*opened) : failure(rescanned.error());
    // A failed rescan or save cannot bring the file back from the trash, so the message says it
    // was trashed but not recorded.
    if (recorded) return recorded;
    auto error = recorded.error();
    error.message = text::trashedButNotRecorded(*name, error.message);
    return failure(std::move(error));
}

Result<FolderSnapshot> LibraryStore::setSortOrder(const std::string& folderID, SortOrder order,
                                                  const std::optional<std::vector<std::string>>& ids) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folder = opened->folder;
    // The order is set before the rescan so that the rescan sorts by it, optionally following the
    // given ids.
    folder.sortOrder = order;
    if (auto rescanned = rescanFolder(fileCache_, folder, ids); !rescanned) return failure(rescanned.error());
    return saveFolder(*opened);
}

}  // namespace library
