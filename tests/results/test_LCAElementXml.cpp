// The LCAreportElement document of one element: whole documents against
// stored references, then its edge cases.

#include "ReportXmlFixture.h"

#include "common/XmlUtils.h"
#include "meImpacts/LCAFormat.h"
#include "results/LCAElementXml.h"

namespace
{

// Checks the XML of a single building element, by comparing whole documents with stored references
// and by parsing the text back to read its attributes. SetUp copies one wall and one window out of
// the calculated sample, together with its norm, options and lifespan; the tests alter copies of
// these elements and pass them to ToXml. ToXml reads the shared options and bls when it is called,
// so changing them affects the documents written afterwards. Values and Layers reduce a parsed
// document to lists that are compared with expected texts or with kDashes.
class LCAElementXmlTest : public ReportXmlFixture
{
  protected:
    void SetUp() override
    {
        ReportXmlFixture::SetUp();
        const TLCABuilding &b = CalculatedSample();
        // The loop runs to its end: wall becomes the last element of that name, while the test for
        // an empty name keeps the first named window.
        for (const TLCAElement &e : b.elements) {
            if (e.input.name == QStringLiteral("Façades"))
                wall = e;
            if (e.input.typ == TLCAElementType::LCAWindow && window.input.name.isEmpty())
                window = e;
        }
        // The tests index sections[0] and its layers directly, so a sample without these elements
        // has to stop here.
        ASSERT_FALSE(wall.sections.isEmpty());
        ASSERT_FALSE(window.sections.isEmpty());
        norm = project->LCACalcNorm;
        options = project->LCACalcOpts;
        bls = b.input.lifeSpan;
    }

    // The final 0 is the report language, in which the texts are French; a test of another
    // language calls LCAElementToXML itself.
    QString ToXml(const TLCAElement &e, TLCAWorkType work = TLCAWorkType::wtNew)
    {
        return LCAElementToXML(e, bls, work, norm, options, 0);
    }

    // The wall with manufacturer data on its second layer.
    TLCAElement WallWithManufacturerData()
    {
        TLCAElement e = wall;
        // The reference points into the copy e, so wall keeps its library data and can still serve
        // as the comparison.
        TLCAMaterialInput &in = e.sections[0].materials[1].input;
        in.isMatDBManuf = true;
        TLCAManufacturerImpacts &imp = in.impMatDB;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
            // Figures grow with the position, so a mix-up of indicators shows. The total is the
            // sum of both parts: at position 2, 1.0 + 0.1 = 1.1.
            imp.impManufacturing[p] = 0.5 * p;
            imp.impElimination[p] = 0.05 * p;
            imp.impTotal[p] = 0.55 * p;
        }
        // This changes the fixture, not just the returned element: later ToXml calls in the same
        // test use manufacturer data, for the plain wall too.
        options.useDataManuf = true;
        return e;
    }

    QStringList Values(const XmlElement *e, const QString &suffix) const
    {
        // An absent attribute yields a marker text, so it cannot pass for a dash or an empty
        // value.
        QStringList out;
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            out << e->attributeValue(dm.GetIndicatorName(p) + suffix, QStringLiteral("<missing>"));
        return out;
    }

    TLCAElement wall, window;
    TLCANorm norm = TLCANorm::cnFreeCh;
    TLCACalcOptions options;
    int bls = 0;
};

// One dash for each indicator position; the number must match the range that Values walks through.
const QStringList kDashes = {"-", "-", "-", "-"};

QList<const XmlElement *> Layers(const XmlDocument &doc)
{
    // Layers of all sections follow each other in document order. The pointers lead into doc,
    // which must outlive the list.
    QList<const XmlElement *> out;
    for (const XmlElement *s : XmlFindChild(doc.root(), "sections")->children())
        for (const XmlElement *m : s->findChild(u"materials")->children())
            out << m;
    return out;
}

} // namespace

TEST_F(LCAElementXmlTest, WallWithoutManufacturerData)
{
    const QString xml = ToXml(wall);
    EXPECT_GOLDEN("results/lcareportelement_wall.xml", xml.toUtf8());

    // The reference values are the element's own results per m² and year.
    const auto doc = Parse(xml);
    QStringList expected;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        QString text;
        // The divisor is lifespan times area: 60 years and 50 m² would divide the total by 3000.
        FormatImpactDot(wall.output.impTotal, p, text, bls * wall.input.area);
        expected << text;
    }
    EXPECT_EQ(Values(doc->root(), "_kbob"), expected);
    EXPECT_EQ(Values(doc->root(), "_manuf"), kDashes);
    for (const XmlElement *layer : Layers(*doc))
        EXPECT_EQ(Values(layer, "_manuf"), kDashes);
    EXPECT_EQ(doc->root()->attributeValue(u"renovation"), "0");
}

TEST_F(LCAElementXmlTest, WallWithManufacturerDataOnOneLayer)
{
    const TLCAElement e = WallWithManufacturerData();
    const QString xml = ToXml(e);
    EXPECT_GOLDEN("results/lcareportelement_wall_manuf.xml", xml.toUtf8());

    const auto doc = Parse(xml);
    const auto layers = Layers(*doc);
    ASSERT_GE(layers.size(), 3);
    EXPECT_EQ(Values(layers[0], "_manuf"), kDashes);
    EXPECT_NE(Values(layers[1], "_manuf"), kDashes);
    // Differing from the library figures as well shows that the layer's own manufacturer impacts
    // were used.
    EXPECT_NE(Values(layers[1], "_manuf"), Values(layers[1], "_kbob"));
    EXPECT_EQ(Values(layers[2], "_manuf"), kDashes);
    EXPECT_EQ(layers[0]->attributeValue(u"isMaterialsDB"), "1"); // no manufacturer impacts
    EXPECT_EQ(layers[1]->attributeValue(u"isMaterialsDB"), "0");

    // The element totals: with the manufacturer data, and without them.
    TLCAElement manufacturer = e;
    TLCAMatOutput result;
    // The calculation stores its results in the element passed, hence the copy of the const e. The
    // options already have useDataManuf set.
    CalcElementLCA(manufacturer, bls, TLCAWorkType::wtNew, result, options, norm);
    QStringList expected;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        QString text;
        FormatImpactDot(manufacturer.output.impTotal, p, text, bls * e.input.area);
        expected << text;
    }
    EXPECT_EQ(Values(doc->root(), "_manuf"), expected);
    // The plain wall is written with useDataManuf still on; its library totals must equal those of
    // the altered wall.
    EXPECT_EQ(Values(doc->root(), "_kbob"), Values(Parse(ToXml(wall))->root(), "_kbob"));
}

TEST_F(LCAElementXmlTest, Window)
{
    EXPECT_GOLDEN("results/lcareportelement_window.xml", ToXml(window).toUtf8());
}

// The element report shows its renovation column by "renovation", which a
// renovation or mixed project sets.
TEST_F(LCAElementXmlTest, WallInARenovationProject)
{
    TLCAElement e = wall;
    e.input.isRenoZone = true;
    // The two outer layers are renewed, the others kept.
    e.sections[0].materials[0].input.renovated = false;
    e.sections[0].materials[1].input.renovated = false;
    e.sections[0].materials[2].input.renovated = true;
    // Four layers are needed in the first section of the sample wall for these indexes.
    e.sections[0].materials[3].input.renovated = true;
    const QString xml = ToXml(e, TLCAWorkType::wtRenov);
    EXPECT_GOLDEN("results/lcareportelement_wall_renovation.xml", xml.toUtf8());

    // The element stays the same in all rows, so the differences come from the work type alone.
    const struct {
        TLCAWorkType work;
        const char *renovation;
        QString projectType;
    } rows[] = {
        {TLCAWorkType::wtNew, "0", QStringLiteral("Nouveau bâtiment")},
        {TLCAWorkType::wtRenov, "1", QStringLiteral("Rénovation")},
        {TLCAWorkType::wtMixed, "1", QStringLiteral("Rénovation / Nouveau")},
    };
    for (const auto &r : rows) {
        const auto doc = Parse(ToXml(e, r.work));
        const XmlElement *root = doc->root();
        EXPECT_EQ(root->attributeValue(u"renovation"), r.renovation);
        EXPECT_EQ(root->attributeValue(u"projectType"), r.projectType);
        // The enum's ordinal goes into the document, so reordering TLCAWorkType would change what
        // is written.
        EXPECT_EQ(root->attributeValue(u"worktype"), QString::number(Ord(r.work)));
        // Right after the last value of the manufacturer calculation.
        const QList<XmlAttribute> &attrs = root->attributes();
        EXPECT_EQ(attrs.at(attrs.size() - 2).name, dm.GetIndicatorName(IndPosLast) + "_manuf");
        EXPECT_EQ(attrs.last().name, "renovation");
    }
}

TEST_F(LCAElementXmlTest, NoReferenceValueGivesDashes)
{
    TLCAElement flat = wall;
    // Area 0 makes the divisor bls * area zero, and a dash must appear in place of a quotient.
    flat.input.area = 0;
    const auto doc = Parse(ToXml(flat));
    EXPECT_EQ(Values(doc->root(), "_kbob"), kDashes);
    for (const XmlElement *layer : Layers(*doc))
        EXPECT_EQ(Values(layer, "_kbob"), kDashes);

    // Now the lifespan makes the divisor zero while the area is intact. Manufacturer data are
    // switched on so that the _manuf columns would otherwise hold figures.
    bls = 0;
    const auto noLifespan = Parse(ToXml(WallWithManufacturerData()));
    EXPECT_EQ(Values(noLifespan->root(), "_kbob"), kDashes);
    EXPECT_EQ(Values(noLifespan->root(), "_manuf"), kDashes);
    for (const XmlElement *layer : Layers(*noLifespan))
        EXPECT_EQ(Values(layer, "_manuf"), kDashes);
}

TEST_F(LCAElementXmlTest, AgainstStructureAndAreaShares)
{
    TLCAElement e = wall;
    e.input.against = TLCAAgainst::LCAagInt;
    e.sections[0].materials[0].input.structure = TLCATypeStructure::structNone;
    e.sections[0].materials[1].input.structure = TLCATypeStructure::structBearing;
    e.sections[0].input.areaPercent = 0.125;
    // The copies are taken after the layers were changed, so the three sections differ only in
    // their share.
    TLCASection second = e.sections[0];
    second.input.areaPercent = 0.375;
    TLCASection third = e.sections[0];
    third.input.areaPercent = 0.5;
    e.sections << second << third;
    const auto doc = Parse(ToXml(e));
    EXPECT_FALSE(doc->root()->hasAttribute(u"against"));
    const XmlElement *sections = XmlFindChild(doc->root(), "sections");
    ASSERT_EQ(sections->childCount(), 3);
    // Halves go to the even number: 12.5 becomes 12 and 37.5 becomes 38.
    EXPECT_EQ(sections->child(0)->attributeValue(u"areaPercent"), "12 %");
    EXPECT_EQ(sections->child(1)->attributeValue(u"areaPercent"), "38 %");
    EXPECT_EQ(sections->child(2)->attributeValue(u"areaPercent"), "50 %");
    EXPECT_EQ(sections->child(2)->attributeValue(u"name"), "section 3");
    const auto layers = Layers(*doc);
    // Presence is checked separately, because the attribute must be written even when its text is
    // empty.
    ASSERT_TRUE(layers[0]->hasAttribute(u"structure"));
    EXPECT_EQ(layers[0]->attributeValue(u"structure"), "");
    EXPECT_EQ(layers[1]->attributeValue(u"structure"), QStringLiteral("Structure porteuse"));
}

// Texts come from the LCA dictionary in the language asked for.
TEST_F(LCAElementXmlTest, TextsInTheReportLanguage)
{
    TLCAElement e = wall;
    e.sections[0].materials[0].input.structure = TLCATypeStructure::structBearing;
    // The last argument 1 asks for German.
    const auto doc = Parse(LCAElementToXML(e, bls, TLCAWorkType::wtMixed, norm, options, 1));
    const XmlElement *root = doc->root();
    EXPECT_EQ(root->attributeValue(u"typ"), "Wand");
    EXPECT_EQ(root->attributeValue(u"bls"), "60 Jahre");
    EXPECT_EQ(root->attributeValue(u"projectType"), "Sanierung / Neubau");
    EXPECT_EQ(root->attributeValue(u"against"), "Aussen");
    EXPECT_EQ(root->attributeValue(u"norm"), "Frei (Schweiz)");
    EXPECT_EQ(XmlGetAttr(root, "sections/section", "name"), "Abschnitt 1");
    EXPECT_EQ(Layers(*doc).at(0)->attributeValue(u"structure"), "Tragend");
}
