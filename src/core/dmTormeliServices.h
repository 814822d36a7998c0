#pragma once

// What the data module keeps for the lower libraries and the LCA settings:
// the adapters through which those libraries reach it, and the lists it
// fills from the LCA reference data. Private to the data module's units.

#include "core/dmTormeli.h"

#include <QList>

#include <memory>

class IProjectHost;
class IMeteoHost;
class IPirdClimate;
class IMaterialAppCore;
class IMaterialAppOptions;
class ILCAMaterialReference;
class ILCAConstructionCore;
class IMaterialProjectHost;
class ILCAMessageSink;
class IProjectFileHost;
class TdmLCA;
class TMemTable;
class TLCAMatInfo;

struct TdmTormeli::TServices {
    explicit TServices(TdmTormeli *dm);
    ~TServices();
    TServices(const TServices &) = delete;
    TServices &operator=(const TServices &) = delete;

    // The LCA module is created after the data module: its message sink is
    // installed when the module first connects it.
    void InstallLCAMessageSink();

    std::unique_ptr<IProjectHost> projectHost;
    std::unique_ptr<IMeteoHost> meteoHost;
    std::unique_ptr<IPirdClimate> pirdClimate;
    std::unique_ptr<IMaterialAppCore> materialAppCore;
    std::unique_ptr<IMaterialAppOptions> materialAppOptions;
    std::unique_ptr<ILCAMaterialReference> lcaMaterialReference;
    std::unique_ptr<ILCAConstructionCore> lcaConstructionCore;
    std::unique_ptr<IMaterialProjectHost> materialProjectHost;
    std::unique_ptr<ILCAMessageSink> lcaMessageSink;
    std::unique_ptr<IProjectFileHost> projectFileHost;
    TdmLCA *lcaMessageSinkInstalledOn = nullptr;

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
