/*
 * Lets grid cells take numbers through a numeric edit held to a range, and marks stored numbers
 * that lie outside it. A rule asked for each index decides whether a cell takes a number; where it
 * gives none, the plain delegate does the work. Editing runs from createEditor through
 * setEditorData to setModelData, which stores only confirmed typing. Painting and tooltips share
 * one range check, and numbers are read and written through two virtual methods, so a subclass can
 * change how they are kept.
 */
#include "common/widgets/NumberCellDelegate.h"

#include "common/StrUtils.h"
#include "common/widgets/NumericEdit.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

#include <cmath>

TNumericEdit *NewNumberCellEditor(QWidget *parent, const TNumberCell &cell)
{
    auto *editor = new TNumericEdit(parent);
    editor->setObjectName(QStringLiteral("NumberCellEdit"));
    editor->setFrame(false);
    if (!cell.Whole) {
        editor->SetValueType(TNumericEdit::vtFloat);
        // A stored 185.123 shows as such: the cell is never rounded by
        // being looked at.
        editor->SetFloatFormat(TNumericEdit::ffGeneral);
    }
    // This range limits typing only: a stored number outside it still appears in the editor.
    editor->SetAcceptedRange(cell.Range.Lower, cell.Range.Upper);
    return editor;
}

bool TakeTypedNumber(TNumericEdit &editor)
{
    // Asked before isModified: a refused text is put back, which leaves the
    // editor untouched.
    return editor.ConfirmTyped() && editor.isModified();
}

// The range and unit are looked up once, here, and the rule then gives the same cell for every
// index.
TNumberCellDelegate::TNumberCellDelegate(TFieldKind kind, bool whole, QObject *parent)
    : TNumberCellDelegate([cell = TNumberCell{FieldRange(kind), whole, FieldUnit(kind)}](
                              const QModelIndex &) -> std::optional<TNumberCell> { return cell; },
                          parent)
{
}

TNumberCellDelegate::TNumberCellDelegate(TRule rule, QObject *parent)
    : QStyledItemDelegate(parent), FRule(std::move(rule))
{
    // The event filters this installs serve the whole application; further delegates add none.
    WatchTypingEverywhere();
}

std::optional<TNumberCell> TNumberCellDelegate::OutsideRule(const QModelIndex &index) const
{
    const std::optional<TNumberCell> cell = FRule(index);
    if (!cell || !(index.flags() & Qt::ItemIsEditable))
        return std::nullopt;
    const double stored = StoredNumber(index);
    // Both bounds belong to the range: with 0 to 100, 100 passes and 100.5 is reported. Infinite
    // and NaN values are not marked.
    if (!std::isfinite(stored) || (stored >= cell->Range.Lower && stored <= cell->Range.Upper))
        return std::nullopt;
    return cell;
}

void TNumberCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (OutsideRule(index)) {
        option->palette.setColor(QPalette::Text, OutOfRangeColour());
        // Selected cells draw their text with this role, so the mark stays visible under the
        // selection.
        option->palette.setColor(QPalette::HighlightedText, OutOfRangeColour());
    }
}

bool TNumberCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip)
        if (const std::optional<TNumberCell> cell = OutsideRule(index)) {
            QToolTip::showText(event->globalPos(),
                               OutOfRangeNote(StoredNumber(index), cell->Unit, cell->Range, cell->Whole),
                               view);
            return true;
        }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QWidget *TNumberCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (const std::optional<TNumberCell> cell = FRule(index))
        return NewNumberCellEditor(parent, *cell);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TNumberCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *number = qobject_cast<TNumericEdit *>(editor))
        number->SetValue(StoredNumber(index));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TNumberCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    auto *number = qobject_cast<TNumericEdit *>(editor);
    if (!number)
        QStyledItemDelegate::setModelData(editor, model, index);
    else if (TakeTypedNumber(*number))
        StoreNumber(*model, index, number->Value());
}

double TNumberCellDelegate::StoredNumber(const QModelIndex &index) const
{
    const QVariant stored = index.data(Qt::EditRole);
    if (stored.typeId() != QMetaType::QString)
        return stored.toDouble();
    double value = 0;
    // Where the locale's separator is a point or a comma, "12,5" and "12.5" both read 12.5. An
    // empty or unreadable text counts as 0.
    return TNumericEdit::TryStrToFloatAnySep(stored.toString(), value) ? value : 0.0;
}

void TNumberCellDelegate::StoreNumber(QAbstractItemModel &model, const QModelIndex &index, double value) const
{
    // The type the cell holds now decides, so a text cell stays text after an edit.
    if (index.data(Qt::EditRole).typeId() == QMetaType::QString)
        model.setData(index, FloatToStrInv(value), Qt::EditRole);
    else
        model.setData(index, value, Qt::EditRole);
}
