/*
 * Drives PublicLibraryClient against the loopback server over TLS and checks what it requests,
 * what it returns, which errors it reports and what it leaves in the cache. The helpers start an
 * asynchronous fetch with a completion that stores its result, then spin the event loop until that
 * result arrives. Most tests loop over tables of cases, serving a different response for each one.
 * Errors in the library's own domain are compared by message, other errors by domain. Server
 * counters for requests, abandoned connections and bytes sent show what the client did on the
 * wire.
 */
#include "network_fixture.h"

#include "json/reading.h"
#include "platform/files.h"
#include "public_library/remote_cache.h"
#include "public_library/texts.h"

#include <QNetworkReply>

using namespace testing_support;
using namespace public_library;
using base::Result;

namespace {

// Returns a "no completion" failure if nothing arrives within waitFor's default 20 seconds, so a
// hung client fails the test instead of blocking it.
template <typename T>
Result<T> await(const std::function<void(PublicLibraryClient::Completion<T>)>& start) {
    std::optional<Result<T>> result;
    start([&](Result<T> value) { result = std::move(value); });
    if (!waitFor([&] { return result.has_value(); })) return base::failure({"test", 0, "no completion"});
    return std::move(*result);
}

// Each fetch gets its own fresh task, so nothing cancels it.
Result<std::vector<RemoteCategory>> fetchCatalog(PublicLibraryClient& client) {
    return await<std::vector<RemoteCategory>>(
        [&](auto done) { client.fetchCatalog(std::make_shared<PublicTask>(), std::move(done)); });
}

// A task may be passed in, so a test can cancel it mid-fetch.
Result<std::vector<library::MarkdownItem>> fetchItems(
    PublicLibraryClient& client, const RemoteCategory& category,
    std::shared_ptr<PublicTask> task = std::make_shared<PublicTask>()) {
    return await<std::vector<library::MarkdownItem>>([&](auto done) {
        client.fetchCategoryItems(std::make_shared<const RemoteCategory>(category), task, std::move(done));
    });
}

// An unreadable file yields "<missing>", which no expected document equals.
std::string fileText(const std::filesystem::path& path) { return platform::readFile(path).value_or("<missing>"); }

// A valid catalog document of exactly `size` bytes.
QByteArray catalogOfSize(qsizetype size) {
    // Pads with spaces, which JSON allows after the value: an encoding of n bytes asked for `size`
    // gets size minus n spaces.
    auto json = QByteArray::fromStdString(encodeRemoteCatalog({1, {category("c", {"p"})}}));
    json.append(QByteArray(size - json.size(), ' '));
    return json;
}

std::string messageOf(const Result<std::vector<RemoteCategory>>& result) {
    return result ? "success" : result.error().message;
}

TEST_F(NetworkTest, FetchesTheCatalogWithBareRequestsAndCachesItsRecords) {
    // Carries fields the record does not know (note, shelf) and a null description; neither the
    // expected record nor the cached file holds them.
    const QByteArray document =
        R"({"schemaVersion":1,"note":"dropped","categories":[{"id":"emails","path":["Marketing","Emails"],)"
        R"("shelf":3,"prompts":[{"id":"welcome","name":"Welcome","path":"emails/welcome.md","description":null}]}]})";
    // Offers a cookie, caching hints and an ETag, none of which the second round may send back.
    serve(
        "catalog.json",
        {200, document, {{"Set-Cookie", "session=1; Path=/"}, {"Cache-Control", "max-age=3600"}, {"ETag", "\"v1\""}}});
    const RemoteCatalog expected{
        1, {{"emails", {"Marketing", "Emails"}, {{"welcome", "Welcome", "emails/welcome.md", {}, {}}}}}};
    PublicLibraryClient client(connection(), offload());

    // Both rounds must reach the server, so the first result is never answered from the cache.
    for (int round = 0; round < 2; ++round) {
        auto categories = fetchCatalog(client);
        ASSERT_TRUE(categories) << categories.error().message;
        EXPECT_EQ(*categories, expected.categories);
    }
    EXPECT_EQ(fileText(cacheFile("catalog.json")), encodeRemoteCatalog(expected));

    // Both fetches reached the server, and the second carried nothing from the first.
    ASSERT_EQ(server_->requests().size(), 2);
    // Neither request sends a cookie or If-None-Match, and both ask for identity encoding.
    for (const auto& request : server_->requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/hubline/public/prompts/catalog.json");
        EXPECT_FALSE(request.headers.contains("cookie"));
        EXPECT_FALSE(request.headers.contains("if-none-match"));
        EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
    }
}

TEST_F(NetworkTest, FileLocationsAreBuiltFromPathPieces) {
    PublicLibraryClient client(connection(), offload());
    const auto origin = "https://127.0.0.1:" + QString::number(server_->port());
    EXPECT_EQ(client.fileURL("catalog.json").toString(), origin + "/hubline/public/prompts/catalog.json");
    // Empty segments from leading, doubled and trailing slashes are dropped, and space and % are
    // percent-encoded.
    EXPECT_EQ(client.fileURL("/a//b c%.md/").toEncoded(), (origin + "/hubline/public/prompts/a/b%20c%25.md").toUtf8());
    // A default connection targets makerWebHost over HTTPS under the same base path.
    EXPECT_EQ(PublicLibraryClient({}, offload()).fileURL("catalog.json").toString(),
              QString("https://") + makerWebHost + "/hubline/public/prompts/catalog.json");
}

TEST_F(NetworkTest, CatalogFailuresLeaveTheCacheAsItWas) {
    enum class Target { server, nothingListening, untrustedServer };
    struct Case {
        const char* name;
        LoopbackServer::Response response;
        std::string expected;  // a message, or the domain of a transport error
        Target target = Target::server;
    };
    const std::string limit(text::downloadLimitExceeded);
    const std::string notReturned(text::fileNotReturned);
    // An absolute URL on this same server; moved.json is served but must never be requested, so a
    // followed redirect would show up in its count.
    const auto movedURL = "https://127.0.0.1:" + QByteArray::number(server_->port()) + at("moved.json");
    // Two categories sharing the id "c".
    const auto duplicateIDs =
        QByteArray::fromStdString(encodeRemoteCatalog({1, {category("c", {}), category("c", {})}}));
    const std::vector<Case> cases = {
        {"one byte over the limit", {200, catalogOfSize(catalogDownloadLimit + 1)}, limit},
        {"a body that never ends", {200, {}, {}, LoopbackServer::Delivery::endless}, limit},
        {"not modified", {304, {}}, notReturned},
        {"not found, with a body that never ends", {404, {}, {}, LoopbackServer::Delivery::endless}, notReturned},
        {"a redirect", {301, {}, {{"Location", movedURL}}}, notReturned},
        {"an invalid catalog", {200, duplicateIDs}, std::string(text::unsupportedCatalog)},
        {"not JSON", {200, "{\"schemaVersion\":1,"}, json::domain},
        // Bodies are never inflated: a server that compresses anyway sends bytes that are not the file.
        {"a compressed body",
         {200, qCompress(catalogOfSize(100)).mid(4), {{"Content-Encoding", "deflate"}}},
         json::domain},
        {"a server that is down", {}, networkDomain, Target::nothingListening},
        {"an untrusted certificate", {200, catalogOfSize(100)}, networkDomain, Target::untrustedServer},
    };
    serve("moved.json", catalogOfSize(100));
    const RemoteCatalog previous{1, {category("old", {"p"})}};
    // A known catalog is cached first; after each failure it must read back unchanged.
    ASSERT_TRUE(writeCachedCatalog(previous));

    for (const auto& test : cases) {
        serve("catalog.json", test.response);
        // The down case points at a closed port; the untrusted case drops the authority below, so
        // the server's certificate has no trusted issuer.
        auto settings =
            connection(test.target == Target::nothingListening ? std::optional(closedPort()) : std::nullopt);
        if (test.target == Target::untrustedServer) settings.trustedCertificates.reset();
        // A new client per case, so nothing carries between cases.
        PublicLibraryClient client(settings, offload());
        auto result = fetchCatalog(client);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(
            result.error().domain == public_library_error::domain ? result.error().message : result.error().domain,
            test.expected)
            << test.name << ": " << result.error().message;
        EXPECT_EQ(readCachedCatalog(), previous.categories) << test.name;
    }
    // The 301 was not followed.
    EXPECT_EQ(server_->requestCount(at("moved.json")), 0);
    // Both endless bodies were dropped by the client, far below the server's own caps.
    ASSERT_TRUE(waitFor([&] { return server_->abandoned(at("catalog.json")) == 2; }));
    // 48 MiB across both endless responses, below the 64 MiB each could send before reaching its
    // cap.
    EXPECT_LT(server_->bodyBytesSent(at("catalog.json")), 48 << 20);
}

TEST_F(NetworkTest, CatalogOfExactlyTheLimitIsAccepted) {
    // The exact limit passes, against the one-byte-over case in the table above.
    serve("catalog.json", catalogOfSize(catalogDownloadLimit));
    PublicLibraryClient client(connection(), offload());
    EXPECT_EQ(messageOf(fetchCatalog(client)), "success");
}

TEST_F(NetworkTest, CategoryLimitsAndEncoding) {
    // Each file holds exactly the per-prompt limit.
    const QByteArray fullFile(promptDownloadLimit, 'a');
    struct Case {
        const char* name;
        std::vector<QByteArray> bodies;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a file of exactly the limit", {fullFile}, "success"},
        {"a file one byte over", {fullFile + "b"}, std::string(text::downloadLimitExceeded)},
        {"eight full files", std::vector<QByteArray>(8, fullFile), "success"},
        {"nine full files", std::vector<QByteArray>(9, fullFile), std::string(text::categoryRejected)},
        {"invalid UTF-8", {"# Fine\n", "caf\xc3"}, std::string(text::categoryRejected)},
        {"no prompts", {}, "success"},
    };
    PublicLibraryClient client(connection(), offload());
    int index = 0;
    for (const auto& test : cases) {
        // A fresh id per case keeps served paths and cache files apart, e.g. the fourth case
        // serves category4/p0.md through category4/p8.md.
        const std::string id = "category" + std::to_string(++index);
        std::vector<std::string> promptIDs;
        for (size_t i = 0; i < test.bodies.size(); ++i) {
            promptIDs.push_back("p" + std::to_string(i));
            serve(QByteArray::fromStdString(id + "/p" + std::to_string(i) + ".md"), test.bodies[i]);
        }
        const auto record = category(id, promptIDs);
        auto items = fetchItems(client, record);
        EXPECT_EQ(items ? "success" : items.error().message, test.expected) << test.name;
        // A failed category must leave no cache file.
        if (!items) {
            EXPECT_FALSE(std::filesystem::exists(cacheFile("category-" + id + ".json"))) << test.name;
            continue;
        }
        ASSERT_EQ(items->size(), test.bodies.size());
        for (size_t i = 0; i < items->size(); ++i)
            EXPECT_EQ((*items)[i],
                      (library::MarkdownItem{promptIDs[i], "Prompt " + promptIDs[i], test.bodies[i].toStdString()}));
        // The cached category must read back equal to what was returned.
        EXPECT_EQ(readCachedCategory(record), items) << test.name;
    }
    // The ninth file was downloaded before the category was refused.
    EXPECT_EQ(server_->requestCount(at("category4/p8.md")), 1);
}

TEST_F(NetworkTest, IdleTimeCountsOnlyWhileNothingArrives) {
    auto settings = connection();
    // 600 ms without any data ends a transfer.
    settings.idleTimeout = std::chrono::milliseconds(600);
    PublicLibraryClient client(settings, offload());
    const QByteArray body(1000, 'x');
    // Two 500-byte pieces 3000 ms apart; the first arrives 3000 ms after the head, well past the
    // idle limit.
    serve("slow/p.md", {200, body, {}, LoopbackServer::Delivery::trickle, 2, std::chrono::milliseconds(3000)});
    // Ten 100-byte pieces 100 ms apart: about a second in all, but each gap stays under 600 ms.
    serve("steady/p.md", {200, body, {}, LoopbackServer::Delivery::trickle, 10, std::chrono::milliseconds(100)});

    auto slow = fetchItems(client, category("slow", {"p"}));
    ASSERT_FALSE(slow);
    EXPECT_EQ(slow.error(), (base::Error{networkDomain, QNetworkReply::TimeoutError, "The request timed out."}));
    // On timeout the client closes the connection, which the server counts as one abandoned
    // slow/p.md.
    EXPECT_TRUE(waitFor([&] { return server_->abandoned(at("slow/p.md")) == 1; }));

    // A second in all, but never more than a tenth of it without data.
    auto steady = fetchItems(client, category("steady", {"p"}));
    ASSERT_TRUE(steady) << steady.error().message;
    EXPECT_EQ(steady->at(0).content, body.toStdString());
}

TEST_F(NetworkTest, CancellingStopsTheFetchAndItsTransfer) {
    PublicLibraryClient client(connection(), offload());
    serve("c/first.md", "# First");
    // Held: second.md gets no reply unless released, and this test never releases it.
    serve("c/second.md", {200, "# Second", {}, LoopbackServer::Delivery::held});
    const auto record = category("c", {"first", "second"});
    const base::Error cancelled{networkDomain, QNetworkReply::OperationCanceledError, "The operation was cancelled."};

    auto early = std::make_shared<PublicTask>();
    std::optional<Result<std::vector<library::MarkdownItem>>> earlyResult;
    client.fetchCategoryItems(std::make_shared<const RemoteCategory>(record), early,
                              [&](auto result) { earlyResult = std::move(result); });
    // Cancelled right after the start, before any request is made.
    early->cancel();
    ASSERT_TRUE(waitFor([&] { return earlyResult.has_value(); }));
    EXPECT_EQ(earlyResult->error(), cancelled);
    EXPECT_TRUE(server_->requests().isEmpty());

    auto task = std::make_shared<PublicTask>();
    // The second run cancels once the server has the request for the held file, after first.md has
    // been answered.
    QObject::connect(server_.get(), &LoopbackServer::requestReceived, [&](const QByteArray& path) {
        if (path == at("c/second.md")) task->cancel();
    });
    auto result = fetchItems(client, record, task);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), cancelled);
    // The client dropped the held connection.
    ASSERT_TRUE(waitFor([&] { return server_->abandoned(at("c/second.md")) == 1; }));
    // A cancelled fetch writes no cache file.
    EXPECT_FALSE(std::filesystem::exists(cacheFile("category-c.json")));
}

TEST_F(NetworkTest, FetchesSucceedWithoutSharedContainer) {
    serveCatalog({1, {category("c", {"p"})}});
    serve("c/p.md", "# P");
    PublicLibraryClient client(connection(), offload());
    // These give XDG_DATA_HOME a relative value and HOME none; both fetches must still succeed.
    testing_support::ScopedEnvironment relativeDataHome("XDG_DATA_HOME", "relative");
    testing_support::ScopedEnvironment noHome("HOME", std::nullopt);
    auto categories = fetchCatalog(client);
    auto items = fetchItems(client, category("c", {"p"}));
    EXPECT_TRUE(categories);
    EXPECT_TRUE(items);
}

}  // namespace
