#pragma once

#include "library/library_records.h"

namespace ui {

// Replaces the clipboard's content with the prompt's Markdown as plain text.
void copyRemotePrompt(const library::MarkdownItem& item);

}  // namespace ui
