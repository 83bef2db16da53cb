#include "loopback_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace testing_support {

namespace {

// Endless bodies are written in 64 KiB chunks; writeMore adds chunks only while less than four of
// them (256 KiB) are queued.
constexpr qint64 endlessChunk = 64 * 1024;
// Once a connection has sent this much, writeMore writes nothing more, but the connection stays
// open.
constexpr qint64 endlessCap = 64 * 1024 * 1024;  // a client that never stops fails its test, not the machine

// Throws with openssl's stderr if the tool does not finish within 30 seconds or exits nonzero; a
// tool that cannot start also ends in the throw, because waitForFinished then returns false.
void runOpenSSL(const QString& directory, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

TestCertificates makeCertificates() {
    QTemporaryDir directory;
    const auto dir = directory.path();
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // -nodes leaves the keys unencrypted, so QSslKey can load them without a passphrase; both
    // certificates are valid for two days.
    runOpenSSL(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                    QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=Quillary Test Authority"),
                                    QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                    QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign")});
    runOpenSSL(dir,
               QStringList{QStringLiteral("req")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                               QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write server.ext");
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    // -CAcreateserial writes a serial file into the same working directory.
    runOpenSSL(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                     QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.pem")});
    // The key type is given as Ec to match the keys made with "-newkey ec".
    return {QSslCertificate(readAll(dir + QStringLiteral("/ca.pem"))),
            QSslCertificate(readAll(dir + QStringLiteral("/server.pem"))),
            QSslKey(readAll(dir + QStringLiteral("/server.key")), QSsl::Ec)};
}

// Used only for the status line; codes not listed get the generic phrase "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 304:
            return "Not Modified";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

const TestCertificates& testCertificates() {
    // A function-local static is built on the first call only, and the language serializes its
    // construction; if openssl throws, the next call tries again.
    static const TestCertificates certificates = makeCertificates();
    return certificates;
}

// Serves one request on one accepted socket. It is a child of the socket, so it is deleted along
// with it, and as a friend it writes into the server's private records.
class LoopbackServer::Connection : public QObject {
public:
    Connection(QSslSocket* socket, LoopbackServer* server) : QObject(socket), socket_(socket), server_(server) {
        connect(socket_, &QSslSocket::readyRead, this, &Connection::readRequest);
        connect(socket_, &QSslSocket::encryptedBytesWritten, this, &Connection::writeMore);
        // A close before finish() counts as abandoned, but only once a request path is known, so
        // closes during the handshake or before a full head are not counted.
        connect(socket_, &QSslSocket::disconnected, this, [this] {
            if (!complete_ && !path_.isEmpty()) ++server_->abandoned_[path_];
            socket_->deleteLater();
        });
        // Every connection hears every release, but only one holding a response for that same path
        // answers; one release therefore answers all held requests for the path.
        connect(server_, &LoopbackServer::released, this, [this](const QByteArray& path) {
            if (waiting_ && path == path_) respond();
        });
    }

private:
    // Reads only the first request: once path_ is set, further data is ignored. Bytes are buffered
    // until the blank line, e.g. "GET /x HTTP/1.1\r\nHost: a\r\n\r\n" gives method GET, path /x
    // and header host=a; any request body is never parsed.
    void readRequest() {
        if (!path_.isEmpty()) return;
        buffer_ += socket_->readAll();
        const auto end = buffer_.indexOf("\r\n\r\n");
        if (end < 0) return;
        auto lines = buffer_.left(end).split('\n');
        // Lines are split on LF, so trimmed() drops each trailing CR; a short request line leaves
        // method or path empty through value().
        const auto requestLine = lines.takeFirst().trimmed().split(' ');
        Request request{requestLine.value(0), requestLine.value(1), {}};
        for (const auto& line : lines) {
            const auto colon = line.indexOf(':');
            // Lines with no name before the colon are skipped; a repeated header name keeps its
            // last value.
            if (colon > 0) request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        path_ = request.path;
        server_->requests_.append(request);
        const auto found = server_->responses_.find(path_);
        // Unconfigured paths get a 404 with body "missing". The Response is copied here, so a
        // later serve() does not change a reply already chosen.
        response_ =
            found != server_->responses_.end() ? found->second : Response{404, "missing", {}, Delivery::whole, 1, {}};
        // Emitted before any reply bytes, so a test slot can act, e.g. cancel the client, while
        // the response is still unsent or held.
        emit server_->requestReceived(path_);
        if (response_.delivery == Delivery::held) waiting_ = true;
        else respond();
    }

    // Writes the head: Connection: close, a Content-Length except for endless bodies, then the
    // configured headers in order. Whole bodies follow at once and finish; trickle bodies go out
    // by timer; endless bodies are pumped by writeMore.
    void respond() {
        waiting_ = false;
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(response_.status) + ' ' + reasonPhrase(response_.status) + "\r\n";
        head += "Connection: close\r\n";
        if (response_.delivery != Delivery::endless)
            head += "Content-Length: " + QByteArray::number(response_.body.size()) + "\r\n";
        for (const auto& [name, value] : response_.headers) head += name + ": " + value + "\r\n";
        socket_->write(head + "\r\n");
        if (response_.delivery == Delivery::endless) return writeMore();
        if (response_.delivery == Delivery::trickle) {
            // Rounds up: e.g. 1000 bytes in 10 pieces gives 100 per tick, and in 3 pieces gives
            // 334. max keeps the divisor at least 1.
            pieceSize_ = (response_.body.size() + response_.pieces - 1) / std::max(response_.pieces, 1);
            auto* timer = new QTimer(this);
            // The first piece leaves one interval after the head, not with it, so the client sees
            // a gap of `interval` before any body byte.
            connect(timer, &QTimer::timeout, this, [this, timer] {
                sendBody(response_.body.mid(sent_, pieceSize_));
                if (sent_ >= response_.body.size()) {
                    timer->stop();
                    finish();
                }
            });
            timer->start(response_.interval);
            return;
        }
        sendBody(response_.body);
        finish();
    }

    // Called from respond() and then on each encryptedBytesWritten, so new chunks follow as TLS
    // drains the queue. The guards make it do nothing for other deliveries, for held or finished
    // replies, and before a request has arrived.
    void writeMore() {
        if (response_.delivery != Delivery::endless || complete_ || waiting_ || path_.isEmpty()) return;
        // Counts both the TLS and the plain write buffers, so a slow reader bounds how much is
        // queued.
        while (socket_->encryptedBytesToWrite() + socket_->bytesToWrite() < 4 * endlessChunk && sent_ < endlessCap)
            sendBody(QByteArray(endlessChunk, 'x'));
    }

    // sent_ is the per-connection total used as the trickle offset and the endless cap;
    // bodyBytesSent_ adds up per path across connections.
    void sendBody(const QByteArray& bytes) {
        socket_->write(bytes);
        sent_ += bytes.size();
        server_->bodyBytesSent_[path_] += bytes.size();
    }

    // complete_ is set first, so the disconnected handler does not count this server-side close as
    // abandoned.
    void finish() {
        complete_ = true;
        socket_->disconnectFromHost();
    }

    QSslSocket* socket_;
    LoopbackServer* server_;
    QByteArray buffer_;
    QByteArray path_;
    Response response_;
    // Body bytes written on this connection; for trickle it is also the offset of the next piece.
    qint64 sent_ = 0;
    qint64 pieceSize_ = 0;
    // True while a held response waits for release() of its path.
    bool waiting_ = false;
    bool complete_ = false;
};

// Port 0 lets the system pick a free port, read back through port().
LoopbackServer::LoopbackServer() {
    if (!listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen on 127.0.0.1");
}

LoopbackServer::~LoopbackServer() {
    // Sockets report their end to this object; let them go while it is still whole.
    for (auto* socket : findChildren<QSslSocket*>()) {
        // Dropping all of the socket's signal connections keeps its disconnected signal from
        // reaching the Connection handler that writes into abandoned_.
        socket->disconnect();
        delete socket;
    }
}

void LoopbackServer::release(const QByteArray& path) { emit released(path); }

// Matches the path exactly and includes requests that got the 404 fallback.
int LoopbackServer::requestCount(const QByteArray& path) const {
    int count = 0;
    for (const auto& request : requests_) count += request.path == path;
    return count;
}

// Each socket is a child of the server, so the destructor finds it; a descriptor that cannot be
// adopted drops the socket.
void LoopbackServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const auto& certificates = testCertificates();
    socket->setLocalCertificate(certificates.server);
    socket->setPrivateKey(certificates.serverKey);
    // The server asks for no client certificate.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The Connection is wired up before the handshake starts, so no readyRead or
    // encryptedBytesWritten is missed.
    new Connection(socket, this);
    socket->startServerEncryption();
}

// Listens on a system-chosen port and closes it at once, so the port returned has no listener from
// this probe.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const auto port = probe.serverPort();
    probe.close();
    return port;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    QTimer tick;
    // WaitForMoreEvents blocks until an event arrives. This 10 ms timer supplies one, so `done`
    // and the deadline are rechecked at least that often even when nothing else happens.
    tick.start(10);
    // Returns true at once if `done` already holds.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace testing_support
