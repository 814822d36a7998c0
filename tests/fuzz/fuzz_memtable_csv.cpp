// The in-memory table's CSV stream in its three dialects (program
// dictionary, reference tables, glazing tables): any stream loads or
// reports itself incomplete, every value reads through every accessor or
// raises the table's error, and a table written back loads again.

#include "FuzzSupport.h"

#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/StrUtils.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Columns of every type, for the dialect whose header names them.
void DefineFields(TMemTable &t)
{
    t.AddField(QStringLiteral("id"), TFieldType::ftString, 40);
    t.AddField(QStringLiteral("n"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("big"), TFieldType::ftLargeint);
    t.AddField(QStringLiteral("x"), TFieldType::ftFloat);
    t.AddField(QStringLiteral("b"), TFieldType::ftBoolean);
    t.AddField(QStringLiteral("d"), TFieldType::ftDateTime);
    t.AddField(QStringLiteral("blob"), TFieldType::ftBlob);
    t.AddField(QStringLiteral("memo"), TFieldType::ftMemo);
}

void ReadAll(TMemTable &t)
{
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < t.FieldCount(); ++i) {
            TMemField *f = t.Field(i);
            f->AsString();
            f->AsBytes();
            f->AsDateTime();
            for (auto read : {+[](TMemField *g) { g->AsLargeInt(); }, +[](TMemField *g) { g->AsInteger(); },
                              +[](TMemField *g) { g->AsFloat(); }, +[](TMemField *g) { g->AsBoolean(); }}) {
                try {
                    read(f);
                } catch (const EMemTableError &) {
                } catch (const EConvertError &) {
                }
            }
            const TMemRecordRef row = t.RecordAt(t.RecNo() - 1);
            row.AsString(f->FieldName());
            row.AsInteger(f->FieldName());
            row.AsFloat(f->FieldName());
            row.AsBoolean(f->FieldName());
        }
    }
    // A field name from the file may hold the ";" that separates sort fields.
    if (t.FieldCount() > 0)
        fuzz::Expected([&] {
            t.SortOn(t.Field(0)->FieldName());
            t.SortOn(t.Field(t.FieldCount() - 1)->FieldName(), mtcoDescending | mtcoCaseInsensitive);
        });
    t.ClearSort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const TMemTableCsvFormat formats[] = {TMemTableCsvFormat::DicoFormat(),
                                          TMemTableCsvFormat::ReferenceFormat(),
                                          TMemTableCsvFormat::GlazingFormat()};
    for (const TMemTableCsvFormat &format : formats) {
        TMemTable t;
        DefineFields(t);
        t.Open();
        bool complete = false;
        try {
            complete = t.LoadFromBytes(bytes, format);
        } catch (const EMemTableError &) {
            continue;
        }
        ReadAll(t);
        if (!complete)
            continue;
        // A complete load writes back into a stream that loads as well.
        const QByteArray saved = t.SaveToBytes(format);
        TMemTable again;
        DefineFields(again);
        again.Open();
        if (!again.LoadFromBytes(saved, format) || again.TotalRecordCount() != t.TotalRecordCount()) {
            std::fprintf(stderr, "written table does not load back: %s\n", qPrintable(again.LastError()));
            std::abort();
        }
    }
    return 0;
}
