/*
 * Turns a building's computed impacts into the rows of a numeric table and into the drawable
 * entries of its life-cycle charts. The table side pairs row texts with impacts purely by index.
 * The chart side runs on static tables that tie a getter on the building's output to a colour
 * member of the preferences, so one loop serves the three legend groups, and the excavations
 * follow on their own. The legend is both input and output: its checks and captions are read,
 * while its enabled and swatch states are rewritten at each build.
 */
#include "results/ProjectLCAResults.h"

#include "results/ResultGrids.h"

#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCATableViews.h"

#include <QAbstractItemModel>

// Index i here names the impacts at index i of ProjectLCAGridImpacts, shown in grid row i + 1:
// "totalMaterials" at index 4 labels row 5. A row added or moved in one array must be added or
// moved in the other.
const std::array<TGridRowText, 22> ProjectLCAGridRowTexts{{
    {"phManufacturing", "Fabrication"},
    {"phTransport", "transport"},
    {"phReplacement", "Remplacement"},
    {"phEelimination", "Elimination"},
    {"totalMaterials", "Total matériaux"},
    {"tecProduction", "Production"},
    {"tecDistribDiff", "Distrib. & diffusion"},
    {"tecSanitary", "Install.santaires"},
    {"tecElectrical", "Install.électriques"},
    {"tecVentilation", "Ventilation"},
    {"tecPV", "Solaire PV"},
    {"tecSTC", "Solaire thermique"},
    {"totalTechnical", "Total install. techniques"},
    {"energyHeating", "Heating"},
    {"energyDHW", "DHW"},
    {"energyCooling", "Climatisation"},
    {"energyLighting", "Eclairage"},
    {"energyVentilation", "Ventilation"},
    {"energyEquipment", "Equipements divers"},
    {"totalEnergy", "Total énergie"},
    {"Excavations", "Excavations"},
    {"Total", "Total"},
}};

// The materials total and the overall total are read ready-made from the output, while the
// technical and energy totals are summed here from the equipment and energies. The legend takes
// its technical and energy figures from building.output instead, so the two views draw on
// different members of the building.
std::array<TLCAImpacts, 22> ProjectLCAGridImpacts(const TLCABuilding &b)
{
    const TLCAOutput &o = b.output;
    const TLCAEquipments &eq = b.equipment;
    const TLCAEnergies &en = b.energies;
    return {{
        o.impPhases.impManufacturing,
        o.impPhases.impTransport,
        o.impPhases.impReplacement,
        o.impPhases.impElimination,
        o.impPhases.impTotal,
        eq.production.output.impTotal,
        eq.distribution.output.impTotal,
        eq.sanitary.output.impTotal,
        eq.electrical.output.impTotal,
        eq.ventilation.output.impTotal,
        eq.pv.output.impTotal,
        eq.stc.output.impTotal,
        GetEquipmentsTotal(eq).impTotal,
        en.heating.output,
        en.dhw.output,
        en.cooling.output,
        en.lighting.output,
        en.ventilation.output,
        en.equipment.output,
        GetEnergiesTotal(en),
        o.impPrepWork.impTotal,
        o.impTotal,
    }};
}

void FillProjectLCAGrid(QAbstractItemModel &grid, const TLCABuilding &building, double divisor)
{
    const std::array<TLCAImpacts, 22> rows = ProjectLCAGridImpacts(building);
    // The offset of 1 skips the title row and column 0 with its texts: r = 0 fills row 1 and r =
    // 21 fills row 22.
    for (int r = 0; r < int(rows.size()); ++r)
        FillResultGridRow(grid, rows[std::size_t(r)], r + 1, 1, divisor);
}

// ---- the legend ---------------------------------------------------------------------------

namespace
{

// The getter is a plain function pointer, so the lambdas in the tables must not capture anything.
// The colour is a pointer to member, which lets it be read from whichever preferences are passed
// at build time.
struct TLegendPart {
    TLCAImpacts (*impacts)(const TLCAOutput &);
    int TLCAPrefs::*colour;
};

// The components of each group in entry order, and the group totals; the
// order here is the order of TProjectLegend's boxes.
const TLegendPart MaterialParts[] = {
    {[](const TLCAOutput &o) { return o.impPhases.impManufacturing; }, &TLCAPrefs::colManufacturing},
    {[](const TLCAOutput &o) { return o.impPhases.impReplacement; }, &TLCAPrefs::colReplacement},
    {[](const TLCAOutput &o) { return o.impPhases.impElimination; }, &TLCAPrefs::colElimination},
    {[](const TLCAOutput &o) { return o.impPhases.impTransport; }, &TLCAPrefs::colTransport},
};
// Entry i belongs to the legend box components[i], so reordering a table changes which box
// switches which part. Materials show that this order is independent of the grid: transport is
// last there but second in the grid rows.
const TLegendPart TechnicalParts[] = {
    {[](const TLCAOutput &o) { return o.impEquipment.impProduction; }, &TLCAPrefs::colTecProd},
    {[](const TLCAOutput &o) { return o.impEquipment.impDistribution; }, &TLCAPrefs::colTecDistrib},
    {[](const TLCAOutput &o) { return o.impEquipment.impSanitary; }, &TLCAPrefs::colTecSanitary},
    {[](const TLCAOutput &o) { return o.impEquipment.impElectrical; }, &TLCAPrefs::colTecElectrical},
    {[](const TLCAOutput &o) { return o.impEquipment.impVentilation; }, &TLCAPrefs::colTecVentilation},
    {[](const TLCAOutput &o) { return o.impEquipment.impPV; }, &TLCAPrefs::colTecPV},
    {[](const TLCAOutput &o) { return o.impEquipment.impSTC; }, &TLCAPrefs::colTecSTC},
};
const TLegendPart EnergyParts[] = {
    {[](const TLCAOutput &o) { return o.impEnergy.impHeating; }, &TLCAPrefs::colEnergyHeating},
    {[](const TLCAOutput &o) { return o.impEnergy.impDHW; }, &TLCAPrefs::colEnergyDHW},
    {[](const TLCAOutput &o) { return o.impEnergy.impCooling; }, &TLCAPrefs::colEnergyCooling},
    {[](const TLCAOutput &o) { return o.impEnergy.impLighting; }, &TLCAPrefs::colEnergyLighting},
    {[](const TLCAOutput &o) { return o.impEnergy.impVentilation; }, &TLCAPrefs::colEnergyVentilation},
    {[](const TLCAOutput &o) { return o.impEnergy.impEquipment; }, &TLCAPrefs::colEnergyEquipment},
};
// Indexed by group, in step with GroupStack and GroupParts: 0 materials, 1 technical
// installations, 2 energy.
const TLegendPart GroupTotals[] = {
    {[](const TLCAOutput &o) { return o.impPhases.impTotal; }, &TLCAPrefs::colTotalMaterials},
    {[](const TLCAOutput &o) { return o.impEquipment.impTotal; }, &TLCAPrefs::colTotalTechnical},
    {[](const TLCAOutput &o) { return o.impEnergy.impTotal; }, &TLCAPrefs::colTotalEnergy},
};
const TLegendPart Excavations = {[](const TLCAOutput &o) { return o.impPrepWork.impTotal; },
                                 &TLCAPrefs::colExcavations};
constexpr int GroupStack[] = {0, 0, 1};

// Keeps the length beside the pointer, because the part arrays differ in size and lose it when
// they decay to pointers.
struct TGroupParts {
    const TLegendPart *parts;
    int count;
};
const TGroupParts GroupParts[] = {
    {MaterialParts, int(std::size(MaterialParts))},
    {TechnicalParts, int(std::size(TechnicalParts))},
    {EnergyParts, int(std::size(EnergyParts))},
};

bool AllZero(const TLCAImpacts &impacts)
{
    return SameImpacts(impacts, TLCAImpacts());
}

// Takes undivided impacts and divides them here, so the zero tests of the callers work on the raw
// figures.
void AddEntry(TTabImpactGraphique &entries, const TLCAImpacts &impacts, double divisor, int colour,
              const QString &name, int stack)
{
    AddImpactGraphique(entries, DivideImpacts(impacts, divisor), colour, name, stack, false,
                       TBrushStyle::bsSolid);
}

} // namespace

TProjectLegend MakeProjectLegend()
{
    TProjectLegend legend;
    // Gives the groups 4, 7 and 6 boxes. Their captions stay empty, and the caller has to fill
    // them before a build if the chart entries are to carry names.
    for (int g = 0; g < 3; ++g)
        legend.groups[std::size_t(g)].components.resize(GroupParts[g].count);
    legend.excavations.enabled = false;
    return legend;
}

// For each group the enabled states are settled first, then the swatches that depend on them, then
// the entries. The checks themselves are never changed here, so a box that gets disabled keeps its
// check and is drawn again once it is enabled.
TTabImpactGraphique BuildProjectLifeCycleEntries(TProjectLegend &legend, const TLCABuilding &building,
                                                 const TLCAPrefs &prefs, double divisor)
{
    const TLCAOutput &o = building.output;
    TTabImpactGraphique entries;
    for (int g = 0; g < 3; ++g) {
        TLegendGroup &group = legend.groups[std::size_t(g)];
        const TGroupParts &parts = GroupParts[g];
        // The loops below index components up to parts.count, so a legend whose lists have another
        // length is fitted first.
        if (group.components.size() != parts.count)
            group.components.resize(parts.count);
        const TLegendPart &totalPart = GroupTotals[g];

        for (int i = 0; i < parts.count; ++i) {
            TLegendBox &box = group.components[i];
            // A checked total disables the components, so that the same impacts are not drawn
            // twice. With parts 10, 20, 0 and 5 and the total 35, a checked total draws 35 alone;
            // unchecked, the boxes for 10, 20 and 5 become available and the zero one stays
            // disabled. In a fresh legend the totals are checked, so the first build draws no
            // components.
            box.enabled = !AllZero(parts.parts[i].impacts(o)) && !group.total.checked && group.checked;
        }
        group.total.enabled = !AllZero(totalPart.impacts(o)) && group.checked;
        for (TLegendBox &box : group.components)
            box.swatchVisible = box.checked && box.enabled && group.checked;
        group.total.swatchVisible = group.total.checked && group.total.enabled && group.checked;

        // Leaves only after the states are set, so the boxes of an unchecked group still become
        // disabled and lose their swatches.
        if (!group.checked)
            continue;
        for (int i = 0; i < parts.count; ++i) {
            const TLegendBox &box = group.components[i];
            if (box.checked && box.enabled)
                AddEntry(entries, parts.parts[i].impacts(o), divisor, prefs.*(parts.parts[i].colour),
                         box.caption, GroupStack[g]);
        }
        if (group.total.checked && group.total.enabled)
            AddEntry(entries, totalPart.impacts(o), divisor, prefs.*(totalPart.colour), group.total.caption,
                     GroupStack[g]);
    }

    TLegendBox &exc = legend.excavations;
    // No header check and no total apply here: a non-zero impact enables the box, and its own
    // check decides the drawing.
    exc.enabled = !AllZero(Excavations.impacts(o));
    exc.swatchVisible = exc.checked && exc.enabled;
    if (exc.swatchVisible)
        AddEntry(entries, Excavations.impacts(o), divisor, prefs.*(Excavations.colour), exc.caption, 0);
    return entries;
}

TChartParams ProjectLifeCycleChartParams(const TProjectChartOptions &options)
{
    // If no radio button is set, the chart type stays at the default of TChartParams. Since
    // separated starts as true, setting just pie to true still gives a pie, because pie is read
    // later.
    TChartParams p;
    // The radio buttons are read in this order; the last checked one wins.
    if (options.separated)
        p.chartType = TChartTypes::side;
    if (options.stacked)
        p.chartType = TChartTypes::stacked;
    if (options.pie)
        p.chartType = TChartTypes::pie;
    p.showValues = options.showValues ? 1 : 0;
    p.d3 = options.view3D;
    p.slope = 30;
    p.bym2 = options.perM2;
    p.byYear = options.perYear;
    // The entries of BuildProjectLifeCycleEntries are already divided; another divisor here would
    // ask for a second division.
    p.divisor = 1;
    return p;
}
