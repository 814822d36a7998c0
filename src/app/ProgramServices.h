#pragma once

// The program's own pages, dialogs, results and network features: created
// with the main window and installed on it for its whole life, with the
// rules that the controls of every window follow. The program and the
// whole-program tests build the window the same way through here.

#include "core/ui/UpperServices.h"

#include <memory>

class TfmMain;
class TEditingPages;
class TConstructionDialogs;
class TResultsPages;
class TMaterialsDialogs;
class TNetworkServices;
class TReportUiServices;

// What the program body installs before it makes its window: the
// translator's editing dialogs and the glazing search the windows of a
// project use. The program and the whole-program tests start alike through
// here.
void InstallProgramHooks();

class TProgramServices
{
  public:
    explicit TProgramServices(TfmMain &form);
    ~TProgramServices();
    TProgramServices(const TProgramServices &) = delete;
    TProgramServices &operator=(const TProgramServices &) = delete;

    const TUpperServices &Services() const { return FServices; }
    // The construction editor and browser of the element commands.
    TConstructionDialogs &ConstructionDialogs() const { return *FConstructionDialogs; }
    TResultsPages &Results() const { return *FResults; }

  private:
    TfmMain &FForm;
    TUpperServices FServices;
    std::unique_ptr<TResultsPages> FResults;
    std::unique_ptr<TMaterialsDialogs> FMaterialsDialogs;
    std::unique_ptr<TEditingPages> FPages;
    std::unique_ptr<TNetworkServices> FNetwork;
    std::unique_ptr<TConstructionDialogs> FConstructionDialogs;
    // The report engine and its preview, installed for the window's life.
    std::unique_ptr<TReportUiServices> FReports;
};
