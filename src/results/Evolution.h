#pragma once

// The building's impacts year by year over its lifespan, and the series the
// evolution charts draw from them. The yearly loop is a plain function of
// the project and of a progress callback, so that the window drives it with
// its progress dialog and tests and benchmarks run it without widgets.

#include "results/LCACharts.h"

#include "meImpacts/LCATypes.h"

#include <QList>

#include <functional>

class TPirdProject;
struct TLCAPrefs;

// Told after each year (1-based) has been calculated; false asks to stop.
using TEvolutionProgress = std::function<bool(int year)>;

// For year 1 to lifespan: the project calculated for that year, its
// building output (an empty output when the year failed) appended to tab.
// The project is calculated again for its whole lifespan afterwards in every
// case, cancel and exception included, so that its building record holds
// the usual results. False when the progress asked to stop (tab then holds
// the years done).
bool CalcEvolution(TPirdProject &project, int lifespan, QList<TLCAOutput> &tab,
                   const TEvolutionProgress &progress);

// The four evolution series, in the order materials, technical
// installations, energy, total; a series whose switch is off is left out.
struct TEvolutionSeries {
    bool materials = true, technical = true, energy = true, total = true;
};

// One list per shown series, one entry per year divided by divisor (zeros
// when divisor is not above 0), in the preferences' colours.
TTabTabImpactGraphique BuildEvolutionSeries(const QList<TLCAOutput> &tab, const TEvolutionSeries &series,
                                            double divisor, const TLCAPrefs &prefs);
