#pragma once

// The program's network features for the main window: the news check at
// start, the news page, the upgrade wizard and the material library updates.

#include "core/ui/UpperServices.h"

#include <QLockFile>
#include <QPointer>

class QWidget;
class TNewsCheck;

class TNetworkServices : public INetworkServices
{
  public:
    // parent: the window the news page opens over (may be nullptr).
    explicit TNetworkServices(QWidget *parent = nullptr);
    ~TNetworkServices() override;
    TNetworkServices(const TNetworkServices &) = delete;
    TNetworkServices &operator=(const TNetworkServices &) = delete;

    void CheckNews(QObject *context, std::function<void(bool)> done) override;
    // The news page of the active language, then today's day number as the
    // news last shown. Without WebSite: a message, no window, nothing
    // written.
    void ShowNews() override;
    // The material library update wizard with the site's addresses; the
    // libraries are not reloaded afterwards.
    void UpdateMaterialsDB() override;
    bool RunMatDBUpdate(const QString &indexUrl, const QString &otherUrl) override;

    // The upgrade wizard; true when the program must end so that the
    // updater can run (the upgrade lock is then held until the end).
    bool UpgradeApplication() override;

    TNewsCheck &NewsCheck() { return *FNewsCheck; }

  private:
    QPointer<QWidget> FParent;
    std::unique_ptr<TNewsCheck> FNewsCheck;
    std::unique_ptr<QLockFile> FUpgradeLock;
};
