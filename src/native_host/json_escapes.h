#pragma once

#include <string_view>

namespace native_host {

// Whether every backslash escape in `document` is one a JSON string may hold:
// \" \\ \/ \b \f \n \r \t, or \uXXXX where a high surrogate is followed by a \u low
// surrogate and a low surrogate does not stand alone. On-Demand parsing checks only
// the strings it decodes, so the host checks the escapes of the whole file with this.
// Strings are not told apart from the rest: a backslash outside one fails the parse anyway.
bool validEscapes(std::string_view document);

}  // namespace native_host
