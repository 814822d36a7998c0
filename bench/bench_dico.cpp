// Start-up cost of the program dictionary and the cost of translating:
// a dictionary of 20,000 rows loaded from its file, then 100,000 lookups.
#include "BenchQtMain.h"

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/Translater.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// 7919 has no common factor with this count, so the lookups step through all rows before one
// repeats: 100,000 lookups reach each row five times. A new row count should keep that property.
constexpr int kRows = 20000;
constexpr int kLookups = 100000;

QString IdentOf(int i)
{
    return QStringLiteral("manual_Text%1").arg(i);
}

// A dictionary file of kRows rows in the four languages.
const QString &DicoFile()
{
    // The folder and the file are made on the first call and kept until the program ends, the path
    // being destroyed before the folder. Callers ask for the path outside their timed part, so
    // writing the rows is not measured.
    static QTemporaryDir dir;
    static const QString file = [] {
        TMemTable t;
        DefineDicoFields(t);
        const QDateTime maj(QDate(2024, 5, 17), QTime(9, 30, 12), Qt::UTC);
        for (int i = 0; i < kRows; ++i) {
            // Append opens a new record, the fields are set by name, and Post stores it.
            t.Append();
            t.FieldByName(QStringLiteral("ident"))->SetAsString(IdentOf(i));
            t.FieldByName(QStringLiteral("maj"))->SetAsDateTime(maj);
            t.FieldByName(QStringLiteral("CreateInfo"))
                ->SetAsString(QStringLiteral("Manual call from fmMain"));
            t.FieldByName(QStringLiteral("isRTF"))->SetAsBoolean(false);
            t.FieldByName(QStringLiteral("txt0"))
                ->SetAsString(QStringLiteral("Texte numéro %1, avec une phrase de longueur moyenne").arg(i));
            t.FieldByName(QStringLiteral("txt1"))
                ->SetAsString(QStringLiteral("Text Nummer %1, mit einem Satz mittlerer Länge").arg(i));
            t.FieldByName(QStringLiteral("txt2"))
                ->SetAsString(QStringLiteral("Text number %1, with a sentence of average length").arg(i));
            t.FieldByName(QStringLiteral("txt3"))
                ->SetAsString(QStringLiteral("Testo numero %1, con una frase di lunghezza media").arg(i));
            t.Post();
        }
        const QString name = dir.filePath(QStringLiteral("dico.kbm"));
        SaveDicoKbm(t, name);
        return name;
    }();
    return file;
}

void BM_LoadDico(benchmark::State &state)
{
    const QString file = DicoFile();
    for (auto _ : state) {
        TMemTable dico;
        if (!LoadDicoKbm(dico, file) || dico.RecordCount() != kRows)
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadDico)->Unit(benchmark::kMillisecond);

// 100,000 lookups of idents present in the dictionary, in German, with the
// case of the ident varied as callers write it.
void BM_Lookup100k(benchmark::State &state)
{
    // Declared before the translater, which holds a pointer to it and must not outlive it.
    TMemTable dico;
    LoadDicoKbm(dico, DicoFile());
    TTranslater tr(&dico, 1, false);
    tr.Langsdef() = MainLangsdef();
    QStringList idents;
    for (int i = 0; i < kLookups; ++i) {
        // Scatters the lookups over the table instead of reading it in order: i = 3 gives 23757 %
        // 20000 = row 3757. The row is odd or even as i is, so even rows are asked for in upper
        // case and odd ones as stored.
        const int row = int((quint64(i) * 7919u) % kRows);
        idents << (i % 2 ? IdentOf(row) : IdentOf(row).toUpper());
    }
    for (auto _ : state) {
        qsizetype total = 0;
        bool rtf = false;
        // The lengths are summed so that the translations have a use and the compiler cannot drop
        // them.
        for (const QString &id : idents)
            total += tr.TranslateNotManual(id, QStringLiteral("défaut"), QString(), rtf).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_Lookup100k)->Unit(benchmark::kMillisecond);

// The whole start-up path: load, then the lookups.
void BM_LoadAndLookup(benchmark::State &state)
{
    const QString file = DicoFile();
    for (auto _ : state) {
        TMemTable dico;
        LoadDicoKbm(dico, file);
        TTranslater tr(&dico, 1, false);
        tr.Langsdef() = MainLangsdef();
        qsizetype total = 0;
        bool rtf = false;
        // Unlike in BM_Lookup100k, the idents are built within the timed part and keep their
        // stored case.
        for (int i = 0; i < kLookups; ++i)
            total += tr.TranslateNotManual(IdentOf(int((quint64(i) * 7919u) % kRows)),
                                           QStringLiteral("défaut"), QString(), rtf)
                         .size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LoadAndLookup)->Unit(benchmark::kMillisecond);

// Misses: each lookup appends a row, as a fresh program run does for every
// new text.
void BM_Append10kMissing(benchmark::State &state)
{
    for (auto _ : state) {
        // Loading is kept out of the time. It is repeated in each pass because the appended rows
        // stay in the table: in a second pass over the same one, the texts would be found. Freeing
        // the table at the end of the pass is timed.
        state.PauseTiming();
        TMemTable dico;
        LoadDicoKbm(dico, DicoFile());
        TTranslater tr(&dico, 0, false);
        state.ResumeTiming();
        // The idents New0 to New9999 differ from each other and from those of the file, so each
        // call is a miss.
        for (int i = 0; i < 10000; ++i)
            tr.Translate(QStringLiteral("New%1").arg(i), QStringLiteral("Nouveau"), QStringLiteral("bench"));
    }
}
BENCHMARK(BM_Append10kMissing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
