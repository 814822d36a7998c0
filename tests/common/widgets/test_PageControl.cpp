/*
 * Drives a page control through a real, active window and checks which sheet is active, which is
 * visible, where the focus goes and which signals fire. Each test builds its own ThreePages,
 * changes pages by index, by sheet pointer or by key, then compares the control's own answer with
 * what Shown() finds on screen. Keys and focus need the active window that the fixture waits for.
 * Tests that delete a sheet must also null its slot, since Shown() reads the raw pointers.
 */
#include "common/widgets/SimplePageControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// An editor that can keep the focus, as a control with an invalid entry
// does.
class StickyEdit : public QLineEdit
{
  public:
    using QLineEdit::QLineEdit;
    bool Refuse = false;

  protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        // The base class finishes its focus-out work first; taking the focus back inside the event
        // means that whoever moved it finds it here again on return.
        QLineEdit::focusOutEvent(event);
        if (Refuse)
            setFocus(Qt::OtherFocusReason);
    }
};

// A shown, active window with a page control of three sheets, each with an
// editor.
struct ThreePages {
    // Held by value, so its destructor deletes the control, the sheets and the editors through Qt
    // parentage; the pointers below own nothing.
    QWidget window;
    TSimplePageControl *pc;
    TSimpleSheet *sheets[3];
    StickyEdit *edits[3];

    ThreePages()
    {
        window.setObjectName(QStringLiteral("fmTest"));
        auto *layout = new QVBoxLayout(&window);
        pc = new TSimplePageControl(&window);
        pc->setObjectName(QStringLiteral("pcPages"));
        layout->addWidget(pc);
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new TSimpleSheet(pc);
            sheets[i]->setObjectName(QStringLiteral("ts%1").arg(i));
            auto *l = new QVBoxLayout(sheets[i]);
            edits[i] = new StickyEdit(sheets[i]);
            l->addWidget(edits[i]);
        }
        window.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus only settles in an active window. EXPECT is used because the ASSERT macros return
        // from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Gives the index of the one visible sheet, -1 for none and -2 for several. With sheets 0 and
    // 2 visible, shown becomes 0 and the turn for i = 2 returns -2. Deleted sheets count as hidden
    // if their slot is null.
    int Shown() const
    {
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (sheets[i] && sheets[i]->isVisible()) {
                if (shown >= 0)
                    return -2; // two pages at once
                shown = i;
            }
        return shown;
    }
    void CtrlTab(Qt::KeyboardModifiers extra = Qt::NoModifier)
    {
        // Sends the key where typing would land, or to the control itself when nothing has the
        // focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : pc;
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier | extra);
    }
};

TEST(SimplePageControl, NewSheetsStartHiddenAndInOrder)
{
    ThreePages p;
    EXPECT_EQ(p.pc->PageCount(), 3);
    EXPECT_EQ(p.Shown(), -1);
    EXPECT_EQ(p.pc->ActivePageIndex(), -1);
    // With no active page the two indexes differ: the page index is -1 but the tab index is 0.
    EXPECT_EQ(p.pc->TabIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.sheets[i]->PageIndex(), i);
        EXPECT_EQ(p.pc->GetPage(i), p.sheets[i]);
    }
}

TEST(SimplePageControl, CtrlTabCyclesPagesAndReportsTheChange)
{
    ThreePages p;
    // Done before the spy exists, and by code, so it adds nothing to the counts below.
    p.pc->SetActivePageIndex(1);
    p.edits[1]->setFocus();
    QSignalSpy spy(p.pc, &TSimplePageControl::OnChange);

    p.CtrlTab();
    EXPECT_EQ(p.pc->ActivePageIndex(), 2);
    EXPECT_EQ(p.Shown(), 2);
    EXPECT_EQ(spy.count(), 1);
    // The focus follows to the first control of the new page.
    EXPECT_EQ(QApplication::focusWidget(), p.edits[2]);

    // Page 2 is the last, so going forward wraps to 0 and Shift then wraps back to 2: three
    // changes with the one above.
    p.CtrlTab();
    EXPECT_EQ(p.pc->ActivePageIndex(), 0);
    p.CtrlTab(Qt::ShiftModifier);
    EXPECT_EQ(p.pc->ActivePageIndex(), 2);
    EXPECT_EQ(spy.count(), 3);
    // Qt usually reports Shift+Tab as Key_Backtab, so this form must step back too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.pc->ActivePageIndex(), 1);
}

TEST(SimplePageControl, SettingThePageByCodeRaisesNoChange)
{
    ThreePages p;
    QSignalSpy spy(p.pc, &TSimplePageControl::OnChange);
    QSignalSpy shown(p.sheets[1], &TSimpleSheet::OnShow);
    QSignalSpy hidden(p.sheets[0], &TSimpleSheet::OnHide);
    p.pc->SetActivePage(p.sheets[0]);
    p.pc->SetActivePage(p.sheets[1]);
    // Setting the page that is already active must not raise OnShow again, hence the count of 1
    // below.
    p.pc->SetActivePage(p.sheets[1]);
    EXPECT_EQ(p.Shown(), 1);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(hidden.count(), 1);
    p.pc->SetTabIndex(2);
    EXPECT_EQ(p.pc->ActivePageIndex(), 2);
    EXPECT_EQ(spy.count(), 0);
}

TEST(SimplePageControl, OutOfRangeIndexesShowNoPageOrAreIgnored)
{
    ThreePages p;
    p.pc->SetActivePageIndex(1);
    // An index outside 0 to 2 clears the active page here, whereas SetTabIndex below ignores 7 and
    // -1 and keeps page 1.
    p.pc->SetActivePageIndex(5);
    EXPECT_EQ(p.Shown(), -1);
    EXPECT_EQ(p.pc->ActivePageIndex(), -1);
    EXPECT_EQ(p.pc->TabIndex(), 0);
    p.pc->SetTabIndex(1);
    p.pc->SetTabIndex(7);
    p.pc->SetTabIndex(-1);
    EXPECT_EQ(p.pc->ActivePageIndex(), 1);
}

TEST(SimplePageControl, SheetOfAnotherControlIsIgnored)
{
    ThreePages p;
    TSimplePageControl other;
    auto *foreign = new TSimpleSheet(&other);
    p.pc->SetActivePageIndex(0);
    p.pc->SetActivePage(foreign);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[0]);
}

TEST(SimplePageControl, RemovingASheetActivatesTheOneThatFollowedIt)
{
    ThreePages p;
    p.pc->SetActivePageIndex(2);
    // Sheet 2 is active, yet removing the inactive sheet 0 still moves the activation to sheet 1,
    // its follower.
    delete p.sheets[0];
    p.sheets[0] = nullptr;
    EXPECT_EQ(p.pc->PageCount(), 2);
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[1]);
    EXPECT_EQ(p.Shown(), 1);

    // The last page wraps to the first.
    p.pc->SetActivePage(p.sheets[2]);
    delete p.sheets[2];
    p.sheets[2] = nullptr;
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[1]);

    delete p.sheets[1];
    p.sheets[1] = nullptr;
    EXPECT_EQ(p.pc->ActivePage(), nullptr);
    EXPECT_EQ(p.pc->PageCount(), 0);
}

TEST(SimplePageControl, SheetMovesToAnotherControl)
{
    ThreePages p;
    TSimplePageControl other;
    p.pc->SetActivePageIndex(0);
    p.sheets[1]->SetPageControl(&other);
    EXPECT_EQ(p.pc->PageCount(), 2);
    EXPECT_EQ(other.PageCount(), 1);
    EXPECT_EQ(p.sheets[1]->parentWidget(), &other);
    // The index counts within the new control, so it drops from 1 to 0.
    EXPECT_EQ(p.sheets[1]->PageIndex(), 0);
    // The page after the moved one is active now.
    EXPECT_EQ(p.pc->ActivePage(), p.sheets[2]);
}

TEST(SimplePageControl, PageIndexMovesAndRejectsOutOfRange)
{
    ThreePages p;
    // Moves the sheet behind the others: the order 0, 1, 2 becomes 1, 2, 0.
    p.sheets[0]->SetPageIndex(2);
    EXPECT_EQ(p.pc->GetPage(2), p.sheets[0]);
    EXPECT_EQ(p.sheets[1]->PageIndex(), 0);
    // Caught by hand because the message is checked too; its upper bound is the page count less
    // one.
    try {
        p.sheets[1]->SetPageIndex(3);
        FAIL() << "no error";
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("3 is an invalid PageIndex value.  PageIndex must be between 0 and 2"));
    }
    EXPECT_THROW(p.sheets[1]->SetPageIndex(-1), EListError);
    TSimpleSheet loose;
    // Without a control the call has no effect and raises no error, even for 4.
    loose.SetPageIndex(4);
    EXPECT_EQ(loose.PageIndex(), -1);
}

TEST(SimplePageControl, FocusThatStaysKeepsThePage)
{
    ThreePages p;
    p.pc->SetActivePageIndex(0);
    p.edits[0]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), p.edits[0]);
    p.edits[0]->Refuse = true;
    // The editor takes the focus back, so the change must be given up with page 0 still active and
    // visible.
    p.pc->SetActivePageIndex(1);
    EXPECT_EQ(p.pc->ActivePageIndex(), 0);
    EXPECT_EQ(p.Shown(), 0);
    p.edits[0]->Refuse = false;
    p.pc->SetActivePageIndex(1);
    EXPECT_EQ(p.pc->ActivePageIndex(), 1);
}

TEST(SimplePageControl, FindNextPageWraps)
{
    ThreePages p;
    // The flag picks the direction: true goes forward, false backward.
    EXPECT_EQ(p.pc->FindNextPage(p.sheets[2], true), p.sheets[0]);
    EXPECT_EQ(p.pc->FindNextPage(p.sheets[0], false), p.sheets[2]);
    // Without a current page: forward starts at the first, backward at the last.
    EXPECT_EQ(p.pc->FindNextPage(nullptr, true), p.sheets[0]);
    EXPECT_EQ(p.pc->FindNextPage(nullptr, false), p.sheets[2]);
    TSimplePageControl empty;
    EXPECT_EQ(empty.FindNextPage(nullptr, true), nullptr);
}

} // namespace
