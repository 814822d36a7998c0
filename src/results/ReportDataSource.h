#pragma once

// A source of records that a report band prints once per record: the report
// engine moves its cursor (first, next, prior), asks whether it is past the
// last record, and asks the value of a field of the current record by name.
// The source holds the cursor; the data stays where it is. Field names are
// matched without regard to letter case.

#include <QString>
#include <QStringList>
#include <QVariant>

class IReportDataSource
{
  public:
    virtual ~IReportDataSource() = default;

    // The name by which report definitions bind a band to this source.
    virtual QString Name() const = 0;
    // The fields the source offers to the report designer; a source may
    // answer other names too.
    virtual QStringList FieldNames() const { return {}; }

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    // True when there is no current record.
    virtual bool Eof() const = 0;
    // The value of a field of the current record.
    virtual QVariant Value(const QString &fieldName) const = 0;
};
