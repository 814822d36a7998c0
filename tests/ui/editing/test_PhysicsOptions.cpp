// The building-physics options tab: the situation rows, the climate and
// altitude handlers, and the situation commands.

#include "PagesFixture.h"

#include "ui/editing/PageUtils.h"
#include "ui/editing/PhysicsOptionsTab.h"

#include "common/widgets/NumericEdit.h"
#include "project/Meteos.h"
#include "project/PirdGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

namespace
{
// The pages with the options dialog scripted.
class ScriptedPages : public TEditingPages
{
  public:
    using TEditingPages::TEditingPages;
    // While this is false the edit command is answered as a cancelled dialog, with neither options
    // nor name touched. A test sets it to true for a confirmed one.
    bool Accept = false;
    QString NewName;
    TPirdNorm NewNorm = TPirdNorm::pirdnorm_SIA;
    // Filled before Accept is looked at, so cancelled calls are recorded as well.
    QStringList Titles;
    // Answers in place of the modal dialog, so a click on the edit button returns at once with a
    // scripted result.
    bool EditPirdCalcOptions(TPirdCalcOptions &options, const QString &title, QString &name) override
    {
        Titles << title;
        if (!Accept)
            return false;
        // A fixed change that a test can look for in the stored options and in the grid row.
        options.TiType = TPirdTempType::pirdTT_varCustom;
        options.NormForCalc = NewNorm;
        name = NewName;
        return true;
    }
};

// Runs the tab's tests on scripted pages. Tab() reads through Pages on each call, so it follows
// the replacement made in SetUp.
class PhysicsOptionsTest : public PagesTest
{
  protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The reset destroys the fixture's own pages before the new ones are built on the same
        // Host. With the assignment alone, both sets would exist for a moment, because make_unique
        // runs first.
        Pages.reset();
        Pages = std::make_unique<ScriptedPages>(Host);
        Fill();
    }
    // The cast holds because SetUp has put a ScriptedPages into Pages. A test that stores another
    // type there must not call this.
    ScriptedPages &Scripted() { return static_cast<ScriptedPages &>(*Pages); }
    TPhysicsOptionsTab &Tab() { return *Pages->PhysicsTab; }
};
} // namespace

// Covers each kind of choice in two passes over one record. Values left from the first pass, such
// as TiConst = 20, must not show once the type no longer uses them.
TEST(SituationTexts, RowTextsByChoice)
{
    // A default-constructed QLocale copies the current default, so it has to be taken before the C
    // locale is set. The expected texts need the decimal point of the C locale, as in "-2.5" and
    // "0.6".
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    TPirdCalcOptions o;
    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    o.TiType = TPirdTempType::pirdTT_Constant;
    o.TiConst = 20;
    o.HriType = TPirdHrType::pirdHT_Ext;
    o.TeType = TPirdTempType::pirdTT_varCustom;
    o.HreType = TPirdHrType::pirdHT_varCustom;
    TSituationTexts t = SituationTexts(o);
    // Without a dictionary: the defaults, the idents for the situations.
    EXPECT_EQ(t.Situation, QStringLiteral("against_others"));
    EXPECT_EQ(t.Interior, QStringLiteral("temp: const. 20  / humid: auto"));
    EXPECT_EQ(t.Exterior, QStringLiteral("temp: Valeurs spécifiques  / humid: Valeurs spécifiques"));

    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    o.TiType = TPirdTempType::pirdTT_varCustom;
    o.HriType = TPirdHrType::pirdHT_Ext;
    o.TeType = TPirdTempType::pirdTT_varDelta;
    o.TeVarDelta = -2.5;
    o.HreType = TPirdHrType::pirdHT_Constant;
    o.HreConst = 0.6;
    t = SituationTexts(o);
    EXPECT_EQ(t.Situation, QStringLiteral("against_1_Enveloppe"));
    EXPECT_EQ(t.Interior, QStringLiteral("temp: Valeurs spécifiques  / humid: auto"));
    EXPECT_EQ(t.Exterior, QStringLiteral("temp: var. -2.5  / humid: const. 0.6"));
    QLocale::setDefault(saved);
}

TEST_F(PhysicsOptionsTest, RowTextsFromTheDictionary)
{
    TPirdCalcOptions o;
    o.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    o.TiType = TPirdTempType::pirdTT_varDelta;
    o.TiVarDelta = 2;
    o.HriType = TPirdHrType::pirdHT_Constant;
    o.HriConst = 0.5;
    const TSituationTexts t = SituationTexts(o);
    EXPECT_EQ(t.Situation, QStringLiteral("contre extérieur"));
    // The climate's variation reads as such, not as the constant.
    EXPECT_EQ(t.Interior, QStringLiteral("temp: var. 2  / humid: const. 0.5"));
}

// The flag is derived by comparing the typed altitude with the station's: equal sets
// DefaultAltitude, and a difference of 0.1 is enough to clear it.
TEST_F(PhysicsOptionsTest, AltitudeAtTheStationsIsTheDefaultOne)
{
    TPirdProject &p = Project();
    const double station = p.calcoptions().meteo->Altitude();
    // QString::number keeps six significant digits by default, so the exact comparison below needs
    // a station altitude that survives this conversion.
    Tab().enAltitude->setText(QString::number(station));
    EXPECT_TRUE(p.calcoptions().DefaultAltitude);
    EXPECT_EQ(p.calcoptions().BldAltitude, station);
    EXPECT_TRUE(p.GetModified());
    Tab().enAltitude->setText(QString::number(station + 0.1));
    EXPECT_FALSE(p.calcoptions().DefaultAltitude);
    EXPECT_DOUBLE_EQ(p.calcoptions().BldAltitude, station + 0.1);
    // The situations follow the project's altitude.
    TPirdGroup *g = p.AddGroup(false);
    EXPECT_DOUBLE_EQ(g->calcoptions().BldAltitude, station + 0.1);
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. Each choice is
// therefore made in two steps: move the index, then emit the signal the handlers listen to.
TEST_F(PhysicsOptionsTest, CountryAndStationChanges)
{
    TPirdProject &p = Project();
    QComboBox *countries = Tab().cbMeteoCountry;
    const int fr = countries->findText(QStringLiteral("FR"));
    // findText returns -1 when the country is missing, and that must not go on as an index.
    ASSERT_GE(fr, 0);
    countries->setCurrentIndex(fr);
    emit countries->activated(fr);
    ASSERT_NE(p.calcoptions().meteo, nullptr);
    EXPECT_EQ(p.calcoptions().meteo->station(), QStringLiteral("Paris"));
    EXPECT_EQ(Tab().cbStation->itemText(0), QStringLiteral("Paris"));
    EXPECT_TRUE(p.GetModified());

    const int ch = countries->findText(QStringLiteral("CH"));
    countries->setCurrentIndex(ch);
    emit countries->activated(ch);
    // Only the end of the text is checked, so the station's own name may vary. The French entry
    // above is compared whole and carries no such suffix.
    EXPECT_TRUE(Tab().cbStation->itemText(0).endsWith(QLatin1String(" (Varnok sample)")));
    QComboBox *stations = Tab().cbStation;
    stations->setCurrentIndex(1);
    emit stations->activated(1);
    EXPECT_EQ(p.calcoptions().meteo, Tab().StationAt(1));

    // A station that places the building at its altitude shows it.
    TPirdCalcOptions o = p.calcoptions();
    // The options are changed in a copy and written back with setCalcoptions. With the flag set,
    // the next station choice has to move the building to the station's altitude.
    o.DefaultAltitude = true;
    p.setCalcoptions(o);
    stations->setCurrentIndex(2);
    emit stations->activated(2);
    TMeteo *m = Tab().StationAt(2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(p.calcoptions().BldAltitude, m->Altitude());
    EXPECT_DOUBLE_EQ(Tab().enAltitude->Value(), m->Altitude());
    // Showing the new altitude changes the text of enAltitude, the same edit whose changes write
    // the project's altitude and this flag.
    EXPECT_TRUE(p.calcoptions().DefaultAltitude) << "written under the guard";
}

// Takes one situation through its whole life. The steps build on each other: the edits need the
// row made by Add, and the deletion needs it to be the only one.
TEST_F(PhysicsOptionsTest, AddEditDeleteSituations)
{
    TPirdProject &p = Project();
    ASSERT_EQ(p.GroupsCount(), 0);
    Pages->UpdateProjectPage(Host);
    EXPECT_FALSE(Tab().dgGroups->isEnabled());

    Tab().bbSitu__Add->click();
    ASSERT_EQ(p.GroupsCount(), 1);
    EXPECT_EQ(Tab().dgGroups->rowCount(), 1);
    EXPECT_TRUE(Tab().dgGroups->isEnabled());
    EXPECT_TRUE(p.GetModified());
    TPirdGroup *g = p.getPirdGroups(0);
    EXPECT_EQ(Tab().dgGroups->item(0, 0)->text(), g->name);
    EXPECT_FALSE(Tab().htmlGroup->toPlainText().isEmpty());

    // Cancelled: the situation is untouched, the summary shown again.
    Fill();
    const QString name = g->name;
    // A copy by value, so the comparison after the click is with the state before it.
    const TPirdCalcOptions before = g->storedCalcoptions();
    // Emptied by hand so that the check after the click proves the summary was written again, and
    // is not just left over.
    Tab().htmlGroup->clear();
    Tab().bbSitu__Edit->click();
    EXPECT_EQ(g->name, name);
    EXPECT_TRUE(SameCalcOptions(g->storedCalcoptions(), before));
    // Add had marked the project, so this depends on the mark having been cleared by Fill() in
    // between.
    EXPECT_FALSE(p.GetModified());
    EXPECT_FALSE(Tab().htmlGroup->toPlainText().isEmpty());
    EXPECT_EQ(Scripted().Titles.last(), QStringLiteral("Nom"));

    // Confirmed: name and options taken, the row written again.
    Scripted().Accept = true;
    Scripted().NewName = QStringLiteral("Sous-sol");
    Tab().bbSitu__Edit->click();
    EXPECT_EQ(g->name, QStringLiteral("Sous-sol"));
    EXPECT_EQ(g->storedCalcoptions().TiType, TPirdTempType::pirdTT_varCustom);
    // The scripted dialog does not set this field, so it has to come from elsewhere than the
    // accepted answer.
    EXPECT_TRUE(g->storedCalcoptions().EnableCondensationCalc);
    EXPECT_EQ(Tab().dgGroups->item(0, 0)->text(), QStringLiteral("Sous-sol"));
    // This is the wording SituationTexts gives for pirdTT_varCustom, the type the scripted dialog
    // stored as TiType.
    EXPECT_TRUE(Tab().dgGroups->item(0, 4)->text().contains(QStringLiteral("Valeurs spécifiques")))
        << Tab().dgGroups->item(0, 4)->text().toStdString();
    EXPECT_TRUE(p.GetModified());

    // Deleting the last one leaves an empty, disabled grid.
    Tab().bbSitu__Delete->click();
    EXPECT_EQ(p.GroupsCount(), 0);
    EXPECT_EQ(Tab().dgGroups->rowCount(), 0);
    EXPECT_FALSE(Tab().dgGroups->isEnabled());
    EXPECT_TRUE(Tab().htmlGroup->toPlainText().isEmpty());
}

// Changes the cell's item directly, which reaches the page through the grid's change signal
// without an open editor. Row n of the grid stands for situation n of the project.
TEST_F(PhysicsOptionsTest, ANameTypedInTheGridIsKeptAndMarked)
{
    TPirdProject &p = Project();
    p.AddGroup(false)->name = QStringLiteral("A");
    p.AddGroup(false)->name = QStringLiteral("B");
    Fill();
    QTableWidget *grid = Tab().dgGroups;
    grid->setCurrentCell(1, 0);
    EXPECT_FALSE(p.GetModified()) << "a move to another row marks nothing";
    grid->item(1, 0)->setText(QStringLiteral("Buanderie"));
    EXPECT_EQ(p.getPirdGroups(1)->name, QStringLiteral("Buanderie"));
    EXPECT_TRUE(p.GetModified());
    // Clears the mark left by the renaming, so the next check sees the repeated name alone.
    p.ResetModified(false);
    grid->item(1, 0)->setText(QStringLiteral("Buanderie"));
    EXPECT_FALSE(p.GetModified()) << "the same name changes nothing";
    // While the page is filled nothing is copied.
    Host.Updating = true;
    // The cell takes the text, but situation 0 must keep "A" because Host.Updating blocks the
    // copy.
    grid->item(0, 0)->setText(QStringLiteral("Z"));
    Host.Updating = false;
    EXPECT_EQ(p.getPirdGroups(0)->name, QStringLiteral("A"));
}

// The situation is added before the norm is chosen, so the choice has to reach one that already
// exists and not just those created later.
TEST_F(PhysicsOptionsTest, NormChoicesReachTheSituations)
{
    TPirdProject &p = Project();
    TPirdGroup *g = p.AddGroup(false);
    Fill();
    Tab().rg__PirdNorm->Button(1)->click();
    EXPECT_EQ(p.calcoptions().NormForCalc, TPirdNorm::pirdnorm_SIA);
    EXPECT_EQ(g->calcoptions().NormForCalc, TPirdNorm::pirdnorm_SIA);
    // Only the signal is sent and the combo's index is not moved here. The expected version
    // belongs to the index 1 that the signal carries.
    emit Tab().cb__PirdNormVersion->activated(1);
    EXPECT_EQ(p.calcoptions().NormVersion, TPirdNormVersion::unVer2014);
    Tab().ck__ChangeMeteoFromAltitude->click();
    EXPECT_TRUE(p.calcoptions().CorrectMeteoWithAlt);
    EXPECT_TRUE(p.GetModified());
    EXPECT_TRUE(Host.Results.Calls.isEmpty()) << "the building-physics options recalculate nothing here";
}
