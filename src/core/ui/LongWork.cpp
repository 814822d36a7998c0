/*
 * Keeps a global count of the living guards, so nested ones add up, and remembers just the actions
 * it disabled itself, so that those disabled before stay as they were.
 */
#include "core/ui/LongWork.h"

#include <QAction>
#include <QWidget>

namespace
{
int g_running = 0;
}

TLongWorkGuard::TLongWorkGuard(QWidget *window)
{
    ++g_running;
    if (!window)
        return;
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions)
        if (a->isEnabled()) {
            a->setEnabled(false);
            FDisabled << a;
        }
}

TLongWorkGuard::~TLongWorkGuard()
{
    --g_running;
    for (const QPointer<QAction> &a : FDisabled)
        if (a)
            a->setEnabled(true);
}

bool TLongWorkGuard::Running()
{
    return g_running > 0;
}
