/*
 * Finds elements, materials and layers of the sample project and works the construction editor
 * through its widgets. InConstructionEditor queues the test's action, then runs the command that
 * opens the editor; within the action LayerOf gives a place, ClickThickness makes its cell the
 * current one and TypeIntoCell edits that cell. The lookups of elements and materials go through
 * the global dmTormeli, so a project must be open first.
 */
#include "ConstructionEditing.h"

#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QPushButton>
#include <QTest>

TPirdItem *SampleFacade()
{
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            if (!item->IsInternal && item->OwnerEnvType == TParentEnveloppeType::evtp_wall)
                return item;
    return nullptr;
}

TMatSections SectionsOf(TPirdItem &item)
{
    TMatSections sections;
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(item.GetMatDB());
    EXPECT_NE(entry, nullptr);
    // An entry without a construction gives an empty result and no failure; an entry of another
    // type, or a string that cannot be read, fails the test.
    if (entry && entry->construction()) {
        EXPECT_TRUE(
            StrToConstruction(dmTormeli->MaterialList(), entry->construction()->Construction, sections));
    }
    return sections;
}

TMaterial *ShippedMaterial(const QString &name)
{
    TMaterialList &materials = *dmTormeli->MaterialList();
    for (int i = 0; i < materials.mctCount(); ++i) {
        TMaterial *m = materials.GetMct(i);
        // A material of the same name that is not locked is passed over.
        if (m->Locked() && m->TranslatedName() == name)
            return m;
    }
    return nullptr;
}

bool InConstructionEditor(TProgramEnvironment &env, const std::function<void(TfmEditMaterials &)> &act)
{
    // Yes to editing a copy.
    env.Form().Answers = {mrYes};
    bool seen = false;
    // This must come before the edit command, which holds the control until the editor closes: the
    // queued action runs inside the editor's own loop, and seen is final when the command returns.
    WhenShown<TfmEditMaterials>(
        [&env, act](TfmEditMaterials &f) {
            f.resize(1100, 760);
            WaitUntilDrawn(f);
            env.Form().Messages.clear();
            act(f);
            // Yes to losing the changes, unless act's OK stored them.
            if (f.isVisible()) {
                env.Form().Answers = {mrYes};
                f.bb__Cancel->click();
            }
        },
        &seen);
    env.Form().ElementCommands->acPird__ItemEditExecute();
    return seen;
}

TLayerPlace LayerOf(const TfmEditMaterials &editor, const QString &name)
{
    const TMatSections &s = editor.Sections();
    // The test for an empty list stands in the loop's condition because s[0] is read there too.
    for (int l = 0; !s.isEmpty() && l < s[0].layers.size(); ++l)
        if (s[0].layers[l].material && s[0].layers[l].material->TranslatedName().startsWith(name))
            return {0, l};
    return {};
}

QModelIndex ClickThickness(TfmEditMaterials &f, TLayerPlace place)
{
    const QModelIndex index = f.SectionsModel->IndexOf(place, colThickness);
    // The cell is scrolled into view before its rectangle is taken, or the click could land
    // outside the viewport.
    f.vtSections->scrollTo(index);
    QTest::mouseClick(f.vtSections->viewport(), Qt::LeftButton, {}, f.vtSections->visualRect(index).center());
    EXPECT_TRUE(WaitUntil([&] { return f.vtSections->currentIndex() == index; }, 5000));
    return index;
}

bool TypeIntoCell(TfmEditMaterials &f, const QModelIndex &index, const QString &text)
{
    QTest::keyClick(f.vtSections, Qt::Key_F2);
    auto *editor = qobject_cast<TNumericEdit *>(f.vtSections->indexWidget(index));
    if (!editor)
        return false;
    TypeOver(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit counts as finished when the cell's editor is gone; one still open after five
    // seconds gives false.
    return WaitUntil([&] { return !f.vtSections->indexWidget(index); }, 5000);
}
