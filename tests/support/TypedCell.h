#pragma once

// A grid's cell typed into as a user does: its editor opened as a double
// click opens it, the text typed over what it shows, Enter or Escape
// pressed. The view need not be shown.

#include "common/widgets/NumericEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cmath>

// Opens the cell's editor with the focus; the editor, or none when the cell
// opens none.
inline QWidget *OpenCellEditor(QAbstractItemView &view, const QModelIndex &index)
{
    view.setCurrentIndex(index);
    view.edit(index);
    QWidget *editor = view.indexWidget(index);
    if (editor)
        editor->setFocus(Qt::OtherFocusReason);
    return editor;
}

// Presses key in the cell's open editor (Enter stores what the cell takes,
// Escape nothing) and waits until the editor is gone, as the view closes it
// after Enter from the event loop; whether it went.
[[nodiscard]] inline bool CloseCellEditor(QAbstractItemView &view, const QModelIndex &index, Qt::Key key)
{
    QWidget *editor = view.indexWidget(index);
    if (!editor)
        return false;
    const QPersistentModelIndex cell(index);
    QTest::keyClick(editor, key);
    return QTest::qWaitFor([&view, &cell, editor] { return view.indexWidget(cell) != editor; }, 5000);
}

// Types text into the cell as a user does and presses Enter; false when the
// cell opened no line to type into or it stayed open.
[[nodiscard]] inline bool TypeIntoNumberCell(QAbstractItemView &view, const QModelIndex &index,
                                             const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(OpenCellEditor(view, index));
    if (!edit)
        return false;
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    return CloseCellEditor(view, index, Qt::Key_Return);
}

// The number the cell's editor starts from, which is what the cell holds;
// NaN when the cell opens no number editor.
inline double CellNumber(QAbstractItemView &view, const QModelIndex &index)
{
    auto *edit = qobject_cast<TNumericEdit *>(OpenCellEditor(view, index));
    if (!edit)
        return std::nan("");
    const double value = edit->Value();
    return CloseCellEditor(view, index, Qt::Key_Escape) ? value : std::nan("");
}

// The first cell of the view, row by row, that shows text; invalid when
// none does.
inline QModelIndex CellShowing(const QAbstractItemView &view, const QString &text)
{
    const QAbstractItemModel &model = *view.model();
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.index(r, c).data().toString() == text)
                return model.index(r, c);
    return {};
}

// Presses and releases a key as the user does: into the widget holding the
// focus, the release where the focus is then (the press may have closed
// the widget); text for a key that types one. False when no widget holds
// the focus.
[[nodiscard]] inline bool PressKey(Qt::Key key, char text = 0)
{
    const QPointer<QWidget> pressed = QApplication::focusWidget();
    if (!pressed)
        return false;
    if (text)
        QTest::keyPress(pressed, text);
    else
        QTest::keyPress(pressed, key);
    if (QWidget *now = QApplication::focusWidget(); now && text)
        QTest::keyRelease(now, text);
    else if (now)
        QTest::keyRelease(now, key);
    return true;
}

// Types text as fast as a user may: each key into the widget holding the
// focus when it is pressed, with no turn of the event loop between keys.
// False when no widget held the focus for a key.
[[nodiscard]] inline bool TypeKeysAtOnce(const QString &text)
{
    for (const QChar c : text)
        if (!PressKey(Qt::Key_unknown, c.toLatin1()))
            return false;
    return true;
}
