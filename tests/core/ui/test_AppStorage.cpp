/*
 * Checks a settings store that maps backslash-separated paths to text values kept in an XML file.
 * Typed writes go in through one TAppStorage, and the results are read back from the same object,
 * by parsing the file with XmlDocument, or through a second store opened on the same path. The
 * file itself is the shared state, so the order of writing, releasing the first store and reading
 * matters.
 */
#include "core/ui/AppStorage.h"

#include "common/SimpleXml.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AppStorage, BooleanTexts)
{
    // Built on a null file name, so the reads below have to be answered from what this same object
    // was just given.
    TAppStorage st{QString()};
    struct Row {
        const char *text;
        bool def;
        bool expected;
    } rows[] = {
        {"TRUE", false, true}, {"yes", false, true},    {"Y", false, true},  {"FALSE", true, false},
        {"No", true, false},   {"n", true, false},      {"1", false, false}, {"1", true, true},
        {"", true, true},      {"maybe", false, false},
    };
    // For recognised words the default is the opposite of the expected result, so falling back to
    // it would fail the row. "1" is tried with both defaults and gives each of them back, which
    // shows it is not recognised.
    for (const Row &r : rows) {
        st.WriteString(QStringLiteral("forms\\TfmMain\\b"), QString::fromLatin1(r.text));
        EXPECT_EQ(st.ReadBoolean(QStringLiteral("forms\\TfmMain\\b"), r.def), r.expected) << r.text;
    }
    st.WriteBoolean(QStringLiteral("x"), true);
    EXPECT_EQ(st.ReadString(QStringLiteral("x")), QStringLiteral("TRUE"));
    EXPECT_TRUE(st.ReadBoolean(QStringLiteral("missing"), true));
}

TEST(AppStorage, PathsBecomeNestedElementsUnderConfiguration)
{
    QTemporaryDir dir;
    // Nothing here creates the "sub" folder, so the store has to do it before it can write.
    const QString file = dir.filePath(QStringLiteral("sub/Varnok.auto.opt"));
    {
        // The inner block destroys this store before the file is parsed, so its values must be on
        // disk by then.
        TAppStorage st(file);
        st.WriteBoolean(QStringLiteral("forms\\TfmMain\\ck__AutoSort.Checked"), false);
        st.WriteInteger(QStringLiteral("forms\\TfmMain\\paLeft.Width"), 240);
        st.WriteString(QStringLiteral("forms\\TfmMain\\odd name<1>"), QStringLiteral("v"));
        st.WriteStringList(QStringLiteral("forms\\TfmMain\\MRU"),
                           {QStringLiteral("/p/a.pird"), QStringLiteral("/p/b.pird")});
    }
    XmlDocument doc;
    doc.loadFromFile(file);
    EXPECT_EQ(doc.root()->name(), QStringLiteral("Configuration"));
    const XmlElement *main = doc.root()->findPath(u"forms/TfmMain");
    ASSERT_NE(main, nullptr);
    // The backslash splits a path into elements; the dot does not, and stays in the element name.
    ASSERT_NE(main->findChild(u"paLeft.Width"), nullptr);
    EXPECT_EQ(main->findChild(u"paLeft.Width")->value(), QStringLiteral("240"));
    // The space, "<" and ">" each turn into an underscore: "odd name<1>" becomes "odd_name_1_".
    EXPECT_NE(main->findChild(u"odd_name_1_"), nullptr);

    // A second store over the same file reads what the first flushed.
    TAppStorage again(file);
    // The default is the opposite of the stored value, so a lost entry would show.
    EXPECT_FALSE(again.ReadBoolean(QStringLiteral("forms\\TfmMain\\ck__AutoSort.Checked"), true));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("forms\\TfmMain\\paLeft.Width"), 0), 240);
    EXPECT_EQ(again.ReadStringList(QStringLiteral("forms\\TfmMain\\MRU")),
              (QStringList{QStringLiteral("/p/a.pird"), QStringLiteral("/p/b.pird")}));
    again.DeleteValue(QStringLiteral("forms\\TfmMain\\paLeft.Width"));
    EXPECT_FALSE(again.ValueExists(QStringLiteral("forms\\TfmMain\\paLeft.Width")));
}

TEST(AppStorage, ADamagedFileStartsAfresh)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.opt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Both elements are left open, which makes the text malformed XML.
    f.write("<Configuration><forms>");
    f.close();
    TAppStorage st(file);
    EXPECT_EQ(st.ReadString(QStringLiteral("forms\\x"), QStringLiteral("d")), QStringLiteral("d"));
    st.WriteString(QStringLiteral("forms\\x"), QStringLiteral("v"));
    // The first store is still alive here, so the written value must reach the file without
    // waiting for its destructor.
    EXPECT_EQ(TAppStorage(file).ReadString(QStringLiteral("forms\\x")), QStringLiteral("v"));
}
