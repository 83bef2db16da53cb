#pragma once

#include "base/error.h"
#include "cli/texts.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace library {
class LibraryStore;
}

namespace cli {

// A command is described by its synopsis (in texts.h), e.g. "FOLDER-ID NAME [--previous OLD-NAME]":
// the same text is the usage line and the grammar its arguments are checked against.
// Words: NAME (one argument), NAME... (any number, last), a|b (one of these words),
// [--flag] and [--option VALUE].

struct Invocation {
    std::vector<std::string> arguments;
    std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""

    bool has(std::string_view option) const { return options.contains(option); }
    std::optional<std::string> value(std::string_view option) const;
};

struct Command {
    text::CommandHelp help;
    base::Result<void> (*run)(library::LibraryStore& store, const Invocation&);
    // For a command that leaves the library alone, in place of `run`.
    base::Result<void> (*runWithoutLibrary)(const Invocation&) = nullptr;
    // For a command that looks for something, in place of `run`: it exits as grep does,
    // 0 when it found something, 1 when not, 2 on a failure.
    base::Result<bool> (*find)(library::LibraryStore& store, const Invocation&) = nullptr;
};

// The error domain of quillary's own failures.
inline constexpr const char* commandLineDomain = "quillary";
// The error domain of a run that finds an argument wrong: a usage error, status 2.
inline constexpr std::string_view usageErrorDomain = "quillary usage";

struct ParsedArguments {
    enum class Kind { run, help, usageError };
    Kind kind = Kind::run;
    Invocation invocation;
    std::string problem;  // for a usage error
};

// The words after the command name.
ParsedArguments parseArguments(const Command& command, std::span<const std::string> words);

}  // namespace cli
