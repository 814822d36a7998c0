/*
 * Turns calculated impacts, condensation results and energy inputs into chart entries, texts and
 * status numbers for the result pages, keeping no state of its own. The two phase functions differ
 * just in the order of the phases and the id of the total; both pass through PhaseEntries, which
 * drops the phases switched off, divides the rest and appends the total. The remaining functions
 * stand alone, and those that return words take them from the program's translations.
 */
#include "results/ElementResults.h"

#include "common/AppTexts.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"
#include "project/PirdEnergy.h"

#include <QRegularExpression>

#include <algorithm>

TChartTypes ChartTypeOf(bool separated, bool stacked, bool pie)
{
    // Each later test overwrites the earlier one, so separated and stacked together give stacked.
    // Separated yields the same value as the default.
    TChartTypes type = TChartTypes::side;
    if (separated)
        type = TChartTypes::side;
    if (stacked)
        type = TChartTypes::stacked;
    if (pie)
        type = TChartTypes::pie;
    return type;
}

namespace
{

// Holds a reference to the impacts, so an entry may live no longer than the output it was made
// from; here it lasts for one call of PhaseEntries.
struct TPhaseEntry {
    const TLCAImpacts &impacts;
    int colour;
    bool on;
};

// The entries keep the order of the list. The total is read from the output and not summed from
// the entries, so switching a phase off leaves it unchanged.
TTabImpactGraphique PhaseEntries(std::initializer_list<TPhaseEntry> phases, const TLCAMatOutput &output,
                                 bool total, int totalColour, int totalId, double divisor, bool pie)
{
    TTabImpactGraphique entries;
    for (const TPhaseEntry &p : phases)
        if (p.on)
            AddImpactGraphique(entries, DivideImpacts(p.impacts, divisor), p.colour, QString(), 0, false,
                               TBrushStyle::bsSolid);
    // A pie shares one whole among its slices: the total is no slice.
    if (!pie && total)
        AddImpactGraphique(entries, DivideImpacts(output.impTotal, divisor), totalColour, QString(), totalId,
                           false, TBrushStyle::bsSolid);
    return entries;
}

} // namespace

TTabImpactGraphique ElementPhaseEntries(const TLCAMatOutput &output, const TPhaseSwitches &on,
                                        const TLCAPrefs &prefs, double divisor, bool pie)
{
    return PhaseEntries({{output.impManufacturing, prefs.colManufacturing, on.manufacturing},
                         {output.impReplacement, prefs.colReplacement, on.replacement},
                         {output.impElimination, prefs.colElimination, on.elimination},
                         {output.impTransport, prefs.colTransport, on.transport}},
                        output, on.total, prefs.colTotalMaterials, 2, divisor, pie);
}

TTabImpactGraphique LayerPhaseEntries(const TLCAMatOutput &output, const TPhaseSwitches &on,
                                      const TLCAPrefs &prefs, double divisor, bool pie)
{
    return PhaseEntries({{output.impManufacturing, prefs.colManufacturing, on.manufacturing},
                         {output.impTransport, prefs.colTransport, on.transport},
                         {output.impReplacement, prefs.colReplacement, on.replacement},
                         {output.impElimination, prefs.colElimination, on.elimination}},
                        output, on.total, prefs.colTotalMaterials, 1, divisor, pie);
}

QString IndicatorUnitPerM2Text(TIndPos position)
{
    // A position without an indicator still gives a text, just without a unit.
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(position);
    if (!ind)
        return QStringLiteral(" [/m²]");
    QString unit = ind->unity;
    // Changes the wording alone, in any letter case: kWh becomes " [MJ/m²]". No value is converted
    // here, so the figures shown beside this text must already be in MJ.
    if (ind->abr.compare(QLatin1String("NRE"), Qt::CaseInsensitive) == 0 ||
        ind->abr.compare(QLatin1String("CED"), Qt::CaseInsensitive) == 0)
        unit.replace(QRegularExpression(QStringLiteral("kwh"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("MJ"));
    return QStringLiteral(" [") + unit + QStringLiteral("/m²]");
}

QString GlaserVerdictText(TGlaserRisk risk, const TGlaserProblems &problems)
{
    switch (risk) {
    case TGlaserRisk::glarisk_never:
        return AppTexts().Translate(QStringLiteral("glaser_elem_never"), QStringLiteral("never"));
    case TGlaserRisk::glarisk_ok: {
        // Starting at 1 gives a valid month even when the list of problems is empty; first dry
        // months 3 and 5 give month 5.
        int month = 1;
        for (const TGlaserProblem &p : problems)
            month = std::max(month, p.FirstDryMonth);
        return AppTexts().Translate(QStringLiteral("glaser_elem_ok"), QStringLiteral("ok")) +
               QLatin1Char('(') +
               AppTexts().Translate(QStringLiteral("month") + QString::number(month), QString()) +
               QLatin1Char(')');
    }
    case TGlaserRisk::glarisk_ko:
        return AppTexts().Translate(QStringLiteral("glaser_elem_ko"), QStringLiteral("ko"));
    }
    // Reached for a risk value outside the three cases; the verdict is then empty.
    return {};
}

QString CondensationImpossibleText()
{
    return TranslateNM(QStringLiteral("CondImpossibleText"),
                       QStringLiteral("L'analyse de condensation est impossible avec les conditions "
                                      "d'utilisation de cette paroi."));
}

int EnergyInputStatus(const TLCAEnergy &use)
{
    const bool hasVectors = !use.vectors.isEmpty();
    if (hasVectors && use.consumption > 0) {
        // One vector is enough to make the whole use partial: it needs an efficiency and a cover
        // above 0 and a chosen carrier.
        for (const TLCAEnergyVector &v : use.vectors)
            if (!(v.input.efficiency > 0 && v.input.cover > 0) || !VectorChosen(v))
                return 6;
        return 4;
    }
    // Vectors without consumption, or consumption without vectors, count as partial. A consumption
    // of 0 or less counts as not entered.
    return (hasVectors || use.consumption > 0) ? 6 : 5;
}

QString NotComputedNote(const TLCABuilding &building)
{
    return LCANotComputedNote(building, [](const QString &ident, const QString &french) {
        return AppTexts().Translate(ident, french);
    });
}
