#pragma once

#include "cli/command_line.h"

namespace library {
class LibraryStore;
}

namespace cli {

// quillary search: prints the Markdown files that hold every word of the query; whether any did.
base::Result<bool> searchLibrary(library::LibraryStore& store, const Invocation& invocation);

}  // namespace cli
