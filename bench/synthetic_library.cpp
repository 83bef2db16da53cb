/*
 * Builds synthetic libraries deterministically: Markdown text drawn from a fixed word list by a
 * seeded generator, folder records carrying that text, and an on-disk copy of them.
 * syntheticFolders calls syntheticMarkdown once per item with a seed made from the folder and item
 * indices. writeSyntheticLibrary starts from syntheticFolders, writes each item's text as a file
 * and swaps each folder's placeholder bookmark and path for real ones. Only then does it write the
 * encoded library file, so the file describes folders that already exist.
 */
#include "synthetic_library.h"

#include "library/records_json.h"
#include "platform/bookmark.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Some words are multibyte UTF-8, up to four bytes, so a cut at a byte count can land inside one.
constexpr std::string_view words[] = {
    "You",      "are",   "a",        "careful", "reviewer.",  "Summarise",  "the",       "text", "below",
    "in",       "plain", "English;", "keep",    "every",      "\"quoted\"", "term",      "and",  "each",
    "C:\\path", "as",    "written.", "Réponds", "brièvement", "—",          "überprüfe", "die",  "Fakten",
    "日本語",   "で",    "答えて",   "🙂",    "{topic}",    "*bold*",     "`code`",    "-",    "1.",
};

std::string folderName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Prompts %03d", index);
    return name;
}

std::string fileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "prompt-%04d.md", index);
    return name;
}

// Cycles with the folder index: 0 gives no category, 1 gives Work plus Code or Writing by parity,
// 2 gives Personal. For example, folder 1 gives {Work, Code} and folder 4 gives {Work, Writing}.
std::optional<std::vector<std::string>> categoryFor(int folder) {
    if (folder % 3 == 0) return std::nullopt;
    if (folder % 3 == 1) return std::vector<std::string>{"Work", folder % 2 ? "Code" : "Writing"};
    return std::vector<std::string>{"Personal"};
}

}  // namespace

// Linear search over the five shapes; an unknown name gives nullptr.
const LibraryShape* libraryShapeNamed(std::string_view name) {
    for (const auto* shape : {&smallLibrary, &mediumLibrary, &largeLibrary, &mediumFullFolders, &largeFullFolders})
        if (shape->name == name) return shape;
    return nullptr;
}

std::string syntheticMarkdown(size_t bytes, unsigned seed) {
    std::string text = "# Prompt " + std::to_string(seed) + "\n\n";
    // Multiplying spreads consecutive seeds apart, and the +1 keeps a zero seed from starting at
    // zero. Unsigned arithmetic wraps by design.
    unsigned state = seed * 2654435761u + 1;
    int column = 0;
    while (text.size() < bytes) {
        state = state * 1664525u + 1013904223u;
        const auto word = words[(state >> 16) % std::size(words)];
        text += word;
        column += static_cast<int>(word.size()) + 1;
        // A line breaks once it passes 72 columns; about one break in four is a blank line.
        if (column > 72) {
            text += (state >> 8) % 4 == 0 ? "\n\n" : "\n";
            column = 0;
        } else {
            text += ' ';
        }
    }
    // Cut back to `bytes` without splitting a UTF-8 sequence.
    text.resize(bytes);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // A remaining lead byte is the start of a multibyte character with its tail removed, so it
    // goes too. This also drops a last character that was whole. For example, a cut after 日's
    // first two bytes removes both, and two dots are appended.
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    text.append(bytes - text.size(), '.');
    return text;
}

std::vector<library::Folder> syntheticFolders(const LibraryShape& shape) {
    std::vector<library::Folder> folders;
    folders.reserve(shape.folders);
    for (int f = 0; f < shape.folders; ++f) {
        library::Folder folder;
        char id[40];
        // The index fills the last 12 digits, so folder 7 ends in 000000000007.
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", f);
        folder.id = id;
        folder.name = folderName(f);
        folder.path = "/home/user/Prompts/" + folder.name;
        // Placeholder only; writeSyntheticLibrary replaces it for folders written to disk.
        folder.bookmark = "quillary-bookmark 1\n2049\n" + std::to_string(100000 + f) + "\n0\n" + folder.path;
        folder.sortOrder = library::SortOrder::ascending;
        folder.category = categoryFor(f);
        folder.items.reserve(shape.filesPerFolder);
        for (int i = 0; i < shape.filesPerFolder; ++i) {
            const auto name = fileName(i);
            // The seed f*100000+i stays distinct per item while a folder has fewer than 100000
            // files.
            folder.items.push_back({"linked:" + name, name, syntheticMarkdown(shape.fileBytes, f * 100000 + i)});
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::string syntheticContainer(const std::string& root) {
    return platform::joinPath(platform::joinPath(root, "data"), platform::appGroupIdentifier);
}

base::Result<void> writeSyntheticLibrary(const LibraryShape& shape, const std::string& root) {
    const auto foldersRoot = platform::joinPath(root, "folders");
    const auto container = syntheticContainer(root);
    // Parents come before children because mkdir is not recursive. EEXIST is accepted, so writing
    // over an existing root works.
    for (const auto& directory : {root, foldersRoot, platform::joinPath(root, "data"), container})
        if (::mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST) return base::failure(base::posixError(errno));

    auto folders = syntheticFolders(shape);
    for (auto& folder : folders) {
        const auto directory = platform::joinPath(foldersRoot, folder.name);
        if (::mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST) return base::failure(base::posixError(errno));
        for (const auto& item : folder.items) {
            // Plain writes: tens of thousands of fsyncs would make generating take minutes.
            std::FILE* file = std::fopen(platform::joinPath(directory, item.name).c_str(), "wb");
            if (!file) return base::failure(base::posixError(errno));
            const auto text = item.content.text();
            const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            // The file is closed whether or not the write was short, and either failure is
            // reported as EIO.
            if (std::fclose(file) != 0 || !written) return base::failure(base::posixError(EIO));
        }
        auto bookmark = platform::createBookmark(directory);
        if (!bookmark) return base::failure(bookmark.error());
        folder.bookmark = std::move(*bookmark);
        folder.path = platform::standardizedResolvedPath(directory);
    }
    return platform::writeFileAtomically(platform::joinPath(container, "markdown-folders.json"),
                                         library::encodeFolders(folders));
}
