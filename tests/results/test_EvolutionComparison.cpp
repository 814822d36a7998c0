// The building's impacts year by year, and the comparison of buildings:
// the yearly loop with its progress and cancel, the evolution series, the
// buildings table with its divisors, order and chart entries.

#include "ResultsFakes.h"

#include "results/BuildingsComparison.h"
#include "results/Evolution.h"

#include "support/FakeProjectHost.h"

#include "meImpacts/LCAPrefs.h"
#include "project/PirdProject.h"

#include <gtest/gtest.h>

namespace
{

// Year by year a known output; the years listed in failYears fail.
QList<int> engineYears;
// Both lists are globals because the engine is installed as a plain function and cannot carry a
// state of its own. SetUp empties them for each test.
QList<int> failYears;
bool YearEngine(TLCABuilding &building, TLCANorm, TLCACalcOptions options, QString &)
{
    engineYears << options.year;
    // The year is noted before the failure, so failed years count as calls, and the output is left
    // untouched.
    if (failYears.contains(options.year))
        return false;
    // Each figure is a multiple of the year, so a value tells which year and which part it came
    // from: 30 for the second indicator of the phases can only be 10 × 3.
    const double y = options.year;
    TLCAOutput &o = building.output;
    o.impPhases.impTotal = Imp(y, 10 * y, 100 * y, 1000 * y);
    o.impEquipment.impTotal = Imp(2 * y, 0, 0, 0);
    o.impEnergy.impTotal = Imp(3 * y, 0, 0, 0);
    o.impPrepWork.impTotal = Imp(4 * y, 0, 0, 0);
    o.impTotal = Imp(10 * y, 20 * y, 30 * y, 40 * y);
    return true;
}

class EvolutionTest : public ::testing::Test
{
  protected:
    ResultsIndicators indicators;
    FakeProjectHost host;
    TPirdProject project;
    void SetUp() override
    {
        host.project = &project;
        project.LCACalcNorm = TLCANorm::cnFreeCh;
        // This is the lifespan that CalcLCA(-1) uses, which is why the engine is called with year
        // 3 whenever the lifespan results are calculated.
        project.setBls(3);
        project.setCatFloorArea(1, 50);
        engineYears.clear();
        failYears.clear();
        // The engine is static and shared by all projects of the process. TearDown has to remove
        // it, or later tests would calculate with these figures.
        TPirdProject::SetBuildingLCAEngine(&YearEngine);
    }
    void TearDown() override
    {
        TPirdProject::SetBuildingLCAEngine(nullptr);
        // The project is declared after the host and so is destroyed first; the pointer is cleared
        // before that.
        host.project = nullptr;
    }
};

TEST_F(EvolutionTest, EachYearIsCalculatedAFailingYearGivesZerosAndTheLifespanIsCalculatedAgain)
{
    ASSERT_EQ(project.bls(), 3);
    project.CalcLCA(-1);
    const TLCABuilding before = project.LCABuilding;
    // Drops the year 3 noted by the calculation just above, so the list below holds the calls of
    // CalcEvolution alone.
    engineYears.clear();
    failYears = {2};
    QList<int> told;
    QList<TLCAOutput> tab;
    EXPECT_TRUE(CalcEvolution(project, 3, tab, [&told](int year) {
        told << year;
        return true;
    }));
    EXPECT_EQ(told, (QList<int>{1, 2, 3}));
    // The last 3 is not a fourth year but the lifespan calculated again, because the yearly runs
    // overwrite the results in the project.
    EXPECT_EQ(engineYears, (QList<int>{1, 2, 3, 3}));
    ASSERT_EQ(tab.size(), 3);
    EXPECT_DOUBLE_EQ(tab[0].impTotal[1], 10);
    // The failed year keeps its place with zeros, so index and year stay in step: tab[i] is year i
    // + 1. It must not show the figures of year 1 that were still in the building.
    EXPECT_DOUBLE_EQ(tab[1].impTotal[1], 0);
    EXPECT_DOUBLE_EQ(tab[1].impPhases.impTotal[4], 0);
    EXPECT_DOUBLE_EQ(tab[2].impPhases.impTotal[2], 30);
    EXPECT_EQ(project.LCABuilding, before);
}

TEST_F(EvolutionTest, ACancelStopsTheLoopAndStillRestoresTheLifespanResults)
{
    project.CalcLCA(-1);
    const TLCABuilding before = project.LCABuilding;
    engineYears.clear();
    QList<TLCAOutput> tab;
    // The callback refuses at year 2. That year is already calculated and stays in the table, year
    // 3 of the loop is not reached, and the 3 in the engine's list is the restoring run.
    EXPECT_FALSE(CalcEvolution(project, 3, tab, [](int year) { return year < 2; }));
    EXPECT_EQ(tab.size(), 2);
    EXPECT_EQ(engineYears, (QList<int>{1, 2, 3}));
    EXPECT_EQ(project.LCABuilding, before);
}

TEST_F(EvolutionTest, ALifespanOfZeroCalculatesNoYear)
{
    // Starts with an old entry to show that the table is emptied even when no year follows.
    QList<TLCAOutput> tab{TLCAOutput()};
    int told = 0;
    EXPECT_TRUE(CalcEvolution(project, 0, tab, [&told](int) { return ++told > 0; }));
    EXPECT_TRUE(tab.isEmpty());
    EXPECT_EQ(told, 0);
    // The 0 is the number of years asked for; the project's own lifespan is still 3, and its
    // results are calculated once at the end.
    EXPECT_EQ(engineYears, (QList<int>{3}));
}

TEST_F(EvolutionTest, TheSeriesFollowTheirSwitchesInOrderDividedAndColoured)
{
    QList<TLCAOutput> tab(2);
    tab[0].impPhases.impTotal = Imp(10, 20, 30, 40);
    tab[0].impEquipment.impTotal = Imp(1, 1, 1, 1);
    tab[0].impEnergy.impTotal = Imp(2, 2, 2, 2);
    tab[0].impTotal = Imp(100, 100, 100, 100);
    tab[1] = tab[0];
    TLCAPrefs prefs;
    prefs.colTotalMaterials = 11;
    prefs.colTotalTechnical = 22;
    prefs.colTotalEnergy = 33;
    prefs.colTotal = 44;

    // The outer index is the series, in the order materials, technical, energy, total, and the
    // inner one is the year. The divisor of 10 turns the 20 of the phases into 2 and the 100 of
    // the total into 10.
    const TTabTabImpactGraphique all = BuildEvolutionSeries(tab, TEvolutionSeries(), 10, prefs);
    ASSERT_EQ(all.size(), 4);
    const int colours[] = {11, 22, 33, 44};
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(all[s].size(), 2);
        EXPECT_EQ(all[s][1].couleur, colours[s]);
    }
    EXPECT_DOUBLE_EQ(all[0][0].impacts[2], 2);
    EXPECT_DOUBLE_EQ(all[3][1].impacts[4], 10);

    TEvolutionSeries two;
    two.technical = false;
    two.energy = false;
    // Series that are switched off leave no gap: the total moves from index 3 to index 1 and keeps
    // its colour.
    const TTabTabImpactGraphique some = BuildEvolutionSeries(tab, two, 0, prefs);
    ASSERT_EQ(some.size(), 2);
    EXPECT_EQ(some[1][0].couleur, 44);
    EXPECT_DOUBLE_EQ(some[1][0].impacts[1], 0) << "a divisor of 0 gives zeros";

    TEvolutionSeries none;
    none.materials = none.technical = none.energy = none.total = false;
    EXPECT_TRUE(BuildEvolutionSeries(tab, none, 1, prefs).isEmpty());
}

// ---- the comparison ------------------------------------------------------------------

TLCABuilding Building(double sre, int lifespan, double scale)
{
    TLCABuilding b;
    b.input.lifeSpan = lifespan;
    b.input.catFloorArea[1] = sre;
    // The third indicator is small and has decimals, so that rounding to two digits can be seen.
    b.output.impTotal = Imp(1000 * scale, 2000 * scale, 3.333 * scale, 4000 * scale);
    // The four parts differ, which shows which part a layer was filled from. For the first
    // indicator they add up to the total: 100 + 200 + 300 + 400 = 1000.
    b.output.impPhases.impTotal = Imp(100 * scale, 0, 0, 0);
    b.output.impEquipment.impTotal = Imp(200 * scale, 0, 0, 0);
    b.output.impPrepWork.impTotal = Imp(300 * scale, 0, 0, 0);
    b.output.impEnergy.impTotal = Imp(400 * scale, 0, 0, 0);
    return b;
}

// A loader that hands out records by file name; "bad" fails to read,
// "nocalc" fails after reading.
TBuildingsComparison::TLoader Loader(const QHash<QString, TLCABuilding> &records)
{
    // The records are captured by value, so the loader still works after the hash passed to it is
    // gone.
    return [records](const QString &name, TLCABuilding &building, const std::function<void()> &afterRead) {
        if (name == QLatin1String("bad"))
            throw EAppError(QStringLiteral("unreadable"));
        // Marks the point where the file has been read. A failure before this call leaves no entry
        // in FProjects, one after it does; the two names that throw stand on either side. An
        // unknown name gives an empty building.
        afterRead();
        if (name == QLatin1String("nocalc"))
            throw EAppError(QStringLiteral("no calculation"));
        building = records.value(name);
    };
}

class ComparisonTest : public ::testing::Test
{
  protected:
    ResultsIndicators indicators;
    TBuildingsComparison data;
    void SetUp() override { data.Norm = TLCANorm::cnFreeCh; }
    double Val(int row, int k)
    {
        // The value columns are counted from 1, like the indicators: val1 is the first one.
        return data.kbmBuildings.RecordAt(row).AsFloat(QStringLiteral("val%1").arg(k));
    }
    QString Name(int row) { return data.kbmBuildings.RecordAt(row).AsString(QStringLiteral("name")); }
};

TEST_F(ComparisonTest, FilesGetIDsInOrderAndAFailedFileGetsNoRow)
{
    const QHash<QString, TLCABuilding> records{{"a.pird", Building(100, 60, 1)},
                                               {"b.pird", Building(50, 30, 2)}};
    EXPECT_TRUE(data.AddFile(QStringLiteral("a.pird"), Loader(records)));
    EXPECT_FALSE(data.AddFile(QStringLiteral("bad"), Loader(records)));
    EXPECT_FALSE(data.AddFile(QStringLiteral("nocalc"), Loader(records)));
    EXPECT_TRUE(data.AddFile(QStringLiteral("b.pird"), Loader(records)));
    ASSERT_EQ(data.kbmBuildings.RecordCount(), 2);
    EXPECT_EQ(data.kbmBuildings.RecordAt(0).AsInteger(QStringLiteral("ID")), 0);
    // The file read but not calculated keeps its entry, without a row.
    EXPECT_EQ(data.FProjects.size(), 3);
    // The ID is the index into FProjects. The file that failed after reading took index 1, so
    // b.pird gets 2 although it is in the second row.
    EXPECT_EQ(data.kbmBuildings.RecordAt(1).AsInteger(QStringLiteral("ID")), 2);
    EXPECT_DOUBLE_EQ(data.kbmBuildings.RecordAt(1).AsFloat(QStringLiteral("sre")), 50);
    EXPECT_DOUBLE_EQ(data.kbmBuildings.RecordAt(1).AsFloat(QStringLiteral("lifespan")), 30);
}

TEST_F(ComparisonTest, TheGridDividesByTheSwitchesAndRoundsToTheIndicatorsDigits)
{
    data.Start(Building(100, 60, 1), QStringLiteral("Projet courant"));
    struct Case {
        bool m2, year;
        // 100 is the area, 60 the lifespan and 6000 their product, which applies when both
        // switches are on.
        double divisor;
    } const cases[] = {{false, false, 1}, {true, false, 100}, {false, true, 60}, {true, true, 6000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("m2 %1 year %2").arg(c.m2).arg(c.year).toStdString());
        data.ByM2 = c.m2;
        data.ByYear = c.year;
        data.UpdateValues();
        // The first indicator has no decimals: 1000 / 60 gives 17, and 1000 / 6000 gives 0.
        EXPECT_DOUBLE_EQ(Val(0, 1), std::round(1000 / c.divisor));
        // The third has two decimals. The test scales by 100 before rounding: 3.333 gives 3.33,
        // and over 60 years 5.555 is rounded to 6 and becomes 0.06.
        EXPECT_DOUBLE_EQ(Val(0, 3), std::round(333.3 / c.divisor) / 100);
    }
}

TEST_F(ComparisonTest, ASmallReferenceAreaDividesByOneInTheGridAndTheCharts)
{
    // Dividing by 0.5 would double the figure to 2000. An area under 1 counts as 1, so the grid,
    // the totals and the layers keep 1000 and 100.
    data.Start(Building(0.5, 1, 1), QStringLiteral("x"));
    data.ByM2 = true;
    data.ByYear = false;
    data.UpdateValues();
    EXPECT_DOUBLE_EQ(Val(0, 1), 1000);
    const TTabImpactGraphique totals = data.TotalsEntries({true}, TLCAPrefs());
    ASSERT_EQ(totals.size(), 1);
    EXPECT_DOUBLE_EQ(totals[0].impacts[1], 1000);
    TTabLabels labels;
    const TTabTabImpactGraphique layers =
        data.CategoryLayers({true}, TBuildingsComparison::TCategories(), TLCAPrefs(), labels);
    EXPECT_DOUBLE_EQ(layers[0][0].impacts[1], 100);

    TBuildingsComparison zero;
    zero.Norm = TLCANorm::cnFreeCh;
    zero.Start(Building(0, 1, 1), QStringLiteral("x"));
    // An area of 0 is treated in the same way, unlike the evolution series, where a divisor of 0
    // gives zeros.
    EXPECT_DOUBLE_EQ(zero.TotalsEntries({true}, TLCAPrefs())[0].impacts[1], 1000)
        << "an area of 0 zeroes nothing";
}

TEST_F(ComparisonTest, FiveBuildingsWithTheSecondUncheckedAreNumberedOneToFour)
{
    data.Start(Building(100, 60, 1), QStringLiteral("P0"));
    for (int i = 1; i < 5; ++i) {
        // The record goes to FProjects at the index that AddBuilding then gets as its ID. The
        // charts find the record through this ID, so the two have to match.
        data.FProjects << Building(100, 60, i + 1);
        data.AddBuilding(QStringLiteral("P%1").arg(i), i, Building(100, 60, i + 1));
    }
    const QList<bool> checked{true, false, true, true, true};
    // Numbers are given to checked buildings only and without gaps. The unchecked one keeps its
    // bare name, and the columns of the chart carry the same numbers.
    EXPECT_EQ(data.NodeTexts(checked), (QStringList{"1) P0", "P1", "2) P2", "3) P3", "4) P4"}));
    TLCAPrefs prefs;
    TBuildingsComparison::TCategories categories;
    categories.technical = false;
    categories.elementsName = QStringLiteral("Eléments");
    TTabLabels labels;
    const TTabTabImpactGraphique layers = data.CategoryLayers(checked, categories, prefs, labels);
    EXPECT_EQ(labels, (QStringList{"1", "2", "3", "4"}));
    // The outer index is the category, the inner one the checked building. The four categories are
    // there even if one is unchecked, so the positions and colours of the others do not shift.
    ASSERT_EQ(layers.size(), 4);
    ASSERT_EQ(layers[0].size(), 4);
    EXPECT_EQ(layers[0][1].nom, QStringLiteral("Eléments"));
    EXPECT_EQ(layers[0][1].couleur, prefs.colTotalMaterials);
    // The second column is the third building.
    EXPECT_DOUBLE_EQ(layers[0][1].impacts[1], 300.0 / 6000);
    EXPECT_DOUBLE_EQ(layers[1][1].impacts[1], 0) << "an unchecked category stays zero";
    // The last column is the fifth building, with scale 5. The third layer is the preparatory
    // work: 300 × 5 / 6000.
    EXPECT_DOUBLE_EQ(layers[2][3].impacts[1], 300.0 * 5 / 6000);
    EXPECT_EQ(layers[3][0].couleur, prefs.colTotalEnergy);
}

TEST_F(ComparisonTest, TotalsTakeTheColoursByRowAndWrapAfterTheLast)
{
    // The rows share ID 0, so a single record below serves all of them; this test is about the
    // colours alone.
    for (int i = 0; i < 26; ++i)
        data.AddBuilding(QStringLiteral("P%1").arg(i), 0, Building(1, 1, 1));
    data.FProjects = {Building(1, 1, 1)};
    TLCAPrefs prefs;
    QList<bool> checked(26, true);
    checked[1] = false;
    const TTabImpactGraphique entries = data.TotalsEntries(checked, prefs);
    ASSERT_EQ(entries.size(), 25);
    EXPECT_EQ(entries[0].couleur, prefs.colors[0]);
    EXPECT_EQ(entries[1].couleur, prefs.colors[2]) << "the colour follows the row, not the entry";
    // Row index 25 takes colour 0 again, so there are 25 colours. It is the 25th entry because the
    // second row is unchecked.
    EXPECT_EQ(entries[24].couleur, prefs.colors[0]) << "the 26th row";
    EXPECT_EQ(entries[24].nom, QStringLiteral("P25"));
    EXPECT_TRUE(data.TotalsEntries(QList<bool>(26, false), prefs).isEmpty());
}

TEST_F(ComparisonTest, RowsMoveUpAndDownAndAreDeletedWithoutTheirEntries)
{
    data.Start(Building(1, 1, 1), QStringLiteral("A"));
    data.AddBuilding(QStringLiteral("B"), 1, Building(1, 1, 2));
    data.AddBuilding(QStringLiteral("C"), 2, Building(1, 1, 3));
    data.FProjects << Building(1, 1, 2) << Building(1, 1, 3);
    auto names = [this] {
        QStringList list;
        for (int r = 0; r < data.kbmBuildings.RecordCount(); ++r)
            list << Name(r);
        return list;
    };
    // Record numbers start at 1 while RecordAt starts at 0, so this selects C.
    data.kbmBuildings.SetRecNo(3);
    EXPECT_TRUE(data.MoveUp());
    EXPECT_EQ(names(), (QStringList{"A", "C", "B"}));
    // The moved row stays the current one, which is what allows the next MoveUp to carry it on to
    // the top. There a further move is refused and changes nothing.
    EXPECT_EQ(data.kbmBuildings.RecNo(), 2);
    EXPECT_TRUE(data.MoveUp());
    EXPECT_FALSE(data.MoveUp());
    EXPECT_EQ(names(), (QStringList{"C", "A", "B"}));
    EXPECT_TRUE(data.MoveDown());
    EXPECT_EQ(names(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(data.kbmBuildings.RecordAt(1).AsInteger(QStringLiteral("ID")), 2);
    data.kbmBuildings.SetRecNo(3);
    EXPECT_FALSE(data.MoveDown());
    EXPECT_TRUE(data.DeleteCurrent());
    EXPECT_EQ(names(), (QStringList{"A", "C"}));
    // Deleting a row leaves its record in FProjects. Removing it would shift the records behind
    // it, and the IDs of the remaining rows would point to the wrong building.
    EXPECT_EQ(data.FProjects.size(), 3);
    // The totals still find each row's own record.
    const TTabImpactGraphique entries = data.TotalsEntries({true, true}, TLCAPrefs());
    // The second row is now C with ID 2, whose record has scale 3. Going by the row position would
    // find B and give 2000.
    EXPECT_DOUBLE_EQ(entries[1].impacts[1], 3000);
}

} // namespace

// A building whose totals leave elements out because they are not computed
// (or an installation that is not ready) is marked as a cut file is, naming
// them: in its name, its node's text and its column's caption; the other
// buildings are not.
TEST_F(ComparisonTest, ABuildingWhoseTotalsLeaveElementsOutIsMarkedNamingThem)
{
    TLCABuilding partial = Building(100, 60, 1);
    for (const char *name : {"Façades", "Toiture", "Fenêtres"}) {
        TLCAElement element;
        element.input.name = QString::fromUtf8(name);
        // qstrcmp returns 0 for equal texts, so the flag is set for Façades and Fenêtres and stays
        // off for Toiture, which must not be named.
        element.input.noImpactData = qstrcmp(name, "Toiture") != 0;
        partial.elements << element;
    }
    partial.notComputedParts << QStringLiteral("Ventilation");
    data.Start(partial, QStringLiteral("Projet courant"));
    data.FProjects << Building(100, 60, 2) << partial;
    data.AddBuilding(QStringLiteral("entier.pird"), 1, data.FProjects[1]);
    data.AddBuilding(QStringLiteral("coupe.pird"), 2, data.FProjects[2]);
    // Acts on the current row, here the one added last, coupe.pird. It has to come after that
    // AddBuilding, or another building would get the mark of a cut file.
    data.MarkCurrentIncomplete();

    const QString mark = QStringLiteral("(sans les éléments non calculés : Façades, Fenêtres, Ventilation)");
    // The elements come first in their own order, followed by the parts that are not elements,
    // here the ventilation.
    EXPECT_EQ(data.NotComputedElements(0), (QStringList{"Façades", "Fenêtres", "Ventilation"}));
    EXPECT_TRUE(data.NotComputedElements(1).isEmpty());
    EXPECT_EQ(QList<bool>({data.IsMarked(0), data.IsMarked(1), data.IsMarked(2)}),
              QList<bool>({true, false, true}));
    // A building can carry both marks; the one for the cut file stands before the one naming the
    // elements.
    EXPECT_EQ(data.NodeTexts({true, true, true}),
              (QStringList{QStringLiteral("1) Projet courant ") + mark, "2) entier.pird",
                           QStringLiteral("3) coupe.pird (fichier incomplet) ") + mark}));
    // The column captions use a short mark without the names. The unchecked building has no
    // column, so the third row is number 2.
    EXPECT_EQ(data.ColumnLabels({true, false, true}),
              (QStringList{"1 (éléments non calculés)", "2 (fichier incomplet) (éléments non calculés)"}));
}
