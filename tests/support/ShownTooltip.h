#pragma once

// The tooltip a widget shows when the pointer rests at a point.

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

// The tooltip's text, empty when the widget shows none there.
inline QString TooltipShownAt(QWidget &widget, const QPoint &at)
{
    // A mark shown first tells a tooltip the event shows from none.
    const QString none = QStringLiteral("\x01 no tooltip");
    QToolTip::showText(widget.mapToGlobal(at), none, &widget);
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text == none ? QString() : text;
}
