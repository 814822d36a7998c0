// The figures of the sample's LCA report as the print command makes it,
// over the whole life (totals above a million) and per year, with NRE and
// UBP: every table's rows add up to its printed total as far as they are
// printed, and no figure shows a decimal its indicator does not have. The
// document on the clipboard keeps its short form. The LCA figures of the
// construction report keep to their indicator's digits too.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"
#include "results/dmReportLCA.h"

#include "common/HostSlot.h"
#include "core/dmTormeli.h"
#include "meImpacts/LCAFormat.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

// A printed figure read back: its value and the decimals it shows.
struct Figure {
    QString text;
    double value = 0;
    int decimals = 0;
};

Figure Read(const QString &text, QChar decimalPoint)
{
    Figure f{text};
    const QString plain = PlainNumber(text, decimalPoint);
    const int point = int(plain.indexOf(QLatin1Char('.')));
    f.decimals = point < 0 ? 0 : int(plain.size()) - point - 1;
    f.value = plain.toDouble();
    return f;
}

// What each indicator view printed, in order over the pages.
std::map<QString, std::vector<Figure>> Figures(const TReportDocument &doc, QChar decimalPoint)
{
    static const QRegularExpression figure(QStringLiteral("^(meGlob(Imp|Tot)\\d|meLimV_.*|.*_[vt][12])$"));
    std::map<QString, std::vector<Figure>> out;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            if (figure.match(item.ViewName).hasMatch()) {
                const QString text = PrimitiveText(item, 1, doc.PageCount()).trimmed();
                if (!text.isEmpty())
                    out[item.ViewName].push_back(Read(text, decimalPoint));
            }
    return out;
}

} // namespace

TEST(PrintedLCAFigures, TotalsAreTheSumsOfTheirRowsAndNoFigureShowsDecimalsItHasNot)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    const TIndPos nre = 1, ubp = 4;
    const TKeptReportOptions kept;

    for (const int unitType : {3, 1}) {
        SCOPED_TRACE(unitType == 3 ? "whole life" : "per year");
        TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
        opts.indicator1 = nre;
        opts.indicator2 = ubp;
        opts.unitType = unitType;
        dmTormeli->ReportServices().SetReportOpts(opts);
        const std::size_t before = shown.Documents.size();
        ASSERT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
        ASSERT_EQ(shown.Documents.size(), before + 1)
            << qPrintable(env.Form().Messages.join(QLatin1Char('|')));
        const QString point = dmReportLCA->frLCAMinergieECO().Locale.decimalPoint();
        const auto figures = Figures(shown.Documents.back(), point.isEmpty() ? QLatin1Char('.') : point[0]);
        ASSERT_FALSE(figures.empty());

        // The indicator of a view and its digits.
        const auto positionOf = [&](const QString &view) -> TIndPos {
            if (view.startsWith(QLatin1String("meGlob")))
                return view.right(1).toInt();
            if (view.startsWith(QLatin1String("meLimV_")))
                return view.endsWith(QLatin1String("_ind2")) ? ubp : nre;
            return view.endsWith(QLatin1Char('1')) ? nre : ubp;
        };
        for (const auto &[view, list] : figures)
            for (const Figure &f : list)
                EXPECT_LE(f.decimals, IndicatorDigits(positionOf(view)))
                    << qPrintable(view) << " prints " << qPrintable(f.text);

        // Each total against its rows.
        const auto check = [&](const QString &rowsView, const QString &totalView) {
            const auto rows = figures.find(rowsView);
            const auto total = figures.find(totalView);
            if (total == figures.end())
                return 0;
            EXPECT_NE(rows, figures.end()) << qPrintable(totalView) << " prints without rows";
            if (rows == figures.end())
                return 0;
            EXPECT_EQ(total->second.size(), 1u) << qPrintable(totalView);
            double sum = 0;
            for (const Figure &f : rows->second)
                sum += f.value;
            // Each printed row and the total are rounded at the last digit
            // shown: they differ by at most half a unit each.
            const double unit = std::pow(10.0, -IndicatorDigits(positionOf(totalView)));
            EXPECT_LE(std::abs(sum - total->second.front().value),
                      unit * 0.5 * double(rows->second.size() + 1))
                << qPrintable(totalView) << " prints " << qPrintable(total->second.front().text)
                << " over rows adding up to " << sum;
            return 1;
        };
        int tables = 0;
        for (int k = 1; k <= 4; ++k)
            tables += check(QStringLiteral("meGlobImp%1").arg(k), QStringLiteral("meGlobTot%1").arg(k));
        for (const char *band : {"baPrepWork", "baEnvs", "baInternal", "baNhElements", "baTechnical"})
            for (const char *k : {"1", "2"})
                tables += check(QLatin1String(band) + QStringLiteral("_v") + QLatin1String(k),
                                QLatin1String(band) + QStringLiteral("_t") + QLatin1String(k));
        EXPECT_GE(tables, 8) << "the global results and the detailed lists";

        // Over the whole life the sample's total is above a million: the
        // report prints it to the last kWh, the document on the clipboard
        // keeps its three significant digits.
        const auto total = figures.find(QStringLiteral("meGlobTot1"));
        ASSERT_NE(total, figures.end());
        if (unitType == 3) {
            EXPECT_GT(total->second.front().value, 999999);
            const QRegularExpressionMatch kept = QRegularExpression(QStringLiteral("<NRE>([^<]*)</NRE>"))
                                                     .match(QGuiApplication::clipboard()->text());
            ASSERT_TRUE(kept.hasMatch());
            EXPECT_TRUE(kept.captured(1).contains(QLatin1String("E+"))) << qPrintable(kept.captured(1));
        }
    }
}

TEST(PrintedLCAFigures, TheConstructionReportsLCAFiguresHaveTheirIndicatorsDigits)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    env.Form().Results().PrepareReportModels(env.Form());
    ReportModelsModule()->ShowPirdMaterialReport({TReportCheck::RepConstr, TReportCheck::RepModLCA});
    ASSERT_FALSE(shown.Documents.empty());
    const TReportDocument &doc = shown.Documents.back();
    const QString point = ReportModelsModule()->frModels().Locale.decimalPoint();
    static const QRegularExpression lca(QStringLiteral("^meLCA(kbob|manuf|layManuf|layKBOB)([1-4])$"));
    int figures = 0;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items) {
            const QRegularExpressionMatch m = lca.match(item.ViewName);
            const QString text = PrimitiveText(item, 1, doc.PageCount()).trimmed();
            if (!m.hasMatch() || text.isEmpty() || text == QLatin1String("-"))
                continue;
            ++figures;
            EXPECT_FALSE(text.contains(QLatin1Char('E')))
                << qPrintable(item.ViewName) << " prints " << qPrintable(text);
            const Figure f = Read(text, point.isEmpty() ? QLatin1Char('.') : point[0]);
            EXPECT_LE(f.decimals, IndicatorDigits(m.captured(2).toInt()))
                << qPrintable(item.ViewName) << " prints " << qPrintable(text);
        }
    EXPECT_GT(figures, 8) << "the sample's constructions and their layers";
}
