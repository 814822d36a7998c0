// The binary cache of the material list: the libraries of a main folder
// are read from it when its header matches them. The input is the body
// after a matching header, so every damaged body reaches the reader; a
// body it refuses must leave the list loaded from the library files. With
// VARNOK_FUZZ_WRITE_SEEDS naming a folder, the start writes the body of a
// sound cache there, the seed of this target.

#include "FuzzSupport.h"

#include "materials/Material.h"
#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace
{

QString mainFolder, custFolder, cacheFile;
QByteArray header;
int libraryCount = 0;

int Load()
{
    TMaterialList list(mainFolder, {}, custFolder);
    QStringList messages;
    list.LoadFromDirectories(&messages);
    for (int i = 0; i < list.mctCount(); ++i)
        list.GetMct(i)->TranslatedName();
    return list.MaterialsDBCount();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    mainFolder = fuzz::ScratchDir() + QStringLiteral("/main/");
    custFolder = fuzz::ScratchDir() + QStringLiteral("/cust/");
    cacheFile = custFolder + QStringLiteral("@@materials.cache");
    QDir().mkpath(mainFolder);
    QDir().mkpath(custFolder);
    for (const char *name : {"tests/data/lib/main/testvendor.cel", "tests/data/lib/main/legacy_v1.cel",
                             "data/MCT/VarnokMaterials.cel"}) {
        const QString path = QStringLiteral(VARNOK_TEST_DATA "/../../") + QLatin1String(name);
        if (!QFile::copy(path, mainFolder + QFileInfo(path).fileName()))
            std::abort();
    }
    libraryCount = Load(); // from the files, writing the cache
    QFile f(cacheFile);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray sound = f.readAll();
    header = sound.left(53);
    if (Load() != libraryCount) // from the cache
        std::abort();
    const QString seeds = qEnvironmentVariable("VARNOK_FUZZ_WRITE_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        QFile out(seeds + QStringLiteral("/materials.cache"));
        if (!out.open(QIODevice::WriteOnly) || out.write(sound.mid(header.size())) < 0)
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (header.isEmpty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    QFile f(cacheFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(header + fuzz::Bytes(data, size));
    f.close();
    Load();
    return 0;
}
