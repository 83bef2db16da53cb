#include "native_host/native_host.h"

#include <unistd.h>

// Started by Chrome or Firefox, which pass arguments of their own; they are ignored.
int main() {
    native_host::runNativeHost(STDIN_FILENO, STDOUT_FILENO);
    return 0;
}
