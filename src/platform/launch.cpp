#include "platform/launch.h"

#include "platform/bundle.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Only async-signal-safe calls from here on: the caller may have other threads.
[[noreturn]] void reportAndExit(int errorPipe) {
    const int code = errno;
    [[maybe_unused]] const auto written = ::write(errorPipe, &code, sizeof code);
    ::_exit(127);
}

void closeOnExecAbove2(int highestDescriptor) {
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    for (int fd = 3; fd <= highestDescriptor; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void becomeProgram(const char* program, int errorPipe, int highestDescriptor) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0) reportAndExit(errorPipe);
    for (int fd = 0; fd <= 2; ++fd)
        if (::dup2(null, fd) < 0) reportAndExit(errorPipe);
    if (null > 2) ::close(null);
    // The error pipe is close-on-exec too, so it stays usable until exec succeeds.
    closeOnExecAbove2(highestDescriptor);
    if (::chdir("/") != 0) reportAndExit(errorPipe);

    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals survive exec; the app should start with the defaults.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action;
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) ::signal(signal, SIG_DFL);
    }

    char* const argv[] = {const_cast<char*>(program), nullptr};
    ::execv(program, argv);
    reportAndExit(errorPipe);
}

// Double fork: the intermediate child starts a new session and exits at once, so
// the program is adopted by init and never becomes the caller's zombie.
base::Result<void> spawnDetached(const std::string& program) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return base::failure(base::posixError(errno));
    struct rlimit limit {};
    const int highestDescriptor =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 65536
            ? static_cast<int>(limit.rlim_cur) - 1
            : 65535;

    const pid_t child = ::fork();
    if (child < 0) {
        const int code = errno;
        ::close(pipe[0]);
        ::close(pipe[1]);
        return base::failure(base::posixError(code));
    }
    if (child == 0) {
        ::close(pipe[0]);
        if (::setsid() < 0) reportAndExit(pipe[1]);
        const pid_t grandchild = ::fork();
        if (grandchild < 0) reportAndExit(pipe[1]);
        if (grandchild > 0) ::_exit(0);
        becomeProgram(program.c_str(), pipe[1], highestDescriptor);
    }

    ::close(pipe[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int code = 0;
    ssize_t got;
    while ((got = ::read(pipe[0], &code, sizeof code)) < 0 && errno == EINTR) {}
    ::close(pipe[0]);
    if (got == static_cast<ssize_t>(sizeof code)) return base::failure(base::posixError(code));
    return {};
}

}  // namespace

void launchApplication(const std::string& bundlePath, LaunchCompletion completion) {
    std::thread([bundlePath, completion = std::move(completion)] {
        auto program = bundleProgramPath(bundlePath);
        if (!program) return completion(base::failure(program.error()));
        completion(spawnDetached(*program));
    }).detach();
}

}  // namespace platform
