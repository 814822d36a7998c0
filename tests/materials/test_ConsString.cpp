/*
 * Checks the text form of a wall or roof construction: a version prefix, then one bracketed part
 * per section with its attributes before the ":" and its layers after it, such as
 * 001[1;0:60$0.18@INS-L1(I0r0f0d0t0|M0);]. ConstructionToStr writes it and StrToConstruction reads
 * it, finding materials by identifier in the fake list of the fixture. Version 1 gives proportion
 * and offset by position, version 2 as named attributes. A failed reading returns false and leaves
 * the sections empty, while unknown option codes are passed over. The last tests call the codecs
 * for fasteners, inverted roofs and other options directly.
 */
#include "materials/ConsString.h"

#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

namespace
{

class ConsStringTest : public ::testing::Test
{
  protected:
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the materials below are added to this list.
    FakeMaterialList list;
    TMaterial *ins = list.add(QStringLiteral("INS-L1"), 0.035, 30);
    TMaterial *conc = list.add(QStringLiteral("CONC-L1"), 2.0, 2400);
    // The final 0.02 is a fixed thickness, which wins over the thickness given in a text.
    TMaterial *fixed =
        list.add(QStringLiteral("FIX-L1"), 0.2, 1000, 0.28, TMaterialsDBGroupKind::mdbGrpOthers, 0.02);
    TMaterial *air = list.addAir(QStringLiteral("AIR-L1"));

    // Sets just the fields that most tests vary; the others keep the defaults of TMatLayer, which
    // are also what a text without options reads back as.
    TMatLayer layer(TMaterial *m, double thickness, int lifespan = 0)
    {
        TMatLayer l;
        l.material = m;
        l.Thickness = thickness;
        l.Lifespan = lifespan;
        return l;
    }
    TMatSection section(std::initializer_list<TMatLayer> layers, double proportion = 1)
    {
        TMatSection s;
        s.layers = TMatLayers(layers);
        s.relativeProportion = proportion;
        return s;
    }
    // Uses EXPECT because ASSERT macros need a function returning void. A failed reading therefore
    // still returns its sections, and callers check the size before they index.
    TMatSections read(const QString &text, bool expected = true)
    {
        TMatSections s;
        EXPECT_EQ(StrToConstruction(&list, text, s), expected) << text.toStdString();
        return s;
    }
};

TEST_F(ConsStringTest, EmptyConstructionsWriteThePrefixAndReadBackEmpty)
{
    EXPECT_EQ(ConstructionToStr({}), QStringLiteral("001"));
    // A section without layers leaves no trace in the text, so it does not come back on reading.
    TMatSections noLayers = {section({})};
    EXPECT_EQ(ConstructionToStr(noLayers), QStringLiteral("001"));
    for (const char *t : {"", "   ", "001", " 002 "}) {
        // Filled beforehand, so that an empty result proves the reader cleared the old sections.
        TMatSections s = {section({layer(ins, 0.1)})};
        EXPECT_TRUE(StrToConstruction(&list, QString::fromLatin1(t), s)) << t;
        EXPECT_TRUE(s.isEmpty()) << t;
    }
    // Even without any section the prefix has to be a number, and a version above 2 is refused.
    read(QStringLiteral("003"), false);
    read(QStringLiteral("xyz"), false);
}

TEST_F(ConsStringTest, PlainLayerCarriesInvertedRoofAndMassItems)
{
    TMatSections cons = {section({layer(ins, 0.18, 60)})};
    EXPECT_EQ(ConstructionToStr(cons), QStringLiteral("001[1;0:60$0.18@INS-L1(I0r0f0d0t0|M0);]"));
}

TEST_F(ConsStringTest, OlderFormReadsWithDefaults)
{
    // The older form has neither a lifespan with "$" nor options in parentheses. Those fields must
    // come out as the defaults, among them a fastener that penetrates totally.
    const TMatSections s = read(QStringLiteral("001[1;0:0.02@INS-L1;0.06@CONC-L1;]"));
    ASSERT_EQ(s.size(), 1);
    ASSERT_EQ(s[0].layers.size(), 2);
    EXPECT_EQ(s[0].relativeProportion, 1);
    EXPECT_EQ(s[0].offset, 0);
    const TMatLayer &l = s[0].layers[0];
    EXPECT_EQ(l.material, ins);
    EXPECT_DOUBLE_EQ(l.Thickness, 0.02);
    EXPECT_EQ(l.Lifespan, 0);
    EXPECT_TRUE(l.eBKPh.isEmpty());
    EXPECT_EQ(l.AirOption, TMatLayerAirOption::airStatic);
    EXPECT_TRUE(l.OtherOptions.isEmpty());
    EXPECT_TRUE(l.MechFastener.MeFaTotalypenetrate);
    EXPECT_FALSE(l.InvertedRoof.IvRfIsCorrection);
    EXPECT_EQ(s[0].layers[1].material, conc);
    EXPECT_DOUBLE_EQ(s[0].layers[1].Thickness, 0.06);
}

TEST_F(ConsStringTest, OlderLayerBeforeANewerOneKeepsItsOwnValues)
{
    // The "$" of the second layer must not be taken for the first one's.
    const TMatSections s = read(QStringLiteral("001[1;0:0.02@INS-L1;60$0.06@CONC-L1(M0);]"));
    // Searching the whole section for "$" would take "0.02@INS-L1;60" for the first lifespan, so
    // the search has to end at the ";" of the layer.
    ASSERT_EQ(s.size(), 1);
    ASSERT_EQ(s[0].layers.size(), 2);
    EXPECT_EQ(s[0].layers[0].material, ins);
    EXPECT_EQ(s[0].layers[0].Lifespan, 0);
    EXPECT_DOUBLE_EQ(s[0].layers[0].Thickness, 0.02);
    EXPECT_EQ(s[0].layers[1].Lifespan, 60);
}

TEST_F(ConsStringTest, DisplayAreaAndCaptionsSwitchToVersion2)
{
    TMatSections cons = {section({layer(ins, 0.1)}), section({layer(conc, 0.2)}, 3)};
    // One display area other than 0 or 1 switches the whole text to version 2. There, values equal
    // to the default are left out: the first section shows DA=0.5 without RP=1, the second RP=3
    // without an offset.
    cons[0].FirstSectionDisplayArea = 0.5;
    EXPECT_EQ(ConstructionToStr(cons),
              QStringLiteral("002[DA=0.5:0$0.1@INS-L1(I0r0f0d0t0|M0);][RP=3:0$0.2@CONC-L1(I0r0f0d0t0|M0);]"));
    TMatSections back = read(ConstructionToStr(cons));
    EXPECT_TRUE(SameSections(back, cons));

    // Display factors of 0 and 1 and blank captions keep version 1.
    for (double da : {0.0, 1.0, -2.0}) {
        cons[0].FirstSectionDisplayArea = da;
        cons[1].caption = QStringLiteral("  \t");
        EXPECT_TRUE(ConstructionToStr(cons).startsWith(QStringLiteral("001[1;0:"))) << da;
    }
    cons[0].FirstSectionDisplayArea = 1;
    // ";" separates attributes and is written as &x3B. The "b" after it is also a hex digit, so
    // decoding has to stop after two: "&x3Bb" is ";b" and not one longer code.
    cons[0].caption = QStringLiteral("a;b");
    cons[1].caption.clear();
    cons[1].offset = 0.02;
    const QString text = ConstructionToStr(cons);
    EXPECT_EQ(text, QStringLiteral("002[name=a&x3Bb:0$0.1@INS-L1(I0r0f0d0t0|M0);]"
                                   "[RP=3;off=0.02:0$0.2@CONC-L1(I0r0f0d0t0|M0);]"));
    back = read(text);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].caption, QStringLiteral("a;b"));
    EXPECT_DOUBLE_EQ(back[1].offset, 0.02);
    EXPECT_DOUBLE_EQ(back[1].relativeProportion, 3);
}

TEST_F(ConsStringTest, CaptionWithEveryReservedCharacterRoundTrips)
{
    TMatSections cons = {section({layer(ins, 0.1)})};
    // The brackets, the colon and the semicolon would break up the section if written as they are.
    // Outer blanks are dropped on writing, so the caption comes back without them.
    cons[0].caption = QStringLiteral(" Mur \"ext\" [a:b]; l'été & co ");
    const QString text = ConstructionToStr(cons);
    EXPECT_TRUE(text.startsWith(QStringLiteral("002[name=Mur &x22ext&x22 &x5Ba&x3Ab&x5D&x3B l&x27")))
        << text.toStdString();
    const TMatSections back = read(text);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].caption, QStringLiteral("Mur \"ext\" [a:b]; l'été & co"));
}

TEST_F(ConsStringTest, Version2SectionWithDefaultsHasEmptyAttributes)
{
    TMatSections cons = {section({layer(ins, 0.1)}), section({layer(conc, 0.2)})};
    // A caption on the first section is enough to make the second use version 2 as well. All its
    // attributes are defaults, so nothing is left between "[" and ":".
    cons[0].caption = QStringLiteral("A");
    EXPECT_EQ(ConstructionToStr(cons), QStringLiteral("002[name=A:0$0.1@INS-L1(I0r0f0d0t0|M0);]"
                                                      "[:0$0.2@CONC-L1(I0r0f0d0t0|M0);]"));
    // Unknown and empty attribute keys are skipped; keys ignore case.
    const TMatSections s = read(QStringLiteral("002[;foo=1;da=2;Rp=0.5;OFF=0.01;:0.1@INS-L1;]"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].FirstSectionDisplayArea, 2);
    EXPECT_EQ(s[0].relativeProportion, 0.5);
    EXPECT_EQ(s[0].offset, 0.01);
}

TEST_F(ConsStringTest, FixedThicknessReplacesTheThicknessRead)
{
    const TMatSections s = read(QStringLiteral("001[1;0:0.05@FIX-L1;]"));
    ASSERT_EQ(s.size(), 1);
    // The material fixes its thickness at 0.02, which replaces the 0.05 of the text; the value
    // read stays available in FileThickness.
    EXPECT_DOUBLE_EQ(s[0].layers[0].Thickness, 0.02);
    EXPECT_DOUBLE_EQ(s[0].layers[0].FileThickness, 0.05);
}

TEST_F(ConsStringTest, FullRoundTrip)
{
    // The four layers together cover the three fastener types, both air void levels, an air
    // option, an inverted roof, a mass and an eBKP-H code, so that each kind of item passes
    // through writer and reader.
    TMatLayer a = layer(ins, 0.2, 30);
    a.OtherOptions.include(TMatLayerOtherOption::layOptIntegratedHeating);
    a.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    a.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_Circulation;
    a.MechFastener.MeFaType = TMechFastType::mfCalc;
    a.MechFastener.MeFaLambda = 50;
    a.MechFastener.MeFaNumPerM2 = 4;
    a.MechFastener.MeFaArea = 1.9635e-5;
    a.MechFastener.MeFad1 = 0.15;
    a.MechFastener.MeFaTotalypenetrate = false;
    // The values stand in the order of the text: correction, rain, calculation flag, drainage and
    // losses give I1r2f1d0.5t0.3.
    a.InvertedRoof = {true, 2, true, 0.5, 0.3};
    a.massLCA = 12.5;
    a.eBKPh = QStringLiteral("C02.01");
    TMatLayer b = layer(air, 0.04);
    b.AirOption = TMatLayerAirOption::airLow1250VentilExt;
    TMatLayer c = layer(conc, 0.02, 40);
    c.MechFastener.MeFaType = TMechFastType::mfChi;
    c.MechFastener.MeFaChi = 0.004;
    c.MechFastener.MeFaNumPerM2 = 4;
    // The outer blanks are intended: a product name keeps them, while a section caption is
    // trimmed.
    c.MechFastener.MeFaProduct = QStringLiteral(" Fix 1 ");
    TMatLayer d = layer(ins, 0.1);
    d.MechFastener.MeFaType = TMechFastType::mfPSI;
    d.MechFastener.MeFaPsi = 0.01;
    d.MechFastener.meFaPsiLength = 2.5;
    d.MechFastener.MeFaProduct = QStringLiteral("Rail");
    d.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_noCirculation;
    TMatSections cons = {section({a, b, c}, 0.85), section({d}, 0.15)};
    // The caption brings in version 2, so the proportions 0.85 and 0.15 travel as RP attributes.
    cons[1].caption = QStringLiteral("Ossature");
    cons[1].offset = 0.01;

    const QString text = ConstructionToStr(cons);
    EXPECT_TRUE(text.contains(
        QStringLiteral("30$0.2@INS-L1(OIH|ONU|VL2|Fl50n4A1.9635E-5d0.15p0|I1r2f1d0.5t0.3|M12.5)C02.01;")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(ASLE1250|I0r0f0d0t0|M0);"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(Fc0.004n4^ Fix 1 |I0r0f0d0t0|M0);"))) << text.toStdString();
    const TMatSections back = read(text);
    EXPECT_TRUE(SameSections(back, cons));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].layers[0].massLCA, 12.5);
    EXPECT_EQ(back[0].layers[2].MechFastener.MeFaProduct, QStringLiteral(" Fix 1 "));
    // Writing the result once more must give the same text, which also catches a written field
    // that SameSections might not compare.
    EXPECT_EQ(ConstructionToStr(back), text);
}

TEST_F(ConsStringTest, OptionsReadCaseInsensitively)
{
    // Items are trimmed and matched without regard to case, and the unknown "xx" and "OZZ" are
    // skipped. The code after ")" ends at the next "$", so "B 01 $junk" gives "B 01".
    const TMatSections s =
        read(QStringLiteral("001[1;0:0$0.1@INS-L1(oih | onu|xx|OZZ|ASVE|vl1|i1r2f0d0t0|m3)B 01 $junk;]"));
    ASSERT_EQ(s.size(), 1);
    const TMatLayer &l = s[0].layers[0];
    EXPECT_TRUE(l.OtherOptions.contains(TMatLayerOtherOption::layOptIntegratedHeating));
    EXPECT_TRUE(l.OtherOptions.contains(TMatLayerOtherOption::layOptNotInUValue));
    EXPECT_FALSE(l.OtherOptions.contains(TMatLayerOtherOption::layOptNotRenewed));
    EXPECT_EQ(l.AirOption, TMatLayerAirOption::airStrongVentilExt);
    EXPECT_EQ(l.AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_noCirculation);
    EXPECT_TRUE(l.InvertedRoof.IvRfIsCorrection);
    EXPECT_EQ(l.InvertedRoof.IvRfAvgRain, 2);
    EXPECT_EQ(l.massLCA, 3);
    EXPECT_EQ(l.eBKPh, QStringLiteral("B 01"));
}

TEST_F(ConsStringTest, UnknownCodesLeaveDefaults)
{
    TMatLayer l;
    // Values other than the defaults, to show that StrToLayerOptions resets the layer first: the
    // unknown "AXX" ends as airStatic and the missing mass as 0. None of these items makes it
    // return false.
    l.AirOption = TMatLayerAirOption::airStrongVentilExt;
    l.massLCA = 5;
    EXPECT_TRUE(StrToLayerOptions(l, QStringLiteral("AXX|VL9|Q1|F|I")));
    EXPECT_EQ(l.AirOption, TMatLayerAirOption::airStatic);
    EXPECT_EQ(l.AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_none);
    EXPECT_EQ(l.massLCA, 0);
    EXPECT_EQ(l.MechFastener.MeFaType, TMechFastType::mfCalc);
}

TEST_F(ConsStringTest, MalformedMassFailsTheReading)
{
    TMatSections s = {section({layer(ins, 0.1)})};
    // A mass that is not a plain number, here with a decimal comma, must be reported through the
    // return value and not by an exception. It makes the whole construction fail, unlike a
    // fastener or roof item, which keeps what was read up to the fault.
    EXPECT_NO_THROW(
        EXPECT_FALSE(StrToConstruction(&list, QStringLiteral("001[1;0:0$0.1@INS-L1(I0r0f0d0t0|M0,5);]"), s)));
    EXPECT_TRUE(s.isEmpty());
    TMatLayer l;
    // The letter without a number is malformed too and does not count as 0.
    EXPECT_FALSE(StrToLayerOptions(l, QStringLiteral("M")));
    EXPECT_FALSE(StrToLayerOptions(l, QStringLiteral("Mabc")));
}

TEST_F(ConsStringTest, CalculatedFastenerWithoutValuesIsNotWritten)
{
    // The default fastener is of the calculated type with all values 0. It is left out of the
    // text, and reading restores its defaults, including the total penetration.
    TMatSections cons = {section({layer(ins, 0.1)})};
    const QString text = ConstructionToStr(cons);
    EXPECT_FALSE(text.contains(QStringLiteral("|F")));
    const TMatSections back = read(text);
    EXPECT_TRUE(back[0].layers[0].MechFastener.MeFaTotalypenetrate);
}

TEST_F(ConsStringTest, FailuresClearEverything)
{
    // Each entry after the first breaks one rule of the format. The one with the unknown material
    // has a good first section, which must be discarded along with the bad one.
    const char *bad[] = {
        "001",                                 // fine, checked separately
        "001 1;0:0.1@INS-L1;]",                // no "["
        "001[1;0:0.1@INS-L1;",                 // no "]"
        "001[1;0 0.1@INS-L1;]",                // no ":"
        "abc[1;0:0.1@INS-L1;]",                // prefix not an integer
        "003[1;0:0.1@INS-L1;]",                // prefix above 2
        "001[1:0.1@INS-L1;]",                  // version 1 without ";"
        "001[x;0:0.1@INS-L1;]",                // proportion not a number
        "001[1;y:0.1@INS-L1;]",                // offset not a number
        "002[DA=x:0.1@INS-L1;]",               // bad DA
        "002[RP=:0.1@INS-L1;]",                // bad RP
        "002[off=1,5:0.1@INS-L1;]",            // bad offset
        "001[1;0:  ]",                         // no layer text
        "001[1;0:0.1INS-L1;]",                 // no "@"
        "001[1;0:0.1@INS-L1]",                 // no ";"
        "001[1;0:0,1@INS-L1;]",                // bad thickness
        "001[1;0:0.1@INS-L1;][1;0:0.1@NOPE;]", // unknown material in the 2nd section
        "001[1;0:0.1@INS-L1;]junk",            // trailing text without a section
    };
    // Starts at 1 because entry 0 is valid and would fail the checks below.
    for (size_t i = 1; i < std::size(bad); ++i) {
        // Holds a section beforehand, so the emptiness check shows that a failed reading does not
        // leave the old content in place.
        TMatSections s = {section({layer(ins, 0.1)})};
        EXPECT_FALSE(StrToConstruction(&list, QString::fromLatin1(bad[i]), s)) << bad[i];
        EXPECT_TRUE(s.isEmpty()) << bad[i];
    }
}

TEST_F(ConsStringTest, PrefixIsReadOnlyOnce)
{
    // Text between two sections is ignored and not taken for another prefix, and blanks after the
    // last "]" do no harm. Other text there makes the reading fail, as the list of failures shows.
    const TMatSections s = read(QStringLiteral(" 001 [1;0:0.1@INS-L1;] whatever [2;0.01:0.2@CONC-L1;] "));
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[1].relativeProportion, 2);
    EXPECT_DOUBLE_EQ(s[1].offset, 0.01);
    EXPECT_EQ(s[1].layers[0].material, conc);
    // Leading zeros are fine.
    EXPECT_EQ(read(QStringLiteral("0002[:0.1@INS-L1;]")).size(), 1);
}

TEST_F(ConsStringTest, IdentifierIsTrimmedByTheLookupAndOptionsMayBeUnclosed)
{
    // The identifier runs up to the "(", so it reaches the lookup with a blank on both sides and
    // still finds the material.
    TMatSections s = read(QStringLiteral("001[1;0:0.1@ INS-L1 (I0r0f0d0t0|M0;]"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].layers[0].material, ins);
    // Without ")" the options are empty and the rest is the eBKP-H code.
    EXPECT_EQ(s[0].layers[0].eBKPh, QStringLiteral("I0r0f0d0t0|M0"));
}

TEST(ConsStringCodec, MechFastenerTexts)
{
    // One text per row with the fields expected from it. The first letter chooses the type: c for
    // chi, p for psi, l for calculated. Letters depend on that choice: "l" is a length after "p"
    // but the lambda at the start, and a "p" at the end of a calculated text is the penetration
    // flag.
    struct Row {
        const char *text;
        TMechFastType type;
        double chi, psi, length, lambda, num, area, d1;
        bool through;
        const char *product;
    } rows[] = {
        {"c0.004n4^Fix 1", TMechFastType::mfChi, 0.004, 0, 0, 0, 4, 0, 0, true, "Fix 1"},
        {"C0.004N4", TMechFastType::mfChi, 0.004, 0, 0, 0, 4, 0, 0, true, ""},
        {"p0.01l2.5^Rail X", TMechFastType::mfPSI, 0, 0.01, 2.5, 0, 0, 0, 0, true, "Rail X"},
        // Only the part after the last "^" is the product.
        {"p0.01l2.5^a^Rail", TMechFastType::mfPSI, 0, 0.01, 0, 0, 0, 0, 0, true, "Rail"},
        {"l50n4A1.9635e-5d0.15p0", TMechFastType::mfCalc, 0, 0, 0, 50, 4, 1.9635e-5, 0.15, false, ""},
        {"l50n4A1.9635E-5d0.15p1", TMechFastType::mfCalc, 0, 0, 0, 50, 4, 1.9635e-5, 0.15, true, ""},
        // Reading stops at the first part that does not parse.
        {"l50nxA1d2p0", TMechFastType::mfCalc, 0, 0, 0, 50, 0, 0, 0, true, ""},
        {"cxn4", TMechFastType::mfChi, 0, 0, 0, 0, 0, 0, 0, true, ""},
        {"z1n2", TMechFastType::mfCalc, 0, 0, 0, 0, 0, 0, 0, true, ""},
        {"", TMechFastType::mfCalc, 0, 0, 0, 0, 0, 0, 0, true, ""},
    };
    for (const Row &r : rows) {
        // Parts are read from left to right and kept until one fails. "l50nxA1d2p0" gives lambda
        // 50, stops at "nx" and leaves the penetration at true despite "p0". In "p0.01l2.5^a^Rail"
        // the product is cut off first, which leaves "2.5^a" as an unreadable length, hence 0.
        const TMatLayerMechFastener f = StrToMechFastener(QString::fromLatin1(r.text));
        SCOPED_TRACE(r.text);
        EXPECT_EQ(f.MeFaType, r.type);
        EXPECT_DOUBLE_EQ(f.MeFaChi, r.chi);
        EXPECT_DOUBLE_EQ(f.MeFaPsi, r.psi);
        EXPECT_DOUBLE_EQ(f.meFaPsiLength, r.length);
        EXPECT_DOUBLE_EQ(f.MeFaLambda, r.lambda);
        EXPECT_DOUBLE_EQ(f.MeFaNumPerM2, r.num);
        EXPECT_DOUBLE_EQ(f.MeFaArea, r.area);
        EXPECT_DOUBLE_EQ(f.MeFad1, r.d1);
        EXPECT_EQ(f.MeFaTotalypenetrate, r.through);
        EXPECT_EQ(f.MeFaProduct, QString::fromLatin1(r.product));
    }
}

TEST(ConsStringCodec, InvertedRoofTexts)
{
    // Expected fields in the order of the text, which comes without the leading "I" that marks the
    // item in a layer's options.
    struct Row {
        const char *text;
        bool corr;
        double rain;
        bool calc;
        double drainage, losses;
    } rows[] = {
        {"1r2f0d0t0", true, 2, false, 0, 0},
        {"1R2F1D0.5T0.3", true, 2, true, 0.5, 0.3},
        {"0r1.5f1d0.75t0.04", false, 1.5, true, 0.75, 0.04},
        {"1rxf1d0.5t0.3", true, 0, false, 0, 0}, // stops at the rainfall
        {"1r2f1dxt0.3", true, 2, true, 0, 0},    // stops at the drainage
        {"", false, 0, false, 0, 0},
    };
    for (const Row &r : rows) {
        // Fields before the fault stay and later ones keep their defaults: "1rxf1d0.5t0.3" gives
        // the correction but neither rain nor the f1 after it, while "1r2f1dxt0.3" still has the
        // calculation flag set.
        const TMatLayerInvertedRoof v = StrToInvertedRoof(QString::fromLatin1(r.text));
        SCOPED_TRACE(r.text);
        EXPECT_EQ(v.IvRfIsCorrection, r.corr);
        EXPECT_DOUBLE_EQ(v.IvRfAvgRain, r.rain);
        EXPECT_EQ(v.IvRfCalcfx, r.calc);
        EXPECT_DOUBLE_EQ(v.IvRfDrainage, r.drainage);
        EXPECT_DOUBLE_EQ(v.IvRfThermalLosses, r.losses);
    }
    // Drainage and losses are written even with the calculation flag off, so the text has its five
    // parts in that case too.
    EXPECT_EQ(InvertedRoofToStr({true, 2, false, 0, 0}), QStringLiteral("1r2f0d0t0"));
}

TEST(ConsStringCodec, OtherOptionsText)
{
    TMatLayerOtherOptions o;
    EXPECT_EQ(LayerOtherOptionsToStr(o, QStringLiteral(", ")), QString());
    // Included first but written last: the text follows a fixed order of the options, not the
    // order in which they were added. The caller chooses the separator, which stands between codes
    // and not after the last.
    o.include(TMatLayerOtherOption::layOptNotInUValue);
    o.include(TMatLayerOtherOption::layOptNotRenewed);
    o.include(TMatLayerOtherOption::layOptSupStruct);
    EXPECT_EQ(LayerOtherOptionsToStr(o, QStringLiteral(", ")), QStringLiteral("NR, SP, NU"));
}

} // namespace
