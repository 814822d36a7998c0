#pragma once

// Material library updates from the materials-database site (MaterialsDBSite
// of [Network], NetworkSettings.h): two index documents list the producers'
// libraries and a few plain data files; the libraries the user ticks are
// downloaded, checked by loading them, and stored in the user's folders:
//  - libraries in the downloaded-libraries folder (libfolder_downloadMCT,
//    the user's data folder + "MCT/"), loaded at the next start in place of
//    an older shipped one;
//  - a plain data file where the program's reader of such a file looks for
//    it (the adverts, "MCT/quar.ads" of the user's data folder), any other
//    into a folder of their own, the user's data folder + "downloads/" +
//    their destDir.
// The program folder is never written. No name taken from an index becomes
// a path outside these folders, nor names the user's settings, a library or
// a file the program writes itself: such a name is refused
// ("UnsafeIndexName") and nothing is written for its row. A library comes
// only through the library path (load check, version rule, backup).
//
// The user may also keep links to library files of their own (on disk or on
// a network share), kept in the options section "MaterialsDBFiles", compared
// and copied the same way.
//
// Everything runs on the interface thread; the transfers go through the
// program's HTTPS client.

#include "common/Errors.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TMaterialList;
class TMaterialsDB;
class THttpClient;
struct TProxyParams;

class EMatDBUpdateError : public EAppError
{
  public:
    using EAppError::EAppError;
};

// One row of the file lists.
struct TFileInfo {
    QString companyId; // producer id (a GUID text), empty for a link
    QString name;      // shown name
    QString href;      // address (index rows) or path (links)
    QString sig;       // the index element's text, kept as it stands
    QString state;     // download state shown on the download page
    bool isWeb = false;
    TMaterialsDB *matDB = nullptr; // the installed library (not owned)
    double KnownCRD = 0;           // creation date of the offered file
    double LocalCRD = 0;           // creation date of the installed file
    int LocalVer = 0;
    int RemoteVer = 0;
    bool enabled = true;
    bool checked = false;
    bool active = true;
    bool notMatDB = false; // a plain data file, not a library
    QString destDir;       // target sub-folder of a plain data file
};

// (active or a plain file) and enabled and the offered file is newer: a
// higher version, or the same version with a later creation date.
bool FileNeedsUpdate(const TFileInfo &info);

// "yyyy.mm.dd" of a date number; "---" before 1 January 2000.
QString FormatIndexDate(double date);

// The user agent of the index and library requests.
QString MatDBUpdateUserAgent();

// The address paths on the site.
inline const QString ProducerIndexPath = QStringLiteral("download/ProducerIndex.xml");
inline const QString OtherFilesIndexPath = QStringLiteral("download/OtherFilesIndex.xml");
// The options section of the shared-library links.
inline const QString MaterialsDBFilesSection = QStringLiteral("MaterialsDBFiles");

// The rows of the producer index, with the installed library of each
// producer from list. Raises EMatDBUpdateError for a document of another
// kind or version, a child other than "company" and an invalid id.
QList<TFileInfo> ParseProducerIndex(const QByteArray &text, const TMaterialList &list);
// The rows of the other-files index; "ADVERTS" (any case) is compared with
// advertVersion. An empty text has no rows. Raises EMatDBUpdateError for a
// root other than "OtherFilesIndex".
QList<TFileInfo> ParseOtherFilesIndex(const QByteArray &text, const QString &advertVersion);
// The row of a shared-library link.
TFileInfo FileInfoOfLink(const QString &link, const TMaterialList &list);

// The links kept in every options file, each once (case ignored).
QStringList ReadMaterialsDBLinks();
// The trimmed link when it may be added: a valid name, a file-name part
// that is not the user's or the project library's, and not yet in rows
// (same href, case ignored); empty otherwise.
QString AcceptableLink(const QString &link, const QList<TFileInfo> &rows);
// Keeps the link in the user's options, under its file name.
bool StoreMaterialsDBLink(const QString &link);
// Forgets it there.
void RemoveMaterialsDBLink(const QString &link);

// "UnsafeIndexName" for a name.
QString UnsafeIndexNameText(const QString &name);

// The one plain data file a reader of the program looks for in the user's
// data folder: the adverts.
inline const QString DataFileReaderFolder = QStringLiteral("MCT");
inline const QString DataFileReaderName = QStringLiteral("quar.ads");
// The folder of every other plain data file, in the user's data folder.
inline const QString DownloadedDataFolder = QStringLiteral("downloads");

// Whether a file name is one a plain data file may not take: an options
// file, the LCA preferences, a library or its backup (".cel", ".old", the
// custom libraries under any extension), a project, or a file the program
// writes in the user's folder (proxy.dat, customer.bmp, the upgrade files).
bool IsProgramOwnFileName(const QString &fileName);

// Where a plain data file of the index goes: folder + "MCT/quar.ads" for
// the adverts (destDir "MCT", file "quar.ads", any case), else folder +
// "downloads/" + destDir (cut at '/' and '\', every part a plain name) +
// the last segment of the address's path (a plain name). The sub-folders
// are created. False, with badName the part refused, when a name is not
// plain, holds a control character or is one of the program's own.
bool DataFileTarget(const QString &folder, const QString &destDir, const QString &href, QString &path,
                    QString &badName);

// The installed files of the withdrawn producers' libraries that lie in
// downloadFolder; the program folder's are never listed.
QStringList InactiveLibraryFiles(const QList<TFileInfo> &rows, const TMaterialList &list,
                                 const QString &downloadFolder);

// Saves a library to a file; 0 on success, else an error in its LastError.
using TSaveLibrary = std::function<int(TMaterialsDB &, const QString &)>;

// Loads a downloaded library and stores it in downloadFolder when it is
// newer than its installed counterpart (or there is none): a counterpart in
// downloadFolder is set aside as ".old" and put back when the save fails; one
// elsewhere is left as it is. True when stored (row.LocalCRD then is the new
// date; storedAs the new file). Raises EMatDBUpdateError for a library that
// does not load, a refused name or a failed save.
bool StoreDownloadedLibrary(TMaterialList &list, const QString &downloadFolder, TFileInfo &row,
                            const QByteArray &bytes, QString *storedAs = nullptr,
                            const TSaveLibrary &save = {});

// The fetching, comparing and storing the update wizard drives.
class TMatDBUpdater : public QObject
{
    Q_OBJECT

  public:
    // downloadFolder: where libraries go; dataFolder: the root of the plain
    // data files. Both default to the user's folders.
    explicit TMatDBUpdater(TMaterialList &list, QObject *parent = nullptr,
                           const QString &downloadFolder = QString(), const QString &dataFolder = QString());
    ~TMatDBUpdater() override;

    // The index addresses; empty ones keep the site's defaults.
    void SetAddresses(const QString &indexUrl, const QString &otherUrl);
    const QString &IndexURL() const { return FIndexURL; }
    const QString &OtherURL() const { return FOtherURL; }
    // False when there is no address to ask (no MaterialsDBSite).
    bool HasAddresses() const { return !FIndexURL.isEmpty() && !FOtherURL.isEmpty(); }

    // Applies the user's proxy settings when a file was read; the applied
    // text ("server:port"), empty otherwise.
    QString ApplyProxy();
    void ApplyProxy(const TProxyParams &params, QString &text);
    THttpClient &Client() { return *FClient; }

    // Fetches both indexes; done(true) when both answered 200. Without
    // addresses nothing is sent and done(false) comes at once.
    void DownloadIndexes(std::function<void(bool)> done);
    const QByteArray &ProducerText() const { return FProducerText; }
    const QByteArray &OtherText() const { return FOtherText; }
    int LastHttpResult() const { return FHTTPLastResult; }
    // Why the indexes could not be fetched, for the user.
    QString NetworkErrorText() const;

    // The list of the index page: the rows of both indexes, then the links.
    // Raises EMatDBUpdateError for an invalid index.
    void ProcessIndexes(const QByteArray &producer, const QByteArray &other);
    QList<TFileInfo> &Files() { return FFiles; }
    // Whether Next may be used: a checked library row.
    bool CanDownload() const;
    // Adds a link row (and keeps it); false when refused.
    bool AddLink(const QString &link);
    // Removes a link row and forgets the link; false for an index row.
    bool RemoveLink(int row);
    // The withdrawn producers' libraries in the downloaded folder.
    QStringList InactiveLibraries() const;
    // Deletes these files (only those InactiveLibraries lists).
    void DeleteInactiveLibraries();

    // Takes every checked row and every plain data file, and fetches and
    // stores them one after the other; Finished at the end.
    void StartDownloads();
    QList<TFileInfo> &Downloads() { return FFiles2; }
    bool Running() const { return FRunning; }
    // Stops after the current row.
    void Abort();
    // Some library was stored.
    bool Updated() const { return FUpdated; }

    const QString &DownloadFolder() const { return FDownloadFolder; }
    const QString &DataFolder() const { return FDataFolder; }

    // The state texts.
    static QString StateText(const QString &ident);

  signals:
    // 0..1000 of the current transfer.
    void Progress(int permille);
    void RowChanged(int row);
    void Finished();

  private:
    void NextRow();
    void RowDone(int row, const QString &error);
    void StoreLibraryRow(int row, const QByteArray &bytes);

    TMaterialList &FList;
    THttpClient *FClient;
    QString FDownloadFolder;
    QString FDataFolder;
    QString FIndexURL;
    QString FOtherURL;
    QByteArray FProducerText;
    QByteArray FOtherText;
    int FHTTPLastResult = 0;
    QString FLastNetError;
    QList<TFileInfo> FFiles;
    QList<TFileInfo> FFiles2;
    int FCurrent = -1;
    bool FAbort = false;
    bool FRunning = false;
    bool FUpdated = false;
};
