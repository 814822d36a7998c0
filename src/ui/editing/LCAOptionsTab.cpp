/*
 * Builds the page with the project's LCA settings, fills it from the current project and writes
 * the user's changes back. The constructor creates the controls through the Build functions and
 * only then connects them. UpdateLCAOptionsPage copies the project into the controls inside a
 * TUpdatingScope, while ApplyState decides from the norm, the versions and the project what is
 * shown and enabled. The handlers take the project from FPages.EditTarget(), do nothing without
 * one, store the choice and then report it. Many lists are stored by the index of their entry, so
 * the order of the entries has to agree with the enums.
 */
#include "ui/editing/LCAOptionsTab.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/QuickLCAOptions.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"

#include "common/DateUtils.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/AdaptivePair.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/WrappingCheckBox.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The entries given here are the French texts. The lists that are read by index rely on their
// order, so a new entry belongs at the place its enum value demands, not where it reads best.
QComboBox *Combo(QWidget *owner, const QString &name, const QStringList &items = {})
{
    auto *c = new QComboBox(owner);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QCheckBox *Check(QWidget *owner, const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption, owner);
    c->setObjectName(name);
    return c;
}

QRadioButton *Radio(QWidget *owner, const QString &name, const QString &caption)
{
    auto *r = new QRadioButton(caption, owner);
    r->setObjectName(name);
    return r;
}

// One title row, one row for the unheated area and twelve numbered categories: 1 + 1 + 12 = 14.
// Floor area category n is shown in row n + 1, so category 0 is in row 1 and category 12 in row
// 13, the last one. Another category needs another row here and another text in AfterTranslate.
constexpr int AreaRows = 14;
} // namespace

// The path for a setting that writes one value: take the project, let the callback change it, then
// announce the change through ProjectOptionChanged. Without a project the callback does not run.
// The callback is captured by reference, so Guarded has to run it before Write returns. The body
// stands ahead of the constructor, which instantiates it for each of its lambdas.
template <class F> void TLCAOptionsTab::Write(F &&write)
{
    Guarded(this, [this, &write] {
        if (TPirdProject *p = FPages.EditTarget()) {
            write(*p);
            FPages.ProjectOptionChanged(*p);
        }
    });
}

// The order matters: all controls exist first, then AfterTranslate sets their texts, and the
// signals are connected last, so that nothing set while building reaches a handler of this page.
TLCAOptionsTab::TLCAOptionsTab(TEditingPages &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    setObjectName(QStringLiteral("ts__PirdOptionsLCA"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the body follow the width of the page. Otherwise it would keep the size of its own
    // hint, and the parts that rearrange themselves by the room they get would not notice a narrow
    // window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("paLCAOptions"));
    scroll->setWidget(body);
    auto *v = new QVBoxLayout(body);

    // The calculation settings across the page; below them the building
    // settings, the kind of calculation and the materials' data beside the
    // areas where the page is wide enough, above them on a small screen.
    v->addWidget(BuildCalculation(body));
    auto *leftColumn = new QWidget(body);
    auto *left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(BuildBuilding(leftColumn));
    // Entry 0 is the detailed and entry 1 the quick calculation. UpdateLCAOptionsPage sets the
    // index from useQuickCalc and rg__QuickCalcClick reads any index above 0 as quick.
    rg__QuickCalc = new TRadioGroup(QStringLiteral("rg__QuickCalc"), QStringLiteral("Type de calcul LCA"),
                                    {QStringLiteral("Calcul détaillé"), QStringLiteral("Calcul rapide")},
                                    leftColumn, true);
    left->addWidget(rg__QuickCalc);
    gb__LCAMatData = new QGroupBox(QStringLiteral("Données LCA des matériaux"), leftColumn);
    gb__LCAMatData->setObjectName(QStringLiteral("gb__LCAMatData"));
    auto *md = new QVBoxLayout(gb__LCAMatData);
    ck__LCAIsManuf = new TWrappingCheckBox(
        QStringLiteral("Utiliser les valeurs d'impacts des fabricants pour les matériaux"), gb__LCAMatData);
    ck__LCAIsManuf->setObjectName(QStringLiteral("ck__LCAIsManuf"));
    ck__LCAisUser = new TWrappingCheckBox(
        QStringLiteral("Utiliser les valeurs d'impacts des utilisateurs pour les matériaux"), gb__LCAMatData);
    ck__LCAisUser->setObjectName(QStringLiteral("ck__LCAisUser"));
    md->addWidget(ck__LCAIsManuf);
    md->addWidget(ck__LCAisUser);
    left->addWidget(gb__LCAMatData);
    left->addStretch(1);
    v->addWidget(new TAdaptivePair(leftColumn, 1, BuildAreas(body), 0, body));

    // Holds three pages, of which ApplyState picks one: the certificate for cnLux, otherwise the
    // quick or the standard sheet. The choice is made by widget and not by index, so the order in
    // which they are added is free.
    pcOptionsLCA = new QStackedWidget(body);
    pcOptionsLCA->setObjectName(QStringLiteral("pcOptionsLCA"));
    tsLCAStd = new TLCAStdSheet(pages, pcOptionsLCA);
    tsLCAQuick = new TLCAQuickSheet(pages, pcOptionsLCA);
    pcOptionsLCA->addWidget(tsLCAStd);
    pcOptionsLCA->addWidget(tsLCAQuick);
    pcOptionsLCA->addWidget(BuildLenoz(pcOptionsLCA));
    FitStackToCurrentPage(pcOptionsLCA);
    v->addWidget(pcOptionsLCA, 1);
    // A list is as wide as its longest entry unless told otherwise; the
    // entries stay whole in the open list.
    for (QComboBox *c : body->findChildren<QComboBox *>())
        if (c->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
            // Only lists still on Qt's default policy get here, so one that was given its own
            // policy keeps it. The minimum length is raised to 16 characters but not lowered: 0
            // becomes 16 and 20 stays 20.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(std::max(c->minimumContentsLength(), 16));
        }
    // Needs the area grid, both LCA sheets and the three translated lists, so it cannot move above
    // their creation.
    AfterTranslate();

    // The calculation settings share one handler.
    for (QComboBox *c : {cbLimits__1, cb__UseTransport, cbLCACoffrage, cbLCALifespanMode, cbLCASmallBuilding})
        connect(c, &QComboBox::activated, this,
                [this, c] { Guarded(this, [this, c] { LCAParamsChange(c); }); });
    // Unlike activated, which Qt emits for a choice of the user, toggled also comes when code
    // calls setChecked. This is why the fill sets these boxes inside its TUpdatingScope.
    for (QCheckBox *c : {ck__UseLoss, ck__UseAllZones, ck__IsHabitPrescripOccup, ck__IsFoodShop})
        connect(c, &QCheckBox::toggled, this,
                [this, c] { Guarded(this, [this, c] { LCAParamsChange(c); }); });
    // Going from one button to another emits toggled twice, once for the button that goes off and
    // once for the one that comes on. Only the second is passed on, so one choice writes the
    // options once.
    for (QRadioButton *r : {rb__NbReplInt, rb__NbReplFrac, rb__NbReplIntSup})
        connect(r, &QRadioButton::toggled, this, [this, r](bool checked) {
            if (checked)
                Guarded(this, [this, r] { LCAParamsChange(r); });
        });
    connect(cbCalcVersion, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { cbCalcVersionChange(); }); });
    connect(cbDataVersion, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { cbDataVersionChange(); }); });
    connect(bbTransportEditor, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { FPages.ac__TransportEditorExecute(); }); });
    connect(rg__QuickCalc, &TRadioGroup::Clicked, this,
            [this](int i) { Guarded(this, [this, i] { rg__QuickCalcClick(i); }); });
    // The reference period is kept as a whole number of years and goes through setBls, whereas the
    // settings below are assigned to their fields directly.
    connect(edBLS, &TNumericEdit::OnChange, this,
            [this] { Write([this](TPirdProject &p) { p.setBls(int(edBLS->AsInteger())); }); });
    connect(cb__ProjectType, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            Write([i](TPirdProject &p) { p.ProjectType = TPirdProjectType(i); });
    });
    connect(enPVAutoConso, &TNumericEdit::OnChange, this,
            [this] { Write([this](TPirdProject &p) { p.PVAutoConso = enPVAutoConso->Value(); }); });
    connect(cb__PVAutoConsoMode, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            Write([i](TPirdProject &p) { p.PVAutoConsoMode = i; });
    });
    connect(cb__PVEfficiencyData, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            Write([i](TPirdProject &p) { p.PVEfficiencyData = i; });
    });
    // The two material switches write just their own flag. LCAParamsChange does not read them, so
    // they cannot be moved to the shared handler without adding them there.
    connect(ck__LCAIsManuf, &QCheckBox::toggled, this,
            [this](bool on) { Write([on](TPirdProject &p) { p.LCACalcOpts.useDataManuf = on; }); });
    connect(ck__LCAisUser, &QCheckBox::toggled, this,
            [this](bool on) { Write([on](TPirdProject &p) { p.LCACalcOpts.useDataUser = on; }); });
    // The certificate's fields take no part in the results.
    connect(edDateLenoz, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (TPirdProject *p = FPages.EditTarget()) {
            // The project keeps a date with a time, the control only a date; midnight fills the
            // gap.
            p->LenozDate = QDateTime(d, QTime(0, 0));
            p->SetModified();
        }
    });
    connect(edLuxPassNummer, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (TPirdProject *p = FPages.EditTarget()) {
            p->LenozExpertNr = text;
            p->SetModified();
        }
    });
}

// Creates the group of calculation settings and returns it for the caller to place. The two
// version lists and cbLimits__1 stay empty here. Their handlers read the data of the chosen entry
// and not its index, so whoever fills them has to store the enum value as the entry's data.
QWidget *TLCAOptionsTab::BuildCalculation(QWidget *owner)
{
    gb__Calculation = new QGroupBox(QStringLiteral("Calcul"), owner);
    gb__Calculation->setObjectName(QStringLiteral("gb__Calculation"));
    QWidget *g0 = gb__Calculation;
    // A setting below its caption where the page is too narrow for both.
    auto *g = new QFormLayout(g0);
    g->setRowWrapPolicy(QFormLayout::WrapLongRows);
    g->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    g->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Returns the label because some have to follow their control later: ApplyState greys
    // la__Transport and la__NbRepl and hides la__LimitTargetValues.
    const auto row = [g, g0](const QString &label, const QString &caption, QWidget *control) {
        QLabel *l = MakeLabel(g0, label, caption);
        g->addRow(l, control);
        return l;
    };
    // The null label keeps the control in the field column, in line with the others; addRow with a
    // single widget would spread it over both columns. The cast names the overload that takes a
    // widget as label.
    const auto unlabelled = [g](QWidget *control) { g->addRow(static_cast<QWidget *>(nullptr), control); };
    cbCalcVersion = Combo(g0, QStringLiteral("cbCalcVersion"));
    row(QStringLiteral("la__CalcVersion"), QStringLiteral("Version du moteur"), cbCalcVersion);
    cbDataVersion = Combo(g0, QStringLiteral("cbDataVersion"));
    row(QStringLiteral("la__DataVersion"), QStringLiteral("Version de la base de données"), cbDataVersion);
    ck__UseLoss = Check(g0, QStringLiteral("ck__UseLoss"), QStringLiteral("Prendre en compte les &pertes"));
    unlabelled(ck__UseLoss);
    auto *transport = new QWidget(g0);
    auto *th = new QHBoxLayout(transport);
    th->setContentsMargins(0, 0, 0, 0);
    // The index is cast to TLCATransportType: 0 none, 1 standard, 2 the user's own. The three menu
    // actions in UpdateLCAOptionsPage and me__TransportNoneClick follow the same order.
    cb__UseTransport = Combo(transport, QStringLiteral("cb__UseTransport"),
                             {QStringLiteral("Aucun"), QStringLiteral("Transport standards (CH)"),
                              QStringLiteral("Transports personalisés")});
    th->addWidget(cb__UseTransport, 1);
    bbTransportEditor = new QToolButton(transport);
    bbTransportEditor->setObjectName(QStringLiteral("bbTransportEditor"));
    bbTransportEditor->setText(QStringLiteral("..."));
    th->addWidget(bbTransportEditor);
    la__Transport = row(QStringLiteral("la__Transport"), QStringLiteral("Transport"), transport);
    // The three choices in a row, one below the other where the row is
    // too narrow for them.
    rb__NbReplInt = Radio(g0, QStringLiteral("rb__NbReplInt"), QStringLiteral("Entiers (arrondis inf.)"));
    rb__NbReplFrac = Radio(g0, QStringLiteral("rb__NbReplFrac"), QStringLiteral("Fractionnaires"));
    rb__NbReplIntSup =
        Radio(g0, QStringLiteral("rb__NbReplIntSup"), QStringLiteral("Entiers (arrondi sup.)"));
    auto *repl =
        new TAdaptiveRow({{rb__NbReplInt, 0}, {rb__NbReplFrac, 0}, {rb__NbReplIntSup, 1}}, g0, Qt::AlignLeft);
    la__NbRepl = row(QStringLiteral("la__NbRepl"), QStringLiteral("Nombre de remplacements"), repl);
    cbLimits__1 = Combo(g0, QStringLiteral("cbLimits__1"));
    la__LimitTargetValues =
        row(QStringLiteral("la__LimitTargetValues"), QStringLiteral("Valeurs limite/cible"), cbLimits__1);
    // Their entries are replaced in the active language after each
    // translation (see AfterTranslate).
    cbLCACoffrage = Combo(g0, QStringLiteral("cbLCACoffrage"),
                          {QStringLiteral("Aucun coffrage"), QStringLiteral("Uniquement les bétons armés"),
                           QStringLiteral("Tous les bétons")});
    row(QStringLiteral("la__LCACoffrage"), QStringLiteral("Coffrage du béton"), cbLCACoffrage);
    // Like the lists before and after it, this one is stored by index: LCAParamsChange casts the
    // index to the enum, and AfterTranslate replaces the texts by position. The order here, in
    // AfterTranslate and in the enum must therefore match; the third entry of cbLCASmallBuilding,
    // for instance, is stored as value 2.
    cbLCALifespanMode =
        Combo(g0, QStringLiteral("cbLCALifespanMode"),
              {QStringLiteral("Ancienne méthode"), QStringLiteral("En fonction des codes eCCC-Bât")});
    row(QStringLiteral("la__LCALifespanMode"), QStringLiteral("Proposition des durée de vie de matériaux"),
        cbLCALifespanMode);
    cbLCASmallBuilding =
        Combo(g0, QStringLiteral("cbLCASmallBuilding"),
              {QStringLiteral("max. 1000 m² SRE totale"), QStringLiteral("max. 1000 m² SRE habitat"),
               QStringLiteral("max. 500 m² SRE habitat")});
    row(QStringLiteral("la__LCASmallBuilding"), QStringLiteral("Petites habitations ou écoles"),
        cbLCASmallBuilding);
    ck__UseAllZones = Check(g0, QStringLiteral("ck__UseAllZones"),
                            QStringLiteral("Utiliser également les zones invalides"));
    unlabelled(ck__UseAllZones);
    return gb__Calculation;
}

// Creates the group of building settings. The two check boxes at its end are LCA options handled
// by LCAParamsChange, while the other fields write their value through Write.
QWidget *TLCAOptionsTab::BuildBuilding(QWidget *owner)
{
    gb__Building = new QGroupBox(QStringLiteral("Bâtiment"), owner);
    gb__Building->setObjectName(QStringLiteral("gb__Building"));
    QWidget *g0 = gb__Building;
    auto *g = new QGridLayout(g0);
    g->addWidget(MakeLabel(g0, QStringLiteral("la__BLS"), QStringLiteral("Période de référence")), 0, 0);
    // The field and the label after it share one place, and ApplyState shows exactly one of them:
    // edBLS where the LCA is on and F[9] is set, otherwise laBLS with the fixed period of the
    // norm.
    auto *bls = new QHBoxLayout;
    edBLS = MakeNumEdit(g0, QStringLiteral("edBLS"), false);
    SetFieldKind(edBLS, TFieldKind::Lifespan);
    laBLS = MakeLabel(g0, QStringLiteral("laBLS"), QString());
    bls->addWidget(edBLS);
    bls->addWidget(laBLS);
    bls->addWidget(MakeLabel(g0, QStringLiteral("la__BLSUnit"), QStringLiteral("[années]")));
    bls->addStretch(1);
    g->addLayout(bls, 0, 1);
    g->addWidget(MakeLabel(g0, QStringLiteral("la__ProjectType"), QStringLiteral("Type de projet")), 1, 0);
    cb__ProjectType = Combo(g0, QStringLiteral("cb__ProjectType"),
                            {QStringLiteral("Bâtiment neuf"), QStringLiteral("Rénovation")});
    g->addWidget(cb__ProjectType, 1, 1);
    la__PVAutoConso =
        MakeLabel(g0, QStringLiteral("la__PVAutoConso"), QStringLiteral("Taux d'autoconsommation du PV"));
    g->addWidget(la__PVAutoConso, 2, 0);
    auto *pv = new QHBoxLayout;
    // Kept as a fraction, shown in percent.
    enPVAutoConso = MakeNumEdit(g0, QStringLiteral("enPVAutoConso"), true, 1);
    // With this factor a stored 0.35 is shown as 35, while SetValue and Value go on working with
    // the fraction. The handler and the fill therefore must not divide or multiply by 100
    // themselves.
    enPVAutoConso->SetScaleValue(100);
    SetFieldKind(enPVAutoConso, TFieldKind::Percent);
    laPVAutoConsoUnit = MakeLabel(g0, QStringLiteral("laPVAutoConsoUnit"), QStringLiteral("[%]"));
    pv->addWidget(enPVAutoConso);
    pv->addWidget(laPVAutoConsoUnit);
    pv->addStretch(1);
    g->addLayout(pv, 2, 1);
    la__PVAutoConsoMode =
        MakeLabel(g0, QStringLiteral("la__PVAutoConsoMode"), QStringLiteral("Part envoyée dans le réseau"));
    g->addWidget(la__PVAutoConsoMode, 3, 0);
    // The project stores the bare index, so 0 means 40%, 1 means 100% and 2 means 0%. Reordering
    // the entries would change the meaning of a value already stored. The same holds for
    // cb__PVEfficiencyData below, where 0 is the 2006 and 1 the 2022 set.
    cb__PVAutoConsoMode = Combo(g0, QStringLiteral("cb__PVAutoConsoMode"),
                                {QStringLiteral("Pris en compte selon Minergie ECO (40%)"),
                                 QStringLiteral("Pris en compte totalement (100%)"),
                                 QStringLiteral("Non pris en compte (0%)")});
    g->addWidget(cb__PVAutoConsoMode, 3, 1);
    g->addWidget(MakeLabel(g0, QStringLiteral("la__PVEfficiencyData"), QStringLiteral("Efficacité du PV")), 4,
                 0);
    cb__PVEfficiencyData =
        Combo(g0, QStringLiteral("cb__PVEfficiencyData"),
              {QStringLiteral("Anciennes valeurs (2006)"), QStringLiteral("Nouvelles valeurs (2022)")});
    g->addWidget(cb__PVEfficiencyData, 4, 1);
    ck__IsHabitPrescripOccup = Check(g0, QStringLiteral("ck__IsHabitPrescripOccup"),
                                     QStringLiteral("Habitation avec prescription d'occupation"));
    g->addWidget(ck__IsHabitPrescripOccup, 5, 1);
    ck__IsFoodShop = Check(g0, QStringLiteral("ck__IsFoodShop"), QStringLiteral("Magasin d'alimentation"));
    g->addWidget(ck__IsFoodShop, 6, 1);
    g->setColumnStretch(1, 1);
    return gb__Building;
}

// Creates the table of floor areas with its total and the note on the zones. Only the frame of the
// table is made here: AfterTranslate writes the titles and names, UpdateLCAOptionsPage the areas.
QWidget *TLCAOptionsTab::BuildAreas(QWidget *owner)
{
    gb__BuildingAffectationsList = new QGroupBox(QStringLiteral("Surfaces par affectation"), owner);
    gb__BuildingAffectationsList->setObjectName(QStringLiteral("gb__BuildingAffectationsList"));
    QWidget *g0 = gb__BuildingAffectationsList;
    auto *v = new QVBoxLayout(g0);
    // Row 0 holds the titles, as the other grids of the window do.
    gdAffectations = new QTableWidget(AreaRows, 3, g0);
    gdAffectations->setObjectName(QStringLiteral("gdAffectations"));
    gdAffectations->horizontalHeader()->hide();
    gdAffectations->verticalHeader()->hide();
    gdAffectations->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    gdAffectations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdAffectations->setColumnWidth(0, 40);
    for (int r = 0; r < AreaRows; ++r)
        for (int c = 0; c < 3; ++c) {
            // Every cell needs an item from the start. QTableWidget returns null for a cell
            // without one, and both AfterTranslate and the fill call setText on the result without
            // a test. The table owns the item once setItem has taken it.
            auto *item = new QTableWidgetItem;
            if (r == 0) {
                item->setBackground(palette().button());
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gdAffectations->setItem(r, c, item);
        }
    // The rows must have their final height before the loop adds them up. The frame counts twice,
    // for top and bottom: 14 rows of 24 pixels and a frame of 1 make 338. As the scroll bars are
    // off, a smaller minimum could cut off the last rows.
    gdAffectations->resizeRowsToContents();
    int height = 2 * gdAffectations->frameWidth();
    for (int r = 0; r < AreaRows; ++r)
        height += gdAffectations->rowHeight(r);
    gdAffectations->setMinimumHeight(height);
    // Every row and column shows: the grid is sized to them (FitAreaGrid).
    gdAffectations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gdAffectations->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(gdAffectations);
    auto *sre = new QHBoxLayout;
    sre->addWidget(MakeLabel(g0, QStringLiteral("la__SRECalc"), QStringLiteral("SRE [m²]:")));
    laSRECalc = MakeLabel(g0, QStringLiteral("laSRECalc"), QString());
    sre->addWidget(laSRECalc);
    sre->addStretch(1);
    v->addLayout(sre);
    auto *zones = new QHBoxLayout;
    imInfoArea = MakeLabel(g0, QStringLiteral("imInfoArea"), QString());
    imInfoArea->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    imInfoArea->setAlignment(Qt::AlignTop);
    laBldMecoZones = MakeLabel(g0, QStringLiteral("laBldMecoZones"), QString());
    laBldMecoZones->setWordWrap(true);
    zones->addWidget(imInfoArea);
    zones->addWidget(laBldMecoZones, 1);
    v->addLayout(zones);
    v->addStretch(1);
    return gb__BuildingAffectationsList;
}

// Creates the page of the certificate, which ApplyState brings to the front for the norm cnLux.
// Only the creation date and the number are written to the project.
QWidget *TLCAOptionsTab::BuildLenoz(QWidget *owner)
{
    tsLenoz = new QWidget(owner);
    tsLenoz->setObjectName(QStringLiteral("tsLenoz"));
    auto *g = new QGridLayout(tsLenoz);
    const auto date = [this](const QString &name, bool readOnly) {
        auto *d = new QDateEdit(tsLenoz);
        d->setObjectName(name);
        d->setCalendarPopup(!readOnly);
        d->setReadOnly(readOnly);
        // UpdateLCAOptionsPage shows this same day when the project has no valid date, so it must
        // lie within the range; QDateEdit would move an earlier date up to its minimum.
        d->setMinimumDate(DayCountEpoch());
        return d;
    };
    edDateLenoz = date(QStringLiteral("edDateLenoz"), false);
    // Read-only because it is derived: ApplyState computes it from the creation date, and it is
    // not stored in the project.
    edDateLenozValid = date(QStringLiteral("edDateLenozValid"), true);
    edLuxPassNummer = new QLineEdit(tsLenoz);
    edLuxPassNummer->setObjectName(QStringLiteral("edLuxPassNummer"));
    g->addWidget(
        MakeLabel(tsLenoz, QStringLiteral("la__DateLenoz"), QStringLiteral("Date de création (Lenoz)")), 0,
        0);
    g->addWidget(edDateLenoz, 0, 1);
    g->addWidget(
        MakeLabel(tsLenoz, QStringLiteral("la__DateLenozValid"), QStringLiteral("Date de validité (Lenoz)")),
        1, 0);
    g->addWidget(edDateLenozValid, 1, 1);
    g->addWidget(MakeLabel(tsLenoz, QStringLiteral("la__LuxPassNummer"), QStringLiteral("Nr Austeller:")), 2,
                 0);
    g->addWidget(edLuxPassNummer, 2, 1);
    // The interior walls and floors and the Ieco12 method of the
    // certificate are shown but not edited here.
    ckLuxIntWallAuto = new QCheckBox(tsLenoz);
    ckLuxIntWallAuto->setObjectName(QStringLiteral("ckLuxIntWallAuto"));
    cbLuxIntWall = Combo(tsLenoz, QStringLiteral("cbLuxIntWall"));
    ckLuxIntFloorAuto = new QCheckBox(tsLenoz);
    ckLuxIntFloorAuto->setObjectName(QStringLiteral("ckLuxIntFloorAuto"));
    cbLuxIntFloor = Combo(tsLenoz, QStringLiteral("cbLuxIntFloor"));
    cb__LuxIEco12Method = Combo(tsLenoz, QStringLiteral("cb__LuxIEco12Method"));
    g->addWidget(
        MakeLabel(tsLenoz, QStringLiteral("la__LuxIntWall"), QStringLiteral("Murs intérieurs automatiques")),
        3, 0);
    g->addWidget(ckLuxIntWallAuto, 3, 1);
    g->addWidget(cbLuxIntWall, 3, 2);
    g->addWidget(MakeLabel(tsLenoz, QStringLiteral("la__LuxIntFloor"),
                           QStringLiteral("Planchers intérieurs automatiques")),
                 4, 0);
    g->addWidget(ckLuxIntFloorAuto, 4, 1);
    g->addWidget(cbLuxIntFloor, 4, 2);
    g->addWidget(MakeLabel(tsLenoz, QStringLiteral("la__LuxIEco12Method"), QStringLiteral("Méthode Ieco12")),
                 5, 0);
    g->addWidget(cb__LuxIEco12Method, 5, 1, 1, 2);
    for (QWidget *w : std::initializer_list<QWidget *>{ckLuxIntWallAuto, cbLuxIntWall, ckLuxIntFloorAuto,
                                                       cbLuxIntFloor, cb__LuxIEco12Method})
        w->setEnabled(false);
    g->setColumnStretch(3, 1);
    g->setRowStretch(6, 1);
    return tsLenoz;
}

// Makes the table at least as wide as its contents, since it has no scroll bar to reach a hidden
// part. It has to run again whenever texts or areas change, which is why both AfterTranslate and
// the fill call it. With a frame of 1 and hints of 18, 150 and 60 the minimum is 2 + 40 + 150 + 60
// = 252 pixels.
void TLCAOptionsTab::FitAreaGrid()
{
    QTableWidget *g = gdAffectations;
    const QAbstractItemView *view = g; // where the column hint is public
    int width = 2 * g->frameWidth();
    for (int c = 0; c < g->columnCount(); ++c) {
        const int w = std::max(view->sizeHintForColumn(c), c == 0 ? 40 : 0);
        // Column 1 is in stretch mode, so the header sets its width from the room left over. Its
        // hint still counts in the sum, or the names could be squeezed.
        if (c != 1)
            g->setColumnWidth(c, w);
        width += w;
    }
    g->setMinimumWidth(width);
}

// The twin of cbLimits__1 lives on the results sheet. It is looked up on every call instead of
// being kept, and the result is null when the sheet or the list is not there, so callers have to
// test it.
QComboBox *TLCAOptionsTab::cbLimits() const
{
    QWidget *page = FPages.Host().InfoSheet(QStringLiteral("tsProjectLCA"));
    return page ? page->findChild<QComboBox *>(QStringLiteral("cbLimits")) : nullptr;
}

// ---- fill ------------------------------------------------------------------------------------

void TLCAOptionsTab::UpdateLCAOptionsPage()
{
    // Copies the project into the controls. Without a project the page keeps what it shows. Which
    // controls are visible or enabled is left to ApplyState.
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    // Collected during the fill and reported after the inner block, so that the message opens when
    // the updating scope has already ended.
    QStringList badEntries;
    {
        // The setters below emit toggled, dateChanged, textChanged and similar signals to the
        // handlers connected in the constructor. Every control that is filled belongs inside this
        // block.
        TUpdatingScope guard(FPages.Host());
        const TLCACalcOptions &o = p->LCACalcOpts;
        // The switches of the norm. In this function F[0] tells whether the user may choose the
        // transport and F[13] whether the rounding of replacements; where a switch is off, the
        // control shows the norm's case instead of the stored option.
        const TLCANormFlags &F = LCANormFlags[p->LCACalcNorm];
        // 1. Project type, reference area and period.
        cb__ProjectType->setCurrentIndex(int(p->ProjectType));
        laSRECalc->setText(FloatToStrInv(p->sre()));
        edBLS->SetValue(p->bls());
        // 2. Excavation, preparatory works and photovoltaics.
        tsLCAStd->ShowExcavation(*p, badEntries);
        enPVAutoConso->SetValue(p->PVAutoConso);
        cb__PVAutoConsoMode->setCurrentIndex(p->PVAutoConsoMode);
        cb__PVEfficiencyData->setCurrentIndex(p->PVEfficiencyData);
        // 3. Quick calculation.
        rg__QuickCalc->SetItemIndex(o.useQuickCalc ? 1 : 0);
        tsLCAQuick->ShowQuickParams(*p);
        // 4. Floor areas by zone category.
        for (int cat = 0; cat < TPirdProject::catFloorAreaCount; ++cat)
            gdAffectations->item(cat + 1, 2)->setText(FloatToStrInv(p->getCatFloorArea(cat)));
        // New figures can be wider than the old ones, so the widths are taken again after the last
        // cell is written.
        FitAreaGrid();
        // 5. The hidden menu.
        if (QAction *a = FPages.Host().WindowAction(QStringLiteral("me__UseLoss")))
            a->setChecked(o.useLoss);
        // The position in this array is the value of TLCATransportType, so with the value 1 only
        // me__TransportStd is checked. An action the window does not have is skipped.
        const char *transports[] = {"me__TransportNone", "me__TransportStd", "me__TransportUser"};
        for (int i = 0; i < 3; ++i)
            if (QAction *a = FPages.Host().WindowAction(QString::fromLatin1(transports[i])))
                a->setChecked(int(o.useTransport) == i);
        // 6. The zone and loss switches.
        ck__UseAllZones->setChecked(o.useAllZones);
        ck__IsHabitPrescripOccup->setChecked(o.is2040OccupPrecrip);
        ck__IsFoodShop->setChecked(o.is2040FoodShop);
        ck__UseLoss->setChecked(o.useLoss);
        // 7. Transport, as far as the norm lets the user choose it.
        cb__UseTransport->setCurrentIndex(F[0] ? int(o.useTransport) : 0);
        // 8. Rounding of replacements: the user's, or the norm's own.
        const TLCANbReplType repl = F[13] ? o.nbReplType : GetNormReplType(p->LCACalcNorm);
        // Qt does not let the checked button of an exclusive group be unchecked by
        // setChecked(false). With the exclusion off, each button takes its own value whatever the
        // order of the calls; it is turned on again below for the user's clicks.
        rb__NbReplInt->setAutoExclusive(false);
        rb__NbReplFrac->setAutoExclusive(false);
        rb__NbReplIntSup->setAutoExclusive(false);
        rb__NbReplInt->setChecked(repl == TLCANbReplType::nrRound);
        rb__NbReplFrac->setChecked(repl == TLCANbReplType::nrFrac);
        rb__NbReplIntSup->setChecked(repl == TLCANbReplType::nrRoundSup);
        rb__NbReplInt->setAutoExclusive(true);
        rb__NbReplFrac->setAutoExclusive(true);
        rb__NbReplIntSup->setAutoExclusive(true);
        // 9. The certificate.
        edLuxPassNummer->setText(p->LenozExpertNr);
        const QDate created = p->LenozDate.isValid() ? p->LenozDate.date() : DayCountEpoch();
        edDateLenoz->setDate(created);
        // 10. Materials' data and the three building choices.
        ck__LCAIsManuf->setChecked(o.useDataManuf);
        ck__LCAisUser->setChecked(o.useDataUser);
        cbLCACoffrage->setCurrentIndex(int(o.coffrage));
        cbLCALifespanMode->setCurrentIndex(int(o.lifespanMode));
        cbLCASmallBuilding->setCurrentIndex(int(o.smallBuilding));
    }
    // One warning for the whole fill, once the page is filled.
    if (!badEntries.isEmpty())
        WarnUser(badEntries.join(QLatin1Char('\n')));
}

// Sets what is visible and enabled after a change of norm, version or project. The code here reads
// the project without storing anything in it. The state must carry a project, as the pointer is
// dereferenced without a test.
void TLCAOptionsTab::ApplyState(const TProjectState &s)
{
    TPirdProject &p = *s.Project;
    const TLCANormFlags &F = s.F;
    const TLCACalcOptions &o = p.LCACalcOpts;
    cbLuxIntWall->setEnabled(o.LuxOpts.autoIntWall);
    cbLuxIntFloor->setEnabled(o.LuxOpts.autoIntFloor);
    const QDate created = p.LenozDate.isValid() ? p.LenozDate.date() : DayCountEpoch();
    // The certificate runs ten years less two days: created on 15 March 2024, it shows 13 March
    // 2034. From 29 February 2024 addYears first falls back to 28 February 2034, which gives 26
    // February.
    edDateLenozValid->setDate(created.addYears(10).addDays(-2));
    laSRECalc->setText(FloatToStrInv(p.sre()));
    ck__UseLoss->setEnabled(s.lca && F[1]);
    la__Transport->setEnabled(s.lca && F[0]);
    cb__UseTransport->setEnabled(s.lca && F[0]);
    // The editor is of use only for the user's own transports, so besides the norm's switch the
    // third transport choice must be the stored one.
    bbTransportEditor->setEnabled(s.lca && F[0] && o.useTransport == TLCATransportType::LCATransportUser);
    ck__UseAllZones->setEnabled(s.lca && (s.norm == TLCANorm::cnMinergieEco || s.norm == TLCANorm::cn2000W ||
                                          s.norm == TLCANorm::cnSNBS));
    for (QWidget *w :
         std::initializer_list<QWidget *>{la__NbRepl, rb__NbReplInt, rb__NbReplFrac, rb__NbReplIntSup})
        w->setEnabled(s.lca && F[13]);
    edBLS->setVisible(s.lca && F[9]);
    laBLS->setVisible(!(s.lca && F[9]));
    laBLS->setText(QString::number(LCANormDefaults[s.norm].period));
    tsLCAStd->ApplyState(s);
    cbLimits__1->setVisible(s.lca && F[6]);
    la__LimitTargetValues->setVisible(s.lca && F[6]);
    // The limit values also have a tab on the results sheet. It follows the same condition as the
    // list above, so change both together.
    if (QWidget *results = FPages.Host().InfoSheet(QStringLiteral("tsProjectLCA")))
        SetTabVisible(results->findChild<QWidget *>(QStringLiteral("tsProjLCAHome")), s.lca && F[6]);
    gb__BuildingAffectationsList->setVisible(s.bld);
    pcOptionsLCA->setVisible(s.bld);
    // The quick calculation is offered only if all three hold: a building, a norm with F[12], and
    // a data version in effect that is one of KBOBVersions.
    rg__QuickCalc->setVisible(s.bld && F[12] && LCANormsDetail::KBOBVersions.contains(s.effDataV));
    // Two norms show the rate with any version. For the others the order given by Ord counts, so
    // verMECO2023 and whatever ranks after it qualify.
    const bool pvRate = s.norm == TLCANorm::cnFreeCh || s.norm == TLCANorm::cnDGNB ||
                        Ord(s.calcV) >= Ord(TLCACalcVersion::verMECO2023);
    for (QWidget *w : std::initializer_list<QWidget *>{enPVAutoConso, la__PVAutoConso, laPVAutoConsoUnit})
        w->setVisible(pvRate);
    const bool pvMode =
        s.norm == TLCANorm::cnFreeCh || s.norm == TLCANorm::cn2000W || s.norm == TLCANorm::cnDGNB;
    la__PVAutoConsoMode->setVisible(pvMode);
    cb__PVAutoConsoMode->setVisible(pvMode);
    const TLCADataBase base = GetDataBaseOfVersion(s.effDataV);
    // One source of versions is enough: the database behind the current data version, or the list
    // for this norm and calculation version. If both are empty, the list is disabled, as there is
    // nothing to choose.
    const bool versions =
        !LCADataBaseDataVersions[base].isEmpty() || !LCACalcVersionDataVersions[s.norm][s.calcV].isEmpty();
    cbDataVersion->setEnabled(F[8] && versions);
    cbCalcVersion->setEnabled(true);
    // The norm is tested first, so cnLux shows the certificate even when the quick calculation is
    // on. The page is also selected while the stack is hidden, so it is the right one when the
    // stack comes back.
    if (s.norm == TLCANorm::cnLux)
        pcOptionsLCA->setCurrentWidget(tsLenoz);
    else if (s.quickCalc)
        pcOptionsLCA->setCurrentWidget(tsLCAQuick);
    else
        pcOptionsLCA->setCurrentWidget(tsLCAStd);
    tsLCAQuick->ApplyState(s);
    const bool meco = s.norm == TLCANorm::cnMinergieEco || s.norm == TLCANorm::cnSNBS;
    laBldMecoZones->setVisible(meco || s.norm == TLCANorm::cn2000W);
    imInfoArea->setVisible(meco || s.norm == TLCANorm::cn2000W);
    // The translated text marks its points with HTML list tags, which are turned into dashes for
    // the label. For a norm without a note the label is hidden and its old text does not matter.
    if (meco)
        laBldMecoZones->setText(Tr(QStringLiteral("OnlyMecoZones"), QStringLiteral("meco"))
                                    .replace(QLatin1String("<li>"), QLatin1String("-")));
    else if (s.norm == TLCANorm::cn2000W)
        laBldMecoZones->setText(Tr(QStringLiteral("Only2040Zones"), QStringLiteral("2040")));
    ck__IsFoodShop->setVisible(s.norm == TLCANorm::cn2000W);
    ck__IsFoodShop->setEnabled(p.getCatFloorArea(5) > 0);
    ck__IsHabitPrescripOccup->setVisible(s.norm == TLCANorm::cn2000W);
    // The areas of categories 1 and 2 count together, so 0 and 120 m² are enough to enable the
    // box. These are the numbers shown in the first column of the grid, just as category 5 above
    // is the row numbered 5.
    ck__IsHabitPrescripOccup->setEnabled(p.getCatFloorArea(1) + p.getCatFloorArea(2) > 0);
}

// Renews the texts that depend on the language and are set by code: the grid, the three lists and
// the titles inside the two sheets. It leaves the project alone and can run any number of times.
void TLCAOptionsTab::AfterTranslate()
{
    const auto set = [this](int r, int c, const QString &text) { gdAffectations->item(r, c)->setText(text); };
    set(0, 0, Tr(QStringLiteral("affectationID"), QStringLiteral("No")));
    set(0, 1, Tr(QStringLiteral("affectation"), QStringLiteral("Affectation")));
    set(0, 2, Tr(QStringLiteral("surfaceM2"), QStringLiteral("Surface [m2]")));
    set(1, 0, QStringLiteral("-"));
    set(1, 1, Tr(QStringLiteral("areaNotHeated"), QStringLiteral("Surface non chauffée")));
    // The number is one less than the row, because row 1 belongs to the unheated area:
    // Affectation1 goes to row 2 and Affectation12 to row 13. The ident doubles as the fallback
    // text.
    for (int r = 1; r <= 12; ++r) {
        const QString ident = QStringLiteral("Affectation%1").arg(r);
        set(r + 1, 0, QString::number(r));
        set(r + 1, 1, Tr(ident, ident));
    }
    // Another language brings names of another length.
    FitAreaGrid();
    // Changes the texts in place. Clearing and refilling the list would lose the current index,
    // and with it the choice shown. Surplus texts are ignored if the list is shorter. The French
    // texts contain accents and are read as UTF-8, while the idents are plain ASCII.
    const auto replace = [](QComboBox *c,
                            std::initializer_list<std::pair<const char *, const char *>> entries) {
        int i = 0;
        for (const auto &[ident, french] : entries) {
            if (i < c->count())
                c->setItemText(i, TrNM(QString::fromLatin1(ident), QString::fromUtf8(french)));
            ++i;
        }
    };
    replace(cbLCACoffrage, {{"cofNone", "Aucun coffrage"},
                            {"cofReinforcedConcrete", "Uniquement les bétons armés"},
                            {"cofAllConcrete", "Tous les bétons"}});
    replace(cbLCALifespanMode,
            {{"lifesanModeOld", "Ancienne méthode"}, {"lifespanModeECCC", "En fonction des codes eCCC-Bât"}});
    replace(cbLCASmallBuilding, {{"small1000tot", "max. 1000 m² SRE totale"},
                                 {"small1000", "max. 1000 m² SRE habitat"},
                                 {"small500", "max. 500 m² SRE habitat"}});
    for (TPrepWorkGrid *g : {tsLCAStd->grShoring, tsLCAStd->grPiles, tsLCAStd->grWaterPumping})
        g->TranslateTitles();
    tsLCAStd->TranslateExcavationLists();
    TranslateTabCaptions(tsLCAQuick->pcEcoQuick);
}

// ---- handlers ------------------------------------------------------------------------------------

void TLCAOptionsTab::LCAParamsChange(QObject *sender)
{
    // The sender matters only for the limit values. All other options are read anew from their
    // controls on every call, so the page must already show the project's values: a control with
    // an outdated state would be written along with the one just changed.
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    TLCACalcOptions &o = p->LCACalcOpts;
    QComboBox *limits = cbLimits();
    // The test for null also keeps a null sender from matching a list that does not exist.
    if (limits && sender == limits) {
        // Brings the list on this page in line with the other one. It is connected through
        // activated, which setCurrentIndex does not emit, so the handler is not entered a second
        // time.
        cbLimits__1->setCurrentIndex(limits->currentIndex());
        if (limits->currentIndex() >= 0)
            o.threshold = TLCAThreshold(limits->currentData().toInt());
    } else if (sender == cbLimits__1) {
        // Both lists hold the same entries; the building page's is the one read.
        QComboBox *source = limits ? limits : cbLimits__1;
        const int i = cbLimits__1->currentIndex();
        if (limits)
            limits->setCurrentIndex(i);
        // The index comes from one list and the data from the other, so it is checked against the
        // list that is read. With no choice or an index beyond its end the threshold stays as it
        // was.
        if (i >= 0 && i < source->count())
            o.threshold = TLCAThreshold(source->itemData(i).toInt());
    }
    o.useLoss = ck__UseLoss->isChecked();
    // An empty choice has the index -1. It is raised to 0, the first value of the enum, here and
    // for the three lists below, so that no value outside the enum is stored.
    o.useTransport = TLCATransportType(qMax(0, cb__UseTransport->currentIndex()));
    o.useAllZones = ck__UseAllZones->isChecked();
    // Whole numbers rounded down are the fallback: if neither of the other two buttons is on,
    // nrRound is stored even when rb__NbReplInt is off too.
    o.nbReplType = rb__NbReplFrac->isChecked()     ? TLCANbReplType::nrFrac
                   : rb__NbReplIntSup->isChecked() ? TLCANbReplType::nrRoundSup
                                                   : TLCANbReplType::nrRound;
    o.is2040OccupPrecrip = ck__IsHabitPrescripOccup->isChecked();
    o.is2040FoodShop = ck__IsFoodShop->isChecked();
    o.coffrage = TLCACoffrage(qMax(0, cbLCACoffrage->currentIndex()));
    o.lifespanMode = TLCALifespanMode(qMax(0, cbLCALifespanMode->currentIndex()));
    o.smallBuilding = TLCASmallBuilding(qMax(0, cbLCASmallBuilding->currentIndex()));
    // Reported once, after all options are set, so whoever reacts to the change finds a consistent
    // set.
    FPages.ProjectOptionChanged(*p);
}

// Stores the calculation version from the data of the chosen entry and then hands over to
// cbDataVersionChange for the rest. Without a choice nothing is changed.
void TLCAOptionsTab::cbCalcVersionChange()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p || cbCalcVersion->currentIndex() < 0)
        return;
    p->LCACalcOpts.calcVersion = TLCACalcVersion(cbCalcVersion->currentData().toInt());
    FPages.UpdateModeDescription(FPages.Host());
    // The version decides the data versions offered: the one now selected
    // is taken, which also reconnects, marks and refreshes.
    cbDataVersionChange();
    FPages.Host().UpdateIndicatorLabels();
}

void TLCAOptionsTab::cbDataVersionChange()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    // With an empty list the stored version stays, yet the steps below still run, because
    // cbCalcVersionChange relies on them after its own change.
    if (cbDataVersion->currentIndex() >= 0)
        p->LCACalcOpts.dataVersion = TLCADataVersion(cbDataVersion->currentData().toInt());
    // The version is stored before the library is connected, and the lists of work types are
    // filled after that, so they come from the connection just made. Without the data module the
    // connecting is skipped and the rest still runs.
    if (dmTormeli)
        dmTormeli->ConnectLCALibrary();
    FPages.FillPrepWorkTypeLists();
    p->SetModified();
    FPages.Host().UpdateIndicatorLabels();
    FPages.Host().Results().RefreshFocusedResults(FPages.Host());
}

void TLCAOptionsTab::rg__QuickCalcClick(int index)
{
    TPirdProject *p = FPages.EditTarget();
    if (!p || index < 0)
        return;
    // Only the flag is set here. The sheet that belongs to it is brought to the front by
    // ApplyState.
    p->LCACalcOpts.useQuickCalc = index > 0;
    p->SetModified();
    // The estimated parts leave the tree, or come back to it.
    FPages.Host().updateInspector();
    FPages.Host().Results().RefreshFocusedResults(FPages.Host());
}

// The menu's counterpart of ck__UseLoss. It takes the state from the action and writes that one
// flag, without reading the other controls as LCAParamsChange does. If the window has no such
// action, nothing is changed.
void TLCAOptionsTab::me__UseLossClick()
{
    QAction *a = FPages.Host().WindowAction(QStringLiteral("me__UseLoss"));
    TPirdProject *p = FPages.EditTarget();
    if (!p || !a)
        return;
    p->LCACalcOpts.useLoss = a->isChecked();
    FPages.ProjectOptionChanged(*p);
}

// Reads all three transport actions and not just the one in its name. The position of the checked
// one is the value stored, so me__TransportStd gives 1. If none is checked, the stored transport
// stays, but the change is still reported.
void TLCAOptionsTab::me__TransportNoneClick()
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    const char *names[] = {"me__TransportNone", "me__TransportStd", "me__TransportUser"};
    for (int i = 0; i < 3; ++i)
        if (QAction *a = FPages.Host().WindowAction(QString::fromLatin1(names[i])); a && a->isChecked())
            p->LCACalcOpts.useTransport = TLCATransportType(i);
    FPages.ProjectOptionChanged(*p);
}
