// The material browser's filter: one run over the whole list, as each key
// typed into the search box runs it, for libraries of 2,000 and 20,000
// simple materials (the material-list benchmark's library, grown). The run
// should grow about linearly with the number of materials.

#include "BenchQtMain.h"

#include "ui/materials/MaterialsListModel.h"

#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{

QString materialXml(int i)
{
    // Padded to the twelve digits of a GUID's last group: 42 gives 000000000042. The material and
    // its layer share this number and differ in their first group, so all ids are distinct.
    const QString n = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
    // The first arg replaces %1 at every place, the second %2. The padded number holds only
    // digits, so it cannot bring in a new marker. Names take the plain number, as in "béton 42".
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

// A loaded list of n materials, made once per size.
struct BigList {
    // Declared before list, so the list is destroyed before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<TMaterialList> list;
    explicit BigList(int n)
    {
        const QString main = dir.path() + QStringLiteral("/main");
        const QString cust = dir.path() + QStringLiteral("/cust");
        QDir().mkpath(main);
        QDir().mkpath(cust);
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<materials company=\"Bench\" companyid=\"B1\" ver=\"1\" crd=\"45000\" "
                                     "verXML=\"4\" xmlns=\"http://www.materialsdb.org\">\n");
        for (int i = 0; i < n; ++i)
            xml += materialXml(i);
        xml += QStringLiteral("</materials>\n");
        QFile f(main + QStringLiteral("/bench.cel"));
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
        // Closing writes out what is still buffered; the load below opens the file by itself and
        // must find it complete.
        f.close();
        list = std::make_unique<TMaterialList>(main, TMaterialList::TTranslateMatFunc(), cust);
        list->LoadFromDirectories(nullptr);
    }
};

BigList &ListOf(int n)
{
    // Both benchmarks share these lists, and repeated calls with one size reuse the loaded list.
    // An unknown size first gets a null entry, filled just below. The lists stay in memory until
    // the program ends.
    static std::map<int, std::unique_ptr<BigList>> lists;
    auto &l = lists[n];
    if (!l)
        l = std::make_unique<BigList>(n);
    return *l;
}

// Typing "1" then deleting it: every run takes rows out or brings them back.
void BM_MaterialFilterRun(benchmark::State &state)
{
    BigList &big = ListOf(int(state.range(0)));
    TMaterialsListModel model;
    for (int i = 0; i < big.list->mctCount(); ++i)
        model.AddMaterialNode(big.list->GetMct(i));
    // Filling and sorting are done once, before timing, so a run works on rows that are already in
    // order.
    model.sort(mcName, Qt::AscendingOrder);
    TMaterialFilter narrow;
    // Of the names numbered 0 to 1999, 1271 contain a 1 and 729 do not, so the two filters differ
    // by a large part of the list.
    narrow.Text = QStringLiteral("1");
    const TMaterialFilter wide;
    bool odd = false;
    for (auto _ : state) {
        // Starts with the narrow filter and then alternates. Applying the same one twice would
        // leave the second run no rows to change. The reported time is the mean of both
        // directions.
        model.ApplyFilter(odd ? wide : narrow, nullptr);
        odd = !odd;
        benchmark::DoNotOptimize(model.TopLevelCount());
    }
    // The size of the list, against which the linear fit of the registration below is made.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MaterialFilterRun)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The test of every material alone, without the list's rows.
void BM_MaterialPassesFilter(benchmark::State &state)
{
    BigList &big = ListOf(int(state.range(0)));
    TMaterialFilter filter;
    filter.Text = QStringLiteral("12");
    // Every material has the same thickness, so this test has one answer for all of them and only
    // the text tells them apart: 139 of the numbers 0 to 1999 contain 12.
    filter.MinThickness = 0.1;
    for (auto _ : state) {
        int passed = 0;
        for (int i = 0; i < big.list->mctCount(); ++i)
            passed += MaterialPassesFilter(*big.list->GetMct(i), filter) ? 1 : 0;
        // Using the count keeps the compiler from dropping the loop.
        benchmark::DoNotOptimize(passed);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MaterialPassesFilter)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
