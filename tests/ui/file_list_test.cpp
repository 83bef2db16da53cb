/*
 * These tests cover the file list's drop helpers, its model and its view. The helpers compute a
 * reordered id list, choose before or after from a pointer's height in a row, clear a marker,
 * decide whether a drop is allowed, and build a drag payload. The FileListModel tests check that
 * new items arrive as row moves, insertions, removals and changes instead of a reset, and what
 * each role reports. FileListViewTest shows a real FileListView over a FakeWindow's model and
 * sends it synthetic drag, key and mouse events; FakeWindow's callbacks record edits, trashes and
 * drops and keep the insertion marker in the model in step.
 */
#include "ui/file_list/file_insertion.h"
#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_list_view.h"
#include "ui/file_list/file_row_delegate.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ui {
namespace {

using Position = FileInsertion::Position;

// Each item's id is "linked:" plus its name and its text is "text of " plus its name, so "text of
// B" gives the nine characters the model tests expect.
std::vector<library::MarkdownItem> items(std::initializer_list<const char*> names) {
    std::vector<library::MarkdownItem> result;
    for (const char* name : names)
        result.push_back({std::string("linked:") + name, name, std::string("text of ") + name});
    return result;
}

// Builds ids with the same "linked:" scheme as items, for comparing against orders and recorded
// calls.
std::vector<std::string> ids(std::initializer_list<const char*> names) {
    std::vector<std::string> result;
    for (const char* name : names) result.push_back(std::string("linked:") + name);
    return result;
}

// A real move gives the full new order. A drop that leaves A, B, C unchanged gives no value at
// all: next to its own neighbour, onto itself, or onto an id that is not in the list.
TEST(FileInsertion, DropTableOfThreeFiles) {
    const auto abc = items({"A", "B", "C"});
    struct Case {
        const char* dragged;
        const char* target;
        Position position;
        std::optional<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        {"A", "C", Position::after, ids({"B", "C", "A"})},
        {"A", "C", Position::before, ids({"B", "A", "C"})},
        {"C", "A", Position::before, ids({"C", "A", "B"})},
        {"C", "A", Position::after, ids({"A", "C", "B"})},
        // Next to its own neighbour: the order stays, so nothing is stored.
        {"A", "B", Position::before, std::nullopt},
        {"B", "A", Position::after, std::nullopt},
        {"B", "B", Position::after, std::nullopt},
        {"A", "gone", Position::after, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reorderedIDs(abc, std::string("linked:") + c.dragged, std::string("linked:") + c.target, c.position),
                  c.expected)
            << c.dragged << " onto " << c.target;
    }
}

// A point below half the row height counts as before, and half or more counts as after. For a row
// 24 high, 11.9 is before and 12 is after.
TEST(FileInsertion, ExactlyHalfOfTheRowCountsAsAfter) {
    EXPECT_EQ(insertionPosition(0, 24), Position::before);
    EXPECT_EQ(insertionPosition(11.9, 24), Position::before);
    EXPECT_EQ(insertionPosition(12, 24), Position::after);
    EXPECT_EQ(insertionPosition(24, 24), Position::after);
}

// clearInsertion removes the marker only when it targets the given row, so leaving row A keeps the
// marker on B.
TEST(FileInsertion, ClearingLeavesAnotherRowsMarkerAlone) {
    std::optional<FileInsertion> insertion = FileInsertion{"linked:B", Position::after};
    clearInsertion(insertion, "linked:A");
    EXPECT_TRUE(insertion.has_value());
    clearInsertion(insertion, "linked:B");
    EXPECT_FALSE(insertion.has_value());
}

TEST(FileInsertion, CanDropOnlyWithinTheDraggedFolderWithoutSearch) {
    const auto abc = items({"A", "B", "C"});
    // Every case below copies this allowed state and changes one thing, and each must then refuse
    // the drop.
    const FileDropState allowed{true, true, "F", "linked:A", "F", &abc};
    EXPECT_TRUE(canDropFile(allowed, "linked:C"));

    auto ownRow = allowed;
    // ownRow is left as it was; only the target changes, to the dragged file itself.
    EXPECT_FALSE(canDropFile(ownRow, "linked:A"));
    auto searching = allowed;
    searching.searchEmpty = false;  // even a search of spaces
    EXPECT_FALSE(canDropFile(searching, "linked:C"));
    auto otherFolder = allowed;
    otherFolder.selectedFolderID = "G";
    EXPECT_FALSE(canDropFile(otherFolder, "linked:C"));
    auto publicLibrary = allowed;
    publicLibrary.hasSelectedLocalFolder = false;
    EXPECT_FALSE(canDropFile(publicLibrary, "linked:C"));
    auto vanished = allowed;
    // The dragged id is not among the files, so even a valid target refuses.
    vanished.draggedFileID = "linked:gone";
    EXPECT_FALSE(canDropFile(vanished, "linked:C"));
    auto noDrag = allowed;
    noDrag.draggedFileID.reset();
    EXPECT_FALSE(canDropFile(noDrag, "linked:C"));
}

TEST(FileInsertion, PayloadNamesFolderAndFile) {
    // The payload joins a fixed prefix, the folder id and the file id with colons. The file id
    // keeps its own colon after "linked".
    EXPECT_EQ(fileDragPayload("F", "linked:a.md"), "com.corvanti.quillary.reorder:F:linked:a.md");
}

// Going from A, B, C, D to C, A, E, D removes B, inserts E, moves rows, and changes D's text. That
// gives one removal, one insertion, at least one move, one dataChanged and no reset. D's new text
// "changed" reports 7 chars.
TEST(FileListModel, RefreshMovesAndChangesRowsInsteadOfResetting) {
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(items({"A", "B", "C", "D"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    auto next = items({"C", "A", "E", "D"});
    next[3].content = "changed";
    model.setItems(next);

    EXPECT_EQ(model.items(), next);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(insertions.count(), 1);
    EXPECT_GE(moves.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.index(3).data(FileListModel::CharactersRole).toString(), QStringLiteral("7 chars"));
}

// No id is shared with the old rows, so all old rows go in one removal and the new one arrives in
// one insertion, still without a reset. The name is returned exactly as stored, markup included,
// and lengths count user-perceived characters: "Café!" is 5.
TEST(FileListModel, AnotherFolderReplacesEveryRowAndRowsShowTheirTexts) {
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(items({"A", "B"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    // "e" with a combining acute accent is one user-perceived character.
    model.setItems({{"linked:x", "<b>x</b>.md", "Cafe\u0301!"}});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(insertions.count(), 1);
    const auto row = model.index(0);
    EXPECT_EQ(row.data().toString(), QStringLiteral("<b>x</b>.md"));
    EXPECT_EQ(row.data(FileListModel::CharactersRole).toString(), QStringLiteral("5 chars"));
    EXPECT_EQ(row.data(FileListModel::EditLabelRole).toString(), QStringLiteral("Edit <b>x</b>.md"));
    EXPECT_EQ(row.data(FileListModel::TrashToolTipRole).toString(), QStringLiteral("Move <b>x</b>.md to Trash"));
    EXPECT_EQ(row.data(FileListModel::TrashLabelRole).toString(), QStringLiteral("Delete <b>x</b>.md"));
}

// While texts are unknown, the length role is empty and the accessible text is just the name.
// Marking them known emits a single dataChanged that reaches row 1, the last of the two rows.
TEST(FileListModel, RowsSayNoLengthUntilTheirTextsAreKnown) {
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTextsKnown(false);
    model.setItems(items({"A", "B"}));
    EXPECT_EQ(model.index(0).data(FileListModel::CharactersRole).toString(), QString());
    EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("A"));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setTextsKnown(true);
    ASSERT_EQ(changes.count(), 1);  // every row at once
    // Argument 1 of dataChanged is the bottom-right index of the changed range.
    EXPECT_EQ(changes.front().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(model.index(1).data(FileListModel::CharactersRole).toString(), QStringLiteral("9 chars"));
    EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("B, 9 chars"));
}

// A window state reduced to what the list asks of it.
struct FakeWindow {
    std::vector<library::MarkdownItem> files = items({"A", "B", "C"});
    // Set by the begin-drag callback and read by the can-drop callback, so canDrop reflects
    // whichever drag the view last started.
    std::optional<std::string> draggedFileID;
    std::optional<FileInsertion> insertion;
    // Each drop is recorded as target id, payload and position, in the order the view calls the
    // drop callback.
    std::vector<std::tuple<std::string, QByteArray, Position>> drops;
    std::vector<std::string> edits;
    std::vector<std::string> trashes;
    FileListModel model;
    // Declared after model, so the tester is built after the model and destroyed before it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // The lambdas fill FileListActions positionally: edit, trash, begin drag, can drop, read
    // marker, set marker, drop. The final member is value-initialised.
    FileListActions actions() {
        return {
            [this](const std::string& id) { edits.push_back(id); },
            [this](const std::string& id) { trashes.push_back(id); },
            [this](const std::string& id) -> std::optional<QByteArray> {
                draggedFileID = id;
                return QByteArray::fromStdString(fileDragPayload("F", id));
            },
            [this](const std::string& id) {
                // The drop state is fixed to folder F with no search, so only the dragged file and
                // the target decide.
                return canDropFile({true, true, "F", draggedFileID, "F", &files}, id);
            },
            [this]() -> const std::optional<FileInsertion>& { return insertion; },
            [this](std::optional<FileInsertion> next) {
                insertion = next;
                // Setting the marker also pushes it into the model, so InsertionRole follows what
                // the view sets.
                model.setInsertion(next);
            },
            [this](const std::string& id, const QByteArray& payload, Position position) {
                drops.emplace_back(id, payload, position);
                // Every drop is accepted, so only the view's own checks can keep a drop from being
                // recorded.
                return true;
            },
            {},
        };
    }
};

class FileListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.model.setItems(window.files);
        view = std::make_unique<FileListView>(&window.model, window.actions());
        view->resize(400, 300);
        view->show();
        // The view must be exposed before visualRect returns the real row geometry that the tests
        // aim at.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Returns a point at the horizontal centre of the row, the given fraction of its height down.
    // 0.25 falls in the upper half, meaning before, and 0.75 in the lower half, meaning after.
    QPoint pointIn(int row, double fraction) const {
        const QRect rect = view->visualRect(window.model.index(row));
        return {rect.center().x(), rect.top() + static_cast<int>(rect.height() * fraction)};
    }

    void send(QEvent::Type type, const QMimeData* data, QPoint point) {
        if (type == QEvent::DragMove || type == QEvent::DragEnter) {
            // QDragEnterEvent derives from QDragMoveEvent, so one owning pointer holds either. Any
            // other type is sent as a drop.
            std::unique_ptr<QDragMoveEvent> event(
                type == QEvent::DragEnter
                    ? new QDragEnterEvent(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier)
                    : new QDragMoveEvent(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::sendEvent(view->viewport(), event.get());
        } else {
            QDropEvent event(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
    }

    FakeWindow window;
    std::unique_ptr<FileListView> view;
};

TEST_F(FileListViewTest, MarkerFollowsThePointerAndTheDropCarriesThePayload) {
    window.draggedFileID = "linked:A";
    FileDragMimeData data(QByteArray::fromStdString(fileDragPayload("F", "linked:A")), "A");

    send(QEvent::DragEnter, &data, pointIn(2, 0.25));
    EXPECT_EQ(window.insertion, (FileInsertion{"linked:C", Position::before}));
    // InsertionRole 1 means a marker before the row. When the pointer moves to B, row 2 goes back
    // to 0.
    EXPECT_EQ(window.model.index(2).data(FileListModel::InsertionRole).toInt(), 1);
    send(QEvent::DragMove, &data, pointIn(2, 0.75));
    EXPECT_EQ(window.insertion, (FileInsertion{"linked:C", Position::after}));
    send(QEvent::DragMove, &data, pointIn(1, 0.25));
    EXPECT_EQ(window.insertion, (FileInsertion{"linked:B", Position::before}));
    EXPECT_EQ(window.model.index(2).data(FileListModel::InsertionRole).toInt(), 0);

    // Its own row takes nothing and shows no marker.
    send(QEvent::DragMove, &data, pointIn(0, 0.75));
    // Over its own row, A takes no drop, so the marker is cleared, not moved.
    EXPECT_FALSE(window.insertion.has_value());

    // The drop lands in the lower half of C and is passed on as after C with A's payload. The
    // marker is cleared afterwards.
    send(QEvent::Drop, &data, pointIn(2, 0.75));
    ASSERT_EQ(window.drops.size(), 1u);
    EXPECT_EQ(std::get<0>(window.drops[0]), "linked:C");
    EXPECT_EQ(std::get<1>(window.drops[0]), QByteArray("com.corvanti.quillary.reorder:F:linked:A"));
    EXPECT_EQ(std::get<2>(window.drops[0]), Position::after);
    EXPECT_FALSE(window.insertion.has_value());
}

// Plain text holding the same payload string is not the file drag's mime type, so the view shows
// no marker and records no drop.
TEST_F(FileListViewTest, DataOfAnotherKindIsNeverTaken) {
    window.draggedFileID = "linked:A";
    QMimeData foreign;
    foreign.setText(QStringLiteral("com.corvanti.quillary.reorder:F:linked:A"));
    send(QEvent::DragEnter, &foreign, pointIn(2, 0.75));
    send(QEvent::DragMove, &foreign, pointIn(2, 0.75));
    send(QEvent::Drop, &foreign, pointIn(2, 0.75));
    EXPECT_FALSE(window.insertion.has_value());
    EXPECT_TRUE(window.drops.empty());
}

// Return and F2 both edit the current row and Delete trashes it; afterwards no row is left
// selected.
TEST_F(FileListViewTest, KeysEditAndTrashTheCurrentRow) {
    view->setFocus();
    view->setCurrentIndex(window.model.index(1));
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_F2);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(window.edits, ids({"B", "B"}));
    EXPECT_EQ(window.trashes, ids({"B"}));
    EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(FileListViewTest, RowsFollowTheWidthWithoutAHorizontalScrollBar) {
    // The widths shrink to 260 and then grow to 420, so rows must follow the viewport both ways,
    // with the trash control inside and no horizontal scroll bar.
    for (const int width : {600, 260, 420}) {
        view->resize(width, 300);
        QCoreApplication::processEvents();
        const QRect row = view->visualRect(window.model.index(0));
        EXPECT_EQ(row.width(), view->viewport()->width()) << width;
        EXPECT_TRUE(view->viewport()->rect().contains(FileRowDelegate::trashRect(row))) << width;
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << width;
    }
}

// Forty rows in a 200-pixel-high view overflow it. A pointer resting 3 pixels from the bottom edge
// keeps scrolling down, and one 3 pixels from the top scrolls back up. After the drop, scrolling
// stops: the value is the same 150 ms later.
TEST_F(FileListViewTest, ADragNearAnEdgeScrollsTheList) {
    window.files.clear();
    for (int n = 0; n < 40; ++n) {
        const std::string name = "F" + std::to_string(n);
        window.files.push_back({"linked:" + name, name, "text"});
    }
    window.model.setItems(window.files);
    view->resize(400, 200);
    QCoreApplication::processEvents();
    window.draggedFileID = "linked:F0";
    FileDragMimeData data(QByteArray::fromStdString(fileDragPayload("F", "linked:F0")), "F0");
    auto* bar = view->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    send(QEvent::DragEnter, &data, {200, 100});
    send(QEvent::DragMove, &data, {200, view->viewport()->height() - 3});
    QTRY_VERIFY(bar->value() > 0);
    // The marker follows the rows that pass under the resting pointer.
    QTRY_VERIFY(window.insertion && window.insertion->targetID != "linked:F4");
    send(QEvent::DragMove, &data, {200, 3});
    const int lowest = bar->value();
    QTRY_VERIFY(bar->value() < lowest);
    send(QEvent::Drop, &data, {200, 100});
    const int resting = bar->value();
    QTest::qWait(150);
    EXPECT_EQ(bar->value(), resting);
}

// A click on the edit control edits and one on the trash control trashes. A double-click on the
// name edits again, giving two edits and one trash.
TEST_F(FileListViewTest, RowControlsReactToClicks) {
    const QRect row = view->visualRect(window.model.index(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, FileRowDelegate::editRect(row).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, FileRowDelegate::trashRect(row).center());
    const QRect name = FileRowDelegate::nameRect(row, view->fontMetrics(), QStringLiteral("A"));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(window.edits, ids({"A", "A"}));
    EXPECT_EQ(window.trashes, ids({"A"}));
}

}  // namespace
}  // namespace ui
