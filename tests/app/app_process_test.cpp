// The real program, started as the desktop starts it, against a temporary container.
#include "support/temporary_bundles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::waitUntil;

namespace {

class AppProcessTest : public ::testing::Test {
protected:
    testing_support::TempDir temporary_;
    const std::string container_ = temporary_.path() + "/data/group.com.corvanti.quillary";
    const std::string requestFile_ = container_ + "/manager-open-request.json";
    std::vector<pid_t> running_;

    ~AppProcessTest() override {
        for (const pid_t pid : running_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Starts the app with a clean environment of its own; standard error goes to `errors`.
    pid_t start(const std::vector<std::string>& arguments, bool withDisplay = true,
                const std::string& errors = "/dev/null") {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::clearenv();
            ::setenv("HOME", temporary_.path().c_str(), 1);
            ::setenv("XDG_DATA_HOME", (temporary_.path() + "/data").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (temporary_.path() + "/config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", temporary_.path().c_str(), 1);
            ::setenv("PATH", "/usr/bin:/bin", 1);
            if (withDisplay) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            const int output = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(output, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(QUILLARY_APP_PROGRAM)};
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(QUILLARY_APP_PROGRAM, argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // The exit status, or none when the program did not end in time.
    static std::optional<int> exitStatus(pid_t pid) {
        int status = 0;
        const bool ended = waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60));
        if (!ended || !WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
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
    EXPECT_EQ(::waitpid(running_.front(), nullptr, WNOHANG), 0) << "the first copy is still running";
}

TEST_F(AppProcessTest, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
    const auto errors = temporary_.path() + "/errors.txt";
    EXPECT_EQ(exitStatus(start({}, false, errors)), 1);
    const auto text = testing_support::readText(errors);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("quillary"), std::string::npos) << text;
}

TEST_F(AppProcessTest, EachStartRegistersTheHelperWithTheBrowsersPresentAndReportsAFailureInOneLine) {
    const auto config = temporary_.path() + "/config";
    const auto chromiumManifest = config + "/chromium/NativeMessagingHosts/com.corvanti.quillary.json";
    const auto firefoxManifest = temporary_.path() + "/.mozilla/native-messaging-hosts/com.corvanti.quillary.json";
    // Chromium still points at a bundle that has moved; Google Chrome's folder cannot be made.
    testing_support::writeText(chromiumManifest,
                               "{\"name\":\"com.corvanti.quillary\",\"path\":\"/old/CorvantiQuillary.app/Contents/"
                               "Helpers/Wayrelay.app/Contents/MacOS/Wayrelay\"}");
    fs::create_directories(temporary_.path() + "/.mozilla");
    testing_support::writeText(config + "/google-chrome/NativeMessagingHosts", "not a folder");

    const auto errors = temporary_.path() + "/errors.txt";
    running_.push_back(start({}, true, errors));
    const auto bundle = fs::path(QUILLARY_APP_PROGRAM).parent_path().parent_path().parent_path();
    const auto host = fs::canonical(bundle / "Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay").string();
    const auto registersHere = [&](const std::string& manifest) {
        return testing_support::readText(manifest).find("\"path\":\"" + host + "\"") != std::string::npos;
    };
    ASSERT_TRUE(waitUntil([&] { return registersHere(chromiumManifest) && registersHere(firefoxManifest); },
                          std::chrono::seconds(60)));
    EXPECT_FALSE(fs::exists(config + "/BraveSoftware")) << "a browser that is not there gets nothing";

    const std::string failure = "Unable to register the Quillary native helper with the browsers: ";
    ASSERT_TRUE(waitUntil([&] { return testing_support::readText(errors).find(failure) != std::string::npos; }));
    const auto text = testing_support::readText(errors);
    const auto line = text.substr(text.find(failure));
    EXPECT_EQ(line.find(failure, 1), std::string::npos) << text;
    EXPECT_NE(line.find(config + "/google-chrome/NativeMessagingHosts"), std::string::npos) << line;
    EXPECT_EQ(::waitpid(running_.front(), nullptr, WNOHANG), 0) << "the app goes on";
}
