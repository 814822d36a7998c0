#pragma once

// The fixed LCA datasets of a window: which sections its record has for a
// data version, and which dataset each section takes.

#include "materials/Glazings.h"
#include "meImpacts/LCATypes.h"

#include <QString>

// 1 (complete window), 2 (frame, glazing) or 3 (frame, glazing, shutter).
int WindowLCASectionCount(TLCADataVersion version);
// The part of the window a section of its record stands for; the complete
// window takes the frame's dataset.
TLCANotComputedPart WindowSectionPart(int section);

// Frame dataset from the frame material the user gives; the all-zero GUID
// when the version's database has none.
QString WindowFrameDatasetByMaterial(TTypeMenuiserie material, TLCADataVersion version);
// Frame dataset from a standard frame type.
QString WindowFrameDatasetByType(TWinFrameType type, TLCADataVersion version);
// The frame dataset of a window: by material when the user gives the frame
// (with the Luxembourg norm's metal-frame rule outside the complete-window
// layout), else by frame type.
QString WindowFrameDataset(bool winFrameCheck, TTypeMenuiserie material, double uFrame, TWinFrameType type,
                           TLCADataVersion version, TLCANorm norm);

// Panes of a user glazing: rounded half to even.
int WindowPaneCount(double glzNb);
// Class 1..5 of a window U value (3.5 / 1.7 / 1.0 / 0.7).
int WindowUClass(double u);

struct TWindowGlazingDataset {
    QString guid; // all-zero GUID when none
    double thickness = 0;
};
// By number of panes (1..; 4 or more use the 3-pane row).
TWindowGlazingDataset WindowGlazingByPanes(int panes, bool safety, TLCADataVersion version);
// By class of the window U value.
TWindowGlazingDataset WindowGlazingByUClass(int uClass, bool safety, TLCADataVersion version);
