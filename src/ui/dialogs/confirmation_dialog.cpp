/*
 * Turns a pending folder removal or file deletion into dialog texts and shows them in a
 * non-blocking warning box. confirmationText picks the question. showConfirmationDialog adds the
 * destructive and Cancel buttons and reports the outcome through one of two callbacks when the box
 * finishes.
 */
#include "ui/dialogs/confirmation_dialog.h"

#include "ui/dialogs/plain_message_box.h"
#include "ui/plain_text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// The context of these texts in the translations.
struct ConfirmationDialog {
    Q_DECLARE_TR_FUNCTIONS(ui::ConfirmationDialog)
};

}  // namespace

std::optional<ConfirmationText> confirmationText(const std::optional<std::string>& pendingFolderRemoval,
                                                 const std::optional<PendingDeletion>& pendingDeletion) {
    // Checked first, so when both are pending, only the folder question is returned.
    if (pendingFolderRemoval) {
        return ConfirmationText{
            ConfirmationDialog::tr("Remove Folder?"),
            ConfirmationDialog::tr(
                "This removes the linked folder from Quillary. No files or folders are deleted from your computer."),
            ConfirmationDialog::tr("Remove Folder")};
    }
    if (pendingDeletion) {
        return ConfirmationText{
            ConfirmationDialog::tr("Move Markdown File to Trash?"),
            ConfirmationDialog::tr("This moves \"%1\" to the Trash. It can be recovered from there.")
                .arg(displayName(pendingDeletion->item.name)),
            ConfirmationDialog::tr("Move to Trash")};
    }
    return std::nullopt;
}

QMessageBox* showConfirmationDialog(QWidget* parent, const ConfirmationText& text, std::function<void()> onConfirm,
                                    std::function<void()> onCancel) {
    auto* box = makePlainMessageBox(QMessageBox::Warning, text.title, text.message, parent);
    auto* destructive = box->addButton(text.destructiveButton, QMessageBox::DestructiveRole);
    auto* cancel = box->addButton(ConfirmationDialog::tr("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so neither Enter nor Escape ever confirms.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, destructive, onConfirm = std::move(onConfirm), onCancel = std::move(onCancel)] {
                         // Only a click on the destructive button confirms. Closing the window, or
                         // any other way the box finishes, lands in onCancel.
                         if (box->clickedButton() == destructive) onConfirm();
                         else onCancel();
                     });
    // open() returns at once, and the answer arrives later through the finished handler.
    box->open();
    return box;
}

}  // namespace ui
