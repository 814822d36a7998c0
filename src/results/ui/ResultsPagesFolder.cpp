// The elements folder's comparisons of TResultsPages.

#include "results/ui/ResultsPages.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/SelectionGrid.h"

#include "results/ElementResults.h"
#include "results/LCACharts.h"

#include "core/ui/PageHost.h"
#include "core/ui/ProjectTree.h"

#include "core/dmTormeli.h"

#include "common/widgets/Guarded.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCATableViews.h"
#include "project/PirdProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

#include <cmath>

namespace
{

// A ticked box that is disabled counts as off, so a tick that is kept while its option is
// unavailable does not influence the comparison.
bool On(const QAbstractButton *b)
{
    return b->isChecked() && b->isEnabled();
}

// Reads the indicators of one record from columns named by a prefix and the position: num_imp
// gives num_imp1, num_imp2 and so on. The same function serves the totals and the single phases,
// which differ only in their prefix.
TLCAImpacts ImpactsOfRow(const TMemRecordRef &rec, const QString &prefix)
{
    TLCAImpacts impacts;
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        impacts[k] = rec.Value(prefix + QString::number(k)).toDouble();
    return impacts;
}

void AddTo(TLCAImpacts &sum, const TLCAImpacts &add)
{
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        sum[k] += add[k];
}

// The type is passed in and not read from the set, because the elements comparison chooses its
// type by a rule of its own. The divisor is 1, as the records are drawn with the figures they
// hold.
TChartParams ComparisonParams(const TChartSet &set, TChartTypes type, const TElementsFolderPage &page)
{
    TChartParams params;
    params.chartType = type;
    params.showValues = set.showValues->isChecked() ? 1 : 0;
    params.d3 = set.d3->isChecked();
    params.slope = 30;
    params.bym2 = page.ckElemsFolder__ImpactsByM2SRE->isChecked();
    params.byYear = page.ckElemsFolder__ImpactsByYear->isChecked();
    params.divisor = 1;
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    return params;
}

// The specs have to be complete before Render shows them. The set must hold at least four charts.
void DrawSet(TChartSet &set, const TTabImpactGraphique &entries, const TChartParams &params)
{
    DrawLCACharts(&set.charts[0]->Spec(), &set.charts[1]->Spec(), &set.charts[2]->Spec(),
                  &set.charts[3]->Spec(), CurrentIndicators(), entries, params);
    set.Render();
}

// Shows the bar only if the rows do not fit. A grid 200 high with rows of 24 holds eight, so nine
// rows bring the bar. The lower limit of 1 prevents a division by zero.
void SetScrollBar(QTableView *grid, int rows)
{
    const int rowSize = std::max(1, grid->verticalHeader()->defaultSectionSize());
    grid->setVerticalScrollBarPolicy(rows > grid->height() / rowSize ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
}

} // namespace

void TResultsPages::CreateElementsFolderPage(IPageHost &host)
{
    // The page works on the tables of FComparison, which this object also reads when it draws.
    // FComparison therefore has to outlive the page.
    FFolderPage = new TElementsFolderPage(FComparison);
    PlaceInSheet(host, QStringLiteral("tsElementsFolder"), FFolderPage);
    for (QAbstractButton *b : FFolderPage->StoredSwitches())
        AddStoredSwitch(b);
    for (QComboBox *c : FFolderPage->StoredSelectors())
        FStoredSelectors << c;
    TElementsFolderPage &page = *FFolderPage;

    // Connects the ticks of one selection grid to its drawing method. The free selection button is
    // passed separately, because the grouped materials use the one that belongs to the materials.
    auto redrawOnCheck = [this](TComparisonControls &c, void (TResultsPages::*draw)(IPageHost &),
                                QRadioButton *freeSelection) {
        c.selectModel->OnCheckedChanged = [this, draw, freeSelection] {
            // A tick of the user's own leaves the batch selections.
            freeSelection->setChecked(true);
            // While a refresh or a drawing is under way the redraw is dropped, not postponed.
            // Otherwise a batch that changes many ticks would draw the charts once for each of
            // them.
            if (!FisItemUpdating && !FComparison.Updating())
                (this->*draw)(*FHost);
        };
    };
    redrawOnCheck(page.elements, &TResultsPages::DrawElementsComparison, page.elements.freeSelection);
    // Both materials grids check the free selection of the materials, as
    // the program always did.
    redrawOnCheck(page.materials, &TResultsPages::DrawMaterialsComparison, page.materials.freeSelection);
    redrawOnCheck(page.grouped, &TResultsPages::DrawGroupedMaterialsComparison, page.materials.freeSelection);

    struct TRedraw {
        TComparisonControls &c;
        void (TResultsPages::*draw)(IPageHost &);
    } sets[] = {{page.elements, &TResultsPages::DrawElementsComparison},
                {page.materials, &TResultsPages::DrawMaterialsComparison},
                {page.grouped, &TResultsPages::DrawGroupedMaterialsComparison}};
    for (TRedraw &r : sets) {
        // Copied into a local variable so that the handlers can capture it by value. The array is
        // gone by the time a signal arrives.
        auto draw = r.draw;
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
                 r.c.charts.showValues, r.c.charts.d3, r.c.charts.separated, r.c.charts.stacked,
                 r.c.charts.pie})
            connect(b, &QAbstractButton::clicked, this,
                    [this, draw] { Guarded(FFolderPage, [this, draw] { (this->*draw)(*FHost); }); });
        // This signal also fires when the program itself changes the index, unlike clicked.
        // Setting the selector from code therefore redraws too. The redraw updates the share label
        // as well, which shows the indicator selected here.
        connect(r.c.highLow, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, draw](int) { Guarded(FFolderPage, [this, draw] { (this->*draw)(*FHost); }); });
    }
    // These boxes affect the elements comparison alone, since the two materials comparisons draw
    // totals without regard to phases.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             page.ckElemsFolder__Manufacturing, page.ckElemsFolder__Replacement,
             page.ckElemsFolder__Elimination, page.ckElemsFolder__Transport, page.ckElemsFolder__Total2})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guarded(FFolderPage, [this] { DrawElementsComparison(*FHost); }); });
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{page.ckElemsFolder__ImpactsByM2SRE,
                                                                       page.ckElemsFolder__ImpactsByYear})
        connect(b, &QAbstractButton::clicked, this, [this] {
            Guarded(FFolderPage, [this] {
                // These two boxes change the divisor, so a redraw would not be enough: the
                // headings, the tables and the footer all have to be brought to the new unit.
                UpdateElementsFolderIndicatorLabels(*FHost);
                RefreshElementsFolder(*FHost);
            });
        });
    // A double click on an element focuses it.
    connect(page.elements.selectGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        Guarded(FFolderPage, [this, index] { FocusElementOfRow(*FHost, index.row(), true); });
    });
    // These two grids select the element in the tree but do not open its page. Their row number is
    // looked up in the elements table, so they have to show the elements in that table's order.
    for (QTableView *grid : {page.elements.numGrid, page.dgElementsFolderPHB})
        connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
            Guarded(FFolderPage, [this, index] {
                if (FHost->CurrentProject())
                    FocusElementOfRow(*FHost, index.row(), false);
            });
        });
}

void TResultsPages::FocusElementOfRow(IPageHost &host, int row, bool withPage)
{
    TPirdProject *prj = host.CurrentProject();
    TMemTable &table = FComparison.kbmElements;
    // Covers a click without an open project and a row that the table does not have. Nothing is
    // selected then.
    if (!prj || row < 0 || row >= table.RecordCount())
        return;
    const QString id = table.RecordAt(row).Value(QStringLiteral("pird_id")).toString();
    // The record holds an id and not a pointer, so an element that has since left the project is
    // simply not found, and the click has no effect.
    TPirdElem *elem = prj->GetElementById(id);
    if (!elem)
        return;
    host.SelectTreeNode(elem, pnkElement);
    if (withPage)
        host.Pages().ShowElementPage(host);
}

// Calculates the building, then rebuilds the comparison tables and the footer from that one
// result.
void TResultsPages::RefreshElementsFolder(IPageHost &host)
{
    TPirdProject *prj = host.CurrentProject();
    if (!prj)
        return;
    // The tables ask each element whether it is computed, which checks its
    // layers: over one refresh the data connected stay the same, so each
    // layer's entry is looked up once for the calculation and the tables.
    const TLCALayerEntryScope entries;
    // The calculation has to come first, because the tables, the footer and the note below all
    // read LCABuilding.
    prj->CalcLCA(-1);
    const TComparisonTables::TContext context = ComparisonContext(host);
    SetScrollBar(FFolderPage->elements.selectGrid, FComparison.kbmElements.RecordCount());
    FComparison.RefreshElementsTable(prj->LCABuilding, context);
    SetScrollBar(FFolderPage->materials.selectGrid, FComparison.kbmMaterials.RecordCount());
    FComparison.RefreshMaterialsTables(prj->LCABuilding, true, context);
    // The footer: the building's total as the folder divides it.
    const double divisor = GetElementsFolderDivisor(host);
    QStringList footer;
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        QString text;
        FormatImpact(prj->LCABuilding.output.impPhases.impTotal, k, false, text, divisor);
        footer << text;
    }
    // If some elements are not computed, the note goes on a second line under the total. Without a
    // note the footer stays a single line.
    const QString note = NotComputedNote(prj->LCABuilding);
    FFolderPage->grdFooterElemsCalculate->setText(footer.join(QStringLiteral("    ")) +
                                                  (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
}

// Shows how much of the building's total the ticked rows make up, for the indicator chosen in the
// selector. The sums passed in have to be divided like the folder's own figures, or the percentage
// would compare different units.
void TResultsPages::SetShareLabel(IPageHost &host, TComparisonControls &c, const TLCAImpacts &selected)
{
    const int index = c.highLow->currentIndex();
    // An index outside 0 to 3, such as the -1 of a selector without a choice, leaves the label as
    // it is. Otherwise index 0 stands for indicator position 1.
    if (index < 0 || index > 3)
        return;
    const TIndPos k = TIndPos(index + 1);
    TPirdProject *prj = host.CurrentProject();
    const double total =
        prj ? prj->LCABuilding.output.impPhases.impTotal[k] / GetElementsFolderDivisor(host) : 0;
    // With 30 selected, a building total of 1200 and a divisor of 10, the total becomes 120 and
    // the share 25%. A total of zero or below gives 0%, which also avoids a division by zero.
    const double share = total > 0 ? 100 * selected[k] / total : 0;
    c.shareLabel->setText(QString::number(std::lround(share)) + QLatin1Char('%'));
}

// Draws the ticked elements, either as one total each or split into the ticked phases, and adds up
// what it draws for the share label.
void TResultsPages::DrawElementsComparison(IPageHost &host)
{
    if (!host.CurrentProject())
        return;
    TElementsFolderPage &page = *FFolderPage;
    // The old value is put back at the end, not simply cleared, so that a caller that has already
    // set the flag keeps its protection.
    const bool wasUpdating = FisItemUpdating;
    FisItemUpdating = true;
    // Phases are shown only in the separated view with the total box off. The other views draw one
    // total per element.
    const bool totalMode = On(page.ckElemsFolder__Total2) || !page.elements.charts.separated->isChecked();
    TTabImpactGraphique entries;
    TLCAImpacts selected;
    TMemTable &table = FComparison.kbmElements;
    struct TPhase {
        QCheckBox *box;
        const char *prefix;
        TBrushStyle brush;
    } phases[] = {{page.ckElemsFolder__Manufacturing, "manuf", TBrushStyle::bsBDiagonal},
                  {page.ckElemsFolder__Replacement, "rempl", TBrushStyle::bsHorizontal},
                  {page.ckElemsFolder__Elimination, "elim", TBrushStyle::bsVertical},
                  {page.ckElemsFolder__Transport, "trans", TBrushStyle::bsFDiagonal}};
    // An inactive table counts as empty. The charts are then drawn without entries and the share
    // falls to 0%.
    const int count = table.Active() ? table.RecordCount() : 0;
    for (int r = 0; r < count; ++r) {
        const TMemRecordRef rec = table.RecordAt(r);
        // An element that is not computed has no figure, not even 0: its
        // row says why.
        if (!rec.Value(QStringLiteral("checked")).toBool() ||
            rec.Value(QStringLiteral("notComputed")).toBool())
            continue;
        const int colour = rec.Value(QStringLiteral("color")).toInt();
        // The number is taken once per element from the entries added so far, so the phases of one
        // element share it. With four phases ticked, the first element gets 1 and the second 5.
        const int n = int(entries.size()) + 1;
        if (totalMode) {
            const TLCAImpacts impacts = ImpactsOfRow(rec, QStringLiteral("num_imp"));
            AddImpactGraphique(entries, impacts, colour, rec.Value(QStringLiteral("lcaName")).toString(), 0,
                               false, TBrushStyle::bsSolid);
            AddTo(selected, impacts);
        } else {
            // The phases of one element form one hatched stack in its colour.
            for (const TPhase &p : phases) {
                if (!On(p.box))
                    continue;
                const TLCAImpacts impacts = ImpactsOfRow(rec, QString::fromLatin1(p.prefix));
                AddImpactGraphique(entries, impacts, colour, QString(), n, false, p.brush);
                // Only the ticked phases are added, so in this view the share label covers just
                // the phases that are drawn.
                AddTo(selected, impacts);
            }
        }
    }
    SetShareLabel(host, page.elements, selected);
    // Later tests override earlier ones. The separated view gives side-by-side bars with the total
    // box on and stacks with it off, which matches the choice of entries above.
    TChartTypes type = TChartTypes::side;
    if (page.elements.charts.separated->isChecked())
        type = On(page.ckElemsFolder__Total2) ? TChartTypes::side : TChartTypes::stacked;
    if (page.elements.charts.stacked->isChecked())
        type = TChartTypes::stacked;
    if (page.elements.charts.pie->isChecked())
        type = TChartTypes::pie;
    DrawSet(page.elements.charts, entries, ComparisonParams(page.elements.charts, type, page));
    FisItemUpdating = wasUpdating;
}

// Shared by the plain and the grouped materials, which differ only in the table and the controls
// passed in. Each ticked record becomes one solid entry and counts towards the share.
void TResultsPages::DrawMaterialsOf(IPageHost &host, TMemTable &table, TComparisonControls &c)
{
    if (!FFolderPage)
        return;
    // The previous value is restored at the end, so a drawing started during a larger update does
    // not lift the block on redraws too early.
    const bool wasUpdating = FisItemUpdating;
    FisItemUpdating = true;
    TTabImpactGraphique entries;
    TLCAImpacts selected;
    const int count = table.Active() ? table.RecordCount() : 0;
    for (int r = 0; r < count; ++r) {
        const TMemRecordRef rec = table.RecordAt(r);
        if (!rec.Value(QStringLiteral("checked")).toBool())
            continue;
        const TLCAImpacts impacts = ImpactsOfRow(rec, QStringLiteral("num_imp"));
        AddImpactGraphique(entries, impacts, rec.Value(QStringLiteral("color")).toInt(),
                           rec.Value(QStringLiteral("name")).toString(), 0, false, TBrushStyle::bsSolid);
        AddTo(selected, impacts);
    }
    SetShareLabel(host, c, selected);
    const TChartTypes type = ChartTypeOf(c.charts.separated->isChecked(), c.charts.stacked->isChecked(),
                                         c.charts.pie->isChecked());
    DrawSet(c.charts, entries, ComparisonParams(c.charts, type, *FFolderPage));
    FisItemUpdating = wasUpdating;
}

void TResultsPages::DrawMaterialsComparison(IPageHost &host)
{
    // The page is tested here as well, because its controls are already reached through the
    // pointer to form the argument, before DrawMaterialsOf can make its own test.
    if (FFolderPage)
        DrawMaterialsOf(host, FComparison.kbmMaterials, FFolderPage->materials);
}

void TResultsPages::DrawGroupedMaterialsComparison(IPageHost &host)
{
    // Same drawing as for the plain materials, but from the grouped table. The ticks of the two
    // tables are separate, so each set of charts has its own share label.
    if (FFolderPage)
        DrawMaterialsOf(host, FComparison.kbmMaterialsG, FFolderPage->grouped);
}
