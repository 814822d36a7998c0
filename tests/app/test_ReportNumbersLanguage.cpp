// The numbers a report's fill writes as text before the report engine sees
// them take the forms of the language the report is printed in, as the
// engine's own do, whatever the machine's locale: on a German machine
// ("," before the decimals, "." between the thousands) the sample's
// construction report prints its layers, sections, condensation table,
// climate line and LCA figures, and the LCA report its gauges and figures,
// with "." before the decimals and the language's thousands separator.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "support/ScopedLocale.h"

#include "results/ReportChart.h"

#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "project/PirdProject.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// In the dialog, every part of the construction report, and GWP (whose
// gauges show a decimal) as the LCA report's indicator.
void ChooseAllPartsAndGWP(QWidget &dialog)
{
    for (const char *part : {"ck__JustHumid", "ck__JustUDyn", "ck__JustLCA", "ck__JustDeph"})
        if (auto *check = dialog.findChild<QCheckBox *>(QLatin1String(part)))
            check->setChecked(true);
    if (auto *indicators = dialog.findChild<QListWidget *>(QStringLiteral("lbIndicators")))
        for (int i = 0; i < indicators->count(); ++i)
            indicators->item(i)->setCheckState(
                indicators->item(i)->text().endsWith(QLatin1String("(GWP)")) ? Qt::Checked : Qt::Unchecked);
}

// The texts of the views whose names match, in print order.
QStringList TextsOf(const TReportDocument &doc, const QRegularExpression &views)
{
    QStringList texts;
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TReportPrimitive &item : doc.Pages[size_t(p)].Items)
            if (views.match(item.ViewName).hasMatch())
                texts << (item.Kind == TReportPrimitive::TKind::Html
                              ? item.Html
                              : PrimitiveText(item, p + 1, doc.PageCount()).trimmed());
    return texts;
}

// The labels of the gauges the report prints.
QStringList GaugeLabels(const TReportDocument &doc)
{
    QStringList labels;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            if (const auto *gauge = dynamic_cast<const TGaugeReportChart *>(item.Chart.get()))
                for (const TChartSeries &series : gauge->Spec().series)
                    for (const TChartPoint &point : series.points)
                        if (!point.label.isEmpty() && point.label != QLatin1String("1"))
                            labels << point.label;
    return labels;
}

// A number as the language writes it: "." before the decimals; with
// `grouped`, the language's separator between the thousands ("," in
// English, "'" otherwise), else none.
QRegularExpression LanguageNumber(int lang, bool grouped)
{
    const QString thousands = lang == 2 ? QStringLiteral(",") : QStringLiteral("'");
    const QString integer = grouped ? QStringLiteral("\\d{1,3}(?:") + thousands + QStringLiteral("\\d{3})*")
                                    : QStringLiteral("\\d+");
    return QRegularExpression(QStringLiteral("^-?") + integer +
                              QStringLiteral("(?:\\.\\d+)?(?:E[-+]?\\d+)?$"));
}

// Each text that is a number is one of the language's; answers how many
// have decimals.
int CheckNumbers(const QStringList &texts, const QRegularExpression &number, const char *what)
{
    static const QRegularExpression looksNumeric(
        QStringLiteral("^[-+]?[\\d.,'\u00a0 ]*\\d[\\d.,'\u00a0 ]*$"));
    int withDecimals = 0;
    for (const QString &text : texts) {
        if (!looksNumeric.match(text).hasMatch())
            continue;
        EXPECT_TRUE(number.match(text).hasMatch()) << what << " prints " << qPrintable(text);
        if (text.contains(QLatin1Char('.')))
            ++withDecimals;
    }
    return withDecimals;
}

// No number written with a decimal comma within a text, where a decimal
// comma is no form of the language: "0,035" in "λ 0,035 W/(m·K)".
void CheckNoDecimalComma(const QStringList &texts, int lang, const char *what)
{
    // English groups its thousands with a comma: three digits follow it.
    static const QRegularExpression decimalComma(QStringLiteral("\\d,\\d"));
    static const QRegularExpression englishGroup(QStringLiteral("\\d,\\d{3}(?!\\d)"));
    for (const QString &text : texts) {
        QString rest = text;
        if (lang == 2)
            rest.remove(englishGroup);
        EXPECT_FALSE(rest.contains(decimalComma)) << what << " prints " << qPrintable(text);
    }
}

} // namespace

TEST(ReportNumbersLanguage, NumbersFormattedBeforeTheEngineFollowThePrintingLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const TKeptReportOptions kept;
    TRecordingPreview preview;
    const TScopedHost<IReportPreview> installed(preview);
    // The construction report's numbers its fill writes as text, and the
    // LCA figures its engine writes grouped.
    const QRegularExpression preformatted(
        QStringLiteral("^(meLambda0|meR|meSd|meSecRT|meSecRTcor|meSecRsi|meGl[ab]\\d+|meSecureFactor)$"));
    const QRegularExpression inTexts(
        QStringLiteral("^(meMeteo|meOtherInfos|meRsi|meRse|meDUg|meSectionName)$"));
    const QRegularExpression constructionLCA(QStringLiteral("^meLCA(kbob|manuf|layManuf|layKBOB)[1-4]$"));
    const QRegularExpression lcaFigures(QStringLiteral("^(meGlob(Imp|Tot)\\d|meLimV_.*|.*_[vt][12])$"));

    for (const int lang : {0, 1, 2, 3}) {
        SCOPED_TRACE(lang);
        form.meOptionsLangAnyClick(lang);
        env.OpenSample();
        // Both reports are offered: building physics and LCA.
        dmTormeli->project()->Mode = TPirdMode::modPHBECO;

        preview.Documents.clear();
        ASSERT_TRUE(PrintChoosing(env, kConstructionReportType, ChooseAllPartsAndGWP))
            << "the selection dialog did not come or refused the choice";
        ASSERT_FALSE(preview.Documents.empty()) << qPrintable(form.Messages.join(QLatin1Char('|')));
        const TReportDocument construction = preview.Documents.back();
        const QStringList values = TextsOf(construction, preformatted);
        EXPECT_GT(CheckNumbers(values, LanguageNumber(lang, false), "the construction report"), 5)
            << qPrintable(values.join(QLatin1Char('|')));
        CheckNoDecimalComma(TextsOf(construction, inTexts), lang, "the construction report");
        const QStringList lca = TextsOf(construction, constructionLCA);
        EXPECT_GT(CheckNumbers(lca, LanguageNumber(lang, true), "the construction report's LCA"), 0)
            << qPrintable(lca.join(QLatin1Char('|')));

        // Under Minergie-ECO the LCA report sets the building against its
        // target and limit in gauges.
        TPirdProject *project = dmTormeli->project();
        project->LCACalcNorm = TLCANorm::cnMinergieEco;
        project->LCACalcOpts.threshold = TLCAThreshold::limMinergieEco;
        project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        dmTormeli->ConnectLCALibrary();
        preview.Documents.clear();
        ASSERT_TRUE(PrintChoosing(env, kLCAReportType, ChooseAllPartsAndGWP))
            << "the selection dialog did not come or refused the choice";
        ASSERT_FALSE(preview.Documents.empty()) << qPrintable(form.Messages.join(QLatin1Char('|')));
        const TReportDocument report = preview.Documents.back();
        const QStringList gauges = GaugeLabels(report);
        EXPECT_GT(CheckNumbers(gauges, LanguageNumber(lang, false), "a gauge"), 0)
            << qPrintable(gauges.join(QLatin1Char('|')));
        const QStringList figures = TextsOf(report, lcaFigures);
        EXPECT_GT(CheckNumbers(figures, LanguageNumber(lang, true), "the LCA report"), 0)
            << qPrintable(figures.join(QLatin1Char('|')));
    }
    form.meOptionsLangAnyClick(0);
    env.OpenSample();
}
