/*
 * Checks ResizeBitmap, which resizes the image it is given in place and leaves it in RGB888. Small
 * images are built from listed pixels, resized, and read back as plain colour triples. The
 * expected numbers follow from one mapping: a destination column x samples the source at x / kx,
 * with kx = new width / (old width - 1), and rows work alike.
 */
#include "common/BitmapUtils.h"

#include <QColor>

#include <gtest/gtest.h>

namespace
{

// Pixels are taken row by row, and the iterator is not checked, so the list must hold at least w *
// h values.
QImage MakeImage(int w, int h, std::initializer_list<QRgb> pixels)
{
    QImage img(w, h, QImage::Format_RGB888);
    auto it = pixels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, *it++);
    return img;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &) const = default;
};

Rgb At(const QImage &img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

// Must stay in the same namespace as Rgb: gtest finds it by argument-dependent lookup when it
// prints a failed comparison.
std::ostream &operator<<(std::ostream &os, const Rgb &c)
{
    return os << '(' << c.r << ',' << c.g << ',' << c.b << ')';
}

} // namespace

TEST(ResizeBitmap, TwoByTwoToFourByFourUsesTheBilinearWeights)
{
    // Each channel lights one source pixel, so the result shows its weight
    // times 176 (= 16 * 11).
    QImage img = MakeImage(2, 2, {qRgb(176, 0, 0), qRgb(0, 176, 0), qRgb(0, 0, 176), qRgb(0, 0, 0)});
    ResizeBitmap(img, 4, 4);
    ASSERT_EQ(img.size(), QSize(4, 4));
    EXPECT_EQ(img.format(), QImage::Format_RGB888);
    EXPECT_EQ(At(img, 0, 0), (Rgb{176, 0, 0}));  // the top-left source pixel as it is
    // Here kx = 4 / 1 = 4, so x = 3 samples at 3/4: the top-left weighs 1/4 * 1/4, giving 176 / 16
    // = 11.
    EXPECT_EQ(At(img, 3, 3), (Rgb{11, 33, 33})); // 1/16, 3/16, 3/16
    EXPECT_EQ(At(img, 2, 0), (Rgb{88, 88, 0}));  // halfway along the top row
    EXPECT_EQ(At(img, 0, 2), (Rgb{88, 0, 88}));

    QImage last = MakeImage(2, 2, {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(176, 255, 16)});
    ResizeBitmap(last, 4, 4);
    EXPECT_EQ(At(last, 3, 3), (Rgb{99, 143, 9})); // 9/16: never the pixel itself
}

TEST(ResizeBitmap, RoundsHalvesToEven)
{
    // At (2, 0) the two top pixels weigh one half each.
    struct Row {
        int right;
        int expected;
    } rows[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {255, 128}, {253, 126}};
    // The right pixel is halved: 5 gives 2.5 and goes down to 2, while 7 gives 3.5 and goes up to
    // 4.
    for (const auto &r : rows) {
        QImage img =
            MakeImage(2, 2, {qRgb(0, 0, 0), qRgb(r.right, r.right, r.right), qRgb(0, 0, 0), qRgb(0, 0, 0)});
        ResizeBitmap(img, 4, 4);
        EXPECT_EQ(At(img, 2, 0).r, r.expected) << r.right;
    }
}

TEST(ResizeBitmap, ShrinksAndStretches)
{
    // 3 x 1 to 4 x 2: kx = 4 / 2 = 2, the single row is repeated.
    QImage img = MakeImage(3, 1, {qRgb(0, 0, 0), qRgb(100, 100, 100), qRgb(200, 200, 200)});
    ResizeBitmap(img, 4, 2);
    ASSERT_EQ(img.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(img, 0, y).r, 0);
        EXPECT_EQ(At(img, 1, y).r, 50);
        EXPECT_EQ(At(img, 2, y).r, 100);
        EXPECT_EQ(At(img, 3, y).r, 150);
    }

    // 4 x 4 to 2 x 2: kx = 2 / 3, so x = 1 samples halfway between 1 and 2.
    QImage big(4, 4, QImage::Format_RGB888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            big.setPixel(x, y, qRgb(x * 60, y * 60, 0));
    ResizeBitmap(big, 2, 2);
    ASSERT_EQ(big.size(), QSize(2, 2));
    EXPECT_EQ(At(big, 0, 0), (Rgb{0, 0, 0}));
    // 1 / (2/3) = 1.5, and 1.5 * 60 = 90 in both directions.
    EXPECT_EQ(At(big, 1, 1), (Rgb{90, 90, 0}));
}

TEST(ResizeBitmap, DropsAlphaAndKeepsOddInputsSafe)
{
    QImage argb(2, 2, QImage::Format_ARGB32);
    // The alpha of 40 must not scale the colours; they come through as 10, 20, 30.
    argb.fill(qRgba(10, 20, 30, 40));
    ResizeBitmap(argb, 3, 3);
    EXPECT_EQ(argb.format(), QImage::Format_RGB888);
    EXPECT_EQ(At(argb, 1, 1), (Rgb{10, 20, 30}));

    // With one source pixel, old width - 1 is zero, so the usual kx has no value; the pixel is
    // repeated instead.
    QImage one = MakeImage(1, 1, {qRgb(7, 8, 9)});
    ResizeBitmap(one, 3, 2);
    ASSERT_EQ(one.size(), QSize(3, 2));
    EXPECT_EQ(At(one, 2, 1), (Rgb{7, 8, 9}));

    QImage null;
    ResizeBitmap(null, 4, 4);
    EXPECT_TRUE(null.isNull());

    QImage keep = MakeImage(2, 2, {qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3), qRgb(4, 4, 4)});
    // A zero target width leaves the image as it was.
    ResizeBitmap(keep, 0, 5);
    EXPECT_EQ(keep.size(), QSize(2, 2));
}
