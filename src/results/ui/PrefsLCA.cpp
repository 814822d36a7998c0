/*
 * Lets the user pick the colours of the life-cycle charts from drop-down lists. EditPrefs copies
 * the caller's record into Fprefs, PrefsToControls loads the boxes from it, the modal loop runs,
 * and OK reads the boxes back through ControlsToPrefs before the caller's record is replaced. A
 * TColorBox keeps each colour as item data, holds the "..." entry in last place and remembers the
 * last real colour in FLast. Colours travel as integers with red in the low byte and become a
 * QColor for drawing, naming and the colour dialog.
 */
#include "results/ui/PrefsLCA.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/widgets/Guarded.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Red sits in the lowest byte, so 0x000080 gives QColor(128, 0, 0), the maroon of the list, and
// not a dark blue.
QColor ToQColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Inverse of ToQColor: QColor(0, 0, 128) becomes 128 << 16 = 0x800000. Alpha is dropped, so a
// stored colour is opaque.
int FromQColor(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QIcon ColourIcon(int colour)
{
    QPixmap pix(24, 14);
    pix.fill(ToQColor(colour));
    QPainter p(&pix);
    p.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, so 23
    // by 13 frames the whole 24 by 14 pixmap. The black frame keeps white visible on a white list.
    p.drawRect(0, 0, 23, 13);
    return QIcon(pix);
}

// The standard colours of the lists, as 0x00BBGGRR values, with their
// names (ident "colour" + English name, French default).
struct TStandardColour {
    int value;
    const char *name;
    const char *french;
};
// The table order is the order in the list. The English name is part of the translation key,
// "colourBlack" for the first entry, so renaming one here loses its translation.
constexpr TStandardColour StandardColours[] = {
    {0x000000, "Black", "Noir"},       {0x000080, "Maroon", "Bordeaux"},  {0x008000, "Green", "Vert"},
    {0x008080, "Olive", "Olive"},      {0x800000, "Navy", "Bleu marine"}, {0x800080, "Purple", "Violet"},
    {0x808000, "Teal", "Bleu canard"}, {0x808080, "Gray", "Gris"},        {0xC0C0C0, "Silver", "Argent"},
    {0x0000FF, "Red", "Rouge"},        {0x00FF00, "Lime", "Vert clair"},  {0x00FFFF, "Yellow", "Jaune"},
    {0xFF0000, "Blue", "Bleu"},        {0xFF00FF, "Fuchsia", "Fuchsia"},  {0xFFFF00, "Aqua", "Cyan"},
    {0xFFFFFF, "White", "Blanc"},
};

// A colour the user mixed: a name and the colour as a web colour, not as
// the stored number.
QString CustomColourName(int colour)
{
    // QColor::name() writes red first: the stored 0x0080FF is shown as "#FF8000".
    return AppTexts().Translate(QStringLiteral("colourCustom"), QStringLiteral("Personnalisée")) +
           QStringLiteral(" (") + ToQColor(colour).name().toUpper() + QLatin1Char(')');
}

constexpr int CustomRole = Qt::UserRole + 1;

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    // A colour of the user's, added once shown, is named whole.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The "..." entry does not exist yet, so inserting at count() appends. Later additions must go
    // in front of that entry instead.
    for (const TStandardColour &c : StandardColours)
        AddColour(c.value,
                  AppTexts().Translate(QStringLiteral("colour") + QLatin1String(c.name),
                                       QString::fromUtf8(c.french)),
                  count());
    // This entry carries no item data, which is how Selected() tells it from a colour. It has to
    // stay last: the handler below, IndexOf and SetSelected all take count() - 1 for it.
    addItem(QStringLiteral("..."));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so the
    // SetSelected calls in here do not start the handler again.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index == count() - 1) {
            const QColor chosen = QColorDialog::getColor(ToQColor(FLast), this);
            // A cancelled colour dialog returns an invalid colour. Selecting FLast then moves the
            // box off "..." and back to the colour it had before.
            if (chosen.isValid())
                SetSelected(FromQColor(chosen));
            else
                SetSelected(FLast);
        } else {
            FLast = Selected();
        }
    });
}

// The colour goes into the item's user data, where IndexOf and Selected find it. Once the list is
// built, the position given must not lie behind the "..." entry.
void TColorBox::AddColour(int colour, const QString &name, int at)
{
    insertItem(at, ColourIcon(colour), name, colour);
}

int TColorBox::IndexOf(int colour) const
{
    // The last entry is left out because its missing data would read as 0, which is black.
    for (int i = 0; i < count() - 1; ++i)
        if (itemData(i).toInt() == colour)
            return i;
    return -1;
}

// While "..." is the current entry there is no data to read, and the last real colour is returned
// in its place.
int TColorBox::Selected() const
{
    const QVariant value = currentData();
    return value.isValid() ? value.toInt() : FLast;
}

// A colour already listed is reused, so setting the same custom colour twice leaves one entry. A
// fresh box has 16 standard colours and "..." at index 16; a first custom colour is inserted at 16
// and pushes "..." to 17.
void TColorBox::SetSelected(int colour)
{
    int index = IndexOf(colour);
    if (index < 0) {
        index = count() - 1;
        AddColour(colour, CustomColourName(colour), index);
        setItemData(index, true, CustomRole);
    }
    setCurrentIndex(index);
    FLast = colour;
}

// Builds the window but does not load Fprefs into the boxes: PrefsToControls does that, called by
// EditPrefs. Until then each box shows its first entry, black.
Tfm__PrefsLCA::Tfm__PrefsLCA(QWidget *parent) : QDialog(parent), Fprefs(LCAPrefsDefault())
{
    setObjectName(QStringLiteral("fm__PrefsLCA"));
    setWindowTitle(QStringLiteral("Préférences"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    pcPrefs = new QTabWidget(this);
    pcPrefs->setObjectName(QStringLiteral("pcPrefs"));

    ts__LifeCycle = new QWidget;
    ts__LifeCycle->setObjectName(QStringLiteral("ts__LifeCycle"));
    // The materials above the energy, the technical installations beside
    // them: the names of custom colours have room on a small screen.
    auto *lc = new QGridLayout(ts__LifeCycle);
    // The box is a reference to one of the window's own pointer members, so the helper below can
    // create the widget and store it in that member in one step.
    struct TRow {
        TColorBox *&box;
        const char *name, *labelName, *label;
    };
    struct TPlace {
        int row, column, rows;
    };
    // Builds one titled group with a label and a colour box per row, and places it in the tab's
    // grid. The place gives grid row, grid column and the number of rows spanned: {0, 1, 2} puts
    // the installations beside both other groups.
    auto group = [this, lc](const char *name, const char *caption, TPlace place,
                            std::initializer_list<TRow> rows) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), ts__LifeCycle);
        box->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(box);
        int r = 0;
        for (const TRow &row : rows) {
            auto *label = new QLabel(QString::fromUtf8(row.label), box);
            label->setObjectName(QString::fromLatin1(row.labelName));
            row.box = new TColorBox(box);
            row.box->setObjectName(QString::fromLatin1(row.name));
            grid->addWidget(label, r, 0);
            grid->addWidget(row.box, r, 1);
            ++r;
        }
        // After the loop r is the first unused row; giving it the spare height keeps the colour
        // rows together at the top.
        grid->setRowStretch(r, 1);
        lc->addWidget(box, place.row, place.column, place.rows, 1);
    };
    group("gb__Materials", "Matériaux", {0, 0, 1},
          {{colorBoxConstruction, "colorBoxConstruction", "la__Construction", "Construction"},
           {colorBoxTransport, "colorBoxTransport", "la__Transport", "Transport"},
           {colorBoxReplacement, "colorBoxReplacement", "la__Replacement", "Remplacement"},
           {colorBoxElimination, "colorBoxElimination", "la__Elimination", "Elimination"},
           {ColorBoxTotalMaterials, "ColorBoxTotalMaterials", "la__TotalMaterials", "Total"}});
    group("gb__Energy", "Energie", {1, 0, 1},
          {{colorboxHEating, "colorboxHEating", "la__Heating", "Chauffage"},
           {colorBoxCooling, "colorBoxCooling", "la__Electricity", "Electricité"},
           {colorBoxECS, "colorBoxECS", "la__ECS", "ECS"},
           {colorBoxLighting, "colorBoxLighting", "la__Lighting", "Eclairage"},
           {colorBoxVentilation, "colorBoxVentilation", "la__Ventilation", "Ventilation"},
           {colorBoxEquipment, "colorBoxEquipment", "la__ElecEquipment", "Equip.électrique"},
           {colorBoxTotalEnergies, "colorBoxTotalEnergies", "la__TotalEnergies", "Total"}});
    group("gb__TechnicalInstallations", "Installations techniques", {0, 1, 2},
          {{colorBoxEquipProd, "colorBoxEquipProd", "la__Production", "Production"},
           {colorBoxEquipDistrib, "colorBoxEquipDistrib", "la__Distribution", "Distribution"},
           {colorBoxEquipSanitary, "colorBoxEquipSanitary", "la__Sanitary", "Sanitary"},
           {colorBoxEquipElectrical, "colorBoxEquipElectrical", "la__Electrical", "Electrical"},
           {colorBoxEquipVentilation, "colorBoxEquipVentilation", "la__TecVentilation", "Ventilation"},
           {colorBoxEquipSTC, "colorBoxEquipSTC", "la__STC", "STC"},
           {colorBoxEquipPV, "colorBoxEquipPV", "la__PV", "PV"},
           {ColorBoxTotalEquipment, "ColorBoxTotalEquipment", "la__TotalEquipment", "Total"}});
    pcPrefs->addTab(ts__LifeCycle, QStringLiteral("Cycle de vie"));

    ts__ElementsAndMaterials = new QWidget;
    ts__ElementsAndMaterials->setObjectName(QStringLiteral("ts__ElementsAndMaterials"));
    auto *em = new QGridLayout(ts__ElementsAndMaterials);
    for (int i = 1; i <= 25; ++i) {
        auto *label = new QLabel(QStringLiteral("Couleur") + QString::number(i), ts__ElementsAndMaterials);
        label->setObjectName(QStringLiteral("laColor") + QString::number(i));
        auto *box = new TColorBox(ts__ElementsAndMaterials);
        // The 25th object name is written with a small b, "colorboxMateriau25", unlike the 24
        // before it. Whoever looks a box up by name has to follow this spelling.
        box->setObjectName(
            (i == 25 ? QStringLiteral("colorboxMateriau") : QStringLiteral("colorBoxMateriau")) +
            QString::number(i));
        // Nine entries per column, each taking two grid columns for label and box. Entry 10 gives
        // column 1, row 0, hence grid columns 2 and 3; entry 25 gives column 2, row 6.
        const int column = (i - 1) / 9, row = (i - 1) % 9;
        em->addWidget(label, row, 2 * column);
        em->addWidget(box, row, 2 * column + 1);
        // Both lists are filled in number order: index i belongs to entry i + 1 and to
        // Fprefs.colors[i].
        laColor << label;
        colorBoxMateriau << box;
    }
    auto *totalLabel = new QLabel(QStringLiteral("Total"), ts__ElementsAndMaterials);
    totalLabel->setObjectName(QStringLiteral("la__Total"));
    ColorBoxTotal = new TColorBox(ts__ElementsAndMaterials);
    ColorBoxTotal->setObjectName(QStringLiteral("ColorBoxTotal"));
    // Row 8 of the third column is free, as the numbered entries end at row 6 there.
    em->addWidget(totalLabel, 8, 4);
    em->addWidget(ColorBoxTotal, 8, 5);
    pcPrefs->addTab(ts__ElementsAndMaterials, QStringLiteral("Eléments et matériaux"));
    layout->addWidget(pcPrefs, 1);

    auto *bottom = new QHBoxLayout;
    cmd__Defaut = new QPushButton(QStringLiteral("Par &défaut"), this);
    cmd__Defaut->setObjectName(QStringLiteral("cmd__Defaut"));
    bb__Ok = new QPushButton(QStringLiteral("Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    // Return confirms the colours, as OK does; left to Qt, the first button
    // made would put every colour back to its default.
    bb__Ok->setDefault(true);
    bottom->addWidget(cmd__Defaut);
    bottom->addStretch(1);
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    layout->addLayout(bottom);

    // Resets the working copy and the boxes. The caller's record stays as it was until OK.
    connect(cmd__Defaut, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            Fprefs = LCAPrefsDefault();
            PrefsToControls();
        });
    });
    // The boxes are read first: if that throws, neither the flag nor accept() is reached and the
    // caller's record is not replaced.
    connect(bb__Ok, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            ControlsToPrefs();
            FChangesValidated = true;
            accept();
        });
    });
    // The flag is what cancels the edit. Fprefs is not restored, so after a reset to the defaults
    // Prefs() still returns those defaults.
    connect(bb__Cancel, &QPushButton::clicked, this, [this] {
        FChangesValidated = false;
        reject();
    });
    // Translation has to wait until the widgets exist. AfterTranslate follows it because the
    // numbered labels are put together from a translated word and a number.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    AfterTranslate();
}

// Pairs each box with a field of TLCAPrefs through a pointer to member, so that loading and
// reading use the same table. A new named colour needs one line here. colExcavations has no box:
// it passes through Fprefs unchanged unless the defaults are restored.
QList<std::pair<TColorBox *, int TLCAPrefs::*>> Tfm__PrefsLCA::NamedBoxes() const
{
    return {
        {colorBoxConstruction, &TLCAPrefs::colManufacturing},
        {colorBoxTransport, &TLCAPrefs::colTransport},
        {colorBoxReplacement, &TLCAPrefs::colReplacement},
        {colorBoxElimination, &TLCAPrefs::colElimination},
        {ColorBoxTotalMaterials, &TLCAPrefs::colTotalMaterials},
        {colorboxHEating, &TLCAPrefs::colEnergyHeating},
        {colorBoxCooling, &TLCAPrefs::colEnergyCooling},
        {colorBoxECS, &TLCAPrefs::colEnergyDHW},
        {colorBoxLighting, &TLCAPrefs::colEnergyLighting},
        {colorBoxVentilation, &TLCAPrefs::colEnergyVentilation},
        {colorBoxEquipment, &TLCAPrefs::colEnergyEquipment},
        {colorBoxTotalEnergies, &TLCAPrefs::colTotalEnergy},
        {colorBoxEquipProd, &TLCAPrefs::colTecProd},
        {colorBoxEquipDistrib, &TLCAPrefs::colTecDistrib},
        {colorBoxEquipSanitary, &TLCAPrefs::colTecSanitary},
        {colorBoxEquipElectrical, &TLCAPrefs::colTecElectrical},
        {colorBoxEquipVentilation, &TLCAPrefs::colTecVentilation},
        {colorBoxEquipSTC, &TLCAPrefs::colTecSTC},
        {colorBoxEquipPV, &TLCAPrefs::colTecPV},
        {ColorBoxTotalEquipment, &TLCAPrefs::colTotalTechnical},
        {ColorBoxTotal, &TLCAPrefs::colTotal},
    };
}

// Shows Fprefs in the boxes and returns to the first tab. A colour missing from a list is added
// there by SetSelected.
void Tfm__PrefsLCA::PrefsToControls()
{
    for (const auto &[box, field] : NamedBoxes())
        box->SetSelected(Fprefs.*field);
    // The size of the box list sets the bound, so Fprefs.colors must have at least as many
    // entries, 25.
    for (int i = 0; i < colorBoxMateriau.size(); ++i)
        colorBoxMateriau[i]->SetSelected(Fprefs.colors[std::size_t(i)]);
    pcPrefs->setCurrentIndex(0);
}

void Tfm__PrefsLCA::ControlsToPrefs()
{
    for (const auto &[box, field] : NamedBoxes())
        Fprefs.*field = box->Selected();
    for (int i = 0; i < colorBoxMateriau.size(); ++i)
        Fprefs.colors[std::size_t(i)] = colorBoxMateriau[i]->Selected();
}

// The flag is cleared before the loop runs, so any way of closing other than OK, the Escape key
// included, leaves prefs untouched and returns false. The result of exec() is not consulted.
bool Tfm__PrefsLCA::EditPrefs(TLCAPrefs &prefs)
{
    Fprefs = prefs;
    PrefsToControls();
    FChangesValidated = false;
    ExecWindow();
    if (FChangesValidated)
        prefs = Fprefs;
    return FChangesValidated;
}

void Tfm__PrefsLCA::ExecWindow()
{
    exec();
}

// Has to run again after each change of language, since it rebuilds the texts from "color" and the
// position, "Couleur1" to "Couleur25" by default.
void Tfm__PrefsLCA::AfterTranslate()
{
    const QString colour = AppTexts().Translate(QStringLiteral("color"), QStringLiteral("Couleur"));
    for (int i = 0; i < laColor.size(); ++i)
        laColor[i]->setText(colour + QString::number(i + 1));
}
