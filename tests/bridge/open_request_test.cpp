#include "bridge/open_request.h"
#include "support/temporary_bundles.h"

#include <atomic>
#include <gtest/gtest.h>
#include <simdjson.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

std::string requestJson(const std::string& path, double timestamp) {
    return "{\"path\":\"" + path + "\",\"timestamp\":" + std::to_string(timestamp) + "}";
}

class StandInDelegate : public bridge::ManagerWindowDelegate {
public:
    bool canReopenManagerWindow() const override { return windowContentShown; }
    void bringManagerWindowForward() override { ++broughtForward; }
    bool windowContentShown = true;
    int broughtForward = 0;
};

class Handshake : public AppContainerTest {};

}  // namespace

TEST_F(Handshake, RegistersTheStandardizedBundlePath) {
    std::filesystem::create_directories(app);
    bridge::registerAppLocation(container, root / "Applications/./Other/../CorvantiQuillary.app/");
    EXPECT_EQ(readText(container + "/manager-app-path.txt"), app);

    const auto second = root / "Copies/CorvantiQuillary.app";
    std::filesystem::create_directories(second);
    bridge::registerAppLocation(container, second);
    EXPECT_EQ(readText(container + "/manager-app-path.txt"), second);
}

TEST_F(Handshake, LogsARegistrationThatCannotBeWritten) {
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
    };
    for (const auto& c : cases) {
        writeText(requestFile(), c.content);
        StandInDelegate delegate;
        bridge::checkOpenRequest(container, app, delegate);
        EXPECT_EQ(delegate.broughtForward, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(exists(requestFile()), c.leftInPlace) << c.what;
        if (c.leftInPlace) {
            EXPECT_EQ(readText(requestFile()), c.content) << c.what;
        }
    }
}

TEST_F(Handshake, KeepsARequestUntilTheWindowContentExists) {
    writeText(requestFile(), requestJson(app, now()));
    StandInDelegate delegate;
    delegate.windowContentShown = false;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_TRUE(exists(requestFile()));
    EXPECT_EQ(delegate.broughtForward, 0);

    delegate.windowContentShown = true;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_FALSE(exists(requestFile()));
    EXPECT_EQ(delegate.broughtForward, 1);

    bridge::checkOpenRequest(container, app, delegate);  // nothing left to take
    EXPECT_EQ(delegate.broughtForward, 1);
}

TEST_F(Handshake, WritesTheRequestAndLaunchesWhenNoInstanceRunsThere) {
    std::vector<std::string> launched;
    const auto before = now();
    const auto outcome = bridge::requestManagerWindow(
        container, app, [](base::Result<void>) {},
        [&](const std::string& bundle, platform::LaunchCompletion) { launched.push_back(bundle); });
    EXPECT_TRUE(std::holds_alternative<bridge::LaunchStarted>(outcome));
    EXPECT_EQ(launched, std::vector<std::string>{app});

    simdjson::dom::parser parser;
    simdjson::dom::object request;
    ASSERT_EQ(parser.load(requestFile()).get(request), simdjson::SUCCESS);
    EXPECT_EQ(request.size(), 2u);
    EXPECT_EQ(std::string_view(request["path"]), app);
    EXPECT_NEAR(double(request["timestamp"]), before, 5.0);

    // The app, once started, takes it.
    StandInDelegate delegate;
    bridge::checkOpenRequest(container, app, delegate);
    EXPECT_EQ(delegate.broughtForward, 1);
}

TEST_F(Handshake, ReportsARequestThatCannotBeWritten) {
    const auto outcome = bridge::requestManagerWindow(
        root / "missing", app, [](base::Result<void>) {},
        [](const std::string&, platform::LaunchCompletion) { FAIL() << "launched"; });
    const auto* notWritten = std::get_if<bridge::RequestNotWritten>(&outcome);
    ASSERT_NE(notWritten, nullptr);
    EXPECT_EQ(notWritten->error, base::posixError(ENOENT));
}

// Only an instance of this identifier running from this very bundle counts; a copy
// elsewhere gets a new instance at the expected place beside it.
TEST_F(Handshake, ActivatesOnlyAnInstanceRunningFromTheAppLocation) {
    const auto copy = root / "Copies/CorvantiQuillary.app";
    const auto stranger = root / "Strangers/CorvantiQuillary.app";
    makeSleepApp(app);
    makeSleepApp(copy);
    makeSleepApp(stranger, "com.example.other");

    std::vector<std::string> launched;
    const auto request = [&](const std::string& location) {
        return bridge::requestManagerWindow(
            container, location, [](base::Result<void>) {},
            [&](const std::string& bundle, platform::LaunchCompletion) { launched.push_back(bundle); });
    };
    RunningProgram copyRunning(programPath(copy), "30");
    RunningProgram strangerRunning(programPath(stranger), "30");
    ASSERT_TRUE(copyRunning.waitUntilExecuted() && strangerRunning.waitUntilExecuted());
    EXPECT_TRUE(std::holds_alternative<bridge::LaunchStarted>(request(app)));
    EXPECT_TRUE(std::holds_alternative<bridge::LaunchStarted>(request(stranger)));
    EXPECT_EQ(launched, (std::vector<std::string>{app, stranger}));

    RunningProgram appRunning(programPath(app), "30");
    ASSERT_TRUE(appRunning.waitUntilExecuted());
    EXPECT_TRUE(std::holds_alternative<bridge::InstanceActivated>(request(app)));
    EXPECT_EQ(launched.size(), 2u);
}
