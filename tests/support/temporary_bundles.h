#pragma once

// Throw-away app bundles and containers in a temporary directory, for the tests of
// the open-request handshake and of the two browser ends.

#include "support/child_process.h"
#include "support/temporary_container.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

inline constexpr const char* appIdentifier = "com.corvanti.CorvantiQuillary.CorvantiQuillary";

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// <bundle>/Contents/Info.json naming `identifier` and the program "CorvantiQuillary".
inline void writeInfo(const std::string& bundle, const std::string& identifier = appIdentifier,
                      const std::string& executable = "CorvantiQuillary") {
    writeText(bundle + "/Contents/Info.json", "{\"CFBundleIdentifier\": \"" + identifier +
                                                  "\", \"CFBundleShortVersionString\": \"1.0\", "
                                                  "\"CFBundleExecutable\": \"" +
                                                  executable + "\"}");
}

inline std::string programPath(const std::string& bundle, const std::string& executable = "CorvantiQuillary") {
    return bundle + "/Contents/MacOS/" + executable;
}

inline void makeExecutable(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

// A bundle whose program is a shell script.
inline void makeScriptApp(const std::string& bundle, const std::string& scriptBody) {
    writeInfo(bundle);
    writeText(programPath(bundle), "#!/bin/sh\n" + scriptBody);
    makeExecutable(programPath(bundle));
}

// An app that notes its process id in `<bundle>/started`, then lives on for a minute
// (stop it with killStartedApp).
inline void makeLongLivedApp(const std::string& bundle) {
    makeScriptApp(bundle, "echo $$ > \"" + bundle +
                              "/started.tmp\"\n"
                              "echo \"$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\" > \"" +
                              bundle +
                              "/descriptors\"\n"
                              "mv \"" +
                              bundle + "/started.tmp\" \"" + bundle +
                              "/started\"\n"
                              "exec sleep 60\n");
}

inline void killStartedApp(const std::string& bundle) {
    const auto pid = std::atoi(readText(bundle + "/started").c_str());
    if (pid > 0) ::kill(pid, SIGKILL);
}

// A shared container of its own (found through XDG_DATA_HOME) and a place for the app
// bundle, both in a temporary directory.
class AppContainerTest : public ::testing::Test {
protected:
    std::string requestFile() const { return container + "/manager-open-request.json"; }

    TemporaryContainer root;
    ScopedEnvironment dataHome = root.lookUpHere();
    std::string container = root.container();
    std::string app = root / "Applications/CorvantiQuillary.app";
};

}  // namespace testing_support
