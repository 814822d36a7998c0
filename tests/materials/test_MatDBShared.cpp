/*
 * Tests the helpers shared by the material database code: code lists, splitting of material ids,
 * child lookup in XML and reading the head of a library file. Inputs are literals, one fixture
 * file and small files written to a temporary directory. The head is read either by a fast path or
 * by full parsing, and the two differ in what they report for an absent attribute.
 */
#include "MatDBTestUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MatDBShared, CodeLists)
{
    // Both lists are case-sensitive: languages in lower case, countries in upper case.
    EXPECT_TRUE(IsISO639Language(QStringLiteral("rm")));
    EXPECT_FALSE(IsISO639Language(QStringLiteral("RM")));
    EXPECT_FALSE(IsISO639Language(QStringLiteral("xx")));
    EXPECT_TRUE(IsISO3166Country(QStringLiteral("LI")));
    EXPECT_FALSE(IsISO3166Country(QStringLiteral("ch")));
    EXPECT_FALSE(IsISO3166Country(QStringLiteral("XX")));
}

TEST(MatDBShared, SplitMaterialIdSuffix)
{
    // A suffix is split off when a well-formed GUID is followed by "." or "-" and two characters.
    // With one character, or an "X" among the hex digits, the id stays whole and suffix keeps the
    // caller's value, here "old". Blanks and braces are stripped, in the last row even without a
    // suffix.
    const struct {
        const char *in, *id, *suffix;
    } rows[] = {
        {"10000000-0000-0000-0000-000000000001.CH", "10000000-0000-0000-0000-000000000001", "CH"},
        {" {10000000-0000-0000-0000-000000000001-12} ", "10000000-0000-0000-0000-000000000001", "12"},
        {"10000000-0000-0000-0000-000000000001.C", "10000000-0000-0000-0000-000000000001.C", "old"},
        {"1000000X-0000-0000-0000-000000000001.CH", "1000000X-0000-0000-0000-000000000001.CH", "old"},
        {"{10000000-0000-0000-0000-000000000001}", "10000000-0000-0000-0000-000000000001", "old"},
    };
    for (const auto &r : rows) {
        QString id = QLatin1String(r.in), suffix = QStringLiteral("old");
        SplitMaterialIdSuffix(id, suffix);
        EXPECT_EQ(id, QLatin1String(r.id)) << r.in;
        EXPECT_EQ(suffix, QLatin1String(r.suffix)) << r.in;
    }
}

TEST(MatDBShared, GetChildElementsPutsKeylessFirst)
{
    XmlDocument doc;
    doc.loadFromString(QStringLiteral("<r><c k=\"1\"/><C/><x/><c k=\"2\"/><c k=\" \" n=\"2\"/></r>"));
    QList<XmlElement *> list;
    // Names match without regard to case, so C counts and x does not. A blank key counts as
    // missing. Keyless children go to the front with the later one first, so the n="2" element
    // precedes C, and keyed ones follow in document order.
    EXPECT_EQ(GetChildElements(doc.root(), QStringLiteral("c"), list, QStringLiteral("k")), 4);
    EXPECT_EQ(list[0]->attributeValue(u"n"), QStringLiteral("2"));
    EXPECT_EQ(list[1]->name(), QStringLiteral("C"));
    EXPECT_EQ(list[2]->attributeValue(u"k"), QStringLiteral("1"));
    // Without a key name the document order is kept, and the list filled above is replaced, not
    // extended.
    EXPECT_EQ(GetChildElements(doc.root(), QStringLiteral("c"), list), 4);
    EXPECT_EQ(list[0]->attributeValue(u"k"), QStringLiteral("1"));
}

TEST(MatDBShared, FileHead)
{
    TMaterialsDBFileInfo info;
    ASSERT_TRUE(ReadMaterialsDBFileInfo(FixturePath(QStringLiteral("testvendor.cel")), info));
    EXPECT_EQ(info.Company, QStringLiteral("TestVendor"));
    EXPECT_EQ(info.CompanyId, QStringLiteral("G1"));
    EXPECT_EQ(info.Version, 3);
    EXPECT_DOUBLE_EQ(info.CreationDate, 45000.5);
    EXPECT_EQ(info.verXML, 4);

    QTemporaryDir dir;
    // The file is closed when f goes out of scope on return, so its bytes are on disk before the
    // reader opens the returned path.
    const auto write = [&dir](const char *name, const QByteArray &text) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // The text after the head is broken XML on purpose: the head must be readable without parsing
    // the rest. Single quotes, extra blanks and a capital M are tolerated.
    ASSERT_TRUE(ReadMaterialsDBFileInfo(
        write("a.cel",
              "<?xml version=\"1.0\"?>\n<Materials   company='Single Q'  ver=\"7\" crd=\"1.5\" verXML=\"2\">"
              "<broken"),
        info));
    EXPECT_EQ(info.Company, QStringLiteral("Single Q"));
    EXPECT_EQ(info.Version, 7);
    EXPECT_EQ(info.verXML, 2);
    // info still held "G1" from the first file, so an empty value also shows that old contents are
    // overwritten.
    EXPECT_EQ(info.CompanyId, QString()); // fast path: no companyid attribute
    ASSERT_TRUE(
        ReadMaterialsDBFileInfo(write("b.cel", "<materials\ncompany=\"X\" ver=\"2\" crd=\"3\"/>"), info));
    EXPECT_EQ(info.CompanyId, QStringLiteral("~")); // parsed path
    EXPECT_EQ(info.Version, 2);
    EXPECT_FALSE(ReadMaterialsDBFileInfo(write("c.cel", "not xml at all"), info));
    EXPECT_FALSE(ReadMaterialsDBFileInfo(dir.filePath(QStringLiteral("missing.cel")), info));
}
