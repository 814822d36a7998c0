// The LCA report document of the sample written for the printed report:
// the same document as the one kept and exchanged, but each indicator figure
// is the engine's value at its indicator's digits, where the kept document
// shortens figures above a million to three significant digits. The element
// report prints its figures at their digits too.

#include "ReportTestTexts.h"
#include "ReportXmlFixture.h"

#include "common/HostSlot.h"
#include "common/StrUtils.h"
#include "meImpacts/LCAFormat.h"
#include "results/ReportEngine.h"
#include "results/dmReportLCA.h"

#include <QFile>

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

namespace
{

class DocumentShown : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override { Document = document; }
    TReportDocument Document;
};

QString ReadData(const QString &rel)
{
    QFile f(TestDataPath(rel));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The element report prints its figures at their indicator's digits too: a
// value its document writes in the short exponent form is no exception.
TEST_F(LCAReportPrintedFiguresTest, TheElementReportPrintsItsFiguresAtTheirDigits)
{
    TLCACalcOptions o;
    o.calcVersion = TLCACalcVersion::verMECO2023;
    o.dataVersion = TLCADataVersion::datKBOB2022v62;
    Connect(TLCANorm::cnFreeCh, o);
    QString xml = ReadData(QStringLiteral("results/lcareportelement_wall.xml"));
    for (const auto &[from, to] : {std::pair{"GWP_kbob=\"0.06\"", "GWP_kbob=\"4.5E-03\""},
                                   std::pair{"UBP_kbob=\"379\"", "UBP_kbob=\"379.4\""},
                                   std::pair{"GWP_kbob=\"0.97\"", "GWP_kbob=\"9.66E-01\""}}) {
        ASSERT_TRUE(xml.contains(QLatin1String(from))) << from;
        xml.replace(QLatin1String(from), QLatin1String(to));
    }
    DocumentShown shown;
    const TScopedHost<IReportPreview> installed(shown);
    TdmReportLCA module;
    module.frLCAPird().Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    module.ShowPirdReport(xml);
    const TReportDocument &doc = shown.Document;
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("me_gwp_kbob")), QStringList{QStringLiteral("0.97")});
    EXPECT_EQ(PrintedTexts(doc, QStringLiteral("me_nre_kbob")), QStringList{QStringLiteral("4.3")});
    const QStringList gwp = PrintedTexts(doc, QStringLiteral("me_gwp_k"));
    const QStringList ubp = PrintedTexts(doc, QStringLiteral("me_ubp_k"));
    ASSERT_GE(gwp.size(), 2);
    ASSERT_GE(ubp.size(), 2);
    EXPECT_EQ(gwp[0], QStringLiteral("0")) << "4.5E-03 at two decimals";
    EXPECT_EQ(ubp[1], QStringLiteral("379"));
}
