/*
 * Draws a construction in two ways on a painter: as a cross-section and as a Glaser diagram. For
 * the cross-section, GetGraphicPositions turns the sections into pixel cells, DrawTo paints those
 * cells with their hatches, symbols and fasteners, and Draw2 turns the painter first for roofs and
 * floors. DrawGlaserTo does not read the construction: it takes a TGlaserSection whose months and
 * sublayers already hold results, and stores band positions in its layers before plotting over
 * them. Both drawings share ProportionsToPixels for widths and FillAndHatch for bands, save and
 * restore the painter's state around their work, and leave a black pen behind.
 */
#include "materials/ConstructionDraw.h"
#include "common/AppTexts.h"
#include "materials/Construction.h"
#include "materials/Material.h"
#include "materials/MaterialGroupSwatch.h"
#include "materials/UValue.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Pixel positions round halves to even.
int RoundInt(double v)
{
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(v));
}

QColor GroupColor(const TMaterial *m)
{
    int g = m ? int(m->GroupKind()) : 0;
    // A missing material and a kind outside the table both take group 0, so the index below stays
    // within the array.
    if (g < 0 || g >= MaterialsDBGroupKindCount)
        g = 0;
    return QColor(MaterialGroupColors[size_t(g)]);
}

// Falls back to group 0 under the same conditions as GroupColor, so the fill and the hatch of a
// cell come from the same group.
Qt::BrushStyle GroupBrush(const TMaterial *m)
{
    int g = m ? int(m->GroupKind()) : 0;
    if (g < 0 || g >= MaterialsDBGroupKindCount)
        g = 0;
    return MaterialGroupBrushStyles[size_t(g)];
}

const QColor AirWaveColor(46, 189, 197);
const QColor AirVoidColor(34, 33, 255);
const QColor HeatingOuterColor(249, 44, 0);
const QColor HeatingInnerColor(6, 211, 255);
const QColor FastenerOutline(64, 64, 64);
const QColor FastenerFill(192, 242, 255);
const QColor SaturationColor(244, 32, 255);
const QColor VapourColor(255, 68, 68);
const QColor Silver(192, 192, 192);
const QColor Navy(0, 0, 128);

// The rectangle covering the pixels left..right-1 x top..bottom-1, so that
// neighbouring cells share no pixel: a 1-pixel outline drawn by Qt lies one
// pixel further right and down than the rectangle's width says.
QRect OutlineRect(int left, int top, int right, int bottom)
{
    // With left 10 and right 20 the width is 9, and Qt's outline then covers pixels 10 to 19,
    // leaving 20 to the next cell. The clamp keeps an empty cell from giving a negative size.
    return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}

// Fills a rectangle and outlines it with the current pen, then lays the
// hatch over it with a transparent background, as the cells of both
// drawings need.
void FillAndHatch(QPainter &p, const QRect &r, const QColor &fill, const QColor &hatch, Qt::BrushStyle style)
{
    // The pen is the caller's: it must be set before the call, since it outlines both passes.
    p.setBrush(QBrush(fill, Qt::SolidPattern));
    p.drawRect(r);
    // A solid style is left out here because a second solid pass would cover the fill with the
    // hatch colour.
    if (style != Qt::NoBrush && style != Qt::SolidPattern) {
        p.setBackgroundMode(Qt::TransparentMode);
        p.setBrush(QBrush(hatch, style));
        p.drawRect(r);
    }
}

// Fonts need a GUI application; without one (a command-line run) the
// diagram is drawn without its texts.
bool FontsAvailable()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // The test goes by class name through the inheritance chain, so a QApplication, which derives
    // from QGuiApplication, passes too.
    return app && app->inherits("QGuiApplication");
}

QString Tr(const char *ident, const QString &def)
{
    return AppTexts().Translate(QString::fromLatin1(ident), def);
}

void DrawAirWaves(QPainter &p, const QRect &cell, int count)
{
    const int W = cell.width();
    if (W <= 0 || count <= 0)
        return;
    // The amplitude keeps the wave inside the cell: for W = 40 it is 17, so x runs from left + 2
    // to left + 36.
    const double a = W / 2.0 - 3;
    const int top = cell.top();
    const int bottom = top + cell.height();
    p.setPen(QPen(AirWaveColor, 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        QPolygon line;
        for (int y = top; y <= bottom; ++y) {
            // One full period takes W pixels of height, and each further wave is shifted by 4
            // pixels so that the lines run side by side instead of covering each other.
            const double x = cell.left() + 2 + a + a * std::sin(2 * std::numbers::pi * (y - top + 4 * i) / W);
            line << QPoint(RoundInt(x), y);
        }
        p.drawPolyline(line);
    }
}

void DrawLayerSymbols(QPainter &p, const QRect &cell, const TMatLayer &layer, double f)
{
    const bool heating = layer.OtherOptions.contains(TMatLayerOtherOption::layOptIntegratedHeating);
    const bool voids = layer.AirVoidsLevel != TMatLayerAirVoidsLevel::airVo_none;
    if (!heating && !voids)
        return;
    const int W = cell.width();
    const int H = cell.height();
    // s is the pitch of the symbol grid, at most 24 pixels and small enough that one tile fits
    // within the cell less 2 pixels in both directions.
    int s = 24;
    s = std::min(s, H - 2);
    s = std::min(s, W - 2);
    // c is the free margin of a tile. A pitch of 24 takes 2 and one of 22 or 23 is set to 22 and
    // takes 1, so d is 20 in both cases; smaller tiles have no margin and use their full size.
    int c = 0;
    if (s > 23)
        c = 2;
    else if (s > 21) {
        c = 1;
        s = 22;
    }
    const int d = s - 2 * c;
    if (d <= 2 || s <= 0)
        return;
    const int cols = (W - 2) / s;
    const int rows = (H - 2) / s;
    if (cols <= 0 || rows <= 0)
        return;
    // Centres the grid in the cell. A cell of 60 x 100 holds 2 columns and 4 rows of 24, which
    // leaves 6 pixels on the left and 2 at the top.
    const int left0 = cell.left() + (W - cols * s) / 2;
    const int top0 = cell.top() + (H - rows * s) / 2;
    const int e = d - c;
    const bool single = cols * rows == 1;
    const QColor voidColor = MixColorTowardsWhiteOrBlack(AirVoidColor, f);
    const QColor white = MixColorTowardsWhiteOrBlack(QColor(Qt::white), f);
    const QColor outer = MixColorTowardsWhiteOrBlack(HeatingOuterColor, f);
    const QColor inner = MixColorTowardsWhiteOrBlack(HeatingInnerColor, f);
    for (int i = 1; i <= cols; ++i)
        for (int j = 1; j <= rows; ++j) {
            // Thins out the void symbols: with airVo_noCirculation a triangle falls on every
            // fourth diagonal of tiles, with the other levels on every second one. When the layer
            // has no voids, v is not used.
            const int v = layer.AirVoidsLevel == TMatLayerAirVoidsLevel::airVo_noCirculation ? (i + j) % 4
                                                                                             : (i + j) % 2;
            const int sx = left0 + (i - 1) * s + c;
            const int sy = top0 + (j - 1) * s + c;
            if (voids && v == 0) {
                p.setPen(QPen(voidColor, 2));
                p.setBrush(QBrush(white, Qt::SolidPattern));
                const QPolygon tri({QPoint(sx, sy + e), QPoint(sx + e, sy + e), QPoint(sx + e / 2, sy)});
                p.drawPolygon(tri);
            }
            // Heating circles take the tiles that the triangles leave free. A grid of a single
            // tile has no free one, so there the circle may be drawn over the triangle and both
            // remain visible.
            if (heating && (!voids || v != 0 || single)) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(inner, 2));
                // Below 7 pixels an inner circle would have no room inside the outer one, so a
                // point marks it.
                if (d < 7)
                    p.drawPoint(sx + e / 2, sy + e / 2);
                else
                    p.drawEllipse(QRect(sx + 1, sy + 1, e - 2, e - 2));
                p.setPen(QPen(outer, 2));
                p.drawEllipse(QRect(sx, sy, e, e));
            }
        }
}

void DrawFasteners(QPainter &p, const QRect &cell, const TMatLayer &layer)
{
    // An incomplete fastener draws nothing, so the layer looks like one without fasteners.
    if (!IsMechFastenerComplete(layer.MechFastener))
        return;
    const int W = cell.width();
    const int H = cell.height();
    const int left = cell.left();
    const int right = left + W;
    double depth = 0;
    const TMatLayerMechFastener &mf = layer.MechFastener;
    // depth is the share of the layer's width, from the left, that the fastener does not reach. A
    // MeFad1 of 0.15 in a layer of 0.2 gives 0.25; a longer one gives 0, the full width. The cap
    // of 0.7 keeps at least 30 % of the width drawn, however short the fastener. Without usable
    // dimensions depth stays 0, as for full penetration.
    if (!mf.MeFaTotalypenetrate && mf.MeFad1 > 0 && layer.Thickness > 0)
        depth = std::clamp(1 - mf.MeFad1 / layer.Thickness, 0.0, 0.7);
    int tip = left + RoundInt(depth * W);
    if (tip > right)
        tip = left;
    std::vector<int> ys;
    // Fasteners stand 30 pixels apart and none is put on the bottom edge: H = 100 gives n = 3 and
    // positions 30 and 60. Low cells, with n below 2, get one at mid-height.
    const int n = RoundInt(H / 30.0);
    if (n < 2)
        ys.push_back(cell.top() + H / 2);
    else
        for (int i = 1; i <= n - 1; ++i)
            ys.push_back(cell.top() + 30 * i);
    p.setPen(QPen(FastenerOutline, 1));
    p.setBrush(QBrush(FastenerFill, Qt::SolidPattern));
    // The wedge has its base on the right edge, the exterior side in this drawing, and its point
    // at tip.
    for (int y : ys)
        p.drawPolygon(QPolygon({QPoint(right, y - 4), QPoint(right, y + 4), QPoint(tip, y)}));
}

// A profile of the Glaser diagram: a polyline in value space mapped to pixels.
struct Profile {
    QPen pen;
    double base = 0, scale = 0;
    int y1 = 0;
    QPolygon points;
    // Pixel y grows downwards, so the scaled value is subtracted from y1, the pixel row where base
    // lies.
    void add(int x, double v) { points << QPoint(x, y1 - RoundInt((v - base) * scale)); }
};

// The dotted flag replaces Qt's built-in dashes by explicit patterns; style 0 stays solid either
// way.
QPen ProfilePen(const QColor &colour, int width, int style, bool dotted)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (style) {
    case 0:
        pen.setStyle(Qt::SolidLine);
        break;
    case 1:
        if (dotted) {
            // Qt measures dash patterns in pen widths.
            pen.setCapStyle(Qt::FlatCap);
            // With the width of 2 used by the diagram this is 8 pixels drawn and 4 left free. The
            // flat cap matters: Qt's default square cap would lengthen each dash by half the pen
            // width at both ends and narrow the gaps.
            pen.setDashPattern({4, 2});
        } else
            pen.setStyle(Qt::DashLine);
        break;
    case 2:
        if (dotted) {
            pen.setCapStyle(Qt::FlatCap);
            // At width 2 the dot is 1 pixel long; a square cap would make it 3.
            pen.setDashPattern({0.5, 2});
        } else
            pen.setStyle(Qt::DotLine);
        break;
    default:
        if (dotted) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern({0.5, 2, 4, 2});
        } else
            pen.setStyle(Qt::DashDotLine);
        break;
    }
    return pen;
}

// Axis step: the power of ten below the span, halved when the span holds
// fewer than five of them.
double AxisStep(double span)
{
    // Written as a negation so that NaN is caught along with zero and negative spans; the step of
    // 1 keeps the divisions by it valid.
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    double b = std::pow(10.0, std::floor(std::log10(span)));
    // The span then holds at least 2 and fewer than 10 steps: 700 keeps a step of 100, while 2337
    // goes from 1000 to 500.
    if (span / b < 5)
        b /= 2;
    return b;
}

} // namespace

void TConstruction::ClearCanvas(QPainter &canvas, int w, int h, const QColor &color)
{
    canvas.setPen(QPen(color, 1));
    canvas.setBrush(QBrush(color, Qt::SolidPattern));
    canvas.drawRect(OutlineRect(-1, -1, w + 2, h + 2));
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
}

void TConstruction::GetGraphicPositions(int w, int h, TGraphicPositions &positions, int minCellSize,
                                        int vMargin, int hMargin) const
{
    ClearGraphicPositions(positions);
    TMatSectionsMatrix matrix;
    // The matrix puts all sections on one common set of columns, so equal depths line up from one
    // section to the next.
    BuildSectionsMatrix(FMatSections, matrix);

    TAExtended heights = PositionsToWidths(matrix.YPositions);
    TAInteger rowPixels;
    ProportionsToPixels(heights, h - 2 * vMargin, minCellSize, rowPixels);
    if (rowPixels.empty())
        return;
    // There is one entry more than rows: the last holds only the bottom edge, so row r runs from
    // positions[r].y to positions[r + 1].y.
    positions.resize(rowPixels.size() + 1);
    int y = vMargin;
    for (size_t r = 0; r < rowPixels.size(); ++r) {
        positions[r].y = y;
        y += rowPixels[r];
    }
    positions.back().y = y;

    TAExtended widths = PositionsToWidths(matrix.XPositions);
    TAInteger colPixels;
    ProportionsToPixels(widths, w - 2 * hMargin, minCellSize, colPixels);
    // Leaves rows with heights but without layers, which DrawTo passes over without painting.
    if (colPixels.empty())
        return;
    for (size_t r = 0; r < rowPixels.size() && r < matrix.Cells.size(); ++r) {
        TGraphicsXPos &row = positions[r];
        const std::vector<TMatCell> &cells = matrix.Cells[r];
        int x = hMargin;
        row.x.push_back(x);
        for (size_t j = 0; j < cells.size() && j < colPixels.size(); ++j) {
            x += colPixels[j];
            // A layer that spans several columns becomes one band: a neighbour with the same
            // LayerId only moves the right edge. With a margin of 10, columns of 30, 20 and 50
            // pixels and ids 0, 0, 1, x becomes 10, 60, 110. A row thus has one x more than
            // layers.
            if (!row.layers.empty() && row.layers.back().LayerId == cells[j].LayerId)
                row.x.back() = x;
            else {
                row.layers.push_back(cells[j]);
                row.x.push_back(x);
            }
        }
    }
}

TGraphicPositions TConstruction::DrawTo(QPainter &canvas, int w, int h, bool noGraphicPositions) const
{
    canvas.save();
    ClearCanvas(canvas, w, h, Qt::white);
    TGraphicPositions positions;
    GetGraphicPositions(w, h, positions, ConsDrawMinCellSize, ConsDrawMargin, ConsDrawMargin);
    canvas.setPen(QPen(Qt::black, 1));

    // Stops before the last entry, which is only the bottom edge. Row r is read as section r, so
    // the rows must keep the order of FMatSections.
    for (size_t r = 0; r + 1 < positions.size(); ++r) {
        const TGraphicsXPos &row = positions[r];
        if (r >= size_t(FMatSections.size()))
            break;
        const TMatSection &section = FMatSections[qsizetype(r)];
        const int top = row.y;
        const int bottom = positions[r + 1].y;
        for (size_t c = 0; c < row.layers.size() && c + 1 < row.x.size(); ++c) {
            const TMatCell &cell = row.layers[c];
            // A cell without a material or a valid layer is left as white background.
            if (!cell.mat || cell.LayerId < 0 || cell.LayerId >= section.layers.size())
                continue;
            const TMatLayer &layer = section.layers[cell.LayerId];
            // Layers that are not renewed are drawn in mixed colours, hatch and symbols included,
            // to set them apart from the others.
            const double f = layer.OtherOptions.contains(TMatLayerOtherOption::layOptNotRenewed) ? 0.55 : 0;
            const int left = row.x[c];
            const int right = row.x[c + 1];
            const QRect area(left, top, right - left, bottom - top);

            canvas.setPen(QPen(Qt::black, 1));
            canvas.setBackgroundMode(Qt::TransparentMode);
            FillAndHatch(canvas, OutlineRect(left, top, right, bottom),
                         MixColorTowardsWhiteOrBlack(GroupColor(cell.mat), f),
                         MixColorTowardsWhiteOrBlack(QColor(Qt::black), f), GroupBrush(cell.mat));

            // The numeric value of AirOption is the number of waves, so renumbering that enum
            // changes the picture. Air cells get no void or heating symbols.
            if (cell.mat->IsAir())
                DrawAirWaves(canvas, area, int(layer.AirOption));
            else
                DrawLayerSymbols(canvas, area, layer, f);
            // Comes last so that the fasteners lie on top of the hatch and the symbols.
            DrawFasteners(canvas, area, layer);
        }
    }
    canvas.restore();
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // The cells are needed for the painting itself, so they can be dropped only now.
    if (noGraphicPositions) {
        ClearGraphicPositions(positions);
    }
    return positions;
}

TGraphicPositions TConstruction::Draw2(QPainter &canvas, int w, int h, TParentEnveloppeType envType,
                                       bool noGraphicPositions) const
{
    // Roofs are drawn with the interior at the bottom, floors with it at the
    // top: the picture of a wall turned by a quarter.
    if (envType == TParentEnveloppeType::evtp_roof) {
        // (x, y) -> (y, h - x)
        canvas.setWorldTransform(QTransform(0, -1, 1, 0, 0, h), true);
        // Width and height are swapped because the wall picture is drawn before the turn: its x =
        // 0, the interior, lands on y = h. The returned cells are in these unturned coordinates,
        // so a caller that compares them with points of the turned picture must map them with the
        // formula above.
        return DrawTo(canvas, h, w, noGraphicPositions);
    }
    if (envType == TParentEnveloppeType::evtp_floor) {
        // (x, y) -> (w - y, x)
        canvas.setWorldTransform(QTransform(0, 1, -1, 0, w, 0), true);
        return DrawTo(canvas, h, w, noGraphicPositions);
    }
    return DrawTo(canvas, w, h, noGraphicPositions);
}

void TConstruction::DrawGlaserTo(TGlaserSection &glsect, int m, QPainter &canvas, int w, int h, int minPix,
                                 TGlaserDrawOption drawOption, int fontSize, bool dottedLines)
{
    constexpr int Margin = 75;
    constexpr int TopMargin = 15;
    // Returns before anything is saved or painted, so the painter and the layers stay as they
    // were.
    if (m < 1 || m > 12)
        return;
    canvas.save();
    const bool withText = FontsAvailable();
    int height20 = 0;
    int heightTg = 0;
    if (withText) {
        QFont font = canvas.font();
        if (fontSize > 0)
            font.setPointSize(fontSize);
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        canvas.setFont(font);
        // Measured for the canvas's own device, because the pixel height of a point size depends
        // on its resolution.
        const QFontMetrics fm(font, canvas.device());
        height20 = fm.boundingRect(QStringLiteral("20")).height();
        heightTg = fm.boundingRect(QStringLiteral("Tg")).height();
    }
    const QColor textColor(Qt::black);

    // Band widths.
    TAExtended values;
    values.reserve(size_t(glsect.layers.size()));
    for (TGlaserLayer &l : glsect.layers) {
        // Chooses the quantity of the x axis. The switch over the slices further down must add up
        // the matching quantity, or the profiles will not end at the band edges.
        switch (drawOption) {
        case TGlaserDrawOption::gldwopt_AirThickAsX:
            l.drawWidth = l.Thickness * l.muMean;
            break;
        case TGlaserDrawOption::gldwopt_ResistAsX:
            l.drawWidth = l.R;
            break;
        default:
            l.drawWidth = l.Thickness;
            break;
        }
        // Negative widths count as 0 for the pixel shares, while drawWidth keeps its value.
        values.push_back(std::max(0.0, l.drawWidth));
    }
    TAInteger pixels;
    ProportionsToPixels(values, w - 2 * Margin, minPix, pixels);
    int x = Margin;
    for (qsizetype i = 0; i < glsect.layers.size(); ++i) {
        TGlaserLayer &l = glsect.layers[i];
        l.drawIWidth = size_t(i) < pixels.size() ? pixels[size_t(i)] : 0;
        x += int(l.drawIWidth);
        // drawIX is the right edge of the band; the left edge is drawIX - drawIWidth.
        l.drawIX = x;
        // Pixels per unit are kept for each layer, since the minimum of minPix can make a thin
        // layer wider than its share. A layer 0.2 thick on 100 pixels gets 500. A width of 0 gets
        // scale 0, which puts its slices on the left edge.
        l.drawScale = l.drawWidth != 0 ? l.drawIWidth / l.drawWidth : 0;
    }

    ClearCanvas(canvas, w, h, Qt::white);
    canvas.setPen(QPen(Silver, 1));
    for (const TGlaserLayer &l : glsect.layers) {
        if (!l.mat)
            continue;
        const int right = int(l.drawIX);
        const int left = right - int(l.drawIWidth);
        FillAndHatch(canvas, OutlineRect(left, TopMargin, right, h - TopMargin),
                     MixColorTowardsWhiteOrBlack(GroupColor(l.mat), 0.6), Silver, GroupBrush(l.mat));
    }

    // The month number is the index itself, without subtracting 1; the glasers of the slices are
    // read the same way.
    const TGlaserSectionResult &res = glsect.months[size_t(m)];
    const int y0 = 2 * TopMargin;
    const int y1 = h - 2 * TopMargin;

    // Pressure scale, right.
    canvas.setPen(QPen(Qt::black, 1));
    const double P = std::max(res.PSatInt, res.PSatExt);
    const double pStep = AxisStep(P);
    // The axis ends at the first multiple of the step strictly above P: 2337 gives 2500, and so
    // does 2000, which lies on a multiple of 500. Without a positive P it ends at one step, so
    // pScale never divides by 0.
    const double pTop = P > 0 ? (std::floor(P / pStep) + 1) * pStep : pStep;
    // With h = 360, y0 is 30 and y1 is 330; an axis up to 2500 then has 0.12 pixels per Pa.
    const double pScale = (y1 - y0) / pTop;
    canvas.drawLine(w - 45, TopMargin, w - 45, h - TopMargin);
    if (withText) {
        canvas.setPen(textColor);
        canvas.drawText(QRect(w - 40, 1, 200, 200), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("[Pa]"));
    }
    auto pY = [&](double v) { return y1 - RoundInt(v * pScale); };
    const double tol = pStep * 1e-9;
    // Ticks are computed from a whole k instead of by repeated addition, so errors do not build
    // up, and tol keeps the top tick when k * pStep comes out slightly above pTop.
    for (int k = 0;; ++k) {
        const double v = k * pStep;
        if (v > pTop + tol)
            break;
        canvas.setPen(QPen(Qt::black, 1));
        canvas.drawLine(w - 46, pY(v), w - 41, pY(v));
        for (int i = 1; i <= 9; ++i) {
            const double mv = v + i * pStep / 10;
            // Leaves out the small ticks that would follow the last labelled one.
            if (mv < pTop - tol)
                canvas.drawLine(w - 45, pY(mv), w - 43, pY(mv));
        }
        if (withText) {
            canvas.setPen(textColor);
            canvas.drawText(QRect(w - 40, pY(v) - height20 / 2, 200, height20), Qt::AlignLeft | Qt::AlignTop,
                            QString::number(RoundInt(v)));
        }
    }

    // Temperature scale, left.
    double dT = std::fabs(res.TInt - res.TExt);
    double tTop, tBottom;
    // Equal temperatures have no span to scale, so the axis takes 10 degrees centred on that
    // temperature.
    if (dT == 0) {
        dT = 10;
        tTop = res.TExt + 5;
        tBottom = tTop - 10;
    } else {
        tTop = std::max(res.TInt, res.TExt);
        tBottom = std::min(res.TInt, res.TExt);
    }
    const double tStep = AxisStep(dT);
    const double tTopAxis = std::ceil(tTop / tStep) * tStep;
    // trunc rounds a negative value towards zero, so one step is taken off to get below it: with a
    // step of 5, -7 gives -10. An exact multiple also gains a step: -5 gives -10 and 0 gives -5.
    const double tBottomAxis =
        tBottom > 0 ? std::floor(tBottom / tStep) * tStep : (std::trunc(tBottom / tStep) - 1) * tStep;
    // From -10 to 20 with h = 360 there are 10 pixels per degree, so 20 lies at y = 30 and 0 at y
    // = 230.
    const double tScale = tTopAxis > tBottomAxis ? (y1 - y0) / (tTopAxis - tBottomAxis) : 0;
    auto tY = [&](double v) { return y1 - RoundInt((v - tBottomAxis) * tScale); };
    canvas.setPen(QPen(Qt::black, 1));
    canvas.drawLine(45, TopMargin, 45, h - TopMargin);
    if (withText) {
        canvas.setPen(textColor);
        canvas.drawText(QRect(15, 1, 200, 200), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("[°C]"));
    }
    const double ttol = tStep * 1e-9;
    for (int k = 0;; ++k) {
        const double v = tBottomAxis + k * tStep;
        if (v > tTopAxis + ttol)
            break;
        canvas.setPen(QPen(Qt::black, 1));
        canvas.drawLine(41, tY(v), 46, tY(v));
        for (int i = 1; i <= 9; ++i) {
            const double mv = v + i * tStep / 10;
            if (mv < tTopAxis - ttol)
                canvas.drawLine(43, tY(mv), 45, tY(mv));
        }
        if (withText) {
            canvas.setPen(textColor);
            const double shown = std::nearbyint(v * 10) / 10 + 0.0; // no "-0"
            canvas.drawText(QRect(15, tY(v) - height20 / 2, 200, height20), Qt::AlignLeft | Qt::AlignTop,
                            QString::number(shown, 'g', 10));
        }
    }

    // Bottom band of the condensation zones.
    canvas.setPen(QPen(Silver, 1));
    canvas.setBrush(QBrush(Silver, Qt::SolidPattern));
    // Painted before the slices, which then colour their parts of it over the same rows, h - 14 to
    // h - 2.
    canvas.drawRect(OutlineRect(45, h - 14, w - 45, h - 1));
    if (withText) {
        canvas.setPen(textColor);
        canvas.drawText(QRect(45, h - TopMargin - heightTg, w, heightTg), Qt::AlignLeft | Qt::AlignTop,
                        Tr("CondensationZI", QStringLiteral("Zones/Interfaces de condensation")));
    }

    // Fields are given in the order of Profile. Temperatures start from the bottom of their axis,
    // the two pressures from 0 on the pressure axis.
    Profile temp{ProfilePen(Navy, 2, 2, dottedLines), tBottomAxis, tScale, y1, {}};
    Profile psat{ProfilePen(SaturationColor, 2, 0, dottedLines), 0, pScale, y1, {}};
    Profile pvap{ProfilePen(VapourColor, 2, 1, dottedLines), 0, pScale, y1, {}};

    // Interior air and surface.
    temp.add(63, res.TInt);
    temp.add(69, res.TInt);
    temp.add(75, res.TSupInt);
    psat.add(63, res.PSatInt);
    psat.add(69, res.PSatInt);
    psat.add(75, res.PSatSupInt);
    // The vapour pressure is the same in the air and at the surface, so two points are enough.
    pvap.add(63, res.PInt);
    pvap.add(75, res.PInt);

    // Slices: each layer's profile starts again at its band's left edge.
    int prevX = 75;
    int lastLayer = -1;
    double acc = 0;
    int layerLeft = 75;
    double layerScale = 0;
    for (const TGlaserSubLayer &s : glsect.sublayers) {
        // Needs the slices of a layer to follow one another, since acc starts again whenever iL
        // changes. Starting from the band's own edge also keeps rounding in one layer from
        // shifting the next.
        if (s.iL != lastLayer) {
            lastLayer = s.iL;
            acc = 0;
            if (s.iL >= 0 && s.iL < glsect.layers.size()) {
                const TGlaserLayer &l = glsect.layers[s.iL];
                layerLeft = int(l.drawIX - l.drawIWidth);
                layerScale = l.drawScale;
            } else {
                // A slice without a valid layer takes no width: its values are plotted at the x
                // reached so far.
                layerLeft = prevX;
                layerScale = 0;
            }
        }
        switch (drawOption) {
        case TGlaserDrawOption::gldwopt_AirThickAsX:
            acc += s.Ws;
            break;
        case TGlaserDrawOption::gldwopt_ResistAsX:
            acc += s.R;
            break;
        default:
            acc += s.Wx;
            break;
        }
        // Rounds the running sum, not each slice. Three slices of 0.1 at 333.33 pixels per unit
        // end at 33, 67 and 100, where adding rounded widths would stop at 99.
        const int nx = layerLeft + RoundInt(layerScale * acc);
        const TGlaserResult &g = s.glasers[size_t(m)];
        temp.add(nx, g.T);
        psat.add(nx, g.Psat);
        pvap.add(nx, g.Pc);
        // Marks the stretch from the previous slice to this one in the bottom band, blue for a
        // positive Gc and red for a negative one. It is at least 1 pixel wide, so that a slice
        // without width still shows.
        if (g.Gc != 0) {
            const int l = std::min(prevX, nx);
            const int r = std::max(std::max(prevX, nx), l + 1);
            const QColor c = g.Gc > 0 ? QColor(Qt::blue) : QColor(Qt::red);
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(QBrush(c, Qt::SolidPattern));
            canvas.drawRect(QRect(l, h - 14, r - l, 13));
        }
        prevX = nx;
    }

    // Exterior surface and air.
    const int S = prevX;
    temp.add(S + 6, res.TExt);
    temp.add(S + 12, res.TExt);
    psat.add(S + 6, res.PSatExt);
    psat.add(S + 12, res.PSatExt);
    pvap.add(S, res.PExt);
    pvap.add(S + 12, res.PExt);

    canvas.setBrush(Qt::NoBrush);
    // The profiles are drawn only after all slices are through, so that they lie over the bands
    // and each is one unbroken line; a dash pattern would start again with every separate piece.
    for (const Profile *p : {&temp, &psat, &pvap}) {
        canvas.setPen(p->pen);
        canvas.drawPolyline(p->points);
    }
    canvas.restore();
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
}
