#pragma once

// The size a window opens at: the one its form asks for, within the work
// area of the screen it opens on, its frame included, so that no button of
// the window lies beyond the screen's edge until the user maximises it.

#include <QSize>

class QWidget;

// The size asked for, as far as the work area of the window's screen has
// room for it and the window's frame. Until the window is shown, most
// platforms do not know its frame: a title bar and borders are allowed for.
QSize SizeWithinScreen(const QWidget *window, const QSize &wanted);

// Resizes the window to SizeWithinScreen(window, wanted).
void ResizeWithinScreen(QWidget *window, const QSize &wanted);
