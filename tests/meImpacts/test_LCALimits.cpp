/*
 * Pins the limit tables and the calculations that turn them into targets for a building. The
 * calculation version, data version and threshold give a set number, which selects the table rows.
 * The functions for new and renovated buildings weight those rows by floor or element area, add
 * supplements, and fill the bounds L1 and L2 for construction (mat) and operation (expl). Table
 * values are tested apart from the calculations, so a mistyped number can be told from a wrong
 * formula. The SIA 2040 test also passes its limits on to ComputeOutputStatus and checks the
 * resulting colours.
 */
#include "meImpacts/LCALimitTables.h"
#include "meImpacts/LCALimits.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAStatus.h"

#include "FakeLCAServices.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace
{
using CV = TLCACalcVersion;
using DV = TLCADataVersion;
using TH = TLCAThreshold;

// NRE at position 1 and GWP at position 3, as in the KBOB data.
class LCALimitsTest : public ::testing::Test
{
  protected:
    // TLCALimits is read by these positions: limits[1] is NRE, limits[3] is GWP, and limits[2],
    // the place of CED, is expected to stay empty.
    FakeIndicatorSource indicators{{{{"NRE", 2}, {"CED", 2}, {"GWP", 2}, {"UBP", 0}}}};

    static TLCABuilding NewBuilding(TLCAZone zone, double area)
    {
        TLCABuilding b;
        b.input.lifeSpan = 60;
        b.input.workType = TLCAWorkType::wtNew;
        b.input.catFloorArea[size_t(zone)] = area;
        // The pair is {new, renovated} area of the zone. Here all of it is new, RenovBuilding puts
        // all of it in the second place, and the SIA 2040 test mixes both as {75, 25}.
        b.input.catFloorAreaE[size_t(zone)] = {area, 0};
        return b;
    }
    static TLCABuilding RenovBuilding(TLCAZone zone, double area)
    {
        TLCABuilding b;
        b.input.lifeSpan = 60;
        b.input.workType = TLCAWorkType::wtRenov;
        b.input.catFloorArea[size_t(zone)] = area;
        b.input.catFloorAreaE[size_t(zone)] = {0, area};
        return b;
    }
};

TLCACalcOptions Options(CV cv, DV dv, TH th)
{
    TLCACalcOptions o;
    o.calcVersion = cv;
    o.dataVersion = dv;
    o.threshold = th;
    return o;
}

TLCAEquipInput Equip(const char *guid, double factor, bool renovated)
{
    TLCAEquipInput in;
    // The GUID decides which system an input stands for. QUuid::fromString reports no error on
    // malformed text but returns a null GUID, so a typing mistake here would only show as a system
    // that is not recognised.
    in.guid = QUuid::fromString(QLatin1String(guid));
    in.factor = factor;
    in.renovated = renovated;
    return in;
}
} // namespace

// ---------------------------------------------------------------------------
// Tables, spot rows checked against the published values

TEST(LCALimitTables, NewZoneRowsOfEachSet)
{
    // Zone rows are addressed as LimitNewFirstZoneRow plus the zone number; small buildings and
    // museums have rows of their own. The values are NRE L1 and L2, GWP L1 and L2, then the
    // Minergie bound: {28, 37, 8, 10.5, 13.6, 0} comes back from CalcLimitsNew as limits[1] 28/37,
    // limits[3] 8/10.5 and minergie 13.6.
    struct Row {
        int set, row;
        TLimitNewRow expected;
    } rows[] = {
        {7, LimitNewSmallZone12Row, {28, 37, 8, 10.5, 13.6, 0}},
        {7, LimitNewSmallZone4Row, {28, 40, 8, 11.5, 12.4, 0}},
        {7, LimitNewMuseumRow, {39, 50, 11, 14, 13.6, 0}},
        {7, LimitNewFirstZoneRow + 7, {0, 0, 0, 0, 17.4, 0}},
        {7, LimitNewFirstZoneRow + 0, {8.3, 13.3, 2.8, 4.5, 5.5, 0}},
        {6, LimitNewFirstZoneRow + 8, {44.4, 55.6, 11, 16, 0, 0}},
        {6, LimitNewSmallZone12Row, {27.8, 40.3, 8, 10.5, 0, 0}},
        {5, LimitNewFirstZoneRow + 5, {170, 210, 9, 21, 0, 0}},
        {5, LimitNewSmallZone4Row, {100, 145, 9, 14.5, 0, 0}},
        {4, LimitNewSmallZone4Row, {100, 145, 0, 0, 0, 0}},
        {3, LimitNewSmallZone4Row, {90, 130, 0, 0, 0, 0}},
        {3, LimitNewSmallZone12Row, {100, 145, 0, 0, 0, 0}},
        {3, LimitNewFirstZoneRow + 11, {140, 180, 0, 0, 0, 0}},
        {3, LimitNewFirstZoneRow + 6, {0, 0, 0, 0, 0, 0}},
        {2, LimitNewFirstZoneRow + 3, {110, 150, 8.2, 11.8, 0, 0}},
        {1, LimitNewFirstZoneRow + 4, {90, 130, 7, 11, 0, 0}},
        {1, LimitNewMuseumRow, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(LimitNewZoneTable[size_t(r.set)][size_t(r.row)], r.expected)
            << "set " << r.set << " row " << r.row;
    // GetSNBSLimitSet answers 0 for the 2023 calculation with the old 2022 data. As set 0 is zero
    // throughout, such a choice yields no limits instead of those of another set.
    for (const auto &row : LimitNewZoneTable[0])
        EXPECT_EQ(row, TLimitNewRow{});
    // Zones 10 and 12 have no values in any set.
    for (int s = 0; s < LimitSetCount; ++s) {
        EXPECT_EQ(LimitNewZoneTable[size_t(s)][LimitNewFirstZoneRow + 10], TLimitNewRow{});
        EXPECT_EQ(LimitNewZoneTable[size_t(s)][LimitNewFirstZoneRow + 12], TLimitNewRow{});
    }
}

TEST(LCALimitTables, SupplementsAndSIA2040)
{
    EXPECT_EQ(LimitSolarTable[2], (TLimitSupplementRow{132.857, 9.667, 0}));
    // A supplement row holds the additions to NRE, GWP and the Minergie bound. The solar ones
    // count per m² installed: 4 m² of collectors under set 7 add 4 x 22.2 to the NRE sum before it
    // is divided by the floor area.
    EXPECT_EQ(LimitSTCTable[7], (TLimitSupplementRow{22.2, 5.6, 5.6}));
    EXPECT_EQ(LimitProductionSupplementNew[2][1], (TLimitSupplementRow{7.867, 0.455, 0}));
    EXPECT_EQ(LimitProductionSupplementRenov[1][0], (TLimitSupplementRow{6.856, 0, 0}));
    EXPECT_EQ(LimitProductionSupplementRenov[6][1], (TLimitSupplementRow{0.84, 0.18, 0}));
    EXPECT_EQ(Limit2040NRE[0][3], (TLimit2040Row{130, 80, 300, 350, 230, 230}));
    EXPECT_EQ(Limit2040GWP[1][6], (TLimit2040Row{9, 5, 29, 31, 0, 0}));
    EXPECT_EQ(Limit2040NRE[1][7], (TLimit2040Row{40, 20, 200, 220, 0, 0}));
    EXPECT_EQ(Limit2040NRE[0][5], TLimit2040Row{});
}

TEST(LCALimitTables, RenovationElementRowsArePlacedPerSet)
{
    auto row = [](int set, int r) {
        // Renovation rows begin at -2, below the zone numbers, so LimitRenovRowOffset is added to
        // reach a valid index. Each row has ten NRE values, then ten GWP values in the same order,
        // as L1/L2 pairs: [0] and [10] are L1 of the walls, [9] and [19] are L2 of the internal
        // elements.
        return LimitRenovElementTable[size_t(set)][size_t(r + LimitRenovRowOffset)];
    };
    const TLimitRenovElementRow E1 = {10,  20, 15,   25,   15,   25,   45,   65,   5,    10,
                                      0.5, 1,  0.75, 1.25, 0.75, 1.25, 2.25, 3.25, 0.25, 0.5};
    const TLimitRenovElementRow E4 = {15, 25, 20, 30, 15, 25, 45, 65, 15, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const TLimitRenovElementRow E9 = {4.2,  6.9,  5.6,  8.3,  4.2,  6.9,  12.5, 18.1, 1.4,  2.8,
                                      1.18, 1.93, 1.57, 2.32, 1.43, 2.35, 3,    4.34, 0.39, 0.78};
    // One group of values can serve several sets at different rows: E1 is row -2 of set 1 and row
    // 3 of set 2, E9 is row 11 of set 7 and row 3 of set 6. The placement is therefore checked as
    // well as the numbers.
    EXPECT_EQ(row(1, -2), E1);
    EXPECT_EQ(row(2, 3), E1);
    EXPECT_EQ(row(1, 5), TLimitRenovElementRow{});
    EXPECT_EQ(row(4, 8), E4);
    EXPECT_EQ(row(3, 8), TLimitRenovElementRow{}); // set 3 has no rows 6..9
    EXPECT_EQ(row(7, 11), E9);
    EXPECT_EQ(row(6, 3), E9);
    EXPECT_DOUBLE_EQ(row(5, -1)[10], 0.7); // E5 walls GWP L1
    EXPECT_DOUBLE_EQ(row(5, 6)[19], 1.75); // E7 internal GWP L2
    EXPECT_DOUBLE_EQ(row(6, -2)[1], 5.6);  // E8 walls NRE L2
    for (int s = 0; s < LimitSetCount; ++s)
        for (int r : {0, 10, 12})
            EXPECT_EQ(row(s, r), TLimitRenovElementRow{}) << "set " << s << " row " << r;
}

TEST(LCALimitTables, RenovationTechnicalRowsAndVariants)
{
    auto tech = [](int set, int variant, int r) {
        // A technical row has eight NRE values, then eight GWP values in the same order, so i and
        // i + 8 belong to the same system: [0] and [8] are heat production. The variant chooses
        // between two versions of a set's rows.
        return LimitRenovTechTable[size_t(set)][size_t(variant)][size_t(r + LimitRenovRowOffset)];
    };
    EXPECT_EQ(tech(1, 0, 3), (TLimitRenovTechRow{0.9, 0, 4, 5.3, 8.4, 8.4, 3.4, 0}));
    EXPECT_EQ(tech(1, 0, -1), (TLimitRenovTechRow{0.9, 0, 4, 7.7, 8.4, 7.1, 2, 1.9}));
    EXPECT_EQ(tech(2, 0, 3), (TLimitRenovTechRow{0.878, 0, 3.998, 2.533, 16.7, 8.44, 5.98, 0, 0.054, 0, 0.241,
                                                 0.157, 1.043, 0.516, 0.461, 0}));
    EXPECT_EQ(tech(5, 0, 6), (TLimitRenovTechRow{0.8, 4.1, 2.9, 2.4, 13.9, 31, 0, 0, 0.056, 0.287, 0.203,
                                                 0.168, 0.973, 2.17, 0, 0}));
    EXPECT_EQ(tech(7, 0, 8), (TLimitRenovTechRow{0.2, 1.1, 0.8, 1.6, 3.9, 5.2, 0, 0, 0.04, 0.25, 0.18, 0.38,
                                                 0.86, 1.2, 0, 0}));
    // Set 4 has the NRE of set 5 and no GWP.
    for (int r = -2; r <= 12; ++r) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(tech(4, 0, r)[size_t(i)], tech(5, 0, r)[size_t(i)]);
            EXPECT_EQ(tech(4, 0, r)[size_t(i + 8)], 0);
        }
    }
    EXPECT_EQ(tech(3, 0, 6), TLimitRenovTechRow{});
    // Variant 1 differs only in heat production (and diffusion in set 2).
    EXPECT_DOUBLE_EQ(tech(2, 1, -1)[0], 0.527);
    EXPECT_DOUBLE_EQ(tech(2, 1, -1)[8], 0.032);
    EXPECT_DOUBLE_EQ(tech(2, 1, -1)[2], 3.226);
    EXPECT_DOUBLE_EQ(tech(2, 1, -1)[10], 0.195);
    EXPECT_DOUBLE_EQ(tech(2, 1, -1)[3], 4.667);
    EXPECT_DOUBLE_EQ(tech(4, 1, 9)[0], 0.5);
    EXPECT_DOUBLE_EQ(tech(6, 1, 4)[0], 0.12);
    EXPECT_EQ(tech(6, 1, 0), TLimitRenovTechRow{});
    // These sets have no separate values for variant 1, which is why RenovationCases gets the same
    // result for Minergie-ECO and P-ECO under set 7.
    for (int s : {1, 7})
        for (int r = -2; r <= 12; ++r)
            EXPECT_EQ(tech(s, 1, r), tech(s, 0, r));
}

TEST(LCALimitTables, LimitSetFromVersions)
{
    // In the SNBS rows an older calculation follows the data: KBOB 2012 gives set 2 even with the
    // 2020 calculation, and KBOB 2016 gives set 4 even with that of 2011. With the 2021
    // calculation the same KBOB 2016 data give set 6. In the Minergie-ECO rows the sets rise with
    // the calculation version, but 2023 needs a revised 2022 data version to reach set 7.
    struct Case {
        CV cv;
        DV dv;
        TH th;
        int set;
    } cases[] = {
        {CV::verMECO2011, DV::datKBOB2011, TH::limMinergieEco, 1},
        {CV::verMECO2013, DV::datKBOB2012, TH::limMinergieEco, 2},
        {CV::verMECO2016, DV::datKBOB2014, TH::limMinergieEco, 3},
        {CV::verMECO2018, DV::datKBOB2016, TH::limMinergieEco, 4},
        {CV::verMECO2020, DV::datKBOB2016, TH::limMinergieEco, 5},
        {CV::verMECO2021, DV::datKBOB2022, TH::limMinergieEco, 6},
        {CV::verMECO2023, DV::datKBOB2022, TH::limMinergieEco, 0},
        {CV::verMECO2023, DV::datKBOB2022v3, TH::limMinergieEco, 7},
        {CV::verMECO2023, DV::datKBOB2022v62, TH::limSNBS, 7},
        {CV::verMECO2021, DV::datKBOB2016, TH::limSNBS, 6},
        {CV::verMECO2016, DV::datKBOB2014, TH::limSNBS, 3},
        {CV::verMECO2020, DV::datKBOB2012, TH::limSNBS, 2},
        {CV::verMECO2011, DV::datKBOB2016, TH::limSNBS, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSNBSLimitSet(Options(c.cv, c.dv, c.th)), c.set) << Ord(c.cv) << "/" << Ord(c.dv);
}

// ---------------------------------------------------------------------------
// New buildings

TEST_F(LCALimitsTest, SmallHousingUnderMinergieEco2023)
{
    TLCABuilding b = NewBuilding(1, 100);
    // Starting at -1 makes an output that was never written visible. The 100 m² are below the
    // small building bound, so the small housing row of set 7 applies, and its values concern
    // construction only.
    double minergie = -1;
    TLCALimits limits;
    CalcLimitsNew(b, TLCANorm::cnMinergieEco,
                  Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco), minergie, limits);
    EXPECT_EQ(limits[1].mat, (TLCALimit{28, 37}));
    EXPECT_EQ(limits[3].mat, (TLCALimit{8, 10.5}));
    EXPECT_EQ(limits[1].expl, TLCALimit{});
    EXPECT_EQ(limits[2], TLCAIndLimit{});
    EXPECT_DOUBLE_EQ(minergie, 13.6);
}

TEST_F(LCALimitsTest, SmallBuildingBoundFollowsTheOption)
{
    // Two zones of 600 m² under 2023: 1200 m² in total.
    TLCABuilding b = NewBuilding(1, 600);
    b.input.catFloorArea[4] = 600;
    b.input.catFloorAreaE[4] = {600, 0};
    TLCACalcOptions o = Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco);
    TLCAIndLimit nre, gwp;
    double minergie = 0;
    o.smallBuilding = TLCASmallBuilding::small1000tot; // the total is compared: normal rows
    CalcLimitsNewCore(b, o, nre, minergie, gwp);
    // 1200 m² exceed the bound of 1000, so the normal rows apply and are averaged by area: (600 x
    // 35 + 600 x 39) / 1200 = 37.
    EXPECT_DOUBLE_EQ(nre.mat.L2, (600 * 35 + 600 * 39) / 1200.0);
    o.smallBuilding = TLCASmallBuilding::small1000; // each zone is compared: small rows
    CalcLimitsNewCore(b, o, nre, minergie, gwp);
    // Taken one by one, the 600 m² zones are below 1000 and use their small rows, 37 and 40, which
    // average to 38.5.
    EXPECT_DOUBLE_EQ(nre.mat.L2, (600 * 37 + 600 * 40) / 1200.0);
    o.smallBuilding = TLCASmallBuilding::small500;
    CalcLimitsNewCore(b, o, nre, minergie, gwp);
    // 600 m² exceed 500, so the result is 37 again. The same nre is passed to all three calls, so
    // a call must not add to what the last one left.
    EXPECT_DOUBLE_EQ(nre.mat.L2, (600 * 35 + 600 * 39) / 1200.0);
}

TEST_F(LCALimitsTest, SNBSGwpIsDerivedFromNre)
{
    // Set 3: GWP = NRE x 0.0815, rounded to 0.1.
    TLCABuilding b = NewBuilding(1, 600);
    double minergie = 0;
    TLCALimits limits;
    CalcLimitsNew(b, TLCANorm::cnSNBS, Options(CV::verMECO2016, DV::datKBOB2014, TH::limSNBS), minergie,
                  limits);
    // The set 3 rows checked above carry no GWP, which is why SNBS has to derive it. At 600 m² the
    // normal housing row 90/130 applies and not the small one with 100/145.
    EXPECT_DOUBLE_EQ(limits[1].mat.L1, 90);
    EXPECT_DOUBLE_EQ(limits[1].mat.L2, 130);
    EXPECT_DOUBLE_EQ(limits[3].mat.L1, 7.3);  // 7.335
    EXPECT_DOUBLE_EQ(limits[3].mat.L2, 10.6); // 10.595
}

TEST_F(LCALimitsTest, NewBuildingCases)
{
    double minergie = 0;
    // The same object goes through all the cases, so each call must also clear what the previous
    // one wrote; the last case starts from 100/145 and has to end empty.
    TLCALimits limits;
    // The old 2022 data version has no limits.
    CalcLimitsNew(NewBuilding(1, 100), TLCANorm::cnMinergieEco,
                  Options(CV::verMECO2021, DV::datKBOB2022, TH::limMinergieEco), minergie, limits);
    // GetSNBSLimitSet still answers 6 for these versions, and set 6 has values. The empty result
    // thus depends on the data version being ruled out separately.
    EXPECT_EQ(limits[1], TLCAIndLimit{});
    // Minergie-ECO before set 5: NRE only.
    CalcLimitsNew(NewBuilding(1, 800), TLCANorm::cnMinergieEco,
                  Options(CV::verMECO2018, DV::datKBOB2016, TH::limMinergieEco), minergie, limits);
    EXPECT_EQ(limits[1].mat, (TLCALimit{90, 130}));
    EXPECT_EQ(limits[3].mat, TLCALimit{});
    // A 400 m² housing zone under set 5 is a small building.
    CalcLimitsNew(NewBuilding(1, 400), TLCANorm::cnMinergieEco,
                  Options(CV::verMECO2020, DV::datKBOB2016, TH::limMinergieEco), minergie, limits);
    EXPECT_EQ(limits[1].mat, (TLCALimit{100, 145}));
    EXPECT_EQ(limits[3].mat, (TLCALimit{9, 14.5}));
    // A norm without targets.
    CalcLimitsNew(NewBuilding(1, 400), TLCANorm::cnFreeCh,
                  Options(CV::verMECO2020, DV::datKBOB2016, TH::limNone), minergie, limits);
    EXPECT_EQ(limits[1], TLCAIndLimit{});
}

TEST_F(LCALimitsTest, SolarAndProductionSupplements)
{
    TLCABuilding b = NewBuilding(1, 100);
    TLCACalcOptions o = Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco);
    o.useQuickCalc = true;
    o.quickParams.pvPower = 2; // 10 m² at 5 m² per kWp
    o.quickParams.stcArea = 4;
    o.quickParams.useBHE = true;
    TLCAIndLimit nre, gwp;
    double minergie = 0;
    CalcLimitsNewCore(b, o, nre, minergie, gwp);
    // Solar areas are weighted with their own row values and spread over the 100 m² of floor,
    // while the borehole supplement of 1.4 is already per m² of floor and is added last: (2800 +
    // 255 + 88.8) / 100 + 1.4 = 32.838.
    EXPECT_DOUBLE_EQ(nre.mat.L1, (28 * 100 + 10 * 25.5 + 4 * 22.2) / 100 + 1.4);
    EXPECT_DOUBLE_EQ(gwp.mat.L2, (10.5 * 100 + 10 * 7.1 + 4 * 5.6) / 100 + 0.3);
    // The Minergie bound receives the same supplements as GWP: (1360 + 71 + 22.4) / 100 + 0.3 =
    // 14.834.
    EXPECT_DOUBLE_EQ(minergie, (13.6 * 100 + 10 * 7.1 + 4 * 5.6) / 100 + 0.3);

    // Described installations: kWp of new or renovated PV inputs, borehole
    // heat exchanger by GUID.
    o.useQuickCalc = false;
    // For a photovoltaic input the factor is the power in kWp, so 2 gives the same 10 m² as the
    // quick parameters did.
    b.equipment.pv.input = {Equip("{C7C556D8-F489-4D45-9C63-127453A26ECC}", 2, false)};
    b.equipment.production.input = {Equip("{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}", 1, false)};
    EXPECT_DOUBLE_EQ(GetPhotovoltaicArea(b, o), 10);
    // The last argument asks for new (false) or renovated (true) inputs. The borehole was entered
    // as new, so it counts in the first case only.
    EXPECT_TRUE(UsesProductionSupplement(b.equipment.production, o, false));
    EXPECT_FALSE(UsesProductionSupplement(b.equipment.production, o, true));
    b.input.workType = TLCAWorkType::wtRenov;
    // The panels are still marked as new, so a renovation does not count them and the area drops
    // to 0.
    EXPECT_DOUBLE_EQ(GetPhotovoltaicArea(b, o), 0);
    o.calcVersion = CV::verMECO2021;
    o.useQuickCalc = true;
    // With the power at 0, the 35 m² can only come from pvArea: under the 2021 calculation the
    // area is taken as entered and not derived from the power.
    o.quickParams.pvPower = 0;
    o.quickParams.pvArea = 35;
    EXPECT_DOUBLE_EQ(GetPhotovoltaicArea(b, o), 35);
}

TEST_F(LCALimitsTest, MuseumAreaUnderSet7)
{
    TLCABuilding b = NewBuilding(3, 1000);
    b.input.museumArea = 200;
    TLCAIndLimit nre, gwp;
    double minergie = 0;
    CalcLimitsNewCore(b, Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco), nre, minergie,
                      gwp);
    // The museum area is part of the zone's 1000 m² and is taken out of it, not added: 800 m² at
    // 39 and 200 m² at 50 give 41.2.
    EXPECT_DOUBLE_EQ(nre.mat.L2, (800 * 39 + 200 * 50) / 1000.0);
    // Both rows hold 13.6, so the Minergie bound does not move with the museum share.
    EXPECT_DOUBLE_EQ(minergie, (800 * 13.6 + 200 * 13.6) / 1000.0);
}

// The SIA 2040 targets in the unit the calculation version reckons NRE in:
// MJ up to 2020 (the 2011 edition's MJ as they stand, the 2017 edition's
// kWh times 3.6), kWh from 2021 on (the 2011 MJ divided by 3.6, the 2017
// kWh as they stand); GWP alike in all. A building just under its targets
// is green everywhere, just over them red (the tables set no limit beyond
// the target). 100 m² of housing, 75 new and 25 renovated, by hand:
//   2011: NRE 0.75 x 110 + 0.25 x 60 = 97.5 MJ, 0.75 x 200 + 0.25 x 250 = 212.5 MJ;
//         GWP 0.75 x 8.5 + 0.25 x 5 = 7.625, 0.75 x 2.5 + 0.25 x 5 = 3.125
//   2017: NRE 0.75 x 30 + 0.25 x 20 = 27.5 kWh, 0.75 x 60 + 0.25 x 70 = 62.5 kWh;
//         GWP 0.75 x 9 + 0.25 x 5 = 8, 0.75 x 3 + 0.25 x 5 = 3.5
TEST_F(LCALimitsTest, SIA2040InTheUnitOfTheResults)
{
    constexpr TIndPos NRE = 1, GWP = 3;
    const struct {
        CV version;
        TH edition;
        double nreConstruction, nreOperation, gwpConstruction, gwpOperation;
    } cases[] = {
        {CV::verMECO2018, TH::limSIA2040_2011, 97.5, 212.5, 7.625, 3.125},
        {CV::verMECO2018, TH::limSIA2040_2017, 27.5 * 3.6, 62.5 * 3.6, 8, 3.5},
        {CV::verMECO2020, TH::limSIA2040_2011, 97.5, 212.5, 7.625, 3.125},
        {CV::verMECO2020, TH::limSIA2040_2017, 27.5 * 3.6, 62.5 * 3.6, 8, 3.5},
        {CV::verMECO2021, TH::limSIA2040_2011, 97.5 / 3.6, 212.5 / 3.6, 7.625, 3.125},
        {CV::verMECO2021, TH::limSIA2040_2017, 27.5, 62.5, 8, 3.5},
        {CV::verMECO2023, TH::limSIA2040_2011, 97.5 / 3.6, 212.5 / 3.6, 7.625, 3.125},
        {CV::verMECO2023, TH::limSIA2040_2017, 27.5, 62.5, 8, 3.5},
    };
    for (const auto &c : cases) {
        for (const TLCAWorkType work : {TLCAWorkType::wtNew, TLCAWorkType::wtRenov}) {
            SCOPED_TRACE(LCACalcVersionTexts[c.version].toStdString() + " " +
                         LCAThresholdNames[c.edition].toStdString() +
                         (work == TLCAWorkType::wtNew ? " new" : " renovated"));
            TLCABuilding b = NewBuilding(1, 100);
            b.input.workType = work;
            // The split into new and renovated area sets the weights, whatever the work type says.
            // CalcLimitsNew and CalcLimitsRenov must therefore arrive at the same targets.
            b.input.catFloorAreaE[1] = {75, 25};
            const TLCACalcOptions o = Options(c.version, DV::datKBOB2016, c.edition);
            TLCAOutput out;
            InitLCAOutput(out);
            double minergie = 0;
            if (work == TLCAWorkType::wtNew)
                CalcLimitsNew(b, TLCANorm::cn2000W, o, minergie, out.limits);
            else
                CalcLimitsRenov(b, TLCANorm::cn2000W, o, out.limits);
            EXPECT_NEAR(out.limits[NRE].mat.L1, c.nreConstruction, 1e-9);
            EXPECT_NEAR(out.limits[NRE].expl.L1, c.nreOperation, 1e-9);
            EXPECT_NEAR(out.limits[GWP].mat.L1, c.gwpConstruction, 1e-9);
            EXPECT_NEAR(out.limits[GWP].expl.L1, c.gwpOperation, 1e-9);
            // With L2 at 0 there is no middle band, so the status goes straight from green to red
            // at L1.
            EXPECT_EQ(out.limits[NRE].mat.L2, 0);
            EXPECT_EQ(out.limits[NRE].expl.L2, 0);

            for (const double share : {0.99, 1.01}) {
                SCOPED_TRACE(share);
                // Per m² and year over 60 years and 100 m².
                const double D = 60 * 100;
                // The status function divides by life span and area, so the yearly target is
                // multiplied by 60 x 100 first: 0.99 x 97.5 x 6000 = 579150 comes back as 96.525,
                // just under 97.5.
                out.impPhases.impTotal[NRE] = share * c.nreConstruction * D;
                out.impEnergy.impTotal[NRE] = share * c.nreOperation * D;
                out.impPhases.impTotal[GWP] = share * c.gwpConstruction * D;
                out.impEnergy.impTotal[GWP] = share * c.gwpOperation * D;
                // The total is put together by hand from construction and operation, since the
                // global status is checked as well. Both parts carry the same share, so all three
                // colours must agree: for the 2011 edition in MJ, 0.99 x 310 = 306.9 stays under
                // 97.5 + 212.5.
                out.impTotal = out.impPhases.impTotal;
                out.impTotal[NRE] += out.impEnergy.impTotal[NRE];
                out.impTotal[GWP] += out.impEnergy.impTotal[GWP];
                ComputeOutputStatus(out, 60, 100);
                const TLCAStatus expected = share < 1 ? TLCAStatus::LCAgreen : TLCAStatus::LCAred;
                for (const TIndPos p : {NRE, GWP}) {
                    EXPECT_EQ(out.status[p].mat, expected) << p;
                    EXPECT_EQ(out.status[p].expl, expected) << p;
                    EXPECT_EQ(out.status[p].global, expected) << p;
                }
            }
        }
    }

    // Housing with occupancy prescriptions takes the second category:
    // 2017 operation 0.75 x 90 + 0.25 x 100 kWh, GWP 0.75 x 6 + 0.25 x 8.
    TLCABuilding b = NewBuilding(1, 100);
    b.input.catFloorAreaE[1] = {75, 25};
    TLCACalcOptions o = Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limSIA2040_2017);
    o.is2040OccupPrecrip = true;
    TLCAIndLimit nre, gwp;
    CalcLimits2000W(b, o, nre, gwp);
    EXPECT_DOUBLE_EQ(nre.expl.L1, 92.5);
    EXPECT_DOUBLE_EQ(gwp.expl.L1, 6.5);

    // Zone 7 is not counted by SIA 2040: no limits at all.
    b.input.catFloorArea[7] = 10;
    CalcLimits2000W(b, Options(CV::verMECO2021, DV::datKBOB2016, TH::limSIA2040_2011), nre, gwp);
    // Just 10 m² of zone 7 remove the limits of the whole building, not only that zone's part.
    // Both outputs still held the values of the previous call, so they must be reset.
    EXPECT_EQ(nre, TLCAIndLimit{});
    EXPECT_EQ(gwp, TLCAIndLimit{});
}

// ---------------------------------------------------------------------------
// Renovated buildings

TEST_F(LCALimitsTest, RenovationWithWindowsOnly)
{
    TLCABuilding b = RenovBuilding(1, 200);
    TLCAElement window;
    window.input.typ = TLCAElementType::LCAWindow;
    window.input.area = 20;
    window.input.nb = 1;
    window.input.parentZoneCateg = 1;
    b.elements = {window};
    TLCALimits limits;
    CalcLimitsRenov(b, TLCANorm::cnMinergieEco,
                    Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco), limits);
    // Windows weigh 20 / 200 of their row (E8), the internal elements count whole.
    EXPECT_NEAR(limits[1].mat.L1, 12.5 * 0.1 + 1.4, 1e-12);
    EXPECT_NEAR(limits[1].mat.L2, 18.1 * 0.1 + 2.8, 1e-12);
    EXPECT_NEAR(limits[3].mat.L1, 3 * 0.1 + 0.39, 1e-12);
    EXPECT_NEAR(limits[3].mat.L2, 4.34 * 0.1 + 0.78, 1e-12);
}

TEST_F(LCALimitsTest, RenovationCases)
{
    TLCAIndLimit nre, gwp;
    // Nothing renovated: no limits.
    TLCABuilding none = NewBuilding(1, 200);
    // The whole area is new, so there is no renovated floor area to base a limit on, even with a
    // valid set.
    CalcLimitsRenovCore(none, Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco), nre, gwp);
    EXPECT_EQ(nre, TLCAIndLimit{});

    // Minergie-A: a flat 180 whatever was renovated.
    TLCABuilding b = RenovBuilding(1, 200);
    TLCALimits limits;
    CalcLimitsRenov(b, TLCANorm::cnMinergieEco, Options(CV::verMECO2013, DV::datKBOB2012, TH::limMinergieA),
                    limits);
    // L1 and L2 are equal, which leaves no band between them.
    EXPECT_EQ(limits[1].mat, (TLCALimit{180, 180}));

    // Quick calculation: the technical part follows the check boxes only.
    TLCACalcOptions o = Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco);
    o.useQuickCalc = true;
    o.quickParams.renovTechnical.renovHeatProd = true;
    o.quickParams.renovTechnical.renovVentilStd = true;
    // This renovated sanitary input is there to be ignored: in quick mode the described equipment
    // must not add to the 3.4 expected below.
    b.equipment.sanitary.input = {Equip("{C306397A-A612-4458-A912-5548B7494864}", 1, true)};
    CalcLimitsRenovCore(b, o, nre, gwp);
    EXPECT_NEAR(nre.mat.L1, 1.4 + 0.2 + 1.8, 1e-12); // internal elements, production, ventilation
    EXPECT_NEAR(gwp.mat.L1, 0.39 + 0.04 + 0.41, 1e-12);

    // P-ECO: group factor 1.2 on the internal elements' group is 1, and the
    // heat production of variant 1.
    o.threshold = TH::limMinergiePEco;
    CalcLimitsRenovCore(b, o, nre, gwp);
    EXPECT_NEAR(nre.mat.L1, 1.4 + 0.2 + 1.8, 1e-12); // set 7: variant 1 = variant 0
    // From here the threshold is still P-ECO and the check boxes are still set; the changed
    // versions alone empty the result.
    o.calcVersion = CV::verMECO2021;
    o.dataVersion = DV::datKBOB2022;
    CalcLimitsRenovCore(b, o, nre, gwp);
    EXPECT_EQ(nre, TLCAIndLimit{}); // the old 2022 data version
}

TEST_F(LCALimitsTest, RenovationPerZoneCorrection)
{
    TLCABuilding b = RenovBuilding(1, 200);
    TLCAElement wall;
    wall.input.typ = TLCAElementType::LCAWall;
    wall.input.area = 50;
    // The element's area counts once per piece: 2 walls of 50 m² make 100 m².
    wall.input.nb = 2;
    wall.input.parentZoneCateg = 1;
    wall.input.isRenoZone = true;
    TLCASection sec;
    TLCAMaterial layer;
    // Marking one layer as renovated, together with isRenoZone on the wall, describes a wall that
    // was really worked on.
    layer.input.renovated = true;
    sec.materials = {layer};
    wall.sections = {sec};
    b.elements = {wall};
    TLCACalcOptions o = Options(CV::verMECO2023, DV::datKBOB2022v62, TH::limMinergieEco);
    o.isCorrLimitRenov = true;
    TLCAIndLimit nre, gwp;
    CalcLimitsRenovCore(b, o, nre, gwp);
    // With isCorrLimitRenov the sum holds the wall's part only, 100 x 2.8 / 200 = 1.4; the
    // internal elements, counted whole in the tests above, add no term. For GWP L2 the same
    // weighting gives 100 x 1.57 / 200 = 0.785.
    EXPECT_NEAR(nre.mat.L1, 100 * 2.8 / 200, 1e-12);
    EXPECT_NEAR(gwp.mat.L2, 100 * 1.57 / 200, 1e-12);
}

TEST_F(LCALimitsTest, RenovatedTechnicalSystemsByGuid)
{
    TLCABuilding b = RenovBuilding(1, 200);
    TLCACalcOptions o = Options(CV::verMECO2016, DV::datKBOB2014, TH::limMinergieEco);
    // The same ventilation GUID belongs to group 5 or group 7 depending on the calculation
    // version. It must raise one flag and not both, or the system would be counted twice in the
    // limit.
    b.equipment.ventilation.input = {Equip("{7221E345-E541-44DA-ACFA-0AFFF51078C8}", 1, true)};
    EXPECT_TRUE(GetRenovTechnicalFlags(b, 5, o));  // from 2016 on, in the standard group
    EXPECT_FALSE(GetRenovTechnicalFlags(b, 7, o)); // never under 2016
    o.calcVersion = CV::verMECO2013;
    EXPECT_FALSE(GetRenovTechnicalFlags(b, 5, o));
    EXPECT_TRUE(GetRenovTechnicalFlags(b, 7, o));
    // The input is still present, but only renovated equipment raises a flag.
    b.equipment.ventilation.input[0].renovated = false;
    EXPECT_FALSE(GetRenovTechnicalFlags(b, 7, o));
    b.equipment.electrical.input = {Equip("{00000000-0000-0000-0000-000000000001}", 1, true)};
    EXPECT_TRUE(GetRenovTechnicalFlags(b, 4, o)); // any electrical input
}
