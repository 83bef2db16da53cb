#pragma once

#include "bridge/host_manifests.h"
#include "bridge/open_request.h"

#include <chrono>
#include <expected>
#include <mutex>
#include <optional>
#include <string>

namespace native_host {

// The host's answer to "openManager": it finds its app from its own place inside the
// app bundle, asks for the manager window and waits a bounded time for a launch.

// How long "openManager" waits for a launch to report.
inline constexpr std::chrono::milliseconds appLaunchTimeLimit = std::chrono::seconds(15);

// A value means {"ok": true}; an error is the "error" text of {"ok": false}.
using OpenManagerReply = std::expected<void, std::string>;

OpenManagerReply openManagerFromHost(const std::string& containerDirectory,
                                     std::chrono::milliseconds launchTimeLimit = appLaunchTimeLimit);

using bridge::appLocationOfHost;

// Where a launch completion hands its reply to the waiting host.
struct LaunchResult {
    std::mutex lock;
    std::optional<OpenManagerReply> result;
};

// The reply stored in `box` as soon as there is one, looking every 0.05 seconds;
// "Timed out opening Quillary." when none has come within `limit`.
OpenManagerReply waitForLaunch(LaunchResult& box, std::chrono::milliseconds limit);

// openManagerFromHost with the executable path and the launcher given, for tests.
OpenManagerReply openManager(const std::optional<std::string>& hostExecutablePath,
                             const std::string& containerDirectory, std::chrono::milliseconds launchTimeLimit,
                             const bridge::AppLauncher& launch);

}  // namespace native_host
