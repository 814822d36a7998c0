/*
 * Finds where and when water condenses inside a construction over a year, and whether it dries out
 * again. CalcGlaser runs CalcGlaserSection for the sections in turn and keeps the worst verdict.
 * For one section, BuildGlaserLayers cuts the layers into slices, CalcGlaserMonth sets the
 * undisturbed profiles of all twelve months, FindGlaserFirstMonth picks the starting month, and
 * CalcGlaserMonthBalance then carries moisture from month to month. These steps share their state
 * through one TGlaserSection and depend on that order, since the balance reads the month before
 * it.
 */
#include "materials/Glaser.h"

#include "common/AppTexts.h"
#include "materials/Construction.h"
#include "materials/Material.h"
#include "materials/Mathematique.h"
#include "materials/PirdClimate.h"

#include <cmath>
#include <limits>

namespace
{

QString Tr(const char *ident, const QString &def)
{
    return AppTexts().Translate(QString::fromLatin1(ident), def);
}

int PrevMonth(int m)
{
    return m == 1 ? 12 : m - 1;
}
int NextMonth(int m)
{
    return m == 12 ? 1 : m + 1;
}

// Sets the profile of month m from start point (x0, p0), first slice a, to
// end slice b at end pressure pb, bending it along the saturation curve
// where the straight line would pass above it.
void FitProfile(TGlaserSection &gs, int m, int a, int b, double x0, double p0, double pb)
{
    TGlaserSubLayers &sl = gs.sublayers;
    while (a < b) {
        const double dx = sl[b].Xs - x0;
        if (!(dx > 0))
            return;
        const double g = (pb - p0) / dx;
        int best = -1;
        double bestSlope = 0;
        for (int h = a; h <= b; ++h) {
            TGlaserResult &r = sl[h].glasers[m];
            const double dh = sl[h].Xs - x0;
            // Writing the straight line into the slices first means that, with no crossing, the
            // profile is already complete when the loop returns.
            r.Pc = p0 + g * dh;
            r.a1 = g;
            if (!(dh > 0) || !(r.Psat < r.Pc))
                continue;
            const double s = (r.Psat - p0) / dh;
            // The smallest slope keeps the slices before the chosen one at or under saturation
            // too; a larger one would still cut through the curve at the slice it passed over.
            if (best < 0 || s < bestSlope) {
                best = h;
                bestSlope = s;
            }
        }
        if (best < 0)
            return;
        for (int h = a; h <= best; ++h) {
            TGlaserResult &r = sl[h].glasers[m];
            r.Pc = p0 + bestSlope * (sl[h].Xs - x0);
            r.a1 = bestSlope;
        }
        x0 = sl[best].Xs;
        p0 = sl[best].glasers[m].Psat;
        sl[best].glasers[m].Pc = p0;
        // Moving past the touching slice shortens the range on each pass, so the loop ends. If
        // only slice b is left, it keeps the pb written by the straight line.
        a = best + 1;
    }
}

// Rounds to the given significant digits, then prints through %g, which shows at most six. With 3
// digits, 1234.5678 becomes 1230 instead of an exponent form. The zero test also turns a negative
// zero into a plain 0.
QString Num(double v, int digits)
{
    const double r = QString::number(v, 'g', digits).toDouble();
    if (r == 0)
        return QStringLiteral("0");
    return QString::asprintf("%g", r);
}

} // namespace

int GlaserMonthDays(int month)
{
    // A month outside 1..12 yields 0 days, which also guards the table index.
    return month >= 1 && month <= 12 ? DaysPerMonth[month - 1] : 0;
}

TGlaserRisk WorstGlaserRisk(TGlaserRisk a, TGlaserRisk b)
{
    // Compares the numeric values, so TGlaserRisk must stay declared from mildest to worst.
    return int(a) >= int(b) ? a : b;
}

bool GlaserSectionNotCheckable(const TNormalizeMatWarnings &w)
{
    return w.contains(TNormalizeMatWarning::wnmatEmptySec) ||
           w.contains(TNormalizeMatWarning::wnmatLayerWithNullLambda) ||
           w.contains(TNormalizeMatWarning::wnmatLayerWithNullMu);
}

// Resets the results but keeps the normalization warnings, which tell a caller why a section has
// no slices. Code that wants the warnings gone must reset them itself, as CalcGlaserSection does.
void ClearGlaserSection(TGlaserSection &gs)
{
    const TNormalizeMatWarnings keep = gs.NormalizeWarning;
    gs = TGlaserSection();
    gs.NormalizeWarning = keep;
}

void BuildGlaserLayers(const TMatSection &section, TParentEnveloppeType envType, TGlaserSection &gs,
                       double maxSliceR, double RSe, double RSi)
{
    // NormalizeSection works on a copy, so the construction's own section stays as it is.
    TMatSection source = section;
    TMatSection norm;
    const TNormalizeMatWarnings w = NormalizeSection(source, norm, 0);
    ClearGlaserSection(gs);
    gs.NormalizeWarning = w;
    gs.RSi = RSi;
    gs.RSe = RSe;
    gs.TotalAirThickEq = 0;
    // Without usable conductivity or vapour resistance the section keeps no layers or slices and U
    // stays 0; the warnings are already stored at this point.
    if (w.contains(TNormalizeMatWarning::wnmatLayerWithNullLambda) ||
        w.contains(TNormalizeMatWarning::wnmatLayerWithNullMu) || norm.layers.isEmpty())
        return;
    double sumR = 0, X = 0, Xs = 0;
    const TMatLayers &ls = norm.layers;
    gs.layers.reserve(ls.size());
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const TMatLayer &l = ls[i];
        if (l.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue) || !l.material)
            continue;
        const bool isAir = l.material->IsAir();
        // Layers run from inside to outside, so a cavity strongly ventilated to the exterior ends
        // the section: it and the layers beyond it are left out.
        if (isAir && l.AirOption == TMatLayerAirOption::airStrongVentilExt)
            break;
        TGlaserLayer gl;
        gl.Thickness = l.Thickness;
        gl.mat = l.material;
        gl.lambda = l.material->Conductivity();
        if (isAir) {
            // The conductivity of an air layer depends on the surfaces facing it, so the
            // emissivities come from the neighbours in the full list, including ones the loop
            // skips. A missing neighbour counts as 0.
            const double epsNext =
                i + 1 < ls.size() && ls[i + 1].material ? ls[i + 1].material->Emissivity() : 0.0;
            const double epsPrev = i > 0 && ls[i - 1].material ? ls[i - 1].material->Emissivity() : 0.0;
            gl.lambda = AirLayerConductivity(l.material, envType, l.Thickness, epsNext, epsPrev);
        }
        gl.muMean = l.material->Mu_Mean();
        // This total uses the real thickness of air layers, whereas their slice gets the fixed
        // GlaserAirLayerSd, so it can differ from the last slice's Xs.
        gs.TotalAirThickEq += l.Thickness * gl.muMean;
        gl.R = gl.lambda > 0 ? l.Thickness / gl.lambda : 0;
        const int iL = int(gs.layers.size());
        gs.layers.append(gl);
        // Air stays a single slice. Other layers are cut so that no slice exceeds maxSliceR: 0.1 m
        // at lambda 0.04 has R = 2.5, hence 25 slices of 0.004 m, each with sd 0.24 m when mu is
        // 60. A layer of little resistance still gets one slice.
        int n = 1;
        double ws = GlaserAirLayerSd;
        if (!isAir) {
            // The small tolerance keeps 0.1/0.04 at 25 slices despite rounding.
            n = std::max(1, int(std::ceil(gl.R / maxSliceR - 1e-9)));
            ws = l.Thickness / n * gl.muMean;
        }
        for (int k = 0; k < n; ++k) {
            TGlaserSubLayer s;
            s.iL = iL;
            s.Wx = l.Thickness / n;
            s.Ws = ws;
            s.R = gl.R / n;
            // X and Xs are running totals, so a slice holds the position of its outer end and the
            // last Xs is the sd of the whole section.
            X += s.Wx;
            Xs += s.Ws;
            s.X = X;
            s.Xs = Xs;
            gs.sublayers.append(s);
        }
        sumR += gl.R;
    }
    // When no layer has resistance U stays 0, and CalcGlaserMonth then keeps the indoor
    // temperature throughout.
    if (sumR != 0)
        gs.U = 1 / (sumR + RSe + RSi);
}

// Computes one month's temperatures and straight vapour pressure line, ignoring moisture from
// other months. Returns true when the line stays below saturation at all slice ends. It also
// zeroes the month's Gc and Ma, which the balance relies on for its starting month.
bool CalcGlaserMonth(int month, TGlaserSection &gs, double ti, double te, double hri, double hre)
{
    TGlaserSectionResult &r = gs.months[month];
    r.TInt = ti;
    r.TExt = te;
    r.HRInt = std::min(hri, 1.0);
    // A negative hri asks for a humidity derived from the outdoor temperature: the quadratic gives
    // a vapour pressure in Pa, 1112.2 at te = 0, which is divided by the saturation pressure at
    // ti.
    if (hri < 0)
        r.HRInt = (0.3744 * te * te + 27.607 * te + 1112.2) / SaturationPressureWaterIce(ti);
    r.HRExt = std::min(hre, 1.0);
    // The temperature falls in proportion to resistance. With ti = 20, te = 0, U = 0.4 and RSi =
    // 0.25, the inner surface is at 20 - 20 * 0.4 * 0.25 = 18; the slices continue from there.
    r.TSupInt = ti + (te - ti) * gs.U * gs.RSi;
    r.PSatInt = SaturationPressureWaterIce(ti);
    r.PSatSupInt = SaturationPressureWaterIce(r.TSupInt);
    r.PSatExt = SaturationPressureWaterIce(te);
    r.PInt = r.HRInt * r.PSatInt;
    r.PExt = r.HRExt * r.PSatExt;
    const double xsTotal = gs.sublayers.isEmpty() ? 0.0 : gs.sublayers.last().Xs;
    const double a = xsTotal != 0 ? (r.PExt - r.PInt) / xsTotal : 0.0;
    double T = r.TSupInt;
    bool noDirect = true;
    for (TGlaserSubLayer &s : gs.sublayers) {
        T += (te - ti) * gs.U * s.R;
        TGlaserResult &g = s.glasers[month];
        g.T = T;
        g.Psat = SaturationPressureWaterIce(T);
        g.PBase = g.Pc = r.PInt + a * s.Xs;
        g.a1 = a;
        g.Gc = 0;
        g.Ma = 0;
        // Written as a negation so that a pressure equal to saturation, or a NaN, also counts as
        // condensation.
        if (!(g.PBase < g.Psat))
            noDirect = false;
    }
    r.TSupExt = T;
    r.NoDirectCondensation = noDirect;
    return noDirect;
}

// From a dry start month it searches forward for the first month with condensation; from a wet one
// it goes back to the month after the last dry one. Starting at 10, wet months 12 to 2 give 12,
// and wet months 9 to 11 give 9. If all twelve are wet the start month itself is taken; if none
// is, the result is 0.
int FindGlaserFirstMonth(TGlaserSection &gs, int startMonth)
{
    const int s = startMonth >= 1 && startMonth <= 12 ? startMonth : GlaserStartMonth;
    gs.FirstDryMonth = 0;
    int first = 0;
    if (gs.months[s].NoDirectCondensation) {
        int m = s;
        for (int i = 0; i < 11; ++i) {
            m = NextMonth(m);
            if (!gs.months[m].NoDirectCondensation) {
                first = m;
                break;
            }
        }
    } else {
        first = s;
        int m = s;
        for (int i = 0; i < 11; ++i) {
            m = PrevMonth(m);
            if (gs.months[m].NoDirectCondensation) {
                first = NextMonth(m);
                break;
            }
        }
    }
    gs.FirstMonth = first;
    // The ko verdict is provisional: CalcGlaserMonthBalance lowers it to ok at the first month
    // that ends dry.
    gs.risk = first != 0 ? TGlaserRisk::glarisk_ko : TGlaserRisk::glarisk_never;
    return first;
}

// Adds one month's condensation or drying to the moisture left by the month before. Call it in
// month order from FirstMonth, after CalcGlaserMonth has filled all months. Returns true when no
// moisture remains at the end of the month.
bool CalcGlaserMonthBalance(int month, TGlaserSection &gs)
{
    const int p = PrevMonth(month);
    TGlaserSubLayers &sl = gs.sublayers;
    const TGlaserSectionResult &r = gs.months[month];
    QList<int> wet;
    for (int k = 0; k < sl.size(); ++k)
        if (sl[k].glasers[p].Ma > 0)
            wet.append(k);
    bool dry = true;
    // A month with neither leftover moisture nor direct condensation keeps its straight profile
    // and zero Ma, and counts as dry.
    if (!sl.isEmpty() && (!wet.isEmpty() || !r.NoDirectCondensation)) {
        double x0 = 0, p0 = r.PInt;
        int a = 0;
        for (int w : wet) {
            TGlaserResult &g = sl[w].glasers[month];
            // Where water is still present the air is saturated, so the profile is pinned to Psat
            // there and fitted separately between the pins.
            g.Pc = g.Psat;
            FitProfile(gs, month, a, w, x0, p0, g.Psat);
            x0 = sl[w].Xs;
            p0 = g.Psat;
            a = w + 1;
        }
        FitProfile(gs, month, a, int(sl.size()) - 1, x0, p0, r.PExt);

        for (TGlaserLayer &l : gs.layers)
            l.months[month] = TGlaserLayerResult();
        // Converts a pressure gradient per metre of sd into kg/m2 for the month. For 31 days it is
        // 2678400 s * 2e-10 = 5.36e-4, so 1000 Pa over 1 m moves about 0.54 kg/m2.
        const double K = GlaserMonthDays(month) * 86400.0 * GlaserDelta0;
        double px = 0, pp = r.PInt;
        for (TGlaserSubLayer &s : sl) {
            TGlaserResult &g = s.glasers[month];
            const double dx = s.Xs - px;
            // From here a1 holds the month's vapour flow instead of the slope. It is negative when
            // vapour moves outwards, as the pressure then falls with Xs.
            g.a1 = dx > 0 ? K * (g.Pc - pp) / dx : 0.0;
            px = s.Xs;
            pp = g.Pc;
        }
        // What flows in at a slice end minus what flows out stays there: -0.5 before it and -0.2
        // after it leave 0.3 kg/m2. The loop stops short of the last slice's outer end, so the
        // outer surface gathers no moisture.
        for (int k = 1; k < sl.size(); ++k) {
            TGlaserResult &g = sl[k - 1].glasers[month];
            double gc = sl[k].glasers[month].a1 - g.a1;
            if (std::abs(gc) < GlaserMinGc)
                gc = 0;
            g.Gc = gc;
            // Drying cannot remove more than is there: 0.05 left over with a Gc of -0.08 gives Ma
            // = 0, while Gc keeps its full value.
            g.Ma = std::max(sl[k - 1].glasers[p].Ma + gc, 0.0);
            TGlaserLayer &L = gs.layers[sl[k - 1].iL];
            TGlaserLayerResult &lr = L.months[month];
            // Slice ends inside one layer add to that layer; an end where the layer changes is an
            // interface and is stored with the layer on its inner side.
            if (sl[k - 1].iL == sl[k].iL) {
                lr.LayerGc += gc;
                lr.LayerMa += g.Ma;
                if (gc > 0)
                    L.HaveCondensation.include(TCondensationLoc::condensationInLayer);
            } else {
                lr.InterGc += gc;
                lr.InterMa += g.Ma;
                if (gc > 0)
                    L.HaveCondensation.include(TCondensationLoc::condensationInInterface);
            }
            if (g.Ma != 0)
                dry = false;
        }
    }
    // Water at an interface counts for both layers touching it: carried brings the inner
    // interface's amount to the next layer. Only a strictly larger amount replaces the maximum, so
    // the first month to reach it is kept.
    double carried = 0;
    for (TGlaserLayer &l : gs.layers) {
        const TGlaserLayerResult &lr = l.months[month];
        const double moisture = carried + lr.LayerMa + lr.InterMa;
        carried = lr.InterMa;
        if (moisture > l.MaxMa) {
            l.MaxMa = moisture;
            l.MaxMaMonth = month;
        }
    }
    // Once lowered to ok the test no longer holds, so FirstDryMonth keeps the first dry month of
    // the run even if condensation returns.
    if (dry && gs.risk == TGlaserRisk::glarisk_ko) {
        gs.risk = TGlaserRisk::glarisk_ok;
        gs.FirstDryMonth = month;
    }
    return dry;
}

bool GlaserLayerHasCondensation(const TGlaserLayer &layer, TCondensationLocs locs)
{
    for (int m = 1; m <= 12; ++m) {
        if (locs.contains(TCondensationLoc::condensationInLayer) &&
            layer.months[m].LayerMa >= GlaserZoneThreshold)
            return true;
        if (locs.contains(TCondensationLoc::condensationInInterface) &&
            layer.months[m].InterMa >= GlaserZoneThreshold)
            return true;
    }
    return false;
}

bool GlaserSectionHasCondensation(const TGlaserSection &gs, TCondensationLocs locs)
{
    for (const TGlaserLayer &l : gs.layers)
        if (GlaserLayerHasCondensation(l, locs))
            return true;
    return false;
}

void DumpGlaserSection(const TGlaserSection &gs, int digits, QString &text)
{
    const QString nl = QStringLiteral("\r\n");
    const QString t = QStringLiteral("\t");
    auto N = [digits](double v) { return Num(v, digits); };
    const double xsTotal = gs.sublayers.isEmpty() ? 0.0 : gs.sublayers.last().Xs;
    text.clear();
    text += QStringLiteral("Rsi\t") + N(gs.RSi) + QStringLiteral("\tRse\t") + N(gs.RSe) +
            QStringLiteral("\tU\t") + N(gs.U) + QStringLiteral("\tDeltaXs\t") + N(xsTotal) + nl;
    text += Tr("Layers", QStringLiteral("Couches")) + t + Tr("Material", QStringLiteral("Materiel")) + t +
            Tr("Thickness", QStringLiteral("Epaisseur")) + QStringLiteral("\tmuMean\tlambda\tR") + nl;
    for (int j = 0; j < gs.layers.size(); ++j) {
        const TGlaserLayer &l = gs.layers[j];
        text += QString::number(j + 1) + t + (l.mat ? l.mat->TranslatedName() : QString()) + t +
                N(l.Thickness) + t + N(l.muMean) + t + N(l.lambda) + t + N(l.R) + nl;
    }
    text += nl + nl + Tr("MonthlyResults", QStringLiteral("Résultats mensuel")) + nl;
    // Months are listed in the order of the balance, so Ma can be read as a running account;
    // without a first month the list starts in January.
    int m = gs.FirstMonth >= 1 && gs.FirstMonth <= 12 ? gs.FirstMonth : 1;
    for (int i = 0; i < 12; ++i, m = NextMonth(m)) {
        const TGlaserSectionResult &r = gs.months[m];
        const int days = GlaserMonthDays(m);
        text += QString::number(m) + QStringLiteral("\tHRInt\t") + N(r.HRInt) + QStringLiteral("\tHRExt\t") +
                N(r.HRExt) + QStringLiteral("\tTint\t") + N(r.TInt) + QStringLiteral("\tText\t") + N(r.TExt) +
                QStringLiteral("\tDeltaT\t") + N(r.TExt - r.TInt) + QStringLiteral("\tDeltaP\t") +
                N(r.PExt - r.PInt) + QStringLiteral("\tAlpha\t") +
                N(xsTotal != 0 ? (r.PExt - r.PInt) / xsTotal : 0.0) + t +
                Tr("numDays", QStringLiteral("nb jours")) + t + QString::number(days) +
                QStringLiteral("\tDelta0 M\t") + N(GlaserDelta0 * days * 24 * 60 * 60) + nl;
        QString row = QStringLiteral("i\tSint");
        for (int k = 0; k < gs.sublayers.size(); ++k)
            row += t + QString::number(k + 1);
        text += row + QStringLiteral("\tExt") + nl;
        // Columns: interior surface (air values for the pressures), the
        // slice ends, the exterior surface / air.
        auto line = [&](const QString &label, const QString &first, auto slice, const QString &last) {
            QString s = label + t + first;
            for (const TGlaserSubLayer &sub : gs.sublayers)
                s += t + slice(sub);
            text += s + t + last + nl;
        };
        const TGlaserSubLayer *lastSub = gs.sublayers.isEmpty() ? nullptr : &gs.sublayers.last();
        line(
            Tr("Thickness", QStringLiteral("Epaisseur")), QStringLiteral("-"),
            [&](const TGlaserSubLayer &s) { return N(s.Wx); }, QStringLiteral("-"));
        line(
            QStringLiteral("R"), N(gs.RSi), [&](const TGlaserSubLayer &s) { return N(s.R); }, N(gs.RSe));
        line(
            QStringLiteral("X"), QStringLiteral("0"), [&](const TGlaserSubLayer &s) { return N(s.X); },
            N(lastSub ? lastSub->X : 0.0));
        line(
            QStringLiteral("Xs"), QStringLiteral("0"), [&](const TGlaserSubLayer &s) { return N(s.Xs); },
            N(xsTotal));
        // The last slice's T is already the outer surface temperature, so the closing column can
        // give the outdoor air.
        line(
            QStringLiteral("T"), N(r.TSupInt), [&](const TGlaserSubLayer &s) { return N(s.glasers[m].T); },
            N(r.TExt));
        line(
            QStringLiteral("Psat"), N(r.PSatSupInt),
            [&](const TGlaserSubLayer &s) { return N(s.glasers[m].Psat); }, N(r.PSatExt));
        line(
            QStringLiteral("Pb"), N(r.PInt), [&](const TGlaserSubLayer &s) { return N(s.glasers[m].PBase); },
            N(r.PExt));
        line(
            QStringLiteral("Pc"), N(r.PInt), [&](const TGlaserSubLayer &s) { return N(s.glasers[m].Pc); },
            N(r.PExt));
        // This row shows the monthly flow for months whose profile was balanced and the pressure
        // slope for the others.
        line(
            QStringLiteral("a"), QStringLiteral("-"),
            [&](const TGlaserSubLayer &s) { return N(s.glasers[m].a1); }, QStringLiteral("-"));
        line(
            QStringLiteral("Gc"), QStringLiteral("-"),
            [&](const TGlaserSubLayer &s) { return N(s.glasers[m].Gc); }, QStringLiteral("-"));
        line(
            QStringLiteral("Ma"), QStringLiteral("-"),
            [&](const TGlaserSubLayer &s) { return N(s.glasers[m].Ma); }, QStringLiteral("-"));
    }
}

// ---------------------------------------------------------------------------
// Drivers of the construction

void TConstruction::CalcGlaserSection(const TPirdCalcOptions &opts, int sectionId, TGlaserSection &gs,
                                      TGlaserProblems &problems)
{
    const TPirdCalcOptions o = opts;
    problems.clear();
    double RSi = 0, RSe = 0;
    GetCalcOptionsSurfaceResistances(o, SurfResPurposeCondensation, RSi, RSe);
    // ClearGlaserSection keeps the warnings, so those of an earlier run are dropped first.
    gs.NormalizeWarning = TNormalizeMatWarnings();
    ClearGlaserSection(gs);
    if (sectionId < 0 || sectionId >= FMatSections.size())
        return;
    BuildGlaserLayers(FMatSections[sectionId], o.OwnerEnvType, gs, GlaserMaxSliceR, RSe, RSi);
    // This exit, like those for a bad index or absent climate data, leaves the risk at
    // glarisk_never, so that verdict alone does not prove the section was calculated.
    if (GlaserSectionNotCheckable(gs.NormalizeWarning) || gs.sublayers.isEmpty())
        return;
    const IPirdClimate &climate = PirdClimate();
    if (!climate.HasClimateData())
        return;
    for (int m = 1; m <= 12; ++m)
        CalcGlaserMonth(m, gs, climate.GetPirdTi(o.meteo, o, m), climate.GetPirdTe(o.meteo, o, m, false),
                        climate.GetPirdHri(o.meteo, o, m), climate.GetPirdHre(o.meteo, o, m));
    const int F = FindGlaserFirstMonth(gs, GlaserStartMonth);
    if (F == 0)
        return;
    // The month before F still has zero Ma when F is balanced, so the year starts dry and later
    // months build on it.
    int m = F;
    for (int i = 0; i < 12; ++i, m = NextMonth(m))
        CalcGlaserMonthBalance(m, gs);

    const QString interfaceText = Tr("Interface", QStringLiteral("Interface"));
    const QString layerText = Tr("Layer", QStringLiteral("Couche"));
    for (int j = 0; j < gs.layers.size(); ++j) {
        const TGlaserLayer &l = gs.layers[j];
        for (int kind = 0; kind < 2; ++kind) {
            const TCondensationLoc loc =
                kind == 0 ? TCondensationLoc::condensationInLayer : TCondensationLoc::condensationInInterface;
            // A zone is reported if some month added water there and the amount held reached the
            // threshold in some month.
            if (!l.HaveCondensation.contains(loc) ||
                !GlaserLayerHasCondensation(l, TCondensationLocs::of(loc)))
                continue;
            TGlaserProblem pb;
            pb.idSection = sectionId;
            // The index refers to gs.layers, from which skipped layers are missing, and the
            // displayed name counts from 1: j = 1 gives layer 2, or interface 2 - 3.
            pb.idLayer = j;
            pb.AsInterface = kind == 1;
            pb.zoneName = pb.AsInterface ? interfaceText + QLatin1Char(' ') + QString::number(j + 1) +
                                               QStringLiteral(" - ") + QString::number(j + 2)
                                         : layerText + QLatin1Char(' ') + QString::number(j + 1);
            pb.FirstDryMonth = -1;
            pb.lowestMaMonth = 1;
            // Runs in calendar order from January, whatever the first month of the balance.
            // FirstDryMonth stays -1 if no month is at zero, and among equal amounts the earliest
            // month is the lowest.
            for (int mm = 1; mm <= 12; ++mm) {
                pb.Ma[mm] = 1000 * (pb.AsInterface ? l.months[mm].InterMa : l.months[mm].LayerMa);
                if (pb.FirstDryMonth < 0 && pb.Ma[mm] == 0)
                    pb.FirstDryMonth = mm;
                if (pb.Ma[mm] < pb.Ma[pb.lowestMaMonth])
                    pb.lowestMaMonth = mm;
            }
            problems.append(pb);
        }
    }
}

// Applies the same normalization and warning test as CalcGlaserSection but needs no climate data.
// A construction without sections is not checkable.
bool TConstruction::GlaserCheckable() const
{
    if (FMatSections.isEmpty())
        return false;
    for (const TMatSection &section : FMatSections) {
        // A section of no share is not checked, as the U value leaves it.
        if (section.relativeProportion <= 0)
            continue;
        TMatSection source = section;
        TMatSection taken;
        if (GlaserSectionNotCheckable(NormalizeSection(source, taken, 0)))
            return false;
    }
    return true;
}

TGlaserRisk TConstruction::CalcGlaser(const TPirdCalcOptions &opts, TGlaserProblems &problems)
{
    problems.clear();
    TGlaserRisk worst = TGlaserRisk::glarisk_never;
    for (int i = 0; i < FMatSections.size(); ++i) {
        TGlaserSection gs;
        // CalcGlaserSection empties the list it is given, so each section gets its own before the
        // results are joined.
        TGlaserProblems secProblems;
        CalcGlaserSection(opts, i, gs, secProblems);
        worst = WorstGlaserRisk(worst, gs.risk);
        problems.append(secProblems);
    }
    return worst;
}
