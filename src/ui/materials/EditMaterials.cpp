/*
 * Builds and runs the modal editor of a construction, held as sections made of layers. The
 * constructor makes the actions, menus, panels and sheets, wires them and measures the form;
 * Prepare then copies the caller's data in, and the first show fills the tree and draws. Editing
 * works on FSections and FPirdCalcOpts, while FOrginfo keeps what the caller gave for comparison.
 * Ok validates and closes, Cancel asks before changes are lost, and UpdateEditInfo serves both
 * that check and the final write-back. EditConstruction runs these steps in order and is the way
 * in for callers.
 */
#include "ui/materials/EditMaterials.h"

#include "common/widgets/ControlUtils.h"
#include "ui/materials/ConstructionEditorChoices.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "core/MainFormHost.h"
#include "core/dmTormeli.h"
#include "core/ui/AppStorage.h"
#include "core/ui/PageHost.h"
#include "core/ui/UpperServices.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/WindowSize.h"
#include "materials/CalcOptions.h"
#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmECCCbat.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Background of the name box while it blinks after an Ok without a name. bb__OkClick sets it first
// and tmBlinkColorTimer brings it back once.
const QColor BlinkPink(253, 178, 178);
// The designed width of the column left of the sections' tree.
constexpr int LeftColumnWidth = 190;

// The object name matters beyond lookup: for the entries of the display menu it is the last part
// of the key under which their tick is stored. The caption is the French text the form starts with
// until FormCreate translates it.
QAction *MakeAction(QObject *parent, const char *name, const QString &caption, bool checkable = false)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Makes a fixed-point number box. The scale is the factor between the value held and the value
// shown: 100 for fields labelled in cm or percent, so that 0.25 reads as 25, and 1 for fields
// shown as they are held. Callers that need another format or a value range set it afterwards.
TNumericEdit *MakeNumber(QWidget *parent, const char *name, int decimals, double scale)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetValueType(TNumericEdit::vtFloat);
    e->SetFloatFormat(TNumericEdit::ffFixed);
    e->SetDecimal(decimals);
    e->SetScaleValue(scale);
    e->setMaximumWidth(90);
    return e;
}

// The pictures of the tool strip: layers as upright bands (sections as
// lying ones) with a green plus, a red cross, a pencil or an arrow.
enum TToolPicture {
    tpSectionAdd,
    tpSectionDelete,
    tpLayerAdd,
    tpLayerInsert,
    tpLayerEdit,
    tpLayerDelete,
    tpInter,
    tpExter
};

// Draws a 20 by 20 picture in code, so that no image file is needed. The helpers below share one
// painter and each sets its own pen first, which lets a case call them in a row: the bands first,
// then the sign on top of them.
QIcon ToolIcon(TToolPicture picture)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor band(150, 120, 200), band2(230, 170, 225);
    const auto sections = [&] {
        p.setPen(Qt::black);
        p.setBrush(band);
        p.drawRect(QRectF(1.5, 2.5, 12, 5));
        p.setBrush(band2);
        p.drawRect(QRectF(1.5, 8.5, 12, 5));
    };
    // x is the left edge of the first band, and it decides where room is left for the sign. With
    // 1.5 the bands cover 1.5 to 10.5 and the plus at 15.5 stands right of them, for adding at the
    // end; with 7.5 they cover 7.5 to 16.5 and the plus at 4 stands left, for inserting before.
    const auto layers = [&](double x) {
        p.setPen(Qt::black);
        p.setBrush(band);
        p.drawRect(QRectF(x, 2.5, 4, 14));
        p.setBrush(band2);
        p.drawRect(QRectF(x + 4, 2.5, 5, 14));
    };
    const auto plus = [&](double x, double y) {
        p.setPen(QPen(QColor(20, 140, 40), 2.5));
        p.drawLine(QPointF(x - 3.5, y), QPointF(x + 3.5, y));
        p.drawLine(QPointF(x, y - 3.5), QPointF(x, y + 3.5));
    };
    const auto cross = [&](double x, double y) {
        p.setPen(QPen(QColor(200, 30, 30), 2.5));
        p.drawLine(QPointF(x - 3, y - 3), QPointF(x + 3, y + 3));
        p.drawLine(QPointF(x - 3, y + 3), QPointF(x + 3, y - 3));
    };
    const auto arrow = [&](bool left) {
        p.setPen(QPen(QColor(30, 80, 170), 2.5));
        p.drawLine(QPointF(3, 10), QPointF(17, 10));
        // The head is two strokes from the tip back to the shaft's sides. For the left arrow the
        // tip is at 3 and the strokes end at 9; for the right one they run from 17 back to 11.
        const double tip = left ? 3 : 17, back = left ? 9 : 11;
        p.drawLine(QPointF(tip, 10), QPointF(back, 4));
        p.drawLine(QPointF(tip, 10), QPointF(back, 16));
    };
    switch (picture) {
    case tpSectionAdd:
        sections();
        plus(15.5, 15.5);
        break;
    case tpSectionDelete:
        sections();
        cross(15.5, 15.5);
        break;
    case tpLayerAdd:
        layers(1.5);
        plus(15.5, 14.5);
        break;
    case tpLayerInsert:
        layers(7.5);
        plus(4, 14.5);
        break;
    case tpLayerEdit:
        layers(1.5);
        p.setPen(QPen(QColor(60, 60, 60), 2.5));
        p.drawLine(QPointF(8, 17), QPointF(17, 6));
        break;
    case tpLayerDelete:
        layers(1.5);
        cross(15.5, 14.5);
        break;
    case tpInter:
        arrow(true);
        break;
    case tpExter:
        arrow(false);
        break;
    }
    return QIcon(pm);
}

// The icon is put on the action and not on the button, so menus holding the same action have it
// too. As its default action, the action also gives the button its text and its enabled state;
// nothing has to be kept in step by hand.
QToolButton *MakeToolButton(QWidget *parent, const char *name, QAction *action, TToolPicture picture)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    action->setIcon(ToolIcon(picture));
    b->setDefaultAction(action);
    // The two move commands show their caption next to the arrow, since a bare arrow would not
    // tell which side is meant. The other buttons show the picture alone.
    b->setToolButtonStyle(picture == tpInter || picture == tpExter ? Qt::ToolButtonTextBesideIcon
                                                                   : Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    return b;
}

// Packs a place into one hash key, the section in the high 32 bits and the layer in the low ones.
// Section 2, layer 3 gives 2 * 4294967296 + 3 = 8589934595. The cast to quint32 comes first
// because a negative layer, widened directly, would fill the high half with ones and overwrite the
// section.
quint64 PlaceKey(int section, int layer)
{
    return (quint64(quint32(section)) << 32) | quint32(layer);
}

} // namespace

// The order of the calls counts. The handlers are connected once the widgets and the tree's
// selection model exist, and the size is measured after FormCreate has translated the texts. No
// construction is loaded yet: that is left to Prepare and to the first show.
TfmEditMaterials::TfmEditMaterials(const TConstructionEditorServices &services)
    : QDialog(services.Parent), FServices(services)
{
    setObjectName(QStringLiteral("fmEditMaterials"));
    setWindowTitle(QString::fromUtf8("Edition du matériel"));
    setMinimumSize(850, 650);
    InitLCAElement(FLCAElement);
    CreateComponents();
    ConnectHandlers();
    FormCreate();
    // Measured in the words of the active language.
    OpenAtNeededSize();
}

TfmEditMaterials::~TfmEditMaterials()
{
    // Hidden while the form is whole: the dialog's own destructor would
    // hide it later, and its views would then ask a form that is gone.
    hide();
    // The working sections were made by CopySections in Prepare. They are cleared here and not
    // when the dialog closes, because EditConstruction still reads them through UpdateEditInfo
    // after exec has returned.
    ClearGraphicPositions(FGraphicPositions);
    ClearSections(FSections);
    ClearLambdaConstruction(FLambdaConstruction);
}

// ---------------------------------------------------------------------------
// Components

void TfmEditMaterials::CreateComponents()
{
    // Actions come first, since the menus and the tool buttons are built from them. The menus must
    // in turn exist before the tool strip, whose options button takes pmOptions as its drop-down.
    CreateActions();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 2, 6, 6);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Given to the layout as its menu bar, MainMenu stays above the contents and outside the
    // scroll area. Its height is therefore not part of the body's size hint, and OpenAtNeededSize
    // adds it.
    lay->setMenuBar(MainMenu);
    CreateMenus();

    // The commands and sheets need more than the dialog's least size (and
    // than a small laptop's screen is high): they scroll there instead of
    // being squeezed; Ok and Cancel stay in sight below them.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbEditBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body grows with the view when there is room and scrolls only below its minimum size.
    // Without this it would keep its own size and leave the rest of a large window empty.
    scroll->setWidgetResizable(true);
    paEditBody = new QWidget(scroll);
    paEditBody->setObjectName(QStringLiteral("paEditBody"));
    auto *body = new QVBoxLayout(paEditBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(CreateToolStrip());

    auto *split = new QSplitter(Qt::Vertical, paEditBody);
    split->setObjectName(QStringLiteral("spTopPages"));
    split->addWidget(CreateTopPanel());
    split->addWidget(CreatePages());
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    // Neither the top panel nor the sheets can be dragged down to nothing; each keeps at least its
    // minimum height. Spare height is shared 2 to 3 between them by the stretch factors above.
    split->setChildrenCollapsible(false);
    body->addWidget(split, 1);
    scroll->setWidget(paEditBody);
    lay->addWidget(scroll, 1);
    lay->addWidget(CreateBottomPanel());

    tmBlinkColor = new QTimer(this);
    tmBlinkColor->setObjectName(QStringLiteral("tmBlinkColor"));
    // One step of the name box's blinking lasts 70 ms. The timer is not started here but in
    // bb__OkClick, and it stops itself when the steps are used up.
    tmBlinkColor->setInterval(70);
    balInvalidSectionProportion = new TBalloonHint(this, QStringLiteral("balInvalidSectionProportion"));
    balInvalidConstruction = new TBalloonHint(this, QStringLiteral("balInvalidConstruction"));
}

// Has to run again whenever the texts of the left column change, because its labels wrap and so
// change the height they need. OpenAtNeededSize calls it for the first measure and
// ShowCalcOptionsInfo after rewriting laCalcOpts. A column that needs 230 pixels gets 230; one
// that needs 150 keeps the designed 190.
void TfmEditMaterials::KeepTopPanelHeight()
{
    // The narrow column is wider where a language has a longer word than
    // the column's designed width holds.
    paCliTopLeft->setFixedWidth(std::max(LeftColumnWidth, paCliTopLeft->layout()->minimumSize().width()));
    // The splitter above the sheets would give the top panel less than its
    // controls ask for (its narrow column's texts wrap): it keeps that height.
    paTop->setMinimumHeight(0);
    paTop->setMinimumHeight(paTop->sizeHint().height());
}

// Works out the window size from the body outwards: the body's hint, then the menu bar and button
// row that lie outside the scroll area, then margins and spacing. ResizeWithinScreen has the last
// word on what the screen allows.
void TfmEditMaterials::OpenAtNeededSize()
{
    // Sizes are those of the style and fonts the dialog is shown with.
    ensurePolished();
    // Must come before the size hint is read, since it raises the minimum height of the top panel,
    // and that height is part of the body's hint.
    KeepTopPanelHeight();
    // As large as the controls ask, within the screen: a large screen never
    // shows the editor squeezed to its least size.
    QSize want = paEditBody->sizeHint().expandedTo(paEditBody->minimumSizeHint());
    want.rheight() += MainMenu->sizeHint().height() + paButtonBottom->sizeHint().height();
    const QMargins m = layout()->contentsMargins();
    // With the margins set in CreateComponents this adds 6 + 6 = 12 to the width and 2 + 6 = 8
    // plus two spacings to the height.
    want += QSize(m.left() + m.right(), m.top() + m.bottom() + 2 * layout()->spacing());
    // Takes the larger value in each direction. With the minimum of 850 by 650, a wish of 900 by
    // 600 becomes 900 by 650.
    want = want.expandedTo(minimumSize());
    ResizeWithinScreen(this, want);
}

// Makes the commands without connecting them; ConnectHandlers does that later. Menus, popups and
// tool buttons all refer to these same objects, so a tick or an enabled state set on one shows
// wherever the command stands.
void TfmEditMaterials::CreateActions()
{
    acSection__AddSection = MakeAction(this, "acSection__AddSection", QStringLiteral("Ajouter une section"));
    acSection__DuplicateSection =
        MakeAction(this, "acSection__DuplicateSection", QStringLiteral("Dupliquer cette section"));
    acSection__DeleteSection =
        MakeAction(this, "acSection__DeleteSection", QStringLiteral("Effacer cette section"));
    acSection__InvertLayers =
        MakeAction(this, "acSection__InvertLayers", QStringLiteral("Inverser l'ordre des couches"));
    acLayer__AddLayer = MakeAction(this, "acLayer__AddLayer", QStringLiteral("Ajouter une couche"));
    acLayer__InsertLayerBefore =
        MakeAction(this, "acLayer__InsertLayerBefore", QStringLiteral("Inserer une couche avant"));
    acLayer__ModifyLayer = MakeAction(this, "acLayer__ModifyLayer", QStringLiteral("Modifier cette couche"));
    acLayer__DeleteLayer = MakeAction(this, "acLayer__DeleteLayer", QStringLiteral("Effacer cette couche"));
    acLayer__MoveInter = MakeAction(this, "acLayer__MoveInter", QStringLiteral("Vers int."));
    acLayer__MoveExter = MakeAction(this, "acLayer__MoveExter", QStringLiteral("Vers ext."));
    acLayer__ReplaceMaterial =
        MakeAction(this, "acLayer__ReplaceMaterial", QStringLiteral("Remplacer ce materiel..."));
    ac__AllLayersNotInLCA =
        MakeAction(this, "ac__AllLayersNotInLCA", QStringLiteral("Mettre toutes les couches \"Hors LCA\""));

    // In an exclusive group, ticking one air option unticks the one that was ticked before, so a
    // layer's air option reads as a single choice.
    agAirOptions = new QActionGroup(this);
    agAirOptions->setExclusive(true);
    ac__AirOptStatic = MakeAction(agAirOptions, "ac__AirOptStatic", QStringLiteral("Air immobile"), true);
    ac__AirOptLowVentilExt750 =
        MakeAction(agAirOptions, "ac__AirOptLowVentilExt750",
                   QString::fromUtf8("Air faiblement ventilé avec l'exterieur ( 750 mm²/m)"), true);
    ac__AirOptLowVentilExt1000 =
        MakeAction(agAirOptions, "ac__AirOptLowVentilExt1000",
                   QString::fromUtf8("Air faiblement ventilé avec l'exterieur (1000 mm²/m)"), true);
    ac__AirOptLowVentilExt1250 =
        MakeAction(agAirOptions, "ac__AirOptLowVentilExt1250",
                   QString::fromUtf8("Air faiblement ventilé avec l'exterieur (1250 mm²/m)"), true);
    ac__AirOptStrongVentilExt = MakeAction(agAirOptions, "ac__AirOptStrongVentilExt",
                                           QString::fromUtf8("Air fortement ventilé avec l'exterieur"), true);
    // The order of this list is part of the data. The index stored below is cast straight to
    // TMatLayerAirOption when the action is triggered, so a new or moved entry must match the
    // order of that enumeration.
    const QList<QAction *> air = {ac__AirOptStatic, ac__AirOptLowVentilExt750, ac__AirOptLowVentilExt1000,
                                  ac__AirOptLowVentilExt1250, ac__AirOptStrongVentilExt};
    for (int i = 0; i < air.size(); ++i) {
        // For example the 1000 mm²/m entry gets 2, and choosing it calls AirOptionExecute with
        // TMatLayerAirOption(2).
        air[i]->setData(i);
        agAirOptions->addAction(air[i]);
    }
    ac__LayerWithIntegratedHeating =
        MakeAction(this, "ac__LayerWithIntegratedHeating", QString::fromUtf8("Chauffage intégré"), true);
    ac__LayerNotrenewed = MakeAction(this, "ac__LayerNotrenewed", QString::fromUtf8("Hors rénovation"), true);
    ac__LayerNotInUValue =
        MakeAction(this, "ac__LayerNotInUValue", QStringLiteral("Pour calcul LCA uniquement"), true);
    ac__LayerNotInUValue->setToolTip(
        QString::fromUtf8("Att: pour les éléments inhomogènes, la couche doit être définie ainsi sur toutes "
                          "les sections (voir aide)"));
    // Bearing and non-bearing structure are two separate ticks outside any exclusive group. Both
    // lead to LayerStructureExecute, which is told by its first argument which of the two was used
    // and by its second whether it is now on.
    ac__LayerSuppStruct = MakeAction(this, "ac__LayerSuppStruct", QStringLiteral("Structure porteuse"), true);
    ac__LayerSuppStructNonP =
        MakeAction(this, "ac__LayerSuppStructNonP", QStringLiteral("Structure non porteuse"), true);
    ac__LayerAllOptions = MakeAction(this, "ac__LayerAllOptions", QStringLiteral("Toutes les options..."));

    me__LifespanLayer = MakeAction(this, "me__LifespanLayer", QString::fromUtf8("Durée de vie"), true);
    me__CodeECCCbat = MakeAction(this, "me__CodeECCCbat", QString::fromUtf8("Code eCCC-Bât"), true);
    meLCAOK = MakeAction(this, "meLCAOK", QStringLiteral("LCA OK"), true);
    me__Density = MakeAction(this, "me__Density", QStringLiteral("Masse volumique"), true);
    me__Emissivity = MakeAction(this, "me__Emissivity", QString::fromUtf8("Emissivité"), true);
    me__MuMin = MakeAction(this, "me__MuMin", QStringLiteral("Mu min"), true);
    me__MuMax = MakeAction(this, "me__MuMax", QStringLiteral("Mu max"), true);
    me__ThermalCapacity = MakeAction(this, "me__ThermalCapacity", QStringLiteral("Capacité thermique"), true);
    me__Resistance = MakeAction(this, "me__Resistance", QStringLiteral("Resistance"), true);
    // The columns shown at first. ReadDisplayTicks passes these ticks along when it reads the
    // stored ones. They are set before ConnectHandlers runs, so setting them does not write
    // anything to the storage.
    for (QAction *a : {me__LifespanLayer, me__CodeECCCbat, me__MuMin, me__MuMax, me__Resistance})
        a->setChecked(true);

    meDisplayGraphicsDetails =
        MakeAction(this, "meDisplayGraphicsDetails", QString::fromUtf8("Détails du graphique..."));
    meDisplayCalcDetails =
        MakeAction(this, "meDisplayCalcDetails", QString::fromUtf8("Détails du calcul..."));
}

// Puts the shared actions into the main menu and the two popups. An action may stand in several
// menus at once, which is why the layer commands and options appear both in the main menu or
// drop-down and in the popup without copies.
void TfmEditMaterials::CreateMenus()
{
    me__Constructions = MainMenu->addMenu(QStringLiteral("&Constructions"));
    me__Constructions->setObjectName(QStringLiteral("me__Constructions"));
    me__Constructions->addAction(ac__AllLayersNotInLCA);

    me__Layers = MainMenu->addMenu(QStringLiteral("Couches"));
    me__Layers->setObjectName(QStringLiteral("me__Layers"));
    me__Layers->addActions({acLayer__AddLayer, acLayer__InsertLayerBefore, acLayer__ModifyLayer,
                            acLayer__ReplaceMaterial, acLayer__DeleteLayer});
    me__Layers->addSeparator();
    me__Layers->addActions({acLayer__MoveInter, acLayer__MoveExter});

    me__Sections = MainMenu->addMenu(QStringLiteral("Sections"));
    me__Sections->setObjectName(QStringLiteral("me__Sections"));
    me__Sections->addActions({acSection__AddSection, acSection__DuplicateSection, acSection__InvertLayers,
                              acSection__DeleteSection});

    meTests = MainMenu->addMenu(QStringLiteral("Tests"));
    meTests->setObjectName(QStringLiteral("meTests"));
    meTests->addActions({meDisplayGraphicsDetails, meDisplayCalcDetails});

    me__Display = MainMenu->addMenu(QStringLiteral("Affichage"));
    me__Display->setObjectName(QStringLiteral("me__Display"));
    // The entries of this menu are also the list that ReadDisplayTicks and ConnectHandlers go
    // through. An action added here is stored and connected without further code; it therefore has
    // to be checkable and needs an object name of its own.
    me__Display->addActions({me__LifespanLayer, me__CodeECCCbat, meLCAOK, me__Density, me__Emissivity,
                             me__MuMin, me__MuMax, me__ThermalCapacity, me__Resistance});

    // The layer options: the drop-down of tb__LayerProperties, and the same
    // actions in the popup of the tree and the drawing.
    pmOptions = new QMenu(this);
    pmOptions->setObjectName(QStringLiteral("pmOptions"));
    pmMaterials = new QMenu(this);
    pmMaterials->setObjectName(QStringLiteral("pmMaterials"));
    // The separators are actions of their own instead of calls to addSeparator, because the option
    // list below is put into two menus as it stands, separators included.
    meOptSep = new QAction(this);
    meOptSep->setSeparator(true);
    meOptSep->setObjectName(QStringLiteral("meOptSep"));
    meOptSep2 = new QAction(this);
    meOptSep2->setSeparator(true);
    meOptSep2->setObjectName(QStringLiteral("meOptSep2"));
    meOptSep3 = new QAction(this);
    meOptSep3->setSeparator(true);
    meOptSep3->setObjectName(QStringLiteral("meOptSep3"));
    const QList<QAction *> options = {ac__AirOptStatic,
                                      ac__AirOptLowVentilExt750,
                                      ac__AirOptLowVentilExt1000,
                                      ac__AirOptLowVentilExt1250,
                                      ac__AirOptStrongVentilExt,
                                      meOptSep,
                                      ac__LayerWithIntegratedHeating,
                                      ac__LayerNotrenewed,
                                      ac__LayerSuppStruct,
                                      ac__LayerSuppStructNonP,
                                      ac__LayerNotInUValue,
                                      meOptSep2,
                                      ac__LayerAllOptions};
    pmOptions->addActions(options);
    pmMaterials->addActions({acLayer__AddLayer, acLayer__InsertLayerBefore, acLayer__ModifyLayer,
                             acLayer__ReplaceMaterial, acLayer__DeleteLayer});
    pmMaterials->addSeparator();
    pmMaterials->addActions({acLayer__MoveInter, acLayer__MoveExter});
    pmMaterials->addSeparator();
    pmMaterials->addActions({acSection__AddSection, acSection__DuplicateSection, acSection__InvertLayers,
                             acSection__DeleteSection});
    // This separator parts the section commands from the options and belongs to the popup alone;
    // the drop-down pmOptions starts directly with the air options.
    pmMaterials->addAction(meOptSep3);
    pmMaterials->addActions(options);
}

// Returns paToolTop, a strip of two widgets: the commands and the naming part. Their order in the
// strip is relied on by ArrangeToolStrip, which asks for them by index.
QWidget *TfmEditMaterials::CreateToolStrip()
{
    // The commands, then the construction's name and its grey energy: side
    // by side where the dialog is wide enough, else the name below the
    // commands, so that both stay in sight on a small screen in every
    // language.
    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("paToolCommands"));
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Puts a grey caption in front of a group of controls, with a small gap that sets it off from
    // the group before. Parent and layout are arguments because both halves of the strip use it.
    const auto group = [&](QWidget *parent, QHBoxLayout *layout, const char *name, const QString &caption) {
        auto *l = MakeLabel(parent, name, caption);
        l->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80);"));
        layout->addSpacing(6);
        layout->addWidget(l);
    };
    group(tools, row, "la__ToolSections", QStringLiteral("Sections"));
    tb__SectionAdd = MakeToolButton(tools, "tb__SectionAdd", acSection__AddSection, tpSectionAdd);
    tb__SectionDelete = MakeToolButton(tools, "tb__SectionDelete", acSection__DeleteSection, tpSectionDelete);
    row->addWidget(tb__SectionAdd);
    row->addWidget(tb__SectionDelete);
    group(tools, row, "la__ToolLayers", QStringLiteral("Couches"));
    tb__LayerAdd = MakeToolButton(tools, "tb__LayerAdd", acLayer__AddLayer, tpLayerAdd);
    tb__LayerInsert = MakeToolButton(tools, "tb__LayerInsert", acLayer__InsertLayerBefore, tpLayerInsert);
    tb__LayerEdit = MakeToolButton(tools, "tb__LayerEdit", acLayer__ModifyLayer, tpLayerEdit);
    tb__LayerDelete = MakeToolButton(tools, "tb__LayerDelete", acLayer__DeleteLayer, tpLayerDelete);
    tb__LayerProperties = new QToolButton(tools);
    tb__LayerProperties->setObjectName(QStringLiteral("tb__LayerProperties"));
    tb__LayerProperties->setText(QStringLiteral("Options"));
    tb__LayerProperties->setAutoRaise(true);
    // The button has no command of its own, so a press opens the menu at once. Opening it raises
    // aboutToShow, on which pmPopup runs before the options are seen.
    tb__LayerProperties->setPopupMode(QToolButton::InstantPopup);
    tb__LayerProperties->setMenu(pmOptions);
    for (QToolButton *b :
         {tb__LayerAdd, tb__LayerInsert, tb__LayerEdit, tb__LayerDelete, tb__LayerProperties})
        row->addWidget(b);
    group(tools, row, "la__ToolTools", QStringLiteral("Outils"));
    tb__LayerMoveInter = MakeToolButton(tools, "tb__LayerMoveInter", acLayer__MoveInter, tpInter);
    tb__LayerMoveExter = MakeToolButton(tools, "tb__LayerMoveExter", acLayer__MoveExter, tpExter);
    row->addWidget(tb__LayerMoveInter);
    row->addWidget(tb__LayerMoveExter);

    auto *naming = new QWidget(this);
    naming->setObjectName(QStringLiteral("paConstructionNaming"));
    auto *nameRow = new QHBoxLayout(naming);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(2);
    group(naming, nameRow, "la__ConstructionName", QStringLiteral("Nom de la construction"));
    edConstructionName = new QLineEdit(naming);
    edConstructionName->setObjectName(QStringLiteral("edConstructionName"));
    // Room for a usual name; a longer one scrolls in its box.
    edConstructionName->setMinimumWidth(edConstructionName->fontMetrics().averageCharWidth() * 30);
    nameRow->addWidget(edConstructionName, 1);
    paGreyEnergy = new QWidget(naming);
    paGreyEnergy->setObjectName(QStringLiteral("paGreyEnergy"));
    auto *grey = new QHBoxLayout(paGreyEnergy);
    grey->setContentsMargins(6, 0, 0, 0);
    laGreyEnergy = MakeLabel(paGreyEnergy, "laGreyEnergy", QString());
    grey->addWidget(laGreyEnergy);
    nameRow->addWidget(paGreyEnergy);

    paToolTop = new QWidget(this);
    paToolTop->setObjectName(QStringLiteral("paToolTop"));
    // A plain box layout, since its direction is switched between a row and a column while the
    // dialog is open.
    auto *strip = new QBoxLayout(QBoxLayout::LeftToRight, paToolTop);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    strip->addWidget(tools);
    // The naming part takes all the spare width, and inside it the name box does the same. The
    // commands keep the width they need.
    strip->addWidget(naming, 1);
    return paToolTop;
}

// Chooses between one row and two from the least widths of both parts. If they need 600 and 400
// with a spacing of 2, the row needs 1002. With margins of 12 and a scroll bar of 16, a dialog
// 1030 wide just fits it, and at 1029 the name moves below the commands.
void TfmEditMaterials::ArrangeToolStrip()
{
    auto *strip = static_cast<QBoxLayout *>(paToolTop->layout());
    const auto least = [strip](int i) { return strip->itemAt(i)->minimumSize().width(); };
    // The body's view, a vertical scroll bar counted in whether shown or
    // not: the arrangement does not change when the bar comes and goes.
    const QMargins m = layout()->contentsMargins();
    const int room = width() - m.left() - m.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    strip->setDirection(room >= least(0) + strip->spacing() + least(1) ? QBoxLayout::LeftToRight
                                                                       : QBoxLayout::TopToBottom);
}

void TfmEditMaterials::resizeEvent(QResizeEvent *event)
{
    // The dialog already has its new size when the event arrives, so width() can be used there.
    // The strip is turned first, before the base class handles the event.
    ArrangeToolStrip();
    QDialog::resizeEvent(event);
}

// Builds the left column with usage, options and surface resistances, and next to it the tree of
// sections and layers. The column has a fixed width, so all further width goes to the tree.
QWidget *TfmEditMaterials::CreateTopPanel()
{
    paTop = new QWidget(this);
    paTop->setObjectName(QStringLiteral("paTop"));
    auto *row = new QHBoxLayout(paTop);
    row->setContentsMargins(0, 0, 0, 0);

    paCliTopLeft = new QWidget(paTop);
    paCliTopLeft->setObjectName(QStringLiteral("paCliTopLeft"));
    paCliTopLeft->setFixedWidth(LeftColumnWidth);
    auto *left = new QVBoxLayout(paCliTopLeft);
    left->setContentsMargins(0, 0, 0, 0);
    // Stays empty until ShowCalcOptionsInfo writes the two lines on what the element is and what
    // it borders on. It wraps, so its height depends on the text and the column's width.
    laCalcOpts = MakeLabel(paCliTopLeft, "laCalcOpts", QString());
    laCalcOpts->setWordWrap(true);
    laCalcOpts->setStyleSheet(QStringLiteral("font-weight: bold;"));
    left->addWidget(laCalcOpts);
    gb__KindUsage = new QGroupBox(QStringLiteral("Utilisation pour"), paCliTopLeft);
    gb__KindUsage->setObjectName(QStringLiteral("gb__KindUsage"));
    auto *kinds = new QGridLayout(gb__KindUsage);
    // Makes a usage box at row r and column c of the group and returns it for its member. The
    // boxes are independent: a construction may be ticked for several usages at once.
    const auto kind = [&](const char *name, const QString &caption, int r, int c) {
        auto *ck = new QCheckBox(caption, gb__KindUsage);
        ck->setObjectName(QString::fromLatin1(name));
        kinds->addWidget(ck, r, c);
        return ck;
    };
    ck__KindUsageWall = kind("ck__KindUsageWall", QStringLiteral("mur"), 0, 0);
    ck__KindUsageRoof = kind("ck__KindUsageRoof", QStringLiteral("plafond"), 0, 1);
    ck__KindUsageFloor = kind("ck__KindUsageFloor", QStringLiteral("plancher"), 1, 0);
    ck__KindUsageDoor = kind("ck__KindUsageDoor", QStringLiteral("porte"), 1, 1);
    left->addWidget(gb__KindUsage);
    bb__CalculusOptions = new QPushButton(QStringLiteral("options de calculs"), paCliTopLeft);
    bb__CalculusOptions->setObjectName(QStringLiteral("bb__CalculusOptions"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in a
    // number or text box would then trigger one of them.
    bb__CalculusOptions->setAutoDefault(false);
    left->addWidget(bb__CalculusOptions);
    ck__ElemIsDoor = new QCheckBox(QString::fromUtf8("L'élement est une porte"), paCliTopLeft);
    ck__ElemIsDoor->setObjectName(QStringLiteral("ck__ElemIsDoor"));
    // Hidden, yet still in use: Prepare sets its tick from the caller's data, and
    // ShowCalcOptionsInfo reads it to write the door into the element's type.
    ck__ElemIsDoor->hide();
    left->addWidget(ck__ElemIsDoor);

    paRsiRse = new QFrame(paCliTopLeft);
    paRsiRse->setObjectName(QStringLiteral("paRsiRse"));
    static_cast<QFrame *>(paRsiRse)->setFrameShape(QFrame::StyledPanel);
    auto *res = new QGridLayout(paRsiRse);
    res->addWidget(
        MakeLabel(paRsiRse, "la__SurfaceResistances", QString::fromUtf8("Résistances superficielles")), 0, 0,
        1, 3);
    ckAutoResistances = new QCheckBox(QStringLiteral("EN ISO 6946"), paRsiRse);
    ckAutoResistances->setObjectName(QStringLiteral("ckAutoResistances"));
    res->addWidget(ckAutoResistances, 1, 0, 1, 3);
    enUSerRsi = MakeNumber(paRsiRse, "enUSerRsi", 2, 1);
    // Replaces the two fixed decimals set by MakeNumber with up to 15 significant digits, so that
    // a resistance entered with more decimals is not cut to two. Zero is allowed as a value,
    // negative numbers are not.
    enUSerRsi->SetFloatFormat(TNumericEdit::ffGeneral);
    enUSerRsi->SetPrecision(15);
    enUSerRsi->SetValueRange(TNumericEdit::vrPositiveOrNull);
    enUserRse = MakeNumber(paRsiRse, "enUserRse", 2, 1);
    enUserRse->SetFloatFormat(TNumericEdit::ffGeneral);
    enUserRse->SetPrecision(15);
    enUserRse->SetValueRange(TNumericEdit::vrPositiveOrNull);
    laRsiValue = MakeLabel(paRsiRse, "laRsiValue", QString());
    laRseValue = MakeLabel(paRsiRse, "laRseValue", QString());
    res->addWidget(MakeLabel(paRsiRse, "la__Rsi", QStringLiteral("Rsi")), 2, 0);
    res->addWidget(enUSerRsi, 2, 1);
    // The value label lies in the same grid cell as the edit box above it. One of the two has to
    // be hidden at a time, or they are drawn over each other; the Rse row is built the same way.
    res->addWidget(laRsiValue, 2, 1);
    res->addWidget(MakeLabel(paRsiRse, "la__Rse", QStringLiteral("Rse")), 3, 0);
    res->addWidget(enUserRse, 3, 1);
    res->addWidget(laRseValue, 3, 1);
    res->addWidget(MakeLabel(paRsiRse, "laRsiRseUnit", QString::fromUtf8("[m²K/W]")), 2, 2, 2, 1);
    left->addWidget(paRsiRse);
    auto *paIntExt = new QWidget(paCliTopLeft);
    paIntExt->setObjectName(QStringLiteral("paIntExt"));
    auto *ie = new QHBoxLayout(paIntExt);
    ie->setContentsMargins(0, 0, 0, 0);
    ie->addWidget(MakeLabel(paIntExt, "la__Interior__3", QString::fromUtf8("Intérieur")));
    ie->addWidget(MakeLabel(paIntExt, "laIntExtArrow", QString::fromUtf8("→")), 0, Qt::AlignCenter);
    ie->addWidget(MakeLabel(paIntExt, "la__Exterior__4", QString::fromUtf8("Extérieur")), 0, Qt::AlignRight);
    left->addWidget(paIntExt);
    left->addStretch(1);
    row->addWidget(paCliTopLeft);

    // The view, its model and its delegate all get a reference to this form and ask it for what
    // they show. That is why the destructor hides the dialog while the form's data still exists.
    vtSections = new TSectionsTreeView(*this, paTop);
    vtSections->setObjectName(QStringLiteral("vtSections"));
    SectionsModel = new TSectionsTreeModel(*this);
    // Setting the model also creates the selection model that ConnectHandlers connects to. A model
    // set later would bring a new selection model, and the commands would no longer follow the
    // selected row.
    vtSections->setModel(SectionsModel);
    vtSections->setItemDelegate(new TSectionsTreeDelegate(*this, vtSections));
    vtSections->header()->setStretchLastSection(false);
    vtSections->header()->setMinimumSectionSize(18);
    row->addWidget(vtSections, 1);
    return paTop;
}

// Creates the tabs in the order they are shown. The condensation, LCA and IFC sheets are first
// made as empty pages and are filled at the end, when all the pages they belong to exist.
QWidget *TfmEditMaterials::CreatePages()
{
    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    ts__ConstructionGraph = CreateConstructionPage();
    pcInfo->addTab(ts__ConstructionGraph, QStringLiteral("Construction"));

    ts__CondensationAnalyse = new QWidget(pcInfo);
    ts__CondensationAnalyse->setObjectName(QStringLiteral("ts__CondensationAnalyse"));
    auto *cond = new QVBoxLayout(ts__CondensationAnalyse);
    pcCondensation = new QTabWidget(ts__CondensationAnalyse);
    pcCondensation->setObjectName(QStringLiteral("pcCondensation"));
    const auto condPage = [&](const char *name, const QString &caption) {
        auto *page = new QWidget(pcCondensation);
        page->setObjectName(QString::fromLatin1(name));
        pcCondensation->addTab(page, caption);
        return page;
    };
    ts__CondGlobal = condPage("ts__CondGlobal", QStringLiteral("Global"));
    ts__CondDraw = condPage("ts__CondDraw", QStringLiteral("Graphique"));
    ts__CondDetails = condPage("ts__CondDetails", QString::fromUtf8("Détails"));
    ts__CondImpossible = condPage("ts__CondImpossible", QStringLiteral("Condensation"));
    cond->addWidget(pcCondensation);
    pcInfo->addTab(ts__CondensationAnalyse, QStringLiteral("Condensation analyse"));

    ts__Ecobilan = new QWidget(pcInfo);
    ts__Ecobilan->setObjectName(QStringLiteral("ts__Ecobilan"));
    pcInfo->addTab(ts__Ecobilan, QStringLiteral("Ecobilan"));

    tsIFC = new QWidget(pcInfo);
    tsIFC->setObjectName(QStringLiteral("tsIFC"));
    pcInfo->addTab(tsIFC, QStringLiteral("IFC"));
    CreateCondensationPages();
    CreateLCAPage();
    CreateIFCPage();
    return pcInfo;
}

// Left the fields of the current section, right the drawing framed by its label panels. The left
// column is fixed at 210 pixels, so a wider dialog gives its room to the drawing.
QWidget *TfmEditMaterials::CreateConstructionPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("ts__ConstructionGraph"));
    auto *row = new QHBoxLayout(page);

    paConstructionLeft = new QWidget(page);
    paConstructionLeft->setObjectName(QStringLiteral("paConstructionLeft"));
    paConstructionLeft->setFixedWidth(210);
    auto *left = new QVBoxLayout(paConstructionLeft);
    left->setContentsMargins(0, 0, 0, 0);
    auto *off = new QGridLayout;
    off->addWidget(
        MakeLabel(paConstructionLeft, "la__Offset", QString::fromUtf8("Décalage de cette section")), 0, 0, 1,
        2);
    // Shown in cm by the scale of 100. It has no value range, unlike area and proportion below, so
    // a section can be shifted to either side of the first one.
    enOffset = MakeNumber(paConstructionLeft, "enOffset", 2, 100);
    off->addWidget(enOffset, 1, 0);
    off->addWidget(MakeLabel(paConstructionLeft, "laOffsetUnit", QStringLiteral("[cm]")), 1, 1);
    auto *offNote = MakeLabel(paConstructionLeft, "la__FromFirstSection",
                              QString::fromUtf8("par rapport à la première section"));
    offNote->setWordWrap(true);
    off->addWidget(offNote, 2, 0, 1, 2);
    left->addLayout(off);
    left->addWidget(
        MakeLabel(paConstructionLeft, "la__SectionCaption", QStringLiteral("Nom de cette section")));
    edSectionCaption = new QLineEdit(paConstructionLeft);
    edSectionCaption->setObjectName(QStringLiteral("edSectionCaption"));
    left->addWidget(edSectionCaption);

    // Two ways to enter the same thing, the size of this section: as an area or length, or as a
    // percentage of the first section. Each has its own box and its own change handler.
    pcSectionShare = new QTabWidget(paConstructionLeft);
    pcSectionShare->setObjectName(QStringLiteral("pcSectionShare"));
    ts__SectionAbsolute = new QWidget(pcSectionShare);
    ts__SectionAbsolute->setObjectName(QStringLiteral("ts__SectionAbsolute"));
    auto *abs = new QGridLayout(ts__SectionAbsolute);
    auto *areaLabel = MakeLabel(ts__SectionAbsolute, "la__SectArea",
                                QStringLiteral("Surface ou longueur de cette section"));
    areaLabel->setWordWrap(true);
    abs->addWidget(areaLabel, 0, 0, 1, 2);
    enSectArea = MakeNumber(ts__SectionAbsolute, "enSectArea", 2, 1);
    enSectArea->SetValueRange(TNumericEdit::vrPositiveOrNull);
    abs->addWidget(enSectArea, 1, 0);
    abs->addWidget(MakeLabel(ts__SectionAbsolute, "la__AreaUnit", QString::fromUtf8("[m²] ou [m]")), 1, 1);
    abs->setRowStretch(2, 1);
    pcSectionShare->addTab(ts__SectionAbsolute, QStringLiteral("Part absolue"));
    ts__SectionRelative = new QWidget(pcSectionShare);
    ts__SectionRelative->setObjectName(QStringLiteral("ts__SectionRelative"));
    auto *rel = new QGridLayout(ts__SectionRelative);
    rel->addWidget(
        MakeLabel(ts__SectionRelative, "la__Proportion", QStringLiteral("Proportion de cette section")), 0, 0,
        1, 2);
    // With the scale of 100 and one decimal, a share of 0.25 is shown as 25.0. The first section
    // is the reference, so shares are relative to it and not parts of a whole.
    enProportion = MakeNumber(ts__SectionRelative, "enProportion", 1, 100);
    enProportion->SetValueRange(TNumericEdit::vrPositiveOrNull);
    rel->addWidget(enProportion, 1, 0);
    rel->addWidget(MakeLabel(ts__SectionRelative, "laProportionUnit", QStringLiteral("[%]")), 1, 1);
    auto *relNote = MakeLabel(ts__SectionRelative, "la__FromFirstSection__2",
                              QString::fromUtf8("par rapport à la première section"));
    relNote->setWordWrap(true);
    rel->addWidget(relNote, 2, 0, 1, 2);
    rel->setRowStretch(3, 1);
    pcSectionShare->addTab(ts__SectionRelative, QStringLiteral("Part relative"));
    left->addWidget(pcSectionShare);
    left->addStretch(1);
    row->addWidget(paConstructionLeft);

    // The drawing between its label panels.
    auto *drawArea = new QWidget(page);
    drawArea->setObjectName(QStringLiteral("paConstructionDraw"));
    auto *grid = new QGridLayout(drawArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    paConstructionTop = new QWidget(drawArea);
    paConstructionTop->setObjectName(QStringLiteral("paConstructionTop"));
    paConstructionTop->setFixedHeight(20);
    auto *top = new QHBoxLayout(paConstructionTop);
    top->setContentsMargins(4, 0, 4, 0);
    la__Interior__1 = MakeLabel(paConstructionTop, "la__Interior__1", QStringLiteral("Interieur"));
    la__Exterior__2 = MakeLabel(paConstructionTop, "la__Exterior__2", QStringLiteral("Exterieur"));
    // This label and la__Exterior__2 bear the same text and differ by place: that one stands in
    // the middle between two stretches, this one at the right edge. The names differ by the case
    // of one letter as well as the number.
    la__exterior__1 = MakeLabel(paConstructionTop, "la__exterior__1", QStringLiteral("Exterieur"));
    top->addWidget(la__Interior__1);
    top->addStretch(1);
    top->addWidget(la__Exterior__2);
    top->addStretch(1);
    top->addWidget(la__exterior__1);
    grid->addWidget(paConstructionTop, 0, 0);
    pbDraw = new TConstructionPaintBox(*this, drawArea);
    pbDraw->setObjectName(QStringLiteral("pbDraw"));
    grid->addWidget(pbDraw, 1, 0);
    paPercentsRight = new QWidget(drawArea);
    paPercentsRight->setObjectName(QStringLiteral("paPercentsRight"));
    paPercentsRight->setFixedWidth(90);
    // Spans the rows of the top labels and of the drawing, so the panel of percentages reaches
    // from the upper edge down to the end of the drawing.
    grid->addWidget(paPercentsRight, 0, 1, 2, 1);
    paConstructionBottom = new QWidget(drawArea);
    paConstructionBottom->setObjectName(QStringLiteral("paConstructionBottom"));
    paConstructionBottom->setFixedHeight(20);
    auto *bottom = new QHBoxLayout(paConstructionBottom);
    bottom->setContentsMargins(4, 0, 4, 0);
    la__Interior__2 = MakeLabel(paConstructionBottom, "la__Interior__2", QStringLiteral("Interieur"));
    la__Exterior__3 = MakeLabel(paConstructionBottom, "la__Exterior__3", QStringLiteral("Exterieur"));
    bottom->addStretch(1);
    bottom->addWidget(la__Interior__2);
    bottom->addWidget(la__Exterior__3);
    bottom->addStretch(1);
    grid->addWidget(paConstructionBottom, 2, 0);
    paPercentsBottom = new QWidget(drawArea);
    paPercentsBottom->setObjectName(QStringLiteral("paPercentsBottom"));
    paPercentsBottom->setFixedHeight(PercentLabelHeight);
    grid->addWidget(paPercentsBottom, 3, 0);
    // Only the drawing's row and column stretch. The label panels have fixed heights and widths,
    // so they keep lying directly against the drawing at every size.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    row->addWidget(drawArea, 1);
    return page;
}

// The row of results and buttons under the scroll area. The number boxes for U value and total
// thickness are read-only: they show what is calculated and take no input.
QWidget *TfmEditMaterials::CreateBottomPanel()
{
    paButtonBottom = new QWidget(this);
    paButtonBottom->setObjectName(QStringLiteral("paButtonBottom"));
    auto *row = new QHBoxLayout(paButtonBottom);
    row->setContentsMargins(0, 4, 0, 0);
    row->addWidget(MakeLabel(paButtonBottom, "la__U_ValueCalc", QString::fromUtf8("Coeff. U calculé")));
    enUValue = MakeNumber(paButtonBottom, "enUValue", 3, 1);
    enUValue->setReadOnly(true);
    row->addWidget(enUValue);
    laUUnit = MakeLabel(paButtonBottom, "laUUnit", QString::fromUtf8("[W/m²K]"));
    row->addWidget(laUUnit);
    laUValueNotComputed = MakeLabel(paButtonBottom, "laUValueNotComputed", QString());
    // The reason is read whole: it takes the room the line leaves, on more
    // lines where it needs them.
    laUValueNotComputed->setWordWrap(true);
    // Hidden until there is a reason to show for a missing U value.
    laUValueNotComputed->hide();
    row->addWidget(laUValueNotComputed, 1);
    row->addSpacing(16);
    row->addWidget(MakeLabel(paButtonBottom, "la__TotalThickness", QStringLiteral("Epaisseur totale")));
    enTotalThickness = MakeNumber(paButtonBottom, "enTotalThickness", 1, 100);
    enTotalThickness->setReadOnly(true);
    row->addWidget(enTotalThickness);
    row->addWidget(MakeLabel(paButtonBottom, "laThicknessUnit", QStringLiteral("[cm]")));
    row->addStretch(1);
    bb__Print = new QPushButton(QStringLiteral("&Imprimer"), paButtonBottom);
    bb__Print->setObjectName(QStringLiteral("bb__Print"));
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), paButtonBottom);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), paButtonBottom);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    // None of the buttons reacts to Enter on its own, so confirming a number with Enter does not
    // close or print the construction.
    for (QPushButton *b : {bb__Print, bb__Cancel, bb__Ok}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return paButtonBottom;
}

// Connects every command and field once. Each handler of the form runs inside Guarded, so a new
// connection should go through one of the helpers here or wrap its call in the same way.
void TfmEditMaterials::ConnectHandlers()
{
    // Connects a signal to a member function without parameters and drops whatever the signal
    // carries. Handlers that need an argument, such as the new tick or a direction, are connected
    // by their own lambdas below.
    const auto run = [this](auto *sender, auto signal, auto fn) {
        connect(sender, signal, this, [this, fn] { Guarded(this, [this, fn] { (this->*fn)(); }); });
    };
    run(acSection__AddSection, &QAction::triggered, &TfmEditMaterials::acSection__AddSectionExecute);
    run(acSection__DuplicateSection, &QAction::triggered,
        &TfmEditMaterials::acSection__DuplicateSectionExecute);
    run(acSection__DeleteSection, &QAction::triggered, &TfmEditMaterials::acSection__DeleteSectionExecute);
    run(acSection__InvertLayers, &QAction::triggered, &TfmEditMaterials::acSection__InvertLayersExecute);
    run(acLayer__AddLayer, &QAction::triggered, &TfmEditMaterials::acLayer__AddLayerExecute);
    run(acLayer__InsertLayerBefore, &QAction::triggered,
        &TfmEditMaterials::acLayer__InsertLayerBeforeExecute);
    run(acLayer__ModifyLayer, &QAction::triggered, &TfmEditMaterials::acLayer__ModifyLayerExecute);
    run(acLayer__DeleteLayer, &QAction::triggered, &TfmEditMaterials::acLayer__DeleteLayerExecute);
    run(acLayer__ReplaceMaterial, &QAction::triggered, &TfmEditMaterials::acLayer__ReplaceMaterialExecute);
    run(ac__AllLayersNotInLCA, &QAction::triggered, &TfmEditMaterials::ac__AllLayersNotInLCAExecute);
    run(ac__LayerAllOptions, &QAction::triggered, &TfmEditMaterials::ac__LayerAllOptionsExecute);
    // Both arrows share one handler and differ by the step: -1 moves the layer towards the
    // interior, 1 towards the exterior.
    connect(acLayer__MoveInter, &QAction::triggered, this,
            [this] { Guarded(this, [this] { acLayer__MoveExecute(-1); }); });
    connect(acLayer__MoveExter, &QAction::triggered, this,
            [this] { Guarded(this, [this] { acLayer__MoveExecute(1); }); });
    for (QAction *a : agAirOptions->actions())
        connect(a, &QAction::triggered, this, [this, a] {
            Guarded(this, [this, a] { AirOptionExecute(TMatLayerAirOption(a->data().toInt())); });
        });
    // Triggered comes from the user's choice and not from setChecked, so ticks can be set from
    // code to match a layer without changing that layer. The argument is the state after the
    // click.
    const auto option = [this](QAction *a, TMatLayerOtherOption o) {
        connect(a, &QAction::triggered, this,
                [this, o](bool on) { Guarded(this, [this, o, on] { LayerOptionExecute(o, on); }); });
    };
    option(ac__LayerWithIntegratedHeating, TMatLayerOtherOption::layOptIntegratedHeating);
    option(ac__LayerNotrenewed, TMatLayerOtherOption::layOptNotRenewed);
    option(ac__LayerNotInUValue, TMatLayerOtherOption::layOptNotInUValue);
    connect(ac__LayerSuppStruct, &QAction::triggered, this,
            [this](bool on) { Guarded(this, [this, on] { LayerStructureExecute(true, on); }); });
    connect(ac__LayerSuppStructNonP, &QAction::triggered, this,
            [this](bool on) { Guarded(this, [this, on] { LayerStructureExecute(false, on); }); });
    connect(pmOptions, &QMenu::aboutToShow, this, [this] { Guarded(this, [this] { pmPopup(); }); });
    connect(pmMaterials, &QMenu::aboutToShow, this, [this] { Guarded(this, [this] { pmPopup(); }); });
    // Here toggled is used, which setChecked raises as well. Each change is stored at once and the
    // columns follow; code that sets these ticks without wanting this has to block the signals, as
    // ReadDisplayTicks does.
    for (QAction *a : me__Display->actions())
        connect(a, &QAction::toggled, this, [this, a] {
            Guarded(this, [this, a] {
                StoreDisplayTick(a);
                UpdateColumnVisibility();
            });
        });
    run(meDisplayGraphicsDetails, &QAction::triggered, &TfmEditMaterials::meDisplayGraphicsDetailsClick);
    run(meDisplayCalcDetails, &QAction::triggered, &TfmEditMaterials::meDisplayCalcDetailsClick);

    // The commands follow the selected row: a mouse click moves the current
    // row before it selects it, so the current row's signal comes too early.
    connect(vtSections->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded(this, [this] { vtSectionsFocusChanged(); }); });
    // Remembers which sections are folded, by section number, so that the state outlives the rows
    // of the tree. Layer rows are passed over, having nothing to fold.
    const auto keepOpenState = [this](const QModelIndex &index, bool collapsed) {
        const TLayerPlace place = TSectionsTreeModel::PlaceOf(index);
        if (!place.IsSection())
            return;
        // The list grows on demand, with open as the state of sections not yet seen. If it holds
        // one entry and section 3 is folded, three entries of false are added and the last of them
        // is then set to true.
        while (FCollapsed.size() <= place.Section)
            FCollapsed << false;
        FCollapsed[place.Section] = collapsed;
    };
    connect(vtSections, &QTreeView::collapsed, this,
            [keepOpenState](const QModelIndex &i) { keepOpenState(i, true); });
    connect(vtSections, &QTreeView::expanded, this,
            [keepOpenState](const QModelIndex &i) { keepOpenState(i, false); });

    run(enProportion, &TNumericEdit::OnChange, &TfmEditMaterials::enProportionChange);
    run(enSectArea, &TNumericEdit::OnChange, &TfmEditMaterials::enSectAreaChange);
    run(enOffset, &TNumericEdit::OnChange, &TfmEditMaterials::enOffsetChange);
    // textChanged is also raised when code sets the text, so the handler runs when another
    // section's name is put into the box and not just on typing.
    run(edSectionCaption, &QLineEdit::textChanged, &TfmEditMaterials::edSectionCaptionChange);
    // clicked is raised by the user alone. The tick that Prepare sets from the options does not
    // reach this handler.
    run(ckAutoResistances, &QCheckBox::clicked, &TfmEditMaterials::ckAutoResistancesClick);
    run(enUserRse, &TNumericEdit::OnChange, &TfmEditMaterials::enUserRseChange);
    run(enUSerRsi, &TNumericEdit::OnChange, &TfmEditMaterials::enUSerRsiChange);

    run(bb__Ok, &QPushButton::clicked, &TfmEditMaterials::bb__OkClick);
    // reject is virtual, so this ends in the form's own version with its question about lost
    // changes. Escape and the window's close box take the same way.
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    run(bb__Print, &QPushButton::clicked, &TfmEditMaterials::bb__PrintClick);
    run(bb__CalculusOptions, &QPushButton::clicked, &TfmEditMaterials::bb__CalculusOptionsClick);
    run(ck__ElemIsDoor, &QCheckBox::clicked, &TfmEditMaterials::ck__ElemIsDoorClick);
    run(tmBlinkColor, &QTimer::timeout, &TfmEditMaterials::tmBlinkColorTimer);
    for (QCheckBox *ck : {ck__KindUsageWall, ck__KindUsageRoof, ck__KindUsageFloor, ck__KindUsageDoor})
        connect(ck, &QCheckBox::clicked, this, [this] {
            // The default cost-element codes follow the usage boxes, and with
            // them the lifespans and figures of the LCA.
            Guarded(this, [this] { DrawConstruction(false); });
        });
}

// ---------------------------------------------------------------------------
// Creation, entry and show

void TfmEditMaterials::FormCreate()
{
    // Loading lasts from here until FormShow has filled the tree. bb__CalculusOptionsClick does
    // nothing during that time.
    FLoading = true;
    FOkClosing = false;
    pcInfo->setCurrentWidget(ts__CondensationAnalyse);
    pcInfo->setCurrentWidget(ts__ConstructionGraph);
    FBlinkedCount = 0;

    // The module dmTormeli can be absent; plain default options are used then. They are marked
    // read-only until Prepare puts the caller's options in their place.
    FPirdCalcOpts = dmTormeli ? dmTormeli->DefaultPIRDopts() : TPirdCalcOptions();
    FPirdCalcOpts.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
    ClearGraphicPositions(FGraphicPositions);
    ClearLambdaConstruction(FLambdaConstruction);
    FConstructionWarnings = TNormalizeMatWarnings();
    FUValueComputed = true;
    FDragLayerSrc = {};

    // Has to come before the column headers and before the size is measured, since translated
    // words can be longer than the French ones they replace.
    TranslateMaterialsForm(this);
    pcCondensation->setCurrentIndex(0);
    pcSectionShare->setCurrentIndex(0);
    // The test menu is for developer versions. Without dmTormeli it is hidden too, as the null
    // check comes first.
    meTests->menuAction()->setVisible(dmTormeli && dmTormeli->devVersion());

    SetColumnHeaders();
    AfterTranslate();
    FTitle.clear();
    bb__Print->setVisible(true);
    ReadDisplayTicks();
    // Called directly because ReadDisplayTicks blocks the signals that would otherwise update the
    // columns.
    UpdateColumnVisibility();
}

// Each header is looked up by its identifier, with the French text passed along. The thickness has
// two identifiers, one per unit, because the unit is part of the translated text. LCA is set as it
// is, without a translation.
void TfmEditMaterials::SetColumnHeaders()
{
    const auto header = [this](int column, const char *ident, const char *french) {
        SectionsModel->SetHeader(column, TranslateNM(QString::fromLatin1(ident), QString::fromUtf8(french)));
    };
    if (ThicknessInMM())
        header(colThickness, "fld_ThicknessMm", "Epaisseur [mm]");
    else
        header(colThickness, "fld_Thickness", "Epaisseur [cm]");
    header(colName, "fld_matName", "Matériau");
    header(colLifespan, "fld_Lifespan", "Durée de vie");
    header(colEcccBat, "fld_EcccBat", "eCCC-Bât");
    SectionsModel->SetHeader(colLCAOk, QStringLiteral("LCA"));
    header(colConductivity, "fld_Conductivity", "Conductivité [W/mK]");
    header(colDensity, "fld_Density", "Masse volumique [kg/m³]");
    header(colEmissivity, "fld_Emissivity", "Emissivité");
    header(colMuMin, "fld_Mu_Min", "Mu min");
    header(colMuMax, "fld_Mu_Max", "Mu max");
    header(colThermalCapacity, "fld_thermalCapacity", "Capacité thermique");
    header(colResistance, "fld_Resitance", "Résistance");
}

// Without a storage service the ticks set in CreateActions stay as they are.
void TfmEditMaterials::ReadDisplayTicks()
{
    if (!FServices.Storage)
        return;
    for (QAction *a : me__Display->actions()) {
        // Without the blocker each restored tick would raise toggled, write itself back to the
        // storage and recompute the columns once per entry.
        const QSignalBlocker block(a);
        a->setChecked(FServices.Storage->ReadBoolean(
            QStringLiteral("forms\\TfmEditMaterials\\") + a->objectName(), a->isChecked()));
    }
}

// Uses the same key as ReadDisplayTicks: the form's prefix and the action's object name. Renaming
// an action therefore loses the choice users have stored for it.
void TfmEditMaterials::StoreDisplayTick(QAction *entry)
{
    if (FServices.Storage)
        FServices.Storage->WriteBoolean(QStringLiteral("forms\\TfmEditMaterials\\") + entry->objectName(),
                                        entry->isChecked());
}

// Must be called between construction and the first show, because FormShow builds the tree from
// the sections copied here. The caller's options and data are only read; changes go back through
// UpdateEditInfo.
void TfmEditMaterials::Prepare(const QString &title, const TPirdCalcOptions &options,
                               const TConstructionEditInfo &editInfo)
{
    FSections = CopySections(editInfo.Sections);
    MarkStoredLayers(FSections);
    FPirdCalcOpts = options;
    // The data as the caller gave it. It is not edited afterwards: reject compares the entries
    // with it, and the validation gets its sections to compare against.
    FOrginfo = editInfo;
    // The visibility of this group also serves as a flag. LCAContextOptions and UpdateEditInfo ask
    // whether it is hidden to know if the usage boxes count.
    gb__KindUsage->setVisible(editInfo.DisplayKindsChoice);
    if (editInfo.DisplayKindsChoice) {
        ck__KindUsageWall->setChecked(editInfo.KindUsages.wall);
        ck__KindUsageRoof->setChecked(editInfo.KindUsages.roof);
        ck__KindUsageFloor->setChecked(editInfo.KindUsages.floor);
        ck__KindUsageDoor->setChecked(editInfo.KindUsages.door);
    }
    ck__ElemIsDoor->setChecked(editInfo.IsDoor);
    ck__ElemIsDoor->hide();
    ck__ElemIsDoor->setEnabled(!options.options.contains(TPirdcalcOptOpt::pirdOOpt_readonly));
    edConstructionName->setText(editInfo.ConstructionName);
    FTitle = title;
    ckAutoResistances->setChecked(!options.isUserResistances);
    // With automatic resistances the two boxes are left alone here, and no user values are taken
    // from the options.
    if (options.isUserResistances) {
        enUSerRsi->SetValue(options.userRsi);
        enUserRse->SetValue(options.userRse);
    }
    BuildEcccMenu();
}

void TfmEditMaterials::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events come again, for instance after the window was minimised. Running FormShow a
    // second time would rebuild the tree and start the working sections anew. The flag is set
    // before the call, so a show event raised during it does not start another run.
    if (!FShownOnce) {
        FShownOnce = true;
        Guarded(this, [this] { FormShow(); });
    }
}

// Fills the form from what Prepare has stored. The sheets for LCA and condensation are shown
// according to dmTormeli, and neither is shown when it is absent.
void TfmEditMaterials::FormShow()
{
    const bool lca = dmTormeli && dmTormeli->IsLCA();
    const bool phb = dmTormeli && dmTormeli->IsPHB();
    paGreyEnergy->setVisible(lca);
    SetTabShown(pcInfo, pcInfo->indexOf(ts__Ecobilan), lca);
    SetTabShown(pcInfo, pcInfo->indexOf(ts__CondensationAnalyse), phb);

    TLayerPlace node;
    {
        // Sets FLoading for this block and leaves it false at the end, also when an exception
        // leaves the block. From there on the form counts as loaded.
        const TFlagScope loading(FLoading, true, false);
        // The first section is the 100 % reference and is never shifted; the
        // others keep their shares of the construction.
        StartEditorSections(FSections);
        ShowCalcOptionsInfo();
        node = FillSectionsTree();
    }

    vtSections->setFocus();
    ShowCondensationPages(FPirdCalcOpts.EnableCondensationCalc);
    me__UpdateConstructions->setVisible(false);
    me__FileImport->setVisible(false);

    // A negative section means the tree has no row to select. The focus handler is called directly
    // as well, so the commands are set even if the selection does not change and no signal comes.
    if (node.Section >= 0) {
        SelectPlace(node);
        vtSectionsFocusChanged();
    }
    DrawConstruction(false);
}

// ---------------------------------------------------------------------------
// Working state

IEditingPages &TfmEditMaterials::Pages() const
{
    return FServices.Host ? FServices.Host->Pages() : *StandInUpperServices().Pages;
}

IResultsPages &TfmEditMaterials::Results() const
{
    return FServices.Host ? FServices.Host->Results() : *StandInUpperServices().Results;
}

// The list handed in by the caller goes before the one of dmTormeli. The result is null when
// neither is there.
const IMaterialList *TfmEditMaterials::Materials() const
{
    if (FServices.Materials)
        return FServices.Materials;
    return dmTormeli ? dmTormeli->MaterialList() : nullptr;
}

bool TfmEditMaterials::ThicknessInMM() const
{
    // The main form's options are a set of bits; any non-zero result of the mask counts as true.
    return MainFormHost().GetMainFrmOptions() & optThicknessMM;
}

bool TfmEditMaterials::CanEditLifespan() const
{
    // The checks run from left to right: the norm is looked up in the table once dmTormeli exists
    // and LCA is on, and not before.
    return dmTormeli && dmTormeli->IsLCA() && LCANormFlags[dmTormeli->LCAGetCalcNorm()][10];
}

std::uint8_t TfmEditMaterials::KindUsageFlags() const
{
    TMaterialsDBKindUsages u;
    u.wall = ck__KindUsageWall->isChecked();
    u.roof = ck__KindUsageRoof->isChecked();
    u.floor = ck__KindUsageFloor->isChecked();
    u.door = ck__KindUsageDoor->isChecked();
    // The leading :: is needed. Inside the class the member of the same name hides the free
    // function that turns the four ticks into one byte.
    return ::KindUsageFlags(u);
}

// Lists each material of the working sections once, in the order first met. Layers using A, B, A
// and one without a material give A, B. Sameness is that of the pointer, so two equal materials
// held as separate objects are both listed.
QList<TMaterial *> TfmEditMaterials::HeldMaterials() const
{
    QList<TMaterial *> held;
    for (const TMatSection &s : FSections)
        for (const TMatLayer &l : s.layers)
            if (l.material && !held.contains(l.material))
                held << l.material;
    return held;
}

// Works on a copy, so the type derived from the usage boxes does not get into the options that are
// edited and written back.
TPirdCalcOptions TfmEditMaterials::LCAContextOptions() const
{
    TPirdCalcOptions opts = FPirdCalcOpts;
    if (!gb__KindUsage->isHidden()) {
        // An entry of a constructions database: its usage gives the type.
        if (ck__KindUsageWall->isChecked())
            opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        else if (ck__KindUsageRoof->isChecked())
            opts.OwnerEnvType = TParentEnveloppeType::evtp_roof;
        else if (ck__KindUsageFloor->isChecked())
            opts.OwnerEnvType = TParentEnveloppeType::evtp_floor;
        else if (ck__KindUsageDoor->isChecked())
            opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
        else
            opts.OwnerEnvType = TParentEnveloppeType::evpt_none;
        opts.IsDoor = false;
        opts.IsInternal = false;
        opts.Slope = 0;
    }
    return opts;
}

// Builds a whole TConstruction from the working sections to ask for the code of a single layer.
// Because of that cost the views should go through LayerEcccCode, which keeps the answers. Without
// dmECCCbat the code is empty.
QString TfmEditMaterials::DefaultLayerEcccCode(int section, int layer) const
{
    if (!dmECCCbat)
        return {};
    TConstruction cons(Materials(), FSections);
    return dmECCCbat->GetConsLayerECCC(cons, LCAContextOptions(), section, layer);
}

// Looks in three places: the layer's own code, then the default kept from an earlier call, then a
// newly computed one. Places outside the sections give an empty code, so callers may ask for a row
// that has just gone.
QString TfmEditMaterials::LayerEcccCode(int section, int layer)
{
    if (section < 0 || section >= FSections.size() || layer < 0 || layer >= FSections[section].layers.size())
        return {};
    const QString &own = FSections[section].layers[layer].eBKPh;
    if (!own.isEmpty())
        return own;
    const quint64 key = PlaceKey(section, layer);
    auto it = FDefaultEccc.constFind(key);
    // Found is decided by the iterator and not by the text, so a layer whose default code is empty
    // is also computed just once. Kept codes belong to positions: they are out of date once layers
    // move or the usage changes, and FDefaultEccc has to be emptied then.
    if (it != FDefaultEccc.constEnd())
        return *it;
    const QString code = DefaultLayerEcccCode(section, layer);
    FDefaultEccc.insert(key, code);
    return code;
}

bool TfmEditMaterials::LayerLifespans(int section, int layer, int &used, int &computed) const
{
    return LayerLCALifespans(FLCAElement, section, layer, used, computed);
}

// Takes the number as shown in the tree and converts it to metres: 12 in cm and 120 in mm both
// become 0.12. The result is true when the layer has accepted the value. A place that is no
// existing layer gives false without a message.
bool TfmEditMaterials::SetLayerThicknessFromEditor(TLayerPlace place, double shown)
{
    if (!place.IsLayer() || place.Section >= FSections.size() ||
        place.Layer >= FSections[place.Section].layers.size())
        return false;
    TMatLayer &layer = FSections[place.Section].layers[place.Layer];
    // SetLayerThickness can refuse, as for a material that comes in a fixed thickness. The message
    // then names the reason in the unit the user sees.
    if (SetLayerThickness(layer, shown / ThicknessShownPerMetre(ThicknessInMM())))
        return true;
    // A refused thickness is never dropped without a word.
    ShowUserError(FixedThicknessReason(layer.material, ThicknessInMM()));
    return false;
}

// The section is checked before the layer, since the layer's check already reads that section.
// Either failure is reported and nothing is changed.
bool TfmEditMaterials::SetLayerLifespanFromEditor(TLayerPlace place, double years)
{
    if (place.Section < 0 || place.Section >= FSections.size()) {
        InformUser(QStringLiteral("error FSections[sectionId]"));
        return false;
    }
    if (place.Layer < 0 || place.Layer >= FSections[place.Section].layers.size()) {
        InformUser(QStringLiteral("error FSections[sectionId].layers[layerId]"));
        return false;
    }
    int used = 0, computed = 0;
    // Both figures start at 0, so the computed lifespan passed on below is 0 when the LCA has none
    // for this layer.
    LayerLifespans(place.Section, place.Layer, used, computed);
    // The entry is rounded to whole years, halves away from zero: 29.5 becomes 30. The computed
    // lifespan goes along with it, so that SetLayerLifespan knows both.
    SetLayerLifespan(FSections[place.Section].layers[place.Layer], int(std::lround(years)), computed);
    return true;
}

// ---------------------------------------------------------------------------
// Validation, write-back and closing

bool TfmEditMaterials::ValidateConstruction(QString &warnings) const
{
    // Changes nothing in the form. The text for the user comes back in warnings, which bb__OkClick
    // shows in a balloon when the result is false.
    return ValidateSections(FSections, warnings, ThicknessInMM(), &FOrginfo.Sections);
}

// Gathers what the form holds and hands it to the free function of the same name. With write false
// it just tells whether something differs from editInfo, which reject uses for its question; with
// write true the entries go into options and editInfo. The entries hold pointers to FSections and
// to a local copy, so they must not be kept beyond the call.
bool TfmEditMaterials::UpdateEditInfo(TPirdCalcOptions &options, TConstructionEditInfo &editInfo, bool write)
{
    TEditorEntries entries;
    entries.NameText = edConstructionName->text();
    entries.Sections = &FSections;
    entries.RebasedCallerSections = true;
    // isHidden and not isVisible: it tells whether the group itself was hidden by Prepare.
    // isVisible would also be false once the dialog has closed, which is when EditConstruction
    // writes back.
    entries.KindUsageShown = !gb__KindUsage->isHidden();
    entries.KindFlags = KindUsageFlags();
    // The options may be the working options themselves (the close check).
    const TPirdCalcOptions working = FPirdCalcOpts;
    entries.Options = &working;
    entries.AutoResistances = ckAutoResistances->isChecked();
    entries.Rsi = enUSerRsi->Value();
    entries.Rse = enUserRse->Value();
    return ::UpdateEditInfo(entries, options, editInfo, write);
}

// Rewrites the two lines on the element's type and what it borders on, from the options and the
// door tick. Has to be called after either of them changes.
void TfmEditMaterials::ShowCalcOptionsInfo()
{
    QString type;
    EnvTypeToText(FPirdCalcOpts.OwnerEnvType, type);
    // For a door the type is put in brackets behind the word, so a type text X becomes Porte (X)
    // in French.
    if (ck__ElemIsDoor->isChecked())
        type = TranslateNM(QStringLiteral("envDoor"), QStringLiteral("Porte")) + QStringLiteral(" (") + type +
               QLatin1Char(')');
    QString against;
    AgainstToText(FPirdCalcOpts.OwnerEnvAgainst, against, -1);
    laCalcOpts->setText(type + QLatin1Char('\n') + against);
    // The new text may wrap onto more or fewer lines, so the panel's height is measured again at
    // once.
    KeepTopPanelHeight();
    ckAutoResistances->setText(FPirdCalcOpts.NormForCalc == TPirdNorm::pirdnorm_SIA
                                   ? QStringLiteral("SIA 180")
                                   : QStringLiteral("EN ISO 6946"));
}

// Two conditions stand before closing: a valid construction and a name that is not blank. The
// validation comes first, so the name is asked for once the layers are in order. If either fails
// the dialog stays open with its entries.
void TfmEditMaterials::bb__OkClick()
{
    QString warnings;
    if (!ValidateConstruction(warnings)) {
        balInvalidConstruction->ShowBalloon(
            bb__Ok,
            AppTexts().Translate(QStringLiteral("InvalidConstruction"),
                                 QStringLiteral("Erreur dans la construction")),
            warnings, 5000);
        return;
    }
    if (!TrimBlanks(edConstructionName->text()).isEmpty()) {
        // Tells reject that the dialog is closing by Ok, so that it does not ask about lost
        // changes.
        FOkClosing = true;
        accept();
        return;
    }
    ++FBlinkedCount;
    edConstructionName->setFocus();
    QPalette pal = edConstructionName->palette();
    pal.setColor(QPalette::Base, BlinkPink);
    edConstructionName->setPalette(pal);
    // The box is pink from now on. The first tick takes the count to 2 and shows the normal
    // colour, the second to 1 and pink again, the third to 0, normal, and stops the timer. At 70
    // ms a tick this takes about 210 ms.
    FBlinkColor = 3;
    tmBlinkColor->start();
    // The first Ok without a name just blinks and sets the focus. From the second on a message
    // explains it as well; the count starts at 0 in FormCreate.
    if (FBlinkedCount > 1)
        InformUser(AppTexts().Translate(QStringLiteral("ConstructionNeedAName"),
                                        QStringLiteral("Vous devez nommer votre construction.")));
}

// Only the count of 1 is pink, and the last tick always leaves the normal colour. That colour is
// taken from the dialog's palette, since the box's own has been changed.
void TfmEditMaterials::tmBlinkColorTimer()
{
    --FBlinkColor;
    if (FBlinkColor <= 0)
        tmBlinkColor->stop();
    QPalette pal = edConstructionName->palette();
    pal.setColor(QPalette::Base, FBlinkColor == 1 ? BlinkPink : palette().color(QPalette::Base));
    edConstructionName->setPalette(pal);
}

// The question is asked only if something differs from the original, because the comparison stands
// first in the condition. Any answer but yes returns without closing, and the entries stay as they
// are.
void TfmEditMaterials::reject()
{
    if (!FOkClosing) {
        // A copy, since UpdateEditInfo takes its target as a changeable reference and FOrginfo has
        // to stay as the caller gave it.
        TConstructionEditInfo original = FOrginfo;
        if (UpdateEditInfo(FPirdCalcOpts, original, false) &&
            AskUser(
                AppTexts().Translate(QStringLiteral("CloseAndLooseModification"),
                                     QString::fromUtf8("Des modifications ont été faites, Voulez-vous fermer "
                                                       "cet écran et les perdre ?")),
                mtWarning, mbYesNo) != mrYes)
            return;
    }
    QDialog::reject();
}

void TfmEditMaterials::bb__CalculusOptionsClick()
{
    if (FLoading)
        return;
    // The page edits the working options in place and returns true when they are to be used. The
    // info lines and the drawing with its figures are then brought up to date.
    if (Pages().EditPirdCalcOptionsNoName(FPirdCalcOpts)) {
        ShowCalcOptionsInfo();
        DrawConstruction(false);
    }
}

void TfmEditMaterials::ck__ElemIsDoorClick()
{
    ShowCalcOptionsInfo();
}

void TfmEditMaterials::bb__PrintClick()
{
    if (!FServices.Host)
        return;
    Results().PrepareReportModels(*FServices.Host);
    // The month of the condensation table; none until that page has one.
    const int month = CondensationMonth();
    // Prints the working state as it is on screen, including changes that have not been confirmed
    // with Ok. The report models are prepared by the call above and must be ready before this one.
    Results().PrintConstructionReport(*FServices.Host, TrimBlanks(edConstructionName->text()),
                                      ConstructionToStr(FSections), 1, month, FPirdCalcOpts,
                                      KindUsageFlags());
}

// ---------------------------------------------------------------------------

bool EditConstruction(const QString &title, TPirdCalcOptions &options, TConstructionEditInfo &editInfo,
                      const TConstructionEditorServices &services)
{
    TfmEditMaterials form(services);
    form.Prepare(title, options, editInfo);
    // On Cancel the caller's options and data are untouched, since Prepare took copies and nothing
    // has been written back.
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form still exists here, closed but with its entries, and the values are read from its
    // widgets. The result is the one of UpdateEditInfo, which reject reads as a sign that
    // something has changed.
    return form.UpdateEditInfo(options, editInfo, true);
}
