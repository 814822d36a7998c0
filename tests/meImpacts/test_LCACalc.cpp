// The engine on a small data set: the one-wall building computed by hand,
// its error line, formwork, excavation, transport with losses, energy and
// technical systems.

#include "support/LCACalcFixture.h"
#include "support/TestSupport.h"

#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAEnergy.h"
#include "meImpacts/LCAEquipments.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAPrepWorks.h"
#include "meImpacts/LCAQuick.h"
#include "meImpacts/dmECCCbat.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace LCACalcTest;

namespace
{
// Makes a layer marked as renovated, because one that is not gets no impacts. Density 0 leaves the
// value to the dataset: 10 m² x 0.20 m of concrete then weighs 4800 kg, which means 2400 kg/m³.
TLCAMaterial Layer(const QString &name, const QString &guid, int position, TLCATypeStructure s,
                   double thickness)
{
    TLCAMaterial m;
    m.input.name = name;
    m.input.guid = StrToGUIDLoose(guid);
    m.input.position = position;
    m.input.structure = s;
    m.input.thickness = thickness;
    m.input.renovated = true;
    m.input.density = 0;
    return m;
}

// The building behind most expected numbers here: 60 years, 100 m² of floor area in category 1 and
// one outer wall of 10 m² with three layers. Changing a value here shifts results in many tests.
TLCABuilding OneWallBuilding()
{
    TLCABuilding b;
    b.input.lifeSpan = 60;
    b.input.catFloorArea[1] = 100;
    // The floor area is held in two places. The test without floor area clears both of them.
    b.input.catFloorAreaE[1] = {100, 0};
    b.input.workType = TLCAWorkType::wtNew;
    b.input.excavMode = 0;
    TLCAElement wall;
    wall.input.name = QStringLiteral("Mur");
    wall.input.typ = TLCAElementType::LCAWall;
    wall.input.area = 10;
    wall.input.nb = 1;
    wall.input.against = TLCAAgainst::LCAagExt;
    wall.input.parentZoneCateg = 1;
    TLCASection sec;
    // A fraction, not a percentage: 1 means that this section fills the whole wall.
    sec.input.areaPercent = 1;
    sec.materials = {Layer("Plâtre", kPlaster, 0, TLCATypeStructure::structNone, 0.01),
                     Layer("Béton", kConcrete, 1, TLCATypeStructure::structBearing, 0.20),
                     Layer("EPS", kEPS, 2, TLCATypeStructure::structNone, 0.16)};
    wall.sections = {sec};
    b.elements = {wall};
    return b;
}

// The plain case, without formwork, transport or quick estimates, so that impacts come from the
// layers alone. Tests take a copy and switch on just what they look at.
TLCACalcOptions WorkedOptions()
{
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    o.threshold = TLCAThreshold::limMinergieEco;
    o.year = 60;
    o.useQuickCalc = false;
    o.coffrage = TLCACoffrage::cofNone;
    o.lifespanMode = TLCALifespanMode::lcaLifespanModeOld;
    o.smallBuilding = TLCASmallBuilding::small1000tot;
    o.useTransport = TLCATransportType::LCATransportNone;
    return o;
}

// NRE at position 1, GWP at position 3.
constexpr TIndPos NRE = 1;
// Positions count from 1, so index 0 of an impact array belongs to no indicator; the loops over
// statuses run from 1 to 4 for the same reason.
constexpr TIndPos GWP = 3;
} // namespace

TEST_F(EngineTest, OneWallBuildingByHand)
{
    Prepare(false);
    const TLCACalcOptions o = WorkedOptions();
    // The order matters: Prepare sets up the data, Connect selects them for the norm and options,
    // and only then can the engine look up datasets. ASSERT stops here because later numbers would
    // mean nothing.
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b = OneWallBuilding();
    // Starts with a leftover text to show that a successful calculation clears it.
    QString errorText = QStringLiteral("stale");
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_TRUE(errorText.isEmpty());

    const TLCASection &sec = b.elements[0].sections[0];
    struct Expected {
        int lifespan;
        double nbRepl, mass, manuf, repl, elim, total, gwp;
    } exp[] = {
        {30, 1, 100, 200, 200, 100, 500, 24},
        {60, 0, 4800, 2400, 0, 480, 2880, 528},
        {40, 0.5, 32, 800, 400, 48, 1248, 216},
    };
    // Replacements are the building's years divided by the layer's, less one, and they are not
    // rounded: 60/30 - 1 = 1, 60/60 - 1 = 0 and 60/40 - 1 = 0.5. Replacement is manufacturing
    // times that number, so the EPS gives 0.5 x 800 = 400.
    for (int i = 0; i < 3; ++i) {
        const TLCAMaterial &m = sec.materials[i];
        const Expected &e = exp[i];
        SCOPED_TRACE(m.input.name.toStdString());
        EXPECT_EQ(m.info.lifeSpan, e.lifespan);
        EXPECT_DOUBLE_EQ(m.info.nbRepl, e.nbRepl);
        EXPECT_DOUBLE_EQ(m.info.massStart, e.mass);
        EXPECT_NEAR(m.output.impManufacturing[NRE], e.manuf, 1e-9);
        EXPECT_NEAR(m.output.impReplacement[NRE], e.repl, 1e-9);
        EXPECT_NEAR(m.output.impElimination[NRE], e.elim, 1e-9);
        // The total is the sum of the three phases, for the plaster 200 + 200 + 100 = 500.
        EXPECT_NEAR(m.output.impTotal[NRE], e.total, 1e-9);
        EXPECT_NEAR(m.output.impTotal[GWP], e.gwp, 1e-9);
        EXPECT_EQ(m.output.impTransport, TLCAImpacts{});
    }
    const TLCAOutput &out = b.output;
    // The three layers add up to 500 + 2880 + 1248 = 4628, and the same sum must appear at
    // section, element and building level, since nothing else contributes.
    EXPECT_NEAR(b.elements[0].output.impTotal[NRE], 4628, 1e-9);
    EXPECT_NEAR(sec.output.impTotal[NRE], 4628, 1e-9);
    EXPECT_NEAR(out.impTotal[NRE], 4628, 1e-9);
    // Limits are set per year and m² of floor area, hence the division by 60 x 100 = 6000.
    EXPECT_NEAR(out.impTotal[NRE] / (60 * 100), 0.7713, 1e-4);
    EXPECT_NEAR(out.impTotal[GWP], 768, 1e-9);
    EXPECT_NEAR(out.impTotal[GWP] / (60 * 100), 0.128, 1e-12);
    EXPECT_EQ(out.impEnergy.impTotal, TLCAImpacts{});
    EXPECT_EQ(out.impEquipment.impTotal, TLCAImpacts{});
    EXPECT_EQ(out.impPrepWork.impTotal, TLCAImpacts{});

    // Quick norm: the excavation and its transport are appended, no backfill.
    ASSERT_EQ(b.input.prepworks.size(), 2);
    EXPECT_EQ(b.input.prepworks[0].input.name, QStringLiteral("Excavation"));
    EXPECT_EQ(b.input.prepworks[1].input.name, QStringLiteral("Transport"));
    EXPECT_EQ(b.input.prepworks[1].input.guid, kLorry);
    // No excavation size was given, so there is nothing to drive away and the transport has a
    // factor of 0, though its dataset is still looked up.
    EXPECT_EQ(b.input.prepworks[1].input.factor, 0);
    EXPECT_DOUBLE_EQ(b.input.prepworks[1].info.me_total[NRE], 0.4); // the vehicle row was found

    // Limits of set 7, small-building row 2.
    EXPECT_EQ(out.limits[NRE].mat, (TLCALimit{28, 37}));
    EXPECT_EQ(out.limits[GWP].mat, (TLCALimit{8, 10.5}));
    EXPECT_DOUBLE_EQ(out.limitMinergie, 13.6);
    for (TIndPos p = 1; p <= 4; ++p) {
        EXPECT_EQ(out.status[p].mat, TLCAStatus::LCAgreen) << p;
        EXPECT_EQ(out.status[p].expl, TLCAStatus::LCAgreen) << p;
        EXPECT_EQ(out.status[p].global, TLCAStatus::LCAgreen) << p;
    }
}

TEST_F(EngineTest, FailedLayerGivesAnErrorLineAndRedStatus)
{
    Prepare(false);
    const TLCACalcOptions o = WorkedOptions();
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b = OneWallBuilding();
    // The unknown layer goes last, so the three good layers before it have already been summed
    // when the failure occurs.
    b.elements[0].sections[0].materials.append(
        Layer("Inconnu", "{99999999-9999-9999-9999-999999999999}", 3, TLCATypeStructure::structNone, 0.01));
    QString errorText;
    EXPECT_FALSE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    // The message counts sections from 1, while the index in the code is 0. The element, section
    // and layer names let the user find the row.
    EXPECT_EQ(errorText,
              QStringLiteral("Erreur de calcul dans \"Mur\", section \"1\", matériau \"Inconnu\""));
    EXPECT_EQ(b.elements[0].output.returnCode, TLCAReturn::lca_matNotExists);
    // The layers before the failure are summed.
    EXPECT_NEAR(b.elements[0].output.impTotal[NRE], 4628, 1e-9);
    // Limits are still filled in after a failure; only the statuses are held back.
    EXPECT_EQ(b.output.limits[NRE].mat, (TLCALimit{28, 37}));
    for (TIndPos p = 1; p <= 4; ++p)
        EXPECT_EQ(b.output.status[p], TLCAIndStatus{}) << p; // all red

    // Two failed layers give two lines; the German dictionary has no row.
    b = OneWallBuilding();
    // Now the first layer fails. The following ones are still examined, because the EPS gets its
    // own line, but the sum stays at zero.
    b.elements[0].sections[0].materials[0].input.guid =
        StrToGUIDLoose("{99999999-9999-9999-9999-999999999998}");
    b.elements[0].sections[0].materials[2].input.guid =
        StrToGUIDLoose("{99999999-9999-9999-9999-999999999997}");
    EXPECT_FALSE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_EQ(errorText,
              QStringLiteral("Erreur de calcul dans \"Mur\", section \"1\", matériau \"Plâtre\"\r\n"
                             "Erreur de calcul dans \"Mur\", section \"1\", matériau \"EPS\""));
    // Later layers are no longer summed once the element failed.
    EXPECT_EQ(b.elements[0].output.impTotal, TLCAImpacts{});
    // The missing German row yields a marker text without placeholders. There is still one line
    // per failed layer, so the number of lines does not depend on the dictionary.
    dm.SetDicoLang(1);
    EXPECT_FALSE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_EQ(errorText, QStringLiteral("manual_LCACalcError[ger]\r\nmanual_LCACalcError[ger]"));
}

TEST_F(EngineTest, FormworkOnConcreteLayers)
{
    Prepare(true);
    TLCACalcOptions o = WorkedOptions();
    // Formwork is counted per m² of concrete face and does not depend on the thickness. A wall has
    // two faces: 10 x 2 x 10 m² = 200 for manufacturing and 1 x 2 x 10 m² = 20 for elimination.
    o.coffrage = TLCACoffrage::cofReinforcedConcrete;
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b = OneWallBuilding();
    QString errorText;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    const TLCAMaterial &concrete = b.elements[0].sections[0].materials[1];
    EXPECT_NEAR(concrete.output.impManufacturing[NRE], 2400 + 200, 1e-9); // 10 per m² x 2 x 10 m²
    EXPECT_NEAR(concrete.output.impElimination[NRE], 480 + 20, 1e-9);
    // The earlier 4628 plus 200 and 20 for the formwork.
    EXPECT_NEAR(b.output.impTotal[NRE], 4848, 1e-9);
    // The plaster (category 2) gets none.
    EXPECT_NEAR(b.elements[0].sections[0].materials[0].output.impTotal[NRE], 500, 1e-9);

    // A floor on the ground never has formwork; a roof has it once.
    b = OneWallBuilding();
    b.elements[0].input.typ = TLCAElementType::LCAFloor;
    b.elements[0].input.against = TLCAAgainst::LCAagGrd;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_NEAR(b.elements[0].sections[0].materials[1].output.impManufacturing[NRE], 2400, 1e-9);
    b = OneWallBuilding();
    // One face only, thus 10 x 10 m² = 100 on top of the concrete's 2400.
    b.elements[0].input.typ = TLCAElementType::LCARoof;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_NEAR(b.elements[0].sections[0].materials[1].output.impManufacturing[NRE], 2400 + 100, 1e-9);
}

TEST_F(EngineTest, LayerCases)
{
    Prepare(false);
    TLCACalcOptions o = WorkedOptions();
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    // CalcElementLCA works on a single element and needs no building, but the data still have to
    // be connected first.
    TLCAElement wall = OneWallBuilding().elements[0];
    // A layer not renovated has no impacts but its information is filled.
    wall.sections[0].materials[2].input.renovated = false;
    TLCAMatOutput result;
    CalcElementLCA(wall, 60, TLCAWorkType::wtNew, result, o, TLCANorm::cnMinergieEco);
    EXPECT_EQ(result.returnCode, TLCAReturn::lca_ok);
    // The EPS with its 1248 is missing from the sum, even though the work type is new
    // construction: the layer's own mark decides.
    EXPECT_NEAR(result.impTotal[NRE], 500 + 2880, 1e-9);
    EXPECT_EQ(wall.sections[0].materials[2].output.impTotal, TLCAImpacts{});
    EXPECT_DOUBLE_EQ(wall.sections[0].materials[2].info.massStart, 32);

    // Manufacturer data of the materials database: its own total x (repl + 1).
    wall = OneWallBuilding().elements[0];
    // Two switches work together: this option allows manufacturer data in general, and
    // isMatDBManuf marks the layer that has them.
    o.useDataManuf = true;
    TLCAMaterial &eps = wall.sections[0].materials[2];
    eps.input.isMatDBManuf = true;
    eps.input.density = 20; // the materials database brings its own density
    eps.input.impMatDB.impManufacturing[NRE] = 20;
    eps.input.impMatDB.impElimination[NRE] = 2;
    // 23 is not the sum of 20 and 2, so the result tells which figure was used: the given total
    // leads to 23 x 32 x 1.5 = 1104, adding the phases would lead to 1056.
    eps.input.impMatDB.impTotal[NRE] = 23;
    CalcElementLCA(wall, 60, TLCAWorkType::wtNew, result, o, TLCANorm::cnMinergieEco);
    const TLCAMaterial &e2 = wall.sections[0].materials[2];
    // The values come from the layer itself and not from a dataset, so no category comes with
    // them.
    EXPECT_TRUE(e2.info.category.isEmpty());
    EXPECT_NEAR(e2.output.impManufacturing[NRE], 20 * 32, 1e-9);
    EXPECT_NEAR(e2.output.impTotal[NRE], 23 * 32 * 1.5, 1e-9);
}

TEST_F(EngineTest, ExcavationVolumes)
{
    Prepare(false);
    TLCABuilding b;
    b.input.lengthExc = 10;
    b.input.widthExc = 8;
    b.input.heightExc = 3;
    TLCACalcOptions o = WorkedOptions();
    // Impossible starting values, so that a result left unwritten would be noticed.
    double exc = -1, back = -1;
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnFreeCh);
    EXPECT_NEAR(exc, 438.48, 1e-9);
    // The backfill is the excavation less the building's own volume: 438.48 - 10 x 8 x 3 = 198.48.
    EXPECT_NEAR(back, 198.48, 1e-9);
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnMinergieEco);
    EXPECT_NEAR(exc, 438.48, 1e-9);
    // Minergie-ECO digs the same pit but counts no backfill, which later makes its transport
    // larger.
    EXPECT_EQ(back, 0);
    // Volumes typed by the user.
    b.input.excavMode = 1;
    b.input.excavVolume = 50;
    b.input.excavBackfill = 20;
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnFreeCh);
    EXPECT_EQ(exc, 50);
    EXPECT_EQ(back, 20);
    // Any other mode: 0, never the caller's leftovers.
    b.input.excavMode = 7;
    exc = back = 99;
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnFreeCh);
    EXPECT_EQ(exc, 0);
    EXPECT_EQ(back, 0);
    // Quick estimate from one underground storey of 100 m², 3 m high.
    o.useQuickCalc = true;
    o.quickParams.ugFloorNb = 1;
    o.quickParams.ugFloorArea = 100;
    o.quickParams.intWallAvgHeight = 3;
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnSNBS);
    // 100 m² are taken as a square of 10 m, widened to 11.6 m. With a depth of 1 x 3 m this gives
    // 403.68 + 139.2 + 16 = 558.88.
    EXPECT_NEAR(exc, 11.6 * 11.6 * 3 + 4 * 11.6 * 9 / 3.0 + 16, 1e-9);
    EXPECT_EQ(back, 0);
    // A renovation digs nothing in the quick estimate, whatever the underground storeys say.
    b.input.workType = TLCAWorkType::wtRenov;
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnSNBS);
    EXPECT_EQ(exc, 0);
    // A norm without preparatory works.
    CalcExcavationVolumes(b, exc, back, o, TLCANorm::cnLux);
    EXPECT_EQ(exc, 0);
}

TEST_F(EngineTest, PreparatoryWorks)
{
    Prepare(false);
    TLCACalcOptions o = WorkedOptions();
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b;
    b.input.lengthExc = 10;
    b.input.widthExc = 8;
    b.input.heightExc = 3;
    TLCAPrepWork user;
    // A dataset that cannot be found is passed over without an error; its row stays in the list
    // with empty output.
    user.input.guid =
        QStringLiteral("{77777777-0000-0000-0000-000000000001}"); // neither material nor vehicle
    user.input.factor = 5;
    b.input.prepworks = {user};
    CalcPrepWorksLCA(b, TLCANorm::cnFreeCh, o);
    // The user's row keeps its place at the front and three rows are appended: excavation,
    // backfill and transport.
    ASSERT_EQ(b.input.prepworks.size(), 4);
    EXPECT_EQ(b.input.prepworks[2].input.name, QStringLiteral("Remblai"));
    // Only the earth not filled back is driven away: (438.48 - 198.48) x 28 = 6720.
    EXPECT_NEAR(b.input.prepworks[3].input.factor, 6720, 1e-9);
    EXPECT_NEAR(b.output.impPrepWork.impExcavation[NRE], 6720 * 0.4, 1e-6);
    EXPECT_EQ(b.output.impPrepWork.impTotal, b.output.impPrepWork.impExcavation);
    EXPECT_EQ(b.input.prepworks[0].output, TLCAImpacts{}); // skipped

    // Emptied because the first run left its appended rows in the list.
    b.input.prepworks.clear();
    CalcPrepWorksLCA(b, TLCANorm::cnMinergieEco, o);
    ASSERT_EQ(b.input.prepworks.size(), 2);
    // Without backfill the whole pit is driven away: 438.48 x 28 = 12277.44.
    EXPECT_NEAR(b.input.prepworks[1].input.factor, 12277.44, 1e-9);
}

TEST_F(EngineTest, TransportAndLossesUnderFreeCh)
{
    // Two legs for the plaster, ordered by their number. The loss is a percentage belonging to its
    // own leg, here 10 % on the first and none on the second.
    const QByteArray legs =
        Csv({"id_mat", "name_fr", "id_vehicle", "No", "Distance", "Loss"},
            {{kPlaster, "Plâtre", kLorry, "1", "50", "10"}, {kPlaster, "Plâtre", kLorry, "2", "20", "0"}});
    Prepare(false, legs);
    TLCACalcOptions o = WorkedOptions();
    o.useTransport = TLCATransportType::LCATRansportStd;
    // Losses have a switch separate from transport; the expected masses below need both.
    o.useLoss = true;
    ASSERT_TRUE(Connect(TLCANorm::cnFreeCh, o));
    TLCABuilding b = OneWallBuilding();
    QString errorText;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnFreeCh, o, errorText));
    const TLCAMaterial &plaster = b.elements[0].sections[0].materials[0];
    ASSERT_EQ(plaster.info.tr.size(), 2);
    // The first leg carries the mass before its own 10 % loss.
    const double m0 = 100 / 0.9;
    EXPECT_NEAR(plaster.info.tr[0].mass, m0, 1e-9);
    EXPECT_NEAR(plaster.info.tr[1].mass, 100, 1e-9);
    EXPECT_NEAR(plaster.info.massStart, m0, 1e-9);
    // Distances are in km and masses in kg, hence the division by 1000: 5.556 + 2 = 7.556 tkm.
    const double tkm = 50 * m0 / 1000 + 20 * 100 / 1000.0;
    // Replacement layers are transported too, so the plaster's legs count twice over 60 years.
    const double cycles = plaster.info.nbRepl + 1;
    EXPECT_NEAR(plaster.output.impTransport[NRE], 0.4 * tkm * cycles, 1e-9);
    // Transport counts in the layer total under this norm.
    EXPECT_NEAR(plaster.output.impTotal[NRE],
                plaster.output.impManufacturing[NRE] + plaster.output.impReplacement[NRE] +
                    plaster.output.impElimination[NRE] + plaster.output.impTransport[NRE],
                1e-9);
    // What is lost on the way must be manufactured as well: 2 per kg on 111.11 kg, not on 100 kg.
    EXPECT_NEAR(plaster.output.impManufacturing[NRE], 2 * m0, 1e-9);
    // No limits under FreeCh; statuses stay red.
    EXPECT_EQ(b.output.limits[NRE], TLCAIndLimit{});
}

TEST_F(EngineTest, OperatingEnergy)
{
    Prepare(false);
    TLCACalcOptions o = WorkedOptions();
    ASSERT_TRUE(Connect(TLCANorm::cnFreeCh, o));
    TLCAEnergies en;
    TLCAEnergyVector gas;
    gas.input.guid = StrToGUIDLoose(kGas);
    gas.input.cover = 1;
    // An efficiency of 0.5 doubles the energy bought for the same consumption.
    gas.input.efficiency = 0.5;
    en.heating.vectors = {gas};
    en.heating.consumption = 1000;
    en.heating.unity = TLCAEnergyUnity::enKwh_y;
    TLCAEnergyVector none = gas;
    // An efficiency of 0 would mean a division by zero. Such a vector counts for nothing instead,
    // so hot water stays at zero despite its consumption.
    none.input.efficiency = 0;
    en.dhw.vectors = {none};
    en.dhw.consumption = 1000;
    TLCAEnergyOutput out;
    CalcEnergyLCA(en, 60, 60, out, 100);
    // 1000 kWh a year become 3600 MJ, 216000 MJ over 60 years and 432000 MJ after the efficiency;
    // times 1.2 this gives 518400.
    const double amount = 1000 * 3.6 * 60 / 0.5; // kWh against an MJ vector
    EXPECT_NEAR(out.impHeating[NRE], 1.2 * amount, 1e-6);
    EXPECT_NEAR(out.impHeating[GWP], 0.25 * amount, 1e-6);
    EXPECT_EQ(out.impDHW, TLCAImpacts{});
    EXPECT_EQ(out.impCooling, TLCAImpacts{});
    EXPECT_EQ(out.impTotal, out.impHeating);

    // Under Minergie-ECO the energy is not computed by the building.
    TLCABuilding b = OneWallBuilding();
    b.energies = en;
    QString errorText;
    // Connected again because the norm changes from FreeCh to Minergie-ECO, and the calculation
    // has to find the data of its own norm.
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText);
    EXPECT_EQ(b.output.impEnergy.impTotal, TLCAImpacts{});
}

TEST_F(EngineTest, TechnicalSystems)
{
    Prepare(false);
    TLCACalcOptions o = WorkedOptions();
    o.ct2032version = TLCA2032Version::ct2032_Old;
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCAEquipInput in;
    // Four units of the collector. The lifespan is not given by the user, so it is derived from
    // the SIA 2032 version chosen above.
    FillEquipInput(in, kCollector, false, 4, 0, QString(), TTecCateg::tecSTC, o.calcVersion, false);
    TLCAPhasesOutput r;
    bool user = false;
    CalcEquipInputLCA(in, 60, TLCAWorkType::wtNew, r, user, o, TLCANorm::cnMinergieEco);
    EXPECT_EQ(in.iEq.lifeSpan, 20);
    // 100 per unit for 4 units. With 20 years of life there are 60/20 - 1 = 2 replacements, and
    // elimination counts all 3 generations.
    EXPECT_NEAR(r.impManufacturing[NRE], 400, 1e-9);
    EXPECT_NEAR(r.impReplacement[NRE], 800, 1e-9); // two replacements in 60 years
    EXPECT_NEAR(r.impElimination[NRE], 10 * 3 * 4, 1e-9);
    EXPECT_NEAR(r.impTotal[NRE], 400 + 800 + 120, 1e-9);
    EXPECT_FALSE(user);

    // In a renovation an input not renovated counts for nothing.
    CalcEquipInputLCA(in, 60, TLCAWorkType::wtRenov, r, user, o, TLCANorm::cnMinergieEco);
    EXPECT_EQ(r, TLCAPhasesOutput{});

    // User impacts replace manufacturing, drop elimination, and are replaced.
    in.bUserData = true;
    // The user's value stands for the whole input and is not multiplied by the 4 units:
    // manufacturing is 50, and two replacements give 100.
    in.UserData[NRE] = 50;
    CalcEquipInputLCA(in, 60, TLCAWorkType::wtNew, r, user, o, TLCANorm::cnMinergieEco);
    EXPECT_TRUE(user);
    EXPECT_NEAR(r.impManufacturing[NRE], 50, 1e-9);
    EXPECT_NEAR(r.impReplacement[NRE], 100, 1e-9);
    EXPECT_EQ(r.impElimination, TLCAImpacts{});

    // Under the 2020 SIA 2032 the collector lasts 30 years; a user lifespan
    // counts under FreeCh.
    in.bUserData = false;
    o.ct2032version = TLCA2032Version::ct2032_2020;
    CalcEquipInputLCA(in, 60, TLCAWorkType::wtNew, r, user, o, TLCANorm::cnMinergieEco);
    EXPECT_EQ(in.iEq.lifeSpan, 30);
    // The user's 25 years take effect, while autoLifespan keeps the 30 years that would apply
    // without them.
    in.lifespan = 25;
    CalcEquipInputLCA(in, 60, TLCAWorkType::wtNew, r, user, o, TLCANorm::cnFreeCh);
    EXPECT_EQ(in.iEq.lifeSpan, 25);
    EXPECT_EQ(in.iEq.autoLifespan, 30);

    // The building: the stc group, and the quick estimate replacing it.
    TLCABuilding b = OneWallBuilding();
    // A lifespan of 0 means none given, so the automatic one applies again. With the old SIA 2032
    // version restored below, the group returns to 400 + 800 + 120 = 1320.
    in.lifespan = 0;
    // The input carries over what earlier calls wrote into it; the building's calculation derives
    // the lifespan anew.
    b.equipment.stc.input = {in};
    QString errorText;
    o.ct2032version = TLCA2032Version::ct2032_Old;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_NEAR(b.output.impEquipment.impSTC[NRE], 1320, 1e-9);
    EXPECT_NEAR(b.output.impTotal[NRE], 4628 + 1320, 1e-9);
}

TEST_F(EngineTest, QuickEstimatesOfInternalElements)
{
    Prepare(false);
    TLCACalcOptions o = WorkedOptions();
    o.useQuickCalc = true;
    // These choices select the rates and the degree share, which is 0.4 for the average degree.
    o.quickParams.intWallType = TLCAIntWallType::iwLeichtbau;
    o.quickParams.intWallNoiseProtect = TLCANoiseProtect::npAvg;
    o.quickParams.intWallDegree = TLCAIntWallDegree::degAvg;
    o.quickParams.intWallAvgHeight = 2.5;
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b = OneWallBuilding();
    // New walls: lifespan x height x reference area x degree share.
    const TLCAPhasesOutput walls = CalcQuickIntWallsNew(b, o);
    // 60 years x 2.5 m x 100 m² x 0.4 = 6000, so manufacturing is 18000 and the total 24000.
    const double q = 60 * 2.5 * 100 * 0.4;
    EXPECT_NEAR(walls.impManufacturing[NRE], 3 * q, 1e-9);
    EXPECT_NEAR(walls.impTotal[NRE], 4 * q, 1e-9);
    EXPECT_EQ(walls.impReplacement, TLCAImpacts{});

    // Renovated floors under 2011 are not multiplied by the lifespan.
    o.calcVersion = TLCACalcVersion::verMECO2011;
    o.quickParams.floorAreaAgainstNH = 40;
    const TLCAPhasesOutput floors = CalcQuickIntFloorsRenov(b, o);
    // The 60 here is an area: of the 100 m² of floor, 40 were set aside just above. It is not the
    // lifespan of the same value.
    EXPECT_NEAR(floors.impTotal[NRE], 30 * 60 / 30.0, 1e-9);

    // The building counts the estimates and skips described internal walls.
    o.calcVersion = TLCACalcVersion::verMECO2023;
    // The wall is copied before any calculation, so its output is still blank and the check below
    // can tell that it was skipped.
    TLCAElement intWall = b.elements[0];
    intWall.input.typ = TLCAElementType::LCAIntWall;
    b.elements.append(intWall);
    QString errorText;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_EQ(b.elements[1].output, TLCAMatOutput{});
    // The estimate takes the place of the described wall, so internal walls are not counted twice.
    EXPECT_NEAR(b.output.impQuickInternalWalls.impTotal[NRE], 4 * q, 1e-9);
}

TEST_F(EngineTest, MixedWorkAndNormsWithoutLimits)
{
    Prepare(false);
    const TLCACalcOptions o = WorkedOptions();
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b = OneWallBuilding();
    // Mixed work has no limits of its own. An indicator without a target cannot miss it and shows
    // green, in contrast to the red that stands for no assessment.
    b.input.workType = TLCAWorkType::wtMixed;
    QString errorText;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_EQ(b.output.limits[NRE], TLCAIndLimit{});
    EXPECT_EQ(b.output.status[NRE].mat, TLCAStatus::LCAgreen); // no target set

    // Without floor area there is no status at all.
    b = OneWallBuilding();
    // Results are judged per m², so without area there is nothing to divide by; statuses and
    // limits then keep their initial values, which means red.
    b.input.catFloorArea[1] = 0;
    b.input.catFloorAreaE[1] = {0, 0};
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText));
    EXPECT_EQ(b.output.status[NRE], TLCAIndStatus{});
    EXPECT_EQ(b.output.limits[NRE], TLCAIndLimit{});
}

namespace
{
const QString kLuxStone = QStringLiteral("{55555555-0000-0000-0000-000000000001}");
const QString kLuxWool = QStringLiteral("{55555555-0000-0000-0000-000000000002}");

// Writes the smallest set of files the Luxembourg data need: the indicators, two materials and a
// list of categories that is empty.
void WriteLuxDataSet(const QString &lca)
{
    const QStringList cols = {"id",       "dbcolumn", "abr",       "class",    "name_fr", "name_de",
                              "name_eng", "name_it",  "desc",      "fullname", "unity",   "digits",
                              "short_fr", "short_de", "short_eng", "short_it", "test"};
    // Fills one row of 17 cells in the order of the columns above, using the column name for all
    // names. A column added above needs a cell here.
    const auto ind = [](const char *id, const char *col) {
        return QStringList{id, col, col, "", col, col, col, col, "", "", "pt", "2", col, "", "", "", ""};
    };
    WriteDat(lca + "/indicators.dat",
             Csv(cols, {ind("99991", "penrt"), ind("99994", "pocp"), ind("99995", "ep"), ind("99996", "odp"),
                        ind("99992", "gwp"), ind("99993", "ap"), ind("99988", "Ienv"), ind("99989", "Iprim"),
                        ind("99987", "Ieco"), ind("99986", "Ieco12")}));
    // Per kg: Ienv 1, Iprim 2, Ieco 3 (given, so not derived).
    const QStringList lux = {"id",      "name", "c1",    "c2",   "c3",      "penrt",          "ep",
                             "odp",     "pocp", "gwp",   "ap",   "density", "surfaceDensity", "unitval",
                             "unitref", "Ienv", "Iprim", "Ieco", "Ieco12",  "okoid"};
    // Both densities are 0 in the data, so the layers that use these materials have to bring their
    // own.
    WriteDat(lca + "/Lux/lux2016.dat",
             Csv(lux, {{kLuxStone, "Pierre", "1", "",  "",   "0", "0", "0", "0", "0",
                        "0",       "0",      "0", "1", "kg", "1", "2", "3", "0", ""},
                       {kLuxWool, "Laine", "2", "",  "",   "0", "0", "0", "0", "0",
                        "0",      "0",     "0", "1", "kg", "1", "2", "3", "0", ""}}));
    WriteFile(lca + "/Oko/okoCateg.xml", "<?xml version=\"1.0\"?><root><categories></categories></root>");
}
} // namespace

TEST_F(EngineTest, LuxembourgIeco12AndAutomaticInternalWalls)
{
    Prepare(false);
    WriteLuxDataSet(lca);
    // Prepare has already set up the module, so it is initialised again to read the files just
    // written.
    dm.Init(lca + "/", tmp.filePath("predim") + "/");
    TLCACalcOptions o = WorkedOptions();
    o.dataVersion = TLCADataVersion::datLux2016;
    o.LuxOpts.iEco12Method = TLuxIEco12Method::luxIEco12MethodTab12Only;
    o.LuxOpts.autoIntWall = true;
    o.LuxOpts.avgFloorHeight = 3;
    ASSERT_TRUE(Connect(TLCANorm::cnLux, o)) << qPrintable(dm.GetIndicatorName(1));
    // The expected values below use fixed positions, with Ieco at 3 and Ieco12 at 4; this check
    // stops the test if the order differs.
    ASSERT_EQ(dm.GetIndicatorName(4), QStringLiteral("Ieco12"));

    TLCABuilding b = OneWallBuilding();
    TLCASection &sec = b.elements[0].sections[0];
    // Each layer weighs 10 m² x 0.2 m x 100 kg/m³ = 200 kg once the density is set below.
    sec.materials = {Layer("Pierre", kLuxStone, 0, TLCATypeStructure::structBearing, 0.2),
                     Layer("Laine", kLuxWool, 1, TLCATypeStructure::structNone, 0.2)};
    for (TLCAMaterial &m : sec.materials) {
        m.input.density = 100;
        m.input.lambda = 0.035;
    }
    sec.materials[1].input.isInsulation = true;
    sec.materials[1].input.luxInsul = QStringLiteral("547DD8B9-BE60-4F62-ABAF-B8994D2F997C"); // 23 at 0.035
    TLCAElement intWall = b.elements[0];
    intWall.input.typ = TLCAElementType::LCAIntWall;
    b.elements.append(intWall);
    QString errorText;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnLux, o, errorText)) << qPrintable(errorText);
    const TLCASection &s = b.elements[0].sections[0];
    EXPECT_NEAR(s.materials[0].output.impManufacturing[3], 3 * 200, 1e-9); // Ieco of 200 kg
    EXPECT_EQ(s.materials[0].output.impManufacturing[4], 0);               // not an insulation
    // Ieco12 is taken from a table by insulation and lambda and counted per m²: 23 x 10 m² = 230.
    // The 200 kg of wool play no part.
    EXPECT_NEAR(s.materials[1].output.impManufacturing[4], 23 * 10, 1e-9);
    EXPECT_NEAR(s.materials[1].output.impTotal[4], 23 * 10, 1e-9);
    EXPECT_EQ(s.materials[1].output.impReplacement, TLCAImpacts{}); // manufacturing only
    // The element keeps the thickness-weighted mean of its insulation.
    EXPECT_NEAR(b.elements[0].output.impManufacturing[4], 230, 1e-9);
    // Described internal walls give way to the automatic ones: 100 m² x 3 m x 0.25.
    EXPECT_EQ(b.elements[1].output, TLCAMatOutput{});
    // The automatic walls cover 75 m², which gives 112.5 at position 1 and 75 x 53 x 0.5 = 1987.5
    // at position 3.
    EXPECT_NEAR(b.output.impQuickInternalWalls.impManufacturing[1], 1.5 * 75, 1e-9);
    EXPECT_NEAR(b.output.impQuickInternalWalls.impManufacturing[3], 75 * (38 + 15) * 0.5, 1e-9);

    // In a renovation a layer with a lambda of 0.1 or more is looked up under
    // the all-zero GUID, which it keeps, and fails.
    b = OneWallBuilding();
    b.input.workType = TLCAWorkType::wtRenov;
    b.elements[0].sections[0].materials = {
        Layer("Pierre", kLuxStone, 0, TLCATypeStructure::structBearing, 0.2)};
    // 0.5 lies above the bound of 0.1, so the stone's own GUID is replaced in the input and the
    // lookup cannot succeed.
    b.elements[0].sections[0].materials[0].input.lambda = 0.5;
    EXPECT_FALSE(CalcBuildingLCA(b, TLCANorm::cnLux, o, errorText));
    EXPECT_TRUE(b.elements[0].sections[0].materials[0].input.guid.isNull());
    EXPECT_EQ(b.elements[0].output.returnCode, TLCAReturn::lca_matNotExists);
}

TEST_F(EngineTest, LifespansByCostElement)
{
    Prepare(false);
    TdmECCCbat eccc;
    eccc.DataModuleCreate(AppDataPath());
    // The engine reaches the cost elements through this global pointer, so it has to be set before
    // the calculation and cleared before the local module goes out of scope.
    dmECCCbat = &eccc;
    TLCACalcOptions o = WorkedOptions();
    o.lifespanMode = TLCALifespanMode::lcaLifespanModeEccc;
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, o));
    TLCABuilding b = OneWallBuilding();
    // A reference into the building, so the checks below see what each calculation writes.
    TLCAMaterials &layers = b.elements[0].sections[0].materials;
    layers[0].input.ecccbat = QStringLiteral("E02.02"); // 30 years
    layers[1].input.ecccbat = QStringLiteral("C02.01"); // 60 years
    // A code that is present but has no lifespan differs from an empty one: the calculation
    // succeeds, yet the layer gets 0 years and counts for nothing.
    layers[2].input.ecccbat = QStringLiteral("unknown");
    QString errorText;
    bool ok = CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText);
    ASSERT_TRUE(ok);
    EXPECT_EQ(layers[0].info.lifeSpan, 30);
    EXPECT_DOUBLE_EQ(layers[0].info.nbRepl, 1);
    EXPECT_EQ(layers[1].info.lifeSpan, 60);
    EXPECT_EQ(layers[2].info.lifeSpan, 0);
    EXPECT_EQ(layers[2].output.impTotal, TLCAImpacts{}); // no lifespan, no impacts
    EXPECT_NEAR(b.output.impTotal[NRE], 500 + 2880, 1e-9);
    const auto note = [](const TLCAElement &element) {
        return LCALayersLifespanNote(element, [](const QString &, const QString &french) { return french; });
    };
    // The EPS without a lifespan took nothing from the other method, so the note stays empty.
    EXPECT_EQ(note(b.elements[0]), QString());

    // A layer the rules give no code takes the other method's lifespan (40
    // years for the EPS beyond the wall's structure) and counts, and the
    // results can say which layers did.
    layers[2].input.ecccbat.clear();
    ok = CalcBuildingLCA(b, TLCANorm::cnMinergieEco, o, errorText);
    ASSERT_TRUE(ok) << qPrintable(errorText);
    EXPECT_EQ(layers[2].info.lifeSpan, 40);
    EXPECT_DOUBLE_EQ(layers[2].info.nbRepl, 0.5);
    EXPECT_NEAR(b.output.impTotal[NRE], 500 + 2880 + 1248, 1e-9);
    EXPECT_EQ((QList<bool>{layers[0].info.otherMethodLifespan, layers[1].info.otherMethodLifespan,
                           layers[2].info.otherMethodLifespan}),
              (QList<bool>{false, false, true}));
    EXPECT_EQ(note(b.elements[0]).toStdString(),
              "Sans code eCCC-Bât, ces couches ont la durée de vie de l'ancienne méthode : EPS");
    // Named once however many sections hold it; a layer kept is not named.
    TLCAElement twice = b.elements[0];
    // The same layers now occur in two sections; a name repeated in the note would no longer end
    // in " : EPS".
    twice.sections << b.elements[0].sections[0];
    EXPECT_TRUE(note(twice).endsWith(QStringLiteral(" : EPS")));
    for (TLCASection &section : twice.sections)
        section.materials[2].input.renovated = false;
    EXPECT_EQ(note(twice), QString());

    // A lifespan of the user's own is no method's.
    TLCABuilding own = OneWallBuilding();
    TLCAMaterials &ownLayers = own.elements[0].sections[0].materials;
    ownLayers[0].input.ecccbat = QStringLiteral("E02.02");
    ownLayers[1].input.ecccbat = QStringLiteral("C02.01");
    // No code here either, but the user's 25 years come first, so the layer does not fall back and
    // is not flagged.
    ownLayers[2].input.lifespan = 25;
    ok = CalcBuildingLCA(own, TLCANorm::cnMinergieEco, o, errorText);
    // Cleared before the ASSERT, which would otherwise leave the test with the pointer still set.
    dmECCCbat = nullptr;
    ASSERT_TRUE(ok) << qPrintable(errorText);
    EXPECT_EQ(ownLayers[2].info.lifeSpan, 25);
    EXPECT_FALSE(ownLayers[2].info.otherMethodLifespan);
}

// The layers the engine cannot compute, asked before the calculation, are
// those it refuses or counts as nothing: the check and the engine agree.
TEST_F(EngineTest, LayersTheEngineCannotComputeAreNamedBeforehand)
{
    Prepare(false);
    TdmECCCbat eccc;
    eccc.DataModuleCreate(AppDataPath());
    dmECCCbat = &eccc;
    // Clears the global pointer on each way out, including a failed ASSERT. It is declared after
    // the module and so destroyed before it, which keeps the pointer from outliving its target.
    struct TUninstall {
        ~TUninstall() { dmECCCbat = nullptr; }
    } uninstall;
    ASSERT_TRUE(Connect(TLCANorm::cnMinergieEco, WorkedOptions()));

    // Returns a reference into the wall, so that the cases can change a layer in place.
    const auto layer = [](TLCAElement &wall, int i) -> TLCAMaterial & {
        return wall.sections[0].materials[i];
    };
    const TLCACalcOptions old = WorkedOptions();
    TLCACalcOptions byCode = WorkedOptions();
    byCode.lifespanMode = TLCALifespanMode::lcaLifespanModeEccc;
    // The wall's layers with codes of a lifespan, but for a change.
    const auto coded = [&layer](TLCAElement &wall) {
        layer(wall, 0).input.ecccbat = QStringLiteral("E02.02");
        layer(wall, 1).input.ecccbat = QStringLiteral("C02.01");
        layer(wall, 2).input.ecccbat = QStringLiteral("E02.02");
    };
    const struct {
        const char *name;
        // Held by reference, so the options named in the table must outlive it, as the two locals
        // above do.
        const TLCACalcOptions &options;
        std::function<void(TLCAElement &)> change;
        // An empty value means that the layer can be computed; otherwise it names the reason
        // expected from the check.
        std::optional<TLCANotComputed> fault; // at the EPS layer
    } cases[] = {
        {"every layer known", old, [](TLCAElement &) {}, std::nullopt},
        {"a dataset the data do not know", old,
         [&layer](TLCAElement &w) {
             layer(w, 2).input.guid =
                 StrToGUIDLoose(QStringLiteral("{99999999-9999-9999-9999-999999999999}"));
         },
         TLCANotComputed::lncUnknownDataset},
        {"a layer bound to no dataset", old, [&layer](TLCAElement &w) { layer(w, 2).input.guid = TGUID(); },
         TLCANotComputed::lncNoLCALink},
        {"the maker's data in place of a dataset", old,
         [&layer](TLCAElement &w) {
             TLCAMaterial &eps = layer(w, 2);
             eps.input.guid = TGUID();
             eps.input.isMatDBManuf = true;
             eps.input.density = 20; // the materials database brings its own density
             eps.input.impMatDB.impTotal[NRE] = 23;
         },
         std::nullopt},
        {"codes that give lifespans", byCode, coded, std::nullopt},
        {"a code without lifespan", byCode,
         [&](TLCAElement &w) {
             coded(w);
             layer(w, 2).input.ecccbat = QStringLiteral("unknown");
         },
         TLCANotComputed::lncNoLifespan},
        {"no code from the rules", byCode,
         [&](TLCAElement &w) {
             coded(w);
             layer(w, 2).input.ecccbat.clear();
         },
         std::nullopt},
        {"a code without lifespan on a layer kept", byCode,
         [&](TLCAElement &w) {
             coded(w);
             layer(w, 2).input.ecccbat.clear();
             layer(w, 2).input.renovated = false;
         },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TLCABuilding b = OneWallBuilding();
        // The maker's data count only with their switch.
        TLCACalcOptions options = c.options;
        // Switched on in a copy for all cases; it matters only for the layer marked as having
        // manufacturer data.
        options.useDataManuf = true;
        c.change(b.elements[0]);
        // Asked before the calculation and with the same norm, options and work type, since each
        // of them can change the answer.
        const std::optional<TLCALayerFault> fault =
            FindLayerFault(b.elements[0], TLCANorm::cnMinergieEco, options, TLCAWorkType::wtNew);
        // ASSERT rather than EXPECT, because the lines below read the fault and need it to be
        // there.
        ASSERT_EQ(fault.has_value(), c.fault.has_value());
        QString errorText;
        const bool computed = CalcBuildingLCA(b, TLCANorm::cnMinergieEco, options, errorText);
        const TLCAMaterial &eps = layer(b.elements[0], 2);
        if (!c.fault) {
            EXPECT_TRUE(computed) << qPrintable(errorText);
            // A layer that is kept has no impacts even though nothing is wrong with it, so it is
            // left out of this check.
            if (eps.input.renovated) {
                EXPECT_GT(eps.output.impManufacturing[NRE], 0);
            }
            continue;
        }
        EXPECT_EQ(fault->kind, *c.fault);
        // Section and layer are counted from 0 here, unlike the section number in the engine's
        // error text.
        EXPECT_EQ(fault->section, 0);
        EXPECT_EQ(fault->layer, 2);
        // What the engine makes of it: a refusal or nothing counted.
        EXPECT_TRUE(!computed || eps.output.impManufacturing[NRE] == 0) << qPrintable(errorText);
    }

    // A window's frame, glazing and shutter have no code: under the codes'
    // lifespans they keep those of the other method.
    TLCABuilding b = OneWallBuilding();
    TLCAElement &window = b.elements[0];
    window.input.typ = TLCAElementType::LCAWindow;
    // Layers without a code take the fallback, which for a window depends on the element type and
    // not on the layer.
    for (TLCAMaterial &part : window.sections[0].materials)
        part.input.ecccbat.clear();
    EXPECT_FALSE(FindLayerFault(window, TLCANorm::cnMinergieEco, byCode, TLCAWorkType::wtNew).has_value());
    QString errorText;
    ASSERT_TRUE(CalcBuildingLCA(b, TLCANorm::cnMinergieEco, byCode, errorText)) << qPrintable(errorText);
    for (const TLCAMaterial &part : window.sections[0].materials) {
        // As wall layers these three had 30, 60 and 40 years; as parts of a window they all get
        // 30.
        EXPECT_EQ(part.info.lifeSpan, 30) << qPrintable(part.input.name);
        EXPECT_GT(part.output.impManufacturing[NRE], 0) << qPrintable(part.input.name);
    }
}
