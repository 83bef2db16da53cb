/*
 * These tests drive the library-wide search through ContentViewTest. Each test writes files into
 * temporary folders, links them and loads the library, then sets a query and waits for the
 * search's thread to answer. Results are read both as folder, name, excerpt and match, and through
 * SearchResultModel's roles. The tests also check that opening a result closes the search, selects
 * the result's folder and opens the file in the editor. They check too that results follow library
 * refreshes, whether the search stayed open or was closed in between.
 */
#include "ui/library_search/search_result_model.h"
#include "ui_test_support.h"

#include <QAbstractItemModelTester>

namespace {

using ui::LibrarySearch;

// Lets the search's thread answer the latest query.
void waitForResults(const LibrarySearch& search) {
    // Waits at most 30 seconds. WaitForMoreEvents blocks until an event arrives instead of
    // spinning, and the assertion fails if the search is still busy at the end.
    const QDeadlineTimer deadline(30'000);
    while (search.searching() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(search.searching()) << "the search did not answer";
}

class LibrarySearchTest : public ContentViewTest {
protected:
    LibrarySearch& search() { return view_->librarySearch(); }

    // "folder/file: excerpt [marked]" for each result.
    std::vector<std::string> results() {
        std::vector<std::string> lines;
        for (const auto& result : search().results()) {
            auto line = result.folderName + "/" + result.itemName + ": " + result.excerpt.text;
            if (const auto match = result.excerpt.match)
                line += " [" + result.excerpt.text.substr(match->start, match->length) + "]";
            lines.push_back(line);
        }
        return lines;
    }

    void type(const QString& query) {
        search().setQuery(query);
        waitForResults(search());
    }
};

TEST_F(LibrarySearchTest, TypingSearchesEveryFoldersTextsAndAResultOpensInTheEditor) {
    const auto work = folder("Work"), home = folder("Home");
    testing_support::writeText(work / "letter.md", "Write a FORMAL letter to the Straße office.");
    testing_support::writeText(work / "summary.md", "Summarise the text.");
    testing_support::writeText(home / "note.md", "A formal note\nabout <b>tags</b>.");
    link(work);
    const auto homeID = link(home);
    ASSERT_TRUE(load());

    ui::SearchResultModel model(search());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    search().open();
    EXPECT_TRUE(search().isOpen());
    type(QStringLiteral("formal"));
    EXPECT_EQ(results(),
              (std::vector<std::string>{"Work/letter.md: Write a FORMAL letter to the Straße office. [FORMAL]",
                                        "Home/note.md: A formal note about <b>tags</b>. [formal]"}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("note.md"));
    EXPECT_EQ(model.index(1).data(ui::SearchResultModel::folderNameRole).toString(), QStringLiteral("Home"));
    // The match point is start 8 and length 6: "Write a " takes 8 characters, then "FORMAL"
    // follows. The excerpt of note.md shows its line break as a space.
    EXPECT_EQ(model.index(0).data(ui::SearchResultModel::excerptMatchRole).toPoint(), QPoint(8, 6));
    EXPECT_EQ(search().statusText(), QStringLiteral("2 prompts found."));

    // Several words narrow the search; case folding reaches beyond ASCII; a name counts as text.
    type(QStringLiteral("STRASSE letter"));
    // Both words must occur, and "STRASSE" finds "Straße" through case folding.
    EXPECT_EQ(results(),
              (std::vector<std::string>{"Work/letter.md: Write a FORMAL letter to the Straße office. [letter]"}));
    type(QStringLiteral("summary"));
    ASSERT_EQ(search().results().size(), 1u);
    // The name "summary.md" matches at start 0 with length 7.
    EXPECT_EQ(model.index(0).data(ui::SearchResultModel::nameMatchRole).toPoint(), QPoint(0, 7));
    type(QStringLiteral("formal nowhere"));
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(search().statusText(), QStringLiteral("No prompt holds all of these words."));

    type(QStringLiteral("note"));
    // Opening result 0 closes the search and selects Home at once. The editor appears only after
    // settle.
    view_->openSearchResult(0);
    EXPECT_FALSE(search().isOpen());
    EXPECT_EQ(view_->selectedFolderID(), homeID);
    settle();
    ASSERT_TRUE(view_->editor());
    EXPECT_EQ(view_->editor()->originalName, "note.md");
}

TEST_F(LibrarySearchTest, ResultsFollowTheLibraryWhetherOpenOrClosedInBetween) {
    const auto work = folder("Work");
    testing_support::writeText(work / "a.md", "alpha");
    link(work);
    ASSERT_TRUE(load());
    search().open();
    type(QStringLiteral("beta"));
    EXPECT_TRUE(results().empty());

    testing_support::writeText(work / "b.md", "beta");
    view_->refreshLibrary();
    settle();
    waitForResults(search());
    // The open search answers again after the refresh without a new query, so b.md is found.
    EXPECT_EQ(results(), (std::vector<std::string>{"Work/b.md: beta [beta]"}));

    // Closed, the search lets the library's old texts go; opened again, it searches the new ones.
    search().close();
    testing_support::writeText(work / "c.md", "beta too");
    view_->refreshLibrary();
    settle();
    search().open();
    waitForResults(search());
    EXPECT_EQ(results(), (std::vector<std::string>{"Work/b.md: beta [beta]", "Work/c.md: beta too [beta]"}));
}

}  // namespace
