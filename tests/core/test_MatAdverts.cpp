// Product adverts for the focused element: the filter of an element, the
// small filter reader, the rotation through the least shown adverts with
// its counter file, and the shipped advert table.

#include "support/TestSupport.h"
#include "support/TormeliTestModule.h"

#include "core/MatAdverts.h"

#include "common/MemTableCsv.h"
#include "common/Win1252.h"
#include "project/PirdItem.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Column names of the advert table. The line ends in a semicolon, so the version that WriteAds()
// appends becomes a last field of its own after the 26 names. Italian and English swap places
// between the names (en, it) and the descriptions and links (it, en); the values in Advert() have
// to follow the same order.
const QByteArray kHeader =
    "id;name_fr;name_de;name_en;name_it;desc_fr;desc_de;desc_it;desc_en;link_fr;link_de;"
    "link_it;link_en;isWall;isFloor;isRoof;isAgExt;isAgEarth;isAgZNH;isIncl;isBoiler;isPAC;"
    "isSolarThermal;isPV;isVent;isVarnok;";

// One advert line: id, a name per language, the flags wall, floor, roof,
// against exterior, earth, unheated, slanted and the program's own flag.
QByteArray Advert(int id, const char *flags)
{
    const QByteArray n = QByteArray::number(id);
    QByteArray line = n + ";Nom " + n + ";Name " + n + ";Name EN " + n + ";Nome " + n + ";Desc " + n +
                      ";Beschr " + n + ";Descr " + n + ";Desc EN " + n + ";https://example.org/fr/" + n +
                      ";https://example.org/de/" + n + ";https://example.org/it/" + n +
                      ";https://example.org/en/" + n + ";";
    // flags: 8 characters wall floor roof ext earth znh incl varnok
    const QByteArray f(flags);
    // The first seven flags fill isWall to isIncl in header order. Advert(3, "00110011") gives
    // roof 1, exterior 1 and slanted 1, with the eighth flag kept back for isVarnok.
    for (int i = 0; i < 7; ++i)
        line += f.mid(i, 1) + ";";
    // Five fixed zeros stand for isBoiler, isPAC, isSolarThermal, isPV and isVent, which lie
    // between isIncl and isVarnok. Without them the eighth flag would land in isBoiler.
    line += "0;0;0;0;0;" + f.mid(7, 1) + ";";
    return line;
}

// Gives each test its own temporary folder with an advert file and a counter file. A test writes
// the files it needs and then calls Make(); Counter() reads back what the rotation has stored.
class MatAdvertsTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString AdsFile() const { return tmp.filePath(QStringLiteral("MCT/quar.ads")); }
    QString CounterFile() const { return tmp.filePath(QStringLiteral("user/ads.opt")); }

    void WriteAds(const QByteArray &version, const QList<QByteArray> &rows)
    {
        // QFile does not create folders, so the parent must exist before the file is opened.
        QDir().mkpath(tmp.filePath(QStringLiteral("MCT")));
        QFile f(AdsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHeader + version + "\r\n");
        for (const QByteArray &r : rows)
            f.write(r + "\r\n");
    }
    void WriteCounter(const QByteArray &text)
    {
        QDir().mkpath(tmp.filePath(QStringLiteral("user")));
        QFile f(CounterFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing file and an empty one both come back as an empty array, so a comparison with
    // expected text fails in either case.
    QByteArray Counter() const
    {
        QFile f(CounterFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<TMatAdverts> Make()
    {
        // The random source is replaced by one that logs the bound it is given and returns
        // randomAnswer, which makes ties predictable. The lambda holds the fixture's address, so
        // the returned object must not outlive the test.
        auto ads = std::make_unique<TMatAdverts>(AdsFile(), CounterFile(), [this](int n) {
            randomCalls << n;
            return randomAnswer;
        });
        ads->LoadAdverts();
        return ads;
    }

    // A sample: two external walls (1, 2), a slanted roof (3), a flat roof
    // (4), an external wall of another program (5).
    void WriteSample(const QByteArray &version = "v7")
    {
        // "10010001" is wall, exterior and the own flag. Row 5 differs from rows 1 and 2 in that
        // last flag alone, so WallExt leaves exactly 1 and 2 because of its isVarnok=1.
        WriteAds(version, {Advert(1, "10010001"), Advert(2, "10010001"), Advert(3, "00110011"),
                           Advert(4, "00110001"), Advert(5, "10010000")});
    }

    static const QString WallExt;

    QTemporaryDir tmp;
    QList<int> randomCalls;
    int randomAnswer = 0;
};

// The same text that AdvertFilterOf() is expected to build for an external wall, so tests can pass
// it directly or let an element produce it.
const QString MatAdvertsTest::WallExt = QStringLiteral(
    "isWall=1 and isFloor=0 and isRoof=0 and isAgExt=1 and isAgEarth=0 and isAgZNH=0 and isVarnok=1");

} // namespace

// Compares the whole filter text, so the order of the conditions is fixed too. isIncl appears for
// roofs alone: the floor row also has a slanted roof type and still gets no slope condition. An
// element without a type sets the three type flags to 0 but keeps isVarnok=1.
TEST(AdvertFilter, FilterOfAnElementNamesItsTypeSituationAndSlope)
{
    using E = TParentEnveloppeType;
    using A = TLCAAgainst;
    const struct {
        E type;
        A against;
        TPirdRoofType roof;
        const char *filter;
    } rows[] = {
        {E::evtp_wall, A::LCAagExt, TPirdRoofType::roofFlat,
         "isWall=1 and isFloor=0 and isRoof=0 and isAgExt=1 and isAgEarth=0 and isAgZNH=0 and isVarnok=1"},
        {E::evtp_floor, A::LCAagGrd, TPirdRoofType::roofSlanted,
         "isWall=0 and isFloor=1 and isRoof=0 and isAgExt=0 and isAgEarth=1 and isAgZNH=0 and isVarnok=1"},
        {E::evtp_roof, A::LCAagZnh, TPirdRoofType::roofSlanted,
         "isWall=0 and isFloor=0 and isRoof=1 and isAgExt=0 and isAgEarth=0 and isAgZNH=1 and isVarnok=1 and "
         "isIncl=1"},
        {E::evtp_roof, A::LCAagExt, TPirdRoofType::roofFlat,
         "isWall=0 and isFloor=0 and isRoof=1 and isAgExt=1 and isAgEarth=0 and isAgZNH=0 and isVarnok=1 and "
         "isIncl=0"},
        {E::evpt_none, A::LCAagInt, TPirdRoofType::roofFlat,
         "isWall=0 and isFloor=0 and isRoof=0 and isAgExt=0 and isAgEarth=0 and isAgZNH=0 and isVarnok=1"},
    };
    for (const auto &row : rows) {
        TPirdItem item(nullptr);
        item.OwnerEnvType = row.type;
        item.SetAgainst(row.against);
        item.RoofType = row.roof;
        EXPECT_EQ(TMatAdverts::AdvertFilterOf(item), QString::fromLatin1(row.filter));
    }
}

TEST(SimpleFilter, ConditionsOnNumbersAndTexts)
{
    // The four records cover a number kept as text, an apostrophe inside a text, and an empty
    // value in each of the columns category and rate, which is where the comparisons differ.
    TMemTable t;
    t.AddField(QStringLiteral("id"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("category"), TFieldType::ftString, 20);
    t.AddField(QStringLiteral("rate"), TFieldType::ftFloat);
    t.Open();
    t.AppendRecord({1, QStringLiteral("1"), 0.5});
    t.AppendRecord({2, QStringLiteral("2"), 0.0});
    t.AppendRecord({3, QStringLiteral("l'eau"), QVariant()});
    t.AppendRecord({4, QVariant(), 1.0});

    const struct {
        const char *filter;
        QList<int> ids;
    } rows[] = {
        {"", {1, 2, 3, 4}},          {"id=2", {2}},
        {"id<>2", {1, 3, 4}},        {"category='1'", {1}},
        {"CATEGORY = 2", {2}},       {"category='l''eau'", {3}},
        {"rate<>0", {1, 3, 4}}, // an empty value is no number
        {"rate=0.50 AND id=1", {1}}, {"id<>1 and id<>2 and category<>''", {3}},
        {"category=''", {4}},
    };
    // Each filter replaces the one before, and the count and the rows are read through it. The
    // table shows that field names and "and" ignore case, that rate=0.50 matches 0.5 as a number,
    // that '' inside quotes is one apostrophe, and that an empty text equals ''.
    for (const auto &row : rows) {
        t.SetFilter(SimpleFilterFromText(t, QString::fromUtf8(row.filter)));
        t.SetFiltered(true);
        QList<int> ids;
        for (int i = 0; i < t.RecordCount(); ++i)
            ids << int(t.RecordAt(i).AsInteger(QStringLiteral("id")));
        EXPECT_EQ(ids, row.ids) << row.filter;
    }

    // The reader throws while it builds the filter, before a record is tested. The cases are a
    // missing operator, an "or", an unknown field, an unsupported operator, an unclosed quote, an
    // unquoted value with a space, an undoubled apostrophe and a missing field name.
    for (const char *bad : {"id", "id=1 or id=2", "nothing=1", "id>1", "category='open", "category=a b",
                            "category='it's'", "=1"})
        EXPECT_THROW(SimpleFilterFromText(t, QString::fromUtf8(bad)), EMemTableError) << bad;
}

TEST_F(MatAdvertsTest, WithoutAdvertFileNothingIsAvailable)
{
    auto ads = Make();
    // Loading without a file still opens the table, with no rows, so callers can use it without a
    // check of their own.
    EXPECT_TRUE(ads->taMatAdverts().Active());
    EXPECT_TRUE(ads->taMatAdverts().IsEmpty());
    EXPECT_EQ(ads->GetAdvertVersion(), QString());
    QString filter;
    // The filter is handed back even when the answer is no: it tells what was asked for, not what
    // was found.
    EXPECT_FALSE(ads->CheckAdvertAvailability(nullptr, filter, WallExt));
    EXPECT_EQ(filter, WallExt);
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), -1);
    EXPECT_EQ(ads->AdvertLink(QString(), 0), QString());
}

TEST_F(MatAdvertsTest, AvailabilityFiltersTheTableAndKeepsTheCurrentRow)
{
    WriteSample();
    TMatAdverts closed(AdsFile(), CounterFile());
    QString filter;
    // Rows are on disk here, but the table is filled by LoadAdverts(), so an object that has not
    // loaded answers no.
    EXPECT_FALSE(closed.CheckAdvertAvailability(nullptr, filter, WallExt)); // not loaded yet

    auto ads = Make();
    EXPECT_EQ(ads->GetAdvertVersion(), QStringLiteral("v7"));
    ASSERT_EQ(ads->taMatAdverts().RecordCount(), 5);
    EXPECT_EQ(ads->taMatAdverts().FieldByName(QStringLiteral("name_de"))->AsString(),
              QStringLiteral("Name 1"));

    filter.clear();
    // With neither an element nor a text there is nothing to filter by; the answer is no and the
    // filter stays empty, although the table has rows.
    EXPECT_FALSE(ads->CheckAdvertAvailability(nullptr, filter, QString()));
    EXPECT_TRUE(filter.isEmpty());

    // Row 2 is chosen because it is not the first match. If setting the filter moved to the first
    // row, the id read below would be 1.
    ads->taMatAdverts().Locate(QStringLiteral("id"), 2);
    EXPECT_TRUE(ads->IsAdvertAndGetFilter(nullptr, filter, WallExt));
    EXPECT_EQ(ads->taMatAdverts().RecordCount(), 2); // the filter stays set
    EXPECT_EQ(ads->taMatAdverts().FieldByName(QStringLiteral("id"))->AsInteger(), 2);

    TPirdItem roof(nullptr);
    roof.OwnerEnvType = TParentEnveloppeType::evtp_roof;
    roof.SetAgainst(TLCAAgainst::LCAagExt);
    roof.RoofType = TPirdRoofType::roofSlanted;
    // An empty text makes the filter come from the element. It replaces the wall filter set above:
    // the slanted roof, row 3, is found although that filter excluded it, and the flat roof, row
    // 4, fails isIncl=1.
    EXPECT_TRUE(ads->IsAdvert(&roof, QString()));
    EXPECT_EQ(ads->taMatAdverts().RecordCount(), 1);
    roof.SetAgainst(TLCAAgainst::LCAagZnh);
    EXPECT_FALSE(ads->IsAdvert(&roof, QString()));
}

TEST_F(MatAdvertsTest, LeastShownAdvertComesNextAndIsCounted)
{
    WriteSample();
    // Rows 1 and 2 match WallExt with counts 3 and 1, so 2 comes next and rises to 2, then to 3.
    // Advert 4 lies outside the filter and its line must stay as it is.
    WriteCounter("version=v7\r\n1=3\r\n2=1\r\n4=9\r\n");
    auto ads = Make();
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), 2);
    EXPECT_EQ(Counter(), QByteArray("version=v7\r\n1=3\r\n2=2\r\n4=9\r\n"));
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), 2);
    // Now 3 and 3: a tie, drawn among both in table order.
    randomAnswer = 1;
    randomCalls.clear();
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), 2);
    // The bound passed to the random source is the number of tied adverts, here 2, and answer 1
    // takes the second of them. Advert 2 then stands at 4 against 3, so advert 1 follows.
    EXPECT_EQ(randomCalls, QList<int>{2});
    randomAnswer = 0;
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), 1);
    EXPECT_EQ(Counter(), QByteArray("version=v7\r\n1=4\r\n2=4\r\n4=9\r\n"));

    // An advert never shown gets its line appended.
    EXPECT_EQ(ads->GetNextAdvertID(QStringLiteral("isRoof=1 and isIncl=1")), 3);
    EXPECT_EQ(Counter(), QByteArray("version=v7\r\n1=4\r\n2=4\r\n4=9\r\n3=1\r\n"));
    EXPECT_EQ(ads->GetNextAdvertID(QStringLiteral("isRoof=1 and isFloor=1")), -1);
}

TEST_F(MatAdvertsTest, EqualCountsGiveEveryAdvertItsChance)
{
    WriteSample();
    auto ads = Make();
    QList<int> picked;
    for (int answer : {0, 1}) {
        // The counter is reset for each answer; otherwise the first pick would raise one count and
        // there would be no tie left to draw.
        WriteCounter("version=v7\r\n");
        randomAnswer = answer;
        randomCalls.clear();
        picked << ads->GetNextAdvertID(WallExt);
        EXPECT_EQ(randomCalls, QList<int>{2});
    }
    EXPECT_EQ(picked, (QList<int>{1, 2}));

    // The real generator reaches both as well.
    TMatAdverts real(AdsFile(), CounterFile());
    real.LoadAdverts();
    QSet<int> seen;
    // With an even draw, 200 rounds that yield the same advert have a chance of 2 to the power of
    // -199, so the limit only stops a generator that is stuck.
    for (int i = 0; i < 200 && seen.size() < 2; ++i) {
        WriteCounter("version=v7\r\n");
        seen.insert(real.GetNextAdvertID(WallExt));
    }
    EXPECT_EQ(seen, (QSet<int>{1, 2}));
}

TEST_F(MatAdvertsTest, CounterFileOfAnotherVersionStartsAgain)
{
    WriteSample("v8");
    auto ads = Make();
    // The old texts have another version, no version line, and a key that merely begins like
    // "version". If their counts were used, advert 1 would win with 0 against 5; getting 2 from
    // answer 1 shows that both started equal.
    for (const QByteArray &old : {QByteArray("version=v7\r\n1=0\r\n2=5\r\n"), QByteArray("1=0\r\n2=5\r\n"),
                                  QByteArray("VERSIONS=v8\r\n2=5\r\n")}) {
        WriteCounter(old);
        randomAnswer = 1;
        EXPECT_EQ(ads->GetNextAdvertID(WallExt), 2) << old.constData();
        EXPECT_EQ(Counter(), QByteArray("version=v8\r\n2=1\r\n")) << old.constData();
    }
    // No counter file at all.
    QFile::remove(CounterFile());
    randomAnswer = 0;
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), 1);
    EXPECT_EQ(Counter(), QByteArray("version=v8\r\n1=1\r\n"));
}

TEST_F(MatAdvertsTest, CounterThatIsNoNumberCountsAsZeroAndIsRewritten)
{
    WriteSample();
    // "lots" counts as 0, which is below the 1 of advert 2, so advert 1 is picked. Its line is
    // rewritten in place as 1=1.
    WriteCounter("version=v7\r\n1=lots\r\n2=1\r\n");
    auto ads = Make();
    EXPECT_EQ(ads->GetNextAdvertID(WallExt), 1);
    EXPECT_EQ(Counter(), QByteArray("version=v7\r\n1=1\r\n2=1\r\n"));
}

TEST_F(MatAdvertsTest, ShowAdvertGivesTheTextsOfTheLanguage)
{
    WriteSample();
    // Advert 1 starts at 5 and advert 2 at nothing, so both successful calls below show advert 2.
    // The language numbers used are 1 for German, 2 for English and 3 for Italian.
    WriteCounter("version=v7\r\n1=5\r\n");
    auto ads = Make();
    TPirdItem wall(nullptr);
    wall.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    wall.SetAgainst(TLCAAgainst::LCAagExt);
    TAdvertTexts texts;
    ASSERT_TRUE(ads->ShowAdvert(&wall, QString(), 2, texts));
    EXPECT_EQ(texts.id, 2);
    EXPECT_EQ(texts.name, QStringLiteral("Name EN 2"));
    EXPECT_EQ(texts.desc, QStringLiteral("Desc EN 2"));
    EXPECT_EQ(texts.link, QStringLiteral("https://example.org/en/2"));
    // The shown advert is the current row: its link in another language.
    EXPECT_EQ(ads->AdvertLink(QString(), 3), QStringLiteral("https://example.org/it/2"));
    // A link that is already given comes back unchanged; the current row is read only when the
    // text is empty.
    EXPECT_EQ(ads->AdvertLink(QStringLiteral("https://example.org/x"), 3),
              QStringLiteral("https://example.org/x"));

    ASSERT_TRUE(ads->ShowAdvert(&wall, QString(), 1, texts));
    EXPECT_EQ(texts.name, QStringLiteral("Name 2"));
    EXPECT_EQ(texts.desc, QStringLiteral("Beschr 2"));
    // Without an element nothing is shown, even though the filter text passed here matches two
    // adverts.
    EXPECT_FALSE(ads->ShowAdvert(nullptr, WallExt, 0, texts));
    wall.OwnerEnvType = TParentEnveloppeType::evtp_floor;
    EXPECT_FALSE(ads->ShowAdvert(&wall, QString(), 0, texts));
}

TEST_F(MatAdvertsTest, OnlyWebLinksAreOpened)
{
    WriteSample();
    auto ads = Make();
    // Other schemes and a bare path are turned down with false.
    for (const char *link : {"file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)", "ftp://example.org/x",
                             "smb://host/share"})
        EXPECT_FALSE(ads->OpenAdvertLink(QString::fromLatin1(link), 0)) << link;
}

TEST(ShippedAdverts, EveryAdvertIsOursWithFourLanguagesAndWebLinks)
{
    // The counter path can stay empty because nothing here asks for a next advert.
    TMatAdverts ads(AppDataPath("MCT/quar.ads"), QString());
    ads.LoadAdverts();
    EXPECT_FALSE(ads.GetAdvertVersion().isEmpty());
    TMemTable &t = ads.taMatAdverts();
    ASSERT_GE(t.RecordCount(), 3);
    for (t.First(); !t.Eof(); t.Next()) {
        EXPECT_EQ(t.FieldByName(QStringLiteral("isVarnok"))->AsInteger(), 1);
        for (const char *lang : {"fr", "de", "en", "it"}) {
            const QString l = QString::fromLatin1(lang);
            EXPECT_FALSE(t.FieldByName(QStringLiteral("name_") + l)->AsString().isEmpty());
            EXPECT_FALSE(t.FieldByName(QStringLiteral("desc_") + l)->AsString().isEmpty());
            EXPECT_TRUE(t.FieldByName(QStringLiteral("link_") + l)
                            ->AsString()
                            .startsWith(QStringLiteral("https://example.org/") + l + QLatin1Char('/')));
        }
    }
    // The lookup comes before the IsAdvert() calls below, since those leave their filter set on
    // the table and could hide row 1.
    EXPECT_TRUE(t.Locate(QStringLiteral("id"), 1));
    EXPECT_EQ(t.FieldByName(QStringLiteral("name_fr"))->AsString(),
              QStringLiteral("Panneau de façade en fibre de bois"));
    QString filter;
    for (const char *f : {"isWall=1 and isAgExt=1", "isRoof=1 and isIncl=1", "isRoof=1 and isIncl=0",
                          "isFloor=1 and isAgEarth=1"})
        EXPECT_TRUE(ads.IsAdvert(nullptr, QString::fromLatin1(f))) << f;
}

namespace
{
class AdvertsModuleTest : public TormeliTestModule
{
};
} // namespace

TEST_F(AdvertsModuleTest, TheModuleReadsTheProgramTableAndCountsInTheUserFolder)
{
    MakeModule(false);
    QDir().mkpath(AppFolder() + QStringLiteral("mct"));
    // Folder and file are written in a different case than "MCT/quar.ads". AdvertFile() must
    // return the name as it stands on disk, or a case-sensitive file system would not open it.
    ASSERT_TRUE(QFile::copy(AppDataPath("MCT/quar.ads"), AppFolder() + QStringLiteral("mct/Quar.ADS")));
    TMatAdverts &ads = dm->MatAdverts();
    EXPECT_EQ(ads.AdvertFile(), AppFolder() + QStringLiteral("mct/Quar.ADS"));
    EXPECT_EQ(ads.CounterFile(), UserDataFolder() + QStringLiteral("ads.opt"));
    ads.LoadAdverts();
    // The call has a side effect that the next check relies on: counting the advert creates
    // ads.opt in the user's folder.
    EXPECT_GT(ads.GetNextAdvertID(QStringLiteral("isVarnok=1")), 0);
    EXPECT_TRUE(QFileInfo(UserDataFolder() + QStringLiteral("ads.opt")).isFile());
}
