#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view urlScheme = "corvantiquillary";

// Whether `url` is corvantiquillary://open, compared as written: scheme and host must
// match exactly (a URL parser would lower-case both); path, query and fragment do not count.
bool isOpenManagerURL(std::string_view url);

}  // namespace app
