#pragma once

#include "base/error.h"
#include "platform/launch.h"

#include <functional>
#include <string>
#include <variant>

// The handshake through which the browser ends bring the app's manager window
// forward. They share nothing with the app but the container, so the request is a
// small file that the running app looks for twice a second.
namespace bridge {

inline constexpr const char* appPathFileName = "manager-app-path.txt";
inline constexpr const char* requestFileName = "manager-open-request.json";
// A request is stale when the app's clock is more than this after its timestamp…
inline constexpr double maximumAge = 30;
// …or more than this before it.
inline constexpr double maximumEarliness = 5;
// A request is a path (at most PATH_MAX bytes, escaped) and a time, with the desktop's short
// activation ids; a larger file is no request and is not read.
inline constexpr size_t largestRequest = 16 * 1024;

// App side, once at start: writes the app's bundle path to the container so that the
// Safari handler knows which copy to open. A failure is logged to standard error.
void registerAppLocation(const std::string& containerDirectory, const std::string& appBundlePath);

// What the desktop gave a program it started, for the window that program brings forward:
// the X11 startup-notification id, whose "remove" ends the launcher's busy feedback, and the
// Wayland activation token, which lets the window take focus. A second start hands both over
// with its request; either may be empty.
struct Activation {
    std::string startupID;        // DESKTOP_STARTUP_ID
    std::string activationToken;  // XDG_ACTIVATION_TOKEN

    bool operator==(const Activation&) const = default;
};

// The app delegate as the request check sees it.
class ManagerWindowDelegate {
public:
    virtual ~ManagerWindowDelegate() = default;
    // False until a manager window's content has been shown once.
    virtual bool canReopenManagerWindow() const = 0;
    virtual void bringManagerWindowForward(const Activation& activation) = 0;
};

// App side, on every tick of the request timer: takes a fresh request meant for the
// bundle at `appBundlePath`, deletes a stale one, and leaves any other file alone (one
// larger than largestRequest unread).
void checkOpenRequest(const std::string& containerDirectory, const std::string& appBundlePath,
                      ManagerWindowDelegate& delegate);

// Browser side.
struct RequestNotWritten {
    base::Error error;
};
struct InstanceActivated {};
struct LaunchStarted {};
using ManagerWindowOutcome = std::variant<RequestNotWritten, InstanceActivated, LaunchStarted>;

using AppLauncher = std::function<void(const std::string& bundlePath, platform::LaunchCompletion)>;

// Writes the open request for `appLocation`, then leaves it to an instance already
// running from there for this container (it takes the request within half a second),
// or launches the app there. `launchFinished` is called only for LaunchStarted, later, on another
// thread. `launch` is replaceable so that tests can hold or fail a launch. The request
// carries `activation` to the running app. A request no app could take (a location that is
// not UTF-8, which JSON cannot carry, or one larger than largestRequest) is not written.
ManagerWindowOutcome requestManagerWindow(const std::string& containerDirectory, const std::string& appLocation,
                                          platform::LaunchCompletion launchFinished,
                                          const AppLauncher& launch = platform::launchApplication,
                                          const Activation& activation = {});

}  // namespace bridge
