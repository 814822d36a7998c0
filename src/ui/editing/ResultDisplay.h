#pragma once

// What the editing pages give the result pages: the cell colours of the
// building's numeric LCA grid. The result pages connect their display
// switches (divisors, phases, chart options) themselves.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

// The background of a row of the building's numeric grid: the title row in
// the button colour, then materials, technical installations, energy,
// excavations, each group with its total row in a deeper shade; the total
// white.
QColor ProjLCANumRowColor(int row, const QColor &buttonFace);

// The room a cell's text has: the cell less the margins a table view's own
// cells keep at their sides (those its column widths are measured with).
QRect CellTextRect(const QStyleOptionViewItem &option);

// Draws the cells of the building's numeric grid: black text, centred,
// wrapped where it is wider than its column, on the colour of the row.
class TProjLCANumDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
