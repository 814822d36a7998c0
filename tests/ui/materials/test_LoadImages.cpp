// The progress window of the picture downloads against the loopback server:
// new, missing and unchanged pictures, the countdown, a cancel during the
// first picture, an empty list, and the close refused while it works.

#include "ui/materials/LoadImages.h"

#include "support/FakeSecretStore.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/CatalogueImages.h"
#include "core/Folders.h"
#include "core/HttpClient.h"

#include "common/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Runs the picture download window against a local HTTPS server and compares what lands in a
// temporary folder. SetDownloads() pairs the addresses and the file names by position; the work
// starts after show() and needs the event loop, which WaitUntil() keeps running. The tests then
// look at three things: the files, the requests the server received, and the state of the window.
// SetUp() has to install the test certificate and start the server before any window is shown.
class LoadImagesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Static, so the certificates are added once per process and the later tests reuse the
        // stored result.
        static const bool trusted = AddTrustedCaCertificates(TestCaFile());
        ASSERT_TRUE(trusted);
        ASSERT_TRUE(tmp.isValid());
        TFolderPaths paths;
        paths.ProgramFolder = tmp.filePath(QStringLiteral("app"));
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        // These paths outlive the fixture, so TearDown() sets them back to empty ones. Otherwise a
        // later test would point into a temporary folder that is gone.
        SetFolderPaths(paths);
        folder = tmp.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(server.Listen());
    }
    void TearDown() override { SetFolderPaths(TFolderPaths()); }

    QString Path(const QString &name) const { return folder + QLatin1Char('/') + name; }
    static QByteArray Read(const QString &name)
    {
        QFile f(name);
        // A missing file gives a marker text instead of empty bytes, so it cannot be mistaken for
        // an empty file and is easy to recognise in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void Write(const QString &name, const QByteArray &bytes, const QDateTime &when = QDateTime())
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Written out first, or the close would date the file again.
        f.flush();
        if (when.isValid()) {
            ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        }
    }
    // Hidden files are listed too, so a leftover partial download would show up. Sorting by name
    // makes the list comparable.
    QStringList Files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir tmp;
    QString folder;
    TLoopbackHttpsServer server;
    FakeSecretStore store;
};
} // namespace

TEST_F(LoadImagesTest, NewMissingAndUnchangedPicturesThenTheCountdown)
{
    server.Answer(QStringLiteral("/new.jpg"), 200, "new picture");
    server.Answer(QStringLiteral("/gone.jpg"), 404, "error page");
    TScriptedAnswer same;
    same.Status = 304;
    server.Answer(QStringLiteral("/same.png"), same);
    // An existing picture for the address that answers 404. It must survive, so the error page may
    // not be written over it.
    Write(Path(QStringLiteral("b.jpg")), "old b");
    const QDateTime cached(QDate(2023, 3, 1), QTime(10, 0), Qt::UTC);
    // The fixed date is what the request for this picture has to carry, as the header check below
    // shows.
    Write(Path(QStringLiteral("c.png")), "cached c", cached);

    TfmLoadImages window;
    window.SetDownloads({server.Url(QStringLiteral("/new.jpg")), server.Url(QStringLiteral("/gone.jpg")),
                         server.Url(QStringLiteral("/same.png"))},
                        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.png")}, folder,
                        true);
    window.show();
    // Both waits are needed: FWorking is false before the work starts as well, so waiting for the
    // end alone could return at once.
    ASSERT_TRUE(WaitUntil([&] { return window.FWorking; }));
    ASSERT_TRUE(WaitUntil([&] { return !window.FWorking; }));

    EXPECT_EQ(Read(Path(QStringLiteral("a.jpg"))), QByteArray("new picture"));
    EXPECT_EQ(Read(Path(QStringLiteral("b.jpg"))), QByteArray("old b"));
    EXPECT_EQ(Read(Path(QStringLiteral("c.png"))), QByteArray("cached c"));
    EXPECT_EQ(Files(),
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.png")}));
    ASSERT_EQ(server.Requests().size(), 3);
    // The condition depends on the file on disk: a.jpg does not exist, so its request has none,
    // while b.jpg and c.png exist and send their file times.
    EXPECT_FALSE(server.Requests()[0].HasHeader("If-Modified-Since"));
    EXPECT_TRUE(server.Requests()[1].HasHeader("If-Modified-Since"));
    EXPECT_EQ(server.Requests()[2].Header("If-Modified-Since"), QByteArray("Wed, 01 Mar 2023 10:00:00 GMT"));
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"), CatalogueImageUserAgent.toLatin1());
    // The bar counts pictures dealt with, not pictures saved: one new, one failed and one
    // unchanged make 3.
    EXPECT_EQ(window.pb->value(), 3);
    EXPECT_EQ(window.pb->maximum(), 3);
    EXPECT_EQ(window.laCurrentFile->text(), server.Url(QStringLiteral("/same.png")));
    EXPECT_FALSE(window.pb2->isVisible());

    // The 404 was an error: the window stays for the countdown.
    EXPECT_TRUE(window.FError);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.tmClose->isActive());
    // The timer handler is called directly to avoid waiting ten seconds. The first call shows 9,
    // eight more bring it down to 1, and the tenth closes the window and stops the timer.
    window.tmCloseTimer();
    EXPECT_EQ(window.bb__close->text(), QStringLiteral("&Fermer [9s]"));
    for (int i = 0; i < 8; ++i)
        window.tmCloseTimer();
    EXPECT_EQ(window.bb__close->text(), QStringLiteral("&Fermer [1s]"));
    EXPECT_TRUE(window.isVisible());
    window.tmCloseTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.tmClose->isActive());
}

TEST_F(LoadImagesTest, ACancelDuringTheFirstPictureLetsItFinishThenCloses)
{
    TScriptedAnswer slow;
    // The delay keeps the first picture under way long enough for the close attempts and the click
    // to happen while the window is working.
    slow.DelayMs = 800;
    slow.Body = "first";
    server.Answer(QStringLiteral("/first.jpg"), slow);
    server.Answer(QStringLiteral("/second.jpg"), 200, "second");
    TfmLoadImages window;
    window.SetDownloads({server.Url(QStringLiteral("/first.jpg")), server.Url(QStringLiteral("/second.jpg"))},
                        {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}, folder, false);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().isEmpty(); }));

    // While it works the window refuses to close.
    window.close();
    EXPECT_TRUE(window.isVisible());
    // reject() is tried as well as close(), because a QDialog can be left by either way and both
    // must be refused.
    window.reject();
    EXPECT_TRUE(window.isVisible());

    QTest::mouseClick(window.bb__close, Qt::LeftButton);
    // The click only sets the flag. The running picture is finished and saved, and the flag then
    // stops the list before the second request is sent.
    EXPECT_TRUE(window.FCancel);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(Read(Path(QStringLiteral("1.jpg"))), QByteArray("first"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("1.jpg")});
    EXPECT_EQ(server.Requests().size(), 1);
    // A cancel skips the countdown, even though closing by itself was not asked for.
    EXPECT_FALSE(window.tmClose->isActive());
}

TEST_F(LoadImagesTest, AnEmptyListCountsDownOrClosesAtOnce)
{
    for (bool autoClose : {false, true}) {
        SCOPED_TRACE(autoClose);
        TfmLoadImages window;
        window.SetDownloads({}, {}, folder, autoClose);
        window.show();
        // The condition covers both outcomes, the countdown running or the window already gone, so
        // one wait serves both passes.
        ASSERT_TRUE(WaitUntil([&] { return window.tmClose->isActive() || !window.isVisible(); }));
        EXPECT_EQ(window.isVisible(), !autoClose);
        EXPECT_FALSE(window.FError);
        // After the end a click closes at once.
        if (window.isVisible()) {
            QTest::mouseClick(window.bb__close, Qt::LeftButton);
            EXPECT_FALSE(window.isVisible());
        }
    }
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(LoadImagesTest, DownloadImagesMakesTheFolderAndClosesByItselfWhenAllCame)
{
    server.Answer(QStringLiteral("/x.gif"), 200, "gif");
    const QString deep = tmp.filePath(QStringLiteral("a/b/c"));
    // The call returns after the window has closed, so the file can be read on the next line. The
    // three nested folders do not exist before.
    DownloadImages({server.Url(QStringLiteral("/x.gif"))}, {QStringLiteral("x.gif")}, deep, true);
    EXPECT_EQ(Read(deep + QStringLiteral("/x.gif")), QByteArray("gif"));

    // A name that is a path is no picture of the folder.
    server.ClearRequests();
    TfmLoadImages window;
    window.SetDownloads({server.Url(QStringLiteral("/x.gif"))}, {QStringLiteral("../escape.gif")}, folder,
                        true);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.tmClose->isActive(); }));
    EXPECT_TRUE(window.FError);
    // The name is refused before anything is sent, so the server sees no request, and the refusal
    // counts as an error that keeps the window open.
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("escape.gif"))));

    // Without a folder the call throws, even though there is nothing to download.
    EXPECT_THROW(DownloadImages({}, {}, QString(), true), EFileError);
}
