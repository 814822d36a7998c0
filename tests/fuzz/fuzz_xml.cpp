// The XML layer and its helpers: any bytes load or raise EXmlError; every
// helper answers on what loaded; and a loaded document written back loads
// again into the same tree.

#include "FuzzSupport.h"

#include "common/SimpleXml.h"
#include "common/XmlUtils.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// Feeds each element's own names and values back into the lookup helpers and drops the answers.
// Only the XmlRequired readers may raise EXmlError here; an exception from another helper is not
// caught and ends the run as a finding.
void Visit(const XmlElement *e, int depth)
{
    for (const XmlAttribute &a : e->attributes()) {
        XmlGetAttrInt(e, QString(), a.name, 0);
        XmlGetAttrFloat(e, QString(), a.name, 0);
        XmlGetAttrBool(e, QString(), a.name, false);
        XmlAttrIntDef(e, a.name, 0);
        XmlAttrFloatDef(e, a.name, 0);
        XmlAttrBoolDef(e, a.name, false);
        try {
            XmlRequiredAttrInt(e, a.name);
        } catch (const EXmlError &) {
        }
        try {
            XmlRequiredAttrFloat(e, a.name);
        } catch (const EXmlError &) {
        }
        try {
            XmlRequiredAttrEnum(e, a.name, {QStringLiteral("a"), QStringLiteral("1")});
        } catch (const EXmlError &) {
        }
        // Input text serves as path, name and value at once, so odd characters reach the search
        // arguments too.
        XmlFindChildByAttr(e, QStringLiteral("x/") + e->name(), a.name, a.value);
        XmlFindInChildrenByAttr(e, e->name(), a.name, a.name, a.value);
    }
    // The element's text stands in for an attribute name and a child name, which lets empty or
    // very long keys occur.
    XmlGetAttr(e, e->value(), QString());
    XmlFindChild(e, e->value());
    // The root has depth 0, so elements down to depth 64 are visited and deeper ones are skipped,
    // which bounds the recursion.
    if (depth < 64)
        for (const XmlElement *c : e->children())
            Visit(c, depth + 1);
}

// Characters outside printable ASCII as \\u escapes.
QString Visible(const QString &s)
{
    QString out;
    for (QChar c : s)
        out += c.unicode() >= 32 && c.unicode() < 127
                   ? QString(c)
                   : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

// Empty when both trees have the same names and attributes; else where
// they first differ.
QString Difference(const XmlElement &a, const XmlElement &b)
{
    if (a.name() != b.name())
        return QStringLiteral("element <%1> became <%2>").arg(Visible(a.name()), Visible(b.name()));
    // The counts must match before the loops below, because these index b with the bounds of a.
    if (a.childCount() != b.childCount() || a.attributes().size() != b.attributes().size())
        return QStringLiteral("children or attributes of <%1>").arg(a.name());
    for (qsizetype i = 0; i < a.attributes().size(); ++i) {
        const XmlAttribute &x = a.attributes()[i], &y = b.attributes()[i];
        if (x.name != y.name || x.value != y.value)
            return QStringLiteral("attribute %1=\"%2\" became %3=\"%4\"")
                .arg(Visible(x.name), Visible(x.value), Visible(y.name), Visible(y.value));
    }
    // Depth first, so the first difference in document order below this element is the one
    // reported.
    for (qsizetype i = 0; i < a.childCount(); ++i) {
        const QString d = Difference(*a.child(i), *b.child(i));
        if (!d.isEmpty())
            return d;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    XmlDocument doc;
    try {
        doc.loadFromBytes(fuzz::Bytes(data, size));
    } catch (const EXmlError &) {
        return 0;
    }
    Visit(doc.root(), 0);
    // The clone is taken before the first save and is the reference for both rounds. A fault in
    // cloning, or a save that changes the document, therefore shows up as a difference.
    std::unique_ptr<XmlElement> copy = doc.root()->clone();

    // Written and read back: the same elements and attributes.
    for (int indent : {0, 2}) {
        // Compact and indented output must both read back alike, so added white space may not
        // alter names, attributes or child counts.
        doc.setIndent(indent);
        XmlDocument again;
        try {
            // Saving sits inside the try as well, so an EXmlError raised while writing is reported
            // in the same way as one raised while reading.
            again.loadFromBytes(doc.saveToBytes());
        } catch (const EXmlError &e) {
            std::fprintf(stderr, "written document does not load: %s\n", e.what());
            std::abort();
        }
        const QString d = Difference(*copy, *again.root());
        if (!d.isEmpty()) {
            std::fprintf(stderr, "written document differs: %s\n", d.toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
