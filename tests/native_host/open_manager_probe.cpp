// Runs the host's "openManager" step from wherever a test copies this program, and
// prints "ok" or the error text. Arguments: container directory, time limit in ms.
#include "native_host/open_manager.h"

#include <cstdio>
#include <cstdlib>

using namespace native_host;

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const auto error = native_host::openManagerFromHost(argv[1], std::chrono::milliseconds(std::atoi(argv[2])));
    std::printf("%s\n", error ? error->c_str() : "ok");
    return 0;
}
