#pragma once

#include <span>
#include <string>

namespace cli {

// Runs `quillary` with the words after the program name; returns the exit status:
// 0 success, 1 a failure (its message on standard error), 2 a usage error.
int runCommandLine(std::span<const std::string> words);

}  // namespace cli
