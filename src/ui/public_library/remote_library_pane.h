#pragma once

#include "library/library_records.h"

#include <QString>
#include <QWidget>

namespace public_library {
class PublicLibraryState;
}
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QToolButton;

namespace ui {

class ContentView;
class ElidingLabel;
class RemotePromptListModel;

// The detail area while the public library is shown: where the selected category sits,
// its prompts filtered by the search text, and the pane's status and loading state.
// The search text, the filtered rows and the preview belong to the window; the pane
// shows the first two and asks for the third.
class RemoteLibraryPane : public QWidget {
    Q_OBJECT

public:
    explicit RemoteLibraryPane(ContentView& contentView, QWidget* parent = nullptr);

    // The window's search text changed.
    void setSearch(const QString& search);

    ElidingLabel* breadcrumb() const { return breadcrumb_; }
    QLabel* title() const { return title_; }
    QToolButton* helpButton() const { return help_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* status() const { return status_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* hint() const { return hint_; }
    QListView* list() const { return list_; }
    RemotePromptListModel* listModel() const { return model_; }
    QLabel* count() const { return count_; }

signals:
    // The user typed in the search field.
    void searchEdited(const QString& search);
    void previewRequested(const library::MarkdownItem& item);
    void instructionsRequested();

private:
    void render();
    void renderItems();

    ContentView& contentView_;
    public_library::PublicLibraryState& state_;
    ElidingLabel* breadcrumb_;
    QLabel* title_;
    QToolButton* help_;
    QToolButton* refresh_;
    QLineEdit* search_;
    QLabel* status_;
    QProgressBar* progress_;
    QLabel* hint_;
    QListView* list_;
    RemotePromptListModel* model_;
    QLabel* count_;
};

}  // namespace ui
