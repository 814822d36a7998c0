/*
 * Builds the editing pages inside the host's sheets and passes the host's calls on to the page
 * concerned. Sheets, controls and window actions are looked up by object name, and the code here
 * skips those the host does not have. For a state update, one TProjectState is read from the
 * project and handed to the tabs, so they decide from the same values. Edits obtain their project
 * from EditTarget, which returns none while the host updates from data. The project page is built
 * first, because later steps use its tab widget and its LCA tab. The destructor gives borrowed
 * controls back before it deletes the pages.
 */
#include "ui/editing/EditingPages.h"

#include "ui/editing/DescriptionTabs.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/EnergyPage.h"
#include "ui/editing/FrameCalculator.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PhysicsOptionsTab.h"
#include "ui/editing/PirdOptionsDialog.h"
#include "ui/editing/QuickLCAOptions.h"
#include "ui/editing/ResultDisplay.h"
#include "ui/editing/TechnicalPage.h"
#include "ui/editing/TransportEditor.h"
#include "ui/editing/WindowPage.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"
#include "core/ui/ProjectTree.h"

#include "common/MemTable.h"
#include "common/widgets/Guarded.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Takes a snapshot of what the tabs need to decide which controls to show. Without dmTormeli the
// mode flags are false. Out-of-range norms and versions are replaced in the snapshot only; the
// project keeps its stored values.
TProjectState TProjectState::Of(TPirdProject &project)
{
    TProjectState s;
    s.Project = &project;
    const TLCACalcOptions &o = project.LCACalcOpts;
    s.lca = dmTormeli && dmTormeli->IsLCA();
    s.phb = dmTormeli && dmTormeli->IsPHB();
    s.bld = dmTormeli && dmTormeli->IsBLD();
    s.renov = dmTormeli && dmTormeli->IsTransformation();
    // A file may carry values this program does not know: the tables are
    // read at a known member then.
    s.norm = IsValidOrd<TLCANorm>(Ord(project.LCACalcNorm)) ? project.LCACalcNorm : TLCANorm::cnMinergieEco;
    // The index must be the checked s.norm. Using project.LCACalcNorm here could read outside the
    // table.
    s.F = LCANormFlags[s.norm];
    s.calcV = IsValidOrd<TLCACalcVersion>(Ord(o.calcVersion)) ? o.calcVersion : TLCACalcVersion::verMECO2011;
    s.dataV = IsValidOrd<TLCADataVersion>(Ord(o.dataVersion)) ? o.dataVersion : TLCADataVersion::datKBOB2011;
    // This comes after dataV is set, because the checked value is the fallback when dmTormeli is
    // absent.
    s.effDataV = dmTormeli ? dmTormeli->LCAGetDataVersion() : s.dataV;
    s.quickCalc = dmTormeli && dmTormeli->LCAIsQuickCalc();
    return s;
}

// BuildProjectPage has to run before ConnectWindowActions, which takes the window from pcProject
// and whose handlers call LCATab.
TEditingPages::TEditingPages(IPageHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    BuildProjectPage();
    BuildServicesPages();
    ConnectWindowActions();
    ConnectResultControls();
    BuildElementPages();
}

TEditingPages::~TEditingPages()
{
    // The pages belong to the window's sheets; a page left behind when
    // these services go would call back into a dead object. The window
    // keeps its own switches.
    HomeTab->ReturnWindowControls();
    // HomeTab is a page of pcProject and is deleted with it. Controls it had not returned by now
    // would be deleted too, as Qt destroys child widgets with their parent.
    delete pcProject;
    ElementPage->ReturnResultControls();
    WindowPage->ReturnResultControls();
    // Deleting a widget takes it out of its parent, so the sheets will not delete these pages a
    // second time. It also covers a page that never got a sheet.
    delete ElementPage;
    delete WindowPage;
    delete TechnicalPage;
    delete EnergyPage;
}

void TEditingPages::BuildProjectPage()
{
    QWidget *sheet = FHost.InfoSheet(QStringLiteral("tsProject"));
    if (!sheet) {
        // A host without pages: the page lives on its own, never shown.
        sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("tsProject"));
        // The destroyed signal is emitted after the destructor body above has run, so the
        // substitute sheet goes after its page. With the sheet as context object, the connection
        // ends if the sheet is deleted earlier, which rules out a second delete.
        connect(this, &QObject::destroyed, sheet, [sheet] { delete sheet; });
    }
    // The window's own layout of the sheet gives way to the page.
    delete sheet->layout();
    // Qt does not install a second layout on a widget, hence the delete before this line. Deleting
    // a layout does not delete the widgets it arranged; they remain children of the sheet.
    auto *v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    pcProject = new QTabWidget(sheet);
    pcProject->setObjectName(QStringLiteral("pcProject"));
    v->addWidget(pcProject);
    HomeTab = new THomeTab(*this, sheet, pcProject);
    PhysicsTab = new TPhysicsOptionsTab(*this, pcProject);
    LCATab = new TLCAOptionsTab(*this, pcProject);
    AddressTab = new TAddressTab(*this, pcProject);
    CommentTab = new TCommentTab(*this, pcProject);
    // The order here is the order of the tabs. The ampersand in "&Adresse" marks the shortcut
    // letter and is not shown as text.
    const std::pair<QWidget *, const char *> tabs[] = {
        {HomeTab, "Projet"},      {PhysicsTab, "Options PHB"},  {LCATab, "Options LCA"},
        {AddressTab, "&Adresse"}, {CommentTab, "Commentaires"},
    };
    for (const auto &[page, caption] : tabs) {
        // The French caption is kept on the page as well as in the tab, so it can still be read
        // once the tab shows another language.
        page->setProperty(FrenchCaptionProperty, QString::fromUtf8(caption));
        pcProject->addTab(page, QString::fromUtf8(caption));
    }
    pcProject->setCurrentIndex(0);
}

void TEditingPages::BuildServicesPages()
{
    // Each page goes above the results the result pages put into its sheet.
    const auto place = [this](const QString &sheetName, QWidget *page) {
        // Without the sheet the page lives on its own (deleted with these
        // pages), never shown.
        QWidget *sheet = FHost.InfoSheet(sheetName);
        if (!sheet)
            return;
        // An existing vertical layout is kept with its contents. A layout of any other kind is
        // replaced, because insertWidget at a position needs a box layout.
        auto *layout = qobject_cast<QVBoxLayout *>(sheet->layout());
        if (!layout) {
            delete sheet->layout();
            layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        page->setParent(sheet);
        // Position 0 puts the page above whatever the layout already holds.
        layout->insertWidget(0, page);
    };
    TechnicalPage = new TTechnicalEditPage(*this);
    place(QStringLiteral("tsTechnical"), TechnicalPage);
    EnergyPage = new TEnergyEditPage(*this);
    place(QStringLiteral("tsEnergy"), EnergyPage);
    // The rest of this method only concerns controls found in the technical sheet. The grid is the
    // delegate's parent because a Qt view does not take ownership of its delegate. The switches
    // are connected with TechnicalPage as context object, so Qt drops these connections when the
    // page is deleted.
    QWidget *sheet = FHost.InfoSheet(QStringLiteral("tsTechnical"));
    if (!sheet)
        return;
    if (auto *grid = sheet->findChild<QAbstractItemView *>(QStringLiteral("gdImpactsSysAffect")))
        grid->setItemDelegate(new TAffectationCellDelegate(grid));
    // The result page redraws its charts on its divisor switches; the
    // impacts of the page's own grids follow them here.
    for (const char *name : {"ckTec__ImpactsByM2SRE", "ckTec__ImpactsByYear"})
        if (auto *box = sheet->findChild<QAbstractButton *>(QString::fromLatin1(name)))
            connect(box, &QAbstractButton::clicked, TechnicalPage,
                    [this] { Guarded(TechnicalPage, [this] { TechnicalPage->ImpactsDivisorChanged(); }); });
}

void TEditingPages::ConnectWindowActions()
{
    // The window is captured once for the handlers below. It is the top-level widget that holds
    // pcProject at this moment, so the page must already be in its sheet.
    QWidget *window = pcProject->window();
    if (QAction *a = FHost.WindowAction(QStringLiteral("me__UseLoss")))
        connect(a, &QAction::triggered, this,
                [this, window] { Guarded(window, [this] { LCATab->me__UseLossClick(); }); });
    // The three transport actions share one handler, and it is not told which of them was
    // triggered.
    for (const char *name : {"me__TransportNone", "me__TransportStd", "me__TransportUser"})
        if (QAction *a = FHost.WindowAction(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this,
                    [this, window] { Guarded(window, [this] { LCATab->me__TransportNoneClick(); }); });
    if (QAction *a = FHost.WindowAction(QStringLiteral("ac__TransportEditor")))
        connect(a, &QAction::triggered, this,
                [this, window] { Guarded(window, [this] { ac__TransportEditorExecute(); }); });
}

// ---- shared --------------------------------------------------------------------------------------

TPirdProject *TEditingPages::EditTarget() const
{
    // The gate for edits coming from controls. Null means either that no project is open or that
    // the controls are being filled from data; a handler must return without writing in both
    // cases.
    return FHost.UpdatingFromData() ? nullptr : FHost.CurrentProject();
}

// For options that affect the results: the project is marked as modified first, then the results
// in focus are refreshed.
void TEditingPages::ProjectOptionChanged(TPirdProject &project)
{
    project.SetModified();
    FHost.Results().RefreshFocusedResults(FHost);
}

// Gives each of the three preparatory work grids its list of id and name pairs, read from one
// material category each. The names depend on the active language, so the lists are tied to the
// language set when this runs.
void TEditingPages::FillPrepWorkTypeLists()
{
    TLCAStdSheet *sheet = LCATab->tsLCAStd;
    const std::pair<TPrepWorkGrid *, const char *> lists[] = {
        {sheet->grShoring, "37"}, {sheet->grPiles, "38"}, {sheet->grWaterPumping, "39"}};
    for (const auto &[grid, category] : lists) {
        // The list starts empty for each grid. Without dmLCA the grid still gets this empty list,
        // which replaces its earlier types.
        QList<QPair<QString, QString>> types;
        if (dmLCA) {
            // A fresh table is used for each category, so rows of one do not end up in the next.
            // The field names declared here must match those read in the loop below.
            TMemTable table;
            table.AddField(QStringLiteral("id"), TFieldType::ftString);
            table.AddField(QStringLiteral("name"), TFieldType::ftWideString);
            dmLCA->FillMaterialDataset(&table, QString::fromLatin1(category),
                                       dmTormeli ? dmTormeli->ActiveLang() : 0);
            for (table.First(); !table.Eof(); table.Next())
                types.append({table.FieldByName(QStringLiteral("id"))->AsString(),
                              table.FieldByName(QStringLiteral("name"))->AsString()});
        }
        grid->SetTypes(types);
    }
}

void TEditingPages::ShowTransportEditor()
{
    // The editor is a local object and is destroyed as soon as ShowEditor has returned.
    Tfm__TransportEditor editor(pcProject->window());
    editor.ShowEditor();
}

// The menu action also refreshes the results after the editor closes; ShowTransportEditor by
// itself does not.
void TEditingPages::ac__TransportEditorExecute()
{
    ShowTransportEditor();
    FHost.Results().RefreshFocusedResults(FHost);
}

void TEditingPages::RedrawFocusedResults()
{
    QWidget *results = FHost.InfoSheet(QStringLiteral("tsProjectLCA"));
    // The null check matters: without it, a missing results sheet would compare equal to a missing
    // active sheet. When the project's results are in front, they are redrawn and the focused
    // element is not considered.
    if (results && FHost.ActiveInfoSheet() == results) {
        FHost.Results().RefreshProjectLCA(FHost, true);
        return;
    }
    TPirdElem *e = FHost.GetFocusedElement(false);
    if (!e)
        return;
    // The casts below are unchecked and rely on elemtype matching the object's class. An element
    // of a type not listed here is left without a redraw.
    switch (e->elemtype()) {
    case TPirdElemType::eltPirdItem:
        FHost.Results().RefreshElementLCA(FHost, static_cast<TPirdItem *>(e));
        break;
    case TPirdElemType::eltPirdTechnical:
        FHost.Results().RefreshTechnicalLCA(FHost, static_cast<TPirdTechnical *>(e));
        break;
    case TPirdElemType::eltPirdEnergy:
        FHost.Results().RefreshEnergyLCA(FHost, static_cast<TPirdEnergy *>(e));
        break;
    case TPirdElemType::eltPirdWindow:
        FHost.Results().RefreshWindowLCA(FHost, static_cast<TPirdWindow *>(e));
        break;
    default:
        break;
    }
}

// ---- IEditingPages ---------------------------------------------------------------------------------

void TEditingPages::ShowProjectTab(IPageHost &, const QString &TabName)
{
    // findChild also searches inside the tabs, so it may return a nested control with that name.
    // indexOf gives -1 for such a widget, and the current tab then stays as it is.
    if (QWidget *tab = pcProject->findChild<QWidget *>(TabName); tab && pcProject->indexOf(tab) >= 0)
        pcProject->setCurrentWidget(tab);
}

void TEditingPages::EditLCADisplayOptions()
{
    // The legend colours and results are updated after EditPrefs returns, so they are drawn with
    // the preferences as they are then.
    FHost.Results().EditPrefs();
    FHost.UpdateLegendColors();
    RedrawFocusedResults();
}

void TEditingPages::UpdateProjectPage(IPageHost &)
{
    TPirdProject *p = FHost.CurrentProject();
    if (!p)
        return;
    const TProjectState s = TProjectState::Of(*p);
    SetTabVisible(LCATab, s.lca);
    // The physics options are shown in LCA mode too, whereas the LCA options need LCA mode itself.
    SetTabVisible(PhysicsTab, s.phb || s.lca);
    HomeTab->ApplyState(s);
    PhysicsTab->ApplyState(s);
    LCATab->ApplyState(s);
}

void TEditingPages::UpdateFolderPagesState(IPageHost &)
{
    TPirdProject *p = FHost.CurrentProject();
    QWidget *folder = FHost.InfoSheet(QStringLiteral("tsElementsFolder"));
    if (!p || !folder)
        return;
    const TProjectState s = TProjectState::Of(*p);
    // A control may sit in the elements folder or in the project's results sheet. The folder is
    // searched first, so it wins if both have the name; null means neither does.
    const auto find = [folder, this](const QString &name) -> QWidget * {
        if (QWidget *w = folder->findChild<QWidget *>(name))
            return w;
        QWidget *results = FHost.InfoSheet(QStringLiteral("tsProjectLCA"));
        return results ? results->findChild<QWidget *>(name) : nullptr;
    };
    // A box that is not found counts as not checked.
    const auto checked = [&find](const QString &name) {
        auto *box = qobject_cast<QAbstractButton *>(find(name));
        return box && box->isChecked();
    };
    SetTabVisible(find(QStringLiteral("tsElementsFolder__PHB")), s.phb);
    SetTabVisible(find(QStringLiteral("tsElementsFolder__Ecobilan")), s.lca);
    for (const char *name : {"ckElemsFolder__ImpactsByM2SRE", "ckElemsFolder__ImpactsByYear"})
        if (QWidget *w = find(QString::fromLatin1(name)))
            w->setVisible(s.lca);
    // The element type and count columns, found by the field their header
    // names.
    if (auto *table = qobject_cast<QTableView *>(find(QStringLiteral("dgElementsFolderPHB"))))
        if (QAbstractItemModel *model = table->model())
            for (int c = 0; c < model->columnCount(); ++c) {
                // The model keeps the field name of each column under UserRole in its header.
                // Searching by that name keeps this working if columns are moved, where fixed
                // column numbers would not.
                const QString field = model->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
                if (field == QLatin1String("typeName") || field == QLatin1String("nb"))
                    table->setColumnHidden(c, !s.lca);
            }
    if (QWidget *w = find(QStringLiteral("roElemsFolder__LifeCycle")))
        w->setVisible(checked(QStringLiteral("rbProjElems__Separated")));
    // With the total switched on, the phase boxes are disabled and their images hidden. The check
    // marks are not changed, so the earlier choice is back when the total is switched off.
    const bool total = checked(QStringLiteral("ckElemsFolder__Total2"));
    const std::pair<const char *, const char *> phases[] = {
        {"ckElemsFolder__Manufacturing", "imElemsFolderManufacturing"},
        {"ckElemsFolder__Transport", "imElemsFolderTransport"},
        {"ckElemsFolder__Replacement", "imElemsFolderReplacement"},
        {"ckElemsFolder__Elimination", "imElemsFolderElimination"},
    };
    // The box is enabled or disabled before its image is handled, because the image test reads
    // isEnabled. With the total off and the transport box checked, its image is visible; with the
    // total on it is hidden, although the box is still checked.
    for (const auto &[box, image] : phases) {
        auto *b = qobject_cast<QAbstractButton *>(find(QString::fromLatin1(box)));
        if (b)
            b->setEnabled(!total);
        if (QWidget *im = find(QString::fromLatin1(image)))
            im->setVisible(!total && b && b->isChecked() && b->isEnabled());
    }
}

void TEditingPages::UpdateLCAOptionsPage(IPageHost &)
{
    LCATab->UpdateLCAOptionsPage();
}

void TEditingPages::FillGroupsTable(IPageHost &)
{
    PhysicsTab->FillGroupsTable();
}

void TEditingPages::cbDataVersionChange(IPageHost &)
{
    LCATab->cbDataVersionChange();
}

void TEditingPages::AfterTranslate(IPageHost &)
{
    // The tab captions are translated here, and each page then updates its own texts.
    TranslateTabCaptions(pcProject);
    LCATab->AfterTranslate();
    PhysicsTab->AfterTranslate();
    ElementPage->AfterTranslate();
    WindowPage->AfterTranslate();
    // The component list shows the names of the active language.
    TechnicalPage->FillAllTecsList();
    TechnicalPage->AfterTranslate();
    EnergyPage->AfterTranslate();
}

bool TEditingPages::EditPirdCalcOptions(TPirdCalcOptions &options, const QString &title, QString &name)
{
    // The leading :: selects the free function. Inside the class, the member of the same name
    // hides it, and the call with the extra window argument would not compile.
    return ::EditPirdCalcOptions(options, title, name, pcProject->window());
}

bool TEditingPages::EditPirdCalcOptionsNoName(TPirdCalcOptions &options)
{
    return ::EditPirdCalcOptionsNoName(options, pcProject->window());
}

// ---- the element and window pages ----------------------------------------------------------------

void TEditingPages::BuildElementPages()
{
    // Returns a sheet with its vertical layout, creating one if the sheet has none. Unlike in
    // BuildServicesPages, a layout of another kind is left in place and a null layout is returned,
    // so the page is then not inserted.
    const auto build = [this](const char *name) {
        QWidget *sheet = FHost.InfoSheet(QString::fromLatin1(name));
        QVBoxLayout *layout = nullptr;
        if (sheet) {
            layout = qobject_cast<QVBoxLayout *>(sheet->layout());
            if (!sheet->layout()) {
                layout = new QVBoxLayout(sheet);
                layout->setContentsMargins(0, 0, 0, 0);
            }
        }
        return std::make_pair(sheet, layout);
    };
    // The result pages placed their controls in the sheets: the pages take
    // them into their tabs.
    const auto [itemSheet, itemLayout] = build("tsItem");
    // The page is created even when the sheet is null, because later calls use ElementPage without
    // a check.
    ElementPage = new TElementPage(*this, itemSheet);
    if (itemLayout)
        itemLayout->insertWidget(0, ElementPage, 1);
    const auto [winSheet, winLayout] = build("tsWindow");
    WindowPage = new TWindowPage(*this, winSheet);
    if (winLayout)
        winLayout->insertWidget(0, WindowPage, 1);
}

void TEditingPages::ShowElementPage(IPageHost &host)
{
    // The cast gives null both when nothing is focused and when the element is not a TPirdItem;
    // the base class then handles the call.
    if (auto *item = dynamic_cast<TPirdItem *>(FHost.GetFocusedElement(false)))
        ShowElementPage(host, item);
    else
        IEditingPages::ShowElementPage(host);
}

// The host argument is unused in these forwarding methods, since the pages were given this object
// at construction and work with its host.
void TEditingPages::ShowElementPage(IPageHost &, TPirdItem *item)
{
    ElementPage->ShowElementPage(item);
}

void TEditingPages::UpdateElementPageState(IPageHost &, TPirdItem *item)
{
    ElementPage->UpdateElementPageState(item);
}

void TEditingPages::FillItemGroupCombo(IPageHost &, TPirdItem *item)
{
    ElementPage->FillItemGroupCombo(item);
}

void TEditingPages::ShowWindowPage(IPageHost &, TPirdWindow *win)
{
    WindowPage->ShowWindowPage(win);
}

void TEditingPages::UpdateWindowPageState(IPageHost &, TPirdWindow *win)
{
    WindowPage->UpdateWindowPageState(win);
}

void TEditingPages::RefreshWindowFromWinDB(IPageHost &, TPirdWindow *win)
{
    WindowPage->RefreshWindowFromWinDB(win);
}

// Passes the array to the dialog as a structure and copies it back only if the dialog returns
// true. On false, dims keeps its former values.
bool TEditingPages::EditFrameDimensions(std::array<double, 11> &dims, bool allowCancel,
                                        const QString &nameWin)
{
    // The structure is filled by position, so the array order has to follow the order of its
    // members. Reordering them would shift values without a compile error, as all are numbers.
    TFrameDimensions d{dims[0], dims[1], dims[2], dims[3], dims[4], dims[5],
                       dims[6], dims[7], dims[8], dims[9], dims[10]};
    if (!::EditFrameDimensions(d, allowCancel, nameWin, pcProject->window()))
        return false;
    // The values go back by name in the order they were read: dims[2] went into C1 and comes back
    // from C1, and dims[8] does the same with A1.
    dims = {d.N1, d.N2, d.C1, d.D1, d.B1, d.B2, d.B3, d.B4, d.A1, d.A2, d.A3};
    return true;
}

void TEditingPages::ShowTechnicalPage(IPageHost &, TPirdTechnical *tec)
{
    TechnicalPage->ShowTechnicalPage(tec);
}

void TEditingPages::UpdateTechnicalPageState(IPageHost &, TPirdTechnical *tec)
{
    TechnicalPage->UpdateTechnicalPageState(tec);
}

void TEditingPages::ShowEnergyPage(IPageHost &)
{
    // The page is given the energy object of the current project. With no project open, it is left
    // as it was.
    if (TPirdProject *p = FHost.CurrentProject())
        EnergyPage->ShowEnergyPage(p->energy());
}
