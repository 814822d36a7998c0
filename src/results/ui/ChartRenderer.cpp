#include "results/ui/ChartRenderer.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

struct TBarRect {
    double x0, x1, y0, y1;
    QColor color;
    TBrushStyle brush;
};

struct TMark {
    double x, y;
    QString text;
};

struct TRange {
    double min = std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::lowest();
    void Add(double v)
    {
        if (!std::isfinite(v))
            return;
        min = std::min(min, v);
        max = std::max(max, v);
    }
    bool Valid() const { return min <= max; }
};

// The range that puts axis.minimum at startPosition and axis.maximum at
// endPosition (percent of the plot), as the chart controls place them.
void PositionedRange(const TChartAxis &axis, double &lo, double &hi)
{
    const double start = std::clamp(axis.startPosition, 0.0, 100.0);
    double end = std::clamp(axis.endPosition, 0.0, 100.0);
    if (end <= start)
        end = std::min(100.0, start + 1);
    const double span = axis.maximum - axis.minimum;
    if (span == 0) {
        // One value at the start position, on a range two units wide.
        lo = axis.minimum - 2 * start / 100;
        hi = lo + 2;
        return;
    }
    const double perPercent = span / (end - start);
    lo = axis.minimum - start * perPercent;
    hi = axis.maximum + (100 - end) * perPercent;
}

// Bars, with their value marks, laid out in axis values.
struct TBarLayout {
    QList<TBarRect> bars;
    QList<TMark> marks;
    TRange x, y;
    bool fixedX = false; // the stacked columns use the range 0..100
};

TBarLayout LayoutBars(const TChartSpec &spec)
{
    TBarLayout out;
    // Stacked bars of the stacked drawing: one column per stack group, in the
    // order of the groups' first bars, each bar on the group's running sum.
    QHash<int, int> groupColumn;
    QList<double> groupSum;
    QList<const TChartSeries *> grouped, others;
    for (const TChartSeries &s : spec.series) {
        if (s.kind != TSeriesKind::skBar)
            continue;
        if (s.fixedXRange && s.multiBar == TMultiBar::mbStacked) {
            grouped << &s;
            if (!groupColumn.contains(s.stackGroup)) {
                groupColumn.insert(s.stackGroup, int(groupSum.size()));
                groupSum << 0.0;
            }
        } else {
            others << &s;
        }
    }
    if (!grouped.isEmpty()) {
        out.fixedX = true;
        const double slot = 100.0 / groupSum.size();
        for (const TChartSeries *s : grouped) {
            const int g = groupColumn.value(s->stackGroup);
            const double centre = (g + 0.5) * slot;
            const double half = slot * s->barWidthPercent / 200.0;
            for (const TChartPoint &p : s->points) {
                const double y0 = groupSum[g];
                const double y1 = y0 + p.y;
                groupSum[g] = y1;
                out.bars.append(TBarRect{centre - half, centre + half, y0, y1,
                                         p.color.isValid() ? p.color : s->color, s->brush});
                out.y.Add(y0);
                out.y.Add(y1);
                if (s->marksVisible)
                    out.marks.append(TMark{centre, y1, p.label});
            }
        }
        out.x.Add(0);
        out.x.Add(100);
    }
    if (!others.isEmpty()) {
        const bool stacked = std::all_of(others.cbegin(), others.cend(), [](const TChartSeries *s) {
            return s->multiBar == TMultiBar::mbStacked;
        });
        QHash<double, double> sums;
        const int m = int(others.size());
        for (int si = 0; si < m; ++si) {
            const TChartSeries *s = others[si];
            for (const TChartPoint &p : s->points) {
                double x0, x1, y0 = 0, y1 = p.y;
                if (stacked || m == 1) {
                    const double half = s->barWidthPercent / 200.0;
                    x0 = p.x - half;
                    x1 = p.x + half;
                    if (stacked) {
                        y0 = sums.value(p.x, 0.0);
                        y1 = y0 + p.y;
                        sums.insert(p.x, y1);
                    }
                } else {
                    const double sub = 1.0 / m;
                    const double centre = p.x - 0.5 + (si + 0.5) * sub;
                    const double half = sub * s->barWidthPercent / 200.0;
                    x0 = centre - half;
                    x1 = centre + half;
                }
                out.bars.append(TBarRect{x0, x1, y0, y1, p.color.isValid() ? p.color : s->color, s->brush});
                out.x.Add(p.x - 0.5);
                out.x.Add(p.x + 0.5);
                out.y.Add(y0);
                out.y.Add(y1);
                if (s->marksVisible)
                    out.marks.append(TMark{(x0 + x1) / 2, y1, p.label});
            }
        }
    }
    return out;
}

// Paints the bars and marks over the plot area, mapped through the axes of
// the anchor series.
class TBarOverlay : public QGraphicsItem
{
  public:
    explicit TBarOverlay(QChart *chart) : QGraphicsItem(chart), FChart(chart) { setZValue(10); }

    QAbstractSeries *Anchor = nullptr;
    TBarLayout Layout;

    // The bars drawn anew: what the overlay covered is repainted too.
    void Changed()
    {
        prepareGeometryChange();
        update();
    }

    QRectF boundingRect() const override { return FChart->boundingRect(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (!Anchor)
            return;
        const QRectF plot = FChart->plotArea();
        painter->save();
        painter->setClipRect(plot);
        painter->setPen(QPen(Qt::black, 0));
        for (const TBarRect &b : Layout.bars) {
            const QRectF r = QRectF(FChart->mapToPosition(QPointF(b.x0, b.y0), Anchor),
                                    FChart->mapToPosition(QPointF(b.x1, b.y1), Anchor))
                                 .normalized();
            if (b.brush == TBrushStyle::bsClear) {
                painter->setBrush(Qt::NoBrush);
            } else if (b.brush == TBrushStyle::bsSolid) {
                painter->setBrush(b.color);
            } else {
                // Hatches are drawn over the chart's white.
                painter->fillRect(r, Qt::white);
                painter->setBrush(QBrush(b.color, ToQtBrushStyle(b.brush)));
            }
            painter->drawRect(r);
        }
        painter->setClipRect(FChart->boundingRect());
        const QFontMetricsF fm(painter->font());
        for (const TMark &m : Layout.marks) {
            if (m.text.isEmpty())
                continue;
            const QPointF at = FChart->mapToPosition(QPointF(m.x, m.y), Anchor);
            const QSizeF size(fm.horizontalAdvance(m.text) + 6, fm.height() + 2);
            const QRectF box(QPointF(at.x() - size.width() / 2, at.y() - size.height() - 3), size);
            painter->setPen(QPen(Qt::gray, 0));
            painter->setBrush(QColor(255, 255, 225));
            painter->drawRect(box);
            painter->setPen(Qt::black);
            painter->drawText(box, Qt::AlignCenter, m.text);
        }
        painter->restore();
    }

  private:
    QChart *FChart;
};

// A text broken between its words onto lines no wider than room, as rich
// text (Qt Charts reads its titles and labels so); the text as it is when
// it fits on one line or has one word.
QString WrappedHtml(const QString &text, const QFontMetricsF &fm, qreal room)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fm.horizontalAdvance(text) <= room || words.size() < 2)
        return text;
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > room) {
            lines << line.toHtmlEscaped();
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// A pie slice's property: whether the chart's description shows its label.
const char *const LabelAskedFor = "labelAskedFor";

QString PercentText(double value, double total)
{
    const double pct = total != 0 ? 100.0 * value / total : 0;
    return QLocale().toString(pct, 'f', 0) + QStringLiteral(" %");
}

} // namespace

struct TLCAChartWidget::TImpl {
    QChart *chart = nullptr;
    QChartView *view = nullptr;
    TBarOverlay *overlay = nullptr;
    // The axes and the series the overlay maps its bars through live as long
    // as the chart: a removed axis leaves its labels on the scene until the
    // event loop deletes them, which an offscreen drawing never reaches.
    QValueAxis *valueX = nullptr;
    QCategoryAxis *categoryX = nullptr;
    QValueAxis *axisY = nullptr;
    QLineSeries *anchor = nullptr;
    // The left axis's range from the data, before nice numbers round it;
    // whether its values were fitted to its height (not for a range of the
    // caller's, kept as given), and are to be fitted again once the chart
    // is laid out at a new size.
    double rawY0 = 0, rawY1 = 1;
    bool fitted = false, refit = false, fitting = false;

    // The most values the left axis shows at its height, each label a line
    // apart from the next: Qt Charts cuts labels that would touch.
    int MostTicks() const
    {
        const qreal height = chart->plotArea().height();
        if (height <= 0)
            return 5;
        const qreal line = QFontMetricsF(axisY->labelsFont()).height() * 1.6;
        return std::max(2, int(height / line) + 1);
    }

    // The room Qt Charts gives the left axis's labels in a chart that
    // wide: the axes take at most two fifths of the chart's width less its
    // margins, their ticks and padding included; and the width that gives
    // labels that much room.
    static constexpr qreal AxesShare = 0.4, ChartMargins = 8, AxisPadding = 14;
    static qreal LabelsRoom(qreal chartWidth)
    {
        return AxesShare * (chartWidth - ChartMargins) - AxisPadding;
    }
    static int WidthForLabels(qreal labels)
    {
        return int(std::ceil((labels + AxisPadding) / AxesShare + ChartMargins));
    }

    // The width of the widest label of an axis's values as they stand, in
    // the left axis's font.
    qreal LabelsWidth(const QValueAxis &axis) const
    {
        const QFontMetricsF fm(axisY->labelsFont());
        const int ticks = axis.tickCount();
        const double step = ticks > 1 ? (axis.max() - axis.min()) / (ticks - 1) : 0;
        qreal widest = 0;
        for (int i = 0; i < ticks; ++i)
            widest = std::max(widest, fm.horizontalAdvance(QString::asprintf("%g", axis.min() + i * step)));
        return widest;
    }

    bool LabelsFit() const { return LabelsWidth(*axisY) <= LabelsRoom(chart->size().width()); }

    // The width the chart needs for the left axis's values at their
    // fewest (its two ends on round numbers, for a range of its own; the
    // caller's range as given), 0 without that axis.
    int leastWidth = 0;
    void MeasureLeastWidth()
    {
        leastWidth = 0;
        if (!axisY->isVisible())
            return;
        if (!fitted) {
            leastWidth = WidthForLabels(LabelsWidth(*axisY));
            return;
        }
        QValueAxis fewest;
        fewest.setTickCount(2);
        fewest.setRange(rawY0, rawY1);
        fewest.applyNiceNumbers();
        leastWidth = WidthForLabels(LabelsWidth(fewest));
    }

    // The data's range on nice numbers, with as many values as the axis's
    // height holds, their labels as wide as its room allows (fewer values
    // give rounder ones: "1e+06" where "1.5e+06" has no room).
    void NiceLeftAxis()
    {
        // A new range lays the chart out again at once.
        if (fitting)
            return;
        fitting = true;
        // Worked out on an axis of its own, the shown axis given only the
        // values it ends with. This runs while Qt Charts lays the chart out,
        // and the trials on the shown axis (the data's range, then nice
        // numbers) laid the chart out again at the size it had before that
        // layout began: a chart made wider and lower (its page shown again
        // after the window changed size) kept the tall, narrow plot of
        // before, its title cut to it.
        QValueAxis nice;
        const int most = MostTicks();
        const qreal room = LabelsRoom(chart->size().width());
        for (int ticks = std::min(5, most);; --ticks) {
            nice.setTickCount(ticks);
            nice.setRange(rawY0, rawY1);
            nice.applyNiceNumbers();
            if ((nice.tickCount() <= most && LabelsWidth(nice) <= room) || ticks <= 2)
                break;
        }
        if (nice.tickCount() != axisY->tickCount())
            axisY->setTickCount(nice.tickCount());
        if (nice.min() != axisY->min() || nice.max() != axisY->max())
            axisY->setRange(nice.min(), nice.max());
        fitted = true;
        refit = false;
        fitting = false;
    }

    // The values fitted again to a plot area that holds fewer of them; to
    // one that holds more only once after the chart's size changed, as the
    // labels of fewer values make the plot area grow.
    void FitLeftAxis()
    {
        if (fitted && (refit || axisY->tickCount() > MostTicks() || !LabelsFit()))
            NiceLeftAxis();
    }

    // The bottom axis's captions as given, where the axis starts, and the
    // room under the plot each had when they were broken onto lines (-1:
    // not yet).
    QList<TAxisItem> captions;
    double captionsStart = 0;
    int captionsRoom = -1;

    // The captions of the bottom axis, each broken between its words onto
    // the lines its room under the plot holds: Qt Charts cuts a caption
    // wider than its room.
    void CaptionCategories()
    {
        // Qt Charts gives each caption an equal share of the axis (one more
        // share than captions), less its padding.
        const qreal plot = chart->plotArea().width();
        const int room = plot > 0 ? int(plot / (captions.size() + 1)) - 12 : 0;
        if (room == captionsRoom)
            return;
        captionsRoom = room;
        for (const QString &label : categoryX->categoriesLabels())
            categoryX->remove(label);
        categoryX->setStartValue(captionsStart);
        const QFontMetricsF fm(categoryX->labelsFont());
        QSet<QString> used;
        for (const TAxisItem &item : captions) {
            QString text = room > 0 ? WrappedHtml(item.text, fm, room) : item.text;
            // The axis keeps one category per text.
            while (used.contains(text))
                text += QChar(0x200B);
            used.insert(text);
            categoryX->append(text, item.value);
        }
    }

    // The pies drawn, each slice's label as asked for in its property.
    QList<QPieSeries *> pies;

    // Thin slices side by side would draw their labels over each other
    // outside the pie: a slice's label shows where it leaves the labels of
    // the larger slices clear (their shares stay named in the legend of
    // the chart or of its page).
    void SpacePieLabels()
    {
        const QRectF plot = chart->plotArea();
        for (QPieSeries *pie : std::as_const(pies)) {
            const qreal radius = std::min(plot.width(), plot.height()) / 2 * pie->pieSize();
            QList<QPieSlice *> slices = pie->slices();
            std::stable_sort(slices.begin(), slices.end(),
                             [](const QPieSlice *a, const QPieSlice *b) { return a->value() > b->value(); });
            QList<QRectF> shown;
            for (QPieSlice *slice : std::as_const(slices)) {
                if (!slice->property(LabelAskedFor).toBool())
                    continue;
                // Qt Charts draws the label above the end of its arm, on
                // the side of the pie the slice is on.
                const qreal angle = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
                const qreal arm = radius * (1 + slice->labelArmLengthFactor());
                const QPointF end(arm * std::sin(angle), -arm * std::cos(angle));
                const QFontMetricsF fm(slice->labelFont());
                const qreal w = fm.horizontalAdvance(slice->label()), h = fm.height();
                const QRectF label = QRectF(std::sin(angle) >= 0 ? end.x() : end.x() - w, end.y() - h, w, h)
                                         .adjusted(-2, -2, 2, 2);
                const bool clear = std::none_of(shown.cbegin(), shown.cend(), [&label](const QRectF &other) {
                    return other.intersects(label);
                });
                if (clear)
                    shown << label;
                slice->setLabelVisible(clear);
            }
        }
    }

    void Create()
    {
        valueX = new QValueAxis;
        categoryX = new QCategoryAxis;
        categoryX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axisY = new QValueAxis;
        chart->addAxis(valueX, Qt::AlignBottom);
        chart->addAxis(categoryX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        anchor = new QLineSeries;
        chart->addSeries(anchor);
        anchor->attachAxis(valueX);
        anchor->attachAxis(axisY);
        if (QLegend *legend = chart->legend())
            for (QLegendMarker *m : legend->markers(anchor))
                m->setVisible(false);
    }

    void ClearAll()
    {
        for (QAbstractSeries *s : chart->series())
            if (s != anchor) {
                chart->removeSeries(s);
                delete s;
            }
        valueX->setVisible(false);
        categoryX->setVisible(false);
        axisY->setVisible(false);
        fitted = false;
        leastWidth = 0;
        captions.clear();
        pies.clear();
        overlay->Anchor = nullptr;
        overlay->Layout = TBarLayout();
        overlay->Changed();
    }

    // The series of the bottom axis used, the other axis let go.
    QAbstractAxis *UseBottomAxis(bool categories)
    {
        QAbstractAxis *used = categories ? static_cast<QAbstractAxis *>(categoryX) : valueX;
        QAbstractAxis *other = categories ? static_cast<QAbstractAxis *>(valueX) : categoryX;
        if (anchor->attachedAxes().contains(other))
            anchor->detachAxis(other);
        if (!anchor->attachedAxes().contains(used))
            anchor->attachAxis(used);
        return used;
    }
};

TLCAChartWidget::TLCAChartWidget(const QString &name, QWidget *parent)
    : QWidget(parent), FSpec(ResultChartSpec()), FImpl(std::make_unique<TImpl>())
{
    setObjectName(name);
    FImpl->chart = new QChart;
    FImpl->chart->setAnimationOptions(QChart::NoAnimation);
    FImpl->chart->setBackgroundRoundness(0);
    FImpl->chart->setMargins(QMargins(4, 4, 4, 4));
    FImpl->chart->legend()->setAlignment(Qt::AlignTop);
    FImpl->overlay = new TBarOverlay(FImpl->chart);
    FImpl->Create();
    FImpl->view = new QChartView(FImpl->chart, this);
    FImpl->view->setFrameShape(QFrame::NoFrame);
    // A drawing changes the axes, the plot area and the bars at once: the
    // view repaints all of itself, never the changed parts alone, so that
    // no bar of the previous drawing stays behind.
    FImpl->view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The plot area moves when the chart is laid out again (a page shown,
    // resized): the bars follow it.
    connect(FImpl->chart, &QChart::plotAreaChanged, this, [this] {
        // A height that holds more or fewer values apart.
        FImpl->FitLeftAxis();
        if (!FImpl->captions.isEmpty() && FImpl->categoryX->isVisible())
            FImpl->CaptionCategories();
        FImpl->SpacePieLabels();
        FImpl->overlay->Changed();
    });
    // The result charts are only looked at.
    FImpl->view->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FImpl->view);
    Render();
}

TLCAChartWidget::~TLCAChartWidget() = default;

void TLCAChartWidget::Render()
{
    TImpl &d = *FImpl;
    QChart &chart = *d.chart;
    d.ClearAll();
    ShowTitle();
    chart.setBackgroundBrush(FSpec.background.isValid() ? QBrush(FSpec.background) : QBrush(Qt::white));
    chart.legend()->setVisible(FSpec.legendVisible);

    // A pie has no axes.
    for (const TChartSeries &s : FSpec.series) {
        if (s.kind != TSeriesKind::skPie)
            continue;
        auto *pie = new QPieSeries;
        pie->setName(s.title);
        double total = 0;
        for (const TChartPoint &p : s.points)
            total += p.y;
        for (const TChartPoint &p : s.points) {
            auto *slice = new QPieSlice(p.label, p.y);
            slice->setBrush(p.color.isValid() ? p.color : s.color);
            slice->setPen(QPen(Qt::black, 0));
            slice->setLabel(s.marksStyle == TMarksStyle::msPercent ? PercentText(p.y, total) : p.label);
            slice->setProperty(LabelAskedFor, s.marksVisible);
            pie->append(slice);
        }
        chart.addSeries(pie);
        d.pies << pie;
    }
    d.SpacePieLabels();

    TBarLayout bars = LayoutBars(FSpec);
    TRange xr = bars.x, yr = bars.y;
    QList<QXYSeries *> xySeries;
    for (const TChartSeries &s : FSpec.series) {
        if (s.kind != TSeriesKind::skLine && s.kind != TSeriesKind::skPoint)
            continue;
        QXYSeries *xy = nullptr;
        if (s.kind == TSeriesKind::skLine) {
            xy = new QLineSeries;
            xy->setPen(QPen(s.color, s.penWidth));
        } else {
            auto *scatter = new QScatterSeries;
            scatter->setMarkerSize(8);
            scatter->setColor(s.color);
            scatter->setBorderColor(Qt::black);
            xy = scatter;
        }
        xy->setName(s.title);
        QList<QPointF> points;
        points.reserve(s.points.size());
        for (const TChartPoint &p : s.points) {
            points.append(QPointF(p.x, p.y));
            xr.Add(p.x);
            yr.Add(p.y);
            if (s.marksVisible)
                bars.marks.append(TMark{p.x, p.y, p.label});
        }
        xy->replace(points);
        if (s.kind == TSeriesKind::skPoint)
            for (int i = 0; i < s.points.size(); ++i)
                if (s.points[i].color.isValid() && s.points[i].color != s.color)
                    xy->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, s.points[i].color);
        xySeries << xy;
    }
    // Bar series appear in a shown legend through an empty line of their colour.
    if (FSpec.legendVisible)
        for (const TChartSeries &s : FSpec.series)
            if (s.kind == TSeriesKind::skBar && !s.title.isEmpty()) {
                auto *marker = new QLineSeries;
                marker->setName(s.title);
                marker->setPen(QPen(s.color, 8));
                xySeries << marker;
            }

    const bool needAxes = !bars.bars.isEmpty() || !xySeries.isEmpty() || !bars.marks.isEmpty();
    if (!needAxes) {
        updateGeometry();
        RepaintWhole();
        return;
    }

    // The bottom axis: the stacked columns' fixed range, the positioned
    // range of a non-automatic axis, or the data's.
    double x0 = 0, x1 = 1;
    if (bars.fixedX) {
        x0 = 0;
        x1 = 100;
    } else if (!FSpec.bottom.automatic) {
        PositionedRange(FSpec.bottom, x0, x1);
    } else if (xr.Valid()) {
        x0 = xr.min;
        x1 = xr.max;
    }
    if (x1 <= x0)
        x1 = x0 + 1;
    QAbstractAxis *axisX = d.UseBottomAxis(!FSpec.bottom.items.isEmpty());
    if (!FSpec.bottom.items.isEmpty()) {
        d.captions = FSpec.bottom.items;
        d.captionsStart = x0;
        d.captionsRoom = -1;
        d.CaptionCategories();
    } else {
        QValueAxis *valueX = d.valueX;
        valueX->setLabelFormat(QStringLiteral("%g"));
        if (FSpec.bottom.increment > 0 && (x1 - x0) / FSpec.bottom.increment <= 20) {
            valueX->setTickType(QValueAxis::TicksDynamic);
            valueX->setTickInterval(FSpec.bottom.increment);
            valueX->setTickAnchor(std::ceil(x0));
        } else {
            valueX->setTickType(QValueAxis::TicksFixed);
        }
    }
    axisX->setRange(x0, x1);
    axisX->setGridLineVisible(FSpec.bottom.grid);
    axisX->setMinorGridLineVisible(false);
    axisX->setVisible(FSpec.bottom.visible);
    axisX->setTitleText(FSpec.bottom.title);

    QValueAxis *axisY = d.axisY;
    double y0 = 0, y1 = 1;
    if (!FSpec.left.automatic && FSpec.left.maximum > FSpec.left.minimum) {
        y0 = FSpec.left.minimum;
        y1 = FSpec.left.maximum;
        d.fitted = false;
        axisY->setRange(y0, y1);
    } else {
        if (yr.Valid()) {
            y0 = std::min(0.0, yr.min);
            y1 = std::max(0.0, yr.max);
        }
        if (y1 <= y0)
            y1 = y0 + 1;
        d.rawY0 = y0;
        d.rawY1 = y1 + (y1 - y0) * (bars.marks.isEmpty() ? 0.02 : 0.12);
        d.NiceLeftAxis();
    }
    axisY->setLabelFormat(QStringLiteral("%g"));
    axisY->setGridLineVisible(FSpec.left.grid);
    axisY->setGridLinePen(FSpec.left.dashedGrid ? QPen(QColor(200, 200, 200), 0, Qt::DashLine)
                                                : QPen(QColor(200, 200, 200), 0));
    axisY->setVisible(FSpec.left.visible);
    d.MeasureLeastWidth();
    updateGeometry();

    for (QXYSeries *xy : xySeries) {
        chart.addSeries(xy);
        xy->attachAxis(axisX);
        xy->attachAxis(axisY);
    }
    d.overlay->Anchor = d.anchor;
    d.overlay->Layout = std::move(bars);
    RepaintWhole();
}

QSize TLCAChartWidget::minimumSizeHint() const
{
    return QSize(std::max(120, FImpl->leastWidth), 150);
}

void TLCAChartWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FImpl->refit = true;
    ShowTitle();
}

void TLCAChartWidget::ShowTitle()
{
    QChart &chart = *FImpl->chart;
    const QString title = FSpec.titleVisible ? FSpec.title : QString();
    const QMargins margins = chart.margins();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    if (chart.layout())
        chart.layout()->getContentsMargins(&left, &top, &right, &bottom);
    // The room Qt Charts leaves the title's text, less a margin of its own.
    const qreal room = width() - margins.left() - margins.right() - left - right - 8;
    chart.setTitle(WrappedHtml(title, QFontMetricsF(chart.titleFont()), room));
}

void TLCAChartWidget::RepaintWhole()
{
    FImpl->overlay->Changed();
    FImpl->view->viewport()->update();
    emit rendered();
}

QImage TLCAChartWidget::RenderToImage(const QSize &size)
{
    QChart &chart = *FImpl->chart;
    const QSizeF old = chart.size();
    chart.resize(size);
    if (chart.layout())
        chart.layout()->activate();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        chart.scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)),
                              QRectF(chart.pos(), QSizeF(size)));
    }
    chart.resize(old);
    if (chart.layout())
        chart.layout()->activate();
    return image;
}
