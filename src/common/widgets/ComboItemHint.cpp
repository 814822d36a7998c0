/*
 * Gives each item one hint: a change of name arms a flag, and showing the hint clears it.
 */
#include "common/widgets/ComboItemHint.h"

#include <QCursor>

TComboItemHint::TComboItemHint(QWidget *owner) : TTabableHintWindow(owner) {}

void TComboItemHint::SetHintControl(const QString &name)
{
    if (name == FControlName)
        return;
    hide();
    FDoHint = true;
    FControlName = name;
}

QRect TComboItemHint::HintRect(const QPoint &Pos, const QString &Text)
{
    if (Text.isEmpty())
        return QRect(0, 0, 0, 0);
    // One more line of 25 pixels for every 55 characters.
    const int extra = 25 * int(Text.size() / 55);
    // The offset of 16 is taken off the size: 120 characters make extra 50 and the height 66.
    return QRect(Pos.x() + 16, Pos.y() + 16, 300 - 16, 32 + extra - 16);
}

void TComboItemHint::DoActivateHint(const QString &ControlName, const QString &Text)
{
    SetHintControl(ControlName);
    if (!FDoHint)
        return;
    ActivateHint(HintRect(QCursor::pos(), Text), Text);
    FDoHint = false;
}
