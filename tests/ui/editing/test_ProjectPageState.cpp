// Which tabs, groups and controls of the project page show and are usable,
// by analysis mode, norm, content, project type and versions, and the tiles
// of the home tab; the elements-folder page's switches.

#include "PagesFixture.h"

#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PhysicsOptionsTab.h"
#include "ui/editing/QuickLCAOptions.h"

#include "common/widgets/NumericEdit.h"
#include "project/Meteos.h"
#include "project/PirdEnergy.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace
{
// Reads the tab's own visibility flag, since a page that is not the current tab counts as hidden
// in Qt even when its tab can be chosen. A QTabWidget keeps its pages in an inner stacked widget,
// so the tab widget is the page's grandparent. The page needs a parent; if the grandparent is no
// tab widget, the answer is false.
bool TabShown(QWidget *page)
{
    auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
    return tabs && tabs->isTabVisible(tabs->indexOf(page));
}

// One row of the table below: the fields up to Quick are written to the project, the rest are what
// the page must then show. Rows are filled by position, so a field added or moved here has to be
// added or moved in every row.
struct StateCase {
    const char *Name;
    TLCANorm Norm;
    TPirdMode Mode;
    TPirdContent Content;
    TPirdProjectType Type;
    TLCACalcVersion Calc;
    TLCADataVersion Data;
    bool Quick;
    // Expectations.
    const char *Sheet; // pcOptionsLCA's sheet
    bool BLSEdit;      // edBLS shown (else laBLS with the period)
    // Compared with laBLS in every row, even where the label is hidden behind the edit, which is
    // why the rows with a user period still carry "0".
    const char *Period;
    // Also stands for its opposite: the excavation and ZNHElements tabs are expected exactly when
    // this is false.
    bool RenovTab;
    // Narrower than RenovTab: the two renovation rows differ only in data version, and the KBOB
    // 2012 one expects the tab without this box.
    bool RenovDist;
    // Depends on the engine among other things: "free user period" and "free old engine" differ
    // only in calculation version, and verMECO2021 gives true where verMECO2018 gives false.
    bool Machine; // excavation machine and mode usable
    bool LCATab;
    bool PHBGlobal;
    bool QuickChoice;
};

class ProjectPageStateTest : public PagesTest
{
};
} // namespace

// Runs every row through the same project and page, so it also checks that a state set by one row
// is undone by the next.
TEST_F(ProjectPageStateTest, RulesByNormModeContentTypeAndVersions)
{
    using N = TLCANorm;
    using M = TPirdMode;
    using C = TPirdContent;
    using T = TPirdProjectType;
    using CV = TLCACalcVersion;
    using DV = TLCADataVersion;
    const StateCase cases[] = {
        // The Luxembourg certificate shows even with the quick calculation on.
        {"lux quick", N::cnLux, M::modECO, C::contBuilding, T::prjNew, CV::verMECO2021, DV::datLux2016, true,
         "tsLenoz", false, "30", false, false, false, true, false, false},
        {"minergie new", N::cnMinergieEco, M::modPHBECO, C::contBuilding, T::prjNew, CV::verMECO2023,
         DV::datKBOB2022v62, false, "tsLCAStd", false, "60", false, false, true, true, true, true},
        {"minergie quick", N::cnMinergieEco, M::modECO, C::contBuilding, T::prjNew, CV::verMECO2023,
         DV::datKBOB2022v62, true, "tsLCAQuick", false, "60", false, false, true, true, false, true},
        {"free user period", N::cnFreeCh, M::modECO, C::contBuilding, T::prjNew, CV::verMECO2021,
         DV::datKBOB2016, false, "tsLCAStd", true, "0", false, false, true, true, false, false},
        // ÖKOBAUDAT is after KBOB 2014 but before KBOB 2016.
        {"free renov okobaudat", N::cnFreeCh, M::modECO, C::contBuilding, T::prjRenov, CV::verMECO2021,
         DV::datOko2016, false, "tsLCAStd", true, "0", true, true, false, true, false, false},
        {"free renov kbob 2012", N::cnFreeCh, M::modECO, C::contBuilding, T::prjRenov, CV::verMECO2021,
         DV::datKBOB2012, false, "tsLCAStd", true, "0", true, false, false, true, false, false},
        {"free old engine", N::cnFreeCh, M::modECO, C::contBuilding, T::prjNew, CV::verMECO2018,
         DV::datKBOB2016, false, "tsLCAStd", true, "0", false, false, false, true, false, false},
        {"dgnb", N::cnDGNB, M::modECO, C::contBuilding, T::prjNew, CV::verMECO2023, DV::datKBOB2022v62, false,
         "tsLCAStd", false, "50", false, false, true, true, false, false},
        {"physics only", N::cnMinergieEco, M::modPHB, C::contElems, T::prjNew, CV::verMECO2023,
         DV::datKBOB2022v62, false, "tsLCAStd", false, "60", false, false, false, false, true, false},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPirdProject &p = Project();
        // All seven inputs are written for each row, because the project is shared and a value
        // left out would carry over from the row before.
        p.LCACalcNorm = c.Norm;
        p.Mode = c.Mode;
        p.Content = c.Content;
        p.ProjectType = c.Type;
        p.LCACalcOpts.calcVersion = c.Calc;
        p.LCACalcOpts.dataVersion = c.Data;
        p.LCACalcOpts.useQuickCalc = c.Quick;
        // The widgets are read only after this call; changing the project's fields does not by
        // itself update the page here.
        Pages->UpdateProjectPage(Host);
        TLCAOptionsTab &lca = *Pages->LCATab;
        EXPECT_EQ(lca.pcOptionsLCA->currentWidget()->objectName(), QString::fromLatin1(c.Sheet));
        // isHidden() tells whether the widget itself was hidden, while isVisible() would also be
        // false when a parent or the window is not on screen. The checks on single widgets in
        // these tests rely on this.
        EXPECT_EQ(!lca.edBLS->isHidden(), c.BLSEdit);
        EXPECT_EQ(lca.laBLS->isHidden(), c.BLSEdit);
        EXPECT_EQ(lca.laBLS->text(), QString::fromLatin1(c.Period));
        TLCAQuickSheet &quick = *lca.tsLCAQuick;
        // The quick sheet's tabs are checked in every row, also when another sheet is current, so
        // their state must be kept up to date regardless of the sheet on show.
        EXPECT_EQ(TabShown(quick.ts__ECORenovation), c.RenovTab);
        EXPECT_EQ(TabShown(quick.ts__Excavation), !c.RenovTab);
        EXPECT_EQ(TabShown(quick.ts__ZNHElements), !c.RenovTab);
        EXPECT_EQ(!quick.ck__LCAquickRenovDist->isHidden(), c.RenovDist);
        EXPECT_EQ(!quick.ck__LCAquickRenovProd->isHidden(), c.RenovTab);
        EXPECT_EQ(lca.tsLCAStd->cbLCAexcavMachine->isEnabled(), c.Machine);
        EXPECT_EQ(lca.tsLCAStd->rb__LCAExcavSpec->isEnabled(), c.Machine);
        EXPECT_EQ(TabShown(Pages->LCATab), c.LCATab);
        // The physics tab is expected in all modes, even pure modECO; only its global parameters
        // group comes and goes with the mode.
        EXPECT_TRUE(TabShown(Pages->PhysicsTab));
        EXPECT_EQ(!Pages->PhysicsTab->gb__GlobalPArams->isHidden(), c.PHBGlobal);
        EXPECT_EQ(!lca.rg__QuickCalc->isHidden(), c.QuickChoice);
    }
}

// Moves one project through three norms in turn. What an earlier step sets, such as the floor
// areas and later the transport choice, stays in force for the following ones.
TEST_F(ProjectPageStateTest, TargetsPhotovoltaicsAndZoneChoicesFollowTheNorm)
{
    TPirdProject &p = Project();
    p.Mode = TPirdMode::modECO;
    p.LCACalcNorm = TLCANorm::cn2000W;
    // Category 5 is empty and category 1 has 120, so the food shop box must be shown but disabled,
    // while the occupancy box is enabled.
    p.setCatFloorArea(5, 0);
    p.setCatFloorArea(1, 120);
    Pages->UpdateProjectPage(Host);
    TLCAOptionsTab &lca = *Pages->LCATab;
    EXPECT_FALSE(lca.cbLimits__1->isHidden());
    EXPECT_FALSE(lca.cb__PVAutoConsoMode->isHidden());
    EXPECT_FALSE(lca.ck__IsFoodShop->isHidden());
    EXPECT_FALSE(lca.ck__IsFoodShop->isEnabled()) << "no shop area";
    EXPECT_TRUE(lca.ck__IsHabitPrescripOccup->isEnabled());
    EXPECT_EQ(lca.laBldMecoZones->text(), Tr(QStringLiteral("Only2040Zones"), QStringLiteral("2040")));
    EXPECT_FALSE(lca.bbTransportEditor->isEnabled());

    p.LCACalcNorm = TLCANorm::cnFreeCh;
    // Only the user transport choice makes the editor button usable; the step above, without it,
    // expects the button disabled.
    p.LCACalcOpts.useTransport = TLCATransportType::LCATransportUser;
    Pages->UpdateProjectPage(Host);
    EXPECT_TRUE(lca.cbLimits__1->isHidden());
    EXPECT_TRUE(lca.ck__IsFoodShop->isHidden());
    EXPECT_TRUE(lca.laBldMecoZones->isHidden());
    EXPECT_TRUE(lca.bbTransportEditor->isEnabled());
    EXPECT_TRUE(lca.ck__UseLoss->isEnabled());

    p.LCACalcNorm = TLCANorm::cnMinergieEco;
    Pages->UpdateProjectPage(Host);
    // The same box was enabled under the free norm just before, so this shows that the norm change
    // alone locks it.
    EXPECT_FALSE(lca.ck__UseLoss->isEnabled());
    // The list marks of the dictionary text become dashes on the label.
    EXPECT_FALSE(lca.laBldMecoZones->text().contains(QLatin1String("<li>")));
    EXPECT_TRUE(lca.laBldMecoZones->text().contains(QLatin1Char('-')));
}

TEST_F(ProjectPageStateTest, TilesShowTheStatusOfEachPart)
{
    TPirdProject &p = Project();
    p.Mode = TPirdMode::modECO;
    p.Content = TPirdContent::contBuilding;
    p.LCACalcNorm = TLCANorm::cnFreeCh;
    THomeTab &home = *Pages->HomeTab;
    const QColor silver(192, 192, 192), coral(255, 127, 80), green(144, 238, 144);
    // A widget's palette answers for its current state, so for a disabled panel this reads the
    // disabled colour group. The tile's colour therefore has to be set for that group too.
    const auto colour = [](const TTile &t) { return t.Panel->palette().color(QPalette::Window); };

    // All three sizes zero give a silver, disabled tile; all three positive give green; anything
    // between gives coral. So 5 x 0 x 0 is started but incomplete, and 5 x -1 x 3 is coral because
    // a negative size does not count as entered properly. The empty case comes second, so the tile
    // must also go back from enabled to disabled.
    const struct {
        double L, W, H;
        QColor Colour;
        bool Enabled;
    } excavations[] = {
        {5, 0, 0, coral, true}, {0, 0, 0, silver, false}, {5, 4, 3, green, true}, {5, -1, 3, coral, true}};
    for (const auto &e : excavations) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 x %3").arg(e.L).arg(e.W).arg(e.H).toStdString());
        p.ExcavLength = e.L;
        p.ExcavWidth = e.W;
        p.ExcavHeight = e.H;
        Pages->UpdateProjectPage(Host);
        EXPECT_EQ(colour(home.Excavation), e.Colour);
        EXPECT_EQ(home.Excavation.Panel->isEnabled(), e.Enabled);
        EXPECT_EQ(home.Excavation.Image->isEnabled(), e.Enabled);
        // Holds for the empty excavation as well: missing data disables the tile but does not hide
        // it.
        EXPECT_FALSE(home.Excavation.Panel->isHidden());
    }

    // A technical installation with nothing entered: silver, disabled, its
    // add button shown; the energy tile has no add button.
    for (TTile *t : home.TecTiles()) {
        SCOPED_TRACE(t->Panel->objectName().toStdString());
        EXPECT_FALSE(t->Panel->isHidden());
        EXPECT_EQ(colour(*t), silver);
        EXPECT_FALSE(t->Panel->isEnabled());
        EXPECT_FALSE(t->Add->isHidden());
        // Qt disables the children of a disabled widget, so this can hold only while the add
        // button is not inside the panel.
        EXPECT_TRUE(t->Add->isEnabled()) << "the add button stays usable beside a disabled panel";
    }
    // Add may be null, so code that walks over the tiles has to test it first, as the loop below
    // does.
    EXPECT_EQ(home.EnergyConso.Add, nullptr);

    // Building physics alone: only the envelope tile.
    p.Mode = TPirdMode::modPHB;
    Pages->UpdateProjectPage(Host);
    EXPECT_FALSE(home.ThermalEnvelope.Panel->isHidden());
    for (const TTile *t : {&home.InternalElements, &home.ElementsNH, &home.EnergyConso, &home.Excavation,
                           &home.TecProduction}) {
        EXPECT_TRUE(t->Panel->isHidden()) << t->Panel->objectName().toStdString();
        if (t->Add) {
            EXPECT_TRUE(t->Add->isHidden());
        }
    }
    EXPECT_TRUE(home.sbNorm->isHidden());
}

// Checks two separate reasons for hiding the tile: a norm without these works on a building, then
// a norm that has them on a project of elements only.
TEST_F(ProjectPageStateTest, ExcavationTileNeedsTheNormsPreparatoryWorks)
{
    TPirdProject &p = Project();
    p.Mode = TPirdMode::modECO;
    p.Content = TPirdContent::contBuilding;
    p.LCACalcNorm = TLCANorm::cnLux; // no preparatory works
    Pages->UpdateProjectPage(Host);
    EXPECT_TRUE(Pages->HomeTab->Excavation.Panel->isHidden());
    EXPECT_TRUE(Pages->LCATab->tsLCAStd->gbProj__Excavations->isHidden());
    p.Content = TPirdContent::contElems;
    // The free norm shows the tile for a building in the test above, so here the content alone
    // must hide it.
    p.LCACalcNorm = TLCANorm::cnFreeCh;
    Pages->UpdateProjectPage(Host);
    EXPECT_TRUE(Pages->HomeTab->Excavation.Panel->isHidden());
}

// Covers the norm and version pairs first, then the humidity reference that overrides them, then
// the altitude difference, and last a missing station.
TEST_F(ProjectPageStateTest, AltitudeRowsFollowTheNormAndTheStation)
{
    TPirdProject &p = Project();
    // A local copy: edits to it reach the project only through setCalcoptions, which must
    // therefore come before each page update.
    TPirdCalcOptions o = p.calcoptions();
    // The station is dereferenced further down for its altitude, so the test stops here if there
    // is none.
    ASSERT_NE(o.meteo, nullptr);
    TPhysicsOptionsTab &phb = *Pages->PhysicsTab;
    const struct {
        TPirdNorm Norm;
        TPirdNormVersion Version;
        bool Shown;
    } rows[] = {{TPirdNorm::pirdnorm_SIA, TPirdNormVersion::unVerOld, true},
                {TPirdNorm::pirdnorm_ISO, TPirdNormVersion::unVer2014, true},
                {TPirdNorm::pirdnorm_ISO, TPirdNormVersion::unVerOld, false},
                {TPirdNorm::pirdnorm_SIA, TPirdNormVersion::unVer2014, false}};
    for (const auto &r : rows) {
        o.NormForCalc = r.Norm;
        o.NormVersion = r.Version;
        // Kept at a reference other than rt2005, which would show the altitude rows whatever the
        // norm and version.
        o.Humref = QStringLiteral("SIA2028");
        p.setCalcoptions(o);
        Pages->UpdateProjectPage(Host);
        EXPECT_EQ(!phb.enAltitude->isHidden(), r.Shown);
        EXPECT_EQ(!phb.ck__ChangeMeteoFromAltitude->isHidden(), r.Shown);
    }
    // The options still hold the last row of the table, SIA with unVer2014, for which the altitude
    // was hidden. Only the new reference can bring it back.
    o.Humref = QStringLiteral("rt2005");
    p.setCalcoptions(o);
    Pages->UpdateProjectPage(Host);
    EXPECT_FALSE(phb.enAltitude->isHidden()) << "RT2005 in any case";

    // With the building at the station's own altitude there is no difference to correct for, so
    // the box is disabled; 100 more enables it.
    o.BldAltitude = o.meteo->Altitude();
    p.setCalcoptions(o);
    Pages->UpdateProjectPage(Host);
    EXPECT_FALSE(phb.ck__ChangeMeteoFromAltitude->isEnabled());
    EXPECT_FALSE(phb.laAltitude->text().isEmpty());
    o.BldAltitude += 100;
    p.setCalcoptions(o);
    Pages->UpdateProjectPage(Host);
    EXPECT_TRUE(phb.ck__ChangeMeteoFromAltitude->isEnabled());

    // Without a station the labels are empty and nothing fails.
    o.meteo = nullptr;
    p.setCalcoptions(o);
    Pages->UpdateProjectPage(Host);
    EXPECT_TRUE(phb.laAltitude->text().isEmpty());
    EXPECT_TRUE(phb.laReference->text().isEmpty());
    // The building's altitude still has the 100 added above, so it is the missing station that
    // disables the box.
    EXPECT_FALSE(phb.ck__ChangeMeteoFromAltitude->isEnabled());
}

TEST_F(ProjectPageStateTest, WithoutProjectNothingChanges)
{
    Pages->UpdateProjectPage(Host);
    const bool before = TabShown(Pages->LCATab);
    Host.Project = nullptr;
    // This mode hides the LCA tab when a project is set, so a page that still applied it would
    // change the result compared below.
    Project().Mode = TPirdMode::modPHB;
    Pages->UpdateProjectPage(Host);
    EXPECT_EQ(TabShown(Pages->LCATab), before);
}

TEST_F(ProjectPageStateTest, ElementsFolderSwitchesFollowTheMode)
{
    // The elements folder page as the result pages make it.
    QWidget *folder = Host.InfoSheet(QStringLiteral("tsElementsFolder"));
    // The folder is the parent of the widgets made here and so owns them; the two pages get their
    // owner from addTab.
    auto *tabs = new QTabWidget(folder);
    auto *phbTab = new QWidget;
    phbTab->setObjectName(QStringLiteral("tsElementsFolder__PHB"));
    auto *lcaTab = new QWidget;
    lcaTab->setObjectName(QStringLiteral("tsElementsFolder__Ecobilan"));
    tabs->addTab(phbTab, QStringLiteral("PHB"));
    tabs->addTab(lcaTab, QStringLiteral("LCA"));
    // The update call receives only the host, so the boxes are known to it by object name; these
    // names must match the ones it looks for.
    const auto box = [folder](const char *name, bool checked) {
        auto *c = new QCheckBox(folder);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(checked);
        return c;
    };
    QCheckBox *byM2 = box("ckElemsFolder__ImpactsByM2SRE", false);
    QCheckBox *total = box("ckElemsFolder__Total2", false);
    QCheckBox *manuf = box("ckElemsFolder__Manufacturing", true);
    QCheckBox *transport = box("ckElemsFolder__Transport", false);
    auto *imManuf = new QLabel(folder);
    imManuf->setObjectName(QStringLiteral("imElemsFolderManufacturing"));
    auto *imTransport = new QLabel(folder);
    imTransport->setObjectName(QStringLiteral("imElemsFolderTransport"));

    Project().Mode = TPirdMode::modPHB;
    Pages->UpdateFolderPagesState(Host);
    // Index 0 is the physics page and 1 the LCA page, from the order of the addTab calls.
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_TRUE(byM2->isHidden());

    Project().Mode = TPirdMode::modECO;
    Pages->UpdateFolderPagesState(Host);
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_FALSE(byM2->isHidden());
    EXPECT_TRUE(manuf->isEnabled());
    EXPECT_FALSE(imManuf->isHidden());
    EXPECT_TRUE(imTransport->isHidden()) << "its box is not checked";

    // The total replaces the separate stages: their boxes are disabled and the manufacturing image
    // disappears although its box stays checked.
    total->setChecked(true);
    Pages->UpdateFolderPagesState(Host);
    EXPECT_FALSE(manuf->isEnabled());
    EXPECT_FALSE(transport->isEnabled());
    EXPECT_TRUE(imManuf->isHidden());
}

// The window's page area at its usual size (1280 pixels, the project tree
// beside it) is a little over 800 pixels wide: the LCA tab's contents, on
// each of its sheets, and the home tab's tiles must fit it.
TEST_F(ProjectPageStateTest, LCATabAndTilesFitThePageArea)
{
    constexpr int PageArea = 800;
    Fill();
    TLCAOptionsTab &t = *Pages->LCATab;
    auto *body = t.findChild<QWidget *>(QStringLiteral("paLCAOptions"));
    ASSERT_NE(body, nullptr);
    // The minimum size hint is the least width the layout asks for, so a value above the page area
    // means the contents would not fit.
    EXPECT_LE(body->minimumSizeHint().width(), PageArea);
    // Each sheet is measured by itself, so a failure names the one that is too wide. The casts
    // give the list's entries one common type.
    for (QWidget *sheet :
         {static_cast<QWidget *>(t.tsLCAStd), static_cast<QWidget *>(t.tsLCAQuick), t.tsLenoz})
        EXPECT_LE(sheet->minimumSizeHint().width(), PageArea) << sheet->objectName().toStdString();
    // The area grid is as wide as its columns, so none is cut or scrolled.
    QTableWidget *areas = t.gdAffectations;
    // The frame takes room on both sides of the grid, in addition to the columns.
    int columns = 2 * areas->frameWidth();
    // Column 1 is measured by what its contents need, the others by their present width. The cast
    // is needed because QTableView makes sizeHintForColumn protected while its base class has it
    // public; the call is virtual and still reaches the table's version.
    for (int c = 0; c < areas->columnCount(); ++c)
        columns +=
            c == 1 ? static_cast<QAbstractItemView *>(areas)->sizeHintForColumn(c) : areas->columnWidth(c);
    // With the horizontal scroll bar switched off, a narrower grid would cut off columns with no
    // way to reach them.
    EXPECT_GE(areas->minimumWidth(), columns);
    EXPECT_EQ(areas->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A tile's caption wraps within the tile's smallest width.
    const TTile &nh = Pages->HomeTab->ElementsNH;
    EXPECT_EQ(nh.Image->text(), QStringLiteral("Eléments en zone non chauffée"));
    EXPECT_LE(nh.Image->minimumSizeHint().width(), nh.Panel->minimumWidth());
}
