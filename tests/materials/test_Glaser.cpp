/*
 * Checks the monthly vapour and condensation calculation for wall sections, mostly against figures
 * that can be redone by hand. BuildGlaserLayers cuts a section into slices, CalcGlaserMonth fills
 * in temperatures and pressures for a month, FindGlaserFirstMonth picks the month to start from,
 * and CalcGlaserMonthBalance carries the condensed water forward. All of them work on one
 * TGlaserSection, so they must be called in that order and the balance month after month. The last
 * part runs the whole chain through TConstruction::CalcGlaser with a fake climate.
 */
#include "ClimateArrayFake.h"
#include "materials/Construction.h"
#include "materials/Glaser.h"
#include "materials/Mathematique.h"
#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

namespace
{

TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

// Mineral wool 100 mm (mu 1) then a 10 mm board (mu 10000), inside out.
struct GlaserWall : ::testing::Test {
    FakeMaterialList list;
    TMaterial *wool = list.add("wool", 0.04, 30, 0.25, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 1);
    TMaterial *board = list.add("board", 0.2, 600, 0.5, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 10000);
    TMatSection section;
    // Runs after the member initialisers, so both materials already exist.
    GlaserWall() { section.layers = {Layer(wool, 0.1), Layer(board, 0.01)}; }

    void build(TGlaserSection &gs)
    {
        // The numbers are the largest thermal resistance of a slice, then the outer and the inner
        // surface resistance.
        BuildGlaserLayers(section, TParentEnveloppeType::evtp_wall, gs, 0.1, 0.04, 0.13);
    }
};

} // namespace

TEST_F(GlaserWall, SlicesAndJanuaryProfileMatchHandCalculation)
{
    TGlaserSection gs;
    build(gs);
    ASSERT_EQ(gs.layers.size(), 2);
    // The wool has R = 0.1 / 0.04 = 2.5 and is cut into 25 slices of 0.1, each 0.004 m thick. The
    // board has R = 0.05 and stays whole.
    ASSERT_EQ(gs.sublayers.size(), 26); // 25 slices of wool, one of board
    EXPECT_NEAR(gs.sublayers[0].Ws, 0.004, 1e-12);
    // Xs adds up thickness times mu: 0.1 * 1 + 0.01 * 10000 = 100.1.
    EXPECT_NEAR(gs.sublayers.last().Xs, 100.1, 1e-9);
    // 1 / (0.13 + 2.5 + 0.05 + 0.04) = 1 / 2.72.
    EXPECT_NEAR(gs.U, 0.367647, 1e-6);
    EXPECT_NEAR(gs.TotalAirThickEq, 0.1 + 100, 1e-9);

    const bool noDirect = CalcGlaserMonth(1, gs, 20, -5, 0.5, 0.8);
    EXPECT_FALSE(noDirect);
    const TGlaserSectionResult &r = gs.months[1];
    // 20 - 25 * 0.367647 * 0.13 = 18.8051. The pressures that follow are the relative humidity
    // times the saturation pressure at the air temperature.
    EXPECT_NEAR(r.TSupInt, 18.8051, 1e-4);
    EXPECT_NEAR(r.PInt, 1168.48, 0.01);
    EXPECT_NEAR(r.PExt, 320.94, 0.01);
    // Index 24 is the last wool slice, and its values belong to its outer end, where the board
    // begins. The undisturbed pressure there, 1167.63, is far above saturation at 430.52, which is
    // why the month reports condensation.
    const TGlaserResult &interface = gs.sublayers[24].glasers[1];
    EXPECT_NEAR(interface.T, -4.1728, 1e-4);
    EXPECT_NEAR(interface.Psat, 430.52, 0.01);
    EXPECT_NEAR(interface.PBase, 1167.63, 0.01);
}

TEST_F(GlaserWall, JanuaryCondensesAtInterfaceAndDriesInFebruary)
{
    TGlaserSection gs;
    build(gs);
    CalcGlaserMonth(1, gs, 20, -5, 0.5, 0.8);
    for (int m = 2; m <= 12; ++m)
        EXPECT_TRUE(CalcGlaserMonth(m, gs, 20, 20, 0.5, 0.5));
    // October to December are dry, so the search moves on into January.
    ASSERT_EQ(FindGlaserFirstMonth(gs, 10), 1);
    // The risk stays at ko until the balance finds a month in which the water is gone.
    EXPECT_EQ(gs.risk, TGlaserRisk::glarisk_ko);

    EXPECT_FALSE(CalcGlaserMonthBalance(1, gs));
    const TGlaserResult &jan = gs.sublayers[24].glasers[1];
    // Inflow less outflow: 3.9531 - 0.0006 = 3.9525. Being the first wet month, it has the same
    // accumulated amount Ma.
    EXPECT_NEAR(jan.Gc, 3.9525, 1e-4);
    EXPECT_NEAR(jan.Ma, 3.9525, 1e-4);
    // Flux in along the tangent through the interface, flux out through the board.
    const double K = 31 * 1.728e-5;
    EXPECT_NEAR(-gs.sublayers[24].glasers[1].a1, 3.9531, 1e-4);
    EXPECT_NEAR(-gs.sublayers[25].glasers[1].a1, 5.87e-4, 1e-6);
    EXPECT_NEAR(jan.a1 / K, -7379.6, 0.1);
    // An interface is booked on the layer on its inner side, here the wool.
    EXPECT_NEAR(gs.layers[0].months[1].InterMa, 3.9525, 1e-4);
    EXPECT_TRUE(gs.layers[0].HaveCondensation.contains(TCondensationLoc::condensationInInterface));
    EXPECT_FALSE(gs.layers[0].HaveCondensation.contains(TCondensationLoc::condensationInLayer));
    EXPECT_EQ(gs.layers[0].MaxMaMonth, 1);

    // February at 20 degC on both sides: the water evaporates within the month.
    EXPECT_TRUE(CalcGlaserMonthBalance(2, gs));
    // More could evaporate than is there, so Gc is negative while Ma stops at 0.
    EXPECT_EQ(gs.sublayers[24].glasers[2].Ma, 0);
    EXPECT_LT(gs.sublayers[24].glasers[2].Gc, 0);
    EXPECT_EQ(gs.risk, TGlaserRisk::glarisk_ok);
    EXPECT_EQ(gs.FirstDryMonth, 2);
    EXPECT_TRUE(
        GlaserSectionHasCondensation(gs, TCondensationLocs::of(TCondensationLoc::condensationInInterface)));
    EXPECT_FALSE(
        GlaserSectionHasCondensation(gs, TCondensationLocs::of(TCondensationLoc::condensationInLayer)));
}

TEST_F(GlaserWall, VapourBarrierVariantHasNoDirectCondensation)
{
    TMaterial *film = list.add("film", 0.2, 900, 0.5, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 100000);
    TMaterial *open = list.add("openboard", 0.2, 600, 0.5, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 10);
    // The film lies on the warm side and holds the vapour back: its thickness times mu is 20,
    // against 0.1 each for wool and board. At the outer end of the wool 20.1 of 20.2 is passed,
    // which leaves about 325 Pa.
    section.layers = {Layer(film, 0.0002), Layer(wool, 0.1), Layer(open, 0.01)};
    TGlaserSection gs;
    build(gs);
    for (int m = 1; m <= 12; ++m)
        EXPECT_TRUE(CalcGlaserMonth(m, gs, 20, -5, 0.5, 0.8));
    // Slice end between wool and board: film slice + 25 wool slices.
    EXPECT_NEAR(gs.sublayers[25].glasers[1].PBase, 325.1, 0.1);
    // Month 0 means that no month condenses.
    EXPECT_EQ(FindGlaserFirstMonth(gs, 10), 0);
    EXPECT_EQ(gs.risk, TGlaserRisk::glarisk_never);
}

TEST(GlaserPeriod, FirstMonthSearch)
{
    struct Row {
        const char *name;
        std::vector<int> condensing;
        int first;
        TGlaserRisk risk;
    };
    // The search starts in October. If October is dry it goes forward, past December if need be,
    // as for July; if October is wet it goes back to where the wet run begins, as for September.
    // With every month wet there is no beginning, and October itself is returned.
    const Row rows[] = {
        {"none", {}, 0, TGlaserRisk::glarisk_never},
        {"december to february", {12, 1, 2}, 12, TGlaserRisk::glarisk_ko},
        {"every month", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10, TGlaserRisk::glarisk_ko},
        {"october itself, search backwards", {9, 10, 11}, 9, TGlaserRisk::glarisk_ko},
        {"only in summer", {7}, 7, TGlaserRisk::glarisk_ko},
    };
    for (const Row &row : rows) {
        TGlaserSection gs;
        // Months are numbered 1 to 12. All are set dry first, so only those listed in the row
        // condense.
        for (int m = 1; m <= 12; ++m)
            gs.months[m].NoDirectCondensation = true;
        for (int m : row.condensing)
            gs.months[m].NoDirectCondensation = false;
        EXPECT_EQ(FindGlaserFirstMonth(gs, 10), row.first) << row.name;
        EXPECT_EQ(gs.FirstMonth, row.first) << row.name;
        EXPECT_EQ(gs.risk, row.risk) << row.name;
        // A start outside 1..12 counts as October.
        EXPECT_EQ(FindGlaserFirstMonth(gs, 0), row.first) << row.name;
    }
}

TEST(GlaserMonth, InteriorHumidityFromExterior)
{
    FakeMaterialList list;
    TMatSection s;
    s.layers = {
        Layer(list.add("c", 2.0, 2400, 0.27778, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 100), 0.2)};
    TGlaserSection gs;
    BuildGlaserLayers(s, TParentEnveloppeType::evtp_wall, gs, 0.1, 0.04, 0.13);
    const std::pair<double, double> rows[] = {{-5, 0.42086}, {0, 0.47592}, {10, 0.61007}};
    for (auto [te, hri] : rows) {
        // A negative indoor humidity asks for one derived from the outdoor climate; the results
        // rise with the outdoor temperature.
        CalcGlaserMonth(1, gs, 20, te, -1, 0.8);
        EXPECT_NEAR(gs.months[1].HRInt, hri, 1e-5) << te;
    }
    CalcGlaserMonth(1, gs, 20, 0, 1.4, 1.2); // humidities are capped at 1
    EXPECT_EQ(gs.months[1].HRInt, 1);
    EXPECT_EQ(gs.months[1].HRExt, 1);
}

TEST(GlaserLayers, SliceCountsAndAirLayers)
{
    FakeMaterialList list;
    TMaterial *a = list.add("a", 0.1, 500, 0.3); // 25 mm R 0.25, 5 mm R 0.05, 35 mm R 0.35
    TMaterial *air = list.addAir("air");
    TMatSection s;
    s.layers = {Layer(a, 0.025), Layer(a, 0.005), Layer(air, 0.05), Layer(a, 0.035)};
    TGlaserSection gs;
    BuildGlaserLayers(s, TParentEnveloppeType::evtp_wall, gs, 0.1, 0.04, 0.13);
    ASSERT_EQ(gs.layers.size(), 4);
    QList<int> counts(4, 0);
    for (const TGlaserSubLayer &sl : gs.sublayers)
        ++counts[sl.iL];
    // Slice counts are rounded up in steps of 0.1: R 0.25 gives 3, 0.05 gives 1 and 0.35 gives 4.
    // The air layer is a single slice.
    EXPECT_EQ(counts, QList<int>({3, 1, 1, 4}));
    const TGlaserSubLayer &airSlice = gs.sublayers[4];
    EXPECT_EQ(airSlice.iL, 2);
    // The air slice carries 0.01 m in place of its real 0.05 m.
    EXPECT_NEAR(airSlice.Ws, 0.01, 1e-12);

    // A strongly ventilated cavity ends the checked part.
    s.layers[2].AirOption = TMatLayerAirOption::airStrongVentilExt;
    // The cavity and all that lies outside it are dropped, leaving layers 0 and 1. The same gs is
    // used again, so building must replace the earlier content.
    BuildGlaserLayers(s, TParentEnveloppeType::evtp_wall, gs, 0.1, 0.04, 0.13);
    EXPECT_EQ(gs.layers.size(), 2);
}

TEST_F(GlaserWall, ConstructionReportsProblemZoneAndWorstVerdict)
{
    ClimateArrayFake climate;
    ClimateGuard guard(climate);
    climate.fill(20, 20, 0.5, 0.5);
    climate.setMonth(1, 20, -5, 0.5, 0.8);
    TPirdCalcOptions opts;
    opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    // Fixes the surface resistances at the values used in build(), so the amounts match those
    // worked out above.
    opts.isUserResistances = true;
    opts.userRsi = 0.13;
    opts.userRse = 0.04;

    TMatSections secs{section};
    TConstruction cons(nullptr, secs);
    TGlaserProblems problems;
    // The verdict is ok because the wall dries, but the zone is still listed as a problem since
    // water does form there.
    EXPECT_EQ(cons.CalcGlaser(opts, problems), TGlaserRisk::glarisk_ok);
    ASSERT_EQ(problems.size(), 1);
    const TGlaserProblem &p = problems[0];
    EXPECT_EQ(p.zoneName, QStringLiteral("Interface 1 - 2"));
    EXPECT_TRUE(p.AsInterface);
    EXPECT_EQ(p.idLayer, 0);
    // The amount is 1000 times the Ma of the slice calculation, 3.9525.
    EXPECT_NEAR(p.Ma[1], 3952.5, 0.1);
    EXPECT_EQ(p.FirstDryMonth, 2);
    EXPECT_EQ(p.lowestMaMonth, 2);

    // Every month like January: the water never dries out.
    climate.fill(20, -5, 0.5, 0.8);
    EXPECT_EQ(cons.CalcGlaser(opts, problems), TGlaserRisk::glarisk_ko);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].FirstDryMonth, -1);

    // A failing section followed by a sound one still fails.
    TMaterial *film = list.add("film", 0.2, 900, 0.5, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 100000);
    TMaterial *open = list.add("openboard", 0.2, 600, 0.5, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 10);
    TMatSection good;
    good.layers = {Layer(film, 0.0002), Layer(wool, 0.1), Layer(open, 0.01)};
    // The sound section adds no problem and must not improve the verdict. The reversed order below
    // checks that the worst one wins either way, with idSection following the position.
    TConstruction two(nullptr, TMatSections{section, good});
    EXPECT_EQ(two.CalcGlaser(opts, problems), TGlaserRisk::glarisk_ko);
    EXPECT_EQ(problems.size(), 1);
    TConstruction reversed(nullptr, TMatSections{good, section});
    EXPECT_EQ(reversed.CalcGlaser(opts, problems), TGlaserRisk::glarisk_ko);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].idSection, 1);

    // Without sections the list from the previous call must be emptied too.
    TConstruction empty(nullptr, TMatSections{});
    EXPECT_EQ(empty.CalcGlaser(opts, problems), TGlaserRisk::glarisk_never);
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(GlaserWall, DumpStartsWithResistancesAndListsTwelveMonths)
{
    TGlaserSection gs;
    build(gs);
    for (int m = 1; m <= 12; ++m)
        CalcGlaserMonth(m, gs, 20, -5, 0.5, 0.8);
    QString text;
    DumpGlaserSection(gs, 3, text);
    // The 3 passed to the dump is a count of significant digits: 0.367647 becomes 0.368 and 100.1
    // becomes 100.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Rsi\t0.13\tRse\t0.04\tU\t0.368\tDeltaXs\t100\r\n")))
        << text.left(80).toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\r\ni\tSint\t1\t")), 12);
    EXPECT_TRUE(
        text.contains(QStringLiteral("\r\n1\tHRInt\t0.5\tHRExt\t0.8\tTint\t20\tText\t-5\tDeltaT\t-25\t")));
}
