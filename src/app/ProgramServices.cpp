#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"
#include "ui/editing/EditingPages.h"

TProgramServices::TProgramServices(TfmMain &form) : FForm(form), FServices(StandInUpperServices())
{
    FPages = std::make_unique<TEditingPages>(FForm);
    FServices.Pages = FPages.get();
    FForm.SetUpperServices(FServices);
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
}
