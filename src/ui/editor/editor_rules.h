#pragma once

#include <QRect>
#include <QSize>

#include <string>
#include <string_view>

namespace ui {

inline constexpr QSize editorContentSize{900, 650};
inline constexpr QSize editorMinimumContentSize{600, 440};

// The name a save writes: trimmed, with ".md" added unless it already ends in ".md" or
// ".markdown" (any case).
std::string markdownFileName(std::string_view typedName);
// "Save" stays disabled while the trimmed name is empty.
bool canSaveName(std::string_view typedName);

// 82 % of the parent's frame per dimension, rounded down, never below the frame that
// the minimum content needs; centred on the parent's frame.
QRect editorFrame(const QRect& parentFrame, const QSize& minimumFrameSize);

}  // namespace ui
