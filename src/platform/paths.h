#pragma once

#include <string>
#include <string_view>

namespace platform {

// Path helpers on plain '/'-separated strings.
std::string joinPath(std::string_view directory, std::string_view name);
std::string parentPath(std::string_view path);
// The last component, ignoring trailing slashes; "" for "" and "/" for "/".
std::string lastPathComponent(std::string_view path);
// What follows the last "." of the last component; "" when there is none or the
// component only begins with it.
std::string pathExtension(std::string_view path);
// Absolute (relative to the working directory), with ".", ".." and repeated slashes
// removed; symbolic links are left as they are.
std::string standardizedPath(std::string_view path);
// standardizedPath with symbolic links resolved as far as the path exists.
std::string standardizedResolvedPath(std::string_view path);

}  // namespace platform
