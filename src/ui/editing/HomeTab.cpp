/*
 * Builds the project's home page: a row of mode, norm and content controls, a text view for the
 * mode, and a grid of twelve tiles, each coloured by how complete its part of the project is. The
 * constructor makes the widgets and wires the clicks once; ApplyState then sets visibility, colour
 * and enabled state from a project state through SetTileState. Clicks run inside Guarded and reach
 * the rest of the window through the page host or its project tabs. Controls found on the window's
 * sheet are only borrowed, and ReturnWindowControls hands them back. The seven technical tiles
 * share one index that serves as array position, button tag and TPirdTecType.
 */
#include "ui/editing/HomeTab.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/PageHost.h"
#include "core/ui/ProjectTree.h"

#include "common/widgets/AdaptivePair.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/ScrollAreas.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The image button of a tile: its caption wraps at word boundaries instead
// of being cut at the tile's edges, whatever the language makes of it.
class TTileButton : public QToolButton
{
  public:
    using QToolButton::QToolButton;

    // Only the widest single word sets the width, because wrapping can break between words but not
    // inside one. With a widest word of 55 pixels and a line spacing of 15, the result is 61 by
    // 36. An empty caption gives just the margins in width.
    QSize minimumSizeHint() const override
    {
        // The longest word on two lines.
        const QFontMetrics fm = fontMetrics();
        int word = 0;
        for (const QString &w : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = std::max(word, fm.horizontalAdvance(w));
        return {word + 2 * Margin, 2 * fm.lineSpacing() + 2 * Margin};
    }
    // The preferred size equals the minimum, so a long caption does not widen its grid column; the
    // expanding size policy set in MakeTile lets the button fill its panel.
    QSize sizeHint() const override { return minimumSizeHint(); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        // The style draws the button with an empty text, keeping its hover and pressed look;
        // otherwise it would paint its own one-line caption under the wrapped one.
        opt.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, opt);
        const QRect r = rect().adjusted(Margin, Margin, -Margin, -Margin);
        // palette() follows the widget's enabled state, so the ButtonText role picks up the
        // disabled text colour that MakeTile sets.
        style()->drawItemText(&painter, r, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(),
                              caption, QPalette::ButtonText);
    }

  private:
    static constexpr int Margin = 3;
};
} // namespace

// Green for complete, coral for incomplete or wrong, silver for nothing entered. The silver return
// stands after the switch, so a value outside the three cases gets it too.
QColor TileColor(TPirdStatus status)
{
    switch (status) {
    case TPirdStatus::staOk:
        return QColor(144, 238, 144);
    case TPirdStatus::staKO:
        return QColor(255, 127, 80);
    case TPirdStatus::staNOT:
        break;
    }
    return QColor(192, 192, 192);
}

// Nothing entered means a silver, disabled tile, with the add button shown if the tile has one;
// any other status enables the tile and hides that button. An invisible tile hides its add button
// whatever the status.
void SetTileState(const TTile &tile, bool visible, TPirdStatus status)
{
    const bool entered = status != TPirdStatus::staNOT;
    tile.Panel->setVisible(visible);
    tile.Image->setVisible(visible);
    tile.Panel->setEnabled(entered);
    tile.Image->setEnabled(entered);
    QPalette pal = tile.Panel->palette();
    pal.setColor(QPalette::Window, TileColor(status));
    tile.Panel->setPalette(pal);
    // MakeTile sets Add only for tiles given a button name, so the energy and excavation tiles
    // rely on this pointer starting out null.
    if (tile.Add)
        tile.Add->setVisible(visible && !entered);
}

// Rates the three excavation dimensions together: 10, 8, 3 is staOk; 0, 0, 0 is staNOT; 10, 0, 3
// is staKO, as is any set with a negative value.
TPirdStatus ExcavationStatus(const TPirdProject &project)
{
    const double l = project.ExcavLength, w = project.ExcavWidth, h = project.ExcavHeight;
    if (l > 0 && w > 0 && h > 0)
        return TPirdStatus::staOk;
    if (l == 0 && w == 0 && h == 0)
        return TPirdStatus::staNOT;
    return TPirdStatus::staKO;
}

namespace
{
// Looks for a control of this type and name anywhere below the sheet and makes a new one under
// parent when there is none or no sheet is given. The caller cannot tell the two apart from the
// result, only from the control's parent.
template <class T> T *TakeOrMake(QWidget *sheet, const QString &name, QWidget *parent)
{
    T *w = sheet ? sheet->findChild<T *>(name) : nullptr;
    if (!w) {
        w = new T(parent);
        w->setObjectName(name);
    }
    return w;
}
} // namespace

THomeTab::THomeTab(TEditingPages &pages, QWidget *sheet, QWidget *parent)
    : QWidget(parent), FPages(pages), FSheet(sheet)
{
    setObjectName(QStringLiteral("ts__Project"));
    auto *v = new QVBoxLayout(ScrollingContent(this));

    // The switches are the window's (its mode and norm menus hang on them).
    imMode = new QLabel(this);
    imMode->setObjectName(QStringLiteral("imMode"));
    imMode->setFixedSize(32, 32);
    sbMode = TakeOrMake<QToolButton>(sheet, QStringLiteral("sbMode"), this);
    sbNorm = TakeOrMake<QToolButton>(sheet, QStringLiteral("sbNorm"), this);
    rb__ConstrElements = TakeOrMake<QRadioButton>(sheet, QStringLiteral("rb__ConstrElements"), this);
    rb__CompleteBuiding = TakeOrMake<QRadioButton>(sheet, QStringLiteral("rb__CompleteBuiding"), this);
    laWarningZones = TakeOrMake<QLabel>(sheet, QStringLiteral("laWarningZones"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{sbMode, sbNorm, rb__ConstrElements,
                                                       rb__CompleteBuiding, laWarningZones}) {
        // This test must come before setParent, which overwrites the parent. Controls just made by
        // TakeOrMake already belong to this page and are not recorded for return.
        if (w->parentWidget() == sheet)
            FWindowControls << w;
        w->setParent(this);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        w->show();
    }
    laWarningZones->setWordWrap(true);
    laWarningZones->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

    // The mode and the norm, and beside them (below them on a small
    // screen) the choice of what the project holds.
    auto *modes = new QWidget(this);
    auto *modesRow = new QHBoxLayout(modes);
    modesRow->setContentsMargins(0, 0, 0, 0);
    modesRow->addWidget(imMode);
    modesRow->addWidget(sbMode);
    modesRow->addWidget(sbNorm);
    modesRow->addSpacing(16);
    auto *content = new QWidget(this);
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    contentRow->addWidget(rb__ConstrElements);
    contentRow->addWidget(rb__CompleteBuiding);
    contentRow->addStretch(1);
    v->addWidget(new TAdaptivePair(modes, 0, content, 1, this));
    v->addWidget(laWarningZones);

    htmlMode = new QTextBrowser(this);
    htmlMode->setObjectName(QStringLiteral("htmlMode"));
    htmlMode->setMinimumWidth(300);

    auto *tiles = new QGroupBox(QStringLiteral("Contenu du projet"), this);
    tiles->setObjectName(QStringLiteral("gb__ProjectContent"));
    auto *grid = new QGridLayout(tiles);
    grid->setSpacing(6);
    struct TTileDef {
        TTile *Tile;
        const char *Panel, *Image, *Caption, *Add;
    };
    // The order of the rows fixes each tile's place in the grid. Captions hold accented letters
    // and are read as UTF-8; a null last entry means a tile without an add button.
    const TTileDef defs[] = {
        {&ThermalEnvelope, "paThermalEnvelope", "cd__ThermalEnvelope", "Enveloppe thermique",
         "bbAddThermalEnvelope"},
        {&InternalElements, "paInternalElements", "cd__InternalElements", "Eléments intérieurs",
         "bbDescAddInternal"},
        {&ElementsNH, "paElementsNH", "cd__ElementsNH", "Eléments en zone non chauffée", "bbDescAddZNH"},
        {&TecProduction, "paTecProduction", "cd__TecProduction", "Production de chaleur", "bbDescAddProd"},
        {&TecDistribution, "paTecDistribution", "cd__TecDistribution", "Distribution de chaleur",
         "bbDescAddDistrib"},
        {&TecSanitary, "paTecSanitary", "cd__TecSanitary", "Sanitaire", "bbDescAddSanitary"},
        {&TecElectrical, "paTecElectrical", "cd__TecElectrical", "Install. électrique", "bbDescAddElec"},
        {&TecVentilation, "paTecVentilation", "cd__TecVentilation", "Ventilation", "bbDescAddVentil"},
        {&TecPV, "paTecPV", "cd__TecPv", "Photovoltaïque", "bbDescAddPV"},
        {&TecSTC, "paTecSTC", "cd__TecSTC", "Solaire thermique", "bbDescAddSTC"},
        {&EnergyConso, "paEnergyConso", "cd__EnergyConso", "Energie consommée", nullptr},
        {&Excavation, "paExcavation", "cd__Excavation", "Excavations", nullptr},
    };
    int n = 0;
    for (const TTileDef &d : defs) {
        QWidget *holder =
            MakeTile(*d.Tile, tiles, QString::fromLatin1(d.Panel), QString::fromLatin1(d.Image),
                     QString::fromUtf8(d.Caption), d.Add ? QString::fromLatin1(d.Add) : QString());
        // Fills three columns row by row: the ventilation tile, n = 7, lands in row 2, column 1,
        // counting from zero.
        grid->addWidget(holder, n / 3, n % 3);
        ++n;
    }
    // The tiles fill rows 0 to 3, so rowCount() is 4 and the stretch goes to an empty row below
    // them, which takes up the spare height.
    grid->setRowStretch(grid->rowCount(), 1);
    // The project's content beside the mode's description where the page
    // is wide enough, below it on a small screen.
    auto *body = new TAdaptivePair(htmlMode, 1, tiles, 0, this);
    body->setObjectName(QStringLiteral("paProjectHome"));
    v->addWidget(body, 1);

    // The envelope, internal and unheated-zone tiles lead to the elements;
    // their add buttons add an element of their family.
    for (TTile *t : {&ThermalEnvelope, &InternalElements, &ElementsNH})
        connect(t->Image, &QToolButton::clicked, this,
                [this] { Guarded(this, [this] { cd__ThermalEnvelopeClick(); }); });
    // Turns a TElementCommands method into a click handler. The commands object is fetched at each
    // click, not when connecting, and the click does nothing if the host has none.
    auto commands = [this](auto fn) {
        return [this, fn] {
            Guarded(this, [this, fn] {
                if (TElementCommands *c = FPages.Host().GetElementCommands())
                    (c->*fn)();
            });
        };
    };
    connect(ThermalEnvelope.Add, &QToolButton::clicked, this,
            commands(&TElementCommands::bbAddThermalEnvelopeClick));
    connect(InternalElements.Add, &QToolButton::clicked, this,
            commands(&TElementCommands::bbDescAddInternalClick));
    connect(ElementsNH.Add, &QToolButton::clicked, this, commands(&TElementCommands::bbDescAddZNHClick));
    const std::array<TTile *, 7> tec = TecTiles();
    // The tile's image and its add button do the same thing and carry the same tag, for example 3
    // for the electrical tile. Both pointers are valid here because all seven rows name an add
    // button.
    for (int tag = 0; tag < int(tec.size()); ++tag) {
        for (QToolButton *b : {tec[tag]->Image, tec[tag]->Add}) {
            b->setProperty("Tag", tag);
            connect(b, &QToolButton::clicked, this,
                    [this, tag] { Guarded(this, [this, tag] { AddTechnical(tag); }); });
        }
    }
    connect(EnergyConso.Image, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { cd__EnergyConsoClick(); }); });
    connect(Excavation.Image, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { cd__ExcavationClick(); }); });
}

// Creates the widgets of one tile, stores them in t for SetTileState and the click wiring, and
// returns the holder that goes into the grid.
QWidget *THomeTab::MakeTile(TTile &t, QWidget *parent, const QString &panel, const QString &image,
                            const QString &caption, const QString &add)
{
    // The add button sits beside the panel, not in it: it shows exactly
    // when the panel is disabled.
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    t.Panel = new QFrame(holder);
    t.Panel->setObjectName(panel);
    t.Panel->setFrameShape(QFrame::StyledPanel);
    // Without this the panel would not paint the Window colour that SetTileState uses to show the
    // status.
    t.Panel->setAutoFillBackground(true);
    t.Panel->setMinimumSize(150, 52);
    auto *h = new QHBoxLayout(t.Panel);
    h->setContentsMargins(4, 4, 4, 4);
    t.Image = new TTileButton(t.Panel);
    t.Image->setObjectName(image);
    t.Image->setText(caption);
    // A flat button lets the panel's status colour show behind the caption.
    t.Image->setAutoRaise(true);
    t.Image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A silver tile with nothing entered still names its part.
    QPalette pal = t.Image->palette();
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(80, 80, 80));
    t.Image->setPalette(pal);
    h->addWidget(t.Image, 1);
    row->addWidget(t.Panel, 1);
    if (!add.isEmpty()) {
        // Qt disables children along with their parent, so inside the panel this button could not
        // be clicked just when it is needed.
        t.Add = new QToolButton(holder);
        t.Add->setObjectName(add);
        t.Add->setText(QStringLiteral("+"));
        row->addWidget(t.Add);
    }
    return holder;
}

// Call this while the sheet still exists and before this page is destroyed, since Qt deletes a
// widget's children with it. The list is emptied afterwards, so a second call changes nothing.
void THomeTab::ReturnWindowControls()
{
    for (QWidget *w : FWindowControls) {
        w->setParent(FSheet);
        w->hide();
    }
    FWindowControls.clear();
}

// The order must match the values of TPirdTecType, because ApplyState casts the index to that type
// and AddTechnical receives it as the tag. Reordering would show one part's status on another's
// tile.
std::array<TTile *, 7> THomeTab::TecTiles()
{
    return {&TecProduction, &TecDistribution, &TecSanitary, &TecElectrical, &TecVentilation, &TecPV, &TecSTC};
}

// Modes other than modPHB and modECO keep the teal badge and index 13. The index is only stored as
// a property; the drawing depends on the colour alone.
void THomeTab::ShowModeImage(TPirdMode mode)
{
    // The tool images of the modes; the picture is a plain badge.
    int index = 13;
    QColor colour(0, 128, 128);
    if (mode == TPirdMode::modPHB) {
        index = 10;
        colour = QColor(30, 90, 200);
    } else if (mode == TPirdMode::modECO) {
        index = 4;
        colour = QColor(40, 150, 60);
    }
    imMode->setProperty("imageIndex", index);
    QPixmap pix(32, 32);
    // A new pixmap has undefined content, so it is cleared before the disc is drawn.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    // Painting must be finished before the pixmap is handed to the label.
    p.end();
    imMode->setPixmap(pix);
}

// Refreshes the page from s, whose Project must not be null. It can be called repeatedly, since it
// only sets properties of existing widgets.
void THomeTab::ApplyState(const TProjectState &s)
{
    TPirdProject &p = *s.Project;
    // Without the data module both flags are false, and the technical and energy tiles stay
    // hidden.
    const bool tec = dmTormeli && dmTormeli->IsLCATechnical();
    const bool energy = dmTormeli && dmTormeli->IsLCAEnergy();
    // The norm choice and the content choice belong to the LCA.
    sbNorm->setVisible(s.lca);
    for (QRadioButton *rb : {rb__ConstrElements, rb__CompleteBuiding}) {
        rb->setVisible(s.lca);
        rb->setEnabled(s.lca);
    }
    laWarningZones->setVisible(p.HasZoneNotValidForLCA() || p.DoesNotIncludeAllZonesForLCA());
    SetTileState(ThermalEnvelope, true, p.StatusElemsEnv());
    SetTileState(InternalElements, s.lca, p.StatusElemsInt());
    SetTileState(ElementsNH, s.lca, p.StatusElemsZNH());
    const std::array<TTile *, 7> tiles = TecTiles();
    for (int kind = 0; kind < int(tiles.size()); ++kind) {
        TPirdTechnical *t = p.Technical(TPirdTecType(kind));
        // A technical part the project does not have counts as nothing entered, so its tile turns
        // silver and offers the add button.
        SetTileState(*tiles[kind], tec, t ? t->status() : TPirdStatus::staNOT);
    }
    SetTileState(EnergyConso, energy, p.energy() ? p.energy()->status() : TPirdStatus::staNOT);
    // The excavation tile needs all three conditions; its status comes from the dimensions alone.
    SetTileState(Excavation, s.lca && p.Content == TPirdContent::contBuilding && s.F[5], ExcavationStatus(p));
}

// Shared by the envelope, internal and unheated-zone tiles: it selects the elements folder itself,
// with no particular element.
void THomeTab::cd__ThermalEnvelopeClick()
{
    FPages.Host().SelectTreeNode(nullptr, pnkElementsFolder);
}

// Does nothing when no project is open or the project has no energy part.
void THomeTab::cd__EnergyConsoClick()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (p && p->energy())
        FPages.Host().SelectTreeNode(p->energy(), pnkElement);
}

// Switches to the LCA options tab, found by object name; if the tab widget or that page is absent,
// the current tab stays.
void THomeTab::cd__ExcavationClick()
{
    if (QWidget *lca = FPages.pcProject
                           ? FPages.pcProject->findChild<QWidget *>(QStringLiteral("ts__PirdOptionsLCA"))
                           : nullptr)
        FPages.pcProject->setCurrentWidget(lca);
}

// The tag is the tile's index in TecTiles and is passed on unchanged; without a commands object
// the click is ignored.
void THomeTab::AddTechnical(int tag)
{
    if (TElementCommands *c = FPages.Host().GetElementCommands())
        c->ac__PIRDaddTechnicalExecute(tag);
}
