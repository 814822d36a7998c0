/*
 * Tests the Luxembourg estimates for internal walls and floors, the tables behind them and the
 * insulation lookup by GUID. An estimate takes an area from the floor height or storey count,
 * multiplies it by the values of the chosen construction and stores the result by indicator name.
 * The calculations are not handed the fake indicator source, so one must be alive while they run;
 * the fixture holds it for two tests and a third test makes its own.
 */
#include "meImpacts/Luxembourg.h"

#include "FakeLCAServices.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{

TLCAImpacts imp(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

void expectImpactsNear(const TLCAImpacts &actual, const TLCAImpacts &expected)
{
    // The products of decimals may differ in their last bits depending on the order of the
    // factors, so values are compared within 1e-9. The position in the message tells which
    // indicator is off.
    for (TIndPos p = 1; p <= 4; ++p)
        EXPECT_NEAR(actual[p], expected[p], 1e-9) << "position " << p;
}

} // namespace

TEST(Luxembourg, AutomaticAreas)
{
    // The wall area is a quarter of height times reference area: 3 * 200 / 4 = 150.
    EXPECT_DOUBLE_EQ(LuxAutoIntWallsArea(3, 200), 150);
    EXPECT_DOUBLE_EQ(LuxAutoIntWallsArea(2.8, 0), 0);
    // One storey is expected to give the full area. For 2 and 4 storeys the share is (n - 1) / n,
    // so 200 becomes 100 and 150.
    EXPECT_DOUBLE_EQ(LuxAutoIntFloorsArea(1, 200), 200);
    EXPECT_DOUBLE_EQ(LuxAutoIntFloorsArea(2, 200), 100);
    EXPECT_DOUBLE_EQ(LuxAutoIntFloorsArea(4, 200), 150);
    // A storey count never filled in gives no floors rather than -INF.
    EXPECT_DOUBLE_EQ(LuxAutoIntFloorsArea(0, 200), 0);
    // A negative count is treated like 0. The formula would otherwise give 200 * -2 / -1 = 400.
    EXPECT_DOUBLE_EQ(LuxAutoIntFloorsArea(-1, 200), 0);
}

TEST(Luxembourg, FindInsulationIgnoresCase)
{
    int index = -1;
    EXPECT_TRUE(LuxFindInsulation("D0B4B992-1716-460F-BD7D-5584E3B509A2", index));
    EXPECT_EQ(index, 24);
    // An ieco12 of 0 is a real table value here, so callers must judge a lookup by its boolean
    // result and not by a zero.
    EXPECT_EQ(LuxInsulIeco12[24], 0);
    // Written in lower case, this is the GUID that the table test expects at row 0.
    EXPECT_TRUE(LuxFindInsulation("904bb35d-b323-4090-a16a-70f5c694ed62", index));
    EXPECT_EQ(index, 0);
    // Only the return value is checked for the failed lookups, so a caller should not count on
    // what index holds after one.
    index = 7;
    EXPECT_FALSE(LuxFindInsulation("", index));
    EXPECT_FALSE(LuxFindInsulation("00000000-0000-0000-0000-000000000000", index));
    // The table holds GUIDs without braces.
    EXPECT_FALSE(LuxFindInsulation("{D0B4B992-1716-460F-BD7D-5584E3B509A2}", index));
}

TEST(Luxembourg, InsulationTable)
{
    // GUIDs are gathered in upper case because the lookup ignores case: two that differ only in
    // case would collide there as well.
    QSet<QString> guids;
    for (int i = 0; i < LuxInsulCount; ++i) {
        // 32 hexadecimal digits and 4 hyphens make 36 characters; braces would make 38.
        EXPECT_EQ(LuxInsulGUIDs[size_t(i)].size(), 36) << i;
        guids.insert(LuxInsulGUIDs[size_t(i)].toUpper());
        // Starts from -1 in each round, so an index left from the row before cannot pass for a
        // result.
        int found = -1;
        EXPECT_TRUE(LuxFindInsulation(LuxInsulGUIDs[size_t(i)], found));
        EXPECT_EQ(found, i);
    }
    // A set drops duplicates, so a size equal to the row count proves that each GUID occurs once.
    EXPECT_EQ(guids.size(), LuxInsulCount);

    struct Row {
        int i;
        const char *name;
        const char *guid;
        double ieco12, lambda;
    } rows[] = {
        {0, "Granulés de béton cellulaire (en vrac)", "904BB35D-B323-4090-A16A-70F5C694ED62", 2.7, 0.045},
        {5, "Panneau d'isolation en fibres de bois (procédé sec)", "A7512011-1103-4A39-8DEC-E7FB43582330",
         19.4, 0.043},
        {12, "Verre cellulaire", "2BDBB907-40A7-4756-8394-7FF20775E1D5", 37.4, 0.041},
        {16, "Cotton conventionnel", "7C9E0DA9-CC37-44B0-983E-3E190CBFD672", 47.1, 0.04},
        {18, "Plaque d'isolation en PU", "E02FAD2D-656B-46C5-AE45-61668DCA5093", 51, 0.03},
        {23, "Plaque d'isolation en calcium silicate", "8449A4BF-B254-49D6-A189-A7F56EEE5C41", 239.3, 0.06},
        {24, "Laine minérale (façade, dalle ou toiture - traité par Tormeli)",
         "D0B4B992-1716-460F-BD7D-5584E3B509A2", 0, 0.035},
    };
    for (const Row &r : rows) {
        // The names hold accented letters, so the literals must be decoded as UTF-8. Names, GUIDs
        // and both number columns are separate tables that share one index, and a row inserted in
        // only one of them would shift the rest.
        EXPECT_EQ(LuxInsulNames[size_t(r.i)], QString::fromUtf8(r.name)) << r.i;
        EXPECT_EQ(LuxInsulGUIDs[size_t(r.i)], QString::fromUtf8(r.guid)) << r.i;
        EXPECT_EQ(LuxInsulIeco12[size_t(r.i)], r.ieco12) << r.i;
        EXPECT_EQ(LuxInsulLambda[size_t(r.i)], r.lambda) << r.i;
    }
}

TEST(Luxembourg, WallAndFloorTables)
{
    // The tables are indexed by the enumerators, so their rows must stay in enumerator order. The
    // samples catch a row that has moved.
    EXPECT_EQ(LuxIntWallNames[TLuxIntWall::LuxMurIntBriqueArgileEnduitArgile],
              QString::fromUtf8("Mur en brique d'argile avec enduit à l'argile"));
    // The extra parentheses are needed: without them the preprocessor would split the braced
    // values at their commas into further macro arguments.
    EXPECT_EQ(LuxIntWallValues[TLuxIntWall::LuxMurIntBoisMassifPlaqueCartonPlatre], (TLuxI{-0.4, 163, 0}));
    EXPECT_EQ(LuxIntWallValues[TLuxIntWall::LuxMurIntOssatureMetalliqueLianeMineralePlaqueCartonPlatre],
              (TLuxI{9.7, 341, 0}));
    EXPECT_EQ(
        LuxIntFloorNames[TLuxIntFloor::luxDalleIntBetonCouleeSurPlaceIsolationAcoustiqueChapeCiment],
        QString::fromUtf8("Dalle en béton coulée sur place avec isolation acoustique et chape en ciment"));
    EXPECT_EQ(
        LuxIntFloorNames[TLuxIntFloor::luxDalleIntPoutresTjiIsolationAcoustiqueChapeGranulesBetonCellulaire],
        QString::fromUtf8(
            "Dalle en poutres TJI avec isolation acoustique et chape en granulés de béton cellulaire"));
    EXPECT_EQ(LuxIntFloorValues[TLuxIntFloor::luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment],
              (TLuxI{3.1, 164, 0}));
    EXPECT_EQ(LuxIntFloorValues
                  [TLuxIntFloor::luxDalleIntMassiveBoisIsolationAcoustiqueChapeGranulesBetonCellulaire],
              (TLuxI{-2.8, 270, 0}));
    EXPECT_EQ(
        LuxIntFloorValues
            [TLuxIntFloor::luxDalleIntBetonCouleSurPlaceIsolationAcoustiqueChapeGranulesBetonCellulaire],
        (TLuxI{6.9, 335, 0}));
    EXPECT_EQ(LuxReportColors[0], QColor(146, 96, 55));
    EXPECT_EQ(LuxReportColors[5], QColor(0, 0, 192));
}

// The Luxembourg indicators in another order than the estimate writes them,
// to show each value lands at its indicator's position.
class LuxembourgCalc : public ::testing::Test
{
  protected:
    // Sets the positions: Ieco 1, IENV 2, Ieco12 3 and Iprim 4. The expected impacts in the tests
    // below follow this order.
    FakeIndicatorSource source{{{{"Ieco", 2}, {"IENV", 2}, {"Ieco12", 2}, {"Iprim", 2}}}};
};

TEST_F(LuxembourgCalc, AutomaticInternalWalls)
{
    TLCALuxOpts opts;
    opts.autoIntWall = true;
    opts.avgFloorHeight = 3;
    opts.intWall = TLuxIntWall::LuxMurIntBlocBetonEnduitPlatre; // 4.3, 71, 0
    TLCAPhasesOutput out;
    out.impElimination = imp(9, 9, 9, 9); // every phase is reset
    CalcLuxIntWalls(opts, out, 200);
    const double a = 150;
    // With the values 4.3 and 71 and an area of 3 * 200 / 4 = 150, Ieco is (71 + 43) / 2 * 150 =
    // 8550, IENV 645, Ieco12 0 and Iprim 10650.
    expectImpactsNear(out.impManufacturing, imp(a * ((71 + 4.3 * 10) * 0.5), a * 4.3, 0, a * 71));
    // The estimate fills the manufacturing phase only, so the total must equal it and the 9s put
    // in beforehand must be gone.
    EXPECT_EQ(out.impTotal, out.impManufacturing);
    EXPECT_EQ(out.impTransport, TLCAImpacts{});
    EXPECT_EQ(out.impReplacement, TLCAImpacts{});
    EXPECT_EQ(out.impElimination, TLCAImpacts{});

    // Switched off, the estimate must clear the output and not leave the result of the previous
    // call.
    opts.autoIntWall = false;
    CalcLuxIntWalls(opts, out, 200);
    EXPECT_EQ(out, TLCAPhasesOutput{});
}

TEST_F(LuxembourgCalc, AutomaticInternalFloors)
{
    TLCALuxOpts opts;
    opts.autoIntFloor = true;
    opts.nbFloors = 2;
    opts.intFloor =
        TLuxIntFloor::luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeGranulesBetonCellulaire; // -0.1,
                                                                                                   // 100
    TLCAPhasesOutput out;
    CalcLuxIntFloors(opts, out, 300);
    // Two storeys give 300 * 1 / 2 = 150. The first value is negative, so the sign must carry
    // through: (100 - 1) / 2 * 150 = 7425 and -0.1 * 150 = -15.
    const double a = 150;
    expectImpactsNear(out.impManufacturing, imp(a * ((100 - 1) * 0.5), a * -0.1, 0, a * 100));
    EXPECT_EQ(out.impTotal, out.impManufacturing);

    opts.autoIntFloor = false;
    CalcLuxIntFloors(opts, out, 300);
    EXPECT_EQ(out, TLCAPhasesOutput{});
}

TEST(Luxembourg, IndicatorsThatAreNotCurrentAreSkipped)
{
    // Of the four names only Iprim is one the estimate writes, and it sits at position 2 here, not
    // 4. The names the estimate does not find are passed over without disturbing other positions.
    FakeIndicatorSource kbob{{{{"GWP", 2}, {"Iprim", 0}, {"NRE", 2}, {"UBP", 0}}}};
    TLCALuxOpts opts;
    opts.autoIntWall = true;
    opts.avgFloorHeight = 4; // a = refArea
    TLCAPhasesOutput out;
    CalcLuxIntWalls(opts, out, 10);
    // The wall area is 4 * 10 / 4 = 10 and the default wall choice has 38 for Iprim, so position 2
    // gets 380 and the rest stay 0.
    EXPECT_EQ(out.impManufacturing, imp(0, 10 * 38, 0, 0));
}
