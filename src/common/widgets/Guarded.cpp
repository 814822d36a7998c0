/*
 * Routes an error text up the widget's parent chain to the first error display, else to a prompt.
 */
#include "common/widgets/Guarded.h"

#include "common/UserPrompts.h"

#include <QWidget>

void ShowGuardedError(QWidget *Widget, const QString &Text)
{
    for (QWidget *w = Widget; w; w = w->parentWidget()) {
        if (auto *display = dynamic_cast<IErrorDisplay *>(w)) {
            display->DisplayError(Text);
            return;
        }
    }
    ShowUserError(Text);
}
