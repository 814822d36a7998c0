/*
 * Works out a window's frame share, glass edge length, frame U value and spacer psi from database
 * records. The window is split by shape and n into rectangular fields, each with its own four
 * frame widths. CalcFrameRatio evaluates one field; the main routine then weights the fractions by
 * field area and adds up the edge lengths. Results go out through reference parameters, which keep
 * the caller's values when the input is rejected.
 */
#include "materials/WinDBFrame.h"

#include "materials/WindowsDB.h"

#include <vector>

namespace
{

// A field of the window: its size and its frame widths as CalcFrameRatio
// takes them.
struct TField {
    double w, h, a1, a2, t, u;
};

} // namespace

TFrameRatio CalcFrameRatio(double w, double h, double a1, double a2, double t, double u)
{
    TFrameRatio r;
    // The third term is the frame area, w * h - gw * gh multiplied out. When it is zero the
    // default result is returned, so no glass edge is computed for a field without frame.
    if (w == 0 || h == 0 || (h - t - u) * (a1 + a2) + (t + u) * w == 0)
        return r;
    const double gw = w - a1 - a2;
    const double gh = h - t - u;
    r.FrameFraction = (w * h - gw * gh) / (w * h);
    r.GlassEdgeLength = 2 * gw + 2 * gh;
    return r;
}

void CalcWinDBWindowFrame(const TWinDBList *db, double &frameU, double &frameFraction,
                          double &glassEdgeLength, double &psi, double W, double H, const QString &producerId,
                          const QString &spacerId, int shape, const QString &frameId, int n, bool post,
                          double X3)
{
    // Nonzero W and H also protect the final division by W * H.
    if (W == 0 || H == 0 || spacerId.isEmpty() || shape < 1 || frameId.isEmpty() || !db)
        return;
    // All three records are needed: a missing one writes nothing, as an
    // empty identifier does.
    const TWinProducer *producer = db->GetWinProducerById(producerId);
    if (!producer)
        return;
    const TWinSpacebar *spacer = producer->WinSpacebars.getObjectByStr(spacerId);
    const TWinFrame *frame = producer->WinFrames.getObjectByStr(frameId);
    if (!spacer || !frame)
        return;
    // These two need no geometry, so a shape above 6 still gets them while frameFraction and
    // glassEdgeLength stay as passed in.
    psi = spacer->PhiSpaceBar;
    frameU = frame->Uf;
    if (shape > 6)
        return;

    const double S = frame->Rfs, O = frame->Rfo, U = frame->Rfu;
    const double SV = frame->RfsV, OV = frame->RfoV, UV = frame->RfuV;
    // A member between two fields is halved so that each field carries its part: Rfsst0 = 0.12
    // gives 0.06 on either side.
    const double P0 = frame->Rfsst0 / 2, P1 = frame->Rfsst1 / 2;
    // post matters only where M is used, in some layouts of shapes 2 to 4.
    const double M = (post ? frame->Rfsst2 : frame->Rfst) / 2;
    const double T = frame->Rfst / 2;

    std::vector<TField> fields;
    const auto add = [&fields](double w, double h, double a1, double a2, double t, double u) {
        fields.push_back({w, h, a1, a2, t, u});
    };
    // The two lower fields of shapes 5 and 6, under their top lights.
    const auto lowerPair = [&](double w, double h) {
        if (n == 0) {
            add(w, h, T, SV, T, UV);
            add(w, h, SV, SV, T, UV);
        } else if (n == 1) {
            add(w, h, P1, SV, T, UV);
            add(w, h, SV, S, T, U);
        } else {
            add(w, h, P0, S, T, U);
            add(w, h, S, S, T, U);
        }
    };

    // In shapes 2 to 6 the last branch takes every n not tested before it, negative values
    // included.
    switch (shape) {
    case 1:
        if (n == 1)
            add(W, H, S, S, O, U);
        else
            add(W, H, SV, SV, OV, UV);
        break;
    case 2: {
        const double w = W / 2;
        if (n == 0) {
            add(w, H, M, SV, OV, UV);
            add(w, H, M, SV, OV, UV);
        } else if (n == 1) {
            add(w, H, P1, SV, OV, UV);
            add(w, H, P1, S, O, U);
        } else {
            add(w, H, P0, S, O, U);
            add(w, H, P0, S, O, U);
        }
        break;
    }
    case 3: {
        const double w = W / 3;
        if (n == 0) {
            add(w, H, SV, M, OV, UV);
            add(w, H, M, M, OV, UV);
            add(w, H, M, SV, OV, UV);
        } else if (n == 1) {
            add(w, H, S, P1, O, U);
            add(w, H, P1, M, OV, UV);
            add(w, H, M, SV, OV, UV);
        } else if (n == 2) {
            add(w, H, S, P0, O, U);
            add(w, H, P0, P1, O, U);
            add(w, H, P1, SV, OV, UV);
        } else {
            add(w, H, S, P0, O, U);
            add(w, H, P0, P0, O, U);
            add(w, H, P0, S, O, U);
        }
        break;
    }
    case 4: {
        const double w = W / 4;
        if (n == 0) {
            add(w, H, SV, M, OV, UV);
            add(w, H, M, P1, OV, UV);
            add(w, H, P1, M, OV, UV);
            add(w, H, M, SV, OV, UV);
        } else if (n == 1) {
            add(w, H, S, P1, O, U);
            add(w, H, P1, M, OV, UV);
            add(w, H, M, M, OV, UV);
            add(w, H, M, SV, OV, UV);
        } else if (n == 2) {
            add(w, H, S, P1, O, U);
            add(w, H, P1, M, OV, UV);
            add(w, H, M, P1, OV, UV);
            add(w, H, P1, S, O, U);
        } else if (n == 3) {
            add(w, H, S, P1, O, U);
            add(w, H, P1, P0, OV, UV);
            add(w, H, P0, P0, O, U);
            add(w, H, P0, S, O, U);
        } else {
            add(w, H, S, P0, O, U);
            add(w, H, P0, P0, O, U);
            add(w, H, P0, P0, O, U);
            add(w, H, P0, S, O, U);
        }
        break;
    }
    case 5:
        // The top field has height X3 and the pair below H - X3, so the areas add up to W * H. X3
        // is not range-checked.
        add(W, X3, SV, SV, SV, T);
        lowerPair(W / 2, H - X3);
        break;
    case 6:
        add(W / 2, X3, SV, T, SV, T);
        add(W / 2, X3, SV, T, SV, T);
        lowerPair(W / 2, H - X3);
        break;
    default:
        break;
    }

    double weighted = 0, edge = 0;
    for (const TField &f : fields) {
        const TFrameRatio r = CalcFrameRatio(f.w, f.h, f.a1, f.a2, f.t, f.u);
        // Weighting by area lets fields of different height, as in shapes 5 and 6, count in
        // proportion.
        weighted += f.w * f.h * r.FrameFraction;
        edge += r.GlassEdgeLength;
    }
    frameFraction = weighted / (W * H);
    glassEdgeLength = edge;
}

void CalcWinDBWindowFrame(double &frameU, double &frameFraction, double &glassEdgeLength, double &psi,
                          double W, double H, const QString &producerId, const QString &spacerId, int shape,
                          const QString &frameId, int n, bool post, double X3)
{
    // A null list ends at the first check of the other overload, leaving the outputs untouched.
    CalcWinDBWindowFrame(AppWinDBList(), frameU, frameFraction, glassEdgeLength, psi, W, H, producerId,
                         spacerId, shape, frameId, n, post, X3);
}
