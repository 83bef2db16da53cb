#pragma once

#include "cli/command_line.h"

namespace cli {

// quillary browsers status|install|uninstall [--browser NAME] [--force]
base::Result<void> browsers(const Invocation& invocation);

}  // namespace cli
