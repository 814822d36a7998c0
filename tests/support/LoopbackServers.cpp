/*
 * Runs an HTTPS server and a CONNECT proxy on the loopback address, inside the test's own thread.
 * The server collects the bytes of a connection until one request is complete, records it, looks
 * up the scripted answer and closes after replying. The proxy reads one CONNECT head, checks the
 * credentials if some are required, then copies bytes both ways between the client and the target.
 * Everything is driven by socket signals, so nothing moves unless the event loop turns; WaitUntil
 * turns it while a test waits. Listen has to succeed before Port, Host or Url give a usable
 * address.
 */
#include "support/LoopbackServers.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

QString TestCaFile()
{
    return TestDataPath("net/ca.pem");
}
QString TestServerCertificateFile()
{
    return TestDataPath("net/server.pem");
}
QString TestServerKeyFile()
{
    return TestDataPath("net/server.key");
}
// Never a default of the server: a test passes this file and UntrustedKeyFile together to the
// constructor, since a certificate works only with its own key.
QString UntrustedCertificateFile()
{
    return TestDataPath("net/other.pem");
}
QString UntrustedKeyFile()
{
    return TestDataPath("net/other.key");
}

// Returns as soon as pred holds, and false only if it still fails after the deadline. pred may be
// called many times, and twice even with a timeout of 0, so it should have no side effects that
// count calls.
bool WaitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents alone leaves deleteLater requests pending when no outer event loop runs,
        // so closed sockets would pile up and their QPointers would stay set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Gives up the processor for a moment, so that the wait does not spin at full load.
        QThread::msleep(1);
    }
    return true;
}

namespace
{
QByteArray ReadFileBytes(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives empty bytes, not an error; the certificate or key built
    // from them is then null and shows up only as failing handshakes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray StandardReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 500:
        return "Internal Server Error";
    // Statuses not listed still get a reason, so the status line keeps its three parts.
    default:
        return "Status";
    }
}

// The head of a request or a CONNECT: its lines up to the empty one, when
// all of it has come.
bool SplitHead(const QByteArray &buffer, QList<QByteArray> &lines, qsizetype &headEnd)
{
    // Stays -1 while the head is incomplete; on success it ends up just past the empty line, where
    // the body starts. For "GET / HTTP/1.1", "A: b" and the empty line, the mark is found at 20
    // and headEnd becomes 24.
    headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    lines = buffer.left(headEnd).split('\n');
    // Splitting at LF leaves a CR at the end of the lines, which trimmed() removes.
    for (QByteArray &l : lines)
        l = l.trimmed();
    headEnd += 4;
    return true;
}
} // namespace

// Names are stored in lower case, so the search ignores case. Of repeated headers the first one
// counts. A missing header and an empty one both give empty bytes; HasHeader tells them apart.
QByteArray TRecordedRequest::Header(const QByteArray &name) const
{
    const QByteArray lower = name.toLower();
    for (const auto &h : Headers)
        if (h.first == lower)
            return h.second;
    return {};
}

bool TRecordedRequest::HasHeader(const QByteArray &name) const
{
    const QByteArray lower = name.toLower();
    for (const auto &h : Headers)
        if (h.first == lower)
            return true;
    return false;
}

// ---- HTTPS server ---------------------------------------------------------------------

TLoopbackHttpsServer::TLoopbackHttpsServer(const QString &certificateFile, const QString &keyFile,
                                           QObject *parent)
    : QObject(parent), FServer(new QSslServer(this))
{
    const QString certFile = certificateFile.isEmpty() ? TestServerCertificateFile() : certificateFile;
    const QString kFile = keyFile.isEmpty() ? TestServerKeyFile() : keyFile;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(ReadFileBytes(certFile), QSsl::Pem));
    conf.setPrivateKey(QSslKey(ReadFileBytes(kFile), QSsl::Rsa, QSsl::Pem));
    // The server asks its clients for no certificate; checking the server's certificate is left to
    // the client under test.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    FServer->setSslConfiguration(conf);
    // Counts failed handshakes. Such a connection never reaches Serve, so it leaves no recorded
    // request and this count is its only trace.
    connect(FServer, &QSslServer::errorOccurred, this,
            [this](QSslSocket *, QAbstractSocket::SocketError) { ++FFailedHandshakes; });
    // QSslServer queues a socket only after its handshake, so Serve reads decrypted bytes. The
    // loop empties the queue, as several sockets may be waiting.
    connect(FServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = FServer->nextPendingConnection())
            Serve(socket);
    });
}

TLoopbackHttpsServer::~TLoopbackHttpsServer() = default;

bool TLoopbackHttpsServer::Listen()
{
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    return FServer->listen(QHostAddress::LocalHost, 0);
}

quint16 TLoopbackHttpsServer::Port() const
{
    return FServer->serverPort();
}

QString TLoopbackHttpsServer::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QString TLoopbackHttpsServer::Url(const QString &pathAndQuery) const
{
    return QStringLiteral("https://") + Host() + pathAndQuery;
}

void TLoopbackHttpsServer::Answer(const QString &target, const TScriptedAnswer &answer)
{
    // A second answer for the same target replaces the first. It may be set while the server runs
    // and counts for requests that are completed later.
    FAnswers.insert(target, answer);
}

void TLoopbackHttpsServer::Answer(const QString &target, int status, const QByteArray &body)
{
    TScriptedAnswer a;
    a.Status = status;
    a.Body = body;
    Answer(target, a);
}

QList<TRecordedRequest> TLoopbackHttpsServer::RequestsOf(const QString &path) const
{
    QList<TRecordedRequest> found;
    // Compares the path without its query, so "/a" also finds "/a?x=1". The result keeps the order
    // in which the requests were completed.
    for (const TRecordedRequest &r : FRequests)
        if (r.Path == path.toUtf8())
            found << r;
    return found;
}

void TLoopbackHttpsServer::Serve(QTcpSocket *socket)
{
    socket->setParent(this);
    // Both are shared with the readyRead handler and live as long as its connection: buffer
    // gathers a request that comes in several pieces, done marks that it has been answered.
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, done] {
        *buffer += socket->readAll();
        // One request per connection: anything that arrives after the first is read and ignored.
        if (*done)
            return;
        QList<QByteArray> lines;
        qsizetype headEnd = 0;
        if (!SplitHead(*buffer, lines, headEnd) || lines.isEmpty())
            return;
        TRecordedRequest request;
        const QList<QByteArray> first = lines.first().split(' ');
        request.Method = first.value(0);
        request.Target = first.value(1);
        // "/a?x=1" gives the path "/a" and the query "x=1"; the target keeps both.
        const qsizetype q = request.Target.indexOf('?');
        request.Path = q < 0 ? request.Target : request.Target.left(q);
        request.Query = q < 0 ? QByteArray() : request.Target.mid(q + 1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.Headers << qMakePair(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // The body is not all here yet. The request is dropped and parsed again from the buffer at
        // the next piece: with Content-Length 10 and 5 bytes after the head, 5 < 10 waits. Without
        // that header the length is 0 and the head alone completes the request.
        if (buffer->size() - headEnd < length)
            return;
        request.Body = buffer->mid(headEnd, length);
        *done = true;
        // Recorded before the reply, so that a request whose connection is then cut without an
        // answer can still be checked.
        FRequests << request;
        Respond(socket, request);
    });
}

void TLoopbackHttpsServer::Respond(QTcpSocket *socket, const TRecordedRequest &request)
{
    // The full target goes before the bare path: an answer for "/a" serves "/a?x=1" too, unless
    // that target has its own. With neither, the reply is a 404.
    auto found = FAnswers.constFind(QString::fromUtf8(request.Target));
    if (found == FAnswers.constEnd())
        found = FAnswers.constFind(QString::fromUtf8(request.Path));
    TScriptedAnswer answer;
    if (found != FAnswers.constEnd())
        answer = *found;
    else
        answer.Status = 404;

    // The reply may run later, when the client has left and the socket is deleted; the guard is
    // null then. The answer is captured by value, so a new script does not change a reply under
    // way.
    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, answer] {
        if (!guard)
            return;
        if (answer.CloseWithoutAnswer) {
            guard->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' +
                          (answer.Reason.isEmpty() ? StandardReason(answer.Status) : answer.Reason) + "\r\n";
        for (const auto &h : answer.Headers)
            head += h.first + ": " + h.second + "\r\n";
        // Announces the size of the whole body even when CutAfter shortens it: a body of 100 with
        // CutAfter 40 promises 100 and sends 40, which the client sees as a broken transfer. With
        // NoLength only the close marks the end.
        if (!answer.NoLength)
            head += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        const QByteArray body = answer.CutAfter >= 0 ? answer.Body.left(answer.CutAfter) : answer.Body;
        if (answer.TrickleMs <= 0) {
            guard->write(head + body);
            // Closes only after the written bytes have gone out, unlike abort() above, which drops
            // the connection at once.
            guard->disconnectFromHost();
            return;
        }
        guard->write(head);
        // One piece a tick, until the body is out or the client is gone.
        auto *timer = new QTimer(guard);
        auto sent = std::make_shared<qsizetype>(0);
        // At least one byte a tick, or a body would never finish. With 10 bytes and pieces of 4,
        // the ticks send 4, 4 and 2, and sent reaches 12, which ends the timer.
        const qsizetype piece = std::max<qsizetype>(1, answer.TrickleBytes);
        connect(timer, &QTimer::timeout, this, [guard, timer, sent, body, piece] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            guard->write(body.mid(*sent, piece));
            *sent += piece;
            if (*sent >= body.size()) {
                timer->stop();
                guard->disconnectFromHost();
            }
        });
        timer->start(answer.TrickleMs);
    };
    // The delay holds back the whole reply, a close without answer included. With this as context
    // the timer does not fire into a destroyed server.
    if (answer.DelayMs > 0)
        QTimer::singleShot(answer.DelayMs, this, send);
    else
        send();
}

// ---- proxy stub -----------------------------------------------------------------------------

TLoopbackProxyStub::TLoopbackProxyStub(QObject *parent) : QObject(parent), FServer(new QTcpServer(this))
{
    connect(FServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = FServer->nextPendingConnection())
            Serve(socket);
    });
}

TLoopbackProxyStub::~TLoopbackProxyStub() = default;

bool TLoopbackProxyStub::Listen()
{
    return FServer->listen(QHostAddress::LocalHost, 0);
}

quint16 TLoopbackProxyStub::Port() const
{
    return FServer->serverPort();
}

void TLoopbackProxyStub::RequireCredentials(const QString &user, const QString &password)
{
    // Holds the complete header value to compare with: user "u" and password "p" give "Basic
    // dTpw". While it is empty, the proxy lets every CONNECT through.
    FExpectedAuthorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void TLoopbackProxyStub::Serve(QTcpSocket *client)
{
    client->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    // Empty until a CONNECT is accepted, then the socket to the target. It decides whether bytes
    // from the client are parsed as a head or passed on.
    auto tunnel = std::make_shared<QPointer<QTcpSocket>>();
    connect(client, &QTcpSocket::disconnected, client, [client, tunnel] {
        if (*tunnel)
            (*tunnel)->disconnectFromHost();
        client->deleteLater();
    });
    connect(client, &QTcpSocket::readyRead, this, [this, client, buffer, tunnel] {
        if (*tunnel) {
            (*tunnel)->write(client->readAll());
            return;
        }
        *buffer += client->readAll();
        QList<QByteArray> lines;
        qsizetype headEnd = 0;
        if (!SplitHead(*buffer, lines, headEnd) || lines.isEmpty())
            return;
        const QList<QByteArray> first = lines.first().split(' ');
        TConnect c;
        c.Target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0 && lines[i].left(colon).trimmed().toLower() == "proxy-authorization")
                c.Authorization = lines[i].mid(colon + 1).trimmed();
        }
        // Bytes the client sent right behind the head already belong to the tunnel; they are kept
        // and written to the target once it is connected.
        const QByteArray rest = buffer->mid(headEnd);
        buffer->clear();
        if (first.value(0) != "CONNECT") {
            FConnects << c;
            client->write(
                "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        // Recorded before the credentials are checked, so a refused attempt counts as well, with
        // an empty Authorization if none was sent.
        FConnects << c;
        if (!FExpectedAuthorization.isEmpty() && c.Authorization != FExpectedAuthorization) {
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: Basic realm=\"stub\"\r\n"
                          "Content-Length: 0\r\nProxy-Connection: close\r\nConnection: close\r\n\r\n");
            // The connection ends with the 407, so the client has to open a new one to try with
            // credentials.
            client->disconnectFromHost();
            return;
        }
        const qsizetype colon = c.Target.lastIndexOf(':');
        const QString host = QString::fromLatin1(c.Target.left(colon));
        const quint16 port = quint16(c.Target.mid(colon + 1).toUInt());
        auto *upstream = new QTcpSocket(this);
        *tunnel = upstream;
        QPointer<QTcpSocket> clientGuard(client);
        connect(upstream, &QTcpSocket::connected, this, [this, clientGuard, upstream, rest] {
            // The client left while the target was being reached, so there is nobody to tunnel
            // for.
            if (!clientGuard) {
                upstream->abort();
                return;
            }
            ++FTunnels;
            // Sent only now that the target is reached: the client takes the 200 as leave to start
            // its own handshake through the tunnel.
            clientGuard->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!rest.isEmpty())
                upstream->write(rest);
        });
        connect(upstream, &QTcpSocket::readyRead, this, [clientGuard, upstream] {
            if (clientGuard)
                clientGuard->write(upstream->readAll());
        });
        // A close on the target's side is handed on to the client; the handler of the client's
        // disconnected signal does the same the other way.
        connect(upstream, &QTcpSocket::disconnected, this, [clientGuard, upstream] {
            if (clientGuard)
                clientGuard->disconnectFromHost();
            upstream->deleteLater();
        });
        // A refused connection never emits disconnected, so without this the client would wait
        // forever; it sees a close without a 200. Both handlers can run for one socket, and Qt
        // still deletes it once.
        connect(upstream, &QTcpSocket::errorOccurred, this,
                [clientGuard, upstream](QAbstractSocket::SocketError) {
                    if (clientGuard)
                        clientGuard->disconnectFromHost();
                    upstream->deleteLater();
                });
        upstream->connectToHost(host, port);
    });
}
