#pragma once

// The print of a control's picture (a page with its charts) with a title and
// a subtitle, some of the control's children hidden while it is captured.
// The program's printer shows it as the bitmap report of the report
// services; tests install a recording fake in its place.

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

// Captures `ctrl` with up to three controls hidden for the capture, turns
// its window colours white and shows the bitmap report titled `title` and
// `subtitle`, through the installed printer. Nothing without a control or
// without a project.
void PrintBmpCtrl(QWidget *ctrl, const QString &title, const QString &subtitle, QWidget *invCtrl1 = nullptr,
                  QWidget *invCtrl2 = nullptr, QWidget *invCtrl3 = nullptr);
