/*
 * Runs the host as a child process with piped standard input and output and exchanges
 * length-prefixed frames with it. WayrelayProcess wraps one ChildProcess for tests that interleave
 * sending and reading. exchange instead sends everything, closes input, reads the output to its
 * end and splits it into frames, leaving an incomplete tail in trailingBytes. frame, readFrame and
 * exchange all use a 4-byte little-endian length before the body.
 */
#include "wayrelay_process.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <unistd.h>

namespace testing_support {

namespace {

// Loops over short reads and retries on EINTR; end of file or an error before size bytes are read
// gives false.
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

// Chrome passes the extension's origin as an argument; the host ignores it.
Launch hostLaunch(const std::string& executable, const std::vector<std::string>& environment) {
    Launch launch(executable, {"chrome-extension://abcdefghijklmnop/"});
    launch.environment = environment;
    launch.pipeInput = launch.pipeOutput = true;
    return launch;
}

}  // namespace

WayrelayProcess::WayrelayProcess(const std::string& executable, const std::vector<std::string>& environment)
    : child_(hostLaunch(executable, environment)) {}

bool WayrelayProcess::send(std::string_view bytes) { return writeAllTo(child_.input(), bytes); }

void WayrelayProcess::closeInput() { child_.closeInput(); }

// VmHWM in /proc/<pid>/status is given in kB, hence the multiplication by 1024; gives 0 when the
// line is missing or the file cannot be opened.
size_t WayrelayProcess::peakResidentBytes() const {
    std::ifstream status("/proc/" + std::to_string(child_.pid()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

std::optional<std::string> WayrelayProcess::readFrame() {
    unsigned char prefix[4];
    if (!readExactly(child_.output(), reinterpret_cast<char*>(prefix), 4)) return std::nullopt;
    // Little-endian: bytes 0x10 0x00 0x00 0x00 give 16. The top byte is widened to uint32_t before
    // the 24-bit shift so it cannot reach int's sign bit.
    const uint32_t length = prefix[0] | prefix[1] << 8 | prefix[2] << 16 | static_cast<uint32_t>(prefix[3]) << 24;
    std::string body(length, '\0');
    if (!readExactly(child_.output(), body.data(), length)) return std::nullopt;
    return body;
}

std::string WayrelayProcess::readRest() {
    std::string rest;
    readToEnd(child_.output(), rest);
    return rest;
}

int WayrelayProcess::wait() { return child_.wait(); }

std::string frame(std::string_view body) {
    // Writes the length low byte first, the order readFrame and exchange decode.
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
    // Takes whole frames off the front; a prefix whose body is not all there stops the loop, e.g.
    // 6 bytes left after a length of 10.
    while (rest.size() >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
        const size_t length = p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24;
        if (rest.size() - 4 < length) break;
        result.replies.emplace_back(rest.substr(4, length));
        rest.remove_prefix(4 + length);
    }
    result.trailingBytes = rest;
    // Waiting only after the output reached its end means the child never blocks writing to a pipe
    // that nobody drains.
    result.exitStatus = host.wait();
    return result;
}

}  // namespace testing_support
