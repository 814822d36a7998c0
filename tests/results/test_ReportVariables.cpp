// The footer variables every report shares, read from the data module.

#include "support/TormeliTestModule.h"

#include "results/ReportEngine.h"

#include "core/ReportServices.h"

namespace
{

// Checks that AddFastReportVariables fills the requested footer variables with the same texts the
// report services format. Set-up builds the data module first, because the expected texts come
// from it. The test adds variables to one report in two calls, so the second count includes the
// first call's.
class ReportVariablesTest : public TormeliTestModule
{
  protected:
    void SetUp() override { MakeModule(false); }
};

} // namespace

TEST_F(ReportVariablesTest, FooterVariablesAreTypedTextsOfTheActiveLanguage)
{
    TReport report;
    // The old text must be overwritten in place: two names then give a count of 2.
    report.Variables.SetText(QStringLiteral("GlobalJustification"), QStringLiteral("old"));
    AddFastReportVariables(&report,
                           {TCommonReportVariable::vfrAppTitle, TCommonReportVariable::vfrGlobalJust});
    EXPECT_EQ(report.Variables.Count(), 2);
    EXPECT_EQ(report.Variables.Get(QStringLiteral("applicationnameversion")).Text,
              dm->ReportServices().FormatRPTApplicationTitle(-1));
    EXPECT_EQ(report.Variables.Get(QStringLiteral("GlobalJustification")).Text, QString());

    // 2 + 2 = 4: a second call adds and does not clear.
    AddFastReportVariables(&report,
                           {TCommonReportVariable::vfrAppOwner, TCommonReportVariable::vfrProjfilename});
    EXPECT_EQ(report.Variables.Count(), 4);
    const TReportValue owner = report.Variables.Get(QStringLiteral("ApplicationOwner"));
    EXPECT_EQ(owner.Kind, TReportValue::TKind::Text);
    // No quoting: the text as the footer shows it.
    EXPECT_EQ(owner.Text, dm->ReportServices().FormatRPTApplicationOwner(-1));
    EXPECT_EQ(report.Variables.Get(QStringLiteral("projectfilename")).Text,
              dm->ReportServices().FormatRPTProjectFilename(QString(), -1));
    // With a null report the call only has to return normally.
    AddFastReportVariables(nullptr, {TCommonReportVariable::vfrAppTitle});
}
