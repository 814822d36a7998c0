#include "ConstructionEditing.h"

#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QPushButton>

TPirdItem *SampleFacade()
{
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            if (!item->IsInternal && item->OwnerEnvType == TParentEnveloppeType::evtp_wall)
                return item;
    return nullptr;
}

TMaterial *ShippedMaterial(const QString &name)
{
    TMaterialList &materials = *dmTormeli->MaterialList();
    for (int i = 0; i < materials.mctCount(); ++i) {
        TMaterial *m = materials.GetMct(i);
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
    WhenShown<TfmEditMaterials>(
        [&env, act](TfmEditMaterials &f) {
            f.resize(1100, 760);
            WaitUntilDrawn(f);
            env.Form().Messages.clear();
            act(f);
            // Yes to losing the changes.
            env.Form().Answers = {mrYes};
            f.bb__Cancel->click();
        },
        &seen);
    env.Form().ElementCommands->acPird__ItemEditExecute();
    return seen;
}
