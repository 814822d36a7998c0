/*
 * Uploads a file to an FTP folder, or deletes one there, with libcurl on a worker thread, and
 * keeps the location's password out of addresses and INI files. TakeUploadPassword moves the
 * password into the secret store, and Start reads it back under the same key while the user name
 * still comes from the location. Start checks its input on the calling thread, then hands copies
 * to the worker, which reports through signals. Run wraps Start in a local event loop for callers
 * that need the result at once.
 */
#include "core/UpgradeUpload.h"

#include "core/NetworkSettings.h"
#include "core/SecretStore.h"

#include "common/FileUtils.h"
#include "common/UserPrompts.h"
#include "common/Win1252.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace
{

// Guards gExtraCaFile, which SetExtraCaFile may change while Start copies it.
QMutex gCaMutex;
QString gExtraCaFile;

// Global setup has to be done before the first curl_easy_init, so Start calls this before it
// creates the worker. call_once makes a second, simultaneous caller wait until the setup is
// complete.
void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TProgressData {
    TFtpTransfer *Owner;
    // -1 is no possible byte count, so the first report is passed on even when it is 0.
    qint64 Last = -1;
};

// libcurl calls this on the worker thread, often with an unchanged count. Counts of 0, 0, 4096,
// 4096 give two signals, 0 and 4096.
int OnProgress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto *data = static_cast<TProgressData *>(clientp);
    if (qint64(ulnow) != data->Last) {
        data->Last = qint64(ulnow);
        emit data->Owner->Progress(qint64(ulnow));
    }
    // Any other value would make libcurl abort the transfer.
    return 0;
}

// Swallows what the server sends, which libcurl would otherwise write to standard output. The full
// size must be returned, as a smaller one counts as a write error.
size_t Discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

QString TakeUploadPassword(const QString &location, bool *stored)
{
    if (stored)
        *stored = false;
    const QString trimmed = location.trimmed();
    QUrl url(trimmed);
    if (!url.isValid() || url.password().isEmpty())
        return trimmed;
    const bool kept = KeepSecret(SecretKeyUpload, url.password());
    if (stored)
        *stored = kept;
    url.setPassword(QString());
    return url.toString();
}

QString TakeUploadPasswordFromIni(const QString &iniFile, const QString &section, const QString &key,
                                  const QString &location)
{
    bool stored = false;
    const QString shown = TakeUploadPassword(location, &stored);
    // Covers both a location without password and a store that did not take it; in either case the
    // file is not touched.
    if (!stored)
        return shown;
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return shown;
    const QByteArray bytes = file.readAll();
    file.close();
    // Line by line, each with its own end, so that comments and the rest of
    // the file stay as the developer wrote them.
    QByteArray out;
    // Name of the section the current line belongs to, empty before the first header.
    QByteArray current;
    bool replaced = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // Moves past the line break, so each line carries its own ending and start always
        // advances. A last line without a break runs to the end of the bytes.
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(start, end - start);
        start = end;
        const QByteArray text = line.trimmed();
        if (text.startsWith('[') && text.endsWith(']')) {
            current = text.mid(1, text.size() - 2).trimmed();
        } else if (!replaced && current.compare(section.toLatin1(), Qt::CaseInsensitive) == 0) {
            const qsizetype eq = line.indexOf('=');
            // Needs a name before the "=". A commented-out line such as ";key=value" does not
            // match, because its name is ";key".
            if (eq > 0 && line.left(eq).trimmed().compare(key.toLatin1(), Qt::CaseInsensitive) == 0) {
                // The rest of the line is replaced, ending included, so the ending has to be put
                // back as it was.
                const QByteArray ending = line.endsWith("\r\n") ? "\r\n" : line.endsWith('\n') ? "\n" : "";
                qsizetype value = eq + 1;
                while (value < line.size() && (line.at(value) == ' ' || line.at(value) == '\t'))
                    ++value;
                out += line.left(value) + Win1252::fromUnicode(shown) + ending;
                replaced = true;
                // Skips the append below, which would write the old line, password included, after
                // the new one.
                continue;
            }
        }
        out += line;
    }
    // Nothing is written when the key was not found. A failed write only warns, and the location
    // without password is still returned.
    if (replaced && !WriteFileAtomically(iniFile, out))
        WarnUser(NetworkText(QStringLiteral("DevIniPasswordKept"),
                             QStringLiteral("Le mot de passe est gardé dans le trousseau, mais il n'a pas pu "
                                            "être retiré du fichier %s."),
                             iniFile));
    return shown;
}

QString UploadLocationForDisplay(const QString &location)
{
    const QUrl url(location.trimmed());
    if (!url.isValid())
        return QStringLiteral("?");
    return url.toString(QUrl::RemovePassword);
}

TFtpTransfer::TFtpTransfer(const QString &location, const QString &localFile, const QString &remoteName,
                           TFtpMode mode, QObject *parent)
    : QObject(parent), FLocation(location), FLocalFile(localFile), FRemoteName(remoteName), FMode(mode)
{
}

TFtpTransfer::~TFtpTransfer()
{
    // The worker emits through this object, so it must have ended before the object goes. Nothing
    // cancels a transfer: destruction blocks until it is over.
    if (FThread != nullptr) {
        FThread->wait();
        delete FThread;
    }
}

void TFtpTransfer::SetExtraCaFile(const QString &pemFile)
{
    QMutexLocker lock(&gCaMutex);
    gExtraCaFile = pemFile;
}

// A refused location or name emits Finished before Start returns, while later results come from
// the worker. Connect the signals before calling this.
void TFtpTransfer::Start()
{
    InitCurl();
    QUrl url(FLocation.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")) ||
        url.host().isEmpty()) {
        emit Finished(false,
                      QStringLiteral("Not an FTP location: %1").arg(UploadLocationForDisplay(FLocation)));
        return;
    }
    // The name goes into an FTP command: a line break in it would send a
    // command of the index's choosing.
    if (FRemoteName.isEmpty() || HasControlCharacters(FRemoteName) ||
        FRemoteName.contains(QLatin1Char('/')) || FRemoteName == QLatin1String(".") ||
        FRemoteName == QLatin1String("..")) {
        emit Finished(false, QStringLiteral("Not a plain file name: \"%1\"").arg(ShownName(FRemoteName)));
        return;
    }
    const QByteArray user = url.userName().toUtf8();
    // The password never travels in the address.
    const QByteArray password = ReadSecret(SecretKeyUpload).toUtf8();
    url.setUserInfo(QString());
    QString path = url.path();
    // The slash marks the last part as a folder, so the file name can be appended: "/dir" and "a
    // b.zip" give "/dir/a%20b.zip".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path);
    QByteArray folder = url.toEncoded();
    QByteArray target = folder + QUrl::toPercentEncoding(FRemoteName);
    QString caFile;
    {
        QMutexLocker lock(&gCaMutex);
        caFile = gExtraCaFile;
    }
    const bool implicitTls = scheme == QLatin1String("ftps");
    const TFtpMode mode = FMode;
    const QString localFile = FLocalFile;
    // An FTP command takes the name as it is, not percent-encoded as in the address.
    const QByteArray dele = "DELE " + FRemoteName.toUtf8();

    // Captures the locals by value, since Start returns while the worker still needs them; the
    // object itself is used only to emit.
    FThread = QThread::create([=, this]() {
        CURL *curl = curl_easy_init();
        if (curl == nullptr) {
            emit Finished(false, QStringLiteral("The FTP client could not start"));
            return;
        }
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        if (!implicitTls)
            curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        const QByteArray ca = QFile::encodeName(caFile);
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        TProgressData progress{this};
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
        // libcurl leaves progress reports off by default; without this OnProgress would never be
        // called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

        FILE *file = nullptr;
        curl_slist *commands = nullptr;
        QString error;
        if (mode == TFtpMode::Upload) {
            file = std::fopen(QFile::encodeName(localFile).constData(), "rb");
            if (file == nullptr) {
                error = QStringLiteral("Cannot open file \"%1\"").arg(localFile);
            } else {
                const qint64 size = QFileInfo(localFile).size();
                emit Started(size);
                curl_easy_setopt(curl, CURLOPT_URL, target.constData());
                curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(curl, CURLOPT_READDATA, file);
                curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
            }
        } else {
            emit Started(0);
            commands = curl_slist_append(nullptr, dele.constData());
            curl_easy_setopt(curl, CURLOPT_URL, folder.constData());
            // Suppresses the folder listing, so the request only enters the folder and then runs
            // the DELE queued as a post-transfer command. A refused DELE makes curl_easy_perform
            // fail.
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTQUOTE, commands);
        }
        if (error.isEmpty()) {
            const CURLcode code = curl_easy_perform(curl);
            // The buffer holds the more detailed message but can be empty, in which case the
            // general text for the code is used.
            if (code != CURLE_OK)
                error = QString::fromUtf8(errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(code));
        }
        if (file != nullptr)
            std::fclose(file);
        // Freed only after the transfer, because libcurl keeps the pointer to the list rather than
        // a copy. For an upload the list is null, which is accepted.
        curl_slist_free_all(commands);
        curl_easy_cleanup(curl);
        emit Finished(error.isEmpty(), error);
    });
    FThread->start();
}

bool TFtpTransfer::Run(QString &error)
{
    bool ok = false;
    bool done = false;
    QEventLoop loop;
    connect(this, &TFtpTransfer::Finished, &loop, [&](bool success, const QString &text) {
        ok = success;
        error = text;
        done = true;
        loop.quit();
    });
    Start();
    // If Start refused the input, Finished has already arrived and quit() came before the loop
    // ran; exec() would then wait forever.
    if (!done)
        loop.exec();
    return ok;
}
