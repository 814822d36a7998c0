#include "app/ProgramServices.h"

#include "core/ui/MainForm.h"

TProgramServices::TProgramServices(TfmMain &form) : FForm(form), FServices(StandInUpperServices())
{
    FForm.SetUpperServices(FServices);
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    FForm.SetUpperServices(StandInUpperServices());
}
