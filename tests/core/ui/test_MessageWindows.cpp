/*
 * Checks the big message dialog and the shared waiting window against real widgets. The modal
 * calls block until the dialog closes, so those tests queue their user action first and then
 * compare the returned button index or text. Layout and search need no modal loop and work on a
 * dialog filled by Prepare(). The waiting window is global to the process, so its test closes it
 * at both ends.
 */
#include "core/ui/BigMessage.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Runs fn once the modal loop of the next dialog is up.
void WhenShown(std::function<void()> fn)
{
    // A zero timer fires only when events are processed, which is inside the modal loop. It must
    // therefore be queued before the blocking call.
    QTimer::singleShot(0, qApp, std::move(fn));
}
} // namespace

TEST(BigMessage, ButtonsRunRightToLeftInListOrder)
{
    TfmBigMessage dlg;
    // The last two arguments are the indexes of the default button, 0, and of the cancel button,
    // 2.
    dlg.Prepare(QStringLiteral("Titre"), QStringLiteral("texte"),
                {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Annuler")}, 0, 2);
    dlg.show();
    // Positions and widths are compared below, so the layout has to be done first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const auto &b = dlg.Buttons();
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0]->text(), QStringLiteral("Oui"));
    EXPECT_GT(b[0]->x(), b[1]->x());
    EXPECT_GT(b[1]->x(), b[2]->x());
    EXPECT_TRUE(b[0]->isDefault());
    // A narrow text still gets a button of 56 + 8 pixels.
    EXPECT_EQ(b[1]->width(), 64);
    dlg.hide();
}

TEST(BigMessage, AnswersTheButtonIndexOrMinusOneWhenClosed)
{
    const QStringList buttons{QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Annuler")};
    {
        TfmBigMessage dlg;
        WhenShown([&dlg] { dlg.Buttons()[1]->click(); });
        EXPECT_EQ(dlg.ShowBigMessage(QStringLiteral("c"), QStringLiteral("m"), buttons, 0, 2), 1);
    }
    {
        TfmBigMessage dlg;
        // Closing the window gives -1, which differs from the cancel button's index 2.
        WhenShown([&dlg] { dlg.close(); });
        EXPECT_EQ(dlg.ShowBigMessage(QStringLiteral("c"), QStringLiteral("m"), buttons, 0, 2), -1);
    }
    {
        // Escape presses the cancel button.
        TfmBigMessage dlg;
        WhenShown([&dlg] { QTest::keyClick(dlg.meInfo, Qt::Key_Escape); });
        EXPECT_EQ(dlg.ShowBigMessage(QStringLiteral("c"), QStringLiteral("m"), buttons, 0, 2), 2);
    }
}

TEST(BigMessage, EditedTextComesBack)
{
    TfmBigMessage dlg;
    QString text = QStringLiteral("avant");
    WhenShown([&dlg] {
        EXPECT_FALSE(dlg.meInfo->isReadOnly());
        dlg.meInfo->setPlainText(QStringLiteral("après"));
        dlg.Buttons()[0]->click();
    });
    // The text is passed by reference and holds the edited version after the call.
    EXPECT_EQ(dlg.EditBigMessage(QStringLiteral("c"), text, {QStringLiteral("OK")}, 0, 0), 0);
    EXPECT_EQ(text, QStringLiteral("après"));
}

TEST(BigMessage, FindNextMovesToTheFollowingOccurrence)
{
    TfmBigMessage dlg;
    dlg.Prepare(QStringLiteral("c"), QStringLiteral("erreur un\nERREUR deux\nerreur trois"),
                {QStringLiteral("OK")}, 0, 0);
    ASSERT_TRUE(dlg.FindNext(QStringLiteral("erreur"), false));
    EXPECT_EQ(dlg.meInfo->textCursor().selectionStart(), 0);
    ASSERT_TRUE(dlg.FindNext(QStringLiteral("erreur"), false));
    // "erreur un" has 9 characters and the line break is the tenth, so the second line starts at
    // 10.
    EXPECT_EQ(dlg.meInfo->textCursor().selectionStart(), 10);
    // Matching case skips the capitals.
    QTextCursor c = dlg.meInfo->textCursor();
    // Back to the start, as each search goes on from the cursor.
    c.setPosition(0);
    dlg.meInfo->setTextCursor(c);
    ASSERT_TRUE(dlg.FindNext(QStringLiteral("ERREUR"), true));
    EXPECT_EQ(dlg.meInfo->textCursor().selectionStart(), 10);
    // No capitals follow the match. A search that wrapped around would find position 10 again.
    EXPECT_FALSE(dlg.FindNext(QStringLiteral("ERREUR"), true));
}

TEST(WaitingWindow, ASecondOpenKeepsTheFirstAndClosingTwiceIsHarmless)
{
    // Also shows that closing with no window open is allowed.
    CloseWaitingForm();
    EXPECT_EQ(WaitingForm(), nullptr);
    OpenWaitingForm(nullptr, QStringLiteral("premier"));
    TfmWaitingForm *first = WaitingForm();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    OpenWaitingForm(nullptr, QStringLiteral("second"));
    EXPECT_EQ(WaitingForm(), first);
    // The second text is dropped, not put into the open window.
    EXPECT_EQ(first->Text(), QStringLiteral("premier"));
    CloseWaitingForm();
    EXPECT_EQ(WaitingForm(), nullptr);
    CloseWaitingForm();
    EXPECT_EQ(WaitingForm(), nullptr);
}
