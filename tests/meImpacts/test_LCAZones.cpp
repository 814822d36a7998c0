/*
 * Tests the zone rules of the LCA calculation and the figures that depend on them: floor areas,
 * internal-wall areas, lifespans, replacement counts, masses before losses and the split of
 * elements into seven classes. Small builders in the unnamed namespaces turn a version, a
 * threshold or a few numbers into flag strings, impacts, options and elements, which the tests
 * hand to free functions. There is no fixture, so no object passes from one test to the next.
 * Within a test, though, an object is often changed step by step, and each later expectation
 * depends on the changes made before it.
 */
#include "meImpacts/LCAZones.h"

#include <gtest/gtest.h>

namespace
{

using V = TLCACalcVersion;
using N = TLCANorm;
using T = TLCAThreshold;

// The zones counted, as a string of 13 flags for zones 0..12.
QString countedByVersion(V v)
{
    // The character at index z answers for zone z, so a failed comparison shows at once which
    // zones differ. For example, "1111110000010" has ones at indexes 0 to 5 and at 11, so those
    // seven zones count.
    QString s;
    for (int z = 0; z <= 12; ++z)
        s += IsZoneCountedByCalcVersion(z, v) ? '1' : '0';
    return s;
}

QString countedByThreshold(T t)
{
    // The layout is that of countedByVersion, so strings from the two functions can be compared
    // character by character.
    QString s;
    for (int z = 0; z <= 12; ++z)
        s += IsZoneCountedByThreshold(z, t) ? '1' : '0';
    return s;
}

TLCAImpacts imp(double a, double b, double c, double d)
{
    // Positions run from 1 to 4 here, so the first argument lands at position 1 and not at 0.
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

TLCACalcOptions optionsForYear(int year, V version = V::verMECO2016)
{
    // The other options keep their defaults. A caller that needs more, such as a rounding choice,
    // sets it on the returned copy.
    TLCACalcOptions o;
    o.year = year;
    o.calcVersion = version;
    return o;
}

} // namespace

TEST(LCAZones, ZonesCountedByCalculationVersion)
{
    //                                             zone 0123456789012
    EXPECT_EQ(countedByVersion(V::verMECO2011), QString("1111100000000"));
    EXPECT_EQ(countedByVersion(V::verMECO2013), QString("1111100000000"));
    // Compared with 2013, zones 5 and 11 are added. From 2018 on zones 6 to 9 join them, while 10
    // and 12 stay out in every version tested.
    EXPECT_EQ(countedByVersion(V::verMECO2016), QString("1111110000010"));
    for (V v : {V::verMECO2018, V::verMECO2020, V::verMECO2021, V::verMECO2023})
        EXPECT_EQ(countedByVersion(v), QString("1111111111010")) << Ord(v);
}

TEST(LCAZones, ZonesCountedByThreshold)
{
    // The expectation is the same for each threshold in the loop, so the ordinal is streamed to
    // tell which one failed.
    for (T t : EnumRange<T>(T::limNone, T::limSNBS))
        EXPECT_EQ(countedByThreshold(t), QString("1111100000000")) << Ord(t);
    // This threshold adds zone 5 to the zones 0 to 4 of the others, but not zone 11, which sets it
    // apart from verMECO2016.
    EXPECT_EQ(countedByThreshold(T::limSIA2040_2017), QString("1111110000000"));
}

TEST(LCAZones, ZonesCountedPerNorm)
{
    // By the limNone threshold zone 11 would not count, so a true result shows that cnMinergieEco
    // takes its answer from the version.
    EXPECT_TRUE(IsZoneCounted(11, N::cnMinergieEco, V::verMECO2016, T::limNone));
    EXPECT_FALSE(IsZoneCounted(10, N::cnMinergieEco, V::verMECO2016, T::limSIA2040_2017));
    EXPECT_FALSE(IsZoneCounted(10, N::cnSNBS, V::verMECO2016, T::limNone));
    // 2000-Watt follows the threshold, not the version.
    EXPECT_FALSE(IsZoneCounted(6, N::cn2000W, V::verMECO2023, T::limSIA2040_2017));
    // The version stops at zone 4 while the threshold reaches zone 5, so a true result can only
    // come from the threshold.
    EXPECT_TRUE(IsZoneCounted(5, N::cn2000W, V::verMECO2011, T::limSIA2040_2017));
    // Neither the 2011 version nor limNone counts zone 12, so a true result means that these three
    // norms apply neither rule.
    for (N n : {N::cnFreeCh, N::cnDGNB, N::cnLux})
        EXPECT_TRUE(IsZoneCounted(12, n, V::verMECO2011, T::limNone)) << Ord(n);
}

TEST(LCAZones, UncountedZoneAreas)
{
    TCatFloorArea areas{};
    // Zone 1 is counted by every version and threshold tested and zone 12 by none, so the 5 in
    // zone 12 alone decides the results below.
    areas[1] = 100;
    areas[12] = 5;
    EXPECT_TRUE(HasUncountedZoneAreaByCalcVersion(areas, V::verMECO2023));
    EXPECT_TRUE(HasUncountedZoneAreaByThreshold(areas, T::limSIA2040_2017));
    EXPECT_TRUE(HasUncountedZoneArea(areas, N::cnMinergieEco, V::verMECO2023, T::limNone));
    EXPECT_TRUE(HasUncountedZoneArea(areas, N::cn2000W, V::verMECO2023, T::limSIA2040_2017));
    // These norms count zone 12 too, so the same areas leave nothing uncounted.
    for (N n : {N::cnFreeCh, N::cnDGNB, N::cnLux})
        EXPECT_FALSE(HasUncountedZoneArea(areas, n, V::verMECO2011, T::limNone)) << Ord(n);

    // Zone 12 has to be emptied first, or its area would keep the result true whatever happens to
    // zone 11.
    areas[12] = 0;
    areas[11] = 5; // counted from 2016 on
    EXPECT_FALSE(HasUncountedZoneArea(areas, N::cnSNBS, V::verMECO2016, T::limNone));
    EXPECT_TRUE(HasUncountedZoneArea(areas, N::cnSNBS, V::verMECO2013, T::limNone));
}

TEST(LCAZones, ReferenceAreaLeavesZone0OutExceptUnderDGNB)
{
    TLCABuilding b;
    // With area in zone 0 alone, a norm that leaves this zone out must give exactly 0, and only
    // cnDGNB gives the 40.
    b.input.catFloorArea[0] = 40;
    for (N n : EnumRange<N>())
        EXPECT_EQ(GetReferenceArea(b, n), n == N::cnDGNB ? 40 : 0) << Ord(n);

    b.input.catFloorArea[1] = 100;
    b.input.catFloorArea[4] = 20;
    b.input.catFloorArea[12] = 3;
    // Zone 0 stays out: 100 + 20 + 3 = 123. The next sum also drops zone 12, because it stops at
    // zone 4, and gives 120.
    EXPECT_EQ(SumZoneAreas(b.input), 123);
    EXPECT_EQ(SumZoneAreas1to4(b.input.catFloorArea), 120);
    EXPECT_EQ(GetZone0Area(b.input), 40);
    EXPECT_EQ(GetReferenceArea(b, N::cnSNBS), 123);
    // Zone 0 is added to the sum of the other zones: 123 + 40 = 163.
    EXPECT_EQ(GetReferenceArea(b, N::cnDGNB), 163);
}

TEST(LCAZones, CountedZoneAreasByColumn)
{
    TCatFloorAreaE e{};
    // The version rule flags zone 0 as counted, so leaving it out is a rule of the sum itself. The
    // 1000 is large enough to show in any total that took it in.
    e[0] = {1000, 1000}; // never summed
    e[1] = {100, 10};
    e[5] = {200, 20};  // counted from 2016 on
    e[10] = {400, 40}; // never counted by 2016
    // In 2013 only zone 1 contributes. In 2016 zone 5 joins it, so column 0 gives 100 + 200 = 300
    // and column 1 gives 10 + 20 = 30.
    EXPECT_EQ(SumCountedZoneAreasE(e, V::verMECO2013, 0), 100);
    EXPECT_EQ(SumCountedZoneAreasE(e, V::verMECO2016, 0), 300);
    EXPECT_EQ(SumCountedZoneAreasE(e, V::verMECO2016, 1), 30);
    // Column 2 is no third stored value but the sum of both columns: 300 + 30 = 330.
    EXPECT_EQ(SumCountedZoneAreasE(e, V::verMECO2016, 2), 330);
}

TEST(LCAZones, InternalWallsArea)
{
    TLCABuilding b;
    b.input.catFloorArea[1] = 200;
    TLCAElement wall;
    wall.input.typ = TLCAElementType::LCAIntWall;
    wall.input.area = 30;
    wall.input.nb = 3; // counted once
    TLCAElement outer;
    outer.input.area = 500;
    // The same wall is listed twice, and each entry adds its 30 once whatever its nb, so the
    // elements give 60. The 500 of the other element must not appear.
    b.elements = {wall, outer, wall};

    TLCACalcOptions o;
    EXPECT_EQ(GetInternalWallsArea(b, N::cnMinergieEco, o), 60);
    o.useQuickCalc = true;
    o.quickParams.intWallAvgHeight = 3;
    // Pairs each wall degree with the share of height times floor area it stands for. With height
    // 3 and area 200 the results are 150, 240 and 300, none of them equal to the 60 from the
    // elements.
    const struct {
        TLCAIntWallDegree degree;
        double factor;
    } rows[] = {{TLCAIntWallDegree::degLow, 0.25},
                {TLCAIntWallDegree::degAvg, 0.4},
                {TLCAIntWallDegree::degHigh, 0.5}};
    for (const auto &r : rows) {
        o.quickParams.intWallDegree = r.degree;
        EXPECT_DOUBLE_EQ(GetInternalWallsArea(b, N::cnSNBS, o), 3 * 200 * r.factor);
    }
    // Without quick estimates under the norm, the elements count.
    EXPECT_EQ(GetInternalWallsArea(b, N::cnDGNB, o), 60);
}

TEST(LCAZones, NormLifespan)
{
    // The period of a norm also serves as the lifespan it imposes, as the cnDGNB row below shows
    // by turning 0 into 50.
    EXPECT_EQ(GetNormDefaultPeriod(N::cnDGNB), 50);
    EXPECT_EQ(GetNormReplType(N::cnLux), TLCANbReplType::nrNone);
    struct Row {
        N norm;
        int given, expected;
    } rows[] = {
        {N::cnLux, 40, 30},    {N::cnMinergieEco, 40, 60}, {N::cnDGNB, 0, 50},
        {N::cnFreeCh, 40, 40}, {N::cnFreeCh, 0, 0}, // the period of FreeCh is 0
    };
    // ApplyNormLifespan changes its argument in place, so each row works on a copy of its given
    // value. A norm with a period replaces that value even when it is set (40 becomes 60 under
    // cnMinergieEco), while cnFreeCh leaves it alone.
    for (const Row &r : rows) {
        int lifespan = r.given;
        ApplyNormLifespan(lifespan, r.norm);
        EXPECT_EQ(lifespan, r.expected) << Ord(r.norm) << " " << r.given;
    }
}

TEST(LCAZones, ReplacementCounts)
{
    using R = TLCANbReplType;
    // L, P and E go in as the first three arguments, and Y goes into the options as the year. The
    // row with P 60 and Y 45 under cnSNBS tells the two apart: 45 / 30 - 1 = 0.5, where P would
    // give 1. When useE is true, E takes the place of L: 60 / 24 = 2.5 rounds to 2, and minus 1
    // leaves 1. The cnDGNB rows take off no 1, so 50 / 30 gives 1 and 50 / 20 gives 2, yet a
    // lifespan equal to the period gives 0.
    struct Row {
        N norm;
        V version;
        R replType;
        int L, P, Y, E;
        bool useE;
        double expected;
    } rows[] = {
        // Fractional (amortisation: negative when the component outlives the period).
        {N::cnMinergieEco, V::verMECO2016, R::nrRound, 80, 60, 60, 0, false, -0.25},
        {N::cnMinergieEco, V::verMECO2023, R::nrRound, 30, 60, 60, 0, false, 1},
        {N::cnSNBS, V::verMECO2011, R::nrRound, 30, 60, 45, 0, false, 0.5},
        {N::cn2000W, V::verMECO2011, R::nrRound, 40, 60, 60, 0, false, 0.5},
        // Rounded (Minergie-ECO 2011): ties go to the even neighbour, minus 1.
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 24, 60, 60, 0, false, 1},
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 40, 60, 60, 0, false, 1},
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 20, 60, 60, 0, false, 2},
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 30, 60, 45, 0, false, 1},
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 20, 60, 60, 24, true, 1},
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 20, 60, 60, 24, false, 2},
        {N::cnMinergieEco, V::verMECO2011, R::nrFrac, 24, 60, 60, 20, true, 2},
        // Truncated (DGNB).
        {N::cnDGNB, V::verMECO2021, R::nrFrac, 50, 50, 50, 0, false, 0},
        {N::cnDGNB, V::verMECO2021, R::nrFrac, 25, 50, 50, 0, false, 2},
        {N::cnDGNB, V::verMECO2021, R::nrFrac, 30, 50, 50, 0, false, 1},
        {N::cnDGNB, V::verMECO2021, R::nrFrac, 20, 50, 45, 0, false, 2},
        // Free choice: by the user's rounding.
        {N::cnFreeCh, V::verMECO2021, R::nrRound, 24, 60, 60, 0, false, 1},
        {N::cnFreeCh, V::verMECO2021, R::nrFrac, 24, 60, 60, 0, false, 1.5},
        {N::cnFreeCh, V::verMECO2021, R::nrRoundSup, 24, 60, 60, 0, false, 2},
        {N::cnFreeCh, V::verMECO2021, R::nrNone, 24, 60, 60, 0, false, 0},
        // Luxembourg never replaces.
        {N::cnLux, V::verMECO2021, R::nrFrac, 10, 30, 30, 0, false, 0},
        {N::cnLux, V::verMECO2021, R::nrFrac, 0, 30, 30, 0, false, 0},
        // A lifespan of 0 counts as 1.
        {N::cnSNBS, V::verMECO2021, R::nrFrac, 0, 60, 60, 0, false, 59},
        {N::cnDGNB, V::verMECO2021, R::nrFrac, -5, 50, 50, 0, false, 50},
    };
    for (const Row &r : rows) {
        TLCACalcOptions o = optionsForYear(r.Y, r.version);
        // The rounding choice is set for each row, but only the cnFreeCh rows follow it. With
        // nrRound, for instance, cnMinergieEco under verMECO2016 still expects the unrounded
        // -0.25.
        o.nbReplType = r.replType;
        EXPECT_DOUBLE_EQ(GetReplacementCount(r.L, r.P, r.E, o, r.norm, r.useE), r.expected)
            << "norm " << Ord(r.norm) << " L " << r.L << " P " << r.P << " Y " << r.Y;
    }
}

TEST(LCAZones, TransportLossFactorAndMasses)
{
    TIMat info;
    // The numbers are chosen for easy tracing: 72 / 0.9 = 80 before assembly, 80 / 0.8 = 100
    // before the second leg, and 100 / 0.9, about 111.1, before the first.
    info.massFinish = 72;
    info.assLoss = 0.1;
    TITr leg;
    leg.loss = 0.1;
    info.tr << leg;
    leg.loss = 0.2;
    info.tr << leg;

    // The second argument is the first leg to include. From 0 the factor is 0.9 * 0.8 = 0.72, from
    // 1 it is 0.8, and past the last leg, or with no legs, the empty product is 1.
    EXPECT_DOUBLE_EQ(GetTransportLossFactor(info, 0), 0.72);
    EXPECT_DOUBLE_EQ(GetTransportLossFactor(info, 1), 0.8);
    EXPECT_DOUBLE_EQ(GetTransportLossFactor(info, 2), 1);
    EXPECT_DOUBLE_EQ(GetTransportLossFactor(TIMat{}, 0), 1);

    ASSERT_TRUE(GetInitialMass(info).has_value());
    EXPECT_DOUBLE_EQ(*GetInitialMass(info), 72 / (0.9 * 0.72));
    // Only the transport part depends on the starting leg. The assembly loss of 0.1 is applied
    // from each of them, even from index 2, where no leg is left.
    EXPECT_DOUBLE_EQ(*GetMassBeforeLosses(1, info), 72 / (0.9 * 0.8));
    EXPECT_DOUBLE_EQ(*GetMassBeforeLosses(2, info), 80);
}

TEST(LCAZones, ALossOfAllTheMassIsReportedNotDividedBy)
{
    TIMat info;
    info.massFinish = 50;
    TITr leg;
    leg.loss = 1; // 100 % lost on the first leg
    info.tr << leg;
    leg.loss = 0.5;
    info.tr << leg;
    // The kept share is 0 on the first leg, so no finite starting mass could leave 50. The
    // function reports this with an empty optional, which callers must test before they
    // dereference it.
    EXPECT_FALSE(GetInitialMass(info).has_value());
    // From the second leg on, the first leg's loss plays no part.
    ASSERT_TRUE(GetMassBeforeLosses(1, info).has_value());
    // Only the second leg remains: 50 / (1 - 0.5) = 100.
    EXPECT_DOUBLE_EQ(*GetMassBeforeLosses(1, info), 100);

    TIMat assembly;
    assembly.massFinish = 50;
    assembly.assLoss = 1;
    EXPECT_FALSE(GetInitialMass(assembly).has_value());
    // The kept share would be 1 - 1.5 = -0.5 and the mass -100, so testing for a share of exactly
    // 0 would not be enough.
    assembly.assLoss = 1.5; // beyond all the mass: would turn it negative
    EXPECT_FALSE(GetInitialMass(assembly).has_value());
}

TEST(LCAZones, ImpactsFromTheMaterialsDatabase)
{
    TLCAMaterial user, manuf, plain;
    user.input.isMatDBUser = true;
    manuf.input.isMatDBManuf = true;
    TLCACalcOptions o;
    // The flag on the material is not enough; the matching option must be on as well. Each option
    // opens only its own kind, so useDataUser does nothing for the manufacturer's material.
    EXPECT_FALSE(MaterialUsesDBImpacts(user, o));
    o.useDataUser = true;
    EXPECT_TRUE(MaterialUsesDBImpacts(user, o));
    EXPECT_FALSE(MaterialUsesDBImpacts(manuf, o));
    o.useDataManuf = true;
    EXPECT_TRUE(MaterialUsesDBImpacts(manuf, o));
    EXPECT_FALSE(MaterialUsesDBImpacts(plain, o));

    TLCAElement el;
    el.sections.resize(2);
    el.sections[0].materials = {plain};
    // The one matching material is the last of the last section, so a search that stopped at the
    // first section or first material would miss it.
    el.sections[1].materials = {plain, manuf};
    EXPECT_TRUE(ElementUsesDBImpacts(el, o));
    // useDataUser is still on, but the element holds no user material at this point, so the result
    // turns false.
    o.useDataManuf = false;
    EXPECT_FALSE(ElementUsesDBImpacts(el, o));
    o.useDataUser = false;
    el.sections[1].materials[0] = user;
    EXPECT_FALSE(ElementUsesDBImpacts(el, o));
}

TEST(LCAZones, RenovatedLayerCountsOnlyInARenovationZone)
{
    TLCAElement el;
    el.sections.resize(2);
    // The first section keeps its empty material list, so the search must pass over it and go on
    // to the second.
    el.sections[1].materials.resize(2);
    el.sections[1].materials[1].input.renovated = true;
    EXPECT_FALSE(ElementHasRenovatedLayer(el));
    el.input.isRenoZone = true;
    EXPECT_TRUE(ElementHasRenovatedLayer(el));
    el.sections[1].materials[1].input.renovated = false;
    EXPECT_FALSE(ElementHasRenovatedLayer(el));
}

namespace
{

TLCAElement element(TLCAElementType typ, int nb, double area, int zone, double total, bool internal = false)
{
    // The total goes to impact position 1 alone, so estimates placed at other positions can be
    // told apart from element impacts in a sum.
    TLCAElement el;
    el.input.typ = typ;
    el.input.nb = nb;
    el.input.area = area;
    el.input.parentZoneCateg = zone;
    el.input.internal = internal;
    el.output.impTotal = imp(total, 0, 0, 0);
    return el;
}

// The element as its fill marks one it cannot compute: no impacts.
TLCAElement notComputed(TLCAElement el)
{
    // Works on its own copy, and keeps type and area, so a class that wrongly took the element in
    // would show it in its area.
    el.input.noImpactData = true;
    el.output.impTotal = TLCAImpacts();
    return el;
}

} // namespace

TEST(LCAZones, ElementClassesWithoutEstimates)
{
    using E = TLCAElementType;
    TLCABuilding b;
    b.input.catFloorArea[1] = 100;
    // The totals are powers of two, so each class sum names the elements in it: 96 is 32 + 64, the
    // door and the internal wall.
    b.elements = {
        element(E::LCAWall, 3, 10, 1, 1),       // 30 m² to class 0
        element(E::LCABTK, 1, 5, 1, 2),         // class 0
        element(E::LCARoof, 1, 7, 1, 4),        // class 1
        element(E::LCAFloor, 2, 8, 1, 8),       // class 2
        element(E::LCAWindow, 2, 1.5, 1, 16),   // class 3
        element(E::LCADoor, 1, 2, 1, 32, true), // internal: class 4
        element(E::LCAIntWall, 1, 20, 1, 64),   // class 4
        element(E::LCAIntFloor, 1, 90, 1, 128), // class 5
        element(E::LCAWall, 3, 10, 0, 256),     // outside any zone: 30 m² to class 6
        element(E::LCAWindow, 4, 2, 0, 512),    // 4 pieces of 2 m² against a non-heated zone: 8 m²
        // Not computed: in no class, not even with their areas.
        notComputed(element(E::LCARoof, 1, 50, 1, 0)),
        notComputed(element(E::LCAIntWall, 1, 70, 1, 0)),
        notComputed(element(E::LCAWindow, 2, 3, 1, 0)),
        notComputed(element(E::LCAWall, 1, 40, 0, 0)),
    };
    TLCAElemsOutput out;
    out.area[6] = 999; // cleared first
    ComputeElemsOutput(b, N::cnSNBS, TLCACalcOptions{}, out);
    // Impacts are summed as they stand, without a factor nb: class 0 is 1 + 2 = 3 although its
    // wall has nb 3. Areas do take nb: 3 * 10 + 5 = 35 in class 0, and 30 + 8 = 38 in class 6.
    const double impacts[7] = {3, 4, 8, 16, 96, 128, 768};
    const double areas[7] = {35, 7, 16, 3, 22, 90, 38};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(out.imp[size_t(c)], imp(impacts[c], 0, 0, 0)) << c;
        EXPECT_DOUBLE_EQ(out.area[size_t(c)], areas[c]) << c;
    }
}

TEST(LCAZones, ElementClassesWithQuickEstimates)
{
    using E = TLCAElementType;
    TLCABuilding b;
    b.input.catFloorArea[1] = 200;
    // The estimates use impact position 2 and the elements position 1, so each expected value
    // below shows where its parts come from.
    b.output.impQuickInternalWalls.impTotal = imp(0, 1, 0, 0);
    b.output.impQuickInternalFloors.impTotal = imp(0, 2, 0, 0);
    b.output.impQuickZnhElements.impTotal = imp(0, 4, 0, 0);
    b.elements = {
        element(E::LCAIntWall, 1, 20, 1, 64),   // skipped: the estimate stands for it
        element(E::LCAIntFloor, 1, 90, 1, 128), // skipped
        element(E::LCAWall, 3, 10, 0, 1),       // zone 0 but quick: its type's class
        element(E::LCAWindow, 1, 2, 1, 2, true),
    };
    TLCACalcOptions o;
    o.useQuickCalc = true;
    o.quickParams.intWallDegree = TLCAIntWallDegree::degHigh;
    o.quickParams.intWallAvgHeight = 2.5;
    o.quickParams.floorAreaAgainstNH = 50;
    TLCAElemsOutput out;
    ComputeElemsOutput(b, N::cnMinergieEco, o, out);
    EXPECT_EQ(out.imp[0], imp(1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[0], 30);
    // Class 4 joins both sources: the internal window gives the 2 and the wall estimate the 1. Its
    // area is the estimated 250 plus 2 for the window.
    EXPECT_EQ(out.imp[4], imp(2, 1, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[4], 2.5 * 200 * 0.5 + 2);
    EXPECT_EQ(out.imp[5], imp(0, 2, 0, 0));
    // The floor area against non-heated space is taken off the zone area: 200 - 50 = 150.
    EXPECT_DOUBLE_EQ(out.area[5], 150);
    EXPECT_EQ(out.imp[6], imp(0, 4, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[6], 2.5 * 200 * 0.5); // the internal-walls area, as the report shows it

    // A norm without quick estimates: no estimate, elements skipped all the same.
    ComputeElemsOutput(b, N::cnDGNB, o, out);
    // The same output object is used again, so these values also show that the earlier estimates
    // were cleared. Only the window's 2 is left in the area of class 4.
    EXPECT_EQ(out.imp[5], imp(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[4], 2);
}

TEST(LCAZones, ElementClassesWithLuxembourgAutomaticWallsAndFloors)
{
    TLCABuilding b;
    b.input.catFloorArea[2] = 200;
    // Each estimate has its own impact position, so the 7 of the third one would be seen in any
    // class it reached.
    b.output.impQuickInternalWalls.impTotal = imp(5, 0, 0, 0);
    b.output.impQuickInternalFloors.impTotal = imp(0, 6, 0, 0);
    b.output.impQuickZnhElements.impTotal = imp(0, 0, 7, 0);
    TLCACalcOptions o;
    o.LuxOpts.autoIntWall = true;
    o.LuxOpts.autoIntFloor = true;
    o.LuxOpts.avgFloorHeight = 3;
    o.LuxOpts.nbFloors = 2;
    TLCAElemsOutput out;
    ComputeElemsOutput(b, N::cnLux, o, out);
    EXPECT_EQ(out.imp[4], imp(5, 0, 0, 0));
    // The wall area is 3 * 200 / 4 = 150, and for two storeys the floor area is 200 * 1 / 2 = 100.
    EXPECT_DOUBLE_EQ(out.area[4], 150);
    EXPECT_EQ(out.imp[5], imp(0, 6, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[5], 100);
    EXPECT_EQ(out.imp[6], imp(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[6], 0);

    // The stored floor estimate is still in the building, but with the option off neither its
    // impacts nor its area may reach class 5.
    o.LuxOpts.autoIntFloor = false;
    ComputeElemsOutput(b, N::cnLux, o, out);
    EXPECT_EQ(out.imp[5], imp(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(out.area[5], 0);
}
