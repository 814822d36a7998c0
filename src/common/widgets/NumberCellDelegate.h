#pragma once

// The cells of a grid that take a number are typed into as a number field
// is: the same numeric edit, the same range of the quantity, the same
// refusal of what it cannot take, said the same way; the cell keeps what it
// held, and nothing is stored until the typing is confirmed.

#include "common/widgets/FieldRanges.h"

#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QAbstractItemModel;
class TNumericEdit;

// What a cell takes: numbers of a range, whole ones only when Whole; the
// unit the cell shows them in, which names a stored one outside the range.
struct TNumberCell {
    TFieldRange Range;
    bool Whole = false;
    QString Unit = {};
};

// The editor of a number cell: a numeric edit of the cell's range that
// shows the stored number with all its digits.
TNumericEdit *NewNumberCellEditor(QWidget *parent, const TNumberCell &cell);

// Ends the typing in a cell's editor: true when it holds a number to store;
// false when nothing was typed, or when the text was refused (the user told
// why, the editor back at what the cell holds).
bool TakeTypedNumber(TNumericEdit &editor);

class TNumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
  public:
    // What a cell takes; none for a cell that holds no number (a name),
    // which keeps the plain editor.
    using TRule = std::function<std::optional<TNumberCell>(const QModelIndex &)>;

    // Every cell the delegate serves takes numbers of that kind.
    TNumberCellDelegate(TFieldKind kind, bool whole, QObject *parent);
    TNumberCellDelegate(TRule rule, QObject *parent);

    // A cell holding a number outside its range (stored before the range)
    // shows it as it is, in red, its tooltip naming it and the range.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // A grid that keeps its numbers its own way reads and stores them here.
    // By default the number is the cell's edit value, read from a text in
    // either decimal separator; a cell holding a text gets the number's
    // invariant text, any other the number itself.
    virtual double StoredNumber(const QModelIndex &index) const;
    virtual void StoreNumber(QAbstractItemModel &model, const QModelIndex &index, double value) const;

  private:
    // The cell's rule when it holds a number outside it.
    std::optional<TNumberCell> OutsideRule(const QModelIndex &index) const;

    TRule FRule;
};
