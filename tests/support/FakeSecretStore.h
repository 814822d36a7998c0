#pragma once

// A secret store in memory for tests, installed for its lifetime: the tests
// never reach the desktop's own store. Unavailable answers like a session
// without a store. Installing it (and removing it) forgets what the run knew
// of the secrets.

#include "core/SecretStore.h"

#include <QHash>
#include <QStringList>

class FakeSecretStore : public ISecretStore
{
  public:
    FakeSecretStore() { ForgetSecretsOfThisRun(); }
    ~FakeSecretStore() override { ForgetSecretsOfThisRun(); }
    FakeSecretStore(const FakeSecretStore &) = delete;
    FakeSecretStore &operator=(const FakeSecretStore &) = delete;

    QHash<QString, QString> Secrets;
    bool Unavailable = false;
    // "read:key", "write:key", "delete:key", in order.
    QStringList Calls;

    TSecretAnswer Read(const QString &key) override
    {
        Calls << QStringLiteral("read:") + key;
        if (Unavailable)
            return {};
        if (!Secrets.contains(key))
            return {TSecretStatus::NotFound, QString(), QString()};
        return {TSecretStatus::Ok, Secrets.value(key), QString()};
    }
    TSecretAnswer Write(const QString &key, const QString &value) override
    {
        Calls << QStringLiteral("write:") + key;
        if (Unavailable)
            return {};
        Secrets.insert(key, value);
        return {TSecretStatus::Ok, QString(), QString()};
    }
    TSecretAnswer Delete(const QString &key) override
    {
        Calls << QStringLiteral("delete:") + key;
        if (Unavailable)
            return {};
        return {Secrets.remove(key) ? TSecretStatus::Ok : TSecretStatus::NotFound, QString(), QString()};
    }

  private:
    TScopedHost<ISecretStore> FInstalled{*this};
};
