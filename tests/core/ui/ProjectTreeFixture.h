/*
 * Lets tests change a project, act on its tree and read the outcome as plain text. AddItem,
 * AddWindow and SetMode write to the project and do not call the tree themselves; FolderCaptions
 * then gives the order displayed and ListCaptions the order in the project. What the tree asks of
 * its surroundings goes to the recording host, which appends to its lists in call order. The tree
 * holds on to that host, so the host has to outlive it.
 */
#pragma once

// A data module with a new project and a project tree over it, with a host
// that records which page the focused node opened.

#include "support/TormeliTestModule.h"

#include "core/ui/ProjectTree.h"

#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QStringList>

#include <memory>

class RecordingTreeHost : public IProjectTreeHost
{
  public:
    // These two are the answers the tree gets when it asks; a test sets them before the action it
    // examines.
    bool AutoSortChecked = false;
    bool UpdatingItemSet = false;
    QStringList Pages;
    QStringList Calls;

    bool AutoSort() override { return AutoSortChecked; }
    bool UpdatingItem() override { return UpdatingItemSet; }
    void ShowTechnicalFolderPage() override { Pages << QStringLiteral("technicalFolder"); }
    void ShowElementsFolderPage() override { Pages << QStringLiteral("elementsFolder"); }
    // The caption is copied at the time of the call, so renaming the item later does not alter the
    // record.
    void ShowElementPage(TPirdItem *item) override { Pages << QStringLiteral("item:") + item->caption(); }
    void ShowProjectPage() override { Pages << QStringLiteral("project"); }
    void ShowTechnicalPage(TPirdTechnical *) override { Pages << QStringLiteral("technical"); }
    void ShowEnergyPage() override { Pages << QStringLiteral("energy"); }
    void ShowWindowPage(TPirdWindow *win) override { Pages << QStringLiteral("window:") + win->caption(); }
    void ShowEmptyPage() override { Pages << QStringLiteral("empty"); }
    // Records the text handed over, not the item's own caption, so a test sees exactly what the
    // tree sent.
    void SetItemNameField(TPirdItem *, const QString &text) override
    {
        Calls << QStringLiteral("itemName:") + text;
    }
    void SetWindowNameField(TPirdWindow *, const QString &text) override
    {
        Calls << QStringLiteral("windowName:") + text;
    }
    // Only notes the request; the element stays in the project.
    void DeleteKeyOn(TPirdElem *elem) override { Calls << QStringLiteral("delete:") + elem->caption(); }
    void RefreshElementLCA(TPirdElem *elem) override
    {
        Calls << QStringLiteral("refresh:") + elem->caption();
    }
};

class ProjectTreeFixture : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        MakeModule(false);
        prj = dm->NewProject(0);
        ASSERT_NE(prj, nullptr);
        // Built last, once the project exists. If the assertion above fails, SetUp returns here
        // with the tree still null.
        tree = std::make_unique<TProjectTree>(treeHost);
    }

    void TearDown() override
    {
        // The tree goes before the base class takes down the module whose project it displays.
        tree.reset();
        TormeliTestModule::TearDown();
    }

    TPirdItem *AddItem(const QString &name, TParentEnveloppeType envType, bool internal = false,
                       bool door = false)
    {
        // The cast is unchecked and relies on AddItem of the project returning a TPirdItem. The
        // fields are filled in only after the item has been added.
        auto *item = static_cast<TPirdItem *>(prj->AddItem(false));
        item->Name = name;
        item->OwnerEnvType = envType;
        item->IsInternal = internal;
        item->IsDoor = door;
        return item;
    }

    TPirdWindow *AddWindow(const QString &name)
    {
        auto *win = static_cast<TPirdWindow *>(prj->AddWindow(false));
        win->name = name;
        return win;
    }

    void SetMode(TPirdMode mode, TPirdContent content, TLCANorm norm, bool quick)
    {
        prj->Mode = mode;
        prj->Content = content;
        prj->LCACalcNorm = norm;
        prj->LCACalcOpts.useQuickCalc = quick;
    }

    // The folder is found by its kind alone, with no project element given.
    QModelIndex ElementsFolder() const { return tree->FindTreeNode(nullptr, pnkElementsFolder); }

    // The captions of the elements folder's children, in display order.
    QStringList FolderCaptions() const
    {
        QStringList names;
        // The folder must exist: by Qt's convention an invalid parent index means the top level,
        // and its rows would be listed instead.
        const QModelIndex folder = ElementsFolder();
        for (int i = 0; i < tree->Model()->rowCount(folder); ++i)
            names << tree->Model()->index(i, 0, folder).data().toString();
        return names;
    }

    QStringList ListCaptions() const
    {
        QStringList names;
        for (const TPirdElem *e : prj->ElementsList())
            names << e->caption();
        return names;
    }

    // Declared before the tree, so it is destroyed after it even when TearDown has not run.
    RecordingTreeHost treeHost;
    TPirdProject *prj = nullptr;
    std::unique_ptr<TProjectTree> tree;
};
