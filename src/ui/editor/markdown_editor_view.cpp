/*
 * Builds the editor window's widgets and runs its save, discard, change-on-disk and reload flows.
 * The constructor lays out the header, name field, character count, text area and buttons; Save,
 * Return in the name field and the save shortcut go to save(), while Cancel and Escape go to
 * cancel(). save() hands a SaveRequest to the save action, and saveFinished() then closes the
 * window, asks about a change on disk, or shows an alert. closeEvent keeps the window open while a
 * save runs or unconfirmed changes exist, asking through askToDiscard. The flags saving_,
 * closeConfirmed_ and closed_ are shared by these paths, and reload() replaces editor_'s content
 * and fingerprint, so later comparisons and saves use the reloaded file.
 */
#include "ui/editor/markdown_editor_view.h"

#include "ui/appearance.h"
#include "ui/dialogs/plain_message_box.h"
#include "ui/editor/editor_rules.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/gradient_header.h"
#include "ui/plain_text.h"

#include "library/library_records.h"
#include "platform/text_ordering.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// A bold caption with 1 px absolute letter spacing in the placeholder colour, used for the "FILE
// NAME" and "MARKDOWN CONTENT" headings.
QLabel* sectionLabel(const QString& text) {
    auto* label = makePlainLabel(text);
    QFont caption = typeFont(TypeStyle::caption);
    caption.setBold(true);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(caption);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* captionLabel(const QString& text) {
    auto* label = makePlainLabel(text);
    label->setFont(typeFont(TypeStyle::caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// "%n" with a count lets each translation pick its own plural form; the translation context is the
// view's class, so lookups match the view's tr() strings.
QString charactersText(qsizetype count) {
    return QCoreApplication::translate("ui::MarkdownEditorView", "%n characters", nullptr, int(count));
}

}  // namespace

// An original name means an existing file is being edited; without one the file is new.
QString MarkdownEditorView::titleFor(const MarkdownEditor& editor) {
    return editor.originalName ? tr("Edit Markdown File") : tr("New Markdown File");
}

MarkdownEditorView::MarkdownEditorView(const MarkdownEditor& editor, EditorActions actions,
                                       std::shared_ptr<SpellChecker> checker, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      editor_(editor),
      actions_(std::move(actions)),
      header_(new GradientHeader("doc.text", titleFor(editor), tr("Edit your Markdown context for your browser"))),
      nameField_(new QLineEdit),
      characterCount_(captionLabel({})),
      textArea_(new MarkdownTextArea(std::move(checker))),
      cancelButton_(new QPushButton(tr("Cancel"))),
      saveButton_(new QPushButton(tr("Save"))) {
    // "[*]" becomes the desktop's mark of unsaved changes while the window is modified.
    setWindowTitle(titleFor(editor) + QStringLiteral("[*]"));
    // Only a starting size: the controller's place() sets the geometry again before the window is
    // shown.
    setMinimumSize(editorMinimumContentSize);
    resize(editorContentSize);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(22, 22, 22, 22);
    body->setSpacing(13);
    body->addWidget(sectionLabel(tr("FILE NAME")));
    nameField_->setPlaceholderText(tr("File name"));
    nameField_->setText(QString::fromStdString(editor.name));
    nameField_->setFont(typeFont(TypeStyle::body));
    body->addWidget(nameField_);

    auto* contentRow = new QHBoxLayout;
    contentRow->addWidget(sectionLabel(tr("MARKDOWN CONTENT")));
    contentRow->addStretch(1);
    contentRow->addWidget(characterCount_);
    body->addLayout(contentRow);

    textArea_->setObjectName(QStringLiteral("markdownText"));
    textArea_->setStyleSheet(QStringLiteral(
        "#markdownText { border: 1px solid rgba(56, 107, 217, 64); border-radius: 10px; background: palette(base); "
        "padding: 1px; }"));
    // Loaded before characterCountChanged is connected, so the first count is set by hand on the
    // next line.
    showFileText(editor.content);
    characterCount_->setText(charactersText(textArea_->characterCount()));
    connect(textArea_, &MarkdownTextArea::characterCountChanged, this,
            [this](qsizetype count) { characterCount_->setText(charactersText(count)); });
    body->addWidget(textArea_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(captionLabel(tr("Markdown (.md / .markdown)")));
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    saveButton_->setDefault(true);
    body->addLayout(buttons);
    root->addLayout(body, 1);

    connect(cancelButton_, &QPushButton::clicked, this, &MarkdownEditorView::cancel);
    connect(saveButton_, &QPushButton::clicked, this, &MarkdownEditorView::save);
    connect(nameField_, &QLineEdit::returnPressed, this, &MarkdownEditorView::save);
    // The name counts towards both the Save button and the modified mark, so both follow each
    // keystroke in the field.
    connect(nameField_, &QLineEdit::textChanged, this, [this] {
        updateSaveEnabled();
        updateModifiedMark();
    });
    // The document only reports when its modified flag flips; updateModifiedMark combines that
    // flag with the name.
    connect(textArea_->document(), &QTextDocument::modificationChanged, this, &MarkdownEditorView::updateModifiedMark);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MarkdownEditorView::cancel);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &MarkdownEditorView::save);
    // Sets the starting state, since no textChanged has fired yet for the name set above.
    updateSaveEnabled();
    (editor.originalName ? static_cast<QWidget*>(textArea_) : nameField_)->setFocus();
}

void MarkdownEditorView::showFileText(const std::string& text) {
    std::string_view shown = text;
    // The byte-order mark and CRLF breaks are remembered and removed for display. Any single
    // "\r\n" marks the whole file: content() turns every line break back into CRLF, so "a\r\nb\nc"
    // is written back as "a\r\nb\r\nc".
    byteOrderMark_ = shown.starts_with(platform::utf8ByteOrderMark);
    if (byteOrderMark_) shown.remove_prefix(platform::utf8ByteOrderMark.size());
    windowsLineBreaks_ = shown.find("\r\n") != std::string_view::npos;
    QString lines = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    if (windowsLineBreaks_) lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    textArea_->setContent(lines);
    // Loaded text is not a user edit; this also covers setContent returning early when the text
    // already matched.
    textArea_->document()->setModified(false);
}

QString MarkdownEditorView::name() const { return nameField_->text(); }

QString MarkdownEditorView::content() const {
    QString text = textArea_->content();
    if (windowsLineBreaks_) text.replace(u'\n', QStringLiteral("\r\n"));
    // U+FEFF comes back as the UTF-8 byte-order mark once toStdString encodes the text.
    if (byteOrderMark_) text.prepend(QChar(0xFEFF));
    return text;
}

bool MarkdownEditorView::hasChanges() const {
    // The name is compared untrimmed, so "notes " against "notes" is a change.
    if (name() != QString::fromStdString(editor_.name)) return true;
    // An untouched document needs no comparison of a long text.
    return textArea_->document()->isModified() && content() != QString::fromStdString(editor_.content);
}

// Save stays off while a save is in flight, so a second request cannot start until the completion
// has run.
void MarkdownEditorView::updateSaveEnabled() { saveButton_->setEnabled(!saving_ && canSaveName(name().toStdString())); }

void MarkdownEditorView::updateModifiedMark() {
    // Uses the document's modified flag instead of hasChanges, which avoids comparing the full
    // text on each change.
    setWindowModified(name() != QString::fromStdString(editor_.name) || textArea_->document()->isModified());
}

void MarkdownEditorView::save() {
    // Return and the save shortcut bypass the button, so its enabled state is checked here;
    // closed_ stops saves after the window has closed.
    if (!saveButton_->isEnabled() || closed_) return;
    // The fingerprint read with the file lets the save action report fileChangedOnDisk when the
    // file has changed since.
    startSave(editor_.onDisk);
}

void MarkdownEditorView::startSave(std::optional<library::FileFingerprint> expected) {
    saving_ = true;
    updateSaveEnabled();
    // The completion holds a QPointer, so a window deleted before the save finishes is left alone.
    actions_.save({name().toStdString(), content().toStdString(), expected},
                  [self = QPointer(this)](const base::Result<void>& result) {
                      if (self) self->saveFinished(result);
                  });
}

void MarkdownEditorView::saveFinished(const base::Result<void>& result) {
    // Cleared before closeSaved, because closeEvent refuses to close while saving_ is set.
    saving_ = false;
    updateSaveEnabled();
    if (result) {
        closeSaved();
        return;
    }
    // Every failure keeps the window open, which makes the controller drop a pending afterClose
    // and report the declined close.
    emit stayedOpen();
    const auto& error = result.error();
    // A change on disk is recognised by its domain and code; its message becomes the first
    // sentence of the question.
    if (error.domain == library::library_error::domain && error.code == library::library_error::fileChangedOnDisk) {
        askAboutChangeOnDisk(QString::fromStdString(error.message));
        return;
    }
    // The error stays readable through saveError() until the alert is finished.
    saveError_ = QString::fromStdString(error.message);
    showAlert(tr(saveErrorTitle), *saveError_);
}

void MarkdownEditorView::showAlert(const QString& title, const QString& message) {
    // The box deletes itself when closed, which makes the QPointer alert_ null again.
    alert_ = makePlainMessageBox(QMessageBox::Warning, title, message, this);
    alert_->addButton(tr("OK"), QMessageBox::RejectRole);
    // Any way of dismissing the alert clears saveError_, including the reload-failure alert.
    connect(alert_, &QMessageBox::finished, this, &MarkdownEditorView::dismissSaveError);
    alert_->open();
}

void MarkdownEditorView::dismissSaveError() { saveError_.reset(); }

void MarkdownEditorView::cancel() {
    // The controller's cancel closes the window, so unsaved changes still go through closeEvent
    // and the discard question.
    if (actions_.cancel) actions_.cancel();
}

void MarkdownEditorView::closeSaved() {
    // Makes closeEvent skip the changes check, since the text was just written.
    closeConfirmed_ = true;
    close();
}

namespace {

// A question whose title fits its window: the box is never narrower than the title needs.
QMessageBox* makeQuestion(const QString& title, const QString& message, QWidget* parent) {
    // The informative label is at least 360 px wide or twice the title's width in the label's
    // font, whichever is larger: a 250 px title gives 500 px.
    auto* box = makePlainMessageBox(QMessageBox::Question, title, message, parent);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setMinimumWidth(std::max(360, label->fontMetrics().horizontalAdvance(title) * 2));
    return box;
}

QString whatIsLost(const MarkdownEditor& editor) {
    return editor.originalName
               ? QCoreApplication::translate("ui::MarkdownEditorView", "The changes you made to %1 will be lost.")
                     .arg(displayName(*editor.originalName))
               : QCoreApplication::translate("ui::MarkdownEditorView",
                                             "The new file and the text you typed will be lost.");
}

}  // namespace

void MarkdownEditorView::askToDiscard() {
    // A second close attempt while the question is shown brings the existing question forward
    // instead of opening another.
    if (discardQuestion_) {
        discardQuestion_->raise();
        return;
    }
    discardQuestion_ = makeQuestion(tr("Discard changes?"), whatIsLost(editor_), this);
    QAbstractButton* saveInstead = nullptr;
    // "Save" is offered only when saving is possible; otherwise saveInstead stays null, and the
    // nullptr check below keeps a null button from matching it.
    if (saveButton_->isEnabled()) saveInstead = discardQuestion_->addButton(tr("Save"), QMessageBox::AcceptRole);
    auto* discard = discardQuestion_->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    auto* keep = discardQuestion_->addButton(tr("Keep Editing"), QMessageBox::RejectRole);
    // Keep Editing is both the default and the escape button, so Return or Escape never discards.
    discardQuestion_->setDefaultButton(keep);
    discardQuestion_->setEscapeButton(keep);
    connect(discardQuestion_, &QMessageBox::buttonClicked, this, [this, saveInstead, discard](QAbstractButton* button) {
        // After the question has gone, so that nothing closes inside its handler.
        if (button == discard) {
            // Lets the queued close pass closeEvent without asking again.
            closeConfirmed_ = true;
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        } else if (button != nullptr && button == saveInstead) {
            // Queued like the close; success then closes through closeSaved, and failure emits
            // stayedOpen.
            QMetaObject::invokeMethod(this, &MarkdownEditorView::save, Qt::QueuedConnection);
        } else {
            emit stayedOpen();
        }
    });
    discardQuestion_->open();
}

void MarkdownEditorView::askAboutChangeOnDisk(const QString& message) {
    // A new question is made on each change-on-disk failure and replaces the pointer.
    changedOnDiskQuestion_ =
        makeQuestion(tr("The file changed on disk"),
                     tr("%1 Overwrite it with your text, reload it from disk, or keep editing?").arg(message), this);
    auto* overwrite = changedOnDiskQuestion_->addButton(tr("Overwrite"), QMessageBox::DestructiveRole);
    auto* reload = changedOnDiskQuestion_->addButton(tr("Reload"), QMessageBox::ActionRole);
    auto* keep = changedOnDiskQuestion_->addButton(tr("Keep Editing"), QMessageBox::RejectRole);
    changedOnDiskQuestion_->setDefaultButton(keep);
    changedOnDiskQuestion_->setEscapeButton(keep);
    connect(changedOnDiskQuestion_, &QMessageBox::buttonClicked, this,
            [this, overwrite, reload](QAbstractButton* button) {
                if (button == overwrite) {
                    // No expected fingerprint: the save writes over whatever the file holds now.
                    QMetaObject::invokeMethod(
                        this, [this] { startSave(std::nullopt); }, Qt::QueuedConnection);
                } else if (button == reload) {
                    // Keep Editing needs nothing here: saveFinished has already emitted
                    // stayedOpen.
                    QMetaObject::invokeMethod(this, &MarkdownEditorView::askToReload, Qt::QueuedConnection);
                }
            });
    changedOnDiskQuestion_->open();
}

void MarkdownEditorView::askToReload() {
    // With nothing to lose the file is read again without asking.
    if (!hasChanges()) {
        reload();
        return;
    }
    // Stored as discardQuestion_, so a close attempt while it is shown brings this reload question
    // forward instead of opening another.
    discardQuestion_ =
        makeQuestion(tr("Discard changes?"), tr("%1 The file is read again from disk.").arg(whatIsLost(editor_)), this);
    auto* reloadButton = discardQuestion_->addButton(tr("Reload"), QMessageBox::DestructiveRole);
    auto* keep = discardQuestion_->addButton(tr("Keep Editing"), QMessageBox::RejectRole);
    discardQuestion_->setDefaultButton(keep);
    discardQuestion_->setEscapeButton(keep);
    connect(discardQuestion_, &QMessageBox::buttonClicked, this, [this, reloadButton](QAbstractButton* button) {
        if (button == reloadButton) QMetaObject::invokeMethod(this, &MarkdownEditorView::reload, Qt::QueuedConnection);
    });
    discardQuestion_->open();
}

void MarkdownEditorView::reload() {
    // The completion may run later; the QPointer skips it if the window is gone.
    actions_.reload([self = QPointer(this)](base::Result<library::OpenedFile> opened) {
        if (!self) return;
        if (!opened) {
            // The alert's finished signal also clears saveError_ through dismissSaveError.
            self->showAlert(tr("Unable to reload Markdown file"), QString::fromStdString(opened.error().message));
            return;
        }
        // The reloaded text and fingerprint become the new baseline for hasChanges and for the
        // next save's expected fingerprint.
        self->editor_.content = std::move(opened->content);
        self->editor_.onDisk = opened->fingerprint;
        // The field returns to the name the window opened with, which drops a typed rename.
        self->nameField_->setText(QString::fromStdString(self->editor_.name));
        // Detects the byte-order mark and line breaks again and clears the modified flag.
        self->showFileText(self->editor_.content);
    });
}

void MarkdownEditorView::closeEvent(QCloseEvent* event) {
    // Later close events after the first accepted one do nothing, so closing is sent once.
    if (closed_) return;
    // A save on its way decides whether the window closes.
    if (saving_ || (!closeConfirmed_ && hasChanges())) {
        event->ignore();
        // While a save runs, the save's result decides the outcome: success closes through
        // closeSaved, failure keeps the window.
        if (saving_) emit stayedOpen();
        else askToDiscard();
        return;
    }
    closed_ = true;
    event->accept();
    // The controller reacts by disconnecting the view and deleting it later.
    emit closing();
}

// The view paints its own background gradient behind the body and header.
void MarkdownEditorView::paintEvent(QPaintEvent*) { paintBodyGradient(this); }

}  // namespace ui
