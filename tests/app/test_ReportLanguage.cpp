// A report prints its date and its numbers in the forms of the language the
// user prints it in, as they are written in Switzerland, whatever the
// machine's locale: a German report on an American machine reads
// "gedruckt am: 15.12.26", a French one groups its thousands "41'568.0".

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "support/ScopedLocale.h"

#include "common/Clock.h"
#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

struct TReportCase {
    int Lang;
    const char *Printed;    // the header's words before the date
    const char *DateFormat; // the short date of the language in Switzerland
    const char *Grouped;    // a number of thousands with one decimal
};
const TReportCase kReports[] = {
    {0, "imprimé le: ", "dd.MM.yy", "\\d'\\d{3}\\.\\d\\b"},
    {1, "gedruckt am: ", "dd.MM.yy", "\\d'\\d{3}\\.\\d\\b"},
    {2, "printed on: ", "dd/MM/yyyy", "\\d,\\d{3}\\.\\d\\b"},
    {3, "stampato il: ", "dd.MM.yy", "\\d'\\d{3}\\.\\d\\b"},
};

} // namespace

// The project LCA report and the construction report, printed in each
// language on a machine set to American English.
TEST(ReportLanguage, DatesAndNumbersFollowThePrintingLanguageNotTheMachine)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const ScopedLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    TRecordingPreview preview;
    const TScopedHost<IReportPreview> installed(preview);
    const QRegularExpression americanGrouping(QStringLiteral("\\d,\\d{3}\\.\\d\\b"));
    for (const TReportCase &c : kReports) {
        SCOPED_TRACE(c.Lang);
        form.meOptionsLangAnyClick(c.Lang);
        env.OpenSample();
        // Both reports are offered: building physics and LCA.
        dmTormeli->project()->Mode = TPirdMode::modPHBECO;
        const struct {
            const char *type, *header;
        } reports[] = {{kLCAReportType, "me__LCArep_PrintedOn"},
                       {kConstructionReportType, "Me__Report_Printedthe__0"}};
        for (const auto &report : reports) {
            SCOPED_TRACE(report.header);
            preview.Documents.clear();
            const QDate before = Clock().Now().date();
            ASSERT_TRUE(PrintChoosing(env, report.type)) << "the selection dialog did not come";
            const QDate after = Clock().Now().date();
            ASSERT_FALSE(preview.Documents.empty());
            const TReportDocument &doc = preview.Documents.back();
            const QString header = ViewTexts(doc, QLatin1String(report.header)).value(0);
            const QString format = QLatin1String(c.DateFormat);
            EXPECT_TRUE(header.startsWith(QString::fromUtf8(c.Printed) + before.toString(format)) ||
                        header.startsWith(QString::fromUtf8(c.Printed) + after.toString(format)))
                << header.toStdString();
            const QString machineDate = QLocale().toString(before, QLocale::ShortFormat);
            EXPECT_FALSE(header.contains(machineDate)) << header.toStdString();
        }
        // The LCA report's totals are grouped as the language writes them.
        preview.Documents.clear();
        ASSERT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
        ASSERT_FALSE(preview.Documents.empty());
        const QString all = DocumentTexts(preview.Documents.back()).join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QRegularExpression(QString::fromLatin1(c.Grouped)))) << all.toStdString();
        if (c.Lang != 2) {
            EXPECT_FALSE(all.contains(americanGrouping)) << all.toStdString();
        }
    }
    form.meOptionsLangAnyClick(0);
    env.OpenSample();
}
