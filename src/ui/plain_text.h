#pragma once

#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QWidget;

// User data (names, paths, messages) is shown as typed: never as markup.
namespace ui {

// A tooltip that shows `text` literally; Qt would read markup-like text as rich text.
QString plainToolTip(const QString& text);
inline QString plainToolTip(const std::string& text) { return plainToolTip(QString::fromStdString(text)); }

// A file, folder or category name (or a path) as the window shows it, so that what is seen is
// what is stored: characters that reorder text (direction marks included) and control characters
// show as escapes, as on the command line, and a name with right-to-left text is a direction
// isolate, which cannot reorder the text around it.
QString displayName(std::string_view name);

// A label that never interprets its text.
QLabel* makePlainLabel(const QString& text = {}, QWidget* parent = nullptr);

}  // namespace ui
