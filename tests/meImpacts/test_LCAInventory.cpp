/*
 * Checks the impact arithmetic and the XML form of inventories. The fixture fills a reference data
 * module and installs it in the global dmLCA; Calc then finds the data by entry id, fills name,
 * unit and factors into the entry, and adds the impacts up. Entries can carry sub-entries, whose
 * impact is scaled by their parent's quantity. The XML tests need no reference data: they save and
 * load entries only, and check what a load accepts, ignores or refuses.
 */
#include "meImpacts/LCAInventory.h"

#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "meImpacts/dmLCA.h"

#include <gtest/gtest.h>

namespace
{

const QString Cement = QStringLiteral("{C0000000-0000-0000-0000-000000000001}");
const QString Lorry = QStringLiteral("{C0000000-0000-0000-0000-000000000002}");

// A reference data module holding two rows of cement data, installed as the
// program's module for the test's lifetime.
class InventoryFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The old pointer has to be read before dmLCA is overwritten. As dm is a member, it lives
        // until after TearDown, so the global is restored before the module is destroyed.
        previous = dmLCA;
        dmLCA = &dm;
        TMemTable *uvek = dm.mtUVEK();
        if (!uvek->Active())
            uvek->Open();
        AddUVEK(uvek, Cement, "Ciment CEM I", 0.8, "kg");
        AddUVEK(uvek, Lorry, "Transport camion", 0.1, "tkm");
    }
    void TearDown() override { dmLCA = previous; }

    static void AddUVEK(TMemTable *t, const QString &guid, const char *name, double gwp, const char *unit)
    {
        t->Append();
        t->FieldByName("guid")->SetAsString(guid);
        t->FieldByName("name")->SetAsString(QString::fromUtf8(name));
        t->FieldByName("GWP")->SetAsFloat(gwp);
        // CEDtot is ten times GWP, so an expected CEDtot follows from the GWP of the same sum:
        // 1.61 gives 16.1.
        t->FieldByName("CEDtot")->SetAsFloat(gwp * 10);
        t->FieldByName("unit")->SetAsString(QString::fromLatin1(unit));
        t->Post();
    }

    static TLCAEntry Entry(const QString &id, double quantity)
    {
        TLCAEntry e;
        e.id = id;
        e.quantity = quantity;
        return e;
    }

    TdmLCA dm;
    TdmLCA *previous = nullptr;
};

} // namespace

TEST(LCAImpact, AdditionAndScalingIncludeCbio)
{
    // Six different values make a swapped or skipped member show up.
    const TLCAImpact a{1, 2, 3, 4, 5, 6};
    const TLCAImpact b{10, 20, 30, 40, 50, 60};
    EXPECT_EQ(a + b, (TLCAImpact{11, 22, 33, 44, 55, 66}));
    EXPECT_EQ(a.Mult(2), (TLCAImpact{2, 4, 6, 8, 10, 12}));
    TLCAImpact c = a;
    c.Init();
    EXPECT_EQ(c, TLCAImpact());
}

TEST_F(InventoryFixture, ConcreteExample)
{
    TLCAEntry cement = Entry(Cement.toLower(), 2); // the cement data are found ignoring case
    cement.forDensity = true;
    cement.kbob_data.Cbio = 0.5; // never read from the data: kept
    cement.subdata.append(Entry(Lorry, 50));
    TLCAEntry water = Entry(QStringLiteral("{UNKNOWN}"), 180);
    TLCAInventory inv;
    inv.Init();
    inv.AddEntry(cement);
    inv.AddEntry(water);
    const TLCAImpact r = inv.Calc();
    // The cement gives 2 x 0.8 = 1.6. Its transport gives 50 x 0.1 = 5 per tonne, and 2 kg of that
    // is 5 x 2 / 1000 = 0.01. The water has no data and adds nothing.
    EXPECT_DOUBLE_EQ(r.GWP, 1.61);
    EXPECT_DOUBLE_EQ(r.CEDtot, 16.1);
    EXPECT_DOUBLE_EQ(r.Cbio, 1.0);
    EXPECT_DOUBLE_EQ(inv.density, 2) << "only entries that count for the density";
    EXPECT_EQ(inv.entries[0].name, QStringLiteral("Ciment CEM I"));
    EXPECT_EQ(inv.entries[0].kbob_unit, "kg");
    // The sub-entry keeps its impact per tonne of the parent; the parent's quantity is applied
    // only in the sum.
    EXPECT_EQ(inv.entries[0].subdata[0].impact.GWP, 5.0);
    EXPECT_EQ(inv.entries[1].impact, TLCAImpact()) << "unknown id, fresh entry";

    // The lorry's km count per tonne of cement: twice the cement is twice
    // its tkm through the same distance, and twice every impact.
    inv.MultQuantity(2);
    EXPECT_DOUBLE_EQ(inv.entries[0].quantity, 4);
    EXPECT_DOUBLE_EQ(inv.entries[0].subdata[0].quantity, 50);
    const TLCAImpact doubled = inv.Calc();
    EXPECT_DOUBLE_EQ(doubled.GWP, 2 * 1.61);
    EXPECT_DOUBLE_EQ(doubled.CEDtot, 2 * 16.1);
}

TEST_F(InventoryFixture, UnknownIdKeepsPreviousUnitData)
{
    TLCAEntry e = Entry(QStringLiteral("{NOT-THERE}"), 3);
    e.kbob_data.GWP = 2;
    e.kbob_unit = "m3";
    e.name = "kept";
    // With no matching row Calc goes on with the factor already in the entry: 3 x 2 = 6.
    EXPECT_DOUBLE_EQ(e.Calc().GWP, 6);
    EXPECT_EQ(e.kbob_unit, "m3");
    EXPECT_EQ(e.name, "kept");
}

TEST(LCAInventoryXml, RoundTrip)
{
    TLCAInventory inv;
    inv.Init();
    inv.name = QStringLiteral("Béton C25/30");
    TLCAEntry e;
    e.id = Cement;
    e.name = "Ciment";
    e.isKBOB = true;
    e.kind = TLCAObjectType::LCAequip;
    e.quantity = 0.125;
    TLCAEntry sub;
    sub.id = Lorry;
    sub.kind = TLCAObjectType::LCATransport;
    sub.quantity = 50;
    e.subdata.append(sub);
    inv.AddEntry(e);
    // A default entry shows that unset fields also survive saving and loading.
    inv.AddEntry(TLCAEntry());

    XmlDocument doc;
    doc.setRoot(inv.SaveToXML());
    const QString text = doc.saveToString();
    EXPECT_TRUE(text.contains("<kind>technical</kind>"));
    EXPECT_TRUE(text.contains("<quantity>0.125</quantity>"));
    EXPECT_FALSE(text.contains("forDensity"));

    XmlDocument back;
    back.loadFromString(text);
    TLCAInventory read;
    ASSERT_TRUE(read.LoadFromXML(back));
    EXPECT_EQ(read.id, inv.id);
    EXPECT_EQ(read.name, inv.name);
    // ASSERT stops the test here, since the lines below index the list.
    ASSERT_EQ(read.entries.size(), 2);
    EXPECT_EQ(read.entries[0], inv.entries[0]);
    EXPECT_EQ(read.entries[1], inv.entries[1]);
}

TEST(LCAInventoryXml, ReadingRules)
{
    // The root name may be in capitals, while <entry/> and <Entry/> together count as one entry. A
    // wrong element inside subdata makes the whole load fail, not just that entry.
    const struct {
        const char *xml;
        bool ok;
        int entries;
    } rows[] = {
        {"<inventory><id>x</id><entry><id>a</id><kind>Technical</kind></entry></inventory>", true, 1},
        {"<INVENTORY><entry/><Entry/><other/></INVENTORY>", true, 1},
        {"<recipe><entry><id>a</id></entry></recipe>", false, 0},
        {"<inventory><entry><subdata><entry/><bad/></subdata></entry></inventory>", false, 0},
    };
    for (const auto &row : rows) {
        XmlDocument doc;
        doc.loadFromString(QString::fromLatin1(row.xml));
        TLCAInventory inv;
        inv.Init();
        inv.name = "before";
        EXPECT_EQ(inv.LoadFromXML(doc), row.ok) << row.xml;
        EXPECT_EQ(inv.entries.size(), row.entries) << row.xml;
        if (!row.ok) {
            // A failed load does not keep the old content: "before" is gone and a new id is set.
            EXPECT_TRUE(inv.name.isEmpty()) << row.xml;
            EXPECT_EQ(inv.id.size(), 36) << "a fresh inventory";
        }
    }

    XmlDocument doc;
    // Unreadable values do not fail the load; each falls back to its default, so "1,5" with a
    // comma becomes 0.
    doc.loadFromString("<entry><isKBOB>2</isKBOB><kind>vehicle</kind><quantity>1,5</quantity></entry>");
    TLCAEntry e;
    ASSERT_TRUE(e.LoadFromXML(doc.root()));
    EXPECT_FALSE(e.isKBOB);
    EXPECT_EQ(e.kind, TLCAObjectType::LCAundefined);
    EXPECT_EQ(e.quantity, 0);
    EXPECT_TRUE(e.id.isEmpty());
}
