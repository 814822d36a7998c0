#pragma once

// One notch of the mouse wheel with the pointer over the middle of a widget,
// delivered as the window system delivers it: to the innermost widget under
// the pointer, which passes it on to its parents while none of them takes
// it. (An event sent by hand is not passed on.)

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

// delta: 120 away from the user (up), -120 towards the user (down).
inline void WheelNotch(QWidget &w, int delta)
{
    const QPoint middle = w.rect().center();
    QWidget *under = w.childAt(middle);
    if (!under)
        under = &w;
    const QPointF pos = under->mapFrom(&w, middle);
    QWheelEvent notch(pos, under->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&notch);
    QApplication::instance()->notify(under, &notch);
}
