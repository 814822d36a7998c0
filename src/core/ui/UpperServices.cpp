#include "core/ui/UpperServices.h"

#include "core/ui/PageHost.h"

#include <QStackedWidget>

void IEditingPages::UpdateFormData(IPageHost &host)
{
    // Without pages there is nothing to fill: the first fill is over at once.
    host.SetUpdatingFromData(false);
}

void IEditingPages::ShowElementPage(IPageHost &host)
{
    QWidget *sheet = host.InfoSheet(QStringLiteral("tsItem"));
    if (!sheet)
        return;
    if (auto *stack = qobject_cast<QStackedWidget *>(sheet->parentWidget()))
        stack->setCurrentWidget(sheet);
}

TUpperServices StandInUpperServices()
{
    static IEditingPages pages;
    static IMaterialsDialogs dialogs;
    static IResultsPages results;
    static INetworkServices network;
    return {&pages, &dialogs, &results, &network};
}
