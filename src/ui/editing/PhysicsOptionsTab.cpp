/*
 * Shows and edits a project's calculation options: the norm, the climate station, the building's
 * altitude, and a table of situations with a summary of the current one. The norm and climate
 * handlers take the project from EditTarget(), change a copy of its options, write it back and end
 * in ClimateChanged. In the other direction ShowClimate, FillGroupsTable and ApplyState bring the
 * project's data to the widgets. Station items and table rows carry ids, looked up again at each
 * use. Changes made by code run under the host's updating flag or with the table's signals
 * blocked, so that they are not taken for the user's edits.
 */
#include "ui/editing/PhysicsOptionsTab.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"

#include "common/widgets/AdaptivePair.h"
#include "common/widgets/FigureColumns.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/ScrollAreas.h"
#include "common/widgets/WrappingCheckBox.h"
#include "materials/CalcOptions.h"
#include "materials/UValue.h"
#include "project/Meteos.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
constexpr int ColName = 0;
// Must agree with the header labels in AfterTranslate and with the column numbers 1 to 5 written
// in SetGroupTexts.
constexpr int ColCount = 6;

QString Number(double v)
{
    // Up to 15 significant digits without trailing zeros, in the locale's notation: 20.0 reads 20,
    // and 0.1 stays 0.1 without the noise of its binary form.
    return QLocale().toString(v, 'g', 15);
}

// Words one temperature choice. With the French texts a constant of 20 gives "const. 20" and a
// variation of 5 gives "var. 5"; the number that does not belong to the choice is ignored.
QString TempPart(TPirdTempType choice, double constant, double variation)
{
    switch (choice) {
    case TPirdTempType::pirdTT_Constant:
        return Tr(QStringLiteral("SituConst"), QStringLiteral("const.")) + QLatin1Char(' ') +
               Number(constant);
    case TPirdTempType::pirdTT_varDelta:
        // A word of its own: under the constant's ident the climate's
        // variation read as a constant.
        return Tr(QStringLiteral("SituVar"), QStringLiteral("var.")) + QLatin1Char(' ') + Number(variation);
    case TPirdTempType::pirdTT_varCustom:
        // Leaves for the shared return below, which also covers a value outside the listed cases.
        break;
    }
    return Tr(QStringLiteral("SituValues"), QStringLiteral("Valeurs spécifiques"));
}

QString HumidPart(TPirdHrType choice, double constant)
{
    switch (choice) {
    case TPirdHrType::pirdHT_Constant:
        return Tr(QStringLiteral("SituConst"), QStringLiteral("const.")) + QLatin1Char(' ') +
               Number(constant);
    // This choice shows a word alone: constant has no meaning for it and is not shown.
    case TPirdHrType::pirdHT_Ext:
        return Tr(QStringLiteral("SituAuto"), QStringLiteral("auto"));
    case TPirdHrType::pirdHT_varCustom:
        break;
    }
    return Tr(QStringLiteral("SituValues"), QStringLiteral("Valeurs spécifiques"));
}

// Joins the two parts of one side: "const. 20" and "auto" give "temp: const. 20  / humid: auto" in
// French.
QString ClimateText(const QString &temp, const QString &humid)
{
    return Tr(QStringLiteral("SituTemp"), QStringLiteral("temp:")) + QLatin1Char(' ') + temp +
           QStringLiteral("  / ") + Tr(QStringLiteral("SituHumid"), QStringLiteral("humid:")) +
           QLatin1Char(' ') + humid;
}

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Clears the editable flag alone; the cell stays selectable and enabled, so a click on it
    // still selects the situation's row.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
} // namespace

TSituationTexts SituationTexts(const TPirdCalcOptions &o)
{
    TSituationTexts t;
    // The dictionary ident contains the enumerator's number: a value of 2 looks up
    // "against_2_Enveloppe". Renumbering TPirdAgainst would therefore attach the wrong captions,
    // except for pag_others, which has an ident of its own.
    const QString ident = o.OwnerEnvAgainst == TPirdAgainst::pag_others
                              ? QStringLiteral("against_others")
                              : QStringLiteral("against_%1_Enveloppe").arg(int(o.OwnerEnvAgainst));
    t.Situation = TrNM(ident, ident);
    t.Interior = ClimateText(TempPart(o.TiType, o.TiConst, o.TiVarDelta), HumidPart(o.HriType, o.HriConst));
    t.Exterior = ClimateText(TempPart(o.TeType, o.TeConst, o.TeVarDelta), HumidPart(o.HreType, o.HreConst));
    return t;
}

// Gives exactly one name per station, in the order of stations; FillStations pairs the two lists
// by index. For CH the reference follows in brackets, so a station X with reference R reads "X
// (R)".
QStringList StationListNames(const QString &country, const QList<TMeteo *> &stations)
{
    QStringList names;
    for (const TMeteo *m : stations) {
        if (country == QLatin1String("CH"))
            names << m->station() + QStringLiteral(" (") + m->HumReference().reference + QLatin1Char(')');
        else
            names << m->station();
    }
    return names;
}

// Builds the widgets first and connects them last, so nothing set during construction reaches a
// handler. The object names are set in code because the translation finds the texts through them.
TPhysicsOptionsTab::TPhysicsOptionsTab(TEditingPages &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    setObjectName(QStringLiteral("ts__PirdOptionsPHB"));
    auto *v = new QVBoxLayout(ScrollingContent(this));

    auto *global = new QGroupBox(QStringLiteral("Paramètres globaux"), this);
    global->setObjectName(QStringLiteral("gb__GlobalPArams"));
    gb__GlobalPArams = global;
    auto *gh = new QVBoxLayout(global);
    auto *norm = new QWidget(global);
    auto *normCol = new QVBoxLayout(norm);
    normCol->setContentsMargins(0, 0, 0, 0);
    // The order of the items must follow the values of TPirdNorm: rg__PirdNormClick casts the
    // index to the enum and ShowClimate casts the enum back to an index.
    rg__PirdNorm = new TRadioGroup(QStringLiteral("rg__PirdNorm"), QStringLiteral("Calculs selon"),
                                   {QStringLiteral("EN ISO (6946,13788)"), QStringLiteral("SIA 180")}, norm);
    normCol->addWidget(rg__PirdNorm);
    cb__PirdNormVersion = new QComboBox(norm);
    cb__PirdNormVersion->setObjectName(QStringLiteral("cb__PirdNormVersion"));
    // The same tie holds here with TPirdNormVersion, through cb__PirdNormVersionChange and
    // ShowClimate.
    cb__PirdNormVersion->addItems({QStringLiteral("Avant 2014"), QStringLiteral("Après 2014")});
    normCol->addWidget(cb__PirdNormVersion);
    normCol->addStretch(1);

    auto *humid = new QGroupBox(QStringLiteral("Options pour le calcul de l'humidité"), global);
    humid->setObjectName(QStringLiteral("gb__HumidityCalcOptions"));
    auto *hg = new QGridLayout(humid);
    hg->addWidget(MakeLabel(humid, QStringLiteral("la__MeteoCountry"), QStringLiteral("Pays:")), 0, 0);
    cbMeteoCountry = new QComboBox(humid);
    cbMeteoCountry->setObjectName(QStringLiteral("cbMeteoCountry"));
    hg->addWidget(cbMeteoCountry, 0, 1);
    hg->addWidget(MakeLabel(humid, QStringLiteral("la__MeteoStation"), QStringLiteral("Station metéo:")), 1,
                  0);
    cbStation = new QComboBox(humid);
    cbStation->setObjectName(QStringLiteral("cbStation"));
    // Keeps room for about 24 characters even while the list is empty or holds short names.
    cbStation->setMinimumContentsLength(24);
    hg->addWidget(cbStation, 1, 1, 1, 3);
    hg->addWidget(MakeLabel(humid, QStringLiteral("la__CliAltitude"), QStringLiteral("Altitude")), 2, 0);
    laAltitude = MakeLabel(humid, QStringLiteral("laAltitude"), QString());
    hg->addWidget(laAltitude, 2, 1);
    hg->addWidget(MakeLabel(humid, QStringLiteral("la__HumidityReference"), QStringLiteral("Référence:")), 2,
                  2);
    laReference = MakeLabel(humid, QStringLiteral("laReference"), QString());
    hg->addWidget(laReference, 2, 3);
    la__Altitude = MakeLabel(humid, QStringLiteral("la__Altitude"), QStringLiteral(" Altitude de l'ouvrage"));
    hg->addWidget(la__Altitude, 3, 0);
    enAltitude = MakeNumEdit(humid, QStringLiteral("enAltitude"), true, 1);
    SetFieldKind(enAltitude, TFieldKind::Altitude);
    hg->addWidget(enAltitude, 3, 1);
    laAltitudeU = MakeLabel(humid, QStringLiteral("laAltitudeU"), QStringLiteral("[m]"));
    hg->addWidget(laAltitudeU, 3, 2);
    // A sentence: it wraps where the page is narrow.
    ck__ChangeMeteoFromAltitude = new TWrappingCheckBox(
        QStringLiteral(
            "Corriger les données climatiques en fonction de la différence d'altitude entre la station "
            "et l'ouvrage"),
        humid);
    ck__ChangeMeteoFromAltitude->setObjectName(QStringLiteral("ck__ChangeMeteoFromAltitude"));
    hg->addWidget(ck__ChangeMeteoFromAltitude, 4, 0, 1, 4);
    hg->setColumnStretch(3, 1);
    // The norm beside the climate where the page is wide enough, above it
    // on a small screen.
    gh->addWidget(new TAdaptivePair(norm, 0, humid, 1, global));
    v->addWidget(global);

    auto *situations = new QGroupBox(QStringLiteral("Situations"), this);
    situations->setObjectName(QStringLiteral("gb__Situations"));
    auto *sv = new QVBoxLayout(situations);
    dgGroups = new QTableWidget(0, ColCount, situations);
    dgGroups->setObjectName(QStringLiteral("dgGroups"));
    dgGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    dgGroups->verticalHeader()->hide();
    // A double click edits the whole situation.
    EditAsGrid(*dgGroups, false);
    // The situation's name takes the room the other columns leave; its
    // descriptions scroll sideways on a narrow page.
    KeepFiguresWhole(dgGroups, 0, 0, {}, TInSight::ScrollSideways);
    sv->addWidget(dgGroups, 2);
    auto *buttons = new QHBoxLayout;
    const auto button = [situations, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, situations);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    bbSitu__Add = button("bbSitu__Add", QStringLiteral("Ajouter"));
    bbSitu__Edit = button("bbSitu__Edit", QStringLiteral("&Modifier"));
    bbSitu__Delete = button("bbSitu__Delete", QStringLiteral("&Supprimer"));
    buttons->addStretch(1);
    sv->addLayout(buttons);
    htmlGroup = new QTextBrowser(situations);
    htmlGroup->setObjectName(QStringLiteral("htmlGroup"));
    sv->addWidget(htmlGroup, 3);
    // Has to wait until both dgGroups and htmlGroup exist: it writes the table's headers and, when
    // a project is open, ends in ShowGroupOptions, which clears the summary of a table that has no
    // rows yet.
    AfterTranslate();
    v->addWidget(situations, 1);

    connect(rg__PirdNorm, &TRadioGroup::Clicked, this,
            [this](int i) { Guarded(this, [this, i] { rg__PirdNormClick(i); }); });
    connect(cb__PirdNormVersion, &QComboBox::activated, this,
            [this](int i) { Guarded(this, [this, i] { cb__PirdNormVersionChange(i); }); });
    // The combos use activated, which answers the user's choice and not setCurrentIndex.
    // ShowClimate can thus select entries without starting these handlers.
    connect(cbMeteoCountry, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { cbMeteoCountryChange(); }); });
    connect(cbStation, &QComboBox::activated, this, [this] { Guarded(this, [this] { cbStationChange(); }); });
    connect(enAltitude, &TNumericEdit::OnChange, this,
            [this] { Guarded(this, [this] { enAltitudeChange(); }); });
    // Unlike activated, toggled also fires on setChecked from code, so a fill through ShowClimate
    // gets here too. StationsChanged raises the host's updating flag around that fill.
    connect(ck__ChangeMeteoFromAltitude, &QCheckBox::toggled, this,
            [this] { Guarded(this, [this] { ck__ChangeMeteoFromAltitudeClick(); }); });
    connect(bbSitu__Add, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bbSitu__AddClick(); }); });
    connect(bbSitu__Edit, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bbSitu__EditClick(); }); });
    connect(dgGroups, &QTableWidget::cellDoubleClicked, this,
            [this] { Guarded(this, [this] { bbSitu__EditClick(); }); });
    // The stations dialog can change or delete stations that this tab displays. With this as the
    // context object, Qt drops the connection when the tab is destroyed.
    connect(&StationsNotifier(), &TStationsNotifier::StationsDialogClosed, this,
            [this] { Guarded(this, [this] { StationsChanged(); }); });
    connect(bbSitu__Delete, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bbSitu__DeleteClick(); }); });
    connect(dgGroups, &QTableWidget::cellChanged, this, [this](int row, int column) {
        Guarded(this, [this, row, column] { GroupNameEdited(row, column); });
    });
    // Also fires when the user moves along a row, where the situation stays the same and the
    // summary needs no new text. Without an edit target the summary is left alone; the add and
    // delete commands draw it themselves afterwards.
    connect(dgGroups, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && FPages.EditTarget())
            Guarded(this, [this] { ShowGroupOptions(); });
    });
}

void TPhysicsOptionsTab::AfterTranslate()
{
    dgGroups->setHorizontalHeaderLabels({
        Tr(QStringLiteral("SituName"), QStringLiteral("Nom")),
        TrNM(QStringLiteral("PirdAgainst"), QStringLiteral("Situation de l'élement")),
        TrNM(QStringLiteral("Rsi"), QStringLiteral("Rsi")),
        TrNM(QStringLiteral("Rse"), QStringLiteral("Rse")),
        TrNM(QStringLiteral("Interior"), QStringLiteral("Interieur")),
        TrNM(QStringLiteral("Exterior2"), QStringLiteral("Extérieur")),
    });
    // The rows and the summary speak the new language too; the row the user
    // is on and the names typed stay.
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    {
        // SetGroupTexts replaces cells, and each replacement could otherwise come back through
        // cellChanged as if it had been typed.
        const QSignalBlocker block(dgGroups);
        for (int row = 0; row < dgGroups->rowCount(); ++row) {
            const QTableWidgetItem *item = dgGroups->item(row, ColName);
            // Rows find their situation by the id in the name cell, not by position. A row whose
            // situation is not found keeps its texts.
            if (const TPirdGroup *group =
                    item ? p->GetGroupById(item->data(Qt::UserRole).toString()) : nullptr)
                SetGroupTexts(row, *group);
        }
    }
    ShowGroupOptions();
}

// ---- climate ---------------------------------------------------------------------------------

void TPhysicsOptionsTab::FillStations(const QString &country)
{
    // Emptied first, so that without dmTormeli the list ends up empty rather than keeping the
    // previous country's stations.
    cbStation->clear();
    if (!dmTormeli)
        return;
    QStringList names;
    QList<TMeteo *> stations;
    dmTormeli->FillMeteoStationsOf(country, names, stations);
    // Replaces the names just delivered, so that the CH entries show their reference. stations
    // stays the authority for both order and ids.
    names = StationListNames(country, stations);
    // The items keep the station's id, never the station: the stations
    // dialog may delete a station while the list shows it.
    for (int i = 0; i < stations.size(); ++i)
        cbStation->addItem(names[i], stations[i]->MeteoId());
}

// Resolves the id at a row of the station list. An index outside the list gives nullptr, which
// callers must handle: StationAt(0) after a country without stations is such a case.
TMeteo *TPhysicsOptionsTab::StationAt(int index) const
{
    const TMeteoList *list = dmTormeli ? dmTormeli->MeteoList() : nullptr;
    if (!list || index < 0 || index >= cbStation->count())
        return nullptr;
    return list->GetMeteoById(cbStation->itemData(index).toString());
}

void TPhysicsOptionsTab::StationsChanged()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    {
        // The flag covers the refill alone. It is back to its former value before the summary and
        // the page state are updated below.
        TUpdatingScope guard(FPages.Host());
        ShowClimate(*p);
    }
    // An edited station may show another name, altitude or reference.
    ShowGroupOptions();
    FPages.UpdateProjectPage(FPages.Host());
}

// Fills the climate widgets from the project and writes nothing to it. The order matters: the
// country must be selected before FillStations reads its text, and the station can be selected
// only once the list is filled.
void TPhysicsOptionsTab::ShowClimate(const TPirdProject &project)
{
    TMeteoList *list = dmTormeli ? dmTormeli->MeteoList() : nullptr;
    cbMeteoCountry->clear();
    if (list)
        cbMeteoCountry->addItems(list->countries());
    // Starts on the first country, which remains the choice when the station's own country is not
    // in the list.
    cbMeteoCountry->setCurrentIndex(cbMeteoCountry->count() > 0 ? 0 : -1);
    const TPirdCalcOptions &o = project.calcoptions();
    rg__PirdNorm->SetItemIndex(int(o.NormForCalc));
    cb__PirdNormVersion->setCurrentIndex(int(o.NormVersion));
    TMeteo *station = o.meteo;
    // A project without a station shows the first of the list. This is for display only: o.meteo
    // stays null, so ApplyState still leaves the altitude and reference labels blank.
    if (!station && list && list->count() > 0)
        station = list->GetMeteo(0);
    if (station) {
        const int c = cbMeteoCountry->findText(station->Country());
        if (c >= 0)
            cbMeteoCountry->setCurrentIndex(c);
    }
    FillStations(cbMeteoCountry->currentText());
    // A station that is absent from the filled list selects nothing, instead of leaving the first
    // entry looking chosen.
    cbStation->setCurrentIndex(station ? ComboIndexOfData(cbStation, station->MeteoId()) : -1);
    ck__ChangeMeteoFromAltitude->setChecked(o.CorrectMeteoWithAlt);
    enAltitude->SetValue(o.BldAltitude);
}

// Sets what is visible and enabled from the project's options. s.Project must not be null.
void TPhysicsOptionsTab::ApplyState(const TProjectState &s)
{
    const TPirdCalcOptions &o = s.Project->calcoptions();
    gb__GlobalPArams->setVisible(s.phb);
    htmlGroup->setVisible(s.phb);
    dgGroups->setEnabled(s.Project->GroupsCount() > 0);
    // The altitude fields go with SIA in its old version, ISO in its 2014 version, or the RT2005
    // reference under either norm, in any letter case. SIA 2014 with another reference hides all
    // four widgets.
    const bool altitude =
        (o.NormForCalc == TPirdNorm::pirdnorm_SIA && o.NormVersion == TPirdNormVersion::unVerOld) ||
        (o.NormForCalc == TPirdNorm::pirdnorm_ISO && o.NormVersion == TPirdNormVersion::unVer2014) ||
        o.Humref.compare(QLatin1String("RT2005"), Qt::CaseInsensitive) == 0;
    for (QWidget *w :
         std::initializer_list<QWidget *>{ck__ChangeMeteoFromAltitude, la__Altitude, enAltitude, laAltitudeU})
        w->setVisible(altitude);
    // Without a station there is no altitude to compare nor to show.
    const TMeteo *station = o.meteo;
    // The correction needs a difference in altitude: at exactly the station's altitude the box is
    // off. The comparison uses the full values; rounding to one decimal is for the label below.
    ck__ChangeMeteoFromAltitude->setEnabled(station && o.BldAltitude != station->Altitude());
    laAltitude->setText(station ? QLocale().toString(TdmTormeli::RoundDecimals(station->Altitude(), 1))
                                : QString());
    laReference->setText(station ? station->HumReference().reference : QString());
}

// The common end of the norm and climate handlers. Call it after setCalcoptions, because the
// summary is drawn from the stored options, not from the copy a handler worked on. pageState false
// skips the page update.
void TPhysicsOptionsTab::ClimateChanged(TPirdProject &project, bool pageState)
{
    project.SetModified();
    ShowGroupOptions();
    if (pageState)
        FPages.UpdateProjectPage(FPages.Host());
}

void TPhysicsOptionsTab::rg__PirdNormClick(int index)
{
    TPirdProject *p = FPages.EditTarget();
    // An index of -1 means no choice and must not be cast to a norm.
    if (!p || index < 0)
        return;
    // A copy: the project sees no change until setCalcoptions takes it back. The other handlers
    // work the same way.
    TPirdCalcOptions o = p->calcoptions();
    o.NormForCalc = TPirdNorm(index);
    p->setCalcoptions(o);
    ClimateChanged(*p);
}

void TPhysicsOptionsTab::cb__PirdNormVersionChange(int index)
{
    TPirdProject *p = FPages.EditTarget();
    if (!p || index < 0)
        return;
    TPirdCalcOptions o = p->calcoptions();
    o.NormVersion = TPirdNormVersion(index);
    p->setCalcoptions(o);
    ClimateChanged(*p);
}

void TPhysicsOptionsTab::cbMeteoCountryChange()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    FillStations(cbMeteoCountry->currentText());
    if (TMeteo *first = StationAt(0)) {
        // Selecting in code does not raise activated, so cbStationChange does not run; the
        // station's data are therefore put into the options right here.
        cbStation->setCurrentIndex(0);
        TPirdCalcOptions o = p->calcoptions();
        first->FillPirdOptions(o);
        p->setCalcoptions(o);
    }
    // A country without station keeps the project's station, still marked.
    ClimateChanged(*p);
}

// Gives the project the chosen station. If its id no longer leads to a station, the options go
// back as they were, and the project is still marked modified.
void TPhysicsOptionsTab::cbStationChange()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    TMeteo *station = StationAt(cbStation->currentIndex());
    TPirdCalcOptions o = p->calcoptions();
    if (station)
        station->FillPirdOptions(o);
    // The flag means that the building follows the station's altitude, as enAltitudeChange sets
    // it. The field is then refilled under the updating flag, so that the new number does not
    // count as typed. An altitude the user chose apart from the station's stays in the field.
    if (o.DefaultAltitude) {
        TUpdatingScope guard(FPages.Host());
        enAltitude->SetValue(o.BldAltitude);
    }
    p->setCalcoptions(o);
    ClimateChanged(*p);
}

void TPhysicsOptionsTab::enAltitudeChange()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    TPirdCalcOptions o = p->calcoptions();
    o.BldAltitude = enAltitude->Value();
    // With a station at 435, typing 435 sets the flag and typing 436 clears it; without a station
    // it is false. cbStationChange reads it at the next change of station.
    o.DefaultAltitude = o.meteo && o.meteo->Altitude() == o.BldAltitude;
    p->setCalcoptions(o);
    ClimateChanged(*p);
}

void TPhysicsOptionsTab::ck__ChangeMeteoFromAltitudeClick()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    TPirdCalcOptions o = p->calcoptions();
    o.CorrectMeteoWithAlt = ck__ChangeMeteoFromAltitude->isChecked();
    p->setCalcoptions(o);
    // Passes false because ApplyState does not look at this option: no field appears, hides or
    // changes state when the box is ticked.
    ClimateChanged(*p, false);
}

// ---- situations ------------------------------------------------------------------------------

void TPhysicsOptionsTab::SetGroupRow(int row, const TPirdGroup &group)
{
    auto *name = new QTableWidgetItem(group.name);
    // This id is the row's only link to its situation, read by CurrentGroup, GroupNameEdited and
    // AfterTranslate. It is set before the item enters the table, so a change signal raised by
    // setItem already finds it.
    name->setData(Qt::UserRole, group.GUId());
    dgGroups->setItem(row, ColName, name);
    SetGroupTexts(row, group);
}

// Rewrites the computed columns and leaves the name cell alone, which is how a language change
// keeps both the id and the typed name.
void TPhysicsOptionsTab::SetGroupTexts(int row, const TPirdGroup &group)
{
    const TPirdCalcOptions o = group.calcoptions();
    const TSituationTexts t = SituationTexts(o);
    double rsi = 0, rse = 0;
    GetCalcOptionsSurfaceResistances(o, SurfResPurposeTransmission, rsi, rse);
    // The table owns its items and deletes the one that a new item replaces, so a refresh needs no
    // clean-up here.
    dgGroups->setItem(row, 1, ReadOnlyItem(t.Situation));
    dgGroups->setItem(row, 2, ReadOnlyItem(QLocale().toString(rsi, 'f', 2)));
    dgGroups->setItem(row, 3, ReadOnlyItem(QLocale().toString(rse, 'f', 2)));
    dgGroups->setItem(row, 4, ReadOnlyItem(t.Interior));
    dgGroups->setItem(row, 5, ReadOnlyItem(t.Exterior));
}

void TPhysicsOptionsTab::FillGroupsTable()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    {
        // One change for the views, and no edit reaches the situations.
        const QSignalBlocker block(dgGroups);
        // Dropping to zero rows deletes the old items, so no cell of the previous project can
        // survive in a row that is used again.
        dgGroups->setRowCount(0);
        if (p) {
            dgGroups->setRowCount(p->GroupsCount());
            for (int i = 0; i < p->GroupsCount(); ++i)
                SetGroupRow(i, *p->getPirdGroups(i));
        }
        // With the signals blocked this does not raise currentCellChanged, so the summary does not
        // follow by itself: ShowGroupOptions has to be called after the fill. An empty table gets
        // -1, no current row.
        dgGroups->setCurrentCell(dgGroups->rowCount() > 0 ? 0 : -1, ColName);
    }
    dgGroups->viewport()->update();
}

// The situation of the current row, or nullptr without a project or a current row. The project
// owns it, so the pointer must not be kept past a DeleteGroup.
TPirdGroup *TPhysicsOptionsTab::CurrentGroup() const
{
    TPirdProject *p = FPages.Host().CurrentProject();
    const int row = dgGroups->currentRow();
    const QTableWidgetItem *item = row >= 0 ? dgGroups->item(row, ColName) : nullptr;
    if (!p || !item)
        return nullptr;
    return p->GetGroupById(item->data(Qt::UserRole).toString());
}

void TPhysicsOptionsTab::ShowGroupOptions()
{
    if (!FPages.Host().CurrentProject())
        return;
    if (dgGroups->rowCount() == 0) {
        // No situation left: no summary of a deleted one.
        htmlGroup->clear();
        // This test comes before CurrentGroup, because below a missing current row leaves the old
        // summary standing, which would be wrong for an emptied table.
        return;
    }
    const TPirdGroup *group = CurrentGroup();
    if (!group)
        return;
    QString html;
    CalcOptionsToHtml(group->name, QString(), group->calcoptions(), html, true, SurfResPurposeTransmission);
    htmlGroup->setHtml(html);
}

void TPhysicsOptionsTab::GroupNameEdited(int row, int column)
{
    // The other columns hold computed texts, so a change there is a refresh and not a rename.
    if (column != ColName || !FPages.EditTarget())
        return;
    const QTableWidgetItem *item = dgGroups->item(row, ColName);
    TPirdGroup *group =
        item ? FPages.Host().CurrentProject()->GetGroupById(item->data(Qt::UserRole).toString()) : nullptr;
    // Equal text means that the cell was filled from the situation itself; stopping here keeps a
    // mere fill from marking the project modified.
    if (!group || group->name == item->text())
        return;
    group->name = item->text();
    // A rename must not be lost by closing without the save question.
    FPages.Host().CurrentProject()->SetModified();
}

void TPhysicsOptionsTab::bbSitu__AddClick()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    TPirdGroup *group = p->AddGroup(true);
    if (group) {
        TUpdatingScope guard(FPages.Host());
        // Taken before the table grows, the count is the index of the new row: with three rows,
        // the new one is row 3.
        const int row = dgGroups->rowCount();
        dgGroups->setRowCount(row + 1);
        SetGroupRow(row, *group);
        // Moves to the new row while the updating flag is up; the summary is drawn by the call
        // below, once the guard has ended.
        dgGroups->setCurrentCell(row, ColName);
    }
    ShowGroupOptions();
    FPages.UpdateProjectPage(FPages.Host());
}

void TPhysicsOptionsTab::bbSitu__EditClick()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    TPirdGroup *group = CurrentGroup();
    if (!group)
        return;
    // The dialog works on copies of the options and the name, so a refusal leaves the situation
    // untouched. The condensation option is switched on in the copy and reaches the situation only
    // when the dialog is accepted.
    TPirdCalcOptions o = group->calcoptions();
    o.EnableCondensationCalc = true;
    QString name = group->name;
    if (FPages.EditPirdCalcOptions(o, Tr(QStringLiteral("name"), QStringLiteral("Nom")), name)) {
        TUpdatingScope guard(FPages.Host());
        group->name = name;
        group->setCalcoptions(o);
        const int row = dgGroups->currentRow();
        // Rewrites the whole row, since the dialog may have changed the name as well as the
        // options.
        if (row >= 0)
            SetGroupRow(row, *group);
        p->SetModified();
    }
    ShowGroupOptions();
    FPages.UpdateProjectPage(FPages.Host());
}

void TPhysicsOptionsTab::bbSitu__DeleteClick()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    TPirdGroup *group = CurrentGroup();
    if (group) {
        // The row is noted while it still stands for the situation; after DeleteGroup neither
        // group nor a lookup by its id can be relied on.
        const int row = dgGroups->currentRow();
        p->DeleteGroup(group, true);
        TUpdatingScope guard(FPages.Host());
        dgGroups->removeRow(row);
    }
    // Runs after the row is gone, so it describes the row that is current now, or clears the
    // summary when the last situation was deleted. The page update that follows lets the page
    // state reflect the new count.
    ShowGroupOptions();
    FPages.UpdateProjectPage(FPages.Host());
}
