// Writes the browsers' native messaging host manifests for a Wayrelay installed at a
// known place, for packages that install them system-wide:
//   OUTPUT_DIR/chromium/com.corvanti.quillary.json  (allowed_origins)
//   OUTPUT_DIR/firefox/com.corvanti.quillary.json   (allowed_extensions)
#include "bridge/host_manifests.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdio>
#include <string>

namespace {

// Creates the directory with mode 0755, then atomically writes the family's manifest into it with
// mode 0644, replacing any existing file's permissions; prints the first failure to stderr and
// returns false.
bool writeManifest(const std::string& directory, bridge::BrowserFamily family, const std::string& hostPath) {
    auto made = platform::makeDirectories(directory, 0755);
    if (made) {
        // Runs only after the directory exists, and reuses the same result so whichever step
        // failed reaches the error report.
        made = platform::writeFileAtomically(platform::joinPath(directory, bridge::hostManifestFileName),
                                             bridge::hostManifest(family, hostPath), 0644,
                                             platform::ExistingPermissions::replace);
    }
    if (made) return true;
    std::fprintf(stderr, "write_host_manifests: %s: %s\n", directory.c_str(), made.error().message.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The argument count is checked first, so argv[1] exists before its first character is read;
    // an empty or relative host path is rejected.
    if (argc != 3 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: write_host_manifests WAYRELAY_ABSOLUTE_PATH OUTPUT_DIR\n");
        return 2;
    }
    const auto hostPath = platform::standardizedPath(argv[1]);
    const std::string output = argv[2];
    // Both results are stored before being combined, so the Firefox manifest is still attempted
    // when the Chromium one fails.
    const bool chromium =
        writeManifest(platform::joinPath(output, "chromium"), bridge::BrowserFamily::chromium, hostPath);
    const bool firefox = writeManifest(platform::joinPath(output, "firefox"), bridge::BrowserFamily::firefox, hostPath);
    // Usage errors exit with 2, while a failure to write either manifest exits with 1.
    return chromium && firefox ? 0 : 1;
}
