// Loading the libraries at start-up (climates, calculation options,
// materials, glazings, windows products), the actions of a new build's first
// run and the project-file association.

#include "core/dmTormeli.h"

#include "core/OptionsFiles.h"

#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "materials/CalcOptionsIO.h"
#include "materials/Glazings.h"
#include "materials/MaterialList.h"
#include "materials/WindowsDB.h"
#include "project/Meteos.h"
#include "project/PathCase.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <stdexcept>

// Projects libraries written by builds before 95 are not readable by later
// ones; the build number compiled in must say so.
static_assert(VARNOK_VERSION_PATCH >= 95, "the build number must be at least 95");

namespace
{

// Left out when the library folder is scanned and read from the user's custom folder instead.
const QString CustomCLMName = QStringLiteral("custom.CLM");
const QString MainGlazingsName = QStringLiteral("glazings.GL4");

// The file names of Folder matching Mask, sorted by name ignoring case.
QStringList FilesOf(const QString &Folder, const QString &Mask)
{
    // The names come without their folder, which callers put back in front. Folder must end with a
    // separator, as the mask is appended directly. A missing folder gives an empty list, so the
    // loaders see nothing to read rather than an error.
    QStringList names;
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
        ListFiles(&names, Folder + Mask, faAnyFile & ~faDirectory);
    return names;
}

// "Text (.%s ...) %s" with each "%s" replaced in turn.
QString FormatS(const QString &Text, const QStringList &Args)
{
    // Works in a single pass, so a "%s" inside an inserted argument is not replaced in turn.
    // Placeholders beyond the arguments stay as they are: "a %s b %s" with only "x" gives "a x b
    // %s".
    QString result;
    int arg = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('%') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('s') &&
            arg < Args.size()) {
            result += Args[arg++];
            ++i;
        } else {
            result += Text[i];
        }
    }
    return result;
}

// Removes one surrounding pair of quotes, so that a registered command can be compared with the
// bare path of the program. A lone quote is kept, as the size test requires two characters.
QString StripQuotes(const QString &Text)
{
    QString t = Text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    return t;
}

} // namespace

QString TdmTormeli::LoadingText(const QString &LibraryName) const
{
    return Translate(QStringLiteral("Loading"), QStringLiteral("Chargement")) + QStringLiteral(": ") +
           LibraryName;
}

// Rebuilds the climate list from the *.MET files, then the *.CLM files, then the user's custom
// file. A file that fails makes the result false, and an exception also adds its text to
// ReadComments, but the remaining files are still read.
bool TdmTormeli::LoadMeteos(QStringList &ReadComments)
{
    const QString progress =
        LoadingText(TranslateNM(QStringLiteral("fmMeteos_caption"), QStringLiteral("Climats")));
    auto fileProgress = [&](const QString &file) {
        AboutProgress(progress + QStringLiteral(" \"") + QFileInfo(file).completeBaseName() +
                      QLatin1Char('"'));
    };
    AboutProgress(progress);
    bool result = true;
    FMeteoList->clear();
    const QString folder = GetLibraryFolder(libfolder_CLM);

    for (const QString &name : FilesOf(folder, QStringLiteral("*.MET"))) {
        fileProgress(name);
        try {
            // The load stands to the left of &&, so it runs even when an earlier file has already
            // failed.
            result = FMeteoList->LoadFromMETFile(folder + name) && result;
        } catch (const std::exception &e) {
            ReadComments << ExceptionText(e);
            result = false;
        }
    }

    // A station file that loads without adding anything is renamed so that
    // it is not read again.
    auto loadStationFile = [&](const QString &file) {
        fileProgress(file);
        bool added = false;
        bool ok = false;
        try {
            ok = FMeteoList->loadFromIniFile(file, &ReadComments, added);
        } catch (const std::exception &e) {
            ReadComments << ExceptionText(e);
            ok = false;
        }
        // Only a clean load that added nothing leads to the renaming; a file with errors keeps its
        // name and is tried again at the next start. The previous ".old" file is deleted first
        // because QFile::rename does not overwrite. If the renaming fails, the file is simply read
        // again next time.
        if (ok && !added) {
            const QString old = file + QStringLiteral(".old");
            ForceDeleteFile(old);
            QFile::rename(file, old);
        }
        result = ok && result;
    };

    for (const QString &name : FilesOf(folder, QStringLiteral("*.CLM"))) {
        if (name.compare(CustomCLMName, Qt::CaseInsensitive) == 0)
            continue;
        loadStationFile(folder + name);
    }
    const QString custFolder = GetLibraryFolder(libfolder_custCLM);
    if (!custFolder.isEmpty()) {
        // Finds the file whatever the case of its name on a case-sensitive file system. Having no
        // custom file is normal and leaves the result unchanged.
        const QString custom = ResolvePathIgnoringCase(custFolder + CustomCLMName);
        if (QFileInfo(custom).isFile())
            loadStationFile(custom);
    }

    // Sorted once, after the last file. The order matters beyond display: GetDefaultMeteo falls
    // back to the first entry.
    FMeteoList->sort();
    return result;
}

void TdmTormeli::LoadPirdOptions()
{
    LoadCalcOptionsFromConfig(FDefaultPIRDopts);
    // Set after the load so that it overrides the stored value: condensation is on at each start,
    // even if the configuration has it off.
    FDefaultPIRDopts.EnableCondensationCalc = true;
}

void TdmTormeli::updateDefaultPirdOptions(const TPirdCalcOptions &opts)
{
    // Read-only options are neither taken as the defaults nor saved; otherwise memory and
    // configuration are updated together.
    if (opts.options.contains(TPirdcalcOptOpt::pirdOOpt_readonly))
        return;
    FDefaultPIRDopts = opts;
    SaveCalcOptionsToConfig(opts);
}

void TdmTormeli::PerformActionsAtNewBuildFirstRun()
{
    const QString section = QStringLiteral("info");
    const QString key = QStringLiteral("LastBuildRun");
    // Must be read before the write below replaces it. With no record it is 94, which counts as a
    // build before 95.
    const int last = ReadUserOptionInt(section, key, 94);
    const int build = VARNOK_VERSION_PATCH;
    WriteUserOptionInt(section, key, build);
    // The old projects library goes only once the run is on record: when the
    // options cannot be written, deleting it at every start would lose the
    // user's project materials again and again.
    if (last < 95 && ReadUserOptionInt(section, key, 94) == build)
        ForceDeleteFile(FMaterialList->MatDBProjFileName());
}

bool TdmTormeli::LoadMaterials(QStringList &ReadComments)
{
    // Lets the splash window repaint before the long read.
    QCoreApplication::processEvents();
    FMaterialList->clear();
    return FMaterialList->LoadFromDirectories(&ReadComments);
}

// Rebuilds the glazing list, main library first, then the other files of the folder, then the
// user's own, and finally copies it into the tables. As in the other loaders, a failing file does
// not stop the rest.
bool TdmTormeli::LoadGlazings(QStringList &ReadComments)
{
    const QString progress =
        LoadingText(TranslateNM(QStringLiteral("GlazingsTGLZ1"), QStringLiteral("Vitrage")));
    AboutProgress(progress);
    bool result = true;
    FGlazingList->Clear();
    const QString folder = GetLibraryFolder(libfolder_GLZ);

    auto load = [&](const QString &file, bool gl4) {
        AboutProgress(progress + QStringLiteral(" \"") + QFileInfo(file).completeBaseName() +
                      QLatin1Char('"'));
        try {
            const bool ok =
                gl4 ? FGlazingList->loadFromGL4(file, true) : FGlazingList->loadFromGL3(file, true);
            // A loader that returns false without throwing makes the result false but adds nothing
            // to ReadComments; only exceptions leave a text there.
            result = ok && result;
        } catch (const std::exception &e) {
            ReadComments << QFileInfo(file).fileName() + QStringLiteral(": ") + ExceptionText(e);
            result = false;
        }
    };

    load(ResolvePathIgnoringCase(folder + MainGlazingsName), true);
    const QString customName = QFileInfo(FGlazingList->GetCustomFilename()).fileName();
    for (const QString &name : FilesOf(folder, QStringLiteral("*.GL4"))) {
        // The main file is already loaded and the custom one has its own step below, so neither is
        // read twice. An empty custom name is tested apart, as it stands for no custom file.
        if (name.compare(MainGlazingsName, Qt::CaseInsensitive) == 0 ||
            (!customName.isEmpty() && name.compare(customName, Qt::CaseInsensitive) == 0))
            continue;
        load(folder + name, false);
    }
    const QString custom = FGlazingList->GetCustomFilename();
    if (!custom.isEmpty()) {
        const QString gl4 = ResolvePathIgnoringCase(custom);
        if (QFileInfo(gl4).isFile()) {
            load(gl4, true);
        } else {
            QString gl3 = custom;
            // Falls back to the same name with the older extension: "custom.GL4" becomes
            // "custom.GL3". The search runs from the end, so an earlier "GL4" in the folder part
            // of the path stays untouched.
            const qsizetype at = gl3.lastIndexOf(QStringLiteral("GL4"), -1, Qt::CaseInsensitive);
            if (at >= 0)
                gl3.replace(at, 3, QStringLiteral("GL3"));
            load(ResolvePathIgnoringCase(gl3), false);
        }
    }

    // Sorting comes before the copies so that the tables are filled from the sorted list. They are
    // filled here only after all files are in; a glazing loaded later needs a new fill to appear
    // in them.
    FGlazingList->Sort();
    FGlazingList->fillDataSet(*Fta__Glazings, glzTypeAll);
    FGlazingList->fillDataSet(*FtaGlazingsWindow, glzTypeGlazing);
    FGlazingList->fillDataSet(*FtaGlazingsIsolTrans, glzTypeTranslucentInsulation);
    FGlazingList->fillDataSet(*FtaGlazingsCaptor, glzTypeCollector);
    return result;
}

bool TdmTormeli::LoadWinDBs(QStringList &ReadComments)
{
    const QString progress = LoadingText(QStringLiteral("windowsDB"));
    AboutProgress(progress);
    bool result = true;
    FWinDBList->clear();
    const QString folder = GetLibraryFolder(libfolder_WINDB);
    for (const QString &name : FilesOf(folder, QStringLiteral("*.WDB"))) {
        AboutProgress(progress + QStringLiteral(" \"") + QFileInfo(name).completeBaseName() +
                      QLatin1Char('"'));
        // The problem list is given so that one bad catalogue is reported
        // with the others and the next files still load.
        try {
            QStringList messages;
            // The messages are passed on only when the load fails; those of a successful load are
            // dropped.
            if (!FWinDBList->LoadFromWDBFile(folder + name, &messages)) {
                result = false;
                for (const QString &m : messages)
                    ReadComments << name + QStringLiteral(": ") + m;
            }
        } catch (const std::exception &e) {
            ReadComments << name + QStringLiteral(": ") + ExceptionText(e);
            result = false;
        }
    }
    FWinDBList->sort();
    return result;
}

// Makes this program the one that opens .pird files. An extension nobody has registered is taken
// without asking, one held by another program only after the user agrees, and one already held by
// this program is rewritten only when its type names differ.
void TdmTormeli::CheckFilesAssociation()
{
    const QString ext = QStringLiteral("pird");
    const QString exe = GetExeFileName();
    try {
        // The type named in the program's four languages: the desktop shows
        // its files' type in its own.
        QList<std::pair<QString, QString>> names;
        if (TTranslater *dico = FDico.get()) {
            // The position in this array is also the language number passed to GetTranslation, so
            // the order must match the numbering of the translations.
            const char *const codes[] = {"fr", "de", "en", "it"};
            for (int lang = 0; lang < 4; ++lang) {
                bool rtf = false;
                const QString name = dico->GetTranslation(QStringLiteral("manual_VarnokFiles"),
                                                          QStringLiteral("Fichiers Varnok"),
                                                          QStringLiteral("Manual call from TdmTormeli"), lang,
                                                          rtf, QLatin1Char('['), QLatin1Char(']'));
                // A result that still starts with the key's own prefix is not a translation, and
                // the language is left out.
                if (!name.startsWith(QLatin1String("manual_")))
                    names.append({QString::fromLatin1(codes[lang]), name});
            }
        }
        QString typeName, openCommand, description, icon;
        QMap<QString, QString> registeredNames;
        const bool registered =
            GetFileTypeRegistration(ext, false, typeName, openCommand, description, icon, &registeredNames);
        const bool ours = registered && StripQuotes(openCommand).compare(exe, Qt::CaseInsensitive) == 0;
        // Ours already: written again only where it was registered without
        // the names of the languages.
        if (ours && std::all_of(names.cbegin(), names.cend(), [&registeredNames](const auto &n) {
                return registeredNames.value(n.first) == n.second;
            }))
            return;
        if (registered && !ours) {
            const QString question = FormatS(
                Translate(QStringLiteral("FileAlreadyAssociated"),
                          QStringLiteral("Les fichiers .%s sont déjà associés a:\r\n%s\r\nVoulez-vous "
                                         "les associés à ce programme ?")),
                {ext, typeName});
            // Any answer other than Yes, such as closing the dialog, leaves the other program's
            // registration in place.
            if (AskUser(question, mtWarning, mbYesNo) != mrYes)
                return;
        }
        RegisterFileType(ext, ApplicationName(), exe, exe, ApplicationName() + QStringLiteral(" files"),
                         false, names);
    } catch (const std::exception &) {
        // The association is a convenience: start-up goes on without it.
    }
}

// Returns the station with the default identifier, else the first of the sorted list. The result
// is null when no climate was loaded, so callers must test it.
TMeteo *TdmTormeli::GetDefaultMeteo() const
{
    if (TMeteo *meteo = FMeteoList->GetMeteoById(QString::fromLatin1(DefaultMeteoId)))
        return meteo;
    return FMeteoList->count() > 0 ? FMeteoList->GetMeteo(0) : nullptr;
}

// Fills two parallel lists: aNames[i] is the name of aStations[i], and both keep the order of the
// climate list. Countries are compared without regard to case, and an unknown one leaves both
// lists empty.
void TdmTormeli::FillMeteoStationsOf(const QString &aCountry, QStringList &aNames,
                                     QList<TMeteo *> &aStations) const
{
    aNames.clear();
    aStations.clear();
    const QString country = TrimBlanks(aCountry);
    for (int i = 0; i < FMeteoList->count(); ++i) {
        TMeteo *meteo = FMeteoList->GetMeteo(i);
        if (TrimBlanks(meteo->Country()).compare(country, Qt::CaseInsensitive) == 0) {
            aNames << meteo->station();
            aStations << meteo;
        }
    }
}

bool TdmTormeli::AddCustomMeteo(TMeteo *aMeteo)
{
    return FMeteoList->AddMeteo(aMeteo);
}

bool TdmTormeli::UpdateMeteo(TMeteo *aMeteo)
{
    return FMeteoList->UpdateMeteo(aMeteo);
}

// Runs the start-up steps in a fixed order. The result covers the four library loads only; the
// association, the options and the first-run actions do not affect it.
bool TdmTormeli::LoadLibraries(QStringList &ReadComments)
{
    CheckFilesAssociation();
    bool result = LoadMeteos(ReadComments);
    LoadPirdOptions();
    // Has to come before LoadMaterials, so that a projects library from an old build is deleted
    // before the materials are read.
    PerformActionsAtNewBuildFirstRun();
    // Each load stands before the && so that it runs even after a failure; the other way round,
    // one bad climate file would leave the program without materials, glazings and windows.
    result = LoadMaterials(ReadComments) && result;
    result = LoadGlazings(ReadComments) && result;
    result = LoadWinDBs(ReadComments) && result;
    return result;
}
