#include "common/widgets/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{
// The frame a desktop adds around a window (borders on three sides, the
// title bar above), as QDialog assumes it when it places itself.
const QSize AssumedFrame(10, 40);

const QScreen *ScreenOf(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

QSize FrameAllowance(const QWidget *window)
{
    return (window->frameGeometry().size() - window->geometry().size()).expandedTo(AssumedFrame);
}

QSize SizeWithinScreen(const QWidget *window, const QSize &wanted)
{
    const QScreen *screen = ScreenOf(window);
    if (!screen)
        return wanted;
    return wanted.boundedTo(screen->availableGeometry().size() - FrameAllowance(window));
}

void ResizeWithinScreen(QWidget *window, const QSize &wanted)
{
    window->resize(SizeWithinScreen(window, wanted));
}

void SetFrameGeometryWithinScreen(QWidget *window, const QRect &frame)
{
    QRect placed = frame;
    if (const QScreen *screen = ScreenOf(window)) {
        const QRect area = screen->availableGeometry();
        placed.setSize(placed.size().boundedTo(area.size()));
        placed.moveLeft(std::clamp(placed.left(), area.left(), area.left() + area.width() - placed.width()));
        placed.moveTop(std::clamp(placed.top(), area.top(), area.top() + area.height() - placed.height()));
    }
    window->resize((placed.size() - FrameAllowance(window)).expandedTo(QSize(1, 1)));
    // A window's position is that of its frame, also before the platform
    // knows the frame: it then puts the frame's corner there.
    window->move(placed.topLeft());
}
