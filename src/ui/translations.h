#pragma once

#include <QString>

namespace ui {

// Installs the window's translations from `directory`, with Qt's own for its standard
// buttons and menus, in the first language the desktop asks for that is English or has a
// translation: LANGUAGE's list, else the first of LC_ALL, LC_MESSAGES and LANG that is set.
// English, the source language, is what "C", "POSIX" and no language at all get.
void installTranslations(const QString& directory);

}  // namespace ui
