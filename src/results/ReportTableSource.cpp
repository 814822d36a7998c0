/*
 * Lets a report band walk an in-memory table with the table's own cursor, taking a closed or empty
 * table as already at its end.
 */
#include "results/ReportTableSource.h"

#include "common/MemTable.h"

QStringList TMemTableSource::FieldNames() const
{
    QStringList names;
    for (int i = 0; i < FTable.FieldCount(); ++i)
        names << FTable.Field(i)->FieldName();
    return names;
}

void TMemTableSource::First()
{
    if (FTable.Active())
        FTable.First();
}

void TMemTableSource::Next()
{
    if (FTable.Active())
        FTable.Next();
}

void TMemTableSource::Prior()
{
    if (FTable.Active())
        FTable.Prior();
}

bool TMemTableSource::Eof() const
{
    return !FTable.Active() || FTable.IsEmpty() || FTable.Eof();
}

QVariant TMemTableSource::Value(const QString &fieldName) const
{
    TMemField *field = FTable.FindField(fieldName);
    if (!field)
        return {};
    // A known field gives an empty text when it is null or off the rows; only an unknown name
    // gives an invalid value.
    if (Eof() || field->IsNull())
        return QStringLiteral("");
    return field->Value();
}
