/*
 * Exercises the in-memory table from three sides: cursor, editing, lookup, sort and filter on the
 * table itself, the Qt item model that shows it, and the CSV streams that save and load it.
 * MakeTable fills five rows that many tests share, so their expected orders and positions hang on
 * those values. Work goes through one cursor: Edit or Append opens a buffer that Post stores and
 * Cancel drops, and a successful Locate moves to the row found. RecNo counts from 1 within the
 * current view, so sorting and filtering change it.
 */
#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/MemTableModel.h"
#include "common/MemTableUtils.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace
{

// A small table of materials: name, category, density, flag.
void MakeTable(TMemTable &t)
{
    // The order of these calls gives the field indexes used later by Field(n) and by the model:
    // Name 0, Categ 1, Density 2, Hide 3.
    t.AddField(QStringLiteral("Name"), TFieldType::ftString, 50);
    t.AddField(QStringLiteral("Categ"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("Density"), TFieldType::ftFloat);
    t.AddField(QStringLiteral("Hide"), TFieldType::ftBoolean);
    t.Open();
    // Changing a row here breaks expectations in many tests. Categories 1 and 2 hold two rows
    // each, so lookups by category have a first and a second match, and no two densities are
    // equal, so sorting by density has one possible result.
    const QList<QVariantList> rows{
        {QStringLiteral("béton"), 2, 2400.0, false},      {QStringLiteral("Acier"), 1, 7850.0, false},
        {QStringLiteral("bois"), 2, 500.0, true},         {QStringLiteral("Brique"), 3, 1800.0, false},
        {QStringLiteral("acier inox"), 1, 7900.0, false},
    };
    for (const QVariantList &r : rows)
        t.AppendRecord(r);
}

QStringList Names(TMemTable &t)
{
    // Walks the current view, so the list follows the sort order and leaves out filtered rows. The
    // walk moves the cursor and ends with Eof on the last row; a caller that needs a position has
    // to set it again afterwards.
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(QStringLiteral("name"))->AsString();
    return out;
}

QString Current(TMemTable &t)
{
    return t.FieldByName(QStringLiteral("Name"))->AsString();
}

} // namespace

TEST(MemTable, FieldsAreFoundByNameWithoutCase)
{
    TMemTable t;
    MakeTable(t);
    // Compares pointers: a lookup by name and one by index must hand out the same field object.
    EXPECT_EQ(t.FindField(QStringLiteral("DENSITY")), t.Field(2));
    EXPECT_EQ(t.FindField(QStringLiteral("missing")), nullptr);
    EXPECT_THROW(t.FieldByName(QStringLiteral("missing")), EMemTableError);
    // Since names are found without case, "NAME" would collide with "Name" and is refused.
    EXPECT_THROW(t.AddField(QStringLiteral("NAME"), TFieldType::ftString, 10), EMemTableError);
}

TEST(MemTable, CursorWalksRowsAndReportsEof)
{
    TMemTable t;
    t.AddField(QStringLiteral("a"), TFieldType::ftInteger);
    t.Open();
    t.First();
    // An empty table is at its beginning and its end at once, with record number 0. A field can
    // still be read there and gives null.
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("a"))->IsNull());

    for (int i = 1; i <= 3; ++i)
        t.AppendRecord({i * 10});
    EXPECT_EQ(t.RecNo(), 3); // the posted row is current
    t.First();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecNo(), 1);
    t.Next();
    t.Next();
    // Two steps from row 1 reach row 3, and Eof is still false. It turns true only when Next finds
    // no further row, which is why a loop on Eof also visits the last one.
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldByName(QStringLiteral("a"))->AsInteger(), 30);
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 3); // stays on the last row
    t.SetRecNo(2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("a"))->AsInteger(), 20);
}

TEST(MemTable, EditPostCancelAndDelete)
{
    TMemTable t;
    MakeTable(t);
    t.SetRecNo(2);
    // A field can be set only while a row is open through Edit or Append.
    EXPECT_THROW(t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("x")), EMemTableError);

    t.Edit();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Acier S235"));
    EXPECT_EQ(Current(t), QStringLiteral("Acier S235")); // the buffer is read while editing
    t.Cancel();
    // Cancel throws the buffer away, and the stored row was never touched.
    EXPECT_EQ(Current(t), QStringLiteral("Acier"));

    t.Edit();
    t.FieldByName(QStringLiteral("Density"))->SetAsString(QStringLiteral("7800.5"));
    t.Next(); // moving posts the pending edit
    // Next moved on to row 3, so the edited row has to be visited again to see what was posted.
    t.SetRecNo(2);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Density"))->AsFloat(), 7800.5);

    t.Delete();
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(Current(t), QStringLiteral("bois")); // the next row takes its place
    // With the last row deleted there is no next one to take its place, so the cursor falls back
    // on the row before, "Brique".
    t.Last();
    t.Delete();
    EXPECT_EQ(Current(t), QStringLiteral("Brique"));
    EXPECT_EQ(Names(t),
              (QStringList{QStringLiteral("béton"), QStringLiteral("bois"), QStringLiteral("Brique")}));
}

TEST(MemTable, ValuesConvertBetweenTypes)
{
    TMemTable t;
    t.AddField(QStringLiteral("i"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("f"), TFieldType::ftFloat);
    t.AddField(QStringLiteral("b"), TFieldType::ftBoolean);
    t.AddField(QStringLiteral("d"), TFieldType::ftDateTime);
    t.AddField(QStringLiteral("s"), TFieldType::ftString, 20);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("i"))->SetAsString(QStringLiteral("42"));
    t.FieldByName(QStringLiteral("f"))->SetAsFloat(0.1);
    t.FieldByName(QStringLiteral("b"))->SetAsBoolean(true);
    t.FieldByName(QStringLiteral("d"))->SetAsString(QStringLiteral("29/02/2024 13:05:09"));
    t.FieldByName(QStringLiteral("s"))->SetAsString(QStringLiteral("12.5"));
    // The refused text leaves the row open and the 42 set above in the buffer, as the Post and the
    // 42.0 below confirm.
    EXPECT_THROW(t.FieldByName(QStringLiteral("i"))->SetAsString(QStringLiteral("abc")), EMemTableError);
    t.Post();

    EXPECT_EQ(t.FieldByName(QStringLiteral("i"))->AsFloat(), 42.0);
    // The double nearest to 0.1 is not exactly 0.1, so the text must be the short form and not all
    // the digits of the stored value.
    EXPECT_EQ(t.FieldByName(QStringLiteral("f"))->AsString(), QStringLiteral("0.1"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("b"))->AsString(), QStringLiteral("True"));
    // The day comes before the month in the text, and 29 February is valid because 2024 is a leap
    // year.
    EXPECT_EQ(t.FieldByName(QStringLiteral("d"))->AsDateTime().date(), QDate(2024, 2, 29));
    EXPECT_EQ(t.FieldByName(QStringLiteral("d"))->AsString(), QStringLiteral("29/02/2024 13:05:09"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("s"))->AsFloat(), 12.5);
}

TEST(MemTable, LocateFindsFirstVisibleRowInCurrentOrder)
{
    TMemTable t;
    MakeTable(t);
    // Without options the case counts, and the row is spelled "bois".
    EXPECT_TRUE(t.Locate(QStringLiteral("name"), QStringLiteral("Bois")) == false);
    EXPECT_TRUE(t.Locate(QStringLiteral("name"), QStringLiteral("Bois"), loCaseInsensitive));
    EXPECT_EQ(t.RecNo(), 3);
    // As a partial key without case, "aCIER" fits both "Acier" and "acier inox"; the one that
    // comes first in the view is taken.
    EXPECT_TRUE(t.Locate(QStringLiteral("name"), QStringLiteral("aCIER"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(Current(t), QStringLiteral("Acier"));
    EXPECT_TRUE(t.Locate(QStringLiteral("Categ"), QStringLiteral("1"))); // text key on an integer field
    EXPECT_EQ(Current(t), QStringLiteral("Acier"));
    // Several field names are separated by ";" and need one key each in the list. Both rows of
    // category 1 fit the first key, and the density 7900 picks "acier inox".
    EXPECT_TRUE(t.Locate(QStringLiteral("Categ;Density"), QVariantList{1, 7900.0}));
    EXPECT_EQ(Current(t), QStringLiteral("acier inox"));
    EXPECT_FALSE(t.Locate(QStringLiteral("Categ"), 9));
    EXPECT_EQ(Current(t), QStringLiteral("acier inox")); // a failed lookup leaves the cursor

    // In descending density order the first row of category 1 is the other one.
    t.SortOn(QStringLiteral("Density"), mtcoDescending);
    EXPECT_TRUE(t.Locate(QStringLiteral("Categ"), 1));
    EXPECT_EQ(Current(t), QStringLiteral("acier inox"));
    EXPECT_EQ(t.RecNo(), 1);

    // Hidden rows are not found.
    t.SetFilter([](const TMemRecordRef &r) { return !r.AsBoolean(QStringLiteral("Hide")); });
    t.SetFiltered(true);
    // "bois" is the one row with Hide set, so the filter removes it from what Locate can see.
    EXPECT_FALSE(t.Locate(QStringLiteral("Name"), QStringLiteral("bois")));
}

TEST(MemTable, KeyIndexFollowsEditsDeletesAndAppends)
{
    TMemTable t;
    MakeTable(t);
    ASSERT_TRUE(
        t.Locate(QStringLiteral("Name"), QStringLiteral("bois"), loCaseInsensitive)); // builds the index
    t.Edit();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Bois massif"));
    t.Post();
    // The index built above must drop the old key of an edited row as well as learn the new one,
    // or this lookup would still find the row.
    EXPECT_FALSE(t.Locate(QStringLiteral("Name"), QStringLiteral("bois"), loCaseInsensitive));
    EXPECT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("BOIS MASSIF"), loCaseInsensitive));
    // Deletes the renamed row, because the successful lookup just before left the cursor on it.
    t.Delete();
    EXPECT_FALSE(t.Locate(QStringLiteral("Name"), QStringLiteral("bois massif"), loCaseInsensitive));
    t.AppendRecord({QStringLiteral("Béton"), 2, 2300.0, false});
    // Two rows now share the key: the earlier one wins.
    ASSERT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("BÉTON"), loCaseInsensitive));
    // 2400 belongs to the original "béton" and 2300 to the row just appended, so the density tells
    // which of the two was found. The match also shows that accented letters are compared without
    // case.
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("Density"))->AsFloat(), 2400.0);
    EXPECT_EQ(t.Lookup(QStringLiteral("Name"), QStringLiteral("Brique"), QStringLiteral("Categ")).toInt(), 3);
}

TEST(MemTable, SortOrdersStayInForceAndCanBeCleared)
{
    TMemTable t;
    MakeTable(t);
    t.SortOn(QStringLiteral("Name"), mtcoCaseInsensitive);
    EXPECT_EQ(Names(t),
              (QStringList{QStringLiteral("Acier"), QStringLiteral("acier inox"), QStringLiteral("béton"),
                           QStringLiteral("bois"), QStringLiteral("Brique")}));

    t.SortOn(QStringLiteral("Categ;Density"), mtcoDescending);
    // Descending holds for both fields: category 3 first, then category 2 with 2400 before 500,
    // then category 1 with 7900 before 7850.
    EXPECT_EQ(Names(t),
              (QStringList{QStringLiteral("Brique"), QStringLiteral("béton"), QStringLiteral("bois"),
                           QStringLiteral("acier inox"), QStringLiteral("Acier")}));

    // A posted row takes its place in the order; an edit moves its row.
    t.AppendRecord({QStringLiteral("Verre"), 2, 2500.0, false});
    // Category 2 with density 2500 belongs after "Brique" of category 3 and before "béton" with
    // 2400, which is place 2. The cursor follows the new row there.
    EXPECT_EQ(t.RecNo(), 2);
    t.SetRecNo(1);
    t.Edit();
    t.FieldByName(QStringLiteral("Categ"))->SetAsInteger(0);
    t.Post();
    EXPECT_EQ(Current(t), QStringLiteral("Brique"));
    // Category 0 sends "Brique" from the first to the last of six rows, and the cursor goes with
    // it.
    EXPECT_EQ(t.RecNo(), 6);

    // Positions found by a lookup stay right after a row leaves the order.
    t.First();
    EXPECT_EQ(Current(t), QStringLiteral("Verre"));
    t.Delete();
    ASSERT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("Acier")));
    // With "Verre" gone the order is béton, bois, acier inox, Acier, Brique. A position kept from
    // before the delete would be one too high.
    EXPECT_EQ(t.RecNo(), 4);
    t.AppendRecord({QStringLiteral("Verre"), 2, 2500.0, false});

    t.ClearSort();
    // Without a sort the rows stand in the order they were added, so the "Verre" appended a moment
    // ago comes last.
    EXPECT_EQ(Names(t).first(), QStringLiteral("béton"));
    EXPECT_EQ(Names(t).last(), QStringLiteral("Verre"));

    // Sort names and options kept on the table, as the grid helpers use them.
    t.SetSortFieldNames(QStringLiteral("Density"));
    // Exclusive-or flips the direction. The option is not set at this point, so the flip turns
    // descending on and the densest row, 7900, comes first.
    t.SetSortOptions(t.SortOptions() ^ mtcoDescending);
    t.Sort();
    t.First();
    EXPECT_EQ(Current(t), QStringLiteral("acier inox"));
}

TEST(MemTable, FilterPredicateHidesRows)
{
    TMemTable t;
    MakeTable(t);
    t.SetFilter([](const TMemRecordRef &r) { return r.AsInteger(QStringLiteral("categ")) == 2; });
    EXPECT_EQ(t.RecordCount(), 5); // not yet switched on
    t.SetFiltered(true);
    // The predicate asks for "categ" although the field is "Categ": record references find names
    // without case, too.
    EXPECT_EQ(Names(t), (QStringList{QStringLiteral("béton"), QStringLiteral("bois")}));
    // A new row that fails the filter is kept but not shown.
    t.AppendRecord({QStringLiteral("Cuivre"), 1, 8900.0, false});
    // RecordCount covers the rows that pass the filter, TotalRecordCount also the hidden ones. The
    // copper row of category 1 therefore shows up only in the 6.
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.TotalRecordCount(), 6);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 6);
}

TEST(MemTable, AddFieldKeepsRowsAndCopyFollowsView)
{
    TMemTable t;
    MakeTable(t);
    t.SetRecNo(3);
    MemTableAddField(t, QStringLiteral("Supplier"), TFieldType::ftString, 255);
    EXPECT_EQ(t.FieldCount(), 5);
    EXPECT_EQ(t.RecordCount(), 5);
    // The rows existed before the field did, so they hold null in it and not an empty text.
    for (t.First(); !t.Eof(); t.Next())
        EXPECT_TRUE(t.FieldByName(QStringLiteral("Supplier"))->IsNull());
    EXPECT_EQ(Names(t).at(2), QStringLiteral("bois"));

    TMemTable copy;
    t.SortOn(QStringLiteral("Density"));
    // The copy starts without fields and takes all five from the source. Rows arrive in the order
    // of the source's view, so the lightest, "bois" with 500, is first.
    copy.LoadFromDataSet(t, true);
    EXPECT_EQ(copy.FieldCount(), 5);
    EXPECT_EQ(Names(copy).first(), QStringLiteral("bois"));

    MemTableResetFields(t);
    // Resetting empties the table but keeps its fields, the added one included.
    EXPECT_EQ(t.FieldCount(), 5);
    EXPECT_EQ(t.TotalRecordCount(), 0);
}

TEST(MemTable, ModelFollowsTableChanges)
{
    TMemTable t;
    MakeTable(t);
    // Hidden before the model is made, so the model starts with three of the four fields as
    // columns.
    t.FieldByName(QStringLiteral("Hide"))->SetVisible(false);
    t.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Nom"));
    // The model keeps working on this table, so the table is declared first and outlives it.
    TMemTableModel model(&t);
    int inserted = 0, resets = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("2400"));

    t.AppendRecord({QStringLiteral("Verre"), 2, 2500.0, false});
    // Without a sort the new row goes to the end, and the model can report one inserted row
    // instead of a full reset.
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(model.rowCount(), 6);

    EXPECT_TRUE(model.setData(model.index(5, 0), QStringLiteral("Verre feuilleté")));
    EXPECT_TRUE(t.Locate(QStringLiteral("Name"), QStringLiteral("Verre feuilleté")));
    EXPECT_FALSE(model.setData(model.index(5, 1), QStringLiteral("not a number")));
    // A refused value must not leave the row open, or the next move of the cursor would post a
    // half-done edit.
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);

    t.SortOn(QStringLiteral("Name"));
    // A sort can move every row, so views are told to start over.
    EXPECT_EQ(resets, 1);
    // Both appends happen while the model is silent, and EnableControls makes up for them with a
    // single reset. The insert count therefore stays at 1 while the rows grow from 6 to 8.
    t.DisableControls();
    t.AppendRecord({QStringLiteral("Zinc"), 1, 7100.0, false});
    t.AppendRecord({QStringLiteral("Plomb"), 1, 11300.0, false});
    t.EnableControls();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model.rowCount(), 8);
}

TEST(MemTable, ModelShowsChosenColumnsInTheirOrder)
{
    TMemTable t;
    MakeTable(t);
    t.FieldByName(QStringLiteral("Hide"))->SetVisible(false);
    TMemTableModel model(&t);
    model.SetColumnFields({QStringLiteral("Density"), QStringLiteral("missing"), QStringLiteral("Hide")});
    // The unknown name is skipped without leaving a gap, so "Hide" becomes column 1.
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.FieldOfColumn(0), 2);
    EXPECT_EQ(model.FieldOfColumn(1), 3); // chosen, so shown although not visible
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("True"));
    // An empty list means the default choice again, which is the visible fields and not zero
    // columns.
    model.SetColumnFields({});
    EXPECT_EQ(model.columnCount(), 3);
}

// The after-insert handler sees the new row open for defaults; the
// after-post handler sees the posted row as current. A failing before-post
// handler runs neither.
TEST(MemTable, AfterInsertAndAfterPostHandlers)
{
    TMemTable t;
    MakeTable(t);
    // With a sort in force a posted row can change its place, so reading Name in the after-post
    // handler shows that the cursor followed it.
    t.SortOn(QStringLiteral("Name"));
    QStringList calls;
    t.SetAfterInsert([&](TMemTable &ds) {
        calls << QStringLiteral("insert");
        EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
        // Set while the row is open, this default lasts unless the caller overwrites it before
        // Post; the test sets only Name and later finds the 9.
        ds.FieldByName(QStringLiteral("Categ"))->SetAsInteger(9);
    });
    t.SetAfterPost([&](TMemTable &ds) {
        calls << QStringLiteral("post ") + ds.FieldByName(QStringLiteral("Name"))->AsString();
        EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    });
    t.Append();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Cuivre"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Categ"))->AsInteger(), 9);
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Zinc"));
    t.Post();
    // The edit adds "post Zinc" but no second "insert", since the after-insert handler runs only
    // for new rows.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("insert"), QStringLiteral("post Cuivre"),
                                  QStringLiteral("post Zinc")}));

    calls.clear();
    t.SetBeforePost([](TMemTable &) { throw EMemTableError(QStringLiteral("refused")); });
    t.Edit();
    // The exception of the before-post handler passes through Post to the caller, which is how a
    // handler refuses a row.
    EXPECT_THROW(t.Post(), EMemTableError);
    EXPECT_TRUE(calls.isEmpty());
    // Drops the refused edit before the table is used again.
    t.Cancel();
    // An empty function takes a handler off, so the AppendRecord below has none to run.
    t.SetAfterPost({});
    t.SetAfterInsert({});
    t.SetBeforePost({});
    t.AppendRecord({QStringLiteral("Plomb"), 1, 11300.0, false});
    EXPECT_TRUE(calls.isEmpty());
}

// ---------------------------------------------------------------------------
// Streams

TEST(MemTableCsv, EscapesAreDistinctFromTheTextHelpers)
{
    struct Case {
        QString Plain;
        QString Escaped;
    };
    // Carriage return, line feed and the zero character become %c, %n and %0, and the escape sign
    // itself is doubled. Without the doubling, a plain text that happened to contain "%n" would
    // come back as a line feed.
    const Case cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a%c%nb")},
        {QStringLiteral("100%"), QStringLiteral("100%%")},
        {QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("%0x")},
        {QStringLiteral("%r stays"), QStringLiteral("%%r stays")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MemTableEscape(c.Plain, QLatin1Char('%')), c.Escaped);
        EXPECT_EQ(MemTableUnescape(c.Escaped, QLatin1Char('%')), c.Plain);
    }
    // An escape the stream does not know is read as it stands.
    EXPECT_EQ(MemTableUnescape(QStringLiteral("5%x"), QLatin1Char('%')), QStringLiteral("5%x"));
}

TEST(MemTableCsv, DateTimesOmitMidnight)
{
    QDateTime dt;
    ASSERT_TRUE(MemTableTextToDateTime(QStringLiteral("01/02/2021"), dt));
    // A text without a time reads as midnight, and midnight is written without a time, so the date
    // returns as it was.
    EXPECT_EQ(MemTableDateTimeToText(dt), QStringLiteral("01/02/2021"));
    ASSERT_TRUE(MemTableTextToDateTime(QStringLiteral("31/12/1999 23:59:58"), dt));
    EXPECT_EQ(MemTableDateTimeToText(dt), QStringLiteral("31/12/1999 23:59:58"));
    // A day that does not exist is refused and not carried over into March.
    EXPECT_FALSE(MemTableTextToDateTime(QStringLiteral("31/02/2021"), dt));
    EXPECT_FALSE(MemTableTextToDateTime(QStringLiteral("2021-02-01"), dt));
}

TEST(MemTableCsv, QuotedFormatKeepsNullApartFromEmptyText)
{
    TMemTable t;
    t.AddField(QStringLiteral("s"), TFieldType::ftWideString, 100);
    t.AddField(QStringLiteral("b"), TFieldType::ftBoolean);
    t.AddField(QStringLiteral("f"), TFieldType::ftFloat);
    t.Open();
    t.AppendRecord({QStringLiteral("a, \"b\"\r\nc 5%"), true, 1.5});
    // QString("") is empty but not null, unlike QVariant(). The stream keeps the two apart: the
    // first is written as a pair of quotes, the others as nothing between the delimiters.
    t.AppendRecord({QString(""), QVariant(), QVariant()});
    TMemTableCsvFormat fmt = TMemTableCsvFormat::DicoFormat();
    // Only the header and the rows are written then, so the table that reads them back has to
    // bring its own fields.
    fmt.SaveDefinitions = false;
    const QByteArray bytes = t.SaveToBytes(fmt);
    // Inside quotes a quote is doubled, the line break becomes %c%n and "%" becomes "%%". The
    // comma needs no escape there, and each line ends with a delimiter.
    EXPECT_EQ(bytes, QByteArray("\"s\",\"b\",\"f\",\r\n"
                                "\"a, \"\"b\"\"%c%nc 5%%\",\"True\",\"1.5\",\r\n"
                                "\"\",,,\r\n"));

    TMemTable back;
    back.AddField(QStringLiteral("s"), TFieldType::ftWideString, 100);
    back.AddField(QStringLiteral("b"), TFieldType::ftBoolean);
    back.AddField(QStringLiteral("f"), TFieldType::ftFloat);
    ASSERT_TRUE(back.LoadFromBytes(bytes, fmt));
    ASSERT_EQ(back.RecordCount(), 2);
    back.First();
    EXPECT_EQ(back.FieldByName(QStringLiteral("s"))->AsString(), QStringLiteral("a, \"b\"\r\nc 5%"));
    back.Next();
    EXPECT_FALSE(back.FieldByName(QStringLiteral("s"))->IsNull());
    EXPECT_TRUE(back.FieldByName(QStringLiteral("b"))->IsNull());
    EXPECT_EQ(back.SaveToBytes(fmt), bytes);
}

TEST(MemTableCsv, QuotedValueMaySpanLinesAndUnterminatedQuoteFails)
{
    TMemTableCsvFormat fmt = TMemTableCsvFormat::DicoFormat();
    fmt.LoadDefinitions = false;
    TMemTable t;
    t.AddField(QStringLiteral("a"), TFieldType::ftString, 50);
    t.AddField(QStringLiteral("b"), TFieldType::ftString, 50);
    // Between quotes a line break is part of the value, so the reader cannot cut the text into
    // lines before it has looked at the quotes.
    ASSERT_TRUE(t.LoadFromBytes("\"a\",\"b\",\r\n\"line 1\r\nline 2\",\"x\",\r\n", fmt));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("a"))->AsString(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("b"))->AsString(), QStringLiteral("x"));
    // The quote before "open" is never closed, and the load reports this by its result.
    EXPECT_FALSE(t.LoadFromBytes("\"a\",\"b\",\r\n\"open,x,\r\n", fmt));
}

TEST(MemTableCsv, ReferenceFormatMatchesColumnsByName)
{
    // ANSI text, unknown columns ignored, missing ones null, only the exact
    // true text is true, zero padding of a deciphered stream ignored.
    QByteArray bytes = "uqid;extra;hide;density;\r\n"
                       "{A};zz;True;2400.5;\r\n"
                       "{B};;true;;\r\n"
                       "{\xC9};;False;1E3;\r\n";
    // Given as a counted array, because a plain C string would end at its first zero. The padding
    // must not turn into a fourth row.
    bytes.append(QByteArray(7, '\0'));
    TMemTable t;
    t.AddField(QStringLiteral("UQID"), TFieldType::ftString, 50);
    t.AddField(QStringLiteral("hide"), TFieldType::ftBoolean);
    t.AddField(QStringLiteral("density"), TFieldType::ftFloat);
    t.AddField(QStringLiteral("name_fr"), TFieldType::ftString, 50);
    ASSERT_TRUE(t.LoadFromBytes(bytes, TMemTableCsvFormat::ReferenceFormat()));
    ASSERT_EQ(t.RecordCount(), 3);
    t.First();
    EXPECT_TRUE(t.FieldByName(QStringLiteral("hide"))->AsBoolean());
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("density"))->AsFloat(), 2400.5);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("name_fr"))->IsNull());
    t.Next();
    EXPECT_FALSE(t.FieldByName(QStringLiteral("hide"))->AsBoolean());
    // With no quotes in this format, nothing between two delimiters reads as null.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("density"))->IsNull());
    t.Next();
    EXPECT_EQ(t.FieldByName(QStringLiteral("uqid"))->AsString(), QStringLiteral("{É}"));

    // A table without fields takes them from the header, as text.
    TMemTable bare;
    ASSERT_TRUE(bare.LoadFromBytes(bytes, TMemTableCsvFormat::ReferenceFormat()));
    // All four header columns become fields here, "extra" too, which the table with its own fields
    // ignored.
    EXPECT_EQ(bare.FieldCount(), 4);
    EXPECT_EQ(bare.FieldByName(QStringLiteral("density"))->Size(), 255);

    // Appending keeps the rows already there; bare LF line ends are read too.
    ASSERT_TRUE(
        t.LoadFromBytes("uqid;hide;\n{C};True;\n\n{D};;\n", TMemTableCsvFormat::ReferenceFormat(), true));
    // Three rows were there and two are added: the empty line between {C} and {D} makes no row.
    EXPECT_EQ(t.RecordCount(), 5);
    ASSERT_TRUE(t.Locate(QStringLiteral("uqid"), QStringLiteral("{C}")));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("hide"))->AsBoolean());
}

TEST(MemTableCsv, UnquotedFormatProtectsTheDelimiter)
{
    TMemTable t;
    t.AddField(QStringLiteral("Name"), TFieldType::ftString, 255);
    t.AddField(QStringLiteral("U"), TFieldType::ftFloat);
    t.Open();
    t.AppendRecord({QStringLiteral("Double; 4/16/4"), 1.1});
    const QByteArray bytes = t.SaveToBytes(TMemTableCsvFormat::ReferenceFormat());
    // A ";" inside an unquoted value would look like the end of a column, so it is written as %d.
    // Unescaped, "Double; 4/16/4" would be read as two values.
    EXPECT_EQ(bytes, QByteArray("Name;U;\r\nDouble%d 4/16/4;1.1;\r\n"));
    TMemTable back;
    back.AddField(QStringLiteral("Name"), TFieldType::ftString, 255);
    back.AddField(QStringLiteral("U"), TFieldType::ftFloat);
    ASSERT_TRUE(back.LoadFromBytes(bytes, TMemTableCsvFormat::ReferenceFormat()));
    back.First();
    EXPECT_EQ(back.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Double; 4/16/4"));
}

TEST(MemTableCsv, GlazingFormatCarriesDefinitionsAndFilteredRows)
{
    // A full definition is used where a label, a size or visibility matters; the short AddField
    // form takes only name, type and size.
    TMemTable t;
    TMemFieldDef name;
    name.Name = QStringLiteral("Name");
    name.DisplayLabel = QStringLiteral("Nom");
    name.Size = 255;
    t.AddField(name);
    t.AddField(QStringLiteral("U"), TFieldType::ftFloat);
    TMemFieldDef locked;
    locked.Name = QStringLiteral("Locked");
    locked.DataType = TFieldType::ftBoolean;
    locked.DisplayLabel = QStringLiteral("Verrouillé");
    locked.Visible = false;
    t.AddField(locked);
    t.AddField(QStringLiteral("ObjRef"), TFieldType::ftLargeint);
    t.Open();
    t.AppendRecord({QStringLiteral("Triple"), 0.6, true, 7});
    t.AppendRecord({QStringLiteral("Simple"), 5.8, false, 8});
    // Only "Triple" with 0.6 passes, so "Simple" is hidden while the table is saved.
    t.SetFilter([](const TMemRecordRef &r) { return r.AsFloat(QStringLiteral("U")) < 1; });
    t.SetFiltered(true);

    const TMemTableCsvFormat fmt = TMemTableCsvFormat::GlazingFormat();
    const QByteArray bytes = t.SaveToBytes(fmt);
    EXPECT_TRUE(bytes.startsWith("@@FILE VERSION@@;251\r\n@@TABLEDEF START@@\r\n"
                                 "Name=String,255,\"Nom\",\"\",0,Data,\"\"\r\n"));
    // INV marks a field that is not visible; the line of "Name" above has no such mark.
    EXPECT_TRUE(bytes.contains("Locked=Boolean,0,\"Verrouillé\",\"\",0,INV,Data,\"\"\r\n"));
    // The column header uses display labels, while the definition lines start with the field
    // names. The hidden "Simple" row is written as well, so a filter never costs data on saving.
    EXPECT_TRUE(bytes.contains("Nom;U;Verrouillé;ObjRef;\r\nTriple;0.6;True;7;\r\nSimple;5.8;False;8;\r\n"));

    TMemTable back;
    // This table has no fields of its own: the definitions in the stream create them with type,
    // label and visibility.
    ASSERT_TRUE(back.LoadFromBytes(bytes, fmt));
    EXPECT_EQ(back.RecordCount(), 2);
    EXPECT_EQ(back.FieldByName(QStringLiteral("locked"))->DataType(), TFieldType::ftBoolean);
    EXPECT_FALSE(back.FieldByName(QStringLiteral("locked"))->Visible());
    EXPECT_EQ(back.FieldByName(QStringLiteral("name"))->DisplayLabel(), QStringLiteral("Nom"));
    EXPECT_EQ(back.SaveToBytes(fmt), bytes);
}

TEST(MemTableCsv, PlatformTypeNamesReadAsNearestTypeAndWriteBackUnchanged)
{
    const QByteArray bytes = "@@FILE VERSION@@;251\r\n@@TABLEDEF START@@\r\n"
                             "n=Shortint,0,\"n\",\"\",10,Data,\"\"\r\n"
                             "x=Extended,0,\"x\",\"\",10,REQ,RO,Data,\"0\"\r\n"
                             "@@TABLEDEF END@@\r\n"
                             "n;x;\r\n"
                             "3;2.5;\r\n";
    const TMemTableCsvFormat fmt = TMemTableCsvFormat::GlazingFormat();
    TMemTable t;
    ASSERT_TRUE(t.LoadFromBytes(bytes, fmt));
    // The stream says Shortint and Extended, which the table holds as the nearest types it has.
    EXPECT_EQ(t.Field(0)->DataType(), TFieldType::ftSmallint);
    EXPECT_EQ(t.Field(1)->DataType(), TFieldType::ftFloat);
    // REQ and RO in the definition line become Required and ReadOnly, and the quoted text at its
    // end becomes the default expression.
    EXPECT_TRUE(t.Field(1)->Def().Required);
    EXPECT_TRUE(t.Field(1)->ReadOnly());
    EXPECT_EQ(t.Field(1)->Def().DefaultExpression, QStringLiteral("0"));
    // The bytes match only if the type names that were read are kept beside the types in use;
    // writing the nearest type would alter the definitions.
    EXPECT_EQ(t.SaveToBytes(fmt), bytes);

    // An unknown type makes the load incomplete.
    TMemTable u;
    // The failure comes back as a false result and not as an exception, so callers have to check
    // it.
    EXPECT_FALSE(
        u.LoadFromBytes("@@FILE VERSION@@;251\r\n@@TABLEDEF START@@\r\nn=Strange,0,\"n\",\"\",1,Data,\"\"\r\n"
                        "@@TABLEDEF END@@\r\n",
                        fmt));
}
