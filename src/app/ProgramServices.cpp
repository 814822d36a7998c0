#include "app/ProgramServices.h"

#include "app/ImageDownloadDialogs.h"
#include "core/ui/MainForm.h"
#include "core/ui/NetworkServices.h"
#include "core/ui/ProjectTreeMainForm.h"

TProgramServices::TProgramServices(TfmMain &form)
    : FForm(form), FServices(StandInUpperServices()), FNetwork(std::make_unique<TNetworkServices>(&form)),
      FConstructionDialogs(std::make_unique<TImageDownloadDialogs>(&form))
{
    FServices.Network = FNetwork.get();
    FForm.SetUpperServices(FServices);
    SetConstructionDialogs(FForm, FConstructionDialogs.get());
}

TProgramServices::~TProgramServices()
{
    // The window may outlive these services during shutdown.
    SetConstructionDialogs(FForm, nullptr);
    FForm.SetUpperServices(StandInUpperServices());
}
