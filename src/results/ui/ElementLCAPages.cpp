/*
 * Builds the controls of the element and window LCA pages: divisor boxes, number grids, phase
 * boxes, chart sets and, for the element, the headline, the building physics and the layers. The
 * constructors do nearly all the work, through local helpers that create a group of controls, name
 * them and store their pointers in the page's members. No impact is computed here and no switch is
 * connected: code that fills the pages writes into the models, labels and charts once a page
 * exists. The object names count as much as the pointers, since controls are also looked up by
 * name. On the element page one in-memory table of layers feeds both the layer grid and the
 * selection list beside the charts.
 */
#include "results/ui/ElementLCAPages.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ResultTabs.h"
#include "results/ui/SelectionGrid.h"

#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/ScrollAreas.h"
#include "meImpacts/LCAPrefs.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Hands back the same pointer with its own type, so that a widget can be created, named and passed
// on in one expression.
template <class W> W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The initial state is set before the caller gets the box, so no slot of the page can be run by
// it.
QCheckBox *Box(QWidget *parent, const QString &name, const QString &caption, bool checked)
{
    auto *box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

// Makes a read-only grid of five columns without headers. The model comes back through the
// reference, whose former value is overwritten. It belongs to parent and not to the view, so
// deleting the view alone leaves the model alive.
QTableView *NumGrid(QWidget *parent, const QString &name, QStandardItemModel *&model, int rows)
{
    model = new QStandardItemModel(rows, 5, parent);
    // Each cell gets an item now, so code that fills the grid can set texts through model->item(r,
    // c) and keep the alignment. A row or column added later has no items: item() returns null
    // there until one is set.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 5; ++c) {
            auto *item = new QStandardItem;
            // Column 0 is aligned as row captions, the other four as numbers.
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            model->setItem(r, c, item);
        }
    auto *view = Named(new QTableView(parent), name);
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The pages compute the height of their phase grids from this 22: change it there too.
    view->verticalHeader()->setDefaultSectionSize(22);
    // The columns share the width of the view equally, so widths set on single columns have no
    // effect.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return view;
}

// The phase boxes under a prefix ("ckItem__", "ckWin__"), their swatches
// under another ("imItem", "imWin").
QGroupBox *PhaseBoxes(QWidget *parent, const QString &prefix, const QString &swatchPrefix, TPhaseBoxes &boxes)
{
    // The prefix names the group as well as its boxes: "ckItem__" gives "ckItem__Phases" and
    // "ckItem__Manufacturing". The boxes and swatches are children of the group, which ChartSet
    // then places beside its charts.
    auto *group = Named(new QGroupBox(QStringLiteral("Phases"), parent), prefix + QStringLiteral("Phases"));
    auto *l = new QGridLayout(group);
    boxes.manufacturing =
        Box(group, prefix + QStringLiteral("Manufacturing"), QStringLiteral("Fabrication"), true);
    boxes.replacement =
        Box(group, prefix + QStringLiteral("Replacement"), QStringLiteral("Remplacement"), true);
    boxes.elimination =
        Box(group, prefix + QStringLiteral("Elimination"), QStringLiteral("Elimination"), true);
    boxes.transport = Box(group, prefix + QStringLiteral("Transport"), QStringLiteral("Transport"), true);
    // The total alone starts unchecked.
    boxes.total = Box(group, prefix + QStringLiteral("Total"), QStringLiteral("Total"), false);
    // These names, the list of boxes in the loop and the colours in PaintSwatches go by the same
    // order. A phase added or moved in one of them must be added or moved in all, and the swatches
    // array sized to match.
    const char *names[] = {"Manufacturing", "Replacement", "Elimination", "Transport", "Total"};
    int row = 0;
    for (QCheckBox *b :
         {boxes.manufacturing, boxes.replacement, boxes.elimination, boxes.transport, boxes.total}) {
        // Row 0 under "imItem" gives "imItemManufacturing". The label stays blank until
        // PaintSwatches is called.
        auto *swatch = Named(new QLabel(group), swatchPrefix + QString::fromLatin1(names[row]));
        swatch->setFixedSize(14, 14);
        boxes.swatches[std::size_t(row)] = swatch;
        l->addWidget(swatch, row, 0);
        l->addWidget(b, row, 1);
        ++row;
    }
    // After the loop row is 5, an empty row: it takes the spare height, so the boxes stay together
    // at the top.
    l->setRowStretch(row, 1);
    return group;
}

// Display options and four charts; names are prefix + "ShowValues" etc.,
// the charts chartPrefix + first .. first + 3.
QWidget *ChartSet(QWidget *parent, const QString &prefix, const QString &showValues, const QString &d3,
                  const QString &chartPrefix, int first, TChartSet &set, QGroupBox *extra)
{
    // Lays out a narrow column of options on the left and the charts on the right, and fills set
    // with the pointers. Called with "ItemPhases__" and "ShowValues", it names the first box
    // "ckItemPhases__ShowValues".
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    auto *side = new QVBoxLayout;
    auto *options = Named(new QGroupBox(QStringLiteral("Options d'affichage"), w),
                          QStringLiteral("gb") + prefix + QStringLiteral("DisplayOptions"));
    auto *o = new QVBoxLayout(options);
    // The endings of these two names come from the caller because their case differs between sets
    // ("showvalues", "3d"), and a lookup by object name is case sensitive.
    set.showValues =
        Box(options, QStringLiteral("ck") + prefix + showValues, QStringLiteral("Valeurs numériques"), false);
    set.d3 = Box(options, QStringLiteral("ck") + prefix + d3, QStringLiteral("3-D"), false);
    // The three radio buttons exclude one another because they share the parent options. A button
    // of this choice created under another parent would be left out of the exclusion, and two sets
    // on one page do not disturb each other.
    set.separated = Named(new QRadioButton(QStringLiteral("Separated"), options),
                          QStringLiteral("rb") + prefix + QStringLiteral("Separated"));
    set.stacked = Named(new QRadioButton(QStringLiteral("Stacked"), options),
                        QStringLiteral("rb") + prefix + QStringLiteral("Stacked"));
    set.pie = Named(new QRadioButton(QStringLiteral("Pie"), options),
                    QStringLiteral("rb") + prefix + QStringLiteral("Pie"));
    // One button must be checked from the start, as Qt does not check one by itself. After that
    // the user can change the choice but not empty it.
    set.separated->setChecked(true);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{set.showValues, set.d3, set.separated,
                                                                       set.stacked, set.pie})
        o->addWidget(b);
    side->addWidget(options);
    // The extra group, if there is one, goes under the options and becomes a child of w once the
    // layouts are joined. The window's components pass null.
    if (extra)
        side->addWidget(extra);
    side->addStretch(1);
    l->addLayout(side);
    auto *grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        // The array counts from 0 and the names from first: with "tcItemPhases" and 1, charts[0]
        // is "tcItemPhases1" and charts[3] "tcItemPhases4". They fill two rows of two, so i = 2
        // lands in row 1, column 0.
        set.charts[std::size_t(i)] = new TLCAChartWidget(chartPrefix + QString::number(first + i), w);
        grid->addWidget(set.charts[std::size_t(i)], i / 2, i % 2);
    }
    // The charts take the width that is left, and the options keep to what they need.
    l->addLayout(grid, 1);
    return w;
}

// Unlike the element page's own list, this one holds all three radio buttons of a set, so the
// checked one can be read directly.
QList<QAbstractButton *> SetSwitches(const TChartSet &s)
{
    return {s.separated, s.stacked, s.pie, s.d3, s.showValues};
}

} // namespace

void TPhaseBoxes::PaintSwatches(const TLCAPrefs &prefs)
{
    // One colour for each swatch, in the order in which PhaseBoxes stores them; the total takes
    // colTotalMaterials. The loop runs over the swatches, so this list may not be shorter than
    // that array. Swatches not yet created are skipped, so the call does nothing on an empty
    // TPhaseBoxes.
    const int colours[] = {prefs.colManufacturing, prefs.colReplacement, prefs.colElimination,
                           prefs.colTransport, prefs.colTotalMaterials};
    for (std::size_t i = 0; i < swatches.size(); ++i)
        if (swatches[i])
            DrawColorSwatch(swatches[i], colours[i], Qt::SolidPattern);
}

// The four pointers are used unchecked, so ChartSet must have filled the set first.
void TChartSet::Render()
{
    for (TLCAChartWidget *c : charts)
        c->Render();
}

// The fields are all added before Open, which comes last. The grids and their cell colouring find
// the fields by these names, so a rename here must be repeated in the column lists of
// TElementLCAPage.
void DefineLayersTable(TMemTable &table)
{
    table.AddField(QStringLiteral("pird_id"), TFieldType::ftString, 100);
    table.AddField(QStringLiteral("section_id"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("layer_id"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("GUID"), TFieldType::ftString, 255);
    table.AddField(QStringLiteral("Name"), TFieldType::ftString, 255);
    table.AddField(QStringLiteral("color"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("checked"), TFieldType::ftBoolean);
    table.AddField(QStringLiteral("category"), TFieldType::ftInteger);
    // Gives imp1 to imp4 as text and num_imp1 to num_imp4 as numbers. The layer grid shows the
    // text fields, so a value changed in one form has to be changed in the other as well. The same
    // holds for area, thickness, massFinish and weight below.
    for (int i = 1; i <= 4; ++i)
        table.AddField(QStringLiteral("imp") + QString::number(i), TFieldType::ftString, 20);
    for (int i = 1; i <= 4; ++i)
        table.AddField(QStringLiteral("num_imp") + QString::number(i), TFieldType::ftFloat);
    for (const char *f : {"area", "thickness", "massFinish", "weight"})
        table.AddField(QString::fromLatin1(f), TFieldType::ftString, 20);
    for (const char *f : {"num_area", "num_thickness", "num_massFinish", "num_weight"})
        table.AddField(QString::fromLatin1(f), TFieldType::ftFloat);
    table.AddField(QStringLiteral("Structure"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("matname"), TFieldType::ftString, 255);
    table.Open();
}

TElementLCAPage::TElementLCAPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paItemLCA"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    ck__ImpactsByM2Item =
        Box(this, QStringLiteral("ck__ImpactsByM2Item"), QStringLiteral("Par m² d'élément"), false);
    ckItem__ImpactsByM2SRE =
        Box(this, QStringLiteral("ckItem__ImpactsByM2SRE"), QStringLiteral("Par m² SRE"), false);
    ckItem__ImpactsByYear =
        Box(this, QStringLiteral("ckItem__ImpactsByYear"), QStringLiteral("Par année"), false);
    top->addWidget(ck__ImpactsByM2Item);
    top->addWidget(ckItem__ImpactsByM2SRE);
    top->addWidget(ckItem__ImpactsByYear);
    top->addStretch(1);
    layout->addLayout(top);
    laItemLifespanNote = Named(new QLabel(this), QStringLiteral("laItemLifespanNote"));
    // Plain text keeps Qt from reading a note that holds characters such as < or & as rich text.
    laItemLifespanNote->setTextFormat(Qt::PlainText);
    laItemLifespanNote->setWordWrap(true);
    // While hidden, the note takes no height in the layout.
    laItemLifespanNote->setVisible(false);
    layout->addWidget(laItemLifespanNote);

    // Headline and building physics.
    auto *head = new QGridLayout;
    auto *caption = Named(new QLabel(QStringLiteral("Impacts par m² d'élément et par année"), this),
                          QStringLiteral("la__ItemImpactsByM2Year"));
    head->addWidget(caption, 0, 0, 1, 4);
    // Index k holds the label named k + 1: laItem[0] is "laItem1". The labels stand under the
    // caption, which spans the same four columns.
    for (int k = 0; k < 4; ++k) {
        laItem[std::size_t(k)] = Named(new QLabel(this), QStringLiteral("laItem") + QString::number(k + 1));
        head->addWidget(laItem[std::size_t(k)], 1, k);
    }
    auto *physics =
        Named(new QGroupBox(QStringLiteral("Physique du bâtiment"), this), QStringLiteral("gbItem__Physics"));
    auto *p = new QGridLayout(physics);
    laValUStatic = Named(new QLabel(physics), QStringLiteral("laValUStatic"));
    laValUDynamic = Named(new QLabel(physics), QStringLiteral("laValUDynamic"));
    laCapTherm = Named(new QLabel(physics), QStringLiteral("laCapTherm"));
    laGlaserEval = Named(new QLabel(physics), QStringLiteral("laGlaserEval"));
    // A verdict, or the reason there is none, is read whole on more lines
    // rather than widening the page.
    laGlaserEval->setWordWrap(true);
    // The sign has a column of its own beside the verdict, so showing or hiding it leaves the text
    // of laGlaserEval alone.
    imGlaserWarning = Named(new QLabel(QStringLiteral("⚠"), physics), QStringLiteral("imGlaserWarning"));
    imGlaserWarning->setVisible(false);
    // The list is empty here: whoever fills the page must add the months.
    cbGlaserWantedMonth = Named(new QComboBox(physics), QStringLiteral("cbGlaserWantedMonth"));
    p->addWidget(Named(new QLabel(QStringLiteral("Valeur U"), physics), QStringLiteral("la__UValueStatic")),
                 0, 0);
    p->addWidget(laValUStatic, 0, 1);
    p->addWidget(
        Named(new QLabel(QStringLiteral("Valeur U dynamique"), physics), QStringLiteral("la__UValueDynamic")),
        1, 0);
    p->addWidget(laValUDynamic, 1, 1);
    p->addWidget(
        Named(new QLabel(QStringLiteral("Capacité thermique"), physics), QStringLiteral("la__CapTherm")), 2,
        0);
    p->addWidget(laCapTherm, 2, 1);
    p->addWidget(Named(new QLabel(QStringLiteral("Condensation"), physics), QStringLiteral("la__GlaserEval")),
                 3, 0);
    p->addWidget(laGlaserEval, 3, 1);
    p->addWidget(imGlaserWarning, 3, 2);
    p->addWidget(cbGlaserWantedMonth, 4, 1);
    // The group takes column 4 over both rows, to the right of the caption and the four values.
    head->addWidget(physics, 0, 4, 2, 1);
    layout->addLayout(head);

    auto *tabs = Named(new QTabWidget(this), QStringLiteral("pcItemLCA"));
    // Phases.
    auto *phaseTab = Named(new QWidget, QStringLiteral("tsItemLCA__Phases"));
    // The layout sits on the widget that ScrollingContent returns. Controls created with phaseTab
    // as parent become children of that widget when they are added, so look for them by name under
    // the tab and not among its direct children.
    auto *pl = new QVBoxLayout(ScrollingContent(phaseTab));
    gdItemLCANum = NumGrid(phaseTab, QStringLiteral("gdItemLCANum"), gdItemLCANumModel, 6);
    // Six rows of 22 pixels and 4 more, 136 in all: the whole table shows without scrolling within
    // itself.
    gdItemLCANum->setFixedHeight(6 * 22 + 4);
    pl->addWidget(gdItemLCANum);
    // The inner call to PhaseBoxes fills phases and returns its group, which ChartSet puts under
    // the display options. This one statement thus sets both phases and phaseCharts.
    pl->addWidget(
        ChartSet(phaseTab, QStringLiteral("ItemPhases__"), QStringLiteral("ShowValues"), QStringLiteral("3D"),
                 QStringLiteral("tcItemPhases"), 1, phaseCharts,
                 PhaseBoxes(phaseTab, QStringLiteral("ckItem__"), QStringLiteral("imItem"), phases)),
        1);
    AddResultTab(tabs, phaseTab, QStringLiteral("Phases"));

    // Layers.
    auto *matTab = Named(new QWidget, QStringLiteral("tsItemLCA__Materials"));
    auto *ml = new QVBoxLayout(ScrollingContent(matTab));
    // The table gets its fields before the two models below are built on it. Both hold its
    // address, so it has to remain the same member for as long as they live.
    DefineLayersTable(kbmItemMaterials);
    using TCol = TSelectionGridModel::TColumn;
    using TKind = TSelectionGridModel::TColumnKind;
    // The impact columns get empty headings here. Their position matters too: the cell roles and
    // the stretched section below refer to the name as column 2, so a column put before it shifts
    // both.
    dgItemMaterialsModel =
        new TSelectionGridModel(&kbmItemMaterials,
                                {TCol{TKind::Field, QStringLiteral("area"), QStringLiteral("Surface")},
                                 TCol{TKind::Field, QStringLiteral("thickness"), QStringLiteral("Epaisseur")},
                                 TCol{TKind::Field, QStringLiteral("Name"), QStringLiteral("Matériau")},
                                 TCol{TKind::Field, QStringLiteral("imp1"), QString()},
                                 TCol{TKind::Field, QStringLiteral("imp2"), QString()},
                                 TCol{TKind::Field, QStringLiteral("imp3"), QString()},
                                 TCol{TKind::Field, QStringLiteral("imp4"), QString()}},
                                this);
    dgItemMaterialsModel->CellRole = [this](int row, int column, int role) -> QVariant {
        // Layers counted by thickness stand out from those counted by mass.
        if (column != 2 || (role != Qt::FontRole && role != Qt::ForegroundRole))
            return {};
        // The test is on the text, and just a dash counts as no thickness. A layer with "0.20" has
        // its name in bold blue and one with "-" keeps the plain look; an empty text would also
        // give bold blue.
        if (kbmItemMaterials.RecordAt(row).Value(QStringLiteral("thickness")).toString() ==
            QLatin1String("-"))
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::blue);
        // Starts from the font of the page, so the bold names follow its family and size.
        QFont f = font();
        f.setBold(true);
        return f;
    };
    dgItemMaterials = Named(new QTableView(matTab), QStringLiteral("dgItemMaterials"));
    dgItemMaterials->setModel(dgItemMaterialsModel);
    dgItemMaterials->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgItemMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgItemMaterials->verticalHeader()->hide();
    dgItemMaterials->horizontalHeader()->setSectionsClickable(true);
    dgItemMaterials->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // A few layers stay in sight when the page is short.
    dgItemMaterials->setMinimumHeight(dgItemMaterials->horizontalHeader()->sizeHint().height() +
                                      5 * dgItemMaterials->verticalHeader()->defaultSectionSize() +
                                      2 * dgItemMaterials->frameWidth());
    ml->addWidget(dgItemMaterials, 1);
    // The object name differs from the member's: a lookup by name needs
    // "grdFooterItemMatsCalculate".
    laItemMatsFooter = Named(new QLabel(matTab), QStringLiteral("grdFooterItemMatsCalculate"));
    laItemMatsFooter->setAlignment(Qt::AlignRight);
    ml->addWidget(laItemMatsFooter);
    // A second model over the same records, so the layers are not copied: its check boxes stand
    // for the field "checked" and its swatches for "color". Both grids therefore depend on the one
    // table being filled.
    dgItemMaterialsSelectModel =
        new TSelectionGridModel(&kbmItemMaterials,
                                {TCol{TKind::Check, QStringLiteral("checked"), QString()},
                                 TCol{TKind::Swatch, QStringLiteral("color"), QString()},
                                 TCol{TKind::Field, QStringLiteral("Name"), QString()}},
                                this);
    // Created without a parent; the layout of selectBox adopts it below.
    dgItemMaterialsSelect = Named(new QTableView, QStringLiteral("dgItemMaterialsSelect"));
    dgItemMaterialsSelect->setModel(dgItemMaterialsSelectModel);
    dgItemMaterialsSelect->horizontalHeader()->hide();
    dgItemMaterialsSelect->verticalHeader()->hide();
    dgItemMaterialsSelect->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Widths for the check box and the swatch; the name, column 2, stretches over the rest.
    dgItemMaterialsSelect->setColumnWidth(0, 24);
    dgItemMaterialsSelect->setColumnWidth(1, 20);
    // The names give way to the charts beside them, whose values must show
    // whole; a name cut shows whole in its tooltip.
    dgItemMaterialsSelect->setMinimumWidth(160);
    auto *selectBox =
        Named(new QGroupBox(QStringLiteral("Matériaux"), matTab), QStringLiteral("gbItem__MatsSelect"));
    auto *sl = new QVBoxLayout(selectBox);
    sl->addWidget(dgItemMaterialsSelect);
    // With stretch 2 against 1 for the grid, the charts get about two thirds of the spare height.
    // The selection list takes the place that the phase boxes have on the other tab.
    ml->addWidget(ChartSet(matTab, QStringLiteral("ItemMats__"), QStringLiteral("showvalues"),
                           QStringLiteral("3D"), QStringLiteral("tcLCAItemMat"), 1, matCharts, selectBox),
                  2);
    AddResultTab(tabs, matTab, QStringLiteral("Matériaux"));
    layout->addWidget(tabs, 1);
}

// When separated and pie are both restored as false, stacked has to be checked explicitly: Qt
// ignores setChecked(false) on the checked button of an exclusive group. The phase boxes and the
// phase charts are not in this list.
QList<QAbstractButton *> TElementLCAPage::StoredSwitches() const
{
    // Of the materials view only these: a group of radio buttons always
    // has one checked, Stacked when both read false.
    return {matCharts.separated, matCharts.pie,          matCharts.d3,         matCharts.showValues,
            ck__ImpactsByM2Item, ckItem__ImpactsByM2SRE, ckItem__ImpactsByYear};
}

// Follows the element page without its headline and physics. Its member and object names carry Win
// where the other page has Item.
TWindowLCAPage::TWindowLCAPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paWinLCA"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    ck__ImpactsByM2Win =
        Box(this, QStringLiteral("ck__ImpactsByM2Win"), QStringLiteral("Par m² de fenêtre"), false);
    ckWin__ImpactsByM2SRE =
        Box(this, QStringLiteral("ckWin__ImpactsByM2SRE"), QStringLiteral("Par m² SRE"), false);
    ckWin__ImpactsByYear =
        Box(this, QStringLiteral("ckWin__ImpactsByYear"), QStringLiteral("Par année"), false);
    top->addWidget(ck__ImpactsByM2Win);
    top->addWidget(ckWin__ImpactsByM2SRE);
    top->addWidget(ckWin__ImpactsByYear);
    top->addStretch(1);
    layout->addLayout(top);
    laWinLifespanNote = Named(new QLabel(this), QStringLiteral("laWinLifespanNote"));
    laWinLifespanNote->setTextFormat(Qt::PlainText);
    laWinLifespanNote->setWordWrap(true);
    laWinLifespanNote->setVisible(false);
    layout->addWidget(laWinLifespanNote);

    auto *tabs = Named(new QTabWidget(this), QStringLiteral("pcWinLCA"));
    auto *phaseTab = Named(new QWidget, QStringLiteral("tsWinLCA__Phases"));
    auto *pl = new QVBoxLayout(ScrollingContent(phaseTab));
    // The units of the window's own values per m², which the window page
    // shows above its fields: hidden until it takes them.
    for (int k = 0; k < 4; ++k) {
        // These labels are children of the page but in no layout. Shown as they are, they would
        // lie over the page's top left corner, so they stay hidden until another page has placed
        // them.
        laUserLCAIndicator[std::size_t(k)] =
            Named(new QLabel(this), QStringLiteral("laUserLCAIndicator") + QString::number(k + 1));
        laUserLCAIndicator[std::size_t(k)]->setVisible(false);
    }
    gdWinLCANum = NumGrid(phaseTab, QStringLiteral("gdWinLCANum"), gdWinLCANumModel, 6);
    // The same 136 pixels as on the element page, for six rows of 22.
    gdWinLCANum->setFixedHeight(6 * 22 + 4);
    pl->addWidget(gdWinLCANum);
    pl->addWidget(ChartSet(phaseTab, QStringLiteral("WinPhases__"), QStringLiteral("ShowValues"),
                           QStringLiteral("3D"), QStringLiteral("tcWinPhases"), 1, phaseCharts,
                           PhaseBoxes(phaseTab, QStringLiteral("ckWin__"), QStringLiteral("imWin"), phases)),
                  1);
    AddResultTab(tabs, phaseTab, QStringLiteral("Phases"));

    auto *matTab = Named(new QWidget, QStringLiteral("tsWinLCA__Components"));
    auto *ml = new QVBoxLayout(ScrollingContent(matTab));
    // Starts with a single row, as the number of components is not known yet.
    gdWinMatsNum = NumGrid(matTab, QStringLiteral("gdWinMatsNum"), gdWinMatsNumModel, 1);
    // NumGrid made items for five columns, so the sixth has none: item(0, 5) is null until one is
    // set, and its alignment has to be given then.
    gdWinMatsNumModel->setColumnCount(6);
    // A maximum and not a fixed height, since the rows vary: seven rows of 22 make 154 pixels and
    // still fit, and more of them scroll within the grid.
    gdWinMatsNum->setMaximumHeight(160);
    ml->addWidget(gdWinMatsNum);
    // The ending "3d" is lower case here, giving "ckWinMats__3d". No group goes under the options,
    // since this page has no list for choosing components.
    ml->addWidget(ChartSet(matTab, QStringLiteral("WinMats__"), QStringLiteral("ShowValues"),
                           QStringLiteral("3d"), QStringLiteral("tcLCAWinMat"), 1, matCharts, nullptr),
                  1);
    AddResultTab(tabs, matTab, QStringLiteral("Composants"));
    layout->addWidget(tabs, 1);
}

// Gives 18 switches: five phase boxes, five for each of the two chart sets and three divisors. The
// phases come in another order than in TPhaseBoxes, with transport second, so a position in this
// list is not an index into swatches.
QList<QAbstractButton *> TWindowLCAPage::StoredSwitches() const
{
    QList<QAbstractButton *> list{phases.manufacturing, phases.transport, phases.replacement,
                                  phases.elimination, phases.total};
    list << SetSwitches(phaseCharts) << SetSwitches(matCharts);
    list << ck__ImpactsByM2Win << ckWin__ImpactsByM2SRE << ckWin__ImpactsByYear;
    return list;
}
