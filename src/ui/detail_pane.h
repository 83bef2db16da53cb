#pragma once

#include <QStackedWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace ui {

class ContentView;
class ElidingLabel;
class FileListPane;

// The right-hand pane: the selected folder (breadcrumb, title, toolbar, search and
// its files) or, while the public library is selected, the public library's pane.
class DetailPane : public QStackedWidget {
    Q_OBJECT

public:
    DetailPane(ContentView& contentView, QWidget* parent = nullptr);

    // The file list below the search field.
    void setFileList(FileListPane* fileList);
    void setRemotePane(QWidget* pane);

    ElidingLabel* breadcrumb() const { return breadcrumb_; }
    ElidingLabel* title() const { return title_; }
    QToolButton* addButton() const { return addButton_; }
    QToolButton* utilsButton() const { return utilsButton_; }
    QToolButton* newButton() const { return newButton_; }
    QToolButton* sortButton() const { return sortButton_; }
    QToolButton* instructionsButton() const { return instructionsButton_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QLineEdit* searchField() const { return searchField_; }
    QToolButton* searchAllButton() const { return searchAllButton_; }
    FileListPane* fileList() const { return fileList_; }

signals:
    // "New": the editor opens a new file (the editor window belongs to the main window).
    void newFileRequested();

private:
    QWidget* makeLocalDetail();
    QToolButton* makeButton(const char* symbol, const QString& text);
    void showFolder();
    void showSortOrder();

    ContentView& contentView_;
    QWidget* localDetail_ = nullptr;
    QWidget* remotePane_ = nullptr;
    ElidingLabel* breadcrumb_ = nullptr;
    ElidingLabel* title_ = nullptr;
    QToolButton* addButton_ = nullptr;
    QToolButton* utilsButton_ = nullptr;
    QToolButton* newButton_ = nullptr;
    QToolButton* sortButton_ = nullptr;
    QToolButton* instructionsButton_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* searchAllButton_ = nullptr;
    QVBoxLayout* fileListSlot_ = nullptr;
    FileListPane* fileList_ = nullptr;
};

}  // namespace ui
