#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

struct Finished {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments`, `input` on its standard input, and collects what it
// writes on its standard output and error until it exits.
inline Finished runProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& input = "") {
    // A program that exits without reading its input must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    Finished finished;
    if (spawned != 0) {
        for (int fd : {in[1], out[0], err[0]}) ::close(fd);
        return finished;
    }

    // Input, output and error at once, so that a full pipe never stops either side.
    size_t sent = 0;
    if (input.empty()) ::close(in[1]);
    pollfd watched[3] = {{input.empty() ? -1 : in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[3] = {nullptr, &finished.out, &finished.err};
    while (watched[0].fd >= 0 || watched[1].fd >= 0 || watched[2].fd >= 0) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].fd >= 0 && watched[0].revents) {
            const auto written = ::write(in[1], input.data() + sent, input.size() - sent);
            if (written > 0) sent += static_cast<size_t>(written);
            if (written < 0 || sent == input.size()) {
                ::close(in[1]);
                watched[0].fd = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            if (watched[i].fd < 0 || !watched[i].revents) continue;
            char buffer[4096];
            const auto got = ::read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else {
                ::close(watched[i].fd);
                watched[i].fd = -1;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

}  // namespace testing_support
