#pragma once

// What the main window asks of the parts of the program built above it: the
// data pages, the materials and constructions dialogs, the results and
// reports, and the network features. Each is a small interface; the program
// installs the real ones as they exist and do-nothing stand-ins for the
// others, tests install scripted fakes.

#include <QString>

class TfmMain;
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
    // the window's "updating from data" guard.
    virtual void UpdateFormData(TfmMain &Form);
    virtual void UpdateModeDescription(TfmMain & /*Form*/) {}
    // Shows a tab of the project page by its object name.
    virtual void ShowProjectTab(TfmMain & /*Form*/, const QString & /*TabName*/) {}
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
    virtual void RefreshFocusedResults(TfmMain & /*Form*/) {}
    virtual void RefreshFocusedPageState(TfmMain & /*Form*/) {}
    virtual void RefreshProjectLCA(TfmMain & /*Form*/, bool /*recalculate*/) {}
    virtual void UpdateElementPhysics(TfmMain & /*Form*/, TPirdItem * /*item*/) {}
    virtual QString GetProjectCalcOptionsText(TfmMain & /*Form*/) { return {}; }
    // The construction-report models of the open project's elements and
    // windows, made before the print command shows its report.
    virtual void PrepareReportModels(TfmMain & /*Form*/) {}
    virtual void ShowEvolution() {}
    virtual void ShowCompare() {}
};

// The features that need the network.
class INetworkServices
{
  public:
    virtual ~INetworkServices() = default;
    // Whether news are waiting; the stand-in has none.
    virtual bool CheckNews() { return false; }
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
