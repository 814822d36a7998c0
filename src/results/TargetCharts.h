#pragma once

// The target tab of the building's LCA page as plain data: which sheet the
// norm shows (Minergie-ECO and SNBS: two gauges with rating panels or
// thumbs; 2000-watt: six gauges), the texts of its labels, what each gauge
// draws and the state of each thumb picture. The page applies them to its
// controls.
//
// The targets are the engine's limits per m² of reference area and per
// year: F = lifespan x reference area turns them into the building's
// values, shown divided by the page's divisor D.

#include "meImpacts/LCATypes.h"

#include <QString>

#include <array>

enum class TTargetSheet {
    tsNone,    // the tab keeps what it showed
    tsMECO,    // Minergie-ECO, SNBS
    tsSIA2040, // 2000-watt
};
TTargetSheet TargetSheetOfNorm(TLCANorm norm);

// The pictures of a thumb image, by state.
enum TThumbState {
    thUpGreen = 2,  // at or below the target
    thUpOrange = 3, // at or below the limit
    thDownRed = 4,  // above the limit, or nothing to compare with
};

// What one DrawGaugeChart call gets.
struct TGaugeInput {
    QString title;
    double value = 0;
    double target = 0;
    double limit = 0;
};

struct TTargetInputs {
    TLCANorm norm = TLCANorm::cnMinergieEco;
    TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2011;
    TLCAThreshold threshold = TLCAThreshold::limNone;
    double referenceArea = 0; // the project's reference area
    int lifespan = 0;         // the building lifespan
    bool perM2 = false;       // the page's switches, for the unit texts
    bool perYear = false;
};

struct TMECOSheet {
    bool rating = false; // SNBS rating panels instead of thumbs
    bool gwpGroupVisible = false;
    bool filled = false; // false when NRE or GWP is not among the current indicators
    QString totalNRE, totalGWP;
    QString limitNRE1, limitNRE2, limitGWP1, limitGWP2;
    TGaugeInput gaugeNRE, gaugeGWP;
    bool thumbsVisible = false;
    TThumbState thumbNRE = thDownRed;
    TThumbState thumbGWP = thDownRed;
};

// The six gauges in the order construction, operation, total; NRE then GWP.
enum TSIA2040Gauge { g2040Const = 0, g2040Expl = 1, g2040Total = 2 };

struct TSIA2040Indicator {
    bool filled = false; // the indicator is among the current ones
    std::array<QString, 3> labels;
    std::array<TGaugeInput, 3> gauges;
    TThumbState thumb = thDownRed;
};

struct TSIA2040Sheet {
    bool filled = false; // false when F or D is 0: the sheet shows, nothing is refreshed
    TSIA2040Indicator nre, gwp;
};

// The Minergie-ECO / SNBS sheet for the building's output divided by D.
TMECOSheet ComputeMECOSheet(const TLCAOutput &output, double divisor, const TTargetInputs &inputs);
// The 2000-watt sheet.
TSIA2040Sheet ComputeSIA2040Sheet(const TLCAOutput &output, double divisor, const TTargetInputs &inputs);
