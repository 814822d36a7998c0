/*
 * Checks how a material group is painted as a small swatch, by drawing into an off-screen image
 * and reading its pixels back. The pixel tests share one setup: a blue image, a rectangle inset
 * from its borders and, unless a test passes another, a red pen, so that background, outline and
 * interior can be told apart by exact colour. Further tests cover the painter's state after the
 * call, entries of the colour and brush tables, and the arithmetic that mixes a colour towards
 * white or black.
 */
#include "materials/MaterialGroupSwatch.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

#include <set>

namespace
{

constexpr QRgb Background = 0xff0000ffu; // opaque blue, used by no group
constexpr QRgb Outline = 0xffff0000u;    // opaque red pen

QImage blankImage()
{
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Background);
    return img;
}

// Paints one swatch in the rectangle (5, 4) to (24, 23) with a red pen.
QImage swatchOf(TMaterialsDBGroupKind group, const QPen &pen = QPen{QColor(Outline)})
{
    QImage img = blankImage();
    QPainter p(&img);
    p.setPen(pen);
    // QRect(5, 4, 20, 20) covers x 5 to 24 and y 4 to 23, since right is left + width - 1. The
    // margin on every side lets a stray pixel show up as a changed background.
    DrawMaterialGroupSwatch(group, p, QRect(5, 4, 20, 20));
    p.end();
    return img;
}

std::set<QRgb> interiorColours(const QImage &img)
{
    std::set<QRgb> colours;
    for (int y = 5; y < 23; ++y)
        for (int x = 6; x < 24; ++x)
            colours.insert(img.pixel(x, y));
    return colours;
}

// ASSERT_EQ leaves a function by a plain return, so this helper has to be void. A failure ends
// only the helper, at the first wrong pixel; the calling test goes on.
void expectOutlineAndNothingOutside(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool inside = x >= 5 && x <= 24 && y >= 4 && y <= 23;
            const bool onEdge = inside && (x == 5 || x == 24 || y == 4 || y == 23);
            if (!inside) {
                ASSERT_EQ(img.pixel(x, y), Background) << x << "," << y;
            } else if (onEdge) {
                ASSERT_EQ(img.pixel(x, y), Outline) << x << "," << y;
            }
        }
}

} // namespace

TEST(MaterialGroupSwatch, AirIsAPlainWhiteRectangleWithThePenOutline)
{
    const QImage img = swatchOf(TMaterialsDBGroupKind::mdbGrpAir);
    expectOutlineAndNothingOutside(img);
    EXPECT_EQ(interiorColours(img), std::set<QRgb>{qRgb(255, 255, 255)});
}

TEST(MaterialGroupSwatch, HatchLiesInBlackOverTheGroupColour)
{
    struct Row {
        TMaterialsDBGroupKind group;
        QRgb fill;
    };
    const Row rows[] = {
        {TMaterialsDBGroupKind::mdbGrpConcrete, qRgb(84, 153, 57)},
        {TMaterialsDBGroupKind::mdbGrpInsulation, qRgb(231, 169, 228)},
        {TMaterialsDBGroupKind::mdbGrpWater_Proof, qRgb(95, 95, 95)},
        {TMaterialsDBGroupKind::mdbGrpMasonry, qRgb(209, 91, 74)},
    };
    for (const Row &r : rows) {
        const QImage img = swatchOf(r.group);
        expectOutlineAndNothingOutside(img);
        // Comparing whole sets demands both colours and no third one: a missing hatch, a hatch in
        // the pen's red or an antialiased blend would each change the set.
        EXPECT_EQ(interiorColours(img), (std::set<QRgb>{r.fill, qRgb(0, 0, 0)})) << static_cast<int>(r.group);
    }

    // Unhatched groups are filled plainly.
    EXPECT_EQ(interiorColours(swatchOf(TMaterialsDBGroupKind::mdbGrpGlas)),
              std::set<QRgb>{qRgb(192, 192, 255)});
}

TEST(MaterialGroupSwatch, HatchDirectionFollowsTheGroup)
{
    // Forward diagonal runs top-left to bottom-right, backward diagonal
    // bottom-left to top-right: along its lines a pixel's colour repeats.
    const auto repeatsAlong = [](const QImage &img, int dx) {
        // The range keeps both x + dx and y + 1 in the interior: x runs from 8 to 19, so the
        // neighbour lies at 7 to 20, and the last row compared is 20. An outline pixel would break
        // the repeat.
        for (int y = 6; y < 20; ++y)
            for (int x = 8; x < 20; ++x)
                if (img.pixel(x, y) != img.pixel(x + dx, y + 1))
                    return false;
        return true;
    };
    const QImage masonry = swatchOf(TMaterialsDBGroupKind::mdbGrpMasonry);
    const QImage timber = swatchOf(TMaterialsDBGroupKind::mdbGrpWood_Timberproducts);
    EXPECT_TRUE(repeatsAlong(masonry, 1));
    // The opposite direction must fail, or a plain fill would pass, as it repeats both ways.
    EXPECT_FALSE(repeatsAlong(masonry, -1));
    EXPECT_TRUE(repeatsAlong(timber, -1));
    EXPECT_FALSE(repeatsAlong(timber, 1));
}

TEST(MaterialGroupSwatch, WithoutPenTheFillReachesTheEdges)
{
    const QImage img = swatchOf(TMaterialsDBGroupKind::mdbGrpAir, QPen(Qt::NoPen));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool inside = x >= 5 && x <= 24 && y >= 4 && y <= 23;
            ASSERT_EQ(img.pixel(x, y), inside ? qRgb(255, 255, 255) : Background) << x << "," << y;
        }
}

TEST(MaterialGroupSwatch, PainterKeepsItsBrushPenAndBackgroundMode)
{
    QImage img = blankImage();
    QPainter p(&img);
    // Brush and background mode differ from a fresh painter's NoBrush and TransparentMode, so a
    // reset to defaults would be noticed as well as a leftover hatch brush.
    const QBrush brush(QColor(10, 20, 30), Qt::Dense4Pattern);
    const QPen pen{QColor(Outline)};
    p.setBrush(brush);
    p.setPen(pen);
    p.setBackgroundMode(Qt::OpaqueMode);
    DrawMaterialGroupSwatch(TMaterialsDBGroupKind::mdbGrpConcrete, p, QRect(0, 0, 10, 10));
    EXPECT_EQ(p.brush(), brush);
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.backgroundMode(), Qt::OpaqueMode);
    p.end();
}

TEST(MaterialGroupSwatch, GroupTables)
{
    // Spot checks of the tables by group.
    const auto colour = [](TMaterialsDBGroupKind g) {
        // The tables are indexed by the enum's numeric value, so their order has to follow the
        // enumerators.
        return MaterialGroupColors[static_cast<std::size_t>(g)];
    };
    const auto hatch = [](TMaterialsDBGroupKind g) {
        return MaterialGroupBrushStyles[static_cast<std::size_t>(g)];
    };
    EXPECT_EQ(colour(TMaterialsDBGroupKind::mdbGrpOthers), qRgb(192, 192, 192));
    EXPECT_EQ(colour(TMaterialsDBGroupKind::mdbGrpStone), qRgb(38, 98, 197));
    EXPECT_EQ(colour(TMaterialsDBGroupKind::mdbGrpSoil), qRgb(119, 149, 107));
    EXPECT_EQ(colour(TMaterialsDBGroupKind::mdbGrpDrywall), qRgb(169, 135, 232));
    EXPECT_EQ(hatch(TMaterialsDBGroupKind::mdbGrpOthers), Qt::NoBrush);
    EXPECT_EQ(hatch(TMaterialsDBGroupKind::mdbGrpSoil), Qt::CrossPattern);
    EXPECT_EQ(hatch(TMaterialsDBGroupKind::mdbGrpDrywall), Qt::BDiagPattern);
}

TEST(MaterialGroupSwatch, MixColorTowardsWhiteOrBlack)
{
    struct Row {
        QColor in;
        double factor;
        QColor expected;
    };
    // A positive factor moves each channel that share of the way to 255, a negative one towards 0.
    // For 100 and 0.25 that is 100 + 155 * 0.25 = 138.75, rounded to 139; for 50 and -0.25 it is
    // 50 * 0.75 = 37.5, rounded to the even 38.
    const Row rows[] = {
        {QColor(255, 255, 255), -0.5, QColor(128, 128, 128)}, // 127.5 rounds to the even 128
        {QColor(0, 0, 0), 0.6, QColor(153, 153, 153)},
        {QColor(0, 0, 0), 0.5, QColor(128, 128, 128)}, // 127.5 again, from below
        {QColor(1, 3, 5), -0.5, QColor(0, 2, 2)},      // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
        {QColor(84, 153, 57), 1, QColor(255, 255, 255)},
        {QColor(84, 153, 57), -1, QColor(0, 0, 0)},
        {QColor(100, 200, 50), 0.25, QColor(139, 214, 101)},
        {QColor(100, 200, 50), -0.25, QColor(75, 150, 38)},
    };
    // QColor's == also compares alpha and colour model, so each result has to be an opaque RGB
    // colour and not merely look the same.
    for (const Row &r : rows)
        EXPECT_EQ(MixColorTowardsWhiteOrBlack(r.in, r.factor), r.expected)
            << r.in.name().toStdString() << " " << r.factor;

    // A factor of exactly 0 hands the colour back as it came, alpha and all.
    const QColor translucent(10, 20, 30, 40);
    EXPECT_EQ(MixColorTowardsWhiteOrBlack(translucent, 0), translucent);
    // Any other factor answers an opaque colour.
    EXPECT_EQ(MixColorTowardsWhiteOrBlack(translucent, 0.1).alpha(), 255);
    // Past the ends of the range the colour stays white or black.
    EXPECT_EQ(MixColorTowardsWhiteOrBlack(QColor(84, 153, 57), 1.5), QColor(255, 255, 255));
    EXPECT_EQ(MixColorTowardsWhiteOrBlack(QColor(84, 153, 57), -3), QColor(0, 0, 0));
    // A colour given in another model is resolved to its channels first.
    EXPECT_EQ(MixColorTowardsWhiteOrBlack(QColor::fromHsv(0, 0, 255), -0.5), QColor(128, 128, 128));
}
