/*
 * Records the texts of a painting instead of rendering it. A QPainter opened on the device is
 * served by the inner engine, which appends each text item to Pieces in drawing order and drops
 * the other shapes, while metric reports the given size and the resolution of a model widget. That
 * widget is held by reference and must outlive the device. Pieces is not cleared between
 * paintings.
 */
#pragma once

// A paint device that keeps the texts drawn on it, each with the box its
// line takes, in the device's coordinates: what a widget or a delegate
// really draws of a text, cut or whole, read without looking at pixels.

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <climits>

class TDrawnTexts : public QPaintDevice
{
  public:
    struct TPiece {
        QString text;
        QRectF box;
    };
    TDrawnTexts(const QWidget &like, const QSize &size) : FLike(like), FSize(size), FEngine(*this) {}
    QPaintEngine *paintEngine() const override { return &FEngine; }
    QList<TPiece> Pieces;

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return FSize.width();
        case PdmHeight:
            return FSize.height();
        case PdmWidthMM:
            // Millimetres at 25.4 to the inch in whole numbers, multiplied before dividing to lose
            // less: 192 pixels at 96 dpi give 48768 / 960 = 50.
            return FSize.width() * 254 / (10 * FLike.logicalDpiX());
        case PdmHeightMM:
            return FSize.height() * 254 / (10 * FLike.logicalDpiY());
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return FLike.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return FLike.logicalDpiY();
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects the ratio times its own scale factor here; for a ratio of 1 that is the
            // factor itself.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    class TEngine : public QPaintEngine
    {
      public:
        explicit TEngine(TDrawnTexts &device) : QPaintEngine(QPaintEngine::AllFeatures), FDevice(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        // Only the texts are kept.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // The point is the left end of the baseline and y grows downwards: y 20 with ascent 12
            // and descent 4 gives a box from 8 to 24. The painter's transform then takes it to
            // device coordinates.
            const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            FDevice.Pieces.append({item.text(), painter()->transform().mapRect(box)});
        }
        Type type() const override { return QPaintEngine::User; }

      private:
        TDrawnTexts &FDevice;
    };
    const QWidget &FLike;
    QSize FSize;
    // Mutable because paintEngine is const but has to hand out a pointer through which the engine
    // can be changed.
    mutable TEngine FEngine;
};
