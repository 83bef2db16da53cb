#pragma once

namespace public_library {

// The host name of the maker's web site, a build setting (CMake cache variable makerWebHost).
inline constexpr const char* makerWebHost = QUILLARY_MAKER_WEB_HOST;

}  // namespace public_library
