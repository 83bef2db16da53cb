#pragma once

#include <simdjson.h>

namespace native_host {

// Deeper nesting is taken as unreadable: the walk recurses, and the parser checks its
// own limit of 1024 only in builds with its development checks.
inline constexpr int maximumDepth = 512;

// On-Demand parsing only checks what is read, so every value that is not taken is
// checked with this: the JSON grammar of `value` and all it holds, `depth` levels
// down already. UTF-8, unescaped control characters and escapes are checked for the
// whole document beforehand (validEscapes), so strings pass as they are.
bool validValue(simdjson::ondemand::value value, int depth);

}  // namespace native_host
