#pragma once

// What the constructions browser asks of the rest of the program beyond the
// material browser's host (material list, developer flag, options writes,
// translation): the stored options, the default calculation options, the
// construction editor, the material browser, the calculation options
// dialog, the construction report, the proxy settings, the library update,
// the reloading of the libraries and the catalogue pictures. While nothing
// is installed the program's main window and central data module answer;
// tests install fakes with TScopedHost.

#include "common/HostSlot.h"
#include "meImpacts/BaseDatatypes.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;
class TBasicMaterialDB;
struct TConstructionEditInfo;

class IConstructionsBrowserHost
{
  public:
    virtual ~IConstructionsBrowserHost() = default;
    static THostSlot<IConstructionsBrowserHost> &Slot();

    virtual QString GetConfString(const QString &ident, const QString &def, const QString &section) const = 0;
    virtual TPirdCalcOptions DefaultCalcOptions() const = 0;
    virtual void UpdateDefaultCalcOptions(const TPirdCalcOptions &options) = 0;
    // The construction editor; true when the user confirmed.
    virtual bool EditConstruction(QWidget *parent, const QString &title, TPirdCalcOptions &options,
                                  TConstructionEditInfo &info) = 0;
    virtual void ShowMaterialsDatabase(QWidget *parent) = 0;
    // The calculation options dialog without name; true on OK.
    virtual bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options) = 0;
    virtual void PrintMaterialDBReport(TBasicMaterialDB *entry, const QString &country, int variationIndex,
                                       const TPirdCalcOptions &options) = 0;
    virtual void EditProxyParams(QWidget *parent) = 0;
    // The library update wizard with its default addresses; true when some
    // library was stored.
    virtual bool RunMatDBUpdate(QWidget *parent) = 0;
    // Reads every library again (messages dropped).
    virtual void ReloadMaterials() = 0;
    // The folder of the catalogue pictures' cache.
    virtual QString CatalogueCacheFolder() const = 0;
    // Fetches one picture into cacheFile; done tells whether a picture is
    // there to be shown, and never comes once context is gone.
    virtual void DownloadCatalogueImage(QObject *context, const QString &address, const QString &cacheFile,
                                        std::function<void(bool)> done) = 0;
    // Every catalogue picture of the loaded libraries, through the progress
    // window.
    virtual void DownloadAllCatalogueImages(QWidget *parent) = 0;
    // The waiting window over a form, and its end.
    virtual void ShowWaiting(QWidget *owner) = 0;
    virtual void HideWaiting() = 0;
};

// The installed host, else the one over the program's window and data
// module.
IConstructionsBrowserHost &ConstructionsBrowserHost();
