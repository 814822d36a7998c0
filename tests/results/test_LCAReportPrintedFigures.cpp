// The LCA report document of the sample written for the printed report:
// the same document as the one kept and exchanged, but each indicator figure
// is the engine's value at its indicator's digits, where the kept document
// shortens figures above a million to three significant digits.

#include "ReportXmlFixture.h"

#include "common/StrUtils.h"
#include "meImpacts/LCAFormat.h"

#include <cmath>
#include <functional>

namespace
{

class LCAReportPrintedFiguresTest : public ReportXmlFixture
{
};

// Two texts of the same place: equal, or two forms of one figure.
void ExpectSameFigure(const QString &where, const QString &kept, const QString &printed, QStringList &changed)
{
    if (kept == printed)
        return;
    double k = 0, p = 0;
    ASSERT_TRUE(TryStrToFloatInv(kept, k) && TryStrToFloatInv(printed, p))
        << qPrintable(where) << ": " << qPrintable(kept) << " / " << qPrintable(printed);
    EXPECT_FALSE(printed.contains(QLatin1Char('E'))) << qPrintable(where) << ": " << qPrintable(printed);
    // The kept form has three significant digits.
    EXPECT_LE(std::abs(k - p), std::abs(p) * 0.005 + 0.5) << qPrintable(where);
    changed << where;
}

void Compare(const XmlElement &kept, const XmlElement &printed, const QString &path, QStringList &changed)
{
    ASSERT_EQ(kept.name(), printed.name()) << qPrintable(path);
    ExpectSameFigure(path, kept.value(), printed.value(), changed);
    ASSERT_EQ(kept.attributeCount(), printed.attributeCount()) << qPrintable(path);
    for (qsizetype i = 0; i < kept.attributeCount(); ++i) {
        ASSERT_EQ(kept.attributes()[i].name, printed.attributes()[i].name) << qPrintable(path);
        ExpectSameFigure(path + QLatin1Char('@') + kept.attributes()[i].name, kept.attributes()[i].value,
                         printed.attributes()[i].value, changed);
    }
    ASSERT_EQ(kept.childCount(), printed.childCount()) << qPrintable(path);
    for (qsizetype i = 0; i < kept.childCount(); ++i)
        Compare(*kept.child(i), *printed.child(i), path + QLatin1Char('/') + kept.child(i)->name(), changed);
}

} // namespace

TEST_F(LCAReportPrintedFiguresTest, ThePrintedDocumentDiffersOnlyInThePrecisionOfItsFigures)
{
    const TLCABuilding &building = CalculatedSample();
    for (const int unitType : {3, 1}) {
        SCOPED_TRACE(unitType);
        TLCAReportXmlContext printedContext = Context();
        printedContext.printedFigures = true;
        const QString kept = Write(building, project->LCACalcNorm, project->LCACalcOpts, true, unitType);
        const QString printed = LCABuildingToReportXML(building, project->LCACalcNorm, project->LCACalcOpts,
                                                       1, 0, true, unitType, printedContext);
        const auto keptDoc = Parse(kept), printedDoc = Parse(printed);
        ASSERT_TRUE(keptDoc->root() && printedDoc->root());
        QStringList changed;
        Compare(*keptDoc->root(), *printedDoc->root(), QStringLiteral("LCAreport"), changed);

        // Whole life: the NRE total is above a million; the kept document
        // says 1.15E+06, the printed one the engine's value to its digit.
        const double divisor = unitType == 3 ? 1 : building.input.lifeSpan;
        const double nre = building.output.impTotal[1] / divisor;
        const QString keptNre = keptDoc->root()->findPath(u"results/NRE")->value();
        const QString printedNre = printedDoc->root()->findPath(u"results/NRE")->value();
        EXPECT_LE(std::abs(StrToFloatInv(printedNre) - nre), 0.05 + 1e-9) << qPrintable(printedNre);
        if (unitType == 3) {
            ASSERT_GT(nre, 999999);
            EXPECT_TRUE(keptNre.contains(QLatin1String("E+"))) << qPrintable(keptNre);
            EXPECT_TRUE(changed.contains(QStringLiteral("LCAreport/results/NRE")));
        } else {
            EXPECT_EQ(keptNre, printedNre) << "below a million both forms agree";
        }
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('|')));
    }
}
