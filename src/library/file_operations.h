#pragma once

#include "library/library_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checking names and writing the Markdown files of a folder; LibraryStore::saveFile and
// moveFileToTrash keep the library in step.
namespace library {

// The trimmed name, or code 5 / code 6: for a name the user types.
base::Result<std::string> validateFilename(std::string_view name);
// The same rules for the name of an existing file, taken byte for byte: " a.md" is
// another file than "a.md".
base::Result<std::string> validateExistingFilename(std::string_view name);

// What a Markdown file held when it was read: a save compares it with the file on disk,
// so that text another program wrote meanwhile is never overwritten unasked. The bytes
// decide, not the file's identity or time: a sync client that rewrites the same text
// changes nothing that a save could lose.
struct FileFingerprint {
    std::uint64_t size = 0;
    std::size_t hash = 0;

    bool operator==(const FileFingerprint&) const = default;
};
FileFingerprint fingerprintOf(std::string_view bytes);

// A Markdown file as it is on disk now, read for editing.
struct OpenedFile {
    std::string content;
    FileFingerprint fingerprint;
};

// With `expected`, a save in place or a rename first checks that the file under the
// previous name still holds those bytes (code 21 when not, code 9 when it is gone).
base::Result<void> writeFile(const std::string& folderLocation, const std::string& newName,
                             const std::optional<std::string>& previousName, const std::string& content,
                             const std::optional<FileFingerprint>& expected = std::nullopt);

}  // namespace library
