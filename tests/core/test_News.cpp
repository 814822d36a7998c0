// The news check against the loopback server: the day number compared with
// the one last shown, every failure "no news", the query of the language,
// nothing sent without a site, and a check dropped by the next one.

#include "CoreTestFolders.h"
#include "NetworkTestSupport.h"

#include "core/CatalogueImages.h"
#include "core/NetworkSettings.h"
#include "core/News.h"
#include "core/OptionsFiles.h"

#include "common/AppTexts.h"
#include "common/Clock.h"

#include <optional>

namespace
{
// Returns the default texts untouched and changes nothing but the language number. The German
// query in the test can therefore come from ActiveLang alone, where 1 is the number LangIdFromText
// gives for "de".
class GermanTexts : public IAppTexts
{
  public:
    QString Translate(const QString &, const QString &Default) const override { return Default; }
    QString TranslateNM(const QString &, const QString &Default) const override { return Default; }
    int ActiveLang() const override { return 1; }
};

// Holds the time at 1 March 2023, 10:00, so that the day number written by WriteNewsShown can be
// compared with a constant.
class FixedClock : public IClock
{
  public:
    QDateTime Now() const override { return QDateTime(QDate(2023, 3, 1), QTime(10, 0)); }
};

// Gives each test its own options folders and its own loopback server. A test first names the
// server with SetWebSite, then scripts an answer, then runs Check; without the first step the
// check has no site to ask.
class NewsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TrustTestAuthority();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
        // server that does not listen.
        ASSERT_TRUE(server.Listen());
    }

    void SetWebSite(const QString &host)
    {
        ASSERT_TRUE(WriteOptionString(optLocation_user, NetworkSection, NetworkKeyWebSite, false, host));
    }

    // Runs one check to its end and returns what the callback received. The result is empty when
    // no answer came in time, which equals neither true nor false, so the caller's comparison
    // fails as well.
    [[nodiscard]] std::optional<bool> Check(TNewsCheck &check)
    {
        std::optional<bool> answer;
        // The optional keeps "not answered yet" apart from "answered: no news", which a plain bool
        // could not do.
        check.Start([&answer](bool news) { answer = news; });
        EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }, 20000));
        return answer;
    }

    CoreTestFolders folders{false};
    TLoopbackHttpsServer server;
};
} // namespace

TEST(NewsReply, TheDayNumberIsTheTextUpToTheFirstCarriageReturn)
{
    // The text is cut at the first carriage return, then trimmed, and must be a number as a whole.
    // "45000\n" passes because trimming removes the line feed, "\r\n45000" fails because nothing
    // stands before the cut, and "45000abc" is not read as 45000.
    const struct {
        const char *reply;
        std::optional<int> day;
    } rows[] = {
        {"45000", 45000},   {"45000\r\nmore text", 45000}, {" 45000 \r\n", 45000}, {"45000\n", 45000},
        {"", std::nullopt}, {"\r\n45000", std::nullopt},   {"abc", std::nullopt},  {"45000abc", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(NewsReplyDay(QByteArray(row.reply)), row.day) << row.reply;
}

TEST_F(NewsTest, NewsAreWaitingOnlyForALaterDay)
{
    SetWebSite(server.Host());
    // With 44999 as the last day shown, a reply of 45000 is news and a reply of 44999 is not: the
    // comparison is strict.
    WriteUserOptionInt(QStringLiteral("NewsInfo"), QStringLiteral("LastDateNews"), 44999);
    TScriptedAnswer slow;
    slow.Body = "45000";
    // Longer than the 300 set as timeout below. The body would count as news, so a false answer
    // shows that the timeout ended the check.
    slow.DelayMs = 2000;
    const struct {
        const char *name;
        TScriptedAnswer answer;
        bool news;
    } rows[] = {
        {"later day", {200, {}, {}, "45000\r\n", 0, false}, true},
        {"same day", {200, {}, {}, "44999", 0, false}, false},
        {"empty", {200, {}, {}, "", 0, false}, false},
        {"not a number", {200, {}, {}, "<html>oops</html>", 0, false}, false},
        {"404", {404, {}, {}, "45000", 0, false}, false},
        {"closed", {200, {}, {}, {}, 0, true}, false},
        {"too late", slow, false},
    };
    // One object serves every row, so a check must also be usable again after a failed or
    // timed-out one.
    TNewsCheck check;
    check.SetTimeout(300);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row so that the first request looked at below belongs to this row.
        server.ClearRequests();
        server.Answer(QStringLiteral("/news-varnok-fr.cfm"), row.answer);
        EXPECT_EQ(Check(check), row.news);
        // A connection closed without answer is tried again by the network
        // library itself.
        ASSERT_FALSE(server.Requests().isEmpty());
        EXPECT_EQ(server.Requests().first().Query, QByteArray("getLastDateNews&fr"));
    }
}

TEST_F(NewsTest, TheGermanQueryAsksForGermanNews)
{
    SetWebSite(server.Host());
    GermanTexts german;
    // Installs the German texts for the rest of the scope. The object german is declared before it
    // and so outlives the installation.
    TScopedHost<IAppTexts> texts(german);
    server.Answer(QStringLiteral("/news-varnok-fr.cfm"), 200, "99999");
    TNewsCheck check;
    EXPECT_EQ(Check(check), true);
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests().first().Target, QByteArray("/news-varnok-fr.cfm?getLastDateNews&de"));
    // The request says nothing of its own.
    EXPECT_NE(server.Requests().first().Header("User-Agent"), CatalogueImageUserAgent.toLatin1());
    // Only language 1 of the two asked has a page of its own here; language 2, English for
    // LangIdFromText, gets the French page.
    EXPECT_EQ(NewsPagePath(1), QStringLiteral("news-Varnok-de.cfm"));
    EXPECT_EQ(NewsPagePath(2), QStringLiteral("news-Varnok-fr.cfm"));
}

TEST_F(NewsTest, WithoutASiteNothingIsSentAndNoNewsAreWaiting)
{
    TNewsCheck check;
    EXPECT_EQ(Check(check), false);
    // A value that would change the server or the path is no site.
    SetWebSite(QStringLiteral("evil.example/other?"));
    EXPECT_EQ(Check(check), false);
    // Covers both checks above, the one without a setting and the one with a refused setting. The
    // server listens all the time, so an empty list means that nothing reached it.
    EXPECT_TRUE(server.Requests().isEmpty());
    QString address;
    EXPECT_FALSE(ServerAddress(NetworkKeyWebSite, QStringLiteral("x"), address));
    EXPECT_EQ(
        NoServerConfiguredText(NetworkKeyWebSite),
        QStringLiteral("Aucun serveur n'est configuré : réglage [Network] WebSite du fichier Varnok.opt."));
}

TEST_F(NewsTest, ACheckStillRunningIsDroppedByTheNext)
{
    SetWebSite(server.Host());
    TScriptedAnswer slow;
    slow.Body = "99999";
    slow.DelayMs = 800;
    server.Answer(QStringLiteral("/news-varnok-fr.cfm"), slow);
    TNewsCheck check;
    int firstAnswers = 0;
    check.Start([&](bool) { ++firstAnswers; });
    // The first check must have reached the server before the second starts, otherwise there would
    // be no running request to drop.
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().isEmpty(); }));
    EXPECT_EQ(Check(check), true);
    // The held answer to the first question is sent before the one to a
    // later check.
    TNewsCheck later;
    EXPECT_EQ(Check(later), true);
    // The first callback must stay silent even though its answer was sent. The check on the second
    // object gives that late answer time to arrive before the count is read.
    EXPECT_EQ(firstAnswers, 0);
}

TEST_F(NewsTest, TheDayShownIsTodaysNumber)
{
    // The folders are fresh, so this is the value used when no day was ever stored.
    EXPECT_EQ(LastDateNews(), 41275);
    FixedClock clock;
    TScopedHost<IClock> fixed(clock);
    WriteNewsShown();
    // 1 March 2023.
    EXPECT_EQ(LastDateNews(), 44986);
}
