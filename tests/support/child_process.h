#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

// What a child process runs and how its descriptors are connected. A descriptor that is not
// piped (or sent to a file) is this process's own.
struct Launch {
    Launch(std::string program, std::vector<std::string> arguments = {})
        : program(std::move(program)),
          arguments(std::move(arguments)) {}

    std::string program;
    std::vector<std::string> arguments;                   // after the program's name
    std::optional<std::vector<std::string>> environment;  // "NAME=value" entries; this process's when none
    bool pipeInput = false;
    bool pipeOutput = false;
    bool pipeError = false;
    std::optional<std::string> errorFile;  // standard error written to this file instead
    bool pipeDescriptor3 = false;          // one more pipe on descriptor 3, as Firefox passes its helper
};

// A child process, killed and reaped when the object goes unless it was waited for.
class ChildProcess {
public:
    // Starts `launch.program`; throws when it cannot be started.
    explicit ChildProcess(const Launch& launch) {
        // A child that stops reading must fail the test's write, not end the test.
        ::signal(SIGPIPE, SIG_IGN);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int childEnds[4] = {-1, -1, -1, -1};
        const auto connect = [&](bool piped, int target, bool childReads, int& parentEnd) {
            if (!piped) return;
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
            // Above the standard descriptors and 3, so that the child's dup2 never lands on itself.
            for (int& end : ends) end = moveAbove(end, 10);
            parentEnd = childReads ? ends[1] : ends[0];
            childEnds[target] = childReads ? ends[0] : ends[1];
            posix_spawn_file_actions_adddup2(&actions, childEnds[target], target);
        };
        connect(launch.pipeInput, STDIN_FILENO, true, input_);
        connect(launch.pipeOutput, STDOUT_FILENO, false, output_);
        connect(launch.pipeError, STDERR_FILENO, false, error_);
        connect(launch.pipeDescriptor3, 3, false, descriptor3_);
        if (launch.errorFile)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, launch.errorFile->c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);

        std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
        for (const auto& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        if (launch.environment) {
            for (const auto& entry : *launch.environment) envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
        }
        const int spawned = ::posix_spawn(&pid_, launch.program.c_str(), &actions, nullptr, argv.data(),
                                          launch.environment ? envp.data() : environ);
        posix_spawn_file_actions_destroy(&actions);
        for (int end : childEnds)
            if (end >= 0) ::close(end);
        if (spawned != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + launch.program + ": " + std::strerror(spawned));
        }
    }

    // Runs `body` in a forked copy of this process; what it returns is the exit status.
    explicit ChildProcess(const std::function<int()>& body) {
        pid_ = ::fork();
        if (pid_ == 0) ::_exit(body());
        if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }

    ~ChildProcess() {
        for (int* fd : {&input_, &output_, &error_, &descriptor3_}) close(*fd);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The parent's ends of the pipes; -1 for one not asked for.
    int input() const { return input_; }
    int output() const { return output_; }
    int error() const { return error_; }
    int descriptor3() const { return descriptor3_; }
    void closeInput() { close(input_); }

    // Waits for the child to end: its exit status, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        return statusOf(status);
    }
    // The same without waiting: none while the child runs.
    std::optional<int> exited() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        pid_ = -1;
        return statusOf(status);
    }

private:
    static int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

    static int moveAbove(int fd, int lowest) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
        ::close(fd);
        return moved;
    }

    static void close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int error_ = -1;
    int descriptor3_ = -1;
};

// Writes all of `bytes` to `fd`; false when its reader has gone.
inline bool writeAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

// Reads `fd` to its end; false when it stays silent, open, for `limitMilliseconds` (-1: no limit).
inline bool readToEnd(int fd, std::string& text, int limitMilliseconds = -1) {
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, limitMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[65536];
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        text.append(buffer, static_cast<size_t>(got));
    }
}

struct Finished {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments`, `input` on its standard input, and collects what it
// writes on its standard output and error until it exits.
inline Finished runProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& input = "") {
    Launch launch(program, arguments);
    launch.pipeInput = launch.pipeOutput = launch.pipeError = true;
    ChildProcess child(launch);
    // Input, output and error at once, so that a full pipe never stops either side.
    size_t sent = 0;
    if (input.empty()) child.closeInput();
    pollfd watched[3] = {{child.input(), POLLOUT, 0}, {child.output(), POLLIN, 0}, {child.error(), POLLIN, 0}};
    Finished finished;
    std::string* texts[3] = {nullptr, &finished.out, &finished.err};
    while (watched[0].fd >= 0 || watched[1].fd >= 0 || watched[2].fd >= 0) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].fd >= 0 && watched[0].revents) {
            const auto written = ::write(watched[0].fd, input.data() + sent, input.size() - sent);
            if (written > 0) sent += static_cast<size_t>(written);
            if (written < 0 || sent == input.size()) {
                child.closeInput();
                watched[0].fd = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            if (watched[i].fd < 0 || !watched[i].revents) continue;
            char buffer[4096];
            const auto got = ::read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0) texts[i]->append(buffer, static_cast<size_t>(got));
            else watched[i].fd = -1;
        }
    }
    finished.status = child.wait();
    return finished;
}

}  // namespace testing_support
