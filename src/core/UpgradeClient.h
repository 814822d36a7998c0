#pragma once

// What the upgrade wizard does, without its window: it fetches the upgrades
// index, downloads the package the user chose, checks it against the digest
// of the index and then either saves it in the user's download folder or,
// when the user may replace the program's files and the package carries the
// updater, readies the updater and the upgrade lock.
//
// Nothing downloaded is kept, extracted or started before its SHA-256 is
// found equal to the index's.

#include "core/HttpClient.h"
#include "core/UpgradeTexts.h"
#include "core/Upgrades.h"

#include "common/Errors.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct TUpgradeSettings {
    QString AppName = QStringLiteral("Varnok");
    int AppV1 = 0;
    int AppV2 = 0;
    int AppBuild = 0;
    int ActiveLang = 0;
    // Base address of the index and of the packages.
    QString UpgradeURL;
    // The index's own address, when it is not derived from UpgradeURL.
    QString UpgradeURLIndex;
    // Base address of the packages, tried first; UpgradeURL when empty.
    QString BinaryUpgradeURL;
    // Where "update.bin" and the updater go (with a final '/').
    QString DataFolder;
    // Where a verified package is saved for the user.
    QString DownloadFolder;
    // Where the upgrade lock file is made.
    QString LockFolder;
    // The running program.
    QString ProgramFile;
};

// How a download ended.
enum class TUpgradeOutcome {
    Failed,  // nothing kept; Error says why
    Saved,   // the verified package is in SavedFile()
    Restart, // the updater is ready and the lock held: the program must end
};

struct TUpgradeDownload {
    TUpgradeOutcome Outcome = TUpgradeOutcome::Failed;
    QString Error;
    // The failure is the network's (shown with the network error text).
    bool NetworkError = false;
};

class TUpgradeClient : public QObject
{
    Q_OBJECT

  public:
    explicit TUpgradeClient(QObject *parent = nullptr);
    ~TUpgradeClient() override;

    TUpgradeSettings Settings;
    TUpgradeTexts Texts;
    // Whether the user may replace the program's files: its folder and its
    // file writable. Tests replace it (a root account writes everywhere).
    std::function<bool()> ProgramFolderWritable;

    THttpClient &Http() { return *FHttp; }

    // The address of the index (see the implementation).
    QString IndexAddress() const;
    // The base address of the packages (BinaryUpgradeURL, else UpgradeURL).
    QString BinaryAddress() const;

    // Fetches the index; done is called on the interface thread. The list,
    // the unreadable entries and the last result are then set.
    void FetchIndex(bool showBeta, bool showAll, std::function<void()> done);
    const TAUpgradeInfo2 &Packages() const { return FPackages; }
    const QStringList &BadEntries() const { return FBadEntries; }
    // The HTTP status, or minus the network error.
    int LastResult() const { return FLastResult; }
    // The server answered 200 with an index that does not read; the
    // network error text then gives the reason.
    bool IndexUnreadable() const { return FIndexUnreadable; }
    // Whether the index was fetched and read (the list may be empty).
    bool IndexRead() const { return FLastResult == 200 && !FIndexUnreadable; }
    QString LastError() const { return FLastError; }
    // What the last transfer came to, for the status bar: the server's
    // status ("200 OK") or the network's error.
    QString StatusText() const { return FLastResult > 0 ? FStatusText : FLastError; }
    // The text shown when the index or a package could not be had.
    QString NetworkErrorText() const;

    // Downloads, checks and saves or readies the package.
    void Download(const TUpgradeInfo &package, std::function<void(const TUpgradeDownload &)> done);
    QString PackageFile() const { return Settings.DataFolder + QStringLiteral("update.bin"); }
    QString UpdaterFile() const { return Settings.DataFolder + UpdaterName(); }
    QString LockFileName() const;
    QString SavedFile() const { return FSavedFile; }
    bool RestartMode() const { return FRestartMode; }

    // Starts the updater with the lock file, the program file, the data
    // folder and the language text; false when it cannot start.
    bool StartUpdater();
    // The lock, to be held by the caller until the program ends.
    std::unique_ptr<QLockFile> TakeLock() { return std::move(FLock); }

    static QString UpdaterName();

  private:
    void Fetch(const QString &address, bool retried, const TUpgradeInfo &package,
               std::function<void(const TUpgradeDownload &)> done);
    void Fetched(bool retried, const TUpgradeInfo &package,
                 std::function<void(const TUpgradeDownload &)> done, const THttpResult &r);
    TUpgradeDownload CheckAndKeep(const TUpgradeInfo &package);
    TUpgradeDownload ReadyUpdater();

    THttpClient *FHttp;
    TAUpgradeInfo2 FPackages;
    QStringList FBadEntries;
    int FLastResult = 0;
    bool FIndexUnreadable = false;
    QString FLastError;
    QString FStatusText;
    QString FSavedFile;
    bool FRestartMode = false;
    std::unique_ptr<QLockFile> FLock;
};
