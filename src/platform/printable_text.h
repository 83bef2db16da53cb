#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` as it can be shown on one line of a terminal or in a message: control
// characters and bytes that are not part of well-formed UTF-8 become \xNN, so that a
// name can neither break a layout nor send escape sequences, and stays recognisable.
std::string printable(std::string_view text);

}  // namespace platform
