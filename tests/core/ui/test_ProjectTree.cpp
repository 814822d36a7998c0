/*
 * Drives the project tree against a fake host that records the pages opened and the calls made.
 * The tests change the mode or the project's elements, have the tree rebuilt with updateInspector,
 * and compare its nodes with the project's list. From there they follow what a user does with a
 * node: focus, deletion, renaming and dragging, with the host's guards in the way where it
 * matters. Nodes belong to one build of the tree, so they are looked up again after a rebuild.
 */
#include "ProjectTreeFixture.h"

#include "materials/MaterialList.h"
#include "project/PirdEnergy.h"
#include "project/PirdTechnical.h"
#include "support/TestSupport.h"

#include <QTextBrowser>

namespace
{
// One setting of the mode with the tree expected for it. The length of folder serves as the
// expected number of children too, so the captions and the count cannot disagree.
struct ModeRow {
    const char *name;
    TPirdMode mode;
    TPirdContent content;
    TLCANorm norm;
    bool quick;
    int topCount;
    QStringList folder; // children of the elements folder
};
} // namespace

// A wall, an internal wall and a window: the internal wall is hidden unless
// the LCA computes elements one by one, and the window must stay the
// folder's last child in every mode.
TEST_F(ProjectTreeFixture, CountsAndChildrenFollowTheMode)
{
    AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    TPirdItem *internal = AddItem(QStringLiteral("Mur int"), TParentEnveloppeType::evtp_wall, true);
    TPirdWindow *win = AddWindow(QStringLiteral("Fenêtre"));

    const QStringList all{QStringLiteral("Mur"), QStringLiteral("Mur int"), QStringLiteral("Fenêtre")};
    const QStringList outer{QStringLiteral("Mur"), QStringLiteral("Fenêtre")};
    // A top count of 2 is the project and the elements folder. The LCA of the whole building adds
    // the technical folder, which makes 3, and with this norm the energy node, which makes 4; the
    // quick calculation has neither and is back to 2.
    const ModeRow rows[] = {
        {"building physics", TPirdMode::modPHB, TPirdContent::contElems, TLCANorm::cnMinergieEco, false, 2,
         outer},
        {"LCA by element", TPirdMode::modECO, TPirdContent::contElems, TLCANorm::cn2000W, false, 2, all},
        {"LCA building, energy and technical", TPirdMode::modECO, TPirdContent::contBuilding,
         TLCANorm::cn2000W, false, 4, all},
        {"LCA building, technical only", TPirdMode::modECO, TPirdContent::contBuilding,
         TLCANorm::cnMinergieEco, false, 3, all},
        {"LCA building, quick calculation", TPirdMode::modPHBECO, TPirdContent::contBuilding,
         TLCANorm::cnMinergieEco, true, 2, outer},
    };
    for (const ModeRow &r : rows) {
        SCOPED_TRACE(r.name);
        SetMode(r.mode, r.content, r.norm, r.quick);
        // The rows share one tree, so it must be rebuilt after each change of mode before anything
        // is read from it.
        tree->updateInspector();
        // The count worked out from the host and the rows really in the model are checked against
        // the same number, since the two must stay in step.
        EXPECT_EQ(GetTopNodeCount(treeHost), r.topCount);
        EXPECT_EQ(tree->Model()->rowCount(), r.topCount);
        EXPECT_EQ(GetElementAndWindowNodeCount(treeHost), r.folder.size());
        EXPECT_EQ(FolderCaptions(), r.folder);
        // Search uses the same mapping as the nodes.
        const QModelIndex winNode = tree->FindTreeNode(win, pnkElement);
        ASSERT_TRUE(winNode.isValid());
        // With the internal wall hidden the window is in row 1, although it is third in the
        // project: the search must skip hidden elements just as the building of the nodes does.
        EXPECT_EQ(winNode.row(), r.folder.size() - 1);
        // Three children mean that the internal wall is shown, and only then may the search find
        // it.
        EXPECT_EQ(tree->FindTreeNode(internal, pnkElement).isValid(), r.folder.size() == 3);
        // The project node is focused after a rebuild.
        EXPECT_EQ(tree->GetFocusedElement(false), prj);
    }
}

TEST_F(ProjectTreeFixture, TopLevelOrderWithEnergyAndTechnical)
{
    SetMode(TPirdMode::modECO, TPirdContent::contBuilding, TLCANorm::cn2000W, false);
    // All seven technical types are switched off first, so that the folder holds exactly the two
    // switched on below.
    for (int k = 0; k < 7; ++k)
        prj->Technical(TPirdTecType(k))->setIsValid(false);
    // Switched on before TecProd but expected after it: the order in the folder does not depend on
    // the order of these calls.
    prj->TecVentil()->setIsValid(true);
    prj->TecProd()->setIsValid(true);
    tree->updateInspector();

    TProjectTreeModel *m = tree->Model();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->NodeData(m->index(0, 0)).Element, prj);
    EXPECT_EQ(m->NodeData(m->index(1, 0)).Element, prj->energy());
    EXPECT_EQ(m->NodeData(m->index(2, 0)).Kind, pnkTechnicalFolder);
    EXPECT_EQ(m->NodeData(m->index(3, 0)).Kind, pnkElementsFolder);
    const QModelIndex tec = m->index(2, 0);
    ASSERT_EQ(m->rowCount(tec), 2);
    EXPECT_EQ(m->NodeData(m->index(0, 0, tec)).Element, prj->TecProd());
    EXPECT_EQ(m->NodeData(m->index(1, 0, tec)).Element, prj->TecVentil());
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("Installations techniques"));
    EXPECT_EQ(m->index(3, 0).data().toString(), QStringLiteral("Eléments de construction"));
    // Row 1 is directly below the project, the place where the energy node was found above.
    EXPECT_EQ(tree->SelectEnergyNode(false).row(), 1);
}

TEST_F(ProjectTreeFixture, ImagesAndUValueColumn)
{
    SetMode(TPirdMode::modECO, TPirdContent::contElems, TLCANorm::cn2000W, false);
    // Built with the roof type and the door flag: image 8 instead of the roof's 3 shows that the
    // flag goes before the type.
    TPirdItem *door = AddItem(QStringLiteral("Porte"), TParentEnveloppeType::evtp_roof, false, true);
    // The internal flag also changes the image, and the type still counts: 5 for the wall, 6 for
    // the floor.
    TPirdItem *intWall = AddItem(QStringLiteral("Mur int"), TParentEnveloppeType::evtp_wall, true);
    TPirdItem *intFloor = AddItem(QStringLiteral("Dalle int"), TParentEnveloppeType::evtp_floor, true);
    TPirdItem *roof = AddItem(QStringLiteral("Toit"), TParentEnveloppeType::evtp_roof);
    TPirdWindow *win = AddWindow(QStringLiteral("F"));
    tree->updateInspector();

    const auto image = [&](const TPirdElem *e) {
        return tree->FindTreeNode(e, pnkElement).data(TProjectTreeModel::ImageIndexRole).toInt();
    };
    EXPECT_EQ(image(prj), 0);
    EXPECT_EQ(image(door), 8);
    EXPECT_EQ(image(intWall), 5);
    EXPECT_EQ(image(intFloor), 6);
    EXPECT_EQ(image(roof), 3);
    EXPECT_EQ(image(win), 7);
    EXPECT_EQ(ElementsFolder().data(TProjectTreeModel::ImageIndexRole).toInt(), 1);

    // No construction: U value 0 shows the dash.
    const QModelIndex roofNode = tree->FindTreeNode(roof, pnkElement);
    EXPECT_EQ(roofNode.siblingAtColumn(1).data().toString(), QStringLiteral("---"));
    // A value other than zero is written with two decimals and the separators of the current
    // locale.
    EXPECT_EQ(FormatFloatOrDash(1234.5), QLocale().toString(1234.5, 'f', 2));
    // The project never shows the not-ready state image.
    EXPECT_EQ(tree->FindTreeNode(prj, pnkElement).data(TProjectTreeModel::StateImageIndexRole).toInt(), -1);
}

// Follows the focus from node to node through the pages the host was asked to open, then tries the
// two cases where the focus cannot go where it is told: a page being updated and an element
// without a node.
TEST_F(ProjectTreeFixture, FocusOpensThePageOfTheNodeAndHonoursTheGuards)
{
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    tree->updateInspector();
    EXPECT_EQ(treeHost.Pages.last(), QStringLiteral("project"));

    tree->SelectElementsFolderNode(false);
    EXPECT_EQ(treeHost.Pages.last(), QStringLiteral("elementsFolder"));
    EXPECT_EQ(tree->GetFocusedNodeKind(), pnkElementsFolder);
    // A folder has the focus but stands for no element, so the kind has to be asked to tell it
    // from having no focus at all.
    EXPECT_EQ(tree->GetFocusedElement(false), nullptr);

    // A focus change while an element page is being updated is refused.
    treeHost.UpdatingItemSet = true;
    tree->SelectElementNode(wall, false);
    EXPECT_EQ(tree->GetFocusedNodeKind(), pnkElementsFolder);
    treeHost.UpdatingItemSet = false;
    // The same selection succeeds once the guard is lowered, so nothing of the refused attempt
    // remains in the way.
    tree->SelectElementNode(wall, false);
    EXPECT_EQ(tree->GetFocusedElement(false), wall);
    EXPECT_EQ(treeHost.Pages.last(), QStringLiteral("item:Mur"));
    // The mark for a running focus change must be off again, or it would still be set when the
    // next change comes.
    EXPECT_FALSE(treeHost.FocusChanging());

    // An element without node clears the focus.
    TPirdItem other(prj);
    EXPECT_FALSE(tree->SelectElementNode(&other, false).isValid());
    EXPECT_EQ(tree->GetFocusedElement(false), nullptr);
}

TEST_F(ProjectTreeFixture, DeleteKeyReachesOnlyDeletableElements)
{
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    tree->updateInspector();

    // The result is true although nothing is deleted: it says that the key was dealt with, not
    // that an element went. With Shift the key is left alone and the result is false.
    EXPECT_TRUE(tree->vtProjectKeyDown(Qt::Key_Delete, Qt::NoModifier)); // project focused
    EXPECT_TRUE(treeHost.Calls.isEmpty());
    EXPECT_FALSE(tree->vtProjectKeyDown(Qt::Key_Delete, Qt::ShiftModifier));
    tree->SelectElementNode(wall, false);
    EXPECT_TRUE(tree->vtProjectKeyDown(Qt::Key_Delete, Qt::NoModifier));
    // The tree does not delete by itself. It passes the element to the host, and the earlier key
    // press on the project left no call.
    EXPECT_EQ(treeHost.Calls, QStringList{QStringLiteral("delete:Mur")});
}

// Checks first which cells may be edited, then where a new name goes: the tree hands it to the
// host's field for items or for windows instead of writing it into the element.
TEST_F(ProjectTreeFixture, EditedNamesGoThroughThePageFields)
{
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    TPirdWindow *win = AddWindow(QStringLiteral("F"));
    tree->updateInspector();
    const QModelIndex wallNode = tree->FindTreeNode(wall, pnkElement);
    EXPECT_TRUE(tree->vtProjectEditing(wallNode));
    // Only the name can be edited, not the U value in column 1, and the project's own node cannot
    // be renamed from the tree.
    EXPECT_FALSE(tree->vtProjectEditing(wallNode.siblingAtColumn(1)));
    EXPECT_FALSE(tree->vtProjectEditing(tree->FindTreeNode(prj, pnkElement)));
    EXPECT_TRUE(tree->vtProjectEditing(ElementsFolder()));

    tree->vtProjectNewText(wallNode, QStringLiteral("Mur nord"));
    tree->vtProjectNewText(tree->FindTreeNode(win, pnkElement), QStringLiteral("F2"));
    // The folder lets the editor open, but its new text goes nowhere; the list of calls below has
    // no entry for it.
    tree->vtProjectNewText(ElementsFolder(), QStringLiteral("dropped"));
    EXPECT_EQ(treeHost.Calls,
              (QStringList{QStringLiteral("itemName:Mur nord"), QStringLiteral("windowName:F2")}));
}

TEST_F(ProjectTreeFixture, SelectingANodeShowsWhyItsElementIsNotReadyWithTheCaptionEscaped)
{
    // The caption holds markup and an ampersand, so a caption put into the panel's HTML as it
    // stands would turn italic and lose its tags.
    AddItem(QStringLiteral("<i>Mur</i> & co"), TParentEnveloppeType::evtp_wall);
    tree->updateInspector();
    QTextBrowser viewer;
    // The panel starts hidden, so being shown later can only come from the selection.
    viewer.setVisible(false);
    tree->SetErrorViewer(&viewer);

    const QModelIndex wallNode = tree->Model()->index(0, 0, ElementsFolder());
    EXPECT_EQ(wallNode.data(TProjectTreeModel::StateImageIndexRole).toInt(), 1);
    ASSERT_TRUE(tree->FocusNode(wallNode));
    EXPECT_FALSE(viewer.isHidden());
    const QString html = viewer.toHtml();
    // The tags must be readable as text, while the HTML source must not contain them as tags. Both
    // checks together show that the caption was escaped and not just stripped.
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("<i>Mur</i> & co")));
    EXPECT_FALSE(html.contains(QStringLiteral("<i>Mur")));

    // Folders change nothing.
    viewer.setHtml(QStringLiteral("kept"));
    ASSERT_TRUE(tree->FocusNode(ElementsFolder()));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("kept"));
}

// The panel stays about the element selected last, ready or not: each change
// of an element (what SetModified asks of the tree) asks that element again,
// and once it is gone the panel is about the project again, without asking
// the element anything.
TEST_F(ProjectTreeFixture, ReadinessPanelFollowsItsElementAtEachChange)
{
    // Ready and not ready are switched through the area alone: 10 is ready, 0 is not. Setting the
    // field tells the tree nothing, so each change is followed by the update call.
    SetMode(TPirdMode::modECO, TPirdContent::contElems, TLCANorm::cn2000W, false);
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    TPirdItem *roof = AddItem(QStringLiteral("Toit"), TParentEnveloppeType::evtp_roof);
    // Both built of a construction of a library: ready but for what the
    // test takes away.
    QStringList messages;
    dm->MaterialList()->AddMaterialsDB(TestDataPath(QStringLiteral("pirdlca/walls.cel")),
                                       TMaterialsOrigin::matorgApplication, false, true, &messages);
    // A message from the library would mean that the construction may be missing, and the elements
    // would then not be ready for a reason the test does not intend.
    ASSERT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
    for (TPirdItem *item : {wall, roof}) {
        item->SetInfos(QStringLiteral("3A000000-0000-0000-0000-000000000001"), false, false);
        item->area = 10;
    }
    tree->updateInspector();
    QTextBrowser viewer;
    viewer.setVisible(false);
    tree->SetErrorViewer(&viewer);
    ASSERT_TRUE(tree->FocusNode(tree->FindTreeNode(wall, pnkElement)));
    // The wall is ready, so selecting it leaves the panel hidden.
    EXPECT_TRUE(viewer.isHidden());

    wall->area = 0;
    tree->UpdateInspectorNode(wall, false);
    EXPECT_FALSE(viewer.isHidden());
    // The caption is the first line of the panel, so the start of the text tells which element it
    // is about.
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("Mur\n")))
        << viewer.toPlainText().toStdString();
    // Another element's change leaves the panel about the wall.
    roof->area = 0;
    tree->UpdateInspectorNode(roof, false);
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("Mur\n")))
        << viewer.toPlainText().toStdString();
    // The wall is ready again while the roof still has no area: the hidden panel shows that it
    // answers for the wall alone.
    wall->area = 10;
    tree->UpdateInspectorNode(wall, false);
    EXPECT_TRUE(viewer.isHidden());
    // A rebuild of the tree asks again as well.
    wall->area = 0;
    // No node is named here. The tree has to remember which element the panel is about while its
    // nodes are built anew.
    tree->ClearAndRecount();
    EXPECT_FALSE(viewer.isHidden());

    // The wall deleted as the delete command does it.
    const QModelIndex node = tree->FindTreeNode(wall, pnkElement);
    // The node lets go of the element before DeleteItem removes it, and is itself removed
    // afterwards. In this order the model does not point at an element that is gone.
    tree->Model()->ClearNodeElement(node);
    TPirdElem *victim = wall;
    ASSERT_TRUE(prj->DeleteItem(victim, true));
    tree->Model()->DeleteNode(node);
    tree->UpdateInspectorNode(prj, false);
    EXPECT_FALSE(viewer.isHidden());
    // The roof's area is still 0, so the project has that to report. The wall must not be
    // mentioned any more.
    EXPECT_TRUE(viewer.toPlainText().contains(QStringLiteral("Toit"))) << viewer.toPlainText().toStdString();
    EXPECT_FALSE(viewer.toPlainText().contains(QStringLiteral("Mur"))) << viewer.toPlainText().toStdString();
    // With the roof ready nothing is left to report for the project, and the panel goes away
    // although the project was not updated itself.
    roof->area = 10;
    tree->UpdateInspectorNode(roof, false);
    EXPECT_TRUE(viewer.isHidden()) << viewer.toPlainText().toStdString();
}

TEST_F(ProjectTreeFixture, DragLastOntoFirstReordersSavesAndRenumbers)
{
    SetMode(TPirdMode::modECO, TPirdContent::contElems, TLCANorm::cn2000W, false);
    AddItem(QStringLiteral("A"), TParentEnveloppeType::evtp_wall);
    AddItem(QStringLiteral("B"), TParentEnveloppeType::evtp_wall);
    TPirdWindow *c = AddWindow(QStringLiteral("C"));
    // Cleared so that the modified mark found at the end comes from the drop and not from adding
    // the elements.
    prj->ResetModified(false);
    tree->updateInspector();

    const QModelIndex folder = ElementsFolder();
    // While automatic sorting is on, an order set by hand would not last, so no element can be
    // dragged.
    treeHost.AutoSortChecked = true;
    EXPECT_FALSE(tree->vtProjectDragAllowed(tree->Model()->index(2, 0, folder)));
    treeHost.AutoSortChecked = false;
    EXPECT_FALSE(tree->vtProjectDragAllowed(folder));
    EXPECT_FALSE(tree->vtProjectDragAllowed(tree->FindTreeNode(prj, pnkElement)));

    // The drop below is given only its target, so this is the step that tells the tree which node
    // is being dragged. It must come before the drop.
    ASSERT_TRUE(tree->vtProjectDragAllowed(tree->Model()->index(2, 0, folder)));
    // The folder itself is no target; an element inside it is.
    EXPECT_FALSE(tree->vtProjectDragOver(folder));
    EXPECT_TRUE(tree->vtProjectDragOver(tree->Model()->index(0, 0, folder)));
    ASSERT_TRUE(tree->vtProjectDragDrop(tree->Model()->index(0, 0, ElementsFolder())));

    // The element lands in the place of the one it is dropped on, and the others move down: A, B,
    // C with C dropped on A gives C, A, B.
    EXPECT_EQ(ListCaptions(), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(FolderCaptions(), ListCaptions());
    // Each element keeps its own place in the list, and after the move these numbers must match
    // the positions again.
    for (int i = 0; i < prj->ElementsCount(); ++i)
        EXPECT_EQ(prj->ElementsList()[i]->IdxList(), i);
    EXPECT_TRUE(prj->GetModified());
    // The rebuild would put the focus on the project; after a drop it must be on the element
    // moved.
    EXPECT_EQ(tree->GetFocusedElement(false), c);
    EXPECT_EQ(treeHost.Calls.last(), QStringLiteral("refresh:C"));
}

// With the internal elements hidden, the drop still moves the elements the
// user sees, by their places in the project's list.
TEST_F(ProjectTreeFixture, DragWithHiddenInternalElementsMovesTheShownOnes)
{
    SetMode(TPirdMode::modPHB, TPirdContent::contElems, TLCANorm::cnMinergieEco, false);
    AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    AddItem(QStringLiteral("Mur int"), TParentEnveloppeType::evtp_wall, true);
    AddWindow(QStringLiteral("Fenêtre"));
    tree->updateInspector();
    ASSERT_EQ(FolderCaptions(), (QStringList{QStringLiteral("Mur"), QStringLiteral("Fenêtre")}));

    const QModelIndex folder = ElementsFolder();
    // Row 1 of the folder is the window, which is at place 2 in the project's list behind the
    // hidden internal wall. Taking the row for the place would move that wall instead.
    ASSERT_TRUE(tree->vtProjectDragAllowed(tree->Model()->index(1, 0, folder)));
    ASSERT_TRUE(tree->vtProjectDragDrop(tree->Model()->index(0, 0, folder)));
    // The hidden wall keeps its place after the outer one, so the full list and the shown one
    // agree on the order of what is visible.
    EXPECT_EQ(ListCaptions(),
              (QStringList{QStringLiteral("Fenêtre"), QStringLiteral("Mur"), QStringLiteral("Mur int")}));
    EXPECT_EQ(FolderCaptions(), (QStringList{QStringLiteral("Fenêtre"), QStringLiteral("Mur")}));
}

// Closes the project and asks the tree the usual questions: each must give an empty answer instead
// of reaching for a project that is not there.
TEST_F(ProjectTreeFixture, WithoutProjectEverythingIsEmpty)
{
    dm->CloseProject(false);
    tree->updateInspector();
    EXPECT_EQ(tree->Model()->rowCount(), 0);
    EXPECT_EQ(GetTopNodeCount(treeHost), 0);
    EXPECT_EQ(GetElementAndWindowNodeCount(treeHost), 0);
    EXPECT_EQ(tree->GetFocusedElement(true), nullptr);
    // The kind is the elements folder even when no node has the focus, so a caller cannot take
    // this answer as proof that the folder exists.
    EXPECT_EQ(tree->GetFocusedNodeKind(), pnkElementsFolder);
    EXPECT_FALSE(tree->SelectEnergyNode(false).isValid());
    EXPECT_TRUE(tree->vtProjectKeyDown(Qt::Key_Delete, Qt::NoModifier));
}
