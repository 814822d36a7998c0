// The XML fragment of a construction: layout, main-layer tags, proportions
// and the round trip XML -> construction -> XML.

#include "materials/ConsXml.h"
#include "support/TestSupport.h"

#include "common/SimpleXml.h"
#include "common/XmlUtils.h"
#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Grp = TMaterialsDBGroupKind;

// The list is declared before the material pointers because default member initialisers run in
// declaration order. The tests compare materials by pointer: the XML holds a name such as "wool",
// and reading must resolve it to the very object created here.
class ConsXmlTest : public ::testing::Test
{
  protected:
    FakeMaterialList list;
    TMaterial *plaster = list.add("plaster", 0.7, 1400, 0.28, Grp::mdbGrpPlaster);
    TMaterial *wool = list.add("wool", 0.04, 30, 0.28, Grp::mdbGrpInsulation);
    TMaterial *timber = list.add("timber", 0.13, 500, 0.45, Grp::mdbGrpWood_Timberproducts);
    TMaterial *brick = list.add("brick", 0.44, 1100, 0.25, Grp::mdbGrpMasonry);
    // The group is what matters here: the main-layer test expects a layer of this material to stay
    // untagged.
    TMaterial *soil = list.adopt(std::make_unique<TMaterial>(
        &list, nullptr, nullptr, QString(), QStringList(), Grp::mdbGrpSoil, TMaterialsDBKindUsages(), 0, 0,
        QDateTime(), TLCADataVersionLCACode(), QString(), 0, 0, false, 0, 2.0, 0.9, 50, 50, 2000, 0.28,
        QStringLiteral("EarthMat"), QStringLiteral("soil")));

    // Sets the material and the thickness in metres only. The other fields keep the defaults of
    // TMatLayer, so a test that needs an option must set it itself.
    static TMatLayer layer(TMaterial *m, double t)
    {
        TMatLayer l;
        l.material = m;
        l.Thickness = t;
        return l;
    }
    static TMatSection section(std::initializer_list<TMatLayer> layers, double proportion = 1)
    {
        TMatSection s;
        for (const TMatLayer &l : layers)
            s.layers.append(l);
        s.relativeProportion = proportion;
        return s;
    }

    // Writes the construction under a "construction" root.
    static std::unique_ptr<XmlDocument> write(const TMatSections &s)
    {
        // The document lives on the heap and goes to the caller, who must keep it as long as any
        // element pointer taken from it is in use.
        auto doc = std::make_unique<XmlDocument>();
        SectionsToXml(s, doc->resetRoot(QStringLiteral("construction")));
        return doc;
    }
    // Both indexes count from 0 and follow the order in the document. The element returned belongs
    // to the document, so it must not be used once that is replaced, as happens when a test
    // assigns a new one.
    static XmlElement *layerElem(const XmlDocument &doc, int section, int layer)
    {
        const XmlElement *sections = doc.root()->findChild(u"sections");
        return sections->children(u"section").at(section)->findChild(u"layers")->children(u"layer").at(layer);
    }
};

// The fields are checked one by one before the text comparison, because the latter alone would
// miss two fields that are swapped both on reading and on writing.
TEST_F(ConsXmlTest, RoundTripOfTheTwoSectionWall)
{
    XmlDocument fixture;
    fixture.loadFromFile(TestDataPath("consxml/wall_two_sections.xml"));
    const TMatSections s = XmlToSections(fixture.root()->findChild(u"sections"), &list);

    // An ASSERT rather than an EXPECT, since the lines below index both sections.
    ASSERT_EQ(s.size(), 2);
    EXPECT_DOUBLE_EQ(s[0].relativeProportion, 1);
    // Proportions are relative to the first section. 1 and 0.25 add up to 1.25, so writing them
    // gives the fractions 0.8 and 0.2.
    EXPECT_DOUBLE_EQ(s[1].relativeProportion, 0.25);
    EXPECT_DOUBLE_EQ(s[1].offset, 0.01);
    EXPECT_EQ(s[0].caption, QStringLiteral("Isolation; A"));
    ASSERT_EQ(s[0].layers.size(), 4);
    const TMatLayer &w = s[0].layers[1];
    EXPECT_EQ(w.material, wool);
    EXPECT_EQ(w.Lifespan, 40);
    EXPECT_EQ(w.AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_noCirculation);
    EXPECT_EQ(w.MechFastener.MeFaType, TMechFastType::mfCalc);
    EXPECT_DOUBLE_EQ(w.MechFastener.MeFad1, 0.15);
    EXPECT_FALSE(w.MechFastener.MeFaTotalypenetrate);
    EXPECT_TRUE(w.InvertedRoof.IvRfCalcfx);
    EXPECT_DOUBLE_EQ(w.InvertedRoof.IvRfThermalLosses, 0.04);
    EXPECT_EQ(s[0].layers[2].MechFastener.MeFaProduct, QStringLiteral("Fix 1"));
    EXPECT_DOUBLE_EQ(s[0].layers[2].massLCA, 12.5);
    const TMatLayer &t = s[1].layers[1];
    EXPECT_EQ(t.AirOption, TMatLayerAirOption::airLow1000VentilExt);
    EXPECT_EQ(t.MechFastener.MeFaType, TMechFastType::mfPSI);
    EXPECT_EQ(t.MechFastener.MeFaProduct, QStringLiteral("Rail & clip"));
    EXPECT_TRUE(t.OtherOptions.contains(TMatLayerOtherOption::layOptIntegratedHeating));
    EXPECT_TRUE(t.OtherOptions.contains(TMatLayerOtherOption::layOptSupStructNonBearing));
    // The negative check is needed because a reader that switched on every option would pass the
    // two checks above.
    EXPECT_FALSE(t.OtherOptions.contains(TMatLayerOtherOption::layOptNotRenewed));

    // Written again, it is the same document: the insulation and brick of the
    // first section are the main layers (1), the layers at their depths in
    // the second section carry 2, and the thick soil is never tagged.
    const auto again = write(s);
    // Both sides go through saveToString, so element order, number format and tags all count,
    // while the comparison does not depend on the raw bytes of the file.
    EXPECT_EQ(again->saveToString(), fixture.saveToString());
}

TEST_F(ConsXmlTest, ProportionsAreWrittenAsFractionsAndReadRelativeToTheFirst)
{
    // The shares 0.2 and 0.8 already add up to 1, so they are written unchanged. Reading divides
    // by the first: 0.2/0.2 = 1 and 0.8/0.2 = 4. The ratio between sections survives a round trip,
    // their absolute scale does not.
    const auto doc = write({section({layer(wool, 0.1)}, 0.2), section({layer(timber, 0.1)}, 0.8)});
    const XmlElement *sections = doc->root()->findChild(u"sections");
    EXPECT_EQ(XmlGetAttr(sections, QStringLiteral("section/areaPercent"), QString()), QStringLiteral("0.2"));
    // The path used above ends at the first section, so the second one has to be fetched through
    // children().
    EXPECT_EQ(XmlGetAttr(sections->children(u"section").at(1), QStringLiteral("areaPercent"), QString()),
              QStringLiteral("0.8"));
    const TMatSections s = XmlToSections(sections, &list);
    ASSERT_EQ(s.size(), 2);
    EXPECT_DOUBLE_EQ(s[0].relativeProportion, 1);
    EXPECT_DOUBLE_EQ(s[1].relativeProportion, 4);

    // A lone section is 3/3 = 1 of the area whatever its proportion, and the 3 cannot be recovered
    // on reading.
    const auto single = write({section({layer(wool, 0.1)}, 3)});
    EXPECT_EQ(XmlGetAttr(single->root(), QStringLiteral("sections/section/areaPercent"), QString()),
              QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(XmlToSections(single->root()->findChild(u"sections"), &list)[0].relativeProportion, 1);
}

TEST_F(ConsXmlTest, FirstAreaOfZeroFallsBackToTheSum)
{
    struct Row {
        const char *xml;
        double p0, p1;
    };
    // A first area of 0 cannot be the divisor, so the sum takes its place. Row one gives 0.5/0.5 =
    // 1. In row two the missing area counts as 0 and the result is 2/(0+2+2) = 0.5. In row three
    // the sum is 0 as well, and the proportions stay 0 instead of becoming 0/0.
    const Row rows[] = {
        {"<sections><section><areaPercent>0</areaPercent><layers/></section>"
         "<section><areaPercent>0.5</areaPercent><layers/></section></sections>",
         0, 1},
        {"<sections><section><layers/></section>"
         "<section><areaPercent>2</areaPercent><layers/></section>"
         "<section><areaPercent>2</areaPercent><layers/></section></sections>",
         0, 0.5},
        {"<sections><section><areaPercent>0</areaPercent></section>"
         "<section><areaPercent>0</areaPercent></section></sections>",
         0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.xml);
        XmlDocument doc;
        doc.loadFromString(QString::fromUtf8(r.xml));
        const TMatSections s = XmlToSections(doc.root(), &list);
        // The second row has three sections; the first two are compared.
        ASSERT_GE(s.size(), 2);
        EXPECT_DOUBLE_EQ(s[0].relativeProportion, r.p0);
        EXPECT_DOUBLE_EQ(s[1].relativeProportion, r.p1);
        EXPECT_TRUE(std::isfinite(s[1].relativeProportion));
    }
}

TEST_F(ConsXmlTest, MainLayerTags)
{
    // The second section ends before the depth of the main insulation: its
    // first layer carries the tag.
    TMatSections s = {section({layer(plaster, 0.015), layer(wool, 0.2), layer(brick, 0.15)}),
                      section({layer(brick, 0.1)})};
    // In the first section the wool spans 0.015 to 0.215 m and the brick 0.215 to 0.365 m. The
    // second section is only 0.1 m thick, so its single layer, index 0, receives both tags. This
    // is the same fallback that LayerAtDepth has beyond the last layer.
    auto doc = write(s);
    EXPECT_EQ(layerElem(*doc, 0, 1)->attributeValue(u"mainInsulation"), QStringLiteral("1"));
    EXPECT_EQ(layerElem(*doc, 1, 0)->attributeValue(u"mainInsulation"), QStringLiteral("2"));
    EXPECT_EQ(layerElem(*doc, 0, 2)->attributeValue(u"mainStructure"), QStringLiteral("1"));
    EXPECT_EQ(layerElem(*doc, 1, 0)->attributeValue(u"mainStructure"), QStringLiteral("2"));
    // A layer that is not a main layer lacks the attribute altogether; it is not written as empty
    // or "0".
    EXPECT_FALSE(layerElem(*doc, 0, 0)->hasAttribute(u"mainInsulation"));
    EXPECT_FALSE(layerElem(*doc, 0, 0)->hasAttribute(u"mainStructure"));

    // Only soil: nothing is tagged, not even the default first layer.
    doc = write({section({layer(soil, 1.0)})});
    EXPECT_EQ(layerElem(*doc, 0, 0)->attributeCount(), 0);
}

TEST_F(ConsXmlTest, LayerAtDepth)
{
    // The layers end at 0.02, 0.12 and 0.27 m. Each one includes its start and excludes its end,
    // so 0.02 already belongs to the wool, and 0.27 lies past the brick.
    const TMatSection s = section({layer(plaster, 0.02), layer(wool, 0.1), layer(brick, 0.15)});
    const std::pair<double, int> rows[] = {{0, 0},     {0.0199, 0}, {0.02, 1}, {0.07, 1},
                                           {0.125, 2}, {0.2699, 2}, {0.27, 0}, {5, 0}};
    for (const auto &[depth, index] : rows)
        EXPECT_EQ(LayerAtDepth(s, depth), index) << depth;
    // Index 0 is also the answer for a section without layers, so a caller has to check that there
    // is a layer before using the index.
    EXPECT_EQ(LayerAtDepth(TMatSection(), 0.1), 0);
}

TEST_F(ConsXmlTest, ReadingIsLenient)
{
    XmlDocument doc;
    // The input mixes an upper-case element name, a foreign element between layers, an unknown
    // material, blanks around a name, and values that are not numbers or known keywords. None of
    // these may stop the rest from being read.
    doc.loadFromString(
        QStringLiteral("<sections><section><areaPercent>1</areaPercent><layers>"
                       "<LAYER><thickness>0.1</thickness><material>wool</material><air>sve</air>"
                       "<airVoidsLevel>l2</airVoidsLevel><lifespan>x</lifespan><massLCA>1,5</massLCA></LAYER>"
                       "<comment>skipped</comment>"
                       "<layer><thickness>0.05</thickness><material>unknown</material></layer>"
                       "<layer><thickness>0.2</thickness><material> brick </material>"
                       "<mechFastener><type>CHI</type><chi>0.1</chi><lambda>50</lambda></mechFastener>"
                       "<air>nonsense</air></layer>"
                       "</layers></section></sections>"));
    const TMatSections s = XmlToSections(doc.root(), &list);
    ASSERT_EQ(s.size(), 1);
    // The layer of unknown material is dropped; the others stay in order.
    ASSERT_EQ(s[0].layers.size(), 2);
    const TMatLayer &a = s[0].layers[0];
    EXPECT_EQ(a.material, wool);
    EXPECT_EQ(a.AirOption, TMatLayerAirOption::airStrongVentilExt);
    EXPECT_EQ(a.AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_Circulation);
    EXPECT_EQ(a.Lifespan, 0);
    // A decimal comma does not parse: "1,5" gives 0, neither 1 nor 1.5.
    EXPECT_EQ(a.massLCA, 0);
    // Without fastener or inverted-roof children everything is zero.
    EXPECT_EQ(a.MechFastener.MeFaType, TMechFastType::mfCalc);
    EXPECT_FALSE(a.MechFastener.MeFaTotalypenetrate);
    EXPECT_EQ(a.MechFastener.MeFaLambda, 0);
    EXPECT_FALSE(a.InvertedRoof.IvRfIsCorrection);
    EXPECT_EQ(a.InvertedRoof.IvRfAvgRain, 0);
    EXPECT_TRUE(a.OtherOptions.isEmpty());
    const TMatLayer &b = s[0].layers[1];
    EXPECT_EQ(b.material, brick);
    // An unknown keyword falls back to still air instead of rejecting the layer.
    EXPECT_EQ(b.AirOption, TMatLayerAirOption::airStatic);
    EXPECT_EQ(b.MechFastener.MeFaType, TMechFastType::mfChi);
    EXPECT_DOUBLE_EQ(b.MechFastener.MeFaChi, 0.1);
    EXPECT_EQ(b.MechFastener.MeFaLambda, 0); // only the children of the type are read

    // XmlToLayer itself keeps an unknown material as none.
    const XmlElement *unknown = doc.root()->findPath(u"section/layers")->child(2);
    // Index 2 counts the foreign element too: the upper-case layer is 0, the comment element 1,
    // the unknown material 2. Dropping such a layer is therefore the work of XmlToSections, and a
    // direct caller of XmlToLayer must handle a null material.
    const TMatLayer u = XmlToLayer(unknown, &list);
    EXPECT_EQ(u.material, nullptr);
    EXPECT_DOUBLE_EQ(u.Thickness, 0.05);
}

TEST_F(ConsXmlTest, CaptionIsEscapedLikeTheStringForm)
{
    TMatSection a = section({layer(wool, 0.1)});
    a.caption = QStringLiteral("  a;b [x]  ");
    TMatSection blank = section({layer(wool, 0.1)});
    blank.caption = QStringLiteral("   ");
    const auto doc = write({a, blank});
    const QList<XmlElement *> sections = doc->root()->findChild(u"sections")->children(u"section");
    // Outer blanks are trimmed, then each of the characters ; [ ] becomes &x and its hexadecimal
    // code. This escape is part of the text itself, so it is still there after XML's own escapes
    // are resolved.
    EXPECT_EQ(sections.at(0)->findChild(u"name")->value(), QStringLiteral("a&x3Bb &x5Bx&x5D"));
    // A caption of blanks only writes no name element, and reading its absence gives an empty
    // caption.
    EXPECT_EQ(sections.at(1)->findChild(u"name"), nullptr);
    const TMatSections s = XmlToSections(doc->root()->findChild(u"sections"), &list);
    EXPECT_EQ(s[0].caption, QStringLiteral("a;b [x]"));
    EXPECT_TRUE(s[1].caption.isEmpty());
}

} // namespace
