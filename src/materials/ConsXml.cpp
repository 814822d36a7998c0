/*
 * Converts a construction's sections to a nested XML fragment and back. Writing runs from
 * SectionsToXml through SectionToXml to LayerToXml, and reading mirrors it from XmlToSections
 * through XmlToSection to XmlToLayer. The writer first scans the whole construction for its main
 * insulation and main structure layers, because each section needs that result for its tags; the
 * reader does not look at the tags. Both directions share the code tables and the option table, so
 * an enum value and its text stay paired. Proportions are stored as fractions of their sum, so
 * their ratios survive a round trip but not their absolute values.
 */
#include "materials/ConsXml.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/XmlUtils.h"
#include "materials/Material.h"
#include "materials/MaterialServices.h"

#include <array>

namespace
{

// The codes of the construction string, shared by both forms.
constexpr const auto &AirCodes = MatLayerAirCodes;
constexpr const auto &AirVoidsCodes = MatLayerAirVoidsCodes;

// Pairs an option with its element name. LayerToXml and XmlToLayer both walk the same table, so a
// renamed tag changes writing and reading together, and files holding the old name lose that
// option on reading.
struct OtherOptionTag {
    TMatLayerOtherOption option;
    const char *tag;
};
// The array length is fixed by MatLayerOtherOptionCount: a surplus entry fails to compile, but a
// missing one compiles and leaves a null tag at the end.
const std::array<OtherOptionTag, MatLayerOtherOptionCount> OtherOptionTags = {{
    {TMatLayerOtherOption::layOptIntegratedHeating, "integratedHeating"},
    {TMatLayerOtherOption::layOptNotRenewed, "notRenewed"},
    {TMatLayerOtherOption::layOptSupStruct, "structureNotReplaced"},
    {TMatLayerOtherOption::layOptSupStructNonBearing, "structureReplaced"},
    {TMatLayerOtherOption::layOptNotInUValue, "notForThermal"},
}};

// Characters of a caption that the string form reserves; the XML keeps the
// same escaped text so that both forms carry one caption text.
const TCharSet &captionHexSet()
{
    static const TCharSet set("\"':;[]");
    return set;
}

// Returns the position of the code, ignoring case, which the callers cast straight to the enum;
// the order of a table must therefore follow its enum. Unknown or missing text falls back to 0,
// the first value.
template <size_t N> int codeIndex(const std::array<const char *, N> &codes, const QString &value)
{
    for (size_t i = 0; i < N; ++i)
        if (value.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

void addText(XmlElement *parent, const char *name, const QString &value)
{
    parent->addChild(QLatin1String(name))->setValue(value);
}

void addFloat(XmlElement *parent, const char *name, double value)
{
    addText(parent, name, FloatToStrInv(value));
}

void addFlag(XmlElement *parent, const char *name, bool value)
{
    addText(parent, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString childText(const XmlElement *elem, const char *name)
{
    return XmlGetAttr(elem, QLatin1String(name), QString());
}

// Text that does not parse as a number counts as 0, so a reader cannot tell a missing value from a
// written zero.
double childFloat(const XmlElement *elem, const char *name)
{
    return StrToFloatDefInv(TrimBlanks(childText(elem, name)), 0);
}

// Only "1" counts as set, which is what addFlag writes; a word such as "true" reads as false.
bool childFlag(const XmlElement *elem, const char *name)
{
    return TrimBlanks(childText(elem, name)) == QLatin1String("1");
}

double sumOfProportions(const TMatSections &sections)
{
    double sum = 0;
    for (const TMatSection &s : sections)
        sum += s.relativeProportion;
    return sum;
}

// Depth of the middle of a layer from the section's first layer.
double middleDepth(const TMatSection &section, int layerIndex)
{
    // Also covers index 0 of a section without layers, which SectionsToXml can pass when no main
    // layer was found.
    if (layerIndex < 0 || layerIndex >= section.layers.size())
        return 0;
    // Sums the layers in front and adds half of the layer itself: with thicknesses 0.1 and 0.2,
    // index 1 gives 0.1 + 0.1 = 0.2.
    double depth = 0;
    for (int i = 0; i < layerIndex; ++i)
        depth += section.layers.at(i).Thickness;
    return depth + section.layers.at(layerIndex).Thickness / 2;
}

} // namespace

bool IsGroundMaterial(const TMaterial *material)
{
    return material != nullptr &&
           material->gbId().compare(QLatin1String(GroundMaterialGbId), Qt::CaseInsensitive) == 0;
}

// Each layer covers its start but not its end, so a depth on a boundary belongs to the layer
// behind it, and a layer of no thickness is never hit. With layers of 0.1 and 0.2, depth 0.1 gives
// index 1 and depth 0.35 gives 0. An empty section also gives 0, so the answer is not proof that
// the layer exists.
int LayerAtDepth(const TMatSection &section, double depth)
{
    double start = 0;
    for (int i = 0; i < section.layers.size(); ++i) {
        const double end = start + section.layers.at(i).Thickness;
        if (depth >= start && depth < end)
            return i;
        start = end;
    }
    return 0;
}

void LayerToXml(const TMatLayer &layer, XmlElement *layersElem, int insulationTag, int structureTag)
{
    if (layersElem == nullptr)
        return;
    XmlElement *e = layersElem->addChild(QStringLiteral("layer"));
    // A tag of 0 writes no attribute at all, so the mere presence of the attribute marks the
    // layer.
    if (insulationTag > 0)
        XmlSetAttrInt(e, QStringLiteral("mainInsulation"), insulationTag);
    if (structureTag > 0)
        XmlSetAttrInt(e, QStringLiteral("mainStructure"), structureTag);

    addFloat(e, "thickness", layer.Thickness);
    // A layer without material is still written, with an empty id, so the layer keeps its place in
    // the file.
    addText(e, "material", layer.material ? layer.material->id() : QString());
    addText(e, "lifespan", QString::number(layer.Lifespan));
    addFloat(e, "massLCA", layer.massLCA);
    // The range check keeps an enum value outside the table from indexing past its end; such a
    // value is written as an empty code.
    const int air = static_cast<int>(layer.AirOption);
    addText(e, "air", QLatin1String(air >= 0 && air < MatLayerAirOptionCount ? AirCodes[size_t(air)] : ""));
    const int voids = static_cast<int>(layer.AirVoidsLevel);
    addText(
        e, "airVoidsLevel",
        QLatin1String(voids >= 0 && voids < MatLayerAirVoidsLevelCount ? AirVoidsCodes[size_t(voids)] : ""));

    const TMatLayerMechFastener &f = layer.MechFastener;
    XmlElement *fe = e->addChild(QStringLiteral("mechFastener"));
    // Only the fields of the active type are written. Values that the layer still holds for
    // another type are lost on a round trip.
    switch (f.MeFaType) {
    case TMechFastType::mfChi:
        addText(fe, "type", QStringLiteral("chi"));
        addFloat(fe, "chi", f.MeFaChi);
        addFloat(fe, "numPerM2", f.MeFaNumPerM2);
        addText(fe, "product", f.MeFaProduct);
        break;
    case TMechFastType::mfPSI:
        addText(fe, "type", QStringLiteral("psi"));
        addFloat(fe, "psi", f.MeFaPsi);
        addFloat(fe, "length", f.meFaPsiLength);
        addText(fe, "product", f.MeFaProduct);
        break;
    case TMechFastType::mfCalc:
        addText(fe, "type", QStringLiteral("calc"));
        addFloat(fe, "lambda", f.MeFaLambda);
        addFloat(fe, "numPerM2", f.MeFaNumPerM2);
        addFloat(fe, "area", f.MeFaArea);
        addFlag(fe, "isThrough", f.MeFaTotalypenetrate);
        addFloat(fe, "depth", f.MeFad1);
        break;
    }

    const TMatLayerInvertedRoof &r = layer.InvertedRoof;
    XmlElement *re = e->addChild(QStringLiteral("invertedRoof"));
    addFlag(re, "isCorr", r.IvRfIsCorrection);
    addFloat(re, "avgRain", r.IvRfAvgRain);
    addFlag(re, "calcFx", r.IvRfCalcfx);
    addFloat(re, "drainage", r.IvRfDrainage);
    addFloat(re, "thermalLosses", r.IvRfThermalLosses);

    XmlElement *oe = e->addChild(QStringLiteral("otherOptions"));
    // Every option is written, also when it is off, as an explicit 0 or 1.
    for (const OtherOptionTag &t : OtherOptionTags)
        addFlag(oe, t.tag, layer.OtherOptions.contains(t.option));
}

// The two layer indexes count within this section, and the two flags decide whether a match gets
// tag 1 or 2. One layer can carry both tags.
void SectionToXml(const TMatSection &section, XmlElement *sectionsElem, int structureLayer,
                  int insulationLayer, bool holdsMainStructure, bool holdsMainInsulation,
                  double sumProportions)
{
    if (sectionsElem == nullptr)
        return;
    XmlElement *e = sectionsElem->addChild(QStringLiteral("section"));
    // Proportions 1 and 3 are written as 0.25 and 0.75. A sum of 0 would divide by zero, so the
    // fraction is then written as 0.
    addFloat(e, "areaPercent", sumProportions != 0 ? section.relativeProportion / sumProportions : 0);
    addFloat(e, "offset", section.offset);
    const QString caption = TrimBlanks(section.caption);
    if (!caption.isEmpty())
        addText(e, "name", EscapeString(caption, QLatin1Char('&'), TCharSet(), captionHexSet()));
    XmlElement *layers = e->addChild(QStringLiteral("layers"));
    for (int i = 0; i < section.layers.size(); ++i) {
        const TMatLayer &layer = section.layers.at(i);
        int insTag = 0;
        int strTag = 0;
        // The caller finds layers by depth without looking at their material, so an index can land
        // on ground. The tag is then left out rather than moved to a neighbour.
        if (!IsGroundMaterial(layer.material)) {
            if (i == insulationLayer)
                insTag = holdsMainInsulation ? 1 : 2;
            if (i == structureLayer)
                strTag = holdsMainStructure ? 1 : 2;
        }
        LayerToXml(layer, layers, insTag, strTag);
    }
}

void SectionsToXml(const TMatSections &sections, XmlElement *parent)
{
    if (parent == nullptr)
        return;
    XmlElement *e = parent->addChild(QStringLiteral("sections"));

    // The main layers over the whole construction; the first of equal
    // values wins.
    int insSection = 0, insLayer = 0, strSection = 0, strLayer = 0;
    // Starting at 0 with a strict comparison means that a layer of no thickness or no share cannot
    // win. If nothing wins, the indexes stay at the first layer of the first section.
    double bestIns = 0, bestStr = 0;
    for (int s = 0; s < sections.size(); ++s) {
        const TMatSection &sec = sections.at(s);
        for (int l = 0; l < sec.layers.size(); ++l) {
            const TMatLayer &layer = sec.layers.at(l);
            const TMaterial *mat = layer.material;
            if (mat == nullptr || IsGroundMaterial(mat))
                continue;
            // Without a conductivity a layer cannot claim to insulate.
            if (mat->Conductivity() > 0) {
                // Thermal resistance weighted by the section's share: 0.2 m at conductivity 0.04
                // and proportion 1 scores 5, while 0.3 m at 2.0 scores 0.15.
                const double ins = sec.relativeProportion * layer.Thickness / mat->Conductivity();
                if (ins > bestIns) {
                    bestIns = ins;
                    insSection = s;
                    insLayer = l;
                }
            }
            // Mass per area weighted by the share: 0.2 m at density 2400 and proportion 1 scores
            // 480. A layer can win both contests.
            const double str = sec.relativeProportion * layer.Thickness * mat->Density();
            if (str > bestStr) {
                bestStr = str;
                strSection = s;
                strLayer = l;
            }
        }
    }

    const double sum = sumOfProportions(sections);
    // The guard is needed because the section indexes are 0 even when the list is empty, and at()
    // must not be called out of range.
    const double insDepth = sections.isEmpty() ? 0 : middleDepth(sections.at(insSection), insLayer);
    const double strDepth = sections.isEmpty() ? 0 : middleDepth(sections.at(strSection), strLayer);
    for (int s = 0; s < sections.size(); ++s) {
        const TMatSection &sec = sections.at(s);
        // The section holding the main layer uses its known index; the others are searched at the
        // depth of that layer's middle. If the main insulation spans 0.1 to 0.3, the layer
        // covering 0.2 is taken. A section that ends before that depth yields its layer 0.
        const int ins = s == insSection ? insLayer : LayerAtDepth(sec, insDepth);
        const int str = s == strSection ? strLayer : LayerAtDepth(sec, strDepth);
        SectionToXml(sec, e, str, ins, s == strSection, s == insSection, sum);
    }
}

TMatLayer XmlToLayer(const XmlElement *layerElem, const IMaterialList *list)
{
    TMatLayer layer;
    // Set here because only the calc branch below reads this flag; a chi or psi fastener would
    // otherwise keep whatever the default is.
    layer.MechFastener.MeFaTotalypenetrate = false;
    if (layerElem == nullptr)
        return layer;

    const QString matId = childText(layerElem, "material");
    // Without a list no material can be found, and XmlToSection then drops every layer.
    layer.material = list != nullptr ? list->FindMaterial(matId, QString()) : nullptr;
    layer.Thickness = childFloat(layerElem, "thickness");
    layer.Lifespan = XmlGetAttrInt(layerElem, QStringLiteral("lifespan"), QString(), 0);
    layer.massLCA = childFloat(layerElem, "massLCA");
    layer.AirOption =
        static_cast<TMatLayerAirOption>(codeIndex(AirCodes, TrimBlanks(childText(layerElem, "air"))));
    layer.AirVoidsLevel = static_cast<TMatLayerAirVoidsLevel>(
        codeIndex(AirVoidsCodes, TrimBlanks(childText(layerElem, "airVoidsLevel"))));

    // A missing element leaves the layer's default values untouched, whereas a present element
    // with missing children sets those values to 0 or false.
    if (const XmlElement *re = layerElem->findChild(u"invertedRoof")) {
        TMatLayerInvertedRoof &r = layer.InvertedRoof;
        r.IvRfIsCorrection = childFlag(re, "isCorr");
        r.IvRfAvgRain = childFloat(re, "avgRain");
        r.IvRfCalcfx = childFlag(re, "calcFx");
        r.IvRfDrainage = childFloat(re, "drainage");
        r.IvRfThermalLosses = childFloat(re, "thermalLosses");
    }

    if (const XmlElement *fe = layerElem->findChild(u"mechFastener")) {
        TMatLayerMechFastener &f = layer.MechFastener;
        // Any type other than chi or psi, also an empty one, is read as calc. LayerToXml writes no
        // type for a value outside its three cases, so such a fastener comes back as calc too.
        const QString type = TrimBlanks(childText(fe, "type"));
        if (type.compare(QLatin1String("chi"), Qt::CaseInsensitive) == 0) {
            f.MeFaType = TMechFastType::mfChi;
            f.MeFaChi = childFloat(fe, "chi");
            f.MeFaNumPerM2 = childFloat(fe, "numPerM2");
            f.MeFaProduct = childText(fe, "product");
        } else if (type.compare(QLatin1String("psi"), Qt::CaseInsensitive) == 0) {
            f.MeFaType = TMechFastType::mfPSI;
            f.MeFaPsi = childFloat(fe, "psi");
            f.meFaPsiLength = childFloat(fe, "length");
            f.MeFaProduct = childText(fe, "product");
        } else {
            f.MeFaType = TMechFastType::mfCalc;
            f.MeFaLambda = childFloat(fe, "lambda");
            f.MeFaNumPerM2 = childFloat(fe, "numPerM2");
            f.MeFaArea = childFloat(fe, "area");
            f.MeFaTotalypenetrate = childFlag(fe, "isThrough");
            f.MeFad1 = childFloat(fe, "depth");
        }
    }

    if (const XmlElement *oe = layerElem->findChild(u"otherOptions")) {
        // Options are only added, never removed, so a tag that is absent or 0 leaves the set as it
        // was.
        for (const OtherOptionTag &t : OtherOptionTags)
            if (childFlag(oe, t.tag))
                layer.OtherOptions.include(t.option);
    }
    return layer;
}

void XmlToSection(const XmlElement *sectionElem, const IMaterialList *list, TMatSection &section,
                  double areaDivisor)
{
    // Cleared before the null check, so that the section never keeps earlier contents, even when
    // there is no element to read.
    ClearSection(section);
    if (sectionElem == nullptr)
        return;
    section.offset = childFloat(sectionElem, "offset");
    const double area = childFloat(sectionElem, "areaPercent");
    // Fractions 0.25 and 0.75 with divisor 0.25 come back as 1 and 3.
    section.relativeProportion = areaDivisor > 0 ? area / areaDivisor : area;
    // The caption is written with the section; read it back with it.
    section.caption = UnescapeString(childText(sectionElem, "name"), QLatin1Char('&'));
    if (const XmlElement *layers = sectionElem->findChild(u"layers")) {
        // Children with another name are skipped, and the layers keep the order of the document,
        // which is their order in the construction.
        for (qsizetype i = 0; i < layers->childCount(); ++i) {
            const XmlElement *le = layers->child(i);
            if (le->name().compare(QLatin1String("layer"), Qt::CaseInsensitive) != 0)
                continue;
            TMatLayer layer = XmlToLayer(le, list);
            if (layer.material != nullptr)
                section.layers.append(layer);
        }
    }
}

TMatSections XmlToSections(const XmlElement *sectionsElem, const IMaterialList *list)
{
    TMatSections result;
    if (sectionsElem == nullptr)
        return result;
    const QList<XmlElement *> elems = sectionsElem->children(u"section");
    if (elems.isEmpty())
        return result;
    // Dividing by the first section's value makes that section 1 and scales the rest against it.
    double divisor = childFloat(elems.first(), "areaPercent");
    if (divisor <= 0) {
        // Reset before summing, because the first value may be negative and would otherwise be
        // counted twice. With 0, 0.5 and 0.5 the sum is 1 and the values stay as they are.
        divisor = 0;
        for (const XmlElement *e : elems)
            divisor += childFloat(e, "areaPercent");
    }
    for (const XmlElement *e : elems) {
        TMatSection s;
        XmlToSection(e, list, s, divisor);
        result.append(s);
    }
    return result;
}
