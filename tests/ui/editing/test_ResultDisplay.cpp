// What the pages give the result pages: the numeric grid's colours, and
// the display options command.

#include "PagesFixture.h"

#include "ui/editing/ResultDisplay.h"

#include "meImpacts/LCAStatus.h"
#include "project/PirdEnergy.h"
#include "project/PirdTechnical.h"

#include <QCheckBox>
#include <QTableWidget>

namespace
{
// Checks the row colours of the building LCA grid and what the display options command refreshes.
// The grid tests compare ProjLCANumRowColor with expected hex colours and make sure that filling
// the pages installs one drawing delegate on a grid found on the host's sheet. The command tests
// set the host's current sheet or focused object, run the command, and read the recorded calls in
// order.
class ResultDisplayTest : public PagesTest
{
};
} // namespace

TEST(ResultDisplay, NumericGridRowColours)
{
    // Row 0 has no colour of its own and returns this face colour, which the caller passes in.
    const QColor face(212, 208, 200);
    // The rows sit at the edges of each colour band: 1 and 4 share a colour, 5 changes it, 6
    // starts the next band.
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

TEST_F(ResultDisplayTest, TheBuildingNumericGridIsDrawnInItsRowColours)
{
    // The building LCA page's grid as the result pages make it; its
    // switches are theirs.
    QWidget *page = Host.InfoSheet(QStringLiteral("tsProjectLCA"));
    auto *byM2 = new QCheckBox(page);
    // The object names tie these widgets to the page, so they are set before the fill.
    byM2->setObjectName(QStringLiteral("ckProj__ImpactsByM2SRE"));
    auto *grid = new QTableWidget(23, 5, page);
    grid->setObjectName(QStringLiteral("gdProjLCANum"));
    Fill();
    auto *delegate = dynamic_cast<TProjLCANumDelegate *>(grid->itemDelegate());
    EXPECT_NE(delegate, nullptr);
    // Once, however often the page is filled.
    Fill();
    // The same pointer after a second fill shows that the delegate is reused, not replaced.
    EXPECT_EQ(grid->itemDelegate(), delegate);
    byM2->click();
    EXPECT_TRUE(Host.Results.Calls.isEmpty());
    EXPECT_FALSE(Project().GetModified());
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
    // With no current sheet, the focused object alone decides which refresh follows EditPrefs.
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
