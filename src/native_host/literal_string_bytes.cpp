#include "native_host/literal_string_bytes.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace native_host {

namespace {

bool special(unsigned char byte) { return byte == '"' || byte == '\\' || byte < 0x20; }

}  // namespace

// Eight bytes at a time: a byte is flagged when it is below 0x20 or equal to a quote or a
// backslash, found by the classic "has a zero byte" trick on suitably shifted words.
size_t literalStringBytesPortable(const char* begin, const char* end) {
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const char* at = begin;
    for (; end - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        const uint64_t quote = word ^ (ones * '"');
        const uint64_t backslash = word ^ (ones * '\\');
        // Zero bytes of `quote` and `backslash`, and bytes below 0x20 of `word`; a byte with
        // its high bit set is never flagged by the last term, since it is masked with ~word.
        const uint64_t flagged =
            ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | ((word - ones * 0x20) & ~word);
        if ((flagged & highs) != 0) break;
    }
    while (at < end && !special(static_cast<unsigned char>(*at))) ++at;
    return static_cast<size_t>(at - begin);
}

#if defined(__x86_64__)

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }

__attribute__((target("avx2"))) size_t literalStringBytesAvx2(const char* begin, const char* end) {
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    // Bytes below 0x20 are those that stay unchanged by an unsigned minimum with 0x1F.
    const __m256i lastControl = _mm256_set1_epi8(0x1F);
    const char* at = begin;
    for (; end - at >= 32; at += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i found =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash)),
                            _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, lastControl), bytes));
        const auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(found));
        if (mask != 0) return static_cast<size_t>(at - begin) + static_cast<size_t>(__builtin_ctz(mask));
    }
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

}  // namespace native_host
