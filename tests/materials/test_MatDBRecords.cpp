/*
 * Exercises the record classes of the material database one at a time: how raw fire, link, country
 * and LCA values are normalised, how SameAs compares records, when a record counts as empty and
 * which CSV columns it names. A test sets public fields directly or loads a one-element XML
 * string, calls a conversion and compares the result with literals. The table-driven tests stream
 * the input into the failure message, since the row number would otherwise be lost. No state
 * passes from one test to the next.
 */
#include "MatDBTestUtils.h"

#include "meImpacts/LCANorms.h"

#include <gtest/gtest.h>

namespace
{
// Hands the document to the caller, who keeps it for as long as elements reached through root()
// are being read.
std::unique_ptr<XmlDocument> parse(const QString &xml)
{
    auto doc = std::make_unique<XmlDocument>();
    doc->loadFromString(xml);
    return doc;
}
} // namespace

// FireClass is split into a grade and a smoke figure, with or without a separator: "5.2", "52" and
// "V 5.2" each give "5" and "2". The "(200°C)" remark becomes the suffix "_200C". "7.4" yields
// nothing, and "4" a grade without smoke. A FireComb that is already set wins over FireClass, and
// FireSmoke then stays empty, as the last two rows show.
TEST(MatDBRecords, FireClassConversions)
{
    const struct {
        const char *fireClass, *fireComb, *grade, *smoke;
    } rows[] = {
        {"5.2", "", "5", "2"},   {"6q.3", "", "6q", "3"}, {"5 (200°C).1", "", "5_200C", "1"},
        {"52", "", "5", "2"},    {"7.4", "", "", ""},     {"4", "", "4", ""},
        {"V 5.2", "", "5", "2"}, {"5-3", "", "5", "3"},   {"5.2", "5(200°C)", "5_200C", ""},
        {"5.2", "4", "4", ""},
    };
    for (const auto &r : rows) {
        TOMatdb_security s;
        s.FireClass = QString::fromUtf8(r.fireClass);
        s.FireComb = QString::fromUtf8(r.fireComb);
        s.ConvertFireData();
        EXPECT_EQ(s.FireComb, QString::fromUtf8(r.grade)) << r.fireClass << " / " << r.fireComb;
        EXPECT_EQ(s.FireSmoke, QString::fromUtf8(r.smoke)) << r.fireClass << " / " << r.fireComb;
    }
}

// Loading cuts descriptive text down to the bare code: "Klasse B-s1,d0" becomes "B" and "nach B2"
// becomes "B2". Letter case is kept ("b" stays "b"). "B11" must come through whole and not be
// shortened to "B1".
TEST(MatDBRecords, FireResistanceCodes)
{
    const struct {
        const char *resis, *resisOut, *bkl, *bklOut;
    } rows[] = {
        {"Klasse B-s1,d0", "B", "B1 (schwer entflammbar)", "B1"},
        {"b", "b", "a2", "a2"},
        {"RF1", "RF1", "B11", "B11"},
        {"E", "E", "", ""},
        {"class A2-s1", "A2", "nach B2", "B2"},
    };
    for (const auto &r : rows) {
        auto doc = parse(QStringLiteral("<security FireResis=\"%1\" Baustoffklasse=\"%2\"/>")
                             .arg(QString::fromUtf8(r.resis), QString::fromUtf8(r.bkl)));
        TOMatdb_security s;
        s.LoadFromXML(doc->root(), 4);
        EXPECT_EQ(s.FireResis, QString::fromUtf8(r.resisOut)) << r.resis;
        EXPECT_EQ(s.Baustoffklasse, QString::fromUtf8(r.bklOut)) << r.bkl;
    }
}

// The mime type is trimmed and matched without regard to case. Images give kind 2, PDF gives 1 and
// the rest here 0. A recognised type also fixes the extension, so "a.doc" sent as application/pdf
// yields ".pdf". Otherwise the extension is taken from href with its case kept, and the dot in a
// host name must not be mistaken for one.
TEST(MatDBRecords, LinkInfo)
{
    const struct {
        const char *mime, *href;
        int kind;
        const char *ext;
    } rows[] = {
        {" IMAGE/PNG ", "x", 2, ".png"},  {"image/jfif", "", 2, ".jpg"},
        {"image/jpe", "", 2, ".jpg"},     {"image/jpeg", "", 2, ".jpg"},
        {"image/gif", "", 2, ".gif"},     {"application/pdf", "a.doc", 1, ".pdf"},
        {"", "doc/sheet.PDF", 0, ".PDF"}, {"text/html", "http://x.invalid/page", 0, ""},
    };
    for (const auto &r : rows) {
        TOMatdb_webinfo w;
        w.mime = QLatin1String(r.mime);
        w.href = QLatin1String(r.href);
        QString ext;
        EXPECT_EQ(w.GetLinkInfo(ext), r.kind) << r.mime;
        EXPECT_EQ(ext, QLatin1String(r.ext)) << r.mime;
    }
}

TEST(MatDBRecords, CountrySellsText)
{
    TOMatdb_country c;
    // Both dates are still 0 here, which means no limit, so neither of the two words may appear.
    EXPECT_EQ(c.GetCountrySellsToString(QStringLiteral("from"), QStringLiteral("until")), QString());
    c.sellinguntil = 47484; // 2030-01-01
    EXPECT_EQ(c.GetCountrySellsToString(QStringLiteral("from"), QStringLiteral("until")),
              QStringLiteral("until 2030"));
    // Day 44000 lies in mid-June 2020. Only the year is printed, so the day and month do not show.
    c.sellingfrom = 44000;
    EXPECT_EQ(c.GetCountrySellsToString(QStringLiteral("from"), QStringLiteral("until")),
              QStringLiteral("from 2020 until 2030"));
}

TEST(MatDBRecords, ThermalOfVersionOneNotesAirFlow)
{
    auto doc = parse(QStringLiteral("<thermal country=\"FR\" air_flow_resistivity=\"15.5\"/>"));
    // The note is written to the owning layer and not to the thermal record. The owner is declared
    // first so that it outlives the record pointing to it.
    TOMatdb_layer owner;
    TOMatdb_thermal t(&owner);
    t.LoadFromXML(doc->root(), 1);
    EXPECT_EQ(owner.FPostLoadInfo, QStringLiteral("air_flow_resistivity:FR:15.5\r\n"));
    // Without this the line left by the version 1 load would make the emptiness check below fail.
    owner.FPostLoadInfo.clear();
    t.LoadFromXML(doc->root(), 2);
    EXPECT_TRUE(owner.FPostLoadInfo.isEmpty());
}

TEST(MatDBRecords, SameAsByCountryAndValue)
{
    TOMatdb_thermal a, b;
    a.country = QStringLiteral("CH");
    b.country = QStringLiteral("ch");
    a.lambda_value = b.lambda_value = 0.04;
    // The country is compared case-sensitively, so "CH" and "ch" are different records even with
    // equal lambda values.
    EXPECT_FALSE(a.SameAs(&b));
    b.country = QStringLiteral("CH");
    EXPECT_TRUE(a.SameAs(&b));
    TOMatdb_physical p;
    // A record of another class is simply unequal, so callers may pass mixed kinds to SameAs.
    EXPECT_FALSE(a.SameAs(&p));
    // Security and emission records compare by value too.
    TOMatdb_security s1, s2;
    s1.FireComb = s2.FireComb = QStringLiteral("5");
    EXPECT_TRUE(s1.SameAs(&s2));
    s2.FireSmoke = QStringLiteral("1");
    EXPECT_FALSE(s1.SameAs(&s2));
    TOMatdb_emission e1, e2;
    EXPECT_TRUE(e1.SameAs(&e2));
    e2.Carginogenic = 1;
    EXPECT_FALSE(e1.SameAs(&e2));
}

TEST(MatDBRecords, LCACodesAndDataVersions)
{
    TOMatdb_lca kbob;
    kbob.database = TLCADataBase::dbKBOB;
    // The third argument marks a version as having no dataset. LCACodes() then reports "-", while
    // an empty code without that mark gives "{}" and a version that was not added gives an empty
    // string. Readers of the codes have to tell these three apart.
    kbob.AddVersion(QStringLiteral("2016"), QStringLiteral("abc"), false);
    kbob.AddVersion(QStringLiteral("2022v62"), QString(), true);
    kbob.AddVersion(QStringLiteral("2014"), QString(), false);
    const TLCADataVersionLCACode c = kbob.LCACodes();
    EXPECT_EQ(c[TLCADataVersion::datKBOB2016], QStringLiteral("{abc}"));
    EXPECT_EQ(c[TLCADataVersion::datKBOB2022v62], QStringLiteral("-"));
    EXPECT_EQ(c[TLCADataVersion::datKBOB2014], QStringLiteral("{}"));
    EXPECT_EQ(c[TLCADataVersion::datOko2016], QString());
    EXPECT_EQ(c[TLCADataVersion::datLux2016], QString());
    EXPECT_EQ(c[TLCADataVersion::datKBOB2011], QString());

    EXPECT_EQ(kbob.version(0)->dataversion(), TLCADataVersion::datKBOB2016);
    TOMatdb_lca oko;
    oko.database = TLCADataBase::dbOkobauDat;
    oko.AddVersion(QStringLiteral("2016"), QStringLiteral("x"), false);
    oko.AddVersion(QStringLiteral("1999"), QStringLiteral("x"), false);
    EXPECT_EQ(oko.version(0)->dataversion(), TLCADataVersion::datOko2016);
    // An unknown year such as "1999" falls back to datKBOB2011, even in an Okobau record.
    EXPECT_EQ(oko.version(1)->dataversion(), TLCADataVersion::datKBOB2011);

    TLCADataVersionLCACode other;
    other[TLCADataVersion::datOko2016] = QStringLiteral("X");
    // "x" in the record matches "X" in the codes, and the extra "1999" version, which the codes
    // lack, does not prevent the match.
    EXPECT_TRUE(oko.HasSameValues(0, 0, 0, 0, QString(), TLCADataBase::dbOkobauDat, other));
    EXPECT_FALSE(kbob.HasSameValues(0, 0, 0, 0, QString(), TLCADataBase::dbKBOB, c));
}

// lca records compare by their normalised codes: braces, case and the form
// of "no dataset" do not matter; the database does.
TEST(MatDBRecords, LCASameAsNormalisedCodes)
{
    TOMatdb_lca a, b;
    a.AddVersion(QStringLiteral("2016"), QStringLiteral("{ABC}"), false);
    a.AddVersion(QStringLiteral("2022"), QString(), true);
    b.AddVersion(QStringLiteral("2016"), QStringLiteral("abc"), false);
    EXPECT_TRUE(a.SameAs(&b));
    // duplicate() returns the base type, so the pointer is cast down for SameAs while copy keeps
    // ownership.
    std::unique_ptr<TOMatDBBase> copy = b.duplicate();
    EXPECT_TRUE(b.SameAs(static_cast<TOMatDBSubInfo *>(copy.get())));
    // One additional version on either side is enough to make the records differ.
    b.AddVersion(QStringLiteral("2011"), QStringLiteral("z"), false);
    EXPECT_FALSE(a.SameAs(&b));
    TOMatdb_lca c;
    c.database = TLCADataBase::dbLux;
    TOMatdb_lca d;
    d.database = TLCADataBase::dbOkobauDat;
    EXPECT_FALSE(c.SameAs(&d));
    // A TOMatdb_vlca with the same database is accepted as equal to a TOMatdb_lca, whereas a
    // TOMatdb_lcia is refused.
    TOMatdb_vlca v;
    v.database = TLCADataBase::dbLux;
    EXPECT_TRUE(c.SameAs(&v));
    TOMatdb_lcia notLca;
    EXPECT_FALSE(c.SameAs(&notLca));
}

TEST(MatDBRecords, ManufacturerData)
{
    // Names are matched without regard to case. An unknown name reads as 0 and refuses to be set,
    // so a 0 alone does not prove that the name exists. KBOB_eq holds text and is therefore
    // treated like an unknown name here.
    TOMatdb_lcia l;
    l.NRE = 4;
    EXPECT_DOUBLE_EQ(l.GetManufacturerData(QStringLiteral("nre")), 4);
    EXPECT_DOUBLE_EQ(l.GetManufacturerData(QStringLiteral("CO2")), 0);
    EXPECT_DOUBLE_EQ(l.GetManufacturerData(QStringLiteral("KBOB_eq")), 0);
    EXPECT_TRUE(l.SetManufacturerData(QStringLiteral("ubp"), 12));
    EXPECT_FALSE(l.SetManufacturerData(QStringLiteral("KBOB_eq"), 1));
    EXPECT_FALSE(l.SetManufacturerData(QStringLiteral("CO2"), 1));
    EXPECT_DOUBLE_EQ(l.UBP, 12);

    TOMatdb_lcia cleared;
    QStringList sl;
    cleared.FillListOfData(&sl);
    EXPECT_EQ(sl, (QStringList{"CBIO=0", "CED=0", "GWP=0", "IEco=0", "IEco12=0", "IEnv=0", "Iprim=0", "NRE=0",
                               "UBP=0"}));
    // Entries already in the list are updated where they stand and the others are appended:
    // "UBP=99" is replaced at index 1, "x=1" is left alone, and 2 + 8 new names make 10.
    QStringList kept = {QStringLiteral("x=1"), QStringLiteral("UBP=99")};
    l.FillListOfData(&kept);
    EXPECT_EQ(kept[1], QStringLiteral("UBP=12"));
    EXPECT_EQ(kept.size(), 10);

    TOMatdb_lcia back;
    // Text that is not a number reads as 0 and does not stop the other values from loading.
    const QStringList data = {QStringLiteral("GWP=2.5"), QStringLiteral("NRE=abc")};
    back.SetDataFromList(&data);
    EXPECT_DOUBLE_EQ(back.GWP, 2.5);
    EXPECT_DOUBLE_EQ(back.NRE, 0);

    TOMatdb_lcia s1, s2;
    // KBOB_eq takes no part in the comparison, whereas a differing CBIO does.
    s1.KBOB_eq = QStringLiteral("k");
    EXPECT_TRUE(s1.SameAs(&s2));
    s2.CBIO = 1;
    EXPECT_FALSE(s1.SameAs(&s2));
}

TEST(MatDBRecords, EmptinessOfLeafRecords)
{
    TOMatdb_geometry g;
    EXPECT_TRUE(g.IsEmpty());
    g.thick = 1;
    EXPECT_FALSE(g.IsEmpty());
    TOMatdb_country c;
    EXPECT_TRUE(c.IsEmpty());
    c.sellinguntil = 1;
    EXPECT_FALSE(c.IsEmpty());
    // Unlike the other records here, a freshly made thermal record does not count as empty.
    EXPECT_FALSE(TOMatdb_thermal().IsEmpty());
    TOMatdb_webinfo w;
    EXPECT_TRUE(w.IsEmpty());
    w.size = 3;
    EXPECT_FALSE(w.IsEmpty());
}

TEST(MatDBRecords, CSVColumnNames)
{
    // The calls add to one list, whose names end up in call order without repeats, so swapping two
    // calls would change the expected columns.
    TAStrings cols;
    TOMatDBBase::GetCSVColumns(cols, MatDBClass<TOMatdb_label>());
    TOMatDBBase::GetCSVColumns(cols, MatDBClass<TOMatdb_name>());
    TOMatDBBase::GetCSVColumns(cols, MatDBClass<TOMatdb_country>());
    EXPECT_EQ(cols,
              (TAStrings{"label_name", "label", "lang", "country", "name", "sellingfrom", "sellinguntil"}));
}
