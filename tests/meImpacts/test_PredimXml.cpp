/*
 * Tests saving the predim inputs to XML and reading them back, with two in-memory tables for the
 * works and the premises and a small parameter record. Both tables carry a filter, as the code
 * under test meets them: saving writes the visible works, and loading must also reach premises
 * that the filter hides. Loading finds existing rows by id and updates them, falls back to
 * defaults for what the XML leaves out, and on a failure leaves parameters and tables as they
 * were. Each test builds fresh tables, so changes do not carry over.
 */
#include "meImpacts/PredimXml.h"

#include "common/MemTable.h"
#include "common/SimpleXml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace
{

std::unique_ptr<TMemTable> MakeWorks()
{
    auto t = std::make_unique<TMemTable>();
    t->AddField("id", TFieldType::ftInteger);
    t->AddField("name_fr", TFieldType::ftString, 50);
    t->AddField("surface", TFieldType::ftFloat);
    for (const char *n : {"typ", "log_nbrooms", "adm_typeApp", "adm_nb10", "adm_nb15", "adm_nb20"})
        t->AddField(n, TFieldType::ftInteger);
    for (int i = 1; i <= 12; ++i)
        t->AddField(QStringLiteral("frigo%1").arg(i), TFieldType::ftFloat);
    t->Open();
    // Three rows with surfaces 0, 100 and 200 and 3 rooms each. Values set after Append become
    // part of the table with Post.
    for (int id : {0, 1, 2}) {
        t->Append();
        t->FieldByName("id")->SetAsInteger(id);
        t->FieldByName("surface")->SetAsFloat(100 * id);
        t->FieldByName("log_nbrooms")->SetAsInteger(3);
        t->Post();
    }
    // The works table hides its row 0.
    t->SetFilter([](const TMemRecordRef &r) { return r.AsInteger("id") != 0; });
    t->SetFiltered(true);
    return t;
}

std::unique_ptr<TMemTable> MakePremises()
{
    auto t = std::make_unique<TMemTable>();
    t->AddField("id", TFieldType::ftInteger);
    t->AddField("id_ouvrage", TFieldType::ftInteger);
    t->AddField("id_local", TFieldType::ftInteger);
    t->AddField("area", TFieldType::ftFloat);
    t->Open();
    // Premises 10, 11 and 12 all belong to work 1, with id_local 1 to 3 and areas 50, 55 and 60.
    for (int id : {10, 11, 12}) {
        t->AppendRecord({id, 1, id - 9, 5.0 * id});
    }
    // A premise whose area becomes 0 drops out of view, so code that walks the filtered table
    // would no longer find it.
    t->SetFilter([](const TMemRecordRef &r) { return r.AsFloat("area") > 0; });
    t->SetFiltered(true);
    return t;
}

double AreaOf(TMemTable &t, int id)
{
    // The filter is lifted so that a premise with area 0 can still be located. The value is read
    // before the filter returns, since such a row is hidden from then on.
    t.SetFiltered(false);
    EXPECT_TRUE(t.Locate("id", id));
    const double a = t.FieldByName("area")->AsFloat();
    t.SetFiltered(true);
    return a;
}

} // namespace

TEST(PredimXml, SaveWritesTheDocument)
{
    auto works = MakeWorks();
    auto premises = MakePremises();
    // Edit acts on the current row, so Locate must come first.
    works->Locate("id", 2);
    works->Edit();
    works->FieldByName("frigo3")->SetAsFloat(1.5);
    works->FieldByName("adm_typeApp")->SetAsInteger(2);
    works->Post();
    QString text;
    // The parameters are norm 4, meteo 17 and factForm 1.25, in that order; the attribute checks
    // below tie each number to its name.
    SavePredimToXML({4, 17, 1.25}, works.get(), premises.get(), text);
    // The text starts with the root element itself, with no XML declaration before it.
    EXPECT_TRUE(text.startsWith("<predim")) << qPrintable(text);
    XmlDocument doc;
    doc.loadFromString(text);
    const XmlElement *root = doc.root();
    EXPECT_EQ(root->attributeValue(u"meteo_id"), "17");
    EXPECT_EQ(root->attributeValue(u"norm_id"), "4");
    EXPECT_EQ(root->attributeValue(u"fact_forme"), "1.25");
    ASSERT_EQ(root->findChild(u"Ouvrages")->childCount(), 2) << "the visible works rows";
    // Row 0 is filtered out, so child 0 is work 1 and child 1 is work 2.
    const XmlElement *o2 = root->findChild(u"Ouvrages")->child(1);
    EXPECT_EQ(o2->attributeValue(u"id"), "2");
    EXPECT_EQ(o2->attributeValue(u"surface"), "200");
    EXPECT_EQ(o2->findChild(u"Equipment")->attributeValue(u"frigo3"), "1.5");
    EXPECT_EQ(o2->findChild(u"Equipment")->attributes().at(0).name, "typ");
    ASSERT_EQ(root->findChild(u"Locaux")->childCount(), 3);
    // The attribute is spelled with a capital O although the column is id_ouvrage. XML names are
    // case-sensitive, so the spelling is part of the file format.
    EXPECT_EQ(root->findChild(u"Locaux")->child(0)->attributes().at(1).name, "id_Ouvrage");
}

TEST(PredimXml, SaveThenLoadRestoresTheInputs)
{
    // The directory and the file in it are removed when this object goes out of scope, also when
    // an ASSERT ends the test early.
    QTemporaryDir dir;
    const QString file = dir.filePath("predim.xml");
    auto works = MakeWorks();
    auto premises = MakePremises();
    works->Locate("id", 1);
    works->Edit();
    works->FieldByName("log_nbrooms")->SetAsInteger(5);
    works->FieldByName("frigo12")->SetAsFloat(0.25);
    works->Post();
    ASSERT_TRUE(SavePredimToFile(file, {2, 9, 0.8}, works.get(), premises.get()));

    // New tables hold the starting values again, so the 5 rooms and the 0.25 can only come from
    // the file.
    auto works2 = MakeWorks();
    auto premises2 = MakePremises();
    premises2->SetFiltered(false);
    premises2->Locate("id", 11);
    premises2->Edit();
    // Differs from the saved area, so finding 55 afterwards proves that loading overwrote it.
    premises2->FieldByName("area")->SetAsFloat(999);
    premises2->Post();
    premises2->SetFiltered(true);
    TPredimParams params;
    ASSERT_TRUE(LoadPredimFromFile(file, params, works2.get(), premises2.get()));
    EXPECT_EQ(params.norm, 2);
    EXPECT_EQ(params.meteo, 9);
    EXPECT_DOUBLE_EQ(params.factForm, 0.8);
    works2->Locate("id", 1);
    EXPECT_EQ(works2->FieldByName("log_nbrooms")->AsInteger(), 5);
    EXPECT_DOUBLE_EQ(works2->FieldByName("frigo12")->AsFloat(), 0.25);
    EXPECT_DOUBLE_EQ(works2->FieldByName("surface")->AsFloat(), 100) << "surface is not read back";
    EXPECT_DOUBLE_EQ(AreaOf(*premises2, 11), 55);
    // Loading has to work past the premises filter, but must leave it switched on for the caller.
    EXPECT_TRUE(premises2->Filtered());
}

TEST(PredimXml, ReadingRulesAndDefaults)
{
    auto works = MakeWorks();
    auto premises = MakePremises();
    // None of the starting values equals its default, so the 0, 0 and 1 below show that missing
    // attributes reset the parameters. The element named x is read as work 2, so the id decides
    // and not the tag name.
    TPredimParams params{7, 7, 7};
    // Unknown works id skipped; missing Equipment attributes take defaults;
    // no Locaux: every premise area 0.
    ASSERT_TRUE(LoadPredimFromXML("<predim><Ouvrages><Ouvrage id=\"9\"/><x id=\"2\"><Equipment "
                                  "adm_nb10=\"4\"/></x></Ouvrages></predim>",
                                  params, works.get(), premises.get()));
    EXPECT_EQ(params.norm, 0);
    EXPECT_EQ(params.meteo, 0);
    EXPECT_DOUBLE_EQ(params.factForm, 1);
    works->Locate("id", 2);
    EXPECT_EQ(works->FieldByName("adm_nb10")->AsInteger(), 4);
    EXPECT_EQ(works->FieldByName("log_nbrooms")->AsInteger(), 3);
    EXPECT_EQ(works->FieldByName("typ")->AsInteger(), 0);
    // With area 0 the filter hides all three premises, which is why they are read through AreaOf.
    for (int id : {10, 11, 12})
        EXPECT_EQ(AreaOf(*premises, id), 0);
}

TEST(PredimXml, FailuresChangeNothing)
{
    // Each text holds one fault: a decimal comma, letters where a number belongs, or an element
    // left open. Some have no Locaux, which in a successful load would set the premise areas to 0,
    // so the 50 checked below shows that nothing of the kind remains after a failure.
    const char *bad[] = {
        "<predim fact_forme=\"1,5\"><Locaux/></predim>",
        "<predim norm_id=\"x\"/>",
        "<predim><Ouvrages><Ouvrage id=\"1\"><Equipment frigo1=\"abc\"/></Ouvrage></Ouvrages></predim>",
        "<predim><Ouvrages><Ouvrage id=\"1\"><Equipment typ=\"a\"/></Ouvrage></Ouvrages></predim>",
        "<predim><Locaux><Local id=\"10\" area=\"2,5\"/></Locaux></predim>",
        "<predim><Locaux>",
    };
    // Tables and parameters are rebuilt for each text, so a change made by one failed load cannot
    // be mistaken for the effect of another.
    for (const char *text : bad) {
        auto works = MakeWorks();
        auto premises = MakePremises();
        TPredimParams params{7, 8, 9};
        EXPECT_FALSE(LoadPredimFromXML(QString::fromLatin1(text), params, works.get(), premises.get()))
            << text;
        EXPECT_EQ(params.norm, 7) << text;
        EXPECT_DOUBLE_EQ(params.factForm, 9) << text;
        EXPECT_DOUBLE_EQ(AreaOf(*premises, 10), 50) << text;
        EXPECT_TRUE(premises->Filtered()) << text;
        works->Locate("id", 1);
        EXPECT_EQ(works->FieldByName("log_nbrooms")->AsInteger(), 3) << text;
    }
    TPredimParams params;
    auto works = MakeWorks();
    // Even a well-formed document is refused when a table is null.
    EXPECT_FALSE(LoadPredimFromXML("<predim/>", params, works.get(), nullptr));

    // The file reader returns the reader's result.
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<predim fact_forme=\"1,5\"/>");
    // Closing flushes the buffered text to disk, so the loader finds the complete file.
    f.close();
    auto premises = MakePremises();
    params = {7, 8, 9};
    EXPECT_FALSE(LoadPredimFromFile(file, params, works.get(), premises.get()));
    EXPECT_EQ(params.norm, 7);
    // A file that does not exist is reported by the same false as a file with bad content.
    EXPECT_FALSE(LoadPredimFromFile(dir.filePath("none.xml"), params, works.get(), premises.get()));
}
