#pragma once

#include "common/MemTable.h"

#include <QString>

// Adds a field (not required) to an open table while keeping every row:
// the rows are carried over by field name, so the new field starts null.
void MemTableAddField(TMemTable &table, const QString &FieldName, TFieldType DataType, int Size);

// Drops the table's field objects and rows and makes new fields from the
// same definitions (pointers to the old fields become invalid).
void MemTableResetFields(TMemTable &table);
