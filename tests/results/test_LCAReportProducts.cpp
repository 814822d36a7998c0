// Catalogue products in the LCA report's element lists: listed where the
// element totals count them, with their area, kept in a renovation zone
// (the work brings them whole), and said to be not computed, and why, when
// their maker declares no impacts or their library entry cannot be found.

#include "ReportXmlFixture.h"

#include "common/XmlUtils.h"

namespace
{

class LCAReportProductsTest : public ReportXmlFixture
{
  protected:
    static TLCACalcOptions Options()
    {
        TLCACalcOptions o;
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        o.ct2032version = TLCA2032Version::ct2032_2020;
        return o;
    }

    static TLCAElement Product(const QString &name, double area, int zone, bool declared)
    {
        TLCAElement e;
        e.input.name = name;
        e.input.typ = TLCAElementType::LCABTK;
        e.input.area = area;
        e.input.parentZoneCateg = zone;
        e.input.noImpactData = !declared;
        if (declared)
            e.output.impTotal[IndPosFirst] = 1000 * area;
        return e;
    }

    // The rows of one group of the element lists: name and area.
    static QList<QPair<QString, QString>> Rows(const XmlDocument &doc, const char *group)
    {
        QList<QPair<QString, QString>> rows;
        if (const XmlElement *g =
                XmlFindChild(doc.root(), QStringLiteral("elements/") + QLatin1String(group)))
            for (const XmlElement *row : g->children())
                rows << qMakePair(row->attributeValue(u"name"), row->attributeValue(u"area"));
        return rows;
    }
};

} // namespace

TEST_F(LCAReportProductsTest, ListedWhereTheTotalsCountThem)
{
    Connect(TLCANorm::cnFreeCh, Options());
    const QString notComputed = QStringLiteral(" – non calculé (pas de données LCA)");
    for (const bool renovation : {false, true}) {
        SCOPED_TRACE(renovation ? "renovation" : "new building");
        TLCABuilding b;
        b.input.lifeSpan = 60;
        b.input.catFloorArea[1] = 100;
        b.elements = {Product(QStringLiteral("Façade"), 185, 1, true),
                      Product(QStringLiteral("Façade sans données"), 40, 1, false),
                      Product(QStringLiteral("Paroi de la cave"), 25, 0, false),
                      Product(QStringLiteral("Mur d'une autre bibliothèque"), 30, 1, false)};
        b.elements.last().input.missingEntry = QStringLiteral("0BADC0DE-0000-4000-8000-00000000F00D");
        if (renovation) {
            b.input.workType = TLCAWorkType::wtRenov;
            for (TLCAElement &e : b.elements)
                e.input.isRenoZone = true;
        }
        const auto doc = Parse(Write(b, TLCANorm::cnFreeCh, Options()));
        ASSERT_NE(doc, nullptr);
        using Row = QPair<QString, QString>;
        EXPECT_EQ(
            Rows(*doc, "envelopes"),
            (QList<Row>{{QStringLiteral("Façade"), QStringLiteral("185")},
                        {QStringLiteral("Façade sans données") + notComputed, QStringLiteral("40")},
                        {QStringLiteral("Mur d'une autre bibliothèque – non calculé (donnée de "
                                        "bibliothèque introuvable : 0BADC0DE-0000-4000-8000-00000000F00D)"),
                         QStringLiteral("30")}}));
        EXPECT_EQ(Rows(*doc, "nhElements"),
                  (QList<Row>{{QStringLiteral("Paroi de la cave") + notComputed, QStringLiteral("25")}}));
        // A product has no layers: no model of its own.
        for (const char *group : {"mod_envelope", "mod_internal"})
            EXPECT_EQ(
                XmlFindChild(doc->root(), QStringLiteral("models/") + QLatin1String(group))->childCount(), 0);
    }
}
