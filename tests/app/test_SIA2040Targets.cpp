// The 2000-watt targets of the sample house, through the window, under a
// calculation version that reckons NRE in MJ (2018) and under those that
// reckon it in kWh (2021, 2023), with either edition of SIA 2040: the
// "Valeurs cibles" sheet shows the targets in the unit of the results, the
// unit of the "Tableau" tab, at the values the SIA 2040 tables give (worked
// by hand here); its thumb and the building's statuses turn where the
// building passes its target; the printed LCA report and the document it
// is printed from hold the targets the sheet shows.

#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "results/TargetCharts.h"
#include "results/ui/GaugeWidgets.h"
#include "results/ui/ProjectLCAPage.h"
#include "results/ui/ResultsPages.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"

#include "common/HostSlot.h"
#include "common/StrUtils.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"
#include "support/TypedCell.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{

using CV = TLCACalcVersion;
using TH = TLCAThreshold;

struct TTargetCase {
    CV version;
    TLCADataVersion data; // one whose tables the program ships
    TH edition;
    const char *unit; // the unit NRE is reckoned in
    // NRE targets per m² and year of construction and operation.
    double construction, operation;
    // GWP's, the same in every version.
    double gwpConstruction, gwpOperation;
};

// The sample's reference area is its 160 m² of new housing (zone 1), the
// first category of the SIA 2040 tables: 2011 edition NRE 110 and 200 MJ,
// GWP 8.5 and 2.5 kg; 2017 edition NRE 30 and 60 kWh, GWP 9 and 3 kg.
constexpr double MJ = 3.6; // in a kWh
const TTargetCase kCases[] = {
    {CV::verMECO2018, TLCADataVersion::datKBOB2016, TH::limSIA2040_2011, "MJ", 110, 200, 8.5, 2.5},
    {CV::verMECO2018, TLCADataVersion::datKBOB2016, TH::limSIA2040_2017, "MJ", 30 * MJ, 60 * MJ, 9, 3},
    {CV::verMECO2021, TLCADataVersion::datKBOB2022, TH::limSIA2040_2011, "kWh", 110 / MJ, 200 / MJ, 8.5, 2.5},
    {CV::verMECO2021, TLCADataVersion::datKBOB2022, TH::limSIA2040_2017, "kWh", 30, 60, 9, 3},
    {CV::verMECO2023, TLCADataVersion::datKBOB2022v62, TH::limSIA2040_2011, "kWh", 110 / MJ, 200 / MJ, 8.5,
     2.5},
    {CV::verMECO2023, TLCADataVersion::datKBOB2022v62, TH::limSIA2040_2017, "kWh", 30, 60, 9, 3},
};

void PrintTo(const TTargetCase &c, std::ostream *os)
{
    *os << LCACalcVersionNames[c.version].toStdString() << ", " << LCAThresholdNames[c.edition].toStdString();
}

// A figure as the page or the report writes it, read back: the first
// number of the text.
double Number(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("-?[0-9][0-9']*(\\.[0-9]+)?"));
    const QRegularExpressionMatch m = figure.match(text);
    return m.hasMatch() ? m.captured().remove(QLatin1Char('\'')).toDouble() : std::nan("");
}

// The unit a text ends with: what its last brackets hold.
QString Unit(const QString &text)
{
    const qsizetype open = text.lastIndexOf(QLatin1Char('['));
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    return open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
}

void Choose(QComboBox *combo, int data)
{
    const int i = combo->findData(data);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << " does not offer " << data;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

TIndPos PosOf(const char *abr)
{
    TIndPos pos = 0;
    EXPECT_TRUE(dmLCA->GetPosOfInd(QLatin1String(abr), pos)) << abr;
    return pos;
}

class SIA2040Targets : public ::testing::TestWithParam<TTargetCase>
{
  protected:
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = nullptr;
    TProjectLCAPage *page = nullptr;
    bool perM2 = false, perYear = false;

    void SetUp() override
    {
        env.OpenSample();
        prj = dmTormeli->project();
        ASSERT_NE(prj, nullptr);
        page = &dynamic_cast<TResultsPages &>(form.Results()).ProjectLCAPage();
        perM2 = page->ckProj__ImpactsByM2SRE->isChecked();
        perYear = page->ckProj__ImpactsByYear->isChecked();
        form.Messages.clear();
        form.me__NormChangeClick(int(TLCANorm::cn2000W));
        ASSERT_EQ(prj->LCACalcNorm, TLCANorm::cn2000W);
        ChooseOptions(GetParam());
    }
    void TearDown() override
    {
        // The page's switches are the user's: as they were.
        if (page && page->ckProj__ImpactsByM2SRE->isChecked() != perM2)
            page->ckProj__ImpactsByM2SRE->click();
        if (page && page->ckProj__ImpactsByYear->isChecked() != perYear)
            page->ckProj__ImpactsByYear->click();
        env.OpenSample();
    }

    TLCAOptionsTab &LCATab()
    {
        TEditingPages &pages = EditingPages(form);
        EXPECT_TRUE(form.SelectTreeNode(prj, pnkElement));
        pages.pcProject->setCurrentWidget(pages.LCATab);
        return *pages.LCATab;
    }

    // The version, its data and the edition chosen on the project's LCA
    // options, as the user does.
    void ChooseOptions(const TTargetCase &c)
    {
        TLCAOptionsTab &tab = LCATab();
        Choose(tab.cbCalcVersion, Ord(c.version));
        Choose(tab.cbDataVersion, Ord(c.data));
        Choose(tab.cbLimits__1, Ord(c.edition));
        ASSERT_EQ(prj->LCACalcOpts.calcVersion, c.version);
        ASSERT_EQ(dmTormeli->LCAGetDataVersion(), c.data);
        ASSERT_EQ(prj->LCACalcOpts.threshold, c.edition);
    }

    // The floor area of the sample's housing typed into the areas by use.
    void TypeHousingArea(double m2)
    {
        QTableWidget &areas = *LCATab().gdAffectations;
        const QModelIndex cell = CellShowing(areas, FloatToStrInv(prj->getCatFloorArea(1)));
        ASSERT_TRUE(cell.isValid() && cell.column() == 2) << "the housing's area";
        const double typed = std::round(m2 * 10) / 10;
        ASSERT_TRUE(TypeIntoNumberCell(areas, cell, FloatToStrInv(typed)));
        ASSERT_DOUBLE_EQ(prj->getCatFloorArea(1), typed);
    }

    // The building's LCA page per m² and year, on its targets.
    void ShowTargets()
    {
        form.findChild<QAction *>(QStringLiteral("ac__PirdProjectLCA"))->trigger();
        if (!page->ckProj__ImpactsByM2SRE->isChecked())
            page->ckProj__ImpactsByM2SRE->click();
        if (!page->ckProj__ImpactsByYear->isChecked())
            page->ckProj__ImpactsByYear->click();
        page->pcProjLifeCycle->setCurrentWidget(page->tsProjLCAHome);
        WaitUntilDrawn(form);
    }

    // The housing's area that puts the building's NRE per m² and year at
    // share × its total target: the building's impacts do not follow the
    // area, its intensity does.
    void BringTo(double share)
    {
        const TTargetCase &c = GetParam();
        const TIndPos nre = PosOf("NRE");
        for (int turn = 0; turn < 3; ++turn) {
            const double total = prj->LCABuilding.output.impTotal[nre];
            ASSERT_GT(total, 0);
            TypeHousingArea(total / (prj->bls() * (c.construction + c.operation) * share));
            ShowTargets();
            const double shown = prj->LCABuilding.output.impTotal[nre] / (prj->bls() * prj->sRef());
            if (std::abs(shown / (c.construction + c.operation) - share) < 0.005)
                return;
        }
        FAIL() << "the building's NRE does not come near " << share << " of its target";
    }
};

TEST_P(SIA2040Targets, TheSheetShowsTheTargetsInTheUnitOfTheResultsAndTurnsAtThem)
{
    const TTargetCase &c = GetParam();
    const TIndPos nre = PosOf("NRE"), gwp = PosOf("GWP");
    ShowTargets();
    const QString unit = QString::fromLatin1(c.unit) + QStringLiteral("/m²an");
    // The "Tableau" tab reckons in that unit.
    EXPECT_EQ(Unit(page->gdProjLCANumModel->index(0, nre).data().toString()), unit);

    const struct {
        QLabel *label;
        double target;
        const char *unit;
    } labels[] = {
        {page->laLimit2040nreConst, c.construction, nullptr},
        {page->laLimit2040nreExpl, c.operation, nullptr},
        {page->laLimit2040nreTotal, c.construction + c.operation, nullptr},
        {page->laLimit2040gwpConst, c.gwpConstruction, "kg CO2-eq/m²an"},
        {page->laLimit2040gwpExpl, c.gwpOperation, "kg CO2-eq/m²an"},
        {page->laLimit2040gwpTotal, c.gwpConstruction + c.gwpOperation, "kg CO2-eq/m²an"},
    };
    for (const auto &l : labels) {
        SCOPED_TRACE(l.label->objectName().toStdString() + ": " + l.label->text().toStdString());
        EXPECT_NEAR(Number(l.label->text()), l.target, 0.05);
        EXPECT_EQ(Unit(l.label->text()), l.unit ? QString::fromUtf8(l.unit) : unit);
    }
    for (const TGaugeChartWidget *gauge : {page->tc2040nreConst, page->tc2040nreExpl, page->tc2040nreTot})
        EXPECT_EQ(Unit(gauge->Spec().title), unit) << gauge->Spec().title.toStdString();

    // Just under the total target, just over it: the thumb and the
    // building's statuses turn; construction and operation keep to their
    // own targets.
    for (const double share : {0.98, 1.02}) {
        SCOPED_TRACE(share < 1 ? "under the target" : "over the target");
        BringTo(share);
        const double shown = Number(page->tc2040nreTot->Spec().title);
        EXPECT_EQ(shown <= c.construction + c.operation, share < 1) << shown;
        EXPECT_EQ(page->imThumbs2040_NRE->State(), share < 1 ? thUpGreen : thDownRed);
        const TLCAOutput &out = prj->LCABuilding.output;
        const double perM2Year = prj->bls() * prj->sRef();
        const TLCAStatus under = TLCAStatus::LCAgreen, over = TLCAStatus::LCAred;
        EXPECT_EQ(out.status[nre].global, share < 1 ? under : over);
        const double embodied = Number(page->tc2040nreConst->Spec().title);
        EXPECT_EQ(out.status[nre].mat, embodied <= c.construction ? under : over) << embodied;
        const double operation = out.impEnergy.impTotal[nre] / perM2Year;
        EXPECT_EQ(out.status[nre].expl, operation <= c.operation ? under : over) << operation;
        // GWP, where it stands.
        const double gwpTotal = out.impTotal[gwp] / perM2Year;
        EXPECT_EQ(page->imThumbs2040_GWP->State(),
                  gwpTotal <= c.gwpConstruction + c.gwpOperation ? thUpGreen : thDownRed);
        EXPECT_EQ(out.status[gwp].global, gwpTotal <= c.gwpConstruction + c.gwpOperation ? under : over);
    }
    EXPECT_TRUE(form.Messages.isEmpty()) << form.Messages.join(u'|').toStdString();
}

// The LCA report of NRE and GWP per m² and year, printed through the menu:
// its evaluation tables and the document on the clipboard hold the
// targets the sheet shows, in its unit.
TEST_P(SIA2040Targets, ThePrintedReportHoldsTheSheetsTargets)
{
    const TTargetCase &c = GetParam();
    ShowTargets();
    const TKeptReportOptions kept;
    const TReportDocument doc =
        PrintLCAReportPerM2AndYear(env, {QStringLiteral("NRE"), QStringLiteral("GWP")});
    ASSERT_GT(doc.PageCount(), 0);
    const QString document = QGuiApplication::clipboard()->text();

    const struct {
        const char *indicator;
        const char *suffix;
        QLabel *construction, *operation, *total;
        double targets[3];
    } tables[] = {
        {"NRE",
         "",
         page->laLimit2040nreConst,
         page->laLimit2040nreExpl,
         page->laLimit2040nreTotal,
         {c.construction, c.operation, c.construction + c.operation}},
        {"GWP",
         "_ind2",
         page->laLimit2040gwpConst,
         page->laLimit2040gwpExpl,
         page->laLimit2040gwpTotal,
         {c.gwpConstruction, c.gwpOperation, c.gwpConstruction + c.gwpOperation}},
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.indicator);
        const QString suffix = QLatin1String(t.suffix);
        EXPECT_EQ(ViewTexts(doc, QStringLiteral("meUnitLimit") + suffix),
                  QStringList{QLatin1Char('[') + Unit(t.total->text()) + QLatin1Char(']')});
        const struct {
            const char *view, *element;
            QLabel *label;
            double target;
        } rows[] = {{"meLim_limitMat1", "limitMat1_", t.construction, t.targets[0]},
                    {"meLim_limitExpl1", "limitExpl1_", t.operation, t.targets[1]},
                    {"meLim_limit1", "limit1_", t.total, t.targets[2]}};
        for (const auto &r : rows) {
            SCOPED_TRACE(r.view);
            const double onScreen = Number(r.label->text());
            EXPECT_NEAR(onScreen, r.target, 0.05) << r.label->text().toStdString();
            const QStringList printed = ViewTexts(doc, QLatin1String(r.view) + suffix);
            ASSERT_EQ(printed.size(), 1) << printed.join(u'|').toStdString();
            EXPECT_NEAR(PlainNumber(printed.front(), QLatin1Char('.')).toDouble(), onScreen, 0.051)
                << printed.front().toStdString() << " printed, " << r.label->text().toStdString() << " shown";
            const QRegularExpressionMatch inDocument =
                QRegularExpression(
                    QStringLiteral("<%1%2>([^<]*)<").arg(QLatin1String(r.element), t.indicator))
                    .match(document);
            ASSERT_TRUE(inDocument.hasMatch()) << r.element << t.indicator;
            EXPECT_NEAR(Number(inDocument.captured(1)), onScreen, 0.051)
                << inDocument.captured(1).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VersionsAndEditions, SIA2040Targets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TTargetCase> &info) {
                             const TTargetCase &c = info.param;
                             return (QStringLiteral("v") + LCACalcVersionTexts[c.version] +
                                     (c.edition == TH::limSIA2040_2011 ? QStringLiteral("_SIA2040_2011")
                                                                       : QStringLiteral("_SIA2040_2017")))
                                 .toStdString();
                         });

} // namespace
