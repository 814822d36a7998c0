/*
 * Checks that material database records survive conversion between memory, XML, a binary stream,
 * CSV cells and dataset rows, and pins down their defaults, lookups and list handling. Small
 * helpers turn a record into XML text or bytes and build a record back from them, and the tests
 * run records through these or call the record methods directly. Where whole records are compared,
 * the tests mostly use GetNormalizedText, a flat text of the properties in table order. That text
 * leaves some properties blank, so the copy test needs a further comparison. Two tests load
 * testvendor.cel and pick entries by fixed position, so they depend on that fixture's order and
 * contents.
 */
#include "MatDBTestUtils.h"

#include "common/MemTable.h"

#include <gtest/gtest.h>

namespace
{
// Hands back the owning pointer because callers work on root(), which belongs to the document; the
// pointer must be kept until loading has finished.
std::unique_ptr<XmlDocument> parse(const QString &xml)
{
    auto doc = std::make_unique<XmlDocument>();
    doc->loadFromString(xml);
    return doc;
}

// SaveToXML adds the record below a parent element, so a throwaway root "r" is made first. Indent
// 0 keeps the result on one line, and cutting at "<r>" drops whatever the document writes before
// the root, so expected strings hold only the record.
QString writeXml(const TOMatDBBase &rec)
{
    XmlDocument doc;
    doc.resetRoot(QStringLiteral("r"));
    rec.SaveToXML(doc.root());
    doc.setIndent(0);
    QString s = doc.saveToString();
    return s.mid(s.indexOf(QStringLiteral("<r>"))).trimmed();
}

// The document stays in a local variable until LoadFromXML returns, and the record is created
// without an owner.
template <class T> std::unique_ptr<T> readXml(const QString &xml, int ver = 4)
{
    auto doc = parse(xml);
    auto rec = std::make_unique<T>();
    rec->LoadFromXML(doc->root(), ver);
    return rec;
}

QByteArray toBinary(const TOMatDBBase &rec)
{
    QByteArray b;
    QDataStream ds(&b, QIODevice::WriteOnly);
    TMatDBWriter w(ds);
    rec.BinaryWrite(w);
    return b;
}

// T must be the class that wrote the bytes; BinaryTypeMismatchRaises shows that another class ends
// in EMatDBStreamError.
template <class T> std::unique_ptr<T> fromBinary(const QByteArray &b)
{
    QDataStream ds(b);
    TMatDBReader r(ds);
    auto rec = std::make_unique<T>();
    rec->BinaryRead(r);
    return rec;
}
} // namespace

// The spellings here are data: MetalCaldding, for one, is also the XML attribute and the CSV
// column name used further down. Changing a spelling would stop existing input from matching.
// Order counts too, since written attributes and normalized text follow the table.
TEST(MatDBBase, TagNamesAndPropertyOrder)
{
    EXPECT_EQ(TOMatdb_lcaVersion().tagname(), QStringLiteral("lcaversion"));
    EXPECT_EQ(TOMatdb_vlca().tagname(), QStringLiteral("vlca"));
    EXPECT_EQ(TOMatdb_vlcia().tagname(), QStringLiteral("vlcia"));
    EXPECT_EQ(TSimpleMaterialDB().tagname(), QStringLiteral("material"));
    QStringList names;
    for (const TMatDBPropDesc &d : TOMatdb_emission::propTable())
        names << d.name;
    EXPECT_EQ(names, (QStringList{"country", "TVOC", "Formaldehide", "Ammonia", "Carginogenic"}));
    names.clear();
    for (const TMatDBPropDesc &d : TOMatdb_vlca().props())
        names << d.name;
    EXPECT_EQ(names.mid(0, 3), (QStringList{"database", "versions", "luxInsulation"}));
    EXPECT_EQ(TOMatdb_vthermal::propTable().back().name, QStringLiteral("MetalCaldding"));
    EXPECT_EQ(TOMatdb_vacoustic::propTable()[5].name, QStringLiteral("RwMesured"));
}

TEST(MatDBBase, AttributeConversions)
{
    struct Row {
        const char *xml;
        const char *prop;
        QVariant expected;
    };
    // For XML, "1" gives true while "true" and "2" give false. A bad number becomes 0, but
    // surrounding blanks are accepted. 4294967297 is 4294967296 + 1, so its low 32 bits are 1. An
    // empty NRE falls back to GreyEnergy, giving 12.5, whereas NRE="3" wins over it; CO2_Eq fills
    // GWP.
    const Row rows[] = {
        {"<vthermal MetalCaldding=\"1\"/>", "MetalCaldding", true},
        {"<vthermal MetalCaldding=\"true\"/>", "MetalCaldding", false},
        {"<vthermal MetalCaldding=\"2\"/>", "MetalCaldding", false},
        {"<vthermal U24=\"abc\"/>", "U24", 0.0},
        {"<vthermal U24=\" 1.5 \"/>", "U24", 1.5},
        {"<vthermal/>", "U24", 0.0},
        {"<information color=\"4294967297\"/>", "color", 1}, // low 32 bits
        {"<information color=\"x\"/>", "color", 0},
        {"<name lang=\"fra\" country=\"CHE\"/>", "lang", QStringLiteral("fr")},
        {"<name lang=\"fra\" country=\"CHE\"/>", "country", QStringLiteral("CH")},
        {"<lca database=\" dblux \"/>", "database", QStringLiteral("dbLux")},
        {"<lca database=\"KBOB2\"/>", "database", QStringLiteral("dbKBOB")},
        {"<lcia NRE=\"\" GreyEnergy=\"12.5\"/>", "NRE", 12.5},
        {"<lcia NRE=\"3\" GreyEnergy=\"12.5\"/>", "NRE", 3.0},
        {"<lcia CO2_Eq=\"7\"/>", "GWP", 7.0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.xml);
        auto doc = parse(QLatin1String(r.xml));
        const QString tag = doc->root()->name();
        // The record class is picked from the root tag, and the final else takes whatever is left
        // as lcia. A row with a new tag therefore needs its own branch.
        std::unique_ptr<TOMatDBBase> rec;
        if (tag == QLatin1String("vthermal"))
            rec = std::make_unique<TOMatdb_vthermal>();
        else if (tag == QLatin1String("information"))
            rec = std::make_unique<TOMatdb_information>();
        else if (tag == QLatin1String("name"))
            rec = std::make_unique<TOMatdb_name>();
        else if (tag == QLatin1String("lca"))
            rec = std::make_unique<TOMatdb_lca>();
        else
            rec = std::make_unique<TOMatdb_lcia>();
        rec->LoadFromXML(doc->root(), 4);
        EXPECT_EQ(rec->GetPropValue(QLatin1String(r.prop)), r.expected);
    }
}

TEST(MatDBBase, WritesOnlyNonDefaultValues)
{
    TOMatdb_vthermal t;
    t.country = QStringLiteral("CH");
    t.U24 = 0.25;
    EXPECT_EQ(writeXml(t), QStringLiteral("<r><vthermal country=\"CH\" U24=\"0.25\"/></r>"));
    // MetalCaldding is the last entry of the property table, so it is written after U24. While it
    // was false the attribute was left out altogether.
    t.MetalCaldding = true;
    EXPECT_EQ(writeXml(t),
              QStringLiteral("<r><vthermal country=\"CH\" U24=\"0.25\" MetalCaldding=\"1\"/></r>"));

    TOMatdb_lca l; // an enumeration is always written
    EXPECT_EQ(writeXml(l), QStringLiteral("<r><lca database=\"dbKBOB\"/></r>"));

    TOMatdb_name n;
    n.lang = QStringLiteral("de");
    // A NUL character may not appear in XML, so it is dropped on writing and the two halves join
    // to "Ziegel". The text becomes element content, not an attribute.
    n.text = QStringLiteral("Zie") + QChar(0) + QStringLiteral("gel");
    EXPECT_EQ(writeXml(n), QStringLiteral("<r><name lang=\"de\">Ziegel</name></r>"));
}

TEST(MatDBBase, NormalizedTextOfRecord)
{
    TOMatdb_vgeometry g;
    g.country = QStringLiteral("CH");
    g.thick = 0.2;
    g.density = 30;
    // NUL ends each piece of the normalized text: "<tag", then "+name=value" for each property,
    // then ">tag". Values lose their own NULs, as the "a", NUL, "b" case below shows, so a value
    // cannot be mistaken for a separator.
    const QString nul(1, QChar(0));
    const QString expected = QStringLiteral("<vgeometry") + nul + QStringLiteral("+country=CH") + nul +
                             QStringLiteral("+thick=0.2") + nul + QStringLiteral("+density=30") + nul +
                             QStringLiteral(">vgeometry") + nul;
    EXPECT_EQ(g.GetNormalizedText(), expected);

    // The enumeration repeats the value before it; the list gives an empty item.
    TOMatdb_lca l;
    // database is the first property, so there is no earlier value to repeat and its item stays
    // empty although dbLux is set. The version added below does not show in the text either.
    l.database = TLCADataBase::dbLux;
    l.luxInsulation = QStringLiteral("I1");
    l.AddVersion(QStringLiteral("2016"), QStringLiteral("x"), false);
    EXPECT_EQ(
        Visible(l.GetNormalizedText()),
        QStringLiteral("<lca|+database=|+versions=|+luxInsulation=I1|+UBP=0|+NRE=0|+GWP=0|+CED=0|+Iprim=0|"
                       "+IEnv=0|+IEco12=0|+IEco=0|>lca|"));
    // DesignUsage is an enumeration that follows consref, so it repeats "r" and not its own value.
    TOMatdb_construction c;
    c.source = QStringLiteral("s");
    c.consref = QStringLiteral("r");
    EXPECT_TRUE(Visible(c.GetNormalizedProps()).endsWith(QStringLiteral("+consref=r|+DesignUsage=r|")));

    TOMatdb_name n;
    n.text = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(Visible(n.GetNormalizedText()), QStringLiteral("<name|+lang=|+country=|+text=ab|>name|"));

    // An empty list still yields its opening and closing marks when a name is given; with an empty
    // name the result is an empty string.
    TArrayOfOMatDB empty;
    EXPECT_EQ(Visible(TOMatDBBase::GetSubListNormalizedText(empty, QStringLiteral("names"))),
              QStringLiteral("<names|>names|"));
    EXPECT_EQ(TOMatDBBase::GetSubListNormalizedText(empty, QString()), QString());
}

TEST(MatDBBase, EmptyListWritesNoContainer)
{
    TOMatdb_information inf;
    EXPECT_EQ(writeXml(inf), QStringLiteral("<r><information/></r>"));
}

// Entries with a blank name go to the front, the latest first, while named ones keep their order.
// Step by step: CH; 1, CH; 1, CH, FR; 2, 1, CH, FR. The name " " counts as blank.
TEST(MatDBBase, KeyAttributeOrdering)
{
    auto inf = readXml<TOMatdb_information>(QStringLiteral(
        "<information><countries><country name=\"CH\"/><country sellingfrom=\"1\"/><country name=\"FR\"/>"
        "<country name=\" \" sellingfrom=\"2\"/></countries></information>"));
    // ASSERT stops the test here if the count is wrong, before the indexed reads below.
    ASSERT_EQ(inf->Countries.count(), 4);
    EXPECT_DOUBLE_EQ(inf->country(0)->sellingfrom, 2);
    EXPECT_DOUBLE_EQ(inf->country(1)->sellingfrom, 1);
    EXPECT_EQ(inf->country(2)->name, QStringLiteral("CH"));
    EXPECT_EQ(inf->country(3)->name, QStringLiteral("FR"));
}

TEST(MatDBBase, ValueOfSubListFallbacks)
{
    TOMatdb_information inf;
    const auto add = [&inf](const char *lang, const char *country, const char *text) {
        auto n = std::make_unique<TOMatdb_name>(&inf);
        n->lang = QLatin1String(lang);
        n->country = QLatin1String(country);
        n->text = QLatin1String(text);
        inf.Names.push_back(std::move(n));
    };
    add("", "", "neither");
    add("it", "", "it only");
    add("", "CH", "CH only");
    add("de", "CH", "de-CH");
    const TOMatDBBaseClass cls = MatDBClass<TOMatdb_name>();
    // Matching ignores case. With defaults on, an entry whose language or country is blank can
    // stand in: CH/fr finds "CH only", FR/it finds "it only", and FR/fr ends at "neither". With
    // defaults off, CH/fr gives an invalid value. "*" accepts a blank field even with defaults
    // off, and "*" for both returns the first entry of the list.
    const struct {
        const char *country, *lang;
        bool defaults;
        QVariant expected;
    } rows[] = {
        {"CH", "de", false, QStringLiteral("de-CH")},  {"ch", "DE", false, QStringLiteral("de-CH")},
        {"CH", "fr", true, QStringLiteral("CH only")}, {"CH", "fr", false, QVariant()},
        {"FR", "it", true, QStringLiteral("it only")}, {"FR", "fr", true, QStringLiteral("neither")},
        {"*", "it", false, QStringLiteral("it only")}, {"*", "*", false, QStringLiteral("neither")},
    };
    for (const auto &r : rows) {
        QVariant v;
        TOMatDBBase::GetValueOfSubList(QLatin1String(r.country), QLatin1String(r.lang), v, r.defaults, cls,
                                       inf.Names, QStringLiteral("text"));
        EXPECT_EQ(v, r.expected) << r.country << "/" << r.lang;
    }
    // With no entries at all, the default of the property itself is returned, here 0.0, provided
    // defaults are on.
    TArrayOfOMatDB none;
    QVariant v;
    TOMatDBBase::GetValueOfSubList(QStringLiteral("CH"), QString(), v, true, MatDBClass<TOMatdb_thermal>(),
                                   none, QStringLiteral("lambda_value"));
    EXPECT_EQ(v, QVariant(0.0));
    // v still holds 0.0 from the call before, so this also shows that a failed lookup clears the
    // old value.
    TOMatDBBase::GetValueOfSubList(QStringLiteral("CH"), QString(), v, false, MatDBClass<TOMatdb_thermal>(),
                                   none, QStringLiteral("lambda_value"));
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(
        TOMatDBBase::GetHardDefaultPropValue(MatDBClass<TOMatdb_vthermal>(), QStringLiteral("MetalCaldding")),
        QVariant(false));
    EXPECT_FALSE(TOMatDBBase::GetHardDefaultPropValue(cls, QStringLiteral("nothing")).isValid());

    // Two of the four names have country CH, which gives two pairs of language and text in list
    // order.
    TA2String pairs;
    TOMatDBBase::GetLangValuesOfSubList(QStringLiteral("CH"), QStringLiteral("text"), pairs, inf.Names);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[1].first, QStringLiteral("de"));
    EXPECT_EQ(pairs[1].second, QStringLiteral("de-CH"));
}

TEST(MatDBBase, RemoveDuplicatesKeepsFirstAndMovesBlankKeysFront)
{
    TArrayOfOMatDB list;
    const auto add = [&list](const char *country, const char *lang, const char *text) {
        auto n = std::make_unique<TOMatdb_name>();
        n->country = QLatin1String(country);
        n->lang = QLatin1String(lang);
        n->text = QLatin1String(text);
        list.push_back(std::move(n));
    };
    add("CH", "de", "first");
    add("", "", "blank1");
    add("ch", "DE", "dup");
    add("FR", "fr", "fr");
    add("", "", "blank2");
    // Keys are compared without regard to case, so "ch"/"DE" repeats "CH"/"de" and "dup" goes. A
    // wholly blank key is a key like any other: "blank2" repeats "blank1", and the surviving blank
    // entry moves ahead of "first".
    TOMatDBBase::RemoveDuplicatesFromSubList(list, {QStringLiteral("country"), QStringLiteral("lang")}, true);
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item<TOMatdb_name>(i)->text;
    EXPECT_EQ(texts, (QStringList{"blank1", "first", "fr"}));
}

TEST(MatDBBase, ResetPropAndEmissionNotGiven)
{
    TOMatdb_emission e;
    e.TVOC = 5;
    e.Ammonia = 3;
    // The property name is matched without regard to case. Each property returns to its own
    // default, which is -1000 for TVOC but 0 for Ammonia.
    e.ResetProp(QStringLiteral("tvoc"));
    e.ResetProp(QStringLiteral("Ammonia"));
    EXPECT_DOUBLE_EQ(e.TVOC, -1000);
    EXPECT_DOUBLE_EQ(e.Ammonia, 0);
    TOMatdb_construction c;
    c.DesignUsage = TMaterialsDBConsDesignUsage::consDesignForFloor;
    // ResetProp leaves an enumeration as it was.
    c.ResetProp(QStringLiteral("DesignUsage"));
    EXPECT_EQ(c.DesignUsage, TMaterialsDBConsDesignUsage::consDesignForFloor);
}

TEST(MatDBBase, DuplicateCopiesWithoutOwner)
{
    TOMatdb_layer owner;
    TOMatdb_lca l(&owner);
    l.database = TLCADataBase::dbOkobauDat;
    l.AddVersion(QStringLiteral("2016"), QStringLiteral("abc"), false);
    // The copy keeps the concrete class but has no owner, so the caller holds it through the
    // unique_ptr. Its versions must point to the copy; if they still pointed to l, they would
    // dangle once l was gone.
    std::unique_ptr<TOMatDBBase> copy = l.duplicate();
    auto *c = dynamic_cast<TOMatdb_lca *>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->owner(), nullptr);
    EXPECT_EQ(c->GetNormalizedText(), l.GetNormalizedText());
    // Equal normalized texts prove nothing about database or versions, which are blank there, so
    // the codes are compared as well.
    EXPECT_EQ(c->LCACodes(), l.LCACodes());
    EXPECT_EQ(c->version(0)->owner(), c);
}

TEST(MatDBBase, BinaryRoundTripOfEveryRecordKind)
{
    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    auto *ins = dynamic_cast<TSimpleMaterialDB *>(e[0].get());
    // This pointer refers into the loaded entries, so e must outlive its use.
    const TOMatdb_layer *l1 = ins->GetLayer(0);
    const auto check = [](const TOMatDBBase &rec, std::unique_ptr<TOMatDBBase> back) {
        EXPECT_EQ(back->GetNormalizedText(), rec.GetNormalizedText()) << rec.tagname().toStdString();
    };
    check(*ins->information(), fromBinary<TOMatdb_information>(toBinary(*ins->information())));
    check(*l1, fromBinary<TOMatdb_layer>(toBinary(*l1)));
    for (const auto &m : l1->lca)
        check(*m, fromBinary<TOMatdb_lca>(toBinary(*m)));
    auto *btk = dynamic_cast<TBTKMaterialDB *>(e[12].get());
    check(*btk->GetVariation(0), fromBinary<TOMatdb_variation>(toBinary(*btk->GetVariation(0))));
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(e[13].get());
    check(*cons->construction(), fromBinary<TOMatdb_construction>(toBinary(*cons->construction())));

    // NULs are removed on the binary path too, even at the end of a text.
    TOMatdb_name n;
    n.text = QStringLiteral("x") + QChar(0);
    EXPECT_EQ(fromBinary<TOMatdb_name>(toBinary(n))->text, QStringLiteral("x"));
}

TEST(MatDBBase, BinaryTypeMismatchRaises)
{
    TOMatdb_name n;
    const QByteArray b = toBinary(n);
    // The mismatch has to surface as an exception, so that no wrongly filled record is returned.
    EXPECT_THROW(fromBinary<TOMatdb_lcaVersion>(b), EMatDBStreamError);
}

TEST(MatDBBase, CSVCellsRoundTrip)
{
    TAStrings header;
    TOMatDBBase::GetCSVColumns(header, MatDBClass<TOMatdb_layer>());
    // The added column comes first, and the "1" passed to AddToCSV lands in it, as rows[0][0]
    // confirms.
    header.prepend(QStringLiteral("reflayerorvar"));
    EXPECT_EQ(IndexOfColumn(QStringLiteral("Formaldehide"), header) >= 0, true);
    // Several record kinds have a country, but they share one column.
    EXPECT_EQ(header.count(QStringLiteral("country")), 1);

    TEntries e = LoadFixture(QStringLiteral("testvendor.cel"));
    const TOMatdb_layer *l1 = dynamic_cast<TSimpleMaterialDB *>(e[0].get())->GetLayer(0);
    TAAStrings rows;
    l1->AddToCSV(header, rows, QStringLiteral("1"));
    // The sum is 13 and follows from the contents of this layer in the fixture; changing the
    // fixture means changing it.
    EXPECT_EQ(rows.size(), 2 + 2 + 1 + 1 + 1 + 1 + 1 + 3 + 1);
    EXPECT_EQ(rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(rows[0][IndexOfColumn(QStringLiteral("database"), header)], QString());

    // Each row read back alone gives the same record (lcia rows are not read by layers).
    TOMatdb_layer back;
    // All rows go into the same layer, so each call must add to the lists without clearing what
    // earlier rows brought.
    for (const TAStrings &r : rows)
        back.ReadFromCSV(header, r, {});
    EXPECT_EQ(back.geometry.count(), 2);
    EXPECT_EQ(back.thermal.item<TOMatdb_thermal>(1)->GetNormalizedText(),
              l1->thermal.item<TOMatdb_thermal>(1)->GetNormalizedText());
    EXPECT_EQ(back.security.item<TOMatdb_security>(0)->GetNormalizedText(),
              l1->security.item<TOMatdb_security>(0)->GetNormalizedText());
    EXPECT_EQ(back.emission.item<TOMatdb_emission>(0)->GetNormalizedText(),
              l1->emission.item<TOMatdb_emission>(0)->GetNormalizedText());
}

TEST(MatDBBase, CSVRowWithOnlyKeysMakesNoRecord)
{
    const TAStrings header = {QStringLiteral("country"), QStringLiteral("lambda_value")};
    TArrayOfOMatDB list;
    // {0} is the index of the country column. A value there alone does not justify a record, so
    // the call returns false and the list stays empty; once lambda_value is filled, the record is
    // made and gets its country too.
    EXPECT_FALSE(TOMatDBBase::AddSubInfoFromCSV(header, {QStringLiteral("CH"), QString()}, list,
                                                MatDBClass<TOMatdb_thermal>(), {0}));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(TOMatDBBase::AddSubInfoFromCSV(header, {QStringLiteral("CH"), QStringLiteral("0.5")}, list,
                                               MatDBClass<TOMatdb_thermal>(), {0}));
    EXPECT_EQ(list.item<TOMatdb_thermal>(0)->country, QStringLiteral("CH"));
    // A bad number leaves the value; "0" is the only false Boolean.
    TOMatdb_vthermal t;
    t.U24 = 2;
    // "1,5" does not parse, so U24 keeps 2 where XML would have given 0. "yes" is true here,
    // although XML accepts only "1" among the forms tested above.
    t.ReadFromCSV({QStringLiteral("U24"), QStringLiteral("MetalCaldding")},
                  {QStringLiteral("1,5"), QStringLiteral("yes")}, {});
    EXPECT_DOUBLE_EQ(t.U24, 2);
    EXPECT_TRUE(t.MetalCaldding);
}

TEST(MatDBBase, CSVFieldEncoding)
{
    // A field is quoted only if it holds the separator in use or a quote, and inner quotes are
    // doubled. A line break becomes a backslash and "n", which keeps a row on one line.
    // Backslashes are doubled so that a real backslash followed by "n" stays distinct from it.
    const struct {
        const char *in;
        QChar sep;
        const char *out;
    } rows[] = {
        {"plain", u';', "plain"},
        {"a;b", u';', "\"a;b\""},
        {"a;b", u',', "a;b"},
        {"say \"hi\"", u';', "\"say \"\"hi\"\"\""},
        {"back\\slash", u';', "back\\\\slash"},
        {"two\nlines", u';', "two\\nlines"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(CSVField(QString::fromUtf8(r.in), r.sep), QString::fromUtf8(r.out)) << r.in;

    TAStrings cols = {QStringLiteral("id")};
    // "ID" equals "id" when case is ignored, so no second column is added.
    AddUniqueString(cols, QStringLiteral("ID"));
    AddUniqueString(cols, QStringLiteral("name"));
    EXPECT_EQ(cols, (TAStrings{"id", "name"}));
    TAStrings row = {QString(), QString()};
    SetColumnValue(row, cols, QStringLiteral("NAME"), QStringLiteral("x"));
    QString v = QStringLiteral("keep");
    // True means that the column exists, not that it holds something: the id cell is empty and v
    // keeps its old content.
    EXPECT_TRUE(GetColumnValue(row, cols, QStringLiteral("id"), v));
    EXPECT_EQ(v, QStringLiteral("keep"));
    EXPECT_TRUE(GetColumnValue(row, cols, QStringLiteral("name"), v));
    EXPECT_EQ(v, QStringLiteral("x"));
    EXPECT_FALSE(GetColumnValue(row, cols, QStringLiteral("other"), v));
    // The second argument is the last index searched, inclusive: 6 sits at index 2, so a limit of
    // 1 misses it and 2 finds it.
    EXPECT_EQ(IndexOfInteger({4, 5, 6}, 1, 6), -1);
    EXPECT_EQ(IndexOfInteger({4, 5, 6}, 2, 6), 2);
}

TEST(MatDBBase, DatasetRoundTrip)
{
    TMemTable ta;
    ta.AddField(QStringLiteral("country"), TFieldType::ftString, 2);
    ta.AddField(QStringLiteral("lambda_value"), TFieldType::ftFloat);
    ta.AddField(QStringLiteral("mu_max"), TFieldType::ftFloat);
    ta.Open();
    // Only properties with a field in the table can come back. The others keep their defaults
    // here, otherwise the text comparison at the end would fail.
    TOMatdb_thermal t;
    t.country = QStringLiteral("CH");
    t.lambda_value = 0.04;
    t.mu_max = 3;
    // Append opens the row that CopyToDataset fills, and Post stores it; loading comes after that.
    ta.Append();
    t.CopyToDataset(ta);
    ta.Post();
    TOMatdb_layer layer;
    // The class passed in decides which list of the layer receives the record, and the layer
    // becomes its owner.
    layer.LoadAnyFromDataSet(ta, MatDBClass<TOMatdb_thermal>());
    ASSERT_EQ(layer.thermal.count(), 1);
    EXPECT_EQ(layer.thermal.item<TOMatdb_thermal>(0)->GetNormalizedText(), t.GetNormalizedText());
    EXPECT_EQ(layer.thermal[0]->owner(), &layer);
}
