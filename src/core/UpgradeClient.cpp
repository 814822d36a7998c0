/*
 * Runs an upgrade from the index to a started updater. FetchIndex fills the package list; Download
 * then passes through Fetch, Fetched and CheckAndKeep, which ends either with a saved copy or in
 * ReadyUpdater. The transfers leave their result in FLastResult, FLastError and FStatusText, from
 * which NetworkErrorText builds its message, so that text describes the latest transfer. Settings
 * must be filled before a fetch, and StartUpdater needs a download that ended with Restart.
 */
#include "core/UpgradeClient.h"

#include "core/HttpClient.h"
#include "core/UpgradePackage.h"

#include "common/Digests.h"
#include "common/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

// Leaves a final slash alone and adds a lacking one: "a/b" and "a/b/" both give "a/b/". It serves
// folders as well as addresses, and makes two base addresses comparable.
QString WithSlash(const QString &address)
{
    return address.endsWith(QLatin1Char('/')) ? address : address + QLatin1Char('/');
}

// The name is encoded as a single path segment: "a b.zip" becomes "a%20b.zip", and a slash inside
// the name becomes "%2F" instead of starting a new segment.
QString Join(const QString &base, const QString &fileName)
{
    return WithSlash(base) + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

// QLockFile gives only an error code, so the number is kept in the text. LockFailedError does not
// come here from ReadyUpdater, which has its own message for it.
QString LockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("permission denied (%1)").arg(int(error));
    case QLockFile::UnknownError:
        return QStringLiteral("unknown error (%1)").arg(int(error));
    default:
        return QString::number(int(error));
    }
}

} // namespace

TUpgradeClient::TUpgradeClient(QObject *parent) : QObject(parent), FHttp(new THttpClient(this))
{
    // Step 3's identification of the fetches, as the server has always seen it.
    FHttp->SetUserAgent(QStringLiteral("Mozilla/5.0 (Windows; U; Windows NT 5.1; fr; rv:1.9.1.2) "
                                       "Gecko/20090729 Indy/10 (.NET CLR 3.5.30729)"));
    // Settings is read when the check runs, not here, so it may be filled after construction. The
    // folder is tested as well as the file, because replacing a file by another needs write access
    // to its folder.
    ProgramFolderWritable = [this]() {
        const QFileInfo program(Settings.ProgramFile);
        return program.exists() && program.isWritable() && QFileInfo(program.absolutePath()).isWritable();
    };
}

TUpgradeClient::~TUpgradeClient() = default;

QString TUpgradeClient::UpdaterName()
{
    return UpgradeUpdaterName;
}

QString TUpgradeClient::IndexAddress() const
{
    // An index address equal to UpgradeURL counts as the base address, so the index file name is
    // still appended to it below.
    if (!Settings.UpgradeURLIndex.isEmpty() && Settings.UpgradeURLIndex != Settings.UpgradeURL)
        return Settings.UpgradeURLIndex;
    return WithSlash(Settings.UpgradeURL) + UpgradesIndexName(Settings.AppName);
}

QString TUpgradeClient::BinaryAddress() const
{
    return Settings.BinaryUpgradeURL.isEmpty() ? Settings.UpgradeURL : Settings.BinaryUpgradeURL;
}

QString TUpgradeClient::LockFileName() const
{
    return WithSlash(Settings.LockFolder) + Settings.AppName + QStringLiteral("-upgrade.lock");
}

void TUpgradeClient::FetchIndex(bool showBeta, bool showAll, std::function<void()> done)
{
    // The previous result is cleared first, so a fetch that fails cannot leave an old list or
    // error on show.
    FPackages.clear();
    FBadEntries.clear();
    FLastResult = 0;
    FLastError.clear();
    FStatusText.clear();
    FIndexUnreadable = false;
    THttpGetOptions options;
    options.Kind = THttpKind::Index;
    FHttp->Get(
        IndexAddress(),
        [this, showBeta, showAll, done = std::move(done)](const THttpResult &r) {
            FLastResult = r.value.Status;
            FStatusText = QString::number(r.value.Status) + QLatin1Char(' ') + r.value.Reason;
            // Both tests are needed: a transfer can fail after the status 200 has arrived.
            if (r.ok && r.value.Status == 200) {
                try {
                    const auto index = TUpgradesXML::createFromBytes(r.value.Body);
                    QStringList bad;
                    FPackages = index->GetUpgradesInfo(showBeta, showAll, Settings.AppV1, Settings.AppV2,
                                                       Settings.AppBuild, Settings.ActiveLang, &bad);
                    FBadEntries = bad;
                } catch (const EAppError &e) {
                    // An index that cannot be read is the server's failure,
                    // never "you already have the latest version".
                    FPackages.clear();
                    FBadEntries.clear();
                    // FLastResult stays 200 in this case, so this flag is what makes IndexRead()
                    // false. As the status is above 0, NetworkErrorText shows the parse error put
                    // in FStatusText.
                    FIndexUnreadable = true;
                    FStatusText = e.Message();
                }
            } else {
                FLastError = r.error;
            }
            done();
        },
        options);
}

QString TUpgradeClient::NetworkErrorText() const
{
    QString text = Texts.Text(QStringLiteral("NetworkFailure"));
    // A status above 0 means that a server answered, for example "404 Not Found", so its answer is
    // shown. Otherwise no server was reached, and the text adds the advice on proxy and network
    // administrator.
    if (FLastResult > 0) {
        text += kCrLf + kCrLf + Texts.Text(QStringLiteral("ErrorWebserver")) + QLatin1Char(' ') + FStatusText;
    } else {
        text += kCrLf + kCrLf + Texts.Text(QStringLiteral("ErrorNetwork")) + QLatin1Char(' ') + FLastError +
                kCrLf + kCrLf + Texts.Text(QStringLiteral("NetworkFailureProxy")) + kCrLf + kCrLf +
                Texts.Text(QStringLiteral("ContactYourNetAdmin")) + kCrLf + QStringLiteral("- ") +
                Texts.Text(QStringLiteral("NetworkProtocolAndPort"));
    }
    return text;
}

void TUpgradeClient::Download(const TUpgradeInfo &package, std::function<void(const TUpgradeDownload &)> done)
{
    FRestartMode = false;
    FSavedFile.clear();
    FLastResult = 0;
    FLastError.clear();
    FStatusText.clear();
    QDir().mkpath(Settings.DataFolder);
    // A package left by an earlier download must not be taken for this one.
    ForceDeleteFile(PackageFile());
    Fetch(Join(BinaryAddress(), package.filename), false, package, std::move(done));
}

// The package and the callback are captured by value because the answer may come after the
// caller's own variables are gone. The retried flag travels with them to Fetched.
void TUpgradeClient::Fetch(const QString &address, bool retried, const TUpgradeInfo &package,
                           std::function<void(const TUpgradeDownload &)> done)
{
    THttpGetOptions options;
    options.Kind = THttpKind::Package;
    FHttp->GetToFile(
        address, PackageFile(),
        [this, retried, package, done = std::move(done)](const THttpResult &r) {
            Fetched(retried, package, done, r);
        },
        options);
}

void TUpgradeClient::Fetched(bool retried, const TUpgradeInfo &package,
                             std::function<void(const TUpgradeDownload &)> done, const THttpResult &r)
{
    const int status = r.value.Status;
    FLastResult = status;
    FStatusText = QString::number(status) + QLatin1Char(' ') + r.value.Reason;
    FLastError = r.ok ? QString() : r.error;
    // A package missing on the download host may still lie beside the index.
    if (!retried && status >= 400 && status < 500 &&
        WithSlash(BinaryAddress()) != WithSlash(Settings.UpgradeURL)) {
        Fetch(Join(Settings.UpgradeURL, package.filename), true, package, std::move(done));
        return;
    }
    // Tested before the general failure below, which would otherwise blame the network and give
    // proxy advice. NetworkError stays false here.
    if (r.value.WriteFailed) {
        // The network did its part; the data folder refused the file.
        ForceDeleteFile(PackageFile());
        TUpgradeDownload result;
        result.Error = Texts.Text(QStringLiteral("UnableToUpgrade")) + QLatin1Char(' ') + r.error;
        done(result);
        return;
    }
    // Only a whole answer is a package: one cut after "200 OK" is the
    // network's failure like any other.
    if (!r.ok || status != 200) {
        ForceDeleteFile(PackageFile());
        TUpgradeDownload result;
        result.Error = NetworkErrorText();
        result.NetworkError = true;
        done(result);
        return;
    }
    done(CheckAndKeep(package));
}

// The digest is checked before the archive is opened or copied. An index entry without a digest is
// refused, as is a file that cannot be read or does not match, and update.bin is deleted in those
// cases.
TUpgradeDownload TUpgradeClient::CheckAndKeep(const TUpgradeInfo &package)
{
    TUpgradeDownload result;
    const auto refuse = [&](const QString &text) {
        ForceDeleteFile(PackageFile());
        result.Error = text;
        return result;
    };
    if (package.sha256.isEmpty())
        return refuse(Texts.Text(QStringLiteral("UpgradeNoDigest")));
    QString actual;
    try {
        actual = QString::fromLatin1(SHA256OfFile(PackageFile(), 1));
    } catch (const EFileError &e) {
        return refuse(e.Message());
    }
    // Hexadecimal digits may come in either case: "AB12" equals "ab12".
    if (actual.compare(package.sha256, Qt::CaseInsensitive) != 0)
        return refuse(Texts.Text(QStringLiteral("UpgradeDigestMismatch")));

    bool hasUpdater = false;
    // An empty function counts as "not writable", and the package is then saved for the user.
    if (ProgramFolderWritable && ProgramFolderWritable()) {
        try {
            hasUpdater = UpgradePackageHas(PackageFile(), UpdaterName());
        } catch (const EFileError &) {
            // A package that does not open as an archive is treated as one without an updater: it
            // is saved, not refused.
            hasUpdater = false;
        }
    }
    if (hasUpdater)
        return ReadyUpdater();

    QString target;
    // The file name comes from the index, so it is resolved against the download folder before
    // use.
    if (!QDir().mkpath(Settings.DownloadFolder) ||
        !ResolveNameInFolder(Settings.DownloadFolder, package.filename, target)) {
        result.Error =
            Texts.Text(QStringLiteral("UnableToUpgrade")) + QLatin1Char(' ') + Settings.DownloadFolder;
        return result;
    }
    // QFile::copy does not overwrite, so a file of that name has to go first.
    ForceDeleteFile(target);
    QFile source(PackageFile());
    if (!source.copy(target)) {
        result.Error =
            Texts.Text(QStringLiteral("UnableToUpgrade")) + QLatin1Char(' ') + source.errorString();
        return result;
    }
    FSavedFile = target;
    result.Outcome = TUpgradeOutcome::Saved;
    return result;
}

TUpgradeDownload TUpgradeClient::ReadyUpdater()
{
    TUpgradeDownload result;
    const QString unable = Texts.Text(QStringLiteral("UnableToUpgrade")).trimmed();
    try {
        ExtractUpgradePackageEntry(PackageFile(), UpdaterName(), UpdaterFile());
    } catch (const EFileError &e) {
        result.Error = unable + QLatin1Char(' ') + e.Message();
        return result;
    }
    // The extracted file must be executable for StartUpdater to launch it: the owner may read,
    // write and run it, others may read and run it.
    QFile::setPermissions(UpdaterFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
    // QLockFile does not create the folder of its file.
    QDir().mkpath(Settings.LockFolder);
    auto lock = std::make_unique<QLockFile>(LockFileName());
    // Held for as long as the program runs: never taken for stale by age.
    lock->setStaleLockTime(0);
    // Does not wait. LockFailedError means that another process holds the lock, which gets its own
    // message.
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            result.Error = Texts.Text(QStringLiteral("UnableToUpgrade2"));
        else
            result.Error = unable + QLatin1Char(' ') + LockErrorText(lock->error());
        return result;
    }
    // Kept only on success; on the earlier returns the local pointer destroys the lock object.
    // From here the lock lasts until TakeLock hands it over or this client is destroyed.
    FLock = std::move(lock);
    FRestartMode = true;
    result.Outcome = TUpgradeOutcome::Restart;
    return result;
}

bool TUpgradeClient::StartUpdater()
{
    const QStringList arguments{LockFileName(), Settings.ProgramFile, Settings.DataFolder, Texts.LangText()};
    // The updater is detached so that it outlives this program. True says only that it started,
    // not that the upgrade succeeded.
    if (!QProcess::startDetached(UpdaterFile(), arguments, Settings.DataFolder)) {
        FRestartMode = false;
        return false;
    }
    return true;
}
