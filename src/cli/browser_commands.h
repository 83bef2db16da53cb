#pragma once

#include "cli/command_line.h"

namespace cli {

// quillary browsers status|install|uninstall [--browser NAME]
platform::Result<void> browsers(const Invocation& invocation);

}  // namespace cli
