#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <chrono>
#include <functional>
#include <map>

namespace testing_support {

// A certificate authority and a server certificate for 127.0.0.1, made with the
// openssl tool once per test process.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
};
const TestCertificates& testCertificates();

// An HTTPS/1.1 server on 127.0.0.1 that answers each path as told and records
// what it was asked. Every response closes its connection.
class LoopbackServer : public QTcpServer {
    Q_OBJECT

public:
    enum class Delivery {
        whole,    // head and body at once
        trickle,  // the body in `pieces` parts, `interval` apart
        endless,  // a body without length that never ends
        held,     // nothing until release() is called for its path
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Delivery delivery = Delivery::whole;
        int pieces = 1;
        std::chrono::milliseconds interval{0};
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
    };

    LoopbackServer();
    ~LoopbackServer() override;

    quint16 port() const { return serverPort(); }
    // Paths are full request paths, e.g. "/hubline/public/prompts/catalog.json".
    void serve(const QByteArray& path, Response response) { responses_[path] = std::move(response); }
    void release(const QByteArray& path);

    const QList<Request>& requests() const { return requests_; }
    int requestCount(const QByteArray& path) const;
    // Connections for `path` that the client closed before the response was complete.
    int abandoned(const QByteArray& path) const { return abandoned_.value(path); }
    // Body bytes handed to the TLS layer for `path`.
    qint64 bodyBytesSent(const QByteArray& path) const { return bodyBytesSent_.value(path); }

signals:
    void requestReceived(const QByteArray& path);
    void released(const QByteArray& path);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Connection;
    friend class Connection;

    std::map<QByteArray, Response> responses_;
    QList<Request> requests_;
    QMap<QByteArray, int> abandoned_;
    QMap<QByteArray, qint64> bodyBytesSent_;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();

// Runs the event loop until `done` holds or `timeout` passes; false on timeout.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace testing_support
