/*
 * Loads XML files into a TPirdProject through LoadFromOstrel and checks the resulting settings,
 * elements, windows and energies. The host ties the parts together: it offers the current project
 * and the TMaterialList whose project library receives the constructions of the opaque elements.
 * The list must be set in the host before the import, since without it the elements keep their ids
 * but get no library entry. The composition tests need no project; they build construction text
 * from small XML snippets and read an entry back with createFromString.
 */
#include "support/FakeProjectHost.h"
#include "support/TestSupport.h"

#include "common/SimpleXml.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialList.h"
#include "project/PirdEnergy.h"
#include "project/PirdImport.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

QString Fixture(const char *name)
{
    return TestDataPath(QStringLiteral("pirdimport/") + QLatin1String(name));
}

class PirdImportTest : public ::testing::Test
{
  protected:
    // The host gets the material list before the project is created. The lambda returns its second
    // argument, so texts pass through unchanged.
    PirdImportTest()
    {
        materials = std::make_unique<TMaterialList>(
            tmp.path(), [](const QString &, const QString &text) { return text; }, tmp.path());
        host.materialList = materials.get();
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
    }
    // Clears the host's pointer first, so that it doesn't refer to a destroyed project. The
    // members then go in reverse order, which keeps the temporary directory until the material
    // list is gone.
    ~PirdImportTest() override
    {
        host.project = nullptr;
        project.reset();
    }

    // Gives null for a position outside the list as well as for an element of another type, so the
    // callers' null check covers both.
    template <typename T> T *Elem(int i) const { return dynamic_cast<T *>(project->ElementsList().value(i)); }

    QTemporaryDir tmp;
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TPirdProject> project;
};

// The composition of an element given as XML text.
QString Composition(const char *xml)
{
    XmlDocument doc;
    doc.loadFromString(QString::fromUtf8(xml));
    return OstrelComposition(doc.root());
}

} // namespace

TEST_F(PirdImportTest, ProjectSettingsAndZones)
{
    TPirdProject &p = *project;
    ASSERT_TRUE(p.LoadFromOstrel(Fixture("house.xml")));
    EXPECT_EQ(p.Mode, TPirdMode::modECO);
    EXPECT_EQ(p.Content, TPirdContent::contBuilding);
    EXPECT_EQ(p.LCACalcNorm, TLCANorm::cnFreeCh);
    EXPECT_EQ(p.ProjectType, TPirdProjectType::prjRenov);
    EXPECT_EQ(p.bls(), 50);
    EXPECT_DOUBLE_EQ(p.ExcavHeight, 2.5);
    // Length and width are both the square root of the pit area, so 20 by 20 stands for 400.
    EXPECT_DOUBLE_EQ(p.ExcavLength, 20);
    EXPECT_DOUBLE_EQ(p.ExcavWidth, 20);
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(0), 12.5);
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(1), 180);
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(2), 0);
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(3), 40);

    const TLCACalcOptions &o = p.LCACalcOpts;
    EXPECT_EQ(o.calcVersion, TLCACalcVersion::verMECO2020); // nbReplType 3
    EXPECT_EQ(o.dataVersion, TLCADataVersion::datKBOB2022v62);
    EXPECT_EQ(o.threshold, TLCAThreshold::limMinergieEco);
    EXPECT_FALSE(o.useQuickCalc);
    EXPECT_EQ(o.year, 50);
    EXPECT_TRUE(o.useAllZones);
    EXPECT_TRUE(o.useLoss);
    EXPECT_EQ(o.useTransport, TLCATransportType::LCATransportUser);
    EXPECT_FALSE(o.useFixedLifespans);
    EXPECT_EQ(o.coffrage, TLCACoffrage::cofNone);

    // Elements in file order, none marked modified.
    ASSERT_EQ(p.ElementsCount(), 8);
    EXPECT_EQ(p.ItemsCount(), 5);
    EXPECT_EQ(p.WindowsCount(), 3);
    EXPECT_FALSE(p.GetModified());
}

TEST_F(PirdImportTest, DefaultsAndUnparsableValues)
{
    TPirdProject &p = *project;
    ASSERT_TRUE(p.LoadFromOstrel(Fixture("defaults.xml")));
    EXPECT_EQ(p.ProjectType, TPirdProjectType::prjNew);
    EXPECT_EQ(p.bls(), 40); // trimmed
    // The pit area is a number, decimals included.
    EXPECT_NEAR(p.ExcavLength, std::sqrt(400.5), 1e-12);
    EXPECT_NEAR(p.ExcavWidth, std::sqrt(400.5), 1e-12);
    EXPECT_EQ(p.LCACalcOpts.calcVersion, TLCACalcVersion::verMECO2013); // nbReplType not a number: 0
    EXPECT_FALSE(p.LCACalcOpts.useLoss);
    EXPECT_EQ(p.LCACalcOpts.useTransport, TLCATransportType::LCATransportNone);
    for (int i = 0; i < TPirdProject::catFloorAreaCount; ++i)
        EXPECT_DOUBLE_EQ(p.getCatFloorArea(i), 0) << i;

    // An element without type is an opaque wall.
    ASSERT_EQ(p.ElementsCount(), 1);
    auto *item = Elem<TPirdItem>(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->OwnerEnvType, TParentEnveloppeType::evtp_wall);
    EXPECT_DOUBLE_EQ(item->area, 6);

    // No energies: all six uses empty.
    const TLCAEnergies &e = p.energy()->input;
    for (const TLCAEnergy *u : {&e.heating, &e.dhw, &e.cooling, &e.ventilation, &e.lighting, &e.equipment}) {
        EXPECT_DOUBLE_EQ(u->consumption, 0);
        EXPECT_TRUE(u->vectors.isEmpty());
    }
}

TEST_F(PirdImportTest, MissingAndMalformedFiles)
{
    TPirdProject &p = *project;
    // The 77 is a marker: a missing file returns false and leaves it in place, whereas a malformed
    // file throws EXmlError instead of returning.
    p.setCatFloorArea(1, 77);
    EXPECT_FALSE(p.LoadFromOstrel(Fixture("absent.xml")));
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(1), 77); // untouched
    EXPECT_THROW(p.LoadFromOstrel(Fixture("broken.xml")), EXmlError);
}

TEST_F(PirdImportTest, OpaqueElements)
{
    ASSERT_TRUE(project->LoadFromOstrel(Fixture("house.xml")));
    // Positions 1, 6 and 7 are left out because they hold windows. The roof type is compared for
    // the other kinds too: the walls and the door expect roofSlanted, the floor roofFlat.
    struct Case {
        int pos;
        const char *name;
        double area;
        TParentEnveloppeType env;
        bool internal;
        bool door;
        TPirdRoofType roof;
    } cases[] = {
        {0, "Façade sud", 50, TParentEnveloppeType::evtp_wall, false, false, TPirdRoofType::roofSlanted},
        {2, "Toit", 100, TParentEnveloppeType::evtp_roof, false, false, TPirdRoofType::roofFlat}, // slope 10
        {3, "Dalle intermédiaire", 90, TParentEnveloppeType::evtp_floor, true, false,
         TPirdRoofType::roofFlat},
        {4, "Porte", 2, TParentEnveloppeType::evtp_wall, false, true, TPirdRoofType::roofSlanted},
        {5, "Autre", 1, TParentEnveloppeType::evpt_none, false, false, TPirdRoofType::roofSlanted},
    };
    for (const Case &c : cases) {
        auto *item = Elem<TPirdItem>(c.pos);
        ASSERT_NE(item, nullptr) << c.pos;
        EXPECT_EQ(item->Name, QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(item->area, c.area) << c.name;
        EXPECT_EQ(item->OwnerEnvType, c.env) << c.name;
        EXPECT_EQ(item->IsInternal, c.internal) << c.name;
        EXPECT_EQ(item->IsDoor, c.door) << c.name;
        EXPECT_EQ(item->RoofType, c.roof) << c.name;
        EXPECT_EQ(item->ParentZone, -1) << c.name;
        EXPECT_TRUE(item->PresentInReport);
    }
    EXPECT_EQ(Elem<TPirdItem>(0)->ConsOrVariationId(),
              QStringLiteral("0A0A0A0A-1111-4000-8000-000000000001"));
    EXPECT_EQ(Elem<TPirdItem>(2)->ConsOrVariationId(),
              QStringLiteral("0A0A0A0A-1111-4000-8000-000000000003"));

    // Each element's construction is a read-only entry of the project library,
    // without company reference.
    TMaterialsDB *library = materials->GetProjMaterialsDB(false);
    ASSERT_NE(library, nullptr);
    const int at = library->IndexOfMaterialId(QStringLiteral("0A0A0A0A-1111-4000-8000-000000000001"));
    ASSERT_GE(at, 0);
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(library->GetMaterials(at));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->readonly);
    EXPECT_TRUE(entry->construction()->consref.isEmpty());
    // Each section is one bracket, with its area percentage written as both DA and RP. Here 20
    // percent of the area has layers of 0.15 and 0.2, and 80 percent a single layer of 0.1. A
    // layer consists of 0$, thickness, material id and an optional marker such as (OSP).
    EXPECT_EQ(entry->construction()->Construction,
              QStringLiteral("002[DA=20;RP=20:0$0.15@540D84E8-298A-46A3-ADE9-2A3E426B3ECE(OSN);"
                             "0$0.2@540D84E8-298A-46A3-ADE9-2A3E426B3ECE;]"
                             "[DA=80;RP=80:0$0.1@540D84E8-298A-46A3-ADE9-2A3E426B3ECE(OSP);]"));
    EXPECT_EQ(entry->GetDisplayName(QString(), QString()), QStringLiteral("Façade sud"));

    // Importing the same file again into a new project replaces the copies.
    auto again = std::make_unique<TPirdProject>();
    // The library already holds these ids from the first import, so the second must cope with
    // duplicates. The host is switched back afterwards because the new project is destroyed at the
    // end of this test, before the fixture's destructor runs.
    host.project = again.get();
    EXPECT_NO_THROW(again->LoadFromOstrel(Fixture("house.xml")));
    EXPECT_EQ(again->ItemsCount(), 5);
    host.project = project.get();
}

TEST(PirdImportComposition, SectionsAndLayers)
{
    // No sections leaves the bare prefix 002, and a section without materials ends right after the
    // colon. A missing areaPercent counts as 0 and a missing thickness as 0.1. Structure 2 adds
    // the marker (OSP), while 3 or no structure adds none.
    struct Case {
        const char *xml;
        const char *composition;
    } cases[] = {
        {"<element/>", "002"},
        {"<element><sections><section areaPercent=\"100\"/></sections></element>", "002[DA=100;RP=100:]"},
        {"<element><sections><section><materials><m/></materials></section></sections></element>",
         "002[DA=0;RP=0:0$0.1@540D84E8-298A-46A3-ADE9-2A3E426B3ECE;]"},
        {"<element><sections><section areaPercent=\"40\"><materials><m thickness=\"0.3\" structure=\"2\"/>"
         "</materials></section><section areaPercent=\"60\"><materials><m thickness=\"0.05\" "
         "structure=\"3\"/>"
         "</materials></section></sections></element>",
         "002[DA=40;RP=40:0$0.3@540D84E8-298A-46A3-ADE9-2A3E426B3ECE(OSP);]"
         "[DA=60;RP=60:0$0.05@540D84E8-298A-46A3-ADE9-2A3E426B3ECE;]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Composition(c.xml), QString::fromUtf8(c.composition)) << c.xml;
}

// A 20/80 element keeps its proportions once the construction is read back.
TEST(PirdImportComposition, ProportionsSurviveTheEntry)
{
    // The quotes and the ampersand need escaping, because the name is embedded in the XML that
    // follows the two leading fields. Reading the entry back has to restore them exactly.
    const QString text = OstrelConstructionEntryText(
        QStringLiteral("0A0A0A0A-1111-4000-8000-0000000000AA"), QStringLiteral("Mur \"A\" & B"),
        QStringLiteral("002[DA=20;RP=20:0$0.1@540D84E8-298A-46A3-ADE9-2A3E426B3ECE;]"
                       "[DA=80;RP=80:0$0.1@540D84E8-298A-46A3-ADE9-2A3E426B3ECE;]"));
    ASSERT_TRUE(text.startsWith(QStringLiteral("V2;construction;<material ")));
    std::unique_ptr<TBasicMaterialDB> entry = createFromString(text, true);
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(entry.get());
    ASSERT_NE(cons, nullptr);
    EXPECT_EQ(cons->id, QStringLiteral("0A0A0A0A-1111-4000-8000-0000000000AA"));
    EXPECT_EQ(cons->GetDisplayName(QString(), QString()), QStringLiteral("Mur \"A\" & B"));
    EXPECT_TRUE(cons->construction()->Construction.contains(QStringLiteral("[DA=80;RP=80:")));
    // The entry has to allow all four uses, since the import creates walls, roofs, floors and
    // doors alike.
    const TMaterialsDBKindUsages u = cons->information()->kindUsages();
    EXPECT_TRUE(u.wall && u.roof && u.floor && u.door);
}

TEST_F(PirdImportTest, Windows)
{
    ASSERT_TRUE(project->LoadFromOstrel(Fixture("house.xml")));
    // A newly built window supplies the default values, so the comparisons below hold whatever the
    // constructor sets.
    const TPirdWindow created(project.get());

    auto *w = Elem<TPirdWindow>(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->name, QStringLiteral("Fenêtre séjour"));
    EXPECT_FALSE(w->IsWinDBProduct);
    EXPECT_DOUBLE_EQ(w->Area, 2.4);
    EXPECT_EQ(w->NbObjects, 3);
    EXPECT_TRUE(w->WinFrameCheck);
    EXPECT_TRUE(w->WinGlazingCheck);
    EXPECT_TRUE(w->RatioFrameCheck);
    EXPECT_DOUBLE_EQ(w->RatioFrame, 0.28);
    EXPECT_TRUE(w->Renovated);
    EXPECT_EQ(w->Menuiserie, typMen_PVC);
    EXPECT_TRUE(w->LCAGlazing.isEmpty()); // a listed glazing
    // Filed in the heated zone with the imported walls, not against non-heated zones.
    for (const TPirdElem *e : project->ElementsList()) {
        if (const auto *window = dynamic_cast<const TPirdWindow *>(e)) {
            EXPECT_EQ(window->ParentZone, -1) << window->name.toStdString();
        }
    }

    // Unlisted frame and glazing keep the creation values; no share gives 0.3.
    auto *velux = Elem<TPirdWindow>(6);
    ASSERT_NE(velux, nullptr);
    EXPECT_DOUBLE_EQ(velux->RatioFrame, 0.3);
    EXPECT_FALSE(velux->Renovated);
    EXPECT_EQ(velux->Menuiserie, created.Menuiserie);
    EXPECT_EQ(velux->LCAGlazing, created.LCAGlazing);

    // The ratio falls back to 0.3 as for the window before, but here the Renovated flag keeps the
    // constructor's value.
    auto *lucarne = Elem<TPirdWindow>(7);
    ASSERT_NE(lucarne, nullptr);
    EXPECT_DOUBLE_EQ(lucarne->RatioFrame, 0.3);
    EXPECT_EQ(lucarne->Renovated, created.Renovated);
}

TEST_F(PirdImportTest, Energies)
{
    // The reference is taken before the import and read after it, so the test relies on
    // LoadFromOstrel filling the existing energy object. The 99 makes sure that cooling ends at 0
    // because it was emptied, not because it started there.
    TPirdEnergy &energy = *project->energy();
    energy.input.cooling.consumption = 99; // emptied by the import
    ASSERT_TRUE(project->LoadFromOstrel(Fixture("house.xml")));
    const TLCAEnergies &e = energy.input;
    EXPECT_DOUBLE_EQ(e.heating.consumption, 35000);
    EXPECT_EQ(e.heating.unity, TLCAEnergyUnity::enKwh_y);
    ASSERT_EQ(e.heating.vectors.size(), 2);
    EXPECT_EQ(e.heating.vectors[0].input.guid,
              QUuid::fromString(QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000E001}")));
    EXPECT_DOUBLE_EQ(e.heating.vectors[0].input.efficiency, 0.9);
    EXPECT_DOUBLE_EQ(e.heating.vectors[0].input.cover, 0.7);
    EXPECT_FALSE(e.heating.vectors[0].input.renovated);
    EXPECT_EQ(e.heating.vectors[1].input.guid,
              QUuid::fromString(QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000E002}")));
    ASSERT_EQ(e.dhw.vectors.size(), 1);
    // A vector whose guid is null stays in the list instead of being dropped.
    EXPECT_TRUE(e.dhw.vectors[0].input.guid.isNull());
    EXPECT_DOUBLE_EQ(e.lighting.consumption, 1200.5);
    EXPECT_EQ(e.lighting.unity, TLCAEnergyUnity::enKwh_ym2);
    EXPECT_TRUE(e.lighting.vectors.isEmpty());
    EXPECT_DOUBLE_EQ(e.cooling.consumption, 0);
    EXPECT_TRUE(e.ventilation.vectors.isEmpty());
}

// Without a material list the elements keep their ids and have no entry.
TEST_F(PirdImportTest, WithoutMaterialList)
{
    // This clears the host's pointer, but the fixture still owns the list. It can therefore be
    // asked at the end whether a project library was created, and the null answer shows that none
    // was.
    host.materialList = nullptr;
    ASSERT_TRUE(project->LoadFromOstrel(Fixture("house.xml")));
    auto *item = Elem<TPirdItem>(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ConsOrVariationId(), QStringLiteral("0A0A0A0A-1111-4000-8000-000000000001"));
    EXPECT_EQ(item->GetMatDB(), nullptr);
    EXPECT_EQ(materials->GetProjMaterialsDB(false), nullptr);
}
