/*
 * Computes the texts, gauge inputs and thumb states of the target sheets from the building's
 * output, without touching controls. TargetSheetOfNorm tells which sheet applies, and the matching
 * Compute function fills it. Limits are multiplied by F / D to reach the displayed unit and
 * impacts are divided by D, so both sit on the same scale. Thumbs compare impact / F with the raw
 * limits instead, which keeps them independent of the page's unit switches.
 */
#include "results/TargetCharts.h"

#include "results/ChartUnits.h"

#include "common/AppTexts.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAResults.h"

namespace
{

QString FormatValue(TIndPos position, double value)
{
    QString text;
    FormatIndicatorValue(position, false, text, value);
    return text;
}

QString FormatDivided(const TLCAImpacts &impacts, TIndPos position, double divisor)
{
    QString text;
    FormatImpact(impacts, position, false, text, divisor);
    return text;
}

// Reaching a bound exactly still counts as meeting it. A NaN intensity fails both comparisons and
// ends as thDownRed.
TThumbState ThumbOf(double intensity, double target, double limit)
{
    if (intensity <= target)
        return thUpGreen;
    if (intensity <= limit)
        return thUpOrange;
    return thDownRed;
}

QString MECOLimitLabel(TIndPos position, double factor, double limitValue, const QString &unit)
{
    // A limit of 0 or less stands for no limit, and the label then shows the text for a value that
    // is not available.
    if (limitValue > 0)
        return FormatValue(position, factor * limitValue) + QLatin1Char(' ') + unit;
    return AppTexts().Translate(QStringLiteral("NotAvailable"), QStringLiteral("Non disponbile"));
}

void FillSIA2040Indicator(TSIA2040Indicator &ind, const QString &prefix, TIndPos pos,
                          const TLCAOutput &output, double F, double D, const QString &unit, bool gwp)
{
    // Converts a limit per m² and year into the displayed unit. With 60 years and 200 m², F is
    // 12000: a divisor of 12000 gives K = 1, a divisor of 1 gives K = 12000, so a limit of 8 shows
    // as 96000.
    const double K = F / D;
    const TLCAIndLimit &lim = output.limits[pos];
    const TLCAImpacts embodied = GetEmbodiedTotal(output);
    const TLCAImpacts &operation = output.impEnergy.impTotal;
    const TLCAImpacts &total = output.impTotal;
    ind.filled = true;
    ind.labels[g2040Const] = FormatValue(pos, K * lim.mat.L1) + unit;
    ind.labels[g2040Expl] = FormatValue(pos, K * lim.expl.L1) + unit;
    ind.labels[g2040Total] = FormatValue(pos, K * (lim.mat.L1 + lim.expl.L1)) + unit;

    TGaugeInput &c = ind.gauges[g2040Const];
    c.value = embodied[pos] / D;
    c.target = K * lim.mat.L1;
    // Only the construction gauge of the energy needs a target above 1.
    c.limit = gwp ? 0 : -1;
    c.title = prefix + FormatDivided(embodied, pos, D) + unit;

    TGaugeInput &e = ind.gauges[g2040Expl];
    e.value = operation[pos] / D;
    e.target = K * lim.expl.L1;
    e.limit = 0;
    e.title = prefix + FormatDivided(operation, pos, D) + unit;

    TGaugeInput &t = ind.gauges[g2040Total];
    t.value = total[pos] / D;
    t.target = K * (lim.mat.L1 + lim.expl.L1);
    t.limit = 0;
    t.title = prefix + FormatDivided(total, pos, D) + unit;

    // Construction and operation are judged together: the sum of both targets, then the sum of
    // both upper limits.
    ind.thumb = ThumbOf(total[pos] / F, lim.mat.L1 + lim.expl.L1, lim.mat.L2 + lim.expl.L2);
}

} // namespace

TTargetSheet TargetSheetOfNorm(TLCANorm norm)
{
    switch (norm) {
    case TLCANorm::cnMinergieEco:
    case TLCANorm::cnSNBS:
        return TTargetSheet::tsMECO;
    case TLCANorm::cn2000W:
        return TTargetSheet::tsSIA2040;
    default:
        return TTargetSheet::tsNone;
    }
}

// The divisor must not be 0, since the totals and the factor F / D are divided by it.
TMECOSheet ComputeMECOSheet(const TLCAOutput &output, double divisor, const TTargetInputs &in)
{
    TMECOSheet sheet;
    // Set before the indicators are looked up, so these two switches are valid even when the sheet
    // is returned with filled false.
    sheet.rating = in.threshold == TLCAThreshold::limSNBS;
    sheet.gwpGroupVisible = in.norm == TLCANorm::cnSNBS || (in.norm == TLCANorm::cnMinergieEco &&
                                                            in.calcVersion >= TLCACalcVersion::verMECO2020);
    const double F = in.lifespan * in.referenceArea;
    const double D = divisor;
    const TLCAImpacts E = GetEmbodiedTotal(output);
    TIndPos nre = 0, gwp = 0;
    if (!IndicatorPosOf(QStringLiteral("NRE"), nre) || !IndicatorPosOf(QStringLiteral("GWP"), gwp))
        return sheet;
    sheet.filled = true;

    const QString uNRE = IndicatorUnitText(nre, in.perM2, in.perYear, false, true);
    const QString uGWP = IndicatorUnitText(gwp, in.perM2, in.perYear, false, true);
    sheet.totalNRE = FormatDivided(E, nre, D) + uNRE;
    sheet.totalGWP = FormatDivided(E, gwp, D) + uGWP;

    const TLCAIndLimit &limNRE = output.limits[nre];
    const TLCAIndLimit &limGWP = output.limits[gwp];
    // Labels and gauges use the same F / D factor, so the number in a label is the position of its
    // mark on the gauge.
    sheet.limitNRE1 = MECOLimitLabel(nre, F / D, limNRE.mat.L1, uNRE);
    sheet.limitNRE2 = MECOLimitLabel(nre, F / D, limNRE.mat.L2, uNRE);
    sheet.limitGWP1 = MECOLimitLabel(gwp, F / D, limGWP.mat.L1, uGWP);
    sheet.limitGWP2 = MECOLimitLabel(gwp, F / D, limGWP.mat.L2, uGWP);

    sheet.gaugeNRE.title =
        AppTexts().Translate(QStringLiteral("NRE"), QStringLiteral("Energie non renouvalable")) +
        QLatin1Char(' ') + uNRE;
    sheet.gaugeNRE.value = E[nre] / D;
    sheet.gaugeNRE.target = F / D * limNRE.mat.L1;
    sheet.gaugeNRE.limit = F / D * limNRE.mat.L2;
    sheet.gaugeGWP.title =
        AppTexts().Translate(QStringLiteral("GWP"), QStringLiteral("Emissions de gaz à effet de serre")) +
        QLatin1Char(' ') + uGWP;
    sheet.gaugeGWP.value = E[gwp] / D;
    sheet.gaugeGWP.target = F / D * limGWP.mat.L1;
    sheet.gaugeGWP.limit = F / D * limGWP.mat.L2;

    sheet.thumbsVisible = !sheet.rating;
    if (!sheet.rating) {
        // Without a lifespan or a reference area there is no intensity to compare, and dividing by
        // F would give infinity or NaN.
        if (F == 0) {
            sheet.thumbNRE = thDownRed;
            sheet.thumbGWP = thDownRed;
        } else {
            sheet.thumbNRE = ThumbOf(E[nre] / F, limNRE.mat.L1, limNRE.mat.L2);
            sheet.thumbGWP = ThumbOf(E[gwp] / F, limGWP.mat.L1, limGWP.mat.L2);
        }
    }
    return sheet;
}

TSIA2040Sheet ComputeSIA2040Sheet(const TLCAOutput &output, double divisor, const TTargetInputs &in)
{
    TSIA2040Sheet sheet;
    const double F = in.lifespan * in.referenceArea;
    const double D = divisor;
    // F divides in the thumb comparison and D in the other figures, so neither may be 0 beyond
    // this point.
    if (F == 0 || D == 0)
        return sheet;
    sheet.filled = true;
    // The units are the indicators' own, as the results are reckoned: NRE
    // is in kWh under the calculation versions that reckon it so.
    const auto unit = [&in](TIndPos pos) {
        return QLatin1Char(' ') + IndicatorUnitText(pos, in.perM2, in.perYear, false, false);
    };
    TIndPos pos = 0;
    // Each indicator is looked up on its own: when one is missing, its part keeps filled false and
    // the other is still computed.
    if (IndicatorPosOf(QStringLiteral("NRE"), pos))
        FillSIA2040Indicator(sheet.nre, QStringLiteral("NRE = "), pos, output, F, D, unit(pos), false);
    if (IndicatorPosOf(QStringLiteral("GWP"), pos))
        FillSIA2040Indicator(sheet.gwp, QStringLiteral("GWP = "), pos, output, F, D, unit(pos), true);
    return sheet;
}
