/*
 * Builds the editing page of one construction element and keeps it and the element in step. The
 * constructor takes result controls that already stand on the sheet into its own layouts, and
 * ReturnResultControls hands them back. ShowElementPage copies the element into the controls under
 * the host's updating guard, while UpdateElementPageState decides what is visible and enabled.
 * User input runs the other way: a signal reaches a handler, which asks EditTarget for the focused
 * element, writes a field, marks it modified and asks the host's results or report to follow. The
 * two situation buttons work on the project's groups first and on the focused element afterwards.
 */
#include "ui/editing/ElementPage.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"

#include "core/MatAdverts.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/PageHost.h"

#include "common/Errors.h"
#include "common/StrUtils.h"
#include "common/widgets/AdaptivePair.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "materials/MatDBEntries.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Fallback texts for zone categories 1 to 12, read at index n - 1. The order must match the
// CategoryZone1 to CategoryZone12 keys, because the position decides which number an element
// stores.
const char *const ZoneCategoryFrench[12] = {
    "Habitat collectif",
    "Habitat individuel",
    "Administration",
    "Ecoles",
    "Commerce",
    "Restauration",
    "Lieux de rassemblement",
    "Hôpitaux",
    "Industrie",
    "Dépôts",
    "Installations sportives",
    "Piscines couvertes",
};

// Hands the same pointer back, so that a widget is made, named and assigned in one expression. The
// object names matter beyond display: Find and the findChild calls look controls up by them.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// An empty hint leaves the tooltip unset.
QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = Named(new QPushButton(text, parent), name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Runs a command action of the window's element commands.
void Trigger(IPageHost &host, QAction *TElementCommands::*action)
{
    // The member pointer is resolved at the moment of the click, not when the page is built. A
    // missing command object or action makes the click do nothing.
    if (TElementCommands *c = host.GetElementCommands())
        if (QAction *a = c->*action)
            a->trigger();
}
} // namespace

// Fills the list anew in the current language and keeps the choice. It is used both for the first
// fill and after a language change, so the selection is carried over by the stored number and not
// by the text, which may differ afterwards.
void FillZoneCategoryCombo(QComboBox *combo)
{
    // Must be read before clear(), which drops the selection. With nothing selected the variant is
    // invalid, and the refilled list is left without a selection too.
    const QVariant kept = combo->currentData();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(Tr(QStringLiteral("zoneHeated"), QStringLiteral("Zone chauffée")), -1);
    combo->addItem(Tr(QStringLiteral("zoneOther"), QStringLiteral("Zone non chauffée")), 0);
    // Each entry carries its number as data, and that number is what ParentZone holds. With -1 and
    // 0 already in rows 0 and 1, category n lands in row n + 1: n = 3 takes the key CategoryZone3,
    // the fallback "Administration" and row 4.
    for (int n = 1; n <= 12; ++n)
        combo->addItem(Tr(QStringLiteral("CategoryZone") + QString::number(n),
                          QString::fromUtf8(ZoneCategoryFrench[n - 1])),
                       n);
    combo->setCurrentIndex(kept.isValid() ? ComboIndexOfData(combo, kept) : -1);
}

// The sheet's result controls have to exist before this runs, since they are looked up once, here.
// Those that are missing are either replaced by controls of the page's own or left out; a null
// sheet is handled as a sheet without them.
TElementPage::TElementPage(TEditingPages &pages, QWidget *sheet)
    : QWidget(sheet), FPages(pages), FSheet(sheet)
{
    setObjectName(QStringLiteral("paItemPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);

    // ---- name, area and zone
    auto *top = new QGridLayout;
    laElement = Named(new QLabel(QStringLiteral("Element de construction"), this), "laElement");
    QFont bold = laElement->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    laElement->setFont(bold);
    top->addWidget(laElement, 0, 0, 1, 4);
    top->addWidget(MakeLabel(this, QStringLiteral("la__ItemName"), QStringLiteral("Nom:")), 1, 0);
    edItemName = Named(new QLineEdit(this), "edItemName");
    // An element has a name: an empty one is refused, the name kept.
    RefuseTexts(*edItemName, [](const QString &text) {
        return TrimBlanks(text).isEmpty()
                   ? Tr(QStringLiteral("ElementNeedAName"), QStringLiteral("Vous devez nommer l'élément."))
                   : QString();
    });
    top->addWidget(edItemName, 1, 1, 1, 3);
    // The report preview names the linked construction in its own label;
    // the page takes that label in under the name, so that the sheet holds
    // one of that name.
    laOriginalName = sheet ? sheet->findChild<QLabel *>(QStringLiteral("laOriginalName")) : nullptr;
    // Without a preview label the page makes its own, so the code below and the handlers can use
    // laOriginalName without a null test.
    if (!laOriginalName)
        laOriginalName = Named(new QLabel(this), "laOriginalName");
    laOriginalName->setToolTip(Tr(QStringLiteral("RestoreOriginalName"),
                                  QStringLiteral("Double cliquez pour restaurer le nom original")));
    // QLabel has no double click signal; the event is caught in eventFilter instead.
    laOriginalName->installEventFilter(this);
    QPalette grey = laOriginalName->palette();
    grey.setColor(QPalette::WindowText, Qt::darkGray);
    laOriginalName->setPalette(grey);
    // The preview indents the text to the name's edit.
    top->addWidget(laOriginalName, 2, 0, 1, 4);
    la__ItemArea = MakeLabel(this, QStringLiteral("la__ItemArea"), QStringLiteral("Surface"));
    top->addWidget(la__ItemArea, 3, 0);
    edItemArea = MakeNumEdit(this, QStringLiteral("edItemArea"), true, 2);
    SetFieldKind(edItemArea, TFieldKind::Area);
    top->addWidget(edItemArea, 3, 1);
    laItemAreaUnit = MakeLabel(this, QStringLiteral("laItemAreaUnit"), QStringLiteral("[m²]"));
    top->addWidget(laItemAreaUnit, 3, 2);
    cbParentZoneCateg = Named(new QComboBox(this), "cbParentZoneCateg");
    FillZoneCategoryCombo(cbParentZoneCateg);
    top->addWidget(cbParentZoneCateg, 3, 3);
    // What keeps the element out of the calculation, as the project tree
    // says it.
    laItemCalcMessage = Named(new QLabel(this), "laItemCalcMessage");
    laItemCalcMessage->setWordWrap(true);
    laItemCalcMessage->setTextFormat(Qt::RichText);
    laItemCalcMessage->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Stays hidden until UpdateElementPageState gets a non-empty message for the element.
    laItemCalcMessage->setVisible(false);
    top->addWidget(laItemCalcMessage, 4, 0, 1, 4);
    top->setColumnStretch(3, 1);

    // ---- element type
    rgItem__ElemType = Named(new QGroupBox(QStringLiteral("Type d'élément"), this), "rgItem__ElemType");
    // Three to a row: the page keeps a small screen's width.
    auto *types = new QGridLayout(rgItem__ElemType);
    FTypeButtons = new QButtonGroup(this);
    // The order of this table is a contract: the position, counted from 1, becomes the button's id
    // in the group and is the tag that sbEnvClick switches on. Moving a row would make a button
    // write another element type.
    const struct {
        const char *name, *text;
        QToolButton **target;
    } typeButtons[] = {
        {"sbEnvWall", "Mur", &sbEnvWall},
        {"sbEnvRoofSlanted", "Toit incliné", &sbEnvRoofSlanted},
        {"sbEnvRoofFlat", "Toit plat", &sbEnvRoofFlat},
        {"sbEnvFloor", "Sol", &sbEnvFloor},
        {"sbIntWall", "Mur intérieur", &sbIntWall},
        {"sbIntFloor", "Plancher intérieur", &sbIntFloor},
    };
    // The tag gives the id and also the grid cell. The fourth button, sbEnvFloor, has tag 4 and
    // goes to row (4 - 1) / 3 = 1, column (4 - 1) % 3 = 0; the first three fill row 0.
    int tag = 1;
    for (const auto &b : typeButtons) {
        auto *button = Named(new QToolButton(rgItem__ElemType), b.name);
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromUtf8(b.text));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        types->addWidget(button, (tag - 1) / 3, (tag - 1) % 3);
        FTypeButtons->addButton(button, tag++);
        *b.target = button;
    }
    // idClicked comes from the user's click only. ShowElementPage presses buttons with setChecked,
    // which does not emit it.
    connect(FTypeButtons, &QButtonGroup::idClicked, this,
            [this](int id) { Guarded(this, [this, id] { sbEnvClick(id); }); });

    // ---- situation
    gbItem__Situation = Named(new QGroupBox(QStringLiteral("Situation"), this), "gbItem__Situation");
    auto *situ = new QHBoxLayout(gbItem__Situation);
    cbItemGroup = Named(new QComboBox(gbItem__Situation), "cbItemGroup");
    cbItemGroup->setMinimumWidth(180);
    bbEditGroup = Button(gbItem__Situation, "bbEditGroup", QStringLiteral("..."),
                         Tr(QStringLiteral("EditSituation"), QStringLiteral("Modifier la situation")));
    bbAddGroup = Button(gbItem__Situation, "bbAddGroup", QStringLiteral("+"),
                        Tr(QStringLiteral("AddSituation"), QStringLiteral("Ajouter une situation")));
    for (QPushButton *b : {bbEditGroup, bbAddGroup})
        b->setFixedWidth(32);
    // The row number is the meaning here, as no data is attached: 0 exterior, 1 ground, 2 unheated
    // zone. ShowElementPage, cb__LCASituationChange and AfterTranslate all rely on this order and
    // have to change together.
    cb__LCASituation = Named(new QComboBox(gbItem__Situation), "cb__LCASituation");
    cb__LCASituation->addItems({QStringLiteral("Contre extérieur"), QStringLiteral("Contre terre"),
                                QStringLiteral("Contre zone non chauffée")});
    situ->addWidget(cbItemGroup, 1);
    situ->addWidget(bbEditGroup);
    situ->addWidget(bbAddGroup);
    situ->addWidget(cb__LCASituation, 1);

    auto *fields = new QWidget(this);
    auto *left = new QVBoxLayout(fields);
    left->setContentsMargins(0, 0, 0, 0);
    // The widgets of this grid were made as children of the page; adding the layout here moves
    // them under the fields widget. Lookups from the page still reach them, because findChild
    // searches all levels.
    left->addLayout(top);
    left->addWidget(rgItem__ElemType);
    left->addWidget(gbItem__Situation);
    ckItem__PresentInReport = Named(new QCheckBox(QStringLiteral("Element présent dans le rapport"), this),
                                    "ckItem__PresentInReport");
    left->addWidget(ckItem__PresentInReport);

    // ---- building-physics summary and advert beside the fields (below
    // them on a small screen); the construction commands in one row below
    // them, the print right of the construction's edit.
    auto *aside = new QWidget(this);
    auto *right = new QVBoxLayout(aside);
    right->setContentsMargins(0, 0, 0, 0);
    bb__EditLinkedConstruction = Button(this, "bb__EditLinkedConstruction",
                                        QStringLiteral("Modifier la construction associée à cet élément"));
    bbItemChange = Button(this, "bbItemChange", QStringLiteral("Remplacer la construction"));
    bbItemPrint = Button(this, "bbItemPrint", QStringLiteral("Imprimer"));
    bbDownloadImage = Button(this, "bbDownloadImage", QStringLiteral("Images"));
    bbZel = Button(this, "bbZel", QStringLiteral("ZEL"));
    bbRibuild = Button(this, "bbRibuild", QStringLiteral("Ribuild"));
    auto *commandRow = new QHBoxLayout;
    for (QPushButton *b :
         {bb__EditLinkedConstruction, bbItemPrint, bbItemChange, bbDownloadImage, bbZel, bbRibuild})
        commandRow->addWidget(b);
    commandRow->addStretch(1);
    gb__Advert = Named(new QGroupBox(QStringLiteral("Publicité"), this), "gb__Advert");
    auto *ad = new QGridLayout(gb__Advert);
    laAdvertName = Named(new QLabel(gb__Advert), "laAdvertName");
    laAdvertName->setFont(bold);
    laAdvertName->setWordWrap(true);
    laAdvertDesc = Named(new QLabel(gb__Advert), "laAdvertDesc");
    laAdvertDesc->setWordWrap(true);
    la__AdvertLink = Named(new QLabel(QStringLiteral("Plus d'informations"), gb__Advert), "la__AdvertLink");
    // Read as a link: a click on it opens the advert's page.
    la__AdvertLink->setCursor(Qt::PointingHandCursor);
    la__AdvertLink->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    bbNextAdvert = Button(gb__Advert, "bbNextAdvert", QStringLiteral(">"));
    bbNextAdvert->setFixedWidth(32);
    ad->addWidget(laAdvertName, 0, 0);
    ad->addWidget(bbNextAdvert, 0, 1);
    ad->addWidget(laAdvertDesc, 1, 0, 1, 2);
    ad->addWidget(la__AdvertLink, 2, 0, 1, 2);
    gb__Advert->setVisible(false);
    right->addWidget(gb__Advert);
    right->addStretch(1);
    v->addWidget(new TAdaptivePair(fields, 3, aside, 2, this));
    v->addLayout(commandRow);

    // ---- the tabs; the result pages' controls are taken in by name. The
    // report preview brings the tab control with the summary and physics
    // pages: the page adds its parts and the LCA tab to it, so that the
    // sheet shows one row of tabs that the page state rules.
    pcItem = sheet ? sheet->findChild<QTabWidget *>(QStringLiteral("pcItem")) : nullptr;
    tsItem__Summary = pcItem ? pcItem->findChild<QWidget *>(QStringLiteral("tsItem__Summary")) : nullptr;
    tsItem__PHB = pcItem ? pcItem->findChild<QWidget *>(QStringLiteral("tsItem__PHB")) : nullptr;
    // The preview's tab control is used only when both of its tabs are found as well; otherwise
    // the page builds a complete one. FReportHost is set in the first case alone and so also
    // records that the control is borrowed, which ReturnResultControls tests before giving it
    // back.
    if (pcItem && tsItem__Summary && tsItem__PHB) {
        FReportHost = pcItem->parentWidget();
    } else {
        pcItem = Named(new QTabWidget(this), "pcItem");
        tsItem__Summary = AddTab(pcItem, QStringLiteral("tsItem__Summary"), QStringLiteral("Résumé"));
        tsItem__PHB = AddTab(pcItem, QStringLiteral("tsItem__PHB"), QStringLiteral("Physique du bâtiment"));
        // AddToTabPage places widgets through the tab's layout and does nothing without one, so
        // the page's own tabs need theirs before the parts are added.
        new QVBoxLayout(tsItem__Summary);
        new QVBoxLayout(tsItem__PHB);
    }
    tsItem__Ecobilan = AddTab(pcItem, QStringLiteral("tsItem__Ecobilan"), QStringLiteral("Ecobilan"));
    // The building-physics summary stays in sight above the tabs.
    paItemResumeU = Named(new QWidget(this), "paItemResumeU");
    paItemResumeLCA = Named(new QWidget(tsItem__Summary), "paItemResumeLCA");
    auto *resumeU = new QVBoxLayout(paItemResumeU);
    resumeU->setContentsMargins(0, 0, 0, 0);
    // Row 0 is for the caption, rows 1 and 2 for the four laItem labels. For k = 3 the formulas
    // below give row 1 + 2 / 2 = 2 and column 2 % 2 = 0, so the labels read 1, 2 above 3, 4.
    auto *resumeLCA = new QGridLayout(paItemResumeLCA);
    resumeLCA->setContentsMargins(0, 0, 0, 0);
    AddToTabPage(tsItem__Summary, paItemResumeLCA);
    // Index 0 puts the summary above the advert box, which is already in this column.
    right->insertWidget(0, paItemResumeU);
    ckItem__GlaserDrawOpt = Named(new QCheckBox(QStringLiteral("Epaisseur d'air équivalente"), tsItem__PHB),
                                  "ckItem__GlaserDrawOpt");
    AddToTabPage(tsItem__PHB, ckItem__GlaserDrawOpt);
    auto *eco = new QVBoxLayout(tsItem__Ecobilan);
    eco->setContentsMargins(0, 0, 0, 0);
    // Adding a found control to one of these layouts makes it a child of the page's widgets. From
    // then on it would be deleted along with the page, which is why ReturnResultControls has to
    // move it out first. A control that is not found leaves its place empty.
    if (sheet) {
        if (QWidget *physics = sheet->findChild<QWidget *>(QStringLiteral("gbItem__Physics")))
            resumeU->addWidget(physics);
        if (QWidget *caption = sheet->findChild<QWidget *>(QStringLiteral("la__ItemImpactsByM2Year")))
            resumeLCA->addWidget(caption, 0, 0, 1, 2);
        // Two by two under the drawing's width: the report preview beside
        // them keeps the rest of a small screen's page.
        for (int k = 1; k <= 4; ++k)
            if (QWidget *l = sheet->findChild<QWidget *>(QStringLiteral("laItem") + QString::number(k)))
                resumeLCA->addWidget(l, 1 + (k - 1) / 2, (k - 1) % 2);
        if (QWidget *lca = sheet->findChild<QWidget *>(QStringLiteral("paItemLCA")))
            eco->addWidget(lca);
        // Null when the sheet has no such list; every use of the pointer tests for that. The list
        // is only looked up here and stays where it is placed.
        cbGlaserWantedMonth = sheet->findChild<QComboBox *>(QStringLiteral("cbGlaserWantedMonth"));
    }
    // This moves a borrowed tab control out of the preview and into the page. It has to come
    // before the preview's host is hidden, or the tabs would vanish with it.
    v->addWidget(pcItem, 1);
    // What is left of the preview holds nothing to show.
    if (FReportHost)
        FReportHost->hide();

    // ---- handlers
    const auto guarded = [this](void (TElementPage::*fn)()) {
        // Turns a handler without parameters into a slot that runs inside Guarded. The signals'
        // own arguments, such as a combo index, are dropped, so handlers read the current value
        // from the control. The member pointer is captured by value, as the slot outlives this
        // constructor.
        return [this, fn] { Guarded(this, [this, fn] { (this->*fn)(); }); };
    };
    // textEdited fires for typing but not for setText, so filling the page does not come back as
    // an edit. Each keystroke updates the element; the report waits for editingFinished.
    connect(edItemName, &QLineEdit::textEdited, this, guarded(&TElementPage::edItemNameChange));
    connect(edItemName, &QLineEdit::editingFinished, this, guarded(&TElementPage::edItemNameExit));
    connect(edItemArea, &TNumericEdit::OnChange, this, guarded(&TElementPage::edItemAreaChange));
    // The lists use activated and the check boxes use clicked for the same reason: both report the
    // user's action, while setCurrentIndex and setChecked from a fill do not raise them.
    connect(cbParentZoneCateg, &QComboBox::activated, this, guarded(&TElementPage::cbParentZoneCategChange));
    connect(cb__LCASituation, &QComboBox::activated, this, guarded(&TElementPage::cb__LCASituationChange));
    connect(cbItemGroup, &QComboBox::activated, this, guarded(&TElementPage::cbItemGroupChange));
    if (cbGlaserWantedMonth)
        connect(cbGlaserWantedMonth, &QComboBox::activated, this,
                guarded(&TElementPage::cbGlaserWantedMonthChange));
    connect(ckItem__GlaserDrawOpt, &QCheckBox::clicked, this,
            guarded(&TElementPage::ckItem__GlaserDrawOptClick));
    connect(ckItem__PresentInReport, &QCheckBox::clicked, this,
            guarded(&TElementPage::ckItem__PresentInReportClick));
    connect(bbEditGroup, &QPushButton::clicked, this, guarded(&TElementPage::bbEditGroupClick));
    connect(bbAddGroup, &QPushButton::clicked, this, guarded(&TElementPage::bbAddGroupClick));
    // The slots below hold this reference for as long as the page lives, which relies on the host
    // outliving the pages.
    IPageHost &host = FPages.Host();
    const std::pair<QPushButton *, QAction * TElementCommands::*> commands[] = {
        {bb__EditLinkedConstruction, &TElementCommands::acPird__ItemEdit},
        {bbItemChange, &TElementCommands::acPird__ItemChange},
        {bbItemPrint, &TElementCommands::acPIRDItem__Print},
        {bbDownloadImage, &TElementCommands::ac__DownloadImage},
    };
    // The command table is gone when the constructor returns, so every slot keeps its own copy of
    // the member pointer. The init capture is needed because C++17 does not let a lambda capture a
    // structured binding by name.
    for (const auto &[button, action] : commands)
        connect(button, &QPushButton::clicked, this, [this, &host, action = action] {
            Guarded(this, [&host, action] { Trigger(host, action); });
        });
    connect(bbZel, &QPushButton::clicked, this, [this, &host] {
        Guarded(this, [&host] {
            if (TElementCommands *c = host.GetElementCommands())
                c->bbZelClick();
        });
    });
    connect(bbRibuild, &QPushButton::clicked, this, [this, &host] {
        Guarded(this, [&host] {
            if (TElementCommands *c = host.GetElementCommands())
                c->bbRibuildClick();
        });
    });
    // The picture download shows while its command is offered (a catalogue
    // product whose picture is not cached yet).
    if (TElementCommands *c = host.GetElementCommands())
        if (QAction *download = c->ac__DownloadImage) {
            // Called once for the state at start, then on every change of the action. With the
            // button as context object the connection ends when the button is destroyed, so the
            // slot cannot run on a dead widget.
            const auto follow = [this, download] { bbDownloadImage->setVisible(download->isVisible()); };
            follow();
            connect(download, &QAction::changed, bbDownloadImage, follow);
        }
}

// Looks inside the page first and then in the whole sheet, since result controls may have been
// taken into the page or may still stand elsewhere on the sheet. The result can be null, and the
// callers test it.
QWidget *TElementPage::Find(const QString &name) const
{
    if (QWidget *w = findChild<QWidget *>(name))
        return w;
    return FSheet ? FSheet->findChild<QWidget *>(name) : nullptr;
}

// Returning true consumes the double click, so the label does not see it. Other events, and those
// of other objects, go to the base class.
bool TElementPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == laOriginalName && event->type() == QEvent::MouseButtonDblClick) {
        Guarded(this, [this] { laOriginalNameDblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Adds a widget to a tab whichever layout it has. The page's own tabs use a box; the preview may
// bring a grid. A tab with neither is left unchanged.
void TElementPage::AddToTabPage(QWidget *page, QWidget *w)
{
    if (auto *box = qobject_cast<QBoxLayout *>(page->layout())) {
        // The widget goes on top. A count of 1 after the insertion means the box was empty, and
        // only then is a stretch added, which pushes the content upwards; later insertions find it
        // already there.
        box->insertWidget(0, w);
        if (box->count() == 1)
            box->addStretch(1);
    } else if (auto *grid = qobject_cast<QGridLayout *>(page->layout())) {
        // The preview's summary: under the construction's drawing.
        grid->addWidget(w, grid->rowCount(), 0, 1, std::min(2, grid->columnCount()));
    }
}

// The single gate for handlers that write the element: null during a fill, without a project, or
// when the focused node is not a TPirdItem. The element is asked for at each call and not stored,
// so an edit goes to the node that has the focus at that moment.
TPirdItem *TElementPage::EditTarget()
{
    IPageHost &host = FPages.Host();
    if (host.UpdatingFromData() || !host.CurrentProject())
        return nullptr;
    return dynamic_cast<TPirdItem *>(host.GetFocusedElement(false));
}

// ---- opening, state and the situation list ------------------------------------------------------

void TElementPage::ShowElementPage(TPirdItem *item)
{
    IPageHost &host = FPages.Host();
    if (!item || !host.CurrentProject())
        return;
    // Brings the sheet to the front only when it is a direct page of a stacked widget; in another
    // container the fill goes on without switching.
    if (auto *stack = FSheet ? qobject_cast<QStackedWidget *>(FSheet->parentWidget()) : nullptr)
        stack->setCurrentWidget(FSheet);
    host.SetUpdatingFromData(true);
    // Clears the guard on every way out, exceptions included; a guard left set would make
    // EditTarget return null and silently stop all editing. It lives to the end of the method, so
    // the situation list and the results are refreshed under it as well.
    struct TClear {
        IPageHost &h;
        ~TClear() { h.SetUpdatingFromData(false); }
    } clear{host};
    laElement->setText(item->IsDoor
                           ? Tr(QStringLiteral("door"), QStringLiteral("Porte"))
                           : Tr(QStringLiteral("ConstrElement"), QStringLiteral("Element de construction")));
    edItemName->setText(item->caption());
    edItemArea->SetValue(item->area);
    // Stays null when the element matches none of the six buttons, for example a roof marked as
    // internal. No button is then shown as pressed.
    QToolButton *down = nullptr;
    switch (item->OwnerEnvType) {
    case TParentEnveloppeType::evtp_wall:
        down = item->IsInternal ? sbIntWall : sbEnvWall;
        break;
    case TParentEnveloppeType::evtp_roof:
        if (!item->IsInternal)
            down = item->RoofType == TPirdRoofType::roofSlanted ? sbEnvRoofSlanted : sbEnvRoofFlat;
        break;
    case TParentEnveloppeType::evtp_floor:
        down = item->IsInternal ? sbIntFloor : sbEnvFloor;
        break;
    default:
        break;
    }
    // An exclusive group does not let its checked button be unchecked. Lifting the rule for the
    // loop allows the state with no button down, and also keeps the order of the buttons from
    // mattering.
    FTypeButtons->setExclusive(false);
    for (QAbstractButton *b : FTypeButtons->buttons())
        b->setChecked(b == down);
    FTypeButtons->setExclusive(true);
    // The reverse of the mapping in cb__LCASituationChange. Any value other than the two named
    // ones shows as exterior, row 0.
    switch (item->GetAgainst()) {
    case TLCAAgainst::LCAagZnh:
        cb__LCASituation->setCurrentIndex(2);
        break;
    case TLCAAgainst::LCAagGrd:
        cb__LCASituation->setCurrentIndex(1);
        break;
    default:
        cb__LCASituation->setCurrentIndex(0);
        break;
    }
    ckItem__PresentInReport->setChecked(item->PresentInReport);
    // The stored month is the row number of the list itself; cbGlaserWantedMonthChange writes it
    // back the same way.
    if (cbGlaserWantedMonth)
        cbGlaserWantedMonth->setCurrentIndex(item->GlaserWantedMonth);
    ckItem__GlaserDrawOpt->setChecked(item->GlaserDrawOpt == TGlaserDrawOption::gldwopt_AirThickAsX);
    if (const int i = ComboIndexOfData(cbParentZoneCateg, item->ParentZone); i >= 0)
        cbParentZoneCateg->setCurrentIndex(i);
    FillItemGroupCombo(item);
    host.Results().RefreshElementPage(host, item);
}

// Rebuilds the list from the project's groups and selects the element's own. Besides the full fill
// it runs after a situation was edited or added, so it takes an updating scope itself instead of
// counting on the caller's.
void TElementPage::FillItemGroupCombo(TPirdItem *item)
{
    IPageHost &host = FPages.Host();
    TPirdProject *p = host.CurrentProject();
    if (!p || !item)
        return;
    TUpdatingScope guard(host);
    cbItemGroup->clear();
    // The first row carries no data, which reads back as a null group and so means no situation.
    cbItemGroup->addItem(Tr(QStringLiteral("NoSituation"), QStringLiteral("Aucune")));
    int selected = 0;
    for (int i = 0; i < p->GroupsCount(); ++i) {
        TPirdGroup *g = p->getPirdGroups(i);
        // The row holds the bare group pointer and does not own it. The list therefore has to be
        // refilled when groups are removed, before a row is read again. Group i sits in row i + 1:
        // the third group, i = 2, is in row 3.
        cbItemGroup->addItem(g ? g->name : QString(), QVariant::fromValue<void *>(g));
        // The null test keeps an empty slot from matching an element without a situation, for
        // which GetSelectedGroup is null too.
        if (g && g == item->GetSelectedGroup())
            selected = i + 1;
    }
    cbItemGroup->setCurrentIndex(selected);
}

// Sets visibility and enabling from the active modules and the element's state, without writing to
// the element. It can be repeated freely; the advert part at the end guards itself against picking
// again.
void TElementPage::UpdateElementPageState(TPirdItem *item)
{
    IPageHost &host = FPages.Host();
    if (!item || !host.CurrentProject())
        return;
    // Without the data module all the flags are false, and the parts that depend on them are
    // hidden or disabled instead of failing.
    const bool lca = dmTormeli && dmTormeli->IsLCA();
    const bool phb = dmTormeli && dmTormeli->IsPHB();
    const bool bld = dmTormeli && dmTormeli->IsBLD();
    // A catalogue product takes part in the LCA as a construction does.
    const bool constr =
        lca && (dynamic_cast<TConstructionMaterialDB *>(item->GetMatDB()) != nullptr || item->GetVariation());
    const bool dev = dmTormeli && dmTormeli->devVersion();
    bbZel->setVisible(dev);
    bbRibuild->setVisible(dev);
    // This control belongs to the result pages and may be absent, hence the lookup by name and the
    // test.
    if (QWidget *w = Find(QStringLiteral("ckItem__ImpactsByM2SRE")))
        w->setVisible(bld);
    // A door has no choice of wall, roof or floor.
    rgItem__ElemType->setVisible(!item->IsDoor);
    sbIntWall->setEnabled(lca);
    sbIntFloor->setEnabled(lca);
    gbItem__Situation->setVisible(true);
    paItemResumeU->setVisible(phb);
    // Area and zone stay to be entered while the element is not computed,
    // and its summary says that it is not: a dash where figures would be.
    for (QWidget *w : std::initializer_list<QWidget *>{paItemResumeLCA, cbParentZoneCateg, la__ItemArea,
                                                       edItemArea, laItemAreaUnit})
        w->setVisible(lca);
    // The three tabs follow different conditions. The LCA alone is enough for the summary, while
    // the Ecobilan tab also needs a construction from the material database or a variation on the
    // element. An element without either keeps its summary but loses the detailed tab.
    SetTabVisible(tsItem__Summary, lca);
    SetTabVisible(tsItem__Ecobilan, constr);
    SetTabVisible(tsItem__PHB, phb);
    // With building physics the exposure comes with the chosen situation group; without it the
    // plain three-way list takes the same place. The two lists are never shown together.
    cbItemGroup->setVisible(phb);
    bbAddGroup->setVisible(phb);
    cb__LCASituation->setVisible(!phb);
    // A button that is not found counts as unchecked, so the check box depending on it stays
    // enabled.
    const auto checked = [this](const char *name) {
        auto *b = qobject_cast<QAbstractButton *>(Find(QString::fromLatin1(name)));
        return b && b->isChecked();
    };
    if (QWidget *w = Find(QStringLiteral("ckItemPhases__ShowValues")))
        w->setEnabled(!checked("rbItemPhases__Stacked"));
    if (QWidget *w = Find(QStringLiteral("ckItemMats__showvalues")))
        w->setEnabled(!checked("rbItemMats__Stacked"));
    // The entry for no situation has no options to edit.
    bbEditGroup->setEnabled(item->GetSelectedGroup() != nullptr);
    QString calcMessage;
    item->PageCalcMessage(calcMessage);
    laItemCalcMessage->setText(calcMessage);
    laItemCalcMessage->setVisible(!calcMessage.isEmpty());
    QString filter;
    const bool advert = dmTormeli && dmTormeli->MatAdverts().IsAdvertAndGetFilter(item, filter, QString());
    gb__Advert->setVisible(advert);
    // The state is updated often, but a new advert is picked only when the filter differs from the
    // last one. The filter is remembered even if ShowAdvert returned false, so the same filter is
    // not tried again on every update; the labels then keep their texts.
    if (advert && filter != FAdsFilter) {
        TAdvertTexts texts;
        if (dmTormeli->MatAdverts().ShowAdvert(item, QString(), dmTormeli->ActiveLang(), texts)) {
            laAdvertName->setText(texts.name);
            laAdvertDesc->setText(texts.desc);
        }
        FAdsFilter = filter;
    }
}

void TElementPage::AfterTranslate()
{
    // The texts that no component ident carries follow the language here.
    laOriginalName->setToolTip(Tr(QStringLiteral("RestoreOriginalName"),
                                  QStringLiteral("Double cliquez pour restaurer le nom original")));
    bbEditGroup->setToolTip(Tr(QStringLiteral("EditSituation"), QStringLiteral("Modifier la situation")));
    bbAddGroup->setToolTip(Tr(QStringLiteral("AddSituation"), QStringLiteral("Ajouter une situation")));
    const std::pair<QToolButton *, QString> types[] = {
        {sbEnvWall, Tr(QStringLiteral("Wall"), QStringLiteral("Mur"))},
        {sbEnvRoofSlanted, Tr(QStringLiteral("RoofSlanted"), QStringLiteral("Toit incliné"))},
        {sbEnvRoofFlat, Tr(QStringLiteral("RoofFlat"), QStringLiteral("Toit plat"))},
        {sbEnvFloor, TrNM(QStringLiteral("envfloor"), QStringLiteral("Sol"))},
        {sbIntWall, Tr(QStringLiteral("Wall_Int"), QStringLiteral("Mur intérieur"))},
        {sbIntFloor, Tr(QStringLiteral("Floor_int"), QStringLiteral("Plancher intérieur"))}};
    for (const auto &[button, text] : types) {
        button->setText(text);
        button->setToolTip(text);
    }
    bbItemChange->setText(
        Tr(QStringLiteral("ReplaceConstruction"), QStringLiteral("Remplacer la construction")));
    bbItemPrint->setText(TrNM(QStringLiteral("Print"), QStringLiteral("Imprimer")));
    bbDownloadImage->setText(Tr(QStringLiteral("ItemImages"), QStringLiteral("Images")));

    // Refilling is enough here, since the function carries the selection over by its number.
    FillZoneCategoryCombo(cbParentZoneCateg);
    const QSignalBlocker block(cb__LCASituation);
    const int index = cb__LCASituation->currentIndex();
    // In row order: exterior, ground, unheated zone. Texts are replaced in place, so the row
    // numbers that the handlers depend on stay valid.
    const std::pair<const char *, const char *> items[] = {{"LCAagExt", "Contre extérieur"},
                                                           {"LCAagGrd", "Contre terre"},
                                                           {"LCAagZnh", "Contre zone non chauffée"}};
    for (int i = 0; i < 3; ++i)
        cb__LCASituation->setItemText(
            i, TrNM(QString::fromLatin1(items[i].first), QString::fromUtf8(items[i].second)));
    cb__LCASituation->setCurrentIndex(index);
    TranslateTabCaptions(pcItem);
    // The advert on display in the new language (picking another would
    // count it as shown once more).
    TAdvertTexts advert;
    if (dmTormeli && dmTormeli->MatAdverts().AdvertTexts(dmTormeli->MatAdverts().ShownAdvertID(),
                                                         dmTormeli->ActiveLang(), advert)) {
        laAdvertName->setText(advert.name);
        laAdvertDesc->setText(advert.desc);
    }
}

// Undoes the constructor's borrowing. It has to run before the page is destroyed, because Qt
// deletes child widgets with their parent and the result pages would lose their controls.
void TElementPage::ReturnResultControls()
{
    // Controls that lie outside paItemLCA are put under it first and then travel with it to the
    // sheet in one move. The ancestor test leaves those already inside where they are, so their
    // place in its layout is not disturbed.
    if (QWidget *lca = findChild<QWidget *>(QStringLiteral("paItemLCA"))) {
        QStringList names = {QStringLiteral("gbItem__Physics"), QStringLiteral("la__ItemImpactsByM2Year")};
        for (int k = 1; k <= 4; ++k)
            names << QStringLiteral("laItem") + QString::number(k);
        for (const QString &name : names)
            if (QWidget *w = findChild<QWidget *>(name); w && !lca->isAncestorOf(w))
                w->setParent(lca);
        lca->setParent(FSheet);
    }
    // The page built the tab control itself, so it stays and goes with the page.
    if (!FReportHost)
        return;
    // The preview's tab control and label go back without the page's parts.
    pcItem->removeTab(pcItem->indexOf(tsItem__Ecobilan));
    // removeTab takes a tab out of view without deleting it or changing who owns it here, so the
    // page's parts are moved back explicitly. This must precede the return of the tab control,
    // which would otherwise carry them along.
    for (QWidget *own : {tsItem__Ecobilan, paItemResumeLCA, static_cast<QWidget *>(ckItem__GlaserDrawOpt)})
        own->setParent(this);
    // The label leaves the page, so its double click must no longer be routed to this object.
    laOriginalName->removeEventFilter(this);
    laOriginalName->setParent(FReportHost);
    pcItem->setParent(FReportHost);
}

// ---- handlers ----------------------------------------------------------------------------------

void TElementPage::edItemNameChange()
{
    TPirdItem *item = EditTarget();
    // The name stays what it was while the field is empty; a name refused
    // and put back changes nothing.
    if (item && !TrimBlanks(edItemName->text()).isEmpty() && item->caption() != edItemName->text()) {
        // The blanks are trimmed for the test only; the name is stored as typed. Comparing first
        // avoids marking the project modified when nothing changed.
        item->Setcaption(edItemName->text());
        item->SetModified();
    }
}

void TElementPage::edItemNameExit()
{
    TPirdItem *item = EditTarget();
    // An empty name was refused as the field was left.
    if (!item || TrimBlanks(edItemName->text()).isEmpty())
        return;
    // Normally the typing has already stored the name and this finds no difference. It is needed
    // for laOriginalNameDblClick, which sets the text by code and thus raises no textEdited.
    edItemNameChange();
    FPages.Host().Results().DelayReportUpdate(FPages.Host(), item);
}

void TElementPage::edItemAreaChange()
{
    if (TPirdItem *item = EditTarget()) {
        item->area = edItemArea->Value();
        item->SetModified();
        FPages.Host().Results().RefreshFocusedResults(FPages.Host());
    }
}

void TElementPage::cbParentZoneCategChange()
{
    TPirdItem *item = EditTarget();
    if (!item || cbParentZoneCateg->currentIndex() < 0)
        return;
    // Stores the entry's number, not its row: "Ecoles" is in row 5 and stores 4, the heated zone
    // is in row 0 and stores -1.
    item->ParentZone = cbParentZoneCateg->currentData().toInt();
    item->SetModified();
    FPages.Host().Results().RefreshFocusedResults(FPages.Host());
}

// Translates a button id into the element's three type fields, the reverse of the choice made in
// ShowElementPage. Walls and floors leave RoofType alone, so it keeps its last value while the
// element is not a roof.
void TElementPage::sbEnvClick(int tag)
{
    TPirdItem *item = EditTarget();
    if (!item)
        return;
    // Ids 5 and 6 reuse the wall and floor types and differ from 1 and 4 only in IsInternal. Thus
    // id 5 stores evtp_wall with IsInternal true, and ShowElementPage turns that pair back into
    // sbIntWall.
    switch (tag) {
    case 1:
        item->OwnerEnvType = TParentEnveloppeType::evtp_wall;
        item->IsInternal = false;
        break;
    case 2:
        item->OwnerEnvType = TParentEnveloppeType::evtp_roof;
        item->IsInternal = false;
        item->RoofType = TPirdRoofType::roofSlanted;
        break;
    case 3:
        item->OwnerEnvType = TParentEnveloppeType::evtp_roof;
        item->IsInternal = false;
        item->RoofType = TPirdRoofType::roofFlat;
        break;
    case 4:
        item->OwnerEnvType = TParentEnveloppeType::evtp_floor;
        item->IsInternal = false;
        break;
    case 5:
        item->OwnerEnvType = TParentEnveloppeType::evtp_wall;
        item->IsInternal = true;
        break;
    case 6:
        item->OwnerEnvType = TParentEnveloppeType::evtp_floor;
        item->IsInternal = true;
        break;
    default:
        // An unknown id leaves before SetModified, so neither the element nor the results are
        // touched.
        return;
    }
    item->SetModified();
    // The type gives the surface resistances, so the U value and the
    // condensation as well as the LCA: the whole page follows.
    IPageHost &host = FPages.Host();
    host.Results().RefreshElementPage(host, item);
    host.Results().DelayReportUpdate(host, item);
}

void TElementPage::cb__LCASituationChange()
{
    TPirdItem *item = EditTarget();
    if (!item)
        return;
    switch (cb__LCASituation->currentIndex()) {
    case 0:
        item->SetAgainst(TLCAAgainst::LCAagExt);
        break;
    case 1:
        item->SetAgainst(TLCAAgainst::LCAagGrd);
        break;
    case 2:
        item->SetAgainst(TLCAAgainst::LCAagZnh);
        break;
    default:
        break;
    }
    item->SetModified();
    IPageHost &host = FPages.Host();
    host.Results().RefreshFocusedResults(host);
    host.Results().DelayReportUpdate(host, item);
}

void TElementPage::cbItemGroupChange()
{
    TPirdItem *item = EditTarget();
    if (!item)
        return;
    // The row for no situation has no data, so the cast yields null and the element is detached
    // from its group.
    item->SetSelectedGroup(static_cast<TPirdGroup *>(cbItemGroup->currentData().value<void *>()));
    item->SetModified();
    FPages.Host().Results().RefreshElementPage(FPages.Host(), item);
}

void TElementPage::cbGlaserWantedMonthChange()
{
    TPirdItem *item = EditTarget();
    if (!item || !cbGlaserWantedMonth)
        return;
    item->GlaserWantedMonth = cbGlaserWantedMonth->currentIndex();
    item->SetModified();
    // Only the report is asked to follow here, and with a delay; the focused results are not
    // recomputed by this handler.
    FPages.Host().Results().DelayReportUpdate(FPages.Host(), item);
}

void TElementPage::ckItem__GlaserDrawOptClick()
{
    TPirdItem *item = EditTarget();
    if (!item)
        return;
    item->GlaserDrawOpt = ckItem__GlaserDrawOpt->isChecked() ? TGlaserDrawOption::gldwopt_AirThickAsX
                                                             : TGlaserDrawOption::gldwopt_ThickAsX;
    item->SetModified();
    FPages.Host().Results().DelayReportUpdate(FPages.Host(), item);
}

void TElementPage::ckItem__PresentInReportClick()
{
    if (TPirdItem *item = EditTarget()) {
        // The flag decides about presence in the report alone, so no result refresh is requested.
        item->PresentInReport = ckItem__PresentInReport->isChecked();
        item->SetModified();
    }
}

void TElementPage::laOriginalNameDblClick()
{
    // An empty label means there is no original name to restore; going on would blank the name
    // field.
    if (laOriginalName->text().isEmpty())
        return;
    // setText raises neither textEdited nor editingFinished, so the exit handler is called
    // directly to store the name and update the report.
    edItemName->setText(laOriginalName->text());
    edItemNameExit();
}

// ---- situations ------------------------------------------------------------------------------------

void TElementPage::bbEditGroupClick()
{
    // Works from the project and the list's current row, not through EditTarget, because the
    // object edited is the group. The focused element matters only for the refresh at the end.
    IPageHost &host = FPages.Host();
    TPirdProject *p = host.CurrentProject();
    if (!p)
        return;
    auto *group = static_cast<TPirdGroup *>(cbItemGroup->currentData().value<void *>());
    if (!group)
        return;
    // The dialog edits a copy, so cancelling leaves the group as it was. Condensation is switched
    // on in that copy before the dialog opens and reaches the group only on acceptance.
    TPirdCalcOptions o = group->calcoptions();
    o.EnableCondensationCalc = true;
    if (!FPages.EditPirdCalcOptionsNoName(o))
        return;
    group->setCalcoptions(o);
    FPages.FillGroupsTable(host);
    p->SetModified();
    // The element computes under the situation's options: its figures
    // follow them.
    if (!host.UpdatingFromData())
        if (auto *item = dynamic_cast<TPirdItem *>(host.GetFocusedElement(false))) {
            FillItemGroupCombo(item);
            host.Results().RefreshElementPage(host, item);
        }
}

void TElementPage::bbAddGroupClick()
{
    IPageHost &host = FPages.Host();
    TPirdProject *p = host.CurrentProject();
    if (!p)
        return;
    // The group is created before the dialog, because its own calculation options are the starting
    // values offered. In return, both the failure and the cancel path below must delete it again,
    // or an unnamed situation would stay in the project.
    TPirdGroup *group = p->AddGroup(true);
    if (!group)
        return;
    TPirdCalcOptions o = group->calcoptions();
    o.EnableCondensationCalc = true;
    QString name = Tr(QStringLiteral("NewGroup"), QStringLiteral("Nouvelle situation"));
    bool ok = false;
    try {
        ok = FPages.EditPirdCalcOptions(o, Tr(QStringLiteral("name"), QStringLiteral("Nom")), name);
    } catch (const EAppError &) {
        // The dialog could not open (no climate file): the new situation
        // goes again, the failure reaches the user.
        p->DeleteGroup(group, true);
        throw;
    }
    if (!ok) {
        p->DeleteGroup(group, true);
        return;
    }
    // Name and options are written only after acceptance. Everything from here on, including the
    // groups table and the modified mark, describes a group that stays.
    group->name = name;
    group->setCalcoptions(o);
    FPages.FillGroupsTable(host);
    p->SetModified();
    if (!host.UpdatingFromData())
        if (auto *item = dynamic_cast<TPirdItem *>(host.GetFocusedElement(false))) {
            // The element gets its group before the list is refilled, since FillItemGroupCombo
            // selects the row by asking the element. In the reverse order the list would still
            // show the former situation.
            item->SetSelectedGroup(group);
            item->SetModified();
            FillItemGroupCombo(item);
            // The page shows the element under its new situation, as a
            // situation picked from the list does.
            host.Results().RefreshElementPage(host, item);
        }
}
