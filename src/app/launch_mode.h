#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Whether the app may start its window: Qt aborts without a display, so the app checks first.
// An explicit QT_QPA_PLATFORM (offscreen, for one) counts as a display.
bool hasDisplay();

// The URL the app was started with (the desktop hands it over as an argument), if any.
std::optional<std::string> urlArgument(const std::vector<std::string>& arguments);

}  // namespace app
