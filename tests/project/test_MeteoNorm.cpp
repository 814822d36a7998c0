/*
 * Checks how a station gets its climate data from the Meteonorm generator library, and how it
 * behaves when the library or the request is unusable. A request goes through checks on the
 * station and the coordinates, then loading of the library, then the generator call, and last the
 * conversion of its output buffer into monthly tables rounded to four digits. The loaded library,
 * its folder and the last error text are shared by the whole process, so the fixture frees the
 * library around each test.
 */
#include "MeteoTestUtils.h"

#include "common/Extended80.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "project/MeteoNorm.h"

#include <QDate>
#include <QFileInfo>
#include <QLibraryInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class MeteoNorm : public ::testing::Test
{
  protected:
    // Freed before the test as well as after it, so that a library or error text left by other
    // code in the process cannot affect checks that expect both to be empty.
    void SetUp() override { FreeMeteonormDll(); }
    void TearDown() override { FreeMeteonormDll(); }

    static TMeteo station()
    {
        TMeteo m;
        // Sets the names only. The coordinates keep their unknown value of 1e6, which the refusal
        // tests rely on.
        m.SetInfos(QStringLiteral("Payerne"), QStringLiteral("CH"), QStringLiteral("VD"), {}, {}, 1, true);
        return m;
    }
};

bool hasFourDigits(double v)
{
    // Rounding a value that already has at most four significant digits changes nothing, so
    // equality shows it was rounded before.
    return v == RoundToSignificant(4, v);
}

} // namespace

TEST_F(MeteoNorm, StandInFillsTheStation)
{
    ASSERT_TRUE(QFileInfo::exists(MeteonormDefaultLibraryPath()))
        << MeteonormDefaultLibraryPath().toStdString();
    TMeteo m = station();
    // Starting at -1 makes the later checks for 0 prove that the call wrote both codes, including
    // the hourly one that was not asked for.
    int errM = -1, errH = -1;
    ASSERT_TRUE(m.MeteonormCreate(46.8, 6.94, 490, TMeteoSiteDef::hoMetSite_FlatValley, errM, errH,
                                  {TMeteonormCreateInfo::MeteoNormM}, 1))
        << MeteonormLastError().toStdString();
    EXPECT_EQ(errM, 0);
    EXPECT_EQ(errH, 0);
    EXPECT_TRUE(MeteonormLastError().isEmpty());
    EXPECT_EQ(MeteonormLibraryFolder(), QFileInfo(MeteonormDefaultLibraryPath()).absolutePath() + u'/');
    EXPECT_EQ(m.Latitude(), 46.8);
    EXPECT_EQ(m.Altitude(), 490);

    const QDate today = QDate::currentDate();
    // The reference year is written as year and month in one number: March 2024 gives 202403.
    const TMETReferences expected = MakeMetReference(
        QStringLiteral("MeteoNorm"), QString::number(today.year() * 100 + today.month()), 730, 1);
    EXPECT_EQ(m.MReference(), expected); // product 7.3 gives 730
    EXPECT_EQ(m.HumReference(), expected);

    const TMonthlyCli &d = m.Data();
    // The stand-in's mean for this site, by the same formula, to 4 digits.
    const double mean =
        14.0 - 0.006543 * double(490.0f) - 0.35 * (double(46.8f) - 45.0) + 0.0123 * double(6.94f) + 0.01;
    // Worked through: 14 - 3.206 - 0.63 + 0.085 + 0.01 is about 10.259, stored as 10.26. The
    // minimum is rounded from the full mean, 10.2593 - 19.8765 = -9.617, and not from the rounded
    // one. The formula uses float literals because the coordinates lose precision that way on
    // their path to the generator.
    EXPECT_EQ(d.Te_avr, RoundToSignificant(4, mean));
    EXPECT_EQ(d.Te_min, RoundToSignificant(4, mean - 19.87654321));
    EXPECT_EQ(d.HumTeMin, d.Te_min);
    EXPECT_EQ(d.HumTeMin2, d.Te_min);
    // The months use the indexes 1 to 12; index 0 is unused and must stay zero, as checked after
    // the loop.
    for (int i = 1; i <= 12; ++i) {
        const size_t k = size_t(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(hasFourDigits(d.Te_Mth[k]));
        EXPECT_TRUE(hasFourDigits(d.GS_Mth[k]));
        EXPECT_EQ(d.HumTeMth[k], d.Te_Mth[k]);
        // The formula used below for one month can range only from 0.698 to 0.873, which lies
        // inside these limits.
        EXPECT_GT(d.HumRelHum[k], 0.6);
        EXPECT_LT(d.HumRelHum[k], 0.9);
        EXPECT_TRUE(hasFourDigits(d.HumRelHum[k]));
        EXPECT_TRUE(hasFourDigits(d.GE_Mth[k]));
        // The two values were rounded separately, so their ratio is only nearly 0.55 and a
        // tolerance is needed.
        EXPECT_NEAR(d.GE_Mth[k], d.GH_Mth[k] * 0.55, 0.1); // the stand-in's east share
    }
    // Humidity in per cent becomes a fraction of 4 significant digits.
    const double phase = std::cos(2 * 3.14159265358979323846 * (1 - 0.5) / 12.0);
    // The cosine is that of 15 degrees, 0.966, so the sum is about 87.01 per cent and the stored
    // fraction 0.8701.
    EXPECT_EQ(d.HumRelHum[2], RoundToSignificant(4, (78.54321 + 8.7654 * phase) / 100));
    EXPECT_EQ(d.Te_Mth[0], 0);
    EXPECT_EQ(d.GH_Mth[0], 0);
}

TEST_F(MeteoNorm, GeneratorErrorCodeAndHourlyOnly)
{
    TMeteo m = station();
    const TMonthlyCli before = m.Data();
    int errM = 0, errH = 0;
    // A latitude of 95 passes the station's own checks and is rejected by the generator, whose
    // code comes back in errM. The monthly data must then be left as they were.
    EXPECT_FALSE(m.MeteonormCreate(95, 6.94, 490, TMeteoSiteDef::hoMetSite_Auto, errM, errH,
                                   {TMeteonormCreateInfo::MeteoNormM}, 1));
    EXPECT_EQ(errM, -201);
    EXPECT_EQ(m.Data(), before);
    EXPECT_EQ(m.Latitude(), 95); // the coordinates are taken first

    // An hourly request alone succeeds and takes the coordinates, but fills no monthly table and
    // sets no reference. It also clears the -201 left in errM by the call before.
    EXPECT_TRUE(m.MeteonormCreate(46, 7, 500, TMeteoSiteDef::hoMetSite_Auto, errM, errH,
                                  {TMeteonormCreateInfo::MeteoNormH}, 1));
    EXPECT_EQ(errM, 0);
    EXPECT_EQ(m.Data(), before);
    EXPECT_EQ(m.MReference(), TMETReferences{});
    EXPECT_EQ(m.Altitude(), 500);
}

TEST_F(MeteoNorm, HumidityUpdateKeepsTemperaturesAndRadiation)
{
    TMeteo m = station();
    int errM = 0, errH = 0;
    // This first run also gives the station the coordinates that the humidity update needs later.
    ASSERT_TRUE(m.MeteonormCreate(46.8, 6.94, 490, TMeteoSiteDef::hoMetSite_Auto, errM, errH,
                                  {TMeteonormCreateInfo::MeteoNormM}, 1));
    TMonthlyCli d = m.Data();
    const TMETReferences ref = MakeMetReference(QStringLiteral("Own"), {}, 0, 0);
    m.SetMReference(ref);
    // 99 and 999 are marks no generator run would give here. They must survive the update, while
    // the -1 humidities must be replaced.
    d.Te_Mth[3] = 99;
    d.GH_Mth[3] = 999;
    d.HumRelHum.fill(-1);
    m.SetData(d);
    m.SetHumReference({});
    ASSERT_TRUE(
        m.UpdateHumidityWithMeteonorm(THourlyMeteoType::hoMetTy_Hot, TMeteoSiteDef::hoMetSite_Auto, 1));
    EXPECT_EQ(m.Data().Te_Mth[3], 99);
    EXPECT_EQ(m.Data().GH_Mth[3], 999);
    EXPECT_GT(m.Data().HumRelHum[3], 0.6);
    // The temperatures that go with the humidity come from the new run, not from the edited table.
    EXPECT_NE(m.Data().HumTeMth[3], 99);
    EXPECT_EQ(m.MReference(), ref);
    EXPECT_EQ(m.HumReference().reference, QStringLiteral("MeteoNorm"));

    TMeteo unknown;
    // A station that never received coordinates has no site to calculate for, so the update fails.
    EXPECT_FALSE(unknown.UpdateHumidityWithMeteonorm(THourlyMeteoType::hoMetTy_auto,
                                                     TMeteoSiteDef::hoMetSite_Auto, 1));
}

TEST_F(MeteoNorm, Refusals)
{
    TMeteo sia = station();
    sia.SetMReference(MakeMetReference(QStringLiteral("SIA 2028"), QStringLiteral("2009"), 0, 0));
    int errM = 0, errH = 0;
    // The coordinates, codes and library would allow this call; the SIA 2028 reference alone makes
    // the station refuse it.
    EXPECT_FALSE(sia.MeteonormCreate(46, 7, 500, TMeteoSiteDef::hoMetSite_Auto, errM, errH,
                                     {TMeteonormCreateInfo::MeteoNormM}, 1));
    EXPECT_EQ(sia.Latitude(), 1e6); // nothing changed

    TMeteo m = station();
    // Each row spoils one value and leaves the others usable. In the last two the latitude of 46
    // must not be stored, unlike the 95 above, which was refused only later by the generator.
    for (const auto &c : {std::array<double, 3>{1e6, 7, 500}, {46, 1e6, 500}, {46, 7, 100001}}) {
        EXPECT_FALSE(m.MeteonormCreate(c[0], c[1], c[2], TMeteoSiteDef::hoMetSite_Auto, errM, errH,
                                       {TMeteonormCreateInfo::MeteoNormM}, 1));
        EXPECT_EQ(m.Latitude(), 1e6);
    }
    // Refused before the library is even looked for.
    EXPECT_TRUE(MeteonormLastError().isEmpty());
    EXPECT_TRUE(MeteonormLibraryFolder().isEmpty());
}

TEST_F(MeteoNorm, LoadFailures)
{
    const QString missing = QStringLiteral("/nonexistent/meteonorm/libMND_QUAR.so");
    EXPECT_FALSE(LoadMeteonormDll(missing));
    // The message must quote the path as it was given, followed by the system's own reason, which
    // differs between platforms and is therefore not compared.
    EXPECT_TRUE(MeteonormLastError().startsWith(QStringLiteral("Error while loading module \"") + missing +
                                                QStringLiteral("\" : ")));

    EXPECT_FALSE(LoadMeteonormDll(QStringLiteral("meteonorm/libMND_QUAR.so")));
    EXPECT_TRUE(MeteonormLastError().startsWith(QStringLiteral("Error while loading module")));

    // A library without the entry points.
    const QString core = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    // This Qt library loads but lacks the functions, so the failure comes one step later than for
    // a missing file. Where it is not installed at this path the step is skipped.
    if (QFileInfo::exists(core)) {
        EXPECT_FALSE(LoadMeteonormDll(core));
        EXPECT_TRUE(MeteonormLastError().startsWith(
            QStringLiteral("Error while loading function \"GetProductVersion\" : ")))
            << MeteonormLastError().toStdString();
        EXPECT_TRUE(MeteonormLibraryFolder().isEmpty());
    }

    // A failed load is tried again at the next request.
    EXPECT_TRUE(LoadMeteonormDll());
    EXPECT_TRUE(MeteonormLastError().isEmpty());
}

TEST_F(MeteoNorm, ConvertGeneratorOutputLayout)
{
    // Starts as zeros, so that a field read from a wrong offset gives a wrong value and the
    // comparison fails.
    QByteArray buffer(MeteonormBufferRead, '\0');
    // An 80-bit number takes ten bytes, so the replacement keeps the buffer's size and all
    // offsets.
    const auto put = [&](int offset, double v) { buffer.replace(offset, 10, Extended80::FromDouble(v)); };
    put(0, -12.34567);
    put(16, 9.87654);
    for (int m = 1; m <= 12; ++m) {
        // A monthly table takes 12 * 10 = 120 bytes and the next starts 136 bytes on, as from 32
        // to 168. July of the third table is therefore at 304 + 60 = 364. Each table gets its own
        // range of values, so a mix-up would show.
        put(32 + 10 * (m - 1), m + 0.123456);
        put(168 + 10 * (m - 1), 70 + m);
        put(304 + 10 * (m - 1), 100 * m);
        put(440 + 10 * (m - 1), 1000 + m);
        put(576 + 10 * (m - 1), 2000 + m);
        put(712 + 10 * (m - 1), 3000 + m);
        put(848 + 10 * (m - 1), 4000 + m);
    }
    // The last argument is the number of significant digits: 12.123456 becomes 12.12, and 75 per
    // cent becomes 0.75.
    const TMonthlyCli d = ConvertGeneratorOutput(buffer, false, 4);
    EXPECT_EQ(d.Te_min, -12.35);
    EXPECT_EQ(d.Te_avr, 9.877);
    EXPECT_EQ(d.Te_Mth[12], 12.12);
    EXPECT_EQ(d.HumRelHum[5], 0.75);
    EXPECT_EQ(d.GH_Mth[7], 700);
    EXPECT_EQ(d.GS_Mth[7], 1007);
    EXPECT_EQ(d.GE_Mth[7], 2007);
    EXPECT_EQ(d.GN_Mth[7], 3007);
    EXPECT_EQ(d.GW_Mth[7], 4007);
    // With true, only the humidity fields are filled: the same temperatures arrive in HumTeMin and
    // HumTeMth, while the main temperatures and the radiation stay zero.
    const TMonthlyCli h = ConvertGeneratorOutput(buffer, true, 4);
    EXPECT_EQ(h.Te_min, 0);
    EXPECT_EQ(h.GH_Mth[7], 0);
    EXPECT_EQ(h.HumTeMin, -12.35);
    EXPECT_EQ(h.HumTeMth[12], 12.12);
}
