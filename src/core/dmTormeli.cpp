/*
 * Builds the central module, tears it down and gives access to the stored options. The constructor
 * hands over to DataModuleCreate, which reads the developer settings, loads the dictionary, puts
 * the translator over it, creates the library lists and tables and registers two of the lists
 * globally. Later steps use objects made by earlier ones, so teardown withdraws the global
 * pointers first and frees the translator and its table after the lists. Option readers search all
 * the locations, while the writers touch the user's file alone.
 */
#include "core/dmTormeli.h"

#include "core/OptionsFiles.h"
#include "core/UpgradeUpload.h"

#include "common/DicoFiles.h"
#include "common/FileUtils.h"
#include "common/MemIniFileEx.h"
#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/TranslaterForFastReport.h"
#include "common/UserPrompts.h"
#include "materials/Glazings.h"
#include "materials/MaterialList.h"
#include "materials/WindowsDB.h"
#include "project/Meteos.h"

#include "Version.h"

#include <QFileInfo>

TdmTormeli *dmTormeli = nullptr;

namespace
{

void DefineLCATableFields(TMemTable &ta)
{
    const auto add = [&ta](const char *name, TFieldType type, int size = 0) {
        ta.AddField(QString::fromLatin1(name), type, size);
    };
    add("uqId", TFieldType::ftString, 38);
    add("Ref", TFieldType::ftString, 255);
    add("Unit", TFieldType::ftString, 10);
    add("Category", TFieldType::ftInteger);
    for (const char *name : {"Name_Fr", "Name_En", "Name_De", "Name_It"})
        add(name, TFieldType::ftString, 255);
    add("Lifespan", TFieldType::ftInteger);
    add("density", TFieldType::ftFloat);
    for (const char *name : {"desc_fr", "desc_en", "desc_de", "desc_it"})
        add(name, TFieldType::ftString, 255);
    // Twelve float columns, four indicators by three phases: "ubp" and "_total" give "ubp_total".
    // The temporary QByteArray lives until add returns, long enough for its constData pointer.
    for (const char *ind : {"ubp", "ced", "nre", "gwp"})
        for (const char *phase : {"_total", "_manuf", "_elim"})
            add(QByteArray(QByteArray(ind) + phase).constData(), TFieldType::ftFloat);
    add("type", TFieldType::ftString, 20);
    ta.Open();
}

} // namespace

TMemTableCsvFormat TdmTormeli::fmtLCA()
{
    TMemTableCsvFormat f;
    f.FieldDelimiter = QLatin1Char(';');
    f.RecordDelimiter = QLatin1Char(';');
    f.QuoteChar = QChar();
    f.EscapeChar = QLatin1Char('%');
    // The stream carries no column or index definitions, so the table that reads it must have its
    // columns already, as DefineLCATableFields sets them up.
    f.SaveDefinitions = false;
    f.LoadDefinitions = false;
    f.SaveIndexDefs = false;
    f.LoadIndexDefs = false;
    f.HeaderDisplayNames = false;
    return f;
}

EDicoNotLoaded::EDicoNotLoaded() : EAppError(rsDicoNotLoaded) {}

THostSlot<IMainFormHost> &IMainFormHost::Slot()
{
    return StaticHostSlot<IMainFormHost, IMainFormHost>();
}

IMainFormHost &MainFormHost()
{
    return IMainFormHost::Slot().Get();
}

TdmTormeli::TdmTormeli()
{
    try {
        DataModuleCreate();
    } catch (const std::exception &) {
        // No destructor runs for a module whose creation failed: nothing of
        // it (least of all a half-loaded dictionary) is written back, and
        // the global must not point at it.
        if (dmTormeli == this)
            dmTormeli = nullptr;
        // Leaving the constructor by exception destroys the members built so far, lists included,
        // so the global pointers to them are withdrawn first. The bare throw keeps the exception's
        // type for the caller.
        ReleaseAppLists();
        throw;
    }
}

// The global stays set during the teardown and is cleared only if it still points here, because a
// module created later would have taken it over.
TdmTormeli::~TdmTormeli()
{
    DataModuleDestroy();
    if (dmTormeli == this)
        dmTormeli = nullptr;
}

void TdmTormeli::AboutProgress(const QString &Text)
{
    MainForm().AboutProgress(Text);
}

QString TdmTormeli::ApplicationName()
{
    return AppProductName;
}

QString TdmTormeli::ApplicationFullName()
{
    return QStringLiteral("%1 %2.%3").arg(AppProductName).arg(VARNOK_VERSION_MAJOR).arg(VARNOK_VERSION_MINOR);
}

QString TdmTormeli::ApplicationVersion()
{
    return GetFileVersionStr(GetExeFileName());
}

QString TdmTormeli::ApplicationShortVersion()
{
    return GetFileVersionStr(GetExeFileName());
}

void TdmTormeli::DataModuleCreate()
{
    // Set before anything else so that code reached from the steps below finds the module; its
    // dictionary and lists are still null at that moment.
    dmTormeli = this;
    Fproject = nullptr;

    FdefaultLangId = LangIdFromText(
        ReadOptionString(QStringLiteral("info"), QStringLiteral("lang"), QString(), optMaskAll), 0);

    // Developer settings come only from the program folder: a dev.ini in a
    // user's folder must not switch anybody into developer mode.
    const QString devIni = AppFolder() + QStringLiteral("dev.ini");
    // The mere presence of the file turns developer mode on: with an empty or unreadable dev.ini
    // FDev is still true, and only the settings read from it fall back.
    FDev = QFileInfo(devIni).isFile();
    if (FDev) {
        try {
            const TMemIniFileEx ini(devIni);
            FShowAndSaveDico = ini.ReadBool(QStringLiteral("dev"), QStringLiteral("saveDico"), false);
            // No default destination: packaging asks for one when empty.
            FUpgradePath =
                ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("UpgradePath"), QString());
            FFTPUpgradeInfo =
                ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("FTPUpgradeInfo"), QString());
        } catch (const EIniFileError &) {
            // An unreadable developer file leaves the developer switches off.
            FShowAndSaveDico = false;
            FUpgradePath.clear();
            FFTPUpgradeInfo.clear();
        }
        // A password written in the upload location moves to the secret
        // store, and out of the file once the store holds it.
        FFTPUpgradeInfo = TakeUploadPasswordFromIni(devIni, QStringLiteral("Upgrade"),
                                                    QStringLiteral("FTPUpgradeInfo"), FFTPUpgradeInfo);
    }

    FApplicationOwner = QStringLiteral("Halvix");

    FtaDico = std::make_unique<TMemTable>();
    if (!LoadDicoKbm(*FtaDico, AppFolder() + QStringLiteral("dico.kbm")))
        throw EDicoNotLoaded();
    if (!FtaDico->Active())
        FtaDico->Open();

    // The translator is given a raw pointer to the table, which must therefore outlive it; the
    // order of the members and DataModuleDestroy both keep to that.
    FDico = std::make_unique<TTranslater>(FtaDico.get(), 0, false);
    FDico->Langsdef() = MainLangsdef();
    FDico->SetTranslateDatasetWithoutIdent(false);
    // Report definitions are translated with their own idents.
    FDico->AddTranslaterExtension(new TTranslaterForFastReport(FDico.get(), QStringLiteral("RPT_")));

    // Captures the module itself, so a list that keeps this function must not use it once the
    // module is gone.
    auto translate = [this](const QString &ident, const QString &def) { return Translate(ident, def); };
    FWinDBList = std::make_unique<TWinDBList>(GetLibraryFolder(libfolder_WINDB),
                                              GetLibraryFolder(libfolder_custWINDB), translate);
    FMeteoList = std::make_unique<TMeteoList>(GetLibraryFolder(libfolder_CLM),
                                              GetLibraryFolder(libfolder_custCLM), translate);
    FGlazingList =
        std::make_unique<TGlazingList>(GetLibraryFolder(libfolder_GLZ), GetLibraryFolder(libfolder_custGLZ),
                                       FDico.get(), translate, TTraceGLZProc{});
    QStringList langKeys;
    // Puts the name of language i at position i, in the order of Langsdef, which has to be set
    // before this loop.
    for (int i = 0; i < FDico->Langsdef().size(); ++i)
        langKeys << FDico->GetLangName(i);
    FMaterialList = std::make_unique<TMaterialList>(GetLibraryFolder(libfolder_MCT), translate,
                                                    GetLibraryFolder(libfolder_custMCT), langKeys);
    FMaterialList->SetDownloadFolder(GetLibraryFolder(libfolder_downloadMCT));
    // A project's reading names the constructions it had to drop: the user
    // who opened it hears of them.
    FMaterialList->OnWarning = [](const QString &text) { WarnUser(text); };

    Fta__Glazings = std::make_unique<TMemTable>();
    FtaGlazingsWindow = std::make_unique<TMemTable>();
    FtaGlazingsIsolTrans = std::make_unique<TMemTable>();
    FtaGlazingsCaptor = std::make_unique<TMemTable>();
    for (TMemTable *ta :
         {Fta__Glazings.get(), FtaGlazingsWindow.get(), FtaGlazingsIsolTrans.get(), FtaGlazingsCaptor.get()})
        DefineGlazingsTableFields(*ta);
    FtaLCA = std::make_unique<TMemTable>();
    DefineLCATableFields(*FtaLCA);

    // The glazing and windows-products readers find the application's lists
    // and its user folders through these.
    SetAppGlazingList(FGlazingList.get());
    // ReleaseAppLists takes these registrations back; another list registered here needs its
    // withdrawal added there.
    SetAppWinDBList(FWinDBList.get());
    SetWinDBUserFolderFunc(
        [](const QString &subFolder, bool create) { return GetUserFolder(subFolder, create); });

    // A failed load replaces the whole record, so values read before the failure cannot mix with
    // the defaults.
    if (!LoadLCAPrefs(FLCAPrefs, GetLCAOptionsFilename()))
        FLCAPrefs = LCAPrefsDefault();
}

// The dictionary is saved while its table still exists. The lists go before the translator, which
// the glazing list was given, and the translator before the table it works on. Resetting an empty
// pointer does nothing.
void TdmTormeli::DataModuleDestroy()
{
    if (FShowAndSaveDico)
        SaveDico();
    ReleaseAppLists();
    FWinDBList.reset();
    FMeteoList.reset();
    FGlazingList.reset();
    FMaterialList.reset();
    FDico.reset();
    FtaGlazingsCaptor.reset();
    FtaLCA.reset();
    FtaGlazingsIsolTrans.reset();
    FtaGlazingsWindow.reset();
    Fta__Glazings.reset();
    FtaDico.reset();
}

int TdmTormeli::ActiveLang() const
{
    return FDico ? FDico->ActiveLang() : 0;
}

// Serves both a failed creation and the destruction, so the lists may not exist yet. A global is
// cleared only while it points at this module's own list, which leaves another module's
// registration alone.
void TdmTormeli::ReleaseAppLists()
{
    if (FGlazingList && AppGlazingList() == FGlazingList.get())
        SetAppGlazingList(nullptr);
    // The folder function cannot be compared with anything, so it is withdrawn together with the
    // windows products list.
    if (FWinDBList && AppWinDBList() == FWinDBList.get()) {
        SetAppWinDBList(nullptr);
        SetWinDBUserFolderFunc({});
    }
}

// Does not look at FShowAndSaveDico, which only decides about the save at destruction: an explicit
// call in developer mode writes in either case.
void TdmTormeli::SaveDico()
{
    if (!FDev || !FtaDico)
        return;
    const QString fileName = AppFolder() + QStringLiteral("dico.kbm");
    // This also runs from the destructor, where an escaping exception would end the program.
    try {
        // FileIsWritable is false for a missing or read-only file and never
        // clears the attribute here.
        if (FileIsWritable(fileName, false))
            SaveDicoKbm(*FtaDico, fileName);
    } catch (const std::exception &) {
        // The dictionary of a developer's session is saved on the way out;
        // a failure then is not worth stopping for.
    }
}

// ---- options ----------------------------------------------------------------

QString TdmTormeli::GetConfString(const QString &aIdent, const QString &aDefault,
                                  const QString &aSection) const
{
    return ReadOptionString(aSection, aIdent, aDefault, optMaskAll);
}

int TdmTormeli::GetConfInt(const QString &aIdent, int aDefault, const QString &aSection) const
{
    return ReadOptionInt(aSection, aIdent, aDefault, optMaskAll);
}

// The default serves twice: as text when the key is absent, and as a number when the stored text
// does not parse. With a default of 0.9, both a missing key and "abc" give 0.9.
double TdmTormeli::GetConfFloat(const QString &aIdent, double aDefault, const QString &aSection) const
{
    return StrToFloatDefInv(ReadOptionString(aSection, aIdent, FloatToStrInv(aDefault), optMaskAll),
                            aDefault);
}

void TdmTormeli::SetConfString(const QString &aIdent, const QString &aValue, const QString &aSection)
{
    WriteOptionString(optLocation_user, aSection, aIdent, false, aValue);
}

void TdmTormeli::SetConfInt(const QString &aIdent, int aValue, const QString &aSection)
{
    WriteOptionInt(optLocation_user, aSection, aIdent, aValue);
}

// Written with FloatToStrInv because GetConfFloat parses with the matching StrToFloatDefInv;
// another number format here could fail to read back.
void TdmTormeli::setConfFloat(const QString &aIdent, double aValue, const QString &aSection)
{
    WriteOptionString(optLocation_user, aSection, aIdent, false, FloatToStrInv(aValue));
}

// Stored as the text "1" or "0", which GetConfInt reads back as a number.
void TdmTormeli::SetConfBool(const QString &aIdent, bool aValue, const QString &aSection)
{
    WriteOptionString(optLocation_user, aSection, aIdent, false,
                      aValue ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes the user's value only, so a later read can still find the key in the common or program
// folder options.
QString TdmTormeli::DelConf(const QString &aIdent, const QString &aSection)
{
    return TakeOption(optLocation_user, aSection, aIdent);
}
