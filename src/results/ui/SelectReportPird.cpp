/*
 * Runs the modal dialog that picks a report type and its options. SelectReportOptions drives it:
 * the constructor creates the controls, Prepare loads the caller's choices into them, exec waits
 * for the user, and Confirm writes the result back after OK only. Between those steps the choices
 * live in the controls alone. The type radios select the visible page of pcOptions, and
 * UpdateOkButton ties the Ok button to that type and to the number of ticked indicators. Project,
 * norm and translations come from the global dmTormeli, which may be null.
 */
#include "results/ui/SelectReportPird.h"

#include "common/Translater.h"
#include "core/dmTormeli.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

// Item role that holds an indicator's position, so that Confirm reads the number itself and does
// not depend on the row's text or index.
constexpr int kPositionRole = Qt::UserRole + 1;

TPirdProject *OpenProject()
{
    return dmTormeli ? dmTormeli->project() : nullptr;
}

// Ticking both indicators is refused on Minergie-ECO versions before 2020:
// they report one indicator only.
bool SecondIndicatorAllowed()
{
    if (!dmTormeli || !OpenProject())
        return true;
    if (dmTormeli->LCAGetCalcNorm() != TLCANorm::cnMinergieEco)
        return true;
    // The versions with two indicators are listed by name, not compared by order: a version added
    // to the enum counts as a one-indicator version until it is listed here.
    const TLCACalcVersion v = dmTormeli->LCAGetCalcVersion();
    return v == TLCACalcVersion::verMECO2020 || v == TLCACalcVersion::verMECO2021 ||
           v == TLCACalcVersion::verMECO2023;
}

} // namespace

// Translation comes last because AfterTranslate writes to laWarningZones, which must exist by
// then. No type or indicator is chosen here: until Prepare has run, the indicator list is empty
// and Ok is disabled.
TfmSelectReportPird::TfmSelectReportPird(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSelectReportPird"));
    setWindowTitle(QStringLiteral("Selection des rapports"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto *lay = new QVBoxLayout(this);

    rg__ReportType = new QGroupBox(QStringLiteral("Type de rapport"), this);
    rg__ReportType->setObjectName(QStringLiteral("rg__ReportType"));
    auto *typeLay = new QHBoxLayout(rg__ReportType);
    rgReportType__ReportType_items_0 =
        new QRadioButton(QString::fromUtf8("Physique du bâtiment"), rg__ReportType);
    rgReportType__ReportType_items_0->setObjectName(QStringLiteral("rgReportType__ReportType_items_0"));
    rgReportType__ReportType_items_1 = new QRadioButton(QStringLiteral("Ecobilan"), rg__ReportType);
    rgReportType__ReportType_items_1->setObjectName(QStringLiteral("rgReportType__ReportType_items_1"));
    typeLay->addWidget(rgReportType__ReportType_items_0);
    typeLay->addWidget(rgReportType__ReportType_items_1);
    lay->addWidget(rg__ReportType);

    pcOptions = new QStackedWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    tsOptionsUValue = new QWidget(pcOptions);
    tsOptionsUValue->setObjectName(QStringLiteral("tsOptionsUValue"));
    auto *uLay = new QVBoxLayout(tsOptionsUValue);
    uLay->setContentsMargins(0, 0, 0, 0);
    gb__Options = new QGroupBox(QStringLiteral("Options"), tsOptionsUValue);
    gb__Options->setObjectName(QStringLiteral("gb__Options"));
    auto *oLay = new QVBoxLayout(gb__Options);
    const auto check = [this, oLay](const char *name, const char *text) {
        auto *c = new QCheckBox(QString::fromUtf8(text), gb__Options);
        c->setObjectName(QLatin1String(name));
        oLay->addWidget(c);
        return c;
    };
    ck__PIRDFirstPage = check("ck__PIRDFirstPage", "Avec page de titre");
    ck__PIRDCommentsPage = check("ck__PIRDCommentsPage", "Avec page de commentaires");
    ck__JustHumid = check("ck__JustHumid", "Avec Humidité");
    ck__JustUDyn = check("ck__JustUDyn", "Avec U dynamique");
    ck__JustLCA = check("ck__JustLCA", "Avec LCA");
    ck__JustDeph = check("ck__JustDeph", "Avec déphasage");
    uLay->addWidget(gb__Options);
    uLay->addStretch(1);
    pcOptions->addWidget(tsOptionsUValue);

    tsOptionsLCA = new QWidget(pcOptions);
    tsOptionsLCA->setObjectName(QStringLiteral("tsOptionsLCA"));
    auto *lLay = new QVBoxLayout(tsOptionsLCA);
    lLay->setContentsMargins(0, 0, 0, 0);
    la__Indicators = new QLabel(QStringLiteral("Indicators"), tsOptionsLCA);
    la__Indicators->setObjectName(QStringLiteral("la__Indicators"));
    lLay->addWidget(la__Indicators);
    lbIndicators = new QListWidget(tsOptionsLCA);
    lbIndicators->setObjectName(QStringLiteral("lbIndicators"));
    lbIndicators->setMaximumHeight(90);
    lLay->addWidget(lbIndicators);
    la__IndicatorsOneOrTwo =
        new QLabel(QString::fromUtf8("Le rapport présente un ou deux indicateurs : cochez-en un ou deux."),
                   tsOptionsLCA);
    la__IndicatorsOneOrTwo->setObjectName(QStringLiteral("la__IndicatorsOneOrTwo"));
    la__IndicatorsOneOrTwo->setWordWrap(true);
    la__IndicatorsOneOrTwo->setStyleSheet(QStringLiteral("color: #c00000"));
    la__IndicatorsOneOrTwo->setVisible(false);
    lLay->addWidget(la__IndicatorsOneOrTwo);
    rg__ImpactsUnit = new QGroupBox(QString::fromUtf8("Unité"), tsOptionsLCA);
    rg__ImpactsUnit->setObjectName(QStringLiteral("rg__ImpactsUnit"));
    auto *unitLay = new QVBoxLayout(rg__ImpactsUnit);
    // The position in this array is the unit number that Prepare and Confirm exchange through
    // opts.unitType: the third text, "Impacts / m²", is unitType 2. Reordering the texts would
    // change what the callers' values mean.
    const char *const units[] = {"Impacts / (m²*an)", "Impacts / an", "Impacts / m²",
                                 "Impacts sur la durée de vie du bâtiment"};
    for (int i = 0; i < 4; ++i) {
        rgImpactsUnit[i] = new QRadioButton(QString::fromUtf8(units[i]), rg__ImpactsUnit);
        rgImpactsUnit[i]->setObjectName(QStringLiteral("rgImpactsUnit__ImpactsUnit_items_%1").arg(i));
        unitLay->addWidget(rgImpactsUnit[i]);
    }
    lLay->addWidget(rg__ImpactsUnit);
    laWarningZones =
        new QLabel(QString::fromUtf8("Attention, des zones non valides pour *calcnorm* sont prises en "
                                     "compte dans l'écobilan. Les valeurs cibles/limites ne sont pas "
                                     "disponibles"),
                   tsOptionsLCA);
    laWarningZones->setObjectName(QStringLiteral("laWarningZones"));
    laWarningZones->setWordWrap(true);
    laWarningZones->setStyleSheet(QStringLiteral("color: #c00000"));
    lLay->addWidget(laWarningZones);
    pcOptions->addWidget(tsOptionsLCA);
    lay->addWidget(pcOptions);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bb__ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__ok->setObjectName(QStringLiteral("bb__ok"));
    bb__ok->setDefault(true);
    bb__ok->setEnabled(false);
    buttons->addWidget(bb__Cancel);
    buttons->addWidget(bb__ok);
    lay->addLayout(buttons);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it follows when a
    // warning label or the type group is shown or hidden.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb__ok, &QPushButton::clicked, this, &QDialog::accept);
    // A change of type toggles both radios, one off and one on; the test on the new state runs the
    // handler once per change.
    for (QRadioButton *b : {rgReportType__ReportType_items_0, rgReportType__ReportType_items_1})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rg__ReportTypeClick();
        });
    connect(lbIndicators, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *) { lbIndicatorsClickCheck(); });

    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    else
        AfterTranslate();
}

void TfmSelectReportPird::AfterTranslate(int)
{
    TPirdProject *project = OpenProject();
    if (!project || !dmTormeli)
        return;
    // Invalid zones take precedence when both warnings apply. The second text is also chosen when
    // neither applies, but Prepare then hides the label.
    QString text = project->HasZoneNotValidForLCA()
                       ? dmTormeli->Translate(QStringLiteral("WarningZonesNotValid"),
                                              QStringLiteral("warning zones not valid"))
                       : dmTormeli->Translate(QStringLiteral("WarningNotAllZones"),
                                              QStringLiteral("warning not all zones"));
    // Puts the norm's display name in place of the mark. The length 10 used below is that of
    // "*calcnorm*" with its asterisks and must follow any change of the mark. Only the first
    // occurrence is replaced, in upper or lower case; a text without it is shown unchanged.
    const qsizetype at = text.indexOf(QStringLiteral("*calcnorm*"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString norm;
        GetNormDisplayName(dmTormeli->LCAGetCalcNorm(), norm);
        text.replace(at, 10, norm);
    }
    laWarningZones->setText(text);
}

// With neither radio checked, as before Prepare, the answer is 0.
int TfmSelectReportPird::ReportType() const
{
    return rgReportType__ReportType_items_1->isChecked() ? 1 : 0;
}

void TfmSelectReportPird::rg__ReportTypeClick()
{
    pcOptions->setCurrentWidget(ReportType() != 0 ? tsOptionsLCA : tsOptionsUValue);
    UpdateOkButton();
}

void TfmSelectReportPird::lbIndicatorsClickCheck()
{
    UpdateOkButton();
}

// Counts the ticks afresh on each call, so it depends on no earlier call. The count matters for
// the LCA report only: with type 1, 0 or 3 ticks turn Ok off and show the red hint, while 2 ticks
// turn Ok on and hide it. With type 0, Ok is on whatever is ticked.
void TfmSelectReportPird::UpdateOkButton()
{
    int ticked = 0;
    for (int i = 0; i < lbIndicators->count(); ++i)
        if (lbIndicators->item(i)->checkState() == Qt::Checked)
            ++ticked;
    const bool countOk = ticked == 1 || ticked == 2;
    bb__ok->setEnabled(ReportType() == 0 || countOk);
    la__IndicatorsOneOrTwo->setVisible(ReportType() != 0 && !countOk);
}

void TfmSelectReportPird::Prepare(const TReportChecks &checks, const TReportOpts &opts, bool showType,
                                  int defaultType)
{
    TPirdProject *project = OpenProject();
    laWarningZones->setVisible(project &&
                               (project->HasZoneNotValidForLCA() || project->DoesNotIncludeAllZonesForLCA()));

    const bool lca = dmTormeli && dmTormeli->IsLCA();
    const bool phb = dmTormeli && dmTormeli->IsPHB();
    rg__ReportType->setVisible(showType);
    rg__ReportType->setEnabled(lca && phb);
    // A hidden type group takes defaultType as given, and a value other than 0 means the LCA page.
    // A shown group follows RepLCAReport only when both lca and phb hold; otherwise lca alone
    // gives 1 and the remaining cases give 0, with the group disabled so that the type is visible
    // but fixed.
    int type = 0;
    if (!showType)
        type = defaultType;
    else if (lca && phb)
        type = checks.contains(TReportCheck::RepLCAReport) ? 1 : 0;
    else if (lca)
        type = 1;
    {
        // Blocked because the toggled handler would call UpdateOkButton before the list is filled.
        // The page is therefore set by hand below, and Ok at the end.
        const QSignalBlocker b0(rgReportType__ReportType_items_0);
        const QSignalBlocker b1(rgReportType__ReportType_items_1);
        (type == 0 ? rgReportType__ReportType_items_0 : rgReportType__ReportType_items_1)->setChecked(true);
    }
    pcOptions->setCurrentWidget(type != 0 ? tsOptionsLCA : tsOptionsUValue);

    {
        // Without this, itemChanged would trigger a recount for the rows as they are being filled.
        const QSignalBlocker block(lbIndicators);
        lbIndicators->clear();
        const bool second = SecondIndicatorAllowed();
        for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
            const QString text = dmLCA ? dmLCA->GetIndicatorFullName(p) + QStringLiteral(" (") +
                                             dmLCA->GetIndicatorShortName(p) + QLatin1Char(')')
                                       : QString::number(p);
            auto *item = new QListWidgetItem(text, lbIndicators);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setData(kPositionRole, p);
            // Equal indicators give a single tick, which is also how Confirm writes a single
            // choice. With indicator1 = 2 and indicator2 = 5, positions 2 and 5 are ticked, or
            // only 2 when the second is not allowed.
            const bool on = p == opts.indicator1 || (second && p == opts.indicator2);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    // A unit outside 0 to 3 checks no radio; on a new form Confirm then finds none checked and
    // keeps the caller's unitType.
    if (opts.unitType >= 0 && opts.unitType < 4)
        rgImpactsUnit[opts.unitType]->setChecked(true);

    ck__PIRDFirstPage->setChecked(checks.contains(TReportCheck::RepPIRDFirst));
    ck__PIRDCommentsPage->setChecked(checks.contains(TReportCheck::RepPIRDComments));
    ck__JustHumid->setChecked(checks.contains(TReportCheck::RepHum));
    ck__JustDeph->setChecked(checks.contains(TReportCheck::RepModDeph));
    ck__JustUDyn->setChecked(checks.contains(TReportCheck::RepModUDyn));
    ck__JustLCA->setChecked(checks.contains(TReportCheck::RepModLCA));
    UpdateOkButton();
}

void TfmSelectReportPird::Confirm(TReportChecks &checks, TReportOpts &opts) const
{
    // These values remain when nothing is ticked, which Ok permits for report type 0.
    opts.indicator1 = 1;
    opts.indicator2 = 1;
    int ticked = 0;
    for (int i = 0; i < lbIndicators->count(); ++i) {
        const QListWidgetItem *item = lbIndicators->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const TIndPos p = item->data(kPositionRole).toInt();
        // Rows are in ascending position, so the first tick gives indicator1 and the last gives
        // indicator2: ticks at 3 and 7 give the pair 3, 7. More than two ticks can occur with type
        // 0; those in between are then dropped.
        if (ticked++ == 0)
            opts.indicator1 = p;
        opts.indicator2 = p;
    }
    // One tick: the report shows that indicator alone, so the pair is equal.
    if (ticked == 1)
        opts.indicator2 = opts.indicator1;
    for (int i = 0; i < 4; ++i)
        if (rgImpactsUnit[i]->isChecked())
            opts.unitType = i;
    const auto setCheck = [&checks](TReportCheck c, bool on) { on ? checks.insert(c) : checks.remove(c); };
    // The radios hold the type even while their group is hidden, so a type fixed through
    // defaultType also reaches the caller.
    setCheck(TReportCheck::RepLCAReport, ReportType() == 1);
    checks.remove(TReportCheck::RepLCALenoz);
    setCheck(TReportCheck::RepPIRDFirst, ck__PIRDFirstPage->isChecked());
    setCheck(TReportCheck::RepPIRDComments, ck__PIRDCommentsPage->isChecked());
    setCheck(TReportCheck::RepHum, ck__JustHumid->isChecked());
    setCheck(TReportCheck::RepModDeph, ck__JustDeph->isChecked());
    setCheck(TReportCheck::RepModUDyn, ck__JustUDyn->isChecked());
    setCheck(TReportCheck::RepModLCA, ck__JustLCA->isChecked());
}

bool TfmSelectReportPird::SelectReportOptions(TReportChecks &checks, TReportOpts &opts, bool showType,
                                              int defaultType)
{
    // A new form for each call: nothing is remembered except what the caller keeps in checks and
    // opts. Cancel returns before Confirm and leaves both untouched.
    TfmSelectReportPird form(QApplication::activeWindow());
    form.Prepare(checks, opts, showType, defaultType);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Confirm(checks, opts);
    return true;
}
