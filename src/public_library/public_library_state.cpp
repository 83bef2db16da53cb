/*
 * Holds the public library pane's state: the remote catalog, the selected category, its prepared
 * items, loading flags and status texts, with changed() emitted after updates. loadRemoteCatalog
 * and selectRemoteCategory each post a cache read through offload before starting the network
 * fetch; because the fetch's result also comes back through offload, the cached data is applied
 * first and fresh data replaces it. Each selection gets a new UUID in remoteRequest_ and a new
 * PublicTask, so results of an older selection are dropped and its download is abandoned.
 * prepareRemoteItems pairs items with their catalog descriptions and, when a fold function is set,
 * folded names.
 */
#include "public_library/public_library_state.h"

#include "public_library/remote_cache.h"
#include "public_library/texts.h"

#include <string_view>
#include <unordered_map>

namespace public_library {

using base::Result;

// descriptions, and foldedNames when fold is set, line up index for index with items; an item
// whose id is not among the category's prompts gets no description.
std::shared_ptr<const RemoteItems> prepareRemoteItems(std::vector<library::MarkdownItem> items,
                                                      const RemoteCategory& category, const FoldName& fold) {
    auto prepared = std::make_shared<RemoteItems>();
    std::unordered_map<std::string_view, const RemotePrompt*> prompts;
    prompts.reserve(category.prompts.size());
    // The first prompt with an id wins, as in a lookup by id in list order.
    for (const auto& prompt : category.prompts) prompts.emplace(prompt.id, &prompt);
    prepared->descriptions.reserve(items.size());
    for (const auto& item : items) {
        const auto found = prompts.find(item.id);
        prepared->descriptions.push_back(found != prompts.end() ? found->second->description : std::nullopt);
    }
    // Without a fold function foldedNames stays empty.
    if (fold) {
        prepared->foldedNames.reserve(items.size());
        for (const auto& item : items) prepared->foldedNames.push_back(fold(prepared->foldedLocale, item.name));
    }
    prepared->items = std::move(items);
    return prepared;
}

PublicLibraryState::PublicLibraryState(PublicLibraryConnection connection, Offload offload, FoldName fold,
                                       QObject* parent)
    : QObject(parent),
      offload_(offload),
      fold_(std::move(fold)),
      client_(std::move(connection), std::move(offload)) {}

// Linear search by id; gives null when nothing is selected or the selected id is missing from the
// current catalog.
const RemoteCategory* PublicLibraryState::selectedRemoteCategory() const {
    if (!selectedRemoteID_) return nullptr;
    for (const auto& category : *remoteCategories_)
        if (category.id == *selectedRemoteID_) return &category;
    return nullptr;
}

std::optional<std::string> PublicLibraryState::firstCategoryID() const {
    if (remoteCategories_->empty()) return std::nullopt;
    return remoteCategories_->front().id;
}

void PublicLibraryState::setRemoteCategories(std::vector<RemoteCategory> categories) {
    // The catalog is swapped for a new vector rather than changed in place, so categories still
    // held through shared pointers by running fetches stay valid.
    remoteCategories_ = std::make_shared<const std::vector<RemoteCategory>>(std::move(categories));
}

void PublicLibraryState::setRemoteItems(std::shared_ptr<const RemoteItems> items) { remoteItems_ = std::move(items); }

void PublicLibraryState::loadRemoteCatalog() {
    // Only one catalog fetch runs at a time; the flag clears only in the fetch's completion.
    if (remoteCatalogLoading_) return;
    remoteCatalogLoading_ = true;
    // Posted before the download can end, so the cached catalog never replaces a fresh one.
    if (remoteCategories_->empty())
        offloadThen(
            offload_, this, [] { return readCachedCatalog(); },
            [this](std::optional<std::vector<RemoteCategory>> cached) {
                // A missing cache, or a catalog that arrived by another route first, leaves the
                // current catalog alone.
                if (!cached || !remoteCategories_->empty()) return;
                setRemoteCategories(std::move(*cached));
                emit changed();
            });
    emit changed();

    client_.fetchCatalog(std::make_shared<PublicTask>(), [this](Result<std::vector<RemoteCategory>> categories) {
        if (categories) {
            setRemoteCategories(std::move(*categories));
            // An empty status means the catalog loaded with at least one category.
            remoteCatalogStatus_ = remoteCategories_->empty() ? text::noCategories : "";
        } else {
            // A failed fetch counts as offline when categories are already shown from the cache or
            // an earlier fetch.
            remoteCatalogStatus_ = remoteCategories_->empty() ? text::catalogUnavailable : text::offlineCatalog;
        }
        // The pane follows the new catalog.
        if (remoteSelected_) {
            const auto* selected = selectedRemoteCategory();
            // The same id is selected again if it survives, otherwise the first category; this
            // restarts the item fetch so it uses the new catalog's category.
            selectRemoteCategory(selected ? std::optional(selected->id) : firstCategoryID());
        }
        remoteCatalogLoading_ = false;
        emit changed();
    });
}

// Every selection, even of the same id, cancels the previous task, takes a new request id and
// clears items, status and flags before loading.
void PublicLibraryState::selectRemoteCategory(std::optional<std::string> id) {
    remoteSelected_ = true;
    selectedRemoteID_ = std::move(id);
    emit searchCleared();
    if (remoteTask_) remoteTask_->cancel();
    const auto request = QUuid::createUuid();
    remoteRequest_ = request;
    setRemoteItems(std::make_shared<const RemoteItems>());
    remoteItemsStatus_.clear();
    remoteItemsLoading_ = false;
    remoteItemsCacheRead_ = false;
    remoteItemsFromCache_ = false;

    const auto* category = selectedRemoteCategory();
    if (!category) {
        emit changed();
        return;
    }
    remoteItemsLoading_ = true;
    // Shares the catalog instead of copying a category of thousands of prompts.
    const std::shared_ptr<const RemoteCategory> shared(remoteCategories_, category);
    // Posted before the download starts, so its result comes back first.
    offloadThen(
        offload_, this,
        [shared, fold = fold_]() -> std::shared_ptr<const RemoteItems> {
            auto cached = readCachedCategory(*shared);
            if (!cached) return nullptr;
            return prepareRemoteItems(std::move(*cached), *shared, fold);
        },
        [this, request](std::shared_ptr<const RemoteItems> cached) {
            // A cache result for an older selection is dropped.
            if (remoteRequest_ != request) return;
            remoteItemsCacheRead_ = true;
            remoteItemsFromCache_ = cached != nullptr;
            if (cached) setRemoteItems(std::move(cached));
            emit changed();
        });

    auto task = std::make_shared<PublicTask>();
    remoteTask_ = task;
    client_.fetchCategoryItems(
        shared, task, [this, task, request, shared](Result<std::vector<library::MarkdownItem>> items) {
            // A result counts only if its task was not cancelled and its selection is still the
            // latest.
            const bool current = !task->isCancelled() && remoteRequest_ == request;
            if (current && items) {
                // The downloaded items are prepared on the store's thread like cached ones.
                offloadThen(
                    offload_, this,
                    [items = std::move(*items), shared, fold = fold_]() mutable {
                        return prepareRemoteItems(std::move(items), *shared, fold);
                    },
                    [this, request](std::shared_ptr<const RemoteItems> prepared) {
                        if (remoteRequest_ != request) return;
                        setRemoteItems(std::move(prepared));
                        remoteItemsLoading_ = false;
                        emit changed();
                    });
                return;
            }
            // remoteItemsFromCache_ is already settled here, since the cache read was posted
            // first; with cached items shown the status is offlinePrompts, otherwise
            // promptsUnavailable.
            if (current) remoteItemsStatus_ = remoteItemsFromCache_ ? text::offlinePrompts : text::promptsUnavailable;
            // A cancelled task of the latest selection still ends its loading state.
            if (remoteRequest_ == request) remoteItemsLoading_ = false;
            emit changed();
        });
    emit changed();
}

void PublicLibraryState::openPublicLibrary() {
    remoteSelected_ = true;
    emit searchCleared();
    // A selection is made when none exists or it has no items; with an empty catalog
    // firstCategoryID gives none, and the catalog completion selects again later because
    // remoteSelected_ is now true.
    if (!selectedRemoteID_ || remoteItems_->items.empty())
        selectRemoteCategory(selectedRemoteID_ ? selectedRemoteID_ : firstCategoryID());
    if (remoteCategories_->empty()) loadRemoteCatalog();
    emit changed();
}

// Only the pane flag changes; the selection, items and any running fetch are left as they are.
void PublicLibraryState::showLinkedFolder() {
    remoteSelected_ = false;
    emit changed();
}

}  // namespace public_library
