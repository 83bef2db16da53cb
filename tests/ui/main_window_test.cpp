/*
 * Drives a ui::MainWindow built over ContentViewTest's view. Clicks, key presses and menu actions
 * go through the real widgets, and the test then checks the view's state; changes made on the view
 * are checked in the widgets and their models. open() builds and shows the window, wraps the
 * sidebar's folder model and the file list model in fatal QAbstractItemModelTesters, and waits for
 * started. Tests therefore link folders before calling it and touch widgets only after. After
 * changes on disk or commands that write, the tests call timerTick() and settle() so the view
 * reloads before anything is checked.
 */
#include "ui_test_support.h"

#include "ui/detail_pane.h"
#include "ui/eliding_label.h"
#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/footer_bar.h"
#include "ui/main_window.h"
#include "ui/plain_text.h"
#include "ui/sidebar_panel.h"
#include "ui/sidebar_tree_model.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QUrlQuery>

using testing::ElementsAre;

namespace {

// What a tooltip shows once Qt has rendered it.
QString renderedToolTip(const QString& toolTip) {
    // Plain text is returned as it is. Rich text goes through QTextDocument, so tags and entities
    // turn into what a user reads; for example "a &amp; b" becomes "a & b".
    if (!Qt::mightBeRichText(toolTip)) return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

}  // namespace

class MainWindowTest : public ContentViewTest {
protected:
    // Declared before modelTesters_, so the testers are destroyed first, while the window and the
    // models they watch still exist.
    std::unique_ptr<ui::MainWindow> window_;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> modelTesters_;

    ui::MainWindow& open() {
        window_ = std::make_unique<ui::MainWindow>(*view_);
        // The testers are attached before show(), so the models' first population is checked too;
        // Fatal aborts the test on any breach of the model contract.
        for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(window_->sidebar()->folderModel()),
                                          static_cast<QAbstractItemModel*>(window_->detail()->fileList()->model())})
            modelTesters_.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        // The spy exists before show() because started may be emitted during show(). count()
        // covers that case, and wait() covers a later emission.
        QSignalSpy started(window_.get(), &ui::MainWindow::started);
        window_->show();
        EXPECT_TRUE(started.count() > 0 || started.wait(5000));
        return *window_;
    }

    ui::DetailPane& detail() { return *window_->detail(); }
    ui::SidebarPanel& sidebar() { return *window_->sidebar(); }

    // Clicks the centre of the row's rectangle in viewport coordinates, so selection goes through
    // the tree's own mouse handling. An invalid index ends the test here.
    void clickRow(const std::string& folderID) {
        auto* tree = sidebar().folderTree();
        const auto index = sidebar().folderModel()->indexOfLeaf(folderID);
        ASSERT_TRUE(index.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
};

TEST_F(MainWindowTest, AnEmptyLibraryEnablesOnlyAddAndInstructions) {
    open();
    QStringList texts;
    // Collects the text of every QLabel in the window, at any depth.
    for (const auto* label : window_->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Organize your prompts and explore the Corvanti Library. Available in Chrome, Chromium and Firefox.")));
    EXPECT_TRUE(sidebar().emptyLabel()->isVisible());
    EXPECT_EQ(detail().title()->text(), QStringLiteral("My Prompts"));
    EXPECT_EQ(detail().breadcrumb()->text(), QString());
    EXPECT_TRUE(detail().addButton()->isEnabled());
    EXPECT_TRUE(detail().instructionsButton()->isEnabled());
    EXPECT_TRUE(sidebar().addButton()->isEnabled());
    // With no folder there is nothing to act on, so folder commands stay disabled while adding and
    // instructions stay enabled.
    EXPECT_FALSE(detail().utilsButton()->isEnabled());
    EXPECT_FALSE(detail().newButton()->isEnabled());
    EXPECT_FALSE(detail().sortButton()->isEnabled());
    EXPECT_FALSE(detail().refreshButton()->isEnabled());
    EXPECT_GE(window_->minimumWidth(), 760);
    EXPECT_GE(window_->minimumHeight(), 510);
}

TEST_F(MainWindowTest, ClicksReachTheCommandsAndStateReachesTheWidgets) {
    // Alpha is linked into group "Dev", which gives the breadcrumb "Dev / Alpha"; Alpha, linked
    // first, is the folder shown right after open().
    const auto a = link(folder("Alpha", {"java-tips.md", "kotlin.md"}), std::vector<std::string>{"Dev"});
    const auto b = link(folder("Beta", {"notes.md"}));
    open();
    EXPECT_FALSE(sidebar().emptyLabel()->isVisible());
    EXPECT_EQ(detail().title()->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(detail().breadcrumb()->text(), QStringLiteral("Dev / Alpha"));
    EXPECT_TRUE(detail().sortButton()->isEnabled());

    clickRow(b);
    EXPECT_EQ(view_->selectedFolderID(), b);
    EXPECT_EQ(detail().title()->text(), QStringLiteral("Beta"));
    EXPECT_EQ(detail().fileList()->model()->rowCount(), 1);

    clickRow(a);
    // Typed upper case still matches "java-tips.md" and leaves out "kotlin.md": one row.
    QTest::keyClicks(detail().searchField(), QStringLiteral("JAVA"));
    EXPECT_EQ(view_->search(), QStringLiteral("JAVA"));
    ASSERT_EQ(detail().fileList()->model()->rowCount(), 1);
    EXPECT_EQ(detail().fileList()->model()->index(0).data().toString(), QStringLiteral("java-tips.md"));
    // Selecting a folder through the view clears the search field.
    view_->selectFolder(a);
    EXPECT_TRUE(detail().searchField()->text().isEmpty());

    QTest::mouseClick(detail().instructionsButton(), Qt::LeftButton);
    EXPECT_TRUE(view_->showingInstructions());

    QTest::mouseClick(sidebar().addButton(), Qt::LeftButton);
    EXPECT_TRUE(view_->showingFolderPicker());
    ASSERT_TRUE(window_->folderPicker());
    // Rejecting the picker must also clear the view's picker state.
    window_->folderPicker()->reject();
    EXPECT_FALSE(view_->showingFolderPicker());
}

TEST_F(MainWindowTest, DroppingAFolderRowOnAnotherReordersTheFolders) {
    link(folder("First"));
    link(folder("Second"));
    const auto third = link(folder("Third"));
    open();
    auto* model = sidebar().folderModel();
    // The drag holds the third folder's leaf, and its text is the view's drag text for that ID.
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->indexOfLeaf(third)}));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->text(), ui::ContentView::folderDragText(third));

    const auto target = model->indexOfLeaf(view_->folders().front().id);
    // Row and column -1 with a valid parent mean a drop onto the item itself, here the first
    // folder's leaf; the dragged folder lands before it.
    ASSERT_TRUE(model->canDropMimeData(dragged.get(), Qt::CopyAction, -1, -1, target));
    model->dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, target);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("Third", "First", "Second"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Third"));
}

TEST_F(MainWindowTest, AnIdleTickResetsNoModelAndRedrawsNoRow) {
    link(folder("Alpha", {"a.md", "b.md"}), std::vector<std::string>{"Dev", "Java"});
    link(folder("Beta", {"c.md"}));
    open();
    // One tick and settle before the spies exist, so the reload that follows opening is not
    // counted.
    view_->timerTick();
    settle();

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(sidebar().folderModel()),
                                      static_cast<QAbstractItemModel*>(detail().fileList()->model())}) {
        // Six signals on each of the two models make twelve spies. spies[0] is the sidebar model's
        // modelReset, checked again below.
        spies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::modelReset));
        spies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::layoutChanged));
        spies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::dataChanged));
        spies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsInserted));
        spies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved));
        spies.push_back(std::make_unique<QSignalSpy>(model, &QAbstractItemModel::rowsMoved));
    }
    for (int tick = 0; tick < 3; ++tick) {
        view_->timerTick();
        settle();
    }
    // The message names the signal that fired.
    for (const auto& spy : spies) EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();

    // A change on disk does reach the list, without a reset of the tree.
    testing_support::writeText(root_ / "folders" / "Alpha" / "new.md", "x");
    view_->timerTick();
    settle();
    EXPECT_EQ(detail().fileList()->model()->rowCount(), 3);
    // The file list grew to three rows while the sidebar tree was never reset.
    EXPECT_EQ(spies[0]->count(), 0);
}

TEST_F(MainWindowTest, AFolderWithAnUnreadableFileIsMarkedQuietlyUntilItReadsAgain) {
    const auto path = folder("Notes", {"good.md"});
    const auto id = link(path);
    open();
    testing_support::writeText(path / "bad.md", "\xff");
    // The rows are told, so the view draws the mark without waiting for another cause.
    QSignalSpy rowsChanged(sidebar().folderModel(), &QAbstractItemModel::dataChanged);
    view_->timerTick();
    settle();
    EXPECT_FALSE(rowsChanged.isEmpty());

    // The same reason must appear as the notice, the accessible description and the second line of
    // the tooltip.
    const std::string reason = "Unable to read Markdown file 'bad.md' as UTF-8: The text is not valid UTF-8.";
    EXPECT_FALSE(view_->error());
    EXPECT_FALSE(window_->errorAlert());
    const auto leaf = sidebar().folderModel()->indexOfLeaf(id);
    EXPECT_EQ(leaf.data(ui::SidebarTreeModel::NoticeRole).toString().toStdString(), reason);
    EXPECT_EQ(leaf.data(Qt::AccessibleDescriptionRole).toString().toStdString(), reason);
    EXPECT_EQ(renderedToolTip(leaf.data(Qt::ToolTipRole).toString()).toStdString(), path.string() + "\n" + reason);
    // The delegate's size hint with a default option, the width the tree would give the row.
    const auto rowWidth = [&] {
        return sidebar().folderTree()->itemDelegateForIndex(leaf)->sizeHint(QStyleOptionViewItem(), leaf).width();
    };
    const int markedWidth = rowWidth();

    testing_support::writeText(path / "bad.md", "fixed");
    view_->timerTick();
    settle();
    // Once the file reads as UTF-8, the notice is gone and the tooltip is the path alone.
    EXPECT_TRUE(leaf.data(ui::SidebarTreeModel::NoticeRole).isNull());
    EXPECT_EQ(renderedToolTip(leaf.data(Qt::ToolTipRole).toString()).toStdString(), path.string());
    // The row made room for its mark, and gives it back.
    EXPECT_LT(rowWidth(), markedWidth);
}

TEST_F(MainWindowTest, CollapsedGroupsStayCollapsedAcrossReloads) {
    // Dev starts with one folder and is expanded after open(); collapsing it is the state that
    // must survive the reload.
    link(folder("Alpha"), std::vector<std::string>{"Dev"});
    open();
    auto* tree = sidebar().folderTree();
    const auto dev = sidebar().folderModel()->index(0, 0);
    ASSERT_TRUE(tree->isExpanded(dev));
    tree->collapse(dev);
    link(folder("Beta"), std::vector<std::string>{"Dev"});
    link(folder("Gamma"), std::vector<std::string>{"Ops"});
    view_->timerTick();
    settle();
    // Dev is still row 0 and stays collapsed. The new group Ops, at row 1, is shown expanded.
    EXPECT_FALSE(tree->isExpanded(sidebar().folderModel()->index(0, 0)));
    EXPECT_TRUE(tree->isExpanded(sidebar().folderModel()->index(1, 0)));
}

TEST_F(MainWindowTest, UserDataIsShownAsPlainText) {
    // A file name cannot hold "/", so no closing tag; the opening one is what Qt would act on.
    const std::string markup = "<b>x&amp;y";
    const std::string image = "<img src=x>";
    // The folder is named with markup and its one file with the image tag; the group name below is
    // the image tag too.
    const auto folderPath = folder(markup, {image + ".md"});
    link(folderPath, std::vector<std::string>{image});
    open();

    auto* model = sidebar().folderModel();
    const auto leaf = model->indexOfLeaf(view_->folders().front().id);
    // The leaf shows the name raw, with "&amp;" not turned into "&".
    EXPECT_EQ(leaf.data().toString().toStdString(), markup);
    EXPECT_EQ(renderedToolTip(leaf.data(Qt::ToolTipRole).toString()).toStdString(), folderPath.string());
    // Row 0 at the top level is the group, named with the image tag.
    EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), image);
    EXPECT_EQ(detail().title()->text().toStdString(), markup);
    EXPECT_EQ(detail().breadcrumb()->text().toStdString(), image + " / " + markup);
    const auto file = detail().fileList()->model()->index(0);
    EXPECT_EQ(file.data().toString().toStdString(), image + ".md");
    // The trash tooltip passed through plainToolTip and rendered must give back the literal text.
    // The next check shows plainToolTip keeps markup-looking text literal.
    EXPECT_EQ(
        renderedToolTip(ui::plainToolTip(file.data(ui::FileListModel::TrashToolTipRole).toString())).toStdString(),
        "Move " + image + ".md to Trash");
    EXPECT_EQ(renderedToolTip(ui::plainToolTip(QStringLiteral("a & <i>b</i>"))), QStringLiteral("a & <i>b</i>"));

    // The alert quotes the folder's name.
    fs::remove_all(folderPath);
    view_->refreshLibrary();
    settle();
    auto* alert = window_->errorAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Unable to update Markdown library"));
    bool shown = false;
    // Each label that quotes the folder's name must be plain text, so the name is not drawn as
    // markup.
    for (auto* label : alert->findChildren<QLabel*>()) {
        if (!label->text().contains(QString::fromStdString(markup))) continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        shown = true;
    }
    EXPECT_TRUE(shown);
    // Dismissing the alert clears the view's error.
    alert->done(QMessageBox::Ok);
    EXPECT_FALSE(view_->error());
}

TEST_F(MainWindowTest, FooterShowsTheVersionAndOpensBothLinks) {
    open();
    auto* footer = window_->footer();
    EXPECT_EQ(footer->versionLabel()->text(), QStringLiteral("Developed by Corvanti LLC · Version 1.2.3"));
    // The footer emits openURL instead of opening anything, so the spy records both URLs in click
    // order: updates first, then the promotion link.
    QSignalSpy opened(footer, &ui::FooterBar::openURL);
    QTest::mouseClick(footer->updatesButton(), Qt::LeftButton);
    QTest::mouseClick(footer->promotionLink(), Qt::LeftButton);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened[0][0].toUrl().path(), QStringLiteral("/updates/quillary/"));
    EXPECT_EQ(opened[1][0].toUrl().path(), QStringLiteral("/trials/hubline/"));
    for (const auto& link : opened)  // the Linux pages, not the Mac ones
        EXPECT_EQ(QUrlQuery(link[0].toUrl()).queryItemValue(QStringLiteral("app_type")), QStringLiteral("Linux"));
    // Two newlines: the promotion text spans three lines.
    EXPECT_EQ(footer->promotionLink()->text().count(QLatin1Char('\n')), 2);

    // An enter event sent straight to the link stands in for the pointer moving onto it; closing
    // the window must clear the hover state.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(footer->promotionLink(), &enter);
    EXPECT_TRUE(view_->hublineLinkHovered());
    EXPECT_EQ(footer->promotionLink()->cursor().shape(), Qt::PointingHandCursor);
    window_->close();
    EXPECT_FALSE(view_->hublineLinkHovered());
}

TEST_F(MainWindowTest, UtilsMenuMovesTheSelectedFolder) {
    // Linked in the order A1, X, A2, with A1 and A2 in group A and X alone.
    link(folder("A1"), std::vector<std::string>{"A"});
    link(folder("X"));
    link(folder("A2"), std::vector<std::string>{"A"});
    open();
    QAction* moveDown = nullptr;
    for (auto* action : detail().utilsButton()->menu()->actions())
        if (action->text() == QStringLiteral("Move Down")) moveDown = action;
    ASSERT_TRUE(moveDown);
    moveDown->trigger();
    settle();
    // After one Move Down the store's order is X, A2, A1, and the sidebar's first row follows it.
    EXPECT_THAT(folderNames(), ElementsAre("X", "A2", "A1"));
    EXPECT_EQ(sidebar().folderModel()->index(0, 0).data().toString(), QStringLiteral("X"));
}

TEST_F(MainWindowTest, TheSearchOfEveryFolderIsTypedIntoAndOpensTheFileChosenFromTheKeyboard) {
    const auto work = folder("Work"), home = folder("Home");
    // Both files contain the query in different case, in two folders, so the search must cover
    // every folder and ignore case.
    testing_support::writeText(work / "letter.md", "A formal letter.");
    testing_support::writeText(home / "note.md", "A FORMAL note.");
    link(work);
    const auto homeID = link(home);
    open();

    detail().searchAllButton()->click();
    auto* sheet = window_->librarySearchSheet();
    ASSERT_TRUE(sheet);
    // Fatal checking of the results model while rows arrive.
    QAbstractItemModelTester tester(sheet->results()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTest::keyClicks(sheet->queryField(), QStringLiteral("formal"));
    // Results arrive asynchronously. WaitForMoreEvents blocks until something happens, bounded at
    // thirty seconds.
    const QDeadlineTimer deadline(30'000);
    while (sheet->results()->model()->rowCount() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_EQ(sheet->results()->model()->rowCount(), 2);
    EXPECT_EQ(sheet->status()->text(), QStringLiteral("2 prompts found."));
    // The first result is current at once, so the keyboard can work from the query field.
    EXPECT_EQ(sheet->results()->currentIndex().row(), 0);

    // Down in the query field moves the current row; Return opens that result, Home's note.md, in
    // the editor.
    QTest::keyClick(sheet->queryField(), Qt::Key_Down);
    EXPECT_EQ(sheet->results()->currentIndex().row(), 1);
    QTest::keyClick(sheet->queryField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(view_->selectedFolderID(), homeID);
    ASSERT_TRUE(view_->editor());
    EXPECT_EQ(view_->editor()->originalName, "note.md");
    // One more pass of events lets the sheet finish closing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_->librarySearchSheet() && window_->librarySearchSheet()->isVisible());
}
