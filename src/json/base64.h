#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace json {

// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// None unless `text` is exactly that form.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace json
