#pragma once

// The pages of the main window walked as a user walks them: the nodes of
// the project tree, the tabs of a page.

#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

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
