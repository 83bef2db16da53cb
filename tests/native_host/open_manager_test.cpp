/*
 * Tests openManager, which checks that the host sits in the helper place of an app bundle, writes
 * a request file into the container and then starts the app unless a copy already serves that
 * container. Most tests call openManager directly with a launcher lambda that reports through the
 * LaunchCompletion it is handed. The probe tests copy a separate program into place and run it, so
 * the host finds its own path through /proc as it would when a browser starts it. runProbe can
 * pause the probe on standard input so a test can act while it is running.
 */
#include "native_host/open_manager.h"
#include "bridge/instance_lock.h"
#include "support/temporary_bundles.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <simdjson.h>

using namespace native_host;
using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// The exact helper path inside a bundle; appLocationOfHost maps this suffix back to the bundle
// path, as the HostLocation test shows.
std::string hostIn(const std::string& appBundle) {
    return appBundle + "/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";
}

// A default-constructed reply, the value openManager returns on success.
const OpenManagerReply opened;

std::unexpected<std::string> failedWith(std::string text) { return std::unexpected(std::move(text)); }

// The exact error for a host outside a bundle; the probe tests compare its text with what the
// probe prints.
std::unexpected<std::string> reregisterText(const std::string& executable) {
    return failedWith("Chrome or Firefox is using a native helper outside the current Quillary app: " + executable +
                      ". Re-register the browser against the embedded helper.");
}

// Creates the parent folders first; copy_file fails when path already exists, which is why
// replaceHost installs to a .new name and renames.
void installProbeAt(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(OPEN_MANAGER_PROBE, path);
    makeExecutable(path);
}

// What runProbe saw: the printed output without its final newline, and whether output and
// descriptor 3 reached end of file within the time limit.
struct ProbeRun {
    std::string output;
    bool outputClosed = false;
    bool descriptor3Closed = false;
};

// Starts the probe as a browser starts its helper: output on a pipe, and one more
// pipe on descriptor 3 as Firefox passes it. With `whileWaiting`, the probe waits for
// it to have run before it acts.
ProbeRun runProbe(const std::string& program, const std::string& container,
                  const std::function<void()>& whileWaiting = {}) {
    // 15000 is the probe's time limit in ms; "wait" makes the probe read standard input to its end
    // before it acts.
    std::vector<std::string> arguments{container, "15000"};
    if (whileWaiting) arguments.emplace_back("wait");
    Launch launch(program, arguments);
    launch.pipeInput = launch.pipeOutput = launch.pipeDescriptor3 = true;
    ChildProcess probe(launch);
    // Once /proc/<pid>/exe resolves to the program, the child has executed it and is blocked
    // reading input, so whileWaiting acts on a live probe; closeInput below then releases it.
    if (whileWaiting) {
        const auto image = "/proc/" + std::to_string(probe.pid()) + "/exe";
        std::error_code ignored;
        waitUntil([&] { return std::filesystem::read_symlink(image, ignored) == program; });
        whileWaiting();
    }
    // Ends the probe's wait when "wait" was passed; a probe without it never reads input.
    probe.closeInput();
    ProbeRun run;
    // True only if the pipe closes within 10,000 ms; an app that inherited the pipe and kept
    // running would hold it open and make this false.
    run.outputClosed = readToEnd(probe.output(), run.output, 10'000);
    std::string ignored;
    run.descriptor3Closed = readToEnd(probe.descriptor3(), ignored, 10'000);
    probe.wait();
    // The probe ends its line with printf's newline, removed so output compares with plain text.
    if (!run.output.empty() && run.output.back() == '\n') run.output.pop_back();
    return run;
}

class OpenManager : public AppContainerTest {};

}  // namespace

// Only the exact, case-sensitive path below a name ending in ".app" with at least one character
// before the extension is accepted; each rejected path changes one segment, its case or the
// extension.
TEST(HostLocation, AcceptsOnlyTheHelperPlaceInsideAnAppBundle) {
    const std::string helper = "/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";
    EXPECT_EQ(appLocationOfHost("/Applications/CorvantiQuillary.app" + helper), "/Applications/CorvantiQuillary.app");
    EXPECT_EQ(appLocationOfHost("/opt/Other Name.app" + helper), "/opt/Other Name.app");
    for (const std::string& outside : std::vector<std::string>{
             "/Applications/CorvantiQuillary" + helper,
             "/Applications/CorvantiQuillary.App" + helper,
             "/Applications/.app" + helper,
             "/Applications/Q.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/wayrelay",
             "/Applications/Q.app/Contents/Helpers/Wayrelay.app/Contents/macOS/Wayrelay",
             "/Applications/Q.app/Contents/Helpers/Wayrelay.app/contents/MacOS/Wayrelay",
             "/Applications/Q.app/Contents/Helpers/Relay.app/Contents/MacOS/Wayrelay",
             "/Applications/Q.app/Contents/Plugins/Wayrelay.app/Contents/MacOS/Wayrelay",
             "/Applications/Q.app/Content/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay",
             "/Applications/Wayrelay.app/Contents/MacOS/Wayrelay",
             "/Wayrelay",
         })
        EXPECT_EQ(appLocationOfHost(outside), std::nullopt) << outside;
}

// Both failures happen before the request file is written and before any launch: no executable
// path, and a host outside any bundle.
TEST_F(OpenManager, AnswersLocationFailuresWithoutWritingARequest) {
    const auto neverLaunch = [](const std::string&, platform::LaunchCompletion) { FAIL() << "launched"; };
    EXPECT_EQ(openManager(std::nullopt, container, 15s, neverLaunch),
              failedWith("Unable to determine the native helper executable path."));
    const auto outside = root / "Applications/Wayrelay.app/Contents/MacOS/Wayrelay";
    EXPECT_EQ(openManager(outside, container, 15s, neverLaunch), reregisterText(outside));
    EXPECT_FALSE(exists(requestFile()));
}

// The container folder does not exist, so writing the request fails with the system's message and
// the launcher is never reached.
TEST_F(OpenManager, ReportsARequestThatCannotBeWritten) {
    const auto neverLaunch = [](const std::string&, platform::LaunchCompletion) { FAIL() << "launched"; };
    EXPECT_EQ(openManager(hostIn(app), root / "no-such-container", 15s, neverLaunch),
              failedWith("Unable to request Quillary window: No such file or directory"));
}

// The real launcher runs the script, which touches "started"; the request must name the bundle and
// carry a timestamp in seconds since the epoch within 5 s of the call.
TEST_F(OpenManager, StartsTheAppWhichFindsItsRequest) {
    makeScriptApp(app, "touch \"" + app + "/started\"\n");
    const auto before = std::chrono::system_clock::now();
    EXPECT_EQ(openManager(hostIn(app), container, 15s, platform::launchApplication), opened);
    EXPECT_TRUE(waitUntil([&] { return exists(app + "/started"); }));

    simdjson::dom::parser parser;
    simdjson::dom::object request;
    ASSERT_EQ(parser.load(requestFile()).get(request), simdjson::SUCCESS);
    EXPECT_EQ(std::string_view(request["path"]), app);
    const double timestamp = request["timestamp"];
    EXPECT_NEAR(timestamp, std::chrono::duration<double>(before.time_since_epoch()).count(), 5.0);
}

// The bundle has its info but no program, so the launch reports ENOENT, which openManager returns
// together with the bundle path.
TEST_F(OpenManager, ReportsALaunchThatFails) {
    writeInfo(app);  // no program inside
    EXPECT_EQ(openManager(hostIn(app), container, 15s, platform::launchApplication),
              failedWith("Unable to open Quillary at " + app + ": No such file or directory"));
}

// The same bundle running for this user with another data folder never sees this
// container's request: the app is started for it. Once a copy serves this container, it is
// left to take the request.
TEST_F(OpenManager, LeavesTheRequestToTheCopyServingThisContainerOnly) {
    std::filesystem::create_directories(app + "/Contents/MacOS");
    std::filesystem::copy_file(STAND_IN_APP, programPath(app));
    writeInfo(app);
    TemporaryContainer otherData;
    const auto runApp = [&](const std::string& dataHome) {
        Launch launch(programPath(app));
        launch.environment = std::vector<std::string>{"XDG_DATA_HOME=" + dataHome};
        return std::make_unique<ChildProcess>(launch);
    };
    // Counts calls and reports success at once without starting anything.
    std::atomic<int> launches = 0;
    const auto countLaunch = [&](const std::string&, platform::LaunchCompletion completion) {
        ++launches;
        completion({});
    };

    // An instance that holds the lock for another container does not count: openManager still
    // launches once.
    const auto forOtherData = runApp(otherData.dataHome());
    ASSERT_TRUE(waitUntil([&] { return bridge::instanceRunning(otherData.container(), app); }));
    EXPECT_EQ(openManager(hostIn(app), container, 15s, countLaunch), opened);
    EXPECT_EQ(launches, 1);

    // With a copy locked on this container, openManager writes the request and succeeds without
    // calling the launcher, so the count stays at 1.
    const auto forThisData = runApp(root.dataHome());
    ASSERT_TRUE(waitUntil([&] { return bridge::instanceRunning(container, app); }));
    EXPECT_EQ(openManager(hostIn(app), container, 15s, countLaunch), opened);
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(exists(requestFile()));
}

TEST_F(OpenManager, WaitsForALaunchThatReportsLate) {
    // Completion arrives on another thread 300 ms later; openManager must block until then, well
    // within its 15 s limit.
    const auto reportLater = [](const std::string&, platform::LaunchCompletion completion) {
        std::thread([completion] {
            std::this_thread::sleep_for(300ms);
            completion({});
        }).detach();
    };
    EXPECT_EQ(openManager(hostIn(app), container, 15s, reportLater), opened);
}

// With a 200 ms limit and a completion that is never called, openManager gives up; the kept
// completion is called afterwards to show that a report after the timeout is tolerated.
TEST_F(OpenManager, TimesOutAndIgnoresALaterReport) {
    platform::LaunchCompletion held;
    const auto holdLaunch = [&](const std::string&, platform::LaunchCompletion completion) {
        held = std::move(completion);
    };
    EXPECT_EQ(openManager(hostIn(app), container, 200ms, holdLaunch), failedWith("Timed out opening Quillary."));
    ASSERT_TRUE(held);
    held(base::failure(base::posixError(ENOENT)));  // into a box nobody reads any more
}

// Through the real process: the host finds itself through /proc, with links resolved.
TEST_F(OpenManager, HostOutsideAnAppBundleIsToldToReRegister) {
    const auto outside = root / "Applications/Wayrelay.app/Contents/MacOS/Wayrelay";
    const auto withoutExtension = hostIn(root / "Applications/CorvantiQuillary");
    // A bundle name without ".app" is rejected like a host outside any bundle; each probe prints
    // the re-register text with its own path.
    for (const auto& host : {outside, withoutExtension}) {
        installProbeAt(host);
        EXPECT_EQ(runProbe(host, container).output, reregisterText(host).error());
    }
    EXPECT_FALSE(exists(requestFile()));
}

// The probe is started through a symlink and still resolves its real place in the bundle; the app
// it starts must not keep the probe's output pipe or descriptor 3, so both close while the app
// runs on.
TEST_F(OpenManager, LinkedHostLaunchesAnAppThatDoesNotHoldTheBrowserPipes) {
    makeLongLivedApp(app);
    installProbeAt(hostIn(app));
    const auto link = root / "wayrelay-link";
    std::filesystem::create_symlink(hostIn(app), link);

    const auto run = runProbe(link, container);
    EXPECT_EQ(run.output, "ok");
    ASSERT_TRUE(waitUntil([&] { return exists(app + "/started"); }));
    EXPECT_TRUE(run.outputClosed);
    EXPECT_TRUE(run.descriptor3Closed);
    // The long-lived app records what its three standard descriptors point to; each must be
    // /dev/null.
    EXPECT_EQ(readText(app + "/descriptors"), "/dev/null\n/dev/null\n/dev/null\n");
    killStartedApp(app);
}

TEST_F(OpenManager, HostReplacedWhileItRunsStillKnowsItsApp) {
    makeLongLivedApp(app);
    installProbeAt(hostIn(app));
    // An update puts the new program in place by renaming: the running one is then deleted.
    const auto replaceHost = [&] {
        installProbeAt(hostIn(app) + ".new");
        std::filesystem::rename(hostIn(app) + ".new", hostIn(app));
    };

    // replaceHost runs while the probe is paused, so the path it was started from now names a
    // different file; the probe must still find its bundle.
    EXPECT_EQ(runProbe(hostIn(app), container, replaceHost).output, "ok");
    ASSERT_TRUE(waitUntil([&] { return exists(app + "/started"); }));
    killStartedApp(app);
}
