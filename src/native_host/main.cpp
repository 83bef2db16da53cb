#include "native_host/native_host.h"

#include <unistd.h>

// A test build sets a shorter limit; the product waits 15 seconds for a launch.
#ifndef WAYRELAY_LAUNCH_TIME_LIMIT_MS
#define WAYRELAY_LAUNCH_TIME_LIMIT_MS 15000
#endif

// Started by Chrome or Firefox, which pass arguments of their own; they are ignored.
int main() {
    NativeHost::runNativeHost(STDIN_FILENO, STDOUT_FILENO, std::chrono::milliseconds(WAYRELAY_LAUNCH_TIME_LIMIT_MS));
    return 0;
}
