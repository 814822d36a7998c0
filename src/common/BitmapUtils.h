#pragma once

#include <QImage>

// Resamples Bitmap in place to W x H pixels by bilinear interpolation in
// single precision, each colour byte rounded with ties to even. The result
// has 24-bit pixels (red, green, blue), like the pictures it is made for; an
// alpha channel is dropped. The source pixel (i, j) lands at (i * kx, j * ky)
// with kx = W / (source width - 1) and ky = H / (source height - 1), so the
// last source column and row are only ever blended, never copied. A source
// one pixel wide or high is stretched along that side; a null image, or a
// size below one pixel, leaves Bitmap unchanged.
void ResizeBitmap(QImage &Bitmap, int W, int H);
