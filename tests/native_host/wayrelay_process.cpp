#include "wayrelay_process.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

bool readExactly(int fd, char* buffer, size_t size) {
    while (size > 0) {
        const auto count = ::read(fd, buffer, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        buffer += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

WayrelayProcess::WayrelayProcess(const std::string& executable, const std::vector<std::string>& environment) {
    // A reader that has gone away must fail the test's write, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    int toHost[2], fromHost[2];
    check(::pipe2(toHost, O_CLOEXEC) == 0 && ::pipe2(fromHost, O_CLOEXEC) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHost[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromHost[1], STDOUT_FILENO);
    // Chrome passes the extension's origin as an argument; the host ignores it.
    std::vector<std::string> arguments = {executable, "chrome-extension://abcdefghijklmnop/"};
    std::vector<char*> argv, envp;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto environmentCopy = environment;
    for (auto& entry : environmentCopy) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toHost[0]);
    ::close(fromHost[1]);
    input_ = toHost[1];
    output_ = fromHost[0];
    if (spawned != 0) throw std::runtime_error("cannot start " + executable);
}

WayrelayProcess::~WayrelayProcess() {
    closeInput();
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) wait();
}

bool WayrelayProcess::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto count = ::write(input_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno == EPIPE) return false;
        check(count > 0, "write to host");
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

void WayrelayProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

std::optional<std::string> WayrelayProcess::readFrame() {
    unsigned char prefix[4];
    if (!readExactly(output_, reinterpret_cast<char*>(prefix), 4)) return std::nullopt;
    const uint32_t length = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | static_cast<uint32_t>(prefix[3]) << 24;
    std::string body(length, '\0');
    if (!readExactly(output_, body.data(), length)) return std::nullopt;
    return body;
}

std::string WayrelayProcess::readRest() {
    std::string rest;
    char buffer[65536];
    while (true) {
        const auto count = ::read(output_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return rest;
        rest.append(buffer, static_cast<size_t>(count));
    }
}

int WayrelayProcess::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string frame(std::string_view body) {
    const auto length = static_cast<uint32_t>(body.size());
    std::string bytes = {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                         static_cast<char>(length >> 24)};
    bytes += body;
    return bytes;
}

Exchange exchange(const std::string& executable, const std::vector<std::string>& environment, std::string_view input) {
    WayrelayProcess host(executable, environment);
    host.send(input);  // a host that stops reading early leaves the rest unsent
    host.closeInput();
    Exchange result;
    std::string output = host.readRest();
    std::string_view rest = output;
    while (rest.size() >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
        const size_t length = p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24;
        if (rest.size() - 4 < length) break;
        result.replies.emplace_back(rest.substr(4, length));
        rest.remove_prefix(4 + length);
    }
    result.trailingBytes = rest;
    result.exitStatus = host.wait();
    return result;
}

}  // namespace testing_support
