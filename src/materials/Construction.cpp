/*
 * Keeps a construction's sections and derives its physical values from them: U value, heat
 * capacity, insulation thickness and checks for missing layers or data. A U value request first
 * fetches the surface resistances, then computes the lambda construction, and is rounded last. A
 * computation that throws gives a U value of 0, so the checks exist to tell the reason, and they
 * pick layers by the same normalisation. Most results weigh sections by their proportion, which
 * need not add up to 1. CreateHalfIntConstruction works on a separate copy, so its cuts do not
 * touch this object.
 */
#include "materials/Construction.h"

#include "common/StrUtils.h"

#include "materials/ConsString.h"
#include "materials/Material.h"

#include <cmath>

namespace
{

// The ventilation option counts only together with an air material; on another layer it has no
// effect here.
bool IsStronglyVentilatedAir(const TMatLayer &layer)
{
    return layer.material && layer.material->IsAir() &&
           layer.AirOption == TMatLayerAirOption::airStrongVentilExt;
}

} // namespace

// The switch has no default, so that compilers which check enum switches can point out a new
// value. A value outside the cases is treated as exterior.
TPirdAgainst AgainstToPirdAgainst(TAgainst_p against)
{
    switch (against) {
    case TAgainst_p::ag_ext:
        return TPirdAgainst::pag_ext;
    case TAgainst_p::ag_Earth:
        return TPirdAgainst::pag_Earth;
    case TAgainst_p::ag_znh:
    case TAgainst_p::ag_z:
    case TAgainst_p::ag_build:
    case TAgainst_p::ag_fixed:
        return TPirdAgainst::pag_others;
    }
    return TPirdAgainst::pag_ext;
}

// Norms that are not listed fall to SIA, so a newly added norm gets SIA unless it is entered here.
TPirdNorm CalcNormToPirdNorm(TCalcNorm norm)
{
    switch (norm) {
    case TCalcNorm::cnCENComparaison:
    case TCalcNorm::cnCENTot:
    case TCalcNorm::cnLuxJustificatif:
    case TCalcNorm::cnUNIComparaison:
    case TCalcNorm::cnSBEM:
    case TCalcNorm::cnCEN13791:
    case TCalcNorm::cnRT2005:
    case TCalcNorm::cnRT2012:
        return TPirdNorm::pirdnorm_ISO;
    default:
        return TPirdNorm::pirdnorm_SIA;
    }
}

// The material list is not used: the layers already carry their materials. This lets
// CreateHalfIntConstruction pass a null list.
TConstruction::TConstruction(const IMaterialList *, const TMatSections &aMatSections)
    : FMatSections(CopySections(aMatSections))
{
}

// Text that cannot be read produces a construction without sections instead of an error, so
// callers have to check for that themselves.
TConstruction::TConstruction(const IMaterialList *aMaterialList, const QString &aConstructionAsString)
{
    if (!StrToConstruction(aMaterialList, aConstructionAsString, FMatSections))
        ClearSections(FMatSections);
}

TConstruction::~TConstruction()
{
    clear();
}

void TConstruction::clear()
{
    ClearSections(FMatSections);
}

namespace
{

// The lambda construction of the sections under the transmission's
// surface resistances, by GetLambdaSections or GetLayerLambdaSections.
TNormalizeMatWarnings TransmissionLambdaSections(TMatSections &sections, TPirdAgainst against,
                                                 TParentEnveloppeType envType, bool isDoor, TPirdNorm norm,
                                                 bool isUserResistances, double userRsi, double userRse,
                                                 TLambdaConstruction &result, bool keepOthers)
{
    // Reset first, so that a computation that throws further down does not leave the values of an
    // earlier call in the result.
    ClearLambdaConstruction(result);
    double Rsi = 0, Rse = 0;
    // Has to run before the section functions, which need both resistances. Note the order: this
    // call fills Rsi before Rse, while those functions take Rse before Rsi. All are doubles, so a
    // mix-up would compile.
    GetSurfaceResistances(against, envType, isDoor, norm, true, SurfResPurposeTransmission, Rsi, Rse,
                          isUserResistances, userRsi, userRse);
    return keepOthers ? GetLayerLambdaSections(sections, isUserResistances, envType, result, Rse, Rsi)
                      : GetLambdaSections(sections, isUserResistances, envType, result, Rse, Rsi);
}

} // namespace

// Goes through GetLambdaSections; exceptions pass to the caller, unlike in the Calc methods.
TNormalizeMatWarnings TConstruction::GetLambdaConstruction(TPirdAgainst aOwnerEnvAg,
                                                           TParentEnveloppeType anEnvType, bool isDoor,
                                                           TPirdNorm aNormForUCalc, bool isUserResistances,
                                                           double userRsi, double userRse,
                                                           TLambdaConstruction &LambdaConstruction)
{
    return TransmissionLambdaSections(FMatSections, aOwnerEnvAg, anEnvType, isDoor, aNormForUCalc,
                                      isUserResistances, userRsi, userRse, LambdaConstruction, false);
}

// Same path as GetLambdaConstruction but through GetLayerLambdaSections; CalcUValueAndThickness
// takes its total thickness from this form.
TNormalizeMatWarnings TConstruction::GetLayerLambdaConstruction(
    TPirdAgainst aOwnerEnvAg, TParentEnveloppeType anEnvType, bool isDoor, TPirdNorm aNormForUCalc,
    bool isUserResistances, double userRsi, double userRse, TLambdaConstruction &LambdaConstruction)
{
    return TransmissionLambdaSections(FMatSections, aOwnerEnvAg, anEnvType, isDoor, aNormForUCalc,
                                      isUserResistances, userRsi, userRse, LambdaConstruction, true);
}

// Unrounded. Only exceptions derived from std::exception are turned into 0; others pass through.
double TConstruction::CalcExactUValue(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                                      TPirdNorm aNormForUCalc, bool isUserResistances, double userRsi,
                                      double userRse)
{
    try {
        TLambdaConstruction lc;
        GetLambdaConstruction(ExternalType, anEnvType, IsDoor, aNormForUCalc, isUserResistances, userRsi,
                              userRse, lc);
        return lc.U;
    } catch (const std::exception &) {
        // Layers that do not compute give no U-value.
        return 0;
    }
}

namespace
{

// The normalisation the U value makes of a section: cut at an integrated
// heating unless the user gives the surface resistances.
TNormalizeMatWarnings UValueLayersOf(const TMatSection &section, bool userResistances, TMatSection &taken)
{
    // NormalizeSection is handed a local copy, which lets the const checks below use it on the
    // stored sections.
    TMatSection source = section;
    return NormalizeSection(source, taken, userResistances ? 0u : NormalizeCutAtHeating);
}

} // namespace

// Returns the first such material in section and layer order, or null when there is none. The
// pointer refers to the layer's own material and is not handed over to the caller.
const TMaterial *TConstruction::ConductivityMissingMaterial(bool userResistances) const
{
    // The layers the U value takes, as its normalisation picks them: one
    // kept for the LCA alone, of no thickness or below the heating needs no
    // conductivity.
    for (const TMatSection &section : FMatSections) {
        TMatSection taken;
        UValueLayersOf(section, userResistances, taken);
        for (const TMatLayer &layer : std::as_const(taken.layers))
            if (layer.material && layer.material->ConductivityMissing())
                return layer.material;
    }
    return nullptr;
}

// Returns the index of the first section whose normalisation reports it as empty, or -1. A section
// can hold layers and still be reported, for instance when all of them are left out of the U
// value.
int TConstruction::SectionWithoutUValueLayer(bool userResistances) const
{
    for (int i = 0; i < FMatSections.size(); ++i) {
        // A section of no share is left out of the U value altogether.
        if (FMatSections[i].relativeProportion <= 0)
            continue;
        TMatSection taken;
        if (UValueLayersOf(FMatSections[i], userResistances, taken)
                .contains(TNormalizeMatWarning::wnmatEmptySec))
            return i;
    }
    return -1;
}

// Looks at the stored layers without normalising them, so a section whose layers all drop out of
// the U value still counts as filled here.
int TConstruction::SectionWithoutLayer() const
{
    for (int i = 0; i < FMatSections.size(); ++i)
        if (FMatSections[i].relativeProportion > 0 && FMatSections[i].layers.isEmpty())
            return i;
    return -1;
}

// A construction without sections counts as missing too, because none_of is true for an empty
// list.
bool TConstruction::LayersMissing() const
{
    return SectionWithoutLayer() >= 0 ||
           std::none_of(FMatSections.cbegin(), FMatSections.cend(),
                        [](const TMatSection &section) { return section.relativeProportion > 0; });
}

bool TConstruction::UValueLayersMissing(bool userResistances) const
{
    // The U value stops at the first section it cannot take and gives 0.
    return SectionWithoutUValueLayer(userResistances) >= 0 ||
           std::none_of(FMatSections.cbegin(), FMatSections.cend(),
                        [](const TMatSection &section) { return section.relativeProportion > 0; });
}

// Rounds with 4 digits, whereas CalcUValueAndThickness uses 3, so the two can differ for the same
// construction.
double TConstruction::CalcUValue(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType, bool IsDoor,
                                 TPirdNorm aNormForUCalc, bool isUserResistances, double userRsi,
                                 double userRse)
{
    return RoundDigits(
        CalcExactUValue(ExternalType, anEnvType, IsDoor, aNormForUCalc, isUserResistances, userRsi, userRse),
        4);
}

double TConstruction::CalcUValueAndThickness(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType,
                                             bool IsDoor, TPirdNorm aNormForUCalc, bool isUserResistances,
                                             double userRsi, double userRse, double &aTotalThickness)
{
    // The output is set before anything can fail, so the caller never sees its old value.
    aTotalThickness = 0;
    try {
        TLambdaConstruction lc;
        GetLayerLambdaConstruction(ExternalType, anEnvType, IsDoor, aNormForUCalc, isUserResistances, userRsi,
                                   userRse, lc);
        aTotalThickness = lc.TotalThickness;
        return RoundDigits(lc.U, 3);
    } catch (const std::exception &) {
        // Layers that do not compute give no U-value and no thickness.
        aTotalThickness = 0;
        return 0;
    }
}

double TConstruction::CalcUValueAndCM(TAgainst_p ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                                      TCalcNorm aNorm, bool isUserResistances, double userRsi, double userRse,
                                      double aMaxCM1Thick, double aMaxCM2Thick, double &cm1, double &cm2)
{
    // An envelope type of none is computed as a wall against the exterior, and ExternalType is
    // then ignored.
    TPirdAgainst against = TPirdAgainst::pag_ext;
    TParentEnveloppeType envType = anEnvType;
    if (anEnvType == TParentEnveloppeType::evpt_none)
        envType = TParentEnveloppeType::evtp_wall;
    else
        against = AgainstToPirdAgainst(ExternalType);
    const double U =
        CalcUValue(against, envType, isDoor, CalcNormToPirdNorm(aNorm), isUserResistances, userRsi, userRse);
    // The offending material is dropped here, so a caller sees only a capacity of 0; calcCM itself
    // reports the material.
    TMaterial *invalid = nullptr;
    // A limit of 0 or below skips the calculation and gives 0.
    cm1 = aMaxCM1Thick > 0 ? calcCM(aMaxCM1Thick, invalid) : 0;
    cm2 = aMaxCM2Thick > 0 ? calcCM(aMaxCM2Thick, invalid) : 0;
    return U;
}

// Heat capacity of the layers reached from the first layer inwards, averaged over the sections by
// share. InvalidMat names a material without density or capacity and stays null if the layer has
// no material.
double TConstruction::calcCM(double maxThick, TMaterial *&InvalidMat) const
{
    InvalidMat = nullptr;
    bool invalid = false; // also a layer without material, which has no capacity either
    double total = 0, weight = 0;
    for (const TMatSection &sec : FMatSections) {
        // Written as a negated comparison so that a proportion that is not a number is skipped as
        // well.
        if (!(sec.relativeProportion > 0))
            continue;
        weight += sec.relativeProportion;
        // The layers the U value leaves out by their own mark (kept for the
        // LCA alone, or of no thickness) hold no heat for it either.
        TMatLayers layers;
        for (const TMatLayer &l : sec.layers)
            if (l.Thickness > 0 && !l.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue))
                layers.append(l);
        double sum = 0, insulationDepth = 0;
        for (const TMatLayer &l : std::as_const(layers)) {
            // Notes how much thickness lies in front of the insulation, before the layer itself is
            // added to the sum.
            if (insulationDepth == 0 && l.material && l.material->IsInsulation())
                insulationDepth = sum;
            sum += l.Thickness;
        }
        // The depth is the smallest of the given limit, half the thickness and the thickness in
        // front of the insulation. With layers 0.05, 0.2 of insulation and 0.15, and a limit of
        // 0.1, these are 0.1, 0.2 and 0.05, so 0.05 counts.
        double depth = std::min(maxThick, sum / 2);
        if (insulationDepth != 0)
            depth = std::min(depth, insulationDepth);
        double cap = 0;
        for (const TMatLayer &l : std::as_const(layers)) {
            // The remaining depth shrinks by each layer and ends at or below 0. Layers behind that
            // point are not examined, so missing data there does no harm.
            if (!(depth > 0))
                break;
            // Only the part within the remaining depth counts: density 2000, capacity 0.25 and
            // 0.05 m give 2000 * 0.25 * 3600 * 0.05 / 1000 = 90.
            const double part = l.material ? l.material->Density() * l.material->Therm_capa() * 3600.0 *
                                                 std::min(depth, l.Thickness) / 1000.0
                                           : 0.0;
            // Depth and thickness are both positive here, so a zero can only come from the
            // material. The separate flag is needed because InvalidMat is null for a layer without
            // one.
            if (part == 0) {
                InvalidMat = l.material;
                invalid = true;
            }
            cap += part;
            depth -= l.Thickness;
        }
        total += cap * sec.relativeProportion;
    }
    // One invalid layer voids the result of the whole construction. The weight check avoids a
    // division by zero when no section has a share.
    if (invalid || weight == 0)
        return 0;
    // Capacities 100 and 60 with proportions 1 and 3 give (100 + 180) / 4 = 70.
    return total / weight;
}

// Only the first section is examined. A layer of 0.12 m at conductivity 0.04 adds 0.12 to the
// thickness and 3 to res; without a conductivity it adds to the thickness alone.
double TConstruction::CalcInsulationThick(double &res) const
{
    res = 0;
    double thick = 0;
    if (FMatSections.isEmpty())
        return 0;
    for (const TMatLayer &l : FMatSections.first().layers) {
        if (l.material && l.material->IsInsulation()) {
            thick += l.Thickness;
            if (l.material->Conductivity() > 0)
                res += l.Thickness / l.material->Conductivity();
        }
    }
    return thick;
}

double TConstruction::TotalProportion() const
{
    double s = 0;
    for (const TMatSection &sec : FMatSections)
        s += sec.relativeProportion;
    return s;
}

// The first air layer found decides the answer, and later air layers are not consulted.
bool TConstruction::CheckIfVentilated() const
{
    for (const TMatSection &sec : FMatSections)
        for (const TMatLayer &l : sec.layers)
            if (l.material && l.material->IsAir())
                return l.AirOption == TMatLayerAirOption::airStrongVentilExt;
    return false;
}

bool TConstruction::IsMonolithic() const
{
    if (FMatSections.size() != 1)
        return false;
    const TMatLayers &ls = FMatSections.first().layers;
    // A skin is at most 0.015 thick and conducts better than 0.5; a layer without material does
    // not qualify.
    auto thinSkin = [](const TMatLayer &l) {
        return l.Thickness <= 0.015 && l.material && l.material->Conductivity() > 0.5;
    };
    switch (ls.size()) {
    case 1:
        return true;
    case 2:
        // Tests the thinner of the two, or the first when both are equal. A 0.01 skin of
        // conductivity 0.7 on a 0.2 wall passes.
        return thinSkin(ls[1].Thickness < ls[0].Thickness ? ls[1] : ls[0]);
    case 3:
        // The outer two must be skins; the middle layer is not tested.
        return thinSkin(ls[0]) && thinSkin(ls[2]);
    default:
        return false;
    }
}

// A plain sum over all layers of all sections: unlike calcCM it applies no share, depth limit or
// option mark.
double TConstruction::ThermCapa() const
{
    double s = 0;
    for (const TMatSection &sec : FMatSections)
        for (const TMatLayer &l : sec.layers)
            if (l.material)
                s += l.Thickness * l.material->Therm_capa() * l.material->Density();
    return s;
}

void TConstruction::GetOptions(bool &air, bool &airVoid, bool &fix, TMatLayerOtherOptions &opts) const
{
    air = airVoid = fix = false;
    opts = TMatLayerOtherOptions();
    for (const TMatSection &sec : FMatSections)
        for (const TMatLayer &l : sec.layers) {
            // Collects the union, so an option set on a single layer shows up for the whole
            // construction.
            opts.bits |= l.OtherOptions.bits;
            if (l.material && l.material->IsAir() && l.AirOption != TMatLayerAirOption::airStatic)
                air = true;
            if (l.AirVoidsLevel != TMatLayerAirVoidsLevel::airVo_none)
                airVoid = true;
            // A fastener counts as present when its string form is not empty. Testing fix first
            // avoids building that text once one has been found.
            if (!fix && !MechFastenerToStr(l.MechFastener).isEmpty())
                fix = true;
        }
}

// An id of -1 inverts every section; an index that does not exist changes nothing.
void TConstruction::InvertLayersOrder(int aSectionID)
{
    for (int i = 0; i < FMatSections.size(); ++i) {
        if (aSectionID != -1 && aSectionID != i)
            continue;
        TMatLayers &ls = FMatSections[i].layers;
        const qsizetype n = ls.size();
        // Swaps pairs from the ends inwards and leaves the middle of an odd count in place: with 5
        // layers, 0 with 4 and 1 with 3.
        for (qsizetype k = 0; k < n / 2; ++k)
            ls.swapItemsAt(k, n - 1 - k);
    }
}

// The caller owns the returned object. The result is null when there are no sections.
TConstruction *TConstruction::CreateHalfIntConstruction(bool aInvert) const
{
    if (FMatSections.isEmpty())
        return nullptr;
    auto *half = new TConstruction(nullptr, FMatSections);
    // Has to come before the cuts, which both count from the first layer.
    if (aInvert)
        half->InvertLayersOrder(-1);
    for (TMatSection &sec : half->FMatSections) {
        TMatLayers &ls = sec.layers;
        for (qsizetype k = 0; k < ls.size(); ++k)
            if (IsStronglyVentilatedAir(ls[k])) {
                // Removes the ventilated air layer together with everything behind it. If it comes
                // first, the section ends up empty and the steps below do nothing.
                ls.resize(k);
                break;
            }
        // Half and running position are both measured from the section's
        // inner face, so an offset does not shift the cut. The half is taken
        // from the copy's own remaining layers, inverted or not.
        double sum = 0;
        for (const TMatLayer &l : ls)
            sum += l.Thickness;
        const double halfThick = sum / 2;
        double pos = 0;
        for (qsizetype k = 0; k < ls.size(); ++k) {
            pos += ls[k].Thickness;
            // The tolerance catches a half that falls on a layer boundary. Without it, rounding
            // could leave the position just short of the half and keep a sliver of the next layer.
            if (std::abs(pos - halfThick) < 1e-12) {
                ls.resize(k + 1);
                break;
            }
            if (pos > halfThick) {
                // Trims the layer by what reaches past the half. With 0.1 and 0.3 the half is 0.2;
                // at the second layer the position is 0.4, so 0.2 is taken off and 0.1 remains.
                ls[k].Thickness -= pos - halfThick;
                ls.resize(k + 1);
                break;
            }
        }
    }
    return half;
}
