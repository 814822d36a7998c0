#pragma once

// A source of records that a report band prints once per record: the report
// engine moves its cursor (first, next, prior), asks whether it is past the
// last record, and asks the value of a field of the current record by name.
// The source holds the cursor; the data stays where it is. Field names are
// matched without regard to letter case.
//
// How a band walks a source:
//
//     for (source.First(); !source.Eof(); source.Next())
//         print the band, reading source.Value("field") ...
//
// - A detail source is not reset when its master moves: the engine calls
//   First on the detail for each record of its master.
// - Moving never fails, whatever the cursor, and neither does Value when
//   there is no current record: the source answers its own "no value" (the
//   LCA report sources answer "unknown" for a record that is not there).
// - Value raises an EAppError only when the data behind the source is
//   broken; the engine reports it as a failure of the report.
// - A source is owned by whoever made it (for the LCA report sources,
//   TLCAReportDatasets); the engine only borrows it for one report run.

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
