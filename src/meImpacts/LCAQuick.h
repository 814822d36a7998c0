#pragma once

// The quick calculation: internal walls, internal floors and the elements
// against non-heated zones estimated from a few parameters and the floor
// areas instead of being described layer by layer. Each estimate covers the
// whole calculation period.

#include "meImpacts/LCATypes.h"

#include <array>

// Renovation factors by version class (0 for the 2011 calculation version,
// 1 for later ones), factor row 0..6 and renovation type.
extern const std::array<std::array<TEnumArray<TLCATypeRenovation, double>, 7>, 2> QuickRenovFactors;
extern const TEnumArray<TLCATypeRenovation, double> QuickRenovFloorScreed;
extern const TEnumArray<TLCATypeRenovation, double> QuickRenovFloorCovering;
// Share of the wall degree; 0 for a degree outside the three.
double QuickWallDegreeFactor(TLCAIntWallDegree degree);

// Manufacturing and elimination of a material entry for a fixed quantity
// `a` (kg), or when `a` is 0 for `b` × the entry's density.
TLCAPhasesOutput QuickMaterialImpacts(const QString &guid, double a, double b);
// The yearly-renewal component for a quantity `x` renewed every `years`.
TLCAPhasesOutput QuickComponentImpacts(int years, double x);

TLCAPhasesOutput CalcQuickIntWallsRenov(const TLCABuilding &building, const TLCACalcOptions &options);
TLCAPhasesOutput CalcQuickIntFloorsRenov(const TLCABuilding &building, const TLCACalcOptions &options);
TLCAPhasesOutput CalcQuickIntWallsNew(const TLCABuilding &building, const TLCACalcOptions &options);
TLCAPhasesOutput CalcQuickIntFloorsNew(const TLCABuilding &building, const TLCACalcOptions &options);
// Elements against non-heated zones; `length` and `area` are the two
// quantities estimated, for display.
TLCAPhasesOutput CalcQuickZnhElements(const TLCABuilding &building, double &length, double &area,
                                      const TLCACalcOptions &options);
TLCAPhasesOutput CalcQuickZnhByArea(const TLCABuilding &building, double &area,
                                    const TLCACalcOptions &options);
TLCAPhasesOutput CalcQuickZnhByHeight(const TLCABuilding &building, double &length,
                                      const TLCACalcOptions &options);
