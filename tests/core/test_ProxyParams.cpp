// The proxy settings: where "proxy.dat" is read and written, its stored form,
// the password kept in the secret store, the enciphered forms, and a request
// through a proxy with credentials.

#include "CoreTestFolders.h"
#include "NetworkTestSupport.h"

#include "support/FakeSecretStore.h"
#include "support/FakeUserPrompts.h"

#include "core/ProxyParams.h"

#include "common/Ciphers.h"
#include "common/Digests.h"

#include <QNetworkProxy>

namespace
{
// Builds a one-element settings document. The text is encoded as Latin-1, which agrees with the
// declared windows-1252 for letters such as ü; a character outside Latin-1 would be lost. The
// attributes go in verbatim, so a caller must escape quotes and ampersands itself.
QByteArray ProxyXml(const QString &root, const QString &attributes)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<") + root +
            QLatin1Char(' ') + attributes + QStringLiteral("/>"))
        .toLatin1();
}

class ProxyParamsTest : public ::testing::Test
{
  protected:
    // The three paths are listed in the order of the search. The roots are joined without a
    // separator, so each must already end in a slash.
    QString UserFile() const { return folders.UserRoot + QStringLiteral("Varnok/proxy.dat"); }
    QString CommonFile() const { return folders.CommonRoot + QStringLiteral("Varnok/proxy.dat"); }
    QString ProgramFile() const { return folders.Program + QStringLiteral("proxy.dat"); }

    CoreTestFolders folders{false};
    FakeSecretStore store;
    FakeUserPrompts prompts;
};
} // namespace

TEST_F(ProxyParamsTest, WithoutAFileTheDefaultsGoDirect)
{
    TProxyParams p;
    // A leftover value shows that a load which finds nothing still resets the structure, although
    // it returns false.
    p.server = QStringLiteral("stale");
    EXPECT_FALSE(LoadProxyParams(p));
    EXPECT_TRUE(p.server.isEmpty());
    EXPECT_EQ(p.port, 80);
    EXPECT_FALSE(p.BasicAuthentication);
    EXPECT_TRUE(p.username.isEmpty() && p.password.isEmpty());

    THttpClient client;
    // Starts non-empty, so the check below proves that ApplyProxyParams clears the text when there
    // is no proxy server.
    QString shown = QStringLiteral("x");
    ApplyProxyParams(client, p, shown);
    EXPECT_TRUE(shown.isEmpty());
    // NoProxy is stricter than Qt's DefaultProxy, which would still follow a proxy set for the
    // whole application.
    EXPECT_EQ(client.Proxy().type(), QNetworkProxy::NoProxy);
    EXPECT_TRUE(store.Calls.isEmpty());
}

TEST_F(ProxyParamsTest, ForeignOrBrokenFilesGiveTheDefaults)
{
    // Three ways to fail: well-formed XML under another root name, text that is no XML, and a tag
    // cut off before its end. In the last one server="p" is complete before the break, so a reader
    // that kept what it had parsed so far would return "p" instead of the defaults.
    const QByteArray files[] = {
        ProxyXml(QStringLiteral("Other"), QStringLiteral("server=\"p\" port=\"3128\"")),
        QByteArray("server=p\r\nport=3128\r\n"),
        QByteArray("<?xml version=\"1.0\"?><ProxyParams server=\"p\""),
    };
    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        CoreTestFolders::Write(UserFile(), bytes);
        TProxyParams p;
        EXPECT_FALSE(LoadProxyParams(p));
        EXPECT_TRUE(p.server.isEmpty());
        EXPECT_EQ(p.port, 80);
    }
}

// The files are added from the lowest rank to the highest. Each load therefore finds all the
// earlier files still in place and has to prefer the newest one.
TEST_F(ProxyParamsTest, TheUsersFileComesFirstThenTheCommonOneThenTheProgramFolder)
{
    CoreTestFolders::Write(ProgramFile(),
                           ProxyXml(QStringLiteral("ProxyParams"), QStringLiteral("server=\"program\"")));
    TProxyParams p;
    ASSERT_TRUE(LoadProxyParams(p));
    EXPECT_EQ(p.server, QStringLiteral("program"));
    CoreTestFolders::Write(CommonFile(),
                           ProxyXml(QStringLiteral("ProxyParams"), QStringLiteral("server=\"common\"")));
    ASSERT_TRUE(LoadProxyParams(p));
    EXPECT_EQ(p.server, QStringLiteral("common"));
    CoreTestFolders::Write(UserFile(),
                           ProxyXml(QStringLiteral("ProxyParams"), QStringLiteral("server=\"user\"")));
    ASSERT_TRUE(LoadProxyParams(p));
    EXPECT_EQ(p.server, QStringLiteral("user"));

    // Saving writes the user's place only.
    p.server = QStringLiteral("saved");
    // The other two files still hold their own server names afterwards, and the next load returns
    // "saved" because the user's file outranks them.
    SaveProxyParams(p);
    EXPECT_TRUE(CoreTestFolders::Read(CommonFile()).contains("common"));
    EXPECT_TRUE(CoreTestFolders::Read(ProgramFile()).contains("program"));
    ASSERT_TRUE(LoadProxyParams(p));
    EXPECT_EQ(p.server, QStringLiteral("saved"));
}

TEST_F(ProxyParamsTest, AttributesReadAsTheirTextsAllow)
{
    // A port is read with the blanks around it ignored, so " 3128 " gives 3128, while "abc" falls
    // back to 80. For the flag "-1", "1" and "True" mean true; "0", "false", an unknown word and a
    // missing attribute mean false.
    const struct {
        const char *attributes;
        int port;
        bool basic;
    } rows[] = {
        {"server=\"p\"", 80, false},
        {"server=\"p\" port=\"8080\" BasicAuthentication=\"-1\"", 8080, true},
        {"server=\"p\" port=\" 3128 \" BasicAuthentication=\"True\"", 3128, true},
        {"server=\"p\" port=\"abc\" BasicAuthentication=\"false\"", 80, false},
        {"server=\"p\" BasicAuthentication=\"1\"", 80, true},
        {"server=\"p\" BasicAuthentication=\"0\"", 80, false},
        {"server=\"p\" BasicAuthentication=\"maybe\"", 80, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.attributes);
        CoreTestFolders::Write(UserFile(),
                               ProxyXml(QStringLiteral("ProxyParams"), QString::fromLatin1(row.attributes)));
        TProxyParams p;
        // An unreadable attribute costs its own value alone: the file still counts as loaded and
        // the load returns true.
        ASSERT_TRUE(LoadProxyParams(p));
        EXPECT_EQ(p.port, row.port);
        EXPECT_EQ(p.BasicAuthentication, row.basic);
    }
}

TEST_F(ProxyParamsTest, ThePasswordGoesToTheStoreNeverIntoTheFile)
{
    TProxyParams p;
    p.server = QStringLiteral("proxy.example.org");
    p.port = 3128;
    // Unchecked: the credentials are still kept.
    p.BasicAuthentication = false;
    // The ü makes the user name depend on the encoding, both in the saved bytes and when it is
    // read back.
    p.username = QStringLiteral("jürg");
    p.password = QStringLiteral("s3cret");
    SaveProxyParams(p);
    const QByteArray saved = CoreTestFolders::Read(UserFile());
    // Compares the complete bytes, so a change in attribute order, line ends or encoding shows up
    // here too.
    EXPECT_GOLDEN("net/proxy_saved.dat", saved);
    // Checked apart from the reference file, so that a reference renewed with the password in it
    // would still fail.
    EXPECT_FALSE(saved.contains("s3cret"));
    EXPECT_EQ(store.Secrets.value(QStringLiteral("proxy")), QStringLiteral("s3cret"));

    // A new run asks the store.
    ForgetSecretsOfThisRun();
    // Drops the calls recorded by the save. The exact comparison below then sees the load alone,
    // which must read the store once and do nothing else.
    store.Calls.clear();
    TProxyParams read;
    ASSERT_TRUE(LoadProxyParams(read));
    EXPECT_EQ(read.server, p.server);
    EXPECT_EQ(read.port, 3128);
    EXPECT_FALSE(read.BasicAuthentication);
    EXPECT_EQ(read.username, p.username);
    EXPECT_EQ(read.password, QStringLiteral("s3cret"));
    EXPECT_EQ(store.Calls, QStringList{QStringLiteral("read:proxy")});

    // An empty password deletes the stored one.
    read.password.clear();
    // The user name is still set, so it is the empty password by itself that removes the entry.
    // The entry must be gone, not kept with an empty text.
    SaveProxyParams(read);
    EXPECT_FALSE(store.Secrets.contains(QStringLiteral("proxy")));
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

// Loading takes the password from the attribute without touching the store. The move happens in
// SaveProxyParams, which writes the file without the password and puts it into the store.
TEST_F(ProxyParamsTest, APasswordInAnOlderFileIsTakenAndMovesAtTheNextSave)
{
    CoreTestFolders::Write(UserFile(),
                           ProxyXml(QStringLiteral("ProxyParams"),
                                    QStringLiteral("server=\"p\" port=\"8080\" BasicAuthentication=\"-1\" "
                                                   "username=\"u\" password=\"inclear\"")));
    TProxyParams p;
    ASSERT_TRUE(LoadProxyParams(p));
    EXPECT_EQ(p.password, QStringLiteral("inclear"));
    EXPECT_TRUE(store.Calls.isEmpty());
    SaveProxyParams(p);
    EXPECT_FALSE(CoreTestFolders::Read(UserFile()).contains("inclear"));
    EXPECT_EQ(store.Secrets.value(QStringLiteral("proxy")), QStringLiteral("inclear"));
}

TEST_F(ProxyParamsTest, WithoutAStoreThePasswordLivesForThisRunAndTheUserIsToldOnce)
{
    store.Unavailable = true;
    TProxyParams p;
    p.server = QStringLiteral("p");
    p.username = QStringLiteral("u");
    p.password = QStringLiteral("first");
    SaveProxyParams(p);
    // The second save must replace the password kept in memory without repeating the warning.
    p.password = QStringLiteral("second");
    SaveProxyParams(p);
    // Two saves were made, yet the list must hold exactly one text.
    EXPECT_EQ(
        prompts.Texts(mtWarning),
        QStringList{QStringLiteral("Aucun trousseau de mots de passe n'est disponible : le mot de passe est "
                                   "gardé jusqu'à la fermeture du programme.")});
    EXPECT_FALSE(CoreTestFolders::Read(UserFile()).contains("second"));
    TProxyParams read;
    ASSERT_TRUE(LoadProxyParams(read));
    EXPECT_EQ(read.password, QStringLiteral("second"));

    // The next run has lost it.
    ForgetSecretsOfThisRun();
    // The structure still holds "second" from the load before, so the empty password shows that a
    // load overwrites it. The file itself is intact and the load still returns true.
    ASSERT_TRUE(LoadProxyParams(read));
    EXPECT_TRUE(read.password.isEmpty());
}

TEST_F(ProxyParamsTest, AKeyTextEnciphersTheFileAndReadsTheOlderFormToo)
{
    TProxyParams p;
    p.server = QStringLiteral("keyed");
    p.port = 8081;
    const QString key = QStringLiteral("Schlüssel");
    SaveProxyParams(p, key);
    const QByteArray bytes = CoreTestFolders::Read(UserFile());
    // Enough to show that the settings were not written as plain XML.
    EXPECT_FALSE(bytes.startsWith("<?xml"));
    TProxyParams read;
    ASSERT_TRUE(LoadProxyParams(read, key));
    EXPECT_EQ(read.server, QStringLiteral("keyed"));
    EXPECT_EQ(read.port, 8081);
    // Without the key the file is no settings document.
    EXPECT_FALSE(LoadProxyParams(read));

    // The older form: enciphered under the key text itself.
    const QByteArray plain =
        ProxyXml(QStringLiteral("ProxyParams"), QStringLiteral("server=\"older\" port=\"81\""));
    // LoadProxyParams gets the same key argument for both forms, so it must find out from the file
    // which one it has. Server and port differ from the first file, so values left over from it
    // could not pass.
    CoreTestFolders::Write(UserFile(), DESEncryptString(plain, key, false));
    ASSERT_TRUE(LoadProxyParams(read, key));
    EXPECT_EQ(read.server, QStringLiteral("older"));
    EXPECT_EQ(read.port, 81);
}

TEST_F(ProxyParamsTest, ARequestGoesThroughTheProxyWithItsCredentialsOrDirectWithout)
{
    TrustTestAuthority();
    TLoopbackHttpsServer server;
    ASSERT_TRUE(server.Listen());
    server.Answer(QStringLiteral("/via"), 200, "through");
    TLoopbackProxyStub proxy;
    ASSERT_TRUE(proxy.Listen());
    // The colon in the password is deliberate. Basic credentials are split at the first colon, so
    // "agent:pa:ss" still means the user "agent" with the password "pa:ss".
    proxy.RequireCredentials(QStringLiteral("agent"), QStringLiteral("pa:ss"));

    TProxyParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = proxy.Port();
    p.BasicAuthentication = true;
    p.username = QStringLiteral("agent");
    p.password = QStringLiteral("pa:ss");
    THttpClient client;
    QString shown;
    ApplyProxyParams(client, p, shown);
    EXPECT_EQ(shown, QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
    const THttpResult r = Fetch(client, server.Url(QStringLiteral("/via")));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value.Body, QByteArray("through"));
    ASSERT_FALSE(proxy.Connects().isEmpty());
    // An HTTPS request asks the proxy for a tunnel with CONNECT, whose target is the server's host
    // and not the path. The last attempt is examined because a client may first try without
    // credentials and repeat after a refusal.
    EXPECT_EQ(proxy.Connects().last().Target, server.Host().toLatin1());
    EXPECT_EQ(proxy.Connects().last().Authorization,
              QByteArray("Basic ") + QByteArray("agent:pa:ss").toBase64());
    EXPECT_EQ(proxy.Tunnels(), 1);

    // Without settings: straight to the server.
    THttpClient direct;
    ApplyProxyParams(direct, TProxyParams(), shown);
    // Counted before the direct request, so an unchanged number afterwards proves that it bypassed
    // the proxy. The server must have seen both requests, one from each client.
    const int connects = int(proxy.Connects().size());
    const THttpResult d = Fetch(direct, server.Url(QStringLiteral("/via")));
    EXPECT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(proxy.Connects().size(), connects);
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/via")).size(), 2);
}
