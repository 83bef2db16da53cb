#pragma once

#include "library/library_records.h"
#include "search/text_index.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ui {

// The search of every linked folder's prompts, by name and text: whether the window shows it,
// what is typed and what was found. The index is built and searched on a thread of its own,
// so typing never waits; only the latest query's results are shown.
class LibrarySearch : public QObject {
    Q_OBJECT

public:
    using Folders = search::TextIndex::Folders;

    // Results shown at most; more words narrow the rest down.
    static constexpr size_t shownResults = 200;

    struct Result {
        std::string folderID;
        std::string folderName;
        std::string itemID;
        std::string itemName;
        std::optional<search::Range> nameMatch;
        search::Excerpt excerpt;

        bool operator==(const Result&) const = default;
    };

    explicit LibrarySearch(QObject* parent = nullptr);
    // Waits for a search or a build in progress; its results are dropped.
    ~LibrarySearch() override;

    bool isOpen() const { return open_; }
    const QString& query() const { return query_; }
    const std::vector<Result>& results() const { return results_; }
    // More prompts match than are shown.
    bool hasMore() const { return more_; }
    // The results are not yet those of the query and the library as they are now.
    bool searching() const { return searching_; }
    // One line about the results: what to type, how many were found, or that none were.
    QString statusText() const;

    void open();
    void close();
    void setQuery(const QString& query);
    // The library with its texts, or none while only the listing is known. While the search is
    // closed no index is kept, so that it holds no old texts.
    void setFolders(Folders folders);

signals:
    void openChanged();
    void queryChanged();
    void searchingChanged();
    void resultsChanged();

private:
    struct Outcome {
        std::uint64_t generation;
        std::vector<Result> results;
        bool more;
    };
    void request();
    void apply(Outcome outcome);
    void run();

    bool open_ = false;
    QString query_;
    std::vector<Result> results_;
    bool more_ = false;
    bool searching_ = false;
    Folders folders_;
    Folders indexedFolders_;  // what the worker was last asked to index
    std::uint64_t generation_ = 0;

    // Shared with the worker; the newest request replaces one not yet taken.
    std::mutex mutex_;
    std::condition_variable wake_;
    struct Request {
        std::uint64_t generation;
        Folders folders;  // none drops the index
        std::string query;
    };
    std::optional<Request> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ui
