/*
 * Runs the window that compares the LCA impacts of several buildings, with a table of buildings on
 * one tab and four charts beside a checkable tree on the other. Both tabs read FData: its
 * kbmBuildings table holds the rows, the checks and, as its current record, the row that the
 * buttons act on. A change to the rows or to the per-m2 and per-year boxes goes through
 * RefreshComparison, which recomputes the values, rebuilds the tree and redraws. A tree check or a
 * display option needs just DrawComparison. The constructor starts with the open project, if there
 * is one, and AddFiles appends projects read from disk.
 */
#include "results/ui/BuildingsCompare.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"

#include "results/ChartUnits.h"
#include "results/LCACharts.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Errors.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCATableViews.h"
#include "project/PirdElem.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"

#include <QCheckBox>
#include <QColor>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// its typed field in one expression. The name must be Latin-1.
template <class W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

using TCol = TSelectionGridModel::TColumn;
using TKind = TSelectionGridModel::TColumnKind;

QString CurrentProjectName()
{
    return AppTexts().Translate(QStringLiteral("CurrentProject"), QStringLiteral("Projet courant"));
}

// Only what was read of a cut file is compared: its impacts are too low.
QString IncompleteFileText(const QString &file)
{
    QString text = AppTexts().Translate(
        QStringLiteral("CompareFileIncomplete"),
        QStringLiteral("Le fichier \"%1\" est incomplet : il s'arrête avant la fin de ses données. Seul ce "
                       "qui a pu être lu est comparé ; ses impacts sont incomplets."));
    // The name goes in after the translation, so each language can put "%1" where its grammar
    // wants it.
    text.replace(QLatin1String("%1"), file);
    return text;
}

// What the tooltip of a building whose totals leave elements out says,
// as the building's own pages do.
QString NotComputedTotalText(const QStringList &elements)
{
    // The elements are joined before they go into the text: "A" and "B" show as "A, B" in the
    // place of "%s".
    return AppTexts()
        .Translate(QStringLiteral("TotalWithoutNotComputed"),
                   QStringLiteral("Sans les éléments non calculés : %s"))
        .replace(QLatin1String("%s"), elements.join(QStringLiteral(", ")));
}

// Why a file is not compared, naming it: the reader's own text names it
// already (no project, gone, a folder); any other failure is said with it.
QString FailedFileText(const QString &file, const QString &reason)
{
    // A plain, case-sensitive search for the name as it was passed in: a reason that spells the
    // path otherwise gets the longer text below.
    if (reason.contains(file))
        return reason;
    QString text = AppTexts().Translate(QStringLiteral("CompareFileFailed"),
                                        QStringLiteral("Le fichier \"%1\" n'a pas pu être comparé : %2"));
    // The reason goes in before the name, so a file name that itself contains "%2" is left as it
    // is.
    text.replace(QLatin1String("%2"), reason);
    text.replace(QLatin1String("%1"), file);
    return text;
}

} // namespace

// Order matters towards the end: the widgets exist before they are connected, FData gets its first
// building before the first refresh, and the captions are translated before the charts use them.
TfmBuildingsCompare::TfmBuildingsCompare(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmBuildingsCompare"));
    resize(960, 640);
    auto *layout = new QVBoxLayout(this);
    pcCompare = Named(new QTabWidget(this), "pcCompare");

    tab__Buildings = Named(new QWidget, "tab__Buildings");
    auto *bl = new QVBoxLayout(tab__Buildings);
    QList<TCol> columns{TCol{TKind::Field, QStringLiteral("name"), QString()},
                        TCol{TKind::Field, QStringLiteral("lifespan"), QString()},
                        TCol{TKind::Field, QStringLiteral("sre"), QString()}};
    // val1 to val4 follow the three fixed columns, so val k sits in column 2 + k: val1 in column
    // 3, val4 in column 6. SetIndicatorTitles counts on this, and a column inserted before them
    // would shift its titles.
    for (int k = 1; k <= 4; ++k)
        columns << TCol{TKind::Field, QStringLiteral("val") + QString::number(k), QString()};
    // The model gets the address of the table inside FData, so the grid shows the same records
    // that the buttons and the tree change.
    gdBuildingsModel = new TSelectionGridModel(&FData.kbmBuildings, columns, this);
    // A building read from a file cut short, or whose totals leave
    // elements out, is marked on its whole row.
    gdBuildingsModel->CellRole = [this](int row, int column, int role) -> QVariant {
        if (!FData.IsMarked(row))
            return {};
        if (role == Qt::DisplayRole && column == 0)
            return FData.ShownName(row);
        // The column is not tested here or for the tooltip, so both apply to the whole row; the
        // changed name is limited to column 0.
        if (role == Qt::ForegroundRole)
            return QColor(0xB0, 0, 0);
        if (role == Qt::ToolTipRole) {
            // Both reasons can hold for one building; the tooltip then has a line for each.
            QStringList tips;
            if (FData.IsIncomplete(row))
                tips << IncompleteFileText(FData.kbmBuildings.RecordAt(row).AsString(QStringLiteral("name")));
            if (const QStringList left = FData.NotComputedElements(row); !left.isEmpty())
                tips << NotComputedTotalText(left);
            return tips.join(QLatin1Char('\n'));
        }
        return {};
    };
    gdBuildings = Named(new QTableView(tab__Buildings), "gdBuildings");
    gdBuildings->setModel(gdBuildingsModel);
    gdBuildings->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdBuildings->setSelectionMode(QAbstractItemView::SingleSelection);
    gdBuildings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdBuildings->verticalHeader()->hide();
    KeepResultFiguresWhole(gdBuildings);
    bl->addWidget(gdBuildings, 1);
    auto *buttons = new QHBoxLayout;
    bbUp = Named(new QPushButton(QString(QChar(0x2191)), tab__Buildings), "bbUp");
    bb__Delete = Named(new QPushButton(QStringLiteral("&Supprimer"), tab__Buildings), "bb__Delete");
    bb__Add = Named(new QPushButton(QStringLiteral("&Ajouter"), tab__Buildings), "bb__Add");
    bbDown = Named(new QPushButton(QString(QChar(0x2193)), tab__Buildings), "bbDown");
    bbItemMat__ExportTable =
        Named(new QPushButton(QStringLiteral("Exporter"), tab__Buildings), "bbItemMat__ExportTable");
    for (QPushButton *b : {bbUp, bb__Delete, bb__Add, bbDown})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bbItemMat__ExportTable);
    bl->addLayout(buttons);
    pcCompare->addTab(tab__Buildings, QStringLiteral("Bâtiments"));

    tab__Comparison = Named(new QWidget, "tab__Comparison");
    auto *cl = new QHBoxLayout(tab__Comparison);
    auto *charts = new QGridLayout;
    // Addresses of the four member pointers, so the loop can fill the fields themselves. i / 2 and
    // i % 2 give row and column: Chart2 lands in row 1, column 0.
    TLCAChartWidget **fields[] = {&Chart0, &Chart1, &Chart2, &Chart3};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = new TLCAChartWidget(QStringLiteral("Chart") + QString::number(i), tab__Comparison);
        charts->addWidget(*fields[i], i / 2, i % 2);
    }
    cl->addLayout(charts, 1);
    auto *side = new QVBoxLayout;
    tv = Named(new QTreeWidget(tab__Comparison), "tv");
    tv->setHeaderHidden(true);
    tv->setRootIsDecorated(false);
    tv->setMinimumWidth(220);
    side->addWidget(tv, 1);
    gb__MaterialsAndEnergy = Named(new QGroupBox(QStringLiteral("Energie et Matériaux"), tab__Comparison),
                                   "gb__MaterialsAndEnergy");
    auto *ml = new QGridLayout(gb__MaterialsAndEnergy);
    // box and swatch are references to the class's pointer fields, so assigning them in the loop
    // below sets the fields. The captions are narrow UTF-8 literals with accents and must be read
    // with fromUtf8.
    struct TBox {
        QCheckBox *&box;
        QLabel *&swatch;
        const char *name, *swatchName, *caption;
    } boxes[] = {
        {ck__ElementsFolder, imgElementsFolder, "ck__ElementsFolder", "imgElementsFolder",
         "Eléments de construction"},
        {ck__Technical, imgTechnical, "ck__Technical", "imgTechnical", "Installations techniques"},
        {ck__Excavations, imgExcavations, "ck__Excavations", "imgExcavations", "Excavations"},
        {ck__Energie, imgEnergie, "ck__Energie", "imgEnergie", "Energie"},
    };
    int row = 0;
    for (TBox &b : boxes) {
        b.swatch = Named(new QLabel(gb__MaterialsAndEnergy), b.swatchName);
        b.swatch->setFixedSize(14, 14);
        b.box = Named(new QCheckBox(QString::fromUtf8(b.caption), gb__MaterialsAndEnergy), b.name);
        b.box->setChecked(true);
        ml->addWidget(b.swatch, row, 0);
        ml->addWidget(b.box, row, 1);
        ++row;
    }
    side->addWidget(gb__MaterialsAndEnergy);
    gbDisplayOptions = Named(new QGroupBox(QStringLiteral("Options d'affichage"), tab__Comparison),
                             "gbCompare__DisplayOptions");
    auto *ol = new QVBoxLayout(gbDisplayOptions);
    ck__ShowValues =
        Named(new QCheckBox(QStringLiteral("Valeurs numériques"), gbDisplayOptions), "ck__ShowValues");
    ck__3D = Named(new QCheckBox(QStringLiteral("3-D"), gbDisplayOptions), "ck__3D");
    rb__Totals = Named(new QRadioButton(QStringLiteral("Totaux"), gbDisplayOptions), "rb__Totals");
    rb__MaterialsAndEnergy = Named(new QRadioButton(QStringLiteral("Matériaux & énergie"), gbDisplayOptions),
                                   "rb__MaterialsAndEnergy");
    // The two radio buttons share a parent, so Qt unchecks one when the other is checked. The
    // drawing code can therefore test just one of them.
    rb__MaterialsAndEnergy->setChecked(true);
    for (QAbstractButton *b :
         std::initializer_list<QAbstractButton *>{ck__ShowValues, ck__3D, rb__Totals, rb__MaterialsAndEnergy})
        ol->addWidget(b);
    side->addWidget(gbDisplayOptions);
    cl->addLayout(side);
    pcCompare->addTab(tab__Comparison, QStringLiteral("Comparaison"));
    layout->addWidget(pcCompare, 1);

    auto *bottom = new QHBoxLayout;
    ck__ImpactsByM2SRE =
        Named(new QCheckBox(QStringLiteral("Impacts par m2 de SRE"), this), "ck__ImpactsByM2SRE");
    ck__ImpactsByYear = Named(new QCheckBox(QStringLiteral("Impacts par année"), this), "ck__ImpactsByYear");
    ck__ImpactsByM2SRE->setChecked(true);
    ck__ImpactsByYear->setChecked(true);
    cmd__Close = Named(new QPushButton(QStringLiteral("&Fermer"), this), "cmd__Close");
    bottom->addWidget(ck__ImpactsByM2SRE);
    bottom->addWidget(ck__ImpactsByYear);
    bottom->addStretch(1);
    bottom->addWidget(cmd__Close);
    layout->addLayout(bottom);

    // Kept in a member that the export handler reads at each click, so a chooser assigned later is
    // the one used.
    SaveChooser = [this](const QString &f, QString &n, int &i) { return ExecSaveFileDialog(this, f, n, i); };
    // A cancelled file dialog gives an empty list; AddFiles then merely refreshes.
    connect(bb__Add, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { AddFiles(ChooseFiles()); }); });
    // Deleting or moving a record shifts the positions that tree items and records share, so these
    // handlers need the full refresh and not just a redraw.
    connect(bb__Delete, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            FData.DeleteCurrent();
            RefreshComparison();
        });
    });
    connect(bbUp, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            FData.MoveUp();
            RefreshComparison();
        });
    });
    connect(bbDown, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            FData.MoveDown();
            RefreshComparison();
        });
    });
    connect(bbItemMat__ExportTable, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            ExportDBGrid(*gdBuildingsModel,
                         AppTexts().Translate(QStringLiteral("buildingsComparison"),
                                              QStringLiteral("Comparaison de bâtiments")),
                         SaveChooser);
        });
    });
    // Makes the clicked row the current record, which is what Delete, Up and Down work on. View
    // rows count from 0 and record numbers from 1: row 0 is record 1.
    connect(gdBuildings, &QTableView::clicked, this, [this](const QModelIndex &index) {
        Guarded(this, [this, index] {
            FData.kbmBuildings.SetRecNo(index.row() + 1);
            UpdateCompareButtons();
        });
    });
    connect(tv, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item, int) { Guarded(this, [this, item] { NodeChanged(item); }); });
    // clicked comes from the user and not from setChecked, so code that sets a box does not start
    // a redraw.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ck__ElementsFolder, ck__Technical, ck__Excavations, ck__Energie, ck__ShowValues, ck__3D,
             rb__Totals, rb__MaterialsAndEnergy})
        connect(b, &QAbstractButton::clicked, this, [this] { Guarded(this, [this] { OptionClicked(); }); });
    // These two change the figures and column titles of the table as well as the charts, hence the
    // full refresh.
    for (QCheckBox *b : {ck__ImpactsByM2SRE, ck__ImpactsByYear})
        connect(b, &QCheckBox::clicked, this, [this] { Guarded(this, [this] { RefreshComparison(); }); });
    connect(cmd__Close, &QPushButton::clicked, this, &QDialog::close);
    // Enter in the table or a list presses no button of the window: a row
    // is not moved, deleted or added unseen.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // With no project open, neither the norm nor a first building is set here, and the comparison
    // starts without rows.
    if (TPirdProject *project = ProjectHost().CurrentProject()) {
        FData.Norm = ProjectHost().LCAGetCalcNorm();
        // The open project as it is now: its last results may date from
        // before the last change.
        project->CalcLCA(-1);
        FData.Start(project->LCABuilding, CurrentProjectName());
    }
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    // The titles taken from AppTexts are set after the form's translation, so they are the ones
    // that stay. The refresh comes last because the charts take their category names from the
    // translated check box captions.
    AfterTranslate();
    RefreshComparison();
}

TfmBuildingsCompare::~TfmBuildingsCompare() = default;

void TfmBuildingsCompare::ShowCompare()
{
    ExecWindow();
}

// Blocks in the dialog's own event loop until the window closes; the result code is not used.
void TfmBuildingsCompare::ExecWindow()
{
    exec();
}

// Reads the colours at each showing, so swatches follow preferences changed since the last one.
// The window also returns to the table tab each time.
void TfmBuildingsCompare::showEvent(QShowEvent *event)
{
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    DrawColorSwatch(imgElementsFolder, prefs.colTotalMaterials, Qt::SolidPattern);
    DrawColorSwatch(imgEnergie, prefs.colTotalEnergy, Qt::SolidPattern);
    DrawColorSwatch(imgTechnical, prefs.colTotalTechnical, Qt::SolidPattern);
    DrawColorSwatch(imgExcavations, prefs.colExcavations, Qt::SolidPattern);
    SetIndicatorTitles();
    pcCompare->setCurrentIndex(0);
    QDialog::showEvent(event);
}

QStringList TfmBuildingsCompare::ChooseFiles()
{
    return QFileDialog::getOpenFileNames(
        this, QString(), QString(),
        FilterToNameFilters(
            AppTexts().Translate(QStringLiteral("VarnokFiles"), QStringLiteral("Varnok files")) +
            QStringLiteral("|*.pird")));
}

// Takes the files one by one and reports each refusal before going on, so one bad file does not
// stop the rest.
void TfmBuildingsCompare::AddFiles(const QStringList &files)
{
    for (const QString &file : files) {
        // What Fichier › Ouvrir says of the same file: a file that is no
        // project is refused by name, one cut short is compared with a
        // warning that names it, a newer file the user declined says nothing.
        QString refusal;
        // These flags and the refusal text live outside the callback because it rethrows: they
        // carry the outcome past AddFile, and the messages are shown after it returns.
        bool declined = false, incomplete = false;
        const bool added = FData.AddFile(
            file, [&refusal, &declined, &incomplete](const QString &name, TLCABuilding &building,
                                                     const std::function<void()> &afterRead) {
                // The file is read and computed as it is on its own: its
                // modes and options, its transport legs.
                const TOpenProjectTablesKept openTables;
                // Declared after openTables and so destroyed before it, on an exception too: the
                // guard spans the whole life of this temporary project.
                TPirdProject project;
                try {
                    // Checked before loading, so a file that is no project is refused before
                    // LoadProject touches it. afterRead gives AddFile control between reading and
                    // computing.
                    TPirdProject::RefuseNonProjectFile(name);
                    project.LoadProject(name);
                    incomplete = project.FileIncomplete;
                    afterRead();
                    project.CalcLCA(-1);
                } catch (const EAbort &) {
                    // EAbort is caught ahead of EAppError, so an abort leaves no refusal text and
                    // sets the flag that keeps the window silent.
                    declined = true;
                    throw;
                } catch (const EAppError &e) {
                    refusal = FailedFileText(name, ExceptionText(e));
                    throw;
                }
                // Reached only when reading and computing have both succeeded. The local project
                // ends with this call, so the result has to be handed over here.
                building = project.LCABuilding;
            });
        if (added) {
            if (incomplete) {
                // Marks the current record, so it has to run while the building just added is
                // still current, before the next file is taken.
                FData.MarkCurrentIncomplete();
                WarnUser(IncompleteFileText(file));
            }
        } else if (!declined) {
            ShowUserError(refusal);
        }
    }
    // One refresh for the whole batch: three files mean one redraw of the charts. It also runs
    // when no file was accepted.
    RefreshComparison();
}

// Takes the units straight from the two boxes, so the titles match what is ticked. Column 2 + k is
// the column of val k.
void TfmBuildingsCompare::SetIndicatorTitles()
{
    const bool perM2 = ck__ImpactsByM2SRE->isChecked(), perYear = ck__ImpactsByYear->isChecked();
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k)
        gdBuildingsModel->SetTitle(2 + k, IndicatorNameAndUnit(k, perM2, perYear, false));
}

// Sets the texts that depend on AppTexts: the window title and the three fixed columns, then the
// indicator columns through SetIndicatorTitles.
void TfmBuildingsCompare::AfterTranslate()
{
    setWindowTitle(
        AppTexts().Translate(QStringLiteral("BuildingsCompare"), QStringLiteral("Comparaison de bâtiments")));
    gdBuildingsModel->SetTitle(
        0, AppTexts().Translate(QStringLiteral("Buildings"), QStringLiteral("Bâtiments")));
    gdBuildingsModel->SetTitle(
        1, AppTexts().Translate(QStringLiteral("LifespanY"), QStringLiteral("Lifespan [years]")));
    gdBuildingsModel->SetTitle(2, AppTexts().Translate(QStringLiteral("SREm2"), QStringLiteral("SRE [m²]")));
    SetIndicatorTitles();
}

// The order is needed: the two modes must be in FData before UpdateValues uses them, and the tree
// must be rebuilt before DrawComparison writes its texts. UpdateCompareButtons then puts the
// highlight back on the current record.
void TfmBuildingsCompare::RefreshComparison()
{
    FData.ByM2 = ck__ImpactsByM2SRE->isChecked();
    FData.ByYear = ck__ImpactsByYear->isChecked();
    FData.UpdateValues();
    SetIndicatorTitles();
    RebuildBuildingsTree();
    DrawComparison();
    UpdateCompareButtons();
}

// Items are appended in record order, so item r stands for record r; NodeChanged finds its record
// by that position. CheckedRows has to give one entry per record.
void TfmBuildingsCompare::RebuildBuildingsTree()
{
    // Setting the flags, text or check of an item emits itemChanged; the flag makes NodeChanged
    // ignore these, so a half-built tree writes nothing back to the table.
    FRebuilding = true;
    tv->clear();
    const QList<bool> checked = FData.CheckedRows();
    for (int r = 0; r < FData.kbmBuildings.RecordCount(); ++r) {
        auto *item = new QTreeWidgetItem(tv);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setText(0, FData.kbmBuildings.RecordAt(r).AsString(QStringLiteral("name")));
        item->setCheckState(0, checked[r] ? Qt::Checked : Qt::Unchecked);
    }
    FRebuilding = false;
}

// Carries a check made in the tree over to the Checked field of the matching record, then redraws.
// The table values do not depend on it and are not recomputed.
void TfmBuildingsCompare::NodeChanged(QTreeWidgetItem *item)
{
    if (FRebuilding)
        return;
    // The index is -1 for an item that is not at the top level; such an item, or one beyond the
    // records, is ignored.
    const int row = tv->indexOfTopLevelItem(item);
    if (row < 0 || row >= FData.kbmBuildings.RecordCount())
        return;
    const bool on = item->checkState(0) == Qt::Checked;
    // Editing requires moving to the record, so the current one is remembered and restored below.
    // Otherwise ticking a box would change which building Delete, Up and Down act on.
    const int current = FData.kbmBuildings.RecNo();
    FData.kbmBuildings.SetRecNo(row + 1);
    // itemChanged also comes for changes other than the check, so the record is edited only when
    // the value really differs.
    if (FData.kbmBuildings.RecordAt(row).AsBoolean(QStringLiteral("Checked")) != on) {
        FData.kbmBuildings.Edit();
        FData.kbmBuildings.FieldByName(QStringLiteral("Checked"))->SetAsBoolean(on);
        FData.kbmBuildings.Post();
    }
    if (current > 0)
        FData.kbmBuildings.SetRecNo(current);
    DrawComparison();
}

// Display options leave the table values alone, so nothing is recomputed. The buttons are updated
// because the chosen view decides whether the category box shows and whether the values box is
// enabled.
void TfmBuildingsCompare::OptionClicked()
{
    DrawComparison();
    UpdateCompareButtons();
}

// Fills the four chart descriptions from the checked buildings, either as one total per building
// or as layers per category, then renders them. It reads every option from the widgets, so it can
// be called alone after any of them changes.
void TfmBuildingsCompare::DrawComparison()
{
    TChartParams params;
    params.chartType = TChartTypes::side;
    params.d3 = ck__3D->isChecked();
    params.slope = 30;
    // The condition is the whole && expression: figures show only in the totals view. With the box
    // ticked but the category view chosen, the result is 0.
    params.showValues = ck__ShowValues->isChecked() && rb__Totals->isChecked() ? 1 : 0;
    params.showLimits = false;
    params.phases = false;
    params.axis = true;
    params.bym2 = ck__ImpactsByM2SRE->isChecked();
    params.byYear = ck__ImpactsByYear->isChecked();
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    // Cleared before anything is drawn, so with no totals to show the charts end up empty instead
    // of keeping the last drawing.
    ClearCharts(&Chart0->Spec(), &Chart1->Spec(), &Chart2->Spec(), &Chart3->Spec());
    FData.ByM2 = params.bym2;
    FData.ByYear = params.byYear;
    const QList<bool> checked = FData.CheckedRows();
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    if (rb__Totals->isChecked()) {
        const TTabImpactGraphique entries = FData.TotalsEntries(checked, prefs);
        if (!entries.isEmpty()) {
            DrawLCACharts(&Chart0->Spec(), &Chart1->Spec(), &Chart2->Spec(), &Chart3->Spec(),
                          CurrentIndicators(), entries, params);
            // The bars are captioned with the numbers of the tree, as the
            // columns of the other view are.
            const TTabLabels labels = FData.ColumnLabels(checked);
            for (TLCAChartWidget *chart : {Chart0, Chart1, Chart2, Chart3}) {
                // Has to follow DrawLCACharts, whose bottom captions it replaces. Label i goes to
                // axis position i + 1: the first at 1, the third at 3.
                chart->Spec().bottom.items.clear();
                for (int i = 0; i < labels.size(); ++i)
                    chart->Spec().bottom.items.append(TAxisItem{double(i + 1), labels[i]});
            }
        }
    } else {
        TBuildingsComparison::TCategories categories;
        categories.elements = ck__ElementsFolder->isChecked();
        categories.technical = ck__Technical->isChecked();
        categories.excavations = ck__Excavations->isChecked();
        categories.energy = ck__Energie->isChecked();
        categories.elementsName = ck__ElementsFolder->text();
        categories.technicalName = ck__Technical->text();
        categories.excavationsName = ck__Excavations->text();
        categories.energyName = ck__Energie->text();
        // A swatch shows only while its category is drawn, so the colours beside the boxes serve
        // as the legend.
        imgElementsFolder->setVisible(categories.elements);
        imgTechnical->setVisible(categories.technical);
        imgExcavations->setVisible(categories.excavations);
        imgEnergie->setVisible(categories.energy);
        // Passed empty to CategoryLayers and then used as the column captions, so that call must
        // come before DrawCompareCharts.
        TTabLabels labels;
        const TTabTabImpactGraphique layers = FData.CategoryLayers(checked, categories, prefs, labels);
        DrawCompareCharts(&Chart0->Spec(), &Chart1->Spec(), &Chart2->Spec(), &Chart3->Spec(), layers, labels,
                          params, CurrentIndicators());
    }
    const QStringList texts = FData.NodeTexts(checked);
    // setText emits itemChanged, and NodeChanged ends by calling DrawComparison: without the flag,
    // renaming an item here would start this method again from within itself.
    FRebuilding = true;
    for (int r = 0; r < tv->topLevelItemCount() && r < texts.size(); ++r)
        tv->topLevelItem(r)->setText(0, texts[r]);
    FRebuilding = false;
    // The code above changes the descriptions; rendering waits until they are complete, in both
    // views and also when they were left empty.
    for (TLCAChartWidget *chart : {Chart0, Chart1, Chart2, Chart3})
        chart->Render();
}

void TfmBuildingsCompare::UpdateCompareButtons()
{
    // -1 when the record number is 0, which turns both move buttons off. With three buildings, row
    // 0 allows only Down, row 1 both and row 2 only Up.
    const int row = FData.kbmBuildings.RecNo() - 1;
    const int count = FData.kbmBuildings.RecordCount();
    bbUp->setEnabled(row > 0);
    bbDown->setEnabled(row >= 0 && row < count - 1);
    bb__Delete->setEnabled(!FData.FProjects.isEmpty());
    // Matches DrawComparison, which ignores this box outside the totals view; its tick is kept for
    // the return to that view.
    ck__ShowValues->setEnabled(rb__Totals->isChecked());
    gb__MaterialsAndEnergy->setVisible(rb__MaterialsAndEnergy->isChecked());
    // Brings the highlight back to the current record after a move, a deletion or an addition.
    // selectRow does not emit clicked, so the handler that sets the record is not triggered.
    if (row >= 0)
        gdBuildings->selectRow(row);
}
