/*
 * Captures a widget as a picture, whitens its background and passes it to the report services. The
 * free function PrintBmpCtrl goes through ControlPrinter() to whichever printer the slot holds,
 * with TBitmapReportPrinter as the default.
 */
#include "core/ui/PrintBmpCtrl.h"

#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include "common/widgets/GridExportWidgets.h"
#include "meImpacts/LCATableViews.h"

#include <QImage>
#include <QWidget>

namespace
{

// The program's printer: the bitmap report of the report services.
class TBitmapReportPrinter : public IControlPrinter
{
  public:
    void PrintBmpCtrl(QWidget *ctrl, const QString &title, const QString &subtitle, QWidget *invCtrl1,
                      QWidget *invCtrl2, QWidget *invCtrl3) override
    {
        if (!ctrl || !dmTormeli)
            return;
        QList<QWidget *> hidden;
        // Only controls not already hidden are recorded, so the loop after the capture does not
        // show one that was hidden before the call.
        for (QWidget *w : {invCtrl1, invCtrl2, invCtrl3})
            if (w && !w->isHidden()) {
                w->hide();
                hidden << w;
            }
        QImage bitmap;
        CaptureControlBitmap(ctrl, bitmap);
        for (QWidget *w : hidden)
            w->show();
        // Tested after the controls are shown again, so an empty capture leaves the page as it
        // was.
        if (bitmap.isNull())
            return;
        // The window colour of the platform the reports were designed on, and
        // the control's own: both print white.
        const int white = 0xFFFFFF;
        ReplaceBitmapColor(bitmap, 0xF0F0F0, white);
        const QColor window = ctrl->palette().color(QPalette::Window);
        // The colour is packed with blue in the high byte: red 239, green 240, blue 241 becomes
        // 0xF1F0EF.
        ReplaceBitmapColor(bitmap, window.blue() << 16 | window.green() << 8 | window.red(), white);
        dmTormeli->ReportServices().ShowBitmapReport(bitmap, title, subtitle);
    }
};

} // namespace

THostSlot<IControlPrinter> &IControlPrinter::Slot()
{
    return StaticHostSlot<IControlPrinter, TBitmapReportPrinter>();
}

IControlPrinter &ControlPrinter()
{
    return IControlPrinter::Slot().Get();
}

void PrintBmpCtrl(QWidget *ctrl, const QString &title, const QString &subtitle, QWidget *invCtrl1,
                  QWidget *invCtrl2, QWidget *invCtrl3)
{
    if (!ctrl)
        return;
    ControlPrinter().PrintBmpCtrl(ctrl, title, subtitle, invCtrl1, invCtrl2, invCtrl3);
}
