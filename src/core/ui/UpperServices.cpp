#include "core/ui/UpperServices.h"

#include "core/ui/MainForm.h"

void IEditingPages::UpdateFormData(TfmMain &Form)
{
    // Without pages there is nothing to fill: the first fill is over at once.
    Form.SetUpdatingFromData(false);
}

TUpperServices StandInUpperServices()
{
    static IEditingPages pages;
    static IMaterialsDialogs dialogs;
    static IResultsPages results;
    static INetworkServices network;
    return {&pages, &dialogs, &results, &network};
}
