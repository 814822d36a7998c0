/*
 * Checks the thermal figures of a construction against reference numbers: U, the dynamic U, the
 * heat capacities k1 and k2 of the two faces, time shifts and surface temperature factors. The
 * fixture holds the materials and a set of ISO options for an outside wall, which single tests
 * then alter. Constructions get no material list, because the layers already point to their
 * materials. The temperature factors are static calculations that read their months from a climate
 * installed by a guard.
 */
#include "ClimateArrayFake.h"
#include "materials/Construction.h"
#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

struct DynamicTest : ::testing::Test {
    FakeMaterialList list;
    // The heat capacity is given in Wh/(kg K), hence the division of J/(kg K) by 3600.
    TMaterial *concrete = list.add("concrete", 2.0, 2400, 1000.0 / 3600.0);
    TMaterial *eps = list.add("eps", 0.04, 20, 1450.0 / 3600.0);
    TPirdCalcOptions opts;
    DynamicTest()
    {
        opts.NormForCalc = TPirdNorm::pirdnorm_ISO;
        opts.NormVersion = TPirdNormVersion::unVer2014;
        opts.OwnerEnvAgainst = TPirdAgainst::pag_ext;
        opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    }
    // Wraps the layers into a list with a single section, as TConstruction expects.
    TMatSections sections(QList<TMatLayer> layers, double proportion = 1)
    {
        TMatSection s;
        s.layers = layers;
        s.relativeProportion = proportion;
        return {s};
    }
};

} // namespace

TEST_F(DynamicTest, ReferenceWalls)
{
    struct Row {
        const char *name;
        QList<TMatLayer> layers;
        double U, Y12, k1, k2, shift24;
    };
    // U can be checked by hand with surface resistances of 0.13 and 0.04: concrete gives 1 / (0.17
    // + 0.2 / 2) = 3.7037, and 100 mm of EPS adds 2.5, giving 1 / 2.77 = 0.36101. Turning the
    // layers round leaves U alone but changes Y12, k1 and k2.
    const Row rows[] = {
        {"200 mm concrete", {Layer(concrete, 0.2)}, 3.70370, 1.95310, 86.42, 175.88, 5.475},
        {"concrete inside, EPS outside",
         {Layer(concrete, 0.2), Layer(eps, 0.1)},
         0.36101,
         0.06302,
         83.79,
         6.03,
         7.634},
        {"EPS inside, concrete outside",
         {Layer(eps, 0.1), Layer(concrete, 0.2)},
         0.36101,
         0.12610,
         6.14,
         173.58,
         6.714},
    };
    for (const Row &row : rows) {
        TConstruction c(nullptr, sections(row.layers));
        TLambdaConstruction lc;
        QString norm;
        c.GetDynamicValues(lc, opts, norm);
        EXPECT_EQ(norm, QStringLiteral("EN ISO 6946")) << row.name;
        EXPECT_NEAR(lc.U, row.U, 5e-5) << row.name;
        EXPECT_NEAR(lc.UDynAvg, row.Y12, 5e-5) << row.name;
        EXPECT_NEAR(lc.k1Avg, row.k1, 0.01) << row.name;
        EXPECT_NEAR(lc.k2Avg, row.k2, 0.01) << row.name;
        EXPECT_NEAR(lc.dUDynAvg24, row.shift24, 0.001) << row.name;
        EXPECT_GE(lc.dUDynAvg, 0) << row.name;
    }
}

TEST_F(DynamicTest, ConcreteMatrixAndShifts)
{
    TConstruction c(nullptr, sections({Layer(concrete, 0.2)}));
    const TCplxNumberArrays z = c.CalcUDynValue(TPirdAgainst::pag_ext, TParentEnveloppeType::evtp_wall, false,
                                                TPirdNorm::pirdnorm_ISO, true, true, false, 0, 0);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_NEAR(z[0][0].ireal, -0.30457, 1e-5);
    EXPECT_NEAR(z[0][0].iimag, 2.94146, 1e-5);
    // This element leads to the dynamic U: its magnitude is 0.51201, and 1 / 0.51201 = 1.9531, the
    // Y12 of the same wall in ReferenceWalls.
    EXPECT_NEAR(z[0][1].ireal, -0.070133, 1e-6);
    EXPECT_NEAR(z[0][1].iimag, -0.507181, 1e-6);
    TLambdaConstruction lc;
    QString norm;
    c.GetDynamicValues(lc, opts, norm);
    // This shift and the 5.475 h of the reference table add up to 24 h; they describe the same
    // delay counted from opposite ends of the day.
    EXPECT_NEAR(lc.dUDynAvg, 18.525, 0.001);
}

TEST_F(DynamicTest, SectionsWeightAndNormTexts)
{
    // Two equal sections weigh like one.
    TMatSections two = sections({Layer(concrete, 0.2)}, 1);
    // The weights 1 and 3 differ on purpose. A sum not divided by the total weight of 4 would come
    // out four times too large.
    two.append(sections({Layer(concrete, 0.2)}, 3).first());
    TConstruction c(nullptr, two);
    TLambdaConstruction lc;
    QString norm;
    c.GetDynamicValues(lc, opts, norm);
    EXPECT_NEAR(lc.UDynAvg, 1.95310, 5e-5);
    EXPECT_NEAR(lc.k1Avg, 86.42, 0.01);

    opts.NormForCalc = TPirdNorm::pirdnorm_SIA;
    opts.NormVersion = TPirdNormVersion::unVerOld;
    c.GetDynamicValues(lc, opts, norm);
    EXPECT_EQ(norm, QStringLiteral("SIA 180 (1999)"));
    opts.NormVersion = TPirdNormVersion::unVer2014;
    c.GetDynamicValues(lc, opts, norm);
    EXPECT_EQ(norm, QStringLiteral("SIA 180 (2014)"));

    TConstruction empty(nullptr, TMatSections{});
    // Starts with some text, so that an empty result shows the call cleared it.
    norm = QStringLiteral("x");
    empty.GetDynamicValues(lc, opts, norm);
    EXPECT_TRUE(norm.isEmpty());
}

TEST_F(DynamicTest, UandKSwapsSidesWhenInverted)
{
    TConstruction c(nullptr, sections({Layer(concrete, 0.2), Layer(eps, 0.1)}));
    double U, Ud, ki, km, ke, Rsi, Rse;
    c.GetUandK(false, opts, U, Ud, ki, km, ke, Rsi, Rse);
    EXPECT_NEAR(ki, 83.79, 0.01);
    EXPECT_NEAR(ke, 6.03, 0.01);
    EXPECT_GT(km, 0);
    double ki2, km2, ke2;
    // Only the two face capacities are exchanged. They must match exactly, as the same calculation
    // is read from the other side.
    c.GetUandK(true, opts, U, Ud, ki2, km2, ke2, Rsi, Rse);
    EXPECT_DOUBLE_EQ(ki2, ke);
    EXPECT_DOUBLE_EQ(ke2, ki);
}

TEST_F(DynamicTest, TemperatureFactors)
{
    // The factor is 1 - U * Rsi: 1 - 0.367647 * 0.13 = 0.95221. A U of 0 gives 0 and not 1.
    EXPECT_NEAR(TConstruction::calcFRsi(opts, false, 0.367647, 0), 0.95221, 1e-5);
    EXPECT_EQ(TConstruction::calcFRsi(opts, false, 0, 0), 0);

    ClimateArrayFake climate;
    ClimateGuard guard(climate);
    climate.fill(20, 10, 0.5, 0.8);
    climate.setMonth(0, 20, -5, 0.5, 0.8);
    climate.setMonth(1, 20, -5, 0.5, 0.8);
    opts.HriType = TPirdHrType::pirdHT_Constant;
    // The factor is a share of the 25 K between -5 and 20: 0.76344 stands for a surface at about
    // 14.1 degC. Index 0 uses a milder criterion and needs only about 10.7 degC.
    EXPECT_NEAR(TConstruction::calcFRsiMinN(opts, 1), 0.76344, 1e-5);
    EXPECT_NEAR(TConstruction::calcFRsiMinN(opts, 0), 0.62765, 1e-5);
    EXPECT_EQ(TConstruction::calcFRsiMinN(opts, 13), 1e9);
    // Without a temperature difference there is no factor, and 1e9 is returned. Such a value in
    // May would swamp the maximum taken below if May were included.
    climate.setMonth(5, 20, 20, 0.5, 0.8);
    EXPECT_EQ(TConstruction::calcFRsiMinN(opts, 5), 1e9);

    // May to September are never looked at.
    double conde = 0, moist = 0;
    const double r = TConstruction::calcFRsiMin(opts, conde, moist);
    EXPECT_NEAR(conde, 0.62765, 1e-5);
    EXPECT_NEAR(moist, 0.76344, 1e-5);
    EXPECT_DOUBLE_EQ(r, moist);
}

TEST_F(DynamicTest, EqualSurfaceResistancesSwapSidesOnReversal)
{
    opts.isUserResistances = true;
    opts.userRsi = 0.1;
    opts.userRse = 0.1;
    TLambdaConstruction lc, rev;
    QString norm;
    // With 0.1 on both faces, U is 1 / (0.1 + 0.1 + 2.5 + 0.1) = 0.35714. Equal resistances are
    // what make the wall truly mirrored, so reversing the layers just exchanges k1 and k2.
    TConstruction c(nullptr, sections({Layer(concrete, 0.2), Layer(eps, 0.1)}));
    c.GetDynamicValues(lc, opts, norm);
    EXPECT_NEAR(lc.U, 0.35714, 5e-5);
    EXPECT_NEAR(lc.UDynAvg, 0.07475, 5e-5);
    EXPECT_NEAR(lc.k1Avg, 101.73, 0.01);
    EXPECT_NEAR(lc.k2Avg, 5.98, 0.01);
    // Changes the construction in place, so the first set of values has to be taken before this.
    c.InvertLayersOrder(-1);
    c.GetDynamicValues(rev, opts, norm);
    EXPECT_NEAR(rev.UDynAvg, lc.UDynAvg, 1e-9);
    EXPECT_NEAR(rev.k1Avg, lc.k2Avg, 1e-9);
    EXPECT_NEAR(rev.k2Avg, lc.k1Avg, 1e-9);
}
