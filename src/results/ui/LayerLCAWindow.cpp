/*
 * Shows the impacts of one material layer as a table of life-cycle phases against indicators, and
 * as four charts. ShowLCA and SetLCA store the material, and DrawLayerLCA fills the table and
 * charts from it and from the state of the check boxes and radio buttons. The controls themselves
 * hold the display options, so a click leads to a redraw and not to a new calculation of the
 * layer. The constructor builds, connects and translates the widgets and already draws once,
 * before a material is set.
 */
#include "results/ui/LayerLCAWindow.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/ResultsPages.h"

#include "results/ChartUnits.h"
#include "results/ElementResults.h"

#include "core/ui/PrintBmpCtrl.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCATableViews.h"
#include "meImpacts/dmLCA.h"
#include "project/ProjectHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. The names matter beyond display: SwitchClicked finds a colour swatch through them.
template <class W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

struct TRowTitle {
    const char *ident;
    const char *french;
};
// The index is the table row. Entry 0 heads the title column; entries 1 to 5 must stay in the
// order of the rows array in DrawLayerLCA, or figures would stand beside the wrong phase.
constexpr TRowTitle LayerRowTitles[] = {
    {"phases", "Phases"},
    {"phManufacturing", "Fabrication"},
    {"phTransport", "transport"},
    {"phReplacement", "Remplacement"},
    {"phEelimination", "Elimination"},
    {"total", "Total"},
};

} // namespace

TfmLayerLCA::TfmLayerLCA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmLayerLCA"));
    setWindowTitle(QStringLiteral("Ecobilan du matériau"));
    auto *layout = new QVBoxLayout(this);

    paToPrint = Named(new QWidget(this), "paToPrint");
    auto *printable = new QVBoxLayout(paToPrint);
    // Row 0 holds the headings and rows 1 to 5 the phases with their total; column 0 holds the
    // titles and the other four the indicators. The headings are ordinary cells, which is why the
    // view's own headers are hidden.
    gdItemLCANumModel = new QStandardItemModel(6, 5, this);
    gdItemLCANum = Named(new QTableView(paToPrint), "gdItemLCANum");
    gdItemLCANum->setModel(gdItemLCANumModel);
    gdItemLCANum->horizontalHeader()->hide();
    gdItemLCANum->verticalHeader()->hide();
    gdItemLCANum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdItemLCANum->verticalHeader()->setDefaultSectionSize(22);
    // Six rows of 22 pixels plus 4 give 136, so the whole table shows and the charts take the
    // remaining height.
    gdItemLCANum->setFixedHeight(6 * 22 + 4);
    KeepResultFiguresWhole(gdItemLCANum);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            // The cells are made once with their alignment; later title updates change only their
            // text.
            auto *item = new QStandardItem;
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            gdItemLCANumModel->setItem(r, c, item);
        }
    printable->addWidget(gdItemLCANum);
    auto *charts = new QGridLayout;
    // The addresses of the window's fields let the loop fill them. Charts 1 and 2 go in the upper
    // row, 3 and 4 in the lower.
    TLCAChartWidget **chartFields[] = {&tcItemPhases1, &tcItemPhases2, &tcItemPhases3, &tcItemPhases4};
    for (int i = 0; i < 4; ++i) {
        *chartFields[i] =
            new TLCAChartWidget(QStringLiteral("tcItemPhases") + QString::number(i + 1), paToPrint);
        charts->addWidget(*chartFields[i], i / 2, i % 2);
    }
    printable->addLayout(charts, 1);
    layout->addWidget(paToPrint, 1);

    auto *options = new QHBoxLayout;
    gbItem__ChartDisplayOptions =
        Named(new QGroupBox(QStringLiteral("Options d'affichage"), this), "gbItem__ChartDisplayOptions");
    auto *display = new QVBoxLayout(gbItem__ChartDisplayOptions);
    rbItemPhases__ShowValues =
        Named(new QCheckBox(QStringLiteral("Valeurs numériques"), this), "rbItemPhases__ShowValues");
    rbItemPhases__3D = Named(new QCheckBox(QStringLiteral("3-D"), this), "rbItemPhases__3D");
    rbItemPhases__Separated =
        Named(new QRadioButton(QStringLiteral("Separated"), this), "rbItemPhases__Separated");
    rbItemPhases__Stacked = Named(new QRadioButton(QStringLiteral("Stacked"), this), "rbItemPhases__Stacked");
    rbItemPhases__Pie = Named(new QRadioButton(QStringLiteral("Pie"), this), "rbItemPhases__Pie");
    // The three radio buttons share a parent, so Qt keeps one of them checked; this choice gives
    // the first drawing its chart type.
    rbItemPhases__Separated->setChecked(true);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             rbItemPhases__ShowValues, rbItemPhases__3D, rbItemPhases__Separated, rbItemPhases__Stacked,
             rbItemPhases__Pie})
        display->addWidget(b);
    options->addWidget(gbItem__ChartDisplayOptions);

    gbItem__Phases = Named(new QGroupBox(QStringLiteral("Phases"), this), "gbItem__Phases");
    auto *phases = new QGridLayout(gbItem__Phases);
    // box and swatch are references to the window's fields, so assigning them in the loop below
    // sets the members themselves. The order here is the order on screen and differs from the
    // table, where replacement comes before elimination.
    struct TPhaseBox {
        QCheckBox *&box;
        QLabel *&swatch;
        const char *name, *swatchName, *caption;
        bool checked;
    } boxes[] = {
        {ckItem__Manufacturing, imItemManufacturing, "ckItem__Manufacturing", "imItemManufacturing",
         "Fabrication", true},
        {ckItem__Transport, imItemTransport, "ckItem__Transport", "imItemTransport", "Transport", true},
        {ckItem__Elimination, imItemElimination, "ckItem__Elimination", "imItemElimination", "Elimination",
         true},
        {ckItem__Replacement, imItemReplacement, "ckItem__Replacement", "imItemReplacement", "Remplacement",
         true},
        {ckItem__Total, imItemTotal, "ckItem__Total", "imItemTotal", "Total", false},
    };
    int row = 0;
    for (TPhaseBox &b : boxes) {
        b.box = Named(new QCheckBox(QString::fromUtf8(b.caption), gbItem__Phases), b.name);
        b.box->setChecked(b.checked);
        b.swatch = Named(new QLabel(gbItem__Phases), b.swatchName);
        b.swatch->setFixedSize(14, 14);
        phases->addWidget(b.swatch, row, 0);
        phases->addWidget(b.box, row, 1);
        ++row;
    }
    // Total starts unchecked, so its swatch starts hidden; afterwards SwitchClicked keeps the two
    // in step.
    imItemTotal->setVisible(false);
    options->addWidget(gbItem__Phases);
    options->addStretch(1);
    layout->addLayout(options);

    auto *bottom = new QHBoxLayout;
    bbItemPhases__Export = Named(new QPushButton(QStringLiteral("Exporter"), this), "bbItemPhases__Export");
    ckItem__ImpactsByYear = Named(new QCheckBox(QStringLiteral("Impacts/an"), this), "ckItem__ImpactsByYear");
    bb__Print = Named(new QPushButton(QStringLiteral("&Imprimer"), this), "bb__Print");
    // ShowLCA brings the button back; a window filled through SetLCA alone does not offer
    // printing.
    bb__Print->setVisible(false);
    bb__Close = Named(new QPushButton(QStringLiteral("&Fermer"), this), "bb__Close");
    // Return closes the window; left to Qt, the first button made would
    // export the table.
    bb__Close->setDefault(true);
    bottom->addWidget(bbItemPhases__Export);
    bottom->addWidget(ckItem__ImpactsByYear);
    bottom->addStretch(1);
    bottom->addWidget(bb__Print);
    bottom->addWidget(bb__Close);
    layout->addLayout(bottom);

    // clicked, unlike toggled, is not raised by setChecked, so setting a box from code does not
    // redraw; such code has to call DrawLayerLCA itself.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ckItem__Manufacturing, ckItem__Transport, ckItem__Elimination, ckItem__Replacement,
             ckItem__Total, rbItemPhases__ShowValues, rbItemPhases__3D, rbItemPhases__Separated,
             rbItemPhases__Stacked, rbItemPhases__Pie})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { Guarded(this, [this, b] { SwitchClicked(b); }); });
    // The yearly view changes the units in the headings as well as the figures, so both are
    // renewed together.
    connect(ckItem__ImpactsByYear, &QCheckBox::clicked, this, [this] {
        Guarded(this, [this] {
            UpdateLayerGridTitles();
            DrawLayerLCA();
        });
    });
    connect(bbItemPhases__Export, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { ExportClicked(); }); });
    connect(bb__Print, &QPushButton::clicked, this, [this] { Guarded(this, [this] { PrintClicked(); }); });
    connect(bb__Close, &QPushButton::clicked, this, &QDialog::close);

    // The swatches serve as the legend of the charts: the same preferences are passed to
    // LayerPhaseEntries when the charts are drawn.
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    DrawColorSwatch(imItemManufacturing, prefs.colManufacturing, Qt::SolidPattern);
    DrawColorSwatch(imItemTransport, prefs.colTransport, Qt::SolidPattern);
    DrawColorSwatch(imItemReplacement, prefs.colReplacement, Qt::SolidPattern);
    DrawColorSwatch(imItemElimination, prefs.colElimination, Qt::SolidPattern);
    DrawColorSwatch(imItemTotal, prefs.colTotalMaterials, Qt::SolidPattern);
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    // Also needed without a dictionary, because it writes the row titles and headings into the
    // table. It reads the controls and draws the charts, so it must follow their creation.
    AfterTranslate();
    resize(760, 640);
}

void TfmLayerLCA::ShowLCA(const TLCAMaterial &material)
{
    // exec returns only when the window is closed, so the button and the drawing have to be ready
    // before it.
    bb__Print->setVisible(true);
    SetLCA(material);
    exec();
}

void TfmLayerLCA::SetLCA(const TLCAMaterial &material)
{
    // The material is kept because each later click redraws from it without the caller.
    FLCAMat = material;
    DrawLayerLCA();
}

void TfmLayerLCA::AfterTranslate()
{
    for (int r = 0; r < 6; ++r)
        gdItemLCANumModel->setData(gdItemLCANumModel->index(r, 0),
                                   AppTexts().Translate(QString::fromLatin1(LayerRowTitles[r].ident),
                                                        QString::fromUtf8(LayerRowTitles[r].french)));
    UpdateLayerGridTitles();
    DrawLayerLCA();
}

void TfmLayerLCA::UpdateLayerGridTitles()
{
    const bool perYear = ckItem__ImpactsByYear->isChecked();
    // The indicator position serves directly as the column number, so the positions have to match
    // the columns right of the titles.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        gdItemLCANumModel->setData(gdItemLCANumModel->index(0, p),
                                   IndicatorNameAndUnit(p, true, perYear, false));
}

void TfmLayerLCA::DrawLayerLCA()
{
    // q is the number of years the impacts are spread over: 60 for a lifespan of 60, and 1 when
    // the yearly view is off. The lower bound of 1 keeps a lifespan of 0 from becoming a divisor.
    const double q = ckItem__ImpactsByYear->isChecked() ? std::max(1, ProjectHost().LCAGetLifespan()) : 1.0;
    const TLCAMatOutput &out = FLCAMat.output;
    // Entry r goes to table row r + 1, below the headings, and has to match LayerRowTitles. The
    // table shows all five rows whatever the phase boxes say; those act on the charts.
    const TLCAImpacts *rows[] = {&out.impManufacturing, &out.impTransport, &out.impReplacement,
                                 &out.impElimination, &out.impTotal};
    for (int r = 0; r < 5; ++r)
        FillGridRowImpacts(*gdItemLCANumModel, *rows[r], r + 1, -1, 1, q);

    // A box that is checked but disabled counts as off, the same rule SwitchClicked uses for the
    // swatches.
    auto on = [](QCheckBox *b) { return b->isChecked() && b->isEnabled(); };
    TPhaseSwitches switches;
    switches.manufacturing = on(ckItem__Manufacturing);
    switches.transport = on(ckItem__Transport);
    switches.replacement = on(ckItem__Replacement);
    switches.elimination = on(ckItem__Elimination);
    switches.total = on(ckItem__Total);
    TChartParams params;
    params.chartType = ChartTypeOf(rbItemPhases__Separated->isChecked(), rbItemPhases__Stacked->isChecked(),
                                   rbItemPhases__Pie->isChecked());
    // The entries receive the same q as the table rows, so charts and table stay on the same
    // yearly or whole-life basis.
    const TTabImpactGraphique entries =
        LayerPhaseEntries(out, switches, ResultsDisplayPrefs(), q, params.chartType == TChartTypes::pie);
    // Value marks on stacked parts would overlap.
    params.showValues =
        rbItemPhases__ShowValues->isChecked() && params.chartType != TChartTypes::stacked ? 1 : 0;
    params.d3 = rbItemPhases__3D->isChecked();
    params.slope = 30;
    // The years are already passed to LayerPhaseEntries through q; putting them here too would
    // count them twice.
    params.divisor = 1;
    params.bym2 = true;
    params.byYear = ckItem__ImpactsByYear->isChecked();
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    TLCAChartWidget *charts[] = {tcItemPhases1, tcItemPhases2, tcItemPhases3, tcItemPhases4};
    // Fills the descriptions of the four charts through pointers, so Render has to come after it.
    DrawLCACharts(&charts[0]->Spec(), &charts[1]->Spec(), &charts[2]->Spec(), &charts[3]->Spec(),
                  CurrentIndicators(), entries, params);
    for (TLCAChartWidget *c : charts)
        c->Render();
}

void TfmLayerLCA::SwitchClicked(QAbstractButton *sender)
{
    // Derives the swatch from the name of the box: ckItem__Transport becomes imItemTransport. The
    // names of the display options, such as rbItemPhases__3D, do not contain the prefix and match
    // no label, so for them only the redraw happens.
    QString swatchName = sender->objectName();
    swatchName.replace(QStringLiteral("ckItem__"), QStringLiteral("imItem"));
    if (auto *swatch = findChild<QLabel *>(swatchName))
        swatch->setVisible(sender->isChecked() && sender->isEnabled());
    DrawLayerLCA();
}

void TfmLayerLCA::ExportClicked()
{
    // The file dialog is passed in as a function, which makes this window its parent; the file
    // name and the index go back to the exporter through the references n and i.
    ExportStringGridToCSV(
        gdItemLCANumModel,
        [this](const QString &f, QString &n, int &i) { return ExecSaveFileDialog(this, f, n, i); }, false);
}

void TfmLayerLCA::PrintClicked()
{
    // The subtitle is the material's name in the active language, looked up by its identifier, and
    // stays empty when dmLCA does not exist.
    const QString subtitle = dmLCA
                                 ? dmLCA->GetName(LCAGuidKeyText(FLCAMat.input.guid), TLCAObjectType::LCAmat,
                                                  AppTexts().ActiveLang(), false, false)
                                 : QString();
    PrintBmpCtrl(paToPrint, windowTitle(), subtitle, gbItem__ChartDisplayOptions);
}
