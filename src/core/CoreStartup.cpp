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

bool TCoreModules::Create()
{
    FErrorMessage.clear();
    Destroy();

    try {
        FTormeli = std::make_unique<TdmTormeli>();
    } catch (const EDicoNotLoaded &e) {
        // Without a dictionary there is nothing to translate the message
        // with. Nor are the program's prompts installed, which come with the
        // data module: the window shows the message itself.
        FErrorMessage = e.Message();
        MainFormHost().MessageDlg(FErrorMessage, mtError, mbOK, 0);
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
        ShowUserError(FErrorMessage);
        Destroy();
        return false;
    }

    FLCA = std::make_unique<TdmLCA>();
    dmLCA = FLCA.get();
    // The result formatting and the LCA texts of every library reach the
    // reference data through these seams.
    FLCA->Install();
    // What the reference data miss at start-up goes to the log: the user
    // hears of missing LCA data when a project connects them.
    const TScopedHost<IUserPrompts> toTheLog(IUserPrompts::Slot().Neutral());
    FLCA->Init(AppFolder() + QStringLiteral("LCA/"), AppFolder() + QStringLiteral("predim/"));
    return true;
}
