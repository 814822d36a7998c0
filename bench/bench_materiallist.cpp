// Start-up load of the material list: a main library of 2,000 simple
// materials read from its XML file (cold, no cache) and from the library
// cache written by a previous start (warm). And the reading of a project's
// MATERIALS block against the shipped library: every shipped construction
// with its materials, as the libraries hold them (first argument 0) or each
// construction in a version of the file's own (1), which the project keeps
// apart; beside a projects library that earlier projects filled with as
// many entries as the second argument, half materials, half constructions.

#include "BenchQtMain.h"
#include "BenchSampleData.h"

#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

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

// The projects library as earlier projects leave it: versions of shipped
// materials (another conductivity) and of shipped constructions (another
// thickness), each under an id of its own.
void fillProjectLibrary(TMaterialList &list, int count)
{
    QList<const TSimpleMaterialDB *> materials;
    QList<const TConstructionMaterialDB *> constructions;
    for (int l = 0; l < list.MaterialsDBCount(); ++l) {
        const TMaterialsDB *db = list.MaterialsDBFromIndex(l);
        for (int i = 0; db && i < db->Count(); ++i) {
            if (auto *simple = dynamic_cast<const TSimpleMaterialDB *>(db->GetMaterials(i)))
                materials.append(simple);
            else if (auto *cons = dynamic_cast<const TConstructionMaterialDB *>(db->GetMaterials(i));
                     cons && cons->construction())
                constructions.append(cons);
        }
    }
    TMaterialsDB *project = list.GetProjMaterialsDB(true);
    for (int i = 0; i < count && !materials.isEmpty() && !constructions.isEmpty(); ++i) {
        const QString id = QStringLiteral("40000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
        std::unique_ptr<TBasicMaterialDB> entry;
        if (i % 2 == 0) {
            entry = CreateCopy(*materials[(i / 2) % materials.size()]);
            auto *simple = static_cast<TSimpleMaterialDB *>(entry.get());
            for (int k = 0; k < simple->LayerCount(); ++k) {
                TOMatdb_layer *layer = simple->GetLayer(k);
                layer->id = QStringLiteral("41000000-0000-0000-0000-%1%2")
                                .arg(i, 10, 10, QLatin1Char('0'))
                                .arg(k, 2, 10, QLatin1Char('0'));
                if (TOMatdb_thermal *thermal = layer->GetThermalInfo(QString()))
                    thermal->lambda_value += 0.001 * (i + 1);
            }
        } else {
            entry = CreateCopy(*constructions[(i / 2) % constructions.size()]);
            QString &text = static_cast<TConstructionMaterialDB *>(entry.get())->construction()->Construction;
            const qsizetype at = text.indexOf(QLatin1Char('$'));
            const qsizetype end = text.indexOf(QLatin1Char('@'), at);
            text.replace(at + 1, end - at - 1, QString::number(0.3 + 0.0001 * i));
        }
        entry->id = id;
        entry->readonly = true;
        list.AddMaterialDBInDB(entry.release(), project);
    }
    list.SaveMaterialsDBList();
}

// For up to count materials the projects library keeps: a construction of
// that library on it, and a file's own version of it (another
// conductivity) with a construction of the file on that version.
std::vector<std::pair<std::unique_ptr<TBasicMaterialDB>, std::unique_ptr<TBasicMaterialDB>>>
keptVersionsNamed(TMaterialList &list, int count)
{
    std::vector<std::pair<std::unique_ptr<TBasicMaterialDB>, std::unique_ptr<TBasicMaterialDB>>> versions;
    TMaterialsDB *project = list.GetProjMaterialsDB(false);
    const TConstructionMaterialDB *model = nullptr;
    for (int i = 0; project && i < project->Count() && !model; ++i)
        model = dynamic_cast<const TConstructionMaterialDB *>(project->GetMaterials(i));
    for (int i = 0; model && i < project->Count() && int(versions.size()) < count; ++i) {
        const auto *kept = dynamic_cast<const TSimpleMaterialDB *>(project->GetMaterials(i));
        if (!kept || kept->LayerCount() == 0)
            continue;
        const QString layer = kept->GetLayer(0)->id;
        const auto on = [&](const QString &id, const QString &layerId) {
            std::unique_ptr<TBasicMaterialDB> cons = CreateCopy(*model);
            cons->id = id;
            static_cast<TConstructionMaterialDB *>(cons.get())->construction()->Construction =
                QStringLiteral("002[:60$0.2@") + layerId + QStringLiteral("(I0r0f0d0t0|M0);]");
            return cons;
        };
        const QString n = QString::number(i).rightJustified(12, QLatin1Char('0'));
        list.AddMaterialDBInDB(on(QStringLiteral("42000000-0000-0000-0000-") + n, layer).release(), project);
        std::unique_ptr<TBasicMaterialDB> own = CreateCopy(*kept);
        static_cast<TSimpleMaterialDB *>(own.get())->GetLayer(0)->GetThermalInfo(QString())->lambda_value +=
            0.5;
        versions.emplace_back(std::move(own), on(QStringLiteral("43000000-0000-0000-0000-") + n, layer));
    }
    list.SaveMaterialsDBList();
    return versions;
}

void BM_ProjectMaterialsBlockRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("main"));
    const QString cust = dir.filePath(QStringLiteral("cust"));
    QDir().mkpath(main);
    QDir().mkpath(cust);
    QFile::copy(SampleFolder() + QStringLiteral("/MCT/VarnokMaterials.cel"),
                main + QStringLiteral("/shipped.cel"));
    TMaterialList list(main, {}, cust);
    list.LoadFromDirectories(nullptr);

    // Every construction of the shipped library with what it uses.
    std::vector<std::unique_ptr<TBasicMaterialDB>> owned;
    QList<TBasicMaterialDB *> entries;
    for (int l = 0; l < list.MaterialsDBCount(); ++l) {
        TMaterialsDB *db = list.MaterialsDBFromIndex(l);
        for (int i = 0; db && i < db->Count(); ++i) {
            auto *cons = dynamic_cast<TConstructionMaterialDB *>(db->GetMaterials(i));
            if (!cons || !cons->construction())
                continue;
            QList<QPair<QString, TBasicMaterialDB *>> used;
            list.FillUsedMaterialsDBConstruction(used, cons->construction()->Construction);
            for (const auto &u : std::as_const(used))
                entries.append(u.second);
            if (state.range(0) == 0) {
                entries.append(cons);
                continue;
            }
            // The file's own version: its first layer 1 mm thicker.
            owned.push_back(CreateCopy(*cons));
            QString &text =
                static_cast<TConstructionMaterialDB *>(owned.back().get())->construction()->Construction;
            const qsizetype at = text.indexOf(QLatin1Char('$'));
            const qsizetype end = text.indexOf(QLatin1Char('@'), at);
            const double thickness = text.mid(at + 1, end - at - 1).toDouble() + 0.001;
            text.replace(at + 1, end - at - 1, QString::number(thickness));
            entries.append(owned.back().get());
        }
    }
    fillProjectLibrary(list, int(state.range(1)));
    // A file compared with the open project: it holds its own versions of
    // materials the projects library keeps, which constructions there
    // compute with, and a construction of its own on each.
    if (state.range(0) == 2) {
        auto versions = keptVersionsNamed(list, 20);
        for (auto &[material, construction] : versions) {
            entries.append(material.get());
            entries.append(construction.get());
            owned.push_back(std::move(material));
            owned.push_back(std::move(construction));
        }
    }
    QStringList block;
    SaveUsedMaterialsToProjectFile(entries, block);
    block.removeFirst();
    const TMaterialList::TProjectReading reading = state.range(0) == 2
                                                       ? TMaterialList::TProjectReading::prAlongside
                                                       : TMaterialList::TProjectReading::prOpening;

    for (auto _ : state) {
        // A project's own lists: each reading is another project's.
        QStringList newIds, newEntryIds;
        int added = 0;
        qsizetype pos = 0;
        list.loadFromProjectFile(
            [&](QString &line) {
                if (pos >= block.size())
                    return false;
                line = block[pos++];
                return true;
            },
            false, newIds, added, &newEntryIds, reading);
        benchmark::DoNotOptimize(newEntryIds.size());
    }
    TMaterialsDB *project = list.GetProjMaterialsDB(false);
    state.counters["kept"] = project ? double(project->Count() - state.range(1)) : 0;
    state.counters["lines"] = double(block.size());
}
BENCHMARK(BM_ProjectMaterialsBlockRead)
    ->ArgsProduct({{0, 1, 2}, {0, 300, 3000}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
