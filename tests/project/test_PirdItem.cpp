/*
 * Tests the element without a material library: how its envelope type, against value, readiness
 * messages and lifespans are worked out, and how it is saved, read back and turned into an LCA
 * record. Elements stand on a null project or on a local one that the fake host points to, so a
 * test can switch the project mode between two checks and see what depends on it. The block test
 * writes an element, drops the BEGIN line and reads the rest into a fresh element. Each test
 * builds its own objects, so their order does not matter.
 */
#include "project/PirdItem.h"

#include "project/PirdGroup.h"
#include "project/PirdProject.h"
#include "support/FakeProjectHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The BEGIN line must already be gone: the lines start with the first key and normally run to END.
void ReadBlock(TPirdItem &item, QStringList lines)
{
    TPirdFileReader in(lines);
    item.ReadFromProjectFile(in);
}

} // namespace

// The two-usage rows fix the precedence: wall beats roof, roof beats floor, floor beats door. A
// door alone is a wall with the door flag set, and no usage at all gives evpt_none.
TEST(PirdItem, UsagePrecedence)
{
    using K = TMaterialsDBKindUsage;
    struct Case {
        TMaterialsDBKindUsages u;
        TParentEnveloppeType env;
        bool door;
    };
    const Case cases[] = {
        {TMaterialsDBKindUsages::of({K::matdbForFloor, K::matdbForDoor}), TParentEnveloppeType::evtp_floor,
         false},
        {TMaterialsDBKindUsages::of({K::matdbForRoof, K::matdbForWall}), TParentEnveloppeType::evtp_wall,
         false},
        {TMaterialsDBKindUsages::of({K::matdbForRoof, K::matdbForFloor}), TParentEnveloppeType::evtp_roof,
         false},
        {TMaterialsDBKindUsages::of({K::matdbForDoor}), TParentEnveloppeType::evtp_wall, true},
        {TMaterialsDBKindUsages{}, TParentEnveloppeType::evpt_none, false},
    };
    for (const Case &c : cases) {
        // Both outputs start at values that the empty set must overwrite, so a call that left them
        // untouched would fail the last row.
        TParentEnveloppeType env = TParentEnveloppeType::evtp_roof;
        bool door = true;
        EnvTypeFromUsages(c.u, env, door);
        EXPECT_EQ(env, c.env);
        EXPECT_EQ(door, c.door);
    }
}

TEST(PirdItem, AgainstAndOptionsFollowTheSituation)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    TPirdGroup group(&project);
    // The options are changed in a local copy and handed back, which keeps the group's other
    // options.
    TPirdCalcOptions o = group.storedCalcoptions();
    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    group.setCalcoptions(o);

    TPirdItem item(&project);
    item.SetAgainst(TLCAAgainst::LCAagZnh);
    item.RoofType = TPirdRoofType::roofSlanted;

    project.Mode = TPirdMode::modECO; // building physics off: the stored value
    EXPECT_EQ(item.GetAgainst(), TLCAAgainst::LCAagZnh);
    // The stored LCAagZnh does not reach the calculation options: with building physics off they
    // say exterior.
    EXPECT_EQ(item.Getcalcoptions().OwnerEnvAgainst, TPirdAgainst::pag_ext);

    project.Mode = TPirdMode::modPHBECO;
    EXPECT_EQ(item.GetAgainst(), TLCAAgainst::LCAagExt); // no situation
    item.SetSelectedGroup(&group);
    // Earth in the group's options becomes LCAagGrd and wins over the stored LCAagZnh.
    EXPECT_EQ(item.GetAgainst(), TLCAAgainst::LCAagGrd);

    const TPirdCalcOptions c = item.Getcalcoptions();
    // The slope follows the roof type even though the envelope type is still a wall: 60 when
    // slanted, 0 when flat.
    EXPECT_DOUBLE_EQ(c.Slope, 60);
    EXPECT_TRUE(c.options.contains(TPirdcalcOptOpt::pirdOOpt_readonly));
    EXPECT_EQ(c.OwnerEnvType, TParentEnveloppeType::evtp_wall);
    item.RoofType = TPirdRoofType::roofFlat;
    EXPECT_DOUBLE_EQ(item.Getcalcoptions().Slope, 0);

    // A copy keeps the effective against value and gets a new GUId.
    item.IsInternal = true;
    std::unique_ptr<TPirdItem> copy(TPirdItem::CreateCopyOf(item));
    // Back in modECO the stored field shows: the copy holds LCAagGrd, whereas the source was given
    // LCAagZnh.
    project.Mode = TPirdMode::modECO;
    EXPECT_EQ(copy->GetAgainst(), TLCAAgainst::LCAagGrd);
    EXPECT_TRUE(copy->IsInternal);
    EXPECT_NE(copy->GUId(), item.GUId());
}

TEST(PirdItem, Readiness)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    TPirdItem item(&project);
    QString msg;
    // Without a library id no construction is chosen: in every mode, the
    // element is not computed and has no physics.
    const QString noConstruction = QStringLiteral("Aucune construction n'est choisie");

    // Each edit reports itself (SetModified), as the pages do.
    project.Mode = TPirdMode::modECO;
    item.area = 0;
    item.SetModified();
    EXPECT_FALSE(item.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, noConstruction + QStringLiteral("<br>La surface doit être supérieure à 0"));

    project.Mode = TPirdMode::modPHB;
    project.SetModified();
    // The area is still 0 but is not reported, as it only matters to the life-cycle calculation;
    // building physics asks for a situation instead.
    EXPECT_FALSE(item.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, noConstruction + QStringLiteral("<br>Aucune situation n'est choisie"));
    // An internal element needs no situation, and neither does the door tested next, so only the
    // missing construction is left.
    item.IsInternal = true;
    item.SetModified();
    EXPECT_FALSE(item.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, noConstruction);
    item.IsInternal = false;
    item.IsDoor = true;
    item.SetModified();
    EXPECT_FALSE(item.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, noConstruction);

    // With both calculations, a reason that stops one of them says which;
    // one that stops both stands alone.
    project.Mode = TPirdMode::modPHBECO;
    // Without the door flag the situation is required again, and the area has stayed 0, so each
    // calculation has one reason of its own.
    item.IsDoor = false;
    item.SetModified();
    EXPECT_FALSE(item.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, noConstruction + QStringLiteral("<br>Ecobilan : La surface doit être supérieure à 0") +
                       QStringLiteral("<br>Physique du bâtiment : Aucune situation n'est choisie"));
}

TEST(PirdItem, LifespansText)
{
    // A space follows each number and a semicolon each section, the last ones included.
    EXPECT_EQ(LifespansToText({{60, 30}, {40}}), QStringLiteral("60 30 ;40 ;"));
    EXPECT_EQ(LifespansToText({}), QString());

    // Applying text fills a list whose shape is already fixed: 60 is taken, the unreadable x
    // becomes -1, and the third slot keeps its 0 because the text has no value for it.
    TPirdLifespans ls{{0, 0, 0}};
    ApplyLifespansText(QStringLiteral("60 x ;"), ls);
    EXPECT_EQ(ls, (TPirdLifespans{{60, -1, 0}}));

    EXPECT_EQ(LifespansFromText(QStringLiteral("60 30 ;40 ;")), (TPirdLifespans{{60, 30}, {40}}));
    // Here the shape comes from the text itself, so a blank section becomes an empty list.
    EXPECT_EQ(LifespansFromText(QStringLiteral("60 x ; ;")), (TPirdLifespans{{60, -1}, {}}));

    // The shape is one layer, then two: 2 and 3 find no slot, 4 leaves the second slot at 0, and
    // the third section is ignored.
    TPirdLifespans two{{0}, {0, 0}};
    ApplyLifespansText(QStringLiteral("1 2 3 ;4 ;5 ;"), two); // surplus dropped
    EXPECT_EQ(two, (TPirdLifespans{{1}, {4, 0}}));

    TPirdItem item(nullptr);
    item.Lifespans = {{60}};
    EXPECT_EQ(item.GetLifespan(0, 0), 60);
    // Reading outside the stored shape gives -1, for a missing layer as for a missing section.
    EXPECT_EQ(item.GetLifespan(0, 1), -1);
    EXPECT_EQ(item.GetLifespan(1, 0), -1);
    item.SetLifespan(3, 0, 9); // ignored
    // One argument sets the number of sections, two set the layers of one section. Section 0 keeps
    // its 60 and new slots start at 0.
    item.SetLifespansLength(2);
    item.SetLifespansLength(1, 2);
    item.SetLifespan(1, 1, 25);
    EXPECT_EQ(item.Lifespans, (TPirdLifespans{{60}, {0, 25}}));
}

// The door flag is decided first, whatever the envelope type. Being internal changes floors and
// walls only; a roof stays a roof, and evpt_none gives LCABTK.
TEST(PirdItem, ElementTypeTable)
{
    using E = TParentEnveloppeType;
    using T = TLCAElementType;
    struct Case {
        bool door;
        E env;
        bool internal;
        T typ;
    };
    const Case cases[] = {
        {true, E::evtp_roof, false, T::LCADoor},    {false, E::evpt_none, true, T::LCABTK},
        {false, E::evtp_roof, true, T::LCARoof},    {false, E::evtp_floor, true, T::LCAIntFloor},
        {false, E::evtp_floor, false, T::LCAFloor}, {false, E::evtp_wall, true, T::LCAIntWall},
        {false, E::evtp_wall, false, T::LCAWall},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PirdItemLCAElementType(c.door, c.env, c.internal), c.typ) << int(c.env);
}

TEST(PirdItem, ProjectBlock)
{
    TPirdItem item(nullptr);
    // The name contains the same equals sign that separates key and value in the file, so it must
    // survive the round trip.
    item.Name = QStringLiteral("Mur = 50% nord");
    item.SetInfos(QStringLiteral("{ABC}-CH"), false, false); // no such entry: the id stays
    item.IsInternal = true;
    item.area = 12.5;
    item.ParentZone = 3;
    item.GlaserWantedMonth = 2;
    item.GlaserDrawOpt = TGlaserDrawOption::gldwopt_ResistAsX;
    item.SetAgainst(TLCAAgainst::LCAagGrd);
    item.Lifespans = {{60, 30}, {40}};

    TPirdFileWriter out;
    item.WriteToProjectFile(out, QString());
    EXPECT_FALSE(item.GetModified());
    EXPECT_EQ(out.Lines().first(), QStringLiteral("BEGIN PIRDITEM"));
    EXPECT_TRUE(
        out.Lines().filter(QStringLiteral("lifespans")).first().endsWith(QStringLiteral("60 30 ;40 ;")));

    QStringList lines = out.Lines();
    lines.removeFirst();
    TPirdItem back(nullptr);
    ReadBlock(back, lines);
    EXPECT_EQ(back.Name, item.Name);
    EXPECT_EQ(back.ConsOrVariationId(), item.ConsOrVariationId());
    EXPECT_TRUE(back.IsInternal);
    EXPECT_DOUBLE_EQ(back.area, 12.5);
    EXPECT_EQ(back.ParentZone, 3);
    EXPECT_EQ(back.GlaserWantedMonth, 2);
    EXPECT_EQ(back.GlaserDrawOpt, TGlaserDrawOption::gldwopt_ResistAsX);
    EXPECT_EQ(back.GetAgainst(), TLCAAgainst::LCAagGrd);
    // No entry here to size them to: they are kept as stored and saved again.
    EXPECT_EQ(back.Lifespans, item.Lifespans);
    TPirdFileWriter again;
    back.WriteToProjectFile(again, QString());
    EXPECT_EQ(again.Lines().filter(QStringLiteral("lifespans")),
              out.Lines().filter(QStringLiteral("lifespans")));

    // Reading rules of missing and odd keys.
    TPirdItem odd(nullptr);
    // Month 13 is out of range and reads as 0, the missing envelope type becomes evpt_none instead
    // of the initial wall, and isZoneNH = 1 without a zone number gives zone 0.
    ReadBlock(odd, {QStringLiteral("GlaserWantedMonth = 13"), QStringLiteral("isZoneNH = 1"),
                    QStringLiteral("BEGIN NESTED"), QStringLiteral("x = 1"), QStringLiteral("END"),
                    QStringLiteral("end")});
    EXPECT_EQ(odd.OwnerEnvType, TParentEnveloppeType::evpt_none);
    EXPECT_EQ(odd.GlaserWantedMonth, 0);
    EXPECT_EQ(odd.GlaserDrawOpt, TGlaserDrawOption::gldwopt_AirThickAsX);
    EXPECT_EQ(odd.ParentZone, 0);
    TPirdItem none(nullptr);
    ReadBlock(none, {QStringLiteral("area = 2"), QStringLiteral("END")});
    // With neither a zone number nor isZoneNH the element has no zone, which is -1 and not 0.
    EXPECT_EQ(none.ParentZone, -1);

    // Without END nothing is applied.
    TPirdItem cut(nullptr);
    ReadBlock(cut, {QStringLiteral("area = 7")});
    // Both values are those of a new element; even the evpt_none that a missing envelope key gives
    // in a complete block is not applied.
    EXPECT_DOUBLE_EQ(cut.area, 1);
    EXPECT_EQ(cut.OwnerEnvType, TParentEnveloppeType::evtp_wall);
}

TEST(PirdItem, LCAWithoutConstructionIsMarkedNotComputed)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    TPirdItem item(&project);
    item.area = 12.5;
    item.Name = QStringLiteral("Mur");
    ASSERT_EQ(item.NotComputed(), (TPirdNotComputed{TLCANotComputed::lncNoEntry, QString()}));
    TLCAElement el;
    item.FillLCA(el);
    EXPECT_EQ(el.id, item.GUId());
    EXPECT_EQ(el.input.name, QStringLiteral("Mur"));
    EXPECT_DOUBLE_EQ(el.input.area, 12.5);
    EXPECT_TRUE(el.input.noImpactData);
    EXPECT_EQ(el.input.notComputed, TLCANotComputed::lncNoEntry);
    EXPECT_TRUE(el.sections.isEmpty());
    // A missing construction is not a failed calculation: the call returns true and the total
    // stays at its default value.
    EXPECT_TRUE(item.CalcLCA(el));
    EXPECT_EQ(item.Impacts.impTotal, TLCAImpacts());
}
