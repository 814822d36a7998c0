/*
 * Exercises TMaterialList from library files on disk to lookups and back. Typically a test writes
 * files derived from one fixture into a main and a custom folder, builds a list on them and calls
 * LoadFromDirectories, which fills the libraries, the material index and the caches before
 * anything is looked up. The first tests cover search order, version conflicts, duplicate ids,
 * incomplete constructions and failed saves. The cache tests start several lists in turn on the
 * same folders and tell a reused cache from a rebuilt one by its modification time, which they set
 * back beforehand.
 */
#include "LibraryFolders.h"
#include "support/TestSupport.h"

#include "materials/MaterialList.h"

#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/Material.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

QString fixtureText()
{
    QFile f(TestDataPath("lib/main/testvendor.cel"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

void writeText(const QString &file, const QString &text)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A copy of the fixture with another company id and version.
QString variant(const QString &companyId, int version)
{
    // The replacement works only while the fixture spells these two attributes exactly so;
    // otherwise the text comes back unchanged. Material and layer ids are left alone, so a variant
    // placed beside the fixture repeats its ids.
    QString t = fixtureText();
    t.replace(QStringLiteral("companyid=\"G1\" ver=\"3\""),
              QStringLiteral("companyid=\"%1\" ver=\"%2\"").arg(companyId).arg(version));
    return t;
}

using Folders = LibraryFolders;

const QString InsLayer = QStringLiteral("11000000-0000-0000-0000-000000000001");

} // namespace

TEST(MaterialList, LoadsMainLibraryAndCreatesTheUserLibraries)
{
    Folders f;
    writeText(f.main() + QStringLiteral("/vendor.cel"), fixtureText());
    TMaterialList list(f.main(), {}, f.cust());
    QStringList messages, removed;
    EXPECT_TRUE(list.LoadFromDirectories(&messages, &removed));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The fixture's broken construction names a material that exists nowhere.
    EXPECT_EQ(removed, QStringList{QStringLiteral(" -BROKEN construction cassée")});
    // The delivered library plus the three user libraries Custom, Project and BIM, which the load
    // provides although no file for them exists yet.
    ASSERT_EQ(list.MaterialsDBCount(), 4);
    EXPECT_EQ(list.MaterialsDBFromIndex(0)->Origin(), TMaterialsOrigin::matorgProductor);
    EXPECT_FALSE(list.MaterialsDBFromIndex(0)->CanModify());
    ASSERT_NE(list.GetCustMaterialsDB(false), nullptr);
    EXPECT_EQ(list.GetCustMaterialsDB(false)->Company, QStringLiteral("Custom"));
    EXPECT_EQ(list.GetProjMaterialsDB(false)->Company, QStringLiteral("Project"));
    EXPECT_EQ(list.GetGbXmlMaterialsDB(false)->Company, QStringLiteral("BIM"));
    // The fixture's company id is G1, so this lookup ignores case.
    EXPECT_EQ(list.GetMaterialsDBOfSupplierID(QStringLiteral("g1")), list.MaterialsDBFromIndex(0));
    EXPECT_GT(list.mctCount(), 10);
    // -1 is no valid index, so the 0 expected below must have been set by the call and points at
    // the delivered library.
    int listId = -1;
    EXPECT_NE(list.FindMaterialDB(QStringLiteral("{10000000-0000-0000-0000-00000000000E}"), listId, false),
              nullptr);
    EXPECT_EQ(listId, 0);
    EXPECT_EQ(list.FindMaterialDBOrigin(QStringLiteral("nothing"), true), NoMaterialsOrigin);
}

TEST(MaterialList, FindMaterialOrder)
{
    Folders f;
    writeText(f.main() + QStringLiteral("/vendor.cel"), fixtureText());
    TMaterialList list(f.main(), {}, f.cust());
    list.LoadFromDirectories(nullptr);

    // The CH lambda differs, so the layer gives a bare and a ".CH" material.
    TMaterial *bare = list.FindMaterial(QStringLiteral(" {") + InsLayer + QStringLiteral("}\t"), QString());
    ASSERT_NE(bare, nullptr);
    EXPECT_DOUBLE_EQ(bare->Conductivity(), 0.035);
    // The suffix is matched without regard to case, and the material keeps the stored spelling
    // .CH.
    TMaterial *ch = list.FindMaterial(InsLayer + QStringLiteral(".ch"), QString());
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->id(), InsLayer + QStringLiteral(".CH"));
    EXPECT_DOUBLE_EQ(ch->Conductivity(), 0.036);
    // An exact match wins over the preferred country.
    EXPECT_EQ(list.FindMaterial(InsLayer, QStringLiteral("CH")), bare);
    // An unknown suffix is cut to the bare layer id.
    EXPECT_EQ(list.FindMaterial(InsLayer + QStringLiteral(".DE"), QString()), bare);
    // Aliases and display names.
    TMaterial *alias = list.FindMaterial(QStringLiteral("ins-160"), QString());
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->ParentMatLayer()->id, QStringLiteral("11000000-0000-0000-0000-000000000002"));
    EXPECT_NE(list.FindMaterial(QStringLiteral("TIMBER bois"), QString()), nullptr);
    EXPECT_EQ(list.FindMaterial(QStringLiteral("unknown"), QString()), nullptr);
    // gbXML id.
    TMaterial *soil = list.FindGbXmlMaterial(QStringLiteral("EARTHMAT"));
    ASSERT_NE(soil, nullptr);
    EXPECT_EQ(soil->gbId(), QStringLiteral("earthMat"));
}

TEST(MaterialList, NewerVersionWinsAndTheOtherIsArchived)
{
    Folders f;
    // Both files carry company id G1, so they count as two versions of one library, and 3 loses to
    // 5. The older file is first by name, so the load must not simply keep the first one it meets.
    writeText(f.main() + QStringLiteral("/a_old.cel"), variant(QStringLiteral("G1"), 3));
    writeText(f.main() + QStringLiteral("/b_new.cel"), variant(QStringLiteral("G1"), 5));
    // A user library lying in the main folder is not a delivered one.
    writeText(f.main() + QStringLiteral("/MaterialsDBCustom.cel"), variant(QStringLiteral("G9"), 1));
    TMaterialList list(f.main(), {}, f.cust());
    QStringList messages;
    list.LoadFromDirectories(&messages);
    const QString loser = f.main() + QStringLiteral("/a_old.cel");
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages[0],
              QStringLiteral("Fichier \"%1\" ignoré car un fichier de version plus récente a été trouvé")
                  .arg(loser));
    EXPECT_EQ(messages[1], QStringLiteral("J'ai archivé ce fichier en \"%1.old\"").arg(loser));
    EXPECT_FALSE(QFile::exists(loser));
    EXPECT_TRUE(QFile::exists(loser + QStringLiteral(".old")));
    EXPECT_EQ(list.IndexOfMaterialsDBFilename(QStringLiteral("b_new.cel")), 0);
    EXPECT_EQ(list.MaterialsDBFromIndex(0)->Version, 5);
    EXPECT_EQ(list.IndexOfMaterialsDBCompany(QStringLiteral("testvendor")), 0);
    EXPECT_EQ(list.MaterialsDBCount(), 4);
}

TEST(MaterialList, DuplicateIdsOfAUserLibraryAreReportedAndDropped)
{
    Folders f;
    writeText(f.main() + QStringLiteral("/vendor.cel"), fixtureText());
    // Only company id and version differ from vendor.cel, so every material in this file repeats
    // an id of the main library. The main library keeps its entries and the user's copies are
    // dropped.
    writeText(f.cust() + QStringLiteral("/MaterialsDBCustom.cel"), variant(QStringLiteral("G2"), 1));
    TMaterialList list(f.main(), {}, f.cust());
    QStringList messages;
    list.LoadFromDirectories(&messages);
    ASSERT_EQ(messages.size(), 15) << messages.join(QLatin1Char('\n')).toStdString();
    // The message names the file that lost the entry as well as the one that already holds the id,
    // so the user can find both.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Le materiel \"")));
    EXPECT_TRUE(messages[0].contains(f.cust() + QStringLiteral("/MaterialsDBCustom.cel")));
    EXPECT_TRUE(messages[0].contains(f.main() + QStringLiteral("/vendor.cel")));
    // The user library lost every entry: an empty one stands in for it.
    ASSERT_NE(list.GetCustMaterialsDB(false), nullptr);
    EXPECT_EQ(list.GetCustMaterialsDB(false)->Count(), 0);
}

TEST(MaterialList, ConstructionWithMissingMaterialIsRemovedAndNamed)
{
    Folders f;
    // The user library holds only the construction; its materials are nowhere.
    QString t = variant(QStringLiteral("G2"), 1);
    const int cons = t.indexOf(QStringLiteral("  <material id=\"10000000-0000-0000-0000-00000000000E\""));
    const int first = t.indexOf(QStringLiteral("  <material "));
    // Both search strings begin with the same text, so first can never lie behind cons. Demanding
    // cons > first therefore also catches a construction that was not found, where cons is -1.
    ASSERT_GT(cons, first);
    t.remove(first, cons - first);
    writeText(f.cust() + QStringLiteral("/MaterialsDBCustom.cel"), t);
    TMaterialList list(f.main(), {}, f.cust());
    QStringList messages, removed;
    list.LoadFromDirectories(&messages, &removed);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The main folder is empty here, so both removed constructions come from the user's file.
    ASSERT_EQ(removed.size(), 2);
    EXPECT_TRUE(removed.contains(QStringLiteral(" -WALL1 mur d'essai")));
    // The user library was rewritten without it.
    QFile saved(f.cust() + QStringLiteral("/MaterialsDBCustom.cel"));
    // Nothing has called SaveMaterialsDBList: the load itself wrote the library back after
    // dropping the construction.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(
        QString::fromUtf8(saved.readAll()).contains(QStringLiteral("10000000-0000-0000-0000-00000000000E")));
}

TEST(MaterialList, SaveTriesEveryLibraryAndReportsFailuresOnce)
{
    Folders f;
    // The custom folder lies under a plain file: no library can be written.
    writeText(f.root.path() + QStringLiteral("/blocker"), QStringLiteral("x"));
    // A folder below a regular file cannot be created whatever rights the process has, so the
    // failure does not depend on the account running the test.
    const QString cust = f.root.path() + QStringLiteral("/blocker/cust");
    TMaterialList list(f.main(), {}, cust);
    list.LoadFromDirectories(nullptr);
    TMaterialsDB *user = list.GetCustMaterialsDB(false);
    TMaterialsDB *proj = list.GetProjMaterialsDB(false);
    ASSERT_TRUE(user && proj);
    user->Modified = true;
    proj->Modified = true;
    try {
        list.SaveMaterialsDBList();
        FAIL() << "no error raised";
    } catch (const EMaterialsDBError &e) {
        // Both failures are reported: the first did not stop the second.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Unable to save library to file \"") + cust +
                                           QStringLiteral("/MaterialsDBCustom.cel\"\n")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(cust + QStringLiteral("/ProjectsDBCustom.cel")));
    }
    // A failed save must leave the flag set, or the changes would be taken for saved and a later
    // save could pass them over.
    EXPECT_TRUE(user->Modified);
}

TEST(MaterialList, CustomFileNames)
{
    // A leading path and the case of the letters do not matter, while gbXMLDBCustom.cel does not
    // count as a custom file.
    EXPECT_TRUE(TMaterialList::isCustomFilename(QStringLiteral("/x/materialsdbcustom.cel")));
    EXPECT_TRUE(TMaterialList::isCustomFilename(QStringLiteral("ProjectsDBCustom.cel")));
    EXPECT_FALSE(TMaterialList::isCustomFilename(QStringLiteral("gbXMLDBCustom.cel")));
}

// A layer of λ 0 is an unfinished material where a layer needs a
// conductivity: the lists leave it out. A membrane, a film, a covering or a
// BIM model's material computes with λ 0 and is indexed; a project's own
// copy is indexed all the same, so that the constructions its file carries
// stay whole, and is marked as one whose constructions are not computed.
TEST(MaterialList, ALayerOfLambdaZeroIsIndexedWhereItComputesOrAsAProjectsOwn)
{
    using O = TMaterialsOrigin;
    // The rows isolate the rule: the same Insulation layer is tried with 0 under six origins, then
    // with a conductivity of 0.035, then other groups follow with 0. Covering under matorgProjects
    // shows that the missing mark depends on the group's need for a conductivity and not on the
    // origin alone.
    const struct {
        const char *group;
        const char *lambda;
        O origin;
        bool indexed;
        bool missing; // marked as not computing
    } rows[] = {
        {"Insulation", "0", O::matorgApplication, false, false},
        {"Insulation", "0", O::matorgProductor, false, false},
        {"Insulation", "0", O::matorgUser, false, false},
        {"Insulation", "0", O::matorgOther, false, false},
        {"Insulation", "0", O::matorgGbXml, true, false},
        {"Insulation", "0", O::matorgProjects, true, true},
        {"Wood_Timberproducts", "0", O::matorgProjects, true, true},
        {"Insulation", "0.035", O::matorgProjects, true, false},
        {"Films", "0", O::matorgApplication, true, false},
        {"Water_Proof", "0", O::matorgProductor, true, false},
        {"Vapour_Proof", "0", O::matorgUser, true, false},
        {"Covering", "0", O::matorgProjects, true, false},
    };
    // The entries outlive the list, whose materials point into them.
    std::vector<std::unique_ptr<TBasicMaterialDB>> entries;
    // Empty folders and no load: the index is filled only by the AddSimpleMaterialInIndex calls
    // below.
    TMaterialList list(QString(), {}, QString());
    int n = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.group) + " λ " + r.lambda + " origin " + std::to_string(int(r.origin)));
        ++n;
        // Pads the row number to twelve digits, so row 1 ends in 000000000001. Each row thus has
        // ids of its own, and a lookup cannot hit a material from an earlier row.
        const QString layer = QStringLiteral("31000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
        const QString text =
            QStringLiteral("V4;simple;<material id=\"30000000-0000-0000-0000-%1\" type=\"simple\">"
                           "<information group=\"%2\" wall=\"1\"><names><name lang=\"fr\">m%1</name></names>"
                           "</information><layers><layer id=\"%3\"><thermal lambda_value=\"%4\" mu_min=\"1\" "
                           "mu_max=\"1\" therm_capa=\"0.28\"/><physical density=\"20\"/></layer></layers>"
                           "</material>")
                .arg(n, 12, 10, QLatin1Char('0'))
                .arg(QLatin1String(r.group), layer, QLatin1String(r.lambda));
        entries.push_back(createFromString(text, true));
        auto *entry = dynamic_cast<TSimpleMaterialDB *>(entries.back().get());
        ASSERT_NE(entry, nullptr);
        list.AddSimpleMaterialInIndex(entry, r.origin);
        const TMaterial *m = list.FindMaterial(layer, QString());
        EXPECT_EQ(m != nullptr, r.indexed);
        // Rows that are not indexed have no material to ask, so their missing column is not
        // compared.
        if (m) {
            EXPECT_EQ(m->ConductivityMissing(), r.missing);
        }
    }
}

namespace
{

// A whole second survives file systems with coarse timestamps, and a date long past cannot be
// mistaken for a write made during the test.
const QDateTime OldStamp = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

void ageFile(const QString &file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(OldStamp, QFileDevice::FileModificationTime));
}

bool wasRewritten(const QString &file)
{
    // A time other than OldStamp means a write. A file that does not exist counts as rewritten
    // too, as its invalid time differs from the stamp.
    return QFileInfo(file).lastModified() != OldStamp;
}

struct CacheCase : Folders {
    QString cache(const char *name) const { return cust() + QLatin1Char('/') + QLatin1String(name); }
    QStringList caches() const
    {
        return {cache("@@materials.cache"), cache("@@customs.cache"), cache("@@others.cache")};
    }
    CacheCase()
    {
        writeText(main() + QStringLiteral("/vendor.cel"), fixtureText());
        QString user = variant(QStringLiteral("G2"), 1);
        // Replacing all but the last two digits moves the whole family of ids at once: the id
        // ending in 0E keeps that ending behind the new prefix, and other uses of it in the text
        // follow. Without new ids the user library would collide with vendor.cel and lose its
        // entries.
        user.replace(QStringLiteral("10000000-0000-0000-0000-0000000000"),
                     QStringLiteral("20000000-0000-0000-0000-0000000000"));
        user.replace(QStringLiteral("11000000-0000-0000-0000-000000000001"),
                     QStringLiteral("21000000-0000-0000-0000-000000000001"));
        writeText(cust() + QStringLiteral("/MaterialsDBCustom.cel"), user);
    }
};

} // namespace

TEST(MaterialListCache, SecondStartReadsTheCaches)
{
    CacheCase c;
    QStringList firstIds;
    // The first start gives the user libraries their company and saves
    // them, which changes their files; the next start settles the caches.
    for (int run = 0; run < 2; ++run) {
        TMaterialList list(c.main(), {}, c.cust());
        list.LoadFromDirectories(nullptr);
        firstIds.clear();
        for (int i = 0; i < list.mctCount(); ++i)
            firstIds.append(list.GetMct(i)->id());
    }
    // Ageing comes after the last start that may write, so that a newer modification time can only
    // come from the list loaded next.
    for (const QString &cache : c.caches()) {
        ASSERT_TRUE(QFile::exists(cache)) << cache.toStdString();
        ageFile(cache);
    }
    TMaterialList list(c.main(), {}, c.cust());
    QStringList messages;
    list.LoadFromDirectories(&messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    for (const QString &cache : c.caches())
        EXPECT_FALSE(wasRewritten(cache)) << cache.toStdString();
    QStringList ids;
    for (int i = 0; i < list.mctCount(); ++i)
        ids.append(list.GetMct(i)->id());
    // Compares order as well as content: a cached index must list the materials in the same
    // sequence.
    EXPECT_EQ(ids, firstIds);
    ASSERT_NE(list.FindMaterial(QStringLiteral("21000000-0000-0000-0000-000000000001"), QString()), nullptr);
    EXPECT_EQ(list.GetCustMaterialsDB(false)->Company, QStringLiteral("Custom"));
    EXPECT_EQ(list.FindMaterialDBOrigin(QStringLiteral("20000000-0000-0000-0000-000000000001"), false),
              int(TMaterialsOrigin::matorgUser));
}

TEST(MaterialListCache, TouchingOneLibraryRebuildsOnlyItsCache)
{
    CacheCase c;
    {
        TMaterialList list(c.main(), {}, c.cust());
        list.LoadFromDirectories(nullptr);
    }
    for (const QString &cache : c.caches())
        ageFile(cache);
    QFile user(c.cust() + QStringLiteral("/MaterialsDBCustom.cel"));
    ASSERT_TRUE(user.open(QIODevice::Append));
    // A trailing line break leaves the library's content as it is but changes the file's size and
    // time.
    user.write("\n");
    user.close();
    TMaterialList list(c.main(), {}, c.cust());
    list.LoadFromDirectories(nullptr);
    EXPECT_FALSE(wasRewritten(c.cache("@@materials.cache")));
    EXPECT_FALSE(wasRewritten(c.cache("@@others.cache")));
    EXPECT_TRUE(wasRewritten(c.cache("@@customs.cache")));
}

TEST(MaterialListCache, DamagedCacheIsDeletedAndGivesTheSameResult)
{
    CacheCase c;
    int count = 0;
    {
        TMaterialList list(c.main(), {}, c.cust());
        list.LoadFromDirectories(nullptr);
        count = list.mctCount();
    }
    const QString cache = c.cache("@@materials.cache");
    const qint64 size = QFileInfo(cache).size();
    // Cuts in the header, in the libraries and in their index entries.
    QList<qint64> cuts{20, 60, size - 3};
    // Eleven more cuts at twelfths of the size; for 12000 bytes they fall at 1000, 2000 and so on
    // up to 11000, so that the break lands in many different parts of the format.
    for (int i = 1; i < 12; ++i)
        cuts.append(size * i / 12);
    for (const qint64 keep : cuts) {
        {
            // Makes sure a whole cache is in place before each cut, in its own scope so that this
            // list is gone before the file is changed.
            TMaterialList list(c.main(), {}, c.cust());
            list.LoadFromDirectories(nullptr);
        }
        QFile f(cache);
        ASSERT_TRUE(f.resize(keep));
        // Must follow resize(), which itself changes the modification time.
        ageFile(cache);
        TMaterialList list(c.main(), {}, c.cust());
        QStringList messages;
        list.LoadFromDirectories(&messages);
        // A damaged cache is no error for the user: it is rebuilt from the libraries without a
        // message.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(list.mctCount(), count) << keep;
        EXPECT_EQ(list.MaterialsDBCount(), 4) << keep;
        EXPECT_TRUE(wasRewritten(cache)) << keep;
    }
}

TEST(MaterialListCache, EmptyMainFolderWritesNoMainCache)
{
    Folders f;
    TMaterialList list(f.main(), {}, f.cust());
    list.LoadFromDirectories(nullptr);
    EXPECT_FALSE(QFile::exists(f.cust() + QStringLiteral("/@@materials.cache")));
    // The missing user library still gives a cache (with no library in it).
    EXPECT_TRUE(QFile::exists(f.cust() + QStringLiteral("/@@customs.cache")));
    EXPECT_EQ(list.MaterialsDBCount(), 3);
}

namespace
{

// Every value the index holds of a material, in one line.
QString describe(const TMaterial *m)
{
    QStringList codes;
    for (int v = 0; v < TLCADataVersionLCACode::size(); ++v)
        codes.append(m->LCACodes()[TLCADataVersion(v)]);
    const auto &u = m->kindUsages();
    // arg() applies to the second literal only, so a percent sign in a name or code is not taken
    // for a placeholder. Seventeen significant digits identify a double exactly, so a value that
    // the cache had rounded or narrowed to float would differ.
    return QStringList{m->id(),
                       m->Parentcountry(),
                       m->ParentMatLayer() ? m->ParentMatLayer()->id : QString(),
                       m->DisplayList().join(QLatin1Char('/')),
                       QString::number(int(m->GroupKind())),
                       QStringLiteral("%1%2%3%4").arg(u.wall).arg(u.roof).arg(u.floor).arg(u.door),
                       QString::number(m->Color()),
                       QString::number(m->BrushStyle()),
                       m->Date().toString(Qt::ISODateWithMs),
                       codes.join(QLatin1Char(',')),
                       m->LuxInsulation(),
                       m->gbId(),
                       QString::number(m->Locked())}
               .join(QLatin1Char('|')) +
           QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8|%9")
               .arg(m->Formaldehide(), 0, 'g', 17)
               .arg(m->TVOC(), 0, 'g', 17)
               .arg(m->FixedThickness(), 0, 'g', 17)
               .arg(m->Conductivity(), 0, 'g', 17)
               .arg(m->Emissivity(), 0, 'g', 17)
               .arg(m->Mu_Min(), 0, 'g', 17)
               .arg(m->Mu_Max(), 0, 'g', 17)
               .arg(m->Density(), 0, 'g', 17)
               .arg(m->Therm_capa(), 0, 'g', 17);
}

QStringList describeAll(const TMaterialList &list)
{
    QStringList all;
    for (int i = 0; i < list.mctCount(); ++i)
        all.append(describe(list.GetMct(i)));
    // Sorted, so two lists with the same materials compare equal even if their index order
    // differs.
    all.sort();
    return all;
}

} // namespace

TEST(MaterialListCache, WarmIndexHoldsWhatTheFilesGive)
{
    CacheCase c;
    // Settle the user libraries' own first save.
    for (int run = 0; run < 2; ++run) {
        TMaterialList list(c.main(), {}, c.cust());
        list.LoadFromDirectories(nullptr);
    }
    // Without caches the next list has to read the library files, which gives the reference
    // values; it also writes fresh caches for the warm list.
    for (const QString &cache : c.caches())
        QFile::remove(cache);
    TMaterialList cold(c.main(), {}, c.cust());
    cold.LoadFromDirectories(nullptr);
    const QStringList fromFiles = describeAll(cold);
    // Guards against two empty lists comparing equal.
    ASSERT_GT(fromFiles.size(), 3);

    for (const QString &cache : c.caches())
        ageFile(cache);
    TMaterialList warm(c.main(), {}, c.cust());
    warm.LoadFromDirectories(nullptr);
    // Untouched caches show that the warm list took its materials from them; otherwise the
    // comparison below would only set files against files.
    for (const QString &cache : c.caches())
        ASSERT_FALSE(wasRewritten(cache)) << cache.toStdString();
    EXPECT_EQ(describeAll(warm), fromFiles);
    // The alias and gbXML indexes are rebuilt from the cache too.
    for (const char *key : {"OLD123", "ins-160"}) {
        const TMaterial *a = cold.FindMaterial(QLatin1String(key), QString());
        const TMaterial *b = warm.FindMaterial(QLatin1String(key), QString());
        ASSERT_NE(b, nullptr) << key;
        EXPECT_EQ(describe(b), describe(a)) << key;
    }
    const TMaterial *earth = warm.FindGbXmlMaterial(QStringLiteral("earthMat"));
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(describe(earth), describe(cold.FindGbXmlMaterial(QStringLiteral("earthMat"))));
}

TEST(MaterialListCache, OtherLanguagesRebuildTheCache)
{
    CacheCase c;
    for (int run = 0; run < 2; ++run) {
        TMaterialList list(c.main(), {}, c.cust(), {QStringLiteral("fr"), QStringLiteral("de")});
        list.LoadFromDirectories(nullptr);
    }
    for (const QString &cache : c.caches())
        ageFile(cache);
    // The library files are unchanged and only the language list differs, so a rewritten cache
    // shows that the languages are part of what makes a cache valid.
    TMaterialList list(c.main(), {}, c.cust(), {QStringLiteral("de")});
    list.LoadFromDirectories(nullptr);
    EXPECT_TRUE(wasRewritten(c.cache("@@materials.cache")));
    const TMaterial *m = list.FindMaterial(InsLayer, QString());
    ASSERT_NE(m, nullptr);
    // One language asked for, one display name: names from the earlier two-language cache must not
    // come through.
    EXPECT_EQ(m->DisplayList().size(), 1);
}
