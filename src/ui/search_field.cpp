#include "ui/search_field.h"

#include <QAction>
#include <QLineEdit>

namespace ui {

void setUpSearchField(QLineEdit* field) {
    field->setPlaceholderText(QStringLiteral("Search prompts"));
    field->setAccessibleName(QStringLiteral("Search prompts"));
    field->setClearButtonEnabled(true);
    // The clear button shows its action's text as its name and its tooltip.
    if (auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Clear search"));
}

}  // namespace ui
