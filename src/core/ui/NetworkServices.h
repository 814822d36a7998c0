#pragma once

// The program's network features for the main window: the news check at
// start and the news page. Program upgrades and material library updates
// keep the stand-ins' do-nothing answers for now.

#include "core/ui/UpperServices.h"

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

    TNewsCheck &NewsCheck() { return *FNewsCheck; }

  private:
    QPointer<QWidget> FParent;
    std::unique_ptr<TNewsCheck> FNewsCheck;
};
