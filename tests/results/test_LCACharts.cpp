// The chart layer on its descriptions, without any display: what each
// drawing puts into the four charts.

#include "ResultsFakes.h"

#include "results/ChartSpec.h"
#include "results/LCACharts.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

// GoogleTest builds a new fixture for each test, so the four charts start out untouched there.
// Within one test they are used again from drawing to drawing, so each drawing has to replace the
// series of the one before.
class LCAChartsTest : public ::testing::Test
{
  protected:
    ResultsIndicators indicators;
    std::array<TChartSpec, 4> charts{ResultChartSpec(), ResultChartSpec(), ResultChartSpec(),
                                     ResultChartSpec()};

    // The order of the charts is the order of the indicators: UBP, NRE, GWP and CED, each reading
    // the impact value at its own position.
    void Draw(const TTabImpactGraphique &entries, const TChartParams &params)
    {
        DrawLCACharts(&charts[0], &charts[1], &charts[2], &charts[3], indicators.List(), entries, params);
    }

    // The four values of an entry follow different rules, so a chart that reads the wrong position
    // is noticed: the second entry has 2, 20, 0.5 and -1. The colours count up from 0xF0 in the
    // lowest byte, which is the red one.
    static TTabImpactGraphique Entries(int n)
    {
        TTabImpactGraphique list;
        for (int i = 0; i < n; ++i) {
            AddImpactGraphique(list, Imp(i + 1, 10.0 * (i + 1), 0.25 * (i + 1), -i), 0x0000F0 + i,
                               QStringLiteral("e%1").arg(i), 0, false, TBrushStyle::bsSolid);
            // The element number is not among the arguments of AddImpactGraphique, so it is set on
            // the entry just added. The value labels rely on it: the second entry shows 101.
            list.last().idElem = 100 + i;
        }
        return list;
    }

    // Only the type is set; each test switches on what it needs, and the rest keeps its defaults.
    static TChartParams Params(TChartTypes type)
    {
        TChartParams p;
        p.chartType = type;
        return p;
    }
};

TEST_F(LCAChartsTest, AnEmptyListLeavesTitlesWithoutSeriesAndAPieTitledZero)
{
    for (TChartTypes type : {TChartTypes::side, TChartTypes::stacked}) {
        // The titles come from the indicator list and not from the entries, so they appear even
        // when there is nothing to draw.
        Draw({}, Params(type));
        for (const TChartSpec &c : charts) {
            EXPECT_TRUE(c.series.isEmpty());
            EXPECT_FALSE(c.title.isEmpty());
        }
    }
    // Switched on before the drawing so that a pie that reset the legend would be noticed below.
    charts[0].legendVisible = true;
    Draw({}, Params(TChartTypes::pie));
    for (const TChartSpec &c : charts) {
        // The assertion protects the access to the first series. Unlike bars and stacks, an empty
        // pie still adds its series, with the title 0 and no points.
        ASSERT_EQ(c.series.size(), 1);
        EXPECT_EQ(c.series[0].kind, TSeriesKind::skPie);
        EXPECT_EQ(c.series[0].title, "0");
        EXPECT_TRUE(c.series[0].points.isEmpty());
    }
    // The legend is left as it was.
    EXPECT_TRUE(charts[0].legendVisible);

    TTabTabImpactGraphique none;
    DrawEvolutionCharts(&charts[0], &charts[1], &charts[2], &charts[3], indicators.List(), none,
                        Params(TChartTypes::line));
    EXPECT_TRUE(charts[0].series.isEmpty());
    EXPECT_EQ(charts[0].title, "UBP [pt]");
}

TEST_F(LCAChartsTest, LineAndPointTypesLeaveTheChartsEmptyWithTheirLeftAxisSet)
{
    for (TChartTypes type : {TChartTypes::line, TChartTypes::points}) {
        // Three entries are passed, so the charts stay empty because of the type and not for lack
        // of data; the size of the left labels is set nevertheless.
        Draw(Entries(3), Params(type));
        for (const TChartSpec &c : charts) {
            EXPECT_TRUE(c.series.isEmpty());
            EXPECT_EQ(c.left.labelsSize, 60);
        }
    }
}

TEST_F(LCAChartsTest, SideBarsStandAtOneToNWithTheAxisPositionedAroundThem)
{
    // The axis starts at 100 / (n + 1) percent of the width and ends as far from the right: 4 bars
    // give 20 and 80. A single bar is the exception: 100 - 50 would put the end on the start and
    // leave the axis no length, so it ends at 100.
    struct Case {
        int n;
        double start, end;
    } cases[] = {{1, 50, 100}, {2, 100.0 / 3, 100 - 100.0 / 3}, {4, 20, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        // Fresh charts for each case, so that no axis position or series of the case before can
        // pass for a result of this one.
        charts = {ResultChartSpec(), ResultChartSpec(), ResultChartSpec(), ResultChartSpec()};
        TChartParams p = Params(TChartTypes::side);
        p.axis = true;
        Draw(Entries(c.n), p);
        const TChartSpec &chart = charts[1];
        ASSERT_EQ(chart.series.size(), 1);
        const TChartSeries &s = chart.series[0];
        EXPECT_EQ(s.barWidthPercent, 99);
        ASSERT_EQ(s.points.size(), c.n);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(s.points[i].x, i + 1);
            EXPECT_EQ(s.points[i].y, 10.0 * (i + 1)); // position 2 in chart 2
            // The entry's colour number holds red in its lowest byte, so 0xF0 + i arrives as the
            // red part.
            EXPECT_EQ(s.points[i].color, QColor(0xF0 + i, 0, 0));
        }
        EXPECT_DOUBLE_EQ(chart.bottom.startPosition, c.start);
        EXPECT_DOUBLE_EQ(chart.bottom.endPosition, c.end);
        EXPECT_EQ(chart.bottom.minimum, 1);
        EXPECT_EQ(chart.bottom.maximum, c.n);
        EXPECT_TRUE(chart.bottom.visible);
        EXPECT_FALSE(chart.bottom.automatic);
    }
}

TEST_F(LCAChartsTest, LimitLinesFollowTheSumsOfConstructionAndOperation)
{
    // The first line stands at the sum of the first numbers of the first two pairs, the second at
    // the sum of their second numbers: {1, 2} and {3, 4} give 4 and 6. One sum above 0 is enough
    // for both lines, so 0 and 5 draws the green one at 0. The third pair is left out even with 50
    // and 60.
    struct Case {
        const char *name;
        bool show;
        TLCAIndLimit limit;
        int lines;
        double s1, s2;
    } cases[] = {
        {"hidden", false, {{1, 2}, {3, 4}, {0, 0}}, 0, 0, 0},
        {"both sums 0", true, {{0, 0}, {0, 0}, {7, 9}}, 0, 0, 0},
        {"only the limit", true, {{0, 2}, {0, 3}, {0, 0}}, 2, 0, 5},
        {"both", true, {{1, 2}, {3, 4}, {0, 0}}, 2, 4, 6},
        {"mobility never drawn", true, {{1, 2}, {0, 0}, {50, 60}}, 2, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TChartParams p = Params(TChartTypes::side);
        p.showLimits = c.show;
        // The limits are counted from 1 like the positions, while the array of charts starts at 0:
        // limits[3] belongs to charts[2].
        p.limits[3] = c.limit;
        Draw(Entries(3), p);
        const TChartSpec &chart = charts[2];
        ASSERT_EQ(chart.series.size(), 1 + c.lines);
        // Without limits there is only the bar series, and reading the lines at 1 and 2 would go
        // past the end of the list.
        if (c.lines == 0)
            continue;
        const TChartSeries &green = chart.series[1];
        const TChartSeries &orange = chart.series[2];
        EXPECT_EQ(green.color, QColor(0, 128, 0));
        EXPECT_EQ(orange.color, QColor(255, 128, 0));
        EXPECT_EQ(green.penWidth, 3);
        ASSERT_EQ(green.points.size(), 2);
        // The line runs from 0 to n + 1, here 4 for three bars, and so reaches past the first and
        // the last bar on both sides.
        EXPECT_EQ(green.points[0], (TChartPoint{0, c.s1, "1", QColor(0, 128, 0)}));
        EXPECT_EQ(green.points[1], (TChartPoint{4, c.s1, "1", QColor(0, 128, 0)}));
        EXPECT_EQ(orange.points[1], (TChartPoint{4, c.s2, "2", QColor(255, 128, 0)}));
        // Only position 3 has limits.
        EXPECT_EQ(charts[0].series.size(), 1);
    }
}

TEST_F(LCAChartsTest, AMissingChartSkipsItsIndicatorOnly)
{
    // The missing second chart must not shift the others: the third still gets GWP and the fourth
    // CED.
    DrawLCACharts(&charts[0], nullptr, &charts[2], &charts[3], indicators.List(), Entries(2),
                  Params(TChartTypes::side));
    EXPECT_EQ(charts[0].title, "UBP [pt]");
    // TChart is the title an untouched description has here, since charts[1] was not handed to the
    // drawing.
    EXPECT_EQ(charts[1].title, "TChart");
    EXPECT_TRUE(charts[1].series.isEmpty());
    EXPECT_EQ(charts[2].title, "GWP [kg CO2-eq]");
    EXPECT_EQ(charts[3].title, "CED [MJ]");
    // Negative impacts keep their sign: the second entry's fourth value is -1.
    EXPECT_EQ(charts[3].series[0].points[1].y, -1);
}

TEST_F(LCAChartsTest, ValueLabelsShowTheFormattedValueOrTheElementNumber)
{
    // showValues decides two things: whether the marks are visible and what the labels hold. With
    // 0 the label is filled all the same and only hidden; 2 replaces the value 0.25 x 2 = 0.5 by
    // the element number.
    struct Case {
        int showValues;
        bool marks;
        QString label;
    } cases[] = {{0, false, "0.5"}, {1, true, "0.5"}, {2, true, "101"}};
    for (const Case &c : cases) {
        for (TChartTypes type : {TChartTypes::side, TChartTypes::stacked, TChartTypes::pie}) {
            SCOPED_TRACE(int(type));
            TChartParams p = Params(type);
            p.showValues = c.showValues;
            Draw(Entries(2), p);
            const TChartSpec &chart = charts[2]; // GWP, two digits
            // Side bars and pies keep all entries as points of one series, while a stack gives
            // every entry its own series with one point. The second entry is therefore found at
            // different places.
            const TChartSeries &s = type == TChartTypes::stacked ? chart.series[1] : chart.series[0];
            const TChartPoint &point = type == TChartTypes::stacked ? s.points[0] : s.points[1];
            EXPECT_EQ(point.label, c.label);
            EXPECT_EQ(s.marksVisible, c.marks);
        }
    }
}

TEST_F(LCAChartsTest, ThreeHundredEntriesGiveThreeHundredBarsSlicesOrPoints)
{
    const TTabImpactGraphique entries = Entries(300);
    // The same charts take all the drawings in turn, so a size above 300 would also show that an
    // earlier drawing had not been cleared.
    Draw(entries, Params(TChartTypes::side));
    EXPECT_EQ(charts[0].series[0].points.size(), 300);
    EXPECT_EQ(charts[0].series[0].points.last().x, 300);
    Draw(entries, Params(TChartTypes::pie));
    EXPECT_EQ(charts[3].series[0].points.size(), 300);
    Draw(entries, Params(TChartTypes::stacked));
    EXPECT_EQ(charts[1].series.size(), 300);
    // The braces wrap the entries as a single list over time, which gives one series with 300
    // points instead of 300 series.
    DrawEvolutionCharts(&charts[0], &charts[1], &charts[2], &charts[3], indicators.List(), {entries},
                        Params(TChartTypes::points));
    EXPECT_EQ(charts[0].series[0].points.size(), 300);
    EXPECT_EQ(charts[0].bottom.maximum, 300);
}

TEST_F(LCAChartsTest, TitlesCarryTheDivisorOfTheValues)
{
    struct Case {
        bool m2, year;
        QString title;
    } cases[] = {{false, false, "NRE [MJ]"},
                 {true, false, "NRE [MJ/m²]"},
                 {false, true, "NRE [MJ/a]"},
                 {true, true, "NRE [MJ/m²an]"}};
    for (const Case &c : cases) {
        TChartParams p = Params(TChartTypes::side);
        p.bym2 = c.m2;
        p.byYear = c.year;
        // An empty list is enough here, because the title depends only on the indicator and the
        // two divisor flags.
        Draw({}, p);
        EXPECT_EQ(charts[1].title, c.title);
        EXPECT_TRUE(charts[1].titleVisible);
    }
    // The divisor text comes from the LCA dictionary.
    ResultsIndicators german({{{"UBP", "pt", 0}, {"NRE", "MJ", 1}, {"GWP", "kg", 2}, {"CED", "MJ", 1}}},
                             {{"byM2year", "m²a (de)"}});
    TChartParams p = Params(TChartTypes::pie);
    p.bym2 = p.byYear = true;
    DrawLCACharts(&charts[0], &charts[1], &charts[2], &charts[3], german.List(), {}, p);
    EXPECT_EQ(charts[2].title, "GWP [kg/m²a (de)]");
}

TEST_F(LCAChartsTest, StackedBarsStandInTheirGroupWithTheirWidthByGroupAndBrush)
{
    TTabImpactGraphique entries;
    AddImpactGraphique(entries, Imp(1, 1, 1, 1), 255, "a", 0, false, TBrushStyle::bsSolid);
    AddImpactGraphique(entries, Imp(2, 2, 2, 2), 255, "b", 0, false, TBrushStyle::bsBDiagonal);
    AddImpactGraphique(entries, Imp(3, 3, 3, 3), 255, "c", 1, false, TBrushStyle::bsHorizontal);
    AddImpactGraphique(entries, Imp(4, 4, 4, 4), 255, "d", 1, false, TBrushStyle::bsSolid);
    TChartParams p = Params(TChartTypes::stacked);
    p.d3 = true;
    p.slope = 30;
    p.showLimits = true;
    // The first limit belongs to the first chart, and its two numbers add two lines behind the
    // four bars, which makes the six series.
    p.limits[1].mat = {5, 6};
    Draw(entries, p);
    const TChartSpec &chart = charts[0];
    ASSERT_EQ(chart.series.size(), 6);
    // Only the last bar is narrowed to 50: it is in group 1 and solid. Group 0 keeps the full
    // width with either brush, and so does the hatched bar in group 1.
    const int widths[] = {100, 100, 100, 50};
    for (int i = 0; i < 4; ++i) {
        const TChartSeries &s = chart.series[i];
        EXPECT_EQ(s.multiBar, TMultiBar::mbStacked);
        EXPECT_EQ(s.stackGroup, entries[i].id);
        EXPECT_EQ(s.barWidthPercent, widths[i]) << i;
        EXPECT_EQ(s.brush, entries[i].brushStyle);
        EXPECT_TRUE(s.fixedXRange);
        EXPECT_EQ(s.xMax, 100);
        ASSERT_EQ(s.points.size(), 1);
        // The x range is fixed and ends at 100, so 50 places each bar in the middle; what
        // separates the bars is their stack group, not their x.
        EXPECT_EQ(s.points[0].x, 50);
        EXPECT_EQ(s.points[0].y, i + 1);
    }
    EXPECT_TRUE(chart.view3D);
    EXPECT_EQ(chart.depth3D, 30);
    EXPECT_FALSE(chart.bottom.visible);
    EXPECT_TRUE(chart.bottom.automatic);
    // The limit lines span the axis from its start to its end position.
    EXPECT_EQ(chart.series[4].points[0].x, 0);
    EXPECT_EQ(chart.series[4].points[1].x, 100);
}

TEST_F(LCAChartsTest, EvolutionSeriesTakeTitleAndColourFromTheirFirstEntry)
{
    TTabImpactGraphique first, empty, second;
    AddImpactGraphique(first, Imp(1, 2, 3, 4), 0x00FF00, "Matériaux", 0, false, TBrushStyle::bsSolid);
    AddImpactGraphique(first, Imp(5, 6, 7, 8), 0x0000FF, "ignored", 0, false, TBrushStyle::bsSolid);
    AddImpactGraphique(second, Imp(9, 9, 9, 9), 0xFF0000, "Energie", 0, false, TBrushStyle::bsSolid);
    // Side gives bars and points gives points; line and also pie give lines, since a pie has no
    // course over time.
    const struct {
        TChartTypes type;
        TSeriesKind kind;
    } kinds[] = {{TChartTypes::side, TSeriesKind::skBar},
                 {TChartTypes::points, TSeriesKind::skPoint},
                 {TChartTypes::line, TSeriesKind::skLine},
                 {TChartTypes::pie, TSeriesKind::skLine}};
    for (const auto &k : kinds) {
        // The third chart is missing on purpose, and the empty list stands between two filled
        // ones, so both have to be skipped without disturbing their neighbours.
        DrawEvolutionCharts(&charts[0], &charts[1], nullptr, &charts[3], indicators.List(),
                            {first, empty, second}, Params(k.type));
        const TChartSpec &c = charts[1];
        // The empty series of a lifespan of 0 adds nothing.
        ASSERT_EQ(c.series.size(), 2);
        EXPECT_EQ(c.series[0].kind, k.kind);
        EXPECT_EQ(c.series[0].title, "Matériaux");
        EXPECT_EQ(c.series[0].color, QColor(0, 0xFF, 0));
        EXPECT_EQ(c.series[0].penWidth, 2);
        // The point takes its x from its place in the list, its y from the second impact value,
        // and its colour from its own entry: 0x0000FF becomes red although the series is green
        // after the first entry.
        EXPECT_EQ(c.series[0].points[1], (TChartPoint{2, 6, "6", QColor(0xFF, 0, 0)}));
        EXPECT_EQ(c.series[1].title, "Energie");
        EXPECT_TRUE(c.bottom.visible);
        EXPECT_TRUE(c.bottom.grid);
        EXPECT_FALSE(c.bottom.automatic);
        EXPECT_EQ(c.bottom.minimum, 1);
        // The axis ends at the length of the first list, which has two entries; the second list
        // has only one.
        EXPECT_EQ(c.bottom.maximum, 2);
    }
    // A first series without entries still sets the axis from 1 to 1.
    DrawEvolutionCharts(&charts[0], nullptr, nullptr, nullptr, indicators.List(), {empty, second},
                        Params(TChartTypes::line));
    EXPECT_EQ(charts[0].bottom.maximum, 1);
}

TEST_F(LCAChartsTest, ComparisonStacksOneLayerPerListOverLabelledColumns)
{
    // Each list is one layer and each position in it one column: the first entries of both lists
    // stand on top of each other over Projet A, the second ones over Projet B. The first entry
    // also names its layer, so the later names can stay empty.
    TTabImpactGraphique layer1, layer2;
    AddImpactGraphique(layer1, Imp(1, 1, 1, 1), 0x0000FF, "Matériaux", 0, false, TBrushStyle::bsSolid);
    AddImpactGraphique(layer1, Imp(2, 2, 2, 2), 0x0000FF, "", 0, false, TBrushStyle::bsSolid);
    AddImpactGraphique(layer2, Imp(3, 3, 3, 3), 0x00FF00, "Energie", 0, false, TBrushStyle::bsSolid);
    AddImpactGraphique(layer2, Imp(4, 4, 4, 4), 0x00FF00, "", 0, false, TBrushStyle::bsSolid);
    TChartParams p = Params(TChartTypes::side);
    p.axis = true;
    p.slope = 30;
    // An item left from an earlier drawing, which must be replaced; otherwise a stray label would
    // remain at 7.
    charts[3].bottom.items = {{7, "old"}};
    DrawCompareCharts(&charts[0], &charts[1], &charts[2], &charts[3], {layer1, layer2},
                      {"Projet A", "Projet B"}, p, indicators.List());
    const TChartSpec &c = charts[3];
    ASSERT_EQ(c.series.size(), 2);
    EXPECT_EQ(c.series[0].title, "Matériaux");
    EXPECT_EQ(c.series[1].title, "Energie");
    for (const TChartSeries &s : c.series) {
        EXPECT_EQ(s.multiBar, TMultiBar::mbStacked);
        EXPECT_EQ(s.points[0].x, 1);
        EXPECT_EQ(s.points[1].x, 2);
        EXPECT_TRUE(s.points[1].label.isEmpty());
    }
    // The column labels sit at 1 and 2, the same x values as the points, so each project name
    // stands under its own stack.
    EXPECT_EQ(c.bottom.items, (QList<TAxisItem>{{1, "Projet A"}, {2, "Projet B"}}));
    EXPECT_TRUE(c.bottom.visible);
    // Unlike the side bars, the comparison leaves the axis automatic and over the full width, from
    // 0 to 100, although the same type and axis setting are passed.
    EXPECT_TRUE(c.bottom.automatic);
    EXPECT_EQ(c.bottom.startPosition, 0);
    EXPECT_EQ(c.bottom.endPosition, 100);
    EXPECT_EQ(c.depth3D, 30);
}

TEST(ChartColours, StoredColoursAreReadBlueByteFirstDroppingTheHighByte)
{
    // The lowest byte is red, the next green and the third blue. 88888888 is 0x054C5638, which
    // gives 38, 56 and 4C; the 05 in the high byte is dropped.
    EXPECT_EQ(ColorFromWin(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromWin(0x8CFF00), QColor(0, 255, 0x8C));
    // The default total colour is the number 88888888.
    EXPECT_EQ(ColorFromWin(88888888), QColor(0x38, 0x56, 0x4C));

    TTabImpactGraphique entries;
    // Takes only the impacts and the colour; the name, the group, the element number, the
    // selection and the brush must come out as plain defaults, not as leftover memory.
    AddImpactColour(entries, Imp(1, 2, 3, 4), 77);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].couleur, 77);
    EXPECT_TRUE(entries[0].nom.isEmpty());
    EXPECT_EQ(entries[0].id, 0);
    EXPECT_EQ(entries[0].idElem, 0);
    EXPECT_FALSE(entries[0].selected);
    EXPECT_EQ(entries[0].brushStyle, TBrushStyle::bsSolid);
}

} // namespace
