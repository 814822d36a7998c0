#pragma once

// The maker's news: a day number on the web site (WebSite of [Network],
// NetworkSettings.h) says when the last news came out; the user options keep
// the day number of the news last shown ([NewsInfo] LastDateNews). News are
// waiting when the site's number is the larger.
//
// Day numbers count days since 30 December 1899.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class THttpClient;

// 1 January 2013: the day number before any news was shown.
inline constexpr int DefaultLastDateNews = 41275;

// The query of the last news day for a language (0 French, 1 German, ...):
// the same page for every language, "&de" in German, "&fr" otherwise.
QString NewsQueryPath(int lang);
// The news page of a language: German, else French.
QString NewsPagePath(int lang);

// The day number of a reply: its text up to the first carriage return, as
// an integer (blanks around it allowed); none when it is not one.
std::optional<int> NewsReplyDay(const QByteArray &reply);

// The day number of the news last shown, and today's, written after the
// news were shown.
int LastDateNews();
int TodayDayNumber();
void WriteNewsShown();

// Asks the site whether news are waiting, without holding anything up: the
// answer comes later, true only when the site answered with a day number
// above LastDateNews(). Every failure answers false; without WebSite nothing
// is sent and the answer is false. No proxy and no user agent are set.
class TNewsCheck : public QObject
{
    Q_OBJECT

  public:
    explicit TNewsCheck(QObject *parent = nullptr);
    ~TNewsCheck() override;

    // A check still running is dropped (its answer never comes).
    void Start(std::function<void(bool)> done);
    bool Running() const;
    // 10 s by default.
    void SetTimeout(int milliseconds);

  private:
    THttpClient *FClient;
    quint64 FGeneration = 0;
};
