// The window's commands of the file list, the editor and the dialogs, on a real store
// in a temporary container.
#include "ui/content_view.h"
#include "ui/detail_pane.h"
#include "ui/editor/markdown_editor_view.h"
#include "ui/eliding_label.h"
#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/file_list/file_list_view.h"

#include "library/category_paths.h"
#include "library/texts.h"
#include "support/temporary_container.h"
#include "ui_test_support.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace ui {
namespace {

using Position = FileInsertion::Position;

// Each test starts from the same state. There are two folders, First and Second, each holding
// A.md, B.md and C.md, and each file's text is its own name. Both folders are linked in a store
// inside a temporary container, the library is loaded, and First is selected. First then shows A,
// B, C in ascending order.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"First", "Second"}) {
            std::filesystem::create_directories(home / folder);
            for (const char* file : {"A.md", "B.md", "C.md"})
                testing_support::writeText(home / folder + "/" + file, file);
        }
        // dataHome is initialised when the fixture is constructed, before SetUp runs, so the
        // environment it sets is already in place when the store and view are created here.
        store = std::make_unique<library::LibraryStore>(home.container());
        // Dereferencing the result assumes the link succeeds; the value kept is the folder's id,
        // used later to select or change the folder.
        first = *store->addFolder(home / "First", std::nullopt);
        second = *store->addFolder(home / "Second", std::nullopt);
        view = std::make_unique<ContentView>(*store, "1.0");
        // A failed ASSERT in SetUp ends SetUp, so a test never runs against a library that
        // reported an error while loading.
        ASSERT_TRUE(load());
        view->selectFolder(first);
    }

    // Hands the view to the shared settle helper so that checks read the view only after the work
    // it started has run.
    void settle() { ::settle(*view); }
    // Success here means the load left no error on the view, not that any folder or file was
    // found.
    bool load() {
        view->loadLibrary();
        settle();
        return !view->error();
    }
    // The completion callback fills outcome. If it has not run by the time settle returns, a
    // failure is returned, so the caller's assertion fails instead of reading an empty optional.
    base::Result<void> save(const std::string& name, const std::string& content) {
        std::optional<base::Result<void>> outcome;
        view->saveToFolder(first, std::nullopt, name, content, std::nullopt,
                           [&](base::Result<void> saved) { outcome = saved; });
        settle();
        return outcome.value_or(base::failure(base::Error{"Test", 0, "The save did not finish."}));
    }

    // Assumes a folder is selected, because selectedFolder() is dereferenced without a check.
    std::vector<std::string> order() const {
        std::vector<std::string> ids;
        for (const auto& item : view->selectedFolder()->items) ids.push_back(item.id);
        return ids;
    }

    // Drags `dragged` onto `target` and lets the reorder follow the drop.
    bool drag(const std::string& dragged, const std::string& target, Position position) {
        // An empty payload means the view refused to start the drag, for example while a search is
        // set; drag then reports false without trying a drop.
        const auto payload = view->beginFileDrag(dragged);
        if (!payload) return false;
        const bool taken = view->dropFile(target, *payload, position);
        // processEvents runs the queued work that the drop posts, and settle then waits for the
        // store to record the new order.
        QCoreApplication::processEvents();
        settle();
        return taken;
    }

    testing_support::TemporaryContainer home;
    testing_support::ScopedEnvironment dataHome = home.lookUpHere();
    std::unique_ptr<library::LibraryStore> store;
    std::unique_ptr<ContentView> view;
    std::string first;
    std::string second;
};

// Item ids are "linked:" followed by the file name.
const std::string A = "linked:A.md", B = "linked:B.md", C = "linked:C.md";

// Dropping A before B, or B after A, leaves A, B, C in place, so no order is stored and the sort
// stays ascending. A real move is stored and switches the folder to a custom order. For example, A
// dropped after C turns A, B, C into B, C, A.
TEST_F(FileCommandsTest, DropsStoreTheNewOrderAndNoOpsStoreNothing) {
    EXPECT_TRUE(drag(A, B, Position::before));
    EXPECT_TRUE(drag(B, A, Position::after));
    EXPECT_EQ(view->selectedFolder()->sortOrder, library::SortOrder::ascending);  // no store call

    EXPECT_TRUE(drag(A, C, Position::after));
    EXPECT_EQ(order(), (std::vector{B, C, A}));
    EXPECT_EQ(view->selectedFolder()->sortOrder, library::SortOrder::custom);
    EXPECT_TRUE(drag(A, B, Position::before));
    EXPECT_EQ(order(), (std::vector{A, B, C}));
    // After a completed drop the view keeps no dragged file and no dragged folder.
    EXPECT_FALSE(view->draggedFileID().has_value());
    EXPECT_FALSE(view->draggedFileFolderID().has_value());
}

// Runs a drag through the real pane's list with synthetic events, not through the view's drop
// call, and checks the pane's header lines as well.
TEST_F(FileCommandsTest, PaneShowsTheFolderAndTakesADrop) {
    FileListPane pane(*view);
    pane.resize(500, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_EQ(pane.directoryLine()->text(), QString::fromStdString("Directory: " + home / "First"));
    EXPECT_EQ(pane.countLine()->text(),
              QStringLiteral("3 of 3 files · Double-click to edit. Clear search to reorder."));

    const auto payload = view->beginFileDrag(A);
    ASSERT_TRUE(payload);
    FileDragMimeData data(*payload, QStringLiteral("A.md"));
    FileListView* list = pane.list();
    const QRect row = list->visualRect(pane.model()->index(2));
    // Three quarters down row 2, which is C, lies in the lower half, so the marker goes after C.
    const QPoint lowerHalf(row.center().x(), row.top() + row.height() * 3 / 4);
    QDragEnterEvent enter(lowerHalf, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_EQ(view->fileInsertion(), (FileInsertion{C, Position::after}));
    // An InsertionRole of 2 means a marker after the row; the list tests show 1 for before and 0
    // for no marker.
    EXPECT_EQ(pane.model()->index(2).data(FileListModel::InsertionRole).toInt(), 2);
    QDropEvent drop(lowerHalf, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    QCoreApplication::processEvents();
    settle();

    // A now sits at row 2, and the marker is gone once the drop is done.
    EXPECT_EQ(order(), (std::vector{B, C, A}));
    EXPECT_FALSE(view->fileInsertion().has_value());
    EXPECT_EQ(pane.model()->index(2).data(FileListModel::IDRole).toString().toStdString(), A);
}

// Alt with Up or Down moves the current row one place and is stored like a drop. Moving past the
// first or last row changes nothing and stores nothing.
TEST_F(FileCommandsTest, AltArrowsMoveTheCurrentFileAsADropWould) {
    FileListPane pane(*view);
    DetailPane detail(*view);
    pane.resize(500, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    FileListView* list = pane.list();
    list->setFocus();
    // Returns the text of the checked action in the detail pane's sort menu, or an empty string
    // when none is checked.
    const auto checkedOrder = [&] {
        for (auto* action : detail.sortButton()->menu()->actions())
            if (action->isChecked()) return action->text();
        return QString();
    };
    EXPECT_EQ(checkedOrder(), QStringLiteral("A–Z (Ascending)"));

    list->setCurrentIndex(pane.model()->index(0));
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    settle();  // already first: no store call
    EXPECT_EQ(view->selectedFolder()->sortOrder, library::SortOrder::ascending);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(order(), (std::vector{B, A, C}));
    EXPECT_EQ(view->selectedFolder()->sortOrder, library::SortOrder::custom);
    EXPECT_EQ(checkedOrder(), QStringLiteral("Custom Order"));
    // The keyboard stays on the moved file, so it can go on moving.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(order(), (std::vector{B, C, A}));
    // A is already last, so another Alt+Down leaves the order as it is.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(order(), (std::vector{B, C, A}));

    // As for a drag, any search text switches reordering off.
    view->setSearch(QStringLiteral(" "));
    // Row 2 is A. Even with a search of one space, Alt+Up leaves it in place.
    list->setCurrentIndex(pane.model()->index(2));
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    settle();
    EXPECT_EQ(order(), (std::vector{B, C, A}));

    view->setSearch({});
    // Choosing a sort order through the view also moves the check mark in the sort menu.
    view->sortSelectedFolder(library::SortOrder::descending);
    settle();
    EXPECT_EQ(checkedOrder(), QStringLiteral("Z–A (Descending)"));
}

TEST_F(FileCommandsTest, DropsThatDoNotBelongAreIgnored) {
    // Onto its own row.
    ASSERT_TRUE(view->beginFileDrag(A));
    // A drag cannot be dropped onto the row it started from.
    EXPECT_FALSE(view->canDropFile(A));

    // A payload that is not the one this drag carries.
    EXPECT_TRUE(view->dropFile(C, QByteArray::fromStdString(fileDragPayload(second, A)), Position::after));
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(order(), (std::vector{A, B, C}));

    // Another folder selected during the drag.
    const auto payload = view->beginFileDrag(A);
    // Selecting another folder mid-drag makes every row refuse the drop, and dropFile reports it
    // as not taken.
    view->selectFolder(second);
    EXPECT_FALSE(view->canDropFile(C));
    EXPECT_FALSE(view->dropFile(C, *payload, Position::after));

    // A search of spaces alone filters nothing but switches reordering off.
    view->setSearch(QStringLiteral("  "));
    // Two spaces hide no file, yet any search text stops a new drag from starting; the count line
    // keeps its hint to clear the search.
    EXPECT_EQ(view->visibleItems().size(), 3u);
    EXPECT_FALSE(view->beginFileDrag(A).has_value());
    EXPECT_EQ(view->countLine(), "3 of 3 files · Double-click to edit. Clear search to reorder.");
}

TEST_F(FileCommandsTest, LinesWithoutAFolder) {
    EXPECT_EQ(view->directoryLine(), "Directory: " + home / "First");
    // Removing both folder links in the store and refreshing leaves no folder to show, so the
    // lines fall back to "Not set" and zero counts.
    ASSERT_TRUE(store->removeFolder(first));
    ASSERT_TRUE(store->removeFolder(second));
    view->refreshLibrary();
    settle();
    EXPECT_EQ(view->directoryLine(), "Directory: Not set");
    EXPECT_EQ(view->countLine(), "0 of 0 files · Double-click to edit. Clear search to reorder.");
}

// A save shows its own folder again at once, with E appended after C. D, written into Second by
// hand, appears only after the next timer tick rescans the library.
TEST_F(FileCommandsTest, ASaveShowsItsFolderAnewAndLeavesTheOthersToTheNextRescan) {
    testing_support::writeText(home / "Second/D.md", "D.md");
    ASSERT_TRUE(save("E", "new"));
    EXPECT_EQ(order(), (std::vector<std::string>{A, B, C, "linked:E.md"}));
    const auto secondItems = [&] { return view->folders()[1].items.size(); };
    EXPECT_EQ(secondItems(), 3u);
    view->timerTick();
    settle();
    EXPECT_EQ(secondItems(), 4u);
}

// What a watcher of one directory asks for: that folder anew, the others as they were shown.
TEST_F(FileCommandsTest, RefreshingOneFolderShowsItsChangeAndSharesTheOtherFolder) {
    // The test compares pointer identity: after refreshing only First, the snapshot must still
    // hold the same object for Second, not a reloaded copy.
    const auto shownSecond = view->folderSnapshot()->pointers()[1];
    testing_support::writeText(home / "First/D.md", "D.md");
    testing_support::writeText(home / "Second/D.md", "D.md");
    view->refreshFolder(first);
    settle();
    EXPECT_EQ(order(), (std::vector<std::string>{A, B, C, "linked:D.md"}));
    EXPECT_EQ(view->folderSnapshot()->pointers()[1], shownSecond);

    view->requestFileDeletion(B);
    // While the deletion confirmation is open, the folder refresh is held back, so Second still
    // shows three files although D.md now exists there.
    view->refreshFolder(second);  // a confirmation is open: it waits, as the timer does
    settle();
    EXPECT_EQ(view->folders()[1].items.size(), 3u);
}

// A deletion needs a confirmation step. Cancelling leaves the file on disk and in the list;
// confirming moves it out of the folder.
TEST_F(FileCommandsTest, TrashAsksFirstAndReportsAVanishedFile) {
    view->requestFileDeletion(B);
    ASSERT_TRUE(view->pendingDeletion().has_value());
    view->cancelPendingAction();
    EXPECT_FALSE(view->pendingDeletion().has_value());
    EXPECT_FALSE(view->pendingFolderRemoval().has_value());
    EXPECT_TRUE(std::filesystem::exists(home / "First/B.md"));
    EXPECT_EQ(view->selectedFolder()->items.size(), 3u);

    view->requestFileDeletion(B);
    view->confirmPendingAction();
    settle();
    EXPECT_FALSE(std::filesystem::exists(home / "First/B.md"));
    EXPECT_EQ(order(), (std::vector{A, C}));
    EXPECT_FALSE(view->error().has_value());

    view->requestFileDeletion(C);
    // The file disappears between the request and the confirmation, so confirming sets an error
    // instead of deleting anything.
    std::filesystem::remove(home / "First/C.md");
    view->confirmPendingAction();
    settle();
    EXPECT_EQ(view->error(), "The file no longer exists. Refresh the library.");
}

// Asking to remove the folder replaces the pending file deletion. Confirming then unlinks First
// only, leaving one folder, and B.md stays on disk.
TEST_F(FileCommandsTest, FolderRemovalWinsAndRemovesOnlyTheLink) {
    view->requestFileDeletion(B);
    view->requestFolderRemoval();
    view->confirmPendingAction();
    settle();
    EXPECT_FALSE(view->pendingDeletion().has_value());
    EXPECT_EQ(view->folders().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(home / "First/B.md"));
}

// A draft is split on " / ". Segments that are only whitespace are dropped and the rest are
// trimmed, so an all-space draft stores an empty category. Twelve segments of 100 characters are
// accepted. A thirteenth segment, a segment of 101 characters, or a tab inside a segment makes the
// save refuse with invalidCategoryPath.
TEST_F(FileCommandsTest, CategoryDrafts) {
    const std::string hundred(100, 'x');
    std::string twelve, thirteen;
    // thirteen appends a one-character segment, so its refusal comes from the number of segments,
    // not from any segment's length.
    for (int i = 0; i < 12; ++i) twelve += (i ? " / " : "") + hundred;
    thirteen = twelve + " / x";
    struct Case {
        std::string draft;
        std::optional<std::vector<std::string>> stored;  // none: refused with the message
    };
    const Case cases[] = {
        {"Development / \t / Java", std::vector<std::string>{"Development", "Java"}},
        {"Development /  / Java ", std::vector<std::string>{"Development", "Java"}},
        {"   ", std::vector<std::string>{}},
        {twelve, std::vector<std::string>(12, hundred)},
        {thirteen, std::nullopt},
        {std::string(101, 'y'), std::nullopt},
        {"Tab\tinside", std::nullopt},
    };
    for (const auto& c : cases) {
        // The draft is set before the store is reset to "Before" and the library refreshed, so the
        // draft must survive the refresh. An accepted save has to replace "Before", and a refused
        // one must leave it.
        view->beginCategoryEdit(first);
        view->setCategoryDraft(c.draft);
        view->dismissError();
        ASSERT_TRUE(store->setCategory(first, std::vector<std::string>{"Before"}));
        view->refreshLibrary();
        settle();
        view->saveCategory();
        settle();
        // The category editor closes after both an accepted and a refused save.
        EXPECT_FALSE(view->categoryEditor());
        // Dereferencing the search result assumes First is still among the folders.
        const auto& folder = *std::ranges::find_if(view->folders(), [&](const auto& f) { return f.id == first; });
        if (c.stored) {
            EXPECT_FALSE(view->error().has_value()) << c.draft;
            EXPECT_EQ(folder.category.value_or(std::vector<std::string>{}), *c.stored) << c.draft;
        } else {
            EXPECT_EQ(view->error(), library::text::invalidCategoryPath) << c.draft;
            EXPECT_EQ(folder.category, (std::vector<std::string>{"Before"})) << c.draft;
        }
    }
}

}  // namespace
}  // namespace ui
