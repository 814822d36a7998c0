#pragma once

// The size a window opens at: the one its form asks for, within the work
// area of the screen it opens on, its frame included, so that no button of
// the window lies beyond the screen's edge until the user maximises it.

#include <QRect>
#include <QSize>

class QWidget;

// The room a window's size leaves for its frame: the frame the platform
// draws around it, and until the window is shown (most platforms do not
// know its frame before) at least a title bar and borders.
QSize FrameAllowance(const QWidget *window);

// The size asked for, as far as the work area of the window's screen has
// room for it and the window's frame.
QSize SizeWithinScreen(const QWidget *window, const QSize &wanted);

// Resizes the window to SizeWithinScreen(window, wanted).
void ResizeWithinScreen(QWidget *window, const QSize &wanted);

// Places the window so that, with its frame, it takes the rectangle frame
// (screen coordinates) as far as the work area of its screen reaches: the
// frame's corner at the rectangle's, the window inside as large as
// FrameAllowance leaves room for.
void SetFrameGeometryWithinScreen(QWidget *window, const QRect &frame);
