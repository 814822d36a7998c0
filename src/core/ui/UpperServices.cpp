#include "core/ui/UpperServices.h"

#include "core/ui/PageHost.h"

void IEditingPages::UpdateFormData(IPageHost &host)
{
    // Without pages there is nothing to fill: the first fill is over at once.
    host.SetUpdatingFromData(false);
}

TUpperServices StandInUpperServices()
{
    static IEditingPages pages;
    static IMaterialsDialogs dialogs;
    static IResultsPages results;
    static INetworkServices network;
    return {&pages, &dialogs, &results, &network};
}
