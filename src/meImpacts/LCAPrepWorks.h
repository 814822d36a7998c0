#pragma once

// Impacts of the work before construction: digging the pit, backfilling
// it, carrying the surplus earth away, and the preparatory works the user
// entered (shoring, piles, water pumping and others).

#include "meImpacts/LCATypes.h"

// Default earth transport of a pit given by its dimensions.
inline constexpr double LCAExcavDefaultDistance = 20;  // km
inline constexpr double LCAExcavDefaultDensity = 1400; // kg/m³
inline constexpr const char *LCAExcavDefaultVehicle = "{42556BE8-5D22-49AB-9A2E-E73BA9A4BE89}";

// Volumes in m³ of the pit and of the backfill. Both are 0 unless the norm
// computes preparatory works and the excavation mode is 0 (dimensions) or 1
// (volumes typed by the user), or the quick calculation estimates them.
void CalcExcavationVolumes(const TLCABuilding &building, double &excavation, double &backfill,
                           const TLCACalcOptions &options, TLCANorm norm);

// Fills output.impPrepWork and the output of every preparatory-work item,
// after appending the excavation, backfill (when there is any) and earth
// transport items to input.prepworks: the caller rebuilds that list before
// every calculation.
void CalcPrepWorksLCA(TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options);
