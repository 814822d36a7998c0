/*
 * Tests the conversion of material blocks from old project files into current library entries.
 * ConvertOldMaterial turns an identifier and its "key=value" lines into a TOldMaterialRec, which
 * ImportOldMaterial adds to one of the libraries of a TMaterialList. ImportOldComposite builds a
 * construction from materials that were imported before it, so its parts have to go in first. Both
 * imports return the index of the library that received the entry, or -1 when nothing was added.
 */
#include "materials/OldProjectMaterials.h"

#include "common/GuidUtils.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The old identifier decides three things: the new id, the old name kept for lookups and the
// read-only flag. Numbers up to 1550 give read-only records, 1551 and names do not. An identifier
// that is already a GUID becomes the id itself and leaves the old name empty.
TEST(OldProjectMaterials, IdentifiersNumbersNamesAndGuids)
{
    struct Row {
        const char *ident;
        // True where the conversion makes up an id. Its value can't be predicted, so only its form
        // is checked.
        bool newGuid;
        const char *oldName;
        bool readOnly;
    };
    const Row rows[] = {
        {"123", true, "123", true},
        {"1550", true, "1550", true},
        {"1551", true, "1551", false},
        {"ABC", true, "ABC", false},   // short and not a number: an old name
        {"12.5", true, "12.5", false}, // not an integer either
        {"MYMATERIAL", true, "MYMATERIAL", false},
        {"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", false, "", false},
    };
    for (const Row &r : rows) {
        TOldMaterialRec rec;
        ConvertOldMaterial(QString::fromLatin1(r.ident), {}, rec);
        SCOPED_TRACE(r.ident);
        EXPECT_TRUE(IsValidGUIDString(rec.id, true));
        // Ids are kept without braces, so the GUID row, given with braces, is expected without
        // them.
        EXPECT_FALSE(rec.id.startsWith(QLatin1Char('{')));
        if (!r.newGuid) {
            EXPECT_EQ(rec.id, QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
        }
        EXPECT_EQ(rec.OldName, QString::fromLatin1(r.oldName));
        EXPECT_EQ(rec.Readonly, r.readOnly);
        EXPECT_EQ(rec.Origin, TMaterialsOrigin::matorgProjects);
    }
}

// One block covers trimming, unreadable numbers, unit conversion and the code tables as the
// converter applies them.
TEST(OldProjectMaterials, ValuesOfTheOldBlock)
{
    TOldMaterialRec rec;
    ConvertOldMaterial(QStringLiteral("7"),
                       {QStringLiteral("display-de= Ziegel "), QStringLiteral("display-en=Brick"),
                        QStringLiteral("GroupName=_gypsum"), QStringLiteral("Reference= Maker "),
                        QStringLiteral("Density=1400"), QStringLiteral("Conductivity=0.44"),
                        QStringLiteral("Spec_Heat=1000"), QStringLiteral("Mu_Min=abc"),
                        QStringLiteral("BackQBColor=1"), QStringLiteral("FillCStyle=3"),
                        QStringLiteral("Thickness=0.02"), QStringLiteral("Code2=2001")},
                       rec);
    // The first name in the order fr, en, de, it fills the empty ones.
    EXPECT_EQ(rec.NameFr, QStringLiteral("Brick"));
    // The spaces around " Ziegel " are trimmed, as they are for the reference below.
    EXPECT_EQ(rec.NameDe, QStringLiteral("Ziegel"));
    EXPECT_EQ(rec.NameIt, QStringLiteral("Brick"));
    EXPECT_EQ(rec.GroupKind, TMaterialsDBGroupKind::mdbGrpCovering);
    EXPECT_EQ(rec.Reference, QStringLiteral("Maker"));
    EXPECT_DOUBLE_EQ(rec.Density, 1400);
    // "abc" is not a number and reads as 0, without spoiling the other values.
    EXPECT_DOUBLE_EQ(rec.Mu_Min, 0);
    // 1000 / 3600 = 0.2777..., rounded to three decimals. The unrounded quotient would fail this
    // comparison.
    EXPECT_DOUBLE_EQ(rec.Therm_capa, 0.278);
    EXPECT_DOUBLE_EQ(rec.FixedThickness, 0.02);
    // 8080FF (red, green, blue) as a Windows colour value.
    EXPECT_EQ(rec.Color, 0xFF8080);
    // The brush style is the fill code plus one: 3 gives 4.
    EXPECT_EQ(rec.BrushStyle, 4);
    // The old block holds only a year, so the date is 1 January of that year.
    EXPECT_EQ(rec.date.date(), QDate(2001, 1, 1));
}

TEST(OldProjectMaterials, CodeTables)
{
    // A code from 999 up to a four-digit year is taken as the year itself. 998 and 10000 fall
    // outside and give 1998, as 0 does, while 1111111 has an entry of its own, 2003.
    const std::pair<int, int> years[] = {{1111111, 2003}, {0, 1998},   {2001, 2001},
                                         {10000, 1998},   {998, 1998}, {999, 999}};
    for (const auto &y : years)
        EXPECT_EQ(OldCodeYearToDate(y.first).date(), QDate(y.second, 1, 1)) << y.first;
    // A name missing from the table lands in the same group as "_Composite".
    const std::pair<const char *, TMaterialsDBGroupKind> groups[] = {
        {"_gypsum", TMaterialsDBGroupKind::mdbGrpCovering},
        {"_Trans_Ins", TMaterialsDBGroupKind::mdbGrpGlas},
        {"_AIR", TMaterialsDBGroupKind::mdbGrpAir},
        {"_Nat_Ins", TMaterialsDBGroupKind::mdbGrpInsulation},
        {"_Composite", TMaterialsDBGroupKind::mdbGrpOthers},
        {"unknown", TMaterialsDBGroupKind::mdbGrpOthers}};
    for (const auto &g : groups)
        EXPECT_EQ(OldGroupNameToGroupKind(QString::fromLatin1(g.first)), g.second) << g.first;
    EXPECT_EQ(OldColorCodeToColor(0), 0x808080);
    EXPECT_EQ(OldColorCodeToColor(12), 0xA0A0FF);
    EXPECT_EQ(OldColorCodeToColor(15), 0xFFFFFF);
    // A code outside the table gives the same grey as code 0.
    EXPECT_EQ(OldColorCodeToColor(99), 0x808080);
    EXPECT_EQ(OldFillCodeToBrushStyle(0), 1);
    EXPECT_EQ(OldFillCodeToBrushStyle(6), 7);
    // Codes 0 to 6 map to the code plus one. 7 is past the end and falls back to the style of code
    // 0.
    EXPECT_EQ(OldFillCodeToBrushStyle(7), 1);
}

TEST(OldProjectMaterials, ImportChoosesTheLibraryAndWritesTheLayer)
{
    // Declared before the list so that it is destroyed after it: the folder outlives the list that
    // uses it.
    QTemporaryDir dir;
    TMaterialList list(dir.path() + QStringLiteral("/main"), {}, dir.path() + QStringLiteral("/cust"));
    list.LoadFromDirectories(nullptr);

    TOldMaterialRec rec;
    ConvertOldMaterial(QStringLiteral("42"),
                       {QStringLiteral("display-fr=Béton"), QStringLiteral("Thickness=0.02"),
                        QStringLiteral("Conductivity=1.8"), QStringLiteral("Density=2300")},
                       rec);
    const int idx = ImportOldMaterial(list, rec);
    // ConvertOldMaterial sets the origin to matorgProjects, which sends the record to the projects
    // library.
    ASSERT_EQ(list.MaterialsDBFromIndex(idx), list.GetProjMaterialsDB(false));
    int listId = -1;
    auto *entry = dynamic_cast<TSimpleMaterialDB *>(list.FindMaterialDB(rec.id, listId, false));
    ASSERT_NE(entry, nullptr);
    // The record has the French name in its empty languages too, yet the entry keeps it once.
    EXPECT_EQ(entry->information()->Names.count(), 1);
    const TOMatdb_layer *layer = entry->GetLayer(0);
    EXPECT_EQ(layer->id, rec.id);
    // The old number stays as an alias of the layer; the second import below is refused because of
    // it.
    EXPECT_EQ(layer->aliases, QStringLiteral("42"));
    EXPECT_EQ(layer->displayorder, 10);
    // The record holds metres and the layer's geometry millimetres: 0.02 becomes 20.
    EXPECT_DOUBLE_EQ(layer->GetGeometryInfo(QString())->thick, 20);
    EXPECT_DOUBLE_EQ(layer->GetPhysicalInfo(QString())->density, 2300);
    EXPECT_EQ(layer->lca.count(), 0);
    // Known by its old number: not imported twice.
    EXPECT_EQ(ImportOldMaterial(list, rec), -1);

    // Without a thickness the layer gets no geometry record at all, rather than one of thickness
    // 0.
    TOldMaterialRec noThickness;
    ConvertOldMaterial(QStringLiteral("43"), {QStringLiteral("display-fr=Sans")}, noThickness);
    ASSERT_GE(ImportOldMaterial(list, noThickness), 0);
    auto *plain = dynamic_cast<TSimpleMaterialDB *>(list.FindMaterialDB(noThickness.id, listId, false));
    EXPECT_EQ(plain->GetLayer(0)->geometry.count(), 0);

    // An application material whose reference begins with "EN " goes to the
    // library of company "CEN", registered in the custom folder.
    TOldMaterialRec app;
    ConvertOldMaterial(QStringLiteral("44"),
                       {QStringLiteral("display-fr=Norme"), QStringLiteral("Reference=EN 12524")}, app);
    // Set after the conversion, which would overwrite it with matorgProjects. The import chooses
    // the library by this field.
    app.Origin = TMaterialsOrigin::matorgApplication;
    const int cen = ImportOldMaterial(list, app);
    ASSERT_GE(cen, 0);
    EXPECT_EQ(list.MaterialsDBFromIndex(cen)->Company, QStringLiteral("CEN"));
    EXPECT_EQ(list.GetMaterialsDBFileName(list.MaterialsDBFromIndex(cen)),
              list.CustFolder() + QStringLiteral("CEN.cel"));

    // A reference from the data makes a file name of bounded length that
    // stays inside the custom folder.
    TOldMaterialRec longRef;
    ConvertOldMaterial(
        QStringLiteral("45"),
        {QStringLiteral("display-fr=Long"), QStringLiteral("Reference=../") + QString(300, QLatin1Char('x'))},
        longRef);
    longRef.Origin = TMaterialsOrigin::matorgApplication;
    const int lib = ImportOldMaterial(list, longRef);
    ASSERT_GE(lib, 0);
    const QFileInfo file(list.GetMaterialsDBFileName(list.MaterialsDBFromIndex(lib)));
    EXPECT_EQ(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(list.CustFolder()));
    // fileName() includes the extension, so the limit covers it too.
    EXPECT_LE(file.fileName().size(), 68);
}

// Thicknesses are matched to materials by position: 501 gets 0.1, 502 gets 0.2, and 503 has none
// and is left out of the construction.
TEST(OldProjectMaterials, CompositeTakesTheLayersThatHaveAThickness)
{
    QTemporaryDir dir;
    TMaterialList list(dir.path() + QStringLiteral("/main"), {}, dir.path() + QStringLiteral("/cust"));
    list.LoadFromDirectories(nullptr);
    QStringList ids;
    // The materials must be in the list before the composite that names them by old number. Their
    // new ids are generated, so they are collected here for the checks on the construction text.
    for (const char *n : {"501", "502", "503"}) {
        TOldMaterialRec rec;
        ConvertOldMaterial(QString::fromLatin1(n), {QStringLiteral("Conductivity=0.5")}, rec);
        ASSERT_GE(ImportOldMaterial(list, rec), 0);
        ids.append(rec.id);
    }
    const QStringList block = {QStringLiteral("isComposite=1"), QStringLiteral("display-de=Wand"),
                               QStringLiteral("UqNameList=501,502,503"), QStringLiteral("Thickness=0.1,0.2")};
    // A block not marked as composite is refused and leaves "w1" free, so the next import under
    // that name succeeds.
    EXPECT_EQ(ImportOldComposite(list, QStringLiteral("w1"), {QStringLiteral("isComposite=0")}), -1);
    ASSERT_GE(ImportOldComposite(list, QStringLiteral("w1"), block), 0);
    int listId = -1;
    // Imported as "w1" and found as "W1": the lookup by old name does not depend on the case
    // given.
    auto *cons =
        dynamic_cast<TConstructionMaterialDB *>(list.FindMaterialDB(QStringLiteral("W1"), listId, true));
    ASSERT_NE(cons, nullptr);
    EXPECT_FALSE(cons->readonly);
    const QString text = cons->construction()->Construction;
    EXPECT_TRUE(text.contains(ids[0]) && text.contains(ids[1]));
    EXPECT_FALSE(text.contains(ids[2]));
    // Only a German name was given, and it also serves as the French one.
    EXPECT_EQ(cons->GetDisplayName(QString(), QStringLiteral("fr")), QStringLiteral("Wand"));
    // Already known: not added again.
    EXPECT_EQ(ImportOldComposite(list, QStringLiteral("w1"), block), -1);
}
