/*
 * Covers the operations on layered sections: clearing, copying, comparing, building the depth and
 * proportion grid, turning proportions into pixel widths and judging ventilated air. The fixture
 * supplies an insulation, a concrete and an air material plus two small builders, so that a test
 * can write its sections inline. In the grid, X runs through the depth of the layers and Y through
 * the summed proportions of the sections. The tests without the fixture work on plain number
 * lists.
 */
#include "materials/MatSections.h"

#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

namespace
{

class MatSectionsTest : public ::testing::Test
{
  protected:
    // Must stay the first member: the three materials below are created through it, and members
    // are initialised in the order of declaration.
    FakeMaterialList list;
    TMaterial *ins = list.add(QStringLiteral("INS"), 0.035);
    TMaterial *conc = list.add(QStringLiteral("CONC"), 2.0);
    TMaterial *air = list.addAir(QStringLiteral("AIR"));

    static TMatLayer layer(TMaterial *m, double thickness,
                           TMatLayerAirOption airOption = TMatLayerAirOption::airStatic)
    {
        TMatLayer l;
        l.material = m;
        l.Thickness = thickness;
        l.AirOption = airOption;
        return l;
    }
    static TMatSection section(std::initializer_list<TMatLayer> layers, double proportion = 1,
                               double offset = 0)
    {
        TMatSection s;
        s.layers = TMatLayers(layers);
        s.relativeProportion = proportion;
        s.offset = offset;
        return s;
    }
};

TEST_F(MatSectionsTest, ClearedRecordsHaveTheirDefaults)
{
    TMatLayer l = layer(ins, 0.1);
    l.eBKPh = QStringLiteral("C01");
    l.FileThickness = 0.2;
    l.massLCA = 3;
    l.MechFastener.MeFaTotalypenetrate = false;
    l.MechFastener.MeFaType = TMechFastType::mfChi;
    l.InvertedRoof.IvRfIsCorrection = true;
    l.LRef = 4;
    // Clearing is not the same as assigning a fresh TMatLayer, because eBKPh and FileThickness
    // survive it. Code that reuses a layer has to reset those two itself.
    ClearLayer(l);
    EXPECT_EQ(l.material, nullptr);
    EXPECT_EQ(l.Thickness, 0);
    EXPECT_EQ(l.massLCA, 0);
    EXPECT_EQ(l.LRef, 0);
    EXPECT_TRUE(l.MechFastener.MeFaTotalypenetrate);
    EXPECT_EQ(l.MechFastener.MeFaType, TMechFastType::mfCalc);
    EXPECT_FALSE(l.InvertedRoof.IvRfIsCorrection);
    EXPECT_EQ(l.eBKPh, QStringLiteral("C01")); // left as it was
    EXPECT_EQ(l.FileThickness, 0.2);

    TMatSection s = section({layer(ins, 0.1)}, 3, 0.1);
    s.caption = QStringLiteral("x");
    s.FirstSectionDisplayArea = 0.5;
    s.Rsi = 0.13;
    ClearSection(s);
    EXPECT_TRUE(s.layers.isEmpty());
    // The neutral proportion is 1 and not 0, since BuildSectionsMatrix reports a proportion of 0
    // as a problem.
    EXPECT_EQ(s.relativeProportion, 1);
    EXPECT_EQ(s.FirstSectionDisplayArea, 1);
    EXPECT_EQ(s.offset, 0);
    EXPECT_EQ(s.Rsi, 0);
    EXPECT_TRUE(s.caption.isEmpty());
}

TEST_F(MatSectionsTest, CopyAndEquality)
{
    TMatSections src = {section({layer(ins, 0.1), layer(conc, 0.2)}, 0.85),
                        section({layer(conc, 0.3)}, 0.15)};
    src[0].layers[0].eBKPh = QStringLiteral("C02");
    TMatSections copy = CopySections(src);
    EXPECT_TRUE(SameSections(copy, src));
    EXPECT_TRUE(SameSections({}, {}));

    copy[0].layers[0].massLCA = 5; // not compared
    copy[0].layers[0].FileThickness = 9;
    copy[0].layers[0].LRef = 3;
    EXPECT_TRUE(SameSections(copy, src));
    EXPECT_EQ(src[0].layers[0].massLCA, 0); // the copy is deep

    // Unlike the three fields above, eBKPh is compared, and with its case: "C02" differs from
    // "c02".
    copy[0].layers[0].eBKPh = QStringLiteral("c02");
    EXPECT_FALSE(SameSections(copy, src));

    // A fresh copy is taken before each change so that only one difference at a time can cause the
    // result.
    copy = CopySections(src);
    copy[1].caption = QStringLiteral("A");
    EXPECT_FALSE(SameSections(copy, src));
    copy = CopySections(src);
    copy.removeLast();
    EXPECT_FALSE(SameSections(copy, src));
}

TEST_F(MatSectionsTest, SameLayerComparesFastenerAndRoofByKind)
{
    // Which fastener fields count depends on MeFaType. For mfChi a different lambda is ignored,
    // while the number per square metre still matters.
    TMatLayer a = layer(ins, 0.1);
    a.MechFastener.MeFaType = TMechFastType::mfChi;
    a.MechFastener.MeFaChi = 0.004;
    a.MechFastener.MeFaNumPerM2 = 4;
    TMatLayer b = a;
    b.MechFastener.MeFaLambda = 50; // not a chi value
    EXPECT_TRUE(SameLayer(a, b));
    b.MechFastener.MeFaNumPerM2 = 5;
    EXPECT_FALSE(SameLayer(a, b));

    b = a;
    // In these lists the first value switches the correction on and the third is IvRfCalcfx. The
    // last two numbers are the factors, which count only when both switches are set.
    a.InvertedRoof = {false, 1, false, 2, 3};
    b.InvertedRoof = {false, 7, true, 8, 9}; // correction off: values ignored
    EXPECT_TRUE(SameLayer(a, b));
    a.InvertedRoof = {true, 2, false, 1, 1};
    b.InvertedRoof = {true, 2, false, 5, 5}; // f.x not given: factors ignored
    EXPECT_TRUE(SameLayer(a, b));
    // With f.x now given on both sides, the same factors 1, 1 and 5, 5 make the layers differ.
    a.InvertedRoof.IvRfCalcfx = b.InvertedRoof.IvRfCalcfx = true;
    EXPECT_FALSE(SameLayer(a, b));

    b = a;
    b.material = conc;
    EXPECT_FALSE(SameLayer(a, b));
    b = a;
    b.Lifespan = 30;
    EXPECT_FALSE(SameLayer(a, b));
}

TEST_F(MatSectionsTest, MatrixOfTwoSections)
{
    // The X positions are the union of the layer boundaries of both sections: 0 and 0.1 from the
    // first, 0, 0.05 and 0.1 from the second. Y is the running sum of the proportions, 0, 1 and 1
    // + 3 = 4. Cells are indexed by section, then by depth. The single concrete layer spans both
    // depth steps and so fills two cells with the same LayerId.
    const TMatSections s = {section({layer(conc, 0.1)}, 1),
                            section({layer(ins, 0.05), layer(conc, 0.05)}, 3)};
    TMatSectionsMatrix m;
    EXPECT_EQ(BuildSectionsMatrix(s, m), SectionsMatrixOk);
    ASSERT_EQ(m.XPositions.size(), 3u);
    EXPECT_DOUBLE_EQ(m.XPositions[0], 0);
    EXPECT_DOUBLE_EQ(m.XPositions[1], 0.05);
    EXPECT_DOUBLE_EQ(m.XPositions[2], 0.1);
    EXPECT_EQ(m.YPositions, (TAExtended{0, 1, 4}));
    ASSERT_EQ(m.Cells.size(), 2u);
    ASSERT_EQ(m.Cells[0].size(), 2u);
    EXPECT_EQ(m.Cells[0][0].mat, conc);
    EXPECT_EQ(m.Cells[0][0].LayerId, 0);
    EXPECT_EQ(m.Cells[0][1].mat, conc);
    EXPECT_EQ(m.Cells[0][1].LayerId, 0);
    EXPECT_EQ(m.Cells[1][0].mat, ins);
    EXPECT_EQ(m.Cells[1][1].LayerId, 1);
}

TEST_F(MatSectionsTest, OffsetSectionHasGapCells)
{
    // The second section starts at 0.02 and ends at 0.02 + 0.08 = 0.1, the same depth as the
    // concrete, so there are three positions and not four.
    const TMatSections s = {section({layer(conc, 0.1)}), section({layer(ins, 0.08)}, 1, 0.02)};
    TMatSectionsMatrix m;
    EXPECT_EQ(BuildSectionsMatrix(s, m), SectionsMatrixOk);
    ASSERT_EQ(m.XPositions.size(), 3u);
    EXPECT_DOUBLE_EQ(m.XPositions[1], 0.02);
    // The gap before an offset section has no material and LayerId -1, so users of the grid must
    // test mat before following it.
    EXPECT_EQ(m.Cells[1][0].mat, nullptr);
    EXPECT_EQ(m.Cells[1][0].LayerId, -1);
    EXPECT_EQ(m.Cells[1][1].mat, ins);
}

TEST_F(MatSectionsTest, MatrixProblemCodesLastOneWins)
{
    TMatSectionsMatrix m;
    EXPECT_EQ(BuildSectionsMatrix({}, m), SectionsMatrixNoSection);
    EXPECT_EQ(BuildSectionsMatrix({section({layer(air, 0.04)})}, m), SectionsMatrixAllAir);
    // A later finding replaces an earlier one, so the order of the sections decides the code: an
    // empty section followed by an air-only one reports the air, not the missing layers.
    EXPECT_EQ(BuildSectionsMatrix({section({layer(conc, 0.1)}), section({})}, m), SectionsMatrixNoLayers);
    EXPECT_EQ(BuildSectionsMatrix({section({}), section({layer(air, 0.1)})}, m), SectionsMatrixAllAir);
    EXPECT_EQ(BuildSectionsMatrix({section({}), section({layer(conc, 0.1)}, 0)}, m),
              SectionsMatrixProportionNotPositive);
    EXPECT_EQ(BuildSectionsMatrix({section({}), section({})}, m), SectionsMatrixAllAir); // no depth at all
    EXPECT_TRUE(m.Cells.empty());
    // A negative proportion still counts in the running sum.
    EXPECT_EQ(BuildSectionsMatrix({section({layer(conc, 0.1)}, -1), section({layer(conc, 0.1)}, 2)}, m),
              SectionsMatrixProportionNotPositive);
    // The sums run 0, 0 - 1 = -1, -1 + 2 = 1. The positions are filled in although a problem code
    // is returned, and they need not ascend in that case.
    EXPECT_EQ(m.YPositions, (TAExtended{0, -1, 1}));
}

TEST(MatSectionsOps, InsertDepthKeepsSortedUniqueList)
{
    TAExtended d;
    // The result tells where the depth went: -1 before the first, 1 after the last (also for an
    // empty list) and 0 otherwise. A 0 does not say whether a value was added: 0.2 is inserted,
    // while 0.1 + 1e-13 is taken as the existing 0.1 and dropped.
    EXPECT_EQ(InsertDepth(d, 0.1), 1);
    EXPECT_EQ(InsertDepth(d, 0.0), -1);
    EXPECT_EQ(InsertDepth(d, 0.3), 1);
    EXPECT_EQ(InsertDepth(d, 0.2), 0);
    EXPECT_EQ(InsertDepth(d, 0.1 + 1e-13), 0);
    EXPECT_EQ(d, (TAExtended{0.0, 0.1, 0.2, 0.3}));
}

TEST(MatSectionsOps, ProportionsToPixels)
{
    // With 100 pixels and a minimum of 5, the share 0.01 is raised to 0.05 and the sum becomes
    // 1.04. The first share is scaled to 0.99 / 1.04 = 0.952, or 95 pixels. The second stays at
    // the minimum 0.05 instead of shrinking to 0.048, so the shares afterwards add up to slightly
    // more than 1.
    TAExtended p = {0.99, 0.01};
    TAInteger w;
    ProportionsToPixels(p, 100, 5, w);
    EXPECT_EQ(w, (TAInteger{95, 5}));
    EXPECT_DOUBLE_EQ(p[0], 0.99 / 1.04);
    EXPECT_DOUBLE_EQ(p[1], 0.05);

    p = {1, 3};
    ProportionsToPixels(p, 100, 0, w);
    EXPECT_EQ(w, (TAInteger{25, 75}));
    EXPECT_DOUBLE_EQ(p[0], 0.25); // normalised in place

    // Halves round to even.
    p = {0.5, 0.5};
    // Each half is 2.5 pixels and rounds to 2, so the widths add up to 4 of 5: callers cannot rely
    // on the widths filling the total.
    ProportionsToPixels(p, 5, 0, w);
    EXPECT_EQ(w, (TAInteger{2, 2}));

    for (int total : {0, -5}) {
        p = {1};
        // A stale width is put in first to show that refused input clears the result and does not
        // leave the old one standing.
        w = {7};
        ProportionsToPixels(p, total, 0, w);
        EXPECT_TRUE(w.empty());
    }
    // Shares that sum to 0 cannot be normalised, so no widths come back.
    p = {0, 0};
    ProportionsToPixels(p, 100, 0, w);
    EXPECT_TRUE(w.empty());
    p = {1};
    ProportionsToPixels(p, 100, -1, w);
    EXPECT_TRUE(w.empty());
}

TEST(MatSectionsOps, PositionsToWidthsAndClearing)
{
    EXPECT_TRUE(PositionsToWidths({}).empty());
    // Widths lie between neighbouring positions, so n positions give n - 1 widths and fewer than
    // two give none.
    EXPECT_TRUE(PositionsToWidths({1}).empty());
    const TAExtended w = PositionsToWidths({0, 0.25, 1});
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0], 0.25);
    EXPECT_DOUBLE_EQ(w[1], 0.75);

    TGraphicPositions g(2);
    g[0].x = {1, 2};
    g[0].layers.resize(2);
    ClearGraphicPositions(g);
    EXPECT_TRUE(g.empty());
    TMatSectionsMatrix m;
    m.XPositions = {1};
    m.Cells.resize(1);
    ClearSectionsMatrix(m);
    EXPECT_TRUE(m.XPositions.empty() && m.YPositions.empty() && m.Cells.empty());
}

TEST_F(MatSectionsTest, StronglyVentilatedAirIsJudgedOnTheFirstAirLayer)
{
    using A = TMatLayerAirOption;
    // The first air layer is only weakly ventilated, which settles the answer; the strong one
    // behind it is no longer considered.
    EXPECT_FALSE(
        SectionHasStronglyVentilatedAir(section({layer(conc, 0.1), layer(air, 0.04, A::airLow750VentilExt),
                                                 layer(air, 0.04, A::airStrongVentilExt)})));
    EXPECT_TRUE(SectionHasStronglyVentilatedAir(
        section({layer(conc, 0.1), layer(air, 0.04, A::airStrongVentilExt), layer(conc, 0.02)})));
    // The air option counts only on an air material. Concrete carrying it is passed over, and so
    // is a layer without a material.
    EXPECT_FALSE(SectionHasStronglyVentilatedAir(section({layer(conc, 0.1, A::airStrongVentilExt)})));
    EXPECT_FALSE(SectionHasStronglyVentilatedAir(section({layer(nullptr, 0.1, A::airStrongVentilExt)})));
    EXPECT_FALSE(SectionHasStronglyVentilatedAir(section({})));
}

} // namespace
