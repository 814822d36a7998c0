/*
 * Pins the text and Base64 forms of GUIDs: creating fresh strings, adding and removing braces,
 * checking, loose parsing, comparing and encoding. The two constants spell the same value with and
 * without braces, so parsing either one must give the same TGUID. Text that cannot be parsed
 * becomes the null GUID, and the tests for parsing and comparing build on that. Tables of rows
 * hold the cases where a flag changes the answer.
 */
#include "common/GuidUtils.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace
{

// Upper case with letters among the digits, so toLower() yields a truly different text and the
// round trip in the parsing test can compare with this constant directly.
const QString kBare = QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
const QString kBraced = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");

} // namespace

TEST(GuidUtils, NewGUIDStringIsBareUpperCaseAndFresh)
{
    // Anchored at both ends, so braces or lower-case digits make the match fail.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString g = NewGUIDString();
        EXPECT_TRUE(form.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    // A set drops duplicates, so 50 entries after 50 inserts mean that no two calls gave the same
    // text.
    EXPECT_EQ(seen.size(), 50);
}

TEST(GuidUtils, AddGUIDBraces)
{
    struct Row {
        const char *in;
        bool only36;
        const char *out;
    };
    // With only36 set, braces go on only when the trimmed text has 36 characters: "  abc  " comes
    // back trimmed but bare. With it clear, short texts get whichever brace is missing, and an
    // empty one becomes "{}".
    const Row rows[] = {
        {"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", true, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        {" \t0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9 ", true, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        {"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", true, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        {"  abc  ", true, "abc"},
        {"abc}", false, "{abc}"},
        {"{abc", false, "{abc}"},
        {"{abc}", false, "{abc}"},
        {"", false, "{}"},
        // 36 characters with a brace already on one side get only the other one.
        {"{A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", true, "{A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"},
        // Line breaks are not blanks.
        {"abc\n", false, "{abc\n}"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AddGUIDBraces(QString::fromUtf8(r.in), r.only36), QString::fromUtf8(r.out))
            << r.in << " only36=" << r.only36;
}

TEST(GuidUtils, RemoveGUIDBraces)
{
    EXPECT_EQ(RemoveGUIDBraces(kBraced), kBare);
    EXPECT_EQ(RemoveGUIDBraces(QStringLiteral("\t ") + kBraced + QStringLiteral(" ")), kBare);
    EXPECT_EQ(RemoveGUIDBraces(kBare), kBare);
    EXPECT_EQ(RemoveGUIDBraces(QStringLiteral("{abc")), QStringLiteral("abc"));
    EXPECT_EQ(RemoveGUIDBraces(QStringLiteral("abc}")), QStringLiteral("abc"));
    // One pair is taken off, not every brace.
    EXPECT_EQ(RemoveGUIDBraces(QStringLiteral("{{x}}")), QStringLiteral("{x}"));
    EXPECT_EQ(RemoveGUIDBraces(QString()), QString());
}

TEST(GuidUtils, IsValidGUIDString)
{
    struct Row {
        QString text;
        bool acceptWithoutBraces;
        bool valid;
    };
    // The flag widens what passes and never makes braces wrong: kBraced passes either way, kBare
    // only with the flag on.
    const Row rows[] = {
        {kBare, false, false},
        {kBare, true, true},
        {kBraced, false, true},
        {kBraced, true, true},
        {kBraced.toLower(), false, true},
        {QStringLiteral("not-a-guid"), true, false},
        {QStringLiteral("not-a-guid"), false, false},
        {QString(), true, false},
        // Surrounding blanks make it differ from its braced form.
        {QStringLiteral(" ") + kBare, false, false},
        {QStringLiteral(" ") + kBare, true, true},
        // Wrong hyphen places, a non-hex digit, a missing brace.
        {QStringLiteral("{0A1B2C3D4-E5F-6071-8293-A4B5C6D7E8F9}"), true, false},
        {QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}"), true, false},
        {QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"), true, false},
        // 32 digits without hyphens are no GUID text here.
        {QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F9"), true, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(IsValidGUIDString(r.text, r.acceptWithoutBraces), r.valid)
            << r.text.toStdString() << " accept=" << r.acceptWithoutBraces;
}

TEST(GuidUtils, StrToGUIDLooseAndTry)
{
    const TGUID expected = QUuid::fromString(kBraced);
    // Stops the test if the reference is null, since a failed parse also gives a null GUID and
    // would then compare equal to it.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(StrToGUIDLoose(kBare), expected);
    EXPECT_EQ(StrToGUIDLoose(kBraced), expected);
    EXPECT_EQ(StrToGUIDLoose(QStringLiteral("  ") + kBare.toLower()), expected);
    EXPECT_TRUE(StrToGUIDLoose(QStringLiteral("not-a-guid")).isNull());
    EXPECT_TRUE(StrToGUIDLoose(QString()).isNull());

    // Starts from a real GUID, so a null afterwards proves that the failing call overwrote it.
    // Callers must not count on the old value surviving a false result.
    TGUID g = expected;
    EXPECT_FALSE(TryStrToGUIDLoose(QString(), g));
    EXPECT_TRUE(g.isNull());
    g = expected;
    EXPECT_FALSE(TryStrToGUIDLoose(QStringLiteral("{xyz}"), g));
    EXPECT_TRUE(g.isNull());
    EXPECT_TRUE(TryStrToGUIDLoose(kBare, g));
    EXPECT_EQ(g, expected);

    // The text form comes back unchanged.
    EXPECT_EQ(StrToGUIDLoose(kBare).toString(QUuid::WithoutBraces).toUpper(), kBare);
}

TEST(GuidUtils, SameGUID)
{
    const TGUID a = StrToGUIDLoose(kBare);
    EXPECT_TRUE(SameGUID(a, StrToGUIDLoose(kBraced)));
    EXPECT_FALSE(SameGUID(a, StrToGUIDLoose(QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F8"))));
    // Unreadable text and a default TGUID compare as the same, because both are null.
    EXPECT_TRUE(SameGUID(TGUID(), StrToGUIDLoose(QStringLiteral("junk"))));
}

TEST(GuidUtils, GUIDToBase64)
{
    // 16 bytes are 128 bits, which take 22 characters of 6 bits each; two '=' fill the last group
    // of four. The second argument leaves that padding out.
    EXPECT_EQ(GUIDToBase64(TGUID(), false), QString(22, u'A') + QStringLiteral("=="));
    EXPECT_EQ(GUIDToBase64(TGUID(), true), QString(22, u'A'));

    // The 32-bit and 16-bit parts go most significant byte first.
    const TGUID g = StrToGUIDLoose(QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF"));
    // The bytes 00 11 22 encode as "ABEi". A little-endian dump of the first part would begin with
    // 33 22 11 and give another text.
    EXPECT_EQ(GUIDToBase64(g, false), QStringLiteral("ABEiM0RVZneImaq7zN3u/w=="));
    EXPECT_EQ(GUIDToBase64(g, true), QStringLiteral("ABEiM0RVZneImaq7zN3u/w"));

    // Standard alphabet: '+' and '/'.
    const TGUID h = StrToGUIDLoose(QStringLiteral("FBFFFFFF-0000-0000-0000-0000000000FE"));
    // FB FF FF splits into 111110 and three times 111111, which are '+' and "///".
    EXPECT_EQ(GUIDToBase64(h, false), QStringLiteral("+////wAAAAAAAAAAAAAA/g=="));

    const QString fresh = GUIDToBase64(StrToGUIDLoose(NewGUIDString()), true);
    EXPECT_EQ(fresh.size(), 22);
}
