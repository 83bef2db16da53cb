/*
 * Gives each test a fresh loopback server, a temporary data location and a worker thread. Builders
 * cover connection settings, served paths and category records. The server is made in SetUp and
 * reset in TearDown, before the fixture's members are destroyed. Offloaded jobs run on the worker
 * thread, and their continuations are posted back to the thread that built the fixture, where
 * waitFor's event loop runs them.
 */
#pragma once

#include "loopback_server.h"
#include "public_library/public_library_client.h"
#include "public_library/remote_records_json.h"
#include "support/temporary_container.h"

#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace testing_support {

// A thread that runs offloaded jobs one at a time, as the app's store thread does, and
// hands their results back to the thread that made it.
class OffloadThread {
public:
    // worker_ is moved before start, so calls queued to it run on the new thread.
    OffloadThread() {
        worker_.moveToThread(&thread_);
        thread_.start();
    }
    // Stops the thread's event loop and waits, so no job is running when the members go.
    ~OffloadThread() {
        thread_.quit();
        thread_.wait();
    }

    public_library::Offload offload() {
        // The job runs on the worker thread and returns a continuation, which is queued onto home_
        // and so runs on the creating thread once its event loop turns. Queued calls to the single
        // worker run in order, one at a time.
        return [this](std::function<std::function<void()>()> job) {
            QMetaObject::invokeMethod(
                &worker_,
                [this, job = std::move(job)] { QMetaObject::invokeMethod(&home_, job(), Qt::QueuedConnection); },
                Qt::QueuedConnection);
        };
    }

private:
    // Keeps the creating thread's affinity, so continuations posted to it run there.
    QObject home_;
    QThread thread_;
    QObject worker_;
};

// A loopback catalog server trusted through the test authority, and a shared
// container of its own in a temporary directory.
class NetworkTest : public ::testing::Test {
protected:
    static constexpr const char* base = "/hubline/public/prompts/";

    // A new server per test, so served paths, recorded requests and counters never carry over.
    void SetUp() override { server_ = std::make_unique<LoopbackServer>(); }
    void TearDown() override { server_.reset(); }

    // Trusts only the test authority; a given port points the client elsewhere, e.g. at
    // closedPort().
    public_library::PublicLibraryConnection connection(std::optional<quint16> port = std::nullopt) const {
        public_library::PublicLibraryConnection result;
        result.host = QStringLiteral("127.0.0.1");
        result.port = port.value_or(server_->port());
        result.trustedCertificates = QList<QSslCertificate>{testCertificates().authority};
        return result;
    }

    static QByteArray at(const QByteArray& relativePath) { return QByteArray(base) + relativePath; }

    // A plain body is served with status 200 and whole delivery.
    void serve(const QByteArray& relativePath, QByteArray body) {
        server_->serve(at(relativePath), {200, std::move(body)});
    }
    void serve(const QByteArray& relativePath, LoopbackServer::Response response) {
        server_->serve(at(relativePath), std::move(response));
    }
    void serveCatalog(const public_library::RemoteCatalog& catalog) {
        serve("catalog.json", QByteArray::fromStdString(public_library::encodeRemoteCatalog(catalog)));
    }

    std::filesystem::path cacheFile(const std::string& name) const {
        return std::filesystem::path(temporary_.container()) / "remote-prompt-cache" / name;
    }

    public_library::Offload offload() { return offloadThread_.offload(); }

    TemporaryContainer temporary_;
    // Initialized from temporary_, so it must stay declared after it.
    ScopedEnvironment dataHome_ = temporary_.lookUpHere();
    std::unique_ptr<LoopbackServer> server_;
    OffloadThread offloadThread_;
};

// A category whose prompts live at "<id>/<prompt id>.md".
inline public_library::RemoteCategory category(const std::string& id, std::vector<std::string> promptIDs) {
    // Each prompt gets the name "Prompt <id>" and an empty value for each optional field; the
    // category's path is "Library", "Category <id>".
    public_library::RemoteCategory result{id, {"Library", "Category " + id}, {}};
    for (auto& promptID : promptIDs)
        result.prompts.push_back(
            {promptID, "Prompt " + promptID, id + "/" + promptID + ".md", std::nullopt, std::nullopt});
    return result;
}

}  // namespace testing_support
