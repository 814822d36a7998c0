#include "core/ui/AboutBox.h"
#include "core/ui/DialogLaunchers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(AboutBox, ClosesAtOnceAfterThreeSecondsElseWhenTheyHavePassed)
{
    TfmAbout about;
    about.show();
    about.closeDelayed(3001);
    EXPECT_FALSE(about.isVisible());

    about.show();
    about.closeDelayed(1000);
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.tmCloseDelayed->isActive());
    EXPECT_EQ(about.tmCloseDelayed->interval(), 2000);
    QElapsedTimer t;
    t.start();
    while (about.isVisible() && t.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_FALSE(about.isVisible());
    EXPECT_GE(t.elapsed(), 1900);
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
    EXPECT_TRUE(about.laLoading->isHidden());
}

TEST(AboutBox, AClickOnTheBoxClosesIt)
{
    TfmAbout about;
    about.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.laProduct, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.isVisible(); }, 5000));
    // A click elsewhere leaves a shown box alone.
    QWidget other;
    other.show();
    about.show();
    QTest::mouseClick(&other, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(about.isVisible());
}

TEST(DialogLaunchers, SplashIsModelessAndCloseAboutClosesIt)
{
    Showabout(true);
    ASSERT_NE(AboutBox(), nullptr);
    EXPECT_TRUE(AboutIsVisible());
    AboutProgress(QStringLiteral("x"));
    EXPECT_EQ(AboutBox()->laLoading->text(), QStringLiteral("x"));
    CloseAbout();
    EXPECT_FALSE(AboutIsVisible());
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

    BlinkControl(&w, 2);
    EXPECT_EQ(BlinkCountLeft(), 5);
    QElapsedTimer t;
    t.start();
    while (BlinkCountLeft() > 3 && t.elapsed() < 3000)
        QTest::qWait(5);
    // An odd count left shows the blink colour.
    EXPECT_EQ(BlinkCountLeft(), 3);
    EXPECT_EQ(w.palette().color(QPalette::Base), QColor(253, 178, 178));
    while (BlinkCountLeft() > 0 && t.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(w.palette().color(QPalette::Base), base);
    BlinkControl(nullptr, 3);
    EXPECT_EQ(BlinkCountLeft(), 0);
}
