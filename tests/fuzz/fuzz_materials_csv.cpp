// The CSV import of a materials library: any file is imported or refused
// with a result code, and what is imported writes back as a library.
// With VARNOK_FUZZ_WRITE_SEEDS naming a folder, the start writes the CSV
// form of the fixture libraries there, the seeds of this target.

#include "FuzzSupport.h"

#include "materials/MaterialsDB.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    const QString seeds = qEnvironmentVariable("VARNOK_FUZZ_WRITE_SEEDS");
    if (seeds.isEmpty())
        return 0;
    QDir().mkpath(seeds);
    for (const char *name : {"tests/data/lib/main/testvendor.cel", "data/MCT/VarnokMaterials.cel"}) {
        TMaterialsDB db;
        const QString path = QStringLiteral(VARNOK_TEST_DATA "/../../") + QLatin1String(name);
        if (db.LoadFromFile(path) != 0 ||
            db.SaveToCSVFile(seeds + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                             QStringLiteral(".csv")) != 0)
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString file = fuzz::ScratchFile(QStringLiteral("import.csv"), fuzz::Bytes(data, size));
    TMaterialsDB db;
    if (db.LoadFromCSVFile(file) != 0)
        return 0;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (db.SaveToStream(out, QStringLiteral("imported")) != 0)
        std::abort();
    db.SaveToCSVFile(fuzz::ScratchDir() + QStringLiteral("/export.csv"));
    return 0;
}
