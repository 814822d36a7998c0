// The opaque element bound to entries of a small library: name, envelope
// type and lifespans from the entry, U values, used entries, reading, the
// LCA record and the drawing.

#include "project/PirdItem.h"
#include "support/TestSupport.h"

#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"
#include "support/FakeProjectHost.h"

#include "support/LCACalcFixture.h"
#include "support/MaterialFakes.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// One section: plaster 0.015 m (40 years), concrete 0.2 m (60), insulation 0.1 m (30).
const QString Wall1 = QStringLiteral("2A000000-0000-0000-0000-000000000001");
// Roof usage; sections 3:1, the first with concrete (kept in a renovation)
// and insulation, the second with plaster.
const QString TwoSections = QStringLiteral("2A000000-0000-0000-0000-000000000002");
// Has two usages, so that a forced binding has to choose between them.
const QString FloorOrDoor = QStringLiteral("2A000000-0000-0000-0000-000000000003");
const QString NoUsage = QStringLiteral("2A000000-0000-0000-0000-000000000004");
// Both variations below belong to this entry: an element bound to one of them returns this entry
// from GetMatDB.
const QString Catalogue = QStringLiteral("2B000000-0000-0000-0000-000000000001");
// Has a U value for CH, 0.8, and one without country, 1.2, which an id ending in -DE falls back
// to.
const QString Variation1 = QStringLiteral("2C000000-0000-0000-0000-000000000001");
const QString Variation2 = QStringLiteral("2C000000-0000-0000-0000-000000000002");

// The lines hold what follows BEGIN and must include END, since a block without it changes nothing
// in the element.
void ReadBlock(TPirdItem &item, const QStringList &lines)
{
    TPirdFileReader in(lines);
    item.ReadFromProjectFile(in);
}

// The reference data as the layers of a construction ask for it.
class DmLCAMaterialReference : public ILCAMaterialReference
{
  public:
    explicit DmLCAMaterialReference(TdmLCA &dm) : dm(dm) {}
    bool IsMaterialEntry(const QString &lcaCode) const override
    {
        // The lookup is narrowed to LCAmat, so the answer concerns materials and not other kinds
        // of objects in the data.
        return dm.Exists(lcaCode, TLCAObjectType::LCAmat);
    }
    std::optional<TLCADataBase> Database() const override { return dm.database(); }
    QString DatabaseName() const override { return QString(); }
    TLCANorm Norm() const override { return dm.norm(); }
    bool ECCCHasLifespan(const QString &) const override { return false; }

  private:
    // Borrowed, not owned: the TdmLCA must outlive this object, so a test declares it first.
    TdmLCA &dm;
};

// Gives each test a fresh library loaded from items.cel, a project, and a host pointing to both.
// Members are destroyed in reverse order, so the list goes before the project, the host and the
// temporary directory it was built on. Elements are locals of the test bodies and are gone before
// any of these.
class PirdItemEntry : public ::testing::Test
{
  protected:
    // The directories are created before the list is built on them. A negative result of
    // AddMaterialsDB means the load failed, and the collected messages are then printed; the host
    // is connected only after a successful load.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(tmp.filePath(QStringLiteral("main")));
        QDir().mkpath(tmp.filePath(QStringLiteral("cust")));
        list = std::make_unique<TMaterialList>(tmp.filePath(QStringLiteral("main")),
                                               TMaterialList::TTranslateMatFunc(),
                                               tmp.filePath(QStringLiteral("cust")));
        QStringList messages;
        ASSERT_GE(list->AddMaterialsDB(TestDataPath("pirditem/items.cel"),
                                       TMaterialsOrigin::matorgApplication, false, true, &messages),
                  0)
            << qPrintable(messages.join(QLatin1Char('\n')));
        host.project = &project;
        // The host only borrows the list. Tests may set this pointer to null or to another list
        // without touching the ownership held here.
        host.materialList = list.get();
    }

    QTemporaryDir tmp;
    FakeProjectHost host;
    TPirdProject project;
    std::unique_ptr<TMaterialList> list;
};

} // namespace

TEST_F(PirdItemEntry, BindingTakesNameEnvelopeTypeAndLifespans)
{
    TPirdItem item(&project);
    // A value other than the initial wall, so that a binding that replaced it without being asked
    // would show.
    item.OwnerEnvType = TParentEnveloppeType::evtp_roof;
    // The second argument lets the entry's usages replace the envelope type and the door flag, the
    // third lets its name replace one already set. With both false an empty name is still filled
    // in.
    item.SetInfos(Wall1, false, false);
    ASSERT_NE(item.GetMatDB(), nullptr);
    // The constants are in upper case, so the entry's id is brought to the same case before
    // comparing.
    EXPECT_EQ(item.GetMatDB()->id.toUpper(), Wall1);
    EXPECT_GE(item.MatDBListId(), 0);
    EXPECT_EQ(item.Name, QStringLiteral("Mur simple"));
    EXPECT_EQ(item.OwnerEnvType, TParentEnveloppeType::evtp_roof); // not forced
    // One inner list per section, in layer order: plaster 40, concrete 60, insulation 30.
    EXPECT_EQ(item.Lifespans, (TPirdLifespans{{40, 60, 30}}));
    EXPECT_TRUE(item.GetModified());

    // The name follows the active language; a name of the user's stays
    // unless forced.
    host.language = 1;
    TPirdItem german(&project);
    german.SetInfos(Wall1, false, false);
    EXPECT_EQ(german.Name, QStringLiteral("Einfache Wand"));
    german.Name = QStringLiteral("Meine Wand");
    german.SetInfos(Wall1, false, false);
    EXPECT_EQ(german.Name, QStringLiteral("Meine Wand"));
    german.SetInfos(Wall1, false, true);
    EXPECT_EQ(german.Name, QStringLiteral("Einfache Wand"));
    // The names expected further down are the French ones, so the language must be set back.
    host.language = 0;

    struct Case {
        QString id;
        TParentEnveloppeType env;
        bool door;
    };
    const Case cases[] = {
        {FloorOrDoor, TParentEnveloppeType::evtp_floor, false}, // floor before door
        {NoUsage, TParentEnveloppeType::evtp_wall, false},      // none: a wall
        {TwoSections, TParentEnveloppeType::evtp_roof, false},
    };
    for (const Case &c : cases) {
        TPirdItem e(&project);
        // Every row expects false, so the forced binding has to clear this flag and not merely
        // leave it alone.
        e.IsDoor = true;
        e.OwnerEnvType = TParentEnveloppeType::evtp_floor;
        e.SetInfos(c.id, true, false);
        EXPECT_EQ(e.OwnerEnvType, c.env) << qPrintable(c.id);
        EXPECT_EQ(e.IsDoor, c.door) << qPrintable(c.id);
    }

    // A variation with its country: the catalogue entry's name for that country.
    TPirdItem cat(&project);
    cat.SetInfos(Variation1 + QStringLiteral("-CH"), false, false);
    QString country, name;
    // Starts at -1 so that the 0 expected below can only come from the lookup.
    int variation = -1;
    ASSERT_NE(cat.getMatDBInfos(country, name, variation), nullptr);
    EXPECT_EQ(cat.GetMatDB()->id.toUpper(), Catalogue);
    EXPECT_EQ(country, QStringLiteral("CH"));
    EXPECT_EQ(variation, 0);
    EXPECT_EQ(cat.Name, QStringLiteral("Élément catalogue CH"));
    EXPECT_TRUE(cat.Lifespans.isEmpty());

    // An id that matches nothing: zeros and no construction, the rest kept.
    TPirdItem lost(&project);
    lost.Name = QStringLiteral("Perdu");
    lost.OwnerEnvType = TParentEnveloppeType::evpt_none;
    lost.SetInfos(QStringLiteral("2F000000-0000-0000-0000-000000000009"), true, true);
    EXPECT_EQ(lost.GetMatDB(), nullptr);
    EXPECT_FALSE(lost.GetConstruction());
    EXPECT_DOUBLE_EQ(lost.GetUValue(), 0);
    EXPECT_DOUBLE_EQ(lost.GetUValueDyn(), 0);
    EXPECT_EQ(lost.GetNbRenovatedLayers(), 0);
    EXPECT_EQ(lost.Name, QStringLiteral("Perdu"));
    // The envelope type is the exception to what is kept: evpt_none, when forced, ends as a wall,
    // just as for an entry without usages.
    EXPECT_EQ(lost.OwnerEnvType, TParentEnveloppeType::evtp_wall);

    // Without a material list nothing is found.
    host.materialList = nullptr;
    TPirdItem none(&project);
    none.SetInfos(Wall1, false, false);
    EXPECT_EQ(none.GetMatDB(), nullptr);
    EXPECT_TRUE(none.Name.isEmpty());
}

TEST_F(PirdItemEntry, UValues)
{
    // Without building physics the element stands outside:
    // 0.13 + 0.015/0.7 + 0.2/2 + 0.1/0.04 + 0.04 = 2.79143 m²K/W.
    project.Mode = TPirdMode::modECO;
    TPirdItem wall(&project);
    wall.SetInfos(Wall1, false, false);
    // 1 / 2.79143 is 0.35824, and GetUValue rounds it to three decimals, hence the exact 0.358.
    EXPECT_DOUBLE_EQ(wall.GetUValue(), 0.358);
    // With building physics, its situation decides: against another zone
    // the exterior resistance is 0.13.
    project.Mode = TPirdMode::modPHB;
    TPirdGroup group(&project);
    TPirdCalcOptions o = group.storedCalcoptions();
    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    group.setCalcoptions(o);
    wall.SetSelectedGroup(&group);
    // The exterior resistance goes from 0.04 to 0.13, so the total is 2.88143 m²K/W and 1 /
    // 2.88143 = 0.34705 gives 0.347.
    EXPECT_DOUBLE_EQ(wall.GetUValue(), 0.347);
    // The group is declared after the wall and is therefore destroyed first, so the wall must let
    // go of it before the test ends. Returning to modECO also makes 0.358 the value to compare the
    // dynamic one with.
    wall.SetSelectedGroup(nullptr);
    project.Mode = TPirdMode::modECO;
    double uDyn = -1, capacity = -1;
    wall.CalcDynamicValues(uDyn, capacity);
    EXPECT_GT(uDyn, 0);
    EXPECT_LT(uDyn, 0.358); // the mass damps the periodic flow
    EXPECT_GT(capacity, 0);

    // Catalogue variations: the value of the id's country, else the one
    // without country; no heat capacity.
    struct Case {
        QString id;
        double u;
    };
    const Case cases[] = {
        {Variation1 + QStringLiteral("-CH"), 0.8},
        {Variation1 + QStringLiteral("-DE"), 1.2},
        {Variation2, 0.5},
    };
    for (const Case &c : cases) {
        TPirdItem v(&project);
        v.SetInfos(c.id, false, false);
        EXPECT_DOUBLE_EQ(v.GetUValue(), c.u) << qPrintable(c.id);
        v.CalcDynamicValues(uDyn, capacity);
        // There are no layers whose mass could damp the flow, so the dynamic value equals the
        // static one.
        EXPECT_DOUBLE_EQ(uDyn, c.u);
        EXPECT_DOUBLE_EQ(capacity, 0);
        EXPECT_FALSE(v.GetConstruction());
    }
}

// The U value and the dynamic values asked together give what the two
// separate questions give, whatever the entry, situation and norm.
TEST_F(PirdItemEntry, ThermalValuesTogetherAsSeparately)
{
    TPirdGroup group(&project);
    TPirdCalcOptions o = group.storedCalcoptions();
    o.OwnerEnvAgainst = TPirdAgainst::pag_others;
    group.setCalcoptions(o);
    struct Case {
        QString id;
        TPirdMode mode;
        bool inGroup;
        TParentEnveloppeType env;
        bool door;
    };
    // The rows mix layered entries, a door, catalogue variations and an id that matches nothing,
    // for which both ways must agree as well.
    const Case cases[] = {
        {Wall1, TPirdMode::modECO, false, TParentEnveloppeType::evtp_wall, false},
        {Wall1, TPirdMode::modPHB, true, TParentEnveloppeType::evtp_wall, false},
        {Wall1, TPirdMode::modPHB, false, TParentEnveloppeType::evtp_roof, false},
        {TwoSections, TPirdMode::modECO, false, TParentEnveloppeType::evtp_wall, false},
        {TwoSections, TPirdMode::modPHB, true, TParentEnveloppeType::evtp_floor, false},
        {FloorOrDoor, TPirdMode::modPHB, false, TParentEnveloppeType::evtp_wall, true},
        {Variation1 + QStringLiteral("-CH"), TPirdMode::modECO, false, TParentEnveloppeType::evtp_wall,
         false},
        {Variation2, TPirdMode::modPHB, false, TParentEnveloppeType::evtp_wall, false},
        {QStringLiteral("2F000000-0000-0000-0000-000000000009"), TPirdMode::modECO, false,
         TParentEnveloppeType::evtp_wall, false},
    };
    for (const Case &c : cases) {
        project.Mode = c.mode;
        TPirdItem e(&project);
        e.SetInfos(c.id, false, false);
        // Set after the binding, so that the row's envelope type and door flag are the ones used
        // in the calculation.
        e.OwnerEnvType = c.env;
        e.IsDoor = c.door;
        e.SetSelectedGroup(c.inGroup ? &group : nullptr);
        double uDyn = -1, capacity = -1;
        e.CalcDynamicValues(uDyn, capacity);
        const double u = e.GetUValue();
        // Fresh variables starting at -1: an output that the combined call forgot to write would
        // differ from the separate results.
        double u2 = -1, uDyn2 = -1, capacity2 = -1;
        e.CalcThermalValues(u2, uDyn2, capacity2);
        // Compared exactly and without tolerance: the combined call must round and order its steps
        // so that it ends on the very same numbers.
        EXPECT_EQ(u2, u) << qPrintable(c.id);
        EXPECT_EQ(uDyn2, uDyn) << qPrintable(c.id);
        EXPECT_EQ(capacity2, capacity) << qPrintable(c.id);
        e.SetSelectedGroup(nullptr);
    }
}

TEST_F(PirdItemEntry, RenovatedLayersAndUsedEntries)
{
    TPirdItem two(&project);
    two.SetInfos(TwoSections, false, false);
    // Two sections with three layers in all; without the kept concrete, the insulation and the
    // plaster remain.
    EXPECT_EQ(two.GetNbRenovatedLayers(), 2); // the kept concrete does not count
    TPirdItem cat(&project);
    cat.SetInfos(Variation2, false, false);
    EXPECT_EQ(cat.GetNbRenovatedLayers(), 0);

    // The list is filled by several elements in turn, so entries already added by an earlier one
    // must be recognised.
    TUsedMatDBList used;
    two.FillUsedMaterialsDB(used);
    cat.FillUsedMaterialsDB(used);
    two.FillUsedMaterialsDB(used); // each entry once
    QStringList ids;
    for (const auto &p : used) {
        EXPECT_EQ(p.first, p.second->id);
        ids << p.first.toUpper();
    }
    // The three materials of the layers, the construction itself and the catalogue entry. The
    // variation is listed under its catalogue entry's id, and the repeated call for the first
    // element adds nothing.
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("20000000-0000-0000-0000-000000000001"),
                           QStringLiteral("20000000-0000-0000-0000-000000000002"),
                           QStringLiteral("20000000-0000-0000-0000-000000000003"), TwoSections, Catalogue}));
}

TEST_F(PirdItemEntry, ReadingSizesLifespansToTheConstruction)
{
    // Builds the smallest block that binds an element: just the id, the lifespans and the END
    // without which nothing would be applied.
    const auto block = [](const QString &id, const QString &lifespans) {
        return QStringList{QStringLiteral("BTKId=") + id, QStringLiteral("lifespans=") + lifespans,
                           QStringLiteral("END")};
    };
    TPirdItem item(&project);
    ReadBlock(item, block(Wall1, QStringLiteral("60 x ;")));
    // The wall has three layers: 60 is read, x becomes -1, and the missing third value is 0, not
    // the 30 years that the entry gives its insulation.
    EXPECT_EQ(item.Lifespans, (TPirdLifespans{{60, -1, 0}}));

    ReadBlock(item, block(TwoSections, QStringLiteral("1 2 3 ;4 ;5 ;")));
    // The construction has two layers, then one, so the 3 and the whole third section are dropped.
    EXPECT_EQ(item.Lifespans, (TPirdLifespans{{1, 2}, {4}}));
    EXPECT_EQ(item.GetMatDB()->id.toUpper(), TwoSections); // the cache follows the id read

    // A catalogue entry has no layers; a lost entry keeps them as stored
    // (so that a save does not lose them), or as they were without any.
    ReadBlock(item, block(Variation1, QStringLiteral("60 ;")));
    EXPECT_TRUE(item.Lifespans.isEmpty());
    item.Lifespans = {{7}};
    const QString lost = QStringLiteral("2F000000-0000-0000-0000-000000000009");
    // No lifespans key and no construction to size to: nothing replaces the {{7}} set before.
    ReadBlock(item, {QStringLiteral("BTKId=") + lost, QStringLiteral("END")});
    EXPECT_EQ(item.Lifespans, (TPirdLifespans{{7}}));
    ReadBlock(item, block(lost, QStringLiteral("60 x ;40 ;")));
    // Without a construction the shape comes from the text: two sections, the first with an
    // unreadable second value.
    EXPECT_EQ(item.Lifespans, (TPirdLifespans{{60, -1}, {40}}));

    // What is written reads back the same.
    TPirdItem bound(&project);
    bound.SetInfos(Wall1, false, false);
    // Differs from the entry's 30, so the values read back must come from the block and not from
    // the library.
    bound.SetLifespan(0, 2, 25);
    TPirdFileWriter out;
    bound.WriteToProjectFile(out, QString());
    QStringList lines = out.Lines();
    // Reading starts inside the block, after its BEGIN line.
    lines.removeFirst();
    TPirdItem back(&project);
    ReadBlock(back, lines);
    EXPECT_EQ(back.Lifespans, (TPirdLifespans{{40, 60, 25}}));
}

TEST_F(PirdItemEntry, LCARecordFromTheConstruction)
{
    // This mode includes building physics, which lets the group's situation count; in modECO the
    // stored against value would be used.
    project.Mode = TPirdMode::modPHBECO;
    project.ProjectType = TPirdProjectType::prjRenov;
    TPirdGroup group(&project);
    TPirdCalcOptions o = group.storedCalcoptions();
    o.OwnerEnvAgainst = TPirdAgainst::pag_Earth;
    group.setCalcoptions(o);

    TPirdItem roof(&project);
    // Forcing the envelope type takes the roof from the entry's usages, on which the record's type
    // below depends.
    roof.SetInfos(TwoSections, true, false);
    roof.IsInternal = true;
    roof.RoofType = TPirdRoofType::roofSlanted;
    roof.area = 12.5;
    roof.ParentZone = 4;
    roof.SetAgainst(TLCAAgainst::LCAagZnh);
    roof.SetSelectedGroup(&group);

    TLCAElement el;
    roof.FillLCA(el);
    EXPECT_EQ(el.id, roof.GUId());
    EXPECT_EQ(el.input.name, QStringLiteral("Deux sections"));
    EXPECT_EQ(el.input.typ, TLCAElementType::LCARoof); // an internal roof stays a roof
    EXPECT_DOUBLE_EQ(el.input.area, 12.5);
    EXPECT_DOUBLE_EQ(el.input.slope, 60);
    EXPECT_EQ(el.input.nb, 1);
    EXPECT_EQ(el.input.parentZoneCateg, 4);
    EXPECT_TRUE(el.input.isRenoZone);
    EXPECT_EQ(el.input.against, TLCAAgainst::LCAagGrd); // the situation wins over the stored value
    // Stops the test here if the number is wrong, because the next lines index into both sections.
    ASSERT_EQ(el.sections.size(), 2);
    EXPECT_EQ(el.sections[0].materials.size(), 2);
    EXPECT_EQ(el.sections[1].materials.size(), 1);

    const QString xml = roof.GetZELstring();
    EXPECT_EQ(xml.count(QStringLiteral("<section ")), 2) << qPrintable(xml);
    // The area of 12.5 appears in the text as a factor.
    EXPECT_TRUE(xml.contains(QStringLiteral("factor=\"12.5\"")));
    // Releases what FillLCA put into the record. The same variable is used again for the
    // calculation further down, so it must be emptied first.
    FreeLCAElement(el);

    // A catalogue element whose product declares no impacts is a record of
    // its own type without impacts, marked as such.
    TPirdItem cat(&project);
    cat.SetInfos(Variation1, false, false);
    TLCAElement catRecord;
    cat.FillLCA(catRecord);
    EXPECT_EQ(catRecord.id, cat.GUId());
    EXPECT_EQ(catRecord.input.typ, TLCAElementType::LCAWall);
    EXPECT_DOUBLE_EQ(catRecord.input.area, cat.area);
    EXPECT_TRUE(catRecord.input.noImpactData);
    EXPECT_EQ(catRecord.input.impactsBTK, TLCAPhasesOutput());
    EXPECT_TRUE(catRecord.sections.isEmpty());

    // Computing alone needs a project.
    host.project = nullptr;
    // Without a project the call reports failure by returning false; the record is released all
    // the same.
    EXPECT_FALSE(roof.CalcLCA(el));
    FreeLCAElement(el);
}

TEST_F(PirdItemEntry, CalcLCAKeepsTheResult)
{
    QTemporaryDir dataDir;
    ASSERT_TRUE(dataDir.isValid());
    const QString lca = dataDir.filePath(QStringLiteral("LCA"));
    const QString user = dataDir.filePath(QStringLiteral("user"));
    QDir().mkpath(user);
    // The data set must be on disk before Init and Install are given its directory, and Connect
    // comes last, once the project's norm and versions are set.
    LCACalcTest::WriteDataSet(lca, false);
    TdmLCA dm;
    dm.SetPassPhrase(LCATest::kPhrase);
    dm.Init(lca + QStringLiteral("/"), dataDir.filePath(QStringLiteral("predim")) + QStringLiteral("/"));
    dm.Install();
    // The calculation reaches the reference data through this global pointer, not through the
    // element or the project.
    dmLCA = &dm;
    // Resets the global on every way out, including an ASSERT that returns early. Being declared
    // after dm, it is destroyed before it, so the pointer never refers to a dead object.
    struct Uninstall {
        ~Uninstall() { dmLCA = nullptr; }
    } uninstall;
    project.Mode = TPirdMode::modECO;
    // The norm and versions are set on the project first because Connect takes them from there, so
    // the calculation and the opened data agree.
    project.LCACalcNorm = TLCANorm::cnMinergieEco;
    project.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
    project.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    ASSERT_TRUE(dm.Connect(lca, project.LCACalcNorm, project.LCACalcOpts, user, 0));
    FakeMaterialAppCore core; // layers take the codes of the project's data version
    // One object serves two interfaces and is installed under each. The guards are declared after
    // it and so are released while it still exists.
    TScopedHost<IMaterialAppCore> coreGuard(core);
    TScopedHost<IAppTexts> coreGuardTexts(core);
    DmLCAMaterialReference reference(dm);
    TScopedHost<ILCAMaterialReference> referenceGuard(reference);

    TPirdItem wall(&project);
    wall.SetInfos(Wall1, false, false);
    wall.area = 10;
    TLCAElement el;
    EXPECT_TRUE(wall.CalcLCA(el));
    // The element keeps its own copy of the output, which remains when the record is freed.
    EXPECT_EQ(wall.Impacts, el.output);
    // A true result alone is not enough, since an element without a construction also returns true
    // with default impacts. A sum above 0 shows that the reference data were really used.
    double total = 0;
    for (double v : el.output.impTotal.items)
        total += v;
    EXPECT_GT(total, 0);
    ASSERT_EQ(el.sections.size(), 1);
    // Index 1 is the concrete, between plaster and insulation; its guid must be that of the
    // concrete in the data set, which shows that the layer was matched to it.
    EXPECT_EQ(el.sections[0].materials[1].input.guid, TGUID(LCACalcTest::kConcrete));
    FreeLCAElement(el);
}

TEST_F(PirdItemEntry, DrawingNeedsAConstruction)
{
    const QRgb background = qRgb(255, 0, 0);
    // Paints one element on a red image; if the centre pixel is still red afterwards, nothing was
    // drawn there.
    const auto draw = [&](TPirdItem &item) {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        item.DrawTo(&painter, image.width(), image.height());
        // The painter is ended before the image leaves the lambda, because a paint device must not
        // go away while a painter is active on it.
        painter.end();
        return image;
    };
    TPirdItem wall(&project);
    wall.SetInfos(Wall1, false, false);
    EXPECT_NE(draw(wall).pixel(60, 40), background);

    TPirdItem cat(&project);
    cat.SetInfos(Variation1, false, false);
    // A catalogue entry has no layers to show, so the background stays.
    EXPECT_EQ(draw(cat).pixel(60, 40), background);

    // A painter that was never given a device is inactive; this call and the one with null must
    // simply return.
    QPainter inactive;
    wall.DrawTo(&inactive, 10, 10); // nothing to paint on
    wall.DrawTo(nullptr, 10, 10);
}

namespace
{

// The layers as a parse of the entry gives them, material by address.
QStringList LayersOf(const TConstruction &c)
{
    QStringList out;
    for (const TMatSection &s : c.MatSections()) {
        out << QStringLiteral("section %1 %2 %3").arg(s.relativeProportion).arg(s.offset).arg(s.caption);
        for (const TMatLayer &l : s.layers)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(quintptr(l.material))
                       .arg(l.Thickness)
                       .arg(l.FileThickness)
                       .arg(l.Lifespan)
                       .arg(l.eBKPh);
    }
    return out;
}

} // namespace

TEST_F(PirdItemEntry, ParseScopeHandsOutCopiesOfTheParse)
{
    TPirdItem a(&project), b(&project), two(&project);
    a.SetInfos(Wall1, false, false);
    b.SetInfos(Wall1, false, false);
    two.SetInfos(TwoSections, false, false);
    // The reference texts are taken before any scope exists, so they come from ordinary parses.
    const QStringList wall = LayersOf(*a.GetConstruction());
    const QStringList twoSections = LayersOf(*two.GetConstruction());
    // One line for the section and three for its layers. The check also rules out an empty
    // reference, which would equal any other empty result.
    ASSERT_EQ(wall.size(), 4);
    double u = 0, udyn = 0, capacity = 0;
    a.CalcThermalValues(u, udyn, capacity);
    {
        const TConstructionParseScope scope;
        const std::unique_ptr<TConstruction> first = a.GetConstruction();
        EXPECT_EQ(LayersOf(*first), wall);
        // What one caller does to its construction stays in it.
        first->MatSections()[0].layers[0].Thickness = 9;
        first->InvertLayersOrder(-1);
        // This element is bound to the same entry as the first, so a shared object would show the
        // thickness of 9 and the reversed layers here.
        EXPECT_EQ(LayersOf(*b.GetConstruction()), wall);
        EXPECT_EQ(LayersOf(*two.GetConstruction()), twoSections);
        {
            // A scope may be opened inside another; when the inner one ends, the outer one must go
            // on giving correct results, as the calculation after it checks.
            const TConstructionParseScope nested;
            EXPECT_EQ(LayersOf(*a.GetConstruction()), wall);
        }
        double u2 = 0, udyn2 = 0, capacity2 = 0;
        a.CalcThermalValues(u2, udyn2, capacity2);
        // Exact equality again: values computed within a scope must not differ from those computed
        // before it.
        EXPECT_EQ(u2, u);
        EXPECT_EQ(udyn2, udyn);
        EXPECT_EQ(capacity2, capacity);
    }
}

TEST_F(PirdItemEntry, ParseScopeFollowsTheTextTheListAndItsOwnEnd)
{
    TPirdItem a(&project);
    a.SetInfos(Wall1, false, false);
    // GetMatDB returns the general entry type; the construction text that this test edits is only
    // reachable through the derived one.
    auto *entry = dynamic_cast<TConstructionMaterialDB *>(a.GetMatDB());
    ASSERT_TRUE(entry && entry->construction());
    const QString wallText = entry->construction()->Construction;
    TPirdItem two(&project);
    two.SetInfos(TwoSections, false, false);
    const QStringList twoSections = LayersOf(*two.GetConstruction());
    {
        const TConstructionParseScope scope;
        // This first parse inside the scope gives it something to reuse, so that the edit that
        // follows really tests whether a stale result comes back.
        ASSERT_EQ(a.GetConstruction()->MatSections().size(), 1);
        // The entry edited meanwhile: its new text is read.
        entry->construction()->Construction =
            dynamic_cast<TConstructionMaterialDB *>(two.GetMatDB())->construction()->Construction;
        // The id is unchanged and only the text differs, so a parse looked up by id alone would
        // still give the single section of the wall.
        EXPECT_EQ(LayersOf(*a.GetConstruction()), twoSections);
        // The wall's own text is needed again by the checks that follow.
        entry->construction()->Construction = wallText;

        // Another material list: the layers point into it.
        QTemporaryDir other;
        QDir().mkpath(other.filePath(QStringLiteral("main")));
        QDir().mkpath(other.filePath(QStringLiteral("cust")));
        TMaterialList second(other.filePath(QStringLiteral("main")), TMaterialList::TTranslateMatFunc(),
                             other.filePath(QStringLiteral("cust")));
        ASSERT_GE(second.AddMaterialsDB(TestDataPath("pirditem/items.cel"),
                                        TMaterialsOrigin::matorgApplication, false, true, nullptr),
                  0);
        // The text is the same but the list is not, so the text alone cannot decide whether a
        // parse may be reused either.
        host.materialList = &second;
        // The construction is kept while its layers are walked.
        const auto inSecond = a.GetConstruction();
        // Both lists were loaded from the same file, so their layers look alike; only the parent
        // shows which library a material belongs to.
        for (const TMatLayer &l : inSecond->MatSections().at(0).layers)
            EXPECT_EQ(l.material->Parent(), static_cast<IMaterialList *>(&second));
        // Must happen before the block ends, where the second list is destroyed while the host
        // would still point to it.
        host.materialList = list.get();
        const auto inFirst = a.GetConstruction();
        for (const TMatLayer &l : inFirst->MatSections().at(0).layers)
            EXPECT_EQ(l.material->Parent(), static_cast<IMaterialList *>(list.get()));
    }
    // Once the scope is gone nothing of it is kept: a material deleted from
    // the library makes the construction unreadable instead of leaving
    // layers that point at it.
    TMaterial *plaster = a.GetConstruction()->MatSections().at(0).layers.at(0).material;
    ASSERT_NE(plaster, nullptr);
    // Removes the whole entry the plaster belongs to, and a result above 0 confirms it. From here
    // on the pointer must not be followed.
    ASSERT_GT(list->RemoveMatDBLayerFromIndex(plaster->ParentMaterial(), QString()), 0);
    EXPECT_TRUE(a.GetConstruction()->MatSections().isEmpty());
    // A new scope must start empty: a parse left from the earlier one would bring back a layer
    // pointing to the removed material.
    const TConstructionParseScope again;
    EXPECT_TRUE(a.GetConstruction()->MatSections().isEmpty());
}
