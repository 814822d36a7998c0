// The report engine on the LCA report document of a project, up to the PDF
// file: the sample project, and generated projects of 50 and 500 elements
// built on the constructions of the sample. The definition walks what the
// LCA report prints: the element rows, then each family of construction
// models with its sections and layers (windows with their parts).

#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "common/SimpleXml.h"
#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "results/LCAReportXml.h"
#include "results/ReportDatasets.h"
#include "results/ReportEngine.h"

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

// The element rows of the document, every group after the other.
class TElementRows : public IReportDataSource
{
  public:
    void Load(const XmlDocument &doc)
    {
        FRows.clear();
        if (XmlElement *elements = doc.root()->children(u"elements").value(0))
            for (XmlElement *group : elements->children())
                for (XmlElement *row : group->children(u"element"))
                    FRows.push_back(row);
    }
    QString Name() const override { return QStringLiteral("dfElements"); }
    void First() override { FPos = 0; }
    void Next() override { ++FPos; }
    void Prior() override { --FPos; }
    bool Eof() const override { return FPos < 0 || FPos >= int(FRows.size()); }
    QVariant Value(const QString &field) const override
    {
        if (Eof())
            return QString();
        return FRows[size_t(FPos)]->attributeValue(field, QString());
    }

  private:
    std::vector<XmlElement *> FRows;
    int FPos = 0;
};

TReportView &Cell(TReportBand &band, const QString &name, double x, double w, const QString &text,
                  const QString &format = QString())
{
    TReportView &v = band.AddMemo(name, QRectF(x, 0, w, 4.5), text);
    v.Font.SizePt = 8;
    v.DisplayFormat = format;
    if (!format.isEmpty())
        v.Alignment = Qt::AlignRight | Qt::AlignTop;
    return v;
}

// The report over the documents of one project.
struct TBenchReport {
    TLCAReportDatasets Datasets;
    TElementRows Elements;
    TReport Report;

    explicit TBenchReport(const QString &xml)
    {
        Datasets.Load(xml);
        Elements.Load(Datasets.Document());
        for (IReportDataSource *s : Datasets.Sources())
            Report.SetDataSource(s->Name(), s);
        Report.SetDataSource(Elements.Name(), &Elements);
        Report.ReportName = QStringLiteral("LCA");
        Report.Page.MarginsMm = QMarginsF(20, 20, 20, 20);
        Report.Locale = QLocale(QStringLiteral("fr_CH"));
        TReportBand &head = Report.AddBand(TReportBandKind::PageHeader, QStringLiteral("PageHeader1"), 10);
        head.AddMemo(QStringLiteral("mmTitle"), QRectF(0, 0, 120, 6), QStringLiteral("Bilan LCA")).Font.Bold =
            true;
        head.AddMemo(QStringLiteral("mmDate"), QRectF(120, 0, 50, 6), QStringLiteral("[DATE]")).Alignment =
            Qt::AlignRight | Qt::AlignTop;
        head.AddView(TReportViewKind::Line, QStringLiteral("l"), QRectF(0, 7, 170, 0));
        TReportBand &foot = Report.AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 8);
        foot.AddMemo(QStringLiteral("mmPage"), QRectF(0, 2, 170, 5),
                     QStringLiteral("page [PAGE#] de [TotalPages#]"))
            .Alignment = Qt::AlignRight | Qt::AlignTop;

        TReportBand &el = Report.AddData(QStringLiteral("Elements"), 5, QStringLiteral("dfElements"));
        TReportBand &elHead = el.AddHeader(QStringLiteral("ElementsHeader"), 6);
        elHead.ReprintOnNewPage = true;
        Cell(elHead, QStringLiteral("h1"), 0, 100, QStringLiteral("Élément")).Font.Bold = true;
        Cell(elHead, QStringLiteral("h2"), 100, 30, QStringLiteral("Surface")).Font.Bold = true;
        Cell(elHead, QStringLiteral("h3"), 130, 40, QStringLiteral("Impact")).Font.Bold = true;
        Cell(el, QStringLiteral("e1"), 0, 100, QStringLiteral("[dfElements.\"name\"]")).WordWrap = false;
        Cell(el, QStringLiteral("e2"), 100, 30, QStringLiteral("[dfElements.\"area\"]"),
             QStringLiteral("#,##0.##"));
        Cell(el, QStringLiteral("e3"), 130, 40, QStringLiteral("[dfElements.\"IND1\"]"),
             QStringLiteral("%2.2n"));

        for (const char *family : {"Env", "Int", "Door"}) {
            const QString f = QLatin1String(family);
            TReportBand &m = Report.AddData(QStringLiteral("Mod") + f, 7, QStringLiteral("dfLCAMod") + f);
            m.PrintIfDetailEmpty = true;
            Cell(m, f + QStringLiteral("m1"), 0, 170,
                 QStringLiteral("[dfLCAMod%1.\"display\"] [dfLCAMod%1.\"typ\"] [dfLCAMod%1.\"against\"]")
                     .arg(f))
                .Font.Bold = true;
            TReportBand &s =
                m.AddDetail(QStringLiteral("Sec") + f, 5, QStringLiteral("dfLCAMod%1Sections").arg(f));
            s.PrintIfDetailEmpty = true;
            Cell(s, f + QStringLiteral("s1"), 4, 120, QStringLiteral("[dfLCAMod%1Sections.\"name\"]").arg(f));
            Cell(s, f + QStringLiteral("s2"), 124, 46,
                 QStringLiteral("[dfLCAMod%1Sections.\"areaPercent\"]").arg(f));
            TReportBand &l =
                s.AddDetail(QStringLiteral("Lay") + f, 4.5, QStringLiteral("dfLCAMod%1Layers").arg(f));
            Cell(l, f + QStringLiteral("l1"), 8, 92, QStringLiteral("[dfLCAMod%1Layers.\"nameGui\"]").arg(f))
                .WordWrap = false;
            Cell(l, f + QStringLiteral("l2"), 100, 20,
                 QStringLiteral("[dfLCAMod%1Layers.\"lifespan\"]").arg(f));
            for (int i = 1; i <= 2; ++i)
                Cell(l, f + QStringLiteral("l%1").arg(2 + i), 100 + 25 * i, 25,
                     QStringLiteral("[dfLCAMod%1Layers.\"imp%2\"]").arg(f).arg(i),
                     QStringLiteral("#,##0.###"));
        }
        TReportBand &w = Report.AddData(QStringLiteral("ModWin"), 7, QStringLiteral("dfLCAModWindow"));
        w.PrintIfDetailEmpty = true;
        Cell(w, QStringLiteral("w1"), 0, 170, QStringLiteral("[dfLCAModWindow.\"display\"]")).Font.Bold =
            true;
        for (const char *part : {"Frame", "Glazing", "Shutter"}) {
            const QString p = QStringLiteral("dfLCAModWindow") + QLatin1String(part);
            TReportBand &b = w.AddDetail(QLatin1String(part), 4.5, p);
            Cell(b, p + QStringLiteral("1"), 8, 92, QStringLiteral("[%1.\"nameGui\"]").arg(p)).WordWrap =
                false;
            Cell(b, p + QStringLiteral("2"), 100, 30, QStringLiteral("[%1.\"areaPercent\"]").arg(p));
            Cell(b, p + QStringLiteral("3"), 130, 40, QStringLiteral("[%1.\"imp1\"]").arg(p),
                 QStringLiteral("#,##0.###"));
        }
    }
};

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
        dmLCA = &dm;
        host.lcaData = &dm;
        materials = std::make_unique<TMaterialList>(
            tmp.path(), [](const QString &, const QString &text) { return text; }, tmp.filePath("user"));
        host.materialList = materials.get();

        auto sample = std::make_unique<TPirdProject>();
        host.project = sample.get();
        try {
            sample->LoadProject(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")));
            xml[0] = Document(*sample, lca);
            TPirdProjectGenOptions opts;
            opts.mode = TPirdMode::modECO;
            opts.groups = 0;
            opts.energyVectorId = QStringLiteral("{B6EAB89A-FC73-6D33-4E58-18205243B5A7}");
            for (TPirdElem *e : sample->ElementsList())
                if (auto *item = dynamic_cast<TPirdItem *>(e))
                    opts.constructionIds << item->ConsOrVariationId();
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
            error = QString::fromUtf8(e.what());
        }
        host.project = nullptr;
    }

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
    static Fixture f;
    return f;
}

void BM_ReportToPdf(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    TBenchReport report(f.xml[int(state.range(0))]);
    const QString file = f.tmp.filePath(QStringLiteral("bench_%1.pdf").arg(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        const TReportDocument doc = PrepareReport(report.Report);
        ExportReportPdf(doc, file);
        pages = doc.PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["unknown"] = double(report.Report.UnknownReferences().size());
    if (!qEnvironmentVariableIsEmpty("VARNOK_BENCH_KEEP"))
        QFile::copy(file,
                    QDir(qEnvironmentVariable("VARNOK_BENCH_KEEP")).filePath(QFileInfo(file).fileName()));
}
BENCHMARK(BM_ReportToPdf)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The layout alone, without the PDF.
void BM_ReportPrepare(benchmark::State &state)
{
    Fixture &f = TheFixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    TBenchReport report(f.xml[int(state.range(0))]);
    for (auto _ : state) {
        const TReportDocument doc = PrepareReport(report.Report);
        benchmark::DoNotOptimize(doc.PageCount());
    }
}
BENCHMARK(BM_ReportPrepare)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
