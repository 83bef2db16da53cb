#pragma once

#include <QString>

#include <string>

class QLabel;
class QWidget;

// User data (names, paths, messages) is shown as typed: never as markup.
namespace ui {

// A tooltip that shows `text` literally; Qt would read markup-like text as rich text.
QString plainToolTip(const QString& text);
inline QString plainToolTip(const std::string& text) { return plainToolTip(QString::fromStdString(text)); }

// A label that never interprets its text.
QLabel* makePlainLabel(const QString& text = {}, QWidget* parent = nullptr);

}  // namespace ui
