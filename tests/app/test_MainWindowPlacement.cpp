// Where the main window opens on a small laptop's screen (1024 x 700): the
// program's placement takes the window with its title bar and borders, so
// that the frame lies within the screen's work area. The offscreen platform
// draws a thinner frame than a desktop's, if any: the room the window's size
// leaves for a title bar and borders stands for it.
//
// The test runs again in a program of its own whose offscreen screen has
// that size when the screen it was started on has not.

#include "ProgramEnvironment.h"
#include "SmallScreenRun.h"

#include "common/widgets/WindowSize.h"
#include "support/LoopbackServers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

const QSize SmallScreen(1024, 700);

std::string RectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window with its frame: its position is that of its frame, and its
// size leaves room for the frame the platform draws or, without one, for
// the title bar and borders a desktop adds.
QRect FrameOnScreen(const QWidget &window)
{
    return QRect(window.pos(), window.size() + FrameAllowance(&window));
}

} // namespace

TEST(MainWindowPlacement, TheMainWindowOpensWithItsFrameWithinASmallLaptopScreen)
{
    if (!OnScreenOfSize(SmallScreen)) {
        if (InScreenRun())
            FAIL() << "the platform gave a screen of "
                   << RectText(QGuiApplication::primaryScreen()->geometry());
        RunOnScreenOfSize(SmallScreen,
                          "MainWindowPlacement.TheMainWindowOpensWithItsFrameWithinASmallLaptopScreen");
        return;
    }
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect wanted = TfmMain::PlacementOnWorkArea(area);

    // A main window as it is created, before it is shown.
    {
        TfmMain *const current = fmMain;
        TScriptedMainForm created;
        fmMain = current;
        EXPECT_FALSE(created.isVisible());
        const QRect frame = FrameOnScreen(created);
        EXPECT_TRUE(area.contains(frame)) << "the new window takes " << RectText(frame)
                                          << " with its frame, beyond the work area " << RectText(area);
        EXPECT_TRUE(frame == wanted) << RectText(frame) << " where the placement is " << RectText(wanted);
    }

    // The program's window, shown, once the program has placed it.
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const TWindowSizeKept sizeKept(form);
    form.PlaceOnWorkArea();
    const bool placed = WaitUntil(
        [&] {
            return form.windowHandle() && form.windowHandle()->isExposed() && FrameOnScreen(form) == wanted;
        },
        10000);
    const QRect frame = FrameOnScreen(form);
    EXPECT_TRUE(placed) << "the shown window takes " << RectText(frame)
                        << " with its frame where the placement is " << RectText(wanted);
    EXPECT_TRUE(area.contains(frame)) << "the shown window takes " << RectText(frame)
                                      << " with its frame, beyond the work area " << RectText(area);
    EXPECT_TRUE(area.contains(form.frameGeometry())) << RectText(form.frameGeometry());
}
