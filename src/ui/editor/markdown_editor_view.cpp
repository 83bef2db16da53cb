#include "ui/editor/markdown_editor_view.h"

#include "ui/appearance.h"
#include "ui/dialogs/plain_message_box.h"
#include "ui/editor/editor_rules.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/gradient_header.h"
#include "ui/plain_text.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace ui {

namespace {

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

QString charactersText(qsizetype count) { return QStringLiteral("%1 characters").arg(count); }

}  // namespace

QString MarkdownEditorView::titleFor(const MarkdownEditor& editor) {
    return editor.originalName ? QStringLiteral("Edit Markdown File") : QStringLiteral("New Markdown File");
}

MarkdownEditorView::MarkdownEditorView(const MarkdownEditor& editor, SaveAction onSave, std::function<void()> onCancel,
                                       std::shared_ptr<SpellChecker> checker)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMaximizeButtonHint),
      editor_(editor),
      onSave_(std::move(onSave)),
      onCancel_(std::move(onCancel)),
      windowsLineBreaks_(editor.content.find("\r\n") != std::string::npos),
      header_(new GradientHeader("doc.text", titleFor(editor),
                                 QStringLiteral("Edit your Markdown context for your browser"))),
      nameField_(new QLineEdit),
      characterCount_(captionLabel({})),
      textArea_(new MarkdownTextArea(std::move(checker))),
      cancelButton_(new QPushButton(QStringLiteral("Cancel"))),
      saveButton_(new QPushButton(QStringLiteral("Save"))) {
    setWindowTitle(titleFor(editor));
    setMinimumSize(editorMinimumContentSize);
    resize(editorContentSize);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(22, 22, 22, 22);
    body->setSpacing(13);
    body->addWidget(sectionLabel(QStringLiteral("FILE NAME")));
    nameField_->setPlaceholderText(QStringLiteral("File name"));
    nameField_->setText(QString::fromStdString(editor.name));
    nameField_->setFont(typeFont(TypeStyle::body));
    body->addWidget(nameField_);

    auto* contentRow = new QHBoxLayout;
    contentRow->addWidget(sectionLabel(QStringLiteral("MARKDOWN CONTENT")));
    contentRow->addStretch(1);
    contentRow->addWidget(characterCount_);
    body->addLayout(contentRow);

    textArea_->setPlainText(QString::fromStdString(editor.content));
    textArea_->document()->setModified(false);
    textArea_->setObjectName(QStringLiteral("markdownText"));
    textArea_->setStyleSheet(QStringLiteral(
        "#markdownText { border: 1px solid rgba(56, 107, 217, 64); border-radius: 10px; background: palette(base); "
        "padding: 1px; }"));
    characterCount_->setText(charactersText(textArea_->characterCount()));
    connect(textArea_, &MarkdownTextArea::characterCountChanged, this,
            [this](qsizetype count) { characterCount_->setText(charactersText(count)); });
    body->addWidget(textArea_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(captionLabel(QStringLiteral("Markdown (.md / .markdown)")));
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    saveButton_->setDefault(true);
    body->addLayout(buttons);
    root->addLayout(body, 1);

    connect(cancelButton_, &QPushButton::clicked, this, &MarkdownEditorView::cancel);
    connect(saveButton_, &QPushButton::clicked, this, &MarkdownEditorView::save);
    connect(nameField_, &QLineEdit::returnPressed, this, &MarkdownEditorView::save);
    connect(nameField_, &QLineEdit::textChanged, this, &MarkdownEditorView::updateSaveEnabled);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MarkdownEditorView::cancel);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &MarkdownEditorView::save);
    updateSaveEnabled();
    (editor.originalName ? static_cast<QWidget*>(textArea_) : nameField_)->setFocus();
}

QString MarkdownEditorView::name() const { return nameField_->text(); }

QString MarkdownEditorView::content() const {
    QString text = textArea_->content();
    if (windowsLineBreaks_) text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool MarkdownEditorView::hasChanges() const {
    if (name() != QString::fromStdString(editor_.name)) return true;
    // An untouched document needs no comparison of a long text.
    return textArea_->document()->isModified() && content() != QString::fromStdString(editor_.content);
}

void MarkdownEditorView::updateSaveEnabled() { saveButton_->setEnabled(canSaveName(name().toStdString())); }

void MarkdownEditorView::save() {
    if (!saveButton_->isEnabled() || closed_) return;
    const auto result = onSave_(name().toStdString(), content().toStdString());
    if (result) return;
    saveError_ = QString::fromStdString(result.error().message);
    alert_ = makePlainMessageBox(QMessageBox::Warning, QString::fromUtf8(saveErrorTitle), *saveError_, this);
    alert_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    connect(alert_, &QMessageBox::finished, this, &MarkdownEditorView::dismissSaveError);
    alert_->open();
}

void MarkdownEditorView::dismissSaveError() { saveError_.reset(); }

void MarkdownEditorView::cancel() {
    if (onCancel_) onCancel_();
}

void MarkdownEditorView::closeSaved() {
    closeConfirmed_ = true;
    close();
}

void MarkdownEditorView::askToDiscard() {
    if (discardQuestion_) return;
    discardQuestion_ = makePlainMessageBox(QMessageBox::Question, QStringLiteral("Discard changes?"), {}, this);
    auto* discard = discardQuestion_->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    auto* keep = discardQuestion_->addButton(QStringLiteral("Keep Editing"), QMessageBox::RejectRole);
    discardQuestion_->setDefaultButton(keep);
    discardQuestion_->setEscapeButton(keep);
    connect(discardQuestion_, &QMessageBox::buttonClicked, this, [this, discard](QAbstractButton* button) {
        if (button != discard) return;
        closeConfirmed_ = true;
        // After the question has gone, so that closing does not happen inside its handler.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    discardQuestion_->open();
}

void MarkdownEditorView::closeEvent(QCloseEvent* event) {
    if (closed_) return;
    if (!closeConfirmed_ && hasChanges()) {
        event->ignore();
        askToDiscard();
        return;
    }
    closed_ = true;
    event->accept();
    emit closing();
}

void MarkdownEditorView::paintEvent(QPaintEvent*) { paintBodyGradient(this); }

}  // namespace ui
