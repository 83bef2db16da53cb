#include "public_library/public_library_state.h"

#include "public_library/remote_cache.h"
#include "public_library/texts.h"

namespace public_library {

using base::Result;

PublicLibraryState::PublicLibraryState(PublicLibraryConnection connection, QObject* parent)
    : QObject(parent),
      client_(std::move(connection)) {}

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

void PublicLibraryState::loadRemoteCatalog() {
    if (remoteCatalogLoading_) return;
    remoteCatalogLoading_ = true;
    if (remoteCategories_.empty())
        if (auto cached = readCachedCatalog()) remoteCategories_ = std::move(*cached);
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
    remoteItems_.clear();
    remoteItemsStatus_.clear();
    remoteItemsLoading_ = false;

    const auto* category = selectedRemoteCategory();
    if (!category) {
        emit changed();
        return;
    }
    auto cached = readCachedCategory(*category);
    const bool foundCache = cached.has_value();
    if (cached) remoteItems_ = std::move(*cached);
    remoteItemsLoading_ = true;

    auto task = std::make_shared<PublicTask>();
    remoteTask_ = task;
    client_.fetchCategoryItems(
        *category, task, [this, task, request, foundCache](Result<std::vector<library::MarkdownItem>> items) {
            const bool current = !task->isCancelled() && remoteRequest_ == request;
            if (current) {
                if (items) remoteItems_ = std::move(*items);
                else remoteItemsStatus_ = foundCache ? text::offlinePrompts : text::promptsUnavailable;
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
    if (!selectedRemoteID_ || remoteItems_.empty())
        selectRemoteCategory(selectedRemoteID_ ? selectedRemoteID_ : firstCategoryID());
    if (remoteCategories_.empty()) loadRemoteCatalog();
    emit changed();
}

void PublicLibraryState::showLinkedFolder() {
    remoteSelected_ = false;
    emit changed();
}

}  // namespace public_library
