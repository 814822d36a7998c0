#pragma once

// How a building's floor areas, lifespans and component replacements enter
// the LCA: the usage zones a norm counts, the reference area every result is
// divided by, the building lifespan per norm, the number of replacements of
// a component over the period, the masses of a material before assembly and
// transport losses, whether a layer or element takes its impacts from a
// materials database, and the split of the elements' results into seven
// element classes.
//
// Zones are 0..12: zone 0 is the non-heated zone (in the reference area only
// under cnDGNB), zones 1..12 the usage categories.

#include "meImpacts/LCATypes.h"

#include <optional>

// ---------------------------------------------------------------------------
// Zones

bool IsZoneCountedByCalcVersion(TLCAZone zone, TLCACalcVersion calcVersion);
bool IsZoneCountedByThreshold(TLCAZone zone, TLCAThreshold threshold);
// cnMinergieEco and cnSNBS by calculation version, cn2000W by threshold,
// every other norm counts every zone.
bool IsZoneCounted(TLCAZone zone, TLCANorm norm, TLCACalcVersion calcVersion, TLCAThreshold threshold);
// Whether some zone that is not counted has an area above 0.
bool HasUncountedZoneAreaByCalcVersion(const TCatFloorArea &areas, TLCACalcVersion calcVersion);
bool HasUncountedZoneAreaByThreshold(const TCatFloorArea &areas, TLCAThreshold threshold);
// False for the norms that count every zone.
bool HasUncountedZoneArea(const TCatFloorArea &areas, TLCANorm norm, TLCACalcVersion calcVersion,
                          TLCAThreshold threshold);

// ---------------------------------------------------------------------------
// Areas

double SumZoneAreas(const TLCABuildingInput &input); // zones 1..12
double SumZoneAreas1to4(const TCatFloorArea &areas);
double GetZone0Area(const TLCABuildingInput &input);
// Over zones 1..12 that the calculation version counts: the new-build column
// (0), the renovated column (1) or both (2).
double SumCountedZoneAreasE(const TCatFloorAreaE &areas, TLCACalcVersion calcVersion, int column);
// Zones 1..12, plus zone 0 under cnDGNB. Every result per m² is divided by it.
double GetReferenceArea(const TLCABuilding &building, TLCANorm norm);
// The quick estimate (storey height x reference area x a factor of the wall
// degree) when the norm offers it and the options use it; else the summed
// area of the internal-wall elements (each once, whatever its count).
double GetInternalWallsArea(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options);

// ---------------------------------------------------------------------------
// Lifespans and replacements

int GetNormDefaultPeriod(TLCANorm norm);
TLCANbReplType GetNormReplType(TLCANorm norm);
// The lifespan becomes the norm's period unless the norm lets the user set it
// and it is not 0.
void ApplyNormLifespan(int &lifespan, TLCANorm norm);
// Replacements of a component of `lifespan` years over the calculation year
// options.year (the period `period` or an evolution step), by the norm's
// rule; fractional and may be negative (amortisation) under some norms.
// Lifespans below 1 count as 1.
double GetReplacementCount(int lifespan, int period, int elementLifespan, const TLCACalcOptions &options,
                           TLCANorm norm, bool useElementLifespan);

// ---------------------------------------------------------------------------
// Masses

// The product of (1 - loss) over the transport legs from the last down to
// `firstLeg`; 1 when there is no such leg.
double GetTransportLossFactor(const TIMat &info, int firstLeg);
// massFinish / ((1 - assLoss) x GetTransportLossFactor(info, firstLeg)).
// A loss of 1 or more (of the assembly or of any leg from `firstLeg` on)
// leaves no mass to start from: the result is then empty, never an infinite
// or NaN mass. Callers report such a layer as lca_undefinedError with an
// error line of its own.
std::optional<double> GetMassBeforeLosses(int firstLeg, const TIMat &info);
// GetMassBeforeLosses from leg 0, with the same contract.
std::optional<double> GetInitialMass(const TIMat &info);

// ---------------------------------------------------------------------------
// Sources of impacts and renovation

// The layer carries user (manufacturer) data and the options allow it.
bool MaterialUsesDBImpacts(const TLCAMaterial &layer, const TLCACalcOptions &options);
bool ElementUsesDBImpacts(const TLCAElement &element, const TLCACalcOptions &options);
// Only in a renovation zone: some layer is marked renovated.
bool ElementHasRenovatedLayer(const TLCAElement &element);

// ---------------------------------------------------------------------------
// Element classes

// Impacts and areas per element class (0 envelope walls and given-whole
// elements, 1 roofs, 2 floors, 3 windows and doors, 4 internal walls with
// internal windows and doors and the wall estimate, 5 internal floors and
// their estimate, 6 elements outside any zone category and the estimate of
// elements against non-heated zones), from the computed elements and the
// quick estimates of the building's output.
void ComputeElemsOutput(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                        TLCAElemsOutput &out);
