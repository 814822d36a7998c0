/*
 * Checks the arithmetic that turns impact values of materials into phase, equipment and building
 * totals. An impact set has four positions counted from 1, and the operations work position by
 * position. Material outputs combine a return code with four phases and a total, and the building
 * output gathers such totals with energy and estimates. Results are compared exactly, which works
 * because the sums and quotients use small whole numbers or fractions that a double holds without
 * rounding; new cases should keep to such values.
 */
#include "meImpacts/LCAResults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TLCAImpacts imp(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

// Five distinct phases so a phase mixed up with another shows.
TLCAMatOutput matOutput(TLCAReturn code, double base)
{
    TLCAMatOutput o;
    o.returnCode = code;
    o.impManufacturing = imp(base + 1, base + 2, base + 3, base + 4);
    o.impTransport = imp(base + 10, base + 20, base + 30, base + 40);
    o.impReplacement = imp(base + 100, base + 200, base + 300, base + 400);
    o.impElimination = imp(base + 1000, base + 2000, base + 3000, base + 4000);
    // Not the sum of the phases, which is 1111 at position 1 for base 0, so a recomputed total can
    // be told from one that was carried along.
    o.impTotal = imp(base + 5, base + 6, base + 7, base + 8);
    return o;
}

// The braces fill the members in declaration order, so reordering them in TLCAPhasesOutput would
// swap phases here without a compile error.
TLCAPhasesOutput phases(double base)
{
    const TLCAMatOutput m = matOutput(TLCAReturn::lca_ok, base);
    return {m.impManufacturing, m.impTransport, m.impReplacement, m.impElimination, m.impTotal};
}

} // namespace

TEST(LCAResults, ImpactArithmetic)
{
    const TLCAImpacts a = imp(1, 2, 3, 4), b = imp(10, 20, 30, 40);
    EXPECT_EQ(AddImpacts(a, b), imp(11, 22, 33, 44));
    EXPECT_EQ(AddImpacts3(a, b, a), imp(12, 24, 36, 48));
    EXPECT_EQ(AddImpacts4(a, b, a, b), imp(22, 44, 66, 88));
    EXPECT_EQ(MultiplyImpacts(a, b), imp(10, 40, 90, 160));
    EXPECT_EQ(ScaleImpacts(a, -2), imp(-2, -4, -6, -8));
}

TEST(LCAResults, DivisionsGiveZeroInsteadOfDividingByNothing)
{
    const TLCAImpacts a = imp(10, 0, -6, 8);
    EXPECT_EQ(DivideImpacts(a, 2), imp(5, 0, -3, 4));
    // A divisor of zero or below clears the whole set, whereas the single-position variant below
    // returns its input unchanged.
    EXPECT_EQ(DivideImpacts(a, 0), imp(0, 0, 0, 0));
    EXPECT_EQ(DivideImpacts(a, -2), imp(0, 0, 0, 0));

    EXPECT_EQ(DivideImpactAt(a, 3, 2), imp(10, 0, -3, 8));
    EXPECT_EQ(DivideImpactAt(a, 1, 0), a);
    EXPECT_EQ(DivideImpactAt(a, 1, -5), a);

    const TLCAImpacts n = imp(10, 7, 3, 8);
    // Each divisor is judged on its own: 10 / 5 = 2 and 8 / 2 = 4, while 0 and -1 give 0 at their
    // positions.
    EXPECT_EQ(DivideImpactsByImpacts(n, imp(5, 0, -1, 2)), imp(2, 0, 0, 4));
}

TEST(LCAResults, SameImpactsIsExact)
{
    const TLCAImpacts a = imp(0.1, 0.2, 0.3, 0.4);
    EXPECT_TRUE(SameImpacts(a, a));
    TLCAImpacts b = a;
    // The next double above 0.4, the smallest possible step up, so a comparison with a tolerance
    // would fail here.
    b[4] = std::nextafter(b[4], 1.0);
    EXPECT_FALSE(SameImpacts(a, b));

    TLCAManufacturerImpacts m1{a, a, a}, m2{a, a, a};
    EXPECT_TRUE(SameManufacturerImpacts(m1, m2));
    m2.impElimination = b;
    EXPECT_FALSE(SameManufacturerImpacts(m1, m2));
}

TEST(LCAResults, AddMatOutputsKeepsTheFirstFailure)
{
    using R = TLCAReturn;
    // A failing left operand wins, even over a failing right one. The right code counts when the
    // left is lca_ok.
    struct Row {
        R a, b, expected;
    } rows[] = {
        {R::lca_matNotExists, R::lca_ok, R::lca_matNotExists},
        {R::lca_ok, R::lca_matNotExists, R::lca_matNotExists},
        {R::lca_noStruct, R::lca_undefinedError, R::lca_noStruct},
        {R::lca_ok, R::lca_ok, R::lca_ok},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AddMatOutputs(matOutput(r.a, 0), matOutput(r.b, 0)).returnCode, r.expected);

    TLCAMatOutput acc = matOutput(R::lca_ok, 0);
    acc = AddMatOutputs(acc, acc); // the result may be an operand
    EXPECT_EQ(acc.impManufacturing, imp(2, 4, 6, 8));
    EXPECT_EQ(acc.impTransport, imp(20, 40, 60, 80));
    EXPECT_EQ(acc.impReplacement, imp(200, 400, 600, 800));
    EXPECT_EQ(acc.impElimination, imp(2000, 4000, 6000, 8000));
    // The total is added like a phase, 5 + 5 = 10, and not rebuilt from the phases, which would
    // give 2222.
    EXPECT_EQ(acc.impTotal, imp(10, 12, 14, 16));
}

TEST(LCAResults, ScaleAndDivideMatOutputs)
{
    const TLCAMatOutput src = matOutput(TLCAReturn::lca_matNotExists, 0);

    // Unlike division, scaling carries the source's failure code over.
    const TLCAMatOutput scaled = ScaleMatOutput(src, 2);
    EXPECT_EQ(scaled.returnCode, TLCAReturn::lca_matNotExists);
    EXPECT_EQ(scaled.impElimination, imp(2000, 4000, 6000, 8000));

    // Division starts from a cleared output: the code is lca_ok whatever the source's.
    const TLCAMatOutput zero = DivideMatOutput(src, 0);
    // The source has a failure code and nonzero values, so equality with a fresh output shows that
    // both were cleared.
    EXPECT_EQ(zero, TLCAMatOutput{});
    const TLCAMatOutput quarter = DivideMatOutput(src, 4);
    EXPECT_EQ(quarter.returnCode, TLCAReturn::lca_ok);
    EXPECT_EQ(quarter.impManufacturing, imp(0.25, 0.5, 0.75, 1));
    EXPECT_EQ(quarter.impTransport, imp(2.5, 5, 7.5, 10));
    EXPECT_EQ(quarter.impTotal, imp(1.25, 1.5, 1.75, 2));
    EXPECT_EQ(DivideMatOutput(src, -4), TLCAMatOutput{});

    // At one position: code and transport always stay as they were.
    for (double divisor : {0.0, -2.0, 2.0}) {
        const TLCAMatOutput at = DivideMatOutputAt(src, 2, divisor);
        EXPECT_EQ(at.returnCode, TLCAReturn::lca_matNotExists);
        EXPECT_EQ(at.impTransport, src.impTransport);
        // A positive divisor takes effect: 2 turns the 200 at position 2 into 100. With 0 and -2
        // the value stays, hence a factor of 1.
        const double f = divisor > 0 ? divisor : 1;
        EXPECT_EQ(at.impManufacturing, imp(1, 2 / f, 3, 4));
        EXPECT_EQ(at.impReplacement, imp(100, 200 / f, 300, 400));
        EXPECT_EQ(at.impElimination, imp(1000, 2000 / f, 3000, 4000));
        EXPECT_EQ(at.impTotal, imp(5, 6 / f, 7, 8));
    }
}

TEST(LCAResults, ClearPhasesIndicator)
{
    TLCAMatOutput o = matOutput(TLCAReturn::lca_noStruct, 0);
    // Position 4 is cleared in the four phases and in the total, while the return code stays.
    ClearPhasesIndicator(o, 4);
    EXPECT_EQ(o.returnCode, TLCAReturn::lca_noStruct);
    EXPECT_EQ(o.impManufacturing, imp(1, 2, 3, 0));
    EXPECT_EQ(o.impTransport, imp(10, 20, 30, 0));
    EXPECT_EQ(o.impReplacement, imp(100, 200, 300, 0));
    EXPECT_EQ(o.impElimination, imp(1000, 2000, 3000, 0));
    EXPECT_EQ(o.impTotal, imp(5, 6, 7, 0));
}

TEST(LCAResults, MatOutputTotalCountsTransportOnlyWhereTheNormDoes)
{
    TLCAMatOutput o = matOutput(TLCAReturn::lca_ok, 0);
    ComputeMatOutputTotal(o, TLCANorm::cnMinergieEco);
    // Replaces the preset 5, 6, 7, 8. Position 1 is 1 + 100 + 1000 = 1101 here; the norm below
    // also takes the transport of 10 and gets 1111.
    EXPECT_EQ(o.impTotal, imp(1101, 2202, 3303, 4404));
    ComputeMatOutputTotal(o, TLCANorm::cnFreeCh);
    EXPECT_EQ(o.impTotal, imp(1111, 2222, 3333, 4444));
}

TEST(LCAResults, PhasesOutputs)
{
    const TLCAPhasesOutput a = phases(0), b = phases(1);
    const TLCAPhasesOutput sum = AddPhasesOutputs(a, b);
    // The second operand is the first shifted by 1, so position 1 gives 1 + 2 = 3 and position 4
    // gives 4 + 5 = 9.
    EXPECT_EQ(sum.impManufacturing, imp(3, 5, 7, 9));
    EXPECT_EQ(sum.impElimination, imp(2001, 4001, 6001, 8001));
    const TLCAPhasesOutput sum4 = AddPhasesOutputs4(a, b, a, b);
    EXPECT_EQ(sum4, ScalePhasesOutput(sum, 2));
    EXPECT_EQ(DividePhasesOutput(sum4, 2), sum);
    // Zero and negative divisors part ways for phase outputs: zero returns the input, a negative
    // one returns zeros. DivideMatOutput clears in both cases.
    EXPECT_EQ(DividePhasesOutput(a, 0), a);
    EXPECT_EQ(DividePhasesOutput(a, -1), TLCAPhasesOutput{});
}

namespace
{

// Distinct powers of ten per part of the building result.
TLCAOutput buildingOutput()
{
    TLCAOutput o;
    InitLCAOutput(o);
    o.impPhases.impTotal = imp(1, 1, 1, 1);
    o.impEnergy.impTotal = imp(10, 10, 10, 10);
    o.impEquipment.impTotal = imp(100, 100, 100, 100);
    o.impPrepWork.impTotal = imp(1000, 1000, 1000, 1000);
    // The three estimates use separate positions, so a missing one shows up at its own place.
    // Position 4 has none and stays free of them.
    o.impQuickInternalWalls.impTotal = imp(10000, 0, 0, 0);
    o.impQuickInternalFloors.impTotal = imp(0, 10000, 0, 0);
    o.impQuickZnhElements.impTotal = imp(0, 0, 10000, 0);
    return o;
}

} // namespace

// The decimal digits of a result tell which parts were counted: 1101 is elements 1, equipment 100
// and preparatory works 1000, 1111 adds the energy of 10, and a leading 10000 is an estimate.
TEST(LCAResults, BuildingTotalPerNormAndOptions)
{
    TLCACalcOptions quick;
    quick.useQuickCalc = true;
    TLCACalcOptions luxWalls;
    // This one switch is enough to bring in all three estimates, as the last row expects.
    luxWalls.LuxOpts.autoIntWall = true;
    const TLCACalcOptions none;
    struct Row {
        TLCANorm norm;
        const TLCACalcOptions *options;
        TLCAImpacts expected;
    } rows[] = {
        // Technical systems and preparatory works, estimates with the quick calculation.
        {TLCANorm::cnMinergieEco, &none, imp(1101, 1101, 1101, 1101)},
        {TLCANorm::cnMinergieEco, &quick, imp(11101, 11101, 11101, 1101)},
        {TLCANorm::cnSNBS, &quick, imp(11101, 11101, 11101, 1101)},
        // Operating energy too; no estimates whatever the options.
        {TLCANorm::cnFreeCh, &quick, imp(1111, 1111, 1111, 1111)},
        {TLCANorm::cn2000W, &quick, imp(1111, 1111, 1111, 1111)},
        {TLCANorm::cnDGNB, &none, imp(1111, 1111, 1111, 1111)},
        // Luxembourg: elements only, estimates by its own options.
        {TLCANorm::cnLux, &quick, imp(1, 1, 1, 1)},
        {TLCANorm::cnLux, &luxWalls, imp(10001, 10001, 10001, 1)},
    };
    for (const Row &r : rows) {
        // Built anew for each row because the total is written into the object.
        TLCAOutput o = buildingOutput();
        ComputeOutputTotal(o, r.norm, *r.options);
        EXPECT_EQ(o.impTotal, r.expected) << Ord(r.norm);
    }
}

TEST(LCAResults, MaterialsEmbodiedEnergyAndEquipmentTotals)
{
    const TLCAOutput o = buildingOutput();
    // Elements plus estimates, 1 + 10000. The embodied total adds equipment and preparatory works
    // to reach 11101 and leaves out the energy of 10.
    EXPECT_EQ(GetMaterialsTotal(o), imp(10001, 10001, 10001, 1));
    EXPECT_EQ(GetEmbodiedTotal(o), imp(11101, 11101, 11101, 1101));

    TLCAEnergies en;
    // Powers of two make the sum reveal which uses were counted: 1 + 2 + 4 + 8 + 16 + 32 = 63, so
    // 59 would mean that cooling was dropped.
    en.heating.output = imp(1, 0, 0, 0);
    en.dhw.output = imp(2, 0, 0, 0);
    en.cooling.output = imp(4, 0, 0, 0);
    en.lighting.output = imp(8, 0, 0, 0);
    en.ventilation.output = imp(16, 0, 0, 0);
    en.equipment.output = imp(32, 0, 0, 1);
    EXPECT_EQ(GetEnergiesTotal(en), imp(63, 0, 0, 1));

    TLCAEquipments eq;
    EXPECT_EQ(GetEquipmentsTotal(eq), TLCAPhasesOutput{});
    TLCAEquip *groups[] = {&eq.production,  &eq.stc,      &eq.pv,        &eq.distribution,
                           &eq.ventilation, &eq.sanitary, &eq.electrical};
    // Group i is scaled by 2 to the power i, so the seven weights add up to 127. The bound must
    // match the length of the array, and another group would change the expected factor.
    for (int i = 0; i < 7; ++i)
        groups[i]->output = ScalePhasesOutput(phases(0), std::pow(2.0, i));
    EXPECT_EQ(GetEquipmentsTotal(eq), ScalePhasesOutput(phases(0), 127));
}
