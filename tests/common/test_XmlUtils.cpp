/*
 * Exercises the helpers that find elements, read typed attributes and write them. Most tests parse
 * the same sample document afresh and compare the returned element pointers or values with the
 * expected ones, often from a table of rows. The reading helpers come in two kinds: those that
 * fall back to a default, and required ones that raise EXmlError, whose exact message is compared
 * through errorOf. Names match without regard to case throughout, while stored text keeps its case
 * and spaces.
 */
#include "common/XmlUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

std::string str(const QString &s)
{
    return s.toStdString();
}

// The message of the EXmlError that f raises, or "(no error)".
std::string errorOf(const std::function<void()> &f)
{
    // Only EXmlError is turned into text; an exception of another type escapes and fails the test.
    try {
        f();
    } catch (const EXmlError &e) {
        return str(e.message());
    }
    return "(no error)";
}

// Keeps the parsed document alive for as long as a test uses pointers to its elements.
struct Doc {
    XmlDocument doc;
    explicit Doc(const char *xml) { doc.loadFromString(QString::fromUtf8(xml)); }
    XmlElement *root() const { return doc.root(); }
};

// The root has three children: Layer at 0, list at 1 and a at 2. The ids X2 and x2 differ only in
// case, so a search that ignores case shows which one it takes first. The tabs are written as &#9;
// because a parser turns a literal tab in an attribute into a space.
const char *kSample = R"(<Material name="Concrete" int=" 42 " tabbed="&#9;7&#9;" neg="-3" big="99999999999"
            float=" 1.5 " comma="1,5" one=" 1 " two="2" zero="0" level="high" mid="mid" empty="">
  <Layer id="L1"/>
  <list>
    <item id="x1" v="a"/>
    <ITEM id="X2" v="b"/>
    <item id="x2" v="c"/>
    <item v="d"/>
  </list>
  <a><b depth="2"><c>text of c</c></b></a>
</Material>)";

} // namespace

TEST(XmlUtils, CheckTagMessages)
{
    Doc d(kSample);
    const XmlElement unnamed;
    struct Row {
        const XmlElement *elem;
        const char *expected;
        const char *message;
    };
    // The last two rows show that an empty tag name is an error only when some other name is
    // expected.
    const Row rows[] = {
        {d.root(), "material", "(no error)"},
        {d.root(), "MATERIAL", "(no error)"},
        {d.root(), "layer", "invalid tagname (Material) while waiting for layer"},
        {nullptr, "layer", "tag is not assigned while waiting for layer"},
        {&unnamed, "layer", "invalid empty tagname while waiting for layer"},
        {&unnamed, "", "(no error)"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(errorOf([&] { XmlCheckTag(r.elem, r.expected); }), r.message) << r.expected;
}

TEST(XmlUtils, RequiredChild)
{
    Doc d(kSample);
    XmlElement *root = d.root();

    EXPECT_EQ(XmlRequiredChild(root, "LAYER", false, true), root->child(0));
    // A null parent gives null even with both flags set: nothing is created and nothing is raised.
    EXPECT_EQ(XmlRequiredChild(nullptr, "Layer", true, true), nullptr);
    EXPECT_EQ(XmlRequiredChild(root, "Missing", false, false), nullptr);
    EXPECT_EQ(errorOf([&] { XmlRequiredChild(root, "Missing", false, true); }),
              "required tag Missing missing in Material");
    EXPECT_EQ(root->childCount(), 3); // the failing calls added nothing

    // The third argument asks for creation, the fourth for an error. With both set, the missing
    // child is created, so no error comes. It goes after the three existing children, at index 3,
    // and the lookup of "added" below finds it rather than making a fourth.
    XmlElement *created = XmlRequiredChild(root, "Added", true, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(root->child(3), created);
    EXPECT_EQ(str(created->name()), "Added");
    EXPECT_EQ(XmlRequiredChild(root, "added", true, true), created);
}

TEST(XmlUtils, FindChildByPath)
{
    Doc d(kSample);
    const XmlElement *root = d.root();
    const XmlElement *b = root->findChild(u"a")->findChild(u"b");

    EXPECT_EQ(XmlFindChild(root, " a / b "), b);
    // Empty steps are skipped, so a doubled slash changes nothing, and an empty path ends at the
    // starting element.
    EXPECT_EQ(XmlFindChild(root, "a//b"), b);
    EXPECT_EQ(XmlFindChild(root, "A/B/C")->value(), "text of c");
    EXPECT_EQ(XmlFindChild(root, ""), root);
    EXPECT_EQ(XmlFindChild(root, "a/x/c"), nullptr);
    EXPECT_EQ(XmlFindChild(nullptr, "a"), nullptr);
}

TEST(XmlUtils, FindChildByAttr)
{
    Doc d(kSample);
    const XmlElement *root = d.root();
    const XmlElement *list = root->findChild(u"list");

    struct Row {
        const char *path;
        const char *attr;
        const char *value;
        const XmlElement *hit;
    };
    // The path is split at its last slash: the front part leads to the parent, the rest names the
    // children to scan. For "X2" the scan passes x1 at index 0 and stops at X2 at index 1, before
    // x2 at index 2.
    const Row rows[] = {
        {"list/item", "id", "X2", list->child(1)}, // value and name in any ASCII case
        {"list/item", "ID", "x1", list->child(0)},
        {"list/item", "", "", list->child(0)},   // first item whatever its attributes
        {"list/item", "", "x1", nullptr},        // a value needs an attribute name
        {"list/item", "id", "", list->child(3)}, // a missing attribute counts as empty
        {"list/item", "id", "x9", nullptr},
        {" list /item", "id", "x1", list->child(0)}, // parent path trimmed
        {"list/ item", "id", "x1", nullptr},         // last name taken as it is
        {"Layer", "id", "l1", root->child(0)},       // no "/": children of the element itself
        {"nope/item", "id", "x1", nullptr},
    };
    for (const Row &r : rows)
        EXPECT_EQ(XmlFindChildByAttr(root, r.path, r.attr, r.value), r.hit) << r.path << " " << r.attr;
}

TEST(XmlUtils, FindInChildrenByAttr)
{
    Doc d("<db><entry><meta key='k1'/></entry><Entry><meta key='k2'/></Entry><other><meta "
          "key='k3'/></other></db>");
    const XmlElement *root = d.root();

    // Goes down two levels: each child named entry is searched for a meta with the key. K2 is
    // found under the second child, written Entry; k3 sits under other and is not reached. Empty
    // names match nothing here, unlike the empty path of XmlFindChild.
    EXPECT_EQ(XmlFindInChildrenByAttr(root, "entry", "meta", "key", "K2"), root->child(1)->child(0));
    EXPECT_EQ(XmlFindInChildrenByAttr(root, "entry", "meta", "key", "k3"), nullptr);
    EXPECT_EQ(XmlFindInChildrenByAttr(root, "", "meta", "key", "k1"), nullptr);
    EXPECT_EQ(XmlFindInChildrenByAttr(root, "entry", "", "key", "k1"), nullptr);
}

TEST(XmlUtils, ReadingByPathWithDefaults)
{
    Doc d(kSample);
    const XmlElement *root = d.root();

    EXPECT_EQ(str(XmlGetAttr(root, "a/b", "DEPTH", "def")), "2");
    // An empty attribute name reads the text of the element itself.
    EXPECT_EQ(str(XmlGetAttr(root, "a/b/c", "", "def")), "text of c");
    EXPECT_EQ(str(XmlGetAttr(root, "a/b", "missing", "def")), "def");
    EXPECT_EQ(str(XmlGetAttr(root, "a/missing", "", "def")), "def");
    EXPECT_EQ(str(XmlGetAttr(nullptr, "", "name", "def")), "def");

    struct Row {
        const char *attr;
        int asInt;      // default 7
        double asFloat; // default 2.5
        bool asBool;    // default true
    };
    // Numbers may have blanks or tabs around them, but text that does not fit the type gives the
    // default: 1.5 is not cut to 1, a comma is no decimal point, and 99999999999 exceeds a 32-bit
    // int while a double holds it exactly.
    const Row rows[] = {
        {"int", 42, 42, true},     {"tabbed", 7, 7, true},
        {"neg", -3, -3, true},     {"big", 7, 99999999999.0, true},
        {"float", 7, 1.5, true},   {"comma", 7, 2.5, true},
        {"one", 1, 1, true},       {"two", 2, 2, true},
        {"zero", 0, 0, false},     {"empty", 7, 2.5, true},
        {"missing", 7, 2.5, true},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(XmlGetAttrInt(root, "", r.attr, 7), r.asInt) << r.attr;
        EXPECT_EQ(XmlGetAttrFloat(root, "", r.attr, 2.5), r.asFloat) << r.attr;
        EXPECT_EQ(XmlGetAttrBool(root, "", r.attr, true), r.asBool) << r.attr;
    }
    // With the row above, this shows that 2 is neither true nor false: the caller's default
    // decides.
    EXPECT_FALSE(XmlGetAttrBool(root, "", "two", false));
    EXPECT_FALSE(XmlGetAttrBool(root, "", "missing", false));
    EXPECT_EQ(XmlGetAttrInt(root, "a/b", "depth", 0), 2);
    EXPECT_EQ(XmlGetAttrFloat(root, "nowhere", "x", -1.25), -1.25);
}

TEST(XmlUtils, AttributesOfTheElement)
{
    Doc d(kSample);
    const XmlElement *root = d.root();

    EXPECT_EQ(str(XmlRequiredAttr(root, "NAME").value), "Concrete");
    // Strings come back with their blanks, although the same attribute reads as the number 1.5
    // below.
    EXPECT_EQ(str(XmlRequiredAttrStr(root, "float")), " 1.5 ");
    EXPECT_EQ(str(XmlAttrStrDef(root, "missing", "def")), "def");
    // The default replaces a missing attribute only; one that is present but empty stays empty.
    // The numeric readers differ and also use the default for unreadable text, as with comma
    // below.
    EXPECT_EQ(str(XmlAttrStrDef(root, "empty", "def")), "");
    EXPECT_EQ(XmlRequiredAttrInt(root, "int"), 42);
    EXPECT_EQ(XmlRequiredAttrInt(root, "tabbed"), 7);
    EXPECT_EQ(XmlAttrIntDef(root, "comma", 5), 5);
    EXPECT_EQ(XmlAttrIntDef(root, "neg", 5), -3);
    EXPECT_EQ(XmlRequiredAttrFloat(root, "float"), 1.5);
    EXPECT_EQ(XmlAttrFloatDef(root, "comma", 9), 9);
    EXPECT_EQ(XmlAttrFloatDef(root, "missing", 9), 9);
    EXPECT_TRUE(XmlAttrBoolDef(root, "one", false));
    EXPECT_FALSE(XmlAttrBoolDef(root, "zero", true));
    EXPECT_TRUE(XmlAttrBoolDef(root, "two", true));
    EXPECT_FALSE(XmlAttrBoolDef(root, "missing", false));

    const QStringList choices{"none", " low", "HIGH"};
    // The result is the index in the list, here 2, since "high" matches "HIGH" without regard to
    // case.
    EXPECT_EQ(XmlRequiredAttrEnum(root, "level", choices), 2);
}

TEST(XmlUtils, AttributeErrorMessages)
{
    Doc d(kSample);
    const XmlElement *root = d.root();
    const QStringList choices{"none", " low", "HIGH"};

    struct Row {
        std::function<void()> call;
        const char *message;
    };
    // A missing attribute is reported before its type matters, so the first five messages are
    // alike. Type errors quote the raw value, blanks included, whereas the choices are listed
    // trimmed. With a null element the message ends in an empty tag name.
    const Row rows[] = {
        {[&] { XmlRequiredAttr(root, "nope"); }, "required attribute nope not found in tag Material"},
        {[&] { XmlRequiredAttrStr(root, "nope"); }, "required attribute nope not found in tag Material"},
        {[&] { XmlRequiredAttrInt(root, "nope"); }, "required attribute nope not found in tag Material"},
        {[&] { XmlRequiredAttrFloat(root, "nope"); }, "required attribute nope not found in tag Material"},
        {[&] { XmlRequiredAttrEnum(root, "nope", choices); },
         "required attribute nope not found in tag Material"},
        {[&] { XmlRequiredAttrInt(root, "float"); },
         "attribute float in tag Material must be an integer and not ( 1.5 )"},
        {[&] { XmlRequiredAttrInt(root, "big"); },
         "attribute big in tag Material must be an integer and not (99999999999)"},
        {[&] { XmlRequiredAttrInt(root, "empty"); },
         "attribute empty in tag Material must be an integer and not ()"},
        {[&] { XmlRequiredAttrFloat(root, "comma"); },
         "attribute comma in tag Material must be a float and not (1,5)"},
        {[&] { XmlRequiredAttrEnum(root, "mid", choices); },
         "attribute mid in tag Material must be one of (none|low|HIGH) and not (mid)"},
        {[&] { XmlRequiredAttr(nullptr, "x"); }, "required attribute x not found in tag "},
    };
    for (const Row &r : rows)
        EXPECT_EQ(errorOf(r.call), r.message);
}

TEST(XmlUtils, WritersAppendInInvariantForm)
{
    XmlElement e("e");
    XmlSetAttr(&e, "s", "x");
    XmlSetAttr(&e, "s", "y"); // appended again, not replaced
    // The result tells whether the attribute was written. The comparison with the default heeds
    // case, so "Same" is written and "same" is not.
    EXPECT_FALSE(XmlSetAttrUnlessDefault(&e, "u", "same", "same"));
    EXPECT_TRUE(XmlSetAttrUnlessDefault(&e, "u", "Same", "same"));
    XmlSetAttrFloat(&e, "f", 0.00001);
    EXPECT_FALSE(XmlSetAttrFloatUnlessDefault(&e, "fd", 0, 0));
    EXPECT_TRUE(XmlSetAttrFloatUnlessDefault(&e, "fd", -2.5, 0));
    // NaN never equals itself, so it is written even when the default is NaN too.
    EXPECT_TRUE(XmlSetAttrFloatUnlessDefault(&e, "nan", std::nan(""), std::nan("")));
    XmlSetAttrInt(&e, "i", std::numeric_limits<qint64>::min());
    EXPECT_FALSE(XmlSetAttrIntUnlessDefault(&e, "id", 3, 3));
    EXPECT_TRUE(XmlSetAttrIntUnlessDefault(&e, "id", 4, 3));

    QStringList written;
    for (const XmlAttribute &a : e.attributes())
        written.append(a.name + u'=' + a.value);
    // The order is that of the calls, and the three skipped writes leave no trace.
    EXPECT_EQ(written, QStringList({"s=x", "s=y", "u=Same", "f=1E-5", "fd=-2.5", "nan=NAN",
                                    "i=-9223372036854775808", "id=4"}));

    // Nothing to write into.
    XmlSetAttr(nullptr, "s", "x");
    // The value differs from the default, so only the null element makes this false.
    EXPECT_FALSE(XmlSetAttrFloatUnlessDefault(nullptr, "f", 1, 0));
}
