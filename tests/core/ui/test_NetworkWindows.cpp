// The windows of the network features offscreen: the proxy dialog, the news
// window against the loopback server, the news command, and the main
// window's news button answered after the window is on screen.

#include "core/ui/DialogLaunchers.h"
#include "core/ui/MainForm.h"
#include "core/ui/NetworkServices.h"
#include "core/ui/NewsWindow.h"
#include "core/ui/ProxyParamsDialog.h"
#include "core/ui/UpgradeWizard.h"

#include "support/FakeSecretStore.h"
#include "support/FakeUserPrompts.h"
#include "support/LCATestTables.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/CoreStartup.h"
#include "core/HttpClient.h"
#include "core/NetworkSettings.h"
#include "core/News.h"
#include "core/OptionsFiles.h"
#include "core/UpgradePackage.h"
#include "core/dmTormeli.h"

#include "common/Digests.h"
#include "common/widgets/TranslaterWidgetHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace
{
void TrustTestAuthority()
{
    // The static makes the certificate file load once per process, on the first call. Later calls
    // only assert the stored result, so a failed load is reported in each test that comes through
    // here and not just in the first.
    static const bool trusted = AddTrustedCaCertificates(TestCaFile());
    ASSERT_TRUE(trusted);
}

// Folders of one test: a program folder without anything, a user folder.
class NetworkWindowsTest : public ::testing::Test
{
  protected:
    // The temporary folder is checked before the paths are built from it, and the paths are set
    // before a test body reads or writes an option. The server listens from here on, so a test
    // only has to script its answers.
    void SetUp() override
    {
        TrustTestAuthority();
        ASSERT_TRUE(tmp.isValid());
        TFolderPaths paths;
        paths.ProgramFolder = tmp.filePath(QStringLiteral("app"));
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        SetFolderPaths(paths);
        ASSERT_TRUE(server.Listen());
    }
    // The folder paths are global to the program while the temporary folder goes with the fixture,
    // so they are set back to empty ones. Otherwise they would still name a deleted folder after
    // the test.
    void TearDown() override { SetFolderPaths(TFolderPaths()); }

    // Writes the host into the user's options file, where the network services look for the site.
    // The assertion inside ends only this helper: a failed write is reported, but the calling test
    // goes on.
    void SetWebSite(const QString &host)
    {
        ASSERT_TRUE(WriteOptionString(optLocation_user, NetworkSection, NetworkKeyWebSite, false, host));
    }

    // Declared first and so destroyed last: the folder outlives the server, the store and the
    // prompts below.
    QTemporaryDir tmp;
    TLoopbackHttpsServer server;
    FakeSecretStore store;
    FakeUserPrompts prompts;
};

// The links recorded by RecordLink, which is a plain function without an object of its own to
// write to. The list lives as long as the process, so a test clears it before recording.
QStringList &OpenedLinks()
{
    static QStringList links;
    return links;
}
void RecordLink(const QString &url)
{
    OpenedLinks() << url;
}

// The page names three things a renderer might load by itself, a style sheet, a picture of the
// site and a local file, and one link that must wait for a click. The accented heading also shows
// that the text was decoded properly.
const QByteArray NewsPage = "<html><head><link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
                            "<h1>Nouveautés</h1><img src=\"/pic.png\"><img src=\"file:///etc/hostname\">"
                            "<a href=\"https://example.org/more\">plus</a></body></html>";
} // namespace

// Checks the dialog first on its own, then twice through EditProxyParams: once ended with OK, once
// with Cancel. That function returns only when the dialog is closed, so the user's steps are
// queued before each call and run inside the dialog's own event loop.
TEST_F(NetworkWindowsTest, TheProxyDialogEditsAndSavesTheSettings)
{
    TfmProxyParams dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("fmProxyParams"));
    // NoEcho shows nothing at all while typing, not even the length of the password.
    EXPECT_EQ(dialog.edPRoxyPAssword->echoMode(), QLineEdit::NoEcho);
    // The credentials are editable only while the box is checked.
    EXPECT_FALSE(dialog.edProxyUsername->isEnabled());
    dialog.ck__ProxyAuthentification->setChecked(true);
    EXPECT_TRUE(dialog.edProxyUsername->isEnabled());
    EXPECT_TRUE(dialog.edPRoxyPAssword->isEnabled());
    dialog.ck__ProxyAuthentification->setChecked(false);
    EXPECT_FALSE(dialog.edPRoxyPAssword->isEnabled());

    // OK saves what was typed, the password into the store.
    TProxyParams p;
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfmProxyParams *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->edPRoxyServerName->setText(QStringLiteral("proxy.example.org"));
        d->edProxyPort->setValue(3128);
        // The box is clicked before the credentials are filled in, because a disabled field
        // ignores key events and the typed password would be lost.
        QTest::mouseClick(d->ck__ProxyAuthentification, Qt::LeftButton);
        d->edProxyUsername->setText(QStringLiteral("agent"));
        QTest::keyClicks(d->edPRoxyPAssword, QStringLiteral("typed"));
        QTest::mouseClick(d->bbOk, Qt::LeftButton);
    });
    ASSERT_TRUE(EditProxyParams(p));
    EXPECT_EQ(p.server, QStringLiteral("proxy.example.org"));
    EXPECT_EQ(store.Secrets.value(QStringLiteral("proxy")), QStringLiteral("typed"));
    // A fresh object, so that port and user name can only come from the saved settings and not
    // from what the dialog left in p.
    TProxyParams read;
    ASSERT_TRUE(LoadProxyParams(read));
    EXPECT_EQ(read.port, 3128);
    EXPECT_EQ(read.username, QStringLiteral("agent"));

    // Cancel saves nothing; the dialog shows what was saved, its texts
    // through the translation given.
    QStringList idents;
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfmProxyParams *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edPRoxyServerName->text(), QStringLiteral("proxy.example.org"));
        EXPECT_EQ(d->edPRoxyPAssword->text(), QStringLiteral("typed"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("[fmProxyParams_caption]"));
        EXPECT_EQ(d->laPort->text(), QStringLiteral("[ProxyPort]"));
        d->edPRoxyServerName->setText(QStringLiteral("other"));
        QTest::mouseClick(d->bbCancel, Qt::LeftButton);
    });
    // The function given returns the identifier in brackets, so a label reading [ProxyPort] proves
    // both that its text was asked for and that the answer was used. The result is false because
    // the queued step ends the dialog with Cancel.
    EXPECT_FALSE(EditProxyParams(p, QString(), [&idents](const QString &ident, const QString &) {
        idents << ident;
        return QLatin1Char('[') + ident + QLatin1Char(']');
    }));
    // The comparison fixes the order of the questions as well as their set, so a text added to the
    // dialog or moved in it has to be added or moved here too.
    EXPECT_EQ(idents, (QStringList{QStringLiteral("fmProxyParams_caption"), QStringLiteral("Cancel"),
                                   QStringLiteral("Ok"), QStringLiteral("ProxyAuthentification"),
                                   QStringLiteral("ProxyServername"), QStringLiteral("ProxyPort"),
                                   QStringLiteral("Username"), QStringLiteral("Password")}));
    // Read again from the settings: the name typed before Cancel, "other", must not have reached
    // them.
    ASSERT_TRUE(LoadProxyParams(read));
    EXPECT_EQ(read.server, QStringLiteral("proxy.example.org"));
}

// Proves that something does not happen, which needs a point in time to look at: one more request
// is sent after the page has loaded, and the server's list is read once that one is answered.
TEST_F(NetworkWindowsTest, TheNewsPageShowsWithoutFetchingAnythingElse)
{
    // The picture and the style sheet have answers too, so that they are missing from the requests
    // because the window did not ask, not because the server had nothing to give.
    server.Answer(QStringLiteral("/news-Varnok-fr.cfm"), 200, NewsPage);
    server.Answer(QStringLiteral("/pic.png"), 200, "png");
    server.Answer(QStringLiteral("/style.css"), 200, "body{}");
    TfmNews window;
    window.FURL = server.Url(QStringLiteral("/news-Varnok-fr.cfm"));
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return !window.Loading(); }));
    EXPECT_TRUE(window.WebNews->toPlainText().contains(QStringLiteral("Nouveautés")))
        << window.WebNews->toPlainText().toStdString();
    // A question asked now reaches the server after any the page asked.
    server.Answer(QStringLiteral("/later"), 200, "later");
    THttpClient later;
    std::optional<THttpResult> laterAnswer;
    later.Get(server.Url(QStringLiteral("/later")), [&](const THttpResult &r) { laterAnswer = r; });
    ASSERT_TRUE(WaitUntil([&] { return laterAnswer.has_value(); }));
    // Two requests are the page and the later question. A picture or a style sheet fetched by the
    // window would make it three or more.
    ASSERT_EQ(server.Requests().size(), 2);
    EXPECT_EQ(server.Requests().first().Path, QByteArray("/news-Varnok-fr.cfm"));
    EXPECT_EQ(server.Requests().last().Path, QByteArray("/later"));
    // At least one resource was asked for by the page and refused, so the short request list does
    // not come from a page whose references were never looked at.
    EXPECT_GT(window.WebNews->RefusedResources(), 0);

    // Links leave the window only for the web and mail.
    OpenedLinks().clear();
    SetNewsLinkOpener(RecordLink);
    // Five links go in and three come out: the file and javascript ones are dropped, the https and
    // mailto ones pass unchanged, and "/archive.cfm" is completed with the address of the page
    // shown.
    for (const char *link : {"file:///etc/passwd", "https://example.org/more", "mailto:news@example.org",
                             "javascript:alert(1)", "/archive.cfm"})
        window.LinkClicked(QUrl(QString::fromLatin1(link)));
    // The recorder is taken out before the comparison, so that it is gone for the following tests
    // whatever the result.
    SetNewsLinkOpener(nullptr);
    EXPECT_EQ(OpenedLinks(), (QStringList{QStringLiteral("https://example.org/more"),
                                          QStringLiteral("mailto:news@example.org"),
                                          server.Url(QStringLiteral("/archive.cfm"))}));
}

// Covers the two ways a page can fail to appear: a reply that is still held when the user closes
// the window, and a fetch that ends in an error.
TEST_F(NetworkWindowsTest, TheNewsWindowAnswersWhileTheServerHoldsTheReply)
{
    TScriptedAnswer held;
    // Five seconds leave room for the checks and the click below to run between the arrival of the
    // request and its reply.
    held.DelayMs = 5000;
    held.Body = NewsPage;
    server.Answer(QStringLiteral("/held.cfm"), held);
    TfmNews window;
    window.FURL = server.Url(QStringLiteral("/held.cfm"));
    window.show();
    // Waiting for the request at the server, and not just for the window to show, makes sure that
    // the fetch is really under way when Loading is checked.
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().isEmpty(); }));
    EXPECT_TRUE(window.Loading());
    EXPECT_TRUE(window.WebNews->toPlainText().startsWith(QStringLiteral("Chargement")));
    // Closing does not wait for the reply: the window is gone while the
    // server still holds it.
    QTest::mouseClick(window.bb__close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.WebNews->toPlainText().startsWith(QStringLiteral("Chargement")))
        << window.WebNews->toPlainText().toStdString();

    // A failed fetch says so in the window.
    TfmNews failing;
    // No answer is scripted for this path, so the fetch ends with an error. Loading must become
    // false then as well, or the window would keep its waiting text for good.
    failing.FURL = server.Url(QStringLiteral("/missing.cfm"));
    failing.show();
    ASSERT_TRUE(WaitUntil([&] { return !failing.Loading(); }));
    EXPECT_TRUE(failing.WebNews->toPlainText().startsWith(
        QStringLiteral("Les nouvelles n'ont pas pu être chargées : ")))
        << failing.WebNews->toPlainText().toStdString();
}

TEST_F(NetworkWindowsTest, ShowNewsShowsThePageThenWritesTheDay)
{
    // Created before the site is configured and used again afterwards, so the second ShowNews
    // works only if the option is read at each call and not kept from the construction.
    TNetworkServices network;
    // Without a site: the message, no window, nothing written.
    network.ShowNews();
    // Compared with a list of one text, so a second warning would fail the test as well as a
    // missing one.
    EXPECT_EQ(prompts.Texts(mtWarning),
              QStringList{QStringLiteral(
                  "Aucun serveur n'est configuré : réglage [Network] WebSite du fichier Varnok.opt.")});
    // The day of the last news stays at its default, since nothing was shown. Writing it here
    // would mark news as read that the user never saw.
    EXPECT_EQ(LastDateNews(), DefaultLastDateNews);
    EXPECT_TRUE(server.Requests().isEmpty());

    SetWebSite(server.Host());
    server.Answer(QStringLiteral("/news-Varnok-fr.cfm"), 200, NewsPage);
    bool seen = false;
    // ShowNews does not return before its window is closed, so a timer looks in from inside. It
    // repeats because the page needs some time: ticks that find no window, or one still loading,
    // do nothing.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *w = qobject_cast<TfmNews *>(QApplication::activeModalWidget());
        if (!w || w->Loading())
            return;
        // The text is read before the click, as the window may be gone once ShowNews goes on.
        seen = w->WebNews->toPlainText().contains(QStringLiteral("Nouveautés"));
        w->bb__close->click();
    });
    poll.start(20);
    network.ShowNews();
    poll.stop();
    EXPECT_TRUE(seen);
    EXPECT_EQ(LastDateNews(), TodayDayNumber());
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests().first().Target, QByteArray("/news-Varnok-fr.cfm"));
}

// The program ends for the updater only when the wizard ended with OK and
// the updater is ready: a wizard cancelled, even on its last page with the
// updater ready, leaves the program running.
TEST_F(NetworkWindowsTest, TheUpgradeEndsTheProgramOnlyWhenTheWizardEndsWithOK)
{
    // The site offers a list of upgrades and one package holding a small script named "update".
    // The wizard is then run three times against it: cancelled on the first page, cancelled on the
    // last one, and finished.
    SetWebSite(server.Host());
    const QString script = tmp.filePath(QStringLiteral("pkg/update"));
    QDir().mkpath(QFileInfo(script).absolutePath());
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    const QString zip = tmp.filePath(QStringLiteral("pkg.zip"));
    WriteUpgradePackage(zip, {{script, QStringLiteral("update")}});
    QFile zipFile(zip);
    ASSERT_TRUE(zipFile.open(QIODevice::ReadOnly));
    // The list below carries the digest of exactly these bytes, so the package has to be written
    // and read back before the list can be scripted.
    const QByteArray package = zipFile.readAll();
    server.Answer(QStringLiteral("/download/upgrades-Varnok/Varnok-upgrades.xml"), 200,
                  "<upgrades><upgrade name=\"p.zip\" v1=\"99\" v2=\"0\" bld=\"1\" beta=\"0\" "
                  "lastWrite=\"20240301140509\" date=\"20240301150000\" sha256=\"" +
                      SHA256OfString(package, 1) + "\"/></upgrades>");
    server.Answer(QStringLiteral("/download/upgrades-Varnok/p.zip"), 200, package);

    // Walks the wizard to the page given, then ends it with the button.
    const auto run = [](int lastPage, bool finish) {
        QTimer poll;
        // Keeps the closing button from being clicked a second time, should the timer tick again
        // while the wizard is ending.
        bool ended = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *w = qobject_cast<TfmUpgrade *>(QApplication::activeModalWidget());
            if (!w || w->Busy() || ended)
                return;
            // One step for each tick: with lastPage 2 the wizard gets Next on page 0 and on page
            // 1, and the closing button on page 2. Ticks during which it is busy are skipped, so a
            // download can take as long as it needs.
            if (w->PageIndex() < lastPage) {
                w->bbNext->click();
                return;
            }
            ended = true;
            (finish ? w->bbFinish : w->bbCancel)->click();
        });
        poll.start(20);
        // New services for each run, so that nothing an earlier wizard left in them can decide the
        // result.
        TNetworkServices network;
        const bool restart = network.UpgradeApplication();
        poll.stop();
        return restart;
    };
    EXPECT_FALSE(run(0, false));
    // On the last page the updater is ready; Cancel still keeps the program.
    EXPECT_FALSE(run(2, false));
    // One request after two runs: the wizard cancelled on page 0 had not fetched the package, the
    // one taken to page 2 had.
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/download/upgrades-Varnok/p.zip")).size(), 1);
    EXPECT_TRUE(run(2, true));
    // The finished run fetched the package again, so the one left by the cancelled run was not
    // reused.
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/download/upgrades-Varnok/p.zip")).size(), 2);
}

namespace
{
// The network features scripted: the upgrade's answer as the test says.
class ScriptedUpgrade : public INetworkServices
{
  public:
    bool Restart = false;
    int Runs = 0;
    bool UpgradeApplication() override
    {
        ++Runs;
        return Restart;
    }
};

// The network features scripted: the news answer comes when the test says.
class HeldNews : public INetworkServices
{
  public:
    QPointer<QObject> Context;
    std::function<void(bool)> Done;
    int Checks = 0;
    // Returns at once and keeps the callback, as a slow site would make it. A second check
    // replaces the callback of the first, so only the latest question can still be answered.
    void CheckNews(QObject *context, std::function<void(bool)> done) override
    {
        ++Checks;
        Context = context;
        Done = std::move(done);
    }
};

// Adds the main window and the data modules to the folders and the server of the base fixture. The
// program folder is packed once and shared by the tests of the suite, while the user folder stays
// separate for each test.
class MainFormNewsTest : public NetworkWindowsTest
{
  protected:
    static void SetUpTestSuite()
    {
        appDir = new QTemporaryDir;
        LCATest::PackAppFolder(AppDataPath(), appDir->path());
        InstallTranslaterWidgetHooks();
    }
    static void TearDownTestSuite()
    {
        delete appDir;
        appDir = nullptr;
    }
    // The base sets the paths to an empty program folder first; they are then replaced by the
    // packed one, before the window and the modules are created. The window is installed as host
    // before the modules exist, so they find one from the start.
    void SetUp() override
    {
        NetworkWindowsTest::SetUp();
        TFolderPaths paths;
        paths.ProgramFolder = appDir->path();
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        SetFolderPaths(paths);
        form = std::make_unique<TfmMain>();
        installedForm = std::make_unique<TScopedHost<IMainFormHost>>(*form);
        modules = std::make_unique<TCoreModules>();
        ASSERT_TRUE(modules->Create());
        // The start-up's questions (the file association) are answered No,
        // over the prompts the data module installed.
        prompts.Unscripted = mrNo;
        promptsOverModules = std::make_unique<TScopedHost<IUserPrompts>>(prompts);
        form->WMAppStartup();
    }
    // Takes things down in the reverse order: the prompts laid over the modules go first, the
    // project is closed while its module still exists, and the window goes after the modules that
    // use it as host. GoogleTest also runs this when SetUp failed, hence the test of dmTormeli.
    void TearDown() override
    {
        promptsOverModules.reset();
        if (dmTormeli)
            dmTormeli->CloseProject(false);
        FreeAboutBox();
        modules.reset();
        installedForm.reset();
        form.reset();
        NetworkWindowsTest::TearDown();
    }
    // A property that is missing reads as 0, which differs from both values the tests expect, 15
    // before the news is marked and 14 after.
    int NewsImage() const { return form->tbOpenNews->property("imageIndex").toInt(); }

    static QTemporaryDir *appDir;
    std::unique_ptr<TfmMain> form;
    std::unique_ptr<TScopedHost<IMainFormHost>> installedForm;
    std::unique_ptr<TCoreModules> modules;
    std::unique_ptr<TScopedHost<IUserPrompts>> promptsOverModules;
};
QTemporaryDir *MainFormNewsTest::appDir = nullptr;
} // namespace

TEST_F(MainFormNewsTest, TheNewsButtonChangesWhenTheAnswerComes)
{
    HeldNews network;
    // Only the last place is filled, with the network services; the window asks them for news when
    // it is shown.
    form->SetUpperServices({nullptr, nullptr, nullptr, &network});
    form->show();
    EXPECT_EQ(network.Checks, 1);
    EXPECT_EQ(NewsImage(), 15);
    network.Done(true);
    EXPECT_EQ(NewsImage(), 14);
    EXPECT_TRUE(form->tbOpenNews->font().bold());

    // An answer after the window closed is dropped.
    form->hide();
    form->show();
    // Each time the window is shown it asks again, so the count is two and Done now holds the
    // callback of the second question.
    EXPECT_EQ(network.Checks, 2);
    form->close();
    // The button already has the image of a yes, so only a no could show that a late answer still
    // got through.
    network.Done(false);
    EXPECT_EQ(NewsImage(), 14);
    // The scripted services are a local of this test while the window lives until TearDown, so the
    // window must be given others before they go.
    form->SetUpperServices(StandInUpperServices());
}

TEST_F(MainFormNewsTest, TheWindowDoesNotWaitForTheSite)
{
    SetWebSite(server.Host());
    TScriptedAnswer held;
    // Long enough for the checks after show() to run before the answer, and well inside the limit
    // of the last wait, 20000.
    held.DelayMs = 2500;
    held.Body = "99999";
    server.Answer(QStringLiteral("/news-varnok-fr.cfm"), held);
    TNetworkServices network;
    form->SetUpperServices({nullptr, nullptr, nullptr, &network});
    // The site answers from this thread's event loop: a window that waited
    // for it would come up with the news already marked, or not at all.
    form->show();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(NewsImage(), 15);
    // The question reached the site, which holds its answer; the window is
    // up all the while.
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().isEmpty(); }));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(NewsImage(), 15);
    ASSERT_TRUE(WaitUntil([&] { return NewsImage() == 14; }, 20000));
    // A single request in all: the window did not repeat its question while the answer was
    // outstanding.
    EXPECT_EQ(server.Requests().size(), 1);
    form->SetUpperServices(StandInUpperServices());
}

// Sends the command once through the menu entry and once through the action, with the scripted
// answer changed in between. Runs shows that both ways reach the services, and the window stays
// open after the first answer, false.
TEST_F(MainFormNewsTest, TheWindowClosesOnlyWhenTheUpgradeAsksForIt)
{
    ScriptedUpgrade network;
    form->SetUpperServices({nullptr, nullptr, nullptr, &network});
    form->show();
    form->me__HelpUpgrade->trigger();
    EXPECT_EQ(network.Runs, 1);
    EXPECT_TRUE(form->isVisible());
    network.Restart = true;
    form->ac__HelpUpgrade->trigger();
    EXPECT_EQ(network.Runs, 2);
    EXPECT_FALSE(form->isVisible());
    form->SetUpperServices(StandInUpperServices());
}
