#include "common/widgets/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
// The frame a desktop adds around a window (borders on three sides, the
// title bar above), as QDialog assumes it when it places itself.
const QSize AssumedFrame(10, 40);
} // namespace

QSize SizeWithinScreen(const QWidget *window, const QSize &wanted)
{
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QSize frame = (window->frameGeometry().size() - window->geometry().size()).expandedTo(AssumedFrame);
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}

void ResizeWithinScreen(QWidget *window, const QSize &wanted)
{
    window->resize(SizeWithinScreen(window, wanted));
}
