// The commands of the result pages and the windows of the tools menu: the
// progress window, the evolution over the lifespan, the comparison of
// buildings, the chart colours, the batch selections, ordering, exports,
// prints, the floor areas of the zones and the grids' column widths.

#include "results/ui/BuildingsCompare.h"
#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/EvolutionWindow.h"
#include "results/ui/IncertProgress.h"
#include "results/ui/PrefsLCA.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/ServicesPages.h"

#include "results/ResultGrids.h"

#include "support/FakePageHost.h"
#include "support/FakeProjectHost.h"
#include "support/FakeUserPrompts.h"
#include "support/ScopedLocale.h"
#include "support/TypedCell.h"

#include "core/ui/LongWork.h"
#include "core/ui/PrintBmpCtrl.h"

#include "meImpacts/LCAIndicatorSource.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>

namespace
{

// A source of four fixed indicators that installs itself for as long as it lives. A fixture needs
// only to hold one as a member.
class Indicators : public ILCAIndicatorSource
{
  public:
    Indicators()
    {
        const char *abr[] = {"UBP", "NRE", "GWP", "CED"};
        for (int i = 0; i < 4; ++i) {
            m_ind[std::size_t(i)].abr = QString::fromLatin1(abr[i]);
            m_ind[std::size_t(i)].unity = QStringLiteral("u");
            m_ind[std::size_t(i)].digits = 2;
        }
    }
    // Positions count from 1 and the array from 0: position 1 gives m_ind[0], "UBP", and position
    // 4 gives "CED". Callers must stay within 1 to 4.
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return &m_ind[std::size_t(pos - 1)]; }

  private:
    std::array<TLCAIndicator, 4> m_ind;
    // Declared after m_ind, so it is built after the array and destroyed before it. The indicators
    // therefore exist during the whole time this member does.
    TScopedHost<ILCAIndicatorSource> m_installed{*this};
};

TLCAImpacts Imp(double a, double b, double c, double d)
{
    // The impacts are indexed from 1, like the indicator positions.
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}

// Year by year a known output; a hook runs inside each calculation.
std::function<void(int year)> duringYear;
// The output grows with the year, so an expected figure tells which year it came from: year 2
// gives 200 for the phases' total and 1200 for the overall total, year 3 gives 300 and 1800. Only
// the first indicator is non-zero, and the calculation never reports a failure.
bool YearEngine(TLCABuilding &building, TLCANorm, TLCACalcOptions options, QString &)
{
    // The hook runs before the output is written, so it sees the program in the middle of a year's
    // calculation.
    if (duringYear)
        duringYear(options.year);
    const double y = options.year;
    building.output.impPhases.impTotal = Imp(100 * y, 0, 0, 0);
    building.output.impTotal = Imp(600 * y, 0, 0, 0);
    return true;
}

class TestEvolution : public TfmEvolution
{
  public:
    using TfmEvolution::TfmEvolution;
    int Shown = 0;
    // Counts the call instead of opening the window, which would wait for a user. The window's
    // state can then be read as soon as ShowEvolution returns.
    void ExecWindow() override { ++Shown; }
};

class TestCompare : public TfmBuildingsCompare
{
  public:
    using TfmBuildingsCompare::TfmBuildingsCompare;
    QStringList Files;
    // Returns the names prepared in Files where the real window would ask the user for them.
    QStringList ChooseFiles() override { return Files; }
};

class TestPrefs : public Tfm__PrefsLCA
{
  public:
    using Tfm__PrefsLCA::Tfm__PrefsLCA;
    // Must be set before EditPrefs is called, since calling an empty std::function throws.
    std::function<void(TestPrefs &)> Script;
    // The script plays the user while the dialog would be open. It ends with a click on Ok or
    // Cancel or by closing the window, and EditPrefs then returns the outcome.
    void ExecWindow() override { Script(*this); }
};

// One recorded print. The widgets are not owned, so the pointers are good only while the pages
// that hold them exist.
struct Printed {
    QWidget *control;
    QString title, subtitle;
    QList<QWidget *> hidden;
};
class RecordingPrinter : public IControlPrinter
{
  public:
    QList<Printed> Prints;
    void PrintBmpCtrl(QWidget *control, const QString &title, const QString &subtitle, QWidget *h1,
                      QWidget *h2, QWidget *h3) override
    {
        // The list has three entries for every print, in the order of the arguments, so hidden[0]
        // is h1 even if the others are null.
        Prints << Printed{control, title, subtitle, {h1, h2, h3}};
    }

  private:
    TScopedHost<IControlPrinter> m_installed{*this};
};

// Gives each case a fresh project and the fakes around it. The engine and the hook are shared by
// the whole program, so they are set in SetUp and cleared again in TearDown.
class ResultCommandsTest : public ::testing::Test
{
  protected:
    Indicators indicators;
    FakeProjectHost projectHost;
    FakeUserPrompts prompts;
    TPirdProject project;
    void SetUp() override
    {
        projectHost.project = &project;
        project.LCACalcNorm = TLCANorm::cnFreeCh;
        // A lifespan of 3 years and 50 of floor area give the divisor 50 x 3 = 150 that the chart
        // values below rest on.
        project.setBls(3);
        project.setCatFloorArea(1, 50);
        duringYear = nullptr;
        TPirdProject::SetBuildingLCAEngine(&YearEngine);
    }
    void TearDown() override
    {
        // The hook's lambdas capture locals of the case by reference, and those are gone by now. A
        // hook left in place would use dead variables in the next calculation.
        duringYear = nullptr;
        TPirdProject::SetBuildingLCAEngine(nullptr);
        // The project is declared after the host and so is destroyed before it; the host must not
        // keep its address.
        projectHost.project = nullptr;
    }
};

// ---- the progress window ----------------------------------------------------------------

TEST_F(ResultCommandsTest, TheProgressWindowReportsACancelUntilItIsReset)
{
    TfmIncertProgress progress;
    // With true the window writes the caption itself as position/maximum, so the text passed to
    // setPosition does not appear: 3 of 10 reads "3/10", and one step makes it "4/10".
    progress.SetMaximum(10, true);
    EXPECT_TRUE(progress.setPosition(3, QStringLiteral("ignored")));
    EXPECT_EQ(progress.laValue->text(), QStringLiteral("3/10"));
    EXPECT_TRUE(progress.stepIt());
    EXPECT_EQ(progress.laValue->text(), QStringLiteral("4/10"));

    // With false the caller's caption is used. A step takes no text, so it moves the bar from 5 to
    // 6 and leaves the caption alone.
    progress.SetMaximum(10, false);
    progress.setPosition(5, QStringLiteral("Calcul année 6"));
    EXPECT_TRUE(progress.stepIt());
    EXPECT_EQ(progress.ProgressBar->value(), 6);
    EXPECT_EQ(progress.laValue->text(), QStringLiteral("Calcul année 6")) << "the last caption stays";

    progress.bb__Cancel->click();
    // The return value is how a calculation learns of the cancel: false means stop. It stays false
    // on each further call until reset.
    EXPECT_FALSE(progress.setPosition(7, QString()));
    EXPECT_FALSE(progress.stepIt()) << "the cancel is sticky";
    // Reset forgets the cancel and puts the maximum back to 1000, so a caller that counts
    // otherwise has to call SetMaximum again.
    progress.reset();
    EXPECT_TRUE(progress.stepIt());
    EXPECT_EQ(progress.ProgressBar->maximum(), 1000);

    progress.show();
    // Escape would normally hide a dialog. Here it counts as a cancel and the window stays open,
    // because the calculation is still running and has yet to notice.
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_FALSE(progress.stepIt()) << "Escape cancels";
    EXPECT_TRUE(progress.isVisible()) << "the caller closes the window";
    EXPECT_TRUE(progress.isModal());
}

// ---- the evolution ----------------------------------------------------------------

TEST_F(ResultCommandsTest, TheEvolutionWaitsForTheYearsWithTheWindowsActionsDisabled)
{
    QWidget mainWindow;
    auto *action = new QAction(QStringLiteral("Ouvrir"), &mainWindow);
    auto *off = new QAction(QStringLiteral("Fermé"), &mainWindow);
    // Disabled beforehand, to tell restoring each action's former state from simply enabling them
    // all afterwards.
    off->setEnabled(false);
    QList<bool> running, enabled;
    // Samples the guard and the action from inside the calculations, the only moment when the
    // disabled state can be observed.
    duringYear = [&](int) {
        running << TLongWorkGuard::Running();
        enabled << action->isEnabled();
    };
    TestEvolution window(&mainWindow);
    window.ShowEvolution();
    EXPECT_EQ(window.Shown, 1);
    ASSERT_EQ(window.Years().size(), 3);
    EXPECT_DOUBLE_EQ(window.Years()[2].impTotal[1], 1800);
    // The engine runs four times for three years, one run more than there are entries in Years().
    // All four must happen under the guard with the actions disabled.
    EXPECT_EQ(running, (QList<bool>{true, true, true, true}));
    EXPECT_EQ(enabled, (QList<bool>{false, false, false, false}));
    EXPECT_FALSE(TLongWorkGuard::Running());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(off->isEnabled()) << "what was disabled stays so";
    // The per-year runs write to the project's own building, so it has to end with the figures of
    // the full lifespan: 600 x 3 = 1800.
    EXPECT_DOUBLE_EQ(project.LCABuilding.output.impTotal[1], 1800) << "the lifespan's results again";

    // Four series of three years, divided by sre x lifespan (50 x 3).
    const TChartSpec &chart = window.chart0->Spec();
    ASSERT_EQ(chart.series.size(), 4);
    ASSERT_EQ(chart.series[3].points.size(), 3);
    // Series 3 is the overall total and point 1 is year 2, so the value is 600 x 2 = 1200 divided
    // by 150, which is 8.
    EXPECT_DOUBLE_EQ(chart.series[3].points[1].y, 1200.0 / 150);
    EXPECT_EQ(chart.bottom.title, QStringLiteral("Years"));

    // The boxes start checked, so one click on each takes its series away, and after the four
    // clicks the chart has none left.
    for (QCheckBox *box :
         {window.ck__Materials, window.ck__Technical, window.ck__EnergyConso, window.ck__Total2})
        box->click();
    EXPECT_TRUE(window.chart0->Spec().series.isEmpty());
    // The window was never really shown, so isVisible would be false in any case. isVisibleTo
    // tells whether the image itself has been hidden.
    EXPECT_FALSE(window.imgTotal2->isVisibleTo(&window));
}

TEST_F(ResultCommandsTest, ACancelShowsNothingAndEnablesTheActionsAgain)
{
    QWidget mainWindow;
    auto *action = new QAction(QStringLiteral("Ouvrir"), &mainWindow);
    // Gives the building real results before the hook is set, so that the comparison at the end
    // would notice a year's figures left behind by the cancelled run.
    project.CalcLCA(-1);
    const TLCABuilding before = project.LCABuilding;
    duringYear = [](int year) {
        if (year != 2)
            return;
        // The progress window is created inside ShowEvolution and no pointer to it is handed out,
        // so it is searched for among the top-level windows. The click falls in year 2, when year
        // 1 has already been calculated.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<TfmIncertProgress *>(w))
                progress->bb__Cancel->click();
    };
    TestEvolution window(&mainWindow);
    window.ShowEvolution();
    EXPECT_EQ(window.Shown, 0);
    EXPECT_TRUE(window.Years().isEmpty());
    EXPECT_TRUE(action->isEnabled());
    // Year 1 was calculated before the cancel, yet the whole building must equal the copy taken
    // earlier.
    EXPECT_EQ(project.LCABuilding, before);
}

TEST_F(ResultCommandsTest, ARenovationCannotSwitchThePerYearDivisorButStillDividesByIt)
{
    project.ProjectType = TPirdProjectType::prjRenov;
    TestEvolution window;
    window.ShowEvolution();
    EXPECT_FALSE(window.ck__ImpactsByYear->isEnabled());
    EXPECT_TRUE(window.ck__ImpactsByYear->isChecked());
    // Year 1 of the first series is 100, divided by 150 although the box is disabled: the check
    // mark counts, not whether the user may change it.
    EXPECT_DOUBLE_EQ(window.chart0->Spec().series[0].points[0].y, 100.0 / 150);

    // A lifespan of 0 leaves no year to calculate and would make the divisor 0, so the chart must
    // come out without series.
    project.setBls(0);
    TestEvolution empty;
    empty.ShowEvolution();
    EXPECT_EQ(empty.Shown, 1) << "a lifespan of 0 still opens the window";
    EXPECT_TRUE(empty.chart0->Spec().series.isEmpty());
}

// ---- the comparison ----------------------------------------------------------------

TEST_F(ResultCommandsTest, TheComparisonListsTheOpenProjectAndFilesWithoutTouchingTheProject)
{
    QTemporaryDir dir;
    project.CalcLCA(-1);
    // Cleared after the calculation, so a mark found later can only come from the comparison.
    project.ResetModified(false);
    const TLCABuilding before = project.LCABuilding;

    TestCompare window;
    // The open project is listed by the constructor, before any file is added.
    EXPECT_EQ(window.Data().kbmBuildings.RecordCount(), 1);
    EXPECT_EQ(window.Data().kbmBuildings.RecordAt(0).AsString(QStringLiteral("name")),
              QStringLiteral("Projet courant"));
    const QString missing = dir.filePath(QStringLiteral("missing.pird"));
    window.Files = {missing};
    window.bb__Add->click();
    // The file is named, with the reason.
    EXPECT_EQ(prompts.Texts(mtError),
              QStringList{QStringLiteral("Le fichier \"%1\" n'existe pas (ou plus) : il n'a pas été ouvert.")
                              .arg(missing)});
    // A file that cannot be opened adds no row, and the open project keeps both its results and
    // its unmodified state.
    EXPECT_EQ(window.Data().kbmBuildings.RecordCount(), 1);
    EXPECT_EQ(project.LCABuilding, before);
    EXPECT_FALSE(project.GetModified());
    EXPECT_TRUE(window.bb__Delete->isEnabled());
    // The "1) " belongs to checked buildings; once the box is cleared further down, the same row
    // shows the bare name.
    EXPECT_EQ(window.tv->topLevelItem(0)->text(0), QStringLiteral("1) Projet courant"));

    // The check mark in the tree is written back to the table's Checked field, which is what the
    // next line reads.
    window.tv->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(window.Data().kbmBuildings.RecordAt(0).AsBoolean(QStringLiteral("Checked")));
    EXPECT_EQ(window.tv->topLevelItem(0)->text(0), QStringLiteral("Projet courant"));

    window.rb__Totals->click();
    EXPECT_TRUE(window.ck__ShowValues->isEnabled());
    EXPECT_FALSE(window.gb__MaterialsAndEnergy->isVisibleTo(&window));
    EXPECT_TRUE(window.Chart0->Spec().series.isEmpty()) << "no checked building";

    QString written;
    // Takes the place of the save dialog: it fills in the name and the number of the chosen
    // filter, counted from 1, and returns true for a confirmed choice. Filter 2 is HTML.
    window.SaveChooser = [&](const QString &, QString &name, int &index) {
        name = dir.filePath(QStringLiteral("buildings.html"));
        index = 2;
        written = name;
        return true;
    };
    window.bbItemMat__ExportTable->click();
    QFile html(written);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(QStringLiteral("Comparaison de bâtiments")));
}

TEST_F(ResultCommandsTest, WithoutAProjectTheComparisonStartsEmpty)
{
    // Must come before the window is built, because the constructor is what lists the open
    // project.
    projectHost.project = nullptr;
    TestCompare window;
    EXPECT_EQ(window.Data().kbmBuildings.RecordCount(), 0);
    EXPECT_FALSE(window.bb__Delete->isEnabled());
    EXPECT_FALSE(window.bbUp->isEnabled());
}

// ---- the chart colours ----------------------------------------------------------------

TEST_F(ResultCommandsTest, TheColoursAreWrittenBackOnlyOnOk)
{
    // The values differ from one another so that a mix-up of fields shows. colExcavations and
    // slope are here to check that what the dialog does not edit survives an edit.
    TLCAPrefs prefs;
    prefs.colTotalMaterials = 0x123456;
    prefs.colExcavations = 0x654321;
    prefs.slope = 17;
    prefs.colors[24] = 0x0A0B0C;
    const TLCAPrefs original = prefs;

    TestPrefs dialog;
    // The arrays count from 0 and the captions from 1, so index 24 carries "Couleur25".
    EXPECT_EQ(dialog.laColor[0]->text(), QStringLiteral("Couleur1"));
    EXPECT_EQ(dialog.laColor[24]->text(), QStringLiteral("Couleur25"));
    EXPECT_EQ(dialog.colorBoxCooling->objectName(), QStringLiteral("colorBoxCooling"));

    // The defaults go into the dialog's boxes only. Cancel drops them, so the caller's record
    // stays equal to the copy.
    dialog.Script = [](TestPrefs &d) {
        d.cmd__Defaut->click();
        d.bb__Cancel->click();
    };
    EXPECT_FALSE(dialog.EditPrefs(prefs));
    EXPECT_EQ(prefs, original);

    dialog.Script = [](TestPrefs &d) {
        d.ColorBoxTotalMaterials->SetSelected(0x00FF00);
        d.close();
    };
    EXPECT_FALSE(dialog.EditPrefs(prefs)) << "the window's close button cancels";
    EXPECT_EQ(prefs, original);

    // The same dialog is used again after two cancelled edits, one of which loaded the defaults.
    // Finding 0x0A0B0C in the last box shows that EditPrefs fills the boxes from the record each
    // time.
    dialog.Script = [](TestPrefs &d) {
        EXPECT_EQ(d.colorBoxMateriau[24]->Selected(), 0x0A0B0C);
        d.ColorBoxTotalMaterials->SetSelected(0x00FF00);
        d.bb__Ok->click();
    };
    EXPECT_TRUE(dialog.EditPrefs(prefs));
    EXPECT_EQ(prefs.colTotalMaterials, 0x00FF00);
    EXPECT_EQ(prefs.colExcavations, 0x654321) << "passes through";
    EXPECT_EQ(prefs.slope, 17);
    EXPECT_EQ(prefs.colors[24], 0x0A0B0C);

    dialog.Script = [](TestPrefs &d) {
        d.cmd__Defaut->click();
        d.bb__Ok->click();
    };
    // This time the defaults are confirmed, so the whole record is replaced, including the green
    // set by the edit before.
    EXPECT_TRUE(dialog.EditPrefs(prefs));
    EXPECT_EQ(prefs, LCAPrefsDefault());
}

// ---- the commands of the result pages ----------------------------------------------------

class PagesCommandsTest : public ResultCommandsTest
{
  protected:
    FakePageHost host;
    // Built in SetUp rather than with the fixture, because it needs the host to know the project
    // first.
    std::unique_ptr<TResultsPages> results;
    void SetUp() override
    {
        // The base comes first, since it prepares the project that the pages are built on.
        ResultCommandsTest::SetUp();
        host.Project = &project;
        results = std::make_unique<TResultsPages>(host);
        // Host and pages refer to each other: the pages are constructed with the host, then the
        // host is given the pages. The labels are filled only after both links exist.
        host.ResultsService = results.get();
        results->UpdateIndicatorLabels(host);
    }
    void TearDown() override
    {
        // The pages go first, while the project and the host they refer to are still complete.
        results.reset();
        ResultCommandsTest::TearDown();
    }
    // Replaces all rows by e0, e1 and so on, with the even ones checked. The first indicator rises
    // with the row and the second falls from 1000, so the highest rows by one are the lowest by
    // the other.
    void FillElements(int rows)
    {
        TMemTable &t = results->Comparison().kbmElements;
        t.EmptyTable();
        for (int r = 0; r < rows; ++r) {
            t.Append();
            t.FieldByName(QStringLiteral("pird_id"))->SetAsString(QStringLiteral("e%1").arg(r));
            t.FieldByName(QStringLiteral("checked"))->SetAsBoolean(r % 2 == 0);
            t.FieldByName(QStringLiteral("num_imp1"))->SetAsFloat(r);
            t.FieldByName(QStringLiteral("num_imp2"))->SetAsFloat(1000 - r);
            t.Post();
        }
    }
    QSet<QString> CheckedIds()
    {
        // Reads the table and not the grid. A set is enough, because the order of the rows does
        // not matter for a selection.
        QSet<QString> ids;
        TMemTable &t = results->Comparison().kbmElements;
        for (int r = 0; r < t.RecordCount(); ++r)
            if (t.RecordAt(r).AsBoolean(QStringLiteral("checked")))
                ids << t.RecordAt(r).AsString(QStringLiteral("pird_id"));
        return ids;
    }
    template <class W> W *Find(const char *name)
    {
        // Searches the four pages in this order and returns the first match, or null if none has
        // it. The technical folder's page is not among them, so its button has to be looked up
        // directly.
        for (QWidget *root :
             std::initializer_list<QWidget *>{&results->ElementsFolderPage(), &results->ElementPage(),
                                              &results->WindowPage(), &results->ProjectLCAPage()})
            if (auto *w = root->findChild<W *>(QString::fromLatin1(name)))
                return w;
        return nullptr;
    }
};

TEST_F(PagesCommandsTest, TheHighestAndLowest25AllAndNone)
{
    TComparisonControls &c = results->ElementsFolderPage().elements;
    FillElements(10);
    c.highest25->click();
    // With fewer than 25 rows the command takes them all.
    EXPECT_EQ(CheckedIds().size(), 10);
    c.selectNone->click();
    EXPECT_TRUE(CheckedIds().isEmpty());
    c.selectAll->click();
    EXPECT_EQ(CheckedIds().size(), 10);

    FillElements(40);
    c.highest25->click();
    QSet<QString> highest;
    // The values run from 0 to 39, so the 25 highest are e15 to e39.
    for (int r = 15; r < 40; ++r)
        highest << QStringLiteral("e%1").arg(r);
    EXPECT_EQ(CheckedIds(), highest);
    // By the second indicator e39 has 1000 - 39 = 961, the lowest value, so the 25 lowest are
    // again e15 to e39.
    c.highLow->setCurrentIndex(1);
    c.lowest25->click();
    EXPECT_EQ(CheckedIds(), highest) << "the lowest by the second indicator";

    c.highLow->setCurrentIndex(-1);
    // Filling again restores the alternating marks, e0, e2 up to e38. That selection differs from
    // any the command would make, so a change would be seen.
    FillElements(40);
    const QSet<QString> before = CheckedIds();
    c.highest25->click();
    EXPECT_EQ(CheckedIds(), before) << "no indicator chosen changes nothing";
}

TEST_F(PagesCommandsTest, AnOrderButtonSortsDescendingThenAscending)
{
    FillElements(5);
    TComparisonControls &c = results->ElementsFolderPage().elements;
    c.highLow->setCurrentIndex(0);
    auto *order = Find<QPushButton>("bbOrderElements");
    ASSERT_TRUE(order);
    TMemTable &t = results->Comparison().kbmElements;
    order->click();
    // Five rows hold 0 to 4: the first click brings 4 to the top, and the second click on the same
    // button turns the order round and brings 0 there.
    EXPECT_DOUBLE_EQ(t.RecordAt(0).AsFloat(QStringLiteral("num_imp1")), 4);
    order->click();
    EXPECT_DOUBLE_EQ(t.RecordAt(0).AsFloat(QStringLiteral("num_imp1")), 0);
}

TEST_F(PagesCommandsTest, TheExportsReachTheirGridsAndTitles)
{
    FillElements(2);
    QTemporaryDir dir;
    int n = 0;
    QString last;
    results->SetSaveFileChooser([&](const QString &filter, QString &name, int &index) {
        // A new name for each export, so a button that writes nothing fails when its file is
        // opened instead of passing on the one before. The name has no extension; the export adds
        // it to suit the chosen filter.
        name = dir.filePath(QStringLiteral("export%1").arg(++n));
        // The choice depends on the filter offered: where CSV comes first it is taken, otherwise
        // the second entry, HTML.
        index = filter.startsWith(QLatin1String("CSV files")) ? 1 : 2;
        last = name + (index == 1 ? QStringLiteral(".csv") : QStringLiteral(".html"));
        return true;
    });
    struct Case {
        // A null text means that only the existence of the file is checked, not its content.
        const char *button, *contains;
    } const cases[] = {
        {"bbProjLCA__ExportTable", nullptr},
        {"bbItemPhases__ExportTable", nullptr},
        {"bbWinPhases__ExportTable", nullptr},
        {"bbWinMatExport", nullptr},
        {"bbProjElemsPHB__ExportTable", "Exportation des éléments"},
        {"bbProjElems__ExportTable", "Exportation des éléments"},
        {"bbProjMats__ExportTable", "Exportation des matériaux"},
        {"bbProjMatsG__ExportTable", "Exportation des matériaux"},
        {"bbItemMat__ExportTable", "Exportation des matériaux"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = Find<QPushButton>(c.button);
        ASSERT_TRUE(button);
        button->click();
        // The chooser has set the name during the click, so it must be read after it.
        QFile file(last);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (c.contains) {
            EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QString::fromUtf8(c.contains)));
        }
    }
    EXPECT_TRUE(
        results->TechnicalFolderPage().findChild<QPushButton *>(QStringLiteral("bbTecFolder__ExportTable")));
}

// The exports write each number as the shortest text that reads back to it
// to the 15 significant digits a double holds, with the point of files:
// no binary noise of sums and divisions, no exponent.
TEST_F(PagesCommandsTest, ExportedNumbersCarryNoBinaryNoise)
{
    // The next double above 73055.84. Written with 17 digits it would show the noise, while 15
    // digits round it away.
    const double noisy = std::nextafter(73055.84, 1e9); // 73055.84000000001
    const struct {
        double value;
        const char *text;
    } numbers[] = {
        {noisy, "73055.84"}, {-noisy, "-73055.84"},
        {0.1 + 0.2, "0.3"},  {2.0 / 3.0, "0.666666666666667"},
        {1e-7, "0.0000001"}, {1.5e20, "150000000000000000000"},
        {185, "185"},        {0, "0"},
    };
    const int count = int(std::size(numbers));
    QTemporaryDir dir;
    QString file;
    int form = 1;
    // Name and filter are captured by reference, so the code below picks the file and the form
    // just by assigning to the two variables before a click.
    results->SetSaveFileChooser([&](const QString &, QString &name, int &index) {
        name = file;
        index = form;
        return true;
    });
    // A file that cannot be opened gives an empty text, which the checks on its content then
    // report.
    const auto written = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // A user whose locale writes decimal commas gets the file's points all
    // the same.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));

    // The building's table, as CSV.
    QStandardItemModel &table = *results->ProjectLCAPage().gdProjLCANumModel;
    // Row 0 is left alone and rows 1 to count are overwritten, so the table needs more rows than
    // there are numbers.
    ASSERT_GT(table.rowCount(), count);
    for (int i = 0; i < count; ++i)
        SetResultGridValue(table, i + 1, 1, QStringLiteral("1'000"), numbers[i].value);
    file = dir.filePath(QStringLiteral("building.csv"));
    Find<QPushButton>("bbProjLCA__ExportTable")->click();
    const QStringList lines = written().split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), count);
    // Line i + 1 of the file belongs to table row i + 1, and section 1 is its second field, the
    // column written above.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(lines[i + 1].section(QLatin1Char(';'), 1, 1).toStdString(), numbers[i].text);

    // The elements' comparison, in each form of the data grids' export.
    TMemTable &elements = results->Comparison().kbmElements;
    elements.EmptyTable();
    for (int i = 0; i < count; ++i) {
        elements.Append();
        elements.FieldByName(QStringLiteral("pird_id"))->SetAsString(QStringLiteral("e%1").arg(i));
        elements.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("e%1").arg(i));
        elements.FieldByName(QStringLiteral("factor"))->SetAsFloat(numbers[i].value);
        elements.Post();
    }
    // The number is searched together with what surrounds it in each form. A bare "0" would also
    // be found inside "0.3" or "185000".
    const struct {
        const char *ext, *before, *after;
    } forms[] = {{"csv", ";", ";"}, {"html", "<td>", "</td>"}, {"xml", "\">", "</field>"}};
    // Counts with the outer variable on purpose: the chooser reads it, so each pass selects the
    // next filter.
    for (form = 1; form <= 3; ++form) {
        const auto &f = forms[form - 1];
        SCOPED_TRACE(f.ext);
        file = dir.filePath(QStringLiteral("elements.") + QLatin1String(f.ext));
        Find<QPushButton>("bbProjElems__ExportTable")->click();
        const QString text = written();
        ASSERT_FALSE(text.isEmpty());
        for (const auto &n : numbers)
            EXPECT_TRUE(
                text.contains(QLatin1String(f.before) + QLatin1String(n.text) + QLatin1String(f.after)))
                << n.text << " in " << text.toStdString();
    }
}

TEST_F(PagesCommandsTest, ThePrintsHandTheirPagesTitlesAndHiddenControls)
{
    RecordingPrinter printer;
    auto *item = static_cast<TPirdItem *>(project.AddItem(false));
    item->Name = QStringLiteral("Mur sud");
    // The focus is on an item and not on a window, so the last two buttons have nothing to print:
    // eight clicks, six prints.
    host.Focused = item;
    // The order matters, because the prints are checked by index: entry 4 is the item's life cycle
    // and entry 5 its materials.
    const char *buttons[] = {"bb__Print",
                             "bbElemsFolder__Print",
                             "bbElemsFolderMats__Print",
                             "bbElemsFolderMatsG__Print",
                             "bbItemLCAPrint",
                             "bbItemMaterialsPrint",
                             "bbWinLCAPrint",
                             "bbWinMatPrint"};
    for (const char *name : buttons) {
        auto *button = Find<QPushButton>(name);
        ASSERT_TRUE(button) << name;
        button->click();
    }
    ASSERT_EQ(printer.Prints.size(), 6) << "the window prints need a window";
    EXPECT_EQ(printer.Prints[0].title, QStringLiteral("Cycle de vie du bâtiment"));
    EXPECT_EQ(printer.Prints[0].control->objectName(), QStringLiteral("tsProjLCACharts"));
    EXPECT_EQ(printer.Prints[1].title, QStringLiteral("Eléments de construction"));
    EXPECT_EQ(printer.Prints[1].control->objectName(), QStringLiteral("tsProjElemsCharts"));
    EXPECT_EQ(printer.Prints[1].hidden[0]->objectName(), QStringLiteral("gbProjElems__DisplayOptions"));
    EXPECT_EQ(printer.Prints[3].title, QStringLiteral("Matériaux de construction"));
    EXPECT_EQ(printer.Prints[3].hidden[0]->objectName(), QStringLiteral("gbProjMatsG__DisplayOptions"));
    EXPECT_EQ(printer.Prints[3].hidden[1]->objectName(), QStringLiteral("gbProjMatsG__Selection"));
    // The item's prints carry the name of the focused item as their subtitle.
    EXPECT_EQ(printer.Prints[4].title, QStringLiteral("Cycle de vie"));
    EXPECT_EQ(printer.Prints[4].subtitle, QStringLiteral("Mur sud"));
    EXPECT_EQ(printer.Prints[5].title, QStringLiteral("Matériaux"));
    EXPECT_EQ(printer.Prints[5].subtitle, QStringLiteral("Mur sud"));
}

TEST_F(PagesCommandsTest, TheTypedFloorAreasReachTheProject)
{
    QWidget root;
    auto *grid = new QTableWidget(14, 3, &root);
    grid->setObjectName(QStringLiteral("gdAffectations"));
    // A QTableWidget returns null for a cell without an item, so each cell gets one before its
    // flags and text are used. The grid takes ownership of them.
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setItem(r, c, new QTableWidgetItem);
    auto *label = new QLabel(&root);
    label->setObjectName(QStringLiteral("laSRECalc"));
    // The controls are found by their object names, so the names must be set before this call.
    results->AttachEditingControls(&root);
    // Of the three cells checked, only the one in the last column of a zone's row can be edited.
    // Row 2 is zone 1 and row 3 is zone 2, so the zone is the row less 1.
    EXPECT_TRUE(grid->item(2, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);

    // Typed into the cells' editors, as the user does.
    FakeUserPrompts prompts;
    const auto type = [grid](int row, const char *text) {
        EXPECT_TRUE(TypeIntoNumberCell(*grid, grid->model()->index(row, 2), QString::fromLatin1(text)))
            << text;
    };
    project.ResetModified(false);
    type(2, "12,5");
    EXPECT_DOUBLE_EQ(project.getCatFloorArea(1), 12.5) << "a decimal comma reads";
    EXPECT_DOUBLE_EQ(project.getCatFloorArea(2), 0);
    EXPECT_TRUE(project.GetModified());
    // The calculated floor area is shown again after each accepted entry, so the label must agree
    // with the project's own sum.
    EXPECT_EQ(label->text(), QString::number(project.sre()));

    type(3, "7.25");
    EXPECT_DOUBLE_EQ(project.getCatFloorArea(2), 7.25);
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    // What is no area of the range is refused, and every zone keeps its
    // area, the project unmarked.
    project.ResetModified(false);
    for (const char *refused : {"", "1..2", "1.8.0", "-3", "12x"}) {
        SCOPED_TRACE(refused);
        // Cleared on each pass, so that the count of 1 means one message for this entry.
        prompts.Prompts.clear();
        type(3, refused);
        EXPECT_EQ(prompts.Prompts.size(), 1);
        EXPECT_EQ(grid->item(3, 2)->text(), QStringLiteral("7.25"));
        EXPECT_DOUBLE_EQ(project.getCatFloorArea(2), 7.25);
        EXPECT_DOUBLE_EQ(project.getCatFloorArea(1), 12.5);
        EXPECT_FALSE(project.GetModified());
    }
    // A cell the pages left empty does not set its zone to 0.
    project.setCatFloorArea(3, 40);
    // Zone 3 was set directly in the project, so its cell in row 4 is still empty. Reading all the
    // rows back after this entry would turn its 40 into 0.
    type(2, "13");
    EXPECT_DOUBLE_EQ(project.getCatFloorArea(3), 40);

    // Setting an item's text from code also signals a change. The flag is what keeps such changes,
    // made while the pages are filled, from being stored as if typed.
    host.Updating = true;
    grid->item(2, 2)->setText(QStringLiteral("99"));
    EXPECT_DOUBLE_EQ(project.getCatFloorArea(1), 13) << "nothing while the pages are filled";
}

TEST_F(PagesCommandsTest, ColumnWidthsSystemsAreasAndTheOptionsText)
{
    // The widths share out the grid's width: 1000 gives 280 + 4 x 180, and 220 gives 20 + 56 + 4 x
    // 36. For gdImpactsSysAffect the last column gets 0 and the others add up to 100 of the 120. A
    // grid without a rule gets an empty list.
    struct Case {
        const char *grid;
        int width;
        QList<int> widths;
    } const cases[] = {
        {"gdProjLCANum", 1000, {280, 180, 180, 180, 180}},
        {"gdItemLCANum", 100, {32, 17, 17, 17, 17}},
        {"gdImpactsSysAffect", 120, {32, 17, 17, 17, 17, 0}},
        {"dgImpactsTecComponent", 220, {20, 56, 36, 36, 36, 36}},
        {"gdImpactsEnergy", 200, {50, 30, 30, 30, 30, 30}},
        {"gdWinMatsNum", 100, {30, 14, 14, 14, 14, 14}},
        {"dgProjElements", 100, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultColumnWidths(QString::fromLatin1(c.grid), c.width), c.widths) << c.grid;

    QStandardItemModel model(1, 2);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("name"));
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("srest"));
    // Both cells hold -3, so only the column's header can make the difference: a negative value
    // counts in the srest column and not under name.
    model.setData(model.index(0, 0), -3);
    model.setData(model.index(0, 1), -3);
    EXPECT_FALSE(SysAreaIsNegative(model.index(0, 0)));
    EXPECT_TRUE(SysAreaIsNegative(model.index(0, 1)));
    model.setData(model.index(0, 1), 4);
    EXPECT_FALSE(SysAreaIsNegative(model.index(0, 1)));

    EXPECT_FALSE(results->GetProjectCalcOptionsText(host).isEmpty());
    // Without a project there are no options to describe, and the text must be empty.
    host.Project = nullptr;
    EXPECT_TRUE(results->GetProjectCalcOptionsText(host).isEmpty());
}

} // namespace
