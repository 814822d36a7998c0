#pragma once

// What the result pages of one element, one window, one layer, the
// technical installations and the energy draw, worked out without widgets:
// the chart entries of the life-cycle phases under the page's switches,
// the chart type of a group of view buttons, the unit and verdict texts of
// the element page and the input status of an energy use.

#include "results/LCACharts.h"

#include "materials/Glaser.h"
#include "meImpacts/LCATypes.h"

#include <QString>

struct TLCAPrefs;

// The phase boxes of a page, each as checked and enabled.
struct TPhaseSwitches {
    bool manufacturing = true;
    bool replacement = true;
    bool elimination = true;
    bool transport = true;
    bool total = false;
};

// The view buttons read in the order separated, stacked, pie, the last
// checked one winning; side by side when none is.
TChartTypes ChartTypeOf(bool separated, bool stacked, bool pie);

// The phases of an element or a window: manufacturing, replacement,
// elimination, transport, each divided by divisor; then, unless the view is
// a pie, the total in a stack of its own (id 2).
TTabImpactGraphique ElementPhaseEntries(const TLCAMatOutput &output, const TPhaseSwitches &on,
                                        const TLCAPrefs &prefs, double divisor, bool pie);
// The phases of one layer: manufacturing, transport, replacement,
// elimination; then, unless the view is a pie, the total (id 1).
TTabImpactGraphique LayerPhaseEntries(const TLCAMatOutput &output, const TPhaseSwitches &on,
                                      const TLCAPrefs &prefs, double divisor, bool pie);

// " [unit/m²]" of the indicator at the position; the energy indicators
// (NRE, CED) read in MJ.
QString IndicatorUnitPerM2Text(TIndPos position);

// The element page's condensation verdict: "never", "ok(<month>)" with the
// latest first dry month of the problems (at least 1), or "ko".
QString GlaserVerdictText(TGlaserRisk risk, const TGlaserProblems &problems);
// What stands in the place of that verdict where the check cannot run on a
// section of the construction (TConstruction::GlaserCheckable): the words
// of the construction editor's condensation tab.
QString CondensationImpossibleText();

// The picture index of an energy use's input state: 4 complete, 6 partial
// or faulty (a vector without its energy carrier among them), 5 empty.
int EnergyInputStatus(const TLCAEnergy &use);

// The line under a total over the building's elements, in the program's
// language, naming the elements it leaves out because they are not
// computed (LCANotComputedNote); empty when every element counts.
QString NotComputedNote(const TLCABuilding &building);
