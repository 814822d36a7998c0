#pragma once

// Impacts of the building's operating energy over the years of use: six
// uses, each a consumption shared among energy vectors with their cover and
// efficiency.

#include "meImpacts/LCATypes.h"

// `lifeSpan` is carried for the callers' sake and not used; `years` are the
// years of operation (options.year).
void CalcEnergyLCA(TLCAEnergies &energies, int lifeSpan, int years, TLCAEnergyOutput &result, double refArea);
void CalcEnergyUseLCA(TLCAEnergy &energy, int years, TLCAImpacts &total, double refArea);
