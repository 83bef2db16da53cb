#include "ui/dialogs/plain_message_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace ui {

namespace {

// The title bar's buttons and margins beside the title, and a bold title font's extra width.
constexpr int titleBarExtras = 160;

}  // namespace

void keepTitleVisible(QMessageBox* box) {
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + titleBarExtras;
    // QMessageBox fixes its own size from its grid, so the width goes into the grid.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

QMessageBox* makePlainMessageBox(QMessageBox::Icon icon, const QString& title, const QString& message,
                                 QWidget* parent) {
    auto* box = new QMessageBox(icon, title, title, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    if (!message.isEmpty()) {
        box->setInformativeText(message);
        // QMessageBox guesses the informative text's format; it must never read markup.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    keepTitleVisible(box);
    return box;
}

}  // namespace ui
