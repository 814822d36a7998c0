/*
 * Keeps the program's secrets in the installed ISecretStore and remembers them in a cache for this
 * run. ReadSecret asks the store only for keys the cache lacks, while KeepSecret fills the cache
 * first and then writes to or deletes from the store, so both depend on the one TRunSecrets
 * object.
 */
#include "core/SecretStore.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"

#include <QHash>

namespace
{
// Each empty answer carries TSecretAnswer's initial status, Unavailable, so callers fall back to
// memory.
class TNoSecretStore : public ISecretStore
{
  public:
    TSecretAnswer Read(const QString &) override { return {}; }
    TSecretAnswer Write(const QString &, const QString &) override { return {}; }
    TSecretAnswer Delete(const QString &) override { return {}; }
};

struct TRunSecrets {
    // An empty value also stands for a key the store is known not to have.
    QHash<QString, QString> Known;
    bool Warned = false;
};

TRunSecrets &RunSecrets()
{
    static TRunSecrets secrets;
    return secrets;
}
} // namespace

THostSlot<ISecretStore> &ISecretStore::Slot()
{
    return StaticHostSlot<ISecretStore, TNoSecretStore>();
}

ISecretStore &SecretStore()
{
    return ISecretStore::Slot().Get();
}

QString ReadSecret(const QString &key)
{
    TRunSecrets &run = RunSecrets();
    const auto known = run.Known.constFind(key);
    if (known != run.Known.constEnd())
        return *known;
    const TSecretAnswer answer = SecretStore().Read(key);
    switch (answer.Status) {
    case TSecretStatus::Ok:
        run.Known.insert(key, answer.Value);
        return answer.Value;
    case TSecretStatus::NotFound:
        // Remembered as empty, so the store is not asked again for this key.
        run.Known.insert(key, QString());
        return {};
    case TSecretStatus::Unavailable:
    case TSecretStatus::Failed:
        // Nothing is remembered here: the next read asks the store again.
        break;
    }
    return {};
}

bool KeepSecret(const QString &key, const QString &value)
{
    TRunSecrets &run = RunSecrets();
    // Done before the store is asked, so later reads find the value even when the write fails.
    run.Known.insert(key, value);
    if (value.isEmpty()) {
        // Nothing to lose: a store that cannot delete has nothing this run
        // would read back.
        SecretStore().Delete(key);
        return true;
    }
    const TSecretAnswer answer = SecretStore().Write(key, value);
    if (answer.Status == TSecretStatus::Ok)
        return true;
    if (run.Warned)
        return false;
    run.Warned = true;
    WarnUser(
        AppTexts().Translate(QStringLiteral("SecretStoreUnavailable"),
                             QStringLiteral("Aucun trousseau de mots de passe n'est disponible : le mot de "
                                            "passe est gardé jusqu'à la fermeture du programme.")));
    return false;
}

void ForgetSecretsOfThisRun()
{
    RunSecrets() = TRunSecrets();
}
