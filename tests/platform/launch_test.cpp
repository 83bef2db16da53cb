/*
 * Tests launchApplication, which starts an app bundle's program and reports the outcome through a
 * callback. launchAndWait turns that callback into a future, so each test can wait with a timeout
 * and check both the result and the thread that delivered it. One test runs a script app that
 * records its working directory, standard descriptors and session id in files to show it was
 * detached. The other checks the POSIX errors for a missing bundle, a missing program and a
 * program without execute permission.
 */
#include "platform/launch.h"
#include "support/temporary_bundles.h"

#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

struct Reported {
    base::Result<void> result;
    std::thread::id thread;
};

Reported launchAndWait(const std::string& bundle) {
    std::promise<Reported> promise;
    auto reported = promise.get_future();
    // The lambda captures the promise by reference. That is sound here because get below blocks
    // until the callback has filled it.
    platform::launchApplication(bundle, [&](base::Result<void> result) {
        promise.set_value({std::move(result), std::this_thread::get_id()});
    });
    EXPECT_EQ(reported.wait_for(10s), std::future_status::ready);
    return reported.get();
}

}  // namespace

TEST(Launch, StartsTheProgramDetachedWithoutTheCallersDescriptors) {
    TempDir root;
    const auto app = root / "Q.app";
    // The script writes started.tmp and then renames it to started, so waiting for started never
    // reads a half-written pid. It ends by exec'ing sleep so the process stays alive to be
    // inspected.
    makeScriptApp(app, "pwd > \"" + app +
                           "/cwd\"\n"
                           "echo $$ > \"" +
                           app +
                           "/started.tmp\"\n"
                           "echo \"$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\" > \"" +
                           app +
                           "/descriptors\"\n"
                           "awk '{print $6}' /proc/$$/stat > \"" +
                           app +
                           "/session\"\n"
                           "mv \"" +
                           app + "/started.tmp\" \"" + app +
                           "/started\"\n"
                           "exec sleep 60\n");
    // A pipe that every child would inherit, as a browser's pipes reach its helper.
    int pipe[2];
    // The pipe is opened without close-on-exec, so any child that keeps inherited descriptors
    // would hold a copy of both ends.
    ASSERT_EQ(::pipe(pipe), 0);

    const auto reported = launchAndWait(app);
    EXPECT_TRUE(reported.result.has_value());
    // The callback must run on a different thread from the caller.
    EXPECT_NE(reported.thread, std::this_thread::get_id());
    ASSERT_TRUE(waitUntil([&] { return exists(app + "/started"); }));

    ::close(pipe[1]);
    pollfd watch{pipe[0], POLLIN, 0};
    // With the write end closed here, the read end reports end of file only if no other process
    // still holds that end. A read of 0 bytes shows the launched program did not keep it.
    EXPECT_EQ(::poll(&watch, 1, 10000), 1);
    char byte;
    EXPECT_EQ(::read(pipe[0], &byte, 1), 0) << "the launched program holds the pipe open";
    ::close(pipe[0]);

    // stdin, stdout and stderr all point at /dev/null, and the working directory is the root.
    EXPECT_EQ(readText(app + "/descriptors"), "/dev/null\n/dev/null\n/dev/null\n");
    EXPECT_EQ(readText(app + "/cwd"), "/\n");
    const auto pid = std::atoi(readText(app + "/started").c_str());
    // The sixth field of /proc/<pid>/stat is the session id. It must match getsid and differ from
    // the test's own session, so the program runs in a new session.
    EXPECT_EQ(std::atoi(readText(app + "/session").c_str()), ::getsid(pid));
    EXPECT_NE(::getsid(pid), ::getsid(0));
    killStartedApp(app);
}

TEST(Launch, ReportsWhyTheProgramCouldNotBeExecuted) {
    TempDir root;
    const auto missingProgram = root / "NoProgram.app";
    writeInfo(missingProgram);
    const auto notExecutable = root / "NotExecutable.app";
    writeInfo(notExecutable);
    // The program file exists with a shebang but has no execute bit, which yields EACCES.
    writeText(programPath(notExecutable), "#!/bin/sh\n");

    EXPECT_EQ(launchAndWait(root / "Missing.app").result.error(), base::posixError(ENOENT));
    EXPECT_EQ(launchAndWait(missingProgram).result.error(), base::posixError(ENOENT));
    EXPECT_EQ(launchAndWait(notExecutable).result.error(), base::posixError(EACCES));
}
