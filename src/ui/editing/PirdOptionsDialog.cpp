/*
 * Runs a modal dialog that edits a working copy of the calculation options: climate station, norm,
 * envelope type, situation and the monthly climate of both sides. SetOptions loads the copy into
 * the controls, each edit writes straight back into it, and the caller's record is replaced only
 * when the dialog is accepted. Edits go through Change, or through MonthEdited for the month
 * cells, and both end in UpdateControls, which derives visibility, enabling and the calculated
 * months from the copy. FUpdatingFromData is the shared guard that keeps the program's own writes
 * to the controls from being taken for edits. The tables must be filled by FillTables before
 * UpdateControls runs, since it writes into their items.
 */
#include "ui/editing/PirdOptionsDialog.h"

#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"

#include "common/Errors.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/WindowSize.h"
#include "materials/Mathematique.h"
#include "project/Meteos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{
using Opt = TPirdcalcOptOpt;

// Null when the data module does not exist, so each caller tests the result before using it.
TMeteoList *Meteos()
{
    return dmTormeli ? dmTormeli->MeteoList() : nullptr;
}

// The id is what the button group's idClicked signal hands back. The handlers cast it to an enum
// value, so the ids given here must equal the enum's ordinals.
QRadioButton *Radio(QWidget *owner, const QString &name, const QString &caption, QButtonGroup *group, int id)
{
    auto *r = new QRadioButton(caption, owner);
    r->setObjectName(name);
    group->addButton(r, id);
    return r;
}

// Fixed decimals in the default locale: 12.34 with one decimal gives 12.3, with that locale's
// decimal separator. The text loses digits, which is why the month cells also keep the unrounded
// number.
QString Num(double v, int decimals)
{
    return QLocale().toString(v, 'f', decimals);
}

// A month's temperature, typed or calculated, or its relative humidity.
TFieldKind MonthKind(int column)
{
    // Every column other than the two temperature ones counts as percent, so this is meant only
    // for the temperature and relative humidity columns.
    return column == TfmPirdOptions::colTemp || column == TfmPirdOptions::colTempCalc
               ? TFieldKind::Temperature
               : TFieldKind::Percent;
}

TFieldRange MonthRange(int column)
{
    return FieldRange(MonthKind(column));
}

// The number a month's cell holds, unrounded (it shows one decimal).
constexpr int MonthValueRole = Qt::UserRole;

// A month's value as its cell shows it; a stored one outside the range of
// what the cell takes stands as it is, in red, its tooltip naming it as it
// is stored. A calculated month is marked so only when it shows a stored
// value as it stands (stored).
void ShowMonthValue(QTableWidgetItem *item, double value, int column, bool stored = true)
{
    // The value is in the unit of the display, so humidity comes as 50 and not 0.5. Each setter
    // below can raise cellChanged on the table, so callers block its signals first.
    if (!item)
        return;
    item->setText(Num(value, 1));
    item->setData(MonthValueRole, value);
    const TFieldRange range = MonthRange(column);
    const bool outside = stored && !InFieldRange(value, range);
    // The tooltip and the colour are written on every call, also when the value is in range, so
    // that a mark left by an earlier value disappears.
    item->setToolTip(outside ? OutOfRangeNote(value, FieldUnit(MonthKind(column)), range) : QString());
    item->setForeground(outside ? QBrush(OutOfRangeColour()) : QBrush());
}

// A month's temperature and humidity are typed as number fields are; a
// read-only cell is grey, with red text while it is selected.
class TMonthDelegate : public TNumberCellDelegate
{
  public:
    // Only the two typed columns get a number editor, with the range and unit of their kind; for
    // any other column the function returns nullopt. The column numbers are captured by value
    // because the function outlives this constructor.
    TMonthDelegate(int temperatureColumn, int humidityColumn, QObject *parent)
        : TNumberCellDelegate(
              [temperatureColumn, humidityColumn](const QModelIndex &index) -> std::optional<TNumberCell> {
                  if (index.column() == temperatureColumn || index.column() == humidityColumn)
                      return TNumberCell{MonthRange(index.column()), false,
                                         FieldUnit(MonthKind(index.column()))};
                  return std::nullopt;
              },
              parent)
    {
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; the colours set below would
        // otherwise be overwritten by it.
        TNumberCellDelegate::initStyleOption(option, index);
        if (index.flags() & Qt::ItemIsEditable)
            return;
        // The selected state needs its own branch because the selection highlight is drawn over
        // the cell's background. Both text roles are set to red so that the result does not depend
        // on which one the style uses.
        if (option->state & QStyle::State_Selected) {
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
            option->palette.setColor(QPalette::Text, Qt::red);
        } else {
            option->backgroundBrush = QColor(240, 240, 240);
        }
    }

  protected:
    // Gives the editor the exact number in place of the rounded text: a month of 12.34 shows 12.3,
    // but editing starts from 12.34. Without it, opening and closing an editor could round the
    // stored value. A cell without that data falls back to the base class.
    double StoredNumber(const QModelIndex &index) const override
    {
        const QVariant exact = index.data(MonthValueRole);
        return exact.isValid() ? exact.toDouble() : TNumberCellDelegate::StoredNumber(index);
    }
};

// Double-clicking the exterior table or its group shows the absolute
// humidity.
class TDoubleClickFilter : public QObject
{
  public:
    // The parent owns the filter; the form is only referred to. The parent used here is a group
    // box inside that same form, so the filter does not outlive it.
    TDoubleClickFilter(TfmPirdOptions *form, QObject *parent) : QObject(parent), FForm(form) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            FForm->ShowAbsoluteHumidity();
        // The event is not consumed, so the table still receives the double-click and can act on
        // it, for instance by opening a cell's editor.
        return false;
    }

  private:
    TfmPirdOptions *FForm;
};
} // namespace

// Returns true only when the user accepts; on cancel neither options nor name is touched. An empty
// title means that the situation has no name to edit: the name field stays hidden and name is left
// as it was. Throws EAppError when there is no climate list or the list is empty, before any
// dialog is built.
bool EditPirdCalcOptions(TPirdCalcOptions &options, const QString &title, QString &name, QWidget *parent)
{
    const TMeteoList *list = Meteos();
    if (!list || list->count() == 0)
        throw EAppError(QStringLiteral("Unable to find a climate file"));
    auto form = std::make_unique<TfmPirdOptions>(parent);
    const bool named = !title.isEmpty();
    if (named)
        form->SetTitle(title, name);
    // Must come before exec: the constructor leaves the update guard set, and SetOptions is what
    // clears it. Until then Change ignores all edits.
    form->SetOptions(options);
    if (form->exec() != QDialog::Accepted)
        return false;
    options = form->Options();
    if (named)
        name = form->EditedName();
    return true;
}

// The empty title hides the name row, so the local name only satisfies the signature and is
// dropped.
bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options, QWidget *parent)
{
    QString name;
    return EditPirdCalcOptions(options, QString(), name, parent);
}

// Builds all controls first and connects them afterwards, so that setting them up triggers no
// handler. The dialog is not ready for editing until SetOptions has been called.
TfmPirdOptions::TfmPirdOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPirdOptions"));
    setWindowTitle(QStringLiteral("Options pour le calcul"));
    auto *v = new QVBoxLayout(this);

    paTopName = new QWidget(this);
    paTopName->setObjectName(QStringLiteral("paTopName"));
    auto *top = new QHBoxLayout(paTopName);
    top->setContentsMargins(0, 0, 0, 0);
    laTitle = new QLabel(paTopName);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    edName = new QLineEdit(paTopName);
    edName->setObjectName(QStringLiteral("edName"));
    top->addWidget(laTitle);
    top->addWidget(edName, 1);
    // Shown again by SetTitle when there is a title.
    paTopName->setVisible(false);
    v->addWidget(paTopName);

    // The climate across the dialog (its check box is a long sentence), the
    // norm, the envelope type and the situation side by side below it: the
    // dialog keeps within a small laptop's screen in every language.
    auto *climate = new QGroupBox(QStringLiteral("Options pour le calcul de l'humidité"), this);
    climate->setObjectName(QStringLiteral("gb__HumidityCalcOptions"));
    auto *cg = new QGridLayout(climate);
    cbMeteoCountry = new QComboBox(climate);
    cbMeteoCountry->setObjectName(QStringLiteral("cbMeteoCountry"));
    cbStation = new QComboBox(climate);
    cbStation->setObjectName(QStringLiteral("cbStation"));
    cbStation->setMinimumContentsLength(22);
    cg->addWidget(MakeLabel(climate, QStringLiteral("la__MeteoStation"), QStringLiteral("Station metéo:")), 0,
                  0);
    cg->addWidget(cbMeteoCountry, 0, 1);
    cg->addWidget(cbStation, 0, 2, 1, 2);
    cg->addWidget(MakeLabel(climate, QStringLiteral("la__CliAltitude"), QStringLiteral("Altitude")), 1, 0);
    laAltitude = MakeLabel(climate, QStringLiteral("laAltitude"), QString());
    cg->addWidget(laAltitude, 1, 1);
    laReference = MakeLabel(climate, QStringLiteral("laReference"), QString());
    cg->addWidget(laReference, 1, 2, 1, 2);
    la__Altitude =
        MakeLabel(climate, QStringLiteral("la__Altitude"), QStringLiteral(" Altitude de l'ouvrage"));
    enAltitude = MakeNumEdit(climate, QStringLiteral("enAltitude"), true, 1);
    SetFieldKind(enAltitude, TFieldKind::Altitude);
    laAltitudeU = MakeLabel(climate, QStringLiteral("laAltitudeU"), QStringLiteral("[m]"));
    cg->addWidget(la__Altitude, 2, 0);
    cg->addWidget(enAltitude, 2, 1);
    cg->addWidget(laAltitudeU, 2, 2);
    ck__ChangeMeteoFromAltitude = new QCheckBox(
        QStringLiteral("Corriger les données climatiques en fonction de la différence d'altitude "
                       "entre la station et l'ouvrage"),
        climate);
    ck__ChangeMeteoFromAltitude->setObjectName(QStringLiteral("ck__ChangeMeteoFromAltitude"));
    cg->addWidget(ck__ChangeMeteoFromAltitude, 3, 0, 1, 4);
    cg->setColumnStretch(3, 1);
    v->addWidget(climate);

    auto *upper = new QHBoxLayout;
    gb__PirdNorm = new QGroupBox(QStringLiteral("Calculs selon"), this);
    gb__PirdNorm->setObjectName(QStringLiteral("gb__PirdNorm"));
    auto *ng = new QVBoxLayout(gb__PirdNorm);
    auto *norms = new QButtonGroup(gb__PirdNorm);
    // The ids 0 and 1 are cast straight to TPirdNorm in the handler below, so they must follow the
    // order of that enum.
    rbNormISO =
        Radio(gb__PirdNorm, QStringLiteral("rbNormISO"), QStringLiteral("EN ISO (6946, 13788)"), norms, 0);
    rbNormSIA = Radio(gb__PirdNorm, QStringLiteral("rbNormSIA"), QStringLiteral("SIA180"), norms, 1);
    cb__PirdNormVersion = new QComboBox(gb__PirdNorm);
    cb__PirdNormVersion->setObjectName(QStringLiteral("cb__PirdNormVersion"));
    // The position in this list is the enum value: SetOptions selects int(NormVersion) and the
    // handler casts the index back. Entries can be added or reordered only together with
    // TPirdNormVersion.
    cb__PirdNormVersion->addItems({QStringLiteral("Avant 2014"), QStringLiteral("Après 2014")});
    ng->addWidget(rbNormISO);
    ng->addWidget(rbNormSIA);
    ng->addWidget(cb__PirdNormVersion);
    upper->addWidget(gb__PirdNorm, 1);
    // Unlike the norm lists, these positions are not enum values. The handler maps them through
    // its types array and SetOptions maps them back, so the order roof, floor, wall has to stay
    // the same in all three places.
    rgEnvType = new TRadioGroup(QStringLiteral("rgEnvType"),
                                TrNM(QStringLiteral("EnvType"), QStringLiteral("Type d'enveloppe")),
                                {Tr(QStringLiteral("envroof"), QStringLiteral("Plafond")),
                                 Tr(QStringLiteral("EnvFloor"), QStringLiteral("Plancher")),
                                 Tr(QStringLiteral("EnvWall"), QStringLiteral("Façade"))},
                                this);
    upper->addWidget(rgEnvType, 1);

    gb__PirdAgainst = new QGroupBox(QStringLiteral("Situation de l'élement"), this);
    gb__PirdAgainst->setObjectName(QStringLiteral("gb__PirdAgainst"));
    auto *ag = new QGridLayout(gb__PirdAgainst);
    // Ids 0, 1 and 2 are cast to TPirdAgainst on a click. The third button also stands for any
    // higher value when options are loaded, see SetOptions.
    auto *against = new QButtonGroup(gb__PirdAgainst);
    rg__against_0_Enveloppe = Radio(gb__PirdAgainst, QStringLiteral("rg__against_0_Enveloppe"),
                                    QStringLiteral("contre extérieur"), against, 0);
    rg__against_1_Enveloppe = Radio(gb__PirdAgainst, QStringLiteral("rg__against_1_Enveloppe"),
                                    QStringLiteral("contre terre"), against, 1);
    rg__against_others = Radio(gb__PirdAgainst, QStringLiteral("rg__against_others"),
                               QStringLiteral("autres situations"), against, 2);
    enDepthEnv = MakeNumEdit(gb__PirdAgainst, QStringLiteral("enDepthEnv"), true);
    SetFieldKind(enDepthEnv, TFieldKind::GroundDepth);
    ag->addWidget(rg__against_0_Enveloppe, 0, 0, 1, 3);
    ag->addWidget(rg__against_1_Enveloppe, 1, 0);
    ag->addWidget(MakeLabel(gb__PirdAgainst, QStringLiteral("la__DepthEnv"), QStringLiteral("Profondeur")), 1,
                  1);
    ag->addWidget(enDepthEnv, 1, 2);
    ag->addWidget(rg__against_others, 2, 0, 1, 3);
    upper->addWidget(gb__PirdAgainst, 1);
    v->addLayout(upper);

    auto *lower = new QHBoxLayout;
    // Each call also stores the controls of its side in the members that SetOptions and
    // UpdateControls use, so both sides must exist before either of those runs.
    gbMInt = MakeClimateGroup(this, true);
    gbMExt = MakeClimateGroup(this, false);
    lower->addWidget(gbMInt);
    lower->addWidget(gbMExt);
    v->addLayout(lower, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOk = new QPushButton(TrNM(QStringLiteral("rscOK"), QStringLiteral("OK")), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(TrNM(QStringLiteral("rscCancel"), QStringLiteral("Annuler")), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    v->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Handlers.
    connect(cbMeteoCountry, &QComboBox::activated, this, [this] {
        // The signal activated comes only from the user, not from setCurrentIndex, so selecting
        // the first station below does not run the station handler. The station therefore fills
        // the options here directly.
        Change([this] {
            FillStations(cbMeteoCountry->currentText());
            // A country without stations leaves the options on their former station. The return
            // leaves only this inner function, so Change still refreshes the controls.
            if (cbStation->count() == 0)
                return;
            cbStation->setCurrentIndex(0);
            if (TMeteo *first = StationAt(0))
                first->FillPirdOptions(Foptions);
        });
    });
    connect(cbStation, &QComboBox::activated, this, [this] {
        Change([this] {
            TMeteo *station = StationAt(cbStation->currentIndex());
            if (!station)
                return;
            station->FillPirdOptions(Foptions);
            // While the altitude is still the default one, the field follows what the options hold
            // after the station has filled them. An altitude typed by the user stays in the field.
            if (Foptions.DefaultAltitude) {
                // Without the guard, a change signal from SetValue would reach the altitude
                // handler, which would clear DefaultAltitude as if the user had typed the number.
                FUpdatingFromData = true;
                enAltitude->SetValue(Foptions.BldAltitude);
                FUpdatingFromData = false;
            }
        });
    });
    // Typing an altitude ends the default state, so the station handler no longer overwrites the
    // field while DefaultAltitude stays false.
    connect(enAltitude, &TNumericEdit::OnChange, this, [this] {
        Change([this] {
            Foptions.BldAltitude = enAltitude->Value();
            Foptions.DefaultAltitude = false;
        });
    });
    // The signal toggled also fires when the program sets the check mark, as SetOptions does; the
    // guard in Change filters that case out.
    connect(ck__ChangeMeteoFromAltitude, &QCheckBox::toggled, this,
            [this](bool on) { Change([this, on] { Foptions.CorrectMeteoWithAlt = on; }); });
    connect(rgEnvType, &TRadioGroup::Clicked, this, [this](int i) {
        // In the order of the radio items: index 0 is roof, 1 floor, 2 wall. An index outside this
        // range, such as -1 for no choice, is ignored.
        static const TParentEnveloppeType types[] = {TParentEnveloppeType::evtp_roof,
                                                     TParentEnveloppeType::evtp_floor,
                                                     TParentEnveloppeType::evtp_wall};
        if (i >= 0 && i < 3)
            Change([this, i] { Foptions.OwnerEnvType = types[i]; });
    });
    // The signal idClicked comes from clicks only; setChecked in SetOptions does not raise it.
    connect(against, &QButtonGroup::idClicked, this,
            [this](int id) { Change([this, id] { Foptions.OwnerEnvAgainst = TPirdAgainst(id); }); });
    connect(enDepthEnv, &TNumericEdit::OnChange, this,
            [this] { Change([this] { Foptions.DepthEnv = enDepthEnv->Value(); }); });
    connect(norms, &QButtonGroup::idClicked, this,
            [this](int id) { Change([this, id] { Foptions.NormForCalc = TPirdNorm(id); }); });
    connect(cb__PirdNormVersion, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            Change([this, i] { Foptions.NormVersion = TPirdNormVersion(i); });
    });

    // The list of countries, the first one selected.
    FUpdatingFromData = true;
    // The guard set above is not cleared in this constructor. It stays on until SetOptions has
    // loaded a record, so no handler works on options that were never set.
    if (const TMeteoList *list = Meteos())
        cbMeteoCountry->addItems(list->countries());
    // An empty list selects nothing, which is index -1.
    cbMeteoCountry->setCurrentIndex(cbMeteoCountry->count() > 0 ? 0 : -1);
    // Done after the last control has been created, so that the whole dialog is there to be
    // translated.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    ResizeWithinScreen(this, QSize(980, 640));
}

// Builds the group box of one side, interior or exterior: temperature choice, humidity choice and
// monthly table. One body serves both sides; the flag picks names, member variables and option
// fields. The handlers are bound to one side through member pointers, so neither side can write
// into the other's fields.
QGroupBox *TfmPirdOptions::MakeClimateGroup(QWidget *parent, bool interior)
{
    auto *box = new QGroupBox(interior ? TrNM(QStringLiteral("Interior"), QStringLiteral("Interieur"))
                                       : TrNM(QStringLiteral("Exterior2"), QStringLiteral("Extérieur")),
                              parent);
    box->setObjectName(interior ? QStringLiteral("gbMInt") : QStringLiteral("gbMExt"));
    auto *v = new QVBoxLayout(box);
    auto *groups = new QHBoxLayout;
    // Fills the %1 in the object names: with "i" the constant temperature button becomes
    // rgpirdOptTiConst, with "e" rgpirdOptTeConst.
    const QString p = interior ? QStringLiteral("i") : QStringLiteral("e");

    auto *temp = new QGroupBox(TrNM(QStringLiteral("typeTemperature"), QStringLiteral("Température")), box);
    temp->setObjectName(interior ? QStringLiteral("gbTi") : QStringLiteral("gbTe"));
    auto *tg = new QGridLayout(temp);
    auto *tGroup = new QButtonGroup(temp);
    // The ids of these three buttons are the enum values themselves, so the handler can cast a
    // clicked id back. SetOptions relies in addition on the enum order being constant, difference,
    // custom.
    QRadioButton *tConst = Radio(temp, QStringLiteral("rgpirdOptT%1Const").arg(p),
                                 Tr(QStringLiteral("TempConstant"), QStringLiteral("Constante")), tGroup,
                                 int(TPirdTempType::pirdTT_Constant));
    QRadioButton *tVar = Radio(temp, QStringLiteral("rgpirdOptT%1VarDelta").arg(p),
                               Tr(QStringLiteral("TempVarDelta"), QStringLiteral("Climat + différence")),
                               tGroup, int(TPirdTempType::pirdTT_varDelta));
    QRadioButton *tCust =
        Radio(temp, QStringLiteral("rgpirdOptT%1Cust__CustomValues").arg(p),
              QStringLiteral("Valeurs mensuelles"), tGroup, int(TPirdTempType::pirdTT_varCustom));
    TNumericEdit *eConst =
        MakeNumEdit(temp, interior ? QStringLiteral("enTIConst") : QStringLiteral("enTeConst"), true, 1);
    TNumericEdit *eDelta = MakeNumEdit(temp, QStringLiteral("en__T%1VarDelta").arg(p), true, 1);
    SetFieldKind(eConst, TFieldKind::Temperature);
    // A difference in kelvin has its own kind, separate from the temperature in °C above, because
    // the field kind decides which numbers the field takes.
    SetFieldKind(eDelta, TFieldKind::TemperatureDifference);
    tg->addWidget(tConst, 0, 0);
    tg->addWidget(eConst, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("[°C]"), temp), 0, 2);
    tg->addWidget(tVar, 1, 0);
    tg->addWidget(eDelta, 1, 1);
    tg->addWidget(new QLabel(QStringLiteral("[K]"), temp), 1, 2);
    tg->addWidget(tCust, 2, 0, 1, 3);
    groups->addWidget(temp);

    auto *hum = new QGroupBox(TrNM(QStringLiteral("typeHumidity"), QStringLiteral("Humidité relative")), box);
    hum->setObjectName(interior ? QStringLiteral("gbHri") : QStringLiteral("gbHre"));
    auto *hg = new QGridLayout(hum);
    auto *hGroup = new QButtonGroup(hum);
    // The order automatic, constant, custom is the one SetOptions uses to find the button from the
    // ordinal of the stored type.
    QRadioButton *hExt = Radio(hum, QStringLiteral("rgpirdOptHr%1Ext__automatic").arg(p),
                               QStringLiteral("Automatique"), hGroup, int(TPirdHrType::pirdHT_Ext));
    QRadioButton *hConst = Radio(hum, QStringLiteral("rgpirdOptHr%1Const").arg(p),
                                 Tr(QStringLiteral("TempConstant"), QStringLiteral("Constante")), hGroup,
                                 int(TPirdHrType::pirdHT_Constant));
    QRadioButton *hCust =
        Radio(hum, QStringLiteral("rgpirdOptHr%1Cust__CustomValues").arg(p),
              QStringLiteral("Valeurs mensuelles"), hGroup, int(TPirdHrType::pirdHT_varCustom));
    TNumericEdit *hEdit = MakeNumEdit(hum, QStringLiteral("enHR%1Const").arg(p), true, 1);
    // Kept as a fraction, shown in percent.
    hEdit->SetScaleValue(100);
    SetFieldKind(hEdit, TFieldKind::Percent);
    hg->addWidget(hExt, 0, 0, 1, 3);
    hg->addWidget(hConst, 1, 0);
    hg->addWidget(hEdit, 1, 1);
    hg->addWidget(new QLabel(QStringLiteral("[%]"), hum), 1, 2);
    hg->addWidget(hCust, 2, 0, 1, 3);
    groups->addWidget(hum);
    v->addLayout(groups);

    // One row per month. The exterior has a seventh column for the absolute humidity; code that
    // touches colHAbsCalc must therefore skip the interior table.
    auto *table = new QTableWidget(12, interior ? 6 : 7, box);
    table->setObjectName(interior ? QStringLiteral("ta__Interior") : QStringLiteral("ta__Exterior"));
    table->verticalHeader()->hide();
    EditAsGrid(*table);
    // A view does not take ownership of its delegate, so the table is passed as parent to have it
    // deleted along with the table.
    table->setItemDelegate(new TMonthDelegate(colTemp, colHRel, table));
    // The last label belongs to the seventh column and so serves the exterior table only. The
    // typed and the calculated columns carry the same titles because UpdateControls shows one of
    // each pair at a time.
    table->setHorizontalHeaderLabels(
        {QStringLiteral("m"), TrNM(QStringLiteral("fldMonth"), QStringLiteral("Mois")),
         TrNM(QStringLiteral("fldTemp"), QStringLiteral("Température [°C]")),
         TrNM(QStringLiteral("fldHRel"), QStringLiteral("Humidité relative [%]")),
         TrNM(QStringLiteral("fldTempCalc"), QStringLiteral("Température [°C]")),
         TrNM(QStringLiteral("fldHRelCalc"), QStringLiteral("Humidité relative [%]")),
         TrNM(QStringLiteral("fldHAbsCalc"), QStringLiteral("Humidité absolue [g/m³]"))});
    table->setColumnHidden(colM, true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->addWidget(table, 1);

    if (interior) {
        gbTi = temp;
        gbHri = hum;
        rgpirdOptTiConst = tConst;
        rgpirdOptTiVarDelta = tVar;
        rgpirdOptTiCust__CustomValues = tCust;
        rgpirdOptHriExt__automatic = hExt;
        rgpirdOptHriConst = hConst;
        rgpirdOptHriCust__CustomValues = hCust;
        enTIConst = eConst;
        en__TiVarDelta = eDelta;
        enHRiConst = hEdit;
        ta__Interior = table;
    } else {
        gbTe = temp;
        gbHre = hum;
        rgpirdOptTeConst = tConst;
        rgpirdOptTeVarDelta = tVar;
        rgpirdOptTeCust__CustomValues = tCust;
        rgpirdOptHreExt__automatic = hExt;
        rgpirdOptHreConst = hConst;
        rgpirdOptHreCust__CustomValues = hCust;
        enTeConst = eConst;
        en__TeVarDelta = eDelta;
        enHReConst = hEdit;
        ta__Exterior = table;
        // Hidden until a double-click asks for it; UpdateControls keeps it so through
        // FShowAbsolute.
        table->setColumnHidden(colHAbsCalc, true);
        auto *filter = new TDoubleClickFilter(this, box);
        // Two installations are needed: mouse events over the cells go to the table's viewport,
        // while those on the rest of the group arrive at the box.
        box->installEventFilter(filter);
        table->viewport()->installEventFilter(filter);
    }

    // The choices and values of one side.
    TPirdTempType TPirdCalcOptions::*tType = interior ? &TPirdCalcOptions::TiType : &TPirdCalcOptions::TeType;
    // Pointers to members choose the field once, here. The handlers below then write
    // Foptions.*field without asking again which side they serve.
    TPirdHrType TPirdCalcOptions::*hType = interior ? &TPirdCalcOptions::HriType : &TPirdCalcOptions::HreType;
    double TPirdCalcOptions::*tConstField =
        interior ? &TPirdCalcOptions::TiConst : &TPirdCalcOptions::TeConst;
    double TPirdCalcOptions::*tDeltaField =
        interior ? &TPirdCalcOptions::TiVarDelta : &TPirdCalcOptions::TeVarDelta;
    double TPirdCalcOptions::*hConstField =
        interior ? &TPirdCalcOptions::HriConst : &TPirdCalcOptions::HreConst;
    connect(tGroup, &QButtonGroup::idClicked, this,
            [this, tType](int id) { Change([this, tType, id] { Foptions.*tType = TPirdTempType(id); }); });
    connect(hGroup, &QButtonGroup::idClicked, this,
            [this, hType](int id) { Change([this, hType, id] { Foptions.*hType = TPirdHrType(id); }); });
    // The field pointer is captured by value, since this function's locals are gone by the time
    // the signal comes.
    connect(eConst, &TNumericEdit::OnChange, this, [this, eConst, tConstField] {
        Change([this, eConst, tConstField] { Foptions.*tConstField = eConst->Value(); });
    });
    connect(eDelta, &TNumericEdit::OnChange, this, [this, eDelta, tDeltaField] {
        Change([this, eDelta, tDeltaField] { Foptions.*tDeltaField = eDelta->Value(); });
    });
    // Value gives the fraction and not the percentage shown: with the scale of 100, a field
    // reading 50 stores 0.5.
    connect(hEdit, &TNumericEdit::OnChange, this, [this, hEdit, hConstField] {
        Change([this, hEdit, hConstField] { Foptions.*hConstField = hEdit->Value(); });
    });
    // cellChanged also fires when the program writes a cell, hence the signal blockers around the
    // code that fills the tables.
    connect(table, &QTableWidget::cellChanged, this,
            [this, interior](int row, int column) { MonthEdited(interior, row, column); });
    const Opt overriden = interior ? Opt::pirdOOpt_InternalOverriden : Opt::pirdOOpt_ExternalOverriden;
    // Can only come from a box that SetOptions made checkable. Qt enables or disables the children
    // along with the check mark; UpdateControls, which Change runs next, then sets each control to
    // what the options allow.
    connect(box, &QGroupBox::toggled, this, [this, overriden](bool on) {
        Change([this, overriden, on] {
            if (on)
                Foptions.options.insert(overriden);
            else
                Foptions.options.remove(overriden);
        });
    });
    return box;
}

// The common path of the edit handlers: apply the change to Foptions, then bring all controls in
// line with it. Does nothing while the program itself is filling the controls. If the change
// throws, UpdateControls is skipped. The change is captured by reference, so it has to run before
// this call returns.
template <class F> void TfmPirdOptions::Change(F &&change)
{
    if (FUpdatingFromData)
        return;
    Guarded(this, [this, &change] {
        change();
        UpdateControls();
    });
}

// An empty title hides the whole row, name field included.
void TfmPirdOptions::SetTitle(const QString &title, const QString &name)
{
    paTopName->setVisible(!title.isEmpty());
    laTitle->setText(title);
    laTitle->adjustSize();
    edName->setText(name);
}

QString TfmPirdOptions::EditedName() const
{
    return edName->text();
}

// Only refills the list; the options are not changed. Clearing and adding items does not raise
// activated, so no handler runs. Without a data module the list stays empty.
void TfmPirdOptions::FillStations(const QString &country)
{
    cbStation->clear();
    if (!dmTormeli)
        return;
    QStringList names;
    QList<TMeteo *> stations;
    // Names and stations are parallel lists: entry i of one belongs to entry i of the other.
    dmTormeli->FillMeteoStationsOf(country, names, stations);
    // By id: the item must not outlive its station.
    for (int i = 0; i < stations.size(); ++i)
        cbStation->addItem(names[i], stations[i]->MeteoId());
}

// Looks the station up anew by the id stored in the item. The result can be null for an index
// outside the list, such as -1 when nothing is selected, so callers test it.
TMeteo *TfmPirdOptions::StationAt(int index) const
{
    const TMeteoList *list = Meteos();
    if (!list || index < 0 || index >= cbStation->count())
        return nullptr;
    return list->GetMeteoById(cbStation->itemData(index).toString());
}

// Loads a record into the working copy and all controls. The guard is on throughout, so the
// setters cannot write half-loaded values back into Foptions; only after it is cleared does
// UpdateControls derive the rest.
void TfmPirdOptions::SetOptions(const TPirdCalcOptions &options)
{
    FUpdatingFromData = true;
    Foptions = options;
    const TPirdCalcOptions &o = Foptions;
    rbNormISO->setChecked(o.NormForCalc == TPirdNorm::pirdnorm_ISO);
    rbNormSIA->setChecked(o.NormForCalc == TPirdNorm::pirdnorm_SIA);
    cb__PirdNormVersion->setCurrentIndex(int(o.NormVersion));
    // Anything beyond the first two values shows as other situations. Foptions keeps the exact
    // value it was given until the user clicks a button.
    if (Ord(o.OwnerEnvAgainst) > 1)
        rg__against_others->setChecked(true);
    else if (o.OwnerEnvAgainst == TPirdAgainst::pag_Earth)
        rg__against_1_Enveloppe->setChecked(true);
    else
        rg__against_0_Enveloppe->setChecked(true);
    enDepthEnv->SetValue(o.DepthEnv);
    // The inverse of the types array in the click handler; whatever is neither roof nor floor
    // shows as wall.
    rgEnvType->SetItemIndex(o.OwnerEnvType == TParentEnveloppeType::evtp_roof    ? 0
                            : o.OwnerEnvType == TParentEnveloppeType::evtp_floor ? 1
                                                                                 : 2);
    // The record's station, else the list's first (copied in only when the
    // user chooses one).
    TMeteo *station = o.meteo;
    const TMeteoList *list = Meteos();
    // This choice is for display only. With a null station in the record, Foptions.meteo stays
    // null, so UpdateControls leaves the station's altitude and reference empty and the calculated
    // months show zero.
    if (!station && list && list->count() > 0)
        station = list->GetMeteo(0);
    if (station) {
        const int c = cbMeteoCountry->findText(station->Country());
        // A country missing from the list leaves the current selection in place, and the stations
        // below are then those of that country.
        if (c >= 0)
            cbMeteoCountry->setCurrentIndex(c);
        FillStations(cbMeteoCountry->currentText());
        // Selected by id, as the items hold ids and not pointers.
        SelectComboData(cbStation, station->MeteoId());
    }
    ck__ChangeMeteoFromAltitude->setChecked(o.CorrectMeteoWithAlt);
    enAltitude->SetValue(o.BldAltitude);
    const bool intOverridable = o.options.contains(Opt::pirdOOpt_InternalOverridable);
    // Only an overridable side gets a check box. On other sides the box is a plain frame that
    // keeps its title.
    gbMInt->setCheckable(intOverridable);
    if (intOverridable) {
        gbMInt->setTitle(
            Tr(QStringLiteral("UseSpecificValues"), QStringLiteral("Utiliser des valeurs spécifique")));
        // Must follow setCheckable, because Qt ignores setChecked on a group box that is not
        // checkable.
        gbMInt->setChecked(o.options.contains(Opt::pirdOOpt_InternalOverriden));
    }
    const bool extOverridable = o.options.contains(Opt::pirdOOpt_ExternalOverridable);
    gbMExt->setCheckable(extOverridable);
    if (extOverridable) {
        gbMExt->setTitle(
            Tr(QStringLiteral("UseSpecificValues"), QStringLiteral("Utiliser des valeurs spécifique")));
        gbMExt->setChecked(o.options.contains(Opt::pirdOOpt_ExternalOverriden));
    }
    // Creates the table items. This has to happen before UpdateControls, whose refresh writes to
    // the absolute humidity cell without testing that it exists.
    FillTables();
    // Checks the button at the ordinal of the stored type: ordinal 1 checks the second one. An
    // ordinal outside the list checks nothing, so the buttons stay as they were.
    const auto check = [](std::initializer_list<QRadioButton *> radios, int index) {
        const auto *it = radios.begin();
        if (index >= 0 && index < int(radios.size()))
            it[index]->setChecked(true);
    };
    check({rgpirdOptTiConst, rgpirdOptTiVarDelta, rgpirdOptTiCust__CustomValues}, Ord(o.TiType));
    check({rgpirdOptTeConst, rgpirdOptTeVarDelta, rgpirdOptTeCust__CustomValues}, Ord(o.TeType));
    check({rgpirdOptHriExt__automatic, rgpirdOptHriConst, rgpirdOptHriCust__CustomValues}, Ord(o.HriType));
    check({rgpirdOptHreExt__automatic, rgpirdOptHreConst, rgpirdOptHreCust__CustomValues}, Ord(o.HreType));
    enTIConst->SetValue(o.TiConst);
    en__TiVarDelta->SetValue(o.TiVarDelta);
    enTeConst->SetValue(o.TeConst);
    en__TeVarDelta->SetValue(o.TeVarDelta);
    // Takes the stored fraction; the field's scale shows 0.5 as 50.
    enHReConst->SetValue(o.HreConst);
    enHRiConst->SetValue(o.HriConst);
    // Cleared before UpdateControls, which saves the flag and puts it back at its end: the dialog
    // is open for edits from here on.
    FUpdatingFromData = false;
    UpdateControls();
}

// Gives both tables fresh items for the twelve months, with the typed values filled in and the
// calculated columns left blank for RefreshCalculated. Calling it again is fine for memory, since
// setItem deletes the item it replaces.
void TfmPirdOptions::FillTables()
{
    for (QTableWidget *t : {ta__Interior, ta__Exterior}) {
        // Each new item and each value would otherwise raise cellChanged and reach MonthEdited.
        const QSignalBlocker block(t);
        const bool interior = t == ta__Interior;
        for (int m = 1; m <= 12; ++m) {
            // The monthly arrays are indexed by month from 1 to 12 and the rows from 0 to 11, so
            // January is element 1 and row 0.
            const int r = m - 1;
            const auto cell = [t, r](int column, const QString &text, bool editable) {
                auto *item = new QTableWidgetItem(text);
                // Items are editable by default, so the month and the calculated cells have the
                // flag removed. TMonthDelegate also draws them grey on account of it.
                if (!editable)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                t->setItem(r, column, item);
                return item;
            };
            cell(colM, QString::number(m), false);
            cell(colMonth, Tr(QStringLiteral("Month%1").arg(m), QStringLiteral("Month%1").arg(m)), false);
            const double temp =
                interior ? Foptions.TiCustMth[std::size_t(m)] : Foptions.TeCustMth[std::size_t(m)];
            const double hum = interior ? Foptions.HriCust[std::size_t(m)] : Foptions.HreCust[std::size_t(m)];
            cell(colTemp, QString(), true);
            cell(colHRel, QString(), true);
            ShowMonthValue(t->item(r, colTemp), temp, colTemp);
            // Stored as a fraction, shown as a percentage: 0.65 becomes 65.
            ShowMonthValue(t->item(r, colHRel), 100 * hum, colHRel);
            cell(colTempCalc, QString(), false);
            cell(colHRelCalc, QString(), false);
            if (!interior)
                cell(colHAbsCalc, QString(), false);
        }
        // Starts on the month name, a read-only cell that is visible whichever of the value
        // columns are shown.
        t->setCurrentCell(0, colMonth);
    }
}

// Asks the station for each month's temperature and humidity under the current options and shows
// them in the calculated columns. Without a station the values are zero. Needs the items made by
// FillTables.
void TfmPirdOptions::RefreshCalculated()
{
    const TMeteo *station = Foptions.meteo;
    const bool firstSet = Foptions.NormVersion == TPirdNormVersion::unVer2014;
    for (int m = 1; m <= 12; ++m) {
        const int r = m - 1;
        double ti = 0, hri = 0, te = 0, hre = 0;
        if (station) {
            ti = station->GetPirdTi(Foptions, m);
            hri = station->GetPirdHri(Foptions, m);
            te = station->GetPirdTe(Foptions, m, false);
            hre = station->GetPirdHre(Foptions, m);
        }
        // Keeps the refresh from raising cellChanged for each cell it writes.
        const QSignalBlocker bi(ta__Interior);
        const QSignalBlocker be(ta__Exterior);
        // A constant chosen is what every month shows.
        const auto shows = [](bool constant, double stored, double month) {
            // Compared exactly on purpose: only a month that is the stored constant itself gets
            // the range check. A constant humidity of 0.5 that comes back as 0.5 is checked; if
            // the station returned 0.55 instead, the month would be a calculated value and not be
            // marked.
            return constant && month == stored;
        };
        ShowMonthValue(ta__Interior->item(r, colTempCalc), ti, colTempCalc,
                       shows(Foptions.TiType == TPirdTempType::pirdTT_Constant, Foptions.TiConst, ti));
        ShowMonthValue(ta__Interior->item(r, colHRelCalc), 100 * hri, colHRelCalc,
                       shows(Foptions.HriType == TPirdHrType::pirdHT_Constant, Foptions.HriConst, hri));
        ShowMonthValue(ta__Exterior->item(r, colTempCalc), te, colTempCalc,
                       shows(Foptions.TeType == TPirdTempType::pirdTT_Constant, Foptions.TeConst, te));
        ShowMonthValue(ta__Exterior->item(r, colHRelCalc), 100 * hre, colHRelCalc,
                       shows(Foptions.HreType == TPirdHrType::pirdHT_Constant, Foptions.HreConst, hre));
        // Calculated from the exterior temperature and humidity of the month, the latter as a
        // fraction. The factor 1000 brings the density to the grams per cubic metre of the column
        // title.
        ta__Exterior->item(r, colHAbsCalc)->setText(Num(1000 * VapourDensity(firstSet, te, hre), 2));
    }
}

// Stores a typed month in Foptions and writes the cell again from the stored value. Text that
// cannot be read as a number leaves the stored value alone, so the cell returns to its former
// content.
void TfmPirdOptions::MonthEdited(bool interior, int row, int column)
{
    // The signal arrives for every column and also for the program's own writes. Only the two
    // typed columns in the twelve month rows concern the options.
    if (FUpdatingFromData || row < 0 || row > 11 || (column != colTemp && column != colHRel))
        return;
    QTableWidget *t = interior ? ta__Interior : ta__Exterior;
    // Row 0 is January, element 1 of the arrays.
    const std::size_t m = std::size_t(row + 1);
    double value = 0;
    QTableWidgetItem *item = t->item(row, column);
    // The cell's editor let through a number of the month's range only.
    const bool ok = item && TNumericEdit::TryStrToFloatAnySep(item->text(), value);
    if (column == colTemp) {
        // A reference into the options, so that the assignment below changes the record directly
        // and value is then read back from it.
        double &target = interior ? Foptions.TiCustMth[m] : Foptions.TeCustMth[m];
        if (ok)
            target = value;
        value = target;
    } else {
        double &target = interior ? Foptions.HriCust[m] : Foptions.HreCust[m];
        // From percent to fraction: 55 is stored as 0.55. The clamp keeps the stored fraction
        // between 0 and 1, so 130 would be stored as 1 and shown as 100.
        if (ok)
            target = std::clamp(value / 100, 0.0, 1.0);
        value = 100 * target;
    }
    {
        // The cell shows what was stored.
        const QSignalBlocker block(t);
        // Blocked, as this write would otherwise raise cellChanged for the same cell and enter
        // this method again. A typed 12.34 now reads 12.3, with the exact number kept in the
        // item's data.
        ShowMonthValue(item, value, column);
    }
    // A typed month can alter the calculated values, so these are worked out again.
    UpdateControls();
}

// Only switches the column on; nothing in the dialog switches it off. The flag is needed as well
// as the direct call, since UpdateControls sets the column's visibility from it after each edit.
void TfmPirdOptions::ShowAbsoluteHumidity()
{
    FShowAbsolute = true;
    ta__Exterior->setColumnHidden(colHAbsCalc, false);
}

// Derives the state of all controls from Foptions and the checked buttons, without changing the
// options. It can be called after any edit because it depends on nothing but the present state.
void TfmPirdOptions::UpdateControls()
{
    const TPirdCalcOptions &o = Foptions;
    const auto has = [&o](Opt f) { return o.options.contains(f); };
    const bool ro = has(Opt::pirdOOpt_readonly);
    // Saved and not simply cleared at the end, so that a caller that already had the guard on
    // keeps it.
    const bool previous = FUpdatingFromData;
    FUpdatingFromData = true;

    // 1. What is shown.
    rgEnvType->setVisible(!has(Opt::pirdOOpt_hideEnvType));
    gb__PirdAgainst->setVisible(!has(Opt::pirdOOpt_hideEnvAgainst));
    // 2. Norm, envelope type and situation.
    const bool norm = !(ro || has(Opt::pirdOOpt_lockNorm));
    gb__PirdNorm->setEnabled(norm);
    for (QWidget *w : std::initializer_list<QWidget *>{rbNormISO, rbNormSIA, cb__PirdNormVersion})
        w->setEnabled(norm);
    rgEnvType->setEnabled(!(ro || has(Opt::pirdOOpt_lockEnvType)));
    for (QRadioButton *r : {rg__against_0_Enveloppe, rg__against_1_Enveloppe, rg__against_others})
        r->setEnabled(!(ro || has(Opt::pirdOOpt_lockEnvAgainst)));
    // The depth matters only against earth. It depends on the read-only option but not on the lock
    // of the situation, so with a locked situation against earth it can still be typed.
    enDepthEnv->setEnabled(!ro && o.OwnerEnvAgainst == TPirdAgainst::pag_Earth);
    // 3. Climate.
    const bool meteo = !(ro || has(Opt::pirdOOpt_lockMeteo));
    for (QWidget *w :
         std::initializer_list<QWidget *>{cbMeteoCountry, cbStation, enAltitude, ck__ChangeMeteoFromAltitude})
        w->setEnabled(meteo);
    const TMeteo *station = o.meteo;
    // The test ignores case, so rt2005 matches as well. Without a station it is false.
    const bool rt2005 = station && station->HumReference().reference.compare(QLatin1String("RT2005"),
                                                                             Qt::CaseInsensitive) == 0;
    // The building's altitude is offered for SIA in the old version, for ISO in the 2014 version,
    // and for any norm when the station's reference is RT2005. SIA 2014 with another reference
    // hides it. Only the controls go: the altitude and the correction choice in the options keep
    // their values.
    const bool altitude =
        (o.NormForCalc == TPirdNorm::pirdnorm_SIA && o.NormVersion == TPirdNormVersion::unVerOld) ||
        (o.NormForCalc == TPirdNorm::pirdnorm_ISO && o.NormVersion == TPirdNormVersion::unVer2014) || rt2005;
    for (QWidget *w :
         std::initializer_list<QWidget *>{enAltitude, la__Altitude, laAltitudeU, ck__ChangeMeteoFromAltitude})
        w->setVisible(altitude);
    // Rounded to one decimal, and shown without a needless zero: 435.26 gives 435.3, 435.0 gives
    // 435.
    laAltitude->setText(station ? QLocale().toString(TdmTormeli::RoundDecimals(station->Altitude(), 1))
                                : QString());
    laReference->setText(station ? station->HumReference().reference : QString());

    // 4. Interior.
    const bool intOverridable = has(Opt::pirdOOpt_InternalOverridable);
    // The box itself must stay enabled while its values are not overridden, or the user could not
    // tick the check box that unlocks them. It is disabled only when that check box exists and the
    // dialog is read-only.
    gbMInt->setEnabled(!(ro && intOverridable));
    // True when the interior values are locked: in read-only mode, or when the side can be
    // overridden but is not. A side that cannot be overridden is open for editing unless
    // read-only.
    const bool E = ro || (intOverridable && !has(Opt::pirdOOpt_InternalOverriden));
    gbTi->setEnabled(!E);
    gbHri->setEnabled(!E);
    // A number field is enabled only while the choice it belongs to is the checked one.
    enTIConst->setEnabled(!E && rgpirdOptTiConst->isChecked());
    en__TiVarDelta->setEnabled(!E && rgpirdOptTiVarDelta->isChecked());
    enHRiConst->setEnabled(!E && rgpirdOptHriConst->isChecked());
    const bool tiCust = rgpirdOptTiCust__CustomValues->isChecked();
    const bool hriCust = rgpirdOptHriCust__CustomValues->isChecked();
    // Of each typed and calculated pair exactly one column is visible. The typed one also shows
    // when the side is locked, with its cells made read-only further down.
    ta__Interior->setColumnHidden(colTemp, !tiCust);
    ta__Interior->setColumnHidden(colTempCalc, tiCust);
    ta__Interior->setColumnHidden(colHRel, !hriCust);
    ta__Interior->setColumnHidden(colHRelCalc, hriCust);

    // 5. Exterior: its own values only for other situations.
    const bool extOverridable = has(Opt::pirdOOpt_ExternalOverridable);
    const bool others = o.OwnerEnvAgainst == TPirdAgainst::pag_others;
    // A box with a check box is enabled only for other situations and outside read-only mode, as
    // elsewhere the exterior has no values of its own to override.
    gbMExt->setEnabled(!(extOverridable && (ro || !others)));
    // The opposite sense of E above: true when the exterior values may be edited. With an element
    // against earth it is false whatever the check box says.
    const bool O = !(ro || (extOverridable && !has(Opt::pirdOOpt_ExternalOverriden))) && others;
    gbTe->setEnabled(O);
    gbHre->setEnabled(O);
    enTeConst->setEnabled(O && rgpirdOptTeConst->isChecked());
    en__TeVarDelta->setEnabled(O && rgpirdOptTeVarDelta->isChecked());
    enHReConst->setEnabled(O && rgpirdOptHreConst->isChecked());
    // Unlike the interior, typed columns show only while they can be edited. Against earth, a
    // record with custom months shows the calculated columns in their place.
    const bool teCust = O && rgpirdOptTeCust__CustomValues->isChecked();
    const bool hreCust = O && rgpirdOptHreCust__CustomValues->isChecked();
    ta__Exterior->setColumnHidden(colTemp, !teCust);
    ta__Exterior->setColumnHidden(colTempCalc, teCust);
    ta__Exterior->setColumnHidden(colHRel, !hreCust);
    ta__Exterior->setColumnHidden(colHRelCalc, hreCust);
    ta__Exterior->setColumnHidden(colHAbsCalc, !FShowAbsolute);

    // Read-only custom cells.
    const auto editable = [](QTableWidget *t, bool on) {
        // Changing the flags of an item raises cellChanged too, although its value stays the same.
        const QSignalBlocker block(t);
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c : {int(colTemp), int(colHRel)})
                if (QTableWidgetItem *item = t->item(r, c))
                    item->setFlags(on ? item->flags() | Qt::ItemIsEditable
                                      : item->flags() & ~Qt::ItemIsEditable);
    };
    editable(ta__Interior, !E);
    // Read-only mode alone decides here. The situation and the check box need no test, because
    // whenever they lock the exterior its typed columns are hidden.
    editable(ta__Exterior, !ro);
    // 6. The values the calculation will use.
    RefreshCalculated();
    // Restored only after the calculated cells have been written, so that the refresh is covered
    // by the guard too.
    FUpdatingFromData = previous;
}
