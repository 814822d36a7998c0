// The climate line of the sample's construction report names the altitude
// it prints: the sample takes its climate from the station without altitude
// correction, so the line gives the station's altitude and says so.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "results/ReportModelsModule.h"

#include "common/HostSlot.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace
{

// Prints the material report into a recording preview and returns the texts of the last document's
// "meMeteo" views; the list is empty when no document was shown.
QStringList MeteoLines(TProgramEnvironment &env)
{
    // Declared before the scoped host, so it is destroyed after it and outlives its installation
    // as the preview.
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    env.Form().Results().PrepareReportModels(env.Form());
    TReportChecks all;
    for (TReportCheck c : {TReportCheck::RepConstr, TReportCheck::RepHum, TReportCheck::RepModUDyn,
                           TReportCheck::RepModDeph, TReportCheck::RepModLCA, TReportCheck::RepPIRDFirst})
        all.insert(c);
    ReportModelsModule()->ShowPirdMaterialReport(all);
    return shown.Documents.empty() ? QStringList()
                                   : ViewTexts(shown.Documents.back(), QStringLiteral("meMeteo"));
}

} // namespace

// Runs the same check in two languages, the expected label changing with the language index.
TEST(ConstructionReportAltitude, TheClimateLineNamesTheStationsAltitude)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const struct {
        int lang;
        const char *label;
    } languages[] = {{0, "Altitude de la station: 556 m"}, {2, "Altitude of the station: 556 m"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.lang);
        ASSERT_TRUE(SwitchProgramLanguage(env.Form(), l.lang));
        env.OpenSample();
        const QStringList lines = MeteoLines(env);
        // Without this, an empty list would skip the loop below and the test would pass with
        // nothing checked.
        ASSERT_FALSE(lines.isEmpty()) << "no climate line printed";
        for (const QString &line : lines) {
            // The label must close the line, which pins figure and unit together; what precedes it
            // is left free.
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(l.label))) << qPrintable(line);
            // Both words are refused in both languages, so a label left in the other language
            // fails too.
            EXPECT_FALSE(line.contains(QStringLiteral("ouvrage")) ||
                         line.contains(QStringLiteral("building")))
                << qPrintable(line);
        }
    }
    // The loop ends on language 2, and the environment is a shared instance that would keep it.
    EXPECT_TRUE(SwitchProgramLanguage(env.Form(), 0));
}
