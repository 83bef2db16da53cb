#pragma once

#include "library/folder_list.h"
#include "search/text_match.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace search {

// A library's prompts made quick to search while a person types. Each prompt gets a small
// filter of the two- and three-byte pieces of its folded name and text, under two fifths of its
// text's size, which rules out most prompts that lack a word before their text is read; the texts
// themselves stay in the folder list the index shares. Building takes a while (every text is
// folded once), so it belongs off the user-interface thread; searching never changes it.
class TextIndex {
public:
    using Folders = library::FolderSnapshot;

    TextIndex(Folders folders, CaseFolder& folding);

    struct Hit {
        size_t folder = 0;  // places in the folder list and in the folder's items
        size_t item = 0;
        Match match;
    };
    struct Hits {
        std::vector<Hit> hits;
        bool more = false;  // further prompts match beyond `limit`
    };
    // The prompts that match a non-empty query, in the library's order, at most `limit`.
    Hits search(const Query& query, size_t limit, CaseFolder& folding) const;

    const Folders& folders() const { return folders_; }
    // What the index takes beyond the folder list it shares.
    size_t memoryBytes() const;

private:
    struct Entry {
        std::uint32_t folder;
        std::uint32_t item;
        std::uint64_t firstWord;  // of the filter in `filterWords_`
        std::uint32_t bits;
    };

    Folders folders_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> filterWords_;
};

}  // namespace search
