/*
 * Exercises an XML tree through its whole life: parsing from bytes, strings and files, lookup,
 * editing, and writing back. The usual path builds or loads one document, saves it, and compares
 * the output with literal text or loads it into a second document. Inside the tree, text is
 * Unicode; an encoding matters where bytes are read or written, and several tests probe that
 * border. Failures arrive as EXmlError, and rejected inputs are kept in tables that run through
 * one helper.
 */
#include "common/SimpleXml.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString kDataDir = TestDataPath("xml/");

// Gives gtest UTF-8 text it can compare with plain literals and print readably, so accented
// literals in this file must be UTF-8 too.
std::string str(const QString &s)
{
    return s.toStdString();
}

// Returns the message of a failed load and an empty string for a successful one, so isEmpty()
// means that the bytes were accepted. An exception of another type is not caught and fails the
// test.
QString loadError(const QByteArray &bytes)
{
    XmlDocument doc;
    try {
        doc.loadFromBytes(bytes);
    } catch (const EXmlError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(SimpleXml, ReadsAnsiFileWithDoctypeWithoutResolvingExternalEntities)
{
    XmlDocument doc;
    doc.loadFromFile(kDataDir + "materials_1252.xml");

    EXPECT_EQ(str(doc.encoding()), "windows-1252");
    const XmlElement *root = doc.root();
    EXPECT_EQ(str(root->name()), "Materials");
    // ASSERT rather than EXPECT, because the indexing below needs both entries to exist.
    ASSERT_EQ(root->attributeCount(), 2);
    EXPECT_EQ(str(root->attributes()[0].name), "version");
    EXPECT_EQ(str(root->attributes()[1].name), "xmlns:xsi");

    ASSERT_EQ(root->childCount(), 2);
    const XmlElement *m1 = root->child(0);
    EXPECT_EQ(str(m1->attributeValue(u"NAME")), "Béton armé");
    ASSERT_EQ(m1->childCount(), 3);
    EXPECT_EQ(str(m1->child(0)->name()), "Layer");
    // Internal entities expand; the external one is never fetched.
    EXPECT_EQ(str(m1->findChild(u"note")->value()), "Prix en € — Varnok & Cie");
    EXPECT_EQ(str(m1->findChild(u"Leak")->value()), "[]");
    // Layout between child elements is not part of a value.
    EXPECT_EQ(str(m1->value()), "");
    EXPECT_EQ(str(root->child(1)->attributeValue(u"name")), "Laine minérale");
}

TEST(SimpleXml, EntityExpansionStaysCapped)
{
    // Each further entity refers ten times to the one before it, so expanding l9 would yield 10^9
    // copies of the l0 text. The load has to give up with an error instead of using up the memory.
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lollollollollollollollollollol\">";
    for (int i = 1; i <= 9; ++i)
        bomb += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                    .arg(i)
                    .arg(i - 1)
                    .toLatin1();
    bomb += "]><l>&l9;</l>";
    EXPECT_FALSE(loadError(bomb).isEmpty());
}

TEST(SimpleXml, ParseErrorsAreReportedAndLeaveTheDocumentAsItWas)
{
    // In order: no content, mismatched tags, two roots, a repeated attribute, an unknown encoding
    // and an undeclared entity. All have to come out with the same message prefix, whichever stage
    // of reading fails.
    const QByteArray bad[] = {
        "",
        "<a><b></a>",
        "<a/><b/>",
        "<a x='1' x='2'/>",
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>",
        "<a>&undeclared;</a>",
    };
    for (const QByteArray &bytes : bad)
        EXPECT_TRUE(loadError(bytes).startsWith("XML error")) << bytes.constData();

    XmlDocument doc;
    doc.loadFromString("<kept/>");
    // The tree already held may be replaced only once the new text has parsed completely, so
    // "kept" is still the root after the mismatched tag.
    EXPECT_THROW(doc.loadFromString("<a><b></a>"), EXmlError);
    EXPECT_EQ(str(doc.root()->name()), "kept");
    // The stray end tag follows two line feeds, so lines are counted from 1.
    EXPECT_TRUE(loadError("<a>\n<b>\n</a>").contains("line 3"));

    try {
        doc.loadFromFile(kDataDir + "no-such-file.xml");
        // Reached only when the load did not throw. The try block replaces EXPECT_THROW because
        // the message is checked as well.
        FAIL();
    } catch (const EXmlError &e) {
        EXPECT_TRUE(e.message().startsWith("Cannot open file \"")) << str(e.message());
    }
}

TEST(SimpleXml, NestingDepthIsCapped)
{
    // This input is well formed, so its depth of 100000 is the one reason to refuse it. The
    // accepted depth of 200 below keeps the cap from being set too low for ordinary files.
    const QByteArray deep = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
    EXPECT_FALSE(loadError(deep).isEmpty());
    const QByteArray fine = QByteArray("<a>").repeated(200) + QByteArray("</a>").repeated(200);
    EXPECT_TRUE(loadError(fine).isEmpty());
}

TEST(SimpleXml, WritesTheTreeWithItsDeclaration)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot("Root");
    root->addAttribute("a", "1");
    root->addAttribute("a", "2"); // duplicates are the caller's business
    XmlElement *child = root->addChild("Child");
    child->setValue("x < y & z");
    root->addChild("Empty");
    // With both a value and children, the value comes first and the first child follows without a
    // break, since whitespace there would become part of the text. The end tag still gets its own
    // line.
    XmlElement *mixed = root->addChild("Mixed");
    mixed->setValue("text");
    mixed->addChild("Inner");

    EXPECT_EQ(str(doc.saveToString()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<Root a=\"1\" a=\"2\">\n"
                                       "  <Child>x &lt; y &amp; z</Child>\n"
                                       "  <Empty/>\n"
                                       "  <Mixed>text<Inner/>\n"
                                       "  </Mixed>\n"
                                       "</Root>\n");
    // Without indentation the line breaks between elements go as well, but the ones after the
    // declaration and at the end of the text stay.
    doc.setIndent(0);
    EXPECT_EQ(str(doc.saveToString()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<Root a=\"1\" a=\"2\"><Child>x &lt; y &amp; z</Child><Empty/>"
                                       "<Mixed>text<Inner/></Mixed></Root>\n");
}

TEST(SimpleXml, AnEmptyRootIsClosedAndReadsBack)
{
    // An empty library is a root with attributes and no child: it must
    // still make a readable file.
    XmlDocument doc;
    doc.resetRoot("materials")->addAttribute("company", "X");
    EXPECT_EQ(str(doc.saveToString()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<materials company=\"X\"/>\n");
    XmlDocument back;
    back.loadFromBytes(doc.saveToBytes());
    EXPECT_EQ(str(back.root()->name()), "materials");
    EXPECT_EQ(str(back.root()->attributeValue(u"company")), "X");
}

TEST(SimpleXml, ValuesSurviveARoundTrip)
{
    // These values are ones a parser would alter if written plainly: it turns a tab or line break
    // in an attribute into a space and CR LF in text into LF, so they need character references.
    // The value of blanks must not be mistaken for layout.
    const QString values[] = {
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("tab\there, CR LF\r\nand a lone CR\r!"),
        QStringLiteral("quotes \" ' and <&> ]]>"),
        QString::fromUtf8("é € 😀 ☃"),
        QStringLiteral("   "),
    };
    // The single-byte encodings lack some of these characters: ISO-8859-1 has no euro sign, and
    // neither has the emoji or the snowman. The values must survive all the same.
    const char *encodings[] = {"UTF-8", "UTF-16", "ISO-8859-1", "windows-1252"};
    for (const char *encoding : encodings) {
        for (const QString &v : values) {
            XmlDocument doc;
            doc.setEncoding(encoding);
            XmlElement *root = doc.resetRoot("r");
            root->addAttribute("v", v);
            root->addChild("leaf")->setValue(v);

            XmlDocument back;
            back.loadFromBytes(doc.saveToBytes());
            EXPECT_EQ(str(back.encoding()), encoding);
            EXPECT_EQ(str(back.root()->attributeValue(u"v")), str(v)) << encoding;
            EXPECT_EQ(str(back.root()->findChild(u"leaf")->value()), str(v)) << encoding;

            // The string path involves no bytes, so the text must come back whichever encoding the
            // document is set to.
            back.loadFromString(doc.saveToString());
            EXPECT_EQ(str(back.root()->findChild(u"leaf")->value()), str(v)) << encoding;
        }
    }
}

TEST(SimpleXml, EncodingsOnDisk)
{
    XmlDocument doc;
    doc.resetRoot("r")->setValue(QString::fromUtf8("é€ж"));

    doc.setEncoding("windows-1252");
    // The euro sign is byte 80 in windows-1252, while U+0436 has no place there and becomes the
    // decimal reference 1078. In ISO-8859-1 below, the euro sign needs a reference too, 8364 for
    // U+20AC.
    EXPECT_EQ(doc.saveToBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                                            "<r>\xE9\x80&#1078;</r>\n"));
    doc.setEncoding("ISO-8859-1");
    EXPECT_EQ(doc.saveToBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                            "<r>\xE9&#8364;&#1078;</r>\n"));
    // A name the writer has no codec for is written, and declared, as UTF-8.
    doc.setEncoding("KOI8-R");
    EXPECT_EQ(doc.saveToBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<r>\xC3\xA9\xE2\x82\xAC\xD0\xB6</r>\n"));
    doc.setEncoding("UTF-16");
    // Little-endian with a byte-order mark. The length 6 is given because the literal contains
    // zero bytes, which would otherwise end it early.
    EXPECT_TRUE(doc.saveToBytes().startsWith(QByteArray("\xFF\xFE<\0?\0", 6)));

    // A byte-order mark wins over the declaration.
    XmlDocument back;
    // Decoded as windows-1252, the bytes C3 A9 would give two characters; the single é shows that
    // they were read as UTF-8.
    back.loadFromBytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xC3\xA9</r>");
    EXPECT_EQ(str(back.root()->value()), "é");
    // Without a declaration the bytes are UTF-8.
    back.loadFromBytes("<r>\xC3\xA9</r>");
    EXPECT_EQ(str(back.root()->value()), "é");
    EXPECT_EQ(str(back.encoding()), "UTF-8");
}

TEST(SimpleXml, CharactersXmlCannotCarryAreLeftOut)
{
    XmlDocument doc;
    XmlElement *root = doc.resetRoot("r");
    // U+0001 and an unpaired surrogate are not allowed in XML 1.0, even as references, so writing
    // them would make a file that cannot be read. They are dropped one by one and their neighbours
    // stay.
    root->setValue(QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0xD800) +
                   QStringLiteral("c"));
    root->addAttribute("v", QStringLiteral("x") + QChar(0x1B) + QStringLiteral("y"));

    XmlDocument back;
    back.loadFromBytes(doc.saveToBytes());
    EXPECT_EQ(str(back.root()->value()), "abc");
    EXPECT_EQ(str(back.root()->attributeValue(u"v")), "xy");
}

// A name the stream reader lets through but that is no XML name, or that
// the declared encoding cannot carry, could only be written mangled: the
// document is refused when read.
TEST(SimpleXml, NamesTheWriterCannotKeepAreRefused)
{
    // Lengths are passed where the input contains zero bytes. In the last two entries the
    // byte-order mark makes the name readable as UTF-8, yet the declared encoding has no U+0101,
    // and a name, unlike a value, cannot fall back on a character reference.
    const QByteArray bad[] = {
        QByteArray("<a b\0\0='1'/>", 12),
        QByteArray("<a\0/>", 5),
        "<a \xC3\x97='1'/>", // U+00D7 is no name character
        "<r><\xE2\x80\xA8/></r>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><\xC4\x81/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r \xC4\x81='1'/>",
    };
    // Printed as hex because a zero byte would cut the message short.
    for (const QByteArray &bytes : bad)
        EXPECT_TRUE(loadError(bytes).startsWith("XML error")) << bytes.toHex().constData();

    // Names within the encoding stay and come back.
    const QByteArray good[] = {
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><\xE9t\xE9 \xE0-b.c_1:d='1'/>",
        "<\xC4\x81 \xD0\xB6\xCC\x81='1'><x\xC2\xB7y/></\xC4\x81>",
    };
    // The second entry holds a combining accent and a middle dot, which XML permits inside a name
    // but not at its start.
    for (const QByteArray &bytes : good) {
        XmlDocument doc;
        ASSERT_NO_THROW(doc.loadFromBytes(bytes)) << bytes.constData();
        XmlDocument back;
        back.loadFromBytes(doc.saveToBytes());
        EXPECT_EQ(back.root()->name(), doc.root()->name());
        EXPECT_EQ(back.root()->attributes()[0].name, doc.root()->attributes()[0].name);
    }
}

TEST(SimpleXml, FilesRoundTrip)
{
    QTemporaryDir dir;
    XmlDocument doc;
    doc.loadFromFile(kDataDir + "materials_1252.xml");
    doc.saveToFile(dir.filePath("copy.xml"));

    XmlDocument back;
    back.loadFromFile(dir.filePath("copy.xml"));
    // Comparing the saved bytes covers the whole tree and its declaration at once.
    EXPECT_EQ(back.saveToBytes(), doc.saveToBytes());
    EXPECT_EQ(str(back.encoding()), "windows-1252");

    // Missing folders are not created; the save fails with the same exception type as a bad load.
    EXPECT_THROW(doc.saveToFile(dir.filePath("no/such/folder/x.xml")), EXmlError);
}

TEST(SimpleXml, LookupsIgnoreCaseAndFindTheFirstMatch)
{
    XmlDocument doc;
    doc.loadFromString(
        "<Root><List><Item id='1'/><item id='2'/><Other/></List><list><Item id='3'/></list></Root>");
    const XmlElement *root = doc.root();

    // Two children match without regard to case; the first, "List", is taken, hence id 1 and not
    // 3.
    EXPECT_EQ(str(root->findChild(u"LIST")->child(0)->attributeValue(u"ID")), "1");
    EXPECT_EQ(root->children(u"list").size(), 2);
    EXPECT_EQ(root->findChild(u"List")->children(u"ITEM").size(), 2);
    EXPECT_EQ(root->findChild(u"missing"), nullptr);

    // An empty path is the element itself. Below, blanks around a step are trimmed, empty steps
    // from doubled or trailing slashes are skipped, and a step without a match gives null.
    EXPECT_EQ(root->findPath(u""), root);
    EXPECT_EQ(root->findPath(u" list / item "), root->child(0)->child(0));
    EXPECT_EQ(root->findPath(u"list//other/"), root->child(0)->child(2));
    EXPECT_EQ(root->findPath(u"list/missing/item"), nullptr);
}

TEST(SimpleXml, EditingTheTree)
{
    XmlElement e("e");
    e.addAttribute("a", "1");
    e.setAttribute("A", "2"); // replaces, keeping the original name
    e.setAttribute("b", "3");
    ASSERT_EQ(e.attributeCount(), 2);
    EXPECT_EQ(str(e.attributes()[0].name), "a");
    EXPECT_EQ(str(e.attributes()[0].value), "2");
    EXPECT_TRUE(e.removeAttribute(u"B"));
    EXPECT_FALSE(e.removeAttribute(u"b"));
    EXPECT_EQ(str(e.attributeValue(u"b", "def")), "def");

    XmlElement *c1 = e.addChild("c1");
    XmlElement *c3 = e.addChild("c3");
    // Ownership passes to the parent, and the returned plain pointer stays usable for as long as
    // the element lives.
    XmlElement *c2 = e.insertChild(1, std::make_unique<XmlElement>("c2"));
    EXPECT_EQ(e.children(), QList<XmlElement *>({c1, c2, c3}));
    EXPECT_EQ(c2->parent(), &e);
    EXPECT_EQ(e.indexOf(c3), 2);

    c2->addChild("deep")->setValue("v");
    // The copy is deep and stands apart: it has no parent, its descendants are new objects, and
    // their parent links lead into the copy.
    std::unique_ptr<XmlElement> copy = e.clone();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(str(copy->findPath(u"c2/deep")->value()), "v");
    EXPECT_NE(copy->findPath(u"c2/deep"), c2->findChild(u"deep"));
    EXPECT_EQ(copy->findPath(u"c2")->parent(), copy.get());

    // Ownership comes back to the caller, so c2 remains valid through taken after it has left the
    // tree. An index past the end yields null.
    std::unique_ptr<XmlElement> taken = e.takeChild(1);
    EXPECT_EQ(taken.get(), c2);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(e.childCount(), 2);
    EXPECT_EQ(e.takeChild(5), nullptr);
    EXPECT_TRUE(e.removeChild(c1));
    // The element was already taken out, so it is no longer a child of e and nothing is removed.
    EXPECT_FALSE(e.removeChild(taken.get()));
    e.clearChildren();
    EXPECT_EQ(e.childCount(), 0);
}
