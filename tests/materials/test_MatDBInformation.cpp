/*
 * Tests the information record of a material: its group and usage flags, its lists of names,
 * countries, labels, links and company references, and the ways these are looked up and written.
 * Small cases build a record by hand or from a short XML text, while the lookup and CSV cases take
 * the one of the first fixture entry. The add methods return the index of the record they touched
 * or -1 when they refuse, and later calls in a case rely on the records left by earlier ones.
 */
#include "MatDBTestUtils.h"

#include <gtest/gtest.h>

TEST(MatDBInformation, GroupKindAndUsages)
{
    TOMatdb_information inf;
    inf.group = QStringLiteral("insulation");
    EXPECT_EQ(inf.groupkind(), TMaterialsDBGroupKind::mdbGrpInsulation);
    // The stored name is "Glas", so "Glass" is unknown and falls into the group for others.
    // Matching ignores case, as "insulation" shows above.
    inf.group = QStringLiteral("Glass");
    EXPECT_EQ(inf.groupkind(), TMaterialsDBGroupKind::mdbGrpOthers);
    inf.setGroupkind(int(TMaterialsDBGroupKind::mdbGrpGlas));
    EXPECT_EQ(inf.group, QStringLiteral("Glas"));
    // The count is one past the last valid kind, so it is out of range and clears the group
    // instead of storing a name.
    inf.setGroupkind(MaterialsDBGroupKindCount);
    EXPECT_TRUE(inf.group.isEmpty());
    EXPECT_EQ(MaterialsDBGroupNames().size(), 20);
    EXPECT_EQ(GroupKindFromName(QStringLiteral("Wood")), TMaterialsDBGroupKind::mdbGrpOthers);

    inf.wall = inf.floor = true;
    // The set replaces all four flags. Wall and floor were on beforehand and must go off because
    // they are not in it.
    inf.setKindUsages(TMaterialsDBKindUsages::of(
        {TMaterialsDBKindUsage::matdbForRoof, TMaterialsDBKindUsage::matdbForDoor}));
    EXPECT_FALSE(inf.wall);
    EXPECT_TRUE(inf.roof);
    EXPECT_FALSE(inf.floor);
    EXPECT_TRUE(inf.door);
}

TEST(MatDBInformation, OldKindsChildReplacesProperties)
{
    XmlDocument doc;
    doc.loadFromString(QStringLiteral(
        "<information group=\"Concrete\" color=\"5\"><kinds><kind wall=\"1\"/></kinds></information>"));
    TOMatdb_information inf;
    // The old child overrides the attributes completely: what kind does not mention falls back to
    // its default, so "Concrete" and colour 5 are lost while wall is taken over.
    inf.LoadFromXML(doc.root(), 1);
    EXPECT_TRUE(inf.wall);
    EXPECT_TRUE(inf.group.isEmpty());
    EXPECT_EQ(inf.color, 0);
}

TEST(MatDBInformation, AddNameCountryAndReference)
{
    TOMatdb_information inf;
    // Input is trimmed, and the language is stored in lower case, the country in upper case. The
    // next call with "fr" and "CH" therefore hits the same record, replaces its text and returns 0
    // again.
    EXPECT_EQ(inf.addName(QStringLiteral(" FR "), QStringLiteral("ch"), QStringLiteral("Béton")), 0);
    EXPECT_EQ(inf.name(0)->lang, QStringLiteral("fr"));
    EXPECT_EQ(inf.name(0)->country, QStringLiteral("CH"));
    EXPECT_EQ(inf.addName(QStringLiteral("fr"), QStringLiteral("CH"), QStringLiteral("Beton")), 0);
    EXPECT_EQ(inf.name(0)->text, QStringLiteral("Beton"));
    // An unknown country, an unknown language or a blank text is refused with -1, and the list
    // stays as it was.
    EXPECT_EQ(inf.addName(QStringLiteral("fr"), QStringLiteral("XX"), QStringLiteral("Beton")), -1);
    EXPECT_EQ(inf.addName(QStringLiteral("qq"), QString(), QStringLiteral("Beton")), -1);
    EXPECT_EQ(inf.addName(QString(), QString(), QStringLiteral("  ")), -1);
    EXPECT_EQ(inf.addName(QString(), QString(), QStringLiteral("Beton")), 1);
    EXPECT_EQ(inf.Names.count(), 2);
    EXPECT_EQ(inf.IndexOfName(QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("beton")), 0);

    EXPECT_EQ(inf.addcountry(QString(), 0, 0), -1);
    // Unlike addName, this keeps the first two characters as typed: " chx " becomes "ch" in lower
    // case. The search ignores case, so "CH" still finds it.
    EXPECT_EQ(inf.addcountry(QStringLiteral(" chx "), 0, 0), 0);
    EXPECT_EQ(inf.country(0)->name, QStringLiteral("ch"));
    EXPECT_EQ(inf.IndexOfCountry(QStringLiteral("CH")), 0);
    EXPECT_EQ(inf.IndexOfCountry(QStringLiteral("*")), 0);

    EXPECT_EQ(inf.addCompanyRef(QString(), QStringLiteral(" ")), -1);
    EXPECT_EQ(inf.addCompanyRef(QStringLiteral("oldname"), QStringLiteral("X")), 0);
    // Company references are not merged, so adding the same pair again gives a second record at
    // index 1. A search returns the first of them.
    EXPECT_EQ(inf.addCompanyRef(QStringLiteral("oldname"), QStringLiteral("X")), 1);
    EXPECT_EQ(inf.IndexOfCompanyRef(QStringLiteral("OLDNAME"), QStringLiteral("*")), 0);
    EXPECT_EQ(inf.name(0)->owner(), &inf);
}

TEST(MatDBInformation, NormalizedTextHoldsEmptyWrappers)
{
    TOMatdb_information inf;
    inf.group = QStringLiteral("Air");
    inf.roof = true;
    // Empty lists still write their opening and closing marks. Dropping them would change the
    // normalized text of every record with an empty list.
    EXPECT_EQ(
        Visible(inf.GetNormalizedText()),
        QStringLiteral("<information|+group=Air|+wall=0|+roof=1|+floor=0|+door=0|+color=0|+BrushStyle=0|"
                       "<names|>names|<labels|>labels|<countries|>countries|<explanations|>explanations|"
                       "<webinfos|>webinfos|<companyrefs|>companyrefs|>information|"));
}

TEST(MatDBInformation, ValueLookupAndLanguagePairs)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    const TOMatdb_information *inf = e[0]->information();
    EXPECT_EQ(inf->GetValueOf(QStringLiteral("CH"), QStringLiteral("de"), QStringLiteral("Name.text"), false),
              QVariant(QStringLiteral("INS Dämmplatte CH")));
    EXPECT_EQ(inf->GetValueOf(QStringLiteral("FR"), QStringLiteral("it"), QStringLiteral("name.text"), true),
              QVariant(QStringLiteral("INS isolante")));
    // Names without a country are not for FR: without defaults nothing matches.
    EXPECT_FALSE(
        inf->GetValueOf(QStringLiteral("FR"), QStringLiteral("it"), QStringLiteral("name.text"), false)
            .isValid());
    EXPECT_EQ(inf->GetValueOf(QString(), QString(), QStringLiteral("BrushStyle"), false), QVariant(6));
    // The record does have a company reference, but that list cannot be reached by a path, so the
    // result is invalid even with defaults allowed.
    EXPECT_FALSE(inf->GetValueOf(QString(), QString(), QStringLiteral("companyref.text"), true).isValid());
    EXPECT_FALSE(inf->GetValueOf(QString(), QString(), QStringLiteral(" .text"), true).isValid());
    TA2String pairs;
    inf->GetLangSpecificStrValuesOf(QString(), QStringLiteral("Name.text"), pairs);
    // There are five names in total, but the one meant for CH is left out when no country is
    // given, which leaves four pairs of language and text.
    EXPECT_EQ(pairs.size(), 4);
    EXPECT_EQ(pairs[0], qMakePair(QStringLiteral("fr"), QStringLiteral("INS isolant")));
    TMatDBLabel lab = inf->GetLabelRecord(0);
    ASSERT_TRUE(lab.valid);
    EXPECT_EQ(lab.version, 1);
    EXPECT_EQ(*lab.name, QStringLiteral("natureplus"));
    EXPECT_EQ(*lab.text, QStringLiteral("NP-0001"));
    EXPECT_FALSE(inf->GetLabelRecord(1).valid);
}

TEST(MatDBInformation, CSVRowsAndReading)
{
    TAStrings header = {QStringLiteral("id"),   QStringLiteral("reflayerorvar"), QStringLiteral("type"),
                        QStringLiteral("lang"), QStringLiteral("country"),       QStringLiteral("name")};
    TOMatDBBase::GetCSVColumns(header, MatDBClass<TOMatdb_information>());
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    TAAStrings rows;
    e[0]->information()->AddToCSV(header, rows, QString());
    // The sum follows the order of writing: the record itself, 5 names, 1 label, 3 countries, 1
    // explanation, 3 links and 1 company reference, 15 rows in all.
    EXPECT_EQ(rows.size(), 1 + 5 + 1 + 3 + 1 + 3 + 1);

    TOMatdb_information back;
    for (const TAStrings &r : rows)
        back.ReadFromCSV(header, r, {});
    EXPECT_EQ(back.group, QStringLiteral("Insulation"));
    EXPECT_EQ(back.Names.count(), 5);
    // Rows carrying a country also give a country record: the names of CH do.
    EXPECT_EQ(back.Countries.count(), 3 + 1);
    back.RemoveDuplicates();
    // The CH name row added a fourth country record. Removing duplicates merges it with the real
    // one, and the other lists keep their counts and their order.
    EXPECT_EQ(back.Countries.count(), 3);
    EXPECT_EQ(back.Webinfos.count(), 3);
    EXPECT_EQ(back.webinfo(2)->href, QStringLiteral("doc/sheet.PDF"));
    EXPECT_EQ(back.companyRef(0)->text, QStringLiteral("OLD-INS"));
}
