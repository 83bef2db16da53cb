#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui {

// The "Organize Folder" sheet: the path field, the menu of existing paths and the two
// buttons. What "Save" stores is decided by the window's state, not here.
class CategoryEditorSheet : public QDialog {
    Q_OBJECT

public:
    CategoryEditorSheet(const QString& draft, const std::vector<std::string>& existingPaths, QWidget* parent = nullptr);

    QLineEdit* pathField() const { return pathField_; }
    // None when there are no existing paths.
    QToolButton* existingCategoryMenu() const { return existingMenu_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

signals:
    void draftEdited(const QString& draft);
    void saveRequested();
    // "Cancel", Escape or the window's close button.
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* pathField_;
    QToolButton* existingMenu_ = nullptr;
    QPushButton* cancelButton_;
    QPushButton* saveButton_;
};

}  // namespace ui
