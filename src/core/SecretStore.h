#pragma once

// Secrets (the proxy password, the upload password) live in the desktop's
// secret store, never in a file, a log or a trace.
//
// The program installs the store of the desktop session (KeychainSecretStore.h);
// tests install fakes. While nothing is installed there is no store. Without
// a store a secret lives in memory for this run only, and the user is told so
// once per run.

#include "common/HostSlot.h"

#include <QString>

// Where the program keeps each of its secrets.
inline const QString SecretKeyProxy = QStringLiteral("proxy");
inline const QString SecretKeyUpload = QStringLiteral("upload");

enum class TSecretStatus {
    Ok,          // done; a read found the secret
    NotFound,    // a read or a deletion found nothing under the key
    Unavailable, // there is no store to ask
    Failed,      // the store refused (access denied, ...)
};

struct TSecretAnswer {
    TSecretStatus Status = TSecretStatus::Unavailable;
    QString Value; // of a read
    QString Error; // why it failed, for the user
};

class ISecretStore
{
  public:
    virtual ~ISecretStore() = default;
    static THostSlot<ISecretStore> &Slot();

    virtual TSecretAnswer Read(const QString &key) = 0;
    virtual TSecretAnswer Write(const QString &key, const QString &value) = 0;
    virtual TSecretAnswer Delete(const QString &key) = 0;
};

// The installed store, else the neutral one (always Unavailable). Never null.
ISecretStore &SecretStore();

// The secret of key: what this run already knows of it, else the store's
// answer (empty when it has none or there is no store).
QString ReadSecret(const QString &key);
// Keeps the secret of key (an empty value deletes it). When the store cannot
// take it, it lives in memory until the program ends and the user is warned
// ("SecretStoreUnavailable"), once per run. True when the store holds it.
bool KeepSecret(const QString &key, const QString &value);
// Forgets what this run knows of every secret and whether the user was
// warned (for a change of store).
void ForgetSecretsOfThisRun();
