/*
 * Builds the JSON native messaging manifest for our host and maps between an app bundle and the
 * helper executable inside it. hostManifest writes name, description, path, type and an allowed
 * list whose key and entry form depend on the browser family. The two-argument form takes the ids
 * from the build's comma-separated lists through splitIds. hostExecutableInBundle and
 * appLocationOfHost are inverses over one fixed helper layout: the first builds a host path and
 * the second tells our manifests from others.
 */
#include "bridge/host_manifests.h"

#include "json/writer.h"
#include "platform/paths.h"

#include <array>

namespace bridge {

namespace {

constexpr std::string_view hostDescription = "Lets the Quillary browser extension read your prompt library.";

// The build passes each list as one text, its ids separated by commas.
std::vector<std::string> splitIds(std::string_view text) {
    std::vector<std::string> ids;
    size_t start = 0;
    // Running while start <= size takes the piece after the last comma, and start = size + 1 ends
    // the loop; empty pieces are dropped, so "a,,b," gives {"a", "b"} and "" gives none.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) ids.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

}  // namespace

std::vector<std::string> allowedExtensionIds(BrowserFamily family) {
    // Any family other than chromium takes the Firefox list.
    return splitIds(family == BrowserFamily::chromium ? QUILLARY_CHROMIUM_EXTENSION_IDS
                                                      : QUILLARY_FIREFOX_EXTENSION_IDS);
}

std::string hostManifest(BrowserFamily family, std::string_view hostPath,
                         const std::vector<std::string>& extensionIds) {
    std::string manifest;
    json::JsonWriter writer(manifest);
    writer.beginObject();
    writer.key("name").string(nativeHostName);
    writer.key("description").string(hostDescription);
    writer.key("path").string(hostPath);
    writer.key("type").string("stdio");
    if (family == BrowserFamily::chromium) {
        writer.key("allowed_origins").beginArray();
        for (const auto& id : extensionIds) writer.string("chrome-extension://" + id + "/");
    } else {
        writer.key("allowed_extensions").beginArray();
        for (const auto& id : extensionIds) writer.string(id);
    }
    writer.endArray();
    writer.endObject();
    // The trailing newline belongs to the bytes registerHost compares with an existing file, so
    // changing it makes every manifest look changed.
    manifest += '\n';
    return manifest;
}

std::string hostManifest(BrowserFamily family, std::string_view hostPath) {
    return hostManifest(family, hostPath, allowedExtensionIds(family));
}

std::string hostExecutableInBundle(std::string_view bundlePath) {
    return std::string(bundlePath) + "/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";
}

std::optional<std::string> appLocationOfHost(const std::string& executablePath) {
    // From the executable upwards; exact names, letter case included.
    static constexpr std::array<std::string_view, 6> expected = {"Wayrelay",     "MacOS",   "Contents",
                                                                 "Wayrelay.app", "Helpers", "Contents"};
    std::string path = executablePath;
    // Compares components from the end and climbs one level each time; after six steps what is
    // left must end in .app, so /A/X.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay
    // gives /A/X.app.
    for (const auto name : expected) {
        if (platform::lastPathComponent(path) != name) return std::nullopt;
        path = platform::parentPath(path);
    }
    if (platform::pathExtension(path) != "app") return std::nullopt;
    return path;
}

}  // namespace bridge
