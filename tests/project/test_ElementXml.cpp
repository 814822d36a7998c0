/*
 * Checks how a building element record becomes attributes and child nodes of an XML tree. Each
 * test starts from the Init functions, fills in what it needs, writes into the root of a fresh
 * document and reads the attributes back as text. Comparing text fixes the number format, the enum
 * codes and the nesting of sections and materials.
 */
#include "project/ElementXml.h"

#include "common/SimpleXml.h"

#include <gtest/gtest.h>

TEST(ElementXml, InitialisedRecord)
{
    TLCAElement el;
    InitLCAElement(el);
    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("element"));
    WriteLCAElementXml(el, root);
    EXPECT_EQ(root->attributeValue(u"name"), QString());
    EXPECT_EQ(root->attributeValue(u"factor"), QStringLiteral("0"));
    EXPECT_EQ(root->attributeValue(u"nb"), QStringLiteral("1"));
    EXPECT_EQ(root->attributeValue(u"typ"), QStringLiteral("0"));
    EXPECT_EQ(root->attributeValue(u"against"), QStringLiteral("0"));
    EXPECT_EQ(root->attributeValue(u"againstGround"), QStringLiteral("0"));
    // ASSERT stops the test here, because the next line dereferences the node. An element without
    // sections still gets an empty sections node.
    ASSERT_NE(root->findChild(u"sections"), nullptr);
    EXPECT_EQ(root->findChild(u"sections")->childCount(), 0);
    WriteLCAElementXml(el, nullptr); // nothing to write into
}

TEST(ElementXml, TwoSectionWallAgainstTheGround)
{
    TLCAElement el;
    InitLCAElement(el);
    el.input.name = QStringLiteral("Mur enterré");
    // The area comes out under the attribute name factor, as the text 12.5.
    el.input.area = 12.5;
    el.input.against = TLCAAgainst::LCAagGrd;
    el.input.typ = TLCAElementType::LCAWall;
    el.sections.resize(2);
    el.sections[0].input.areaPercent = 0.85;
    el.sections[1].input.areaPercent = 0.15;
    TLCAMaterial m;
    InitLCAMaterial(m);
    // Given in lower case on purpose: the writer puts out the upper-case form with braces.
    m.input.guid = TGUID(QStringLiteral("{e65d5066-3c25-440a-a67b-44aacf067ad5}"));
    m.input.thickness = 0.2;
    m.input.lambda = 0.035;
    m.input.renovated = true;
    m.input.lifespan = 40;
    el.sections[0].materials = {m, m};
    el.sections[1].materials = {m};

    XmlDocument doc;
    XmlElement *root = doc.resetRoot(QStringLiteral("element"));
    WriteLCAElementXml(el, root);
    EXPECT_EQ(root->attributeValue(u"factor"), QStringLiteral("12.5"));
    // Ground contact is written twice, as the flag againstGround=1 and as the enum code against=2.
    EXPECT_EQ(root->attributeValue(u"againstGround"), QStringLiteral("1"));
    EXPECT_EQ(root->attributeValue(u"against"), QStringLiteral("2"));
    const QList<XmlElement *> secs = root->findChild(u"sections")->children(u"section");
    ASSERT_EQ(secs.size(), 2);
    // The id is the section's position in the list, counted from 0.
    EXPECT_EQ(secs[0]->attributeValue(u"id"), QStringLiteral("0"));
    EXPECT_EQ(secs[1]->attributeValue(u"id"), QStringLiteral("1"));
    EXPECT_EQ(secs[1]->attributeValue(u"areaPercent"), QStringLiteral("0.15"));
    const QList<XmlElement *> mats = secs[0]->findChild(u"materials")->children(u"material");
    ASSERT_EQ(mats.size(), 2);
    EXPECT_EQ(mats[0]->attributeValue(u"guid"), QStringLiteral("{E65D5066-3C25-440A-A67B-44AACF067AD5}"));
    EXPECT_EQ(mats[0]->attributeValue(u"lambda"), QStringLiteral("0.035"));
    EXPECT_EQ(mats[0]->attributeValue(u"renovated"), QStringLiteral("1"));
    EXPECT_EQ(mats[0]->attributeValue(u"lifespan"), QStringLiteral("40"));
    EXPECT_TRUE(LCAElementXmlText(el).contains(QStringLiteral("<element")));
}
