#pragma once

// What the main window asks of the parts of the program built above it: the
// data pages, the materials and constructions dialogs, the results and
// reports, and the network features. Each is a small interface; the program
// installs the real ones as they exist and do-nothing stand-ins for the
// others, tests install scripted fakes.
//
// The pages and the results reach the window through the page host they are
// given (PageHost.h); the window gives itself.

#include <QString>

#include <functional>

class IPageHost;
class QObject;
class TPirdElem;
class TPirdItem;
class TGlazing;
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
    // windows, made before the print command shows its report.
    virtual void PrepareReportModels(IPageHost & /*host*/) {}
    virtual void ShowEvolution() {}
    virtual void ShowCompare() {}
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
