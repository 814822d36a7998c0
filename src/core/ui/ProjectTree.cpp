/*
 * Presents the open project as a two-column tree, caption and U value, and passes what the user
 * does there on to a host object. The model keeps its own nodes, built from the host's project and
 * mode flags, and reads captions, values and icons from the elements when the view asks. A change
 * of the current index first updates the readiness message, then opens the matching page while a
 * host flag refuses further focus changes. Nothing here watches the project, so code that adds,
 * removes or reorders elements has to call the refresh methods of the tree, otherwise nodes keep
 * pointers to the old elements.
 */
#include "core/ui/ProjectTree.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/ModelRevision.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTextBrowser>

// ---- host defaults ----------------------------------------------------------------------

TPirdProject *IProjectTreeHost::CurrentProject()
{
    // The defaults read the global data module and accept that it does not exist: there is then no
    // project, and the mode flags below answer false, which leaves the tree empty.
    return dmTormeli ? dmTormeli->project() : nullptr;
}

bool IProjectTreeHost::IsLCA()
{
    return dmTormeli && dmTormeli->IsLCA();
}

bool IProjectTreeHost::LCAIsQuickCalc()
{
    return dmTormeli && dmTormeli->LCAIsQuickCalc();
}

bool IProjectTreeHost::IsLCAEnergy()
{
    return dmTormeli && dmTormeli->IsLCAEnergy();
}

bool IProjectTreeHost::IsLCATechnical()
{
    return dmTormeli && dmTormeli->IsLCATechnical();
}

// ---- counts and mapping --------------------------------------------------------------------

bool ShowsInternalElements(IProjectTreeHost &host)
{
    // Internal elements are listed only in a full LCA. In quick calculation, or without LCA, they
    // stay in the project but get no node.
    return host.IsLCA() && !host.LCAIsQuickCalc();
}

// Has to agree with InitTopNode, which places the nodes by index. The project and the elements
// folder count for 2, energy and technical add one each: 3 with energy alone, 4 with both, 0
// without a project.
int GetTopNodeCount(IProjectTreeHost &host)
{
    if (!host.CurrentProject())
        return 0;
    return 2 + (host.IsLCAEnergy() ? 1 : 0) + (host.IsLCATechnical() ? 1 : 0);
}

// Counts constructions without the windows, unlike GetElementAndWindowNodeCount. When internal
// elements are shown the project's own count serves; otherwise the list is walked to leave them
// out.
int GetElementNodeCount(IProjectTreeHost &host)
{
    const TPirdProject *prj = host.CurrentProject();
    if (!prj)
        return 0;
    if (ShowsInternalElements(host))
        return prj->ItemsCount();
    int n = 0;
    for (const TPirdElem *e : prj->ElementsList())
        if (e->elemtype() == TPirdElemType::eltPirdItem && !static_cast<const TPirdItem *>(e)->IsInternal)
            ++n;
    return n;
}

namespace
{
// The elements folder lists ElementsList in its order, leaving out the
// internal elements when they are hidden; its count and its children both
// come from here so they cannot disagree.
bool ShownInFolder(const TPirdElem *e, bool showInternal)
{
    // Windows are listed in both modes; the internal flag exists on constructions alone, so the
    // cast below must wait until the type is checked.
    if (e->elemtype() == TPirdElemType::eltPirdWindow)
        return true;
    if (e->elemtype() != TPirdElemType::eltPirdItem)
        return false;
    return showInternal || !static_cast<const TPirdItem *>(e)->IsInternal;
}
} // namespace

int GetElementAndWindowNodeCount(IProjectTreeHost &host)
{
    const TPirdProject *prj = host.CurrentProject();
    if (!prj)
        return 0;
    const bool showInternal = ShowsInternalElements(host);
    int n = 0;
    for (const TPirdElem *e : prj->ElementsList())
        if (ShownInFolder(e, showInternal))
            ++n;
    return n;
}

// Dashes stand for exactly zero, the value data() also passes for an element that is not computed.
// A small value is still printed as a number: 0.004 gives 0.00 with the locale's decimal sign.
QString FormatFloatOrDash(double value)
{
    if (value == 0)
        return QStringLiteral("---");
    return QLocale().toString(value, 'f', 2);
}

// ---- model ---------------------------------------------------------------------------------

namespace
{
// Simple drawn images in the order of the window's image lists.
QIcon Glyph(const QColor &color, const QString &letter)
{
    // QPixmap needs a running GUI application, so a model that draws these images cannot be
    // created before it.
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(150));
    p.drawRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// The position in this list is the number returned by ImageIndexOf: 0 is the project, 1 the
// elements folder, 7 the window, 10 the technical folder, and 11 to 17 the technical types.
// Inserting an image in the middle shifts the icons of those after it.
QList<QIcon> DefaultTreeImages()
{
    const QColor envelope(0x8a, 0x5a, 0x2b), internal(0xb0, 0x8a, 0x5a), tec(0x3a, 0x7a, 0x3a);
    return {Glyph(QColor(0x2b, 0x55, 0x8a), QStringLiteral("P")),
            Glyph(QColor(0x70, 0x70, 0x70), QStringLiteral("E")),
            Glyph(envelope, QStringLiteral("M")),
            Glyph(envelope, QStringLiteral("T")),
            Glyph(envelope, QStringLiteral("S")),
            Glyph(internal, QStringLiteral("m")),
            Glyph(internal, QStringLiteral("s")),
            Glyph(QColor(0x3a, 0x8a, 0xc0), QStringLiteral("F")),
            Glyph(QColor(0x6a, 0x3a, 0x1a), QStringLiteral("D")),
            Glyph(QColor(0xc0, 0x80, 0x10), QStringLiteral("E")),
            Glyph(tec, QStringLiteral("I")),
            Glyph(tec, QStringLiteral("1")),
            Glyph(tec, QStringLiteral("2")),
            Glyph(tec, QStringLiteral("3")),
            Glyph(tec, QStringLiteral("4")),
            Glyph(tec, QStringLiteral("5")),
            Glyph(tec, QStringLiteral("6")),
            Glyph(tec, QStringLiteral("7"))};
}

// Entry 1 is the warning that StateImageIndexRole asks for. The empty icon at 0 only keeps that
// number in place.
QList<QIcon> DefaultStateImages()
{
    return {QIcon(), Glyph(QColor(0xc0, 0x20, 0x20), QStringLiteral("!"))};
}
} // namespace

TProjectTreeModel::TProjectTreeModel(IProjectTreeHost &host, QObject *parent)
    : QAbstractItemModel(parent), FHost(host), FTreeImages(DefaultTreeImages()),
      FStateImages(DefaultStateImages())
{
}

TProjectTreeModel::~TProjectTreeModel() = default;

// The lists replace the drawn defaults and must keep the same order, as ImageIndexOf knows
// positions and not pictures. A shorter list is tolerated: data() checks the range and shows no
// icon beyond it.
void TProjectTreeModel::SetImages(const QList<QIcon> &tree, const QList<QIcon> &states)
{
    FTreeImages = tree;
    FStateImages = states;
    // An empty model has no last row to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

// An invalid index stands for the hidden root, so callers that mean a real node must test the
// index first. The pointer inside an index is the node itself: nodes are allocated one by one, so
// it survives growth of the children list but not the removal of the node or a rebuild.
TProjectTreeModel::TNode *TProjectTreeModel::NodeOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return const_cast<TNode *>(&FRoot);
    return static_cast<TNode *>(index.internalPointer());
}

// Finds the row by searching the siblings, since a node does not store its position. The root, and
// a node not found under its parent, give an invalid index.
QModelIndex TProjectTreeModel::IndexOf(const TNode *node, int column) const
{
    if (!node || node == &FRoot || !node->Parent)
        return {};
    const auto &siblings = node->Parent->Children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node)
            return createIndex(int(i), column, const_cast<TNode *>(node));
    return {};
}

// Gives the top node at this index its meaning, in the order project, energy, technical folder,
// elements folder, with the optional ones left out. Node data starts as a plain element node
// without element, and the project and energy branches rely on that: they set the pointer and
// leave the kind alone.
void TProjectTreeModel::InitTopNode(TNode &node, int index)
{
    TPirdProject *prj = FHost.CurrentProject();
    node.Data = {};
    if (!prj)
        return;
    const bool energy = FHost.IsLCAEnergy();
    if (index == 0) {
        node.Data.Element = prj;
        return;
    }
    if (energy && index == 1) {
        node.Data.Element = prj->energy();
        return;
    }
    // n is the index of the elements folder. With energy and technical it is 3, leaving index 2 to
    // the technical folder; with neither it is 1, directly after the project.
    const int n = 1 + (energy ? 1 : 0) + (FHost.IsLCATechnical() ? 1 : 0);
    if (index < n)
        node.Data.Kind = pnkTechnicalFolder;
    else if (index == n)
        node.Data.Kind = pnkElementsFolder;
    InitChildren(node);
}

// Fills a folder node from the project. A node that carries an element has no children and is left
// empty, so the kind must be set before this call.
void TProjectTreeModel::InitChildren(TNode &node)
{
    node.Children.clear();
    TPirdProject *prj = FHost.CurrentProject();
    if (!prj || node.Data.Element)
        return;
    if (node.Data.Kind == pnkTechnicalFolder) {
        const int count = prj->NbTechnicalValid();
        for (int i = 0; i < count; ++i) {
            auto child = std::make_unique<TNode>();
            child->Parent = &node;
            bool found = false;
            const TPirdTecType kind = prj->GetTecAtPos(i, found);
            // A position without a technical element still gets its row, with a null element. Code
            // that reads a node of element kind must therefore check the pointer too.
            if (found)
                child->Data.Element = prj->Technical(kind);
            node.Children.push_back(std::move(child));
        }
    } else if (node.Data.Kind == pnkElementsFolder) {
        const bool showInternal = ShowsInternalElements(FHost);
        for (TPirdElem *e : prj->ElementsList()) {
            if (!ShownInFolder(e, showInternal))
                continue;
            auto child = std::make_unique<TNode>();
            child->Parent = &node;
            child->Data.Element = e;
            node.Children.push_back(std::move(child));
        }
    }
}

// Recreates the whole tree inside a model reset. Indexes taken before are invalid afterwards, and
// the view forgets its current node and what was expanded, which is why the tree calls expandAll
// and focuses again after it.
void TProjectTreeModel::Rebuild()
{
    beginResetModel();
    FRoot.Children.clear();
    const int count = GetTopNodeCount(FHost);
    for (int i = 0; i < count; ++i) {
        auto node = std::make_unique<TNode>();
        node->Parent = &FRoot;
        InitTopNode(*node, i);
        FRoot.Children.push_back(std::move(node));
    }
    endResetModel();
}

// Rebuilds only when the number of top nodes differs, as when the energy node appears with a
// change of mode. An element added inside a folder leaves that number unchanged and goes unnoticed
// here.
void TProjectTreeModel::UpdateTopCount()
{
    if (int(FRoot.Children.size()) != GetTopNodeCount(FHost))
        Rebuild();
}

void TProjectTreeModel::ResetChildren(const QModelIndex &folder)
{
    TNode *node = NodeOf(folder);
    if (!folder.isValid())
        return;
    // A row range cannot be empty: with no children the last row would be -1, so removal is
    // announced only when there is something to remove.
    if (!node->Children.empty()) {
        beginRemoveRows(folder, 0, int(node->Children.size()) - 1);
        node->Children.clear();
        endRemoveRows();
    }
    std::vector<std::unique_ptr<TNode>> fresh;
    {
        // The new children are built on a temporary node, because beginInsertRows needs their
        // number before the real node changes. They point to that temporary as their parent until
        // the loop below gives them the real one.
        TNode probe;
        probe.Data = node->Data;
        InitChildren(probe);
        fresh = std::move(probe.Children);
    }
    if (fresh.empty())
        return;
    beginInsertRows(folder, 0, int(fresh.size()) - 1);
    for (auto &c : fresh) {
        c->Parent = node;
        node->Children.push_back(std::move(c));
    }
    endInsertRows();
}

void TProjectTreeModel::DeleteNode(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    TNode *node = NodeOf(index);
    // Cleared before the removal is announced: the view reacts to the announcement, possibly by
    // changing its current node, and code run from there must not reach the element through this
    // node.
    node->Data.Element = nullptr;
    const QModelIndex parentIndex = index.parent();
    TNode *parentNode = NodeOf(parentIndex);
    beginRemoveRows(parentIndex, index.row(), index.row());
    parentNode->Children.erase(parentNode->Children.begin() + index.row());
    endRemoveRows();
}

TProjectNodeData TProjectTreeModel::NodeData(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return NodeOf(index)->Data;
}

void TProjectTreeModel::ClearNodeElement(const QModelIndex &index)
{
    if (index.isValid())
        NodeOf(index)->Data.Element = nullptr;
}

// Depth-first search for an element or, when the kind is a folder, for the first folder of that
// kind whatever elem is. The element is compared by address and not read, so a remembered pointer
// can be looked up even after its element has left the project.
const TProjectTreeModel::TNode *TProjectTreeModel::FindIn(const TNode &parent, const TPirdElem *elem,
                                                          int kind) const
{
    for (const auto &child : parent.Children) {
        const TProjectNodeData &d = child->Data;
        if (kind == pnkElement) {
            if (d.Kind == pnkElement && d.Element && d.Element == elem)
                return child.get();
        } else if ((kind == pnkTechnicalFolder || kind == pnkElementsFolder) && d.Kind == kind) {
            return child.get();
        }
        if (const TNode *found = FindIn(*child, elem, kind))
            return found;
    }
    return nullptr;
}

QModelIndex TProjectTreeModel::FindNode(const TPirdElem *elem, int kind) const
{
    // Rows of element kind may hold a null element, so a null request is refused here rather than
    // matched with one of them.
    if (kind == pnkElement && !elem)
        return {};
    return IndexOf(FindIn(FRoot, elem, kind));
}

// The signal covers both columns, because a changed element may alter its U value as well as its
// caption and icon.
void TProjectTreeModel::RepaintNode(const QModelIndex &index)
{
    if (index.isValid())
        emit dataChanged(this->index(index.row(), 0, index.parent()),
                         this->index(index.row(), 1, index.parent()));
}

// Maps a node to its place in the tree image list. Doors are tested first, so a door shows 8
// whatever envelope it belongs to. Walls and floors have a separate image when internal, 5 instead
// of 2 and 6 instead of 4, while a roof is 3 in both cases.
int TProjectTreeModel::ImageIndexOf(const TProjectNodeData &data)
{
    if (!data.Element)
        return data.Kind == pnkTechnicalFolder ? 10 : data.Kind == pnkElementsFolder ? 1 : -1;
    TPirdElem *e = data.Element;
    switch (e->elemtype()) {
    case TPirdElemType::eltPirdProject:
        return 0;
    case TPirdElemType::eltPirdItem: {
        const auto *item = static_cast<const TPirdItem *>(e);
        if (item->IsDoor)
            return 8;
        switch (item->OwnerEnvType) {
        case TParentEnveloppeType::evtp_roof:
            return 3;
        case TParentEnveloppeType::evtp_floor:
            return item->IsInternal ? 6 : 4;
        case TParentEnveloppeType::evtp_wall:
            return item->IsInternal ? 5 : 2;
        default:
            return 0;
        }
    }
    case TPirdElemType::eltPirdTechnical:
        // The technical images start at 11, so the type with ordinal 0 shows the eleventh-index
        // image and ordinal 6 the one at 17.
        return 11 + Ord(static_cast<const TPirdTechnical *>(e)->tecType());
    case TPirdElemType::eltPirdEnergy:
        return 9;
    case TPirdElemType::eltPirdWindow:
        return 7;
    default:
        return 1;
    }
}

QModelIndex TProjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column > 1 || row < 0)
        return {};
    const TNode *p = NodeOf(parent);
    if (row >= int(p->Children.size()))
        return {};
    return createIndex(row, column, p->Children[std::size_t(row)].get());
}

QModelIndex TProjectTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(NodeOf(child)->Parent);
}

int TProjectTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention children hang from column 0 alone. Answering for column 1 as well would
    // show them to the view a second time.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(NodeOf(parent)->Children.size());
}

int TProjectTreeModel::columnCount(const QModelIndex &) const
{
    return 2;
}

// Answers from the element at the moment of asking; nothing is cached in the node. A caption or U
// value changed in the project therefore appears with the next repaint.
QVariant TProjectTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TProjectNodeData d = NodeOf(index)->Data;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!d.Element) {
            if (col != 0)
                return QString();
            if (d.Kind == pnkTechnicalFolder)
                return AppTexts().Translate(QStringLiteral("Technical"),
                                            QStringLiteral("Installations techniques"));
            if (d.Kind == pnkElementsFolder)
                return AppTexts().Translate(QStringLiteral("ElementsFolder"),
                                            QStringLiteral("Eléments de construction"));
            return QString();
        }
        if (col == 0)
            return d.Element->caption();
        // The U value is for display: an editor asking for column 1 gets an empty text instead of
        // a formatted number.
        if (role == Qt::EditRole)
            return QString();
        // No U for an element that the building physics does not compute,
        // as for one without construction.
        if ((d.Element->elemtype() == TPirdElemType::eltPirdItem ||
             d.Element->elemtype() == TPirdElemType::eltPirdWindow) &&
            d.Element->NotComputedFor(TPirdCalc::pcPhysics))
            return FormatFloatOrDash(0);
        if (d.Element->elemtype() == TPirdElemType::eltPirdItem)
            return FormatFloatOrDash(static_cast<TPirdItem *>(d.Element)->UValue());
        if (d.Element->elemtype() == TPirdElemType::eltPirdWindow)
            return FormatFloatOrDash(static_cast<TPirdWindow *>(d.Element)->uValueCalc());
        return QString();
    case Qt::TextAlignmentRole:
        return col == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::SizeHintRole:
        return QSize(-1, 30);
    case ImageIndexRole:
        if (!d.Element)
            return ImageIndexOf(d);
        // The image belongs to the caption column, hence -1 beside it for an element.
        return col == 0 ? ImageIndexOf(d) : -1;
    case StateImageIndexRole: {
        // The project is left out, as are folders: their nodes do not carry the warning, though
        // the message panel may still report on the project.
        if (col != 0 || !d.Element || d.Element->elemtype() == TPirdElemType::eltPirdProject)
            return -1;
        QString message;
        return d.Element->IsReadyForCalculus(message) ? -1 : 1;
    }
    case Qt::DecorationRole: {
        if (col != 0)
            return {};
        const int image = data(index, ImageIndexRole).toInt();
        const int state = data(index, StateImageIndexRole).toInt();
        // The warning replaces the type image instead of standing beside it, so the state is
        // tested first. An element that is ready gives -1 and falls through to its own image.
        if (state >= 0 && state < FStateImages.size())
            return FStateImages[state];
        if (image >= 0 && image < FTreeImages.size())
            return FTreeImages[image];
        return {};
    }
    default:
        return {};
    }
}

bool TProjectTreeModel::setData(const QModelIndex &, const QVariant &, int)
{
    // Edited names go through the tree's NewText handler.
    return false;
}

QVariant TProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? AppTexts().Translate(QStringLiteral("GroupConstruction"),
                                                   QStringLiteral("Groupe/Construction"))
                            : AppTexts().Translate(QStringLiteral("UValue"), QStringLiteral("UValue"));
    if (role == Qt::TextAlignmentRole && section == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Folders and rows without element are editable too, but vtProjectNewText discards a name typed
// for them. Dragging and dropping concern constructions and windows in both columns, as the
// selection covers the whole row.
Qt::ItemFlags TProjectTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TProjectNodeData d = NodeOf(index)->Data;
    if (index.column() == 0) {
        if (!d.Element || d.Element->elemtype() == TPirdElemType::eltPirdItem ||
            d.Element->elemtype() == TPirdElemType::eltPirdTechnical ||
            d.Element->elemtype() == TPirdElemType::eltPirdWindow)
            f |= Qt::ItemIsEditable;
    }
    if (d.Element && (d.Element->elemtype() == TPirdElemType::eltPirdItem ||
                      d.Element->elemtype() == TPirdElemType::eltPirdWindow))
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

// ---- tree widget ---------------------------------------------------------------------------

namespace
{
// Asks the tree before the focused node changes, so that its guards can
// refuse it (a page update in progress).
class TGuardedSelectionModel : public QItemSelectionModel
{
  public:
    TGuardedSelectionModel(QAbstractItemModel *model, TProjectTree *tree)
        : QItemSelectionModel(model), FTree(tree)
    {
    }

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        // Setting the same index again passes, since it changes no focus. Calls to select() do not
        // come through here, which lets vtProjectFocusChanged adjust the selection without being
        // refused.
        if (index != currentIndex() && !FTree->FocusChangeAllowed())
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

  private:
    TProjectTree *FTree;
};

// The name editor commits through the tree's NewText handler.
class TNameDelegate : public QStyledItemDelegate
{
  public:
    explicit TNameDelegate(TProjectTree *tree) : QStyledItemDelegate(tree), FTree(tree) {}
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The user property is the one Qt marks as the editor's value, the text in the case of a
        // line edit, so this does not depend on the editor's class.
        const QByteArray prop = editor->metaObject()->userProperty().name();
        FTree->vtProjectNewText(index, editor->property(prop).toString());
    }

  protected:
    // Tab and Shift+Tab confirm the name and leave editing, as Return does:
    // the view would open the next node's name, and what is typed next
    // would rename that element.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    TProjectTree *FTree;
};
} // namespace

TProjectTree::TProjectTree(IProjectTreeHost &host, QWidget *parent)
    : QTreeView(parent), FHost(host), FModel(new TProjectTreeModel(host, this))
{
    setObjectName(QStringLiteral("vtProject"));
    setModel(FModel);
    // setModel has just created a standard selection model. It is replaced by the guarded one and
    // deleted here, because the view does not delete it. The connection to currentChanged has to
    // follow, or it would be made on the deleted object.
    QItemSelectionModel *old = selectionModel();
    setSelectionModel(new TGuardedSelectionModel(FModel, this));
    delete old;
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TProjectTree::OnCurrentChanged);
    setItemDelegate(new TNameDelegate(this));

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setRootIsDecorated(true);
    // Lets the view measure one row for the whole tree. This holds because SizeHintRole gives the
    // same height of 30 for each node.
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->resizeSection(0, 189);
    header()->resizeSection(1, 71);
}

// The host must not be null, as it is dereferenced before it is stored. Moving the pointer
// afterwards does not move the object, so the references already held by the tree and the model
// stay valid.
TProjectTree::TProjectTree(std::unique_ptr<IProjectTreeHost> host, QWidget *parent)
    : TProjectTree(*host, parent)
{
    FOwnedHost = std::move(host);
}

TProjectTree::~TProjectTree()
{
    // The host may go with the tree: nothing may call it any more.
    selectionModel()->disconnect(this);
}

// Refuses while a page is being opened or an item updated, as a focus change in the middle would
// start a second page change inside the first. FocusNode and the selection model both ask here.
bool TProjectTree::FocusChangeAllowed()
{
    return !FHost.FocusChanging() && !FHost.UpdatingItem();
}

// Moves the focus to a node, or to none for an invalid index, and tells whether the tree ends up
// there. It is true at once if the node is already current; in that case no signal is sent and no
// page is opened again.
bool TProjectTree::FocusNode(const QModelIndex &index)
{
    const QModelIndex target =
        index.isValid() ? FModel->index(index.row(), 0, index.parent()) : QModelIndex();
    if (target == selectionModel()->currentIndex())
        return true;
    if (!FocusChangeAllowed())
        return false;
    if (target.isValid())
        selectionModel()->setCurrentIndex(target,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else {
        // The selection goes first: the handler of the current change falls back on the selected
        // row, and would otherwise still find the old node.
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    return selectionModel()->currentIndex() == target;
}

void TProjectTree::ModelChanged()
{
    NoteModelChange();
    // update() only schedules the painting, so the caller can still rebuild or repaint nodes
    // before the view reads the model again.
    viewport()->update();
}

void TProjectTree::SetErrorViewer(QTextBrowser *viewer)
{
    FErrorViewer = viewer;
    FShownHtml.clear();
    if (!viewer)
        return;
    // The viewer keeps its place in the layout while hidden, so the widgets around it do not jump
    // each time a message comes or goes.
    QSizePolicy policy = viewer->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    viewer->setSizePolicy(policy);
}

// Used when the project itself may have been replaced or closed. Unlike ClearAndRecount, it ends
// by focusing the project node. The model reset clears the current index without a currentChanged
// signal, so this focus is what brings up the project's page.
void TProjectTree::updateInspector()
{
    // A project closed takes the element selected with it.
    if (!FHost.CurrentProject())
        FReadinessElem = nullptr;
    ModelChanged();
    FModel->Rebuild();
    expandAll();
    RefreshReadinessMessage();
    if (!FHost.CurrentProject())
        return;
    const QModelIndex project = FindTreeNode(FHost.CurrentProject(), pnkElement);
    FModel->RepaintNode(project);
    FocusNode(project);
}

// Rebuilds without choosing a node, leaving the tree with no current index. A caller that wants
// one selects it afterwards, as vtProjectDragDrop does.
void TProjectTree::ClearAndRecount()
{
    ModelChanged();
    FModel->Rebuild();
    expandAll();
    RefreshReadinessMessage();
}

// Refreshes one element in place and so keeps focus and expansion. If it has no node, the top
// level may be out of date, for example after energy was switched on, and is checked instead.
void TProjectTree::UpdateInspectorNode(TPirdElem *elem, bool clearChildren)
{
    // A change of one element may change the answer of others (the
    // project's options change every element's).
    ModelChanged();
    const QModelIndex node = FindTreeNode(elem, pnkElement);
    if (node.isValid()) {
        if (clearChildren)
            FModel->ResetChildren(node);
        FModel->RepaintNode(node);
    } else {
        FModel->UpdateTopCount();
        expandAll();
    }
    // Every change of an element may change what the viewer says.
    RefreshReadinessMessage();
}

QModelIndex TProjectTree::FindTreeNode(const TPirdElem *elem, int kind) const
{
    return FModel->FindNode(elem, kind);
}

// Focuses the node of the element and returns it. An element without a node, or a null one, clears
// the focus and gives an invalid index. The result says that the node exists, not that the focus
// was allowed to move.
QModelIndex TProjectTree::SelectElementNode(const TPirdElem *elem, bool repaint)
{
    const QModelIndex node = FindTreeNode(elem, pnkElement);
    if (node.isValid() && repaint)
        FModel->RepaintNode(node);
    FocusNode(node);
    return node;
}

QModelIndex TProjectTree::SelectElementsFolderNode(bool repaint)
{
    const QModelIndex node = FindTreeNode(nullptr, pnkElementsFolder);
    if (node.isValid() && repaint)
        FModel->RepaintNode(node);
    FocusNode(node);
    return node;
}

QModelIndex TProjectTree::SelectEnergyNode(bool repaint)
{
    TPirdProject *prj = FHost.CurrentProject();
    if (!prj)
        return {};
    return SelectElementNode(prj->energy(), repaint);
}

QModelIndex TProjectTree::FocusedOrSelected() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid())
        return current;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

// With nothing focused or selected the answer is the elements folder, so the page shown in that
// state is the folder's. Code that must tell the two apart asks FocusedOrSelected instead.
int TProjectTree::GetFocusedNodeKind() const
{
    const QModelIndex node = FocusedOrSelected();
    if (!node.isValid())
        return pnkElementsFolder;
    return FModel->NodeData(node).Kind;
}

// Null means a folder, a row without element or no node at all. With autoSelect and no node, the
// first one is focused for next time, but this call still returns null.
TPirdElem *TProjectTree::GetFocusedElement(bool autoSelect)
{
    const QModelIndex node = FocusedOrSelected();
    if (node.isValid())
        return FModel->NodeData(node).Element;
    if (autoSelect && FModel->rowCount() > 0)
        FocusNode(FModel->index(0, 0));
    return nullptr;
}

// Picks the node to focus when this one goes: the next row, else the previous, else the parent. Of
// rows 0 to 2, deleting 1 gives 2 and deleting 2 gives 1. The index is a plain one that does not
// follow row removal, so it must be used before the row goes.
QModelIndex TProjectTree::NeighbourForDelete(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const QModelIndex parent = index.parent();
    if (index.row() + 1 < FModel->rowCount(parent))
        return FModel->index(index.row() + 1, 0, parent);
    if (index.row() > 0)
        return FModel->index(index.row() - 1, 0, parent);
    return parent;
}

void TProjectTree::OnCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    FollowSelection(current);
    vtProjectFocusChanged(current);
}

// Remembers the selected element as the subject of the readiness message. Without a viewer nothing
// is remembered, and RefreshReadinessMessage later falls back on the project.
void TProjectTree::FollowSelection(const QModelIndex &node)
{
    if (!node.isValid() || !FErrorViewer)
        return;
    const TProjectNodeData d = FModel->NodeData(node);
    if (d.Kind != pnkElement) {
        // A folder is not computed itself: it says nothing, and nothing of
        // the element selected before it.
        FReadinessElem = nullptr;
        FErrorViewer->setVisible(false);
        return;
    }
    if (!d.Element)
        return;
    FReadinessElem = d.Element;
    ShowReadiness(*d.Element);
}

// Opens the page of the focused node. It does nothing while another page change is running, since
// pages may themselves touch the tree.
void TProjectTree::vtProjectFocusChanged(const QModelIndex &node)
{
    if (FHost.FocusChanging())
        return;
    // Brings the selection in line with the current node, because a node can become current
    // without being selected.
    if (node.isValid())
        selectionModel()->select(node, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FHost.SetFocusChanging(true);
    // Lowers the flag on each way out, including the early returns below. A flag left raised would
    // refuse later focus changes for good.
    struct TReset {
        IProjectTreeHost &host;
        ~TReset() { host.SetFocusChanging(false); }
    } reset{FHost};

    const int kind = GetFocusedNodeKind();
    TPirdElem *e = GetFocusedElement(true);
    if (kind == pnkTechnicalFolder) {
        FHost.ShowTechnicalFolderPage();
        return;
    }
    if (kind == pnkElementsFolder) {
        FHost.ShowElementsFolderPage();
        return;
    }
    // Reached by an element row that has no element, as a technical position where nothing was
    // found.
    if (!e) {
        FHost.ShowEmptyPage();
        return;
    }
    switch (e->elemtype()) {
    case TPirdElemType::eltPirdItem:
        FHost.ShowElementPage(static_cast<TPirdItem *>(e));
        break;
    case TPirdElemType::eltPirdProject:
        FHost.ShowProjectPage();
        break;
    case TPirdElemType::eltPirdTechnical:
        FHost.ShowTechnicalPage(static_cast<TPirdTechnical *>(e));
        break;
    case TPirdElemType::eltPirdEnergy:
        FHost.ShowEnergyPage();
        break;
    case TPirdElemType::eltPirdWindow:
        FHost.ShowWindowPage(static_cast<TPirdWindow *>(e));
        break;
    default:
        FHost.ShowEmptyPage();
        break;
    }
}

// Shows why the element cannot be computed, or hides the viewer when it is ready. Callers must
// have checked that there is a viewer.
void TProjectTree::ShowReadiness(TPirdElem &element)
{
    QString message;
    if (element.IsReadyForCalculus(message)) {
        FErrorViewer->setVisible(false);
        return;
    }
    // Captions are the user's text: shown as text, never as markup.
    QString html;
    // The energy message stands alone; for other elements the caption goes above it in bold. The
    // message itself is inserted as HTML, and only the caption is escaped.
    if (element.elemtype() == TPirdElemType::eltPirdEnergy)
        html = message;
    else
        html =
            QStringLiteral("<b>") + element.caption().toHtmlEscaped() + QStringLiteral("</b><br>") + message;
    FErrorViewer->setVisible(true);
    // Setting the HTML again would replace the document and drop the reader's selection, so an
    // unchanged text is only made visible. The remembered text stays valid while the viewer is
    // hidden.
    if (html != FShownHtml) {
        FErrorViewer->setHtml(html);
        FShownHtml = html;
    }
}

// Recomputes the message without a change of selection, after the model or the page has changed.
// The subject is the remembered element if it still has a node, otherwise the project.
void TProjectTree::RefreshReadinessMessage()
{
    if (!FErrorViewer)
        return;
    // The panel is about what the window shows: beside a page of no node
    // (the building's results) or of a folder, it says nothing, least of
    // all of the element selected before.
    if (const QModelIndex selected = FocusedOrSelected();
        !FHost.NodePageShown() || (selected.isValid() && FModel->NodeData(selected).Kind != pnkElement)) {
        FErrorViewer->setVisible(false);
        return;
    }
    TPirdElem *element = nullptr;
    if (FReadinessElem) {
        // The lookup goes through the tree so that the remembered pointer is used only if a node
        // still holds it. It also yields the writable pointer that ShowReadiness needs.
        const QModelIndex node = FModel->FindNode(FReadinessElem, pnkElement);
        element = node.isValid() ? FModel->NodeData(node).Element : nullptr;
        if (!element)
            FReadinessElem = nullptr;
    }
    // A project just opened says at once what keeps its elements from being
    // computed, before the mouse finds them.
    if (!element)
        element = FHost.CurrentProject();
    if (!element) {
        FErrorViewer->setVisible(false);
        return;
    }
    ShowReadiness(*element);
}

// Changes the subject of the message without moving the focus. Null brings back the project's
// message.
void TProjectTree::ShowReadinessOf(const TPirdElem *elem)
{
    FReadinessElem = elem;
    RefreshReadinessMessage();
}

// Agrees with flags(): folders, constructions, technical elements and windows may open an editor,
// the project and energy may not, and neither may a row of element kind without element.
bool TProjectTree::vtProjectEditing(const QModelIndex &node) const
{
    if (!node.isValid() || node.column() != 0)
        return false;
    const TProjectNodeData d = FModel->NodeData(node);
    if (!d.Element)
        return d.Kind != pnkElement;
    const TPirdElemType t = d.Element->elemtype();
    return t == TPirdElemType::eltPirdItem || t == TPirdElemType::eltPirdTechnical ||
           t == TPirdElemType::eltPirdWindow;
}

// Hands the typed name to the host's field for a construction or a window; the tree does not write
// it to the element. For other nodes the text is dropped.
void TProjectTree::vtProjectNewText(const QModelIndex &node, const QString &text)
{
    if (!node.isValid() || node.column() != 0)
        return;
    const TProjectNodeData d = FModel->NodeData(node);
    if (d.Kind != pnkElement || !d.Element)
        return;
    if (d.Element->elemtype() == TPirdElemType::eltPirdItem)
        FHost.SetItemNameField(static_cast<TPirdItem *>(d.Element), text);
    else if (d.Element->elemtype() == TPirdElemType::eltPirdWindow)
        FHost.SetWindowNameField(static_cast<TPirdWindow *>(d.Element), text);
}

// Returns whether the key was dealt with. A plain Delete is consumed even where there is nothing
// to delete, so the view does not see it. Only Shift, Ctrl and Alt are looked at, so Delete on the
// numeric keypad counts as well.
bool TProjectTree::vtProjectKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Delete ||
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier)
        return false;
    TPirdElem *e = GetFocusedElement(false);
    if (!e)
        return true;
    const TPirdElemType t = e->elemtype();
    if (t == TPirdElemType::eltPirdItem || t == TPirdElemType::eltPirdTechnical ||
        t == TPirdElemType::eltPirdWindow)
        FHost.DeleteKeyOn(e);
    return true;
}

namespace
{
bool IsDraggable(const TPirdElem *e)
{
    return e &&
           (e->elemtype() == TPirdElemType::eltPirdItem || e->elemtype() == TPirdElemType::eltPirdWindow);
}
} // namespace

// Decides whether a drag may start and records its source, which the drag-over and drop handlers
// rely on. With automatic sorting there is no manual order to change, so dragging is refused.
bool TProjectTree::vtProjectDragAllowed(const QModelIndex &node)
{
    if (FHost.AutoSort())
        return false;
    FDragSrc = nullptr;
    const TProjectNodeData d = FModel->NodeData(node);
    if (d.Kind != pnkElement || !IsDraggable(d.Element))
        return false;
    FDragSrc = d.Element;
    return true;
}

// An invalid target has no element and is refused, as are folders, the project and energy. The
// position of a drop comes from another construction or window.
bool TProjectTree::vtProjectDragOver(const QModelIndex &target) const
{
    return FDragSrc && IsDraggable(FModel->NodeData(target).Element);
}

bool TProjectTree::vtProjectDragDrop(const QModelIndex &target)
{
    TPirdProject *prj = FHost.CurrentProject();
    if (!prj || !target.isValid())
        return false;
    TPirdElem *dst = FModel->NodeData(target).Element;
    TPirdElem *src = FDragSrc;
    if (!dst || !IsDraggable(src))
        return false;
    // These are positions in the project's whole list, not tree rows: elements hidden from the
    // folder count too.
    const int from = prj->IndexOf(src);
    const int to = prj->IndexOf(dst);
    if (from < 0 || to < 0)
        return false;
    if (from != to) {
        // Works on a copy of the list; the project learns the new order from the index set on each
        // element. The source takes the position of the target. In A B C D, dragging A (0) onto C
        // (2) gives B C A D, behind the target, while dragging D (3) onto B (1) gives A D B C, in
        // front of it.
        QList<TPirdElem *> order = prj->ElementsList();
        order.removeAt(from);
        order.insert(to, src);
        for (int i = 0; i < order.size(); ++i)
            order[i]->SetIdxList(i);
        prj->ManualSort();
        // The order is the user's: it is saved with the project.
        prj->SetModified();
    }
    // The rebuild discards the nodes and the focus with them, so the moved element must be
    // selected again afterwards. This also runs when an element is dropped on itself.
    ClearAndRecount();
    SelectElementNode(src, true);
    FHost.RefreshElementLCA(src);
    return true;
}

// ---- Qt events -------------------------------------------------------------------------------

void TProjectTree::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited, Delete belongs to the editor. A key that the editor passes on
    // must not delete the element.
    if (state() != QAbstractItemView::EditingState && vtProjectKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TProjectTree::startDrag(Qt::DropActions supportedActions)
{
    // The check also records the dragged element, so it has to come before the base call, which
    // runs the drag until the drop.
    if (!vtProjectDragAllowed(currentIndex()))
        return;
    QTreeView::startDrag(supportedActions);
}

void TProjectTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts drags that began in this tree; those from other widgets or programs carry no element
    // known here.
    if (event->source() != this || !FDragSrc) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TProjectTree::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class goes first for its scrolling and drop indicator. Its verdict on the target is
    // then overridden by the tree's own rule.
    QTreeView::dragMoveEvent(event);
    if (event->source() == this && vtProjectDragOver(indexAt(event->position().toPoint()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TProjectTree::dropEvent(QDropEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // The base dropEvent, which would end the view's dragging state, is not called, so the state
    // is reset by hand.
    setState(QAbstractItemView::NoState);
    // The drop is done here: nothing is left for the view to remove.
    if (event->source() == this && vtProjectDragDrop(target))
        event->setDropAction(Qt::CopyAction);
    else
        event->setDropAction(Qt::IgnoreAction);
    event->accept();
    viewport()->update();
}
