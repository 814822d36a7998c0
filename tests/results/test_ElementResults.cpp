// What the element, window, layer and energy result pages draw, worked out
// without widgets: phase entries under the boxes and views, the view
// buttons, the unit and condensation texts, the energy input status.

#include "ResultsFakes.h"

#include "results/ElementResults.h"

#include "support/FakeProjectHost.h"

#include "meImpacts/LCAPrefs.h"

#include <gtest/gtest.h>

namespace
{

// The total is the sum of the four phases for each indicator: 10 + 1 + 5 + 2 = 18, up to 40 + 4 +
// 8 + 2 = 54. Whoever changes a phase has to adjust the total by hand.
TLCAMatOutput Output()
{
    TLCAMatOutput o;
    o.impManufacturing = Imp(10, 20, 30, 40);
    o.impTransport = Imp(1, 2, 3, 4);
    o.impReplacement = Imp(5, 6, 7, 8);
    o.impElimination = Imp(2, 2, 2, 2);
    o.impTotal = Imp(18, 30, 42, 54);
    return o;
}

// Reduces the entries to their colours. As the test below gives each phase its own colour number,
// the list shows which phases are present and in what order.
QList<int> Colours(const TTabImpactGraphique &entries)
{
    QList<int> list;
    for (const TImpactGraphique &e : entries)
        list << e.couleur;
    return list;
}

} // namespace

TEST(ElementResults, TheLastCheckedViewButtonWins)
{
    // The buttons are weighed in the order separated, stacked, pie, and a later one overrides an
    // earlier one: separated with pie gives pie. With no button checked the view falls back to
    // side by side.
    struct Case {
        bool separated, stacked, pie;
        TChartTypes expected;
    } cases[] = {
        {true, false, false, TChartTypes::side}, {false, true, false, TChartTypes::stacked},
        {false, false, true, TChartTypes::pie},  {true, true, false, TChartTypes::stacked},
        {true, false, true, TChartTypes::pie},   {false, false, false, TChartTypes::side},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChartTypeOf(c.separated, c.stacked, c.pie), c.expected)
            << c.separated << c.stacked << c.pie;
}

TEST(ElementResults, PhaseEntriesFollowTheirPageOrderAndDropTheTotalFromPies)
{
    TLCAPrefs prefs;
    // Plain numbers from 1 to 5, all different, so that a colour list such as 1, 3, 4, 2, 5 reads
    // directly as the order of the phases.
    prefs.colManufacturing = 1;
    prefs.colTransport = 2;
    prefs.colReplacement = 3;
    prefs.colElimination = 4;
    prefs.colTotalMaterials = 5;
    TPhaseSwitches all;
    // The total is off unless switched on, while the four phases are on from the start; the
    // expected lists depend on both defaults.
    all.total = true;

    // The element and the window: manufacturing, replacement, elimination,
    // transport; the total in stack 2.
    TTabImpactGraphique element = ElementPhaseEntries(Output(), all, prefs, 2, false);
    EXPECT_EQ(Colours(element), (QList<int>{1, 3, 4, 2, 5}));
    EXPECT_EQ(element.last().id, 2);
    // Manufacturing has 20 for the second indicator and arrives as 10, so the 2 passed in the call
    // divides the figures. The total goes the same way, from 54 to 27.
    EXPECT_DOUBLE_EQ(element.first().impacts[2], 10);
    EXPECT_DOUBLE_EQ(element.last().impacts[4], 27);
    // One layer: manufacturing, transport, replacement, elimination; total in stack 1.
    TTabImpactGraphique layer = LayerPhaseEntries(Output(), all, prefs, 1, false);
    EXPECT_EQ(Colours(layer), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(layer.last().id, 1);
    // The four phases share stack 0 and pile up there. The total stands in a stack of its own, as
    // it would otherwise be counted on top of its parts.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layer[i].id, 0);

    // The total switch is still on here; it is the pie flag that removes the total, since a pie
    // with it would show the sum beside its own parts.
    EXPECT_EQ(Colours(ElementPhaseEntries(Output(), all, prefs, 1, true)), (QList<int>{1, 3, 4, 2}));
    EXPECT_EQ(Colours(LayerPhaseEntries(Output(), all, prefs, 1, true)), (QList<int>{1, 2, 3, 4}));

    TPhaseSwitches none;
    none.manufacturing = none.replacement = none.elimination = none.transport = false;
    EXPECT_TRUE(LayerPhaseEntries(Output(), none, prefs, 1, false).isEmpty());
    // One phase switched back on gives exactly one entry, with its own colour and not the first of
    // the list.
    none.transport = true;
    EXPECT_EQ(Colours(ElementPhaseEntries(Output(), none, prefs, 1, false)), (QList<int>{2}));
}

TEST(ElementResults, UnitsPerSquareMetreReadEnergyInMegajoules)
{
    // The object is not passed to the function under test; it must exist while the texts are read.
    // The units are spelt in different cases on purpose: kWh and KWH eq must both become
    // megajoules, and the suffix eq must survive.
    ResultsIndicators indicators(
        {{{"UBP", "pt", 0}, {"nre", "kWh", 1}, {"GWP", "kg CO2-eq", 2}, {"CED", "KWH eq", 1}}});
    // Indicators are counted from 1, so 1 is the first entry of the list above.
    EXPECT_EQ(IndicatorUnitPerM2Text(1), QStringLiteral(" [pt/m²]"));
    EXPECT_EQ(IndicatorUnitPerM2Text(2), QStringLiteral(" [MJ/m²]"));
    EXPECT_EQ(IndicatorUnitPerM2Text(3), QStringLiteral(" [kg CO2-eq/m²]"));
    EXPECT_EQ(IndicatorUnitPerM2Text(4), QStringLiteral(" [MJ eq/m²]"));
}

TEST(ElementResults, TheCondensationVerdictNamesTheLatestDryMonth)
{
    FakeProjectHost host;
    host.texts = {{QStringLiteral("glaser_elem_ok"), QStringLiteral("ok")},
                  {QStringLiteral("month1"), QStringLiteral("janvier")},
                  {QStringLiteral("month7"), QStringLiteral("juillet")}};
    TGlaserProblems problems;
    // Without a problem there is no month to take, and the text names January.
    EXPECT_EQ(GlaserVerdictText(TGlaserRisk::glarisk_ok, problems), QStringLiteral("ok(janvier)"));
    TGlaserProblem p;
    p.FirstDryMonth = 5;
    problems << p;
    p.FirstDryMonth = 7;
    problems << p;
    // A problem with -1 has no dry month. It comes last in the list, so the expected July shows
    // that the largest month is taken and not the last one read.
    p.FirstDryMonth = -1;
    problems << p;
    EXPECT_EQ(GlaserVerdictText(TGlaserRisk::glarisk_ok, problems), QStringLiteral("ok(juillet)"));
    // The month is added to the ok verdict alone; the other two come back without it although the
    // problems are the same.
    EXPECT_EQ(GlaserVerdictText(TGlaserRisk::glarisk_never, problems), QStringLiteral("never"));
    EXPECT_EQ(GlaserVerdictText(TGlaserRisk::glarisk_ko, problems), QStringLiteral("ko"));
}

TEST(ElementResults, EnergyInputStatus)
{
    const TGUID carrier(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
    // Builds a use whose vectors all have the carrier set, from pairs of efficiency and cover. A
    // case without a carrier has to clear it afterwards.
    auto use = [&carrier](double consumption, QList<std::pair<double, double>> vectors) {
        TLCAEnergy e;
        e.consumption = consumption;
        for (auto [efficiency, cover] : vectors) {
            TLCAEnergyVector v;
            v.input.guid = carrier;
            v.input.efficiency = efficiency;
            v.input.cover = cover;
            e.vectors << v;
        }
        return e;
    };
    TLCAEnergy withoutCarrier = use(100, {{0.9, 0.5}, {1, 0.5}});
    // Clears the carrier of the second vector only, so one incomplete vector among good ones is
    // enough for status 6.
    withoutCarrier.vectors[1].input.guid = TGUID();
    struct Case {
        const char *name;
        TLCAEnergy use;
        int status;
    } cases[] = {
        {"complete", use(100, {{0.9, 1}, {1, 0.5}}), 4},
        {"a vector without efficiency", use(100, {{0.9, 1}, {0, 1}}), 6},
        {"a vector without cover", use(100, {{0.9, 0}}), 6},
        {"a vector without its energy carrier", withoutCarrier, 6},
        {"consumption without vector", use(100, {}), 6},
        {"vectors without consumption", use(0, {{1, 1}}), 6},
        {"empty", use(0, {}), 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EnergyInputStatus(c.use), c.status) << c.name;
}
