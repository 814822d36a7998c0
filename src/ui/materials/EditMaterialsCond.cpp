// The condensation page of the construction editor: the monthly Glaser
// analysis of the selected section, its verdict, its table and its diagram.

#include "ui/materials/EditMaterials.h"

#include "common/widgets/ControlUtils.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/MemTable.h"
#include "common/MemTableModel.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/MemTableGrid.h"
#include "materials/CalcOptions.h"
#include "materials/Construction.h"
#include "materials/ConstructionDraw.h"
#include "materials/PirdClimate.h"
#include "materials/UValue.h"
#include "project/PirdElem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Three significant digits, as the table shows the climate.
double Significant3(double v)
{
    // Zero has no logarithm, and infinity or NaN would give an exponent that cannot be converted
    // to int, so these values pass through unchanged.
    if (v == 0 || !std::isfinite(v))
        return v;
    // The exponent of the leading digit decides the scale. For 1234.5 it is 3, so the scale is
    // 0.1, 123.45 rounds to 123 and the result is 1230. For 0.05678 it is -2, so the scale is
    // 10000 and the result is 0.0568.
    const double scale = std::pow(10.0, 2 - int(std::floor(std::log10(std::fabs(v)))));
    return std::round(v * scale) / scale;
}

// kg/m² as whole grams, halves to even.
double Grams(double kg)
{
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 0.0005 kg is 0.5 g and shows as 0, where std::round would give 1.
    return std::nearbyint(kg * 1000);
}

// Prefers the month name of dmTormeli when that module exists. Otherwise it looks up the keys
// Month1 to Month12 in AppTexts, with the French names as default text.
QString MonthName(int month)
{
    if (dmTormeli)
        return dmTormeli->InttoMonths(month);
    static const char *const names[12] = {"Janvier",   "Février", "Mars",     "Avril",
                                          "Mai",       "Juin",    "Juillet",  "Août",
                                          "Septembre", "Octobre", "Novembre", "Décembre"};
    // Protects the index into the fallback table, which is zero-based while months count from 1:
    // month 12 reads names[11], and month 0 gives an empty string.
    if (month < 1 || month > 12)
        return {};
    return AppTexts().Translate(QStringLiteral("Month%1").arg(month), QString::fromUtf8(names[month - 1]));
}

// The object name matters beyond styling: CalcCondensation finds some of these labels by name to
// build its column headers. The parent widget owns the label.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Draws the verdict sign in code, so no image resource is needed: a red triangle with an
// exclamation mark for a warning, a green disc with a tick otherwise.
QPixmap VerdictIcon(bool warning)
{
    QPixmap pm(20, 20);
    // A new pixmap has undefined content, so it must be cleared before the shape is painted or the
    // corners would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (warning) {
        p.setBrush(QColor(230, 60, 40));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(19, 18), QPointF(1, 18)}));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawLine(QPointF(10, 6), QPointF(10, 12));
        // The dot of the exclamation mark gets its size from the 2.5 wide pen set above, since a
        // point has no extent of its own.
        p.drawPoint(QPointF(10, 15.5));
    } else {
        p.setBrush(QColor(40, 160, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 6)}));
    }
    return pm;
}

// A legend sample: a line of the given width and style.
QPixmap LegendSample(const QColor &color, Qt::PenStyle style)
{
    QPixmap pm(30, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(color, 2, style));
    p.drawLine(0, 5, 30, 5);
    return pm;
}

// The diagram: paints the form's last picture.
class TCondPaintBox : public QWidget
{
  public:
    // Keeps a reference to the form, not a copy of the picture, so the form must outlive the box.
    // Each paint asks the form for its current image.
    TCondPaintBox(TfmEditMaterials &form, QWidget *parent) : QWidget(parent), FForm(form)
    {
        // The same 200 by 150 is the smallest image DrawGlaserDiagram produces; change both
        // together.
        setMinimumSize(200, 150);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The white ground is painted first because the image is null after ClearCondensationView,
        // and the box must then look empty.
        p.fillRect(rect(), Qt::white);
        if (!FForm.CondensationDrawing().isNull())
            p.drawImage(0, 0, FForm.CondensationDrawing());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The picture is rendered for one size, so a resize needs a new one rather than a
        // stretched copy. Passing false requests no new analysis, though one that is still pending
        // will run if the page is visible.
        Guarded(&FForm, [this] { FForm.UpdateGlaserView(false); });
    }

  private:
    TfmEditMaterials &FForm;
};

// A place of the table where water condenses.
struct TLayerWithCond {
    // Zero-based index into FGlaserSection.layers, used again when the table rows are filled. The
    // visible zoneName counts from 1.
    int id = 0;
    QString zoneName;
    // Prefix of the two field names, L_ for a layer and I_ for an interface, so that a layer
    // condensing in both ways still gets distinct columns.
    QString fldbase;
    // Selects which pair of monthly results feeds the columns: InterGc and InterMa when true,
    // LayerGc and LayerMa when false.
    bool AsInterface = false;
    // Stay empty until CalcCondensation adds the columns and completes fldbase with Gc and Ma.
    QString fldGc, fldMa;
};

} // namespace

// Fills the four pages of pcCondensation, which must already exist, and connects their signals. It
// has to run before the other condensation methods, since they use these widgets without checking
// them for null.
void TfmEditMaterials::CreateCondensationPages()
{
    taCond = new TMemTable(this);
    taCond->setObjectName(QStringLiteral("taCond"));
    taCondModel = new TMemTableModel(taCond, this);

    // Results by month
    auto *global = new QVBoxLayout(ts__CondGlobal);
    auto *warn =
        MakeLabel(ts__CondGlobal, "la__WarnGlaserNotValid",
                  QString::fromUtf8("Attention: la méthode de Glaser n'est pas valable pour les "
                                    "matériaux dont la résistance à la vapeur dépend de l'humidité."));
    warn->setWordWrap(true);
    global->addWidget(warn);
    auto *verdict = new QHBoxLayout;
    verdict->addWidget(
        MakeLabel(ts__CondGlobal, "la__GlaserEval", QStringLiteral("Evaluation selon Glaser :")));
    // Both icons sit side by side in the layout and ShowGlaserRisk shows one of them. The warning
    // starts hidden so that two signs never appear together before the first verdict.
    imGlaserOK = MakeLabel(ts__CondGlobal, "imGlaserOK", QString());
    imGlaserOK->setPixmap(VerdictIcon(false));
    imGlaserWarning = MakeLabel(ts__CondGlobal, "imGlaserWarning", QString());
    imGlaserWarning->setPixmap(VerdictIcon(true));
    imGlaserWarning->hide();
    laCondInfo = MakeLabel(ts__CondGlobal, "laCondInfo", QString());
    QFont bold = laCondInfo->font();
    bold.setBold(true);
    laCondInfo->setFont(bold);
    verdict->addWidget(imGlaserOK);
    verdict->addWidget(imGlaserWarning);
    verdict->addWidget(laCondInfo, 1);
    global->addLayout(verdict);
    grCondensation = new QTableView(ts__CondGlobal);
    grCondensation->setObjectName(QStringLiteral("grCondensation"));
    grCondensation->setModel(taCondModel);
    grCondensation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grCondensation->setSelectionBehavior(QAbstractItemView::SelectRows);
    grCondensation->setSelectionMode(QAbstractItemView::SingleSelection);
    grCondensation->verticalHeader()->hide();
    grCondensation->verticalHeader()->setDefaultSectionSize(20);
    // Ties the grid selection to the current record of taCond, so that choosing a row also chooses
    // the month for the diagram.
    LinkMemTableCursor(grCondensation, taCondModel);
    global->addWidget(grCondensation, 1);
    auto *legend = MakeLabel(ts__CondGlobal, "la__CondensationGcMa",
                             QString::fromUtf8("Ma: teneur en eau accumulée par unité de surface dans une "
                                               "interface\nGc: taux de production d’humidité intérieure"));
    global->addWidget(legend);
    pcCondensation->setTabText(pcCondensation->indexOf(ts__CondGlobal),
                               QString::fromUtf8("Résultats par mois"));

    // Monthly diagram
    auto *draw = new QVBoxLayout(ts__CondDraw);
    auto *top = new QHBoxLayout;
    navCondPrior = new QToolButton(ts__CondDraw);
    navCondPrior->setObjectName(QStringLiteral("navCondPrior"));
    navCondPrior->setArrowType(Qt::LeftArrow);
    navCondNext = new QToolButton(ts__CondDraw);
    navCondNext->setObjectName(QStringLiteral("navCondNext"));
    navCondNext->setArrowType(Qt::RightArrow);
    dlMonth1 = MakeLabel(ts__CondDraw, "dlMonth1", QString());
    // A minimum width keeps the right arrow from jumping as the name changes between short and
    // longer months.
    dlMonth1->setMinimumWidth(80);
    dlMonth1->setFont(bold);
    top->addWidget(navCondPrior);
    top->addWidget(dlMonth1);
    top->addWidget(navCondNext);
    auto *values = new QGridLayout;
    // The texts of these row labels and of the temperature and humidity labels below are reused as
    // table headers, as in "Interieur: Température [°C]". They are found by object name, so
    // renaming one here empties its part of the header.
    values->addWidget(MakeLabel(ts__CondDraw, "la__Interior", QStringLiteral("Interieur")), 0, 0);
    values->addWidget(MakeLabel(ts__CondDraw, "la__Exterior", QStringLiteral("Exterieur")), 1, 0);
    dlTInt = MakeLabel(ts__CondDraw, "dlTInt", QString());
    dlHRInt = MakeLabel(ts__CondDraw, "dlHRInt", QString());
    dlTExt = MakeLabel(ts__CondDraw, "dlTExt", QString());
    dlHRext = MakeLabel(ts__CondDraw, "dlHRext", QString());
    values->addWidget(MakeLabel(ts__CondDraw, "la__Temperature__int", QString::fromUtf8("Température [°C]")),
                      0, 1);
    values->addWidget(dlTInt, 0, 2);
    values->addWidget(MakeLabel(ts__CondDraw, "la__RelativeHumidity__int", QStringLiteral("Humidité [%]")), 0,
                      3);
    values->addWidget(dlHRInt, 0, 4);
    values->addWidget(MakeLabel(ts__CondDraw, "la__Temperature__ext", QString::fromUtf8("Température [°C]")),
                      1, 1);
    values->addWidget(dlTExt, 1, 2);
    values->addWidget(MakeLabel(ts__CondDraw, "la__RelativeHumidity__ext", QStringLiteral("Humidité [%]")), 1,
                      3);
    values->addWidget(dlHRext, 1, 4);
    top->addSpacing(12);
    top->addLayout(values);
    top->addStretch(1);
    auto *abscissa = new QGroupBox(QStringLiteral("Abscisse"), ts__CondDraw);
    abscissa->setObjectName(QStringLiteral("rb__Abscisse"));
    auto *ab = new QVBoxLayout(abscissa);
    ab->setContentsMargins(4, 2, 4, 2);
    // The three buttons share the group box as parent, which is what makes them mutually
    // exclusive.
    rb__AbscisseThick = new QRadioButton(QStringLiteral("Epaisseur"), abscissa);
    rb__AbscisseThick->setObjectName(QStringLiteral("rb__AbscisseThick"));
    rb__AbscisseAir = new QRadioButton(QStringLiteral("Ep. d'air eq."), abscissa);
    rb__AbscisseAir->setObjectName(QStringLiteral("rb__AbscisseAir"));
    rb__AbscisseResist = new QRadioButton(QStringLiteral("Résistance Th."), abscissa);
    rb__AbscisseResist->setObjectName(QStringLiteral("rb__AbscisseResist"));
    rb__AbscisseResist->setText(QString::fromUtf8("Résistance Th."));
    // Thickness is also the choice DrawGlaserDiagram falls back to when neither of the other two
    // buttons is checked.
    rb__AbscisseThick->setChecked(true);
    for (QRadioButton *rb : {rb__AbscisseThick, rb__AbscisseAir, rb__AbscisseResist})
        ab->addWidget(rb);
    top->addWidget(abscissa);
    auto *checks = new QVBoxLayout;
    ck__MinThick = new QCheckBox(QStringLiteral("Epaisseur min."), ts__CondDraw);
    ck__MinThick->setObjectName(QStringLiteral("ck__MinThick"));
    ck__DottedLines = new QCheckBox(QString::fromUtf8("Traitillés"), ts__CondDraw);
    ck__DottedLines->setObjectName(QStringLiteral("ck__DottedLines"));
    checks->addWidget(ck__MinThick);
    checks->addWidget(ck__DottedLines);
    top->addLayout(checks);
    draw->addLayout(top);
    auto *legendRow = new QHBoxLayout;
    // Adds a sample and its caption to the legend row and hands the sample label back through the
    // reference. The sample has no pixmap yet; DrawGlaserDiagram supplies it, because the line
    // style depends on the dotted option.
    const auto legendEntry = [&](const char *name, const QString &text, QLabel *&sample) {
        sample = MakeLabel(ts__CondDraw, "", QString());
        legendRow->addWidget(sample);
        legendRow->addWidget(MakeLabel(ts__CondDraw, name, text));
        legendRow->addSpacing(10);
    };
    legendEntry("la__VapourPressure", QStringLiteral("Pression de vapeur d'eau [Pa]"), laLegendVapour);
    legendEntry("la__SaturationPressure", QStringLiteral("Press. de saturation [Pa]"), laLegendSaturation);
    legendEntry("la__GlaserTemperature", QString::fromUtf8("Temperature [°C]"), laLegendTemperature);
    legendRow->addStretch(1);
    draw->addLayout(legendRow);
    pbDrawCond = new TCondPaintBox(*this, ts__CondDraw);
    pbDrawCond->setObjectName(QStringLiteral("pbDrawCond"));
    draw->addWidget(pbDrawCond, 1);
    pcCondensation->setTabText(pcCondensation->indexOf(ts__CondDraw), QStringLiteral("Graphique mensuel"));

    // Calculation details
    auto *details = new QVBoxLayout(ts__CondDetails);
    meCondDetail = new QPlainTextEdit(ts__CondDetails);
    meCondDetail->setObjectName(QStringLiteral("meCondDetail"));
    meCondDetail->setReadOnly(true);
    meCondDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The distance is in pixels, so it is derived from the font: tab stops lie 12 average
    // characters apart.
    meCondDetail->setTabStopDistance(QFontMetricsF(meCondDetail->font()).averageCharWidth() * 12);
    details->addWidget(meCondDetail);
    pcCondensation->setTabText(pcCondensation->indexOf(ts__CondDetails),
                               QString::fromUtf8("détails de calcul"));

    auto *impossible = new QVBoxLayout(ts__CondImpossible);
    la__CondImpossibleText =
        MakeLabel(ts__CondImpossible, "la__CondImpossibleText",
                  QString::fromUtf8("L'analyse de condensation est impossible avec les conditions "
                                    "d'utilisation de cette paroi."));
    la__CondImpossibleText->setWordWrap(true);
    impossible->addWidget(la__CondImpossibleText);
    // Holds the specific reason under the general sentence. CalcCondensation sets it, and leaves
    // it empty when the construction itself raises no objection.
    laCondNotComputed = MakeLabel(ts__CondImpossible, "laCondNotComputed", QString());
    laCondNotComputed->setWordWrap(true);
    impossible->addWidget(laCondNotComputed);
    impossible->addStretch(1);
    pcCondensation->setTabText(pcCondensation->indexOf(ts__CondImpossible), QStringLiteral("Erreur"));

    // Shared by the drawing options and both tab controls. A tab change matters because
    // UpdateGlaserView postpones the analysis while its page is hidden; coming back to the page is
    // what runs it.
    const auto repaint = [this] { Guarded(this, [this] { UpdateGlaserView(false); }); };
    // The signal is clicked rather than toggled: choosing another radio button toggles two of them
    // and would draw twice, and clicked is not emitted when code sets the state.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             rb__AbscisseThick, rb__AbscisseAir, rb__AbscisseResist, ck__MinThick, ck__DottedLines})
        connect(b, &QAbstractButton::clicked, this, repaint);
    connect(pcInfo, &QTabWidget::currentChanged, this, repaint);
    connect(pcCondensation, &QTabWidget::currentChanged, this, repaint);
    // Filling the table moves its current record too, and FUpdatingGlaser keeps those moves from
    // drawing a half-built table.
    connect(taCond, &TMemTable::currentChanged, this, [this] {
        // A month chosen in the navigator or the grid: the diagram only.
        if (!FUpdatingGlaser && taCond->State() == TDataSetState::dsBrowse)
            Guarded(this, [this] { UpdateGlaserView(false); });
    });
    // The arrows merely move the record. The redraw follows from the table's currentChanged
    // signal, so calling it here would draw twice.
    connect(navCondPrior, &QToolButton::clicked, this, [this] {
        if (taCond->Active())
            taCond->Prior();
    });
    connect(navCondNext, &QToolButton::clicked, this, [this] {
        if (taCond->Active())
            taCond->Next();
    });
}

// Returns the month number of the current record, or 0 when the table is closed, empty or has lost
// its fields, which DrawGlaserDiagram takes as nothing to draw. The row position will not do,
// since the rows may start at a month other than January.
int TfmEditMaterials::CondensationMonth() const
{
    if (!taCond->Active() || taCond->IsEmpty() || !taCond->FindField(QStringLiteral("idMonth")))
        return 0;
    return taCond->FieldByName(QStringLiteral("idMonth"))->AsInteger();
}

void TfmEditMaterials::SelectCondensationMonth(int month)
{
    if (!taCond->Active())
        return;
    // Searches by month number because the row order varies with the section. The connected
    // currentChanged handler then refreshes the diagram.
    taCond->Locate(QStringLiteral("idMonth"), month);
}

void TfmEditMaterials::ShowCondensationPages(bool possible)
{
    // The result page the user was on comes back with the results.
    QWidget *current = pcCondensation->currentWidget();
    // The error page is about to be hidden when results return, so a user who was on it is sent to
    // the monthly table instead.
    if (current == ts__CondImpossible)
        current = ts__CondGlobal;
    // The current page was read beforehand because hiding tabs can make the tab widget choose
    // another one by itself.
    for (QWidget *page : {ts__CondGlobal, ts__CondDraw, ts__CondDetails})
        SetTabShown(pcCondensation, pcCondensation->indexOf(page), possible);
    SetTabShown(pcCondensation, pcCondensation->indexOf(ts__CondImpossible), !possible);
    pcCondensation->setCurrentWidget(possible ? current : ts__CondImpossible);
}

void TfmEditMaterials::ClearCondensationView()
{
    // Closing the table can change its current record, and the flag stops that signal from
    // starting a redraw in the middle of the clearing.
    const TFlagScope updating(FUpdatingGlaser, true);
    taCond->Close();
    taCond->ClearFields();
    laCondInfo->clear();
    laCondInfo->setToolTip(QString());
    imGlaserOK->hide();
    imGlaserWarning->hide();
    meCondDetail->clear();
    for (QLabel *l : {dlMonth1, dlTInt, dlHRInt, dlTExt, dlHRext})
        l->clear();
    // A null image tells the paint box to show plain white, so the diagram of a previous section
    // cannot remain.
    FCondDrawing = QImage();
    pbDrawCond->update();
}

// Entry point for every refresh in this code. True marks the results as outdated; false redraws,
// but still calculates if an earlier request is pending.
void TfmEditMaterials::UpdateGlaserView(bool needCalc)
{
    // The calculation fills the table and switches tabs, and both emit signals that lead back
    // here. Without this test they would re-enter the running calculation.
    if (FUpdatingGlaser)
        return;
    {
        const TFlagScope updating(FUpdatingGlaser, true, false);
        // Recorded before the visibility test, so a request made while the page is hidden is kept
        // until the page is opened.
        if (needCalc)
            FGlaserSectionNeedCalc = true;
        // The analysis covers twelve months and rebuilds the table, so it is not run for a page
        // nobody sees.
        if (pcInfo->currentWidget() != ts__CondensationAnalyse)
            return;
        if (needCalc || FGlaserSectionNeedCalc)
            CalcCondensation();
        // CalcCondensation clears the flag as its last step. If it is still set, there is no valid
        // result to draw, and the next call will try again.
        if (FGlaserSectionNeedCalc)
            return;
    }
    DrawGlaserDiagram();
}

void TfmEditMaterials::DrawGlaserDiagram()
{
    const bool dotted = ck__DottedLines->isChecked();
    const QColor vapour(255, 68, 68), saturation(244, 33, 255), temperature(Qt::darkBlue);
    // The legend is updated before the month is tested, so its samples match the dotted option
    // even when there is no diagram.
    laLegendVapour->setPixmap(LegendSample(vapour, dotted ? Qt::DashLine : Qt::SolidLine));
    laLegendSaturation->setPixmap(LegendSample(saturation, Qt::SolidLine));
    laLegendTemperature->setPixmap(LegendSample(temperature, dotted ? Qt::DotLine : Qt::SolidLine));

    const int month = CondensationMonth();
    if (month < 1)
        return;
    if (taCond->Active() && !taCond->IsEmpty()) {
        // The labels read the current table row instead of the section results, so they show the
        // same rounded figures as the grid.
        dlMonth1->setText(taCond->FieldByName(QStringLiteral("Month"))->AsString());
        dlTInt->setText(taCond->FieldByName(QStringLiteral("TInt"))->AsString());
        dlHRInt->setText(taCond->FieldByName(QStringLiteral("HRInt"))->AsString());
        dlTExt->setText(taCond->FieldByName(QStringLiteral("TExt"))->AsString());
        dlHRext->setText(taCond->FieldByName(QStringLiteral("HRExt"))->AsString());
    }
    // Before the first layout the box may be smaller than its minimum, and a null or tiny image
    // could not hold the diagram.
    const QSize size = pbDrawCond->size().expandedTo(QSize(200, 150));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is stored; sharing an image that is
        // still being painted on would force a copy.
        QPainter p(&image);
        TGlaserDrawOption option = TGlaserDrawOption::gldwopt_ThickAsX;
        if (rb__AbscisseAir->isChecked())
            option = TGlaserDrawOption::gldwopt_AirThickAsX;
        else if (rb__AbscisseResist->isChecked())
            option = TGlaserDrawOption::gldwopt_ResistAsX;
        // Draws from the section results of the last calculation and not from the table, so
        // FGlaserSection must still belong to the selected section.
        TConstruction::DrawGlaserTo(FGlaserSection, month, p, size.width(), size.height(),
                                    ck__MinThick->isChecked() ? 6 : 0, option, 8, dotted);
    }
    FCondDrawing = image;
    ++FGlaserDrawCount;
    pbDrawCond->update();
}

void TfmEditMaterials::CalcCondensation()
{
    ClearGlaserSection(FGlaserSection);
    // Set first and cleared at the very end, so that every early return leaves the calculation
    // pending.
    FGlaserSectionNeedCalc = true;
    const TLayerPlace place = SelectedPlace();
    // The selection may point at no section or at one no longer in the list; then the view is
    // emptied rather than left with old results.
    if (place.Section < 0 || place.Section >= FSections.size()) {
        ClearCondensationView();
        return;
    }
    const TMatSection &section = FSections.at(place.Section);

    // A copy, because the door setting is meant for the surface resistances alone. The later steps
    // read FPirdCalcOpts, which stays untouched.
    TPirdCalcOptions opts = FPirdCalcOpts;
    opts.IsDoor = ck__ElemIsDoor->isChecked();
    double Rsi = 0, Rse = 0;
    GetCalcOptionsSurfaceResistances(opts, SurfResPurposeCondensation, Rsi, Rse);
    // Under the SIA norm a strongly ventilated air layer replaces the outer surface resistance
    // just obtained with 0.1.
    if (FPirdCalcOpts.NormForCalc == TPirdNorm::pirdnorm_SIA && SectionHasStronglyVentilatedAir(section))
        Rse = 0.1;
    // Takes Rse before Rsi, the reverse of the call above. Both are plain doubles, so the compiler
    // would not notice a swap.
    BuildGlaserLayers(section, FPirdCalcOpts.OwnerEnvType, FGlaserSection, GlaserMaxSliceR, Rse, Rsi);
    // A construction that is not computed has no verdict, whichever section
    // is chosen: the page says why. A section without layers the user is
    // still building leaves the others their own analysis.
    std::optional<TPirdNotComputed> notComputed =
        ConstructionNotComputed(TConstruction(Materials(), FSections), FPirdCalcOpts.isUserResistances);
    // These two kinds are dropped only when they carry a detail. With an empty detail they still
    // block the analysis.
    if (notComputed &&
        (notComputed->kind == TLCANotComputed::lncNoUValueLayer ||
         notComputed->kind == TLCANotComputed::lncNoLayer) &&
        !notComputed->detail.isEmpty())
        notComputed.reset();
    // Set on both paths, so that an old reason disappears once the construction can be computed
    // again.
    laCondNotComputed->setText(notComputed ? PhysicsNotComputedText(*notComputed) : QString());
    // The chosen section can also be refused by itself, through the warning BuildGlaserLayers left
    // in it. In either case the flag stays set and UpdateGlaserView returns before drawing.
    if (notComputed || GlaserSectionNotCheckable(FGlaserSection.NormalizeWarning)) {
        // Nothing of another section stays on screen.
        ClearCondensationView();
        ShowCondensationPages(false);
        return;
    }
    // With the condensation option off, the error page shows its general sentence alone, while the
    // calculation below still runs and fills the hidden pages.
    ShowCondensationPages(FPirdCalcOpts.EnableCondensationCalc);
    ++FGlaserCalcCount;

    const IPirdClimate &climate = PirdClimate();
    const TMeteo *station = FPirdCalcOpts.meteo;
    // All twelve months are computed before the starting month is sought, since the balance can
    // begin at any of them. Months are numbered from 1 here and in the result arrays.
    for (int m = 1; m <= 12; ++m)
        CalcGlaserMonth(m, FGlaserSection, climate.GetPirdTi(station, FPirdCalcOpts, m),
                        climate.GetPirdTe(station, FPirdCalcOpts, m, false),
                        climate.GetPirdHri(station, FPirdCalcOpts, m),
                        climate.GetPirdHre(station, FPirdCalcOpts, m));
    // Zero means that no starting month was found. The balance is then skipped, no place gets a
    // column and the table begins in January.
    int first = FindGlaserFirstMonth(FGlaserSection, GlaserStartMonth);
    QList<TLayerWithCond> places;
    if (first != 0) {
        // Walks one full year from the starting month and wraps after December. With first = 10, i
        // = 2 gives 12, i = 3 gives (9 + 3) % 12 + 1 = 1 and i = 11 gives 9. The order matters
        // because Ma is an accumulated quantity.
        for (int i = 0; i < 12; ++i)
            CalcGlaserMonthBalance((first - 1 + i) % 12 + 1, FGlaserSection);
        const auto inLayer = TCondensationLocs::of(TCondensationLoc::condensationInLayer);
        const auto atInterface = TCondensationLocs::of(TCondensationLoc::condensationInInterface);
        for (int k = 0; k < FGlaserSection.layers.size(); ++k) {
            const TGlaserLayer &gl = FGlaserSection.layers.at(k);
            if (gl.HaveCondensation.contains(TCondensationLoc::condensationInLayer) &&
                GlaserLayerHasCondensation(gl, inLayer)) {
                TLayerWithCond c;
                c.id = k;
                // Shown numbers count from 1 and field names from 0: k = 2 is displayed as "Couche
                // 3" but stored under L_2_.
                c.zoneName = AppTexts().Translate(QStringLiteral("Layer"), QStringLiteral("Couche")) +
                             QLatin1Char(' ') + QString::number(k + 1);
                c.fldbase = QStringLiteral("L_%1_").arg(k);
                places << c;
            }
            // Not an alternative to the test above: one layer may condense inside and at its
            // interface, and then yields two places. For k = 2 the interface is shown as 3 - 4.
            if (gl.HaveCondensation.contains(TCondensationLoc::condensationInInterface) &&
                GlaserLayerHasCondensation(gl, atInterface)) {
                TLayerWithCond c;
                c.id = k;
                c.AsInterface = true;
                c.zoneName = AppTexts().Translate(QStringLiteral("Interface"), QStringLiteral("Interface")) +
                             QLatin1Char(' ') + QString::number(k + 1) + QStringLiteral(" - ") +
                             QString::number(k + 2);
                c.fldbase = QStringLiteral("I_%1_").arg(k);
                places << c;
            }
        }
    } else
        first = 1;

    {
        // Closing, filling and rewinding the table all move its record, and the diagram must not
        // follow until the rows are complete.
        const TFlagScope updating(FUpdatingGlaser, true);
        taCond->DisableControls();
        taCond->Close();
        // The columns depend on where this section condenses, so the old fields are removed and
        // the structure is built anew for each calculation.
        taCond->ClearFields();
        const auto add = [this](const QString &name, TFieldType type, const QString &label, int size = 0) {
            TMemFieldDef def;
            def.Name = name;
            def.DataType = type;
            def.Size = size;
            def.DisplayLabel = label;
            taCond->AddField(def);
        };
        // Reads the labels as they are now, so headers and diagram page use the same wording. A
        // label that is not found gives an empty text instead of a crash.
        const auto caption = [this](const char *name) {
            auto *l = findChild<QLabel *>(QString::fromLatin1(name));
            return l ? l->text() : QString();
        };
        // Hidden from the user but essential: CondensationMonth and SelectCondensationMonth
        // identify rows through it.
        add(QStringLiteral("idMonth"), TFieldType::ftInteger, QString());
        taCond->FieldByName(QStringLiteral("idMonth"))->SetVisible(false);
        add(QStringLiteral("Month"), TFieldType::ftString,
            AppTexts().Translate(QStringLiteral("Month"), QStringLiteral("Mois")), 20);
        add(QStringLiteral("TInt"), TFieldType::ftFloat,
            caption("la__Interior") + QStringLiteral(": ") + caption("la__Temperature__int"));
        add(QStringLiteral("HRInt"), TFieldType::ftFloat,
            caption("la__Interior") + QStringLiteral(": ") + caption("la__RelativeHumidity__int"));
        add(QStringLiteral("TExt"), TFieldType::ftFloat,
            caption("la__Exterior") + QStringLiteral(": ") + caption("la__Temperature__ext"));
        add(QStringLiteral("HRExt"), TFieldType::ftFloat,
            caption("la__Exterior") + QStringLiteral(": ") + caption("la__RelativeHumidity__ext"));
        // Taken by reference so the completed names stay in the place. Gc comes before Ma here,
        // and the rows below must keep that order.
        for (TLayerWithCond &c : places) {
            c.fldGc = c.fldbase + QStringLiteral("Gc");
            c.fldMa = c.fldbase + QStringLiteral("Ma");
            add(c.fldGc, TFieldType::ftFloat, c.zoneName + QString::fromUtf8(" gc [g/m²]"));
            add(c.fldMa, TFieldType::ftFloat, c.zoneName + QString::fromUtf8(" Ma [g/m²]"));
        }
        taCond->Open();
        // Same month order as the balance, so the accumulated water can be followed from the top
        // row down.
        for (int i = 0; i < 12; ++i) {
            const int m = (first - 1 + i) % 12 + 1;
            const TGlaserSectionResult &r = FGlaserSection.months[std::size_t(m)];
            // Values are matched to fields by position, so a new column must be added at the same
            // place here and above. Humidity is held as a fraction: 0.4567 becomes 45.7.
            QVariantList row{m,
                             MonthName(m),
                             Significant3(r.TInt),
                             Significant3(r.HRInt * 100),
                             Significant3(r.TExt),
                             Significant3(r.HRExt * 100)};
            for (const TLayerWithCond &c : places) {
                const TGlaserLayerResult &lr = FGlaserSection.layers.at(c.id).months[std::size_t(m)];
                row << Grams(c.AsInterface ? lr.InterGc : lr.LayerGc)
                    << Grams(c.AsInterface ? lr.InterMa : lr.LayerMa);
            }
            taCond->AppendRecord(row);
        }
        // Puts the cursor on the starting month, which is therefore the first one the diagram
        // shows after a calculation.
        taCond->First();
        taCond->EnableControls();
    }
    grCondensation->resizeColumnsToContents();

    // Must follow the monthly balance, because the verdict is read from the finished section.
    ShowGlaserRisk();
    QString dump;
    DumpGlaserSection(FGlaserSection, 3, dump);
    meCondDetail->setPlainText(dump);
    // Last on purpose: if anything above fails with an exception, the results are not taken for
    // valid and the next refresh calculates again.
    FGlaserSectionNeedCalc = false;
}

void TfmEditMaterials::ShowGlaserRisk()
{
    // The hint belongs to one verdict only, so that of the previous section is removed first.
    laCondInfo->setToolTip(QString());
    const QString never = AppTexts().Translate(QStringLiteral("glsrisk_never"),
                                               QStringLiteral("La section est exempt de condensation"));
    const TCondensationLocs both{3};
    const bool condenses = GlaserSectionHasCondensation(FGlaserSection, both);
    // The default covers every case the two branches do not match, in particular a section whose
    // risk is set but which has no condensation.
    QString text = never;
    bool ko = false;
    if (FGlaserSection.risk == TGlaserRisk::glarisk_ok && condenses) {
        // Condensation that dries within the year still counts as acceptable, and the month in
        // brackets comes from FirstDryMonth.
        text = AppTexts().Translate(
                   QStringLiteral("glsrisk_ok"),
                   QStringLiteral("La section a de la condensation qui seche une fois par ans")) +
               QStringLiteral(" (") + MonthName(FGlaserSection.FirstDryMonth) + QLatin1Char(')');
        // The verdict compares no amounts with these limits, so the hint asks the user to check
        // them for the neighbouring layers.
        laCondInfo->setToolTip(AppTexts().Translate(
            QStringLiteral("glsrisk_hint"),
            QString::fromUtf8("Vous devez verifier que la quantité d'eau condensée accumulée pendant la "
                              "période de condensation\r\n ne dépasse pas les valeurs suivantes dans les "
                              "couches voisines de la zone de condensation:\r\n - bois et matériaux "
                              "ligneux\t3% de la masse de la couche\r\n - matériaux isolants\t1% du volume "
                              "de la couche\r\n - matériaux poreux avec capacité de transport "
                              "capillaire\t800 g/m²")));
    } else if (FGlaserSection.risk == TGlaserRisk::glarisk_ko && condenses) {
        text = AppTexts().Translate(QStringLiteral("glsrisk_ko"),
                                    QStringLiteral("La section a de la condensation qui ne seche pas"));
        ko = true;
    }
    laCondInfo->setText(text);
    // The two icons are set from the same value, so exactly one is left unhidden, also after
    // ClearCondensationView has hidden both.
    imGlaserWarning->setVisible(ko);
    imGlaserOK->setVisible(!ko);
}
