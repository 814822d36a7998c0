#include "common/CalcExpress.h"
#include "common/Ciphers.h"
#include "common/DateUtils.h"
#include "common/Errors.h"
#include "common/FileUtils.h"
#include "common/MemIniFileEx.h"
#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <type_traits>

// Every exception class of this library has the one root; the upper
// libraries list theirs in their own tests.
static_assert(std::is_base_of_v<std::runtime_error, EAppError>);
static_assert(std::is_base_of_v<EAppError, EAbort>);
static_assert(std::is_base_of_v<EAppError, EConvertError>);
static_assert(std::is_base_of_v<EAppError, EFileError>);
static_assert(std::is_base_of_v<EAppError, EOSError>);
static_assert(std::is_base_of_v<EAppError, EXmlError>);
static_assert(std::is_base_of_v<EAppError, EIniFileError>);
static_assert(std::is_base_of_v<EAppError, EStreamError>);
static_assert(std::is_base_of_v<EAppError, EAESError>);
static_assert(std::is_base_of_v<EAppError, EMemTableError>);
static_assert(std::is_base_of_v<EAppError, EMathError>);

namespace
{
const QString Accented = QStringLiteral("Fichier « été » introuvable");

// Each class raised with a text outside ASCII: the message is kept as it is,
// what() carries it in UTF-8, and a handler of the root sees it.
TEST(Errors, EveryClassKeepsItsMessageThroughTheRoot)
{
    const std::function<void()> raisers[] = {
        [] { throw EAppError(Accented); },      [] { throw EConvertError(Accented); },
        [] { throw EFileError(Accented); },     [] { throw EOSError(Accented); },
        [] { throw EXmlError(Accented); },      [] { throw EIniFileError(Accented); },
        [] { throw EStreamError(Accented); },   [] { throw EAESError(Accented); },
        [] { throw EMemTableError(Accented); }, [] { throw EMathError(Accented.toUtf8().constData()); },
    };
    for (size_t i = 0; i < std::size(raisers); ++i) {
        SCOPED_TRACE(i);
        try {
            raisers[i]();
            ADD_FAILURE() << "nothing raised";
        } catch (const EAppError &e) {
            EXPECT_EQ(e.Message(), Accented);
            EXPECT_EQ(QByteArray(e.what()), Accented.toUtf8());
            EXPECT_EQ(ExceptionText(e), Accented);
        }
    }
}

TEST(Errors, TheAbortIsADistinctErrorWithItsFixedText)
{
    try {
        throw EAbort();
    } catch (const EAppError &e) {
        EXPECT_NE(dynamic_cast<const EAbort *>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Operation aborted");
    }
}

TEST(Errors, ExceptionTextOfAForeignExceptionReadsWhatAsUtf8)
{
    EXPECT_EQ(ExceptionText(std::runtime_error(Accented.toStdString())), Accented);
    EXPECT_EQ(ExceptionText(std::out_of_range("List index out of bounds (3)")),
              QStringLiteral("List index out of bounds (3)"));
}

// ---------------------------------------------------------------------------
// The reply of an asynchronous call

TEST(Result, SuccessAndFailureCarryTheirParts)
{
    const auto good = TResult<int>::Success(42);
    EXPECT_TRUE(good.ok);
    EXPECT_TRUE(bool(good));
    EXPECT_EQ(good.value, 42);
    EXPECT_TRUE(good.error.isEmpty());

    const auto bad = TResult<QString>::Failure(Accented);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bool(bad));
    EXPECT_EQ(bad.error, Accented);
    EXPECT_TRUE(bad.value.isEmpty());

    // A default reply is no success.
    EXPECT_FALSE(TResult<int>().ok);
}

TEST(Result, ResultOfTurnsWhatARoutineRaisesIntoTheReply)
{
    const TResult<QString> value = ResultOf([] { return QStringLiteral("réponse"); });
    EXPECT_TRUE(value.ok);
    EXPECT_EQ(value.value, QStringLiteral("réponse"));

    const auto failed = ResultOf([]() -> int { throw EFileError(Accented); });
    static_assert(std::is_same_v<std::decay_t<decltype(failed)>, TResult<int>>);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, Accented);
    EXPECT_EQ(failed.value, 0);

    // The standard library's failures are replies too.
    const auto foreign = ResultOf([]() -> int { throw std::out_of_range("index"); });
    EXPECT_FALSE(foreign.ok);
    EXPECT_EQ(foreign.error, QStringLiteral("index"));

    // The silent abort stays silent: a failure with nothing to show.
    const auto aborted = ResultOf([]() -> int { throw EAbort(); });
    EXPECT_FALSE(aborted.ok);
    EXPECT_TRUE(aborted.error.isEmpty());

    // A routine with no value gives the plain reply.
    int ran = 0;
    const TResult<> done = ResultOf([&ran] { ++ran; });
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(ran, 1);
    const TResult<> undone =
        ResultOf([] { throw EConvertError(QStringLiteral("'x' is not a valid value")); });
    EXPECT_FALSE(undone.ok);
    EXPECT_EQ(undone.error, QStringLiteral("'x' is not a valid value"));
}

// ---------------------------------------------------------------------------
// Day counts

TEST(DayCount, DayZeroIsTheLastDayButOneOf1899)
{
    EXPECT_EQ(DayCountEpoch(), QDate(1899, 12, 30));
    // Known numbers of the files: 1 January 2024 is day 45292, noon is .5.
    EXPECT_EQ(DayCountEpoch().daysTo(QDate(2024, 1, 1)), 45292);
    const QDateTime noon(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(double(DayCountEpochStart(Qt::UTC).msecsTo(noon)) / MSecsPerDay, 45292.5);
    EXPECT_EQ(DayCountEpochStart().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(DayCountEpochStart().time(), QTime(0, 0));
}
} // namespace
