#pragma once

// Small pure operations on the result records: impact quadruples, layer /
// section / element outputs (a return code and five phases), phases outputs
// and the totals of a building. The engine combines layers into sections,
// sections into elements and elements into the building with them; result
// pages, grids and the report writer use the divisions and totals to show
// values per reference area and per year.
//
// Every operation reads its operands completely before it builds its
// result, so a result may be assigned back to one of its operands
// (`el.output = AddMatOutputs(el.output, layer.output)`). Positions are the
// indicator display positions 1..4.

#include "meImpacts/LCATypes.h"

// ---------------------------------------------------------------------------
// Impact quadruples

TLCAImpacts AddImpacts(const TLCAImpacts &a, const TLCAImpacts &b);
TLCAImpacts AddImpacts3(const TLCAImpacts &a, const TLCAImpacts &b, const TLCAImpacts &c);
TLCAImpacts AddImpacts4(const TLCAImpacts &a, const TLCAImpacts &b, const TLCAImpacts &c,
                        const TLCAImpacts &d);
TLCAImpacts MultiplyImpacts(const TLCAImpacts &a, const TLCAImpacts &b);
TLCAImpacts ScaleImpacts(const TLCAImpacts &a, double factor);
// All four values 0 when the divisor is not above 0.
TLCAImpacts DivideImpacts(const TLCAImpacts &a, double divisor);
// A copy of `a` with only the value at `position` divided, and only when
// the divisor is above 0.
TLCAImpacts DivideImpactAt(const TLCAImpacts &a, TIndPos position, double divisor);
// a[i] / b[i] where b[i] > 0, else 0.
TLCAImpacts DivideImpactsByImpacts(const TLCAImpacts &a, const TLCAImpacts &b);
// Exact equality, no tolerance.
bool SameImpacts(const TLCAImpacts &a, const TLCAImpacts &b);
bool SameManufacturerImpacts(const TLCAManufacturerImpacts &a, const TLCAManufacturerImpacts &b);

// ---------------------------------------------------------------------------
// Layer, section and element outputs

// Phases summed; the code is a's when a failed, else b's (the first failure
// is kept).
TLCAMatOutput AddMatOutputs(const TLCAMatOutput &a, const TLCAMatOutput &b);
TLCAMatOutput ScaleMatOutput(const TLCAMatOutput &source, double factor);
// A cleared output (lca_ok) whose phases are the source's divided; all zero
// when the divisor is not above 0.
TLCAMatOutput DivideMatOutput(const TLCAMatOutput &source, double divisor);
// A copy of the source (code and transport included) in which the value at
// `position` of the manufacturing, replacement, elimination and total
// phases is divided when the divisor is above 0.
TLCAMatOutput DivideMatOutputAt(const TLCAMatOutput &source, TIndPos position, double divisor);
// The value at `position` set to 0 in each of the five phases.
void ClearPhasesIndicator(TLCAMatOutput &output, TIndPos position);
// total := manufacturing + replacement + elimination (+ transport when the
// norm counts transport in a layer's total).
void ComputeMatOutputTotal(TLCAMatOutput &output, TLCANorm norm);

// ---------------------------------------------------------------------------
// Phases outputs

TLCAPhasesOutput AddPhasesOutputs(const TLCAPhasesOutput &a, const TLCAPhasesOutput &b);
TLCAPhasesOutput AddPhasesOutputs4(const TLCAPhasesOutput &a, const TLCAPhasesOutput &b,
                                   const TLCAPhasesOutput &c, const TLCAPhasesOutput &d);
TLCAPhasesOutput ScalePhasesOutput(const TLCAPhasesOutput &source, double factor);
// The source unchanged when the divisor is 0; else DivideImpacts per phase
// (so a negative divisor gives zeros).
TLCAPhasesOutput DividePhasesOutput(const TLCAPhasesOutput &source, double divisor);

// ---------------------------------------------------------------------------
// Totals

// The building total: the elements, plus operating energy, technical systems,
// preparatory works and the quick estimates as far as the norm (and, for the
// estimates, the options) count them.
void ComputeOutputTotal(TLCAOutput &output, TLCANorm norm, const TLCACalcOptions &options);
// Elements plus all three quick estimates, whatever the norm.
TLCAImpacts GetMaterialsTotal(const TLCAOutput &output);
// GetMaterialsTotal + technical systems + preparatory works (no operating
// energy).
TLCAImpacts GetEmbodiedTotal(const TLCAOutput &output);
TLCAImpacts GetEnergiesTotal(const TLCAEnergies &energies);
TLCAPhasesOutput GetEquipmentsTotal(const TLCAEquipments &equipments);
