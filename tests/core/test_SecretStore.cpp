// Secrets: this run's memory and the one warning without a store, and the
// desktop's store in a session that has none (as on a machine without a
// desktop): no crash, no wait, no secret lost for the run.

#include "support/FakeSecretStore.h"
#include "support/FakeUserPrompts.h"

#include "core/KeychainSecretStore.h"
#include "core/SecretStore.h"

#include <QObject>

#include <gtest/gtest.h>

TEST(SecretStore, SecretsAreReadOnceAndKeptWhereTheStoreAllows)
{
    FakeSecretStore store;
    FakeUserPrompts prompts;
    store.Secrets.insert(SecretKeyUpload, QStringLiteral("ftp"));
    EXPECT_EQ(ReadSecret(SecretKeyUpload), QStringLiteral("ftp"));
    EXPECT_EQ(ReadSecret(SecretKeyUpload), QStringLiteral("ftp"));
    EXPECT_EQ(ReadSecret(SecretKeyProxy), QString());
    EXPECT_EQ(store.Calls, (QStringList{QStringLiteral("read:upload"), QStringLiteral("read:proxy")}));

    KeepSecret(SecretKeyProxy, QStringLiteral("p"));
    EXPECT_EQ(store.Secrets.value(SecretKeyProxy), QStringLiteral("p"));
    KeepSecret(SecretKeyProxy, QString());
    EXPECT_FALSE(store.Secrets.contains(SecretKeyProxy));
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

TEST(SecretStore, WithoutAStoreNothingIsAskedTwiceAndTheUserIsToldOnce)
{
    // Nothing installed: the neutral store has no store.
    ForgetSecretsOfThisRun();
    FakeUserPrompts prompts;
    KeepSecret(SecretKeyProxy, QStringLiteral("one"));
    KeepSecret(SecretKeyUpload, QStringLiteral("two"));
    EXPECT_EQ(ReadSecret(SecretKeyProxy), QStringLiteral("one"));
    EXPECT_EQ(ReadSecret(SecretKeyUpload), QStringLiteral("two"));
    EXPECT_EQ(prompts.Texts(mtWarning).size(), 1);
    ForgetSecretsOfThisRun();
}

TEST(SecretStore, TheDesktopStoreOfASessionWithoutABusIsUnavailableAtOnce)
{
    // A bus that does not exist: the test never reaches a real store.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/varnok-test-bus");
    TKeychainSecretStore keychain(QStringLiteral("VarnokTest"), 5000);
    // A store that waited for an answer would turn the event loop meanwhile
    // and run this posted call.
    QObject context;
    bool waited = false;
    QMetaObject::invokeMethod(
        &context, [&waited] { waited = true; }, Qt::QueuedConnection);
    EXPECT_EQ(keychain.Read(SecretKeyProxy).Status, TSecretStatus::Unavailable);
    EXPECT_EQ(keychain.Write(SecretKeyProxy, QStringLiteral("x")).Status, TSecretStatus::Unavailable);
    EXPECT_EQ(keychain.Delete(SecretKeyProxy).Status, TSecretStatus::Unavailable);
    EXPECT_TRUE(keychain.KnownUnavailable());
    EXPECT_FALSE(waited);

    TScopedHost<ISecretStore> installed(keychain);
    ForgetSecretsOfThisRun();
    FakeUserPrompts prompts;
    KeepSecret(SecretKeyProxy, QStringLiteral("kept"));
    EXPECT_EQ(ReadSecret(SecretKeyProxy), QStringLiteral("kept"));
    EXPECT_EQ(prompts.Texts(mtWarning).size(), 1);
    ForgetSecretsOfThisRun();
}
