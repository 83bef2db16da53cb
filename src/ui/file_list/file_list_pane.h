#pragma once

#include <QWidget>

class QLabel;

namespace ui {

class ContentView;
class ElidingLabel;
class FileListModel;
class FileListView;

// The lower half of the folder detail: the directory line, the file list and the count line.
class FileListPane : public QWidget {
    Q_OBJECT

public:
    explicit FileListPane(ContentView& contentView, QWidget* parent = nullptr);

    ElidingLabel* directoryLine() const { return directory_; }
    FileListView* list() const { return list_; }
    FileListModel* model() const { return model_; }
    QLabel* countLine() const { return count_; }

private:
    void showFiles();

    ContentView& contentView_;
    ElidingLabel* directory_;
    FileListModel* model_;
    FileListView* list_;
    QLabel* count_;
};

}  // namespace ui
