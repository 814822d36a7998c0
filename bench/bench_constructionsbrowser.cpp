// The constructions browser's list: every row built from the libraries
// (U value, thickness and heat capacities of each construction) and one
// filter run, as the browser does when it opens, for libraries of 500 and
// 5,000 constructions of two sections. The work should grow about linearly
// with the number of constructions.

#include "BenchQtMain.h"

#include "ui/materials/ConstructionsListModel.h"

#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{

const QString Layer = QStringLiteral("(I0r0f0d0t0|M0)");

// One construction of two sections, in the proportions 0.85 and 0.15. The padded number makes the
// id unique, and the remainders vary the reference and the wool of the first section. For i = 42
// the id ends in 000000000042, the reference is Ref0 and the wool is 0.1 + 12 * 0.01 = 0.22. The
// second section keeps 0.1 throughout.
QString ConstructionXml(int i)
{
    const QString n = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
    const QString plaster = QStringLiteral("@61000000-0000-0000-0000-000000000001") + Layer;
    const QString wool = QStringLiteral("@62000000-0000-0000-0000-000000000001") + Layer;
    return QStringLiteral(
               "  <material id=\"63000000-0000-0000-0000-%1\" type=\"construction\">\n"
               "    <information group=\"Others\" wall=\"1\">\n"
               "      <names><name lang=\"fr\">mur %2</name></names>\n"
               "    </information>\n"
               "    <construction source=\"Bench\" consref=\"Ref%3\" DesignUsage=\"consDesignForWall\">"
               "002[RP=0.85:0$0.02%4;0$%5%6;][RP=0.15:0$0.02%4;0$0.1%4;]</construction>\n"
               "  </material>\n")
        .arg(n)
        .arg(i)
        .arg(i % 7)
        .arg(plaster)
        .arg(0.1 + (i % 30) * 0.01)
        .arg(wool);
}

// A loaded list of n constructions, made once per size.
struct BigList {
    // Declared before the list, so the folder is removed only after the list is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<TMaterialList> list;
    // Writes a library of two simple materials and n constructions into the main folder, then
    // loads it; the second folder stays empty. The layer ids of the two materials must be the ones
    // ConstructionXml names, or the constructions would refer to layers that the library does not
    // hold.
    explicit BigList(int n)
    {
        const QString main = dir.path() + QStringLiteral("/main");
        const QString cust = dir.path() + QStringLiteral("/cust");
        QDir().mkpath(main);
        QDir().mkpath(cust);
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<materials company=\"Bench\" companyid=\"B1\" ver=\"1\" crd=\"45000\" verXML=\"4\" "
            "xmlns=\"http://www.materialsdb.org\">\n"
            "  <material id=\"60000000-0000-0000-0000-000000000001\" type=\"simple\">\n"
            "    <information group=\"Plaster\" wall=\"1\"><names><name lang=\"fr\">plâtre</name></names>"
            "</information>\n"
            "    <layers><layer id=\"61000000-0000-0000-0000-000000000001\">"
            "<thermal lambda_value=\"0.7\" mu_min=\"10\" mu_max=\"10\" therm_capa=\"1\"/>"
            "<physical density=\"1400\"/></layer></layers>\n"
            "  </material>\n"
            "  <material id=\"60000000-0000-0000-0000-000000000002\" type=\"simple\">\n"
            "    <information group=\"Insulation\" wall=\"1\"><names><name lang=\"fr\">laine</name></names>"
            "</information>\n"
            "    <layers><layer id=\"62000000-0000-0000-0000-000000000001\">"
            "<thermal lambda_value=\"0.035\" mu_min=\"1\" mu_max=\"1\" therm_capa=\"1\"/>"
            "<physical density=\"30\"/></layer></layers>\n"
            "  </material>\n");
        for (int i = 0; i < n; ++i)
            xml += ConstructionXml(i);
        xml += QStringLiteral("</materials>\n");
        QFile f(main + QStringLiteral("/bench.cel"));
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
        // Closing flushes the text to disk before the list reads the file.
        f.close();
        list = std::make_unique<TMaterialList>(main, TMaterialList::TTranslateMatFunc(), cust);
        list->LoadFromDirectories(nullptr);
    }
};

BigList &ListOf(int n)
{
    // The library may call a benchmark several times for one size while it seeks the iteration
    // count; the map spares it the writing and parsing after the first call. The lists live until
    // the program ends.
    static std::map<int, std::unique_ptr<BigList>> lists;
    auto &l = lists[n];
    if (!l)
        l = std::make_unique<BigList>(n);
    return *l;
}

// The rows of every construction, the sorted list and one filter run on
// the name, some references and the thickness.
void BM_ConstructionsFillAndFilter(benchmark::State &state)
{
    BigList &big = ListOf(int(state.range(0)));
    TConstructionFilterState filterState;
    filterState.Name = QStringLiteral("1");
    filterState.ThickMin = 150;
    // Offers the seven references that ConstructionXml deals out by i % 7 and ticks the even ones,
    // Ref0, Ref2, Ref4 and Ref6.
    for (int r = 0; r < 7; ++r)
        filterState.References << TCheckEntry{QStringLiteral("Ref%1").arg(r), r % 2 == 0};
    // Made once outside the loop: the timing covers applying the filter, not building it.
    const TConstructionFilter filter = ConstructionFilterOf(filterState, nullptr, true);
    for (auto _ : state) {
        // A new model in each pass, so that the rows go into an empty one as when the browser
        // opens. Its destruction is part of the time.
        TConstructionsListModel model;
        TConstructionRows rows = BuildConstructionRows(*big.list, TMatDBFormMode::fmEditMode, QString(),
                                                       TPirdCalcOptions(), QStringLiteral("fr"));
        // Moved, so that no copy of the rows is added to the measurement.
        model.SetRows(std::move(rows.Rows));
        model.ApplyFilter(filter, -1);
        benchmark::DoNotOptimize(model.RowCount());
    }
    state.SetComplexityN(state.range(0));
}
// The times are fitted to a linear curve; a large RMS in the output shows that the growth is not
// linear.
BENCHMARK(BM_ConstructionsFillAndFilter)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
