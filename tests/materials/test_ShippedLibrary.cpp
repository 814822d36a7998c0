// The main material library shipped in the application folder (MCT/): it
// loads without a complaint, every construction finds all its materials,
// the materials point at LCA entries of the shipped sample tables and the
// constructions have U values of real building elements.

#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBLayers.h"
#include "materials/MatDBRecords.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "support/TestSupport.h"

#include "common/Win1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace
{

const QString AppData = AppDataPath();

QString MctFolder()
{
    // The shipped data is read in place from the source of the application data, so a write by the
    // code under test would alter the library itself; the snapshots exist to catch that.
    return AppData + QStringLiteral("/MCT");
}

// Name -> digest of every file of a folder, to prove a load leaves it alone.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    // Keys are bare file names, and subfolders are not walked. A file that cannot be opened gets
    // no entry, so it shows up as a difference if it was readable at the other snapshot.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5));
    }
    return files;
}

QString BareCode(QString code)
{
    // Codes may be written with or without braces and in either case, so both sides of a
    // comparison go through here: "{ab-12} " and "AB-12" both give "AB-12". An empty code stays
    // empty, which the callers test for.
    code.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    return code.trimmed().toUpper();
}

// The entry ids (first column) of a sample LCA table.
QSet<QString> TableIds(const QString &relativeFile)
{
    QSet<QString> ids;
    QFile f(AppData + QStringLiteral("/LCA/") + relativeFile);
    // An unreadable table yields an empty set instead of a failure here; the test asserts that
    // each set has entries before it relies on them.
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    const QStringList lines = Win1252::toUnicode(f.readAll()).split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString id = lines[i].section(QLatin1Char(';'), 0, 0);
        if (!id.isEmpty())
            ids.insert(BareCode(id));
    }
    return ids;
}

// Members are initialised in the order they are declared, and that order matters: the temporary
// folder must exist before its path goes to the list, and the snapshot must be taken before the
// list is built and SetUp loads it.
struct ShippedLibrary : ::testing::Test {
    QTemporaryDir cust;
    QMap<QString, QByteArray> before = Snapshot(MctFolder());
    TMaterialList list{MctFolder(), {}, cust.path()};
    QStringList messages, removed;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can take a
        // successful load for granted.
        ASSERT_TRUE(cust.isValid());
        ASSERT_TRUE(list.LoadFromDirectories(&messages, &removed));
    }
    TMaterialsDB *main() const
    {
        // Picks the first library whose origin is the application, wherever it stands in the list.
        // The result is null when there is none, hence the ASSERT_NE in each test before it is
        // used.
        for (int i = 0; i < list.MaterialsDBCount(); ++i)
            if (list.MaterialsDBFromIndex(i)->Origin() == TMaterialsOrigin::matorgApplication)
                return list.MaterialsDBFromIndex(i);
        return nullptr;
    }
};

} // namespace

TEST_F(ShippedLibrary, LoadsCleanlyAsTheApplicationsOwnReadOnlyLibrary)
{
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(removed.isEmpty()) << removed.join(QLatin1Char('\n')).toStdString();
    TMaterialsDB *db = main();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Company, QStringLiteral("Varnok"));
    EXPECT_FALSE(db->CanModify());
    int simple = 0, constructions = 0;
    // Type 0 counts as a simple material and every other type as a construction.
    for (int i = 0; i < db->Count(); ++i)
        (db->GetMaterials(i)->getMaterialType() == 0 ? simple : constructions) += 1;
    // Lower bounds, so entries added to the library do not break the test while a large loss does.
    EXPECT_GE(simple, 20);
    EXPECT_GE(constructions, 6);
    // The program folder is read-only at run time: the load writes nothing there.
    EXPECT_EQ(Snapshot(MctFolder()), before);
}

TEST_F(ShippedLibrary, MaterialsArePhysicallyPlausibleAndBoundToSampleLCAEntries)
{
    // The keys serve twice: they name the table to search and index the material's own LCA codes
    // further down.
    const QMap<TLCADataVersion, QSet<QString>> tables = {
        {TLCADataVersion::datKBOB2016, TableIds(QStringLiteral("KBOB2016/meData.csv"))},
        {TLCADataVersion::datKBOB2022, TableIds(QStringLiteral("KBOB2022/meData.csv"))},
        {TLCADataVersion::datKBOB2022v62, TableIds(QStringLiteral("KBOB2022v62/meData.csv"))},
        {TLCADataVersion::datOko2016, TableIds(QStringLiteral("Oko/okobaudat2016.csv"))},
        {TLCADataVersion::datLux2016, TableIds(QStringLiteral("Lux/lux2016.csv"))},
    };
    for (const QSet<QString> &ids : tables)
        ASSERT_FALSE(ids.isEmpty());

    TMaterialsDB *db = main();
    ASSERT_NE(db, nullptr);
    for (int i = 0; i < db->Count(); ++i) {
        // The library mixes simple materials and constructions; the cast gives null for the
        // latter, which have their own test.
        const auto *entry = dynamic_cast<const TSimpleMaterialDB *>(db->GetMaterials(i));
        if (!entry)
            continue;
        // A simple entry wraps exactly one layer, and that layer's id is what the list resolves to
        // the real material.
        ASSERT_EQ(entry->LayerCount(), 1);
        const TMaterial *m = list.FindMaterial(entry->GetLayer(0)->id, QString());
        ASSERT_NE(m, nullptr) << entry->id.toStdString();
        const std::string name = m->GetTranslatedName(0).toStdString();
        SCOPED_TRACE(name);
        EXPECT_FALSE(m->GetTranslatedName(0).isEmpty());
        EXPECT_FALSE(m->GetTranslatedName(1).isEmpty());
        EXPECT_GT(m->Conductivity(), 0.02);
        EXPECT_LT(m->Conductivity(), 2.5);
        EXPECT_GE(m->Density(), 15);
        EXPECT_LE(m->Density(), 2500);
        // The bounds equal about 0.72 to 2.52 kJ/(kg.K), after multiplying by 3.6.
        EXPECT_GT(m->Therm_capa(), 0.2); // Wh/(kg.K)
        EXPECT_LT(m->Therm_capa(), 0.7);
        EXPECT_GE(m->Mu_Max(), m->Mu_Min());
        EXPECT_GE(m->Mu_Min(), 1);
        // Every KBOB version of the sample tables knows the material; the
        // other databases only where the material has a code for them.
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            const QString code = BareCode(m->LCACodes()[it.key()]);
            const bool kbob =
                it.key() != TLCADataVersion::datOko2016 && it.key() != TLCADataVersion::datLux2016;
            if (kbob) {
                EXPECT_FALSE(code.isEmpty()) << int(it.key());
            }
            // A code that is present must exist in its table, for the optional databases too; an
            // empty one has already failed above if it was required.
            if (!code.isEmpty()) {
                EXPECT_TRUE(it.value().contains(code)) << int(it.key()) << " " << code.toStdString();
            }
        }
    }
}

TEST_F(ShippedLibrary, ConstructionsFindAllTheirMaterialsAndHavePlausibleUValues)
{
    TMaterialsDB *db = main();
    ASSERT_NE(db, nullptr);
    std::set<int> usages;
    for (int i = 0; i < db->Count(); ++i) {
        const auto *entry = dynamic_cast<const TConstructionMaterialDB *>(db->GetMaterials(i));
        if (!entry)
            continue;
        const QString text = entry->construction()->Construction;
        SCOPED_TRACE(entry->GetDisplayName(QString(), QStringLiteral("fr")).toStdString());
        TMatSections sections;
        // Parsing needs the loaded list, since the text refers to materials that the list must
        // supply; the null check below catches a reference that was not resolved.
        ASSERT_TRUE(StrToConstruction(&list, text, sections));
        ASSERT_FALSE(sections.isEmpty());
        for (const TMatSection &s : sections)
            for (const TMatLayer &l : s.layers) {
                ASSERT_NE(l.material, nullptr);
                EXPECT_GT(l.Thickness, 0);
            }
        // Stored in the form the program writes, so a load never rewrites it.
        EXPECT_EQ(ConstructionToStr(sections), text);

        const TMaterialsDBConsDesignUsage usage = entry->construction()->DesignUsage;
        usages.insert(int(usage));
        // A wall against outside air is the starting assumption, so a usage that is neither roof
        // nor floor is calculated as a wall.
        TParentEnveloppeType env = TParentEnveloppeType::evtp_wall;
        TPirdAgainst against = TPirdAgainst::pag_ext;
        if (usage == TMaterialsDBConsDesignUsage::consDesignForRoof)
            env = TParentEnveloppeType::evtp_roof;
        else if (usage == TMaterialsDBConsDesignUsage::consDesignForFloor) {
            env = TParentEnveloppeType::evtp_floor;
            against = TPirdAgainst::pag_Earth;
        }
        TConstruction cons(&list, sections);
        const double u = cons.CalcUValue(against, env, false, TPirdNorm::pirdnorm_SIA, false, 0, 0);
        // The range corresponds to total resistances between 10 and about 0.67 m2.K/W.
        EXPECT_GE(u, 0.1);
        EXPECT_LE(u, 1.5);
    }
    EXPECT_EQ(usages.size(), 3); // walls, roofs and floors
}
