#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "core/ui/ProjectTreeMainForm.h"
#include "results/ui/ResultsPages.h"
#include "ui/materials/ConstructionDialogs.h"

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()), FResults(std::make_unique<TResultsPages>(form))
{
    FServices.Results = FResults.get();
    FForm.SetUpperServices(FServices);
    FConstructionDialogs = std::make_unique<TConstructionDialogs>(FForm, &FForm.AppStorage(), &FForm);
    SetConstructionDialogs(FForm, FConstructionDialogs.get());
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
    SetConstructionDialogs(FForm, nullptr);
}
