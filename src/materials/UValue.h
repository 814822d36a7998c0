#pragma once

// Thermal resistance and thermal transmittance (U value) of a construction
// after EN ISO 6946: sections side by side combined by the upper limit
// (sections in parallel) and the lower limit (equivalent layers), air layers
// that are unventilated, slightly or strongly ventilated, the corrections of
// the U value for air voids, mechanical fasteners and inverted roofs, and the
// surface resistances by situation, envelope type, norm and purpose.
//
// Thicknesses and offsets in m, conductivities in W/(m.K), resistances in
// m2.K/W, U values in W/(m2.K).

#include "materials/MatSections.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCAEnum.h"

#include <array>
#include <cstdint>
#include <vector>

class TMaterial;

// Problems met while normalizing a construction. The set travels as a
// 16-bit value, bit n = member n, so the order is fixed.
enum class TNormalizeMatWarning {
    wnmatPropotionNegOrNul = 0,      // a section with proportion 0 or below
    wnmatEmptySec,                   // a section without usable layer
    wnmatThickNegOrNul,              // a layer of thickness 0 or below
    wnmatSectionOutOfRange,          // not set by the routines here
    wnmatBorderInAir,                // an air layer on the inner or outer face was left out
    wnmatLayerWithIntegratedHeating, // internal: the section was cut at a heating layer
    wnmatNoSections,                 // no usable section
    wnmatLayerWithNullLambda,        // a material with conductivity 0 or below (or none)
    wnmatLayerWithNullMu,            // a material with a vapour resistance factor 0 or below
};
VARNOK_LCA_ENUM_COUNT(TNormalizeMatWarning, 9);
using TNormalizeMatWarnings = TEnumSet<TNormalizeMatWarning>;

inline std::uint16_t NormalizeMatWarningsToWord(const TNormalizeMatWarnings &w)
{
    return static_cast<std::uint16_t>(w.bits());
}

// Option bit of NormalizeSection: leave out the layers up to and including
// the outermost layer with integrated heating.
inline constexpr unsigned NormalizeCutAtHeating = 1u;

// One layer of a computational section.
struct TLambdaLayer {
    double lambda = 0;  // conductivity used, after the corrections
    double lambda0 = 0; // conductivity before the corrections
    double Thickness = 0;
    double RStat = 0; // resistance, unventilated case
    double RVent = 0; // resistance, ventilated case (0 from the first ventilated air layer out)
    TMaterial *mat = nullptr;
    int ref = -1; // index of the layer in its source section
    bool notInUValue = false;
};
using TLambdaLayers = std::vector<TLambdaLayer>;

// One computational section.
struct TLambdaSection {
    TLambdaLayers layers;
    double area = 0;   // the section's proportion
    int ref = 0;       // index of the source section
    double offset = 0; // relative to the first computational section
    int FirstVentilatedLayer = -1;
    TMatLayerAirOption FirstAirLayerType = TMatLayerAirOption::airStatic;
    double RSi = 0;
    double RsiStat = 0;
    double RsiVent = 0;
    double RSe = 0;
    double RseStat = 0;
    double RseVent = 0;
    double RTStat = 0;
    double RTVent = 0;
    double RT = 0;
    double dUmechFastner = 0;
    double dUAirVoids = 0;
    double dUinvertedRoof = 0;
    double RTCorr = 0; // how much the corrections lowered RT
};
using TLambdaSections = std::vector<TLambdaSection>;

// The result of one computation.
struct TLambdaConstruction {
    TLambdaSections ls;
    double Rsi = 0; // the surface resistances given
    double Rse = 0;
    TLambdaLayers eqSect; // equivalent layers of the lower limit
    double eqRse = 0;
    double eqRsi = 0;
    double R1Stat = 0; // upper and lower limits, unventilated case
    double R2Stat = 0;
    TLambdaLayers eqSectVent; // scratch, left empty
    double R1Vent = 0;        // the same, ventilated case
    double R2Vent = 0;
    double R1 = 0; // upper and lower limits used
    double R2 = 0;
    double U = 0;
    // Filled by the dynamic computation of the construction, not here.
    double UDynAvg = 0;
    double k1Avg = 0;
    double dUDynAvg = 0;
    double dUDynAvg24 = 0;
    double k2Avg = 0;
    double TotalThickness = 0;
    double TotalArea = 0; // sum of the proportions
    double MinOffsetOfFirstVentilatedLayer = 0;
    TMatLayerAirOption AirLayerType = TMatLayerAirOption::airStatic;
};

// Opening areas of the air-layer classes in mm per m of length.
inline constexpr std::array<double, MatLayerAirOptionCount> AirLayerOpeningAreas = {500, 750, 1000, 1250,
                                                                                    1500};
// U-value corrections for air voids in W/(m2.K).
inline constexpr std::array<double, MatLayerAirVoidsLevelCount> AirVoidsUCorrections = {0, 0.01, 0.04};
// Emissivity taken for a missing neighbour or a value of 0 or below.
inline constexpr double DefaultAirLayerEmissivity = 0.9;

// Weight Z (opening / 1000) of an air-layer class: a result is
// (1.5 - Z) x unventilated + (Z - 0.5) x ventilated.
double AirLayerVentilationWeight(TMatLayerAirOption option);

// The computational copy of one section (see the code for the rules);
// options: NormalizeCutAtHeating. Sets the LRef of every source layer.
TNormalizeMatWarnings NormalizeSection(TMatSection &source, TMatSection &result, unsigned options);

// Resistances and U value of a construction. Writes Rsi, Rse, ref and the
// layers' LRef into the construction's own sections. Never raises: problems
// come back as warnings, U stays 0 when no value can be given.
TNormalizeMatWarnings GetLambdaSections(TMatSections &sections, bool userResistances,
                                        TParentEnveloppeType envType, TLambdaConstruction &result, double Rse,
                                        double Rsi);
// The same where a section of the area has no layer to take: instead of
// stopping there, the other sections are computed (their layers'
// conductivities and resistances, their own resistances), the section left
// out counts for the overall thickness and the total area, and the whole
// has no limit and no U value (0). What stands on the layers alone is so
// shown whether or not the construction's U value computes.
TNormalizeMatWarnings GetLayerLambdaSections(TMatSections &sections, bool userResistances,
                                             TParentEnveloppeType envType, TLambdaConstruction &result,
                                             double Rse, double Rsi);

// Lower limit of the total resistance over equivalent layers, cut at
// depthLimit (below 0 = the depth of the first section).
double EquivalentLayers(const TLambdaSections &ls, TLambdaLayers &eqLayers, double &eqRsi, double depthLimit,
                        double totalArea, double &eqRse);

// Corrections of a section's U value for air voids, fasteners and inverted
// roofs; source is the normalized section whose layers match ls's. With
// adjustLayers the corrected layers get a lowered conductivity so that
// the lower limit sees the correction. True when a correction applied.
bool ApplyUCorrections(TLambdaSection &ls, const TMatSection &source, TParentEnveloppeType envType,
                       bool adjustLayers);

bool IsMechFastenerComplete(const TMatLayerMechFastener &fastener);

// Equivalent conductivity d x (ha + hr) of an unventilated air layer between
// two surfaces of emissivities eps1 and eps2. material is not used.
double AirLayerConductivity(const TMaterial *material, TParentEnveloppeType envType, double thickness,
                            double eps1, double eps2);

// Purposes of the surface resistances.
inline constexpr int SurfResPurposeTransmission = 0; // U value, dynamic values
inline constexpr int SurfResPurposeCondensation = 1; // Glaser
inline constexpr int SurfResPurposeSurfaceTemp = 2;  // surface temperature factor

void GetSurfaceResistances(TPirdAgainst situation, TParentEnveloppeType envType, bool isDoor, TPirdNorm norm,
                           bool version2014, int purpose, double &Rsi, double &Rse, bool userResistances,
                           double userRsi, double userRse);
void GetCalcOptionsSurfaceResistances(const TPirdCalcOptions &options, int purpose, double &Rsi, double &Rse);

void ClearLambdaConstruction(TLambdaConstruction &lc);
