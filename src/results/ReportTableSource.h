#pragma once

// A report source over an in-memory table: the band walks the table's rows
// with the table's own cursor; fields are looked up by name (case ignored).
// An unknown field has no value.

#include "results/ReportDataSource.h"

class TMemTable;

class TMemTableSource : public IReportDataSource
{
  public:
    TMemTableSource(const QString &name, TMemTable &table) : FName(name), FTable(table) {}

    QString Name() const override { return FName; }
    QStringList FieldNames() const override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    QVariant Value(const QString &fieldName) const override;

  private:
    QString FName;
    TMemTable &FTable;
};
