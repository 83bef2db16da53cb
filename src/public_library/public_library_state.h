#pragma once

#include "library/library_records.h"
#include "public_library/public_library_client.h"
#include "public_library/remote_records.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace public_library {

// A name as the window's search compares it, in `locale`.
using FoldName = std::function<QString(const QLocale& locale, const std::string& name)>;

// A category's items with what the views show of them, made away from the UI thread so
// that handing them over costs the UI thread nothing per item.
struct RemoteItems {
    std::vector<library::MarkdownItem> items;
    // Per item, the description of the category's first prompt with its id.
    std::vector<std::optional<std::string>> descriptions;
    // Per item, its name folded by `fold` in `foldedLocale`; empty without a `fold`.
    QLocale foldedLocale;
    std::vector<QString> foldedNames;
};

std::shared_ptr<const RemoteItems> prepareRemoteItems(std::vector<library::MarkdownItem> items,
                                                      const RemoteCategory& category, const FoldName& fold);

// The public library's share of a manager window's state, on the UI thread: the
// catalog shown in the sidebar, the selected category and its prompts, and the status
// lines. Cached data is shown first and replaced by downloads; only the latest
// selection's download may change what is shown. The cache is read, written and decoded
// through `offload`, whose order puts a cached copy before the download that replaces it.
class PublicLibraryState : public QObject {
    Q_OBJECT

public:
    // `fold` prepares the items' names for the window's search along with their decoding.
    PublicLibraryState(PublicLibraryConnection connection, Offload offload, FoldName fold = {},
                       QObject* parent = nullptr);

    const std::vector<RemoteCategory>& remoteCategories() const { return *remoteCategories_; }
    // The same categories; a new catalog is a new pointer.
    const std::shared_ptr<const std::vector<RemoteCategory>>& sharedRemoteCategories() const {
        return remoteCategories_;
    }
    bool remoteSelected() const { return remoteSelected_; }
    const std::optional<std::string>& selectedRemoteID() const { return selectedRemoteID_; }
    const std::vector<library::MarkdownItem>& remoteItems() const { return remoteItems_->items; }
    // The same items, for views that point into them and keep them alive; never null.
    const std::shared_ptr<const RemoteItems>& sharedRemoteItems() const { return remoteItems_; }
    bool remoteCatalogLoading() const { return remoteCatalogLoading_; }
    bool remoteItemsLoading() const { return remoteItemsLoading_; }
    // The selected category's cache has been read (found or not) for this selection.
    bool remoteItemsCacheRead() const { return remoteItemsCacheRead_; }
    const std::string& remoteCatalogStatus() const { return remoteCatalogStatus_; }
    const std::string& remoteItemsStatus() const { return remoteItemsStatus_; }
    const std::shared_ptr<PublicTask>& remoteTask() const { return remoteTask_; }
    const QUuid& remoteRequest() const { return remoteRequest_; }

    // The category of remoteCategories whose id is selectedRemoteID; the first match wins.
    const RemoteCategory* selectedRemoteCategory() const;

    // Cached catalog first when nothing is shown yet, then the download; at most one runs.
    void loadRemoteCatalog();
    void selectRemoteCategory(std::optional<std::string> id);
    // The sidebar's public library entry.
    void openPublicLibrary();
    // A linked folder was selected; a running category download goes on.
    void showLinkedFolder();

signals:
    void changed();
    // The window's search text is to be cleared.
    void searchCleared();

private:
    std::optional<std::string> firstCategoryID() const;
    void setRemoteCategories(std::vector<RemoteCategory> categories);
    void setRemoteItems(std::shared_ptr<const RemoteItems> items);

    Offload offload_;
    FoldName fold_;
    PublicLibraryClient client_;
    std::shared_ptr<const std::vector<RemoteCategory>> remoteCategories_ =
        std::make_shared<const std::vector<RemoteCategory>>();
    bool remoteSelected_ = false;
    std::optional<std::string> selectedRemoteID_;
    std::shared_ptr<const RemoteItems> remoteItems_ = std::make_shared<const RemoteItems>();
    bool remoteCatalogLoading_ = false;
    bool remoteItemsLoading_ = false;
    bool remoteItemsCacheRead_ = false;
    bool remoteItemsFromCache_ = false;
    std::string remoteCatalogStatus_;
    std::string remoteItemsStatus_;
    std::shared_ptr<PublicTask> remoteTask_;
    QUuid remoteRequest_ = QUuid::createUuid();
};

}  // namespace public_library
