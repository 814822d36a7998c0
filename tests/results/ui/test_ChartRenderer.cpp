// The chart control of the result pages on screen: a chart drawn anew is
// repainted whole, so that what the window shows is the new drawing and
// nothing of the previous one.

#include "results/ui/ChartRenderer.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QPieSeries>
#include <QPieSlice>
#include <QScreen>
#include <QTabWidget>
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

namespace
{
// The texts the chart draws (title, axis labels), as drawn.
QStringList DrawnTexts(TLCAChartWidget &chart)
{
    QStringList texts;
    auto *view = chart.findChild<QGraphicsView *>();
    if (!view || !view->scene())
        return texts;
    for (QGraphicsItem *item : view->scene()->items())
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}
} // namespace

// A title longer than the chart is wide goes on as many lines as it needs,
// broken between its words, never cut; with room again it takes one line.
TEST(ChartRenderer, ALongTitleWrapsInANarrowChart)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *chart = new TLCAChartWidget(QStringLiteral("tcTest"), &window);
    layout->addWidget(chart);
    chart->Spec() = Bars({500, 1200});
    const QString title = QStringLiteral("GWP [kg CO2-eq/m² Jahr] pro Jahr");
    chart->Spec().title = title;
    chart->Render();
    window.resize(150, 320);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto titleShown = [&](bool oneLine) {
        for (const QString &text : DrawnTexts(*chart)) {
            QString words = text;
            words.replace(QChar::LineSeparator, QLatin1Char(' '))
                .replace(QChar::ParagraphSeparator, QLatin1Char(' '));
            words.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (words == title)
                return oneLine == (text == title);
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleShown(false); }, 5000))
        << DrawnTexts(*chart).join(QLatin1Char('|')).toStdString();
    window.resize(700, 320);
    EXPECT_TRUE(QTest::qWaitFor([&] { return titleShown(true); }, 5000))
        << DrawnTexts(*chart).join(QLatin1Char('|')).toStdString();
}

// The left axis shows its values whole at every size a page gives a chart:
// fewer values on a short or narrow chart rather than labels cut to "...".
TEST(ChartRenderer, TheLeftAxisShowsItsValuesWholeOnAShortChart)
{
    const struct {
        QList<double> values;
        QSize size;
    } cases[] = {
        {{136.5, 409.5}, {204, 150}},
        {{136.5, 409.5}, {204, 260}},
        {{0.04, 5.33, 2.67}, {140, 150}},
        {{4191, 3191, 1969}, {140, 170}},
        {{1404, 468}, {204, 150}},
        {{832500, 1.47e6}, {149, 150}},
        {{832500, 1.47e6}, {149, 300}},
        // Charts side by side on a small screen get the least room their
        // layout gives: even the axis's two ends would not fit that.
        {{1900, 1000}, {100, 150}},
        {{832500, 1.47e6}, {100, 150}},
        {{123456, 2}, {100, 150}},
        {{-2000, 2000}, {100, 150}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << ", values up to " << c.values.last());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *chart = new TLCAChartWidget(QStringLiteral("tcTest"), &window);
        layout->addWidget(chart);
        chart->Spec() = Bars(c.values);
        chart->Render();
        window.resize(c.size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto whole = [&] {
            const QStringList texts = DrawnTexts(*chart);
            int figures = 0;
            for (const QString &text : texts) {
                if (text.endsWith(QLatin1String("...")))
                    return false;
                bool number = false;
                text.toDouble(&number);
                figures += number ? 1 : 0;
            }
            // The axis keeps at least its two ends.
            return figures >= 2;
        };
        EXPECT_TRUE(QTest::qWaitFor(whole, 5000)) << DrawnTexts(*chart).join(QLatin1Char('|')).toStdString();
    }
}

// Captions under columns (the comparison's numbers with their marks) go on
// as many lines as their room under the plot needs, never cut.
TEST(ChartRenderer, ColumnCaptionsWrapUnderNarrowColumns)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *chart = new TLCAChartWidget(QStringLiteral("tcTest"), &window);
    layout->addWidget(chart);
    chart->Spec() = Bars({500, 1200});
    const QStringList captions{QStringLiteral("1 (nicht berechnete Bauteile)"),
                               QStringLiteral("2 (unvollständige Datei)")};
    for (int i = 0; i < captions.size(); ++i)
        chart->Spec().bottom.items << TAxisItem{double(i + 1), captions[i]};
    chart->Render();
    window.resize(480, 320);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto whole = [&] {
        QStringList drawn = DrawnTexts(*chart);
        for (QString &text : drawn)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QChar::LineSeparator, QLatin1Char(' '))
                .remove(QChar(0x200B));
        for (const QString &caption : captions)
            if (!drawn.contains(caption))
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 5000)) << DrawnTexts(*chart).join(QLatin1Char('|')).toStdString();
}

// A pie names its slices beside it where their labels have room: thin
// slices side by side leave out the labels that would fall on those of the
// larger ones, which stay; slices of room enough all keep theirs.
TEST(ChartRenderer, APieDrawsNoLabelOverAnother)
{
    const struct {
        const char *name;
        QList<double> values;
        bool everyLabel;
    } cases[] = {
        {"four quarters", {25, 25, 25, 25}, true},
        {"one large slice and thin ones", {900, 12, 11, 10, 9, 8, 7, 6, 5, 4}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *chart = new TLCAChartWidget(QStringLiteral("tcTest"), &window);
        layout->addWidget(chart);
        TChartSpec spec = ResultChartSpec();
        TChartSeries s;
        s.kind = TSeriesKind::skPie;
        s.marksVisible = true;
        for (int i = 0; i < c.values.size(); ++i)
            s.points << TChartPoint{double(i), c.values[i], QStringLiteral("Granulats %1").arg(i), QColor()};
        spec.series << s;
        chart->Spec() = spec;
        chart->Render();
        window.resize(320, 280);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *view = chart->findChild<QGraphicsView *>();
        ASSERT_NE(view, nullptr);
        QChart *drawn = nullptr;
        QPieSeries *pie = nullptr;
        for (QGraphicsItem *item : view->scene()->items())
            if (auto *a = dynamic_cast<QChart *>(item))
                drawn = a;
        ASSERT_NE(drawn, nullptr);
        for (QAbstractSeries *series : drawn->series())
            if (auto *p = qobject_cast<QPieSeries *>(series))
                pie = p;
        ASSERT_NE(pie, nullptr);
        // Laid out: the pie has its size.
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawn->plotArea().width() > 100; }, 5000));
        const auto labelled = [&] {
            QStringList shown;
            for (const QPieSlice *slice : pie->slices())
                if (slice->isLabelVisible())
                    shown << slice->label();
            return shown;
        };
        const QStringList shown = labelled();
        EXPECT_TRUE(shown.contains(QStringLiteral("Granulats 0")))
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown.size() == c.values.size(), c.everyLabel)
            << shown.join(QLatin1Char('|')).toStdString();
    }
}

// A chart laid out tall and narrow (its page beside a wide tree), then
// given a wide, low place while another page of its tabs was shown: it is
// laid out at its new size once its page is shown again, its plot within
// it and its title and values whole, never kept at the plot of before;
// whether its left axis keeps its values or shows fewer at its new height.
TEST(ChartRenderer, AChartMadeWideAndLowBehindAnotherTabIsLaidOutAtItsNewSize)
{
    const struct {
        QList<double> values;
        QSize wide;
        bool captions;
    } cases[] = {
        {{0.18, 0.05}, {300, 270}, false},     {{0.18, 0.05}, {300, 180}, false},
        {{832500, 1.47e6}, {300, 270}, false}, {{832500, 1.47e6}, {300, 180}, false},
        {{0.18, 0.05}, {300, 270}, true},      {{832500, 1.47e6}, {300, 270}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "values " << c.values[0] << " and " << c.values[1] << ", widened to "
                     << c.wide.width() << "x" << c.wide.height() << (c.captions ? ", with captions" : ""));
        QTabWidget window;
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *chart = new TLCAChartWidget(QStringLiteral("tcTest"), page);
        layout->addWidget(chart);
        window.addTab(page, QStringLiteral("Chart"));
        window.addTab(new QWidget, QStringLiteral("Other"));
        chart->Spec() = Bars(c.values);
        chart->Spec().title = QStringLiteral("NRE [kWh/m²an]");
        if (c.captions)
            for (int i = 0; i < c.values.size(); ++i)
                chart->Spec().bottom.items
                    << TAxisItem{double(i + 1), QStringLiteral("Production de chaleur %1").arg(i + 1)};
        chart->Render();
        window.resize(150, 360);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QChart *drawn = nullptr;
        for (QGraphicsItem *item : chart->findChild<QGraphicsView *>()->scene()->items())
            if (auto *found = dynamic_cast<QChart *>(item))
                drawn = found;
        ASSERT_NE(drawn, nullptr);
        // Laid out tall and narrow.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return drawn->plotArea().height() > 2 * drawn->plotArea().width() &&
                       drawn->plotArea().width() > 0;
            },
            5000));

        window.setCurrentIndex(1);
        window.resize(c.wide);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == c.wide; }, 5000));
        window.setCurrentIndex(0);
        const auto laidOut = [&] {
            const QRectF whole(QPointF(0, 0), drawn->size());
            if (drawn->size() != QSizeF(chart->size()) || !whole.contains(drawn->plotArea()))
                return false;
            for (const QString &text : DrawnTexts(*chart))
                if (text.endsWith(QLatin1String("...")))
                    return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(laidOut, 5000))
            << "plot " << drawn->plotArea().width() << "x" << drawn->plotArea().height() << " in "
            << drawn->size().width() << "x" << drawn->size().height() << ": "
            << DrawnTexts(*chart).join(QLatin1Char('|')).toStdString();
    }
}
