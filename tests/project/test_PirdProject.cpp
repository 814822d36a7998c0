/*
 * Checks the project object in memory, with no file read or written: its state when new, its
 * elements and groups, its floor areas and the options it hands on. The fixture sets up a fake
 * host, makes one project and registers it there; the tests then change that project and read it
 * back. Changes are followed through the modified flag. Some getters depend on the LCA norm or
 * version in force, so one stored value can read differently within a test.
 */
#include "PirdTestElems.h"
#include "support/FakeProjectHost.h"

#include "meImpacts/LCAZones.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <gtest/gtest.h>

namespace
{

// The company is put into the host before the project is made, because a new project is expected
// to carry the host's default author already.
class PirdProjectTest : public ::testing::Test
{
  protected:
    PirdProjectTest()
    {
        host.defaultAuthor.company = QStringLiteral("Bureau Nord");
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
    }

    // Declared before the project, so that it is destroyed after it.
    FakeProjectHost host;
    std::unique_ptr<TPirdProject> project;
};

} // namespace

TEST_F(PirdProjectTest, NewProjectInvariants)
{
    TPirdProject &p = *project;
    // The project is the root of its tree and gives itself as parent, so code that climbs by
    // Parent() must stop there and not wait for null.
    EXPECT_EQ(p.Parent(), &p);
    EXPECT_EQ(p.elemtype(), TPirdElemType::eltPirdProject);
    EXPECT_EQ(p.caption(), QStringLiteral("Projet"));
    EXPECT_EQ(p.ElementsCount(), 0);
    EXPECT_EQ(p.GroupsCount(), 0);
    EXPECT_FALSE(p.GetModified());
    EXPECT_TRUE(p.Filename.isEmpty());
    // -1 says that no file has been read or saved yet.
    EXPECT_EQ(p.FileHeader.FileVersion, -1);
    EXPECT_EQ(p.CreatedProgVersion, QStringLiteral("4.2 (build 17)"));
    EXPECT_EQ(p.CreatedDate, QStringLiteral("2024.03.05 14:07:09"));
    EXPECT_EQ(p.AuthorAddr.company, QStringLiteral("Bureau Nord"));

    // Seven installation kinds, none valid, and the energy, always there.
    for (int k = 0; k < 7; ++k) {
        const auto kind = FromOrd<TPirdTecType>(k);
        ASSERT_NE(p.Technical(kind), nullptr);
        EXPECT_EQ(p.Technical(kind)->tecType(), kind);
        EXPECT_FALSE(p.GetIsTechnical(kind));
    }
    // Kinds run from 0 to 6, so 9 lies outside: the lookup must give null and the validity test
    // false.
    EXPECT_EQ(p.Technical(TPirdTecType(9)), nullptr);
    EXPECT_FALSE(p.GetIsTechnical(TPirdTecType(9)));
    EXPECT_EQ(p.NbTechnicalValid(), 0);
    // Starts as true so that the false below must come from the call. The returned itProd is also
    // a real kind, so a caller has to look at found before using it.
    bool found = true;
    EXPECT_EQ(p.GetTecAtPos(0, found), TPirdTecType::itProd);
    EXPECT_FALSE(found);
    ASSERT_NE(p.energy(), nullptr);
    EXPECT_EQ(p.energy()->status(), TPirdStatus::staNOT);
    EXPECT_TRUE(p.energy()->Ready());

    EXPECT_EQ(p.bls(), 60);
    EXPECT_DOUBLE_EQ(p.sre(), 0);
    EXPECT_EQ(p.Mode, TPirdMode::modPHBECO);
    EXPECT_EQ(p.Content, TPirdContent::contBuilding);
    EXPECT_EQ(p.LCACalcNorm, TLCANorm::cnMinergieEco);
    EXPECT_EQ(p.ProjectType, TPirdProjectType::prjNew);
    EXPECT_DOUBLE_EQ(p.PVAutoConso, 1.0);
    EXPECT_EQ(p.PVEfficiencyData, 1);

    const TLCACalcOptions &o = p.LCACalcOpts;
    EXPECT_EQ(o.calcVersion, TLCACalcVersion::verMECO2023);
    EXPECT_EQ(o.dataVersion, TLCADataVersion::datKBOB2022v62);
    EXPECT_EQ(o.nbReplType, TLCANbReplType::nrFrac);
    EXPECT_EQ(o.threshold, TLCAThreshold::limNone);
    EXPECT_EQ(o.year, 60);
    EXPECT_TRUE(o.isCorrLimitRenov);
    EXPECT_FALSE(o.useAllZones);
    EXPECT_EQ(o.LuxOpts.iEco12Method, TLuxIEco12Method::luxIEco12MethodCalcLambdaDensity);

    const TPirdCalcOptions &c = p.calcoptions();
    using O = TPirdcalcOptOpt;
    EXPECT_EQ(c.options, (TPirdcalcOptOpts{O::pirdOOpt_hideEnvType, O::pirdOOpt_hideEnvAgainst}));
    EXPECT_EQ(c.OwnerEnvAgainst, TPirdAgainst::pag_others);
    EXPECT_TRUE(c.EnableCondensationCalc);
    EXPECT_EQ(c.TiType, TPirdTempType::pirdTT_Constant);
    EXPECT_DOUBLE_EQ(c.TiConst, 20.0);
    EXPECT_EQ(c.TeType, TPirdTempType::pirdTT_varDelta);
}

TEST_F(PirdProjectTest, ZoneAreasAndReferenceArea)
{
    TPirdProject &p = *project;
    // Zones have the indexes 0 to 12. Writes to 13 and -1 are dropped and must not disturb the
    // areas of zones 0 and 1 checked below.
    p.setCatFloorArea(0, 100);
    p.setCatFloorArea(1, 200);
    p.setCatFloorArea(13, 5);
    p.setCatFloorArea(-1, 5);
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(13), 0);
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(-1), 0);
    EXPECT_EQ(TPirdProject::catFloorAreaCount, 13);
    p.LCACalcOpts.useAllZones = true;

    // Zone 0 counts for sRef under this norm but not for sre: 100 + 200 = 300 against 200. Under
    // cnSNBS it is left out of both.
    p.LCACalcNorm = TLCANorm::cnDGNB;
    EXPECT_DOUBLE_EQ(p.sre(), 200);
    EXPECT_DOUBLE_EQ(p.sRef(), 300);
    p.LCACalcNorm = TLCANorm::cnSNBS;
    EXPECT_DOUBLE_EQ(p.sre(), 200);
    EXPECT_DOUBLE_EQ(p.sRef(), 200);
}

TEST_F(PirdProjectTest, SreCountsOnlyTheZonesOfTheNorm)
{
    TPirdProject &p = *project;
    // Zone i gets the area 2^i, so a sum tells exactly which zones are in it: one wrong zone
    // cannot be made up for by another.
    for (int i = 1; i <= 12; ++i)
        p.setCatFloorArea(i, 1 << i);
    double counted = 0;
    for (int i = 1; i <= 12; ++i)
        if (IsZoneCounted(i, p.LCACalcNorm, p.LCACalcOpts.calcVersion, p.LCACalcOpts.threshold))
            counted += 1 << i;
    EXPECT_DOUBLE_EQ(p.sre(), counted);
    p.LCACalcOpts.useAllZones = true;
    // 2 + 4 + ... + 4096 = 2^13 - 2 = 8190, the sum of the zones 1 to 12.
    EXPECT_DOUBLE_EQ(p.sre(), 8190);
}

TEST_F(PirdProjectTest, DeletingRenumbersTheFollowingElements)
{
    TPirdProject &p = *project;
    TPirdElem *elems[4];
    for (int i = 0; i < 4; ++i) {
        elems[i] = MakeItem(&p, QStringLiteral("e%1").arg(i), TParentEnveloppeType::evtp_wall);
        p.AddElem(elems[i], false);
        EXPECT_EQ(elems[i]->IdxList(), i);
    }
    EXPECT_FALSE(p.GetModified());

    bool destroyed = false;
    static_cast<TestPirdElem *>(elems[1])->destroyed = &destroyed;
    // DeleteItem takes the pointer by reference and sets it to null, so a copy is passed. elems[1]
    // still holds the old address afterwards and must not be followed.
    TPirdElem *victim = elems[1];
    EXPECT_TRUE(p.DeleteItem(victim, true));
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(p.GetModified());
    ASSERT_EQ(p.ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.ElementsList()[i]->IdxList(), i);
    EXPECT_EQ(p.ElementsList()[1], elems[2]);

    TPirdElem *none = nullptr;
    EXPECT_FALSE(p.DeleteItem(none, true));
    // Its parent is the project, but it was not added. Membership in the list decides, so the call
    // is refused and the pointer left as it was.
    TestPirdElem stranger(&p, TPirdElemType::eltPirdItem, QStringLiteral("x"));
    TPirdElem *strangerPtr = &stranger;
    EXPECT_FALSE(p.DeleteItem(strangerPtr, true));
    EXPECT_EQ(strangerPtr, &stranger);

    EXPECT_TRUE(p.DeleteWindow(elems[3], false));
    EXPECT_EQ(p.ElementsCount(), 2);
}

TEST_F(PirdProjectTest, ItemsAndWindowsByPosition)
{
    TPirdProject &p = *project;
    for (int i = 0; i < 3; ++i)
        p.AddElem(MakeItem(&p, QStringLiteral("i%1").arg(i), TParentEnveloppeType::evtp_wall), false);
    TPirdElem *window = MakeWindow(&p, QStringLiteral("w"));
    p.AddElem(window, true);
    EXPECT_TRUE(window->GetModified());
    EXPECT_TRUE(p.GetModified());
    EXPECT_EQ(p.ItemsCount(), 3);
    EXPECT_EQ(p.WindowsCount(), 1);
    // Positions here count windows alone. The same window is number 0 among the windows and number
    // 3 in the common list, after three items.
    EXPECT_EQ(p.GetPirdWindows(0), window);
    EXPECT_EQ(p.GetPirdWindows(1), nullptr);
    EXPECT_EQ(p.GetPirdItems(2)->caption(), QStringLiteral("i2"));
    EXPECT_EQ(p.GetPirdItems(3), nullptr);
    EXPECT_EQ(p.GetPirdItems(-1), nullptr);
    EXPECT_EQ(p.IndexOf(window), 3);
    EXPECT_EQ(p.GetElementById(window->GUId()), window);
    // Ids are compared with regard to case, so the same id in small letters is not found.
    EXPECT_EQ(p.GetElementById(window->GUId().toLower()), nullptr);

    // The project makes its own elements and windows: nothing is to be
    // registered first, so a new project in a fresh session takes them.
    TPirdItem *item = p.AddItem(false);
    TPirdWindow *added = p.AddWindow(true);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(item->elemtype(), TPirdElemType::eltPirdItem);
    EXPECT_EQ(added->elemtype(), TPirdElemType::eltPirdWindow);
    EXPECT_EQ(item->Parent(), &p);
    EXPECT_EQ(added->Parent(), &p);
    EXPECT_EQ(p.ElementsCount(), 6);
    // Four elements stand at 0 to 3, so the new ones get 4 and 5. Counted by kind they are the
    // fourth item and the second window, at 3 and 1.
    EXPECT_EQ(item->IdxList(), 4);
    EXPECT_EQ(added->IdxList(), 5);
    EXPECT_FALSE(item->GetModified());
    EXPECT_TRUE(added->GetModified());
    EXPECT_EQ(p.GetPirdItems(3), item);
    EXPECT_EQ(p.GetPirdWindows(1), added);

    // True carries the reset down to the elements; window was marked when it was added.
    p.ResetModified(true);
    EXPECT_FALSE(p.GetModified());
    EXPECT_FALSE(window->GetModified());
}

TEST_F(PirdProjectTest, GroupsAndTheirItems)
{
    TPirdProject &p = *project;
    TPirdGroup *g1 = p.AddGroup(false);
    TPirdGroup *g2 = p.AddGroup(true);
    EXPECT_EQ(g1->name, QStringLiteral("Nouvelle situation"));
    EXPECT_EQ(g1->Parent(), &p);
    EXPECT_TRUE(p.GetModified());
    EXPECT_EQ(p.IndexOfGroup(g2), 1);
    EXPECT_EQ(p.getPirdGroups(2), nullptr);
    EXPECT_EQ(p.GetGroupById(g2->GUId()), g2);

    auto *inG1 = MakeItem(&p, QStringLiteral("a"), TParentEnveloppeType::evtp_wall);
    auto *inG2 = MakeItem(&p, QStringLiteral("b"), TParentEnveloppeType::evtp_wall);
    inG1->group = g1;
    inG2->group = g2;
    p.AddElem(inG1, false);
    p.AddElem(inG2, false);

    // Deleting a group keeps its elements and sets their group to null, so they do not point at
    // freed memory.
    EXPECT_TRUE(p.DeleteGroup(g1, true));
    EXPECT_EQ(inG1->group, nullptr);
    EXPECT_EQ(inG2->group, g2);
    EXPECT_EQ(p.ElementsCount(), 2);
    EXPECT_EQ(p.GroupsCount(), 1);
    EXPECT_FALSE(p.DeleteGroup(g1, true));
}

TEST_F(PirdProjectTest, ProjectOptionsReachTheGroups)
{
    TPirdProject &p = *project;
    TPirdGroup *g = p.AddGroup(false);
    TPirdCalcOptions o = p.calcoptions();
    o.NormForCalc = TPirdNorm::pirdnorm_SIA;
    o.BldAltitude = 812;
    o.StationAltitude = 400;
    o.TiConst = 23;
    // The norm and the two altitudes are passed on to the group, TiConst is not: 812 and 400
    // arrive, while 23 does not replace the group's 20.
    p.setCalcoptions(o);
    EXPECT_EQ(g->storedCalcoptions().NormForCalc, TPirdNorm::pirdnorm_SIA);
    EXPECT_DOUBLE_EQ(g->storedCalcoptions().BldAltitude, 812);
    EXPECT_DOUBLE_EQ(g->storedCalcoptions().StationAltitude, 400);
    EXPECT_DOUBLE_EQ(g->storedCalcoptions().TiConst, 20); // the situation keeps its own climate
}

TEST_F(PirdProjectTest, ExcavationNeedsVersionFour)
{
    TPirdProject &p = *project;
    // The setters store the values; the getters give 0 while the calculation or data version does
    // not allow excavation. Hence the stored 2 comes back at the end without being set again.
    p.setExcavMode(2);
    p.setExcavMachine(TLCAExcavMachine(1));
    EXPECT_EQ(p.ExcavMode(), 2);
    EXPECT_EQ(p.ExcavMachine(), TLCAExcavMachine(1));
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2018;
    EXPECT_EQ(p.ExcavMode(), 0);
    EXPECT_EQ(p.ExcavMachine(), TLCAExcavMachine(0));
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2020;
    p.LCACalcOpts.dataVersion = TLCADataVersion::datOko2016;
    EXPECT_EQ(p.ExcavMode(), 0);
    p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2016;
    EXPECT_EQ(p.ExcavMode(), 2);
}

TEST_F(PirdProjectTest, ClearKeepsTheLCASettings)
{
    TPirdProject &p = *project;
    p.setBls(50);
    p.ProjectType = TPirdProjectType::prjRenov;
    p.LCACalcOpts.useAllZones = true;
    p.LCACalcNorm = TLCANorm::cnSNBS;
    p.Mode = TPirdMode::modECO;
    p.Filename = QStringLiteral("/tmp/x.pird");
    p.CommentTitle0 = QStringLiteral("t");
    p.setCatFloorArea(3, 10);
    p.AddGroup(true);
    p.AddElem(MakeWindow(&p, QStringLiteral("w")), true);
    // Clear splits the state in two. The bls, the project type and the LCA options survive, while
    // the norm, the mode, the file name, the comments, the areas, the groups and the elements go
    // back to those of a new project.
    p.Clear();
    EXPECT_EQ(p.storedBls(), 50);
    EXPECT_EQ(p.ProjectType, TPirdProjectType::prjRenov);
    EXPECT_TRUE(p.LCACalcOpts.useAllZones);
    EXPECT_EQ(p.LCACalcNorm, TLCANorm::cnMinergieEco);
    EXPECT_EQ(p.Mode, TPirdMode::modPHBECO);
    EXPECT_TRUE(p.Filename.isEmpty());
    EXPECT_FALSE(p.hasComment0());
    EXPECT_DOUBLE_EQ(p.getCatFloorArea(3), 0);
    EXPECT_EQ(p.GroupsCount(), 0);
    EXPECT_EQ(p.ElementsCount(), 0);
    EXPECT_FALSE(p.GetModified());
}

TEST_F(PirdProjectTest, ReadinessAsksEveryNode)
{
    TPirdProject &p = *project;
    p.AddElem(MakeWindow(&p, QStringLiteral("w")), false);
    QString message = QStringLiteral("stale");
    EXPECT_TRUE(p.IsReadyForCalculus(message));
    // A consumption with no energy vector makes the energy node not ready, though an energy
    // without consumption is ready.
    p.energy()->input.heating.consumption = 100; // no vector
    EXPECT_FALSE(p.IsReadyForCalculus(message));
    // Every node that is not ready gives its line, the energy's included.
    EXPECT_TRUE(message.contains(QStringLiteral("Aucun vecteur énergétique n'est défini")));

    // The lines are markup for the panel; a caption is the user's text.
    TPirdWindow *w = p.AddWindow(false);
    w->Setcaption(QStringLiteral("<i>Baie</i> & co"));
    // A window without area is not ready, which brings its caption into the message, where the
    // angle brackets and the ampersand must arrive escaped.
    w->Area = 0;
    EXPECT_FALSE(p.IsReadyForCalculus(message));
    EXPECT_TRUE(message.contains(QStringLiteral("&lt;i&gt;Baie&lt;/i&gt; &amp; co: ")))
        << message.toStdString();
}
