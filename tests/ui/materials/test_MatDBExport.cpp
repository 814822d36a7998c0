// Saving a chosen part of the libraries as a new library: which rows may
// be chosen, their order, a selection given back by a saved library, the
// library written and read back, and the dialog's save failure.

#include "ui/materials/MatDBExport.h"

#include "LibraryFixture.h"

#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MatDBSerial.h"
#include "materials/Material.h"
#include "materials/MaterialsDB.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <set>

namespace
{

// Follows a selection of library entries from the offer to a saved file and back. ExportableRows()
// lists what may be chosen, CompareExportRows() orders it, and BuildExportLibrary() turns the
// chosen rows into a new TMaterialsDB that is saved and loaded again. The dialog tests go the same
// way through TfmMatDBExport, with a fake file chooser and fake prompts in place of real windows.
// The helpers add libraries with a known origin and make rows for entries of the shared list.
class MatDBExport : public LibraryFixture
{
  protected:
    // A library of that origin with four entries copied from the fixture:
    // tag-MRO (locked material), tag-MRW, tag-CRO (read-only construction),
    // tag-CRW.
    void AddLibrary(TMaterialsOrigin origin, bool canModify, const QString &tag)
    {
        auto *db = new TMaterialsDB(list.get(), origin, canModify);
        db->Company = tag;
        for (const auto &[source, suffix, ro] :
             {std::tuple{LibIds::Render, "-MRO", true}, std::tuple{LibIds::Render, "-MRW", false},
              std::tuple{LibIds::BrickWall, "-CRO", true}, std::tuple{LibIds::BrickWall, "-CRW", false}}) {
            std::unique_ptr<TBasicMaterialDB> copy = CreateCopy(*Entry(source));
            copy->id = tag + QLatin1String(suffix);
            copy->readonly = ro;
            // add() is given the pointer released by the unique_ptr, so a raw pointer is kept for
            // the index step that follows.
            TBasicMaterialDB *raw = copy.get();
            db->add(copy.release());
            // Only simple materials go into the material index. The type is checked first because
            // the static_cast does no check of its own.
            if (raw->MaterialType() == TMDBMaterialType::mdbmatTypeSimple)
                list->AddSimpleMaterialInIndex(static_cast<TSimpleMaterialDB *>(raw), origin);
        }
        list->RegisterMaterialsDB(db, Path(tag + QStringLiteral(".cel")));
    }
    // Keeps the rows of one library and strips its tag: with the tag "user", "user-MRO" becomes
    // "MRO". The hyphen is part of the comparison, so the tag "app" does not pick up "appmod-MRW".
    static std::set<QString> IdsOf(const TExportRows &rows, const QString &tag)
    {
        std::set<QString> ids;
        for (const TExportRowRec &r : rows)
            if (RowEntryId(r).startsWith(tag + QLatin1Char('-')))
                ids.insert(RowEntryId(r).mid(tag.size() + 1));
        return ids;
    }
    // Finds the material through the id of the layer it belongs to. Materials without a parent
    // layer are passed over, and the result is null if no layer has the id.
    TMaterial *Layer(const QString &layerId) const
    {
        for (int i = 0; i < list->mctCount(); ++i)
            if (list->GetMct(i)->ParentMatLayer() && list->GetMct(i)->ParentMatLayer()->id == layerId)
                return list->GetMct(i);
        return nullptr;
    }
    TExportRowRec MaterialRow(const QString &layerId) const
    {
        return {TExportRowRec::rkMaterial, Layer(layerId), nullptr};
    }
    TExportRowRec ConstructionRow(const QString &id) const
    {
        // The id must be that of a construction, since the cast is not checked.
        return {TExportRowRec::rkConstruction, nullptr, static_cast<TConstructionMaterialDB *>(Entry(id))};
    }
};

} // namespace

// Saved, user and other libraries offer everything, read-only or not. The remaining origins hold
// back read-only entries, and offer constructions only if the library can be modified: "app" gives
// only MRW, while "appmod", with the same origin but modifiable, gives MRW and CRW.
TEST_F(MatDBExport, RowsOnOfferFollowTheLibrariesOrigins)
{
    struct Case {
        TMaterialsOrigin origin;
        bool canModify;
        const char *tag;
        std::set<QString> offered;
    };
    const std::set<QString> all{"MRO", "MRW", "CRO", "CRW"};
    const Case cases[] = {
        {TMaterialsOrigin::matorgApplication, false, "app", {"MRW"}},
        {TMaterialsOrigin::matorgApplication, true, "appmod", {"MRW", "CRW"}},
        {TMaterialsOrigin::matorgProductor, false, "prod", {"MRW"}},
        {TMaterialsOrigin::matorgProjects, true, "proj", {"MRW", "CRW"}},
        {TMaterialsOrigin::matorgGbXml, false, "gbxml", {"MRW"}},
        {TMaterialsOrigin::matorgPIRDSaved, false, "saved", all},
        {TMaterialsOrigin::matorgUser, false, "user", all},
        {TMaterialsOrigin::matorgOther, true, "other", all},
    };
    // All the libraries go into one list before the rows are asked for once, so the tags are what
    // tells their entries apart afterwards.
    for (const Case &c : cases)
        AddLibrary(c.origin, c.canModify, QLatin1String(c.tag));
    const TExportRows rows = ExportableRows(*list);
    for (const Case &c : cases)
        EXPECT_EQ(IdsOf(rows, QLatin1String(c.tag)), c.offered) << c.tag;
    // Materials come before constructions.
    const auto firstCons = std::find_if(rows.cbegin(), rows.cend(), [](const TExportRowRec &r) {
        return r.kind == TExportRowRec::rkConstruction;
    });
    // From the first construction on, nothing but constructions may follow. The cases above
    // already require some, so the range is not empty.
    EXPECT_TRUE(std::all_of(firstCons, rows.cend(),
                            [](const TExportRowRec &r) { return r.kind == TExportRowRec::rkConstruction; }));
}

TEST_F(MatDBExport, RowTextsAndOrder)
{
    const TExportRowRec w40 = MaterialRow(LibIds::Wool40);
    const TExportRowRec w5 = MaterialRow(LibIds::Wool5);
    ASSERT_NE(w40.material, nullptr);
    ASSERT_NE(w5.material, nullptr);
    EXPECT_EQ(RowDisplayText(w40, "fr"), QStringLiteral("Laine (40.00 mm)"));
    // The sort text pads the number with zeros because it is compared as text: "40.00" would come
    // before "5.00", but "000,005.00" comes before "000,040.00".
    EXPECT_EQ(RowSortText(w5, "fr"), QStringLiteral("Laine (000,005.00 mm)"));
    // Equal names sort by thickness, 5 before 40, on both columns; materials
    // come before constructions on column 0 only.
    EXPECT_LT(CompareExportRows(w5, w40, 0, "fr"), 0);
    EXPECT_LT(CompareExportRows(w5, w40, 1, "fr"), 0);
    const TExportRowRec wall = ConstructionRow(LibIds::InsulatedWall); // "Mur isolé"
    const TExportRowRec render = MaterialRow(QStringLiteral("43000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(RowDisplayText(wall, "fr"), QStringLiteral("Mur isolé"));
    EXPECT_LT(CompareExportRows(render, wall, 0, "fr"), 0); // "Enduit" < "Mur"
    EXPECT_GT(CompareExportRows(wall, w5, 0, "fr"), 0);
    EXPECT_LT(CompareExportRows(ConstructionRow(LibIds::BrickWall), wall, 1, "fr"), 0);
}

// Four chosen rows become five entries, since a construction brings the materials of its layers
// along and a material needed twice is stored once.
TEST_F(MatDBExport, SavedLibraryReadsBack)
{
    // The wall and one of its materials chosen: one copy of the brick; the
    // insulated wall brings the wool as well; the render is chosen alone.
    const TExportRows chosen{ConstructionRow(LibIds::InsulatedWall), MaterialRow(LibIds::BrickLayer),
                             MaterialRow(QStringLiteral("43000000-0000-0000-0000-000000000001")),
                             ConstructionRow(LibIds::BrickWall)};
    // The time is passed in and not read from the clock, so the creation date in the file can be
    // predicted.
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC);
    std::unique_ptr<TMaterialsDB> db = BuildExportLibrary(*list, chosen, QStringLiteral("Owner SA"), now);
    // Each entry is added with its own company (the file keeps the library's).
    for (int i = 0; i < db->Count(); ++i)
        EXPECT_EQ(db->GetMaterials(i)->company(), QStringLiteral("ExchangeVendor"));
    const QString file = Path(QStringLiteral("out/mine.cel"));
    // Zero means success for saving and loading alike; otherwise LastError() holds the text
    // printed with the failure.
    ASSERT_EQ(db->SaveToFile(file), 0) << db->LastError().toStdString();

    TMaterialsDB back(nullptr, TMaterialsOrigin::matorgOther, false);
    ASSERT_EQ(back.LoadFromFile(file), 0) << back.LastError().toStdString();
    EXPECT_EQ(back.CompanyId, QStringLiteral("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"));
    EXPECT_EQ(back.Company, QStringLiteral("Owner SA"));
    EXPECT_NEAR(back.CreationDate, DateTimeToSerial(now), 1e-6);
    QStringList ids;
    for (int i = 0; i < back.Count(); ++i) {
        const TBasicMaterialDB *e = back.GetMaterials(i);
        ids << e->id;
        // Every entry of the saved library is read-only, and its constructions carry the name of
        // the new owner as their reference.
        EXPECT_TRUE(e->readonly) << e->id.toStdString();
        if (e->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction) {
            EXPECT_EQ(static_cast<const TConstructionMaterialDB *>(e)->construction()->consref,
                      QStringLiteral("Owner SA"));
        }
    }
    // Materials are stored before the constructions that use them. The insulated wall was chosen
    // first and gives wool and brick, the brick layer adds nothing new, the render follows, and
    // only then come the two walls in the order chosen.
    EXPECT_EQ(ids, QStringList({LibIds::Wool, LibIds::Brick, LibIds::Render, LibIds::InsulatedWall,
                                LibIds::BrickWall}));
}

// Saving under the name of the loaded library raises its version, here from 7 to 8; anything else
// gives 1. Only the file name counts: the folder may differ, and so may upper and lower case.
TEST_F(MatDBExport, VersionRule)
{
    struct Case {
        const char *name, *saved, *loaded;
        bool wasLoaded;
        int expected;
    };
    const Case cases[] = {
        {"same name", "/a/lib.cel", "/b/lib.cel", true, 8},
        {"same name in another case", "/a/LIB.CEL", "/a/lib.cel", true, 8},
        {"another name", "/a/other.cel", "/a/lib.cel", true, 1},
        {"nothing loaded", "/a/lib.cel", "", false, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportLibraryVersion(QLatin1String(c.saved), QLatin1String(c.loaded), 7, c.wasLoaded, 1),
                  c.expected)
            << c.name;
}

TEST_F(MatDBExport, DialogLoadsASelectionAndSavesAgainWithAHigherVersion)
{
    AddLibrary(TMaterialsOrigin::matorgUser, true, QStringLiteral("user"));
    TfmMatDBExport form(*list, QStringLiteral("Owner SA"), nullptr);
    // Kept for later: after a selection is loaded again, the rows left in the source and those
    // moved must still add up to this number.
    const int offered = form.Source()->topLevelItemCount();
    ASSERT_GT(offered, 0);
    EXPECT_FALSE(form.OkButton()->isEnabled());
    EXPECT_FALSE(form.RemoveButton()->isEnabled());
    EXPECT_TRUE(form.AddButton()->isEnabled());

    // Choose the user's wall and material.
    for (int i = 0; i < form.Source()->topLevelItemCount(); ++i) {
        // Rows() and the tree items run in parallel, so index i means the same entry in both.
        const QString id = RowEntryId(form.Rows(form.Source())[i]);
        form.Source()->topLevelItem(i)->setSelected(id == QLatin1String("user-CRW") ||
                                                    id == QLatin1String("user-MRO"));
    }
    form.MoveSelected(form.Source());
    ASSERT_EQ(form.Destination()->topLevelItemCount(), 2);
    EXPECT_TRUE(form.OkButton()->isEnabled());

    const QString file = Path(QStringLiteral("sel.cel"));
    // The fake chooser answers with this name in place of a save dialog, so the click handler runs
    // through without waiting for a user.
    chooser.saveName = file;
    form.bb__OkClick();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_TRUE(prompts.Prompts.isEmpty());

    // The saved library gives its selection back in a new dialog; saving it
    // again under its name raises its version and keeps the previous file.
    TMaterialsDB first(nullptr, TMaterialsOrigin::matorgOther, false);
    ASSERT_EQ(first.LoadFromFile(file), 0);
    TfmMatDBExport again(*list, QStringLiteral("Owner SA"), nullptr);
    again.SourceLibrary()->setText(file);
    EXPECT_TRUE(again.LoadButton()->isEnabled());
    // Loading looks up the ids of the file among the rows on offer and moves the matches to the
    // destination.
    again.bb__LoadClick();
    EXPECT_EQ(again.SourceLibraryVersion(), first.Version);
    // The wall brought its brick along into the file, but the delivered
    // brick is not on offer: the two chosen rows come back.
    std::set<QString> back;
    for (const TExportRowRec &r : again.Rows(again.Destination()))
        back.insert(RowEntryId(r));
    EXPECT_EQ(back, (std::set<QString>{QStringLiteral("user-CRW"), QStringLiteral("user-MRO")}));
    EXPECT_EQ(again.Source()->topLevelItemCount() + 2, offered);
    // Three entries in the file for two chosen rows: the material, the brick the wall needs, and
    // the wall.
    EXPECT_EQ(first.Count(), 3);
    EXPECT_EQ(first.IndexOfMaterialId(LibIds::Brick), 1); // after the chosen material, before the wall
    chooser.saveName = file;
    EXPECT_EQ(chooser.proposed, QString()); // nothing proposed before
    again.bb__OkClick();
    // After a library was loaded, its own name is proposed for saving. Accepting it makes the
    // names equal, which is what raises the version below.
    EXPECT_EQ(chooser.proposed, file);
    TMaterialsDB second(nullptr, TMaterialsOrigin::matorgOther, false);
    ASSERT_EQ(second.LoadFromFile(file), 0);
    EXPECT_EQ(second.Version, first.Version + 1);
    // The previous file is not lost when it is replaced; it stays in the folder under a name with
    // ".old" in it.
    EXPECT_FALSE(QDir(root.path()).entryList({QStringLiteral("sel*.old*")}, QDir::Files).isEmpty())
        << QDir(root.path()).entryList().join(u' ').toStdString();

    // A library of entries unknown here moves nothing; an unreadable file
    // gives version 0.
    const QString foreign = Path(QStringLiteral("foreign.cel"));
    {
        TMaterialsDB f(nullptr, TMaterialsOrigin::matorgOther, false);
        std::unique_ptr<TBasicMaterialDB> copy = CreateCopy(*Entry(LibIds::Render));
        copy->id = QStringLiteral("not-here");
        f.add(copy.release());
        // A version other than the usual one, so the check below shows that it is read from the
        // file even when no entry matches.
        f.Version = 5;
        ASSERT_EQ(f.SaveToFile(foreign), 0);
    }
    again.SourceLibrary()->setText(foreign);
    again.bb__LoadClick();
    // The two rows from the earlier load are gone as well: each load replaces the selection and
    // does not add to it.
    EXPECT_EQ(again.Destination()->topLevelItemCount(), 0);
    EXPECT_EQ(again.SourceLibraryVersion(), 5);
    const QString garbage = Path(QStringLiteral("garbage.cel"));
    {
        QFile g(garbage);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("not a library");
    }
    again.SourceLibrary()->setText(garbage);
    again.bb__LoadClick();
    EXPECT_EQ(again.Destination()->topLevelItemCount(), 0);
    EXPECT_EQ(again.SourceLibraryVersion(), 0);
}

// A save that fails may not cost the user the selection: the dialog stays open, the chosen row
// stays in the destination, and one message gives the reason.
TEST_F(MatDBExport, AFailedSaveIsToldAndTheDialogStaysOpen)
{
    AddLibrary(TMaterialsOrigin::matorgUser, true, QStringLiteral("user"));
    TfmMatDBExport form(*list, QStringLiteral("Owner SA"), nullptr);
    ASSERT_GT(form.Source()->topLevelItemCount(), 0);
    form.Source()->topLevelItem(0)->setSelected(true);
    form.MoveSelected(form.Source());
    // An ordinary file now stands where the path below needs a folder, so the library cannot be
    // created there.
    QFile blocker(Path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    chooser.saveName = Path(QStringLiteral("blocker/sub/lib.cel"));
    form.bb__OkClick();
    const QStringList errors = prompts.Texts(mtError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("La librairie n'a pas pu être enregistrée :\n")))
        << errors[0].toStdString();
    // The message has to be longer than its fixed opening, meaning that the cause follows after
    // the line break.
    EXPECT_GT(errors[0].size(), QStringLiteral("La librairie n'a pas pu être enregistrée :\n").size());
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.Destination()->topLevelItemCount(), 1);

    // Cancelling the save dialog keeps it open too, silently.
    prompts.Prompts.clear();
    // With no name the chooser acts like a cancelled save dialog, which is not an error and must
    // stay without a message.
    chooser.saveName.clear();
    form.bb__OkClick();
    EXPECT_TRUE(prompts.Prompts.isEmpty());
    EXPECT_EQ(form.result(), 0);
}
