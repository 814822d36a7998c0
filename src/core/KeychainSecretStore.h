#pragma once

// The desktop session's secret store (the freedesktop secret service or the
// KDE wallet, through QtKeychain), under one service name for the program.
// Never the library's insecure fallback: a secret is stored there or nowhere.
//
// Each call waits for the store in a local event loop, so the windows keep
// answering, and gives up after a time-out. A session without a store (no
// D-Bus session bus, no secret service, a store that does not answer) is
// Unavailable, and stays so for the rest of the run without being asked
// again.

#include "core/SecretStore.h"

namespace QKeychain
{
class Job;
}

class TKeychainSecretStore : public ISecretStore
{
  public:
    explicit TKeychainSecretStore(const QString &service = QStringLiteral("Varnok"), int timeoutMs = 20000);

    TSecretAnswer Read(const QString &key) override;
    TSecretAnswer Write(const QString &key, const QString &value) override;
    TSecretAnswer Delete(const QString &key) override;

    bool KnownUnavailable() const { return FUnavailable; }

  private:
    // Runs the job (owned from here on) to its end or the time-out.
    TSecretAnswer Run(QKeychain::Job *job, bool isRead);
    bool SessionHasBus();

    QString FService;
    int FTimeout;
    bool FUnavailable = false;
};
