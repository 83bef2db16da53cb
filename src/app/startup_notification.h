#pragma once

#include "bridge/open_request.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QWindow;

namespace app {

// The freedesktop startup-notification message that ends the launch `startupID` stands for.
std::string startupRemoveMessage(std::string_view startupID);

// A message as X11 client messages carry it: 20 bytes each, the terminating NUL included,
// the last piece padded with NULs.
std::vector<std::array<char, 20>> startupMessagePieces(std::string_view message);

// Hands the desktop's activation from a second start to the running app's `window` before it
// is raised: on X11 the launcher's startup notification is completed, on Wayland the token
// lets the window take focus. Does nothing for an empty activation or another platform.
void takeActivation(const bridge::Activation& activation, QWindow* window);

}  // namespace app
