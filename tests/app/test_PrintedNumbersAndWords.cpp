// Every text the sample's reports print, as the print command and the
// concrete calculator make them, in French and in German, over the whole
// life (the totals pass a million), and the same for the sample built a
// hundred times larger (areas and factors of five digits): every number
// reads as the language writes it, grouped in thousands and never as a
// power of ten, and no line breaks within a word.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "support/ReportLayoutCheck.h"

#include "ui/materials/ConcreteForm.h"

#include "common/HostSlot.h"
#include "common/LanguageLocale.h"
#include "core/dmTormeli.h"
#include "meImpacts/LCAEnum.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>

namespace
{

// Every part of the construction report: its condensation, dynamic and LCA
// tables too.
void ChooseAllParts(QWidget &dialog)
{
    for (const char *part : {"ck__JustHumid", "ck__JustUDyn", "ck__JustLCA", "ck__JustDeph"})
        if (auto *check = dialog.findChild<QCheckBox *>(QLatin1String(part)))
            check->setChecked(true);
}

// The printed lines of a document that hold a number of seven digits or
// more, grouped.
QStringList MillionsPrinted(const TReportDocument &doc, QChar thousands)
{
    const QRegularExpression millions(
        QStringLiteral("\\d{1,3}(?:%1\\d{3}){2,}").arg(QRegularExpression::escape(thousands)));
    QStringList out;
    for (int page = 0; page < doc.PageCount(); ++page)
        for (const TPrintedLine &l : PrintedLines(doc, page))
            if (millions.match(l.Text).hasMatch())
                out << l.Text;
    return out;
}

// The open project a hundred times larger: its elements, its floor areas
// and its technical installations.
void Enlarge(TPirdProject &project)
{
    for (TPirdElem *e : project.ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            item->area *= 100;
    for (int i = 0; i < TPirdProject::catFloorAreaCount; ++i)
        project.setCatFloorArea(i, project.getCatFloorArea(i) * 100);
    for (const TPirdTecType kind : EnumRange<TPirdTecType>())
        if (TPirdTechnical *technical = project.Technical(kind)) {
            for (int i = 0; i < technical->tecCount(); ++i)
                technical->GetPirdTec(i)->factor *= 100;
            for (int i = 0; i < technical->sysCount(); ++i) {
                TPirdSys *sys = technical->GetPirdSys(i);
                for (int category = 1; category <= int(TTecAreas().size()); ++category)
                    sys->SetArea(category, sys->GetArea(category) * 100);
            }
        }
}

} // namespace

TEST(PrintedNumbersAndWords, TheSamplesReportsInFrenchAndGerman)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TKeptReportOptions kept;
    TRecordingPreview preview;
    const TScopedHost<IReportPreview> installed(preview);

    for (const auto &[lang, large] :
         {std::pair{0, false}, std::pair{1, false}, std::pair{0, true}, std::pair{1, true}}) {
        SCOPED_TRACE(lang == 0 ? "French" : "German");
        SCOPED_TRACE(large ? "a hundred times larger" : "as it is");
        form.meOptionsLangAnyClick(lang);
        env.OpenSample();
        if (large)
            Enlarge(*dmTormeli->project());
        // Both reports are offered: building physics and LCA.
        dmTormeli->project()->Mode = TPirdMode::modPHBECO;
        // NRE and UBP over the whole life: the largest figures.
        TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
        opts.indicator1 = 1;
        opts.indicator2 = 4;
        opts.unitType = 3;
        dmTormeli->ReportServices().SetReportOpts(opts);

        preview.Documents.clear();
        ASSERT_TRUE(PrintChoosing(env, kConstructionReportType, ChooseAllParts))
            << "the selection dialog did not come or refused the choice";
        ASSERT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
        ASSERT_TRUE(InConcreteCalculator(env, [](TfmConcrete &calculator) {
            calculator.findChild<QPushButton *>(QStringLiteral("bb__Report"))->click();
        })) << "the concrete calculator did not open";
        ASSERT_EQ(preview.Documents.size(), 3u) << qPrintable(form.Messages.join(QLatin1Char('|')));

        const TNumberSeparators separators = LanguageNumberSeparators(lang);
        const char *const names[] = {"construction report", "LCA report", "concrete report"};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            const TReportDocument &doc = preview.Documents[i];
            ASSERT_GT(doc.PageCount(), 0);
            const QStringList faults = PrintedNumberFaults(doc, separators) + BrokenWordFaults(doc);
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
        }
        // The totals over the whole life print in the millions, grouped.
        EXPECT_FALSE(MillionsPrinted(preview.Documents[1], separators.Thousands).isEmpty());
    }
    form.meOptionsLangAnyClick(0);
    env.OpenSample();
}
