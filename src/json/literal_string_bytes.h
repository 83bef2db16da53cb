#pragma once

#include <cstddef>

namespace json {

// How many bytes from `begin` on a scan of a JSON string's text passes over: up to the
// first quote, control character or backslash, or to `end`. Escapes of one character
// (\" \\ \/ \b \f \n \r \t), frequent in prompt texts and valid wherever they are, are
// passed over; a \u escape or an invalid one stops the scan at its backslash. Most of a
// library file is string text, so this is the reader's inner loop; the widest form the
// processor has is chosen once.
size_t literalStringBytes(const char* begin, const char* end);

// The form for every processor, also tested on its own.
size_t literalStringBytesPortable(const char* begin, const char* end);

#if defined(__x86_64__)
bool processorHasAvx2();
size_t literalStringBytesAvx2(const char* begin, const char* end);
#endif

}  // namespace json
