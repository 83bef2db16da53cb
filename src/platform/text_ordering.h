#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Negative, zero or positive, as file managers sort names: the user's collation
// locale (root when none), runs of digits by value, case-insensitive.
int localizedStandardCompare(std::string_view a, std::string_view b);
// Scalar-value order of the NFC forms of two UTF-8 strings.
int plainStringCompare(std::string_view a, std::string_view b);
// User-perceived characters (grapheme clusters).
size_t graphemeCount(std::string_view text);

}  // namespace platform
