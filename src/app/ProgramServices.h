#pragma once

// The program's own pages, dialogs, results and network features: created
// with the main window and installed on it for its whole life. The program
// and the whole-program tests build the window the same way through here.

#include "core/ui/UpperServices.h"

#include <memory>

class TfmMain;
class TReportUiServices;

class TProgramServices
{
  public:
    explicit TProgramServices(TfmMain &form);
    ~TProgramServices();
    TProgramServices(const TProgramServices &) = delete;
    TProgramServices &operator=(const TProgramServices &) = delete;

    const TUpperServices &Services() const { return FServices; }

  private:
    TfmMain &FForm;
    TUpperServices FServices;
    // The report engine and its preview, installed for the window's life.
    std::unique_ptr<TReportUiServices> FReports;
};
