// Stands in for the app where a test copies it into a bundle: like the app, it takes its
// bundle's instance lock in the container its environment names, then runs until it is
// killed.
#include "bridge/instance_lock.h"
#include "platform/bundle.h"
#include "platform/container.h"

#include <unistd.h>

int main() {
    const auto container = platform::containerDirectory();
    const auto bundle = platform::mainBundlePath();
    if (!container || !bundle) return 2;
    const auto lock = bridge::InstanceLock::acquire(*container, *bundle);
    if (!lock) return 3;
    while (true) ::pause();
}
