#include "core/HttpClient.h"

#include "core/NetworkSettings.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>

namespace
{
// The authorities trusted besides the system's (test programs only).
QList<QSslCertificate> &ExtraAuthorities()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

QSslConfiguration RequestSslConfiguration()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!ExtraAuthorities().isEmpty())
        conf.addCaCertificates(ExtraAuthorities());
    return conf;
}

// The date form of HTTP headers (IMF-fixdate), always in GMT.
QByteArray HttpDate(const QDateTime &when)
{
    return QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}
} // namespace

struct THttpClient::TTransfer {
    QNetworkReply *Reply = nullptr;
    std::unique_ptr<QSaveFile> File;
    QString Address;
    THttpDone Done;
    QTimer Timer;
    bool TimedOut = false;
    bool Aborted = false;
    QString WriteError;
};

THttpClient::THttpClient(QObject *parent) : QObject(parent), FManager(new QNetworkAccessManager(this)) {}

THttpClient::~THttpClient()
{
    // The callbacks belong to objects that may be gone already.
    for (auto &t : FTransfers) {
        t->Timer.stop();
        if (t->Reply) {
            t->Reply->disconnect(this);
            t->Reply->abort();
            delete t->Reply;
            t->Reply = nullptr;
        }
    }
    FTransfers.clear();
}

void THttpClient::SetProxy(const QNetworkProxy &proxy)
{
    FManager->setProxy(proxy);
}

QNetworkProxy THttpClient::Proxy() const
{
    return FManager->proxy();
}

QUrl THttpClient::SecureUrl(const QString &address, QString *error)
{
    QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty()) {
        if (scheme == QLatin1String("https"))
            return url;
        if (scheme == QLatin1String("http")) {
            url.setScheme(QStringLiteral("https"));
            if (url.port() == 80)
                url.setPort(-1);
            return url;
        }
    }
    if (error)
        *error = NetworkText(
            QStringLiteral("InsecureAddressRefused"),
            QStringLiteral("Adresse refusée : seules les adresses https sont permises (%s)."), address);
    return {};
}

void THttpClient::Get(const QString &address, THttpDone done, const THttpGetOptions &options)
{
    Start(address, QString(), std::move(done), options);
}

void THttpClient::GetToFile(const QString &address, const QString &fileName, THttpDone done,
                            const THttpGetOptions &options)
{
    Start(address, fileName, std::move(done), options);
}

void THttpClient::Fail(THttpDone done, const THttpReply &reply, const QString &error)
{
    // Answers come from the event loop, as those of the network do.
    QMetaObject::invokeMethod(
        this,
        [done = std::move(done), reply, error] {
            done(THttpResult{false, error, reply});
        },
        Qt::QueuedConnection);
}

void THttpClient::Start(const QString &address, const QString &fileName, THttpDone done,
                        const THttpGetOptions &options)
{
    QString error;
    const QUrl url = SecureUrl(address, &error);
    if (url.isEmpty()) {
        THttpReply reply;
        reply.Status = -int(QNetworkReply::ProtocolUnknownError);
        Fail(std::move(done), reply, error);
        return;
    }

    auto transfer = std::make_unique<TTransfer>();
    TTransfer *t = transfer.get();
    t->Address = url.toString();
    t->Done = std::move(done);
    if (!fileName.isEmpty()) {
        t->File = std::make_unique<QSaveFile>(fileName);
        if (!t->File->open(QIODevice::WriteOnly)) {
            THttpReply reply;
            reply.WriteFailed = true;
            Fail(std::move(t->Done), reply, t->File->errorString());
            return;
        }
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(RequestSslConfiguration());
    if (!FUserAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, FUserAgent);
    if (options.IfModifiedSince.isValid())
        request.setRawHeader("If-Modified-Since", HttpDate(options.IfModifiedSince));

    t->Reply = FManager->get(request);
    t->Timer.setSingleShot(true);
    t->Timer.setInterval(FTimeout);
    connect(&t->Timer, &QTimer::timeout, this, [t] {
        t->TimedOut = true;
        t->Reply->abort();
    });
    connect(t->Reply, &QNetworkReply::downloadProgress, this, [this, t](qint64 received, qint64 total) {
        t->Timer.start();
        emit Progress(received, total);
    });
    connect(t->Reply, &QNetworkReply::metaDataChanged, this, [t] { t->Timer.start(); });
    if (t->File)
        connect(t->Reply, &QNetworkReply::readyRead, this, [t] {
            const QByteArray data = t->Reply->readAll();
            // Only a picture, a package or a library goes to the file, never
            // the page of an error.
            if (t->Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 ||
                !t->WriteError.isEmpty())
                return;
            if (t->File->write(data) != data.size()) {
                t->WriteError = t->File->errorString();
                t->Reply->abort();
            }
        });
    connect(t->Reply, &QNetworkReply::finished, this, [this, t] { Finish(t); });
    t->Timer.start();
    FTransfers.push_back(std::move(transfer));
}

void THttpClient::Finish(TTransfer *t)
{
    auto it = std::find_if(FTransfers.begin(), FTransfers.end(), [t](const auto &p) { return p.get() == t; });
    if (it == FTransfers.end())
        return;
    std::unique_ptr<TTransfer> transfer = std::move(*it);
    FTransfers.erase(it);
    transfer->Timer.stop();
    QNetworkReply *reply = transfer->Reply;
    reply->disconnect(this);
    reply->deleteLater();
    transfer->Reply = nullptr;

    THttpReply r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.Reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.LastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    r.Status = status.isValid() ? status.toInt() : -int(reply->error());
    QString error;
    if (transfer->TimedOut) {
        // Even when the server began to answer: nothing usable came.
        r.Status = -int(QNetworkReply::TimeoutError);
        error = NetworkText(QStringLiteral("NetworkTimeout"),
                            QStringLiteral("Le serveur n'a pas répondu à temps (%s)."), transfer->Address);
    } else if (!transfer->WriteError.isEmpty()) {
        r.WriteFailed = true;
        error = transfer->WriteError;
    } else if (transfer->Aborted) {
        r.Status = -int(QNetworkReply::OperationCanceledError);
        error = reply->errorString();
    } else if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
    } else if (r.Status == 200) {
        if (transfer->File) {
            const QByteArray rest = reply->readAll();
            if ((!rest.isEmpty() && transfer->File->write(rest) != rest.size()) ||
                !transfer->File->commit()) {
                r.WriteFailed = true;
                error = transfer->File->errorString();
            }
        } else {
            r.Body = reply->readAll();
        }
    } else if (r.Status != 304) {
        error = QStringLiteral("%1 %2").arg(r.Status).arg(r.Reason).trimmed();
    }
    if (!transfer->File && r.Body.isEmpty() && !transfer->TimedOut && !transfer->Aborted)
        r.Body = reply->readAll();
    // Anything not committed is dropped with the transfer (the old file stays).
    THttpDone done = std::move(transfer->Done);
    transfer.reset();
    done(THttpResult{error.isEmpty(), error, r});
}

void THttpClient::Abort()
{
    QList<QPointer<QNetworkReply>> replies;
    for (auto &t : FTransfers) {
        t->Aborted = true;
        replies << t->Reply;
    }
    QPointer<THttpClient> self(this);
    for (const QPointer<QNetworkReply> &reply : replies) {
        // A callback may end the client itself.
        if (!self)
            return;
        if (reply && reply->isRunning())
            reply->abort();
    }
}

bool AddTrustedCaCertificates(const QString &pemFile)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    ExtraAuthorities() << certificates;
    return !certificates.isEmpty();
}
