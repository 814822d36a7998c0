/*
 * Turns an LCA element record into XML, going from the element's attributes down through its
 * sections to the material layers. LCAElementXmlText creates a document and hands its root to
 * WriteLCAElementXml, which can equally fill a node of a larger document. Values come from the
 * input parts of the record, so calculated results are not written.
 */
#include "project/ElementXml.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"

namespace
{

QString Num(double v)
{
    return FloatToStrInv(v);
}
QString Int(int v)
{
    return QString::number(v);
}
QString Bool(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void WriteLCAElementXml(const TLCAElement &element, XmlElement *xml)
{
    if (!xml)
        return;
    const TLCAElement el = element;
    const TLCAElementInput &in = el.input;
    xml->setAttribute(QStringLiteral("name"), in.name);
    xml->setAttribute(QStringLiteral("factor"), Num(in.area));
    xml->setAttribute(QStringLiteral("slope"), Num(in.slope));
    // Repeats one case of "against" as a flag of its own, so both attributes must be derived from
    // the same field.
    xml->setAttribute(QStringLiteral("againstGround"), Bool(in.against == TLCAAgainst::LCAagGrd));
    xml->setAttribute(QStringLiteral("nb"), Int(in.nb));
    xml->setAttribute(QStringLiteral("against"), Int(int(in.against)));
    xml->setAttribute(QStringLiteral("parentZoneCateg"), Int(in.parentZoneCateg));
    const int typ = int(in.typ);
    // Types outside 0 to 7 are written as 7: a 9 or a -1 becomes "7", while 3 stays "3".
    xml->setAttribute(QStringLiteral("typ"), Int(typ >= 0 && typ <= 7 ? typ : 7));

    XmlElement *sections = xml->addChild(QStringLiteral("sections"));
    for (int s = 0; s < el.sections.size(); ++s) {
        const TLCASection &sec = el.sections.at(s);
        XmlElement *xs = sections->addChild(QStringLiteral("section"));
        // The id is the position in the list, so it changes when sections are reordered.
        xs->setAttribute(QStringLiteral("id"), Int(s));
        xs->setAttribute(QStringLiteral("areaPercent"), Num(sec.input.areaPercent));
        XmlElement *mats = xs->addChild(QStringLiteral("materials"));
        for (const TLCAMaterial &m : sec.materials) {
            XmlElement *xm = mats->addChild(QStringLiteral("material"));
            // Upper case with braces gives one fixed spelling, whatever case QUuid produces.
            xm->setAttribute(QStringLiteral("guid"), m.input.guid.toString(QUuid::WithBraces).toUpper());
            xm->setAttribute(QStringLiteral("mass"), Num(m.input.mass));
            xm->setAttribute(QStringLiteral("thickness"), Num(m.input.thickness));
            xm->setAttribute(QStringLiteral("density"), Num(m.input.density));
            xm->setAttribute(QStringLiteral("structure"), Int(int(m.input.structure)));
            xm->setAttribute(QStringLiteral("position"), Int(m.input.position));
            xm->setAttribute(QStringLiteral("renovated"), Bool(m.input.renovated));
            xm->setAttribute(QStringLiteral("air"), Int(int(m.input.air.status)));
            xm->setAttribute(QStringLiteral("lambda"), Num(m.input.lambda));
            xm->setAttribute(QStringLiteral("isHeated"), Bool(m.input.isHeated));
            xm->setAttribute(QStringLiteral("lifespan"), Int(m.input.lifespan));
        }
    }
}

QString LCAElementXmlText(const TLCAElement &element)
{
    XmlDocument doc;
    WriteLCAElementXml(element, doc.resetRoot(QStringLiteral("element")));
    return doc.saveToString();
}
