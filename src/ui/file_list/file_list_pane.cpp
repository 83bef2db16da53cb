/*
 * Builds the lower half of the folder detail and keeps it in step with the ContentView. Every file
 * list callback forwards to ContentView, and showFiles refreshes both captions and the model
 * whenever the folders, the selection or the search change. The insertion marker lives in
 * ContentView: the view reads and writes it through the actions, and the pane copies each change
 * into the model so the rows repaint.
 */
#include "ui/file_list/file_list_pane.h"

#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/eliding_label.h"
#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_list_view.h"
#include "ui/plain_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ui {

FileListPane::FileListPane(ContentView& contentView, QWidget* parent)
    : QWidget(parent),
      contentView_(contentView),
      directory_(new ElidingLabel(Qt::ElideMiddle)),
      model_(new FileListModel(this)),
      list_(nullptr),
      count_(makePlainLabel()) {
    // Aggregate initialisation is positional: these lambdas must stay in the field order of
    // FileListActions (edit, trash, startDrag, canDrop, insertion, setInsertion, drop, move).
    FileListActions actions{
        [this](const std::string& id) { contentView_.editFile(id); },
        [this](const std::string& id) { contentView_.requestFileDeletion(id); },
        [this](const std::string& id) { return contentView_.beginFileDrag(id); },
        [this](const std::string& id) { return contentView_.canDropFile(id); },
        [this]() -> const std::optional<FileInsertion>& { return contentView_.fileInsertion(); },
        [this](std::optional<FileInsertion> insertion) { contentView_.setFileInsertion(std::move(insertion)); },
        [this](const std::string& id, const QByteArray& payload, FileInsertion::Position position) {
            return contentView_.dropFile(id, payload, position);
        },
        [this](const std::string& id, int step) { contentView_.moveFile(id, step); },
    };
    // Created without a parent; adding it to the layout below makes it a child of the pane.
    list_ = new FileListView(model_, std::move(actions));
    list_->setAccessibleName(tr("Files"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Both captions share the small caption font and the placeholder colour.
    for (QWidget* caption : {static_cast<QWidget*>(directory_), static_cast<QWidget*>(count_)}) {
        caption->setFont(typeFont(TypeStyle::caption));
        caption->setForegroundRole(QPalette::PlaceholderText);
    }
    column->addWidget(directory_);
    // Stretch 1 gives the list all spare height, while the captions keep their natural height.
    column->addWidget(list_, 1);
    column->addWidget(count_);

    connect(&contentView_, &ContentView::foldersChanged, this, &FileListPane::showFiles);
    connect(&contentView_, &ContentView::selectionChanged, this, &FileListPane::showFiles);
    connect(&contentView_, &ContentView::searchChanged, this, &FileListPane::showFiles);
    connect(&contentView_, &ContentView::fileInsertionChanged, this,
            [this] { model_->setInsertion(contentView_.fileInsertion()); });
    // The first fill, so the pane shows the current folder before any signal arrives.
    showFiles();
}

void FileListPane::showFiles() {
    directory_->setText(QString::fromStdString(contentView_.directoryLine()));
    count_->setText(QString::fromStdString(contentView_.countLine()));
    // The captions are still updated, but the model keeps its previous rows.
    if (contentView_.remote().remoteSelected()) return;  // the public library has its own pane
    model_->setTextsKnown(contentView_.textsLoaded());
    // The snapshot is the owner that keeps the items from visibleItems alive while rows point into
    // them.
    model_->setItems(contentView_.folderSnapshot(), contentView_.visibleItems());
    // A marker whose row has gone goes with it.
    if (const auto& insertion = contentView_.fileInsertion(); insertion && !model_->rowOf(insertion->targetID))
        contentView_.setFileInsertion(std::nullopt);
}

}  // namespace ui
