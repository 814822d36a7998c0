/*
 * Checks the figures a construction derives from its sections and layers: U value, heat
 * capacities, dynamic values, the condensation check and the predicates that say whether these can
 * be computed. Layers run from the inner face outwards, and each section carries a share of the
 * area by which results are weighted. Most tests build their sections with the fixture's helpers,
 * hand them to a TConstruction and compare with values worked out by hand. Later ones compare two
 * constructions that must agree, such as the same wall with its sections swapped or with a layer
 * that should have no effect.
 */
#include "ClimateArrayFake.h"
#include "materials/Construction.h"
#include "support/MaterialFakes.h"

#include "common/StrUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

// Leaves air option, air voids and other options at their defaults, so a test that needs a
// ventilated cavity or an excluded layer changes the returned copy.
TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

// The list comes first because the materials below are created through it during member
// initialisation.
struct ConstructionTest : ::testing::Test {
    FakeMaterialList list;
    // Concrete: 1000 J/(kg.K) = 0.277778 Wh/(kg.K).
    TMaterial *concrete = list.add("concrete", 2.0, 2400, 1000.0 / 3600.0);
    // Specific heats are given in Wh/(kg.K), hence the division of the value in J by 3600.
    TMaterial *eps = list.add("eps", 0.04, 20, 1450.0 / 3600.0);
    TMaterial *plaster = list.add("plaster", 0.7, 1400, 0.28);
    TMaterial *brick = list.add("brick", 0.44, 1200, 0.25);
    // The density of 0 makes the capacity 0 although the specific heat is not.
    TMaterial *noCapa = list.add("nocapa", 1.0, 0, 0.28);
    TMaterial *air = list.addAir("air");

    // Returns a list holding a single section. Tests with two sections append the first() of
    // another call.
    TMatSections one(QList<TMatLayer> layers, double proportion = 1, double offset = 0)
    {
        TMatSection s;
        s.layers = layers;
        s.relativeProportion = proportion;
        s.offset = offset;
        return {s};
    }
    // Reduces a section to its thicknesses, which is enough to recognise the order of layers when
    // a test gives them different values.
    QList<double> thicknesses(const TConstruction &c, int sec = 0)
    {
        QList<double> r;
        for (const TMatLayer &l : c.MatSections()[sec].layers)
            r.append(l.Thickness);
        return r;
    }
};

} // namespace

TEST_F(ConstructionTest, UValueOfConcreteWallIsRoundedPerCaller)
{
    TConstruction c(nullptr, one({Layer(concrete, 0.2)}));
    // The concrete has 0.2/2.0 = 0.1 m2K/W and the two surfaces add 0.17, so U = 1/0.27 =
    // 3.7037037. This method rounds to four decimals, the one below to three.
    EXPECT_DOUBLE_EQ(c.CalcUValue(TPirdAgainst::pag_ext, TParentEnveloppeType::evtp_wall, false,
                                  TPirdNorm::pirdnorm_ISO, false, 0, 0),
                     3.7037);
    // Starts at an impossible value so that a thickness left unwritten would show.
    double thick = -1;
    EXPECT_DOUBLE_EQ(c.CalcUValueAndThickness(TPirdAgainst::pag_ext, TParentEnveloppeType::evtp_wall, false,
                                              TPirdNorm::pirdnorm_ISO, false, 0, 0, thick),
                     3.704);
    EXPECT_NEAR(thick, 0.2, 1e-12);
    double cm1 = -1, cm2 = -1;
    // evpt_none computes as an exterior wall whatever the situation.
    const double u = c.CalcUValueAndCM(TAgainst_p::ag_Earth, TParentEnveloppeType::evpt_none, false,
                                       TCalcNorm::cnCENTot, false, 0, 0, 0.1, 0, cm1, cm2);
    EXPECT_DOUBLE_EQ(u, 3.7037);
    // 0.1 m x 2400 kg/m3 x 1000 J/(kg.K) = 240 kJ/(m2.K). The second depth passed is 0 and so
    // yields a capacity of 0.
    EXPECT_NEAR(cm1, 240.0, 1e-6);
    EXPECT_EQ(cm2, 0);
}

TEST(ConstructionRounding, HalfAwayFromZero)
{
    // Scaled by 10000 the value is 2345.6, which rounds to 2346. A negative input must mirror the
    // positive one.
    EXPECT_DOUBLE_EQ(RoundDigits(0.23456, 4), 0.2346);
    EXPECT_DOUBLE_EQ(RoundDigits(0.23456, 3), 0.235);
    EXPECT_DOUBLE_EQ(RoundDigits(-0.23456, 4), -0.2346);
}

TEST(ConstructionMapping, SituationsAndNorms)
{
    // The mapping merges values: a situation without a counterpart of its own becomes pag_others,
    // and the norms tested here end up as either SIA or ISO.
    EXPECT_EQ(AgainstToPirdAgainst(TAgainst_p::ag_ext), TPirdAgainst::pag_ext);
    EXPECT_EQ(AgainstToPirdAgainst(TAgainst_p::ag_Earth), TPirdAgainst::pag_Earth);
    EXPECT_EQ(AgainstToPirdAgainst(TAgainst_p::ag_fixed), TPirdAgainst::pag_others);
    EXPECT_EQ(CalcNormToPirdNorm(TCalcNorm::cnSIA2044), TPirdNorm::pirdnorm_SIA);
    EXPECT_EQ(CalcNormToPirdNorm(TCalcNorm::cnRT2012), TPirdNorm::pirdnorm_ISO);
    EXPECT_EQ(CalcNormToPirdNorm(TCalcNorm::cnSBEM), TPirdNorm::pirdnorm_ISO);
    EXPECT_EQ(CalcNormToPirdNorm(TCalcNorm::cnPhotovoltaic), TPirdNorm::pirdnorm_SIA);
}

TEST_F(ConstructionTest, ArealHeatCapacityByDepth)
{
    // calcCM sets this pointer only when a layer without capacity stops it. It therefore starts as
    // null and is shared by the calls below until the case that expects a name.
    TMaterial *invalid = nullptr;
    TConstruction c(nullptr, one({Layer(concrete, 0.2)}));
    EXPECT_NEAR(c.calcCM(0.1, invalid), 240.0, 1e-9);
    // A depth smaller than half the thickness is used as it is: 0.03 x 2400 = 72.
    EXPECT_NEAR(c.calcCM(0.03, invalid), 72.0, 1e-9);
    EXPECT_NEAR(c.calcCM(0.5, invalid), 240.0, 1e-9); // half the thickness at most
    EXPECT_EQ(invalid, nullptr);

    // Insulation 50 mm in: the depth stops in front of it.
    TConstruction ins(nullptr, one({Layer(concrete, 0.05), Layer(eps, 0.1), Layer(concrete, 0.15)}));
    // Half of the 0.3 m would be 0.15, and the depth asked for is 0.1, but the insulation starts
    // at 0.05. That gives 0.05 x 2400 = 120, and the concrete behind the insulation adds nothing.
    EXPECT_NEAR(ins.calcCM(0.1, invalid), 120.0, 1e-9);

    // Insulation at the inner face does not limit; a later insulating layer does.
    TConstruction front(nullptr, one({Layer(eps, 0.1), Layer(concrete, 0.2)}));
    // The whole 0.1 m lies in the insulation, which gives only 2.9.
    EXPECT_NEAR(front.calcCM(0.1, invalid), 20 * 1450 * 0.1 / 1000, 1e-9);
    TConstruction front2(
        nullptr, one({Layer(eps, 0.02), Layer(concrete, 0.02), Layer(eps, 0.1), Layer(concrete, 0.2)}));
    // The first insulation counts with 0.58 and the concrete with 48. The walk ends at 0.04 m, in
    // front of the second insulation, for a total of 48.58.
    EXPECT_NEAR(front2.calcCM(0.1, invalid), (20 * 1450 * 0.02 + 2400 * 1000 * 0.02) / 1000, 1e-9);

    // A layer without capacity within the depth gives 0 and names it.
    TConstruction zero(nullptr, one({Layer(noCapa, 0.01), Layer(concrete, 0.2)}));
    // The result is 0 for the whole construction, not the sum of the remaining layers, so a caller
    // can tell from the pointer which material to report.
    EXPECT_EQ(zero.calcCM(0.1, invalid), 0);
    EXPECT_EQ(invalid, noCapa);

    // Sections are weighted by their proportions.
    TMatSections two = one({Layer(concrete, 0.2)}, 1);
    two.append(one({Layer(concrete, 0.04)}, 3).first());
    TConstruction w(nullptr, two);
    // The limit of half the thickness applies to each section by itself: 0.04 m allows 0.02 m,
    // thus 48. The weighted mean is (240 + 144)/4 = 96.
    EXPECT_NEAR(w.calcCM(0.1, invalid), (240.0 * 1 + 48.0 * 3) / 4, 1e-9);
}

TEST_F(ConstructionTest, EmptyConstructionAnswersNothing)
{
    TConstruction c(nullptr, QStringLiteral("not a construction"));
    EXPECT_TRUE(c.MatSections().isEmpty());
    TMaterial *invalid = nullptr;
    EXPECT_EQ(c.TotalProportion(), 0);
    EXPECT_FALSE(c.CheckIfVentilated());
    EXPECT_FALSE(c.IsMonolithic());
    EXPECT_EQ(c.calcCM(0.1, invalid), 0);
    EXPECT_EQ(c.CreateHalfIntConstruction(false), nullptr);
    // The flags and the option set start filled, so the checks below prove that GetOptions clears
    // them even when there is no layer to look at.
    bool a = true, v = true, f = true;
    TMatLayerOtherOptions o;
    o.include(TMatLayerOtherOption::layOptNotRenewed);
    c.GetOptions(a, v, f, o);
    EXPECT_FALSE(a || v || f);
    EXPECT_TRUE(o.isEmpty());
}

// Whether the U value has layers to compute from and the condensation
// check can run on every section: a construction without sections, or with
// a section without layers, has neither; a layer kept for the LCA alone
// counts for neither; a vapour resistance factor of 0 stops only the check.
// And whether the LCA has a layer in each section that shares the area:
// a layer kept for it alone is one, a section of no share needs none.
TEST_F(ConstructionTest, LayersForTheUValueAndTheCondensationCheck)
{
    // The last argument is the vapour resistance factor, 0 here; in the next line it is the
    // conductivity that is 0.
    TMaterial *noMu = list.add("no-mu", 0.045, 160, 0.58, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 0);
    TMaterial *noLambda = list.add("no-lambda", 0);
    TMatLayer lcaOnly = Layer(concrete, 0.1);
    lcaOnly.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    TMatLayer noMuForLCA = Layer(noMu, 0.06);
    // The same board appears once as a normal layer and once with this option, to show that only
    // the normal one blocks the condensation check.
    noMuForLCA.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    TMatSections withEmpty = one({Layer(eps, 0.2)});
    withEmpty << TMatSection();
    TMatSections withEmptyOfNoShare = one({Layer(eps, 0.2)});
    withEmptyOfNoShare << TMatSection();
    // A section with a share of 0 takes no area, so its lack of layers must not count against the
    // construction.
    withEmptyOfNoShare.last().relativeProportion = 0;
    struct Case {
        const char *what;
        TMatSections sections;
        bool layersMissing;
        bool checkable;
        int sectionWithoutLayer; // -1: every section of a share has one
        bool noLayer;            // what the LCA has nothing to count in
    };
    // The four answers are independent of each other. A layer kept for the LCA alone leaves the U
    // value without layers but satisfies the LCA. A single section of no share lacks no layer,
    // hence -1, yet has no area to count in, so both "missing" answers are true. A layer of λ 0
    // stops the check only if it has a thickness.
    const Case cases[] = {
        {"no section", {}, true, false, -1, true},
        {"a section without layers", one({}), true, false, 0, true},
        {"a layer kept for the LCA alone", one({lcaOnly}), true, false, -1, false},
        {"a section without layers beside another", withEmpty, true, false, 1, true},
        {"a section of no share without layers beside another", withEmptyOfNoShare, false, true, -1, false},
        {"a single section of no share", one({Layer(eps, 0.2)}, 0), true, true, -1, true},
        {"plaster and insulation", one({Layer(plaster, 0.015), Layer(eps, 0.2)}), false, true, -1, false},
        {"a board of μ 0", one({Layer(eps, 0.2), Layer(noMu, 0.06)}), false, false, -1, false},
        {"a board of μ 0 for the LCA alone", one({Layer(eps, 0.2), noMuForLCA}), false, true, -1, false},
        {"a board of λ 0", one({Layer(eps, 0.2), Layer(noLambda, 0.06)}), false, false, -1, false},
        {"a board of λ 0 of no thickness", one({Layer(eps, 0.2), Layer(noLambda, 0)}), false, true, -1,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TConstruction construction(&list, c.sections);
        EXPECT_EQ(construction.UValueLayersMissing(), c.layersMissing);
        EXPECT_EQ(construction.GlaserCheckable(), c.checkable);
        EXPECT_EQ(construction.SectionWithoutLayer(), c.sectionWithoutLayer);
        EXPECT_EQ(construction.LayersMissing(), c.noLayer);
    }
    // Both constructors must agree: text that yields no layers gives the same answers as an empty
    // list of sections.
    EXPECT_TRUE(TConstruction(&list, QStringLiteral("002")).UValueLayersMissing());
    EXPECT_TRUE(TConstruction(&list, QStringLiteral("002")).LayersMissing());
}

TEST_F(ConstructionTest, Monolithic)
{
    struct Row {
        QList<TMatLayer> layers;
        bool expected;
    };
    // Thin plaster on either side of the masonry is tolerated up to 15 mm, and 16 mm is already
    // too much. Insulation is not accepted as a cover even at 10 mm. Four layers of brick fail
    // although they are all the same material.
    const Row rows[] = {
        {{Layer(brick, 0.3)}, true},
        {{Layer(plaster, 0.015), Layer(brick, 0.3), Layer(plaster, 0.015)}, true},
        {{Layer(plaster, 0.016), Layer(brick, 0.3), Layer(plaster, 0.015)}, false},
        {{Layer(brick, 0.3), Layer(plaster, 0.01)}, true},
        {{Layer(brick, 0.3), Layer(eps, 0.01)}, false},
        {{Layer(brick, 0.1), Layer(brick, 0.1), Layer(brick, 0.1), Layer(brick, 0.1)}, false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        TConstruction c(nullptr, one(rows[i].layers));
        EXPECT_EQ(c.IsMonolithic(), rows[i].expected) << i;
    }
    TMatSections two = one({Layer(brick, 0.3)});
    // The second section is an exact copy, which shows that the number of sections decides here
    // and not their content.
    two.append(two.first());
    EXPECT_FALSE(TConstruction(nullptr, two).IsMonolithic());
}

TEST_F(ConstructionTest, InsulationThicknessVentilationOptionsAndCapacity)
{
    TMatLayer cavity = Layer(air, 0.04);
    cavity.AirOption = TMatLayerAirOption::airStrongVentilExt;
    TMatLayer fixed = Layer(eps, 0.1);
    fixed.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_Circulation;
    fixed.OtherOptions.include(TMatLayerOtherOption::layOptSupStruct);
    TConstruction c(nullptr, one({Layer(concrete, 0.2), fixed, Layer(eps, 0.05), cavity, Layer(brick, 0.1)}));
    double res = 0;
    // Both insulation layers add up, 0.1 + 0.05 = 0.15 m, although one has air voids and a
    // supporting structure. Their resistance is 0.15/0.04 = 3.75, without any correction for
    // these.
    EXPECT_NEAR(c.CalcInsulationThick(res), 0.15, 1e-12);
    EXPECT_NEAR(res, 0.15 / 0.04, 1e-9);
    EXPECT_TRUE(c.CheckIfVentilated());
    // Each flag starts as the opposite of the expected result, so a flag that is not written fails
    // the test.
    bool a = false, v = false, f = true;
    TMatLayerOtherOptions o;
    c.GetOptions(a, v, f, o);
    EXPECT_TRUE(a);
    EXPECT_TRUE(v);
    EXPECT_FALSE(f);
    EXPECT_TRUE(o.contains(TMatLayerOtherOption::layOptSupStruct));
    // Unlike calcCM, this sums every layer over its full thickness, including those outside the
    // cavity, and stays in Wh: about 133.33 + 1.21 + 0.01 + 30 = 164.56 Wh/(m2.K).
    EXPECT_NEAR(c.ThermCapa(),
                0.2 * (1000.0 / 3600) * 2400 + 0.15 * (1450.0 / 3600) * 20 + 0.04 * 0.28 * 1.2 +
                    0.1 * 0.25 * 1200,
                1e-9);

    TMatLayer still = cavity;
    still.AirOption = TMatLayerAirOption::airStatic;
    // The strongly ventilated layer is outermost here, with nothing in front of it, and the cavity
    // further in is still. Neither makes the construction ventilated.
    EXPECT_FALSE(TConstruction(nullptr, one({Layer(concrete, 0.2), still, cavity})).CheckIfVentilated());
}

TEST_F(ConstructionTest, InvertTwiceRestores)
{
    TMatSections secs = one({Layer(concrete, 0.1), Layer(eps, 0.2), Layer(brick, 0.3)});
    secs.append(one({Layer(concrete, 0.4), Layer(eps, 0.5)}).first());
    TConstruction c(nullptr, secs);
    // -1 reverses all sections, while an index reverses that section alone. After this call the
    // two single calls below undo the reversal, first for section 1, then for section 0.
    c.InvertLayersOrder(-1);
    EXPECT_EQ(thicknesses(c, 0), QList<double>({0.3, 0.2, 0.1}));
    EXPECT_EQ(thicknesses(c, 1), QList<double>({0.5, 0.4}));
    c.InvertLayersOrder(1);
    EXPECT_EQ(thicknesses(c, 1), QList<double>({0.4, 0.5}));
    c.InvertLayersOrder(0);
    // Compares whole sections and not just thicknesses, so materials and other fields must have
    // moved along with their layers.
    EXPECT_TRUE(SameSections(c.MatSections(), secs));
}

TEST_F(ConstructionTest, HalfInteriorConstruction)
{
    struct Row {
        const char *name;
        QList<double> layers;
        double offset;
        bool invert;
        QList<double> expected;
    };
    // The cut is at half the total thickness. 0.3 m gives 0.15, that is 0.1 plus 0.05 of the
    // second layer. A cut exactly at a joint leaves no layer of zero thickness behind. Inversion
    // comes before the cut: 0.25, 0.1, 0.05 halved at 0.2 leaves 0.2 of the first, where the order
    // as given would leave three layers.
    const Row rows[] = {
        {"three layers", {0.1, 0.1, 0.1}, 0, false, {0.1, 0.05}},
        {"two layers cut at the joint", {0.1, 0.1}, 0, false, {0.1}},
        {"offset does not shift the cut", {0.1, 0.1}, 0.02, false, {0.1}},
        {"inverted", {0.05, 0.1, 0.25}, 0, true, {0.2}},
    };
    for (const Row &row : rows) {
        QList<TMatLayer> ls;
        for (double d : row.layers)
            ls.append(Layer(concrete, d));
        TConstruction c(nullptr, one(ls, 1, row.offset));
        // The method returns a new object that the caller must delete, or null if there is nothing
        // to halve.
        std::unique_ptr<TConstruction> half(c.CreateHalfIntConstruction(row.invert));
        ASSERT_TRUE(half) << row.name;
        const QList<double> got = thicknesses(*half);
        ASSERT_EQ(got.size(), row.expected.size()) << row.name;
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], row.expected[i], 1e-12) << row.name;
    }
    // The source keeps its layers; a strongly ventilated cavity is cut off first.
    TMatLayer cavity = Layer(air, 0.04);
    cavity.AirOption = TMatLayerAirOption::airStrongVentilExt;
    TConstruction c(nullptr, one({Layer(concrete, 0.2), Layer(eps, 0.1), cavity, Layer(brick, 0.1)}));
    std::unique_ptr<TConstruction> half(c.CreateHalfIntConstruction(false));
    EXPECT_EQ(thicknesses(*half).size(), 1);
    // Without the cavity and the cladding 0.3 m remain, and half of that lies in the concrete.
    // Halving the full 0.44 m would give 0.22 and leave 0.02 m of insulation as a second layer.
    EXPECT_NEAR(thicknesses(*half)[0], 0.15, 1e-12);
    EXPECT_EQ(c.MatSections()[0].layers.size(), 4);
}

// A stud wall: plaster, mineral wool and render over 80 %; plaster, stud,
// ventilated cavity and cladding over 20 %, both 225 mm thick. The depth
// limit of the ventilated case is the cavity's, whichever section comes
// first.
TEST_F(ConstructionTest, SectionOrderDoesNotChangeAVentilatedWall)
{
    TMaterial *wool = list.add("wool", 0.035, 30, 0.28, TMaterialsDBGroupKind::mdbGrpInsulation, 0, 0.9, 1);
    TMaterial *render =
        list.add("render", 0.87, 1800, 0.28, TMaterialsDBGroupKind::mdbGrpPlaster, 0, 0.9, 20);
    TMaterial *stud =
        list.add("stud", 0.13, 500, 0.45, TMaterialsDBGroupKind::mdbGrpWood_Timberproducts, 0, 0.9, 50);
    TMaterial *cladding =
        list.add("cladding", 0.13, 500, 0.45, TMaterialsDBGroupKind::mdbGrpWood_Timberproducts, 0, 0.9, 50);
    ClimateArrayFake climate;
    // Declared after the climate, so it is destroyed before the object it refers to.
    ClimateGuard guard(climate);
    climate.fill(20, -5, 0.5, 0.8);

    struct Row {
        TMatLayerAirOption cavity;
        double U; // as the ventilated section first always gave; the other order gave 0.567 and 0.387
    };
    const Row rows[] = {{TMatLayerAirOption::airStrongVentilExt, 0.307029550},
                        {TMatLayerAirOption::airLow1000VentilExt, 0.300169436},
                        {TMatLayerAirOption::airStatic, 0.294158420}};
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.cavity));
        // The sections are rebuilt for each row because only the air option of the cavity changes.
        // The cavity starts at 0.015 + 0.16 = 0.175 m, the offset expected at the end of the loop.
        TMatSection insulated;
        insulated.layers = {Layer(plaster, 0.015), Layer(wool, 0.16), Layer(render, 0.05)};
        insulated.relativeProportion = 0.8;
        TMatLayer cavity = Layer(air, 0.03);
        cavity.AirOption = row.cavity;
        TMatSection framed;
        framed.layers = {Layer(plaster, 0.015), Layer(stud, 0.16), cavity, Layer(cladding, 0.02)};
        framed.relativeProportion = 0.2;

        struct Result {
            TLambdaConstruction lc;
            double fRsi;
            TGlaserRisk glaser;
        } results[2];
        const TMatSections orders[2] = {{insulated, framed}, {framed, insulated}};
        for (int i = 0; i < 2; ++i) {
            // Each order gets a construction of its own, so nothing computed for the first can
            // reach the second.
            TConstruction c(nullptr, orders[i]);
            TPirdCalcOptions opts;
            opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
            c.GetLambdaConstruction(opts.OwnerEnvAgainst, opts.OwnerEnvType, false, opts.NormForCalc, false,
                                    0, 0, results[i].lc);
            // Needs the U value filled in by the call above, so the order of the two calls
            // matters.
            results[i].fRsi = TConstruction::calcFRsi(opts, false, results[i].lc.U, 0);
            TGlaserProblems problems;
            results[i].glaser = c.CalcGlaser(opts, problems);
        }
        const Result &a = results[0], &b = results[1];
        // The two orders are compared with a tolerance because adding the shares in another
        // sequence may change the last bits.
        EXPECT_NEAR(a.lc.U, b.lc.U, 1e-12);
        EXPECT_NEAR(a.lc.R1, b.lc.R1, 1e-12);
        EXPECT_NEAR(a.lc.R2, b.lc.R2, 1e-12);
        EXPECT_NEAR(a.lc.R1Stat, b.lc.R1Stat, 1e-12);
        EXPECT_NEAR(a.lc.R2Stat, b.lc.R2Stat, 1e-12);
        EXPECT_NEAR(a.lc.R1Vent, b.lc.R1Vent, 1e-12);
        EXPECT_NEAR(a.lc.R2Vent, b.lc.R2Vent, 1e-12);
        EXPECT_NEAR(a.fRsi, b.fRsi, 1e-12);
        EXPECT_EQ(a.glaser, b.glaser);
        // The expected values have nine decimals, hence a tolerance of half a unit more than the
        // last one printed can hide.
        EXPECT_NEAR(b.lc.U, row.U, 5e-9);
        // With still air there is no ventilated layer whose offset could be checked.
        if (row.cavity != TMatLayerAirOption::airStatic) {
            EXPECT_NEAR(a.lc.MinOffsetOfFirstVentilatedLayer, 0.175, 1e-12);
        }
    }
}

// A construction beside the same without one layer or section: either every
// figure is that of the construction without it (U, dynamic U, capacities,
// the condensation check), or the construction has no U value to give, the
// section without a layer for the U value numbered. A layer of λ 0 below an
// integrated heating is left out of the U value, but taken by the dynamic
// values and the condensation check: those have none, the U value stands.
TEST_F(ConstructionTest, ALayerTheUValueLeavesOutChangesNoFigureAndOneItTakesIsNamed)
{
    TMaterial *noLambda = list.add("no-lambda", 0, 160, 0.58);
    TMaterial *noMu = list.add("no-mu", 0.045, 160, 0.58, TMaterialsDBGroupKind::mdbGrpOthers, 0, 0.9, 0);
    // Takes the layer by value, so the original stays without the option. The helper below copies
    // its list in the same way, which keeps the base lists intact between cases.
    const auto option = [](TMatLayer l, TMatLayerOtherOption o) {
        l.OtherOptions.include(o);
        return l;
    };
    const QList<TMatLayer> base = {Layer(plaster, 0.015), Layer(eps, 0.2), Layer(concrete, 0.15)};
    const QList<TMatLayer> heated = {
        option(Layer(plaster, 0.05), TMatLayerOtherOption::layOptIntegratedHeating), Layer(eps, 0.2),
        Layer(concrete, 0.15)};
    const auto with = [](QList<TMatLayer> layers, int at, const TMatLayer &l) {
        layers.insert(at, l);
        return layers;
    };
    // The sound section has 90 % of the area. A second section without a usable layer must still
    // stop the U value, however small its share.
    const auto twoSections = [&](const QList<TMatLayer> &second) {
        TMatSections s = one(base, 0.9);
        s << one(second, 0.1).first();
        return s;
    };
    struct Case {
        const char *what;
        TMatSections sections;
        TMatSections without; // empty: not computed
        const TMaterial *named = nullptr;
        int emptySection = -1;
        bool dynamic = true;
        bool checkable = true;
    };
    // Insertion positions count from the inner face: 0 lies below the heating, and 3 is past the
    // last of the three base layers, at the outer border. The section number 1 is the second
    // section. The last case compares a construction with itself, so what it tests is that μ 0
    // blocks the condensation check while the other figures are still computed.
    const Case cases[] = {
        {"a layer of λ 0 kept for the LCA alone",
         one(with(base, 1, option(Layer(noLambda, 0.06), TMatLayerOtherOption::layOptNotInUValue))),
         one(base)},
        {"a layer of λ 0 of no thickness", one(with(base, 2, Layer(noLambda, 0))), one(base)},
        {"a layer of air at the outer border", one(with(base, 3, Layer(air, 0.03))), one(base)},
        {"a layer of λ 0 below the heating", one(with(heated, 0, Layer(noLambda, 0.02))), one(heated),
         nullptr, -1, false, false},
        {"no section", {}, {}, nullptr, -1, false, false},
        {"a second section with only a layer for the LCA alone",
         twoSections({option(Layer(noLambda, 0.06), TMatLayerOtherOption::layOptNotInUValue)}),
         {},
         nullptr,
         1,
         false,
         false},
        {"a second section with only a layer of no thickness",
         twoSections({Layer(eps, 0)}),
         {},
         nullptr,
         1,
         false,
         false},
        {"a layer of μ 0 the U value takes", one(with(base, 2, Layer(noMu, 0.06))),
         one(with(base, 2, Layer(noMu, 0.06))), nullptr, -1, true, false},
    };
    TPirdCalcOptions o;
    o.NormForCalc = TPirdNorm::pirdnorm_ISO;
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    o.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    // Puts U first, because the loop below checks it separately from the dynamic values and the
    // capacity that follow.
    const auto figures = [&](TConstruction &c) {
        TLambdaConstruction lc;
        QString norm;
        c.GetDynamicValues(lc, o, norm);
        TMaterial *invalid = nullptr;
        return std::array<double, 5>{lc.U, lc.UDynAvg, lc.k1Avg, lc.k2Avg, c.calcCM(0.1, invalid)};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TConstruction construction(&list, c.sections);
        EXPECT_EQ(construction.ConductivityMissingMaterial(), c.named);
        EXPECT_EQ(construction.SectionWithoutUValueLayer(), c.emptySection);
        EXPECT_EQ(construction.GlaserCheckable(), c.checkable);
        const bool computed = !c.without.isEmpty();
        // The reasons for having no U value exclude each other: either a material is named or
        // layers are missing.
        EXPECT_EQ(construction.UValueLayersMissing(), !computed && !c.named);
        if (!computed)
            continue;
        TConstruction without(&list, c.without);
        const std::array<double, 5> got = figures(construction);
        const std::array<double, 5> expected = figures(without);
        // Without this, two constructions that both failed to compute would agree at 0 and pass.
        EXPECT_GT(got[0], 0);
        EXPECT_NEAR(got[0], expected[0], 1e-12);
        if (!c.dynamic) {
            // No dynamic value: the views show none, as for a construction
            // not computed.
            EXPECT_EQ(got[1], 0);
            continue;
        }
        // Starts at 1 since U has already been compared, with a tighter tolerance.
        for (std::size_t k = 1; k < got.size(); ++k)
            EXPECT_NEAR(got[k], expected[k], 1e-9) << k;
    }
}
