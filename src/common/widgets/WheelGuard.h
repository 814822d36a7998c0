#pragma once

// The mouse wheel changes a list box, number box or slider only while it has
// the keyboard focus. Without the focus the wheel passes on to what lies
// behind the control, so that scrolling a page over its controls scrolls
// the page and never changes a setting on the way. The wheel no longer gives
// such a control the focus either.

// Installs the rule for every widget of the application, those made before
// included; installing it again changes nothing.
void InstallWheelGuard();
