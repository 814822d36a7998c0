/*
 * Builds the main window (actions, menus, tree column, stack of pages) and turns the user's
 * commands into calls on the data module dmTormeli and on the services in FServices. Commands on
 * the project typically confirm the field being typed in, do their work inside Guarded and then
 * call EnableActions, so that actions, caption and page state follow. From its first show the
 * window is disabled until WMAppStartup, posted by that show, has gone through the loading. Recent
 * lists and switches live in FAppStorage: read in the constructor, written on closing.
 */
#include "core/ui/MainForm.h"

#include "core/ui/AboutBox.h"
#include "core/ui/AppStorage.h"
#include "core/ui/BigMessage.h"
#include "core/ui/DialogLaunchers.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/LongWork.h"
#include "core/ui/ProjectTree.h"
#include "core/ui/ProjectTreeMainForm.h"
#include "core/ui/QtTranslations.h"

#include "core/MatAdverts.h"
#include "core/OptionsFiles.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/WindowSize.h"
#include "materials/MatDBSerial.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

TfmMain *fmMain = nullptr;

// Off unless asked for (QT_LOGGING_RULES="varnok.startup.debug=true"): the
// steps of the start-up, for a start that goes wrong on a user's machine.
Q_LOGGING_CATEGORY(lcStartup, "varnok.startup", QtInfoMsg)

namespace
{
// Prefix of the store keys this window reads and writes: the left column's width, for example, is
// kept under forms\TfmMain\paLeft.Width. With another prefix the values already stored would no
// longer be found.
const QString FormPath = QStringLiteral("forms\\TfmMain\\");
// Used by the New command and by the start-up alike, so a project made because there was none to
// open gets the same treatment as one the user asked for.
constexpr int NewProjectOpts =
    TdmTormeli::npoShowInspector | TdmTormeli::npoShowMainForm | TdmTormeli::npoCheckForSave;

// Falls back to the given default text while there is no data module, so that even the message
// about a failed start can be put together.
QString Tr(const QString &ident, const QString &def)
{
    return dmTormeli ? dmTormeli->Translate(ident, def) : def;
}

} // namespace

// ---- recent lists --------------------------------------------------------------

void TRecentList::Add(const QString &Name)
{
    // An empty name is dropped. Removing before prepending moves a known name to the front instead
    // of listing it twice: adding b to [a, b, c] gives [b, a, c].
    if (Name.isEmpty())
        return;
    FItems.removeAll(Name);
    FItems.prepend(Name);
    // The names used longest ago fall off the end: with a limit of 10, an eleventh name pushes out
    // the last one.
    while (FItems.size() > FMaxCount)
        FItems.removeLast();
}

void TRecentList::Remove(const QString &Name)
{
    FItems.removeAll(Name);
}

// Goes from the last name to the first, because Add puts each one in front: [a, b, c] is added as
// c, b, a and ends as [a, b, c]. A stored list longer than the limit keeps its first entries, and
// empty or repeated names disappear on the way.
void TRecentList::SetItems(const QStringList &Items)
{
    FItems.clear();
    for (auto it = Items.crbegin(); it != Items.crend(); ++it)
        Add(*it);
}

// ---- creation ------------------------------------------------------------------

TfmMain::TfmMain(QWidget *parent)
    : QMainWindow(parent), FServices(StandInUpperServices()), FMRU(10), FMRUFolders(10)
{
    fmMain = this;
    setObjectName(QStringLiteral("fmMain"));
    // A small laptop's screen (1024 pixels wide, less the window's frame)
    // takes the whole window: the pages scroll where they need more.
    setMinimumSize(800, 550);
    setFont(QFont(QStringLiteral("Trebuchet MS"), font().pointSize()));

    // Needed by LoadFormStorage at the end of the constructor and by SetUpperServices later.
    FAppStorage = std::make_unique<TAppStorage>(TdmTormeli::GetAppStorageUserFilename());

    // Every dialog's Tab follows its fields as shown, as the pages' does.
    TabInShownOrderInEveryDialog();
    // The order of the three is fixed: the layout's buttons take the actions as their default
    // actions, and the menus are hung on sbMode and sbNorm, which the layout creates.
    CreateActions();
    CreateLayout();
    CreateMenus();
    // Typing not confirmed yet counts as something to save, so the Save action is looked at again
    // when the pending state changes and not only when the project does.
    connect(&TTypingWatch::Instance(), &TTypingWatch::PendingChanged, this, [this] { UpdateSaveAction(); });

    // Qt can append a display name to window titles. UpdateMainCaption already puts the program's
    // name in the title, so the display name is left empty.
    QApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Varnok"));
    qCDebug(lcStartup) << "main window created";
    // Starting folder of the file dialogs. The start-up replaces it with the folder of the latest
    // recent file, if there is one and the folder still exists.
    FDialogFolder = TdmTormeli::GetProjectsFolder(false);
    ShowInfoSheet(tsEmpty);

    // Placed before the stored settings are read, because LoadFormStorage shares out the window's
    // current width between the tree column and the pages.
    PlaceOnWorkArea();

    LoadFormStorage();
    setAcceptDrops(true);
}

TfmMain::~TfmMain()
{
    // Cleared only while it still points here, so that destroying one window does not wipe the
    // pointer to another one created since.
    if (fmMain == this)
        fmMain = nullptr;
}

// Leaves a margin of 3 % on each side of the work area. For an area of 1920 x 1040 at (0, 0) the
// window starts at (58, 31) and measures 1805 x 978. The area's own left and top are added, so a
// second screen or a taskbar at the left works too.
QRect TfmMain::PlacementOnWorkArea(const QRect &WorkArea)
{
    const double W = WorkArea.width();
    const double H = WorkArea.height();
    return QRect(qRound(WorkArea.left() + 0.03 * W), qRound(WorkArea.top() + 0.03 * H), qRound(0.94 * W),
                 qRound(0.94 * H));
}

void TfmMain::PlaceOnWorkArea()
{
    // The placement is that of the window with its title bar and borders.
    if (const QScreen *scr = screen())
        SetFrameGeometryWithinScreen(this, PlacementOnWorkArea(scr->availableGeometry()));
}

// Takes over only the services given; a null one keeps what was there. The services can therefore
// be handed in one at a time, and a service once present stays present.
void TfmMain::SetUpperServices(const TUpperServices &Services)
{
    if (Services.Pages)
        FServices.Pages = Services.Pages;
    if (Services.Dialogs)
        FServices.Dialogs = Services.Dialogs;
    if (Services.Results) {
        FServices.Results = Services.Results;
        // The result pages exist from now on: their stored switches too.
        FServices.Results->LoadStoredSwitches(*FAppStorage, FormPath);
    }
    if (Services.Network)
        FServices.Network = Services.Network;
}

// Asks the clock FTickClock if one was set, otherwise a timer that starts at the first call and
// counts milliseconds from there. The first value is thus about 0, and only the difference between
// two calls means something.
qint64 TfmMain::Ticks() const
{
    if (FTickClock)
        return FTickClock();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// The object name is more than a label: WindowAction finds actions by it, so renaming one here
// breaks look-ups by the old name. The action belongs to owner, which deletes it. An empty
// shortcut or hint is not set, so that Qt's own default stays.
static QAction *MakeAction(QObject *owner, const char *name, const QString &caption,
                           const QKeySequence &shortcut = {}, const QString &hint = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (!hint.isEmpty())
        a->setToolTip(hint);
    return a;
}

// Creates the actions and connects their handlers. Work that may throw runs inside Guarded, and
// commands that need the values typed so far call ConfirmFocusedTyping first, before a dialog can
// take the focus from the field.
void TfmMain::CreateActions()
{
    using K = QKeySequence;
    ac__FileNew = MakeAction(this, "ac__FileNew", QStringLiteral("&Nouveau"), K(QStringLiteral("Ctrl+N")),
                             QStringLiteral("Nouveau projet"));
    ac__FileOpen = MakeAction(this, "ac__FileOpen", QStringLiteral("&Ouvrir"), K(QStringLiteral("Ctrl+O")),
                              QStringLiteral("Ouvrir un projet"));
    ac__Import = MakeAction(this, "ac__Import", QStringLiteral("Importer..."));
    ac__FileSave = MakeAction(this, "ac__FileSave", QStringLiteral("&Sauver"), K(QStringLiteral("Ctrl+S")),
                              QStringLiteral("Sauvegarder un projet"));
    ac__FileSaveAs = MakeAction(this, "ac__FileSaveAs", QStringLiteral("S&auver sous..."));
    ac__FileClose = MakeAction(this, "ac__FileClose", QStringLiteral("&Fermer"));
    ac__FilePrint = MakeAction(this, "ac__FilePrint", QStringLiteral("&Imprimer"),
                               K(QStringLiteral("Ctrl+P")), QStringLiteral("Visualiser les résultats"));
    ac__ConstructionExportLib =
        MakeAction(this, "ac__ConstructionExportLib", QStringLiteral("&Sauvegarder dans une librairie..."));
    me__FileExportWindowsDB =
        MakeAction(this, "me__FileExportWindowsDB", QStringLiteral("Exporter pour swisswindows"));
    ac__FileQuit = MakeAction(this, "ac__FileQuit", QStringLiteral("&Quitter"), K(QStringLiteral("Ctrl+Q")));

    ac__EditMaterials =
        MakeAction(this, "ac__EditMaterials", QStringLiteral("Edition des types de &matériaux..."),
                   K(QStringLiteral("Ctrl+Shift+M")));
    ac__EditConstructions =
        MakeAction(this, "ac__EditConstructions", QStringLiteral("Edition des &constructions..."),
                   K(QStringLiteral("Ctrl+Shift+C")));
    ac__EditGlazings = MakeAction(this, "ac__EditGlazings", QStringLiteral("Edition des vitrages..."),
                                  K(QStringLiteral("Ctrl+Shift+G")));
    ac__ConcreteCalculator =
        MakeAction(this, "ac__ConcreteCalculator", QStringLiteral("Calculateur de béton"));
    ac__ShowMeteos = MakeAction(this, "ac__ShowMeteos", QStringLiteral("Voir &climats..."));
    ac__TransportEditor = MakeAction(this, "ac__TransportEditor", QStringLiteral("Editeur de transports"));
    ac__Evolution = MakeAction(this, "ac__Evolution", QStringLiteral("Evolution des impacts dans le temps"));
    ac__BuildingsCompare =
        MakeAction(this, "ac__BuildingsCompare", QStringLiteral("Comparaison de bâtiments"));

    // The hidden LCA options menu: the LCA options tab drives these items.
    me__UseLoss = MakeAction(this, "me__UseLoss", QStringLiteral("Prendre en compte les &pertes"));
    me__UseLoss->setCheckable(true);
    me__TransportNone = MakeAction(this, "me__TransportNone", QStringLiteral("&Aucun transport"));
    me__TransportStd = MakeAction(this, "me__TransportStd", QStringLiteral("Transports &standards"));
    me__TransportUser = MakeAction(this, "me__TransportUser", QStringLiteral("Transports &personnalisés"));
    // An action group is exclusive by default, so checking one transport choice unchecks the other
    // two. The tags 0, 1 and 2 follow the order of the list below.
    auto *transports = new QActionGroup(this);
    int transportTag = 0;
    for (QAction *a : {me__TransportNone, me__TransportStd, me__TransportUser}) {
        a->setCheckable(true);
        a->setData(transportTag++);
        transports->addAction(a);
    }

    meOptionsLangDe =
        MakeAction(this, "meOptionsLangDe", QStringLiteral("&Deutsch"), K(QStringLiteral("Ctrl+Shift+D")));
    meOptionsLangFr =
        MakeAction(this, "meOptionsLangFr", QStringLiteral("&Français"), K(QStringLiteral("Ctrl+Shift+F")));
    meOptionsLangEn =
        MakeAction(this, "meOptionsLangEn", QStringLiteral("&English"), K(QStringLiteral("Ctrl+Shift+E")));
    meOptionsLangIt =
        MakeAction(this, "meOptionsLangIt", QStringLiteral("&Italiano"), K(QStringLiteral("Ctrl+Shift+I")));
    auto *langs = new QActionGroup(this);
    // The tag is the language id handed to the dictionary, and it does not follow the order of the
    // menu: Deutsch stands first there but has tag 1, while Français has tag 0.
    const std::pair<QAction *, int> langTags[] = {
        {meOptionsLangFr, 0}, {meOptionsLangDe, 1}, {meOptionsLangEn, 2}, {meOptionsLangIt, 3}};
    for (const auto &[a, tag] : langTags) {
        a->setCheckable(true);
        a->setData(tag);
        langs->addAction(a);
        // Connected to triggered, which setChecked does not emit: CheckLanguageAction can move the
        // check mark without starting another change of language. The tag is copied into the
        // lambda, as the table is gone when the action fires.
        connect(a, &QAction::triggered, this, [this, tag = tag] { meOptionsLangAnyClick(tag); });
    }
    meOptionsLangSep = new QAction(this);
    meOptionsLangSep->setSeparator(true);
    meOptionsLangSep->setVisible(false);
    ac__OptionsLangEdit =
        MakeAction(this, "ac__OptionsLangEdit", QStringLiteral("Editer les &traductions..."));
    acOptions__LCACalcOptions =
        MakeAction(this, "acOptions__LCACalcOptions",
                   QStringLiteral("Utiliser les valeurs fabricants pour les calculs du cycle de vie"));
    acOptions__LCACalcOptions->setCheckable(true);
    acOptions__WarnIfProjectNotSaved =
        MakeAction(this, "acOptions__WarnIfProjectNotSaved", QStringLiteral("Prévenir si projet non sauvé"));
    acOptions__WarnIfProjectNotSaved->setCheckable(true);
    // This state and that of the next switch matter beyond the first display: LoadFormStorage
    // passes the current state as the default, so a user with nothing stored is warned and gets
    // the last project back.
    acOptions__WarnIfProjectNotSaved->setChecked(true);
    acOptions__OpenLastProject =
        MakeAction(this, "acOptions__OpenLastProject", QStringLiteral("Réouvrir le dernier projet"));
    acOptions__OpenLastProject->setCheckable(true);
    acOptions__OpenLastProject->setChecked(true);
    meOptionsLayersThicknessMM =
        MakeAction(this, "meOptionsLayersThicknessMM", QStringLiteral("Epaisseur des couches en [mm]"));
    // No automatic check: its state only comes from the settings store.
    meOptionsLayersThicknessMM->setCheckable(false);
    acOptions__ImportCustBMP = MakeAction(this, "acOptions__ImportCustBMP", QStringLiteral("Importer Logo"));
    me__openCustomFolder =
        MakeAction(this, "me__openCustomFolder", QStringLiteral("Dossier des options personnelles..."));
    me__openSharedFolder =
        MakeAction(this, "me__openSharedFolder", QStringLiteral("Dossier des  options partagées..."));
    me__OpenInstallFolder =
        MakeAction(this, "me__OpenInstallFolder", QStringLiteral("Dossier d'installation..."));
    me__LCADisplayOptions = MakeAction(this, "me__LCADisplayOptions", QStringLiteral("Options graphiques"));

    ac__HelpIndex = MakeAction(this, "ac__HelpIndex", QStringLiteral("&Index"));
    acHelpFlash = MakeAction(this, "acHelpFlash", QStringLiteral("Help (Flash)"));
    acHelpFlash->setVisible(false);
    me__HelpUpgrade = MakeAction(this, "me__HelpUpgrade", QStringLiteral("Mise à jour de l'application..."));
    ac__HelpUpgrade = MakeAction(this, "ac__HelpUpgrade", QStringLiteral("Mise à jour de l'application..."));
    ac__UpdateConstructions = MakeAction(this, "ac__UpdateConstructions",
                                         QStringLiteral("&Téléchargement des nouvelles constructions..."));
    ac__HelpAbout = MakeAction(this, "ac__HelpAbout", QStringLiteral("&A propos de..."));
    ac__HelpIntroPIRD = MakeAction(this, "ac__HelpIntroPIRD", QStringLiteral("Introduction"));
    // Kept without menu entry, caption or handler: they do nothing.
    ac__HelpUpgradeModules = MakeAction(this, "ac__HelpUpgradeModules", QString());
    ac__PIRDjjj = MakeAction(this, "ac__PIRDjjj", QString());
    acHelp__OpenNewsVarnok =
        MakeAction(this, "acHelp__OpenNewsVarnok", QStringLiteral("Afficher les news..."));
    ac__PirdOptionsPHB =
        MakeAction(this, "ac__PirdOptionsPHB", QStringLiteral("Options Physique du bâtiment"));
    ac__PirdOptionsLCA = MakeAction(this, "ac__PirdOptionsLCA", QStringLiteral("Options LCA"));
    ac__PirdProjectLCA = MakeAction(this, "ac__PirdProjectLCA", QStringLiteral("Ecobilan du bâtiment"));

    // The handlers.
    connect(ac__FileNew, &QAction::triggered, this, [this] { ac__FileNewExecute(); });
    connect(ac__FileOpen, &QAction::triggered, this, [this] { ac__FileOpenExecute(); });
    connect(ac__Import, &QAction::triggered, this, [this] {
        // Confirmed before the dialog opens and takes the focus. A cancelled dialog gives an empty
        // name and nothing happens.
        ConfirmFocusedTyping();
        const QString f = QFileDialog::getOpenFileName(this, QString(), FDialogFolder,
                                                       FileTypeFilter(QStringLiteral("OstrelFiles"),
                                                                      QStringLiteral("Fichiers Ostrel"),
                                                                      QStringLiteral("*.oxp")) +
                                                           QStringLiteral(";;") + AllFilesFilter());
        if (!f.isEmpty())
            doFileImport(f);
    });
    connect(ac__FileSave, &QAction::triggered, this, [this] { ac__FileSaveExecute(); });
    connect(ac__FileSaveAs, &QAction::triggered, this, [this] { SaveProjectAs(); });
    connect(ac__FileClose, &QAction::triggered, this, [this] { ac__FileCloseExecute(); });
    connect(ac__FilePrint, &QAction::triggered, this, [this] { ac__FilePrintExecute(); });
    connect(ac__FileQuit, &QAction::triggered, this, [this] { close(); });
    connect(ac__ConstructionExportLib, &QAction::triggered, this, [this] {
        ConfirmFocusedTyping();
        Guarded(this, [] { MatDBExport(); });
    });
    connect(me__FileExportWindowsDB, &QAction::triggered, this, [this] {
        ConfirmFocusedTyping();
        Guarded(this, [] { ExportForWinDB(); });
    });
    // Both library editors run through EditLibraries, because what the user changes there may
    // alter the results of items in the open project.
    connect(ac__EditMaterials, &QAction::triggered, this, [this] { EditLibraries([] { ShowMaterials(); }); });
    connect(ac__EditConstructions, &QAction::triggered, this,
            [this] { EditLibraries([] { ShowConstructions(); }); });
    connect(ac__EditGlazings, &QAction::triggered, this,
            [this] { Guarded(this, [] { ShowGlazings(nullptr); }); });
    connect(ac__ConcreteCalculator, &QAction::triggered, this,
            [this] { Guarded(this, [] { ShowConcretes(); }); });
    connect(ac__ShowMeteos, &QAction::triggered, this, [this] { Guarded(this, [] { ShowMeteos(); }); });
    connect(ac__Evolution, &QAction::triggered, this, [this] {
        if (dmTormeli && dmTormeli->project())
            Guarded(this, [this] { FServices.Results->ShowEvolution(); });
    });
    connect(ac__BuildingsCompare, &QAction::triggered, this,
            [this] { Guarded(this, [this] { FServices.Results->ShowCompare(); }); });
    // Offered only where ShowAndSaveDico allows it. The edited texts are applied to the forms and
    // to the page on display before the dictionary is saved.
    connect(ac__OptionsLangEdit, &QAction::triggered, this, [this] {
        if (!dmTormeli || !dmTormeli->ShowAndSaveDico() || !dmTormeli->dico())
            return;
        dmTormeli->dico()->EditTranslations();
        dmTormeli->dico()->TranslateAllForms();
        RefreshShownPage();
        dmTormeli->SaveDico();
    });
    connect(acOptions__ImportCustBMP, &QAction::triggered, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), FDialogFolder,
                                                       QStringLiteral("BMP (*.bmp);;") + AllFilesFilter());
        if (!f.isEmpty())
            Guarded(this, [&f] { ImportCustBMP(f); });
    });
    // The tags are TOptLocation values: 2 stands for the personal folder, 1 for the shared one and
    // 0 for the installation folder.
    connect(me__openCustomFolder, &QAction::triggered, this, [this] { me__openCustomFolderClick(2); });
    connect(me__openSharedFolder, &QAction::triggered, this, [this] { me__openCustomFolderClick(1); });
    connect(me__OpenInstallFolder, &QAction::triggered, this, [this] { me__openCustomFolderClick(0); });
    connect(me__LCADisplayOptions, &QAction::triggered, this,
            [this] { Guarded(this, [this] { FServices.Pages->EditLCADisplayOptions(); }); });
    connect(ac__HelpIndex, &QAction::triggered, this, [this] { Guarded(this, [] { doCallHelp(1); }); });
    connect(acHelpFlash, &QAction::triggered, this, [this] { Guarded(this, [] { doOpenHelpCHM(); }); });
    // Shared by the two upgrade actions. The window closes only when UpgradeApplication returns
    // true, and close() goes through closeEvent, so the close can still be refused there, for
    // instance over an unsaved project.
    auto upgrade = [this] {
        Guarded(this, [this] {
            if (FServices.Network->UpgradeApplication())
                close();
        });
    };
    connect(me__HelpUpgrade, &QAction::triggered, this, upgrade);
    connect(ac__HelpUpgrade, &QAction::triggered, this, upgrade);
    connect(ac__UpdateConstructions, &QAction::triggered, this,
            [this] { Guarded(this, [this] { FServices.Network->UpdateMaterialsDB(); }); });
    connect(ac__HelpAbout, &QAction::triggered, this, [this] { Guarded(this, [] { Showabout(false); }); });
    connect(ac__HelpIntroPIRD, &QAction::triggered, this, [this] { Guarded(this, [] { OpenIntroPird(); }); });
    connect(acHelp__OpenNewsVarnok, &QAction::triggered, this, [this] {
        Guarded(this, [this] { FServices.Network->ShowNews(); });
        // Once the news has been opened the button returns to its plain look, without waiting for
        // the next check.
        SetNewsImage(15);
    });
    // The project page's option tabs belong to the pages: here the project
    // node is focused (which shows its page) and the tab is asked for.
    auto showProjectOptions = [this](const QString &tab) {
        if (!dmTormeli || !dmTormeli->project() || !vtProject)
            return;
        vtProject->SelectElementNode(dmTormeli->project(), true);
        Guarded(this, [this, &tab] { FServices.Pages->ShowProjectTab(*this, tab); });
        // The tree lets the focus go but keeps the project row selected: the
        // page on display stays the project's, on the tab just asked for
        // (clearing the selection too would bring the elements folder's page).
        vtProject->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    };
    // The lambda is captured by value: it is a local of CreateActions and is gone by the time the
    // action fires.
    connect(ac__PirdOptionsLCA, &QAction::triggered, this,
            [showProjectOptions] { showProjectOptions(QStringLiteral("ts__PirdOptionsLCA")); });
    connect(ac__PirdOptionsPHB, &QAction::triggered, this,
            [showProjectOptions] { showProjectOptions(QStringLiteral("ts__PirdOptionsPHB")); });
    connect(ac__PirdProjectLCA, &QAction::triggered, this, [this] {
        if (!dmTormeli || !dmTormeli->project())
            return;
        // The results come first, computed anew because of the true. The tree then gives up its
        // current row, and the sheet is chosen last, so that a page brought up by the change in
        // the tree does not stay on display.
        Guarded(this, [this] { FServices.Results->RefreshProjectLCA(*this, true); });
        if (vtProject)
            vtProject->setCurrentIndex(QModelIndex());
        ShowInfoSheet(tsProjectLCA);
    });
}

// Needs CreateActions and CreateLayout to have run: it puts existing actions into menus and hangs
// two popups on buttons of the home tab. The norm popup stays empty here and is filled by
// AfterTranslate, since its captions depend on the language.
void TfmMain::CreateMenus()
{
    QMenuBar *mb = menuBar();
    meFile = mb->addMenu(QStringLiteral("&Fichier"));
    meFile->setObjectName(QStringLiteral("me__MenuFile"));
    meFile->addAction(ac__FileNew);
    meFile->addAction(ac__FileOpen);
    meFile->addAction(ac__Import);
    // Left empty here. RebuildRecentMenus fills both recent menus at the end of this method, and
    // again when the lists change.
    me__FileOpenRecent = meFile->addMenu(QStringLiteral("Projet &récent"));
    me__FileOpenRecent->setObjectName(QStringLiteral("me__FileOpenRecent"));
    me__FileOpenRecentFolder = meFile->addMenu(QStringLiteral("Dossiers récent"));
    me__FileOpenRecentFolder->setObjectName(QStringLiteral("me__FileOpenRecentFolder"));
    meFile->addAction(ac__FileSave);
    meFile->addAction(ac__FileSaveAs);
    meFile->addAction(ac__FileClose);
    meFile->addSeparator();
    meFile->addAction(ac__FilePrint);
    meFile->addSeparator();
    meFile->addAction(ac__ConstructionExportLib);
    meFile->addAction(me__FileExportWindowsDB);
    meFile->addSeparator();
    meFile->addAction(ac__FileQuit);

    meTools = mb->addMenu(QStringLiteral("&Outils"));
    meTools->setObjectName(QStringLiteral("me__MenuTools"));
    meTools->addAction(ac__EditMaterials);
    meTools->addAction(ac__EditConstructions);
    meTools->addAction(ac__EditGlazings);
    meTools->addAction(ac__ConcreteCalculator);
    meTools->addSeparator();
    meTools->addAction(ac__ShowMeteos);
    meTools->addSeparator();
    meTools->addAction(ac__TransportEditor);
    meTools->addAction(ac__Evolution);
    meTools->addAction(ac__BuildingsCompare);

    meLCAOptions = mb->addMenu(QStringLiteral("Options &LCA"));
    meLCAOptions->setObjectName(QStringLiteral("me__MenuLCAOptions"));
    meLCAOptions->addAction(me__UseLoss);
    QMenu *useTransport = meLCAOptions->addMenu(QStringLiteral("Prendre en compte les &transports"));
    useTransport->setObjectName(QStringLiteral("me__UseTransport"));
    useTransport->addAction(me__TransportNone);
    useTransport->addAction(me__TransportStd);
    useTransport->addAction(me__TransportUser);
    // Kept as an action so that EnableActions can switch the whole submenu with one call.
    me__UseTransport = useTransport->menuAction();
    meLCAOptions->menuAction()->setVisible(false);

    meOptions = mb->addMenu(QStringLiteral("O&ptions"));
    meOptions->setObjectName(QStringLiteral("me__MenuOptions"));
    meOptions__FormLangs = meOptions->addMenu(QStringLiteral("&Traductions"));
    meOptions__FormLangs->setObjectName(QStringLiteral("meOptions__FormLangs"));
    meOptions__FormLangs->addAction(meOptionsLangDe);
    meOptions__FormLangs->addAction(meOptionsLangFr);
    meOptions__FormLangs->addAction(meOptionsLangEn);
    meOptions__FormLangs->addAction(meOptionsLangIt);
    meOptions__FormLangs->addAction(meOptionsLangSep);
    meOptions__FormLangs->addAction(ac__OptionsLangEdit);
    meOptions->addAction(acOptions__LCACalcOptions);
    meOptions->addAction(acOptions__WarnIfProjectNotSaved);
    meOptions->addAction(acOptions__OpenLastProject);
    // The same action stands in the file menu as well, so its enabled state and caption are shared
    // by both entries.
    meOptions->addAction(ac__ConstructionExportLib);
    meOptions->addAction(meOptionsLayersThicknessMM);
    meOptions->addSeparator();
    me__ApplicationFolders = meOptions->addMenu(QStringLiteral("Dossiers de l'application"));
    me__ApplicationFolders->setObjectName(QStringLiteral("me__ApplicationFolders"));
    me__ApplicationFolders->addAction(me__openCustomFolder);
    me__ApplicationFolders->addAction(me__openSharedFolder);
    me__ApplicationFolders->addAction(me__OpenInstallFolder);
    meOptions->addSeparator();
    meOptions->addAction(acOptions__ImportCustBMP);
    meOptions->addSeparator();
    meOptions->addAction(me__LCADisplayOptions);

    meHelp = mb->addMenu(QStringLiteral("&?"));
    meHelp->setObjectName(QStringLiteral("me__MenuHelp"));
    meHelp->addAction(ac__HelpIndex);
    meHelp->addAction(acHelpFlash);
    meHelp->addSeparator();
    meHelp->addAction(me__HelpUpgrade);
    meHelp->addAction(ac__UpdateConstructions);
    meHelp->addSeparator();
    meHelp->addAction(ac__HelpAbout);
    meDevonly = meHelp->addMenu(QStringLiteral("dev only"));
    meDevonly->setObjectName(QStringLiteral("meDevonly"));
    QAction *meDevTest = meDevonly->addAction(QStringLiteral("TEST (only dev version)"));
    meDevTest->setObjectName(QStringLiteral("meDevTest"));
    // The developer's test form, on its own default construction.
    connect(meDevTest, &QAction::triggered, this,
            [this] { Guarded(this, [this] { FServices.Dialogs->ShowTestForm(QString()); }); });
    meDevonly->addAction(QStringLiteral("TestRT2005"))->setCheckable(true);
    meDevonly->addAction(QStringLiteral("CryptLCAData"));
    QAction *meTestFastReportsItem = meDevonly->addAction(QStringLiteral("Test reports Item 10x"));
    meTestFastReportsItem->setObjectName(QStringLiteral("meTestFastReportsItem"));
    connect(meTestFastReportsItem, &QAction::triggered, this, [this] {
        // Eleven refreshes in a row must give one preview.
        Guarded(this, [this] {
            auto *item = dynamic_cast<TPirdItem *>(GetFocusedElement(false));
            if (!item || FUpdatingFromData)
                return;
            for (int i = 0; i < 11; ++i) {
                item->SetModified();
                Results().RefreshFocusedResults(*this);
                Results().DelayReportUpdate(*this, item);
            }
        });
    });
    // Hidden at creation; EnableActions shows the submenu when the data module reports a developer
    // version.
    meDevonly->menuAction()->setVisible(false);

    // The menus of the home tab's mode and norm buttons.
    popupModes = new QMenu(this);
    popupModes->setObjectName(QStringLiteral("popupModes"));
    me__PHB = popupModes->addAction(QStringLiteral("Physique du bâtiment"));
    me__PHB->setObjectName(QStringLiteral("me__PHB"));
    me__ecobilan = popupModes->addAction(QStringLiteral("Ecobilan"));
    me__ecobilan->setObjectName(QStringLiteral("me__ecobilan"));
    me__PHBEcobilan = popupModes->addAction(QStringLiteral("Physique du bâtiment + Ecobilan"));
    me__PHBEcobilan->setObjectName(QStringLiteral("me__PHBEcobilan"));
    // me__PHBClick casts these tags to TPirdMode, so the numbers must keep matching the values of
    // that enum.
    const std::pair<QAction *, int> modes[] = {{me__PHB, 0}, {me__ecobilan, 1}, {me__PHBEcobilan, 2}};
    for (const auto &[a, tag] : modes)
        connect(a, &QAction::triggered, this, [this, tag = tag] { me__PHBClick(tag); });
    popupNorms = new QMenu(this);
    popupNorms->setObjectName(QStringLiteral("popupNorms"));
    sbMode->setMenu(popupModes);
    sbNorm->setMenu(popupNorms);

    RebuildRecentMenus();
}

void TfmMain::CreateLayout()
{
    // A splitter holds the commands, the tree and the messages on the left and the stack of pages
    // on the right. CreateProjectTree gets the slot left free between the buttons and the message
    // field, so FTreeSlot must be in place before it is called.
    SplitterLeft = new QSplitter(Qt::Horizontal, this);
    SplitterLeft->setObjectName(QStringLiteral("SplitterLeft"));
    setCentralWidget(SplitterLeft);

    paLeft = new QWidget(SplitterLeft);
    paLeft->setObjectName(QStringLiteral("paLeft"));
    auto *column = new QVBoxLayout(paLeft);
    column->setContentsMargins(0, 0, 0, 0);
    // The commands sit above the tree, two to a row in their groups, so
    // that the tree and the pages keep the window's width.
    tbAll = new QWidget(paLeft);
    tbAll->setObjectName(QStringLiteral("tbAll"));
    auto *tools = new QGridLayout(tbAll);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    // Made ahead of the other buttons, because SetNewsImage works on it and the table below refers
    // to it.
    tbOpenNews = new QToolButton(tbAll);
    tbOpenNews->setObjectName(QStringLiteral("tbOpenNews"));
    tbOpenNews->setDefaultAction(acHelp__OpenNewsVarnok);
    SetNewsImage(15);
    // A pair gives either the action for a new button or a ready button that already has its
    // action. The order decides the place, two to a row and counted from 0: tbOpenNews at place 3
    // lands in row 1, column 1, and ac__FilePrint at place 6 in row 3, column 0.
    const std::pair<QAction *, QToolButton *> commands[] = {
        {ac__FileNew, nullptr},   {ac__FileSave, nullptr},       {ac__FileOpen, nullptr},
        {nullptr, tbOpenNews},    {ac__PirdOptionsPHB, nullptr}, {ac__PirdOptionsLCA, nullptr},
        {ac__FilePrint, nullptr}, {ac__PirdProjectLCA, nullptr},
    };
    int place = 0;
    for (const auto &[action, given] : commands) {
        QToolButton *b = given ? given : new QToolButton(tbAll);
        if (action)
            b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools->addWidget(b, place / 2, place % 2);
        ++place;
    }
    column->addWidget(tbAll);

    FTreeSlot = new QVBoxLayout;
    FTreeSlot->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 hands the column's spare height to the tree; the widgets above and below it
    // are added without one.
    column->addLayout(FTreeSlot, 1);
    // The project tree goes into FTreeSlot (created by the tree's own unit).
    htmlError = new QTextBrowser(paLeft);
    htmlError->setObjectName(QStringLiteral("htmlError"));
    htmlError->setMaximumHeight(90);
    column->addWidget(htmlError);
    ck__AutoSort = new QCheckBox(QStringLiteral("Tri automatique"), paLeft);
    ck__AutoSort->setObjectName(QStringLiteral("ck__AutoSort"));
    ck__AutoSort->setChecked(true);
    // clicked comes from the user and not from setChecked, so setting the box in code does not
    // sort the project.
    connect(ck__AutoSort, &QCheckBox::clicked, this,
            [this] { Guarded(this, [this] { ck__AutoSortClick(); }); });
    column->addWidget(ck__AutoSort);
    CreateProjectTree(*this, FTreeSlot);

    pcInfo = new QStackedWidget(SplitterLeft);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    // Each sheet scrolls on its own where the window is smaller than its
    // page needs: the pages below a small screen's window keep the room
    // their controls need, and no page widens the window for the others.
    auto page = [this](const char *name) {
        // pcInfo holds the scroll area, while the widget returned is the sheet inside it.
        // InfoSheet, ShowInfoSheet and ActiveInfoSheet translate between the two, so the ts...
        // fields must be compared with the inner widget and not with a page of the stack.
        auto *scroll = new QScrollArea(pcInfo);
        // The frame takes the sheet's name plus a suffix, as in tsItemScroll around tsItem, so a
        // search by the plain name finds only the sheet itself.
        scroll->setObjectName(QString::fromLatin1(name) + QStringLiteral("Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The sheet's frame is no stop of its own: Tab from the tree goes
        // to the page's first control.
        scroll->setFocusPolicy(Qt::NoFocus);
        auto *w = new QWidget(scroll);
        w->setObjectName(QString::fromLatin1(name));
        scroll->setWidget(w);
        pcInfo->addWidget(scroll);
        return w;
    };
    tsProject = page("tsProject");
    tsGroup = page("tsGroup");
    tsItem = page("tsItem");
    tsTechnical = page("tsTechnical");
    tsEnergy = page("tsEnergy");
    tsEmpty = page("tsEmpty");
    tsWindow = page("tsWindow");
    tsProjectLCA = page("tsProjectLCA");
    tsNone = page("tsNone");
    tsTechnicalFolder = page("tsTechnicalFolder");
    tsElementsFolder = page("tsElementsFolder");

    // The home tab's switches of content, analysis mode and norm.
    auto *home = new QVBoxLayout(tsProject);
    auto *switches = new QHBoxLayout;
    rb__ConstrElements = new QRadioButton(QStringLiteral("Eléments de construction"), tsProject);
    rb__ConstrElements->setObjectName(QStringLiteral("rb__ConstrElements"));
    rb__CompleteBuiding = new QRadioButton(QStringLiteral("Bâtiment complet"), tsProject);
    rb__CompleteBuiding->setObjectName(QStringLiteral("rb__CompleteBuiding"));
    // The numbers are cast to TPirdContent in rb__ConstrElementsClick and must match that enum. As
    // setChecked does not emit clicked, the buttons can be set from the project's data without
    // marking the project as modified.
    connect(rb__ConstrElements, &QRadioButton::clicked, this, [this] { rb__ConstrElementsClick(0); });
    connect(rb__CompleteBuiding, &QRadioButton::clicked, this, [this] { rb__ConstrElementsClick(1); });
    sbMode = new QToolButton(tsProject);
    sbMode->setObjectName(QStringLiteral("sbMode"));
    // InstantPopup opens the menu at the press, with no action of the button's own. The menus
    // themselves are attached in CreateMenus.
    sbMode->setPopupMode(QToolButton::InstantPopup);
    sbNorm = new QToolButton(tsProject);
    sbNorm->setObjectName(QStringLiteral("sbNorm"));
    sbNorm->setPopupMode(QToolButton::InstantPopup);
    switches->addWidget(sbMode);
    switches->addWidget(sbNorm);
    switches->addWidget(rb__ConstrElements);
    switches->addWidget(rb__CompleteBuiding);
    switches->addStretch(1);
    home->addLayout(switches);
    laWarningZones = new QLabel(tsProject);
    laWarningZones->setObjectName(QStringLiteral("laWarningZones"));
    laWarningZones->setWordWrap(true);
    // Starts hidden, and UpdateZoneWarnings only fills in its text without showing it.
    laWarningZones->setVisible(false);
    home->addWidget(laWarningZones);
    home->addStretch(1);

    SplitterLeft->addWidget(paLeft);
    SplitterLeft->addWidget(pcInfo);
    // The tree keeps its width when the window is resized: room for the
    // names and U values of a usual project.
    SplitterLeft->setStretchFactor(0, 0);
    SplitterLeft->setStretchFactor(1, 1);
    SplitterLeft->setCollapsible(0, false);
    SplitterLeft->setCollapsible(1, false);
    // A splitter treats these as shares of the width it has, here 340 out of 1280. A width stored
    // in an earlier session replaces them in LoadFormStorage.
    SplitterLeft->setSizes({340, 940});
}

// ---- settings store --------------------------------------------------------------

void TfmMain::LoadFormStorage()
{
    // The current states are passed as defaults, so an entry missing from the store leaves a
    // switch as it was created. Needs the actions, the splitter and the menus, and therefore comes
    // at the end of the constructor.
    const TAppStorage &st = *FAppStorage;
    acOptions__WarnIfProjectNotSaved->setChecked(
        st.ReadBoolean(FormPath + QStringLiteral("acOptions__WarnIfProjectNotSaved.Checked"),
                       acOptions__WarnIfProjectNotSaved->isChecked()));
    acOptions__OpenLastProject->setChecked(
        st.ReadBoolean(FormPath + QStringLiteral("acOptions__OpenLastProject.Checked"),
                       acOptions__OpenLastProject->isChecked()));
    // The item can be checked only if the stored value is true. With nothing stored a click leaves
    // it unchecked, and GetMainFrmOptions then leaves the thickness option out.
    const bool mm = st.ReadBoolean(FormPath + QStringLiteral("meOptionsLayersThicknessMM.Checked"), false);
    meOptionsLayersThicknessMM->setCheckable(mm);
    meOptionsLayersThicknessMM->setChecked(mm);
    // -1 means that no width is stored. The pages get the rest of the window but never less than
    // 100: a stored 340 in a window 1200 wide gives 340 and 860, and in one only 400 wide 340 and
    // 100.
    const int w = st.ReadInteger(FormPath + QStringLiteral("paLeft.Width"), -1);
    if (w > 0)
        SplitterLeft->setSizes({w, qMax(100, width() - w)});
    FMRU.SetItems(st.ReadStringList(FormPath + QStringLiteral("MRU")));
    FMRUFolders.SetItems(st.ReadStringList(FormPath + QStringLiteral("MRUFolders")));
    RebuildRecentMenus();
    FServices.Results->LoadStoredSwitches(*FAppStorage, FormPath);
}

void TfmMain::SaveFormStorage()
{
    // Counterpart of LoadFormStorage: the keys must match pair by pair. Called from closeEvent
    // once the close is agreed. The recent lists are written here too, although StoreRecentLists
    // already does so when a command changes them.
    TAppStorage &st = *FAppStorage;
    st.WriteBoolean(FormPath + QStringLiteral("acOptions__WarnIfProjectNotSaved.Checked"),
                    acOptions__WarnIfProjectNotSaved->isChecked());
    st.WriteBoolean(FormPath + QStringLiteral("acOptions__OpenLastProject.Checked"),
                    acOptions__OpenLastProject->isChecked());
    st.WriteBoolean(FormPath + QStringLiteral("meOptionsLayersThicknessMM.Checked"),
                    meOptionsLayersThicknessMM->isChecked());
    st.WriteInteger(FormPath + QStringLiteral("paLeft.Width"), paLeft->width());
    st.WriteStringList(FormPath + QStringLiteral("MRU"), FMRU.Items());
    st.WriteStringList(FormPath + QStringLiteral("MRUFolders"), FMRUFolders.Items());
    FServices.Results->SaveStoredSwitches(st, FormPath);
}

void TfmMain::RebuildRecentMenus()
{
    // May be called before the menus exist, and then has nothing to fill. Otherwise both menus are
    // emptied and built anew from the lists, and an empty list disables its menu.
    if (!me__FileOpenRecent)
        return;
    me__FileOpenRecent->clear();
    int n = 0;
    // The second file, say C:\a.pird, is listed as "&2 C:\a.pird", so the key 2 picks it. The name
    // is filled in last, so that a percent sign followed by a digit in a path is not taken for a
    // placeholder.
    for (const QString &f : FMRU.Items()) {
        ++n;
        // Numbered with a space after the accelerator.
        QAction *a = me__FileOpenRecent->addAction(QStringLiteral("&%1 %2").arg(n).arg(f));
        // The name is captured by value, because the list may have changed by the time the entry
        // is picked.
        connect(a, &QAction::triggered, this, [this, f] { MRUClick(f); });
    }
    me__FileOpenRecentFolder->clear();
    for (const QString &d : FMRUFolders.Items()) {
        QAction *a = me__FileOpenRecentFolder->addAction(d);
        connect(a, &QAction::triggered, this, [this, d] { MRUFoldersClick(d); });
    }
    me__FileOpenRecent->setEnabled(!FMRU.IsEmpty());
    me__FileOpenRecentFolder->setEnabled(!FMRUFolders.IsEmpty());
}

// ---- window events -----------------------------------------------------------------

void TfmMain::SetNewsImage(int Index)
{
    // Does nothing until the layout has made the button.
    if (!tbOpenNews)
        return;
    // The index is kept on the button as a dynamic property. The callers here pass 14 for waiting
    // news and 15 otherwise, and only 14 changes the look.
    tbOpenNews->setProperty("imageIndex", Index);
    // Waiting news stand out.
    QFont f = tbOpenNews->font();
    f.setBold(Index == 14);
    tbOpenNews->setFont(f);
}

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    qCDebug(lcStartup) << "main window shown";
    // The answer comes later; the window does not wait for it. After a
    // close it is dropped.
    FServices.Network->CheckNews(this, [this](bool news) {
        if (isVisible())
            SetNewsImage(news ? 14 : 15);
    });
    // At the first show FInitialized is still false, so this call disables the whole window until
    // the start-up has gone through its loading.
    EnableActions();
    // A window can be shown several times, for instance after being hidden. FStartupPosted lets
    // only the first show post the start-up, even if another one comes before the posted call has
    // run.
    if (!FInitialized && !FStartupPosted) {
        FStartupPosted = true;
        // Queued, so that the show event ends first and the long loading starts from the event
        // loop instead of from inside the show.
        QMetaObject::invokeMethod(
            this, [this] { WMAppStartup(); }, Qt::QueuedConnection);
    }
}

void TfmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back from a dialog or another program, the state behind the enabling rules may have changed,
    // so they are applied again. Losing the activation is of no interest.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        EnableActions();
}

// Typing is confirmed before CloseProject(true) looks at the project, so that a last edit counts
// as a change. EAbort is a refusal by the user and keeps the window open without a message;
// another exception is shown first and keeps it open too. Without a data module nothing stands in
// the way of closing.
void TfmMain::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    ConfirmFocusedTyping();
    if (dmTormeli) {
        try {
            CanClose = dmTormeli->CloseProject(true);
        } catch (const EAbort &) {
            CanClose = false;
        } catch (const std::exception &e) {
            DisplayError(ExceptionText(e));
            CanClose = false;
        }
    }
}

void TfmMain::wheelEvent(QWheelEvent *event)
{
    // The report preview is offered the wheel first; only a turn it does not use goes on to the
    // normal handling.
    if (Results().ElementReportWheel(*this, event->angleDelta().y()))
        event->accept();
    else
        QMainWindow::wheelEvent(event);
}

bool TfmMain::focusNextPrevChild(bool next)
{
    // The tree and the page it shows are read side by side: Tab from the
    // tree enters the page at its first field, wherever the page's controls
    // sit in the window's own order, and Shift+Tab from there goes back.
    // The page's order is looked for only where Tab leaves the tree or
    // Shift+Tab may leave the page, not at every Tab through its fields.
    QWidget *focus = QApplication::focusWidget();
    QWidget *page = vtProject ? ActiveInfoSheet() : nullptr;
    const bool fromTree = next && focus == vtProject;
    if (!page || !(fromTree || (!next && page->isAncestorOf(focus))))
        return QMainWindow::focusNextPrevChild(next);
    QWidget *first = FirstFieldInShownOrder(page);
    if (first && fromTree) {
        // Scroll areas can be nested, so each one above the field is asked to bring it into view,
        // from the innermost outwards.
        for (QWidget *p = first->parentWidget(); p; p = p->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(p))
                scroll->ensureWidgetVisible(first);
        first->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Only Shift+Tab gets here, and only from the first field does it return to the tree. From the
    // page's other fields it moves back as usual.
    if (first && focus == first) {
        vtProject->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return QMainWindow::focusNextPrevChild(next);
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // A calculation loop that lets events through still uses the project.
    if (TLongWorkGuard::Running()) {
        event->ignore();
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    // Written only after the close has been agreed, so a refused close saves nothing here. The
    // project is already closed at this point, and what follows must rely on the window and the
    // data modules alone.
    SaveFormStorage();
    if (dmTormeli) {
        try {
            if (dmLCA)
                dmLCA->SaveUserTransports();
            SaveLCAPrefs(dmTormeli->LCAprefs(), TdmTormeli::GetLCAOptionsFilename());
        } catch (const std::exception &) {
            // Display preferences that cannot be written are not worth a
            // refused close.
        }
    }
    // An about box still open goes with the main window.
    CloseAbout();
    event->accept();
}

// ---- start-up ------------------------------------------------------------------------

QString TfmMain::ProjectFileFromParams(const QStringList &Params)
{
    // With several project files named, the last existing one wins. The suffix is compared without
    // regard to case, so house.PIRD counts, while a folder of that name does not. An empty result
    // means that no existing project file was named.
    QString file;
    for (const QString &p : Params) {
        const QFileInfo fi(p);
        if (fi.suffix().compare(QLatin1String("pird"), Qt::CaseInsensitive) == 0 && fi.isFile())
            file = p;
    }
    return file;
}

QStringList TfmMain::ProjectFilesNotFoundInParams(const QStringList &Params)
{
    // Gathers what ProjectFileFromParams leaves out: names with the project suffix that are no
    // existing file. With a.pird present, b.pird absent and a notes.txt, that method gives a.pird,
    // this one b.pird, and both ignore the text file.
    QStringList named;
    for (const QString &p : Params) {
        const QFileInfo fi(p);
        if (fi.suffix().compare(QLatin1String("pird"), Qt::CaseInsensitive) == 0 && !fi.isFile())
            named << p;
    }
    return named;
}

void TfmMain::ShowStartupException(const QString &What)
{
    // Must work when the start-up fails before there is a data module: Tr then returns its default
    // texts. The only button has place 0, which serves as both the default and the cancel answer.
    const QString caption = Tr(QStringLiteral("warning"), QStringLiteral("Attention"));
    const QString text =
        Tr(QStringLiteral("StartupFailed"),
           QStringLiteral("Le démarrage de l'application a été interrompu par une erreur:")) +
        QLatin1Char('\n') + What;
    ShowBigMessage(caption, text, {Tr(QStringLiteral("ok"), QStringLiteral("OK"))}, 0, 0);
}

// Does the whole start-up once: translation and splash, the libraries one after another, then a
// project, which is the one of the command line, else the last one, else a new one. What follows
// the try block (recent folders, legend colours, adverts, enabling rules) runs whether or not the
// loading succeeded.
void TfmMain::WMAppStartup()
{
    if (FStartupRan)
        return;
    FStartupRan = true;
    qCDebug(lcStartup) << "start-up loading begins";
    // Decides on the splash: a start with parameters goes without it, so the later code may close
    // one only in the case without.
    const bool noParams = FParams.isEmpty();
    bool newProjectTried = false;
    // Nothing may leave this handler: it runs from the event loop. The trap
    // therefore also holds the first translation and the splash.
    try {
        // Thrown into this method's own catch, so that a missing module is reported in the same
        // way as an error while loading.
        if (!dmTormeli)
            throw EAppError(QStringLiteral("the central data module does not exist"));
        // Runs ahead of the splash, in the dictionary's current language. The user's language is
        // made active just after, and TranslateAllForms applies it further down, when the splash
        // is already up.
        AfterTranslate(dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0);
        if (dmTormeli->dico())
            dmTormeli->dico()->SetActiveLang(dmTormeli->defaultLangId());
        ApplyQtTranslations(dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0);
        if (noParams)
            Showabout(true);
        const qint64 startTick = Ticks();
        // Lets the splash be painted. The same call between the loading steps below keeps the
        // windows redrawn while this handler holds up the event loop.
        QCoreApplication::processEvents();
        const int lang = dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0;
        CheckLanguageAction(lang);
        if (dmTormeli->dico())
            dmTormeli->dico()->TranslateAllForms();

        // Has a try block of its own: a file association that cannot be set goes to the log and
        // does not end the start-up.
        try {
            dmTormeli->CheckFilesAssociation();
            qCDebug(lcStartup) << "file association checked";
        } catch (const std::exception &e) {
            qCDebug(lcStartup).noquote() << "file association failed:" << ExceptionText(e);
        }

        {
            // The window becomes usable whatever happens while loading.
            struct TInitGuard {
                bool &flag;
                // A destructor also runs when a loader throws, so the flag is set in both cases.
                // The flag alone enables nothing; the next EnableActions passes it on to the
                // window.
                ~TInitGuard() { flag = true; }
            } initGuard{FInitialized};
            // The loaders share this list for their remarks, so that the user gets one message at
            // the end instead of one per library.
            QStringList readComments;
            QCoreApplication::processEvents();
            dmTormeli->LoadMeteos(readComments);
            dmTormeli->LoadPirdOptions();
            dmTormeli->PerformActionsAtNewBuildFirstRun();
            QCoreApplication::processEvents();
            dmTormeli->LoadMaterials(readComments);
            QCoreApplication::processEvents();
            dmTormeli->LoadGlazings(readComments);
            QCoreApplication::processEvents();
            dmTormeli->LoadWinDBs(readComments);
            QCoreApplication::processEvents();
            if (!readComments.isEmpty()) {
                const int answer = dmTormeli->ShowBigMessage(
                    Tr(QStringLiteral("warning"), QStringLiteral("Attention")),
                    readComments.join(QLatin1Char('\n')),
                    {Tr(QStringLiteral("ok"), QStringLiteral("OK")),
                     Tr(QStringLiteral("CloseProgram"), QStringLiteral("Fermer l'application"))},
                    0, 1);
                // Answer 1 is the place of the closing button in the list above, counted from 0.
                if (answer == 1)
                    close();
            }
            dmTormeli->AboutProgress(Tr(QStringLiteral("DBsLoaded"), QStringLiteral("Chargements terminé")));
        }

        // A project named on the command line that cannot be opened is named
        // with the reason; the start then goes on as without it.
        for (const QString &named : ProjectFilesNotFoundInParams(FParams))
            Guarded(this, [&named] { TPirdProject::RefuseNonProjectFile(named); });
        QString file = ProjectFileFromParams(FParams);
        bool opened = false;
        if (!file.isEmpty()) {
            qCDebug(lcStartup).noquote() << "opening the project of the command line:" << file;
            // The canonical path is absolute and has its links resolved. The test against the last
            // project further down compares paths in this form. It is empty when the file cannot
            // be found, and the name then stays as given.
            const QString longName = QFileInfo(file).canonicalFilePath();
            if (!longName.isEmpty())
                file = longName;
            Guarded(this, [&] {
                doFileOpen(file);
                // Reached only when doFileOpen returns without throwing. After a refused file the
                // start goes on to the last project or a new one.
                opened = true;
            });
        }
        if (!opened) {
            // The last project is the front of the recent list. If the list is empty, the switch
            // is off, the file is gone or it was refused just now, a new project is made instead.
            const QString last = FMRU.IsEmpty() ? QString() : FMRU.Items().first();
            // The file just refused is not tried a second time.
            if (acOptions__OpenLastProject->isChecked() && !last.isEmpty() && QFileInfo::exists(last) &&
                QFileInfo(last).canonicalFilePath() != file) {
                qCDebug(lcStartup).noquote() << "reopening the last project:" << last;
                // Not wrapped in Guarded: an exception goes to the outer catch, which reports it
                // and makes a new project if none is open.
                dmTormeli->LoadProject(last, ck__AutoSort->isChecked());
            } else {
                // Set before the call, so that the catch below does not repeat the attempt when
                // this very call has thrown.
                newProjectTried = true;
                dmTormeli->NewProject(NewProjectOpts);
            }
        }

        if (noParams && AboutIsVisible()) {
            // The time the splash has been up is handed on for the closing delay. The cap of
            // 1000000 keeps the value inside an int, and a clock that has gone backwards closes
            // the box at once instead of passing a negative time.
            const qint64 now = Ticks();
            if (now < startTick)
                CloseAbout();
            else
                AboutCloseDelayed(int(qMin<qint64>(now - startTick, 1000000)));
        }
        UpdateIndicatorLabels();
    } catch (const std::exception &e) {
        // Closed ahead of the error message, so that the splash does not stay up beside it.
        if (noParams && AboutIsVisible())
            CloseAbout();
        // A window left disabled would be a dead program.
        FInitialized = true;
        // The user who declined to read a project needs no message.
        if (!dynamic_cast<const EAbort *>(&e))
            ShowStartupException(ExceptionText(e));
        // Last resort when nothing is open, and its own failure is reported too. Skipped when
        // creating a new project is what failed in the first place.
        if (dmTormeli && !dmTormeli->project() && !newProjectTried) {
            try {
                dmTormeli->NewProject(NewProjectOpts);
            } catch (const std::exception &e2) {
                if (!dynamic_cast<const EAbort *>(&e2))
                    ShowStartupException(ExceptionText(e2));
            }
        }
    }

    // Runs when a project may already have been opened and listed, so the front of the list is the
    // latest file. Its folder becomes the starting folder of the dialogs, provided it still
    // exists.
    if (!FMRU.IsEmpty()) {
        const QString folder = QFileInfo(FMRU.Items().first()).absolutePath();
        if (QFileInfo(folder).isDir())
            FDialogFolder = folder;
        // Added from the first to the last: the last entry's folder ends first.
        for (const QString &f : FMRU.Items())
            FMRUFolders.Add(QFileInfo(f).absolutePath());
        RebuildRecentMenus();
    }
    UpdateLegendColors();
    // Comes after the rest and inside Guarded, so that adverts that cannot be loaded do not stop
    // the start.
    if (dmTormeli)
        Guarded(this, [] { dmTormeli->MatAdverts().LoadAdverts(); });
    EnableActions();
    qCDebug(lcStartup) << "application ready";
}

// ---- enabling rules, caption, translation ---------------------------------------------

void TfmMain::EnableActions()
{
    // The one place for the enabling rules. It reads the state afresh from the data module and
    // copes with a missing module or project, so a caller need not know what has changed. It also
    // brings the caption and the focused page's state up to date.
    TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    const bool P = prj != nullptr;
    // All three are false without a project, so the rules below can use them without asking the
    // data module again.
    const bool lca = P && dmTormeli->IsLCA();
    const bool phb = P && dmTormeli->IsPHB();
    const bool bld = P && dmTormeli->IsBLD();

    // Disables or enables the window as a whole, menus and pages included; the single actions keep
    // their own state underneath.
    setEnabled(FInitialized);
    const bool dicoEdit = dmTormeli && dmTormeli->ShowAndSaveDico();
    ac__OptionsLangEdit->setVisible(dicoEdit);
    meOptionsLangSep->setVisible(dicoEdit);
    meDevonly->menuAction()->setVisible(dmTormeli && dmTormeli->devVersion());
    ac__FileNew->setEnabled(true);
    ac__FilePrint->setEnabled(P);
    UpdateSaveAction();
    ac__FileOpen->setEnabled(FInitialized);
    ac__FileSaveAs->setEnabled(P);
    ac__FileClose->setEnabled(P);
    ac__PirdOptionsPHB->setEnabled(P && phb);
    ac__PirdProjectLCA->setEnabled(P && bld);
    ac__PirdOptionsLCA->setEnabled(P && lca);
    ac__Evolution->setEnabled(P && lca);
    ac__BuildingsCompare->setEnabled(P && lca);
    if (P) {
        // The project's norm decides what can be set: its flag F[0] goes with the transports and
        // F[1] with the losses. Both also need a mode with LCA.
        const TLCANormFlags &F = LCANormFlags[prj->LCACalcNorm];
        me__UseLoss->setEnabled(lca && F[1]);
        me__UseTransport->setEnabled(lca && F[0]);
        ac__TransportEditor->setEnabled(lca && F[0]);
    }
    UpdateMainCaption();
    acOptions__ImportCustBMP->setVisible(true);
    const bool dev = dmTormeli && dmTormeli->devVersion();
    ac__Import->setEnabled(dev);
    ac__Import->setVisible(dev);
    bool concrete = false;
    // The calculator is offered for two data versions only, and the version is asked for only in a
    // mode with LCA. In other cases it stays disabled.
    if (lca) {
        const TLCADataVersion v = dmTormeli->LCAGetDataVersion();
        concrete = v == TLCADataVersion::datKBOB2022v6 || v == TLCADataVersion::datKBOB2022v62;
    }
    ac__ConcreteCalculator->setEnabled(concrete);
    // No page has anything to show without a project, so tsNone takes the place of whatever was on
    // display.
    if (!P)
        ShowInfoSheet(tsNone);
    FServices.Results->RefreshFocusedPageState(*this);
}

void TfmMain::UpdateSaveAction()
{
    const TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    // A field or cell holding typing not confirmed yet has something to
    // save: Save confirms it first.
    ac__FileSave->setEnabled(prj && (prj->GetModified() || HoldsUnconfirmedTyping(focusWidget())));
}

void TfmMain::UpdateMainCaption()
{
    // A project with a file shows the short version and the file's name. One not saved yet has an
    // empty file name and shows the full version instead.
    const QString file = dmTormeli ? dmTormeli->GetCurrentFileName() : QString();
    if (!file.isEmpty())
        setWindowTitle(TdmTormeli::ApplicationName() + QLatin1Char(' ') +
                       TdmTormeli::ApplicationShortVersion() + QStringLiteral(": ") + file);
    else
        setWindowTitle(TdmTormeli::ApplicationName() + QLatin1Char(' ') + TdmTormeli::ApplicationVersion());
}

// Redoes what is put together in code from translated texts: the about entry with the program's
// name, the norm popup, the labels and the texts of pages and tree. The parameter is not used, as
// the active language is read from the dictionary.
void TfmMain::AfterTranslate(int /*ActiveLang*/)
{
    // The LCA module has a dictionary of its own, which must follow the program's language before
    // the norm names and labels below are fetched.
    if (dmLCA && dmLCA->dico() && dmTormeli && dmTormeli->dico())
        dmLCA->dico()->SetActiveLang(dmTormeli->dico()->ActiveLang());
    UpdateMainCaption();
    const QString aboutCaption = Tr(QStringLiteral("ac__HelpAbout"), QStringLiteral("&A propos de..."));
    ac__HelpAbout->setText(aboutCaption + QLatin1Char(' ') + TdmTormeli::ApplicationName() +
                           QStringLiteral("..."));
    // Its name is stored with its state, so it carries no ident of its own.
    meOptionsLayersThicknessMM->setText(
        Tr(QStringLiteral("OptionsLayersThicknessMM"), QStringLiteral("Epaisseur des couches en [mm]")));

    // clear() also deletes the entries the menu owns, together with their connections, so repeated
    // translations do not pile up entries.
    popupNorms->clear();
    for (int n = 0; n < EnumCount<TLCANorm>(); ++n) {
        QString name;
        GetNormDisplayName(TLCANorm(n), name);
        QAction *a = popupNorms->addAction(name);
        a->setData(n);
        // me__NormChangeClick casts n back to TLCANorm, so the loop's counting from 0 must agree
        // with the values of that enum.
        connect(a, &QAction::triggered, this, [this, n] { me__NormChangeClick(n); });
    }
    FServices.Pages->UpdateModeDescription(*this);
    FServices.Pages->AfterTranslate(*this);
    FServices.Results->AfterTranslate(*this);
    UpdateZoneWarnings();
    UpdateIndicatorLabels();
    RetranslateProjectTree(*this);
}

void TfmMain::UpdateIndicatorLabels()
{
    // With no indicator at position 1 there is nothing to name yet, for instance while the
    // start-up has not got that far.
    if (!dmLCA || !dmLCA->GetIndicatorAtPos(1))
        return;
    FServices.Results->UpdateIndicatorLabels(*this);
}

void TfmMain::UpdateLegendColors()
{
    FServices.Results->UpdateLegendColors(*this);
}

void TfmMain::UpdateZoneWarnings()
{
    TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    if (!prj)
        return;
    QString text = prj->HasZoneNotValidForLCA()
                       ? Tr(QStringLiteral("WarningZonesNotValid"), QStringLiteral("warning zones not valid"))
                       : Tr(QStringLiteral("WarningNotAllZones"), QStringLiteral("warning not all zones"));
    // Puts the norm's name in place of the marker *calcnorm*, whose 10 characters are the 10 in
    // replace. It is searched without regard to case and only its first occurrence is replaced; a
    // translation without it is used as it stands.
    const qsizetype at = text.indexOf(QLatin1String("*calcnorm*"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString norm;
        GetNormDisplayName(prj->LCACalcNorm, norm);
        text.replace(at, 10, norm);
    }
    laWarningZones->setText(text);
}

// ---- file commands --------------------------------------------------------------------

void TfmMain::ac__FileNewExecute()
{
    if (!dmTormeli)
        return;
    // Confirmed first, so that a last edit counts when the old project is checked for saving.
    ConfirmFocusedTyping();
    Guarded(this, [] { dmTormeli->NewProject(NewProjectOpts); });
    EnableActions();
    UpdateIndicatorLabels();
}

void TfmMain::ac__FileOpenExecute()
{
    // Before the dialog takes the focus.
    ConfirmFocusedTyping();
    const QString f = QFileDialog::getOpenFileName(this, QString(), FDialogFolder);
    if (!f.isEmpty())
        Guarded(this, [this, &f] { doFileOpen(f); });
}

// The common way to open a project for the dialog, the recent list, a drop and the command line.
// It may throw and leaves the catching to its caller. The lists are touched only after LoadProject
// has returned, so a refused file is not entered.
void TfmMain::doFileOpen(const QString &FileName)
{
    ConfirmFocusedTyping();
    dmTormeli->LoadProject(FileName, ck__AutoSort->isChecked());
    AddToRecentLists(FileName);
    EnableActions();
    UpdateIndicatorLabels();
}

// Catches by itself, unlike doFileOpen, and does not enter the imported file in the recent lists.
void TfmMain::doFileImport(const QString &FileName)
{
    ConfirmFocusedTyping();
    Guarded(this, [&FileName] { dmTormeli->ImportOstrelProject(FileName); });
    EnableActions();
    UpdateIndicatorLabels();
}

void TfmMain::AddToRecentLists(const QString &FileName)
{
    FMRU.Add(FileName);
    FMRUFolders.Add(QFileInfo(FileName).absolutePath());
    RebuildRecentMenus();
    // Stored at once and not only on closing, so that the lists survive a session that does not
    // end normally.
    StoreRecentLists(true, true);
}

void TfmMain::StoreRecentLists(bool Files, bool Folders)
{
    if (Files)
        FAppStorage->WriteStringList(FormPath + QStringLiteral("MRU"), FMRU.Items());
    if (Folders)
        FAppStorage->WriteStringList(FormPath + QStringLiteral("MRUFolders"), FMRUFolders.Items());
}

void TfmMain::MRUClick(const QString &FileName)
{
    // A file gone since it was listed (or a folder in its place) leaves the
    // list; the opening then refuses it by name, the open project untouched.
    if (!QFileInfo(FileName).isFile()) {
        // Only the file list has changed, so only that one is stored.
        FMRU.Remove(FileName);
        RebuildRecentMenus();
        StoreRecentLists(true, false);
    }
    Guarded(this, [this, &FileName] { doFileOpen(FileName); });
}

void TfmMain::MRUFoldersClick(const QString &Folder)
{
    // An existing folder becomes the starting folder and the open dialog appears in it. One that
    // is gone is taken off the list and no dialog opens.
    if (QFileInfo(Folder).isDir()) {
        FDialogFolder = Folder;
        ac__FileOpenExecute();
    } else {
        FMRUFolders.Remove(Folder);
        RebuildRecentMenus();
        StoreRecentLists(false, true);
    }
}

void TfmMain::ac__FileSaveExecute()
{
    if (!dmTormeli || !dmTormeli->project())
        return;
    ConfirmFocusedTyping();
    const QString current = dmTormeli->GetCurrentFileName();
    // A project that has no file yet needs a name first, so Save turns into Save as.
    if (current.isEmpty()) {
        SaveProjectAs();
        return;
    }
    // The check of the last write is asked for here, where the project's own file is written
    // again; SaveProjectAs passes 0 for the file the user has just picked.
    Guarded(this, [&current] { dmTormeli->SaveProject(current, TdmTormeli::psa_checklastwrite); });
    EnableActions();
}

void TfmMain::SaveProjectAs()
{
    if (!dmTormeli || !dmTormeli->project())
        return;
    ConfirmFocusedTyping();
    QString proposed = dmTormeli->GetCurrentFileName();
    // Without a current file the name comes from a translated default: "nouveau projet.bld" loses
    // its suffix and is proposed as "nouveau projet.pird" in FDialogFolder.
    if (proposed.isEmpty()) {
        const QFileInfo fi(Tr(QStringLiteral("Newfilename"), QStringLiteral("nouveau projet.bld")));
        proposed = QDir(FDialogFolder).filePath(fi.completeBaseName() + QStringLiteral(".pird"));
    }
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets this one.
    dlg.setDefaultSuffix(QStringLiteral("pird"));
    dlg.setNameFilters({FileTypeFilter(QStringLiteral("PirdFiles"), QStringLiteral("Fichier projet"),
                                       QStringLiteral("*.pird")),
                        AllFilesFilter()});
    dlg.selectFile(proposed);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString name = dlg.selectedFiles().first();
    bool saved = false;
    Guarded(this, [&] {
        dmTormeli->SaveProject(name, 0);
        // Reached only when SaveProject has returned normally, so a failed save does not enter the
        // name in the recent files. EnableActions runs in both cases.
        saved = true;
    });
    if (saved) {
        FMRU.Add(name);
        RebuildRecentMenus();
        StoreRecentLists(true, false);
    }
    EnableActions();
}

void TfmMain::ac__FileCloseExecute()
{
    if (!dmTormeli)
        return;
    ConfirmFocusedTyping();
    Guarded(this, [] { dmTormeli->CloseProject(true); });
    EnableActions();
}

void TfmMain::ac__FilePrintExecute()
{
    if (!dmTormeli || !dmTormeli->project())
        return;
    ConfirmFocusedTyping();
    Guarded(this, [this] { FServices.Results->PrintProject(*this); });
}

// Opens the first name that is an existing file and leaves the others alone, even if that opening
// is refused.
void TfmMain::DragDropDrop(const QStringList &FileNames)
{
    for (const QString &f : FileNames) {
        if (!f.isEmpty() && QFileInfo(f).isFile()) {
            Guarded(this, [this, &f] { doFileOpen(f); });
            return;
        }
    }
}

void TfmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts whatever carries URLs; whether there is a file among them that can be opened is
    // settled only at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent *event)
{
    QStringList names;
    // toLocalFile gives an empty string for a URL that is not a local file. DragDropDrop skips
    // such names.
    for (const QUrl &u : event->mimeData()->urls())
        names << u.toLocalFile();
    event->acceptProposedAction();
    DragDropDrop(names);
}

void TfmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A resize can arrive before the tree or a project exists. Otherwise the physics display of
    // the focused item is updated for the new size; other kinds of node need nothing here.
    if (!vtProject || !dmTormeli || !dmTormeli->project())
        return;
    if (auto *item = dynamic_cast<TPirdItem *>(GetFocusedElement(false)))
        FServices.Results->UpdateElementPhysics(*this, item);
}

// ---- language ------------------------------------------------------------------------

void TfmMain::meOptionsLangAnyClick(int Lang)
{
    if (!dmTormeli || !dmTormeli->dico())
        return;
    TTranslater *dico = dmTormeli->dico();
    // The dictionary switches first, because the language name stored below and the retranslation
    // both follow its active language. The page on display is refilled last, when the new texts
    // are in place.
    dico->SetActiveLang(Lang);
    ApplyQtTranslations(Lang);
    WriteOptionString(optLocation_user, QStringLiteral("info"), QStringLiteral("lang"), false,
                      dico->ActiveLangName());
    CheckLanguageAction(Lang);
    dico->TranslateAllForms();
    RefreshShownPage();
}

void TfmMain::RefreshShownPage()
{
    // Also does nothing while the focus is changing or an item is being updated: refilling the
    // page then would start the same work again from inside itself.
    if (!vtProject || !dmTormeli || !dmTormeli->project() || FFocusChanging || FUpdatingItem)
        return;
    vtProject->RefreshReadinessMessage();
    QWidget *shown = ActiveInfoSheet();
    if (!shown || shown == tsNone || shown == tsEmpty)
        return;
    // The building's results have no tree node of their own.
    if (shown == tsProjectLCA) {
        // false shows the building's results again without asking for a new calculation;
        // EditLibraries passes true when the libraries have changed.
        Guarded(this, [this] { FServices.Results->RefreshProjectLCA(*this, false); });
        return;
    }
    // The other pages are filled from the focused node (else the selected
    // one) as when it is picked: texts, lists, charts, drawing and advert.
    vtProject->vtProjectFocusChanged(vtProject->selectionModel()->currentIndex());
}

namespace
{

// What each item computes with from the libraries, as they hold it now.
QHash<TPirdItem *, QString> LibraryEntriesOfItems(const TPirdProject *project)
{
    // Maps an item to the XML of its library entries joined into one text, so that two snapshots
    // can be compared as strings. Entries without an object are skipped, and elements that are not
    // a TPirdItem do not appear.
    QHash<TPirdItem *, QString> texts;
    if (!project)
        return texts;
    for (TPirdElem *e : project->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e)) {
            TUsedMatDBList used;
            item->FillUsedMaterialsDB(used);
            QString text;
            for (const auto &entry : std::as_const(used))
                if (entry.second)
                    text += SaveToXMLString(*entry.second);
            texts.insert(item, text);
        }
    return texts;
}

} // namespace

// Finds out by comparison whether an editor changed something the open project uses: a snapshot,
// the editor, a reload of the entries, a second snapshot. Only items whose text differs are marked
// as modified, so just looking through a library does not leave the project unsaved.
void TfmMain::EditLibraries(const std::function<void()> &show)
{
    const TPirdProject *project = CurrentProject();
    const QHash<TPirdItem *, QString> before = LibraryEntriesOfItems(project);
    Guarded(this, show);
    // The browser may have closed the project or opened another.
    if (!project || CurrentProject() != project)
        return;
    // The items load their library entries again before the second snapshot, so that it shows what
    // they work with after the edit.
    for (TPirdElem *e : project->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            item->LoadMatDB(false);
    const QHash<TPirdItem *, QString> after = LibraryEntriesOfItems(project);
    bool changed = false;
    // value() gives an empty text for an item missing from the first snapshot, so such an item
    // counts as changed as soon as it uses an entry.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value()) {
            it.key()->SetModified();
            changed = true;
        }
    if (!changed)
        return;
    EnableActions();
    // The building's page shows the last calculation: it is made again.
    if (ActiveInfoSheet() == tsProjectLCA && vtProject) {
        vtProject->RefreshReadinessMessage();
        Guarded(this, [this] { FServices.Results->RefreshProjectLCA(*this, true); });
    } else {
        RefreshShownPage();
    }
}

void TfmMain::CheckLanguageAction(int Lang)
{
    // Compares the tags given in CreateActions, so the order of this list does not matter. An
    // unknown language leaves none of the four checked.
    for (QAction *a : {meOptionsLangFr, meOptionsLangDe, meOptionsLangIt, meOptionsLangEn})
        a->setChecked(a->data().toInt() == Lang);
}

void TfmMain::me__openCustomFolderClick(int Tag)
{
    // Only 0, 1 and 2 may be cast to TOptLocation here. An empty folder name opens nothing.
    if (Tag < 0 || Tag > 2)
        return;
    const QString folder = TdmTormeli::GetOptionsFolder(TOptLocation(Tag), true);
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// ---- home-tab switches ----------------------------------------------------------------

// The mode, content and norm decide which actions, pages and tree nodes
// exist, so all of them follow a switch.
void TfmMain::HomeSwitchChanged(TPirdProject &Project)
{
    Project.SetModified();
    EnableActions();
    FServices.Pages->UpdateModeDescription(*this);
    FServices.Results->RefreshFocusedPageState(*this);
    updateInspector();
}

void TfmMain::rb__ConstrElementsClick(int Content)
{
    TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    // FUpdatingFromData means that the controls are being filled from the project and not switched
    // by the user; going on would mark the project as modified.
    if (FUpdatingFromData || !prj)
        return;
    prj->Content = TPirdContent(Content);
    HomeSwitchChanged(*prj);
}

void TfmMain::me__PHBClick(int Mode)
{
    TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    if (FUpdatingFromData || !prj)
        return;
    prj->Mode = TPirdMode(Mode);
    // This mode goes with contElems only, so the content is forced to it and the button follows.
    // setChecked does not emit clicked, so rb__ConstrElementsClick does not run a second time for
    // it.
    if (prj->Mode == TPirdMode::modPHB) {
        prj->Content = TPirdContent::contElems;
        rb__ConstrElements->setChecked(true);
    }
    HomeSwitchChanged(*prj);
}

void TfmMain::me__NormChangeClick(int Norm)
{
    TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    if (FUpdatingFromData || !prj)
        return;
    // Takes much the same steps as HomeSwitchChanged, but the choice of the data version has to
    // come between the mode description and the refresh of the page, and the indicator labels
    // follow at the end.
    prj->LCACalcNorm = TLCANorm(Norm);
    prj->SetModified();
    EnableActions();
    // The norm decides the versions offered: the version the description
    // selected is taken into the project, then the options tab follows it.
    FServices.Pages->UpdateModeDescription(*this);
    FServices.Pages->cbDataVersionChange(*this);
    FServices.Pages->UpdateLCAOptionsPage(*this);
    FServices.Results->RefreshFocusedPageState(*this);
    updateInspector();
    UpdateIndicatorLabels();
}

void TfmMain::ck__AutoSortClick()
{
    TPirdProject *prj = dmTormeli ? dmTormeli->project() : nullptr;
    // Without a project the switch only keeps its state for the next one.
    if (!prj)
        return;
    // The order is changed in the project first; updateInspector then lets the tree follow.
    if (ck__AutoSort->isChecked())
        prj->AutoSort();
    else
        prj->ManualSort();
    updateInspector();
}

// ---- what the data module asks -----------------------------------------------------------

TPirdProject *TfmMain::CurrentProject()
{
    return dmTormeli ? dmTormeli->project() : nullptr;
}

QWidget *TfmMain::InfoSheet(const QString &name)
{
    // Compares the names of the sheets inside the scroll areas, not those of the areas. Gives null
    // when no sheet has the name or the stack is not built yet.
    for (int i = 0; pcInfo && i < pcInfo->count(); ++i)
        if (auto *scroll = qobject_cast<QScrollArea *>(pcInfo->widget(i)))
            if (scroll->widget() && scroll->widget()->objectName() == name)
                return scroll->widget();
    return nullptr;
}

void TfmMain::ShowInfoSheet(QWidget *sheet)
{
    // The stack knows only the scroll areas, so the one holding the sheet is looked for. A sheet
    // that is null or not in the stack leaves the current page on display.
    for (int i = 0; sheet && pcInfo && i < pcInfo->count(); ++i)
        if (auto *scroll = qobject_cast<QScrollArea *>(pcInfo->widget(i));
            scroll && scroll->widget() == sheet)
            pcInfo->setCurrentIndex(i);
    // A page holds controls made elsewhere (the results' panels, parts
    // taken in from another page) and controls moved in since it was last
    // shown: Tab follows the page as shown, whatever came before.
    TabInShownOrder(sheet);
    // Every page comes through here, from the tree, a toolbar button, a
    // tile or a link: the readiness panel follows what is shown.
    if (vtProject)
        vtProject->RefreshReadinessMessage();
}

void TfmMain::AddTechnical(int kind)
{
    if (ElementCommands)
        ElementCommands->ac__PIRDaddTechnicalExecute(kind);
}

QWidget *TfmMain::ActiveInfoSheet()
{
    // Gives the inner sheet, the same kind of pointer that ShowInfoSheet takes, so the result can
    // be compared with tsProjectLCA and the other fields.
    auto *scroll = pcInfo ? qobject_cast<QScrollArea *>(pcInfo->currentWidget()) : nullptr;
    return scroll ? scroll->widget() : nullptr;
}

QAction *TfmMain::WindowAction(const QString &name)
{
    // Searches all descendants of the window. An empty name is turned away first, because
    // findChild without a name returns the first action it meets.
    return name.isEmpty() ? nullptr : findChild<QAction *>(name);
}

void TfmMain::UpdateFormData()
{
    // The results are told of the replaced project before the pages are filled from the new one.
    FServices.Results->ProjectReplaced(*this);
    FServices.Pages->UpdateFormData(*this);
}

bool TfmMain::WarnIfProjectNotSaved() const
{
    return acOptions__WarnIfProjectNotSaved->isChecked();
}

void TfmMain::ExecuteFileSave()
{
    ac__FileSaveExecute();
}

bool TfmMain::getLCACalcOptions() const
{
    return acOptions__LCACalcOptions->isChecked();
}

TMainFrmOptionSet TfmMain::GetMainFrmOptions() const
{
    // The menu item is the only place this option is kept: checked gives optThicknessMM, unchecked
    // an empty set.
    return meOptionsLayersThicknessMM->isChecked() ? optThicknessMM : 0;
}

int TfmMain::MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpCtx*/)
{
    return MessageDlgBox(this, Text, DlgType, Buttons);
}

// Default and Cancel are places in Buttons counted from 0, as in the start-up's question, where OK
// is 0 and closing the program is 1.
int TfmMain::ShowBigMessage(const QString &Caption, const QString &Message, const QStringList &Buttons,
                            int Default, int Cancel)
{
    TfmBigMessage dlg(this);
    return dlg.ShowBigMessage(Caption, Message, Buttons, Default, Cancel);
}

void TfmMain::DisplayError(const QString &Text)
{
    MessageDlg(Text, mtError, mbOK, 0);
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void TfmMain::AboutProgress(const QString &Text)
{
    ::AboutProgress(Text);
}
