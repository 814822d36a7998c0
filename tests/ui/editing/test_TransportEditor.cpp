// The transport editor: legs per material, transport files, defaults, and
// what OK and Cancel do.

#include "PagesFixture.h"

#include "ui/editing/TransportEditor.h"

#include "common/AppTexts.h"
#include "common/widgets/FieldRanges.h"
#include "support/TypedCell.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// Works a transport editor without showing its dialogs and checks its legs, files, defaults and
// closing commands. Prepare loads a working copy, mt__Utr, and a category and then a material must
// be chosen before legs are added or counted. Edits stay in that copy until OK writes it to the
// user transports table; files and defaults replace it. Saved tells whether changes are pending,
// which decides whether Cancel asks. The tests queue the prompt answers beforehand and read back
// the prompts that were raised.
class TransportEditorTest : public PagesTest
{
  protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        Editor = std::make_unique<Tfm__TransportEditor>();
        // Replaces the file dialog. The function reads File when it is called, so a test can set
        // the path after the set-up.
        Editor->AskFileName = [this](bool, const QString &, const QString &) { return File; };
        Editor->Prepare();
    }
    void TearDown() override
    {
        // The editor is destroyed before the base fixture is taken down, because it works on data
        // that the fixture set up.
        Editor.reset();
        PagesTest::TearDown();
    }
    // Chooses the first category with at least n materials; false when none.
    bool CategoryWith(int n)
    {
        for (int i = 0; i < Editor->cbCategs->count(); ++i) {
            // The search leaves the category it found selected, and the tests rely on that
            // afterwards.
            Editor->ChooseCategory(i);
            if (Editor->Materials().size() >= n)
                return true;
        }
        return false;
    }
    int LegsOf(int materialRow)
    {
        // Counting also changes the selection: the material stays chosen, so a following AddLeg
        // goes to it.
        Editor->ChooseMaterial(materialRow);
        return Editor->LegCount();
    }

    std::unique_ptr<Tfm__TransportEditor> Editor;
    QString File;
};

TEST_F(TransportEditorTest, ANewLegTakesThirtyKilometresALossOfOneAndTheCurrentVehicle)
{
    ASSERT_TRUE(CategoryWith(1));
    Editor->ChooseMaterial(0);
    const int before = Editor->LegCount();
    const QString vehicle = Editor->CurrentVehicle();
    ASSERT_TRUE(Editor->Saved());
    Editor->AddLeg();
    ASSERT_EQ(Editor->LegCount(), before + 1);
    // A new leg is appended, so its index equals the number of legs there were before.
    const TMemRecordRef leg = Editor->mt__Utr.RecordAt(before);
    EXPECT_EQ(leg.AsInteger(QStringLiteral("Distance")), 30);
    EXPECT_EQ(leg.AsInteger(QStringLiteral("Loss")), 1);
    EXPECT_EQ(leg.AsString(QStringLiteral("id_vehicle")), vehicle);
    EXPECT_EQ(leg.AsString(QStringLiteral("id_mat")), Editor->CurrentMaterial());
    EXPECT_FALSE(Editor->Saved());
}

// A new leg is whole: after a leg without its vehicle (as a transports
// file may hold it) it takes the first vehicle of the list, and the leg
// without one stays as it stands through OK. Without a vehicle to choose no
// leg can be added, and the command says why.
TEST_F(TransportEditorTest, ANewLegAlwaysHasAVehicle)
{
    ASSERT_TRUE(CategoryWith(1));
    Editor->ChooseMaterial(0);
    Editor->AddLeg();
    const int bare = Editor->LegCount() - 1;
    Editor->SetLegVehicle(bare, QString());
    Editor->ShowLegs();
    // A new leg normally copies the vehicle of the current one. Making the bare leg current leaves
    // nothing to copy, which forces the choice of the list's first vehicle.
    Editor->gdTransports->setCurrentCell(bare, 1);
    ASSERT_EQ(Editor->CurrentVehicle(), QString());
    Editor->AddLeg();
    ASSERT_EQ(Editor->LegCount(), bare + 2);
    auto *vehicles = qobject_cast<QComboBox *>(Editor->gdTransports->cellWidget(bare + 1, 0));
    ASSERT_NE(vehicles, nullptr);
    ASSERT_GT(vehicles->count(), 0);
    EXPECT_EQ(Editor->mt__Utr.RecordAt(bare + 1).AsString(QStringLiteral("id_vehicle")),
              vehicles->itemData(0).toString());

    const QString material = Editor->CurrentMaterial();
    // The answer is queued in case OK asks about using the user transports; No leaves the
    // project's choice alone.
    Prompts->Answers = {mrNo};
    Editor->bb__okClick();
    int kept = 0;
    TMemTable &user = *dmLCA->mtUTransports();
    // Looks in the table that OK wrote, not in the working copy. A count of one means that the
    // bare leg was kept and the leg added after it did get its vehicle.
    for (int r = 0; r < user.RecordCount(); ++r)
        if (user.RecordAt(r).AsString(QStringLiteral("id_mat")) == material &&
            user.RecordAt(r).AsString(QStringLiteral("id_vehicle")).isEmpty())
            ++kept;
    EXPECT_EQ(kept, 1);

    dmLCA->mtVehicle()->EmptyTable();
    // The editor is prepared again so that it takes in the emptied vehicle table.
    Editor->Prepare();
    ASSERT_TRUE(CategoryWith(1));
    Editor->ChooseMaterial(0);
    const int legs = Editor->LegCount();
    EXPECT_FALSE(Editor->bbAddLeg->isEnabled());
    EXPECT_TRUE(Editor->bbAddLeg->toolTip().contains(QString::fromUtf8("Véhicule")))
        << Editor->bbAddLeg->toolTip().toStdString();
    // Called directly, past the disabled button, to show that the command itself refuses as well.
    Editor->AddLeg();
    EXPECT_EQ(Editor->LegCount(), legs);
}

// The legs keep whole kilometres and per cents: a whole number within the
// range is stored and shown; anything else, a decimal included, is refused
// with the range, as a number field refuses it, and the cell shows the
// stored value again.
TEST_F(TransportEditorTest, TypedDistancesAndLossesAreStoredAsShown)
{
    ASSERT_TRUE(CategoryWith(1));
    Editor->ChooseMaterial(0);
    Editor->AddLeg();
    const int row = Editor->LegCount() - 1;
    const TFieldKind km = TFieldKind::Distance, loss = TFieldKind::Loss;
    // The cases run on one leg, so the stored value carries over from line to line, starting at 30
    // and 1. The text 13,0 is refused although its value is whole, leaving the 12 stored before
    // it, while the blanks around 250 are ignored.
    const struct {
        int column;
        const char *typed;
        int stored;
        std::optional<TFieldKind> range; // said when refused
    } cases[] = {
        {1, "12,5", 30, km},   {1, "12.5", 30, km}, {1, "12", 12, {}},    {1, "13,0", 12, km},
        {1, "abc", 12, km},    {1, "-3", 12, km},   {1, "40001", 12, km}, {1, "", 12, km},
        {1, " 250 ", 250, {}}, {2, "2,4", 1, loss}, {2, "2", 2, {}},      {2, "100", 2, loss},
        {2, "-3", 2, loss},    {2, "0", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.typed);
        Prompts->Prompts.clear();
        // The text goes through the cell's editor, so the checking and refusal that a user meets
        // are what is tested.
        ASSERT_TRUE(TypeIntoNumberCell(*Editor->gdTransports,
                                       Editor->gdTransports->model()->index(row, c.column),
                                       QString::fromUtf8(c.typed)));
        const QString field = c.column == 1 ? QStringLiteral("Distance") : QStringLiteral("Loss");
        EXPECT_EQ(Editor->mt__Utr.RecordAt(row).AsInteger(field), c.stored);
        EXPECT_EQ(Editor->gdTransports->item(row, c.column)->text(), QString::number(c.stored));
        if (c.range) {
            ASSERT_EQ(Prompts->Prompts.size(), 1);
            const TFieldRange range = FieldRange(*c.range);
            EXPECT_EQ(Prompts->Prompts[0].Text, TNumericEdit::RefusalMessage(QString::fromUtf8(c.typed),
                                                                             range.Lower, range.Upper, true));
            EXPECT_EQ(Prompts->Prompts[0].DlgType, mtError);
        } else {
            EXPECT_TRUE(Prompts->Prompts.isEmpty());
        }
    }
}

// The shipped vehicle tables offer their vehicles, and the one chosen in
// a leg's list is the leg's vehicle.
TEST_F(TransportEditorTest, AVehicleIsChosenFromTheShippedTables)
{
    ASSERT_TRUE(CategoryWith(1));
    Editor->ChooseMaterial(0);
    Editor->AddLeg();
    const int row = Editor->LegCount() - 1;
    auto *vehicles = qobject_cast<QComboBox *>(Editor->gdTransports->cellWidget(row, 0));
    ASSERT_NE(vehicles, nullptr);
    ASSERT_GT(vehicles->count(), 1);
    // Picks an entry that differs from the current one, so that the choice is a real change; this
    // is why the list needs more than one vehicle.
    const int other = vehicles->currentIndex() == 1 ? 0 : 1;
    vehicles->setCurrentIndex(other);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to stand for the
    // user's choice.
    emit vehicles->activated(other);
    EXPECT_EQ(Editor->mt__Utr.RecordAt(row).AsString(QStringLiteral("id_vehicle")),
              vehicles->itemData(other).toString());
}

TEST_F(TransportEditorTest, AFileKeepsTheLegsOfEveryMaterial)
{
    ASSERT_TRUE(CategoryWith(2));
    const int category = Editor->cbCategs->currentIndex();
    const int a = LegsOf(0);
    Editor->AddLeg();
    Editor->AddLeg();
    // Of the two legs just added, at indexes a and a + 1, the second gets a distance other than
    // the default 30, so that the file can be seen to keep values and not just counts.
    Editor->SetLegDistance(a + 1, 120);
    const int b = LegsOf(1);
    Editor->AddLeg();
    QTemporaryDir dir;
    File = dir.filePath(QStringLiteral("legs.tsp"));
    Editor->tbSaveClick();
    EXPECT_TRUE(Editor->Saved());

    // A fresh editor over the defaults reads the file back.
    Tfm__TransportEditor other;
    // The copied function still refers to the fixture, so this editor opens the very file that the
    // first one saved.
    other.AskFileName = Editor->AskFileName;
    other.Prepare();
    other.ChooseCategory(category);
    // Adds a pending change before the file is opened, so that the Saved state is false
    // beforehand.
    other.AddLeg();
    other.tbOpenClick();
    // Opening a file leaves the question of Cancel as it was.
    EXPECT_FALSE(other.Saved());
    other.ChooseCategory(category);
    other.ChooseMaterial(0);
    // The expected counts are those the first editor had when it saved: two legs more than at the
    // start for the first material, one more for the second.
    EXPECT_EQ(other.LegCount(), a + 2);
    EXPECT_EQ(other.mt__Utr.RecordAt(a + 1).AsInteger(QStringLiteral("Distance")), 120);
    other.ChooseMaterial(1);
    EXPECT_EQ(other.LegCount(), b + 1);

    Tfm__TransportEditor clean;
    clean.AskFileName = Editor->AskFileName;
    clean.Prepare();
    clean.tbOpenClick();
    // Without an edit beforehand the state is true and stays true, the counterpart of the check
    // above.
    EXPECT_TRUE(clean.Saved());
}

TEST_F(TransportEditorTest, OkAsksToUseTheUserTransportsOnlyWhenTheProjectUsesTransports)
{
    struct TCase {
        TLCATransportType use;
        int answer;
        int prompts;
        TLCATransportType after;
        bool modified;
    };
    // In the first case no question is asked, so its answer goes unused. Yes switches the project
    // to the user transports and marks it; No leaves both as they were.
    const TCase cases[] = {
        {TLCATransportType::LCATransportNone, mrYes, 0, TLCATransportType::LCATransportNone, false},
        {TLCATransportType::LCATRansportStd, mrYes, 1, TLCATransportType::LCATransportUser, true},
        {TLCATransportType::LCATRansportStd, mrNo, 1, TLCATransportType::LCATRansportStd, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.use));
        Project().LCACalcOpts.useTransport = c.use;
        Project().ResetModified(false);
        Prompts->Prompts.clear();
        Prompts->Answers = {c.answer};
        // Each pass starts again from a freshly prepared working copy.
        Editor->Prepare();
        ASSERT_TRUE(CategoryWith(1));
        Editor->AddLeg();
        // The total covers all materials, not just the chosen one. OK must write every leg
        // whichever answer is given, since the question concerns only the project's use of them.
        const int legs = Editor->mt__Utr.TotalRecordCount();
        Editor->bb__okClick();
        EXPECT_EQ(dmLCA->mtUTransports()->TotalRecordCount(), legs);
        EXPECT_EQ(Prompts->Prompts.size(), c.prompts);
        if (c.prompts > 0) {
            EXPECT_EQ(Prompts->Prompts[0].Text,
                      AppTexts().Translate(QStringLiteral("changeTransport"), QStringLiteral("unused")));
        }
        EXPECT_EQ(Project().LCACalcOpts.useTransport, c.after);
        EXPECT_EQ(Project().GetModified(), c.modified);
    }
}

TEST_F(TransportEditorTest, TheDefaultsReplaceTheWorkingCopyAfterYes)
{
    ASSERT_TRUE(CategoryWith(1));
    Editor->AddLeg();
    const int edited = Editor->mt__Utr.TotalRecordCount();
    Prompts->Answers = {mrNo};
    Editor->cd__DefautClick();
    // After No the added leg is still there.
    EXPECT_EQ(Editor->mt__Utr.TotalRecordCount(), edited);
    Prompts->Answers = {mrYes};
    Editor->cd__DefautClick();
    // After Yes the working copy has as many legs as the default transports table, so the added
    // leg is gone.
    EXPECT_EQ(Editor->mt__Utr.TotalRecordCount(), dmLCA->mtTransports()->RecordCount());
}

TEST_F(TransportEditorTest, CancelAsksOnlyAfterAChange)
{
    // Nothing has changed yet, so Cancel returns true, meaning the editor may close, without
    // asking.
    EXPECT_TRUE(Editor->bb__CancelClick());
    EXPECT_TRUE(Prompts->Prompts.isEmpty());
    ASSERT_TRUE(CategoryWith(1));
    Editor->AddLeg();
    Prompts->Answers = {mrNo};
    // With a pending leg the question is asked, and No returns false so that the editor stays
    // open.
    EXPECT_FALSE(Editor->bb__CancelClick());
    ASSERT_EQ(Prompts->Prompts.size(), 1);
    EXPECT_EQ(Prompts->Prompts[0].Text,
              AppTexts().Translate(QStringLiteral("msgConfirmCancelTransports"), QStringLiteral("unused")));
}

} // namespace
