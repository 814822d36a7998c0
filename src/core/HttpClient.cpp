/*
 * Runs GET requests side by side, each held in a TTransfer that FTransfers owns from Start to
 * Finish. Start checks the address, opens the target file if there is one, sends the request and
 * connects the reply's signals and two timers to lambdas holding a raw pointer to the transfer.
 * Those lambdas count and store the bytes, or set a flag and abort; the reply's finished signal
 * then leads to Finish, which turns flags, network error and HTTP status into one THttpResult. The
 * transfer leaves the list before its callback runs, so a callback may start new requests or
 * destroy the client.
 */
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
    // One list shared by all clients, built on first use. It is read again for each request, so an
    // authority added later also reaches clients that already exist.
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
    // The C locale gives English day and month names whatever the user's language. The GMT in the
    // format is fixed text, so the conversion to UTC must come first: 14:07 at UTC+1 is sent as
    // 13:07.
    return QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}
} // namespace

// The state of one running request. The timers and flags live here because an abort looks the same
// to the network library whatever its cause; the flags tell Finish which one it was. Reply is a
// plain pointer that Finish or the client's destructor must release, while File discards its
// temporary data when destroyed uncommitted.
struct THttpClient::TTransfer {
    QNetworkReply *Reply = nullptr;
    std::unique_ptr<QSaveFile> File;
    QString Address;
    THttpDone Done;
    THttpLimits Limits;
    // The body of a GET into memory, as it came.
    QByteArray Body;
    // Counts the bytes taken from the reply, including those of an error page that is not stored,
    // so the cap holds for them too.
    qint64 Received = 0;
    QTimer Timer;
    QTimer Deadline;
    bool TimedOut = false;
    bool PastDeadline = false;
    bool TooLarge = false;
    bool Aborted = false;
    QString WriteError;
};

THttpLimits DefaultHttpLimits(THttpKind kind)
{
    // A 64-bit unit keeps the products in 64 bits: 1024 * MiB is 1,073,741,824. The longest
    // deadline, 60 * Minute, is 3,600,000 ms and fits an int.
    constexpr qint64 MiB = 1024 * 1024;
    constexpr int Minute = 60 * 1000;
    switch (kind) {
    case THttpKind::Index:
        return {8 * MiB, 2 * Minute};
    case THttpKind::NewsPage:
        return {4 * MiB, 2 * Minute};
    case THttpKind::Picture:
        return {32 * MiB, 5 * Minute};
    case THttpKind::Library:
        return {128 * MiB, 15 * Minute};
    case THttpKind::Package:
        return {1024 * MiB, 60 * Minute};
    }
    // Reached only by a value outside the enumerators, which gets the limits of an index.
    return {8 * MiB, 2 * Minute};
}

THttpClient::THttpClient(QObject *parent) : QObject(parent), FManager(new QNetworkAccessManager(this)) {}

THttpClient::~THttpClient()
{
    // The callbacks belong to objects that may be gone already.
    for (auto &t : FTransfers) {
        t->Timer.stop();
        if (t->Reply) {
            // abort() emits finished, which would call Finish and erase from FTransfers while this
            // loop walks it; disconnecting first prevents that and keeps the callbacks silent.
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

void THttpClient::SetLimits(THttpKind kind, const THttpLimits &limits)
{
    // Requests already running keep the copy of the limits that Start took.
    FLimits.insert(int(kind), limits);
}

THttpLimits THttpClient::Limits(THttpKind kind) const
{
    return FLimits.value(int(kind), DefaultHttpLimits(kind));
}

QUrl THttpClient::SecureUrl(const QString &address, QString *error)
{
    QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // An address without a host is refused even when its scheme is https. On success error is left
    // untouched.
    if (url.isValid() && !url.host().isEmpty()) {
        if (scheme == QLatin1String("https"))
            return url;
        if (scheme == QLatin1String("http")) {
            url.setScheme(QStringLiteral("https"));
            // An explicit port 80 would survive the change of scheme and send TLS to the plain
            // HTTP port. Port -1 means the scheme's default, 443; another port, such as 8080, is
            // kept.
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
    // The empty file name is what tells Start to collect the body in memory; GetToFile with an
    // empty name would therefore behave like Get.
    Start(address, QString(), std::move(done), options);
}

void THttpClient::GetToFile(const QString &address, const QString &fileName, THttpDone done,
                            const THttpGetOptions &options)
{
    Start(address, fileName, std::move(done), options);
}

// Reports a request that never reached the network. Such a request is not in FTransfers, so Busy()
// does not count it and Abort() does not reach it. The queued call is bound to this client and is
// dropped if the client is destroyed first.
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
        // The file is opened before anything is sent, so a target that cannot be written costs no
        // transfer. That answer has WriteFailed set and Status still 0.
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
    // Copied once, so a later SetLimits does not change a transfer under way.
    t->Limits = Limits(options.Kind);
    t->Timer.setSingleShot(true);
    t->Timer.setInterval(FTimeout);
    connect(&t->Timer, &QTimer::timeout, this, [t] {
        // The flag must be set before abort(), which can emit finished at once: Finish then reads
        // the flag and destroys the transfer. Nothing may use t after the abort, here or in the
        // lambdas below.
        t->TimedOut = true;
        t->Reply->abort();
    });
    // However steadily the bytes come, the transfer ends by its deadline.
    t->Deadline.setSingleShot(true);
    // A deadline of 0 or less becomes 1 ms: it ends the transfer almost at once and does not mean
    // "no limit".
    t->Deadline.setInterval(std::max(1, t->Limits.DeadlineMs));
    connect(&t->Deadline, &QTimer::timeout, this, [t] {
        t->PastDeadline = true;
        t->Reply->abort();
    });
    connect(t->Reply, &QNetworkReply::downloadProgress, this, [this, t](qint64 received, qint64 total) {
        // Restarts the silence time-out before emitting, since a slot of Progress may abort and so
        // destroy t.
        t->Timer.start();
        emit Progress(received, total);
    });
    connect(t->Reply, &QNetworkReply::metaDataChanged, this, [t] {
        t->Timer.start();
        // A body announced larger than the cap is not even begun.
        bool known = false;
        const qint64 length = t->Reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A length equal to the cap passes: for an index, 8,388,608 bytes are accepted and
        // 8,388,609 refused. Without a Content-Length, known is false and the count in readyRead
        // enforces the cap.
        if (known && length > t->Limits.MaxBytes) {
            t->TooLarge = true;
            // Not from within the reply's own signal of its headers.
            QMetaObject::invokeMethod(t->Reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    connect(t->Reply, &QNetworkReply::readyRead, this, [t] {
        // The abort queued above may not have run yet; data arriving meanwhile is left unread.
        if (t->TooLarge)
            return;
        const QByteArray data = t->Reply->readAll();
        t->Received += data.size();
        if (t->Received > t->Limits.MaxBytes) {
            t->TooLarge = true;
            t->Reply->abort();
            return;
        }
        if (!t->File) {
            t->Body += data;
            return;
        }
        // Only a picture, a package or a library goes to the file, never
        // the page of an error.
        if (t->Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 ||
            !t->WriteError.isEmpty())
            return;
        // A short write, as on a full disk, counts as a failure. The stored text makes Finish
        // report a file error instead of the abort that follows.
        if (t->File->write(data) != data.size()) {
            t->WriteError = t->File->errorString();
            t->Reply->abort();
        }
    });
    connect(t->Reply, &QNetworkReply::finished, this, [this, t] { Finish(t); });
    t->Timer.start();
    t->Deadline.start();
    // Finish looks the transfer up in this list, so control must not return to the event loop
    // before it is added.
    FTransfers.push_back(std::move(transfer));
}

void THttpClient::Finish(TTransfer *t)
{
    // A transfer no longer in the list has been answered already; this keeps each callback to a
    // single call.
    auto it = std::find_if(FTransfers.begin(), FTransfers.end(), [t](const auto &p) { return p.get() == t; });
    if (it == FTransfers.end())
        return;
    std::unique_ptr<TTransfer> transfer = std::move(*it);
    FTransfers.erase(it);
    transfer->Timer.stop();
    transfer->Deadline.stop();
    QNetworkReply *reply = transfer->Reply;
    // No lambda may fire with the pointer once the transfer is gone. The reply itself is only
    // marked for deletion, because this runs inside its own finished signal and it is still read
    // below.
    reply->disconnect(this);
    reply->deleteLater();
    transfer->Reply = nullptr;

    THttpReply r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.Reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    r.LastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    // Without an HTTP status the network error is negated: an unknown host, error 3, gives -3.
    r.Status = status.isValid() ? status.toInt() : -int(reply->error());
    // The last bytes, which no readyRead announced (none after an abort).
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    // The tail counts towards the cap too, otherwise a body could pass it with its last bytes.
    transfer->Received += rest.size();
    if (transfer->Received > transfer->Limits.MaxBytes)
        transfer->TooLarge = true;
    if (!transfer->File)
        transfer->Body += rest;
    // What came with a failure is never handed on.
    bool keepBody = false;
    QString error;
    // The client's own flags are tested before reply->error(), which after any of these aborts
    // would only say that the operation was cancelled.
    if (transfer->TimedOut) {
        // Even when the server began to answer: nothing usable came.
        r.Status = -int(QNetworkReply::TimeoutError);
        error = NetworkText(QStringLiteral("NetworkTimeout"),
                            QStringLiteral("Le serveur n'a pas répondu à temps (%s)."), transfer->Address);
    } else if (transfer->PastDeadline) {
        r.Status = -int(QNetworkReply::TimeoutError);
        error = NetworkText(QStringLiteral("TransferDeadline"),
                            QStringLiteral("Le transfert n'a pas pu être achevé à temps (%s)."),
                            transfer->Address);
    } else if (transfer->TooLarge) {
        r.Status = -int(QNetworkReply::UnknownContentError);
        error = NetworkText(QStringLiteral("TransferTooLarge"),
                            QStringLiteral("La réponse du serveur dépasse la taille permise (%s)."),
                            transfer->Address);
    } else if (!transfer->WriteError.isEmpty()) {
        r.WriteFailed = true;
        error = transfer->WriteError;
    } else if (transfer->Aborted) {
        r.Status = -int(QNetworkReply::OperationCanceledError);
        error = reply->errorString();
    } else if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
        // The server said "200 OK" (or another success) and the connection
        // broke before the body was whole: a network failure, not an answer.
        if (r.Status >= 200 && r.Status < 300) {
            r.Status = -int(reply->error());
            error = NetworkText(QStringLiteral("TransferCut"),
                                QStringLiteral("La connexion a été coupée avant la fin de la réponse (%s)."),
                                transfer->Address);
        } else {
            // The server did answer, with a 404 for instance: its status stays as it is and the
            // error page is handed on for a GET into memory.
            keepBody = true;
        }
    } else if (r.Status == 200) {
        if (transfer->File) {
            // The tail must be written before commit(), which puts the temporary file in the
            // target's place. An empty 200 answer skips the write and commits an empty file.
            if ((!rest.isEmpty() && transfer->File->write(rest) != rest.size()) ||
                !transfer->File->commit()) {
                r.WriteFailed = true;
                error = transfer->File->errorString();
            }
        }
        keepBody = true;
    } else {
        // 304 leaves error empty and so counts as success, with no file committed. Any other
        // status here is a failure even without a network error: 204 gives the error "204 No
        // Content".
        if (r.Status != 304)
            error = QStringLiteral("%1 %2").arg(r.Status).arg(r.Reason).trimmed();
        keepBody = true;
    }
    if (!transfer->File && keepBody)
        r.Body = transfer->Body;
    // Anything not committed is dropped with the transfer (the old file stays).
    THttpDone done = std::move(transfer->Done);
    // Destroying the transfer first removes an uncommitted temporary file before the callback
    // looks at the folder. The callback comes last because it may delete this client; no member
    // may be used after it.
    transfer.reset();
    done(THttpResult{error.isEmpty(), error, r});
}

void THttpClient::Abort()
{
    // Each abort can make Finish erase from FTransfers, so the loop runs over a copy of guarded
    // pointers, which turn null when a reply is deleted. Requests that a callback starts meanwhile
    // are not in the copy and keep running.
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
    // Appends without looking for duplicates. Requests sent earlier keep the configuration they
    // were started with.
    ExtraAuthorities() << certificates;
    return !certificates.isEmpty();
}
