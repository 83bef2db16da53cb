/*
 * Checks the words after a command name against a grammar read from that command's synopsis
 * string, so the usage line and the checks come from the same text. grammarOf splits the synopsis
 * into positional argument patterns and bracketed option rules. parseArguments walks the words
 * once, sorting them into options and positional arguments, then checks the argument count and any
 * fixed-word choices. Any problem yields a ParsedArguments of kind usageError carrying one
 * message. --help or -h yields kind help at once.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace cli {

namespace {

// One bracketed synopsis item. takesValue is set when a space follows the option name, as in
// [--option VALUE].
struct OptionRule {
    std::string name;
    bool takesValue = false;
};

struct Grammar {
    std::vector<std::string> arguments;  // in order; the last may end in "..."
    std::vector<OptionRule> options;
};

// Example: "FOLDER-ID NAME [--previous OLD-NAME]" gives the arguments FOLDER-ID and NAME, and one
// option --previous with takesValue true.
Grammar grammarOf(std::string_view synopsis) {
    Grammar grammar;
    size_t start = 0;
    while (start < synopsis.size()) {
        if (synopsis[start] == ' ') {
            ++start;
            continue;
        }
        if (synopsis[start] == '[') {
            const auto close = synopsis.find(']', start);
            const auto inside = synopsis.substr(start + 1, close - start - 1);
            const auto space = inside.find(' ');
            // For [--json], find(' ') is npos, so substr takes the whole inside and the option
            // becomes a flag.
            grammar.options.push_back({std::string(inside.substr(0, space)), space != std::string_view::npos});
            start = close + 1;
            continue;
        }
        auto end = synopsis.find(' ', start);
        if (end == std::string_view::npos) end = synopsis.size();
        grammar.arguments.emplace_back(synopsis.substr(start, end - start));
        // start lands on the space or at the end; a following space is skipped on the next pass.
        start = end;
    }
    return grammar;
}

bool isVariadic(std::string_view argument) { return argument.ends_with("..."); }

// "ascending|descending" accepts exactly those words.
bool acceptsWord(std::string_view argument, std::string_view word) {
    // A pattern with no bar is a placeholder such as NAME and accepts any word.
    if (argument.find('|') == std::string_view::npos) return true;
    size_t start = 0;
    for (;;) {
        const auto bar = argument.find('|', start);
        // When bar is npos, substr clamps the length to the rest of the text, which gives the last
        // alternative. Example: "ascending|descending" with "descending" fails on the first piece,
        // then matches the piece from offset 10 to the end.
        if (argument.substr(start, bar - start) == word) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

ParsedArguments usageError(std::string problem) {
    ParsedArguments parsed;
    parsed.kind = ParsedArguments::Kind::usageError;
    parsed.problem = std::move(problem);
    return parsed;
}

}  // namespace

// Returns a copy of the stored value; a flag yields an empty string, not nullopt.
std::optional<std::string> Invocation::value(std::string_view option) const {
    const auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

ParsedArguments parseArguments(const Command& command, std::span<const std::string> words) {
    const auto grammar = grammarOf(command.help.synopsis);
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const auto& word = words[i];
        // Help is honoured even when other words are wrong, as long as it comes before any "--".
        if (!optionsEnded && (word == "--help" || word == "-h")) {
            parsed.kind = ParsedArguments::Kind::help;
            return parsed;
        }
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and every word after "--" are positional, so a word beginning with a dash can
        // be passed after "--".
        if (optionsEnded || word == "-" || !word.starts_with('-')) {
            parsed.invocation.arguments.push_back(word);
            continue;
        }
        const auto rule = std::ranges::find(grammar.options, word, &OptionRule::name);
        if (rule == grammar.options.end()) return usageError(text::unknownOption(word));
        // Checked before storing, so repeating an option is an error rather than a case where the
        // later value wins.
        if (parsed.invocation.has(word)) return usageError(text::optionGivenTwice(word));
        if (!rule->takesValue) {
            parsed.invocation.options[word] = "";
        } else if (i + 1 == words.size()) {
            return usageError(text::optionNeedsValue(word));
        } else {
            // The next word is taken as the value even if it begins with '-', so "--previous -x"
            // sets "-x".
            parsed.invocation.options[word] = words[++i];
        }
    }

    const auto& given = parsed.invocation.arguments;
    const auto& expected = grammar.arguments;
    const bool variadic = !expected.empty() && isVariadic(expected.back());
    const size_t required = variadic ? expected.size() - 1 : expected.size();
    // Example: with FOLDER-ID NAME expected and one word given, required is 2 and the message
    // names expected[1], NAME.
    if (given.size() < required) return usageError(text::missingArgument(expected[given.size()]));
    if (!variadic && given.size() > expected.size())
        return usageError(text::unexpectedArgument(given[expected.size()]));
    // Only the required positions are checked against bar choices; words taken by a variadic tail
    // are not checked.
    for (size_t i = 0; i < required; ++i) {
        if (!acceptsWord(expected[i], given[i])) return usageError(text::wordExpected(expected[i], given[i]));
    }
    return parsed;
}

}  // namespace cli
