#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListView;

namespace ui {

class ContentView;
class SearchResultModel;

// The search of every linked folder over the main window: a field, a line about the results
// and the results. Up and Down move through them from the field; Return or a double-click
// opens the chosen one (the first without a choice) in the editor.
class LibrarySearchSheet : public QDialog {
    Q_OBJECT

public:
    LibrarySearchSheet(ContentView& contentView, QWidget* parent);

    QLineEdit* queryField() const { return queryField_; }
    QLabel* status() const { return status_; }
    QListView* results() const { return results_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showResults();
    void openResult(int row);

    ContentView& contentView_;
    SearchResultModel* model_;
    QLineEdit* queryField_;
    QLabel* status_;
    QListView* results_;
};

}  // namespace ui
