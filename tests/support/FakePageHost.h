#pragma once

// A page host without a main window: the project, the focused node and the
// guards are plain fields the test sets, the refreshes are recorded, and the
// page services are the stand-ins until the test gives its own.

#include "core/ui/PageHost.h"
#include "core/ui/ProjectTree.h"
#include "core/ui/UpperServices.h"

#include "project/PirdElem.h"

#include <QString>
#include <QStringList>

class FakePageHost : public IPageHost
{
  public:
    TPirdProject *Project = nullptr;
    TPirdElem *Focused = nullptr;
    int FocusedKind = pnkElementsFolder;
    bool Updating = false;
    bool ItemUpdating = false;
    // Not owned; stand-ins by default.
    IEditingPages *PagesService = StandInUpperServices().Pages;
    IResultsPages *ResultsService = StandInUpperServices().Results;
    // What the page asked of the window, in order ("select:<caption>/<kind>",
    // "updateInspector", "node:<caption>", "enableActions", "zoneWarnings").
    QStringList Calls;

    TPirdProject *CurrentProject() override { return Project; }
    int GetFocusedNodeKind() const override { return FocusedKind; }
    TPirdElem *GetFocusedElement(bool) override { return Focused; }
    bool SelectTreeNode(TPirdElem *elem, int kind) override
    {
        Calls << QStringLiteral("select:%1/%2").arg(elem ? elem->caption() : QString()).arg(kind);
        Focused = elem;
        FocusedKind = kind;
        return true;
    }
    bool UpdatingFromData() const override { return Updating; }
    void SetUpdatingFromData(bool value) override { Updating = value; }
    bool UpdatingItem() const override { return ItemUpdating; }
    void SetUpdatingItem(bool value) override { ItemUpdating = value; }
    void updateInspector() override { Calls << QStringLiteral("updateInspector"); }
    void UpdateInspectorNode(TPirdElem *elem, bool) override
    {
        Calls << QStringLiteral("node:") + (elem ? elem->caption() : QString());
    }
    void EnableActions() override { Calls << QStringLiteral("enableActions"); }
    void UpdateZoneWarnings() override { Calls << QStringLiteral("zoneWarnings"); }
    IEditingPages &Pages() override { return *PagesService; }
    IResultsPages &Results() override { return *ResultsService; }
};
