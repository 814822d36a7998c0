// The climate line of the sample's construction report names the altitude
// it prints: the sample takes its climate from the station without altitude
// correction, so the line gives the station's altitude and says so.

#include "ProgramEnvironment.h"

#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"

#include "common/HostSlot.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace
{

class DocumentsShown : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override { Documents.push_back(document); }
    std::vector<TReportDocument> Documents;
};

QStringList MeteoLines(TProgramEnvironment &env)
{
    DocumentsShown shown;
    const TScopedHost<IReportPreview> installed(shown);
    env.Form().Results().PrepareReportModels(env.Form());
    TReportChecks all;
    for (TReportCheck c : {TReportCheck::RepConstr, TReportCheck::RepHum, TReportCheck::RepModUDyn,
                           TReportCheck::RepModDeph, TReportCheck::RepModLCA, TReportCheck::RepPIRDFirst})
        all.insert(c);
    ReportModelsModule()->ShowPirdMaterialReport(all);
    QStringList lines;
    if (shown.Documents.empty())
        return lines;
    const TReportDocument &doc = shown.Documents.back();
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            if (item.ViewName == QLatin1String("meMeteo"))
                lines << PrimitiveText(item, 1, doc.PageCount());
    return lines;
}

} // namespace

TEST(ConstructionReportAltitude, TheClimateLineNamesTheStationsAltitude)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const struct {
        int lang;
        const char *label;
    } languages[] = {{0, "Altitude de la station: 556 m"}, {2, "Altitude of the station: 556 m"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.lang);
        env.Form().meOptionsLangAnyClick(l.lang);
        QApplication::processEvents();
        env.OpenSample();
        const QStringList lines = MeteoLines(env);
        ASSERT_FALSE(lines.isEmpty()) << "no climate line printed";
        for (const QString &line : lines) {
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(l.label))) << qPrintable(line);
            EXPECT_FALSE(line.contains(QStringLiteral("ouvrage")) ||
                         line.contains(QStringLiteral("building")))
                << qPrintable(line);
        }
    }
    env.Form().meOptionsLangAnyClick(0);
    QApplication::processEvents();
}
