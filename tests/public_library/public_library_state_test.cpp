/*
 * Exercises PublicLibraryState, which downloads a remote catalog and then the prompts of a
 * selected category, falling back to the on-disk cache when a download fails. Each test serves
 * responses from the fixture's loopback server and drives loadRemoteCatalog, selectRemoteCategory
 * or openPublicLibrary. It then polls until neither the catalog nor the items are loading before
 * it checks categories, items, selection and status texts. Held deliveries keep a download open,
 * so cancellation and stale results can be checked while a request is in flight. Cache files are
 * inspected by name to show which downloads were stored.
 */
#include "network_fixture.h"

#include "public_library/public_library_state.h"
#include "public_library/remote_cache.h"

using namespace testing_support;
using namespace public_library;

namespace {

class PublicLibraryStateTest : public NetworkTest {
protected:
    // Both flags must be false because a finished catalog load can start an items load for the
    // selection it makes; waiting on the catalog flag alone would check items too early.
    static bool idle(const PublicLibraryState& state) {
        return !state.remoteCatalogLoading() && !state.remoteItemsLoading();
    }
    // Reduces items to their ids in order, so checks compare which prompts are shown and in what
    // order, not their names or contents.
    static std::vector<std::string> itemIDs(const PublicLibraryState& state) {
        std::vector<std::string> ids;
        for (const auto& item : state.remoteItems()) ids.push_back(item.id);
        return ids;
    }
    // Serves the category's prompts with their ids as contents.
    void serveItems(const RemoteCategory& category) {
        // Every prompt of the category is served, so any later selection of it finds all its
        // downloads.
        for (const auto& prompt : category.prompts)
            serve(QByteArray::fromStdString(prompt.path), QByteArray::fromStdString(prompt.id));
    }
};

// A duplicate load while one runs starts no second request, a non-empty catalog leaves the status
// empty, and an empty catalog gets its own message.
TEST_F(PublicLibraryStateTest, CatalogStatusOnline) {
    serveCatalog({1, {category("a", {}), category("b", {})}});
    PublicLibraryState state(connection(), offload());
    state.loadRemoteCatalog();
    state.loadRemoteCatalog();  // at most one load runs
    // The loading flag is set as soon as the load is called, before any response arrives.
    EXPECT_TRUE(state.remoteCatalogLoading());
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.remoteCategories().size(), 2u);
    EXPECT_EQ(state.remoteCatalogStatus(), "");
    // One request for the two calls shows the second call was dropped, not queued.
    EXPECT_EQ(server_->requestCount(at("catalog.json")), 1);
    // Loading the catalog by itself does not switch the view to the public library.
    EXPECT_FALSE(state.remoteSelected());

    // The second load replaces the two categories with none.
    serveCatalog({1, {}});
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_TRUE(state.remoteCategories().empty());
    EXPECT_EQ(state.remoteCatalogStatus(), "No published categories yet.");
}

// Without a cache, a failed download leaves no categories and asks for a retry; with a cache, the
// cached catalog and prompts appear with offline statuses.
TEST_F(PublicLibraryStateTest, OfflineShowsWhatTheCacheHas) {
    const auto emails = category("emails", {"welcome"});
    const auto other = category("other", {"x"});
    {
        // closedPort makes every request fail; the scope ends this state before the cache is
        // written, so the second state starts from nothing.
        PublicLibraryState state(connection(closedPort()), offload());
        state.loadRemoteCatalog();
        ASSERT_TRUE(waitFor([&] { return idle(state); }));
        EXPECT_TRUE(state.remoteCategories().empty());
        EXPECT_EQ(state.remoteCatalogStatus(), "Public library unavailable. Refresh to retry.");
    }

    ASSERT_TRUE(writeCachedCatalog({1, {emails, other}}));
    const std::vector<library::MarkdownItem> cachedItems = {{"welcome", "Prompt welcome", "cached text"}};
    // Only "emails" gets cached prompts; "other" has none, which the last step relies on.
    ASSERT_TRUE(writeCachedCategory({emails, cachedItems}));
    PublicLibraryState state(connection(closedPort()), offload());
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    // The cache was read before the download failed: the status says so.
    EXPECT_EQ(state.remoteCategories(), (std::vector{emails, other}));
    EXPECT_EQ(state.remoteCatalogStatus(), "Offline · showing cached catalog");

    state.selectRemoteCategory("emails");
    // Even when only the cache can answer, the selection loads in the background and the flag is
    // set at once.
    EXPECT_TRUE(state.remoteItemsLoading());
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.remoteItems(), cachedItems);
    EXPECT_EQ(state.remoteItemsStatus(), "Offline · showing cached prompts");

    state.selectRemoteCategory("other");
    // A new selection clears the previous category's status immediately.
    EXPECT_EQ(state.remoteItemsStatus(), "");
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_TRUE(state.remoteItems().empty());
    // A category with neither a download nor a cache entry shows no items and the retry message.
    EXPECT_EQ(state.remoteItemsStatus(), "Prompts unavailable. Refresh to retry.");
}

// Both prompt downloads are held, so the first selection's request is still open when the second
// selection is made.
TEST_F(PublicLibraryStateTest, OnlyTheLatestSelectionChangesWhatIsShown) {
    const auto first = category("first", {"a"});
    const auto second = category("second", {"b"});
    serveCatalog({1, {first, second}});
    serve("first/a.md", {200, "a", {}, LoopbackServer::Delivery::held});
    serve("second/b.md", {200, "b", {}, LoopbackServer::Delivery::held});
    PublicLibraryState state(connection(), offload());
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));

    state.selectRemoteCategory("first");
    // Waiting for the request to arrive makes the cancellation hit a download already in flight.
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(at("first/a.md")) == 1; }));
    // The first task is kept so it can be checked after the selection has moved on.
    const auto firstTask = state.remoteTask();
    state.selectRemoteCategory("second");
    // Selecting another category cancels the previous task synchronously.
    EXPECT_TRUE(firstTask->isCancelled());
    ASSERT_TRUE(waitFor(
        [&] { return server_->abandoned(at("first/a.md")) == 1 && server_->requestCount(at("second/b.md")) == 1; }));
    // The first download has ended by now; it changed nothing.
    EXPECT_TRUE(state.remoteItemsLoading());
    // The abandoned first download put none of its items or status into the state.
    EXPECT_TRUE(state.remoteItems().empty());
    EXPECT_EQ(state.remoteItemsStatus(), "");

    // Only releasing the second download lets the state become idle.
    server_->release(at("second/b.md"));
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.selectedRemoteID(), "second");
    EXPECT_EQ(itemIDs(state), std::vector<std::string>{"b"});
    EXPECT_EQ(state.remoteItemsStatus(), "");
    // Only the download that completed for the current selection wrote a cache file.
    EXPECT_FALSE(std::filesystem::exists(cacheFile("category-first.json")));
    EXPECT_TRUE(std::filesystem::exists(cacheFile("category-second.json")));
}

// Cancelling the current task directly ends loading without clearing the cached items or reporting
// an error.
TEST_F(PublicLibraryStateTest, CancellingTheLatestTaskOnlyEndsLoading) {
    const auto held = category("held", {"a"});
    serveCatalog({1, {held}});
    serve("held/a.md", {200, "new", {}, LoopbackServer::Delivery::held});
    const std::vector<library::MarkdownItem> cachedItems = {{"a", "Prompt a", "old"}};
    // The cached items differ from the served content, so what is shown after cancelling shows
    // which source won.
    ASSERT_TRUE(writeCachedCategory({held, cachedItems}));
    PublicLibraryState state(connection(), offload());
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));

    state.selectRemoteCategory("held");
    ASSERT_TRUE(waitFor([&] { return server_->requestCount(at("held/a.md")) == 1; }));
    // The task is cancelled itself rather than replaced by a new selection.
    state.remoteTask()->cancel();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.remoteItems(), cachedItems);
    // A cancelled download is not treated as a failure, so no offline or retry text appears.
    EXPECT_EQ(state.remoteItemsStatus(), "");
}

TEST_F(PublicLibraryStateTest, CatalogRefreshSelectsAgain) {
    const auto kept = category("kept", {"k"});
    const auto gone = category("gone", {"g"});
    const auto fresh = category("fresh", {"f"});
    // All three categories' prompts are served up front, so every reselection below can download.
    for (const auto& record : {kept, gone, fresh}) serveItems(record);
    serveCatalog({1, {kept, gone}});
    PublicLibraryState state(connection(), offload());
    int searchClears = 0;
    // Counts searchCleared emissions to show each catalog load that reselects clears the search
    // once.
    QObject::connect(&state, &PublicLibraryState::searchCleared, [&] { ++searchClears; });
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    state.selectRemoteCategory("gone");
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(itemIDs(state), std::vector<std::string>{"g"});

    // The selected category left the catalog: the first one takes its place.
    serveCatalog({1, {fresh, kept}});
    // Reset so only the refresh below is counted.
    searchClears = 0;
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.selectedRemoteID(), "fresh");
    EXPECT_EQ(itemIDs(state), std::vector<std::string>{"f"});
    // "gone" left the catalog, so "fresh", the first category, was selected and its prompts
    // loaded.
    EXPECT_EQ(searchClears, 1);

    // A failed refresh keeps the catalog and selection, and still starts over.
    serve("catalog.json", LoopbackServer::Response{404, {}});
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.remoteCatalogStatus(), "Offline · showing cached catalog");
    EXPECT_EQ(state.selectedRemoteID(), "fresh");
    // A second request for fresh/f.md shows the selected category is downloaded again even after a
    // failed refresh.
    EXPECT_EQ(server_->requestCount(at("fresh/f.md")), 2);
    EXPECT_EQ(searchClears, 2);

    // An empty catalog clears the selection, while the public library stays the selected view.
    serveCatalog({1, {}});
    state.loadRemoteCatalog();
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_TRUE(state.remoteSelected());
    EXPECT_EQ(state.selectedRemoteID(), std::nullopt);
    EXPECT_EQ(state.selectedRemoteCategory(), nullptr);
    EXPECT_TRUE(state.remoteItems().empty());
    EXPECT_EQ(state.remoteCatalogStatus(), "No published categories yet.");
}

// Opening triggers a catalog load only when nothing is loaded; reopening after a linked folder
// reuses what is shown.
TEST_F(PublicLibraryStateTest, OpeningThePublicLibrary) {
    const auto only = category("only", {"o"});
    serveCatalog({1, {only}});
    serveItems(only);
    PublicLibraryState state(connection(), offload());

    // Nothing loaded yet: opening loads the catalog, which then selects its first category.
    state.openPublicLibrary();
    // The view switches synchronously, before the catalog arrives.
    EXPECT_TRUE(state.remoteSelected());
    EXPECT_TRUE(state.remoteCatalogLoading());
    ASSERT_TRUE(waitFor([&] { return idle(state); }));
    EXPECT_EQ(state.selectedRemoteID(), "only");
    EXPECT_EQ(itemIDs(state), std::vector<std::string>{"o"});

    // Coming back from a linked folder keeps what is shown and downloads nothing.
    state.showLinkedFolder();
    // Showing a linked folder deselects the public library without touching its loaded items.
    EXPECT_FALSE(state.remoteSelected());
    state.openPublicLibrary();
    EXPECT_TRUE(state.remoteSelected());
    EXPECT_FALSE(state.remoteItemsLoading());
    EXPECT_FALSE(state.remoteCatalogLoading());
    EXPECT_EQ(itemIDs(state), std::vector<std::string>{"o"});
    // The count still at one proves reopening downloaded nothing.
    EXPECT_EQ(server_->requestCount(at("only/o.md")), 1);
}

}  // namespace
