#pragma once

// The pages of the main window walked as a user walks them: the nodes of
// the project tree, the tabs of a page.

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QSize;
class QWidget;
class TProjectTree;

// Every node of the project tree, in display order.
QList<QModelIndex> TreeNodes(const TProjectTree &tree);

// The text of a button or a tab as it is drawn (without its mnemonic
// marks).
QString DrawnText(QString text);

// Visits root, then the page of each tab the user can choose below it,
// nested tabs too, each named where > its caption; every tab widget shows
// its own tab again afterwards.
void ForEachTab(QWidget &root, const QString &where,
                const std::function<void(QWidget &page, const QString &where)> &visit);

// The tabs that hold w are made current, as a user brings a control into
// sight; whether it can be used then.
bool BringIntoSight(QWidget *w);

// Resizes window and waits until it has that size; whether it came to it.
[[nodiscard]] bool ResizedTo(QWidget &window, const QSize &size);

// A control the user types into or moves in with the keys.
bool IsField(const QWidget *w);
// Whether the user reaches w with Tab in the window in sight. A control
// held in a grid's cell belongs to the grid's own keys.
bool TabReachable(const QWidget *w);

// The fields, boxes and rows of tabs of root that Tab stops at, in the
// first order they are read in: group by group, top to bottom, left to
// right (bands before columns).
QList<QWidget *> StopsInReadingOrder(QWidget &root);
// The same stops in the order the window's Tab chain goes through them.
QList<QWidget *> StopsInTabOrder(QWidget &root);
// Where Tab leaves the orders root is read in: the first stop Tab reaches
// other than the one shown next; empty when Tab follows what is shown.
QStringList StepsOutOfOrder(QWidget &root, const QString &where);

// Ticks every box of the page that is not ticked, as a user opens every
// panel the boxes show; a window a box opens is closed. The boxes ticked,
// to untick them afterwards: the result pages keep their switches for the
// tests that follow.
QList<QPointer<QCheckBox>> TickEveryBox(QWidget &page);
// Unticks the boxes ticked, last first, as the user does.
void Untick(const QList<QPointer<QCheckBox>> &ticked);
