/*
 * Turns a filled LCA element into nested XML elements, and an XML element into bare text.
 * WriteLCASectionsXml builds its tree under a parent supplied by the caller, with small helpers
 * fixing how texts and booleans are written. XmlElementText renders an element through a temporary
 * document. The two share no state, so the text form also serves elements built elsewhere.
 */
#include "materials/ElementLayerXml.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"

namespace
{

void addText(XmlElement *parent, const QString &name, const QString &value)
{
    parent->addChild(name)->setValue(value);
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void WriteLCASectionsXml(XmlElement *aParent, const TLCAElement &el)
{
    XmlElement *sections = aParent->addChild(QStringLiteral("sections"));
    for (int s = 0; s < el.sections.size(); ++s) {
        const TLCASection &sec = el.sections[s];
        XmlElement *xs = sections->addChild(QStringLiteral("section"));
        // The id is the section's index in el.sections, counted from 0, so it changes when
        // sections are reordered.
        addText(xs, QStringLiteral("id"), QString::number(s));
        addText(xs, QStringLiteral("areaPercent"), FloatToStrInv(sec.input.areaPercent));
        XmlElement *mats = xs->addChild(QStringLiteral("materials"));
        for (const TLCAMaterial &m : sec.materials) {
            const TLCAMaterialInput &in = m.input;
            XmlElement *xm = mats->addChild(QStringLiteral("material"));
            addText(xm, QStringLiteral("guid"), in.guid.toString(QUuid::WithoutBraces));
            addText(xm, QStringLiteral("mass"), FloatToStrInv(in.mass));
            addText(xm, QStringLiteral("thickness"), FloatToStrInv(in.thickness));
            addText(xm, QStringLiteral("density"), FloatToStrInv(in.density));
            // Enumerations are written as their numeric values, so renumbering them changes the
            // meaning of text already saved.
            addText(xm, QStringLiteral("structure"), QString::number(int(in.structure)));
            addText(xm, QStringLiteral("position"), QString::number(in.position));
            addText(xm, QStringLiteral("renovated"), flag(in.renovated));
            addText(xm, QStringLiteral("air"), QString::number(int(in.air.status)));
            addText(xm, QStringLiteral("lambda"), FloatToStrInv(in.lambda));
            addText(xm, QStringLiteral("isHeated"), flag(in.isHeated));
            addText(xm, QStringLiteral("lifespan"), QString::number(in.lifespan));
        }
    }
}

QString XmlElementText(const XmlElement &e)
{
    XmlDocument doc;
    // The document gets a clone because e is const and stays with the caller.
    doc.setRoot(e.clone());
    doc.setIndent(0);
    QString text = doc.saveToString();
    // Cuts through the closing mark of the declaration, whose two characters account for the + 2;
    // trimming then drops a line break left behind it.
    if (text.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = text.indexOf(QStringLiteral("?>"));
        text.remove(0, end + 2);
    }
    return text.trimmed();
}
