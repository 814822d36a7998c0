// The upgrades index, its timestamps and digests, and the packages the
// packaging tool writes and the wizard reads.

#include "core/UpgradePackage.h"
#include "core/Upgrades.h"

#include "common/Clock.h"
#include "common/Digests.h"
#include "common/FileUtils.h"
#include "common/StrUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Pins the current time, so that the date stamped on a new entry can be compared exactly. It has
// whole seconds because the index keeps timestamps of fourteen digits, which would drop any
// fraction.
class FixedClock : public IClock
{
  public:
    QDateTime Now() const override { return QDateTime(QDate(2024, 3, 1), QTime(14, 10, 0)); }
};

// Creates the parent folders first, so a test can name a nested path directly, and truncates, so a
// second call on the same name replaces the content. A failed ASSERT_TRUE leaves only this helper,
// not the test that called it.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Supplies the root element, so tests pass nothing but the entries. The joined bytes of several
// Entry calls convert to the pointer taken here and stay alive until the call returns.
std::unique_ptr<TUpgradesXML> IndexOf(const char *entries)
{
    return TUpgradesXML::createFromBytes(QByteArray("<upgrades>") + entries + "</upgrades>");
}

// An entry with the attributes given, plus the timestamps unless given.
QByteArray Entry(const QByteArray &attributes, const QByteArray &children = {})
{
    QByteArray a = attributes;
    // Each timestamp is added only if the attributes do not name it already, so a test can pass a
    // malformed one and have it kept. An entry that lacks a timestamp altogether cannot be built
    // with this helper.
    if (!a.contains("lastWrite="))
        a += " lastWrite=\"20240301140509\"";
    if (!a.contains("date="))
        a += " date=\"20240302090000\"";
    return "<upgrade " + a + ">" + children + "</upgrade>";
}

} // namespace

TEST(UpgradeTimestamp, ReadsFourteenDigitsAndRefusesTheRest)
{
    EXPECT_EQ(ParseUpgradeTimestamp(QStringLiteral("20240301140509")),
              QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
    // In turn: empty, thirteen digits, fourteen characters ending in a letter, a thirteenth month,
    // and fourteen letters. The right length is therefore not enough; the digits must also form a
    // real date.
    for (const char *bad : {"", "2024030114050", "2024030114050x", "20241301140509", "abcdefghijklmn"})
        EXPECT_THROW(ParseUpgradeTimestamp(QString::fromLatin1(bad)), EConvertError) << bad;
    // The opposite direction has to give the same fourteen digits, with the leading zeros of
    // month, day, minute and second kept.
    EXPECT_EQ(UpgradeTimestamp(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))),
              QStringLiteral("20240301140509"));
}

TEST(UpgradesIndex, ListsThePackagesNewerThanTheProgram)
{
    // The five entries differ in version, build and the spelling of "beta": 0 and False mean a
    // release, -1 and True a beta, and the last has no such attribute. Only the first carries
    // descriptions, one per language in order.
    const auto index = IndexOf(Entry(R"(name="a.zip" v1="3" v2="5" bld="120" minbld="0" beta="0")",
                                     "<info>fr</info><info>de</info>") +
                               Entry(R"(name="b.zip" v1="3" v2="5" bld="121" beta="-1")") +
                               Entry(R"(name="c.zip" v1="3" v2="6" bld="1" beta="True")") +
                               Entry(R"(name="d.zip" v1="4" v2="0" bld="1" beta="False")") +
                               Entry(R"(name="e.zip" v1="4" v2="0" bld="2")"));
    const struct {
        bool beta, all;
        int bld, lang;
        const char *names;
    } rows[] = {
        {false, false, 119, 0, "a.zip d.zip"},            // newer, no beta
        {false, false, 120, 0, "d.zip"},                  // equal build is not newer
        {false, true, 120, 0, "a.zip d.zip"},             // unless all are asked
        {true, false, 120, 0, "b.zip c.zip d.zip e.zip"}, // betas; no "beta" counts as one
        {true, true, 200, 0, "a.zip b.zip c.zip d.zip e.zip"},
    };
    // The installed version is 3.5 in each row, and only its build changes. The version counts
    // before the build: d.zip, 4.0 build 1, is newer than 3.5 build 120 although its build number
    // is far lower. The names are joined in index order, so the order is checked too.
    for (const auto &row : rows) {
        QStringList names;
        for (const TUpgradeInfo2 &p : index->GetUpgradesInfo(row.beta, row.all, 3, 5, row.bld, row.lang))
            names << p.info.filename;
        EXPECT_EQ(names.join(QLatin1Char(' ')), QString::fromLatin1(row.names))
            << row.bld << row.beta << row.all;
    }
    const TAUpgradeInfo2 list = index->GetUpgradesInfo(true, true, 3, 5, 0, 3);
    // The displayed day is the one in "date", 2 March at 09:00, not the "lastWrite" of 1 March at
    // 14:05:09.
    EXPECT_EQ(list.at(0).display, QStringLiteral("2024.03.02 09:00: v. 3.5 build 120"));
    EXPECT_EQ(list.at(1).display, QStringLiteral("2024.03.02 09:00: v. 3.5 build 121 (beta)"));
    // The expected number equals 3 × 10,000,000 + 5 × 10,000 + 120.
    EXPECT_EQ(list.at(0).intVersion, 30050120);
    // Two descriptions: Italian (3) has none, German (1) its own.
    EXPECT_EQ(list.at(0).textinfo, QString());
    EXPECT_EQ(index->GetUpgradesInfo(true, true, 3, 5, 0, 1).at(0).textinfo, QStringLiteral("de"));
    // GetUpgrade takes the position in the index, without any filter on version or beta. Position
    // 4 is e.zip, which has no "minbld" and so reads as 0.
    const TUpgradeInfo a = index->GetUpgrade(0);
    EXPECT_EQ(a.lastwritefile, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
    EXPECT_FALSE(a.beta);
    EXPECT_EQ(index->GetUpgrade(4).minBld, 0);
}

TEST(UpgradesIndex, AbsentNumbersAndBetaTakeTheirDefaults)
{
    // Only the name, an empty "beta" and the two added timestamps are present. An absent version
    // or build reads as -1, whereas an absent minimum build reads as 0, which holds no program
    // back. An empty "beta" counts as a beta, just as a missing one does.
    const auto index = IndexOf(Entry(R"(name="x.zip" beta="")"));
    const TUpgradeInfo info = index->GetUpgrade(0);
    EXPECT_EQ(info.V1, -1);
    EXPECT_EQ(info.V2, -1);
    EXPECT_EQ(info.Bld, -1);
    EXPECT_EQ(info.minBld, 0);
    EXPECT_TRUE(info.beta);
    EXPECT_TRUE(info.sha256.isEmpty());
}

TEST(UpgradesIndex, BrokenEntriesAreSkippedAndReportedTheOthersKept)
{
    // Each bad entry has a single defect: a version that is no number, a "beta" of unknown
    // wording, a timestamp of ten digits, and a name that leaves the folder. The good one has an
    // attribute nobody knows, which must not disqualify it.
    const auto index = IndexOf(Entry(R"(name="bad1.zip" v1="x" v2="5" bld="1")") +
                               Entry(R"(name="bad2.zip" v1="4" v2="0" bld="1" beta="maybe")") +
                               Entry(R"(name="bad3.zip" v1="4" v2="0" bld="1" lastWrite="2024030114")") +
                               Entry(R"(name="../bad4.zip" v1="4" v2="0" bld="1")") +
                               Entry(R"(name="good.zip" v1="4" v2="0" bld="1" beta="0" unknown="ignored")"));
    // The refused entries are reported here in index order, each text starting with the entry's
    // name, so the first is bad1.zip and the fourth ../bad4.zip.
    QStringList bad;
    const TAUpgradeInfo2 list = index->GetUpgradesInfo(true, true, 3, 5, 0, 0, &bad);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).info.filename, QStringLiteral("good.zip"));
    ASSERT_EQ(bad.size(), 4);
    EXPECT_TRUE(bad.at(0).startsWith(QStringLiteral("bad1.zip")));
    EXPECT_TRUE(bad.at(3).startsWith(QStringLiteral("../bad4.zip")));

    // Without its timestamps an entry spoils the whole list.
    const auto noDate =
        IndexOf("<upgrade name=\"n.zip\" v1=\"4\" v2=\"0\" bld=\"1\" lastWrite=\"20240301140509\"/>");
    // The entry above is written out by hand because Entry would add the missing "date". Asking
    // for the list and asking for the single entry both have to throw.
    EXPECT_THROW(noDate->GetUpgradesInfo(true, true, 3, 5, 0, 0), EConvertError);
    EXPECT_THROW(noDate->GetUpgrade(0), EConvertError);
}

// A line break in a name would be a second FTP command on the upload
// location and a second line wherever the name is shown: every control
// character refuses the entry, markup does not.
TEST(UpgradesIndex, NamesWithControlCharactersAreRefused)
{
    // The characters are given as XML references because a literal line break or tab inside an
    // attribute is normalised to a space by an XML parser and would never reach the name check.
    // The rows go beyond the low control codes to 7F and 85.
    const struct {
        const char *name;
        bool refused;
    } rows[] = {
        {"a&#10;DELE other.zip", true}, {"a&#13;&#10;b.zip", true}, {"a&#9;b.zip", true},
        {"a&#x7f;b.zip", true},         {"a&#x85;b.zip", true},     {"&lt;img src=x.png&gt;.zip", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto index =
            IndexOf(Entry(QByteArray("name=\"") + row.name + "\" v1=\"4\" v2=\"0\" bld=\"1\""));
        QStringList bad;
        const TAUpgradeInfo2 list = index->GetUpgradesInfo(true, true, 3, 5, 0, 0, &bad);
        EXPECT_EQ(list.isEmpty(), row.refused);
        // This has to be an ASSERT, since bad.at(0) is read further down and needs an element.
        ASSERT_EQ(bad.size(), row.refused ? 1 : 0);
        if (!row.refused)
            continue;
        EXPECT_TRUE(bad.at(0).contains(QStringLiteral("holds control characters")))
            << bad.at(0).toStdString();
        // Shown without the characters themselves.
        for (const QChar c : bad.at(0))
            EXPECT_NE(c.category(), QChar::Other_Control);
        // The list skips a refused entry, but direct access by position has nothing else to return
        // and throws.
        EXPECT_THROW(index->GetUpgrade(0), EAppError);
    }
}

TEST(UpgradesIndex, NewUpgradesWithTheHighestAllowedVersionAndMinimumBuild)
{
    // a.zip is 3.6 build 10, a release for programs of build 100 or later; b.zip is 4.0 build 1, a
    // beta without a minimum build.
    const auto index = IndexOf(Entry(R"(name="a.zip" v1="3" v2="6" bld="10" minbld="100" beta="0")") +
                               Entry(R"(name="b.zip" v1="4" v2="0" bld="1" beta="-1")"));
    const struct {
        bool beta, all;
        int bld, maxV1, maxV2;
        bool expected;
    } rows[] = {
        {false, false, 100, 0, 0, true},  // a: newer and the build allows it
        {false, false, 99, 0, 0, false},  // a needs build 100; b is a beta
        {true, false, 99, 0, 0, true},    // b as a beta
        {true, false, 99, 3, 5, false},   // b above 3.5, a below its minimum build
        {false, false, 100, 3, 6, false}, // a: its build lifts it above 3.6
        {false, false, 100, 3, 7, true},  // a within 3.7
    };
    // The program is 3.5 throughout. A maximum of 0.0 sets no limit, as the first row shows. A
    // maximum of 3.6 means 3.6 build 0, so 3.6 build 10 already lies above it, and only 3.7 lets
    // a.zip through.
    for (const auto &row : rows)
        EXPECT_EQ(index->IsThereNewUpgrades(row.beta, row.all, 3, 5, row.bld, row.maxV1, row.maxV2),
                  row.expected)
            << row.bld << " " << row.maxV1 << "." << row.maxV2;
}

TEST(UpgradesIndex, WrittenEntriesReadBackWithTheirDigest)
{
    FixedClock clock;
    // Must follow the clock's declaration: locals are destroyed in reverse order, so the
    // installation ends before the clock it refers to. The entry's date comes from this clock.
    const TScopedHost<IClock> installed(clock);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("Varnok-upgrades.xml"));
    // An empty file is accepted and yields an index with just its root, whereas a file that does
    // not exist throws, as the end of the test shows.
    WriteFile(file, QByteArray());
    auto index = TUpgradesXML::createFromFile(file);
    EXPECT_EQ(index->root()->name(), QStringLiteral("upgrades"));
    const QString digest = QString::fromLatin1(SHA256OfString(QByteArray("package"), 1));
    // The package is given with its folder, but only the file name may be stored, because the
    // index is read on other machines and names with a path are refused.
    index->addUpgrade(QStringLiteral("/some/folder/A.3.5.120.zip"), 3, 5, 120, 100,
                      QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)), false,
                      {QStringLiteral("é fr"), QStringLiteral("de")}, digest);
    index->saveToFile(file);

    // Read into a second object, so that the values checked, the accented description among them,
    // come from the file and not from memory.
    const auto back = TUpgradesXML::createFromFile(file);
    ASSERT_EQ(back->Count(), 1);
    const TUpgradeInfo info = back->GetUpgrade(0);
    EXPECT_EQ(info.filename, QStringLiteral("A.3.5.120.zip"));
    EXPECT_EQ(info.minBld, 100);
    EXPECT_EQ(info.date, clock.Now());
    EXPECT_EQ(info.sha256, digest);
    EXPECT_EQ(info.sha256.size(), 64);
    EXPECT_EQ(back->GetInfos(0), QStringList({QStringLiteral("é fr"), QStringLiteral("de")}));
    // The new list replaces the old one completely: two descriptions become one.
    back->UpdateInfos(0, {QStringLiteral("neu")});
    EXPECT_EQ(back->GetInfos(0), QStringList({QStringLiteral("neu")}));

    EXPECT_THROW(TUpgradesXML::createFromFile(tmp.filePath(QStringLiteral("missing.xml"))), EFileError);
}

TEST(UpgradesIndex, DeletingAnEntryDeletesItsFileAndNothingOutsideTheFolder)
{
    QTemporaryDir tmp;
    // The trailing slash matters, since the test appends file names directly to this string.
    const QString folder = tmp.filePath(QStringLiteral("dest/"));
    WriteFile(folder + QStringLiteral("a.zip"), "a");
    WriteFile(tmp.filePath(QStringLiteral("outside.zip")), "o");
    const auto index = IndexOf(Entry(R"(name="a.zip" v1="1" v2="0" bld="1")") +
                               Entry(R"(name="../outside.zip" v1="1" v2="0" bld="2")"));
    index->DeleteItemAndFile(folder, 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("a.zip")));
    // After the first deletion the remaining entry moves from position 1 to 0, which is why the
    // second call passes 0 again. Here the entry goes, but the file it points to outside the
    // folder must stay.
    ASSERT_EQ(index->Count(), 1);
    index->DeleteItemAndFile(folder, 0);
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("outside.zip"))));
    EXPECT_EQ(index->Count(), 0);
}

TEST(Sha256OfFile, GivesThePublishedDigestAndRefusesAnUnreadableFile)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("abc"));
    WriteFile(file, "abc");
    EXPECT_EQ(SHA256OfFile(file, 1),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Larger than one block.
    const QByteArray big(200000, 'x');
    WriteFile(file, big);
    // Hashing the file has to agree with hashing the same bytes in memory, which would fail if a
    // part were dropped or read twice.
    EXPECT_EQ(SHA256OfFile(file, 1), SHA256OfString(big, 1));
    EXPECT_THROW(SHA256OfFile(tmp.filePath(QStringLiteral("missing")), 1), EFileError);
}

TEST(UpgradePackage, NameArchiveAndUpdaterEntry)
{
    // The parts are name, major, minor, build, then the date and the time as separate groups of
    // eight and six digits.
    EXPECT_EQ(
        BuildUpgradeZipName(QStringLiteral("A"), 3, 5, 120, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))),
        QStringLiteral("A.3.5.120.20240301.140509.zip"));
    QTemporaryDir tmp;
    WriteFile(tmp.filePath(QStringLiteral("src/update")), "#!/bin/sh\n");
    WriteFile(tmp.filePath(QStringLiteral("src/mct/CEN.cel")), QByteArray(10000, 'c'));
    const QString zip = tmp.filePath(QStringLiteral("p.zip"));
    // Each pair is the source path and the name inside the archive. The entries are listed in the
    // order given here, which the next check relies on.
    WriteUpgradePackage(zip,
                        {{tmp.filePath(QStringLiteral("src/mct/CEN.cel")), QStringLiteral("mct/CEN.cel")},
                         {tmp.filePath(QStringLiteral("src/update")), QStringLiteral("update")}});
    EXPECT_EQ(UpgradePackageEntries(zip),
              QList<QString>({QStringLiteral("mct/CEN.cel"), QStringLiteral("update")}));
    EXPECT_LT(QFileInfo(zip).size(), 5000); // deflated
    EXPECT_TRUE(UpgradePackageHas(zip, QStringLiteral("update")));
    // The lookup wants the full entry name, folder included; the bare file name does not match
    // mct/CEN.cel.
    EXPECT_FALSE(UpgradePackageHas(zip, QStringLiteral("CEN.cel")));
    const QString out = tmp.filePath(QStringLiteral("out/update"));
    QDir().mkpath(tmp.filePath(QStringLiteral("out")));
    // The target's name is independent of the entry's: the content of CEN.cel lands in a file
    // called update. Its size of 10000 bytes shows that it was inflated again.
    ExtractUpgradePackageEntry(zip, QStringLiteral("mct/CEN.cel"), out);
    EXPECT_EQ(QFileInfo(out).size(), 10000);
    EXPECT_THROW(ExtractUpgradePackageEntry(zip, QStringLiteral("nothing"), out), EFileError);

    // A missing source fails and leaves no partial archive.
    EXPECT_THROW(WriteUpgradePackage(zip, {{tmp.filePath(QStringLiteral("none")), QStringLiteral("none")}}),
                 EFileError);
    // The good archive written earlier had this same name, so a failed write also costs the file
    // that was there before.
    EXPECT_FALSE(QFile::exists(zip));
    WriteFile(zip, "not a zip");
    EXPECT_THROW(UpgradePackageEntries(zip), EFileError);
}
