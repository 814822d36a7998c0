#pragma once

// The building's LCA page as plain data: the 22 rows of its numeric table
// (materials by phase, technical installations, energy uses, preparatory
// works, totals), and the legend of its life-cycle charts, whose check
// boxes decide which parts of the building are drawn.

#include "results/LCACharts.h"

#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>

#include <array>

class QAbstractItemModel;
struct TLCAPrefs;

// ---- the numeric table ------------------------------------------------------------

inline constexpr int ProjectLCAGridRows = 23; // row 0 holds the indicator titles

struct TGridRowText {
    const char *ident;
    const char *french;
};
// The texts of column 0, rows 1 to 22 (translated with their idents).
extern const std::array<TGridRowText, 22> ProjectLCAGridRowTexts;

// The impacts of rows 1 to 22 (index 0 is row 1).
std::array<TLCAImpacts, 22> ProjectLCAGridImpacts(const TLCABuilding &building);

// Columns 1 to 4 of rows 1 to 22: the values divided by max(1, divisor),
// formatted with each indicator's digits.
void FillProjectLCAGrid(QAbstractItemModel &grid, const TLCABuilding &building, double divisor);

// ---- the legend of the life-cycle charts ----------------------------------------------

// One check box of the legend with the swatch beside it.
struct TLegendBox {
    QString caption;
    bool checked = true;
    bool enabled = true;
    bool swatchVisible = true;
};

// A group box with its header check: materials, technical installations,
// energy. Excavations have a box of their own and no header.
struct TLegendGroup {
    bool checked = true;
    QList<TLegendBox> components;
    TLegendBox total;
};

enum TLegendGroupIndex { lgMaterials = 0, lgTechnical = 1, lgEnergy = 2 };

struct TProjectLegend {
    std::array<TLegendGroup, 3> groups;
    TLegendBox excavations;
};

// A legend as the page starts: every box checked and enabled (the
// excavations disabled until a drawing), with the components of each group.
TProjectLegend MakeProjectLegend();

// Sets every box's enabled state and swatch from the building and the
// checks, and answers the entries of the charts: per checked group its
// checked and enabled components, then its total, then the excavations;
// impacts divided by the divisor, colours from the preferences, named by
// the boxes' captions, materials, technical installations and excavations
// stacked as group 0, energy as group 1.
TTabImpactGraphique BuildProjectLifeCycleEntries(TProjectLegend &legend, const TLCABuilding &building,
                                                 const TLCAPrefs &prefs, double divisor);

// The switches of the charts' display options.
struct TProjectChartOptions {
    bool separated = true;
    bool stacked = false;
    bool pie = false;
    bool showValues = false;
    bool view3D = false;
    bool perM2 = false;
    bool perYear = false;
};
TChartParams ProjectLifeCycleChartParams(const TProjectChartOptions &options);
