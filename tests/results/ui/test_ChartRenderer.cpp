// The chart control of the result pages on screen: a chart drawn anew is
// repainted whole, so that what the window shows is the new drawing and
// nothing of the previous one.

#include "results/ui/ChartRenderer.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

TChartSpec Bars(const QList<double> &values)
{
    TChartSpec spec = ResultChartSpec();
    spec.title = QStringLiteral("NRE [MJ]");
    spec.bottom.automatic = true;
    TChartSeries s;
    s.color = Qt::darkBlue;
    for (int i = 0; i < values.size(); ++i)
        s.points << TChartPoint{double(i + 1), values[i], QString(), QColor()};
    spec.series << s;
    return spec;
}

// What the window shows (its backing store), and the chart drawn afresh.
QImage OnScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ChartRenderer, ARedrawnChartShowsNothingOfTheFormerDrawing)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *chart = new TLCAChartWidget(QStringLiteral("tcTest"), &window);
    layout->addWidget(chart);
    window.resize(420, 320);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Step {
        const char *name;
        QList<double> values;
    } steps[] = {
        {"tall bars", {500, 1200, 900}},
        {"one low bar", {40}},
        {"bars below the axis", {-300, 200}},
        {"no bar", {}},
        {"many bars", {10, 20, 30, 40, 50, 60, 70, 80}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        chart->Spec() = Bars(s.values);
        chart->Render();
        // The chart lays itself out again, then paints.
        QImage shown, fresh;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                shown = OnScreen(window);
                fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
                return shown == fresh;
            },
            5000));
        ASSERT_EQ(shown.size(), fresh.size());
        EXPECT_TRUE(shown == fresh);
    }
}
