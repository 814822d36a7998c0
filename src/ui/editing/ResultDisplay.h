#pragma once

// What the editing pages give the result pages: the display switches
// (divisors, phases, chart options) that only redraw, the texts the elements
// table shows beside its numbers, and the cell colours of the building's
// numeric LCA grid. The switches of the building LCA page are connected by
// the pages themselves; the other result pages connect theirs.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractButton;
class TEditingPages;

// The calculated texts of a row of the elements table.
struct TElementDisplayTexts {
    QString typeName;
    QString udyn_str;
    QString capatherm_str;
};
// By the row's element type (TLCAElementType): windows (3) show "-" for the
// dynamic values, the others at most three decimals; the type's name in the
// active language.
TElementDisplayTexts ElementsTableDisplayTexts(int type, double udyn, double capatherm);

// The background of a row of the building's numeric grid: the title row in
// the button colour, then materials, technical installations, energy,
// excavations, each group with its total row in a deeper shade; the total
// white.
QColor ProjLCANumRowColor(int row, const QColor &buttonFace);

// Draws the cells of the building's numeric grid: black text, one line,
// centred, on the colour of the row.
class TProjLCANumDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The handlers of the display switches; none changes the project.
class TResultSwitches : public QObject
{
    Q_OBJECT

  public:
    // Owned by the pages.
    explicit TResultSwitches(TEditingPages &pages);

    // Building LCA page: per m² SRE and per year.
    void ckProj__ImpactsByM2SREClick();
    // Building LCA charts: a phase, installation or energy box shows its
    // legend picture ("ck__X" shows "imX") when checked and enabled.
    void ck__ManufacturingClick(QAbstractButton *box);
    void ckTecFolder__ImpactsByM2SREClick();
    void ckElemsFolder__ImpactsByM2SREClick();
    void ckElemsFolder__Total2Click();
    void ckEnergy__ImpactsByM2SREClick();
    // Element and window pages: the phase and chart-option boxes redraw the
    // focused node's LCA and show the box's legend picture ("ckItem__X"
    // shows "imItemX", "ckWin__X" shows "imWinX").
    void ckItem__ManufacturingClick(QAbstractButton *box);
    // Element and window pages: per m² SRE and per m² of the element
    // exclude each other.
    void ckItem__ImpactsByM2SREClick(QAbstractButton *box);
    void rbWinMats__SeparatedClick();

  private:
    TEditingPages &FPages;
};
