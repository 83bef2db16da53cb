#pragma once

#include "base/error.h"
#include "library/library_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace public_library {

// The maker's public prompt catalog as the app downloads and caches it.

struct RemotePrompt {
    std::string id;
    std::string name;
    std::string path;  // relative to the catalog's base location, pieces separated by "/"
    std::optional<std::string> description;
    std::optional<std::string> version;  // never shown; a new version makes the cached category stale

    bool operator==(const RemotePrompt&) const = default;
};

struct RemoteCategory {
    std::string id;
    std::vector<std::string> path;  // outermost level first; the last element is the title
    std::vector<RemotePrompt> prompts;

    // Decides whether a category cache file is still current.
    bool operator==(const RemoteCategory&) const = default;
};

struct RemoteCatalog {
    std::int64_t schemaVersion = 0;
    std::vector<RemoteCategory> categories;

    bool operator==(const RemoteCatalog&) const = default;
};

// One category cache file: the category as it was when its items were downloaded.
struct RemoteCache {
    RemoteCategory category;
    std::vector<library::MarkdownItem> items;

    bool operator==(const RemoteCache&) const = default;
};

namespace public_library_error {

inline constexpr const char* domain = "Corvanti Library";
inline constexpr int code = 1;

// `message` is one of text.h's errors.
inline base::Error make(std::string_view message) { return {domain, code, std::string(message)}; }

}  // namespace public_library_error

}  // namespace public_library
