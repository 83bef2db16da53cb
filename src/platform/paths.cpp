/*
 * Handles '/'-separated paths as plain strings: joining, taking the parent, the last component or
 * the extension, and normalizing lexically. Only standardizedPath looks at the working directory.
 * Only standardizedResolvedPath touches the file system, through realpath. Resolution builds on
 * normalization, and both build on joinPath.
 */
#include "platform/paths.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace platform {

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    // A slash is added only when missing, so "a/" and "a" joined with "b" both give "a/b"; an
    // empty directory gives "/b".
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

std::string parentPath(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    // With no slash left, the path is a single relative name, so "notes.md/" gives ".".
    if (slash == std::string_view::npos) return ".";
    // A slash only at the start means the parent is the root, so "/usr" gives "/".
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    const auto name = lastPathComponent(path);
    const auto dot = name.rfind('.');
    // A dot at the very start does not begin an extension, so ".profile" has none.
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

static std::string lexicallyNormal(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The `<=` lets the text after the last slash be visited. The empty part at `path.size()` is
    // then skipped like any other empty part.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const auto part = path.substr(start, end - start);
        // A ".." at the root is dropped, so "/../a" normalizes to "/a".
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

std::string standardizedPath(std::string_view path) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        char cwd[PATH_MAX];
        // If getcwd fails, "/" is used as the base instead.
        absolute = joinPath(getcwd(cwd, sizeof cwd) ? cwd : "/", absolute);
    }
    return lexicallyNormal(absolute);
}

std::string standardizedResolvedPath(std::string_view path) {
    const auto absolute = standardizedPath(path);
    // Resolve the longest existing prefix and keep the rest as written. The prefixes are tried
    // in a loop, longest first, so that no number of components can exhaust the stack; none
    // longer than PATH_MAX can exist.
    size_t end = absolute.size() < PATH_MAX ? absolute.size() : absolute.rfind('/', PATH_MAX - 1);
    for (;;) {
        // An `end` of 0 leaves only the root to try, which realpath can always resolve if "/"
        // exists.
        const std::string prefix = end == 0 ? "/" : absolute.substr(0, end);
        std::unique_ptr<char, decltype(&std::free)> resolved(realpath(prefix.c_str(), nullptr), &std::free);
        // For "/home/u/missing/x" where only "/home/u" exists: the full path and "/home/u/missing"
        // fail, then "/home/u" resolves and "missing/x" is appended after it.
        if (resolved)
            return end >= absolute.size() ? resolved.get() : joinPath(resolved.get(), absolute.substr(end + 1));
        if (end == 0) return absolute;
        end = absolute.rfind('/', end - 1);
    }
}

}  // namespace platform
