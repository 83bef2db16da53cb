/*
 * Drives ui::ContentView through the ContentViewTest fixture: each test links folders into the
 * store, loads or starts the view, acts on it, and calls settle() before it checks the outcome.
 * Timer ticks stand in for the periodic refresh that rereads the disk. Several tests pin down when
 * a tick may change what is shown: not while a modal state is open, and not at all when nothing
 * changed. Others cover adding and reconnecting folders through the picker, locale-aware name
 * search, the start that lists names before texts, reordering by drag text or move commands,
 * sorting and category editing.
 */
#include "ui_test_support.h"

#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_list_pane.h"

#include <QLocale>
#include <QSignalSpy>

using library::Category;
using testing::ElementsAre;

// With no folder, folder commands and sorting are off and the title falls back to "My Prompts".
// Linking a categorized empty folder turns on folder commands only, and the breadcrumb joins the
// category parts and the folder name with " / ". Sorting waits until the folder holds a file.
TEST_F(ContentViewTest, FolderCommandsFollowTheSelectedFolderAndItsFiles) {
    ASSERT_TRUE(load());
    EXPECT_FALSE(view_->canUseFolderCommands());
    EXPECT_FALSE(view_->canSort());
    EXPECT_EQ(view_->detailTitle(), "My Prompts");
    EXPECT_EQ(view_->breadcrumb(), "");

    // The link is made behind the view's back, so only the next timer tick makes the view notice
    // it.
    link(folder("Empty"), std::vector<std::string>{"Development", "Java"});
    view_->timerTick();
    settle();
    EXPECT_TRUE(view_->canUseFolderCommands());
    EXPECT_FALSE(view_->canSort());
    EXPECT_EQ(view_->detailTitle(), "Empty");
    EXPECT_EQ(view_->breadcrumb(), "Development / Java / Empty");

    testing_support::writeText(root_ / "folders" / "Empty" / "a.md", "a");
    view_->timerTick();
    settle();
    EXPECT_TRUE(view_->canSort());
}

// A folder added while a categorized folder is selected and a search is typed takes that folder's
// category, becomes the selection and clears the search.
TEST_F(ContentViewTest, AddGivesTheNewFolderTheSelectedFoldersCategoryAndSelectsIt) {
    const auto java = link(folder("Java"), std::vector<std::string>{"Development", "Java"});
    ASSERT_TRUE(load());
    view_->selectFolder(java);
    view_->setSearch(QStringLiteral("tips"));

    view_->addFolder();
    EXPECT_TRUE(view_->showingFolderPicker());
    EXPECT_THAT(view_->addCategory(), ElementsAre("Development", "Java"));
    // The picker answers with the chosen paths; this single path adds one folder, appended after
    // Java.
    view_->folderPickerFinished(std::vector<std::string>{folder("Kotlin").string()});
    settle();

    EXPECT_FALSE(view_->showingFolderPicker());
    EXPECT_FALSE(view_->error()) << *view_->error();
    ASSERT_EQ(view_->folders().size(), 2u);
    const auto& added = view_->folders()[1];
    EXPECT_EQ(added.category, (Category{{"Development", "Java"}}));
    EXPECT_EQ(view_->selectedFolderID(), added.id);
    EXPECT_TRUE(view_->search().isEmpty());
}

// While the public library is shown there is no selected local folder, so the new folder gets an
// empty category, and finishing the add leaves the remote view.
TEST_F(ContentViewTest, AddWhileThePublicLibraryIsShownGivesNoCategory) {
    const auto java = link(folder("Java"), std::vector<std::string>{"Development"});
    ASSERT_TRUE(load());
    view_->remote().openPublicLibrary();
    ASSERT_TRUE(view_->remote().remoteSelected());
    EXPECT_FALSE(view_->hasSelectedLocalFolder());

    view_->addFolder();
    EXPECT_TRUE(view_->addCategory().empty());
    view_->folderPickerFinished(std::vector<std::string>{folder("Notes").string()});
    settle();
    EXPECT_FALSE(view_->remote().remoteSelected());
    ASSERT_EQ(view_->folders().size(), 2u);
    EXPECT_EQ(view_->folders()[1].category, Category{std::vector<std::string>{}});
    EXPECT_EQ(view_->selectedFolderID(), view_->folders()[1].id);
}

// An empty path list counts as a cancel: no error and no folder. A failure's message is shown word
// for word, markup included, and the picker closes.
TEST_F(ContentViewTest, PickerFailureIsShownAndCancelChangesNothing) {
    ASSERT_TRUE(load());
    view_->addFolder();
    view_->folderPickerFinished(std::vector<std::string>{});
    settle();
    EXPECT_FALSE(view_->error());
    EXPECT_TRUE(view_->folders().empty());

    view_->addFolder();
    view_->folderPickerFinished(base::failure(base::Error{"Picker", 3, "The chooser <b>failed</b>."}));
    settle();
    EXPECT_EQ(view_->error(), "The chooser <b>failed</b>.");
    EXPECT_FALSE(view_->showingFolderPicker());
}

// Cancelling the picker during a reconnect must clear reconnectingFolderID. Otherwise the next add
// would repoint First instead of appending Second, which the path check on First would catch.
TEST_F(ContentViewTest, CancelledReconnectDoesNotTurnTheNextAddIntoAReconnect) {
    const auto first = folder("First", {"a.md"});
    link(first);
    ASSERT_TRUE(load());

    view_->reconnectFolder();
    EXPECT_EQ(view_->reconnectingFolderID(), view_->selectedFolderID());
    view_->folderPickerFinished(std::vector<std::string>{});
    settle();
    EXPECT_FALSE(view_->reconnectingFolderID());

    view_->addFolder();
    view_->folderPickerFinished(std::vector<std::string>{folder("Second").string()});
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("First", "Second"));
    EXPECT_EQ(view_->folders()[0].path, first.string());
}

// Names match without case once the search is trimmed: " \tTips\n" acts as "Tips", and blank
// searches show every file. "JAVA" finds java-tips.md but not kotlin.md, although kotlin.md's text
// contains "JAVA", and words found only in texts match nothing.
TEST_F(ContentViewTest, SearchMatchesTrimmedNamesWithoutCaseAndNeverContents) {
    testing_support::writeText(folder("Prompts") / "java-tips.md", "Spring beans");
    testing_support::writeText(root_ / "folders" / "Prompts" / "kotlin.md", "also about JAVA interop");
    link(root_ / "folders" / "Prompts");
    ASSERT_TRUE(load());

    const std::vector<std::pair<QString, std::vector<std::string>>> cases{
        {QStringLiteral(""), {"java-tips.md", "kotlin.md"}},
        {QStringLiteral("   "), {"java-tips.md", "kotlin.md"}},
        {QStringLiteral("JAVA"), {"java-tips.md"}},
        {QStringLiteral(" \tTips\n"), {"java-tips.md"}},
        {QStringLiteral("Spring"), {}},
        {QStringLiteral("interop"), {}},
    };
    for (const auto& [search, expected] : cases) {
        view_->setSearch(search);
        EXPECT_EQ(visibleNames(), expected) << search.toStdString();
    }
}

// Under both the German and the French default locale, case folds but accents do not. "über" finds
// "ÜBERSICHT.md" but not "uber.md", and "STRASSE" finds nothing, so ß is never expanded to ss.
// EXPECT, not ASSERT, is used inside the loop, so the locale restore below always runs.
TEST_F(ContentViewTest, SearchFoldsCaseByGermanAndFrenchRules) {
    link(folder("Prompts", {"ÜBERSICHT.md", "uber.md", "ÉTÉ.md", "Straße.md"}));
    ASSERT_TRUE(load());
    const QLocale system;
    for (const char* language : {"de_DE", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(language)));
        const std::vector<std::pair<QString, std::vector<std::string>>> cases{
            {QStringLiteral("über"), {"ÜBERSICHT.md"}},  // accents count
            {QStringLiteral("été"), {"ÉTÉ.md"}},
            {QStringLiteral("STRASSE"), {}},  // no folding of ß to ss
            {QStringLiteral("straße"), {"Straße.md"}},
        };
        for (const auto& [search, expected] : cases) {
            view_->setSearch(search);
            EXPECT_THAT(visibleNames(), testing::UnorderedElementsAreArray(expected))
                << language << ": " << search.toStdString();
        }
    }
    // The default locale is process-wide, so it is put back for the tests that follow.
    QLocale::setDefault(system);
}

// A tick keeps the typed search, while choosing another folder clears it.
TEST_F(ContentViewTest, SelectingAFolderClearsTheSearchAndReloadsKeepIt) {
    const auto a = link(folder("A", {"a.md"}));
    const auto b = link(folder("B", {"b.md"}));
    ASSERT_TRUE(load());
    view_->setSearch(QStringLiteral("a"));
    view_->timerTick();
    settle();
    EXPECT_EQ(view_->search(), QStringLiteral("a"));
    view_->selectFolder(b);
    EXPECT_TRUE(view_->search().isEmpty());
    EXPECT_EQ(view_->selectedFolderID(), b);
    EXPECT_NE(a, b);
}

// When the selected folder leaves the store, the next tick selects the first one left. When none
// is left, the selection is empty and the title returns to "My Prompts".
TEST_F(ContentViewTest, ReloadSelectsTheFirstFolderWhenTheSelectedOneVanished) {
    const auto a = link(folder("A"));
    const auto b = link(folder("B"));
    ASSERT_TRUE(load());
    EXPECT_EQ(view_->selectedFolderID(), a);
    view_->selectFolder(b);

    ASSERT_TRUE(store_.removeFolder(b));
    view_->timerTick();
    settle();
    EXPECT_EQ(view_->selectedFolderID(), a);

    ASSERT_TRUE(store_.removeFolder(a));
    view_->timerTick();
    settle();
    EXPECT_FALSE(view_->selectedFolderID());
    EXPECT_EQ(view_->detailTitle(), "My Prompts");
}

// For each modal state, a file added on disk while the state is open must not appear on the next
// tick, and it must appear on the first tick after the state closes. The files counter starts at 1
// for a.md and is raised before naming, so the new names are new-2.md, new-3.md and so on, and it
// always equals the number of files on disk.
TEST_F(ContentViewTest, TimerTicksWaitWhileAModalStateIsOpen) {
    const auto notes = folder("Notes", {"a.md"});
    const auto id = link(notes);
    ASSERT_TRUE(load());
    int files = 1;
    const auto addFileOnDisk = [&] {
        testing_support::writeText(notes / ("new-" + std::to_string(++files) + ".md"), "x");
    };
    const auto shownFiles = [&] { return view_->folders().front().items.size(); };

    struct Case {
        const char* state;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Case> paused{
        {"folder picker", [&] { view_->addFolder(); },
         [&] {
             view_->folderPickerFinished(std::vector<std::string>{});
             settle();
         }},
        {"category editor", [&] { view_->beginCategoryEdit(id); },
         [&] {
             // This state is closed by replacing the view with a fresh one and loading it, which
             // is why the later checks use view_ anew.
             view_ = makeView();
             load();
         }},
        {"folder removal", [&] { view_->requestFolderRemoval(); },
         [&] {
             view_ = makeView();
             load();
         }},
    };
    for (const auto& [state, open, close] : paused) {
        open();
        const auto before = shownFiles();
        addFileOnDisk();
        view_->timerTick();
        settle();
        EXPECT_EQ(shownFiles(), before) << state;
        close();
        view_->timerTick();
        settle();
        // After closing, the listing must hold every file written so far, including the one held
        // back while the state was open.
        EXPECT_EQ(shownFiles(), size_t(files)) << state;
    }

    // The help sheet does not stop the refresh.
    view_->showInstructions(true);
    addFileOnDisk();
    view_->timerTick();
    settle();
    EXPECT_EQ(shownFiles(), size_t(files));
}

// The first tick runs before the spies are attached, so only the two later ticks, with nothing
// changed on disk, are counted. Those ticks must emit neither signal and leave the snapshot equal.
TEST_F(ContentViewTest, AnIdleTickLeavesTheFolderListAlone) {
    link(folder("A", {"a.md", "b.md"}), std::vector<std::string>{"X"});
    link(folder("B", {"c.md"}));
    ASSERT_TRUE(load());
    view_->timerTick();
    settle();
    const auto snapshot = view_->folderSnapshot();
    QSignalSpy folders(view_.get(), &ui::ContentView::foldersChanged);
    QSignalSpy selection(view_.get(), &ui::ContentView::selectionChanged);
    view_->timerTick();
    settle();
    view_->timerTick();
    settle();
    EXPECT_EQ(folders.count(), 0);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(view_->folderSnapshot(), snapshot);
}

// Two vanished folders yield one error with one warning per line, in link order, each starting
// with the folder's name and ": ".
TEST_F(ContentViewTest, RefreshShowsEveryWarningOnALineOfItsOwn) {
    const auto gone = folder("Gone");
    const auto lost = folder("Lost");
    link(gone);
    link(lost);
    link(folder("Kept", {"a.md"}));
    ASSERT_TRUE(load());
    fs::remove_all(gone);
    fs::remove_all(lost);

    view_->refreshLibrary();
    settle();
    ASSERT_TRUE(view_->error());
    const auto& message = *view_->error();
    // One line break, and none after it, means exactly two lines.
    const auto lineBreak = message.find('\n');
    ASSERT_NE(lineBreak, std::string::npos) << message;
    EXPECT_EQ(message.find('\n', lineBreak + 1), std::string::npos) << message;
    EXPECT_TRUE(message.starts_with("Gone: ")) << message;
    EXPECT_TRUE(message.substr(lineBreak + 1).starts_with("Lost: ")) << message;

    // The timer drops the same warnings.
    view_->dismissError();
    view_->timerTick();
    settle();
    EXPECT_FALSE(view_->error());
}

// start() first shows the listing with empty texts (textsLoaded false). An editor opened in that
// window reads its file from disk, and a search typed then stays pending. loadTexts() then sends a
// second foldersChanged carrying the texts, and the pending search answers from them.
TEST_F(ContentViewTest, StartShowsTheListingFirstAndAnEditorOpenedMeanwhileGetsTheFileText) {
    const auto notes = folder("Notes", {"a.md", "b.md"});
    testing_support::writeText(notes / "b.md", "# b.md\nunicorn\n");
    link(notes, std::vector<std::string>{"Work"});
    // Each foldersChanged records the first folder's name, its first file's name and text, and
    // textsLoaded.
    std::vector<std::pair<std::vector<std::string>, bool>> shown;  // names and whether texts had come
    QObject::connect(view_.get(), &ui::ContentView::foldersChanged, [&] {
        const auto& folder = view_->folders().front();
        shown.emplace_back(std::vector<std::string>{folder.name, folder.items[0].name, folder.items[0].content.text()},
                           view_->textsLoaded());
    });
    view_->start();
    settle();
    using Shown = std::pair<std::vector<std::string>, bool>;
    EXPECT_THAT(shown, ElementsAre(Shown{{"Notes", "a.md", ""}, false}));
    view_->editFile(view_->folders().front().items[0].id);
    view_->librarySearch().open();
    view_->librarySearch().setQuery(QStringLiteral("unicorn"));
    settle();
    // The editor reads its file from the disk, not from the listing's empty texts.
    ASSERT_TRUE(view_->editor());
    EXPECT_EQ(view_->editor()->content, "# a.md\n");
    EXPECT_TRUE(view_->librarySearch().searching());
    EXPECT_TRUE(view_->librarySearch().results().empty());

    int started = 0;
    QObject::connect(view_.get(), &ui::ContentView::started, [&] { ++started; });
    view_->loadTexts();
    view_->loadTexts();  // acts once
    settle();
    EXPECT_EQ(started, 1);
    EXPECT_THAT(shown, ElementsAre(Shown{{"Notes", "a.md", ""}, false}, Shown{{"Notes", "a.md", "# a.md\n"}, true}));
    EXPECT_EQ(view_->folders().front().category, (Category{{"Work"}}));
    // The search typed before the texts came answers from them, not from the empty ones.
    const auto& search = view_->librarySearch();
    // WaitForMoreEvents blocks until an event comes, so the loop only wakes when there is work to
    // do; the 30-second deadline bounds it.
    const QDeadlineTimer deadline(30'000);
    while (search.searching() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_EQ(search.results().size(), 1u);
    EXPECT_EQ(search.results().front().itemName, "b.md");
}

// Before loadTexts() the row's CharactersRole is an empty QString. After it the row reads "0
// chars", even though the empty file's loaded folder may compare equal to the listing.
TEST_F(ContentViewTest, FileRowsSayHowLongTheirTextsAreOnceTheTextsArrive) {
    // An empty file: its folder as loaded may equal the listing, and its row must learn its length all the same.
    const auto notes = folder("Notes", {"empty.md"});
    testing_support::writeText(notes / "empty.md", "");
    link(notes);
    ui::FileListPane pane(*view_);
    const auto length = [&] { return pane.model()->index(0).data(ui::FileListModel::CharactersRole).toString(); };
    view_->start();
    settle();
    ASSERT_EQ(pane.model()->rowCount(), 1);
    EXPECT_EQ(length(), QString());
    view_->loadTexts();
    settle();
    EXPECT_EQ(length(), QStringLiteral("0 chars"));
}

// An unreadable folders file produces a non-empty error and no folders, and the file is left byte
// for byte as written. The refresh timer still runs every 3000 ms.
TEST_F(ContentViewTest, AFailingFirstStartStepShowsTheAlertAndLeavesTheFileAlone) {
    const std::string broken = "{ not json";
    testing_support::writeText(store_.foldersFileURL(), broken);
    view_->start();
    view_->loadTexts();
    settle();
    ASSERT_TRUE(view_->error());
    EXPECT_FALSE(view_->error()->empty());
    EXPECT_TRUE(view_->folders().empty());
    EXPECT_EQ(testing_support::readText(store_.foldersFileURL()), broken);
    // The window still refreshes later, quietly.
    EXPECT_TRUE(view_->refreshTimer().isActive());
    EXPECT_EQ(view_->refreshTimer().interval(), 3000);
}

// A drop is ignored when the dragged folder is dropped on itself, the target is in another
// category, the ID is unknown, or the text is not the exact drag text: a URL holding the ID and
// the bare ID both fail.
TEST_F(ContentViewTest, FolderDropsMoveOnlyWithinTheirGroup) {
    const auto first = link(folder("First"));
    const auto second = link(folder("Second"));
    const auto third = link(folder("Third"));
    const auto other = link(folder("Other"), std::vector<std::string>{"Elsewhere"});
    ASSERT_TRUE(load());

    const std::vector<std::pair<QString, std::string>> ignored{
        {ui::ContentView::folderDragText(first), first},
        {ui::ContentView::folderDragText(first), other},
        {ui::ContentView::folderDragText("no-such-folder"), first},
        {QStringLiteral("https://example.com/") + QString::fromStdString(first), second},
        {QString::fromStdString(first), second},
    };
    for (const auto& [text, target] : ignored) {
        view_->dropFolderText(text, target);
        settle();
        EXPECT_THAT(folderNames(), ElementsAre("First", "Second", "Third", "Other")) << text.toStdString();
    }
    EXPECT_FALSE(view_->error());

    // Dropped on a folder above it, a folder takes that place: Third on First gives Third, First,
    // Second. Dropped on a folder below it, it lands after that folder: Third on Second gives
    // First, Second, Third.
    view_->dropFolderText(ui::ContentView::folderDragText(third), first);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("Third", "First", "Second", "Other"));
    view_->dropFolderText(ui::ContentView::folderDragText(third), second);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("First", "Second", "Third", "Other"));
}

// Steps count only folders of the same category. Moving A1 down from A1, X, A2 puts it right after
// A2, giving X, A2, A1. A step up from the first of its category, or down from the last, changes
// nothing.
TEST_F(ContentViewTest, MoveUpAndDownStepWithinTheCategory) {
    const auto a1 = link(folder("A1"), std::vector<std::string>{"A"});
    link(folder("X"), std::vector<std::string>{"B"});
    const auto a2 = link(folder("A2"), std::vector<std::string>{"A"});
    ASSERT_TRUE(load());

    view_->selectFolder(a1);
    view_->moveSelectedFolder(-1);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("A1", "X", "A2"));
    view_->moveSelectedFolder(1);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("X", "A2", "A1"));
    view_->moveSelectedFolder(1);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("X", "A2", "A1"));
    view_->selectFolder(a2);
    view_->moveSelectedFolder(1);
    settle();
    EXPECT_THAT(folderNames(), ElementsAre("X", "A1", "A2"));
    EXPECT_FALSE(view_->error());
}

// The view's reorder is built from a list that no longer matches the store, so it is refused with
// this message rather than applied.
TEST_F(ContentViewTest, AFailedReorderIsShown) {
    const auto a = link(folder("A"));
    const auto b = link(folder("B"));
    ASSERT_TRUE(load());
    // Another program adds a folder after the window last read the list.
    link(folder("C"));
    view_->dropFolderText(ui::ContentView::folderDragText(b), a);
    settle();
    EXPECT_EQ(view_->error(), "The folder list changed. Refresh and try again.");
}

// Each sort reorders the selected folder's files, and the visible names follow.
TEST_F(ContentViewTest, SortMenuOrdersTheSelectedFolder) {
    link(folder("Notes", {"b.md", "a.md", "c.md"}));
    ASSERT_TRUE(load());
    view_->sortSelectedFolder(library::SortOrder::descending);
    settle();
    EXPECT_THAT(visibleNames(), ElementsAre("c.md", "b.md", "a.md"));
    view_->sortSelectedFolder(library::SortOrder::ascending);
    settle();
    EXPECT_THAT(visibleNames(), ElementsAre("a.md", "b.md", "c.md"));
}

// The draft joins the folder's category parts with " / ". An unknown ID on a fresh view gives an
// empty draft.
TEST_F(ContentViewTest, SetCategoryOpensTheEditorWithTheFoldersPath) {
    const auto id = link(folder("Notes"), std::vector<std::string>{"A", "B"});
    ASSERT_TRUE(load());
    view_->beginCategoryEdit(id);
    EXPECT_TRUE(view_->categoryEditor());
    EXPECT_EQ(view_->categoryFolderID(), id);
    EXPECT_EQ(view_->categoryDraft(), "A / B");

    view_ = makeView();
    view_->beginCategoryEdit("missing");
    EXPECT_EQ(view_->categoryDraft(), "");
}
