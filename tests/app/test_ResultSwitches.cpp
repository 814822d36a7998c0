// The switches of the result pages clicked as a user clicks them in the
// whole program over the sample project, each page read after each click:
// the charts drawn anew once, every heading naming the unit of the numbers
// under it, and those numbers the engine's divided by that unit.

#include "PageWalk.h"
#include "ProgramEnvironment.h"

#include "results/ProjectLCAResults.h"
#include "results/ResultGrids.h"
#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "results/ui/ServicesPages.h"

#include "core/MatAdverts.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"

#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "materials/Construction.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAResults.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"
#include "support/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// The cast is to a reference, so a form whose results object is of another class throws
// std::bad_cast here instead of handing the tests a null page set.
TResultsPages &Results(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results());
}

// What a heading says of its numbers: per m², per year.
struct THeadingUnit {
    bool perM2 = false;
    bool perYear = false;
};

// The unit of a heading "NRE [MJ/m²an]": the divisor after the last "/"
// of the bracket, "m²" for per m², anything beside it for per year.
THeadingUnit UnitOfHeading(const QString &heading)
{
    // A heading "NRE [MJ/m²an]" gives the unit "MJ/m²an" and the divisor "m²an": perM2 is set,
    // "an" remains, and perYear is set. "[MJ/an]" sets perYear alone, and "[MJ]" has no slash and
    // leaves both false.
    THeadingUnit u;
    const qsizetype open = heading.lastIndexOf(QLatin1Char('['));
    const qsizetype close = heading.lastIndexOf(QLatin1Char(']'));
    // A heading without a bracket is reported, but the function runs on: it returns a value, and
    // gtest's ASSERT macros work only in functions that return nothing.
    EXPECT_TRUE(open >= 0 && close > open) << heading.toStdString();
    const QString unit = heading.mid(open + 1, close - open - 1);
    // The last slash counts, so a unit that holds a slash of its own keeps it in front of the
    // divisor.
    const qsizetype slash = unit.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return u;
    QString divisor = unit.mid(slash + 1);
    u.perM2 = divisor.startsWith(QStringLiteral("m²"));
    if (u.perM2)
        divisor = divisor.mid(2);
    // The two characters of "m²" are gone by now, so whatever text remains, such as "an", stands
    // for the year, in whichever language it is written.
    u.perYear = !divisor.isEmpty();
    return u;
}

// The divisor a heading's unit stands for: the area when per m², the
// lifespan when per year (each at least 1).
double DivisorOf(const THeadingUnit &u, double area, int lifespan)
{
    // With an area of 250 and a lifespan of 60, a heading per m² and year gives 250 * 60 = 15000,
    // per m² alone 250, and a total 1. The floor of 1 keeps an area or lifespan of zero from
    // dividing by zero.
    return (u.perM2 ? std::max(area, 1.0) : 1.0) * (u.perYear ? std::max(1, lifespan) : 1);
}

// The checks compare this text with a cell's letter for letter, so the rounding and the marks must
// agree as well as the number.
QString Formatted(const TLCAImpacts &impacts, TIndPos p, double divisor)
{
    QString text;
    FormatImpact(impacts, p, false, text, divisor);
    return text;
}

QString Abbreviation(TIndPos p)
{
    const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p);
    return ind ? ind->abr : QString();
}

// The four charts of a set drawn anew once each while fn runs; true when
// their descriptions changed.
bool RedrawnOnceAndChanged(const std::array<TLCAChartWidget *, 4> &charts, const std::function<void()> &fn)
{
    // The spies are held through pointers because a QSignalSpy is a QObject and can be neither
    // copied nor moved into the vector. They must exist before fn runs, or its redraws would go
    // uncounted.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QList<TChartSpec> before;
    for (TLCAChartWidget *c : charts) {
        spies.push_back(std::make_unique<QSignalSpy>(c, &TLCAChartWidget::rendered));
        // A copy of the description, taken before the click, since the chart's own one is replaced
        // by the redraw.
        before << c->Spec();
    }
    // The signals are counted as soon as fn returns, without any wait, so a redraw that comes
    // later from the event loop counts as missing.
    fn();
    bool changed = false;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // Exactly one: a chart that stays as it was fails, and so does one drawn twice for a
        // single click.
        EXPECT_EQ(spies[i]->count(), 1) << charts[i]->objectName().toStdString();
        // One changed description among the four is enough for the result; the count above is what
        // holds each chart to its redraw.
        changed = changed || !(charts[i]->Spec() == before[int(i)]);
    }
    return changed;
}

// Each chart's title names the unit its heading does.
void ExpectChartUnits(const std::array<TLCAChartWidget *, 4> &charts, const QStringList &headings)
{
    // Only the end from the last bracket on is compared, for example "[MJ/m²an]", as the words
    // before it may differ between title and heading. A list of headings that is too short yields
    // empty strings through value() and so a failure, not a crash.
    for (std::size_t i = 0; i < charts.size(); ++i) {
        const QString title = charts[i]->Spec().title;
        const QString heading = headings.value(int(i));
        EXPECT_EQ(title.mid(title.lastIndexOf(QLatin1Char('['))),
                  heading.mid(heading.lastIndexOf(QLatin1Char('['))))
            << charts[i]->objectName().toStdString();
    }
}

// A grid's headings of indicators 1 to 4 in row 0 from column first.
QStringList RowHeadings(const QAbstractItemModel &grid, int first)
{
    // These grids keep their headings as ordinary cells, so their numbers start at row 1.
    // Indicator p stands in column first + p - 1: with first = 1, indicator 1 is in column 1 and
    // indicator 4 in column 4.
    QStringList out;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        out << grid.index(0, first + p - 1).data().toString();
    return out;
}

// A grid's column titles of indicators 1 to 4 from column first.
QStringList ColumnHeadings(const QAbstractItemModel &grid, int first)
{
    // For grids whose titles are in the model's header; there the numbers start at row 0, unlike
    // in the grids read by RowHeadings.
    QStringList out;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        out << grid.headerData(first + p - 1, Qt::Horizontal).toString();
    return out;
}

// Every heading names its indicator and the same unit; that unit.
THeadingUnit CommonUnit(const QStringList &headings)
{
    // The first heading sets the unit and the others are held against it. The callers work out
    // their divisor from the result, so a page is judged by what its own headings claim.
    const THeadingUnit u = UnitOfHeading(headings.value(0));
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const QString &h = headings.value(p - 1);
        // The space after the abbreviation keeps a heading from passing when its abbreviation
        // merely begins with the expected one.
        EXPECT_TRUE(h.startsWith(Abbreviation(p) + QLatin1Char(' '))) << h.toStdString();
        const THeadingUnit other = UnitOfHeading(h);
        EXPECT_EQ(other.perM2, u.perM2) << h.toStdString();
        EXPECT_EQ(other.perYear, u.perYear) << h.toStdString();
    }
    return u;
}

// Row `row` of a numeric grid from column first: the texts the engine's
// impacts give divided by divisor, the numbers kept beside them too.
void ExpectGridRow(const QAbstractItemModel &grid, int row, int first, const TLCAImpacts &engine,
                   double divisor)
{
    // Text and number are checked apart: the text exactly, the number under ResultValueRole with a
    // tolerance, since the text is rounded and would hide a small error in the number behind it.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const QModelIndex cell = grid.index(row, first + p - 1);
        EXPECT_EQ(cell.data().toString(), Formatted(engine, p, divisor)) << "row " << row << " ind " << p;
        // The tolerance is relative for large values and absolute below 1: a value of 5000000 may
        // be off by 0.005, a value of 0.2 by 1e-9.
        EXPECT_NEAR(cell.data(ResultValueRole).toDouble(), engine[p] / divisor,
                    1e-9 * std::max(1.0, std::abs(engine[p] / divisor)))
            << "row " << row << " ind " << p;
    }
}

// The sample's opaque element with the largest impacts and its window with
// the most components.
TPirdItem *LargestItem(TPirdProject &prj)
{
    TPirdItem *best = nullptr;
    // Below zero, so that an element whose total is 0 can still be chosen.
    double most = -1;
    for (int i = 0; i < prj.ItemsCount(); ++i) {
        auto *item = dynamic_cast<TPirdItem *>(prj.GetPirdItems(i));
        // Entries of another class and items without a construction are passed over; the result is
        // null when no item qualifies, which the callers have to check.
        if (!item || !item->GetConstruction())
            continue;
        TLCAElement e;
        item->CalcLCA(e);
        // Indicator 2 is the yardstick. The area must exceed 1 because DivisorOf never divides by
        // less than 1: for a smaller element, the numbers per m² would equal the totals and a
        // switch could not be told from no switch.
        if (e.output.impTotal[2] > most && e.input.area > 1) {
            most = e.output.impTotal[2];
            best = item;
        }
    }
    return best;
}

TPirdWindow *LargestWindow(TPirdProject &prj)
{
    // The yardstick is again the total of indicator 2; the number of sections plays no part. Null
    // is returned when the project has no window.
    TPirdWindow *best = nullptr;
    double most = -1;
    for (int i = 0; i < prj.WindowsCount(); ++i) {
        auto *win = dynamic_cast<TPirdWindow *>(prj.GetPirdWindows(i));
        if (!win)
            continue;
        TLCAElement e;
        win->CalcLCA(e);
        if (e.output.impTotal[2] > most) {
            most = e.output.impTotal[2];
            best = win;
        }
    }
    return best;
}

// The check box of a titled group box clicked with the keyboard, as a user
// who tabbed to it does.
void ToggleGroup(QGroupBox *group)
{
    // A checkable QGroupBox toggles on the space key, so the test needs no position of the check
    // box, which depends on the style.
    QTest::keyClick(group, Qt::Key_Space);
}

// How many significant digits a number's text holds: those from the first
// to the last digit that is not 0.
int SignificantDigits(const QString &text)
{
    // "0.00450" gives the digits 000450, then 450 without the leading zeros and 45 without the
    // trailing ones, so 2. "1200" gives 2 as well, and "0" gives 0. Sign and decimal mark are
    // skipped.
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return int(digits.size());
}

// A number of an export: in the invariant format of files, equal to value
// to the 15 significant digits a double holds, and no digit of binary
// noise beyond them.
void ExpectExportedNumber(const QString &text, double value)
{
    double back = 0;
    EXPECT_TRUE(TryStrToFloatInv(text, back)) << text.toStdString();
    // An exponent is refused also because its digits would be counted by SignificantDigits as if
    // they belonged to the number.
    EXPECT_FALSE(text.contains(QLatin1Char('E'))) << text.toStdString();
    // Format 'e' with 14 decimals writes one digit before the point and 14 after it, so both sides
    // are compared on 15 significant digits.
    EXPECT_EQ(QString::number(back, 'e', 14).toStdString(), QString::number(value, 'e', 14).toStdString())
        << text.toStdString();
    // This catches what the comparison above lets through: 0.30000000000000004 equals 0.3 on 15
    // digits, but its text holds 17.
    EXPECT_LE(SignificantDigits(text), 15) << text.toStdString();
}

class ResultSwitchesInProgram : public ::testing::Test
{
  protected:
    // Members are initialised in the order they are declared, so env has to stay ahead of form,
    // which is taken from it.
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = nullptr;
    // The switches as the test found them, given back after it: the window
    // and its pages live on for the tests that follow.
    QList<QPair<QPointer<QAbstractButton>, bool>> buttons;
    // Group boxes need a list of their own, since a QGroupBox is not a QAbstractButton. The
    // QPointers turn null when a widget is deleted during the test, and TearDown skips those.
    QList<QPair<QPointer<QGroupBox>, bool>> groups;
    QSize size;

    void SetUp() override
    {
        // The states are read before the sample is opened and the window resized, so they are
        // those the previous test left.
        for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
            if (b->isCheckable())
                buttons.append({b, b->isChecked()});
        for (QGroupBox *g : form.findChildren<QGroupBox *>())
            if (g->isCheckable())
                groups.append({g, g->isChecked()});
        size = form.size();
        env.OpenSample();
        prj = dmTormeli->project();
        // When this fails, gtest skips the test's body but still runs TearDown, so the switches
        // and the size are given back all the same.
        ASSERT_NE(prj, nullptr);
        // A fixed size, so that the visibility of widgets and the chart heights measured below do
        // not depend on the size an earlier test left.
        form.resize(1504, 940);
        form.show();
    }
    void TearDown() override
    {
        // Done here and not at the end of the export test, which changes the default locale, so
        // that it also happens when an ASSERT ends that test early.
        QLocale::setDefault(QLocale::c());
        // Given back as the user switches them, so that the pages follow:
        // radio buttons of a group untick each other, the ticked ones last.
        for (bool checked : {false, true})
            for (const auto &[b, was] : buttons)
                if (b && was == checked && b->isChecked() != was) {
                    // A click runs the page's own handlers, which setChecked alone would not do
                    // for those connected to clicked. A disabled button ignores clicks, so it is
                    // left to the next line.
                    if (b->isEnabled())
                        b->click();
                    // Does nothing when the click has already brought the state back; it matters
                    // for a disabled button or one whose click led to another state.
                    b->setChecked(was);
                }
        for (const auto &[g, was] : groups)
            if (g && g->isChecked() != was) {
                g->setChecked(was);
                // QGroupBox::setChecked emits toggled but not clicked, so the signal is sent by
                // hand for whatever listens to a user's click.
                emit g->clicked(was);
            }
        form.resize(size);
        // Tests also write to the project itself, such as its Mode in the columns test, which
        // giving back the switches does not undo.
        env.OpenSample();
    }
};

} // namespace

// The steps form one chain: the page must start with both divisor boxes unticked, and each check
// reads the state its preceding click left. The clicks pass through all four combinations and end
// at the totals, from which the chart options are then tried.
TEST_F(ResultSwitchesInProgram, BuildingPageDivisorsHeadingsNumbersAndCharts)
{
    TProjectLCAPage &page = Results(form).ProjectLCAPage();
    form.findChild<QAction *>(QStringLiteral("ac__PirdProjectLCA"))->trigger();
    page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCANum);
    const std::array<TLCAChartWidget *, 4> charts{page.tcBatPhases1, page.tcBatPhases2, page.tcBatPhases3,
                                                  page.tcBatPhases4};
    const std::array<TLCAImpacts, 22> engine = ProjectLCAGridImpacts(prj->LCABuilding);
    QStandardItemModel &grid = *page.gdProjLCANumModel;
    // Row 0 holds the headings, so the grid is complete only from 23 rows on, one more than the
    // engine's 22.
    ASSERT_TRUE(WaitUntil(
        [&] { return page.tsProjLCANum->isVisible() && grid.rowCount() > int(engine.size()); }, 5000));

    // The table and the charts in each of the four units, reached by
    // clicking the page's own two boxes.
    const auto check = [&](bool perM2, bool perYear, const char *what) {
        SCOPED_TRACE(what);
        // The unit is read from the headings and compared with the boxes' expected state, and then
        // the same unit gives the divisor. A heading that changes without its numbers fails, and
        // so do numbers that change without their heading.
        const THeadingUnit unit = CommonUnit(RowHeadings(grid, 1));
        EXPECT_EQ(unit.perM2, perM2);
        EXPECT_EQ(unit.perYear, perYear);
        const double divisor = DivisorOf(unit, prj->sRef(), prj->bls());
        // The engine's rows count from 0 and the grid's from 1: engine[0] is looked for in row 1
        // and engine[21] in row 22.
        for (int r = 0; r < int(engine.size()); ++r)
            ExpectGridRow(grid, r + 1, 1, engine[std::size_t(r)], divisor);
        ExpectChartUnits(charts, RowHeadings(grid, 1));
    };
    check(false, false, "totals");
    EXPECT_TRUE(RedrawnOnceAndChanged(charts, [&] { page.ckProj__ImpactsByM2SRE->click(); }));
    check(true, false, "per m²");
    EXPECT_TRUE(RedrawnOnceAndChanged(charts, [&] { page.ckProj__ImpactsByYear->click(); }));
    check(true, true, "per m² and year");
    EXPECT_TRUE(RedrawnOnceAndChanged(charts, [&] { page.ckProj__ImpactsByM2SRE->click(); }));
    check(false, true, "per year");
    page.ckProj__ImpactsByYear->click();
    check(false, false, "totals again");

    // Every display option and legend box redraws the four charts once.
    page.pcProjLifeCycle->setCurrentWidget(page.tsProjLCACharts);
    ASSERT_TRUE(WaitUntil(
        [&] { return std::all_of(charts.begin(), charts.end(), [](auto *c) { return c->isVisible(); }); },
        5000));
    // Each click must change the charts, so the order matters: a radio button clicked while it is
    // already on would alter nothing. The separated charts are chosen last, and the values and 3D
    // boxes are then clicked on them.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.rbProjPhases__Stacked),
                               static_cast<QAbstractButton *>(page.rbProjPhases__Pie),
                               static_cast<QAbstractButton *>(page.rbProjPhases__Separated),
                               static_cast<QAbstractButton *>(page.ckProjPhases__ShowValues),
                               static_cast<QAbstractButton *>(page.ckProjPhases__3D)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(charts, [b] { b->click(); }));
    }
    // Shows that the last click of the loop switched the view to 3D, not just that something
    // changed.
    EXPECT_EQ(page.tcBatPhases1->Spec().view3D, true);
    // The totals off, so that the components can be switched.
    for (QCheckBox *total : {page.ck__TotalElements, page.ck__TotalTechnical, page.ck__TotalEnergy})
        EXPECT_TRUE(RedrawnOnceAndChanged(charts, [total] { total->click(); }));
    int clicked = 0;
    for (QAbstractButton *b : page.ChartSwitches()) {
        const QString name = b->objectName();
        // Switches without this prefix are not components, and a disabled one would ignore the
        // click and fail the redraw check for no reason.
        if (!name.startsWith(QLatin1String("ck__")) || !b->isEnabled())
            continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(charts, [b] { b->click(); }));
        // Its swatch follows it.
        QString swatchName = QStringLiteral("im") + name.mid(4);
        // The swatch's name is made from the box's: "ck__roof" gives "imroof", and raising the
        // letter at position 2 gives "imRoof". A box without such a swatch is simply not checked
        // for one.
        swatchName[2] = swatchName[2].toUpper();
        if (auto *swatch = page.findChild<QWidget *>(swatchName)) {
            // Visibility is asked relative to the page, so the answer does not depend on whether
            // the page itself is on the screen.
            EXPECT_EQ(swatch->isVisibleTo(&page), b->isChecked());
        }
        // The second click puts the component back, so every switch is tried from the same state.
        EXPECT_TRUE(RedrawnOnceAndChanged(charts, [b] { b->click(); }));
        ++clicked;
    }
    // The sample has materials, production, distribution, sanitary,
    // electrical and ventilation installations and two energy uses at least.
    EXPECT_GE(clicked, 10);
    for (QGroupBox *group : {page.gb__ConstrElements, page.gb__Technical, page.gb__EnergyName}) {
        SCOPED_TRACE(group->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(charts, [group] { ToggleGroup(group); }));
        // The first key press has to untick the group, which means it must be ticked when the loop
        // reaches it; the second press ticks it again.
        EXPECT_FALSE(group->isChecked());
        EXPECT_TRUE(RedrawnOnceAndChanged(charts, [group] { ToggleGroup(group); }));
    }
}

TEST_F(ResultSwitchesInProgram, BuildingTableExportsNumbersUnderTheShownTitles)
{
    // The user's locale writes decimal commas: the file keeps the points of
    // the invariant format.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Switzerland));
    TResultsPages &results = Results(form);
    TProjectLCAPage &page = results.ProjectLCAPage();
    form.findChild<QAction *>(QStringLiteral("ac__PirdProjectLCA"))->trigger();
    // This box alone is clicked, so the expected numbers below are divided by the reference area
    // and not by the lifespan.
    page.ckProj__ImpactsByM2SRE->click();
    const QString file = env.UserFile(QStringLiteral("tableau.csv"));
    // Stands in for the file dialog, which would otherwise wait for a user: it gives the name of
    // the file and returns true, as if the user had accepted.
    results.SetSaveFileChooser([&file](const QString &, QString &name, int &) {
        name = file;
        return true;
    });
    page.bbProjLCA__ExportTable->click();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file is read as Latin-1, where "²" is a single byte, so the comparison of the titles
    // also settles the encoding: in UTF-8 the sign would take two bytes and the titles would
    // differ. Lines must end in CR LF to be split.
    const QStringList lines =
        QString::fromLatin1(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), ProjectLCAGridRows);
    // The titles the page shows, then one line per row with its numbers.
    QStringList titles = lines[0].split(QLatin1Char(';'));
    // One column for the row's name and four for the indicators. Column 0 of the title line is not
    // compared.
    ASSERT_EQ(titles.size(), 5);
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_EQ(titles[p], page.gdProjLCANumModel->index(0, p).data().toString());
    const std::array<TLCAImpacts, 22> engine = ProjectLCAGridImpacts(prj->LCABuilding);
    const double divisor = std::max(prj->sRef(), 1.0);
    for (int r = 1; r < ProjectLCAGridRows; ++r) {
        const QStringList cells = lines[r].split(QLatin1Char(';'));
        // Asserted before the cells are read by index: a missing cell, or a separator inside a
        // name, would shift the numbers.
        ASSERT_EQ(cells.size(), 5) << lines[r].toStdString();
        EXPECT_EQ(cells[0], page.gdProjLCANumModel->index(r, 0).data().toString());
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            ExpectExportedNumber(cells[p], engine[std::size_t(r - 1)][p] / divisor);
    }
}

// The element's page has two area boxes that untick each other and a year box that goes with
// either. The clicks start and end at the totals, and each check depends on the boxes the steps
// before it left ticked.
TEST_F(ResultSwitchesInProgram, ElementPageDivisorsExcludeEachOtherAndHeadTheirNumbers)
{
    TPirdItem *item = LargestItem(*prj);
    ASSERT_NE(item, nullptr);
    form.SelectTreeNode(item, pnkElement);
    form.Results().RefreshFocusedResults(form);
    TElementLCAPage &page = Results(form).ElementPage();
    // The phases' tab, whichever an earlier look left.
    ASSERT_TRUE(BringIntoSight(page.gdItemLCANum));
    ASSERT_TRUE(WaitUntil([&] { return page.gdItemLCANumModel->rowCount() > 5; }, 5000));
    TLCAElement engine;
    item->CalcLCA(engine);
    // The order must be that of the grid's rows 1 to 5, since the loop in check pairs them by
    // position.
    const TLCAImpacts *phases[] = {&engine.output.impManufacturing, &engine.output.impTransport,
                                   &engine.output.impReplacement, &engine.output.impElimination,
                                   &engine.output.impTotal};

    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const THeadingUnit unit = CommonUnit(RowHeadings(*page.gdItemLCANumModel, 1));
        // The layers' table has its titles in the header, with the indicators from column 3 on, so
        // it is read differently from the phases' grid.
        const THeadingUnit layers = CommonUnit(ColumnHeadings(*page.dgItemMaterialsModel, 3));
        EXPECT_EQ(layers.perM2, unit.perM2);
        EXPECT_EQ(layers.perYear, unit.perYear);
        // Per m² of the element or of the reference area, as ticked.
        const double area = page.ck__ImpactsByM2Item->isChecked() ? engine.input.area : prj->sRef();
        // The area counts only when the headings say per m²; for totals, DivisorOf ignores it,
        // whichever of the two was chosen above.
        const double divisor = DivisorOf(unit, area, prj->bls());
        for (int r = 0; r < 5; ++r)
            ExpectGridRow(*page.gdItemLCANumModel, r + 1, 1, *phases[r], divisor);
        ExpectChartUnits(page.phaseCharts.charts, RowHeadings(*page.gdItemLCANumModel, 1));
        ExpectChartUnits(page.matCharts.charts, RowHeadings(*page.gdItemLCANumModel, 1));
        // The layers: their totals summed give the element's.
        TLCAImpacts sum;
        // The fields num_imp1 to num_imp4 already hold divided values, so their sum over the
        // layers is compared with the element's total divided in the same way.
        for (int r = 0; r < page.kbmItemMaterials.RecordCount(); ++r)
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                sum[p] += page.kbmItemMaterials.RecordAt(r)
                              .Value(QStringLiteral("num_imp") + QString::number(p))
                              .toDouble();
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            EXPECT_NEAR(sum[p], engine.output.impTotal[p] / divisor,
                        1e-6 * std::max(1.0, engine.output.impTotal[p] / divisor));
    };
    check("totals");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.phaseCharts.charts, [&] { page.ck__ImpactsByM2Item->click(); }));
    check("per m² of element");
    // check takes the unit from the headings and would also accept a page that still shows totals;
    // this line makes sure the click really led to numbers per m².
    EXPECT_TRUE(UnitOfHeading(page.gdItemLCANumModel->index(0, 1).data().toString()).perM2);
    // Per m² of the reference area takes the element's place.
    EXPECT_TRUE(
        RedrawnOnceAndChanged(page.phaseCharts.charts, [&] { page.ckItem__ImpactsByM2SRE->click(); }));
    // Only one area can divide the numbers: ticking the reference area has to untick the element's
    // own, and further down the reverse is tried.
    EXPECT_FALSE(page.ck__ImpactsByM2Item->isChecked());
    check("per m² SRE");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.matCharts.charts, [&] { page.ckItem__ImpactsByYear->click(); }));
    check("per m² SRE and year");
    page.ck__ImpactsByM2Item->click();
    EXPECT_FALSE(page.ckItem__ImpactsByM2SRE->isChecked());
    check("per m² of element and year");
    page.ck__ImpactsByM2Item->click();
    page.ckItem__ImpactsByYear->click();
    check("totals again");

    // The phase boxes and options redraw the phase charts once; stacked
    // bars carry no value marks and take the option away.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.phases.manufacturing),
                               static_cast<QAbstractButton *>(page.phases.total),
                               static_cast<QAbstractButton *>(page.phaseCharts.showValues),
                               static_cast<QAbstractButton *>(page.phaseCharts.pie),
                               static_cast<QAbstractButton *>(page.phaseCharts.stacked)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(page.phaseCharts.charts, [b] { b->click(); }));
    }
    // Swatch 0 goes with the manufacturing box and swatch 4 with the total. The clicks above hid
    // the first and showed the last.
    EXPECT_FALSE(page.phases.swatches[0]->isVisibleTo(&page));
    EXPECT_TRUE(page.phases.swatches[4]->isVisibleTo(&page));
    // Stacked was the last radio button clicked, and it stays on for the checks here. That is also
    // why the values box comes before it in the loop.
    EXPECT_FALSE(page.phaseCharts.showValues->isEnabled());
    for (const TChartSeries &s : page.phaseCharts.charts[0]->Spec().series)
        EXPECT_FALSE(s.marksVisible);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.matCharts.pie),
                               static_cast<QAbstractButton *>(page.matCharts.stacked),
                               static_cast<QAbstractButton *>(page.matCharts.d3)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(page.matCharts.charts, [b] { b->click(); }));
    }
    // The 3D click after stacked does not change the kind of chart, so the values option must
    // still be unavailable.
    EXPECT_FALSE(page.matCharts.showValues->isEnabled());
}

TEST_F(ResultSwitchesInProgram, WindowPageDivisorsHeadTheirNumbers)
{
    TPirdWindow *win = LargestWindow(*prj);
    ASSERT_NE(win, nullptr);
    form.SelectTreeNode(win, pnkElement);
    form.Results().RefreshFocusedResults(form);
    TWindowLCAPage &page = Results(form).WindowPage();
    // One row of headings and five of phases make six, so more than 5 means the grid is filled.
    ASSERT_TRUE(WaitUntil([&] { return page.gdWinLCANumModel->rowCount() > 5; }, 5000));
    TLCAElement engine;
    win->CalcLCA(engine);
    const TLCAImpacts *phases[] = {&engine.output.impManufacturing, &engine.output.impTransport,
                                   &engine.output.impReplacement, &engine.output.impElimination,
                                   &engine.output.impTotal};
    // No heading above the table but its own row 0.
    for (QLabel *unit : page.laUserLCAIndicator)
        EXPECT_FALSE(page.isAncestorOf(unit) && unit->isVisibleTo(&page));

    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const THeadingUnit unit = CommonUnit(RowHeadings(*page.gdWinLCANumModel, 1));
        // The components' grid has its headings in row 0 like the phases' grid, but its indicators
        // start at column 2.
        const THeadingUnit components = CommonUnit(RowHeadings(*page.gdWinMatsNumModel, 2));
        EXPECT_EQ(components.perM2, unit.perM2);
        EXPECT_EQ(components.perYear, unit.perYear);
        // The element may stand for several equal windows, so the area is that of all of them: 4
        // windows of 1.5 m² divide by 6.
        const double area =
            page.ck__ImpactsByM2Win->isChecked() ? engine.input.nb * engine.input.area : prj->sRef();
        const double divisor = DivisorOf(unit, area, prj->bls());
        for (int r = 0; r < 5; ++r)
            ExpectGridRow(*page.gdWinLCANumModel, r + 1, 1, *phases[r], divisor);
        // The impacts of each section are divided by the whole window's area, not by the section's
        // own, and section s is shown in row s + 1.
        for (int s = 0; s < engine.sections.size(); ++s)
            ExpectGridRow(*page.gdWinMatsNumModel, s + 1, 2, engine.sections.at(s).output.impTotal, divisor);
        ExpectChartUnits(page.phaseCharts.charts, RowHeadings(*page.gdWinLCANumModel, 1));
    };
    check("totals");
    // The redraw is counted on the phase charts for the two area boxes and on the materials'
    // charts for the year box, so both sets are covered.
    EXPECT_TRUE(RedrawnOnceAndChanged(page.phaseCharts.charts, [&] { page.ck__ImpactsByM2Win->click(); }));
    EXPECT_FALSE(page.ckWin__ImpactsByM2SRE->isChecked());
    check("per m² of window");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.matCharts.charts, [&] { page.ckWin__ImpactsByYear->click(); }));
    check("per m² of window and year");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.phaseCharts.charts, [&] { page.ckWin__ImpactsByM2SRE->click(); }));
    EXPECT_FALSE(page.ck__ImpactsByM2Win->isChecked());
    check("per m² SRE and year");
    page.ckWin__ImpactsByM2SRE->click();
    page.ckWin__ImpactsByYear->click();
    check("totals again");
    // Pie comes before separated, so that the last click is a real change of radio button too.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.phases.elimination),
                               static_cast<QAbstractButton *>(page.phaseCharts.pie),
                               static_cast<QAbstractButton *>(page.phaseCharts.separated)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(page.phaseCharts.charts, [b] { b->click(); }));
    }
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.matCharts.pie),
                               static_cast<QAbstractButton *>(page.matCharts.showValues)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(page.matCharts.charts, [b] { b->click(); }));
    }
}

TEST_F(ResultSwitchesInProgram, InstallationPageGridsFollowTheDivisors)
{
    // The installation with the most systems.
    TPirdTechnical *tec = nullptr;
    // The project may lack some of these, so nulls are skipped. The comparison is strict: of two
    // with the same number of systems, the earlier in this list is kept.
    for (TPirdTechnical *t : {prj->TecProd(), prj->TecDistrib(), prj->TecSanitary(), prj->TecElectrical(),
                              prj->TecVentil(), prj->TecPV(), prj->TecSTC()})
        if (t && (!tec || t->sysCount() > tec->sysCount()))
            tec = t;
    ASSERT_NE(tec, nullptr);
    ASSERT_GT(tec->sysCount(), 0);
    form.SelectTreeNode(tec, pnkElement);
    form.Results().RefreshFocusedResults(form);
    TTechnicalPage &page = Results(form).TechnicalPage();
    auto *systems = form.findChild<QTableWidget *>(QStringLiteral("dgImpactsSysInstall"));
    auto *components = form.findChild<QTableWidget *>(QStringLiteral("dgImpactsTecComponent"));
    ASSERT_NE(systems, nullptr);
    // The table is filled when it has one row per system; this count is asserted again at every
    // check before its items are read.
    ASSERT_TRUE(WaitUntil([&] { return systems->rowCount() == tec->sysCount(); }, 5000));
    ASSERT_NE(components, nullptr);

    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const THeadingUnit unit = CommonUnit(RowHeadings(*page.gdImpactsSysAffectModel, 1));
        for (QTableWidget *grid : {systems, components}) {
            // The indicators are in the last four columns of both tables, whatever number of
            // columns stands before them.
            const THeadingUnit own = CommonUnit(ColumnHeadings(*grid->model(), grid->columnCount() - 4));
            EXPECT_EQ(own.perM2, unit.perM2);
            EXPECT_EQ(own.perYear, unit.perYear);
        }
        const double divisor = DivisorOf(unit, prj->sRef(), prj->bls());
        // An ASSERT inside a lambda leaves only the lambda, so the test goes on to its next click
        // after a failure here.
        ASSERT_EQ(systems->rowCount(), tec->sysCount());
        // Indicator p is in column 1 + p, so indicator 1 is in column 2. The expected text is
        // worked out afresh from the system's own calculation each time.
        for (int s = 0; s < tec->sysCount(); ++s)
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                EXPECT_EQ(systems->item(s, 1 + p)->text(),
                          Formatted(tec->GetPirdSys(s)->CalcLCA().impTotal, p, divisor));
        ExpectChartUnits(page.systems.charts, RowHeadings(*page.gdImpactsSysAffectModel, 1));
    };
    // The page starts per m² and year.
    check("per m² and year");
    // From per m² and year, each click turns one box over: year alone, nothing, m² alone, and with
    // the last click both again, as the page started.
    EXPECT_TRUE(RedrawnOnceAndChanged(page.systems.charts, [&] { page.ckTec__ImpactsByM2SRE->click(); }));
    check("per year");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.components.charts, [&] { page.ckTec__ImpactsByYear->click(); }));
    check("totals");
    page.ckTec__ImpactsByM2SRE->click();
    check("per m²");
    page.ckTec__ImpactsByYear->click();
}

TEST_F(ResultSwitchesInProgram, ElementsFolderDivisorsAndOptions)
{
    // The folder has no element behind it, so the node is found by its kind alone.
    form.SelectTreeNode(nullptr, pnkElementsFolder);
    form.Results().RefreshFocusedResults(form);
    TElementsFolderPage &page = Results(form).ElementsFolderPage();
    TMemTable &rows = Results(form).Comparison().kbmElements;
    TSelectionGridModel &grid = *page.elements.numModel;
    ASSERT_TRUE(WaitUntil([&] { return page.isVisible() && grid.rowCount() > 0; }, 5000));
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const THeadingUnit unit = CommonUnit(ColumnHeadings(grid, grid.columnCount() - 4));
        const double divisor = DivisorOf(unit, prj->sRef(), prj->bls());
        ASSERT_GT(rows.RecordCount(), 0);
        // Record r of the table and row r of the grid are taken for the same element; the engine's
        // element is looked up by its id, so its place in the building's list does not matter.
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const QString id = rows.RecordAt(r).Value(QStringLiteral("pird_id")).toString();
            const TLCAElement *engine = nullptr;
            for (const TLCAElement &e : prj->LCABuilding.elements)
                if (e.id == id)
                    engine = &e;
            ASSERT_NE(engine, nullptr);
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
                QString text;
                // This function takes the value already divided, where FormatImpact, used for the
                // other pages, takes the divisor.
                FormatIndicatorValue(p, false, text, engine->output.impTotal[p] / divisor);
                // With 9 columns, indicator 1 is in column 9 - 5 + 1 = 5 and indicator 4 in column
                // 8, the last one.
                EXPECT_EQ(grid.index(r, grid.columnCount() - 5 + p).data().toString(), text);
            }
        }
        ExpectChartUnits(page.elements.charts.charts, ColumnHeadings(grid, grid.columnCount() - 4));
    };
    check("per m² and year");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.elements.charts.charts,
                                      [&] { page.ckElemsFolder__ImpactsByYear->click(); }));
    check("per m²");
    EXPECT_TRUE(RedrawnOnceAndChanged(page.elements.charts.charts,
                                      [&] { page.ckElemsFolder__ImpactsByM2SRE->click(); }));
    check("totals");
    // Both boxes are ticked again, so the phases below are tried from the state in which the page
    // opened.
    page.ckElemsFolder__ImpactsByYear->click();
    page.ckElemsFolder__ImpactsByM2SRE->click();
    check("per m² and year again");
    // Total mode off: the phases of each element stacked and hatched.
    EXPECT_TRUE(
        RedrawnOnceAndChanged(page.elements.charts.charts, [&] { page.ckElemsFolder__Total2->click(); }));
    // The phase boxes can be used only once the total is off, so the click on transport has to
    // come after it.
    EXPECT_TRUE(page.ckElemsFolder__Manufacturing->isEnabled());
    EXPECT_TRUE(
        RedrawnOnceAndChanged(page.elements.charts.charts, [&] { page.ckElemsFolder__Transport->click(); }));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(page.elements.charts.pie),
                               static_cast<QAbstractButton *>(page.elements.charts.showValues)}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(RedrawnOnceAndChanged(page.elements.charts.charts, [b] { b->click(); }));
    }
}

TEST_F(ResultSwitchesInProgram, ElementsFolderColumnsPerModeAndTheirTexts)
{
    TElementsFolderPage &page = Results(form).ElementsFolderPage();
    QTableView *phb = page.dgElementsFolderPHB;
    TSelectionGridModel &model = *page.dgElementsFolderPHBModel;
    // Columns are found by the field they show, so the test does not depend on their order; -1
    // means that no column shows the field.
    const auto column = [&model](const char *field) {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.FieldOfColumn(c) == QLatin1String(field))
                return c;
        return -1;
    };
    const int type = column("typeName"), nb = column("nb"), surface = column("factor"),
              udyn = column("udyn_str"), capacity = column("capatherm_str");
    ASSERT_GE(type, 0);
    ASSERT_GE(surface, 0);
    for (TPirdMode mode : {TPirdMode::modPHB, TPirdMode::modECO, TPirdMode::modPHBECO}) {
        SCOPED_TRACE(int(mode));
        // The mode is written straight into the project, so the page learns of it only through the
        // selection and refresh that follow.
        prj->Mode = mode;
        form.SelectTreeNode(nullptr, pnkElementsFolder);
        form.Results().RefreshFocusedResults(form);
        // The columns of the type and the number belong to the two modes with ECO; the surface and
        // the dynamic value stay visible in all three.
        const bool lca = mode != TPirdMode::modPHB;
        EXPECT_EQ(phb->isColumnHidden(type), !lca);
        EXPECT_EQ(phb->isColumnHidden(nb), !lca);
        EXPECT_FALSE(phb->isColumnHidden(surface));
        EXPECT_FALSE(phb->isColumnHidden(udyn));
    }
    // A window shows "-" for its dynamic values and its area with decimals;
    // every row names its type.
    TMemTable &rows = Results(form).Comparison().kbmElements;
    int windows = 0;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        // The rows are read in the state the last mode of the loop left, where the type column is
        // shown.
        const TMemRecordRef rec = rows.RecordAt(r);
        EXPECT_FALSE(model.index(r, type).data().toString().isEmpty());
        TPirdElem *elem = prj->GetElementById(rec.Value(QStringLiteral("pird_id")).toString());
        auto *win = dynamic_cast<TPirdWindow *>(elem);
        // The cast gives null both for an element of another class and for an id that finds no
        // element, and such rows are passed over.
        if (!win)
            continue;
        ++windows;
        EXPECT_EQ(model.index(r, udyn).data().toString(), "-");
        EXPECT_EQ(model.index(r, capacity).data().toString(), "-");
        EXPECT_DOUBLE_EQ(rec.Value(QStringLiteral("factor")).toDouble(), RoundToDigits(2, win->Area));
    }
    // Without a window among the rows, the checks in the loop would never run and the test would
    // pass without having looked at one.
    EXPECT_GT(windows, 0);
}

TEST_F(ResultSwitchesInProgram, ChartsAreTallEnoughToReadAtTheDefaultSize)
{
    struct Page {
        TPirdElem *elem;
        int kind;
        // A function and not a list, so that each page's charts are asked for when they are
        // needed, after its node has been selected.
        std::function<QList<TLCAChartWidget *>()> charts;
    };
    TResultsPages &results = Results(form);
    const QList<Page> pages = {
        {LargestItem(*prj), pnkElement,
         [&] {
             TElementLCAPage &p = results.ElementPage();
             return QList<TLCAChartWidget *>(p.phaseCharts.charts.begin(), p.phaseCharts.charts.end());
         }},
        {LargestWindow(*prj), pnkElement,
         [&] {
             TWindowLCAPage &p = results.WindowPage();
             return QList<TLCAChartWidget *>(p.phaseCharts.charts.begin(), p.phaseCharts.charts.end());
         }},
        {nullptr, pnkElementsFolder,
         [&] {
             TElementsFolderPage &p = results.ElementsFolderPage();
             return QList<TLCAChartWidget *>(p.elements.charts.charts.begin(),
                                             p.elements.charts.charts.end());
         }},
    };
    for (const Page &p : pages) {
        form.SelectTreeNode(p.elem, p.kind);
        form.Results().RefreshFocusedResults(form);
        // The tabs that hold the charts, whichever an earlier look left.
        for (TLCAChartWidget *c : p.charts())
            BringIntoSight(c);
        // The layout may need several rounds of events after the tabs change, hence the wait. If
        // it runs out, the loop below still names each chart that is hidden or too low.
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (TLCAChartWidget *c : p.charts())
                    if (!c->isVisible() || c->height() < 150)
                        return false;
                return true;
            },
            5000));
        for (TLCAChartWidget *c : p.charts()) {
            SCOPED_TRACE(c->objectName().toStdString());
            EXPECT_TRUE(c->isVisible());
            EXPECT_GE(c->height(), 150);
        }
    }
}

TEST_F(ResultSwitchesInProgram, TheAdvertLinkOpensTheShownAdvertsWebOrMailPageOnly)
{
    // The sample's façade shows an advert.
    TPirdItem *facade = nullptr;
    // The loop ends at the first element for which an advert is found; the filter it fills is not
    // needed here.
    for (int i = 0; i < prj->ItemsCount() && !facade; ++i) {
        auto *item = dynamic_cast<TPirdItem *>(prj->GetPirdItems(i));
        QString filter;
        if (item && dmTormeli->MatAdverts().IsAdvertAndGetFilter(item, filter, QString()))
            facade = item;
    }
    ASSERT_NE(facade, nullptr);
    form.SelectTreeNode(facade, pnkElement);
    auto *link = form.findChild<QLabel *>(QStringLiteral("la__AdvertLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return link->isVisible(); }, 5000));
    ASSERT_TRUE(link->isVisible());
    // The recorder is given the file scheme too, although no case expects a file to be opened, so
    // an opened file link would appear in its list and fail the comparison.
    auto recorder = std::make_unique<TOpenedUrls>(QStringList{"http", "https", "mailto", "file"});
    TMemTable &ads = dmTormeli->MatAdverts().taMatAdverts();
    const QString field = QStringLiteral("link_fr");
    // Kept for two uses: it is the first case, and it is written back at the end.
    const QString shown = ads.FieldByName(field)->AsString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("https://"))) << shown.toStdString();
    const struct {
        QString link;
        QStringList opened;
    } cases[] = {
        {shown, {shown}},
        {QStringLiteral("mailto:info@example.org"), {QStringLiteral("mailto:info@example.org")}},
        {QStringLiteral("file:///etc/passwd"), {}},
        {QStringLiteral("/etc/passwd"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // Only the record changes, not the selection, so the click has to follow the link as it
        // stands in the table at that moment.
        ads.Edit();
        ads.FieldByName(field)->SetAsString(c.link);
        ads.Post();
        // Emptied before each click, so that the list compared below holds what this case opened
        // and nothing from the one before.
        recorder->urls.clear();
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(recorder->urls, c.opened);
    }
    recorder.reset();
    // The advert's own link is put back, since the table belongs to the program's shared data and
    // outlives this test.
    ads.Edit();
    ads.FieldByName(field)->SetAsString(shown);
    ads.Post();
}
