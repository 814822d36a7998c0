#include "common/SimpleXml.h"

#include "common/Win1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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
// left out; writing them would make the whole file unreadable.
QString xmlClean(const QString &s)
{
    bool clean = true;
    for (qsizetype i = 0; i < s.size() && clean; ++i) {
        const char16_t c = s[i].unicode();
        if (QChar::isSurrogate(c) || !isXmlChar(c))
            clean = false;
    }
    if (clean)
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            out += c;
        }
    }
    return out;
}

// A lone CR would come back as LF after the reader's line-end
// normalisation, so it is written as a character reference.
void writeText(QXmlStreamWriter &w, const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i > start)
                w.writeCharacters(text.mid(start, i - start));
            w.writeEntityReference(QStringLiteral("#13"));
            start = i + 1;
        }
    }
    if (start < text.size())
        w.writeCharacters(text.mid(start));
}

void writeElement(QXmlStreamWriter &w, const XmlElement &e)
{
    const QString value = xmlClean(e.value());
    if (value.isEmpty() && e.childCount() == 0)
        w.writeEmptyElement(xmlClean(e.name()));
    else
        w.writeStartElement(xmlClean(e.name()));
    for (const XmlAttribute &a : e.attributes())
        w.writeAttribute(xmlClean(a.name), xmlClean(a.value));
    if (value.isEmpty() && e.childCount() == 0)
        return;
    writeText(w, value);
    for (qsizetype i = 0; i < e.childCount(); ++i)
        writeElement(w, *e.child(i));
    w.writeEndElement();
}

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
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray decl = bytes.left(end);
    qsizetype p = decl.indexOf("encoding");
    if (p < 0)
        return {};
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

struct ParseResult {
    std::unique_ptr<XmlElement> root;
    QString encoding;
};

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
            if (stack.size() >= size_t(MaxDepth)) {
                r.raiseError(QStringLiteral("Elements nested deeper than %1 levels.").arg(MaxDepth));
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

EXmlError::EXmlError(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

// ---------------------------------------------------------------- XmlElement

XmlElement::XmlElement(const QString &name) : m_name(name) {}

XmlElement::~XmlElement() = default;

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

void XmlElement::addAttribute(const QString &name, const QString &value)
{
    m_attributes.append({name, value});
}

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

std::unique_ptr<XmlElement> XmlElement::takeChild(qsizetype index)
{
    if (index < 0 || index >= childCount())
        return nullptr;
    std::unique_ptr<XmlElement> c = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    c->m_parent = nullptr;
    return c;
}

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
    if (f.error() != QFileDevice::NoError)
        throw EXmlError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
    loadFromBytes(bytes);
}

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
    QString body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(m_indent > 0);
    w.setAutoFormattingIndent(m_indent);
    writeElement(w, *m_root);
    // The writer opens an indented tree with a line break of its own.
    if (body.startsWith(u'\n'))
        body.remove(0, 1);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(declaredEncoding(m_encoding)) +
           body + u'\n';
}

QByteArray XmlDocument::saveToBytes() const
{
    const QString text = saveToString();
    switch (codecOf(m_encoding)) {
    case Codec::Utf16: {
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
    const QByteArray bytes = saveToBytes();
    QSaveFile f(fileName);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EXmlError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}
