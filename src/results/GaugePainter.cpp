/*
 * Paints a gauge description in one pass: background, title lines, bars, lines, then marks.
 * GaugeTitleLines breaks the title for the given width, and GaugePlotRect turns the number of
 * lines into the room left for the plot; PaintGauge calls both with the same font and width, so
 * that text and plot do not overlap. TGaugeScale then maps axis values to painter coordinates
 * inside that plot. Bars and lines are clipped to the plot, marks are not. The painter's state is
 * saved on entry and restored on both ways out.
 */
#include "results/GaugePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

// In the painter's logical units, like the other distances here.
constexpr double SideMargin = 6;
constexpr double VerticalMargin = 3;

// Maps axis values linearly to the plot rectangle. With the plot's left at 6, a width of 200 and
// an axis from 0 to 160, x = 60 lands at 6 + 60 / 160 * 200 = 81.
struct TGaugeScale {
    QRectF plot;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 100;

    double X(double x) const
    {
        // An axis without extent puts every value on the left edge instead of dividing by zero.
        const double span = xMax - xMin;
        return span != 0 ? plot.left() + (x - xMin) / span * plot.width() : plot.left();
    }
    double Y(double y) const
    {
        // Subtracted from the bottom because painter coordinates grow downwards while the axis
        // grows upwards.
        const double span = yMax - yMin;
        return span != 0 ? plot.bottom() - (y - yMin) / span * plot.height() : plot.bottom();
    }
};

// A mark as the chart controls draw them: the text in a light box.
void PaintMark(QPainter &painter, const QFont &font, const QPointF &anchor, const QString &text)
{
    if (text.isEmpty())
        return;
    // The box is centred on the anchor and follows the text's size, with 3 units to spare on the
    // left and right and 1 above and below.
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
    QRectF box(anchor - QPointF(size.width() / 2, size.height() / 2), size);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(QColor(255, 255, 225));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

// A gauge is low: its title takes two lines at most, the plot the rest.
constexpr int MostTitleLines = 2;

// The title's words as they may stand on a line of their own: a unit in
// brackets is one, however many blanks it holds, and an equals sign stays
// with what it names.
QStringList TitleWords(const QString &title)
{
    // "GWP = 12 [kg CO2]" gives "GWP =", "12" and "[kg CO2]". Repeated blanks collapse to one, and
    // a bracket that is never closed joins everything after it.
    QStringList words;
    bool inUnit = false;
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (inUnit || (word == QLatin1String("=") && !words.isEmpty()))
            words.last() += QLatin1Char(' ') + word;
        else
            words << word;
        // Opening is tested before closing, so that a unit in a single word such as "[kg]" opens
        // and closes in the same pass.
        if (word.contains(QLatin1Char('[')))
            inUnit = true;
        if (word.contains(QLatin1Char(']')))
            inUnit = false;
    }
    return words;
}

} // namespace

TGaugeTitle GaugeTitleLines(const TChartSpec &spec, const QFont &font, double width)
{
    TGaugeTitle title;
    // A hidden or empty title gives no lines and counts as whole.
    if (!spec.titleVisible || spec.title.isEmpty())
        return title;
    const QFontMetricsF fm(font);
    const auto fits = [&](const QString &text) { return fm.horizontalAdvance(text) <= width; };
    if (fits(spec.title)) {
        title.lines << spec.title;
        return title;
    }
    QStringList lines;
    for (const QString &word : TitleWords(spec.title)) {
        // Fills each line as far as it goes. A word that is too wide by itself still gets its own
        // line and is shortened further down.
        const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && fits(longer))
            lines.last() = longer;
        else
            lines << word;
    }
    // Has to be judged before the lines are merged and shortened, after which they would all fit.
    // A single word wider than the gauge also makes it false.
    title.whole = lines.size() <= MostTitleLines && std::all_of(lines.cbegin(), lines.cend(), fits);
    if (lines.size() > MostTitleLines) {
        // The lines it has room for, the last one holding the rest.
        const QString rest = lines.mid(MostTitleLines - 1).join(QLatin1Char(' '));
        // Four lines A, B, C, D become A and "B C D", so that the ellipsis falls at the end of the
        // text that really follows.
        lines = lines.mid(0, MostTitleLines - 1) << rest;
    }
    // A line that fits comes back from elidedText unchanged.
    for (QString &line : lines)
        line = fm.elidedText(line, Qt::ElideRight, width);
    title.lines = lines;
    return title;
}

QRectF GaugePlotRect(const QRectF &bounds, const TChartSpec &spec, const QFont &font)
{
    // With bounds of 200 by 80 at the origin, a font height of 12 and two title lines, the plot
    // starts at 3 + 24 + 3 = 30 and ends at 77, from 6 to 194 across.
    double top = bounds.top() + VerticalMargin;
    if (const qsizetype lines = GaugeTitleLines(spec, font, bounds.width()).lines.size(); lines > 0)
        top += lines * QFontMetricsF(font).height() + VerticalMargin;
    const double bottom = bounds.bottom() - VerticalMargin;
    const double left = bounds.left() + SideMargin;
    const double right = bounds.right() - SideMargin;
    // In bounds too small for title and margins the rectangle shrinks to zero size rather than
    // turning inside out.
    return QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
}

void PaintGauge(QPainter &painter, const QRectF &bounds, const TChartSpec &spec, const QFont &font)
{
    painter.save();
    if (spec.background.isValid())
        painter.fillRect(bounds, spec.background);
    if (!spec.visible) {
        painter.restore();
        return;
    }
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QFontMetricsF fm(font);
    double lineTop = bounds.top() + VerticalMargin;
    painter.setPen(Qt::black);
    for (const QString &line : GaugeTitleLines(spec, font, bounds.width()).lines) {
        painter.drawText(QRectF(bounds.left(), lineTop, bounds.width(), fm.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter, line);
        lineTop += fm.height();
    }

    TGaugeScale scale;
    scale.plot = GaugePlotRect(bounds, spec, font);
    scale.xMin = spec.bottom.minimum;
    scale.xMax = spec.bottom.maximum;
    scale.yMin = spec.left.minimum;
    // A left axis without extent is read as 100 high.
    scale.yMax = spec.left.maximum != spec.left.minimum ? spec.left.maximum : spec.left.minimum + 100;
    // Cuts off what lies beyond the axis range, with 2 units of slack for outlines and thick lines
    // on the edge.
    painter.setClipRect(scale.plot.adjusted(-2, -2, 2, 2));

    // Bars first, lines over them, marks last so that nothing hides them.
    for (const TChartSeries &s : spec.series) {
        if (s.kind != TSeriesKind::skHorizBar)
            continue;
        for (const TChartPoint &p : s.points) {
            // Half the bar's height: at 70 percent it covers 35 percent of the plot above its
            // centre and 35 below.
            const double half = scale.plot.height() * s.barWidthPercent / 200.0;
            const double yc = scale.Y(p.y);
            // Bars start at zero, or at the nearest end of the axis when zero is off the scale. An
            // axis from -25 starts them inside the plot, one from 75 at the left edge.
            const double origin =
                std::clamp(0.0, std::min(scale.xMin, scale.xMax), std::max(scale.xMin, scale.xMax));
            const double x0 = scale.X(origin);
            const double x1 = scale.X(p.x);
            // Sorting the ends keeps the rectangle valid for a value left of the origin.
            const QRectF bar(QPointF(std::min(x0, x1), yc - half), QPointF(std::max(x0, x1), yc + half));
            const QColor c = p.color.isValid() ? p.color : s.color;
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(QBrush(c, ToQtBrushStyle(s.brush)));
            painter.drawRect(bar);
        }
    }
    for (const TChartSeries &s : spec.series) {
        if (s.kind != TSeriesKind::skLine || s.points.size() < 2)
            continue;
        painter.setPen(QPen(s.color, s.penWidth, Qt::SolidLine, Qt::FlatCap));
        for (int i = 1; i < s.points.size(); ++i)
            painter.drawLine(QPointF(scale.X(s.points[i - 1].x), scale.Y(s.points[i - 1].y)),
                             QPointF(scale.X(s.points[i].x), scale.Y(s.points[i].y)));
    }
    // Marks may reach past the plot, so the clipping has to end here.
    painter.setClipping(false);
    for (const TChartSeries &s : spec.series) {
        if (!s.marksVisible)
            continue;
        for (int i = 0; i < s.points.size(); ++i) {
            if (s.firstMarkOnly && i > 0)
                break;
            const TChartPoint &p = s.points[i];
            QPointF anchor;
            if (s.kind == TSeriesKind::skHorizBar) {
                // The value's mark stands about a quarter of the way along,
                // wherever the bar ends.
                const double w = bounds.width();
                // The shift cancels the bar's length and adds a quarter of the width. With bounds
                // 212 wide, the plot from 6 to 206 and an axis from 0 to 160, the value 80 gives
                // 106 - 53 = 53 and the value 160 gives 206 - 159 = 47.
                const double arrow = scale.xMax != 0 ? std::round(-(p.x / scale.xMax) * w + w / 4.0) : 0;
                anchor = QPointF(scale.X(p.x) + arrow, scale.Y(p.y));
            } else {
                // Puts the mark just above its point instead of over it.
                anchor = QPointF(scale.X(p.x), scale.Y(p.y) - QFontMetricsF(font).height() / 2 - 2);
            }
            // Keeps the anchor off the edges, for instance for a value far beyond the scale.
            anchor.setX(std::clamp(anchor.x(), bounds.left() + 10, bounds.right() - 10));
            anchor.setY(std::clamp(anchor.y(), scale.plot.top() + 6, scale.plot.bottom() - 6));
            PaintMark(painter, font, anchor, p.label);
        }
    }
    painter.restore();
}
