// Start-up load of the material list: a main library of 2,000 simple
// materials read from its XML file (cold, no cache) and from the library
// cache written by a previous start (warm).

#include "BenchQtMain.h"

#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

QString materialXml(int i)
{
    const QString n = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
    return QStringLiteral(
               "  <material id=\"30000000-0000-0000-0000-%1\" type=\"simple\">\n"
               "    <information group=\"Concrete\" wall=\"1\" floor=\"1\">\n"
               "      <names><name lang=\"fr\">béton %2</name><name lang=\"de\">Beton %2</name></names>\n"
               "    </information>\n"
               "    <layers>\n"
               "      <layer id=\"31000000-0000-0000-0000-%1\">\n"
               "        <geometry thick=\"200\"/>\n"
               "        <thermal lambda_value=\"2\" mu_min=\"80\" mu_max=\"130\" therm_capa=\"0.27778\"/>\n"
               "        <physical density=\"2400\"/>\n"
               "        <other Rademissivity=\"0.9\"/>\n"
               "        <lca database=\"dbKBOB\">\n"
               "          <lcaversion id=\"2016\" code=\"{CCCCCCCC-0000-0000-0000-000000002016}\"/>\n"
               "        </lca>\n"
               "      </layer>\n"
               "    </layers>\n"
               "  </material>\n")
        .arg(n)
        .arg(i);
}

struct BigLibrary {
    QTemporaryDir dir;
    QString main() const { return dir.path() + QStringLiteral("/main"); }
    QString cust() const { return dir.path() + QStringLiteral("/cust"); }
    BigLibrary()
    {
        QDir().mkpath(main());
        QDir().mkpath(cust());
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<materials company=\"Bench\" companyid=\"B1\" ver=\"1\" crd=\"45000\" "
                                     "verXML=\"4\" xmlns=\"http://www.materialsdb.org\">\n");
        for (int i = 0; i < 2000; ++i)
            xml += materialXml(i);
        xml += QStringLiteral("</materials>\n");
        QFile f(main() + QStringLiteral("/bench.cel"));
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
    }
};

void BM_MaterialListColdLoad(benchmark::State &state)
{
    BigLibrary lib;
    for (auto _ : state) {
        QFile::remove(lib.cust() + QStringLiteral("/@@materials.cache"));
        TMaterialList list(lib.main(), {}, lib.cust());
        list.LoadFromDirectories(nullptr);
        benchmark::DoNotOptimize(list.mctCount());
    }
}
BENCHMARK(BM_MaterialListColdLoad)->Unit(benchmark::kMillisecond);

void BM_MaterialListWarmLoad(benchmark::State &state)
{
    BigLibrary lib;
    {
        TMaterialList list(lib.main(), {}, lib.cust());
        list.LoadFromDirectories(nullptr);
    }
    for (auto _ : state) {
        TMaterialList list(lib.main(), {}, lib.cust());
        list.LoadFromDirectories(nullptr);
        benchmark::DoNotOptimize(list.mctCount());
    }
}
BENCHMARK(BM_MaterialListWarmLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
