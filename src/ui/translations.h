#pragma once

#include <QString>

namespace ui {

// Installs the window's translations from `directory`, with Qt's own for its standard
// buttons and menus, in the first language the desktop asks for (LANGUAGE, then LC_ALL,
// LC_MESSAGES or LANG) that is English or has a translation. English is the source language.
void installTranslations(const QString& directory);

}  // namespace ui
