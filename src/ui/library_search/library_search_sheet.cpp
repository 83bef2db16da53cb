/*
 * Shows the library search as a window-modal dialog over its parent: a query field, a status line
 * and a list of results, all bound to the ContentView's LibrarySearch. Typing sets the search's
 * query, and the search's own query changes are written back to the field only when they differ,
 * so the two do not feed each other. The SearchResultModel refills from the search's results; each
 * change of results or of searching rewrites the status line and chooses the first row when none
 * is chosen. Return or activation opens a row through ContentView, and closing either the search
 * or the dialog closes the other.
 */
#include "ui/library_search/library_search_sheet.h"

#include "ui/content_view.h"
#include "ui/library_search/search_result_delegate.h"
#include "ui/library_search/search_result_model.h"
#include "ui/plain_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace ui {

LibrarySearchSheet::LibrarySearchSheet(ContentView& contentView, QWidget* parent)
    : QDialog(parent),
      contentView_(contentView) {
    auto& search = contentView_.librarySearch();
    setWindowTitle(tr("Search All Folders"));
    setWindowModality(Qt::WindowModal);
    resize(620, 460);

    queryField_ = new QLineEdit(this);
    queryField_->setPlaceholderText(tr("Search all folders"));
    queryField_->setAccessibleName(tr("Search all folders"));
    queryField_->setClearButtonEnabled(true);
    // The field starts from the search's current query, selected so that typing replaces it.
    queryField_->setText(search.query());
    queryField_->selectAll();
    // Up and Down in the field go to eventFilter below, which moves the list's current row
    // instead.
    queryField_->installEventFilter(this);
    status_ = makePlainLabel({}, this);
    status_->setForegroundRole(QPalette::PlaceholderText);
    model_ = new SearchResultModel(search, this);
    results_ = new QListView(this);
    results_->setAccessibleName(tr("Prompts found"));
    results_->setModel(model_);
    results_->setItemDelegate(new SearchResultDelegate(results_));
    results_->setUniformItemSizes(true);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* column = new QVBoxLayout(this);
    column->addWidget(queryField_);
    column->addWidget(status_);
    column->addWidget(results_, 1);

    connect(queryField_, &QLineEdit::textChanged, &search, &LibrarySearch::setQuery);
    // Writing the text back only when it differs keeps textChanged from calling setQuery again
    // with the same text.
    connect(&search, &LibrarySearch::queryChanged, this, [this, &search] {
        if (queryField_->text() != search.query()) queryField_->setText(search.query());
    });
    connect(queryField_, &QLineEdit::returnPressed, this,
            [this] { openResult(results_->currentIndex().isValid() ? results_->currentIndex().row() : 0); });
    connect(results_, &QListView::activated, this, [this](const QModelIndex& index) { openResult(index.row()); });
    connect(&search, &LibrarySearch::resultsChanged, this, &LibrarySearchSheet::showResults);
    connect(&search, &LibrarySearch::searchingChanged, this, &LibrarySearchSheet::showResults);
    // The search closing closes the sheet, and the dialog finishing closes the search, so each
    // side follows the other.
    connect(&search, &LibrarySearch::openChanged, this, [this, &search] {
        if (!search.isOpen()) close();
    });
    connect(this, &QDialog::finished, &search, &LibrarySearch::close);
    // Fills the status line for the state the search is already in when the sheet opens.
    showResults();
}

void LibrarySearchSheet::showResults() {
    status_->setText(contentView_.librarySearch().statusText());
    // The model connected to resultsChanged in its constructor, before this sheet did, so its rows
    // are already reset here; a reset leaves the view with no current row, and the first row is
    // chosen so Return has a target.
    if (!results_->currentIndex().isValid() && model_->rowCount() > 0) results_->setCurrentIndex(model_->index(0, 0));
}

void LibrarySearchSheet::openResult(int row) {
    // The model's rows keep the search's result order, so a row within range is passed on as the
    // result's index.
    if (row < 0 || row >= model_->rowCount()) return;
    contentView_.openSearchResult(size_t(row));
}

bool LibrarySearchSheet::eventFilter(QObject* watched, QEvent* event) {
    // The field keeps the keyboard; Up and Down choose among the results.
    if (watched == queryField_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && model_->rowCount() > 0) {
            // No current row counts as -1: Down gives 0, and Up gives -2, which clamps to 0. With
            // 5 rows, Down on row 4 stays on 4.
            const int row = results_->currentIndex().isValid() ? results_->currentIndex().row() : -1;
            const int next = std::clamp(row + (key == Qt::Key_Down ? 1 : -1), 0, model_->rowCount() - 1);
            results_->setCurrentIndex(model_->index(next, 0));
            // The key is consumed so the field does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
