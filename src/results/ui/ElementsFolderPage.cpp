/*
 * Builds the page of the elements folder: two unit switches on top, then a tab with the physics of
 * the building's elements and a tab with three impact comparisons. The comparisons have the same
 * structure, so one helper builds them from field lists and name prefixes and leaves their
 * controls in the page's members. Nothing is calculated or drawn here: the grids read the
 * comparison tables through their models, and the charts are created empty. The one rule the page
 * applies by itself is that the life cycle phases can be chosen while the total is unticked. Two
 * lists at the end name the controls whose state is kept between runs.
 */
#include "results/ui/ElementsFolderPage.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ResultTabs.h"
#include "results/ui/SelectionGrid.h"

#include "results/ComparisonTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

using TCol = TSelectionGridModel::TColumn;
using TKind = TSelectionGridModel::TColumnKind;

// Returns the pointer it was given, with its exact type, so that a widget can be created, named
// and stored in a typed member in one expression.
template <class W> W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A view does not take ownership of its model, so the caller must give the model a parent that
// lives as long as the view. The model is set here first because callers adjust single columns
// right afterwards, and a header has no sections before it has a model.
QTableView *Grid(QWidget *parent, const QString &name, TSelectionGridModel *model)
{
    auto *view = Named(new QTableView(parent), name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(20);
    return view;
}

// Yields the fields imp1 to imp4, as many as there are charts in a comparison. The captions are
// left empty. Callers append the list after their own columns, so the place of imp1 differs from
// grid to grid.
QList<TCol> ImpactColumns()
{
    QList<TCol> list;
    for (int i = 1; i <= 4; ++i)
        list << TCol{TKind::Field, QStringLiteral("imp") + QString::number(i), QString()};
    return list;
}

// One comparison: selection grid and options on the left, charts on the
// right, the numeric grid in a tab of its own. prefix names the options
// ("ProjElems"), radioPrefix the selection radios ("radProjElems").
QTabWidget *Comparison(TMemTable &table, const QString &prefix, const QString &tabIdent,
                       const QString &radioPrefix, const QString &select, const QString &num,
                       const QString &charts, QList<TCol> selectColumns, QList<TCol> numColumns,
                       TComparisonControls &c, QWidget *extra)
{
    // The names are put together from the parts: "ProjElems" and "ElemsComparison" give
    // "tsProjElems__ElemsComparison". The tab widget is made without a parent, so the caller has
    // to place it in another widget, which then owns it.
    auto *tabs = Named(new QTabWidget, QStringLiteral("ts") + prefix + QStringLiteral("__") + tabIdent);
    auto *chartTab = Named(new QWidget, QStringLiteral("ts") + prefix + QStringLiteral("__ComparisonCharts"));
    auto *l = new QHBoxLayout(chartTab);
    auto *side = new QVBoxLayout;
    // This model and numModel further down are two views of the same table: one carries the check
    // boxes and swatches, the other the figures. Each belongs to its own tab and goes with it.
    c.selectModel = new TSelectionGridModel(&table, std::move(selectColumns), chartTab);
    c.selectGrid = Grid(chartTab, select, c.selectModel);
    c.selectGrid->horizontalHeader()->hide();
    // The widths go by position, so selectColumns must begin with the check box and then the
    // swatch. Any text columns follow, and the last of them takes the remaining width. With the
    // header hidden, the user cannot drag a column wider.
    c.selectGrid->setColumnWidth(0, 24);
    c.selectGrid->setColumnWidth(1, 20);
    c.selectGrid->horizontalHeader()->setStretchLastSection(true);
    c.selectGrid->setMinimumWidth(240);
    side->addWidget(c.selectGrid, 1);
    auto *selection = new QGroupBox(QStringLiteral("Sélection"), chartTab);
    selection->setObjectName(QStringLiteral("gb") + prefix + QStringLiteral("__Selection"));
    auto *sl = new QVBoxLayout(selection);
    // The five radio buttons have the same parent, which makes them exclude each other without a
    // button group. A button moved to another parent would leave that exclusion.
    c.freeSelection = Named(new QRadioButton(QStringLiteral("Free Selection"), selection),
                            radioPrefix + QStringLiteral("__FreeSelection"));
    c.highest25 = Named(new QRadioButton(QStringLiteral("Select 25 highest impacts"), selection),
                        radioPrefix + QStringLiteral("__Highest25"));
    c.lowest25 = Named(new QRadioButton(QStringLiteral("Select 25 lowest impacts"), selection),
                       radioPrefix + QStringLiteral("__Lowest25"));
    c.selectAll = Named(new QRadioButton(QStringLiteral("Select all"), selection),
                        radioPrefix + QStringLiteral("__SelectAll"));
    c.selectNone = Named(new QRadioButton(QStringLiteral("Select none"), selection),
                         radioPrefix + QStringLiteral("__SelectNone"));
    c.freeSelection->setChecked(true);
    for (QRadioButton *r : {c.freeSelection, c.highest25, c.lowest25, c.selectAll, c.selectNone})
        sl->addWidget(r);
    auto *share = new QHBoxLayout;
    // The box gets no items here and the share starts at 0%: both wait for the code that works
    // with the comparison's results.
    c.highLow = Named(new QComboBox(selection), QStringLiteral("cb") + prefix + QStringLiteral("HighLow"));
    c.shareLabel = Named(new QLabel(QStringLiteral("0%"), selection),
                         QStringLiteral("la") + prefix + QStringLiteral("SelectedPercent"));
    share->addWidget(c.highLow, 1);
    share->addWidget(c.shareLabel);
    sl->addLayout(share);
    side->addWidget(selection);
    l->addLayout(side);

    auto *right = new QVBoxLayout;
    auto *options = new QGroupBox(QStringLiteral("Options d'affichage"), chartTab);
    options->setObjectName(QStringLiteral("gb") + prefix + QStringLiteral("__DisplayOptions"));
    // Two to a row: beside the selection's long captions, the charts keep
    // the width of a small screen's page in every language.
    auto *o = new QGridLayout(options);
    // The two check boxes combine freely with the chart kind below. The three kinds exclude each
    // other within this group box, and having another parent than the selection radios keeps the
    // two choices independent.
    c.charts.showValues = Named(new QCheckBox(QStringLiteral("Valeurs numériques"), options),
                                QStringLiteral("ck") + prefix + QStringLiteral("__ShowValues"));
    c.charts.d3 = Named(new QCheckBox(QStringLiteral("3-D"), options),
                        QStringLiteral("ck") + prefix + QStringLiteral("__3D"));
    c.charts.separated = Named(new QRadioButton(QStringLiteral("Separated"), options),
                               QStringLiteral("rb") + prefix + QStringLiteral("__Separated"));
    c.charts.stacked = Named(new QRadioButton(QStringLiteral("Stacked"), options),
                             QStringLiteral("rb") + prefix + QStringLiteral("__Stacked"));
    c.charts.pie = Named(new QRadioButton(QStringLiteral("Pie"), options),
                         QStringLiteral("rb") + prefix + QStringLiteral("__Pie"));
    c.charts.separated->setChecked(true);
    o->addWidget(c.charts.showValues, 0, 0);
    o->addWidget(c.charts.d3, 0, 1);
    o->addWidget(c.charts.separated, 1, 0);
    o->addWidget(c.charts.stacked, 1, 1);
    o->addWidget(c.charts.pie, 2, 0);
    // The third column holds nothing and takes the spare width, so the options stay together on
    // the left.
    o->setColumnStretch(2, 1);
    right->addWidget(options);
    // The box may arrive with another parent: Qt moves it to the chart tab when this column joins
    // the tab's layout further down. Null means that the comparison has no box of its own between
    // the options and the charts.
    if (extra)
        right->addWidget(extra);
    auto *grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        // The names count from 1 and the array from 0: for "tcProjElems", i = 2 makes
        // "tcProjElems3", stored at index 2 and placed in the second row, first column.
        c.charts.charts[std::size_t(i)] = new TLCAChartWidget(charts + QString::number(i + 1), chartTab);
        grid->addWidget(c.charts.charts[std::size_t(i)], i / 2, i % 2);
    }
    // The stretch gives spare height to the charts, while the options keep the height they need.
    right->addLayout(grid, 1);
    l->addLayout(right, 1);
    AddResultTab(tabs, chartTab, QStringLiteral("Graphiques"));

    auto *numTab = Named(new QWidget, QStringLiteral("ts") + prefix + QStringLiteral("__ComparisonTable"));
    auto *nl = new QVBoxLayout(numTab);
    c.numModel = new TSelectionGridModel(&table, std::move(numColumns), numTab);
    c.numGrid = Grid(numTab, num, c.numModel);
    // The view's own sorting is not switched on here, so the view does not reorder rows by itself
    // when a header is clicked.
    c.numGrid->horizontalHeader()->setSectionsClickable(true);
    nl->addWidget(c.numGrid);
    AddResultTab(tabs, numTab, QStringLiteral("Tableau"));
    return tabs;
}

} // namespace

// The models and the cell function below refer to the tables by address, without copying them, so
// the tables must outlive the page.
TElementsFolderPage::TElementsFolderPage(TComparisonTables &tables, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paElementsFolder"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    ckElemsFolder__ImpactsByM2SRE = Named(new QCheckBox(QStringLiteral("Par m² SRE"), this),
                                          QStringLiteral("ckElemsFolder__ImpactsByM2SRE"));
    ckElemsFolder__ImpactsByYear = Named(new QCheckBox(QStringLiteral("Par année"), this),
                                         QStringLiteral("ckElemsFolder__ImpactsByYear"));
    // Both units are on at first, so the page starts with impacts per m² and per year.
    ckElemsFolder__ImpactsByM2SRE->setChecked(true);
    ckElemsFolder__ImpactsByYear->setChecked(true);
    top->addWidget(ckElemsFolder__ImpactsByM2SRE);
    top->addWidget(ckElemsFolder__ImpactsByYear);
    top->addStretch(1);
    layout->addLayout(top);

    auto *tabs = Named(new QTabWidget(this), QStringLiteral("pcElementsFolder"));
    // Made without a parent, like the other sheet below; it gets its owner when it is added to the
    // tab widget at the end of the constructor.
    tsElementsFolder__PHB = Named(new QWidget, QStringLiteral("tsElementsFolder__PHB"));
    auto *phb = new QVBoxLayout(tsElementsFolder__PHB);
    // The dynamic U value and the thermal capacity come from text fields, while valU is a number.
    // That is why valU alone gets a display text from the function below.
    dgElementsFolderPHBModel = new TSelectionGridModel(
        &tables.kbmElements,
        {TCol{TKind::Field, QStringLiteral("name"), QStringLiteral("Elément")},
         TCol{TKind::Field, QStringLiteral("typeName"), QStringLiteral("Type d'élément")},
         TCol{TKind::Field, QStringLiteral("nb"), QStringLiteral("Nombre")},
         TCol{TKind::Field, QStringLiteral("factor"), QStringLiteral("Surface [m²]")},
         TCol{TKind::Field, QStringLiteral("valU"), QStringLiteral("U [W/m²K]")},
         TCol{TKind::Field, QStringLiteral("udyn_str"), QStringLiteral("U dyn. [W/m²K]")},
         TCol{TKind::Field, QStringLiteral("capatherm_str"), QStringLiteral("Capacité [KJ/m²K]")}},
        this);
    // The static U value with as many decimals as the dynamic one; none, as
    // in the tree, for an element whose U is not computed, the tip of its
    // thermal values saying why.
    dgElementsFolderPHBModel->CellRole = [this, &tables](int row, int column, int role) -> QVariant {
        // The test is on the field's name and not on the column's number, so columns can be
        // reordered or inserted without touching this function. Cells and roles it has nothing to
        // say about get an invalid QVariant.
        const QString field = dgElementsFolderPHBModel->FieldOfColumn(column);
        if (role == Qt::ToolTipRole &&
            (field == QLatin1String("valU") || field == QLatin1String("udyn_str") ||
             field == QLatin1String("capatherm_str"))) {
            // The reason is looked up by row, so the three thermal columns of an element show the
            // same tip. An empty reason gives an invalid QVariant instead of an empty text, which
            // means no tip.
            const QString why =
                tables.kbmElements.RecordAt(row).Value(QStringLiteral("physicsNotComputed")).toString();
            return why.isEmpty() ? QVariant() : QVariant(why);
        }
        if (role != Qt::DisplayRole || field != QLatin1String("valU"))
            return {};
        const double u = tables.kbmElements.RecordAt(row).Value(QStringLiteral("valU")).toDouble();
        // Zero stands for "not computed" and is compared exactly: a U of 0 shows "---", while 0.25
        // is formatted. A value that cannot be converted to a number also becomes 0 and shows
        // "---".
        return u == 0 ? QStringLiteral("---") : ThreeDecimalsText(u);
    };
    dgElementsFolderPHB =
        Grid(tsElementsFolder__PHB, QStringLiteral("dgElementsFolderPHB"), dgElementsFolderPHBModel);
    // Must stay after Grid has set the model, since the resize mode of a single section can be set
    // only when that section exists. The element's name takes the spare width.
    dgElementsFolderPHB->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    phb->addWidget(dgElementsFolderPHB);

    tsElementsFolder__Ecobilan = Named(new QWidget, QStringLiteral("tsElementsFolder__Ecobilan"));
    auto *eco = new QVBoxLayout(tsElementsFolder__Ecobilan);
    auto *which = Named(new QTabWidget(tsElementsFolder__Ecobilan), QStringLiteral("pcElementsFolderLCA"));

    // The page is only its first parent: the box is handed to the elements comparison as its extra
    // widget and ends up above that comparison's charts.
    auto *phases =
        Named(new QGroupBox(QStringLiteral("Cycle de vie"), this), QStringLiteral("gbElemsFolder__Phases"));
    // Two to a row, as the display options above them.
    auto *pl = new QGridLayout(phases);
    auto box = [phases, pl](const char *name, const char *caption) {
        auto *b = Named(new QCheckBox(QString::fromUtf8(caption), phases), QString::fromLatin1(name));
        b->setChecked(true);
        // The count before adding is the index of the new box, which gives its cell: Fabrication
        // has n = 0 and goes to row 0, column 0; Total, the fifth, has n = 4 and goes to row 2,
        // column 0. Another widget put into this layout would shift the boxes after it.
        const int n = pl->count();
        pl->addWidget(b, n / 2, n % 2);
        return b;
    };
    ckElemsFolder__Manufacturing = box("ckElemsFolder__Manufacturing", "Fabrication");
    ckElemsFolder__Replacement = box("ckElemsFolder__Replacement", "Remplacement");
    ckElemsFolder__Elimination = box("ckElemsFolder__Elimination", "Elimination");
    ckElemsFolder__Transport = box("ckElemsFolder__Transport", "Transport");
    ckElemsFolder__Total2 = box("ckElemsFolder__Total2", "Total");
    pl->setColumnStretch(2, 1);
    // Total mode at start: the phases wait until the total is unticked.
    for (QCheckBox *b : {ckElemsFolder__Manufacturing, ckElemsFolder__Replacement, ckElemsFolder__Elimination,
                         ckElemsFolder__Transport})
        b->setEnabled(false);
    // Total was ticked before this connection, so the handler has not run for the starting state
    // and the loop above sets it by hand. The toggled signal also comes when code changes the box,
    // so a state set by program keeps the phases in step. The phases keep their ticks while they
    // are disabled.
    connect(ckElemsFolder__Total2, &QCheckBox::toggled, this, [this](bool total) {
        for (QCheckBox *b : {ckElemsFolder__Manufacturing, ckElemsFolder__Replacement,
                             ckElemsFolder__Elimination, ckElemsFolder__Transport})
            b->setEnabled(!total);
    });

    // The LCA lists name an element that is not computed with its mark.
    QList<TCol> elementNums{TCol{TKind::Field, QStringLiteral("lcaName"), QStringLiteral("Elément")},
                            TCol{TKind::Field, QStringLiteral("factor"), QStringLiteral("Surface [m²]")},
                            TCol{TKind::Field, QStringLiteral("nb"), QStringLiteral("Nombre")}};
    // Three columns come before the impacts, so imp1 is column 3 and imp4 column 6 of this grid.
    elementNums << ImpactColumns();
    // Fills the member elements and is the one comparison that receives the phases box. The names
    // of its options start from "ProjElems", those of its charts from "tcProjElems".
    AddResultTab(which,
                 Comparison(tables.kbmElements, QStringLiteral("ProjElems"),
                            QStringLiteral("ElemsComparison"), QStringLiteral("radProjElems"),
                            QStringLiteral("gdProjElementsSelect"), QStringLiteral("dgProjElements"),
                            QStringLiteral("tcProjElems"),
                            {TCol{TKind::Check, QStringLiteral("checked"), QString()},
                             TCol{TKind::Swatch, QStringLiteral("color"), QString()},
                             TCol{TKind::Field, QStringLiteral("lcaName"), QString()}},
                            elementNums, elements, phases),
                 QStringLiteral("Comparaison des éléments"));
    // A row is a material within a section of an element, so the element and the section are
    // needed to tell apart rows with the same material. With these four columns, imp1 is column 4.
    QList<TCol> materialNums{TCol{TKind::Field, QStringLiteral("element"), QStringLiteral("Elément")},
                             TCol{TKind::Field, QStringLiteral("sectionID"), QStringLiteral("Section")},
                             TCol{TKind::Field, QStringLiteral("name"), QStringLiteral("Matériau")},
                             TCol{TKind::Field, QStringLiteral("mass"), QStringLiteral("Masse [kg]")}};
    materialNums << ImpactColumns();
    // The selection grid has a fourth column here, for the element: the material's name, being
    // last, stretches, and the element's column keeps the header's default width.
    AddResultTab(which,
                 Comparison(tables.kbmMaterials, QStringLiteral("ProjMats"), QStringLiteral("MatsComparison"),
                            QStringLiteral("radProjMats"), QStringLiteral("gdProjMaterialsSelect"),
                            QStringLiteral("dgProjMaterials"), QStringLiteral("tcProjMats"),
                            {TCol{TKind::Check, QStringLiteral("checked"), QString()},
                             TCol{TKind::Swatch, QStringLiteral("color"), QString()},
                             TCol{TKind::Field, QStringLiteral("element"), QString()},
                             TCol{TKind::Field, QStringLiteral("name"), QString()}},
                            materialNums, materials, nullptr),
                 QStringLiteral("Comparaison des matériaux"));
    // Grouped rows stand for a material across the elements, so there is no element or section to
    // show, and imp1 is already column 2.
    QList<TCol> groupedNums{TCol{TKind::Field, QStringLiteral("name"), QStringLiteral("Matériau")},
                            TCol{TKind::Field, QStringLiteral("mass"), QStringLiteral("Masse [kg]")}};
    groupedNums << ImpactColumns();
    AddResultTab(which,
                 Comparison(tables.kbmMaterialsG, QStringLiteral("ProjMatsG"),
                            QStringLiteral("MatsGComparison"), QStringLiteral("radProjMatsG"),
                            QStringLiteral("gdProjMaterialsGSelect"), QStringLiteral("dgProjMaterialsG"),
                            QStringLiteral("tcProjMatsG"),
                            {TCol{TKind::Check, QStringLiteral("checked"), QString()},
                             TCol{TKind::Swatch, QStringLiteral("color"), QString()},
                             TCol{TKind::Field, QStringLiteral("name"), QString()}},
                            groupedNums, grouped, nullptr),
                 QStringLiteral("Comparaison des matériaux (groupés)"));
    eco->addWidget(which, 1);
    // The footer sits under the inner tab widget and not inside a comparison, so it stays visible
    // whichever of the three is open.
    grdFooterElemsCalculate =
        Named(new QLabel(tsElementsFolder__Ecobilan), QStringLiteral("grdFooterElemsCalculate"));
    grdFooterElemsCalculate->setAlignment(Qt::AlignRight);
    // It may name elements: the user's text, never markup.
    grdFooterElemsCalculate->setTextFormat(Qt::PlainText);
    eco->addWidget(grdFooterElemsCalculate);

    // The order of these calls is the order of the tabs: physics first, then the LCA.
    AddResultTab(tabs, tsElementsFolder__PHB, QStringLiteral("Physique du bâtiment"));
    AddResultTab(tabs, tsElementsFolder__Ecobilan, QStringLiteral("Ecobilan"));
    // Has to follow the additions, because a tab widget can switch only to a page it already
    // holds. The page thus opens on its second tab.
    tabs->setCurrentWidget(tsElementsFolder__Ecobilan);
    layout->addWidget(tabs, 1);
}

// Gives ten buttons for each of two comparisons, elements first, so twenty in all. The grouped
// materials, the phases and the two unit switches on top are not among them. When radio buttons
// are restored, the one set to checked decides: Qt ignores unchecking the current button of an
// exclusive group.
QList<QAbstractButton *> TElementsFolderPage::StoredSwitches() const
{
    QList<QAbstractButton *> list;
    for (const TComparisonControls *c : {&elements, &materials})
        list << c->freeSelection << c->highest25 << c->lowest25 << c->selectAll << c->selectNone
             << c->charts.separated << c->charts.stacked << c->charts.pie << c->charts.d3
             << c->charts.showValues;
    return list;
}

// Follows StoredSwitches in leaving out the grouped comparison. The boxes are created empty, and
// an index can be restored only once the items are there: on an empty box the current index stays
// -1.
QList<QComboBox *> TElementsFolderPage::StoredSelectors() const
{
    return {elements.highLow, materials.highLow};
}
