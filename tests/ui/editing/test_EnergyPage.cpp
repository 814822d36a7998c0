// The energy page and its energy vectors dialog.

#include "PagesFixture.h"

#include "ui/editing/EnergyPage.h"
#include "ui/editing/EnergyVectorsDialog.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/widgets/NumericEdit.h"
#include "project/PirdEnergy.h"
#include "support/TypedCell.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Builds a vector as the project holds it: cover and efficiency are fractions here, so 0.6 means
// 60 %. The dialog's SetCover and SetEfficiency take percent instead, and mixing the two scales
// puts a test off by a factor of 100.
TLCAEnergyVector Vector(const char *guid, double cover, double efficiency)
{
    TLCAEnergyVector v;
    v.input.guid = StrToGUIDLoose(QString::fromLatin1(guid));
    v.input.cover = cover;
    v.input.efficiency = efficiency;
    return v;
}

// Tests that need starting values write them into Energy() before calling Open(), because the page
// reads the project when it is shown.
class EnergyPageTest : public PagesTest
{
  protected:
    TEnergyEditPage &Page() { return *Pages->EnergyPage; }
    TPirdEnergy &Energy() { return *Project().energy(); }
    // The modified flag and the recorded calls are cleared last, after the page is shown, so that
    // a test counts only what its own edits cause.
    void Open()
    {
        Host.Focused = &Energy();
        Pages->ShowEnergyPage(Host);
        Project().ResetModified(false);
        Host.Results.Calls.clear();
    }
};

TEST_F(EnergyPageTest, EachConsumptionAndUnitWritesItsUse)
{
    Open();
    // The same tag indexes edConso, cbUnits and Use(), and the tests here rely on 0 being heating,
    // 1 domestic hot water and 2 cooling. Each tag gets its own number, 10 to 15, so a field wired
    // to the wrong use shows up.
    for (int tag = 0; tag < 6; ++tag) {
        SCOPED_TRACE(tag);
        Host.Results.Calls.clear();
        Project().ResetModified(false);
        Page().edConso[std::size_t(tag)]->ImmediateSetValue(true, 10.0 + tag);
        EXPECT_DOUBLE_EQ(TEnergyEditPage::Use(Energy().input, tag).consumption, 10.0 + tag);
        Page().cbUnits[std::size_t(tag)]->setCurrentIndex(1);
        // The handler is called by hand after the index is set. The count of 2 below is one
        // recalculation for the number and one for the unit, so setting the index alone must not
        // add a third.
        Page().cbHeating__ConsoUnitChange(tag);
        EXPECT_EQ(TEnergyEditPage::Use(Energy().input, tag).unity, TLCAEnergyUnity::enMJ_ym2);
        EXPECT_EQ(Host.Results.Calls.count(QStringLiteral("RefreshEnergyLCA")), 2);
        EXPECT_TRUE(Project().GetModified());
    }
    // The number stays when only its unit changes.
    EXPECT_DOUBLE_EQ(Energy().input.heating.consumption, 10.0);
    // Other uses untouched by one use's edit.
    Page().edConso[0]->ImmediateSetValue(true, 99);
    // Tag 1 received 10 + 1 = 11 in the loop, and writing 99 to heating must leave that as it is.
    EXPECT_DOUBLE_EQ(Energy().input.dhw.consumption, 11.0);
}

TEST_F(EnergyPageTest, TheFillWritesNothingBack)
{
    // Seeded before Open() so that the fill has something to show. Unit index 2 of the combo box
    // stands for enKwh_y, as index 1 stands for enMJ_ym2 in the test above.
    Energy().input.cooling.consumption = 7;
    Energy().input.cooling.unity = TLCAEnergyUnity::enKwh_y;
    Open();
    EXPECT_DOUBLE_EQ(Page().edConso[2]->Value(), 7);
    EXPECT_EQ(Page().cbUnits[2]->currentIndex(), 2);
    EXPECT_FALSE(Project().GetModified());
}

TEST_F(EnergyPageTest, TheElectricityVectorsAreSharedByTheThreeElectricUses)
{
    Open();
    // EditVectors is a replaceable hook that takes the place of the modal dialog: it edits the use
    // by reference and returns the text of the names. The consumer passed is the common
    // electricity one, not the single use whose button was clicked.
    Page().EditVectors = [](TLCAEnergy &use, TLCAConsumer consumer, TLCANorm) {
        EXPECT_EQ(consumer, TLCAConsumer::enELectricity);
        use.vectors = {Vector("{11111111-1111-1111-1111-111111111111}", 0.6, 1),
                       Vector("{22222222-2222-2222-2222-222222222222}", 0.4, 0.9)};
        return QStringLiteral("A - B");
    };
    Page().cmdAddVector[3]->click();
    EXPECT_EQ(Energy().input.ventilation.vectors, Energy().input.lighting.vectors);
    EXPECT_EQ(Energy().input.equipment.vectors, Energy().input.lighting.vectors);
    // The two comparisons above would also hold for three empty lists, so the size proves that the
    // vectors really arrived. Heating is the control: it is not electric and must stay out of the
    // sharing.
    EXPECT_EQ(Energy().input.lighting.vectors.size(), 2);
    EXPECT_TRUE(Energy().input.heating.vectors.isEmpty());
    EXPECT_TRUE(Project().GetModified());
}

// Closing the vectors dialog without confirming it changes nothing: the
// use keeps its vectors, nothing is recalculated, the project is not marked.
// Confirming it with the vectors unchanged marks nothing either.
TEST_F(EnergyPageTest, ClosingTheVectorsDialogWithoutOkChangesNothing)
{
    Energy().input.heating.vectors = {Vector("{11111111-1111-1111-1111-111111111111}", 1, 1)};
    const TLCAEnergy before = Energy().input.heating;
    Open();
    // The timer has to be queued before the click. The click opens a modal dialog and does not
    // return until it closes, so the rejection must run from the dialog's own event loop; queued
    // afterwards, it would never be reached.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            static_cast<QDialog *>(dialog)->reject();
    });
    Page().cmdAddVector[0]->click();
    EXPECT_EQ(Energy().input.heating.vectors, before.vectors);
    EXPECT_FALSE(Project().GetModified());
    EXPECT_EQ(Host.Results.Calls.count(QStringLiteral("RefreshEnergyLCA")), 0);

    // A hook that returns a name but leaves the use alone plays the part of OK without a change.
    // The project may be marked only when the vectors differ, not because a text came back.
    Page().EditVectors = [](TLCAEnergy &, TLCAConsumer, TLCANorm) { return QStringLiteral("A"); };
    Page().cmdAddVector[0]->click();
    EXPECT_FALSE(Project().GetModified());
}

TEST_F(EnergyPageTest, TheCalculatorShowsThePageAgain)
{
    Open();
    // The hook changes the project behind the page's back, as the calculator would. The field can
    // show 42 only if the page refills itself once the hook returns, and that return must cost
    // exactly one recalculation.
    Page().ShowPredim = [this] { Energy().input.heating.consumption = 42; };
    Page().cd__Predim->click();
    EXPECT_DOUBLE_EQ(Page().edConso[0]->Value(), 42);
    EXPECT_EQ(Host.Results.Calls.count(QStringLiteral("RefreshEnergyLCA")), 1);
}

// ---- the vectors dialog ----------------------------------------------------------------------------

class EnergyVectorsTest : public PagesTest
{
  protected:
    // "Ajouter" and the first vector of the list chosen in the new row.
    void AddRow()
    {
        // The new row is appended, hence RowCount() - 1. Choices() mixes headers with vectors and
        // ChooseVector takes an index into that whole list, so headers are skipped without
        // renumbering. Repeated calls pick the same vector, which means that rows sharing a vector
        // are accepted.
        Dialog.bb__AddClick();
        const int row = Dialog.RowCount() - 1;
        for (int i = 0; i < Dialog.Choices().size(); ++i)
            if (!Dialog.Choices()[i].isHeader) {
                Dialog.ChooseVector(row, i);
                return;
            }
        ADD_FAILURE() << "no vector to choose";
    }

    // Prepare() ties the dialog to this object and bb__OkClick() writes into it without being
    // handed it again. Declared before Dialog, it is destroyed after it.
    TLCAEnergy Use;
    TfmEnergyVectors Dialog;
};

// Without a vector in the LCA data, no row could be filled: "Ajouter" is off
// and says why.
TEST_F(EnergyVectorsTest, WithoutVectorsToChooseNoRowCanBeAdded)
{
    // The first Prepare() shows that the button is on with the normal data, so the later refusal
    // comes from the emptied table. Prepare() must run again because that is where the button's
    // state is worked out.
    Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
    EXPECT_TRUE(Dialog.bb__Add->isEnabled());
    ASSERT_NE(dmLCA, nullptr);
    dmLCA->mtEnergy()->EmptyTable();
    Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
    ASSERT_EQ(Dialog.RowCount(), 0);
    EXPECT_FALSE(Dialog.bb__Add->isEnabled());
    EXPECT_TRUE(Dialog.bb__Add->toolTip().contains(QStringLiteral("Vecteur énergétique")))
        << Dialog.bb__Add->toolTip().toStdString();
}

TEST_F(EnergyVectorsTest, TheCoversMayNotExceedAHundredPerCent)
{
    // The first row covers 60 %, so a second of 50 gives 110 and is refused, while 40 gives
    // exactly 100 and passes without any message.
    const std::pair<double, bool> cases[] = {{50, false}, {40, true}};
    for (const auto &[second, accepted] : cases) {
        SCOPED_TRACE(second);
        Use.vectors.clear();
        Prompts->Prompts.clear();
        Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
        AddRow();
        AddRow();
        Dialog.SetCover(0, 60);
        Dialog.SetCover(1, second);
        Dialog.SetEfficiency(0, 90);
        Dialog.SetEfficiency(1, 100);
        EXPECT_EQ(Dialog.bb__OkClick(), accepted);
        if (accepted) {
            ASSERT_EQ(Use.vectors.size(), 2);
            EXPECT_DOUBLE_EQ(Use.vectors[0].input.cover, 0.6);
            EXPECT_DOUBLE_EQ(Use.vectors[0].input.efficiency, 0.9);
            EXPECT_DOUBLE_EQ(Use.vectors[1].input.cover, 0.4);
            EXPECT_TRUE(Prompts->Prompts.isEmpty());
        } else {
            // The dialog still has two rows here, but a refused OK must not have written even one
            // of them into the use.
            EXPECT_TRUE(Use.vectors.isEmpty());
            ASSERT_EQ(Prompts->Prompts.size(), 1);
            EXPECT_EQ(Prompts->Prompts[0].Text,
                      AppTexts().Translate(QStringLiteral("msgPercentSumInvalid"), QStringLiteral("unused")));
        }
    }
}

// What no vector covers counts nothing: covers below 100 % are said, and
// the user keeps them or goes back to the table.
TEST_F(EnergyVectorsTest, CoversBelowAHundredPerCentAreSaid)
{
    // The covers are 60 + 27.5 = 87.5, so the question comes up in both rounds and only the answer
    // differs: No stores nothing and makes OK fail, Yes stores both rows.
    const std::pair<int, bool> answers[] = {{mrNo, false}, {mrYes, true}};
    for (const auto &[answer, accepted] : answers) {
        SCOPED_TRACE(answer);
        Use.vectors.clear();
        Prompts->Prompts.clear();
        Prompts->Answers = {answer};
        Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
        AddRow();
        AddRow();
        Dialog.SetCover(0, 60);
        Dialog.SetCover(1, 27.5);
        Dialog.SetEfficiency(0, 90);
        Dialog.SetEfficiency(1, 100);
        EXPECT_EQ(Dialog.bb__OkClick(), accepted);
        ASSERT_EQ(Prompts->Prompts.size(), 1);
        EXPECT_EQ(Prompts->Prompts[0].Text,
                  QStringLiteral("La somme des % est de 87.5%: le reste de la consommation n'est couvert par "
                                 "aucun vecteur et n'est pas compté. Continuer ?"));
        EXPECT_EQ(Prompts->Prompts[0].DlgType, mtWarning);
        EXPECT_EQ(Use.vectors.size(), accepted ? 2 : 0);
    }
}

// A cell keeps what it can store: typed text that is no share is refused
// with its range and the stored value shows again.
TEST_F(EnergyVectorsTest, TypedCellsStoreWhatTheyShowOrAreRefused)
{
    // Column 2 is the cover and column 3 the efficiency. A cover stops at 100, so 101 is refused,
    // but an efficiency may go beyond it: 350 is stored as 3.5. Point and comma both work as the
    // decimal sign.
    const struct {
        int column;
        const char *typed;
        double stored; // percent; < 0: refused
    } rows[] = {
        {2, "12.5", 12.5}, {2, "12,5", 12.5}, {2, "abc", -1}, {2, "-3", -1}, {2, "101", -1},
        {2, "", -1},       {3, "350", 350},   {3, "abc", -1}, {3, "-1", -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " in column " + std::to_string(row.column));
        Use.vectors.clear();
        Prompts->Prompts.clear();
        Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
        AddRow();
        Dialog.SetCover(0, 40);
        Dialog.SetEfficiency(0, 90);
        const QString before = Dialog.dgVectors->item(0, row.column)->text();
        ASSERT_TRUE(TypeIntoNumberCell(*Dialog.dgVectors, Dialog.dgVectors->model()->index(0, row.column),
                                       QString::fromLatin1(row.typed)));
        if (row.stored >= 0) {
            EXPECT_TRUE(Prompts->Prompts.isEmpty());
            // The only row covers 12.5 or 40 %, so OK asks about the uncovered rest and needs a
            // Yes before it stores anything.
            Prompts->Answers = {mrYes};
            ASSERT_TRUE(Dialog.bb__OkClick());
            ASSERT_EQ(Use.vectors.size(), 1);
            const double stored =
                row.column == 2 ? Use.vectors[0].input.cover : Use.vectors[0].input.efficiency;
            EXPECT_DOUBLE_EQ(stored, row.stored / 100);
        } else {
            ASSERT_EQ(Prompts->Prompts.size(), 1);
            EXPECT_TRUE(Prompts->Prompts[0].Text.startsWith(
                QStringLiteral("La valeur « %1 » est refusée.").arg(QString::fromLatin1(row.typed))))
                << Prompts->Prompts[0].Text.toStdString();
            // A refused entry must leave both the shown text and the value behind it. The OK that
            // follows proves the second part: the 40 and 90 set earlier come out as 0.4 and 0.9.
            EXPECT_EQ(Dialog.dgVectors->item(0, row.column)->text(), before);
            Prompts->Answers = {mrYes};
            ASSERT_TRUE(Dialog.bb__OkClick());
            EXPECT_DOUBLE_EQ(Use.vectors[0].input.cover, 0.4);
            EXPECT_DOUBLE_EQ(Use.vectors[0].input.efficiency, 0.9);
        }
    }
}

// Shares that add up to 100 as typed are taken as 100, whatever the
// rounding of their sum.
TEST_F(EnergyVectorsTest, SharesThatAddUpToAHundredAsTypedAreWhole)
{
    Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
    // 33.4 + 33.3 + 33.3 is 100 on paper, but doubles cannot hold these shares exactly. Without a
    // tolerance a tiny excess would be refused and a tiny shortfall would raise the question; the
    // empty prompt list rules out both.
    const double shares[] = {33.4, 33.3, 33.3};
    for (int i = 0; i < 3; ++i) {
        AddRow();
        Dialog.SetCover(i, shares[i]);
        Dialog.SetEfficiency(i, 100);
    }
    EXPECT_TRUE(Dialog.bb__OkClick());
    EXPECT_TRUE(Prompts->Prompts.isEmpty());
    EXPECT_EQ(Use.vectors.size(), 3);
}

TEST_F(EnergyVectorsTest, AnEfficiencyOfZeroIsRefused)
{
    Dialog.Prepare(Use, TLCAConsumer::enDHW, TLCANorm::cnMinergieEco);
    AddRow();
    AddRow();
    // Row 0 gets a cover but no efficiency, so it keeps the one an added row starts with. The
    // single prompt shows that the efficiency refusal ends the check, with no question about the
    // covers on top.
    Dialog.SetCover(0, 50);
    Dialog.SetEfficiency(1, 80);
    EXPECT_FALSE(Dialog.bb__OkClick());
    ASSERT_EQ(Prompts->Prompts.size(), 1);
    EXPECT_EQ(Prompts->Prompts[0].Text,
              AppTexts().Translate(QStringLiteral("msgEff0"), QStringLiteral("unused")));
    EXPECT_TRUE(Use.vectors.isEmpty());
}

// Only whole rows are stored: a row added without its vector is refused,
// named by its number, and the use keeps what it held. A row the use held
// without its vector (as a file may hold it) is kept as it stands while
// another row's edit is stored; what the user did not change keeps its
// digits and its renovation mark.
TEST_F(EnergyVectorsTest, ARowAddedWithoutItsVectorIsRefusedAndAStoredOneKept)
{
    const QString a = dmLCA->mtEnergy()->RecordAt(1).AsString(QStringLiteral("uqid"));
    // 0.013 is chosen because going to percent and back, 0.013 to 1.3 to 0.013, can change the
    // last digit of a double. The cover is therefore compared with EXPECT_EQ further down, which
    // allows no rounding.
    TLCAEnergyVector pellets = Vector(a.toLatin1().constData(), 0.013, 0.9);
    pellets.input.renovated = true;
    const TLCAEnergyVector none = Vector("{00000000-0000-0000-0000-000000000000}", 0, 1);

    Use.vectors = {pellets};
    Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
    Dialog.bb__AddClick();
    // With a valid efficiency, the missing vector is the only thing wrong with the new row. The
    // message counts rows from 1, so index 1 is reported as "Ligne 2".
    Dialog.SetEfficiency(1, 100);
    EXPECT_FALSE(Dialog.bb__OkClick());
    ASSERT_EQ(Prompts->Prompts.size(), 1);
    EXPECT_EQ(Prompts->Prompts[0].Text.toStdString(), "Ligne 2 : aucun vecteur énergétique n'est choisi");
    EXPECT_EQ(Prompts->Prompts[0].DlgType, mtError);
    ASSERT_EQ(Use.vectors.size(), 1);
    EXPECT_EQ(Use.vectors[0].input, pellets.input);

    Use.vectors = {pellets, none};
    Prompts->Prompts.clear();
    Prompts->Answers = {mrYes};
    Dialog.Prepare(Use, TLCAConsumer::enHeating, TLCANorm::cnMinergieEco);
    // Only the efficiency of row 0 is edited. The covers add up to 1.3 %, which is why a Yes is
    // waiting, and the second row must pass although an added row in the same state was refused
    // above.
    Dialog.SetEfficiency(0, 95);
    EXPECT_TRUE(Dialog.bb__OkClick());
    ASSERT_EQ(Use.vectors.size(), 2);
    EXPECT_EQ(Use.vectors[1].input, none.input);
    EXPECT_EQ(Use.vectors[0].input.guid, pellets.input.guid);
    EXPECT_EQ(Use.vectors[0].input.cover, 0.013);
    EXPECT_DOUBLE_EQ(Use.vectors[0].input.efficiency, 0.95);
    EXPECT_TRUE(Use.vectors[0].input.renovated);
}

TEST_F(EnergyVectorsTest, AnEmptyTableLeavesTheUseWithoutVectors)
{
    Use.vectors = {Vector("{11111111-1111-1111-1111-111111111111}", 1, 1)};
    Dialog.Prepare(Use, TLCAConsumer::enCooling, TLCANorm::cnMinergieEco);
    EXPECT_EQ(Dialog.RowCount(), 1);
    EXPECT_TRUE(Dialog.bb__Delete->isEnabled());
    // Deleting acts on the current row, so a cell has to be made current first. Once the last row
    // is gone the button must switch itself off.
    Dialog.dgVectors->setCurrentCell(0, 2);
    Dialog.bb__DeleteClick();
    EXPECT_FALSE(Dialog.bb__Delete->isEnabled());
    // An empty table is a valid answer: OK succeeds although the covers add up to nothing, and the
    // use loses its vectors.
    EXPECT_TRUE(Dialog.bb__OkClick());
    EXPECT_TRUE(Use.vectors.isEmpty());
    EXPECT_EQ(Dialog.Names(), QString());
}

TEST_F(EnergyVectorsTest, NamesAreJoinedAndCancelChangesNothing)
{
    TMemTable *energy = dmLCA->mtEnergy();
    ASSERT_GE(energy->RecordCount(), 2);
    const QString a = energy->RecordAt(0).AsString(QStringLiteral("uqid"));
    const QString b = energy->RecordAt(1).AsString(QStringLiteral("uqid"));
    Use.vectors = {Vector(a.toLatin1().constData(), 0.5, 1), Vector(b.toLatin1().constData(), 0.5, 1)};
    const TLCAEnergy before = Use;
    // Queued first because EditVectors blocks until the dialog closes. The cover is changed before
    // Cancel is clicked, so the test fails if edits reach the use before OK.
    QTimer::singleShot(0, [this] {
        Dialog.SetCover(0, 10);
        Dialog.bb__Cancel->click();
    });
    QString names;
    Dialog.EditVectors(Use, TLCAConsumer::enHeating, names, TLCANorm::cnMinergieEco);
    EXPECT_EQ(Use, before);
    // The names are filled in even after Cancel, from the two vectors the use still holds. The
    // split relies on neither name containing " - " itself.
    const QStringList parts = names.split(QStringLiteral(" - "));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_FALSE(parts[0].isEmpty());
    EXPECT_EQ(Dialog.windowTitle(),
              AppTexts().Translate(QStringLiteral("heating"), QStringLiteral("Chauffage")));
}

TEST(EnergyVectorChoices, ElectricUsesOfferOnlyElectricityCategories)
{
    auto info = [](const char *categ, bool isMat) {
        auto *i = new TLCAMatInfo;
        i->categID = QString::fromLatin1(categ);
        i->isMat = isMat;
        i->guid = QString::fromLatin1(categ);
        return i;
    };
    const QList<TLCAMatInfo *> list = {info("27", false), info("27", true), info("28", true),
                                       info("29", true),  info("88", true), info("88", false)};
    // Joins the category of every choice in list order, so one comparison checks which entries are
    // offered, how many and in what order.
    const auto categories = [](const QList<TfmEnergyVectors::TChoice> &choices) {
        QStringList ids;
        for (const auto &c : choices)
            ids << c.categID;
        return ids.join(QLatin1Char(','));
    };
    // Both 27 entries and both 88 entries drop out for an electric use, leaving 28 and 29. Heating
    // keeps the two 27 entries, material or not, but still loses 88.
    EXPECT_EQ(categories(TfmEnergyVectors::ChoicesFor(list, TLCAConsumer::enLighting)),
              QStringLiteral("28,29"));
    EXPECT_EQ(categories(TfmEnergyVectors::ChoicesFor(list, TLCAConsumer::enELectricity)),
              QStringLiteral("28,29"));
    EXPECT_EQ(categories(TfmEnergyVectors::ChoicesFor(list, TLCAConsumer::enHeating)),
              QStringLiteral("27,27,28,29"));
    // The test owns the entries made by info(). They are freed after the last ChoicesFor call, and
    // the EXPECT checks above do not return early, so a failure still gets here.
    qDeleteAll(list);
}

} // namespace
