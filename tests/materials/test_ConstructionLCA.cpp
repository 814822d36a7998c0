/*
 * Builds constructions from small layer and section helpers, then checks what is derived from
 * them: the life-cycle input tree, cost-element codes, lifespans, the hash identifier and the XML
 * written from the tree. The fixture installs fake hosts for the length of a test and owns the
 * materials, which the layers refer to by pointer. Tests that ask for cost-element codes must also
 * keep an ECCCModule alive, because those lookups go through the global dmECCCbat. FillLCA fills
 * the tree that WriteLCASectionsXml later turns into elements, so the XML test runs them in that
 * order.
 */
#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "common/SimpleXml.h"
#include "materials/Construction.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/ElementLayerXml.h"
#include "meImpacts/dmECCCbat.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Installs a cost-element module read from the shipped table.
struct ECCCModule {
    TdmECCCbat dm;
    // The table is read before the global pointer is set, so nobody reaches a module that has no
    // data yet.
    ECCCModule()
    {
        dm.DataModuleCreate(AppDataPath());
        dmECCCbat = &dm;
    }
    // The module dies with this object, so the global must not keep pointing at it. It goes back
    // to null rather than to an earlier value, so two of these must not be nested.
    ~ECCCModule() { dmECCCbat = nullptr; }
};

TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

// The proportion is a weight, not a fraction: weights 1 and 3 become shares of 0.25 and 0.75.
TMatSection Section(QList<TMatLayer> layers, double proportion = 1)
{
    TMatSection s;
    s.layers = layers;
    s.relativeProportion = proportion;
    return s;
}

TPirdCalcOptions WallOpts()
{
    TPirdCalcOptions o;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    return o;
}

struct ConstructionLCATest : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The fakes therefore exist before
    // the guards that refer to them, and the guards are released first.
    FakeMaterialList list;
    FakeMaterialAppCore appCore;
    FakeLCAConstructionCore lcaCore;
    TScopedHost<IMaterialAppCore> g1{appCore};
    TScopedHost<IAppTexts> g1Texts{appCore};
    TScopedHost<ILCAConstructionCore> g2{lcaCore};
    // The first two numbers are conductivity and density; they come back as lambda and density in
    // LayerXmlFragment. The group matters as well, since the cost-element rules have little else
    // to tell plaster from brick.
    TMaterial *plaster = list.add("plaster", 0.7, 1200, 0.28, TMaterialsDBGroupKind::mdbGrpPlaster);
    TMaterial *brick = list.add("brick", 0.44, 1400, 0.25, TMaterialsDBGroupKind::mdbGrpMasonry);
    TMaterial *eps = list.add("eps", 0.035, 20, 0.4, TMaterialsDBGroupKind::mdbGrpInsulation);
    TMaterial *render = list.add("render", 0.87, 1600, 0.28, TMaterialsDBGroupKind::mdbGrpRender);
    TMaterial *wood = list.add("wood", 0.13, 500, 0.6, TMaterialsDBGroupKind::mdbGrpWood_Timberproducts);
    TMaterial *air = list.addAir("air");

    // Layers run from the inside to the outside, and the expected code lists follow the same
    // order.
    TMatSections RenderedWall()
    {
        return {Section({Layer(plaster, 0.01), Layer(brick, 0.15), Layer(eps, 0.16), Layer(render, 0.015)})};
    }
    TMatSections VentilatedWall()
    {
        TMatLayer gap = Layer(air, 0.03);
        // This option is what makes the wall a ventilated one: the insulation gets E02.03 here but
        // E02.02 in RenderedWall.
        gap.AirOption = TMatLayerAirOption::airStrongVentilExt;
        return {
            Section({Layer(plaster, 0.01), Layer(brick, 0.15), Layer(eps, 0.16), gap, Layer(wood, 0.02)})};
    }
};

// Looks at section 0 only and needs a live ECCCModule, since it calls through the global pointer.
QStringList Codes(const TConstruction &c, const TPirdCalcOptions &o)
{
    QStringList out;
    for (int l = 0; l < c.LayerCount(0); ++l)
        out << dmECCCbat->GetConsLayerECCC(c, o, 0, l);
    return out;
}

// Compact form of an element tree: names and text values only.
QString Compact(const XmlElement *e)
{
    // The value is written before the children and attributes are left out, so a change that
    // touches only attributes does not show in these comparisons.
    QString out = QLatin1Char('<') + e->name() + QLatin1Char('>') + e->value();
    for (const XmlElement *c : e->children())
        out += Compact(c);
    return out + QStringLiteral("</") + e->name() + QLatin1Char('>');
}

} // namespace

TEST_F(ConstructionLCATest, AreaProportionsWithoutOpenProject)
{
    // The weights add up to 4, so the shares are 1/4 and 3/4.
    TConstruction c(&list, TMatSections{Section({Layer(brick, 0.15), Layer(eps, 0.1)}, 1),
                                        Section({Layer(wood, 0.12)}, 3)});
    QString err;
    TLCAElement el = c.FillAndCalcLCA(WallOpts(), TLCANorm::cnFreeCh, TLCACalcVersion::verMECO2016, err);
    ASSERT_EQ(el.sections.size(), 2);
    EXPECT_DOUBLE_EQ(el.input.area, 1);
    EXPECT_EQ(el.input.nb, 1);
    EXPECT_EQ(el.input.parentZoneCateg, 1);
    EXPECT_DOUBLE_EQ(el.sections[0].input.areaPercent, 0.25);
    EXPECT_DOUBLE_EQ(el.sections[1].input.areaPercent, 0.75);
    ASSERT_EQ(el.sections[0].materials.size(), 2);
    ASSERT_EQ(el.sections[1].materials.size(), 1);
    // The id is the layer's index within its own section.
    EXPECT_EQ(el.sections[0].materials[1].input.originalLayerID, 1);
    EXPECT_DOUBLE_EQ(el.sections[0].materials[1].input.thickness, 0.1);
    // Not computed without a project: the outputs stay zero.
    EXPECT_EQ(el.output, TLCAMatOutput());
}

TEST_F(ConstructionLCATest, InvalidProportionsOrNoLayers)
{
    // Three different causes share one message: no section at all, weights that add up to 0, and a
    // section without layers.
    const struct {
        const char *what;
        TMatSections secs;
    } rows[] = {
        {"no sections", {}},
        {"zero proportion", {Section({Layer(brick, 0.15)}, 0)}},
        {"no layers", {Section({}, 1)}},
    };
    for (const auto &row : rows) {
        TConstruction c(&list, row.secs);
        TLCAElement el;
        // The name is set because the message quotes it. The call at the end of this test sets
        // none and gets the word "construction" in its place.
        el.input.name = QStringLiteral("Mur nord");
        QString err;
        c.FillLCA(el, WallOpts(), TLCACalcVersion::verMECO2016, err);
        EXPECT_EQ(err, QStringLiteral("invalid proportions or no layers: Mur nord; \r\n")) << row.what;
        // The loop accepts a tree with or without sections; what counts is that no material was
        // filled in.
        for (const TLCASection &s : el.sections)
            EXPECT_TRUE(s.materials.isEmpty()) << row.what;
    }
    TConstruction empty(&list, TMatSections{});
    QString err;
    empty.FillAndCalcLCA(WallOpts(), TLCANorm::cnFreeCh, TLCACalcVersion::verMECO2016, err);
    EXPECT_EQ(err, QStringLiteral("invalid proportions or no layers: construction; \r\n"));
}

TEST_F(ConstructionLCATest, FixedMassOnlyOutsideUValueAndLayerKinds)
{
    // Two wood layers carry the same fixed mass of 12.5 and differ only in layOptNotInUValue. The
    // mass is taken over for the first and stays 0 for the second.
    TMatLayer outside = Layer(wood, 0.02);
    outside.massLCA = 12.5;
    outside.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    TMatLayer inside = Layer(wood, 0.02);
    inside.massLCA = 12.5;
    // With both structure options set, the non-bearing one wins.
    TMatLayer both = Layer(brick, 0.15);
    both.OtherOptions.include(TMatLayerOtherOption::layOptSupStruct);
    both.OtherOptions.include(TMatLayerOtherOption::layOptSupStructNonBearing);
    TMatLayer gap = Layer(air, 0.03);
    gap.AirOption = TMatLayerAirOption::airLow1000VentilExt;
    // This layer stands last, so skipping it does not shift the indexes of the four checked below.
    TMatLayer noMat;
    noMat.Thickness = 0.01;
    TConstruction c(&list, TMatSections{Section({outside, inside, both, gap, noMat})});
    TLCAElement el;
    el.input.area = 1;
    QString err;
    c.FillLCA(el, WallOpts(), TLCACalcVersion::verMECO2016, err);
    ASSERT_EQ(el.sections[0].materials.size(), 4); // the layer without material is skipped
    const TLCAMaterials &m = el.sections[0].materials;
    EXPECT_DOUBLE_EQ(m[0].input.mass, 12.5);
    EXPECT_DOUBLE_EQ(m[1].input.mass, 0);
    EXPECT_EQ(m[2].input.structure, TLCATypeStructure::structNotBearing);
    EXPECT_EQ(m[0].input.air.status, TAirStatus::asNoAir);
    EXPECT_EQ(m[3].input.air.status, TAirStatus::asAirVenLow);
}

// Two separate objects with equal layers must agree, so the identifier cannot depend on addresses
// or on a random value.
TEST_F(ConstructionLCATest, HashGuidIsStableAndContentDerived)
{
    TConstruction a(&list, RenderedWall());
    TConstruction b(&list, RenderedWall());
    TConstruction v(&list, VentilatedWall());
    const QString h = a.GetHashGUID();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
            .match(h)
            .hasMatch())
        << h.toStdString();
    EXPECT_EQ(h, b.GetHashGUID());
    EXPECT_NE(h, v.GetHashGUID());
}

TEST_F(ConstructionLCATest, CostElementCodesOfRealConstructions)
{
    ECCCModule module;
    TConstruction rendered(&list, RenderedWall());
    // The code depends on the place in the wall as well as on the material: insulation and render
    // outside the brick share E02.02.
    EXPECT_EQ(Codes(rendered, WallOpts()), (QStringList{"G03.02", "C02.01", "E02.02", "E02.02"}));
    TConstruction ventilated(&list, VentilatedWall());
    EXPECT_EQ(Codes(ventilated, WallOpts()), (QStringList{"G03.02", "C02.01", "E02.03", "E02.03", "E02.03"}));

    // Only layers without a code get one; a given code is kept as it stands.
    rendered.MatSections()[0].layers[0].eBKPh = QStringLiteral("c02.01");
    // A layer with its own lifespan gets no code while the last argument is false, hence the empty
    // second entry below. The later call with true fills in C02.01.
    rendered.MatSections()[0].layers[1].Lifespan = 80;
    rendered.FillECCCbat(WallOpts(), false);
    QStringList got;
    for (const TMatLayer &l : rendered.MatSections()[0].layers)
        got << l.eBKPh;
    EXPECT_EQ(got, (QStringList{"c02.01", "", "E02.02", "E02.02"}));
    rendered.FillECCCbat(WallOpts(), true);
    EXPECT_EQ(rendered.MatSections()[0].layers[1].eBKPh, QStringLiteral("C02.01"));
}

TEST_F(ConstructionLCATest, LifespansByCostElement)
{
    ECCCModule module;
    TConstruction c(&list, RenderedWall());
    // With false as the last argument of FillLifespans, a lifespan already present is kept. The 45
    // survives while the other layers receive 30, 60 and 30.
    c.MatSections()[0].layers[2].Lifespan = 45;
    c.FillLifespans(TLCACalcVersion::verMECO2016, TLCALifespanMode::lcaLifespanModeEccc, WallOpts(), false);
    QList<int> got;
    for (const TMatLayer &l : c.MatSections()[0].layers)
        got << l.Lifespan;
    EXPECT_EQ(got, (QList<int>{30, 60, 45, 30}));
    // The wall has one section with layers 0 to 3. Layer 4, and section 1 in the next check, lie
    // outside it and give 0 instead of an error.
    EXPECT_EQ(c.GetLayerLifespan(0, 4, TLCACalcVersion::verMECO2016, TLCALifespanMode::lcaLifespanModeEccc,
                                 WallOpts()),
              0);
    EXPECT_EQ(c.GetLayerLifespan(1, 0, TLCACalcVersion::verMECO2016, TLCALifespanMode::lcaLifespanModeOld,
                                 WallOpts()),
              0);
}

// A layer the rules give no code (the insulation between a roof's rafters)
// takes the lifespan of the other method; only a code given that has no
// lifespan leaves the layer without one.
TEST_F(ConstructionLCATest, ALayerWithoutCodeTakesTheOtherMethodsLifespan)
{
    ECCCModule module;
    TConstruction roof(&list, TMatSections{Section({Layer(plaster, 0.0125), Layer(eps, 0.2)}, 0.8),
                                           Section({Layer(plaster, 0.0125), Layer(wood, 0.2)}, 0.2)});
    TPirdCalcOptions opts;
    opts.OwnerEnvType = TParentEnveloppeType::evtp_roof;
    opts.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    // Precondition for the rest: if the rules gave this layer a code, the fallback would not be
    // exercised.
    ASSERT_EQ(dmECCCbat->GetConsLayerECCC(roof, opts, 0, 1), QString());
    // Captures the roof by reference, so the last call sees the code that is set on the layer
    // further down.
    const auto lifespan = [&](TLCALifespanMode mode) {
        return roof.GetLayerLifespan(0, 1, TLCACalcVersion::verMECO2023, mode, opts);
    };
    const int other = lifespan(TLCALifespanMode::lcaLifespanModeOld);
    // Without this check, two lifespans of 0 would compare equal and the fallback would seem to
    // work.
    ASSERT_GT(other, 0);
    EXPECT_EQ(lifespan(TLCALifespanMode::lcaLifespanModeEccc), other);
    roof.FillLifespans(TLCACalcVersion::verMECO2023, TLCALifespanMode::lcaLifespanModeEccc, opts, true);
    EXPECT_EQ(roof.MatSections()[0].layers[1].Lifespan, other);
    EXPECT_EQ(roof.MatSections()[1].layers[1].Lifespan, dmECCCbat->GetLifespanECCC(QStringLiteral("C04.04")));
    roof.MatSections()[0].layers[1].eBKPh = QStringLiteral("X99");
    // The layer still stores the lifespan written by FillLifespans, yet the answer is 0. The
    // getter works from the code and does not return the stored number.
    EXPECT_EQ(lifespan(TLCALifespanMode::lcaLifespanModeEccc), 0);
}

TEST_F(ConstructionLCATest, LCAOkAndNonRenovatedLayers)
{
    // The fake materials have no LCA code.
    TMatLayer kept = Layer(brick, 0.15);
    kept.OtherOptions.include(TMatLayerOtherOption::layOptNotRenewed);
    // None of these layers has a code, and each is excused for another reason: the brick is not
    // renewed, the insulation has thickness 0, and the wood sits in a section of weight 0.
    TConstruction allKept(&list,
                          TMatSections{Section({kept, Layer(eps, 0)}), Section({Layer(wood, 0.1)}, 0)});
    EXPECT_TRUE(allKept.isLCAOk());
    EXPECT_EQ(allKept.GetNbNonRenovatedLayers(), 1);
    // The faulty section comes first, so a result taken from the last section alone would wrongly
    // be true.
    TConstruction firstMissing(&list, TMatSections{Section({Layer(brick, 0.15)}), Section({kept})});
    EXPECT_FALSE(firstMissing.isLCAOk());
}

TEST_F(ConstructionLCATest, LayerXmlFragment)
{
    TMatLayer heated = Layer(eps, 0.16);
    heated.OtherOptions.include(TMatLayerOtherOption::layOptIntegratedHeating);
    heated.Lifespan = 40;
    TMatLayer bearing = Layer(brick, 0.15);
    bearing.OtherOptions.include(TMatLayerOtherOption::layOptSupStruct);
    bearing.OtherOptions.include(TMatLayerOtherOption::layOptNotRenewed);
    TConstruction c(&list, TMatSections{Section({bearing, heated}, 1), Section({Layer(wood, 0.125)}, 3)});
    TLCAElement el;
    el.input.area = 1;
    QString err;
    c.FillLCA(el, WallOpts(), TLCACalcVersion::verMECO2016, err);
    // Set by hand, in capitals and braces, to show that the writer puts out lower case without
    // braces.
    el.sections[0].materials[0].input.guid =
        QUuid::fromString(QStringLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF0}"));

    XmlElement parent(QStringLiteral("element"));
    WriteLCASectionsXml(&parent, el);
    // The two options on the brick appear as structure 2 and renovated 0. The insulation in the
    // next string has renovated 1, because it lacks the second option.
    const QString mat0 = "<material><guid>12345678-9abc-def0-1234-56789abcdef0</guid><mass>0</mass>"
                         "<thickness>0.15</thickness><density>1400</density><structure>2</structure>"
                         "<position>0</position><renovated>0</renovated><air>0</air><lambda>0.44</lambda>"
                         "<isHeated>0</isHeated><lifespan>0</lifespan></material>";
    const QString mat1 = "<material><guid>00000000-0000-0000-0000-000000000000</guid><mass>0</mass>"
                         "<thickness>0.16</thickness><density>20</density><structure>0</structure>"
                         "<position>1</position><renovated>1</renovated><air>0</air><lambda>0.035</lambda>"
                         "<isHeated>1</isHeated><lifespan>40</lifespan></material>";
    // Positions restart at 0 in each section.
    const QString mat2 = "<material><guid>00000000-0000-0000-0000-000000000000</guid><mass>0</mass>"
                         "<thickness>0.125</thickness><density>500</density><structure>0</structure>"
                         "<position>0</position><renovated>1</renovated><air>0</air><lambda>0.13</lambda>"
                         "<isHeated>0</isHeated><lifespan>0</lifespan></material>";
    // The whole text is compared, so the order of the elements is checked along with their values.
    EXPECT_EQ(Compact(&parent),
              "<element><sections><section><id>0</id><areaPercent>0.25</areaPercent><materials>" + mat0 +
                  mat1 +
                  "</materials></section><section><id>1</id>"
                  "<areaPercent>0.75</areaPercent><materials>" +
                  mat2 + "</materials></section></sections></element>");

    // A tree without sections still writes an empty sections element, so readers find it in both
    // cases.
    XmlElement empty(QStringLiteral("element"));
    WriteLCASectionsXml(&empty, TLCAElement());
    EXPECT_EQ(Compact(&empty), QStringLiteral("<element><sections></sections></element>"));
}
