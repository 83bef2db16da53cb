#include "ui/dialogs/plain_message_box.h"

#include <QLabel>

namespace ui {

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
    return box;
}

}  // namespace ui
