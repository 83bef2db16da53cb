// The block-wise escape check against the byte-by-byte reading of the same rules.
// Each input byte picks one of a few characters that matter to escapes, so that
// backslash runs, surrogate pairs and block boundaries come up far more often than
// in raw bytes (which the Wayrelay fuzzer covers).

#include "escape_oracle.h"
#include "native_host/json_escapes.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::string_view characters = R"(\\\\uu"/nbxDd8cE)";
    static_assert(characters.size() == 16);
    std::string document(size, ' ');
    for (size_t i = 0; i < size; ++i) document[i] = characters[data[i] % 16];
    if (native_host::validEscapes(document) != testing_support::validEscapesOneByOne(document)) std::abort();
    return 0;
}
