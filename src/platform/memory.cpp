#include "platform/memory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uintptr_t hugePageSize = 2 * 1024 * 1024;
// Below this a request would not leave one whole huge page to advise.
constexpr size_t worthwhile = 4 * hugePageSize;
constexpr int defaultTopPad = 128 * 1024;

}  // namespace

void preferHugePages(void* data, size_t size) {
    if (size < worthwhile) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + hugePageSize - 1) & ~(hugePageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(hugePageSize - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void reserveHugePageHeap(size_t bytes) {
    if (bytes < worthwhile) return;
    // Pieces up to the largest threshold the allocator takes come from the heap, not from
    // mappings of their own, so that memory freed early is used again without new faults.
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes, INT_MAX)));
    // One request larger than the free top of the heap makes it grow by the request and the pad.
    ::mallopt(M_TOP_PAD, static_cast<int>(std::min<size_t>(bytes, INT_MAX)));
    void* grown = std::malloc(::mallinfo2().keepcost + 1);
    std::free(grown);
    // The default pad again, so that a later growth never asks for more than its request needs.
    ::mallopt(M_TOP_PAD, defaultTopPad);
    if (!grown) return;
    // The free top of the heap now ends at the program break.
    auto* end = static_cast<char*>(::sbrk(0));
    const size_t top = ::mallinfo2().keepcost;
    preferHugePages(end - top, top);
}

}  // namespace platform
