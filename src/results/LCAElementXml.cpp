/*
 * Calculates one construction element and writes it as an XML document: a root with the totals,
 * below it the sections and their material layers. Up to two calculations run on copies of the
 * element, one with manufacturer and user data switched off and, where such data apply, one with
 * the caller's options. Their results become parallel attributes told apart by the suffixes _kbob
 * and _manuf, with a dash where there is no figure. A small writer struct holds the indicator
 * names and the common reference, so that the root and the layers are formatted alike.
 */
#include "results/LCAElementXml.h"

#include "results/ReportModels.h"
#include "results/ReportXmlFormats.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAZones.h"
#include "meImpacts/dmLCA.h"

#include <array>
#include <cmath>

using namespace ReportXml;

namespace
{

// Writes one attribute per indicator, named by the indicator and a suffix. The names in ind must
// be filled before SetValues or SetDashes runs, since an empty name would leave an attribute
// called by its suffix alone.
struct TElementWriter {
    TdmLCA &lca;
    std::array<QString, IndPosCount> ind;
    double reference = 0; // building lifespan x element area

    // The array starts at index 0 but the positions start at IndPosFirst, hence the subtraction. A
    // position outside IndPosFirst to IndPosLast would index outside the array.
    const QString &Ind(TIndPos p) const { return ind[std::size_t(p - IndPosFirst)]; }

    // The reference is that of the whole element even when a single layer is written, so layers
    // and totals stand on the same basis: with 60 years and 25 m² both use 1500.
    void SetValues(XmlElement &e, const TLCAImpacts &impacts, const QString &suffix) const
    {
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
            QString text;
            FormatImpactDot(impacts, p, text, reference);
            e.addAttribute(Ind(p) + suffix, text);
        }
    }

    // Writes the same attribute names as SetValues, so a reader finds the attribute with a dash
    // instead of finding none.
    void SetDashes(XmlElement &e, const QString &suffix) const
    {
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            e.addAttribute(Ind(p) + suffix, Dash());
    }
};

} // namespace

QString LCAElementToXML(const TLCAElement &element, int bls, TLCAWorkType workType, TLCANorm norm,
                        const TLCACalcOptions &options, int lang)
{
    TdmLCA &lca = RequireLCAData();
    // The language is set before the first text is fetched, because the indicator names and the
    // translated words below are looked up after it.
    lca.SetDicoLang(lang);
    TElementWriter w{lca, {}, double(bls) * element.input.area};
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        w.ind[std::size_t(p - IndPosFirst)] = lca.GetIndicatorName(p);

    // A catalogue product has no layers for the reference data: its
    // figures are those its manufacturer declares, else it is not computed;
    // an element not computed has none either.
    const bool product = (element.input.typ == TLCAElementType::LCABTK && element.sections.isEmpty()) ||
                         element.input.noImpactData;
    // An element marked as product has nothing to calculate, so it is ruled out here. The
    // manufacturer copy stays empty in that case and may be read only where usesDB is true.
    const bool usesDB = !product && ElementUsesDBImpacts(element, options);
    TLCACalcOptions referenceOptions = options;
    referenceOptions.useDataManuf = false;
    referenceOptions.useDataUser = false;
    TLCAElement reference;
    CopyLCAElement(element, reference);
    // Both calculations need this argument, but nothing reads it afterwards: the figures are taken
    // from the output fields of the two copies.
    TLCAMatOutput result;
    if (!product)
        CalcElementLCA(reference, bls, workType, result, referenceOptions, norm);
    TLCAElement manufacturer;
    if (usesDB) {
        CopyLCAElement(element, manufacturer);
        CalcElementLCA(manufacturer, bls, workType, result, options, norm);
    }

    XmlDocument doc;
    XmlElement &root = *doc.resetRoot(QStringLiteral("LCAreportElement"));
    const TLCAElementInput &in = element.input;
    root.addAttribute(QStringLiteral("name"), in.name);
    root.addAttribute(QStringLiteral("worktype"), QString::number(Ord(workType)));
    QString normName;
    GetNormDisplayName(norm, normName);
    root.addAttribute(QStringLiteral("norm"), normName);
    root.addAttribute(QStringLiteral("bls"),
                      QString::number(bls) + QLatin1Char(' ') +
                          lca.Translate(QStringLiteral("years"), QStringLiteral("ans")));
    root.addAttribute(QStringLiteral("typ"), ReportElementTypeCaption(in.typ));
    root.addAttribute(QStringLiteral("slope"), FloatToStrInv(in.slope));
    root.addAttribute(QStringLiteral("area"), FloatToStrInv(in.area));
    QString projectType;
    switch (workType) {
    case TLCAWorkType::wtNew:
        projectType = lca.Translate(QStringLiteral("newBuilding"), QStringLiteral("Nouveau bâtiment"));
        break;
    case TLCAWorkType::wtRenov:
        projectType = lca.Translate(QStringLiteral("renovation"), QStringLiteral("Rénovation"));
        break;
    case TLCAWorkType::wtMixed:
        projectType = lca.Translate(QStringLiteral("mixedNewRenov"), QStringLiteral("Rénovation / Nouveau"));
        break;
    }
    root.addAttribute(QStringLiteral("projectType"), projectType);
    // For LCAagInt the attribute is left out altogether, so a reader has to accept its absence.
    if (in.against != TLCAAgainst::LCAagInt)
        root.addAttribute(QStringLiteral("against"), AgainstText(in.against));
    if (product)
        w.SetDashes(root, QStringLiteral("_kbob"));
    else
        w.SetValues(root, reference.output.impTotal, QStringLiteral("_kbob"));
    // The first two branches exclude each other, since usesDB implies that the element is not a
    // product. Declared figures pass through the same SetValues, and so through the same
    // reference, as calculated ones.
    if (usesDB)
        w.SetValues(root, manufacturer.output.impTotal, QStringLiteral("_manuf"));
    else if (product && !element.input.noImpactData)
        w.SetValues(root, DeclaredImpactsOutput(element.input.impactsBTK).impTotal, QStringLiteral("_manuf"));
    else
        w.SetDashes(root, QStringLiteral("_manuf"));
    // Where the figures are missing, the report says why.
    const QString mark = LCANotComputedMark(
        in, [&lca](const QString &ident, const QString &french) { return lca.Translate(ident, french); });
    if (!mark.isEmpty())
        root.addAttribute(QStringLiteral("notComputed"), mark);
    // The element report shows its renovation column and check boxes by this.
    root.addAttribute(QStringLiteral("renovation"), Flag(workType != TLCAWorkType::wtNew));

    XmlElement &sections = *root.addChild(QStringLiteral("sections"));
    const QString sectionWord = lca.Translate(QStringLiteral("section"), QStringLiteral("section"));
    for (int i = 0; i < int(element.sections.size()); ++i) {
        const TLCASection &section = element.sections.at(i);
        // Sections and layers are matched by index, here and for the manufacturer copy below. This
        // holds as long as copying and calculating keep their number and order.
        const TLCASection &refSection = reference.sections.at(i);
        XmlElement &sec = *sections.addChild(QStringLiteral("section"));
        sec.addAttribute(QStringLiteral("name"), sectionWord + QLatin1Char(' ') + QString::number(i + 1));
        // Halves go to the even whole number.
        sec.addAttribute(QStringLiteral("areaPercent"),
                         QString::number(qint64(std::nearbyint(section.input.areaPercent * 100))) +
                             QStringLiteral(" %"));
        XmlElement &materials = *sec.addChild(QStringLiteral("materials"));
        for (int j = 0; j < int(section.materials.size()); ++j) {
            const TLCAMaterial &layer = section.materials.at(j);
            // Lifespans come from the reference calculation, so that an
            // element that was never calculated still shows them.
            const TLCAMaterial &refLayer = refSection.materials.at(j);
            const TLCAMaterialInput &li = layer.input;
            const QString guid = LCAGuidKeyText(li.guid);
            XmlElement &mat = *materials.addChild(QStringLiteral("material"));
            mat.addAttribute(QStringLiteral("nameGui"), li.name);
            mat.addAttribute(QStringLiteral("nameKBOB"),
                             lca.GetName(guid, TLCAObjectType::LCAmat, lang, false, false));
            mat.addAttribute(QStringLiteral("id"), guid);
            mat.addAttribute(QStringLiteral("mass"), Rounded(1, li.mass));
            // Written in hundredths of the input unit: 0.18 becomes 18, which the report prints
            // under a heading in cm.
            mat.addAttribute(QStringLiteral("thickness"), FloatToStrInv(li.thickness * 100));
            mat.addAttribute(QStringLiteral("density"), Rounded(1, li.density));
            mat.addAttribute(QStringLiteral("structure"), StructureText(li.structure, true));
            mat.addAttribute(QStringLiteral("lifespan"), QString::number(refLayer.info.lifeSpan));
            // Set when the lifespan in use differs from the automatic one; the element report then
            // prints the lifespan in bold blue.
            mat.addAttribute(QStringLiteral("mLS"),
                             Flag(refLayer.info.lifeSpan != refLayer.info.autoLifespan));
            mat.addAttribute(QStringLiteral("position"), QString::number(li.position));
            mat.addAttribute(QStringLiteral("renovated"), Flag(li.renovated));
            mat.addAttribute(QStringLiteral("isMaterialsDB"), Flag(li.impMatDB.impTotal == TLCAImpacts{}));
            mat.addAttribute(QStringLiteral("ecccbat"), li.ecccbat);
            w.SetValues(mat, refLayer.output.impTotal, QStringLiteral("_kbob"));
            if (usesDB) {
                const TLCAMaterial &manufLayer = manufacturer.sections.at(i).materials.at(j);
                // Decided layer by layer: in an element that uses such data, a layer without any
                // still gets dashes. The continue keeps the dashes from being written over the
                // values just set.
                if (MaterialUsesDBImpacts(manufLayer, options)) {
                    w.SetValues(mat, manufLayer.output.impTotal, QStringLiteral("_manuf"));
                    continue;
                }
            }
            w.SetDashes(mat, QStringLiteral("_manuf"));
        }
    }
    return doc.saveToString();
}
