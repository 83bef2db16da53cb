#pragma once

#include "library/category_paths.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace public_library {
class PublicLibraryState;
struct RemoteCategory;
}  // namespace public_library
class QLabel;
class QModelIndex;
class QProgressBar;
class QToolButton;

namespace ui {

class SidebarTreeModel;
class SidebarTreeView;

// The public library's part of the sidebar: the "Corvanti Library" entry, its refresh
// button, loading indicator and status line, and the catalog's categories as a tree.
class RemoteLibrarySection : public QWidget {
    Q_OBJECT

public:
    explicit RemoteLibrarySection(public_library::PublicLibraryState& state, QWidget* parent = nullptr);

    QToolButton* libraryButton() const { return library_; }
    QToolButton* refreshButton() const { return refresh_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* status() const { return status_; }
    SidebarTreeView* tree() const { return tree_; }
    SidebarTreeModel* treeModel() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);
    void render();
    void showSelection();

    public_library::PublicLibraryState& state_;
    QToolButton* library_;
    QToolButton* refresh_;
    QProgressBar* progress_;
    QLabel* status_;
    SidebarTreeView* tree_;
    SidebarTreeModel* model_;
    std::vector<library::SidebarEntry> shownEntries_;
    // The catalog that `shownEntries_` came from; the tree is checked only against a new one.
    std::shared_ptr<const std::vector<public_library::RemoteCategory>> shownCatalog_;
};

}  // namespace ui
