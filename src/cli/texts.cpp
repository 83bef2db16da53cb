#include "cli/texts.h"

namespace cli::text {

std::string unknownCommand(std::string_view printableName) { return "unknown command " + std::string(printableName); }

std::string unknownOption(std::string_view option) { return "unknown option " + std::string(option); }

std::string optionGivenTwice(std::string_view option) { return std::string(option) + " is given twice"; }

std::string optionNeedsValue(std::string_view option) { return std::string(option) + " needs a value"; }

std::string missingArgument(std::string_view argument) { return "missing " + std::string(argument); }

std::string unexpectedArgument(std::string_view argument) { return "unexpected argument " + std::string(argument); }

std::string wordExpected(std::string_view accepted, std::string_view given) {
    return std::string(accepted) + " expected, not " + std::string(given);
}

std::string versionLine(std::string_view version) { return "quillary " + std::string(version); }

std::string unknownVersion(std::string_view bundlePath) {
    return "the version cannot be read from " + std::string(bundlePath.empty() ? "the bundle" : bundlePath) +
           "/Contents/Info.json";
}

}  // namespace cli::text
