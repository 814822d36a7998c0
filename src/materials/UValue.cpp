/*
 * Computes the thermal resistance and U value of a construction made of parallel sections.
 * LambdaSections drives it: NormalizeSection reduces each section to the layers that count, each
 * layer gets a conductivity and resistance, ApplyUCorrections lowers a section's total, and
 * parallelResistance and EquivalentLayers give the upper limit R1 and lower limit R2 that are
 * averaged into U. Totals are kept for still and for ventilated air and blended by the ventilation
 * weight. The source sections are written to as well: their references tell which layers and
 * sections were taken.
 */
#include "materials/UValue.h"

#include "materials/Material.h"

#include <algorithm>
#include <cmath>

namespace
{

// Depths are sums of thicknesses, so two that should be equal can differ in their last digits;
// within this tolerance they count as one.
constexpr double DepthEps = 1e-12;
// Stefan-Boltzmann constant and mean temperature of ISO 6946 for the
// radiative coefficient hr = E x 4 sigma T^3 (4 sigma = 2.268e-7).
constexpr double FourSigma = 2.268e-7;
// In kelvin, that is 10 °C. With E = 1 the radiative coefficient becomes 2.268e-7 x 283.15^3 =
// 5.15 W/(m2.K).
constexpr double AirLayerMeanTemperature = 283.15;
// Stands in for the conductivity of a layer whose resistance a correction has used up, where the
// quotient would be infinite or negative.
constexpr double LambdaCap = 1000;

bool isAirLayer(const TMatLayer &layer)
{
    return layer.material != nullptr && layer.material->IsAir();
}

// An air layer without a neighbour on one side passes null here and gets the default.
double emissivityOf(const TMaterial *mat)
{
    return mat != nullptr ? mat->Emissivity() : DefaultAirLayerEmissivity;
}

// The thickness a layer counts with: a material with a fixed thickness
// imposes it.
double layerThickness(const TMatLayer &layer)
{
    if (layer.material != nullptr && layer.material->FixedThickness() > 0)
        return layer.material->FixedThickness();
    return layer.Thickness;
}

// z runs from 0.5 (the still value alone) to 1.5 (the ventilated value alone); z = 1 gives the
// plain mean.
double weighted(double z, double stat, double vent)
{
    return (1.5 - z) * stat + (z - 0.5) * vent;
}

// Conductance-weighted mean: total / sum(area / RT) over sections with RT > 0.
template <typename Get> double parallelResistance(const TLambdaSections &ls, double totalArea, Get get)
{
    // Areas 0.9 and 0.1 with resistances 4 and 1 give g = 0.225 + 0.1 = 0.325, so the mean
    // resistance is 1 / 0.325 = 3.08.
    double g = 0;
    for (const TLambdaSection &s : ls) {
        const double rt = get(s);
        if (rt > 0)
            g += s.area / rt;
    }
    return g > 0 ? totalArea / g : 0;
}

// A depth range of the equivalent construction. It starts where the previous slice ends, the first
// one at 0, so the order in the vector matters. lambdaArea sums lambda x area over the sections;
// mat comes from the first section.
struct Slice {
    double end;
    double lambdaArea;
    TMaterial *mat;
};

// Inserts a slice boundary at b unless one lies within DepthEps; the slice
// that is split keeps its accumulated lambda x area on both sides.
void insertBoundary(std::vector<Slice> &slices, double b)
{
    double prevEnd = 0;
    // The face at depth 0 is where the first slice starts, so it needs no boundary.
    if (std::abs(b) <= DepthEps)
        return;
    for (size_t k = 0; k < slices.size(); ++k) {
        if (std::abs(slices[k].end - b) <= DepthEps)
            return;
        if (b > prevEnd && b < slices[k].end) {
            // The new slice takes the part before b and the old one keeps its end: ends 0.1 and
            // 0.3 with b = 0.2 become 0.1, 0.2 and 0.3. A b beyond the last slice matches nothing
            // and changes nothing.
            slices.insert(slices.begin() + std::ptrdiff_t(k), Slice{b, slices[k].lambdaArea, slices[k].mat});
            return;
        }
        prevEnd = slices[k].end;
    }
}

} // namespace

// The result is the z of weighted(). An option outside the table gets 0.5, which counts as still
// air.
double AirLayerVentilationWeight(TMatLayerAirOption option)
{
    const int i = static_cast<int>(option);
    if (i < 0 || i >= MatLayerAirOptionCount)
        return 0.5;
    return AirLayerOpeningAreas[size_t(i)] / 1000.0;
}

// ---------------------------------------------------------------------------
// Surface resistances

void GetSurfaceResistances(TPirdAgainst situation, TParentEnveloppeType envType, bool isDoor, TPirdNorm norm,
                           bool version2014, int purpose, double &Rsi, double &Rse, bool userResistances,
                           double userRsi, double userRse)
{
    // The user's values are taken as they are, even against earth, and no rule below applies.
    if (userResistances) {
        Rsi = userRsi;
        Rse = userRse;
        return;
    }
    using E = TParentEnveloppeType;
    // Heat flow up through a roof, down through a floor, horizontal otherwise.
    const auto byFlowDirection = [envType] {
        switch (envType) {
        case E::evtp_roof:
            return 0.10;
        case E::evtp_floor:
            return 0.17;
        default:
            return 0.13;
        }
    };
    // Any unknown purpose is treated as transmission, so the branches below have three cases to
    // tell apart.
    if (purpose != SurfResPurposeCondensation && purpose != SurfResPurposeSurfaceTemp)
        purpose = SurfResPurposeTransmission;

    bool rseFixed = false; // the exterior resistance does not follow the situation
    if (norm == TPirdNorm::pirdnorm_SIA) {
        // For transmission the SIA branch ignores the direction of the heat flow, unlike the other
        // norms.
        if (purpose == SurfResPurposeTransmission)
            Rsi = 0.13;
        else if (version2014)
            Rsi = isDoor ? 0.13 : 0.25;
        else if (purpose == SurfResPurposeCondensation) {
            if (isDoor)
                Rsi = 0.15;
            else if (envType == E::evtp_floor || envType == E::evtp_wall)
                Rsi = 0.35;
            else
                Rsi = 0.25;
        } else
            Rsi = byFlowDirection();
    } else {
        if (purpose == SurfResPurposeTransmission)
            Rsi = byFlowDirection();
        else if (!version2014)
            Rsi = 0.25;
        else {
            // Without an envelope type there is no flow direction to go by, so the purpose
            // decides.
            if (envType == E::evpt_none)
                Rsi = purpose == SurfResPurposeSurfaceTemp ? 0.25 : 0.13;
            else
                Rsi = byFlowDirection();
            rseFixed = true;
        }
    }
    // Earth is tested first, so it gives 0 even when rseFixed is set. Against another indoor space
    // both faces get the same resistance: 0.13 and 0.13 for a wall in transmission, but 0.13 and
    // 0.04 against the exterior.
    if (situation == TPirdAgainst::pag_Earth)
        Rse = 0;
    else if (situation == TPirdAgainst::pag_ext || rseFixed)
        Rse = 0.04;
    else
        Rse = Rsi;
}

// Any version other than unVer2014 selects the older rules.
void GetCalcOptionsSurfaceResistances(const TPirdCalcOptions &options, int purpose, double &Rsi, double &Rse)
{
    GetSurfaceResistances(options.OwnerEnvAgainst, options.OwnerEnvType, options.IsDoor, options.NormForCalc,
                          options.NormVersion == TPirdNormVersion::unVer2014, purpose, Rsi, Rse,
                          options.isUserResistances, options.userRsi, options.userRse);
}

// ---------------------------------------------------------------------------
// Air layers and fasteners

double AirLayerConductivity(const TMaterial *, TParentEnveloppeType envType, double thickness, double eps1,
                            double eps2)
{
    // An emissivity of 0 or less counts as unknown; replacing it also keeps the divisions below
    // from dividing by zero.
    if (eps1 <= 0)
        eps1 = DefaultAirLayerEmissivity;
    if (eps2 <= 0)
        eps2 = DefaultAirLayerEmissivity;
    // Exchange between two parallel faces: 0.9 on both sides gives 1 / (1.111 + 1.111 - 1) =
    // 0.818.
    const double E = 1.0 / (1.0 / eps1 + 1.0 / eps2 - 1.0);
    constexpr double T3 = AirLayerMeanTemperature * AirLayerMeanTemperature * AirLayerMeanTemperature;
    const double hr = E * FourSigma * T3;
    const double d = thickness;
    double ha = 0;
    switch (envType) {
    case TParentEnveloppeType::evtp_roof:
        // Conduction through still air, 0.025 / d, wins in thin layers and the convection constant
        // in thicker ones: 10 mm gives 2.5, 50 mm gives 1.95.
        ha = d > 0 ? std::max(0.025 / d, 1.95) : 1.95;
        break;
    case TParentEnveloppeType::evtp_floor:
        // Normalization keeps zero thicknesses away; guard all the same.
        ha = d > 0 ? std::max(0.025 / d, 0.12 * std::pow(d, -0.44)) : 0;
        break;
    case TParentEnveloppeType::evtp_wall:
        ha = d > 0 ? std::max(0.025 / d, 1.25) : 1.25;
        break;
    default:
        // For other envelope types the radiative part alone counts.
        ha = 0;
        break;
    }
    // An equivalent conductivity, so that d / lambda gives the layer's resistance and air can be
    // handled like a solid. A 50 mm wall layer with E = 0.818 has 1.25 + 4.21 = 5.46, thus lambda
    // 0.273 and resistance 0.183.
    return d * (ha + hr);
}

bool IsMechFastenerComplete(const TMatLayerMechFastener &f)
{
    if (f.MeFaType == TMechFastType::mfChi && f.MeFaChi > 0 && f.MeFaNumPerM2 > 0)
        return true;
    if (f.MeFaType == TMechFastType::mfPSI && f.MeFaPsi > 0 && f.meFaPsiLength > 0)
        return true;
    // MeFad1 matters just for a fastener that does not pass right through the layer, so either it
    // or the flag is enough.
    return f.MeFaLambda >= 1 && f.MeFaNumPerM2 > 0 && f.MeFaArea > 0 &&
           (f.MeFad1 > 0 || f.MeFaTotalypenetrate);
}

// ---------------------------------------------------------------------------
// Normalization

TNormalizeMatWarnings NormalizeSection(TMatSection &source, TMatSection &result, unsigned options)
{
    using W = TNormalizeMatWarning;
    // On return, the LRef of a taken layer in result is its index in source, and the LRef of a
    // source layer is its index in result, or -1 if it was not taken. Layer 0 is at the interior
    // side. A section without a share returns earlier and keeps its old LRef values.
    TNormalizeMatWarnings warnings;
    result.layers.clear();
    result.offset = source.offset;
    result.Rse = source.Rse;
    result.Rsi = source.Rsi;
    result.relativeProportion = source.relativeProportion;
    result.FirstSectionDisplayArea = source.FirstSectionDisplayArea;
    result.caption = source.caption;
    result.ref = source.ref;

    if (source.relativeProportion <= 0) {
        warnings.insert(W::wnmatPropotionNegOrNul);
        return warnings;
    }

    const qsizetype n = source.layers.size();
    qsizetype heating = -1;
    if (options & NormalizeCutAtHeating) {
        // Searches from the outside inwards, so the outermost heated layer decides where the
        // section is cut.
        for (qsizetype i = n - 1; i >= 0; --i) {
            if (source.layers.at(i).OtherOptions.contains(TMatLayerOtherOption::layOptIntegratedHeating)) {
                heating = i;
                warnings.insert(W::wnmatLayerWithIntegratedHeating);
                break;
            }
        }
    }

    result.layers.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        TMatLayer &src = source.layers[i];
        src.LRef = -1;
        const TMaterial *mat = src.material;
        const double t = layerThickness(src);
        if (t <= 0)
            warnings.insert(W::wnmatThickNegOrNul);

        // The heated layer and all inside it are removed, but their thickness moves into the
        // offset so that the remaining layers keep their depth next to other sections.
        if (i <= heating) {
            result.offset += t;
        } else if (isAirLayer(src) && result.layers.isEmpty() && heating < 0) {
            // Air at the interior face is dropped in the same way: 20 mm of air before 100 mm of
            // wood leaves one layer at offset 0.02. After a heating cut, air beyond the heated
            // layer is inside the construction and is kept.
            result.offset += t;
            warnings.insert(W::wnmatBorderInAir);
        } else if (t > 0 && !src.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue)) {
            // A layer without material (an unknown identifier) can give no
            // value.
            if (mat == nullptr) {
                warnings.insert(W::wnmatLayerWithNullLambda);
                // The layer is left out of result, but the warning makes LambdaSections set U to
                // 0.
                continue;
            }
            TMatLayer copy = src;
            // From here on the effective thickness counts, which is the material's fixed one if it
            // has one.
            copy.Thickness = t;
            copy.LRef = int(i);
            // Set before the append, while the size is still the index the copy will get.
            src.LRef = int(result.layers.size());
            result.layers.append(copy);
        }
    }

    while (!result.layers.isEmpty() && isAirLayer(result.layers.constLast())) {
        // The link from the source has to go before the layer does, or it would point past the end
        // of result.layers.
        source.layers[result.layers.constLast().LRef].LRef = -1;
        result.layers.removeLast();
        warnings.insert(W::wnmatBorderInAir);
    }
    // Only the layers taken can lack a value: one kept for the LCA alone, of
    // no thickness or left out at a border stops nothing.
    for (const TMatLayer &layer : std::as_const(result.layers)) {
        // The material is not null here, since layers without one were skipped above.
        if (layer.material->Conductivity() <= 0)
            warnings.insert(W::wnmatLayerWithNullLambda);
        if (layer.material->Mu_Min() <= 0 || layer.material->Mu_Max() <= 0)
            warnings.insert(W::wnmatLayerWithNullMu);
    }
    if (result.layers.isEmpty())
        warnings.insert(W::wnmatEmptySec);
    return warnings;
}

// ---------------------------------------------------------------------------
// Equivalent layers (lower limit)

double EquivalentLayers(const TLambdaSections &ls, TLambdaLayers &eqLayers, double &eqRsi, double depthLimit,
                        double totalArea, double &eqRse)
{
    // Cuts the construction into slices by depth, averages the conductivity of each over the
    // sections and adds the resistances in series. Depths count from the inner face of the first
    // section, so its offset must be 0 and the others relative to it. The result includes the
    // surface resistances, which are also returned separately.
    eqLayers.clear();
    eqRsi = 0;
    eqRse = 0;
    if (ls.empty())
        return 0;

    const TLambdaSection &first = ls.front();
    double limit = depthLimit;
    // A negative limit stands for the full thickness of the first section.
    if (limit < 0) {
        limit = 0;
        for (const TLambdaLayer &l : first.layers)
            limit += l.Thickness;
    }

    std::vector<Slice> slices;
    slices.reserve(first.layers.size() + 4 * ls.size());
    double x = 0;
    for (const TLambdaLayer &l : first.layers) {
        x += l.Thickness;
        const double end = std::min(x, limit);
        // The first section lays down the initial slices; the others add their share and split
        // slices where their layers begin or end.
        slices.push_back(Slice{end, l.lambda * first.area, l.mat});
        if (end >= limit - DepthEps)
            break;
    }

    double gSe = 0;
    double gSi = 0;
    for (const TLambdaSection &s : ls) {
        // The surfaces of the sections act in parallel, so their conductances are summed by area;
        // zero resistances are left out to avoid a division by zero.
        if (s.RSe > 0)
            gSe += s.area / s.RSe;
        if (s.RSi > 0)
            gSi += s.area / s.RSi;
    }

    // Can be less than the limit when the first section is thinner than that.
    const double lastEnd = slices.empty() ? 0 : slices.back().end;
    struct Span {
        double start, end, lambdaArea;
    };
    std::vector<Span> spans;
    for (size_t si = 1; si < ls.size(); ++si) {
        const TLambdaSection &s = ls[si];
        spans.clear();
        double start = s.offset;
        for (const TLambdaLayer &l : s.layers) {
            const double end = start + l.Thickness;
            // Whatever lies outside the depth range of the slices is cut off.
            const double cs = std::max(start, 0.0);
            const double ce = std::min(end, lastEnd);
            if (ce > cs + DepthEps)
                spans.push_back(Span{cs, ce, l.lambda * s.area});
            start = end;
        }
        if (spans.empty())
            continue;
        // A section that does not reach a face is stretched to it by its
        // outermost layers, each keeping its own resistance.
        Span &lo = spans.front();
        if (lo.start > DepthEps) {
            // A layer from 0.02 to 0.10 with lambda x area 0.04 becomes one from 0 to 0.10 with
            // 0.04 x 0.10 / 0.08 = 0.05; thickness over lambda x area stays 2.
            lo.lambdaArea *= lo.end / (lo.end - lo.start);
            lo.start = 0;
        }
        // With a single span, hi is the same object as lo; its start is already 0 here, so the
        // second stretch builds on the first.
        Span &hi = spans.back();
        if (hi.end < lastEnd - DepthEps) {
            hi.lambdaArea *= (lastEnd - hi.start) / (hi.end - hi.start);
            hi.end = lastEnd;
        }
        for (const Span &sp : spans) {
            // Both boundaries go in before anything is added, so that each slice lies wholly
            // inside or wholly outside the span and can take its full share.
            insertBoundary(slices, sp.start);
            insertBoundary(slices, sp.end);
            double prevEnd = 0;
            for (Slice &sl : slices) {
                if (prevEnd >= sp.start - DepthEps && sl.end <= sp.end + DepthEps)
                    sl.lambdaArea += sp.lambdaArea;
                prevEnd = sl.end;
            }
        }
    }

    double R = 0;
    double prevEnd = 0;
    eqLayers.reserve(slices.size());
    for (const Slice &sl : slices) {
        TLambdaLayer l;
        l.Thickness = sl.end - prevEnd;
        // Areas 0.9 and 0.1 with conductivities 0.04 and 0.13 give 0.036 + 0.013 = 0.049 for a
        // total area of 1.
        l.lambda = l.lambda0 = totalArea != 0 ? sl.lambdaArea / totalArea : 0;
        l.mat = sl.mat;
        // A slice without conductivity keeps its thickness but adds no resistance, which avoids
        // dividing by zero.
        if (l.lambda != 0) {
            l.RStat = l.RVent = l.Thickness / l.lambda;
            R += l.RStat;
        }
        eqLayers.push_back(l);
        prevEnd = sl.end;
    }
    if (gSe > 0)
        eqRse = totalArea / gSe;
    if (gSi > 0)
        eqRsi = totalArea / gSi;
    return R + eqRse + eqRsi;
}

// ---------------------------------------------------------------------------
// Corrections

bool ApplyUCorrections(TLambdaSection &ls, const TMatSection &source, TParentEnveloppeType envType,
                       bool adjustLayers)
{
    // Cleared first, so that a return of false leaves no earlier corrections behind and RT
    // unchanged.
    ls.dUAirVoids = 0;
    ls.dUmechFastner = 0;
    ls.dUinvertedRoof = 0;
    ls.RTCorr = 0;
    const double RT = ls.RT;
    if (RT <= 0)
        return false;

    // Layers are paired by index, so source has to be the normalized copy that ls was built from,
    // not the original section.
    const size_t n = std::min(ls.layers.size(), size_t(source.layers.size()));
    // Stack storage for the common case; constructions rarely exceed it.
    std::array<double, 32> cSmall{};
    std::vector<double> cLarge;
    double *c = cSmall.data();
    // c points into one of the two buffers, so cLarge must live as long as c is used. Each c[i] is
    // the change of resistance caused by layer i.
    if (n > cSmall.size()) {
        cLarge.assign(n, 0);
        c = cLarge.data();
    }

    double sumDU = 0;
    double sumC = 0;
    bool waterProofInside = false;
    for (size_t i = 0; i < n; ++i) {
        c[i] = 0;
        const TLambdaLayer &l = ls.layers[i];
        const TMatLayer &src = source.layers.at(qsizetype(i));
        const TMaterial *mat = src.material;
        const double t = l.Thickness;
        const double lambda = l.lambda;
        const bool waterProof =
            mat != nullptr && mat->GroupKind() == TMaterialsDBGroupKind::mdbGrpWater_Proof;
        if (t > 0 && lambda > 0 && mat != nullptr) {
            double dUr = 0;
            const TMatLayerInvertedRoof &ir = src.InvertedRoof;
            if (envType == TParentEnveloppeType::evtp_roof && ir.IvRfIsCorrection &&
                mat->GroupKind() == TMaterialsDBGroupKind::mdbGrpInsulation && waterProofInside &&
                mat->Conductivity() > 0) {
                // Each part scales with the square of the layer's share in the total resistance.
                // This one uses the material's own conductivity.
                const double r1 = t / mat->Conductivity();
                const double q = (r1 / RT) * (r1 / RT);
                // Without the detailed calculation, 0.04 takes the place of drainage times thermal
                // losses.
                dUr = ir.IvRfCalcfx ? ir.IvRfAvgRain * ir.IvRfDrainage * ir.IvRfThermalLosses * q
                                    : ir.IvRfAvgRain * 0.04 * q;
            }

            const int lv = static_cast<int>(src.AirVoidsLevel);
            const double level =
                lv >= 0 && lv < MatLayerAirVoidsLevelCount ? AirVoidsUCorrections[size_t(lv)] : 0;
            const double rl = t / lambda / RT;
            // A layer of resistance 3 in a total of 4 with a level of 0.01 gives 0.75^2 x 0.01 =
            // 0.0056.
            const double dUg = rl * rl * level;

            double dUf = 0;
            const TMatLayerMechFastener &f = src.MechFastener;
            if (IsMechFastenerComplete(f)) {
                switch (f.MeFaType) {
                case TMechFastType::mfChi:
                    dUf = f.MeFaChi * f.MeFaNumPerM2;
                    break;
                case TMechFastType::mfPSI:
                    dUf = f.MeFaPsi * f.meFaPsiLength;
                    break;
                case TMechFastType::mfCalc: {
                    double alpha = 0.8;
                    double r1 = t / lambda;
                    if (!f.MeFaTotalypenetrate) {
                        // A fastener that ends inside the layer counts with its own depth, at most
                        // t. Going halfway in, it gets alpha 0.4 and half of the layer's
                        // resistance.
                        const double d = std::min(f.MeFad1, t);
                        r1 = d / lambda;
                        alpha = 0.8 * d / t;
                    }
                    dUf = alpha * f.MeFaLambda * f.MeFaArea * f.MeFaNumPerM2 / t * (r1 / RT) * (r1 / RT);
                    break;
                }
                }
            }

            ls.dUinvertedRoof += dUr;
            ls.dUAirVoids += dUg;
            ls.dUmechFastner += dUf;
            const double dU = dUr + dUg + dUf;
            if (dU > 0) {
                sumDU += dU;
                // The change of RT if this layer's dU were applied alone, 1 / (1 / RT + dU) - RT.
                // With RT = 4 and dU = 0.05 it is -0.8 / 1.2 = -0.667, and the total falls to
                // 3.333.
                c[i] = -dU * RT * RT / (dU * RT + 1);
                sumC += c[i];
            }
        }
        // Updated after the layer has been handled, so insulation gets the inverted-roof
        // correction just when the waterproofing lies further inside.
        waterProofInside = waterProofInside || waterProof;
    }

    if (sumDU <= 0)
        return false;
    // The corrections add to the U value, not to the resistance. RTStat and RTVent keep their
    // uncorrected values.
    const double Rnew = 1.0 / (1.0 / RT + sumDU);
    ls.RTCorr = RT - Rnew;
    ls.RT = Rnew;
    if (adjustLayers && sumC < 0) {
        // With a single corrected layer, RT + sumC equals Rnew and f is 1.
        const double f = Rnew / (RT + sumC);
        for (size_t i = 0; i < n; ++i) {
            if (c[i] == 0)
                continue;
            TLambdaLayer &l = ls.layers[i];
            const double R = l.Thickness / l.lambda + c[i] * f;
            // EquivalentLayers reads lambda, so this is how the corrections reach the lower limit;
            // lambda0 keeps the value before correction.
            l.lambda = R > 0 ? std::min(l.Thickness / R, LambdaCap) : LambdaCap;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The construction

void ClearLambdaConstruction(TLambdaConstruction &lc)
{
    lc = TLambdaConstruction();
}

namespace
{

// GetLambdaSections, or, with keepOthers, GetLayerLambdaSections.
TNormalizeMatWarnings LambdaSections(TMatSections &sections, bool userResistances,
                                     TParentEnveloppeType envType, TLambdaConstruction &result, double Rse,
                                     double Rsi, bool keepOthers)
{
    using W = TNormalizeMatWarning;
    // The totals below are summed up from the cleared values, so result may be reused between
    // calls.
    ClearLambdaConstruction(result);
    result.Rsi = Rsi;
    result.Rse = Rse;
    TNormalizeMatWarnings warnings;

    // The normalized copies; their layers line up with the computational
    // layers, which the corrections rely on.
    std::vector<TMatSection> norm;
    // Runs parallel to norm: one entry per section taken.
    std::vector<char> cutAtHeating;
    // Sections without a layer to take, kept for their thickness and share.
    std::vector<qsizetype> leftOut;
    norm.reserve(size_t(sections.size()));
    cutAtHeating.reserve(size_t(sections.size()));
    // With the user's own surface resistances, sections are not cut at a heated layer.
    const unsigned options = userResistances ? 0u : NormalizeCutAtHeating;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        TMatSection &src = sections[i];
        src.Rsi = Rsi;
        src.Rse = Rse;
        // Stays -1 for a section that is not taken.
        src.ref = -1;
        TMatSection cs;
        TNormalizeMatWarnings w = NormalizeSection(src, cs, options);
        warnings = warnings + w;
        if (w.contains(W::wnmatPropotionNegOrNul))
            continue;
        // An empty section either ends the whole calculation, leaving just Rsi and Rse in result,
        // or is noted and skipped.
        if (w.contains(W::wnmatEmptySec)) {
            if (!keepOthers) {
                warnings.remove(W::wnmatLayerWithIntegratedHeating);
                return warnings;
            }
            leftOut.push_back(i);
            continue;
        }
        const bool cut = w.contains(W::wnmatLayerWithIntegratedHeating);
        // The heat starts inside the construction here, so no interior surface lies in its way.
        if (cut)
            cs.Rsi = 0;
        cs.ref = int(i);
        src.ref = int(norm.size());
        norm.push_back(std::move(cs));
        cutAtHeating.push_back(cut);
    }
    // This warning is a signal from NormalizeSection to this function and is not passed on to the
    // caller.
    warnings.remove(W::wnmatLayerWithIntegratedHeating);

    // Overall thickness on the source layers, without the air at the faces.
    bool haveFace = false;
    double minInner = 0;
    double maxOuter = 0;
    // Goes through the sections taken first and then those left out; k is an index into both
    // lists, one after the other.
    for (size_t k = 0; k < norm.size() + leftOut.size(); ++k) {
        const bool taken = k < norm.size();
        const TMatSection &src = sections.at(taken ? norm[k].ref : leftOut[k - norm.size()]);
        const qsizetype n = src.layers.size();
        double total = 0;
        for (const TMatLayer &l : src.layers)
            total += l.Thickness;
        double trailing = 0;
        // The k of this loop counts layers and hides the section index k, which is used again
        // below.
        for (qsizetype k = n - 1; k >= 0 && isAirLayer(src.layers.at(k)); --k)
            trailing += src.layers.at(k).Thickness;
        double leading = 0;
        // cutAtHeating has entries for the sections taken only, so taken must be tested first.
        // After a heating cut, air at the interior belongs to the overall thickness.
        if (!taken || !cutAtHeating[k]) {
            for (qsizetype k = 0; k < n && isAirLayer(src.layers.at(k)); ++k)
                leading += src.layers.at(k).Thickness;
        }
        const double inner = src.offset + leading;
        const double outer = src.offset + total - trailing;
        // A section left out with nothing but air or layers of no
        // thickness spans nothing.
        if (!taken && !(outer > inner))
            continue;
        if (!haveFace) {
            minInner = inner;
            maxOuter = outer;
            haveFace = true;
        } else {
            minInner = std::min(minInner, inner);
            maxOuter = std::max(maxOuter, outer);
        }
    }
    // Spans all sections: one from 0 to 0.20 and one from 0.05 to 0.25 give 0.25.
    result.TotalThickness = haveFace ? maxOuter - minInner : 0;
    // A section left out shares the area all the same.
    for (const qsizetype i : leftOut)
        result.TotalArea += sections.at(i).relativeProportion;

    if (norm.empty()) {
        warnings.insert(W::wnmatNoSections);
        return warnings;
    }

    result.ls.resize(norm.size());
    const double firstOffset = norm.front().offset;
    bool haveVentilatedOffset = false;
    for (size_t k = 0; k < norm.size(); ++k) {
        const TMatSection &cs = norm[k];
        TLambdaSection &s = result.ls[k];
        s.ref = cs.ref;
        s.area = cs.relativeProportion;
        result.TotalArea += s.area;
        // Makes the first section start at 0, as EquivalentLayers expects.
        s.offset = cs.offset - firstOffset;
        s.RsiStat = s.RsiVent = cs.Rsi;
        s.RseStat = s.RseVent = cs.Rse;
        s.layers.resize(size_t(cs.layers.size()));

        bool needsCorrection = false;
        double x = s.offset;
        const qsizetype n = cs.layers.size();
        for (qsizetype j = 0; j < n; ++j) {
            const TMatLayer &ml = cs.layers.at(j);
            TLambdaLayer &l = s.layers[size_t(j)];
            l.mat = ml.material;
            l.ref = ml.LRef;
            l.Thickness = ml.Thickness;
            double lambda = 0;
            if (ml.material->IsAir()) {
                // The faces of the two neighbouring layers bound the air, so their emissivities
                // count.
                const TMaterial *prev = j > 0 ? cs.layers.at(j - 1).material : nullptr;
                const TMaterial *next = j + 1 < n ? cs.layers.at(j + 1).material : nullptr;
                lambda = AirLayerConductivity(ml.material, envType, ml.Thickness, emissivityOf(prev),
                                              emissivityOf(next));
                // Just the first ventilated layer of a section, seen from the inside, sets its
                // type and depth.
                if (ml.AirOption != TMatLayerAirOption::airStatic && s.FirstVentilatedLayer < 0) {
                    s.FirstVentilatedLayer = int(j);
                    s.FirstAirLayerType = ml.AirOption;
                    // Behind ventilated air the surface is sheltered, so it gets the interior
                    // value. The parameter Rsi is used because cs.Rsi is 0 after a heating cut.
                    if (!userResistances)
                        s.RseVent = Rsi;
                    // The construction's type stays airStrongVentilExt only if every ventilated
                    // section has that type; the first other ventilated type replaces it and then
                    // remains.
                    if (result.AirLayerType == TMatLayerAirOption::airStatic ||
                        result.AirLayerType == TMatLayerAirOption::airStrongVentilExt)
                        result.AirLayerType = ml.AirOption;
                    // The smallest depth over the sections that have a
                    // ventilated layer, whatever their order: a first section
                    // without one must not pin the limit at 0.
                    if (!haveVentilatedOffset || x < result.MinOffsetOfFirstVentilatedLayer)
                        result.MinOffsetOfFirstVentilatedLayer = x;
                    haveVentilatedOffset = true;
                }
            } else {
                lambda = ml.material->Conductivity();
                if (ml.AirVoidsLevel != TMatLayerAirVoidsLevel::airVo_none ||
                    IsMechFastenerComplete(ml.MechFastener) || ml.InvertedRoof.IvRfIsCorrection)
                    needsCorrection = true;
            }
            l.lambda = l.lambda0 = lambda;
            l.RStat = lambda > 0 ? l.Thickness / lambda : 0;
            s.RTStat += l.RStat;
            // The ventilated layer has set FirstVentilatedLayer above, so it and all layers
            // outside it add nothing to RTVent, and x stops at its inner face.
            if (s.FirstVentilatedLayer < 0) {
                l.RVent = l.RStat;
                s.RTVent += l.RVent;
                x += l.Thickness;
            } else {
                l.RVent = 0;
            }
        }

        s.RTStat += s.RsiStat + s.RseStat;
        s.RTVent += s.RsiVent + s.RseVent;
        const double z = AirLayerVentilationWeight(s.FirstAirLayerType);
        // Still air with 2.4 and ventilated air with 2.0 give 2.2 at z = 1.
        s.RT = weighted(z, s.RTStat, s.RTVent);
        s.RSi = weighted(z, s.RsiStat, s.RsiVent);
        s.RSe = weighted(z, s.RseStat, s.RseVent);

        // Has to come after RT is set, which it replaces, and before the limits, so that R1 and R2
        // both see the corrected values.
        if (needsCorrection)
            ApplyUCorrections(s, cs, envType, true);
    }

    const double A = result.TotalArea;
    result.R1Stat = parallelResistance(result.ls, A, [](const TLambdaSection &s) { return s.RTStat; });
    result.R1Vent = parallelResistance(result.ls, A, [](const TLambdaSection &s) { return s.RTVent; });
    result.R1 = parallelResistance(result.ls, A, [](const TLambdaSection &s) { return s.RT; });

    // With one section both limits would coincide, so R2 and the equivalent layers are not
    // calculated.
    if (result.ls.size() == 1) {
        result.U = result.R1 > 0 ? 1.0 / result.R1 : 0;
    } else {
        const TMatLayerAirOption type = result.AirLayerType;
        if (type == TMatLayerAirOption::airStatic) {
            result.R2 = EquivalentLayers(result.ls, result.eqSect, result.eqRsi, -1, A, result.eqRse);
            result.R2Stat = result.R2Vent = result.R2;
        } else if (type == TMatLayerAirOption::airStrongVentilExt) {
            // Strong ventilation leaves out whatever lies beyond the ventilated layer's inner
            // face.
            result.R2 = EquivalentLayers(result.ls, result.eqSect, result.eqRsi,
                                         result.MinOffsetOfFirstVentilatedLayer, A, result.eqRse);
            result.R2Stat = result.R2Vent = result.R2;
        } else {
            double rsiStat = 0, rseStat = 0, rsiVent = 0, rseVent = 0;
            result.R2Stat = EquivalentLayers(result.ls, result.eqSect, rsiStat, -1, A, rseStat);
            // The ventilated layers serve the resistance alone; eqSect keeps those of the still
            // case.
            TLambdaLayers ventLayers;
            result.R2Vent = EquivalentLayers(result.ls, ventLayers, rsiVent,
                                             result.MinOffsetOfFirstVentilatedLayer, A, rseVent);
            const double z = AirLayerVentilationWeight(type);
            result.R2 = weighted(z, result.R2Stat, result.R2Vent);
            result.eqRsi = weighted(z, rsiStat, rsiVent);
            result.eqRse = weighted(z, rseStat, rseVent);
        }
        const double sum = result.R1 + result.R2;
        // The inverse of the mean of both limits: 3.2 and 3.0 give 2 / 6.2 = 0.323.
        result.U = sum > 0 ? 2.0 / sum : 0;
    }

    // A missing conductivity leaves no valid U value; the resistances are kept as calculated.
    if (warnings.contains(W::wnmatLayerWithNullLambda))
        result.U = 0;
    if (!leftOut.empty()) {
        // A section of the area without a resistance leaves the whole none:
        // no limit and no U value.
        result.R1Stat = result.R1Vent = result.R1 = 0;
        result.R2Stat = result.R2Vent = result.R2 = 0;
        result.U = 0;
    }
    return warnings;
}

} // namespace

// Stops at the first section that normalization leaves empty.
TNormalizeMatWarnings GetLambdaSections(TMatSections &sections, bool userResistances,
                                        TParentEnveloppeType envType, TLambdaConstruction &result, double Rse,
                                        double Rsi)
{
    return LambdaSections(sections, userResistances, envType, result, Rse, Rsi, false);
}

// Goes on past such sections and still gives the layer values of the others, but no limits and no
// U value.
TNormalizeMatWarnings GetLayerLambdaSections(TMatSections &sections, bool userResistances,
                                             TParentEnveloppeType envType, TLambdaConstruction &result,
                                             double Rse, double Rsi)
{
    return LambdaSections(sections, userResistances, envType, result, Rse, Rsi, true);
}
