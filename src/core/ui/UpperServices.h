#pragma once

// What the main window asks of the parts of the program built above it: the
// data pages, the materials and constructions dialogs, the results and
// reports, and the network features. Each is a small interface; the program
// installs the real ones as they exist and do-nothing stand-ins for the
// others, tests install scripted fakes.
//
// The pages and the results reach the window through the page host they are
// given (PageHost.h); the window gives itself.

#include <QList>
#include <QString>

#include <array>
#include <functional>

class IPageHost;
struct TLCAImpact;
struct TLCAInventory;
class TBasicMaterialDB;
class QObject;
class QWidget;
class TAppStorage;
class TPirdElem;
class TPirdEnergy;
class TPirdItem;
class TPirdTechnical;
class TPirdWindow;
class TGlazing;
struct TLCAElement;
struct TLCAMaterial;
struct TPirdCalcOptions;

// The project editing pages.
class IEditingPages
{
  public:
    virtual ~IEditingPages() = default;
    // Fills every project page from the open project. The first fill ends
    // the host's "updating from data" guard.
    virtual void UpdateFormData(IPageHost &host);
    virtual void UpdateModeDescription(IPageHost & /*host*/) {}
    // Shows a tab of the project page by its object name.
    virtual void ShowProjectTab(IPageHost & /*host*/, const QString & /*TabName*/) {}
    virtual void ShowMeteos() {}
    // The glazing catalogue; the glazing chosen, nullptr when none.
    virtual TGlazing *ShowGlazings(TGlazing * /*aGlazing*/) { return nullptr; }
    virtual void EditLCADisplayOptions() {}

    // ---- the state of the focused node's page (which controls are shown or
    // enabled), applied after each refresh of its results
    virtual void UpdateElementPageState(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    virtual void UpdateProjectPage(IPageHost & /*host*/) {}
    virtual void UpdateTechnicalPageState(IPageHost & /*host*/, TPirdTechnical * /*tec*/) {}
    virtual void UpdateEnergyPageState(IPageHost & /*host*/) {}
    virtual void UpdateWindowPageState(IPageHost & /*host*/, TPirdWindow * /*win*/) {}
    virtual void UpdateFolderPagesState(IPageHost & /*host*/) {}
    // ---- the project page
    // The LCA options tab filled from the open project.
    virtual void UpdateLCAOptionsPage(IPageHost & /*host*/) {}
    // The situations table of the building-physics tab filled again.
    virtual void FillGroupsTable(IPageHost & /*host*/) {}
    // The data version chosen on the LCA options tab taken into the project:
    // the reference data connected, the preparatory-work types listed again,
    // the project marked and the results refreshed.
    virtual void cbDataVersionChange(IPageHost & /*host*/) {}
    // The texts the pages write themselves (tab captions, grid titles, list
    // entries), after the translator translated the window.
    virtual void AfterTranslate(IPageHost & /*host*/) {}
    // ---- the hygrothermal calculation options dialog
    // Edits options in the modal dialog, with an editable name under the
    // title when a title is given; true on OK, the options (and name) then
    // changed. Raises when no climate station is loaded.
    virtual bool EditPirdCalcOptions(TPirdCalcOptions & /*options*/, const QString & /*title*/,
                                     QString & /*name*/)
    {
        return false;
    }
    virtual bool EditPirdCalcOptionsNoName(TPirdCalcOptions & /*options*/) { return false; }
    // The focused element's page brought to the front; the stand-in shows
    // the sheet tsItem.
    virtual void ShowElementPage(IPageHost &host);
    // A window of the producers' database takes that database's values.
    virtual void RefreshWindowFromWinDB(IPageHost & /*host*/, TPirdWindow * /*win*/) {}
    // ---- the element and window pages
    // The page of that element opened and filled; the stand-in shows the
    // sheet.
    virtual void ShowElementPage(IPageHost &host, TPirdItem * /*item*/) { ShowElementPage(host); }
    virtual void ShowWindowPage(IPageHost & /*host*/, TPirdWindow * /*win*/) {}
    // The element page's situation list filled for that element.
    virtual void FillItemGroupCombo(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    // The frame calculator over the eleven dimensions N1, N2, C1, D1, B1,
    // B2, B3, B4, A1, A2, A3 (cm); true on OK, the dimensions then changed.
    virtual bool EditFrameDimensions(std::array<double, 11> & /*dims*/, bool /*allowCancel*/,
                                     const QString & /*nameWin*/)
    {
        return false;
    }
    // ---- the technical installation and energy pages
    // The page of a technical installation filled from the model.
    virtual void ShowTechnicalPage(IPageHost & /*host*/, TPirdTechnical * /*tec*/) {}
    // The energy page filled from the project's operating energy.
    virtual void ShowEnergyPage(IPageHost & /*host*/) {}
};

// The materials and constructions dialogs.
class IMaterialsDialogs
{
  public:
    virtual ~IMaterialsDialogs() = default;
    virtual void ShowMaterialsDatabase() {}
    // The constructions browser may change the default calculation options.
    virtual void ShowConstructionsDatabase(TPirdCalcOptions & /*opts*/) {}
    virtual void ShowConcretes() {}
    virtual void MatDBExport() {}
    virtual void ExportForWinDB() {}
    virtual void ShowTestForm(const QString & /*ConsStr*/) {}
    virtual void ShowProducerResellers(const QString & /*idProducer*/, int /*lang*/) {}
    // -- construction editor and browser used by the element commands
};

// One entry of a chart drawn for another window: a name, a colour
// (0x00BBGGRR), a stack group and the impacts of indicator positions 1 to 4
// (items 0 to 3), already divided as shown.
struct TChartEntry {
    QString Name;
    int Colour = 0;
    int Id = 0;
    std::array<double, 4> Impacts{};
};
// How the entries are drawn: type 0 side by side, 1 stacked, 2 pie.
struct TChartEntriesParams {
    int Type = 0;
    bool ThreeD = false;
    int Slope = 30;
    bool ShowValues = false;
    double Divisor = 1;
    bool PerM2 = true;
    bool PerYear = false;
    // The title of every chart drawn, when the caller's values are not the
    // current indicators' (the concrete calculator's pie); empty: each
    // chart's indicator with its unit.
    QString Title;
};

// The results pages and reports.
class IResultsPages
{
  public:
    virtual ~IResultsPages() = default;
    virtual void RefreshFocusedResults(IPageHost & /*host*/) {}
    virtual void RefreshFocusedPageState(IPageHost & /*host*/) {}
    virtual void RefreshProjectLCA(IPageHost & /*host*/, bool /*recalculate*/) {}
    virtual void UpdateElementPhysics(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    virtual QString GetProjectCalcOptionsText(IPageHost & /*host*/) { return {}; }
    // The construction-report models of the open project's elements and
    // windows.
    virtual void PrepareReportModels(IPageHost & /*host*/) {}
    // The print command of the open project: its models made and kept for
    // it until its report closes, whatever falls due meanwhile; the report
    // selection dialog, then the report chosen. The stand-in prints nothing.
    virtual void PrintProject(IPageHost & /*host*/) {}
    // The construction report of one construction (its name, construction
    // string, count, condensation month, options and usage flags), after
    // PrepareReportModels.
    virtual void PrintConstructionReport(IPageHost & /*host*/, const QString & /*name*/,
                                         const QString & /*construction*/, int /*count*/, int /*month*/,
                                         const TPirdCalcOptions & /*options*/, unsigned char /*usageFlags*/)
    {
    }
    virtual void ShowEvolution() {}
    virtual void ShowCompare() {}
    // The construction report of one entry of the materials libraries (a
    // construction, or a catalogue entry's variation for a country), with
    // these options; the stand-in prints nothing.
    virtual void PrintMaterialDBReport(IPageHost & /*host*/, TBasicMaterialDB * /*entry*/,
                                       const QString & /*country*/, int /*variationIndex*/,
                                       const TPirdCalcOptions & /*options*/)
    {
    }

    // ---- the results of one node, computed and drawn
    virtual void RefreshElementLCA(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    virtual void RefreshWindowLCA(IPageHost & /*host*/, TPirdWindow * /*win*/) {}
    virtual void RefreshTechnicalLCA(IPageHost & /*host*/, TPirdTechnical * /*tec*/) {}
    virtual void RefreshEnergyLCA(IPageHost & /*host*/, TPirdEnergy * /*energy*/) {}
    virtual void RefreshTechnicalFolder(IPageHost & /*host*/) {}
    virtual void RefreshElementsFolder(IPageHost & /*host*/) {}
    // The element page as a whole: its state, LCA and building physics.
    virtual void RefreshElementPage(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    // A window's values recomputed, its LCA drawn and its page state set.
    virtual void WindowChanged(IPageHost & /*host*/, TPirdWindow * /*win*/) {}
    // ---- drawings from results already computed
    virtual void DrawProjectLifeCycleCharts(IPageHost & /*host*/) {}
    virtual void DrawElementsComparison(IPageHost & /*host*/) {}
    virtual void DrawElementCharts(IPageHost & /*host*/, const TLCAElement & /*element*/) {}
    virtual void DrawElementMaterialsCharts(IPageHost & /*host*/) {}
    virtual void ShowWindowLCAResults(IPageHost & /*host*/, const TLCAElement & /*element*/) {}
    // ---- the divisors of the shown impacts; 1 without project
    virtual double GetElementsFolderDivisor(IPageHost & /*host*/) { return 1; }
    virtual double GetElementDivisor(IPageHost & /*host*/, double /*area*/) { return 1; }
    virtual double GetTechnicalDivisor(IPageHost & /*host*/) { return 1; }
    // Restarts the wait before the element's report preview is rebuilt.
    virtual void DelayReportUpdate(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    // The construction report of one element of the project.
    virtual void PrintElement(IPageHost & /*host*/, TPirdItem * /*item*/) {}
    // The element page's report tab changed: its preview shown again.
    virtual void ElementReportTabChanged(IPageHost & /*host*/) {}
    // The project was closed, opened or created, before the pages show the
    // new one: what was made of the former project (the report's models,
    // the element's preview) goes.
    virtual void ProjectReplaced(IPageHost & /*host*/) {}
    // A wheel step over the element page; true when a report preview
    // scrolled.
    virtual bool ElementReportWheel(IPageHost & /*host*/, int /*delta*/) { return false; }
    // The LCA display preferences (chart colours) in their dialog; true when
    // the user confirmed.
    virtual bool EditPrefs() { return false; }
    // The LCA of one calculated layer in its modal window.
    virtual void ShowLayerLCA(const TLCAMaterial & /*material*/) {}
    // The charts of the entries, chart k (indicator position k + 1) drawn in
    // slot k; the slots are plain widgets of the caller, filled with a chart
    // the first time.
    virtual void DrawChartEntries(const QList<QWidget *> & /*slots*/, const QList<TChartEntry> & /*entries*/,
                                  const TChartEntriesParams & /*params*/)
    {
    }
    // The concrete calculator's report: the inventory of 1 m³, the
    // elimination of 1 kg and the recipe as name and value pairs.
    virtual void ShowConcreteReport(const TLCAInventory & /*inv*/, const TLCAImpact & /*impElim*/,
                                    const QList<QPair<QString, QString>> & /*vars*/)
    {
    }

    // ---- what the window asks of its result pages
    // The indicator titles of the result grids.
    virtual void UpdateIndicatorLabels(IPageHost & /*host*/) {}
    // The legend swatches, from the LCA display preferences.
    virtual void UpdateLegendColors(IPageHost & /*host*/) {}
    // The fixed texts of the result grids, after a translation.
    virtual void AfterTranslate(IPageHost & /*host*/) {}
    // The switches kept from one run to the next, under path (the window's
    // "forms\TfmMain\"): "<object name>.Checked".
    virtual void LoadStoredSwitches(TAppStorage & /*storage*/, const QString & /*path*/) {}
    virtual void SaveStoredSwitches(TAppStorage & /*storage*/, const QString & /*path*/) {}
};

// The features that need the network.
class INetworkServices
{
  public:
    virtual ~INetworkServices() = default;
    // Asks whether news are waiting; done gets the answer later (the
    // stand-in at once: none), and never once context is gone. A check still
    // running when another starts is dropped.
    virtual void CheckNews(QObject * /*context*/, std::function<void(bool)> done) { done(false); }
    virtual void ShowNews() {}
    // True when the program must end so that the installer can run.
    virtual bool UpgradeApplication() { return false; }
    virtual void UpdateMaterialsDB() {}
    // The material library update wizard with these index addresses (empty
    // ones: the site's); true when some library was stored.
    virtual bool RunMatDBUpdate(const QString & /*indexUrl*/, const QString & /*otherUrl*/) { return false; }
};

// The services the main window uses; every member is set (stand-ins by
// default) and not owned.
struct TUpperServices {
    IEditingPages *Pages;
    IMaterialsDialogs *Dialogs;
    IResultsPages *Results;
    INetworkServices *Network;
};

// The do-nothing stand-ins.
TUpperServices StandInUpperServices();
