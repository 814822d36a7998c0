// The materials library file: any file loads with a result code (never an
// escaping error); a library that loads writes back into a file that loads
// again; and the material list takes it as a library of its main folder.

#include "FuzzSupport.h"

#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QBuffer>
#include <QDir>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString main = fuzz::ScratchDir() + QStringLiteral("/main/");
    QDir().mkpath(main);
    const QString file = fuzz::ScratchFile(QStringLiteral("main/library.cel"), fuzz::Bytes(data, size));

    {
        TMaterialsDB db;
        if (db.LoadFromFile(file) == 0) {
            db.NormalizedText();
            db.verify(TMaterialsDBSettings::PublicExponent());
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            if (db.SaveToStream(out, QStringLiteral("saved")) != 0)
                std::abort();
            out.close();
            out.open(QIODevice::ReadOnly);
            TMaterialsDB again;
            if (again.LoadFromStream(out, QStringLiteral("saved")) != 0 || again.Count() != db.Count()) {
                std::fprintf(stderr, "saved library does not load back: %s\n", qPrintable(again.LastError()));
                std::abort();
            }
        }
    }

    TMaterialList list(main, {}, QString());
    QStringList messages, removed;
    list.LoadFromDirectories(&messages, &removed);
    for (int i = 0; i < list.mctCount(); ++i)
        list.GetMct(i)->TranslatedName();
    return 0;
}
