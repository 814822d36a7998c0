/*
 * Lets the user type a window's frame dimensions and shows the resulting frame and glass figures
 * at once. Each edit reports a change to CalcFrame, which reads the whole form through Dimensions
 * and rewrites the result labels. SetDimensions suspends that reaction with FLoading while it
 * fills the edits, then computes once. EditFrameDimensions sets up the form, runs it and copies
 * the values back only when the run was accepted; a run function set beforehand takes the place of
 * the modal loop.
 */
#include "ui/editing/FrameCalculator.h"

#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"

#include "common/Translater.h"

#include "common/widgets/NumericEdit.h"
#include "materials/Mathematique.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
TFrameCalculatorRun gRun = nullptr;

// The value is rounded first and then printed with a fixed number of decimals in the default
// locale, so 12 with one digit shows a trailing zero.
QString Rounded(double value, int digits)
{
    return QLocale().toString(TdmTormeli::RoundDecimals(value, digits), 'f', digits);
}
} // namespace

TfmFrameCalculator::TfmFrameCalculator(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmFrameCalculator"));
    setWindowTitle(
        Tr(QStringLiteral("fmFrameCalculator"), QStringLiteral("Calculateur de de surface de cadre")));
    auto *v = new QVBoxLayout(this);
    laWinName = MakeLabel(this, QStringLiteral("laWinName"), QString());
    QFont bold = laWinName->font();
    bold.setBold(true);
    laWinName->setFont(bold);
    v->addWidget(laWinName);

    auto *dims = new QGroupBox(QStringLiteral("Dimensions [cm]"), this);
    dims->setObjectName(QStringLiteral("gb__FrameDims"));
    auto *g = new QGridLayout(dims);
    // Every edit is wired to the same full recomputation, so no result depends on which field
    // changed. The edits start as children of the dialog; adding them to the grid below moves them
    // into the group box.
    const auto edit = [this](const char *name, bool isFloat) {
        TNumericEdit *e = MakeNumEdit(this, QString::fromLatin1(name), isFloat, 1);
        e->SetValueRange(TNumericEdit::vrPositiveOrNull);
        connect(e, &TNumericEdit::OnChange, this, [this] { CalcFrame(); });
        return e;
    };
    // Made in the order they are shown: Tab follows the order of making, and
    // values typed down the form must land where the user sees them.
    N1 = edit("N1", false);
    N2 = edit("N2", false);
    C1 = edit("C1", true);
    D1 = edit("D1", true);
    B1 = edit("B1", true);
    A1 = edit("A1", true);
    A2 = edit("A2", true);
    A3 = edit("A3", true);
    B2 = edit("B2", true);
    B3 = edit("B3", true);
    B4 = edit("B4", true);
    // The position in this table is the grid row: N1 lands in row 0, C1 in row 2, A1 in row 5.
    // Keep it in step with the order of making above, or Tab jumps about.
    const struct {
        const char *label, *french;
        TNumericEdit *e;
    } rows[] = {
        {"la__FrmCalcN1", "Nb de montants verticaux", N1},
        {"la__FrmCalcN2", "Nb de montants horizontaux", N2},
        {"la__FrmCalcC1", "Largeur extérieure (C1)", C1},
        {"la__FrmCalcD1", "Hauteur du corps (D1)", D1},
        {"la__FrmCalcB1", "Bandeau supérieur (B1)", B1},
        {"la__FrmCalcA1", "Cadre gauche (A1)", A1},
        {"la__FrmCalcA2", "Montant vertical (A2)", A2},
        {"la__FrmCalcA3", "Cadre droit (A3)", A3},
        {"la__FrmCalcB2", "Cadre bas (B2)", B2},
        {"la__FrmCalcB3", "Montant horizontal (B3)", B3},
        {"la__FrmCalcB4", "Cadre haut (B4)", B4},
    };
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(MakeLabel(dims, QString::fromLatin1(row.label), QString::fromUtf8(row.french)), r, 0);
        g->addWidget(row.e, r, 1);
        ++r;
    }
    bu__copy = new QPushButton(QStringLiteral("Copier"), dims);
    bu__copy->setObjectName(QStringLiteral("bu__copy"));
    connect(bu__copy, &QPushButton::clicked, this, [this] { bu__copyClick(); });
    // Row 5 is the row of A1, the width the button copies; the number must follow A1 if the rows
    // above are reordered.
    g->addWidget(bu__copy, 5, 2);

    auto *res = new QGroupBox(QStringLiteral("Résultats"), this);
    res->setObjectName(QStringLiteral("gb__FrameResults"));
    auto *rg = new QGridLayout(res);
    // Each entry carries the address of a member label, so the loop both builds the row and sets
    // the pointer CalcFrame later writes through.
    const struct {
        const char *label, *french, *value, *unit;
        QLabel **target;
    } outs[] = {
        {"la__FrmCalcFrmPour", "Fraction de cadre", "laFrmPour", "%", &laFrmPour},
        {"la__FrmCalcFrmm2", "Surface de cadre", "laFrmm2", "m²", &laFrmm2},
        {"la__FrmCalcGlzPour", "Fraction de vitrage", "laGlzPour", "%", &laGlzPour},
        {"la__FrmCalcGlzm2", "Surface de vitrage", "laGlzm2", "m²", &laGlzm2},
        {"la__FrmCalcGlzmInterc", "Longueur d'intercalaire", "laGlzmInterc", "m", &laGlzmInterc},
        {"la__FrmCalcGlz1", "Nombre de vitrages", "laGlz1", "", &laGlz1},
        {"la__FrmCalcGlz2", "Hauteur d'un vitrage", "laGlz2", "cm", &laGlz2},
        {"la__FrmCalcGlz3", "Largeur d'un vitrage", "laGlz3", "cm", &laGlz3},
    };
    r = 0;
    for (const auto &o : outs) {
        rg->addWidget(MakeLabel(res, QString::fromLatin1(o.label), QString::fromUtf8(o.french)), r, 0);
        *o.target = MakeLabel(res, QString::fromLatin1(o.value), QStringLiteral("0"));
        (*o.target)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*o.target)->setMinimumWidth(70);
        rg->addWidget(*o.target, r, 1);
        rg->addWidget(new QLabel(QString::fromUtf8(o.unit), res), r, 2);
        ++r;
    }
    auto *body = new QHBoxLayout;
    body->addWidget(dims);
    body->addWidget(res, 0, Qt::AlignTop);
    v->addLayout(body);

    auto *buttons = new QHBoxLayout;
    bb__Print = new QPushButton(QStringLiteral("Imprimer"), this);
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    bb__Print->hide();
    bb__Ok = new QPushButton(QStringLiteral("OK"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    connect(bb__Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(bb__Print);
    buttons->addStretch(1);
    buttons->addWidget(bb__Ok);
    buttons->addWidget(bb__Cancel);
    v->addLayout(buttons);
    // Done last, when all the widgets exist; without a dictionary the French texts stay.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
}

void TfmFrameCalculator::SetDimensions(const TFrameDimensions &d)
{
    FLoading = true;
    // Clears the flag even if a SetValue throws; left set, it would stop every later
    // recomputation.
    struct TClear {
        bool &flag;
        ~TClear() { flag = false; }
    } clear{FLoading};
    const std::pair<TNumericEdit *, double> values[] = {{N1, d.N1}, {N2, d.N2}, {C1, d.C1}, {D1, d.D1},
                                                        {B1, d.B1}, {B2, d.B2}, {B3, d.B3}, {B4, d.B4},
                                                        {A1, d.A1}, {A2, d.A2}, {A3, d.A3}};
    for (const auto &[e, value] : values)
        e->SetValue(value);
    // The guard above runs only at the end of the function, and CalcFrame returns at once while
    // the flag is set.
    FLoading = false;
    CalcFrame();
}

TFrameDimensions TfmFrameCalculator::Dimensions() const
{
    TFrameDimensions d;
    d.N1 = N1->Value();
    d.N2 = N2->Value();
    d.C1 = C1->Value();
    d.D1 = D1->Value();
    d.B1 = B1->Value();
    d.B2 = B2->Value();
    d.B3 = B3->Value();
    d.B4 = B4->Value();
    d.A1 = A1->Value();
    d.A2 = A2->Value();
    d.A3 = A3->Value();
    return d;
}

void TfmFrameCalculator::SetWindowName(const QString &name)
{
    FNameWin = name;
    laWinName->setText(name);
}

// Changing the flags of a window already shown hides it in Qt, so this belongs before the run.
void TfmFrameCalculator::SetCancelAllowed(bool allowed)
{
    bb__Cancel->setVisible(allowed);
    if (!allowed)
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) &
                       ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
}

// Gives the right, bottom and top frame the width of the left one. The mullions A2 and B3 keep
// theirs.
void TfmFrameCalculator::bu__copyClick()
{
    const double width = A1->Value();
    for (TNumericEdit *e : {A3, B2, B4})
        e->SetValue(width);
}

void TfmFrameCalculator::CalcFrame()
{
    if (FLoading)
        return;
    const TFrameDimensions d = Dimensions();
    // Outer area in cm², the band above the body included: C1 100, D1 120 and B1 30 give 100 * 150
    // = 15000.
    const double s = d.C1 * (d.D1 + d.B1);
    if (s == 0) {
        for (QLabel *l : {laFrmPour, laFrmm2, laGlzPour, laGlzm2, laGlzmInterc})
            l->setText(QStringLiteral("0"));
        return;
    }
    const int n1 = int(d.N1), n2 = int(d.N2);
    const TWindowFrameFraction f =
        CalcWindowFrameFraction(n1, n2, d.C1, d.D1, d.B1, d.B2, d.B3, d.B4, d.A1, d.A2, d.A3);
    // Glass width and height of all the panes together, without the band. With C1 100, D1 120, one
    // vertical mullion and 10 for each profile, w is 100 - 10 - 10 - 10 = 70 and h is 120 - 10 - 0
    // - 10 = 100.
    const double w = d.C1 - d.A1 - d.A2 * n1 - d.A3;
    const double h = d.D1 - d.B2 - d.B3 * n2 - d.B4;
    laFrmPour->setText(Rounded(f.FrameFraction * 100, 1));
    // From cm² to m²: an area of 15000 with a frame fraction of 0.4 shows 0.6 here and 0.9 for the
    // glass.
    laFrmm2->setText(Rounded(s * f.FrameFraction / 10000, 1));
    laGlzPour->setText(Rounded((1 - f.FrameFraction) * 100, 1));
    laGlzm2->setText(Rounded((s - s * f.FrameFraction) / 10000, 1));
    laGlzmInterc->setText(Rounded(f.GlassEdgeLength / 100, 1));
    // N mullions separate N + 1 panes, so counts of 1 and 0 make 2 panes, each 100 high and 35
    // wide in the example above. A count of 0 divides by 1.
    laGlz1->setText(QString::number((n1 + 1) * (n2 + 1)));
    laGlz2->setText(Rounded(h / (n2 + 1), 2));
    laGlz3->setText(Rounded(w / (n1 + 1), 2));
}

void SetFrameCalculatorRun(TFrameCalculatorRun run)
{
    gRun = run;
}

bool EditFrameDimensions(TFrameDimensions &dims, bool allowCancel, const QString &nameWin, QWidget *parent)
{
    TfmFrameCalculator form(parent);
    form.SetCancelAllowed(allowCancel);
    form.SetWindowName(nameWin);
    form.SetDimensions(dims);
    const bool ok = gRun ? gRun(form) : form.exec() == QDialog::Accepted;
    if (ok)
        dims = form.Dimensions();
    return ok;
}
