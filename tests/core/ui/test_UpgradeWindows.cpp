// The upgrade wizard and the packaging tool offscreen: the choices, the
// messages, the saved package and its folder, the updater hand-off; the
// package and index the tool writes, its list of entries, and its uploads
// to a loopback FTPS stub with the stored credentials, never showing the
// password. End to end, the wizard fetches what the tool made.

#include "core/ui/PrepareUpgrade.h"
#include "core/ui/UpgradeWizard.h"

#include "support/FakeSecretStore.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/HttpClient.h"
#include "core/UpgradePackage.h"
#include "core/UpgradeUpload.h"

#include "common/Clock.h"
#include "common/Digests.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

void Trust()
{
    static const bool trusted = AddTrustedCaCertificates(TestCaFile());
    ASSERT_TRUE(trusted);
    TFtpTransfer::SetExtraCaFile(TestCaFile());
}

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

class FixedClock : public IClock
{
  public:
    QDateTime Now() const override { return QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)); }
};

QSslConfiguration ServerTls()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(ReadFile(TestServerCertificateFile()), QSsl::Pem));
    conf.setPrivateKey(QSslKey(ReadFile(TestServerKeyFile()), QSsl::Rsa, QSsl::Pem));
    return conf;
}

// An FTP server over implicit TLS on 127.0.0.1, passive data connections
// encrypted too: enough of the protocol for an upload and a deletion.
class TFtpsStub : public QObject
{
  public:
    TFtpsStub()
    {
        FControl.setSslConfiguration(ServerTls());
        FData.setSslConfiguration(ServerTls());
        connect(&FControl, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = FControl.nextPendingConnection())
                Serve(s);
        });
        connect(&FData, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = FData.nextPendingConnection())
                TakeData(s);
        });
    }
    bool Listen()
    {
        return FControl.listen(QHostAddress::LocalHost) && FData.listen(QHostAddress::LocalHost);
    }
    quint16 Port() const { return FControl.serverPort(); }

    QString User, Password;
    QStringList Commands;
    QHash<QString, QByteArray> Stored;
    QStringList Deleted;

  private:
    void Serve(QTcpSocket *s)
    {
        s->setParent(this);
        s->write("220 stub\r\n");
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            while (s->canReadLine()) {
                const QString line = QString::fromUtf8(s->readLine()).trimmed();
                const QString verb = line.section(QLatin1Char(' '), 0, 0).toUpper();
                const QString arg = line.section(QLatin1Char(' '), 1);
                Commands << (verb == QLatin1String("PASS") ? QStringLiteral("PASS") : line);
                if (verb == QLatin1String("USER")) {
                    User = arg;
                    s->write("331 password\r\n");
                } else if (verb == QLatin1String("PASS")) {
                    Password = arg;
                    s->write("230 in\r\n");
                } else if (verb == QLatin1String("PWD")) {
                    s->write("257 \"/\"\r\n");
                } else if (verb == QLatin1String("CWD")) {
                    FFolder = arg;
                    s->write("250 ok\r\n");
                } else if (verb == QLatin1String("EPSV")) {
                    s->write("229 Entering Extended Passive Mode (|||" +
                             QByteArray::number(FData.serverPort()) + "|)\r\n");
                } else if (verb == QLatin1String("PASV")) {
                    const quint16 p = FData.serverPort();
                    s->write("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(p / 256) + "," +
                             QByteArray::number(p % 256) + ")\r\n");
                } else if (verb == QLatin1String("STOR")) {
                    FStoring = FFolder + QLatin1Char('/') + arg;
                    FControlOfStore = s;
                    s->write("150 go\r\n");
                    FinishStore();
                } else if (verb == QLatin1String("DELE")) {
                    Deleted << FFolder + QLatin1Char('/') + arg;
                    s->write("250 deleted\r\n");
                } else if (verb == QLatin1String("QUIT")) {
                    s->write("221 bye\r\n");
                    s->disconnectFromHost();
                } else if (verb == QLatin1String("SIZE") || verb == QLatin1String("MDTM") ||
                           verb == QLatin1String("REST")) {
                    s->write("550 no\r\n");
                } else {
                    s->write("200 ok\r\n");
                }
            }
        });
    }
    void TakeData(QTcpSocket *s)
    {
        s->setParent(this);
        FDataSocket = s;
        FDataBytes.clear();
        FDataClosed = false;
        connect(s, &QTcpSocket::readyRead, this, [this, s] { FDataBytes += s->readAll(); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            FDataBytes += s->readAll();
            FDataClosed = true;
            FinishStore();
        });
    }
    void FinishStore()
    {
        if (FStoring.isEmpty() || !FDataClosed || FControlOfStore == nullptr)
            return;
        Stored.insert(FStoring, FDataBytes);
        FStoring.clear();
        FDataClosed = false;
        FControlOfStore->write("226 stored\r\n");
    }

    QSslServer FControl, FData;
    QString FFolder;
    QString FStoring;
    QTcpSocket *FControlOfStore = nullptr;
    QTcpSocket *FDataSocket = nullptr;
    QByteArray FDataBytes;
    bool FDataClosed = false;
};

// A program folder with a few files, a destination with an empty index.
class PackagingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Trust();
        base = tmp.filePath(QStringLiteral("program/"));
        dest = tmp.filePath(QStringLiteral("dest/"));
        WriteFile(base + QStringLiteral("Varnok"), "program");
        WriteFile(base + QStringLiteral("mct/CEN.cel"), "cel");
        WriteFile(base + QStringLiteral("dico.kbm"), "dico");
        WriteFile(dest + QStringLiteral("A-upgrades.xml"), QByteArray());
        tool.SetDestination(dest);
        tool.SetUpgradeInformation(QStringLiteral("A"), 3, 5, 120, 4);
        tool.SetRelativePath(base);
        tool.LoadIndex();
    }

    FixedClock clock;
    TScopedHost<IClock> installedClock{clock};
    FakeSecretStore store;
    FakeUserPrompts prompts;
    QTemporaryDir tmp;
    QString base, dest;
    TfmPrepareUpgrade tool;
};

} // namespace

TEST_F(PackagingTest, CreatesThePackageAndItsEntryWithTheDigest)
{
    tool.AddFile(base + QStringLiteral("mct/CEN.cel"), QString());
    tool.AddFile(base + QStringLiteral("dico.kbm"), QString());
    tool.AddFile(base + QStringLiteral("mct/CEN.cel"), QString()); // dropped twice
    tool.AddFile(base + QStringLiteral("Varnok"), QString());
    EXPECT_EQ(tool.FileCount(), 3);
    tool.NewInfos.at(0)->setPlainText(QStringLiteral("Corrections"));
    tool.NewInfos.at(2)->setPlainText(QStringLiteral("Fixes"));
    tool.seMinBuild->setValue(110);
    tool.CreateIt();

    const QString package = dest + QStringLiteral("A.3.5.120.20240301.140509.zip");
    EXPECT_EQ(tool.LastPackage(), package);
    // Sorted on the source path; the sub-folder kept.
    EXPECT_EQ(UpgradePackageEntries(package),
              QList<QString>(
                  {QStringLiteral("Varnok"), QStringLiteral("dico.kbm"), QStringLiteral("mct/CEN.cel")}));

    const auto index = TUpgradesXML::createFromFile(tool.IndexFile());
    ASSERT_EQ(index->Count(), 1);
    const TUpgradeInfo info = index->GetUpgrade(0);
    EXPECT_EQ(info.filename, QStringLiteral("A.3.5.120.20240301.140509.zip"));
    EXPECT_EQ(info.minBld, 110);
    EXPECT_FALSE(info.beta);
    EXPECT_EQ(info.sha256, QString::fromLatin1(SHA256OfFile(package, 1)));
    EXPECT_EQ(index->GetInfos(0),
              QStringList({QStringLiteral("Corrections"), QString(), QStringLiteral("Fixes"), QString()}));
    EXPECT_TRUE(tool.LogText().startsWith(QStringLiteral("2024.03.01 14:05:09 start process")));
    EXPECT_TRUE(tool.LogText().contains(QStringLiteral("Compressing mct/CEN.cel")));
    EXPECT_TRUE(tool.LogText().endsWith(QStringLiteral("process terminated")));

    // The list, then the descriptions edited and applied.
    ASSERT_EQ(tool.lvUpgrades->topLevelItemCount(), 1);
    const QTreeWidgetItem *line = tool.lvUpgrades->topLevelItem(0);
    EXPECT_EQ(line->text(0), QStringLiteral("3.5"));
    EXPECT_EQ(line->text(2), QStringLiteral("2024.03.01 14:05:09"));
    EXPECT_FALSE(line->text(4).isEmpty());
    tool.SelectEntry(0);
    EXPECT_EQ(tool.OldInfos.at(0)->toPlainText(), QStringLiteral("Corrections"));
    EXPECT_TRUE(tool.OldInfos.at(1)->isEnabled());
    tool.OldInfos.at(1)->setPlainText(QStringLiteral("Korrekturen"));
    tool.ApplyInfos();
    EXPECT_EQ(TUpgradesXML::createFromFile(tool.IndexFile())->GetInfos(0).at(1),
              QStringLiteral("Korrekturen"));
}

TEST_F(PackagingTest, DeletingWithoutTheUploadTouchesOnlyTheLocalFileAndEntry)
{
    tool.AddFile(base + QStringLiteral("dico.kbm"), QString());
    tool.CreateIt();
    ASSERT_TRUE(QFile::exists(tool.LastPackage()));
    EXPECT_FALSE(tool.ckFTP->isChecked());
    tool.SelectEntry(0);
    prompts.Answers = {mrYes};
    tool.DeleteSelected();
    ASSERT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts.at(0).Text,
              QStringLiteral("would you like to delete upgrade\r\nA.3.5.120.20240301.140509.zip"));
    EXPECT_FALSE(QFile::exists(tool.LastPackage()));
    EXPECT_EQ(TUpgradesXML::createFromFile(tool.IndexFile())->Count(), 0);
    EXPECT_TRUE(store.Calls.isEmpty());
}

TEST_F(PackagingTest, UploadAndDeleteReachTheFtpsLocationWithTheStoredCredentials)
{
    TFtpsStub ftp;
    ASSERT_TRUE(ftp.Listen());
    const QString location = QStringLiteral("ftps://dev:s3cret@127.0.0.1:%1/up/").arg(ftp.Port());
    tool.SetFTPUrl(location);
    EXPECT_TRUE(tool.ckFTP->isChecked());
    EXPECT_EQ(tool.edFTP->text(), QStringLiteral("ftps://dev@127.0.0.1:%1/up/").arg(ftp.Port()));
    EXPECT_EQ(store.Secrets.value(QStringLiteral("upload")), QStringLiteral("s3cret"));

    tool.AddFile(base + QStringLiteral("dico.kbm"), QString());
    tool.CreateIt();
    const QString name = QFileInfo(tool.LastPackage()).fileName();
    // Creating does not upload.
    EXPECT_TRUE(ftp.Stored.isEmpty());
    ASSERT_TRUE(tool.FtpTransferUpgrade(name, 0)) << tool.LogText().toStdString();
    EXPECT_EQ(ftp.User, QStringLiteral("dev"));
    EXPECT_EQ(ftp.Password, QStringLiteral("s3cret"));
    EXPECT_EQ(ftp.Stored.value(QStringLiteral("up/") + name), ReadFile(tool.LastPackage()))
        << ftp.Commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tool.LogText().contains(QStringLiteral("FTP transfer start")));
    EXPECT_TRUE(tool.LogText().contains(QStringLiteral("FTP Done")));

    tool.SelectEntry(0);
    prompts.Answers = {mrYes};
    tool.DeleteSelected();
    EXPECT_TRUE(WaitUntil([&] { return !ftp.Deleted.isEmpty(); }, 5000))
        << ftp.Commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ftp.Deleted.value(0).endsWith(name));
    EXPECT_FALSE(QFile::exists(tool.LastPackage()));

    // A password typed into the edit goes to the store as well.
    tool.edFTP->setText(QStringLiteral("ftp://dev:typed@127.0.0.1:%1/").arg(ftp.Port()));
    emit tool.edFTP->editingFinished();
    EXPECT_EQ(tool.edFTP->text(), QStringLiteral("ftp://dev@127.0.0.1:%1/").arg(ftp.Port()));
    EXPECT_EQ(store.Secrets.value(QStringLiteral("upload")), QStringLiteral("typed"));
    EXPECT_FALSE(tool.LogText().contains(QStringLiteral("s3cret")));
    for (const auto &p : prompts.Prompts)
        EXPECT_FALSE(p.Text.contains(QStringLiteral("s3cret")));
}

// An entry whose name carries a line break never reaches the upload
// location as a command of its own: the transfer refuses the name before
// connecting, and the entry can still be deleted here.
TEST_F(PackagingTest, ANameWithALineBreakIsNeverSentAsAnFtpCommand)
{
    TFtpsStub ftp;
    ASSERT_TRUE(ftp.Listen());
    WriteFile(dest + QStringLiteral("A-upgrades.xml"),
              "<upgrades><upgrade name=\"a.zip&#13;&#10;DELE other.zip\" v1=\"3\" v2=\"5\" bld=\"1\" "
              "lastWrite=\"20240301140509\" date=\"20240301150000\"/></upgrades>");
    tool.LoadIndex();
    tool.SetFTPUrl(QStringLiteral("ftps://dev:pw@127.0.0.1:%1/up/").arg(ftp.Port()));
    ASSERT_EQ(tool.lvUpgrades->topLevelItemCount(), 1);
    EXPECT_FALSE(tool.lvUpgrades->topLevelItem(0)->text(0).contains(QLatin1Char('\n')));
    tool.SelectEntry(0);
    prompts.Answers = {mrYes};
    tool.DeleteSelected();
    // No command reaches the server while it listens a while longer.
    EXPECT_FALSE(WaitUntil([&] { return !ftp.Commands.isEmpty(); }, 300))
        << ftp.Commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ftp.Deleted.isEmpty());
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtError).at(0).startsWith(QStringLiteral("Not a plain file name")));
    EXPECT_FALSE(prompts.Texts(mtError).at(0).contains(QLatin1Char('\n')));
    EXPECT_EQ(TUpgradesXML::createFromFile(dest + QStringLiteral("A-upgrades.xml"))->Count(), 0);
}

TEST_F(PackagingTest, AnFtpFailureIsLoggedShownAndAnswersFalse)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    tool.SetFTPUrl(QStringLiteral("ftps://dev:pw1@127.0.0.1:%1/").arg(port));
    WriteFile(dest + QStringLiteral("x.zip"), "x");
    EXPECT_FALSE(tool.FtpTransferUpgrade(QStringLiteral("x.zip"), 0));
    EXPECT_TRUE(tool.LogText().contains(QStringLiteral("FTP failed for x.zip")));
    EXPECT_TRUE(tool.LogText().contains(QStringLiteral("error : ")));
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_FALSE(tool.LogText().contains(QStringLiteral("pw1")));
    EXPECT_FALSE(prompts.Texts(mtError).at(0).contains(QStringLiteral("pw1")));
    // Unchecked: nothing to do.
    tool.ckFTP->setChecked(false);
    EXPECT_TRUE(tool.FtpTransferUpgrade(QStringLiteral("x.zip"), 0));
}

namespace
{

class WizardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Trust();
        ASSERT_TRUE(server.Listen());
        TUpgradeSettings &s = wizard.Settings();
        s.AppV1 = 4;
        s.AppV2 = 0;
        s.AppBuild = 100;
        s.UpgradeURL = server.Url(QStringLiteral("/download/upgrades-Varnok/"));
        s.DataFolder = tmp.filePath(QStringLiteral("data/"));
        s.DownloadFolder = tmp.filePath(QStringLiteral("downloads"));
        s.LockFolder = tmp.filePath(QStringLiteral("run"));
        s.ProgramFile = tmp.filePath(QStringLiteral("program/Varnok"));
        WriteFile(s.ProgramFile, "program");
        wizard.Client().ProgramFolderWritable = [this] { return writable; };
        wizard.OpenFolder = [this](const QString &folder) { opened << folder; };
    }

    void ServeIndex(const QByteArray &entries)
    {
        server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), 200,
                      "<upgrades>" + entries + "</upgrades>");
    }
    static QByteArray Entry(const QByteArray &name, int bld, int minbld, const QByteArray &sha = {})
    {
        return "<upgrade name=\"" + name + "\" v1=\"4\" v2=\"0\" bld=\"" + QByteArray::number(bld) +
               "\" minbld=\"" + QByteArray::number(minbld) +
               "\" beta=\"0\" lastWrite=\"20240301140509\" date=\"20240301150000\"" +
               (sha.isEmpty() ? QByteArray() : " sha256=\"" + sha + "\"") + "/>";
    }
    void Next()
    {
        wizard.GoNext();
        ASSERT_TRUE(WaitUntil([&] { return !wizard.Busy(); }, 20000));
    }

    // What a tool tip shows of its text.
    static QString Shown(const QString &toolTip)
    {
        QTextDocument document;
        document.setHtml(toolTip);
        return document.toPlainText();
    }

    FakeUserPrompts prompts;
    QTemporaryDir tmp;
    TLoopbackHttpsServer server;
    TfmUpgrade wizard;
    bool writable = false;
    QStringList opened;
};

} // namespace

TEST_F(WizardTest, TheChoicesWithADisabledPackageAndItsReason)
{
    ServeIndex(Entry("a.zip", 101, 0) + Entry("b.zip", 102, 0) + Entry("c.zip", 103, 101));
    wizard.show();
    Next();
    ASSERT_EQ(wizard.PageIndex(), 1);
    ASSERT_EQ(wizard.Choices.size(), 3);
    // The list's last package on top, disabled with its reason; the next
    // one chosen.
    EXPECT_FALSE(wizard.Choices.at(0)->isEnabled());
    EXPECT_TRUE(wizard.Choices.at(0)->text().endsWith(
        QStringLiteral(" (pas disponible, vous devez d'abord utilisé les mise à jour précédante)")));
    EXPECT_TRUE(wizard.Choices.at(1)->isChecked());
    EXPECT_TRUE(wizard.Choices.at(1)->text().contains(QStringLiteral("build 102")));
    EXPECT_TRUE(wizard.bbNext->isVisible());
    EXPECT_FALSE(wizard.bbFinish->isVisible());
    EXPECT_FALSE(wizard.laInfo->isVisible());
}

TEST_F(WizardTest, NothingNewerOffersBackFinishAndCancel)
{
    ServeIndex(Entry("old.zip", 99, 0) + "<upgrade name=\"bad.zip\" v1=\"x\" lastWrite=\"20240301140509\" "
                                         "date=\"20240301150000\"/>");
    wizard.show();
    Next();
    EXPECT_TRUE(wizard.Choices.isEmpty());
    EXPECT_TRUE(wizard.bbBack->isVisible());
    EXPECT_TRUE(wizard.bbFinish->isVisible());
    EXPECT_TRUE(wizard.bbCancel->isVisible());
    EXPECT_FALSE(wizard.bbNext->isVisible());
    // The unreadable entry in place of "nothing available".
    EXPECT_TRUE(
        wizard.laInfo->text().startsWith(QStringLiteral("Entrées illisibles de l'index des mises à jour")));
    EXPECT_TRUE(wizard.laInfo->text().contains(QStringLiteral("bad.zip")));

    ServeIndex(Entry("old.zip", 99, 0));
    wizard.GoBack();
    Next();
    EXPECT_EQ(wizard.laInfo->text(), QStringLiteral("Vous avez déjà la dernière version disponible."));
    EXPECT_EQ(wizard.sbStatus->currentMessage(), QStringLiteral("200 OK"));
    EXPECT_TRUE(wizard.DoFinish());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

// The server's texts (entry names, descriptions) are shown as they stand,
// never as markup.
TEST_F(WizardTest, ServerTextsAreShownAsPlainText)
{
    ServeIndex(
        Entry("&lt;img src=x.png&gt;.zip", 101, 0).replace("v1=\"4\"", "v1=\"x\"") +
        "<upgrade name=\"p.zip\" v1=\"4\" v2=\"0\" bld=\"102\" beta=\"0\" lastWrite=\"20240301140509\" "
        "date=\"20240301150000\"><info>&lt;b&gt;gras&lt;/b&gt; &lt;img src=x.png&gt;</info></upgrade>");
    wizard.show();
    Next();
    ASSERT_EQ(wizard.Choices.size(), 1);
    EXPECT_EQ(Shown(wizard.Choices.at(0)->toolTip()), QStringLiteral("<b>gras</b> <img src=x.png>"));
    EXPECT_EQ(wizard.laInfo->textFormat(), Qt::PlainText);
    EXPECT_TRUE(wizard.laInfo->text().contains(QStringLiteral("<img src=x.png>.zip")))
        << wizard.laInfo->text().toStdString();
}

// An index cut after "200 OK" is a network failure: the user never reads
// that the program is up to date. The status bar gives the client's status,
// the route map the steps.
TEST_F(WizardTest, ACutIndexIsANetworkFailureInTheLabelAndTheStatusBar)
{
    const QByteArray index = "<upgrades>" + Entry("a.zip", 101, 0) + "</upgrades>";
    TScriptedAnswer cut;
    cut.Body = index;
    cut.CutAfter = index.size() - 20;
    server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), cut);
    wizard.show();
    EXPECT_EQ(wizard.laCurrentStep->text(), QStringLiteral("Introduction"));
    EXPECT_EQ(wizard.laPageNOfN->text(), QStringLiteral("Page 1 sur 3"));
    EXPECT_EQ(wizard.laPreviousStep->text(), QString());
    EXPECT_EQ(wizard.laNextStep->text(), QStringLiteral("Etape Suivante:\nSelection d'une mise à jour"));
    Next();
    EXPECT_EQ(wizard.laCurrentStep->text(), QStringLiteral("Selection d'une mise à jour"));
    EXPECT_EQ(wizard.laPageNOfN->text(), QStringLiteral("Page 2 sur 3"));
    EXPECT_EQ(wizard.laPreviousStep->text(), QStringLiteral("Etape précedente:\nIntroduction"));
    EXPECT_EQ(wizard.laNextStep->text(), QStringLiteral("Etape Suivante:\nFin de la mise à jour"));
    EXPECT_TRUE(wizard.Choices.isEmpty());
    EXPECT_NE(wizard.laInfo->text(), QStringLiteral("Vous avez déjà la dernière version disponible."));
    EXPECT_TRUE(wizard.laInfo->text().contains(QStringLiteral("votre système a raporté l'erreur réseau: La "
                                                              "connexion a été coupée avant la fin")))
        << wizard.laInfo->text().toStdString();
    EXPECT_TRUE(wizard.sbStatus->currentMessage().startsWith(QStringLiteral("La connexion a été coupée")))
        << wizard.sbStatus->currentMessage().toStdString();
    // Nothing was fetched: Finish does not report success.
    EXPECT_TRUE(wizard.DoFinish());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
}

TEST_F(WizardTest, WithoutASiteNothingIsSent)
{
    wizard.Settings().UpgradeURL.clear();
    wizard.show();
    Next();
    EXPECT_TRUE(wizard.laInfo->text().startsWith(QStringLiteral("Aucun serveur n'est configuré")));
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(WizardTest, AWrongDigestKeepsTheUserOnTheChoicePage)
{
    ServeIndex(Entry("p.zip", 101, 0, SHA256OfString(QByteArray("other"), 1)));
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, "package bytes");
    wizard.show();
    Next();
    Next();
    EXPECT_EQ(wizard.PageIndex(), 1);
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(
        prompts.Texts(mtError).at(0).startsWith(QStringLiteral("Le fichier téléchargé ne correspond pas")));
    EXPECT_FALSE(QFile::exists(wizard.Client().PackageFile()));
    EXPECT_FALSE(QDir(wizard.Settings().DownloadFolder).exists() &&
                 !QDir(wizard.Settings().DownloadFolder).isEmpty());
}

TEST_F(WizardTest, APackageDownloadFailureShowsTheNetworkTextWithAbort)
{
    ServeIndex(Entry("p.zip", 101, 0, SHA256OfString(QByteArray("x"), 1)));
    wizard.show();
    Next();
    Next();
    EXPECT_EQ(wizard.PageIndex(), 1);
    ASSERT_EQ(prompts.Prompts.size(), 1);
    EXPECT_EQ(prompts.Prompts.at(0).Buttons, mbAbort);
    EXPECT_TRUE(prompts.Prompts.at(0).Text.contains(QStringLiteral("404")));
}

TEST_F(WizardTest, TheUpdaterThatCannotStartKeepsTheLastPage)
{
    writable = true;
    WriteFile(tmp.filePath(QStringLiteral("pkg/update")), "#!/bin/sh\nexit 0\n");
    const QString zip = tmp.filePath(QStringLiteral("pkg.zip"));
    WriteUpgradePackage(zip, {{tmp.filePath(QStringLiteral("pkg/update")), QStringLiteral("update")}});
    const QByteArray bytes = ReadFile(zip);
    ServeIndex(Entry("p.zip", 101, 0, SHA256OfString(bytes, 1)));
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, bytes);
    wizard.show();
    Next();
    Next();
    ASSERT_EQ(wizard.PageIndex(), 2);
    EXPECT_TRUE(wizard.RestartMode());
    EXPECT_EQ(wizard.reConclusion->text(),
              QStringLiteral("Le programme va maintenant redémarrer afin d'effectuer la mise à jour."));
    QFile::remove(wizard.Client().UpdaterFile());
    EXPECT_FALSE(wizard.DoFinish());
    EXPECT_EQ(wizard.PageIndex(), 2);
    EXPECT_FALSE(wizard.RestartMode());
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_EQ(prompts.Texts(mtError).at(0), QStringLiteral("Impossible d'executer la mise à jour: (3)"));
}

TEST_F(WizardTest, EndToEndTheToolsPackageIsFetchedCheckedAndSaved)
{
    FixedClock clock;
    const TScopedHost<IClock> installedClock(clock);
    const QString dest = tmp.filePath(QStringLiteral("site/"));
    WriteFile(dest + QStringLiteral("Varnok-upgrades.xml"), QByteArray());
    WriteFile(tmp.filePath(QStringLiteral("program/dico.kbm")), "dico");
    {
        TfmPrepareUpgrade tool;
        tool.SetDestination(dest);
        tool.SetUpgradeInformation(QStringLiteral("Varnok"), 4, 1, 130, 4);
        tool.SetRelativePath(tmp.filePath(QStringLiteral("program")));
        tool.LoadIndex();
        tool.AddFile(tmp.filePath(QStringLiteral("program/dico.kbm")), QString());
        tool.NewInfos.at(0)->setPlainText(QStringLiteral("Nouveautés"));
        tool.CreateIt();
    }
    const QString name = QStringLiteral("Varnok.4.1.130.20240301.140509.zip");
    server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), 200,
                  ReadFile(dest + QStringLiteral("Varnok-upgrades.xml")));
    server.Answer(QStringLiteral("/download/upgrades-Varnok/") + name, 200, ReadFile(dest + name));

    wizard.show();
    Next();
    ASSERT_EQ(wizard.Choices.size(), 1);
    EXPECT_EQ(Shown(wizard.Choices.at(0)->toolTip()), QStringLiteral("Nouveautés"));
    Next();
    ASSERT_EQ(wizard.PageIndex(), 2);
    const QString saved = wizard.Settings().DownloadFolder + QLatin1Char('/') + name;
    EXPECT_EQ(ReadFile(saved), ReadFile(dest + name));
    EXPECT_EQ(
        wizard.reConclusion->text(),
        QStringLiteral("La mise à jour vérifiée est enregistrée dans « %1 ». Fermez le programme avant de "
                       "l'installer.")
            .arg(saved));
    EXPECT_FALSE(wizard.RestartMode());
    ASSERT_TRUE(wizard.btOpenDownloadFolder->isVisible());
    wizard.btOpenDownloadFolder->click();
    EXPECT_EQ(opened, QStringList({wizard.Settings().DownloadFolder}));
    EXPECT_TRUE(wizard.DoFinish());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}
