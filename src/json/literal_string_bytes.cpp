#include "json/literal_string_bytes.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace json {

namespace {

bool special(unsigned char byte) { return byte == '"' || byte == '\\' || byte < 0x20; }

bool simpleEscape(char c) {
    return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't';
}

// At a special byte: whether it is an escape the scan passes over, which then takes two bytes.
bool passable(const char* at, const char* end) { return *at == '\\' && end - at >= 2 && simpleEscape(at[1]); }

// Eight bytes at a time: a byte below 0x20, or equal to a quote or a backslash, is found
// with the classic test for a zero byte, on the word and on its copies with those bytes
// turned to zero. The test is exact about whether such a byte exists.
bool hasSpecialByte(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const uint64_t quote = word ^ (ones * '"');
    const uint64_t backslash = word ^ (ones * '\\');
    return ((((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | ((word - ones * 0x20) & ~word)) & highs) !=
           0;
}

}  // namespace

size_t literalStringBytesPortable(const char* begin, const char* end) {
    const char* at = begin;
    for (;;) {
        for (; end - at >= 8; at += 8) {
            uint64_t word;
            std::memcpy(&word, at, 8);
            if (hasSpecialByte(word)) break;
        }
        while (at < end && !special(static_cast<unsigned char>(*at))) ++at;
        if (at == end || !passable(at, end)) return static_cast<size_t>(at - begin);
        at += 2;
    }
}

#if defined(__x86_64__)

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }

namespace {

struct Avx2Classes {
    uint64_t backslashes;
    uint64_t stops;             // quotes and control characters
    uint64_t notSimpleEscapes;  // bytes that may not follow a backslash in an escape of one character
};

__attribute__((target("avx2"))) uint32_t avx2Mask(__m256i found) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(found));
}

__attribute__((target("avx2"))) uint64_t avx2Mask64(__m256i low, __m256i high) {
    return avx2Mask(low) | static_cast<uint64_t>(avx2Mask(high)) << 32;
}

__attribute__((target("avx2"))) __m256i avx2Equal(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

// Bytes below 0x20 are those that stay unchanged by an unsigned minimum with 0x1F.
__attribute__((target("avx2"))) __m256i avx2Control(__m256i bytes) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1F)), bytes);
}

// The bytes that may not follow a backslash, found by their two halves: the eight that may
// (" \\ / b f n r t) are those whose high half's bit is among the bits their low half holds.
__attribute__((target("avx2"))) __m256i avx2NotSimpleEscape(__m256i bytes) {
    const __m256i bitOfHigh = _mm256_setr_epi8(0, 0, 1, 0, 0, 2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                               0, 0, 1, 0, 0, 2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i bitsOfLow = _mm256_setr_epi8(0, 0, 13, 0, 8, 0, 4, 0, 0, 0, 0, 0, 2, 0, 4, 1,  //
                                               0, 0, 13, 0, 8, 0, 4, 0, 0, 0, 0, 0, 2, 0, 4, 1);
    const __m256i halfMask = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), halfMask);
    const __m256i low = _mm256_and_si256(bytes, halfMask);
    const __m256i both = _mm256_and_si256(_mm256_shuffle_epi8(bitOfHigh, high), _mm256_shuffle_epi8(bitsOfLow, low));
    return _mm256_cmpeq_epi8(both, _mm256_setzero_si256());
}

__attribute__((target("avx2"))) Avx2Classes avx2Classes(const char* at) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    return {avx2Mask64(avx2Equal(low, '\\'), avx2Equal(high, '\\')),
            avx2Mask64(_mm256_or_si256(avx2Equal(low, '"'), avx2Control(low)),
                       _mm256_or_si256(avx2Equal(high, '"'), avx2Control(high))),
            avx2Mask64(avx2NotSimpleEscape(low), avx2NotSimpleEscape(high))};
}

// The bytes of a 64-byte block that an escape's backslash makes stand for themselves,
// given whether the block's first byte is one; `escapedNext` tells the same of the next block.
uint64_t escapedBytes(uint64_t backslashes, bool firstEscaped, bool& escapedNext) {
    uint64_t escaped = firstEscaped ? 1 : 0;
    uint64_t starts = backslashes & ~escaped;
    // Lone backslashes, by far the most common, each escape the byte after them.
    if ((starts & (starts << 1)) == 0) {
        escapedNext = (starts >> 63) != 0;
        return escaped | starts << 1;
    }
    escapedNext = false;
    while (starts != 0) {
        const int at = __builtin_ctzll(starts);
        if (at == 63) escapedNext = true;
        else escaped |= uint64_t{1} << (at + 1);
        starts &= ~(uint64_t{3} << at);
    }
    return escaped;
}

}  // namespace

// Escapes of one character are passed over 64 bytes at a time, so the many line breaks
// and quotes of prompt texts cost no restart of the scan.
__attribute__((target("avx2"))) size_t literalStringBytesAvx2(const char* begin, const char* end) {
    const char* at = begin;
    bool firstEscaped = false;
    while (end - at >= 64) {
        const Avx2Classes classes = avx2Classes(at);
        bool escapedNext;
        const uint64_t escaped = escapedBytes(classes.backslashes, firstEscaped, escapedNext);
        const uint64_t stops = classes.stops & ~escaped;
        // An escape the scan may not pass stops it at its backslash.
        const uint64_t badEscapes = escaped & classes.notSimpleEscapes;
        if ((stops | badEscapes) != 0) {
            const int stop = stops != 0 ? __builtin_ctzll(stops) : 64;
            const int badEscape = badEscapes != 0 ? __builtin_ctzll(badEscapes) - 1 : 64;
            // A bad escape whose backslash ended the block before stops one byte back.
            return static_cast<size_t>(at - begin + (stop < badEscape ? stop : badEscape));
        }
        at += 64;
        firstEscaped = escapedNext;
    }
    // The rest starts at an escape's backslash when the last block ended on one.
    if (firstEscaped) --at;
    return static_cast<size_t>(at - begin) + literalStringBytesPortable(at, end);
}

#endif

size_t literalStringBytes(const char* begin, const char* end) {
#if defined(__x86_64__)
    static const auto chosen = processorHasAvx2() ? literalStringBytesAvx2 : literalStringBytesPortable;
    return chosen(begin, end);
#else
    return literalStringBytesPortable(begin, end);
#endif
}

}  // namespace json
