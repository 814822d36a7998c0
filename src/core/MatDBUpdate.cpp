/*
 * Brings the material libraries and other data files up to date, from two index files on a server
 * and from links to library files. DownloadIndexes fetches both texts, ProcessIndexes turns them
 * and the links into the rows of FFiles, and StartDownloads copies the chosen rows to FFiles2,
 * where NextRow starts a row and RowDone ends it and schedules the next. Names from an index are
 * checked before they become paths, and a library must load and be newer than its installed
 * counterpart before a file is moved. A row's failure goes into its state text, so later rows
 * still run.
 */
#include "core/MatDBUpdate.h"

#include "core/Folders.h"
#include "core/HttpClient.h"
#include "core/MatAdverts.h"
#include "core/NetworkSettings.h"
#include "core/OptionsFiles.h"
#include "core/ProxyParams.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include "materials/MatDBShared.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "materials/MaterialsOrigin.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace
{
const QString ZeroId = QStringLiteral("00000000-0000-0000-0000-000000000000");
const QString AllFId = QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unknownTag(const QString &tag)
{
    return QStringLiteral("invalid index file (unknown tag \"%1\")").arg(tag);
}

// A missing or unreadable date reads as 0, so such a row does not win a version tie against a
// dated library.
double dateAttr(const XmlElement *e, const QString &name)
{
    return StrToFloatDefInv(e->attributeValue(name).trimmed(), 0);
}

int intAttr(const XmlElement *e, const QString &name)
{
    bool ok = false;
    const int v = e->attributeValue(name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool boolAttr(const XmlElement *e, const QString &name, bool def)
{
    const XmlAttribute *a = e->attribute(name);
    if (!a)
        return def;
    const QString v = e->attributeValue(name).trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("-1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    return def;
}

// The document answered has a root, so callers use root() without a test. It must outlive the
// XmlElement pointers taken from it.
std::unique_ptr<XmlDocument> parse(const QByteArray &text)
{
    auto doc = std::make_unique<XmlDocument>();
    doc->loadFromBytes(text);
    if (!doc->root())
        throw EMatDBUpdateError(unknownTag(QString()));
    return doc;
}

// A row naming a file, a folder or an address with a control character is
// refused with the whole index, as an invalid id is.
void checkNames(const TFileInfo &f)
{
    for (const QString *name : {&f.name, &f.href, &f.destDir})
        if (HasControlCharacters(*name))
            throw EMatDBUpdateError(UnsafeIndexNameText(ShownName(*name)));
}

// fromString answers the null id for text it cannot read, so isNull means "not an id"; ZeroId is
// let through by the comparison in front.
bool validId(const QString &id)
{
    return id == ZeroId || !QUuid::fromString(id.trimmed()).isNull();
}

// A plain name: one segment that stays inside a folder.
bool plainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

// Whether file lies in folder (both resolved).
bool inFolder(const QString &file, const QString &folder)
{
    if (file.isEmpty() || folder.isEmpty())
        return false;
    // Compares the file's own folder, not the start of its path: /a/b/x.cel lies in /a/b but not
    // in /a.
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    return QDir::cleanPath(QFileInfo(file).absolutePath()) == base;
}

// The file name serves as the option key, so that StoreMaterialsDBLink and RemoveMaterialsDBLink
// meet at the same entry: C:\libs\wood.cel has the key wood.cel. Backslashes are replaced because
// QFileInfo does not split at them on every platform.
QString linkKey(const QString &link)
{
    return QFileInfo(QString(link).replace(u'\\', u'/')).fileName();
}

} // namespace

// The version decides and the date breaks a tie. Local 3 against remote 4 needs an update, 3
// against 3 needs one if the known date is later, and 4 against 3 needs none, whatever the dates.
bool FileNeedsUpdate(const TFileInfo &info)
{
    return (info.active || info.notMatDB) && info.enabled &&
           (info.LocalVer < info.RemoteVer ||
            (info.LocalVer == info.RemoteVer && info.KnownCRD > info.LocalCRD));
}

QString FormatIndexDate(double date)
{
    // Day numbers count from 30 December 1899.
    const QDate base(1899, 12, 30);
    // The fraction is the time of day and is cut off: 45000.6 gives 2023.03.15. A missing date,
    // read as 0, falls before 2000 and gives "---".
    const QDate d = base.addDays(qint64(date));
    if (d < QDate(2000, 1, 1))
        return QStringLiteral("---");
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

QString MatDBUpdateUserAgent()
{
    return QStringLiteral("Mozilla/5.0 (Windows; U; Windows NT 5.1; fr; rv:1.9.1.2) Gecko/20090729 Indy/10 "
                          "(.NET CLR 3.5.30729)");
}

// Reads the whole index or raises: one unknown tag, invalid company id or refused name drops all
// rows. The remote values come from the index, the local ones from the library installed for the
// same company id.
QList<TFileInfo> ParseProducerIndex(const QByteArray &text, const TMaterialList &list)
{
    const auto doc = parse(text);
    const XmlElement *root = doc->root();
    if (root->name() != QLatin1String("MaterialsDBIndex"))
        throw EMatDBUpdateError(unknownTag(root->name()));
    // intAttr reads a missing version as 0, which would pass the comparison, so the attribute's
    // presence is asked first.
    if (!root->hasAttribute(u"verXML") || intAttr(root, QStringLiteral("verXML")) > 1)
        throw EMatDBUpdateError(
            QStringLiteral("Version of index file too recent, please update your application"));
    QList<TFileInfo> rows;
    for (qsizetype i = 0; i < root->childCount(); ++i) {
        const XmlElement *c = root->child(i);
        if (c->name() != QLatin1String("company"))
            throw EMatDBUpdateError(unknownTag(c->name()));
        TFileInfo f;
        f.companyId = c->attributeValue(QStringLiteral("id")).trimmed();
        if (!validId(f.companyId))
            throw EMatDBUpdateError(
                QStringLiteral("invalid index file (company id \"%1\")").arg(f.companyId));
        f.notMatDB = c->attributeValue(QStringLiteral("notMatDB")).trimmed() == QLatin1String("1");
        f.name = c->attributeValue(QStringLiteral("name"), QStringLiteral("???"));
        f.KnownCRD = dateAttr(c, QStringLiteral("KnownCRD"));
        f.RemoteVer = intAttr(c, QStringLiteral("KnownVersion"));
        f.href = c->attributeValue(QStringLiteral("href")).trimmed();
        f.active = boolAttr(c, QStringLiteral("active"), true);
        f.destDir = c->attributeValue(QStringLiteral("destDir"));
        f.sig = c->value();
        checkNames(f);
        f.enabled = true;
        f.matDB = list.GetMaterialsDBOfSupplierID(f.companyId);
        if (f.matDB) {
            if (f.active) {
                f.LocalCRD = f.matDB->CreationDate;
                f.LocalVer = f.matDB->Version;
            } else {
                // Its removal is the user's choice, asked once the index is
                // read (InactiveLibraryFiles).
                f.enabled = false;
            }
        }
        // Has to follow the lines above, since FileNeedsUpdate reads enabled and the local values.
        f.checked = FileNeedsUpdate(f);
        f.isWeb = true;
        rows.append(f);
    }
    return rows;
}

// An empty text means that there are no other files and is not an error. The rows get notMatDB,
// which makes NextRow write them as plain files instead of loading them as libraries.
QList<TFileInfo> ParseOtherFilesIndex(const QByteArray &text, const QString &advertVersion)
{
    QList<TFileInfo> rows;
    if (text.trimmed().isEmpty())
        return rows;
    const auto doc = parse(text);
    const XmlElement *root = doc->root();
    if (root->name() != QLatin1String("OtherFilesIndex"))
        throw EMatDBUpdateError(unknownTag(root->name()));
    bool ok = false;
    const int installedAdverts = advertVersion.trimmed().toInt(&ok);
    for (qsizetype i = 0; i < root->childCount(); ++i) {
        const XmlElement *c = root->child(i);
        TFileInfo f;
        f.name = c->attributeValue(QStringLiteral("name"));
        f.KnownCRD = dateAttr(c, QStringLiteral("KnownCRD"));
        f.RemoteVer = intAttr(c, QStringLiteral("KnownVersion"));
        f.href = c->attributeValue(QStringLiteral("href")).trimmed();
        f.destDir = c->attributeValue(QStringLiteral("destDir"));
        f.sig = c->value();
        checkNames(f);
        // The advert table is the one file here whose installed version is known. With 12
        // installed, a KnownVersion of 13 checks the row and 12 does not. Other files compare with
        // 0, so a version from 1 up checks them.
        f.LocalVer = sameText(f.name, QStringLiteral("ADVERTS")) && ok ? installedAdverts : 0;
        f.LocalCRD = 0;
        f.checked = f.LocalVer < f.RemoteVer;
        f.isWeb = true;
        f.notMatDB = true;
        f.active = true;
        rows.append(f);
    }
    return rows;
}

// Describes a library file on disk the way an index row describes one on the server: the file
// itself gives the remote version and date, the installed library the local ones. A file that is
// missing or cannot be read gives a disabled row, not an error.
TFileInfo FileInfoOfLink(const QString &link, const TMaterialList &list)
{
    TFileInfo f;
    f.href = link;
    f.name = QFileInfo(QString(link).replace(u'\\', u'/')).completeBaseName();
    f.active = true;
    f.enabled = IsValidFileName(link) && QFileInfo(link).isFile();
    if (f.enabled) {
        TMaterialsDBFileInfo info;
        f.enabled = ReadMaterialsDBFileInfo(link, info);
        if (f.enabled) {
            if (info.CompanyId != QLatin1String("~"))
                f.companyId = info.CompanyId;
            f.KnownCRD = info.CreationDate;
            f.RemoteVer = info.Version;
        }
    }
    // The installed library is found by its file name in any case of letters, not by company id: a
    // link to D:/new/Wood.cel meets an installed wood.cel. The first match is taken.
    for (int i = 0; i < list.MaterialsDBCount(); ++i) {
        TMaterialsDB *db = list.MaterialsDBFromIndex(i);
        if (sameText(QFileInfo(list.GetMaterialsDBFileName(db)).fileName(),
                     f.name + QStringLiteral(".cel"))) {
            f.matDB = db;
            break;
        }
    }
    if (f.matDB) {
        f.LocalCRD = f.matDB->CreationDate;
        f.LocalVer = f.matDB->Version;
    }
    f.checked = FileNeedsUpdate(f);
    f.isWeb = false;
    return f;
}

QStringList ReadMaterialsDBLinks()
{
    QStringList links;
    // The user's options are read first and a link met again, in any case of letters, is skipped,
    // so the first spelling and place win. Lines without "=" or without a value are passed over.
    for (const int mask : {optMaskUser, optMaskAppData, optMaskApp}) {
        QStringList lines;
        ReadOptionSection(MaterialsDBFilesSection, lines, mask);
        for (const QString &line : lines) {
            const int eq = int(line.indexOf(u'='));
            const QString value = (eq < 0 ? QString() : line.mid(eq + 1)).trimmed();
            if (value.isEmpty())
                continue;
            bool seen = false;
            for (const QString &l : links)
                seen = seen || sameText(l, value);
            if (!seen)
                links.append(value);
        }
    }
    return links;
}

QString AcceptableLink(const QString &link, const QList<TFileInfo> &rows)
{
    const QString t = link.trimmed();
    if (!IsValidFileName(t))
        return {};
    const QFileInfo fi(QString(t).replace(u'\\', u'/'));
    if (fi.fileName().isEmpty())
        return {};
    // baseName stops at the first dot and completeBaseName at the last, giving x and x.v2 for
    // x.v2.cel. Both are tested, so a reserved library name is also found when more dots follow
    // it.
    for (const QString &base : {fi.baseName(), fi.completeBaseName()})
        if (sameText(base, TMaterialList::CustomDBName) || sameText(base, TMaterialList::ProjectsDBName))
            return {};
    for (const TFileInfo &r : rows)
        if (sameText(r.href, t))
            return {};
    return t;
}

bool StoreMaterialsDBLink(const QString &link)
{
    return WriteOptionString(optLocation_user, MaterialsDBFilesSection, linkKey(link), false, link);
}

void RemoveMaterialsDBLink(const QString &link)
{
    TakeOption(optLocation_user, MaterialsDBFilesSection, linkKey(link));
}

QString UnsafeIndexNameText(const QString &name)
{
    QString t = AppTexts().Translate(QStringLiteral("UnsafeIndexName"),
                                     QStringLiteral("Nom refusé dans l'index : « %s »"));
    t.replace(QStringLiteral("%s"), name);
    return t;
}

bool IsProgramOwnFileName(const QString &fileName)
{
    // The name is made lower case once, so an entry added to either list below must be in lower
    // case to match.
    const QString name = fileName.trimmed().toLower();
    // Options (the program's, the placement store's, the adverts' counter),
    // the LCA display preferences, libraries and their backups, projects.
    for (const char *suffix : {".opt", ".lca", ".cel", ".old", ".pird"})
        if (name.endsWith(QLatin1String(suffix)))
            return true;
    const QString base = QFileInfo(name).baseName();
    if (sameText(base, TMaterialList::CustomDBName) || sameText(base, TMaterialList::ProjectsDBName))
        return true;
    // What the program writes in the user's folder by name.
    for (const char *own : {"proxy.dat", "customer.bmp", "update.bin", "update", "varnok-upgrade.lock"})
        if (name == QLatin1String(own))
            return true;
    return false;
}

// Turns the folder and address of an index row into the path to write to, creating the folders on
// the way. A refused name answers false with the name in badName; a folder that cannot be created
// raises. path is meant for use after true.
bool DataFileTarget(const QString &folder, const QString &destDir, const QString &href, QString &path,
                    QString &badName)
{
    path.clear();
    badName.clear();
    const QUrl url(href);
    // path() leaves out the query and is percent-decoded, so the checks see the characters that
    // would reach the disk. An address ending in "/" gives an empty name, which is refused.
    const QString urlPath = url.path();
    const QString fileName = urlPath.mid(urlPath.lastIndexOf(u'/') + 1);
    if (!plainName(fileName) || HasControlCharacters(fileName)) {
        badName = ShownName(href);
        return false;
    }
    QString dir = destDir;
    // Separators at the end are cut so that "data/" does not end in an empty segment. One at the
    // front or two in a row do leave an empty segment, which plainName refuses, so "/data" fails.
    while (!dir.isEmpty() && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    QStringList segments;
    if (!dir.isEmpty()) {
        segments = QString(dir).replace(u'\\', u'/').split(u'/');
        for (const QString &s : segments)
            if (!plainName(s) || HasControlCharacters(s)) {
                badName = ShownName(destDir);
                return false;
            }
    }
    // A library comes only through the library path (load check, version
    // rule, backup); the user's settings and what the program writes never
    // come from an index.
    if (IsProgramOwnFileName(fileName)) {
        badName = fileName;
        return false;
    }
    // A file a reader of the program looks for goes where it looks; any
    // other file into a folder of the downloads' own.
    const bool readerPlace = segments.size() == 1 && sameText(segments.first(), DataFileReaderFolder) &&
                             sameText(fileName, DataFileReaderName);
    // The reader's place takes the program's own spelling, whatever case the index used. Anything
    // else goes below DownloadedDataFolder: a destDir of "a/b" gives the segments
    // DownloadedDataFolder, a and b.
    if (readerPlace)
        segments = {DataFileReaderFolder};
    else
        segments.prepend(DownloadedDataFolder);
    QString current = IncludeTrailingPathDelimiter(folder);
    if (!QDir().mkpath(current))
        throw EMatDBUpdateError(QStringLiteral("Cannot create folder \"%1\"").arg(current));
    // Goes down one level at a time: each name is resolved in the folder already made above it,
    // and a refusal stops before the next level is created.
    for (const QString &s : segments) {
        QString next;
        if (!ResolveNameInFolder(current, s, next)) {
            badName = destDir;
            return false;
        }
        if (!QDir().mkpath(next))
            throw EMatDBUpdateError(QStringLiteral("Cannot create folder \"%1\"").arg(next));
        current = IncludeTrailingPathDelimiter(next);
    }
    if (!ResolveNameInFolder(current, readerPlace ? DataFileReaderName : fileName, path)) {
        badName = fileName;
        return false;
    }
    return true;
}

QStringList InactiveLibraryFiles(const QList<TFileInfo> &rows, const TMaterialList &list,
                                 const QString &downloadFolder)
{
    QStringList files;
    for (const TFileInfo &r : rows) {
        if (!r.isWeb || r.notMatDB || r.active || !r.matDB)
            continue;
        const QString file = list.GetMaterialsDBFileName(r.matDB);
        // Libraries outside the download folder are left out, so the program folder's copies are
        // not offered for deletion. The last test keeps a file from being listed twice when two
        // rows share a library.
        if (inFolder(file, downloadFolder) && QFileInfo(file).isFile() && !files.contains(file))
            files.append(file);
    }
    return files;
}

// Checks, names and saves one library. Answers true when it was stored and false when the
// installed one is as new or newer; failures raise. The order matters: load in memory, compare,
// choose the name, set the old file aside, save, and put the old file back if saving fails.
bool StoreDownloadedLibrary(TMaterialList &list, const QString &downloadFolder, TFileInfo &row,
                            const QByteArray &bytes, QString *storedAs, const TSaveLibrary &save)
{
    // The row's company id decides the origin, and the origin decides how the counterpart is
    // looked for below: a matorgProductor library by its company id, the others by file name. An
    // empty id stays matorgUser.
    TMaterialsOrigin origin = TMaterialsOrigin::matorgUser;
    if (row.companyId == ZeroId)
        origin = TMaterialsOrigin::matorgApplication;
    else if (sameText(row.companyId, AllFId))
        origin = TMaterialsOrigin::matorgPIRDSaved;
    else if (!row.companyId.isEmpty())
        origin = TMaterialsOrigin::matorgProductor;

    TMaterialsDB db(&list, origin, false);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Either sign of failure refuses the bytes, a non-zero result or an error text. No file has
    // been moved or written yet.
    if (db.LoadFromStream(buffer, row.name) != 0 || !db.LastError().isEmpty())
        throw EMatDBUpdateError(db.LastError().isEmpty() ? QStringLiteral("invalid library")
                                                         : db.LastError());

    // The installed counterpart, and the name the new file takes.
    const TMaterialsDB *counterpart = nullptr;
    QString name;
    if (origin == TMaterialsOrigin::matorgProductor) {
        counterpart = list.GetMaterialsDBOfSupplierID(db.CompanyId);
        name = db.Company.trimmed().isEmpty() ? db.CompanyId : db.Company.trimmed();
    } else {
        // A Windows path such as C:\libs\wood.cel reads as an address with the scheme "c", so
        // isRelative alone would not recognise a local link; isWeb is asked as well.
        const QString hrefName = QUrl(row.href).isRelative() || !row.isWeb
                                     ? QFileInfo(QString(row.href).replace(u'\\', u'/')).fileName()
                                     : QUrl(row.href).fileName();
        name = QFileInfo(hrefName).completeBaseName();
        const QString celName = name + QStringLiteral(".cel");
        for (const QString &folder : {downloadFolder, list.MainFolder()}) {
            QString file;
            if (folder.isEmpty() || !ResolveNameInFolder(folder, celName, file))
                continue;
            for (int i = 0; i < list.MaterialsDBCount() && !counterpart; ++i) {
                TMaterialsDB *db2 = list.MaterialsDBFromIndex(i);
                if (sameText(QDir::cleanPath(list.GetMaterialsDBFileName(db2)), QDir::cleanPath(file)))
                    counterpart = db2;
            }
            if (counterpart)
                break;
        }
    }
    // The rule of FileNeedsUpdate again, now on what the loaded file holds, which may differ from
    // what the index said. Version 4 against an installed 4 of the same date answers false.
    if (counterpart && !(counterpart->Version < db.Version ||
                         (counterpart->Version == db.Version && db.CreationDate > counterpart->CreationDate)))
        return false;

    QString base = LibraryFileBase(name);
    if (base.isEmpty())
        base = QStringLiteral("zzz.") + NewGUIDString();
    // Never in the place of the user's own libraries.
    if (sameText(base, TMaterialList::CustomDBName) || sameText(base, TMaterialList::ProjectsDBName))
        throw EMatDBUpdateError(UnsafeIndexNameText(name));
    if (!QDir().mkpath(downloadFolder))
        throw EMatDBUpdateError(QStringLiteral("Cannot create folder \"%1\"").arg(downloadFolder));
    QString target;
    if (!ResolveNameInFolder(downloadFolder, base + QStringLiteral(".cel"), target))
        throw EMatDBUpdateError(UnsafeIndexNameText(name));

    // A counterpart of the user's folder is set aside; the program folder's
    // stays as it is.
    const QString oldFile = counterpart ? list.GetMaterialsDBFileName(counterpart) : QString();
    QString backup;
    if (!oldFile.isEmpty() && inFolder(oldFile, downloadFolder) && QFileInfo::exists(oldFile)) {
        backup = oldFile + QStringLiteral(".old");
        // QFile::rename does not overwrite, so an earlier backup has to go first. One backup per
        // library file is kept.
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            throw EMatDBUpdateError(QStringLiteral("Cannot replace \"%1\"").arg(backup));
        if (!QFile::rename(oldFile, backup))
            throw EMatDBUpdateError(QStringLiteral("Cannot rename \"%1\"").arg(oldFile));
    }
    // A name still taken after the move belongs to another file, so a fresh one is made instead of
    // overwriting it. exists() follows links and is false when the link's target is gone;
    // isSymLink catches that case.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        target = IncludeTrailingPathDelimiter(downloadFolder) + QStringLiteral("zzz.") + NewGUIDString() +
                 QStringLiteral(".cel");
    const int result = save ? save(db, target) : db.SaveToFile(target);
    if (result != 0) {
        const QString error =
            db.LastError().isEmpty() ? QStringLiteral("Cannot save \"%1\"").arg(target) : db.LastError();
        // A failed save may have left part of a file under the old name, and rename needs that
        // name free before the backup can return.
        if (!backup.isEmpty()) {
            QFile::remove(oldFile);
            QFile::rename(backup, oldFile);
        }
        throw EMatDBUpdateError(error);
    }
    row.LocalCRD = db.CreationDate;
    if (storedAs)
        *storedAs = target;
    return true;
}

// ---- the updater ----------------------------------------------------------------

TMatDBUpdater::TMatDBUpdater(TMaterialList &list, QObject *parent, const QString &downloadFolder,
                             const QString &dataFolder)
    : QObject(parent), FList(list), FClient(new THttpClient(this)),
      FDownloadFolder(downloadFolder.isEmpty() ? GetLibraryFolder(libfolder_downloadMCT) : downloadFolder),
      FDataFolder(dataFolder.isEmpty() ? UserDataFolder() : dataFolder)
{
    FClient->SetUserAgent(MatDBUpdateUserAgent());
    ServerAddress(NetworkKeyMaterialsDBSite, ProducerIndexPath, FIndexURL);
    ServerAddress(NetworkKeyMaterialsDBSite, OtherFilesIndexPath, FOtherURL);
    connect(FClient, &THttpClient::Progress, this, [this](qint64 received, qint64 total) {
        // Progress counts in thousandths: 300 of 1200 bytes gives 250. Without a known total it
        // stands at 500.
        emit Progress(total > 0 ? int(std::clamp<qint64>(received * 1000 / total, 0, 1000)) : 500);
    });
}

TMatDBUpdater::~TMatDBUpdater() = default;

void TMatDBUpdater::SetAddresses(const QString &indexUrl, const QString &otherUrl)
{
    // An empty text keeps the address already set, so one can be replaced without the other.
    if (!indexUrl.trimmed().isEmpty())
        FIndexURL = indexUrl.trimmed();
    if (!otherUrl.trimmed().isEmpty())
        FOtherURL = otherUrl.trimmed();
}

QString TMatDBUpdater::ApplyProxy()
{
    TProxyParams params;
    QString text;
    if (LoadProxyParams(params))
        ApplyProxyParams(*FClient, params, text);
    return text;
}

void TMatDBUpdater::ApplyProxy(const TProxyParams &params, QString &text)
{
    ApplyProxyParams(*FClient, params, text);
}

// Fetches the texts one after the other; done gets true when both came with status 200. Without
// addresses it is called before this function returns, so the caller must be ready for that. If
// the second request fails, FProducerText is already filled although done gets false.
void TMatDBUpdater::DownloadIndexes(std::function<void(bool)> done)
{
    FProducerText.clear();
    FOtherText.clear();
    FHTTPLastResult = 0;
    FLastNetError.clear();
    if (!HasAddresses()) {
        FLastNetError = NoServerConfiguredText(NetworkKeyMaterialsDBSite);
        done(false);
        return;
    }
    auto fail = [this, done](const THttpResult &r) {
        FHTTPLastResult = r.value.Status;
        // A status above 0 means that a server replied, so its reason is kept, else the client's
        // error. NetworkErrorText chooses its wording by the same status.
        FLastNetError = r.value.Status > 0 ? r.value.Reason : r.error;
        emit Progress(1000);
        done(false);
    };
    emit Progress(0);
    // Captured by value in the first callback, which can run after this function has returned and
    // needs the options for the second request.
    THttpGetOptions index;
    index.Kind = THttpKind::Index;
    FClient->Get(
        FIndexURL,
        [this, done, fail, index](const THttpResult &first) {
            if (!first.ok || first.value.Status != 200) {
                fail(first);
                return;
            }
            FProducerText = first.value.Body;
            FClient->Get(
                FOtherURL,
                [this, done, fail](const THttpResult &second) {
                    if (!second.ok || second.value.Status != 200) {
                        fail(second);
                        return;
                    }
                    FOtherText = second.value.Body;
                    FHTTPLastResult = 200;
                    emit Progress(1000);
                    done(true);
                },
                index);
        },
        index);
}

QString TMatDBUpdater::NetworkErrorText() const
{
    const IAppTexts &t = AppTexts();
    QString s =
        t.Translate(QStringLiteral("NetworkFailure"),
                    QStringLiteral("Une erreur est survenue lors de la connexion au serveur de mise à jour"));
    // Without a status no server answered, so the text points to the proxy and the firewall. With
    // one, such as 404, the connection worked and the server's own reason is enough.
    if (FHTTPLastResult <= 0) {
        s += QStringLiteral("\n\n") +
             t.Translate(QStringLiteral("ErrorNetwork"),
                         QStringLiteral("votre système a raporté l'erreur réseau:")) +
             QLatin1Char(' ') + FLastNetError + QStringLiteral("\n\n") +
             t.Translate(
                 QStringLiteral("NetworkFailureProxy"),
                 QStringLiteral("Si vous êtes vraiment connecté à Internet, vous avez certainement un proxy "
                                "ou un pare-feu empêchant ce logiciel d'accéder à Internet.")) +
             QStringLiteral("\n\n") +
             t.Translate(QStringLiteral("ContactYourNetAdmin"),
                         QStringLiteral("Contactez votre gestionaire du réseau informatique.")) +
             QStringLiteral("\n- ") +
             t.Translate(
                 QStringLiteral("NetworkProtocolAndPort"),
                 QStringLiteral("Le protocole utilisé par cette connexion est le protocole HTTPS sur le "
                                "port 443."));
    } else {
        s += QStringLiteral("\n\n") +
             t.Translate(QStringLiteral("ErrorWebserver"),
                         QStringLiteral("Le serveur de mise à jour a répondue avec l'erreur:")) +
             QLatin1Char(' ') + FLastNetError;
    }
    return s;
}

void TMatDBUpdater::ProcessIndexes(const QByteArray &producer, const QByteArray &other)
{
    QList<TFileInfo> rows = ParseProducerIndex(producer, FList);
    // This temporary object just reads the version from the advert file, so it needs no counter
    // file.
    rows += ParseOtherFilesIndex(other, TMatAdverts(InstalledAdvertFile(), QString()).GetAdvertVersion());
    for (const QString &link : ReadMaterialsDBLinks()) {
        bool seen = false;
        for (const TFileInfo &r : rows)
            seen = seen || sameText(r.href, link);
        if (!seen)
            rows.append(FileInfoOfLink(link, FList));
    }
    // Set last, so an index that raises leaves the former rows in place.
    FFiles = rows;
}

// Rows of other files do not count here, although StartDownloads takes them: on their own they do
// not make a download possible.
bool TMatDBUpdater::CanDownload() const
{
    for (const TFileInfo &r : FFiles)
        if (r.checked && !r.notMatDB && r.enabled && r.active)
            return true;
    return false;
}

bool TMatDBUpdater::AddLink(const QString &link)
{
    const QString t = AcceptableLink(link, FFiles);
    if (t.isEmpty())
        return false;
    // A file that cannot be read still gets its row, disabled by FileInfoOfLink, and its link is
    // stored as well.
    FFiles.append(FileInfoOfLink(t, FList));
    StoreMaterialsDBLink(t);
    return true;
}

bool TMatDBUpdater::RemoveLink(int row)
{
    if (row < 0 || row >= FFiles.size() || FFiles[row].isWeb)
        return false;
    // Copied before the row is removed, as the stored option is found by the link.
    const QString href = FFiles[row].href;
    FFiles.removeAt(row);
    RemoveMaterialsDBLink(href);
    return true;
}

QStringList TMatDBUpdater::InactiveLibraries() const
{
    return InactiveLibraryFiles(FFiles, FList, FDownloadFolder);
}

void TMatDBUpdater::DeleteInactiveLibraries()
{
    // Nothing is asked here, so the user's consent to the files of InactiveLibraries has to be
    // there before the call.
    for (const QString &file : InactiveLibraries())
        QFile::remove(file);
}

QString TMatDBUpdater::StateText(const QString &ident)
{
    if (ident == QLatin1String("waiting"))
        return AppTexts().Translate(ident, QStringLiteral("en attente"));
    if (ident == QLatin1String("Running"))
        return AppTexts().Translate(ident, QStringLiteral("En cours"));
    if (ident == QLatin1String("Loading"))
        return AppTexts().Translate(ident, QStringLiteral("Chargement"));
    if (ident == QLatin1String("Done"))
        return AppTexts().Translate(ident, QStringLiteral("Fait"));
    return AppTexts().Translate(QStringLiteral("Error"), QStringLiteral("Erreur"));
}

void TMatDBUpdater::StartDownloads()
{
    // The run works on a copy, so AddLink and RemoveLink can change FFiles without shifting the
    // row numbers in use. The numbers sent by RowChanged count in FFiles2.
    FFiles2.clear();
    for (const TFileInfo &r : FFiles)
        if ((r.checked && r.enabled) || r.notMatDB) {
            FFiles2.append(r);
            FFiles2.last().state = StateText(QStringLiteral("waiting"));
        }
    FAbort = false;
    FRunning = true;
    FCurrent = -1;
    // Rows start from the event loop, so the page shows its list first.
    QTimer::singleShot(0, this, [this] { NextRow(); });
}

void TMatDBUpdater::Abort()
{
    // Finished is not emitted here: NextRow reads the flag and ends the run instead of starting
    // another row. The flag is set before the client is stopped, so a callback that this sets off
    // already finds it.
    FAbort = true;
    FClient->Abort();
}

// Starts the next row or ends the run. Each row started must reach RowDone once, through a
// callback, StoreLibraryRow or the catch below; a path that missed it would leave the run waiting
// with FRunning true.
void TMatDBUpdater::NextRow()
{
    ++FCurrent;
    if (FAbort || FCurrent >= FFiles2.size()) {
        FRunning = false;
        emit Finished();
        return;
    }
    const int row = FCurrent;
    TFileInfo &f = FFiles2[row];
    f.state = StateText(QStringLiteral("Running"));
    emit RowChanged(row);
    emit Progress(0);
    THttpGetOptions library;
    library.Kind = THttpKind::Library;
    try {
        // Asked before isWeb, because the rows of other files have isWeb set too and would
        // otherwise be stored as libraries.
        if (f.notMatDB) {
            QString target, bad;
            if (!DataFileTarget(FDataFolder, f.destDir, f.href, target, bad))
                throw EMatDBUpdateError(UnsafeIndexNameText(bad));
            FClient->GetToFile(
                f.href, target,
                [this, row](const THttpResult &r) {
                    RowDone(row, r.ok ? QString() : (r.error.isEmpty() ? r.value.Reason : r.error));
                },
                library);
        } else if (f.isWeb) {
            FClient->Get(
                f.href,
                [this, row](const THttpResult &r) {
                    if (!r.ok) {
                        RowDone(row, r.error.isEmpty() ? r.value.Reason : r.error);
                        return;
                    }
                    StoreLibraryRow(row, r.value.Body);
                },
                library);
        } else {
            QFile file(f.href);
            if (!file.open(QIODevice::ReadOnly))
                throw EMatDBUpdateError(file.errorString());
            StoreLibraryRow(row, file.readAll());
        }
    } catch (const std::exception &e) {
        RowDone(row, ExceptionText(e));
    }
}

void TMatDBUpdater::StoreLibraryRow(int row, const QByteArray &bytes)
{
    TFileInfo &f = FFiles2[row];
    f.state = StateText(QStringLiteral("Loading"));
    emit RowChanged(row);
    try {
        // False means that the installed library is as new or newer: the row still ends as done,
        // but does not set FUpdated.
        if (StoreDownloadedLibrary(FList, FDownloadFolder, f, bytes))
            FUpdated = true;
        RowDone(row, QString());
    } catch (const std::exception &e) {
        RowDone(row, ExceptionText(e));
    }
}

void TMatDBUpdater::RowDone(int row, const QString &error)
{
    TFileInfo &f = FFiles2[row];
    f.state = error.isEmpty() ? StateText(QStringLiteral("Done"))
                              : StateText(QStringLiteral("Error")) + QStringLiteral(": ") + error;
    emit Progress(1000);
    emit RowChanged(row);
    // The next row starts from the event loop, not by a direct call. For a local file NextRow,
    // StoreLibraryRow and RowDone run in one go, so direct calls would nest deeper with each such
    // row and give the page no time to repaint.
    QTimer::singleShot(0, this, [this] { NextRow(); });
}
