/*
 * Downloads public library files over HTTPS and turns them into a catalog or a category's items.
 * downloadPublicFile builds the URL and a locked-down request, then hands the reply to a
 * PublicTransfer, which reports exactly one outcome through a call queued on the client.
 * fetchCatalog downloads catalog.json and sends decoding, validation and caching through offload.
 * fetchCategoryItems walks the category's prompts one download at a time through fetchNextPrompt,
 * with all steps sharing one CategoryFetch record, and finishCategory caches the result and
 * completes through offload. A shared PublicTask carries cancellation, and the running transfer
 * installs the hook that cancel uses to abandon it.
 */
#include "public_library/public_library_client.h"

#include "public_library/catalog_validation.h"
#include "public_library/remote_cache.h"
#include "public_library/remote_records_json.h"
#include "public_library/texts.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <simdjson.h>

namespace public_library {

using base::failure;
using base::Result;

namespace {

// Qt's read buffer is bounded to 64 KiB so readBody sees the body in pieces and can stop at the
// limit.
constexpr qint64 readBufferSize = 64 * 1024;

base::Error cancellationError() {
    return {networkDomain, QNetworkReply::OperationCanceledError, std::string(text::requestCancelled)};
}

base::Error timeoutError() { return {networkDomain, QNetworkReply::TimeoutError, std::string(text::requestTimedOut)}; }

base::Error transportError(const QNetworkReply& reply) {
    return {networkDomain, reply.error(), reply.errorString().toStdString()};
}

}  // namespace

void PublicTask::cancel() {
    cancelled_ = true;
    // Exchanging the hook out first means it runs at most once, even if complete also clears it
    // while it runs.
    if (auto abandon = std::exchange(abandonTransfer_, nullptr)) abandon();
}

// One GET: the head is checked before any body byte is taken, the body is collected
// up to its limit, and the transfer is dropped at the first failure.
class PublicTransfer : public QObject {
public:
    // The client is the Qt parent, so transfers still running are destroyed with it; the idle
    // timer is restarted on the head and on every read, so it limits silence between data, not
    // total time.
    PublicTransfer(QNetworkReply* reply, std::int64_t limit, std::chrono::milliseconds idleTimeout,
                   std::shared_ptr<PublicTask> task, PublicLibraryClient::Completion<std::string> done, QObject* client)
        : QObject(client),
          reply_(reply),
          requestedURL_(reply->request().url()),
          limit_(limit),
          task_(std::move(task)),
          done_(std::move(done)),
          client_(client) {
        // Without a bound Qt buffers the whole body before we can refuse it.
        reply_->setReadBufferSize(readBufferSize);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &PublicTransfer::checkHead);
        connect(reply_, &QNetworkReply::readyRead, this, &PublicTransfer::readBody);
        connect(reply_, &QNetworkReply::finished, this, &PublicTransfer::end);
        idleTimer_.setSingleShot(true);
        idleTimer_.setInterval(idleTimeout);
        connect(&idleTimer_, &QTimer::timeout, this, [this] { complete(failure(timeoutError())); });
        idleTimer_.start();
        // The hook holds a QPointer, so a cancel after the transfer has deleted itself does
        // nothing.
        task_->abandonTransfer_ = [self = QPointer(this)] {
            if (self) self->complete(failure(cancellationError()));
        };
    }

private:
    // Reached from metaDataChanged, readBody and end, but acts once; a reply without an HTTP
    // status, any status outside 200 to 299 such as 301 or 404, or a changed URL fails with
    // fileNotReturned.
    void checkHead() {
        if (headChecked_ || finished_) return;
        headChecked_ = true;
        idleTimer_.start();
        const auto status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool isHTTP = status.isValid();
        const int code = status.toInt();
        // Redirects are never followed, so any other URL means something went around us.
        if (!isHTTP || code < 200 || code > 299 || reply_->url() != requestedURL_)
            complete(failure(public_library_error::make(text::fileNotReturned)));
    }

    void readBody() {
        checkHead();
        if (finished_) return;
        idleTimer_.start();
        // The limit is checked before each read: with a 524288 limit, 500000 bytes held and 30000
        // available, 530000 exceeds it and the transfer fails before reading them.
        for (qint64 available; (available = reply_->bytesAvailable()) > 0;) {
            if (static_cast<std::int64_t>(body_.size()) + available > limit_)
                return complete(failure(public_library_error::make(text::downloadLimitExceeded)));
            const auto filled = body_.size();
            body_.resize(filled + static_cast<size_t>(available));
            const auto got = reply_->read(body_.data() + filled, available);
            // The buffer is trimmed back to what read actually delivered, treating an error result
            // as zero bytes.
            body_.resize(filled + static_cast<size_t>(std::max<qint64>(got, 0)));
            if (got <= 0) break;
        }
    }

    void end() {
        if (finished_) return;
        // The head is checked only when a status exists, so a connection that failed before any
        // response reports its transport error instead of fileNotReturned.
        if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) checkHead();
        if (finished_) return;
        if (reply_->error() != QNetworkReply::NoError) return complete(failure(transportError(*reply_)));
        // Bytes still buffered when finished fires are drained here and may still exceed the
        // limit.
        readBody();
        if (finished_) return;
        complete(std::move(body_));
    }

    // The first outcome wins; later signals, timeouts and cancels are ignored through finished_,
    // and the reply is disconnected and aborted so no more data arrives.
    void complete(Result<std::string> result) {
        if (finished_) return;
        finished_ = true;
        idleTimer_.stop();
        task_->abandonTransfer_ = nullptr;
        reply_->disconnect(this);
        if (reply_->isRunning()) reply_->abort();
        reply_->deleteLater();
        deleteLater();
        // The completion is queued on the client rather than called, so it never runs inside a
        // signal handler of the reply being torn down or inside the caller.
        QMetaObject::invokeMethod(
            client_, [done = std::move(done_), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    }

    QNetworkReply* reply_;
    const QUrl requestedURL_;
    const std::int64_t limit_;
    std::shared_ptr<PublicTask> task_;
    PublicLibraryClient::Completion<std::string> done_;
    QObject* client_;
    QTimer idleTimer_;
    std::string body_;
    bool headChecked_ = false;
    bool finished_ = false;
};

// items doubles as the index of the next prompt to fetch, and total sums the bytes of all bodies
// received so far.
struct PublicLibraryClient::CategoryFetch {
    std::shared_ptr<const RemoteCategory> category;
    std::shared_ptr<PublicTask> task;
    Completion<std::vector<library::MarkdownItem>> done;
    std::vector<library::MarkdownItem> items;
    std::int64_t total = 0;
};

PublicLibraryClient::PublicLibraryClient(PublicLibraryConnection connection, Offload offload, QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      offload_(std::move(offload)),
      manager_(new QNetworkAccessManager(this)) {}

// Each piece is percent-encoded on its own and empty pieces are skipped, so "a b//c.md" becomes
// "/hubline/public/prompts/a%20b/c.md"; an empty path gives the base path alone.
QUrl PublicLibraryClient::fileURL(std::string_view relativePath) const {
    QString path = QStringLiteral("/hubline/public/prompts");
    size_t start = 0;
    while (start <= relativePath.size()) {
        auto end = relativePath.find('/', start);
        if (end == std::string_view::npos) end = relativePath.size();
        if (end > start) {
            const auto piece = QString::fromUtf8(relativePath.data() + start, static_cast<qsizetype>(end - start));
            path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(piece));
        }
        // Stepping past the end lets the final pass handle a trailing piece, then ends the loop
        // once start exceeds the size.
        start = end + 1;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(connection_.host);
    url.setPort(connection_.port);
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

void PublicLibraryClient::downloadPublicFile(std::string_view relativePath, std::int64_t limit,
                                             std::shared_ptr<PublicTask> task, Completion<std::string> done) {
    // Even an already cancelled task gets its completion on a later event-loop turn, never inside
    // this call.
    if (task->isCancelled()) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(failure(cancellationError())); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(fileURL(relativePath));
    // Qt follows redirects and keeps and resends cookies unless told otherwise.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Qt's HTTP/2 reader takes whole frames regardless of the read buffer bound.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt inflates a compressed body before we see it, so a small response could grow
    // far beyond its limit in memory; asking for the plain body keeps the limit exact.
    request.setRawHeader("Accept-Encoding", "identity");
    // When set, these certificates replace the default authorities for this request only.
    if (connection_.trustedCertificates) {
        auto ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(*connection_.trustedCertificates);
        request.setSslConfiguration(ssl);
    }
    // The manager has no cache, so every request goes to the network.
    new PublicTransfer(manager_->get(request), limit, connection_.idleTimeout, std::move(task), std::move(done), this);
}

void PublicLibraryClient::fetchCatalog(std::shared_ptr<PublicTask> task, Completion<std::vector<RemoteCategory>> done) {
    downloadPublicFile("catalog.json", catalogDownloadLimit, std::move(task),
                       [this, done = std::move(done)](Result<std::string> body) {
                           // The download's outcome, success or failure, is handed to offload, so
                           // done comes back after jobs posted earlier there and is skipped if the
                           // client is gone.
                           offloadThen(
                               offload_, this,
                               [body = std::move(body)]() -> Result<std::vector<RemoteCategory>> {
                                   if (!body) return failure(body.error());
                                   auto catalog = decodeRemoteCatalog(*body);
                                   if (!catalog) return failure(catalog.error());
                                   if (auto valid = validateCatalog(catalog->schemaVersion, catalog->categories);
                                       !valid)
                                       return failure(valid.error());
                                   // The cache only helps when offline; failing to write it fails nothing.
                                   (void)writeCachedCatalog(*catalog);
                                   return std::move(catalog->categories);
                               },
                               done);
                       });
}

void PublicLibraryClient::fetchCategoryItems(std::shared_ptr<const RemoteCategory> category,
                                             std::shared_ptr<PublicTask> task,
                                             Completion<std::vector<library::MarkdownItem>> done) {
    // Shared so every queued step and download completion keeps the same record alive until the
    // category finishes.
    auto fetch =
        std::make_shared<CategoryFetch>(CategoryFetch{std::move(category), std::move(task), std::move(done), {}, 0});
    // Queued so done never runs inside fetchCategoryItems, even for a category without prompts.
    QMetaObject::invokeMethod(
        this, [this, fetch] { fetchNextPrompt(fetch); }, Qt::QueuedConnection);
}

void PublicLibraryClient::finishCategory(std::shared_ptr<CategoryFetch> fetch,
                                         Result<std::vector<library::MarkdownItem>> items) {
    offloadThen(
        offload_, this,
        [category = fetch->category, items = std::move(items)]() mutable {
            // A failed fetch is passed through without touching the cache.
            if (!items) return std::move(items);
            // The items pass through the cache record for the write, then are moved back out for
            // the completion.
            RemoteCache cache{*category, std::move(*items)};
            (void)writeCachedCategory(cache);
            return Result<std::vector<library::MarkdownItem>>(std::move(cache.items));
        },
        fetch->done);
}

void PublicLibraryClient::fetchNextPrompt(std::shared_ptr<CategoryFetch> fetch) {
    // Completion is checked before cancellation, so a cancel arriving after the last prompt no
    // longer discards a complete set; an empty category finishes at once with no items.
    if (fetch->items.size() == fetch->category->prompts.size()) return finishCategory(fetch, std::move(fetch->items));
    if (fetch->task->isCancelled()) return finishCategory(fetch, failure(cancellationError()));
    const auto& prompt = fetch->category->prompts[fetch->items.size()];
    // The next download starts only from this completion, so prompts are fetched strictly one
    // after another in catalog order.
    downloadPublicFile(prompt.path, promptDownloadLimit, fetch->task, [this, fetch](Result<std::string> body) {
        if (!body) return finishCategory(fetch, failure(body.error()));
        fetch->total += static_cast<std::int64_t>(body->size());
        // Each body is at most 524288 bytes, but the running total caps the category: nine bodies
        // of 500000 bytes reach 4500000, over 4194304, and reject it; a body that is not valid
        // UTF-8 rejects it too.
        if (fetch->total > categoryCacheLimit || !simdjson::validate_utf8(body->data(), body->size()))
            return finishCategory(fetch, failure(public_library_error::make(text::categoryRejected)));
        // items has not grown since the download started, so the same index again names the prompt
        // this body belongs to.
        const auto& prompt = fetch->category->prompts[fetch->items.size()];
        fetch->items.push_back({prompt.id, prompt.name, std::move(*body)});
        fetchNextPrompt(fetch);
    });
}

}  // namespace public_library
