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
    connect(FImpl->chart, &QChart::plotAreaChanged, this, [this] { FImpl->overlay->Changed(); });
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
    chart.setTitle(FSpec.titleVisible ? FSpec.title : QString());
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
            slice->setLabelVisible(s.marksVisible);
            pie->append(slice);
        }
        chart.addSeries(pie);
    }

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
        QCategoryAxis *cat = d.categoryX;
        for (const QString &label : cat->categoriesLabels())
            cat->remove(label);
        cat->setStartValue(x0);
        QSet<QString> used;
        for (const TAxisItem &item : FSpec.bottom.items) {
            // The axis keeps one category per text.
            QString text = item.text;
            while (used.contains(text))
                text += QChar(0x200B);
            used.insert(text);
            cat->append(text, item.value);
        }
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
        axisY->setRange(y0, y1);
    } else {
        if (yr.Valid()) {
            y0 = std::min(0.0, yr.min);
            y1 = std::max(0.0, yr.max);
        }
        if (y1 <= y0)
            y1 = y0 + 1;
        axisY->setRange(y0, y1 + (y1 - y0) * (bars.marks.isEmpty() ? 0.02 : 0.12));
        axisY->applyNiceNumbers();
    }
    axisY->setLabelFormat(QStringLiteral("%g"));
    axisY->setGridLineVisible(FSpec.left.grid);
    axisY->setGridLinePen(FSpec.left.dashedGrid ? QPen(QColor(200, 200, 200), 0, Qt::DashLine)
                                                : QPen(QColor(200, 200, 200), 0));
    axisY->setVisible(FSpec.left.visible);

    for (QXYSeries *xy : xySeries) {
        chart.addSeries(xy);
        xy->attachAxis(axisX);
        xy->attachAxis(axisY);
    }
    d.overlay->Anchor = d.anchor;
    d.overlay->Layout = std::move(bars);
    RepaintWhole();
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
