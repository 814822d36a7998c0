#pragma once

// What the data module keeps for the lower libraries and the LCA settings:
// the adapters through which those libraries reach it, and the lists it
// fills from the LCA reference data. Private to the data module's units.

#include "core/dmTormeli.h"

#include <QList>

#include <memory>
#include <vector>

class TMemTable;
class TPirdProject;
class TLCAMatInfo;

// The ids of the materials-database entries the project's items use (what
// the project's FillUsedMaterialsDB gathers); empty without a project.
QStringList UsedMaterialDBIdsOf(const TPirdProject *project);

struct TdmTormeli::TServices {
    explicit TServices(TdmTormeli *dm);
    ~TServices();
    TServices(const TServices &) = delete;
    TServices &operator=(const TServices &) = delete;

    // One adapter of the data module installed in its slot (texts, user
    // prompts, the lower libraries' hosts) for as long as it is kept.
    struct TInstalled {
        virtual ~TInstalled() = default;
    };
    std::vector<std::unique_ptr<TInstalled>> installed;

    // Owned objects of the LCA module's lists.
    QList<TLCAMatInfo *> lcaMatList;
    QList<TLCAMatInfo *> lcaVectorsList;
    // The LCA module's technical items of category 1.
    std::unique_ptr<TMemTable> mtAllTecs;

    // Where the open and save dialogs start.
    QString projectDialogFolder;

  private:
    TdmTormeli *FDm;
};
