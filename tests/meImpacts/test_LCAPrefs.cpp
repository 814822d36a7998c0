/*
 * Checks that colour and position preferences survive a trip through XML, and that enciphered data
 * files and the tables read from them behave on good and damaged input. The cases work on real
 * files in a temporary directory that disappears with its owner. The cipher functions take the
 * pass phrase as an argument, while LoadDatTable takes none and relies on the options file
 * setting. The fixture therefore has to point that setting at a file with the phrase used for
 * saving before a table is loaded.
 */
#include "meImpacts/LCAPrefs.h"
#include "support/TestSupport.h"

#include "common/MemTable.h"
#include "common/SimpleXml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// A failed ASSERT leaves this helper but not the calling test, which runs on. The file is closed
// on return, so the next reader finds the bytes complete.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points the pass-phrase setting at an options file of the test's own.
class PassPhraseFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The phrase sits in the second section, so a reader that stops at the first one would
        // miss it.
        WriteFile(dir.filePath("Varnok.opt"),
                  "[other]\r\nx=1\r\n[LCA]\r\nTablesPassPhrase=" + phrase + "\r\n");
        previous = DatPassPhraseOptionsFile();
        SetDatPassPhraseOptionsFile(dir.filePath("Varnok.opt"));
    }
    // The setting outlives the fixture object, while the directory it points into is deleted with
    // it.
    void TearDown() override { SetDatPassPhraseOptionsFile(QString()); }

    QTemporaryDir dir;
    QByteArray phrase = "test tables phrase, only 16 bytes count";
    QString previous;
};

} // namespace

TEST(LCAPrefs, DefaultsAndRoundTrip)
{
    const TLCAPrefs &d = LCAPrefsDefault();
    EXPECT_EQ(d.colTotal, 88888888);
    EXPECT_EQ(d.colors[2], 773189);
    EXPECT_EQ(d.colors[24], 16711808);
    EXPECT_EQ(d.IndPos[TLCADataBase::dbKBOB], (TIndPositions{{2, 1, 3, 0}}));
    EXPECT_EQ(d.IndPos[TLCADataBase::dbLux], (TIndPositions{{1, 0, 2, 3}}));
    EXPECT_EQ(d.secondPos[TLCADataBase::dbKBOB], 3);

    QTemporaryDir dir;
    const QString file = dir.filePath("Varnok.lca");
    TLCAPrefs p;
    p.colEnergyDHW = 1;
    p.colEnergyCooling = 2;
    p.colors[24] = 42;
    p.slope = -7;
    p.IndPos[TLCADataBase::dbOkobauDat] = TIndPositions{{9, 10, 11, 12}};
    p.mainPos[TLCADataBase::dbKBOB] = 4; // not stored
    SaveLCAPrefs(p, file);

    XmlDocument doc;
    doc.loadFromFile(file);
    EXPECT_EQ(doc.root()->name(), "LCAprefs");
    EXPECT_EQ(doc.root()->child(12)->name(), "colEnergyDHW");
    // The pos elements count from 1, so pos2 holds the second of 9, 10, 11, 12.
    EXPECT_EQ(doc.root()->findPath(u"indPos1/pos2")->value(), "10");

    TLCAPrefs back;
    ASSERT_TRUE(LoadLCAPrefs(back, file));
    TLCAPrefs expected = p;
    // The changed mainPos is not in the file, so the reloaded object keeps the default it was
    // constructed with.
    expected.mainPos = LCAPrefsDefault().mainPos;
    EXPECT_EQ(back, expected);
}

TEST(LCAPrefs, MissingFileAndMissingParts)
{
    QTemporaryDir dir;
    TLCAPrefs p;
    p.colTotal = 5;
    EXPECT_FALSE(LoadLCAPrefs(p, dir.filePath("none.lca")));
    EXPECT_EQ(p.colTotal, 5);

    // No colTotal, no colors, no indPos1, an indPos0 lacking pos3, a
    // colour that is not a number.
    const QString file = dir.filePath("part.lca");
    WriteFile(file, "<LCAprefs><colManufacturing>abc</colManufacturing><colReplacement> 12 </colReplacement>"
                    "<slope>3</slope><indPos0><pos1>7</pos1><pos2>x</pos2></indPos0>"
                    "<indPos2><pos4>1</pos4></indPos2></LCAprefs>");
    TLCAPrefs q;
    q.colTotal = 77;
    q.colManufacturing = 9;
    q.IndPos[TLCADataBase::dbOkobauDat] = TIndPositions{{4, 5, 6, 7}};
    ASSERT_TRUE(LoadLCAPrefs(q, file));
    // Text that is no number overwrites the 9 with 0, whereas an absent element leaves the old
    // value, as colTotal shows with 77.
    EXPECT_EQ(q.colManufacturing, 0);
    EXPECT_EQ(q.colReplacement, 12);
    EXPECT_EQ(q.colTotal, 77);
    EXPECT_EQ(q.colors, LCAPrefsDefault().colors);
    EXPECT_EQ(q.slope, 3);
    // Merged position by position onto the default 2, 1, 3, 0: pos1 becomes 7, the unreadable pos2
    // becomes 0, and the absent pos3 and pos4 keep 3 and 0.
    EXPECT_EQ(q.IndPos[TLCADataBase::dbKBOB], (TIndPositions{{7, 0, 3, 0}}));
    EXPECT_EQ(q.IndPos[TLCADataBase::dbOkobauDat], (TIndPositions{{4, 5, 6, 7}}));
    EXPECT_EQ(q.IndPos[TLCADataBase::dbLux], (TIndPositions{{1, 0, 2, 1}}));

    // The root is not closed. The parse error must surface before the readable colTotal of 1
    // reaches the object.
    WriteFile(file, "<LCAprefs><colTotal>1</colTotal>");
    TLCAPrefs r;
    EXPECT_THROW(LoadLCAPrefs(r, file), EXmlError);
    EXPECT_EQ(r, LCAPrefsDefault());
}

TEST_F(PassPhraseFixture, PassPhraseIsASetting)
{
    QString got;
    GetDatPassPhrase(got);
    EXPECT_EQ(got, QString::fromLatin1(phrase));
    // The string still holds the phrase here, so the empty result shows that it is cleared when
    // the options file is missing.
    SetDatPassPhraseOptionsFile(dir.filePath("missing.opt"));
    GetDatPassPhrase(got);
    EXPECT_TRUE(got.isEmpty());
}

TEST(LCAPrefsShippedSettings, ApplicationOptionsHoldThePassPhrase)
{
    SetDatPassPhraseOptionsFile(QDir(AppDataPath()).filePath("Varnok.opt"));
    QString got;
    GetDatPassPhrase(got);
    // No fixture resets the setting for this test, so it is done by hand.
    SetDatPassPhraseOptionsFile(QString());
    // Comparing the length keeps the phrase itself out of a failure message.
    EXPECT_GE(got.size(), 16);
}

TEST_F(PassPhraseFixture, CipherRoundTripStopsAtPlainLength)
{
    const QString key = QString::fromLatin1(phrase);
    for (int len : {0, 1, 15, 16, 17, 32, 33}) {
        const QByteArray plain(len, 'a');
        const QString file = dir.filePath(QStringLiteral("t%1.dat").arg(len));
        ASSERT_TRUE(SaveCipheredFile(key, file, plain));
        const QByteArray raw = ReadFile(file);
        // Four bytes of size prefix, then the text rounded up to whole blocks: 0 gives 4, 1 and 16
        // give 20, 17 gives 36. A text that fills its blocks gets no extra one.
        EXPECT_EQ(raw.size(), 4 + (len + 15) / 16 * 16) << len;
        QByteArray back;
        ASSERT_TRUE(LoadCipheredFile(key, file, back)) << len;
        EXPECT_EQ(back, plain) << "no padding NUL may follow the text, length " << len;
    }
}

TEST_F(PassPhraseFixture, CipherFailures)
{
    const QString key = QString::fromLatin1(phrase);
    const QString file = dir.filePath("t.dat");
    ASSERT_TRUE(SaveCipheredFile(key, file, QByteArray(40, 'z')));
    QByteArray raw = ReadFile(file);
    // Old content, to show that a failed load empties the output.
    QByteArray out = "old";
    EXPECT_FALSE(LoadCipheredFile(QString(), file, out)) << "no pass phrase";
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(LoadCipheredFile(key, dir.filePath("absent.dat"), out));
    // The 40 bytes are stored as 4 + 48 = 52. Cutting 5 leaves a body of 43, which 16 does not
    // divide.
    WriteFile(file, raw.left(raw.size() - 5));
    EXPECT_FALSE(LoadCipheredFile(key, file, out)) << "body not a whole number of blocks";
    WriteFile(file, raw.left(3));
    EXPECT_FALSE(LoadCipheredFile(key, file, out)) << "no size prefix";
    EXPECT_FALSE(SaveCipheredFile(QString(), file, "x"));
}

TEST_F(PassPhraseFixture, LoadDatTable)
{
    const QString key = QString::fromLatin1(phrase);
    const QString file = dir.filePath("meData.dat");
    // The bytes are Latin-1, and the column called unknown has no field in the table. The hex
    // escapes stop at the t that follows; a letter from a to f there would be read as part of the
    // escape.
    ASSERT_TRUE(SaveCipheredFile(
        key, file, "uqid;name_fr;density;unknown;\r\n{A};B\xe9ton;2400;x;\r\n{B};Pl\xe2tre 1%%;1000;y;\r\n"));
    TMemTable t;
    t.AddField("uqid", TFieldType::ftString, 50);
    t.AddField("name_fr", TFieldType::ftString, 255);
    t.AddField("density", TFieldType::ftFloat);
    t.Open();
    t.AppendRecord({QStringLiteral("{OLD}"), QStringLiteral("old"), 1.0});

    ASSERT_TRUE(LoadDatTable(file, t, false, false));
    EXPECT_EQ(t.RecordCount(), 3) << "appends without empty";
    EXPECT_EQ(t.RecNo(), 1);
    // With the third argument true the three earlier rows go first, so two remain instead of five.
    ASSERT_TRUE(LoadDatTable(file, t, true, true));
    ASSERT_EQ(t.RecordCount(), 2);
    ASSERT_TRUE(t.Locate("uqid", QStringLiteral("{B}")));
    EXPECT_EQ(t.FieldByName("name_fr")->AsString(), QStringLiteral("Plâtre 1%"));
    EXPECT_DOUBLE_EQ(t.FieldByName("density")->AsFloat(), 1000);

    // A file in another letter case is still found.
    QDir(dir.path()).mkdir("KBOB2022V62");
    // Both the directory and the file name differ in case from the path asked for, which matters
    // on case-sensitive file systems.
    ASSERT_TRUE(SaveCipheredFile(key, dir.filePath("KBOB2022V62/MEDATA.DAT"), "uqid;\r\n{C};\r\n"));
    ASSERT_TRUE(LoadDatTable(dir.filePath("KBOB2022v62/meData.dat"), t, true, false));
    EXPECT_EQ(t.RecordCount(), 1);

    // Truncated: the table is left as it was.
    QByteArray raw = ReadFile(file);
    // One byte less breaks the last block. The load must fail before the emptying it was asked
    // for, so the single {C} row survives.
    WriteFile(file, raw.left(raw.size() - 1));
    EXPECT_FALSE(LoadDatTable(file, t, true, true));
    EXPECT_EQ(t.RecordCount(), 1);
}
