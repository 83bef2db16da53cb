#pragma once

#include "library/library_records.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace ui {

// A window-modal sheet showing one public prompt read-only: "Copy" puts it on the
// clipboard and leaves the sheet open, "Done" (Return) closes it.
class RemotePromptPreview : public QDialog {
    Q_OBJECT

public:
    RemotePromptPreview(library::MarkdownItem item, QWidget* parent);

    const library::MarkdownItem& item() const { return item_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* doneButton() const { return done_; }
    QPlainTextEdit* contentView() const { return content_; }

private:
    library::MarkdownItem item_;
    QPlainTextEdit* content_;
    QPushButton* copy_;
    QPushButton* done_;
};

}  // namespace ui
