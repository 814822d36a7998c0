// The print command of the main window as the user meets it: the report
// selection dialog, then a report that fails. The user reads why, and
// nothing of the failed report stays behind.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"
#include "results/dmReportLCA.h"

#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <gtest/gtest.h>

namespace
{

// A preview that cannot open, as when the report's pages cannot be shown.
class FailingPreview : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &) override
    {
        ++Tried;
        throw EReportError(QStringLiteral("L'aperçu n'a pas pu s'ouvrir."));
    }
    int Tried = 0;
};

} // namespace

TEST(PrintCommand, AReportThatFailsAfterTheSelectionShowsItsErrorAndLeavesNothing)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    // Both reports are offered: building physics and LCA.
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    FailingPreview preview;
    const TScopedHost<IReportPreview> installed(preview);
    const struct {
        const char *type;
        const char *what;
    } reports[] = {{kConstructionReportType, "construction report"}, {kLCAReportType, "LCA report"}};
    for (const auto &report : reports) {
        SCOPED_TRACE(report.what);
        env.Form().Messages.clear();
        const int tried = preview.Tried;
        ASSERT_TRUE(PrintChoosing(env, report.type)) << "the selection dialog did not come";
        EXPECT_EQ(preview.Tried, tried + 1);
        ASSERT_EQ(env.Form().Messages.size(), 1);
        EXPECT_EQ(env.Form().Messages[0], QStringLiteral("Le rapport n'a pas pu être produit.\r\n"
                                                         "L'aperçu n'a pas pu s'ouvrir."));
        // Nothing of it stays: no models of the construction report, no
        // half-filled tables nor pages of the LCA report.
        if (QLatin1String(report.what) == QLatin1String("construction report")) {
            ASSERT_NE(ReportModelsModule(), nullptr);
            EXPECT_EQ(ReportModelsModule()->MatModels().RecordCount(), 0);
            EXPECT_TRUE(ReportModelsModule()->E1Windows().isEmpty());
        } else {
            ASSERT_NE(dmReportLCA, nullptr);
            EXPECT_EQ(dmReportLCA->kbmEnvs().RecordCount(), 0);
            EXPECT_EQ(dmReportLCA->frComposite().PageCount(), 0);
        }
    }
}
