/*
 * Pins the INI dialect of the in-memory store: how lines become sections and keys, which entry a
 * lookup finds, what UpdateFile puts on disk and how typed reads treat bad text. Stores are filled
 * from data files or from a list of lines. Lookups ignore case and the first match answers, yet
 * duplicates are kept and written back. Parsing trims a value but writing does not, so a written
 * value shows its trimming only after a save and a load. The Check readers return false or raise
 * EAbort, as their last argument says, while the plain ones fall back on a default.
 */
#include "common/MemIniFileEx.h"
#include "support/TestSupport.h"

#include "common/StrUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{

// File names are appended to this directly, so the slash at the end has to stay.
const QString kDataDir = TestDataPath("ini/");

QByteArray readBytes(const QString &fileName)
{
    QFile f(fileName);
    // A file that cannot be opened gives empty bytes, which then fail the comparison with the
    // expected content. No text mode is asked for, so CR LF pairs arrive unchanged.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A store that never touches the disk, filled from lines.
struct MemIni {
    TMemIniFileEx ini{QString()};
    explicit MemIni(const QStringList &lines) { ini.SetStrings(lines); }
};

// Gives the section as "key=value" lines, which show the stored order and spelling that ReadString
// would hide.
QStringList section(const TMemIniFileEx &ini, const QString &name)
{
    QStringList lines;
    ini.ReadSectionValues(name, lines);
    return lines;
}

} // namespace

TEST(MemIniFileEx, DialectKeepsSectionsAndDropsStrayLines)
{
    MemIni m({"a=1", "[S]", "; note", "  k1 =  v 1  ", "k2", "[]", "x=y"});

    // "a=1" stands before the first section and is dropped, as are the comment and "k2", which has
    // no "=". "[]" opens a section whose name is empty.
    EXPECT_EQ(m.ini.Sections(), QStringList({"S", ""}));
    EXPECT_EQ(section(m.ini, "S"), QStringList({"k1=v 1"}));
    EXPECT_EQ(section(m.ini, ""), QStringList({"x=y"}));
    EXPECT_EQ(m.ini.ReadString("s", "K1", "def"), "v 1");
    EXPECT_EQ(m.ini.ReadString("", "x", "def"), "y");
    EXPECT_EQ(m.ini.ReadString("S", "a", "def"), "def");
    EXPECT_EQ(m.ini.ReadString("S", "k2", "def"), "def");
    EXPECT_EQ(m.ini.ReadString("missing", "k1", "def"), "def");
}

TEST(MemIniFileEx, BracketLinesAndValuesWithEquals)
{
    // Section names keep inner blanks; the value keeps every "=" after the first.
    MemIni m({"[ Outer name ]", "formula = a=b", "[", "=orphan", "]x=1"});
    // A lone "[" opens no section and, having no "=", is dropped. "=orphan" stays as an entry with
    // an empty key, and "]x=1" is an ordinary key.
    EXPECT_EQ(m.ini.Sections(), QStringList({" Outer name "}));
    EXPECT_EQ(m.ini.ReadString(" outer NAME ", "formula", ""), "a=b");
    EXPECT_EQ(section(m.ini, " Outer name "), QStringList({"formula=a=b", "=orphan", "]x=1"}));
}

TEST(MemIniFileEx, LoadsAnsiFileWithDuplicateSections)
{
    TMemIniFileEx ini(kDataDir + "station.clm");

    QStringList names;
    ini.ReadSections(names);
    // Both spellings are listed although lookups treat them as one name, so this list can hold
    // more sections than a lookup can reach.
    EXPECT_EQ(names, QStringList({"Station", "Monthly", "station"}));

    EXPECT_EQ(ini.ReadString("STATION", "name", ""), QString::fromUtf8("Genève Cointrin"));
    EXPECT_EQ(ini.ReadInteger("Station", "Altitude", 0), 420);
    // The second "station" section is kept but never answers.
    EXPECT_EQ(ini.ReadString("station", "Tail", "none"), "none");

    QStringList keys;
    ini.ReadSection("station", keys);
    // Asking for "station" in its exact spelling still reaches "Station", since the search ignores
    // case and stops at the first match. "Tail" of the later section is therefore not among the
    // keys.
    EXPECT_EQ(keys, QStringList({"Name", "Altitude"}));
    EXPECT_TRUE(ini.ValueExists("Station", "ALTITUDE"));
    EXPECT_FALSE(ini.ValueExists("Station", "orphan"));
    EXPECT_EQ(ini.FileName(), kDataDir + "station.clm");
}

TEST(MemIniFileEx, LoadsUtf8WithByteOrderMarkAndAnyLineEnd)
{
    TMemIniFileEx ini(kDataDir + "utf8_bom.ini");
    EXPECT_EQ(ini.Sections(), QStringList({"A", "B"}));
    // Comes out right only if the file is decoded as UTF-8; read as ANSI, the three bytes of the
    // euro sign would become three characters.
    EXPECT_EQ(ini.ReadString("A", "k", ""), QString::fromUtf8("€ and é"));
    EXPECT_EQ(ini.ReadString("B", "x", ""), "1");
}

TEST(MemIniFileEx, MissingFileGivesEmptyStoreAndUnreadableFileRaises)
{
    QTemporaryDir dir;
    TMemIniFileEx missing(dir.filePath("none.clm"));
    // A missing file is an ordinary start and not an error.
    EXPECT_TRUE(missing.Sections().isEmpty());

    // A folder of that name exists but cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.clm"));
    EXPECT_THROW(TMemIniFileEx(dir.filePath("folder.clm")), EIniFileError);
}

TEST(MemIniFileEx, UpdateFileWritesAnsiCrLfWithBothDuplicates)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("out.clm");
    // Works on a copy, because UpdateFile overwrites the file the store was loaded from.
    ASSERT_TRUE(QFile::copy(kDataDir + "station.clm", fileName));

    TMemIniFileEx ini(fileName);
    ini.WriteString("Station", "Altitude", " 421 "); // value kept as given
    ini.WriteString("Station", "Country", QString::fromUtf8("Suisse €"));
    ini.DeleteKey("Monthly", "Short");
    ini.WriteString("New", "k", "v");
    ini.UpdateFile();

    // In Windows-1252, E8 is the accented e and 80 the euro sign. Altitude is replaced in its
    // place, Country goes to the end of its section ahead of the empty line, and the second
    // "station" is written although lookups skip it. A hex escape swallows all hex digits that
    // follow, so text starting with a to f after one would need a split literal.
    const QByteArray expected = QByteArray("[Station]\r\n"
                                           "Name=Gen\xE8ve Cointrin\r\n"
                                           "Altitude= 421 \r\n"
                                           "Country=Suisse \x80\r\n"
                                           "\r\n"
                                           "[Monthly]\r\n"
                                           "Te=0.5,1.9,5.6,9.4,13.9,17.3,19.6,18.9,15.1,10.2,4.7,1.4\r\n"
                                           "\r\n"
                                           "[station]\r\n"
                                           "Name=second section of the same name\r\n"
                                           "Tail=end\r\n"
                                           "\r\n"
                                           "[New]\r\n"
                                           "k=v\r\n"
                                           "\r\n");
    EXPECT_EQ(readBytes(fileName), expected);

    // What was written reads back, through the dialect's trimming.
    TMemIniFileEx again(fileName);
    EXPECT_EQ(again.Sections(), ini.Sections());
    EXPECT_EQ(again.ReadString("Station", "Altitude", ""), "421");
    EXPECT_EQ(again.ReadString("Station", "Country", ""), QString::fromUtf8("Suisse €"));
}

TEST(MemIniFileEx, UpdateFileRaisesWhenTheFileCannotBeWritten)
{
    QTemporaryDir dir;
    // None of these folders exist. The constructor takes that as a missing file, and the trouble
    // shows only when UpdateFile writes.
    TMemIniFileEx ini(dir.filePath("no/such/folder/x.clm"));
    ini.WriteString("S", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
    // The failed save leaves the store as it was, so the data is not lost.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

TEST(MemIniFileEx, WritesReplaceInPlaceOrAppendAtTheEnd)
{
    MemIni m({"[A]", "k1=1", "k2=2", "[B]", "x=1", "[a]", "k1=dup"});

    m.ini.WriteString("a", "K1", "one"); // first section, first key, name as written
    m.ini.WriteString("A", "k3", "3");   // new key at the end of its section
    m.ini.WriteString("C", "c", "");     // new section after all others
    EXPECT_EQ(section(m.ini, "A"), QStringList({"K1=one", "k2=2", "k3=3"}));
    EXPECT_EQ(m.ini.Sections(), QStringList({"A", "B", "a", "C"}));
    EXPECT_EQ(m.ini.ReadString("C", "c", "def"), "");

    QStringList list{"keep"};
    m.ini.GetStrings(list);
    // GetStrings adds to what the list already holds, hence "keep", and puts an empty line after
    // each section. Dump leaves those empty lines out.
    EXPECT_EQ(list, QStringList({"keep", "[A]", "K1=one", "k2=2", "k3=3", "", "[B]", "x=1", "", "[a]",
                                 "k1=dup", "", "[C]", "c=", ""}));
    EXPECT_EQ(m.ini.Dump(), "[A]\r\nK1=one\r\nk2=2\r\nk3=3\r\n[B]\r\nx=1\r\n[a]\r\nk1=dup\r\n[C]\r\nc=\r\n");
}

TEST(MemIniFileEx, DeletesReachTheFirstMatchOnly)
{
    MemIni m({"[A]", "k=1", "k=2", "[B]", "x=1", "[b]", "y=1"});
    m.ini.DeleteKey("a", "K");
    // Removing the first "k" uncovers the second: a later read of "k" finds 2 and not the default.
    EXPECT_EQ(section(m.ini, "A"), QStringList({"k=2"}));
    m.ini.DeleteKey("A", "missing");
    m.ini.DeleteKey("missing", "k");
    m.ini.EraseSection("B");
    EXPECT_EQ(m.ini.Sections(), QStringList({"A", "b"}));
    // With "[B]" gone the same lookup reaches "[b]". Erasing a name once does not make it absent
    // while a duplicate remains.
    EXPECT_EQ(m.ini.ReadString("B", "y", ""), "1");
    m.ini.EraseSection("missing");
    EXPECT_EQ(m.ini.Sections().size(), 2);
    m.ini.Clear();
    EXPECT_TRUE(m.ini.Sections().isEmpty());
}

TEST(MemIniFileEx, SectionExistsNeedsAKey)
{
    MemIni m({"[Empty]", "[Full]", "k=v"});
    // An empty section does not count as existing, yet ReadSections below still lists it.
    EXPECT_FALSE(m.ini.SectionExists("Empty"));
    EXPECT_TRUE(m.ini.SectionExists("full"));
    EXPECT_FALSE(m.ini.SectionExists("missing"));
    QStringList names;
    m.ini.ReadSections(names);
    EXPECT_EQ(names, QStringList({"Empty", "Full"}));
}

TEST(MemIniFileEx, TypedReadsAndWrites)
{
    struct Row {
        const char *text;
        int integer;  // ReadInteger with default -7
        bool boolean; // ReadBool with default true
    };
    // Leading blanks, a sign and the hex marks "$" and "0x" are accepted, but a blank at the end
    // spoils the number. "$FFFFFFFF" fills all 32 bits and gives -1, while decimal 2147483648 is
    // one above the largest int and falls back to -7. Only "0" reads as false; text that is no
    // number gives the default, true.
    const Row rows[] = {
        {"12", 12, true},
        {"  -5", -5, true},
        {"+3", 3, true},
        {"$1F", 31, true},
        {"0x1f", 31, true},
        {"0", 0, false},
        {"$FFFFFFFF", -1, true},
        {"12 ", -7, true},
        {"1.5", -7, true},
        {"abc", -7, true},
        {"", -7, true},
        {"2147483648", -7, true},
        {"-2147483648", std::numeric_limits<int>::min(), true},
    };
    for (const Row &r : rows) {
        MemIni m({});
        // Written through WriteString because SetStrings trims its lines: "12 " would arrive as
        // "12" and read as 12.
        m.ini.WriteString("S", "k", QString::fromLatin1(r.text));
        EXPECT_EQ(m.ini.ReadInteger("S", "k", -7), r.integer) << r.text;
        EXPECT_EQ(m.ini.ReadBool("S", "k", true), r.boolean) << r.text;
    }

    MemIni m({});
    m.ini.WriteInteger("S", "i", -42);
    m.ini.WriteBool("S", "t", true);
    m.ini.WriteBool("S", "f", false);
    EXPECT_EQ(section(m.ini, "S"), QStringList({"i=-42", "t=1", "f=0"}));
    EXPECT_FALSE(m.ini.ReadBool("S", "missing", false));
}

TEST(MemIniFileEx, CheckedScalarReaders)
{
    MemIni m({"[S]", "f=1.5", "fbad=1,5", "i=12", "ibad=12x", "ineg=-3z"});

    double f = -1;
    EXPECT_TRUE(m.ini.ReadFloatCheck("s", "F", f, false));
    EXPECT_EQ(f, 1.5);
    f = -1;
    EXPECT_FALSE(m.ini.ReadFloatCheck("S", "fbad", f, false));
    EXPECT_FALSE(m.ini.ReadFloatCheck("S", "missing", f, false));
    // The decimal comma and the missing key both fail without touching the output, so the -1 set
    // before is still there.
    EXPECT_EQ(f, -1);
    EXPECT_THROW(m.ini.ReadFloatCheck("S", "fbad", f, true), EAbort);
    EXPECT_THROW(m.ini.ReadFloatCheck("S", "missing", f, true), EAbort);

    int i = -1;
    EXPECT_TRUE(m.ini.ReadIntegerCheck("S", "i", i, false));
    EXPECT_EQ(i, 12);
    // A bad text still hands over what was read before the bad character.
    EXPECT_FALSE(m.ini.ReadIntegerCheck("S", "ibad", i, false));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(m.ini.ReadIntegerCheck("S", "ineg", i, false));
    // "-3z" hands over -3 together with a false result. Unlike the float reader, this one changes
    // its output on bad text, so callers have to look at the result first.
    EXPECT_EQ(i, -3);
    i = -1;
    EXPECT_FALSE(m.ini.ReadIntegerCheck("S", "missing", i, false));
    EXPECT_EQ(i, -1);
    EXPECT_THROW(m.ini.ReadIntegerCheck("S", "ibad", i, true), EAbort);
    EXPECT_THROW(m.ini.ReadIntegerCheck("S", "missing", i, true), EAbort);
}

TEST(MemIniFileEx, CheckedFloatListStopsAtTheFirstBadItem)
{
    MemIni m({"[S]", "list=1.5, 2 ,x,4", "long=1,2,3,4,5", "empty="});

    // The -1 marks places the reader must not touch.
    std::array<double, 4> a{-1, -1, -1, -1};
    m.ini.ReadFloatArrayCheck(0, "S", "list", a, false);
    // Blanks round an item are ignored. "x" ends the reading, so the good 4 behind it is never
    // taken.
    EXPECT_EQ(a, (std::array<double, 4>{1.5, 2, -1, -1}));

    a = {-1, -1, -1, -1};
    EXPECT_THROW(m.ini.ReadFloatArrayCheck(1, "S", "list", a, true), EAbort);
    // Starting at place 1 shifts the list by one. The numbers before the bad item are already
    // stored when the exception leaves, so the array is partly filled.
    EXPECT_EQ(a, (std::array<double, 4>{-1, 1.5, 2, -1}));

    a = {-1, -1, -1, -1};
    m.ini.ReadFloatArrayCheck(0, "S", "missing", a, false);
    EXPECT_EQ(a, (std::array<double, 4>{-1, -1, -1, -1}));
    EXPECT_THROW(m.ini.ReadFloatArrayCheck(0, "S", "missing", a, true), EAbort);

    // Numbers beyond the last place have nowhere to go and are not an error.
    m.ini.ReadFloatArrayCheck(2, "S", "long", a, true);
    // From place 2 of 4 there is room for 1 and 2 only; 3, 4 and 5 are dropped.
    EXPECT_EQ(a, (std::array<double, 4>{-1, -1, 1, 2}));

    a = {-1, -1, -1, -1};
    // A key with an empty value is a list of no items and not a missing key, so nothing is raised
    // even with the last argument true.
    m.ini.ReadFloatArrayCheck(0, "S", "empty", a, true);
    EXPECT_EQ(a, (std::array<double, 4>{-1, -1, -1, -1}));
}

TEST(MemIniFileEx, FloatListWithDefaults)
{
    TMemIniFileEx ini(kDataDir + "station.clm");
    // Thirteen places with a start at 1 let the twelve numbers sit at 1 to 12. Place 0 lies before
    // the start but still gets the default.
    std::array<double, 13> months{};

    ini.ReadFloatArray(1, "Monthly", "Te", months, -99, true);
    EXPECT_EQ(months[0], -99);
    EXPECT_EQ(months[1], 0.5);
    EXPECT_EQ(months[12], 1.4);

    // Three numbers where twelve are required: all places stay default.
    MemIni m({"[Monthly]", "Short=1,2,3"});
    // The last argument demands a number for each place from the start on, here 13 - 1 = 12.
    m.ini.ReadFloatArray(1, "Monthly", "Short", months, -99, true);
    for (double v : months)
        EXPECT_EQ(v, -99);

    // Without that demand the three numbers are taken and the places after them get the default.
    m.ini.ReadFloatArray(1, "Monthly", "Short", months, -99, false);
    EXPECT_EQ(months[1], 1);
    EXPECT_EQ(months[3], 3);
    EXPECT_EQ(months[4], -99);

    // Old values that differ from the default show that a missing key overwrites the whole array.
    months.fill(5);
    m.ini.ReadFloatArray(1, "Monthly", "missing", months, -99, true);
    for (double v : months)
        EXPECT_EQ(v, -99);
}

TEST(MemIniFileEx, CheckedReadersWorkOnAnyStore)
{
    // The free forms take the store family, as other stores use them too.
    MemIni m({"[S]", "v=2.5"});
    // Seen only as the base type, so the free function cannot lean on anything particular to
    // TMemIniFileEx.
    const TCustomIniFile &store = m.ini;
    double v = 0;
    EXPECT_TRUE(ReadFloatCheck(store, "S", "v", v, false));
    EXPECT_EQ(v, 2.5);
}
