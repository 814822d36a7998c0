#include "support/FakePageHost.h"

#include <gtest/gtest.h>

#include <functional>

// The stand-in pages and results, as the window has them until the real
// ones are installed, run with a page host and no main window.

TEST(PageHost, StandInPageFillEndsTheHostsGuardAndAsksNothingElse)
{
    FakePageHost host;
    // Raised first, because only a guard that was set can be seen to be cleared.
    host.Updating = true;
    StandInUpperServices().Pages->UpdateFormData(host);
    EXPECT_FALSE(host.Updating);
    EXPECT_TRUE(host.Calls.isEmpty()) << host.Calls.join(QLatin1Char(' ')).toStdString();
}

TEST(PageHost, TheOtherStandInsLeaveTheHostAlone)
{
    const TUpperServices standIn = StandInUpperServices();
    const struct {
        const char *name;
        std::function<void(IPageHost &)> call;
    } rows[] = {
        {"UpdateModeDescription", [&](IPageHost &h) { standIn.Pages->UpdateModeDescription(h); }},
        {"ShowProjectTab", [&](IPageHost &h) { standIn.Pages->ShowProjectTab(h, QStringLiteral("tsLCA")); }},
        {"RefreshFocusedResults", [&](IPageHost &h) { standIn.Results->RefreshFocusedResults(h); }},
        {"RefreshFocusedPageState", [&](IPageHost &h) { standIn.Results->RefreshFocusedPageState(h); }},
        {"RefreshProjectLCA", [&](IPageHost &h) { standIn.Results->RefreshProjectLCA(h, true); }},
        {"UpdateElementPhysics", [&](IPageHost &h) { standIn.Results->UpdateElementPhysics(h, nullptr); }},
        {"GetProjectCalcOptionsText",
         [&](IPageHost &h) { EXPECT_TRUE(standIn.Results->GetProjectCalcOptionsText(h).isEmpty()); }},
        {"PrepareReportModels", [&](IPageHost &h) { standIn.Results->PrepareReportModels(h); }},
        {"PrintProject", [&](IPageHost &h) { standIn.Results->PrintProject(h); }},
    };
    // Every row gets a new host, so a call recorded for one operation cannot be blamed on the
    // next, and the trace names the row that failed.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        FakePageHost host;
        // Both guards start raised: an operation that cleared one, as UpdateFormData does, would
        // be caught here.
        host.Updating = true;
        host.ItemUpdating = true;
        r.call(host);
        EXPECT_TRUE(host.Updating);
        EXPECT_TRUE(host.ItemUpdating);
        EXPECT_TRUE(host.Calls.isEmpty()) << host.Calls.join(QLatin1Char(' ')).toStdString();
    }
}
