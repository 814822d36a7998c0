/*
 * Runs the window where a concrete recipe is picked, edited and turned into life-cycle results.
 * Two tables hold the recipes, generic and user, and FGeneric says which one is shown; ShowRecord
 * carries the current record into the controls, while PostControls and CommitInput carry edits
 * back into the user table. Nearly every change then ends in UpdateConcreteResults, which rebuilds
 * the inventory, the pie, its legend and the five result labels. FLoading is raised while controls
 * are filled by code, so that their signals do not write to the tables or recompute.
 * SelectConcrete and ShowConcrete run the window and save the recipes and colours after it closes.
 */
#include "ui/materials/ConcreteForm.h"

#include "ui/materials/ConcreteRecipe.h"
#include "ui/materials/MaterialSearch.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"
#include "core/ui/AppStorage.h"
#include "core/ui/MainForm.h"
#include "core/ui/UpperServices.h"

#include "common/AppTexts.h"
#include "common/LanguageLocale.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/WindowSize.h"
#include "materials/MaterialListUser.h"
#include "meImpacts/dmLCA.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Text in the interface language. The identifiers are plain ASCII, but the French texts hold
// accents and are UTF-8: read as Latin-1, an "é" would come out as two characters.
QString T(const char *ident, const char *french)
{
    return AppTexts().Translate(QString::fromLatin1(ident), QString::fromUtf8(french));
}

// How one component of the recipe looks: its French caption, the identifier of its translation,
// the object name of its colour button, which is also part of its storage key, and its starting
// colour.
struct TComponentUi {
    const char *caption;
    const char *ident;
    const char *colourName;
    QColor colour;
};
// The index is shared: entry i here belongs to entry i of Concrete::kComponents, kLorry, kTrain,
// FColours, FQuantity, FLorry and FTrain, and it is also the position used for captions and pie
// colours. An entry moved here alone would put captions and colours on the wrong quantities.
const TComponentUi kUi[10] = {
    {"Gravier naturel, rond", "ConcreteGravelRound", "colGravelRound", QColor(128, 128, 128)},
    {"Gravier naturel, concassé", "ConcreteGravelCrushed", "colGravelCrushed", QColor(192, 192, 192)},
    {"Sable", "ConcreteSand", "colSand", QColor(255, 255, 0)},
    {"Aggregats recyclés, béton", "ConcreteRecC", "colRecC", QColor(166, 202, 240)},
    {"Aggregats recyclés, mixtes", "ConcreteRecM", "colRecM", QColor(128, 128, 0)},
    {"Ciment", "ConcreteCement", "colCement", QColor(192, 220, 192)},
    {"Cendres volantes", "ConcreteFlyAsh", "colFlyAsh", QColor(128, 0, 0)},
    {"Eau", "ConcreteWater", "colWater", QColor(0, 255, 255)},
    {"Adjuvants reducteurs d'eau, superplastifiants", "ConcreteReduce", "colReduce", QColor(255, 0, 255)},
    {"Autres adjuvants", "ConcreteOtherAdd", "colOtherAdd", QColor(64, 64, 64)},
};
// Field names of the lorry distances, by component index. Water (index 7) has none: the null entry
// means that no transport boxes are built, and each loop over the transport fields has to test for
// it.
const char *const kLorry[10] = {"lorry_gravelRound", "lorry_gravelCrushed", "lorry_sand",   "lorry_RecC",
                                "lorry_RecM",        "lorry_cement",        "lorry_flyAsh", nullptr,
                                "lorry_reduce",      "lorry_OtherAdd"};
// Field names of the train distances, null at the same index as kLorry, because BuildUi tests
// kLorry alone before it creates both boxes. The spelling differs in places (flyAsh, FlyAsh) and
// is to be kept, as FieldCaption compares these names with case.
const char *const kTrain[10] = {"train_gravelRound", "train_gravelCrushed", "train_sand",   "train_RecC",
                                "train_RecM",        "train_cement",        "train_FlyAsh", nullptr,
                                "train_Reduce",      "train_OtherAdd"};

const char *kComponentsField(int i)
{
    return Concrete::kComponents[size_t(i)].field;
}

// Key of a stored colour, built on the button's object name. Renaming a button in kUi therefore
// loses the colour a user had saved under the old name.
QString StorageKey(const char *button)
{
    return QStringLiteral("forms\\TfmConcrete\\") + QString::fromLatin1(button) + QStringLiteral(".Color");
}

// The colour as one integer with red in the lowest byte: the yellow of the sand, (255, 255, 0),
// gives 255 + 255 * 256 = 65535. Transparency is dropped.
int ToWin(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The reverse of ToWin: 65535 gives back (255, 255, 0). Bits above the lowest 24 are ignored, so
// any stored integer yields a valid colour.
QColor FromWin(int v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The one text form of a number in the input boxes. CommitInput compares a box with this form to
// see whether it was edited, so every box must be filled through it.
QString ShowNumber(double v)
{
    return FloatToStrInv(v);
}

// Rounds for display through TdmTormeli when its instance exists, else through the plain helper,
// so that the window also works without that module.
QString Rounded(double v, int digits)
{
    return dmTormeli != nullptr ? TdmTormeli::RoundedFloatToStr(v, digits) : RoundDigitsToStr(v, digits);
}

// Sets the colour twice on the button: in the style sheet for drawing, and as a property from
// which the QColor can be read back without parsing the style.
void SetButtonColour(QPushButton *b, const QColor &c)
{
    b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    b->setProperty("colour", c);
}

} // namespace

// Gathers the folders, the language and the services the form works with. The form itself reads
// them from FEnv only, so another caller can hand in an environment of its own.
TConcreteEnvironment TConcreteEnvironment::FromProgram(QWidget *owner)
{
    TConcreteEnvironment env;
    env.programFolder = AppFolder();
    env.userFolder = TdmTormeli::GetOptionsFolder(optLocation_user, false);
    if (dmTormeli != nullptr)
        env.lang = dmTormeli->ActiveLang();
    // The owner may be any widget inside the main window: the parents are climbed until a TfmMain
    // is met. Without one, the storage and the results service are left unset, and the form tests
    // both before use.
    for (QWidget *w = owner; w != nullptr; w = w->parentWidget())
        if (auto *main = qobject_cast<TfmMain *>(w)) {
            env.storage = &main->AppStorage();
            env.results = &main->Results();
            break;
        }
    return env;
}

// The order matters: the colours are settled first because BuildUi paints the buttons with them,
// and LoadTables comes last because it fills the controls BuildUi creates.
TfmConcrete::TfmConcrete(QWidget *parent, const TConcreteEnvironment &env) : QDialog(parent), FEnv(env)
{
    setObjectName(QStringLiteral("fmConcrete"));
    for (int i = 0; i < 10; ++i)
        FColours[size_t(i)] = kUi[i].colour;
    // Index 10 is the infrastructure share and index 11 the reinforcing steel, after the ten
    // components. In the inventory the steel has position 13, which ComponentColour and
    // SetComponentColour translate.
    FColours[10] = Qt::white;
    FColours[11] = Qt::red;
    if (FEnv.storage != nullptr) {
        for (int i = 0; i < 12; ++i) {
            const char *name = i < 10 ? kUi[i].colourName : (i == 10 ? "colInfra" : "colSteel");
            // The starting colour is passed as the default, so a colour that was never stored
            // stays as set above.
            FColours[size_t(i)] =
                FromWin(FEnv.storage->ReadInteger(StorageKey(name), ToWin(FColours[size_t(i)])));
        }
    }
    BuildUi();
    LoadTables();
}

TfmConcrete::~TfmConcrete()
{
    // The boxes lose their focus while the window is taken apart: nothing
    // is taken from them any more.
    for (QWidget *w : findChildren<QWidget *>())
        w->removeEventFilter(this);
}

void TfmConcrete::BuildUi()
{
    setWindowTitle(T("fmConcrete", "Creation d'un béton"));
    auto *main = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    rbDefaultConcrete = new QRadioButton(T("DefaultConcrete", "Bétons génériques"), this);
    rbDefaultConcrete->setObjectName(QStringLiteral("rb__DefaultConcrete"));
    lbDefault = new QListWidget(this);
    lbDefault->setObjectName(QStringLiteral("lbDefault"));
    rbUserConcrete = new QRadioButton(T("UserConcrete", "Vos bétons"), this);
    rbUserConcrete->setObjectName(QStringLiteral("rb__UserConcrete"));
    lbUser = new QListWidget(this);
    lbUser->setObjectName(QStringLiteral("lbUser"));
    auto *nd = new QHBoxLayout;
    bbNew = new QPushButton(T("NewConcrete", "Nouveau"), this);
    bbNew->setObjectName(QStringLiteral("bb__NewConcrete"));
    bbDelete = new QPushButton(T("DeleteConcrete", "Supprimer"), this);
    bbDelete->setObjectName(QStringLiteral("bb__DeleteConcrete"));
    nd->addWidget(bbNew);
    nd->addWidget(bbDelete);
    left->addWidget(rbDefaultConcrete);
    left->addWidget(lbDefault, 1);
    left->addWidget(rbUserConcrete);
    left->addWidget(lbUser, 1);
    left->addLayout(nd);
    main->addLayout(left, 2);

    auto *mid = new QVBoxLayout;
    auto *head = new QGridLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    cb__ConcreteUse = new QComboBox(this);
    cb__ConcreteUse->setObjectName(QStringLiteral("cb__ConcreteUse"));
    cb__ConcreteUse->addItem(T("ConcreteUseBuilding", "Bâtiment"), QStringLiteral("building"));
    cb__ConcreteUse->addItem(T("ConcreteUseCivil", "Génie civil"), QStringLiteral("civil"));
    cb__ConcreteUse->addItem(T("ConcreteUsePiles", "Pieux"), QStringLiteral("piles"));
    cbNpk = new QComboBox(this);
    cbNpk->setObjectName(QStringLiteral("cbNpk"));
    // The same text serves as caption and as data: ShowRecord finds the entry by its data, and
    // PostControls stores the data.
    for (const char *n : {"NPK A", "NPK B", "NPK C"})
        cbNpk->addItem(QString::fromLatin1(n), QString::fromLatin1(n));
    cbCementType = new QComboBox(this);
    cbCementType->setObjectName(QStringLiteral("cbCementType"));
    // The cement types on offer are the UVEK rows that carry a cementID. Without that table the
    // list stays empty, and PostControls then leaves the recipe's cement type untouched.
    if (dmLCA != nullptr && dmLCA->mtUVEK() != nullptr && dmLCA->mtUVEK()->Active()) {
        TMemTable &u = *dmLCA->mtUVEK();
        for (int r = 0; r < u.TotalRecordCount(); ++r) {
            const QString id = u.PhysicalRecord(r).AsString(QStringLiteral("cementID"));
            if (!id.isEmpty())
                cbCementType->addItem(id, id);
        }
    }
    head->addWidget(new QLabel(T("ConcreteName", "Nom"), this), 0, 0);
    head->addWidget(edName, 0, 1, 1, 3);
    head->addWidget(new QLabel(T("ConcreteUse", "Utilisation"), this), 1, 0);
    head->addWidget(cb__ConcreteUse, 1, 1);
    head->addWidget(cbNpk, 1, 2);
    head->addWidget(new QLabel(T("CementType", "Type de ciment"), this), 2, 0);
    head->addWidget(cbCementType, 2, 1);
    mid->addLayout(head);

    auto *comp = new QGroupBox(T("ConcreteComposition", "Composition"), this);
    comp->setObjectName(QStringLiteral("gb__ConcreteComposition"));
    auto *cg = new QGridLayout(comp);
    // The headings take two lines over their narrow fields: the form keeps
    // a small screen's width.
    const auto heading = [comp, cg](const QString &text, int column) {
        auto *l = new QLabel(text, comp);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        cg->addWidget(l, 0, column);
    };
    heading(T("QuantityPerM3", "Quantité par m³"), 2);
    heading(T("TransportLorry", "Transport en camion [km]"), 3);
    heading(T("TransportTrain", "Transport en train [km]"), 4);
    // Creates an input box and installs this window as its event filter, through which its number
    // is taken on leaving the box or on Enter.
    const auto makeEdit = [this, comp](const QString &name) {
        auto *e = new QLineEdit(comp);
        e->setObjectName(name);
        e->setMaximumWidth(90);
        e->installEventFilter(this);
        return e;
    };
    for (int i = 0; i < 10; ++i) {
        auto *colour = new QPushButton(comp);
        colour->setObjectName(QString::fromLatin1(kUi[i].colourName));
        colour->setFixedSize(20, 20);
        SetButtonColour(colour, FColours[size_t(i)]);
        FColourButtons[size_t(i)] = colour;
        cg->addWidget(colour, i + 1, 0);
        cg->addWidget(new QLabel(T(kUi[i].ident, kUi[i].caption), comp), i + 1, 1);
        FQuantity[size_t(i)] = makeEdit(QStringLiteral("edQ_") + QString::fromLatin1(kComponentsField(i)));
        cg->addWidget(FQuantity[size_t(i)], i + 1, 2);
        // Water gets no transport boxes, so FLorry and FTrain hold null at its index.
        if (kLorry[i] != nullptr) {
            FLorry[size_t(i)] = makeEdit(QStringLiteral("ed_") + QString::fromLatin1(kLorry[i]));
            FTrain[size_t(i)] = makeEdit(QStringLiteral("ed_") + QString::fromLatin1(kTrain[i]));
            cg->addWidget(FLorry[size_t(i)], i + 1, 3);
            cg->addWidget(FTrain[size_t(i)], i + 1, 4);
        }
    }
    mid->addWidget(comp);

    auto *steel = new QGroupBox(T("ReinforcingSteel", "Acier d'armature"), this);
    steel->setObjectName(QStringLiteral("gb__ReinforcingSteel"));
    auto *sg = new QGridLayout(steel);
    rbSteelKgM3 = new QRadioButton(QStringLiteral("[kg/m³]"), steel);
    rbSteelKgM3->setObjectName(QStringLiteral("rbSteelKgM3"));
    rbSteelPercent = new QRadioButton(T("PercentVolume", "[% volume]"), steel);
    rbSteelPercent->setObjectName(QStringLiteral("rbSteelPercent"));
    edSteelKgM3 = new QLineEdit(steel);
    edSteelKgM3->setObjectName(QStringLiteral("edSteelKgM3"));
    edSteelKgM3->installEventFilter(this);
    edSteelPercent = new QLineEdit(steel);
    edSteelPercent->setObjectName(QStringLiteral("edSteelPercent"));
    edSteelPercent->installEventFilter(this);
    auto *colInfra = new QPushButton(steel);
    colInfra->setObjectName(QStringLiteral("colInfra"));
    // This button is never shown or laid out, but it has to exist: the colour loops run over
    // twelve buttons, and SetComponentColour restyles the one at index 10.
    colInfra->hide();
    FColourButtons[10] = colInfra;
    auto *colSteel = new QPushButton(steel);
    colSteel->setObjectName(QStringLiteral("colSteel"));
    colSteel->setFixedSize(20, 20);
    SetButtonColour(colSteel, FColours[11]);
    SetButtonColour(colInfra, FColours[10]);
    FColourButtons[11] = colSteel;
    sg->addWidget(colSteel, 0, 0);
    sg->addWidget(edSteelKgM3, 0, 1);
    sg->addWidget(rbSteelKgM3, 0, 2);
    sg->addWidget(edSteelPercent, 0, 3);
    sg->addWidget(rbSteelPercent, 0, 4);
    mid->addWidget(steel);
    // Pairs each box with the field it edits. CommitInputs goes through this list in order, so the
    // order also decides which of several refusals is reported: by component quantity, lorry,
    // train, and the steel at the end.
    for (int i = 0; i < 10; ++i) {
        FInputs.append({FQuantity[size_t(i)], QString::fromLatin1(kComponentsField(i))});
        if (kLorry[i] != nullptr) {
            FInputs.append({FLorry[size_t(i)], QString::fromLatin1(kLorry[i])});
            FInputs.append({FTrain[size_t(i)], QString::fromLatin1(kTrain[i])});
        }
    }
    FInputs.append({edSteelKgM3, QStringLiteral("steelKgM3")});
    FInputs.append({edSteelPercent, QStringLiteral("steelPercentVol")});
    laInputMessage = new QLabel(this);
    laInputMessage->setObjectName(QStringLiteral("laInputMessage"));
    laInputMessage->setWordWrap(true);
    laInputMessage->setStyleSheet(QStringLiteral("color: #C00000;"));
    laInputMessage->hide();
    mid->addWidget(laInputMessage);
    mid->addStretch(1);
    main->addLayout(mid, 3);

    auto *right = new QVBoxLayout;
    rbManufOnly = new QRadioButton(T("ManufOnly", "Fabrication uniquement"), this);
    rbManufOnly->setObjectName(QStringLiteral("rb__ManufOnly"));
    rbManufElim = new QRadioButton(T("ManufElim", "Fabrication + élimination"), this);
    rbManufElim->setObjectName(QStringLiteral("rb__ManufElim"));
    // Three separate choices share the window: each needs its own group.
    auto *recipeGroup = new QButtonGroup(this);
    // Radio buttons with the same parent exclude one another by default. Without these groups,
    // choosing a recipe source would clear the choice of manufacture or elimination.
    recipeGroup->addButton(rbDefaultConcrete);
    recipeGroup->addButton(rbUserConcrete);
    auto *elimGroup = new QButtonGroup(this);
    elimGroup->addButton(rbManufOnly);
    elimGroup->addButton(rbManufElim);
    rbManufElim->setChecked(true);
    right->addWidget(rbManufOnly);
    right->addWidget(rbManufElim);
    auto *rg = new QGridLayout;
    const char *resIdents[5][3] = {{"ConcreteDensity", "Masse volumique", "[kg/m³]"},
                                   {"NRE", "NRE", "[kWh/m³]"},
                                   {"CED", "CED", "[kWh/m³]"},
                                   {"GWP", "GWP", "[kg CO2-eq/m³]"},
                                   {"UBP", "UBP", "[UBP/m³]"}};
    // The rows are density, NRE, CED, GWP and UBP. UpdateConcreteResults and ResultText address
    // FResults by these same numbers, so a row moved here has to be moved there too. Only the
    // first caption is translated; the others are abbreviations.
    for (int r = 0; r < 5; ++r) {
        rg->addWidget(
            new QLabel(r == 0 ? T(resIdents[r][0], resIdents[r][1]) : QString::fromLatin1(resIdents[r][1]),
                       this),
            r, 0);
        FResults[size_t(r)] = new QLabel(this);
        FResults[size_t(r)]->setObjectName(QStringLiteral("laResult%1").arg(r));
        FResults[size_t(r)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FResults[size_t(r)]->setFrameShape(QFrame::StyledPanel);
        rg->addWidget(FResults[size_t(r)], r, 1);
        rg->addWidget(new QLabel(QString::fromUtf8(resIdents[r][2]), this), r, 2);
    }
    right->addLayout(rg);
    cbIndicator = new QComboBox(this);
    cbIndicator->setObjectName(QStringLiteral("cbIndicator"));
    cbIndicator->addItems(
        {QStringLiteral("GWP"), QStringLiteral("NRE"), QStringLiteral("CED"), QStringLiteral("UBP")});
    right->addWidget(cbIndicator);
    chPie = new QWidget(this);
    chPie->setObjectName(QStringLiteral("chPie"));
    chPie->setMinimumSize(280, 240);
    new QVBoxLayout(chPie);
    right->addWidget(chPie, 1);
    laPieLegend = new QLabel(this);
    laPieLegend->setObjectName(QStringLiteral("laPieLegend"));
    laPieLegend->setWordWrap(true);
    laPieLegend->setTextFormat(Qt::RichText);
    right->addWidget(laPieLegend);
    auto *buttons = new QGridLayout;
    bb__AddMaterial = new QPushButton(T("AddMaterial", "Créer matériau"), this);
    bb__AddMaterial->setObjectName(QStringLiteral("bb__AddMaterial"));
    bb__Report = new QPushButton(T("Report", "Rapport"), this);
    bb__Report->setObjectName(QStringLiteral("bb__Report"));
    bb__Close = new QPushButton(T("Close", "&Fermer"), this);
    bb__Close->setObjectName(QStringLiteral("bb__Close"));
    bb__OK = new QPushButton(QStringLiteral("OK"), this);
    bb__OK->setObjectName(QStringLiteral("bb__OK"));
    bb__Cancel = new QPushButton(T("Cancel", "Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    buttons->addWidget(bb__AddMaterial, 0, 0);
    buttons->addWidget(bb__Report, 0, 1);
    buttons->addWidget(bb__Close, 1, 1);
    buttons->addWidget(bb__OK, 1, 0);
    buttons->addWidget(bb__Cancel, 1, 1);
    // Choosing a concrete shows its own buttons in place of these.
    bb__OK->hide();
    bb__Cancel->hide();
    right->addLayout(buttons);
    main->addLayout(right, 3);

    // Wraps a handler so that it runs through Guarded. The handler is captured by value because
    // the connection outlives this method.
    const auto guard = [this](auto fn) { return [this, fn] { Guarded(this, fn); }; };
    connect(rbDefaultConcrete, &QRadioButton::clicked, this, guard([this] { UseGeneric(true); }));
    connect(rbUserConcrete, &QRadioButton::clicked, this, guard([this] { UseGeneric(false); }));
    // Unlike clicked or activated, this signal also fires when code sets the row, as FillLists
    // does; the FLoading test keeps such a change from selecting a record.
    connect(lbDefault, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FLoading)
            Guarded(this, [this, row] { SelectRow(true, row); });
    });
    connect(lbUser, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FLoading)
            Guarded(this, [this, row] { SelectRow(false, row); });
    });
    connect(bbNew, &QPushButton::clicked, this, guard([this] { NewRecipe(); }));
    connect(bbDelete, &QPushButton::clicked, this, guard([this] { DeleteRecipe(); }));
    connect(bb__AddMaterial, &QPushButton::clicked, this, guard([this] { AddMaterial(); }));
    connect(bb__Report, &QPushButton::clicked, this, guard([this] { Report(); }));
    connect(bb__Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb__OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbManufOnly, &QRadioButton::clicked, this, guard([this] { SetWithElimination(false); }));
    connect(rbManufElim, &QRadioButton::clicked, this, guard([this] { SetWithElimination(true); }));
    // textActivated comes only from the user's choice, so the setCurrentText in SetPieIndicator
    // does not lead back here.
    connect(cbIndicator, &QComboBox::textActivated, this,
            [this](const QString &t) { Guarded(this, [this, t] { SetPieIndicator(t); }); });
    connect(rbSteelKgM3, &QRadioButton::clicked, this, guard([this] { SetSteelUnit(0); }));
    connect(rbSteelPercent, &QRadioButton::clicked, this, guard([this] { SetSteelUnit(1); }));
    // textEdited is not sent for setText, so showing another recipe does not write its name back.
    // Each key typed posts the name at once.
    connect(edName, &QLineEdit::textEdited, this, guard([this] { PostControls(); }));
    for (QComboBox *c : {cb__ConcreteUse, cbNpk, cbCementType})
        connect(c, &QComboBox::activated, this, guard([this] {
                    PostControls();
                    UpdateConcreteControls();
                    UpdateConcreteResults();
                }));
    for (int i = 0; i < 12; ++i) {
        QPushButton *b = FColourButtons[size_t(i)];
        connect(b, &QPushButton::clicked, this, [this, i, b] {
            const QColor c = QColorDialog::getColor(FColours[size_t(i)], this);
            // A cancelled colour dialog returns an invalid colour, and the old one stays.
            if (c.isValid()) {
                FColours[size_t(i)] = c;
                SetButtonColour(b, c);
                if (i != 11) // the steel colour is read at the next redraw
                    Guarded(this, [this] { UpdateConcreteResults(); });
            }
        });
    }
    // No button answers Enter for another (keyPressEvent); only OK, when
    // choosing, is the default (SelectConcrete); the inputs keep Enter to
    // themselves.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // These controls are not in FInputs, so the filter takes no number from them. It is installed
    // only to swallow Enter, which would otherwise reach the window's default button.
    for (QWidget *w : {static_cast<QWidget *>(edName), static_cast<QWidget *>(cb__ConcreteUse),
                       static_cast<QWidget *>(cbNpk), static_cast<QWidget *>(cbCementType),
                       static_cast<QWidget *>(cbIndicator)})
        w->installEventFilter(this);
    ResizeWithinScreen(this, QSize(1180, 640));
}

void TfmConcrete::LoadTables()
{
    // Raised by hand around the filling and lowered before the update calls below:
    // UpdateConcreteResults returns at once while it is set, and the results would stay empty.
    FLoading = true;
    Concrete::LoadRecipes(kbmRecipesDef, Concrete::GenericRecipesFile(FEnv.programFolder));
    Concrete::LoadRecipes(kbmRecipes, Concrete::UserRecipesFile(FEnv.userFolder));
    // Files written before every new recipe got an id of its own may hold
    // one id several times.
    Concrete::GiveRecipesOwnIds(kbmRecipes, kbmRecipesDef);
    // The window opens on the user's own recipes when there are any, else on the generic ones.
    FGeneric = kbmRecipes.IsEmpty();
    rbDefaultConcrete->setChecked(FGeneric);
    rbUserConcrete->setChecked(!FGeneric);
    FillLists();
    FLoading = false;
    ShowRecord();
    UpdateConcreteControls();
    UpdateConcreteResults();
}

// Rebuilds both lists in the order of their tables. A row is the record number minus one, so the
// lists must not be sorted or filtered without changing SelectRow as well.
void TfmConcrete::FillLists()
{
    // The flag is saved and put back instead of being cleared, because LoadTables calls this while
    // it holds the flag itself.
    const bool was = FLoading;
    FLoading = true;
    const QString field = Concrete::NameFieldOfLang(FEnv.lang);
    for (auto [table, list] : {std::pair{&kbmRecipesDef, lbDefault}, std::pair{&kbmRecipes, lbUser}}) {
        list->clear();
        const int cur = table->RecNo();
        for (int r = 0; r < table->RecordCount(); ++r)
            list->addItem(table->RecordAt(r).AsString(field));
        // Record numbers start at 1 and rows at 0: record 3 is row 2.
        list->setCurrentRow(cur - 1);
    }
    FLoading = was;
}

// Moves a table to the record of a list row. Qt reports row -1 when a list has no current row;
// that and rows past the end are ignored.
void TfmConcrete::SelectRow(bool generic, int row)
{
    TMemTable &t = generic ? kbmRecipesDef : kbmRecipes;
    if (row < 0 || row >= t.RecordCount())
        return;
    t.SetRecNo(row + 1);
    // The other table's record is moved as well, but nothing is redrawn for it: it becomes visible
    // when UseGeneric switches over.
    if (generic == FGeneric) {
        ShowRecord();
        UpdateConcreteControls();
        UpdateConcreteResults();
    }
}

// Switches between the generic and the user recipes and redraws everything. The radio buttons are
// set here too because NewRecipe and DeleteRecipe call this without a click.
void TfmConcrete::UseGeneric(bool generic)
{
    FGeneric = generic;
    rbDefaultConcrete->setChecked(generic);
    rbUserConcrete->setChecked(!generic);
    ShowRecord();
    UpdateConcreteResults();
    UpdateConcreteControls();
}

// Fills the controls from the current record. With an empty table the texts are blank, the numbers
// 0 and the steel unit kg/m³.
void TfmConcrete::ShowRecord()
{
    const bool was = FLoading;
    FLoading = true;
    TMemTable &t = Current();
    const bool has = !t.IsEmpty();
    const auto text = [&](const char *f) {
        return has ? t.FieldByName(QString::fromLatin1(f))->AsString() : QString();
    };
    const auto num = [&](const QString &f) {
        // A null number is shown as 0, which is also how CommitInput reads it when it looks for a
        // change.
        return has && !t.FieldByName(f)->IsNull() ? ShowNumber(t.FieldByName(f)->AsFloat())
                                                  : QStringLiteral("0");
    };
    edName->setText(has ? t.FieldByName(Concrete::NameFieldOfLang(FEnv.lang))->AsString() : QString());
    // A stored value the list does not offer gives index -1, an empty selection. PostControls
    // skips such a list, so the unknown value is kept in the recipe.
    cb__ConcreteUse->setCurrentIndex(cb__ConcreteUse->findData(text("use")));
    cbNpk->setCurrentIndex(cbNpk->findData(text("npk")));
    cbCementType->setCurrentIndex(cbCementType->findData(text("cementType")));
    for (int i = 0; i < 10; ++i) {
        FQuantity[size_t(i)]->setText(num(QString::fromLatin1(kComponentsField(i))));
        if (FLorry[size_t(i)] != nullptr) {
            FLorry[size_t(i)]->setText(num(QString::fromLatin1(kLorry[i])));
            FTrain[size_t(i)]->setText(num(QString::fromLatin1(kTrain[i])));
        }
    }
    edSteelKgM3->setText(num(QStringLiteral("steelKgM3")));
    edSteelPercent->setText(num(QStringLiteral("steelPercentVol")));
    const int unit = has ? t.FieldByName(QStringLiteral("steelunit"))->AsInteger() : 0;
    rbSteelKgM3->setChecked(unit == 0);
    rbSteelPercent->setChecked(unit == 1);
    FLoading = was;
    // A refusal belongs to the recipe it was typed in and ends with it. ShowInputMessage then
    // checks the stored values of the recipe now shown.
    FRefusal.clear();
    ShowInputMessage();
}

// Caption of an inventory position: 0 to 9 are the components, 10 the infrastructure and 13 the
// steel. Any other position gives an empty text.
QString TfmConcrete::PositionCaption(int position)
{
    if (position >= 0 && position < 10)
        return T(kUi[position].ident, kUi[position].caption);
    if (position == 10)
        return T("ConcreteBase", "Infrastructure, fournitures et déchets");
    if (position == 13)
        return T("ReinforcingSteel", "Acier d'armature");
    return {};
}

// Readable name of a recipe field for the messages. For instance "lorry_sand" matches at index 2
// and gives, in French, "Sable - Transport en camion [km]". An unknown field is returned as it is.
QString TfmConcrete::FieldCaption(const QString &field) const
{
    for (int i = 0; i < 10; ++i) {
        if (field == QLatin1String(kComponentsField(i)))
            return PositionCaption(i);
        if (kLorry[i] != nullptr && field == QLatin1String(kLorry[i]))
            return PositionCaption(i) + QStringLiteral(" - ") +
                   T("TransportLorry", "Transport en camion [km]");
        if (kTrain[i] != nullptr && field == QLatin1String(kTrain[i]))
            return PositionCaption(i) + QStringLiteral(" - ") +
                   T("TransportTrain", "Transport en train [km]");
    }
    if (field == QLatin1String("steelKgM3"))
        return PositionCaption(13) + QStringLiteral(" [kg/m³]");
    if (field == QLatin1String("steelPercentVol"))
        return PositionCaption(13) + QLatin1Char(' ') + T("PercentVolume", "[% volume]");
    return field;
}

// The refusal message for the stored recipe as a whole, empty when every value is accepted. It
// covers values that never passed through an input box, such as those loaded from a file.
QString TfmConcrete::RecipeRefusal() const
{
    const QString field = Concrete::FirstRefusedField(FGeneric ? kbmRecipesDef : kbmRecipes);
    if (field.isEmpty())
        return {};
    return T("ConcreteRecipeRefused",
             "La recette contient une valeur négative ou hors limites (%field%) : aucun matériau "
             "ne peut en être créé.")
        .replace(QLatin1String("%field%"), FieldCaption(field));
}

void TfmConcrete::ShowInputMessage()
{
    // What was just typed and refused comes before a bad value already stored. The label is hidden
    // when there is neither.
    const QString text = FRefusal.isEmpty() ? RecipeRefusal() : FRefusal;
    laInputMessage->setText(text);
    laInputMessage->setVisible(!text.isEmpty());
}

// The common condition for writing to a recipe: no filling in progress, the user table shown, a
// record present and not marked readonly. The emptiness test stands before the field is read.
bool TfmConcrete::RecipeEditable() const
{
    return !FLoading && !FGeneric && !kbmRecipes.IsEmpty() &&
           !kbmRecipes.FieldByName(QStringLiteral("readonly"))->AsBoolean();
}

// The name and the lists into the current user recipe, posted.
void TfmConcrete::PostControls()
{
    if (!RecipeEditable())
        return;
    TMemTable &t = kbmRecipes;
    t.Edit();
    t.FieldByName(Concrete::NameFieldOfLang(FEnv.lang))->SetAsString(edName->text());
    // Without a selection the field is left alone, so that a value missing from the list is not
    // overwritten with an empty text.
    if (cb__ConcreteUse->currentIndex() >= 0)
        t.FieldByName(QStringLiteral("use"))->SetAsString(cb__ConcreteUse->currentData().toString());
    if (cbNpk->currentIndex() >= 0)
        t.FieldByName(QStringLiteral("npk"))->SetAsString(cbNpk->currentData().toString());
    if (cbCementType->currentIndex() >= 0)
        t.FieldByName(QStringLiteral("cementType"))->SetAsString(cbCementType->currentData().toString());
    t.Post();
    // Only the text of the current row is changed. This runs at each key typed in the name, where
    // FillLists would rebuild both lists.
    if (QListWidgetItem *item = lbUser->currentItem())
        item->setText(edName->text());
}

// Takes one box into the user recipe and returns false only when the text is refused. A recipe
// that cannot be edited counts as success, so CommitInputs does not stop AddMaterial for a generic
// concrete.
bool TfmConcrete::CommitInput(QLineEdit *edit, const QString &field)
{
    if (!RecipeEditable())
        return true;
    TMemTable &t = kbmRecipes;
    const TMemField *stored = t.FieldByName(field);
    const double before = stored->IsNull() ? 0 : stored->AsFloat();
    const QString typed = edit->text();
    // An untouched box posts nothing and leaves a message standing. After Enter the box already
    // holds this form, so leaving it afterwards does not take the value twice or wipe the refusal
    // just shown.
    if (typed == ShowNumber(before))
        return true;
    const double maximum = Concrete::InputMaximum(field);
    const QString unit = Concrete::InputUnit(field);
    const std::optional<double> value = Concrete::ReadInput(typed, maximum);
    // The box shows what the recipe keeps: the value taken, or the one from
    // before the edit.
    edit->setText(ShowNumber(value ? *value : before));
    // With 300 stored and "abc" typed, no value is read, the box goes back to 300 and the message
    // below quotes both. The typed text was copied before this line because setText replaces it.
    if (!value) {
        FRefusal = T("ConcreteInputOutOfRange",
                     "%field% : « %text% » n'est pas un nombre entre 0 et %max%. La valeur %old% est gardée.")
                       .replace(QLatin1String("%field%"), FieldCaption(field))
                       .replace(QLatin1String("%text%"), typed.trimmed())
                       .replace(QLatin1String("%max%"),
                                ShowNumber(maximum) +
                                    (unit == QLatin1String("%") ? QString() : QStringLiteral(" ")) + unit)
                       .replace(QLatin1String("%old%"), ShowNumber(before));
        ShowInputMessage();
        return false;
    }
    // A null field counts as 0 in the comparison, yet an accepted 0 is still written, so that the
    // field then holds a real number.
    if (stored->IsNull() || *value != before) {
        t.Edit();
        t.FieldByName(field)->SetAsFloat(*value);
        t.Post();
    }
    FRefusal.clear();
    ShowInputMessage();
    return true;
}

// Takes every box, even after a refusal, so that the valid entries are not lost. Returns whether
// all were accepted.
bool TfmConcrete::CommitInputs()
{
    // The first refusal is the one said, whatever the boxes after it take.
    QString refusal;
    for (const auto &[edit, field] : std::as_const(FInputs))
        if (!CommitInput(edit, field) && refusal.isEmpty())
            refusal = FRefusal;
    if (refusal.isEmpty())
        return true;
    FRefusal = refusal;
    ShowInputMessage();
    return false;
}

// Installed on the input boxes, the name and the lists. Leaving a box only takes its number and
// the event travels on, whereas Enter is consumed here.
bool TfmConcrete::eventFilter(QObject *watched, QEvent *event)
{
    // A number is taken when its box is left (or Enter is pressed), never
    // key by key: typing 99999 passes through 9999, which a limit of 7850
    // would refuse and leave 999 behind.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    bool leaves = event->type() == QEvent::FocusOut;
    bool enter = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        leaves = enter;
    }
    if (edit != nullptr && leaves && !FLoading)
        for (const auto &[box, field] : std::as_const(FInputs))
            if (box == edit) {
                // A plain copy, because a C++17 lambda cannot capture the structured binding
                // itself.
                const QString name = field;
                Guarded(this, [this, edit, name] {
                    CommitInput(edit, name);
                    UpdateConcreteControls();
                    UpdateConcreteResults();
                });
                break;
            }
    // Enter in an input takes what was typed and nothing more: it never
    // reaches a button of the window (a new recipe, or OK closing the
    // choice).
    if (enter)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfmConcrete::keyPressEvent(QKeyEvent *event)
{
    // Enter on a button presses that button, never OK in its stead; on a
    // radio button it does nothing. Elsewhere (the lists of recipes) it
    // presses the default button, OK when choosing a concrete.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Both ways out of this branch accept the event without calling QDialog, whose own
        // handling of Enter would press the default button.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget())) {
            if (auto *push = qobject_cast<QPushButton *>(button);
                push && push->isVisible() && push->isEnabled())
                push->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// Sets the unit in which the steel is given: 0 for kg/m³, 1 for percent of volume. What is still
// in the controls is taken first, while the box of the old unit is the one in use.
void TfmConcrete::SetSteelUnit(int unit)
{
    if (RecipeEditable()) {
        PostControls();
        CommitInputs();
        kbmRecipes.Edit();
        kbmRecipes.FieldByName(QStringLiteral("steelunit"))->SetAsInteger(unit);
        kbmRecipes.Post();
    }
    rbSteelKgM3->setChecked(unit == 0);
    rbSteelPercent->setChecked(unit == 1);
    UpdateConcreteControls();
    UpdateConcreteResults();
}

// Enables only what the current recipe allows. An empty table counts as readonly, which also
// spares reading a field without a record.
void TfmConcrete::UpdateConcreteControls()
{
    lbDefault->setEnabled(FGeneric);
    lbUser->setEnabled(!FGeneric);
    TMemTable &t = Current();
    const bool ro = t.IsEmpty() || t.FieldByName(QStringLiteral("readonly"))->AsBoolean();
    const int unit = t.IsEmpty() ? 0 : t.FieldByName(QStringLiteral("steelunit"))->AsInteger();
    for (QWidget *w : {static_cast<QWidget *>(edName), static_cast<QWidget *>(cb__ConcreteUse),
                       static_cast<QWidget *>(cbNpk), static_cast<QWidget *>(cbCementType),
                       static_cast<QWidget *>(bbDelete), static_cast<QWidget *>(rbSteelKgM3),
                       static_cast<QWidget *>(rbSteelPercent)})
        w->setEnabled(!ro);
    for (int i = 0; i < 10; ++i)
        for (QLineEdit *e : {FQuantity[size_t(i)], FLorry[size_t(i)], FTrain[size_t(i)]})
            if (e != nullptr)
                e->setEnabled(!ro);
    // Only the box of the chosen unit can be edited; the other keeps its stored number, which is
    // used again when the unit is switched back.
    edSteelKgM3->setEnabled(!ro && unit == 0);
    edSteelPercent->setEnabled(!ro && unit == 1);
}

// The inventory of the recipe shown, not yet calculated: the methods here that read its density or
// impacts call Calc() on it first. The UVEK table may be null and is passed on as such.
TLCAInventory TfmConcrete::BuildConcreteInventory() const
{
    TMemTable *uvek = dmLCA != nullptr ? dmLCA->mtUVEK() : nullptr;
    return Concrete::BuildConcreteInventory(FGeneric ? kbmRecipesDef : kbmRecipes, uvek, FEnv.lang);
}

// Colour of an inventory position, where position 13, the steel, is kept at index 11. Positions
// without a colour of their own are white.
QColor TfmConcrete::ComponentColour(int position) const
{
    if (position >= 0 && position <= 10)
        return FColours[size_t(position)];
    if (position == 13)
        return FColours[11];
    return Qt::white;
}

// Changes the stored colour and the button together, but redraws nothing: the pie and its legend
// follow at the next UpdateConcreteResults.
void TfmConcrete::SetComponentColour(int position, const QColor &c)
{
    const int i = position == 13 ? 11 : position;
    if (i < 0 || i > 11)
        return;
    FColours[size_t(i)] = c;
    SetButtonColour(FColourButtons[size_t(i)], c);
}

// Recomputes all that is shown from the stored recipe, not from the boxes, so typed numbers must
// have been committed before. The pie is made from the inventory alone; the choice of elimination
// changes only the result labels.
void TfmConcrete::UpdateConcreteResults()
{
    if (FLoading)
        return;
    TLCAInventory inv = BuildConcreteInventory();
    inv.Calc();
    // Elimination for the full density, the mass of one cubic metre, so that it can be added to
    // the impacts shown per m³ below.
    const TLCAEntry elim = Concrete::CalcEliminationEntry(inv.density);
    const QList<Concrete::TPieSlice> slices =
        Concrete::PieSlices(inv, FPieIndicator, [this](int pos) { return ComponentColour(pos); });
    FPie.clear();
    FPieLeftOut.clear();
    QList<TChartEntry> entries;
    QList<QColor> colours;
    for (const Concrete::TPieSlice &s : slices) {
        const QString caption = PositionCaption(s.position);
        // A pie has no room for a negative share: such a slice is named
        // under the pie instead.
        if (s.value < 0) {
            FPieLeftOut.append({caption, s.value});
            continue;
        }
        FPie.append({caption, s.value});
        // Added together with the FPie entry, after the negative slices were skipped: the legend
        // relies on colours[i] belonging to FPie[i].
        colours << s.colour;
        TChartEntry e;
        e.Name = caption;
        e.Colour = ToWin(s.colour);
        // The value is already that of the chosen indicator. It fills all four places, so the pie
        // is the same whichever of them is drawn.
        e.Impacts = {s.value, s.value, s.value, s.value};
        entries << e;
    }
    // Without the results service no chart is drawn, while the legend and the figures below are
    // still updated.
    if (FEnv.results != nullptr) {
        TChartEntriesParams p;
        p.Type = 2;
        p.PerM2 = false;
        p.ShowValues = true;
        p.Title = Concrete::PieTitle(FPieIndicator);
        FEnv.results->DrawChartEntries({chPie}, entries, p);
    }
    // The legend names every slice (the white one of the plant included) and
    // what the pie leaves out.
    double total = 0;
    // The total leaves out the negative slices, so the shares add up to 100 apart from rounding.
    // Slices of 30, 60, 10 and -5 total 100: the legend says 30, 60 and 10 %, and the -5 is named
    // below it.
    for (const auto &slice : std::as_const(FPie))
        total += slice.second;
    QStringList legend;
    for (int i = 0; i < FPie.size(); ++i)
        legend << QStringLiteral("<span style=\"background-color:%1; border:1px solid gray;\">"
                                 "&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2 %3&nbsp;%")
                      .arg(colours[i].name(), FPie[i].first.toHtmlEscaped(),
                           total > 0 ? Rounded(FPie[i].second / total * 100, 1) : QStringLiteral("-"));
    // A total of 0 shows dashes in the legend, which avoids a division by zero.
    QString text = legend.join(QStringLiteral("<br>"));
    if (!FPieLeftOut.isEmpty()) {
        QStringList out;
        for (const auto &slice : std::as_const(FPieLeftOut))
            out << slice.first.toHtmlEscaped() + QLatin1Char(' ') + Rounded(slice.second, 3);
        text += QStringLiteral("<br><i>") +
                T("ConcretePieLeftOut", "Non représentés (valeur négative) :").toHtmlEscaped() +
                QLatin1Char(' ') + out.join(QStringLiteral(", ")) + QStringLiteral("</i>");
    }
    laPieLegend->setText(text);
    const TLCAImpact shown = FWithElim ? inv.impact + elim.impact : inv.impact;
    FResults[0]->setText(Rounded(inv.density, 0));
    FResults[1]->setText(Rounded(shown.CEDnre, 1));
    FResults[2]->setText(Rounded(shown.CEDtot, 1));
    FResults[3]->setText(Rounded(shown.GWP, 3));
    FResults[4]->setText(Rounded(shown.UBP, 0));
}

// The text of a result label by name, rounded as displayed. The names stand in the order of
// FResults; an unknown one gives an empty text.
QString TfmConcrete::ResultText(const char *what) const
{
    const QString w = QString::fromLatin1(what);
    const QStringList names = {"density", "NRE", "CED", "GWP", "UBP"};
    const int i = int(names.indexOf(w));
    return i >= 0 ? FResults[size_t(i)]->text() : QString();
}

// Includes or leaves out the elimination in the result labels. The radio buttons are set as well,
// so that a call from code leaves the window consistent.
void TfmConcrete::SetWithElimination(bool on)
{
    FWithElim = on;
    rbManufElim->setChecked(on);
    rbManufOnly->setChecked(!on);
    UpdateConcreteControls();
    UpdateConcreteResults();
}

void TfmConcrete::SetPieIndicator(const QString &abr)
{
    FPieIndicator = abr;
    cbIndicator->setCurrentText(abr);
    UpdateConcreteResults();
}

// Adds a user recipe as a copy of the one shown, generic or not, and switches to it. With no
// recipe to copy, the new record starts with only the fields set below.
void TfmConcrete::NewRecipe()
{
    TMemTable &src = Current();
    QVariantList values;
    if (!src.IsEmpty())
        for (int f = 0; f < src.FieldCount(); ++f)
            values << src.Field(f)->Value();
    const QString id = Concrete::NewRecipeId({&kbmRecipesDef, &kbmRecipes});
    kbmRecipes.Append();
    for (int f = 0; f < values.size(); ++f)
        kbmRecipes.Field(f)->SetValue(values[f]);
    // Set after the copy, which brought along the source's id, names and readonly mark: the copy
    // needs an id of its own, and a readonly generic recipe has to become editable.
    kbmRecipes.FieldByName(QStringLiteral("id"))->SetAsString(id);
    kbmRecipes.FieldByName(QStringLiteral("readonly"))->SetAsBoolean(false);
    kbmRecipes.FieldByName(QStringLiteral("name_fr"))->SetAsString(QStringLiteral("nouveau"));
    kbmRecipes.FieldByName(QStringLiteral("name_de"))->SetAsString(QStringLiteral("neu"));
    kbmRecipes.FieldByName(QStringLiteral("name_en"))->SetAsString(QStringLiteral("new"));
    kbmRecipes.FieldByName(QStringLiteral("name_it"))->SetAsString(QStringLiteral("nuovo"));
    kbmRecipes.Post();
    FGeneric = false;
    FillLists();
    UseGeneric(false);
}

// Only a user recipe can be deleted, and only after the user confirms. When it was the last one,
// the window stays on the user side with blank fields.
void TfmConcrete::DeleteRecipe()
{
    if (FGeneric || kbmRecipes.IsEmpty())
        return;
    if (AskUser(T("msgWarnDeleteConcrete", "Voulez-vous vraiement supprimer ce béton?"), mtWarning,
                mbOKCancel) != mrOk)
        return;
    kbmRecipes.Delete();
    FillLists();
    UseGeneric(false);
}

void TfmConcrete::AddMaterial()
{
    // A material never carries a refused value: a box still being edited is
    // taken first, and a refusal is said once before anything is made (the
    // boxes then show what the recipe kept).
    if (!CommitInputs()) {
        // Kept in a local copy because FRefusal is cleared before the dialog, so that the message
        // does not stay under the boxes as well.
        const QString refusal = FRefusal;
        FRefusal.clear();
        ShowInputMessage();
        UpdateConcreteResults();
        ShowUserError(refusal);
        return;
    }
    // Catches the values CommitInputs lets pass because they were not edited, such as one loaded
    // from a file or standing in a generic recipe.
    if (const QString refused = RecipeRefusal(); !refused.isEmpty()) {
        ShowUserError(refused);
        return;
    }
    TLCAInventory inv = BuildConcreteInventory();
    inv.Calc();
    // Elimination for a density of 1 here, not for the concrete's own density as in
    // UpdateConcreteResults.
    const TLCAEntry elim = Concrete::CalcEliminationEntry(1);
    const QStringList values = Concrete::ManufValuesForMaterial(inv, elim.impact);
    // The density needs its own test: a NaN is not greater than 0 and would slip past the second
    // condition. A density of 0 without values is let through.
    if (!std::isfinite(inv.density) || (values.isEmpty() && inv.density > 0)) {
        ShowUserError(T("ConcreteNotFinite", "Les impacts de ce béton ne sont pas des nombres finis : aucun "
                                             "matériau n'en est créé."));
        return;
    }
    TSimpleMatEditRec rec;
    // The material takes a whole number: 2412.6 becomes 2413.
    rec.Density = std::round(inv.density);
    const QString name = edName->text();
    // The one name typed is used for all four entries of the display name.
    rec.display = QStringList{name, name, name, name};
    rec.LCAManufData = values;
    // A handler set in EditMaterial takes the new material over; otherwise the editing window is
    // opened from here.
    if (EditMaterial)
        EditMaterial(rec);
    else
        EditMaterialLCAData(rec, this);
}

// Reports the recipe as stored. A refused entry does not stop it: the recipe kept the earlier
// number, and that is what gets printed.
void TfmConcrete::Report()
{
    CommitInputs();
    TLCAInventory inv = BuildConcreteInventory();
    inv.Calc();
    const TLCAEntry elim = Concrete::CalcEliminationEntry(1);
    // The report prints its numbers in the forms of the interface language.
    const auto vars =
        Concrete::ReportVariables(Current(), cbCementType->currentText(), [](double v, int digits) {
            return TdmTormeli::RoundedFloatToStr(v, digits, ProgramNumberSeparators());
        });
    if (FEnv.results != nullptr)
        FEnv.results->ShowConcreteReport(inv, elim.impact, vars);
}

// Takes the last entries, then writes the user recipes and the twelve colours. The generic recipes
// are not written.
void TfmConcrete::SaveOnClose()
{
    CommitInputs();
    // A record still being edited or inserted is posted before saving, so that its changes are
    // part of the table written to the file.
    if (kbmRecipes.State() == TDataSetState::dsEdit || kbmRecipes.State() == TDataSetState::dsInsert)
        kbmRecipes.Post();
    Concrete::SaveRecipes(kbmRecipes, Concrete::UserRecipesFile(FEnv.userFolder));
    if (FEnv.storage != nullptr)
        for (int i = 0; i < 12; ++i) {
            const char *name = i < 10 ? kUi[i].colourName : (i == 10 ? "colInfra" : "colSteel");
            FEnv.storage->WriteInteger(StorageKey(name), ToWin(FColours[size_t(i)]));
        }
}

// Nothing is saved here, since the buttons end the window through accept or reject. SelectConcrete
// and ShowConcrete save once exec has returned, whichever way it was closed.
void TfmConcrete::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

// Runs the window as a choice, with OK and Cancel. inv is filled even after Cancel and without
// Calc() having been called here, so the caller has to look at the returned code first.
int TfmConcrete::SelectConcrete(TLCAInventory &inv)
{
    bb__Close->hide();
    bb__AddMaterial->hide();
    bb__OK->show();
    bb__Cancel->show();
    // Enter in the recipe lists then confirms the choice; the input boxes keep Enter to themselves
    // through the event filter.
    bb__OK->setDefault(true);
    const int result = exec();
    // Edits to the recipes are kept after Cancel too: Cancel drops the choice, not the changes.
    // This comes before the inventory is built, so that numbers taken at the last moment count.
    Guarded(this, [this] { SaveOnClose(); });
    inv = BuildConcreteInventory();
    return result;
}

// Runs the window for working on recipes, with Close and the button that creates a material. No
// concrete is handed back: inv is reset by Init whatever was done.
int TfmConcrete::ShowConcrete(TLCAInventory &inv)
{
    bb__OK->hide();
    bb__Cancel->hide();
    bb__Close->show();
    bb__AddMaterial->show();
    const int result = exec();
    Guarded(this, [this] { SaveOnClose(); });
    inv.Init();
    return result;
}
