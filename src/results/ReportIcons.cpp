/*
 * Paints small pictures in memory with QPainter and returns them by value. The legend samples and
 * the icons start from Blank, which gives a transparent canvas, while the swatch fills a canvas of
 * its own. The legend samples also share Layer, which paints the bands their symbols stand on. The
 * functions keep no state between calls and need no order among them.
 */
#include "results/ReportIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace
{

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so this fill is what makes the background transparent.
    image.fill(Qt::transparent);
    return image;
}

// A layer sample: a band across the picture between two thin dark edges.
void Layer(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.fillRect(r, fill);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

QImage ReportLegendPicture(int index)
{
    // Checked before anything is painted, so the switch below only meets 1 to 5.
    if (index < 1 || index > 5)
        return {};
    const int w = 120, h = 72;
    QImage image = Blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Covers y 16 to 56 of the 72 pixels, so its middle, where the heating circles sit, is y = 36.
    const QRectF band(0, 16, w, 40);
    const QColor concrete(190, 190, 190);
    switch (index) {
    case 1: // heating element in the layer
        Layer(p, band, concrete);
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(24 + 36 * i, band.center().y()), 8, 8);
        break;
    case 2: // outside the renovation: greyed and lighter
        // Both halves meet at y = 36 and together cover the 40 pixels of the usual band.
        Layer(p, QRectF(0, 16, w, 20), concrete);
        Layer(p, QRectF(0, 36, w, 20), QColor(225, 225, 225));
        break;
    case 3: { // air voids: white triangles
        Layer(p, band, concrete);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        // The left corners fall at 6, 35, 64 and 93; the last triangle ends at 115, inside the 120
        // pixels.
        for (int i = 0; i < 4; ++i) {
            const double x = 6 + 29 * i;
            p.drawPolygon(QPolygonF({QPointF(x, 50), QPointF(x + 22, 50), QPointF(x + 11, 22)}));
        }
        break;
    }
    case 4: { // ventilated air layer: white with blue waves
        Layer(p, band, Qt::white);
        p.setPen(QPen(QColor(0, 90, 220), 2));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 4; ++k) {
            QPainterPath wave;
            const double y = 22 + 9 * k;
            wave.moveTo(4, y);
            // One point per pixel, a period of 24 pixels and a swing of 3: the wave of k = 0 runs
            // between y = 19 and 25, the next one 9 pixels lower.
            for (int x = 4; x <= w - 4; ++x)
                wave.lineTo(x, y + 3 * std::sin((x - 4) * 2 * std::numbers::pi / 24));
            p.drawPath(wave);
        }
        break;
    }
    case 5: { // mechanical fixings: grey triangles from the outside
        Layer(p, band, QColor(240, 235, 200));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(130, 130, 130));
        // The bases stand on the right edge, the tips at x = 50, and the axes at y = 23, 35 and
        // 47.
        for (int i = 0; i < 3; ++i) {
            const double y = band.top() + 7 + 12 * i;
            p.drawPolygon(QPolygonF({QPointF(w, y - 4), QPointF(w, y + 4), QPointF(w - 70, y)}));
        }
        break;
    }
    default:
        break;
    }
    return image;
}

QImage ReportWarningIcon()
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 0, 0), 2));
    p.setBrush(QColor(230, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(24, 3), QPointF(45, 44), QPointF(3, 44)}));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 17), QPointF(24, 31));
    // With a round cap a single point paints as a dot as wide as the pen, the foot of the
    // exclamation mark.
    p.drawPoint(QPointF(24, 38));
    return image;
}

QImage ReportOkIcon()
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 60));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(13, 25), QPointF(21, 33), QPointF(35, 15)}));
    return image;
}

QImage ReportIncompleteIcon()
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 100, 0), 2));
    p.setBrush(QColor(255, 200, 0));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 11), QPointF(24, 28));
    p.drawPoint(QPointF(24, 37));
    return image;
}

QImage ReportCompatiblePicture()
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 160), 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 3, 42, 42), 6, 6);
    p.setPen(QPen(QColor(0, 90, 160), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(13, 25), QPointF(21, 33), QPointF(35, 15)}));
    return image;
}

QImage ReportColorSwatch(const QColor &color)
{
    QImage image(24, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(color.isValid() ? color : QColor(Qt::white));
    QPainter p(&image);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // The outline reaches one pixel beyond the width and height given, so 23 by 15 frames all of
    // the 24 by 16 image.
    p.drawRect(0, 0, 23, 15);
    return image;
}
