#pragma once

// What a test brings to the projects library leaves with it: when the scope
// ends the sample is opened, and the entries that were not there when it
// began are removed and the library written.

#include "ProgramEnvironment.h"

#include "core/dmTormeli.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QSet>
#include <QString>

class TProjectsLibraryKept
{
  public:
    explicit TProjectsLibraryKept(TProgramEnvironment &env) : FEnv(env)
    {
        if (const TMaterialsDB *db = dmTormeli->MaterialList()->GetProjMaterialsDB(false))
            for (int i = 0; i < db->Count(); ++i)
                FIds.insert(db->GetMaterials(i)->id);
    }
    ~TProjectsLibraryKept()
    {
        // The open project may compute with them.
        FEnv.OpenSample();
        TMaterialList &list = *dmTormeli->MaterialList();
        TMaterialsDB *db = list.GetProjMaterialsDB(false);
        for (int i = db ? db->Count() - 1 : -1; i >= 0; --i) {
            TBasicMaterialDB *entry = db->GetMaterials(i);
            if (FIds.contains(entry->id))
                continue;
            list.RemoveMaterialDB(entry);
            delete entry;
            db->Modified = true;
        }
        list.SaveMaterialsDBList();
    }
    TProjectsLibraryKept(const TProjectsLibraryKept &) = delete;
    TProjectsLibraryKept &operator=(const TProjectsLibraryKept &) = delete;

  private:
    TProgramEnvironment &FEnv;
    QSet<QString> FIds;
};
