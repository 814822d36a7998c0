/*
 * Checks that a construction keeps its content through XML and text, that its identifier is a
 * digest of its string form, and how it works with the material library. Tests that need only
 * named materials use FakeListWall, whose materials have no library entry; the others load a real
 * list from a lookup file and take a stored construction string from it. Reading back needs the
 * same list, because the XML is turned into layers with the help of its materials. The identifier
 * follows from the string form, so a change to that form also changes the expected digest.
 */
#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "LibraryFolders.h"
#include "common/SimpleXml.h"

#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"

#include <gtest/gtest.h>

namespace
{

const QString Ins = QStringLiteral("21000000-0000-0000-0000-000000000001");
const QString Brick = QStringLiteral("22000000-0000-0000-0000-000000000001");
// Names the library entry whose construction string the tests start from; it is a different id
// from those of the materials inside it.
const QString ConsEntry = QStringLiteral("20000000-0000-0000-0000-000000000005");

// The tests look these materials up by name.
struct FakeListWall {
    FakeMaterialList list;
    FakeListWall()
    {
        list.add(QStringLiteral("plaster"), 0.7, 1400);
        list.add(QStringLiteral("wool"), 0.035, 30);
        list.add(QStringLiteral("brick"), 0.44, 1100);
        list.add(QStringLiteral("soil"), 2, 2000);
        list.add(QStringLiteral("timber"), 0.13, 450);
    }
};

// The member order matters: the hosts are installed before the list is loaded, and the list is
// destroyed while they are still in place.
struct LoadedList {
    LibraryFolders folders;
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> guard{core};
    TScopedHost<IAppTexts> guardTexts{core};
    std::unique_ptr<TMaterialList> list;
    LoadedList()
    {
        // The file has to be in the folder before load() runs.
        folders.addToMain("matlookup/main/lookup.cel", QStringLiteral("lookup.cel"));
        list = folders.load();
    }
    QString consString() const
    {
        int listId = -1;
        // The cast is not checked, so ConsEntry must name a construction entry that exists in the
        // lookup file.
        auto *cons = static_cast<TConstructionMaterialDB *>(list->FindMaterialDB(ConsEntry, listId, false));
        return cons->construction()->Construction;
    }
};

} // namespace

TEST(ConstructionXml, WrittenWithItsHashAndReadBack)
{
    FakeListWall f;
    XmlDocument fixture;
    fixture.loadFromFile(TestDataPath("consxml/wall_two_sections.xml"));
    TConstruction c(&f.list, TMatSections());
    c.LoadFromXML(fixture.root(), &f.list);
    ASSERT_EQ(c.SectionCount(), 2);
    // Proportions relative to the first section (0.8 and 0.2).
    EXPECT_DOUBLE_EQ(c.SectionProportion(0), 1);
    // The first section becomes the reference: 0.8 / 0.8 = 1 and 0.2 / 0.8 = 0.25.
    EXPECT_DOUBLE_EQ(c.SectionProportion(1), 0.25);
    EXPECT_EQ(c.LayerCount(0), 4);

    const std::unique_ptr<XmlElement> e = c.SaveToXML();
    EXPECT_EQ(e->name(), QStringLiteral("construction"));
    EXPECT_EQ(e->attributeValue(u"id"), c.GetHashGUID());
    ASSERT_EQ(e->childCount(), 2);
    EXPECT_EQ(e->child(0)->name(), QStringLiteral("name"));
    // The name element is written even when there is no name, and it comes before the sections.
    EXPECT_TRUE(e->child(0)->value().isEmpty());
    EXPECT_EQ(e->child(1)->name(), QStringLiteral("sections"));

    const QString text = c.SaveToXMLStr();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<construction id=\"") + c.GetHashGUID() + QStringLiteral("\">")))
        << text.toStdString();

    // Read back from its own XML (and from its text), it is the same construction.
    TConstruction again(&f.list, TMatSections());
    // The element tree belongs to e, and later the root belongs to doc; both stay alive until the
    // reading is done.
    again.LoadFromXML(e.get(), &f.list);
    EXPECT_EQ(ConstructionToStr(again.MatSections()), ConstructionToStr(c.MatSections()));
    EXPECT_EQ(again.GetHashGUID(), c.GetHashGUID());
    XmlDocument doc;
    doc.loadFromString(text);
    TConstruction fromText(&f.list, TMatSections());
    fromText.LoadFromXML(doc.root(), &f.list);
    EXPECT_EQ(fromText.GetHashGUID(), c.GetHashGUID());
}

TEST(ConstructionXml, WithoutSectionsElementTheConstructionIsEmptied)
{
    FakeListWall f;
    XmlDocument fixture;
    fixture.loadFromFile(TestDataPath("consxml/wall_two_sections.xml"));
    TConstruction c(&f.list, TMatSections());
    c.LoadFromXML(fixture.root(), &f.list);
    // Makes sure there is something to lose; otherwise the count of 0 below would prove nothing.
    ASSERT_EQ(c.SectionCount(), 2);
    XmlElement bare(QStringLiteral("construction"));
    bare.addChild(QStringLiteral("name"));
    c.LoadFromXML(&bare, &f.list);
    EXPECT_EQ(c.SectionCount(), 0);
    // A null element is accepted too and leaves the construction without sections.
    c.LoadFromXML(nullptr, &f.list);
    EXPECT_EQ(c.SectionCount(), 0);
}

TEST(ConstructionXml, UsedEntriesOnceInLayerOrder)
{
    LoadedList l;
    TConstruction c(l.list.get(), l.consString());
    ASSERT_EQ(c.SectionCount(), 2);
    QList<QPair<QString, TBasicMaterialDB *>> used;
    c.FillUsedMaterialsDB(used);
    // The second call gets the list the first one filled. It must add nothing, since entries
    // already present are skipped.
    c.FillUsedMaterialsDB(used);
    QStringList ids;
    for (const auto &p : used) {
        EXPECT_EQ(p.first, p.second->id);
        ids.append(p.first);
    }
    // Five layers in two sections give three entries. The second section repeats the plaster and
    // the brick of the first, and the order is that of first use.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("20000000-0000-0000-0000-000000000003"),
                                QStringLiteral("20000000-0000-0000-0000-000000000001"),
                                QStringLiteral("20000000-0000-0000-0000-000000000002")}));

    // Materials without a library entry give nothing.
    FakeListWall f;
    TMatLayer layer;
    layer.material = f.list.FindMaterial(QStringLiteral("brick"), QString());
    layer.Thickness = 0.2;
    TMatSection s;
    s.layers = {layer};
    TConstruction loose(&f.list, TMatSections{s});
    QList<QPair<QString, TBasicMaterialDB *>> none;
    loose.FillUsedMaterialsDB(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(ConstructionXml, ReplaceMaterialByAUserCopy)
{
    LoadedList l;
    TConstruction c(l.list.get(), l.consString());
    TMaterial *brick = c.MatSections()[0].layers[2].material;
    ASSERT_EQ(brick->id(), Brick);

    // The arguments after section and layer are thickness, conductivity, density and mu. Density
    // is 0 here and so is kept from the brick, while the single mu of 7 sets both the minimum and
    // the maximum.
    c.ReplaceMaterial(0, 2, 0.2, 0.5, 0, 7);
    const TMatLayer &layer = c.MatSections()[0].layers[2];
    EXPECT_DOUBLE_EQ(layer.Thickness, 0.2);
    ASSERT_NE(layer.material, nullptr);
    // The change goes into a new material, because the old one is shared with the other section.
    ASSERT_NE(layer.material, brick);
    // Values above 0 replace, the others come from the original material.
    EXPECT_DOUBLE_EQ(layer.material->Conductivity(), 0.5);
    EXPECT_DOUBLE_EQ(layer.material->Mu_Min(), 7);
    EXPECT_DOUBLE_EQ(layer.material->Mu_Max(), 7);
    EXPECT_DOUBLE_EQ(layer.material->Density(), brick->Density());
    EXPECT_EQ(layer.material->GroupKind(), brick->GroupKind());
    // The copy must be registered with the list under the user origin, and the next check finds it
    // there by its own id.
    EXPECT_EQ(l.list->FindMaterialDBOrigin(layer.material->ParentMaterial()->id, false),
              int(TMaterialsOrigin::matorgUser));
    EXPECT_EQ(l.list->FindMaterial(layer.material->id(), QString()), layer.material);
    // The other section's brick is untouched.
    EXPECT_EQ(c.MatSections()[1].layers[1].material, brick);

    // Outside the construction nothing happens.
    c.ReplaceMaterial(5, 0, 0.3, 0.5, 0, 0);
    c.ReplaceMaterial(0, 9, 0.3, 0.5, 0, 0);
    EXPECT_DOUBLE_EQ(c.MatSections()[0].layers[0].Thickness, 0.015);
}

TEST(ConstructionXml, ReplaceMaterialOutsideTheListOnlySetsTheThickness)
{
    FakeListWall f;
    TMatLayer layer;
    TMaterial *brick = f.list.FindMaterial(QStringLiteral("brick"), QString());
    layer.material = brick;
    layer.Thickness = 0.2;
    TMatSection s;
    s.layers = {layer};
    TConstruction c(&f.list, TMatSections{s});
    // This brick has no library entry to copy. The values 0.5, 900 and 3 are therefore dropped and
    // the layer keeps its material; only the thickness changes.
    c.ReplaceMaterial(0, 0, 0.25, 0.5, 900, 3);
    EXPECT_EQ(c.MatSections()[0].layers[0].material, brick);
    EXPECT_DOUBLE_EQ(c.MatSections()[0].layers[0].Thickness, 0.25);
}

TEST(ConstructionXml, IdentifierIsTheDigestOfTheConstructionString)
{
    // The digest was computed outside the program (md5 of the UTF-8 text), so
    // the identifier stays the same from one run and one build to the next.
    LoadedList l;
    TConstruction c(l.list.get(), l.consString());
    // In each layer the thickness follows the $ and the material id follows the @. The digest
    // covers the whole text, so a change in number format, separators or order gives every
    // construction concerned a new identifier.
    EXPECT_EQ(ConstructionToStr(c.MatSections()),
              QStringLiteral("001[1;0:60$0.015@23000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);"
                             "60$0.1@21000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);"
                             "60$0.175@22000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);]"
                             "[3;0:60$0.015@23000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);"
                             "60$0.275@22000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);]"));
    EXPECT_EQ(c.GetHashGUID(), QStringLiteral("2e5cc7b9-1901-504e-867d-90da8f80c5cc"));
    EXPECT_EQ(c.SaveToXML()->attributeValue(u"id"), QStringLiteral("2e5cc7b9-1901-504e-867d-90da8f80c5cc"));
}
