#pragma once

#include "bridge/browser_protocol.h"
#include "native_host/open_manager.h"

#include <chrono>
#include <optional>
#include <string>

namespace native_host {

// The reply to one request. The container is looked up before the action, so
// without it every action gets the container text.
bridge::Reply handleNativeRequest(const std::string& action, const std::optional<std::string>& folderID,
                                           std::chrono::milliseconds launchTimeLimit);

// Answers framed requests from `input` on `output`, strictly one after the other,
// until input ends, a frame is bad or the output is gone.
void runNativeHost(int input, int output, std::chrono::milliseconds launchTimeLimit = appLaunchTimeLimit);

}  // namespace native_host
