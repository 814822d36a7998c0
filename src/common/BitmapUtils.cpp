/*
 * Resizes a picture by mapping each target pixel back into the source and blending the four pixels
 * around that point.
 */
#include "common/BitmapUtils.h"

#include <cfenv>
#include <cmath>

void ResizeBitmap(QImage &Bitmap, int W, int H)
{
    if (Bitmap.isNull() || W < 1 || H < 1)
        return;

    // Three bytes per pixel let the loops address a colour as 3 * x + c. The rows are still
    // fetched by scan line, because QImage pads them to four bytes.
    const QImage S = Bitmap.convertToFormat(QImage::Format_RGB888);
    const int sw = S.width();
    const int sh = S.height();
    QImage D(W, H, QImage::Format_RGB888);

    // A side of one pixel has no neighbour to blend with: it is repeated.
    const float kx = sw > 1 ? float(W) / float(sw - 1) : 0.0f;
    const float ky = sh > 1 ? float(H) / float(sh - 1) : 0.0f;

    // nearbyint rounds with the current mode; make sure it is ties-to-even.
    const int previousRounding = std::fegetround();
    std::fesetround(FE_TONEAREST);

    for (int y = 0; y < H; ++y) {
        const float fy = ky > 0 ? float(y) / ky : 0.0f;
        int iy = int(fy);
        // Keeps the row below inside the picture. With 3 source rows and H = 4, ky is 2; y = 3
        // gives fy = 1.5, so rows 1 and 2 are blended half and half.
        if (iy > sh - 2)
            iy = sh > 1 ? sh - 2 : 0;
        const float ay = fy - float(iy);
        const int iy1 = sh > 1 ? iy + 1 : iy;
        const uchar *row0 = S.constScanLine(iy);
        const uchar *row1 = S.constScanLine(iy1);
        uchar *out = D.scanLine(y);
        const float wy0 = 1.0f - ay;
        const float wy1 = ay;

        for (int x = 0; x < W; ++x) {
            const float fx = kx > 0 ? float(x) / kx : 0.0f;
            int ix = int(fx);
            if (ix > sw - 2)
                ix = sw > 1 ? sw - 2 : 0;
            const float ax = fx - float(ix);
            const int ix1 = sw > 1 ? ix + 1 : ix;
            const float wx0 = 1.0f - ax;
            const float wx1 = ax;

            for (int c = 0; c < 3; ++c) {
                const float sum = float(row0[3 * ix + c]) * wx0 * wy0 + float(row0[3 * ix1 + c]) * wx1 * wy0 +
                                  float(row1[3 * ix + c]) * wx0 * wy1 + float(row1[3 * ix1 + c]) * wx1 * wy1;
                float v = std::nearbyint(sum);
                // The conversion to a byte needs a value from 0 to 255.
                if (v < 0)
                    v = 0;
                else if (v > 255)
                    v = 255;
                out[3 * x + c] = uchar(v);
            }
        }
    }

    // The rounding mode belongs to the whole thread, so the caller gets its own back.
    std::fesetround(previousRounding);
    Bitmap = D;
}
