#pragma once

#include "common/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The program's in-memory table: named, typed columns, rows kept in the
// order they were added, one cursor, an optional sort order and row filter
// over which the cursor moves, keyed lookup, and the CSV stream formats of
// the dictionaries, reference tables and glazing tables (MemTableCsv.h).
//
// Semantics follow the dataset model the rest of the program was designed
// around: a table is opened, rows are appended or edited into a buffer and
// posted, reading a field reads the current row (or the buffer while
// editing), and moving the cursor posts a pending edit first.

enum class TFieldType {
    ftUnknown,
    ftString,
    ftWideString,
    ftFixedChar,
    ftGuid,
    ftSmallint,
    ftInteger,
    ftWord,
    ftAutoInc,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftWideMemo,
    ftBlob,
    ftGraphic,
};

// The type names written in table definitions ("String", "Boolean",
// "DateTime", "Integer", "Memo", "WideString", ...). Names of the platform's
// other types read as the nearest type here ("Shortint" as ftSmallint,
// "Extended" as ftFloat, "Bytes" as ftBlob, ...); an unknown name gives
// ftUnknown.
QString FieldTypeName(TFieldType type);
TFieldType FieldTypeFromName(const QString &name);

// The text form of a stored value: floats in the invariant form, Booleans
// "True"/"False", date-times as in the table stream, blobs in Base64; empty
// for null. FieldValueFromText reads that form back (ok false when the text
// does not fit the type; an empty text of a non-text type is null).
QString FieldValueToText(TFieldType type, const QVariant &value);
QVariant FieldValueFromText(TFieldType type, const QString &text, bool &ok);

bool IsTextFieldType(TFieldType type); // strings and memos
bool IsIntegerFieldType(TFieldType type);
bool IsFloatFieldType(TFieldType type);
bool IsDateTimeFieldType(TFieldType type);
bool IsBlobFieldType(TFieldType type);

// A failure of the table: a missing field, a value that does not convert,
// an edit outside the edit state.
class EMemTableError : public EAppError
{
  public:
    explicit EMemTableError(const QString &message) : EAppError(message) {}
};

struct TMemFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0;
    QString DisplayLabel; // empty: the field name is shown
    QString EditMask;
    int DisplayWidth = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    QString FieldKind = QStringLiteral("Data");
    QString DefaultExpression;
    // The type name a definition was read with, written back unchanged so
    // that a file round-trips; empty for fields made in code.
    QString TypeName;
};

struct TMemIndexDef {
    QString Name;
    QString Fields; // field names joined by ";"
    QString DisplayName;
    bool Descending = false;
    bool CaseInsensitive = false;
    bool NonMaintained = false;
    bool Unique = false;
};

class TMemTable;
struct TMemRecord;

// One column of a table. Values are read from and written to the table's
// current row; writing needs the edit or insert state.
class TMemField
{
  public:
    TMemField(TMemTable *table, int index, const TMemFieldDef &def);

    TMemTable *Table() const { return FTable; }
    int Index() const { return FIndex; }
    const TMemFieldDef &Def() const { return FDef; }
    const QString &FieldName() const { return FDef.Name; }
    TFieldType DataType() const { return FDef.DataType; }
    int Size() const { return FDef.Size; }
    bool Visible() const { return FDef.Visible; }
    bool ReadOnly() const { return FDef.ReadOnly; }
    // The label shown for the field: its display label, or its name.
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString &label) { FDef.DisplayLabel = label; }
    void SetVisible(bool visible) { FDef.Visible = visible; }

    // The stored value: an invalid QVariant for null, else QString (text),
    // qint64 (integers), double (floats), bool, QDateTime (dates and times)
    // or QByteArray (blobs).
    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    qint64 AsLargeInt() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    void SetAsString(const QString &value);
    void SetAsLargeInt(qint64 value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime &value);

  private:
    friend class TMemTable;
    TMemTable *FTable;
    int FIndex;
    TMemFieldDef FDef;
};

// Read-only access to one row, handed to filter predicates and usable on
// any row without moving the cursor. Its readers never raise: a value that
// does not convert reads as 0 (false, empty).
class TMemRecordRef
{
  public:
    TMemRecordRef(const TMemTable *table, const TMemRecord *record) : FTable(table), FRecord(record) {}
    QVariant Value(int fieldIndex) const;
    QVariant Value(const QString &fieldName) const; // null for an unknown field
    QString AsString(const QString &fieldName) const;
    qint64 AsInteger(const QString &fieldName) const;
    double AsFloat(const QString &fieldName) const;
    bool AsBoolean(const QString &fieldName) const;

  private:
    const TMemTable *FTable;
    const TMemRecord *FRecord;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TMemCompareOption { mtcoDescending = 1, mtcoCaseInsensitive = 2 };
Q_DECLARE_FLAGS(TMemCompareOptions, TMemCompareOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMemCompareOptions)

using TMemFilter = std::function<bool(const TMemRecordRef &)>;

struct TMemTableCsvFormat;

class TMemTable : public QObject
{
    Q_OBJECT
  public:
    explicit TMemTable(QObject *parent = nullptr);
    ~TMemTable() override;

    // --- Structure. Adding a field keeps the rows (the new field is null
    // in every row); replacing the definitions drops them.
    TMemField *AddField(const TMemFieldDef &def);
    TMemField *AddField(const QString &name, TFieldType type, int size = 0);
    void SetFieldDefs(const QList<TMemFieldDef> &defs);
    QList<TMemFieldDef> FieldDefs() const;
    // Drops every row and every field object (pointers to fields become
    // invalid) and makes new ones from the same definitions.
    void ResetFields();
    void ClearFields();
    int FieldCount() const { return int(FFields.size()); }
    TMemField *Field(int index) const;
    TMemField *FindField(const QString &name) const;   // case-insensitive; nullptr when absent
    TMemField *FieldByName(const QString &name) const; // raises when absent
    int FieldIndex(const QString &name) const;         // -1 when absent
    QList<TMemIndexDef> &IndexDefs() { return FIndexDefs; }
    const QList<TMemIndexDef> &IndexDefs() const { return FIndexDefs; }
    // Bumped on every change of the field list, so callers may cache fields.
    quint64 StructureVersion() const { return FStructureVersion; }

    // --- Life cycle. Closing drops the rows; opening keeps the fields.
    void Open();
    void Close();
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return FState; }
    void EmptyTable();

    // --- Cursor over the visible rows (filter and sort applied).
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return FView.empty(); }
    int RecordCount() const { return int(FView.size()); }
    int TotalRecordCount() const { return int(FRecords.size()); }
    int RecNo() const; // 1-based; 0 when there is no row
    void SetRecNo(int recNo);
    TMemRecordRef RecordAt(int row) const; // visible row, 0-based

    // --- Editing.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    void AppendRecord(const QVariantList &values);
    bool Modified() const { return FModified; }
    using TDataSetNotify = std::function<void(TMemTable &)>;
    void SetBeforePost(TDataSetNotify handler) { FBeforePost = std::move(handler); }
    const TDataSetNotify &BeforePost() const { return FBeforePost; }
    // Run once a post has stored the row (the posted row is current), and
    // once Append has opened a new row (defaults may be written then).
    void SetAfterPost(TDataSetNotify handler) { FAfterPost = std::move(handler); }
    const TDataSetNotify &AfterPost() const { return FAfterPost; }
    void SetAfterInsert(TDataSetNotify handler) { FAfterInsert = std::move(handler); }
    const TDataSetNotify &AfterInsert() const { return FAfterInsert; }

    // --- Lookup. KeyFields may name several fields separated by ";" with
    // a QVariantList of values. The first visible row in the current order
    // that matches becomes current. Exact lookups go through a hash index
    // kept up to date on every post and delete.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    // The same on one field given by its index, for callers that look up
    // the same column many times.
    bool Locate(int fieldIndex, const QVariant &keyValue, TLocateOptions options = {});
    // The value of resultField in the first matching row, cursor unmoved;
    // null when there is none.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultField);

    // --- Order. Sort field names are joined by ";". A sort stays in force:
    // rows posted later take their place in it. An empty name list goes back
    // to the order in which the rows were added.
    void SortOn(const QString &fieldNames, TMemCompareOptions options = {});
    void SetSortFieldNames(const QString &fieldNames) { FSortFieldNames = fieldNames; }
    QString SortFieldNames() const { return FSortFieldNames; }
    void SetSortOptions(TMemCompareOptions options) { FSortOptions = options; }
    TMemCompareOptions SortOptions() const { return FSortOptions; }
    void Sort(); // SortOn(SortFieldNames(), SortOptions())
    void SetIndexFieldNames(const QString &fieldNames);
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void ClearSort();

    // --- Filter.
    void SetFilter(TMemFilter filter);
    void SetFiltered(bool filtered);
    bool Filtered() const { return FFiltered; }
    bool HasFilter() const { return bool(FFilter); }
    bool RecordPassesFilter(int physicalIndex) const;

    // --- Copy: the visible rows of source in its current order, matched by
    // field name. With copyStructure the fields of source replace this
    // table's fields first; otherwise the rows are appended.
    void LoadFromDataSet(const TMemTable &source, bool copyStructure);

    // --- Streams (formats in MemTableCsv.h). Load replaces the rows unless
    // append is set; it answers false when the stream is not complete.
    bool LoadFromBytes(const QByteArray &bytes, const TMemTableCsvFormat &format, bool append = false);
    QByteArray SaveToBytes(const TMemTableCsvFormat &format) const;
    bool LoadFromFile(const QString &fileName, const TMemTableCsvFormat &format, bool append = false);
    bool SaveToFile(const QString &fileName, const TMemTableCsvFormat &format) const;
    QString LastError() const { return FLastError; }

    // --- Batches: between DisableControls and the matching EnableControls
    // no fine-grained change signal is sent; views get one reset instead.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Rows in physical order (insertion order), for readers that must see
    // every row whatever the filter; 0-based.
    TMemRecordRef PhysicalRecord(int index) const;

  signals:
    void aboutToReset();
    void resetDone();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int recNo);

  private:
    friend class TMemField;
    friend class TMemRecordRef;
    friend class TMemTableCsvIO;

    struct TKeyIndex;
    struct TSortKey {
        int Field;
        bool Descending;
        bool CaseInsensitive;
    };

    QVariant ReadValue(int fieldIndex) const;
    void WriteValue(int fieldIndex, QVariant value);
    void CheckActive() const;
    void RebuildFieldHash();
    void RebuildView();
    void EnsureViewPositions() const;
    bool Passes(const TMemRecord *record) const;
    int CompareRecords(const TMemRecord *a, const TMemRecord *b) const;
    int SortedInsertPos(const TMemRecord *record) const;
    void SetCursor(int pos);
    TKeyIndex &IndexFor(int field, bool caseInsensitive);
    void IndexAdd(TMemRecord *record);
    void IndexRemove(TMemRecord *record);
    void IndexReplace(TMemRecord *record, const std::vector<QVariant> &oldValues);
    void DropIndexes();
    QString KeyText(int field, const QVariant &value, bool caseInsensitive) const;
    bool MatchesKeys(const TMemRecord *record, const QList<int> &fields, const QVariantList &values,
                     TLocateOptions options) const;
    int FindRow(const QString &keyFields, const QVariant &keyValues, TLocateOptions options);
    int FindRow(const QList<int> &fields, const QVariantList &values, TLocateOptions options);
    void ReplaceStructure(const QList<TMemFieldDef> &defs);
    void PostBuffer();
    void ClearRecords();
    void AddRecordRaw(std::vector<QVariant> values); // loaders: no signals, no view update
    void EmitReset();
    void EmitAboutToReset();
    bool Notify() const { return FDisableCount == 0; }

    std::vector<std::unique_ptr<TMemField>> FFields;
    QHash<QString, int> FFieldHash; // case-folded name -> index
    QList<TMemIndexDef> FIndexDefs;
    quint64 FStructureVersion = 0;

    std::vector<std::unique_ptr<TMemRecord>> FRecords; // physical order
    std::vector<std::unique_ptr<TMemRecord>> FSpare;   // rows of an emptied table, for the next appends
    std::vector<TMemRecord *> FView;                   // visible rows in current order
    mutable bool FViewPosValid = true;
    quint64 FNextSeq = 0;

    TDataSetState FState = TDataSetState::dsInactive;
    int FPos = -1;
    bool FEof = true;
    bool FBof = true;
    std::vector<QVariant> FBuffer;
    TMemRecord *FEditRecord = nullptr;
    bool FModified = false;
    TDataSetNotify FBeforePost;
    TDataSetNotify FAfterPost;
    TDataSetNotify FAfterInsert;

    QString FSortFieldNames;
    TMemCompareOptions FSortOptions;
    QString FIndexFieldNames;
    std::vector<TSortKey> FSortKeys; // active order; empty = physical order

    TMemFilter FFilter;
    bool FFiltered = false;

    std::vector<std::unique_ptr<TKeyIndex>> FKeyIndexes;

    int FDisableCount = 0;
    QString FLastError;
};
