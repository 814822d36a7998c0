/*
 * Runs callables that throw through Guarded and checks who gets the message. An error goes up from
 * the widget to an enclosing window that implements IErrorDisplay, and to the program's prompts
 * when there is none; EAbort ends the callable without a message. In each case control returns to
 * the caller. The tests watch both ends, a scripted window and fake prompts, so a message shown
 * twice or in the wrong place fails them.
 */
#include "support/FakeUserPrompts.h"

#include "common/widgets/Guarded.h"
#include "common/widgets/SimplePageControl.h"

#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <type_traits>

// Checked at compile time: a handler that catches EAppError by reference catches list errors too.
static_assert(std::is_base_of_v<EAppError, EListError>);

namespace
{
// A window that shows errors the way the main window does, scripted.
class ScriptedWindow : public QWidget, public IErrorDisplay
{
  public:
    QStringList Errors;
    void DisplayError(const QString &Text) override { Errors << Text; }
};

TEST(Guarded, AnErrorInsideAWindowIsShownByThatWindowAndAnAbortByNobody)
{
    FakeUserPrompts prompts;
    ScriptedWindow window;
    // The plain page between button and window displays no errors, so the search has to go on past
    // the direct parent.
    auto *page = new QWidget(&window);
    auto *button = new QPushButton(page);

    struct Case {
        const char *name;
        std::function<void()> fn;
        QStringList shown;
        bool finishes = false;
    };
    const QString accented = QStringLiteral("Impossible d'ouvrir « maison.pird »");
    const Case cases[] = {
        {"nothing raised", [] {}, {}, true},
        {"program error", [&] { throw EFileError(accented); }, {accented}},
        {"conversion error",
         [] { throw EConvertError(QStringLiteral("'abc' is not a valid value")); },
         {QStringLiteral("'abc' is not a valid value")}},
        {"standard library error",
         [] { throw std::out_of_range("List index out of bounds (4)"); },
         {QStringLiteral("List index out of bounds (4)")}},
        {"silent abort", [] { throw EAbort(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.Errors.clear();
        bool finished = false;
        // The flag is set after the call, so it stays false when the callable throws: Guarded ends
        // the callable there and does not resume it.
        Guarded(button, [&] {
            c.fn();
            finished = true;
        });
        EXPECT_EQ(window.Errors, c.shown);
        EXPECT_EQ(finished, c.finishes);
    }
    // The window showed everything; the program's prompts saw nothing.
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

TEST(Guarded, ADialogOverTheWindowShowsItsErrorsThroughTheWindow)
{
    FakeUserPrompts prompts;
    ScriptedWindow window;
    // A dialog is a top-level window itself; the search must follow its parent and not stop at the
    // first window.
    QDialog dialog(&window);
    Guarded(&dialog, [] { throw EAppError(QStringLiteral("dialog failed")); });
    EXPECT_EQ(window.Errors, QStringList{QStringLiteral("dialog failed")});
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

TEST(Guarded, WithoutAWindowThatShowsErrorsTheProgramsPromptsShowThem)
{
    {
        FakeUserPrompts prompts;
        QWidget lonely;
        Guarded(&lonely, [] { throw EFileError(QStringLiteral("no window")); });
        Guarded(nullptr, [] { throw EFileError(QStringLiteral("no widget")); });
        Guarded(&lonely, [] { throw EAbort(); });
        EXPECT_EQ(prompts.Texts(mtError),
                  (QStringList{QStringLiteral("no window"), QStringLiteral("no widget")}));
        // Three calls leave two prompts: this count covers prompts of every type, so the abort did
        // not show up as another kind of message either.
        EXPECT_EQ(prompts.Prompts.size(), 2);
    }
}

// The page control runs its pages' show and hide handlers guarded.
TEST(Guarded, APageHandlerThatFailsIsShownAndOneThatAbortsIsNot)
{
    FakeUserPrompts prompts;
    ScriptedWindow window;
    auto *layout = new QVBoxLayout(&window);
    auto *pc = new TSimplePageControl(&window);
    layout->addWidget(pc);
    auto *failing = new TSimpleSheet(pc);
    auto *aborting = new TSimpleSheet(pc);
    QObject::connect(failing, &TSimpleSheet::OnShow,
                     [] { throw EMemTableError(QStringLiteral("Field 'x' not found")); });
    QObject::connect(aborting, &TSimpleSheet::OnShow, [] { throw EAbort(); });
    window.show();
    // A page counts as visible only when its ancestors are shown, so the window comes first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    pc->SetActivePage(failing);
    // The handler's exception does not stop the page switch.
    EXPECT_TRUE(failing->isVisible());
    EXPECT_EQ(window.Errors, QStringList{QStringLiteral("Field 'x' not found")});

    pc->SetActivePage(aborting);
    EXPECT_TRUE(aborting->isVisible());
    // Still the one message of the failing page; the abort added none.
    EXPECT_EQ(window.Errors.size(), 1);
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}
} // namespace
