#pragma once

// The program's central data module: it owns the open project, the
// translator over the dictionary, the library lists (climates, glazings,
// windows products, materials), the glazing tables and the LCA display
// preferences, and offers folders, options, library loading, the project
// lifecycle and the LCA settings to every part of the program.
//
// One instance lives from start-up to exit (the global dmTormeli). It has no
// widgets: what it asks of the main window goes through the installed
// IMainFormHost, what it asks of the user through common/UserPrompts.h.

#include "core/Folders.h"
#include "core/MainFormHost.h"

#include "common/Errors.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCAPrefs.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class TMemTable;
struct TNumberSeparators;
struct TMemTableCsvFormat;
class TTranslater;
class TMeteo;
class TMeteoList;
class TGlazingList;
class TMaterialList;
class TWinDBList;
class TPirdProject;
class TPirdElem;

// Raised by the creation of the data module when the dictionary does not
// load; start-up stops with its message ("dico not loaded").
class EDicoNotLoaded : public EAppError
{
  public:
    EDicoNotLoaded();
};

class TdmTormeli
{
  public:
    // Creates the module (see DataModuleCreate) over the folders installed
    // with SetFolderPaths. Raises EDicoNotLoaded.
    TdmTormeli();
    ~TdmTormeli();
    TdmTormeli(const TdmTormeli &) = delete;
    TdmTormeli &operator=(const TdmTormeli &) = delete;

    // ---- start-up and identity -------------------------------------------
    static QString ApplicationName();     // "Varnok"
    static QString ApplicationFullName(); // "Varnok 4.0"
    // "major.minor (build n)" of the program file; empty without version.
    static QString ApplicationVersion();
    static QString ApplicationShortVersion();
    QString ApplicationOwner() const { return FApplicationOwner; }

    bool devVersion() const { return FDev; }
    bool ShowAndSaveDico() const { return FShowAndSaveDico; }
    QString UpgradePath() const { return FUpgradePath; }
    // May hold credentials: never logged, traced or shown.
    QString FTPUpgradeInfo() const { return FFTPUpgradeInfo; }
    int defaultLangId() const { return FdefaultLangId; }

    // Writes the dictionary back (developer mode only, never over a
    // read-only file); errors are swallowed.
    void SaveDico();

    // ---- the main window ----------------------------------------------------
    // The installed window (MainFormHost()).
    IMainFormHost &MainForm() const { return MainFormHost(); }
    void AboutProgress(const QString &Text);

    // ---- owned objects --------------------------------------------------------
    TTranslater *dico() const { return FDico.get(); }
    // 0 (French) while no dictionary is loaded.
    int ActiveLang() const;
    TMemTable *taDico() const { return FtaDico.get(); }
    TMeteoList *MeteoList() const { return FMeteoList.get(); }
    TGlazingList *GlazingList() const { return FGlazingList.get(); }
    TMaterialList *MaterialList() const { return FMaterialList.get(); }
    TWinDBList *WinDBList() const { return FWinDBList.get(); }
    // All glazings, and the views of glazings, translucent insulations and
    // solar collector covers.
    TMemTable *taGlazings() const { return Fta__Glazings.get(); }
    TMemTable *taGlazingsWindow() const { return FtaGlazingsWindow.get(); }
    TMemTable *taGlazingsIsolTrans() const { return FtaGlazingsIsolTrans.get(); }
    TMemTable *taGlazingsCaptor() const { return FtaGlazingsCaptor.get(); }
    // The LCA materials table (empty until a developer merges one in) and its
    // stream format.
    TMemTable *taLCA() const { return FtaLCA.get(); }
    static TMemTableCsvFormat fmtLCA();
    TPirdProject *project() const { return Fproject; }
    const TPirdCalcOptions &DefaultPIRDopts() const { return FDefaultPIRDopts; }
    void SetDefaultPIRDopts(const TPirdCalcOptions &Value) { FDefaultPIRDopts = Value; }
    const TLCAPrefs &LCAprefs() const { return FLCAPrefs; }
    TLCAPrefs &LCAprefs() { return FLCAPrefs; }
    void SetLCAprefs(const TLCAPrefs &Value) { FLCAPrefs = Value; }

    // ---- folders (class-level: they work before the module exists) -------
    static bool PrepareUserDirectories() { return ::PrepareUserDirectories(); }
    static QString GetCommonDataFolder(bool Force) { return ::GetCommonDataFolder(Force); }
    static QString GetUserDataFolder(bool Force) { return ::GetUserDataFolder(Force); }
    static QString GetOptionsFolder(TOptLocation OptLoc, bool ForceFolder)
    {
        return ::GetOptionsFolder(OptLoc, ForceFolder);
    }
    static QString GetUserFolder(const QString &SubFolder, bool ForceFolder)
    {
        return ::GetUserFolder(SubFolder, ForceFolder);
    }
    static QString GetProjectsFolder(bool ForceFolder) { return ::GetProjectsFolder(ForceFolder); }
    static QString GetLibraryFolder(TLibraryFolderType FolderType) { return ::GetLibraryFolder(FolderType); }
    static QString GetOptionsFilename(TOptLocation OptLoc) { return ::GetOptionsFilename(OptLoc); }
    static QString GetLCAOptionsFilename() { return ::GetLCAOptionsFilename(); }
    static QString GetAppStorageUserFilename() { return ::GetAppStorageUserFilename(); }

    // ---- options (read: user, common, program folder; write: user) -------
    QString GetConfString(const QString &aIdent, const QString &aDefault, const QString &aSection) const;
    int GetConfInt(const QString &aIdent, int aDefault, const QString &aSection) const;
    double GetConfFloat(const QString &aIdent, double aDefault, const QString &aSection) const;
    void SetConfString(const QString &aIdent, const QString &aValue, const QString &aSection);
    void SetConfInt(const QString &aIdent, int aValue, const QString &aSection);
    void setConfFloat(const QString &aIdent, double aValue, const QString &aSection);
    void SetConfBool(const QString &aIdent, bool aValue, const QString &aSection);
    // The key's value in the user file (decoded), then the key is deleted
    // there; the other places are neither read nor touched.
    QString DelConf(const QString &aIdent, const QString &aSection);

    // ---- library loading and first run ---------------------------------------
    // The start-up loading in its order: the file association, climates,
    // calculation options, the first-run actions, materials, glazings,
    // windows products; every problem goes to the one list ReadComments.
    bool LoadLibraries(QStringList &ReadComments);
    // Each loader empties its list, reads every file of its folders, appends
    // its problems to ReadComments and answers whether all loaded. None
    // raises.
    bool LoadMeteos(QStringList &ReadComments);
    void LoadPirdOptions();
    void updateDefaultPirdOptions(const TPirdCalcOptions &opts);
    void PerformActionsAtNewBuildFirstRun();
    bool LoadMaterials(QStringList &ReadComments);
    bool LoadGlazings(QStringList &ReadComments);
    bool LoadWinDBs(QStringList &ReadComments);
    // Registers the project files (".pird") for this program, asking first
    // when another program holds them.
    void CheckFilesAssociation();
    // The default station, else the first one; nullptr for an empty list.
    TMeteo *GetDefaultMeteo() const;
    // The names of the stations of aCountry, each with its station.
    void FillMeteoStationsOf(const QString &aCountry, QStringList &aNames, QList<TMeteo *> &aStations) const;
    bool AddCustomMeteo(TMeteo *aMeteo);
    bool UpdateMeteo(TMeteo *aMeteo);

    // ---- members of the project lifecycle / LCA settings / hosts ----------
    // (declared below by their own units: dmTormeliProject.cpp,
    // dmTormeliLCA.cpp, dmTormeliHosts.cpp)

    // -- project lifecycle (dmTormeliProject.cpp)
    // Only npoCheckForSave changes what NewProject does.
    enum TNewProjectOption : int { npoShowInspector = 0x1, npoShowMainForm = 0x2, npoCheckForSave = 0x4 };
    using TNewProjectOptions = int;
    // psa_checklastwrite asks before overwriting a file written by somebody
    // else since it was read.
    enum TProjectSaveOption : int { psa_checklastwrite = 0x1 };
    using TProjectSaveOptions = int;

    // Closes the current project (asking when opts holds npoCheckForSave)
    // and opens a new empty one; nullptr when the user kept the old one.
    TPirdProject *NewProject(TNewProjectOptions opts);
    // False when the user kept the project (Cancel, or a save that did not
    // happen); otherwise there is no project afterwards.
    bool CloseProject(bool CheckForSave);
    // Both raise when the file cannot be read; the half-read project is then
    // closed and there is no project. LoadProject refuses a name that gives
    // no readable file (gone, a folder) or a file that is no project before
    // it asks or closes anything. Warnings of the reading are shown once.
    void LoadProject(const QString &aFilename, bool aAutosort);
    void ImportOstrelProject(const QString &aFileName);
    // The folder of the last project file opened (empty before); the main
    // window's open and save dialogs start there.
    QString ProjectDialogFolder() const;
    // Takes the constructions and materials of another project into the
    // project constructions database; the open project is not touched.
    void ImportPIRDproject(const QString &aFileName);
    // Writes the project with its backups (".bak", and a version backup when
    // an older file is overwritten). Raises EAbort when the user declines to
    // overwrite a file changed by somebody else, and a runtime_error whose
    // text starts with the translation of "ExceptionWhileSaving" when the
    // write fails: the target is then left as it was and the produced text
    // is kept in the ".err" file.
    void SaveProject(const QString &aFilename, TProjectSaveOptions opts);
    void AfterProjectCreated();
    void EnableActions();
    void UpdateInspectorNode(TPirdElem *elem);
    QString GetCurrentFileName() const;
    QString GetCurrentFileNameName() const;
    int GetReadingFileVersion() const;
    QString GetReadingProgVersion() const;
    // The backup names of a project file: ".bak", ".err", and the version
    // backup "." + file version + "." + program version + ".bak" in the
    // project's own folder; the program version text comes from the file
    // read, so anything outside [0-9A-Za-z .()_-] is dropped; "unknown"
    // stands for what is then empty or longer than 64 characters.
    static QString BakFileName(const QString &aFilename);
    static QString ErrFileName(const QString &aFilename);
    static QString VersionBackupFileName(const QString &aFilename, int aFileVersion,
                                         const QString &aProgVersion);
    // The name=value lines of the block the reader stands in, up to its END
    // (any case) or the end of the file, as name + separator + value.
    static QStringList ReadIniBlockFromProjectfile(class TPirdFileReader &F, const QString &separator);
    // The same, also stopping at a nested BEGIN whose rest goes to nextBlock
    // (empty when it stopped at END or the end of the file).
    static QStringList ReadIniBlockFromProjectfileUntilNextBeginOrEnd(class TPirdFileReader &F,
                                                                      QString &nextBlock,
                                                                      const QString &separator);
    // Address and comment blocks remembered in the user options.
    void SaveAdresseBlock(const QString &aSection, const TAdresseBlock &addrBlock);
    void LoadAdresseBlock(const QString &aSection, TAdresseBlock &addrBlock) const;
    static void ClearAdresseBlock(TAdresseBlock &addrBlock);
    void SaveCommentBlock(const QString &aSection, const TCommentBlock &CommentBlock);
    void LoadCommentBlock(const QString &aSection, TCommentBlock &CommentBlock) const;
    // Whether the open project (or aMctList when given) uses the entry.
    bool DidCurrentProjectUseMatDB(const QString &MatDBId, const QStringList *aMctList = nullptr) const;
    // Whether a construction of a loaded materials database names the layer.
    bool DidConstructionDBUseMatDBLayer(const QString &LayerId) const;

    // -- translation, messages and LCA settings (dmTormeliLCA.cpp)
    QString Translate(const QString &identifier, const QString &def) const;
    QString TranslateNM(const QString &identifier, const QString &def) const;
    // The member names stand for the enumeration's type information: the
    // ident of value i is MemberNames[i].
    QString TranslateSetValue(const QStringList &MemberNames, const QStringList &DefaultValues,
                              int aValue) const;
    // Texts with their ordinals, for every ordinal of DefaultValues the filter
    // holds (all when the filter is empty), in ordinal order.
    QList<QPair<QString, int>> TranslateSetList(const QStringList &MemberNames,
                                                const QStringList &DefaultValues,
                                                const QList<int> &FilterValues) const;
    int ShowBigMessage(const QString &aCaption, const QString &aMessage, const QStringList &aButtonsList,
                       int Default, int cancel, bool normalClose = false);
    QString InttoMonths(int nbMonth) const;

    bool IsPHB() const;
    bool IsLCA() const;
    bool IsBLD() const;
    bool IsTransformation() const;
    bool IsLCAEnergy() const;
    bool IsLCATechnical() const;
    bool LCAIsQuickCalc() const;
    bool LCAIsMinergieA() const;
    bool LCAUseManufData() const { return false; }
    bool getLCACalcOptions() const;
    TMainFrmOptionSet GetMainFrmOptions() const;

    TLCANorm LCAGetCalcNorm() const;
    TLCACalcVersion LCAGetCalcVersion() const;
    TLCADataVersion LCAGetDataVersion() const;
    // Without a project opts is left as it is.
    void LCAGetCalcOptions(TLCACalcOptions &opts) const;
    TLCACalcOptions LCAGetCalcOptions() const;
    int LCAGetLifespan() const;
    TLCALifespanMode LCAGetLifespanMode() const { return TLCALifespanMode::lcaLifespanModeOld; }
    double LCAGetSurfRef() const;
    TLCAWorkType LCAWorkType() const;
    void LCAGetOptions(int &BLS, TLCAWorkType &worktype) const;
    int GetLCAColor(int idx) const;
    static TLCAElementType GetLCAElementType(TParentEnveloppeType aEnvType, bool aIsInternal, bool aIsDoor);
    static TLCAAgainst GetLCAElementAgainst(TPirdAgainst aAgainst, bool aIsInternal);
    // The main indicator of the project's impacts, per m² of reference area
    // with bym2, per year of the project's life span with byYear.
    QString LCAMainImpactStr(const TLCAImpacts &imp, bool bym2, bool byYear, bool isHtml = false) const;
    // The main indicator of a construction's impacts, which are per m² of
    // the construction already: divided by divisor alone (the years of its
    // figures per year), with the unit per m² (per year with byYear).
    QString LCAMainConstructionImpactStr(const TLCAImpacts &imp, double divisor, bool byYear) const;
    // Connects the LCA reference data to the open project's settings and
    // refreshes the technical items; the reference data's answer.
    bool ConnectLCALibrary();
    void LCALoadMaterialsList();
    void LCALoadVectorsList();
    const QList<TLCAMatInfo *> &LCAMatList() const;
    const QList<TLCAMatInfo *> &LCAVectorsList() const;
    // The reference data's technical items of category 1.
    TMemTable *mtAllTecs() const;
    // Half away from zero, for displayed numbers; the text in the user's
    // locale.
    static double RoundDecimals(double Value, int Digits);
    static QString RoundedFloatToStr(double Value, int Digits);
    // The same with the decimal separator of a report's language
    // (common/LanguageLocale.h) instead of the user's locale.
    static QString RoundedFloatToStr(double Value, int Digits, const TNumberSeparators &Separators);

    // -- the services the lower libraries ask of the core (dmTormeliHosts.cpp)
    // Installed when the module is created, removed when it is destroyed.
    struct TServices;

    // ---- end of the members of the project lifecycle / LCA settings / hosts

    // ---- report services, element-replacement library, material adverts
    // (ReportServices.cpp, ZelLink.cpp, MatAdverts.cpp); made on first use.
    class TReportServices &ReportServices();
    class TMatAdverts &MatAdverts();
    // Runs the element-replacement library once on an element's XML text.
    void ShowZEL(const QString &str);

  private:
    std::shared_ptr<class TReportServices> FReportServices;
    std::shared_ptr<class TMatAdverts> FMatAdverts;
    // ---- end of report services, element-replacement library, adverts -----

  private:
    void DataModuleCreate();
    void DataModuleDestroy();
    // Both a failed creation and the destruction must leave no global
    // pointing at this module's lists.
    void ReleaseAppLists();
    QString LoadingText(const QString &LibraryName) const;

    bool FDev = false;
    bool FShowAndSaveDico = false;
    QString FUpgradePath;
    QString FFTPUpgradeInfo;
    QString FApplicationOwner;
    int FdefaultLangId = 0;
    std::unique_ptr<TMemTable> FtaDico;
    std::unique_ptr<TTranslater> FDico;
    std::unique_ptr<TMeteoList> FMeteoList;
    std::unique_ptr<TGlazingList> FGlazingList;
    std::unique_ptr<TMaterialList> FMaterialList;
    std::unique_ptr<TWinDBList> FWinDBList;
    std::unique_ptr<TMemTable> Fta__Glazings;
    std::unique_ptr<TMemTable> FtaGlazingsWindow;
    std::unique_ptr<TMemTable> FtaGlazingsIsolTrans;
    std::unique_ptr<TMemTable> FtaGlazingsCaptor;
    std::unique_ptr<TMemTable> FtaLCA;
    TPirdProject *Fproject = nullptr;
    TPirdCalcOptions FDefaultPIRDopts;
    TLCAPrefs FLCAPrefs;

    // ---- private members of the project lifecycle / LCA settings / hosts --
    void ShowProjectWarnings(const QStringList &warnings);
    void SetCurrentProject(TPirdProject *aProject);
    // Last member: made (and the lower libraries' hosts installed) before the
    // constructor body runs, dropped first on destruction.
    std::shared_ptr<TServices> FServices = MakeServices(this);
    static std::shared_ptr<TServices> MakeServices(TdmTormeli *dm);

    // ---- end of the private members ----------------------------------------
};

// The one instance; nullptr before its creation and after its destruction.
extern TdmTormeli *dmTormeli;
