// The upgrade wizard's work against the loopback server: the index, the
// download with its retry, the digest check, the saved package and the
// updater hand-off with its lock.

#include "NetworkTestSupport.h"

#include "core/UpgradeClient.h"
#include "core/UpgradePackage.h"

#include "common/Digests.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>

namespace
{

void WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpgradeClientTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TrustTestAuthority();
        ASSERT_TRUE(server.Listen());
        TUpgradeSettings &s = client.Settings;
        s.AppV1 = 4;
        s.AppV2 = 0;
        s.AppBuild = 100;
        s.UpgradeURL = server.Url(QStringLiteral("/download/upgrades-Varnok/"));
        s.DataFolder = tmp.filePath(QStringLiteral("data/"));
        s.DownloadFolder = tmp.filePath(QStringLiteral("downloads"));
        s.LockFolder = tmp.filePath(QStringLiteral("run"));
        s.ProgramFile = tmp.filePath(QStringLiteral("program/Varnok"));
        WriteFile(s.ProgramFile, "program");
        client.ProgramFolderWritable = [this] { return writable; };
    }

    // A package: a data file, and the updater script when given.
    QByteArray Package(const QByteArray &updater = {})
    {
        WriteFile(tmp.filePath(QStringLiteral("pkg/dico.kbm")), "dico");
        QList<TPackageFile> files{{tmp.filePath(QStringLiteral("pkg/dico.kbm")), QStringLiteral("dico.kbm")}};
        if (!updater.isEmpty()) {
            WriteFile(tmp.filePath(QStringLiteral("pkg/update")), updater);
            files.append({tmp.filePath(QStringLiteral("pkg/update")), QStringLiteral("update")});
        }
        const QString zip = tmp.filePath(QStringLiteral("pkg.zip"));
        WriteUpgradePackage(zip, files);
        return ReadFile(zip);
    }

    static QByteArray IndexEntry(const QByteArray &name, int bld, const QByteArray &sha, int minbld = 0)
    {
        return "<upgrade name=\"" + name + "\" v1=\"4\" v2=\"0\" bld=\"" + QByteArray::number(bld) +
               "\" minbld=\"" + QByteArray::number(minbld) +
               "\" lastWrite=\"20240301140509\" beta=\"0\" date=\"20240301150000\"" +
               (sha.isNull() ? QByteArray() : " sha256=\"" + sha + "\"") + "><info>fr</info></upgrade>";
    }

    void FetchIndex()
    {
        bool done = false;
        client.FetchIndex(false, false, [&done] { done = true; });
        ASSERT_TRUE(WaitUntil([&] { return done; }, 20000));
    }

    TUpgradeDownload Download(const TUpgradeInfo &info)
    {
        std::optional<TUpgradeDownload> answer;
        client.Download(info, [&answer](const TUpgradeDownload &d) { answer = d; });
        EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }, 20000));
        return answer.value_or(TUpgradeDownload{});
    }

    static TUpgradeInfo Info(const QString &name, const QByteArray &sha)
    {
        TUpgradeInfo info;
        info.filename = name;
        info.sha256 = QString::fromLatin1(sha);
        return info;
    }

    bool DownloadFolderEmpty() const { return QDir(client.Settings.DownloadFolder).isEmpty(); }

    QTemporaryDir tmp;
    TLoopbackHttpsServer server;
    TUpgradeClient client;
    bool writable = false;
};

} // namespace

TEST_F(UpgradeClientTest, TheIndexAddress)
{
    client.Settings.UpgradeURL = QStringLiteral("https://h/download/upgrades-Varnok");
    EXPECT_EQ(client.IndexAddress(),
              QStringLiteral("https://h/download/upgrades-Varnok/Varnok-upgrades.xml"));
    client.Settings.UpgradeURL = QStringLiteral("https://h/dl/");
    EXPECT_EQ(client.IndexAddress(), QStringLiteral("https://h/dl/Varnok-upgrades.xml"));
    client.Settings.UpgradeURLIndex = QStringLiteral("https://h/dl/");
    EXPECT_EQ(client.IndexAddress(), QStringLiteral("https://h/dl/Varnok-upgrades.xml"));
    client.Settings.UpgradeURLIndex = QStringLiteral("https://i/other.xml");
    EXPECT_EQ(client.IndexAddress(), QStringLiteral("https://i/other.xml"));
}

TEST_F(UpgradeClientTest, FetchesTheIndexWithTheFixedIdentification)
{
    server.Answer(
        QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), 200,
        "<upgrades>" + IndexEntry("old.zip", 99, "") + IndexEntry("new.zip", 101, "") +
            "<upgrade name=\"bad.zip\" v1=\"x\" lastWrite=\"20240301140509\" date=\"20240301150000\"/>"
            "</upgrades>");
    FetchIndex();
    EXPECT_EQ(client.LastResult(), 200);
    ASSERT_EQ(client.Packages().size(), 1);
    EXPECT_EQ(client.Packages().at(0).info.filename, QStringLiteral("new.zip"));
    ASSERT_EQ(client.BadEntries().size(), 1);
    EXPECT_TRUE(client.BadEntries().at(0).startsWith(QStringLiteral("bad.zip")));
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(
        server.Requests().at(0).Header("user-agent").startsWith("Mozilla/5.0 (Windows; U; Windows NT 5.1"));
}

TEST_F(UpgradeClientTest, TheTwoNetworkErrorTexts)
{
    FetchIndex(); // unscripted: 404
    EXPECT_EQ(client.LastResult(), 404);
    EXPECT_TRUE(client.Packages().isEmpty());
    const QString web = client.NetworkErrorText();
    EXPECT_TRUE(
        web.startsWith(QStringLiteral("Une erreur est survenue lors de la connexion au serveur de mise à jour"
                                      "\r\n\r\nLe serveur de mise à jour a répondue avec l'erreur: 404")))
        << web.toStdString();
    EXPECT_FALSE(web.contains(QStringLiteral("proxy")));

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    client.Settings.UpgradeURL = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    FetchIndex();
    EXPECT_LT(client.LastResult(), 0);
    const QString net = client.NetworkErrorText();
    EXPECT_TRUE(net.contains(QStringLiteral("\r\n\r\nvotre système a raporté l'erreur réseau: ")))
        << net.toStdString();
    EXPECT_TRUE(
        net.endsWith(QStringLiteral("Contactez votre gestionaire du réseau informatique.\r\n- Le protocole "
                                    "utilisé par cette connexion est le protocole HTTPS sur le port 443.")))
        << net.toStdString();
    // The English column.
    client.Texts.SelfTranslate(QStringLiteral("en"));
    EXPECT_TRUE(client.NetworkErrorText().startsWith(QStringLiteral("There was an error")));
    EXPECT_EQ(client.Texts.LangText(), QStringLiteral("en"));
}

TEST_F(UpgradeClientTest, APackageMissingOnTheDownloadHostIsFetchedBesideTheIndex)
{
    client.Settings.BinaryUpgradeURL = server.Url(QStringLiteral("/files/"));
    const QByteArray zip = Package();
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, zip);
    const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), SHA256OfString(zip, 1)));
    EXPECT_EQ(d.Outcome, TUpgradeOutcome::Saved) << d.Error.toStdString();
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/files/p.zip")).size(), 1);
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/download/upgrades-Varnok/p.zip")).size(), 1);
    // The verified bytes under the entry's name, the program folder being
    // read-only.
    EXPECT_EQ(client.SavedFile(), client.Settings.DownloadFolder + QStringLiteral("/p.zip"));
    EXPECT_EQ(ReadFile(client.SavedFile()), zip);
    EXPECT_FALSE(client.RestartMode());
    EXPECT_FALSE(QFile::exists(client.UpdaterFile()));
}

TEST_F(UpgradeClientTest, AMissingOrWrongDigestKeepsNothing)
{
    writable = true;
    const QByteArray zip = Package("#!/bin/sh\n");
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, zip);
    const struct {
        QByteArray sha;
        const char *text;
    } rows[] = {
        {QByteArray(), "Cette mise à jour n'a pas d'empreinte SHA-256 : elle ne peut pas être installée."},
        {SHA256OfString(QByteArray("other"), 1), "Le fichier téléchargé ne correspond pas à son empreinte "
                                                 "SHA-256 : il a été supprimé, rien n'a été modifié."},
    };
    for (const auto &row : rows) {
        const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), row.sha));
        EXPECT_EQ(d.Outcome, TUpgradeOutcome::Failed);
        EXPECT_FALSE(d.NetworkError);
        EXPECT_EQ(d.Error, QString::fromUtf8(row.text));
        EXPECT_FALSE(QFile::exists(client.PackageFile()));
        EXPECT_FALSE(QFile::exists(client.UpdaterFile()));
        EXPECT_TRUE(DownloadFolderEmpty());
        EXPECT_FALSE(client.RestartMode());
    }
}

TEST_F(UpgradeClientTest, AFailedDownloadGivesTheNetworkText)
{
    const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), "00"));
    EXPECT_EQ(d.Outcome, TUpgradeOutcome::Failed);
    EXPECT_TRUE(d.NetworkError);
    EXPECT_TRUE(d.Error.contains(QStringLiteral("404")));
    EXPECT_FALSE(QFile::exists(client.PackageFile()));
}

TEST_F(UpgradeClientTest, TheUpdaterGetsItsFourArgumentsAndTheLockIsHeld)
{
    writable = true;
    client.Texts.SelfTranslate(QStringLiteral("fr"));
    const QByteArray zip = Package("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$PWD/args.txt\"\n");
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, zip);
    const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), SHA256OfString(zip, 1)));
    ASSERT_EQ(d.Outcome, TUpgradeOutcome::Restart) << d.Error.toStdString();
    EXPECT_TRUE(client.RestartMode());
    EXPECT_TRUE(QFileInfo(client.UpdaterFile()).isExecutable());
    EXPECT_TRUE(DownloadFolderEmpty());

    QLockFile other(client.LockFileName());
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));

    ASSERT_TRUE(client.StartUpdater());
    const QString args = client.Settings.DataFolder + QStringLiteral("args.txt");
    const QString expected = client.LockFileName() + QLatin1Char('\n') + client.Settings.ProgramFile +
                             QLatin1Char('\n') + client.Settings.DataFolder + QStringLiteral("\nfr\n");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(args).size() > 0; }, 10000));
    // The updater writes its arguments as it likes: the whole list, waited for.
    EXPECT_TRUE(WaitUntil([&] { return QString::fromUtf8(ReadFile(args)) == expected; }, 10000));
    EXPECT_EQ(QString::fromUtf8(ReadFile(args)), expected);

    // Handed over, the lock stays held by its new owner.
    auto lock = client.TakeLock();
    ASSERT_TRUE(lock);
    EXPECT_FALSE(other.tryLock(0));
    lock.reset();
    EXPECT_TRUE(other.tryLock(0));
}

TEST_F(UpgradeClientTest, ALockHeldElsewhereOrAnUpdaterThatCannotStart)
{
    writable = true;
    const QByteArray zip = Package("#!/bin/sh\nexit 0\n");
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, zip);
    QDir().mkpath(client.Settings.LockFolder);
    {
        QLockFile held(client.LockFileName());
        held.setStaleLockTime(0);
        ASSERT_TRUE(held.tryLock(0));
        const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), SHA256OfString(zip, 1)));
        EXPECT_EQ(d.Outcome, TUpgradeOutcome::Failed);
        EXPECT_TRUE(d.Error.startsWith(QStringLiteral("Impossible d'executer la mise à jour: quittez")));
        EXPECT_FALSE(client.RestartMode());
    }
    const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), SHA256OfString(zip, 1)));
    ASSERT_EQ(d.Outcome, TUpgradeOutcome::Restart) << d.Error.toStdString();
    QFile::remove(client.UpdaterFile());
    EXPECT_FALSE(client.StartUpdater());
    EXPECT_FALSE(client.RestartMode());
}

// An index or a package cut after "200 OK" is the network's failure, told
// with the network's text: never "you already have the latest version",
// never a file error, and nothing of it is kept.
TEST_F(UpgradeClientTest, AnswersCutAfterTheirStatusReadAsNetworkFailures)
{
    const QByteArray zip = Package();
    const QByteArray index = "<upgrades>" + IndexEntry("p.zip", 101, SHA256OfString(zip, 1)) + "</upgrades>";
    TScriptedAnswer cutIndex;
    cutIndex.Body = index;
    cutIndex.CutAfter = index.size() / 2;
    server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), cutIndex);
    FetchIndex();
    EXPECT_LT(client.LastResult(), 0);
    EXPECT_FALSE(client.IndexRead());
    EXPECT_TRUE(client.Packages().isEmpty());
    const QString text = client.NetworkErrorText();
    EXPECT_TRUE(text.contains(QStringLiteral("votre système a raporté l'erreur réseau: La connexion a été "
                                             "coupée avant la fin de la réponse")))
        << text.toStdString();

    TScriptedAnswer cutPackage;
    cutPackage.Body = zip;
    cutPackage.CutAfter = zip.size() / 2;
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), cutPackage);
    const TUpgradeDownload d = Download(Info(QStringLiteral("p.zip"), SHA256OfString(zip, 1)));
    EXPECT_EQ(d.Outcome, TUpgradeOutcome::Failed);
    EXPECT_TRUE(d.NetworkError);
    EXPECT_EQ(d.Error, client.NetworkErrorText());
    EXPECT_TRUE(d.Error.contains(QStringLiteral("coupée avant la fin"))) << d.Error.toStdString();
    EXPECT_FALSE(QFile::exists(client.PackageFile()));
    EXPECT_TRUE(DownloadFolderEmpty());

    // A package past its cap or its deadline fails the same way.
    client.Http().SetLimits(THttpKind::Package, {zip.size() - 1, 60000});
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, zip);
    const TUpgradeDownload large = Download(Info(QStringLiteral("p.zip"), SHA256OfString(zip, 1)));
    EXPECT_TRUE(large.NetworkError);
    EXPECT_TRUE(large.Error.contains(QStringLiteral("dépasse la taille permise")))
        << large.Error.toStdString();
    EXPECT_FALSE(QFile::exists(client.PackageFile()));
}

// A whole answer that is no index is the server's failure too.
TEST_F(UpgradeClientTest, AnUnreadableIndexIsAFailureNotNews)
{
    server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), 200,
                  "<upgrades><upgrade name=\"a.zip\"");
    FetchIndex();
    EXPECT_EQ(client.LastResult(), 200);
    EXPECT_TRUE(client.IndexUnreadable());
    EXPECT_FALSE(client.IndexRead());
    EXPECT_TRUE(client.NetworkErrorText().startsWith(
        QStringLiteral("Une erreur est survenue lors de la connexion au serveur de mise à jour\r\n\r\nLe "
                       "serveur de mise à jour a répondue avec l'erreur: ")));

    server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), 200, "<upgrades/>");
    FetchIndex();
    EXPECT_TRUE(client.IndexRead());
}
