#pragma once

#include "base/error.h"

#include <functional>
#include <string>

namespace platform {

// Called once, on a thread of its own: success once the program has been executed,
// otherwise why it could not be.
using LaunchCompletion = std::function<void(base::Result<void>)>;

// Starts the program of the bundle at `bundlePath` (see bundleProgramPath) detached
// from the caller: in a new session, not a child of the caller, with standard
// input, output and error on /dev/null, no other inherited descriptor, and "/" as
// working directory. A caller whose output is a browser's pipe therefore sees that
// pipe close when it exits, whatever the launched program does.
void launchApplication(const std::string& bundlePath, LaunchCompletion completion);

}  // namespace platform
