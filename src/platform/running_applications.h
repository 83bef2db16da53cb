#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct RunningApplication {
    pid_t pid = 0;
    bool terminated = false;                // a zombie, or gone while we looked
    std::optional<std::string> bundlePath;  // standardized
};

// The processes, in process-id order, whose resolved executable is
// <B>/Contents/MacOS/<CFBundleExecutable of B> for a bundle B whose Info.json has
// `bundleIdentifier`. Processes we may not examine are not listed.
std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier);

}  // namespace platform
