// The project LCA report of the LCA report module, up to the PDF file: the
// sample project, and generated projects of 50 and 500 elements built on
// the constructions of the sample. The fill, the layout of every page (the
// element rows, the construction models with their sections and layers) and
// the PDF are measured together; the second benchmark leaves the PDF out.

#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "results/LCAReportXml.h"
#include "results/ReportEngine.h"
#include "results/dmReportLCA.h"

#include "BenchSampleData.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace
{

// Both benchmarks read their documents from here. Loading and LCA run once in the constructor, and
// only the XML strings are kept. A failure goes into error instead of leaving the constructor, so
// the benchmarks can skip with its text. As tmp is declared first it is destroyed last, after the
// modules that work on its files.
struct Fixture {
    QTemporaryDir tmp;
    TdmLCA dm;
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    std::map<int, QString> xml; // by element count (0: the sample)
    QString error;

    Fixture()
    {
        if (!tmp.isValid() || !PackSampleFolder(SampleFolder(), tmp.path())) {
            error = QStringLiteral("the sample data set could not be packed");
            return;
        }
        const QString lca = tmp.filePath(QStringLiteral("LCA"));
        QDir().mkpath(tmp.filePath(QStringLiteral("user")));
        dm.Init(lca + QLatin1Char('/'), tmp.filePath(QStringLiteral("predim")) + QLatin1Char('/'));
        dm.Install();
        // The global points into this object, hence the reset in the destructor.
        dmLCA = &dm;
        host.lcaData = &dm;
        materials = std::make_unique<TMaterialList>(
            tmp.path(), [](const QString &, const QString &text) { return text; }, tmp.filePath("user"));
        host.materialList = materials.get();

        // Declared outside the try block because host.project refers to it; it lives until the
        // constructor returns.
        auto sample = std::make_unique<TPirdProject>();
        host.project = sample.get();
        try {
            sample->LoadProject(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")));
            xml[0] = Document(*sample, lca);
            TPirdProjectGenOptions opts;
            opts.mode = TPirdMode::modECO;
            opts.groups = 0;
            opts.energyVectorId = QStringLiteral("{B6EAB89A-FC73-6D33-4E58-18205243B5A7}");
            // Elements that are not a TPirdItem give no id. A construction used by two elements is
            // listed twice.
            for (TPirdElem *e : sample->ElementsList())
                if (auto *item = dynamic_cast<TPirdItem *>(e))
                    opts.constructionIds << item->ConsOrVariationId();
            // Only the element count differs between the two sizes. The versions are set after the
            // generation and before Document, which hands them to Connect, and they equal those
            // that Fill passes to the report.
            for (int n : {50, 500}) {
                opts.elements = n;
                auto project = std::make_unique<TPirdProject>();
                host.project = project.get();
                GeneratePirdProject(*project, opts);
                project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
                project->LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
                xml[n] = Document(*project, lca);
            }
        } catch (const std::exception &e) {
            // The map may be half filled at this point, but a non-empty error makes both
            // benchmarks skip before they read it.
            error = QString::fromUtf8(e.what());
        }
        // Reached after success and after an exception alike: the projects are locals, so the host
        // must not keep a pointer to one.
        host.project = nullptr;
    }

    // Connects the data for the project's own norm and options, calculates, then writes the
    // building as XML. The order is fixed, since the XML is drawn from the result of CalcLCA. Both
    // failures throw and end in the constructor's catch.
    QString Document(TPirdProject &project, const QString &lca)
    {
        if (!dm.Connect(lca, project.LCACalcNorm, project.LCACalcOpts, tmp.filePath(QStringLiteral("user")),
                        0))
            throw std::runtime_error("the sample data set could not be connected");
        if (!project.CalcLCA(-1))
            throw std::runtime_error("the LCA of the project failed");
        TLCAReportXmlContext context;
        context.showMessage = [](const QString &) {};
        return LCABuildingToReportXML(project.LCABuilding, project.LCACalcNorm, project.LCACalcOpts, 1, 0,
                                      true, 0, context);
    }

    ~Fixture() { dmLCA = nullptr; }
};

Fixture &TheFixture()
{
    // Built on the first call, which comes from a benchmark before its timing loop, so the
    // preparation is not measured and the application object already exists.
    static Fixture f;
    return f;
}

// The module filled with the document of that many elements (0: the sample).
void Fill(TdmReportLCA &module, Fixture &f, int elements)
{
    TLCACalcOptions options;
    options.calcVersion = TLCACalcVersion::verMECO2023;
    options.dataVersion = TLCADataVersion::datKBOB2022v62;
    // The key must be 0, 50 or 500: operator[] would insert an empty document for another count
    // without any error.
    module.PrepareReport(f.xml[elements], true, 1, 3, 0, true, true, TLCANorm::cnFreeCh, options);
}

void BM_ReportToPdf(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    // One module serves all passes of a run, so its construction is not timed. Each pass writes to
    // the same path, for example bench_50.pdf.
    TdmReportLCA module;
    const QString file = f.tmp.filePath(QStringLiteral("bench_%1.pdf").arg(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        Fill(module, f, int(state.range(0)));
        ExportReportPdf(module.Prepared(), file);
        pages = module.Prepared().PageCount();
    }
    // Set after the loop: the counters describe the last pass and are not summed over the
    // iterations.
    state.counters["pages"] = pages;
    state.counters["unknown"] = double(module.frLCAMinergieECO().UnknownReferences().size());
    // The temporary folder goes at exit, so this variable can name a folder that receives the PDF.
    // QFile::copy does not replace an existing file: an earlier PDF of the same name stays.
    if (!qEnvironmentVariableIsEmpty("VARNOK_BENCH_KEEP"))
        QFile::copy(file,
                    QDir(qEnvironmentVariable("VARNOK_BENCH_KEEP")).filePath(QFileInfo(file).fileName()));
}
BENCHMARK(BM_ReportToPdf)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The fill and the layout, without the PDF.
void BM_ReportPrepare(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    TdmReportLCA module;
    for (auto _ : state) {
        Fill(module, f, int(state.range(0)));
        benchmark::DoNotOptimize(module.Prepared().PageCount());
    }
}
BENCHMARK(BM_ReportPrepare)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Moves the standard paths to Qt's test locations, away from the user's own settings and data.
    // It stands before the benchmarks so that the fixture is built under it.
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
