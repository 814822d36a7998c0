#include "core/CoreStartup.h"

#include "core/Folders.h"
#include "core/MainFormHost.h"
#include "core/dmTormeli.h"

#include "common/FileUtils.h"
#include "meImpacts/dmECCCbat.h"
#include "meImpacts/dmLCA.h"

TCoreModules::TCoreModules() = default;

TCoreModules::~TCoreModules()
{
    Destroy();
}

void TCoreModules::Destroy()
{
    if (FLCA && dmLCA == FLCA.get())
        dmLCA = nullptr;
    FLCA.reset();
    if (FECCCbat && dmECCCbat == FECCCbat.get())
        dmECCCbat = nullptr;
    FECCCbat.reset();
    FTormeli.reset();
}

bool TCoreModules::Create(IMainFormHost *Host)
{
    IMainFormHost &host = Host ? *Host : DefaultMainFormHost();
    FErrorMessage.clear();
    Destroy();

    try {
        FTormeli = std::make_unique<TdmTormeli>(Host);
    } catch (const EDicoNotLoaded &e) {
        // Without a dictionary there is nothing to translate the message with.
        FErrorMessage = e.Message();
        host.MessageDlg(FErrorMessage, mtError, mbOK, 0);
        Destroy();
        return false;
    }

    FECCCbat = std::make_unique<TdmECCCbat>();
    dmECCCbat = FECCCbat.get();
    try {
        FECCCbat->DataModuleCreate(AppFolder());
    } catch (const EFileError &e) {
        FErrorMessage =
            FTormeli->Translate(
                QStringLiteral("ECCCbatNotLoaded"),
                QStringLiteral("Le tableau des éléments de coût (eCCC-Bât) n'a pas pu être chargé:")) +
            QLatin1Char('\n') + e.message();
        host.MessageDlg(FErrorMessage, mtError, mbOK, 0);
        Destroy();
        return false;
    }

    FLCA = std::make_unique<TdmLCA>();
    dmLCA = FLCA.get();
    FLCA->Init(AppFolder() + QStringLiteral("LCA/"), AppFolder() + QStringLiteral("predim/"));
    return true;
}
