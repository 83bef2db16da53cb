#include "public_library/public_library_state.h"

#include "public_library/remote_cache.h"
#include "public_library/texts.h"

namespace public_library {

using base::Result;

PublicLibraryState::PublicLibraryState(PublicLibraryConnection connection, Offload offload, QObject* parent)
    : QObject(parent),
      offload_(offload),
      client_(std::move(connection), std::move(offload)) {}

const RemoteCategory* PublicLibraryState::selectedRemoteCategory() const {
    if (!selectedRemoteID_) return nullptr;
    for (const auto& category : remoteCategories_)
        if (category.id == *selectedRemoteID_) return &category;
    return nullptr;
}

std::optional<std::string> PublicLibraryState::firstCategoryID() const {
    if (remoteCategories_.empty()) return std::nullopt;
    return remoteCategories_.front().id;
}

void PublicLibraryState::setRemoteItems(std::vector<library::MarkdownItem> items) {
    remoteItems_ = std::make_shared<const std::vector<library::MarkdownItem>>(std::move(items));
}

void PublicLibraryState::loadRemoteCatalog() {
    if (remoteCatalogLoading_) return;
    remoteCatalogLoading_ = true;
    // Posted before the download can end, so the cached catalog never replaces a fresh one.
    if (remoteCategories_.empty())
        offloadThen(
            offload_, this, [] { return readCachedCatalog(); },
            [this](std::optional<std::vector<RemoteCategory>> cached) {
                if (!cached || !remoteCategories_.empty()) return;
                remoteCategories_ = std::move(*cached);
                emit changed();
            });
    emit changed();

    client_.fetchCatalog(std::make_shared<PublicTask>(), [this](Result<std::vector<RemoteCategory>> categories) {
        if (categories) {
            remoteCategories_ = std::move(*categories);
            remoteCatalogStatus_ = remoteCategories_.empty() ? text::noCategories : "";
        } else {
            remoteCatalogStatus_ = remoteCategories_.empty() ? text::catalogUnavailable : text::offlineCatalog;
        }
        // The pane follows the new catalog.
        if (remoteSelected_) {
            const auto* selected = selectedRemoteCategory();
            selectRemoteCategory(selected ? std::optional(selected->id) : firstCategoryID());
        }
        remoteCatalogLoading_ = false;
        emit changed();
    });
}

void PublicLibraryState::selectRemoteCategory(std::optional<std::string> id) {
    remoteSelected_ = true;
    selectedRemoteID_ = std::move(id);
    emit searchCleared();
    if (remoteTask_) remoteTask_->cancel();
    const auto request = QUuid::createUuid();
    remoteRequest_ = request;
    setRemoteItems({});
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
    // Posted before the download starts, so its result comes back first.
    offloadThen(
        offload_, this, [category = *category] { return readCachedCategory(category); },
        [this, request](std::optional<std::vector<library::MarkdownItem>> cached) {
            if (remoteRequest_ != request) return;
            remoteItemsCacheRead_ = true;
            remoteItemsFromCache_ = cached.has_value();
            if (cached) setRemoteItems(std::move(*cached));
            emit changed();
        });

    auto task = std::make_shared<PublicTask>();
    remoteTask_ = task;
    client_.fetchCategoryItems(
        *category, task, [this, task, request](Result<std::vector<library::MarkdownItem>> items) {
            const bool current = !task->isCancelled() && remoteRequest_ == request;
            if (current) {
                if (items) setRemoteItems(std::move(*items));
                else remoteItemsStatus_ = remoteItemsFromCache_ ? text::offlinePrompts : text::promptsUnavailable;
            }
            // A cancelled task of the latest selection still ends its loading state.
            if (remoteRequest_ == request) remoteItemsLoading_ = false;
            emit changed();
        });
    emit changed();
}

void PublicLibraryState::openPublicLibrary() {
    remoteSelected_ = true;
    emit searchCleared();
    if (!selectedRemoteID_ || remoteItems_->empty())
        selectRemoteCategory(selectedRemoteID_ ? selectedRemoteID_ : firstCategoryID());
    if (remoteCategories_.empty()) loadRemoteCatalog();
    emit changed();
}

void PublicLibraryState::showLinkedFolder() {
    remoteSelected_ = false;
    emit changed();
}

}  // namespace public_library
