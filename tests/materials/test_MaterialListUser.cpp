/*
 * Drives a loaded material list through creating, updating, finding and removing entries of its
 * libraries. Each test builds its own Env and loads a list from it, so tests share no state. An
 * edit record filled by FillSimpleMatEditRec carries values into CreateNewMaterial or
 * UpdateMaterial, and its mat field carries the resulting material back. Lookups through
 * FindMaterial and FindMaterialDB then show whether the index still agrees with the libraries.
 * Where a change has to last, the list is saved and loaded again from the same Env.
 */
#include "LibraryFolders.h"

#include "materials/MaterialList.h"

#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/Material.h"
#include "materials/MaterialListUser.h"
#include "materials/MaterialProjectHost.h"

#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

namespace
{

// Entries are looked up by the entry id, materials by the id of their layer, so the same
// insulation needs both.
const QString InsEntry = QStringLiteral("10000000-0000-0000-0000-000000000001");
const QString InsLayer = QStringLiteral("11000000-0000-0000-0000-000000000001");
const QString Concrete = QStringLiteral("10000000-0000-0000-0000-000000000002");

using Env = VendorLibrary;

// With neither a material nor a template, the record is filled with defaults; only names and
// conductivity are then replaced. Density therefore stays 0 unless a test sets it.
TSimpleMatEditRec newRecord(const TMaterialList &list, const QStringList &names, double lambda)
{
    TSimpleMatEditRec rec;
    list.FillSimpleMatEditRec(rec, nullptr, nullptr, TMaterialsDBGroupKind::mdbGrpInsulation);
    rec.display = names;
    rec.Conductivity = lambda;
    return rec;
}

} // namespace

TEST(MaterialListUser, EditRecordFromMaterialTemplateOrDefaults)
{
    Env env;
    auto list = env.load();
    TMaterial *ins = list->FindMaterial(InsLayer, QString());
    ASSERT_NE(ins, nullptr);

    TSimpleMatEditRec rec;
    // The group passed here is mdbGrpOthers, but the material's own group wins, as the insulation
    // check below shows.
    list->FillSimpleMatEditRec(rec, ins, nullptr, TMaterialsDBGroupKind::mdbGrpOthers);
    EXPECT_EQ(rec.mat, ins);
    EXPECT_EQ(rec.display, (QStringList{QStringLiteral("INS isolant"), QStringLiteral("INS Dämmung"),
                                        QStringLiteral("INS insulation"), QStringLiteral("INS isolante")}));
    EXPECT_EQ(rec.GroupKind, TMaterialsDBGroupKind::mdbGrpInsulation);
    EXPECT_EQ(rec.KindUsagewall, 1);
    EXPECT_EQ(rec.KindUsageFloor, 0);
    EXPECT_EQ(rec.Reference, QStringLiteral("TestVendor"));
    EXPECT_DOUBLE_EQ(rec.Conductivity, 0.035);
    EXPECT_DOUBLE_EQ(rec.FixedThicknessMM, 100);
    EXPECT_DOUBLE_EQ(rec.Therm_capa, 0.28);
    EXPECT_TRUE(rec.LCAManufData.contains(QStringLiteral("UBP=1000")));

    // The filled record is reused on purpose: mat, names and reference of the previous call must
    // be replaced. A template hands over technical values such as group and density, but not its
    // identity, so the names are four empty strings and the reference is Custom.
    list->FillSimpleMatEditRec(rec, nullptr, ins, TMaterialsDBGroupKind::mdbGrpOthers);
    EXPECT_EQ(rec.mat, nullptr);
    EXPECT_EQ(rec.display, QStringList(4));
    EXPECT_EQ(rec.Reference, QStringLiteral("Custom"));
    EXPECT_EQ(rec.GroupKind, TMaterialsDBGroupKind::mdbGrpInsulation);
    EXPECT_DOUBLE_EQ(rec.Density, 20);

    // Only without material and template does the group argument count. The four usage fields add
    // up to 4 because a default material is allowed for each usage.
    list->FillSimpleMatEditRec(rec, nullptr, nullptr, TMaterialsDBGroupKind::mdbGrpStone);
    EXPECT_EQ(rec.GroupKind, TMaterialsDBGroupKind::mdbGrpStone);
    EXPECT_EQ(rec.KindUsageDoor + rec.KindUsagewall + rec.KindUsageRoof + rec.KindUsageFloor, 4);
    EXPECT_DOUBLE_EQ(rec.Emissivity, 0.9);
    EXPECT_DOUBLE_EQ(rec.Density, 0);
    EXPECT_TRUE(rec.LCAManufData.isEmpty());
}

TEST(MaterialListUser, NewMaterialGoesToTheUserLibraryAndIsIndexed)
{
    Env env;
    // Kept outside the block because the first list is gone when the entry is looked up again. The
    // second load can then find the entry only through what SaveMaterialsDBList wrote.
    QString id;
    {
        auto list = env.load();
        const QString name = QStringLiteral("Mon isolant");
        // The second name differs from the first only in case and outer blanks, the third is empty
        // and the fourth is identical, so a single name is stored.
        TSimpleMatEditRec rec =
            newRecord(*list, {name, QStringLiteral(" mon ISOLANT "), QString(), name}, 0.04);
        rec.Emissivity = 0;
        list->CreateNewMaterial(rec, TMaterialsOrigin::matorgUser);
        ASSERT_NE(rec.mat, nullptr);
        EXPECT_EQ(rec.Reference, QStringLiteral("Custom"));
        TSimpleMaterialDB *entry = rec.mat->ParentMaterial();
        id = entry->id;
        // Names equal to the default one (case ignored) are not repeated.
        EXPECT_EQ(entry->information()->Names.count(), 1);
        EXPECT_FALSE(entry->readonly);
        // No density and no emissivity: no physical and no "other" record,
        // read as 0 by the index.
        EXPECT_EQ(entry->GetLayer(0)->physical.count(), 0);
        EXPECT_EQ(entry->GetLayer(0)->other.count(), 0);
        EXPECT_DOUBLE_EQ(rec.mat->Density(), 0);
        EXPECT_DOUBLE_EQ(rec.mat->Emissivity(), 0);
        EXPECT_EQ(list->FindMaterial(name, QString()), rec.mat);
        EXPECT_EQ(list->FindMaterialDBOrigin(id, false), int(TMaterialsOrigin::matorgUser));
        list->SaveMaterialsDBList();
    }
    // Saved with the user library.
    auto list = env.load();
    int listId = -1;
    ASSERT_NE(list->FindMaterialDB(id, listId, false), nullptr);
    // FindMaterialDB has set listId to the library that holds the entry; here it must be the user
    // library.
    EXPECT_EQ(list->MaterialsDBFromIndex(listId), list->GetCustMaterialsDB(false));

    // A project material is read-only; no library for another origin.
    TSimpleMatEditRec rec = newRecord(*list, {QStringLiteral("P")}, 0.1);
    list->CreateNewMaterial(rec, TMaterialsOrigin::matorgProjects);
    ASSERT_NE(rec.mat, nullptr);
    EXPECT_TRUE(rec.mat->ParentMaterial()->readonly);
    rec = newRecord(*list, {QStringLiteral("X")}, 0.1);
    // The filled record already has a null mat, so the unchanged count is what shows that nothing
    // was created or indexed.
    const int count = list->mctCount();
    list->CreateNewMaterial(rec, TMaterialsOrigin::matorgApplication);
    EXPECT_EQ(rec.mat, nullptr);
    EXPECT_EQ(list->mctCount(), count);
}

TEST(MaterialListUser, DeliveredLibrariesRefuseNewEntries)
{
    Env env;
    auto list = env.load();
    TMaterialsDB *vendor = list->MaterialsDBFromIndex(0);
    // The unique_ptr stays the owner while adding may be refused, since a refused entry is not
    // taken over.
    auto entry = std::make_unique<TSimpleMaterialDB>();
    entry->initNew(QStringLiteral("n"), QString());
    try {
        list->AddMaterialDBInDB(entry.get(), vendor);
        FAIL() << "no exception";
    } catch (const EMaterialsDBError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("You have not the right to modify library \"") + env.main() +
                                   QStringLiteral("/vendor.cel\""));
    }
    EXPECT_EQ(vendor->IndexOfMaterialId(entry->id), -1);

    // A second entry with an id the user library already holds.
    TMaterialsDB *user = list->GetCustMaterialsDB(true);
    ASSERT_EQ(list->AddMaterialDBInDB(entry.get(), user), 0);
    // Released only after the add has succeeded: the library holds the entry from here on, and the
    // unique_ptr must not delete it too.
    TSimpleMaterialDB *added = static_cast<TSimpleMaterialDB *>(entry.release());
    // The twin is another object with the same id and is refused, whereas adding the very same
    // object again is accepted.
    auto twin = CreateCopy(*added);
    EXPECT_THROW(list->AddMaterialDBInDB(twin.get(), user), EMaterialsDBError);
    // The same entry again keeps its place and is indexed once.
    const int count = list->mctCount();
    EXPECT_EQ(list->AddMaterialDBInDB(added, user), 0);
    EXPECT_EQ(list->mctCount(), count);
}

TEST(MaterialListUser, UpdateKeepsTheMaterialObjectAndWritesTheEntry)
{
    Env env;
    auto list = env.load();
    TSimpleMatEditRec rec =
        newRecord(*list, {QStringLiteral("Avant"), QString(), QString(), QString()}, 0.04);
    list->CreateNewMaterial(rec, TMaterialsOrigin::matorgUser);
    TMaterial *mat = rec.mat;
    ASSERT_NE(mat, nullptr);
    TSimpleMaterialDB *entry = mat->ParentMaterial();
    // Cleared after the creation, so that the flag checked at the end can only come from
    // UpdateMaterial.
    list->GetCustMaterialsDB(false)->Modified = false;

    // Places in display follow the languages; place 1 is German, which is why GetDisplayName for
    // "de" returns the new name below.
    rec.display = {QStringLiteral("Avant"), QStringLiteral("Nachher"), QString(), QString()};
    rec.Conductivity = 0.032;
    rec.Density = 30;
    rec.FixedThicknessMM = 120;
    rec.GroupKind = TMaterialsDBGroupKind::mdbGrpPlastics;
    list->UpdateMaterial(rec);

    // Neither the material nor its entry is replaced, so pointers held elsewhere stay valid after
    // an update.
    EXPECT_EQ(rec.mat, mat);
    EXPECT_EQ(mat->ParentMaterial(), entry);
    EXPECT_DOUBLE_EQ(mat->Conductivity(), 0.032);
    EXPECT_DOUBLE_EQ(mat->Density(), 30);
    // The record and the entry hold millimetres, the material metres: 120 becomes 0.12 here, while
    // the geometry record below keeps 120.
    EXPECT_DOUBLE_EQ(mat->FixedThickness(), 0.12);
    EXPECT_EQ(mat->GroupKind(), TMaterialsDBGroupKind::mdbGrpPlastics);
    EXPECT_EQ(mat->GetTranslatedName(1), QStringLiteral("Nachher"));
    EXPECT_EQ(entry->information()->groupkind(), TMaterialsDBGroupKind::mdbGrpPlastics);
    EXPECT_DOUBLE_EQ(entry->GetLayer(0)->GetThermalInfo(QString())->lambda_value, 0.032);
    EXPECT_DOUBLE_EQ(entry->GetLayer(0)->GetPhysicalInfo(QString())->density, 30);
    EXPECT_DOUBLE_EQ(entry->GetLayer(0)->GetGeometryInfo(QString())->thick, 120);
    EXPECT_EQ(entry->GetDisplayName(QString(), QStringLiteral("de")), QStringLiteral("Nachher"));
    EXPECT_TRUE(list->GetCustMaterialsDB(false)->Modified);
    // The index has to follow the update: the new name and the unchanged layer id both lead to the
    // same object.
    EXPECT_EQ(list->FindMaterial(QStringLiteral("Nachher"), QString()), mat);
    EXPECT_EQ(list->FindMaterial(entry->GetLayer(0)->id, QString()), mat);
}

TEST(MaterialListUser, RemoveTakesOnlyTheListedEntryAndAllItsMaterials)
{
    Env env;
    auto list = env.load();
    int listId = -1;
    TBasicMaterialDB *ins = list->FindMaterialDB(InsEntry, listId, false);
    ASSERT_NE(ins, nullptr);
    // Its company reference of type "oldname" finds it when old names count.
    EXPECT_EQ(list->FindMaterialDB(QStringLiteral("old-ins"), listId, true), ins);
    EXPECT_EQ(list->FindMaterialDB(QStringLiteral("OLD-INS"), listId, false), nullptr);
    // A copy with the same id is in no library: nothing happens.
    auto copy = CreateCopy(*ins);
    const int count = list->mctCount();
    // The result is 0 although nothing was removed, so it cannot tell the two cases apart; the
    // count and the lookup do.
    EXPECT_EQ(list->RemoveMaterialDB(copy.get()), 0);
    EXPECT_EQ(list->mctCount(), count);
    EXPECT_EQ(list->FindMaterialDB(InsEntry, listId, false), ins);

    // The entry has three materials (bare, CH, second layer): all leave.
    ASSERT_NE(list->FindMaterial(InsLayer + QStringLiteral(".CH"), QString()), nullptr);
    EXPECT_EQ(list->RemoveMaterialDB(ins), 0);
    EXPECT_EQ(list->FindMaterialDB(InsEntry, listId, false), nullptr);
    EXPECT_EQ(list->FindMaterial(InsLayer, QString()), nullptr);
    EXPECT_EQ(list->FindMaterial(InsLayer + QStringLiteral(".CH"), QString()), nullptr);
    EXPECT_EQ(list->FindMaterial(QStringLiteral("ins-160"), QString()), nullptr);
    // Removing takes the entry out of the library and the index without destroying it, so the
    // caller has to delete it.
    delete ins;
}

TEST(MaterialListUser, DeleteAllKeepsWhatTheProjectOrAConstructionUses)
{
    Env env;
    auto list = env.load();
    // Both lists are filled in the order A, B, C, so the same index in each belongs to the same
    // material.
    QStringList ids, layers;
    for (const QString &n : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        TSimpleMatEditRec rec = newRecord(*list, {n}, 0.1);
        list->CreateNewMaterial(rec, TMaterialsOrigin::matorgUser);
        ids.append(rec.mat->ParentMaterial()->id);
        layers.append(rec.mat->ParentMatLayer()->id);
    }
    TMaterialsDB *user = list->GetCustMaterialsDB(false);
    // Two constructions of the user library; the first uses material B.
    int listId = -1;
    for (int i = 0; i < 2; ++i) {
        auto wall = CreateCopy(
            *list->FindMaterialDB(QStringLiteral("10000000-0000-0000-0000-00000000000E"), listId, false));
        // Both walls are copies of one fixture entry. Without ids of their own, ending in 0 and 1,
        // the library would refuse the second as a duplicate.
        wall->id = QStringLiteral("30000000-0000-0000-0000-00000000000%1").arg(i);
        // Wall 0 refers to the layer of B in lower case, so the use must be found whatever the
        // case; wall 1 refers to the fixture's concrete instead.
        static_cast<TConstructionMaterialDB *>(wall.get())->construction()->Construction =
            QStringLiteral("002[:60$0.2@") + (i == 0 ? layers[1].toLower() : Concrete) +
            QStringLiteral("(I0r0f0d0t0|M0);]");
        list->AddMaterialDBInDB(wall.release(), user);
    }
    EXPECT_TRUE(list->DidConstructionDBUseMatDBLayer(layers[1]));
    EXPECT_FALSE(list->DidConstructionDBUseMatDBLayer(layers[2]));

    FakeOpenProjectEntries project;
    // The project uses material A, given in lower case, and wall 1. The guard has to outlive the
    // deletions below.
    project.used = {ids[0].toLower(), QStringLiteral("30000000-0000-0000-0000-000000000001")};
    TScopedHost<IMaterialProjectHost> guard(project);

    int unable = -1;
    // Of five entries, this call looks at the three materials only. C goes, A is kept for the
    // project and B for wall 0: one deleted, two unable, four left.
    EXPECT_EQ(list->DeleteMatOrCons(user, unable, false, true), 1);
    EXPECT_EQ(unable, 2);
    EXPECT_EQ(user->Count(), 4);
    EXPECT_EQ(user->IndexOfMaterialId(ids[2]), -1);
    EXPECT_EQ(list->FindMaterial(QStringLiteral("C"), QString()), nullptr);
    EXPECT_NE(list->FindMaterial(QStringLiteral("A"), QString()), nullptr);

    // With the flags swapped, the constructions are looked at: wall 0 goes and wall 1 stays for
    // the project, which leaves A, B and wall 1.
    EXPECT_EQ(list->DeleteMatOrCons(user, unable, true, false), 1);
    EXPECT_EQ(unable, 1);
    EXPECT_EQ(user->Count(), 3);
    // Without the construction, B may go now.
    EXPECT_EQ(list->DeleteMatOrCons(user, unable, false, true), 1);
    EXPECT_EQ(unable, 1);
    EXPECT_TRUE(user->Modified);
}
