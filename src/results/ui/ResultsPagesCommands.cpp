// The commands of the result pages (batch selections, ordering, column
// sorts, exports, prints, column layouts), the handlers on the editing
// pages' controls that feed the results, and the windows of the tools menu.

#include "results/ui/ResultsPages.h"

#include "results/ui/BuildingsCompare.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/EvolutionWindow.h"
#include "results/ui/PrefsLCA.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultTabs.h"
#include "results/ui/SelectionGrid.h"
#include "results/ui/ServicesPages.h"

#include "results/ResultGrids.h"

#include "core/ui/PageHost.h"
#include "core/ui/PrintBmpCtrl.h"

#include "core/MatAdverts.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/FigureColumns.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "materials/CalcOptions.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>

#include <functional>

namespace
{

// Both arguments are string literals in two encodings: the ident is plain Latin-1, while the
// French text carries accents and must be read as UTF-8. The text comes back in the language
// active at the time of the call, so callers that want the current language call it when the
// command runs.
QString Tr(const char *ident, const char *french)
{
    return AppTexts().Translate(QString::fromLatin1(ident), QString::fromUtf8(french));
}

// A row of command buttons at the bottom of a page's tab.
QWidget *CommandRow(QWidget *tab, const QString &name)
{
    // The row is a child of the tab from the start, so the tab owns it even when its layout is not
    // a box layout and the row is not placed in it.
    auto *row = new QWidget(tab);
    row->setObjectName(name);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so widgets added later by AddTo gather at the right end of the row.
    l->addStretch(1);
    if (auto *box = qobject_cast<QBoxLayout *>(tab->layout()))
        box->addWidget(row);
    return row;
}

// Returns the widget it was given with its own type, so a control can be created, named and placed
// in one expression. The object name matters beyond styling: FillItemIndicatorSelector finds its
// combo box by the name set here.
template <class W> W *AddTo(QWidget *row, W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    row->layout()->addWidget(widget);
    return widget;
}

// The captions of the buttons whose names carry no dictionary ident.
QPushButton *Button(QWidget *row, const char *name, const char *caption)
{
    const char *ident = nullptr;
    // The name is tested before the caption: "bbProjElems__ExportTable" contains a double
    // underscore and keeps "Exporter" as written, while "bbOrderElements" with "Trier" gets
    // OrderByIndicator. Any caption other than "Trier" and "Exporter" falls through to
    // PrintCharts, so a new kind of button without a double underscore needs a branch of its own.
    if (QString::fromLatin1(name).contains(QLatin1String("__")))
        ident = nullptr;
    else if (qstrcmp(caption, "Trier") == 0)
        ident = "OrderByIndicator";
    else if (qstrcmp(caption, "Exporter") == 0)
        ident = "ExportGrid";
    else
        ident = "PrintCharts";
    auto *button = new QPushButton(ident ? Tr(ident, caption) : QString::fromUtf8(caption), row);
    // A name without ident: the caption follows the language through the
    // results' retranslation.
    if (ident)
        SetRetranslatedCaption(*button, QString::fromLatin1(ident), QString::fromUtf8(caption));
    return AddTo(row, button, name);
}

// A zone's floor area as its cell holds it: the cell's editor lets through
// numbers of the area's range only; a cell that holds none leaves the zone
// as it is.
double FloorAreaOf(const QString &text, double held)
{
    double value = 0;
    return TNumericEdit::TryStrToFloatAnySep(text, value) ? value : held;
}

// The numbers of the systems' areas grid below 0 in red.
class TSysAreasDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the palette from the model's own roles, so the red has to be set
        // after it; set before, a foreground colour supplied by the model would replace it.
        QStyledItemDelegate::initStyleOption(option, index);
        if (SysAreaIsNegative(index))
            option->palette.setColor(QPalette::Text, Qt::red);
    }
};

// Runs its function on a left click released over its widget (a label
// read as a link).
class TClickFilter : public QObject
{
  public:
    // The widget is the filter's parent, so the filter is deleted with it and the caller has no
    // pointer to keep.
    TClickFilter(QWidget *widget, std::function<void()> fn) : QObject(widget), FFn(std::move(fn))
    {
        widget->installEventFilter(this);
    }
    // Returning false passes the event on to the widget; only a left release inside the widget's
    // rectangle runs the function and is consumed. Dragging out of the label before releasing
    // therefore cancels the click.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton ||
            !static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
            return false;
        FFn();
        return true;
    }

  private:
    std::function<void()> FFn;
};

} // namespace

// Finds the column by its field name, not its position, so the columns can be reordered. The name
// comes from the header's user role, or from the displayed heading when that role is empty. Only
// "srest", in any letter case, can give true.
bool SysAreaIsNegative(const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    if (!model)
        return false;
    const QVariant field = model->headerData(index.column(), Qt::Horizontal, Qt::UserRole);
    const QString name =
        field.isValid() ? field.toString() : model->headerData(index.column(), Qt::Horizontal).toString();
    if (name.compare(QLatin1String("srest"), Qt::CaseInsensitive) != 0)
        return false;
    // A cell whose value does not convert to a number counts as not negative, and so does exactly
    // 0.
    bool ok = false;
    const double value = index.data(Qt::EditRole).toDouble(&ok);
    return ok && value < 0;
}

// Shares the width out by fixed fractions, which add up to 1 for each grid: for gdItemLCANum at
// 500 pixels, 0.32 gives 160 and four times 0.17 gives 85 each, 500 in all. An unknown grid name
// gives an empty list, which KeepResultFiguresWhole reads as "no wished widths".
QList<int> ResultColumnWidths(const QString &grid, int width)
{
    // Each width is rounded on its own, so the sum can miss the total by a few pixels: at 101
    // pixels, 32 and four times 17 make 100.
    auto widths = [](double base, double first, double rest, int restCount) {
        QList<int> list{int(std::lround(first * base))};
        for (int i = 0; i < restCount; ++i)
            list << int(std::lround(rest * base));
        return list;
    };
    const double w = width;
    if (grid == QLatin1String("gdImpactsTecFolder") || grid == QLatin1String("gdItemLCANum") ||
        grid == QLatin1String("gdWinLCANum"))
        return widths(w, 0.32, 0.17, 4);
    // 20 pixels are held back before sharing and a sixth column gets width 0: at 520 pixels the
    // list is 160, four times 85, then 0.
    if (grid == QLatin1String("gdImpactsSysAffect"))
        return widths(w - 20, 0.32, 0.17, 4) << 0;
    if (grid == QLatin1String("dgImpactsTecComponent")) {
        // Here the 20 pixels go to a narrow first column and the rest is shared among the five
        // after it: at 520 pixels the list is 20, 140, then four times 90.
        QList<int> list{20};
        return list << widths(w - 20, 0.28, 0.18, 4);
    }
    if (grid == QLatin1String("gdImpactsEnergy"))
        return widths(w, 0.25, 0.15, 5);
    if (grid == QLatin1String("gdProjLCANum"))
        return widths(w, 0.28, 0.18, 4);
    if (grid == QLatin1String("gdWinMatsNum"))
        return widths(w, 0.30, 0.14, 5);
    return {};
}

void KeepResultFiguresWhole(QTableView *view)
{
    // The column of names that takes the room the figures leave.
    static const QHash<QString, int> giveWay{
        {QStringLiteral("gdProjLCANum"), 0},        {QStringLiteral("gdItemLCANum"), 0},
        {QStringLiteral("gdWinLCANum"), 0},         {QStringLiteral("gdWinMatsNum"), 0},
        {QStringLiteral("gdImpactsTecFolder"), 0},  {QStringLiteral("gdImpactsSysAffect"), 0},
        {QStringLiteral("gdImpactsEnergy"), 0},     {QStringLiteral("dgItemMaterials"), 2},
        {QStringLiteral("dgElementsFolderPHB"), 0}, {QStringLiteral("dgProjElements"), 0},
        {QStringLiteral("dgProjMaterials"), 2},     {QStringLiteral("dgProjMaterialsG"), 0},
        {QStringLiteral("gdBuildings"), 0},
    };
    // Views that are not in the table above are left untouched, which lets CreateResultCommands
    // hand over every table view it finds on the pages. A new grid of figures needs an entry there
    // to be treated at all.
    if (!view || !giveWay.contains(view->objectName()))
        return;
    // The short tables whose last rows are totals show every row and every
    // column; the long lists scroll, sideways too on a narrow page.
    static const QSet<QString> everyRow{
        QStringLiteral("gdProjLCANum"),       QStringLiteral("gdItemLCANum"),
        QStringLiteral("gdWinLCANum"),        QStringLiteral("gdWinMatsNum"),
        QStringLiteral("gdImpactsTecFolder"), QStringLiteral("gdImpactsSysAffect"),
        QStringLiteral("gdImpactsEnergy"),
    };
    const QString grid = view->objectName();
    TWishedColumnWidths wished;
    // The width of 100 only probes whether the grid has fractions; the real width arrives when the
    // function is called. The function captures the grid's name by value, so it does not depend on
    // this method's locals.
    if (!ResultColumnWidths(grid, 100).isEmpty())
        wished = [grid](int width) { return ResultColumnWidths(grid, width); };
    // Without a header, the first row holds the headings.
    KeepFiguresWhole(view, giveWay.value(grid), view->horizontalHeader()->isHidden() ? 1 : 0, wished,
                     everyRow.contains(grid) ? TInSight::EveryRow : TInSight::ScrollSideways);
}

// Ticks rows of the table according to the chosen batch, then redraws through the given member
// function. The selector matters only for the highest and lowest 25, which rank by one indicator;
// All and None work even when nothing is selected in it.
void TResultsPages::BatchSelect(TMemTable &table, QComboBox *selector, TBatchSelect what,
                                void (TResultsPages::*draw)(IPageHost &))
{
    const int index = selector ? selector->currentIndex() : -1;
    if ((what == TBatchSelect::Highest25 || what == TBatchSelect::Lowest25) && (index < 0 || index > 3))
        return;
    const bool wasUpdating = FisItemUpdating;
    // The flag stays raised through both the ticking and the redraw. The guard's destructor puts
    // back the earlier value, not plain false, so a call made while an update is already running
    // does not end that update's state, and an exception does not leave the flag raised.
    FisItemUpdating = true;
    struct TRestore {
        bool &flag;
        bool value;
        ~TRestore() { flag = value; }
    } restore{FisItemUpdating, wasUpdating};
    switch (what) {
    case TBatchSelect::Highest25:
        // The selector counts from 0 and the indicator positions passed here from 1: entry 2 ranks
        // the rows by position 3.
        CheckTopRowsByImpact(table, true, 25, TIndPos(index + 1));
        break;
    case TBatchSelect::Lowest25:
        CheckTopRowsByImpact(table, false, 25, TIndPos(index + 1));
        break;
    case TBatchSelect::All:
        CheckAllRows(table);
        break;
    case TBatchSelect::None:
        UncheckAllRows(table);
        break;
    }
    (this->*draw)(*FHost);
}

// Sorts by the indicator chosen in the selector and redraws; with no entry chosen, or one beyond
// the fourth, the table and the charts stay as they are.
void TResultsPages::OrderTable(TMemTable &table, QComboBox *selector,
                               void (TResultsPages::*draw)(IPageHost &))
{
    const int index = selector ? selector->currentIndex() : -1;
    if (index < 0 || index > 3)
        return;
    const bool wasUpdating = FisItemUpdating;
    FisItemUpdating = true;
    struct TRestore {
        bool &flag;
        bool value;
        ~TRestore() { flag = value; }
    } restore{FisItemUpdating, wasUpdating};
    // The field name is built from the selector's index plus one, so the first entry sorts by
    // num_imp1 and the fourth by num_imp4. The entries must therefore stand in the order of the
    // indicator positions.
    SortMemTableByFields(table, QStringLiteral("num_imp") + QString::number(index + 1));
    (this->*draw)(*FHost);
}

void TResultsPages::CreateResultCommands()
{
    // FSheet is read when the dialog opens, not here, so the chooser uses the sheet's window of
    // that moment and still works without a sheet. The export handlers below all go through this
    // one member.
    FSaveChooser = [this](const QString &f, QString &n, int &i) {
        return ExecSaveFileDialog(FSheet ? FSheet->window() : nullptr, f, n, i);
    };
    // Wraps a command so that it runs through Guarded with the sheet's window. The result takes no
    // arguments, which suits clicked directly; handlers that need a signal's argument must bind it
    // first, as the column sorts do.
    auto guarded = [this](std::function<void()> fn) {
        return [this, fn] { Guarded(FSheet ? FSheet->window() : nullptr, fn); };
    };
    auto csv = [this, guarded](QPushButton *button, QAbstractItemModel *model) {
        connect(button, &QPushButton::clicked, this,
                guarded([this, model] { ExportResultGridToCSV(model, FSaveChooser); }));
    };
    auto grid = [this, guarded](QPushButton *button, QAbstractItemModel *model, const char *ident,
                                const char *french) {
        // The title is translated at the click, so it follows a change of language made after
        // setup. The two captured pointers stay valid because the callers pass string literals.
        connect(button, &QPushButton::clicked, this, guarded([this, model, ident, french] {
                    ExportDBGrid(*model, Tr(ident, french), FSaveChooser);
                }));
    };

    // ---- the building's page
    TProjectLCAPage &project = *FProjectPage;
    // The building's totals with the line that names what they leave out.
    connect(project.bbProjLCA__ExportTable, &QPushButton::clicked, this, guarded([this] {
                // The note is read from the label at the moment of export. An empty note becomes
                // an empty list and not a list with one empty line, so nothing extra is handed to
                // the export.
                const QString note = FProjectPage->laProjLCANotComputed->text();
                ExportResultGridToCSV(FProjectPage->gdProjLCANumModel, FSaveChooser,
                                      note.isEmpty() ? QStringList() : QStringList{note});
            }));
    connect(project.bb__Print, &QPushButton::clicked, this, guarded([this] {
                TProjectLCAPage &p = *FProjectPage;
                PrintBmpCtrl(p.tsProjLCACharts, Tr("BuildingLCA", "Cycle de vie du bâtiment"), QString(),
                             p.grpMe__DisplayOptions, p.bb__Print);
            }));

    // ---- the elements folder
    TElementsFolderPage &folder = *FFolderPage;
    // One row per comparison: the elements, the materials and the grouped materials get the same
    // buttons and differ only in table, draw function, names and titles. The order of the
    // initialisers must match the order of the fields, since nine of them are plain strings the
    // compiler cannot tell apart.
    struct TComparison {
        TComparisonControls &c;
        TMemTable &table;
        void (TResultsPages::*draw)(IPageHost &);
        const char *order, *exportName, *print, *chartsTab, *prefix, *ident, *french, *printIdent,
            *printFrench;
    } comparisons[] = {
        {folder.elements, FComparison.kbmElements, &TResultsPages::DrawElementsComparison, "bbOrderElements",
         "bbProjElems__ExportTable", "bbElemsFolder__Print", "tsProjElemsCharts", "ProjElems",
         "exportElements", "Exportation des éléments", "BuildingElements", "Eléments de construction"},
        {folder.materials, FComparison.kbmMaterials, &TResultsPages::DrawMaterialsComparison,
         "bbOrderMaterials", "bbProjMats__ExportTable", "bbElemsFolderMats__Print", "tsProjMaterialsCharts",
         "ProjMats", "exportMaterials", "Exportation des matériaux", "BuildingMaterials",
         "Matériaux de construction"},
        {folder.grouped, FComparison.kbmMaterialsG, &TResultsPages::DrawGroupedMaterialsComparison,
         "bbOrderMaterialsG", "bbProjMatsG__ExportTable", "bbElemsFolderMatsG__Print",
         "tsProjMaterialsGCharts", "ProjMatsG", "exportMaterials", "Exportation des matériaux",
         "BuildingMaterials", "Matériaux de construction"},
    };
    for (TComparison &cmp : comparisons) {
        // The array ends with this method while the handlers live on, so they capture copies of
        // these pointers. What the pointers lead to belongs to the folder page and to FComparison,
        // not to the array.
        TComparisonControls *c = &cmp.c;
        TMemTable *table = &cmp.table;
        auto draw = cmp.draw;
        const std::pair<QRadioButton *, TBatchSelect> radios[] = {{c->highest25, TBatchSelect::Highest25},
                                                                  {c->lowest25, TBatchSelect::Lowest25},
                                                                  {c->selectAll, TBatchSelect::All},
                                                                  {c->selectNone, TBatchSelect::None}};
        // The handlers use clicked and not toggled: a button checked from code triggers nothing,
        // and clicking one that is already checked applies the batch again, for example after
        // another indicator was chosen. The init capture of "what" is needed because a C++17
        // lambda cannot capture a structured binding directly.
        for (const auto &[radio, what] : radios)
            connect(radio, &QRadioButton::clicked, this, guarded([this, table, c, what = what, draw] {
                        BatchSelect(*table, c->highLow, what, draw);
                    }));
        // The selection box holds the order and print buttons.
        auto *selection = qobject_cast<QGroupBox *>(c->highest25->parentWidget());
        // The tab is found as the direct parent of the grid, and the selection box above as the
        // parent of a radio button. Putting a container between them in the page's layout would
        // move the buttons and change what is printed.
        QWidget *chartTab = c->selectGrid->parentWidget();
        RenameResultTab(chartTab, QString::fromLatin1(cmp.chartsTab));
        QWidget *row = new QWidget(selection);
        // The prefix keeps the two rows of each comparison apart by name: ProjElems gives
        // paProjElemsCommands here and paProjElemsNumCommands on the tab of figures.
        row->setObjectName(QStringLiteral("pa") + QString::fromLatin1(cmp.prefix) +
                           QStringLiteral("Commands"));
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        if (auto *box = qobject_cast<QBoxLayout *>(selection->layout()))
            box->addWidget(row);
        QPushButton *order = Button(row, cmp.order, "Trier");
        connect(order, &QPushButton::clicked, this,
                guarded([this, table, c, draw] { OrderTable(*table, c->highLow, draw); }));
        QPushButton *print = Button(row, cmp.print, "&Imprimer");
        const QString title = Tr(cmp.printIdent, cmp.printFrench);
        // Comparing addresses tells which comparison this is. Only the elements' print receives
        // the selection grid; both materials comparisons pass null.
        const bool elements = c == &folder.elements;
        connect(print, &QPushButton::clicked, this, guarded([c, chartTab, selection, title, elements] {
                    auto *options = c->charts.showValues->parentWidget();
                    PrintBmpCtrl(chartTab, title, QString(), options, selection,
                                 elements ? c->selectGrid : nullptr);
                }));
        QWidget *numTab = c->numGrid->parentWidget();
        QWidget *numRow = CommandRow(numTab, QStringLiteral("pa") + QString::fromLatin1(cmp.prefix) +
                                                 QStringLiteral("NumCommands"));
        grid(Button(numRow, cmp.exportName, "Exporter"), c->numModel, cmp.ident, cmp.french);
    }
    QWidget *phbRow = CommandRow(folder.tsElementsFolder__PHB, QStringLiteral("paElemsFolderPHBCommands"));
    grid(Button(phbRow, "bbProjElemsPHB__ExportTable", "Exporter"), folder.dgElementsFolderPHBModel,
         "exportElements", "Exportation des éléments");
    // Column sorts: own-field columns, then the columns sorted by their
    // number twin.
    struct TSortable {
        QTableView *grid;
        TSelectionGridModel *model;
        TMemTable *table;
        // Column numbers of the grid, split by how they sort. In the elements' table of figures,
        // columns 0 to 2 sort by their own field and 3 to 6 by the companion field; adding or
        // moving a column means adjusting both sets.
        QSet<int> own, companion;
        // Null when no redraw follows the sort, as for the first entry. That entry sorts
        // kbmElements, the same table the elements' figures use, so the row order is shared
        // between the two grids.
        void (TResultsPages::*draw)(IPageHost &);
    } const sortables[] = {
        {folder.dgElementsFolderPHB,
         folder.dgElementsFolderPHBModel,
         &FComparison.kbmElements,
         {0, 1, 2, 3, 4},
         {5, 6},
         nullptr},
        {folder.elements.numGrid,
         folder.elements.numModel,
         &FComparison.kbmElements,
         {0, 1, 2},
         {3, 4, 5, 6},
         &TResultsPages::DrawElementsComparison},
        {folder.materials.numGrid,
         folder.materials.numModel,
         &FComparison.kbmMaterials,
         {0, 1, 2, 3},
         {4, 5, 6, 7},
         &TResultsPages::DrawMaterialsComparison},
        {folder.grouped.numGrid,
         folder.grouped.numModel,
         &FComparison.kbmMaterialsG,
         {0, 1},
         {2, 3, 4, 5},
         &TResultsPages::DrawGroupedMaterialsComparison},
    };
    for (const TSortable &s : sortables) {
        // The header emits sectionClicked only while its sections are clickable, so the sort
        // depends on this setting.
        s.grid->horizontalHeader()->setSectionsClickable(true);
        connect(s.grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, s, guarded](int column) {
                    // The clicked column is bound into a function without arguments, which is
                    // wrapped and called at once. The entry is captured by value because the array
                    // is local to this method.
                    guarded([this, s, column] {
                        SortMemTableByColumn(*s.table, column, s.model->FieldOfColumn(column), s.own,
                                             s.companion);
                        if (s.draw)
                            (this->*s.draw)(*FHost);
                    })();
                });
    }

    // ---- the element's page
    TElementLCAPage &item = *FElementPage;
    QWidget *phaseTab = item.gdItemLCANum->parentWidget();
    QWidget *itemPhaseRow = CommandRow(phaseTab, QStringLiteral("paItemPhasesCommands"));
    csv(Button(itemPhaseRow, "bbItemPhases__ExportTable", "Exporter"), item.gdItemLCANumModel);
    QPushButton *itemLCAPrint = Button(itemPhaseRow, "bbItemLCAPrint", "&Imprimer");
    connect(itemLCAPrint, &QPushButton::clicked, this, guarded([this, phaseTab, itemPhaseRow] {
                // The focus is asked for at each click, so the print carries the caption of the
                // element focused then. The cast gives null when nothing is focused or the focused
                // element is of another type, and the command then does nothing.
                auto *focused = dynamic_cast<TPirdItem *>(FHost->GetFocusedElement(false));
                if (!focused)
                    return;
                PrintBmpCtrl(phaseTab, Tr("Lifecycle", "Cycle de vie"), focused->caption(),
                             FElementPage->phaseCharts.showValues->parentWidget(), itemPhaseRow);
            }));
    QWidget *matTab = item.dgItemMaterials->parentWidget();
    QWidget *itemMatRow = CommandRow(matTab, QStringLiteral("paItemMatsCommands"));
    auto *itemHighLow = AddTo(itemMatRow, new QComboBox(itemMatRow), "cbItemElemsHighLow");
    QPushButton *itemOrder = Button(itemMatRow, "bbOrderItemMaterials", "Trier");
    connect(itemOrder, &QPushButton::clicked, this, guarded([this, itemHighLow] {
                OrderTable(FElementPage->kbmItemMaterials, itemHighLow,
                           &TResultsPages::DrawElementMaterialsCharts);
            }));
    grid(Button(itemMatRow, "bbItemMat__ExportTable", "Exporter"), item.dgItemMaterialsModel,
         "exportMaterials", "Exportation des matériaux");
    QPushButton *itemMatPrint = Button(itemMatRow, "bbItemMaterialsPrint", "&Imprimer");
    connect(itemMatPrint, &QPushButton::clicked, this, guarded([this, matTab, itemMatRow] {
                auto *focused = dynamic_cast<TPirdItem *>(FHost->GetFocusedElement(false));
                if (!focused)
                    return;
                PrintBmpCtrl(matTab, Tr("Materials", "Matériaux"), focused->caption(),
                             FElementPage->matCharts.showValues->parentWidget(), itemMatRow);
            }));
    // Has to come after the combo box has been added to the row above, because the method finds it
    // by its object name.
    FillItemIndicatorSelector();

    // ---- the window's page
    TWindowLCAPage &win = *FWindowPage;
    QWidget *winPhaseTab = win.gdWinLCANum->parentWidget();
    QWidget *winPhaseRow = CommandRow(winPhaseTab, QStringLiteral("paWinPhasesCommands"));
    csv(Button(winPhaseRow, "bbWinPhases__ExportTable", "Exporter"), win.gdWinLCANumModel);
    QPushButton *winLCAPrint = Button(winPhaseRow, "bbWinLCAPrint", "&Imprimer");
    connect(winLCAPrint, &QPushButton::clicked, this, guarded([this, winPhaseTab, winPhaseRow] {
                // Stricter than on the element's page: the focused element has to be a
                // TPirdWindow, otherwise nothing is printed.
                auto *focused = dynamic_cast<TPirdWindow *>(FHost->GetFocusedElement(false));
                if (!focused)
                    return;
                PrintBmpCtrl(winPhaseTab, Tr("Lifecycle", "Cycle de vie"), focused->caption(),
                             FWindowPage->phaseCharts.showValues->parentWidget(), winPhaseRow);
            }));
    QWidget *winMatTab = win.gdWinMatsNum->parentWidget();
    QWidget *winMatRow = CommandRow(winMatTab, QStringLiteral("paWinMatsCommands"));
    csv(Button(winMatRow, "bbWinMatExport", "Exporter"), win.gdWinMatsNumModel);
    QPushButton *winMatPrint = Button(winMatRow, "bbWinMatPrint", "&Imprimer");
    connect(winMatPrint, &QPushButton::clicked, this, guarded([this, winMatTab, winMatRow] {
                auto *focused = dynamic_cast<TPirdWindow *>(FHost->GetFocusedElement(false));
                if (!focused)
                    return;
                PrintBmpCtrl(winMatTab, Tr("Materials", "Matériaux"), focused->caption(),
                             FWindowPage->matCharts.showValues->parentWidget(), winMatRow);
            }));

    // ---- the technical folder
    if (FTecFolderPage) {
        QTableView *tecGrid = FTecFolderPage->gdImpactsTecFolder;
        QWidget *tecRow = CommandRow(tecGrid->parentWidget(), QStringLiteral("paTecFolderCommands"));
        csv(Button(tecRow, "bbTecFolder__ExportTable", "Exporter"), FTecFolderPage->gdImpactsTecFolderModel);
    }

    // ---- column layouts of the tables of figures
    for (QWidget *page : std::initializer_list<QWidget *>{FProjectPage, FElementPage, FWindowPage,
                                                          FFolderPage, FTecFolderPage, FTecPage, FEnergyPage})
        if (page)
            for (QTableView *view : page->findChildren<QTableView *>())
                KeepResultFiguresWhole(view);
}

// Refills the indicator list of the element's materials and keeps the chosen position. It can be
// called before the page or its combo box exists and then does nothing.
void TResultsPages::FillItemIndicatorSelector()
{
    if (!FElementPage)
        return;
    auto *selector = FElementPage->findChild<QComboBox *>(QStringLiteral("cbItemElemsHighLow"));
    if (!selector)
        return;
    // The index must be read before the list is cleared, since clearing resets it to -1. The
    // blocker keeps the refill from looking like a choice made by the user.
    const int index = selector->currentIndex();
    const QSignalBlocker block(selector);
    selector->clear();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(p);
        // A position without an indicator still gets an empty entry, because OrderTable derives
        // the field from the index: if the second were skipped, the third would move to index 1
        // and sort by num_imp2 instead of num_imp3.
        selector->addItem(ind ? ind->abr : QString());
    }
    selector->setCurrentIndex(index >= 0 ? index : 0);
}

// Looks up each control by its object name and skips those the root does not hold, so it can serve
// pages that have only some of them. Call it once per root: a second call would connect the grid
// and button handlers again and run them twice for each action.
void TResultsPages::AttachEditingControls(QWidget *root)
{
    if (!root)
        return;
    // Taken once and kept by the handlers, so the root should already sit in its final window when
    // this is called.
    QWidget *window = root->window();
    if (auto *areas = root->findChild<QTableWidget *>(QStringLiteral("gdAffectations"))) {
        EditAsGrid(*areas);
        // Changing an item's flags makes QTableWidget emit itemChanged, so this loop runs before
        // the signal is connected; otherwise setup itself would count as editing.
        for (int r = 0; r < areas->rowCount(); ++r)
            for (int c = 0; c < areas->columnCount(); ++c)
                if (QTableWidgetItem *cell = areas->item(r, c)) {
                    // Only column 2 of the category rows can be edited. Row r holds category r -
                    // 1, the same offset AffectationsEdited uses when it reads the cells back; row
                    // 0 and the rows after the last category stay read-only.
                    const bool editable = c == 2 && r >= 1 && r <= TPirdProject::catFloorAreaCount;
                    cell->setFlags(editable ? cell->flags() | Qt::ItemIsEditable
                                            : cell->flags() & ~Qt::ItemIsEditable);
                }
        // The view does not take ownership of a delegate, so the grid is passed as its parent and
        // deletes it.
        areas->setItemDelegateForColumn(2, new TNumberCellDelegate(TFieldKind::Area, false, areas));
        connect(areas, &QTableWidget::itemChanged, this, [this, areas, window](QTableWidgetItem *cell) {
            if (cell->column() != 2 || cell->row() < 1)
                return;
            Guarded(window, [this, areas, cell] { AffectationsEdited(areas, cell->text()); });
        });
    }
    if (auto *sysAreas = root->findChild<QAbstractItemView *>(QStringLiteral("dgSysAreas")))
        sysAreas->setItemDelegate(new TSysAreasDelegate(sysAreas));
    if (auto *next = root->findChild<QAbstractButton *>(QStringLiteral("bbNextAdvert"))) {
        connect(next, &QAbstractButton::clicked, this, [this, root, window] {
            Guarded(window, [this, root] {
                auto *focused = dynamic_cast<TPirdItem *>(FHost->GetFocusedElement(false));
                if (!focused || !dmTormeli)
                    return;
                TAdvertTexts texts;
                // When no advert is shown, the labels keep the texts of the previous one, since
                // they are only written after this check.
                if (!dmTormeli->MatAdverts().ShowAdvert(focused, QString(), AppTexts().ActiveLang(), texts))
                    return;
                if (auto *name = root->findChild<QLabel *>(QStringLiteral("laAdvertName")))
                    name->setText(texts.name);
                if (auto *desc = root->findChild<QLabel *>(QStringLiteral("laAdvertDesc")))
                    desc->setText(texts.desc);
            });
        });
    }
    // A click on the label opens the link of the advert shown; one that
    // cannot be opened (none, not a web or mail address, no program of the
    // desktop takes it) says so.
    if (auto *link = root->findChild<QLabel *>(QStringLiteral("la__AdvertLink")))
        new TClickFilter(link, [window] {
            Guarded(window, [] {
                if (!dmTormeli)
                    return;
                TMatAdverts &ads = dmTormeli->MatAdverts();
                const int lang = AppTexts().ActiveLang();
                if (ads.OpenAdvertLink(QString(), lang))
                    return;
                // The address is read only after opening has failed, for the message. It replaces
                // the %s after translation, so each translation must keep that marker; an empty
                // address shows as a dash.
                const QString address = ads.AdvertLink(QString(), lang).trimmed();
                ShowUserError(
                    AppTexts()
                        .Translate(QStringLiteral("AdvertLinkNotOpened"),
                                   QStringLiteral("Le lien de la publicité n'a pas pu être ouvert : %s"))
                        .replace(QStringLiteral("%s"), address.isEmpty() ? QStringLiteral("-") : address));
            });
        });
}

// Stores the floor areas of the grid in the project, then updates the computed area, the modified
// mark and the results. The text of the changed cell only serves to ignore a cell that was
// emptied; the values are read from the grid.
void TResultsPages::AffectationsEdited(QWidget *gridWidget, const QString &text)
{
    auto *areas = qobject_cast<QTableWidget *>(gridWidget);
    TPirdProject *project = FHost->CurrentProject();
    // The signal also fires when code fills the grid from the project. Without the
    // UpdatingFromData check, loading a project would write half-filled cells back and mark it as
    // modified.
    if (!areas || text.isEmpty() || FHost->UpdatingFromData() || !project)
        return;
    // All categories are read again, not just the edited one: category 0 from row 1, category 1
    // from row 2, and so on. A missing cell or a text that is no number writes back the area
    // already held, so it changes nothing.
    for (int cat = 0; cat < TPirdProject::catFloorAreaCount; ++cat) {
        const QTableWidgetItem *cell = areas->item(cat + 1, 2);
        project->setCatFloorArea(cat, cell ? FloorAreaOf(cell->text(), project->getCatFloorArea(cat))
                                           : project->getCatFloorArea(cat));
    }
    // The label is searched from the window because it need not lie inside the grid. The total is
    // asked for only after the loop, when every area is stored.
    if (auto *label = areas->window()->findChild<QLabel *>(QStringLiteral("laSRECalc")))
        label->setText(FloatToStrInv(project->sre()));
    project->SetModified();
    RefreshFocusedResults(*FHost);
}

// Returns the project's calculation options as HTML, or an empty string without a project. It
// works on the host it is given, not on FHost.
QString TResultsPages::GetProjectCalcOptionsText(IPageHost &host)
{
    TPirdProject *project = host.CurrentProject();
    if (!project)
        return {};
    QString html;
    CalcOptionsToHtml(
        AppTexts().TranslateNM(QStringLiteral("PirdOptions"), QStringLiteral("Options pour le calcul")),
        QString(), project->calcoptions(), html, true, 0);
    return html;
}

void TResultsPages::ShowEvolution()
{
    // The window lives on the stack, so it exists only until its ShowEvolution call returns;
    // nothing may keep a pointer to it. ShowCompare works the same way.
    TfmEvolution window(FSheet ? FSheet->window() : nullptr);
    window.ShowEvolution();
}

void TResultsPages::ShowCompare()
{
    TfmBuildingsCompare window(FSheet ? FSheet->window() : nullptr);
    window.ShowCompare();
}

// Hands the dialog the preferences held by dmTormeli and returns its answer. False also means that
// dmTormeli does not exist, in which case no dialog was opened.
bool TResultsPages::EditPrefs()
{
    if (!dmTormeli)
        return false;
    Tfm__PrefsLCA dialog(FSheet ? FSheet->window() : nullptr);
    return dialog.EditPrefs(dmTormeli->LCAprefs());
}
