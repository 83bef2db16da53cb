#pragma once

#include "bridge/browser_protocol.h"

#include <cstddef>
#include <optional>
#include <string>

// Chrome's and Firefox's native messaging framing: a 4-byte little-endian length,
// then that many bytes of UTF-8 JSON.
namespace native_host {

inline constexpr size_t maximumRequestLength = 1048576;
// Both browsers drop the connection on a longer message from their helper.
inline constexpr size_t maximumReplyLength = 1048576;

// The body of the next frame; none at end of input, on a read error, on a short
// frame, or when the length is 0 or over maximumRequestLength.
std::optional<std::string> readNativeMessage(int fd);

// The reply as compact JSON. A folder or item list too long for the browser is
// replaced by an empty list with a warning; none for any other reply that long.
std::optional<std::string> encodeReplyForBrowser(const bridge::Reply& reply);

// Writes the reply's frame, or nothing when it cannot be sent. False only when the
// output can no longer be written.
bool writeNativeMessage(int fd, const bridge::Reply& reply);

}  // namespace native_host
