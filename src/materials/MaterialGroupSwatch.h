#pragma once

// The default drawing colour and hatch of each material group, the small
// swatch that the material grids, the construction editor and the layer
// pictures paint for a material, and the shading that lightens or darkens
// the colours of the construction drawings.

#include "materials/MatDBShared.h"

#include <QColor>
#include <QRgb>
#include <Qt>

#include <array>

class QPainter;
class QRect;
class TMaterial;

// Default colour of each group, by group ordinal.
inline constexpr std::array<QRgb, MaterialsDBGroupKindCount> MaterialGroupColors = {
    qRgb(192, 192, 192), // mdbGrpOthers
    qRgb(95, 95, 95),    // mdbGrpWater_Proof
    qRgb(95, 95, 95),    // mdbGrpVapour_Proof
    qRgb(84, 153, 57),   // mdbGrpConcrete
    qRgb(153, 79, 24),   // mdbGrpWood_Timberproducts
    qRgb(231, 169, 228), // mdbGrpInsulation
    qRgb(209, 91, 74),   // mdbGrpMasonry
    qRgb(145, 232, 219), // mdbGrpMetal
    qRgb(169, 135, 232), // mdbGrpMortar
    qRgb(194, 197, 197), // mdbGrpPlastics
    qRgb(38, 98, 197),   // mdbGrpStone
    qRgb(255, 249, 173), // mdbGrpComposite
    qRgb(192, 192, 192), // mdbGrpFilms
    qRgb(192, 192, 192), // mdbGrpRender
    qRgb(169, 135, 232), // mdbGrpCovering
    qRgb(192, 192, 255), // mdbGrpGlas
    qRgb(119, 149, 107), // mdbGrpSoil
    qRgb(255, 255, 255), // mdbGrpAir
    qRgb(169, 135, 232), // mdbGrpPlaster
    qRgb(169, 135, 232), // mdbGrpDrywall
};

// Default hatch of each group, by group ordinal; NoBrush draws no hatch.
inline constexpr std::array<Qt::BrushStyle, MaterialsDBGroupKindCount> MaterialGroupBrushStyles = {
    Qt::NoBrush,          // mdbGrpOthers
    Qt::VerPattern,       // mdbGrpWater_Proof
    Qt::VerPattern,       // mdbGrpVapour_Proof
    Qt::DiagCrossPattern, // mdbGrpConcrete
    Qt::BDiagPattern,     // mdbGrpWood_Timberproducts
    Qt::CrossPattern,     // mdbGrpInsulation
    Qt::FDiagPattern,     // mdbGrpMasonry
    Qt::NoBrush,          // mdbGrpMetal
    Qt::BDiagPattern,     // mdbGrpMortar
    Qt::NoBrush,          // mdbGrpPlastics
    Qt::BDiagPattern,     // mdbGrpStone
    Qt::NoBrush,          // mdbGrpComposite
    Qt::NoBrush,          // mdbGrpFilms
    Qt::NoBrush,          // mdbGrpRender
    Qt::BDiagPattern,     // mdbGrpCovering
    Qt::NoBrush,          // mdbGrpGlas
    Qt::CrossPattern,     // mdbGrpSoil
    Qt::NoBrush,          // mdbGrpAir
    Qt::BDiagPattern,     // mdbGrpPlaster
    Qt::BDiagPattern,     // mdbGrpDrywall
};

// Paints the swatch of a material group into rect: the group colour with
// the group hatch in black over it, outlined with the painter's current pen
// and kept inside rect. The painter's brush (and background mode) are
// given back as they were.
void DrawMaterialGroupSwatch(TMaterialsDBGroupKind group, QPainter &canvas, const QRect &rect);
// The swatch of the material's group; its own colour and hatch are not used.
void DrawMaterialGroupSwatch(const TMaterial &material, QPainter &canvas, const QRect &rect);

// Moves each channel of a colour towards white (factor > 0) or black
// (factor < 0) by that share of the way (-1 to 1), rounding halves to even;
// a factor of exactly 0 gives the colour back untouched, otherwise the
// result is an opaque RGB colour.
QColor MixColorTowardsWhiteOrBlack(const QColor &colour, double factor);
