#pragma once

// The program's own pages, dialogs, results and network features: created
// with the main window and installed on it for its whole life. The program
// and the whole-program tests build the window the same way through here.

#include "core/ui/UpperServices.h"

#include <memory>

class TfmMain;
class TResultsPages;
class TMaterialsDialogs;
class TReportUiServices;

class TProgramServices
{
  public:
    explicit TProgramServices(TfmMain &form);
    ~TProgramServices();
    TProgramServices(const TProgramServices &) = delete;
    TProgramServices &operator=(const TProgramServices &) = delete;

    const TUpperServices &Services() const { return FServices; }
    TResultsPages &Results() const { return *FResults; }

  private:
    TfmMain &FForm;
    TUpperServices FServices;
    std::unique_ptr<TResultsPages> FResults;
    // The climate stations and the glazing catalogue, until the project
    // pages serve them.
    std::unique_ptr<IEditingPages> FEditingDialogs;
    std::unique_ptr<TMaterialsDialogs> FMaterialsDialogs;
    // The report engine and its preview, installed for the window's life.
    std::unique_ptr<TReportUiServices> FReports;
};
