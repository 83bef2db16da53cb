#pragma once

#include "base/error.h"
#include "library/library_records.h"
#include "public_library/maker_web_host.h"
#include "public_library/offload.h"
#include "public_library/remote_records.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QNetworkAccessManager;

namespace public_library {

// Bytes of a response body, as received.
// The domain of a transport failure; its code is a QNetworkReply::NetworkError.
inline constexpr const char* networkDomain = "QtNetwork";

inline constexpr std::int64_t catalogDownloadLimit = 2'097'152;
inline constexpr std::int64_t promptDownloadLimit = 524'288;
inline constexpr std::int64_t categoryCacheLimit = 4'194'304;

// Where the client finds the catalog and whom it trusts. The defaults are the
// product's; tests point it at a loopback server with their own authority.
struct PublicLibraryConnection {
    QString host = QString::fromUtf8(makerWebHost);
    int port = -1;                                              // the HTTPS default
    std::optional<QList<QSslCertificate>> trustedCertificates;  // none: the system's
    std::chrono::milliseconds idleTimeout{12'000};              // while connecting or waiting for more data
};

// A cancellable fetch. Cancelling also abandons the transfer in progress; the
// fetch then completes with a cancellation error.
class PublicTask {
public:
    void cancel();
    bool isCancelled() const { return cancelled_; }

private:
    friend class PublicTransfer;
    bool cancelled_ = false;
    std::function<void()> abandonTransfer_;
};

// Downloads from the catalog's base location over HTTPS with strict limits. Every
// completion runs later on this object's thread, exactly once, never inside the call
// that started it, and never after the client is destroyed. Decoding and the cache's
// writes run through `offload`; the fetches' completions come back through it too, so
// they keep their order with the other jobs posted there.
class PublicLibraryClient : public QObject {
    Q_OBJECT

public:
    template <typename T>
    using Completion = std::function<void(base::Result<T>)>;

    PublicLibraryClient(PublicLibraryConnection connection, Offload offload, QObject* parent = nullptr);

    // The base location followed by the pieces of `relativePath`, empty pieces dropped.
    QUrl fileURL(std::string_view relativePath) const;

    void downloadPublicFile(std::string_view relativePath, std::int64_t limit, std::shared_ptr<PublicTask> task,
                            Completion<std::string> done);
    // Validated, and cached when valid.
    void fetchCatalog(std::shared_ptr<PublicTask> task, Completion<std::vector<RemoteCategory>> done);
    // All prompt files of the category one after another, all or nothing; cached when complete.
    void fetchCategoryItems(std::shared_ptr<const RemoteCategory> category, std::shared_ptr<PublicTask> task,
                            Completion<std::vector<library::MarkdownItem>> done);

private:
    struct CategoryFetch;
    void fetchNextPrompt(std::shared_ptr<CategoryFetch> fetch);
    // The cache written when the category came whole, then the completion.
    void finishCategory(std::shared_ptr<CategoryFetch> fetch, base::Result<std::vector<library::MarkdownItem>> items);

    PublicLibraryConnection connection_;
    Offload offload_;
    QNetworkAccessManager* manager_;
};

}  // namespace public_library
