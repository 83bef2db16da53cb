#pragma once

#include <cstddef>

namespace native_host {

// How many bytes from `begin` on may stand in a JSON string as they are: up to the first
// quote, backslash or control character, or to `end`. Most of a library file is string
// text, so this is the reader's inner loop; the widest form the processor has is chosen once.
size_t literalStringBytes(const char* begin, const char* end);

// The form for every processor, also tested on its own.
size_t literalStringBytesPortable(const char* begin, const char* end);

#if defined(__x86_64__)
bool processorHasAvx2();
size_t literalStringBytesAvx2(const char* begin, const char* end);
#endif

}  // namespace native_host
