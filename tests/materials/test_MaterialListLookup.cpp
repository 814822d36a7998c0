/*
 * Checks the lookups of TMaterialList against two fixture libraries: by id, alias and gbXML id,
 * then what is derived from a found entry, such as names, U-values, dynamic values, sections and
 * lists of used entries. Each test loads its own list, so no state passes between tests.
 * Construction entries are checked against a TConstruction built from the same string, variations
 * against fixed numbers. Output arguments often start with a wrong value, so that a call which
 * leaves them untouched fails the test.
 */
#include "support/MaterialFakes.h"

#include "LibraryFolders.h"

#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"

#include <gtest/gtest.h>

namespace
{

// The first two digits tell the kinds apart in these constants: 20 starts a material entry, 21 and
// 31 a layer, 24 a variation. The test of used entries leans on this when it keeps two characters
// of an id.
const QString Ins = QStringLiteral("21000000-0000-0000-0000-000000000001");
const QString Brick = QStringLiteral("22000000-0000-0000-0000-000000000001");
const QString Plaster = QStringLiteral("23000000-0000-0000-0000-000000000001");
const QString SecondLayer = QStringLiteral("31000000-0000-0000-0000-000000000001");
const QString Var1 = QStringLiteral("24000000-0000-0000-0000-000000000001");
const QString Var2 = QStringLiteral("24000000-0000-0000-0000-000000000002");
const QString BtkEntry = QStringLiteral("20000000-0000-0000-0000-000000000004");
const QString ConsEntry = QStringLiteral("20000000-0000-0000-0000-000000000005");

// The two fixture libraries ("lookup" listed before "second") in a fresh
// main folder, loaded.
struct LoadedList {
    LibraryFolders folders;
    std::unique_ptr<TMaterialList> list;
    explicit LoadedList(TMaterialList::TTranslateMatFunc translate = {})
    {
        // lookup.cel becomes list index 0 and second.cel index 1; the listId expectations below
        // depend on it.
        folders.addToMain("matlookup/main/lookup.cel", QStringLiteral("lookup.cel"));
        folders.addToMain("matlookup/main/second.cel", QStringLiteral("second.cel"));
        QStringList messages;
        list = folders.load(std::move(translate), &messages);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    }
    TBasicMaterialDB *entry(const QString &id) const
    {
        int listId = -1;
        return list->FindMaterialDB(id, listId, false);
    }
};

} // namespace

TEST(MaterialListLookup, EntriesByGbXmlIdInLibraryOrder)
{
    LoadedList l;
    // Starting at 7 shows that a hit writes the library index; the later misses must write -1 over
    // it.
    int listId = 7;
    TBasicMaterialDB *e = l.list->FindMaterialDBWithGbId(QStringLiteral(" PLASTERGB "), listId);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, QStringLiteral("20000000-0000-0000-0000-000000000003"));
    EXPECT_EQ(listId, 0);
    EXPECT_EQ(l.list->FindMaterialDBWithGbId(QStringLiteral("nothing"), listId), nullptr);
    EXPECT_EQ(listId, -1);
    EXPECT_EQ(l.list->FindMaterialDBWithGbId(QString(), listId), nullptr);
}

TEST(MaterialListLookup, LayersAndVariationsByIdAndAlias)
{
    LoadedList l;
    struct Row {
        const char *name;
        QString id;
        bool aliases;
        QString layer; // expected layer id, empty = none
        int listId;
    };
    const Row layerRows[] = {
        {"plain id", Ins, false, Ins, 0},
        {"braces", QStringLiteral(" {") + Ins + QStringLiteral("}"), false, Ins, 0},
        {"country suffix", Ins + QStringLiteral(".CH"), false, Ins, 0},
        {"second library", SecondLayer, false, SecondLayer, 1},
        // Both libraries carry the alias: the first listed wins.
        {"alias, lower case", QStringLiteral("ins-a"), true, Ins, 0},
        {"alias not asked", QStringLiteral("INS-A"), false, QString(), -1},
        {"variation is no layer", Var1, true, QString(), -1},
    };
    for (const Row &r : layerRows) {
        int listId = 9;
        // A deliberate non-null junk value: a miss has to reset entry to null for the comparison
        // below to hold. It must not be dereferenced, which is why entry is used only when a layer
        // was found.
        TSimpleMaterialDB *entry = reinterpret_cast<TSimpleMaterialDB *>(1);
        TOMatdb_layer *layer = l.list->FindLayerFromMatDB(r.id, listId, r.aliases, entry);
        EXPECT_EQ(layer ? layer->id : QString(), r.layer) << r.name;
        EXPECT_EQ(listId, r.listId) << r.name;
        EXPECT_EQ(entry != nullptr, layer != nullptr) << r.name;
        if (layer) {
            // The entry handed back must be the one that holds the layer: searching it again gives
            // the same pointer, not an equal layer elsewhere.
            EXPECT_EQ(entry->FindLayer(layer->id, false), layer) << r.name;
        }
    }

    const struct {
        const char *name;
        QString id;
        bool aliases;
        QString variation;
        // Index of the variation within its catalogue entry, or -1 on a miss. The country suffix
        // on Var2 does not change it: the index is still 1.
        int varId;
    } varRows[] = {
        {"plain id", Var1, false, Var1, 0},
        {"country suffix", Var2 + QStringLiteral(".CH"), false, Var2, 1},
        // A layer of the second library has the alias too; only variations count.
        {"alias", QStringLiteral("var-b"), true, Var2, 1},
        {"alias not asked", QStringLiteral("VAR-B"), false, QString(), -1},
        {"layer is no variation", Ins, true, QString(), -1},
    };
    for (const auto &r : varRows) {
        int listId = 9, varId = 9;
        TBTKMaterialDB *entry = nullptr;
        TOMatdb_variation *v = l.list->FindVariationFromMatDB(r.id, listId, r.aliases, entry, varId);
        EXPECT_EQ(v ? v->id : QString(), r.variation) << r.name;
        EXPECT_EQ(varId, r.varId) << r.name;
        EXPECT_EQ(listId, v ? 0 : -1) << r.name;
        EXPECT_EQ(entry ? entry->id : QString(), v ? BtkEntry : QString()) << r.name;
    }
}

TEST(MaterialListLookup, ConstructionOrVariationInfoAndName)
{
    LoadedList l;
    QString country = QStringLiteral("x");
    TOMatdb_variation *variation = nullptr;
    // The variation pointer tells the two kinds of result apart. A construction entry is found by
    // its own id and leaves it null; a catalogue entry is reached through the id of a variation,
    // which is then handed back as well.
    TBasicMaterialDB *e = l.list->GetBTKMaterialMatInfo(ConsEntry, country, variation);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->MaterialType(), TMDBMaterialType::mdbmatTypeConstruction);
    EXPECT_EQ(variation, nullptr);
    EXPECT_TRUE(country.isEmpty());

    e = l.list->GetBTKMaterialMatInfo(Var1 + QStringLiteral(".CH"), country, variation);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, BtkEntry);
    ASSERT_NE(variation, nullptr);
    EXPECT_EQ(variation->id, Var1);
    EXPECT_EQ(country, QStringLiteral("CH"));

    // A catalogue entry's own id, a simple entry and an unknown id name nothing.
    for (const QString &id :
         {BtkEntry, QStringLiteral("20000000-0000-0000-0000-000000000001"), QStringLiteral("unknown")}) {
        EXPECT_EQ(l.list->GetBTKMaterialMatInfo(id, country, variation), nullptr) << id.toStdString();
        // Var1 is still stored from the call above, so the first pass also shows that a miss
        // clears the pointer.
        EXPECT_EQ(variation, nullptr);
        EXPECT_TRUE(l.list->GetBTKName(id).isEmpty());
    }

    EXPECT_EQ(l.list->GetBTKName(ConsEntry), QStringLiteral("LK mur"));
    EXPECT_EQ(l.list->GetBTKName(Var1), QStringLiteral("LK système"));
    // Here the suffix changes the result: it selects the name for that country, where the layer
    // lookup merely drops it.
    EXPECT_EQ(l.list->GetBTKName(Var1 + QStringLiteral(".CH")), QStringLiteral("LK système suisse"));
}

TEST(MaterialListLookup, UValueOfConstructionEntryAndVariation)
{
    LoadedList l;
    QString name;
    double cm1 = -1, cm2 = -1;
    // Each call overwrites name, cm1 and cm2, so the checks on them have to follow the call they
    // belong to.
    auto uOf = [&](const QString &id) {
        return l.list->GetMaterialUValue(id, TAgainst_p::ag_ext, TParentEnveloppeType::evtp_wall, 0.04, 0.13,
                                         false, TCalcNorm::cnSIAComparaison, false, name, cm1, cm2);
    };

    // The country suffix selects other figures for the same variation: 0.8 and 31 with .CH, 0.9
    // and 30 without.
    EXPECT_DOUBLE_EQ(uOf(Var1 + QStringLiteral(".CH")), 0.8);
    EXPECT_DOUBLE_EQ(cm1, 31);
    EXPECT_DOUBLE_EQ(cm2, 11);
    EXPECT_EQ(name, QStringLiteral("LK système suisse"));
    EXPECT_DOUBLE_EQ(uOf(Var1), 0.9);
    EXPECT_DOUBLE_EQ(cm1, 30);
    // A variation without capacities.
    EXPECT_DOUBLE_EQ(uOf(Var2), 1.1);
    EXPECT_DOUBLE_EQ(cm1, 0);
    EXPECT_DOUBLE_EQ(cm2, 0);

    // The construction entry gives what its construction computes.
    auto *cons = static_cast<TConstructionMaterialDB *>(l.entry(ConsEntry));
    TConstruction c(l.list.get(), cons->construction()->Construction);
    ASSERT_EQ(c.SectionCount(), 2);
    double e1 = 0, e2 = 0;
    // The direct call takes 0.13 before 0.04, the reverse of GetMaterialUValue. The 0.1 and 0.03
    // have no counterpart among the arguments in uOf, so they have to match what the list supplies
    // by itself.
    const double expected =
        c.CalcUValueAndCM(TAgainst_p::ag_ext, TParentEnveloppeType::evtp_wall, false,
                          TCalcNorm::cnSIAComparaison, false, 0.13, 0.04, 0.1, 0.03, e1, e2);
    const double u = uOf(ConsEntry);
    // These bounds keep the comparison below meaningful: two results that were both 0 would be
    // equal as well.
    EXPECT_GT(u, 0.5);
    EXPECT_LT(u, 1.5);
    EXPECT_DOUBLE_EQ(u, expected);
    EXPECT_DOUBLE_EQ(cm1, e1);
    EXPECT_DOUBLE_EQ(cm2, e2);
    EXPECT_GT(cm1, cm2);
    EXPECT_EQ(name, QStringLiteral("LK mur"));

    EXPECT_DOUBLE_EQ(uOf(QStringLiteral("unknown")), 0);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_DOUBLE_EQ(cm1, 0);
}

TEST(MaterialListLookup, DynamicValuesOnlyForConstructions)
{
    LoadedList l;
    // Starts with five matrices, so the size of 2 below shows that the result replaces the old
    // content; appending would give 7.
    TCplxNumberArrays values(5);
    l.list->GetMaterialUDyn(ConsEntry, TAgainst_p::ag_ext, values, 0.04, 0.13, false, TPirdNorm::pirdnorm_SIA,
                            TParentEnveloppeType::evtp_wall);
    ASSERT_EQ(values.size(), 2u); // one matrix per section
    auto *cons = static_cast<TConstructionMaterialDB *>(l.entry(ConsEntry));
    const TConstruction c(l.list.get(), cons->construction()->Construction);
    // The list call takes a TAgainst_p and the construction a TPirdAgainst, so this also checks
    // that ag_ext is mapped to pag_ext. The order of 0.04 and 0.13 is swapped here too.
    EXPECT_EQ(values, c.CalcUDynValue(TPirdAgainst::pag_ext, TParentEnveloppeType::evtp_wall, false,
                                      TPirdNorm::pirdnorm_SIA, true, true, false, 0.13, 0.04));
    // Against the ground is its own situation.
    TCplxNumberArrays ground;
    l.list->GetMaterialUDyn(ConsEntry, TAgainst_p::ag_Earth, ground, 0.04, 0.13, false,
                            TPirdNorm::pirdnorm_SIA, TParentEnveloppeType::evtp_wall);
    EXPECT_EQ(ground, c.CalcUDynValue(TPirdAgainst::pag_Earth, TParentEnveloppeType::evtp_wall, false,
                                      TPirdNorm::pirdnorm_SIA, true, true, false, 0.13, 0.04));

    for (const QString &id : {Var1, QStringLiteral("unknown")}) {
        l.list->GetMaterialUDyn(id, TAgainst_p::ag_ext, values, 0.04, 0.13, false, TPirdNorm::pirdnorm_SIA,
                                TParentEnveloppeType::evtp_wall);
        EXPECT_TRUE(values.empty()) << id.toStdString();
    }
}

TEST(MaterialListLookup, SectionFromMaterialAndThicknessArrays)
{
    LoadedList l;
    const QVariant ids = QVariantList{Ins, QStringLiteral("unknown"), Brick, Plaster};
    // Thicknesses belong to the ids by position: 0.2 to Ins, 0.05 to the unknown id, 0.3 to Brick.
    // Plaster, the fourth, has no partner and drops out.
    const QVariant thick = QVariantList{0.2, 0.05, 0.3};
    const TMatSections s = l.list->ElemTypeThicknessToMatSections(ids, thick);
    ASSERT_EQ(s.size(), 1);
    EXPECT_DOUBLE_EQ(s[0].relativeProportion, 1);
    // The unknown id is skipped; the plaster has no thickness given.
    ASSERT_EQ(s[0].layers.size(), 2);
    EXPECT_EQ(s[0].layers[0].material->id(), Ins);
    EXPECT_DOUBLE_EQ(s[0].layers[0].Thickness, 0.1); // the insulation's fixed 100 mm
    EXPECT_EQ(s[0].layers[1].material->id(), Brick);
    // 0.3 and not 0.05: the skipped id still uses up its thickness, so the later pairs do not
    // shift.
    EXPECT_DOUBLE_EQ(s[0].layers[1].Thickness, 0.3);

    // A string list serves as an array too.
    EXPECT_EQ(l.list->ElemTypeThicknessToMatSections(QStringList{Brick}, QVariantList{0.1})[0].layers.size(),
              1);

    // Anything but two arrays gives nothing.
    EXPECT_TRUE(l.list->ElemTypeThicknessToMatSections(QVariant(), thick).isEmpty());
    EXPECT_TRUE(l.list->ElemTypeThicknessToMatSections(ids, QVariant()).isEmpty());
    EXPECT_TRUE(l.list->ElemTypeThicknessToMatSections(QVariant(Brick), QVariant(0.1)).isEmpty());
}

TEST(MaterialListLookup, TranslatedGroupsCarryTheirOrdinal)
{
    LoadedList l([](const QString &ident, const QString &def) {
        return ident == QLatin1String("mdbGrpAir") ? QStringLiteral("Lame d'air") : def;
    });
    // The old pair must be gone afterwards: 20 groups are expected, not 21, and position 0 has to
    // carry 0, not 99.
    QList<QPair<QString, int>> groups{{QStringLiteral("old"), 99}};
    l.list->FillTranslatedGroups(groups);
    ASSERT_EQ(groups.size(), 20);
    for (int i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i].second, i);
    EXPECT_EQ(groups[0].first, QStringLiteral("Others"));
    EXPECT_EQ(groups[17].first, QStringLiteral("Lame d'air"));
    EXPECT_EQ(groups[19].first, QStringLiteral("Drywall"));
}

TEST(MaterialListLookup, UsedEntriesOfConstructionsAndVariations)
{
    LoadedList l;
    // Checks that the stored key equals the entry's id, then keeps its first two characters. A
    // "20" shows that the construction's layers were resolved to their entries; the pointer checks
    // tell which ones.
    auto ids = [](const QList<QPair<QString, TBasicMaterialDB *>> &list) {
        QStringList out;
        for (const auto &p : list) {
            EXPECT_EQ(p.first, p.second->id);
            out.append(p.first.left(2));
        }
        return out;
    };
    QList<QPair<QString, TBasicMaterialDB *>> used;
    l.list->FillUsedMaterialsDBBTK(used, ConsEntry);
    // Plaster, insulation, brick in construction order, then the entry itself.
    EXPECT_EQ(ids(used), (QStringList{"20", "20", "20", "20"}));
    ASSERT_EQ(used.size(), 4);
    EXPECT_EQ(used[0].second, l.entry(QStringLiteral("20000000-0000-0000-0000-000000000003")));
    EXPECT_EQ(used[1].second, l.entry(QStringLiteral("20000000-0000-0000-0000-000000000001")));
    EXPECT_EQ(used[2].second, l.entry(QStringLiteral("20000000-0000-0000-0000-000000000002")));
    EXPECT_EQ(used[3].second, l.entry(ConsEntry));

    // Each entry once, however often it is asked for.
    l.list->FillUsedMaterialsDBBTK(used, ConsEntry);
    l.list->FillUsedMaterialsDBBTK(used, Var1);
    l.list->FillUsedMaterialsDBBTK(used, Var2 + QStringLiteral(".CH"));
    l.list->FillUsedMaterialsDBBTK(used, QStringLiteral("unknown"));
    // Four from the construction plus one: both variations lead to the same catalogue entry, and
    // neither the repeated construction nor the unknown id adds anything.
    ASSERT_EQ(used.size(), 5);
    EXPECT_EQ(used[4].second, l.entry(BtkEntry));

    QList<QPair<QString, TBasicMaterialDB *>> fromString;
    auto *cons = static_cast<TConstructionMaterialDB *>(l.entry(ConsEntry));
    l.list->FillUsedMaterialsDBConstruction(fromString, cons->construction()->Construction);
    l.list->FillUsedMaterialsDBConstruction(fromString, QString());
    // A bare string has no construction entry to add, so the three material entries remain, and
    // the empty string adds none.
    EXPECT_EQ(fromString, used.mid(0, 3));
}

TEST(MaterialListLookup, RoomEmissionsAreNotAvailable)
{
    LoadedList l;
    auto *cons = static_cast<TConstructionMaterialDB *>(l.entry(ConsEntry));
    // Mode 1 hands back the given name and mode 2 the construction string of the entry. The name
    // is empty for a variation in mode 2, for mode 0, and for the areas 0 and -1.
    const struct {
        int mode;
        double area;
        QString id;
        QString name;
    } rows[] = {
        {1, 10, ConsEntry, QStringLiteral("given name")},
        {2, 10, ConsEntry, cons->construction()->Construction},
        {2, 10, Var1, QString()},
        {2, 0, ConsEntry, QString()},
        {1, -1, ConsEntry, QString()},
        {0, 10, ConsEntry, QString()},
    };
    for (const auto &r : rows) {
        // The outputs start at 1 and "x", so -1000 and the empty code must have been written by
        // the call, which answers true for these rows although it has no figures to give.
        double f = 1, t = 1;
        QString code = QStringLiteral("x"), name = QStringLiteral("x");
        EXPECT_TRUE(l.list->GetRoomEmissionInfo(r.mode, QStringLiteral("given name"), f, t, code, name, r.id,
                                                r.area));
        EXPECT_DOUBLE_EQ(f, -1000);
        EXPECT_DOUBLE_EQ(t, -1000);
        EXPECT_TRUE(code.isEmpty());
        EXPECT_EQ(name, r.name) << r.mode << " " << r.area;
    }
}
