// The gauges of the target charts and the reports: their descriptions, the
// rating panels, and the painted picture.

#include "ResultsFakes.h"

#include "results/GaugeChart.h"
#include "results/GaugePainter.h"

#include "meImpacts/LCAStatus.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The old title is a marker: a test that still finds it after a drawing call knows the call
// returned before writing the description. The default widths differ by 20, which leaves a margin
// beside the plot.
TChartSpec GaugeSpec(int width = 400, int plotWidth = 380)
{
    TChartSpec spec;
    spec.title = QStringLiteral("old");
    spec.width = width;
    spec.plotWidth = plotWidth;
    return spec;
}

// Searches by kind and colour instead of index, because the target or the limit line may be
// missing and the position of the other then shifts. The pointer goes into the spec's own series
// list, so it must not be used after the next drawing into that spec. Returns nullptr when no line
// has the colour.
const TChartSeries *LineAt(const TChartSpec &spec, const QColor &color)
{
    for (const TChartSeries &s : spec.series)
        if (s.kind == TSeriesKind::skLine && s.color == color)
            return &s;
    return nullptr;
}

// LineAt and the pixel count compare these colours exactly, so they must equal the drawn ones to
// the last digit: green marks the target, orange the limit.
const QColor Green(0, 128, 0);
const QColor Orange(255, 128, 0);

// Returns the number of the highlighted panel, or 0 when there is none. Bold, underline and size
// 12 must come together, so a half-set highlight does not count, and a second highlighted panel
// fails the test. The const_cast only satisfies FindRatingPanel's parameter; the panel is read and
// not changed.
int HighlightedClass(const TRatingContainer &c)
{
    int found = 0;
    for (int n = 1; n <= 6; ++n) {
        const TRatingPanel *p = FindRatingPanel(const_cast<TRatingContainer *>(&c), n);
        if (p && p->bold && p->underline && p->fontSize == 12) {
            EXPECT_EQ(found, 0) << "two panels highlighted";
            found = n;
        }
    }
    return found;
}

TEST(GaugeChart, NoTargetAndNoLimitHidesChartAndPanelsAndDrawsNothing)
{
    TChartSpec spec = GaugeSpec();
    // One series is put in beforehand so that the size of 1 checked below shows that the early
    // return neither clears the list nor adds to it.
    spec.series.append(TChartSeries());
    TRatingContainer panels = MakeRatingContainer(QStringLiteral("paSNBS_NRE"), 300);
    // The value of 12 alone is no reason to draw: with target and limit both 0 the chart and the
    // container are hidden, and the new title NRE is not taken over.
    DrawGaugeChart(&spec, QStringLiteral("NRE"), 12, 0, 0, TLCAThreshold::limSNBS, &panels);
    EXPECT_FALSE(spec.visible);
    EXPECT_FALSE(panels.visible);
    EXPECT_EQ(spec.series.size(), 1);
    EXPECT_EQ(spec.title, "old");
    // Without a chart only the container follows.
    panels.visible = true;
    DrawGaugeChart(nullptr, QString(), 1, 0, 0, TLCAThreshold::limNone, &panels);
    EXPECT_FALSE(panels.visible);
}

TEST(GaugeChart, PlainFormColoursTheBarByTargetAndLimit)
{
    // The axis ends at target plus limit, 10 + 15 = 25, or at twice the one that is set, 2 x 15 =
    // 30 and 2 x 8 = 16. The values beyond that end move it to 1.1 times themselves: 30 gives 33
    // and 40 gives 44. The colour bounds are inclusive, so a value equal to the target still has
    // the target's colour.
    struct Case {
        double value, target, limit;
        const char *color;
        double max;
        bool green, orange;
    } cases[] = {
        {10, 10, 15, "CCFFB2", 25, true, true}, // at the target
        {15, 10, 15, "FFE0A3", 25, true, true}, // at the limit
        {30, 10, 15, "FF9999", 33, true, true}, // above: the axis grows with the value
        {5, 0, 15, "FFE0A3", 30, false, true},  // no target: twice the sum, only the limit line
        {40, 0, 15, "FF9999", 44, false, true}, //
        {3, 8, 0, "CCFFB2", 16, true, false},   // no limit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        TChartSpec spec = GaugeSpec();
        TRatingContainer panels = MakeRatingContainer(QStringLiteral("paSNBS_GWP"), 300);
        // With this threshold the drawing takes the plain form: the panels passed in are hidden
        // and the title stays above the chart, while the rating form empties the title and shows
        // the panels.
        DrawGaugeChart(&spec, QStringLiteral("GWP [kg]"), c.value, c.target, c.limit,
                       TLCAThreshold::limMinergieEco, &panels);
        EXPECT_TRUE(spec.visible);
        EXPECT_FALSE(panels.visible);
        EXPECT_EQ(spec.title, "GWP [kg]");
        EXPECT_EQ(spec.bottom.minimum, 0);
        EXPECT_DOUBLE_EQ(spec.bottom.maximum, c.max);
        ASSERT_FALSE(spec.series.isEmpty());
        const TChartSeries &bar = spec.series[0];
        EXPECT_EQ(bar.kind, TSeriesKind::skHorizBar);
        EXPECT_EQ(bar.points[0].x, c.value);
        // The bar lies at half the height of a left axis that ends at 100 and is itself hidden, so
        // 50 only centres it.
        EXPECT_EQ(bar.points[0].y, 50);
        EXPECT_EQ(bar.points[0].color, ColorFromHex(QString::fromLatin1(c.color)));
        EXPECT_FALSE(bar.marksVisible);
        EXPECT_EQ(LineAt(spec, Green) != nullptr, c.green);
        EXPECT_EQ(LineAt(spec, Orange) != nullptr, c.orange);
        // The limit line exists only in the cases with a limit, hence the test for null before its
        // points are read. Both points share one x, which makes the line vertical, and only the
        // first has a label, so the number is not given twice.
        if (const TChartSeries *line = LineAt(spec, Orange)) {
            EXPECT_EQ(line->points[0].x, c.limit);
            EXPECT_EQ(line->points[1].x, c.limit);
            EXPECT_EQ(line->points[0].label, QString::number(c.limit));
            EXPECT_TRUE(line->points[1].label.isEmpty());
            EXPECT_FALSE(line->marksVisible);
            EXPECT_EQ(line->penWidth, 3);
        }
        EXPECT_FALSE(spec.left.visible);
        EXPECT_EQ(spec.left.maximum, 100);
    }
}

TEST(GaugeChart, RatingFormSizesSixPanelsFromTheScaleAndHighlightsTheClass)
{
    // With target 8 and limit 10 the classes end at 8, 9, 10, 12 and 15, and each bound belongs to
    // the better class: 15 is still class 2 and 15.01 is class 1. Everything up to 8 is class 6,
    // negative values too. Ordered comparisons with NaN are false, and it is expected in class 1.
    struct Case {
        double value;
        int cls;
    } cases[] = {{15.01, 1},
                 {15, 2},
                 {12.5, 2},
                 {12, 3},
                 {11, 3},
                 {10, 4},
                 {9.5, 4},
                 {8.5, 5},
                 {8, 6},
                 {-3, 6},
                 {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The width of 407 makes the difference to the plot odd, 27, so that the margins have a
        // half to round.
        TChartSpec spec = GaugeSpec(407, 380);
        TRatingContainer panels = MakeRatingContainer(QStringLiteral("paSNBS_NRE"), 300);
        DrawGaugeChart(&spec, QStringLiteral("NRE"), c.value, 8, 10, TLCAThreshold::limSNBS, &panels);
        EXPECT_TRUE(spec.title.isEmpty());
        EXPECT_TRUE(panels.visible);
        // Scale from 8 - 1.5 x 2 = 5 to 18.
        EXPECT_EQ(spec.bottom.minimum, 5);
        EXPECT_EQ(spec.bottom.maximum, 18);
        EXPECT_EQ(panels.leftMargin, 14); // (407 - 380) / 2 = 13.5, halves to even
        EXPECT_EQ(panels.rightMargin, 14);
        int sum = 0;
        // The first five widths are rounded one by one, 69 + 23 + 23 + 46 + 69 = 230, and panel 1
        // takes the remaining 70. Rounding it as well would give 69 and leave the row one short of
        // the container's 300.
        for (const TRatingPanel &p : panels.panels)
            sum += p.width;
        EXPECT_EQ(sum, 300);
        EXPECT_EQ(FindRatingPanel(&panels, 6)->width, 69); // 3 / 13 x 300
        EXPECT_EQ(FindRatingPanel(&panels, 5)->width, 23); // 1 / 13 x 300
        EXPECT_EQ(FindRatingPanel(&panels, 4)->width, 23);
        EXPECT_EQ(FindRatingPanel(&panels, 3)->width, 46); // 2 / 13 x 300
        EXPECT_EQ(FindRatingPanel(&panels, 2)->width, 69); // 3 / 13 x 300
        EXPECT_EQ(FindRatingPanel(&panels, 1)->width, 70); // the rest
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(FindRatingPanel(&panels, n)->color, RatingClassColors[std::size_t(n - 1)]);
        EXPECT_EQ(HighlightedClass(panels), c.cls);
        // Classes count from 1 and the colour table from 0, hence the subtraction. The bar and the
        // highlighted panel must show the same class.
        EXPECT_EQ(spec.series[0].points[0].color, RatingClassColors[std::size_t(c.cls - 1)]);
        // The reports class the value the same way.
        EXPECT_EQ(RatingClass(c.value, 8, 10), c.cls);
        // Lines of the rating form are drawn too.
        EXPECT_NE(LineAt(spec, Green), nullptr);
        EXPECT_NE(LineAt(spec, Orange), nullptr);
    }
}

TEST(GaugeChart, EachDrawingResetsTheHighlightOfTheLastOne)
{
    TChartSpec spec = GaugeSpec();
    TRatingContainer panels = MakeRatingContainer(QStringLiteral("paSNBS_NRE"), 300);
    // The same spec and panels serve both drawings. 16 lies above 15 and gives class 1, then 7
    // lies below the target of 8 and gives class 6; a highlight left over from the first drawing
    // would make HighlightedClass report two panels.
    DrawGaugeChart(&spec, QString(), 16, 8, 10, TLCAThreshold::limSNBS, &panels);
    EXPECT_EQ(HighlightedClass(panels), 1);
    DrawGaugeChart(&spec, QString(), 7, 8, 10, TLCAThreshold::limSNBS, &panels);
    EXPECT_EQ(HighlightedClass(panels), 6);
    // A font size of 0 is the state of a panel without highlight, so the reset has to take back
    // the size as well as the bold type.
    EXPECT_EQ(FindRatingPanel(&panels, 1)->fontSize, 0);
    EXPECT_FALSE(FindRatingPanel(&panels, 1)->bold);
}

TEST(GaugeChart, PanelsNamedOtherwiseOrNoContainerLeaveTheBarBlack)
{
    TChartSpec spec = GaugeSpec();
    TRatingContainer other = MakeRatingContainer(QStringLiteral("paOther"), 300);
    // Only the container is renamed; its panels keep the names they were built with. The lookup
    // goes by the container's name and therefore finds none of them, so they get no width and no
    // colour and the bar stays black.
    other.name = QStringLiteral("paSNBS_NRE");
    DrawGaugeChart(&spec, QString(), 9, 8, 10, TLCAThreshold::limSNBS, &other);
    EXPECT_EQ(spec.series[0].points[0].color, QColor(Qt::black));
    for (const TRatingPanel &p : other.panels) {
        EXPECT_EQ(p.width, 0);
        EXPECT_FALSE(p.color.isValid());
    }
    // A missing container is allowed: the bar is still drawn, in black, since its class colour
    // comes with the panels.
    DrawGaugeChart(&spec, QString(), 9, 8, 10, TLCAThreshold::limSNBS, nullptr);
    EXPECT_EQ(spec.series[0].points[0].color, QColor(Qt::black));
    // Names are compared without regard to case.
    TRatingContainer upper = MakeRatingContainer(QStringLiteral("PASNBS_NRE"), 300);
    upper.name = QStringLiteral("paSNBS_nre");
    EXPECT_NE(FindRatingPanel(&upper, 3), nullptr);
}

TEST(TargetLimitChart, NothingForNoTargetAndNoLimit)
{
    ResultsIndicators indicators;
    TChartSpec spec = GaugeSpec();
    // The last three numbers are limit, target and value, the reverse of DrawGaugeChart's value,
    // target and limit. Swapping them compiles without complaint. Here limit and target are 0, and
    // the value of 5 alone draws nothing.
    DrawTargetLimitChart(&spec, 2, Qt::red, true, true, TLCAThreshold::limNone, false, true, Qt::white, 0, 0,
                         5);
    EXPECT_TRUE(spec.series.isEmpty());
    EXPECT_EQ(spec.title, "old");
    // Limit 3 and target 2 are set this time, so the call cannot end at the check for zeros and
    // has to cope with the null chart itself.
    DrawTargetLimitChart(nullptr, 2, Qt::red, true, true, TLCAThreshold::limNone, false, true, Qt::white, 3,
                         2, 5);
}

TEST(TargetLimitChart, ValueTargetAndLimitKeepTheirPlaces)
{
    ResultsIndicators indicators;
    // For limSNBS the axis starts 1.5 times the distance between limit and target below the
    // target, 25 - 1.5 x 5 = 17.5, just as 8 and 10 give 5 in the rating form. Its end of 54 is
    // 1.8 times the limit of 30, as 18 is for 10.
    struct Case {
        TLCAThreshold threshold;
        double min, max;
    } cases[] = {{TLCAThreshold::limNone, 0, 46.6666666666667}, {TLCAThreshold::limSNBS, 17.5, 54}};
    for (const Case &c : cases) {
        TChartSpec spec = GaugeSpec();
        // limit 30, target 25, value 41.23: three different numbers.
        DrawTargetLimitChart(&spec, 2, QColor(1, 2, 3), true, true, c.threshold, false, true, QColor(9, 9, 9),
                             30, 25, 41.23);
        EXPECT_EQ(spec.title, "NRE [MJ/m²an]");
        EXPECT_NEAR(spec.bottom.minimum, c.min, 1e-9);
        EXPECT_NEAR(spec.bottom.maximum, c.max, 1e-9);
        EXPECT_EQ(spec.background, QColor(9, 9, 9));
        ASSERT_EQ(spec.series.size(), 3);
        const TChartSeries &bar = spec.series[0];
        // The point keeps the full 41.23, so the bar ends at the exact place; only the label is
        // rounded.
        EXPECT_EQ(bar.points[0].x, 41.23);
        EXPECT_EQ(bar.points[0].color, QColor(1, 2, 3));
        // NRE has one digit: the labels show none.
        EXPECT_EQ(bar.points[0].label, "41");
        EXPECT_TRUE(bar.marksVisible);
        const TChartSeries *target = LineAt(spec, Green);
        const TChartSeries *limit = LineAt(spec, Orange);
        // Stops the test here if a line is missing, because the next lines read through both
        // pointers.
        ASSERT_TRUE(target && limit);
        EXPECT_EQ(target->points[0].x, 25);
        EXPECT_EQ(target->points[0].label, "25");
        // The second point has a label of its own, "1", which firstMarkOnly keeps from being shown
        // beside the figure.
        EXPECT_EQ(target->points[1].label, "1");
        EXPECT_TRUE(target->firstMarkOnly);
        EXPECT_EQ(limit->points[0].x, 30);
    }
    // GWP has two digits: one is shown.
    TChartSpec spec = GaugeSpec();
    DrawTargetLimitChart(&spec, 3, Qt::green, false, false, TLCAThreshold::limNone, false, false, QColor(), 0,
                         8, 7.26);
    EXPECT_EQ(spec.title, "GWP [kg CO2-eq]");
    EXPECT_EQ(spec.series[0].points[0].label, "7.3");
    EXPECT_EQ(spec.series.size(), 2); // no limit line
}

// The picture as the reports get it: the green target line shows where its
// value falls on the scale, and only when the target is above 0.
TEST(GaugePainter, PaintsTheTargetLineWhereTheScalePutsItAndOnlyAboveZero)
{
    ResultsIndicators indicators;
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    const QRectF bounds(0, 0, 300, 80);
    // The limit is 30 and the value 10 throughout. The two thresholds give different scales, so
    // the line has to move with the axis, and the target of 0 must leave no line at all.
    struct Case {
        TLCAThreshold threshold;
        double target;
    } cases[] = {{TLCAThreshold::limNone, 20}, {TLCAThreshold::limSNBS, 20}, {TLCAThreshold::limNone, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        TChartSpec spec;
        spec.width = 300;
        DrawTargetLimitChart(&spec, 2, QColor(0, 0, 255), false, false, c.threshold, false, false, Qt::white,
                             30, c.target, 10);
        // RGB32 has no transparency, so a pixel painted in a full colour reads back as exactly
        // that colour. The fill is needed because a new QImage holds undefined pixels.
        QImage image(300, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read; the image must not be
            // examined while painting on it is still active.
            QPainter painter(&image);
            PaintGauge(painter, bounds, spec, font);
        }
        const QRectF plot = GaugePlotRect(bounds, spec, font);
        // Maps the target linearly from the axis range to the plot's columns, the way the painter
        // is expected to do. The conversion to int cuts off the fraction, which the tolerance of
        // two columns below absorbs together with the thickness of the line.
        const int greenAt = plot.left() + (c.target - spec.bottom.minimum) /
                                              (spec.bottom.maximum - spec.bottom.minimum) * plot.width();
        int greens = 0, greenNear = 0, blues = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor px = image.pixelColor(x, y);
                // Only pure green counts; pixels blended with their surroundings at an edge match
                // neither colour and are ignored.
                if (px == Green) {
                    ++greens;
                    if (std::abs(x - greenAt) <= 2)
                        ++greenNear;
                } else if (px == QColor(0, 0, 255)) {
                    ++blues;
                }
            }
        // Proves that the bar was painted, so that finding no green for a target of 0 cannot come
        // from an empty picture.
        EXPECT_GT(blues, 100);
        if (c.target > 0) {
            EXPECT_GT(greenNear, 20);
            // All green pixels lie near the computed column, so nothing else in the picture, such
            // as a second line elsewhere, uses the target's colour.
            EXPECT_EQ(greenNear, greens);
        } else {
            EXPECT_EQ(greens, 0);
        }
    }
}

} // namespace

// A title wider than its gauge breaks between its figure and its unit,
// each kept whole on its line (a unit's blanks do not break it), and the
// plot gives way to the second line; a gauge too narrow even for that cuts
// the title and says so, for its tooltip to give it.
TEST(GaugePainter, ATitleTooWideBreaksBetweenItsFigureAndItsUnit)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    const QFontMetricsF fm(font);
    TChartSpec spec;
    spec.title = QStringLiteral("GWP = 14.98 [kg CO2-eq/m²an]");
    const QString figure = QStringLiteral("GWP = 14.98"), unit = QStringLiteral("[kg CO2-eq/m²an]");
    // Two lines need the width of the longer part. All widths here are measured with the font at
    // run time, so the cases hold whatever the size of its letters.
    const double twoLines = std::max(fm.horizontalAdvance(figure), fm.horizontalAdvance(unit));
    const struct {
        const char *what;
        double width;
        QStringList lines; // empty: cut
    } cases[] = {
        {"room for it", fm.horizontalAdvance(spec.title) + 1, {spec.title}},
        {"a little less", fm.horizontalAdvance(spec.title) - 1, {figure, unit}},
        {"just the unit's width", twoLines, {figure, unit}},
        {"less than the unit's width", fm.horizontalAdvance(unit) - 2, {}},
    };
    // At a width of 1000 the title fits on one line, which gives the plot's top for one line as
    // the base for the comparisons below.
    const double oneLineTop = GaugePlotRect(QRectF(0, 0, 1000, 90), spec, font).top();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TGaugeTitle title = GaugeTitleLines(spec, font, c.width);
        const QRectF plot = GaugePlotRect(QRectF(0, 0, c.width, 90), spec, font);
        // Each line beyond the first lowers the plot by one font height. This holds for the cut
        // title too, so GaugePlotRect and GaugeTitleLines must break the title alike for the same
        // width.
        EXPECT_DOUBLE_EQ(plot.top(), oneLineTop + (title.lines.size() - 1) * fm.height());
        if (!c.lines.isEmpty()) {
            EXPECT_TRUE(title.whole);
            // Joining with a bar that the title does not contain compares the number of lines and
            // the place of the break in one step.
            EXPECT_EQ(title.lines.join(QLatin1Char('|')).toStdString(),
                      c.lines.join(QLatin1Char('|')).toStdString());
            continue;
        }
        EXPECT_FALSE(title.whole);
        EXPECT_LE(title.lines.size(), 2);
        for (const QString &line : title.lines)
            EXPECT_LE(fm.horizontalAdvance(line), c.width) << line.toStdString();
    }
    // No title, no line.
    spec.titleVisible = false;
    EXPECT_TRUE(GaugeTitleLines(spec, font, 10).lines.isEmpty());
}
