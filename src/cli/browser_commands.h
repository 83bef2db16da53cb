#pragma once

#include "cli/command_line.h"

namespace cli {

// quillary browsers status|install|uninstall [--browser NAME]
base::Result<void> browsers(const Invocation& invocation);

}  // namespace cli
