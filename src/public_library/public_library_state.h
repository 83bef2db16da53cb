#pragma once

#include "library/library_records.h"
#include "public_library/public_library_client.h"
#include "public_library/remote_records.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace public_library {

// The public library's share of a manager window's state, on the UI thread: the
// catalog shown in the sidebar, the selected category and its prompts, and the status
// lines. Cached data is shown first and replaced by downloads; only the latest
// selection's download may change what is shown. The cache is read, written and decoded
// through `offload`, whose order puts a cached copy before the download that replaces it.
class PublicLibraryState : public QObject {
    Q_OBJECT

public:
    PublicLibraryState(PublicLibraryConnection connection, Offload offload, QObject* parent = nullptr);

    const std::vector<RemoteCategory>& remoteCategories() const { return remoteCategories_; }
    bool remoteSelected() const { return remoteSelected_; }
    const std::optional<std::string>& selectedRemoteID() const { return selectedRemoteID_; }
    const std::vector<library::MarkdownItem>& remoteItems() const { return *remoteItems_; }
    // The same items, for views that point into them and keep them alive.
    const std::shared_ptr<const std::vector<library::MarkdownItem>>& sharedRemoteItems() const { return remoteItems_; }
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
    void setRemoteItems(std::vector<library::MarkdownItem> items);

    Offload offload_;
    PublicLibraryClient client_;
    std::vector<RemoteCategory> remoteCategories_;
    bool remoteSelected_ = false;
    std::optional<std::string> selectedRemoteID_;
    std::shared_ptr<const std::vector<library::MarkdownItem>> remoteItems_ =
        std::make_shared<const std::vector<library::MarkdownItem>>();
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
