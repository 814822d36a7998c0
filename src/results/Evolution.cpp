/*
 * Calculates the building year by year up to its lifespan and turns the collected outputs into
 * chart series. Each calculation overwrites the project's one building record, so CalcEvolution
 * copies the output before the next year starts, and a guard object recalculates the whole
 * lifespan at the end. BuildEvolutionSeries then works from the copies alone.
 */
#include "results/Evolution.h"

#include "common/Errors.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"
#include "project/PirdProject.h"

namespace
{

// The whole lifespan calculated again when the loop ends, however it ends.
class TLifespanRestore
{
  public:
    explicit TLifespanRestore(TPirdProject &project) : FProject(project) {}
    ~TLifespanRestore()
    {
        // An exception leaving a destructor would end the program, so this one is stopped here.
        try {
            FProject.CalcLCA(-1);
        } catch (const EAppError &) {
            // The record then holds what the failed calculation left; the
            // loop's own exception, if any, is the one the user sees.
        }
    }
    TLifespanRestore(const TLifespanRestore &) = delete;
    TLifespanRestore &operator=(const TLifespanRestore &) = delete;

  private:
    TPirdProject &FProject;
};

} // namespace

bool CalcEvolution(TPirdProject &project, int lifespan, QList<TLCAOutput> &tab,
                   const TEvolutionProgress &progress)
{
    tab.clear();
    // Created before the loop, so the early return on cancelling restores the record too.
    TLifespanRestore restore(project);
    tab.reserve(std::max(0, lifespan));
    for (int year = 1; year <= lifespan; ++year) {
        bool ok = false;
        try {
            ok = project.CalcLCA(year);
        } catch (const EAppError &) {
            ok = false;
        }
        if (ok) {
            tab.append(project.LCABuilding.output);
        } else {
            // A failed year still takes its place, which keeps the year at index year - 1.
            TLCAOutput empty;
            InitLCAOutput(empty);
            tab.append(empty);
        }
        // Asked after the append: cancelling at year 3 leaves three outputs in tab.
        if (progress && !progress(year))
            return false;
    }
    return true;
}

TTabTabImpactGraphique BuildEvolutionSeries(const QList<TLCAOutput> &tab, const TEvolutionSeries &series,
                                            double divisor, const TLCAPrefs &prefs)
{
    struct TSeries {
        bool on;
        TLCAImpacts (*value)(const TLCAOutput &);
        int colour;
    } const all[] = {
        {series.materials, [](const TLCAOutput &o) { return o.impPhases.impTotal; }, prefs.colTotalMaterials},
        {series.technical, [](const TLCAOutput &o) { return o.impEquipment.impTotal; },
         prefs.colTotalTechnical},
        {series.energy, [](const TLCAOutput &o) { return o.impEnergy.impTotal; }, prefs.colTotalEnergy},
        {series.total, [](const TLCAOutput &o) { return o.impTotal; }, prefs.colTotal},
    };
    TTabTabImpactGraphique list;
    for (const TSeries &s : all) {
        if (!s.on)
            continue;
        TTabImpactGraphique entries;
        entries.reserve(tab.size());
        for (const TLCAOutput &out : tab)
            AddImpactColour(entries, DivideImpacts(s.value(out), divisor), s.colour);
        // Groups switched off leave no gap: with materials off, the next group shown is at index
        // 0.
        list.append(entries);
    }
    return list;
}
