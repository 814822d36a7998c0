#include "ui/materials/ConstructionsBrowserHost.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/LoadImages.h"
#include "ui/materials/MaterialBrowserHost.h"
#include "ui/materials/MaterialSearch.h"

#include "common/AppTexts.h"
#include "core/CatalogueImages.h"
#include "core/Folders.h"
#include "core/HttpClient.h"
#include "core/dmTormeli.h"
#include "core/ui/DialogLaunchers.h"
#include "core/ui/MainForm.h"
#include "core/ui/ProxyParamsDialog.h"
#include "core/ui/UpperServices.h"
#include "materials/MaterialList.h"

#include <QPointer>

namespace
{

TUpperServices WindowServices()
{
    // Chosen anew on each call, so a main window created later is picked up without any
    // registration.
    return fmMain ? fmMain->UpperServices() : StandInUpperServices();
}

// The program's main window and central data module, whichever exist.
class TProgramConstructionsBrowserHost final : public IConstructionsBrowserHost
{
  public:
    QString GetConfString(const QString &ident, const QString &def, const QString &section) const override
    {
        return dmTormeli ? dmTormeli->GetConfString(ident, def, section) : def;
    }
    TPirdCalcOptions DefaultCalcOptions() const override
    {
        return dmTormeli ? dmTormeli->DefaultPIRDopts() : TPirdCalcOptions();
    }
    void UpdateDefaultCalcOptions(const TPirdCalcOptions &options) override
    {
        // Without the data module the new defaults are dropped, and DefaultCalcOptions keeps
        // returning a default-constructed set.
        if (dmTormeli)
            dmTormeli->updateDefaultPirdOptions(options);
    }
    bool EditConstruction(QWidget *parent, const QString &title, TPirdCalcOptions &options,
                          TConstructionEditInfo &info) override
    {
        // A fresh local per call, so no choice made in one editor session carries over through it
        // to the next. It has to outlive the editor call, which is given services built on it.
        TProgramEditorChoices choices;
        return ::EditConstruction(title, options, info, ProgramEditorServices(choices, parent));
    }
    // The leading :: is essential: an unqualified call would find this method itself and recurse
    // without end.
    void ShowMaterialsDatabase(QWidget *parent) override { ::ShowMaterialsDatabase(parent); }
    bool EditPirdCalcOptionsNoName(TPirdCalcOptions &options) override
    {
        return WindowServices().Pages->EditPirdCalcOptionsNoName(options);
    }
    void PrintMaterialDBReport(TBasicMaterialDB *entry, const QString &country, int variationIndex,
                               const TPirdCalcOptions &options) override
    {
        // The report takes the main window by reference, so without one nothing is printed. Past
        // this test WindowServices() takes its services from that same window.
        if (fmMain)
            WindowServices().Results->PrintMaterialDBReport(*fmMain, entry, country, variationIndex, options);
    }
    void EditProxyParams(QWidget *parent) override
    {
        TProxyParams params;
        ::EditProxyParams(
            params, QString(),
            [](const QString &ident, const QString &def) { return AppTexts().Translate(ident, def); },
            parent);
    }
    // The parent goes unused; the network services are called without it.
    bool RunMatDBUpdate(QWidget *) override
    {
        return WindowServices().Network->RunMatDBUpdate(QString(), QString());
    }
    void ReloadMaterials() override
    {
        // Needed only as the argument of LoadMaterials; the texts gathered here are discarded on
        // return.
        QStringList messages;
        if (dmTormeli)
            dmTormeli->LoadMaterials(messages);
    }
    QString CatalogueCacheFolder() const override { return GetLibraryFolder(libfolder_cacheMCT); }
    void DownloadCatalogueImage(QObject *context, const QString &address, const QString &cacheFile,
                                std::function<void(bool)> done) override
    {
        // The client lives as long as the window asking for the picture.
        auto *client = new THttpClient(context);
        PrepareCatalogueClient(*client);
        ::DownloadCatalogueImage(*client, address, cacheFile, [client, done = std::move(done)](bool ok) {
            // deleteLater only queues the deletion for the event loop, so the client is not
            // destroyed in the middle of its own callback. It also keeps finished clients from
            // piling up under a context that lives on.
            client->deleteLater();
            done(ok);
        });
    }
    void DownloadAllCatalogueImages(QWidget *parent) override
    {
        // The list comes from the material browser's host, so a host installed there decides which
        // pictures are fetched here. No list, or a list without picture addresses, ends the call
        // before a progress window opens.
        const TMaterialList *list = MaterialBrowserHost().MaterialList();
        if (!list)
            return;
        QStringList urls, fileNames;
        CollectCatalogueImages(*list, ActiveMaterialLanguage(), urls, fileNames);
        if (!urls.isEmpty())
            ::DownloadImages(urls, fileNames, CatalogueCacheFolder(), false, parent);
    }
    void ShowWaiting(QWidget *owner) override { showWaitingForm(owner); }
    void HideWaiting() override { HideWaitingForm(); }
};

} // namespace

THostSlot<IConstructionsBrowserHost> &IConstructionsBrowserHost::Slot()
{
    return StaticHostSlot<IConstructionsBrowserHost, TProgramConstructionsBrowserHost>();
}

IConstructionsBrowserHost &ConstructionsBrowserHost()
{
    return IConstructionsBrowserHost::Slot().Get();
}
