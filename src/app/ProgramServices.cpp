#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "core/ui/NetworkServices.h"
#include "core/ui/ProjectTreeMainForm.h"
#include "results/ui/ProgramReportEngine.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/GlazingsDialog.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/ConstructionExchange.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/MaterialsDialogs.h"

#include "common/widgets/CutTextTips.h"
#include "common/widgets/TranslationDialogs.h"
#include "common/widgets/WheelGuard.h"
#include "materials/Glazings.h"
#include "materials/widgets/SearchGlazingDialog.h"

namespace
{

// The project pages, with the editing dialogs the window opens from its
// menus, which need the window itself as their parent and settings store.
class TProgramEditingPages : public TEditingPages
{
  public:
    explicit TProgramEditingPages(TfmMain &form) : TEditingPages(form), FForm(form) {}
    void ShowMeteos() override { ShowMeteosDialog(&FForm); }
    TGlazing *ShowGlazings(TGlazing *aGlazing) override
    {
        return ShowGlazingsDialog(aGlazing, &FForm, &FForm.AppStorage());
    }

  private:
    TfmMain &FForm;
};

} // namespace

void InstallProgramHooks()
{
    // The translator opens its editing dialogs through these hooks.
    InstallTranslationEditor();
    // The windows of a project pick their glazings in the glazing search.
    TGlazingList::SetSearchGlazingFunc(&TfmSearchGlazing::Search);
}

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()), FResults(std::make_unique<TResultsPages>(form)),
      FMaterialsDialogs(std::make_unique<TMaterialsDialogs>(&form)),
      FNetwork(std::make_unique<TNetworkServices>(&form)), FReports(std::make_unique<TReportUiServices>())
{
    // Scrolling a page with the wheel over its lists and number boxes
    // changes none of them, in every window of the program.
    InstallWheelGuard();
    // What a list, table or tree cuts shows whole in its tooltip.
    InstallCutTextTips();
    FServices.Results = FResults.get();
    // Built after the result pages, whose switches they drive.
    FPages = std::make_unique<TProgramEditingPages>(FForm);
    FServices.Pages = FPages.get();
    // The result handlers on the project pages' controls.
    FResults->AttachEditingControls(&FForm);
    FServices.Dialogs = FMaterialsDialogs.get();
    FMaterialsDialogs->SetStorage(&FForm.AppStorage());
    FServices.Network = FNetwork.get();
    FForm.SetUpperServices(FServices);
    FConstructionDialogs = std::make_unique<TConstructionDialogs>(FForm, &FForm.AppStorage(), &FForm);
    FConstructionDialogs->SetNetwork(FNetwork.get());
    SetConstructionDialogs(FForm, FConstructionDialogs.get());
    TfmMaterialsDBSearch::OnCreated() = ConnectConstructionExchange;
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    SetConstructionDialogs(FForm, nullptr);
    TfmMaterialsDBSearch::OnCreated() = nullptr;
    FForm.SetUpperServices(StandInUpperServices());
}
