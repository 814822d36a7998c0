#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "results/ui/ProgramReportEngine.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/GlazingsDialog.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/materials/MaterialsDialogs.h"

namespace
{

// The editing dialogs the window opens from its menus.
class TEditingDialogs : public IEditingPages
{
  public:
    explicit TEditingDialogs(TfmMain &form) : FForm(form) {}
    void ShowMeteos() override { ShowMeteosDialog(&FForm); }
    TGlazing *ShowGlazings(TGlazing *aGlazing) override
    {
        return ShowGlazingsDialog(aGlazing, &FForm, &FForm.AppStorage());
    }

  private:
    TfmMain &FForm;
};

} // namespace

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()), FResults(std::make_unique<TResultsPages>(form)),
      FEditingDialogs(std::make_unique<TEditingDialogs>(form)),
      FMaterialsDialogs(std::make_unique<TMaterialsDialogs>(&form)),
      FReports(std::make_unique<TReportUiServices>())
{
    FServices.Results = FResults.get();
    FServices.Pages = FEditingDialogs.get();
    FServices.Dialogs = FMaterialsDialogs.get();
    FForm.SetUpperServices(FServices);
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
}
