// The windows-products database files: any file loads into a producer or
// raises one of the program's errors; a producer that loads writes a file
// that loads again with the same products.

#include "FuzzSupport.h"

#include "materials/WindowsDB.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    static bool installed = false;
    if (!installed) {
        installed = true;
        SetWinDBUserFolderFunc([](const QString &sub, bool create) {
            const QString folder = fuzz::ScratchDir() + QLatin1Char('/') + sub + QLatin1Char('/');
            if (create)
                QDir().mkpath(folder);
            return folder;
        });
    }
    const QString file = fuzz::ScratchFile(QStringLiteral("fuzz.WDB"), fuzz::Bytes(data, size));
    TWinProducer producer;
    QStringList comments;
    if (!fuzz::Expected([&] { producer.LoadFromWDBFile(file, &comments); }))
        return 0;
    for (int i = 0; i < producer.WinWindows.Count(); ++i)
        producer.WinWindows.Objects(i)->getGlazing(nullptr);

    const QString saved = fuzz::ScratchDir() + QStringLiteral("/saved.WDB");
    if (!fuzz::Expected([&] { producer.WriteToWDBFile(saved); }))
        return 0;
    TWinProducer again;
    try {
        again.LoadFromWDBFile(saved, &comments);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "written file does not load back: %s\n", e.what());
        std::abort();
    }
    if (again.WinWindows.Count() != producer.WinWindows.Count() ||
        again.WinFrames.Count() != producer.WinFrames.Count())
        std::abort();
    return 0;
}
