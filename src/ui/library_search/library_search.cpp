/*
 * Runs the prompt search on a worker thread while the GUI thread owns all the state that is shown.
 * Each request is stored under the mutex with a rising generation and replaces any request not yet
 * taken. The worker builds or reuses an index, searches, and posts an Outcome back through the
 * event loop. There apply drops any Outcome older than the latest generation. A request with no
 * folders makes the worker free its index.
 */
#include "ui/library_search/library_search.h"

namespace ui {

// The thread starts in the initialiser list, so run() may use only members declared before
// thread_, which is declared last.
LibrarySearch::LibrarySearch(QObject* parent) : QObject(parent), thread_([this] { run(); }) {}

LibrarySearch::~LibrarySearch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

QString LibrarySearch::statusText() const {
    if (query_.trimmed().isEmpty()) return tr("Type words from the name or the text of a prompt.");
    if (searching_ && results_.empty()) return tr("Searching…");
    if (results_.empty()) return tr("No prompt holds all of these words.");
    if (more_) return tr("The first %1 prompts found; more words narrow the search.").arg(shownResults);
    if (results_.size() == 1) return tr("1 prompt found.");
    return tr("%1 prompts found.").arg(results_.size());
}

void LibrarySearch::open() {
    if (open_) return;
    open_ = true;
    emit openChanged();
    request();
}

void LibrarySearch::close() {
    if (!open_) return;
    open_ = false;
    emit openChanged();
}

void LibrarySearch::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    request();
}

void LibrarySearch::setFolders(Folders folders) {
    if (folders == folders_) return;
    folders_ = std::move(folders);
    if (open_) {
        request();
    } else if (indexedFolders_) {
        // An index of texts that are no longer the library's would keep them alive.
        indexedFolders_.reset();
        std::lock_guard lock(mutex_);
        // A request with no folders makes the worker drop its index. Its new generation also makes
        // any outcome still in flight be ignored.
        pending_ = Request{++generation_, nullptr, {}};
        wake_.notify_one();
    }
}

void LibrarySearch::request() {
    if (!open_) return;
    indexedFolders_ = folders_;
    {
        std::lock_guard lock(mutex_);
        pending_ = Request{++generation_, folders_, query_.toStdString()};
    }
    wake_.notify_one();
    // exchange makes searchingChanged fire only on the change from false to true, not on every
    // keystroke.
    if (!std::exchange(searching_, true)) emit searchingChanged();
}

void LibrarySearch::apply(Outcome outcome) {
    // Typing "ab" and then "abc" gives generations 1 and 2, so a late result for "ab" is dropped
    // here.
    if (outcome.generation != generation_) return;
    results_ = std::move(outcome.results);
    more_ = outcome.more;
    searching_ = false;
    emit resultsChanged();
    emit searchingChanged();
}

void LibrarySearch::run() {
    search::CaseFolder folding;
    std::unique_ptr<search::TextIndex> index;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) return;
            request = std::move(*std::exchange(pending_, std::nullopt));
        }
        if (!request.folders) {
            index.reset();
            continue;
        }
        // The index is rebuilt only when the request's folders differ from those it was built on,
        // so new queries on the same library reuse it.
        if (!index || index->folders() != request.folders) {
            index.reset();
            index = std::make_unique<search::TextIndex>(request.folders, folding);
        }
        const search::Query query(request.query, folding);
        const auto found = index->search(query, shownResults, folding);
        Outcome outcome{request.generation, {}, found.more};
        outcome.results.reserve(found.hits.size());
        for (const auto& hit : found.hits) {
            const auto& folder = (*request.folders)[hit.folder];
            const auto& item = folder.items[hit.item];
            outcome.results.push_back({folder.id, folder.name, item.id, item.name, hit.match.name,
                                       search::excerptAround(item.content.text(), hit.match.text)});
        }
        // The queued call runs apply on the thread that owns this object, so results_ is changed
        // only there.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)]() mutable { apply(std::move(outcome)); }, Qt::QueuedConnection);
    }
}

}  // namespace ui
