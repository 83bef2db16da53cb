#include "search/text_index.h"

#include <algorithm>

namespace search {

namespace {

// Pieces of two and of three bytes; three filter bits per byte of folded text, two set per piece:
// few false hits for a word of a few letters, and under two fifths of the text's size.
constexpr size_t bitsPerByte = 3;
constexpr size_t smallestFilter = 64;

struct PieceBits {
    std::uint32_t first;
    std::uint32_t second;
};

// The bits of the piece of `length` (2 or 3) bytes at `piece`.
PieceBits pieceBits(const char* piece, size_t length) {
    std::uint64_t hash =
        static_cast<unsigned char>(piece[0]) | static_cast<unsigned char>(piece[1]) << 8 |
        (length == 3 ? static_cast<std::uint64_t>(static_cast<unsigned char>(piece[2])) << 16 : std::uint64_t{1} << 24);
    // MurmurHash3's finaliser: every input bit reaches both halves.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53u;
    hash ^= hash >> 33;
    return {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(hash >> 32)};
}

// A bit of a filter of `bits` bits, without a division.
std::uint32_t bitIn(std::uint32_t hash, std::uint32_t bits) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hash) * bits) >> 32);
}

void addPieces(std::string_view folded, std::uint64_t* filter, std::uint32_t bits) {
    const auto add = [&](PieceBits piece) {
        for (const auto hash : {piece.first, piece.second}) {
            const auto bit = bitIn(hash, bits);
            filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    };
    for (size_t at = 0; at + 2 <= folded.size(); ++at) {
        add(pieceBits(folded.data() + at, 2));
        if (at + 3 <= folded.size()) add(pieceBits(folded.data() + at, 3));
    }
}

bool mayHold(const std::uint64_t* filter, std::uint32_t bits, const std::vector<PieceBits>& pieces) {
    return std::ranges::all_of(pieces, [&](const PieceBits& piece) {
        return std::ranges::all_of(std::initializer_list<std::uint32_t>{piece.first, piece.second}, [&](auto hash) {
            const auto bit = bitIn(hash, bits);
            return (filter[bit / 64] >> (bit % 64)) & 1;
        });
    });
}

}  // namespace

TextIndex::TextIndex(Folders folders, CaseFolder& folding) : folders_(std::move(folders)) {
    std::string textBuffer;
    for (size_t f = 0; f < folders_->size(); ++f) {
        const auto& items = (*folders_)[f].items;
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            const auto foldedName = folding.foldedCopy(item.name);
            const auto foldedText = folding.fold(item.content.view(textBuffer));
            const auto bits = static_cast<std::uint32_t>(
                std::max(smallestFilter, (foldedName.size() + foldedText.size()) * bitsPerByte + 63) / 64 * 64);
            const auto firstWord = filterWords_.size();
            filterWords_.resize(firstWord + bits / 64);
            addPieces(foldedName, filterWords_.data() + firstWord, bits);
            addPieces(foldedText, filterWords_.data() + firstWord, bits);
            entries_.push_back({static_cast<std::uint32_t>(f), static_cast<std::uint32_t>(i), firstWord, bits});
        }
    }
    filterWords_.shrink_to_fit();
    entries_.shrink_to_fit();
}

TextIndex::Hits TextIndex::search(const Query& query, size_t limit, CaseFolder& folding) const {
    Hits found;
    if (query.empty()) return found;
    std::vector<PieceBits> pieces;
    // A word of two bytes is looked up by its one pair; a longer one by its threes, which tell more.
    for (const auto& word : query.words()) {
        if (word.size() == 2) pieces.push_back(pieceBits(word.data(), 2));
        for (size_t at = 0; at + 3 <= word.size(); ++at) pieces.push_back(pieceBits(word.data() + at, 3));
    }

    std::string textBuffer;
    for (const auto& entry : entries_) {
        if (!mayHold(filterWords_.data() + entry.firstWord, entry.bits, pieces)) continue;
        const auto& item = (*folders_)[entry.folder].items[entry.item];
        auto match = matchPrompt(query, item.name, item.content.view(textBuffer), folding);
        if (!match) continue;
        if (found.hits.size() == limit) {
            found.more = true;
            break;
        }
        found.hits.push_back({entry.folder, entry.item, std::move(*match)});
    }
    return found;
}

size_t TextIndex::memoryBytes() const {
    return sizeof(*this) + entries_.capacity() * sizeof(Entry) + filterWords_.capacity() * sizeof(std::uint64_t);
}

}  // namespace search
