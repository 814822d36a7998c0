/*
 * Pins the numbering of the enumerations, the range checks and sets built on them, the text
 * tables, and the reset, copy and release routines of the life-cycle records. Builder functions
 * fill nested records with values that differ from the defaults, so a routine that misses a field
 * or clears too much shows up in a comparison. The reset tests state both what is cleared and what
 * is kept, because several resets are deliberately partial and the release routines end in the
 * same state. Copies drop the ids but must share no changes with their source.
 */
#include "meImpacts/LCATypes.h"

#include <gtest/gtest.h>

namespace
{

// ---------------------------------------------------------------------------
// Enumeration ordinals: stored in files, so any reordering must fail here.

struct OrdRow {
    const char *name;
    int ord;
    // Written as a plain number rather than computed from the enum, because a computed value would
    // move along with a reordering and hide it.
    int expected;
};

// TLCADataVersion is listed in full; other enumerations are represented by selected members. A
// member inserted or removed ahead of a listed one shifts its ordinal: an addition before cnLux
// would turn its 5 into 6.
TEST(LCATypesEnums, OrdinalsFollowDeclaredOrder)
{
    const OrdRow rows[] = {
        {"datKBOB2011", Ord(TLCADataVersion::datKBOB2011), 0},
        {"datKBOB2012", Ord(TLCADataVersion::datKBOB2012), 1},
        {"datKBOB2014", Ord(TLCADataVersion::datKBOB2014), 2},
        {"datOko2016", Ord(TLCADataVersion::datOko2016), 3},
        {"datKBOB2016", Ord(TLCADataVersion::datKBOB2016), 4},
        {"datLux2016", Ord(TLCADataVersion::datLux2016), 5},
        {"datKBOB2022", Ord(TLCADataVersion::datKBOB2022), 6},
        {"datKBOB2022v3", Ord(TLCADataVersion::datKBOB2022v3), 7},
        {"datKBOB2022v4", Ord(TLCADataVersion::datKBOB2022v4), 8},
        {"datKBOB2022v5", Ord(TLCADataVersion::datKBOB2022v5), 9},
        {"datKBOB2022v6", Ord(TLCADataVersion::datKBOB2022v6), 10},
        {"datKBOB2022v62", Ord(TLCADataVersion::datKBOB2022v62), 11},
        {"cnFreeCh", Ord(TLCANorm::cnFreeCh), 1},
        {"cnLux", Ord(TLCANorm::cnLux), 5},
        {"dbOkobauDat", Ord(TLCADataBase::dbOkobauDat), 1},
        {"verMECO2018", Ord(TLCACalcVersion::verMECO2018), 3},
        {"verMECO2023", Ord(TLCACalcVersion::verMECO2023), 6},
        {"limSIA2040_2011", Ord(TLCAThreshold::limSIA2040_2011), 5},
        {"limSNBS", Ord(TLCAThreshold::limSNBS), 6},
        {"limSIA2040_2017", Ord(TLCAThreshold::limSIA2040_2017), 7},
        {"tecSTC", Ord(TTecCateg::tecSTC), 10},
        {"tecPV", Ord(TTecCateg::tecPV), 11},
        {"nrRoundSup", Ord(TLCANbReplType::nrRoundSup), 2},
        {"nrNone", Ord(TLCANbReplType::nrNone), 3},
        {"ct2032_2020", Ord(TLCA2032Version::ct2032_2020), 1},
        {"LCAagGrd", Ord(TLCAAgainst::LCAagGrd), 2},
        {"enELectricity", Ord(TLCAConsumer::enELectricity), 6},
        {"LCAundefined", Ord(TLCAObjectType::LCAundefined), 5},
        {"enKwh_ym2", Ord(TLCAEnergyUnity::enKwh_ym2), 3},
        {"LCAIntFloor", Ord(TLCAElementType::LCAIntFloor), 6},
        {"LCABTK", Ord(TLCAElementType::LCABTK), 7},
        {"m2sre", Ord(TLCARef::m2sre), 7},
        {"m2y", Ord(TLCARef::m2y), 10},
        {"stk", Ord(TLCARef::stk), 12},
        {"km", Ord(TLCARef::km), 16},
        {"LCAred", Ord(TLCAStatus::LCAred), 2},
        {"structBearing", Ord(TLCATypeStructure::structBearing), 2},
        {"renov_c", Ord(TLCATypeRenovation::renov_c), 2},
        {"iwGlasbau", Ord(TLCAIntWallType::iwGlasbau), 2},
        {"ifHolzhohlkastendecke", Ord(TLCAIntFloorType::ifHolzhohlkastendecke), 2},
        {"ifT10", Ord(TLCAIntFloorThickness::ifT10), 9},
        {"npHigh", Ord(TLCANoiseProtect::npHigh), 1},
        {"degHigh", Ord(TLCAIntWallDegree::degHigh), 2},
        {"wtMixed", Ord(TLCAWorkType::wtMixed), 2},
        {"lca_undefinedError", Ord(TLCAReturn::lca_undefinedError), 3},
        {"LCATransportUser", Ord(TLCATransportType::LCATransportUser), 2},
        {"luxIEco12MethodTab12orCalc2", Ord(TLuxIEco12Method::luxIEco12MethodTab12orCalc2), 4},
        {"cofAllConcrete", Ord(TLCACoffrage::cofAllConcrete), 2},
        {"small500", Ord(TLCASmallBuilding::small500), 2},
        {"lcaLifespanModeEccc", Ord(TLCALifespanMode::lcaLifespanModeEccc), 1},
        {"lcaExcavMachinenoFAP", Ord(TLCAExcavMachine::lcaExcavMachinenoFAP), 2},
        {"lcaExcavVehicle400", Ord(TLCAExcavVehicle::lcaExcavVehicle400), 3},
        {"lcaRolladenStorenMotor", Ord(TLCAShutter::lcaRolladenStorenMotor), 3},
        {"lcaElecAverage", Ord(TLCAElectrical::lcaElecAverage), 2},
        {"lcaSanitaryAverageDwellingOfficeComplex",
         Ord(TLCASanitary::lcaSanitaryAverageDwellingOfficeComplex), 3},
        {"asAirVenHigh", Ord(TAirStatus::asAirVenHigh), 4},
        {"LuxMurIntOssatureMetallique...",
         Ord(TLuxIntWall::LuxMurIntOssatureMetalliqueLianeMineralePlaqueCartonPlatre), 8},
        {"luxDalleIntBetonCouleeSurPlace...ChapeCiment",
         Ord(TLuxIntFloor::luxDalleIntBetonCouleeSurPlaceIsolationAcoustiqueChapeCiment), 6},
        {"luxDalleIntElémentsBetonPrefabriques...Cellulaire",
         Ord(TLuxIntFloor::
                 luxDalleIntElémentsBetonPrefabriquesIsolationAcoustiqueChapeGranulesBetonCellulaire),
         12},
        {"luxDalleIntBetonCouleSurPlace...Cellulaire",
         Ord(TLuxIntFloor::luxDalleIntBetonCouleSurPlaceIsolationAcoustiqueChapeGranulesBetonCellulaire), 13},
    };
    for (const OrdRow &r : rows)
        EXPECT_EQ(r.ord, r.expected) << r.name;
}

// Complements the ordinal table, which cannot notice a member appended at the end. TLCADataVersion
// ends with ordinal 11 and so counts 12; a new last member would leave each listed ordinal right
// but make the count 13.
TEST(LCATypesEnums, MemberCounts)
{
    EXPECT_EQ(EnumCount<TTecCateg>(), 12);
    EXPECT_EQ(EnumCount<TLCANorm>(), 6);
    EXPECT_EQ(EnumCount<TLCADataBase>(), 3);
    EXPECT_EQ(EnumCount<TLCADataVersion>(), 12);
    EXPECT_EQ(EnumCount<TLCACalcVersion>(), 7);
    EXPECT_EQ(EnumCount<TLCAThreshold>(), 8);
    EXPECT_EQ(EnumCount<TLCARef>(), 17);
    EXPECT_EQ(EnumCount<TLCAIntFloorThickness>(), 10);
    EXPECT_EQ(EnumCount<TLuxIntWall>(), 9);
    EXPECT_EQ(EnumCount<TLuxIntFloor>(), 14);
    EXPECT_EQ(EnumCount<TAirStatus>(), 5);
}

// Comparisons go by declared position, not by the year in the name, so a threshold on one data
// family also takes in the members of other families placed after it.
TEST(LCATypesEnums, DataVersionOrderComparisonsIncludeInterleavedVersions)
{
    // "KBOB 2014 or later" includes the ÖkobauDat version placed after it.
    EXPECT_TRUE(TLCADataVersion::datOko2016 > TLCADataVersion::datKBOB2014);
    // "KBOB 2016 or later" includes Lux 2016 but not ÖkobauDat 2016.
    EXPECT_TRUE(TLCADataVersion::datLux2016 >= TLCADataVersion::datKBOB2016);
    // Position 3 lies before position 4, although both names carry the year 2016.
    EXPECT_FALSE(TLCADataVersion::datOko2016 >= TLCADataVersion::datKBOB2016);
    EXPECT_TRUE(TLCACalcVersion::verMECO2023 > TLCACalcVersion::verMECO2021);
}

TEST(LCATypesEnums, OrdinalHelpersCheckRangeAndIterateInOrder)
{
    // Valid ordinals run from 0 to the count less one. TLCANorm has six members, so 5 is accepted
    // while 6 and -1 are refused.
    EXPECT_TRUE(IsValidOrd<TLCANorm>(0));
    EXPECT_TRUE(IsValidOrd<TLCANorm>(5));
    EXPECT_FALSE(IsValidOrd<TLCANorm>(6));
    EXPECT_FALSE(IsValidOrd<TLCANorm>(-1));
    // Ordinal 11 names the last member and is converted; 12 names none, so the second argument
    // comes back instead.
    EXPECT_EQ(FromOrdOr(11, TLCADataVersion::datKBOB2011), TLCADataVersion::datKBOB2022v62);
    EXPECT_EQ(FromOrdOr(12, TLCADataVersion::datKBOB2011), TLCADataVersion::datKBOB2011);

    // The counter checks the order within the loop and, by ending at 7, that the range did not
    // stop early or come out empty.
    int expected = 0;
    for (TLCACalcVersion v : EnumRange<TLCACalcVersion>())
        EXPECT_EQ(Ord(v), expected++);
    EXPECT_EQ(expected, 7);

    QList<TLCADataVersion> sub;
    // The two-argument range includes both ends: positions 4, 5 and 6.
    for (TLCADataVersion v : EnumRange(TLCADataVersion::datKBOB2016, TLCADataVersion::datKBOB2022))
        sub << v;
    EXPECT_EQ(sub, (QList<TLCADataVersion>{TLCADataVersion::datKBOB2016, TLCADataVersion::datLux2016,
                                           TLCADataVersion::datKBOB2022}));
}

TEST(LCATypesEnums, EnumSetMembershipAndOutOfRangeOrdinals)
{
    using Set = TEnumSet<TLCADataVersion>;
    // The two members hold positions 3 and 11, which leaves a gap that the membership and
    // iteration checks can use.
    const Set s = {TLCADataVersion::datOko2016, TLCADataVersion::datKBOB2022v62};
    EXPECT_TRUE(s.contains(TLCADataVersion::datOko2016));
    EXPECT_FALSE(s.contains(TLCADataVersion::datKBOB2016));
    EXPECT_TRUE(s.containsOrd(11));
    // An ordinal read from a file that names no member is never a member.
    EXPECT_FALSE(Set::All().containsOrd(12));
    EXPECT_FALSE(Set::All().containsOrd(-1));
    EXPECT_FALSE(Set::All().containsOrd(64));
    EXPECT_EQ(Set::All().size(), 12);
    EXPECT_TRUE(Set{}.isEmpty());

    // Iteration yields the members alone and skips positions 4 to 10 between them.
    QList<TLCADataVersion> members;
    for (TLCADataVersion v : s)
        members << v;
    EXPECT_EQ(members,
              (QList<TLCADataVersion>{TLCADataVersion::datOko2016, TLCADataVersion::datKBOB2022v62}));

    // t is an independent copy, so s still holds positions 3 and 11 after these changes, while t
    // holds 0 and 11. That makes the intersection {11}, the union {0, 3, 11} with size 3, and the
    // difference s - t just {3}.
    Set t = s;
    t.remove(TLCADataVersion::datOko2016);
    t.insert(TLCADataVersion::datKBOB2011);
    EXPECT_EQ(t, (Set{TLCADataVersion::datKBOB2011, TLCADataVersion::datKBOB2022v62}));
    EXPECT_EQ(s * t, Set{TLCADataVersion::datKBOB2022v62});
    EXPECT_EQ((s + t).size(), 3);
    EXPECT_EQ(s - t, Set{TLCADataVersion::datOko2016});
}

// ---------------------------------------------------------------------------
// Text tables

TEST(LCATypesTexts, EnumerationTexts)
{
    // The tables are indexed by enumerator, so a text must sit at the position of its member. The
    // texts do not simply repeat the names: LCAequip reads "technical" and cofReinforcedConcrete
    // reads "armed".
    EXPECT_EQ(LCAObjectTypeTexts[TLCAObjectType::LCAmat], "material");
    EXPECT_EQ(LCAObjectTypeTexts[TLCAObjectType::LCAequip], "technical");
    EXPECT_EQ(LCAObjectTypeTexts[TLCAObjectType::LCAcomp], "component");
    EXPECT_EQ(LCAObjectTypeTexts[TLCAObjectType::LCAundefined], "undefined");

    EXPECT_EQ(LCARefTexts[TLCARef::kg], "kg");
    EXPECT_EQ(LCARefTexts[TLCARef::m2], QString::fromUtf8("m²"));
    EXPECT_EQ(LCARefTexts[TLCARef::m3], QString::fromUtf8("m³"));
    EXPECT_EQ(LCARefTexts[TLCARef::mj], "MJ");
    EXPECT_EQ(LCARefTexts[TLCARef::m2sre], QString::fromUtf8("m²(SRE)"));
    EXPECT_EQ(LCARefTexts[TLCARef::m2col], QString::fromUtf8("m²(capteur)"));
    EXPECT_EQ(LCARefTexts[TLCARef::kwp], "kWp");
    EXPECT_EQ(LCARefTexts[TLCARef::m2y], QString::fromUtf8("m²a"));
    EXPECT_EQ(LCARefTexts[TLCARef::kgkm], "kgkm");
    EXPECT_EQ(LCARefTexts[TLCARef::km], "km");

    EXPECT_EQ(LCACoffrageTexts[TLCACoffrage::cofNone], "none");
    EXPECT_EQ(LCACoffrageTexts[TLCACoffrage::cofReinforcedConcrete], "armed");
    EXPECT_EQ(LCACoffrageTexts[TLCACoffrage::cofAllConcrete], "all");
}

// ---------------------------------------------------------------------------
// Impacts are indexed 1..4

TEST(LCATypesImpacts, PositionsOneToFourMapToTheFourValues)
{
    TLCAImpacts imp;
    // Positions count from 1 while the underlying array counts from 0: imp[1] = 10 lands in
    // items[0] and imp[4] = 40 in items[3]. Code that indexes items directly has to subtract one.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        imp[p] = 10.0 * p;
    EXPECT_EQ(imp.items[0], 10.0);
    EXPECT_EQ(imp.items[3], 40.0);
    InitLCAImpacts(imp);
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_EQ(imp[p], 0.0);
}

// ---------------------------------------------------------------------------
// Reset routines

TLCAImpacts Filled(double v)
{
    TLCAImpacts imp;
    // Adding the position makes the four values differ, so swapped positions are noticed:
    // Filled(1) holds 2, 3, 4 and 5.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        imp[p] = v + p;
    return imp;
}

// Each phase starts one higher than the one before, so exchanged phases are noticed too.
// FilledPhases(1) begins with 2 to 5, and its fifth phase holds 6 to 9.
TLCAPhasesOutput FilledPhases(double v)
{
    return {Filled(v), Filled(v + 1), Filled(v + 2), Filled(v + 3), Filled(v + 4)};
}

// The statuses start as green and yellow because red is the reset value; starting from red would
// let a routine that never touches them pass.
TEST(LCATypesInit, OutputResetLeavesEveryStatusRed)
{
    TLCAOutput out;
    out.impElements.imp[6] = Filled(1);
    out.impElements.area[3] = 12;
    out.impPhases = FilledPhases(2);
    out.impQuickZnhElements = FilledPhases(3);
    out.impEnergy.impDHW = Filled(4);
    out.impEquipment.impPV = Filled(5);
    out.impPrepWork.impPiles = Filled(6);
    out.impTotal = Filled(7);
    out.limits[2].expl.L2 = 8;
    out.limitMinergie = 9;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        out.status[p] = {TLCAStatus::LCAgreen, TLCAStatus::LCAyellow, TLCAStatus::LCAgreen};
    out.hasManufData = true;
    out.lcaError = "failed";

    InitLCAOutput(out);

    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        EXPECT_EQ(out.status[p].mat, TLCAStatus::LCAred) << p;
        EXPECT_EQ(out.status[p].expl, TLCAStatus::LCAred) << p;
        EXPECT_EQ(out.status[p].global, TLCAStatus::LCAred) << p;
    }
    // Comparing with a default-constructed record also covers the members that were not filled
    // above, such as the other elements and areas.
    EXPECT_EQ(out.impElements, TLCAElemsOutput{});
    EXPECT_EQ(out.impPhases, TLCAPhasesOutput{});
    EXPECT_EQ(out.impQuickZnhElements, TLCAPhasesOutput{});
    EXPECT_EQ(out.impEnergy, TLCAEnergyOutput{});
    EXPECT_EQ(out.impEquipment, TLCAEquipmentOutput{});
    EXPECT_EQ(out.impPrepWork, TLCAPrepWorkOutput{});
    EXPECT_EQ(out.impTotal, TLCAImpacts{});
    EXPECT_EQ(out.limits[2].expl.L2, 0.0);
    EXPECT_EQ(out.limitMinergie, 0.0);
    EXPECT_FALSE(out.hasManufData);
    EXPECT_TRUE(out.lcaError.isEmpty());
    // A default record is the reset state.
    EXPECT_EQ(out, TLCAOutput{});
}

TEST(LCATypesInit, SectionAndElementInfoStartAtMinusOne)
{
    // The five section fields go to -1, not 0, which other samples here use as an ordinary value.
    // In the element info only index follows this rule; min_dv goes back to 0.
    TISec sec{3, 4, 5, 6, 7};
    InitISec(sec);
    EXPECT_EQ(sec, (TISec{-1, -1, -1, -1, -1}));

    TIEl el{5, 60};
    InitIEl(el);
    EXPECT_EQ(el.index, -1);
    EXPECT_EQ(el.min_dv, 0);
}

// This reset is partial: default density, automatic lifespan, the manufacturer flag, massElim and
// index survive. The result is therefore not equal to a fresh TIMat, and a record used again
// carries these values over unless they are assigned anew.
TEST(LCATypesInit, IMatResetKeepsTheLookupFields)
{
    TIMat m;
    m.category = "16";
    m.name_fr = "Béton";
    m.desc_it = "x";
    m.area = 1;
    m.densityDef = 2400;
    m.areaDensity = 2;
    m.autoLifespan = 40;
    m.lifeSpan = 30;
    m.otherMethodLifespan = true;
    m.assLoss = 0.1;
    m.ref = TLCARef::m3;
    m.coff = true;
    m.isManufData = true;
    m.me_manuf = Filled(1);
    m.me_exploit = Filled(2);
    m.nbRepl = 1.5;
    m.density = 2300;
    m.massStart = 10;
    m.massFinish = 9;
    m.massElim = 8;
    m.trLoss = 1.1;
    m.totalLoss = 1.2;
    m.tr = {TITr{}, TITr{}};
    m.index = 7;

    InitIMat(m);

    EXPECT_TRUE(m.category.isEmpty());
    EXPECT_TRUE(m.name_fr.isEmpty());
    EXPECT_TRUE(m.desc_it.isEmpty());
    EXPECT_EQ(m.area, 0.0);
    EXPECT_EQ(m.areaDensity, 0.0);
    EXPECT_EQ(m.lifeSpan, 0);
    EXPECT_FALSE(m.otherMethodLifespan); // a lifespan of no method
    EXPECT_EQ(m.assLoss, 0.0);
    // The reference unit has no empty state, so it falls back to kg, away from the m3 set above.
    EXPECT_EQ(m.ref, TLCARef::kg);
    EXPECT_FALSE(m.coff);
    EXPECT_EQ(m.me_manuf, TLCAImpacts{});
    EXPECT_EQ(m.me_exploit, TLCAImpacts{});
    EXPECT_EQ(m.nbRepl, 0.0);
    EXPECT_EQ(m.density, 0.0);
    EXPECT_EQ(m.massStart, 0.0);
    EXPECT_EQ(m.massFinish, 0.0);
    EXPECT_EQ(m.trLoss, 0.0);
    EXPECT_EQ(m.totalLoss, 0.0);
    EXPECT_TRUE(m.tr.isEmpty());
    // Kept.
    EXPECT_EQ(m.densityDef, 2400.0);
    EXPECT_EQ(m.autoLifespan, 40);
    EXPECT_TRUE(m.isManufData);
    // The three masses are treated differently: massStart and massFinish went back to 0 above,
    // while massElim still holds the 8 assigned at the start.
    EXPECT_EQ(m.massElim, 8.0);
    EXPECT_EQ(m.index, 7);
}

// Gives the input, info and output parts values unlike the defaults, including a nested transport
// leg. The material and element tests both build on it, so changing a field to its default here
// would quietly weaken their reset and copy checks.
TLCAMaterial SampleLayer(const QString &id)
{
    TLCAMaterial mat;
    mat.id = id;
    mat.input.name = "Béton armé";
    mat.input.guid = StrToGUIDLoose("{9D140E26-D859-4504-9EC4-8AB75F183892}");
    mat.input.mass = 480;
    mat.input.thickness = 0.2;
    mat.input.density = 2400;
    mat.input.lambda = 2.3;
    mat.input.structure = TLCATypeStructure::structBearing;
    mat.input.position = 2;
    mat.input.renovated = true;
    mat.input.lifespan = 60;
    mat.input.isMatDBManuf = true;
    mat.input.isMatDBUser = true;
    mat.input.impMatDB.impTotal = Filled(1);
    mat.input.replRef = "r";
    mat.input.air.status = TAirStatus::asAirVenAvg;
    mat.input.isHeated = true;
    mat.input.luxInsul = "L";
    mat.input.isInsulation = true;
    mat.input.originalLayerID = 42;
    mat.input.ecccbat = "E1";
    mat.info.name_fr = "Béton";
    mat.info.tr = {
        TITr{StrToGUIDLoose("{A0E4FC19-6E03-4778-A8EF-CA0AEFEF522E}"), Filled(1), "Camion", 1, 20, 0.01, 5}};
    mat.output.returnCode = TLCAReturn::lca_noStruct;
    mat.output.impTotal = Filled(3);
    return mat;
}

// Three input fields outlive the reset: isInsulation, originalLayerID and ecccbat. Everything else
// checked here goes back to its start value, which is -1 for position, asNoAir for the air status
// and structNone for the structure.
TEST(LCATypesInit, MaterialResetKeepsInsulationLayerIdAndCostCode)
{
    TLCAMaterial mat = SampleLayer("L1");
    InitLCAMaterial(mat);

    EXPECT_TRUE(mat.id.isEmpty());
    EXPECT_TRUE(mat.input.name.isEmpty());
    EXPECT_TRUE(mat.input.guid.isNull());
    EXPECT_EQ(mat.input.mass, 0.0);
    EXPECT_EQ(mat.input.thickness, 0.0);
    EXPECT_EQ(mat.input.density, 0.0);
    EXPECT_EQ(mat.input.lambda, 0.0);
    EXPECT_EQ(mat.input.structure, TLCATypeStructure::structNone);
    EXPECT_EQ(mat.input.position, -1);
    EXPECT_FALSE(mat.input.renovated);
    EXPECT_FALSE(mat.input.isMatDBManuf);
    EXPECT_FALSE(mat.input.isMatDBUser);
    EXPECT_FALSE(mat.input.isHeated);
    EXPECT_EQ(mat.input.lifespan, 0);
    EXPECT_EQ(mat.input.impMatDB, TLCAManufacturerImpacts{});
    EXPECT_TRUE(mat.input.replRef.isEmpty());
    EXPECT_TRUE(mat.input.luxInsul.isEmpty());
    EXPECT_EQ(mat.input.air.status, TAirStatus::asNoAir);
    EXPECT_TRUE(mat.info.name_fr.isEmpty());
    EXPECT_TRUE(mat.info.tr.isEmpty());
    EXPECT_EQ(mat.output, TLCAMatOutput{});
    // Kept.
    EXPECT_TRUE(mat.input.isInsulation);
    EXPECT_EQ(mat.input.originalLayerID, 42);
    EXPECT_EQ(mat.input.ecccbat, "E1");
}

// Builds two equal sections with two layers each, so the routines have to walk both nested levels
// beyond the first entry. The values differ from the reset state throughout, for example nb is 3
// where a reset gives 1, and the info is {2, 60} where it gives {-1, 0}.
TLCAElement SampleElement()
{
    TLCAElement el;
    el.id = "E1";
    el.input.name = "Mur";
    el.input.category = "Murs";
    el.input.nb = 3;
    el.input.typ = TLCAElementType::LCARoof;
    el.input.area = 100;
    el.input.slope = 30;
    el.input.against = TLCAAgainst::LCAagGrd;
    el.input.impactsBTK = FilledPhases(1);
    el.input.isRenoZone = true;
    el.input.parentZoneCateg = 4;
    el.input.internal = true;
    TLCASection sec;
    sec.input = {0.8, 0.5};
    sec.materials = {SampleLayer("L1"), SampleLayer("L2")};
    sec.info = {0, 0, 1, 0, 1};
    sec.output.impTotal = Filled(2);
    el.sections = {sec, sec};
    el.info = {2, 60};
    el.output.impTotal = Filled(5);
    el.Uvalue = 0.2;
    return el;
}

// The count goes to 1, not 0, so a reset element still stands for one piece. Type and exposure
// fall back to LCAWall and LCAagExt, and the sections disappear with their layers. Of the
// zone-related fields, parentZoneCateg is cleared but isRenoZone and internal stay.
TEST(LCATypesInit, ElementResetGivesOneElementAndKeepsZoneFlags)
{
    TLCAElement el = SampleElement();
    InitLCAElement(el);

    EXPECT_TRUE(el.id.isEmpty());
    EXPECT_TRUE(el.input.name.isEmpty());
    EXPECT_TRUE(el.input.category.isEmpty());
    EXPECT_EQ(el.input.nb, 1);
    EXPECT_EQ(el.input.typ, TLCAElementType::LCAWall);
    EXPECT_EQ(el.input.area, 0.0);
    EXPECT_EQ(el.input.slope, 0.0);
    EXPECT_EQ(el.input.against, TLCAAgainst::LCAagExt);
    EXPECT_EQ(el.input.impactsBTK, TLCAPhasesOutput{});
    EXPECT_EQ(el.input.parentZoneCateg, 0);
    EXPECT_EQ(el.info.index, -1);
    EXPECT_EQ(el.info.min_dv, 0);
    EXPECT_TRUE(el.sections.isEmpty());
    EXPECT_EQ(el.output, TLCAMatOutput{});
    EXPECT_EQ(el.Uvalue, 0.0);
    // Kept.
    EXPECT_TRUE(el.input.isRenoZone);
    EXPECT_TRUE(el.input.internal);
}

// Only areaPercent is cleared from the section input; dec keeps the 0.5 that the sample set as its
// second value.
TEST(LCATypesInit, SectionResetKeepsDec)
{
    TLCASection sec = SampleElement().sections[0];
    InitLCASection(sec);
    EXPECT_EQ(sec.input.areaPercent, 0.0);
    EXPECT_EQ(sec.input.dec, 0.5);
    EXPECT_TRUE(sec.materials.isEmpty());
    EXPECT_EQ(sec.info, (TISec{-1, -1, -1, -1, -1}));
    EXPECT_EQ(sec.output, TLCAMatOutput{});
}

TEST(LCATypesInit, EnergyAndEquipmentResets)
{
    TLCAEnergies ens;
    ens.dhw.vectors = {TLCAEnergyVector{}};
    ens.dhw.consumption = 100;
    ens.dhw.unity = TLCAEnergyUnity::enKwh_ym2;
    ens.dhw.output = Filled(1);
    ens.equipment.consumption = 5;
    InitLCAEnergies(ens);
    // For energies a reset equals a fresh record in full, and the unit returns to enMJ_y instead
    // of the enKwh_ym2 set above.
    EXPECT_EQ(ens, TLCAEnergies{});
    EXPECT_EQ(ens.dhw.unity, TLCAEnergyUnity::enMJ_y);

    TLCAEquipments eqs;
    eqs.pv.input = {TLCAEquipInput{}};
    eqs.pv.output = FilledPhases(1);
    eqs.electrical.output.impTotal = Filled(2);
    eqs.sanitary.tr = {TITr{}};
    InitLCAEquipments(eqs);
    EXPECT_TRUE(eqs.pv.input.isEmpty());
    EXPECT_EQ(eqs.pv.output, TLCAPhasesOutput{});
    EXPECT_EQ(eqs.electrical.output, TLCAPhasesOutput{});
    // The transport legs of an equipment group are not part of the reset.
    EXPECT_EQ(eqs.sanitary.tr.size(), 1);
}

// The building input is reset field by field, not replaced, so part of it survives. A building
// object used again for another project keeps its museum area, excavation settings, work type and
// preparatory works until they are assigned.
TEST(LCATypesInit, BuildingResetKeepsExcavationInputsAndPrepWorks)
{
    TLCABuilding b;
    b.input.meta = {"P", "A", "C", "Soft", "1.0"};
    b.input.lifeSpan = 60;
    b.input.catFloorArea[0] = 10;
    b.input.catFloorArea[12] = 20;
    b.input.catFloorAreaE[5] = {1, 2};
    b.input.museumArea = 30;
    b.input.lengthExc = 1;
    b.input.widthExc = 2;
    b.input.heightExc = 3;
    b.input.excavMode = 1;
    b.input.excavMachine = "M";
    b.input.excavdistance = 15;
    b.input.excavDensity = 1800;
    b.input.excavVehicle = "V";
    b.input.excavVolume = 400;
    b.input.excavBackfill = 50;
    b.input.workType = TLCAWorkType::wtMixed;
    b.input.prepworks = {TLCAPrepWork{{"G", "N", 2.0}, TIMat{}, Filled(1)}};
    b.info = {1, 2};
    b.elements = {SampleElement()};
    b.energies.heating.consumption = 10;
    b.equipment.production.input = {TLCAEquipInput{}};
    b.output.limitMinergie = 1;
    b.output.status[1].global = TLCAStatus::LCAgreen;

    // The snapshot is taken before the reset so that the kept fields are compared with what they
    // really held, not with literals repeated further down.
    const TLCABuildingInput before = b.input;
    InitLCABuilding(b);

    EXPECT_EQ(b.input.meta, TMeta{});
    EXPECT_EQ(b.input.lifeSpan, 0);
    for (TLCAZone z = LCAZoneFirst; z <= LCAZoneLast; ++z) {
        EXPECT_EQ(b.input.catFloorArea[z], 0.0) << z;
        EXPECT_EQ(b.input.catFloorAreaE[z][0], 0.0) << z;
        EXPECT_EQ(b.input.catFloorAreaE[z][1], 0.0) << z;
    }
    // Length, width and height are the excavation fields that do get cleared. The volume is stored
    // separately and stays at 400, so after a reset the two no longer describe the same pit.
    EXPECT_EQ(b.input.lengthExc, 0.0);
    EXPECT_EQ(b.input.widthExc, 0.0);
    EXPECT_EQ(b.input.heightExc, 0.0);
    EXPECT_EQ(b.info, TLCABuildingInfo{});
    EXPECT_TRUE(b.elements.isEmpty());
    EXPECT_EQ(b.energies, TLCAEnergies{});
    // The sample adds no transport legs here, so equality with a fresh record holds; it says
    // nothing about legs, which InitLCAEquipments keeps.
    EXPECT_EQ(b.equipment, TLCAEquipments{});
    EXPECT_EQ(b.output, TLCAOutput{});
    // Kept.
    EXPECT_EQ(b.input.museumArea, before.museumArea);
    EXPECT_EQ(b.input.excavMode, before.excavMode);
    EXPECT_EQ(b.input.excavMachine, before.excavMachine);
    EXPECT_EQ(b.input.excavdistance, before.excavdistance);
    EXPECT_EQ(b.input.excavDensity, before.excavDensity);
    EXPECT_EQ(b.input.excavVehicle, before.excavVehicle);
    EXPECT_EQ(b.input.excavVolume, before.excavVolume);
    EXPECT_EQ(b.input.excavBackfill, before.excavBackfill);
    EXPECT_EQ(b.input.workType, before.workType);
    EXPECT_EQ(b.input.prepworks, before.prepworks);
}

// ---------------------------------------------------------------------------
// Copies and releases

TEST(LCATypesCopy, ElementCopyHasNoIdsAndOwnsItsLayers)
{
    // The target starts with its own id and three sections, one more than the source, so the copy
    // must replace the old content and shrink the list to two instead of merging into it.
    const TLCAElement src = SampleElement();
    TLCAElement dst;
    dst.id = "old";
    dst.sections = {TLCASection{}, TLCASection{}, TLCASection{}};
    CopyLCAElement(src, dst);

    EXPECT_TRUE(dst.id.isEmpty());
    EXPECT_EQ(dst.input, src.input);
    EXPECT_EQ(dst.output, src.output);
    EXPECT_EQ(dst.info, src.info);
    EXPECT_EQ(dst.Uvalue, src.Uvalue);
    // ASSERT stops the test on a size mismatch, because the loop below indexes both lists with the
    // bounds of the source.
    ASSERT_EQ(dst.sections.size(), src.sections.size());
    for (qsizetype s = 0; s < src.sections.size(); ++s) {
        EXPECT_EQ(dst.sections[s].input, src.sections[s].input);
        EXPECT_EQ(dst.sections[s].info, src.sections[s].info);
        EXPECT_EQ(dst.sections[s].output, src.sections[s].output);
        ASSERT_EQ(dst.sections[s].materials.size(), src.sections[s].materials.size());
        for (qsizetype m = 0; m < src.sections[s].materials.size(); ++m) {
            const TLCAMaterial &a = dst.sections[s].materials[m];
            const TLCAMaterial &b = src.sections[s].materials[m];
            // Ids are dropped at layer level as well as on the element, while the source keeps its
            // own. Input, info and output are compared one by one because whole layers would
            // differ by their ids.
            EXPECT_TRUE(a.id.isEmpty());
            EXPECT_FALSE(b.id.isEmpty());
            EXPECT_EQ(a.input, b.input);
            EXPECT_EQ(a.info, b.info);
            EXPECT_EQ(a.output, b.output);
        }
    }

    // Changing the copy leaves the source alone.
    const TLCAElement snapshot = src;
    dst.sections[0].materials[0].input.name = "changed";
    // This reaches the transport list inside a layer inside a section, the deepest level of the
    // sample, where a shared buffer would let the change leak back into src.
    dst.sections[0].materials[0].info.tr[0].distance = 999;
    dst.sections[1].input.areaPercent = 0.1;
    EXPECT_EQ(src, snapshot);
}

// The target is filled beforehand, and its ecccbat is set to "Z", to show that a copy overwrites
// even the fields that InitLCAMaterial leaves alone: the result holds "E1" from the source.
TEST(LCATypesCopy, MaterialCopyKeepsEverythingButTheId)
{
    const TLCAMaterial src = SampleLayer("L7");
    TLCAMaterial dst = SampleLayer("other");
    dst.input.ecccbat = "Z";
    CopyLCAMaterial(src, dst);
    EXPECT_TRUE(dst.id.isEmpty());
    TLCAMaterial expected = src;
    expected.id.clear();
    EXPECT_EQ(dst, expected);
}

// Source and target are the same object, so a routine that cleared the target before reading the
// source would lose both sections. They must survive with their layers, with just the ids gone.
TEST(LCATypesCopy, CopyOntoItselfDropsOnlyTheIds)
{
    TLCAElement el = SampleElement();
    CopyLCAElement(el, el);
    EXPECT_TRUE(el.id.isEmpty());
    ASSERT_EQ(el.sections.size(), 2);
    ASSERT_EQ(el.sections[0].materials.size(), 2);
    EXPECT_TRUE(el.sections[0].materials[1].id.isEmpty());
    EXPECT_EQ(el.sections[0].materials[1].input.name, "Béton armé");
}

TEST(LCATypesFree, FreeingACopyLeavesTheSourceIntact)
{
    // Copies and sources used to share their text buffers, so releasing one
    // released the other's texts too.
    const TLCAElement src = SampleElement();
    TLCAElement copy;
    CopyLCAElement(src, copy);
    FreeLCAElement(copy);

    // The count of 1 shows that releasing leaves the element in its reset state, ready to be
    // filled again, rather than merely emptied.
    EXPECT_EQ(copy.input.nb, 1);
    EXPECT_TRUE(copy.sections.isEmpty());
    EXPECT_TRUE(copy.input.name.isEmpty());
    EXPECT_EQ(src.input.name, "Mur");
    EXPECT_EQ(src.sections[1].materials[0].input.name, "Béton armé");
}

TEST(LCATypesFree, FreeIsAResetOfEveryLevel)
{
    // An empty name is a case of its own here: there is no text to release, yet the rest must
    // still be reset. The expected value comes from InitLCAMaterial rather than a fresh record,
    // because the insulation flag, layer id and cost code stay in both.
    TLCAMaterial emptyName = SampleLayer("x");
    emptyName.input.name.clear();
    FreeLCAMaterial(emptyName);
    TLCAMaterial expected = SampleLayer("x");
    InitLCAMaterial(expected);
    EXPECT_EQ(emptyName, expected);

    TLCABuilding b;
    b.input.meta.project = "P";
    b.input.prepworks = {TLCAPrepWork{}};
    b.elements = {SampleElement()};
    FreeLCABuilding(b);
    EXPECT_TRUE(b.input.meta.project.isEmpty());
    EXPECT_TRUE(b.elements.isEmpty());
    // The preparatory works outlive the release just as they outlive InitLCABuilding, so the list
    // still has its one entry.
    EXPECT_EQ(b.input.prepworks.size(), 1);

    TLCAEnergy en;
    en.vectors = {TLCAEnergyVector{}};
    en.consumption = 3;
    FreeLCAEnergy(en);
    EXPECT_EQ(en, TLCAEnergy{});

    // The group has an input entry and filled output phases; the release must empty the first and
    // zero the second.
    TLCAEquip eq;
    eq.input = {TLCAEquipInput{}};
    eq.output = FilledPhases(1);
    FreeLCAEquip(eq);
    EXPECT_TRUE(eq.input.isEmpty());
    EXPECT_EQ(eq.output, TLCAPhasesOutput{});
}

} // namespace
