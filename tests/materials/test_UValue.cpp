// Thermal resistance and U value of constructions after EN ISO 6946. The
// reference figures come from the standard's formulas worked by hand.

#include "materials/UValue.h"

#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using Env = TParentEnveloppeType;
using W = TNormalizeMatWarning;
using Air = TMatLayerAirOption;
using Grp = TMaterialsDBGroupKind;

double round2(double x)
{
    // Brings a computed resistance to the two decimals of the printed table, for example 0.18307
    // to 0.18.
    return std::round(x * 100) / 100;
}

TMatLayer layer(TMaterial *mat, double thickness)
{
    // Everything not set here keeps the default of TMatLayer; tests that need air options, voids,
    // fasteners or heating change the returned copy.
    TMatLayer l;
    l.material = mat;
    l.Thickness = thickness;
    return l;
}

// Layers are given from the interior to the exterior. Proportions are relative weights and need
// not add up to 1; the offset is the depth in metres at which the first layer begins.
TMatSection section(std::initializer_list<TMatLayer> layers, double proportion = 1, double offset = 0)
{
    TMatSection s;
    for (const TMatLayer &l : layers)
        s.layers.append(l);
    s.relativeProportion = proportion;
    s.offset = offset;
    return s;
}

class UValueTest : public ::testing::Test
{
  protected:
    // The list is declared before the materials because their initialisers call it. The second
    // argument of add is the conductivity, on which the expected resistances below rest: changing
    // one here invalidates the figures worked out from it.
    FakeMaterialList list;
    TMaterial *wool = list.add("wool", 0.04, 30, 0.28, Grp::mdbGrpInsulation);
    TMaterial *timber = list.add("timber", 0.13, 500, 0.45, Grp::mdbGrpWood_Timberproducts);
    TMaterial *board = list.add("board", 0.25, 900, 0.29, Grp::mdbGrpDrywall);
    TMaterial *plaster = list.add("plaster", 0.7, 1400, 0.28, Grp::mdbGrpPlaster);
    TMaterial *brick = list.add("brick", 0.44, 1100, 0.25, Grp::mdbGrpMasonry);
    TMaterial *eps = list.add("eps", 0.035, 20, 0.40, Grp::mdbGrpInsulation);
    TMaterial *cladding = list.add("cladding", 0.13, 500, 0.45, Grp::mdbGrpWood_Timberproducts);
    TMaterial *concrete = list.add("concrete", 2.0, 2400, 0.25, Grp::mdbGrpConcrete);
    TMaterial *membrane = list.add("membrane", 0.2, 1100, 0.42, Grp::mdbGrpWater_Proof);
    TMaterial *air = list.addAir("air");

    // Shared by every calc call of a test and overwritten by the next one, so a result needed
    // later has to be copied first.
    TLambdaConstruction lc;

    TNormalizeMatWarnings calc(TMatSections &s, Env env = Env::evtp_wall, double Rsi = 0.13,
                               double Rse = 0.04, bool user = false)
    {
        // The order of the resistances changes here: calc takes Rsi before Rse, GetLambdaSections
        // takes Rse before Rsi. The call also writes into the caller's sections, filling their
        // resistances and the ref and LRef links.
        return GetLambdaSections(s, user, env, lc, Rse, Rsi);
    }

    // The wall of the ventilated-air examples, interior to exterior.
    TMatSection ventilatedWall(Air option, TMaterial *insulation, double proportion = 1)
    {
        // With eps the static resistance is 0.13 + 0.02143 + 0.34091 + 2.85714 + 0.18307 (the gap)
        // + 0.15385 + 0.04 = 3.72639. Ventilated, the gap and the cladding drop out and the outer
        // resistance becomes 0.13, which leaves 3.47948.
        TMatLayer gap = layer(air, 0.04);
        gap.AirOption = option;
        return section(
            {layer(plaster, 0.015), layer(brick, 0.15), layer(insulation, 0.1), gap, layer(cladding, 0.02)},
            proportion);
    }
};

// ---------------------------------------------------------------------------
// Unventilated air layers

struct AirRow {
    double dmm;
    double up, horizontal, down; // ISO 6946 table, m2.K/W
};

TEST_F(UValueTest, UnventilatedAirLayersMatchTheStandardsTable)
{
    // Worked for 5 mm: the conductive and convective part is 0.025 / 0.005 = 5 and the radiative
    // part 4.2125, so R = 1 / 9.2125 = 0.1085, rounded to 0.11. In thicker gaps the direction of
    // heat flow decides the first part, which is why the three columns drift apart.
    const AirRow rows[] = {
        {5, 0.11, 0.11, 0.11},  {7, 0.13, 0.13, 0.13},  {10, 0.15, 0.15, 0.15},  {15, 0.16, 0.17, 0.17},
        {25, 0.16, 0.18, 0.19}, {50, 0.16, 0.18, 0.21}, {100, 0.16, 0.18, 0.22}, {300, 0.16, 0.18, 0.23},
    };
    for (const AirRow &r : rows) {
        // The rows are in millimetres, the function takes metres. Dividing the thickness by the
        // equivalent conductivity gives back the resistance of the gap; roof, wall and floor stand
        // for upward, horizontal and downward heat flow.
        const double d = r.dmm / 1000;
        SCOPED_TRACE(r.dmm);
        EXPECT_DOUBLE_EQ(round2(d / AirLayerConductivity(air, Env::evtp_roof, d, 0.9, 0.9)), r.up);
        EXPECT_DOUBLE_EQ(round2(d / AirLayerConductivity(air, Env::evtp_wall, d, 0.9, 0.9)), r.horizontal);
        EXPECT_DOUBLE_EQ(round2(d / AirLayerConductivity(air, Env::evtp_floor, d, 0.9, 0.9)), r.down);
    }
}

TEST_F(UValueTest, AirLayerConductivityOfAWallGap)
{
    // 0.04 x (1.25 + 4.2125) = 0.2185: the gap is treated as a solid layer whose conductivity
    // grows with its thickness. The material pointer may be null here.
    const double lambda = AirLayerConductivity(nullptr, Env::evtp_wall, 0.04, 0.9, 0.9);
    EXPECT_NEAR(lambda, 0.21850, 5e-6);
    EXPECT_NEAR(0.04 / lambda, 0.18307, 5e-6);
    // Emissivities of 0 or below count as 0.9.
    EXPECT_DOUBLE_EQ(AirLayerConductivity(nullptr, Env::evtp_wall, 0.04, 0, -1), lambda);
    // A low-emissivity face lowers the radiative part: E = 1/(1/0.05 + 1/0.9 - 1).
    const double E = 1 / (1 / 0.05 + 1 / 0.9 - 1);
    EXPECT_NEAR(AirLayerConductivity(nullptr, Env::evtp_wall, 0.04, 0.05, 0.9),
                0.04 * (1.25 + E * 2.268e-7 * std::pow(283.15, 3)), 1e-12);
    // Without an envelope type only radiation counts; zero thickness gives 0.
    EXPECT_NEAR(AirLayerConductivity(nullptr, Env::evpt_none, 0.04, 0.9, 0.9), 0.04 * 4.2125258, 1e-7);
    // An exact comparison, which also rejects the NaN or infinity that dividing by the zero
    // thickness could produce.
    EXPECT_EQ(AirLayerConductivity(nullptr, Env::evtp_floor, 0, 0.9, 0.9), 0);
    EXPECT_EQ(AirLayerConductivity(nullptr, Env::evtp_roof, 0, 0.9, 0.9), 0);
}

// ---------------------------------------------------------------------------
// Surface resistances

struct SurfRow {
    TPirdNorm norm;
    // 0 is the U value, 1 condensation and 2 the surface temperature.
    int purpose;
    bool v2014;
    TPirdAgainst against;
    Env env;
    bool door;
    double Rsi, Rse;
};

TEST(SurfaceResistances, ByNormPurposeVersionAndSituation)
{
    using N = TPirdNorm;
    using A = TPirdAgainst;
    // Outside air gives Rse 0.04 and earth gives 0; against other spaces Rse repeats Rsi, apart
    // from the row marked below. Rsi depends on the norm, and for purposes 1 and 2 also on the
    // version, the envelope type and the door flag: the old SIA condensation value is 0.35 for a
    // wall, 0.15 for a door and 0.25 for a roof.
    const SurfRow rows[] = {
        // ISO, U value: the flow-direction values of ISO 6946.
        {N::pirdnorm_ISO, 0, false, A::pag_ext, Env::evtp_roof, false, 0.10, 0.04},
        {N::pirdnorm_ISO, 0, false, A::pag_ext, Env::evtp_wall, false, 0.13, 0.04},
        {N::pirdnorm_ISO, 0, true, A::pag_ext, Env::evtp_floor, false, 0.17, 0.04},
        {N::pirdnorm_ISO, 0, false, A::pag_ext, Env::evpt_none, true, 0.13, 0.04},
        {N::pirdnorm_ISO, 0, false, A::pag_Earth, Env::evtp_floor, false, 0.17, 0},
        {N::pirdnorm_ISO, 0, false, A::pag_others, Env::evtp_wall, false, 0.13, 0.13},
        // ISO, condensation and surface temperature.
        {N::pirdnorm_ISO, 1, false, A::pag_ext, Env::evtp_wall, false, 0.25, 0.04},
        {N::pirdnorm_ISO, 2, false, A::pag_others, Env::evtp_roof, false, 0.25, 0.25},
        {N::pirdnorm_ISO, 1, true, A::pag_ext, Env::evtp_roof, false, 0.10, 0.04},
        {N::pirdnorm_ISO, 2, true, A::pag_ext, Env::evtp_floor, false, 0.17, 0.04},
        {N::pirdnorm_ISO, 1, true, A::pag_ext, Env::evpt_none, false, 0.13, 0.04},
        {N::pirdnorm_ISO, 2, true, A::pag_ext, Env::evpt_none, false, 0.25, 0.04},
        // Against other spaces Rse stays 0.04 in this one row.
        {N::pirdnorm_ISO, 2, true, A::pag_others, Env::evtp_wall, false, 0.13, 0.04},
        {N::pirdnorm_ISO, 1, true, A::pag_Earth, Env::evtp_wall, false, 0.13, 0},
        // SIA.
        {N::pirdnorm_SIA, 0, false, A::pag_ext, Env::evtp_roof, false, 0.13, 0.04},
        {N::pirdnorm_SIA, 0, true, A::pag_others, Env::evtp_floor, false, 0.13, 0.13},
        {N::pirdnorm_SIA, 1, false, A::pag_ext, Env::evtp_wall, false, 0.35, 0.04},
        {N::pirdnorm_SIA, 1, false, A::pag_ext, Env::evtp_wall, true, 0.15, 0.04},
        {N::pirdnorm_SIA, 1, false, A::pag_ext, Env::evtp_roof, false, 0.25, 0.04},
        {N::pirdnorm_SIA, 2, false, A::pag_ext, Env::evtp_floor, false, 0.17, 0.04},
        {N::pirdnorm_SIA, 1, true, A::pag_others, Env::evtp_wall, false, 0.25, 0.25},
        {N::pirdnorm_SIA, 2, true, A::pag_ext, Env::evtp_wall, true, 0.13, 0.04},
    };
    for (const SurfRow &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "norm " << int(r.norm) << " purpose " << r.purpose << " 2014 " << r.v2014
                     << " against " << int(r.against) << " env " << int(r.env) << " door " << r.door);
        // Both start at an impossible value, so an output left unset fails. The user values of 9
        // are passed with their flag off and must not reach the result.
        double Rsi = -1, Rse = -1;
        GetSurfaceResistances(r.against, r.env, r.door, r.norm, r.v2014, r.purpose, Rsi, Rse, false, 9, 9);
        EXPECT_DOUBLE_EQ(Rsi, r.Rsi);
        EXPECT_DOUBLE_EQ(Rse, r.Rse);
    }
}

TEST(SurfaceResistances, UserValuesAndCalcOptions)
{
    double Rsi = 0, Rse = 0;
    // With the user flag on, the given pair wins over the situation: a part against earth would
    // otherwise have Rse 0.
    GetSurfaceResistances(TPirdAgainst::pag_Earth, Env::evtp_roof, false, TPirdNorm::pirdnorm_SIA, true, 1,
                          Rsi, Rse, true, 0.2, 0.07);
    EXPECT_DOUBLE_EQ(Rsi, 0.2);
    EXPECT_DOUBLE_EQ(Rse, 0.07);

    TPirdCalcOptions o;
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    o.NormVersion = TPirdNormVersion::unVerOld;
    o.OwnerEnvType = Env::evtp_wall;
    o.IsDoor = true;
    // The options route must agree with the direct call: the old SIA version, condensation and a
    // door give 0.15 and 0.04, as in the table above.
    GetCalcOptionsSurfaceResistances(o, SurfResPurposeCondensation, Rsi, Rse);
    EXPECT_DOUBLE_EQ(Rsi, 0.15);
    EXPECT_DOUBLE_EQ(Rse, 0.04);
    o.NormVersion = TPirdNormVersion::unVer2014;
    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    // Both changes show up: the 2014 version lowers Rsi from 0.15 to 0.13 with the door flag still
    // set, and earth on the outside brings Rse to 0.
    GetCalcOptionsSurfaceResistances(o, SurfResPurposeCondensation, Rsi, Rse);
    EXPECT_DOUBLE_EQ(Rsi, 0.13);
    EXPECT_DOUBLE_EQ(Rse, 0);
    o.isUserResistances = true;
    o.userRsi = 0.5;
    o.userRse = 0.6;
    // The norm, door and earth settings from before are still in place; the user's pair overrides
    // them for this purpose as well.
    GetCalcOptionsSurfaceResistances(o, SurfResPurposeTransmission, Rsi, Rse);
    EXPECT_DOUBLE_EQ(Rsi, 0.5);
    EXPECT_DOUBLE_EQ(Rse, 0.6);
}

// ---------------------------------------------------------------------------
// Homogeneous and inhomogeneous constructions

TEST_F(UValueTest, HomogeneousLayer)
{
    TMatSections s = {section({layer(wool, 0.2)})};
    const TNormalizeMatWarnings w = calc(s);
    EXPECT_TRUE(w.isEmpty());
    // 0.13 + 0.2 / 0.04 + 0.04 = 5.17, and U is its reciprocal. This section returns as the
    // baseline of several tests below.
    EXPECT_NEAR(lc.R1, 5.17, 1e-12);
    EXPECT_NEAR(lc.U, 0.193424, 5e-7);
    EXPECT_DOUBLE_EQ(lc.TotalThickness, 0.2);
    EXPECT_DOUBLE_EQ(lc.TotalArea, 1);
    // The construction's own section carries the resistances and links.
    EXPECT_DOUBLE_EQ(s[0].Rsi, 0.13);
    EXPECT_DOUBLE_EQ(s[0].Rse, 0.04);
    // ref and LRef hold the index of the matching computed section and layer; what the calculation
    // leaves out gets -1, as later tests show.
    EXPECT_EQ(s[0].ref, 0);
    EXPECT_EQ(s[0].layers[0].LRef, 0);
}

TEST_F(UValueTest, TimberFrameWallByUpperAndLowerLimits)
{
    // 17 to 3 is the same ratio as 0.85 to 0.15, so both rounds must give the same figures:
    // proportions are normalised by their sum.
    for (const auto &[pWool, pTimber] : {std::pair{0.85, 0.15}, std::pair{17.0, 3.0}}) {
        SCOPED_TRACE(pWool);
        TMatSections s = {section({layer(board, 0.0125), layer(wool, 0.1)}, pWool),
                          section({layer(board, 0.0125), layer(timber, 0.1)}, pTimber)};
        EXPECT_TRUE(calc(s).isEmpty());
        ASSERT_EQ(lc.ls.size(), 2u);
        // Through the wool: 0.17 + 0.05 + 2.5 = 2.72; through the timber: 0.17 + 0.05 + 0.76923 =
        // 0.98923. The upper limit R1 weights the two paths in parallel: 1 / (0.85 / 2.72 + 0.15 /
        // 0.98923) = 2.15455.
        EXPECT_NEAR(lc.ls[0].RT, 2.72, 1e-12);
        EXPECT_NEAR(lc.ls[1].RT, 0.98923, 5e-6);
        EXPECT_NEAR(lc.R1, 2.15455, 5e-6);
        // The lower limit averages the conductivity within each depth slice: 0.85 x 0.04 + 0.15 x
        // 0.13 = 0.0535, so R2 = 0.17 + 0.05 + 0.1 / 0.0535 = 2.08916. U is then 2 / (R1 + R2),
        // the reciprocal of the mean of both limits.
        EXPECT_NEAR(lc.R2, 2.08916, 5e-6);
        EXPECT_NEAR(lc.U, 0.471285, 5e-7);
        ASSERT_EQ(lc.eqSect.size(), 2u);
        EXPECT_NEAR(lc.eqSect[1].lambda, 0.0535, 1e-12);
        EXPECT_NEAR(lc.eqRsi, 0.13, 1e-12);
        EXPECT_NEAR(lc.eqRse, 0.04, 1e-12);
    }
}

TEST_F(UValueTest, LowerLimitStretchesAShortSectionKeepingItsResistance)
{
    // The second section covers 0.05..0.15 of a 0.2 m construction: its layer
    // spreads over the whole depth with the same resistance 0.1.
    TMatSection inner = section({layer(list.add("dense", 1.0), 0.1)}, 1, 0.05);
    TMatSections s = {section({layer(wool, 0.2)}), inner};
    calc(s);
    // R1 takes the short section at its real resistance, 0.17 + 0.1 = 0.27.
    EXPECT_NEAR(lc.R1, 2 / (1 / 5.17 + 1 / 0.27), 1e-12);
    // Stretched from 0.1 m to 0.2 m at an unchanged resistance of 0.1, the dense layer counts with
    // a conductivity of 2.0 instead of 1.0; it is then averaged with the wool's 0.04 in equal
    // parts.
    EXPECT_NEAR(lc.R2, 0.17 + 0.2 / ((0.04 + 2.0) / 2), 1e-12);
    EXPECT_NEAR(lc.U, 2.274596, 5e-7);
}

TEST_F(UValueTest, EqualBoundariesGiveTheHarmonicLowerLimit)
{
    TMatSections s = {section({layer(plaster, 0.02), layer(wool, 0.1)}, 1),
                      section({layer(plaster, 0.02), layer(timber, 0.1)}, 3)};
    calc(s);
    // Proportions 1 and 3 weigh a quarter and three quarters, giving 0.1075. The plaster is the
    // same in both sections, so its slice keeps its own 0.7.
    const double lambda = (0.04 + 3 * 0.13) / 4;
    EXPECT_NEAR(lc.R2, 0.17 + 0.02 / 0.7 + 0.1 / lambda, 1e-12);
    EXPECT_NEAR(lc.U, 2 / (lc.R1 + lc.R2), 1e-15);
}

// ---------------------------------------------------------------------------
// Ventilated air layers

TEST_F(UValueTest, VentilatedAirLayerBetweenStaticAndVentilated)
{
    struct Row {
        Air option;
        double U;
    };
    // The options move the total resistance from the static to the ventilated value in quarters:
    // 0, 1/4, 1/2, 3/4 and 1. For the middle row that is (3.72639 + 3.47948) / 2 = 3.60294, hence
    // U = 0.27755.
    const Row rows[] = {{Air::airStatic, 0.26836},
                        {Air::airLow750VentilExt, 0.27288},
                        {Air::airLow1000VentilExt, 0.27755},
                        {Air::airLow1250VentilExt, 0.28239},
                        {Air::airStrongVentilExt, 0.28740}};
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.option));
        TMatSections s = {ventilatedWall(r.option, eps)};
        EXPECT_TRUE(calc(s).isEmpty());
        // The static resistance is available for every option, since the slightly ventilated ones
        // blend it with the ventilated one.
        EXPECT_NEAR(lc.ls[0].RTStat, 3.72639, 5e-6);
        if (r.option != Air::airStatic) {
            EXPECT_NEAR(lc.ls[0].RTVent, 3.47948, 5e-6);
            // Counted from 0 at the interior: plaster, brick, insulation, then the gap. Its depth
            // is 0.015 + 0.15 + 0.1 = 0.265.
            EXPECT_EQ(lc.ls[0].FirstVentilatedLayer, 3);
            EXPECT_DOUBLE_EQ(lc.ls[0].RseVent, 0.13); // Rse takes Rsi's value
            EXPECT_NEAR(lc.MinOffsetOfFirstVentilatedLayer, 0.265, 1e-12);
        }
        EXPECT_EQ(lc.AirLayerType, r.option);
        EXPECT_NEAR(lc.U, r.U, 5e-6);
    }
}

TEST_F(UValueTest, VentilatedLayerWithUserResistancesKeepsTheUsersRse)
{
    TMatSections s = {ventilatedWall(Air::airStrongVentilExt, eps)};
    calc(s, Env::evtp_wall, 0.13, 0.04, true);
    EXPECT_DOUBLE_EQ(lc.ls[0].RseVent, 0.04);
    // 3.47948 contains an outer resistance of 0.13; keeping the user's 0.04 instead takes 0.09
    // off.
    EXPECT_NEAR(lc.U, 1 / (3.47948 - 0.09), 5e-6);
}

TEST_F(UValueTest, StronglyVentilatedTwoSectionsCutTheLowerLimitAtTheGap)
{
    TMatSections s = {ventilatedWall(Air::airStrongVentilExt, eps, 0.85),
                      ventilatedWall(Air::airStrongVentilExt, timber, 0.15)};
    calc(s);
    // The paths end at the gap with 3.47948 and 1.39157, so R1 = 1 / (0.85 / 3.47948 + 0.15 /
    // 1.39157).
    EXPECT_NEAR(lc.R1, 2.840252, 5e-6);
    // The slice of insulation and timber averages 0.85 x 0.035 + 0.15 x 0.13 = 0.04925, a
    // resistance of 2.03046; plaster, brick and twice 0.13 add 0.62234.
    EXPECT_NEAR(lc.R2, 2.652795, 5e-6);
    EXPECT_NEAR(lc.U, 0.364097, 5e-6);
    EXPECT_NEAR(lc.eqRse, 0.13, 1e-12);
}

TEST_F(UValueTest, SlightlyVentilatedTwoSectionsWeighBothLowerLimits)
{
    TMatSections s = {ventilatedWall(Air::airLow1000VentilExt, eps, 0.85),
                      ventilatedWall(Air::airLow1000VentilExt, timber, 0.15)};
    calc(s);
    EXPECT_EQ(lc.AirLayerType, Air::airLow1000VentilExt);
    // The static limit is the larger one because it still counts the gap and the cladding.
    EXPECT_GT(lc.R2Stat, lc.R2Vent);
    EXPECT_NEAR(lc.R2, (lc.R2Stat + lc.R2Vent) / 2, 1e-12);
    // For the upper limit the blending has already happened within each section's RT, whereas the
    // lower limit is computed twice and averaged as a whole.
    EXPECT_NEAR(lc.R1, 1 / (0.85 / lc.ls[0].RT + 0.15 / lc.ls[1].RT), 1e-12);
    EXPECT_NEAR(lc.U, 2 / (lc.R1 + lc.R2), 1e-15);
    EXPECT_TRUE(lc.eqSectVent.empty());
}

// ---------------------------------------------------------------------------
// Corrections

TEST_F(UValueTest, CorrectionsOfTheUValue)
{
    // Four steel pins of 2.5 mm radius per square metre, crossing the whole layer. Their
    // correction is 0.8 x 50 x area x 4 / 0.2, scaled by (5 / 5.17)^2, the squared share of the
    // layer in the total resistance: 0.01469.
    TMatLayerMechFastener steel;
    steel.MeFaType = TMechFastType::mfCalc;
    steel.MeFaLambda = 50;
    steel.MeFaNumPerM2 = 4;
    steel.MeFaArea = std::numbers::pi * 0.0025 * 0.0025;
    steel.MeFaTotalypenetrate = true;
    TMatLayerMechFastener recessed = steel;
    recessed.MeFaTotalypenetrate = false;
    recessed.MeFad1 = 0.15;
    TMatLayerMechFastener plastic = steel;
    // A fastener conductivity below 1 makes no correction, so this row must equal the one without
    // fasteners; the completeness test pins the same threshold.
    plastic.MeFaLambda = 0.5;
    TMatLayerMechFastener chi;
    chi.MeFaType = TMechFastType::mfChi;
    // Chi is a loss per fastener: 0.004 x 4 = 0.016 is added to U directly, without the scaling by
    // resistance that the calculated type gets.
    chi.MeFaChi = 0.004;
    chi.MeFaNumPerM2 = 4;
    TMatLayerMechFastener psi;
    psi.MeFaType = TMechFastType::mfPSI;
    // Psi is a loss per metre: 0.01 x 2.5 m for each square metre gives 0.025.
    psi.MeFaPsi = 0.01;
    psi.meFaPsiLength = 2.5;

    struct Row {
        const char *name;
        TMatLayerAirVoidsLevel voids;
        TMatLayerMechFastener fastener;
        double dUVoids, dUFastener, U;
    };
    using V = TMatLayerAirVoidsLevel;
    // The two levels of air voids start from 0.01 and 0.04, scaled by (5 / 5.17)^2 = 0.93531.
    // Corrections add up: the row with both has 0.193424 + 0.0093532 + 0.0146919 = 0.217469.
    const Row rows[] = {
        {"none", V::airVo_none, TMatLayerMechFastener(), 0, 0, 0.193424},
        {"voids level 1", V::airVo_noCirculation, TMatLayerMechFastener(), 0.0093532, 0, 0.202777},
        {"voids level 2", V::airVo_Circulation, TMatLayerMechFastener(), 0.0374127, 0, 0.230836},
        {"steel through", V::airVo_none, steel, 0, 0.0146919, 0.208116},
        {"both", V::airVo_noCirculation, steel, 0.0093532, 0.0146919, 0.217469},
        // Recessed: alpha = 0.8 d1/d0 with R1 = d1/lambda, as this program
        // has always computed it.
        {"steel recessed", V::airVo_none, recessed, 0, 0.0061982, 0.199622},
        {"plastic", V::airVo_none, plastic, 0, 0, 0.193424},
        {"chi", V::airVo_none, chi, 0, 0.016, 0.209424},
        {"psi", V::airVo_none, psi, 0, 0.025, 0.218424},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TMatLayer l = layer(wool, 0.2);
        l.AirVoidsLevel = r.voids;
        l.MechFastener = r.fastener;
        TMatSections s = {section({l})};
        calc(s);
        EXPECT_NEAR(lc.ls[0].dUAirVoids, r.dUVoids, 5e-8);
        EXPECT_NEAR(lc.ls[0].dUmechFastner, r.dUFastener, 5e-8);
        EXPECT_NEAR(lc.U, r.U, 5e-7);
        // RTCorr is the resistance lost to the corrections: for chi, 5.17 - 1 / 0.209424 = 0.395.
        // The tolerance is wider because U is given to six decimals and its rounding error grows
        // in the reciprocal.
        EXPECT_NEAR(lc.ls[0].RTCorr, 5.17 - 1 / r.U, 2e-5);
        EXPECT_NEAR(lc.R1Stat, 5.17, 1e-12); // the uncorrected limit stays
    }
}

TEST_F(UValueTest, InvertedRoofCorrection)
{
    // Builds the same three layers in either order. With the membrane first, the insulation lies
    // outside it, where rain can run below; with the insulation first, the membrane covers it.
    auto roof = [&](bool correction, bool calcFx, bool withMembrane) {
        TMatLayer ins = layer(wool, 0.2);
        ins.InvertedRoof.IvRfIsCorrection = correction;
        ins.InvertedRoof.IvRfAvgRain = 2;
        ins.InvertedRoof.IvRfCalcfx = calcFx;
        ins.InvertedRoof.IvRfDrainage = 1;
        ins.InvertedRoof.IvRfThermalLosses = 0.04;
        TMatSection s = withMembrane ? section({layer(concrete, 0.2), layer(membrane, 0.005), ins})
                                     : section({layer(concrete, 0.2), ins, layer(membrane, 0.005)});
        return TMatSections{s};
    };
    TMatSections s = roof(true, false, true);
    calc(s, Env::evtp_roof, 0.10, 0.04);
    EXPECT_NEAR(lc.ls[0].RTStat, 5.265, 1e-12);
    // Rain of 2 times the default f.x of 0.04, scaled by (5 / 5.265)^2, gives 0.07215. Added to 1
    // / 5.265 = 0.189934 this makes U = 0.262083.
    EXPECT_NEAR(lc.ls[0].dUinvertedRoof, 0.0721495, 5e-8);
    EXPECT_NEAR(lc.U, 0.262083, 5e-7);

    // Given f = 1 and x = 0.04: the same as the default f.x.
    s = roof(true, true, true);
    calc(s, Env::evtp_roof, 0.10, 0.04);
    EXPECT_NEAR(lc.ls[0].dUinvertedRoof, 0.0721495, 5e-8);

    // No correction: switched off, not a roof, or the membrane lies outside.
    s = roof(false, false, true);
    calc(s, Env::evtp_roof, 0.10, 0.04);
    EXPECT_NEAR(lc.U, 0.189934, 5e-7);
    s = roof(true, false, true);
    // The roof's surface resistances are kept on purpose, so the envelope type is the one thing
    // that changes against the first case.
    calc(s, Env::evtp_wall, 0.10, 0.04);
    EXPECT_EQ(lc.ls[0].dUinvertedRoof, 0);
    s = roof(true, false, false);
    calc(s, Env::evtp_roof, 0.10, 0.04);
    EXPECT_EQ(lc.ls[0].dUinvertedRoof, 0);
}

TEST_F(UValueTest, CorrectionReachesTheLowerLimitThroughTheLayer)
{
    TMatLayer voided = layer(wool, 0.1);
    voided.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_noCirculation;
    TMatSections s = {section({layer(board, 0.0125), voided}, 0.85),
                      section({layer(board, 0.0125), layer(timber, 0.1)}, 0.15)};
    calc(s);
    // 0.01 x (2.5 / 2.72)^2. The corrected section then has U = 0.36765 + 0.00845, a total
    // resistance of 2.65890 instead of 2.72, and R1 is built from that.
    EXPECT_NEAR(lc.ls[0].dUAirVoids, 0.0084478, 5e-8);
    EXPECT_NEAR(lc.R1, 2.121730, 5e-6);
    // The lost 0.0611 is charged to the voided layer, whose conductivity rises from 0.04 to about
    // 0.0410. The slice average becomes 0.05435, so R2 = 0.22 + 1.83987.
    EXPECT_NEAR(lc.R2, 2.059868, 5e-6);
    EXPECT_NEAR(lc.U, 0.478286, 5e-6);
    // lambda0 keeps the material's own value next to the corrected one, so the correction stays
    // traceable.
    EXPECT_DOUBLE_EQ(lc.ls[0].layers[1].lambda0, 0.04);
    EXPECT_GT(lc.ls[0].layers[1].lambda, 0.04);
}

TEST(UValueFasteners, Completeness)
{
    TMatLayerMechFastener f;
    EXPECT_FALSE(IsMechFastenerComplete(f));
    // A default fastener is judged as the calculated type, which needs conductivity, number and
    // area together.
    f.MeFaLambda = 1;
    f.MeFaNumPerM2 = 4;
    f.MeFaArea = 1e-5;
    EXPECT_TRUE(IsMechFastenerComplete(f)); // crosses the layer
    f.MeFaTotalypenetrate = false;
    // Without full penetration the depth MeFad1 is needed as well.
    EXPECT_FALSE(IsMechFastenerComplete(f));
    f.MeFad1 = 0.1;
    EXPECT_TRUE(IsMechFastenerComplete(f));
    f.MeFaLambda = 0.99;
    EXPECT_FALSE(IsMechFastenerComplete(f));
    f.MeFaType = TMechFastType::mfPSI;
    f.MeFaPsi = 0.01;
    // Each type is judged by its own fields: a psi value needs its length, while the conductivity
    // of 0.99, too low a moment ago, no longer matters.
    EXPECT_FALSE(IsMechFastenerComplete(f));
    f.meFaPsiLength = 1;
    EXPECT_TRUE(IsMechFastenerComplete(f));
}

// ---------------------------------------------------------------------------
// Normalization and warnings

TEST_F(UValueTest, NullConductivityGivesNoUValue)
{
    TMaterial *broken = list.add("broken", 0);
    TMatSections s = {section({layer(wool, 0.2), layer(broken, 0.01)})};
    const TNormalizeMatWarnings w = calc(s);
    EXPECT_TRUE(w.contains(W::wnmatLayerWithNullLambda));
    EXPECT_EQ(lc.U, 0);
    // Equality with the single bit 7 shows that no other warning came with it. The value is the
    // bit's place in the word, so reordering the warnings would break it.
    EXPECT_EQ(NormalizeMatWarningsToWord(w), 1u << 7);
}

TEST_F(UValueTest, LayerWithoutMaterialGivesNoUValue)
{
    TMatLayer unknown;
    unknown.Thickness = 0.05;
    TMatSections s = {section({layer(wool, 0.2), unknown})};
    // A missing material is reported with the same warning as a conductivity of 0.
    EXPECT_TRUE(calc(s).contains(W::wnmatLayerWithNullLambda));
    EXPECT_EQ(lc.U, 0);
}

TEST_F(UValueTest, SectionProportionsAndEmptySections)
{
    // A section of proportion 0 is reported and skipped.
    TMatSections s = {section({layer(wool, 0.2)}), section({layer(timber, 0.2)}, 0)};
    TNormalizeMatWarnings w = calc(s);
    EXPECT_TRUE(w.contains(W::wnmatPropotionNegOrNul));
    ASSERT_EQ(lc.ls.size(), 1u);
    // The remaining section counts as the full area, so U is that of the wool alone.
    EXPECT_NEAR(lc.U, 1 / 5.17, 1e-12);
    EXPECT_EQ(s[1].ref, -1);

    // All proportions 0: no section.
    s = {section({layer(wool, 0.2)}, 0), section({layer(timber, 0.2)}, -1)};
    // A negative proportion is treated like 0. Unlike the previous case nothing is left to
    // compute.
    w = calc(s);
    EXPECT_TRUE(w.contains(W::wnmatNoSections));
    EXPECT_EQ(lc.U, 0);

    // An empty section stops everything; the heating bit never leaks out.
    TMatLayer heated = layer(plaster, 0.05);
    heated.OtherOptions.include(TMatLayerOtherOption::layOptIntegratedHeating);
    s = {section({heated, layer(wool, 0.2)}), section({})};
    w = calc(s);
    // Compared as a whole set, so a flag set internally for the heated layer would make it fail.
    EXPECT_EQ(w, TNormalizeMatWarnings({W::wnmatEmptySec}));
    // The results of the earlier calls must be gone, although the surface resistances are filled
    // in even when the calculation stops.
    EXPECT_TRUE(lc.ls.empty());
    EXPECT_EQ(lc.U, 0);
    EXPECT_DOUBLE_EQ(lc.Rsi, 0.13);
}

// Where a section of the area has no layer to take, the layers of the
// others keep their conductivities and resistances and the thickness spans
// every section; the whole has no U value. Without such a section the
// figures are the U value's own.
TEST_F(UValueTest, ASectionWithoutLayerLeavesTheOthersLayersComputed)
{
    TMatLayer lcaOnly = layer(wool, 0.06);
    lcaOnly.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    const struct {
        const char *name;
        TMatSections sections;
        // The thickness includes offsets and LCA layers, as in 0.01 + 4 x 0.06 = 0.25, but not air
        // at the faces: the 0.3 m of air does not raise 0.215. The area is the plain sum of
        // proportions, counting sections that have nothing to compute.
        double thickness, area;
        int computedSections; // -1: as GetLambdaSections, U value included
    } cases[] = {
        {"computed",
         {section({layer(plaster, 0.015), layer(wool, 0.2)}), section({layer(timber, 0.2)}, 0.1)},
         0.215,
         1.1,
         -1},
        {"a second section for the LCA alone",
         {section({layer(plaster, 0.015), layer(wool, 0.2)}), section({lcaOnly}, 0.1)},
         0.215,
         1.1,
         1},
        {"a thicker section for the LCA alone, set off",
         {section({layer(plaster, 0.015), layer(wool, 0.2)}),
          section({lcaOnly, lcaOnly, lcaOnly, lcaOnly}, 0.1, 0.01)},
         0.25,
         1.1,
         1},
        {"a second section of air alone",
         {section({layer(plaster, 0.015), layer(wool, 0.2)}), section({layer(air, 0.3)}, 0.1)},
         0.215,
         1.1,
         1},
        {"a single section for the LCA alone", {section({lcaOnly})}, 0.06, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMatSections whole = c.sections;
        const TNormalizeMatWarnings wholeWarnings =
            GetLambdaSections(whole, false, Env::evtp_wall, lc, 0.04, 0.13);
        // A copy, because the next call writes its results into the same lc.
        const TLambdaConstruction expected = lc;
        // Starts again from the untouched case, since the first call has already written links
        // into its own sections.
        TMatSections s = c.sections;
        const TNormalizeMatWarnings w = GetLayerLambdaSections(s, false, Env::evtp_wall, lc, 0.04, 0.13);
        EXPECT_NEAR(lc.TotalThickness, c.thickness, 1e-12);
        EXPECT_NEAR(lc.TotalArea, c.area, 1e-12);
        if (c.computedSections < 0) {
            EXPECT_EQ(w, wholeWarnings);
            EXPECT_GT(lc.U, 0);
            EXPECT_DOUBLE_EQ(lc.U, expected.U);
            EXPECT_DOUBLE_EQ(lc.TotalThickness, expected.TotalThickness);
            ASSERT_EQ(lc.ls.size(), expected.ls.size());
            continue;
        }
        EXPECT_TRUE(w.contains(W::wnmatEmptySec));
        EXPECT_EQ(expected.U, 0);
        EXPECT_EQ(lc.U, 0);
        EXPECT_EQ(lc.R1, 0);
        EXPECT_EQ(lc.R2, 0);
        ASSERT_EQ(lc.ls.size(), std::size_t(c.computedSections));
        if (c.computedSections == 0)
            continue;
        // The first section as it stands alone.
        TMatSections alone = {section({layer(plaster, 0.015), layer(wool, 0.2)})};
        // A separate result, so that lc still holds the figures under test while the lone section
        // is computed for comparison.
        TLambdaConstruction single;
        GetLambdaSections(alone, false, Env::evtp_wall, single, 0.04, 0.13);
        EXPECT_EQ(lc.ls[0].ref, 0);
        ASSERT_EQ(lc.ls[0].layers.size(), 2u);
        EXPECT_DOUBLE_EQ(lc.ls[0].layers[0].lambda, 0.7);
        EXPECT_DOUBLE_EQ(lc.ls[0].layers[1].lambda, 0.04);
        EXPECT_DOUBLE_EQ(lc.ls[0].layers[1].RStat, 5);
        // The section's own resistance must not depend on its neighbour, even though the
        // construction as a whole has U = 0.
        EXPECT_DOUBLE_EQ(lc.ls[0].RT, single.ls[0].RT);
        EXPECT_EQ(s[1].ref, -1);
    }
}

TEST_F(UValueTest, AirAtTheFacesIsLeftOut)
{
    TMatSections s = {section({layer(air, 0.02), layer(wool, 0.2), layer(air, 0.03)}, 1, 0.01)};
    const TNormalizeMatWarnings w = calc(s);
    // The trimming is reported but does not prevent a result; the gaps at both faces add neither
    // resistance nor thickness.
    EXPECT_EQ(w, TNormalizeMatWarnings({W::wnmatBorderInAir}));
    EXPECT_NEAR(lc.U, 1 / 5.17, 1e-12);
    EXPECT_NEAR(lc.TotalThickness, 0.2, 1e-12);
    EXPECT_EQ(s[0].layers[0].LRef, -1);
    EXPECT_EQ(s[0].layers[1].LRef, 0);
    EXPECT_EQ(s[0].layers[2].LRef, -1);
    // The link runs both ways: the first computed layer points back to index 1 of the caller's
    // section, whose LRef is 0.
    EXPECT_EQ(lc.ls[0].layers[0].ref, 1);

    TMatSection norm;
    NormalizeSection(s[0], norm, 0);
    // Offset 0.01 plus the 0.02 of leading air.
    EXPECT_NEAR(norm.offset, 0.03, 1e-15); // the leading air shifts the section
    ASSERT_EQ(norm.layers.size(), 1);
}

TEST_F(UValueTest, IntegratedHeatingCutsTheFloorUnlessResistancesAreGiven)
{
    TMatLayer heated = layer(plaster, 0.05);
    heated.OtherOptions.include(TMatLayerOtherOption::layOptIntegratedHeating);
    TMatSections s = {section({layer(plaster, 0.02), heated, layer(wool, 0.2)})};
    calc(s, Env::evtp_floor, 0.17, 0.04);
    // The cut removes the heated layer and everything on its inner side, leaving the wool. The
    // inner surface resistance goes with them: 5 + 0.04 = 5.04.
    ASSERT_EQ(lc.ls[0].layers.size(), 1u);
    EXPECT_DOUBLE_EQ(lc.ls[0].RsiStat, 0);
    EXPECT_NEAR(lc.U, 1 / 5.04, 1e-12);
    EXPECT_EQ(s[0].layers[1].LRef, -1);

    calc(s, Env::evtp_floor, 0.17, 0.04, true);
    // Resistances given by the user switch the cut off: 0.17 + 0.04 for the surfaces, 0.07 m of
    // plaster and the wool make 5.31.
    ASSERT_EQ(lc.ls[0].layers.size(), 3u);
    EXPECT_NEAR(lc.U, 1 / (0.21 + 0.07 / 0.7 + 5), 1e-12);
}

TEST_F(UValueTest, FixedThicknessZeroThicknessAndLayersOutOfTheUValue)
{
    // The sixth argument is a fixed thickness. It replaces the 0.5 entered in the layer, so the
    // foil contributes 0.002 / 0.2 = 0.01.
    TMaterial *foil = list.add("foil", 0.2, 1000, 0.28, Grp::mdbGrpFilms, 0.002);
    TMatLayer notCounted = layer(concrete, 0.1);
    notCounted.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
    TMatSections s = {section({layer(foil, 0.5), layer(wool, 0.2), layer(plaster, 0), notCounted})};
    const TNormalizeMatWarnings w = calc(s);
    // The warning belongs to the plaster of zero thickness; leaving out a layer by its own option
    // is not reported.
    EXPECT_EQ(w, TNormalizeMatWarnings({W::wnmatThickNegOrNul}));
    ASSERT_EQ(lc.ls[0].layers.size(), 2u);
    EXPECT_DOUBLE_EQ(lc.ls[0].layers[0].Thickness, 0.002);
    EXPECT_NEAR(lc.U, 1 / (5.17 + 0.01), 1e-12);
    EXPECT_EQ(s[0].layers[3].LRef, -1);
}

// Only a layer the U value takes can lack a conductivity or a vapour
// resistance factor: one of them in a layer kept for the LCA alone, of no
// thickness or below the integrated heating leaves the U value and the
// warnings as without that layer.
TEST_F(UValueTest, AValuelessLayerTheUValueLeavesOutStopsNothing)
{
    TMaterial *noLambda = list.add("no-lambda", 0);
    // The last argument, 0, is the vapour resistance factor; the conductivity of 0.5 is valid.
    TMaterial *noMu = list.add("no-mu", 0.5, 1000, 0.28, Grp::mdbGrpOthers, 0, 0.9, 0);
    const auto lcaOnly = [](TMatLayer l) {
        l.OtherOptions.include(TMatLayerOtherOption::layOptNotInUValue);
        return l;
    };
    const auto heated = [](TMatLayer l) {
        l.OtherOptions.include(TMatLayerOtherOption::layOptIntegratedHeating);
        return l;
    };
    struct Case {
        const char *what;
        TMatLayer left;
        // The complete set expected, empty for a layer that is left out by choice.
        TNormalizeMatWarnings warnings;
        double u = 1 / 5.17;
    };
    const Case cases[] = {
        {"λ 0 kept for the LCA", lcaOnly(layer(noLambda, 0.06)), {}},
        {"μ 0 kept for the LCA", lcaOnly(layer(noMu, 0.06)), {}},
        {"λ 0 of no thickness", layer(noLambda, 0), {W::wnmatThickNegOrNul}},
        // Cut at the heating, the section has no inner surface resistance.
        {"λ 0 below the heating", heated(layer(noLambda, 0.06)), {}, 1 / 5.04},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMatSections s = {section({c.left, layer(wool, 0.2)})};
        // Runs as a wall, so the last case also shows that the cut at the heating is not limited
        // to floors.
        const TNormalizeMatWarnings w = calc(s);
        EXPECT_EQ(w, c.warnings);
        EXPECT_NEAR(lc.U, c.u, 1e-12);
    }
    // Taken, they still stop it.
    TMatSections s = {section({layer(noLambda, 0.06), layer(wool, 0.2)})};
    EXPECT_TRUE(calc(s).contains(W::wnmatLayerWithNullLambda));
    EXPECT_EQ(lc.U, 0);
    s = {section({layer(noMu, 0.06), layer(wool, 0.2)})};
    EXPECT_TRUE(calc(s).contains(W::wnmatLayerWithNullMu));
}

TEST_F(UValueTest, NullVapourResistanceIsReported)
{
    TMaterial *dry = list.add("dry", 0.5, 1000, 0.28, Grp::mdbGrpOthers, 0, 0.9, 0);
    TMatSections s = {section({layer(dry, 0.1)})};
    EXPECT_TRUE(calc(s).contains(W::wnmatLayerWithNullMu));
    // A missing vapour resistance factor is reported without cancelling the result, unlike a
    // missing conductivity: U is 1 / (0.17 + 0.1 / 0.5).
    EXPECT_GT(lc.U, 0);
}

} // namespace
