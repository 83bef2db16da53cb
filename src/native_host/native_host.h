#pragma once

#include "bridge/browser_protocol.h"

#include <chrono>
#include <optional>
#include <string>

namespace native_host {

// How long "openManager" waits for a launch to report.
inline constexpr std::chrono::milliseconds appLaunchTimeLimit = std::chrono::seconds(15);

// The reply to one request. The container is looked up before the action, so
// without it every action gets the container text.
bridge::Reply handleNativeRequest(const std::string& action, const std::optional<std::string>& folderID,
                                           std::chrono::milliseconds launchTimeLimit);

// Answers framed requests from `input` on `output`, strictly one after the other,
// until input ends, a frame is bad or the output is gone.
void runNativeHost(int input, int output, std::chrono::milliseconds launchTimeLimit = appLaunchTimeLimit);

}  // namespace native_host
