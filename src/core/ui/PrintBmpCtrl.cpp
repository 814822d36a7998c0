#include "core/ui/PrintBmpCtrl.h"

namespace
{

class TNoPrinter : public IControlPrinter
{
  public:
    void PrintBmpCtrl(QWidget *, const QString &, const QString &, QWidget *, QWidget *, QWidget *) override
    {
    }
};

} // namespace

THostSlot<IControlPrinter> &IControlPrinter::Slot()
{
    return StaticHostSlot<IControlPrinter, TNoPrinter>();
}

IControlPrinter &ControlPrinter()
{
    return IControlPrinter::Slot().Get();
}

void PrintBmpCtrl(QWidget *control, const QString &title, const QString &subtitle, QWidget *hidden1,
                  QWidget *hidden2, QWidget *hidden3)
{
    if (!control)
        return;
    ControlPrinter().PrintBmpCtrl(control, title, subtitle, hidden1, hidden2, hidden3);
}
