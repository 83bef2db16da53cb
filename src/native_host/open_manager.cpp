/*
 * Opens the manager window of the app that contains this host executable, waiting up to a time
 * limit for a launch to report back. openManager derives the app's location from the executable
 * path and asks the bridge for the window. It then returns at once, or polls a shared LaunchResult
 * that the completion callback fills under its lock. openManagerFromHost supplies the real
 * executable path and launcher.
 */
#include "native_host/open_manager.h"

#include "bridge/browser_protocol.h"
#include "bridge/texts.h"
#include "platform/bundle.h"

#include <memory>
#include <thread>

namespace native_host {

namespace text = bridge::text;

namespace {

// Each poll sleeps this long, so a finished launch is noticed up to 50 ms late, and the wait can
// overrun its limit by as much.
constexpr auto pollingSlice = std::chrono::milliseconds(50);

}  // namespace

OpenManagerReply waitForLaunch(LaunchResult& box, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard guard(box.lock);
            if (box.result) return *box.result;
        }
        std::this_thread::sleep_for(pollingSlice);
    }
    // One last look after the deadline, so a result that arrived during the final sleep is
    // returned instead of a timeout.
    std::lock_guard guard(box.lock);
    if (box.result) return *box.result;
    return std::unexpected(std::string(text::openTimedOut));
}

OpenManagerReply openManager(const std::optional<std::string>& hostExecutablePath,
                             const std::string& containerDirectory, std::chrono::milliseconds launchTimeLimit,
                             const bridge::AppLauncher& launch) {
    if (!hostExecutablePath) return std::unexpected(std::string(text::helperPathUnknown));
    const auto appLocation = appLocationOfHost(*hostExecutablePath);
    if (!appLocation) return std::unexpected(text::helperOutsideApp(*hostExecutablePath));

    // Shared with the completion, which may come after the wait has given up.
    auto box = std::make_shared<LaunchResult>();
    // The callback holds its own share of `box` and a copy of the location, so it stays valid even
    // when it runs after this function has returned on timeout.
    const auto outcome = bridge::requestManagerWindow(
        containerDirectory, *appLocation,
        [box, appLocation = *appLocation](base::Result<void> launched) {
            std::lock_guard guard(box->lock);
            box->result = launched ? OpenManagerReply{}
                                   : std::unexpected(text::unableToOpenApp(appLocation, launched.error().message));
        },
        launch);
    if (const auto* notWritten = std::get_if<bridge::RequestNotWritten>(&outcome))
        return std::unexpected(text::unableToRequestWindow(notWritten->error.message));
    // An instance already running was activated, so there is no launch to wait for.
    if (std::holds_alternative<bridge::InstanceActivated>(outcome)) return {};
    return waitForLaunch(*box, launchTimeLimit);
}

OpenManagerReply openManagerFromHost(const std::string& containerDirectory, std::chrono::milliseconds launchTimeLimit) {
    const auto hostExecutableLocation = platform::executablePath();
    return openManager(hostExecutableLocation, containerDirectory, launchTimeLimit, platform::launchApplication);
}

}  // namespace native_host
