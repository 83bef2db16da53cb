#pragma once

#include "base/error.h"
#include "library/file_operations.h"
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

inline constexpr const char* saveErrorTitle =
    QT_TRANSLATE_NOOP("ui::MarkdownEditorView", "Unable to save Markdown file");

// What "Save" hands on: the untrimmed name, the text as the file will hold it, and what
// the file held when it was read (none: write over whatever is there now).
struct SaveRequest {
    std::string name;
    std::string content;
    std::optional<library::FileFingerprint> expected;
};

// The window's actions. A save or a reload may finish later than it is asked for; the
// window stays open, with "Save" off, until its completion runs.
struct EditorActions {
    using SaveCompletion = std::function<void(base::Result<void>)>;
    using ReloadCompletion = std::function<void(base::Result<library::OpenedFile>)>;
    using SaveAction = std::function<void(SaveRequest, SaveCompletion)>;
    // Reads the file again, as it is on disk now.
    using ReloadAction = std::function<void(ReloadCompletion)>;

    SaveAction save;
    ReloadAction reload;
    std::function<void()> cancel;
};

// The editor window's content: the file name, the text and the two buttons. Closing it
// never throws typed text away without asking first.
class MarkdownEditorView : public QWidget {
    Q_OBJECT

public:
    // Without a checker (one still loading), spelling waits for the text area's highlighter to get one.
    MarkdownEditorView(const MarkdownEditor& editor, EditorActions actions, std::shared_ptr<SpellChecker> checker,
                       QWidget* parent = nullptr);

    static QString titleFor(const MarkdownEditor& editor);

    QString name() const;
    // The text as the file will hold it: its byte-order mark and line breaks as it had them.
    QString content() const;
    // The name or the text differ from what the window opened (or last reloaded) with.
    bool hasChanges() const;
    bool saving() const { return saving_; }
    const std::optional<QString>& saveError() const { return saveError_; }

    QLineEdit* nameField() const { return nameField_; }
    MarkdownTextArea* textArea() const { return textArea_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* characterCountLabel() const { return characterCount_; }
    GradientHeader* header() const { return header_; }
    // The alert ("Unable to save Markdown file") and the questions while they are shown.
    QMessageBox* alert() const { return alert_; }
    QMessageBox* discardQuestion() const { return discardQuestion_; }
    QMessageBox* changedOnDiskQuestion() const { return changedOnDiskQuestion_; }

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
    // A close was asked for but the window stays: the user keeps editing, or a save failed.
    void stayedOpen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showFileText(const std::string& text);
    void startSave(std::optional<library::FileFingerprint> expected);
    void saveFinished(const base::Result<void>& result);
    void showAlert(const QString& title, const QString& message);
    void askToDiscard();
    void askAboutChangeOnDisk(const QString& message);
    void askToReload();
    void reload();
    void updateSaveEnabled();
    void updateModifiedMark();

    MarkdownEditor editor_;
    EditorActions actions_;
    std::optional<QString> saveError_;
    // The text area holds neither; the file keeps them.
    bool byteOrderMark_ = false;
    bool windowsLineBreaks_ = false;
    bool saving_ = false;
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
    QPointer<QMessageBox> changedOnDiskQuestion_;
};

}  // namespace ui
