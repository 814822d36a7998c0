/*
 * Checks how building results are judged against targets and limits, and how figures are prepared
 * for display. ComputeOutputStatus divides the stored values by period and area and writes a
 * status for construction, operation and the whole at each position. The other cases cover rating
 * classes, hex colours, and the axis, label and mark of the chart. For statuses and classes, a
 * value equal to a threshold counts on the better side.
 */
#include "meImpacts/LCAStatus.h"

#include "common/StrUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Embodied value e (elements), energy o, total e + o, per m² and year with a
// period of 1 and an area of 1.
TLCAOutput Output(double e, double o, TLCAIndLimit lim)
{
    TLCAOutput out;
    InitLCAOutput(out);
    out.impPhases.impTotal[1] = e;
    out.impEnergy.impTotal[1] = o;
    out.impTotal[1] = e + o;
    out.limits[1] = lim;
    return out;
}
} // namespace

TEST(LCAStatus, ConstructionStatusAtItsThresholds)
{
    // The first pair is the construction target 10 and limit 15. Both bounds are inclusive, so 10
    // is still green and 15 still yellow.
    const TLCAIndLimit lim{{10, 15}, {}, {}};
    struct Case {
        double e;
        TLCAStatus mat;
    } cases[] = {{12, TLCAStatus::LCAyellow},
                 {16, TLCAStatus::LCAred},
                 {15, TLCAStatus::LCAyellow},
                 {10, TLCAStatus::LCAgreen}};
    for (const Case &c : cases) {
        TLCAOutput out = Output(c.e, 0, lim);
        ComputeOutputStatus(out, 1, 1);
        EXPECT_EQ(out.status[1].mat, c.mat) << c.e;
        EXPECT_EQ(out.status[1].expl, TLCAStatus::LCAgreen); // no operation target
    }
    // Without a target the status is green whatever the value, even with a limit.
    TLCAOutput out = Output(100, 0, {{0, 15}, {}, {}});
    ComputeOutputStatus(out, 1, 1);
    EXPECT_EQ(out.status[1].mat, TLCAStatus::LCAgreen);
    // Positions without limits are green.
    EXPECT_EQ(out.status[2].mat, TLCAStatus::LCAgreen);
    EXPECT_EQ(out.status[4].global, TLCAStatus::LCAgreen);
}

TEST(LCAStatus, OperationAndGlobalStatus)
{
    const TLCAIndLimit lim{{10, 15}, {20, 30}, {}};
    TLCAOutput out = Output(100, 5, lim);
    ComputeOutputStatus(out, 1, 1);
    EXPECT_EQ(out.status[1].mat, TLCAStatus::LCAred);
    EXPECT_EQ(out.status[1].expl, TLCAStatus::LCAgreen);

    struct Case {
        double total;
        TLCAStatus global;
    } cases[] = {{40, TLCAStatus::LCAyellow}, {46, TLCAStatus::LCAred}, {30, TLCAStatus::LCAgreen}};
    // The third pair is empty, and the expected results fit the sums of the other two: target 10 +
    // 20 = 30 and limit 15 + 30 = 45.
    for (const Case &c : cases) {
        TLCAOutput o = Output(c.total / 2, c.total / 2, lim);
        ComputeOutputStatus(o, 1, 1);
        EXPECT_EQ(o.status[1].global, c.global) << c.total;
    }

    // Values are divided by period x area.
    TLCAOutput perYear = Output(12 * 60 * 100, 0, lim);
    ComputeOutputStatus(perYear, 60, 100);
    EXPECT_EQ(perYear.status[1].mat, TLCAStatus::LCAyellow);
    // A period or area of 0 gives zeros: green wherever a target is set.
    ComputeOutputStatus(perYear, 0, 100);
    EXPECT_EQ(perYear.status[1].mat, TLCAStatus::LCAgreen);
    EXPECT_EQ(perYear.status[1].global, TLCAStatus::LCAgreen);
}

TEST(LCAStatus, RatingClasses)
{
    // With 8 and 10 given, the results fit class changes at 15, 12, 10, 9 and 8, where a value on
    // a bound gets the higher class number.
    struct Case {
        double v;
        int cls;
    } cases[] = {{16, 1}, {15.01, 1}, {15, 2}, {12.5, 2}, {12, 3}, {11, 3},
                 {10, 4}, {9.5, 4},   {9, 5},  {8.5, 5},  {8, 6},  {-1, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(RatingClass(c.v, 8, 10), c.cls) << c.v;
    // Ordered comparisons with NaN are false; it must land in class 1, along with the highest
    // values.
    EXPECT_EQ(RatingClass(std::numeric_limits<double>::quiet_NaN(), 8, 10), 1);
}

TEST(LCAStatus, ColorFromHex)
{
    EXPECT_EQ(ColorFromHex("FF8000"), QColor(255, 128, 0));
    EXPECT_EQ(ColorFromHex("00800a"), QColor(0, 128, 10));
    EXPECT_THROW(ColorFromHex("GG0000"), EConvertError);
    EXPECT_THROW(ColorFromHex("FF80"), EConvertError);
}

TEST(LCAStatus, TargetLimitChartData)
{
    const TNumberSeparators english = LanguageNumberSeparators(2);
    // Neither limit nor target is set, so the chart is hidden although there is a value of 5.
    EXPECT_FALSE(BuildTargetLimitChartData(TLCAThreshold::limMinergieEco, 2, 0, 0, 5, english).visible);

    TTargetLimitChartData d =
        BuildTargetLimitChartData(TLCAThreshold::limMinergieEco, 2, 15, 9, 12.34, english);
    EXPECT_TRUE(d.visible);
    EXPECT_DOUBLE_EQ(d.axisMin, 0);
    EXPECT_DOUBLE_EQ(d.axisMax, 21); // 15 + 9 x 2/3 is above the value
    EXPECT_EQ(d.valueLabel, QStringLiteral("12.3"));
    EXPECT_TRUE(d.hasTarget);
    EXPECT_TRUE(d.hasLimit);
    EXPECT_EQ(d.targetColor, QColor(0, 128, 0));
    EXPECT_EQ(d.limitColor, QColor(255, 128, 0));
    EXPECT_EQ(d.lineWidth, 3);
    // -(12.34 / 21) x 400 + 100 is about -135.05, which rounds to -135.
    EXPECT_EQ(TargetLimitMarkArrowLength(d, 400), int(std::lround(-(12.34 / 21) * 400 + 100)));

    d = BuildTargetLimitChartData(TLCAThreshold::limMinergieEco, 0, 15, 0, 40, english);
    EXPECT_DOUBLE_EQ(d.axisMax, 40); // the value is beyond the limit
    EXPECT_FALSE(d.hasTarget);

    d = BuildTargetLimitChartData(TLCAThreshold::limSNBS, 2, 14, 10, 12, english);
    // The axis does not start at 0 here: the gap of 14 - 10 = 4 puts its start at 4, and its end
    // is 25.2.
    EXPECT_DOUBLE_EQ(d.axisMin, 10 - 4 * 1.5);
    EXPECT_DOUBLE_EQ(d.axisMax, 1.8 * 14);
}
