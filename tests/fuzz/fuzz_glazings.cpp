// The glazing tables (GL3, GL4, GL5) and the glazing block of a project
// file. Any table loads, is refused, or raises the table's error; what
// loaded fills the central glazings table; glazings already in the list
// stay when a damaged table is read after them.

#include "FuzzSupport.h"

#include "common/MemTable.h"
#include "common/Translater.h"
#include "materials/Glazings.h"

#include <QDir>
#include <QTextStream>

#include <cstdlib>
#include <memory>

namespace
{

// Lives until the process ends, past the destruction of static objects.
TTranslater *dico = nullptr;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    if (!dico) {
        dico = new TTranslater(nullptr, 0, false);
        dico->Langsdef() = MainLangsdef();
    }
    const QString main = QStringLiteral(VARNOK_TEST_DATA "/glazings/");
    const QString cust = fuzz::ScratchDir() + QStringLiteral("/glzcust");
    QDir().mkpath(cust);
    const QByteArray bytes = fuzz::Bytes(data, size);

    for (const char *ext : {"GL3", "GL4", "GL5"}) {
        TGlazingList list(main, cust, dico, nullptr, nullptr);
        if (!list.loadFromGL4(main + QStringLiteral("glazings.GL4"), false))
            std::abort();
        const int before = list.Count();
        const QString file = fuzz::ScratchFile(QStringLiteral("fuzz.") + QLatin1String(ext), bytes);
        fuzz::Expected([&] {
            if (ext[2] == '3')
                list.loadFromGL3(file, true);
            else if (ext[2] == '4')
                list.loadFromGL4(file, true);
            else
                list.loadFromGL5(file, true);
        });
        if (list.Count() < before)
            std::abort(); // a damaged table lost glazings loaded before it
        TMemTable ta;
        DefineGlazingsTableFields(ta);
        ta.Open();
        fuzz::Expected([&] {
            list.fillDataSet(ta, 0);
            list.translateGlazingDataset(&ta);
        });
    }

    // The same bytes as the glazing block of a project.
    TGlazingList list(main, cust, dico, nullptr, nullptr);
    list.loadFromGL4(main + QStringLiteral("glazings.GL4"), false);
    QString text = QString::fromUtf8(bytes);
    QTextStream in(&text);
    TMemTable ta;
    DefineGlazingsTableFields(ta);
    ta.Open();
    fuzz::Expected([&] { list.loadFromProjectFile(in, &ta); });
    for (int i = 0; i < list.Count(); ++i) {
        QString out;
        QTextStream s(&out);
        list.Objects(i)->SaveToProjectFile(s);
    }
    return 0;
}
