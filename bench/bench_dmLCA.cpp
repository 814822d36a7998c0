// Connecting the reference data to the sample KBOB 2022 v6.2 tables, and
// material lookups by GUID as the engine makes them for every layer.

#include "BenchQtMain.h"

#include "meImpacts/LCAPrefs.h"
#include "meImpacts/dmLCA.h"

#include "common/MemTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
// The shipped sample folder, packed as the build packs it.
struct TSampleFolder {
    // Removed with everything in it when the struct goes, so a TSampleFolder must stay alive as
    // long as a TdmLCA works on its files.
    QTemporaryDir dir;
    TSampleFolder()
    {
        const QString source = QStringLiteral(VARNOK_SOURCE_DIR "/data");
        // The options file has to be named before the phrase is asked for; that one phrase then
        // ciphers every table below.
        SetDatPassPhraseOptionsFile(QDir(source).filePath("Varnok.opt"));
        QString phrase;
        GetDatPassPhrase(phrase);
        QDirIterator it(source + "/LCA", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString rel = QDir(source).relativeFilePath(file);
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            const QByteArray bytes = in.readAll();
            // Only the four characters of the extension change and the subfolder stays:
            // LCA/KBOB2022v62/meData.csv is written as LCA/KBOB2022v62/meData.dat. Other files
            // keep their name and are copied byte for byte.
            const QString out = dir.filePath(rel.endsWith(".csv") ? rel.chopped(4) + ".dat" : rel);
            // QFile creates a file but not its folders, so the path must exist before either
            // branch writes.
            QDir().mkpath(QFileInfo(out).absolutePath());
            if (rel.endsWith(".csv")) {
                SaveCipheredFile(phrase, out, bytes);
            } else {
                QFile o(out);
                o.open(QIODevice::WriteOnly);
                o.write(bytes);
            }
        }
    }
    QString lca() const { return dir.filePath("LCA"); }
};

TLCACalcOptions V62()
{
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    return o;
}

void BM_ConnectKBOB2022v62(benchmark::State &state)
{
    TSampleFolder folder;
    TdmLCA dm;
    // Init takes the folder with a closing slash, Connect takes it without one. Packing and Init
    // stay outside the timed loop, and each iteration connects the same object again.
    dm.Init(folder.lca() + "/", QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.Connect(folder.lca(), TLCANorm::cnMinergieEco, V62(), QString(), 0));
}
BENCHMARK(BM_ConnectKBOB2022v62)->Unit(benchmark::kMillisecond);

void BM_MaterialLookups100k(benchmark::State &state)
{
    TSampleFolder folder;
    TdmLCA dm;
    dm.Init(folder.lca() + "/", QString());
    dm.Connect(folder.lca(), TLCANorm::cnMinergieEco, V62(), QString(), 0);
    QList<TGUID> guids;
    // The text of each id is turned into a GUID here, before timing, so the loop below measures
    // lookups and no parsing.
    for (int r = 0; r < dm.mtMaterials()->TotalRecordCount(); ++r)
        guids << QUuid(dm.mtMaterials()->PhysicalRecord(r).AsString("uqid"));
    for (auto _ : state) {
        TIMat m;
        // The index wraps round, so the lookups walk the whole table in order again and again. One
        // iteration is 100,000 lookups: 1 ms in the report means 10 ns for each.
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(dm.GetInfos(guids[i % guids.size()], TLCAObjectType::LCAmat, m,
                                                 TLCATransportType::LCATransportNone));
    }
}
BENCHMARK(BM_MaterialLookups100k)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
