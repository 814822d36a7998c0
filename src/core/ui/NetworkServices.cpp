/*
 * Forwards the main window's network requests to the news check, the news page and the two
 * wizards, passing FParent to each window; only the check object and an upgrade lock are kept
 * between calls.
 */
#include "core/ui/NetworkServices.h"

#include "core/ui/MatDBUpdateWizard.h"
#include "core/ui/NewsWindow.h"
#include "core/ui/UpgradeWizard.h"

#include "core/NetworkSettings.h"
#include "core/News.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"

#include <QWidget>

TNetworkServices::TNetworkServices(QWidget *parent)
    : FParent(parent), FNewsCheck(std::make_unique<TNewsCheck>())
{
}

TNetworkServices::~TNetworkServices() = default;

void TNetworkServices::CheckNews(QObject *context, std::function<void(bool)> done)
{
    // If context is destroyed before the answer comes, or was null, done is not called.
    QPointer<QObject> guard(context);
    FNewsCheck->Start([guard, done = std::move(done)](bool news) {
        if (guard)
            done(news);
    });
}

void TNetworkServices::ShowNews()
{
    QString address;
    if (!ServerAddress(NetworkKeyWebSite, NewsPagePath(AppTexts().ActiveLang()), address)) {
        WarnUser(NoServerConfiguredText(NetworkKeyWebSite));
        return;
    }
    ShowNewsPage(address, FParent);
    WriteNewsShown();
}

bool TNetworkServices::UpgradeApplication()
{
    TfmUpgrade wizard(FParent);
    SetUpProgramUpgrade(wizard);
    // Cancelled on its last page, the wizard started no updater: the
    // program has no reason to end.
    if (wizard.exec() != QDialog::Accepted || !wizard.RestartMode())
        return false;
    // Kept in a member because the wizard is destroyed on return.
    FUpgradeLock = wizard.Client().TakeLock();
    return true;
}

void TNetworkServices::UpdateMaterialsDB()
{
    ::RunMatDBUpdate(QString(), QString(), FParent);
}

bool TNetworkServices::RunMatDBUpdate(const QString &indexUrl, const QString &otherUrl)
{
    // The leading :: is required, as this member's name hides the free function.
    return ::RunMatDBUpdate(indexUrl, otherUrl, FParent);
}
