#include "ui/search_field.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

namespace ui {

void setUpSearchField(QLineEdit* field) {
    field->setPlaceholderText(QCoreApplication::translate("ui::SearchField", "Search prompts"));
    field->setAccessibleName(QCoreApplication::translate("ui::SearchField", "Search prompts"));
    // The clear button shows only over text; its image is loaded once there is some, not while
    // the window's first frame waits.
    QObject::connect(
        field, &QLineEdit::textChanged, field,
        [field] {
            field->setClearButtonEnabled(true);
            // The clear button shows its action's text as its name and its tooltip.
            if (auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
                clear->setText(QCoreApplication::translate("ui::SearchField", "Clear search"));
        },
        Qt::SingleShotConnection);
}

}  // namespace ui
