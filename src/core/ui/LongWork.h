#pragma once

// A long piece of work that runs on the user-interface thread and lets
// events through (a yearly calculation of the open project): while it runs
// the main window's actions are disabled, so that nothing closes, replaces
// or edits the project under it, and the window refuses to close. The
// actions enabled before are enabled again when the guard ends, however the
// work ends.

#include <QList>
#include <QPointer>

class QAction;
class QWidget;

class TLongWorkGuard
{
  public:
    // window: whose actions are disabled; may be nullptr.
    explicit TLongWorkGuard(QWidget *window);
    ~TLongWorkGuard();
    TLongWorkGuard(const TLongWorkGuard &) = delete;
    TLongWorkGuard &operator=(const TLongWorkGuard &) = delete;

    // True while a guard lives.
    static bool Running();

  private:
    QList<QPointer<QAction>> FDisabled;
};
