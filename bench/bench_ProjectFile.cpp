// Writing and reading the project file of a generated 500-element project
// (opaque elements in three situations, windows, energy, installations):
// in memory, and through the file system with the replacing save.

#include "BenchQtMain.h"

#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "project/PirdProject.h"
#include "project/PirdProjectFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace
{

// One generated project and its serialised bytes, made once: the write and save benchmarks use the
// project, the read benchmark parses the bytes.
struct Fixture {
    Fixture()
    {
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        TPirdProjectGenOptions opts;
        opts.elements = 500;
        GeneratePirdProject(*project, opts);
        TPirdFileWriter writer;
        project->SaveProjectTo(writer);
        bytes = writer.ToBytes();
    }
    // Members are destroyed in reverse order, the project before the host, so the host's pointer
    // is cleared first and never refers to a destroyed project.
    ~Fixture() { host.project = nullptr; }

    FakeProjectHost host;
    std::unique_ptr<TPirdProject> project;
    QByteArray bytes;
};

// Built on the first call, which each benchmark makes before its loop, so generating the project
// is not timed.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ProjectFileWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // A fresh writer for each pass, so no pass appends to the text of the one before.
        TPirdFileWriter writer;
        f.project->SaveProjectTo(writer);
        benchmark::DoNotOptimize(writer.ToBytes());
    }
    state.counters["bytes"] = double(f.bytes.size());
}
BENCHMARK(BM_ProjectFileWrite)->Unit(benchmark::kMillisecond);

void BM_ProjectFileRead(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        TPirdProject p;
        f.host.project = &p;
        TPirdFileReader reader = TPirdFileReader::FromBytes(f.bytes);
        p.LoadProjectFrom(reader);
        benchmark::DoNotOptimize(p.ElementsCount());
        // p dies at the end of this pass, so the host goes back to the shared project while p
        // still exists.
        f.host.project = f.project.get();
    }
}
BENCHMARK(BM_ProjectFileRead)->Unit(benchmark::kMillisecond);

void BM_ProjectFileSaveAndLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pird"));
    // The first pass creates the file and later ones replace it; the folder goes with dir when the
    // benchmark returns.
    for (auto _ : state) {
        f.project->SaveProject(path);
        TPirdProject p;
        f.host.project = &p;
        p.LoadProject(path);
        benchmark::DoNotOptimize(p.ElementsCount());
        f.host.project = f.project.get();
    }
}
BENCHMARK(BM_ProjectFileSaveAndLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv);
}
