// The slot of a host interface and the scoped install, and the three seams
// every library shares: texts, user prompts and the clock.

#include "support/FakeUserPrompts.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/HostSlot.h"
#include "common/UserPrompts.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

// The smallest host that can tell who answers: each implementation returns one letter, so a test
// reads the state of the slot from a single character.
class INamed
{
  public:
    virtual ~INamed() = default;
    static THostSlot<INamed> &Slot();
    virtual char Name() const = 0;
};

class TNamed final : public INamed
{
  public:
    // The default '-' marks the neutral host, which the slot is given by type alone, without a
    // name.
    explicit TNamed(char name = '-') : FName(name) {}
    char Name() const override { return FName; }

  private:
    char FName;
};

THostSlot<INamed> &INamed::Slot()
{
    // Installs and Current() each call Slot() on their own, so every call has to reach the same
    // slot.
    return StaticHostSlot<INamed, TNamed>();
}

char Current()
{
    return INamed::Slot().Get().Name();
}

// Installs 'A', 'B', 'C' in that order, then ends them in the order given;
// after each end the slot must answer the host given.
struct TEndOrder {
    const char *name;
    std::array<int, 3> ends;          // indexes into A, B, C
    std::array<char, 3> answersAfter; // what the slot answers after each end
};

// Every order in which three installs can end.
const TEndOrder kEndOrders[] = {
    {"nested: last in, first out", {2, 1, 0}, {'B', 'A', '-'}},
    {"first in, first out", {0, 1, 2}, {'C', 'C', '-'}},
    {"middle, last, first", {1, 2, 0}, {'C', 'A', '-'}},
    {"middle, first, last", {1, 0, 2}, {'C', 'C', '-'}},
    {"last, first, middle", {2, 0, 1}, {'B', 'B', '-'}},
    {"first, last, middle", {0, 2, 1}, {'C', 'B', '-'}},
};

} // namespace

TEST(HostSlot, NothingInstalledAnswersTheNeutralHost)
{
    // Compares addresses, because the letter alone could also come from another host named '-'.
    EXPECT_EQ(&INamed::Slot().Get(), &INamed::Slot().Neutral());
    EXPECT_EQ(Current(), '-');
}

TEST(HostSlot, AnEndingInstallPutsBackOnlyWhatIsStillLive)
{
    TNamed a('A'), b('B'), c('C');
    // The hosts live outside the loop and so outlast the installs of every row; the slot refers to
    // them while they are installed.
    const std::array<INamed *, 3> hosts{&a, &b, &c};
    for (const TEndOrder &row : kEndOrders) {
        SCOPED_TRACE(row.name);
        // Held by pointer so that each install can end at a chosen moment. Plain locals could only
        // end in reverse order, which is just the first row of the table.
        std::array<std::unique_ptr<TScopedHost<INamed>>, 3> installs;
        for (size_t i = 0; i < installs.size(); ++i) {
            installs[i] = std::make_unique<TScopedHost<INamed>>(*hosts[i]);
            EXPECT_EQ(Current(), hosts[i]->Name());
        }
        for (size_t step = 0; step < row.ends.size(); ++step) {
            // Take the row "middle, first, last". Ending B leaves C in front, ending A changes
            // nothing visible, and ending C must give the neutral host, although B was the current
            // one when C was installed.
            installs[size_t(row.ends[step])].reset();
            EXPECT_EQ(Current(), row.answersAfter[step]) << "after end " << step;
        }
        // The next row installs into the same static slot, so each row has to leave it neutral.
        EXPECT_EQ(&INamed::Slot().Get(), &INamed::Slot().Neutral());
    }
}

TEST(HostSlot, TheNeutralHostAndTheSameHostCanBeInstalledOverAnother)
{
    TNamed a('A');
    const TScopedHost<INamed> first(a);
    {
        // A test that must run without the host of its fixture.
        const TScopedHost<INamed> none(INamed::Slot().Neutral());
        EXPECT_EQ(Current(), '-');
        {
            // This object is already installed further out. Ending this install must uncover the
            // neutral host and leave the outer install of the same object in force.
            const TScopedHost<INamed> again(a);
            EXPECT_EQ(Current(), 'A');
        }
        EXPECT_EQ(Current(), '-');
    }
    EXPECT_EQ(Current(), 'A');
}

TEST(HostSlot, ASlotOfItsOwnIsIndependentOfTheInterfacesSlot)
{
    TNamed neutral('N'), a('A');
    THostSlot<INamed> slot(neutral);
    {
        // The two-argument form installs into the given slot, while the one-argument form uses the
        // slot of the interface.
        const TScopedHost<INamed> installed(slot, a);
        EXPECT_EQ(slot.Get().Name(), 'A');
        EXPECT_EQ(Current(), '-');
    }
    EXPECT_EQ(slot.Get().Name(), 'N');
}

// ---- the shared seams --------------------------------------------------------

TEST(AppTexts, NeutralTextsAreTheFrenchDefaults)
{
    // If a host were still installed, the texts below would come from it and not from the
    // defaults.
    ASSERT_EQ(&AppTexts(), &IAppTexts::Slot().Neutral());
    EXPECT_EQ(AppTexts().Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer")),
              QStringLiteral("Enregistrer"));
    EXPECT_EQ(TranslateNM(QStringLiteral("la__Save"), QStringLiteral("Sauver")), QStringLiteral("Sauver"));
    EXPECT_EQ(AppTexts().ActiveLang(), 0);
}

TEST(Clock, TheNeutralClockIsTheSystemClockAndATestCanFixIt)
{
    const QDateTime before = QDateTime::currentDateTime();
    // Time moves on between calls, so the reading is held between two others instead of being
    // compared for equality.
    const QDateTime now = Clock().Now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());

    struct TFixedClock : IClock {
        QDateTime Now() const override { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); }
    } fixed;
    // Declared after the clock it installs, so it is destroyed first and the slot never refers to
    // a dead clock.
    const TScopedHost<IClock> installed(fixed);
    EXPECT_EQ(Clock().Now(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
}

namespace
{

// A Qt message handler is a plain function and cannot carry state, so it reaches the list of the
// running test through this pointer. While it is null, messages are dropped.
QStringList *gLogged = nullptr;

void CollectLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (gLogged)
        *gLogged << message;
}

} // namespace

TEST(UserPrompts, WithNobodyToAskQuestionsGetNoAnswerAndTroubleGoesToTheLog)
{
    ASSERT_EQ(&UserPrompts(), &IUserPrompts::Slot().Neutral());
    QStringList logged;
    gLogged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(CollectLog);
    InformUser(QStringLiteral("info"));
    WarnUser(QStringLiteral("warning"));
    ShowUserError(QStringLiteral("error"));
    const int yesNo = AskUser(QStringLiteral("question"), mtConfirmation, mbYesNo);
    const int okCancel = AskUser(QStringLiteral("sure?"), mtWarning, mbOKCancel);
    // The handler goes back before the checks run, and the pointer is cleared before the local
    // list it points to leaves scope.
    qInstallMessageHandler(previous);
    gLogged = nullptr;

    // Nothing that waits for a "yes" or an "OK" is done.
    EXPECT_EQ(yesNo, mrNone);
    EXPECT_EQ(okCancel, mrNone);
    // The kind of message decides what is logged: "info" and the mtConfirmation question leave no
    // trace, while the mtWarning question is logged although it was a question.
    EXPECT_EQ(logged,
              (QStringList{QStringLiteral("warning"), QStringLiteral("error"), QStringLiteral("sure?")}));
}

TEST(UserPrompts, TheFourWaysReachTheInstalledPromptsWithTheirKindAndButtons)
{
    FakeUserPrompts prompts;
    // Answers are handed out in this order, one for each question; the three calls that only
    // inform take none.
    prompts.Answers = {mrNo, mrYes};
    InformUser(QStringLiteral("i"));
    WarnUser(QStringLiteral("w"));
    ShowUserError(QStringLiteral("e"));
    EXPECT_EQ(AskUser(QStringLiteral("q1"), mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(AskUser(QStringLiteral("q2"), mtWarning, mbYesNo), mrYes);
    EXPECT_EQ(AskUser(QStringLiteral("q3"), mtWarning, mbYesNo), mrNone); // the script is used up

    struct TRow {
        const char *text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    const TRow expected[] = {
        {"i", mtInformation, mbOK}, {"w", mtWarning, mbOK},
        {"e", mtError, mbOK},       {"q1", mtConfirmation, mbYesNoCancel},
        {"q2", mtWarning, mbYesNo}, {"q3", mtWarning, mbYesNo},
    };
    // Must hold before the loop, which uses the same index on both lists.
    ASSERT_EQ(prompts.Prompts.size(), int(std::size(expected)));
    for (int i = 0; i < prompts.Prompts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prompts.Prompts[i].Text, QLatin1String(expected[i].text));
        EXPECT_EQ(prompts.Prompts[i].DlgType, expected[i].type);
        EXPECT_EQ(prompts.Prompts[i].Buttons, expected[i].buttons);
    }
    // Selects by kind and not by function, so the two warning questions join the text of WarnUser
    // in the order they were shown.
    EXPECT_EQ(prompts.Texts(mtWarning), (QStringList{"w", "q2", "q3"}));
}
