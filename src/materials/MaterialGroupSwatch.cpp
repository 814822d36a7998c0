#include "materials/MaterialGroupSwatch.h"
#include "materials/Material.h"

#include <QBrush>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace
{

// Gives the painter its brush and background mode back however the
// drawing ends.
class BrushKeeper
{
  public:
    explicit BrushKeeper(QPainter &painter)
        : m_painter(painter), m_brush(painter.brush()), m_mode(painter.backgroundMode())
    {
    }
    ~BrushKeeper()
    {
        m_painter.setBrush(m_brush);
        m_painter.setBackgroundMode(m_mode);
    }
    BrushKeeper(const BrushKeeper &) = delete;
    BrushKeeper &operator=(const BrushKeeper &) = delete;

  private:
    QPainter &m_painter;
    QBrush m_brush;
    Qt::BGMode m_mode;
};

int mixChannel(int c, double factor)
{
    const double v = factor > 0 ? c + factor * (255 - c) : c + factor * c;
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

void DrawMaterialGroupSwatch(TMaterialsDBGroupKind group, QPainter &canvas, const QRect &rect)
{
    int g = static_cast<int>(group);
    if (g < 0 || g >= MaterialsDBGroupKindCount)
        g = static_cast<int>(TMaterialsDBGroupKind::mdbGrpOthers);

    BrushKeeper keep(canvas);
    // A stroked rectangle grows by the pen on its right and bottom edges;
    // pulling those edges in keeps the outline on the swatch's own pixels.
    const QRect r = canvas.pen().style() == Qt::NoPen ? rect : rect.adjusted(0, 0, -1, -1);
    // The hatch must leave the fill visible between its lines.
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setBrush(QBrush(QColor(MaterialGroupColors[static_cast<std::size_t>(g)]), Qt::SolidPattern));
    canvas.drawRect(r);
    canvas.setBrush(QBrush(Qt::black, MaterialGroupBrushStyles[static_cast<std::size_t>(g)]));
    canvas.drawRect(r);
}

QColor MixColorTowardsWhiteOrBlack(const QColor &colour, double factor)
{
    if (factor == 0 || std::isnan(factor))
        return colour;
    // Beyond +-1 a channel would leave 0..255; the colour stops at white or black.
    factor = std::clamp(factor, -1.0, 1.0);
    const QColor rgb = colour.toRgb();
    return QColor(mixChannel(rgb.red(), factor), mixChannel(rgb.green(), factor),
                  mixChannel(rgb.blue(), factor));
}

void DrawMaterialGroupSwatch(const TMaterial &material, QPainter &canvas, const QRect &rect)
{
    DrawMaterialGroupSwatch(material.GroupKind(), canvas, rect);
}
