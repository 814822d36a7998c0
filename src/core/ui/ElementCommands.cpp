/*
 * Carries out the user's commands on the elements of a project: add, duplicate, delete, choose
 * another construction, edit it, print it or fetch its images. The context menu triggers the same
 * actions as the rest of the window, and each handler reads the project and the focused node from
 * the tree at the moment it runs. A handler asks its question or opens its dialog first, changes
 * the project only once that is confirmed, then brings the tree in line and selects the element
 * concerned. The host is told which views to refresh, and the dialogs are reached through an
 * interface.
 */
#include "core/ui/ElementCommands.h"

#include "core/ui/ProjectTree.h"

#include "core/CatalogueImages.h"
#include "core/Folders.h"
#include "core/MainFormHost.h"
#include "core/dmTormeli.h"

#include "common/widgets/Guarded.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "materials/MaterialsOrigin.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QWidget>

namespace
{
// The command whose caption an entry of the tree's menu shows.
constexpr const char *kCaptionOf = "captionOf";

// The parent owns the action, so nothing here deletes it. Without a hint the tooltip stays unset
// and Qt shows one made from the caption.
QAction *MakeAction(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        a->setToolTip(hint);
    return a;
}

// Accepts null, so a caller can pass the focused element untested; a true answer also proves the
// pointer and allows the static_cast to TPirdItem. Doors are items too, told apart by IsDoor.
bool IsItem(const TPirdElem *e)
{
    return e && e->elemtype() == TPirdElemType::eltPirdItem;
}

bool IsWindow(const TPirdElem *e)
{
    return e && e->elemtype() == TPirdElemType::eltPirdWindow;
}

// The name of a construction in one language: every name of that language
// (whatever its country) takes the text; without one, the language gets a
// name for no country and one for each country the names are for, so that
// no name of another language is preferred for a country.
void SetNameInLanguage(TOMatdb_information &information, const QString &lang, const QString &text)
{
    // A blank name changes nothing, so the names already there are kept.
    const QString caption = TrimBlanks(text);
    if (caption.isEmpty())
        return;
    bool found = false;
    // Starts with the empty country, so the language also gets a name for no country. With names
    // de/CH and de/AT and the language fr, the list becomes "", CH, AT and three French names are
    // added.
    QStringList countries{QString()};
    for (int i = 0; i < information.Names.count(); ++i) {
        TOMatdb_name *n = information.name(i);
        if (n->lang.compare(lang, Qt::CaseInsensitive) == 0) {
            n->text = caption;
            found = true;
        }
        if (!countries.contains(n->country, Qt::CaseInsensitive))
            countries << n->country;
    }
    if (found)
        return;
    for (const QString &country : std::as_const(countries))
        information.addName(lang, country, caption);
}

// The kinds every new element may be made of.
TMaterialsDBKindUsages AllKinds()
{
    TMaterialsDBKindUsages k;
    k.wall = k.roof = k.floor = k.door = true;
    return k;
}
} // namespace

TElementCommands::TElementCommands(TProjectTree &tree, IElementCommandsHost &host,
                                   IConstructionDialogs &dialogs, QWidget *actionParent)
    : QObject(actionParent), FTree(tree), FHost(host), FDialogs(&dialogs)
{
    // The actions must exist before the menu, whose entries take their captions and their triggers
    // from them.
    CreateActions(actionParent);
    CreatePopup(actionParent);
}

// Nothing to delete here: the actions and the menu are children of the widget given to the
// constructor, and the connections made with this object as context end with it.
TElementCommands::~TElementCommands() = default;

void TElementCommands::CreateActions(QWidget *parent)
{
    acPird__ItemChange = MakeAction(parent, "acPird__ItemChange", QStringLiteral("Sélectionner"),
                                    QStringLiteral("Remplacer la construction de cet élément"));
    acPIRD__ItemAdd = MakeAction(parent, "acPIRD__ItemAdd", QStringLiteral("Ajouter un élement"));
    acPIRD__ItemCopy = MakeAction(parent, "acPIRD__ItemCopy", QStringLiteral("Dupliquer cet élément"));
    acPIRD__ItemDelete = MakeAction(parent, "acPIRD__ItemDelete", QStringLiteral("Supprimer cet élément"));
    acPIRDItem__Print = MakeAction(parent, "acPIRDItem__Print", QStringLiteral("Imprimer"));
    ac__PIRDTecDelete =
        MakeAction(parent, "ac__PIRDTecDelete", QStringLiteral("Supprimer installations techniques"));
    ac__PIRDWindowAdd = MakeAction(parent, "ac__PIRDWindowAdd", QStringLiteral("Ajouter une fenêtre"));
    ac__PIRDWindowDelete = MakeAction(parent, "ac__PIRDWindowDelete", QStringLiteral("Supprimer la fenêtre"));
    ac__PirdDoorAdd = MakeAction(parent, "ac__PirdDoorAdd", QStringLiteral("Ajouter une porte"));
    ac__PirdDoorDelete = MakeAction(parent, "ac__PirdDoorDelete", QStringLiteral("Supprimer la porte"));
    ac__PIRDaddTechnical = MakeAction(parent, "ac__PIRDaddTechnical", QStringLiteral("Ajouter une IT"));
    ac__PIRDTecAdd = MakeAction(parent, "ac__PIRDTecAdd", QStringLiteral("Ajouter installations techniques"));
    acPird__ItemEdit = MakeAction(parent, "acPird__ItemEdit", QStringLiteral("Modifier"),
                                  QStringLiteral("Modifier la construction associée à cet élément"));
    connect(acPird__ItemEdit, &QAction::triggered, this, [this] { acPird__ItemEditExecute(); });
    ac__DownloadImage =
        MakeAction(parent, "ac__DownloadImage", QStringLiteral("Télécharger l'image depuis Internet"));
    // The cache folder may not be made.
    connect(ac__DownloadImage, &QAction::triggered, this,
            [this, parent] { Guarded(parent, [this] { ac__DownloadImageExecute(); }); });

    connect(acPird__ItemChange, &QAction::triggered, this, [this] { acPird__ItemChangeExecute(); });
    connect(acPIRD__ItemAdd, &QAction::triggered, this, [this] { acPIRD__ItemAddExecute(); });
    connect(acPIRD__ItemCopy, &QAction::triggered, this, [this] { acPIRD__ItemCopyExecute(); });
    connect(acPIRD__ItemDelete, &QAction::triggered, this, [this] { acPIRD__ItemDeleteExecute(); });
    connect(acPIRDItem__Print, &QAction::triggered, this, [this] { acPIRDItem__PrintExecute(); });
    connect(ac__PIRDTecDelete, &QAction::triggered, this, [this] { ac__PIRDTecDeleteExecute(); });
    connect(ac__PIRDWindowAdd, &QAction::triggered, this, [this] { ac__PIRDWindowAddExecute(); });
    connect(ac__PIRDWindowDelete, &QAction::triggered, this, [this] { ac__PIRDWindowDeleteExecute(); });
    connect(ac__PirdDoorAdd, &QAction::triggered, this, [this] { ac__PirdDoorAddExecute(); });
    connect(ac__PirdDoorDelete, &QAction::triggered, this, [this] { ac__PirdDoorDeleteExecute(); });
    // The kind of installation travels in the action's data, which whoever triggers the action
    // sets beforehand; without data toInt() gives 0, the first kind. The menu entries do not use
    // this path, they pass their tag directly.
    connect(ac__PIRDaddTechnical, &QAction::triggered, this,
            [this] { ac__PIRDaddTechnicalExecute(ac__PIRDaddTechnical->data().toInt()); });
    connect(ac__PIRDTecAdd, &QAction::triggered, this, [this] { ac__PIRDTecAddExecute(); });
}

void TElementCommands::CreatePopup(QWidget *parent)
{
    pmvtProject = new QMenu(parent);
    pmvtProject->setObjectName(QStringLiteral("pmvtProject"));
    // Makes a menu entry as an action of its own that triggers the command. pmvtProjectPopup can
    // thus hide an entry without hiding the command wherever else it is shown.
    auto item = [this](const char *name, QAction *action) {
        QAction *m = pmvtProject->addAction(action->text());
        m->setObjectName(QString::fromLatin1(name));
        // Remembers the command for the caption refresh when the menu opens. It is stored as a
        // QObject pointer because the reader takes it out as one and casts it back.
        m->setProperty(kCaptionOf, QVariant::fromValue<QObject *>(action));
        connect(m, &QAction::triggered, action, &QAction::trigger);
        return m;
    };
    mePIRDWindowAdd = item("mePIRDWindowAdd", ac__PIRDWindowAdd);
    mePIRDItemAdd = item("mePIRDItemAdd", acPIRD__ItemAdd);
    mePirdDoorAdd = item("mePirdDoorAdd", ac__PirdDoorAdd);
    mePIRDItemCopy = item("mePIRDItemCopy", acPIRD__ItemCopy);
    mePirdOptionsItemEditItem = item("mePirdOptionsItemEditItem", acPird__ItemChange);
    mePIRDItemPrint = item("mePIRDItemPrint", acPIRDItem__Print);
    pmvtProject->addSeparator();
    mePIRDItemDelete = item("mePIRDItemDelete", acPIRD__ItemDelete);
    mePirdDoorDelete = item("mePirdDoorDelete", ac__PirdDoorDelete);
    mePirdWindowDelete = item("mePirdWindowDelete", ac__PIRDWindowDelete);
    mePIRDTechnicalDelete = item("mePIRDTechnicalDelete", ac__PIRDTecDelete);

    // Names, captions and meAddTec share one index, which is also cast to TPirdTecType when the
    // menu opens and when an installation is added. The order of both tables must therefore follow
    // that enumeration.
    static const char *const tecNames[7] = {
        "me__AddTecProduction",  "me__AddTecDistribDiff", "me__AddTecSanitary", "me__AddTecElectrical",
        "me__AddTecVentilation", "me__AddTecPV",          "me__AddTecSTC"};
    static const char *const tecCaptions[7] = {" Production de chaleur",
                                               "Distrib. et diffusion de chaleur",
                                               "Sanitaire",
                                               "Electricité",
                                               "Ventilation",
                                               "Photovoltaïque",
                                               "Solaire thermique"};
    for (int tag = 0; tag < 7; ++tag) {
        QAction *m = pmvtProject->addAction(QString::fromUtf8(tecCaptions[tag]));
        m->setObjectName(QString::fromLatin1(tecNames[tag]));
        m->setData(tag);
        // The tag is captured by value, so each entry keeps its own number after the loop has
        // moved on.
        connect(m, &QAction::triggered, this, [this, tag] { ac__PIRDaddTechnicalExecute(tag); });
        meAddTec[std::size_t(tag)] = m;
    }

    // Makes an entry for a command that SetProjectActions supplies later. The lambda holds the
    // member and not its value, so a click finds the action set by then; as long as there is none,
    // the click does nothing.
    auto projectItem = [this](const char *name, QAction *TElementCommands::*target, const QString &caption) {
        QAction *m = pmvtProject->addAction(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->setProperty(kCaptionOf, QVariant::fromValue<QObject *>(this->*target));
        connect(m, &QAction::triggered, this, [this, target] {
            if (QAction *a = this->*target)
                a->trigger();
        });
        return m;
    };
    pmvtProject->addSeparator();
    mePirdOptionsPHB = projectItem("mePirdOptionsPHB", &TElementCommands::FOptionsPHB,
                                   QStringLiteral("Options de physique du bâtiment"));
    mePirdOptionsLCA =
        projectItem("mePirdOptionsLCA", &TElementCommands::FOptionsLCA, QStringLiteral("Options ACV"));
    mePirdProjectLCA =
        projectItem("mePirdProjectLCA", &TElementCommands::FProjectLCA, QStringLiteral("Ecobilan"));

    // An entry reads as its command does, in the language of the moment.
    connect(pmvtProject, &QMenu::aboutToShow, this, [this] {
        // Separators and the entries for installations carry no command: the property reads as
        // null, the cast fails and their text stays as it is.
        for (QAction *m : pmvtProject->actions())
            if (const auto *command = qobject_cast<QAction *>(m->property(kCaptionOf).value<QObject *>()))
                m->setText(command->text());
    });

    // Without this policy the tree would not emit customContextMenuRequested, and the menu would
    // not open.
    FTree.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Right click selects the row under the mouse first.
        const QModelIndex hit = FTree.indexAt(pos);
        if (hit.isValid())
            FTree.FocusNode(hit);
        // The entries are shown and hidden for the focused node before the menu appears, and a
        // false answer keeps it closed. A click beside the rows moves no focus, so the menu then
        // speaks of the node focused before.
        if (pmvtProjectPopup())
            pmvtProject->popup(FTree.viewport()->mapToGlobal(pos));
    });
}

// Ties the three project entries to actions made elsewhere. The members serve the clicks, the
// property serves the caption refresh, so both have to be set; a null command leaves its entry
// with the caption it has.
void TElementCommands::SetProjectActions(QAction *optionsPHB, QAction *optionsLCA, QAction *projectLCA)
{
    FOptionsPHB = optionsPHB;
    FOptionsLCA = optionsLCA;
    FProjectLCA = projectLCA;
    const std::pair<QAction *, QAction *> entries[] = {
        {mePirdOptionsPHB, optionsPHB}, {mePirdOptionsLCA, optionsLCA}, {mePirdProjectLCA, projectLCA}};
    for (const auto &[entry, command] : entries)
        if (command) {
            entry->setText(command->text());
            entry->setProperty(kCaptionOf, QVariant::fromValue<QObject *>(command));
        }
}

// ---- popup ------------------------------------------------------------------------------------

bool TElementCommands::pmvtProjectPopup()
{
    // Pending events run before anything is read, as they may still change the focus or the
    // project. The pointers below are fetched afterwards for that reason.
    QCoreApplication::processEvents();
    TPirdProject *prj = FTree.Host().CurrentProject();
    const int kind = FTree.GetFocusedNodeKind();
    TPirdElem *e = FTree.GetFocusedElement(false);
    // A folder may have no element and still gets a menu; an element node without its element does
    // not.
    if (!prj || (kind == pnkElement && !e))
        return false;
    // Every use of e below stands behind onElement, since e may be null when a folder is focused.
    const bool onElement = kind == pnkElement;
    const bool item = onElement && IsItem(e);
    const bool door = item && static_cast<TPirdItem *>(e)->IsDoor;
    const bool project = onElement && e->elemtype() == TPirdElemType::eltPirdProject;

    for (QAction *a : {mePIRDWindowAdd, mePIRDItemAdd, mePirdDoorAdd})
        a->setVisible(kind == pnkElementsFolder);
    // Doors can be duplicated as other items can, but have a delete entry of their own; the plain
    // delete, print and select entries are for items that are no doors.
    mePIRDItemCopy->setVisible(item || (onElement && IsWindow(e)));
    mePirdWindowDelete->setVisible(onElement && IsWindow(e));
    for (QAction *a : {mePIRDItemDelete, mePIRDItemPrint, mePirdOptionsItemEditItem})
        a->setVisible(item && !door);
    mePirdDoorDelete->setVisible(door);
    mePIRDTechnicalDelete->setVisible(onElement && e->elemtype() == TPirdElemType::eltPirdTechnical);
    for (int tag = 0; tag < 7; ++tag) {
        QAction *a = meAddTec[std::size_t(tag)];
        a->setVisible(kind == pnkTechnicalFolder);
        const TPirdTechnical *tec = prj->Technical(TPirdTecType(tag));
        // An installation already valid in the project cannot be added again. One that was deleted
        // is merely invalid, so its entry is enabled once more.
        a->setEnabled(!(tec && tec->isValid()));
    }
    mePirdOptionsPHB->setVisible(project);
    const bool lca = project && FTree.Host().IsLCA();
    mePirdOptionsLCA->setVisible(lca);
    mePirdProjectLCA->setVisible(lca);
    return true;
}

// ---- add, duplicate ------------------------------------------------------------------------------

void TElementCommands::RecountTree()
{
    // The model creates the folders' children (GetElementAndWindowNodeCount
    // of them) with the top-level nodes.
    FTree.ClearAndRecount();
}

// Lets the user choose a construction, then creates the element with it. The dialog comes before
// AddItem, so a cancelled choice leaves no empty element behind; false means no project or no
// choice.
bool TElementCommands::AddProjectElement(bool isDoor, bool isInternal, int parentZone)
{
    // The tiles' buttons add with no node focused (a new project's tree).
    TPirdProject *prj = FTree.Host().CurrentProject();
    if (!prj)
        return false;

    TConstructionEditInfo info;
    info.KindUsages = AllKinds();
    info.DisplayKindsChoice = false;
    TPirdCalcOptions opts = prj->calcoptions();
    // Set on the local copy only, so the dialog calculates condensation while the project's own
    // options stay as they are.
    opts.EnableCondensationCalc = true;
    QString id;
    bool metalCladding = false;
    const bool chosen = FDialogs->SearchConstruction(opts, id, metalCladding, info);
    // Cleared before the answer is looked at, so that both the cancelled and the confirmed path
    // have released the sections.
    ClearSections(info.Sections);
    if (!chosen)
        return false;

    TPirdItem *item = prj->AddItem(false);
    item->SetInfos(id, true, true);
    item->IsDoor = isDoor;
    item->IsInternal = isInternal;
    item->ParentZone = parentZone;

    // The first group is proposed only when its options face the exterior (pag_ext); with no
    // group, or a first one of another kind, the element is set to no group. Later groups are not
    // searched.
    TPirdGroup *group = nullptr;
    if (prj->GroupsCount() > 0) {
        group = prj->getPirdGroups(0);
        if (group && group->calcoptions().OwnerEnvAgainst != TPirdAgainst::pag_ext)
            group = nullptr;
    }
    item->SetSelectedGroup(group);

    // Sorting comes before the recount, so the nodes are made in their final order, and the
    // selection comes last, because the recount replaces the nodes it would have pointed to.
    if (FTree.Host().AutoSort())
        prj->AutoSort();
    RecountTree();
    FTree.SelectElementNode(item, true);
    FTree.ShowReadinessOf(item);
    FHost.RefreshElementLCA(item);
    return true;
}

void TElementCommands::ac__PIRDWindowAddExecute()
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    if (!prj)
        return;
    // Windows are added from the elements folder alone. With any other node focused, or none, the
    // user is told where to go and the project is not touched.
    const QModelIndex focused = FTree.FocusedOrSelected();
    if (!focused.isValid() || FTree.Model()->NodeData(focused).Kind != pnkElementsFolder) {
        AskUser(
            AppTexts().Translate(QStringLiteral("WindowAddFromElementsFolder"),
                                 QStringLiteral("Une fenêtre s'ajoute au dossier des éléments: choisissez "
                                                "ce dossier dans l'arbre du projet, puis \"Ajouter une "
                                                "fenêtre\".")),
            mtInformation, mbOK);
        return;
    }
    // Marked at once: a window added and left as it is would otherwise be
    // lost without the save question.
    TPirdWindow *win = prj->AddWindow(true);
    // In the heated zone, as every other element the user adds.
    win->ParentZone = -1;
    win->setCaption(
        AppTexts().Translate(QStringLiteral("NewWindowName"), QStringLiteral("Nouvelle fenêtre")));
    // The folder's children are made again first, so that the new window has a node for
    // SelectElementNode to find.
    FTree.Model()->ResetChildren(FTree.FindTreeNode(nullptr, pnkElementsFolder));
    FTree.SelectElementNode(win, true);
    // Named and complete only now: the viewer speaks of it as it is.
    FTree.ShowReadinessOf(win);
}

// Duplicates the focused item or window and hands the copy to the project. Another kind of element
// gives no copy and ends here with nothing changed. The caption gains " (1)" each time: "Mur"
// becomes "Mur (1)", and a copy of that one "Mur (1) (1)".
void TElementCommands::acPIRD__ItemCopyExecute()
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    TPirdElem *e = FTree.GetFocusedElement(false);
    if (!prj || !e)
        return;
    TPirdElem *copy = nullptr;
    if (IsItem(e))
        copy = TPirdItem::CreateCopyOf(*static_cast<TPirdItem *>(e));
    else if (IsWindow(e))
        copy = TPirdWindow::CreateCopyOf(*static_cast<TPirdWindow *>(e));
    if (!copy)
        return;
    copy->setCaption(copy->caption() + QStringLiteral(" (1)"));
    prj->AddElem(copy, true);
    if (FTree.Host().AutoSort())
        prj->AutoSort();
    RecountTree();
    FTree.SelectElementNode(copy, true);
    FTree.ShowReadinessOf(copy);
    // Only items and windows get this far, so what is not an item can be cast to a window.
    if (IsItem(copy))
        FHost.RefreshElementLCA(copy);
    else
        FHost.RefreshWindowLCA(static_cast<TPirdWindow *>(copy));
}

// ---- delete --------------------------------------------------------------------------------------

void TElementCommands::DeleteFocused(bool isWindow)
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    const QModelIndex node = FTree.FocusedOrSelected();
    if (!prj || !node.isValid())
        return;
    // The node may be a folder or hold the other kind of element; the two tests reject both, null
    // included, before the caption is read for the question.
    TPirdElem *e = FTree.Model()->NodeData(node).Element;
    if (isWindow ? !IsWindow(e) : !IsItem(e))
        return;
    const QString ident = isWindow ? QStringLiteral("deletePIRDWindow") : QStringLiteral("deletePIRDItem");
    const QString question =
        AppTexts().Translate(ident, isWindow ? QStringLiteral("Voulez-vous effacer la fenêtre ?")
                                             : QStringLiteral("Voulez-vous effacer l'élément ?")) +
        QStringLiteral(": \n\"") + e->caption() + QLatin1Char('"');
    if (AskUser(question, mtWarning, mbYesNo) != mrYes)
        return;

    // The neighbour is looked up while the node is still in its place. Both indexes are persistent
    // because removing rows shifts the others, and a plain QModelIndex must not be used after such
    // a change.
    const QPersistentModelIndex next(FTree.NeighbourForDelete(node));
    const QPersistentModelIndex victimNode(node);
    // The node lets go of its element before the project deletes it, so a repaint in between
    // cannot reach it through this node.
    FTree.Model()->ClearNodeElement(node);
    bool deleted;
    if (isWindow) {
        deleted = prj->DeleteWindow(e, true);
    } else {
        TPirdElem *victim = e;
        deleted = prj->DeleteItem(victim, true);
    }
    // The deletion may already have made the tree drop the node; the persistent index is then
    // invalid and there is no row left to remove.
    if (!deleted || !victimNode.isValid())
        return;
    FTree.Model()->DeleteNode(victimNode);
    FTree.FocusNode(next);
}

void TElementCommands::acPIRD__ItemDeleteExecute()
{
    DeleteFocused(false);
}

void TElementCommands::ac__PIRDWindowDeleteExecute()
{
    DeleteFocused(true);
}

// ---- technical installations ------------------------------------------------------------------------

void TElementCommands::ac__PIRDaddTechnicalExecute(int tag)
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    if (!prj)
        return;
    // Adding creates nothing: the project already holds an object for the kind, and setting it
    // valid brings it back with the components it had. A tag outside 0 to 6 selects no
    // installation.
    TPirdTechnical *tec = nullptr;
    if (tag >= 0 && tag < 7) {
        tec = prj->Technical(TPirdTecType(tag));
        if (tec)
            tec->setIsValid(true);
    }
    FTree.updateInspector();
    if (tec)
        FTree.SelectElementNode(tec, true);
    prj->SetModified();
}

void TElementCommands::ac__PIRDTecDeleteExecute()
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    const QModelIndex node = FTree.FocusedOrSelected();
    if (!prj || !node.isValid())
        return;
    // A folder node has no element, hence the null test before the type is asked.
    TPirdElem *e = FTree.Model()->NodeData(node).Element;
    if (!e || e->elemtype() != TPirdElemType::eltPirdTechnical)
        return;
    // Taken before the node goes, as the neighbour can no longer be found from a deleted one.
    const QPersistentModelIndex next(FTree.NeighbourForDelete(node));
    // Its components and systems stay in the model for a later add.
    static_cast<TPirdTechnical *>(e)->setIsValid(false);
    FTree.Model()->DeleteNode(node);
    FTree.FocusNode(next);
    prj->SetModified();
}

// ---- one opaque element ---------------------------------------------------------------------------------

void TElementCommands::acPird__ItemChangeExecute()
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    TPirdElem *e = FTree.GetFocusedElement(false);
    if (!prj || !IsItem(e))
        return;
    auto *item = static_cast<TPirdItem *>(e);
    item->LoadMatDB(true);
    TConstructionEditInfo info;
    info.KindUsages = AllKinds();
    info.DisplayKindsChoice = false;
    // Goes in as the present construction and comes back as the chosen one.
    QString id = item->ConsOrVariationId();
    // The element's name follows the construction as long as the user has not given it another:
    // with the label "Mur béton", the caption "mur béton" is replaced and "Mur nord" is kept. It
    // has to be settled before SetInfos changes the construction.
    const bool nameFollows = FHost.OriginalNameLabel().compare(item->caption(), Qt::CaseInsensitive) == 0;
    TPirdCalcOptions opts = item->calcoptions();
    opts.EnableCondensationCalc = true;
    bool metalCladding = false;
    if (FDialogs->SearchConstruction(opts, id, metalCladding, info)) {
        item->SetInfos(id, false, nameFollows);
        FTree.SelectElementNode(item, true);
        // The field is written only when it differs, so an unchanged name is not set again.
        if (FHost.ItemNameField() != item->caption())
            FHost.SetItemNameFieldFromData(item->caption());
        FHost.RefreshElementPage(item);
    }
    ClearSections(info.Sections);
}

namespace
{

// Why the element has no construction of its own to edit; empty when it
// has one. Said to the user who asked for the edit, naming the element.
QString ConstructionEditRefusal(TPirdItem &item)
{
    QString reason;
    // A recorded reason takes precedence over the test of the entry's type. Missing data alone is
    // no refusal, so lncNoData passes on to that test.
    if (const std::optional<TPirdNotComputed> why = item.EntryNotComputed();
        why && why->kind != TLCANotComputed::lncNoData)
        reason = NotComputedReasonText(*why);
    else if (!dynamic_cast<TConstructionMaterialDB *>(item.GetMatDB()))
        reason = AppTexts().Translate(QStringLiteral("ConsEditProduct"),
                                      QStringLiteral("Il contient un produit de fabricant, qui n'a pas de "
                                                     "construction à modifier."));
    if (reason.isEmpty())
        return reason;
    // The caption is put in before the reason is appended, so a "%1" inside the reason would stay
    // untouched.
    return AppTexts()
               .Translate(QStringLiteral("ConsEditRefused"),
                          QStringLiteral("La construction de l'élément \"%1\" ne peut pas être modifiée."))
               .replace(QLatin1String("%1"), item.caption()) +
           QLatin1Char('\n') + reason;
}

} // namespace

// Edits the construction of the focused item. The dialog works on sections parsed out of the
// stored text, and the library entry is written only after it is confirmed; for a read-only entry
// the writing goes to a new user copy. Refusals and the question about the copy come before the
// dialog opens.
void TElementCommands::acPird__ItemEditExecute()
{
    TPirdProject *prj = FTree.Host().CurrentProject();
    TPirdElem *e = FTree.GetFocusedElement(false);
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    if (!prj || !IsItem(e) || !list)
        return;
    auto *item = static_cast<TPirdItem *>(e);
    if (const QString refusal = ConstructionEditRefusal(*item); !refusal.isEmpty()) {
        ShowUserError(refusal);
        return;
    }
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(item->GetMatDB());
    if (!entry || !entry->construction())
        return;

    // Without a dictionary the first language counts. A number the keys do not contain gives an
    // empty key.
    const QString lang = list->LanguageKeys().value(dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0);
    // A read-only construction is edited as a new copy; the copy is made
    // only once the edit is confirmed, so that a cancelled edit leaves the
    // element, the project and the user's library as they were.
    const bool freshCopy = entry->readonly;
    if (freshCopy &&
        AskUser(AppTexts().Translate(QStringLiteral("WantEditConsCopy"),
                                     QStringLiteral("Vous n'êtes pas à l'origine de cette "
                                                    "construction!\r\n\r\nvoulez-vous, à la place, "
                                                    "éditer une nouvelle copie de celle-ci?")),
                mtWarning, mbYesNo) != mrYes)
        return;

    TConstructionEditInfo info;
    // A copy starts without a name, so that it does not silently take that of its source;
    // SourceName still tells the dialog where it comes from.
    info.ConstructionName = freshCopy ? QString() : entry->GetDisplayName(QString(), lang);
    info.SourceName = entry->GetDisplayName(QString(), lang);
    StrToConstruction(list, entry->construction()->Construction, info.Sections);
    info.IsDoor = item->IsDoor;
    info.KindUsages = entry->information() ? entry->information()->kindUsages() : AllKinds();
    info.DisplayKindsChoice = false;
    // Lifespans belong to the element and not to the construction, so they are laid over the
    // parsed sections by section and layer. After the edit they go back the same way.
    for (int s = 0; s < info.Sections.size(); ++s)
        for (int l = 0; l < info.Sections[s].layers.size(); ++l)
            info.Sections[s].layers[l].Lifespan = item->GetLifespan(s, l);

    TPirdCalcOptions opts = item->calcoptions();
    opts.EnableCondensationCalc = true;
    // Compared before the dialog, because the label is rewritten below and would then match or
    // differ for the wrong reason.
    const bool nameFollows = FHost.OriginalNameLabel().compare(item->caption(), Qt::CaseInsensitive) == 0;
    bool stored = false;
    if (FDialogs->EditConstruction(QStringLiteral("Edit construction"), opts, info, false)) {
        item->IsUserResistances = opts.isUserResistances;
        item->USerRsi = opts.userRsi;
        item->UserRse = opts.userRse;
        // Without a layer in the first section there is no construction to store; the entry, the
        // name and the library stay as they were and no copy is made.
        if (!info.Sections.isEmpty() && !info.Sections.first().layers.isEmpty()) {
            if (freshCopy)
                entry = BindToUserCopy(*item, *entry, *list);
            // Null when the user copy could not be made or loaded; nothing is written then, above
            // all not to the read-only source.
            if (entry) {
                if (FHost.OriginalNameLabel() != info.ConstructionName)
                    FHost.SetOriginalNameLabel(info.ConstructionName);
                if (TOMatdb_information *information = entry->information()) {
                    SetNameInLanguage(*information, lang, info.ConstructionName);
                    information->setKindUsages(info.KindUsages);
                }
                entry->construction()->Construction = ConstructionToStr(info.Sections);
                // The lengths are set before the values, the outer one first. Two sections of 3
                // and 2 layers give a length of 2, then 3 for section 0 and 2 for section 1, each
                // filled as soon as it is sized.
                item->SetLifespansLength(int(info.Sections.size()));
                for (int s = 0; s < info.Sections.size(); ++s) {
                    item->SetLifespansLength(s, int(info.Sections[s].layers.size()));
                    for (int l = 0; l < info.Sections[s].layers.size(); ++l)
                        item->SetLifespan(s, l, info.Sections[s].layers[l].Lifespan);
                }
                // Asked of the element after a possible rebinding, so it is the library of the
                // copy that is marked, not that of the source. The mark has to be there before the
                // list is saved.
                if (TMaterialsDB *library = list->MaterialsDBFromIndex(item->MatDBListId()))
                    library->Modified = true;
                list->SaveMaterialsDBList();
                if (nameFollows)
                    item->setCaption(info.ConstructionName);
                // Loaded again once the text is stored, so the element works with the edited
                // construction.
                item->LoadMatDB(false);
                item->SetModified();
                stored = true;
            }
        }
    }
    // Reached after a cancelled dialog too, so the selection and the page are brought back in line
    // either way.
    FTree.SelectElementNode(item, true);
    // Only a stored name reaches the name field: a cancelled copy has none.
    if (stored && nameFollows &&
        FHost.ItemNameField().compare(info.ConstructionName, Qt::CaseInsensitive) != 0)
        FHost.SetItemNameFieldFromData(info.ConstructionName);
    FHost.RefreshElementPage(item);
    ClearSections(info.Sections);
}

// Copies the source into the user library under a new id, makes the item refer to it and answers
// the entry the item then holds. Null when the copy is no construction or the item cannot load it.
// The source itself is only read.
TConstructionMaterialDB *
TElementCommands::BindToUserCopy(TPirdItem &item, const TConstructionMaterialDB &source, TMaterialList &list)
{
    std::unique_ptr<TBasicMaterialDB> copy = CreateCopy(source);
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(copy.get());
    // The unique_ptr still owns the copy here and frees it on this return.
    if (!cons || !cons->construction())
        return nullptr;
    cons->id = NewGUIDString();
    cons->construction()->consref = QStringLiteral("Custom");
    cons->readonly = false;
    // Kept aside because the library owns the entry after release(), and the code below does not
    // rely on cons any more.
    const QString newId = cons->id;
    // The user library takes the entry.
    list.AddMaterialDB(copy.release(), TMaterialsOrigin::matorgUser);
    item.SetInfos(newId, false, false);
    if (!item.LoadMatDB(false))
        return nullptr;
    // Fetched through the item and not taken from cons, so the caller edits the very entry the
    // item uses.
    auto *bound = dynamic_cast<TConstructionMaterialDB *>(item.GetMatDB());
    return bound && bound->construction() ? bound : nullptr;
}

void TElementCommands::acPIRDItem__PrintExecute()
{
    TPirdElem *e = FTree.GetFocusedElement(false);
    if (FTree.Host().CurrentProject() && IsItem(e))
        FHost.PrintElement(static_cast<TPirdItem *>(e));
}

// Downloads the catalogue images of the focused item's product into the cache folder, then has the
// report of that item updated. An entry of another type, or one without links in the active
// language, ends it before any dialog opens.
void TElementCommands::ac__DownloadImageExecute()
{
    TPirdElem *e = FTree.GetFocusedElement(false);
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    if (!FTree.Host().CurrentProject() || !IsItem(e) || !list)
        return;
    auto *item = static_cast<TPirdItem *>(e);
    // The entry must be loaded before it is read; when that fails there is nothing to take links
    // from.
    if (!item->LoadMatDB(true))
        return;
    const auto *entry = dynamic_cast<const TBTKMaterialDB *>(item->GetMatDB());
    if (!entry)
        return;
    const QString lang = list->LanguageKeys().value(dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0);
    QStringList urls, fileNames;
    CatalogueImageLinks(*entry, lang, urls, fileNames);
    if (urls.isEmpty())
        return;
    FDialogs->DownloadImages(urls, fileNames, GetLibraryFolder(libfolder_cacheMCT), true);
    FHost.DelayReportUpdate(item);
}

// Needs the data module, an open project and an opaque item in focus; otherwise the click has no
// effect.
void TElementCommands::bbZelClick()
{
    TPirdElem *e = FTree.GetFocusedElement(false);
    if (!dmTormeli || !FTree.Host().CurrentProject() || !IsItem(e))
        return;
    dmTormeli->ShowZEL(static_cast<TPirdItem *>(e)->GetZELstring());
}
