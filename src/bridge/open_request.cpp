#include "bridge/open_request.h"

#include "bridge/instance_lock.h"
#include "bridge/texts.h"
#include "json/flat_object.h"
#include "json/writer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/printable_text.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <simdjson.h>
#include <unistd.h>

namespace bridge {

namespace {

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Request {
    std::string path;
    double timestamp = 0;
    Activation activation;
};

constexpr const char* startupIDKey = "startupID";
constexpr const char* activationTokenKey = "activationToken";

std::optional<Request> parseRequest(const std::string& bytes) {
    const auto object = json::readFlatObject(bytes);
    if (!object) return std::nullopt;
    auto path = object->string("path");
    const auto timestamp = object->number("timestamp");
    if (!path || !timestamp) return std::nullopt;
    Activation activation{object->string(startupIDKey).value_or(""), object->string(activationTokenKey).value_or("")};
    return Request{std::move(*path), *timestamp, std::move(activation)};
}

}  // namespace

void registerAppLocation(const std::string& containerDirectory, const std::string& appBundlePath) {
    const auto path = platform::standardizedResolvedPath(appBundlePath);
    if (auto written = platform::writeFileAtomically(platform::joinPath(containerDirectory, appPathFileName), path,
                                                     0600, platform::ExistingPermissions::replace);
        !written)
        std::fprintf(stderr, "Unable to register Quillary app location: %s\n", written.error().message.c_str());
}

void checkOpenRequest(const std::string& containerDirectory, const std::string& appBundlePath,
                      ManagerWindowDelegate& delegate) {
    const auto requestPath = platform::joinPath(containerDirectory, requestFileName);
    const auto bytes = platform::readFile(requestPath, simdjson::SIMDJSON_PADDING, largestRequest);
    if (!bytes) return;
    // A file we cannot make sense of is left for a writer to replace.
    const auto request = parseRequest(*bytes);
    if (!request) return;
    // Another copy of the app may still take a request that is not for us.
    if (platform::standardizedResolvedPath(request->path) != platform::standardizedResolvedPath(appBundlePath)) return;

    const double age = secondsSince1970() - request->timestamp;
    if (age > maximumAge || age < -maximumEarliness) {
        ::unlink(requestPath.c_str());
        return;
    }
    // Until a window's content exists there is nothing to bring forward; a later tick
    // takes the request while it is still fresh.
    if (!delegate.canReopenManagerWindow()) return;
    if (::unlink(requestPath.c_str()) != 0) return;
    delegate.bringManagerWindowForward(request->activation);
}

ManagerWindowOutcome requestManagerWindow(const std::string& containerDirectory, const std::string& appLocation,
                                          platform::LaunchCompletion launchFinished, const AppLauncher& launch,
                                          const Activation& activation) {
    if (!simdjson::validate_utf8(appLocation.data(), appLocation.size()))
        return RequestNotWritten{{base::posixDomain, EILSEQ, text::locationNotUTF8(platform::printable(appLocation))}};
    std::string request;
    json::JsonWriter writer(request);
    writer.beginObject().key("path").string(appLocation).key("timestamp").number(secondsSince1970());
    if (!activation.startupID.empty()) writer.key(startupIDKey).string(activation.startupID);
    if (!activation.activationToken.empty()) writer.key(activationTokenKey).string(activation.activationToken);
    writer.endObject();
    if (request.size() > largestRequest)
        return RequestNotWritten{{base::posixDomain, EFBIG, std::string(text::requestTooLarge)}};
    if (auto written = platform::writeFileAtomically(platform::joinPath(containerDirectory, requestFileName), request,
                                                     0600, platform::ExistingPermissions::replace);
        !written)
        return RequestNotWritten{written.error()};

    // The copy at the app location that serves this container takes the request by itself;
    // on this platform that is all "activating" it means. A copy serving another user's or
    // another data folder's container would never see the request.
    if (instanceRunning(containerDirectory, appLocation)) return InstanceActivated{};
    launch(appLocation, std::move(launchFinished));
    return LaunchStarted{};
}

}  // namespace bridge
