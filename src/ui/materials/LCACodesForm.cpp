/*
 * Lets the user link a material to entries of the LCA reference lists, one code per data version,
 * and edit the manufacturer's indicator values. Prepare copies the caller's values into the
 * dialog, loads the reference lists and builds the rows; the handlers then work on these copies,
 * FCodes and FManuf, and UpdateLinkDisplay derives the shown links from them. In FCodes an empty
 * code means "same as the previous version" and "-" means "no link", so the two must not be
 * swapped. Confirm settles the copies and sets FOk, without which Return hands nothing back. An
 * installer at the end puts the dialog behind the ILCACodesEditor slot.
 */
#include "ui/materials/LCACodesForm.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/ConcreteRecipe.h"
#include "ui/materials/LCACodesEditor.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/dmLCA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kRoleId = Qt::UserRole + 1;    // category id
// The GUID and entry roles are set on entry rows only, so the validity of their data tells an
// entry from a category in the picker tree.
constexpr int kRoleGuid = Qt::UserRole + 2;  // entry GUID
constexpr int kRoleEntry = Qt::UserRole + 3; // index into the version's list

struct TIeco12 {
    const char *name;
    const char *guid;
};
// Both the combo box and Ieco12Guids are filled from this table in its order, so an index in one
// is an index in the other. The GUIDs stand without braces, which Prepare strips from the incoming
// value before it searches.
const TIeco12 kIeco12[25] = {
    {"Granulés de béton cellulaire (en vrac)", "904BB35D-B323-4090-A16A-70F5C694ED62"},
    {"Fibres de cellulose injectées (en vrac)", "91A76FF9-3789-4FDF-8AA5-08A8BB482822"},
    {"Cotton écologique (en vrac)", "884415FA-2885-41BE-90A6-134923580DAC"},
    {"Liège expansé (plaque)", "3D54303C-874B-4AEC-A885-CA44DC716D39"},
    {"Laine minérale (isolation toiture en pente)", "93BD5139-9299-4DCB-B8ED-70636D19CA04"},
    {"Panneau d'isolation en fibres de bois (procédé sec)", "A7512011-1103-4A39-8DEC-E7FB43582330"},
    {"Laine minérale (isolation façade)", "547DD8B9-BE60-4F62-ABAF-B8994D2F997C"},
    {"Laine de verre (natte)", "62F971D8-AA0F-4F34-8DC3-2D086DEDFB0C"},
    {"PSE 040", "886AFB5A-8831-40A5-95C8-314854B40A56"},
    {"PSE 035", "EBF5E3F5-8FBC-4445-BD1F-F4C57337B75B"},
    {"Panneaux en laine de bois multicouches avec un noyau en EPS", "DADF017D-75C8-4745-8D3B-5F4146A03190"},
    {"Perlites (en vrac)", "FA67CEDE-1A7B-4A0C-9470-442B54FA6411"},
    {"Verre cellulaire", "2BDBB907-40A7-4756-8394-7FF20775E1D5"},
    {"Chanvre non tissé", "9C136420-E876-4F97-B960-6076C1CCB2B0"},
    {"Lin non tissé", "B340C085-89F2-4356-A7C4-95E68BC001DB"},
    {"Laine minérale (isolation sol)", "5013CCD8-5A86-4760-9C63-54406C19DEFA"},
    {"Cotton conventionnel", "7C9E0DA9-CC37-44B0-983E-3E190CBFD672"},
    {"Panneau d'isolation en fibres de bois (procédé humide)", "DF6FCB0E-9F1E-454C-885D-9E402103D680"},
    {"Plaque d'isolation en PU", "E02FAD2D-656B-46C5-AE45-61668DCA5093"},
    {"Panneaux en laine de bois multicouches avec un noyau en laine de roche",
     "D0DE4B26-60B2-4802-B5B8-927CA165EC7A"},
    {"Laine de roche (à masse volumique élevée)", "5DCD17D9-9CA2-48EE-B4A8-207B2F3F5177"},
    {"PSX 035", "47C89F14-CE7F-49C8-B8E9-61410C77AAFA"},
    {"Plaques en fibres de cellulose", "D375B380-706B-4532-9C2D-B6F12ACE6D36"},
    {"Plaque d'isolation en calcium silicate", "8449A4BF-B254-49D6-A189-A7F56EEE5C41"},
    {"Laine minérale (façade, dalle ou toiture - traité par Tormeli)",
     "D0B4B992-1716-460F-BD7D-5584E3B509A2"},
};

// Indexed by the ordinal of the data version, like the full names below, so both tables must
// follow the enum's order. Three versions share the label "2016"; the group box of their database
// tells them apart.
const char *const kVersionLabels[12] = {"2011", "2012",    "2014",    "2016",    "2016",    "2016",
                                        "2022", "2022 v3", "2022 v4", "2022 v5", "2022 v6", "2022 v6.2"};
const char *const kFullNames[12] = {"KBOB 2009/1:2011",
                                    "KBOB 2009/1:2012",
                                    "KBOB 2009/1:2014",
                                    "ÖkobauDat 2016",
                                    "KBOB 2009/1:2016",
                                    "Materialdatenbank Lenoz 2016",
                                    "KBOB 2009/1:2022 (old version)",
                                    "KBOB 2009/1:2022 ver 3.0",
                                    "KBOB 2009/1:2022 ver 4.0",
                                    "KBOB 2009/1:2022 ver 5.0",
                                    "KBOB 2009/1:2022 ver 6.0",
                                    "KBOB 2009/1:2022 ver 6.2"};

// The calculation version used to load each KBOB list. It replaces the project's own, so a project
// calculating with verMECO2021 still has the 2011 list read with verMECO2011. Versions not named
// here keep the fallback.
TLCACalcVersion PairedCalcVersion(TLCADataVersion v, TLCACalcVersion fallback)
{
    switch (v) {
    case TLCADataVersion::datKBOB2011:
        return TLCACalcVersion::verMECO2011;
    case TLCADataVersion::datKBOB2012:
        return TLCACalcVersion::verMECO2013;
    case TLCADataVersion::datKBOB2014:
        return TLCACalcVersion::verMECO2016;
    case TLCADataVersion::datKBOB2016:
    case TLCADataVersion::datKBOB2022:
        return TLCACalcVersion::verMECO2021;
    case TLCADataVersion::datKBOB2022v3:
    case TLCADataVersion::datKBOB2022v4:
    case TLCADataVersion::datKBOB2022v5:
    case TLCADataVersion::datKBOB2022v6:
    case TLCADataVersion::datKBOB2022v62:
        return TLCACalcVersion::verMECO2023;
    default:
        return fallback;
    }
}

// The null GUID parses but is no link, and the mark "-" does not parse; FindPreviousLinkedVersion
// relies on this to step over versions that have no link of their own.
bool IsLinkGuid(const QString &code)
{
    TGUID g;
    return TryStrToGUIDLoose(code, g) && !g.isNull();
}

QString T(const char *ident, const char *french)
{
    return AppTexts().Translate(QString::fromLatin1(ident), QString::fromUtf8(french));
}

// The decimals a value row shows: the indicator's, or more when the stored
// value has more, so that the row shows what the material keeps (and OK
// gives it back unchanged).
int ShownDecimals(int indicatorDigits, double value)
{
    int d = std::max(0, indicatorDigits);
    // The tolerance is relative for values above 1 and a fixed 1e-12 below that, so rounding noise
    // of the binary value does not ask for more decimals.
    const double tolerance = std::max(std::abs(value), 1.0) * 1e-12;
    // For 0.12345 and an indicator with 3 digits, 3 and 4 decimals miss the value and 5 hit it, so
    // 5 are shown; 0.5 keeps its 3. The search stops at 15 decimals, about what a double can hold.
    while (d < 15 && std::abs(RoundDigits(value, d) - value) > tolerance)
        ++d;
    return d;
}

} // namespace

TLCACodesEnvironment TLCACodesEnvironment::FromProgram()
{
    TLCACodesEnvironment env;
    env.lcaFolder = AppFolder() + QStringLiteral("LCA/");
    env.predimFolder = AppFolder() + QStringLiteral("predim/");
    // Without the main data module only the two folders are set, and the other fields keep the
    // defaults of the structure.
    if (dmTormeli != nullptr) {
        env.calcOptions = dmTormeli->LCAGetCalcOptions();
        env.lang = dmTormeli->ActiveLang();
        env.isLCA = dmTormeli->IsLCA();
        env.projectVersion = dmTormeli->LCAGetDataVersion();
    }
    return env;
}

TfmLCACodes::TfmLCACodes(QWidget *parent, const TLCACodesEnvironment &env) : QDialog(parent), FEnv(env)
{
    setObjectName(QStringLiteral("fmLCACodes"));
    // Held as a function object so that the calculator can be replaced without opening its dialog.
    // It answers true only when the user accepted, and RunConcreteCalculator reads the inventory
    // only then.
    SelectConcrete = [this](TLCAInventory &inv) {
        TfmConcrete calculator(this, TConcreteEnvironment::FromProgram(parentWidget()));
        return calculator.SelectConcrete(inv) == QDialog::Accepted;
    };
    BuildUi();
}

TfmLCACodes::~TfmLCACodes() = default;

// 29 pixels at 96 dpi, scaled and rounded: 144 dpi gives 43.5, hence 44.
int TfmLCACodes::RowHeight(double dpi)
{
    return int(std::lround(29 * dpi / 96));
}

// Room for the rows plus a margin, capped at about seven rows; beyond that the group's inner
// scroll area takes over. At 96 dpi 3 rows need 3 * 29 + 30 = 117, while 10 rows would need 320
// and get the cap of 7 * 29 + 20 = 223. The Luxembourg group gets 20 more.
int TfmLCACodes::DatabaseGroupHeight(int rows, double dpi, bool luxembourg)
{
    const double s = dpi / 96;
    const int row = RowHeight(dpi);
    int h = int(std::lround(std::min(double(rows * row + std::lround(30 * s)), 7.0 * row + 20 * s)));
    if (luxembourg)
        h += int(std::lround(20 * s));
    return h;
}

// The extra half row leaves space for the group's title: 4 rows at 96 dpi give 4.5 * 29 = 130.5,
// rounded to 131.
int TfmLCACodes::ValueGroupHeight(int rows, double dpi)
{
    return int(std::lround((rows + 0.5) * RowHeight(dpi)));
}

const QStringList &TfmLCACodes::Ieco12Guids()
{
    static const QStringList guids = [] {
        QStringList l;
        for (const TIeco12 &i : kIeco12)
            l << QString::fromLatin1(i.guid);
        return l;
    }();
    return guids;
}

QString TfmLCACodes::VersionFullName(TLCADataVersion v)
{
    return QString::fromUtf8(kFullNames[size_t(Ord(v))]);
}

// Looks for a lower ordinal of the same database. The first version of each database has none, so
// it cannot be "identical to the previous one" and its box is hidden.
bool TfmLCACodes::HasPreviousVersion(TLCADataVersion v)
{
    for (int w = Ord(v) - 1; w >= 0; --w)
        if (GetDataBaseOfVersion(FromOrd<TLCADataVersion>(w)) == GetDataBaseOfVersion(v))
            return true;
    return false;
}

// Creates the fixed frame once: the two tabs on the left, the picker on the right, the buttons
// below. The rows inside the groups come later, from BuildRows and BuildValueRows, because they
// depend on the values being edited.
void TfmLCACodes::BuildUi()
{
    setWindowTitle(T("EditLCACodes", "Edition des liens vers les bases de données LCA"));
    auto *main = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    main->addWidget(split, 1);

    pcPages = new QTabWidget(split);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    auto *scroll = new QScrollArea(pcPages);
    scroll->setWidgetResizable(true);
    auto *dbPage = new QWidget;
    dbPage->setObjectName(QStringLiteral("ts__Databases"));
    auto *dbLay = new QVBoxLayout(dbPage);
    // The order must follow the ordinals of TLCADataBase, since BuildRows compares them with the
    // group's index. The third group also takes the Luxembourg insulation line.
    const char *captions[3] = {"KBOB", "ÖkobauDat", "Materialdatenbank für LENOZ"};
    for (int db = 0; db < 3; ++db) {
        auto *g = new QGroupBox(QString::fromUtf8(captions[db]), dbPage);
        g->setObjectName(QStringLiteral("gbDatabase%1").arg(db));
        auto *inner = new QScrollArea(g);
        inner->setWidgetResizable(true);
        inner->setFrameShape(QFrame::NoFrame);
        auto *rows = new QWidget;
        // BuildRows finds this widget by its object name and casts its layout to a grid, so the
        // name and the layout type must stay as they are.
        rows->setObjectName(QStringLiteral("sbRows%1").arg(db));
        new QGridLayout(rows);
        inner->setWidget(rows);
        auto *gl = new QVBoxLayout(g);
        gl->setContentsMargins(4, 4, 4, 4);
        gl->addWidget(inner, 1);
        FGroups[size_t(db)] = g;
        dbLay->addWidget(g);
    }
    ck__InsulationIEco12 = new QCheckBox(T("InsulationIEco12", "Isolant Ieco12"), FGroups[2]);
    ck__InsulationIEco12->setObjectName(QStringLiteral("ck__InsulationIEco12"));
    cb__InsulationIeco12 = new QComboBox(FGroups[2]);
    cb__InsulationIeco12->setObjectName(QStringLiteral("cb__InsulationIeco12"));
    // The GUID travels as item data; Confirm returns it from there, not the visible name.
    for (const TIeco12 &i : kIeco12)
        cb__InsulationIeco12->addItem(QString::fromUtf8(i.name), QString::fromLatin1(i.guid));
    auto *luxLine = new QHBoxLayout;
    luxLine->addWidget(ck__InsulationIEco12);
    luxLine->addWidget(cb__InsulationIeco12, 1);
    static_cast<QVBoxLayout *>(FGroups[2]->layout())->addLayout(luxLine);
    dbLay->addStretch(1);
    scroll->setWidget(dbPage);
    pcPages->addTab(scroll, T("Databases", "Bases de données"));

    auto *valPage = new QWidget;
    valPage->setObjectName(QStringLiteral("ts__ManufacturerUserData"));
    auto *valLay = new QVBoxLayout(valPage);
    gbInd__Switzerland = new QGroupBox(T("Switzerland", "Suisse"), valPage);
    gbInd__Switzerland->setObjectName(QStringLiteral("gbInd__Switzerland"));
    new QGridLayout(gbInd__Switzerland);
    gbInd__Luxembourg = new QGroupBox(T("Luxembourg", "Luxembourg"), valPage);
    gbInd__Luxembourg->setObjectName(QStringLiteral("gbInd__Luxembourg"));
    new QGridLayout(gbInd__Luxembourg);
    cd__ConcreteCalculator = new QPushButton(T("ConcreteCalculator", "Calculateur de béton"), valPage);
    cd__ConcreteCalculator->setObjectName(QStringLiteral("cd__ConcreteCalculator"));
    valLay->addWidget(gbInd__Switzerland);
    valLay->addWidget(gbInd__Luxembourg);
    auto *calcLine = new QHBoxLayout;
    calcLine->addWidget(cd__ConcreteCalculator);
    calcLine->addStretch(1);
    valLay->addLayout(calcLine);
    valLay->addStretch(1);
    pcPages->addTab(valPage, T("ManufacturerUserData", "Données fabricant/utilisateur"));

    paPicker = new QWidget(split);
    paPicker->setObjectName(QStringLiteral("paPicker"));
    auto *pl = new QVBoxLayout(paPicker);
    auto *top = new QHBoxLayout;
    laMaterialLink = new QLabel(paPicker);
    laMaterialLink->setObjectName(QStringLiteral("laMaterialLink"));
    bbEditOk = new QPushButton(T("Ok", "&Ok"), paPicker);
    bbEditOk->setObjectName(QStringLiteral("bbEditOk"));
    bbEditCancel = new QPushButton(T("Cancel", "&Annuler"), paPicker);
    bbEditCancel->setObjectName(QStringLiteral("bbEditCancel"));
    top->addWidget(laMaterialLink, 1);
    top->addWidget(bbEditOk);
    top->addWidget(bbEditCancel);
    pl->addLayout(top);
    tvData = new QTreeWidget(paPicker);
    tvData->setObjectName(QStringLiteral("tvData"));
    tvData->setHeaderHidden(true);
    pl->addWidget(tvData, 1);
    paIndicators = new QWidget(paPicker);
    paIndicators->setObjectName(QStringLiteral("paIndicators"));
    auto *ig = new QGridLayout(paIndicators);
    laUnit = new QLabel(paIndicators);
    laUnit->setObjectName(QStringLiteral("laUnit"));
    ig->addWidget(laUnit, 0, 0, 1, 3);
    for (int k = 0; k < 4; ++k) {
        FIndName[size_t(k)] = new QLabel(paIndicators);
        FIndValue[size_t(k)] = new QLabel(paIndicators);
        FIndUnit[size_t(k)] = new QLabel(paIndicators);
        ig->addWidget(FIndName[size_t(k)], k + 1, 0);
        ig->addWidget(FIndValue[size_t(k)], k + 1, 1, Qt::AlignRight);
        ig->addWidget(FIndUnit[size_t(k)], k + 1, 2);
    }
    pl->addWidget(paIndicators);
    // OpenPicker shows the panel, and ShowSelectedEntry shows the indicators once an entry, not a
    // category, is selected.
    paIndicators->hide();
    paPicker->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(T("Ok", "&Ok"), this);
    ok->setObjectName(QStringLiteral("bb__Ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(T("Cancel", "&Annuler"), this);
    cancel->setObjectName(QStringLiteral("bb__Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    main->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        FOk = false;
        reject();
    });
    connect(bbEditOk, &QPushButton::clicked, this, [this] { Guarded(this, [this] { PickerOk(); }); });
    // Hiding is enough to cancel: the code of the version changes only in PickerOk.
    connect(bbEditCancel, &QPushButton::clicked, paPicker, &QWidget::hide);
    connect(tvData, &QTreeWidget::currentItemChanged, this,
            [this] { Guarded(this, [this] { ShowSelectedEntry(); }); });
    connect(ck__InsulationIEco12, &QCheckBox::clicked, this, [this] { UpdateLinkDisplay(); });
    connect(cd__ConcreteCalculator, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { RunConcreteCalculator(); }); });
    split->setSizes({620, 380});
    resize(1000, 640);
}

void TfmLCACodes::LoadReferenceLists()
{
    // One temporary module connected to each version in turn: a connection
    // replaces every table or, when it fails, keeps the previous version,
    // which the version check below skips. Initialising it once saves the
    // absent versions their own start-up.
    TdmLCA tmp;
    tmp.Init(FEnv.lcaFolder, FEnv.predimFolder);
    for (int j = 0; j < 12; ++j) {
        const auto v = FromOrd<TLCADataVersion>(j);
        // Cleared before the connection is tried, so that a version skipped below ends up empty
        // even if an earlier Prepare had filled it.
        FLists[size_t(j)].clear();
        FCategs[size_t(j)].clear();
        FIndicators[size_t(j)] = {};
        // A fresh copy for each version, so the calculation version set for one KBOB list does not
        // carry over to the next list.
        TLCACalcOptions opts = FEnv.calcOptions;
        opts.dataVersion = v;
        if (GetDataBaseOfVersion(v) == TLCADataBase::dbKBOB)
            opts.calcVersion = PairedCalcVersion(v, opts.calcVersion);
        // A version whose tables are not shipped stays empty, without a
        // message: its row still shows, the picker has nothing to offer.
        if (!tmp.Connect(FEnv.lcaFolder, GetDefaultNormOfVersion(v), opts, QString(), FEnv.lang) ||
            tmp.dataVersion() != v)
            continue;
        tmp.SetDicoLang(FEnv.lang);
        FCategs[size_t(j)] = tmp.GetCategoriesXML(QStringLiteral("materials"));
        QList<TLCAMatInfo *> list;
        tmp.FillListofMaterials(list, FEnv.lang, true, false, QString());
        // Each pointer handed over by FillListofMaterials finds its owner here: materials go into
        // the version's list, anything else is deleted at once.
        for (TLCAMatInfo *m : list) {
            if (m->isMat)
                FLists[size_t(j)].emplace_back(m);
            else
                delete m;
        }
        // The module counts indicator positions from 1, FIndicators from 0. A position without an
        // indicator keeps the cleared entry from above.
        for (int p = 1; p <= 4; ++p) {
            if (const TLCAIndicator *ind = tmp.GetIndicatorAtPos(p)) {
                FIndicators[size_t(j)][size_t(p - 1)] = TIndicInfo{
                    ind->abr, QStringLiteral("[") + ind->unity + T("unit", "/unité]"), ind->digits};
            }
        }
    }
}

// Loads the dialog with the values to edit and must run before exec. The caller's objects are only
// read; everything later works on the copies until Return.
void TfmLCACodes::Prepare(const TLCADataVersionLCACode &codes, const QString &ieco12,
                          const QStringList &manuf)
{
    FManuf = manuf;
    LoadReferenceLists();
    // Must be set before BuildRows, which ticks the "identical" boxes from the empty codes.
    FCodes = codes;
    BuildRows();
    // Braces are removed because the table has none: "{886AFB5A-8831-40A5-95C8-314854B40A56}"
    // gives index 8. An empty or unknown GUID gives -1, which leaves the combo box without a
    // selection and the check box off.
    const int item =
        Ieco12Guids().indexOf(ieco12.trimmed().remove(QLatin1Char('{')).remove(QLatin1Char('}')), 0);
    cb__InsulationIeco12->setCurrentIndex(item);
    ck__InsulationIEco12->setChecked(item >= 0);
    BuildValueRows();
    // Runs after the rows are built, so that their widgets already exist when the form is
    // translated.
    if (dmTormeli != nullptr && dmTormeli->dico() != nullptr)
        dmTormeli->dico()->TranslateForm(this);
    // Set again after the form's translation, so that this title is the one that stays.
    setWindowTitle(T("EditLCACodes", "Edition des liens vers les bases de données LCA"));
    pcPages->setCurrentIndex(0);
    // BuildRows leaves the new link labels empty; their first text is written here.
    UpdateLinkDisplay();
}

void TfmLCACodes::BuildRows()
{
    const double dpi = logicalDpiY();
    for (int db = 0; db < 3; ++db) {
        auto *rowsWidget = FGroups[size_t(db)]->findChild<QWidget *>(QStringLiteral("sbRows%1").arg(db));
        auto *grid = static_cast<QGridLayout *>(rowsWidget->layout());
        int count = 0;
        // Counting down puts the newest version at the top of its group, and count is the grid row
        // within that group.
        for (int j = 11; j >= 0; --j) {
            const auto v = FromOrd<TLCADataVersion>(j);
            if (Ord(GetDataBaseOfVersion(v)) != db)
                continue;
            TVersionRow &r = FRows[size_t(j)];
            // The widgets of a row are created on the first call only; a later Prepare reuses them
            // and just resets the boxes.
            if (r.version == nullptr) {
                r.version = new QLabel(QString::fromLatin1(kVersionLabels[j]), rowsWidget);
                r.identical = new QCheckBox(T("IdenticalPrevious", "Idem version précédente"), rowsWidget);
                r.identical->setObjectName(QStringLiteral("ck__IdenticalPrevious"));
                r.link = new QLabel(rowsWidget);
                r.link->setObjectName(QStringLiteral("laLink%1").arg(j));
                r.link->setMinimumWidth(140);
                r.edit = new QPushButton(QStringLiteral("..."), rowsWidget);
                r.edit->setObjectName(QStringLiteral("bbEdit%1").arg(j));
                r.edit->setFixedWidth(32);
                r.unlink = new QPushButton(QStringLiteral("X"), rowsWidget);
                r.unlink->setObjectName(QStringLiteral("bbUnlink%1").arg(j));
                r.unlink->setFixedWidth(32);
                grid->addWidget(r.version, count, 0);
                grid->addWidget(r.identical, count, 1);
                grid->addWidget(r.link, count, 2);
                grid->addWidget(r.edit, count, 3);
                grid->addWidget(r.unlink, count, 4);
                grid->setColumnStretch(2, 1);
                grid->setRowMinimumHeight(count, RowHeight(dpi) - 4);
                connect(r.edit, &QPushButton::clicked, this,
                        [this, v] { Guarded(this, [this, v] { OpenPicker(v); }); });
                connect(r.unlink, &QPushButton::clicked, this, [this, v] { Unlink(v); });
                // Connected to clicked, not toggled: the setChecked calls in BuildRows and
                // SetIdentical must not run the handler, which changes codes and hides the picker.
                connect(r.identical, &QCheckBox::clicked, this, [this, v](bool c) { SetIdentical(v, c); });
            }
            const bool prev = HasPreviousVersion(v);
            r.identical->setVisible(prev);
            // An empty code means "as before" only where there is an earlier version. On the first
            // version of a database the box stays unticked and the row reports a missing link
            // instead.
            r.identical->setChecked(prev && FCodes[v].isEmpty());
            ++count;
        }
        // The third group needs one more row for the insulation line. With a single version at 96
        // dpi it gets 29 + 30 + 20 = 79 from the helper, then 29 and 24 more, 132 in all.
        FGroups[size_t(db)]->setMinimumHeight(DatabaseGroupHeight(count, dpi, db == 2) +
                                              (db == 2 ? RowHeight(dpi) : 0) + 24);
    }
}

// Splits the "name=value" lines into a Swiss and a Luxembourg group and gives each line a number
// field. The rows are sorted for display, so each one keeps the index of its line, and FManuf
// itself stays in its original order.
void TfmLCACodes::BuildValueRows()
{
    const double dpi = logicalDpiY();
    struct TLine {
        int line;
        QString abr;
        double value;
        QString classe;
    };
    std::vector<TLine> swiss, lux;
    for (int i = 0; i < FManuf.size(); ++i) {
        const QString abr = FManuf[i].section(QLatin1Char('='), 0, 0);
        // The value is all that follows the first "="; text that is not a number counts as 0.
        const double value = StrToFloatDefInv(FManuf[i].section(QLatin1Char('='), 1).trimmed(), 0);
        const QString classe = dmLCA != nullptr ? dmLCA->GetIndicatorClassFromAbr(abr) : QString();
        const bool isLux = abr == QLatin1String("Ieco") || abr == QLatin1String("Ieco12") ||
                           abr == QLatin1String("Ienv") || abr == QLatin1String("Iprim");
        (isLux ? lux : swiss).push_back(TLine{i, abr, value, classe});
    }
    // By the first character of the indicator's class; rows without a class
    // come after the others, in list order.
    const auto byClass = [](const TLine &a, const TLine &b) {
        // With classes "B", none and "A" the order becomes "A", "B", none.
        if (a.classe.isEmpty() != b.classe.isEmpty())
            return b.classe.isEmpty();
        return !a.classe.isEmpty() && a.classe.at(0) < b.classe.at(0);
    };
    // The sort must be stable: lines whose classes start with the same character compare as equal
    // and should keep their list order.
    std::stable_sort(swiss.begin(), swiss.end(), byClass);
    std::stable_sort(lux.begin(), lux.end(), byClass);
    FValueRows.clear();
    for (QGroupBox *g : {gbInd__Switzerland, gbInd__Luxembourg}) {
        const auto &lines = g == gbInd__Switzerland ? swiss : lux;
        auto *grid = static_cast<QGridLayout *>(g->layout());
        int row = 0;
        for (const TLine &l : lines) {
            const QString unit = dmLCA != nullptr ? dmLCA->GetIndicatorUnitFromAbr(l.abr) : QString();
            // Without the LCA module there is no unit to show, and three decimals are the starting
            // point.
            const int digits = dmLCA != nullptr ? dmLCA->GetIndicatorDigitsFromAbr(l.abr) : 3;
            auto *edit = new TNumericEdit(g);
            edit->setObjectName(QStringLiteral("enManufValue_") + l.abr);
            edit->SetValueType(TNumericEdit::vtFloat);
            edit->SetFloatFormat(TNumericEdit::ffFixed);
            edit->SetDecimal(ShownDecimals(digits, l.value));
            edit->SetValueRange(TNumericEdit::vrAll);
            edit->SetValue(l.value);
            grid->addWidget(new QLabel(l.abr, g), row, 0);
            grid->addWidget(new QLabel(QStringLiteral("[") + unit + QStringLiteral("/kg]"), g), row, 1);
            grid->addWidget(edit, row, 2);
            const int line = l.line;
            const QString abr = l.abr;
            // Connected after the value is set, so filling the field does not rewrite the line: a
            // line the user leaves alone keeps its text exactly as it came in.
            connect(edit, &TNumericEdit::OnChange, this,
                    [this, edit, line, abr] { SetManufLine(line, abr, edit->Value()); });
            FValueRows.push_back(TValueRow{l.abr, l.line, edit});
            ++row;
        }
        // The layout's own hint wins when the computed height is too small for the fields. A group
        // without rows is hidden, so its height does not matter.
        g->setFixedHeight(std::max(ValueGroupHeight(row, dpi), row > 0 ? g->sizeHint().height() : 0));
        g->setVisible(row > 0);
    }
}

// Replaces the whole line, with the number in the same invariant format that BuildValueRows and
// ValueOf parse. An index outside the list is ignored.
void TfmLCACodes::SetManufLine(int line, const QString &abr, double value)
{
    if (line >= 0 && line < FManuf.size())
        FManuf[line] = abr + QLatin1Char('=') + FloatToStrInv(value);
}

QStringList TfmLCACodes::ValueRowNames(bool luxembourg) const
{
    QStringList out;
    // The group is recognised by the field's parent, so the fields must stay direct children of
    // their group box. The names come in display order, not in the order of FManuf.
    for (const TValueRow &r : FValueRows)
        if ((r.edit->parentWidget() == gbInd__Luxembourg) == luxembourg)
            out << r.abr;
    return out;
}

// Reads the working lines rather than the fields, so it gives the value that would be returned.
// The name must match in case; a missing name gives 0.
double TfmLCACodes::ValueOf(const QString &abr) const
{
    for (const QString &l : FManuf)
        if (l.section(QLatin1Char('='), 0, 0) == abr)
            return StrToFloatDefInv(l.section(QLatin1Char('='), 1), 0);
    return 0;
}

// Searches backwards for the nearest version of the same database that has a link of its own, and
// gives -1 when there is none. If versions 10 and 9 are ticked as identical and 8 holds a GUID,
// the answer for 11 is 8. A version marked "-" in between is stepped over and does not end the
// search.
int TfmLCACodes::FindPreviousLinkedVersion(int j) const
{
    const TLCADataBase db = GetDataBaseOfVersion(FromOrd<TLCADataVersion>(j));
    for (int w = j - 1; w >= 0; --w) {
        const auto wv = FromOrd<TLCADataVersion>(w);
        if (GetDataBaseOfVersion(wv) != db)
            continue;
        const QCheckBox *box = FRows[size_t(w)].identical;
        if (IsLinkGuid(FCodes[wv]) && box != nullptr && !box->isChecked())
            return w;
    }
    return -1;
}

QString TfmLCACodes::EntryName(int j, const QString &guid) const
{
    for (const auto &m : FLists[size_t(j)])
        if (m->guid.compare(guid, Qt::CaseInsensitive) == 0)
            return m->name;
    return QString();
}

bool TfmLCACodes::ListHas(int j, const QString &guid) const
{
    // Guards against an unresolved code matching an entry that has no GUID.
    if (guid.isEmpty())
        return false;
    for (const auto &m : FLists[size_t(j)])
        if (m->guid.compare(guid, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TfmLCACodes::LinkText(TLCADataVersion v) const
{
    const TVersionRow &r = FRows[size_t(Ord(v))];
    return r.link != nullptr ? r.link->text() : QString();
}

// Null until BuildRows has created the rows, as for the two buttons below.
QCheckBox *TfmLCACodes::IdenticalBox(TLCADataVersion v) const
{
    return FRows[size_t(Ord(v))].identical;
}

QPushButton *TfmLCACodes::EditButton(TLCADataVersion v) const
{
    return FRows[size_t(Ord(v))].edit;
}

QPushButton *TfmLCACodes::UnlinkButton(TLCADataVersion v) const
{
    return FRows[size_t(Ord(v))].unlink;
}

// Refreshes all rows instead of the one that changed, because a row ticked as identical depends on
// the codes of earlier versions: linking or unlinking one version can change the text of several
// later ones.
void TfmLCACodes::UpdateLinkDisplay()
{
    QTreeWidgetItem *sel = tvData->currentItem();
    const bool isEntry = sel != nullptr && sel->data(0, kRoleGuid).isValid();
    bbEditOk->setEnabled(isEntry);
    bbEditCancel->setEnabled(isEntry);
    // The calculator is offered only in an LCA project that uses version 6 or 6.2 of the 2022
    // data.
    cd__ConcreteCalculator->setEnabled(FEnv.isLCA &&
                                       (FEnv.projectVersion == TLCADataVersion::datKBOB2022v6 ||
                                        FEnv.projectVersion == TLCADataVersion::datKBOB2022v62));
    for (int j = 0; j < 12; ++j) {
        TVersionRow &r = FRows[size_t(j)];
        if (r.link == nullptr)
            continue;
        const auto v = FromOrd<TLCADataVersion>(j);
        const bool checked = r.identical->isChecked();
        // A ticked row takes its code from an earlier version, so it has nothing of its own to
        // pick or remove.
        r.edit->setEnabled(!checked);
        r.unlink->setEnabled(!checked);
        QString resolved;
        GetLCACodeForDataVersion(FCodes, v, false, resolved);
        QString text;
        bool red = false;
        // An unticked row with an empty code is a row just unticked, or a first version never
        // linked; both show as having no link, like "-".
        if (!checked && (FCodes[v] == QLatin1String("-") || FCodes[v].isEmpty())) {
            text = T("LCAnoLink", "Aucun lien!");
            red = true;
        } else if (checked && FindPreviousLinkedVersion(j) < 0) {
            text = T("LCALinkNoPrevious", "Lien précédent non défini!");
            red = true;
        } else if (!checked || ListHas(j, resolved)) {
            text = EntryName(j, resolved);
        } else {
            text = T("LCALinkNotExists", "Matériau n'existant plus!");
            red = true;
        }
        r.link->setText(text);
        r.link->setStyleSheet(red ? QStringLiteral("color: red;")
                                  : QStringLiteral("color: palette(highlight);"));
    }
}

// Fills the tree for one version: the categories first, then the entries below them, then the
// selection of the entry now linked. A version whose tables could not be loaded gives an empty
// tree.
void TfmLCACodes::OpenPicker(TLCADataVersion v)
{
    const int j = Ord(v);
    paPicker->show();
    tvData->clear();
    XmlDocument doc;
    std::vector<QTreeWidgetItem *> categories; // tree order
    if (!FCategs[size_t(j)].isEmpty())
        doc.loadFromString(FCategs[size_t(j)]);
    if (doc.root() != nullptr) {
        // A std::function rather than a plain lambda, because it calls itself for the nested
        // categories.
        std::function<void(const XmlElement *, QTreeWidgetItem *)> add = [&](const XmlElement *e,
                                                                             QTreeWidgetItem *parent) {
            for (XmlElement *c : e->children(u"category")) {
                const QString name = c->attributeValue(u"name");
                QString text = name;
                if (parent == nullptr) {
                    const QString kbob = c->attributeValue(u"kbob_id");
                    // Only top categories show their number. Three characters are followed by one
                    // space and shorter ones by three, so that the names line up roughly: "012
                    // name", "01   name".
                    if (!kbob.isEmpty())
                        text = kbob + (kbob.size() == 3 ? QStringLiteral(" ") : QStringLiteral("   ")) + name;
                }
                auto *item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvData);
                item->setText(0, text);
                item->setData(0, kRoleId, c->attributeValue(u"id"));
                categories.push_back(item);
                add(c, item);
            }
        };
        add(doc.root(), nullptr);
    }
    // Added after the categories so that it comes last, and left out of their list: entries reach
    // it through isOld alone, whatever their category. It is deleted below when nothing was put in
    // it.
    auto *obsolete = new QTreeWidgetItem(tvData);
    obsolete->setText(0, T("obsoleteMaterials", "Matériaux obsolètes (à ne plus utiliser)"));
    obsolete->setData(0, kRoleId, QStringLiteral("99"));
    QTreeWidgetItem *remembered = nullptr;
    const auto &list = FLists[size_t(j)];
    for (size_t i = 0; i < list.size(); ++i) {
        const TLCAMatInfo &m = *list[i];
        QTreeWidgetItem *parent = nullptr;
        if (m.isOld) {
            parent = obsolete;
        } else {
            for (QTreeWidgetItem *c : categories)
                if (c->data(0, kRoleId).toString() == m.categID) {
                    parent = c;
                    break;
                }
        }
        // An entry whose category is not in the tree is not offered.
        if (parent == nullptr)
            continue;
        auto *item = new QTreeWidgetItem(parent);
        item->setText(0, m.kbob_id.isEmpty()
                             ? m.name
                             : m.name + QStringLiteral(" (") + m.kbob_id + QStringLiteral(")"));
        item->setData(0, kRoleGuid, m.guid);
        // An index into the version's list, valid because the lists change only in Prepare.
        item->setData(0, kRoleEntry, int(i));
        if (m.guid.compare(FCodes[v], Qt::CaseInsensitive) == 0)
            remembered = item;
    }
    if (obsolete->childCount() == 0)
        delete obsolete;
    // Must be set before setCurrentItem below: the selection change calls ShowSelectedEntry, which
    // uses the stored entry index in the list of FVersionEditing. With the old version still set,
    // it would read the wrong list.
    FVersionEditing = v;
    tvData->collapseAll();
    if (remembered != nullptr) {
        tvData->setCurrentItem(remembered);
        tvData->scrollToItem(remembered);
        tvData->setFocus();
    }
    laMaterialLink->setText(T("LCACodeForVersion", "Lien LCA pour ") + VersionFullName(v));
    for (int k = 0; k < 4; ++k) {
        FIndName[size_t(k)]->setText(FIndicators[size_t(j)][size_t(k)].name);
        FIndUnit[size_t(k)]->setText(FIndicators[size_t(j)][size_t(k)].unity);
    }
    // Called directly as well, because without a linked entry no selection is made, and the
    // indicators of an earlier pick have to go.
    ShowSelectedEntry();
}

void TfmLCACodes::ShowSelectedEntry()
{
    QTreeWidgetItem *sel = tvData->currentItem();
    const int j = Ord(FVersionEditing);
    // Categories carry no entry index, so selecting one hides the indicators.
    if (sel == nullptr || !sel->data(0, kRoleEntry).isValid()) {
        paIndicators->hide();
    } else {
        // The impacts are counted from 1 and the labels from 0. The decimals are those of the
        // edited version's indicators, not of the project's.
        const TLCAMatInfo &m = *FLists[size_t(j)][size_t(sel->data(0, kRoleEntry).toInt())];
        laUnit->setText(m.unitRef);
        for (int k = 0; k < 4; ++k)
            FIndValue[size_t(k)]->setText(
                RoundDigitsToStr(m.impacts[k + 1], FIndicators[size_t(j)][size_t(k)].digits));
        paIndicators->show();
    }
    // The selection also decides whether the picker's buttons are enabled, which is settled there.
    UpdateLinkDisplay();
}

void TfmLCACodes::PickerOk()
{
    QTreeWidgetItem *sel = tvData->currentItem();
    // Checked again although the button is disabled without an entry, so a direct call cannot
    // store an empty code, which would mean "as the previous version".
    if (sel == nullptr || !sel->data(0, kRoleGuid).isValid())
        return;
    FCodes[FVersionEditing] = sel->data(0, kRoleGuid).toString();
    UpdateLinkDisplay();
    paPicker->hide();
}

void TfmLCACodes::Unlink(TLCADataVersion v)
{
    // Not cleared: an empty code would stand for the previous version's link, and the next Prepare
    // would tick the box.
    FCodes[v] = QStringLiteral("-");
    UpdateLinkDisplay();
}

void TfmLCACodes::SetIdentical(TLCADataVersion v, bool checked)
{
    // A click has already changed the box; this serves direct calls, and setChecked does not emit
    // clicked, so the handler is not entered again.
    if (QCheckBox *box = IdenticalBox(v); box != nullptr && box->isChecked() != checked)
        box->setChecked(checked);
    // Unticking does not bring the old code back. The row then has no link until an entry is
    // picked, and Confirm stores "-" if none is.
    if (checked)
        FCodes[v].clear();
    UpdateLinkDisplay();
    // The picker may be open for this very version; taking an entry there would store a code under
    // a ticked box, and Confirm would clear it again.
    paPicker->hide();
}

// Replaces the Swiss manufacturer values with those of a calculated concrete. Nothing changes when
// the user cancels or when no values per kilogram can be given.
void TfmLCACodes::RunConcreteCalculator()
{
    if (!SelectConcrete)
        return;
    TLCAInventory inv;
    if (!SelectConcrete(inv))
        return;
    inv.Calc();
    const std::optional<TLCAImpact> perKg = Concrete::PerKgForCodesEditor(inv);
    if (!perKg)
        return;
    const QList<QPair<const char *, double>> values = {{"NRE", perKg->CEDnre},
                                                       {"CED", perKg->CEDtot},
                                                       {"GWP", perKg->GWP},
                                                       {"UBP", perKg->UBP},
                                                       {"CBIO", perKg->Cbio}};
    // Only lines that already exist are filled; a result without a matching row is dropped, and no
    // line is added to FManuf.
    for (TValueRow &r : FValueRows) {
        if (r.edit->parentWidget() != gbInd__Switzerland)
            continue;
        for (const auto &v : values)
            if (r.abr.compare(QLatin1String(v.first), Qt::CaseInsensitive) == 0) {
                // Keeps the field's change signal from writing the line while decimals and value
                // are being set; the exact result is stored by the SetManufLine call below.
                const QSignalBlocker block(r.edit);
                const int digits = dmLCA != nullptr ? dmLCA->GetIndicatorDigitsFromAbr(r.abr) : 3;
                r.edit->SetDecimal(ShownDecimals(digits, v.second));
                r.edit->SetValue(v.second);
                SetManufLine(r.line, r.abr, v.second);
            }
    }
}

// Brings codes and boxes into agreement before closing: a ticked row ends with an empty code, an
// unticked row without a code with "-", and a picked GUID stays. Without this an unticked row
// would come back ticked the next time.
void TfmLCACodes::Confirm()
{
    for (int j = 0; j < 12; ++j) {
        const TVersionRow &r = FRows[size_t(j)];
        if (r.identical == nullptr)
            continue;
        const auto v = FromOrd<TLCADataVersion>(j);
        if (!HasPreviousVersion(v)) // the box is not shown: the code stays
            continue;
        if (r.identical->isChecked())
            FCodes[v].clear();
        else if (FCodes[v].isEmpty())
            FCodes[v] = QStringLiteral("-");
    }
    // The insulation type needs both the tick and a selected item; otherwise an empty text is
    // returned, which clears an earlier type.
    FIeco12 = ck__InsulationIEco12->isChecked() && cb__InsulationIeco12->currentIndex() >= 0
                  ? cb__InsulationIeco12->currentData().toString()
                  : QString();
    // Set before the dialog closes, because Return tests it as soon as exec is back.
    FOk = true;
    accept();
}

// Without a confirmation the three arguments keep what the caller passed in.
void TfmLCACodes::Return(TLCADataVersionLCACode &codes, QString &ieco12, QStringList &manuf) const
{
    if (!FOk)
        return;
    codes = FCodes;
    ieco12 = FIeco12;
    manuf = FManuf;
}

bool TfmLCACodes::EditLCACodes(TLCADataVersionLCACode &codes, QString &ieco12, QStringList &manuf)
{
    Prepare(codes, ieco12, manuf);
    // Cleared before each run, so closing the window by Escape or its frame counts as a cancel and
    // an earlier confirmation has no effect.
    FOk = false;
    exec();
    Return(codes, ieco12, manuf);
    return FOk;
}

namespace
{

class TProgramLCACodesEditor final : public ILCACodesEditor
{
  public:
    bool EditLCACodes(TLCADataVersionLCACode &codes, QString &luxInsulation, QStringList &manufData,
                      QWidget *parent) override
    {
        // A new dialog for each call: the reference lists are loaded again each time and released
        // when it returns.
        TfmLCACodes form(parent);
        return form.EditLCACodes(codes, luxInsulation, manufData);
    }
};

} // namespace

// The scope is built on *FEditor, so FEditor must be declared before FScope in the class.
// Destruction in reverse order then ends the scope while the editor it refers to still exists.
TLCACodesEditorInstall::TLCACodesEditorInstall()
    : FEditor(std::make_unique<TProgramLCACodesEditor>()),
      FScope(std::make_unique<TScopedHost<ILCACodesEditor>>(*FEditor))
{
}

TLCACodesEditorInstall::~TLCACodesEditorInstall() = default;
