/*
 * Drives the tree's element commands (duplicate, add, delete, replace, edit and the popup) against
 * a real project, with the construction browser, the editor and the user's answers scripted. A
 * test builds elements, calls updateInspector so the tree shows them, focuses a node and then runs
 * a command, which works on the focused node. Results are read from the project's list, the tree's
 * folder, the focus and the calls recorded by the host. Answers must be queued before the command
 * that asks.
 */
#include "ProjectTreeFixture.h"

#include "core/ui/ElementCommands.h"

#include "common/UserPrompts.h"

#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdGroup.h"
#include "project/PirdTechnical.h"

#include <QAction>

#include <functional>

namespace
{
// The construction browser scripted: confirm with an id, or cancel.
class FakeConstructionDialogs : public IConstructionDialogs
{
  public:
    // Shared by the scripted browser below: with false it still records what it was given, but
    // returns without choosing.
    bool Confirm = true;
    QString ChosenId = QStringLiteral("{00000000-0000-0000-0000-0000000000AB}");
    int Searches = 0;
    QString StartId;
    TPirdCalcOptions SeenOptions;
    TMaterialsDBKindUsages SeenKinds;

    // The id goes both ways: on entry it is the construction to start from, on a confirmed return
    // the one chosen. When cancelled it is left as it came in.
    bool SearchConstruction(TPirdCalcOptions &opts, QString &id, bool &, TConstructionEditInfo &info) override
    {
        ++Searches;
        // Has to be saved before the id is overwritten further down.
        StartId = id;
        SeenOptions = opts;
        SeenKinds = info.KindUsages;
        if (!Confirm)
            return false;
        id = ChosenId;
        return true;
    }
    // The editor: what it does to the edit and whether it is confirmed;
    // cancelled when not set.
    std::function<bool(TConstructionEditInfo &)> Edit;
    bool EditConstruction(const QString &, TPirdCalcOptions &, TConstructionEditInfo &info, bool) override
    {
        // An empty std::function tests as false, so without a script the editor counts as
        // cancelled and the edit is left untouched.
        return Edit && Edit(info);
    }
};

// The window around the tree, which also answers the user's questions.
class RecordingCommandsHost : public IElementCommandsHost, public IUserPrompts
{
  public:
    // Taken from the front, one for each question. Once the list is empty the reply is No, so a
    // question the test did not expect cannot delete or copy anything.
    QList<int> Answers; // of the questions, in order
    QStringList Questions;
    QStringList Calls;

    int MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons) override
    {
        Questions << text;
        return Answers.isEmpty() ? int(mrNo) : Answers.takeFirst();
    }
    // The prefix tells which of the two refreshes ran, and the caption for which element.
    void RefreshElementLCA(TPirdElem *e) override { Calls << QStringLiteral("elementLCA:") + e->caption(); }
    void RefreshWindowLCA(TPirdWindow *w) override { Calls << QStringLiteral("windowLCA:") + w->caption(); }
};
} // namespace

// Joins the project tree fixture with the commands and installs the recording host as the one that
// answers the prompts.
class ElementCommandsTest : public ProjectTreeFixture
{
  protected:
    void SetUp() override
    {
        ProjectTreeFixture::SetUp();
        // An ASSERT that fails in the base SetUp does not stop this one; without the check the
        // commands would be built on a missing tree.
        if (HasFatalFailure())
            return;
        // Over the data module's prompts.
        prompts = std::make_unique<TScopedHost<IUserPrompts>>(host);
        commands = std::make_unique<TElementCommands>(*tree, host, dialogs, tree.get());
    }
    void TearDown() override
    {
        // Taken down in the reverse of SetUp: the commands, then the prompts, then the base
        // fixture with the tree they work on.
        commands.reset();
        prompts.reset();
        ProjectTreeFixture::TearDown();
    }

    // Declared first, so it would be destroyed last, after the host and dialogs it refers to. The
    // reset in TearDown is what ends it in time.
    std::unique_ptr<TElementCommands> commands;
    RecordingCommandsHost host;
    std::unique_ptr<TScopedHost<IUserPrompts>> prompts;
    FakeConstructionDialogs dialogs;
};

TEST_F(ElementCommandsTest, DuplicateAppendsOneAndTheSortPlacesIt)
{
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "manual order");
        // Empties the project so that the second round starts like the first. The list is fetched
        // again on each pass because deleting changes it.
        while (prj->ElementsCount() > 0) {
            TPirdElem *e = prj->ElementsList().first();
            prj->DeleteItem(e, false);
        }
        TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
        AddItem(QStringLiteral("Toit"), TParentEnveloppeType::evtp_roof);
        // Cleared after the setup, so the modified flag checked at the end can only come from the
        // command.
        prj->ResetModified(false);
        // Set before the tree is refreshed and the command runs, so both work under the order
        // being tested.
        treeHost.AutoSortChecked = sorted;
        tree->updateInspector();
        tree->SelectElementNode(wall, false);

        commands->acPIRD__ItemCopyExecute();
        // The copy is appended to Mur, Toit. In manual order it stays third; with sorting "Mur
        // (1)" moves between "Mur" and "Toit".
        const QStringList expected =
            sorted ? QStringList{QStringLiteral("Mur"), QStringLiteral("Mur (1)"), QStringLiteral("Toit")}
                   : QStringList{QStringLiteral("Mur"), QStringLiteral("Toit"), QStringLiteral("Mur (1)")};
        // The project's list and the tree's folder are checked separately, as they could drift
        // apart if only one were sorted.
        EXPECT_EQ(ListCaptions(), expected);
        EXPECT_EQ(FolderCaptions(), expected);
        ASSERT_NE(tree->GetFocusedElement(false), nullptr);
        EXPECT_EQ(tree->GetFocusedElement(false)->caption(), QStringLiteral("Mur (1)"));
        // The focus has to move from the source to the copy.
        EXPECT_NE(tree->GetFocusedElement(false), wall);
        EXPECT_TRUE(prj->GetModified());
        EXPECT_EQ(host.Calls.last(), QStringLiteral("elementLCA:Mur (1)"));
    }
}

TEST_F(ElementCommandsTest, DuplicateAWindowRefreshesTheWindow)
{
    TPirdWindow *win = AddWindow(QStringLiteral("F"));
    tree->updateInspector();
    tree->SelectElementNode(win, false);
    commands->acPIRD__ItemCopyExecute();
    EXPECT_EQ(ListCaptions(), (QStringList{QStringLiteral("F"), QStringLiteral("F (1)")}));
    // A window is reported through the window refresh, not the element one.
    EXPECT_EQ(host.Calls.last(), QStringLiteral("windowLCA:F (1)"));

    // The project itself is not copied.
    tree->SelectElementNode(prj, false);
    commands->acPIRD__ItemCopyExecute();
    // The count stays at the two windows from the first half.
    EXPECT_EQ(prj->ElementsCount(), 2);
}

// Walks one list of three down to nothing, so each step depends on the focus the step before left
// behind.
TEST_F(ElementCommandsTest, DeleteAsksAndFocusesTheNeighbour)
{
    TPirdItem *a = AddItem(QStringLiteral("A"), TParentEnveloppeType::evtp_wall);
    TPirdItem *b = AddItem(QStringLiteral("B"), TParentEnveloppeType::evtp_wall);
    TPirdItem *c = AddItem(QStringLiteral("C"), TParentEnveloppeType::evtp_wall);
    tree->updateInspector();

    // No keeps everything.
    tree->SelectElementNode(b, false);
    host.Answers = {mrNo};
    commands->acPIRD__ItemDeleteExecute();
    ASSERT_EQ(host.Questions.size(), 1);
    EXPECT_EQ(host.Questions.first(), QStringLiteral("Voulez-vous effacer l'élément ?: \n\"B\""));
    EXPECT_EQ(prj->ElementsCount(), 3);
    // B keeps the focus after the No, and the next delete relies on that without selecting it
    // again.
    EXPECT_EQ(tree->GetFocusedElement(false), b);

    // The next sibling, else the previous one, else the folder.
    host.Answers = {mrYes};
    commands->acPIRD__ItemDeleteExecute();
    EXPECT_EQ(ListCaptions(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(FolderCaptions(), ListCaptions());
    // With B gone from A, B, C the focus goes on to C. Deleting C, which has no next sibling,
    // falls back to A.
    EXPECT_EQ(tree->GetFocusedElement(false), c);
    host.Answers = {mrYes};
    commands->acPIRD__ItemDeleteExecute();
    EXPECT_EQ(tree->GetFocusedElement(false), a);
    host.Answers = {mrYes};
    commands->acPIRD__ItemDeleteExecute();
    EXPECT_EQ(prj->ElementsCount(), 0);
    // A was the last element, so no sibling is left and the focus goes to the folder that held it.
    EXPECT_EQ(tree->GetFocusedNodeKind(), pnkElementsFolder);
    // The tree must still have a current node when the folder is empty, or the commands after this
    // would have nothing to work on.
    EXPECT_TRUE(tree->FocusedOrSelected().isValid());
    EXPECT_EQ(treeHost.Pages.last(), QStringLiteral("elementsFolder"));
}

TEST_F(ElementCommandsTest, DeleteTakesOnlyItsKindOfElement)
{
    TPirdWindow *win = AddWindow(QStringLiteral("F"));
    tree->updateInspector();
    tree->SelectElementNode(win, false);
    // A Yes is ready for the wrong command too. If it asked, the window would be deleted, so the
    // empty question list shows it refused before asking.
    host.Answers = {mrYes, mrYes};
    commands->acPIRD__ItemDeleteExecute(); // not an opaque element
    EXPECT_TRUE(host.Questions.isEmpty());
    commands->ac__PIRDWindowDeleteExecute();
    // A single question in total, which is the one from the window's own command.
    ASSERT_EQ(host.Questions.size(), 1);
    EXPECT_TRUE(host.Questions.first().startsWith(QStringLiteral("Voulez-vous effacer la fenêtre ?")));
    EXPECT_EQ(prj->ElementsCount(), 0);
}

TEST_F(ElementCommandsTest, AddTakesTheBrowsersChoiceAndTheCommandsFlags)
{
    // One row for each way of adding: the handler as a member pointer and the flags the new
    // element must carry.
    struct Row {
        const char *name;
        void (TElementCommands::*command)();
        bool door, internal;
        int zone;
    };
    // Zone -1 stands for the heated zone; the unheated row expects index 0. Door and internal are
    // set in one row each, so a flag leaking from one command into another shows up.
    const Row rows[] = {
        {"exterior", &TElementCommands::acPIRD__ItemAddExecute, false, false, -1},
        {"door", &TElementCommands::ac__PirdDoorAddExecute, true, false, -1},
        {"internal", &TElementCommands::bbDescAddInternalClick, false, true, -1},
        {"unheated zone", &TElementCommands::bbDescAddZNHClick, false, false, 0},
    };
    SetMode(TPirdMode::modECO, TPirdContent::contElems, TLCANorm::cn2000W, false);
    tree->updateInspector();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Elements pile up from row to row, so the count is compared with the one just before the
        // command.
        const int before = prj->ElementsCount();
        ((*commands).*(r.command))();
        ASSERT_EQ(prj->ElementsCount(), before + 1);
        // A new element is expected at the end of the list, whichever command made it.
        auto *item = static_cast<TPirdItem *>(prj->ElementsList().last());
        EXPECT_EQ(item->ConsOrVariationId(), dialogs.ChosenId);
        EXPECT_EQ(item->IsDoor, r.door);
        EXPECT_EQ(item->IsInternal, r.internal);
        EXPECT_EQ(item->ParentZone, r.zone);
        EXPECT_EQ(tree->GetFocusedElement(false), item);
        // The tree's folder must have gained a node as well, not just the project.
        EXPECT_EQ(FolderCaptions().size(), prj->ElementsCount());
    }
    // The browser stub overwrites these at each search, so they describe the last row, the
    // unheated zone. The browser is offered walls, roofs, floors and doors there.
    EXPECT_TRUE(dialogs.SeenOptions.EnableCondensationCalc);
    EXPECT_TRUE(dialogs.SeenKinds.wall && dialogs.SeenKinds.roof && dialogs.SeenKinds.floor &&
                dialogs.SeenKinds.door);

    // A new project's tree may have no node focused: the tiles' buttons add all the same.
    tree->selectionModel()->clear();
    ASSERT_FALSE(tree->FocusedOrSelected().isValid());
    commands->bbAddThermalEnvelopeClick();
    // Four rows plus this one make five.
    ASSERT_EQ(prj->ElementsCount(), int(std::size(rows)) + 1);
    EXPECT_EQ(tree->GetFocusedElement(false), prj->ElementsList().last());

    // A cancelled browser must leave the project without a half-made element.
    dialogs.Confirm = false;
    const int before = prj->ElementsCount();
    commands->acPIRD__ItemAddExecute();
    EXPECT_EQ(prj->ElementsCount(), before);
}

TEST_F(ElementCommandsTest, AddGivesTheFirstSituationUnlessItStandsAgainstEarth)
{
    // Makes sure that index 0 exists before it is used below.
    if (prj->GroupsCount() == 0)
        prj->AddGroup(false);
    TPirdGroup *group = prj->getPirdGroups(0);
    // A local copy: changing it has no effect on the group until setCalcoptions hands it back.
    TPirdCalcOptions opts = group->storedCalcoptions();
    opts.OwnerEnvAgainst = TPirdAgainst::pag_ext;
    group->setCalcoptions(opts);
    tree->updateInspector();
    commands->acPIRD__ItemAddExecute();
    EXPECT_EQ(prj->ElementsList().last()->GetSelectedGroup(), group);

    opts.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    // Guards the test itself: if the two values were equal, the second half would repeat the first
    // and prove nothing.
    ASSERT_NE(opts.OwnerEnvAgainst, TPirdAgainst::pag_ext);
    group->setCalcoptions(opts);
    commands->acPIRD__ItemAddExecute();
    // The group is still there, but against earth the new element is left without one.
    EXPECT_EQ(prj->ElementsList().last()->GetSelectedGroup(), nullptr);
}

// The same command runs twice, first with the project focused and then with the elements folder,
// and only the second run may add.
TEST_F(ElementCommandsTest, WindowIsAddedOnlyFromTheElementsFolder)
{
    tree->updateInspector(); // the project is focused
    commands->ac__PIRDWindowAddExecute();
    EXPECT_EQ(prj->WindowsCount(), 0);
    // Not without a word.
    ASSERT_EQ(host.Questions.size(), 1);
    EXPECT_TRUE(
        host.Questions.first().startsWith(QStringLiteral("Une fenêtre s'ajoute au dossier des éléments")))
        << host.Questions.first().toStdString();

    tree->SelectElementsFolderNode(false);
    // Cleared just before the second run, so the modified flag below is the command's doing.
    prj->ResetModified(false);
    commands->ac__PIRDWindowAddExecute();
    ASSERT_EQ(prj->WindowsCount(), 1);
    // Still the one message from the refused attempt; adding in the right place says nothing.
    EXPECT_EQ(host.Questions.size(), 1);
    // In the heated zone, as the walls, roofs, floors and doors the commands add.
    EXPECT_EQ(static_cast<TPirdWindow *>(prj->GetPirdWindows(0))->ParentZone, -1);
    EXPECT_EQ(FolderCaptions(), QStringList{QStringLiteral("Nouvelle fenêtre")});
    EXPECT_EQ(treeHost.Pages.last(), QStringLiteral("window:Nouvelle fenêtre"));
    EXPECT_TRUE(prj->GetModified());
}

TEST_F(ElementCommandsTest, TechnicalInstallationsAddDeleteAndPopup)
{
    SetMode(TPirdMode::modECO, TPirdContent::contBuilding, TLCANorm::cn2000W, false);
    // Starts with none of the seven installations present, so the counts below come from the
    // commands alone.
    for (int k = 0; k < 7; ++k)
        prj->Technical(TPirdTecType(k))->setIsValid(false);
    tree->updateInspector();
    // The folder node has to be there even while it is empty.
    const QModelIndex folder = tree->FindTreeNode(nullptr, pnkTechnicalFolder);
    ASSERT_TRUE(folder.isValid());

    // Added as 4, then 0, so the focus on the production installation below shows that the latest
    // one is focused, not the one last in order.
    commands->ac__PIRDaddTechnicalExecute(4);
    commands->ac__PIRDaddTechnicalExecute(0);
    EXPECT_EQ(tree->GetFocusedElement(false), prj->TecProd());
    EXPECT_EQ(prj->NbTechnicalValid(), 2);

    // The folder is looked up again: the adds changed the tree, and a plain QModelIndex must not
    // be kept across such changes.
    tree->FocusNode(tree->FindTreeNode(nullptr, pnkTechnicalFolder));
    // The popup call sets what is visible and enabled on the actions and returns whether there is
    // a menu to show. The checks below read that state, so it has to run first.
    ASSERT_TRUE(commands->pmvtProjectPopup());
    EXPECT_TRUE(commands->meAddTec[0]->isVisible());
    // Installations 0 and 4 exist already: their entries stay in the menu but are disabled, while
    // 1 can still be added.
    EXPECT_FALSE(commands->meAddTec[0]->isEnabled());
    EXPECT_TRUE(commands->meAddTec[1]->isEnabled());
    EXPECT_FALSE(commands->meAddTec[4]->isEnabled());
    EXPECT_FALSE(commands->mePIRDItemAdd->isVisible());

    // Deleting asks nothing and focuses the neighbour.
    tree->SelectElementNode(prj->TecProd(), false);
    commands->ac__PIRDTecDeleteExecute();
    EXPECT_TRUE(host.Questions.isEmpty());
    EXPECT_FALSE(prj->TecProd()->isValid());
    // Of the two added, number 4 is the one left, and it takes the focus.
    EXPECT_EQ(tree->GetFocusedElement(false), prj->TecVentil());
    // The object stays in the project and is merely marked as not valid; its node leaves the tree.
    EXPECT_FALSE(tree->FindTreeNode(prj->TecProd(), pnkElement).isValid());
}

TEST_F(ElementCommandsTest, PopupFollowsTheFocusedNode)
{
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    // The door has the same envelope type as the wall. Just the last argument sets them apart, so
    // the menu must go by that flag and not by the type.
    TPirdItem *door = AddItem(QStringLiteral("Porte"), TParentEnveloppeType::evtp_wall, false, true);
    // In building physics mode the PHB options are offered for the project and the LCA options are
    // not.
    SetMode(TPirdMode::modPHB, TPirdContent::contElems, TLCANorm::cn2000W, false);
    tree->updateInspector();

    // Run again after each change of focus, since the actions keep the state of the previous call.
    ASSERT_TRUE(commands->pmvtProjectPopup()); // project
    EXPECT_TRUE(commands->mePirdOptionsPHB->isVisible());
    EXPECT_FALSE(commands->mePirdOptionsLCA->isVisible());
    EXPECT_FALSE(commands->mePIRDItemCopy->isVisible());

    tree->SelectElementNode(wall, false);
    ASSERT_TRUE(commands->pmvtProjectPopup());
    EXPECT_TRUE(commands->mePIRDItemDelete->isVisible());
    EXPECT_TRUE(commands->mePirdOptionsItemEditItem->isVisible());
    EXPECT_FALSE(commands->mePirdDoorDelete->isVisible());

    tree->SelectElementNode(door, false);
    ASSERT_TRUE(commands->pmvtProjectPopup());
    EXPECT_TRUE(commands->mePirdDoorDelete->isVisible());
    // Copying is shared between opaque elements and doors, while each has its own delete entry, so
    // exactly one of the two deletes is visible.
    EXPECT_TRUE(commands->mePIRDItemCopy->isVisible());
    EXPECT_FALSE(commands->mePIRDItemDelete->isVisible());

    tree->SelectElementsFolderNode(false);
    ASSERT_TRUE(commands->pmvtProjectPopup());
    EXPECT_TRUE(commands->mePIRDWindowAdd->isVisible());

    dm->CloseProject(false);
    tree->updateInspector();
    // Without a project there is no node to offer commands for, and false tells the caller not to
    // open a menu.
    EXPECT_FALSE(commands->pmvtProjectPopup());
}

TEST_F(ElementCommandsTest, ReplaceStartsOnTheCurrentConstruction)
{
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    wall->SetInfos(QStringLiteral("{00000000-0000-0000-0000-000000000001}"), false, false);
    tree->updateInspector();
    tree->SelectElementNode(wall, false);

    // Cancelled first: the stub notes the id it was started on before it returns false, so both
    // the start and the unchanged wall can be checked.
    dialogs.Confirm = false;
    commands->acPird__ItemChangeExecute();
    EXPECT_EQ(dialogs.StartId, QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    EXPECT_EQ(wall->ConsOrVariationId(), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));

    dialogs.Confirm = true;
    commands->acPird__ItemChangeExecute();
    EXPECT_EQ(wall->ConsOrVariationId(), dialogs.ChosenId);
    // Replacing the construction changes the id only; the wall stays a wall and keeps the focus.
    EXPECT_EQ(wall->OwnerEnvType, TParentEnveloppeType::evtp_wall);
    EXPECT_EQ(tree->GetFocusedElement(false), wall);
}

// Editing needs the shipped libraries: their constructions are read-only.
class EditConstructionTest : public ElementCommandsTest
{
  protected:
    // Replaces the inherited SetUp instead of calling it, because the module has to be made with
    // the libraries and the materials loaded before the project exists. The prompts and commands
    // are therefore set up here again, and the inherited TearDown still takes them down.
    void SetUp() override
    {
        MakeModule(true);
        QStringList comments;
        dm->LoadMaterials(comments);
        prj = dm->NewProject(0);
        ASSERT_NE(prj, nullptr);
        tree = std::make_unique<TProjectTree>(treeHost);
        prompts = std::make_unique<TScopedHost<IUserPrompts>>(host);
        commands = std::make_unique<TElementCommands>(*tree, host, dialogs, tree.get());
    }

    // Returns the first entry, in library order, that is read-only and really holds a
    // construction, or null when there is none. The caller skips the test in that case. A library
    // index that yields null is passed over.
    TConstructionMaterialDB *ReadOnlyConstruction() const
    {
        TMaterialList *list = dm->MaterialList();
        for (int i = 0; i < list->MaterialsDBCount(); ++i) {
            TMaterialsDB *db = list->MaterialsDBFromIndex(i);
            for (int j = 0; db && j < db->Count(); ++j)
                if (auto *c = dynamic_cast<TConstructionMaterialDB *>(db->GetMaterials(j)))
                    if (c->readonly && c->construction())
                        return c;
        }
        return nullptr;
    }
};

TEST_F(EditConstructionTest, ReadOnlyConstructionIsCopiedOnlyWhenTheUserAgrees)
{
    TConstructionMaterialDB *shipped = ReadOnlyConstruction();
    if (!shipped)
        GTEST_SKIP() << "the sample libraries hold no read-only construction";
    // Kept as the reference for each step, since the wall's own id changes in the last one.
    const QString shippedId = shipped->id;
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    wall->SetInfos(shippedId, false, false);
    tree->updateInspector();
    tree->SelectElementNode(wall, false);

    // Declining the copy ends the command after one question.
    host.Answers = {mrNo};
    commands->acPird__ItemEditExecute();
    ASSERT_EQ(host.Questions.size(), 1);
    EXPECT_EQ(wall->ConsOrVariationId(), shippedId);

    // Yes, then the editor cancelled: the element, the project and the
    // user's library stay as they were.
    TMaterialsDB *userLibrary = dm->MaterialList()->GetCustMaterialsDB(true);
    ASSERT_NE(userLibrary, nullptr);
    const int userEntries = userLibrary->Count();
    // Noted before the second attempt, because the project may be modified already and the check
    // is that the command does not change this.
    const bool modified = prj->GetModified();
    host.Answers = {mrYes};
    commands->acPird__ItemEditExecute();
    EXPECT_EQ(wall->ConsOrVariationId(), shippedId);
    EXPECT_EQ(userLibrary->Count(), userEntries);
    EXPECT_EQ(prj->GetModified(), modified);

    // Yes and the edit confirmed: the element is bound to a user copy named
    // in the active language.
    dialogs.Edit = [](TConstructionEditInfo &info) {
        // The editor opens on a copy that has no name yet but knows the name of its source; the
        // name given here is what the new entry must show.
        EXPECT_TRUE(info.ConstructionName.isEmpty());
        EXPECT_FALSE(info.SourceName.isEmpty());
        info.ConstructionName = QStringLiteral("Ma copie");
        return true;
    };
    host.Answers = {mrYes};
    commands->acPird__ItemEditExecute();
    EXPECT_NE(wall->ConsOrVariationId(), shippedId);
    EXPECT_EQ(userLibrary->Count(), userEntries + 1);
    // The entry has to be loaded through the wall's new id before GetMatDB can be used.
    ASSERT_TRUE(wall->LoadMatDB(false));
    auto *copy = dynamic_cast<TConstructionMaterialDB *>(wall->GetMatDB());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->readonly);
    EXPECT_EQ(copy->construction()->consref, QStringLiteral("Custom"));
    // The copy carries over the shipped construction's content, while its reference is set to
    // "Custom" and the read-only mark is gone.
    EXPECT_EQ(copy->construction()->Construction, shipped->construction()->Construction);
    // The name is read under the active language's key, with an empty fallback, so a name stored
    // under another language would not pass.
    const QString lang = dm->MaterialList()->LanguageKeys().value(dm->ActiveLang());
    EXPECT_EQ(copy->GetDisplayName(QString(), lang), QStringLiteral("Ma copie"));
    EXPECT_TRUE(prj->GetModified());
}
