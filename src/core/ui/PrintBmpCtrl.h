#pragma once

// The print of a control's picture (a page with its charts) with a title and
// a subtitle, some of the control's children hidden while it is captured.
// The report engine installs the printer that does it; until then, and in a
// program without it, nothing is printed. Tests install a recording fake.

#include "common/HostSlot.h"

#include <QString>

class QWidget;

class IControlPrinter
{
  public:
    virtual ~IControlPrinter() = default;
    static THostSlot<IControlPrinter> &Slot();
    // Nothing without control; the hidden controls may be nullptr.
    virtual void PrintBmpCtrl(QWidget *control, const QString &title, const QString &subtitle,
                              QWidget *hidden1, QWidget *hidden2, QWidget *hidden3) = 0;
};

IControlPrinter &ControlPrinter();

void PrintBmpCtrl(QWidget *control, const QString &title, const QString &subtitle, QWidget *hidden1 = nullptr,
                  QWidget *hidden2 = nullptr, QWidget *hidden3 = nullptr);
