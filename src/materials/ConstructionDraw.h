#pragma once

// The two pictures of a construction: the cross-section (sections as
// horizontal bands, interior on the left) and the Glaser diagram of one
// month. Both paint with a QPainter, so a window, an image or a report page
// serve alike; the drawing routines themselves are members of TConstruction.

// What the width of a layer band in the Glaser diagram stands for.
enum class TGlaserDrawOption {
    gldwopt_ThickAsX = 0, // thickness
    gldwopt_AirThickAsX,  // thickness x mu (the sd value)
    gldwopt_ResistAsX,    // thermal resistance
};

// Geometry of the cross-section drawn by TConstruction::DrawTo: smallest
// cell and margin around the picture, pixels.
inline constexpr int ConsDrawMinCellSize = 6;
inline constexpr int ConsDrawMargin = 5;
