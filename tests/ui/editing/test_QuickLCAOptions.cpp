// The preparatory-work tables and the quick-calculation parameters of the
// LCA options tab.

#include "PagesFixture.h"

#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/QuickLCAOptions.h"

#include "common/widgets/NumericEdit.h"
#include "project/PrepWorks.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>

namespace
{
// Checks that the preparatory-work tables and the quick-calculation choices write to the project
// exactly when they should. The tests put values into the project, fill the pages, act on the
// widgets, and then compare project fields, the modified flag, recorded result refreshes and
// prompts. Values travel from project to widget on a fill, and back on a post or a click. SetUp
// fixes the mode, norm and versions before any fill, because what the lists offer depends on the
// calculation version.
class QuickLCAOptionsTest : public PagesTest
{
  protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        TPirdProject &p = Project();
        p.Mode = TPirdMode::modECO;
        p.LCACalcNorm = TLCANorm::cnFreeCh;
        p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    }
    TLCAStdSheet &Std() { return *Pages->LCATab->tsLCAStd; }
    TLCAQuickSheet &Quick() { return *Pages->LCATab->tsLCAQuick; }

    // A row's type and quantity as the grid's editors would set them.
    static void SetRow(TPrepWorkGrid *grid, int row, const QString &id, double quantity)
    {
        // Both values go in under Qt::UserRole, and each changed cell notifies the grid
        // separately, type first and quantity second. Writing a value the item already holds
        // raises no notification in QTableWidgetItem.
        grid->Grid->item(row, 0)->setData(Qt::UserRole, id);
        grid->Grid->item(row, 1)->setData(Qt::UserRole, quantity);
    }
};
} // namespace

TEST_F(QuickLCAOptionsTest, TablesPostedOrDeletedWriteTheirText)
{
    Fill();
    TPrepWorkGrid *piles = Std().grPiles;
    piles->SetTypes(
        {{QStringLiteral("A"), QStringLiteral("Pieu A")}, {QStringLiteral("B"), QStringLiteral("Pieu B")}});
    piles->Insert();
    EXPECT_TRUE(Project().PrepWorkPiles.isEmpty()) << "a row being inserted is not posted";
    SetRow(piles, 0, QStringLiteral("A"), 12.5);
    piles->Insert();
    SetRow(piles, 1, QStringLiteral("B"), 8);
    // The stored text joins id=quantity pairs with a bar in row order, and a whole quantity such
    // as 8 is written without decimals.
    EXPECT_EQ(Project().PrepWorkPiles, QStringLiteral("A=12.5|B=8"));
    EXPECT_TRUE(Project().GetModified());
    EXPECT_TRUE(Host.Results.Calls.isEmpty()) << "the tables refresh no result";

    // An insert left without entering anything disappears.
    piles->Insert();
    EXPECT_EQ(piles->Grid->rowCount(), 3);
    // Moving the current cell to row 0 leaves the pending row 2, which must take the count from
    // three back to two.
    piles->Grid->setCurrentCell(0, 1);
    EXPECT_EQ(piles->Grid->rowCount(), 2);

    // Deleting a row, then the last one.
    piles->Grid->setCurrentCell(0, 0);
    piles->DeleteCurrent();
    EXPECT_EQ(Project().PrepWorkPiles, QStringLiteral("B=8"));
    // No cell is chosen again before this call, so the test relies on row B being the current one
    // after the first deletion.
    piles->DeleteCurrent();
    EXPECT_TRUE(Project().PrepWorkPiles.isEmpty());
}

// Only a whole row is posted: a row being inserted whose quantity was typed
// before its type waits for its type, "Confirmer" refuses it naming the row
// and what it lacks; once its type is chosen it is posted.
TEST_F(QuickLCAOptionsTest, ARowIsPostedOnlyWithItsType)
{
    Fill();
    TPrepWorkGrid *piles = Std().grPiles;
    piles->SetTypes({{QStringLiteral("A"), QStringLiteral("Pieu A")}});
    piles->Insert();
    piles->Grid->setCurrentCell(0, 1);
    piles->Grid->item(0, 1)->setData(Qt::UserRole, 12.5);
    EXPECT_TRUE(Project().PrepWorkPiles.isEmpty()) << "a row without its type was posted";
    piles->Post();
    ASSERT_EQ(Prompts->Prompts.size(), 1);
    EXPECT_EQ(Prompts->Prompts[0].Text.toStdString(), "Ligne 1 : choisissez « Type de pieu »");
    EXPECT_EQ(Prompts->Prompts[0].DlgType, mtError);
    EXPECT_TRUE(Project().PrepWorkPiles.isEmpty());
    EXPECT_EQ(piles->Grid->rowCount(), 1);
    // The quantity is already 12.5, so rewriting it changes nothing; it is the type that completes
    // the row and gets it posted.
    SetRow(piles, 0, QStringLiteral("A"), 12.5);
    EXPECT_EQ(Project().PrepWorkPiles, QStringLiteral("A=12.5"));
}

TEST_F(QuickLCAOptionsTest, FillingMarksNothingAlthoughRowsArePosted)
{
    TPirdProject &p = Project();
    p.PrepWorkShoring = QStringLiteral("S1=40|S2=12.5");
    p.ResetModified(false);
    // Attached before the fill so that it catches the post of each stored row. S1 and S2 give two
    // signals, yet the project must stay unmarked.
    QSignalSpy posted(Std().grShoring, &TPrepWorkGrid::AfterPost);
    Pages->UpdateFormData(Host);
    EXPECT_EQ(posted.count(), 2);
    EXPECT_FALSE(p.GetModified());
    EXPECT_EQ(p.PrepWorkShoring, QStringLiteral("S1=40|S2=12.5"));
    EXPECT_EQ(Std().grShoring->Entries(),
              (QList<TPrepWorkEntry>{{QStringLiteral("S1"), 40}, {QStringLiteral("S2"), 12.5}}));
    // A type the reference data does not list shows its id.
    EXPECT_EQ(Std().grShoring->Grid->item(0, 0)->text(), QStringLiteral("S1"));
}

TEST_F(QuickLCAOptionsTest, ABadQuantityIsLeftOutWithOneWarningAndTheRestIsFilled)
{
    TPirdProject &p = Project();
    p.PrepWorkShoring = QStringLiteral("S=oops");
    p.PrepWorkPiles = QStringLiteral("A=12.5|B=x|C=3");
    p.LCACalcOpts.quickParams.ugFloorNb = 3;
    p.ProjectAddr.city = QStringLiteral("Yverdon");
    Fill();
    const QStringList warnings = Prompts->Texts(mtWarning);
    ASSERT_EQ(warnings.size(), 1);
    // The bad entries of both tables share one message, so two of them make two lines rather than
    // two prompts.
    EXPECT_EQ(warnings[0].split(QLatin1Char('\n')).size(), 2);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("B=x")));
    EXPECT_TRUE(warnings[0].contains(QLatin1String("S=oops")));
    // The rest of the page and of the fill ran.
    EXPECT_EQ(Std().grPiles->Entries(),
              (QList<TPrepWorkEntry>{{QStringLiteral("A"), 12.5}, {QStringLiteral("C"), 3}}));
    EXPECT_EQ(Quick().enLCAQuickUgFloorNb->Value(), 3);
    // The text stays as stored until the table is posted.
    EXPECT_EQ(p.PrepWorkPiles, QStringLiteral("A=12.5|B=x|C=3"));
    EXPECT_EQ(p.PrepWorkShoring, QStringLiteral("S=oops"));
    // Row 1 is C here because B=x never got a row. Posting rewrites the whole text of this table
    // from its rows, which is when B=x disappears; the shoring text stays because its own table
    // was not posted.
    SetRow(Std().grPiles, 1, QStringLiteral("C"), 4);
    EXPECT_EQ(p.PrepWorkPiles, QStringLiteral("A=12.5|C=4"));
    EXPECT_EQ(p.PrepWorkShoring, QStringLiteral("S=oops"));
}

TEST_F(QuickLCAOptionsTest, FloorTypeRebuildsTheThicknesses)
{
    TPirdProject &p = Project();
    p.LCACalcOpts.quickParams.intFloorType = TLCAIntFloorType::ifBetondecke;
    // The seventh thickness is one that the next floor type does not offer, so changing the type
    // has to replace it.
    p.LCACalcOpts.quickParams.intFloorThickness = TLCAIntFloorThickness::ifT7;
    Fill();
    QComboBox *thickness = Quick().cbIntFloorThickness;
    EXPECT_EQ(thickness->currentText(), QStringLiteral("26cm"));
    EXPECT_EQ(thickness->count(), 7);
    // The click rebuilds the list and stores type and thickness together: 26cm is gone, the first
    // entry 14cm is shown, and ifT1 is written. One refresh covers both changes.
    Quick().rg__LCAQuickintFloorType->Button(1)->click();
    EXPECT_EQ(p.LCACalcOpts.quickParams.intFloorType, TLCAIntFloorType::ifBrettstapeldecke);
    EXPECT_EQ(thickness->currentText(), QStringLiteral("14cm"));
    EXPECT_EQ(p.LCACalcOpts.quickParams.intFloorThickness, TLCAIntFloorThickness::ifT1);
    EXPECT_TRUE(p.GetModified());
    EXPECT_EQ(Host.Results.Calls, QStringList{QStringLiteral("RefreshFocusedResults")});
    for (TLCAIntFloorType t : {TLCAIntFloorType::ifBetondecke, TLCAIntFloorType::ifBrettstapeldecke,
                               TLCAIntFloorType::ifHolzhohlkastendecke})
        for (const auto &item : IntFloorThicknesses(t))
            EXPECT_NE(item.second, TLCAIntFloorThickness::ifT2);

    // A thickness the type offers is kept; filling one that it does not
    // offer takes the first without marking.
    p.LCACalcOpts.quickParams.intFloorType = TLCAIntFloorType::ifHolzhohlkastendecke;
    // ifT10 is not offered for this type, so the fill itself corrects the project to the first
    // entry, ifT3 at 18cm.
    p.LCACalcOpts.quickParams.intFloorThickness = TLCAIntFloorThickness::ifT10;
    Fill();
    EXPECT_EQ(thickness->currentText(), QStringLiteral("18cm"));
    EXPECT_EQ(p.LCACalcOpts.quickParams.intFloorThickness, TLCAIntFloorThickness::ifT3);
    EXPECT_FALSE(p.GetModified());
}

TEST_F(QuickLCAOptionsTest, TheMachineListShowsAverageBeforeItsVersions)
{
    TPirdProject &p = Project();
    // The project holds noFAP throughout. Under the 2018 version the list can only show the
    // average, and that must not be written back, or the second fill could not show the stored
    // machine again.
    p.setExcavMachine(TLCAExcavMachine::lcaExcavMachinenoFAP);
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2018;
    Fill();
    EXPECT_EQ(Std().cbLCAexcavMachine->currentText(), QStringLiteral("Moyenne"));
    EXPECT_EQ(Std().cbLCAexcavMachine->count(), 3);
    EXPECT_EQ(Std().cbLCAexcavVehicle->count(), 4);
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
    Fill();
    EXPECT_EQ(Std().cbLCAexcavMachine->currentText(), QStringLiteral("Sans filtre à particule"));
}

TEST_F(QuickLCAOptionsTest, TheExcavationSheetFollowsTheModeAtTheNextState)
{
    Fill();
    Pages->UpdateProjectPage(Host);
    EXPECT_EQ(Std().pcExcav->currentWidget(), Std().tsExcavIntep);
    // The click stores the mode at once, but the sheet stays as it was until UpdateProjectPage
    // runs again.
    Std().rb__LCAExcavSpec->click();
    EXPECT_EQ(Project().ExcavMode(), 1);
    EXPECT_EQ(Std().pcExcav->currentWidget(), Std().tsExcavIntep);
    Pages->UpdateProjectPage(Host);
    EXPECT_EQ(Std().pcExcav->currentWidget(), Std().tsExcavSpec);
}
