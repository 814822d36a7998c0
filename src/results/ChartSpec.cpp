/*
 * Maps the packed colours and the brush values of chart descriptions to their Qt counterparts and
 * builds the description that a result page starts from.
 */
#include "results/ChartSpec.h"

QColor ColorFromWin(int color)
{
    // The low byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsSolid:
        return Qt::SolidPattern;
    case TBrushStyle::bsClear:
        return Qt::NoBrush;
    case TBrushStyle::bsHorizontal:
        return Qt::HorPattern;
    case TBrushStyle::bsVertical:
        return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
        return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    // Reached only by a value outside the enumerators, which gets a solid brush.
    return Qt::SolidPattern;
}

TChartSpec ResultChartSpec()
{
    TChartSpec spec;
    spec.title = QStringLiteral("TChart");
    spec.bottom.automatic = false;
    spec.bottom.increment = 1;
    spec.left.startPosition = 5;
    spec.left.grid = true;
    spec.left.dashedGrid = true;
    return spec;
}
