// What the pages give the result pages: the display switches that only
// redraw, the elements table's texts, the numeric grid's colours, and the
// display options command.

#include "PagesFixture.h"

#include "ui/editing/ResultDisplay.h"

#include "meImpacts/LCAStatus.h"
#include "project/PirdEnergy.h"
#include "project/PirdTechnical.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

namespace
{
class ResultDisplayTest : public PagesTest
{
};
} // namespace

TEST(ResultDisplay, ElementsTableTexts)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const struct {
        int Type;
        double Udyn, Capa;
        const char *Name, *UdynText, *CapaText;
    } rows[] = {
        {0, 0.12345, 45.5, "Mur", "0.123", "45.5"},
        {1, 0.1, 12, "Toiture", "0.1", "12"},
        {3, 0.5, 10, "Fenêtre", "-", "-"},
        {6, 0.0004, 0, "Plancher intérieur", "0", "0"},
        {2, 1.9999, 100.25, "Plancher", "2", "100.25"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Type);
        const TElementDisplayTexts t = ElementsTableDisplayTexts(r.Type, r.Udyn, r.Capa);
        EXPECT_EQ(t.typeName, QString::fromUtf8(r.Name));
        EXPECT_EQ(t.udyn_str, QString::fromLatin1(r.UdynText));
        EXPECT_EQ(t.capatherm_str, QString::fromLatin1(r.CapaText));
    }
    EXPECT_TRUE(ElementsTableDisplayTexts(9, 1, 1).typeName.isEmpty());
    QLocale::setDefault(saved);
}

TEST(ResultDisplay, NumericGridRowColours)
{
    const QColor face(212, 208, 200);
    const struct {
        int Row;
        const char *Hex;
    } rows[] = {{1, "e5e9ff"},  {4, "e5e9ff"},  {5, "c5cfff"},  {6, "ffe7e5"},
                {12, "ffe7e5"}, {13, "ffd0cb"}, {14, "d2ffd1"}, {19, "d2ffd1"},
                {20, "b9ffb7"}, {21, "ffe5a7"}, {22, "ffffff"}};
    EXPECT_EQ(ProjLCANumRowColor(0, face), face);
    for (const auto &r : rows)
        EXPECT_EQ(ProjLCANumRowColor(r.Row, face), ColorFromHex(QString::fromLatin1(r.Hex))) << r.Row;
    EXPECT_EQ(ColorFromHex(QStringLiteral("e5e9ff")), QColor(0xe5, 0xe9, 0xff));
}

TEST_F(ResultDisplayTest, BuildingLCASwitchesRedrawOnly)
{
    // The building LCA page's controls as the result pages make them.
    QWidget *page = Host.InfoSheet(QStringLiteral("tsProjectLCA"));
    auto *byM2 = new QCheckBox(page);
    byM2->setObjectName(QStringLiteral("ckProj__ImpactsByM2SRE"));
    auto *manufacturing = new QCheckBox(page);
    manufacturing->setObjectName(QStringLiteral("ck__Manufacturing"));
    manufacturing->setChecked(true);
    auto *image = new QLabel(page);
    image->setObjectName(QStringLiteral("imManufacturing"));
    auto *grid = new QTableWidget(23, 5, page);
    grid->setObjectName(QStringLiteral("gdProjLCANum"));
    Fill();
    // Connected once, however often the page is filled.
    Fill();

    byM2->click();
    EXPECT_EQ(Host.Results.Calls, QStringList{QStringLiteral("RefreshProjectLCA")});
    Host.Results.Calls.clear();
    manufacturing->click();
    EXPECT_TRUE(image->isHidden());
    EXPECT_EQ(Host.Results.Calls, QStringList{QStringLiteral("DrawProjectLifeCycleCharts")});
    manufacturing->click();
    EXPECT_FALSE(image->isHidden());
    EXPECT_FALSE(Project().GetModified());
    EXPECT_NE(dynamic_cast<TProjLCANumDelegate *>(grid->itemDelegate()), nullptr);
}

TEST_F(ResultDisplayTest, DisplayOptionsRedrawTheFocusedResults)
{
    Fill();
    Host.Current = Host.InfoSheet(QStringLiteral("tsProjectLCA"));
    Pages->EditLCADisplayOptions();
    EXPECT_EQ(Host.Results.Calls,
              (QStringList{QStringLiteral("EditPrefs"), QStringLiteral("RefreshProjectLCA(recalc)")}));
    EXPECT_TRUE(Host.Calls.contains(QStringLiteral("legendColors")));

    Host.Results.Calls.clear();
    Host.Current = nullptr;
    Host.Focused = Project().energy();
    Pages->EditLCADisplayOptions();
    EXPECT_EQ(Host.Results.Calls,
              (QStringList{QStringLiteral("EditPrefs"), QStringLiteral("RefreshEnergyLCA")}));
    Host.Results.Calls.clear();
    Host.Focused = Project().TecPV();
    Pages->EditLCADisplayOptions();
    EXPECT_EQ(Host.Results.Calls,
              (QStringList{QStringLiteral("EditPrefs"), QStringLiteral("RefreshTechnicalLCA")}));
}
