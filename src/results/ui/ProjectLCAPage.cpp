/*
 * Builds the page that shows a project's life-cycle results: target values with gauges, phase
 * charts with their legend, and a table of figures. It calculates nothing itself; it creates empty
 * widgets and translates between them and plain records. Legend and ChartOptions read the switches
 * into such records, ApplyLegend writes back what may be enabled or shown, and PaintSwatches
 * colours the legend. The component and total lists, filled while the charts tab is built, give
 * these methods a common order of groups and entries.
 */
#include "results/ui/ProjectLCAPage.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/GaugeWidgets.h"

#include "common/AppTexts.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/ScrollAreas.h"
#include "common/widgets/SimplePageControl.h"
#include "meImpacts/LCAPrefs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *Swatch(QWidget *parent, const char *name)
{
    // The label stays blank until PaintSwatches draws the phase's colour on it.
    auto *label = Named(new QLabel(parent), name);
    label->setFixedSize(14, 14);
    return label;
}

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = Named(new QLabel(parent), name);
    // Lets the user select a figure with the mouse and copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A legend row: the check box and its swatch.
QCheckBox *LegendBox(QWidget *parent, QGridLayout *grid, int row, const char *name, const QString &caption,
                     QLabel *&swatch, const char *swatchName)
{
    // The new swatch is handed back through the reference argument, so one call sets two members
    // of the page. The box starts checked. Swatch and box go into columns 0 and 1 of the group's
    // grid, whose second column takes the spare width.
    auto *box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(true);
    swatch = Swatch(parent, swatchName);
    grid->addWidget(swatch, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

} // namespace

// The three tab builders must run before anything that uses their widgets, as they fill the member
// pointers. The signal is connected near the end for the same reason.
TProjectLCAPage::TProjectLCAPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paProjectLCA"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    ckProj__ImpactsByM2SRE =
        Named(new QCheckBox(QStringLiteral("Par m² SRE"), this), "ckProj__ImpactsByM2SRE");
    ckProj__ImpactsByYear = Named(new QCheckBox(QStringLiteral("Par année"), this), "ckProj__ImpactsByYear");
    top->addWidget(ckProj__ImpactsByM2SRE);
    top->addWidget(ckProj__ImpactsByYear);
    top->addStretch(1);
    layout->addLayout(top);

    pcProjLifeCycle = Named(new QTabWidget(this), "pcProjLifeCycle");
    tsProjLCAHome = CreateTargetTab();
    tsProjLCACharts = CreateChartsTab();
    tsProjLCANum = CreateNumericTab();
    // The titles are left empty here; RetranslateTabs sets them at the end of the constructor and
    // can be called again after a change of language. It goes by index, so the order of these
    // three calls must match it.
    pcProjLifeCycle->addTab(tsProjLCAHome, QString());
    pcProjLifeCycle->addTab(tsProjLCACharts, QString());
    pcProjLifeCycle->addTab(tsProjLCANum, QString());
    pcProjLifeCycle->setCurrentIndex(0);
    layout->addWidget(pcProjLifeCycle, 1);
    laProjLCANotComputed = Named(new QLabel(this), "laProjLCANotComputed");
    // It names elements: the user's text, never markup.
    laProjLCANotComputed->setTextFormat(Qt::PlainText);
    laProjLCANotComputed->setWordWrap(true);
    laProjLCANotComputed->setVisible(false);
    layout->addWidget(laProjLCANotComputed);
    // Adding the first tab already emits currentChanged, and the slot reads both note labels.
    // Connected any earlier, it would use laProjLCANotComputed before that label exists.
    connect(pcProjLifeCycle, &QTabWidget::currentChanged, this, &TProjectLCAPage::PlaceNotComputedNote);
    RetranslateTabs();
}

// Both labels get the same text, and the current tab decides which one is seen. An empty note
// hides both.
void TProjectLCAPage::ShowNotComputedNote(const QString &note)
{
    laTargetsNotComputed->setText(note);
    laProjLCANotComputed->setText(note);
    PlaceNotComputedNote();
}

// Shows the note once, whatever the tab. The targets tab has its own label above the gauges, so
// the one below the tabs is hidden there and appears on the other two. The inner label needs no
// test of the tab because it disappears with its page.
void TProjectLCAPage::PlaceNotComputedNote()
{
    const bool targets = pcProjLifeCycle->currentWidget() == tsProjLCAHome;
    const bool leftOut = !laTargetsNotComputed->text().isEmpty();
    laTargetsNotComputed->setVisible(leftOut);
    laProjLCANotComputed->setVisible(leftOut && !targets);
}

// Builds both forms of the target display, one sheet for Minergie-ECO and SNBS and one for the
// 2000-watt targets, in a page control that shows one of them at a time. The gauges, labels and
// thumbs are stored in the page's members for later filling.
QWidget *TProjectLCAPage::CreateTargetTab()
{
    auto *tab = Named(new QWidget, "tsProjLCAHome");
    auto *layout = new QVBoxLayout(tab);
    laTargetsNotComputed = Named(new QLabel(tab), "laTargetsNotComputed");
    // It names elements: the user's text, never markup.
    laTargetsNotComputed->setTextFormat(Qt::PlainText);
    laTargetsNotComputed->setWordWrap(true);
    laTargetsNotComputed->setVisible(false);
    layout->addWidget(laTargetsNotComputed);
    pcProjectLimits = Named(new TSimplePageControl(tab), "pcProjectLimits");
    layout->addWidget(pcProjectLimits, 1);

    // Minergie-ECO and SNBS: one column per indicator.
    tsProjectLimitsMECO = Named(new TSimpleSheet(pcProjectLimits), "tsProjectLimitsMECO");
    auto *meco = new QHBoxLayout(tsProjectLimitsMECO);
    // One indicator's column, described by references to the page's pointer members: what the loop
    // below creates through them lands directly in the page.
    struct TColumn {
        QWidget *box;
        QLabel *&total, *&limit1, *&limit2;
        TGaugeChartWidget *&gauge;
        TRatingPanelsWidget *&panels;
        TThumbImage *&thumbs;
        // In the order total, first limit, second limit, gauge, panels, thumbs; the loop picks
        // them by these positions, 0 to 5.
        const char *names[6];
        int suffix;
    };
    auto *nreBox = Named(new QWidget(tsProjectLimitsMECO), "paLimitsMECONRE");
    gbLimitsMECOGWP = Named(new QGroupBox(tsProjectLimitsMECO), "gbLimitsMECOGWP");
    TColumn columns[] = {
        {nreBox,
         laTotalNRE,
         laLimitNRE1,
         laLimitNRE2,
         tcMECO,
         paSNBS_NRE,
         imThumbsNRE,
         {"laTotalNRE", "laLimitNRE1", "laLimitNRE2", "tcMECO", "paSNBS_NRE", "imThumbsNRE"},
         1},
        {gbLimitsMECOGWP,
         laTotalGWP,
         laLimitGWP1,
         laLimitGWP2,
         tcSNBCH,
         paSNBS_GWP,
         imThumbsGWP,
         {"laTotalGWP", "laLimitGWP1", "laLimitGWP2", "tcSNBCH", "paSNBS_GWP", "imThumbsGWP"},
         2},
    };
    for (TColumn &c : columns) {
        auto *col = new QVBoxLayout(c.box);
        auto *values = new QGridLayout;
        // The suffix keeps the caption names apart: "la__Total__1" in the first column,
        // "la__Total__2" in the second. The 2000-watt sheet continues the target captions with 3
        // and 4.
        const QString n = QString::number(c.suffix);
        const struct {
            const char *caption, *name;
        } captions[] = {{"Total", "la__Total__"},
                        {"Valeur cible", "la__TargetValue__"},
                        {"Valeur limite", "la__LimitValue__"}};
        for (int row = 0; row < 3; ++row) {
            auto *caption = new QLabel(QString::fromLatin1(captions[row].caption), c.box);
            caption->setObjectName(QString::fromLatin1(captions[row].name) + n);
            // A narrow column breaks its captions onto two lines, so that
            // the figures beside them keep their units whole.
            caption->setWordWrap(true);
            values->addWidget(caption, row, 0);
        }
        c.total = ValueLabel(c.box, c.names[0]);
        c.limit1 = ValueLabel(c.box, c.names[1]);
        c.limit2 = ValueLabel(c.box, c.names[2]);
        values->addWidget(c.total, 0, 1);
        values->addWidget(c.limit1, 1, 1);
        values->addWidget(c.limit2, 2, 1);
        // The figures take the spare width, while the captions beside them may wrap.
        values->setColumnStretch(1, 1);
        c.thumbs = new TThumbImage(QString::fromLatin1(c.names[5]), 70, c.box);
        // Placed in the third column and spanning all three value rows.
        values->addWidget(c.thumbs, 0, 2, 3, 1);
        col->addLayout(values);
        c.gauge = new TGaugeChartWidget(QString::fromLatin1(c.names[3]), c.box);
        c.gauge->setMinimumHeight(110);
        col->addWidget(c.gauge);
        c.panels = new TRatingPanelsWidget(QString::fromLatin1(c.names[4]), c.box);
        col->addWidget(c.panels);
        col->addStretch(1);
        // Passes on a change of a gauge's geometry, so whoever listens to the page need not know
        // the single gauges.
        connect(c.gauge, &TGaugeChartWidget::geometryChanged, this,
                &TProjectLCAPage::targetGaugeGeometryChanged);
        // Equal stretch gives both indicators the same share of the width.
        meco->addWidget(c.box, 1);
    }

    // 2000-watt: construction, operation and total of each indicator.
    tsProjectLimitsSIA2040 = Named(new TSimpleSheet(pcProjectLimits), "tsProjectLimitsSIA2040");
    auto *grid = new QGridLayout(tsProjectLimitsSIA2040);
    const char *heads[] = {"la__SIA2040Construction", "la__SIA2040Operation", "la__SIA2040Total"};
    const QString headTexts[] = {QStringLiteral("Construction"), QStringLiteral("Exploitation"),
                                 QStringLiteral("Total")};
    for (int c = 0; c < 3; ++c) {
        auto *head = Named(new QLabel(headTexts[c], tsProjectLimitsSIA2040), heads[c]);
        head->setAlignment(Qt::AlignCenter);
        // Shifted by one, because grid column 0 holds the row heads with the target caption and
        // the thumbs.
        grid->addWidget(head, 0, c + 1);
    }
    // One indicator's row, again with references to the page's members. The names list three
    // gauges, then three labels, then the thumbs, so column c uses names[c] for its gauge and
    // names[3 + c] for its label.
    struct TRow {
        TGaugeChartWidget *&gauges0, *&gauges1, *&gauges2;
        QLabel *&labels0, *&labels1, *&labels2;
        TThumbImage *&thumbs;
        const char *names[7];
    } rows[] = {
        {tc2040nreConst,
         tc2040nreExpl,
         tc2040nreTot,
         laLimit2040nreConst,
         laLimit2040nreExpl,
         laLimit2040nreTotal,
         imThumbs2040_NRE,
         {"tc2040nreConst", "tc2040nreExpl", "tc2040nreTot", "laLimit2040nreConst", "laLimit2040nreExpl",
          "laLimit2040nreTotal", "imThumbs2040_NRE"}},
        {tc2040gwpConst,
         tc2040gwpExpl,
         tc2024gwptot,
         laLimit2040gwpConst,
         laLimit2040gwpExpl,
         laLimit2040gwpTotal,
         imThumbs2040_GWP,
         {"tc2040gwpConst", "tc2040gwpExpl", "tc2024gwptot", "laLimit2040gwpConst", "laLimit2040gwpExpl",
          "laLimit2040gwpTotal", "imThumbs2040_GWP"}},
    };
    for (int r = 0; r < 2; ++r) {
        TRow &row = rows[r];
        // Taking the address of a reference gives the address of the page's member itself. Writing
        // through *gauges[c] and *labels[c] therefore sets the members and not local copies.
        TGaugeChartWidget **gauges[] = {&row.gauges0, &row.gauges1, &row.gauges2};
        QLabel **labels[] = {&row.labels0, &row.labels1, &row.labels2};
        auto *rowHead = new QVBoxLayout;
        auto *target = new QLabel(QStringLiteral("Valeur cible"), tsProjectLimitsSIA2040);
        // Continues the numbering of the other sheet: rows 0 and 1 give "la__TargetValue__3" and
        // "la__TargetValue__4".
        target->setObjectName(QStringLiteral("la__TargetValue__") + QString::number(r + 3));
        rowHead->addWidget(target);
        row.thumbs = new TThumbImage(QString::fromLatin1(row.names[6]), 50, tsProjectLimitsSIA2040);
        rowHead->addWidget(row.thumbs);
        rowHead->addStretch(1);
        // Each indicator takes two grid rows, its labels above its gauges: rows 1 and 2 for r = 0,
        // rows 3 and 4 for r = 1. The row head spans both.
        grid->addLayout(rowHead, 1 + r * 2, 0, 2, 1);
        for (int c = 0; c < 3; ++c) {
            *gauges[c] = new TGaugeChartWidget(QString::fromLatin1(row.names[c]), tsProjectLimitsSIA2040);
            (*gauges[c])->setMinimumHeight(90);
            *labels[c] = ValueLabel(tsProjectLimitsSIA2040, row.names[3 + c]);
            (*labels[c])->setAlignment(Qt::AlignCenter);
            grid->addWidget(*labels[c], 1 + r * 2, c + 1);
            grid->addWidget(*gauges[c], 2 + r * 2, c + 1);
        }
    }
    // Row 5 is the first one behind the two indicators and takes up the spare height.
    grid->setRowStretch(5, 1);
    pcProjectLimits->SetActivePage(tsProjectLimitsMECO);
    return tab;
}

// Builds the legend on the left and the four charts on the right. Besides the widgets it fills the
// lists of components, totals and swatches, which Legend, ApplyLegend and ChartSwitches walk
// through, so none of these may run before it.
QWidget *TProjectLCAPage::CreateChartsTab()
{
    auto *tab = Named(new QWidget, "tsProjLCACharts");
    auto *layout = new QHBoxLayout(tab);

    // The legend scrolls up and down beside the charts, as wide as its
    // longest caption.
    auto *scroll = new TVerticalScrollArea(tab);
    auto *left = new QWidget(scroll);
    left->setObjectName(QStringLiteral("paProjPhasesLegend"));
    auto *legend = new QVBoxLayout(left);
    legend->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(left);

    // Makes one legend group and returns the box with its grid for LegendBox to fill. Unchecking a
    // checkable group disables the boxes in it, yet they keep their own check marks, which is why
    // Legend reads group and entries separately.
    const auto group = [&](const char *name, const QString &title, bool checkable) {
        auto *box = Named(new QGroupBox(title, left), name);
        box->setCheckable(checkable);
        if (checkable)
            box->setChecked(true);
        legend->addWidget(box);
        auto *grid = new QGridLayout(box);
        grid->setVerticalSpacing(1);
        grid->setColumnStretch(1, 1);
        return std::make_pair(box, grid);
    };

    // The row numbers given to LegendBox set the order on screen. The order seen by the other
    // methods comes from the lists further down, so a new entry has to be added in both places.
    auto [mat, matGrid] = group("gb__ConstrElements", QStringLiteral("Matériaux"), true);
    gb__ConstrElements = mat;
    ck__Manufacturing = LegendBox(mat, matGrid, 0, "ck__Manufacturing", QStringLiteral("Fabrication"),
                                  imManufacturing, "imManufacturing");
    ck__Replacement = LegendBox(mat, matGrid, 1, "ck__Replacement", QStringLiteral("Remplacement"),
                                imReplacement, "imReplacement");
    ck__Elimination = LegendBox(mat, matGrid, 2, "ck__Elimination", QStringLiteral("Elimination"),
                                imElimination, "imElimination");
    ck__Transport =
        LegendBox(mat, matGrid, 3, "ck__Transport", QStringLiteral("Transport"), imTransport, "imTransport");
    ck__TotalElements = LegendBox(mat, matGrid, 4, "ck__TotalElements", QStringLiteral("Total matériaux"),
                                  imTotalElements, "imTotalElements");

    auto [tec, tecGrid] = group("gb__Technical", QStringLiteral("Installations techniques"), true);
    gb__Technical = tec;
    ck__tecProduction =
        LegendBox(tec, tecGrid, 0, "ck__tecProduction", QStringLiteral("Production de chaleur"),
                  imTecProduction, "imTecProduction");
    ck__tecDistribDiff =
        LegendBox(tec, tecGrid, 1, "ck__tecDistribDiff", QStringLiteral("Distrib. et diffusion de chaleur"),
                  imTecDistribution, "imTecDistribution");
    ck__tecSanitary = LegendBox(tec, tecGrid, 2, "ck__tecSanitary", QStringLiteral("Sanitaire"),
                                imTecSanitary, "imTecSanitary");
    ck__tecElectrical = LegendBox(tec, tecGrid, 3, "ck__tecElectrical", QStringLiteral("Install. électrique"),
                                  imTecElectrical, "imTecElectrical");
    ck__tecVentilation = LegendBox(tec, tecGrid, 4, "ck__tecVentilation", QStringLiteral("Ventilation"),
                                   imTecVentilation, "imTecVentilation");
    ck__tecPV = LegendBox(tec, tecGrid, 5, "ck__tecPV", QStringLiteral("Photovoltaïque"), imTecPV, "imTecPV");
    ck__tecSTC =
        LegendBox(tec, tecGrid, 6, "ck__tecSTC", QStringLiteral("Solaire thermique"), imTecSTC, "imTecSTC");
    ck__TotalTechnical =
        LegendBox(tec, tecGrid, 7, "ck__TotalTechnical", QStringLiteral("Total installations"),
                  imTotalTechnical, "imTotalTechnical");

    auto [en, enGrid] = group("gb__EnergyName", QStringLiteral("Energie"), true);
    gb__EnergyName = en;
    ck__energyHeating = LegendBox(en, enGrid, 0, "ck__energyHeating", QStringLiteral("Chauffage"),
                                  imEnergyHeating, "imEnergyHeating");
    ck__energyDHW = LegendBox(en, enGrid, 1, "ck__energyDHW", QStringLiteral("Eau chaude sanitaire"),
                              imEnergyDHW, "imEnergyDHW");
    ck__energyCooling = LegendBox(en, enGrid, 2, "ck__energyCooling", QStringLiteral("Climatisation"),
                                  imEnergyCooling, "imEnergyCooling");
    ck__energyLighting = LegendBox(en, enGrid, 3, "ck__energyLighting", QStringLiteral("Eclairage"),
                                   imEnergyLighting, "imEnergyLighting");
    ck__energyVentilation = LegendBox(en, enGrid, 4, "ck__energyVentilation", QStringLiteral("Ventilation"),
                                      imEnergyVentilation, "imEnergyVentilation");
    ck__energyEquipment =
        LegendBox(en, enGrid, 5, "ck__energyEquipment", QStringLiteral("Equipements divers"),
                  imEnergyEquipment, "imEnergyEquipment");
    ck__TotalEnergy = LegendBox(en, enGrid, 6, "ck__TotalEnergy", QStringLiteral("Total énergie"),
                                imTotalEnergy, "imTotalEnergy");

    // Not checkable: with a single entry, its own check box decides alone.
    auto [exc, excGrid] = group("gb__Excavations", QStringLiteral("Excavations"), false);
    gb__Excavations = exc;
    ck__Excavations = LegendBox(exc, excGrid, 0, "ck__Excavations", QStringLiteral("Excavations"),
                                imExcavations, "imExcavations");
    // Enabled by the first drawing, when the building has preparatory works.
    ck__Excavations->setEnabled(false);

    // Indexed by group, then by entry: 0 materials, 1 technical installations, 2 energy. Legend
    // copies by position into the groups of MakeProjectLegend, so the order here must agree with
    // the order there. The totals are kept apart in FTotals.
    FComponents = {{{ck__Manufacturing, ck__Replacement, ck__Elimination, ck__Transport},
                    {ck__tecProduction, ck__tecDistribDiff, ck__tecSanitary, ck__tecElectrical,
                     ck__tecVentilation, ck__tecPV, ck__tecSTC},
                    {ck__energyHeating, ck__energyDHW, ck__energyCooling, ck__energyLighting,
                     ck__energyVentilation, ck__energyEquipment}}};
    // Must follow FComponents entry by entry, because ApplyLegend uses one index for both. With
    // two entries exchanged, it would hide the swatch of another phase.
    FComponentSwatches = {{{imManufacturing, imReplacement, imElimination, imTransport},
                           {imTecProduction, imTecDistribution, imTecSanitary, imTecElectrical,
                            imTecVentilation, imTecPV, imTecSTC},
                           {imEnergyHeating, imEnergyDHW, imEnergyCooling, imEnergyLighting,
                            imEnergyVentilation, imEnergyEquipment}}};
    // One total per group, under the same group index as the components.
    FTotals = {ck__TotalElements, ck__TotalTechnical, ck__TotalEnergy};
    FTotalSwatches = {imTotalElements, imTotalTechnical, imTotalEnergy};

    grpMe__DisplayOptions =
        Named(new QGroupBox(QStringLiteral("Options d'affichage"), left), "grpMe__DisplayOptions");
    auto *opts = new QVBoxLayout(grpMe__DisplayOptions);
    ckProjPhases__ShowValues =
        Named(new QCheckBox(QStringLiteral("Valeurs numériques"), grpMe__DisplayOptions),
              "ckProjPhases__ShowValues");
    ckProjPhases__3D = Named(new QCheckBox(QStringLiteral("3-D"), grpMe__DisplayOptions), "ckProjPhases__3D");
    rbProjPhases__Separated =
        Named(new QRadioButton(QStringLiteral("Séparés"), grpMe__DisplayOptions), "rbProjPhases__Separated");
    rbProjPhases__Stacked =
        Named(new QRadioButton(QStringLiteral("Empilés"), grpMe__DisplayOptions), "rbProjPhases__Stacked");
    rbProjPhases__Pie =
        Named(new QRadioButton(QStringLiteral("Camembert"), grpMe__DisplayOptions), "rbProjPhases__Pie");
    // The three radio buttons share a parent and so exclude one another. Checking one here means
    // that a chart style is chosen from the start.
    rbProjPhases__Separated->setChecked(true);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ckProjPhases__ShowValues, ckProjPhases__3D, rbProjPhases__Separated,
                                          rbProjPhases__Stacked, rbProjPhases__Pie})
        opts->addWidget(w);
    legend->addWidget(grpMe__DisplayOptions);
    bb__Print = Named(new QPushButton(QStringLiteral("Imprimer"), left), "bb__Print");
    legend->addWidget(bb__Print);
    legend->addStretch(1);
    layout->addWidget(scroll);

    auto *charts = new QGridLayout;
    tcBatPhases1 = new TLCAChartWidget(QStringLiteral("tcBatPhases1"), tab);
    tcBatPhases2 = new TLCAChartWidget(QStringLiteral("tcBatPhases2"), tab);
    tcBatPhases3 = new TLCAChartWidget(QStringLiteral("tcBatPhases3"), tab);
    tcBatPhases4 = new TLCAChartWidget(QStringLiteral("tcBatPhases4"), tab);
    charts->addWidget(tcBatPhases1, 0, 0);
    charts->addWidget(tcBatPhases2, 0, 1);
    charts->addWidget(tcBatPhases3, 1, 0);
    charts->addWidget(tcBatPhases4, 1, 1);
    // The charts take the spare width and the legend keeps its own.
    layout->addLayout(charts, 1);
    return tab;
}

// Builds the table with empty cells, to be filled later through the model. The model is a child of
// the tab and goes with it.
QWidget *TProjectLCAPage::CreateNumericTab()
{
    auto *tab = Named(new QWidget, "tsProjLCANum");
    auto *layout = new QVBoxLayout(tab);
    gdProjLCANumModel = new QStandardItemModel(ProjectLCAGridRows, 5, tab);
    gdProjLCANumModel->setObjectName(QStringLiteral("gdProjLCANumModel"));
    gdProjLCANum = Named(new QTableView(tab), "gdProjLCANum");
    gdProjLCANum->setModel(gdProjLCANumModel);
    // With both headers hidden, any titles of rows or columns have to be written into ordinary
    // cells.
    gdProjLCANum->horizontalHeader()->hide();
    gdProjLCANum->verticalHeader()->hide();
    gdProjLCANum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // All columns share the width of the view equally and follow its resizing.
    gdProjLCANum->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gdProjLCANum->horizontalHeader()->setStretchLastSection(true);
    gdProjLCANum->verticalHeader()->setDefaultSectionSize(22);
    // Each cell gets its item now, because QStandardItemModel::item() returns null for a cell that
    // was never set. Code that fills the table can then set texts directly and finds the cells
    // centred.
    for (int r = 0; r < ProjectLCAGridRows; ++r)
        for (int c = 0; c < 5; ++c) {
            auto *item = new QStandardItem;
            item->setTextAlignment(Qt::AlignCenter);
            gdProjLCANumModel->setItem(r, c, item);
        }
    layout->addWidget(gdProjLCANum, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbProjLCA__ExportTable =
        Named(new QPushButton(QStringLiteral("Exporter"), tab), "bbProjLCA__ExportTable");
    buttons->addWidget(bbProjLCA__ExportTable);
    layout->addLayout(buttons);
    return tab;
}

// Goes by tab index, so it depends on the order in which the constructor adds the tabs. The French
// texts are the defaults handed to the translation.
void TProjectLCAPage::RetranslateTabs()
{
    const IAppTexts &tr = AppTexts();
    pcProjLifeCycle->setTabText(
        0, tr.Translate(QStringLiteral("ProjLCAHome"), QStringLiteral("Valeurs cibles")));
    pcProjLifeCycle->setTabText(
        1, tr.Translate(QStringLiteral("ProjLCACharts"), QStringLiteral("Cycle de vie")));
    pcProjLifeCycle->setTabText(2, tr.Translate(QStringLiteral("ProjLCANum"), QStringLiteral("Tableau")));
}

// Starts from MakeProjectLegend and overwrites the check marks and captions with those on screen;
// whatever else the record holds keeps its initial value. ApplyLegend is the way back.
TProjectLegend TProjectLCAPage::Legend() const
{
    TProjectLegend legend = MakeProjectLegend();
    const QGroupBox *groups[] = {gb__ConstrElements, gb__Technical, gb__EnergyName};
    for (int g = 0; g < 3; ++g) {
        TLegendGroup &group = legend.groups[std::size_t(g)];
        // The group's mark and those of its entries are recorded independently: an unchecked group
        // can still contain checked components, and the reader of the record has to combine the
        // two.
        group.checked = groups[g]->isChecked();
        const QList<QCheckBox *> &boxes = FComponents[std::size_t(g)];
        // Gives the group as many components as it has boxes, seven for the technical
        // installations, so the indexing below stays in range.
        group.components.resize(boxes.size());
        for (int i = 0; i < boxes.size(); ++i) {
            group.components[i].checked = boxes[i]->isChecked();
            // The caption comes from the box itself, so the record carries the text in the
            // language currently shown.
            group.components[i].caption = boxes[i]->text();
        }
        group.total.checked = FTotals[std::size_t(g)]->isChecked();
        group.total.caption = FTotals[std::size_t(g)]->text();
    }
    legend.excavations.checked = ck__Excavations->isChecked();
    legend.excavations.caption = ck__Excavations->text();
    return legend;
}

// Writes back just the enabled states and the visibility of the swatches. Check marks and captions
// belong to the user and the translation and are left alone, so applying a legend does not change
// what was selected.
void TProjectLCAPage::ApplyLegend(const TProjectLegend &legend)
{
    for (int g = 0; g < 3; ++g) {
        const TLegendGroup &group = legend.groups[std::size_t(g)];
        const QList<QCheckBox *> &boxes = FComponents[std::size_t(g)];
        const QList<QLabel *> &swatches = FComponentSwatches[std::size_t(g)];
        // Stops at the shorter of the two lists: if a record held six components for the seven
        // technical boxes, the seventh would keep its state.
        for (int i = 0; i < boxes.size() && i < group.components.size(); ++i) {
            boxes[i]->setEnabled(group.components[i].enabled);
            swatches[i]->setVisible(group.components[i].swatchVisible);
        }
        FTotals[std::size_t(g)]->setEnabled(group.total.enabled);
        FTotalSwatches[std::size_t(g)]->setVisible(group.total.swatchVisible);
    }
    // Replaces the disabled state set when the charts tab was built.
    ck__Excavations->setEnabled(legend.excavations.enabled);
    imExcavations->setVisible(legend.excavations.swatchVisible);
}

// Takes a snapshot of the display switches. Of separated, stacked and pie one is true, since the
// radio buttons exclude one another; the other four are independent. The two units, per m² and per
// year, come from the boxes above the tabs and can be combined.
TProjectChartOptions TProjectLCAPage::ChartOptions() const
{
    TProjectChartOptions o;
    o.separated = rbProjPhases__Separated->isChecked();
    o.stacked = rbProjPhases__Stacked->isChecked();
    o.pie = rbProjPhases__Pie->isChecked();
    o.showValues = ckProjPhases__ShowValues->isChecked();
    o.view3D = ckProjPhases__3D->isChecked();
    o.perM2 = ckProj__ImpactsByM2SRE->isChecked();
    o.perYear = ckProj__ImpactsByYear->isChecked();
    return o;
}

// Draws each legend colour from the preferences and has to be called again after they change, as
// the swatches keep no link to them. The pairs are tied by name, so their order need not follow
// the lists used by ApplyLegend. Besides the components, the three totals and the excavations have
// colours of their own.
void TProjectLCAPage::PaintSwatches(const TLCAPrefs &prefs)
{
    const std::pair<QLabel *, int> swatches[] = {
        {imManufacturing, prefs.colManufacturing},
        {imTransport, prefs.colTransport},
        {imReplacement, prefs.colReplacement},
        {imElimination, prefs.colElimination},
        {imTotalElements, prefs.colTotalMaterials},
        {imTecProduction, prefs.colTecProd},
        {imTecDistribution, prefs.colTecDistrib},
        {imTecSanitary, prefs.colTecSanitary},
        {imTecElectrical, prefs.colTecElectrical},
        {imTecVentilation, prefs.colTecVentilation},
        {imTecSTC, prefs.colTecSTC},
        {imTecPV, prefs.colTecPV},
        {imTotalTechnical, prefs.colTotalTechnical},
        {imEnergyHeating, prefs.colEnergyHeating},
        {imEnergyDHW, prefs.colEnergyDHW},
        {imEnergyCooling, prefs.colEnergyCooling},
        {imEnergyLighting, prefs.colEnergyLighting},
        {imEnergyVentilation, prefs.colEnergyVentilation},
        {imEnergyEquipment, prefs.colEnergyEquipment},
        {imTotalEnergy, prefs.colTotalEnergy},
        {imExcavations, prefs.colExcavations},
    };
    for (const auto &[image, colour] : swatches)
        DrawColorSwatch(image, colour, Qt::SolidPattern);
}

// The two unit boxes and the five display options, without any legend entry. ChartSwitches returns
// the legend entries and the same five options, but not the unit boxes.
QList<QAbstractButton *> TProjectLCAPage::StoredSwitches() const
{
    return {ckProj__ImpactsByM2SRE, ckProj__ImpactsByYear, rbProjPhases__Separated, rbProjPhases__Stacked,
            rbProjPhases__Pie,      ckProjPhases__3D,      ckProjPhases__ShowValues};
}

// Each group's components are followed by that group's total, which gives 5, 8 and 7 buttons. The
// excavations come next at index 20, then the five display options, 26 in all. The checkable group
// boxes cannot be in the list because QGroupBox is not a QAbstractButton; a caller interested in
// them has to handle them separately.
QList<QAbstractButton *> TProjectLCAPage::ChartSwitches() const
{
    QList<QAbstractButton *> list;
    for (std::size_t g = 0; g < FComponents.size(); ++g) {
        for (QCheckBox *b : FComponents[g])
            list << b;
        list << FTotals[g];
    }
    list << ck__Excavations << rbProjPhases__Separated << rbProjPhases__Stacked << rbProjPhases__Pie
         << ckProjPhases__ShowValues << ckProjPhases__3D;
    return list;
}
