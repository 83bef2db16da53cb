#pragma once

#include <string_view>

// The key names of the library records in their JSON form, for every reader and writer.
namespace library::keys {

inline constexpr std::string_view id = "id";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view content = "content";
inline constexpr std::string_view path = "path";
inline constexpr std::string_view bookmark = "bookmark";
inline constexpr std::string_view sortOrder = "sortOrder";
inline constexpr std::string_view items = "items";
inline constexpr std::string_view exclusions = "exclusions";
inline constexpr std::string_view category = "category";

}  // namespace library::keys
