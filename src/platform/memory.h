#pragma once

#include <cstddef>

// First touches of fresh memory cost a page fault each 4 KiB; a process that fills tens of
// megabytes once (reading the whole library) spends most of its time there. Transparent huge
// pages, where the system offers them on request, take those faults 2 MiB at a time.
namespace platform {

// Asks for huge pages behind the whole 2 MiB spans of [data, data + size). Only a hint.
void preferHugePages(void* data, size_t size);

// For a short-lived process about to allocate about `bytes` in small pieces: grows the heap
// by that much at once, asks for huge pages behind it, and keeps it from being handed back
// to the system piece by piece. Later growth of the heap is as usual.
void reserveHugePageHeap(size_t bytes);

}  // namespace platform
