// The open project's life: new, open, import, save with its backup files,
// close with the save question, and the small services around them.

#include "core/dmTormeli.h"
#include "core/dmTormeliServices.h"

#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "materials/MaterialList.h"
#include "materials/MaterialProjectHost.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace
{

// The project file's name with another extension, in its own folder.
QString ChangeProjectFileExt(const QString &fileName, const QString &ext)
{
    const QFileInfo info(fileName);
    // Only the last extension is replaced: "house.v2.abc" with ".bak" gives "house.v2.bak" in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + ext);
}

// The version text of a backup name comes from the file that was read: only
// harmless characters may reach the file name.
QString SafeVersionText(const QString &version)
{
    constexpr int maxLength = 64;
    QString kept;
    // Characters outside the list are dropped, not replaced, so "4.1/beta" becomes "4.1beta".
    for (QChar c : version) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        u == ' ' || u == '.' || u == '(' || u == ')' || u == '_' || u == '-';
        if (ok)
            kept.append(c);
    }
    // The limit counts what was kept: 64 characters pass, 65 give "unknown". A text left with
    // nothing but spaces gives "unknown" too, so the version part of the name is never blank.
    if (kept.trimmed().isEmpty() || kept.size() > maxLength)
        return QStringLiteral("unknown");
    return kept;
}

// Copies over an existing file of that name; errors are ignored (a missing
// backup must never stop a save).
void CopyFileOver(const QString &source, const QString &dest)
{
    // QFile::copy refuses to write over an existing file, so the old copy has to go first.
    ForceDeleteFile(dest);
    QFile::copy(source, dest);
}

// A file that cannot be opened is passed over without a word. SaveProject calls this while it is
// already handling an error, and that error is the one to report.
void WriteBytesOver(const QString &fileName, const QByteArray &bytes)
{
    ForceDeleteFile(fileName);
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Reads "name value" lines up to END or the end of the file and returns each as name, separator,
// value. With nextBlock given, a "begin" line also ends the block, and what follows the word is
// handed back through it.
QStringList ReadIniBlock(TPirdFileReader &F, QString *nextBlock, const QString &separator)
{
    QStringList list;
    // Cleared first, so after a block that ended with END or with the end of the file the caller
    // finds it empty.
    if (nextBlock)
        nextBlock->clear();
    while (!F.Eof()) {
        const QString line = TrimBlanks(F.ReadLine());
        QString rest = line;
        const QString word = CutUntilAny(rest, QStringLiteral(" \t"));
        if (word.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
            break;
        // Without nextBlock a "begin" line is no stop: it goes through SplitNameValue like any
        // other line.
        if (nextBlock && word.compare(QLatin1String("begin"), Qt::CaseInsensitive) == 0) {
            *nextBlock = rest;
            break;
        }
        QString name, value;
        // Lines that do not split into a name and a value are skipped, so the list can be shorter
        // than the block.
        if (SplitNameValue(line, name, value))
            list << name + separator + value;
    }
    return list;
}

} // namespace

// ---------------------------------------------------------------------------
// Backup names

QString TdmTormeli::BakFileName(const QString &aFilename)
{
    return ChangeProjectFileExt(aFilename, QStringLiteral(".bak"));
}

QString TdmTormeli::ErrFileName(const QString &aFilename)
{
    return ChangeProjectFileExt(aFilename, QStringLiteral(".err"));
}

// The format number and the cleaned program version become part of the extension: "house.abc" read
// as format 12 from program "4.1" gives "house.12.4.1.bak". Each older version thus keeps its own
// copy beside the plain .bak.
QString TdmTormeli::VersionBackupFileName(const QString &aFilename, int aFileVersion,
                                          const QString &aProgVersion)
{
    return ChangeProjectFileExt(
        aFilename, QStringLiteral(".%1.%2.bak").arg(aFileVersion).arg(SafeVersionText(aProgVersion)));
}

// ---------------------------------------------------------------------------
// Changes of project

void TdmTormeli::SetCurrentProject(TPirdProject *aProject)
{
    // Only the pointer changes here. The former project is neither deleted nor saved, which is why
    // CloseProject keeps its own pointer to it before calling this.
    Fproject = aProject;
}

// Also called by CloseProject once the project is gone, so the main form's update must cope with
// having no project.
void TdmTormeli::AfterProjectCreated()
{
    MainForm().UpdateFormData();
    MainForm().updateInspector();
}

void TdmTormeli::EnableActions()
{
    MainForm().EnableActions();
}

void TdmTormeli::UpdateInspectorNode(TPirdElem *elem)
{
    MainForm().UpdateInspectorNode(elem, false);
}

// Returns false only when the project stays open: the user cancelled, or chose to save and the
// project is still modified afterwards. Callers must then stop, because Fproject is still the old
// project. With no project open it still refreshes the form and returns true.
bool TdmTormeli::CloseProject(bool CheckForSave)
{
    if (Fproject && CheckForSave && MainForm().WarnIfProjectNotSaved() && Fproject->GetModified()) {
        const int answer = AskUser(Translate(QStringLiteral("WouldYouLikeToSave"),
                                             QStringLiteral("Voulez-vous sauver votre projet")),
                                   mtWarning, mbYesNoCancel);
        if (answer == mrYes) {
            MainForm().ExecuteFileSave();
            // The save may have been cancelled or have failed.
            if (Fproject && Fproject->GetModified())
                return false;
        } else if (answer != mrNo) {
            // Every answer but Yes and No counts as Cancel, including a dialog closed in some
            // other way.
            return false;
        }
    }
    // The current pointer is cleared before the delete, so code that asks this module for the
    // project during destruction gets none instead of a half-destroyed one.
    TPirdProject *old = Fproject;
    SetCurrentProject(nullptr);
    delete old;
    AfterProjectCreated();
    return true;
}

// Returns null when CloseProject refuses, and the open project is then untouched. The module owns
// the returned project, and the next CloseProject deletes it.
TPirdProject *TdmTormeli::NewProject(TNewProjectOptions opts)
{
    if (!CloseProject((opts & npoCheckForSave) != 0))
        return nullptr;
    auto *project = new TPirdProject();
    // The project becomes current before the LCA library is connected, as in LoadProject and
    // ImportOstrelProject. The form is refreshed last, when the default groups are there to show.
    SetCurrentProject(project);
    ConnectLCALibrary();
    if (dmLCA)
        dmLCA->LoadPredimFromInitFiles();
    project->AddDefaultGroups();
    AfterProjectCreated();
    return project;
}

void TdmTormeli::LoadProject(const QString &aFilename, bool aAutosort)
{
    // A file that is no project, or a name that gives no file to read, is
    // refused before anything is asked or closed: the open project stays as
    // it is.
    TPirdProject::RefuseNonProjectFile(aFilename);
    if (!CloseProject(true))
        return;
    // The folder is remembered before the file is read, so the dialogs start there next time even
    // if reading fails. A path that is no folder leaves the former one in place.
    const QFileInfo folder(QFileInfo(aFilename).absolutePath());
    if (folder.isDir())
        FServices->projectDialogFolder = folder.absoluteFilePath();
    QStringList warnings;
    bool incomplete = false;
    try {
        // Current while it is read: the reader asks the module for the
        // project's modes.
        auto *project = new TPirdProject();
        // The reading mode has to be set before LoadProject runs.
        project->ReadAsOpenProject = true;
        SetCurrentProject(project);
        project->LoadProject(aFilename);
        if (aAutosort)
            project->AutoSort();
        ConnectLCALibrary();
        // Warnings and the incomplete mark are copied out, so the messages are shown after the try
        // block. An exception from a message then cannot close a project that loaded well.
        warnings = project->LoadWarnings;
        incomplete = project->FileIncomplete;
        AfterProjectCreated();
    } catch (const std::exception &) {
        // A project that did not load completely is not left open.
        CloseProject(false);
        throw;
    }
    if (incomplete) {
        QString text =
            Translate(QStringLiteral("ProjectFileIncomplete"),
                      QStringLiteral("Le fichier \"%1\" est incomplet : il s'arrête avant la fin de ses "
                                     "données. Seul ce qui a pu être lu est ouvert ; en enregistrant, "
                                     "seul ce qui a été lu sera écrit."));
        // The marker is replaced by hand, so a translated text that lacks "%1" is still shown,
        // just without the file name.
        text.replace(QLatin1String("%1"), aFilename);
        WarnUser(text);
    }
    ShowProjectWarnings(warnings);
}

// Same course as LoadProject, but the open project is closed before the file is looked at. A
// failed import therefore leaves no project open.
void TdmTormeli::ImportOstrelProject(const QString &aFileName)
{
    if (!CloseProject(true))
        return;
    try {
        auto *project = new TPirdProject();
        SetCurrentProject(project);
        // A false result is turned into an exception so that it takes the same way out as a
        // reading error: close, then rethrow.
        if (!project->LoadFromOstrel(aFileName))
            throw EAppError(Translate(QStringLiteral("CorruptProjectFile"),
                                      QStringLiteral("Le fichier du projet est abîmé.")));
        ConnectLCALibrary();
        AfterProjectCreated();
    } catch (const std::exception &) {
        CloseProject(false);
        throw;
    }
}

// Reads the file into a temporary project that never becomes the current one, so the open project
// is not closed. Errors end here with a message, where LoadProject passes them on to its caller.
void TdmTormeli::ImportPIRDproject(const QString &aFileName)
{
    // Only the file's materials are taken in.
    const TOpenProjectTablesKept openTables;
    // Declared after openTables and therefore destroyed before it: the kept tables outlive the
    // temporary project on every way out.
    TPirdProject temp;
    // Must be set before LoadProject, as the materials are taken in while the file is read.
    temp.ForceReplaceExistingMatDBinProjectsDB = true;
    try {
        temp.LoadProject(aFileName);
        temp.AutoSort();
        QString text = Translate(
            QStringLiteral("readPIRDProjSumary"),
            QStringLiteral("Trouvé %n1% constructions/materiel nouveau ou mis-à-jour sur %n2% lus."));
        // With 3 materials added out of 40 read, "%n1%" becomes 3 and "%n2%" becomes 40. The
        // markers are found in either case, so a translation may write "%N1%".
        text.replace(QStringLiteral("%n1%"), QString::number(temp.AddedMatCount), Qt::CaseInsensitive);
        text.replace(QStringLiteral("%n2%"), QString::number(temp.RedMatCount), Qt::CaseInsensitive);
        InformUser(text);
    } catch (const EAbort &) {
        // The user declined to read the file: nothing to say.
    } catch (const std::exception &e) {
        ShowUserError(Translate(QStringLiteral("ErrorOpeningPIRDProj"),
                                QStringLiteral("Erreur lors de l'ouverture de votre projet")) +
                      QStringLiteral(":\n") + ExceptionText(e));
    }
}

void TdmTormeli::SaveProject(const QString &aFilename, TProjectSaveOptions opts)
{
    if (!Fproject)
        return;
    TPirdProject *project = Fproject;
    const QFileInfo target(aFilename);

    // The question needs a known last write date and an existing target. Any difference in date
    // counts, an older file as well as a newer one.
    if ((opts & psa_checklastwrite) && project->LastWriteDate.isValid() && target.exists()) {
        const QDateTime present = target.lastModified();
        if (present.isValid() && present != project->LastWriteDate) {
            const int answer = AskUser(
                Translate(QStringLiteral("SaveAndFileWasOverwritten"),
                          QStringLiteral(
                              "Le fichier a probablement été modifié par quelqu'un d'autre.\r\nVoulez-vous "
                              "ecraser ce fichier avec votre version ?")),
                mtWarning, mbYesNo);
            // Thrown before any backup is touched, so a refused save leaves the files on disk as
            // they were.
            if (answer != mrYes)
                throw EAbort();
        }
    }

    // A file of an older program or format keeps a copy of its own before it
    // is overwritten.
    const int readVersion = GetReadingFileVersion();
    const QString readProgVersion = GetReadingProgVersion();
    // A header without a program version, or with a format number of 0 or less, makes no copy.
    // Otherwise one difference is enough: the same format written by another program version is
    // copied too.
    if (!readProgVersion.isEmpty() && readVersion > 0 && target.exists() &&
        (readProgVersion != ApplicationShortVersion() || readVersion != PirdFileVersion))
        CopyFileOver(aFilename, VersionBackupFileName(aFilename, readVersion, readProgVersion));

    // The previous file stays in place until the new one is complete: the
    // project writer replaces it only then, so a failed save changes nothing.
    if (target.exists())
        CopyFileOver(aFilename, BakFileName(aFilename));

    // Noted before writing, because the attempt may clear the modified mark before it fails. The
    // error path sets it again, so that CloseProject still asks about the unsaved changes.
    const bool wasModified = project->GetModified();
    QStringList lostTexts;
    try {
        lostTexts = project->SaveProject(aFilename);
    } catch (const std::exception &e) {
        // Keep what would have been written, for the user and for support.
        TPirdFileWriter produced;
        // The project is written a second time, now into memory, under the name the failed save
        // was given. The real name is put back afterwards, even if this second attempt fails as
        // well.
        const QString keptName = project->Filename;
        project->Filename = aFilename;
        try {
            project->SaveProjectTo(produced);
        } catch (const std::exception &) {
            // What was produced before the fault is kept.
        }
        project->Filename = keptName;
        if (wasModified && !project->GetModified())
            project->SetModified();
        // Runs whether or not the second attempt got to its end, so the .err file may hold only
        // the part written before the fault.
        WriteBytesOver(ErrFileName(aFilename), produced.ToBytes());

        const QString text =
            Translate(QStringLiteral("ExceptionWhileSaving"),
                      QStringLiteral("Votre fichier n'a pas été enregistré car une erreur est "
                                     "survenue lors de sa sauvegarde:")) +
            QLatin1Char('\n') + ExceptionText(e);
        // The caller gets a single error that joins the general text and the cause, so it needs no
        // message of its own for the cause.
        throw EAppError(text);
    }
    // Reached only after a successful save: the file is written, but some texts could not be
    // stored as they were.
    ShowProjectWarnings(lostTexts);
}

void TdmTormeli::ShowProjectWarnings(const QStringList &warnings)
{
    if (warnings.isEmpty())
        return;
    QString text =
        Translate(QStringLiteral("ProjectFileWarnings"),
                  QStringLiteral("Certaines données du projet n'ont pas pu être lues ou enregistrées telles "
                                 "quelles :"));
    // Each warning goes on its own line after a dash, so two warnings add two lines below the
    // heading.
    for (const QString &w : warnings)
        text += QStringLiteral("\n- ") + w;
    WarnUser(text);
}

// ---------------------------------------------------------------------------
// Queries

QString TdmTormeli::ProjectDialogFolder() const
{
    return FServices->projectDialogFolder;
}

QString TdmTormeli::GetCurrentFileName() const
{
    return Fproject ? Fproject->Filename : QString();
}

QString TdmTormeli::GetCurrentFileNameName() const
{
    return Fproject ? QFileInfo(Fproject->Filename).fileName() : QString();
}

int TdmTormeli::GetReadingFileVersion() const
{
    // -1 stands for no project. SaveProject makes its version copy only for numbers above 0.
    return Fproject ? Fproject->FileHeader.FileVersion : -1;
}

QString TdmTormeli::GetReadingProgVersion() const
{
    return Fproject ? Fproject->FileHeader.ProgVersion : QString();
}

QStringList TdmTormeli::ReadIniBlockFromProjectfile(TPirdFileReader &F, const QString &separator)
{
    return ReadIniBlock(F, nullptr, separator);
}

// Lets a caller walk through consecutive blocks: as long as nextBlock comes back filled, the
// reader stands just after that block's "begin" line.
QStringList TdmTormeli::ReadIniBlockFromProjectfileUntilNextBeginOrEnd(TPirdFileReader &F, QString &nextBlock,
                                                                       const QString &separator)
{
    return ReadIniBlock(F, &nextBlock, separator);
}

// ---------------------------------------------------------------------------
// Remembered address and comment blocks

namespace
{

// Pairs a settings key with the field it fills, through a pointer to member.
struct TAddressKey {
    const char *key;
    QString TAdresseBlock::*field;
};

// Saving and loading both run over this table, so a new field needs one row only. The keys are the
// names under which values are stored: a renamed key no longer finds what was saved before.
const TAddressKey addressKeys[] = {
    {"company", &TAdresseBlock::company}, {"firstlastname", &TAdresseBlock::firstlastname},
    {"tel", &TAdresseBlock::tel},         {"fax", &TAdresseBlock::fax},
    {"EMail", &TAdresseBlock::EMail},     {"Adresse", &TAdresseBlock::anAdresse},
    {"city", &TAdresseBlock::city},       {"PostalCode", &TAdresseBlock::PostalCode},
};

} // namespace

void TdmTormeli::SaveAdresseBlock(const QString &aSection, const TAdresseBlock &addrBlock)
{
    for (const TAddressKey &k : addressKeys)
        SetConfString(QString::fromLatin1(k.key), addrBlock.*(k.field), aSection);
}

void TdmTormeli::LoadAdresseBlock(const QString &aSection, TAdresseBlock &addrBlock) const
{
    // A key with no stored value gives an empty string, so whatever the block held before is
    // overwritten, not kept.
    for (const TAddressKey &k : addressKeys)
        addrBlock.*(k.field) = GetConfString(QString::fromLatin1(k.key), QString(), aSection);
    // This field has no row in the table and is neither saved nor loaded. Clearing it keeps a
    // number from an earlier address out of the loaded one.
    addrBlock.LuxPassNummer.clear();
}

void TdmTormeli::ClearAdresseBlock(TAdresseBlock &addrBlock)
{
    // Assigning a fresh block also resets the fields that have no row in the key table.
    addrBlock = TAdresseBlock();
}

void TdmTormeli::SaveCommentBlock(const QString &aSection, const TCommentBlock &CommentBlock)
{
    SetConfString(QStringLiteral("title"), CommentBlock.Title, aSection);
    SetConfString(QStringLiteral("Comment"), CommentBlock.Comment, aSection);
}

void TdmTormeli::LoadCommentBlock(const QString &aSection, TCommentBlock &CommentBlock) const
{
    CommentBlock.Title = GetConfString(QStringLiteral("title"), QString(), aSection);
    CommentBlock.Comment = GetConfString(QStringLiteral("Comment"), QString(), aSection);
}

// ---------------------------------------------------------------------------
// Materials-database use

bool TdmTormeli::DidCurrentProjectUseMatDB(const QString &MatDBId, const QStringList *aMctList) const
{
    // Without a project the answer is false even when the caller passes a list.
    if (!Fproject)
        return false;
    // A caller with many ids to test can gather the list once and pass it in. Otherwise it is
    // gathered anew at each call.
    const QStringList used = aMctList ? *aMctList : UsedMaterialDBIdsOf(Fproject);
    return used.contains(MatDBId, Qt::CaseInsensitive);
}

bool TdmTormeli::DidConstructionDBUseMatDBLayer(const QString &LayerId) const
{
    // Without a material list the answer is false.
    return FMaterialList && FMaterialList->DidConstructionDBUseMatDBLayer(LayerId);
}
