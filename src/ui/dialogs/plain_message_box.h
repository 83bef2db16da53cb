#pragma once

#include <QMessageBox>

namespace ui {

// A window-modal box with `title` in bold and `message` below it, both shown as plain
// text (a file name such as "<b>x</b>.md" shows its characters). Deletes itself when closed.
QMessageBox* makePlainMessageBox(QMessageBox::Icon icon, const QString& title, const QString& message, QWidget* parent);

// Widens `box` so that the window manager's title bar has room for its whole title.
void keepTitleVisible(QMessageBox* box);

}  // namespace ui
