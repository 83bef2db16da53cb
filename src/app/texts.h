#pragma once

#include <QtGlobal>

#include <string_view>

// What the window app's shell says: its name, its tray menu and its start-up failures.
namespace app::text {

inline constexpr std::string_view displayName = "Corvanti AI Quillary";
// Translated in the tray menu (CorvantiQuillaryApp::tr).
inline constexpr const char* openQuillary = QT_TRANSLATE_NOOP("app::CorvantiQuillaryApp", "Open Quillary");
inline constexpr const char* quit = QT_TRANSLATE_NOOP("app::CorvantiQuillaryApp", "Quit");

// On standard error, before or instead of a window.
inline constexpr std::string_view noDisplay =
    "CorvantiQuillary needs a graphical desktop (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "use the command-line companion instead: quillary --help";
inline constexpr std::string_view failurePrefix = "CorvantiQuillary: ";
// Followed by the system's reason.
inline constexpr std::string_view watchingUnavailable =
    "CorvantiQuillary: folders are checked for changes every 3 seconds instead of being watched: ";

}  // namespace app::text
