/*
 * A window-modal dialog that holds its own copy of one MarkdownItem. It shows the name, a
 * read-only note and the full text in a fixed-width, wrapped, read-only editor, with Copy and Done
 * buttons. Copy passes the stored item to copyRemotePrompt and leaves the dialog open, while Done
 * accepts it.
 */
#include "ui/public_library/remote_prompt_preview.h"

#include "ui/appearance.h"
#include "ui/plain_text.h"
#include "ui/public_library/copy_remote_prompt.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

RemotePromptPreview::RemotePromptPreview(library::MarkdownItem item, QWidget* parent)
    : QDialog(parent),
      item_(std::move(item)),
      content_(new QPlainTextEdit(this)),
      copy_(new QPushButton(tr("Copy"), this)),
      done_(new QPushButton(tr("Done"), this)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(displayName(item_.name));
    setMinimumSize(500, 350);

    auto* name = makePlainLabel(displayName(item_.name), this);
    name->setFont(typeFont(TypeStyle::title2));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setWordWrap(true);

    auto* readOnly = makePlainLabel(tr("Official Corvanti prompt · Read-only"), this);
    readOnly->setForegroundRole(QPalette::PlaceholderText);

    content_->setReadOnly(true);
    // Keyboard selection is also enabled, so the text can be selected and copied without a mouse
    // while staying read-only.
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content_->setPlainText(QString::fromStdString(item_.content.text()));
    content_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    content_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // With autoDefault off, Copy does not become the default while it has focus, so Return still
    // goes to Done.
    copy_->setAutoDefault(false);
    done_->setDefault(true);
    connect(copy_, &QPushButton::clicked, this, [this] { copyRemotePrompt(item_); });
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy_);
    buttons->addWidget(done_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(name);
    layout->addWidget(readOnly);
    layout->addWidget(content_, 1);
    layout->addLayout(buttons);
    // Focus starts on Done, so Return closes the dialog at once.
    done_->setFocus();
}

}  // namespace ui
