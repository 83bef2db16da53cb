/*
 * Opens each of three dialogs whenever the view's state asks for it, checking again on every
 * presentationChanged. Each QPointer member holds its open dialog, so repeated signals while one
 * is up create no duplicate. The pointer clears once that dialog is destroyed, which lets the next
 * request open a fresh one.
 */
#include "ui/dialogs/dialog_presenter.h"

#include "library/category_paths.h"
#include "ui/content_view.h"
#include "ui/dialogs/category_editor_sheet.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/help_sheet.h"

#include <QMessageBox>

namespace ui {

DialogPresenter::DialogPresenter(ContentView& contentView, QWidget* window)
    : QObject(window),
      contentView_(contentView),
      window_(window) {
    connect(&contentView_, &ContentView::presentationChanged, this, &DialogPresenter::present);
}

void DialogPresenter::present() {
    const auto question = confirmationText(contentView_.pendingFolderRemoval(), contentView_.pendingDeletion());
    // The three checks are independent, so one call can open more than one dialog.
    if (question && !confirmation_) {
        confirmation_ = showConfirmationDialog(
            window_, *question, [this] { contentView_.confirmPendingAction(); },
            [this] { contentView_.cancelPendingAction(); });
    }
    if (contentView_.categoryEditor() && !categorySheet_) {
        categorySheet_ = new CategoryEditorSheet(QString::fromStdString(contentView_.categoryDraft()),
                                                 library::existingCategoryPaths(contentView_.folders()), window_);
        // Deleting on close nulls categorySheet_. A later edit request then builds a new sheet
        // seeded with the current draft.
        categorySheet_->setAttribute(Qt::WA_DeleteOnClose);
        connect(categorySheet_, &CategoryEditorSheet::draftEdited, &contentView_,
                [this](const QString& draft) { contentView_.setCategoryDraft(draft.toStdString()); });
        connect(categorySheet_, &CategoryEditorSheet::saveRequested, &contentView_, &ContentView::saveCategory);
        connect(categorySheet_, &CategoryEditorSheet::cancelRequested, &contentView_, &ContentView::cancelCategoryEdit);
        categorySheet_->open();
    }
    if (contentView_.showingInstructions() && !helpSheet_) {
        // A new sheet for every opening, so each starts on "Instructions".
        helpSheet_ = QuillaryHelpSheet::makeInstructions([this] { contentView_.showInstructions(false); }, window_);
        helpSheet_->setAttribute(Qt::WA_DeleteOnClose);
        helpSheet_->open();
    }
}

}  // namespace ui
