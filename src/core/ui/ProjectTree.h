#pragma once

// The project tree: the open project as a two-column tree (names, U values)
// of the project, its energy, the technical installations folder and the
// construction elements folder. The tree owns no data: each node refers to a
// model element or stands for one of the two folders. Focusing a node is how
// the window chooses its page and how every command finds its element.
//
// The tree is a widget of its own; what it needs of the program (the open
// project, the modes that shape it, texts, the pages it opens) comes through
// IProjectTreeHost, so it also runs without the main window.

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeView>

#include <memory>
#include <vector>

class QTextBrowser;
class TPirdElem;
class TPirdItem;
class TPirdProject;
class TPirdTechnical;
class TPirdWindow;

// Kinds of tree nodes.
enum TProjectNodeKind : quint8 {
    pnkElement = 0,         // a node of a model element
    pnkTechnicalFolder = 1, // the technical installations folder
    pnkElementsFolder = 2,  // the construction elements folder
};

// The data of one tree node. Element is a plain reference owned by the
// project; it is cleared when the node goes and is empty for the folders.
struct TProjectNodeData {
    TPirdElem *Element = nullptr;
    quint8 Kind = pnkElement;
};

// What the tree asks of the program. The defaults answer from the central
// data module (dmTormeli) and open no page, so a bare tree works over the
// data module's project.
class IProjectTreeHost
{
  public:
    virtual ~IProjectTreeHost() = default;

    // The project shown; nullptr for an empty tree.
    virtual TPirdProject *CurrentProject();
    // The modes that shape the tree (the data module's LCA facade).
    virtual bool IsLCA();
    virtual bool LCAIsQuickCalc();
    virtual bool IsLCAEnergy();
    virtual bool IsLCATechnical();
    // Whether the elements are sorted automatically ("Tri automatique").
    virtual bool AutoSort() { return false; }

    // The window's guards: a focus change is refused while either is set.
    virtual bool FocusChanging() { return FFocusChanging; }
    virtual void SetFocusChanging(bool value) { FFocusChanging = value; }
    virtual bool UpdatingItem() { return false; }

    // The pages the focused node opens.
    virtual void ShowTechnicalFolderPage() {}
    virtual void ShowElementsFolderPage() {}
    virtual void ShowElementPage(TPirdItem * /*item*/) {}
    virtual void ShowProjectPage() {}
    virtual void ShowTechnicalPage(TPirdTechnical * /*tec*/) {}
    virtual void ShowEnergyPage() {}
    virtual void ShowWindowPage(TPirdWindow * /*win*/) {}
    virtual void ShowEmptyPage() {}
    // Whether the page on display is one of a node's: the viewer speaks
    // only beside such a page (the building's results, opened from the
    // toolbar, are no node's).
    virtual bool NodePageShown() { return true; }

    // A name edited in the tree goes through the name field of the element's
    // page, whose change handler renames the element.
    virtual void SetItemNameField(TPirdItem * /*item*/, const QString & /*text*/) {}
    virtual void SetWindowNameField(TPirdWindow * /*win*/, const QString & /*text*/) {}
    // The Delete key on the focused element: the delete command of its kind
    // (only opaque elements, technical installations and windows arrive).
    virtual void DeleteKeyOn(TPirdElem * /*elem*/) {}
    // After an element was moved by drag and drop and selected again.
    virtual void RefreshElementLCA(TPirdElem * /*elem*/) {}

  private:
    bool FFocusChanging = false;
};

// ---- counts of the tree -------------------------------------------------------------

// Whether the elements folder shows internal elements: only in an LCA
// without the quick calculation, which computes them on its own.
bool ShowsInternalElements(IProjectTreeHost &host);
int GetTopNodeCount(IProjectTreeHost &host);
int GetElementNodeCount(IProjectTreeHost &host);
int GetElementAndWindowNodeCount(IProjectTreeHost &host);

// The value with the format "#,##0.00", or "---" when it is 0.
QString FormatFloatOrDash(double value);

// ---- the model under the tree -------------------------------------------------------

class TProjectTreeModel : public QAbstractItemModel
{
    Q_OBJECT

  public:
    // The index of the node image (imTree) and of the state image
    // (imStateForCalculus); -1 for none.
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    static constexpr int StateImageIndexRole = Qt::UserRole + 2;

    explicit TProjectTreeModel(IProjectTreeHost &host, QObject *parent = nullptr);
    ~TProjectTreeModel() override;

    // Empties the tree, then creates the top-level nodes (and the folders'
    // children) of the current project.
    void Rebuild();
    // Removes and creates again the children of a folder node.
    void ResetChildren(const QModelIndex &folder);
    // Removes a node (its element reference is cleared first).
    void DeleteNode(const QModelIndex &index);
    // The top-level count of the current project, when it changed.
    void UpdateTopCount();

    TProjectNodeData NodeData(const QModelIndex &index) const;
    // Clears the element reference of a node that stays.
    void ClearNodeElement(const QModelIndex &index);
    // Depth-first in display order; invalid when absent.
    QModelIndex FindNode(const TPirdElem *elem, int kind) const;
    void RepaintNode(const QModelIndex &index);

    // The node images (imTree) and state images (imStateForCalculus); simple
    // drawn ones until others are set.
    void SetImages(const QList<QIcon> &tree, const QList<QIcon> &states);
    static int ImageIndexOf(const TProjectNodeData &data);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

  private:
    struct TNode {
        TProjectNodeData Data;
        TNode *Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;
    };
    TNode *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TNode *node, int column = 0) const;
    void InitTopNode(TNode &node, int index);
    void InitChildren(TNode &node);
    const TNode *FindIn(const TNode &parent, const TPirdElem *elem, int kind) const;

    IProjectTreeHost &FHost;
    TNode FRoot;
    QList<QIcon> FTreeImages;
    QList<QIcon> FStateImages;
};

// ---- the tree widget (vtProject) -----------------------------------------------------

class TProjectTree : public QTreeView
{
    Q_OBJECT

  public:
    // host is not owned and outlives the tree.
    explicit TProjectTree(IProjectTreeHost &host, QWidget *parent = nullptr);
    // The tree owns its host.
    explicit TProjectTree(std::unique_ptr<IProjectTreeHost> host, QWidget *parent = nullptr);
    ~TProjectTree() override;

    IProjectTreeHost &Host() const { return FHost; }
    TProjectTreeModel *Model() const { return FModel; }
    // The viewer below the tree that tells why the selected node is not
    // ready (htmlError); not owned, may be nullptr. It keeps its room while
    // it has nothing to say, so that the tree never changes its height
    // under the pointer when it shows.
    void SetErrorViewer(QTextBrowser *viewer);
    // The viewer asked again about the element it is about (the last one
    // selected, by the keyboard or the mouse), as that element is now: after
    // a change of any element, a rebuild of the tree, a language switch.
    // Until an element is selected (a project just opened) or once the one
    // selected is gone, it is about the project: every element that is not
    // ready, with its reason. Hidden when that is ready, while a folder is
    // selected, and while the page on display is no node's. The window asks
    // it again for every page it shows.
    void RefreshReadinessMessage();
    // The viewer made about an element the user just added: what keeps it
    // from being computed, at once.
    void ShowReadinessOf(const TPirdElem *elem);

    // Rebuilds the tree from the current project and focuses the project
    // node (which shows its page).
    void updateInspector();
    // Refreshes an element's node, removing its children when asked; an
    // element without node makes the top level follow GetTopNodeCount.
    void UpdateInspectorNode(TPirdElem *elem, bool clearChildren);
    // The tree cleared and its top-level nodes created again, without
    // choosing a focus (the element commands choose it).
    void ClearAndRecount();

    QModelIndex FindTreeNode(const TPirdElem *elem, int kind) const;
    QModelIndex SelectElementNode(const TPirdElem *elem, bool repaint);
    QModelIndex SelectElementsFolderNode(bool repaint);
    QModelIndex SelectEnergyNode(bool repaint);
    // Focuses and selects a node (an invalid one clears the focus); false
    // when a guard refused the change.
    bool FocusNode(const QModelIndex &index);
    // The focused node, else the first selected one.
    QModelIndex FocusedOrSelected() const;
    int GetFocusedNodeKind() const;
    TPirdElem *GetFocusedElement(bool autoSelect);
    // The node to focus after index goes: next sibling, else previous
    // sibling, else the parent.
    QModelIndex NeighbourForDelete(const QModelIndex &index) const;

    // ---- events of the tree, callable by tests -----------------------------------
    void vtProjectFocusChanged(const QModelIndex &node);
    bool vtProjectEditing(const QModelIndex &node) const;
    void vtProjectNewText(const QModelIndex &node, const QString &text);
    // True when the key was handled (Delete without modifiers).
    bool vtProjectKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool vtProjectDragAllowed(const QModelIndex &node);
    bool vtProjectDragOver(const QModelIndex &target) const;
    // Moves the dragged element to the target's place in ElementsList;
    // false when the drop is refused.
    bool vtProjectDragDrop(const QModelIndex &target);

    // Whether a focus change is allowed now (vtProjectFocusChanging).
    bool FocusChangeAllowed();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    void OnCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    // The viewer made about the element of the node selected now; hidden
    // for a folder.
    void FollowSelection(const QModelIndex &node);
    // The viewer shows why the element is not ready, or hides when it is.
    void ShowReadiness(TPirdElem &element);
    // The tree and its viewer follow a change of the model or of what it is
    // computed with: the answers kept are asked again, every node is
    // painted with its own.
    void ModelChanged();

    std::unique_ptr<IProjectTreeHost> FOwnedHost;
    IProjectTreeHost &FHost;
    TProjectTreeModel *FModel;
    QTextBrowser *FErrorViewer = nullptr;
    // What the viewer was last given: the same text is not laid out again.
    QString FShownHtml;
    // The element being dragged (a node reference would not survive the
    // rebuild of the drop).
    TPirdElem *FDragSrc = nullptr;
    // The element the viewer is about, selected last, ready or not; never
    // read through before its node is found (a deleted element has none).
    const TPirdElem *FReadinessElem = nullptr;
    bool FSettingFocus = false;
};
