/*
 * Reads XML into a tree of elements that own their children, and writes such a tree back as text
 * or bytes. Loading settles the byte encoding first, then one parse loop builds the tree with a
 * stack of open elements; the document takes the new root and encoding only if that succeeds, and
 * EXmlError reports a failure. Saving builds the whole text first and then encodes it, with
 * codecOf behind both the declared name and the bytes so that they agree. Lookups by name ignore
 * case and take the first match.
 */
#include "common/SimpleXml.h"

#include "common/FileUtils.h"
#include "common/Win1252.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

namespace
{

// No file of the program nests anywhere near this deep; the cap keeps a
// hostile file from exhausting the stack when the tree is copied or freed.
constexpr int MaxDepth = 512;

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringView trimBlanks(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && (s[from] == u' ' || s[from] == u'\t'))
        ++from;
    while (to > from && (s[to - 1] == u' ' || s[to - 1] == u'\t'))
        --to;
    return s.sliced(from, to - from);
}

enum class Codec { Utf8, Utf16, Latin1, Win1252 };

// Whatever is not listed, an empty name included, counts as UTF-8, which is why declaredEncoding
// has to correct the name before it is written.
Codec codecOf(const QString &encoding)
{
    const QString e = encoding.trimmed().toLower();
    if (e == u"utf-16" || e == u"utf16")
        return Codec::Utf16;
    if (e == u"iso-8859-1" || e == u"iso8859-1" || e == u"iso_8859-1" || e == u"latin1" || e == u"latin-1" ||
        e == u"l1")
        return Codec::Latin1;
    if (e == u"windows-1252" || e == u"cp1252" || e == u"win-1252" || e == u"x-cp1252")
        return Codec::Win1252;
    return Codec::Utf8;
}

// The name in the declaration of the document as written.
QString declaredEncoding(const QString &encoding)
{
    const QString e = encoding.trimmed();
    if (e.isEmpty())
        return QStringLiteral("UTF-8");
    // An encoding the writer does not produce ends up as UTF-8 bytes, so the declaration must say
    // so: "iso-8859-15" is written as "UTF-8", while "Windows-1252" keeps its own spelling.
    if (codecOf(e) == Codec::Utf8 && e.compare(u"utf-8", Qt::CaseInsensitive) != 0 &&
        e.compare(u"utf8", Qt::CaseInsensitive) != 0)
        return QStringLiteral("UTF-8");
    return e;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters that XML 1.0 cannot carry at all (not even as a reference) are
// left out; writing them would make the whole file unreadable. A surrogate
// only survives as half of a well-formed pair.
inline bool keptAt(const QChar *p, qsizetype i, qsizetype n, int &width)
{
    // width tells the caller how far to step: the pair D83D DE00 gives 2 and is kept, a lone D83D
    // gives 1 and is dropped. A pair needs no isXmlChar test because XML allows all code points
    // above FFFF.
    const char16_t c = p[i].unicode();
    width = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate()) {
        width = 2;
        return true;
    }
    return !QChar::isSurrogate(c) && isXmlChar(c);
}

// Tells whether anything of the value is left after filtering. A value holding only U+0001 counts
// as none, so its element can still be written as an empty tag.
bool hasXmlContent(const QString &s)
{
    const QChar *p = s.constData();
    const qsizetype n = s.size();
    int width = 1;
    for (qsizetype i = 0; i < n; i += width)
        if (keptAt(p, i, n, width))
            return true;
    return false;
}

// The serialiser writes straight into one growing buffer. Its layout rules
// (where line breaks and indents go, what is escaped) are those of
// QXmlStreamWriter, whose output the files of the program were always
// written in; only the per-call temporaries of that writer are gone.
class XmlTextWriter
{
  public:
    // m_bodyStart marks where the tree begins in a buffer that already holds the declaration, so
    // the declaration has to be appended before the writer is made. An indent of 0 or less turns
    // off line breaks and indents.
    XmlTextWriter(QString &out, int indent)
        : m_out(out), m_autoFormatting(indent > 0), m_indent(qMax(indent, 0))
    {
        m_bodyStart = out.size();
    }

    // Writes the element and, by recursion, its subtree. The value goes out before the children,
    // so text that stood between or after them in a loaded file moves to the front.
    void writeElement(const XmlElement &e)
    {
        const bool hasValue = hasXmlContent(e.value());
        const bool empty = !hasValue && e.childCount() == 0;
        startElement(e.name(), empty);
        for (const XmlAttribute &a : e.attributes()) {
            m_out += u' ';
            appendClean(a.name);
            m_out += u"=\"";
            appendEscaped(a.value, true);
            m_out += u'"';
        }
        // No endElement call here: the tag stays open and the next finishStartElement writes "/>"
        // and takes the depth back.
        if (empty)
            return;
        if (hasValue) {
            finishStartElement(true);
            appendEscaped(e.value(), false);
        }
        for (qsizetype i = 0; i < e.childCount(); ++i)
            writeElement(*e.child(i));
        endElement(e.name());
    }

    // An empty element keeps its start tag open until something follows; at
    // the end of the document nothing does, so close it here.
    void finish() { finishStartElement(false); }

  private:
    // finishStartElement closes a tag still open and reports whether text was written just before.
    // After text no line break is added, since it would be read back as part of the parent's
    // value: in "<a>x<b/>" the child follows the x directly.
    void startElement(const QString &name, bool empty)
    {
        if (!finishStartElement(false) && m_autoFormatting)
            indent(m_depth);
        ++m_depth;
        m_out += u'<';
        appendClean(name);
        m_inStartElement = m_lastWasStartElement = true;
        m_inEmptyElement = empty;
    }

    void endElement(const QString &name)
    {
        if (m_depth == 0)
            return;
        if (m_inStartElement && !m_inEmptyElement) {
            m_out += u"/>";
            m_lastWasStartElement = m_inStartElement = false;
            --m_depth;
            return;
        }
        // finishStartElement has to run first, since closing an empty last child lowers the
        // m_depth that the indent uses. After text it returns true, so the end tag follows
        // directly and the value gains no trailing blanks.
        if (!finishStartElement(false) && !m_lastWasStartElement && m_autoFormatting)
            indent(m_depth - 1);
        if (m_depth == 0)
            return;
        m_lastWasStartElement = false;
        --m_depth;
        m_out += u"</";
        appendClean(name);
        m_out += u'>';
    }

    // Closes the start tag if one is open. The return value is the contents flag of the previous
    // call, not of this one; that is how startElement and endElement learn whether text came just
    // before.
    bool finishStartElement(bool contents)
    {
        const bool hadSomethingWritten = m_wroteSomething;
        m_wroteSomething = contents;
        if (!m_inStartElement)
            return hadSomethingWritten;
        if (m_inEmptyElement) {
            m_out += u"/>";
            --m_depth;
            m_lastWasStartElement = false;
        } else {
            m_out += u'>';
        }
        m_inStartElement = m_inEmptyElement = false;
        return hadSomethingWritten;
    }

    // The tree opens without the writer's leading line break.
    void indent(int level)
    {
        if (m_out.size() > m_bodyStart)
            m_out += u'\n';
        const qsizetype n = qsizetype(level) * m_indent;
        if (n <= 0)
            return;
        // The blanks are kept between calls and at least doubled when too few. Level 3 with an
        // indent of 2 appends 6 of them.
        if (m_spaces.size() < n)
            m_spaces.fill(u' ', qMax(n, 2 * m_spaces.size()));
        m_out.append(m_spaces.constData(), n);
    }

    // run marks the first character not yet copied. Text is appended in whole stretches, and a
    // dropped character only moves run past itself: "a", U+0001, "b" is appended as "a" and then
    // "b".
    void appendClean(const QString &s)
    {
        const QChar *p = s.constData();
        const qsizetype n = s.size();
        qsizetype run = 0;
        int width = 1;
        for (qsizetype i = 0; i < n; i += width) {
            if (!keptAt(p, i, n, width)) {
                m_out.append(p + run, i - run);
                run = i + width;
            }
        }
        m_out.append(p + run, n - run);
    }

    // A lone CR in text would come back as LF after the reader's line-end
    // normalisation, so it is written as a character reference too.
    void appendEscaped(const QString &s, bool inAttribute)
    {
        const QChar *p = s.constData();
        const qsizetype n = s.size();
        qsizetype run = 0;
        int width = 1;
        for (qsizetype i = 0; i < n; i += width) {
            const char16_t c = p[i].unicode();
            QStringView replacement;
            if (c < 0x80) {
                // A surrogate pair just before may have left width at 2; unless it is set back,
                // the next character would be skipped.
                width = 1;
                switch (c) {
                case u'<':
                    replacement = u"&lt;";
                    break;
                case u'>':
                    replacement = u"&gt;";
                    break;
                case u'&':
                    replacement = u"&amp;";
                    break;
                case u'"':
                    replacement = u"&quot;";
                    break;
                case u'\r':
                    replacement = u"&#13;";
                    break;
                // XML readers turn a bare tab or line feed in an attribute value into a space, so
                // there they go out as references; in element text they survive as they are.
                case u'\t':
                    if (inAttribute)
                        replacement = u"&#9;";
                    break;
                case u'\n':
                    if (inAttribute)
                        replacement = u"&#10;";
                    break;
                default:
                    if (c < 0x20) {
                        m_out.append(p + run, i - run);
                        run = i + 1;
                    }
                    break;
                }
            } else if (!keptAt(p, i, n, width)) {
                m_out.append(p + run, i - run);
                run = i + width;
                continue;
            }
            if (!replacement.isNull()) {
                m_out.append(p + run, i - run);
                m_out.append(replacement);
                run = i + 1;
            }
        }
        m_out.append(p + run, n - run);
    }

    QString &m_out;
    QString m_spaces;
    qsizetype m_bodyStart = 0;
    bool m_autoFormatting = false;
    int m_indent = 0;
    int m_depth = 0;
    bool m_inStartElement = false;
    bool m_inEmptyElement = false;
    bool m_lastWasStartElement = false;
    bool m_wroteSomething = false;
};

// Characters beyond a single-byte code page go out as references; the
// serialised tree has no other place for them than text and values.
QByteArray encodeSingleByte(const QString &text, Codec codec)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int b = -1;
        if (codec == Codec::Latin1)
            b = c < 0x100 ? int(c) : -1;
        else
            b = Win1252::unicodeToByte(c);
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        // A pair must become one reference, as a reference to either half alone is illegal. In
        // Latin-1 the euro sign gives "&#8364;", and D83D DE00 gives "&#128512;" with ++i
        // consuming the low half.
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, text[++i].unicode());
        out.append("&#").append(QByteArray::number(quint32(cp))).append(';');
    }
    return out;
}

// The encoding named in a declaration at the very start of the bytes.
QByteArray sniffDeclaredEncoding(const QByteArray &bytes)
{
    // Works on the raw bytes before any decoding. Whenever a piece is missing the result is empty,
    // which leaves the detection to QXmlStreamReader.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray decl = bytes.left(end);
    qsizetype p = decl.indexOf("encoding");
    if (p < 0)
        return {};
    // Steps over the 8 letters of "encoding". Blanks may stand on either side of the equals sign,
    // and the value ends at the same kind of quote that opened it.
    p += 8;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n'))
        ++p;
    if (p >= decl.size() || decl[p] != '=')
        return {};
    ++p;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n'))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return {};
    const char quote = decl[p];
    const qsizetype close = decl.indexOf(quote, p + 1);
    if (close < 0)
        return {};
    return decl.mid(p + 1, close - p - 1);
}

// Digits, the hyphen and the full stop are left out here and join in isNameChar, so "a1" is a name
// and "1a" is not.
bool isNameStartChar(char32_t c)
{
    return c == u':' || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Whether name is an XML name that a document in that encoding can carry.
// The stream reader lets some other names through; the writer could only
// mangle them (dropping characters, or writing a character reference,
// which no reader takes inside a name), so such a document is refused.
bool isWritableName(QStringView name, Codec codec)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool first = i == 0;
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return false;
        }
        if (!(first ? isNameStartChar(c) : isNameChar(c)))
            return false;
        // The range test comes before the cast, which would cut 10041 (hex) down to 0041 and let
        // it pass as "A". In Latin-1 a name with U+00E9 passes and one with U+03A9 is refused.
        if ((codec == Codec::Latin1 && c > 0xFF) ||
            (codec == Codec::Win1252 && (c > 0xFFFF || Win1252::unicodeToByte(char16_t(c)) < 0)))
            return false;
    }
    return true;
}

struct ParseResult {
    std::unique_ptr<XmlElement> root;
    QString encoding;
};

// Runs the reader to its end and returns the tree with its encoding name, or throws EXmlError with
// the position. The tree hangs on result.root from the first element on, so a throw frees what was
// built.
ParseResult parse(QXmlStreamReader &r)
{
    // Qualified names and namespace declarations stay plain names and
    // attributes, in the order of the file.
    r.setNamespaceProcessing(false);

    ParseResult result;
    struct Open {
        XmlElement *element;
        QString text;        // all character data
        QString significant; // without the whitespace-only runs
    };
    std::vector<Open> stack;

    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            result.encoding = r.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement: {
            // raiseError makes atEnd true, so after this break the loop stops and the error is
            // thrown below. The root opens at stack size 0, so 512 nested levels pass and the
            // 513th fails.
            if (stack.size() >= size_t(MaxDepth)) {
                r.raiseError(QStringLiteral("Elements nested deeper than %1 levels.").arg(MaxDepth));
                break;
            }
            const Codec codec = codecOf(result.encoding);
            bool namesOk = isWritableName(r.qualifiedName(), codec);
            for (const QXmlStreamAttribute &a : r.attributes())
                namesOk = namesOk && isWritableName(a.qualifiedName(), codec);
            if (!namesOk) {
                r.raiseError(QStringLiteral("Invalid name of an element or attribute."));
                break;
            }
            XmlElement *e = nullptr;
            if (stack.empty()) {
                result.root = std::make_unique<XmlElement>(r.qualifiedName().toString());
                e = result.root.get();
            } else {
                e = stack.back().element->addChild(r.qualifiedName().toString());
            }
            for (const QXmlStreamAttribute &a : r.attributes())
                e->addAttribute(a.qualifiedName().toString(), a.value().toString());
            stack.push_back({e, {}, {}});
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.empty()) {
                // Both texts are collected because only the end tag shows whether there were child
                // elements: "<a> </a>" keeps its blank, while "<a> <b/> </a>" gets an empty value.
                stack.back().text += r.text();
                if (!r.isWhitespace())
                    stack.back().significant += r.text();
            }
            break;
        case QXmlStreamReader::EndElement: {
            Open &o = stack.back();
            // Between child elements, whitespace is layout, not value.
            o.element->setValue(o.element->childCount() == 0 ? o.text : o.significant);
            stack.pop_back();
            break;
        }
        default:
            // DTD, comments, processing instructions and unresolved entity
            // references are not part of the tree.
            break;
        }
    }
    if (r.hasError()) {
        throw EXmlError(QStringLiteral("XML error at line %1, column %2: %3")
                            .arg(r.lineNumber())
                            .arg(r.columnNumber())
                            .arg(r.errorString()));
    }
    if (!result.root)
        throw EXmlError(QStringLiteral("XML error: the document has no root element"));
    if (result.encoding.isEmpty())
        result.encoding = QStringLiteral("UTF-8");
    return result;
}

} // namespace

// ---------------------------------------------------------------- XmlElement

XmlElement::XmlElement(const QString &name) : m_name(name) {}

XmlElement::~XmlElement() = default;

// Copies the subtree by recursion. addChild points each copied child at its new parent; the
// element's own m_parent is not copied, so the result stands apart from the original's tree.
std::unique_ptr<XmlElement> XmlElement::clone() const
{
    auto copy = std::make_unique<XmlElement>(m_name);
    copy->m_value = m_value;
    copy->m_attributes = m_attributes;
    for (const auto &c : m_children)
        copy->addChild(c->clone());
    return copy;
}

const XmlAttribute *XmlElement::attribute(QStringView name) const
{
    for (const XmlAttribute &a : m_attributes)
        if (sameName(a.name, name))
            return &a;
    return nullptr;
}

XmlAttribute *XmlElement::attribute(QStringView name)
{
    for (XmlAttribute &a : m_attributes)
        if (sameName(a.name, name))
            return &a;
    return nullptr;
}

QString XmlElement::attributeValue(QStringView name, const QString &defaultValue) const
{
    const XmlAttribute *a = attribute(name);
    return a ? a->value : defaultValue;
}

// Appends without looking for the name, so a second attribute of that name stays hidden behind the
// first in lookups. setAttribute is the one that replaces.
void XmlElement::addAttribute(const QString &name, const QString &value)
{
    m_attributes.append({name, value});
}

// Changes the first match and keeps its place and spelling: setting "id" where "ID" exists changes
// the value of "ID".
void XmlElement::setAttribute(const QString &name, const QString &value)
{
    if (XmlAttribute *a = attribute(name))
        a->value = value;
    else
        addAttribute(name, value);
}

bool XmlElement::removeAttribute(QStringView name)
{
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        if (sameName(m_attributes[i].name, name)) {
            m_attributes.removeAt(i);
            return true;
        }
    }
    return false;
}

// The pointers are borrowed and die with the children they name. The list itself is a copy, so
// adding or removing children does not disturb a walk over it.
QList<XmlElement *> XmlElement::children() const
{
    QList<XmlElement *> list;
    list.reserve(childCount());
    for (const auto &c : m_children)
        list.append(c.get());
    return list;
}

QList<XmlElement *> XmlElement::children(QStringView name) const
{
    QList<XmlElement *> list;
    for (const auto &c : m_children)
        if (sameName(c->m_name, name))
            list.append(c.get());
    return list;
}

XmlElement *XmlElement::findChild(QStringView name) const
{
    for (const auto &c : m_children)
        if (sameName(c->m_name, name))
            return c.get();
    return nullptr;
}

// Goes down one level per segment through the first child of that name, without turning back to
// try a later one. Blank segments are skipped, so "a//b" equals "a/b" and an empty path returns
// the element itself.
XmlElement *XmlElement::findPath(QStringView path) const
{
    auto *e = const_cast<XmlElement *>(this);
    for (QStringView segment : path.tokenize(u'/')) {
        segment = trimBlanks(segment);
        if (segment.isEmpty())
            continue;
        e = e->findChild(segment);
        if (!e)
            return nullptr;
    }
    return e;
}

qsizetype XmlElement::indexOf(const XmlElement *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return qsizetype(i);
    return -1;
}

XmlElement *XmlElement::addChild(const QString &name)
{
    return addChild(std::make_unique<XmlElement>(name));
}

XmlElement *XmlElement::addChild(std::unique_ptr<XmlElement> child)
{
    return insertChild(childCount(), std::move(child));
}

// Takes ownership and sets the parent. An index out of range moves to the nearest end: with 2
// children, 9 appends and -1 puts the child first. A null child changes nothing.
XmlElement *XmlElement::insertChild(qsizetype index, std::unique_ptr<XmlElement> child)
{
    if (!child)
        return nullptr;
    index = std::clamp<qsizetype>(index, 0, childCount());
    child->m_parent = this;
    XmlElement *raw = child.get();
    m_children.insert(m_children.begin() + index, std::move(child));
    return raw;
}

// Hands the subtree to the caller with its parent cleared, or null for an index out of range. The
// emptied slot is erased at once because other methods dereference the entries of m_children
// unchecked.
std::unique_ptr<XmlElement> XmlElement::takeChild(qsizetype index)
{
    if (index < 0 || index >= childCount())
        return nullptr;
    std::unique_ptr<XmlElement> c = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    c->m_parent = nullptr;
    return c;
}

// Finds direct children only. The pointer takeChild returns is dropped, which frees the child and
// its subtree, so child must not be used afterwards.
bool XmlElement::removeChild(const XmlElement *child)
{
    const qsizetype i = indexOf(child);
    if (i < 0)
        return false;
    takeChild(i);
    return true;
}

void XmlElement::clearChildren()
{
    m_children.clear();
}

// --------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument() : m_root(std::make_unique<XmlElement>()), m_encoding(QStringLiteral("UTF-8")) {}

XmlDocument::~XmlDocument() = default;

XmlElement *XmlDocument::resetRoot(const QString &name)
{
    m_root = std::make_unique<XmlElement>(name);
    return m_root.get();
}

// Null is replaced by a default element because saving dereferences m_root unchecked. The old tree
// is freed, and pointers into it become invalid.
void XmlDocument::setRoot(std::unique_ptr<XmlElement> root)
{
    if (!root)
        root = std::make_unique<XmlElement>();
    m_root = std::move(root);
}

void XmlDocument::loadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EXmlError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll returns what it got when a read fails, so without this test a cut-off file would go
    // on to the parser.
    if (f.error() != QFileDevice::NoError)
        throw EXmlError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
    loadFromBytes(bytes);
}

// Tries a byte-order mark, then a declared Windows-1252, then QXmlStreamReader's own detection. On
// each route m_encoding comes from the declaration, or is UTF-8 without one, so a mark does not
// decide how the document is saved.
void XmlDocument::loadFromBytes(const QByteArray &bytes)
{
    // A byte-order mark wins over the declaration.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        loadFromString(QString::fromUtf8(bytes.mid(3)));
        return;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        loadFromString(dec.decode(bytes.mid(2)));
        return;
    }
    // Windows-1252 goes through the program's own codec, byte for byte the
    // same as every other "ANSI" text it reads.
    const QByteArray declared = sniffDeclaredEncoding(bytes);
    if (!declared.isEmpty() && codecOf(QString::fromLatin1(declared)) == Codec::Win1252) {
        loadFromString(Win1252::toUnicode(bytes));
        return;
    }
    QXmlStreamReader r(bytes);
    ParseResult p = parse(r);
    // Reached only if parse did not throw, so a failed load leaves the previous tree and encoding
    // in place.
    m_root = std::move(p.root);
    m_encoding = p.encoding;
}

void XmlDocument::loadFromString(const QString &text)
{
    QXmlStreamReader r(text);
    ParseResult p = parse(r);
    m_root = std::move(p.root);
    m_encoding = p.encoding;
}

QString XmlDocument::saveToString() const
{
    QString text;
    // Grows geometrically from here; a first guess saves the small steps.
    text.reserve(4096);
    text += u"<?xml version=\"1.0\" encoding=\"";
    text += declaredEncoding(m_encoding);
    text += u"\"?>\n";
    XmlTextWriter w(text, m_indent);
    w.writeElement(*m_root);
    // A root without value or children is still an open tag at this point; this writes its "/>".
    w.finish();
    text += u'\n';
    return text;
}

QByteArray XmlDocument::saveToBytes() const
{
    const QString text = saveToString();
    switch (codecOf(m_encoding)) {
    case Codec::Utf16: {
        // The byte-order mark is what loadFromBytes recognises UTF-16 by when the bytes are read
        // again.
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return enc.encode(text);
    }
    case Codec::Latin1:
        return encodeSingleByte(text, Codec::Latin1);
    case Codec::Win1252:
        return encodeSingleByte(text, Codec::Win1252);
    case Codec::Utf8:
        break;
    }
    return text.toUtf8();
}

void XmlDocument::saveToFile(const QString &fileName) const
{
    // The bytes are complete before the write starts, so a failure while serialising does not
    // touch the file.
    const QByteArray bytes = saveToBytes();
    QString reason;
    if (!WriteFileAtomically(fileName, bytes, &reason, true))
        throw EXmlError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}
