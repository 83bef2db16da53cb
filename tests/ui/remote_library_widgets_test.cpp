/*
 * Checks the public library's widgets inside a full main window that talks to a loopback server
 * set up by NetworkTest. Browser builds a store, LiveLibrary, ContentView and MainWindow in member
 * order, takes the remote section, pane and PublicLibraryState from them, shows the window and
 * waits for start-up. By default it also waits until neither the catalog nor a category's items
 * are loading. Tests serve a catalog and each prompt file, some held until released, then work the
 * category tree, the prompt rows and the preview sheet by mouse and keyboard. They check texts,
 * visibility, progress, what comes from the cache and what reaches the clipboard.
 */
#include "network_fixture.h"

#include "library/library_store.h"
#include "platform/container.h"

#include "public_library/public_library_state.h"
#include "public_library/remote_cache.h"
#include "ui/content_view.h"
#include "ui/detail_pane.h"
#include "ui/eliding_label.h"
#include "ui/main_window.h"
#include "ui/public_library/remote_library_pane.h"
#include "ui/public_library/remote_library_section.h"
#include "ui/public_library/remote_prompt_list_model.h"
#include "ui/public_library/remote_prompt_preview.h"
#include "ui/public_library/remote_prompt_row.h"
#include "ui/sidebar_panel.h"
#include "ui/sidebar_tree_model.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using namespace ui;
using namespace testing_support;

// A manager window over an empty library, its start-up run; the public library's
// views are the window's own.
struct Browser {
    // The initializers run in the fields' declaration order, and each is built from the one
    // before, so reordering the fields would hand a member one not yet built.
    explicit Browser(public_library::PublicLibraryConnection connection, bool waitForCatalog = true)
        : store(platform::containerDirectory().value()),
          library(store),
          contentView(library, "1.0", std::move(connection)),
          window(contentView),
          state(contentView.remote()),
          section(window.remoteSection()),
          pane(window.remotePane()),
          paneRows(pane->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal) {
        // The spy is made before show() so a started emitted during show() still counts.
        QSignalSpy started(&window, &MainWindow::started);
        window.show();
        // Waits for exposure so geometry, and the click points taken from it, are real.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(started.count() > 0 || started.wait());
        // Passing false lets a test look at the window while its first catalog load is still
        // running.
        if (waitForCatalog) {
            EXPECT_TRUE(waitFor([this] { return idle(); }));
        }
    }

    // Idle only when neither the catalog nor a category's prompts are loading.
    bool idle() const { return !state.remoteCatalogLoading() && !state.remoteItemsLoading(); }
    int rows() const { return pane->listModel()->rowCount(); }
    QString rowName(int row) const { return pane->listModel()->index(row).data().toString(); }
    RemotePromptPreview* preview() const { return window.previewSheet(); }

    // An unknown category ID ends the test with the ID in the message instead of clicking nowhere.
    void clickLeaf(const std::string& categoryID) {
        const auto index = section->treeModel()->indexOfLeaf(categoryID);
        ASSERT_TRUE(index.isValid()) << categoryID;
        QTest::mouseClick(section->tree()->viewport(), Qt::LeftButton, {}, section->tree()->visualRect(index).center());
    }
    bool leafSelected(const std::string& categoryID) const {
        return section->tree()->selectionModel()->isSelected(section->treeModel()->indexOfLeaf(categoryID));
    }

    // Clicks the part of a prompt row that does `target`.
    void clickRow(int row, RemotePromptRow::Target target) {
        // Builds a style option as the list's delegate would get it: the viewport's state, the
        // list's font and the row's rectangle.
        QListView* list = pane->list();
        const auto index = pane->listModel()->index(row);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.font = list->font();
        option.rect = list->visualRect(index);
        // Scans the row pixel by pixel, top to bottom and left to right, and clicks the first
        // point whose target matches.
        for (int y = option.rect.top(); y <= option.rect.bottom(); ++y)
            for (int x = option.rect.left(); x <= option.rect.right(); ++x)
                if (RemotePromptRow::targetAt(option, index, {x, y}) == target)
                    return QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {x, y});
        // Reached only when no point of the row maps to the target.
        FAIL() << "no such target in row " << row;
    }

    library::LibraryStore store;
    LiveLibrary library;
    ContentView contentView;
    MainWindow window;
    // A reference into contentView, valid while the Browser lives.
    public_library::PublicLibraryState& state;
    RemoteLibrarySection* section;
    RemoteLibraryPane* pane;
    // Declared last, so it is built once the pane exists and destroyed before the window that owns
    // the pane's model.
    QAbstractItemModelTester paneRows;
};

class RemoteLibraryViewsTest : public NetworkTest {
protected:
    // Filled by each browse in BrowseOnlineThenOfflineFromTheCache with "section status | pane
    // status".
    QStringList statuses;

    void serveItems(const public_library::RemoteCategory& record,
                    LoopbackServer::Delivery delivery = LoopbackServer::Delivery::whole) {
        // Each prompt is served at its path with the body "# name" plus "Body of id"; a prompt
        // named "Prompt c" with ID "c" gives "# Prompt c\n\nBody of c". A held delivery waits for
        // release().
        for (const auto& prompt : record.prompts)
            serve(QByteArray::fromStdString(prompt.path),
                  {200, QByteArray::fromStdString("# " + prompt.name + "\n\nBody of " + prompt.id), {}, delivery});
    }
    static public_library::RemoteCategory named(
        public_library::RemoteCategory record, std::vector<std::string> path,
        std::vector<std::pair<std::string, std::optional<std::string>>> prompts) {
        record.path = std::move(path);
        // Indexes record.prompts by position, so prompts must not hold more entries than the
        // category has.
        for (size_t i = 0; i < prompts.size(); ++i) {
            record.prompts[i].name = prompts[i].first;
            record.prompts[i].description = prompts[i].second;
        }
        return record;
    }
};

TEST_F(RemoteLibraryViewsTest, FirstStartOfflineWithoutCache) {
    // A closed port and no cache: the first start has nothing to show.
    Browser browser(connection(closedPort()));
    EXPECT_FALSE(browser.section->progress()->isVisible());
    EXPECT_TRUE(browser.section->status()->isVisible());
    EXPECT_EQ(browser.section->status()->text(), "Public library unavailable. Refresh to retry.");
    EXPECT_FALSE(browser.section->tree()->isVisible());

    // The detail area starts on something else; only the library button switches it to the pane
    // and selects the public library.
    EXPECT_NE(browser.window.detail()->currentWidget(), browser.pane);
    QTest::mouseClick(browser.section->libraryButton(), Qt::LeftButton);
    EXPECT_TRUE(browser.state.remoteSelected());
    EXPECT_EQ(browser.window.detail()->currentWidget(), browser.pane);
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    EXPECT_EQ(browser.pane->breadcrumb()->text(), "Corvanti Library");
    EXPECT_EQ(browser.pane->title()->text(), "Corvanti Library");
    EXPECT_TRUE(browser.pane->hint()->isVisible());
    EXPECT_EQ(browser.pane->hint()->text(),
              "Browse official prompts for Corvanti Hubline and Corvanti Apps when the public catalog is available.");
    // With no catalog there are no rows, and the count still reads "0 prompts".
    EXPECT_EQ(browser.rows(), 0);
    EXPECT_EQ(browser.pane->count()->text(), "0 prompts");
}

TEST_F(RemoteLibraryViewsTest, CategoryTreeBreadcrumbAndPlainTexts) {
    // A category two levels deep whose first prompt's name and description look like markup, and a
    // top-level one named with a tag.
    const auto emails = named(category("emails", {"markup", "plain"}), {"Marketing", "Emails"},
                              {{"<b>x</b>", "<i>about</i> & more"}, {"Plain", std::nullopt}});
    const auto other = named(category("other", {"o"}), {"<u>Other"}, {{"O", std::nullopt}});
    serveCatalog({1, {emails, other}});
    serveItems(emails);
    Browser browser(connection());

    auto* model = browser.section->treeModel();
    ASSERT_EQ(model->rowCount(), 2);
    const auto marketing = model->index(0, 0);
    EXPECT_EQ(marketing.data().toString(), "Marketing");
    // A group row carries no leaf ID; the top-level leaf carries its category ID.
    EXPECT_FALSE(marketing.data(SidebarTreeModel::LeafIDRole).isValid());
    EXPECT_TRUE(browser.section->tree()->isExpanded(marketing));
    EXPECT_EQ(model->index(0, 0, marketing).data().toString(), "Emails");
    EXPECT_EQ(model->index(1, 0).data().toString(), "<u>Other");
    EXPECT_EQ(model->index(1, 0).data(SidebarTreeModel::LeafIDRole).toString(), "other");
    // The tree is at least as tall as its size hint, so no row is cut off.
    EXPECT_GE(browser.section->tree()->height(), browser.section->tree()->sizeHint().height());

    browser.clickLeaf("emails");
    EXPECT_EQ(browser.state.selectedRemoteID(), "emails");
    EXPECT_TRUE(browser.leafSelected("emails"));
    EXPECT_FALSE(browser.leafSelected("other"));
    EXPECT_EQ(browser.pane->breadcrumb()->text(), "Corvanti Library / Marketing / Emails");
    EXPECT_EQ(browser.pane->title()->text(), "Emails");
    EXPECT_FALSE(browser.pane->hint()->isVisible());
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    ASSERT_EQ(browser.rows(), 2);
    EXPECT_EQ(browser.rowName(0), "<b>x</b>");
    EXPECT_EQ(browser.pane->count()->text(), "2 prompts");

    // A prompt without description is its name alone, one line high.
    auto* list = browser.pane->list();
    // The description is handed on raw; a prompt without one gives an invalid value, not an empty
    // string.
    EXPECT_EQ(browser.pane->listModel()->index(0).data(RemotePromptListModel::DescriptionRole).toString(),
              "<i>about</i> & more");
    EXPECT_FALSE(browser.pane->listModel()->index(1).data(RemotePromptListModel::DescriptionRole).isValid());
    // The row without a description is shorter than the one with it.
    EXPECT_LT(list->visualRect(browser.pane->listModel()->index(1)).height(),
              list->visualRect(browser.pane->listModel()->index(0)).height());

    // Clicking the name opens the preview sheet that the label check below needs.
    browser.clickRow(0, RemotePromptRow::Target::name);
    ASSERT_TRUE(browser.preview());
    // Texts from the catalog are never read as markup.
    for (auto* label : browser.section->findChildren<QLabel*>() + browser.pane->findChildren<QLabel*>() +
                           browser.preview()->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    // Makes sure the preview has a label, so the loop above checked it too.
    EXPECT_TRUE(browser.preview()->findChild<QLabel*>() != nullptr);
    EXPECT_EQ(browser.preview()->windowTitle(), "<b>x</b>");
}

TEST_F(RemoteLibraryViewsTest, ProgressOnlyWhileACategoryWithoutCacheLoads) {
    const auto fresh = category("fresh", {"f"});
    const auto cached = category("cached", {"c"});
    serveCatalog({1, {fresh, cached}});
    // Both categories' prompts are held, so loading stays visible until each is released.
    serveItems(fresh, LoopbackServer::Delivery::held);
    serveItems(cached, LoopbackServer::Delivery::held);
    // Only "cached" has a cache entry, written before the window opens.
    ASSERT_TRUE(public_library::writeCachedCategory({cached, {{"c", "Prompt c", "cached text"}}}));
    Browser browser(connection());

    browser.clickLeaf("fresh");
    // Shown once the cache has been looked at and found nothing.
    ASSERT_TRUE(waitFor([&] { return browser.pane->progress()->isVisible(); }));
    EXPECT_EQ(browser.rows(), 0);
    // Waits until the request has arrived, so the release answers it.
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(at("fresh/f.md")) == 1; }));
    server_->release(at("fresh/f.md"));
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    EXPECT_FALSE(browser.pane->progress()->isVisible());
    EXPECT_EQ(browser.rows(), 1);

    browser.clickLeaf("cached");
    // Still loading, yet no progress bar, because the cache is about to supply rows.
    EXPECT_TRUE(browser.state.remoteItemsLoading());
    EXPECT_FALSE(browser.pane->progress()->isVisible());
    ASSERT_TRUE(waitFor([&] { return browser.state.remoteItemsCacheRead(); }));
    EXPECT_FALSE(browser.pane->progress()->isVisible());
    ASSERT_EQ(browser.rows(), 1);
    // The cached text is shown first; after the release, the served text replaces it.
    EXPECT_EQ(browser.pane->listModel()->item(0).content, "cached text");
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(at("cached/c.md")) == 1; }));
    server_->release(at("cached/c.md"));
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    EXPECT_EQ(browser.pane->listModel()->item(0).content, "# Prompt c\n\nBody of c");
    // No status is shown once the live text arrived.
    EXPECT_FALSE(browser.pane->status()->isVisible());
}

TEST_F(RemoteLibraryViewsTest, SearchFiltersNamesAndAnotherCategoryClearsIt) {
    const auto emails =
        named(category("emails", {"w", "f", "t"}), {"Emails"},
              {{"Welcome email", std::nullopt}, {"Follow-up", "Welcome them back"}, {"Thanks", std::nullopt}});
    const auto other = category("other", {"o"});
    serveCatalog({1, {emails, other}});
    serveItems(emails);
    serveItems(other);
    Browser browser(connection());
    QString windowSearch;
    // Records the pane's searchEdited text to show the raw query reaches the window.
    QObject::connect(browser.pane, &RemoteLibraryPane::searchEdited, [&](const QString& text) { windowSearch = text; });
    browser.clickLeaf("emails");
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));

    // Spaces and capitals are typed as they are; only "Welcome email" matches, not "Follow-up",
    // whose description holds the word, so the search looks at names only.
    QTest::keyClicks(browser.pane->searchField(), " WELCOME ");
    EXPECT_EQ(windowSearch, " WELCOME ");
    ASSERT_EQ(browser.rows(), 1);
    EXPECT_EQ(browser.rowName(0), "Welcome email");
    EXPECT_EQ(browser.pane->count()->text(), "1 prompts");

    EXPECT_EQ(browser.contentView.search(), " WELCOME ");
    // Choosing another category clears the search, in the view and in the field.
    browser.clickLeaf("other");
    EXPECT_EQ(browser.contentView.search(), "");
    EXPECT_EQ(browser.pane->searchField()->text(), "");
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    EXPECT_EQ(browser.rows(), 1);
    EXPECT_EQ(browser.rowName(0), "Prompt o");
}

TEST_F(RemoteLibraryViewsTest, BothRefreshButtonsWaitForTheCatalog) {
    const auto only = category("only", {"o"});
    serveCatalog({1, {only}});
    // The reply registered here is held, so the first catalog load cannot finish until it is
    // released.
    server_->serve(at("catalog.json"), {200,
                                        QByteArray::fromStdString(public_library::encodeRemoteCatalog({1, {only}})),
                                        {},
                                        LoopbackServer::Delivery::held});
    serveItems(only);
    Browser browser(connection(), false);  // the window's own first load waits for the catalog
    EXPECT_TRUE(browser.state.remoteCatalogLoading());
    // While the catalog loads, both refresh buttons are off.
    EXPECT_FALSE(browser.section->refreshButton()->isEnabled());
    EXPECT_FALSE(browser.pane->refreshButton()->isEnabled());
    // The section shows progress because no catalog has ever been shown.
    EXPECT_TRUE(browser.section->progress()->isVisible());
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(at("catalog.json")) == 1; }));
    server_->release(at("catalog.json"));
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    EXPECT_TRUE(browser.section->refreshButton()->isEnabled());
    EXPECT_TRUE(browser.pane->refreshButton()->isEnabled());

    // A whole reply again, so the later loads finish without a release.
    serveCatalog({1, {only}});
    QTest::mouseClick(browser.section->libraryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    QTest::mouseClick(browser.pane->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(browser.state.remoteCatalogLoading());
    EXPECT_FALSE(browser.section->refreshButton()->isEnabled());
    // Only the first load ever had no catalog to show.
    EXPECT_FALSE(browser.section->progress()->isVisible());
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    QTest::mouseClick(browser.section->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
    // Three requests: the first load, the pane's refresh and the section's refresh; the library
    // button added none.
    EXPECT_EQ(server_->requestCount(at("catalog.json")), 3);
}

TEST_F(RemoteLibraryViewsTest, PreviewCopiesAndStaysOpenUntilReturn) {
    // Markdown with non-ASCII text, a script tag and a tab must reach the clipboard and the
    // preview byte for byte.
    const std::string content = "# Título\n\n<script>alert(1)</script>\n\tIndented line\n";
    const auto only = category("only", {"p"});
    serveCatalog({1, {only}});
    serve("only/p.md", QByteArray::fromStdString(content));
    Browser browser(connection());
    // Opening the public library shows the only category's single prompt.
    browser.state.openPublicLibrary();
    ASSERT_TRUE(waitFor([&] { return browser.idle() && browser.rows() == 1; }));

    // Cleared so a value left from before cannot pass the check.
    QGuiApplication::clipboard()->clear();
    browser.clickRow(0, RemotePromptRow::Target::copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), content);
    // The row's copy target copies without opening the preview.
    EXPECT_FALSE(browser.preview());

    browser.clickRow(0, RemotePromptRow::Target::preview);
    ASSERT_TRUE(browser.preview());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.preview()));
    // Window modal, so it blocks only the main window.
    EXPECT_EQ(browser.preview()->windowModality(), Qt::WindowModal);
    auto* text = browser.preview()->contentView();
    EXPECT_EQ(text->toPlainText().toStdString(), content);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // The preview shows the prompt read-only, selectable and in a fixed-pitch font.
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(browser.preview()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), content);
    // Only plain text goes on the clipboard, with no rich form beside it.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    // Copying leaves the preview open.
    EXPECT_TRUE(browser.preview()->isVisible());

    // Return pressed in the focused text area still closes the preview and clears the view's
    // preview state.
    text->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(browser.preview() && browser.preview()->isVisible());
    EXPECT_FALSE(browser.contentView.preview());
}

TEST_F(RemoteLibraryViewsTest, BrowseOnlineThenOfflineFromTheCache) {
    const auto emails = named(category("emails", {"welcome", "thanks"}), {"Marketing", "Emails"},
                              {{"Welcome", "First contact"}, {"Thanks", std::nullopt}});
    const auto notes = named(category("notes", {"n"}), {"Notes"}, {{"Note", std::nullopt}});
    serveCatalog({1, {emails, notes}});
    serveItems(emails);
    serveItems(notes);
    const auto online = connection();

    // Runs the same checks on a fresh window. An ASSERT inside returns from this lambda only, and
    // then no status is pushed, so the final comparison fails.
    auto browse = [&](public_library::PublicLibraryConnection connection) {
        Browser browser(std::move(connection));
        auto* tree = browser.section->treeModel();
        ASSERT_EQ(tree->rowCount(), 2);
        EXPECT_EQ(tree->index(0, 0).data().toString(), "Marketing");
        EXPECT_EQ(tree->index(0, 0, tree->index(0, 0)).data().toString(), "Emails");
        EXPECT_EQ(tree->index(1, 0).data().toString(), "Notes");

        browser.clickLeaf("emails");
        ASSERT_TRUE(waitFor([&] { return browser.idle(); }));
        ASSERT_EQ(browser.rows(), 2);
        EXPECT_EQ(browser.rowName(0), "Welcome");
        EXPECT_EQ(browser.rowName(1), "Thanks");
        EXPECT_EQ(browser.pane->count()->text(), "2 prompts");

        browser.clickRow(0, RemotePromptRow::Target::name);
        ASSERT_TRUE(browser.preview());
        EXPECT_EQ(browser.preview()->contentView()->toPlainText(), "# Welcome\n\nBody of welcome");
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(browser.preview()->copyButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "# Welcome\n\nBody of welcome");
        QTest::mouseClick(browser.preview()->doneButton(), Qt::LeftButton);
        EXPECT_FALSE(browser.preview() && browser.preview()->isVisible());

        browser.clickRow(1, RemotePromptRow::Target::copy);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "# Thanks\n\nBody of thanks");
        // Joins the section's and the pane's status text, which read empty while online.
        statuses.push_back(browser.section->status()->text() + " | " + browser.pane->status()->text());
    };

    browse(online);
    // Destroying the server leaves the same address with nothing behind it; the second window can
    // show only what the first one cached.
    server_.reset();  // the web host is gone; the window is opened again
    browse(online);
    // The first, online run shows no status; the second names the cached catalog and the cached
    // prompts.
    EXPECT_EQ(statuses, (QStringList{" | ", "Offline · showing cached catalog | Offline · showing cached prompts"}));
}

}  // namespace
