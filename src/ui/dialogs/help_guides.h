#pragma once

#include <QString>
#include <QStringList>

namespace ui {

enum class HelpTab { instructions, safari, chrome, firefox };

QString helpTabLabel(HelpTab tab);
// Each tab's step-by-step guide, as the user reads it.
QStringList helpGuide(HelpTab tab);

}  // namespace ui
