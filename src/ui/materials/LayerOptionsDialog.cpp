/*
 * Builds the dialog for one construction layer, loads the layer into its widgets and writes the
 * widgets back after OK. EditLayerOptions sets the order of calls: the constructor makes all
 * widgets and signal connections, Fill copies the layer in, the modal loop runs, and WriteBack
 * copies out after acceptance. While the dialog is open the widgets alone hold the edited state,
 * and small update methods derive which fields are enabled and which fastener sheet is shown. The
 * fastener radio buttons are the key to the middle part: they select the sheet, the product text
 * that OK checks and the values that WriteBack stores.
 */
#include "ui/materials/LayerOptionsDialog.h"

#include "common/widgets/ControlUtils.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"
#include "common/widgets/FieldRanges.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/SimplePageControl.h"
#include "materials/Material.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The parent widget owns the label, so callers keep no pointer. Word wrap lets the long French
// captions break over several lines instead of forcing the sheet wide.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// A box of a quantity stored in its kind's unit and shown times scale. A
// value the layer holds is shown as it stands, also outside the range.
TNumericEdit *MakeNumber(QWidget *parent, const char *name, TFieldKind kind, double scale = 1)
{
    auto *edit = new TNumericEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetValueType(TNumericEdit::vtFloat);
    edit->SetFloatFormat(TNumericEdit::ffGeneral);
    edit->SetPrecision(15);
    // The scale affects the display only, as the layer keeps the unscaled number: with a scale of
    // 1000, a stored 0.08 is shown as 80. The field kind below gets the same scale, and the two
    // must agree.
    edit->SetScaleValue(scale);
    SetFieldKind(edit, kind, scale);
    edit->setMaximumWidth(110);
    return edit;
}

// One row of a sheet: a symbol or nothing, the caption, the box, the unit.
void AddRow(QGridLayout *grid, int row, QLabel *caption, QWidget *box, QLabel *unit,
            const QString &symbol = {})
{
    // Column 0 stays empty in rows without a symbol, so that captions, boxes and units still line
    // up in columns 1 to 3 across the whole grid.
    if (!symbol.isEmpty())
        grid->addWidget(new QLabel(symbol, caption->parentWidget()), row, 0);
    grid->addWidget(caption, row, 1);
    grid->addWidget(box, row, 2);
    if (unit)
        grid->addWidget(unit, row, 3);
}

// A plain unit label, without the object name and word wrap that MakeLabel gives.
QLabel *Unit(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

} // namespace

bool IsValidFastenerProduct(const QString &product)
{
    // One forbidden character anywhere is enough to refuse the text, so "A;B" fails while an empty
    // text and "A(B" pass. The warning in bb__OkClick lists the same five characters and has to be
    // kept in step with this list.
    for (QChar c : {QLatin1Char('|'), QLatin1Char(')'), QLatin1Char(';'), QLatin1Char(']'), QLatin1Char('^')})
        if (product.contains(c))
            return false;
    return true;
}

// The order matters towards the end: every widget must exist before the signals are connected, the
// signals must be connected before the first choice is checked, and the texts must be translated
// before the size is taken from them.
TfmEditConstructionLayerOptions::TfmEditConstructionLayerOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmEditConstructionLayerOptions"));
    setWindowTitle(QStringLiteral("Options d'une couche de construction"));
    setMinimumSize(459, 326);

    // Each widget gets a Qt parent below the dialog, so the destruction of the dialog frees them
    // all and the member pointers own nothing.
    auto *lay = new QVBoxLayout(this);
    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    lay->addWidget(pcInfo, 1);

    // ---- base options
    ts__BaseOptions = new QWidget(pcInfo);
    ts__BaseOptions->setObjectName(QStringLiteral("ts__BaseOptions"));
    pcInfo->addTab(ts__BaseOptions, QStringLiteral("Options de base"));
    auto *base = new QVBoxLayout(ts__BaseOptions);
    ck__IntegratedHeating = new QCheckBox(QString::fromUtf8("Chauffage intégré"), ts__BaseOptions);
    ck__IntegratedHeating->setObjectName(QStringLiteral("ck__IntegratedHeating"));
    base->addWidget(ck__IntegratedHeating);
    rg__AirVoids = new QGroupBox(QStringLiteral("Vides d'aire"), ts__BaseOptions);
    rg__AirVoids->setObjectName(QStringLiteral("rg__AirVoids"));
    auto *voids = new QVBoxLayout(rg__AirVoids);
    const char *voidNames[] = {"rgAirVoids__AirVoids_items_0", "rgAirVoids__AirVoids_items_1",
                               "rgAirVoids__AirVoids_items_2"};
    const char *voidTexts[] = {
        "Aucun vide d'air dans l'isolation, ou vides d'air mineurs.",
        "Vides d'air reliant les côtés chaud et froid de l'isolation mais sans cirulation d'air.",
        "Vides d'air reliant les côtés chaud et froid de l'isolation avec circulation d'air."};
    QRadioButton *voidButtons[3];
    // The position of a button is its meaning: Fill uses the number of the layer's air void level
    // as an index into the same order. Sharing one group box as parent makes the three buttons
    // exclude each other.
    for (int i = 0; i < 3; ++i) {
        voidButtons[i] = new QRadioButton(QString::fromUtf8(voidTexts[i]), rg__AirVoids);
        voidButtons[i]->setObjectName(QString::fromLatin1(voidNames[i]));
        voids->addWidget(voidButtons[i]);
    }
    rgAirVoids__AirVoids_items_0 = voidButtons[0];
    rgAirVoids__AirVoids_items_1 = voidButtons[1];
    rgAirVoids__AirVoids_items_2 = voidButtons[2];
    base->addWidget(rg__AirVoids);
    base->addStretch(1);

    // ---- mechanical fasteners
    ts__MechFasteners = new QWidget(pcInfo);
    ts__MechFasteners->setObjectName(QStringLiteral("ts__MechFasteners"));
    pcInfo->addTab(ts__MechFasteners, QString::fromUtf8("Fixations mécaniques"));
    auto *fast = new QVBoxLayout(ts__MechFasteners);
    gb__FastenerLosses =
        new QGroupBox(QStringLiteral("Pertes thermiques dues aux fixations"), ts__MechFasteners);
    gb__FastenerLosses->setObjectName(QStringLiteral("gb__FastenerLosses"));
    auto *kinds = new QHBoxLayout(gb__FastenerLosses);
    // These three buttons share a parent and so exclude each other. They decide the fastener kind,
    // and the sheets below only follow them.
    rb__FastCalc = new QRadioButton(QString::fromUtf8("Calculées"), gb__FastenerLosses);
    rb__FastCalc->setObjectName(QStringLiteral("rb__FastCalc"));
    rbFastPsi = new QRadioButton(QString::fromUtf8("Ψ"), gb__FastenerLosses);
    rbFastPsi->setObjectName(QStringLiteral("rbFastPsi"));
    rbFastChi = new QRadioButton(QString::fromUtf8("χ"), gb__FastenerLosses);
    rbFastChi->setObjectName(QStringLiteral("rbFastChi"));
    kinds->addWidget(rb__FastCalc);
    kinds->addWidget(rbFastPsi);
    kinds->addWidget(rbFastChi);
    kinds->addStretch(1);
    fast->addWidget(gb__FastenerLosses);

    pcFasteners = new TSimplePageControl(ts__MechFasteners);
    pcFasteners->setObjectName(QStringLiteral("pcFasteners"));
    pcFasteners->setMinimumHeight(150);
    fast->addWidget(pcFasteners, 1);
    // The sheets are created in the order calculated, χ, Ψ, while the buttons above run
    // calculated, Ψ, χ. The code compares sheet pointers and not page indexes, so the two orders
    // need not match.
    tsFastCalc = new TSimpleSheet(pcFasteners);
    tsFastCalc->setObjectName(QStringLiteral("tsFastCalc"));
    tsFastChi = new TSimpleSheet(pcFasteners);
    tsFastChi->setObjectName(QStringLiteral("tsFastChi"));
    tsFastPsi = new TSimpleSheet(pcFasteners);
    tsFastPsi->setObjectName(QStringLiteral("tsFastPsi"));

    auto *calc = new QGridLayout(tsFastCalc);
    enFastLambda = MakeNumber(tsFastCalc, "enFastLambda", TFieldKind::FastenerConductivity);
    AddRow(
        calc, 0,
        MakeLabel(tsFastCalc, "la__FastLambda", QString::fromUtf8("Conductivité thermique de la fixation")),
        enFastLambda, Unit(tsFastCalc, QString::fromUtf8("[W/(m·K)]")));
    // The number of fasteners has a box here and another on the χ sheet, both filled from the same
    // field of the layer. Typing in one does not change the other; WriteBack reads the one of the
    // chosen kind.
    enFastNumCalc = MakeNumber(tsFastCalc, "enFastNumCalc", TFieldKind::FastenersPerArea);
    AddRow(calc, 1,
           MakeLabel(tsFastCalc, "la__FastNumber", QString::fromUtf8("Nombre de fixations par mètre carré")),
           enFastNumCalc, Unit(tsFastCalc, QStringLiteral("[-]")));
    // Stored in m² and shown in mm², hence the factor of one million: 0.00002 m² appears as 20.
    enFastArea = MakeNumber(tsFastCalc, "enFastArea", TFieldKind::FastenerSection, 1000000);
    AddRow(calc, 2,
           MakeLabel(tsFastCalc, "la__FastArea", QStringLiteral("Aire de la section de la fixation")),
           enFastArea, Unit(tsFastCalc, QString::fromUtf8("[mm²]")));
    // Stored in metres and shown in millimetres: 0.08 appears as 80.
    enFastD1 = MakeNumber(tsFastCalc, "enFastD1", TFieldKind::FastenerDepth, 1000);
    AddRow(calc, 3,
           MakeLabel(tsFastCalc, "la__FastD1",
                     QString::fromUtf8("Longueur de la fixation qui pénètre la couche d'isolation")),
           enFastD1, Unit(tsFastCalc, QStringLiteral("[mm]")));
    ck__FastTotallyPenetrates =
        new QCheckBox(QString::fromUtf8("La fixation pénètre totalement la couche d'isolation"), tsFastCalc);
    ck__FastTotallyPenetrates->setObjectName(QStringLiteral("ck__FastTotallyPenetrates"));
    calc->addWidget(ck__FastTotallyPenetrates, 4, 1, 1, 3);
    calc->setColumnStretch(1, 1);
    calc->setRowStretch(5, 1);

    auto *chi = new QGridLayout(tsFastChi);
    enFastChi = MakeNumber(tsFastChi, "enFastChi", TFieldKind::PointTransmittance);
    AddRow(
        chi, 0,
        MakeLabel(tsFastChi, "la__FastLambda__2", QString::fromUtf8("Conductivité thermique de la fixation")),
        enFastChi, Unit(tsFastChi, QStringLiteral("[W/K]")), QString::fromUtf8("χ"));
    enFastNumChi = MakeNumber(tsFastChi, "enFastNumChi", TFieldKind::FastenersPerArea);
    AddRow(
        chi, 1,
        MakeLabel(tsFastChi, "la__FastNumber__2", QString::fromUtf8("Nombre de fixations par mètre carré")),
        enFastNumChi, Unit(tsFastChi, QStringLiteral("[-]")));
    // The product text also exists twice, here and on the Ψ sheet, for the same field of the
    // layer. OK checks and WriteBack stores only the one of the chosen kind.
    edFastProductChi = new QLineEdit(tsFastChi);
    edFastProductChi->setObjectName(QStringLiteral("edFastProductChi"));
    AddRow(chi, 2, MakeLabel(tsFastChi, "la__FastProduct", QString::fromUtf8("Marque/modèle des fixations")),
           edFastProductChi, nullptr);
    chi->setColumnStretch(1, 1);
    chi->setRowStretch(3, 1);

    auto *psi = new QGridLayout(tsFastPsi);
    enFastPsi = MakeNumber(tsFastPsi, "enFastPsi", TFieldKind::LinearTransmittance);
    AddRow(psi, 0,
           MakeLabel(tsFastPsi, "la__FastPsi",
                     QString::fromUtf8("Coefficient de déperdition thermique des fixations")),
           enFastPsi, Unit(tsFastPsi, QStringLiteral("[W/mK]")), QString::fromUtf8("Ψ"));
    edFastProductPsi = new QLineEdit(tsFastPsi);
    edFastProductPsi->setObjectName(QStringLiteral("edFastProductPsi"));
    AddRow(psi, 1,
           MakeLabel(tsFastPsi, "la__FastProduct__2", QString::fromUtf8("Marque/modèle des fixations")),
           edFastProductPsi, nullptr);
    enFastPsiLength = MakeNumber(tsFastPsi, "enFastPsiLength", TFieldKind::LengthPerArea);
    AddRow(psi, 2,
           MakeLabel(tsFastPsi, "la__FastPsiLength",
                     QString::fromUtf8("Longueur de fixation pour 1 m² de l'élément de construction")),
           enFastPsiLength, Unit(tsFastPsi, QStringLiteral("[m]")));
    psi->setColumnStretch(1, 1);
    psi->setRowStretch(3, 1);

    // ---- LCA
    ts__LCAOptions = new QWidget(pcInfo);
    ts__LCAOptions->setObjectName(QStringLiteral("ts__LCAOptions"));
    pcInfo->addTab(ts__LCAOptions, QStringLiteral("LCA"));
    auto *lca = new QVBoxLayout(ts__LCAOptions);
    gb__Structure = new QGroupBox(QStringLiteral("Couche de structure"), ts__LCAOptions);
    gb__Structure->setObjectName(QStringLiteral("gb__Structure"));
    // The check mark of the group tells whether the layer is a structure layer at all; the radio
    // buttons inside only tell which sort. Qt disables them while the group is unchecked, but they
    // keep their choice, so readers must test the group first.
    gb__Structure->setCheckable(true);
    auto *structure = new QVBoxLayout(gb__Structure);
    rb__SupStruct = new QRadioButton(QStringLiteral("Structure porteuse"), gb__Structure);
    rb__SupStruct->setObjectName(QStringLiteral("rb__SupStruct"));
    rb__SupStructNonBearing = new QRadioButton(QStringLiteral("Structure non porteuse"), gb__Structure);
    rb__SupStructNonBearing->setObjectName(QStringLiteral("rb__SupStructNonBearing"));
    structure->addWidget(rb__SupStruct);
    structure->addWidget(rb__SupStructNonBearing);
    lca->addWidget(gb__Structure);
    ck__NotRenewed = new QCheckBox(QString::fromUtf8("Hors rénovation"), ts__LCAOptions);
    ck__NotRenewed->setObjectName(QStringLiteral("ck__NotRenewed"));
    lca->addWidget(ck__NotRenewed);
    ck__NotInUValue = new QCheckBox(QStringLiteral("Pour LCA uniquement"), ts__LCAOptions);
    ck__NotInUValue->setObjectName(QStringLiteral("ck__NotInUValue"));
    lca->addWidget(ck__NotInUValue);
    // One container for the check box, the number and the unit, so that Fill can show or hide all
    // three with one call.
    paMassLCA = new QWidget(ts__LCAOptions);
    paMassLCA->setObjectName(QStringLiteral("paMassLCA"));
    auto *mass = new QHBoxLayout(paMassLCA);
    mass->setContentsMargins(0, 0, 0, 0);
    ck__MassLCA = new QCheckBox(QStringLiteral("Masse pour le calcul LCA"), paMassLCA);
    ck__MassLCA->setObjectName(QStringLiteral("ck__MassLCA"));
    enMassLCA = MakeNumber(paMassLCA, "enMassLCA", TFieldKind::MassPerArea);
    laMassUnit = new QLabel(QString::fromUtf8("[kg/m²]"), paMassLCA);
    laMassUnit->setObjectName(QStringLiteral("laMassUnit"));
    mass->addWidget(ck__MassLCA);
    mass->addWidget(enMassLCA);
    mass->addWidget(laMassUnit);
    mass->addStretch(1);
    lca->addWidget(paMassLCA);
    lca->addStretch(1);

    // ---- inverted roof
    ts__InvertedRoof = new QWidget(pcInfo);
    ts__InvertedRoof->setObjectName(QStringLiteral("ts__InvertedRoof"));
    pcInfo->addTab(ts__InvertedRoof, QString::fromUtf8("Toiture inversée"));
    auto *roof = new QVBoxLayout(ts__InvertedRoof);
    gb__InvertedRoofCorrection = new QGroupBox(
        QString::fromUtf8("Correction de la valeur U pour toiture inversée (valide pour isolation XPS)"),
        ts__InvertedRoof);
    gb__InvertedRoofCorrection->setObjectName(QStringLiteral("gb__InvertedRoofCorrection"));
    // The check mark switches the whole correction on or off. Qt disables the contents when it is
    // off, without clearing their values.
    gb__InvertedRoofCorrection->setCheckable(true);
    auto *roofLay = new QVBoxLayout(gb__InvertedRoofCorrection);
    auto *rain = new QGridLayout;
    enAvgRain = MakeNumber(gb__InvertedRoofCorrection, "enAvgRain", TFieldKind::Rainfall);
    AddRow(rain, 0,
           MakeLabel(gb__InvertedRoofCorrection, "la__AvgRain",
                     QString::fromUtf8("Taux moyen de précipitation durant la saison de chauffage")),
           enAvgRain, MakeLabel(gb__InvertedRoofCorrection, "la__UnitMmPerDay", QStringLiteral("[mm/jour]")),
           QStringLiteral("p"));
    rain->setColumnStretch(1, 1);
    roofLay->addLayout(rain);
    // The 0.04 stands in the caption only. Choosing this button stores no product of the two
    // factors, just a flag that they are not to be entered separately.
    rb__InvRoofFixed = new QRadioButton(
        QString::fromUtf8(
            "Une couche d'isolation au-dessus de la membrane avec joints secs et couverture ouverte "
            "(par ex. gravier) -> f*x = 0.04"),
        gb__InvertedRoofCorrection);
    rb__InvRoofFixed->setObjectName(QStringLiteral("rb__InvRoofFixed"));
    rb__InvRoofOther = new QRadioButton(QStringLiteral("Autre"), gb__InvertedRoofCorrection);
    rb__InvRoofOther->setObjectName(QStringLiteral("rb__InvRoofOther"));
    roofLay->addWidget(rb__InvRoofFixed);
    roofLay->addWidget(rb__InvRoofOther);
    // Groups the two factors so that UpdateInvertedRoofState can enable or disable them together.
    paInvRoofFx = new QWidget(gb__InvertedRoofCorrection);
    paInvRoofFx->setObjectName(QStringLiteral("paInvRoofFx"));
    auto *fx = new QGridLayout(paInvRoofFx);
    // A share of the rain, in per cent.
    enDrainage = MakeNumber(paInvRoofFx, "enDrainage", TFieldKind::Fraction, 100);
    AddRow(
        fx, 0,
        MakeLabel(paInvRoofFx, "la__Drainage",
                  QString::fromUtf8("Facteur de drainage indiquand la fraction de p qui atteint la membrane "
                                    "d'étanchéité")),
        enDrainage, Unit(paInvRoofFx, QStringLiteral("[%]")), QStringLiteral("f"));
    enThermalLosses = MakeNumber(paInvRoofFx, "enThermalLosses", TFieldKind::RainLossFactor);
    AddRow(
        fx, 1,
        MakeLabel(paInvRoofFx, "la__ThermalLosses",
                  QString::fromUtf8("Facteur d'augmentation des déperditions de chaleur causées par la pluis "
                                    "coulant sur la membrane")),
        enThermalLosses,
        MakeLabel(paInvRoofFx, "la__UnitXFactor", QString::fromUtf8("[(W.jour) / (m².K.mm)]")),
        QStringLiteral("x"));
    fx->setColumnStretch(1, 1);
    roofLay->addWidget(paInvRoofFx);
    roof->addWidget(gb__InvertedRoofCorrection);
    roof->addStretch(1);

    // ---- buttons
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    buttons->addWidget(bb__Ok);
    buttons->addWidget(bb__Cancel);
    lay->addLayout(buttons);

    // OK goes through bb__OkClick and is not tied to accept directly, because the product text has
    // to pass its check first. As the default button it also answers the Enter key.
    connect(bb__Ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__OkClick(); }); });
    // Cancel needs no undo: the layer has not been touched, and EditLayerOptions skips WriteBack
    // for a rejected dialog.
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A change of choice makes two buttons emit toggled, the one going off and the one coming on.
    // Only the latter acts, so that the sheet is chosen from the new state.
    for (QRadioButton *rb : {rb__FastCalc, rbFastPsi, rbFastChi})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ShowFastenerSheet();
        });
    // Ctrl+Tab in a kind's fields shows the next kind: its choice follows,
    // so that OK stores the kind whose values are shown.
    connect(pcFasteners, &TSimplePageControl::OnChange, this, [this] {
        // Checking the button leads back to ShowFastenerSheet, which asks for the page that is
        // already active. The loop ends there, since a button that is already checked emits no
        // further toggled signal.
        const TSimpleSheet *shown = pcFasteners->ActivePage();
        (shown == tsFastChi ? rbFastChi : shown == tsFastPsi ? rbFastPsi : rb__FastCalc)->setChecked(true);
    });
    // The penetrating length needs no entry when the fastener goes right through the insulation.
    // The box is only disabled: it keeps its number, and WriteBack still stores it.
    connect(ck__FastTotallyPenetrates, &QCheckBox::toggled, this,
            [this](bool on) { enFastD1->setEnabled(!on); });
    connect(ck__NotInUValue, &QCheckBox::toggled, this, [this] { UpdateMassState(); });
    connect(ck__MassLCA, &QCheckBox::toggled, this, [this] { UpdateMassState(); });
    connect(gb__InvertedRoofCorrection, &QGroupBox::toggled, this, [this] { UpdateInvertedRoofState(); });
    connect(rb__InvRoofFixed, &QRadioButton::toggled, this, [this] { UpdateInvertedRoofState(); });
    connect(rb__InvRoofOther, &QRadioButton::toggled, this, [this] { UpdateInvertedRoofState(); });

    // Comes after the last widget is built, so that all of them are there to be translated, and
    // before the resize below, since translated texts can change the minimum size.
    TranslateMaterialsForm(this);
    // Gives the group a defined choice even before Fill has run; otherwise no button would be
    // checked.
    rb__FastCalc->setChecked(true);
    ShowFastenerSheet();
    // As large as the widest sheet needs: the texts of its choices stay whole.
    resize(QSize(560, 380).expandedTo(minimumSizeHint()));
}

// Loads every field, including those on hidden or disabled parts, because WriteBack reads many of
// them regardless of visibility. The update methods are called explicitly along the way, since a
// check box set to the state it already has emits no signal.
void TfmEditConstructionLayerOptions::Fill(const TMatLayer &layer, TParentEnveloppeType envType)
{
    using O = TMatLayerOtherOption;
    // Without the data module the project counts as one without LCA. The options hidden below are
    // still filled from the layer, so pressing OK in such a project writes them back as they were
    // and does not clear them.
    const bool lca = dmTormeli && dmTormeli->IsLCA();
    ck__NotRenewed->setVisible(lca);
    ck__NotInUValue->setVisible(lca);
    paMassLCA->setVisible(lca);

    // All three conditions are needed: a roof, a layer that has a material, and a material of the
    // insulation group. The material pointer is tested before its group is read. When the page is
    // withheld, its values are still loaded and later written back.
    FInvertedRoofOffered = envType == TParentEnveloppeType::evtp_roof && layer.material &&
                           layer.material->GroupKind() == TMaterialsDBGroupKind::mdbGrpInsulation;
    SetTabShown(pcInfo, pcInfo->indexOf(ts__InvertedRoof), FInvertedRoofOffered);

    ck__IntegratedHeating->setChecked(layer.OtherOptions.contains(O::layOptIntegratedHeating));
    ck__NotRenewed->setChecked(layer.OtherOptions.contains(O::layOptNotRenewed));
    ck__NotInUValue->setChecked(layer.OtherOptions.contains(O::layOptNotInUValue));
    // The layer has no separate flag for its own mass; a positive value is the flag. 12.5 ticks
    // the box, 0 leaves it clear, and a ticked box with 0 in it therefore comes back unticked the
    // next time.
    ck__MassLCA->setChecked(layer.massLCA > 0);
    enMassLCA->SetValue(layer.massLCA);
    UpdateMassState();
    QRadioButton *voids[] = {rgAirVoids__AirVoids_items_0, rgAirVoids__AirVoids_items_1,
                             rgAirVoids__AirVoids_items_2};
    // The clamp keeps the index inside the array for a level outside the three known ones: 5
    // selects the last button and -1 the first. After OK the layer then holds the level of that
    // button.
    voids[std::clamp(int(layer.AirVoidsLevel), 0, 2)]->setChecked(true);

    const bool bearing = layer.OtherOptions.contains(O::layOptSupStruct);
    const bool nonBearing = layer.OtherOptions.contains(O::layOptSupStructNonBearing);
    // The layer has two flags and the dialog one group with two choices, so neither flag means an
    // unchecked group.
    gb__Structure->setChecked(bearing || nonBearing);
    // The non-bearing choice is preselected for a layer without structure, so that ticking the
    // group later always finds one button checked.
    if (!gb__Structure->isChecked() || nonBearing)
        rb__SupStructNonBearing->setChecked(true);
    // Runs last on purpose: if a layer carries both flags, bearing wins, and WriteBack then leaves
    // only that one set.
    if (bearing)
        rb__SupStruct->setChecked(true);

    const TMatLayerInvertedRoof &r = layer.InvertedRoof;
    gb__InvertedRoofCorrection->setChecked(r.IvRfIsCorrection);
    // The two buttons show one flag: true means that the factors are entered by hand, false that
    // the fixed value applies.
    rb__InvRoofFixed->setChecked(!r.IvRfCalcfx);
    rb__InvRoofOther->setChecked(r.IvRfCalcfx);
    enAvgRain->SetValue(r.IvRfAvgRain);
    enDrainage->SetValue(r.IvRfDrainage);
    enThermalLosses->SetValue(r.IvRfThermalLosses);
    UpdateInvertedRoofState();

    const TMatLayerMechFastener &f = layer.MechFastener;
    // Only the choice depends on the stored kind. The values of all three kinds are loaded below,
    // so switching the choice shows what the layer holds for the other kinds.
    switch (f.MeFaType) {
    case TMechFastType::mfChi:
        rbFastChi->setChecked(true);
        break;
    case TMechFastType::mfPSI:
        rbFastPsi->setChecked(true);
        break;
    case TMechFastType::mfCalc:
        rb__FastCalc->setChecked(true);
        break;
    }
    // Needed when the stored kind is the one already checked, because no toggled signal then
    // brings up its sheet.
    ShowFastenerSheet();
    // Both boxes start with the same text, so the product is still there when the user changes
    // between χ and Ψ. The number of fasteners is handled in the same way below.
    edFastProductChi->setText(f.MeFaProduct);
    edFastProductPsi->setText(f.MeFaProduct);
    enFastChi->SetValue(f.MeFaChi);
    enFastPsi->SetValue(f.MeFaPsi);
    enFastPsiLength->SetValue(f.meFaPsiLength);
    enFastLambda->SetValue(f.MeFaLambda);
    enFastNumCalc->SetValue(f.MeFaNumPerM2);
    enFastNumChi->SetValue(f.MeFaNumPerM2);
    enFastArea->SetValue(f.MeFaArea);
    enFastD1->SetValue(f.MeFad1);
    ck__FastTotallyPenetrates->setChecked(f.MeFaTotalypenetrate);
}

// Each showing starts on the first tab. The state of the length box is set again from its check
// box here, since the connected signal reports changes only.
void TfmEditConstructionLayerOptions::showEvent(QShowEvent *event)
{
    pcInfo->setCurrentIndex(0);
    enFastD1->setEnabled(!ck__FastTotallyPenetrates->isChecked());
    QDialog::showEvent(event);
}

// Holds the decision of the last Fill, and false before the first one.
bool TfmEditConstructionLayerOptions::InvertedRoofOffered() const
{
    return FInvertedRoofOffered;
}

// Brings the sheet in line with the radio buttons. The last branch covers both the calculated kind
// and the case where no button is checked.
void TfmEditConstructionLayerOptions::ShowFastenerSheet()
{
    if (rbFastChi->isChecked())
        pcFasteners->SetActivePage(tsFastChi);
    else if (rbFastPsi->isChecked())
        pcFasteners->SetActivePage(tsFastPsi);
    else
        pcFasteners->SetActivePage(tsFastCalc);
}

// An own mass can be edited only for a layer that counts for LCA alone, so the number depends on
// two ticks and the mass check box on one. Disabling clears nothing: the tick and the number stay,
// and WriteBack goes by the tick and not by the enabled state.
void TfmEditConstructionLayerOptions::UpdateMassState()
{
    const bool lcaOnly = ck__NotInUValue->isChecked();
    ck__MassLCA->setEnabled(lcaOnly);
    const bool mass = lcaOnly && ck__MassLCA->isChecked();
    enMassLCA->setEnabled(mass);
    laMassUnit->setEnabled(mass);
}

void TfmEditConstructionLayerOptions::UpdateInvertedRoofState()
{
    // The factors are open only if the correction is on and the manual choice is made. While
    // disabled they keep their numbers, which WriteBack stores in either case.
    paInvRoofFx->setEnabled(gb__InvertedRoofCorrection->isChecked() && rb__InvRoofOther->isChecked());
}

void TfmEditConstructionLayerOptions::bb__OkClick()
{
    // Picks the text that WriteBack would store. The calculated kind has no product field, so the
    // pointer is null and the check is skipped; an invalid text left on a sheet that is not chosen
    // does not block OK either.
    QLineEdit *product = rbFastChi->isChecked()   ? edFastProductChi
                         : rbFastPsi->isChecked() ? edFastProductPsi
                                                  : nullptr;
    if (product && !IsValidFastenerProduct(product->text())) {
        WarnUser(AppTexts().Translate(
            QStringLiteral("MechFastenerProductInvalid"),
            QString::fromUtf8(
                "La marque/modèle des fixations ne peut pas contenir les caractères | ) ; ] ^")));
        // The tab has to come to the front before the field can usefully take the focus. The right
        // fastener sheet is already showing, because sheet and choice follow each other.
        pcInfo->setCurrentWidget(ts__MechFasteners);
        product->setFocus();
        // Leaving without accept keeps the dialog open with all entries intact.
        return;
    }
    accept();
}

// Meant to run after acceptance: it checks nothing itself and relies on bb__OkClick for the
// product text. It changes the layer field by field, so whatever the dialog does not show stays as
// it was.
void TfmEditConstructionLayerOptions::WriteBack(TMatLayer &layer)
{
    using O = TMatLayerOtherOption;
    // Adds or removes a single option and leaves the rest of the set alone, so options of the
    // layer without a widget here survive.
    const auto set = [&layer](O option, bool on) {
        if (on)
            layer.OtherOptions.include(option);
        else
            layer.OtherOptions.exclude(option);
    };
    set(O::layOptIntegratedHeating, ck__IntegratedHeating->isChecked());
    set(O::layOptNotRenewed, ck__NotRenewed->isChecked());
    set(O::layOptNotInUValue, ck__NotInUValue->isChecked());
    set(O::layOptSupStructNonBearing, gb__Structure->isChecked() && rb__SupStructNonBearing->isChecked());
    set(O::layOptSupStruct, gb__Structure->isChecked() && rb__SupStruct->isChecked());

    // An unticked box is stored as 0, the value that Fill reads as "no own mass". The number left
    // in the box is dropped.
    layer.massLCA = ck__MassLCA->isChecked() ? enMassLCA->Value() : 0;

    if (rgAirVoids__AirVoids_items_2->isChecked())
        layer.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_Circulation;
    else if (rgAirVoids__AirVoids_items_1->isChecked())
        layer.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_noCirculation;
    else
        layer.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_none;

    TMatLayerMechFastener &f = layer.MechFastener;
    // Each branch writes just the fields of its own kind. After a change from calculated to Ψ, for
    // example, the conductivity, section, depth and number of fasteners keep their former values
    // in the layer, and Fill shows them again if the user goes back.
    if (rbFastChi->isChecked()) {
        f.MeFaType = TMechFastType::mfChi;
        f.MeFaNumPerM2 = enFastNumChi->Value();
        f.MeFaProduct = edFastProductChi->text();
        f.MeFaChi = enFastChi->Value();
    } else if (rbFastPsi->isChecked()) {
        f.MeFaType = TMechFastType::mfPSI;
        f.MeFaProduct = edFastProductPsi->text();
        f.MeFaPsi = enFastPsi->Value();
        f.meFaPsiLength = enFastPsiLength->Value();
    } else {
        // The product text is not written in this branch, so one stored earlier for χ or Ψ remains
        // in the layer.
        f.MeFaType = TMechFastType::mfCalc;
        f.MeFaNumPerM2 = enFastNumCalc->Value();
        f.MeFaLambda = enFastLambda->Value();
        f.MeFaArea = enFastArea->Value();
        f.MeFad1 = enFastD1->Value();
        f.MeFaTotalypenetrate = ck__FastTotallyPenetrates->isChecked();
    }

    // Written whole, even with the correction switched off or the page withheld, so that the rain
    // and the factors are still there when the correction is switched on again.
    TMatLayerInvertedRoof &r = layer.InvertedRoof;
    r.IvRfIsCorrection = gb__InvertedRoofCorrection->isChecked();
    r.IvRfCalcfx = rb__InvRoofOther->isChecked();
    r.IvRfAvgRain = enAvgRain->Value();
    r.IvRfDrainage = enDrainage->Value();
    r.IvRfThermalLosses = enThermalLosses->Value();
}

// Each call uses a new dialog on the stack, so no entry carries over from one layer to the next.
// The layer reference must stay valid while the modal loop runs, as it is written only afterwards.
bool EditLayerOptions(QWidget *parent, TMatLayer &layer, TParentEnveloppeType envType)
{
    TfmEditConstructionLayerOptions dialog(parent);
    dialog.Fill(layer, envType);
    // Every way of closing other than an accepted OK ends here, with the layer unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.WriteBack(layer);
    return true;
}
