// Periodic (one-day) behaviour of a construction after ISO 13786 and the
// interior surface temperature factors after ISO 13788.

#include "materials/Construction.h"
#include "materials/Material.h"
#include "materials/PirdClimate.h"
#include "materials/UValue.h"

#include <cmath>
#include <memory>

namespace
{

// Turns a phase angle of the one-day wave into hours: a full turn of 2 pi gives 24, a quarter turn
// 6.
constexpr double HoursPerRadian = 3.8197186342054880585; // 12/pi

// A pure resistance stores no heat: the flux passes unchanged and the temperature falls by R times
// the flux. That gives ones at elements 0 and 3 and -R at element 1, while element 2 and the
// imaginary parts stay at the zero set by the braces.
TCplxNumberArray ResistanceMatrix(double R)
{
    TCplxNumberArray z{};
    z[0].ireal = 1;
    z[1].ireal = -R;
    z[3].ireal = 1;
    return z;
}

TCplxNumberArray IdentityMatrix()
{
    return ResistanceMatrix(0);
}

} // namespace

TCplxNumberArrays TConstruction::CalcUDynValue(TPirdAgainst ExternalType, TParentEnveloppeType anEnvType,
                                               bool isDoor, TPirdNorm aNormForUCalc, bool WithRsi,
                                               bool WithRse, bool isUSerResistances, double userRsi,
                                               double userRse) const
{
    // Holds one matrix per section in the order of FMatSections. GetDynamicValues pairs both by
    // index, so no section may be skipped: either all are there or the list is empty.
    TCplxNumberArrays result;
    try {
        double Rsi = 0, Rse = 0;
        GetSurfaceResistances(ExternalType, anEnvType, isDoor, aNormForUCalc, true,
                              SurfResPurposeTransmission, Rsi, Rse, isUSerResistances, userRsi, userRse);
        const TCplxNumberArray Zsi = ResistanceMatrix(Rsi);
        const TCplxNumberArray Zse = ResistanceMatrix(Rse);
        for (const TMatSection &sec : FMatSections) {
            // The layers the U value takes, without its cut at a heating: one
            // kept for the LCA alone, of no thickness or of air at a border
            // changes no value. A layer without material or conductivity
            // gives no matrix. A section of no share, which counts for
            // nothing, keeps its layers as they stand.
            TMatLayers layers;
            if (sec.relativeProportion > 0) {
                // Normalising works on a copy, so the construction itself stays as it is. One
                // layer without conductivity ends the whole calculation, not just its section.
                TMatSection source = sec;
                TMatSection taken;
                if (NormalizeSection(source, taken, 0)
                        .contains(TNormalizeMatWarning::wnmatLayerWithNullLambda))
                    return {};
                layers = taken.layers;
            } else {
                for (const TMatLayer &l : sec.layers) {
                    if (l.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue))
                        continue;
                    if (!l.material)
                        return {};
                    layers.append(l);
                }
            }
            // A section without any layer taken is left as the surfaces alone.
            TCplxNumberArray Z = IdentityMatrix();
            bool started = false;
            // Matrix products do not commute, so the order counts. Running from the last layer to
            // the first, layers 0, 1, 2 give Z2 x Z1 x Z0, with the interior side at the right
            // end.
            for (qsizetype k = layers.size() - 1; k >= 0; --k) {
                const TMatLayer &l = layers[k];
                TCplxNumberArray zl{};
                l.material->LayerHeatTransferMatrix(anEnvType, zl, l.Thickness, l.material->Emissivity(),
                                                    l.material->Emissivity());
                Z = started ? CplxMatMul(Z, zl) : zl;
                started = true;
            }
            // The exterior surface goes to the left of the product and the interior one to the
            // right, which continues the order of the layers. Swapping them would change the
            // result.
            if (WithRse)
                Z = CplxMatMul(Zse, Z);
            if (WithRsi)
                Z = CplxMatMul(Z, Zsi);
            result.push_back(Z);
        }
    } catch (const std::exception &) {
        // A construction that does not compute gives no matrix at all.
        result.clear();
    }
    return result;
}

// Fills lc with the stationary values first and then adds the area-weighted dynamic averages. An
// empty normused tells that it returned before the dynamic part; without sections lc is not
// touched at all.
void TConstruction::GetDynamicValues(TLambdaConstruction &lc, const TPirdCalcOptions &calcOpts,
                                     QString &normused)
{
    normused.clear();
    if (FMatSections.isEmpty())
        return;
    TPirdCalcOptions o = calcOpts;
    // Works on the copy: kinds numbered above 3 are computed as a wall, and the caller's options
    // keep their own kind.
    if (int(o.OwnerEnvType) > 3)
        o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    GetLambdaConstruction(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc, o.isUserResistances,
                          o.userRsi, o.userRse, lc);
    const TCplxNumberArrays Z = CalcUDynValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                              true, true, o.isUserResistances, o.userRsi, o.userRse);
    // The stationary values are already in lc here. Past this point the total area can be divided
    // by and Z can be indexed by section.
    if (lc.TotalArea == 0 || Z.size() != size_t(FMatSections.size()))
        return;
    if (o.NormForCalc == TPirdNorm::pirdnorm_ISO)
        normused = QStringLiteral("EN ISO 6946");
    else if (o.NormVersion == TPirdNormVersion::unVer2014)
        normused = QStringLiteral("SIA 180 (2014)");
    else
        normused = QStringLiteral("SIA 180 (1999)");

    double sRe = 0, sIm = 0, sW = 0, sK1 = 0, sK2 = 0;
    bool ok = true;
    for (int i = 0; i < FMatSections.size(); ++i) {
        // A single section counts fully whatever its share. Otherwise, with a TotalArea of 100,
        // shares of 80 and 20 weigh 0.8 and 0.2.
        const double w = FMatSections.size() == 1 ? 1.0 : FMatSections[i].relativeProportion / lc.TotalArea;
        const int ref = FMatSections[i].ref;
        // The resistance is found through the section's ref, not its position. A ref outside the
        // list gives 0, and with it a stationary U of 0 instead of a division by zero.
        const double RT = ref >= 0 && size_t(ref) < lc.ls.size() ? lc.ls[size_t(ref)].RT : 0.0;
        const double Ustat = RT != 0 ? 1 / RT : 0.0;
        TDynamicThermalCharacteristics dc;
        const double absY = DynamicThermalCharacteristics(Z[size_t(i)], Ustat, dc);
        if (absY == 0) {
            // Stays false for the remaining sections, so one section without a result brings the
            // average UDynAvg to 0.
            ok = false;
        } else {
            // Real and imaginary parts are summed apart, so differences in phase count: 1 and i at
            // equal weights average to 0.5 + 0.5i, of modulus 0.71 and not 1.
            sRe += w * dc.Z12x1;
            sIm += w * dc.Z12x2;
        }
        sW += w;
        if (dc.k1 != 0)
            sK1 += w * dc.k1;
        if (dc.k2 != 0)
            sK2 += w * dc.k2;
        if (!ok) {
            lc.UDynAvg = 0;
            lc.dUDynAvg = 0;
        } else {
            TCplxNumber Y{sW != 0 ? sRe / sW : 0.0, sW != 0 ? sIm / sW : 0.0};
            lc.UDynAvg = CplxAbs(Y);
            // The time shift is read from the phase of -1/Y, hence the inversion and the change of
            // both signs.
            TCplxNumber q = CplxInv(Y);
            q.ireal = -q.ireal;
            q.iimag = -q.iimag;
            lc.dUDynAvg = HoursPerRadian * CplxArg(q);
            lc.dUDynAvg24 = HoursPerRadian * CplxArgPositive(q);
            lc.k1Avg = sK1;
            lc.k2Avg = sK2;
        }
        // dUDynAvg is given as a magnitude, so a shift of -6 hours becomes 6. dUDynAvg24 comes
        // from the positive angle and is left alone.
        if (lc.dUDynAvg < 0)
            lc.dUDynAvg = std::abs(lc.dUDynAvg);
    }
}

void TConstruction::GetUandK(bool bInvert, const TPirdCalcOptions &opts, double &Uval, double &UdynAvg,
                             double &ki, double &km, double &ke, double &Rsi, double &Rse)
{
    TLambdaConstruction lc;
    QString norm;
    GetDynamicValues(lc, opts, norm);
    Rsi = lc.Rsi;
    Rse = lc.Rse;
    Uval = lc.U;
    UdynAvg = lc.UDynAvg;
    // The dynamic values are computed once for the stored direction; inverting only exchanges the
    // two sides.
    ki = bInvert ? lc.k2Avg : lc.k1Avg;
    ke = bInvert ? lc.k1Avg : lc.k2Avg;
    km = 0;
    // The half belongs to this method and is freed on return. The direction already went into its
    // creation, so its k2Avg is taken without another exchange; with no half, km stays 0.
    std::unique_ptr<TConstruction> half(CreateHalfIntConstruction(bInvert));
    if (half) {
        TLambdaConstruction hl;
        half->GetDynamicValues(hl, opts, norm);
        km = hl.k2Avg;
    }
}

double TConstruction::calcFRsi(const TPirdCalcOptions &opts, bool isDoor, double U, double dUCor)
{
    if (!(U > 0))
        return 0;
    const bool v2014 = opts.NormVersion == TPirdNormVersion::unVer2014;
    double Rsi0 = 0, Rse0 = 0, Rsi2 = 0, Rse2 = 0;
    GetSurfaceResistances(opts.OwnerEnvAgainst, opts.OwnerEnvType, isDoor, opts.NormForCalc, v2014,
                          SurfResPurposeTransmission, Rsi0, Rse0, opts.isUserResistances, opts.userRsi,
                          opts.userRse);
    // The user's own resistances apply to the U value only, so this second set is asked for
    // without them.
    GetSurfaceResistances(opts.OwnerEnvAgainst, opts.OwnerEnvType, isDoor, opts.NormForCalc, v2014,
                          SurfResPurposeSurfaceTemp, Rsi2, Rse2, false, 0, 0);
    const double R = 1 / (U - dUCor) - Rsi0 - Rse0 + Rsi2 + Rse2;
    return 1 - (dUCor + 1 / R) * Rsi2;
}

// Gives the lowest factor that keeps the interior surface above the critical temperature. Month 0
// is the condensation case, 1 to 12 the moisture case, and 1e9 means that no factor can be given.
double TConstruction::calcFRsiMinN(const TPirdCalcOptions &opts, int aMonth)
{
    const IPirdClimate &climate = PirdClimate();
    if (aMonth > 12 || aMonth < 0 || !climate.HasClimateData())
        return 1e9;
    const double te = climate.GetPirdTe(opts.meteo, opts, aMonth, false);
    const double phie = climate.GetPirdHre(opts.meteo, opts, aMonth);
    // Month 0 has no interior climate of its own here and takes that of January; the exterior
    // values are still asked for with 0.
    const int im = aMonth == 0 ? 1 : aMonth;
    const double ti = climate.GetPirdTi(opts.meteo, opts, im);
    const double phii = climate.GetPirdHri(opts.meteo, opts, im);
    const bool firstSet = opts.NormVersion == TPirdNormVersion::unVer2014;
    const double pse = SaturationPressure(firstSet, te);
    const double psi = SaturationPressure(firstSet, ti);
    double pi = 0;
    // Here the margin is 5 points of humidity, 0.50 becoming 0.55. In the other case the excess
    // over the exterior vapour pressure grows by a quarter: 500 outside and 1300 inside give 500 +
    // 800 x 1.25 = 1500.
    if (opts.HriType == TPirdHrType::pirdHT_Constant || opts.HriType == TPirdHrType::pirdHT_varCustom)
        pi = psi * (phii + 0.05);
    else
        pi = phie * pse + (phii * psi - phie * pse) * 1.25;
    // Dividing by 0.8 is multiplying by 1.25: for a month, the surface may reach 80 % humidity, so
    // 1500 is looked up as 1875. For month 0 the limit is saturation itself.
    const double tsiMin = DewPointFromPressure(firstSet, aMonth == 0 ? pi : pi * 1.25);
    if (std::abs(ti - te) < 1e-12)
        return 1e9;
    return (tsiMin - te) / (ti - te);
}

double TConstruction::calcFRsiMin(const TPirdCalcOptions &opts, double &frsiMinConde, double &frsiminMoist)
{
    frsiMinConde = calcFRsiMinN(opts, 0);
    // The months from October to April; the most demanding one sets the moisture factor. Without
    // climate data both factors and the result are 1e9.
    static constexpr int Months[] = {10, 11, 12, 1, 2, 3, 4};
    frsiminMoist = calcFRsiMinN(opts, Months[0]);
    for (int i = 1; i < 7; ++i) {
        const double v = calcFRsiMinN(opts, Months[i]);
        if (v > frsiminMoist)
            frsiminMoist = v;
    }
    return frsiminMoist > frsiMinConde ? frsiminMoist : frsiMinConde;
}
