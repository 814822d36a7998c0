// Catalogue products in the LCA report's element lists: listed where the
// element totals count them, with their area, kept in a renovation zone
// (the work brings them whole), and said to be not computed, and why, when
// their maker declares no impacts or their library entry cannot be found.

#include "ReportXmlFixture.h"

#include "common/XmlUtils.h"

namespace
{

// Builds small buildings from elements without layers, writes the report and compares the names
// and areas in its element lists with exact texts. Product makes an element, the tests then record
// on it why it is not computed, and Rows reads one list back in document order. No calculation
// runs: the writer works from the inputs and results set here. The first test covers placing,
// order and missing figures in a new building and in a renovation, the second the wording in
// German and Italian.
class LCAReportProductsTest : public ReportXmlFixture
{
  protected:
    static TLCACalcOptions Options()
    {
        // Both tests hand these same values to Connect and to the writer.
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
        // An undeclared product carries only this flag; unless a test also sets notComputed, its
        // row gives missing LCA data as the reason.
        e.input.noImpactData = !declared;
        // Only a declared product gets a result, at the first indicator: 185 m² gives 185000. The
        // row check further down relies on this being a real figure.
        if (declared)
            e.output.impTotal[IndPosFirst] = 1000 * area;
        return e;
    }

    // The rows of one group of the element lists: name and area.
    static QList<QPair<QString, QString>> Rows(const XmlDocument &doc, const char *group)
    {
        QList<QPair<QString, QString>> rows;
        // A group that is not in the document gives an empty list, which then fails the comparison
        // with the expected rows.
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
    // Both runs expect the same rows, so placing every element in a renovation zone must not drop
    // one of them, although none has a renovated layer.
    for (const bool renovation : {false, true}) {
        SCOPED_TRACE(renovation ? "renovation" : "new building");
        TLCABuilding b;
        b.input.lifeSpan = 60;
        b.input.catFloorArea[1] = 100;
        // The third argument is the zone category: the product with 0 is expected under
        // nhElements, those with 1 under envelopes.
        b.elements = {Product(QStringLiteral("Façade"), 185, 1, true),
                      Product(QStringLiteral("Façade sans données"), 40, 1, false),
                      Product(QStringLiteral("Paroi de la cave"), 25, 0, false),
                      Product(QStringLiteral("Mur d'une autre bibliothèque"), 30, 1, false),
                      Product(QStringLiteral("Mur sans construction"), 12, 1, false),
                      Product(QStringLiteral("Mur de briques"), 8, 1, false),
                      Product(QStringLiteral("Fenêtre"), 1.5, 1, false)};
        // The index is the place in the list above, so inserting a product there shifts the marks.
        // Products 1 and 2 stay unmarked and rely on noImpactData alone.
        const auto mark = [&b](int i, TLCANotComputed kind, const QString &detail) {
            b.elements[i].input.notComputed = kind;
            b.elements[i].input.notComputedDetail = detail;
        };
        mark(3, TLCANotComputed::lncMissingEntry, QStringLiteral("0BADC0DE-0000-4000-8000-00000000F00D"));
        mark(4, TLCANotComputed::lncNoEntry, QString());
        mark(5, TLCANotComputed::lncOtherKind, QStringLiteral("Brique en terre cuite"));
        // A window whose product is not chosen keeps its kind, and has no
        // layers: in a renovation too it is listed, with the windows.
        mark(6, TLCANotComputed::lncProductUnfinished, QStringLiteral("WinDBFrame"));
        b.elements[6].input.typ = TLCAElementType::LCAWindow;
        // The area in the row is that of all pieces: 2 x 1.5 = 3.
        b.elements[6].input.nb = 2;
        if (renovation) {
            b.input.workType = TLCAWorkType::wtRenov;
            for (TLCAElement &e : b.elements)
                e.input.isRenoZone = true;
        }
        const auto doc = Parse(Write(b, TLCANorm::cnFreeCh, Options()));
        ASSERT_NE(doc, nullptr);
        using Row = QPair<QString, QString>;
        // The window comes first, then the other elements by name, not in the order they were
        // added: Mur de briques is made after Mur sans construction but listed before it.
        EXPECT_EQ(
            Rows(*doc, "envelopes"),
            (QList<Row>{
                {QStringLiteral("Fenêtre – non calculé (produit du fabricant incomplet)"),
                 QStringLiteral("3")},
                {QStringLiteral("Façade"), QStringLiteral("185")},
                {QStringLiteral("Façade sans données") + notComputed, QStringLiteral("40")},
                {QStringLiteral("Mur d'une autre bibliothèque – non calculé (construction ou produit "
                                "introuvable, entrée de bibliothèque 0BADC0DE-0000-4000-8000-00000000F00D)"),
                 QStringLiteral("30")},
                {QStringLiteral("Mur de briques – non calculé (ni construction ni produit : Brique en "
                                "terre cuite)"),
                 QStringLiteral("8")},
                {QStringLiteral("Mur sans construction – non calculé (aucune construction choisie)"),
                 QStringLiteral("12")}}));
        EXPECT_EQ(Rows(*doc, "nhElements"),
                  (QList<Row>{{QStringLiteral("Paroi de la cave") + notComputed, QStringLiteral("25")}}));
        // The figures of an element not computed are missing, not 0.
        const QString first = dm.GetIndicatorName(IndPosFirst);
        for (const char *group : {"envelopes", "nhElements"})
            for (const XmlElement *row :
                 XmlFindChild(doc->root(), QStringLiteral("elements/") + QLatin1String(group))->children()) {
                SCOPED_TRACE(qPrintable(row->attributeValue(u"name")));
                // Both sides must agree: a row shows a dash exactly when its name says that it is
                // not computed. Façade therefore has to show a figure.
                EXPECT_EQ(row->attributeValue(first) == QLatin1String("-"),
                          row->attributeValue(u"name").contains(QStringLiteral(" – non calculé (")));
            }
        // A product has no layers: no model of its own; nor has an element
        // not computed.
        for (const char *group : {"mod_envelope", "mod_internal", "mod_Window"})
            EXPECT_EQ(
                XmlFindChild(doc->root(), QStringLiteral("models/") + QLatin1String(group))->childCount(), 0);
    }
}

// Why an element is not computed is said in the report's language.
TEST_F(LCAReportProductsTest, WhyAnElementIsNotComputedIsSaidInTheReportsLanguage)
{
    Connect(TLCANorm::cnFreeCh, Options());
    TLCABuilding b;
    b.input.lifeSpan = 60;
    b.input.catFloorArea[1] = 100;
    // The detail becomes part of the text for lncMissingEntry and lncOtherKind. For
    // lncProductUnfinished it is set too, but must not appear in the wording.
    const struct {
        TLCANotComputed kind;
        const char *detail;
        const char *german, *italian;
    } kinds[] = {
        {TLCANotComputed::lncNoData, "", "nicht berechnet (keine Ökobilanzdaten)",
         "non calcolato (nessun dato LCA)"},
        {TLCANotComputed::lncMissingEntry, "0BADC0DE",
         "nicht berechnet (Konstruktion oder Produkt nicht auffindbar, Bibliothekseintrag 0BADC0DE)",
         "non calcolato (costruzione o prodotto introvabile, voce di biblioteca 0BADC0DE)"},
        {TLCANotComputed::lncNoEntry, "", "nicht berechnet (keine Konstruktion gewählt)",
         "non calcolato (nessuna costruzione scelta)"},
        {TLCANotComputed::lncOtherKind, "Ziegel", "nicht berechnet (weder Konstruktion noch Produkt: Ziegel)",
         "non calcolato (né costruzione né prodotto: Ziegel)"},
        {TLCANotComputed::lncProductUnfinished, "WinDBFrame",
         "nicht berechnet (Herstellerprodukt unvollständig)",
         "non calcolato (prodotto del fabbricante incompleto)"},
    };
    for (const auto &k : kinds) {
        // The size before appending gives E0 to E4, so the order by name is also the order of the
        // table, which the comparison by index needs.
        b.elements << Product(QStringLiteral("E%1").arg(b.elements.size()), 10, 1, false);
        b.elements.last().input.notComputed = k.kind;
        b.elements.last().input.notComputedDetail = QString::fromLatin1(k.detail);
    }
    // Language 1 is German and 3 is Italian; the building stays the same, so only the wording may
    // change.
    for (const int lang : {1, 3}) {
        SCOPED_TRACE(lang);
        const auto doc =
            Parse(LCABuildingToReportXML(b, TLCANorm::cnFreeCh, Options(), 1, lang, true, 0, Context()));
        ASSERT_NE(doc, nullptr);
        QStringList names;
        // The areas are all 10 and tell nothing here, so only the names are kept.
        for (const auto &[name, area] : Rows(*doc, "envelopes"))
            names << name;
        QStringList expected;
        // The expected name joins the element's own name, a dash and the reason, in table order.
        for (int i = 0; i < int(std::size(kinds)); ++i)
            expected << QStringLiteral("E%1 – ").arg(i) +
                            QString::fromUtf8(lang == 1 ? kinds[i].german : kinds[i].italian);
        EXPECT_EQ(names, expected);
    }
}
