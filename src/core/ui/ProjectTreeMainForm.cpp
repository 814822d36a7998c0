/*
 * Joins the project tree and the element commands to the main window. One adapter object answers
 * both host interfaces: it raises a page's tab and has the window's page and result services fill
 * it, sends names through the page's line edits, and turns the Delete key into the matching delete
 * action. The tree owns the adapter and the commands only refer to it, so CreateProjectTree builds
 * them in that order and then links the adapter back to the commands. The window's routines at the
 * end forward to the tree and give a neutral answer while there is none.
 */
#include "core/ui/ProjectTreeMainForm.h"

#include "core/ui/ElementCommands.h"
#include "core/ui/MainForm.h"
#include "core/ui/ProjectTree.h"
#include "core/ui/UpperServices.h"

#include "common/widgets/Guarded.h"
#include "project/PirdElem.h"
#include "project/PirdItem.h"
#include "project/PirdWindow.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace
{
// Until the materials interface exists, the browser and the editor are
// cancelled at once.
IConstructionDialogs &StandInConstructionDialogs()
{
    // Built on first use and kept until the program ends, so the reference handed to the commands
    // stays valid however often the dialogs are swapped.
    static IConstructionDialogs standIn;
    return standIn;
}

// The window seen from the tree and the element commands. The data pages
// of the nodes are shown by their tab; what fills them comes with the
// editing pages and results (through the window's upper services).
class TMainFormTreeHost : public IProjectTreeHost, public IElementCommandsHost
{
  public:
    explicit TMainFormTreeHost(TfmMain &form) : FForm(form) {}
    // Null while the tree and the commands are being built, because the commands need this host
    // first; CreateProjectTree fills it in last.
    TElementCommands *Commands = nullptr;

    bool AutoSort() override { return FForm.ck__AutoSort && FForm.ck__AutoSort->isChecked(); }
    // The guards are the window's own flags instead of the interface's private one, so a focus
    // change begun by the window also holds back the tree, and the reverse.
    bool FocusChanging() override { return FForm.FocusChanging(); }
    void SetFocusChanging(bool value) override { FForm.SetFocusChanging(value); }
    bool UpdatingItem() override { return FForm.UpdatingItem(); }

    void ShowTechnicalFolderPage() override
    {
        Show(FForm.tsTechnicalFolder);
        Guarded(&FForm, [this] { FForm.Results().RefreshTechnicalFolder(FForm); });
    }
    void ShowElementsFolderPage() override
    {
        Show(FForm.tsElementsFolder);
        Guarded(&FForm, [this] {
            // The results are refreshed before the state of the folder pages is updated; an
            // exception in the first call skips the second.
            FForm.Results().RefreshElementsFolder(FForm);
            FForm.Pages().UpdateFolderPagesState(FForm);
        });
    }
    void ShowElementPage(TPirdItem *item) override
    {
        Show(FForm.tsItem);
        Guarded(&FForm, [this, item] { FForm.Pages().ShowElementPage(FForm, item); });
    }
    void ShowProjectPage() override
    {
        Show(FForm.tsProject);
        FForm.Pages().UpdateProjectPage(FForm);
    }
    void ShowWindowPage(TPirdWindow *win) override
    {
        Show(FForm.tsWindow);
        Guarded(&FForm, [this, win] { FForm.Pages().ShowWindowPage(FForm, win); });
    }

    // A name typed in the tree goes through the page's name field, whose
    // handler renames; without the page the element is renamed here.
    void SetItemNameField(TPirdItem *item, const QString &text) override
    {
        SetNameField(FForm.tsItem, QStringLiteral("edItemName"), item, text);
    }
    void SetWindowNameField(TPirdWindow *win, const QString &text) override
    {
        SetNameField(FForm.tsWindow, QStringLiteral("edWinName"), win, text);
    }
    QString ItemNameField() override
    {
        // Without the page's field, the interface's own implementation answers;
        // SetItemNameFieldFromData makes the same choice, so reading and writing use the same
        // place.
        if (QLineEdit *ed = Field<QLineEdit>(FForm.tsItem, QStringLiteral("edItemName")))
            return ed->text();
        return IElementCommandsHost::ItemNameField();
    }
    void SetItemNameFieldFromData(const QString &text) override
    {
        QLineEdit *ed = Field<QLineEdit>(FForm.tsItem, QStringLiteral("edItemName"));
        if (!ed) {
            IElementCommandsHost::SetItemNameFieldFromData(text);
            return;
        }
        // setText emits textChanged, so the flag marks the change as coming from the data while
        // handlers run. The earlier value is put back instead of false: when called inside an
        // update that had already set the flag, it is still set afterwards.
        const bool saved = FForm.UpdatingFromData();
        FForm.SetUpdatingFromData(true);
        ed->setText(text);
        FForm.SetUpdatingFromData(saved);
    }
    QString OriginalNameLabel() override
    {
        if (QLabel *l = Field<QLabel>(FForm.tsItem, QStringLiteral("laOriginalName")))
            return l->text();
        return IElementCommandsHost::OriginalNameLabel();
    }
    void SetOriginalNameLabel(const QString &text) override
    {
        if (QLabel *l = Field<QLabel>(FForm.tsItem, QStringLiteral("laOriginalName")))
            l->setText(text);
        else
            IElementCommandsHost::SetOriginalNameLabel(text);
    }
    void ShowTechnicalPage(TPirdTechnical *tec) override
    {
        Show(FForm.tsTechnical);
        Guarded(&FForm, [this, tec] { FForm.Pages().ShowTechnicalPage(FForm, tec); });
    }
    void ShowEnergyPage() override
    {
        Show(FForm.tsEnergy);
        Guarded(&FForm, [this] { FForm.Pages().ShowEnergyPage(FForm); });
    }
    void ShowEmptyPage() override { Show(FForm.tsEmpty); }
    // The pages above, but the empty one, which is about nothing.
    bool NodePageShown() override
    {
        // The null test comes first because a tab that does not exist is null too, and no active
        // sheet would otherwise compare equal to it.
        const QWidget *shown = FForm.ActiveInfoSheet();
        return shown && (shown == FForm.tsProject || shown == FForm.tsItem || shown == FForm.tsWindow ||
                         shown == FForm.tsTechnical || shown == FForm.tsEnergy ||
                         shown == FForm.tsElementsFolder || shown == FForm.tsTechnicalFolder);
    }

    void DeleteKeyOn(TPirdElem *elem) override
    {
        // The key runs the same actions as the window's commands, so the deletion itself is
        // written once. Nothing happens before the commands are linked, without an element, or for
        // a kind not listed below.
        if (!Commands || !elem)
            return;
        switch (elem->elemtype()) {
        case TPirdElemType::eltPirdItem:
            Commands->acPIRD__ItemDelete->trigger();
            break;
        case TPirdElemType::eltPirdTechnical:
            Commands->ac__PIRDTecDelete->trigger();
            break;
        case TPirdElemType::eltPirdWindow:
            Commands->ac__PIRDWindowDelete->trigger();
            break;
        default:
            break;
        }
    }

    // Both interfaces name it; a window moved in the tree has its own.
    void RefreshElementLCA(TPirdElem *elem) override
    {
        // The element's real type picks the refresh: opaque elements go to the results service
        // here, windows through RefreshWindowLCA. Null or another kind matches neither cast and is
        // ignored.
        if (auto *item = dynamic_cast<TPirdItem *>(elem))
            Guarded(&FForm, [this, item] { FForm.Results().RefreshElementLCA(FForm, item); });
        else if (auto *win = dynamic_cast<TPirdWindow *>(elem))
            RefreshWindowLCA(win);
    }
    void RefreshWindowLCA(TPirdWindow *win) override
    {
        Guarded(&FForm, [this, win] { FForm.Results().RefreshWindowLCA(FForm, win); });
    }
    void RefreshElementPage(TPirdItem *item) override
    {
        Guarded(&FForm, [this, item] { FForm.Results().RefreshElementPage(FForm, item); });
    }
    void PrintElement(TPirdItem *item) override
    {
        Guarded(&FForm, [this, item] { FForm.Results().PrintElement(FForm, item); });
    }
    void DelayReportUpdate(TPirdElem *elem) override
    {
        // Only opaque elements are passed on; for a window or a null element the cast gives null
        // and no update is requested.
        if (auto *item = dynamic_cast<TPirdItem *>(elem))
            FForm.Results().DelayReportUpdate(FForm, item);
    }

  private:
    // Finds a field by type and object name at any depth below the sheet. A missing sheet and a
    // missing field both give null, which sends callers to their fallback, so renaming a widget on
    // the page changes the path taken without any error.
    template <class T> static T *Field(QWidget *sheet, const QString &name)
    {
        return sheet ? sheet->findChild<T *>(name) : nullptr;
    }
    // With the field present, elem is not touched: the rename is left to the handler of the page,
    // which must therefore already be showing that element. Only without the field is the caption
    // set and the element marked modified here.
    void SetNameField(QWidget *sheet, const QString &name, TPirdElem *elem, const QString &text)
    {
        QLineEdit *ed = Field<QLineEdit>(sheet, name);
        if (!ed) {
            if (elem) {
                elem->Setcaption(text);
                elem->SetModified();
            }
            return;
        }
        ed->setText(text);
        // setText emits textChanged but not textEdited, which Qt keeps for typing by the user.
        // Emitting it by hand makes the page's handler treat the name as if it had been typed
        // there.
        Guarded(&FForm, [ed, text] { emit ed->textEdited(text); });
    }
    void Show(QWidget *page) { FForm.ShowInfoSheet(page); }

    TfmMain &FForm;
};
} // namespace

void CreateProjectTree(TfmMain &form, QBoxLayout *slot)
{
    auto host = std::make_unique<TMainFormTreeHost>(form);
    // Taken before the move below, which leaves host empty; the pointer stays good for as long as
    // the tree, the new owner, exists.
    TMainFormTreeHost *h = host.get();
    auto *tree = new TProjectTree(std::unique_ptr<IProjectTreeHost>(std::move(host)), &form);
    tree->SetErrorViewer(form.htmlError);
    if (slot)
        slot->addWidget(tree);
    form.vtProject = tree;
    form.ElementCommands = new TElementCommands(*tree, *h, StandInConstructionDialogs(), &form);
    // Closes the circle: from here on the Delete key in the tree reaches the commands.
    h->Commands = form.ElementCommands;
    form.ElementCommands->SetProjectActions(form.ac__PirdOptionsPHB, form.ac__PirdOptionsLCA,
                                            form.ac__PirdProjectLCA);
}

void RetranslateProjectTree(TfmMain &form)
{
    if (!form.vtProject)
        return;
    TProjectTreeModel *m = form.vtProject->Model();
    // Covers both columns, 0 and 1. The header asks for its texts again and the viewport repaint
    // does the same for the visible nodes, so nothing is rebuilt and focus and expansion stay as
    // they are.
    emit m->headerDataChanged(Qt::Horizontal, 0, 1);
    form.vtProject->viewport()->update();
}

void SetConstructionDialogs(TfmMain &form, IConstructionDialogs *dialogs)
{
    // Has no effect before CreateProjectTree has made the commands. The commands receive a
    // reference, so the caller keeps the dialogs alive while they are installed.
    if (form.ElementCommands)
        form.ElementCommands->SetDialogs(dialogs ? *dialogs : StandInConstructionDialogs());
}

// ---- the window's tree routines -------------------------------------------------------------

void TfmMain::updateInspector()
{
    if (vtProject)
        vtProject->updateInspector();
}

void TfmMain::UpdateInspectorNode(TPirdElem *elem, bool clearChildren)
{
    if (vtProject)
        vtProject->UpdateInspectorNode(elem, clearChildren);
}

TPirdElem *TfmMain::GetFocusedElement(bool autoSelect)
{
    return vtProject ? vtProject->GetFocusedElement(autoSelect) : nullptr;
}

int TfmMain::GetFocusedNodeKind() const
{
    // Without a tree the answer is a folder, so callers do not take it for an element's node.
    return vtProject ? vtProject->GetFocusedNodeKind() : int(pnkElementsFolder);
}

bool TfmMain::SelectTreeNode(TPirdElem *elem, int kind)
{
    if (!vtProject)
        return false;
    const QModelIndex node = vtProject->FindTreeNode(elem, kind);
    if (node.isValid())
        vtProject->Model()->RepaintNode(node);
    // FocusNode is called even when no node was found, since an invalid index clears the focus.
    // The result is true only if the node exists and no guard refused the change; an absent
    // element gives false although the focus may have been cleared.
    return vtProject->FocusNode(node) && node.isValid();
}
