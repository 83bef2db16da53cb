// Runs the host's "openManager" step from wherever a test copies this program, and
// prints "ok" or the error text. Arguments: container directory, time limit in ms, and
// optionally "wait": first read standard input to its end.
#include "native_host/open_manager.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace native_host;

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::string_view(argv[3]) == "wait")) return 2;
    if (argc == 4)
        while (std::getchar() != EOF) {}
    const auto opened = native_host::openManagerFromHost(argv[1], std::chrono::milliseconds(std::atoi(argv[2])));
    std::printf("%s\n", opened ? "ok" : opened.error().c_str());
    return 0;
}
