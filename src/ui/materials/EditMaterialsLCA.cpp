// The LCA page of the construction editor (the impacts of the construction
// per phase and per layer, in tables and charts), the main indicator of the
// tool strip, and the cost-element code and life-span popups of the tree.

#include "ui/materials/EditMaterials.h"

#include "ui/materials/EditMaterialsWidgets.h"

#include "core/dmTormeli.h"
#include "core/ui/PrintBmpCtrl.h"
#include "core/ui/UpperServices.h"

#include "common/AppTexts.h"
#include "common/MemTable.h"
#include "common/widgets/FigureColumns.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "materials/Construction.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCATableViews.h"
#include "meImpacts/dmECCCbat.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdElem.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Each row pairs the ident passed to Translate with its French text. The row order is shared with
// the phase rows, colours and check boxes of the page: index 4 is the total, and row r lands in
// grid row r + 1. Reordering one list means reordering them all.
const char *const PhaseIdents[5][2] = {{"phManufacturing", "Fabrication"},
                                       {"phTransport", "transport"},
                                       {"phReplacement", "Remplacement"},
                                       {"phEelimination", "Elimination"},
                                       {"total", "Total"}};

// The life-cycle numbers keep their shares of the grid's width where
// their texts fit: the phase names a third, each indicator a sixth.
QList<int> LifeCycleColumns(int width)
{
    // The shares add up to one: 0.32 + 4 * 0.17 = 1.00. A width of 600 gives 192 for the phase
    // names and 102 for each of the four indicators, 600 in all. Since each share is rounded by
    // itself, other widths can miss the sum by a pixel or so.
    QList<int> widths{qRound(width * 0.32)};
    for (int c = 1; c < 5; ++c)
        widths << qRound(width * 0.17);
    return widths;
}

// FormatIndicatorValue hands its text back through the third argument. The value is formatted as
// it comes, so callers divide it by the year divisor first.
QString Impact(TIndPos pos, double value)
{
    QString text;
    FormatIndicatorValue(pos, false, text, value);
    return text;
}

// Falls back to default preferences while dmTormeli does not exist, so the page can be built
// without it. The defaults are static because a reference to them is returned.
const TLCAPrefs &Prefs()
{
    static const TLCAPrefs defaults;
    return dmTormeli ? dmTormeli->LCAprefs() : defaults;
}

// Declares the layers table that FillLayersTable fills and RefreshItemLCA reads back by field
// name. Impacts come twice: imp1 to imp4 are the texts for the grid, num_imp1 to num_imp4 the
// numbers for the charts. A renamed field has to be renamed at each place that looks it up, as the
// names are plain strings.
void DefineLayersTableFields(TMemTable &table)
{
    table.AddField(QStringLiteral("pird_id"), TFieldType::ftString, 20);
    table.AddField(QStringLiteral("section_id"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("layer_id"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("GUID"), TFieldType::ftString, 255);
    table.AddField(QStringLiteral("Name"), TFieldType::ftString, 255);
    table.AddField(QStringLiteral("color"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("checked"), TFieldType::ftBoolean);
    table.AddField(QStringLiteral("category"), TFieldType::ftInteger);
    for (int i = 1; i <= 4; ++i)
        table.AddField(QStringLiteral("imp") + QString::number(i), TFieldType::ftString, 20);
    for (int i = 1; i <= 4; ++i)
        table.AddField(QStringLiteral("num_imp") + QString::number(i), TFieldType::ftFloat);
    for (const char *f : {"area", "thickness", "massFinish", "weight"})
        table.AddField(QString::fromLatin1(f), TFieldType::ftString, 20);
    for (const char *f : {"num_area", "num_thickness", "num_massFinish", "num_weight"})
        table.AddField(QString::fromLatin1(f), TFieldType::ftFloat);
    table.AddField(QStringLiteral("Structure"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("matname"), TFieldType::ftString, 20);
    // Opened last, once the field list is complete.
    table.Open();
}

} // namespace

double LCAYearDivisor(bool byYear, int lifespan)
{
    // The result is at least 1, so callers divide without a check. With byYear and a life span of
    // 60 the divisor is 60, and an impact of 120 shows as 2 per year; a life span of 0 gives 1 and
    // leaves the impact whole.
    return byYear ? std::max(1, lifespan) : 1.0;
}

// The widgets of the page that the rest of the editor does not reach.
struct TfmEditMaterials::TEditorLCAWidgets {
    // The first line serves the phase charts, the second the materials charts. These pointers have
    // no value until CreateLCAPage sets them, and the widgets belong to their Qt parents, not to
    // this struct.
    QRadioButton *rbSeparated, *rbStacked, *rbPie, *rbShowValues, *rb3D;
    QRadioButton *rbMatSeparated, *rbMatStacked, *rbMatPie, *rbMatShowValues, *rbMat3D;
    // Both arrays use the index order of PhaseIdents, with the total at 4.
    QCheckBox *phases[5];
    QLabel *swatches[5];
    // Four slots each, appended by chartSlots from left to right and top to bottom, and passed in
    // that order to DrawChartEntries.
    QList<QWidget *> phaseCharts, materialCharts;
    // Record r stands behind row r of gdItemMaterials; the double-click handler relies on this, so
    // the grid must not be sorted by itself.
    TMemTable kbmItemMaterials;
};

// The least size of one of the LCA page's charts.
const QSize ReadableChartSize(300, 210);

// Builds the widgets first and connects the signals last, so no handler runs on a half-built page.
// ts__Ecobilan, pmMaterials and me__Layers must exist beforehand. The grids get their headings and
// figures later from AfterTranslate, which ends in RefreshItemLCA.
void TfmEditMaterials::CreateLCAPage()
{
    auto *lay = new QVBoxLayout(ts__Ecobilan);
    auto *pcLCAElem = new QTabWidget(ts__Ecobilan);
    pcLCAElem->setObjectName(QStringLiteral("pcLCAElem"));
    // Beside the tabs rather than above them: the charts need the height.
    ckItem__ImpactsByYear = new QCheckBox(QStringLiteral("Impacts/an"), pcLCAElem);
    ckItem__ImpactsByYear->setObjectName(QStringLiteral("ckItem__ImpactsByYear"));
    ckItem__ImpactsByYear->setChecked(true);
    pcLCAElem->setCornerWidget(ckItem__ImpactsByYear, Qt::TopRightCorner);
    laLifespanNote = new QLabel(ts__Ecobilan);
    laLifespanNote->setObjectName(QStringLiteral("laLifespanNote"));
    laLifespanNote->setTextFormat(Qt::PlainText);
    laLifespanNote->setWordWrap(true);
    // Hidden until RefreshItemLCA finds a note to show, so that an empty line takes no space above
    // the tabs.
    laLifespanNote->setVisible(false);
    lay->addWidget(laLifespanNote);
    lay->addWidget(pcLCAElem, 1);
    // A plain struct without a Qt parent, so its release has to be arranged by hand below.
    // FLCAWidgets must be set before RefreshItemLCA runs, as that method dereferences it
    // unchecked.
    auto *w = new TEditorLCAWidgets;
    DefineLayersTableFields(w->kbmItemMaterials);
    FLCAWidgets = w;
    // The destroyed signal comes from the QObject destructor, when the editor's own part is
    // already gone. The lambda therefore captures just the struct and must not touch the editor.
    connect(this, &QObject::destroyed, [w] { delete w; });

    // Builds one row of display options and hands the five buttons back through the reference
    // parameters. It is used for both the materials and the phase charts; the returned widget lets
    // the print button be added at the end of its row.
    const auto chartOptions = [](QWidget *parent, const char *box, const char *values, const char *d3,
                                 const char *sep, const char *stacked, const char *pie,
                                 QRadioButton *&rbValues, QRadioButton *&rb3D, QRadioButton *&rbSep,
                                 QRadioButton *&rbStacked, QRadioButton *&rbPie) {
        auto *g = new QWidget(parent);
        g->setObjectName(QString::fromLatin1(box));
        auto *row = new QHBoxLayout(g);
        row->setContentsMargins(0, 0, 0, 0);
        // Two independent switches and one choice of three.
        auto *switches = new QWidget(g);
        auto *sw = new QHBoxLayout(switches);
        sw->setContentsMargins(0, 0, 0, 0);
        rbValues = new QRadioButton(QString::fromUtf8("Valeurs numériques"), switches);
        rbValues->setObjectName(QString::fromLatin1(values));
        // Radio buttons under one parent exclude each other by default, and a checked one cannot
        // be clicked off. With this turned off, each button switches on and off independently.
        rbValues->setAutoExclusive(false);
        rb3D = new QRadioButton(QStringLiteral("3-D"), switches);
        rb3D->setObjectName(QString::fromLatin1(d3));
        rb3D->setAutoExclusive(false);
        sw->addWidget(rbValues);
        sw->addWidget(rb3D);
        row->addWidget(switches);
        // A parent of their own makes these three buttons one exclusive group, apart from the two
        // switches.
        auto *types = new QWidget(g);
        auto *ty = new QHBoxLayout(types);
        ty->setContentsMargins(0, 0, 0, 0);
        rbSep = new QRadioButton(QStringLiteral("Separated"), types);
        rbSep->setObjectName(QString::fromLatin1(sep));
        // One type is chosen from the start. RefreshItemLCA takes the separated form whenever
        // neither stacked nor pie is checked.
        rbSep->setChecked(true);
        rbStacked = new QRadioButton(QStringLiteral("Stacked"), types);
        rbStacked->setObjectName(QString::fromLatin1(stacked));
        rbPie = new QRadioButton(QStringLiteral("Pie"), types);
        rbPie->setObjectName(QString::fromLatin1(pie));
        for (QRadioButton *rb : {rbSep, rbStacked, rbPie})
            ty->addWidget(rb);
        row->addWidget(types);
        row->addStretch(1);
        return g;
    };
    // The four charts keep a size at which their titles, axes and bars can
    // be read; a page smaller than that scrolls. The scrolled content (with
    // the legend above the charts when there is one) is what prints.
    const auto chartSlots = [](QWidget *parent, const char *prefix, QList<QWidget *> &list, QWidget *above) {
        // Builds the scrolled area with its four slots, adds them to the list and returns both the
        // scroll area, which goes into the page, and its content, which goes to the printer.
        auto *scroll = new QScrollArea(parent);
        scroll->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The content grows with the page when there is room. When the page is smaller, the
        // minimum sizes of the slots hold: two columns need at least 600 pixels and two rows 420,
        // plus spacing, and the scroll bars appear.
        scroll->setWidgetResizable(true);
        auto *content = new QWidget(scroll);
        content->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Area"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        if (above) {
            above->setParent(content);
            column->addWidget(above);
        }
        auto *grid = new QGridLayout;
        for (int k = 0; k < 4; ++k) {
            auto *slot = new QWidget(content);
            slot->setObjectName(QString::fromLatin1(prefix) + QString::number(k + 1));
            slot->setMinimumSize(ReadableChartSize);
            // k runs 0 to 3 and gives the cells (0,0), (0,1), (1,0) and (1,1).
            grid->addWidget(slot, k / 2, k % 2);
            list << slot;
        }
        column->addLayout(grid, 1);
        scroll->setWidget(content);
        return std::pair<QScrollArea *, QWidget *>{scroll, content};
    };

    // Materials
    auto *tsItem__Materials = new QTabWidget(pcLCAElem);
    tsItem__Materials->setObjectName(QStringLiteral("tsItem__Materials"));
    pcLCAElem->addTab(tsItem__Materials, QString::fromUtf8("Matériaux"));
    auto *num = new QWidget(tsItem__Materials);
    // The page names carry the idents of their captions.
    num->setObjectName(QStringLiteral("tsItemMaterialsNum__ComparisonTable"));
    auto *numLay = new QVBoxLayout(num);
    // Eight columns: tick, material, section, mass, and the four indicators in columns 4 to 7.
    // AfterTranslate supplies exactly as many headings, so a new column needs a title there too.
    gdItemMaterials = new QTableWidget(0, 8, num);
    gdItemMaterials->setObjectName(QStringLiteral("gdItemMaterials"));
    // This stops typing into the cells but not the ticking of the check boxes in column 0, which
    // Qt handles without an editor.
    gdItemMaterials->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdItemMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdItemMaterials->verticalHeader()->hide();
    gdItemMaterials->verticalHeader()->setDefaultSectionSize(20);
    // The materials' names give way to the figures and the headings.
    KeepFiguresWhole(gdItemMaterials, 1);
    numLay->addWidget(gdItemMaterials, 1);
    gdItemMaterialsFooter = new QLabel(num);
    gdItemMaterialsFooter->setObjectName(QStringLiteral("gdItemMaterialsFooter"));
    numLay->addWidget(gdItemMaterialsFooter);
    auto *matExport = new QPushButton(QStringLiteral("Exporter"), num);
    matExport->setObjectName(QStringLiteral("bbItemMat__Export"));
    // In a dialog, a push button with auto default could be pressed by Enter while another field
    // has the focus.
    matExport->setAutoDefault(false);
    numLay->addWidget(matExport, 0, Qt::AlignRight);
    tsItem__Materials->addTab(num, QString::fromUtf8("Tableau"));
    auto *matCharts = new QWidget(tsItem__Materials);
    matCharts->setObjectName(QStringLiteral("tsItemMaterialsCharts__ComparisonCharts"));
    auto *mc = new QVBoxLayout(matCharts);
    // The print button ends the row of display options.
    const auto printButton = [this](QWidget *options, const char *name, QWidget *printed) {
        auto *b = new QPushButton(
            AppTexts().Translate(QStringLiteral("printCharts"), QStringLiteral("Imprimer")), options);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, printed] {
            Guarded(this, [this, printed] {
                // The construction's name and the tab's caption are read at the click, so a print
                // carries the name as it stands then and not as it was when the page was built.
                PrintBmpCtrl(printed, edConstructionName->text(),
                             pcInfo->tabText(pcInfo->indexOf(ts__Ecobilan)));
            });
        });
        options->layout()->addWidget(b);
    };
    QWidget *matOptions =
        chartOptions(matCharts, "gbItemMats__ChartDisplayOptions", "rbItemMats__showvalues", "rbItemMats__3D",
                     "rbItemMats__Separated", "rbItemMats__Stacked", "rbItemMats__Pie", w->rbMatShowValues,
                     w->rbMat3D, w->rbMatSeparated, w->rbMatStacked, w->rbMatPie);
    mc->addWidget(matOptions);
    // No legend is passed here, since the phase boxes concern the other charts. The entries of
    // these charts are chosen by the ticks in the materials table.
    const auto [matScroll, matArea] = chartSlots(matCharts, "tcLCAItemMat", w->materialCharts, nullptr);
    mc->addWidget(matScroll, 1);
    printButton(matOptions, "bbLCAMatPrint", matArea);
    tsItem__Materials->addTab(matCharts, QStringLiteral("Graphiques"));

    // Life cycle
    auto *tsItem__LifeCycle = new QTabWidget(pcLCAElem);
    tsItem__LifeCycle->setObjectName(QStringLiteral("tsItem__LifeCycle"));
    pcLCAElem->addTab(tsItem__LifeCycle, QStringLiteral("Cycle de vie"));
    auto *phasesNum = new QWidget(tsItem__LifeCycle);
    phasesNum->setObjectName(QStringLiteral("tsItemLifeCycleNum__ComparisonTable"));
    auto *pn = new QVBoxLayout(phasesNum);
    // Six rows: the headings, four phases and the total. Column 0 holds the names, columns 1 to 4
    // the indicators.
    gdItemLCANum = new QTableWidget(6, 5, phasesNum);
    gdItemLCANum->setObjectName(QStringLiteral("gdItemLCANum"));
    gdItemLCANum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdItemLCANum->horizontalHeader()->hide();
    gdItemLCANum->verticalHeader()->hide();
    // Every cell gets its item now, because AfterTranslate and RefreshItemLCA call setText on the
    // items without testing for null.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c)
            gdItemLCANum->setItem(r, c, new QTableWidgetItem);
    pn->addWidget(gdItemLCANum, 1);
    // Its first row holds the indicators' headings.
    KeepFiguresWhole(gdItemLCANum, 0, 1, LifeCycleColumns, TInSight::EveryRow);
    auto *phExport = new QPushButton(QStringLiteral("Exporter"), phasesNum);
    phExport->setObjectName(QStringLiteral("bbItemPhases__Export"));
    phExport->setAutoDefault(false);
    pn->addWidget(phExport, 0, Qt::AlignRight);
    tsItem__LifeCycle->addTab(phasesNum, QStringLiteral("Tableau"));
    auto *phCharts = new QWidget(tsItem__LifeCycle);
    phCharts->setObjectName(QStringLiteral("tsItemLifeCycleCharts__ComparisonCharts"));
    auto *pc = new QVBoxLayout(phCharts);
    QWidget *phaseOptions =
        chartOptions(phCharts, "gbItem__ChartDisplayOptions", "rbItemPhases__ShowValues", "rbItemPhases__3D",
                     "rbItemPhases__Separated", "rbItemPhases__Stacked", "rbItemPhases__Pie", w->rbShowValues,
                     w->rb3D, w->rbSeparated, w->rbStacked, w->rbPie);
    pc->addWidget(phaseOptions);
    auto *phaseBox = new QWidget(phCharts);
    phaseBox->setObjectName(QStringLiteral("gbItem__Phases"));
    auto *pb = new QHBoxLayout(phaseBox);
    pb->setContentsMargins(0, 0, 0, 0);
    // Object name of the box, object name of its swatch, and caption, in the order of PhaseIdents.
    const char *const boxes[5][3] = {{"ckItem__Manufacturing", "imItemManufacturing", "Fabrication"},
                                     {"ckItem__Transport", "imItemTransport", "Transport"},
                                     {"ckItem__Replacement", "imItemReplacement", "Remplacement"},
                                     {"ckItem__Elimination", "imItemElimination", "Elimination"},
                                     {"ckItem__Total", "imItemTotal", "Total"}};
    const int colours[5] = {Prefs().colManufacturing, Prefs().colTransport, Prefs().colReplacement,
                            Prefs().colElimination, Prefs().colTotalMaterials};
    for (int i = 0; i < 5; ++i) {
        w->swatches[i] = new QLabel(phaseBox);
        w->swatches[i]->setObjectName(QString::fromLatin1(boxes[i][1]));
        w->swatches[i]->setFixedSize(14, 14);
        DrawColorSwatch(w->swatches[i], colours[i], Qt::SolidPattern);
        w->phases[i] = new QCheckBox(QString::fromUtf8(boxes[i][2]), phaseBox);
        w->phases[i]->setObjectName(QString::fromLatin1(boxes[i][0]));
        // The four phases start ticked and the total unticked. The swatch is set from the same
        // condition, since the click handler that later keeps the two together does not run for
        // setChecked.
        w->phases[i]->setChecked(i < 4);
        w->swatches[i]->setVisible(i < 4);
        pb->addWidget(w->swatches[i]);
        pb->addWidget(w->phases[i]);
    }
    pb->addStretch(1);
    // The phase boxes with their swatches are the charts' legend: they
    // print with them.
    const auto [phaseScroll, phaseArea] = chartSlots(phCharts, "tcItemPhases", w->phaseCharts, phaseBox);
    pc->addWidget(phaseScroll, 1);
    printButton(phaseOptions, "bbLCAPhasesPrint", phaseArea);
    tsItem__LifeCycle->addTab(phCharts, QStringLiteral("Graphiques"));

    // Popups of columns 10 and 11, and the layer's own view.
    pmECCCbat = new QMenu(this);
    pmECCCbat->setObjectName(QStringLiteral("pmECCCbat"));
    // Added first, so the default entry stays on top: BuildEcccMenu appends the codes after it.
    me__EcccBatDefault = pmECCCbat->addAction(QString::fromUtf8("Par défaut"));
    me__EcccBatDefault->setObjectName(QStringLiteral("me__EcccBatDefault"));
    pmLifespan = new QMenu(this);
    pmLifespan->setObjectName(QStringLiteral("pmLifespan"));
    me__LifespanDefault = pmLifespan->addAction(QString::fromUtf8("Par défaut"));
    me__LifespanDefault->setObjectName(QStringLiteral("me__LifespanDefault"));
    acLayer__MaterialLCA = new QAction(QString::fromUtf8("Ecobilan du matériau"), this);
    acLayer__MaterialLCA->setObjectName(QStringLiteral("acLayer__MaterialLCA"));
    // The same action sits in two menus, so one connection serves both.
    pmMaterials->addAction(acLayer__MaterialLCA);
    me__Layers->addAction(acLayer__MaterialLCA);

    const auto redraw = [this] { Guarded(this, [this] { RefreshItemLCA(); }); };
    // A change of unit alters the headings as well as the figures. AfterTranslate therefore runs
    // instead of a plain redraw; it rewrites the indicator names and then calls RefreshItemLCA
    // itself.
    connect(ckItem__ImpactsByYear, &QCheckBox::clicked, this,
            [this] { Guarded(this, [this] { AfterTranslate(); }); });
    // The clicked signal comes from the user's click and not from setChecked, so setting a button
    // in code redraws nothing; call RefreshItemLCA after doing so.
    for (QRadioButton *rb : {w->rbSeparated, w->rbStacked, w->rbPie, w->rbShowValues, w->rb3D,
                             w->rbMatSeparated, w->rbMatStacked, w->rbMatPie, w->rbMatShowValues, w->rbMat3D})
        connect(rb, &QRadioButton::clicked, this, redraw);
    for (int i = 0; i < 5; ++i) {
        QCheckBox *box = w->phases[i];
        QLabel *swatch = w->swatches[i];
        connect(box, &QCheckBox::clicked, this, [this, box, swatch] {
            // The same condition decides in RefreshItemLCA whether the phase is drawn, so the
            // legend shows a colour just for the phases in the charts.
            swatch->setVisible(box->isChecked() && box->isEnabled());
            Guarded(this, [this] { RefreshItemLCA(); });
        });
    }
    connect(me__EcccBatDefault, &QAction::triggered, this,
            [this] { Guarded(this, [this] { me__EcccBatDefaultClick(); }); });
    connect(me__LifespanDefault, &QAction::triggered, this,
            [this] { Guarded(this, [this] { me__LifespanDefaultClick(); }); });
    connect(acLayer__MaterialLCA, &QAction::triggered, this,
            [this] { Guarded(this, [this] { acLayer__MaterialLCAExecute(); }); });
    connect(gdItemMaterials, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        Guarded(this, [this, row] {
            // section_id counts from 1, layer_id is the place in the section's LCA.
            const TMemRecordRef rec = FLCAWidgets->kbmItemMaterials.RecordAt(row);
            const int s = int(rec.AsInteger(QStringLiteral("section_id"))) - 1;
            const int j = int(rec.AsInteger(QStringLiteral("layer_id")));
            // Both indexes are checked before use, and a row without a match opens nothing. A
            // record with section_id 2 and layer_id 0 opens sections[1].materials[0].
            if (s >= 0 && s < FLCAElement.sections.size() && j >= 0 &&
                j < FLCAElement.sections[s].materials.size())
                Results().ShowLayerLCA(FLCAElement.sections[s].materials[j]);
        });
    });
    connect(gdItemMaterials, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // A tick outside a refill goes to the layer's row and redraws the charts.
        if (FisItemUpdating || item->column() != 0)
            return;
        Guarded(this, [this, item] {
            TMemTable &t = FLCAWidgets->kbmItemMaterials;
            // The record is found by the key that RefreshItemLCA stored in the tick's item, not by
            // the row number.
            if (t.Locate(QStringLiteral("pird_id"), item->data(Qt::UserRole))) {
                t.Edit();
                t.FieldByName(QStringLiteral("checked"))->SetAsBoolean(item->checkState() == Qt::Checked);
                t.Post();
            }
            // Comes after Post, as the refresh reads the checked field from the table and not from
            // the grid.
            RefreshItemLCA();
        });
    });
    connect(matExport, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            ExportDBGrid(
                *gdItemMaterials->model(),
                AppTexts().Translate(QStringLiteral("exportMaterials"),
                                     QStringLiteral("Exportation des matériaux")),
                [this](const QString &f, QString &n, int &i) { return ExecSaveFileDialog(this, f, n, i); });
        });
    });
    connect(phExport, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            // The headings of this grid are ordinary cells in row 0 of the model, as its header
            // views are hidden.
            ExportStringGridToCSV(
                gdItemLCANum->model(),
                [this](const QString &f, QString &n, int &i) { return ExecSaveFileDialog(this, f, n, i); },
                false);
        });
    });
}

// Gives the number by which total impacts are divided for display. The layers take their life span
// from the LCA options, the construction from LCAGetLifespan, so the two divisors can differ.
// Without dmTormeli the life span stays 0, and LCAYearDivisor turns that into 1.
double TfmEditMaterials::LCADivisor(bool forLayers) const
{
    int lifespan = 0;
    if (dmTormeli) {
        if (forLayers) {
            // Needed just to make the call; its value is not used here.
            TLCAWorkType work{};
            dmTormeli->LCAGetOptions(lifespan, work);
        } else
            lifespan = dmTormeli->LCAGetLifespan();
    }
    return LCAYearDivisor(ckItem__ImpactsByYear->isChecked(), lifespan);
}

// Writes the texts that depend on the language or on the per-year switch into both grids, then
// refreshes the figures. It needs the items created by CreateLCAPage.
void TfmEditMaterials::AfterTranslate()
{
    gdItemLCANum->item(0, 0)->setText(
        AppTexts().Translate(QStringLiteral("phases"), QStringLiteral("Phases")));
    for (int r = 0; r < 5; ++r)
        gdItemLCANum->item(r + 1, 0)->setText(AppTexts().Translate(QString::fromLatin1(PhaseIdents[r][0]),
                                                                   QString::fromUtf8(PhaseIdents[r][1])));
    // The empty first title belongs to the tick column. The loop below appends the four indicator
    // names, which brings the list to the grid's eight columns.
    QStringList titles{QString(),
                       AppTexts().Translate(QStringLiteral("material"), QString::fromUtf8("Matériau")),
                       AppTexts().Translate(QStringLiteral("section"), QStringLiteral("Section")),
                       AppTexts().Translate(QStringLiteral("mass"), QStringLiteral("Masse[kg]"))};
    const bool byYear = ckItem__ImpactsByYear->isChecked();
    // The indicator position doubles as the column in the life-cycle grid, where column 0 is taken
    // by the phase names.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        const QString name = dmLCA ? dmLCA->GetIndicatorNameAndUnit(p, true, byYear, false)
                                   : QStringLiteral("Indicator %1").arg(p);
        gdItemLCANum->item(0, p)->setText(name);
        titles << name;
    }
    gdItemMaterials->setHorizontalHeaderLabels(titles);
    RefreshItemLCA();
}

// Shows the results held in FLCAElement: the note, the phase grid and charts, then the layers
// table, its charts and the footer. The impacts must be up to date before the call; here they are
// just divided and formatted.
void TfmEditMaterials::RefreshItemLCA()
{
    TEditorLCAWidgets &w = *FLCAWidgets;
    const TLCAMatOutput &out = FLCAElement.output;
    const bool byYear = ckItem__ImpactsByYear->isChecked();
    // The same note as the element's LCA tab, from the same calculation.
    const QString note = LCALayersLifespanNote(FLCAElement, [](const QString &ident, const QString &french) {
        return AppTexts().Translate(ident, french);
    });
    laLifespanNote->setText(note);
    laLifespanNote->setVisible(!note.isEmpty());

    // Phases
    w.rbShowValues->setEnabled(!w.rbStacked->isChecked());
    // The construction's divisor, used for the phase grid, the phase charts, the grey energy and
    // the footer. The layers get their own further down.
    const double d = LCADivisor(false);
    // Without a layer, or with a section without one, the construction has
    // no figures, not figures of 0: the words the results use stand in
    // their place, as the U value's line says why it has none.
    QString notComputed;
    if (const std::optional<TPirdNotComputed> none =
            ConstructionLayersMissing(TConstruction(Materials(), FSections))) {
        // The mark is set on a scratch element so that the wording can be fetched without changing
        // FLCAElement. From here on a filled notComputed also serves as the sign that there are no
        // figures.
        TLCAElement marked;
        MarkNotComputed(marked, *none);
        notComputed = LCANotComputedMark(marked.input, [](const QString &ident, const QString &french) {
            return AppTexts().Translate(ident, french);
        });
    }
    // Each cell gets a dash instead of a number when nothing could be computed; the full words go
    // to laGreyEnergy alone.
    const auto figure = [&notComputed](TIndPos p, double value) {
        return notComputed.isEmpty() ? Impact(p, value) : QStringLiteral("-");
    };
    // The figure of the total row below, in its unit.
    if (dmTormeli)
        laGreyEnergy->setText(notComputed.isEmpty()
                                  ? dmTormeli->LCAMainConstructionImpactStr(out.impTotal, d, byYear)
                                  : notComputed);
    // The pointers follow the order of PhaseIdents and of the check boxes, so that one index r
    // selects the row, the box and the colour.
    const TLCAImpacts *rows[5] = {&out.impManufacturing, &out.impTransport, &out.impReplacement,
                                  &out.impElimination, &out.impTotal};
    // The results start in grid row 1, below the headings, so the total with r = 4 fills row 5.
    for (int r = 0; r < 5; ++r)
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            gdItemLCANum->item(r + 1, p)->setText(figure(p, (*rows[r])[p] / d));
    const int colours[5] = {Prefs().colManufacturing, Prefs().colTransport, Prefs().colReplacement,
                            Prefs().colElimination, Prefs().colTotalMaterials};
    // Shared by both sets of charts, which differ just in the buttons passed in.
    const auto params = [byYear](QRadioButton *stacked, QRadioButton *pie, QRadioButton *values,
                                 QRadioButton *d3) {
        TChartEntriesParams p;
        // The chart type is 1 for stacked, 2 for pie and 0 for separated.
        p.Type = stacked->isChecked() ? 1 : pie->isChecked() ? 2 : 0;
        p.ThreeD = d3->isChecked();
        p.Slope = 30;
        // The stacked test is repeated here because the disabled switch may still be checked.
        p.ShowValues = values->isChecked() && !stacked->isChecked();
        // The entries hold impacts that are already divided. Another divisor here would divide
        // them twice.
        p.Divisor = 1;
        p.PerM2 = true;
        p.PerYear = byYear;
        return p;
    };
    QList<TChartEntry> phases;
    for (int r = 0; r < 5; ++r) {
        const bool on = w.phases[r]->isChecked() && w.phases[r]->isEnabled();
        // The total is left out of a pie, where it would count everything again. With phases of
        // 10, 20, 30 and 40, the last one takes 40 percent of the circle; with the total of 100
        // added it would shrink to 20 percent.
        if (!on || (r == 4 && w.rbPie->isChecked()))
            continue;
        TChartEntry e;
        e.Name = w.phases[r]->text();
        e.Colour = colours[r];
        // The four phases share id 1 while the total has id 2, which keeps it distinct from the
        // parts it sums.
        e.Id = r == 4 ? 2 : 1;
        // Indicator positions count from 1, the array from 0.
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            e.Impacts[std::size_t(p - 1)] = (*rows[r])[p] / d;
        phases << e;
    }
    Results().DrawChartEntries(w.phaseCharts, phases, params(w.rbStacked, w.rbPie, w.rbShowValues, w.rb3D));

    // Materials
    w.rbMatShowValues->setEnabled(!w.rbMatStacked->isChecked());
    // The flag stays set until the method ends. Each setText or setCheckState below emits
    // itemChanged, and without the flag a changed tick would lead that handler back into this
    // method.
    const TFlagScope updating(FisItemUpdating, true, false);
    TMemTable &table = w.kbmItemMaterials;
    // The layers' divisor goes in here; the num_imp fields are then passed to the charts as they
    // are.
    FillLayersTable(table, FLCAElement, Prefs(), dmLCA, LCADivisor(true));
    // Rows left over from a longer construction are dropped, and new rows start without items.
    gdItemMaterials->setRowCount(table.RecordCount());
    QList<TChartEntry> materials;
    for (int r = 0; r < table.RecordCount(); ++r) {
        const TMemRecordRef rec = table.RecordAt(r);
        const bool checked = rec.AsBoolean(QStringLiteral("checked"));
        const int colour = int(rec.AsInteger(QStringLiteral("color")));
        // Reuses the cell's item or creates it on first use, and returns it for further styling.
        // Since items survive from one refresh to the next, any style set on one must be set again
        // for each row, also when it goes back to normal.
        const auto cell = [this, r](int c, const QString &text) {
            auto *item = gdItemMaterials->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                gdItemMaterials->setItem(r, c, item);
            }
            item->setText(text);
            return item;
        };
        auto *tick = cell(0, QString());
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // The key by which the itemChanged handler finds this layer's record again.
        tick->setData(Qt::UserRole, rec.AsString(QStringLiteral("pird_id")));
        // The colour is stored with red in the lowest byte and blue in the third: 0x0000FF gives
        // red (255, 0, 0) and 0xFF0000 gives blue (0, 0, 255).
        tick->setData(Qt::DecorationRole, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        cell(1, rec.AsString(QStringLiteral("matname")));
        cell(2, QString::number(rec.AsInteger(QStringLiteral("section_id"))));
        auto *mass = cell(3, rec.AsString(QStringLiteral("massFinish")));
        QFont f = gdItemMaterials->font();
        // An LCA-only layer with its own mass.
        const bool ownMass = rec.AsString(QStringLiteral("thickness")) == QLatin1String("-");
        f.setBold(ownMass);
        mass->setFont(f);
        // The empty brush restores the default text colour on an item that was blue for another
        // layer before.
        mass->setForeground(ownMass ? QBrush(Qt::blue) : QBrush());
        // Indicators 1 to 4 go to columns 4 to 7, after the mass in column 3.
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
            cell(3 + p, rec.AsString(QStringLiteral("imp%1").arg(p)));
        // An unticked layer keeps its row in the grid and is left out of the charts alone.
        if (checked) {
            TChartEntry e;
            e.Name = rec.AsString(QStringLiteral("matname"));
            e.Colour = colour;
            for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
                e.Impacts[std::size_t(p - 1)] = rec.AsFloat(QStringLiteral("num_imp%1").arg(p));
            materials << e;
        }
    }
    QStringList footer;
    // The footer shows the whole construction's total with the construction's divisor. It is not a
    // sum of the rows above, and the ticks do not change it.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        footer << figure(p, out.impTotal[p] / d);
    gdItemMaterialsFooter->setText(AppTexts().Translate(QStringLiteral("total"), QStringLiteral("Total")) +
                                   QStringLiteral(": ") + footer.join(QStringLiteral("    ")));
    Results().DrawChartEntries(w.materialCharts, materials,
                               params(w.rbMatStacked, w.rbMatPie, w.rbMatShowValues, w.rbMat3D));
}

// Turns the flat code table into a menu of up to three levels, once. It relies on the record
// order: a parent has to come before its children, because each record is attached to the latest
// parent seen.
void TfmEditMaterials::BuildEcccMenu()
{
    // While the table does not exist, the flag stays unset, so a later call can still build the
    // menu.
    if (FEcccMenuBuilt || !dmECCCbat || !dmECCCbat->kbmECCCbat())
        return;
    FEcccMenuBuilt = true;
    TMemTable &t = *dmECCCbat->kbmECCCbat();
    static const char *const names[4] = {"name_fr", "name_de", "name_en", "name_it"};
    // Keeps the index within the four name fields; a language number of 5, for instance, would
    // read name_it.
    const int lang = std::clamp(AppTexts().ActiveLang(), 0, 3);
    QMenu *level0 = nullptr, *level1 = nullptr;
    for (int r = 0; r < t.RecordCount(); ++r) {
        const TMemRecordRef rec = t.RecordAt(r);
        if (rec.AsString(QStringLiteral("type")) != QLatin1String("mat"))
            continue;
        // EcccBatClick cuts the code off again at the first " - ", so the caption's form must not
        // change without it.
        const QString caption = rec.AsString(QStringLiteral("code")) + QStringLiteral(" - ") +
                                rec.AsString(QString::fromLatin1(names[lang]));
        // A sub-menu's own entry is its title: a click there does nothing.
        if (!rec.AsString(QStringLiteral("code_0")).isEmpty()) {
            level0 = pmECCCbat->addMenu(caption);
            // Without this reset, a third-level record following the new group directly would be
            // attached to a sub-menu of the previous group. Now it is skipped.
            level1 = nullptr;
            QAction *a = level0->menuAction();
            connect(a, &QAction::triggered, this,
                    [this, a] { Guarded(this, [this, a] { EcccBatClick(a); }); });
        } else if (!rec.AsString(QStringLiteral("code_1")).isEmpty()) {
            if (!level0)
                continue;
            level1 = level0->addMenu(caption);
            QAction *a = level1->menuAction();
            connect(a, &QAction::triggered, this,
                    [this, a] { Guarded(this, [this, a] { EcccBatClick(a); }); });
        } else if (!rec.AsString(QStringLiteral("code_2")).isEmpty()) {
            if (!level1)
                continue;
            QAction *a = level1->addAction(caption);
            connect(a, &QAction::triggered, this,
                    [this, a] { Guarded(this, [this, a] { EcccBatClick(a); }); });
        }
    }
    // Entries without children are plain entries: a menu with no entries
    // becomes one.
    const auto flatten = [this](QMenu *root, auto &&self) -> void {
        // The list returned by actions() is a copy, so replacing entries of root does not disturb
        // the loop. The lambda receives itself as an argument because it cannot name itself for
        // the recursion.
        for (QAction *a : root->actions()) {
            QMenu *sub = a->menu();
            if (!sub)
                continue;
            if (sub->actions().isEmpty()) {
                auto *plain = new QAction(sub->title(), root);
                // The plain entry is inserted while the old one is still there to mark the place;
                // removing the old one first would lose the position.
                root->insertAction(a, plain);
                root->removeAction(a);
                connect(plain, &QAction::triggered, this,
                        [this, plain] { Guarded(this, [this, plain] { EcccBatClick(plain); }); });
            } else
                self(sub, self);
        }
    };
    flatten(pmECCCbat, flatten);
}

// Writes the code of the clicked entry into the selected layer. Titles of sub-menus, and a
// selection that is not a layer, change nothing.
void TfmEditMaterials::EcccBatClick(QAction *item)
{
    if (!item || item->menu())
        return;
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    const QString caption = item->text();
    // The first separator counts, so a name may contain one itself: "X1 - Wall - outer" gives
    // "X1". A caption without a separator is taken whole.
    const int cut = caption.indexOf(QStringLiteral(" - "));
    FSections[place.Section].layers[place.Layer].eBKPh = cut < 0 ? caption : caption.left(cut);
    SectionsModel->Repaint();
    DrawConstruction(false);
}

void TfmEditMaterials::me__EcccBatDefaultClick()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    // An empty code stands for the default one.
    FSections[place.Section].layers[place.Layer].eBKPh.clear();
    SectionsModel->Repaint();
    // The default code may give the layer another life span.
    DrawConstruction(false);
}

void TfmEditMaterials::me__LifespanDefaultClick()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    // A life span of 0 stands for the default, not for a life of no years.
    FSections[place.Section].layers[place.Layer].Lifespan = 0;
    DrawConstruction(false);
    SectionsModel->Repaint();
}

void TfmEditMaterials::acLayer__MaterialLCAExecute()
{
    const TLayerPlace place = SelectedPlace();
    if (place.IsLayer())
        ShowLayerLCA(place.Section, place.Layer);
}

// Opens the LCA view of a layer given by its place in the tree. That place need not be its index
// among the section's materials, so the material is looked up by originalLayerID; the first match
// is shown, and without one nothing happens.
void TfmEditMaterials::ShowLayerLCA(int section, int layer)
{
    // The section index comes from the tree's selection, while the results may hold fewer sections
    // than the tree.
    if (section < 0 || section >= FLCAElement.sections.size())
        return;
    for (const TLCAMaterial &m : FLCAElement.sections[section].materials)
        if (m.input.originalLayerID == layer) {
            Results().ShowLayerLCA(m);
            return;
        }
}
