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
        XmlFindChildByAttr(e, QStringLiteral("x/") + e->name(), a.name, a.value);
        XmlFindInChildrenByAttr(e, e->name(), a.name, a.name, a.value);
    }
    XmlGetAttr(e, e->value(), QString());
    XmlFindChild(e, e->value());
    if (depth < 64)
        for (const XmlElement *c : e->children())
            Visit(c, depth + 1);
}

bool SameTree(const XmlElement &a, const XmlElement &b)
{
    if (a.name() != b.name() || a.childCount() != b.childCount() || a.attributes().size() != b.attributes().size())
        return false;
    for (qsizetype i = 0; i < a.attributes().size(); ++i)
        if (a.attributes()[i].name != b.attributes()[i].name || a.attributes()[i].value != b.attributes()[i].value)
            return false;
    for (qsizetype i = 0; i < a.childCount(); ++i)
        if (!SameTree(*a.child(i), *b.child(i)))
            return false;
    return true;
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
    std::unique_ptr<XmlElement> copy = doc.root()->clone();

    // Written and read back: the same elements and attributes.
    for (int indent : {0, 2}) {
        doc.setIndent(indent);
        XmlDocument again;
        try {
            again.loadFromBytes(doc.saveToBytes());
        } catch (const EXmlError &e) {
            std::fprintf(stderr, "written document does not load: %s\n", e.what());
            std::abort();
        }
        if (!SameTree(*copy, *again.root()))
            std::abort();
    }
    return 0;
}
