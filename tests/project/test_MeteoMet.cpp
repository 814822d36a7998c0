/*
 * Checks that a list of weather stations survives being written to a MET file and read back, plain
 * or enciphered, and that a file which does not fit the format is refused or yields bounded
 * results. Most tests save the same three sample stations into a temporary folder, then inspect
 * the raw bytes, load them into a second list, or alter them before loading. Enciphering depends
 * on the key text of the fake host in effect, so that host must exist before such a save or load.
 */
#include "MeteoTestUtils.h"

#include "common/Extended80.h"
#include "common/Win1252.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace
{

class MeteoMet : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString path(const QString &name) const { return tmp.path() + u'/' + name; }

    // Three stations, one with unknown coordinates and no humidity source.
    std::unique_ptr<TMeteoList> sampleList() const
    {
        // Returning the unique_ptr moves only the ownership, so the raw list pointer given to the
        // stations below still points at the same list afterwards.
        auto list = std::make_unique<TMeteoList>(tmp.path(), tmp.path());
        TMeteo *a = makeStation(QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555"),
                                QStringLiteral("Sion"), 0, list.get(), 0);
        TMeteo *b = makeStation(QStringLiteral("BBBBBBBB-2222-3333-4444-555555555555"),
                                QStringLiteral("Chur"), 2.5, list.get(), 0);
        TMeteo *c = makeStation(QStringLiteral("CCCCCCCC-2222-3333-4444-555555555555"),
                                QStringLiteral("Neuchâtel"), -1, list.get(), 0);
        // 1e6 marks a coordinate as unknown. The seven-letter abbreviation is there to be cut: the
        // file keeps five characters, so TOOLONG comes back as TOOLO.
        c->UpdateWithNewData(c->MeteoId(), QStringLiteral("TOOLONG"), c->station(), QStringLiteral("NE"),
                             QStringLiteral("CH"), {}, {}, 1e6, 1e6, 1e6, 0, true, TMetDataDescs::All(),
                             MakeMetReference(QStringLiteral("Own"), {}, 3, 0), {});
        c->SetHumReference({});
        for (TMeteo *m : {a, b, c})
            EXPECT_TRUE(list->AddMeteo(m)); // bound to a non-CLM file: nothing written
        return list;
    }

    // Deleted with its contents after each test, so a file name used by one test cannot be found
    // by the next.
    QTemporaryDir tmp;
    // Supplies the key text for the whole test. A test may build a second host in an inner scope
    // to work under another text.
    FakeMeteoHost host;
};

} // namespace

TEST_F(MeteoMet, PlainRoundTrip)
{
    auto list = sampleList();
    const QString file = path(QStringLiteral("plain.MET"));
    ASSERT_TRUE(list->saveToMETFile(file, false));

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The header takes 128 bytes: six for the signature and version, four for the table length,
    // the cipher flag at 10, then zeros, 11 + 117 = 128.
    EXPECT_EQ(bytes.left(6), QByteArray("MET001"));
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes.mid(11, 117), QByteArray(117, '\0'));
    // The length is stored low byte first: bytes 2C 01 would give 0x2C + 256 = 300. The uchar
    // casts keep a byte of 0x80 or more from turning negative before the shift.
    const int tableLength = int(uchar(bytes[6])) | int(uchar(bytes[7])) << 8;
    // Header, table and three fixed-size records must account for the whole file, so neither
    // padding nor a trailer can slip in unnoticed.
    EXPECT_EQ((bytes.size() - 128 - tableLength), 3 * MetRecordSize);
    // Records follow the table; the name sits at 37 as a short string.
    const qsizetype rec0 = 128 + tableLength;
    EXPECT_EQ(bytes[rec0 + 37], char(4));
    EXPECT_EQ(bytes.mid(rec0 + 38, 4), QByteArray("Chur"));
    // -6 has an exact binary form, so the conversion from the 80-bit number can be compared
    // without a tolerance.
    EXPECT_EQ(Extended80::ToDouble(bytes, rec0 + 179), -6.0); // Te_min of Chur
    // Unknown coordinates and no humidity source clear their flags.
    const qsizetype rec1 = rec0 + MetRecordSize; // Neuchâtel, in name order
    // 0x04 against 0x07 for Chur: the bits 0x01 and 0x02 are clear here, while the third is set in
    // both records.
    EXPECT_EQ(uchar(bytes[rec1 + 124]), 0x04);
    EXPECT_EQ(uchar(bytes[rec0 + 124]), 0x07);

    TMeteoList back(tmp.path(), tmp.path());
    ASSERT_TRUE(back.LoadFromMETFile(file));
    ASSERT_EQ(back.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TMeteo *o = list->GetMeteo(i);
        const TMeteo *r = back.GetMeteoById(o->MeteoId());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->station(), o->station());
        // An 80-bit float can hold a double without loss, so a value stored that way must come
        // back identical, not merely close.
        EXPECT_EQ(r->Data(), o->Data());
        EXPECT_EQ(r->MReference(), o->MReference());
        EXPECT_EQ(r->HumReference(), o->HumReference());
        EXPECT_EQ(r->Country(), o->Country());
        EXPECT_EQ(r->Latitude(), o->Latitude());
        EXPECT_TRUE(r->CanSaveInProject());
        EXPECT_EQ(r->DataPresent(), TMetDataDescs::All());
        EXPECT_EQ(r->Filename(), file);
    }
    // Both the name and the reference are looked up without regard to case, and that includes the
    // accented letter.
    EXPECT_EQ(back.GetMeteoByName(QStringLiteral("NEUCHÂTEL"), QStringLiteral("own"))->StationAbv(),
              QStringLiteral("TOOLO"));
}

TEST_F(MeteoMet, EncipheredRoundTripNeedsTheKeyText)
{
    auto list = sampleList();
    const QString file = path(QStringLiteral("secret.MET"));
    ASSERT_TRUE(list->saveToMETFile(file, true));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes[10], 1);
    // The station name is readable in a plain file, so its absence shows that the records were
    // really transformed.
    EXPECT_FALSE(bytes.contains("Sion"));
    // After the header come 4 bytes and then whole blocks of 16, so the body has to be padded to a
    // block boundary.
    EXPECT_EQ((bytes.size() - 128 - 4) % 16, 0);

    TMeteoList back(tmp.path(), tmp.path());
    ASSERT_TRUE(back.LoadFromMETFile(file));
    ASSERT_EQ(back.count(), 3);
    // The id was created in capitals; the lower-case form must find the same station.
    const TMeteo *sion = back.GetMeteoById(QStringLiteral("aaaaaaaa-2222-3333-4444-555555555555"));
    ASSERT_NE(sion, nullptr);
    EXPECT_EQ(sion->Data(), list->GetMeteoById(sion->MeteoId())->Data());
    EXPECT_FALSE(sion->CanSaveInProject()); // enciphered data stay out of projects

    // Another key text reads nothing sensible; no key text reads nothing.
    {
        FakeMeteoHost other(QStringLiteral("another text"));
        TMeteoList wrong(tmp.path(), tmp.path());
        // The return value is left unchecked, because a wrong key gives arbitrary bytes and the
        // result of parsing them is not fixed. What must hold is that the station does not turn
        // up.
        wrong.LoadFromMETFile(file);
        EXPECT_EQ(wrong.GetMeteoById(sion->MeteoId()), nullptr);
    }
    {
        FakeMeteoHost none{QString()};
        TMeteoList wrong(tmp.path(), tmp.path());
        EXPECT_FALSE(wrong.LoadFromMETFile(file));
        // This list was saved enciphered above, so only the lack of a key text can make the save
        // fail now.
        EXPECT_FALSE(list->saveToMETFile(path(QStringLiteral("x.MET")), true));
    }
}

TEST_F(MeteoMet, HeaderChecks)
{
    auto list = sampleList();
    const QString file = path(QStringLiteral("a.MET"));
    ASSERT_TRUE(list->saveToMETFile(file, false));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();

    struct Row {
        qsizetype at;
        QByteArray with;
    };
    // The rows hit the version, the signature and the table length. "0x1" would equal 1 if the
    // digits were parsed as hexadecimal. The two lengths are 2147483647, far past the end of the
    // file, and a pattern that is -1 when taken as signed.
    const Row rows[] = {{3, "002"},
                        {3, "0x1"},
                        {0, "MEX"},
                        {6, QByteArray("\xff\xff\xff\x7f", 4)},
                        {6, QByteArray("\xff\xff\xff\xff", 4)}};
    for (const Row &r : rows) {
        QByteArray bad = good;
        // Each replacement is as long as what it overwrites, so all later offsets stay put and the
        // row tests one field alone.
        bad.replace(r.at, r.with.size(), r.with);
        const QString p = path(QStringLiteral("bad.MET"));
        QFile o(p);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(bad);
        // Closing flushes the buffered bytes; without it the loader could see an incomplete file.
        o.close();
        TMeteoList l(tmp.path(), tmp.path());
        EXPECT_FALSE(l.LoadFromMETFile(p)) << r.with.toHex().constData();
        EXPECT_EQ(l.count(), 0);
    }
    TMeteoList l(tmp.path(), tmp.path());
    EXPECT_FALSE(l.LoadFromMETFile(path(QStringLiteral("missing.MET"))));
}

TEST_F(MeteoMet, ListedStationsAndVersions)
{
    auto list = sampleList(); // Neuchâtel has reference version 3
    const QString file = path(QStringLiteral("v.MET"));
    ASSERT_TRUE(list->saveToMETFile(file, false));

    TMeteoList target(tmp.path(), tmp.path());
    TMeteo *listed = makeStation(QStringLiteral("CCCCCCCC-2222-3333-4444-555555555555"),
                                 QStringLiteral("Old"), 9, &target, 0);
    listed->SetMReference(MakeMetReference(QStringLiteral("Own"), {}, 3, 0));
    ASSERT_TRUE(target.AddMeteo(listed));
    // Two of the three records are new and one shares its id with the listed station, so the count
    // is 3 and not 4.
    ASSERT_TRUE(target.LoadFromMETFile(file));
    EXPECT_EQ(target.count(), 3);
    EXPECT_EQ(target.GetMeteoById(listed->MeteoId())->station(),
              QStringLiteral("Old")); // same version: skipped

    // A newer record replaces the listed station in place: one id, same object.
    listed->SetVersion(2);
    ASSERT_TRUE(target.LoadFromMETFile(file));
    EXPECT_EQ(target.count(), 3);
    // Comparing pointers shows that the object was updated and not exchanged, so pointers held
    // elsewhere remain valid.
    EXPECT_EQ(target.GetMeteoById(listed->MeteoId()), listed);
    EXPECT_EQ(listed->station(), QStringLiteral("Neuchâtel"));
    EXPECT_EQ(listed->MReference().Version, 3);
    EXPECT_EQ(listed->Data(), list->GetMeteoById(listed->MeteoId())->Data());
}

TEST_F(MeteoMet, EmptyListAndTableOnly)
{
    TMeteoList empty(tmp.path(), tmp.path());
    const QString file = path(QStringLiteral("empty.MET"));
    ASSERT_TRUE(empty.saveToMETFile(file, false));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 129); // header and the table's closing zero
    TMeteoList back(tmp.path(), tmp.path());
    // A file without records is a valid one: it loads with success and leaves the list empty.
    EXPECT_TRUE(back.LoadFromMETFile(file));
    EXPECT_EQ(back.count(), 0);
}

// Damaged files: every truncation and many bit flips, plain and enciphered,
// load or fail without touching memory outside the file's bytes.
TEST_F(MeteoMet, DamagedFilesNeverCrash)
{
    auto list = sampleList();
    for (bool enciphered : {false, true}) {
        const QString file = path(QStringLiteral("good.MET"));
        ASSERT_TRUE(list->saveToMETFile(file, enciphered));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        f.close();

        const QString damaged = path(QStringLiteral("damaged.MET"));
        // An ASSERT inside the lambda leaves only the lambda, so the loops go on with the next
        // damaged file after a failure.
        const auto tryLoad = [&](const QByteArray &bytes) {
            QFile o(damaged);
            ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
            o.write(bytes);
            o.close();
            TMeteoList l(tmp.path(), tmp.path());
            l.LoadFromMETFile(damaged);
            // The intact file has three records, so damage must never produce more.
            ASSERT_LE(l.count(), 3);
            for (int i = 0; i < l.count(); ++i)
                ASSERT_LE(l.GetMeteo(i)->station().size(), 80);
        };

        // Each length below 200 is tried, which covers the header and the start of the body. The
        // step of 7 after that saves time and, being odd, still reaches every position within a
        // 16-byte block.
        for (qsizetype len = 0; len < good.size(); len += (len < 200 ? 1 : 7))
            tryLoad(good.left(len));

        // Fixed seeds give the same sequence on each run, so a failure can be repeated.
        std::mt19937 rng(enciphered ? 99 : 42);
        for (int round = 0; round < 600; ++round) {
            QByteArray bytes = good;
            const int flips = 1 + int(rng() % 8);
            for (int k = 0; k < flips; ++k) {
                // Half of the flips go to the header and the first bytes of the body.
                const qsizetype at = (rng() % 2) ? qsizetype(rng() % 140) : qsizetype(rng() % bytes.size());
                // Toggles a single bit. Of the one to eight flips in a round, two may meet on the
                // same bit and cancel out.
                bytes[at] = char(bytes[at] ^ char(1u << (rng() % 8)));
            }
            tryLoad(bytes);
        }
    }
}
