#pragma once

// What a page or a dialog of the main window needs of the window: the open
// project, the focused node of the project tree, the window's guards, the
// refreshes of the tree, the actions and the zone warning line, and the
// other page services. The pages and the results (UpperServices.h) receive
// it with every call; the main window is the real host and passes itself,
// tests pass a fake and need no window.
//
// Pages talk to the window only through this interface, never through
// TfmMain. It stays small: a member joins when a page needs it, not before.

class IEditingPages;
class IResultsPages;
class QString;
class QWidget;
class TPirdElem;
class TPirdProject;

class IPageHost
{
  public:
    virtual ~IPageHost() = default;

    // The open project; nullptr when none.
    virtual TPirdProject *CurrentProject() = 0;

    // ---- the focused node of the project tree -----------------------------------
    // Its kind (TProjectNodeKind, ProjectTree.h); the elements folder also
    // for no node or a node without data.
    virtual int GetFocusedNodeKind() const = 0;
    // Its element; nullptr for a folder or without a focused node, in which
    // case autoSelect focuses the first node (which shows its page).
    virtual TPirdElem *GetFocusedElement(bool autoSelect) = 0;
    // Focuses the node of elem (kind pnkElement) or a folder node (elem
    // nullptr), which shows its page; an absent node clears the focus.
    // False when the node is absent or a guard refused the change.
    virtual bool SelectTreeNode(TPirdElem *elem, int kind) = 0;

    // ---- the window's guards ------------------------------------------------------
    // "Updating from data": set while a page is being filled from the model;
    // every edit handler of the pages returns at once while it is set. A
    // partial fill saves and restores it, a page opening sets and clears it.
    virtual bool UpdatingFromData() const = 0;
    virtual void SetUpdatingFromData(bool value) = 0;
    // Set while the element page is refreshed as a whole; the tree refuses
    // a change of focus meanwhile.
    virtual bool UpdatingItem() const = 0;
    virtual void SetUpdatingItem(bool value) = 0;

    // ---- refreshes of the window ------------------------------------------------------
    // The tree rebuilt from the project, its project node focused.
    virtual void updateInspector() = 0;
    // One element's node repainted, its children removed when asked.
    virtual void UpdateInspectorNode(TPirdElem *elem, bool clearChildren) = 0;
    // The enabling rules of the window's actions applied again.
    virtual void EnableActions() = 0;
    // The project page's zone warning line written again.
    virtual void UpdateZoneWarnings() = 0;

    // ---- the other page services ----------------------------------------------------------
    // The services the window uses, stand-ins until the real ones are
    // installed; a page reaches the results (or the results the page
    // states) through these, with this host.
    virtual IEditingPages &Pages() = 0;
    virtual IResultsPages &Results() = 0;

    // ---- the window's pages -----------------------------------------------------------
    // The sheet of the window's page control with that object name
    // ("tsProjectLCA"), into which a page builds its controls; nullptr when
    // there is none.
    virtual QWidget *InfoSheet(const QString & /*name*/) { return nullptr; }
    // The sheet shown; nullptr when none.
    virtual QWidget *ActiveInfoSheet() { return nullptr; }
};
