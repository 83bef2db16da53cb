// The real program, started as the desktop starts it, against a temporary container.
#include "support/temporary_bundles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;
using testing_support::waitUntil;

namespace {

// Runs the built app as a child process against a fresh temporary root and container per test, so
// request files, location files and browser manifests never mix between tests; copies meant to
// keep running are held in running_ for the length of the test.
class AppProcessTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer temporary_;
    // temporary_ is declared first, so it is built before container_ reads it; members are
    // initialised in declaration order.
    const std::string container_ = temporary_.container();
    const std::string requestFile_ = container_ + "/manager-open-request.json";
    std::vector<std::unique_ptr<testing_support::ChildProcess>> running_;

    // Starts the app with a clean environment of its own; standard error goes to `errors`.
    std::unique_ptr<testing_support::ChildProcess> start(const std::vector<std::string>& arguments,
                                                         bool withDisplay = true,
                                                         const std::string& errors = "/dev/null") {
        // This list is the child's whole environment: HOME, the configuration home and the runtime
        // directory all point into the temporary root, so whatever the app writes there stays
        // inside it, and AddressSanitizer builds report no leaks on exit.
        std::vector<std::string> environment{"HOME=" + temporary_.root(),
                                             temporary_.environmentEntry(),
                                             "XDG_CONFIG_HOME=" + temporary_.root() + "/config",
                                             "XDG_RUNTIME_DIR=" + temporary_.root(),
                                             "PATH=/usr/bin:/bin",
                                             "ASAN_OPTIONS=detect_leaks=0"};
        // Without this, and with no DISPLAY or WAYLAND_DISPLAY in the list, the app has no
        // display; the headless test passes withDisplay = false to get that case.
        if (withDisplay) environment.emplace_back("QT_QPA_PLATFORM=offscreen");
        testing_support::Launch launch(QUILLARY_APP_PROGRAM, arguments);
        launch.environment = environment;
        launch.errorFile = errors;
        return std::make_unique<testing_support::ChildProcess>(launch);
    }

    // The exit status, or none when the program did not end in time.
    static std::optional<int> exitStatus(std::unique_ptr<testing_support::ChildProcess> app) {
        std::optional<int> status;
        // The lambda stores what exited() returns, so the status survives the wait; if 60 seconds
        // pass without an exit the optional stays empty and a comparison with 0 or 1 fails instead
        // of hanging.
        waitUntil([&] { return (status = app->exited()).has_value(); }, std::chrono::seconds(60));
        return status;
    }
};

}  // namespace

TEST_F(AppProcessTest, ASecondStartHandsOverAndTheFirstTakesTheRequest) {
    running_.push_back(start({}));
    // The location file appearing shows the first copy is up; later starts only hand over once it
    // exists.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(container_ + "/manager-app-path.txt"); }, std::chrono::seconds(60)));

    // Firefox is set up while the app runs: a second start registers the helper with it too.
    // A link other than corvantiquillary://open leaves no request behind.
    fs::create_directories(temporary_.root() + "/.mozilla");
    // The second copy exits with 0 after handing over, and because .mozilla now exists it also
    // writes the Firefox manifest.
    EXPECT_EQ(exitStatus(start({"corvantiquillary://settings"})), 0);
    EXPECT_TRUE(fs::exists(temporary_.root() + "/.mozilla/native-messaging-hosts/com.corvanti.quillary.json"));
    EXPECT_FALSE(fs::exists(requestFile_));

    // The open link makes this copy write the request file and exit; the first copy then removes
    // it.
    EXPECT_EQ(exitStatus(start({"corvantiquillary://open"})), 0);
    // The running copy deletes a request only when it takes it for its window.
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(requestFile_); }, std::chrono::seconds(60)));

    // A start with no arguments is handed over the same way, and after all three starts the first
    // copy still has no exit status.
    EXPECT_EQ(exitStatus(start({})), 0);
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(requestFile_); }, std::chrono::seconds(60)));
    EXPECT_EQ(running_.front()->exited(), std::nullopt) << "the first copy is still running";
}

TEST_F(AppProcessTest, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
    const auto errors = temporary_.root() + "/errors.txt";
    // With no platform and no display variable in the child's environment, the start fails with
    // status 1.
    EXPECT_EQ(exitStatus(start({}, false, errors)), 1);
    const auto text = testing_support::readText(errors);
    // Exactly one newline: the reason is a single line that names the app.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("quillary"), std::string::npos) << text;
}

TEST_F(AppProcessTest, EachStartRegistersTheHelperWithTheBrowsersPresentAndReportsAFailureInOneLine) {
    const auto config = temporary_.root() + "/config";
    const auto chromiumManifest = config + "/chromium/NativeMessagingHosts/com.corvanti.quillary.json";
    const auto firefoxManifest = temporary_.root() + "/.mozilla/native-messaging-hosts/com.corvanti.quillary.json";
    // Chromium still points at a bundle that has moved; Google Chrome's folder cannot be made.
    testing_support::writeText(chromiumManifest,
                               "{\"name\":\"com.corvanti.quillary\",\"path\":\"/old/CorvantiQuillary.app/Contents/"
                               "Helpers/Wayrelay.app/Contents/MacOS/Wayrelay\"}");
    fs::create_directories(temporary_.root() + "/.mozilla");
    // A file where the NativeMessagingHosts folder should be makes creating that folder fail,
    // which gives the failure to report.
    testing_support::writeText(config + "/google-chrome/NativeMessagingHosts", "not a folder");

    const auto errors = temporary_.root() + "/errors.txt";
    running_.push_back(start({}, true, errors));
    // Three parent_path steps take the program, under Contents/MacOS, up to the bundle root.
    const auto bundle = fs::path(QUILLARY_APP_PROGRAM).parent_path().parent_path().parent_path();
    // canonical resolves links, so the manifests must hold the helper's resolved path; it throws
    // if the helper is not in the bundle.
    const auto host = fs::canonical(bundle / "Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay").string();
    const auto registersHere = [&](const std::string& manifest) {
        return testing_support::readText(manifest).find("\"path\":\"" + host + "\"") != std::string::npos;
    };
    // The stale Chromium manifest must be rewritten to this bundle, and the Firefox one made
    // because .mozilla exists.
    ASSERT_TRUE(waitUntil([&] { return registersHere(chromiumManifest) && registersHere(firefoxManifest); },
                          std::chrono::seconds(60)));
    EXPECT_FALSE(fs::exists(config + "/BraveSoftware")) << "a browser that is not there gets nothing";

    const std::string failure = "Unable to register the Quillary native helper with the browsers: ";
    ASSERT_TRUE(waitUntil([&] { return testing_support::readText(errors).find(failure) != std::string::npos; }));
    const auto text = testing_support::readText(errors);
    // Searching again from index 1 of the text that starts at the first report shows the failure
    // is reported once.
    const auto line = text.substr(text.find(failure));
    EXPECT_EQ(line.find(failure, 1), std::string::npos) << text;
    // The report names the folder that could not be made, and the app keeps running afterwards.
    EXPECT_NE(line.find(config + "/google-chrome/NativeMessagingHosts"), std::string::npos) << line;
    EXPECT_EQ(running_.front()->exited(), std::nullopt) << "the app goes on";
}
