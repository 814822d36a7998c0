/*
 * Builds the in-memory list of material libraries and three search indexes over their layers: by
 * identifier, by gbId, and by alias or display name. A load runs in passes: the main and download
 * folders, then the projects and gbXML libraries, then the user library. Each pass is restored
 * from its cache file or, failing that, read from its .cel files and cached again. The order
 * matters, because an entry whose id an earlier library holds is dropped from the later one.
 * FMaterialsList owns the materials and the other indexes only point into it, so a material enters
 * and leaves all three together.
 */
#include "materials/MaterialList.h"

#include "common/AppTexts.h"
#include "common/Digests.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/ModelRevision.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatSections.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "meImpacts/LCADataVersions.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>

// Base names of the three libraries kept in the custom folder. With ".cel" appended they identify
// a library: OriginOfCustomFile derives the origin from them and fixedDB finds the library by
// them, so renaming one orphans the existing files.
const QString TMaterialList::CustomDBName = QStringLiteral("MaterialsDBCustom");
const QString TMaterialList::ProjectsDBName = QStringLiteral("ProjectsDBCustom");
const QString TMaterialList::GbXmlDBName = QStringLiteral("gbXMLDBCustom");

namespace
{

// Ids that several files may carry at once. RegisterMainFolder and GetMaterialsDBOfSupplierID
// exempt them from the rule of one file per company, and LoadPass derives the origin of a library
// from them.
const QString ZeroCompanyId = QStringLiteral("00000000-0000-0000-0000-000000000000");
const QString AllFCompanyId = QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Set a file aside under its name + ".old" (an existing copy is replaced).
bool archiveFile(const QString &fileName, bool keepOriginal)
{
    // An earlier ".old" file has to go first, because neither QFile::copy nor QFile::rename
    // overwrites an existing target.
    const QString old = fileName + QStringLiteral(".old");
    if (QFile::exists(old) && !QFile::remove(old))
        return false;
    // Both ways end with the file gone from its own name. Here it is copied first and removed only
    // once the copy has succeeded.
    if (keepOriginal)
        return QFile::copy(fileName, old) && QFile::remove(fileName);
    return QFile::rename(fileName, old);
}

// Missing, null and unparsable values all read as 0. A caller that has to tell "unknown" from 0
// must test the variant itself first, as AddSimpleMaterialInIndex does for the emission values.
double variantDouble(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

QString numText(double d)
{
    return FloatToStrInv(d);
}

} // namespace

// The sort key of RegisterMainFolder, in the form "companyId=version:creationDate|fileName". It is
// compared as text, so for the same id version 10 sorts before version 9.
QString TMaterialList::TRegLine::text() const
{
    return companyId + QLatin1Char('=') + QString::number(version) + QLatin1Char(':') +
           FloatToStrInv(creationDate) + QLatin1Char('|') + fileName;
}

// Only stores the settings; nothing is read until LoadFromDirectories. The order of the language
// keys matters: AddMaterialsDB uses the active language number as a position in them, and the
// cached display names are stored in that order.
TMaterialList::TMaterialList(const QString &aMainFolder, TTranslateMatFunc aTranslate,
                             const QString &aCustFolder, const QStringList &aLanguageKeys)
    : FTranslate(std::move(aTranslate)),
      FLanguageKeys(aLanguageKeys.isEmpty() ? QStringList{QStringLiteral("fr"), QStringLiteral("de"),
                                                          QStringLiteral("en"), QStringLiteral("it")}
                                            : aLanguageKeys),
      FGroupList(MaterialsDBGroupNames()), FMainFolder(IncludeTrailingPathDelimiter(aMainFolder)),
      FCustFolder(IncludeTrailingPathDelimiter(aCustFolder))
{
}

TMaterialList::~TMaterialList()
{
    clear();
}

// The materials go before the libraries, because they hold plain pointers to entries and layers of
// those libraries, and the two pointer indexes go before FMaterialsList, which owns the materials.
// The remembered positions of the fixed libraries are reset because they refer to the emptied
// list.
void TMaterialList::clear()
{
    NoteModelChange();
    FMaterialsAliases.clear();
    FMaterialsGbXml.clear();
    FMaterialsList.clear();
    for (auto &p : FMaterialsDBList)
        delete p.second;
    FMaterialsDBList.clear();
    FUserDBIdx = FProjDBIdx = FGbxmlDBIdx = -1;
}

// Without a translate function def is used as it is. Only the exact marker %f% is replaced, in
// either case of the letter; markers such as %f1% or %name% stay in the text for the caller to
// fill.
QString TMaterialList::msg(const QString &ident, const QString &def, const QString &file) const
{
    QString t = FTranslate ? FTranslate(QStringLiteral("loadMCT_") + ident, def) : def;
    t.replace(QStringLiteral("%f%"), file, Qt::CaseInsensitive);
    return t;
}

// Keeps the user and projects libraries out of the folder scan, since later passes load them from
// the custom folder. Only the last suffix is cut off: "MaterialsDBCustom.cel" matches,
// "MaterialsDBCustom.v2.cel" does not.
bool TMaterialList::isCustomFilename(const QString &aFileName)
{
    const QString base = QFileInfo(aFileName).completeBaseName();
    return sameText(base, CustomDBName) || sameText(base, ProjectsDBName);
}

// An empty folder stays empty, without a delimiter, because RegisterMainFolder takes an empty name
// to mean that there is no folder to scan. The setting takes effect at the next load.
void TMaterialList::SetDownloadFolder(const QString &aFolder)
{
    FDownloadFolder = aFolder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(aFolder);
}

// Collects the .cel files to load, at most one per ordinary company id. The main folder is scanned
// before the download folder, and each file is compared with the line already held for its
// company. This also changes the disk: a losing file is set aside as ".old", unless it is a
// main-folder file beaten by a download. With version 3 in the main folder and version 4
// downloaded, the download is listed and the other file stays untouched.
QList<TMaterialList::TRegLine> TMaterialList::RegisterMainFolder(QStringList *aMessages)
{
    QList<TRegLine> lines;
    // Whether each line's file was downloaded (parallel to lines).
    QList<bool> downloaded;
    auto registerFolder = [&](const QString &folder, bool isDownload) {
        if (folder.isEmpty())
            return;
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({QStringLiteral("*.cel")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &name : names) {
            if (isCustomFilename(name))
                continue;
            const QString full = folder + name;
            TMaterialsDBFileInfo info;
            // A file whose information cannot be read is reported and passed over; it is neither
            // listed nor archived.
            if (!ReadMaterialsDBFileInfo(full, info)) {
                if (aMessages)
                    aMessages->append(msg(QStringLiteral("UnableToReadMatDBInfo"),
                                          QStringLiteral("Impossible de lire le format du fichier \"%f%\""),
                                          full));
                continue;
            }
            TRegLine line{info.CompanyId, info.Version, info.CreationDate, full};
            // Files with one of these shared ids, or with an empty id, are not compared with each
            // other, so all of them are kept.
            const bool special = info.CompanyId == ZeroCompanyId || info.CompanyId == QStringLiteral("~") ||
                                 sameText(info.CompanyId, AllFCompanyId);
            int prev = -1;
            if (!special && !info.CompanyId.isEmpty()) {
                for (int i = 0; i < lines.size(); ++i)
                    if (lines[i].companyId == info.CompanyId) {
                        prev = i;
                        break;
                    }
            }
            if (prev >= 0) {
                const TRegLine &old = lines[prev];
                // The version decides and the date counts only between equal versions: version 5
                // from January beats version 4 from June. When both are equal the file found first
                // stays.
                const bool newWins = line.version > old.version ||
                                     (line.version == old.version && line.creationDate > old.creationDate);
                const QString loser = newWins ? old.fileName : full;
                const bool loserDownloaded = newWins ? downloaded[prev] : isDownload;
                const bool winnerDownloaded = newWins ? isDownload : downloaded[prev];
                // A shipped file superseded by its download stays where it is,
                // unreported.
                const bool quiet = !loserDownloaded && winnerDownloaded;
                if (!quiet) {
                    if (aMessages) {
                        if (line.version != old.version)
                            aMessages->append(
                                msg(QStringLiteral("FileIgnoredVer"),
                                    QStringLiteral("Fichier \"%f%\" ignoré car un fichier de version plus "
                                                   "récente a été trouvé"),
                                    loser));
                        else
                            aMessages->append(
                                msg(QStringLiteral("FileIgnoredDate"),
                                    QStringLiteral("Fichier \"%f%\" ignoré car un fichier plus récent a été "
                                                   "trouvé"),
                                    loser));
                    }
                    // archiveFile stands first in the condition so that the file is set aside even
                    // when the caller wants no messages. The message follows only when that
                    // succeeded.
                    if (archiveFile(loser, true) && aMessages)
                        aMessages->append(msg(QStringLiteral("FileIsArchived"),
                                              QStringLiteral("J'ai archivé ce fichier en \"%f%.old\""),
                                              loser));
                }
                if (!newWins)
                    continue;
                // Both lists must change together, because downloaded is matched to lines by
                // position.
                lines.removeAt(prev);
                downloaded.removeAt(prev);
            }
            lines.append(line);
            downloaded.append(isDownload);
        }
    };
    registerFolder(FMainFolder, false);
    registerFolder(FDownloadFolder, true);
    // The order is part of the result: the first library loaded keeps an entry that two files
    // share, and the digest of the cache is taken over the files in this order. Sorting keeps both
    // independent of the order of the scan.
    std::sort(lines.begin(), lines.end(), [](const TRegLine &a, const TRegLine &b) {
        return a.text().compare(b.text(), Qt::CaseInsensitive) < 0;
    });
    return lines;
}

// Looks at the file name alone, ignoring folder and case. A name that is none of the three gives
// matorgOther, whose entries LoadPass marks read-only.
TMaterialsOrigin TMaterialList::OriginOfCustomFile(const QString &aFileName) const
{
    const QString name = QFileInfo(aFileName).fileName();
    if (sameText(name, CustomDBName + QStringLiteral(".cel")))
        return TMaterialsOrigin::matorgUser;
    if (sameText(name, ProjectsDBName + QStringLiteral(".cel")))
        return TMaterialsOrigin::matorgProjects;
    if (sameText(name, GbXmlDBName + QStringLiteral(".cel")))
        return TMaterialsOrigin::matorgGbXml;
    return TMaterialsOrigin::matorgOther;
}

// Kind 0 takes the files of RegisterMainFolder and derives the origin from the company id; the
// other kinds take the custom folder's files and derive it from the file name. A matching cache
// replaces the whole pass, messages about duplicates included. LoadFromCache fills digests even
// when it fails, and SaveToCache reuses them, so each file is hashed once and the cache describes
// the files as they were before loading.
void TMaterialList::LoadPass(const QList<TRegLine> &aLines, int aKind, QStringList *aMessages)
{
    QStringList digests;
    if (LoadFromCache(aLines, aKind, digests))
        return;
    for (const TRegLine &line : aLines) {
        if (aKind == 0) {
            TMaterialsOrigin origin = TMaterialsOrigin::matorgProductor;
            if (line.companyId.isEmpty() || line.companyId == ZeroCompanyId)
                origin = TMaterialsOrigin::matorgApplication;
            else if (sameText(line.companyId, AllFCompanyId))
                origin = TMaterialsOrigin::matorgPIRDSaved;
            const int idx =
                AddMaterialsDB(line.fileName, origin, TMaterialsDBSettings::DeveloperMode(), true, aMessages);
            if (idx >= 0 && line.companyId == ZeroCompanyId) {
                TMaterialsDB *db = FMaterialsDBList[idx].second;
                if (db->Company.isEmpty())
                    db->Company = QStringLiteral("Tormeli");
            }
        } else {
            const TMaterialsOrigin origin = OriginOfCustomFile(line.fileName);
            // Read-only applies to the entries, not to the library: the entries of the projects
            // library are locked, while the library is still opened as modifiable, so that
            // SaveMaterialsDBList can write it.
            const bool readOnly =
                origin != TMaterialsOrigin::matorgUser && origin != TMaterialsOrigin::matorgGbXml;
            AddMaterialsDB(line.fileName, origin, true, readOnly, aMessages);
        }
    }
    SaveToCache(aLines, aKind, digests);
}

// Tells whether a conductivity of 0 is an acceptable value: it is for the four groups listed and
// for anything of gbXML origin. AddSimpleMaterialInIndex and readCachedIndex must both use this
// rule, or a material would be flagged differently depending on whether it came from a file or
// from the cache.
bool ZeroConductivityComputes(TMaterialsDBGroupKind group, TMaterialsOrigin origin)
{
    return group == TMaterialsDBGroupKind::mdbGrpWater_Proof ||
           group == TMaterialsDBGroupKind::mdbGrpVapour_Proof ||
           group == TMaterialsDBGroupKind::mdbGrpFilms || group == TMaterialsDBGroupKind::mdbGrpCovering ||
           origin == TMaterialsOrigin::matorgGbXml;
}

// Translates two of the fixed names that LoadFromDirectories gives its own libraries. The
// comparison is exact, and any other company, "BIM" included, comes back unchanged.
QString CompanyCaption(const QString &company)
{
    if (company == QLatin1String("Project"))
        return AppTexts().TranslateNM(QStringLiteral("Project"), QStringLiteral("Projet"));
    if (company == QLatin1String("Custom"))
        return AppTexts().Translate(QStringLiteral("CompanyCustom"), QStringLiteral("Personnel"));
    return company;
}

// Starts from nothing, so pointers to libraries, entries and layers taken before the call are dead
// afterwards. The result is true in any case; problems are told through aMessages and
// aRemovedConstructions, both of which may be null.
bool TMaterialList::LoadFromDirectories(QStringList *aMessages, QStringList *aRemovedConstructions)
{
    clear();
    LoadPass(RegisterMainFolder(aMessages), 0, aMessages);
    if (!FCustFolder.isEmpty()) {
        auto custom = [this](const QString &name) {
            return TRegLine{QStringLiteral("~"), 0, 0, FCustFolder + name + QStringLiteral(".cel")};
        };
        // These two come before the user library, so when a project or gbXML entry and a user
        // entry share an id, the user library loses its copy. The projects library in turn is
        // compared with the libraries of the first pass.
        LoadPass({custom(ProjectsDBName), custom(GbXmlDBName)}, 2, aMessages);
        LoadPass({custom(CustomDBName)}, 1, aMessages);
    }
    FUserDBIdx = FProjDBIdx = FGbxmlDBIdx = -1;
    // Asking with true creates an empty library for each one that did not load, because its file
    // was missing or nothing in it was kept. From here on all three exist.
    const QList<QPair<TMaterialsDB *, QString>> fixed = {
        {GetCustMaterialsDB(true), QStringLiteral("Custom")},
        {GetProjMaterialsDB(true), QStringLiteral("Project")},
        {GetGbXmlMaterialsDB(true), QStringLiteral("BIM")}};
    for (const auto &f : fixed)
        if (f.first)
            f.first->UpdateCompanyAndConsRef(f.second);

    // Constructions whose materials are missing.
    QStringList removed;
    for (auto &p : FMaterialsDBList)
        CheckConstructionsOf(p.second, removed); // MaterialListProject.cpp
    if (aRemovedConstructions)
        *aRemovedConstructions = removed;
    // Loading can itself change a library, for example when a duplicate entry is dropped, and such
    // changes are written back at once. A failed save is only reported and does not undo the load.
    try {
        SaveMaterialsDBList();
    } catch (const EMaterialsDBError &e) {
        if (aMessages)
            aMessages->append(e.message());
    }
    return true;
}

// Returns the position of the new library, or -1 when the file is missing, cannot be loaded,
// repeats a company id or has no entry left after filtering. The entries are filtered while the
// library is still outside the list and are indexed only after it has joined, so a file refused on
// the way leaves nothing in the list or the indexes.
int TMaterialList::AddMaterialsDB(const QString &aFileName, TMaterialsOrigin anOrigin, bool aCanModify,
                                  bool aReadOnly, QStringList *aMessages, int anInsertAt)
{
    if (!QFile::exists(aFileName))
        return -1;
    NoteModelChange();
    std::unique_ptr<TMaterialsDB> db;
    try {
        db = std::make_unique<TMaterialsDB>(this, anOrigin, aCanModify);
        db->LoadFromFile(aFileName);
        if (!db->LastError().isEmpty()) {
            if (aMessages)
                aMessages->append(db->LastError());
            return -1;
        }
        // The library loaded first keeps the company id. The later one is discarded and its file
        // renamed to ".old", so that it is not met again at the next load. Empty and shared ids do
        // not match here.
        if (GetMaterialsDBOfSupplierID(db->CompanyId)) {
            if (aMessages)
                aMessages->append(QStringLiteral("Duplicate company Id found with : ") + aFileName);
            db.reset();
            archiveFile(aFileName, false);
            return -1;
        }
        const bool reportDup =
            anOrigin == TMaterialsOrigin::matorgApplication ||
            anOrigin == TMaterialsOrigin::matorgProductor || anOrigin == TMaterialsOrigin::matorgUser ||
            anOrigin == TMaterialsOrigin::matorgGbXml || anOrigin == TMaterialsOrigin::matorgOther;
        const int lang = AppTexts().ActiveLang();
        QList<TSimpleMaterialDB *> toIndex;
        // Backwards, because Delete moves up the entries behind i. It also means that the last
        // entry is indexed first, an order that writeCachedIndex repeats so that a cached load
        // gives the same index order.
        for (int i = db->Count() - 1; i >= 0; --i) {
            TBasicMaterialDB *entry = db->GetMaterials(i);
            if (aReadOnly)
                entry->readonly = true;
            int listId = -1;
            // The new library is not in FMaterialsDBList yet, so a hit here comes from a library
            // loaded earlier, and that one keeps the entry.
            if (FindMaterialDB(entry->id, listId, false)) {
                if (reportDup && aMessages) {
                    QString t =
                        msg(QStringLiteral("DuplicateMatId"),
                            QStringLiteral("Le materiel \"%name%\" a été ignoré lors de la lecture du "
                                           "fichier \"%f1%\" car il avait déjà été trouvé dans le fichier "
                                           "\"%f2%\"."),
                            QString());
                    t.replace(QStringLiteral("%name%"),
                              entry->GetDisplayName(QString(), FLanguageKeys.value(lang)),
                              Qt::CaseInsensitive);
                    t.replace(QStringLiteral("%f1%"), aFileName, Qt::CaseInsensitive);
                    t.replace(QStringLiteral("%f2%"), FMaterialsDBList[listId].first, Qt::CaseInsensitive);
                    aMessages->append(t);
                }
                db->Delete(entry, true);
                // Libraries of the application and of producers are not marked, so dropping a
                // duplicate does not cause their files to be rewritten. It is dropped again
                // whenever the file is read.
                if (anOrigin != TMaterialsOrigin::matorgApplication &&
                    anOrigin != TMaterialsOrigin::matorgProductor)
                    db->Modified = true;
                continue;
            }
            auto *simple = dynamic_cast<TSimpleMaterialDB *>(entry);
            // Entries of another kind stay in the library but are not indexed.
            if (!simple)
                continue;
            // A project entry with an id of its own can still repeat layers that another library
            // holds. Those layers are taken out, and an entry left without layers is deleted: of
            // layers A, B and C with B known elsewhere, A and C remain. The walk goes backwards so
            // that erasing does not shift the layers still to be checked.
            if (anOrigin == TMaterialsOrigin::matorgProjects) {
                for (int l = simple->LayerCount() - 1; l >= 0; --l) {
                    TOMatdb_layer *layer = simple->GetLayer(l);
                    bool known = false;
                    for (const auto &p : FMaterialsDBList) {
                        for (int k = 0; k < p.second->Count() && !known; ++k) {
                            auto *s = dynamic_cast<TSimpleMaterialDB *>(p.second->GetMaterials(k));
                            known = s && s->FindLayer(layer->id, false);
                        }
                        if (known)
                            break;
                    }
                    if (known)
                        simple->FLayers.erase(simple->FLayers.begin() + l);
                }
                if (simple->LayerCount() == 0) {
                    db->Delete(simple, true);
                    db->Modified = true;
                    continue;
                }
            }
            toIndex.append(simple);
        }
        // A library without entries is not listed, and db frees it on return.
        if (db->Count() == 0)
            return -1;
        TMaterialsDB *raw = db.release();
        int idx;
        // An insertion shifts the libraries behind it, so the remembered positions are dropped and
        // fixedDB searches again. Appending leaves them valid.
        if (anInsertAt >= 0 && anInsertAt <= FMaterialsDBList.size()) {
            FMaterialsDBList.insert(anInsertAt, {aFileName, raw});
            idx = anInsertAt;
            FUserDBIdx = FProjDBIdx = FGbxmlDBIdx = -1;
        } else {
            FMaterialsDBList.append({aFileName, raw});
            idx = int(FMaterialsDBList.size()) - 1;
        }
        for (TSimpleMaterialDB *s : toIndex)
            AddSimpleMaterialInIndex(s, anOrigin);
        return idx;
    } catch (const std::exception &) {
        return -1;
    }
}

// idx is only a hint, used as long as the library at that position still has the expected file
// name; otherwise the list is searched and idx corrected. With create, a missing library is added
// empty and owned by the list, and no file is written here. The result is null only when the
// library is missing and create is false.
TMaterialsDB *TMaterialList::fixedDB(int &idx, const QString &name, TMaterialsOrigin origin, bool create)
{
    const QString file = FCustFolder + name + QStringLiteral(".cel");
    if (idx < 0 || idx >= FMaterialsDBList.size() || !sameText(FMaterialsDBList[idx].first, file)) {
        idx = -1;
        for (int i = 0; i < FMaterialsDBList.size(); ++i)
            if (sameText(FMaterialsDBList[i].first, file)) {
                idx = i;
                break;
            }
    }
    if (idx < 0 && create) {
        FMaterialsDBList.append({file, new TMaterialsDB(this, origin, true)});
        idx = int(FMaterialsDBList.size()) - 1;
    }
    return idx >= 0 ? FMaterialsDBList[idx].second : nullptr;
}

TMaterialsDB *TMaterialList::GetCustMaterialsDB(bool CreateIfNotFound)
{
    return fixedDB(FUserDBIdx, CustomDBName, TMaterialsOrigin::matorgUser, CreateIfNotFound);
}

TMaterialsDB *TMaterialList::GetProjMaterialsDB(bool CreateIfNotFound)
{
    return fixedDB(FProjDBIdx, ProjectsDBName, TMaterialsOrigin::matorgProjects, CreateIfNotFound);
}

TMaterialsDB *TMaterialList::GetGbXmlMaterialsDB(bool CreateIfNotFound)
{
    return fixedDB(FGbxmlDBIdx, GbXmlDBName, TMaterialsOrigin::matorgGbXml, CreateIfNotFound);
}

QString TMaterialList::MatDBProjFileName() const
{
    return FCustFolder + ProjectsDBName + QStringLiteral(".cel");
}

// Only these three origins stand for one fixed library, which is created when missing. Others,
// such as matorgProductor, can cover several files, so there is no single answer and the result is
// null.
TMaterialsDB *TMaterialList::MaterialsDBFromOrigin(TMaterialsOrigin origin)
{
    switch (origin) {
    case TMaterialsOrigin::matorgUser:
        return GetCustMaterialsDB(true);
    case TMaterialsOrigin::matorgProjects:
        return GetProjMaterialsDB(true);
    case TMaterialsOrigin::matorgGbXml:
        return GetGbXmlMaterialsDB(true);
    default:
        return nullptr;
    }
}

TMaterialsDB *TMaterialList::MaterialsDBFromIndex(int idx) const
{
    return idx >= 0 && idx < FMaterialsDBList.size() ? FMaterialsDBList[idx].second : nullptr;
}

int TMaterialList::IndexOfMaterialsDB(const TMaterialsDB *aLibrary) const
{
    if (!aLibrary)
        return -1;
    for (int i = 0; i < FMaterialsDBList.size(); ++i)
        if (FMaterialsDBList[i].second == aLibrary)
            return i;
    return -1;
}

// A name without any separator is looked for in the main folder; a library of the custom or
// download folder has to be given with its path. "a.cel" becomes the main folder followed by
// "a.cel". The paths are compared as text, ignoring case.
int TMaterialList::IndexOfMaterialsDBFilename(const QString &aFileName) const
{
    QString name = aFileName;
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
        name = FMainFolder + name;
    for (int i = 0; i < FMaterialsDBList.size(); ++i)
        if (sameText(FMaterialsDBList[i].first, name))
            return i;
    return -1;
}

int TMaterialList::IndexOfMaterialsDBCompany(const QString &aCompany) const
{
    for (int i = 0; i < FMaterialsDBList.size(); ++i)
        if (FMaterialsDBList[i].second && sameText(FMaterialsDBList[i].second->Company, aCompany))
            return i;
    return -1;
}

// Empty and shared ids do not identify a supplier and give null even when a listed library carries
// one. AddMaterialsDB relies on this to accept several such libraries.
TMaterialsDB *TMaterialList::GetMaterialsDBOfSupplierID(const QString &aCompanyId) const
{
    if (aCompanyId.isEmpty() || aCompanyId == ZeroCompanyId || sameText(aCompanyId, AllFCompanyId))
        return nullptr;
    for (const auto &p : FMaterialsDBList)
        if (p.second && sameText(p.second->CompanyId, aCompanyId))
            return p.second;
    return nullptr;
}

QString TMaterialList::GetMaterialsDBFileName(const TMaterialsDB *aLibrary) const
{
    const int i = IndexOfMaterialsDB(aLibrary);
    return i >= 0 ? FMaterialsDBList[i].first : QString();
}

// Keeps the order of the list. SaveToCache depends on that, since a cached pass adds its libraries
// in the order in which they were written.
QList<QPair<QString, TMaterialsDB *>>
TMaterialList::GetMaterialListFromOrigins(const QList<TMaterialsOrigin> &origins) const
{
    QList<QPair<QString, TMaterialsDB *>> result;
    for (const auto &p : FMaterialsDBList)
        if (p.second && origins.contains(p.second->Origin()))
            result.append(p);
    return result;
}

// Throws EMaterialsDBError after the loop, with one text per library that failed. Those libraries
// keep their Modified mark, so the next call tries them again.
void TMaterialList::SaveMaterialsDBList()
{
    // Saved after an edit of entries in place (an editor, a browser): what
    // was computed from them is asked again.
    NoteModelChange();
    // Every library is tried, so a failing one does not lose the edits of
    // the libraries listed after it.
    QStringList errors;
    for (const auto &p : FMaterialsDBList) {
        TMaterialsDB *db = p.second;
        if (!db || !db->CanModify() || !db->Modified)
            continue;
        if (!QFileInfo(p.first).absoluteDir().exists())
            QDir().mkpath(QFileInfo(p.first).absolutePath());
        if (db->SaveToFile(p.first) != 0 || !db->LastError().isEmpty())
            errors.append(QStringLiteral("Unable to save library to file \"") + p.first +
                          QStringLiteral("\"\n") + db->LastError());
        else
            db->Modified = false;
    }
    if (!errors.isEmpty())
        throw EMaterialsDBError(errors.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------
// Index

void TMaterialList::AddSimpleMaterialInIndex(TSimpleMaterialDB *matDB, TMaterialsOrigin anOrigin)
{
    if (!matDB)
        return;
    // One material is made per country and layer: 2 countries and 3 layers give up to 6, fewer
    // when variants turn out equal. An entry without countries is handled once with an empty
    // country, which leaves the layer's identifier without a country suffix.
    QStringList countries;
    matDB->FillAllCountries(&countries);
    if (countries.isEmpty())
        countries.append(QString());
    TMaterialsDBGroupKind group = TMaterialsDBGroupKind::mdbGrpOthers;
    TMaterialsDBKindUsages usages;
    if (const TOMatdb_information *info = matDB->information()) {
        group = info->groupkind();
        usages = info->kindUsages();
    }
    const int gi = int(group);
    int color = matDB->information() ? matDB->information()->color : 0;
    // A colour of 0 counts as not set and gives way to the group's colour. The hatch comes from
    // the group in every case.
    if (color == 0)
        color = int(MaterialGroupColors[std::size_t(gi)]);
    const int hatch = int(MaterialGroupBrushStyles[std::size_t(gi)]);
    // Packs the four usages into one number for the signature, a different one for each
    // combination: wall and floor give 16 + 4 = 20.
    const int usageNumber = 16 * usages.wall + 8 * usages.roof + 4 * usages.floor + 2 * usages.door;
    const bool zeroLambdaComputes = ZeroConductivityComputes(group, anOrigin);
    // A layer of λ 0 that does not compute is an unfinished material of a
    // library, kept out of the lists; a project's own copy is kept all the
    // same, or the constructions that the project's file carries with it
    // would be lost at its reading.
    const bool zeroLambdaIndexed = zeroLambdaComputes || anOrigin == TMaterialsOrigin::matorgProjects;

    // The signature only de-duplicates country variants and repeated layer
    // ids; a single-country entry whose layer ids are all distinct cannot
    // match itself, so its signatures (costly number texts) are skipped.
    bool needSignatures = countries.size() > 1;
    // Looks for a reason to need signatures: a repeated layer id, or an id containing "|". That
    // character separates the parts of a signature, so with such an id two different materials
    // could produce the same text.
    for (int l = 0; l < matDB->LayerCount() && !needSignatures; ++l) {
        const QString &lid = matDB->GetLayer(l)->id;
        needSignatures = lid.contains(QLatin1Char('|'));
        for (int k = 0; k < l && !needSignatures; ++k)
            needSignatures = matDB->GetLayer(k)->id == lid;
    }
    QSet<QString> signatures;
    for (int c = 0; c < countries.size(); ++c) {
        const QString &country = countries[c];
        QStringList names;
        for (const QString &lang : FLanguageKeys)
            names.append(lang + QLatin1Char('=') + matDB->GetDisplayName(country, lang));
        const QVariant sf =
            matDB->GetValueOf(country, QString(), QStringLiteral("country.sellingfrom"), true);
        const QDateTime sellingFrom = sf.toDateTime();
        TLCADataVersionLCACode prevCodes;
        for (int l = 0; l < matDB->LayerCount(); ++l) {
            TOMatdb_layer *layer = matDB->GetLayer(l);
            auto val = [&](const QString &prop) {
                return variantDouble(layer->GetValueOf(country, QString(), prop, true));
            };
            static const QString pLambda = QStringLiteral("thermal.lambda_value");
            static const QString pMuMin = QStringLiteral("thermal.mu_min");
            static const QString pMuMax = QStringLiteral("thermal.mu_max");
            static const QString pCapa = QStringLiteral("thermal.therm_capa");
            static const QString pDensity = QStringLiteral("physical.density");
            static const QString pEmissivity = QStringLiteral("other.Rademissivity");
            static const QString pThick = QStringLiteral("geometry.thick");
            const double lambda = val(pLambda);
            if (lambda == 0 && !zeroLambdaIndexed)
                continue;
            const double muMin = val(pMuMin);
            const double muMax = val(pMuMax);
            const double capa = val(pCapa);
            const double density = val(pDensity);
            const double emissivity = val(pEmissivity);
            // The library gives the thickness in mm and the material holds m, so 240 becomes 0.24.
            // A negative value turns into 0, which means that no thickness is fixed.
            double thick = val(pThick) / 1000.0;
            if (thick < 0)
                thick = 0;
            TLCADataVersionLCACode codes = layer->GetLCACodes();
            bool anyCode = false;
            for (int v = 0; v < TLCADataVersionLCACode::size(); ++v)
                anyCode = anyCode || !codes[TLCADataVersion(v)].isEmpty();
            // A layer without any code takes those of the layer before it: codes X, none, Y give
            // X, X, Y. prevCodes starts empty for each country, passes over layers skipped for
            // their conductivity, and keeps the codes as they were before the conversion below, so
            // inherited codes are not converted twice.
            if (!anyCode)
                codes = prevCodes;
            prevCodes = codes;
            for (int v = 0; v < TLCADataVersionLCACode::size(); ++v) {
                QString conv;
                ConvertOldMaterialId(codes[TLCADataVersion(v)], TLCADataVersion(v), conv);
                codes[TLCADataVersion(v)] = conv;
            }
            const QString lux =
                layer->GetValueOf(country, QString(), QStringLiteral("lca.luxInsulation"), true).toString();
            const QVariant fv =
                layer->GetValueOf(country, QString(), QStringLiteral("emission.Formaldehide"), true);
            const QVariant tv = layer->GetValueOf(country, QString(), QStringLiteral("emission.TVOC"), true);
            // An absent emission value has to stay distinct from a stated 0, so only a value that
            // is present goes through variantDouble.
            const double formaldehide =
                fv.isValid() && !fv.isNull() ? variantDouble(fv) : MaterialEmissionUnknown;
            const double tvoc = tv.isValid() && !tv.isNull() ? variantDouble(tv) : MaterialEmissionUnknown;

            if (needSignatures) {
                QString sig = names.join(QLatin1Char(','))
                                  .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '));
                // Every value that the material takes over has to appear here, or two variants
                // that differ only in the omitted value would collapse into one. The country is
                // left out on purpose, since equal countries are meant to merge.
                const QStringList parts = {QString::number(gi),
                                           QString::number(usageNumber),
                                           QString::number(color),
                                           QString::number(hatch),
                                           sellingFrom.toString(Qt::ISODate),
                                           JoinLCACodes(codes),
                                           lux,
                                           numText(formaldehide),
                                           numText(tvoc),
                                           matDB->readonly ? QStringLiteral("1") : QStringLiteral("0"),
                                           numText(thick),
                                           numText(lambda),
                                           numText(emissivity),
                                           numText(muMin),
                                           numText(muMax),
                                           numText(density),
                                           numText(capa)};
                sig += QLatin1Char('|') + parts.join(QLatin1Char('|'));
                sig = layer->id + QLatin1Char('|') + sig;
                if (signatures.contains(sig))
                    continue;
                // The first country stores its signature bare, so a later country with the same
                // values is dropped. Later countries store theirs with the country added, which
                // then matches only repeats within that country. If CH and DE are equal, only CH
                // is kept; if CH differs while DE and FR are equal, all three are kept.
                if (c > 0) {
                    const QString withCountry = sig + QLatin1Char('|') + country;
                    if (signatures.contains(withCountry))
                        continue;
                    signatures.insert(withCountry);
                } else {
                    signatures.insert(sig);
                }
            }
            auto mat = std::make_shared<TMaterial>(this, matDB, layer, country, names, group, usages, color,
                                                   hatch, sellingFrom, codes, lux, formaldehide, tvoc,
                                                   matDB->readonly, thick, lambda, emissivity, muMin, muMax,
                                                   density, capa, matDB->gbId, QString());
            // This can become true only for the projects library; elsewhere a layer with such a
            // conductivity was skipped above.
            mat->FConductivityMissing = lambda == 0 && !zeroLambdaComputes;
            insertInIndexes(std::move(mat));
        }
    }
}

// raw is taken before the move, because mat is empty afterwards. The gbId and alias indexes store
// this plain pointer and depend on FMaterialsList to keep the material alive.
void TMaterialList::insertInIndexes(std::shared_ptr<TMaterial> mat)
{
    NoteModelChange();
    TMaterial *raw = mat.get();
    FMaterialsList.append({raw->id(), std::move(mat)});
    if (!raw->gbId().isEmpty())
        FMaterialsGbXml.append({raw->gbId(), raw});
    appendAliasLines(FMaterialsAliases, raw);
}

// Adds the layer's aliases first, then the display names. The aliases are split at commas, trimmed
// and stripped of blanks, so "a, ,b" gives "a" and "b". Several materials can share a line text,
// in which case FindMaterial returns the one indexed first.
void TMaterialList::appendAliasLines(QList<QPair<QString, TMaterial *>> &lines, TMaterial *mat)
{
    if (TOMatdb_layer *layer = mat->ParentMatLayer()) {
        const QStringList aliases = layer->aliases.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &a : aliases)
            if (!a.trimmed().isEmpty())
                lines.append({a.trimmed(), mat});
    }
    for (const QString &display : mat->DisplayList())
        if (!display.isEmpty())
            lines.append({display, mat});
}

// FMaterialsList comes last because it owns the material: erasing it there can free what the other
// two point to. The caller must not use mat afterwards. Taking &*p.second gives the plain address
// for shared and plain pointers alike, so one lambda serves all three lists.
void TMaterialList::removeFromIndexes(const TMaterial *mat)
{
    NoteModelChange();
    auto drop = [mat](auto &list) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [mat](const auto &p) { return &*p.second == mat; }),
            list.end());
    };
    drop(FMaterialsAliases);
    drop(FMaterialsGbXml);
    drop(FMaterialsList);
}

// Removes only the material recorded as the entry's reference and does nothing without one;
// RemoveMatDBLayerFromIndex finds all materials of an entry. The reference is cleared first so
// that the entry does not keep a pointer to a freed material.
void TMaterialList::RemoveSimpleMaterialFromIndex(TSimpleMaterialDB *matDB)
{
    if (!matDB || !matDB->getCutomReference())
        return;
    const auto *mat = static_cast<const TMaterial *>(matDB->getCutomReference());
    matDB->setCutomReference(nullptr);
    removeFromIndexes(mat);
}

// Removes the materials of one layer in all its countries, or those of the whole entry when
// aLayerID is empty, and returns how many there were. The entry itself is not deleted. It has to
// run before an entry or layer is destroyed, since the materials point to both.
int TMaterialList::RemoveMatDBLayerFromIndex(TSimpleMaterialDB *matDB, const QString &aLayerID)
{
    if (!matDB)
        return 0;
    // The materials are collected first, because removeFromIndexes erases from the list being
    // walked.
    QList<TMaterial *> victims;
    for (const auto &p : FMaterialsList) {
        TMaterial *m = p.second.get();
        if (m->ParentMaterial() != matDB)
            continue;
        if (!aLayerID.isEmpty() && (!m->ParentMatLayer() || m->ParentMatLayer()->id != aLayerID))
            continue;
        if (!victims.contains(m))
            victims.append(m);
    }
    for (TMaterial *m : victims) {
        if (matDB->getCutomReference() == m)
            matDB->setCutomReference(nullptr);
        removeFromIndexes(m);
    }
    return int(victims.size());
}

// Tries looser and looser matches and returns the first hit, or null: the full identifier, the
// identifier without its suffix, the country variants of a GUID, then aliases and display names.
// All comparisons ignore case, and within each step the material indexed first wins.
TMaterial *TMaterialList::FindMaterial(const QString &aMatId, const QString &aPreferedCountry) const
{
    QString id = aMatId;
    while (!id.isEmpty() && (id.front() == QLatin1Char(' ') || id.front() == QLatin1Char('\t')))
        id.remove(0, 1);
    while (!id.isEmpty() && (id.back() == QLatin1Char(' ') || id.back() == QLatin1Char('\t')))
        id.chop(1);
    id = RemoveGUIDBraces(id);
    auto findIn = [this](const QString &key) -> TMaterial * {
        for (const auto &p : FMaterialsList)
            if (sameText(p.first, key))
                return p.second.get();
        return nullptr;
    };
    if (TMaterial *m = findIn(id))
        return m;
    QString cut = id, suffix;
    SplitMaterialIdSuffix(cut, suffix);
    if (!suffix.isEmpty()) {
        if (TMaterial *m = findIn(cut))
            return m;
    }
    // Variants are stored as the GUID followed by "." and the country, so they are longer than 36
    // characters. The preferred country is tried first, but any other variant of the GUID is
    // accepted after it. A caller that depends on the country has to check Parentcountry of the
    // result.
    if (cut.size() == 36 && !QUuid::fromString(cut).isNull()) {
        if (!aPreferedCountry.isEmpty())
            if (TMaterial *m = findIn(cut + QLatin1Char('.') + aPreferedCountry))
                return m;
        for (const auto &p : FMaterialsList)
            if (p.first.size() > 36 && sameText(p.first.left(36), cut))
                return p.second.get();
    }
    for (const auto &p : FMaterialsAliases)
        if (sameText(p.first, cut))
            return p.second;
    return nullptr;
}

TMaterial *TMaterialList::FindGbXmlMaterial(const QString &aGbId) const
{
    for (const auto &p : FMaterialsGbXml)
        if (sameText(p.first, aGbId))
            return p.second;
    return nullptr;
}

// Libraries are searched in list order, and with SearchAlsoOldNames both the id and the old name
// are tried in one library before the next. An old name in the first library therefore wins over
// an id in the second. ListId is the position of the library, or -1 when the result is null, and
// it holds only until the list changes.
TBasicMaterialDB *TMaterialList::FindMaterialDB(const QString &aUniqName, int &ListId,
                                                bool SearchAlsoOldNames) const
{
    const QString name = RemoveGUIDBraces(aUniqName.trimmed());
    ListId = -1;
    for (int i = 0; i < FMaterialsDBList.size(); ++i) {
        const TMaterialsDB *db = FMaterialsDBList[i].second;
        if (!db)
            continue;
        int k = db->IndexOfMaterialId(name);
        if (k < 0 && SearchAlsoOldNames)
            k = db->IndexOfMaterialCompanyRef(QStringLiteral("OldName"), name);
        if (k >= 0) {
            ListId = i;
            return db->GetMaterials(k);
        }
    }
    return nullptr;
}

int TMaterialList::FindMaterialDBOrigin(const QString &aUniqName, bool SearchAlsoOldNames) const
{
    int listId = -1;
    if (!FindMaterialDB(aUniqName, listId, SearchAlsoOldNames))
        return NoMaterialsOrigin;
    return int(FMaterialsDBList[listId].second->Origin());
}

// ---------------------------------------------------------------------------
// Library cache
//
// Header (53 bytes): "MACA0002" in UTF-16LE, the digest of the sources as a
// short string (1 length byte + 32 bytes), the 32-bit little-endian integer
// 4. Then the tagged values of TMatDBWriter: the library count, and per
// library its file name, True, its origin, its may-be-modified flag, its
// binary form and its index entries (writeCachedIndex). The file is written by users' programs and may be
// damaged or forged: every count is checked against the bytes that remain, and any mismatch deletes the cache
// so that the pass loads its files.

namespace
{
// 16 bytes of marker, 1 length byte, 32 digest bytes and 4 bytes of integer: 16 + 1 + 32 + 4 = 53.
// cacheHeader must produce exactly this size.
constexpr int CacheHeaderSize = 53;

// Has to name the origins that LoadPass assigns in the same pass. One left out would be missing
// after a cached load, and one listed under two passes would be restored twice.
QList<TMaterialsOrigin> originsOfPass(int aKind)
{
    switch (aKind) {
    case 0:
        return {TMaterialsOrigin::matorgApplication, TMaterialsOrigin::matorgProductor,
                TMaterialsOrigin::matorgPIRDSaved};
    case 1:
        return {TMaterialsOrigin::matorgUser};
    default:
        return {TMaterialsOrigin::matorgProjects, TMaterialsOrigin::matorgOther,
                TMaterialsOrigin::matorgGbXml};
    }
}

// The digest is cut or padded with zero bytes to 32, so the header has the same size whatever its
// length: 20 bytes would be stored as the length 20, the 20 bytes and 12 zeros.
QByteArray cacheHeader(const QByteArray &digest)
{
    QByteArray h;
    const QString magic = QStringLiteral("MACA0002");
    for (QChar c : magic) {
        h.append(char(c.unicode() & 0xFF));
        h.append(char(c.unicode() >> 8));
    }
    const QByteArray d = digest.left(32);
    h.append(char(d.size()));
    h.append(d);
    h.append(QByteArray(32 - d.size(), '\0'));
    const qint32 four = 4;
    for (int i = 0; i < 4; ++i)
        h.append(char((four >> (8 * i)) & 0xFF));
    return h;
}
} // namespace

// Each pass has a cache of its own, so a change to the user library leaves the caches of the other
// two passes valid.
QString TMaterialList::CacheFileName(int aKind)
{
    switch (aKind) {
    case 0:
        return QStringLiteral("@@materials.cache");
    case 1:
        return QStringLiteral("@@customs.cache");
    default:
        return QStringLiteral("@@others.cache");
    }
}

// Describes the sources of a pass as ":name:digest" per file, in order. Adding, editing, renaming
// or reordering files changes the text, while moving them to another folder does not. A missing
// file has an empty digest, so its later appearance is noticed too. aFileDigests is filled only
// when its size does not fit the lines; a list that fits is used as given.
QString TMaterialList::CacheSourceText(const QList<TRegLine> &aLines, QStringList &aFileDigests) const
{
    QString source;
    const bool fill = aFileDigests.size() != aLines.size();
    if (fill)
        aFileDigests.clear();
    for (int i = 0; i < aLines.size(); ++i) {
        const QString &file = aLines[i].fileName;
        if (fill)
            aFileDigests.append(QFile::exists(file) ? QString::fromLatin1(MD5OfFile(file, 1)) : QString());
        source +=
            QLatin1Char(':') + QFileInfo(file).fileName().toLower() + QLatin1Char(':') + aFileDigests[i];
    }
    return source;
}

// Returns true only when the whole pass was restored. After a failed read, whatever was added is
// taken back and the cache file removed, so that LoadPass can read the sources as if no cache had
// existed.
bool TMaterialList::LoadFromCache(const QList<TRegLine> &aLines, int aKind, QStringList &aFileDigests)
{
    aFileDigests.clear();
    const QString source = CacheSourceText(aLines, aFileDigests);
    if (source.isEmpty() || FCustFolder.isEmpty())
        return false;
    const QByteArray digest = MD5OfString(Win1252::fromUnicode(source), 1);
    const QString cacheFile = FCustFolder + CacheFileName(aKind);
    QFile f(cacheFile);
    if (!f.exists())
        return false;
    // Libraries from this position on belong to this attempt, and the clean-up below removes
    // exactly those.
    const int firstNew = int(FMaterialsDBList.size());
    bool ok = false;
    if (f.open(QIODevice::ReadOnly)) {
        // Mapped rather than copied: the cache is read once, front to back.
        QByteArray copy;
        // Only a view: when the file cannot be mapped, the bytes belong to copy, which is declared
        // out here so that it outlives the reading.
        QByteArrayView all;
        uchar *mapped = f.size() > 0 ? f.map(0, f.size()) : nullptr;
        if (mapped)
            all = QByteArrayView(reinterpret_cast<const char *>(mapped), f.size());
        else
            all = copy = f.readAll();
        try {
            // The size is tested first because first() needs that many bytes. The header contains
            // the digest of the sources, so a cache of changed files is refused here just like a
            // damaged one.
            if (all.size() < CacheHeaderSize || all.first(CacheHeaderSize) != cacheHeader(digest))
                throw EMatDBStreamError("cache header");
            TMatDBReader reader(all.sliced(CacheHeaderSize));
            const qint32 n = reader.ReadInteger();
            // Each library takes several bytes: a count beyond the remaining
            // bytes is a damaged file, not a reason to allocate.
            if (n < 0 || n > all.size() - CacheHeaderSize)
                throw EMatDBStreamError("cache count");
            for (qint32 i = 0; i < n; ++i) {
                const QString name = reader.ReadString();
                if (!reader.ReadBoolean())
                    continue;
                const qint32 origin = reader.ReadInteger();
                // Checked before the cast to the enum. An origin with a value above matorgGbXml
                // would be refused until this limit is raised.
                if (origin < 0 || origin > int(TMaterialsOrigin::matorgGbXml))
                    throw EMatDBStreamError("cache origin");
                const bool canModify = reader.ReadBoolean();
                auto db = std::make_unique<TMaterialsDB>(this, TMaterialsOrigin(origin), canModify);
                if (db->BinaryRead(reader, cacheFile) != 0)
                    throw EMatDBStreamError("cache library");
                // Until here db frees the library if the reading throws. It is listed before its
                // index is read, so that the clean-up also finds the library, and the materials
                // made so far, when readCachedIndex throws.
                TMaterialsDB *raw = db.release();
                FMaterialsDBList.append({name, raw});
                readCachedIndex(reader, raw);
            }
            ok = true;
        } catch (const std::exception &) {
            ok = false;
        }
        if (mapped)
            f.unmap(mapped);
        f.close();
    }
    // The materials leave the indexes before their library is deleted, because they point to its
    // entries. The libraries of earlier passes stay as they are.
    if (!ok) {
        while (FMaterialsDBList.size() > firstNew) {
            TMaterialsDB *db = FMaterialsDBList.takeLast().second;
            for (int k = 0; k < db->Count(); ++k)
                if (auto *s = dynamic_cast<TSimpleMaterialDB *>(db->GetMaterials(k)))
                    RemoveMatDBLayerFromIndex(s, QString());
            delete db;
        }
        FUserDBIdx = FProjDBIdx = FGbxmlDBIdx = -1;
        QFile::remove(cacheFile);
    }
    return ok;
}

// The old cache is deleted before anything else, so stopping on the way leaves no cache instead of
// an outdated one. The body is built in memory and reaches the disk only when complete.
void TMaterialList::SaveToCache(const QList<TRegLine> &aLines, int aKind, const QStringList &aFileDigests)
{
    if (FCustFolder.isEmpty())
        return;
    QDir().mkpath(FCustFolder);
    const QString cacheFile = FCustFolder + CacheFileName(aKind);
    QFile::remove(cacheFile);
    QStringList digests = aFileDigests;
    const QString source = CacheSourceText(aLines, digests);
    if (source.isEmpty())
        return;
    QByteArray body;
    try {
        QDataStream ds(&body, QIODevice::WriteOnly);
        TMatDBWriter writer(ds);
        const auto libs = GetMaterialListFromOrigins(originsOfPass(aKind));
        // Groups the materials by entry in one walk, in index order, to spare writeCachedIndex a
        // search of the whole list per entry. Materials without an entry or layer, made with a
        // forced identifier, are not cached.
        QHash<const TSimpleMaterialDB *, QList<TMaterial *>> byEntry;
        for (const auto &m : std::as_const(FMaterialsList))
            if (m.second->ParentMaterial() && m.second->ParentMatLayer())
                byEntry[m.second->ParentMaterial()].append(m.second.get());
        writer.WriteInteger(qint32(libs.size()));
        for (const auto &p : libs) {
            writer.WriteString(p.first);
            writer.WriteBoolean(true);
            writer.WriteInteger(int(p.second->Origin()));
            writer.WriteBoolean(p.second->CanModify());
            if (p.second->BinaryWrite(writer, cacheFile) != 0)
                return;
            writeCachedIndex(writer, p.second, byEntry);
        }
    } catch (const std::exception &) {
        return;
    }
    // The digest describes the files as they were before loading. If a library is written back
    // later in the load, its file no longer matches and the next load reads the sources again.
    const QByteArray header = cacheHeader(MD5OfString(Win1252::fromUnicode(source), 1));
    if (!WriteFileAtomically(cacheFile, header + body))
        QFile::remove(cacheFile);
}

// The index entries of a library follow its binary form: a tag naming the
// language keys the display names were taken for (another set of keys makes
// the cache stale), their count, then per material the position of its
// entry and layer and every value the index would otherwise read from the
// entry again. Entries are listed in the order a load indexes them (last
// entry first), each entry's materials in the order they were made.
namespace
{
// The second form indexes the λ-0 layers of the projects library: a cache
// of the first lacks them.
const QLatin1String CachedIndexTag("INDEX2:");
} // namespace

// The fields must be written in exactly the order in which readCachedIndex reads them. A change to
// the record needs both methods changed and a new CachedIndexTag, so that existing caches are
// refused instead of misread.
void TMaterialList::writeCachedIndex(
    TMatDBWriter &writer, const TMaterialsDB *aLibrary,
    const QHash<const TSimpleMaterialDB *, QList<TMaterial *>> &byEntry) const
{
    QList<QPair<int, const TMaterial *>> records;
    for (int k = aLibrary->Count() - 1; k >= 0; --k) {
        const auto *entry = dynamic_cast<const TSimpleMaterialDB *>(aLibrary->GetMaterials(k));
        if (!entry)
            continue;
        const auto it = byEntry.constFind(entry);
        if (it != byEntry.constEnd())
            for (const TMaterial *m : *it)
                records.append({k, m});
    }
    writer.WriteString(CachedIndexTag + FLanguageKeys.join(QLatin1Char(',')));
    writer.WriteInteger(qint32(records.size()));
    for (const auto &[k, m] : std::as_const(records)) {
        const TSimpleMaterialDB *entry = m->ParentMaterial();
        // The layer is stored as its position in the entry, found by address. If it were no longer
        // there, the loop would end at LayerCount, which readCachedIndex rejects.
        int layer = 0;
        while (layer < entry->LayerCount() && entry->GetLayer(layer) != m->ParentMatLayer())
            ++layer;
        writer.WriteInteger(k);
        writer.WriteInteger(layer);
        writer.WriteString(m->Parentcountry());
        // No count is written, because the reader expects one name per language key, and the keys
        // are fixed by the tag above.
        for (const QString &display : m->DisplayList())
            writer.WriteString(display);
        writer.WriteInteger(int(m->GroupKind()));
        const TMaterialsDBKindUsages &u = m->kindUsages();
        for (bool usage : {u.wall, u.roof, u.floor, u.door})
            writer.WriteBoolean(usage);
        writer.WriteInteger(m->Color());
        writer.WriteInteger(m->BrushStyle());
        // Milliseconds are kept so that the date is restored without loss. An invalid date is
        // written as an empty text and read back as an invalid one.
        writer.WriteString(m->Date().isValid() ? m->Date().toString(Qt::ISODateWithMs) : QString());
        for (int v = 0; v < TLCADataVersionLCACode::size(); ++v)
            writer.WriteString(m->LCACodes()[TLCADataVersion(v)]);
        writer.WriteString(m->LuxInsulation());
        for (double value : {m->Formaldehide(), m->TVOC(), m->FixedThickness(), m->Conductivity(),
                             m->Emissivity(), m->Mu_Min(), m->Mu_Max(), m->Density(), m->Therm_capa()})
            writer.WriteFloat(value);
        writer.WriteBoolean(m->Locked());
    }
}

// Recreates the materials of one library from the stored values without asking its entries for
// them again. Positions and group are checked before they are used, and any mismatch throws
// EMatDBStreamError, upon which LoadFromCache undoes the pass. The library has to be read already,
// since the records refer to its entries by position.
void TMaterialList::readCachedIndex(TMatDBReader &reader, TMaterialsDB *aLibrary)
{
    if (reader.ReadString() != CachedIndexTag + FLanguageKeys.join(QLatin1Char(',')))
        throw EMatDBStreamError("cache index keys");
    const qint32 n = reader.ReadInteger();
    // A record takes well over one byte: a larger count is a damaged file.
    if (n < 0 || n > reader.bytesAvailable())
        throw EMatDBStreamError("cache index count");
    FMaterialsList.reserve(FMaterialsList.size() + n);
    // An estimate of one alias and one name per language key for each material: 100 records with 4
    // keys reserve room for 500 more lines. The list still grows if there are more aliases.
    FMaterialsAliases.reserve(FMaterialsAliases.size() + n * (FLanguageKeys.size() + 1));
    QStringList display;
    for (qint32 i = 0; i < n; ++i) {
        const qint32 k = reader.ReadInteger();
        auto *entry = k >= 0 && k < aLibrary->Count()
                          ? dynamic_cast<TSimpleMaterialDB *>(aLibrary->GetMaterials(k))
                          : nullptr;
        if (!entry)
            throw EMatDBStreamError("cache index entry");
        const qint32 l = reader.ReadInteger();
        if (l < 0 || l >= entry->LayerCount())
            throw EMatDBStreamError("cache index layer");
        const QString country = reader.ReadString();
        display.clear();
        for (qsizetype k = 0; k < FLanguageKeys.size(); ++k)
            display.append(reader.ReadString());
        const qint32 group = reader.ReadInteger();
        if (group < 0 || group >= MaterialsDBGroupKindCount)
            throw EMatDBStreamError("cache index group");
        TMaterialsDBKindUsages usages;
        for (bool *usage : {&usages.wall, &usages.roof, &usages.floor, &usages.door})
            *usage = reader.ReadBoolean();
        const qint32 color = reader.ReadInteger();
        const qint32 hatch = reader.ReadInteger();
        const QString date = reader.ReadString();
        TLCADataVersionLCACode codes;
        for (int v = 0; v < TLCADataVersionLCACode::size(); ++v)
            codes[TLCADataVersion(v)] = reader.ReadString();
        const QString lux = reader.ReadString();
        // In the order of writeCachedIndex: formaldehyde, TVOC, thickness in m, conductivity,
        // emissivity, minimum and maximum mu, density and heat capacity. The constructor takes
        // locked between the second and the third.
        double values[9];
        for (double &value : values)
            value = reader.ReadFloat();
        const bool locked = reader.ReadBoolean();
        auto mat = std::make_shared<TMaterial>(
            this, entry, entry->GetLayer(l), country, QStringList(), TMaterialsDBGroupKind(group), usages,
            color, hatch, date.isEmpty() ? QDateTime() : QDateTime::fromString(date, Qt::ISODateWithMs),
            codes, lux, values[0], values[1], locked, values[2], values[3], values[4], values[5], values[6],
            values[7], values[8], entry->gbId, QString());
        // Stored per language key already: no "key=name" lines to match.
        mat->FDisplayList = display;
        // Not stored in the cache but derived again by the rule that AddSimpleMaterialInIndex
        // applies.
        mat->FConductivityMissing =
            mat->Conductivity() == 0 && !ZeroConductivityComputes(mat->GroupKind(), aLibrary->Origin());
        insertInIndexes(std::move(mat));
    }
}
