#pragma once

// Target (L1) and limit (L2) values of NRE and GWP per m² of reference area
// and year, for new and renovated buildings under the norms with targets
// (Minergie-ECO, SNBS, 2000-watt), and the separate Minergie value of new
// buildings. The tables are in LCALimitTables.h; here they are weighted by
// the zone areas and supplemented for solar installations and some heat
// productions.

#include "meImpacts/LCATypes.h"

// The index of a display position holding the indicator with that
// abbreviation (letter case ignored), through the installed indicator
// source; false when no position holds it.
bool GetPosOfIndicator(const QString &abr, TIndPos &position);

// The set of limit tables (0..7) of the calculation options.
int GetSNBSLimitSet(const TLCACalcOptions &options);

// ---------------------------------------------------------------------------
// New buildings

void CalcLimitsNew(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                   double &limitMinergie, TLCALimits &limits);
// Minergie-A: a flat NRE target of 180 under the early versions.
void CalcLimitsOld(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre);
void CalcLimitsMinergieA(const TLCABuilding &building, const TLCACalcOptions &options, bool renovation,
                         double &limitMinergie, TLCAIndLimit &gwp, TLCAIndLimit &nre);
// SIA 2040: only L1 is filled, for construction and operation; NRE in the
// unit the calculation version reckons it in (kWh or MJ).
void CalcLimits2000W(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre,
                     TLCAIndLimit &gwp);
// Minergie-ECO and SNBS.
void CalcLimitsNewCore(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre,
                       double &limitMinergie, TLCAIndLimit &gwp);

// m² of solar thermal collectors and of photovoltaics the limits are
// supplemented for.
double GetSolarCollectorArea(const TLCABuilding &building, const TLCACalcOptions &options);
double GetPhotovoltaicArea(const TLCABuilding &building, const TLCACalcOptions &options);
// A borehole heat exchanger (or one of the heat productions it stands for)
// is part of the production group.
bool UsesProductionSupplement(const TLCAEquip &production, const TLCACalcOptions &options,
                              bool renovatedOnly);

// ---------------------------------------------------------------------------
// Renovated buildings

void CalcLimitsRenov(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                     TLCALimits &limits);
void CalcLimitsRenovCore(const TLCABuilding &building, const TLCACalcOptions &options, TLCAIndLimit &nre,
                         TLCAIndLimit &gwp);
// Whether technical system 0..7 (heat production, distribution, diffusion,
// sanitary, electrical, standard ventilation, canadian well, exhaust-only
// ventilation) is renewed.
bool GetRenovTechnicalFlags(const TLCABuilding &building, int system, const TLCACalcOptions &options);
// The element part of a renovation without the per-zone correction: the
// renovated shares of walls, roofs, floors and windows weight the zone
// tables. `pe` selects the group factors of P-ECO / A-ECO; `maxSmall` is the
// small-building bound and `A` the renovated floor area.
void CalcRenovElementShares(const TLCABuilding &building, const TLCACalcOptions &options, int set, bool pe,
                            double maxSmall, double A, TLCAIndLimit &nre, TLCAIndLimit &gwp);
