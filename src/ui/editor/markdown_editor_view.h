#pragma once

#include "base/error.h"
#include "ui/view_records.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class GradientHeader;
class MarkdownTextArea;
class SpellChecker;

inline constexpr const char* saveErrorTitle = "Unable to save Markdown file";

// The editor window's content: the file name, the text and the two buttons. Closing it
// never throws typed text away without asking first.
class MarkdownEditorView : public QWidget {
    Q_OBJECT

public:
    using SaveAction = std::function<base::Result<void>(const std::string& name, const std::string& content)>;

    MarkdownEditorView(const MarkdownEditor& editor, SaveAction onSave, std::function<void()> onCancel,
                       std::shared_ptr<SpellChecker> checker);

    static QString titleFor(const MarkdownEditor& editor);

    QString name() const;
    QString content() const;
    // The name or the text differ from what the window opened with.
    bool hasChanges() const;
    const std::optional<QString>& saveError() const { return saveError_; }

    QLineEdit* nameField() const { return nameField_; }
    MarkdownTextArea* textArea() const { return textArea_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* characterCountLabel() const { return characterCount_; }
    GradientHeader* header() const { return header_; }
    // The "Unable to save Markdown file" alert and the discard question while shown.
    QMessageBox* alert() const { return alert_; }
    QMessageBox* discardQuestion() const { return discardQuestion_; }

    // "Save": hands the untrimmed name and the text to the save action.
    void save();
    // "Cancel" and Escape.
    void cancel();
    // Closes without the discard question: after a successful save.
    void closeSaved();
    void dismissSaveError();

signals:
    // The window is closing, whichever way; sent once.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void askToDiscard();
    void updateSaveEnabled();

    MarkdownEditor editor_;
    SaveAction onSave_;
    std::function<void()> onCancel_;
    std::optional<QString> saveError_;
    // The text area breaks lines with "\n" alone; a file written with "\r\n" keeps them.
    bool windowsLineBreaks_;
    bool closeConfirmed_ = false;
    bool closed_ = false;

    GradientHeader* header_;
    QLineEdit* nameField_;
    QLabel* characterCount_;
    MarkdownTextArea* textArea_;
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
    QPointer<QMessageBox> alert_;
    QPointer<QMessageBox> discardQuestion_;
};

}  // namespace ui
