// The building's LCA page as data: the 22 rows of its table, the legend
// rules of its life-cycle charts, and the divisors of the result pages.

#include "ResultsFakes.h"

#include "results/ProjectLCAResults.h"
#include "results/ResultsDivisors.h"

#include "support/FakeProjectHost.h"

#include "meImpacts/LCAPrefs.h"
#include "project/PirdProject.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace
{

// A building whose every source of a table row holds its own numbers: row r
// reads (r, 10 r, 0.5 r, 1000 r).
TLCABuilding DistinctBuilding()
{
    // Rows 13 and 20 are missing from the first block because the grid adds them up itself. The
    // values 13 and 20 set further down are for the legend, which reads the stored totals.
    TLCABuilding b;
    const auto v = [](int r) { return Imp(r, 10.0 * r, 0.5 * r, 1000.0 * r); };
    TLCAOutput &o = b.output;
    o.impPhases.impManufacturing = v(1);
    o.impPhases.impTransport = v(2);
    o.impPhases.impReplacement = v(3);
    o.impPhases.impElimination = v(4);
    o.impPhases.impTotal = v(5);
    b.equipment.production.output.impTotal = v(6);
    b.equipment.distribution.output.impTotal = v(7);
    b.equipment.sanitary.output.impTotal = v(8);
    b.equipment.electrical.output.impTotal = v(9);
    b.equipment.ventilation.output.impTotal = v(10);
    b.equipment.pv.output.impTotal = v(11);
    b.equipment.stc.output.impTotal = v(12);
    b.energies.heating.output = v(14);
    b.energies.dhw.output = v(15);
    b.energies.cooling.output = v(16);
    b.energies.lighting.output = v(17);
    b.energies.ventilation.output = v(18);
    b.energies.equipment.output = v(19);
    o.impPrepWork.impTotal = v(21);
    o.impTotal = v(22);
    // What the legend reads.
    o.impEquipment.impProduction = v(6);
    o.impEquipment.impTotal = v(13);
    o.impEnergy.impHeating = v(14);
    o.impEnergy.impTotal = v(20);
    return b;
}

TEST(ProjectLCAGrid, EachOfTheTwentyTwoRowsShowsItsOwnSource)
{
    ResultsIndicators indicators;
    const TLCABuilding b = DistinctBuilding();
    // The rows are counted from 0 here, so table row 13 is rows[12], while the values inside a row
    // are counted from 1.
    const auto rows = ProjectLCAGridImpacts(b);
    // Row 13 sums the seven installations, row 20 the six uses.
    EXPECT_EQ(rows[12][1], 6 + 7 + 8 + 9 + 10 + 11 + 12);
    // The six uses add up to 99, so the second value is 990; the stored energy total would have
    // given 200, which shows that the row is summed and not copied.
    EXPECT_EQ(rows[19][2], 10.0 * (14 + 15 + 16 + 17 + 18 + 19));
    for (int r = 1; r <= 22; ++r) {
        // The two sum rows are left out because they do not follow the pattern; they are checked
        // above.
        if (r == 13 || r == 20)
            continue;
        EXPECT_EQ(rows[std::size_t(r - 1)], Imp(r, 10.0 * r, 0.5 * r, 1000.0 * r)) << r;
    }

    // The model has one row more than the table: row 0 holds the titles, so table row r stands at
    // model row r, and column 0 is kept for the headings.
    QStandardItemModel grid(ProjectLCAGridRows, 5);
    // Put in beforehand to prove that filling the grid leaves the title row alone.
    grid.setData(grid.index(0, 1), "title");
    FillProjectLCAGrid(grid, b, 1);
    EXPECT_EQ(grid.index(0, 1).data().toString(), "title");
    EXPECT_EQ(grid.index(1, 1).data().toString(), "1");
    EXPECT_EQ(grid.index(4, 3).data().toString(), "2");      // 0.5 x 4, two digits
    EXPECT_EQ(grid.index(22, 4).data().toString(), "22000"); // the building's total
    EXPECT_EQ(grid.index(21, 2).data().toString(), "210");
    EXPECT_FALSE(grid.index(5, 0).data().isValid()); // column 0 keeps its heading
    // With a divisor every cell is divided.
    FillProjectLCAGrid(grid, b, 100);
    EXPECT_EQ(grid.index(22, 4).data().toString(), "220");
    // Row 7 has 3.5 as its third value; divided by 100 it is 0.035, printed with two digits as
    // 0.04.
    EXPECT_EQ(grid.index(7, 3).data().toString(), "0.04"); // 3.5 / 100
    // A divisor below 1 counts as 1.
    FillProjectLCAGrid(grid, b, 0.2);
    // Dividing by 0.2 would print 1100. The 220 also shows that a second fill starts from the
    // building and not from the cells divided by 100 before.
    EXPECT_EQ(grid.index(22, 2).data().toString(), "220");
    EXPECT_EQ(ProjectLCAGridRowTexts.front().ident, QByteArray("phManufacturing"));
    EXPECT_EQ(ProjectLCAGridRowTexts.back().ident, QByteArray("Total"));
}

// Each test changes a few boxes or impacts and calls BuildProjectLifeCycleEntries, which returns
// the chart entries and also writes the enabled and swatchVisible states back into the legend.
struct LegendFixture : ::testing::Test {
    TLCABuilding building = DistinctBuilding();
    TProjectLegend legend = MakeProjectLegend();
    TLCAPrefs prefs = LCAPrefsDefault();

    LegendFixture()
    {
        // The rows follow the order of the legend's groups and of the boxes in them. They are of
        // unequal length, so the loop below is bound by the group's own component count and not by
        // 7.
        const char *names[3][7] = {{"fab", "rempl", "elim", "transp"},
                                   {"prod", "distr", "sanit", "elec", "vent", "pv", "stc"},
                                   {"chauff", "ecs", "clim", "eclair", "vent", "equip"}};
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < legend.groups[std::size_t(g)].components.size(); ++i)
                legend.groups[std::size_t(g)].components[i].caption = QString::fromLatin1(names[g][i]);
            legend.groups[std::size_t(g)].total.caption = QStringLiteral("total%1").arg(g);
            // Totals unchecked: the components are drawn.
            legend.groups[std::size_t(g)].total.checked = false;
        }
        legend.excavations.caption = QStringLiteral("exc");
        TLCAOutput &o = building.output;
        // One indicator above zero is enough for a component to be drawn: "distr" appears in the
        // expected list although its other three values are 0.
        o.impEquipment.impDistribution = Imp(0, 7, 0, 0);
        o.impEquipment.impPV = TLCAImpacts(); // no photovoltaics
        o.impEnergy.impDHW = Imp(1, 1, 1, 1);
    }

    // The id tells the stacks apart: 1 for the energy uses, 0 for materials, installations and
    // excavations, as in "chauff/1" and "fab/0".
    QStringList Names(const TTabImpactGraphique &entries)
    {
        QStringList out;
        for (const TImpactGraphique &e : entries)
            out << e.nom + QLatin1Char('/') + QString::number(e.id);
        return out;
    }
};

TEST_F(LegendFixture, CheckedComponentsWithImpactsAreDrawnStackedByGroup)
{
    legend.groups[lgMaterials].components[1].checked = false; // no replacement
    const TTabImpactGraphique entries = BuildProjectLifeCycleEntries(legend, building, prefs, 10);
    // Besides the unchecked replacement, sanitary, electrical and the other installations are
    // absent because the fixture gives them no impacts. The excavations come last, after all
    // groups.
    EXPECT_EQ(Names(entries), (QStringList{"fab/0", "elim/0", "transp/0", "prod/0", "distr/0", "chauff/1",
                                           "ecs/1", "exc/0"}));
    // The manufacturing source is (1, 10, 0.5, 1000), divided here by the divisor 10.
    EXPECT_EQ(entries[0].impacts, Imp(0.1, 1, 0.05, 100));
    EXPECT_EQ(entries[0].couleur, prefs.colManufacturing);
    EXPECT_EQ(entries[5].couleur, prefs.colEnergyHeating);
    EXPECT_EQ(entries.last().couleur, prefs.colExcavations);
    for (const TImpactGraphique &e : entries)
        EXPECT_EQ(e.brushStyle, TBrushStyle::bsSolid);
    // An unchecked box stays enabled, its swatch hidden.
    EXPECT_TRUE(legend.groups[lgMaterials].components[1].enabled);
    EXPECT_FALSE(legend.groups[lgMaterials].components[1].swatchVisible);
    // A component without impacts is disabled, even checked.
    const TLegendBox &pv = legend.groups[lgTechnical].components[5];
    EXPECT_TRUE(pv.checked);
    // The checked state is left as the user set it while the box is disabled, so the choice is
    // still there if the component gets impacts later.
    EXPECT_FALSE(pv.enabled);
    EXPECT_FALSE(pv.swatchVisible);
    EXPECT_TRUE(legend.excavations.enabled);
}

TEST_F(LegendFixture, ACheckedTotalReplacesItsGroupsComponents)
{
    legend.groups[lgTechnical].total.checked = true;
    const TTabImpactGraphique entries = BuildProjectLifeCycleEntries(legend, building, prefs, 1);
    EXPECT_TRUE(Names(entries).contains("total1/0"));
    EXPECT_FALSE(Names(entries).contains("prod/0"));
    // The components are disabled without regard to their own check, since the total already holds
    // their impacts and drawing both would count them twice.
    for (const TLegendBox &b : legend.groups[lgTechnical].components) {
        EXPECT_FALSE(b.enabled);
        EXPECT_FALSE(b.swatchVisible);
    }
    EXPECT_TRUE(legend.groups[lgTechnical].total.enabled);
    EXPECT_TRUE(legend.groups[lgTechnical].total.swatchVisible);
    // The position is looked up by name because the total takes the place of the installations in
    // the middle of the list.
    EXPECT_EQ(entries[Names(entries).indexOf("total1/0")].couleur, prefs.colTotalTechnical);
}

TEST_F(LegendFixture, AnUncheckedGroupDrawsNothingAndDisablesItsBoxes)
{
    legend.groups[lgEnergy].checked = false;
    // The total is checked on purpose: the group's own box has to win over it.
    legend.groups[lgEnergy].total.checked = true;
    const TTabImpactGraphique entries = BuildProjectLifeCycleEntries(legend, building, prefs, 1);
    // Only energy entries carry the id 1, so no name ending in "/1" means that nothing of the
    // group was drawn.
    for (const QString &n : Names(entries))
        EXPECT_FALSE(n.endsWith("/1")) << n.toStdString();
    const TLegendGroup &energy = legend.groups[lgEnergy];
    for (const TLegendBox &b : energy.components) {
        EXPECT_FALSE(b.enabled);
        EXPECT_FALSE(b.swatchVisible);
    }
    EXPECT_FALSE(energy.total.enabled);
    EXPECT_FALSE(energy.total.swatchVisible);
}

TEST_F(LegendFixture, NoBoxCheckedGivesNoEntry)
{
    for (TLegendGroup &g : legend.groups) {
        for (TLegendBox &b : g.components)
            b.checked = false;
        g.total.checked = false;
    }
    legend.excavations.checked = false;
    EXPECT_TRUE(BuildProjectLifeCycleEntries(legend, building, prefs, 1).isEmpty());
    // Without preparatory works the excavations are disabled.
    building.output.impPrepWork.impTotal = TLCAImpacts();
    // Checked again, so that the disabled box below can only come from the missing impacts.
    legend.excavations.checked = true;
    // Called for its effect on the legend; the returned entries are not needed.
    BuildProjectLifeCycleEntries(legend, building, prefs, 1);
    EXPECT_FALSE(legend.excavations.enabled);
    EXPECT_FALSE(legend.excavations.swatchVisible);
}

TEST(ProjectLifeCycleParams, TheLastCheckedDisplayWinsAndThreeDHasItsSlope)
{
    TProjectChartOptions o;
    EXPECT_EQ(ProjectLifeCycleChartParams(o).chartType, TChartTypes::side);
    o.stacked = true;
    EXPECT_EQ(ProjectLifeCycleChartParams(o).chartType, TChartTypes::stacked);
    // stacked is still set here, so the pie is shown to take precedence over it.
    o.pie = true;
    EXPECT_EQ(ProjectLifeCycleChartParams(o).chartType, TChartTypes::pie);
    // The remaining switches are set together; those left off, such as byYear and showLimits, are
    // checked to stay off in the result.
    o.showValues = o.view3D = o.perM2 = true;
    const TChartParams p = ProjectLifeCycleChartParams(o);
    EXPECT_EQ(p.showValues, 1);
    EXPECT_TRUE(p.d3);
    EXPECT_EQ(p.slope, 30);
    EXPECT_TRUE(p.bym2);
    EXPECT_FALSE(p.byYear);
    EXPECT_FALSE(p.showLimits);
    EXPECT_FALSE(p.axis);
    EXPECT_EQ(p.divisor, 1);
}

TEST(ResultsDivisors, AreaAndLifespanClampedToOneOnTheirSwitches)
{
    FakeProjectHost host;
    TPirdProject project;
    // The host only borrows the project, and the lifespan and area lookups may go through it.
    host.project = &project;
    project.LCACalcNorm = TLCANorm::cnFreeCh; // the user sets the lifespan
    project.LCACalcOpts.useAllZones = true;
    // The divisor is the area times the lifespan, each counted only if its switch is on and each
    // at least 1: 500 x 60 = 30000, an area of 0.4 gives 1 x 60, a lifespan of 0 gives 500 x 1.
    struct Case {
        const char *name;
        double sre;
        int bls;
        bool m2, year;
        double divisor;
    } cases[] = {
        {"neither", 500, 60, false, false, 1},   {"per m²", 500, 60, true, false, 500},
        {"per year", 500, 60, false, true, 60},  {"both", 500, 60, true, true, 30000},
        {"small area", 0.4, 60, true, true, 60}, {"no lifespan", 500, 0, true, true, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project.setCatFloorArea(1, c.sre);
        project.setBls(c.bls);
        EXPECT_DOUBLE_EQ(ProjectDivisor(&project, c.m2, c.year), c.divisor);
    }
    EXPECT_EQ(ProjectDivisor(nullptr, true, true), 1);

    // The loop ended with a lifespan of 0, so area and lifespan are set afresh: 500 and 50 for the
    // cases below.
    project.setCatFloorArea(1, 500);
    project.setBls(50);
    // The element's own area goes before the reference area, so with all switches on it is 12 x 50
    // = 600 and not 500 x 50. The reference area counts only in whole-building mode; outside it
    // the year alone remains, 50.
    struct ElementCase {
        const char *name;
        double area;
        bool itemM2, building, sreM2, year;
        double divisor;
    } elements[] = {
        {"own area", 12, true, false, false, false, 12},
        {"own area first", 12, true, true, true, true, 600},
        {"reference area in whole-building mode", 12, false, true, true, false, 500},
        {"reference area outside it: nothing", 12, false, false, true, true, 50},
        {"small element", 0.3, true, false, false, false, 1},
    };
    for (const ElementCase &c : elements) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ElementDivisor(&project, c.area, c.itemM2, c.building, c.sreM2, c.year), c.divisor);
    }
    // Without a project even the element's own area of 12 is not applied.
    EXPECT_EQ(ElementDivisor(nullptr, 12, true, true, true, true), 1);
    // The project is declared after the host and so destroyed first; the pointer is cleared to
    // keep the host from holding a dead object.
    host.project = nullptr;
}

} // namespace
