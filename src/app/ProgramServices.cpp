#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "ui/materials/MaterialsDialogs.h"

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()),
      FMaterialsDialogs(std::make_unique<TMaterialsDialogs>(&form))
{
    FServices.Dialogs = FMaterialsDialogs.get();
    FForm.SetUpperServices(FServices);
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
}
