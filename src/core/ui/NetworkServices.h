#pragma once

// The program's network features for the main window: the news check at
// start, the news page and the upgrade wizard. Material library updates
// keep the stand-in's do-nothing answer for now.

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

    // The upgrade wizard; true when the program must end so that the
    // updater can run (the upgrade lock is then held until the end).
    bool UpgradeApplication() override;

    TNewsCheck &NewsCheck() { return *FNewsCheck; }

  private:
    QPointer<QWidget> FParent;
    std::unique_ptr<TNewsCheck> FNewsCheck;
    std::unique_ptr<QLockFile> FUpgradeLock;
};
