// The real program, started as the desktop starts it, against a temporary container.
#include "support/temporary_bundles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;
using testing_support::waitUntil;

namespace {

class AppProcessTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer temporary_;
    const std::string container_ = temporary_.container();
    const std::string requestFile_ = container_ + "/manager-open-request.json";
    std::vector<std::unique_ptr<testing_support::ChildProcess>> running_;

    // Starts the app with a clean environment of its own; standard error goes to `errors`.
    std::unique_ptr<testing_support::ChildProcess> start(const std::vector<std::string>& arguments,
                                                         bool withDisplay = true,
                                                         const std::string& errors = "/dev/null") {
        std::vector<std::string> environment{"HOME=" + temporary_.root(),
                                             temporary_.environmentEntry(),
                                             "XDG_CONFIG_HOME=" + temporary_.root() + "/config",
                                             "XDG_RUNTIME_DIR=" + temporary_.root(),
                                             "PATH=/usr/bin:/bin",
                                             "ASAN_OPTIONS=detect_leaks=0"};
        if (withDisplay) environment.emplace_back("QT_QPA_PLATFORM=offscreen");
        testing_support::Launch launch(QUILLARY_APP_PROGRAM, arguments);
        launch.environment = environment;
        launch.errorFile = errors;
        return std::make_unique<testing_support::ChildProcess>(launch);
    }

    // The exit status, or none when the program did not end in time.
    static std::optional<int> exitStatus(std::unique_ptr<testing_support::ChildProcess> app) {
        std::optional<int> status;
        waitUntil([&] { return (status = app->exited()).has_value(); }, std::chrono::seconds(60));
        return status;
    }
};

}  // namespace

TEST_F(AppProcessTest, ASecondStartHandsOverAndTheFirstTakesTheRequest) {
    running_.push_back(start({}));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(container_ + "/manager-app-path.txt"); }, std::chrono::seconds(60)));

    // A link other than corvantiquillary://open leaves no request behind.
    EXPECT_EQ(exitStatus(start({"corvantiquillary://settings"})), 0);
    EXPECT_FALSE(fs::exists(requestFile_));

    EXPECT_EQ(exitStatus(start({"corvantiquillary://open"})), 0);
    // The running copy deletes a request only when it takes it for its window.
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(requestFile_); }, std::chrono::seconds(60)));

    EXPECT_EQ(exitStatus(start({})), 0);
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(requestFile_); }, std::chrono::seconds(60)));
    EXPECT_EQ(running_.front()->exited(), std::nullopt) << "the first copy is still running";
}

TEST_F(AppProcessTest, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
    const auto errors = temporary_.root() + "/errors.txt";
    EXPECT_EQ(exitStatus(start({}, false, errors)), 1);
    const auto text = testing_support::readText(errors);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("quillary"), std::string::npos) << text;
}
