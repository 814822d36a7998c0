/*
 * Keeps typed rows in memory and presents them as a dataset with a cursor, edit states, sorting,
 * filtering and key search. FRecords owns the rows in the order they were added, FView points to
 * the visible ones in display order, and FPos is the cursor's place in FView. Field writes are
 * converted to the field's storage type and land in FBuffer; Post moves the buffer into a row and
 * then updates key indexes, view and cursor. Indexes and view hold raw row pointers, so both must
 * be adjusted when rows go. DisableControls replaces the single signals by one reset.
 */
#include "common/MemTable.h"

#include "common/FileUtils.h"
#include "common/MemTableCsv.h"
#include "common/MemTableRecord.h"
#include "common/StrUtils.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

// Exact-match index of one field: key text -> rows holding it, in no order.
struct TMemTable::TKeyIndex {
    // Field and CaseInsensitive together identify an index; the same field can have two, one for
    // each kind of comparison.
    int Field = -1;
    bool CaseInsensitive = false;
    // Holds raw pointers to rows owned by FRecords, so an entry must go before its row is freed.
    // The one inline slot spares a separate allocation for keys that occur once.
    QHash<QString, QVarLengthArray<TMemRecord *, 1>> Map;
};

namespace
{

struct TTypeName {
    TFieldType Type;
    const char *Name;
};

// Searched from the top in both directions, so the order matters: the first name listed for a type
// is the one written. "Shortint" reads as ftSmallint, which is written back as "Smallint"; moving
// an alias above its main entry would change the written text.
const TTypeName kTypeNames[] = {
    {TFieldType::ftString, "String"},
    {TFieldType::ftWideString, "WideString"},
    {TFieldType::ftFixedChar, "FixedChar"},
    {TFieldType::ftGuid, "Guid"},
    {TFieldType::ftSmallint, "Smallint"},
    {TFieldType::ftInteger, "Integer"},
    {TFieldType::ftWord, "Word"},
    {TFieldType::ftAutoInc, "AutoInc"},
    {TFieldType::ftLargeint, "Largeint"},
    {TFieldType::ftFloat, "Float"},
    {TFieldType::ftCurrency, "Currency"},
    {TFieldType::ftBoolean, "Boolean"},
    {TFieldType::ftDate, "Date"},
    {TFieldType::ftTime, "Time"},
    {TFieldType::ftDateTime, "DateTime"},
    {TFieldType::ftMemo, "Memo"},
    {TFieldType::ftWideMemo, "WideMemo"},
    {TFieldType::ftBlob, "Blob"},
    {TFieldType::ftGraphic, "Graphic"},
    // Other names of the platform, read as the nearest type.
    {TFieldType::ftFixedChar, "FixedWideChar"},
    {TFieldType::ftSmallint, "Shortint"},
    {TFieldType::ftSmallint, "Byte"},
    {TFieldType::ftLargeint, "LongWord"},
    {TFieldType::ftFloat, "Extended"},
    {TFieldType::ftFloat, "Single"},
    {TFieldType::ftFloat, "BCD"},
    {TFieldType::ftFloat, "FMTBcd"},
    {TFieldType::ftDateTime, "TimeStamp"},
    {TFieldType::ftMemo, "FmtMemo"},
    {TFieldType::ftBlob, "Bytes"},
    {TFieldType::ftBlob, "VarBytes"},
    {TFieldType::ftBlob, "TypedBinary"},
};

// Folded form of a field name, the key under which FieldIndex finds a name whatever its case.
QString FoldName(const QString &name)
{
    return name.toCaseFolded();
}

// Blank parts are dropped, so "Name; ;City;" gives two names and an empty text gives none.
QStringList SplitFieldNames(const QString &names)
{
    QStringList out;
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Naive date-times: the stored value carries no time zone, so it is kept
// as UTC to be immune to daylight-saving gaps of the local zone.
QDateTime Naive(const QDateTime &value)
{
    // Keeps the clock reading and changes only the zone: 02:30 local becomes 02:30 UTC, not the
    // same instant in UTC. A value already in UTC, or an invalid one, passes unchanged.
    if (!value.isValid() || value.timeSpec() == Qt::UTC)
        return value;
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

bool ParseBool(const QString &text)
{
    // Only the exact true text is true, as the stream reader does.
    return text == QLatin1String("True");
}

} // namespace

QString FieldTypeName(TFieldType type)
{
    for (const auto &t : kTypeNames)
        if (t.Type == type)
            return QString::fromLatin1(t.Name);
    return QStringLiteral("Unknown");
}

// Compares names without case; an unknown name gives ftUnknown, which the rest of the code treats
// as text.
TFieldType FieldTypeFromName(const QString &name)
{
    for (const auto &t : kTypeNames)
        if (name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
            return t.Type;
    return TFieldType::ftUnknown;
}

// ftUnknown counts as text, so a field of unrecognised type still keeps its content as a string.
bool IsTextFieldType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftGuid:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftUnknown:
        return true;
    default:
        return false;
    }
}

bool IsIntegerFieldType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return true;
    default:
        return false;
    }
}

bool IsFloatFieldType(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency;
}

bool IsDateTimeFieldType(TFieldType type)
{
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

bool IsBlobFieldType(TFieldType type)
{
    return type == TFieldType::ftBlob || type == TFieldType::ftGraphic;
}

namespace
{

QString NotAnInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// The whole number nearest to value (halves away from zero). A value that
// no 64-bit integer can hold is no integer at all, as a text that is no
// number.
qint64 RoundToLargeInt(double value)
{
    // The upper bound is exclusive because 2^63 is a double but no qint64. The negated test also
    // rejects NaN, for which both comparisons are false.
    const double r = std::round(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EMemTableError(NotAnInteger(FloatToStrInv(value)));
    return qint64(r);
}

} // namespace

// ---------------------------------------------------------------------------
// Value conversion. Every stored value has the storage type of its field.

QString FieldValueToText(TFieldType type, const QVariant &v)
{
    // Null gives empty text, so in this form a null and an empty string look the same.
    if (!v.isValid())
        return QString();
    if (IsTextFieldType(type))
        return v.toString();
    if (IsIntegerFieldType(type))
        return QString::number(v.toLongLong());
    if (IsFloatFieldType(type))
        return FloatToStrInv(v.toDouble());
    if (type == TFieldType::ftBoolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsDateTimeFieldType(type))
        return MemTableDateTimeToText(v.toDateTime());
    if (IsBlobFieldType(type))
        return QString::fromLatin1(v.toByteArray().toBase64());
    return v.toString();
}

namespace
{

// Converts value to the storage type of the field; ok false when it does
// not convert. A null value stays null.
QVariant ToStorage(TFieldType type, const QVariant &value, bool &ok)
{
    // Null passes with ok true. Blank text for a number or date also gives null and is no error;
    // ok turns false only for content that cannot be represented.
    ok = true;
    if (!value.isValid())
        return QVariant();
    const int id = value.typeId();
    // A value already in its storage form is kept: the result pages refill
    // tables of thousands of rows after every edit.
    if ((id == QMetaType::QString && IsTextFieldType(type)) ||
        (id == QMetaType::Double && IsFloatFieldType(type)) ||
        (id == QMetaType::LongLong && IsIntegerFieldType(type)) ||
        (id == QMetaType::Bool && type == TFieldType::ftBoolean))
        return value;
    // Doubles, booleans and date-times use the same text forms as FieldValueToText, so such a
    // value reads alike whether it came through a text field or its own type.
    if (IsTextFieldType(type)) {
        if (id == QMetaType::Double)
            return FloatToStrInv(value.toDouble());
        if (id == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (id == QMetaType::QDateTime)
            return MemTableDateTimeToText(value.toDateTime());
        return value.toString();
    }
    if (IsIntegerFieldType(type)) {
        if (id == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            // Whole numbers only: "12.5" does not convert, although the double 12.5 would be cut
            // to 12 below.
            const qint64 n = t.toLongLong(&ok);
            return ok ? QVariant(n) : QVariant();
        }
        if (id == QMetaType::Double) {
            // Cut towards zero, as before; a value beyond the field's range
            // does not convert.
            const double d = std::trunc(value.toDouble());
            // The same exclusive upper bound as in RoundToLargeInt; NaN fails the test too and
            // does not convert.
            ok = d >= -9223372036854775808.0 && d < 9223372036854775808.0;
            return ok ? QVariant(qint64(d)) : QVariant();
        }
        return QVariant(value.toLongLong(&ok));
    }
    if (IsFloatFieldType(type)) {
        if (id == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            double d = 0;
            ok = TryStrToFloatInv(t, d);
            return ok ? QVariant(d) : QVariant();
        }
        return QVariant(value.toDouble(&ok));
    }
    if (type == TFieldType::ftBoolean) {
        if (id == QMetaType::QString) {
            // Not trimmed and compared exactly: "True" is true, empty text is null, and other
            // text, "true" and "1" included, is false.
            const QString t = value.toString();
            if (t.isEmpty())
                return QVariant();
            return QVariant(ParseBool(t));
        }
        return QVariant(value.toBool());
    }
    if (IsDateTimeFieldType(type)) {
        if (id == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            QDateTime dt;
            ok = MemTableTextToDateTime(t, dt);
            return ok ? QVariant(dt) : QVariant();
        }
        // A bare date becomes midnight UTC, the form in which date-times are stored here.
        if (id == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
        const QDateTime dt = value.toDateTime();
        ok = dt.isValid();
        return ok ? QVariant(Naive(dt)) : QVariant();
    }
    if (IsBlobFieldType(type)) {
        // Text for a blob field is read as Base64, the form FieldValueToText writes.
        if (id == QMetaType::QString)
            return QVariant(QByteArray::fromBase64(value.toString().toLatin1()));
        return QVariant(value.toByteArray());
    }
    return value;
}

// Turns a failed conversion into an exception naming the value and the field. Throwing here,
// before WriteValue is called, leaves the edit buffer as it was.
QVariant Convert(const TMemFieldDef &def, const QVariant &value)
{
    bool ok = true;
    QVariant out = ToStorage(def.DataType, value, ok);
    if (!ok)
        throw EMemTableError(
            QStringLiteral("'%1' is not a valid value for field '%2'").arg(value.toString(), def.Name));
    return out;
}

int CompareValues(TFieldType type, const QVariant &a, const QVariant &b, bool caseInsensitive,
                  const QCollator *collator)
{
    // A null sorts before a value and two nulls are equal; a descending key reverses this, so
    // nulls then come last.
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (IsTextFieldType(type)) {
        // With a collator given, its own case setting decides and caseInsensitive is not looked
        // at.
        if (collator)
            return collator->compare(a.toString(), b.toString());
        return QString::compare(a.toString(), b.toString(),
                                caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    if (IsIntegerFieldType(type)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsFloatFieldType(type)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == TFieldType::ftBoolean)
        return int(a.toBool()) - int(b.toBool());
    if (IsDateTimeFieldType(type)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Blobs and the remaining types compare byte by byte.
    const QByteArray x = a.toByteArray(), y = b.toByteArray();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QLocale CollationLocale()
{
    // Sorting is for people reading grids: locale order, accents in place.
    // The bare C locale would sort by code point, so it falls back to the
    // language-neutral order.
    const QLocale system;
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

QCollator &TextCollator(bool caseInsensitive)
{
    // Both collators are built once, on first use, and then shared, as building one per comparison
    // would be costly. A system locale changed later does not affect them.
    static QCollator sensitive = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    static QCollator insensitive = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return caseInsensitive ? insensitive : sensitive;
}

} // namespace

// The text path into ToStorage: a failure is reported through ok rather than by an exception.
QVariant FieldValueFromText(TFieldType type, const QString &text, bool &ok)
{
    return ToStorage(type, QVariant(text), ok);
}

// ---------------------------------------------------------------------------
// TMemField

TMemField::TMemField(TMemTable *table, int index, const TMemFieldDef &def)
    : FTable(table), FIndex(index), FDef(def)
{
}

QString TMemField::DisplayLabel() const
{
    return FDef.DisplayLabel.isEmpty() ? FDef.Name : FDef.DisplayLabel;
}

QVariant TMemField::Value() const
{
    return FTable->ReadValue(FIndex);
}

void TMemField::SetValue(const QVariant &value)
{
    // Convert runs first, so what reaches the buffer has the field's storage type; WriteValue then
    // throws unless the table is in edit or insert state.
    FTable->WriteValue(FIndex, Convert(FDef, value));
}

bool TMemField::IsNull() const
{
    return !Value().isValid();
}

void TMemField::Clear()
{
    FTable->WriteValue(FIndex, QVariant());
}

QString TMemField::AsString() const
{
    return FieldValueToText(FDef.DataType, Value());
}

qint64 TMemField::AsLargeInt() const
{
    // Null reads as 0, but a text field holding "" or "abc" throws. Floats round here, 2.5 to 3
    // and -2.5 to -3, whereas storing a double in an integer field cuts it.
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (IsTextFieldType(FDef.DataType)) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EMemTableError(NotAnInteger(v.toString()));
        return n;
    }
    if (IsFloatFieldType(FDef.DataType))
        return RoundToLargeInt(v.toDouble());
    return v.toLongLong();
}

int TMemField::AsInteger() const
{
    // Narrows the 64-bit result; a value outside int throws instead of wrapping.
    const qint64 n = AsLargeInt();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw EMemTableError(NotAnInteger(QString::number(n)));
    return int(n);
}

double TMemField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    if (IsTextFieldType(FDef.DataType))
        return StrToFloatInv(v.toString().trimmed());
    return v.toDouble();
}

bool TMemField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    if (IsTextFieldType(FDef.DataType))
        return ParseBool(v.toString());
    return v.toBool();
}

QDateTime TMemField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return QDateTime();
    if (IsTextFieldType(FDef.DataType)) {
        QDateTime dt;
        MemTableTextToDateTime(v.toString(), dt);
        return dt;
    }
    return v.toDateTime();
}

QByteArray TMemField::AsBytes() const
{
    const QVariant v = Value();
    // Text fields give their UTF-8 bytes; other types give what QVariant makes of the value.
    if (IsTextFieldType(FDef.DataType))
        return v.toString().toUtf8();
    return v.toByteArray();
}

void TMemField::SetAsString(const QString &value)
{
    // Empty text means null for a non-text field, blobs included, while a text field stores the
    // empty string itself.
    if (!IsTextFieldType(FDef.DataType) && value.isEmpty())
        Clear();
    else
        SetValue(QVariant(value));
}

void TMemField::SetAsLargeInt(qint64 value)
{
    SetValue(QVariant(value));
}

void TMemField::SetAsInteger(int value)
{
    // Widened to 64 bits, the storage form of integer fields, so ToStorage keeps the value as it
    // is.
    SetValue(QVariant(qint64(value)));
}

void TMemField::SetAsFloat(double value)
{
    SetValue(QVariant(value));
}

void TMemField::SetAsBoolean(bool value)
{
    SetValue(QVariant(value));
}

void TMemField::SetAsDateTime(const QDateTime &value)
{
    // An invalid date-time is stored as null; passed on as it is, it would fail conversion and
    // throw.
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

// ---------------------------------------------------------------------------
// TMemRecordRef

QVariant TMemRecordRef::Value(int fieldIndex) const
{
    // Reads the stored row, not the edit buffer, so a pending edit does not show. A reference
    // without a record, or an index out of range, gives null.
    if (!FRecord || fieldIndex < 0 || fieldIndex >= int(FRecord->Values.size()))
        return QVariant();
    return FRecord->Values[size_t(fieldIndex)];
}

QVariant TMemRecordRef::Value(const QString &fieldName) const
{
    // An unknown name has index -1, which the overload above turns into null; FieldByName would
    // throw.
    return Value(FTable->FieldIndex(fieldName));
}

QString TMemRecordRef::AsString(const QString &fieldName) const
{
    const int i = FTable->FieldIndex(fieldName);
    if (i < 0)
        return QString();
    return FieldValueToText(FTable->Field(i)->DataType(), Value(i));
}

qint64 TMemRecordRef::AsInteger(const QString &fieldName) const
{
    // Lenient as for a text that is no number: a value beyond any integer
    // reads as 0.
    const QVariant v = Value(fieldName);
    // Rounds like TMemField::AsLargeInt but gives 0 where that one throws. Null gives 0 as well.
    if (v.typeId() == QMetaType::Double) {
        const double r = std::round(v.toDouble());
        return r >= -9223372036854775808.0 && r < 9223372036854775808.0 ? qint64(r) : 0;
    }
    return v.toLongLong();
}

double TMemRecordRef::AsFloat(const QString &fieldName) const
{
    // Unreadable text gives 0 here.
    const QVariant v = Value(fieldName);
    if (v.typeId() == QMetaType::QString)
        return StrToFloatDefInv(v.toString().trimmed(), 0);
    return v.toDouble();
}

bool TMemRecordRef::AsBoolean(const QString &fieldName) const
{
    const QVariant v = Value(fieldName);
    if (v.typeId() == QMetaType::QString)
        return ParseBool(v.toString());
    return v.toBool();
}

// ---------------------------------------------------------------------------
// TMemTable: structure

TMemTable::TMemTable(QObject *parent) : QObject(parent) {}

TMemTable::~TMemTable() = default;

TMemField *TMemTable::AddField(const TMemFieldDef &def)
{
    // Both name checks come before the table is touched, so a refused field leaves rows and
    // listeners undisturbed.
    if (def.Name.isEmpty())
        throw EMemTableError(QStringLiteral("Field name missing"));
    if (FindField(def.Name))
        throw EMemTableError(QStringLiteral("Duplicate field name '%1'").arg(def.Name));
    // A pending edit has to be finished first: its buffer has one place per old field and would be
    // too short for the new one.
    CheckBrowseMode();
    EmitAboutToReset();
    FFields.push_back(std::make_unique<TMemField>(this, int(FFields.size()), def));
    // Existing rows get a null for the new field, keeping one value per field in the same order.
    // Spare rows hold no values and need nothing.
    for (auto &r : FRecords)
        r->Values.emplace_back();
    RebuildFieldHash();
    ++FStructureVersion;
    EmitReset();
    return FFields.back().get();
}

TMemField *TMemTable::AddField(const QString &name, TFieldType type, int size)
{
    TMemFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    return AddField(def);
}

void TMemTable::ReplaceStructure(const QList<TMemFieldDef> &defs)
{
    // Drops a pending edit, the rows, the indexes and the sort keys, because all of them refer to
    // fields by position. It sends no signal and leaves the view to the caller, which brackets the
    // call with the reset signals. TMemField pointers obtained earlier are dead afterwards.
    FState = Active() ? TDataSetState::dsBrowse : FState;
    FEditRecord = nullptr;
    FBuffer.clear();
    ClearRecords();
    DropIndexes();
    FFields.clear();
    for (const TMemFieldDef &d : defs)
        FFields.push_back(std::make_unique<TMemField>(this, int(FFields.size()), d));
    RebuildFieldHash();
    FSortKeys.clear();
    ++FStructureVersion;
}

void TMemTable::SetFieldDefs(const QList<TMemFieldDef> &defs)
{
    // Announced before ReplaceStructure, so listeners learn of the change while the old fields and
    // rows still exist.
    EmitAboutToReset();
    ReplaceStructure(defs);
    RebuildView();
    EmitReset();
}

QList<TMemFieldDef> TMemTable::FieldDefs() const
{
    QList<TMemFieldDef> out;
    for (const auto &f : FFields)
        out << f->Def();
    return out;
}

void TMemTable::ResetFields()
{
    // FieldDefs makes a copy first, which is needed because ReplaceStructure destroys the field
    // objects holding the definitions. The rows go, the fields come back as new objects.
    SetFieldDefs(FieldDefs());
}

void TMemTable::ClearFields()
{
    SetFieldDefs({});
}

TMemField *TMemTable::Field(int index) const
{
    if (index < 0 || index >= int(FFields.size()))
        return nullptr;
    return FFields[size_t(index)].get();
}

int TMemTable::FieldIndex(const QString &name) const
{
    // Most lookups use the name as written in the definition: try that
    // before folding the case.
    auto it = FFieldHash.constFind(name);
    if (it != FFieldHash.constEnd())
        return it.value();
    // The second try finds a name in another case: for a field "Name", "Name" hits directly and
    // "NAME" hits through "name". A name found neither way gives -1.
    it = FFieldHash.constFind(FoldName(name));
    return it == FFieldHash.constEnd() ? -1 : it.value();
}

TMemField *TMemTable::FindField(const QString &name) const
{
    return Field(FieldIndex(name));
}

TMemField *TMemTable::FieldByName(const QString &name) const
{
    // The strict form of FindField: an unknown name throws instead of giving null.
    TMemField *f = FindField(name);
    if (!f)
        throw EMemTableError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return f;
}

void TMemTable::RebuildFieldHash()
{
    FFieldHash.clear();
    // Runs backwards so that the lowest index wins when two names fold alike, since insert
    // replaces an entry. With "Name" at 0 and "NAME" at 1, "name" leads to 0, while "NAME" as
    // written still leads to 1.
    for (int i = int(FFields.size()) - 1; i >= 0; --i) {
        FFields[size_t(i)]->FIndex = i;
        FFieldHash.insert(FoldName(FFields[size_t(i)]->FieldName()), i);
        FFieldHash.insert(FFields[size_t(i)]->FieldName(), i);
    }
}

// ---------------------------------------------------------------------------
// Life cycle

void TMemTable::Open()
{
    if (Active())
        return;
    // The state is set first, as the table counts as closed before it; the cursor then goes to the
    // first visible row, or to -1 when there is none.
    FState = TDataSetState::dsBrowse;
    RebuildView();
    SetCursor(FView.empty() ? -1 : 0);
}

void TMemTable::Close()
{
    if (!Active())
        return;
    // Closing discards the rows and a pending edit without posting it; the fields stay for the
    // next Open.
    EmitAboutToReset();
    FBuffer.clear();
    FEditRecord = nullptr;
    ClearRecords();
    FState = TDataSetState::dsInactive;
    FPos = -1;
    FEof = FBof = true;
    EmitReset();
}

void TMemTable::EmptyTable()
{
    EmitAboutToReset();
    // A pending edit or insert is dropped, not posted; a closed table stays closed.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        FState = TDataSetState::dsBrowse;
    FBuffer.clear();
    FEditRecord = nullptr;
    // An emptied table is mostly filled again (the result tables after
    // every edit): its rows are kept, without their values, for the rows
    // to come.
    FSpare.reserve(FSpare.size() + FRecords.size());
    // Clearing a vector keeps its capacity, so a reused row also saves the allocation of its
    // values. The moved-out pointers left in FRecords are null and go with ClearRecords.
    for (std::unique_ptr<TMemRecord> &r : FRecords) {
        r->Values.clear();
        FSpare.push_back(std::move(r));
    }
    ClearRecords();
    FPos = -1;
    FEof = FBof = true;
    EmitReset();
}

void TMemTable::ClearRecords()
{
    // View and index maps hold pointers into FRecords, so they are emptied together with it. The
    // index objects stay and are filled again as rows are added.
    FRecords.clear();
    FView.clear();
    FViewPosValid = true;
    for (auto &idx : FKeyIndexes)
        idx->Map.clear();
}

void TMemTable::CheckActive() const
{
    if (!Active())
        throw EMemTableError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

// ---------------------------------------------------------------------------
// View and cursor

bool TMemTable::Passes(const TMemRecord *record) const
{
    // With filtering on but no filter function set, a row passes.
    if (!FFiltered || !FFilter)
        return true;
    return FFilter(TMemRecordRef(this, record));
}

bool TMemTable::RecordPassesFilter(int physicalIndex) const
{
    if (physicalIndex < 0 || physicalIndex >= int(FRecords.size()))
        return false;
    return Passes(FRecords[size_t(physicalIndex)].get());
}

int TMemTable::CompareRecords(const TMemRecord *a, const TMemRecord *b) const
{
    // The first key that differs decides. Equality on all keys gives 0, and callers that need a
    // strict order add Seq as the last criterion.
    for (const TSortKey &k : FSortKeys) {
        const TFieldType t = FFields[size_t(k.Field)]->DataType();
        const QCollator *coll = IsTextFieldType(t) ? &TextCollator(k.CaseInsensitive) : nullptr;
        int c =
            CompareValues(t, a->Values[size_t(k.Field)], b->Values[size_t(k.Field)], k.CaseInsensitive, coll);
        if (c != 0)
            return k.Descending ? -c : c;
    }
    return 0;
}

void TMemTable::RebuildView()
{
    FView.clear();
    FView.reserve(FRecords.size());
    for (auto &r : FRecords) {
        // Rows the filter rejects keep -1, by which searches recognise an invisible row.
        r->ViewIndex = -1;
        if (Passes(r.get()))
            FView.push_back(r.get());
    }
    if (!FSortKeys.empty()) {
        // Collation keys are computed once per row rather than once per
        // comparison: sorting thousands of rows by name stays quick.
        bool anyText = false;
        for (const TSortKey &k : FSortKeys)
            anyText |= IsTextFieldType(FFields[size_t(k.Field)]->DataType());
        if (anyText) {
            struct TItem {
                TMemRecord *Rec;
                std::vector<QCollatorSortKey> Keys;
            };
            std::vector<TItem> items;
            items.reserve(FView.size());
            for (TMemRecord *r : FView) {
                // Keys has entries for text sort keys only, in the order of FSortKeys. With keys
                // Name, Qty, City, where Qty is a number, Keys[0] belongs to Name and Keys[1] to
                // City.
                TItem it{r, {}};
                for (const TSortKey &k : FSortKeys) {
                    if (IsTextFieldType(FFields[size_t(k.Field)]->DataType()))
                        it.Keys.push_back(
                            TextCollator(k.CaseInsensitive).sortKey(r->Values[size_t(k.Field)].toString()));
                }
                items.push_back(std::move(it));
            }
            // A stable sort leaves equal rows in the order they were added, the same order that
            // SortedInsertPos and PostBuffer get from Seq. If these differed, binary searches
            // would run over a view not sorted by their own rule.
            std::stable_sort(items.begin(), items.end(), [this](const TItem &x, const TItem &y) {
                size_t t = 0;
                for (const TSortKey &k : FSortKeys) {
                    const TFieldType type = FFields[size_t(k.Field)]->DataType();
                    const QVariant &a = x.Rec->Values[size_t(k.Field)];
                    const QVariant &b = y.Rec->Values[size_t(k.Field)];
                    int c;
                    if (IsTextFieldType(type)) {
                        const bool na = !a.isValid(), nb = !b.isValid();
                        // Nulls are judged from the values, since null and empty text have the
                        // same collation key. This keeps the result in line with CompareValues.
                        c = (na || nb) ? (na == nb ? 0 : (na ? -1 : 1)) : x.Keys[t].compare(y.Keys[t]);
                        // Advances for a text key even when a null decided the comparison, so that
                        // t stays in step with the way Keys was filled.
                        ++t;
                    } else {
                        c = CompareValues(type, a, b, k.CaseInsensitive, nullptr);
                    }
                    if (c != 0)
                        return k.Descending ? c > 0 : c < 0;
                }
                return false;
            });
            for (size_t i = 0; i < items.size(); ++i)
                FView[i] = items[i].Rec;
        } else {
            std::stable_sort(FView.begin(), FView.end(), [this](const TMemRecord *x, const TMemRecord *y) {
                return CompareRecords(x, y) < 0;
            });
        }
    }
    for (size_t i = 0; i < FView.size(); ++i)
        FView[i]->ViewIndex = int(i);
    FViewPosValid = true;
}

void TMemTable::EnsureViewPositions() const
{
    // Renumbering the view takes time in proportion to its size, so inserts and deletes merely
    // mark the positions stale. A run of such changes costs one renumbering, at the next search.
    if (FViewPosValid)
        return;
    for (const auto &r : FRecords)
        r->ViewIndex = -1;
    for (size_t i = 0; i < FView.size(); ++i)
        FView[i]->ViewIndex = int(i);
    FViewPosValid = true;
}

int TMemTable::SortedInsertPos(const TMemRecord *record) const
{
    // Without sort keys the view follows Seq: with visible rows of Seq 3, 7 and 9, a row of Seq 8
    // goes to position 2.
    if (FSortKeys.empty()) {
        // Physical order: after every visible row added before it.
        auto it = std::upper_bound(FView.begin(), FView.end(), record->Seq,
                                   [](quint64 seq, const TMemRecord *r) { return seq < r->Seq; });
        return int(it - FView.begin());
    }
    // Equal keys fall back to Seq, so a new row goes after the older ones it ties with. The view
    // must already be sorted by the current keys.
    auto it = std::upper_bound(FView.begin(), FView.end(), record,
                               [this](const TMemRecord *a, const TMemRecord *b) {
                                   const int c = CompareRecords(a, b);
                                   return c != 0 ? c < 0 : a->Seq < b->Seq;
                               });
    return int(it - FView.begin());
}

void TMemTable::SetCursor(int pos)
{
    if (FView.empty()) {
        FPos = -1;
        FEof = FBof = true;
    } else {
        // Positions outside the view are pulled to its nearest end, which lets callers pass a
        // position that may have gone. Both end flags are cleared, so First and Last set theirs
        // after this call.
        FPos = std::clamp(pos, 0, int(FView.size()) - 1);
        FEof = FBof = false;
    }
    // Sent even when the position is unchanged, because the row at that position may be another
    // one.
    if (Notify())
        emit currentChanged(RecNo());
}

void TMemTable::First()
{
    CheckActive();
    CheckBrowseMode();
    // On an empty view SetCursor sets both flags; the lines after it keep that result.
    SetCursor(0);
    FBof = true;
    FEof = FView.empty();
}

void TMemTable::Last()
{
    CheckActive();
    CheckBrowseMode();
    SetCursor(int(FView.size()) - 1);
    FEof = true;
    FBof = FView.empty();
}

void TMemTable::Next()
{
    CheckActive();
    CheckBrowseMode();
    // Moving past the last row leaves the cursor there and sets FEof, which is what ends a loop of
    // Next until the end. With 3 rows, the third Next after First sets it.
    if (FPos + 1 < int(FView.size())) {
        SetCursor(FPos + 1);
    } else {
        FEof = true;
    }
    FBof = false;
}

void TMemTable::Prior()
{
    CheckActive();
    CheckBrowseMode();
    // On the first row the cursor stays and FBof is set, the mirror of Next.
    if (FPos > 0) {
        SetCursor(FPos - 1);
    } else {
        FBof = true;
    }
    FEof = FView.empty();
}

int TMemTable::RecNo() const
{
    // Counts from 1; 0 means that no row is current or that the current one is being inserted and
    // has no place yet.
    if (FState == TDataSetState::dsInsert)
        return 0;
    return FPos < 0 ? 0 : FPos + 1;
}

void TMemTable::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // Out-of-range numbers are clamped by SetCursor: 0 goes to the first row, a number too high to
    // the last.
    SetCursor(recNo - 1);
}

TMemRecordRef TMemTable::RecordAt(int row) const
{
    // Counts in the view, so filter and sort order apply; PhysicalRecord below counts in the order
    // rows were added, hidden ones included.
    if (row < 0 || row >= int(FView.size()))
        return TMemRecordRef(this, nullptr);
    return TMemRecordRef(this, FView[size_t(row)]);
}

TMemRecordRef TMemTable::PhysicalRecord(int index) const
{
    if (index < 0 || index >= int(FRecords.size()))
        return TMemRecordRef(this, nullptr);
    return TMemRecordRef(this, FRecords[size_t(index)].get());
}

// ---------------------------------------------------------------------------
// Reading and writing values

QVariant TMemTable::ReadValue(int fieldIndex) const
{
    // During an edit or insert the fields show the buffer, so code sees its own unposted changes;
    // otherwise they show the row under the cursor, or null when there is none.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return FBuffer[size_t(fieldIndex)];
    if (FPos < 0 || FPos >= int(FView.size()))
        return QVariant();
    return FView[size_t(FPos)]->Values[size_t(fieldIndex)];
}

void TMemTable::WriteValue(int fieldIndex, QVariant value)
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw EMemTableError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    FBuffer[size_t(fieldIndex)] = std::move(value);
    // Tells CheckBrowseMode that the edit has something to post, even if the new value equals the
    // old one.
    FModified = true;
}

// ---------------------------------------------------------------------------
// Editing

void TMemTable::CheckBrowseMode()
{
    // Finishes a pending edit before the cursor moves or the table is reordered. An insert is
    // posted even when no field was written, while an edit without a write is cancelled.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert) {
        if (FModified || FState == TDataSetState::dsInsert)
            Post();
        else
            Cancel();
    }
}

void TMemTable::Append()
{
    CheckActive();
    CheckBrowseMode();
    // Starts with one null per field. FEditRecord stays null, as the row is created only when the
    // buffer is posted.
    FBuffer.assign(FFields.size(), QVariant());
    FEditRecord = nullptr;
    FState = TDataSetState::dsInsert;
    FModified = false;
    // Runs in insert state, so the handler can write starting values into the new row's fields.
    if (FAfterInsert)
        FAfterInsert(*this);
}

void TMemTable::Edit()
{
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    if (FPos < 0 || FPos >= int(FView.size())) {
        // Editing an empty table appends, as the dataset model does.
        Append();
        return;
    }
    // The edit works on a copy: row, view and indexes keep the old values until Post, so Cancel
    // has only to drop the buffer.
    FEditRecord = FView[size_t(FPos)];
    FBuffer = FEditRecord->Values;
    FState = TDataSetState::dsEdit;
    FModified = false;
}

void TMemTable::Cancel()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    FState = TDataSetState::dsBrowse;
    FBuffer.clear();
    FEditRecord = nullptr;
    FModified = false;
}

void TMemTable::Post()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw EMemTableError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (FBeforePost)
        FBeforePost(*this); // may still change the buffer; an exception aborts the post
    // Returns in browse state, so FAfterPost sees the row stored and may start another edit.
    PostBuffer();
    if (FAfterPost)
        FAfterPost(*this);
}

void TMemTable::PostBuffer()
{
    if (FState == TDataSetState::dsInsert) {
        std::unique_ptr<TMemRecord> rec;
        if (FSpare.empty()) {
            rec = std::make_unique<TMemRecord>();
        } else {
            rec = std::move(FSpare.back());
            FSpare.pop_back();
            rec->ViewIndex = -1;
        }
        // The buffer keeps the spare row's storage for the next append.
        rec->Values.swap(FBuffer);
        // Reused rows get a fresh Seq too. Numbers only grow, which keeps FRecords sorted by Seq,
        // as the binary search in Delete requires.
        rec->Seq = FNextSeq++;
        TMemRecord *r = rec.get();
        FRecords.push_back(std::move(rec));
        FState = TDataSetState::dsBrowse;
        FBuffer.clear();
        FModified = false;
        // Indexed whether visible or not, because a later filter change rebuilds the view but not
        // the indexes.
        IndexAdd(r);
        if (Passes(r)) {
            const int pos = SortedInsertPos(r);
            if (Notify())
                emit aboutToInsertRow(pos);
            FView.insert(FView.begin() + pos, r);
            // A row added at the end shifts no other, so the known positions stay right and only
            // its own is set. Anywhere else the rows behind it move by one and the positions are
            // marked stale.
            if (pos == int(FView.size()) - 1 && FViewPosValid)
                r->ViewIndex = pos;
            else
                FViewPosValid = false;
            if (Notify())
                emit rowInserted(pos);
            SetCursor(pos);
        } else {
            r->ViewIndex = -1;
            // The new row is hidden by the filter, so the cursor stays on its old place.
            SetCursor(FPos);
        }
        return;
    }

    // Edit state.
    TMemRecord *r = FEditRecord;
    // The old values are kept until the indexes are updated, since their keys are needed to find
    // the entries to move.
    std::vector<QVariant> old = std::move(r->Values);
    r->Values = std::move(FBuffer);
    FBuffer.clear();
    FEditRecord = nullptr;
    FState = TDataSetState::dsBrowse;
    FModified = false;
    IndexReplace(r, old);

    const int pos = FPos; // the edited row is the current row
    const bool visible = Passes(r);
    bool inPlace = visible;
    if (inPlace && !FSortKeys.empty()) {
        // The view was sorted before the edit, so comparing the row with its two neighbours is
        // enough. In 10, 20, 30, changing 20 to 25 leaves it in place, while 35 puts it after 30.
        const auto cmp = [this](const TMemRecord *a, const TMemRecord *b) {
            const int c = CompareRecords(a, b);
            return c != 0 ? c : (a->Seq < b->Seq ? -1 : (a->Seq > b->Seq ? 1 : 0));
        };
        if (pos > 0 && cmp(FView[size_t(pos - 1)], r) > 0)
            inPlace = false;
        if (pos + 1 < int(FView.size()) && cmp(r, FView[size_t(pos + 1)]) > 0)
            inPlace = false;
    }
    if (inPlace) {
        if (Notify())
            emit rowChanged(pos);
        return;
    }
    EmitAboutToReset();
    // The row is taken out before SortedInsertPos runs, as a misplaced row would break the order
    // its binary search needs. In the example, 35 is searched in 10, 30 and lands at position 2.
    FView.erase(FView.begin() + pos);
    r->ViewIndex = -1;
    int newPos = pos;
    if (visible) {
        newPos = SortedInsertPos(r);
        FView.insert(FView.begin() + newPos, r);
    }
    FViewPosValid = false;
    EmitReset();
    // Follows the row to its new place; if the filter now hides it, the cursor goes to the row
    // that took its position, or to the last one.
    SetCursor(newPos);
}

void TMemTable::Delete()
{
    CheckActive();
    // During an insert there is no stored row yet, so deleting means giving up the insert.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Unposted changes to the current row are dropped before the row itself goes.
    Cancel();
    if (FPos < 0 || FPos >= int(FView.size()))
        throw EMemTableError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    const int pos = FPos;
    TMemRecord *r = FView[size_t(pos)];
    // Must come while the row still exists with its indexed values, from which the key is
    // computed.
    IndexRemove(r);
    if (Notify())
        emit aboutToRemoveRow(pos);
    FView.erase(FView.begin() + pos);
    // After the last row is removed the other positions still hold; otherwise those behind it have
    // moved up by one.
    if (pos != int(FView.size()))
        FViewPosValid = false;
    // FRecords is sorted by Seq, so the owner is found by binary search. Erasing it frees the row,
    // and r must not be used afterwards.
    auto it =
        std::lower_bound(FRecords.begin(), FRecords.end(), r->Seq,
                         [](const std::unique_ptr<TMemRecord> &x, quint64 seq) { return x->Seq < seq; });
    if (it != FRecords.end() && it->get() == r)
        FRecords.erase(it);
    if (Notify())
        emit rowRemoved(pos);
    // The cursor lands on the following row, or on the new last one: deleting position 4 of 5 rows
    // leads to position 3.
    SetCursor(pos);
}

void TMemTable::AppendRecord(const QVariantList &values)
{
    Append();
    // Values beyond the last field are ignored, and fields without a value keep what Append gave
    // them.
    for (int i = 0; i < values.size() && i < int(FFields.size()); ++i)
        FFields[size_t(i)]->SetValue(values[i]);
    Post();
}

void TMemTable::AddRecordRaw(std::vector<QVariant> values)
{
    // The values must already be in storage form, one per field. Neither conversion, index entry,
    // view update nor signal happens here, so the row stays out of sight until RebuildView runs.
    auto rec = std::make_unique<TMemRecord>();
    rec->Values = std::move(values);
    rec->Seq = FNextSeq++;
    FRecords.push_back(std::move(rec));
}

// ---------------------------------------------------------------------------
// Key indexes and lookup

QString TMemTable::KeyText(int field, const QVariant &value, bool caseInsensitive) const
{
    const TFieldType type = FFields[size_t(field)]->DataType();
    if (IsTextFieldType(type)) {
        // Null and empty text are the same key.
        if (!value.isValid())
            return QString(QChar(0));
        QString t = value.toString();
        if (t.isEmpty())
            return QString(QChar(0));
        return caseInsensitive ? t.toCaseFolded() : t;
    }
    bool ok = true;
    // Converts the searched value as a stored one would be, so the text "12" and the number 12
    // give the same key in an integer field.
    const QVariant v = ToStorage(type, value, ok);
    if (!ok)
        return QString(); // matches nothing: stored keys are never empty
    if (!v.isValid())
        return QString(QChar(0));
    // 17 significant digits tell any two different doubles apart; 0.1 gives "0.10000000000000001".
    if (IsFloatFieldType(type))
        return QString::number(v.toDouble(), 'g', 17);
    if (IsDateTimeFieldType(type))
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return FieldValueToText(type, v);
}

TMemTable::TKeyIndex &TMemTable::IndexFor(int field, bool caseInsensitive)
{
    for (auto &idx : FKeyIndexes)
        if (idx->Field == field && idx->CaseInsensitive == caseInsensitive)
            return *idx;
    // Built on the first search for this field and case rule, then kept up to date by IndexAdd,
    // IndexRemove and IndexReplace. Hidden rows are included. The reference returned is to a heap
    // object, so it survives growth of FKeyIndexes, but not DropIndexes.
    auto idx = std::make_unique<TKeyIndex>();
    idx->Field = field;
    idx->CaseInsensitive = caseInsensitive;
    idx->Map.reserve(qsizetype(FRecords.size()));
    for (auto &r : FRecords)
        idx->Map[KeyText(field, r->Values[size_t(field)], caseInsensitive)].append(r.get());
    FKeyIndexes.push_back(std::move(idx));
    return *FKeyIndexes.back();
}

void TMemTable::IndexAdd(TMemRecord *record)
{
    for (auto &idx : FKeyIndexes)
        idx->Map[KeyText(idx->Field, record->Values[size_t(idx->Field)], idx->CaseInsensitive)].append(
            record);
}

void TMemTable::IndexRemove(TMemRecord *record)
{
    for (auto &idx : FKeyIndexes) {
        // The key comes from the row's current values, so they must still be those under which it
        // was indexed.
        auto it =
            idx->Map.find(KeyText(idx->Field, record->Values[size_t(idx->Field)], idx->CaseInsensitive));
        if (it == idx->Map.end())
            continue;
        auto &list = it.value();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i] == record) {
                list.remove(i);
                break;
            }
        }
        // Emptied entries are removed, so keys that no longer occur do not pile up in the map.
        if (list.isEmpty())
            idx->Map.erase(it);
    }
}

void TMemTable::IndexReplace(TMemRecord *record, const std::vector<QVariant> &oldValues)
{
    for (auto &idx : FKeyIndexes) {
        const size_t f = size_t(idx->Field);
        const QString oldKey = KeyText(idx->Field, oldValues[f], idx->CaseInsensitive);
        const QString newKey = KeyText(idx->Field, record->Values[f], idx->CaseInsensitive);
        // Most edits change few fields; an index whose key is the same needs no work.
        if (oldKey == newKey)
            continue;
        auto it = idx->Map.find(oldKey);
        if (it != idx->Map.end()) {
            auto &list = it.value();
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (list[i] == record) {
                    list.remove(i);
                    break;
                }
            }
            if (list.isEmpty())
                idx->Map.erase(it);
        }
        idx->Map[newKey].append(record);
    }
}

void TMemTable::DropIndexes()
{
    FKeyIndexes.clear();
}

bool TMemTable::MatchesKeys(const TMemRecord *record, const QList<int> &fields, const QVariantList &values,
                            TLocateOptions options) const
{
    const bool ci = options.testFlag(loCaseInsensitive);
    for (int k = 0; k < fields.size(); ++k) {
        const int f = fields[k];
        const TFieldType type = FFields[size_t(f)]->DataType();
        const QVariant &stored = record->Values[size_t(f)];
        // Null and empty text both read as "" here, which agrees with KeyText. A partial match
        // concerns text fields only; the other types must be equal, compared by key so that the
        // searched value is converted first.
        if (IsTextFieldType(type)) {
            const QString s = stored.toString();
            const QString v = values[k].toString();
            const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const bool match = options.testFlag(loPartialKey) ? s.startsWith(v, cs) : s.compare(v, cs) == 0;
            if (!match)
                return false;
        } else if (KeyText(f, stored, ci) != KeyText(f, values[k], ci)) {
            return false;
        }
    }
    return true;
}

int TMemTable::FindRow(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    const QStringList names = SplitFieldNames(keyFields);
    if (names.isEmpty())
        return -1;
    QList<int> fields;
    for (const QString &n : names)
        fields << FieldByName(n)->Index();
    QVariantList values;
    // A single field accepts either the bare value or a list holding just that value; several
    // fields need a list with one value per field.
    if (fields.size() == 1)
        values << (keyValues.typeId() == QMetaType::QVariantList && keyValues.toList().size() == 1
                       ? keyValues.toList().first()
                       : keyValues);
    else
        values = keyValues.toList();
    if (values.size() != fields.size())
        throw EMemTableError(
            QStringLiteral("Locate: %1 key values for %2 fields").arg(values.size()).arg(fields.size()));
    return FindRow(fields, values, options);
}

int TMemTable::FindRow(const QList<int> &fields, const QVariantList &values, TLocateOptions options)
{
    // A hash cannot find prefixes, so a partial search walks the view from the top; the first hit
    // is also the topmost.
    if (options.testFlag(loPartialKey)) {
        for (size_t i = 0; i < FView.size(); ++i)
            if (MatchesKeys(FView[i], fields, values, options))
                return int(i);
        return -1;
    }

    const bool ci = options.testFlag(loCaseInsensitive);
    // The index on the first field narrows the candidates and MatchesKeys tests the remaining
    // fields, so a selective first field makes the search quicker.
    TKeyIndex &idx = IndexFor(fields[0], ci);
    auto it = idx.Map.constFind(KeyText(fields[0], values[0], ci));
    if (it == idx.Map.constEnd())
        return -1;
    EnsureViewPositions();
    int best = -1;
    // Index entries have no order, so the smallest view position is chosen, the same row a walk
    // from the top would find. Hidden rows have position -1 and are skipped.
    for (TMemRecord *r : it.value()) {
        if (r->ViewIndex < 0 || (best >= 0 && r->ViewIndex >= best))
            continue;
        if (fields.size() > 1 && !MatchesKeys(r, fields, values, options))
            continue;
        best = r->ViewIndex;
    }
    return best;
}

bool TMemTable::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckActive();
    // A pending edit is posted before the search, so the search sees it. When nothing is found the
    // cursor does not move.
    CheckBrowseMode();
    const int row = FindRow(keyFields, keyValues, options);
    if (row < 0)
        return false;
    SetCursor(row);
    return true;
}

bool TMemTable::Locate(int fieldIndex, const QVariant &keyValue, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    if (fieldIndex < 0 || fieldIndex >= int(FFields.size()))
        throw EMemTableError(QStringLiteral("%1: Field %2 not found").arg(objectName()).arg(fieldIndex));
    int row = -1;
    if (options.testFlag(loPartialKey)) {
        row = FindRow(QList<int>{fieldIndex}, QVariantList{keyValue}, options);
    } else {
        // The translator's path: one hash probe, no lists built.
        const bool ci = options.testFlag(loCaseInsensitive);
        TKeyIndex &idx = IndexFor(fieldIndex, ci);
        auto it = idx.Map.constFind(KeyText(fieldIndex, keyValue, ci));
        if (it != idx.Map.constEnd()) {
            EnsureViewPositions();
            // Picks the topmost visible match, as FindRow does.
            for (TMemRecord *r : it.value())
                if (r->ViewIndex >= 0 && (row < 0 || r->ViewIndex < row))
                    row = r->ViewIndex;
        }
    }
    if (row < 0)
        return false;
    SetCursor(row);
    return true;
}

QVariant TMemTable::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultField)
{
    // Leaves the cursor and a pending edit alone: the result comes from the stored rows, so
    // unposted values are neither searched nor returned. Null can mean no match or a null in the
    // result field.
    CheckActive();
    const int result = FieldByName(resultField)->Index();
    const int row = FindRow(keyFields, keyValues, {});
    if (row < 0)
        return QVariant();
    return FView[size_t(row)]->Values[size_t(result)];
}

// ---------------------------------------------------------------------------
// Order and filter

void TMemTable::SortOn(const QString &fieldNames, TMemCompareOptions options)
{
    CheckBrowseMode();
    // Names are resolved before the reset is announced, so an unknown field throws with the old
    // order still in force. No names give no keys, which restores the order of adding.
    std::vector<TSortKey> keys;
    for (const QString &n : SplitFieldNames(fieldNames))
        keys.push_back({FieldByName(n)->Index(), options.testFlag(mtcoDescending),
                        options.testFlag(mtcoCaseInsensitive)});
    // Remembers the row rather than its position; rebuilding the view moves pointers but not rows,
    // so the cursor can return to the same row afterwards.
    TMemRecord *current = (FPos >= 0 && FPos < int(FView.size())) ? FView[size_t(FPos)] : nullptr;
    EmitAboutToReset();
    FSortKeys = std::move(keys);
    RebuildView();
    EmitReset();
    if (Active())
        SetCursor(current && current->ViewIndex >= 0 ? current->ViewIndex : 0);
}

void TMemTable::Sort()
{
    SortOn(FSortFieldNames, FSortOptions);
}

void TMemTable::SetIndexFieldNames(const QString &fieldNames)
{
    FIndexFieldNames = fieldNames;
    // Sorts ascending with case taken into account, whatever FSortOptions says, and then goes to
    // the first row instead of keeping the current one.
    SortOn(fieldNames, {});
    if (Active())
        First();
}

void TMemTable::ClearSort()
{
    FSortFieldNames.clear();
    FIndexFieldNames.clear();
    SortOn(QString(), {});
}

void TMemTable::SetFilter(TMemFilter filter)
{
    CheckBrowseMode();
    FFilter = std::move(filter);
    // While filtering is off the function is merely stored; SetFiltered(true) applies it later.
    if (FFiltered) {
        EmitAboutToReset();
        RebuildView();
        EmitReset();
        if (Active())
            SetCursor(0);
    }
}

void TMemTable::SetFiltered(bool filtered)
{
    // No change, no rebuild: the cursor then keeps its place, whereas a real switch moves it to
    // the first row.
    if (filtered == FFiltered)
        return;
    CheckBrowseMode();
    EmitAboutToReset();
    FFiltered = filtered;
    RebuildView();
    EmitReset();
    if (Active())
        SetCursor(0);
}

// ---------------------------------------------------------------------------
// Copy

void TMemTable::LoadFromDataSet(const TMemTable &source, bool copyStructure)
{
    // Copying a table onto itself would clear the rows before they are read.
    if (&source == this)
        return;
    CheckBrowseMode();
    EmitAboutToReset();
    // Without copyStructure the existing rows stay and the source's rows are added after them.
    if (copyStructure) {
        const QList<TMemFieldDef> defs = source.FieldDefs();
        ReplaceStructure(defs);
        FIndexDefs = source.FIndexDefs;
    }
    if (!Active())
        FState = TDataSetState::dsBrowse;
    // Fields are matched by name, not position; -1 marks a field the source lacks, which stays
    // null in the copied rows.
    QList<int> map; // source field of each field of this table
    for (const auto &f : FFields)
        map << source.FieldIndex(f->FieldName());
    // Walks the source's view, so only its visible rows are copied, and its display order becomes
    // the order of adding here.
    for (const TMemRecord *r : source.FView) {
        std::vector<QVariant> values(FFields.size());
        for (size_t i = 0; i < FFields.size(); ++i) {
            const int s = map[qsizetype(i)];
            if (s < 0)
                continue;
            bool ok = true;
            // The two fields may differ in type; a value that does not convert becomes null and
            // the copy goes on.
            values[i] = ToStorage(FFields[i]->DataType(), r->Values[size_t(s)], ok);
        }
        auto rec = std::make_unique<TMemRecord>();
        rec->Values = std::move(values);
        rec->Seq = FNextSeq++;
        // Indexes built earlier survive when the structure is kept, so they need the new rows; the
        // view is rebuilt once at the end instead of per row.
        IndexAdd(rec.get());
        FRecords.push_back(std::move(rec));
    }
    RebuildView();
    EmitReset();
    SetCursor(0);
}

// ---------------------------------------------------------------------------
// Files

bool TMemTable::LoadFromFile(const QString &fileName, const TMemTableCsvFormat &format, bool append)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        FLastError = QStringLiteral("Cannot open file \"%1\"").arg(fileName);
        return false;
    }
    // The whole file is read at once and parsed by LoadFromBytes, whose result is passed on;
    // FLastError is set here only when opening fails.
    return LoadFromBytes(f.readAll(), format, append);
}

bool TMemTable::SaveToFile(const QString &fileName, const TMemTableCsvFormat &format) const
{
    return WriteFileAtomically(fileName, SaveToBytes(format));
}

// ---------------------------------------------------------------------------
// Notifications

void TMemTable::DisableControls()
{
    // Calls nest; the first one announces a reset and the last EnableControls completes it, so
    // listeners read the table afresh once instead of following each change.
    if (FDisableCount++ == 0)
        emit aboutToReset();
}

void TMemTable::EnableControls()
{
    // A surplus call is ignored, so the count cannot fall below zero.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0) {
        emit resetDone();
        // Cursor moves made meanwhile were not reported, so the current row is sent once more
        // after the reset.
        emit currentChanged(RecNo());
    }
}

void TMemTable::EmitAboutToReset()
{
    // Silent while controls are disabled, as DisableControls has already announced the reset that
    // covers this change. Each call must be paired with EmitReset.
    if (Notify())
        emit aboutToReset();
}

void TMemTable::EmitReset()
{
    if (Notify())
        emit resetDone();
}
