#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Negative, zero or positive, as file managers sort names: the user's collation
// locale (root when none), runs of digits by value, case-insensitive.
int localizedStandardCompare(std::string_view a, std::string_view b);
// Bytes whose order (std::string's, unsigned) is localizedStandardCompare's order, for
// sorting many names without comparing each pair through the collator.
std::string localizedSortKey(std::string_view text);
// Scalar-value order of the NFC forms of two UTF-8 strings.
int plainStringCompare(std::string_view a, std::string_view b);
// User-perceived characters (grapheme clusters).
size_t graphemeCount(std::string_view text);
// The mark some editors put at the start of a UTF-8 file: no character of its text.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
// The user-perceived characters of a file's text, its byte-order mark left out.
size_t textCharacterCount(std::string_view fileText);

// Without white space and line breaks (Unicode White_Space) at either end.
std::string_view trimWhitespaceAndNewlines(std::string_view text);
// Whether the text holds a control or format character (general categories Cc and
// Cf) or a byte sequence that is not UTF-8.
bool containsControlCharacter(std::string_view text);

}  // namespace platform
