/*
 * Checks the about box in its two roles, as a start-up splash and as a box closed by a click, and
 * the free functions that open it, choose a document and blink a control. Closing and blinking
 * depend on timers or posted calls, so the tests run the event loop with QTest::qWaitFor until a
 * state is reached. The long timeouts are upper limits, not expected durations. The launchers
 * share one box and one blink counter across calls, so those tests leave the box freed and the
 * counter at 0.
 */
#include "core/ui/AboutBox.h"
#include "core/ui/DialogLaunchers.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(AboutBox, ClosesAtOnceAfterThreeSecondsElseWhenTheyHavePassed)
{
    TfmAbout about;
    about.show();
    // More than the three seconds have already passed, so the box closes within the call, without
    // waiting for the timer.
    about.closeDelayed(3001);
    EXPECT_FALSE(about.isVisible());

    about.show();
    about.closeDelayed(1000);
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.tmCloseDelayed->isActive());
    // What is left of the three seconds: 3000 - 1000 = 2000 ms.
    EXPECT_EQ(about.tmCloseDelayed->interval(), 2000);
    // The box stays up until its timer has run the two seconds out.
    bool closedEarly = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked at on each poll: a box that is gone while its timer still runs was closed by
            // something else.
            closedEarly = closedEarly || (!about.isVisible() && about.tmCloseDelayed->isActive());
            return !about.isVisible();
        },
        30000));
    EXPECT_FALSE(closedEarly);
    EXPECT_FALSE(about.tmCloseDelayed->isActive());
}

TEST(AboutBox, StatesItsWordSizeAndShowsProgress)
{
    TfmAbout about;
    about.show();
    EXPECT_TRUE(about.laWinVersion->text().contains(QStringLiteral("64")));
    EXPECT_FALSE(about.laLoading->isVisible());
    about.ShowProgress(QStringLiteral("Chargement des matériaux"));
    EXPECT_TRUE(about.laLoading->isVisible());
    EXPECT_EQ(about.laLoading->text(), QStringLiteral("Chargement des matériaux"));
    about.CloseAbout();
    EXPECT_FALSE(about.isVisible());
    // isHidden and not isVisible, because a child of a closed window is invisible in any case.
    // This shows that the label itself was hidden again.
    EXPECT_TRUE(about.laLoading->isHidden());
}

TEST(AboutBox, AClickOnTheBoxClosesIt)
{
    TfmAbout about;
    about.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    // The click goes to a label inside the box, so clicks on its children have to count as well.
    QTest::mouseClick(about.laProduct, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.isVisible(); }, 5000));
    // A click elsewhere leaves a shown box alone.
    QWidget other;
    other.show();
    about.show();
    QTest::mouseClick(&other, Qt::LeftButton);
    // The box closes through a posted call: once this later one has come,
    // a close would have come before it.
    bool marked = false;
    QMetaObject::invokeMethod(
        &about, [&marked] { marked = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&marked] { return marked; }, 10000));
    EXPECT_TRUE(about.isVisible());
}

TEST(DialogLaunchers, SplashIsModelessAndCloseAboutClosesIt)
{
    // Returns with the box still open; a modal one would hold the test here.
    Showabout(true);
    ASSERT_NE(AboutBox(), nullptr);
    EXPECT_TRUE(AboutIsVisible());
    AboutProgress(QStringLiteral("x"));
    EXPECT_EQ(AboutBox()->laLoading->text(), QStringLiteral("x"));
    CloseAbout();
    EXPECT_FALSE(AboutIsVisible());
    // Closing only hides the shared box; this call destroys it, after which AboutBox gives null.
    FreeAboutBox();
    EXPECT_EQ(AboutBox(), nullptr);
}

TEST(DialogLaunchers, IntroductionDocumentByLanguage)
{
    struct Row {
        int lang;
        const char *file;
    } rows[] = {
        {0, "PirdFr.pdf"}, {1, "PirdDe.pdf"}, {2, "PirdFr.pdf"}, {3, "PirdDe.pdf"}, {7, "PirdFr.pdf"}};
    for (const Row &r : rows)
        EXPECT_TRUE(IntroPirdFileName(r.lang).endsWith(QStringLiteral("pdf/") + QLatin1String(r.file)))
            << r.lang;
}

namespace
{
// The colour a blink paints at each count left, as it paints it.
class TToggleLog : public QObject
{
  public:
    QHash<int, QColor> Colours;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Setting a palette sends this event at once, so the counter read here belongs to the tick
        // that is painting. Returning false lets the widget handle the event as usual.
        if (event->type() == QEvent::PaletteChange)
            if (auto *w = qobject_cast<QWidget *>(watched))
                Colours.insert(BlinkCountLeft(), w->palette().color(QPalette::Base));
        return false;
    }
};
} // namespace

TEST(DialogLaunchers, BlinkEndsInTheWindowColour)
{
    QWidget w;
    const QColor base = QApplication::palette().color(QPalette::Base);
    BlinkControl(&w, 0);
    // Count 0 means one tick: it paints the window colour and stops.
    EXPECT_EQ(BlinkCountLeft(), 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return BlinkCountLeft() == 0; }, 5000));
    EXPECT_EQ(BlinkCountLeft(), 0);
    EXPECT_EQ(w.palette().color(QPalette::Base), base);

    TToggleLog log;
    w.installEventFilter(&log);
    BlinkControl(&w, 2);
    // A count of n gives 2n + 1 ticks, here 2 × 2 + 1 = 5, and 1 for a count of 0. The number is
    // odd, so that the colours alternate and the last tick restores the window colour.
    EXPECT_EQ(BlinkCountLeft(), 5);
    EXPECT_TRUE(QTest::qWaitFor([] { return BlinkCountLeft() == 0; }, 30000));
    w.removeEventFilter(&log);
    // An odd count left shows the blink colour.
    ASSERT_TRUE(log.Colours.contains(3));
    EXPECT_EQ(log.Colours.value(3), QColor(253, 178, 178));
    EXPECT_EQ(w.palette().color(QPalette::Base), base);
    // Without a control nothing is started, so the counter stays at 0 and not at 7.
    BlinkControl(nullptr, 3);
    EXPECT_EQ(BlinkCountLeft(), 0);
}
