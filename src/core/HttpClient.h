#pragma once

// The one way the program talks to its servers: GET requests over HTTPS,
// answered asynchronously on the interface thread, which stays responsive.
//
// Rules every request follows:
//  - https only. An "http:" address (from data: a catalogue link, an index
//    entry) is asked for as "https:"; any other scheme sends nothing and
//    answers "InsecureAddressRefused".
//  - Certificates are checked against the system's authorities; an SSL error
//    is never ignored. Redirects are followed only to https addresses.
//  - A request that receives nothing for Timeout() milliseconds fails with
//    the time-out error.
//  - Each kind of transfer has a size cap and an overall deadline
//    (THttpKind, THttpLimits): an answer that announces or brings more
//    bytes than the cap, or that is not complete by the deadline, however
//    steadily it trickles, fails; nothing of it is kept.
//  - The answer's Status is the HTTP status whenever the server answered in
//    full, else minus the QNetworkReply::NetworkError value (-4 a time-out,
//    -5 an abort, -6 a refused certificate, ...). An answer cut after its
//    status line ("200 OK", then the connection lost) is such a network
//    failure: its Status is negative and its body is dropped.
//
// One client runs any number of requests; Abort() ends them all. Each client
// has its own network manager, hence its own proxy (ApplyProxyParams,
// ProxyParams.h). Destroying the client ends its requests without calling
// their callbacks.

#include "common/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <list>
#include <memory>

class QNetworkAccessManager;

// What a request brought back.
struct THttpReply {
    // The HTTP status, or minus the network error when the server did not
    // answer (see above).
    int Status = 0;
    // The server's reason phrase ("Not Found").
    QString Reason;
    // The body of a GET into memory.
    QByteArray Body;
    // The server's Last-Modified date, when it sent one.
    QDateTime LastModified;
    // The target file of a GET into a file could not be written; the old
    // file is kept.
    bool WriteFailed = false;
};

// ok for status 200, and for 304 (a conditional GET whose copy is current:
// nothing was written). Otherwise error says why (the network's or the
// file's text) and value still holds the status.
using THttpResult = TResult<THttpReply>;
using THttpDone = std::function<void(const THttpResult &)>;

// What a request fetches; each kind has its own limits.
enum class THttpKind {
    Index,    // an index document (upgrades, libraries)
    NewsPage, // the news page and the news date
    Picture,  // a catalogue picture (or document)
    Library,  // a material library or a plain data file of the library site
    Package,  // an upgrade package
};

struct THttpLimits {
    // Bytes of the body at most.
    qint64 MaxBytes = 0;
    // Milliseconds from the request to its last byte at most.
    int DeadlineMs = 0;
};

// The program's limits of a kind.
THttpLimits DefaultHttpLimits(THttpKind kind);

struct THttpGetOptions {
    // Sent as If-Modified-Since when valid.
    QDateTime IfModifiedSince;
    THttpKind Kind = THttpKind::Index;
};

class THttpClient : public QObject
{
    Q_OBJECT

  public:
    explicit THttpClient(QObject *parent = nullptr);
    ~THttpClient() override;

    // The proxy of every later request; QNetworkProxy::NoProxy goes direct.
    // Without a call the application's proxy settings apply.
    void SetProxy(const QNetworkProxy &proxy);
    QNetworkProxy Proxy() const;
    // Empty: the network library's own identification.
    void SetUserAgent(const QString &userAgent) { FUserAgent = userAgent; }
    QString UserAgent() const { return FUserAgent; }
    // Milliseconds without any data before a request fails (30 s by default).
    void SetTimeout(int milliseconds) { FTimeout = milliseconds; }
    int Timeout() const { return FTimeout; }
    // The limits of a kind for this client's later requests (tests shorten
    // them); DefaultHttpLimits until set.
    void SetLimits(THttpKind kind, const THttpLimits &limits);
    THttpLimits Limits(THttpKind kind) const;

    // GET into memory (the reply's Body).
    void Get(const QString &address, THttpDone done, const THttpGetOptions &options = {});
    // GET into fileName: written beside it and put in its place only when the
    // status is 200, so a failed, refused or aborted transfer leaves the old
    // file as it was and nothing beside it. The folder must exist.
    void GetToFile(const QString &address, const QString &fileName, THttpDone done,
                   const THttpGetOptions &options = {});
    // Ends every running request; each answers -5 (aborted).
    void Abort();
    // Whether a request runs.
    bool Busy() const { return !FTransfers.empty(); }

    // The address a request goes to: http becomes https (port 80 becomes
    // the default one). An empty URL for any other scheme or an invalid
    // address, with error set to the "InsecureAddressRefused" text.
    static QUrl SecureUrl(const QString &address, QString *error = nullptr);

  signals:
    // Bytes of the current transfer received and expected (-1 unknown).
    void Progress(qint64 received, qint64 total);

  private:
    struct TTransfer;
    void Start(const QString &address, const QString &fileName, THttpDone done,
               const THttpGetOptions &options);
    void Finish(TTransfer *transfer);
    void Fail(THttpDone done, const THttpReply &reply, const QString &error);

    QNetworkAccessManager *FManager;
    QString FUserAgent;
    int FTimeout = 30000;
    QHash<int, THttpLimits> FLimits;
    std::list<std::unique_ptr<TTransfer>> FTransfers;
};

// Trusts the authorities of a PEM file for the requests of every client
// from now on, besides the system's. Only test programs call it (for their
// own test authority): the program never does and reads no such setting.
// False when the file holds no certificate.
bool AddTrustedCaCertificates(const QString &pemFile);
