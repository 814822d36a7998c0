/*
 * Checks the adapter through which the calculation options reach real stations without knowing the
 * station list. The fixture builds a list of two stations, puts the adapter on top and installs it
 * as the climate host, so that free functions such as DefaultCalcOptions find it. The tests
 * compare the adapter's answers with those of the stations themselves and send an options block
 * through text and back.
 */
#include "MeteoTestUtils.h"

#include "materials/CalcOptions.h"
#include "materials/CalcOptionsIO.h"
#include "project/MeteoClimateAdapter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class MeteoClimateAdapterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        list = std::make_unique<TMeteoList>(tmp.path(), tmp.path());
        ASSERT_TRUE(list->AddMeteo(makeStation(QStringLiteral("AAAA-1"), QStringLiteral("Aarau"))));
        // The second station carries the default id, which is how the adapter finds it while no
        // host names another.
        ASSERT_TRUE(
            list->AddMeteo(makeStation(QString::fromLatin1(DefaultMeteoId), QStringLiteral("Zermatt"), 2)));
        adapter = std::make_unique<TMeteoPirdClimate>(list.get());
        installed = std::make_unique<TScopedHost<IPirdClimate>>(*adapter);
    }
    // Uninstalls the host while the adapter it refers to is still alive.
    void TearDown() override { installed.reset(); }

    QTemporaryDir tmp;
    std::unique_ptr<TMeteoList> list;
    std::unique_ptr<TMeteoPirdClimate> adapter;
    std::unique_ptr<TScopedHost<IPirdClimate>> installed;
};

} // namespace

TEST_F(MeteoClimateAdapterTest, DefaultStationAndLookups)
{
    TMeteo *zermatt = list->GetMeteoById(QString::fromLatin1(DefaultMeteoId));
    ASSERT_NE(zermatt, nullptr);
    EXPECT_EQ(adapter->GetDefaultMeteo(), zermatt);
    EXPECT_EQ(adapter->GetMeteoById(QStringLiteral("AAAA-1")), list->GetMeteoById(QStringLiteral("AAAA-1")));
    EXPECT_EQ(adapter->GetMeteoById(QStringLiteral("none")), nullptr);
    EXPECT_EQ(adapter->DisplayNameWithCountry(zermatt), QStringLiteral("Zermatt (CH)"));
    EXPECT_EQ(adapter->HumReferenceText(zermatt), QStringLiteral("Test"));
    EXPECT_EQ(adapter->MeteoId(zermatt), QString::fromLatin1(DefaultMeteoId));

    // An installed host decides the default station.
    FakeMeteoHost host;
    host.defaultMeteo = list->GetMeteoById(QStringLiteral("AAAA-1"));
    EXPECT_EQ(adapter->GetDefaultMeteo(), host.defaultMeteo);
}

TEST_F(MeteoClimateAdapterTest, OptionsOverRealStations)
{
    TPirdCalcOptions o;
    DefaultCalcOptions(o);
    TMeteo *zermatt = list->GetMeteoById(QString::fromLatin1(DefaultMeteoId));
    ASSERT_EQ(o.meteo, zermatt);
    EXPECT_EQ(o.Humref, QStringLiteral("Test"));
    EXPECT_EQ(o.StationAltitude, 455);
    // The custom series starts out with the station's own monthly temperatures, so switching to
    // custom values does not begin at 0.
    EXPECT_EQ(o.TeCustMth[3], zermatt->Data().HumTeMth[3]);
    EXPECT_EQ(adapter->GetPirdTe(zermatt, o, 7, false), zermatt->GetPirdTe(o, 7, false));
    EXPECT_EQ(adapter->GetPirdHri(zermatt, o, 7), zermatt->GetPirdHri(o, 7));

    adapter->FillPirdOptions(list->GetMeteoById(QStringLiteral("AAAA-1")), o);
    // Zero is a real setting here and must not be mistaken for a missing entry on reading back.
    o.TiConst = 0;
    QStringList lines;
    WriteCalcOptionsBlock(lines, o, QString());
    // Drops the first and last lines, which enclose the block; the reader expects just the entries
    // between them.
    const QStringList entries = lines.mid(1, lines.size() - 2);
    TPirdCalcOptions back;
    // Starts as true so that the check shows the reader clearing it.
    bool missing = true;
    ReadCalcOptionsBlock(&entries, missing, back);
    EXPECT_FALSE(missing);
    EXPECT_EQ(back.meteo, o.meteo);
    EXPECT_EQ(back.TiConst, 0);
    // Without this, two empty keys would pass the comparison that follows.
    EXPECT_FALSE(CalcOptionsClimateKey(back).isEmpty());
    EXPECT_EQ(CalcOptionsClimateKey(back), CalcOptionsClimateKey(o));
}
