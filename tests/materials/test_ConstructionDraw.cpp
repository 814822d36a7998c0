#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "materials/Construction.h"
#include "materials/ConstructionDraw.h"
#include "materials/Glaser.h"
#include "materials/MaterialGroupSwatch.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using G = TMaterialsDBGroupKind;

constexpr QRgb White = 0xffffffffu;
constexpr QRgb Black = 0xff000000u;

TMatLayer Layer(TMaterial *m, double d)
{
    TMatLayer l;
    l.material = m;
    l.Thickness = d;
    return l;
}

TMatSection Section(std::initializer_list<TMatLayer> layers, double proportion = 1)
{
    TMatSection s;
    s.layers = layers;
    s.relativeProportion = proportion;
    return s;
}

// The drawings are aliased: the same on every machine but for rounding.
const TestSupport::ImageTolerance kImageTolerance(2);

QRgb Rgb(QRgb c)
{
    return 0xff000000u | c;
}

// Renders into an image prefilled with red so that unpainted pixels show.
template <class F> QImage Render(int w, int h, F draw)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    draw(p);
    p.end();
    return img;
}

// x positions where the colour of row y changes.
std::vector<int> ColumnsOfColour(const QImage &img, int y, QRgb colour)
{
    std::vector<int> xs;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == colour)
            xs.push_back(x);
    return xs;
}

// Rows of column x holding the colour.
std::vector<int> RowsOfColour(const QImage &img, int x, QRgb colour)
{
    std::vector<int> ys;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == colour)
            ys.push_back(y);
    return ys;
}

// Number of separate vertical runs of the colour in column x.
int RunsOfColour(const QImage &img, int x, QRgb colour)
{
    int runs = 0;
    bool in = false;
    for (int y = 0; y < img.height(); ++y) {
        const bool hit = img.pixel(x, y) == colour;
        if (hit && !in)
            ++runs;
        in = hit;
    }
    return runs;
}

bool ImageHolds(const QImage &img, QRgb colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == colour)
                return true;
    return false;
}

struct ConstructionDraw : ::testing::Test {
    FakeMaterialList list;
    // Groups without a hatch, so that the cells show their plain colour.
    TMaterial *metal = list.add("metal", 50, 7800, 0.13, G::mdbGrpMetal);
    TMaterial *comp = list.add("comp", 0.5, 1000, 0.3, G::mdbGrpComposite);
    TMaterial *concrete = list.add("concrete", 2.3, 2400, 0.28, G::mdbGrpConcrete);
    TMaterial *air = list.addAir("air");
    const QRgb metalColour = Rgb(MaterialGroupColors[size_t(G::mdbGrpMetal)]);
    const QRgb compColour = Rgb(MaterialGroupColors[size_t(G::mdbGrpComposite)]);
};

} // namespace

TEST_F(ConstructionDraw, LayerBoundariesFallOnThePixelColumnsOfTheirDepth)
{
    // 0.1 m + 0.3 m over 200 pixels (210 minus the margins): 50 + 150.
    TConstruction cons(&list, TMatSections{Section({Layer(metal, 0.1), Layer(comp, 0.3)})});
    TGraphicPositions pos;
    const QImage img = Render(210, 110, [&](QPainter &p) { pos = cons.DrawTo(p, 210, 110, false); });

    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0].y, 5);
    EXPECT_EQ(pos[1].y, 105);
    EXPECT_EQ(pos[0].x, (TAInteger{5, 55, 205}));
    ASSERT_EQ(pos[0].layers.size(), 2u);
    EXPECT_EQ(pos[0].layers[0].mat, metal);
    EXPECT_EQ(pos[0].layers[1].LayerId, 1);

    // Each cell covers its pixels up to the next boundary, outlined in black.
    const int y = 50;
    EXPECT_EQ(img.pixel(4, y), White);
    EXPECT_EQ(img.pixel(5, y), Black);
    EXPECT_EQ(img.pixel(6, y), metalColour);
    EXPECT_EQ(img.pixel(53, y), metalColour);
    EXPECT_EQ(img.pixel(54, y), Black);
    EXPECT_EQ(img.pixel(55, y), Black);
    EXPECT_EQ(img.pixel(56, y), compColour);
    EXPECT_EQ(img.pixel(203, y), compColour);
    EXPECT_EQ(img.pixel(204, y), Black);
    EXPECT_EQ(img.pixel(205, y), White);
    EXPECT_EQ(ColumnsOfColour(img, y, metalColour).size(), 48u);
    EXPECT_EQ(ColumnsOfColour(img, y, compColour).size(), 148u);
    // The whole canvas is painted: white background around the cells.
    EXPECT_EQ(img.pixel(0, 0), White);
    EXPECT_EQ(img.pixel(209, 109), White);
    EXPECT_EQ(img.pixel(100, 4), White);
    EXPECT_EQ(img.pixel(100, 5), Black);
}

TEST_F(ConstructionDraw, SectionsAreRowsByProportionAndEqualLayersMerge)
{
    // Row 1 (a quarter): metal 0.1 + composite 0.3; row 2: composite 0.2 + 0.2.
    // The depth 0.2 splits row 1's composite into two columns that merge again.
    TConstruction cons(&list, TMatSections{Section({Layer(metal, 0.1), Layer(comp, 0.3)}, 0.25),
                                           Section({Layer(comp, 0.2), Layer(concrete, 0.2)}, 0.75)});
    TGraphicPositions pos;
    cons.GetGraphicPositions(210, 110, pos, 6, 5, 5);
    ASSERT_EQ(pos.size(), 3u);
    EXPECT_EQ(pos[0].y, 5);
    EXPECT_EQ(pos[1].y, 30);
    EXPECT_EQ(pos[2].y, 105);
    EXPECT_EQ(pos[0].x, (TAInteger{5, 55, 205}));
    EXPECT_EQ(pos[1].x, (TAInteger{5, 105, 205}));
    EXPECT_EQ(pos[1].layers[1].mat, concrete);

    // Other margins and a minimum cell size: a thin layer keeps its minimum.
    TConstruction thin(&list, TMatSections{Section({Layer(metal, 0.001), Layer(comp, 0.3)})});
    thin.GetGraphicPositions(120, 60, pos, 10, 0, 10);
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0].y, 0);
    EXPECT_EQ(pos[1].y, 60);
    ASSERT_EQ(pos[0].x.size(), 3u);
    EXPECT_EQ(pos[0].x[0], 10);
    EXPECT_EQ(pos[0].x[1], 20);
    EXPECT_NEAR(pos[0].x[2], 110, 1); // each width is rounded on its own

    // The hatch of a group is drawn in black over its colour.
    const QImage img = Render(210, 110, [&](QPainter &p) { cons.DrawTo(p, 210, 110, true); });
    const QRgb concreteColour = Rgb(MaterialGroupColors[size_t(G::mdbGrpConcrete)]);
    int black = 0, colour = 0;
    for (int x = 110; x < 200; ++x)
        for (int y = 40; y < 100; ++y) {
            if (img.pixel(x, y) == Black)
                ++black;
            else if (img.pixel(x, y) == concreteColour)
                ++colour;
        }
    EXPECT_GT(black, 100);
    EXPECT_GT(colour, black);
    EXPECT_IMAGE("construction/two_sections_hatched", img, kImageTolerance);
}

TEST_F(ConstructionDraw, EmptyAndZeroThicknessConstructionsDrawOnlyTheBackground)
{
    const auto allWhite = [](const QImage &img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != White)
                    return false;
        return true;
    };
    TConstruction empty(&list, TMatSections{});
    TGraphicPositions pos{TGraphicsXPos{}};
    QImage img = Render(80, 50, [&](QPainter &p) { pos = empty.DrawTo(p, 80, 50, false); });
    EXPECT_TRUE(pos.empty());
    EXPECT_TRUE(allWhite(img));

    // A construction of zero-thickness layers has rows but no cells.
    TConstruction flat(&list, TMatSections{Section({Layer(metal, 0), Layer(comp, 0)})});
    img = Render(80, 50, [&](QPainter &p) { pos = flat.DrawTo(p, 80, 50, false); });
    EXPECT_TRUE(allWhite(img));
    for (const TGraphicsXPos &row : pos)
        EXPECT_TRUE(row.layers.empty());

    // A zero-thickness layer between two others takes no column.
    TConstruction mid(&list,
                      TMatSections{Section({Layer(metal, 0.1), Layer(concrete, 0), Layer(comp, 0.3)})});
    img = Render(210, 110, [&](QPainter &p) { pos = mid.DrawTo(p, 210, 110, false); });
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0].x, (TAInteger{5, 55, 205}));
    EXPECT_EQ(pos[0].layers[1].LayerId, 2);
    EXPECT_EQ(img.pixel(56, 50), compColour);
}

TEST_F(ConstructionDraw, KeptLayersOfARenovationArePaler)
{
    TMatLayer kept = Layer(metal, 0.1);
    kept.OtherOptions.include(TMatLayerOtherOption::layOptNotRenewed);
    TConstruction cons(&list, TMatSections{Section({kept, Layer(comp, 0.3)})});
    const QImage img = Render(210, 110, [&](QPainter &p) { cons.DrawTo(p, 210, 110, true); });
    // Metal 145/232/219 moved 55 % towards white, halves to even.
    EXPECT_EQ(img.pixel(30, 50), qRgb(206, 245, 239));
    // The outline stays black; only colour and hatch are blended.
    EXPECT_EQ(img.pixel(5, 50), Black);
    EXPECT_EQ(img.pixel(100, 50), compColour);
}

TEST_F(ConstructionDraw, RoofsAndFloorsAreTurnedWithTheInteriorBelowOrAbove)
{
    TConstruction cons(&list, TMatSections{Section({Layer(metal, 0.1), Layer(comp, 0.3)})});
    // Wall: interior on the left.
    QImage img = Render(110, 210,
                        [&](QPainter &p) { cons.Draw2(p, 110, 210, TParentEnveloppeType::evtp_wall, true); });
    EXPECT_EQ(img.pixel(15, 100), metalColour);

    // Roof: interior (metal, 50 pixels) at the bottom.
    TGraphicPositions pos;
    img = Render(110, 210,
                 [&](QPainter &p) { pos = cons.Draw2(p, 110, 210, TParentEnveloppeType::evtp_roof, false); });
    // The cells are those of the unturned picture of 210 x 110.
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0].x, (TAInteger{5, 55, 205}));
    EXPECT_EQ(pos[1].y, 105);
    EXPECT_EQ(img.pixel(50, 180), metalColour);
    EXPECT_EQ(img.pixel(50, 100), compColour);
    EXPECT_EQ(RowsOfColour(img, 50, metalColour).size(), 48u);
    EXPECT_EQ(img.pixel(50, 2), White);
    EXPECT_IMAGE("construction/roof", img, kImageTolerance);

    // Floor: interior at the top.
    img = Render(110, 210,
                 [&](QPainter &p) { cons.Draw2(p, 110, 210, TParentEnveloppeType::evtp_floor, true); });
    EXPECT_EQ(img.pixel(50, 30), metalColour);
    EXPECT_EQ(img.pixel(50, 180), compColour);
    EXPECT_EQ(RowsOfColour(img, 50, metalColour).size(), 48u);
}

TEST_F(ConstructionDraw, FastenersOneEveryThirtyPixelsAtTheLayersRightEdge)
{
    // One layer over 200 x 200 pixels (210 x 210 with the margins).
    TMatLayer fixed = Layer(comp, 0.2);
    fixed.MechFastener.MeFaLambda = 50;
    fixed.MechFastener.MeFaNumPerM2 = 4;
    fixed.MechFastener.MeFaArea = 2e-5;
    fixed.MechFastener.MeFaTotalypenetrate = true;
    const QRgb fill = qRgb(192, 242, 255);
    struct Row {
        const char *name;
        int h;
        bool through;
        double d1;
        int count;
        int tipX;          // leftmost column reached by the fastener at its row
        const char *image; // the whole picture, for some
    };
    const Row rows[] = {
        {"through, 200 px", 210, true, 0, 6, 5, nullptr}, // Round(200/30) = 7: six at 30..180
        {"half way", 210, false, 0.1, 6, 105, "construction/fasteners_half_way"}, // tip at 1 - 0.1/0.2
        {"shallow, limited to 0.7", 210, false, 0.02, 6, 145, nullptr},
        {"d1 beyond the layer", 210, false, 0.5, 6, 5, nullptr},
        {"short layer, one at mid-height", 50, true, 0, 1, 5, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fixed.MechFastener.MeFaTotalypenetrate = r.through;
        fixed.MechFastener.MeFad1 = r.d1;
        TConstruction cons(&list, TMatSections{Section({fixed})});
        const QImage img = Render(210, r.h, [&](QPainter &p) { cons.DrawTo(p, 210, r.h, true); });
        EXPECT_EQ(RunsOfColour(img, 200, fill), r.count);
        int leftmost = 1000;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(64, 64, 64) || img.pixel(x, y) == fill)
                    leftmost = std::min(leftmost, x);
        EXPECT_NEAR(leftmost, r.tipX, 1);
        if (r.image) {
            EXPECT_IMAGE(r.image, img, kImageTolerance);
        }
    }
    // Without a complete fastener nothing is drawn.
    TConstruction plain(&list, TMatSections{Section({Layer(comp, 0.2)})});
    const QImage img = Render(210, 210, [&](QPainter &p) { plain.DrawTo(p, 210, 210, true); });
    EXPECT_FALSE(ImageHolds(img, fill));
}

TEST_F(ConstructionDraw, HeatingAndAirVoidSymbolsNeedRoomInTheCell)
{
    const QRgb heatOuter = qRgb(249, 44, 0);
    const QRgb voidPen = qRgb(34, 33, 255);
    struct Row {
        const char *name;
        bool heating;
        TMatLayerAirVoidsLevel voids;
        int h;
        bool heatDrawn, voidDrawn;
        const char *image; // the whole picture, for one
    };
    const Row rows[] = {
        {"heating", true, TMatLayerAirVoidsLevel::airVo_none, 210, true, false, nullptr},
        {"air voids", false, TMatLayerAirVoidsLevel::airVo_Circulation, 210, false, true, nullptr},
        {"both", true, TMatLayerAirVoidsLevel::airVo_noCirculation, 210, true, true,
         "construction/heating_and_air_voids"},
        // The smallest cell (6 pixels) still holds a row of 4-pixel symbols.
        {"smallest cell", true, TMatLayerAirVoidsLevel::airVo_none, 14, true, false, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TMatLayer l = Layer(comp, 0.2);
        if (r.heating)
            l.OtherOptions.include(TMatLayerOtherOption::layOptIntegratedHeating);
        l.AirVoidsLevel = r.voids;
        TConstruction cons(&list, TMatSections{Section({l})});
        const QImage img = Render(210, r.h, [&](QPainter &p) { cons.DrawTo(p, 210, r.h, true); });
        EXPECT_EQ(ImageHolds(img, heatOuter), r.heatDrawn);
        EXPECT_EQ(ImageHolds(img, voidPen), r.voidDrawn);
        if (r.image) {
            EXPECT_IMAGE(r.image, img, kImageTolerance);
        }
    }
}

TEST_F(ConstructionDraw, AirLayersShowOneWavePerVentilationStep)
{
    const QRgb wave = qRgb(46, 189, 197);
    for (TMatLayerAirOption o : {TMatLayerAirOption::airStatic, TMatLayerAirOption::airLow1000VentilExt,
                                 TMatLayerAirOption::airStrongVentilExt}) {
        TMatLayer a = Layer(air, 0.1);
        a.AirOption = o;
        TConstruction cons(&list, TMatSections{Section({Layer(metal, 0.1), a, Layer(comp, 0.1)})});
        const QImage img = Render(310, 110, [&](QPainter &p) { cons.DrawTo(p, 310, 110, true); });
        // The waves stay inside the air cell (x 105..204).
        int inside = 0, outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == wave)
                    ++((x >= 105 && x < 205) ? inside : outside);
        EXPECT_EQ(outside, 0);
        if (o == TMatLayerAirOption::airStatic) {
            EXPECT_EQ(inside, 0);
        } else {
            EXPECT_GE(inside, 100 * int(o)); // at least one pixel a row per wave
        }
        EXPECT_EQ(img.pixel(30, 50), metalColour);
        if (o == TMatLayerAirOption::airStrongVentilExt) {
            EXPECT_IMAGE("construction/air_strongly_ventilated", img, kImageTolerance);
        }
    }
}

namespace
{

// Mineral wool 100 mm (mu 1) then a 10 mm board (mu 10000), inside out;
// January 20 / -5 degC, 50 / 80 %: water condenses at their interface.
struct GlaserDiagram : ConstructionDraw {
    TMaterial *wool = list.add("wool", 0.04, 30, 0.25, G::mdbGrpOthers, 0, 0.9, 1);
    TMaterial *board = list.add("board", 0.2, 600, 0.5, G::mdbGrpOthers, 0, 0.9, 10000);
    TGlaserSection gs;
    static constexpr int W = 350, H = 260;

    GlaserDiagram()
    {
        TMatSection section = Section({Layer(wool, 0.1), Layer(board, 0.01)});
        BuildGlaserLayers(section, TParentEnveloppeType::evtp_wall, gs, 0.1, 0.04, 0.13);
        CalcGlaserMonth(1, gs, 20, -5, 0.5, 0.8);
        for (int m = 2; m <= 12; ++m)
            CalcGlaserMonth(m, gs, 20, 20, 0.5, 0.5);
        if (FindGlaserFirstMonth(gs, 10) == 1)
            for (int m = 1; m <= 12; ++m)
                CalcGlaserMonthBalance(m, gs);
    }
    QImage draw(int month, TGlaserDrawOption o = TGlaserDrawOption::gldwopt_ThickAsX, bool dotted = true)
    {
        return Render(W, H,
                      [&](QPainter &p) { TConstruction::DrawGlaserTo(gs, month, p, W, H, 6, o, 8, dotted); });
    }
};

// Rows of the colour within columns x0..x1.
std::vector<int> RowsInColumns(const QImage &img, int x0, int x1, QRgb colour)
{
    std::vector<int> ys;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x <= x1; ++x)
            if (img.pixel(x, y) == colour) {
                ys.push_back(y);
                break;
            }
    return ys;
}

} // namespace

TEST_F(GlaserDiagram, BandsAreScaledByTheChosenQuantity)
{
    struct Row {
        TGlaserDrawOption option;
        double width0, width1;
        int pixels0, pixels1;
    };
    const Row rows[] = {
        // 200 pixels between the margins of 75.
        {TGlaserDrawOption::gldwopt_ThickAsX, 0.1, 0.01, 182, 18},
        {TGlaserDrawOption::gldwopt_AirThickAsX, 0.1, 100, 6, 194}, // the wool keeps the minimum
        {TGlaserDrawOption::gldwopt_ResistAsX, 2.5, 0.05, 194, 6},  // the board is raised to it
    };
    for (const Row &r : rows) {
        draw(1, r.option);
        ASSERT_EQ(gs.layers.size(), 2);
        EXPECT_NEAR(gs.layers[0].drawWidth, r.width0, 1e-12);
        EXPECT_NEAR(gs.layers[1].drawWidth, r.width1, 1e-12);
        EXPECT_EQ(gs.layers[0].drawIWidth, r.pixels0);
        EXPECT_EQ(gs.layers[1].drawIWidth, r.pixels1);
        EXPECT_EQ(gs.layers[0].drawIX, 75 + r.pixels0);
        EXPECT_EQ(gs.layers[1].drawIX, 275);
        EXPECT_NEAR(gs.layers[0].drawScale, r.pixels0 / r.width0, 1e-9);
    }
}

TEST_F(GlaserDiagram, AxesStepThroughRoundValues)
{
    // January: psat(20) = 2339 Pa -> steps of 500 up to 2500 over y 230..30;
    // 20 / -5 degC -> steps of 5 from -10 to 20.
    QImage img = draw(1);
    EXPECT_EQ(RowsOfColour(img, W - 42, Black), (std::vector<int>{30, 70, 110, 150, 190, 230}));
    EXPECT_EQ(RowsOfColour(img, 42, Black), (std::vector<int>{30, 63, 97, 130, 163, 197, 230}));
    // Minor ticks every tenth of a step, on the axis side only.
    EXPECT_EQ(RowsOfColour(img, W - 44, Black).size(), 6u + 5 * 9);
    EXPECT_EQ(RowsOfColour(img, 44, Black).size(), 7u + 6 * 9);
    // The axis lines run from 15 to h - 15.
    EXPECT_EQ(img.pixel(W - 45, 15), Black);
    EXPECT_EQ(img.pixel(W - 45, H - 15), Black);
    EXPECT_EQ(img.pixel(45, 100), Black);

    // February, 20 degC on both sides: the temperature axis spans 15 to 25.
    img = draw(2);
    EXPECT_EQ(RowsOfColour(img, 42, Black), (std::vector<int>{30, 130, 230}));
}

TEST_F(GlaserDiagram, ProfilesAndCondensationLieWhereTheValuesSay)
{
    const QImage img = draw(1, TGlaserDrawOption::gldwopt_ThickAsX, false);
    const QRgb navy = qRgb(0, 0, 128), sat = qRgb(244, 32, 255), vap = qRgb(255, 68, 68);
    const auto within = [](const std::vector<int> &ys, int lo, int hi) {
        if (ys.empty())
            return false;
        for (int y : ys)
            if (y < lo || y > hi)
                return false;
        return true;
    };
    // Interior air, x 63..68: 20 degC -> y 30; psat 2339 Pa -> y 43; p 1168 Pa -> y 137.
    EXPECT_TRUE(within(RowsInColumns(img, 63, 68, navy), 28, 32));
    EXPECT_TRUE(within(RowsInColumns(img, 63, 68, sat), 41, 45));
    EXPECT_TRUE(within(RowsInColumns(img, 63, 68, vap), 135, 139));
    // Exterior air beyond the last band (x 275), from 282: psat(-5) 401 Pa
    // -> y 198 (over the temperature at 197); p 321 Pa -> y 204.
    EXPECT_TRUE(within(RowsInColumns(img, 282, 287, sat), 196, 200));
    EXPECT_TRUE(within(RowsInColumns(img, 282, 287, vap), 202, 206));
    EXPECT_TRUE(RowsInColumns(img, 290, W - 1, navy).empty());

    // Water condenses at the last wool slice (x 250..257), nowhere else.
    const std::vector<int> blue = ColumnsOfColour(img, H - 7, qRgb(0, 0, 255));
    ASSERT_FALSE(blue.empty());
    EXPECT_GE(blue.front(), 249);
    EXPECT_LE(blue.back(), 258);
    EXPECT_TRUE(ColumnsOfColour(img, H - 7, qRgb(255, 0, 0)).empty());
    EXPECT_EQ(img.pixel(150, H - 7), qRgb(192, 192, 192));

    // February dries it out: red bar at the same place.
    const QImage feb = draw(2);
    const std::vector<int> red = ColumnsOfColour(feb, H - 7, qRgb(255, 0, 0));
    ASSERT_FALSE(red.empty());
    EXPECT_GE(red.front(), 249);
    EXPECT_LE(red.back(), 258);
}

TEST_F(GlaserDiagram, ASectionWithoutLayersDrawsAxesOnly)
{
    TGlaserSection empty;
    ClearGlaserSection(empty);
    const QImage img = Render(W, H, [&](QPainter &p) {
        TConstruction::DrawGlaserTo(empty, 1, p, W, H, 6, TGlaserDrawOption::gldwopt_ThickAsX, 8, true);
    });
    EXPECT_EQ(img.pixel(0, 0), White);
    EXPECT_EQ(img.pixel(W - 45, 100), Black);
    EXPECT_EQ(img.pixel(150, 100), White);
}
