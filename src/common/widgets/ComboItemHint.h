#pragma once

#include "common/widgets/ControlUtils.h"

#include <QRect>
#include <QString>

// The hint beside the pointer that describes an item of a drop-down list,
// shown once per item: moving over the same item again shows nothing until
// another item has been named.
class TComboItemHint : public TTabableHintWindow
{
  public:
    explicit TComboItemHint(QWidget *owner = nullptr);

    // Shows Text for the item ControlName below and to the right of the
    // pointer, unless it was already shown for that name.
    void DoActivateHint(const QString &ControlName, const QString &Text);
    // A new name hides the hint and allows it again; the same name changes
    // nothing.
    void SetHintControl(const QString &name);

    // The rectangle of a hint of Text for the pointer at Pos (screen
    // coordinates); empty for an empty text.
    static QRect HintRect(const QPoint &Pos, const QString &Text);

    bool DoHint() const { return FDoHint; }
    QString ControlName() const { return FControlName; }

  private:
    bool FDoHint = false;
    QString FControlName;
};
