/*
 * Drives the glazing library through real table files. Each test builds a list over a read-only
 * data folder and a temporary custom folder, loads tables in the GL3, GL4 or GL5 form, and looks
 * glazings up by identifier or display name. The same list then feeds the dataset shown to users,
 * creates glazings that it writes to the custom table, and takes in blocks from a project file. A
 * second list over the same custom folder stands for a new start and shows what reached the disk.
 * The last tests cover frame type identifiers and the list installed for the whole application.
 */
#include "materials/Glazings.h"
#include "support/TestSupport.h"

#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/Translater.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace
{

// Ends with a slash, so file names are appended directly; the path of a QTemporaryDir has none,
// which is why "/customs.GL4" and the like bring their own.
const QString kDataDir = TestDataPath("glazings/");
const QString kDouble = QStringLiteral("{A1B2C3D4-0001-4000-8000-000000000001}");
const QString kTriple = QStringLiteral("{A1B2C3D4-0002-4000-8000-000000000002}");
const QString kTranslucent = QStringLiteral("{A1B2C3D4-0003-4000-8000-000000000003}");

// Gives each test its own custom folder, since FindOrCreate and loadFromProjectFile write there
// and one test's glazings would otherwise turn up in another's counts.
class GlazingsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // custom folder.
        ASSERT_TRUE(FCust.isValid());
        FDico = std::make_unique<TTranslater>(nullptr, 0, false);
        // The language definitions are in place before the list exists, because loading and naming
        // go by language position: 0 is French and 2 English in the tables used here.
        FDico->Langsdef() = MainLangsdef();
        FList = MakeList(FCust.path());
    }

    // Lists made here share the one dictionary but hold their own glazings, so a second list on
    // the same folder sees only what was saved to disk.
    std::unique_ptr<TGlazingList> MakeList(const QString &custFolder)
    {
        return std::make_unique<TGlazingList>(kDataDir, custFolder, FDico.get(), nullptr, nullptr);
    }

    // The main table as the start-up loader reads it.
    void LoadMain() { ASSERT_TRUE(FList->loadFromGL4(kDataDir + QStringLiteral("glazings.GL4"), false)); }

    QString CustomFile() const { return FCust.path() + QStringLiteral("/customs.GL4"); }

    // Members are destroyed in reverse order: the list goes first, then the dictionary it was
    // given as a raw pointer, and the folder on disk last. Keep this order when adding members.
    QTemporaryDir FCust;
    std::unique_ptr<TTranslater> FDico;
    std::unique_ptr<TGlazingList> FList;
};

TEST_F(GlazingsTest, MainTableLoadsByColumnName)
{
    LoadMain();
    // A failed ASSERT inside LoadMain returns only from LoadMain, so this count is what stops the
    // test before the lookups below.
    ASSERT_EQ(FList->Count(), 8);

    const TGlazing *d = FList->FindByName(kDouble, false);
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->FData.Kie, 1.1);
    EXPECT_DOUBLE_EQ(d->FData.Gg, 0.6);
    EXPECT_DOUBLE_EQ(d->FData.Gp, 0.667);
    EXPECT_DOUBLE_EQ(d->FData.TLum, 0.8);
    EXPECT_DOUBLE_EQ(d->FData.RLum, 0.12);
    EXPECT_DOUBLE_EQ(d->FData.Qi, 0.04);
    EXPECT_DOUBLE_EQ(d->FData.Thick, 24);
    EXPECT_EQ(d->FData.Type_GLZ, 1);
    EXPECT_EQ(d->FNbGlz, 2);
    EXPECT_EQ(d->FGas, QStringLiteral("Argon"));
    EXPECT_EQ(d->Supplier(), QStringLiteral("Vitro SA"));
    EXPECT_EQ(d->FIdNorme, 1);
    EXPECT_EQ(d->GetTranslatedName(2), QStringLiteral("Double low-E argon"));
    // A position beyond the known languages answers an empty name rather than failing.
    EXPECT_EQ(d->GetTranslatedName(9), QString());

    // The apostrophe must come through the table reader unchanged.
    EXPECT_EQ(FList->FindByName(kTriple, false)->Supplier(), QStringLiteral("L'Atelier"));
    // Identifier found without braces and in another case; display names
    // only when asked.
    EXPECT_EQ(FList->FindByName(QStringLiteral(" a1b2c3d4-0001-4000-8000-000000000001 "), false), d);
    EXPECT_EQ(FList->FindByName(QStringLiteral("triple LOW-E"), false), nullptr);
    EXPECT_EQ(FList->FindByName(QStringLiteral("triple LOW-E"), true), FList->FindByName(kTriple, false));
    // A uqid written with blanks around it.
    const TGlazing *tempered =
        FList->FindByName(QStringLiteral("{A1B2C3D4-0008-4000-8000-000000000008}"), false);
    ASSERT_NE(tempered, nullptr);
    EXPECT_EQ(tempered->GetTranslatedName(0), QStringLiteral("Vitrage trempé"));
    // Each new norm id of a row is listed once.
    EXPECT_EQ(FList->Norme(1), QStringLiteral("EN673/EN410"));
    EXPECT_EQ(FList->Norme(2), QStringLiteral("EN673/DIN67507"));
    EXPECT_EQ(FList->Norme(3), QStringLiteral("EN673/EN410:2011"));
    // An id that no row brought answers "unk". The size is checked after this call, so it also
    // shows that asking for 42 adds no entry to the three norms.
    EXPECT_EQ(FList->Norme(42), QStringLiteral("unk"));
    EXPECT_EQ(FList->Normes().size(), 3);
}

TEST_F(GlazingsTest, DuplicateIdentifierKeepsFirstAndAnswersFalse)
{
    LoadMain();
    // False reports the skipped duplicate, not a failed load: the other row of the table is still
    // taken, so the count goes from 8 to 9.
    EXPECT_FALSE(FList->loadFromGL4(kDataDir + QStringLiteral("extra.GL4"), false));
    EXPECT_EQ(FList->Count(), 9);
    // The value of the main table, which was loaded first, stays in force.
    EXPECT_DOUBLE_EQ(FList->FindByName(kDouble, false)->FData.Kie, 1.1);
    // The extra table has no Qi and thick columns: they read as 0.
    const TGlazing *laminated =
        FList->FindByName(QStringLiteral("B1B2C3D4-0001-4000-8000-000000000011"), false);
    ASSERT_NE(laminated, nullptr);
    EXPECT_DOUBLE_EQ(laminated->FData.Qi, 0);
    EXPECT_DOUBLE_EQ(laminated->FData.Thick, 0);
    EXPECT_DOUBLE_EQ(laminated->FData.Kie, 1.1);
}

TEST_F(GlazingsTest, Gl5AndAnsiGl3TablesLoad)
{
    // The main table is left out here, so the count of 2 is one glazing from each of the two older
    // or newer forms.
    EXPECT_TRUE(FList->loadFromGL5(kDataDir + QStringLiteral("extra.GL5"), false));
    EXPECT_TRUE(FList->loadFromGL3(kDataDir + QStringLiteral("legacy.GL3"), false));
    ASSERT_EQ(FList->Count(), 2);
    EXPECT_DOUBLE_EQ(
        FList->FindByName(QStringLiteral("C1B2C3D4-0001-4000-8000-000000000021"), false)->FData.Kie, 0.7);
    // The accents show that the ANSI bytes of the GL3 table were decoded and not read as UTF-8.
    EXPECT_EQ(FList->FindByName(QStringLiteral("D1B2C3D4-0001-4000-8000-000000000031"), false)
                  ->GetTranslatedName(0),
              QStringLiteral("Verre armé coloré"));
}

TEST_F(GlazingsTest, MissingUnreadableAndFormatlessTables)
{
    // A missing file counts as success with nothing to read, as a custom table need not exist yet.
    // An existing file without a format to read it by answers false. Neither adds a glazing.
    EXPECT_TRUE(FList->loadFromGL4(kDataDir + QStringLiteral("nothing.GL4"), false));
    EXPECT_FALSE(FList->loadFromGLx(kDataDir + QStringLiteral("glazings.GL4"), false, nullptr));
    EXPECT_EQ(FList->Count(), 0);

    const QString bad = FCust.path() + QStringLiteral("/bad.GL4");
    // The text opens a table definition and stops after its first column, with neither an end to
    // the definition nor any rows, so the reader throws instead of answering false.
    SaveTextToFile(bad, QStringLiteral("@@FILE VERSION@@;251\r\n@@TABLEDEF START@@\r\nuqid=String,40\r\n"),
                   TTextEncoding::UTF8);
    EXPECT_THROW(FList->loadFromGL4(bad, false), EMemTableError);
}

// A kind declared as a number but far beyond any integer: the table is an
// error, and only its own glazings go.
TEST_F(GlazingsTest, KindBeyondAnyIntegerFailsTheWholeTable)
{
    LoadMain();
    // The main table is loaded first so that the count can tell the glazings of the failing table
    // from those that were there before.
    const int before = FList->Count();
    QFile extra(kDataDir + QStringLiteral("extra.GL4"));
    ASSERT_TRUE(extra.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(extra.readAll());
    // Declared as Float, the column can hold 1e88 as a number, so the trouble lies in the size of
    // the value and not in its spelling.
    text.replace(QStringLiteral("GlzType=Integer"), QStringLiteral("GlzType=Float"));
    // Takes out the row that repeats a known identifier, so that the damaged kind is the only
    // thing wrong with the table. The pattern stops at the line end and leaves the next row whole.
    text.remove(QRegularExpression(QStringLiteral("A1B2C3D4-0001-4000-8000-000000000001;Doublon[^\n]*\n")));
    // Added at the end, so the sound row of the table comes before it and must be dropped again
    // when this one fails.
    text += QStringLiteral(
        "B1B2C3D4-0001-4000-8000-000000000012;Damaged;;;;0.5;0.5;1.1;0.7;0.1;1e88;1;1;2;;;;\r\n");
    const QString damaged = FCust.path() + QStringLiteral("/damaged.GL4");
    SaveTextToFile(damaged, text, TTextEncoding::UTF8);

    EXPECT_THROW(FList->loadFromGL4(damaged, false), EMemTableError);
    EXPECT_EQ(FList->Count(), before);
    // This is the sound row read before the damaged one; its absence shows that the table is taken
    // whole or not at all.
    EXPECT_EQ(FList->FindByName(QStringLiteral("B1B2C3D4-0001-4000-8000-000000000011"), false), nullptr);
    EXPECT_NE(FList->FindByName(kDouble, false), nullptr);
}

TEST_F(GlazingsTest, SortByIdentifierIgnoringCase)
{
    // Added in the order c, B, a. By character code "{B}" would come before "{a}", as 66 is below
    // 97; ignoring case gives a, B, c.
    for (const char *id : {"{c}", "{B}", "{a}"}) {
        auto *g = new TGlazing(FList.get());
        g->FUqName = QString::fromLatin1(id);
        FList->AddObject(g->FUqName, g);
    }
    FList->Sort();
    EXPECT_EQ(FList->Strings(0), QStringLiteral("{a}"));
    EXPECT_EQ(FList->Strings(1), QStringLiteral("{B}"));
    EXPECT_EQ(FList->Strings(2), QStringLiteral("{c}"));
    // Taking out "{B}" moves "{c}" from position 2 to 1, where the search finds it although it is
    // asked for in upper case.
    FList->Delete(1);
    EXPECT_EQ(FList->Count(), 2);
    EXPECT_EQ(FList->IndexOf(QStringLiteral("{C}")), 1);
}

TEST_F(GlazingsTest, FindOrCreateMatchesOrNumbersTheName)
{
    LoadMain();
    // A name of blanks alone counts as no name: nothing is created and null comes back.
    EXPECT_EQ(FList->FindOrCreate(QStringLiteral("  "), QString(), 1, 0.5, 0.7, nullptr), nullptr);

    // Equal after rounding to 3 decimals: the existing glazing.
    const TGlazing *d = FList->FindByName(kDouble, false);
    // 1.1004 rounds to 1.1 and 0.5996 to 0.6, which are the stored U and g values, so no second
    // glazing is made for such small differences.
    EXPECT_EQ(FList->FindOrCreate(QStringLiteral("Double isolant"), QString(), 1.1004, 0.5996, 0.8, nullptr),
              d);
    // A match must leave the disk alone; the custom table appears only once a glazing is created.
    EXPECT_FALSE(QFileInfo::exists(CustomFile()));

    TMemTable ta;
    DefineGlazingsTableFields(ta);
    FList->fillDataSet(ta, glzTypeAll);
    // Counted before the creation, so the test can show that FindOrCreate adds exactly one row to
    // the table passed to it.
    const int rows = ta.RecordCount();

    // A U value of 1.0 against the stored 1.1 rules out a match. The name is already taken, apart
    // from its case, so the new glazing gets a number after it.
    const TGlazing *first = FList->FindOrCreate(QStringLiteral("double isolant argon"),
                                                QStringLiteral("Vitro SA"), 1.0, 0.6, 0.8, &ta);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, d);
    EXPECT_EQ(first->GetTranslatedName(0), QStringLiteral("double isolant argon 1"));
    EXPECT_EQ(first->GetTranslatedName(3), QStringLiteral("double isolant argon 1"));
    // The same value 4 marks a glazing taken from a project file, and it is saved in the srcType
    // column so that it survives a new start.
    EXPECT_EQ(first->FsrcType, 4);
    EXPECT_EQ(first->FData.Type_GLZ, 1);
    // Gp is not among the arguments: 0.667 is the value of the existing double glazing. Its
    // thickness of 24 is not carried over, and the new glazing has 0.
    EXPECT_DOUBLE_EQ(first->FData.Gp, 0.667);
    EXPECT_DOUBLE_EQ(first->FData.Thick, 0);
    EXPECT_EQ(first->Supplier(), QStringLiteral("Vitro SA"));
    EXPECT_TRUE(first->UqName().startsWith(QLatin1Char('{')) && first->UqName().endsWith(QLatin1Char('}')));
    EXPECT_EQ(ta.RecordCount(), rows + 1);
    // Locate also moves the table to the row it finds, and the next line reads the name from that
    // row.
    EXPECT_TRUE(ta.Locate(QStringLiteral("uqId"), first->UqName()));
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("double isolant argon 1"));

    // The custom table is created with the main table's column definitions.
    ASSERT_TRUE(QFileInfo::exists(CustomFile()));
    // There was no earlier custom table to set aside, so no ".bak" may appear after the first
    // save.
    EXPECT_FALSE(QFileInfo::exists(CustomFile() + QStringLiteral(".bak")));
    TMemTable custom;
    ASSERT_TRUE(custom.LoadFromFile(CustomFile(), TGlazingList::GL4Format()));
    EXPECT_EQ(custom.RecordCount(), 1);
    EXPECT_EQ(custom.FieldByName(QStringLiteral("U"))->DataType(), TFieldType::ftFloat);
    EXPECT_NE(custom.FindField(QStringLiteral("display-it")), nullptr);
    EXPECT_EQ(custom.FieldByName(QStringLiteral("srcType"))->AsInteger(), 4);

    // "name 1" is taken now: the next one is "name 2"; the previous custom
    // table stays as ".bak".
    const TGlazing *second =
        FList->FindOrCreate(QStringLiteral("Double isolant argon"), QString(), 1.0, 0.55, 0.8, nullptr);
    // With g at 0.55 it matches neither the glazing of the main table nor the one just created,
    // which both have 0.6.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetTranslatedName(0), QStringLiteral("Double isolant argon 2"));
    EXPECT_TRUE(QFileInfo::exists(CustomFile() + QStringLiteral(".bak")));

    // A new start reads both back from the custom table.
    auto again = MakeList(FCust.path());
    // Only the custom table is read here, so the count of 2 is exactly the glazings created above.
    EXPECT_TRUE(again->loadFromGL4(again->GetCustomFilename(), false));
    ASSERT_EQ(again->Count(), 2);
    const TGlazing *back = again->FindByName(first->UqName(), false);
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->FData.Kie, 1.0);
    EXPECT_DOUBLE_EQ(back->FData.Gp, 0.667);
    EXPECT_EQ(back->FsrcType, 4);
    EXPECT_EQ(back->Supplier(), QStringLiteral("Vitro SA"));
}

TEST_F(GlazingsTest, FindOrCreateWithoutCandidateKeepsTheName)
{
    LoadMain();
    const TGlazing *g =
        FList->FindOrCreate(QStringLiteral("Verre inconnu"), QString(), 2.0, 0.7, 0.75, nullptr);
    ASSERT_NE(g, nullptr);
    // No existing glazing goes by this name, so no number is added, and the same text serves a
    // language other than the first too.
    EXPECT_EQ(g->GetTranslatedName(1), QStringLiteral("Verre inconnu"));
}

TEST_F(GlazingsTest, CustomTableStartsFromOlderGl3)
{
    // A separate folder, because the older table must be there before the list first saves. It is
    // a copy, so the shared test data stays as it is.
    QTemporaryDir cust;
    ASSERT_TRUE(QFile::copy(kDataDir + QStringLiteral("custom_gl3/customs.GL3"),
                            cust.path() + QStringLiteral("/customs.GL3")));
    auto list = MakeList(cust.path());
    ASSERT_TRUE(list->loadFromGL4(kDataDir + QStringLiteral("glazings.GL4"), false));
    // Creating a glazing is what writes customs.GL4. That file has to start from the rows of
    // customs.GL3, or the user's older glazings would be left behind.
    ASSERT_NE(list->FindOrCreate(QStringLiteral("Verre neuf"), QString(), 2.0, 0.7, 0.75, nullptr), nullptr);

    auto again = MakeList(cust.path());
    EXPECT_TRUE(again->loadFromGL4(again->GetCustomFilename(), false));
    // One glazing from the older table and the one just created.
    ASSERT_EQ(again->Count(), 2);
    EXPECT_EQ(again->FindByName(QStringLiteral("E1B2C3D4-0001-4000-8000-000000000041"), false)
                  ->GetTranslatedName(0),
              QStringLiteral("Ancien vitrage personnalisé"));
}

TEST_F(GlazingsTest, CustomFileNames)
{
    EXPECT_EQ(FList->GetCustomFilename(), FCust.path() + QStringLiteral("/customs.GL4"));
    // Only the file name counts, whatever its folder and case. The older GL3 name does not pass,
    // although such a table can still be read.
    EXPECT_TRUE(TGlazingList::isCustomFilename(QStringLiteral("/x/y/CUSTOMS.gl4")));
    EXPECT_FALSE(TGlazingList::isCustomFilename(QStringLiteral("/x/customs.GL3")));
    TGlazingList none(kDataDir, QString(), FDico.get(), nullptr, nullptr);
    // Without a custom folder the name is empty, not a "/customs.GL4" at the root of the disk.
    EXPECT_EQ(none.GetCustomFilename(), QString());
}

TEST_F(GlazingsTest, FillDataSetByKindAndTranslate)
{
    LoadMain();
    // The language is chosen before the fill because the Name column takes the display names of
    // the active language.
    FDico->SetActiveLang(2);
    TMemTable ta;
    DefineGlazingsTableFields(ta);

    struct Case {
        int filter;
        int rows;
    };
    // The three kinds add up to 9 rows for 8 glazings, because the collector pane looked at below
    // is both a glazing and a collector.
    for (const Case c : {Case{glzTypeAll, 8}, Case{glzTypeGlazing, 6}, Case{glzTypeTranslucentInsulation, 1},
                         Case{glzTypeCollector, 2}}) {
        // The same table is filled four times without being cleared here, so the counts hold only
        // if each fill replaces the rows of the one before.
        FList->fillDataSet(ta, c.filter);
        EXPECT_EQ(ta.RecordCount(), c.rows) << c.filter;
    }

    FList->fillDataSet(ta, glzTypeAll);
    ASSERT_TRUE(ta.Locate(QStringLiteral("uqId"), QStringLiteral("{A1B2C3D4-0005-4000-8000-000000000005}")));
    const TGlazing *pane = FList->FindByName(QStringLiteral("{A1B2C3D4-0005-4000-8000-000000000005}"), false);
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Collector pane"));
    // Kinds combine as bits: this pane is 1 + 4. Each Type_GLZ column holds its own bit or 0, and
    // the TGLZ columns say the same as booleans.
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Type_GLZ1"))->AsInteger(), 1);
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Type_GLZ2"))->AsInteger(), 0);
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Type_GLZ4"))->AsInteger(), 4);
    EXPECT_TRUE(ta.FieldByName(QStringLiteral("TGLZ4"))->AsBoolean());
    EXPECT_FALSE(ta.FieldByName(QStringLiteral("TGLZ2"))->AsBoolean());
    EXPECT_TRUE(ta.FieldByName(QStringLiteral("Locked"))->AsBoolean());
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Norme"))->AsString(), QStringLiteral("EN673/EN410"));
    EXPECT_DOUBLE_EQ(ta.FieldByName(QStringLiteral("U"))->AsFloat(), 5.8);
    // The row keeps the address of its glazing as a 64-bit integer, which is how a row leads back
    // to the object.
    EXPECT_EQ(ta.FieldByName(QStringLiteral("ObjRef"))->AsLargeInt(),
              qint64(reinterpret_cast<quintptr>(pane)));
    // Sorted on the names.
    ta.First();
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Collector pane"));

    // A row pointing at something that is not a glazing of the list is left
    // alone; the others follow the active language.
    ta.Append();
    ta.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("stranger"));
    // This is no address of a glazing, so the translation has to compare it with the glazings of
    // the list before using it as a pointer.
    ta.FieldByName(QStringLiteral("ObjRef"))->SetAsLargeInt(12345);
    ta.Post();
    FDico->SetActiveLang(0);
    FList->translateGlazingDataset(&ta);
    ASSERT_TRUE(ta.Locate(QStringLiteral("uqId"), QStringLiteral("{A1B2C3D4-0005-4000-8000-000000000005}")));
    EXPECT_EQ(ta.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Vitrage capteur"));
    EXPECT_TRUE(ta.Locate(QStringLiteral("Name"), QStringLiteral("stranger")));
    // A null table is accepted and nothing happens.
    FList->translateGlazingDataset(nullptr);
}

TEST_F(GlazingsTest, ProjectBlockRoundTripAndReplaceRules)
{
    LoadMain();
    QString block;
    {
        // The stream writes into block through a pointer; the inner scope ends it before the text
        // is read.
        QTextStream out(&block);
        FList->FindByName(kTriple, false)->SaveToProjectFile(out);
    }
    EXPECT_TRUE(block.startsWith(QStringLiteral("  BEGIN ") + kTriple +
                                 QStringLiteral("\r\n    display-fr=Triple isolant\r\n")));
    const QStringList keys{"display-fr", "display-de", "display-en", "display-it", "Gg",      "Gp",
                           "Kie",        "TLum",       "Type",       "SrcType",    "idNorme", "Supplier",
                           "NbGlz",      "Gas",        "Qi",         "Thick",      "RLum"};
    const QStringList lines = block.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The 17 keys plus the BEGIN and END lines make 19. A fatal check, because the loop below
    // indexes the lines by key.
    ASSERT_EQ(lines.size(), keys.size() + 2);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(QStringLiteral("    ") + keys[i] + QLatin1Char('=')))
            << lines[i + 1].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("  END"));

    // A project brings three glazings: one unknown (added), one that names a
    // zero-thickness glazing with a thickness (replaces it) and one that names
    // a glazing with a thickness (the library keeps its own).
    const QString project =
        block +
        QStringLiteral(
            "  BEGIN {A1B2C3D4-0003-4000-8000-000000000003}\r\n"
            "    display-fr=TWD neuve\r\n    Gg=0.5\r\n    Kie=0.7\r\n    Type=2\r\n    Thick=10\r\n  END\r\n"
            "  BEGIN {A1B2C3D4-0001-4000-8000-000000000001}\r\n"
            "    display-fr=Autre double\r\n    Kie=2.5\r\n    Thick=30\r\n  END\r\n"
            "END\r\n  BEGIN {after-the-end}\r\n");

    // The fresh library lacks the triple glazing.
    auto fresh = MakeList(FCust.path());
    ASSERT_TRUE(fresh->loadFromGL4(kDataDir + QStringLiteral("glazings.GL4"), false));
    // Leaves 7 glazings. The project then adds the triple glazing and changes or keeps the two
    // others, which gives the 8 expected below.
    fresh->Delete(fresh->IndexOf(kTriple));
    TMemTable ta;
    DefineGlazingsTableFields(ta);
    fresh->fillDataSet(ta, glzTypeAll);
    // Kept from before the load, to show afterwards that a replacement changes the object itself
    // and does not swap it, so pointers held elsewhere stay valid.
    const TGlazing *translucent = fresh->FindByName(kTranslucent, false);

    // QTextStream needs a string it may modify, hence the copy of the constant text.
    QString text = project;
    QTextStream in(&text);
    // The unindented END closes the glazings of the project, so the BEGIN after it must not be
    // read.
    EXPECT_EQ(fresh->loadFromProjectFile(in, &ta), 0);
    EXPECT_EQ(fresh->Count(), 8);
    EXPECT_EQ(ta.RecordCount(), 8);

    const TGlazing *triple = fresh->FindByName(kTriple, false);
    ASSERT_NE(triple, nullptr);
    EXPECT_DOUBLE_EQ(triple->FData.Kie, 0.6);
    EXPECT_DOUBLE_EQ(triple->FData.Thick, 44);
    EXPECT_EQ(triple->FsrcType, 4);
    EXPECT_EQ(triple->GetTranslatedName(2), QStringLiteral("Triple low-E"));

    // Replaced in place: the same object carries the project's values, and
    // the display names missing from the block take the first one given.
    EXPECT_EQ(fresh->FindByName(kTranslucent, false), translucent);
    EXPECT_DOUBLE_EQ(translucent->FData.Kie, 0.7);
    EXPECT_DOUBLE_EQ(translucent->FData.Thick, 10);
    EXPECT_EQ(translucent->GetTranslatedName(3), QStringLiteral("TWD neuve"));
    // The row already in the table has to follow the replaced glazing: its U value becomes the
    // project's 0.7.
    ASSERT_TRUE(ta.Locate(QStringLiteral("uqId"), kTranslucent));
    EXPECT_DOUBLE_EQ(ta.FieldByName(QStringLiteral("U"))->AsFloat(), 0.7);

    // Its thickness is 24 and not 0, so the project's 2.5 and 30 are ignored.
    EXPECT_DOUBLE_EQ(fresh->FindByName(kDouble, false)->FData.Kie, 1.1);
    EXPECT_EQ(fresh->FindByName(QStringLiteral("{after-the-end}"), false), nullptr);

    // Both taken glazings went to the custom table, the kept one did not.
    auto custom = MakeList(FCust.path());
    EXPECT_TRUE(custom->loadFromGL4(CustomFile(), false));
    EXPECT_EQ(custom->Count(), 2);
    EXPECT_EQ(custom->FindByName(kDouble, false), nullptr);
}

TEST_F(GlazingsTest, StartUpLoadOfTheFolder)
{
    // glazings.GL4, then extra.GL4 (a duplicate: false); no custom table yet.
    TMemTable ta;
    DefineGlazingsTableFields(ta);
    // The duplicate makes the answer false, yet the list and the table are still filled: 8
    // glazings from the main table and 1 from the extra one.
    EXPECT_FALSE(LoadGlazingTables(*FList, &ta));
    EXPECT_EQ(FList->Count(), 9);
    EXPECT_EQ(ta.RecordCount(), 9);
    // Sorted by identifier; the extra table's accents survive.
    EXPECT_EQ(FList->Strings(0), kDouble);
    EXPECT_EQ(FList->FindByName(QStringLiteral("B1B2C3D4-0001-4000-8000-000000000011"), false)
                  ->GetTranslatedName(0),
              QStringLiteral("Double feuilleté"));

    // The older custom table is read when there is no customs.GL4.
    QTemporaryDir cust;
    ASSERT_TRUE(QFile::copy(kDataDir + QStringLiteral("custom_gl3/customs.GL3"),
                            cust.path() + QStringLiteral("/customs.GL3")));
    auto list = MakeList(cust.path());
    LoadGlazingTables(*list, nullptr);
    // The same 9 glazings as above plus the one of the older custom table.
    EXPECT_EQ(list->Count(), 10);
    EXPECT_NE(list->FindByName(QStringLiteral("Ancien vitrage personnalisé"), true), nullptr);

    // Loading again starts from an empty list.
    LoadGlazingTables(*list, nullptr);
    EXPECT_EQ(list->Count(), 10);
}

TEST_F(GlazingsTest, SearchDialogIsInstalledByTheUserInterface)
{
    LoadMain();
    EXPECT_EQ(FList->SearchGlazingDlg(nullptr, 0), nullptr);
    TGlazing *pick = FList->FindByName(kTriple, false);
    // The function is installed for the class, not for one list. It answers only for no source and
    // type 2, so getting pick back shows that both arguments were handed on.
    TGlazingList::SetSearchGlazingFunc([pick](TGlazingList &, TGlazing *src, int srcType) {
        return src == nullptr && srcType == 2 ? pick : nullptr;
    });
    EXPECT_EQ(FList->SearchGlazingDlg(nullptr, 2), pick);
    // Removed again because the function outlives this test while the glazing it captured does
    // not.
    TGlazingList::SetSearchGlazingFunc(nullptr);
}

TEST(WinFrameTypes, GuidsAreExactAndCaseSensitive)
{
    // Takes each frame type to its identifier and back, so two types sharing an identifier would
    // show up here.
    for (int i = 0; i < WinFrameTypeCount; ++i)
        EXPECT_EQ(WinFrameTypeFromGuid(WinFrameTypeGuid(TWinFrameType(i))), TWinFrameType(i));
    EXPECT_EQ(WinFrameTypeFromGuid(QStringLiteral("40E93A4E-E526-4F6F-871F-2424149DF759")), FrmPVC);
    EXPECT_EQ(WinFrameTypeFromGuid(QStringLiteral("EABDD4DF-F9CF-427B-8EEE-9FDC6F2FA400")), FrmMetal6);
    // Lower case, braces or an empty text do not match, and the answer then falls back to
    // FrmWoodMetal. No error is reported, so a caller cannot tell this from a real match.
    EXPECT_EQ(WinFrameTypeFromGuid(QStringLiteral("40e93a4e-e526-4f6f-871f-2424149df759")), FrmWoodMetal);
    EXPECT_EQ(WinFrameTypeFromGuid(QStringLiteral("{40E93A4E-E526-4F6F-871F-2424149DF759}")), FrmWoodMetal);
    EXPECT_EQ(WinFrameTypeFromGuid(QString()), FrmWoodMetal);

    // Starts from a value that the first call must change, so a call that answers true without
    // setting it is noticed.
    TTypeMenuiserie m = typMen_PVC;
    EXPECT_TRUE(TypeMenuiserieFromGuid(QStringLiteral("dcc011f2-34d8-4d09-ac57-44333db95dc0"), m));
    EXPECT_EQ(m, typMen_wood);
    EXPECT_TRUE(TypeMenuiserieFromGuid(QStringLiteral("40916E5A-3DCF-42F3-89C2-F8F73B3B74F7"), m));
    EXPECT_EQ(m, typMen_wood_met_SaphirIntegral);
    // Unlike the frame lookup above, an unknown identifier is reported as false and not replaced
    // by a default type.
    EXPECT_FALSE(TypeMenuiserieFromGuid(QStringLiteral("nope"), m));
}

TEST_F(GlazingsTest, AppGlazingLookupNeedsAnInstalledList)
{
    LoadMain();
    EXPECT_EQ(FindGlazingByName(kDouble), nullptr);
    // Installs a plain pointer; the test still owns the list.
    SetAppGlazingList(FList.get());
    EXPECT_NE(FindGlazingByName(kDouble), nullptr);
    // Identifier only, never display names.
    EXPECT_EQ(FindGlazingByName(QStringLiteral("Triple isolant")), nullptr);
    // Destroying the list must also take it out of the application, or later lookups would go
    // through a dangling pointer.
    FList.reset();
    EXPECT_EQ(AppGlazingList(), nullptr);
}

} // namespace
