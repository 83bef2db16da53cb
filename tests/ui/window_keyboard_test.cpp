// The manager window driven by the keyboard, the context menu and a screen reader's queries.
#include "ui_test_support.h"

#include "ui/detail_pane.h"
#include "ui/dialogs/plain_message_box.h"
#include "ui/editor/markdown_editor_view.h"
#include "ui/editor/markdown_editor_window_controller.h"
#include "ui/file_list/file_list_view.h"
#include "ui/footer_bar.h"
#include "ui/header_band.h"
#include "ui/main_window.h"
#include "ui/public_library/remote_library_pane.h"
#include "ui/public_library/remote_library_section.h"
#include "ui/sidebar_panel.h"
#include "ui/sidebar_tree_model.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Opens a MainWindow over the fixture's view and offers helpers to reach the sidebar's folder tree
// and its rows.
class KeyboardWindowTest : public ContentViewTest {
protected:
    std::unique_ptr<ui::MainWindow> window_;

    // The window is kept in window_ so it outlives this call. The started check allows for the
    // signal having fired during show(), and settle lets the store's work finish before the test
    // acts.
    ui::MainWindow& open() {
        window_ = std::make_unique<ui::MainWindow>(*view_);
        QSignalSpy started(window_.get(), &ui::MainWindow::started);
        window_->show();
        EXPECT_TRUE(started.count() > 0 || started.wait(5000));
        settle();
        return *window_;
    }

    ui::SidebarTreeView* tree() { return window_->sidebar()->folderTree(); }
    ui::SidebarTreeModel* model() { return window_->sidebar()->folderModel(); }
    QModelIndex row(const std::string& folderID) { return model()->indexOfLeaf(folderID); }

    // Whether the row lies inside what the sidebar's scrolling panel shows.
    bool inView(const QModelIndex& index) {
        // Relies on the tree sitting exactly three parent levels below the sidebar's QScrollArea.
        auto* area = qobject_cast<QScrollArea*>(tree()->parentWidget()->parentWidget()->parentWidget());
        const QRect rect = tree()->visualRect(index);
        // Maps the row's rectangle into the scroll area's viewport coordinates; containing the
        // whole rectangle means the row is fully visible, not just partly.
        const QPoint top = tree()->viewport()->mapTo(area->viewport(), rect.topLeft());
        return area->viewport()->rect().contains(QRect(top, rect.size()));
    }

    // Keys go straight to the tree, not to whichever widget has focus.
    void key(Qt::Key key) { QTest::keyClick(tree(), key); }
};

TEST_F(KeyboardWindowTest, TheSidebarFollowsTheKeyboardThroughManyFolders) {
    std::vector<std::string> ids;
    // The fixed four-digit numbers F1000 to F1119 make name order the same as creation order, so
    // ids.front() and ids.back() are the first and last rows.
    for (int n = 0; n < 120; ++n) ids.push_back(link(folder("F" + std::to_string(1000 + n))));
    open();
    // open() leaves the keyboard focus in the folder tree.
    EXPECT_EQ(QApplication::focusWidget(), tree());

    key(Qt::Key_End);
    EXPECT_EQ(view_->selectedFolderID(), ids.back());
    EXPECT_TRUE(inView(row(ids.back())));
    key(Qt::Key_PageUp);
    const auto upOnePage = view_->selectedFolderID();
    EXPECT_NE(upOnePage, ids.front());  // a page is what the panel shows, not the whole tree
    EXPECT_TRUE(inView(row(*upOnePage)));
    key(Qt::Key_Home);
    EXPECT_EQ(view_->selectedFolderID(), ids.front());
    EXPECT_TRUE(inView(row(ids.front())));
    key(Qt::Key_PageDown);
    EXPECT_TRUE(inView(row(*view_->selectedFolderID())));
}

TEST_F(KeyboardWindowTest, AKeyboardCollapseStaysAndTheShownFolderStaysMarked) {
    // A category is a list of group names; {"Group"} places both A folders under one group row.
    const auto a1 = link(folder("A1"), std::vector<std::string>{"Group"});
    const auto a2 = link(folder("A2"), std::vector<std::string>{"Group"});
    const auto b = link(folder("B"));
    open();
    view_->selectFolder(a1);
    tree()->setFocus();
    const auto group = row(a1).parent();

    // The first Left only moves the current row to the group; the shown folder and its selection
    // mark stay on A1.
    key(Qt::Key_Left);  // from the folder to its group
    EXPECT_EQ(tree()->currentIndex(), group);
    EXPECT_EQ(view_->selectedFolderID(), a1);
    EXPECT_TRUE(row(a1).data(ui::SidebarTreeModel::ShownRole).toBool());
    EXPECT_TRUE(tree()->selectionModel()->isSelected(row(a1)));

    // A second Left on an expanded group collapses it.
    key(Qt::Key_Left);  // collapses the group
    EXPECT_FALSE(tree()->isExpanded(group));
    key(Qt::Key_Down);
    EXPECT_EQ(view_->selectedFolderID(), b);
    EXPECT_FALSE(tree()->isExpanded(group));
    view_->selectFolder(a2);  // the shown folder moves into the collapsed group
    // Runs the view's timer step at once so anything it does happens now; the group must still
    // stay collapsed.
    view_->timerTick();
    EXPECT_FALSE(tree()->isExpanded(group));
    EXPECT_TRUE(row(a2).data(ui::SidebarTreeModel::ShownRole).toBool());

    // The pointer on the group row leaves the mark where it is.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(group).center());
    EXPECT_EQ(view_->selectedFolderID(), a2);
    EXPECT_TRUE(tree()->selectionModel()->isSelected(row(a2)));
}

TEST_F(KeyboardWindowTest, ARightClickOpensTheMenuWithoutSwitchingFolders) {
    const auto a = link(folder("A", {"one.md"}));
    const auto b = link(folder("B"), std::vector<std::string>{"Work"});
    open();
    view_->selectFolder(a);
    view_->setSearch(QStringLiteral("one"));
    const QPoint onB = tree()->visualRect(row(b)).center();

    // The menu runs its own event loop, so a zero-delay timer fires while it is open. It then
    // either triggers the first action or just closes the menu.
    const auto answerMenu = [](bool choose) {
        QTimer::singleShot(0, [choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            if (choose) menu->actions().front()->trigger();
            menu->close();
        });
    };
    answerMenu(false);
    // Press, context-menu event and release mimic a real right click; afterwards the selected
    // folder and the search must be unchanged.
    QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, onB);
    QContextMenuEvent request(QContextMenuEvent::Mouse, onB, tree()->viewport()->mapToGlobal(onB));
    QApplication::sendEvent(tree()->viewport(), &request);
    QTest::mouseRelease(tree()->viewport(), Qt::RightButton, {}, onB);
    EXPECT_EQ(view_->selectedFolderID(), a);
    EXPECT_EQ(view_->search(), QStringLiteral("one"));
    EXPECT_FALSE(view_->categoryEditor());

    answerMenu(true);
    // The same request again, this time choosing the first action, which opens the category editor
    // for B with its current group as the draft.
    QApplication::sendEvent(tree()->viewport(), &request);
    EXPECT_TRUE(view_->categoryEditor());
    EXPECT_EQ(view_->categoryFolderID(), b);
    EXPECT_EQ(view_->categoryDraft(), "Work");
    view_->cancelCategoryEdit();
}

TEST_F(KeyboardWindowTest, AFolderTwelveLevelsDeepKeepsRoomForItsName) {
    std::vector<std::string> levels;
    for (int level = 1; level <= 12; ++level) levels.push_back("Level " + std::to_string(level));
    // Nests the folder twelve groups deep.
    const auto deep = link(folder("Deep"), levels);
    open();
    const QRect rect = tree()->visualRect(row(deep));
    // The indented row must still be at least 60 pixels wide and end inside the viewport.
    EXPECT_GE(rect.width(), 60);
    EXPECT_LE(rect.right(), tree()->viewport()->width());
    const auto group = row(deep).parent();
    // The group's tooltip shows the whole path, joined with " / ".
    EXPECT_TRUE(group.data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Level 1 / Level 2 / Level 3 / Level 4 / Level 5 / Level 6 / Level 7 / "
                                             "Level 8 / Level 9 / Level 10 / Level 11 / Level 12")));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(view_->selectedFolderID(), deep);
}

TEST_F(KeyboardWindowTest, TabFollowsTheLayout) {
    link(folder("A", {"one.md"}));
    auto& window = open();
    window.sidebar()->addButton()->setFocus();
    auto* detail = window.detail();
    const std::vector<QWidget*> expected{
        window.sidebar()->folderTree(),
        window.remoteSection()->libraryButton(),
        window.remoteSection()->refreshButton(),
        detail->addButton(),
        detail->utilsButton(),
        detail->newButton(),
        detail->sortButton(),
        detail->instructionsButton(),
        detail->refreshButton(),
        detail->searchField(),
        detail->searchAllButton(),
        window.findChild<ui::FileListView*>(),
        window.footer()->updatesButton(),
        window.footer()->promotionLink(),
    };
    // The expected Tab order runs from the sidebar through the detail pane to the footer.
    for (QWidget* next : expected) {
        // Qt passes over what cannot take the focus now (the catalog's refresh while it loads).
        if (!next->isEnabled() || !next->isVisible()) continue;
        // Each Tab is sent to whatever has the focus now, so one wrong step also shows in the next
        // checks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << next->metaObject()->className() << " " << next->accessibleName().toStdString();
    }
}

TEST_F(KeyboardWindowTest, AScreenReaderFindsANameForEveryControl) {
    link(folder("A", {"one.md"}));
    auto& window = open();
    // Every visible button, line edit and item view must expose a non-empty accessible name.
    for (auto* control : window.findChildren<QWidget*>()) {
        const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                               qobject_cast<QAbstractItemView*>(control);
        if (!isControl || !control->isVisibleTo(&window)) continue;
        auto* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
    auto* logo = window.header()->findChild<ui::LogoTile*>();
    ASSERT_NE(logo, nullptr);
    // The logo is announced as a picture, not as a control.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(logo)->role(), QAccessible::Graphic);
    EXPECT_FALSE(window.sidebar()->folderModel()->headerData(0, Qt::Horizontal).isValid());

    // Opens the first file of the selected folder; settle waits while it is read on the store's
    // thread.
    view_->editFile(view_->selectedFolder()->items.front().id);
    settle();
    QWidget* editor = window.editorWindow().window();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(editor)->role(), QAccessible::Window);
    editor->close();

    auto* box = ui::makePlainMessageBox(QMessageBox::Warning, QStringLiteral("Unable to update Markdown library"),
                                        QStringLiteral("x"), &window);
    box->show();
    QFont bold = box->font();
    bold.setBold(true);
    // The box must be wider than its title in bold plus 100 pixels, so the title is not cut off.
    EXPECT_GT(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100);
    box->close();
}

}  // namespace
