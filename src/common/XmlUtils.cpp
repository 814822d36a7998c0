/*
 * Reads and writes typed values on an XML element tree. Reading by path finds the element with
 * XmlFindChild and takes its text through XmlGetAttr, which the integer, float and boolean readers
 * then parse. Reading on the element itself goes through XmlRequiredAttr where a value must exist,
 * and falls back to the default elsewhere. Integers share one strict parser, and numbers are
 * trimmed of blanks before parsing. The writers format the value and append it as an attribute.
 */
#include "common/XmlUtils.h"

#include "common/StrUtils.h"

#include <limits>

namespace
{

// Changes A to Z only, so u'Q' becomes u'q' while an accented capital stays different from its
// small form, whatever the locale.
char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameTextAscii(QStringView a, QStringView b)
{
    // Equal lengths are needed before the loop, which indexes b with the range of a.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    return true;
}

// A decimal integer: an optional sign and at least one digit, nothing else.
bool tryDecimalInt(const QString &text, int &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign both end here, since no digit follows.
    if (i == text.size())
        return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
        // The limit is one above the largest int so that the digits of -2147483648 get through;
        // the sign is applied later. Testing after each digit also keeps n far from overflowing on
        // a long row of digits.
        if (n > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        n = -n;
    // Without a minus sign 2147483648 passes the loop and is refused here. The output is assigned
    // only after this test, so a failed parse leaves the caller's value unchanged.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    value = int(n);
    return true;
}

QString tagName(const XmlElement *Elem)
{
    // Lets the error messages be built for an absent element too; the tag name is then empty.
    return Elem ? Elem->name() : QString();
}

[[noreturn]] void raiseMissingAttr(const XmlElement *Elem, const QString &Name)
{
    throw EXmlError(QStringLiteral("required attribute ") + Name + QStringLiteral(" not found in tag ") +
                    tagName(Elem));
}

QString badValuePrefix(const XmlElement *Elem, const QString &Name)
{
    return QStringLiteral("attribute ") + Name + QStringLiteral(" in tag ") + tagName(Elem);
}

} // namespace

// ------------------------------------------------------- checks, navigation

void XmlCheckTag(const XmlElement *Elem, const QString &Expected)
{
    if (!Elem)
        throw EXmlError(QStringLiteral("tag is not assigned while waiting for ") + Expected);
    if (sameTextAscii(Elem->name(), Expected))
        return;
    // Tested after the comparison, so an empty Expected accepts an empty name; otherwise the empty
    // name gets its own message.
    if (Elem->name().isEmpty())
        throw EXmlError(QStringLiteral("invalid empty tagname while waiting for ") + Expected);
    throw EXmlError(QStringLiteral("invalid tagname (") + Elem->name() +
                    QStringLiteral(") while waiting for ") + Expected);
}

XmlElement *XmlRequiredChild(XmlElement *Elem, const QString &Name, bool CreateIfMissing, bool Required)
{
    if (!Elem)
        return nullptr;
    if (XmlElement *c = Elem->findChild(Name))
        return c;
    // Creation is tried before the error, so Required has no effect when CreateIfMissing is set.
    if (CreateIfMissing)
        return Elem->addChild(Name);
    if (Required)
        throw EXmlError(QStringLiteral("required tag ") + Name + QStringLiteral(" missing in ") +
                        Elem->name());
    return nullptr;
}

XmlElement *XmlFindChild(const XmlElement *Elem, const QString &Path)
{
    return Elem ? Elem->findPath(Path) : nullptr;
}

XmlElement *XmlFindChildByAttr(const XmlElement *Elem, const QString &Path, const QString &AttrName,
                               const QString &AttrValue)
{
    if (AttrName.isEmpty() && !AttrValue.isEmpty())
        return nullptr;
    // "a/b/c" splits into the parent path "a/b" and the name "c". A path without a slash leaves
    // the parent path empty, so the children of Elem itself are searched.
    const qsizetype slash = Path.lastIndexOf(u'/');
    const QString parentPath = slash < 0 ? QString() : Path.left(slash);
    const QString lastName = slash < 0 ? Path : Path.mid(slash + 1);
    const XmlElement *parent = XmlFindChild(Elem, parentPath);
    if (!parent)
        return nullptr;
    for (qsizetype i = 0; i < parent->childCount(); ++i) {
        XmlElement *c = parent->child(i);
        if (!sameTextAscii(c->name(), lastName))
            continue;
        if (AttrName.isEmpty() || sameTextAscii(c->attributeValue(AttrName), AttrValue))
            return c;
    }
    return nullptr;
}

XmlElement *XmlFindInChildrenByAttr(const XmlElement *Elem, const QString &ChildName, const QString &Path,
                                    const QString &AttrName, const QString &AttrValue)
{
    if (!Elem || ChildName.isEmpty() || Path.isEmpty())
        return nullptr;
    for (qsizetype i = 0; i < Elem->childCount(); ++i) {
        const XmlElement *c = Elem->child(i);
        if (!sameTextAscii(c->name(), ChildName))
            continue;
        // A child without a match does not end the search; the next sibling of the same name is
        // tried.
        if (XmlElement *hit = XmlFindChildByAttr(c, Path, AttrName, AttrValue))
            return hit;
    }
    return nullptr;
}

// ---------------------------------------------------------- reading by path

QString XmlGetAttr(const XmlElement *Elem, const QString &Path, const QString &AttrName,
                   const QString &Default)
{
    const XmlElement *e = XmlFindChild(Elem, Path);
    if (!e)
        return Default;
    // With no attribute name the element's text is returned even when it is empty; Default is used
    // here only for a missing element.
    if (AttrName.isEmpty())
        return e->value();
    return e->attributeValue(AttrName, Default);
}

int XmlGetAttrInt(const XmlElement *Elem, const QString &Path, const QString &AttrName, int Default)
{
    int value = Default;
    // A missing value arrives as Default written in digits and parses back to the same number.
    // Empty or malformed text fails to parse and gives Default directly.
    if (!tryDecimalInt(TrimBlanks(XmlGetAttr(Elem, Path, AttrName, QString::number(Default))), value))
        return Default;
    return value;
}

double XmlGetAttrFloat(const XmlElement *Elem, const QString &Path, const QString &AttrName, double Default)
{
    return StrToFloatDefInv(TrimBlanks(XmlGetAttr(Elem, Path, AttrName, FloatToStrInv(Default))), Default);
}

bool XmlGetAttrBool(const XmlElement *Elem, const QString &Path, const QString &AttrName, bool Default)
{
    // The value is parsed as an integer, so "01" and "+1" count as true here, whereas
    // XmlAttrBoolDef compares the text and gives Default for them.
    switch (XmlGetAttrInt(Elem, Path, AttrName, Default ? 1 : 0)) {
    case 1:
        return true;
    case 0:
        return false;
    default:
        return Default;
    }
}

// -------------------------------------------------- attributes of an element

const XmlAttribute &XmlRequiredAttr(const XmlElement *Elem, const QString &Name)
{
    const XmlAttribute *a = Elem ? Elem->attribute(Name) : nullptr;
    // raiseMissingAttr does not return, so the pointer is never null at the dereference below. An
    // absent element is reported the same way as a missing attribute.
    if (!a)
        raiseMissingAttr(Elem, Name);
    return *a;
}

QString XmlRequiredAttrStr(const XmlElement *Elem, const QString &Name)
{
    return XmlRequiredAttr(Elem, Name).value;
}

QString XmlAttrStrDef(const XmlElement *Elem, const QString &Name, const QString &Default)
{
    return Elem ? Elem->attributeValue(Name, Default) : Default;
}

int XmlRequiredAttrInt(const XmlElement *Elem, const QString &Name)
{
    // Kept untrimmed so that the message quotes the value exactly as stored; only the parser sees
    // the trimmed text.
    const QString &raw = XmlRequiredAttr(Elem, Name).value;
    int value = 0;
    if (!tryDecimalInt(TrimBlanks(raw), value))
        throw EXmlError(badValuePrefix(Elem, Name) + QStringLiteral(" must be an integer and not (") + raw +
                        QStringLiteral(")"));
    return value;
}

int XmlAttrIntDef(const XmlElement *Elem, const QString &Name, int Default)
{
    const XmlAttribute *a = Elem ? Elem->attribute(Name) : nullptr;
    int value = Default;
    // The null test must come first, because the parser's argument reads the attribute.
    if (!a || !tryDecimalInt(TrimBlanks(a->value), value))
        return Default;
    return value;
}

double XmlRequiredAttrFloat(const XmlElement *Elem, const QString &Name)
{
    const QString &raw = XmlRequiredAttr(Elem, Name).value;
    double value = 0;
    if (!TryStrToFloatInv(TrimBlanks(raw), value))
        throw EXmlError(badValuePrefix(Elem, Name) + QStringLiteral(" must be a float and not (") + raw +
                        QStringLiteral(")"));
    return value;
}

double XmlAttrFloatDef(const XmlElement *Elem, const QString &Name, double Default)
{
    const XmlAttribute *a = Elem ? Elem->attribute(Name) : nullptr;
    return a ? StrToFloatDefInv(TrimBlanks(a->value), Default) : Default;
}

bool XmlAttrBoolDef(const XmlElement *Elem, const QString &Name, bool Default)
{
    const XmlAttribute *a = Elem ? Elem->attribute(Name) : nullptr;
    if (!a)
        return Default;
    // An exact text comparison after trimming: " 1 " is true, while "true" or "01" gives Default.
    const QString v = TrimBlanks(a->value);
    if (v == u"1")
        return true;
    if (v == u"0")
        return false;
    return Default;
}

int XmlRequiredAttrEnum(const XmlElement *Elem, const QString &Name, const QStringList &Choices)
{
    const QString &raw = XmlRequiredAttr(Elem, Name).value;
    const int index = IndexOfStrInArray(raw, Choices);
    if (index >= 0)
        return index;
    // Built only for the error message: the choices " a" and "b " are listed as (a|b).
    QStringList trimmed;
    trimmed.reserve(Choices.size());
    for (const QString &c : Choices)
        trimmed.append(TrimBlanks(c));
    throw EXmlError(badValuePrefix(Elem, Name) + QStringLiteral(" must be one of (") + trimmed.join(u'|') +
                    QStringLiteral(") and not (") + raw + QStringLiteral(")"));
}

// ------------------------------------------------------------------ writing

void XmlSetAttr(XmlElement *Elem, const QString &Name, const QString &Value)
{
    if (Elem)
        Elem->addAttribute(Name, Value);
}

bool XmlSetAttrUnlessDefault(XmlElement *Elem, const QString &Name, const QString &Value,
                             const QString &Default)
{
    // This comparison respects case, unlike the lookups above: "Yes" against a Default of "yes" is
    // written. A null and an empty string count as equal.
    if (!Elem || Value == Default)
        return false;
    Elem->addAttribute(Name, Value);
    return true;
}

void XmlSetAttrFloat(XmlElement *Elem, const QString &Name, double Value)
{
    if (Elem)
        Elem->addAttribute(Name, FloatToStrInv(Value));
}

bool XmlSetAttrFloatUnlessDefault(XmlElement *Elem, const QString &Name, double Value, double Default)
{
    // A NaN compares unequal to everything, itself included.
    if (!Elem || Value == Default)
        return false;
    // There is no tolerance: 0.1 + 0.2 against a Default of 0.3 differs in the last bits and is
    // written.
    Elem->addAttribute(Name, FloatToStrInv(Value));
    return true;
}

// Takes 64 bits, but the integer readers above accept only the range of int: 2147483648 read back
// gives the default or raises.
void XmlSetAttrInt(XmlElement *Elem, const QString &Name, qint64 Value)
{
    if (Elem)
        Elem->addAttribute(Name, QString::number(Value));
}

bool XmlSetAttrIntUnlessDefault(XmlElement *Elem, const QString &Name, qint64 Value, qint64 Default)
{
    if (!Elem || Value == Default)
        return false;
    Elem->addAttribute(Name, QString::number(Value));
    return true;
}
