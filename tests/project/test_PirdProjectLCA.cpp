/*
 * Checks how a project turns its elements, energy uses, installations and settings into the record
 * the LCA engine works on, and how it reports what it had to leave out. The first fixture gives
 * the project an engine that calculates nothing and only copies its arguments into a file-level
 * record, which the tests read after CalcLCA. Tests that call FillLCA look at the filled record
 * directly, without the engine. The second fixture loads the demonstration project, connects it to
 * reference data unpacked into a temporary folder and checks real results. There the data must be
 * connected after the project is loaded, because the connection takes the project's norm and
 * options.
 */
#include "PirdLCAFixture.h"
#include "PirdTestElems.h"

#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The tests expect this entry to give a wall with one section holding one material, so an item
// using it takes part in the calculation.
const QString kWallEntry = QStringLiteral("3A000000-0000-0000-0000-000000000001");
const QString kKeptWallEntry = QStringLiteral("3A000000-0000-0000-0000-000000000002"); // every layer kept
// A plain material. An item using it stays in the record but is marked not computed, unlike the
// fully kept wall, which is dropped from it.
const QString kSimpleEntry = QStringLiteral("30000000-0000-0000-0000-000000000001");

// What the engine was handed on its last call.
struct TRecordedCall {
    // Lets a test tell a single engine run from none or several.
    int calls = 0;
    // Copied on entry to the engine, so it shows what the project filled in and not what the
    // engine wrote afterwards.
    TLCABuilding building;
    // Starts at a norm other than the one the first test expects, so a norm that never arrived
    // would be noticed.
    TLCANorm norm = TLCANorm::cnMinergieEco;
    TLCACalcOptions options;
};
// The engine is a free function with no object to keep state in, so its record lives at file level
// and outlasts each test.
TRecordedCall g_recorded;

// Takes the place of the engine: it notes its arguments, leaves a known line in the output and
// reports success. The copy is taken before the output is written.
bool RecordingEngine(TLCABuilding &building, TLCANorm norm, TLCACalcOptions options, QString &errorText)
{
    ++g_recorded.calls;
    g_recorded.building = building;
    g_recorded.norm = norm;
    g_recorded.options = options;
    errorText.clear();
    // A fixed text by which tests can check that the project keeps the engine's line and puts its
    // own lines after it.
    building.output.lcaError = QStringLiteral("engine line");
    return true;
}

class PirdProjectLCATest : public PirdLCAProjectTest
{
  protected:
    PirdProjectLCATest() : PirdLCAProjectTest(&RecordingEngine)
    {
        // Without this reset the call count and the building of an earlier test in the same
        // process would carry over, and the check for exactly one call would fail.
        g_recorded = TRecordedCall();
        OpenProject({"pirdlca/walls.cel"});
    }

    // The defaults give an element of the envelope: zone 1 and not internal. Zone 0 puts it in the
    // unheated family, and the internal flag in the internal one. Tests keep the returned pointer
    // to edit the item later.
    TPirdItem *AddItem(const QString &name, const QString &entry, int zone = 1, bool internal = false)
    {
        auto *item = new TPirdItem(project.get());
        project->AddElem(item, false);
        item->Name = name;
        // Must be above 0, since an item with area 0 is reported as not ready.
        item->area = 10;
        item->ParentZone = zone;
        item->IsInternal = internal;
        item->SetInfos(entry, false, false);
        return item;
    }
    // A heat production that is ready: a boiler of 20 kW serving the 100 m²
    // of zone category 1.
    void AddBoiler()
    {
        TPirdTechnical *prod = project->TecProd();
        prod->setIsValid(true);
        // The cast is unchecked: it relies on AddSys creating a TPirdSysProd for itProd.
        auto *boiler = static_cast<TPirdSysProd *>(prod->AddSys(TPirdTecType::itProd));
        boiler->Power = 20;
        boiler->SetArea(1, 100);
        project->setCatFloorArea(1, 100);
    }

    // ParentZone is left as the constructor sets it, so a test that depends on the window's family
    // has to set the zone itself.
    TPirdWindow *AddWindow(const QString &name)
    {
        auto *w = new TPirdWindow(project.get());
        project->AddElem(w, false);
        w->name = name;
        w->WinGlazingCheck = true; // no glazing library here: its values given
        return w;
    }
};

// Builds an energy vector that passes the readiness check. The efficiency is 1 because 0 is
// refused. Malformed GUID text would not fail here: QUuid::fromString answers it with a null id.
TLCAEnergyVector Vector(const char *guid, double cover)
{
    TLCAEnergyVector v;
    v.input.guid = QUuid::fromString(QLatin1String(guid));
    v.input.cover = cover;
    v.input.efficiency = 1;
    return v;
}

} // namespace

// Fills the project field by field, runs one calculation and compares the copy the engine
// received, then checks the error text left in the project's own record.
TEST_F(PirdProjectLCATest, BuildingRecordHandedToTheEngine)
{
    TPirdProject &p = *project;
    p.ProjectAddr.company = QStringLiteral("Maison Dupont");
    p.AuthorAddr.company = QStringLiteral("Bureau Nord");
    p.AuthorAddr.firstlastname = QStringLiteral("Anne Martin");
    p.setBls(45); // the free norm takes the user's lifespan
    p.setCatFloorArea(0, 30);
    p.setCatFloorArea(1, 150);
    p.setCatFloorArea(12, 20);
    p.ExcavLength = 12;
    p.ExcavWidth = 10;
    p.ExcavHeight = 3;
    p.setExcavMode(1);
    p.setExcavMachine(TLCAExcavMachine(1));
    p.Excavdistance = 15;
    p.ExcavDensity = 1500;
    p.ExcavVehicle = TLCAExcavVehicle(2);
    // Agrees with the three lengths above: 12 × 10 × 3 = 360.
    p.ExcavVolume = 360;
    p.ExcavBackfill = 40;
    // Entries have the form guid=factor and are separated by '|'. The three fields hold 1 + 2 + 1
    // = 4 entries, whose GUIDs end in 1 to 4 in the order expected in the record.
    p.PrepWorkShoring = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}=12.5");
    p.PrepWorkPiles =
        QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}=4|{AAAAAAAA-0000-0000-0000-000000000003}=1");
    p.PrepWorkWaterPumping = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000004}=100");
    p.energy()->input.heating.consumption = 1000;
    p.energy()->input.heating.vectors << Vector("{A1B2C3D4-0000-4000-8000-00000000E001}", 1);

    // Five nodes are added from here on, of which three must reach the record. The order matters,
    // because the checks below go by index.
    AddItem(QStringLiteral("Mur sud"), kWallEntry);
    AddWindow(QStringLiteral("Fenêtre"));
    AddItem(QStringLiteral("Mur conservé"), kKeptWallEntry); // nothing renewed: left out
    AddItem(QStringLiteral("Matériau seul"), kSimpleEntry);  // no construction entry: not computed
    p.AddElem(MakeItem(&p, QStringLiteral("pas un élément"), TParentEnveloppeType::evtp_wall), false);

    // The year -1 asks for the whole lifespan, so the engine must be given 45, the value set
    // above.
    ASSERT_TRUE(p.CalcLCA(-1));
    ASSERT_EQ(g_recorded.calls, 1);
    const TLCABuilding &b = g_recorded.building;
    const TLCABuildingInput &in = b.input;
    EXPECT_EQ(in.meta.project, QStringLiteral("Maison Dupont"));
    EXPECT_EQ(in.meta.author, QStringLiteral("Bureau Nord"));
    EXPECT_EQ(in.meta.collab, QStringLiteral("Anne Martin"));
    EXPECT_EQ(in.meta.softwareName, QStringLiteral("Varnok"));
    EXPECT_EQ(in.meta.softwareVersion, QStringLiteral("1.0"));
    EXPECT_EQ(in.lifeSpan, 45);
    EXPECT_DOUBLE_EQ(in.catFloorArea[0], 30);
    EXPECT_DOUBLE_EQ(in.catFloorArea[1], 150);
    EXPECT_DOUBLE_EQ(in.catFloorArea[12], 20);
    // The first index is the zone category. The second is 0 for a new building and 1 for a
    // renovation, so the 150 stands in column 0 here.
    EXPECT_DOUBLE_EQ(in.catFloorAreaE[1][0], 150);
    EXPECT_DOUBLE_EQ(in.catFloorAreaE[1][1], 0);
    EXPECT_EQ(in.workType, TLCAWorkType::wtNew);
    EXPECT_DOUBLE_EQ(in.lengthExc, 12);
    EXPECT_DOUBLE_EQ(in.widthExc, 10);
    EXPECT_DOUBLE_EQ(in.heightExc, 3);
    EXPECT_EQ(in.excavMode, 1);
    // The project holds an enum value while the record carries the matching GUID from the table;
    // the vehicle is handled the same way.
    EXPECT_EQ(in.excavMachine, LCAExcavMachineGUIDs[TLCAExcavMachine(1)]);
    EXPECT_DOUBLE_EQ(in.excavdistance, 15);
    EXPECT_DOUBLE_EQ(in.excavDensity, 1500);
    EXPECT_EQ(in.excavVehicle, LCAExcavVehicleGUIDs[TLCAExcavVehicle(2)]);
    EXPECT_DOUBLE_EQ(in.excavVolume, 360);
    EXPECT_DOUBLE_EQ(in.excavBackfill, 40);

    // Shoring, then piles, then water pumping; names stay empty.
    ASSERT_EQ(in.prepworks.size(), 4);
    // Position i belongs to the GUID ending in i + 1: i = 0 is the shoring entry with 12.5, i = 3
    // the water pumping entry with 100.
    const double factors[] = {12.5, 4, 1, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(in.prepworks[i].input.guid,
                  QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000%1}").arg(i + 1));
        EXPECT_DOUBLE_EQ(in.prepworks[i].input.factor, factors[i]);
        EXPECT_TRUE(in.prepworks[i].input.name.isEmpty());
    }

    // In list order: the wall with renewed layers, the window, and the
    // material that is no construction, marked not computed with the
    // reason; the wall whose layers are all kept is left out, and so is a
    // node that is no element.
    ASSERT_EQ(b.elements.size(), 3);
    EXPECT_EQ(b.elements[0].input.name, QStringLiteral("Mur sud"));
    EXPECT_EQ(b.elements[0].input.typ, TLCAElementType::LCAWall);
    EXPECT_DOUBLE_EQ(b.elements[0].input.area, 10);
    ASSERT_EQ(b.elements[0].sections.size(), 1);
    ASSERT_EQ(b.elements[0].sections[0].materials.size(), 1);
    EXPECT_FALSE(b.elements[0].input.noImpactData);
    EXPECT_EQ(b.elements[1].input.typ, TLCAElementType::LCAWindow);
    EXPECT_FALSE(b.elements[1].input.noImpactData);
    EXPECT_EQ(b.elements[2].input.name, QStringLiteral("Matériau seul"));
    EXPECT_TRUE(b.elements[2].input.noImpactData);
    // The reason is kept as a kind plus a detail text; the last check of this test builds the
    // expected message from that detail.
    EXPECT_EQ(b.elements[2].input.notComputed, TLCANotComputed::lncOtherKind);

    EXPECT_DOUBLE_EQ(b.energies.heating.consumption, 1000);
    ASSERT_EQ(b.energies.heating.vectors.size(), 1);

    // The options the engine got: the whole lifespan and the 2032 version.
    EXPECT_EQ(g_recorded.norm, TLCANorm::cnFreeCh);
    EXPECT_EQ(g_recorded.options.year, 45);
    EXPECT_EQ(g_recorded.options.ct2032version, TLCA2032Version::ct2032_2020);
    // The engine's own output stays in the project's record, the element
    // not computed named after it.
    EXPECT_EQ(p.LCABuilding.output.lcaError,
              QStringLiteral("engine line\r\nMatériau seul: L'entrée de bibliothèque \"") +
                  b.elements[2].input.notComputedDetail +
                  QStringLiteral("\" n'est ni une construction ni un produit"));
}

// Energy counts only for a whole building under a norm that includes it. Installations count for a
// whole building under both norms tried here, and a project of elements alone has neither.
TEST_F(PirdProjectLCATest, EnergyAndInstallationsFollowContentAndNorm)
{
    TPirdProject &p = *project;
    p.energy()->input.heating.consumption = 500;
    p.energy()->input.heating.vectors << Vector("{A1B2C3D4-0000-4000-8000-00000000E001}", 1);
    AddBoiler();

    // The two flags say whether energy and installations are expected in the record for that norm
    // and content.
    struct Case {
        TLCANorm norm;
        TPirdContent content;
        bool energy;
        bool technical;
    } cases[] = {
        {TLCANorm::cnFreeCh, TPirdContent::contBuilding, true, true},
        {TLCANorm::cnMinergieEco, TPirdContent::contBuilding, false, true},
        {TLCANorm::cnFreeCh, TPirdContent::contElems, false, false},
    };
    for (const Case &c : cases) {
        p.LCACalcNorm = c.norm;
        p.Content = c.content;
        // A new record for each case, so nothing filled for the previous case can satisfy the
        // checks.
        TLCABuilding b;
        p.FillLCA(b);
        EXPECT_EQ(b.energies.heating.consumption > 0, c.energy) << Ord(c.norm) << " " << Ord(c.content);
        EXPECT_EQ(!b.equipment.production.input.isEmpty(), c.technical)
            << Ord(c.norm) << " " << Ord(c.content);
    }
}

// An installation or an energy use that is not ready counts nothing, as an
// element not computed does, and is named with them under the totals; the
// ready ones count as they are.
TEST_F(PirdProjectLCATest, InstallationsAndEnergyUsesNotReadyCountNothingAndAreNamed)
{
    TPirdProject &p = *project;
    // The label the messages must show in brackets after the energy caption.
    host.texts.insert(QStringLiteral("energyLighting"), QStringLiteral("Eclairage"));
    p.energy()->input.heating.consumption = 500;
    p.energy()->input.heating.vectors << Vector("{A1B2C3D4-0000-4000-8000-00000000E001}", 1);
    p.energy()->input.lighting.consumption = 300;
    p.energy()->input.lighting.vectors << Vector("{A1B2C3D4-0000-4000-8000-00000000E002}", 1);
    // Consumption and vector are both present, so the zero efficiency is the one thing that makes
    // lighting not ready.
    p.energy()->input.lighting.vectors.first().input.efficiency = 0;
    AddBoiler();
    TPirdTechnical *ventil = p.TecVentil();
    // Marked valid but given no system, which makes the ventilation not ready and must be
    // reported, not silently skipped.
    ventil->setIsValid(true); // no system

    TLCABuilding b;
    p.FillLCA(b);
    EXPECT_DOUBLE_EQ(b.energies.heating.consumption, 500);
    EXPECT_EQ(b.energies.heating.vectors.size(), 1);
    // The record gets 0 although the project holds 300. The project's own input is left alone,
    // which is why 300 returns below once the efficiency is corrected.
    EXPECT_DOUBLE_EQ(b.energies.lighting.consumption, 0);
    EXPECT_TRUE(b.energies.lighting.vectors.isEmpty());
    EXPECT_FALSE(b.equipment.production.input.isEmpty());
    EXPECT_TRUE(b.equipment.ventilation.input.isEmpty());
    const QString lighting = QStringLiteral("Consommation d'énergie (Eclairage)");
    // The order is fixed: the energy use comes before the installation.
    EXPECT_EQ(b.notComputedParts, (QStringList{lighting, ventil->caption()}));
    // The callback returns the French text it is handed, so the note can be compared without any
    // translation.
    EXPECT_EQ(LCANotComputedNote(b, [](const QString &, const QString &french) { return french; }),
              QStringLiteral("Sans les éléments non calculés : ") + lighting + QStringLiteral(", ") +
                  ventil->caption());
    EXPECT_TRUE(p.LCAFillErrors.contains(
        lighting +
        QStringLiteral(": Eclairage L'efficacité d'un vecteur énergétique doit être supérieure à 0")))
        << qPrintable(p.LCAFillErrors);
    EXPECT_TRUE(p.LCAFillErrors.contains(ventil->caption() + QStringLiteral(": Aucun système n'est défini")))
        << qPrintable(p.LCAFillErrors);

    // Made ready, they count again.
    p.energy()->input.lighting.vectors.first().input.efficiency = 1;
    auto *fan = static_cast<TPirdSysVentil *>(ventil->AddSys(TPirdTecType::itVentil));
    // The area matches the 100 that AddBoiler set as the floor area of category 1.
    fan->SetArea(1, 100);
    QString message;
    ASSERT_TRUE(ventil->IsReadyForCalculus(message)) << qPrintable(message);
    // The same record is filled again, so this also checks that a new fill clears the parts named
    // by the previous one.
    p.FillLCA(b);
    EXPECT_TRUE(b.notComputedParts.isEmpty()) << qPrintable(b.notComputedParts.join(u'|'));
    EXPECT_DOUBLE_EQ(b.energies.lighting.consumption, 300);
    EXPECT_FALSE(b.equipment.production.input.isEmpty());
}

// Follows a floor area in a category the norm does not count through the default filter, the
// option that takes in all zones, and a renovation.
TEST_F(PirdProjectLCATest, ZonesAndRenovation)
{
    TPirdProject &p = *project;
    p.LCACalcNorm = TLCANorm::cnMinergieEco; // zone 10 does not count with the 2023 version
    p.setCatFloorArea(0, 5);
    p.setCatFloorArea(1, 100);
    p.setCatFloorArea(10, 40);

    TLCABuilding b;
    p.FillLCA(b);
    EXPECT_DOUBLE_EQ(b.input.catFloorArea[0], 5);
    EXPECT_DOUBLE_EQ(b.input.catFloorArea[1], 100);
    EXPECT_DOUBLE_EQ(b.input.catFloorArea[10], 0);
    EXPECT_DOUBLE_EQ(b.input.catFloorAreaE[10][0], 40); // not filtered
    // The two warnings are opposites: this one applies while an area is left out (the 40 of
    // category 10), the other once useAllZones has brought such an area into the calculation.
    EXPECT_TRUE(p.DoesNotIncludeAllZonesForLCA());
    EXPECT_FALSE(p.HasZoneNotValidForLCA());

    p.LCACalcOpts.useAllZones = true;
    p.FillLCA(b);
    EXPECT_DOUBLE_EQ(b.input.catFloorArea[10], 40);
    EXPECT_TRUE(p.HasZoneNotValidForLCA());
    EXPECT_FALSE(p.DoesNotIncludeAllZonesForLCA());

    // A renovation puts every area into the second column, at the first fill.
    p.ProjectType = TPirdProjectType::prjRenov;
    // A fresh record, so the result cannot depend on columns filled earlier for a new building.
    TLCABuilding r;
    p.FillLCA(r);
    EXPECT_EQ(r.input.workType, TLCAWorkType::wtRenov);
    for (int i = 0; i < LCAZoneCount; ++i)
        EXPECT_DOUBLE_EQ(r.input.catFloorAreaE[i][0], 0) << i;
    // The areas 100, 40 and 5 move over unchanged from column 0 to column 1.
    EXPECT_DOUBLE_EQ(r.input.catFloorAreaE[1][1], 100);
    EXPECT_DOUBLE_EQ(r.input.catFloorAreaE[10][1], 40);
    EXPECT_DOUBLE_EQ(r.input.catFloorAreaE[0][1], 5);

    // No area outside the counted zones: nothing to warn about.
    p.setCatFloorArea(10, 0);
    // useAllZones is still on, so the warning can only have gone because the area is now 0.
    EXPECT_FALSE(p.HasZoneNotValidForLCA());
}

// Checks that this norm fixes the lifespan at 60 whatever the user entered, that a requested year
// is passed on, and that the 2032 version follows the calculation version.
TEST_F(PirdProjectLCATest, YearLifespanAnd2032Version)
{
    TPirdProject &p = *project;
    p.LCACalcNorm = TLCANorm::cnMinergieEco; // ignores the user's lifespan
    p.setBls(45);
    struct Case {
        TLCACalcVersion version;
        int year;
        int expectedYear;
        TLCA2032Version ct2032;
    } cases[] = {
        {TLCACalcVersion::verMECO2020, -1, 60, TLCA2032Version::ct2032_Old},
        {TLCACalcVersion::verMECO2021, -1, 60, TLCA2032Version::ct2032_2020},
        {TLCACalcVersion::verMECO2023, 25, 25, TLCA2032Version::ct2032_2020},
    };
    for (const Case &c : cases) {
        p.LCACalcOpts.calcVersion = c.version;
        // With -1 the year becomes the lifespan, 60. With 25 it stays 25, while the lifespan in
        // the record remains 60.
        p.CalcLCA(c.year);
        EXPECT_EQ(g_recorded.building.input.lifeSpan, 60);
        EXPECT_EQ(g_recorded.options.year, c.expectedYear);
        EXPECT_EQ(g_recorded.options.ct2032version, c.ct2032);
        EXPECT_EQ(p.LCACalcOpts.year, c.expectedYear); // kept by the project
    }
}

TEST_F(PirdProjectLCATest, PreparatoryWorkEntries)
{
    TPirdProject &p = *project;
    // Gives the text of the field, the GUIDs expected to survive in order, and whether an error
    // must be noted. One bad entry does not spoil its neighbours: of {A}=1, {B}=abc and {C}=3, the
    // first and third are kept. An entry needs exactly one '=', so both {A} and {A}=1=2 are
    // refused.
    struct Case {
        const char *text;
        QStringList guids;
        bool error;
    } cases[] = {
        {"", {}, false},
        {"{A}=1|{B}=2", {"{A}", "{B}"}, false},
        {"{A}=1 {B}=2", {"{A}", "{B}"}, false},      // blanks separate too
        {"\"{A}=1\"|{B}=2|", {"{A}", "{B}"}, false}, // quotes group; a trailing '|' adds nothing
        {"{A}=1|{B}=abc|{C}=3", {"{A}", "{C}"}, true},
        {"{A}", {}, true},
        {"{A}=1=2", {}, true},
    };
    for (const Case &c : cases) {
        p.PrepWorkShoring = QString::fromUtf8(c.text);
        TLCABuilding b;
        // Bad text has to end up in LCAFillErrors and must not escape as an exception, since the
        // rest of the record is still wanted.
        ASSERT_NO_THROW(p.FillLCA(b)) << c.text;
        QStringList guids;
        for (const TLCAPrepWork &w : b.input.prepworks)
            guids << w.input.guid;
        EXPECT_EQ(guids, c.guids) << c.text;
        EXPECT_EQ(!p.LCAFillErrors.isEmpty(), c.error) << c.text;
    }

    // A factor that is no number does not stop the calculation: the entry is
    // left out and named after the engine's own lines.
    p.PrepWorkShoring = QStringLiteral("{A}=1|{B}=abc");
    EXPECT_TRUE(p.CalcLCA(-1));
    // The engine still runs, with {A} as the single entry left.
    EXPECT_EQ(g_recorded.building.input.prepworks.size(), 1);
    EXPECT_TRUE(p.LCABuilding.output.lcaError.startsWith(QStringLiteral("engine line\r\n")));
    EXPECT_TRUE(p.LCABuilding.output.lcaError.contains(QStringLiteral("{B}=abc")));
}

TEST_F(PirdProjectLCATest, ReadinessListsEveryNodeNotReady)
{
    TPirdProject &p = *project;
    TPirdItem *wall = AddItem(QStringLiteral("Mur nord"), kWallEntry);
    p.AddElem(MakeWindow(&p, QStringLiteral("Fenêtre")), false);
    // Old text in the variable shows that the check empties the message when everything is ready.
    QString message = QStringLiteral("stale");
    EXPECT_TRUE(p.IsReadyForCalculus(message)) << qPrintable(message);
    EXPECT_TRUE(message.isEmpty());

    // One element not ready, a ready energy: not ready. Each edit reports
    // itself, as the pages do.
    wall->area = 0;
    wall->SetModified();
    EXPECT_FALSE(p.IsReadyForCalculus(message));
    // A line is the element's name, a colon and the reason.
    EXPECT_EQ(message, QStringLiteral("Mur nord: La surface doit être supérieure à 0"));

    // Each node that is not ready gives its own line, in the order asked.
    p.energy()->input.heating.consumption = 100; // no vector
    p.TecProd()->setIsValid(true);               // no system
    EXPECT_FALSE(p.IsReadyForCalculus(message));
    const QStringList lines = message.split(QStringLiteral("<br>"));
    // Only a lower bound on the number of lines. The order is checked through the first line,
    // which is the wall's, and the last, which is the installation's.
    ASSERT_GE(lines.size(), 3) << qPrintable(message);
    EXPECT_EQ(lines.first(), QStringLiteral("Mur nord: La surface doit être supérieure à 0"));
    EXPECT_TRUE(message.contains(QStringLiteral("Consommation d'énergie: ")));
    EXPECT_TRUE(message.contains(QStringLiteral("Aucun vecteur énergétique n'est défini")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Aucun système n'est défini")))
        << qPrintable(lines.last());
}

// A family without elements gives staNOT, one whose elements are all ready staOk, and a single
// element not ready turns it to staKO. Zone 0 and the internal flag are judged separately, so one
// element can belong to two families.
TEST_F(PirdProjectLCATest, ElementFamilyStatus)
{
    TPirdProject &p = *project;
    // Asks the project again at each call and returns the envelope, the unheated zone and the
    // internal family in that order.
    auto statuses = [&p]() {
        return std::array<TPirdStatus, 3>{p.StatusElemsEnv(), p.StatusElemsZNH(), p.StatusElemsInt()};
    };
    using S = TPirdStatus;
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staNOT, S::staNOT, S::staNOT}));

    TPirdItem *facade = AddItem(QStringLiteral("Façade"), kWallEntry, 1);
    TPirdWindow *window = AddWindow(QStringLiteral("Fenêtre"));
    window->ParentZone = 1; // a window of the envelope
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staOk, S::staNOT, S::staNOT}));
    // A window not ready is an element of its family not ready. Each edit
    // reports itself, as the pages do.
    window->WinGlazingCheck = false;
    window->SetModified();
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staKO, S::staNOT, S::staNOT}));
    // Moves the window, still not ready, from the envelope to the unheated family. The envelope is
    // left with the ready facade and returns to staOk. No SetModified follows, so the families
    // must be sorted by the current zone.
    window->ParentZone = 0;
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staOk, S::staKO, S::staNOT}));
    window->WinGlazingCheck = true;
    window->SetModified();

    TPirdItem *cellar = AddItem(QStringLiteral("Mur cave"), kWallEntry, 0);
    TPirdItem *partition = AddItem(QStringLiteral("Cloison"), kWallEntry, 0, true); // unheated and internal
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staOk, S::staOk, S::staOk}));

    partition->area = 0;
    partition->SetModified();
    // The cellar wall is still ready. The partition alone turns both families to staKO, because it
    // counts in each of them.
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staOk, S::staKO, S::staKO}));
    facade->area = 0;
    cellar->area = 0;
    facade->SetModified();
    cellar->SetModified();
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staKO, S::staKO, S::staKO}));

    // Outside the whole-building LCA only the envelope shows: every element
    // is one of it.
    p.Content = TPirdContent::contElems;
    p.SetModified();
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staKO, S::staNOT, S::staNOT}));
    facade->area = cellar->area = partition->area = 1;
    for (TPirdItem *item : {facade, cellar, partition})
        item->SetModified();
    // With all three areas above 0 again the envelope, which now holds every element, is ready;
    // the other two families stay empty.
    EXPECT_EQ(statuses(), (std::array<S, 3>{S::staOk, S::staNOT, S::staNOT}));
}

// Calculates the installations without the rest of the building. The year follows the same rule as
// in CalcLCA: -1 takes the lifespan of 50, while 20 is kept as given.
TEST_F(PirdProjectLCATest, InstallationsAlone)
{
    TPirdProject &p = *project;
    p.setBls(50);
    p.TecProd()->setIsValid(true);
    p.TecProd()->AddSys(TPirdTecType::itProd)->SetArea(1, 80);
    p.setCatFloorArea(1, 80);
    TLCAEquipments equipments;
    TLCAEquipmentOutput result;
    p.CalcLCATec(equipments, -1, result);
    EXPECT_EQ(p.LCACalcOpts.year, 50);
    EXPECT_FALSE(equipments.production.input.isEmpty());
    // Nothing was set up for the sanitary installation, so its part of the record has to stay
    // empty.
    EXPECT_TRUE(equipments.sanitary.input.isEmpty());
    p.CalcLCATec(equipments, 20, result);
    EXPECT_EQ(p.LCACalcOpts.year, 20);
}

// ---------------------------------------------------------------------------
// The shipped demonstration project on the shipped sample data set

#include "meImpacts/dmLCA.h"
#include "support/ConnectedMaterialHosts.h"
#include "support/LCATestTables.h"

namespace
{

// Sets up a project with the data and hosts it needs. A fatal failure in SetUp keeps the test body
// from running, so the tests may assume a loaded project and connected data.
class SampleProjectTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        LCATest::PackAppFolder(AppDataPath(), tmp.path());
        dm.Init(tmp.filePath("LCA") + "/", tmp.filePath("predim") + "/");
        // This global points at a member of the fixture, so TearDown has to reset it before the
        // member is destroyed.
        dmLCA = &dm;
        host.lcaData = &dm;
        materials = std::make_unique<TMaterialList>(
            tmp.filePath("lib"), [](const QString &, const QString &text) { return text; },
            tmp.filePath("user"));
        host.materialList = materials.get();
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        project->LoadProject(AppDataPath("exemples/maison.pird"));
        // Comes after LoadProject because the norm and the options are those of the loaded
        // project.
        ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), project->LCACalcNorm, project->LCACalcOpts,
                               tmp.filePath("user"), 0));
    }
    void TearDown() override
    {
        // The host lets go of the project before it is destroyed, so it never holds a pointer to a
        // dead one. dmLCA is cleared last and is still set while the project is being destroyed.
        host.project = nullptr;
        project.reset();
        dmLCA = nullptr;
    }

    // Members are destroyed in reverse order, so the folder outlives the data read from it, and dm
    // outlives the material hosts built on it. Keep these declarations in this order.
    QTemporaryDir tmp;
    TdmLCA dm;
    // The layers find their LCA codes in the connected reference data.
    ConnectedMaterialHosts materialHosts{dm};
    TScopedHost<IMaterialAppCore> appCore{materialHosts};
    TScopedHost<ILCAMaterialReference> reference{materialHosts};
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TPirdProject> project;
};

} // namespace

TEST_F(SampleProjectTest, OpensAndComputesItsLCA)
{
    TPirdProject &p = *project;
    EXPECT_EQ(p.LCACalcNorm, TLCANorm::cnFreeCh);
    // Five items and two windows make up the seven elements expected in the record below.
    EXPECT_EQ(p.ItemsCount(), 5);
    EXPECT_EQ(p.WindowsCount(), 2);
    EXPECT_EQ(p.NbTechnicalValid(), 6);
    QString message;
    EXPECT_TRUE(p.IsReadyForCalculus(message)) << qPrintable(message);

    ASSERT_TRUE(p.CalcLCA(-1)) << qPrintable(p.LCABuilding.output.lcaError);
    const TLCABuilding &b = p.LCABuilding;
    // An element, energy use or installation left out would add a line here, so an empty text also
    // shows that none was.
    EXPECT_TRUE(b.output.lcaError.isEmpty()) << qPrintable(b.output.lcaError);
    ASSERT_EQ(b.elements.size(), 7); // every element takes part
    for (const TLCAElement &e : b.elements)
        EXPECT_EQ(e.output.returnCode, TLCAReturn::lca_ok) << qPrintable(e.input.name);
    EXPECT_EQ(b.input.lifeSpan, 60);
    EXPECT_DOUBLE_EQ(b.input.catFloorArea[1], 160);

    // Elements, energy and installations all contribute.
    auto anyPositive = [](const TLCAImpacts &imp) {
        for (double v : imp.items)
            if (v > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(anyPositive(b.output.impPhases.impTotal));
    EXPECT_TRUE(anyPositive(b.output.impEnergy.impTotal));
    EXPECT_TRUE(anyPositive(b.output.impEquipment.impTotal));
    EXPECT_TRUE(anyPositive(b.output.impTotal));
}

// One element, the energy or one installation kind alone, as the element,
// energy and installation pages compute them.
TEST_F(SampleProjectTest, NodesAlone)
{
    TPirdProject &p = *project;
    auto anyPositive = [](const TLCAImpacts &imp) {
        for (double v : imp.items)
            if (v > 0)
                return true;
        return false;
    };
    // The indexes rely on the order in the demonstration project: the facade is at 0 and a window
    // at 5. value() gives a null pointer beyond the end, so a shorter list fails the check below
    // instead of crashing.
    auto *facade = dynamic_cast<TPirdItem *>(p.ElementsList().value(0));
    ASSERT_NE(facade, nullptr);
    TLCAElement element;
    ASSERT_TRUE(facade->CalcLCA(element));
    EXPECT_EQ(element.sections.value(0).materials.size(), 4);
    // The facade's impacts are read from the item itself, those of the window below from the
    // record it was given.
    EXPECT_TRUE(anyPositive(facade->Impacts.impTotal));

    auto *window = dynamic_cast<TPirdWindow *>(p.ElementsList().value(5));
    ASSERT_NE(window, nullptr);
    TLCAElement windowRecord;
    ASSERT_TRUE(window->CalcLCA(windowRecord));
    EXPECT_TRUE(anyPositive(windowRecord.output.impTotal));

    // The energy needs no record from the caller: its result is read from its own heating input.
    ASSERT_TRUE(p.energy()->CalcLCA());
    EXPECT_TRUE(anyPositive(p.energy()->input.heating.output));

    TLCAPhasesOutput production;
    p.TecProd()->CalcLCA(production);
    EXPECT_TRUE(anyPositive(production.impTotal));

    TLCAEquipments equipments;
    TLCAEquipmentOutput installations;
    p.CalcLCATec(equipments, -1, installations);
    EXPECT_TRUE(anyPositive(installations.impProduction));
    EXPECT_TRUE(anyPositive(installations.impTotal));

    // The families of the project tree: envelope, unheated zone, internal.
    EXPECT_EQ(p.StatusElemsEnv(), TPirdStatus::staOk);
    EXPECT_EQ(p.StatusElemsZNH(), TPirdStatus::staOk);
    EXPECT_EQ(p.StatusElemsInt(), TPirdStatus::staOk);
}

// Under the lifespans of the eCCC-Bât codes, the layers of an element that
// the rules give no code take the other method's lifespan and leave the
// element computed; a layer whose code is given but has no lifespan names
// it.
TEST_F(SampleProjectTest, LayersWithoutCodeUnderTheCodesLifespans)
{
    TPirdProject &p = *project;
    p.LCACalcOpts.lifespanMode = TLCALifespanMode::lcaLifespanModeEccc;
    TPirdItem *roof = nullptr;
    for (TPirdElem *e : p.ElementsList())
        if (e->caption() == QStringLiteral("Toiture"))
            roof = dynamic_cast<TPirdItem *>(e);
    // The roof is looked up by its caption, so renaming it in the demonstration project ends the
    // test here.
    ASSERT_NE(roof, nullptr);
    TLCAElement record;
    // The layers are changed in this local record, which is what LayersNotComputed is then asked
    // about.
    roof->FillLCA(record);
    ASSERT_FALSE(record.sections.isEmpty());
    ASSERT_GE(record.sections[0].materials.size(), 2);
    // The layers at the automatic lifespan, none with a code.
    for (TLCASection &section : record.sections)
        for (TLCAMaterial &layer : section.materials) {
            layer.input.lifespan = 0;
            layer.input.ecccbat.clear();
        }
    // No value means that nothing prevents the element from being computed.
    EXPECT_FALSE(p.LayersNotComputed(record).has_value());

    // A reference into the record, so the edits through it are seen by the calls below.
    TLCAMaterial &given = record.sections[0].materials[1];
    // The layer's lifespan is still 0 from the loop above, so nothing but this code could supply
    // one.
    given.input.ecccbat = QStringLiteral("C99.99");
    const std::optional<TPirdNotComputed> why = p.LayersNotComputed(record);
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncNoLifespan);
    // The detail carries the layer's name, so that the message can say which layer is concerned.
    EXPECT_EQ(why->detail, given.input.name);
    // Kept by the renovation, it has no lifespan to need.
    given.input.renovated = false;
    EXPECT_FALSE(p.LayersNotComputed(record).has_value());
}
