#pragma once

// Frame fraction, frame U value and glass edge length of a window built from
// a producer's catalogue: the window is split into rectangular fields by its
// shape, each field framed by the producer's frame widths.

#include <QString>

class TWinDBList;

struct TFrameRatio {
    double FrameFraction = 0;
    double GlassEdgeLength = 0;
};

// One field of width w and height h with frame widths a1 and a2 on its two
// sides, t on top and u at the bottom. Both results are 0 when w or h is 0
// or when the frame has no area; sizes are not clamped.
TFrameRatio CalcFrameRatio(double w, double h, double a1, double a2, double t, double u);

// Writes the frame U value, the frame fraction (frame area over window
// area), the total glass edge length and the spacer's psi of a window of
// outer width W and height H, made of the given producer's frame and
// spacer in shape 1..6 with n fixed fields, with or without a post, and
// with a top light of height X3 (shapes 5 and 6).
// Nothing is written when W or H is 0, the shape is below 1, an identifier
// is empty, or the producer, spacer or frame is not in the database; a shape
// above 6 writes only psi and the frame U value. The caller sets the outputs
// beforehand.
void CalcWinDBWindowFrame(const TWinDBList *db, double &frameU, double &frameFraction,
                          double &glassEdgeLength, double &psi, double W, double H, const QString &producerId,
                          const QString &spacerId, int shape, const QString &frameId, int n, bool post,
                          double X3);

// The same on the application's windows-products database (nothing is
// written while none is installed).
void CalcWinDBWindowFrame(double &frameU, double &frameFraction, double &glassEdgeLength, double &psi,
                          double W, double H, const QString &producerId, const QString &spacerId, int shape,
                          const QString &frameId, int n, bool post, double X3);
