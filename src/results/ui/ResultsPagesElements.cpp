// The element, window and layer results of TResultsPages.

#include "results/ui/ResultsPages.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/LayerLCAWindow.h"
#include "results/ui/ResultTabs.h"
#include "results/ui/SelectionGrid.h"

#include "results/ChartUnits.h"
#include "results/ElementResults.h"
#include "results/LCACharts.h"
#include "results/ProjectLCAResults.h"
#include "results/ResultGrids.h"

#include "core/ui/PageHost.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "materials/Construction.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/LCATableViews.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// A box that is ticked but disabled counts as off. Disabling an option therefore takes it out of
// the figures without losing the user's tick, which counts again once the box is enabled. This is
// why the page state has to be brought up to date before anything is drawn.
bool On(const QAbstractButton *b)
{
    return b->isChecked() && b->isEnabled();
}

// Copies the five phase boxes into plain flags, each under the rule of On, so that
// ElementPhaseEntries works without any widget.
TPhaseSwitches SwitchesOf(const TPhaseBoxes &boxes)
{
    TPhaseSwitches s;
    s.manufacturing = On(boxes.manufacturing);
    s.replacement = On(boxes.replacement);
    s.elimination = On(boxes.elimination);
    s.transport = On(boxes.transport);
    s.total = On(boxes.total);
    return s;
}

// Builds the part of the chart parameters that follows from the view options alone. Callers add
// bym2 and byYear themselves, since those come from the divisor boxes of their own page.
TChartParams SetParams(const TChartSet &set)
{
    TChartParams params;
    // The chart type comes from three radio buttons. It is settled here, before any entries exist,
    // because ElementPhaseEntries has to be told whether they are meant for a pie.
    params.chartType =
        ChartTypeOf(set.separated->isChecked(), set.stacked->isChecked(), set.pie->isChecked());
    params.showValues = On(set.showValues) ? 1 : 0;
    params.d3 = set.d3->isChecked();
    params.slope = 30;
    // The divisor stays 1 because the callers divide the figures before they become chart entries.
    // Any other value here would divide them a second time.
    params.divisor = 1;
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    return params;
}

// The five view options of a chart set.
QList<QAbstractButton *> ChartOptions(const TChartSet &set)
{
    // The order has no meaning: callers only loop over the list to connect each button to the same
    // handler.
    return {set.showValues, set.d3, set.separated, set.stacked, set.pie};
}

// The phase boxes and the phase charts' view options.
QList<QAbstractButton *> PhaseSwitches(const TPhaseBoxes &boxes, const TChartSet &set)
{
    // The phase boxes and the view options share one list because a click on any of them has the
    // same effect, a redraw of the phase charts.
    return QList<QAbstractButton *>{boxes.manufacturing, boxes.replacement, boxes.elimination,
                                    boxes.transport, boxes.total}
           << ChartOptions(set);
}

// A phase's swatch shows while its box is ticked and enabled.
void ShowPhaseSwatches(const TPhaseBoxes &boxes)
{
    // This order has to match the order of the swatches in TPhaseBoxes, as the two are paired by
    // index. The list has five entries, so swatches may not hold more than five. An empty swatch
    // entry is skipped.
    const QCheckBox *list[] = {boxes.manufacturing, boxes.replacement, boxes.elimination, boxes.transport,
                               boxes.total};
    for (std::size_t i = 0; i < boxes.swatches.size(); ++i)
        if (boxes.swatches[i])
            boxes.swatches[i]->setVisible(On(list[i]));
}

// Per m² as the element and window divisors read it: of the element's own
// area, else of the reference area in whole-building mode.
bool PerM2(const QAbstractButton *byElement, const QAbstractButton *bySRE)
{
    // The reference area counts only in whole-building mode, so a tick left on that box in another
    // mode has no effect here. The headings and the chart parameters both use this rule, which
    // keeps their units in step.
    return On(byElement) || (ProjectHost().IsBLD() && On(bySRE));
}

// Fills the four chart specs of the set, then renders them. Render has to come last, since it is
// the specs written just before that it shows. The set must hold at least four charts.
void Draw(TChartSet &set, const TTabImpactGraphique &entries, const TChartParams &params)
{
    DrawLCACharts(&set.charts[0]->Spec(), &set.charts[1]->Spec(), &set.charts[2]->Spec(),
                  &set.charts[3]->Spec(), CurrentIndicators(), entries, params);
    set.Render();
}

// Rows 1 to 5: manufacturing, transport, replacement, elimination, total.
// An element that is not computed has no figure to show, not even 0: a
// dash, and no number kept either (an export writes the dash).
void FillPhaseRows(QStandardItemModel &grid, const TLCAElement &element, double divisor)
{
    const TLCAMatOutput &out = element.output;
    // The order here fixes the meaning of the grid rows. AfterTranslateElementPages writes the row
    // names in the same order, so a change in one place needs the same change in the other.
    const TLCAImpacts *rows[] = {&out.impManufacturing, &out.impTransport, &out.impReplacement,
                                 &out.impElimination, &out.impTotal};
    // Row 0 holds the headings and column 0 the phase names, so the figures start at row 1, column
    // 1. Manufacturing, at index 0, lands in row 1 and the total, at index 4, in row 5.
    for (int r = 0; r < 5; ++r)
        FillResultGridRow(grid, *rows[r], r + 1, 1, divisor);
    // This has to run after the rows are filled, as it overwrites what FillResultGridRow has just
    // written: first the visible text, then the number kept under ResultValueRole.
    if (element.input.noImpactData)
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 4; ++c) {
                grid.setData(grid.index(r, c), QStringLiteral("-"));
                grid.setData(grid.index(r, c), QVariant(), ResultValueRole);
            }
}

// Wraps FormatFloatLCA, which hands its text back through a parameter, so that a formatted number
// can be used directly inside an expression.
QString Formatted(const char *pattern, double value)
{
    QString text;
    FormatFloatLCA(QString::fromLatin1(pattern), text, value);
    return text;
}

// A field of another page, written when that page has it.
void SetFieldText(QWidget *root, const QString &name, const QString &text)
{
    // The sheet may be missing, because InfoSheet can return null. The call then does nothing, and
    // neither does it when no field of that name exists. A line edit is looked for first, a label
    // second, so the same name works for either kind.
    if (!root)
        return;
    if (auto *edit = root->findChild<QLineEdit *>(name))
        edit->setText(text);
    else if (auto *label = root->findChild<QLabel *>(name))
        label->setText(text);
}

// A number field of another page, set as that page sets it (in its own
// scale), when that page has it.
void SetFieldValue(QWidget *root, const QString &name, double value)
{
    // The value is passed on unformatted and unscaled. A frame fraction of 0.25 is set as 0.25
    // here, while the label beside it is given the text for 25.
    if (auto *edit = root ? root->findChild<TNumericEdit *>(name) : nullptr)
        edit->SetValue(value);
}

} // namespace

// Puts a page into the named sheet of the host and returns that sheet, or null when the host has
// none. With a sheet, the page becomes its child and is destroyed with it. Without one, the page
// gets no parent here, but it is still registered as a page root.
QWidget *TResultsPages::PlaceInSheet(IPageHost &host, const QString &sheetName, QWidget *page)
{
    QWidget *sheet = host.InfoSheet(sheetName);
    if (sheet) {
        // A layout already on the sheet is reused, so several pages can be placed in one sheet,
        // one below the other. The margins are cleared only on a layout made here.
        auto *layout = qobject_cast<QVBoxLayout *>(sheet->layout());
        if (!layout) {
            layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        page->setParent(sheet);
        layout->addWidget(page);
    }
    AddPageRoot(page);
    return sheet;
}

// Builds the element and window pages and connects their controls. The handlers run later and
// reach the host through FHost, not through the parameter, so FHost has to be set by the time a
// control is used.
void TResultsPages::CreateElementPages(IPageHost &host)
{
    FElementPage = new TElementLCAPage;
    PlaceInSheet(host, QStringLiteral("tsItem"), FElementPage);
    for (QAbstractButton *b : FElementPage->StoredSwitches())
        AddStoredSwitch(b);
    FWindowPage = new TWindowLCAPage;
    PlaceInSheet(host, QStringLiteral("tsWindow"), FWindowPage);
    for (QAbstractButton *b : FWindowPage->StoredSwitches())
        AddStoredSwitch(b);

    TElementLCAPage &e = *FElementPage;
    // Ticks that change while the table is being filled or the charts drawn also arrive here.
    // Without the test of FisItemUpdating, a refresh would start further redraws from inside
    // itself.
    e.dgItemMaterialsSelectModel->OnCheckedChanged = [this] {
        if (!FisItemUpdating)
            DrawElementMaterialsCharts(*FHost);
    };
    connect(e.dgItemMaterials->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        Guarded(FElementPage, [this, column] {
            // Sorting reorders the records themselves, and the charts take their entries in record
            // order, so they are redrawn to follow the new order. Columns 0 to 2 are area,
            // thickness and material, and columns 3 to 6 the four indicators.
            TElementLCAPage &p = *FElementPage;
            SortMemTableByColumn(p.kbmItemMaterials, column, p.dgItemMaterialsModel->FieldOfColumn(column),
                                 {0, 1, 2}, {3, 4, 5, 6});
            DrawElementMaterialsCharts(*FHost);
        });
    });
    connect(e.dgItemMaterials, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        Guarded(FElementPage, [this, index] { ShowLayerOfRow(*FHost, index.row()); });
    });
    // The month list of the condensation view.
    e.cbGlaserWantedMonth->addItem(QStringLiteral("Automatic"));
    // The automatic entry takes index 0, so the index of each later entry equals its month number:
    // March is at index 3. AfterTranslateElementPages relies on this when it replaces the texts by
    // index.
    for (int m = 1; m <= 12; ++m)
        e.cbGlaserWantedMonth->addItem(QStringLiteral("month") + QString::number(m));
    e.cbGlaserWantedMonth->setCurrentIndex(0);

    // The display switches redraw their page, the divisors the headings
    // too.
    TWindowLCAPage &w = *FWindowPage;
    for (QAbstractButton *b : PhaseSwitches(e.phases, e.phaseCharts))
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guarded(FElementPage, [this] { ElementPhaseSwitchClicked(); }); });
    for (QAbstractButton *b : ChartOptions(e.matCharts))
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guarded(FElementPage, [this] { ElementMaterialsOptionClicked(); }); });
    // The clicked box is captured as well, because the handler has to know which of the boxes
    // changed before it can untick its counterpart.
    for (QAbstractButton *b : {e.ck__ImpactsByM2Item, e.ckItem__ImpactsByM2SRE, e.ckItem__ImpactsByYear})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { Guarded(FElementPage, [this, b] { ElementDivisorClicked(b); }); });
    for (QAbstractButton *b : PhaseSwitches(w.phases, w.phaseCharts))
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guarded(FWindowPage, [this] { WindowPhaseSwitchClicked(); }); });
    for (QAbstractButton *b : ChartOptions(w.matCharts))
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guarded(FWindowPage, [this] { WindowMaterialsOptionClicked(); }); });
    for (QAbstractButton *b : {w.ck__ImpactsByM2Win, w.ckWin__ImpactsByM2SRE, w.ckWin__ImpactsByYear})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { Guarded(FWindowPage, [this, b] { WindowDivisorClicked(b); }); });
}

// Redraws what depends on the phases from a freshly calculated result, as none is kept between
// clicks. The layers table and its charts do not depend on the phase boxes and are left alone.
// Nothing is drawn when the focused element is of another kind.
void TResultsPages::ElementPhaseSwitchClicked()
{
    // The page state first: it decides which options the drawing may use.
    RefreshFocusedPageState(*FHost);
    if (auto *item = dynamic_cast<TPirdItem *>(FHost->GetFocusedElement(false))) {
        TLCAElement element;
        item->CalcLCA(element);
        DrawElementCharts(*FHost, element);
    }
}

// No new calculation is needed here: the layer charts take their figures from the records of the
// layers table, which a view option does not change.
void TResultsPages::ElementMaterialsOptionClicked()
{
    if (FHost->UpdatingFromData())
        return;
    RefreshFocusedPageState(*FHost);
    DrawElementMaterialsCharts(*FHost);
}

void TResultsPages::ElementDivisorClicked(QAbstractButton *box)
{
    // Per m² of the element and per m² of the reference area exclude each
    // other.
    TElementLCAPage &page = *FElementPage;
    // Both boxes may be off together, but not both on. Qt does not emit clicked for setChecked, so
    // changing the other box from here does not start this handler again.
    if (box == page.ckItem__ImpactsByM2SRE && box->isChecked())
        page.ck__ImpactsByM2Item->setChecked(false);
    else if (box == page.ck__ImpactsByM2Item && box->isChecked())
        page.ckItem__ImpactsByM2SRE->setChecked(false);
    // The boxes must be settled before this point, since the divisor is read from them. The whole
    // result is refreshed, not just the charts, because the table keeps figures that are already
    // divided.
    if (auto *item = dynamic_cast<TPirdItem *>(FHost->GetFocusedElement(false)))
        RefreshElementLCA(*FHost, item);
    UpdateElementIndicatorLabels(*FHost);
}

// ShowWindowLCAResults fills both number grids and the phase charts. The component charts are not
// touched, as they show totals that the phase boxes do not alter.
void TResultsPages::WindowPhaseSwitchClicked()
{
    RefreshFocusedPageState(*FHost);
    if (auto *win = dynamic_cast<TPirdWindow *>(FHost->GetFocusedElement(false))) {
        TLCAElement element;
        win->CalcLCA(element);
        ShowWindowLCAResults(*FHost, element);
    }
}

// Unlike the element page, the component charts here are drawn from a calculated TLCAElement and
// not from a table. A change of view option therefore goes through the full refresh, which
// calculates the window again.
void TResultsPages::WindowMaterialsOptionClicked()
{
    RefreshFocusedPageState(*FHost);
    if (auto *win = dynamic_cast<TPirdWindow *>(FHost->GetFocusedElement(false)))
        RefreshWindowLCA(*FHost, win);
}

void TResultsPages::WindowDivisorClicked(QAbstractButton *box)
{
    // Per m² of the window and per m² of the reference area: ticking the
    // latter unticks the former, and any click on the former sets the
    // latter to its opposite.
    TWindowLCAPage &page = *FWindowPage;
    if (box == page.ckWin__ImpactsByM2SRE && box->isChecked())
        page.ck__ImpactsByM2Win->setChecked(false);
    else if (box == page.ck__ImpactsByM2Win)
        page.ckWin__ImpactsByM2SRE->setChecked(!box->isChecked());
    // Refreshed only after both boxes are settled, since GetWindowDivisor and the chart parameters
    // depend on them.
    if (auto *win = dynamic_cast<TPirdWindow *>(FHost->GetFocusedElement(false)))
        RefreshWindowLCA(*FHost, win);
    UpdateWindowIndicatorLabels(*FHost);
}

// Writes every text that depends on the language into the two pages. Both pages must exist, so
// this runs after CreateElementPages. The indicator headings come last and go through the same
// methods that a divisor click uses.
void TResultsPages::AfterTranslateElementPages()
{
    // Row 0 is the heading, and rows 1 to 5 follow the order in which FillPhaseRows writes the
    // figures. The first text of each pair is the key given to the translator, so it has to stay
    // exactly as it is spelled.
    static const TGridRowText rows[] = {{"phases", "Phases"},
                                        {"phManufacturing", "Fabrication"},
                                        {"phTransport", "transport"},
                                        {"phReplacement", "Remplacement"},
                                        {"phEelimination", "Elimination"},
                                        {"Total", "Total"}};
    for (QStandardItemModel *grid : {FElementPage->gdItemLCANumModel, FWindowPage->gdWinLCANumModel})
        for (int r = 0; r < 6; ++r)
            grid->setData(grid->index(r, 0), AppTexts().Translate(QString::fromLatin1(rows[r].ident),
                                                                  QString::fromUtf8(rows[r].french)));
    QStandardItemModel &mats = *FWindowPage->gdWinMatsNumModel;
    mats.setData(mats.index(0, 0),
                 AppTexts().Translate(QStringLiteral("WinComponent"), QStringLiteral("Composant")));
    mats.setData(mats.index(0, 1),
                 AppTexts().Translate(QStringLiteral("WinComponentMass"), QStringLiteral("Masse [kg]")));
    QComboBox *months = FElementPage->cbGlaserWantedMonth;
    months->setItemText(0, AppTexts().Translate(QStringLiteral("Automatic"), QStringLiteral("Automatique")));
    for (int m = 1; m <= 12; ++m)
        months->setItemText(m, AppTexts().Translate(QStringLiteral("month") + QString::number(m),
                                                    QLocale(QLocale::French).standaloneMonthName(m)));
    TSelectionGridModel &layers = *FElementPage->dgItemMaterialsModel;
    // The first three columns have fixed titles. UpdateElementIndicatorLabels sets the ones after
    // them.
    layers.SetTitle(0, AppTexts().Translate(QStringLiteral("LayerArea"), QStringLiteral("Surface")));
    layers.SetTitle(1, AppTexts().Translate(QStringLiteral("Thickness"), QStringLiteral("Epaisseur")));
    layers.SetTitle(2, AppTexts().Translate(QStringLiteral("GridMaterial"), QStringLiteral("Matériau")));
    TranslateResultTabs(FElementPage);
    TranslateResultTabs(FWindowPage);
    UpdateElementIndicatorLabels(*FHost);
    UpdateWindowIndicatorLabels(*FHost);
}

// ---- the element ------------------------------------------------------------------------------

void TResultsPages::RefreshElementPage(IPageHost &host, TPirdItem *item)
{
    host.SetUpdatingItem(true);
    // The destructor clears the host's flag on each way out, an exception included. A flag left
    // set would make the host take later changes for part of this update.
    struct TClear {
        IPageHost &h;
        ~TClear() { h.SetUpdatingItem(false); }
    } clear{host};
    // The page state comes before the results because it decides which boxes are enabled, and On
    // ignores a disabled box when the divisor rule and the phases are read.
    host.Pages().UpdateElementPageState(host, item);
    RefreshElementLCA(host, item);
    UpdateElementPhysics(host, item);
}

// Calculates the element once and passes the same result to the phase charts and the layers table.
// Without an element or an open project it returns early and leaves the page as it was.
void TResultsPages::RefreshElementLCA(IPageHost &host, TPirdItem *item)
{
    if (!item || !host.CurrentProject())
        return;
    TLCAElement element;
    item->CalcLCA(element);
    // An element without impact data gets no lifespan note. The label is then hidden as well, so
    // that it takes no room while empty.
    const QString note =
        element.input.noImpactData
            ? QString()
            : LCALayersLifespanNote(element, [](const QString &ident, const QString &french) {
                  return AppTexts().Translate(ident, french);
              });
    FElementPage->laItemLifespanNote->setText(note);
    FElementPage->laItemLifespanNote->setVisible(!note.isEmpty());
    DrawElementCharts(host, element);
    // The table has to be filled before the layer charts are drawn, because these read the table's
    // records and not the calculated element. In the other order they would show the previous
    // element's layers.
    FillElementMaterialsTable(host, element);
    DrawElementMaterialsCharts(host);
}

// Fills the headline, the phase grid, the phase charts and the footer from one calculated element.
// The headline has a divisor of its own; the other three share the one that the divisor boxes
// select.
void TResultsPages::DrawElementCharts(IPageHost &host, const TLCAElement &element)
{
    if (!host.CurrentProject())
        return;
    TElementLCAPage &page = *FElementPage;
    const double divisor = GetElementDivisor(host, element.input.area);
    // An element that is not computed has no figure to show, not even 0:
    // its page says in red why.
    const bool computed = !element.input.noImpactData;
    // Gives the text of one indicator, or a dash for an element that is not computed. The headline
    // and the footer both use it, so they treat that case alike.
    const auto figure = [computed](const TLCAImpacts &impacts, TIndPos k, double by) {
        QString text = QStringLiteral("-");
        if (computed)
            FormatImpact(impacts, k, false, text, by);
        return text;
    };
    // The headline is always per m² of element and per year.
    const double perM2Year = std::max(1, ProjectHost().LCAGetLifespan()) * std::max(element.input.area, 1.0);
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        page.laItem[std::size_t(k - 1)]->setText(figure(element.output.impTotal, k, perM2Year) +
                                                 QLatin1Char(' ') +
                                                 IndicatorUnitText(k, true, true, false, false));
    FillPhaseRows(*page.gdItemLCANumModel, element, divisor);
    TChartParams params = SetParams(page.phaseCharts);
    // The entries come out already divided, so the divisor in params stays at 1. The pie flag is
    // passed because the entries are built differently for a pie than for the other chart types.
    const TTabImpactGraphique entries =
        ElementPhaseEntries(element.output, SwitchesOf(page.phases), ResultsDisplayPrefs(), divisor,
                            params.chartType == TChartTypes::pie);
    params.bym2 = PerM2(page.ck__ImpactsByM2Item, page.ckItem__ImpactsByM2SRE);
    // Both flags describe the unit of figures that have already been divided. They have to be read
    // from the same boxes as the divisor, or the charts would name a unit that their values are
    // not in.
    params.byYear = page.ckItem__ImpactsByYear->isChecked();
    Draw(page.phaseCharts, entries, params);
    ShowPhaseSwatches(page.phases);
    // The footer of the layers grid: the element's total as the grid shows it.
    QStringList footer;
    // Uses the same divisor as the layers table, so the total stays comparable with the rows above
    // it.
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        footer << figure(element.output.impTotal, k, divisor);
    page.laItemMatsFooter->setText(footer.join(QStringLiteral("    ")));
}

// Rebuilds the layers table, with the figures divided as the boxes stand now. They are stored
// divided, so each change of divisor has to come through here again before the charts are drawn.
void TResultsPages::FillElementMaterialsTable(IPageHost &host, const TLCAElement &element)
{
    TElementLCAPage &page = *FElementPage;
    FisItemUpdating = true;
    // The flag is cleared by a destructor, so it cannot stay set after an exception. If it did,
    // later ticks in the selection grid would no longer redraw the charts.
    struct TClear {
        bool &flag;
        ~TClear() { flag = false; }
    } clear{FisItemUpdating};
    // Controls stay disabled while the records are replaced, so that the attached views do not
    // follow each single change. EnableControls has to follow once the table is complete.
    page.kbmItemMaterials.DisableControls();
    FillLayersTable(page.kbmItemMaterials, element, ResultsDisplayPrefs(), &LCATranslator(),
                    GetElementDivisor(host, element.input.area));
    page.kbmItemMaterials.EnableControls();
}

void TResultsPages::DrawElementMaterialsCharts(IPageHost &)
{
    TElementLCAPage &page = *FElementPage;
    QTableView *select = page.dgItemMaterialsSelect;
    // The lower limit of 1 avoids a division by zero if the header reports no row height. With a
    // height of 200 and rows of 24, eight rows fit, so the scroll bar appears from the ninth
    // record on.
    const int rowSize = std::max(1, select->verticalHeader()->defaultSectionSize());
    select->setVerticalScrollBarPolicy(page.kbmItemMaterials.RecordCount() > select->height() / rowSize
                                           ? Qt::ScrollBarAlwaysOn
                                           : Qt::ScrollBarAlwaysOff);
    FisItemUpdating = true;
    struct TClear {
        bool &flag;
        ~TClear() { flag = false; }
    } clear{FisItemUpdating};
    TTabImpactGraphique entries;
    TMemTable &table = page.kbmItemMaterials;
    for (int r = 0; r < table.RecordCount(); ++r) {
        const TMemRecordRef rec = table.RecordAt(r);
        // Only ticked layers reach the charts. If none is ticked, the entries stay empty and the
        // charts are still drawn, which replaces the previous picture.
        if (!rec.Value(QStringLiteral("checked")).toBool())
            continue;
        TLCAImpacts impacts;
        // The indicators are read back from the columns num_imp1, num_imp2 and so on. These values
        // were divided when the table was filled and must not be divided again.
        for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
            impacts[k] = rec.Value(QStringLiteral("num_imp") + QString::number(k)).toDouble();
        AddImpactGraphique(entries, impacts, rec.Value(QStringLiteral("color")).toInt(),
                           rec.Value(QStringLiteral("matname")).toString(), 0, false, TBrushStyle::bsSolid);
    }
    TChartParams params = SetParams(page.matCharts);
    params.bym2 = PerM2(page.ck__ImpactsByM2Item, page.ckItem__ImpactsByM2SRE);
    params.byYear = page.ckItem__ImpactsByYear->isChecked();
    Draw(page.matCharts, entries, params);
}

// Shows the static and dynamic U values, the thermal capacity and the condensation verdict. There
// are three separate cases without a value: an element that is not computed, dynamic values that
// do not exist, and a construction that cannot be checked.
void TResultsPages::UpdateElementPhysics(IPageHost &host, TPirdItem *item)
{
    if (!item || !host.CurrentProject())
        return;
    TElementLCAPage &page = *FElementPage;
    // An element that the building physics does not compute has no values,
    // as the tree shows it.
    const bool computed = !item->NotComputedFor(TPirdCalc::pcPhysics);
    double uDyn = 0, capacity = 0;
    if (computed)
        item->CalcDynamicValues(uDyn, capacity);
    const auto value = [computed](const char *pattern, double v) {
        return computed ? Formatted(pattern, v) : QStringLiteral("---");
    };
    // The argument is evaluated before the lambda can decide on the dashes, so the test is
    // repeated here. It keeps GetUValue from being called on an element that is not computed.
    page.laValUStatic->setText(value("0.000", computed ? item->GetUValue() : 0) + QStringLiteral(" [W/m²K]"));
    // The dynamic values take the layers below an integrated heating, which
    // the U value leaves out: one of conductivity 0 there leaves them none.
    const bool dynamic = computed && uDyn > 0;
    // The U value and the capacity share one test, since they come from the same calculation. A
    // dynamic U value of 0 turns both into dashes, even if the capacity holds a number.
    const auto dynamicValue = [dynamic](const char *pattern, double v) {
        return dynamic ? Formatted(pattern, v) : QStringLiteral("---");
    };
    page.laValUDynamic->setText(dynamicValue("0.000", uDyn) + QStringLiteral(" [W/m²K]"));
    page.laCapTherm->setText(dynamicValue("0.0", capacity) + QStringLiteral(" [KJ/m²K]"));
    // An entry that yields no construction has no condensation verdict.
    QString verdict;
    bool warning = false;
    // The construction belongs to this block and is destroyed at its end, so the verdict is taken
    // out as text. An element that is not computed skips the block, which leaves the verdict empty
    // and the warning hidden.
    if (std::unique_ptr<TConstruction> construction = computed ? item->GetConstruction() : nullptr) {
        if (!construction->GlaserCheckable()) {
            // A section the check cannot take (a vapour resistance factor
            // of 0) gives no verdict: the page says so, as the editor does.
            verdict = CondensationImpossibleText();
        } else {
            TGlaserProblems problems;
            const TGlaserRisk risk = construction->CalcGlaser(item->Getcalcoptions(), problems);
            verdict = GlaserVerdictText(risk, problems);
            warning = risk == TGlaserRisk::glarisk_ko;
        }
    }
    page.laGlaserEval->setText(verdict);
    page.imGlaserWarning->setVisible(warning);
    // Reached for elements that are not computed too, so the report also follows a change that
    // removes the values.
    DelayReportUpdate(host, item);
}

// The window is a local object and is destroyed as soon as ExecLayerWindow returns. Without an
// element page it is opened with no parent.
void TResultsPages::ShowLayerLCA(const TLCAMaterial &material)
{
    TfmLayerLCA window(FElementPage ? FElementPage->window() : nullptr);
    ExecLayerWindow(window, material);
}

void TResultsPages::ExecLayerWindow(TfmLayerLCA &window, const TLCAMaterial &material)
{
    window.ShowLCA(material);
}

// Opens the layer results for a double-clicked row. The row only leads to a record; the ids stored
// in it lead to the layer, so the right one is found even after the table has been sorted.
void TResultsPages::ShowLayerOfRow(IPageHost &host, int row)
{
    if (host.UpdatingFromData())
        return;
    auto *item = dynamic_cast<TPirdItem *>(host.GetFocusedElement(false));
    if (!item)
        return;
    TMemTable &table = FElementPage->kbmItemMaterials;
    if (row < 0 || row >= table.RecordCount())
        return;
    const TMemRecordRef rec = table.RecordAt(row);
    // Section ids count from 1 and layer ids from 0. A record with section_id 2 and layer_id 0
    // therefore means sections[1].materials[0].
    const int section = rec.Value(QStringLiteral("section_id")).toInt() - 1;
    const int layer = rec.Value(QStringLiteral("layer_id")).toInt();
    TLCAElement element;
    item->CalcLCA(element);
    // The element has just been calculated again, while the ids come from the last fill of the
    // table. The range checks cover the case where the two no longer agree, and then no window
    // opens.
    if (section < 0 || section >= element.sections.size())
        return;
    const TLCAMaterials &materials = element.sections.at(section).materials;
    if (layer < 0 || layer >= materials.size())
        return;
    ShowLayerLCA(materials.at(layer));
}

// Writes the indicator names with their units into the headings of both grids. It has to run after
// each change of a divisor box, or the headings would name a unit that the figures no longer have.
void TResultsPages::UpdateElementIndicatorLabels(IPageHost &)
{
    FillItemIndicatorSelector();
    // The element's per-m² rule: per m² of element, or of SRE in the
    // whole-building mode.
    TElementLCAPage &page = *FElementPage;
    const bool perM2 = PerM2(page.ck__ImpactsByM2Item, page.ckItem__ImpactsByM2SRE);
    const bool perYear = page.ckItem__ImpactsByYear->isChecked();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const QString title = IndicatorNameAndUnit(p, perM2, perYear, false);
        page.gdItemLCANumModel->setData(page.gdItemLCANumModel->index(0, p), title);
        // Three fixed columns come before the indicators. Position 1 therefore goes to column 3 of
        // the layers grid, but to column 1 of the phase grid, where only the phase name comes
        // first.
        page.dgItemMaterialsModel->SetTitle(2 + p, title);
    }
}

void TResultsPages::UpdateWindowIndicatorLabels(IPageHost &)
{
    TWindowLCAPage &page = *FWindowPage;
    const bool perM2 = PerM2(page.ck__ImpactsByM2Win, page.ckWin__ImpactsByM2SRE);
    const bool perYear = page.ckWin__ImpactsByYear->isChecked();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const QString title = IndicatorNameAndUnit(p, perM2, perYear, false);
        page.gdWinLCANumModel->setData(page.gdWinLCANumModel->index(0, p), title);
        // The component grid has two leading columns, name and mass, so position 1 lands in column
        // 2. That is also the column from which ShowWindowLCAResults fills its figures.
        page.gdWinMatsNumModel->setData(page.gdWinMatsNumModel->index(0, p + 1), title);
    }
}

// ---- the window -------------------------------------------------------------------------------

void TResultsPages::WindowChanged(IPageHost &host, TPirdWindow *win)
{
    // The values come first, because this step refreshes a window taken from the product database.
    // The impacts are then calculated from the refreshed window.
    CalcWindowValues(host, win);
    RefreshWindowLCA(host, win);
    host.Pages().UpdateWindowPageState(host, win);
}

void TResultsPages::CalcWindowValues(IPageHost &host, TPirdWindow *win)
{
    if (!win)
        return;
    // The refresh has to come before Calc, so that the results are those of the current product
    // data.
    if (win->IsWinDBProduct)
        host.Pages().RefreshWindowFromWinDB(host, win);
    double uFrm = 0, uGlaz = 0, interLength = 0, frameFraction = 0, uValue = 0;
    win->Calc(uFrm, uGlaz, interLength, frameFraction, uValue);
    QWidget *sheet = host.InfoSheet(QStringLiteral("tsWindow"));
    // The U values with the digits of every other U of the program, the
    // sizes with those of their fields; nothing stored is rounded.
    // Without glazing there is no glazing U, and a window that the building
    // physics does not compute has no U, as the tree shows it.
    const std::optional<TPirdNotComputed> why = win->NotComputedFor(TPirdCalc::pcPhysics);
    // Either of the two settings is enough for the window to count as glazed. With neither, the
    // glazing U value is shown as dashes.
    const bool glazing = win->WinGlazing || win->WinGlazingCheck;
    SetFieldText(sheet, QStringLiteral("encoeffUf"), Formatted("0.000", win->uFrmCalc()));
    SetFieldText(sheet, QStringLiteral("encoeffUg"),
                 glazing ? Formatted("0.000", win->uGlazCalc()) : QStringLiteral("---"));
    SetFieldText(sheet, QStringLiteral("encoeff_k_global"),
                 why ? QStringLiteral("---") : Formatted("0.000", uValue));
    SetFieldText(sheet, QStringLiteral("laArea_BItem"), Formatted("0.00", win->Area));
    // The fraction is a share between the frame and the whole and is shown in percent: 0.25
    // becomes 25.0.
    SetFieldText(sheet, QStringLiteral("laFrm_Fraction"), Formatted("0.0", frameFraction * 100));
    SetFieldText(sheet, QStringLiteral("laInterLength"), Formatted("0.00", interLength));
    // Dimensions from the frame calculator: the typed fields follow them.
    if (win->SizedByDimensions()) {
        // The flag marks these writes as coming from the data and not from the user. Handlers that
        // ask UpdatingFromData return at once while it is set, as ElementMaterialsOptionClicked
        // does.
        host.SetUpdatingFromData(true);
        SetFieldValue(sheet, QStringLiteral("enWinArea"), win->Area);
        SetFieldValue(sheet, QStringLiteral("enFrm_Fraction"), frameFraction);
        SetFieldValue(sheet, QStringLiteral("enInterLength"), interLength);
        host.SetUpdatingFromData(false);
    }
}

// Updates everything on the window page that depends on its impacts: captions, lifespan note,
// component charts, grids and phase charts. The window is calculated once and the result is handed
// to both drawing methods.
void TResultsPages::RefreshWindowLCA(IPageHost &host, TPirdWindow *win)
{
    if (!win || !host.CurrentProject())
        return;
    TWindowLCAPage &page = *FWindowPage;
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        // A position may have no indicator. The caption then consists of the unit text alone.
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
        page.laUserLCAIndicator[std::size_t(k - 1)]->setText((ind ? ind->abr : QString()) +
                                                             IndicatorUnitPerM2Text(k));
    }
    const TPirdProject &project = *host.CurrentProject();
    const QString note = LCAWindowLifespanNote(
        project.LCACalcNorm, project.LCACalcOpts,
        [](const QString &ident, const QString &french) { return AppTexts().Translate(ident, french); });
    page.laWinLifespanNote->setText(note);
    page.laWinLifespanNote->setVisible(!note.isEmpty());
    TLCAElement element;
    win->CalcLCA(element);
    DrawWindowMaterialsCharts(host, element);
    ShowWindowLCAResults(host, element);
}

void TResultsPages::ShowWindowLCAResults(IPageHost &host, const TLCAElement &element)
{
    if (!host.CurrentProject())
        return;
    TWindowLCAPage &page = *FWindowPage;
    // The area is that of all the identical windows together. Three windows of 2 m² each pass 6 m²
    // to the divisor.
    const double divisor = GetWindowDivisor(host, element.input.nb * element.input.area);
    FillPhaseRows(*page.gdWinLCANumModel, element, divisor);
    QStandardItemModel &mats = *page.gdWinMatsNumModel;
    // One row for the headings plus one per section. Setting the count first also removes rows
    // left over from a window with more sections.
    mats.setRowCount(1 + int(element.sections.size()));
    for (int i = 0; i < element.sections.size(); ++i) {
        const TLCASection &section = element.sections.at(i);
        FillResultGridRow(mats, section.output.impTotal, i + 1, 2, divisor);
        QString name;
        double mass = 0;
        // The first material gives the row its name and mass. A section without materials keeps
        // its row, with an empty name and an empty mass text, so row i + 1 still belongs to
        // section i.
        if (!section.materials.isEmpty()) {
            name = section.materials.first().input.name;
            mass = TdmTormeli::RoundDecimals(section.materials.first().info.massFinish, 2);
        }
        mats.setData(mats.index(i + 1, 0), name);
        SetResultGridValue(mats, i + 1, 1, section.materials.isEmpty() ? QString() : FloatToStrInv(mass),
                           mass);
    }
    TChartParams params = SetParams(page.phaseCharts);
    const TTabImpactGraphique entries =
        ElementPhaseEntries(element.output, SwitchesOf(page.phases), ResultsDisplayPrefs(), divisor,
                            params.chartType == TChartTypes::pie);
    params.bym2 = PerM2(page.ck__ImpactsByM2Win, page.ckWin__ImpactsByM2SRE);
    params.byYear = page.ckWin__ImpactsByYear->isChecked();
    Draw(page.phaseCharts, entries, params);
    ShowPhaseSwatches(page.phases);
}

// Adds one entry for each section that has a material. Sections are skipped, not given an empty
// entry, when they have none, so the number of entries can be smaller than the number of rows in
// the component grid.
void TResultsPages::DrawWindowMaterialsCharts(IPageHost &host, const TLCAElement &element)
{
    TWindowLCAPage &page = *FWindowPage;
    const double divisor = GetWindowDivisor(host, element.input.nb * element.input.area);
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    TTabImpactGraphique entries;
    for (int i = 0; i < element.sections.size(); ++i) {
        const TLCASection &section = element.sections.at(i);
        if (section.materials.isEmpty())
            continue;
        const TLCAMaterial &first = section.materials.first();
        // Beyond the palette the colours come round again.
        AddImpactGraphique(entries, DivideImpacts(first.output.impTotal, divisor),
                           prefs.colors[std::size_t(i % LCAPrefsPaletteSize)], first.input.name, 0, false,
                           TBrushStyle::bsSolid);
    }
    TChartParams params = SetParams(page.matCharts);
    params.bym2 = PerM2(page.ck__ImpactsByM2Win, page.ckWin__ImpactsByM2SRE);
    params.byYear = page.ckWin__ImpactsByYear->isChecked();
    Draw(page.matCharts, entries, params);
}
