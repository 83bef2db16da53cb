/*
 * Tests the handshake by which a starting copy asks a running one to show the manager window.
 * requestManagerWindow writes a JSON request with the bundle path, a timestamp and any activation
 * into the container, then activates the instance holding the lock for that bundle and container,
 * or launches the bundle. On the app side, checkOpenRequest takes only a fresh request for its own
 * bundle, passes it to a ManagerWindowDelegate and deletes it. registerAppLocation writes the
 * bundle's standardized path to manager-app-path.txt.
 */
#include "bridge/open_request.h"
#include "bridge/instance_lock.h"
#include "support/temporary_bundles.h"

#include <atomic>
#include <gtest/gtest.h>
#include <simdjson.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Wall-clock seconds since the epoch as a double, the unit of the request's timestamp.
double now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// The path is not escaped, so this only builds valid JSON for paths without quotes or backslashes.
std::string requestJson(const std::string& path, double timestamp) {
    return "{\"path\":\"" + path + "\",\"timestamp\":" + std::to_string(timestamp) + "}";
}

// Counts bring-forwards and keeps the last activation. canReopenManagerWindow follows
// windowContentShown, so a test can act as if the window content did not exist yet.
class StandInDelegate : public bridge::ManagerWindowDelegate {
public:
    bool canReopenManagerWindow() const override { return windowContentShown; }
    void bringManagerWindowForward(const bridge::Activation& activation) override {
        ++broughtForward;
        lastActivation = activation;
    }
    bool windowContentShown = true;
    int broughtForward = 0;
    bridge::Activation lastActivation;
};

class Handshake : public AppContainerTest {};

}  // namespace

TEST_F(Handshake, RegistersTheStandardizedBundlePath) {
    std::filesystem::create_directories(app);
    // The "." and "Other/.." parts and the trailing slash are removed, leaving the same path as
    // app.
    bridge::registerAppLocation(container, root / "Applications/./Other/../CorvantiQuillary.app/");
    EXPECT_EQ(readText(container + "/manager-app-path.txt"), app);

    const auto second = root / "Copies/CorvantiQuillary.app";
    std::filesystem::create_directories(second);
    // A later registration replaces the earlier one.
    bridge::registerAppLocation(container, second);
    EXPECT_EQ(readText(container + "/manager-app-path.txt"), second);
}

TEST_F(Handshake, LogsARegistrationThatCannotBeWritten) {
    // A folder in place of the file makes the write fail; the reason is logged as one line.
    std::filesystem::create_directories(container + "/manager-app-path.txt/occupied");
    ::testing::internal::CaptureStderr();
    bridge::registerAppLocation(container, app);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to register Quillary app location: Is a directory\n");
}

TEST_F(Handshake, TakesOnlyFreshRequestsForThisApp) {
    struct Case {
        const char* what;
        std::string content;
        bool taken;
        bool leftInPlace;
    };
    const auto other = root / "Elsewhere/CorvantiQuillary.app";
    // Requests between 29 seconds old and 4 seconds ahead are taken; 31 seconds old and 6 ahead
    // are not, and are deleted because they are this app's. Requests for another bundle, or
    // malformed ones, stay unchanged.
    const std::vector<Case> cases = {
        {"fresh", requestJson(app, now()), true, false},
        {"29 seconds old", requestJson(app, now() - 29), true, false},
        {"4 seconds ahead", requestJson(app, now() + 4), true, false},
        {"integer timestamp", "{\"path\":\"" + app + "\",\"timestamp\":" + std::to_string(long(now())) + "}", true,
         false},
        {"same bundle written another way",
         requestJson(root / "Applications/../Applications/CorvantiQuillary.app/", now()), true, false},
        {"31 seconds old", requestJson(app, now() - 31), false, false},
        {"6 seconds ahead", requestJson(app, now() + 6), false, false},
        {"another bundle, fresh", requestJson(other, now()), false, true},
        {"another bundle, old", requestJson(other, now() - 3600), false, true},
        {"timestamp is a string", "{\"path\":\"" + app + "\",\"timestamp\":\"" + std::to_string(now()) + "\"}", false,
         true},
        {"no path", "{\"timestamp\":" + std::to_string(now()) + "}", false, true},
        {"path is not a string", "{\"path\":[\"" + app + "\"],\"timestamp\":" + std::to_string(now()) + "}", false,
         true},
        {"not an object", "[\"" + app + "\"," + std::to_string(now()) + "]", false, true},
        {"not JSON", "{\"path\":", false, true},
        // Refused unread, and left as a malformed request is.
        {"larger than a request",
         "{\"path\":\"" + app + "\",\"timestamp\":" + std::to_string(now()) + std::string(bridge::largestRequest, ' ') +
             "}",
         false, true},
    };
    // Each case rewrites the file and uses a fresh delegate, so no count carries over from the
    // case before.
    for (const auto& c : cases) {
        writeText(requestFile(), c.content);
        StandInDelegate delegate;
        bridge::checkOpenRequest(container, app, delegate);
        EXPECT_EQ(delegate.broughtForward, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(exists(requestFile()), c.leftInPlace) << c.what;
        // A request that stays must stay byte for byte as written.
        if (c.leftInPlace) {
            EXPECT_EQ(readText(requestFile()), c.content) << c.what;
        }
    }
}

TEST_F(Handshake, KeepsARequestUntilTheWindowContentExists) {
    writeText(requestFile(), requestJson(app, now()));
    StandInDelegate delegate;
    // While the window content is missing, the request is left for a later check.
    delegate.windowContentShown = false;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_TRUE(exists(requestFile()));
    EXPECT_EQ(delegate.broughtForward, 0);

    delegate.windowContentShown = true;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_FALSE(exists(requestFile()));
    EXPECT_EQ(delegate.broughtForward, 1);

    // The file is gone, so the count stays at 1.
    bridge::checkOpenRequest(container, app, delegate);  // nothing left to take
    EXPECT_EQ(delegate.broughtForward, 1);
}

TEST_F(Handshake, WritesTheRequestAndLaunchesWhenNoInstanceRunsThere) {
    std::vector<std::string> launched;
    const auto before = now();
    // No instance lock is held, so the request is written and the launcher is called once with the
    // bundle.
    const auto outcome = bridge::requestManagerWindow(
        container, app, [](base::Result<void>) {},
        [&](const std::string& bundle, platform::LaunchCompletion) { launched.push_back(bundle); });
    EXPECT_TRUE(std::holds_alternative<bridge::LaunchStarted>(outcome));
    EXPECT_EQ(launched, std::vector<std::string>{app});

    simdjson::dom::parser parser;
    simdjson::dom::object request;
    ASSERT_EQ(parser.load(requestFile()).get(request), simdjson::SUCCESS);
    // Only path and timestamp are written when there is no activation.
    EXPECT_EQ(request.size(), 2u);
    EXPECT_EQ(std::string_view(request["path"]), app);
    // The timestamp must be within 5 seconds of the time taken before the call.
    EXPECT_NEAR(double(request["timestamp"]), before, 5.0);

    // The app, once started, takes it.
    StandInDelegate delegate;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_EQ(delegate.broughtForward, 1);
    EXPECT_EQ(delegate.lastActivation, bridge::Activation{});
}

TEST_F(Handshake, TheRequestCarriesTheDesktopsActivationToTheApp) {
    const auto launchNothing = [](const std::string&, platform::LaunchCompletion) {};
    // The quotes and backslash must come through the JSON round trip unchanged.
    const bridge::Activation activation{"launcher-42 \"x\"_TIME123", "wl:token\\1"};
    bridge::requestManagerWindow(
        container, app, [](base::Result<void>) {}, launchNothing, activation);
    StandInDelegate delegate;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_EQ(delegate.broughtForward, 1);
    EXPECT_EQ(delegate.lastActivation, activation);

    // A request of a writer that knows nothing of activations still brings the window forward.
    writeText(requestFile(), requestJson(app, now()));
    // A request with no activation resets lastActivation to an empty one.
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_EQ(delegate.broughtForward, 2);
    EXPECT_EQ(delegate.lastActivation, bridge::Activation{});
}

TEST_F(Handshake, ReportsARequestThatCannotBeWritten) {
    // The container folder does not exist, so the write fails with ENOENT and the launcher, which
    // would fail the test, is never reached.
    const auto outcome = bridge::requestManagerWindow(
        root / "missing", app, [](base::Result<void>) {},
        [](const std::string&, platform::LaunchCompletion) { FAIL() << "launched"; });
    const auto* notWritten = std::get_if<bridge::RequestNotWritten>(&outcome);
    ASSERT_NE(notWritten, nullptr);
    EXPECT_EQ(notWritten->error, base::posixError(ENOENT));
}

TEST_F(Handshake, WritesNoRequestThatNoAppCouldTake) {
    const auto neverLaunch = [](const std::string&, platform::LaunchCompletion) { FAIL() << "launched"; };
    // Returns the error of a refused request, or an empty Error if the request went through.
    const auto notWritten = [&](const std::string& location, const bridge::Activation& activation) {
        const auto outcome = bridge::requestManagerWindow(
            container, location, [](base::Result<void>) {}, neverLaunch, activation);
        EXPECT_FALSE(exists(requestFile()));
        const auto* refused = std::get_if<bridge::RequestNotWritten>(&outcome);
        return refused ? refused->error : base::Error{};
    };
    const auto location = root / "Caf\xe9/CorvantiQuillary.app";
    // A non-UTF-8 path is refused with EILSEQ; the message keeps the path up to the byte and shows
    // the byte as \xe9.
    const auto notUTF8 = notWritten(location, {});
    EXPECT_EQ(notUTF8.code, EILSEQ);
    EXPECT_EQ(notUTF8.message, "the app's path is not UTF-8 text, which the request cannot carry: " +
                                   location.substr(0, location.find('\xe9')) + "\\xe9/CorvantiQuillary.app");
    // An activation token of largestRequest bytes makes the request larger than a reader takes, so
    // it is refused with EFBIG.
    EXPECT_EQ(notWritten(app, {"", std::string(bridge::largestRequest, 't')}).code, EFBIG);
}

// Only the copy at the app location that serves this container counts; a copy elsewhere,
// or this one serving another data folder, gets a new instance at the expected place.
TEST_F(Handshake, ActivatesOnlyTheInstanceOfTheAppLocationServingThisContainer) {
    const auto copy = root / "Copies/CorvantiQuillary.app";
    TemporaryContainer otherDataFolder;
    std::vector<std::string> launched;
    const auto request = [&] {
        return bridge::requestManagerWindow(
            container, app, [](base::Result<void>) {},
            [&](const std::string& bundle, platform::LaunchCompletion) { launched.push_back(bundle); });
    };
    // A lock for another copy in this container, and one for this app in another container, do not
    // count, so the app is launched.
    const auto copyHere = bridge::InstanceLock::acquire(container, copy);
    const auto appForOtherData = bridge::InstanceLock::acquire(otherDataFolder.container(), app);
    ASSERT_TRUE(copyHere && appForOtherData);
    EXPECT_TRUE(std::holds_alternative<bridge::LaunchStarted>(request()));
    EXPECT_EQ(launched, std::vector<std::string>{app});

    // Once this app holds the lock for this container, the request activates it and nothing more
    // is launched.
    const auto appHere = bridge::InstanceLock::acquire(container, app);
    ASSERT_TRUE(appHere);
    EXPECT_TRUE(std::holds_alternative<bridge::InstanceActivated>(request()));
    EXPECT_EQ(launched.size(), 1u);
}
