#pragma once

// The program's main window: menus and actions, the project tree on the left
// and the pages of the focused node on the right. It is created before the
// data module exists; once shown it runs the start-up loading (libraries,
// first project) from a queued call, so that the window is on screen first.
//
// It answers the central data module's calls back (IMainFormHost) and reaches
// the pages, dialogs, results and network features through the small
// interfaces of UpperServices.h, giving the pages and results itself as their
// page host (IPageHost).

#include "core/MainFormHost.h"
#include "core/ui/PageHost.h"
#include "core/ui/UpperServices.h"

#include "common/widgets/Guarded.h"

#include <QLoggingCategory>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TAppStorage;
class TPirdElem;
class TPirdProject;

// A recent-files list: unique entries, newest first, at most MaxCount.
class TRecentList
{
  public:
    explicit TRecentList(int MaxCount = 10) : FMaxCount(MaxCount) {}
    const QStringList &Items() const { return FItems; }
    int Count() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    // Puts Name first; an entry equal to it is removed (case as the file
    // system: exact on Linux).
    void Add(const QString &Name);
    void Remove(const QString &Name);
    void SetItems(const QStringList &Items);

  private:
    int FMaxCount;
    QStringList FItems;
};

class TfmMain : public QMainWindow, public IMainFormHost, public IPageHost, public IErrorDisplay
{
    Q_OBJECT

  public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // ---- services and start-up -----------------------------------------------
    // Not owned; members left null keep the stand-ins.
    void SetUpperServices(const TUpperServices &Services);
    const TUpperServices &UpperServices() const { return FServices; }
    // The program's arguments without the program name.
    void SetCommandLine(const QStringList &Params) { FParams = Params; }
    // Milliseconds of a monotonic clock (tests inject their own).
    void SetTickClock(std::function<qint64()> Clock) { FTickClock = std::move(Clock); }
    // The start-up loading; runs once, queued by the first show.
    void WMAppStartup();
    bool Initialized() const { return FInitialized; }
    // The file that start-up opens: the last existing ".pird" argument.
    static QString ProjectFileFromParams(const QStringList &Params);
    // The ".pird" arguments that give no file to open (gone, a folder).
    static QStringList ProjectFilesNotFoundInParams(const QStringList &Params);
    // The window's rectangle, its frame included, on a work area: 3 %
    // margins, 94 % of its size.
    static QRect PlacementOnWorkArea(const QRect &WorkArea);
    // Places the window, its frame included, at PlacementOnWorkArea of its
    // screen's work area.
    void PlaceOnWorkArea();

    // ---- IMainFormHost ----------------------------------------------------------
    void UpdateFormData() override;
    void EnableActions() override;
    bool WarnIfProjectNotSaved() const override;
    void ExecuteFileSave() override;
    QString OpenDialogFolder() const override { return FDialogFolder; }
    bool getLCACalcOptions() const override;
    TMainFrmOptionSet GetMainFrmOptions() const override;
    int MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) override;
    int ShowBigMessage(const QString &Caption, const QString &Message, const QStringList &Buttons,
                       int Default, int Cancel) override;
    void AboutProgress(const QString &Text) override;

    // ---- IErrorDisplay: the errors of guarded slots, in an error dialog ----------
    void DisplayError(const QString &Text) override;

    // ---- caption, translation -----------------------------------------------
    void UpdateMainCaption();
    // Called by the translator after it translated the window.
    Q_INVOKABLE void AfterTranslate(int ActiveLang = 0);
    // The indicator titles of the result grids; nothing while the reference
    // data has no indicator.
    void UpdateIndicatorLabels() override;
    // The legend swatches of the result pages.
    void UpdateLegendColors() override;
    void UpdateZoneWarnings() override;

    // ---- file commands --------------------------------------------------------
    void ac__FileNewExecute();
    void ac__FileOpenExecute();
    void doFileOpen(const QString &FileName);
    void doFileImport(const QString &FileName);
    void ac__FileSaveExecute();
    void SaveProjectAs();
    void ac__FileCloseExecute();
    void ac__FilePrintExecute();
    // Files dropped on the window: the first existing one is opened.
    void DragDropDrop(const QStringList &FileNames);
    void AddToRecentLists(const QString &FileName);
    void MRUClick(const QString &FileName);
    void MRUFoldersClick(const QString &Folder);
    const TRecentList &MRU() const { return FMRU; }
    const TRecentList &MRUFolders() const { return FMRUFolders; }
    QString DialogFolder() const { return FDialogFolder; }

    // ---- language -------------------------------------------------------------
    // Translates every window, then fills the page on display again.
    void meOptionsLangAnyClick(int Lang);
    // Fills the page on display again from the model, as when its node is
    // picked: the texts that the pages compose themselves follow the
    // language at once.
    void RefreshShownPage();
    // Shows a browser of the libraries; an edit there of an entry the
    // project computes with reaches every view and marks the project.
    void EditLibraries(const std::function<void()> &show);

    // ---- home-tab switches ----------------------------------------------------
    // The element order of the tree by the sorting switch; the project is
    // not marked.
    void ck__AutoSortClick();
    void rb__ConstrElementsClick(int Content);
    void me__PHBClick(int Mode);
    void me__NormChangeClick(int Norm);

    // ---- IPageHost: what the pages and results ask of the window --------------
    // With the refreshes EnableActions, UpdateZoneWarnings, updateInspector
    // and UpdateInspectorNode, and the focused node and its selection below.
    TPirdProject *CurrentProject() override;
    bool UpdatingFromData() const override { return FUpdatingFromData; }
    void SetUpdatingFromData(bool Value) override { FUpdatingFromData = Value; }
    bool FocusChanging() const { return FFocusChanging; }
    void SetFocusChanging(bool Value) { FFocusChanging = Value; }
    bool UpdatingItem() const override { return FUpdatingItem; }
    void SetUpdatingItem(bool Value) override { FUpdatingItem = Value; }
    IEditingPages &Pages() override { return *FServices.Pages; }
    IResultsPages &Results() override { return *FServices.Results; }
    QWidget *InfoSheet(const QString &name) override;
    QWidget *ActiveInfoSheet() override;
    // Shows the sheet of pcInfo (one of the ts* pages below).
    void ShowInfoSheet(QWidget *sheet);
    QAction *WindowAction(const QString &name) override;
    TElementCommands *GetElementCommands() override { return ElementCommands; }
    void AddTechnical(int kind) override;

    // The window's settings store (created with the window).
    TAppStorage &AppStorage() const { return *FAppStorage; }
    // Writes the stored properties and recent lists to the settings store.
    void SaveFormStorage();
    void LoadFormStorage();

    // ---- components (object names are the translation idents) ---------------
    // Actions of the menus and tool bar.
    QAction *ac__FileNew, *ac__FileOpen, *ac__Import, *ac__FileSave, *ac__FileSaveAs, *ac__FileClose,
        *ac__FilePrint, *ac__ConstructionExportLib, *ac__FileQuit;
    QAction *me__FileExportWindowsDB;
    QAction *ac__EditMaterials, *ac__EditConstructions, *ac__EditGlazings, *ac__ConcreteCalculator,
        *ac__ShowMeteos, *ac__TransportEditor, *ac__Evolution, *ac__BuildingsCompare;
    QAction *me__UseLoss, *me__UseTransport;
    // The items of the transport submenu, tagged 0 none, 1 standard, 2 user.
    QAction *me__TransportNone, *me__TransportStd, *me__TransportUser;
    QAction *meOptionsLangDe, *meOptionsLangFr, *meOptionsLangEn, *meOptionsLangIt, *meOptionsLangSep;
    QAction *ac__OptionsLangEdit, *acOptions__LCACalcOptions, *acOptions__WarnIfProjectNotSaved,
        *acOptions__OpenLastProject, *meOptionsLayersThicknessMM, *acOptions__ImportCustBMP;
    QAction *me__openCustomFolder, *me__openSharedFolder, *me__OpenInstallFolder, *me__LCADisplayOptions;
    QAction *ac__HelpIndex, *acHelpFlash, *me__HelpUpgrade, *ac__UpdateConstructions, *ac__HelpAbout;
    QAction *acHelp__OpenNewsVarnok, *ac__PirdOptionsPHB, *ac__PirdOptionsLCA, *ac__PirdProjectLCA;
    QAction *ac__HelpUpgrade, *ac__HelpIntroPIRD, *ac__HelpUpgradeModules, *ac__PIRDjjj;
    QMenu *meFile, *me__FileOpenRecent, *me__FileOpenRecentFolder, *meTools, *meLCAOptions, *meOptions,
        *meOptions__FormLangs, *me__ApplicationFolders, *meHelp, *meDevonly;
    QMenu *popupModes, *popupNorms;
    QAction *me__PHB, *me__ecobilan, *me__PHBEcobilan;
    QWidget *tbAll;
    QToolButton *tbOpenNews;
    // The news button's image: 14 news are waiting, 15 none.
    void SetNewsImage(int Index);

    // Left side: tool bar, project tree, readiness viewer, sorting switch.
    QSplitter *SplitterLeft;
    QWidget *paLeft;
    QTextBrowser *htmlError;
    QCheckBox *ck__AutoSort;

    // Right side: one sheet per kind of tree node, each in a scroll area of
    // its own (the pages of pcInfo); ShowInfoSheet brings one to the front.
    QStackedWidget *pcInfo;
    QWidget *tsProject, *tsGroup, *tsItem, *tsTechnical, *tsEnergy, *tsEmpty, *tsWindow, *tsProjectLCA,
        *tsNone, *tsTechnicalFolder, *tsElementsFolder;
    QRadioButton *rb__ConstrElements, *rb__CompleteBuiding;
    QToolButton *sbMode, *sbNorm;
    QLabel *laWarningZones;

    // ---- project tree and element commands (ProjectTree*.cpp, ElementCommands*.cpp)
    // The tree (vtProject) and the element commands with their actions and
    // popup menu; made with the layout (ProjectTreeMainForm.cpp).
    class TProjectTree *vtProject = nullptr;
    class TElementCommands *ElementCommands = nullptr;
    void updateInspector() override;
    void UpdateInspectorNode(TPirdElem *elem, bool clearChildren) override;
    TPirdElem *GetFocusedElement(bool autoSelect) override;
    int GetFocusedNodeKind() const override;
    bool SelectTreeNode(TPirdElem *elem, int kind) override;

  protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Over the element page the wheel scrolls its report preview.
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateLayout();
    void RebuildRecentMenus();
    // Every list written flushes the store, so callers name only the lists
    // they changed.
    void StoreRecentLists(bool Files, bool Folders);
    void FormCloseQuery(bool &CanClose);
    void CheckLanguageAction(int Lang);
    // Save is offered while the project is modified or the user types.
    void UpdateSaveAction();
    void HomeSwitchChanged(TPirdProject &Project);
    void me__openCustomFolderClick(int Tag);
    void ShowStartupException(const QString &What);
    qint64 Ticks() const;

    TUpperServices FServices;
    QStringList FParams;
    std::function<qint64()> FTickClock;
    std::unique_ptr<TAppStorage> FAppStorage;
    TRecentList FMRU;
    TRecentList FMRUFolders;
    QString FDialogFolder;
    // Where the tree widget goes, between the tool bar and the readiness
    // viewer.
    QVBoxLayout *FTreeSlot = nullptr;

    bool FInitialized = false;
    bool FFocusChanging = false;
    bool FUpdatingFromData = true;
    bool FUpdatingItem = false;
    bool FStartupPosted = false;
    bool FStartupRan = false;
};

// The one main window; nullptr before its creation and after its destruction.
extern TfmMain *fmMain;

// The steps of the start-up, logged at debug level; silent by default.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
