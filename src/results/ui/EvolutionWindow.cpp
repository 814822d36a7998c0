/*
 * Calculates a project's impacts year by year and shows them in a modal window with four charts.
 * ShowEvolution runs the calculation, which fills Ftab, draws the charts once and then lets the
 * window open; a calculation that is stopped opens nothing. Ftab is the state the methods share:
 * the switches redraw from it without calculating again, and closing the window empties it. The
 * colour swatches beside the series boxes follow the boxes and appear once there are results.
 */
#include "results/ui/EvolutionWindow.h"

#include "results/ui/ChartRenderer.h"
#include "results/ui/IncertProgress.h"
#include "results/ui/ResultsPages.h"

#include "results/ElementResults.h"
#include "results/Evolution.h"
#include "results/LCACharts.h"

#include "core/ui/LongWork.h"
#include "core/ui/PrintBmpCtrl.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/widgets/GridExportWidgets.h"
#include "common/widgets/Guarded.h"
#include "meImpacts/LCAPrefs.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

template <class W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Starts hidden: the colour is painted in CalculateYears, and DrawEvolution shows the swatch when
// there are results and its series is ticked.
QLabel *Swatch(QWidget *parent, const char *name)
{
    auto *label = Named(new QLabel(parent), name);
    label->setFixedSize(14, 14);
    label->setVisible(false);
    return label;
}

// The hourglass for the length of a scope.
class TWaitCursor
{
  public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor does it on early returns and exceptions too, and copying is forbidden because a
    // copy would restore a second time.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

TfmEvolution::TfmEvolution(QWidget *mainWindow) : QDialog(mainWindow), FMainWindow(mainWindow)
{
    setObjectName(QStringLiteral("fmEvolution"));
    setWindowTitle(QStringLiteral("Evolution des impacts dans le temps"));
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);

    paTop = Named(new QWidget(this), "paTop");
    auto *top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    ck__ImpactsByM2SRE =
        Named(new QCheckBox(QStringLiteral("Impacts par m2 de SRE"), paTop), "ck__ImpactsByM2SRE");
    ck__ImpactsByYear = Named(new QCheckBox(QStringLiteral("Impacts par année"), paTop), "ck__ImpactsByYear");
    ck__ImpactsByM2SRE->setChecked(true);
    ck__ImpactsByYear->setChecked(true);
    top->addWidget(ck__ImpactsByM2SRE);
    top->addWidget(ck__ImpactsByYear);
    top->addStretch(1);
    layout->addWidget(paTop);

    paForPrint = Named(new QWidget(this), "paForPrint");
    auto *printable = new QHBoxLayout(paForPrint);
    auto *gpCharts = new QGridLayout;
    // Holds the addresses of the four members, so the loop can create each chart straight into its
    // field. Index 2, Chart2, goes to the second row, first column.
    TLCAChartWidget **fields[] = {&chart0, &Chart1, &Chart2, &Chart3};
    const char *names[] = {"chart0", "Chart1", "Chart2", "Chart3"};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = new TLCAChartWidget(QString::fromLatin1(names[i]), paForPrint);
        gpCharts->addWidget(*fields[i], i / 2, i % 2);
    }
    gpCharts->setRowStretch(0, 1);
    gpCharts->setRowStretch(1, 1);
    gpCharts->setColumnStretch(0, 1);
    gpCharts->setColumnStretch(1, 1);
    auto *chartsColumn = new QVBoxLayout;
    chartsColumn->addLayout(gpCharts, 1);
    // Under the charts, and printed with them: the elements the materials
    // and the totals leave out because they are not computed.
    laNotComputed = Named(new QLabel(paForPrint), "laNotComputed");
    laNotComputed->setTextFormat(Qt::PlainText);
    laNotComputed->setWordWrap(true);
    laNotComputed->setVisible(false);
    chartsColumn->addWidget(laNotComputed);
    printable->addLayout(chartsColumn, 1);

    paLengend = Named(new QWidget(paForPrint), "paLengend");
    auto *legend = new QVBoxLayout(paLengend);
    // The first two fields are references to the window's member pointers: what the loop assigns
    // to b.box and b.swatch lands in the members themselves. The name pairs matter as well, since
    // SeriesSwitchClicked finds "imgMaterials" from "ck__Materials".
    struct TSeriesBox {
        QCheckBox *&box;
        QLabel *&swatch;
        const char *name, *swatchName, *caption;
    } boxes[] = {
        {ck__Materials, imgMaterials, "ck__Materials", "imgMaterials", "Matériaux"},
        {ck__Technical, imgTechnical, "ck__Technical", "imgTechnical",
         "Impacts des installations techniques"},
        {ck__EnergyConso, imgEnergyConso, "ck__EnergyConso", "imgEnergyConso", "Impacts de l'énergie"},
        {ck__Total2, imgTotal2, "ck__Total2", "imgTotal2", "Impacts totaux"},
    };
    for (TSeriesBox &b : boxes) {
        auto *row = new QHBoxLayout;
        b.swatch = Swatch(paLengend, b.swatchName);
        b.box = Named(new QCheckBox(QString::fromUtf8(b.caption), paLengend), b.name);
        b.box->setChecked(true);
        row->addWidget(b.swatch);
        row->addWidget(b.box, 1);
        legend->addLayout(row);
    }
    // The options have a panel of their own inside the printed area, so that the print call below
    // can name them separately.
    paOptions = Named(new QWidget(paLengend), "paOptions");
    auto *options = new QVBoxLayout(paOptions);
    chk__3d = Named(new QCheckBox(QStringLiteral("3D"), paOptions), "chk__3d");
    rbLine = Named(new QRadioButton(QStringLiteral("Line"), paOptions), "rbLine");
    rbPoints = Named(new QRadioButton(QStringLiteral("Points"), paOptions), "rbPoints");
    rb__Separated = Named(new QRadioButton(QStringLiteral("Side"), paOptions), "rb__Separated");
    rbLine->setChecked(true);
    options->addWidget(chk__3d);
    for (QRadioButton *r : {rbLine, rbPoints, rb__Separated}) {
        r->setVisible(false);
        options->addWidget(r);
    }
    legend->addWidget(paOptions);
    legend->addStretch(1);
    printable->addWidget(paLengend);
    layout->addWidget(paForPrint, 1);

    paBottom = Named(new QWidget(this), "paBottom");
    auto *bottom = new QHBoxLayout(paBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bb__Print = Named(new QPushButton(QStringLiteral("&Imprimer"), paBottom), "bb__Print");
    bb__Close = Named(new QPushButton(QStringLiteral("Fermer"), paBottom), "bb__Close");
    // Return closes the window; left to Qt, the first button made would
    // print it.
    bb__Close->setDefault(true);
    bottom->addWidget(bb__Print);
    bottom->addStretch(1);
    bottom->addWidget(bb__Close);
    layout->addWidget(paBottom);

    // The clicked signal comes from the user's action and not from setChecked, so the ticks set
    // above cause no drawing. These four boxes need a handler of their own, because their swatch
    // changes along with the charts.
    for (QCheckBox *box : {ck__Materials, ck__Technical, ck__EnergyConso, ck__Total2})
        connect(box, &QCheckBox::clicked, this,
                [this, box] { Guarded(this, [this, box] { SeriesSwitchClicked(box); }); });
    // These switches change units or looks and need just a redraw. The list type is spelled out
    // because check boxes and radio buttons are different pointer types, from which none can be
    // deduced.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ck__ImpactsByM2SRE, ck__ImpactsByYear, chk__3d, rbLine, rbPoints, rb__Separated})
        connect(b, &QAbstractButton::clicked, this, [this] { Guarded(this, [this] { DrawEvolution(); }); });
    // Prints the charts with their legend; the unit switches and the buttons are outside
    // paForPrint and stay off the paper.
    connect(bb__Print, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] { PrintBmpCtrl(paForPrint, windowTitle(), QString(), paOptions); });
    });
    connect(bb__Close, &QPushButton::clicked, this, &QDialog::close);
}

TfmEvolution::~TfmEvolution() = default;

QList<TLCAChartWidget *> TfmEvolution::Charts() const
{
    return {chart0, Chart1, Chart2, Chart3};
}

// Reads the switches anew at each drawing, so no copy of their state has to be kept in step. The
// dictionary is null when the data module does not exist.
TChartParams TfmEvolution::GetCP() const
{
    TChartParams params;
    params.chartType = TChartTypes::line;
    params.d3 = chk__3d->isChecked();
    params.showValues = 0;
    params.showLimits = false;
    params.phases = false;
    params.axis = false;
    params.bym2 = ck__ImpactsByM2SRE->isChecked();
    params.byYear = ck__ImpactsByYear->isChecked();
    params.dico = dmTormeli ? dmTormeli->dico() : nullptr;
    return params;
}

void TfmEvolution::SeriesSwitchClicked(QCheckBox *box)
{
    // "ck__Technical" becomes "imgTechnical". Renaming one of the pair alone would leave the
    // swatch unfound, and it would then no longer disappear when the series is unticked, since
    // DrawEvolution only shows swatches.
    QString name = box->objectName();
    name.replace(QStringLiteral("ck__"), QStringLiteral("img"));
    if (auto *swatch = findChild<QLabel *>(name))
        swatch->setVisible(box->isChecked() && box->isEnabled());
    DrawEvolution();
}

void TfmEvolution::ShowEvolution()
{
    if (CalculateYears())
        ExecWindow();
}

// Returns true when the years are complete and drawn, and false without a project or when the
// calculation did not finish. In both failures the window must not be opened.
bool TfmEvolution::CalculateYears()
{
    TWaitCursor wait;
    // The dialog has both a Qt parent and this pointer as owner. Deleting it here takes it off the
    // parent's list, so it is freed once, on the early return as well.
    auto progress = std::make_unique<TfmIncertProgress>(this);
    progress->show();
    progress->SetMaximum(ProjectHost().LCAGetLifespan(), false);
    progress->setPosition(0, QString());
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    // The colours are read from the preferences at each calculation, so a changed colour shows the
    // next time the evolution is asked for.
    DrawColorSwatch(imgMaterials, prefs.colTotalMaterials, Qt::SolidPattern);
    DrawColorSwatch(imgTechnical, prefs.colTotalTechnical, Qt::SolidPattern);
    DrawColorSwatch(imgEnergyConso, prefs.colTotalEnergy, Qt::SolidPattern);
    DrawColorSwatch(imgTotal2, prefs.colTotal, Qt::SolidPattern);
    TPirdProject *project = ProjectHost().CurrentProject();
    if (!project)
        return false;
    // Declared outside the block because the guard has to end before the progress dialog closes
    // and the result is used.
    bool done = false;
    {
        // The project stays the one calculated: the window's actions wait
        // and it refuses to close while events pass.
        TLongWorkGuard guard(FMainWindow ? FMainWindow->window() : nullptr);
        const QString caption =
            AppTexts().Translate(QStringLiteral("EvoCalcYear"), QStringLiteral("Calcul année"));
        TfmIncertProgress *dialog = progress.get();
        // The position counts finished years: during year 5 the bar stands at 4, under the text
        // "Calcul année 5" or its translation. What setPosition returns goes back to CalcEvolution
        // as the callback's answer.
        done = CalcEvolution(*project, ProjectHost().LCAGetLifespan(), Ftab, [dialog, &caption](int year) {
            return dialog->setPosition(year - 1, caption + QLatin1Char(' ') + QString::number(year));
        });
    }
    progress->close();
    if (!done) {
        // Years already calculated are dropped, so that a later drawing cannot show part of a
        // lifespan.
        Ftab.clear();
        return false;
    }
    // Needs the filled Ftab. The specs and swatches are thus ready before the window is opened.
    DrawEvolution();
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    // The project holds its whole-life results again.
    const QString note = NotComputedNote(project->LCABuilding);
    laNotComputed->setText(note);
    // An empty note hides the label, so it takes no room under the charts or on the print.
    laNotComputed->setVisible(!note.isEmpty());
    // Disabling blocks the click but leaves the tick as it is, and DrawEvolution goes by the tick.
    ck__ImpactsByYear->setEnabled(project->ProjectType != TPirdProjectType::prjRenov);
    return true;
}

void TfmEvolution::ExecWindow()
{
    exec();
}

// The yearly results live as long as the window is open; the next ShowEvolution calculates them
// again.
void TfmEvolution::closeEvent(QCloseEvent *event)
{
    Ftab.clear();
    QDialog::closeEvent(event);
}

// Clears the four specs, builds the series from Ftab, fills the specs and renders them, in that
// order. Without a project it returns before clearing, so the charts keep what they showed.
void TfmEvolution::DrawEvolution()
{
    TPirdProject *project = ProjectHost().CurrentProject();
    if (!project)
        return;
    const QList<TLCAChartWidget *> charts = Charts();
    ClearCharts(&chart0->Spec(), &Chart1->Spec(), &Chart2->Spec(), &Chart3->Spec());
    // The units multiply: with an sre of 500 and a bls of 60, both ticked give 30000, the first
    // alone gives 500, and neither leaves 1, the plain impacts.
    double divisor = 1;
    if (ck__ImpactsByM2SRE->isChecked())
        divisor *= project->sre();
    if (ck__ImpactsByYear->isChecked())
        divisor *= project->bls();
    TEvolutionSeries series;
    series.materials = ck__Materials->isChecked();
    series.technical = ck__Technical->isChecked();
    series.energy = ck__EnergyConso->isChecked();
    series.total = ck__Total2->isChecked();
    const TLCAPrefs &prefs = ResultsDisplayPrefs();
    const TTabTabImpactGraphique list = BuildEvolutionSeries(Ftab, series, divisor, prefs);
    // Without results no swatch is turned on. The loop does not hide those of unticked series:
    // SeriesSwitchClicked does that before it calls this method.
    if (!Ftab.isEmpty()) {
        const std::pair<QCheckBox *, QLabel *> shown[] = {{ck__Materials, imgMaterials},
                                                          {ck__Technical, imgTechnical},
                                                          {ck__EnergyConso, imgEnergyConso},
                                                          {ck__Total2, imgTotal2}};
        for (const auto &[box, swatch] : shown)
            if (box->isChecked())
                swatch->setVisible(true);
    }
    DrawEvolutionCharts(&chart0->Spec(), &Chart1->Spec(), &Chart2->Spec(), &Chart3->Spec(),
                        CurrentIndicators(), list, GetCP());
    const QString years = AppTexts().Translate(QStringLiteral("Years"), QStringLiteral("Years"));
    // The titles are set after the charts' content and before Render, which has to come last to
    // show them. The same translated word goes under the four charts.
    for (TLCAChartWidget *chart : charts) {
        chart->Spec().bottom.title = years;
        chart->Spec().bottom.visible = true;
        chart->Render();
    }
}
