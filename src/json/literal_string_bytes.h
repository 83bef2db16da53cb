#pragma once

#include <cstddef>

namespace json {

// What a scan of a JSON string may pass over: bytes that stand in it as they are, and
// for a string that is only checked, also the escapes of one character (\" \\ \/ \b \f
// \n \r \t), which are frequent in prompt texts and valid wherever they are.
enum class Escapes { stop, passSimple };

// How many bytes from `begin` on the scan passes over: up to the first quote, control
// character or backslash it may not pass, or to `end`. Most of a library file is string
// text, so this is the reader's inner loop; the widest form the processor has is chosen once.
size_t literalStringBytes(const char* begin, const char* end, Escapes escapes);

// The form for every processor, also tested on its own.
size_t literalStringBytesPortable(const char* begin, const char* end, Escapes escapes);

#if defined(__x86_64__)
bool processorHasAvx2();
size_t literalStringBytesAvx2(const char* begin, const char* end, Escapes escapes);
#endif

}  // namespace json
