// The program's HTTPS client against the loopback server: https only,
// certificates checked, the status convention, time-out and abort, and GETs
// into a file that never damage the old file.

#include "NetworkTestSupport.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>

namespace
{
// GoogleTest builds a new fixture object for each test, so a server, folder or client changed by
// one test does not reach the next. Members are destroyed in reverse order: the client goes first,
// while the server it may still be talking to exists.
class HttpClientTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The client checks certificates, so this has to come before the first request. Without it
        // the fixture's own server would be refused just as the stranger of the certificate test
        // is.
        TrustTestAuthority();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that is not listening.
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(folder.isValid());
    }

    QString File(const QString &name) const { return folder.filePath(name); }
    // A file that cannot be opened reads as a marker text. A lost file then fails the comparison
    // visibly and is not mistaken for an empty one.
    static QByteArray Read(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // WriteOnly truncates, so earlier content is gone, and the QFile destructor flushes and closes
    // before the request starts. A failed ASSERT here leaves this helper but not the calling test,
    // which goes on with the failure recorded.
    static void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hidden entries are listed too, so a temporary file left beside the target is noticed even
    // when its name starts with a dot.
    QStringList FolderEntries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    TLoopbackHttpsServer server;
    QTemporaryDir folder;
    THttpClient client;
};
} // namespace

TEST_F(HttpClientTest, AnswersTheStatusTheReasonAndTheBody)
{
    server.Answer(QStringLiteral("/page"), 200, "hello");
    TScriptedAnswer gone;
    gone.Status = 404;
    gone.Body = "<html>nothing here</html>";
    server.Answer(QStringLiteral("/gone"), gone);

    const THttpResult ok = Fetch(client, server.Url(QStringLiteral("/page")));
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(ok.value.Status, 200);
    EXPECT_EQ(ok.value.Body, QByteArray("hello"));

    const THttpResult missing = Fetch(client, server.Url(QStringLiteral("/gone")));
    // An HTTP error is not ok, yet the status and reason the server sent are still handed over.
    // Positive numbers are HTTP statuses; failures below HTTP come as negated QNetworkReply codes,
    // as the next test shows.
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.value.Status, 404);
    EXPECT_EQ(missing.value.Reason, QStringLiteral("Not Found"));
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(client.Busy());
}

TEST_F(HttpClientTest, ACertificateTheAuthorityDidNotSignIsRefusedAndNothingIsWritten)
{
    // A second server with its own certificate and key, outside the authority that SetUp trusts.
    // It has a valid answer ready, so the certificate is what makes the fetch fail.
    TLoopbackHttpsServer stranger(UntrustedCertificateFile(), UntrustedKeyFile());
    ASSERT_TRUE(stranger.Listen());
    stranger.Answer(QStringLiteral("/pic.png"), 200, "new picture");
    const QString target = File(QStringLiteral("pic.png"));
    Write(target, "old picture");

    const THttpResult r = Fetch(client, stranger.Url(QStringLiteral("/pic.png")), target);
    EXPECT_FALSE(r.ok);
    // No HTTP status exists when the handshake fails, so Status holds the negated Qt error:
    // SslHandshakeFailedError is 6, which gives -6.
    EXPECT_EQ(r.value.Status, -int(QNetworkReply::SslHandshakeFailedError));
    // The server recorded no request, so the client gave up during the handshake, before any path
    // or header went out.
    EXPECT_TRUE(stranger.Requests().isEmpty());
    EXPECT_EQ(Read(target), QByteArray("old picture"));
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("pic.png")});
}

TEST_F(HttpClientTest, HttpIsAskedForAsHttpsAndOtherSchemesSendNothing)
{
    server.Answer(QStringLiteral("/x"), 200, "x");
    // The loopback server speaks TLS, so an answer to this http address shows that the scheme was
    // changed before connecting, with host and port kept.
    const THttpResult viaHttp =
        Fetch(client, QStringLiteral("http://") + server.Host() + QStringLiteral("/x"));
    EXPECT_TRUE(viaHttp.ok) << viaHttp.error.toStdString();
    ASSERT_EQ(server.Requests().size(), 1);
    // Empties the record of the upgraded request, so that the check after the loop counts nothing
    // but the refused addresses.
    server.ClearRequests();

    // Three kinds of refusal: another scheme on a host that does answer, a local file, and a text
    // with no scheme. They share one status and one message, which quotes the address as it was
    // given.
    for (const QString &address : {QStringLiteral("ftp://") + server.Host() + QStringLiteral("/x"),
                                   QStringLiteral("file:///etc/hostname"), QStringLiteral("x")}) {
        SCOPED_TRACE(address.toStdString());
        const THttpResult r = Fetch(client, address);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value.Status, -int(QNetworkReply::ProtocolUnknownError));
        EXPECT_EQ(r.error, QStringLiteral("Adresse refusée : seules les adresses https sont permises (") +
                               address + QStringLiteral(")."));
    }
    EXPECT_TRUE(server.Requests().isEmpty());

    // Pairs of input and expected result. Port 80 belongs to http and is dropped, while 8080 was
    // chosen explicitly and stays. Outer blanks are trimmed, and scheme and host come out in lower
    // case. An empty result stands for a refused address, such as one without a host.
    const struct {
        const char *address;
        const char *asked;
    } rows[] = {
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"HTTP://Example.org:80/pic.jpg", "https://example.org/pic.jpg"},
        {"http://example.org:8080/p", "https://example.org:8080/p"},
        {" https://example.org/ ", "https://example.org/"},
        {"mailto:a@example.org", ""},
        {"https:///nohost", ""},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(THttpClient::SecureUrl(QString::fromLatin1(row.address)).toString(),
                  QString::fromLatin1(row.asked))
            << row.address;
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttps)
{
    server.Answer(QStringLiteral("/target"), 200, "arrived");
    TScriptedAnswer secure;
    secure.Status = 302;
    secure.Headers << qMakePair(QByteArray("Location"), server.Url(QStringLiteral("/target")).toUtf8());
    server.Answer(QStringLiteral("/secure"), secure);
    // Copies the 302 status and then replaces the whole header list, so this answer carries a
    // single Location, the http one.
    TScriptedAnswer plain = secure;
    plain.Headers = {
        qMakePair(QByteArray("Location"),
                  (QStringLiteral("http://") + server.Host() + QStringLiteral("/target")).toUtf8())};
    server.Answer(QStringLiteral("/plain"), plain);

    const THttpResult followed = Fetch(client, server.Url(QStringLiteral("/secure")));
    EXPECT_TRUE(followed.ok) << followed.error.toStdString();
    EXPECT_EQ(followed.value.Body, QByteArray("arrived"));
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/target")).size(), 1);

    const THttpResult refused = Fetch(client, server.Url(QStringLiteral("/plain")));
    EXPECT_FALSE(refused.ok);
    // The count is still the 1 left by the followed redirect. A client that followed the http
    // Location, even after upgrading it, would have made it 2.
    EXPECT_EQ(server.RequestsOf(QStringLiteral("/target")).size(), 1);
}

TEST_F(HttpClientTest, ASilentServerTimesOutAndAnAbortEndsTheRequest)
{
    TScriptedAnswer slow;
    slow.DelayMs = 3000;
    slow.Body = "late";
    server.Answer(QStringLiteral("/slow"), slow);

    // The time-out of 300 ms is a tenth of the server's 3000 ms delay, so it runs out well before
    // the answer could arrive.
    client.SetTimeout(300);
    const THttpResult timedOut = Fetch(client, server.Url(QStringLiteral("/slow")));
    EXPECT_FALSE(timedOut.ok);
    EXPECT_EQ(timedOut.value.Status, -int(QNetworkReply::TimeoutError));
    EXPECT_TRUE(timedOut.error.contains(server.Host())) << timedOut.error.toStdString();
    // It ended before the late answer came.
    EXPECT_TRUE(timedOut.value.Body.isEmpty());

    // With 30 seconds allowed the time-out cannot end the second request first, so the cancelled
    // status below has to come from Abort.
    client.SetTimeout(30000);
    std::optional<THttpResult> aborted;
    client.Get(server.Url(QStringLiteral("/slow")), [&](const THttpResult &r) { aborted = r; });
    // The timed-out request was recorded as the first one. Waiting for the second makes sure that
    // Abort meets a request the server already holds, not one still connecting.
    ASSERT_TRUE(WaitUntil([&] { return server.RequestsOf(QStringLiteral("/slow")).size() == 2; }));
    EXPECT_TRUE(client.Busy());
    client.Abort();
    // The callback may run inside Abort or later from the event loop; waiting for the value
    // accepts both. A callback that never ran would fail here.
    ASSERT_TRUE(WaitUntil([&] { return aborted.has_value(); }));
    EXPECT_FALSE(aborted->ok);
    EXPECT_EQ(aborted->value.Status, -int(QNetworkReply::OperationCanceledError));
    EXPECT_TRUE(aborted->value.Body.isEmpty());
    EXPECT_FALSE(client.Busy());
}

TEST_F(HttpClientTest, AFailedGetIntoAFileKeepsTheOldFile)
{
    server.Answer(QStringLiteral("/missing.jpg"), 404, "error page");
    TScriptedAnswer closed;
    closed.CloseWithoutAnswer = true;
    server.Answer(QStringLiteral("/closed.jpg"), closed);
    TScriptedAnswer slow;
    slow.DelayMs = 3000;
    server.Answer(QStringLiteral("/slow.jpg"), slow);
    const QString target = File(QStringLiteral("cached.jpg"));

    // Needed for /slow.jpg, whose 3000 ms delay would otherwise be waited out. The other two paths
    // fail on their own.
    client.SetTimeout(300);
    for (const char *path : {"/missing.jpg", "/closed.jpg", "/slow.jpg"}) {
        SCOPED_TRACE(path);
        // The old file is written again in each round, so every kind of failure is judged from the
        // same start.
        Write(target, "old picture");
        const THttpResult r = Fetch(client, server.Url(QString::fromLatin1(path)), target);
        EXPECT_FALSE(r.ok);
        // WriteFailed is kept for trouble with the file itself. Here the network or the server
        // failed, so a caller can tell the two apart.
        EXPECT_FALSE(r.value.WriteFailed);
        EXPECT_EQ(Read(target), QByteArray("old picture"));
        EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("cached.jpg")});
    }

    server.Answer(QStringLiteral("/new.jpg"), 200, "new picture");
    // The same client and target are used after three failures, so this also shows that none of
    // them left a state that blocks a later success.
    const THttpResult r = Fetch(client, server.Url(QStringLiteral("/new.jpg")), target);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Read(target), QByteArray("new picture"));
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("cached.jpg")});
}

TEST_F(HttpClientTest, AFileThatCannotBeWrittenSendsNothing)
{
    // A folder where the file would go: no account may replace it.
    const QString target = File(QStringLiteral("taken.png"));
    ASSERT_TRUE(QDir().mkpath(target));
    server.Answer(QStringLiteral("/taken.png"), 200, "picture");
    const THttpResult r = Fetch(client, server.Url(QStringLiteral("/taken.png")), target);
    EXPECT_FALSE(r.ok);
    // The server has a good answer for this path but records no request, so the target is tried
    // before anything is sent, and the failure is reported as one of the file.
    EXPECT_TRUE(r.value.WriteFailed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(QFileInfo(target).isDir());
}

TEST_F(HttpClientTest, ConditionalGetSendsTheDateAndNotModifiedKeepsTheFile)
{
    TScriptedAnswer notModified;
    notModified.Status = 304;
    server.Answer(QStringLiteral("/same.gif"), notModified);
    const QString target = File(QStringLiteral("same.gif"));
    Write(target, "cached");

    client.SetUserAgent(QStringLiteral("Varnok test agent"));
    THttpGetOptions options;
    options.IfModifiedSince = QDateTime(QDate(1994, 11, 15), QTime(8, 12, 31), Qt::UTC);
    const THttpResult r = Fetch(client, server.Url(QStringLiteral("/same.gif")), target, options);
    // A 304 counts as success although no file is written: the cached copy is still the current
    // one. A caller who needs to know whether the file changed must look at Status.
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value.Status, 304);
    EXPECT_EQ(Read(target), QByteArray("cached"));
    ASSERT_EQ(server.Requests().size(), 1);
    const TRecordedRequest &sent = server.Requests().first();
    EXPECT_EQ(sent.Header("If-Modified-Since"), QByteArray("Tue, 15 Nov 1994 08:12:31 GMT"));
    EXPECT_EQ(sent.Header("User-Agent"), QByteArray("Varnok test agent"));
}

TEST_F(HttpClientTest, DestroyingTheClientEndsItsRequestsWithoutAnswers)
{
    TScriptedAnswer slow;
    slow.DelayMs = 1000;
    server.Answer(QStringLiteral("/slow"), slow);
    bool answered = false;
    {
        THttpClient shortLived;
        shortLived.Get(server.Url(QStringLiteral("/slow")), [&](const THttpResult &) { answered = true; });
        // The client must not be destroyed before the server holds its request; otherwise the test
        // would end a request that had not really begun.
        ASSERT_TRUE(WaitUntil([&] { return !server.Requests().isEmpty(); }));
    }
    // A later question to the same held path is answered after the one the
    // destroyed client asked.
    THttpClient later;
    EXPECT_TRUE(Fetch(later, server.Url(QStringLiteral("/slow"))).ok);
    // The later fetch has outlasted the first answer's delay, so a callback from the destroyed
    // client would have shown by now.
    EXPECT_FALSE(answered);
}

// A hostile server: the body cut after "200 OK", an answer larger than the
// cap of its kind (announced or not), and one trickling past the deadline.
// Each fails as the network failure it is, into memory and into a file, and
// nothing of it is kept.
TEST_F(HttpClientTest, CutOversizedAndTricklingAnswersFailAndKeepNothing)
{
    const QByteArray body(4000, 'x');
    TScriptedAnswer cut;
    cut.Body = QByteArray(2000, 'c');
    cut.CutAfter = 500;
    server.Answer(QStringLiteral("/cut"), cut);
    server.Answer(QStringLiteral("/large"), 200, body);
    TScriptedAnswer unannounced;
    unannounced.Body = body;
    // Without an announced length the size is known only as bytes arrive, so the cap has to be
    // checked while reading and not just against the header.
    unannounced.NoLength = true;
    server.Answer(QStringLiteral("/unannounced"), unannounced);
    TScriptedAnswer trickle;
    trickle.Body = QByteArray(200, 't');
    // At 2 bytes every 20 ms the 200 bytes need about 100 steps, or 2000 ms. That is far past the
    // 600 ms deadline, though no single pause is long.
    trickle.TrickleMs = 20;
    trickle.TrickleBytes = 2;
    server.Answer(QStringLiteral("/trickle"), trickle);
    server.Answer(QStringLiteral("/fits"), 200, QByteArray(3000, 'f'));

    // An index may hold 3000 bytes and must come within 600 ms; the idle
    // time-out never fires for a trickle.
    client.SetLimits(THttpKind::Index, {3000, 600});
    const struct {
        const char *path;
        int status;
        const char *text;
    } rows[] = {
        {"/cut", -int(QNetworkReply::RemoteHostClosedError), "La connexion a été coupée avant la fin"},
        {"/large", -int(QNetworkReply::UnknownContentError),
         "La réponse du serveur dépasse la taille permise"},
        {"/unannounced", -int(QNetworkReply::UnknownContentError),
         "La réponse du serveur dépasse la taille permise"},
        {"/trickle", -int(QNetworkReply::TimeoutError), "Le transfert n'a pas pu être achevé à temps"},
    };
    const QString target = File(QStringLiteral("kept.bin"));
    for (const auto &row : rows) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(row.path) + (toFile ? " into a file" : " into memory"));
            Write(target, "old");
            const QString address = server.Url(QString::fromLatin1(row.path));
            // An empty target name asks for the body in memory; the old file must then stay
            // untouched as well.
            const THttpResult r = Fetch(client, address, toFile ? target : QString());
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.value.Status, row.status);
            EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(row.text))) << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(address)) << r.error.toStdString();
            EXPECT_TRUE(r.value.Body.isEmpty());
            EXPECT_FALSE(r.value.WriteFailed);
            EXPECT_EQ(Read(target), QByteArray("old"));
            EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("kept.bin")});
        }
    }
    // The cap is a limit of the kind: a picture may be larger.
    EXPECT_EQ(
        Fetch(client, server.Url(QStringLiteral("/large")), QString(), {QDateTime(), THttpKind::Picture})
            .value.Body,
        body);
    // An answer at the cap, in time, comes whole.
    const THttpResult fits = Fetch(client, server.Url(QStringLiteral("/fits")), target);
    // The body has exactly 3000 bytes, the cap itself, so the limit is inclusive.
    EXPECT_TRUE(fits.ok) << fits.error.toStdString();
    EXPECT_EQ(Read(target), QByteArray(3000, 'f'));
    EXPECT_FALSE(client.Busy());
}
