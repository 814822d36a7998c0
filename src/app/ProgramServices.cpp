#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()), FResults(std::make_unique<TResultsPages>(form))
{
    FServices.Results = FResults.get();
    FPages = std::make_unique<TEditingPages>(FForm);
    FServices.Pages = FPages.get();
    FForm.SetUpperServices(FServices);
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
}
