#include "native_host/json_escapes.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <optional>

namespace native_host {

// Escapes are frequent in prompt texts (about one byte in thirty in large libraries), so
// they are checked 64 bytes at a time with bit masks, one bit per byte, instead of one
// backslash at a time; only \u escapes are looked at one by one.

namespace {

constexpr size_t blockSize = 64;

struct Block {
    explicit Block(const char* bytes) : lanes{load(bytes), load(bytes + 16), load(bytes + 32), load(bytes + 48)} {}

    // One bit per byte: whether it is any of `characters`.
    template <char... characters>
    uint64_t equalTo() const {
        const auto lane = [](__m128i bytes) {
            __m128i any = _mm_setzero_si128();
            ((any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(characters)))), ...);
            return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(any)));
        };
        return lane(lanes[0]) | lane(lanes[1]) << 16 | lane(lanes[2]) << 32 | lane(lanes[3]) << 48;
    }

    static __m128i load(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

    __m128i lanes[4];
};

// The bytes that follow an escaping backslash. In a run of backslashes every second one
// escapes the next byte, counted from the run's start, so runs starting on odd and on even
// bits take opposite parities; adding each odd run's first bit to the run clears that run
// and marks where it ends. `carry` says whether the first byte of the block is escaped by
// the last backslash of the previous one, and is set the same way for the next block.
uint64_t escapedBytes(uint64_t backslashes, uint64_t& carry) {
    constexpr uint64_t evenBits = 0x5555555555555555;
    backslashes &= ~carry;  // an escaped backslash escapes nothing
    const uint64_t followsBackslash = backslashes << 1 | carry;
    const uint64_t oddRunStarts = backslashes & ~evenBits & ~followsBackslash;
    uint64_t evenRunsAndOddRunEnds;
    carry = __builtin_add_overflow(oddRunStarts, backslashes, &evenRunsAndOddRunEnds);
    return (evenBits ^ (evenRunsAndOddRunEnds << 1)) & followsBackslash;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The code unit of a "\uXXXX" escape at `at`, or none.
std::optional<unsigned> unicodeEscapeAt(const char* at, const char* end) {
    if (end - at < 6 || at[0] != '\\' || at[1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (int i = 2; i < 6; ++i) {
        const char c = at[i];
        if (!isHexDigit(c)) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

class EscapeChecker {
public:
    explicit EscapeChecker(std::string_view document)
        : end_(document.data() + document.size()),
          pairEnd_(document.data()) {}

    // `bytes` holds the 64 bytes of the document from `origin` on (a copy for the last block).
    bool checkBlock(const char* bytes, const char* origin) {
        const Block block(bytes);
        const uint64_t backslashes = block.equalTo<'\\'>();
        const uint64_t escaped = escapedBytes(backslashes, carry_);
        const uint64_t unicode = escaped & block.equalTo<'u'>();
        const uint64_t simple = escaped & (backslashes | block.equalTo<'"', '/', 'b', 'f', 'n', 'r', 't'>());
        if ((simple | unicode) != escaped) return false;
        for (uint64_t each = unicode; each != 0; each &= each - 1)
            if (!checkUnicodeEscape(origin + __builtin_ctzll(each) - 1)) return false;
        return true;
    }

private:
    // A high surrogate must be followed by a low one; that pair's second half is then
    // met again as an escape of its own and skipped.
    bool checkUnicodeEscape(const char* escape) {
        if (escape < pairEnd_) return true;
        const auto unit = unicodeEscapeAt(escape, end_);
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        if (*unit < 0xD800 || *unit > 0xDBFF) return true;
        const auto low = unicodeEscapeAt(escape + 6, end_);
        if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
        pairEnd_ = escape + 12;
        return true;
    }

    const char* const end_;
    uint64_t carry_ = 0;
    const char* pairEnd_;
};

}  // namespace

bool validEscapes(std::string_view document) {
    EscapeChecker checker(document);
    const char* const data = document.data();
    size_t offset = 0;
    for (; document.size() - offset >= blockSize; offset += blockSize)
        if (!checker.checkBlock(data + offset, data + offset)) return false;
    // The rest is copied with zeros after it, so nothing past the end is read, and a
    // backslash at the very end escapes a zero byte, which fails.
    char last[blockSize] = {};
    if (offset < document.size()) std::memcpy(last, data + offset, document.size() - offset);
    return checker.checkBlock(last, data + offset);
}

}  // namespace native_host
