// The target tab's sheets as data: labels, gauges and thumbs from the
// building's output and its limits.

#include "ResultsFakes.h"

#include "results/TargetCharts.h"

#include "common/AppTexts.h"

#include <gtest/gtest.h>

namespace
{

// NRE at position 2, GWP at 3: 60 years x 100 m² = F = 6000.
struct TargetFixture : ::testing::Test {
    // Compute functions are not handed this object. Building another one inside a test changes the
    // indicators they see.
    ResultsIndicators indicators;
    TLCAOutput output;
    TTargetInputs in;

    // The parts add up to the total: NRE 60000 embodied + 30000 energy = 90000, GWP 3000 + 600 =
    // 3600. Divided by F = 6000 that gives 10 + 5 = 15 and 0.5 + 0.1 = 0.6, the figures the tests
    // expect.
    TargetFixture()
    {
        output.impPhases.impTotal = Imp(0, 50000, 2000, 0);
        output.impEquipment.impTotal = Imp(0, 8000, 800, 0);
        output.impPrepWork.impTotal = Imp(0, 2000, 200, 0); // embodied: NRE 60000, GWP 3000
        output.impEnergy.impTotal = Imp(0, 30000, 600, 0);
        output.impTotal = Imp(0, 90000, 3600, 0);
        // Each pair is the target, then the limit, per m² and year. The embodied pair (mat) and
        // the operating pair (expl) are summed for the whole building: the NRE target is 8 + 4 =
        // 12, its limit 12 + 6 = 18.
        output.limits[2].mat = {8, 12};
        output.limits[2].expl = {4, 6};
        output.limits[3].mat = {0.5, 1};
        output.limits[3].expl = {0.1, 0.2};
        in.norm = TLCANorm::cnMinergieEco;
        in.calcVersion = TLCACalcVersion::verMECO2023;
        in.threshold = TLCAThreshold::limMinergieEco;
        in.referenceArea = 100;
        in.lifespan = 60;
    }
};

TEST(TargetSheets, TheNormChoosesTheSheet)
{
    EXPECT_EQ(TargetSheetOfNorm(TLCANorm::cnMinergieEco), TTargetSheet::tsMECO);
    EXPECT_EQ(TargetSheetOfNorm(TLCANorm::cnSNBS), TTargetSheet::tsMECO);
    EXPECT_EQ(TargetSheetOfNorm(TLCANorm::cn2000W), TTargetSheet::tsSIA2040);
    for (TLCANorm n : {TLCANorm::cnFreeCh, TLCANorm::cnDGNB, TLCANorm::cnLux})
        EXPECT_EQ(TargetSheetOfNorm(n), TTargetSheet::tsNone);
}

TEST_F(TargetFixture, MECOShowsTheBuildingsValuesAgainstItsTargetsAndLimits)
{
    // The flags and the divisor are separate inputs that have to agree: the flags choose the unit
    // text, while the 6000 passed below is 100 m² x 60 years and does the division, 60000 / 6000 =
    // 10.
    in.perM2 = in.perYear = true;
    const TMECOSheet s = ComputeMECOSheet(output, 6000, in);
    ASSERT_TRUE(s.filled);
    EXPECT_TRUE(s.gwpGroupVisible);
    EXPECT_FALSE(s.rating);
    // The totals print without a space before the unit, the limits with one.
    EXPECT_EQ(s.totalNRE, "10[MJ/m²a]");
    EXPECT_EQ(s.totalGWP, "0.5[kg CO2-eq/m²a]");
    EXPECT_EQ(s.limitNRE1, "8 [MJ/m²a]");
    EXPECT_EQ(s.limitNRE2, "12 [MJ/m²a]");
    EXPECT_EQ(s.limitGWP2, "1 [kg CO2-eq/m²a]");
    EXPECT_EQ(s.gaugeNRE.title, "Energie non renouvalable [MJ/m²a]");
    EXPECT_EQ(s.gaugeGWP.title, "Emissions de gaz à effet de serre [kg CO2-eq/m²a]");
    EXPECT_DOUBLE_EQ(s.gaugeNRE.value, 10);
    EXPECT_DOUBLE_EQ(s.gaugeNRE.target, 8);
    EXPECT_DOUBLE_EQ(s.gaugeNRE.limit, 12);
    EXPECT_DOUBLE_EQ(s.gaugeGWP.value, 0.5);

    // The whole building: no divisor in the units.
    in.perM2 = in.perYear = false;
    // With divisor 1 the value stays as reckoned, and the limits, held per m² and year, are scaled
    // up instead: 8 x 100 x 60 = 48000.
    const TMECOSheet whole = ComputeMECOSheet(output, 1, in);
    EXPECT_EQ(whole.totalNRE, "60000[MJ]");
    EXPECT_EQ(whole.limitNRE1, "48000 [MJ]");
    EXPECT_DOUBLE_EQ(whole.gaugeNRE.target, 48000);
}

TEST_F(TargetFixture, MECOBefore2020HidesTheGreenhouseGroupButFillsIt)
{
    in.calcVersion = TLCACalcVersion::verMECO2018;
    TMECOSheet s = ComputeMECOSheet(output, 1, in);
    EXPECT_FALSE(s.gwpGroupVisible);
    EXPECT_TRUE(s.filled);
    EXPECT_FALSE(s.totalGWP.isEmpty());
    in.calcVersion = TLCACalcVersion::verMECO2020;
    EXPECT_TRUE(ComputeMECOSheet(output, 1, in).gwpGroupVisible);
    // SNBS shows the group even with the 2011 version, so the version rule that hides it for
    // Minergie-ECO does not reach it.
    in.norm = TLCANorm::cnSNBS;
    in.calcVersion = TLCACalcVersion::verMECO2011;
    EXPECT_TRUE(ComputeMECOSheet(output, 1, in).gwpGroupVisible);
}

TEST_F(TargetFixture, AMissingTargetReadsNotAvailable)
{
    // A target of 0 counts as none: the label says so and the gauge gets 0. The limit of the same
    // pair is still used, 12 x 6000 = 72000.
    output.limits[2].mat = {0, 12};
    TMECOSheet s = ComputeMECOSheet(output, 1, in);
    EXPECT_EQ(s.limitNRE1, "Non disponbile");
    EXPECT_EQ(s.gaugeNRE.target, 0);
    EXPECT_DOUBLE_EQ(s.gaugeNRE.limit, 72000);
}

TEST_F(TargetFixture, WithoutNREOrGWPAmongTheIndicatorsNothingIsFilled)
{
    // This set keeps GWP and lacks NRE: one missing indicator is enough to leave the whole sheet
    // unfilled, the GWP total included. The visibility of the group follows the norm and version
    // and is set all the same.
    ResultsIndicators other({{{"UBP", "pt", 0}, {"CED", "MJ", 1}, {"GWP", "kg", 2}, {"PENRT", "MJ", 1}}});
    const TMECOSheet s = ComputeMECOSheet(output, 1, in);
    EXPECT_FALSE(s.filled);
    EXPECT_TRUE(s.totalGWP.isEmpty());
    EXPECT_TRUE(s.gwpGroupVisible);
}

TEST_F(TargetFixture, ThumbsTurnAtTheTargetAndTheLimit)
{
    // Embodied NRE per m² and year: E / F with F = 6000.
    struct Case {
        // Both borders belong to the better side: 48000 / 6000 = 8 is the target and still green,
        // 72000 / 6000 = 12 is the limit and still orange. One unit more tips the thumb.
        double nre;
        TThumbState thumb;
    } cases[] = {{48000, thUpGreen},  {47999, thUpGreen}, {48001, thUpOrange},
                 {72000, thUpOrange}, {72001, thDownRed}, {0, thUpGreen}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nre);
        output.impPhases.impTotal[2] = c.nre;
        // The other embodied parts go to zero so that their sum is exactly the value of the case.
        output.impEquipment.impTotal[2] = 0;
        output.impPrepWork.impTotal[2] = 0;
        const TMECOSheet s = ComputeMECOSheet(output, 1, in);
        EXPECT_TRUE(s.thumbsVisible);
        EXPECT_EQ(s.thumbNRE, c.thumb);
    }
    // The last case left the NRE at 0, which was green. Without an area there is no F to divide by
    // and the same value turns red.
    in.referenceArea = 0;
    EXPECT_EQ(ComputeMECOSheet(output, 1, in).thumbNRE, thDownRed);
    // With rating panels the thumbs are hidden.
    in.referenceArea = 100;
    // The norm stays Minergie-ECO: it is the threshold that swaps the thumbs for rating panels.
    in.threshold = TLCAThreshold::limSNBS;
    const TMECOSheet rated = ComputeMECOSheet(output, 1, in);
    EXPECT_TRUE(rated.rating);
    EXPECT_FALSE(rated.thumbsVisible);
}

TEST_F(TargetFixture, SIA2040GivesConstructionOperationAndTotalOfEachIndicator)
{
    in.norm = TLCANorm::cn2000W;
    in.perM2 = in.perYear = true;
    const TSIA2040Sheet s = ComputeSIA2040Sheet(output, 6000, in);
    ASSERT_TRUE(s.filled);
    ASSERT_TRUE(s.nre.filled);
    // The labels carry the targets, the gauge titles the building's values: construction 60000 /
    // 6000 = 10 against 8, operation 30000 / 6000 = 5 against 4, total 15 against 12.
    EXPECT_EQ(s.nre.labels[g2040Const], "8 [MJ/m²an]");
    EXPECT_EQ(s.nre.labels[g2040Expl], "4 [MJ/m²an]");
    EXPECT_EQ(s.nre.labels[g2040Total], "12 [MJ/m²an]");
    EXPECT_EQ(s.nre.gauges[g2040Const].title, "NRE = 10 [MJ/m²an]");
    EXPECT_EQ(s.nre.gauges[g2040Expl].title, "NRE = 5 [MJ/m²an]");
    EXPECT_EQ(s.nre.gauges[g2040Total].title, "NRE = 15 [MJ/m²an]");
    EXPECT_DOUBLE_EQ(s.nre.gauges[g2040Expl].value, 5);
    EXPECT_DOUBLE_EQ(s.nre.gauges[g2040Total].target, 12);
    // Only the construction gauge of the energy needs a target above 1.
    EXPECT_EQ(s.nre.gauges[g2040Const].limit, -1);
    EXPECT_EQ(s.nre.gauges[g2040Expl].limit, 0);
    EXPECT_EQ(s.gwp.gauges[g2040Const].limit, 0);
    EXPECT_EQ(s.gwp.gauges[g2040Total].title, "GWP = 0.6 [kg CO2-eq/m²an]");
    // Total NRE 15 per m² and year: above 8 + 4, at 12 + 6... below 18.
    EXPECT_EQ(s.nre.thumb, thUpOrange);
    // GWP 0.6 against 0.6 and 1.2.
    EXPECT_EQ(s.gwp.thumb, thUpGreen);

    in.perM2 = in.perYear = false;
    // The label is the target, (0.5 + 0.1) x 6000 = 3600. That it equals the building's own GWP
    // total is down to the sample numbers.
    const TSIA2040Sheet whole = ComputeSIA2040Sheet(output, 1, in);
    EXPECT_EQ(whole.gwp.labels[g2040Total], "3600 [kg CO2-eq]");
}

// The units are the indicators' own, as the results are reckoned: NRE in
// kWh where the data version's indicator is in kWh, with or without the
// divisors.
TEST_F(TargetFixture, SIA2040TakesItsUnitsFromTheIndicators)
{
    in.norm = TLCANorm::cn2000W;
    // NRE and GWP keep the positions 2 and 3 of the fixture, so its output still fits and only the
    // units change.
    ResultsIndicators kWh(
        {{{"UBP", "pt", 0}, {"NRE", "kWh", 1}, {"GWP", "kg CO2-eq", 2}, {"CED", "kWh", 1}}});
    const struct {
        bool perM2, perYear;
        const char *nre, *gwp;
    } cases[] = {{true, true, " [kWh/m²an]", " [kg CO2-eq/m²an]"},
                 {true, false, " [kWh/m²]", " [kg CO2-eq/m²]"},
                 {false, false, " [kWh]", " [kg CO2-eq]"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nre);
        in.perM2 = c.perM2;
        in.perYear = c.perYear;
        const TSIA2040Sheet s = ComputeSIA2040Sheet(output, 1, in);
        for (int g = g2040Const; g <= g2040Total; ++g) {
            EXPECT_TRUE(s.nre.labels[std::size_t(g)].endsWith(QString::fromUtf8(c.nre)))
                << s.nre.labels[std::size_t(g)].toStdString();
            EXPECT_TRUE(s.nre.gauges[std::size_t(g)].title.endsWith(QString::fromUtf8(c.nre)))
                << s.nre.gauges[std::size_t(g)].title.toStdString();
            EXPECT_TRUE(s.gwp.labels[std::size_t(g)].endsWith(QString::fromUtf8(c.gwp)))
                << s.gwp.labels[std::size_t(g)].toStdString();
        }
    }
}

TEST_F(TargetFixture, SIA2040WithoutReferenceAreaRefreshesNothing)
{
    // A zero area or a zero divisor leaves the whole sheet unfilled, before either indicator is
    // looked at.
    in.referenceArea = 0;
    EXPECT_FALSE(ComputeSIA2040Sheet(output, 1, in).filled);
    in.referenceArea = 100;
    EXPECT_FALSE(ComputeSIA2040Sheet(output, 0, in).filled);
    // Here each indicator fills on its own: without NRE the GWP half is still there, unlike the
    // MECO sheet, which then stays empty.
    ResultsIndicators noNRE({{{"UBP", "pt", 0}, {"CED", "MJ", 1}, {"GWP", "kg", 2}, {"X", "MJ", 1}}});
    const TSIA2040Sheet s = ComputeSIA2040Sheet(output, 1, in);
    EXPECT_TRUE(s.filled);
    EXPECT_FALSE(s.nre.filled);
    EXPECT_TRUE(s.gwp.filled);
}

} // namespace
