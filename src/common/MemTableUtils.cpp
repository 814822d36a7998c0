#include "common/MemTableUtils.h"

void MemTableAddField(TMemTable &table, const QString &FieldName, TFieldType DataType, int Size)
{
    TMemFieldDef def;
    def.Name = FieldName;
    def.DataType = DataType;
    def.Size = Size;
    def.Required = false;
    // The table keeps its rows and gives the new column null in each, which
    // is what saving the rows, rebuilding the fields and loading them back
    // by column name would give, without the round trip through text.
    table.AddField(def);
}

void MemTableResetFields(TMemTable &table)
{
    table.ResetFields();
}
