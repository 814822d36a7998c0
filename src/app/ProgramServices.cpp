#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "results/ui/ProgramReportEngine.h"

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()), FReports(std::make_unique<TReportUiServices>())
{
    FForm.SetUpperServices(FServices);
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
}
