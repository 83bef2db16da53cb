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
bool passable(const char* at, const char* end, Escapes escapes) {
    return escapes == Escapes::passSimple && *at == '\\' && end - at >= 2 && simpleEscape(at[1]);
}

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

size_t literalStringBytesPortable(const char* begin, const char* end, Escapes escapes) {
    const char* at = begin;
    for (;;) {
        for (; end - at >= 8; at += 8) {
            uint64_t word;
            std::memcpy(&word, at, 8);
            if (hasSpecialByte(word)) break;
        }
        while (at < end && !special(static_cast<unsigned char>(*at))) ++at;
        if (at == end || !passable(at, end, escapes)) return static_cast<size_t>(at - begin);
        at += 2;
    }
}

#if defined(__x86_64__)

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }

__attribute__((target("avx2"))) size_t literalStringBytesAvx2(const char* begin, const char* end, Escapes escapes) {
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    // Bytes below 0x20 are those that stay unchanged by an unsigned minimum with 0x1F.
    const __m256i lastControl = _mm256_set1_epi8(0x1F);
    const char* at = begin;
    while (end - at >= 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i found =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash)),
                            _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, lastControl), bytes));
        const auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(found));
        if (mask == 0) {
            at += 32;
            continue;
        }
        at += __builtin_ctz(mask);
        if (!passable(at, end, escapes)) return static_cast<size_t>(at - begin);
        at += 2;
    }
    return static_cast<size_t>(at - begin) + literalStringBytesPortable(at, end, escapes);
}

#endif

size_t literalStringBytes(const char* begin, const char* end, Escapes escapes) {
#if defined(__x86_64__)
    static const auto chosen = processorHasAvx2() ? literalStringBytesAvx2 : literalStringBytesPortable;
    return chosen(begin, end, escapes);
#else
    return literalStringBytesPortable(begin, end, escapes);
#endif
}

}  // namespace json
