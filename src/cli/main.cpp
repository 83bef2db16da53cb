/*
 * Passes the words after the program name to runCommandLine, whose result is the exit status.
 */
#include "cli/commands.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    return cli::runCommandLine(words);
}
