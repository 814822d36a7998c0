// The numbers the report modules write as text before the report engine
// sees them follow the interface language the report prints in, never the
// machine's locale: on a German machine ("," before the decimals) the LCA
// report's gauge labels, the Luxembourg report's ratios and points and the
// rounded texts of the reports read with "." before the decimals in every
// language of the program.

#include "LuxEcoSample.h"
#include "ReportTestTexts.h"
#include "ResultsFakes.h"
#include "support/LanguageTexts.h"

#include "results/GaugeChart.h"
#include "results/dmReportLCA.h"

#include "common/HostSlot.h"
#include "common/LanguageLocale.h"
#include "core/dmTormeli.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ReportTextNumbersLanguage : public ::testing::Test
{
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(FSaved); }

    // Made before SetUp: the C locale it sets gives way to the German one.
    ResultsIndicators indicators;
    LanguageTexts texts;
    TScopedHost<IAppTexts> installed{texts};

  private:
    QLocale FSaved = QLocale::c();
};

} // namespace

TEST_F(ReportTextNumbersLanguage, GaugeLabelsOfTheLCAReport)
{
    for (const int lang : {0, 1, 2, 3}) {
        SCOPED_TRACE(lang);
        texts.lang = lang;
        TChartSpec spec;
        spec.width = 400;
        // GWP has two digits: the labels one.
        DrawTargetLimitChart(&spec, 3, Qt::green, true, true, TLCAThreshold::limNone, false, true, Qt::white,
                             12.55, 8.25, 7.26);
        QStringList labels;
        for (const TChartSeries &s : spec.series)
            labels << s.points.value(0).label;
        EXPECT_EQ(labels,
                  (QStringList{QStringLiteral("7.3"), QStringLiteral("8.3"), QStringLiteral("12.6")}));
    }
}

TEST_F(ReportTextNumbersLanguage, RatiosAndPointsOfTheLuxembourgReport)
{
    PreviewCounter preview;
    const TScopedHost<IReportPreview> shown{preview};
    TdmReportLCA module;
    TLuxEcoResult res = LuxEcoSampleResult();
    res.elems = {LuxElem("Mur", 100, false, 1.08, 1), LuxElem("Fenêtre", 20, false, 0.92, 1)};
    const TLCALuxOpts opts = LuxEcoSampleOptions();
    for (const int lang : {0, 1, 2, 3}) {
        SCOPED_TRACE(lang);
        texts.lang = lang;
        // A renovation: its block gives each element's share of the envelope.
        module.ShowLenozReport(res, 150.125, 400, true, opts);
        const TReportDocument &doc = module.frComposite();
        EXPECT_EQ(PrintedTexts(doc, QStringLiteral("mePrimIndex")),
                  (QStringList{QStringLiteral("1.08"), QStringLiteral("0.92")}));
        EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meIecoShare")),
                  (QStringList{QStringLiteral("0.25"), QStringLiteral("0.05")}));
        EXPECT_EQ(PrintedTexts(doc, QStringLiteral("meIecoPts")),
                  (QStringList{QStringLiteral("2.3 / 10"), QStringLiteral("2.3 / 2")}));
        EXPECT_EQ(module.frLuxEco().Variables.Get(QStringLiteral("An")).AsText(), QStringLiteral("150.13"));
        EXPECT_EQ(module.frLuxEco().Variables.Get(QStringLiteral("hr")).AsText(), QStringLiteral("2.63"));
    }
}

TEST_F(ReportTextNumbersLanguage, RoundedTextsOfTheReports)
{
    const struct {
        double value;
        int digits;
        int lang;
        const char *text;
    } cases[] = {
        {2400.456, 2, 0, "2400.46"}, // never grouped
        {2400.456, 2, 2, "2400.46"}, {-12.345678, 3, 1, "-12.346"},
        {556, 3, 3, "556"},          {0.0005, 3, 0, "0.001"}, // half away from zero
        {-0.0004, 3, 2, "0"},                                 // never "-0"
    };
    for (const auto &c : cases)
        EXPECT_EQ(TdmTormeli::RoundedFloatToStr(c.value, c.digits, LanguageNumberSeparators(c.lang)),
                  QLatin1String(c.text))
            << c.value << " in " << c.lang;
    // Without separators the text stays the machine's, for the screens.
    EXPECT_EQ(TdmTormeli::RoundedFloatToStr(0.5, 1), QStringLiteral("0,5"));
}
