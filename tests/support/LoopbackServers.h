#pragma once

// Servers on 127.0.0.1 for the tests of the network features: nothing ever
// leaves the machine.
//
//  - TLoopbackHttpsServer: HTTPS on a free port, with a certificate for
//    127.0.0.1 and localhost signed by the test authority of tests/data/net
//    (see make-certs.sh there), or any other certificate. Answers are
//    scripted per path (status, headers, body, delay, or a connection closed
//    without answer, or a hostile server's ways: a body cut short of its
//    announced length, one without length, one trickling in small pieces);
//    unscripted paths get 404. Every request is recorded.
//    The client trusts the test authority only when the test says so:
//    AddTrustedCaCertificates(TestCaFile()) (core/HttpClient.h).
//  - TLoopbackProxyStub: an HTTP proxy that opens CONNECT tunnels, asking
//    first for Basic credentials (407) when told to.
//
// Both answer from the event loop of the test's thread: a test waits with
// WaitUntil (or a local event loop) while a request runs.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QSslServer;
class QTcpServer;
class QTcpSocket;

// The test authority and the server's certificate and key (tests/data/net).
QString TestCaFile();
QString TestServerCertificateFile();
QString TestServerKeyFile();
// A certificate for 127.0.0.1 that the test authority did not sign.
QString UntrustedCertificateFile();
QString UntrustedKeyFile();

// Runs the event loop until pred holds or timeoutMs passed; pred's value,
// which the caller asserts.
[[nodiscard]] bool WaitUntil(const std::function<bool()> &pred, int timeoutMs = 10000);

struct TScriptedAnswer {
    int Status = 200;
    // Empty: the usual phrase of the status.
    QByteArray Reason;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    // Milliseconds before the answer is sent.
    int DelayMs = 0;
    // The connection is closed without any answer.
    bool CloseWithoutAnswer = false;
    // The connection is closed after this many bytes of the body, the
    // Content-Length still announcing all of it (-1: the whole body).
    qsizetype CutAfter = -1;
    // No Content-Length: the body ends when the connection does.
    bool NoLength = false;
    // The body goes TrickleBytes at a time, one piece every TrickleMs
    // (0: at once).
    int TrickleMs = 0;
    qsizetype TrickleBytes = 1;
};

struct TRecordedRequest {
    QByteArray Method;
    // The path and the query as sent ("/a/b?x=1").
    QByteArray Target;
    QByteArray Path;
    QByteArray Query;
    // Header names in lower case, in the order sent.
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;

    // The value of a header (name in any case); empty when absent.
    QByteArray Header(const QByteArray &name) const;
    bool HasHeader(const QByteArray &name) const;
};

class TLoopbackHttpsServer : public QObject
{
    Q_OBJECT

  public:
    // The test certificate when none is given.
    explicit TLoopbackHttpsServer(const QString &certificateFile = QString(),
                                  const QString &keyFile = QString(), QObject *parent = nullptr);
    ~TLoopbackHttpsServer() override;

    // Listens on 127.0.0.1 and a free port; false when it cannot.
    bool Listen();
    quint16 Port() const;
    // "127.0.0.1:port", what the [Network] settings name.
    QString Host() const;
    // "https://127.0.0.1:port" + path ("/x?y").
    QString Url(const QString &pathAndQuery) const;

    // The answer of a target: matched with its query first ("/a?x"), else by
    // its path alone ("/a").
    void Answer(const QString &target, const TScriptedAnswer &answer);
    void Answer(const QString &target, int status, const QByteArray &body = QByteArray());

    const QList<TRecordedRequest> &Requests() const { return FRequests; }
    // The requests of a path (query ignored).
    QList<TRecordedRequest> RequestsOf(const QString &path) const;
    void ClearRequests() { FRequests.clear(); }
    // Connections whose encryption did not succeed (a refused certificate).
    int FailedHandshakes() const { return FFailedHandshakes; }

  private:
    void Serve(QTcpSocket *socket);
    void Respond(QTcpSocket *socket, const TRecordedRequest &request);

    QSslServer *FServer;
    QHash<QString, TScriptedAnswer> FAnswers;
    QList<TRecordedRequest> FRequests;
    int FFailedHandshakes = 0;
};

class TLoopbackProxyStub : public QObject
{
    Q_OBJECT

  public:
    explicit TLoopbackProxyStub(QObject *parent = nullptr);
    ~TLoopbackProxyStub() override;

    bool Listen();
    quint16 Port() const;
    // Without a CONNECT carrying "Basic base64(user:password)" the stub
    // answers 407 with a Basic challenge and closes.
    void RequireCredentials(const QString &user, const QString &password);

    // Every CONNECT received: its target ("127.0.0.1:443") and its
    // Proxy-Authorization header (empty when none).
    struct TConnect {
        QByteArray Target;
        QByteArray Authorization;
    };
    const QList<TConnect> &Connects() const { return FConnects; }
    // Tunnels opened.
    int Tunnels() const { return FTunnels; }

  private:
    void Serve(QTcpSocket *client);

    QTcpServer *FServer;
    QByteArray FExpectedAuthorization;
    QList<TConnect> FConnects;
    int FTunnels = 0;
};
