/*
 * Tests layers and variations, the parts of a material that hold thermal, acoustic, geometry and
 * impact records per country or per database. Records enter through XML, through the add methods
 * or through CSV rows, and the cases check how each way merges, converts or refuses them. A layer
 * and a variation share the same operations but differ in details, so some cases run both.
 * Comparison and duplicate removal are checked on fixture layers, where lca records are identified
 * by their database and their position follows the reversed load order.
 */
#include "MatDBTestUtils.h"

#include "meImpacts/LCANorms.h"
#include "support/FakeLCAIndicators.h"

#include <gtest/gtest.h>

namespace
{
// Loads one layer without an entry around it. The version decides which old forms are converted; 4
// is the default, and cases for older files pass 1 or 2.
std::unique_ptr<TOMatdb_layer> layerFrom(const QString &xml, int ver = 4)
{
    XmlDocument doc;
    doc.loadFromString(xml);
    auto l = std::make_unique<TOMatdb_layer>();
    l->LoadFromXML(doc.root(), ver);
    return l;
}

} // namespace

TEST(MatDBLayers, LcaMembersLoadReversedAndWriteInThatOrder)
{
    auto l = layerFrom(
        QStringLiteral("<layer id=\"L\"><lca database=\"dbKBOB\"/><lca database=\"dbLux\"/></layer>"));
    // The reversed order is what gets written again, so saving does not undo the swap. Code that
    // wants a certain database has to search for it and not rely on the index.
    ASSERT_EQ(l->lca.count(), 2);
    EXPECT_EQ(l->lca.item<TOMatdb_lca>(0)->database, TLCADataBase::dbLux);
    XmlDocument doc;
    doc.resetRoot(QStringLiteral("r"));
    XmlElement *e = l->SaveToXML(doc.root());
    EXPECT_EQ(e->child(0)->attributeValue(u"database"), QStringLiteral("dbLux"));
    EXPECT_EQ(e->child(1)->attributeValue(u"database"), QStringLiteral("dbKBOB"));
}

TEST(MatDBLayers, OldFormsOnLoad)
{
    // The old attribute sits on the lcia element but ends up on a new lca record for dbKBOB, with
    // two versions. The code is checked on the later one, and both must name that lca record as
    // their owner.
    auto k = layerFrom(QStringLiteral("<layer><lcia KBOB_eq=\"K\"/></layer>"));
    ASSERT_EQ(k->lca.count(), 1);
    const TOMatdb_lca *lca = k->GetLCAInfo(TLCADataBase::dbKBOB);
    ASSERT_EQ(lca->versions.count(), 2);
    EXPECT_EQ(lca->version(0)->id, QStringLiteral("2011"));
    EXPECT_EQ(lca->version(1)->code, QStringLiteral("K"));
    EXPECT_EQ(lca->version(1)->owner(), lca);

    // Impact values on the lca element move to the lcia record only if that has none of its own.
    // Here NRE 10 moves and leaves 0 behind; in the next sample the 5 is already there, so 5 and
    // 10 both stay where they are.
    auto moved = layerFrom(QStringLiteral("<layer><lca NRE=\"10\"/><lcia UBP=\"1\"/></layer>"));
    EXPECT_DOUBLE_EQ(moved->GetLCIAInfo()->NRE, 10);
    EXPECT_DOUBLE_EQ(moved->GetLCAInfo(TLCADataBase::dbKBOB)->NRE, 0);
    auto kept = layerFrom(QStringLiteral("<layer><lca NRE=\"10\"/><lcia NRE=\"5\"/></layer>"));
    EXPECT_DOUBLE_EQ(kept->GetLCIAInfo()->NRE, 5);
    EXPECT_DOUBLE_EQ(kept->GetLCAInfo(TLCADataBase::dbKBOB)->NRE, 10);

    // In version 1 the resistivity stands on the thermal element, which comes before the acoustic
    // one. The value has to be held back and then merged into the FR record, giving one record
    // with both values and nothing left in FPostLoadInfo.
    auto air = layerFrom(QStringLiteral("<layer><thermal country=\"FR\" air_flow_resistivity=\"15.5\"/>"
                                        "<acoustic country=\"FR\" n125=\"0.1\"/></layer>"),
                         1);
    ASSERT_EQ(air->acoustic.count(), 1);
    EXPECT_DOUBLE_EQ(air->GetAcousticInfo(QStringLiteral("FR"))->air_flow_resistivity, 15.5);
    EXPECT_DOUBLE_EQ(air->GetAcousticInfo(QStringLiteral("FR"))->n125, 0.1);
    EXPECT_TRUE(air->FPostLoadInfo.isEmpty());
    auto v2 = layerFrom(
        QStringLiteral("<layer><thermal country=\"FR\" air_flow_resistivity=\"15.5\"/></layer>"), 2);
    // The same text read as version 2 is not converted, so no acoustic record appears.
    EXPECT_EQ(v2->acoustic.count(), 0);
}

TEST(MatDBLayers, AddOperations)
{
    TOMatdb_layer l;
    EXPECT_EQ(l.addThermal(QString(), 0.04, 0, 1, 1, 0, 0, 0, 0, 0, 0), 0);
    // The country is trimmed and put in upper case before the search. The later call with "CH"
    // therefore overwrites the record at index 1 instead of adding a third.
    EXPECT_EQ(l.addThermal(QStringLiteral(" ch "), 0.05, 0, 1, 1, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(l.thermal.item<TOMatdb_thermal>(1)->country, QStringLiteral("CH"));
    EXPECT_EQ(l.thermal[1]->owner(), &l);
    EXPECT_EQ(l.addThermal(QStringLiteral("CH"), 0.06, 0, 1, 1, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(l.GetThermalInfo(QStringLiteral("CH"))->lambda_value, 0.06);
    // Equal to the record without country: the country record goes away.
    EXPECT_EQ(l.addThermal(QStringLiteral("CH"), 0.04, 0, 1, 1, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(l.thermal.count(), 1);
    EXPECT_EQ(l.addThermal(QStringLiteral("XX"), 0.04, 0, 1, 1, 0, 0, 0, 0, 0, 0), -1);

    EXPECT_EQ(l.addGeometry(QStringLiteral("CH"), 0.1, QString(), QString(), QString()), 0);
    // Adding nothing but blanks for a country removes the record it already had and returns -1, so
    // an empty record is never left in the list.
    EXPECT_EQ(l.addGeometry(QStringLiteral("CH"), 0, QStringLiteral(" "), QString(), QString()), -1);
    EXPECT_EQ(l.geometry.count(), 0);
    EXPECT_EQ(l.addGeometry(QString(), 0, QStringLiteral(" 1m "), QString(), QString()), 0);
    EXPECT_EQ(l.geometry.item<TOMatdb_geometry>(0)->length, QStringLiteral("1m"));

    TOMatdb_variation v;
    EXPECT_EQ(v.addGeometry(QStringLiteral("CH"), 0, 30), 0);
    // With thickness and density both 0 there is nothing to store, so DE gets no record and the
    // one for CH stays.
    EXPECT_EQ(v.addGeometry(QStringLiteral("DE"), 0, 0), -1);
    EXPECT_EQ(v.geometry.count(), 1);

    EXPECT_EQ(l.IndexOfThermal(QStringLiteral("*")), 0);
    // The index search wants the exact country and does not fall back to the record without one;
    // "*" takes the first record of any country.
    EXPECT_EQ(l.IndexOfThermal(QStringLiteral("FR")), -1);
    EXPECT_EQ(l.GetPhysicalInfo(QStringLiteral("FR")), nullptr);
}

TEST(MatDBLayers, AliasesAndPaths)
{
    TOMatdb_layer l;
    l.aliases = QStringLiteral("XY,AB");
    // The text is trimmed and put in upper case, then compared with whole items of the
    // comma-separated list. That is why "Y" does not match "XY".
    EXPECT_TRUE(l.IsAliasOf(QStringLiteral(" ab ")));
    EXPECT_FALSE(l.IsAliasOf(QString()));
    EXPECT_FALSE(l.IsAliasOf(QStringLiteral("Y")));

    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    const TOMatdb_layer *l1 = dynamic_cast<TSimpleMaterialDB *>(e[0].get())->GetLayer(0);
    // FR has no thermal record of its own. With defaults allowed the general value 0.035 is used,
    // without them the result is invalid.
    EXPECT_EQ(l1->GetValueOf(QStringLiteral("FR"), QString(), QStringLiteral("thermal.lambda_value"), true),
              QVariant(0.035));
    EXPECT_FALSE(
        l1->GetValueOf(QStringLiteral("FR"), QString(), QStringLiteral("thermal.lambda_value"), false)
            .isValid());
    // A path to the lca list reads its first record, which is dbLux because of the reversed
    // loading.
    EXPECT_EQ(l1->GetValueOf(QString(), QString(), QStringLiteral("lca.database"), false),
              QVariant(QStringLiteral("dbLux")));
    EXPECT_EQ(l1->GetValueOf(QString(), QString(), QStringLiteral("displayorder"), false), QVariant(0));
    EXPECT_FALSE(l1->GetValueOf(QString(), QString(), QStringLiteral("names.text"), true).isValid());
    TOMatdb_layer empty;
    // An empty layer with defaults allowed answers 0.0, a valid number. Validity alone therefore
    // does not show that a record exists.
    EXPECT_EQ(empty.GetValueOf(QStringLiteral("FR"), QString(), QStringLiteral("thermal.lambda_value"), true),
              QVariant(0.0));
}

TEST(MatDBLayers, NormalizedTextEndsWithMembers)
{
    TOMatdb_variation v;
    v.id = QStringLiteral("V");
    v.addGeometry(QStringLiteral("CH"), 0.2, 30);
    // The member records follow after the closing mark of the variation instead of standing inside
    // it.
    EXPECT_EQ(Visible(v.GetNormalizedText()),
              QStringLiteral("<variation|+id=V|+aliases=|+displayorder=0|>variation|"
                             "<vgeometry|+country=CH|+thick=0.2|+density=30|>vgeometry|"));
}

TEST(MatDBLayers, LCAEditing)
{
    TOMatdb_layer l;
    TLCADataVersionLCACode codes;
    codes[TLCADataVersion::datKBOB2016] = QStringLiteral("{A}");
    codes[TLCADataVersion::datKBOB2022] = QStringLiteral("-");
    codes[TLCADataVersion::datOko2016] = QStringLiteral("{B}");
    l.AddLCA(codes, QStringLiteral("I2"));
    // Codes are grouped by database: the two KBOB codes share one lca record, the Oko code gets
    // its own, and "I2" goes to a Lux record, which makes three.
    ASSERT_EQ(l.lca.count(), 3);
    EXPECT_EQ(l.GetLuxInsulation(), QStringLiteral("I2"));
    const TOMatdb_lca *k = l.GetLCAInfo(TLCADataBase::dbKBOB);
    ASSERT_EQ(k->versions.count(), 2);
    // "-" is not stored as a code here. It becomes a disabled version with an empty code, and
    // GetLCACodes turns it back into "-", so the table survives unchanged.
    EXPECT_TRUE(k->version(1)->disabled);
    EXPECT_TRUE(k->version(1)->code.isEmpty());
    EXPECT_EQ(l.GetLCACodes(), codes);

    // The fake must be declared before the scope that installs it, so that it is destroyed after
    // the installation has ended. It decides that value 1 of the impacts goes to UBP and value 3
    // to GWP.
    FakeLCAIndicators ind;
    const TScopedHost<ILCAIndicatorSource> indInstalled(ind);
    TLCAImpacts imp;
    imp[1] = 100;
    imp[3] = 2.5;
    l.AddLCIA(imp, TLCADataBase::dbKBOB);
    EXPECT_DOUBLE_EQ(l.GetLCIAInfo()->UBP, 100);
    EXPECT_DOUBLE_EQ(l.GetLCIAInfo()->GWP, 2.5);
    l.AddLCIA(QStringList{QStringLiteral("CED=7")});
    // The second call writes into the existing lcia record, so the layer still has a single one.
    EXPECT_EQ(l.lcia.count(), 1);
    EXPECT_DOUBLE_EQ(l.GetLCIAInfo()->CED, 7);

    TOMatdb_variation v;
    v.AddLCIA(0, 0, 0, 0, QString(), codes);
    ASSERT_EQ(v.lca.count(), 2);
    // A variation differs from a layer here: it keeps "-" as the code itself. The empty insulation
    // text adds no Lux record, so just two lca records result.
    EXPECT_EQ(v.GetLCAInfo(TLCADataBase::dbKBOB)->version(1)->code, QStringLiteral("-"));
    EXPECT_EQ(v.GetLCAInfo(TLCADataBase::dbLux), nullptr);
}

// A CSV import runs duplicate removal: every database keeps its lca record.
TEST(MatDBLayers, DuplicateRemovalKeepsOneLcaPerDatabase)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    TOMatdb_layer *l1 = dynamic_cast<TSimpleMaterialDB *>(e[0].get())->GetLayer(0);
    l1->lca.push_back(l1->lca[2]->duplicate()); // a second KBOB record
    l1->RemoveDuplicates();
    ASSERT_EQ(l1->lca.count(), 3);
    EXPECT_NE(l1->GetLCAInfo(TLCADataBase::dbOkobauDat), nullptr);
    EXPECT_EQ(l1->GetLuxInsulation(), QStringLiteral("I1"));
    // The two geometry records differ, so they must both survive the call that drops the extra
    // KBOB record.
    EXPECT_EQ(l1->geometry.count(), 2);

    TOMatdb_variation v;
    // The lcia records of a variation are compared by value: of 1, 2 and 1 the repeated 1 goes and
    // two remain, even though the equal ones are not neighbours.
    for (double ubp : {1.0, 2.0, 1.0}) {
        auto x = std::make_unique<TOMatdb_vlcia>(&v);
        x->UBP = ubp;
        v.lcia.push_back(std::move(x));
    }
    v.RemoveDuplicates();
    EXPECT_EQ(v.lcia.count(), 2);
}

TEST(MatDBLayers, SameAs)
{
    TEntries a = LoadFixture(QStringLiteral("testvendor.cel"));
    TEntries b = LoadFixture(QStringLiteral("testvendor.cel"));
    TOMatdb_layer *la = dynamic_cast<TSimpleMaterialDB *>(a[0].get())->GetLayer(0);
    TOMatdb_layer *lb = dynamic_cast<TSimpleMaterialDB *>(b[0].get())->GetLayer(0);
    const TCheckOptions all =
        TCheckOptions::of({TCheckOption::chkOptID, TCheckOption::chkOptAllProps, TCheckOption::chkOptLCA});
    EXPECT_TRUE(la->SameAs(lb, all)); // security and emission compare by value
    // Codes stored with or without braces are the same codes.
    TOMatdb_lcaVersion *v = lb->GetLCAInfo(TLCADataBase::dbKBOB)->version(0);
    // Starting at position 1 drops the opening brace, and 36 characters end just before the
    // closing one. Lower case is added so that the comparison has to ignore that as well.
    v->code = RemoveNulChars(v->code).mid(1, 36).toLower();
    EXPECT_TRUE(la->SameAs(lb, all));
    // Without chkOptLCA a conflicting code still fails; a missing one does not.
    v->code = QStringLiteral("other");
    EXPECT_FALSE(la->SameAs(lb, {}));
    EXPECT_FALSE(la->SameAs(lb, all));
    // Erasing the version turns the conflict into a missing code. That is tolerated without
    // options, but chkOptLCA demands that both sides have it.
    lb->GetLCAInfo(TLCADataBase::dbKBOB)
        ->versions.erase(lb->GetLCAInfo(TLCADataBase::dbKBOB)->versions.begin());
    EXPECT_TRUE(la->SameAs(lb, {}));
    EXPECT_FALSE(la->SameAs(lb, all));
    lb->id = QStringLiteral("x");
    EXPECT_FALSE(la->SameAs(lb, TCheckOptions::of({TCheckOption::chkOptID})));
}

TEST(MatDBLayers, CSVReadingGroupsRecordsByCountry)
{
    TAStrings header = {QStringLiteral("reflayerorvar"), QStringLiteral("country")};
    TOMatDBBase::GetCSVColumns(header, MatDBClass<TOMatdb_variation>());
    EXPECT_EQ(IndexOfColumn(QStringLiteral("RwMesured"), header) >= 0, true);
    // The row is created after the columns were appended, so that it has one cell for each of
    // them. Country was put second in the header, hence index 1.
    TAStrings row(header.size());
    row[1] = QStringLiteral("CH");
    TOMatdb_variation v;
    // A country alone is no data: the row is reported as unused and creates no record. Once a
    // thermal value is filled in, the same row gives exactly one thermal record, for CH.
    EXPECT_FALSE(v.ReadFromCSV(header, row, {}));
    row[IndexOfColumn(QStringLiteral("U_value_with"), header)] = QStringLiteral("0.9");
    EXPECT_TRUE(v.ReadFromCSV(header, row, {}));
    ASSERT_EQ(v.thermal.count(), 1);
    EXPECT_EQ(v.GetThermalInfo(QStringLiteral("CH"))->country, QStringLiteral("CH"));
}
