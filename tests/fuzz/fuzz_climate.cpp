// The climate station files: the INI form (.CLM), the binary MET form
// (plain or enciphered), the CSV import and the climate block of a project
// file, each fed the same bytes. Whatever loads writes back and loads
// again. With VARNOK_FUZZ_WRITE_SEEDS naming a folder, the start writes
// MET files of the shipped stations there, the seeds of the binary form.

#include "FuzzSupport.h"

#include "project/MeteoTestUtils.h"

#include "project/Meteos.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// Lives until the process ends, past the destruction of static objects.
FakeMeteoHost *host = nullptr;

QString Folder(const char *name)
{
    const QString f = fuzz::ScratchDir() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
    QDir().mkpath(f);
    return f;
}

// Every list written as a MET file loads back.
void RoundTrip(const TMeteoList &list)
{
    if (list.count() == 0)
        return;
    for (bool enciphered : {false, true}) {
        const QString file = Folder("out") + QStringLiteral("again.MET");
        if (!list.saveToMETFile(file, enciphered))
            continue;
        // The fixed fields of the format may cut an identifier that is no
        // GUID (two such stations then read as one), but the file loads.
        TMeteoList again(Folder("out"), Folder("outcust"));
        if (!again.LoadFromMETFile(file)) {
            std::fprintf(stderr, "written MET file (%s) does not load\n",
                         enciphered ? "enciphered" : "plain");
            std::abort();
        }
    }
    for (int i = 0; i < list.count(); ++i) {
        QStringList lines;
        list.GetMeteo(i)->SaveToProjectFile(lines, QStringLiteral("  "));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    host = new FakeMeteoHost;
    const QString seeds = qEnvironmentVariable("VARNOK_FUZZ_WRITE_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        TMeteoList list(QStringLiteral(VARNOK_APP_DATA "/CLM/"), Folder("seedcust"));
        QStringList comments;
        bool added = false;
        if (!list.loadFromIniFile(QStringLiteral(VARNOK_APP_DATA "/CLM/stations.CLM"), &comments, added) ||
            !list.saveToMETFile(seeds + QStringLiteral("/stations.MET"), false) ||
            !list.saveToMETFile(seeds + QStringLiteral("/stations_enciphered.MET"), true))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!host)
        LLVMFuzzerInitialize(nullptr, nullptr);
    host->warnings.clear(); // kept by the fake, they would pile up
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString main = Folder("main"), cust = Folder("cust");
    QFile::remove(cust + QStringLiteral("custom.CLM"));

    {
        TMeteoList list(main, cust);
        QStringList comments;
        bool added = false;
        fuzz::Expected([&] {
            list.loadFromIniFile(fuzz::ScratchFile(QStringLiteral("main/fuzz.CLM"), bytes), &comments, added);
        });
        RoundTrip(list);
    }
    {
        TMeteoList list(main, cust);
        fuzz::Expected(
            [&] { list.LoadFromMETFile(fuzz::ScratchFile(QStringLiteral("main/fuzz.MET"), bytes)); });
        RoundTrip(list);
    }
    {
        TMeteoList list(main, cust);
        fuzz::Expected([&] { list.LoadFromCSV(fuzz::ScratchFile(QStringLiteral("fuzz.csv"), bytes)); });
        RoundTrip(list);
    }
    {
        TMeteoList list(main, cust);
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        qsizetype next = 0;
        const TMeteoReadLine readLine = [&](QString &line) {
            if (next >= lines.size())
                return false;
            line = lines[next++];
            return true;
        };
        fuzz::Expected([&] { list.loadFromProjectFile(readLine); });
        RoundTrip(list);
    }
    return 0;
}
