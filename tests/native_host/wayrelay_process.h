#pragma once

#include "support/child_process.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Wayrelay started as a browser starts it: a child process whose standard input and
// output are pipes, with only the environment given here.
class WayrelayProcess {
public:
    WayrelayProcess(const std::string& executable, const std::vector<std::string>& environment);

    // False when the host no longer reads its input.
    bool send(std::string_view bytes);
    void closeInput();
    // The next reply body; none when the output ends first.
    std::optional<std::string> readFrame();
    // Every byte that is left on the output, then the exit status (-1 for a signal).
    std::string readRest();
    int wait();
    // The most memory the host has held at once so far, in bytes (VmHWM).
    size_t peakResidentBytes() const;

private:
    ChildProcess child_;
};

// A request or reply as it travels: 4-byte little-endian length and the body.
std::string frame(std::string_view body);

struct Exchange {
    std::vector<std::string> replies;
    std::string trailingBytes;  // output that is not a whole frame
    int exitStatus;
};

// Writes all of `input`, closes the host's input and collects what it answers.
Exchange exchange(const std::string& executable, const std::vector<std::string>& environment, std::string_view input);

}  // namespace testing_support
