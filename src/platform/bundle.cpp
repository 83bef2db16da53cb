/*
 * Reads what an app bundle says about itself and derives program paths from it. bundleInfo parses
 * Contents/Info.json as a flat JSON object. bundleProgramPath builds the executable's path from
 * CFBundleExecutable. executablePath reads the running program's path from /proc, and
 * mainBundlePath climbs from there to the bundle.
 */
#include "platform/bundle.h"

#include "json/flat_object.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/texts.h"

#include <cerrno>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string infoFilePath(const std::string& bundlePath) {
    return joinPath(joinPath(bundlePath, "Contents"), "Info.json");
}

}  // namespace

std::optional<BundleInfo> bundleInfo(const std::string& bundlePath) {
    auto bytes = readFile(infoFilePath(bundlePath), simdjson::SIMDJSON_PADDING);
    if (!bytes) return std::nullopt;
    const auto object = json::readFlatObject(*bytes);
    if (!object) return std::nullopt;
    return BundleInfo{object->string("CFBundleIdentifier"), object->string("CFBundleShortVersionString"),
                      object->string("CFBundleExecutable")};
}

base::Result<std::string> bundleProgramPath(const std::string& bundlePath) {
    if (!entryExists(bundlePath)) return base::failure(base::posixError(ENOENT));
    const auto info = bundleInfo(bundlePath);
    // An empty name or one with a slash is refused, so the result cannot leave Contents/MacOS.
    if (!info || !info->executable || info->executable->empty() || info->executable->find('/') != std::string::npos)
        return base::failure(
            base::Error{bundleDomain, 1, text::bundleWithoutExecutable(lastPathComponent(bundlePath))});
    return joinPath(joinPath(joinPath(bundlePath, "Contents"), "MacOS"), *info->executable);
}

std::optional<std::string> executablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        // readlink neither adds a NUL nor reports truncation. A result that fills the buffer may
        // be cut short, so the buffer doubles (256, 512, …) and the read is repeated.
        const auto length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::nullopt;
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    if (buffer.empty() || buffer.front() != '/') return std::nullopt;
    // A program replaced while it runs (an update) reads as "PATH (deleted)"; its place is
    // still PATH, unless a file of that longer name really is this program.
    constexpr std::string_view deleted = " (deleted)";
    struct stat running, named;
    if (buffer.ends_with(deleted) && !(::stat("/proc/self/exe", &running) == 0 && ::stat(buffer.c_str(), &named) == 0 &&
                                       running.st_dev == named.st_dev && running.st_ino == named.st_ino))
        buffer.resize(buffer.size() - deleted.size());
    return standardizedResolvedPath(buffer);
}

std::optional<std::string> mainBundlePath() {
    const auto executable = executablePath();
    if (!executable) return std::nullopt;
    // Three steps up, so /b/Contents/MacOS/p gives /b.
    return parentPath(parentPath(parentPath(*executable)));
}

}  // namespace platform
