/*
 * Finds out whether the web site has news later than those the user last saw, by comparing two day
 * numbers. TNewsCheck builds the query address, sends it through its HTTP client and compares the
 * parsed reply with the stored day; WriteNewsShown moves that stored day to today. FGeneration
 * ties each answer to the Start call that asked for it.
 */
#include "core/News.h"

#include "core/HttpClient.h"
#include "core/NetworkSettings.h"
#include "core/OptionsFiles.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/DateUtils.h"

namespace
{
const QString NewsSection = QStringLiteral("NewsInfo");
const QString NewsKey = QStringLiteral("LastDateNews");
constexpr int GermanLang = 1;
} // namespace

QString NewsQueryPath(int lang)
{
    return QStringLiteral("news-varnok-fr.cfm?getLastDateNews&") +
           (lang == GermanLang ? QStringLiteral("de") : QStringLiteral("fr"));
}

QString NewsPagePath(int lang)
{
    return lang == GermanLang ? QStringLiteral("news-Varnok-de.cfm") : QStringLiteral("news-Varnok-fr.cfm");
}

std::optional<int> NewsReplyDay(const QByteArray &reply)
{
    // A reply "41300\r\n..." yields 41300; without a carriage return the whole reply must be the
    // number.
    const qsizetype cr = reply.indexOf('\r');
    const QByteArray head = (cr >= 0 ? reply.left(cr) : reply).trimmed();
    bool ok = false;
    const int day = head.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return day;
}

int LastDateNews()
{
    return ReadUserOptionInt(NewsSection, NewsKey, DefaultLastDateNews);
}

int TodayDayNumber()
{
    return int(DayCountEpoch().daysTo(Clock().Now().date()));
}

void WriteNewsShown()
{
    WriteUserOptionInt(NewsSection, NewsKey, TodayDayNumber());
}

TNewsCheck::TNewsCheck(QObject *parent) : QObject(parent), FClient(new THttpClient(this))
{
    FClient->SetTimeout(10000);
}

TNewsCheck::~TNewsCheck() = default;

bool TNewsCheck::Running() const
{
    return FClient->Busy();
}

void TNewsCheck::SetTimeout(int milliseconds)
{
    FClient->SetTimeout(milliseconds);
}

void TNewsCheck::Start(std::function<void(bool)> done)
{
    // Raised before the abort, so that a callback of the earlier request finds another number and
    // leaves its done uncalled.
    const quint64 generation = ++FGeneration;
    // The answer of a check still running is dropped.
    FClient->Abort();
    QString address;
    if (!ServerAddress(NetworkKeyWebSite, NewsQueryPath(AppTexts().ActiveLang()), address)) {
        // Queued, so done runs from the event loop after Start has returned, and not at all if
        // this object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, generation, done = std::move(done)] {
                if (generation == FGeneration)
                    done(false);
            },
            Qt::QueuedConnection);
        return;
    }
    THttpGetOptions options;
    options.Kind = THttpKind::NewsPage;
    FClient->Get(
        address,
        [this, generation, done = std::move(done)](const THttpResult &result) {
            if (generation != FGeneration)
                return;
            bool news = false;
            // The stored day is read when the reply comes: 41275 stored and 41300 received means
            // news, equal numbers do not.
            if (result.ok && result.value.Status == 200)
                if (const std::optional<int> day = NewsReplyDay(result.value.Body))
                    news = LastDateNews() < *day;
            done(news);
        },
        options);
}
