#include "LibraryFolders.h"
#include "support/TestSupport.h"

#include "materials/MaterialList.h"

#include "common/HostSlot.h"
#include "common/StrUtils.h"
#include "materials/ConsString.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/Material.h"
#include "materials/MaterialsRelease.h"
#include "support/MaterialFakes.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

const QString Concrete = QStringLiteral("10000000-0000-0000-0000-000000000002");
const QString ConcreteLayer = QStringLiteral("12000000-0000-0000-0000-000000000001");
const QString Wall = QStringLiteral("10000000-0000-0000-0000-00000000000E");
// Without a fixed thickness, so a construction keeps the thickness it names.
const QString TimberLayer = QStringLiteral("18000000-0000-0000-0000-000000000001");
const QString Timber = QStringLiteral("10000000-0000-0000-0000-000000000008");

struct Env : VendorLibrary {
    QString projectFile() const { return cust() + QStringLiteral("/ProjectsDBCustom.cel"); }
};

// A line reader over a list of lines; remembers how far it went.
struct Lines {
    QStringList lines;
    int pos = 0;
    std::function<bool(QString &)> reader()
    {
        return [this](QString &line) {
            if (pos >= lines.size())
                return false;
            line = lines[pos++];
            return true;
        };
    }
};

TBasicMaterialDB *entryOf(const TMaterialList &list, const QString &id)
{
    int listId = -1;
    return list.FindMaterialDB(id, listId, false);
}

// The MATERIALS block of entries as the project writer writes it, without
// its "BEGIN MATERIALS" line (the caller has read it).
QStringList blockOf(const QList<TBasicMaterialDB *> &entries)
{
    QStringList lines;
    SaveUsedMaterialsToProjectFile(entries, lines);
    lines.removeFirst();
    return lines;
}

int read(TMaterialList &list, const QStringList &block, QStringList &newIds, int &added, bool force = false,
         QStringList *newEntryIds = nullptr)
{
    Lines l{block};
    return list.loadFromProjectFile(l.reader(), force, newIds, added, newEntryIds);
}

// A construction string in the form the libraries keep.
QString normalized(const TMaterialList &list, const QString &text)
{
    TMatSections sections;
    EXPECT_TRUE(StrToConstruction(&list, text, sections)) << text.toStdString();
    return ConstructionToStr(sections);
}

const QString UnknownMaterial = QStringLiteral("DEAD0000-0000-0000-0000-00000000BEEF");

// A copy of the wall whose second layer names UnknownMaterial, which no
// library holds; text is its construction as the libraries keep it.
std::unique_ptr<TBasicMaterialDB> wallWithAMaterialFoundNowhere(const TMaterialList &list, const QString &id,
                                                                QString &text)
{
    auto wall = CreateCopy(*entryOf(list, Wall));
    wall->id = id;
    text = normalized(list, QStringLiteral("002[:60$0.2@") + ConcreteLayer +
                                QStringLiteral("(I0r0f0d0t0|M0);60$0.1@") + TimberLayer +
                                QStringLiteral("(I0r0f0d0t0|M0);]"))
               .replace(TimberLayer, UnknownMaterial);
    static_cast<TConstructionMaterialDB *>(wall.get())->construction()->Construction = text;
    return wall;
}

int projectCount(TMaterialList &list)
{
    TMaterialsDB *db = list.GetProjMaterialsDB(false);
    return db ? db->Count() : 0;
}

// A copy of the timber entry under the ids given, at that conductivity.
std::unique_ptr<TBasicMaterialDB> boardAt(const TMaterialList &list, const QString &id, const QString &layer,
                                          double lambda)
{
    auto m = CreateCopy(*entryOf(list, Timber));
    m->id = id;
    TOMatdb_layer *l = static_cast<TSimpleMaterialDB *>(m.get())->GetLayer(0);
    l->id = layer;
    l->GetThermalInfo(QString())->lambda_value = lambda;
    return m;
}

// A copy of the wall under that id, of one layer of that thickness on the
// layer id.
std::unique_ptr<TBasicMaterialDB> wallOn(const TMaterialList &list, const QString &id, const QString &layer,
                                         const QString &thickness)
{
    auto wall = CreateCopy(*entryOf(list, Wall));
    wall->id = id;
    static_cast<TConstructionMaterialDB *>(wall.get())->construction()->Construction =
        normalized(list, QStringLiteral("002[:60$%1@").arg(thickness) + TimberLayer +
                             QStringLiteral("(I0r0f0d0t0|M0);]"))
            .replace(TimberLayer, layer);
    return wall;
}

// The conductivity and thickness the one-layer construction of that id
// computes with; -1, -1 when it does not compute.
std::pair<double, double> computedBy(const TMaterialList &list, const QString &id)
{
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(entryOf(list, id));
    TMatSections sections;
    if (!cons || !StrToConstruction(&list, cons->construction()->Construction, sections) ||
        sections.size() != 1 || sections[0].layers.size() != 1 || !sections[0].layers[0].material)
        return {-1, -1};
    return {sections[0].layers[0].material->Conductivity(), sections[0].layers[0].Thickness};
}

// What a file's entry of that id is kept as, after the reading that gave
// newEntryIds.
QString keptAs(const QStringList &newEntryIds, const QString &id)
{
    for (const QString &line : newEntryIds)
        if (line.section(QLatin1Char('='), 0, 0) == id)
            return line.section(QLatin1Char('='), 1);
    return id;
}

// The MATERIALS block a project whose elements use the entries of those ids
// writes.
QStringList writtenBack(TMaterialList &list, const QList<QString> &ids)
{
    QList<QPair<QString, TBasicMaterialDB *>> used;
    for (const QString &id : ids)
        list.FillUsedMaterialsDBBTK(used, id);
    QList<TBasicMaterialDB *> entries;
    for (const auto &u : std::as_const(used))
        entries.append(u.second);
    QStringList lines;
    SaveUsedMaterialsToProjectFile(entries, lines, list.GetProjMaterialsDB(false));
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

} // namespace

TEST(ProjectMaterials, WriterBlockIsSortedWithoutDuplicatesAndKeepsEachEntryOnOneLine)
{
    Env env;
    auto list = env.load();
    TBasicMaterialDB *concrete = entryOf(*list, Concrete);
    TBasicMaterialDB *wall = entryOf(*list, Wall);
    ASSERT_TRUE(concrete && wall);
    concrete->information()->Explanations.clear();
    auto explanation = std::make_unique<TOMatdb_explanation>(concrete->information());
    explanation->text = QStringLiteral("ligne 1\nligne 2 \\ a;b,c \"q\"");
    concrete->information()->Explanations.push_back(std::move(explanation));

    QStringList lines;
    SaveUsedMaterialsToProjectFile({wall, concrete, wall, nullptr}, lines);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("BEGIN MATERIALS"));
    EXPECT_EQ(lines[1], QStringLiteral("  BEGIN ") + Concrete);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("    MaterialDB=V4;simple;<material ")));
    // Quotes, "," and ";" are kept; the line break and the backslash are escaped.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("ligne 1\\nligne 2 \\\\ a;b,c")));
    EXPECT_EQ(lines[3], QStringLiteral("  END"));
    EXPECT_EQ(lines[4], QStringLiteral("  BEGIN ") + Wall);
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("    MaterialDB=V4;construction;")));
    EXPECT_EQ(lines[7], QStringLiteral("END"));

    // The written value reads back as the same entry.
    auto back = createFromString(lines[2].mid(lines[2].indexOf(QLatin1Char('=')) + 1), true);
    ASSERT_TRUE(back);
    EXPECT_EQ(SaveToXMLString(*back), SaveToXMLString(*concrete));

    QStringList none;
    SaveUsedMaterialsToProjectFile({}, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(ProjectMaterials, IdenticalEntriesAddNothingAndWriteNoLibrary)
{
    Env env;
    auto list = env.load();
    Lines l{blockOf({entryOf(*list, Concrete), entryOf(*list, Wall)})};
    l.lines.append(QStringLiteral("BEGIN PIRDGROUPS"));
    QStringList newIds, newEntryIds;
    int added = -1;
    EXPECT_EQ(list->loadFromProjectFile(l.reader(), false, newIds, added, &newEntryIds), 2);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(newIds.isEmpty());
    EXPECT_TRUE(newEntryIds.isEmpty());
    EXPECT_EQ(projectCount(*list), 0);
    EXPECT_FALSE(QFile::exists(env.projectFile()));
    // The block's END was consumed, nothing after it.
    EXPECT_EQ(l.pos, l.lines.size() - 1);
}

TEST(ProjectMaterials, ChangedLambdaComesBackAsProjectCopyOnce)
{
    Env env;
    QStringList block;
    {
        auto list = env.load();
        block = blockOf({entryOf(*list, Concrete)});
    }
    ASSERT_TRUE(block[1].contains(QStringLiteral("lambda_value=\"2\"")));
    block[1].replace(QStringLiteral("lambda_value=\"2\""), QStringLiteral("lambda_value=\"2.1\""));

    QString copyLayer;
    {
        auto list = env.load();
        QStringList newIds;
        int added = 0;
        EXPECT_EQ(read(*list, block, newIds, added), 1);
        EXPECT_EQ(added, 1);
        ASSERT_EQ(projectCount(*list), 1);
        auto *copy = dynamic_cast<TSimpleMaterialDB *>(list->GetProjMaterialsDB(false)->GetMaterials(0));
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->id, Concrete);
        EXPECT_TRUE(copy->readonly);
        ASSERT_EQ(copy->LayerCount(), 1);
        copyLayer = copy->GetLayer(0)->id;
        // The library still holds a different layer of that id: the copy's
        // layer gets a new id, reported to the project.
        EXPECT_NE(copyLayer, ConcreteLayer);
        EXPECT_EQ(newIds, QStringList{ConcreteLayer + QLatin1Char('=') + copyLayer});
        TMaterial *m = list->FindMaterial(copyLayer, QString());
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(m->Conductivity(), 2.1);
        EXPECT_DOUBLE_EQ(list->FindMaterial(ConcreteLayer, QString())->Conductivity(), 2.0);
        EXPECT_TRUE(QFile::exists(env.projectFile()));

        // The same project read again in the same session adds nothing.
        newIds.clear();
        EXPECT_EQ(read(*list, block, newIds, added), 1);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(projectCount(*list), 1);
        EXPECT_EQ(newIds, QStringList{ConcreteLayer + QLatin1Char('=') + copyLayer});
    }
    // ... nor after the next start, with the project library read back from
    // its file (and from its cache at the start after that).
    for (int start = 0; start < 2; ++start) {
        auto list = env.load();
        ASSERT_EQ(projectCount(*list), 1);
        QStringList newIds;
        int added = -1;
        read(*list, block, newIds, added);
        EXPECT_EQ(added, 0) << "start " << start;
        EXPECT_EQ(projectCount(*list), 1);
        EXPECT_EQ(newIds, QStringList{ConcreteLayer + QLatin1Char('=') + copyLayer});
    }
}

TEST(ProjectMaterials, ConstructionsOfTheProjectFollowTheChangedLayerIds)
{
    Env env;
    auto list = env.load();
    auto concrete = CreateCopy(*entryOf(*list, Concrete));
    auto *layer = static_cast<TSimpleMaterialDB *>(concrete.get())->GetLayer(0);
    layer->GetThermalInfo(QString())->lambda_value = 2.3;
    auto wall = CreateCopy(*entryOf(*list, Wall));
    wall->id = QStringLiteral("20000000-0000-0000-0000-000000000005");
    static_cast<TConstructionMaterialDB *>(wall.get())->construction()->Construction = normalized(
        *list, QStringLiteral("002[:60$0.2@") + ConcreteLayer + QStringLiteral("(I0r0f0d0t0|M0);]"));
    QStringList newIds;
    int added = 0;
    read(*list, blockOf({concrete.get(), wall.get()}), newIds, added);
    EXPECT_EQ(added, 2);
    ASSERT_EQ(newIds.size(), 1);
    const QString copyLayer = newIds[0].section(QLatin1Char('='), 1);
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(entryOf(*list, wall->id));
    ASSERT_NE(cons, nullptr);
    EXPECT_TRUE(cons->construction()->Construction.contains(copyLayer));
    EXPECT_FALSE(cons->construction()->Construction.contains(ConcreteLayer, Qt::CaseInsensitive));
}

// A construction of another library that the file holds in another version
// (other layers, or a material the file holds with other values, listed
// before or after the construction) is kept in the projects library as the
// file has it, under an id of its own that the elements are given; the
// library's construction stays as it is. Read again, in the same session or
// at the next starts (the projects library from its file, then from its
// cache), the file's version is found where the first reading put it.
TEST(ProjectMaterials, AConstructionOfAnotherLibraryIsKeptAsTheFileHoldsIt)
{
    struct Case {
        const char *name;
        QString thickness; // of the timber layer, in the file's wall
        double lambda;     // of the timber, in the file (0: as the library's)
        bool constructionFirst;
    };
    const Case cases[] = {
        {"another thickness", QStringLiteral("0.14"), 0, false},
        {"a material of another conductivity", QStringLiteral("0.1"), 0.2, false},
        {"that material after the construction", QStringLiteral("0.1"), 0.2, true},
        {"that material at a conductivity of 0", QStringLiteral("0.1"), -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        QStringList block;
        QString libraryWall;
        {
            auto list = env.load();
            libraryWall =
                static_cast<TConstructionMaterialDB *>(entryOf(*list, Wall))->construction()->Construction;
            auto wall = CreateCopy(*entryOf(*list, Wall));
            auto *cons = static_cast<TConstructionMaterialDB *>(wall.get());
            const QString timber = QStringLiteral("60$0.1@") + TimberLayer;
            ASSERT_TRUE(cons->construction()->Construction.contains(timber));
            cons->construction()->Construction.replace(timber, QStringLiteral("60$%1@").arg(c.thickness) +
                                                                   TimberLayer);
            QList<TBasicMaterialDB *> entries{wall.get()};
            auto material = CreateCopy(*entryOf(*list, Timber));
            if (c.lambda != 0) {
                static_cast<TSimpleMaterialDB *>(material.get())
                    ->GetLayer(0)
                    ->GetThermalInfo(QString())
                    ->lambda_value = std::max(c.lambda, 0.0);
                entries.append(material.get());
            }
            block = blockOf(entries);
            if (c.constructionFirst) {
                ASSERT_EQ(block.size(), 7);
                block = block.mid(3, 3) + block.mid(0, 3) + block.mid(6);
            }
        }
        QString kept;
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass == 0 ? "first reading" : pass == 1 ? "read again" : "next start");
            auto list = env.load();
            QStringList newIds, newEntryIds;
            int added = -1;
            read(*list, block, newIds, added, false, &newEntryIds);
            if (pass == 1) {
                // In the same session as the first.
                newIds.clear();
                newEntryIds.clear();
                read(*list, block, newIds, added, false, &newEntryIds);
            }
            ASSERT_EQ(newEntryIds.size(), 1);
            const QString own = newEntryIds[0].section(QLatin1Char('='), 1);
            EXPECT_EQ(newEntryIds[0].section(QLatin1Char('='), 0, 0), Wall);
            if (pass == 0) {
                EXPECT_EQ(added, c.lambda != 0 ? 2 : 1);
                kept = own;
            } else {
                EXPECT_EQ(added, 0);
                EXPECT_EQ(own, kept);
            }
            EXPECT_NE(own, Wall);
            int listId = -1;
            auto *cons = dynamic_cast<TConstructionMaterialDB *>(list->FindMaterialDB(own, listId, false));
            ASSERT_NE(cons, nullptr);
            EXPECT_EQ(list->MaterialsDBFromIndex(listId), list->GetProjMaterialsDB(false));
            EXPECT_EQ(projectCount(*list), c.lambda != 0 ? 2 : 1);
            EXPECT_EQ(
                static_cast<TConstructionMaterialDB *>(entryOf(*list, Wall))->construction()->Construction,
                libraryWall);
            const QString text = cons->construction()->Construction;
            EXPECT_TRUE(text.contains(QStringLiteral("$%1@").arg(c.thickness))) << text.toStdString();
            if (c.lambda == 0) {
                EXPECT_TRUE(text.contains(TimberLayer));
                continue;
            }
            ASSERT_EQ(newIds.size(), 1);
            const QString copyLayer = newIds[0].section(QLatin1Char('='), 1);
            EXPECT_FALSE(text.contains(TimberLayer, Qt::CaseInsensitive));
            EXPECT_TRUE(text.contains(copyLayer));
            const TMaterial *m = list->FindMaterial(copyLayer, QString());
            ASSERT_NE(m, nullptr);
            EXPECT_DOUBLE_EQ(m->Conductivity(), std::max(c.lambda, 0.0));
            EXPECT_DOUBLE_EQ(list->FindMaterial(TimberLayer, QString())->Conductivity(), 0.13);
        }
    }
}

TEST(ProjectMaterials, UnknownEntriesGoToTheProjectLibraryWithTheirIds)
{
    Env env;
    QStringList block;
    const QString id = QStringLiteral("20000000-0000-0000-0000-000000000001");
    const QString layerId = QStringLiteral("21000000-0000-0000-0000-000000000001");
    const QString consId = QStringLiteral("20000000-0000-0000-0000-000000000002");
    {
        auto list = env.load();
        auto concrete = CreateCopy(*entryOf(*list, Concrete));
        concrete->id = id;
        static_cast<TSimpleMaterialDB *>(concrete.get())->GetLayer(0)->id = layerId;
        auto wall = CreateCopy(*entryOf(*list, Wall));
        wall->id = consId;
        auto *cons = static_cast<TConstructionMaterialDB *>(wall.get());
        cons->construction()->consref = QStringLiteral("Vendor");
        // The layer's material is not known yet: the form of a known one.
        cons->construction()->Construction =
            normalized(*list,
                       QStringLiteral("002[:60$0.2@") + ConcreteLayer + QStringLiteral("(I0r0f0d0t0|M0);]"))
                .replace(ConcreteLayer, layerId);
        block = blockOf({concrete.get(), wall.get()});
    }
    for (int pass = 0; pass < 2; ++pass) {
        auto list = env.load();
        QStringList newIds;
        int added = -1;
        EXPECT_EQ(read(*list, block, newIds, added), 2);
        EXPECT_EQ(added, pass == 0 ? 2 : 0) << "pass " << pass;
        EXPECT_TRUE(newIds.isEmpty());
        int listId = -1;
        ASSERT_NE(list->FindMaterialDB(id, listId, false), nullptr);
        EXPECT_EQ(list->MaterialsDBFromIndex(listId), list->GetProjMaterialsDB(false));
        auto *cons = dynamic_cast<TConstructionMaterialDB *>(list->FindMaterialDB(consId, listId, false));
        ASSERT_NE(cons, nullptr);
        // The construction's materials are there, so it stays.
        EXPECT_TRUE(cons->construction()->Construction.contains(layerId));
        // The producer's reference does not follow the copy.
        EXPECT_NE(cons->construction()->consref, QStringLiteral("Vendor"));
        EXPECT_NE(list->FindMaterial(layerId, QString()), nullptr);
    }
    // Forced, copies identical to those of the project library change
    // nothing, and count as nothing.
    auto list = env.load();
    QStringList newIds;
    int added = -1;
    read(*list, block, newIds, added, true);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(projectCount(*list), 2);
    TMaterial *m = list->FindMaterial(layerId, QString());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ParentMaterial(), entryOf(*list, id));
}

// A project whose construction is new to the libraries, read at one start
// (its copy goes to the projects library) and again at the next (its copy
// comes from that library's file): written the same both times, as it was
// read.
TEST(ProjectMaterials, AConstructionOfTheProjectIsWrittenAsReadAtEveryStart)
{
    Env env;
    const QString consId = QStringLiteral("20000000-0000-0000-0000-000000000006");
    QStringList block;
    {
        auto list = env.load();
        auto wall = CreateCopy(*entryOf(*list, Wall));
        wall->id = consId;
        auto *cons = static_cast<TConstructionMaterialDB *>(wall.get());
        cons->construction()->consref.clear();
        cons->construction()->Construction = normalized(*list, QStringLiteral("002[:60$0.2@") + TimberLayer +
                                                                   QStringLiteral("(I0r0f0d0t0|M0);]"));
        block = blockOf({wall.get()});
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "next start");
        auto list = env.load();
        QStringList newIds;
        int added = -1;
        read(*list, block, newIds, added);
        ASSERT_EQ(projectCount(*list), 1);
        QStringList written;
        SaveUsedMaterialsToProjectFile({entryOf(*list, consId)}, written, list->GetProjMaterialsDB(false));
        written.removeFirst();
        EXPECT_EQ(written, block);
    }
}

TEST(ProjectMaterials, ChangedConstructionOfTheProjectLibraryIsUpdatedInPlace)
{
    Env env;
    auto list = env.load();
    const QString consId = QStringLiteral("20000000-0000-0000-0000-000000000003");
    auto wall = CreateCopy(*entryOf(*list, Wall));
    wall->id = consId;
    auto *cons = static_cast<TConstructionMaterialDB *>(wall.get());
    const QString first = QStringLiteral("002[:60$0.2@") + TimberLayer + QStringLiteral("(I0r0f0d0t0|M0);]");
    cons->construction()->Construction = normalized(*list, first);
    QStringList newIds;
    int added = 0;
    read(*list, blockOf({wall.get()}), newIds, added);
    ASSERT_EQ(added, 1);
    TMaterialsDB *proj = list->GetProjMaterialsDB(false);
    TBasicMaterialDB *inProject = proj->GetMaterials(0);

    cons->construction()->Construction =
        normalized(*list, QStringLiteral("002[:60$0.3@") + TimberLayer + QStringLiteral("(I0r0f0d0t0|M0);]"));
    read(*list, blockOf({wall.get()}), newIds, added);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(proj->Count(), 1);
    EXPECT_EQ(proj->GetMaterials(0), inProject);
    EXPECT_EQ(inProject->id, consId);
    EXPECT_TRUE(static_cast<TConstructionMaterialDB *>(inProject)->construction()->Construction.contains(
        QStringLiteral("0.3@")));
    EXPECT_TRUE(static_cast<TConstructionMaterialDB *>(inProject)->construction()->consref.isEmpty());

    // Forced, an identical construction is no change.
    read(*list, blockOf({wall.get()}), newIds, added, true);
    EXPECT_EQ(added, 0);
    read(*list, blockOf({wall.get()}), newIds, added, false);
    EXPECT_EQ(added, 0);
}

// A construction that a project's file carries with a material that no
// library holds stays in the projects library as the file holds it, without
// a warning: the element names the material, and the project writes the
// construction back with the entries of the layers it knows.
TEST(ProjectMaterials, AConstructionOfTheProjectWithAMaterialFoundNowhereIsKept)
{
    Env env;
    auto list = env.load();
    QStringList warnings;
    list->OnWarning = [&warnings](const QString &text) { warnings.append(text); };
    const QString unknown = UnknownMaterial;
    QString text;
    auto wall =
        wallWithAMaterialFoundNowhere(*list, QStringLiteral("20000000-0000-0000-0000-000000000004"), text);
    QStringList newIds;
    int added = 0;
    read(*list, blockOf({wall.get()}), newIds, added);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(projectCount(*list), 1);
    auto *kept = dynamic_cast<TConstructionMaterialDB *>(entryOf(*list, wall->id));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->construction()->Construction, text);
    EXPECT_EQ(list->UnknownMaterialsOf(text), QStringList{unknown});
    EXPECT_TRUE(list->UnknownMaterialsOf(normalized(*list, QStringLiteral("002[:60$0.2@") + ConcreteLayer +
                                                               QStringLiteral("(I0r0f0d0t0|M0);]")))
                    .isEmpty());
    QList<QPair<QString, TBasicMaterialDB *>> used;
    list->FillUsedMaterialsDBBTK(used, wall->id);
    QStringList ids;
    for (const auto &u : std::as_const(used))
        ids << u.second->id;
    EXPECT_EQ(ids.join(QLatin1Char(' ')).toStdString(),
              (Concrete + QLatin1Char(' ') + wall->id).toStdString());
}

// Asking which materials a construction lacks reads it with a stand-in for
// each: freeing that stand-in frees nothing of a library, so it announces no
// release (each announcement makes every element look its entry up again).
// Freeing the kept construction itself is announced.
TEST(ProjectMaterials, ALookupOfAMaterialFoundNowhereAnnouncesNoRelease)
{
    Env env;
    auto list = env.load();
    const QString unknown = UnknownMaterial;
    QString text;
    auto wall =
        wallWithAMaterialFoundNowhere(*list, QStringLiteral("20000000-0000-0000-0000-000000000005"), text);
    QStringList newIds;
    int added = 0;
    read(*list, blockOf({wall.get()}), newIds, added);
    ASSERT_EQ(added, 1);

    QList<const void *> heard;
    const TMaterialsReleaseWatch watch([&heard](const void *object) { heard.append(object); });
    const quint64 before = MaterialsReleaseCount();
    EXPECT_EQ(list->UnknownMaterialsOf(text), QStringList{unknown});
    TMatSections sections;
    QStringList lacking;
    EXPECT_TRUE(list->ReadConstructionKeepingUnknown(text, sections, lacking));
    EXPECT_EQ(lacking, QStringList{unknown});
    QStringList removed;
    list->CheckConstructionsOf(list->GetProjMaterialsDB(false), removed, true);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(MaterialsReleaseCount(), before);
    EXPECT_TRUE(heard.isEmpty());

    TBasicMaterialDB *kept = entryOf(*list, wall->id);
    ASSERT_NE(kept, nullptr);
    list->GetProjMaterialsDB(false)->Delete(kept, true);
    EXPECT_GT(MaterialsReleaseCount(), before);
    EXPECT_TRUE(heard.contains(static_cast<const void *>(kept)));
}

// A material of the projects library that a construction of the user's
// library names, read from another file in another version: the construction goes on with
// the version it names, byte for byte; the file's version is an entry of its
// own, which the file's construction follows and which reading the file
// again finds. Named by nothing, the material follows the file in place.
TEST(ProjectMaterials, AMaterialAConstructionNamesIsNotChangedByAnotherFile)
{
    enum TNamer { nobody, userConstruction };
    const struct {
        const char *name;
        TNamer namer;
        bool otherLayerId; // the other file's version under another layer id
    } rows[] = {
        {"named by a construction of the user's, another conductivity", userConstruction, false},
        {"named by a construction of the user's, another layer", userConstruction, true},
        {"named by nothing, another conductivity", nobody, false},
    };
    const QString copyId = QStringLiteral("20000000-0000-0000-0000-000000000010");
    const QString firstLayer = QStringLiteral("21000000-0000-0000-0000-000000000010");
    const QString namerId = QStringLiteral("20000000-0000-0000-0000-000000000011");
    const QString otherWallId = QStringLiteral("20000000-0000-0000-0000-000000000012");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Env env;
        auto list = env.load();
        QStringList warnings;
        list->OnWarning = [&warnings](const QString &text) { warnings.append(text); };
        // A material new to the libraries, read from a first file.
        auto concrete = CreateCopy(*entryOf(*list, Concrete));
        concrete->id = copyId;
        static_cast<TSimpleMaterialDB *>(concrete.get())->GetLayer(0)->id = firstLayer;
        const auto wallOn = [&](const QString &id, const QString &layer) {
            auto wall = CreateCopy(*entryOf(*list, Wall));
            wall->id = id;
            // The layer's material may not be known yet: the form of a known one.
            static_cast<TConstructionMaterialDB *>(wall.get())->construction()->Construction =
                normalized(*list, QStringLiteral("002[:60$0.2@") + ConcreteLayer +
                                      QStringLiteral("(I0r0f0d0t0|M0);]"))
                    .replace(ConcreteLayer, layer);
            return wall;
        };
        auto namer = wallOn(namerId, firstLayer);
        const QList<TBasicMaterialDB *> first{concrete.get()};
        QStringList newIds;
        int added = 0;
        read(*list, blockOf(first), newIds, added);
        if (r.namer == userConstruction)
            list->AddMaterialDB(CreateCopy(*namer).release(), TMaterialsOrigin::matorgUser);
        list->SaveMaterialsDBList();
        // The construction that names the material, as the library holds it.
        const auto namedEntry = [&] {
            const TBasicMaterialDB *named = entryOf(*list, namerId);
            return named ? SaveToXMLString(*named) : QString();
        };
        const QString namedBefore = namedEntry();
        ASSERT_EQ(namedBefore.isEmpty(), r.namer == nobody);
        const int before = projectCount(*list);

        // Another file: the material at another conductivity, and a wall of
        // its own on it.
        auto other = CreateCopy(*concrete);
        auto *otherLayer = static_cast<TSimpleMaterialDB *>(other.get())->GetLayer(0);
        otherLayer->GetThermalInfo(QString())->lambda_value = 2.5;
        if (r.otherLayerId)
            otherLayer->id = QStringLiteral("21000000-0000-0000-0000-000000000011");
        auto otherWall = wallOn(otherWallId, otherLayer->id);
        const QStringList otherFile = blockOf({other.get(), otherWall.get()});
        for (int reading = 0; reading < 2; ++reading) {
            SCOPED_TRACE(reading == 0 ? "the other file" : "the other file again");
            newIds.clear();
            read(*list, otherFile, newIds, added);
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
            // What the other file's wall computes with.
            auto *wall = dynamic_cast<TConstructionMaterialDB *>(entryOf(*list, otherWallId));
            ASSERT_NE(wall, nullptr);
            TMatSections sections;
            ASSERT_TRUE(StrToConstruction(list.get(), wall->construction()->Construction, sections));
            ASSERT_TRUE(sections.size() == 1 && sections[0].layers.size() == 1);
            ASSERT_NE(sections[0].layers[0].material, nullptr);
            EXPECT_DOUBLE_EQ(sections[0].layers[0].material->Conductivity(), 2.5);
            if (r.namer == nobody) {
                // The Part's update in place: the file's version under its id.
                EXPECT_EQ(projectCount(*list), before + 1) << "the other file's wall alone";
                EXPECT_DOUBLE_EQ(list->FindMaterial(firstLayer, QString())->Conductivity(), 2.5);
                continue;
            }
            EXPECT_EQ(namedEntry().toStdString(), namedBefore.toStdString());
            ASSERT_NE(list->FindMaterial(firstLayer, QString()), nullptr);
            EXPECT_DOUBLE_EQ(list->FindMaterial(firstLayer, QString())->Conductivity(), 2.0);
            EXPECT_EQ(projectCount(*list), before + 2) << "the file's version and its wall, once";
            if (reading == 1) {
                EXPECT_EQ(added, 0);
            }
        }
        if (r.namer == nobody)
            continue;
        // The first file again: its material is the one the construction names.
        newIds.clear();
        read(*list, blockOf({concrete.get()}), newIds, added);
        EXPECT_EQ(added, 0);
        EXPECT_TRUE(newIds.isEmpty());
        EXPECT_EQ(namedEntry().toStdString(), namedBefore.toStdString());
    }
}

// One version of a construction is one entry, whatever path read it: a
// file holding a version of a construction of the user's library is read
// once that entry was deleted from the library, and from a second file.
TEST(ProjectMaterials, OneVersionReadByAnyPathIsOneEntry)
{
    Env env;
    auto list = env.load();
    const QString ownId = QStringLiteral("20000000-0000-0000-0000-000000000020");
    auto own = CreateCopy(*entryOf(*list, Wall));
    own->id = ownId;
    auto *ownCons = static_cast<TConstructionMaterialDB *>(own.get());
    const QString timber = QStringLiteral("60$0.1@") + TimberLayer;
    ASSERT_TRUE(ownCons->construction()->Construction.contains(timber));
    const QStringList file = blockOf({own.get()});
    // The user's construction changed since the file was saved.
    ownCons->construction()->Construction.replace(timber, QStringLiteral("60$0.14@") + TimberLayer);
    list->AddMaterialDB(own.release(), TMaterialsOrigin::matorgUser);

    QStringList newIds, newEntryIds;
    int added = 0;
    read(*list, file, newIds, added, false, &newEntryIds);
    ASSERT_EQ(newEntryIds.size(), 1);
    const QString kept = newEntryIds[0];
    EXPECT_EQ(kept.section(QLatin1Char('='), 0, 0), ownId);
    ASSERT_EQ(projectCount(*list), 1);

    TBasicMaterialDB *library = entryOf(*list, ownId);
    list->RemoveMaterialDB(library);
    delete library;
    // A second file: the same version beside a material.
    const QStringList second = blockOf({entryOf(*list, Concrete), entryOf(*list, kept.section('=', 1))})
                                   .replaceInStrings(kept.section('=', 1), ownId);
    const struct {
        const char *name;
        QStringList block;
    } readings[] = {{"the file once the library's entry was deleted", file},
                    {"a second file", second},
                    {"the file again", file}};
    for (const auto &reading : readings) {
        SCOPED_TRACE(reading.name);
        newEntryIds.clear();
        read(*list, reading.block, newIds, added, false, &newEntryIds);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(projectCount(*list), 1);
        EXPECT_EQ(newEntryIds, QStringList{kept});
    }
}

// A reading that adds nothing writes no library: the projects library's
// file keeps its bytes and its time, whether the file's entries are the
// libraries' or entries the projects library keeps already (in the form
// the file writes them in).
TEST(ProjectMaterials, AReadingThatAddsNothingLeavesTheProjectLibraryFileAlone)
{
    Env env;
    auto list = env.load();
    auto wall = CreateCopy(*entryOf(*list, Wall));
    auto *cons = static_cast<TConstructionMaterialDB *>(wall.get());
    cons->construction()->Construction.replace(QStringLiteral("60$0.1@") + TimberLayer,
                                               QStringLiteral("60$0.14@") + TimberLayer);
    auto concrete = CreateCopy(*entryOf(*list, Concrete));
    static_cast<TSimpleMaterialDB *>(concrete.get())->GetLayer(0)->GetThermalInfo(QString())->lambda_value =
        2.2;
    // New to the libraries, written in another form than theirs (as older
    // programs wrote it).
    auto newWall = CreateCopy(*entryOf(*list, Wall));
    newWall->id = QStringLiteral("20000000-0000-0000-0000-000000000030");
    static_cast<TConstructionMaterialDB *>(newWall.get())->construction()->Construction =
        QStringLiteral("002[:60$0.2@") + TimberLayer + QStringLiteral("(I0r0f0d0t0|M0);]");
    const QStringList ownVersions = blockOf({wall.get(), concrete.get(), newWall.get()});
    QStringList newIds;
    int added = 0;
    read(*list, ownVersions, newIds, added);
    ASSERT_EQ(added, 3);
    QFile file(env.projectFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();

    const struct {
        const char *name;
        QStringList block;
    } readings[] = {{"the versions kept already", ownVersions},
                    {"the libraries' entries", blockOf({entryOf(*list, Concrete), entryOf(*list, Wall)})}};
    for (const auto &reading : readings) {
        SCOPED_TRACE(reading.name);
        newIds.clear();
        read(*list, reading.block, newIds, added);
        EXPECT_EQ(added, 0);
        QFile again(env.projectFile());
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch(),
                  old.toSecsSinceEpoch());
        EXPECT_EQ(again.readAll(), bytes);
    }
}

// A project's own entries as its file holds them, whatever their values: a
// conductivity of 0 or beyond any material's, a μ below 1, a density or a
// heat capacity beyond, an emissivity above 1, a fixed thickness of 6 m, a
// layer of its construction 0.05 mm or 6 m thick. The reading keeps every
// entry and the construction whole, its material found with the value as
// stored (marked where its λ 0 does not compute); the entries the
// construction uses are written back as read. So at the next start (the
// projects library read from its file) and at the start after it (from its
// cache).
TEST(ProjectMaterials, AProjectsOwnEntriesAreKeptAsStoredWhateverTheirValues)
{
    const QString materialId = QStringLiteral("30000000-0000-0000-0000-000000000001");
    const QString layerId = QStringLiteral("31000000-0000-0000-0000-000000000001");
    const QString consId = QStringLiteral("30000000-0000-0000-0000-000000000002");
    const QString material =
        QStringLiteral("V4;simple;<material id=\"%1\" type=\"simple\"><information group=\"Insulation\" "
                       "wall=\"1\"><names><name lang=\"fr\">Isolant du projet</name></names></information>"
                       "<layers><layer id=\"%2\"><thermal lambda_value=\"0.035\" mu_min=\"1\" mu_max=\"1\" "
                       "therm_capa=\"0.28\"/><physical density=\"20\"/><other Rademissivity=\"0.9\"/>"
                       "</layer></layers></material>")
            .arg(materialId, layerId);
    // In the form the libraries keep a construction in.
    const QString construction =
        QStringLiteral("V4;construction;<material id=\"%1\" type=\"construction\"><information "
                       "group=\"Others\" wall=\"1\"><names><name lang=\"fr\">Mur du projet</name></names>"
                       "</information><construction DesignUsage=\"consDesignForWall\">001[1;0:40$%3@%2"
                       "(I0r0f0d0t0|M0);]</construction></material>")
            .arg(consId, layerId);
    using TValue = double (TMaterial::*)() const;
    const struct {
        const char *name;
        const char *stored, *as; // the text of the material replaced
        TValue value;            // and the material's value it gives
        double expected;
        double thickness; // of the construction's layer (a fixed one's own)
        bool missing;     // marked as not computing
    } rows[] = {
        {"a conductivity of 0", "lambda_value=\"0.035\"", "lambda_value=\"0\"", &TMaterial::Conductivity, 0,
         0.16, true},
        {"a conductivity beyond", "lambda_value=\"0.035\"", "lambda_value=\"600\"", &TMaterial::Conductivity,
         600, 0.16, false},
        {"a mu below 1", "mu_min=\"1\" mu_max=\"1\"", "mu_min=\"0.5\" mu_max=\"0.5\"", &TMaterial::Mu_Min,
         0.5, 0.16, false},
        {"a density beyond", "density=\"20\"", "density=\"30000\"", &TMaterial::Density, 30000, 0.16, false},
        {"a heat capacity beyond", "therm_capa=\"0.28\"", "therm_capa=\"6\"", &TMaterial::Therm_capa, 6, 0.16,
         false},
        {"an emissivity above 1", "Rademissivity=\"0.9\"", "Rademissivity=\"1.5\"", &TMaterial::Emissivity,
         1.5, 0.16, false},
        {"a fixed thickness of 6 m", "<physical density=\"20\"/>",
         "<physical density=\"20\"/><geometry thick=\"6000\"/>", &TMaterial::FixedThickness, 6, 6, false},
        {"a layer 0.05 mm thick", "", "", &TMaterial::Conductivity, 0.035, 0.00005, false},
        {"a layer 6 m thick", "", "", &TMaterial::Conductivity, 0.035, 6, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Env env;
        QString stored = material;
        stored.replace(QLatin1String(r.stored), QLatin1String(r.as));
        auto entry = createFromString(stored, true);
        auto wall = createFromString(construction.arg(FloatToStrInv(r.thickness)), true);
        ASSERT_TRUE(entry && wall);
        // As a project writes what it read.
        entry->readonly = true;
        wall->readonly = true;
        const QStringList block = blockOf({entry.get(), wall.get()});
        ASSERT_EQ(block.size(), 7);
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start == 0 ? "first reading" : start == 1 ? "next start" : "from the cache");
            auto list = env.load();
            QStringList warnings;
            list->OnWarning = [&warnings](const QString &text) { warnings.append(text); };
            QStringList newIds;
            int added = -1;
            EXPECT_EQ(read(*list, block, newIds, added), 2);
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(newIds.isEmpty());
            EXPECT_EQ(projectCount(*list), 2);
            const TMaterial *m = list->FindMaterial(layerId, QString());
            ASSERT_NE(m, nullptr);
            EXPECT_EQ((m->*r.value)(), r.expected);
            EXPECT_EQ(m->ConductivityMissing(), r.missing);
            auto *cons = dynamic_cast<TConstructionMaterialDB *>(entryOf(*list, consId));
            ASSERT_NE(cons, nullptr);
            TMatSections sections;
            ASSERT_TRUE(StrToConstruction(list.get(), cons->construction()->Construction, sections));
            ASSERT_EQ(sections.size(), 1);
            ASSERT_EQ(sections[0].layers.size(), 1);
            EXPECT_EQ(sections[0].layers[0].FileThickness, r.thickness);

            QList<QPair<QString, TBasicMaterialDB *>> used;
            list->FillUsedMaterialsDBBTK(used, consId);
            QList<TBasicMaterialDB *> entries;
            for (const auto &u : std::as_const(used))
                entries << u.second;
            QStringList written;
            SaveUsedMaterialsToProjectFile(entries, written, list->GetProjMaterialsDB(false));
            written.removeFirst();
            EXPECT_EQ(written.join(QLatin1Char('\n')).toStdString(),
                      block.join(QLatin1Char('\n')).toStdString());
        }
    }
}

TEST(ProjectMaterials, ReadingStopsAtTheEndOfTheFileAndSkipsWhatItCannotRead)
{
    Env env;
    auto list = env.load();
    QStringList block = {QStringLiteral("  stray line"),
                         QStringLiteral("  BEGIN 20000000-0000-0000-0000-000000000009"),
                         QStringLiteral("    MaterialDB=V4;simple;<material id=\"x\""),
                         QStringLiteral("  END"),
                         QStringLiteral("  BEGIN 20000000-0000-0000-0000-00000000000A"),
                         QStringLiteral("    MaterialDB=V4;nosuchkind;<material/>"),
                         QStringLiteral("  end")};
    QStringList warnings;
    list->OnWarning = [&warnings](const QString &text) { warnings.append(text); };
    QStringList newIds;
    int added = -1;
    EXPECT_EQ(read(*list, block, newIds, added), 2);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(projectCount(*list), 0);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].split(QLatin1Char('\n')).mid(1),
              QStringList({QStringLiteral(" -20000000-0000-0000-0000-000000000009"),
                           QStringLiteral(" -20000000-0000-0000-0000-00000000000A")}));
}

TEST(ProjectMaterials, OldProjectMaterialsConvertOnce)
{
    Env env;
    QFile f(TestDataPath("projmat/old_materials.pird"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    lines.removeFirst(); // "BEGIN MATERIALS", read by the project reader
    for (int pass = 0; pass < 2; ++pass) {
        auto list = env.load();
        Lines l{lines};
        QStringList newIds;
        int added = -1;
        EXPECT_EQ(list->loadFromProjectFile(l.reader(), false, newIds, added), 5);
        EXPECT_EQ(added, pass == 0 ? 5 : 0) << "pass " << pass;
        EXPECT_EQ(l.lines.value(l.pos), QStringLiteral("BEGIN PIRDGROUPS"));

        TMaterial *brick = list->FindMaterial(QStringLiteral("123"), QString());
        ASSERT_NE(brick, nullptr);
        EXPECT_TRUE(brick->Locked());
        EXPECT_EQ(list->FindMaterialDBOrigin(brick->ParentMaterial()->id, false),
                  int(TMaterialsOrigin::matorgProjects));
        EXPECT_DOUBLE_EQ(brick->FixedThickness(), 0.02);
        EXPECT_DOUBLE_EQ(brick->Therm_capa(), 0.278);
        TMaterial *user = list->FindMaterial(QStringLiteral("1551"), QString());
        ASSERT_NE(user, nullptr);
        // (Entries of the project library read at start-up are all read-only.)
        if (pass == 0) {
            EXPECT_FALSE(user->Locked());
        }
        TMaterial *named = list->FindMaterial(QStringLiteral("OLDX"), QString());
        ASSERT_NE(named, nullptr);
        if (pass == 0) {
            EXPECT_FALSE(named->Locked());
        }
        EXPECT_EQ(named->GroupKind(), TMaterialsDBGroupKind::mdbGrpGlas);
        EXPECT_NE(list->FindMaterial(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"), QString()),
                  nullptr);

        // The composite: a construction of the user library, found by its old
        // name, with the two layers that have a thickness.
        int listId = -1;
        auto *wall = dynamic_cast<TConstructionMaterialDB *>(
            list->FindMaterialDB(QStringLiteral("MYWALL"), listId, true));
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(list->MaterialsDBFromIndex(listId), list->GetCustMaterialsDB(false));
        const QString text = wall->construction()->Construction;
        EXPECT_EQ(text.count(QLatin1Char('@')), 2) << text.toStdString();
        EXPECT_TRUE(text.contains(brick->id()));
        EXPECT_TRUE(text.contains(user->id()));
        EXPECT_EQ(wall->GetDisplayName(QString(), QStringLiteral("de")), QStringLiteral("Mur ancien"));
    }
}

// Files A and B hold one material, new to the libraries, at a conductivity
// of their own (2 and 0.5), a wall of their own on it, and a wall of one id
// (thicker in B). A is opened, then B read as each reading reads it. A's
// walls go on with A's version and B's compute with B's. Opened, B takes its
// ids and writes back what it read; read alongside, it leaves every entry
// present as it is and keeps its versions apart, under ids its elements are
// told. A opened again finds its own; further readings keep nothing new.
TEST(ProjectMaterials, ReadingAFileLeavesWhatAnotherFileComputesWith)
{
    using TReading = TMaterialList::TProjectReading;
    const struct {
        const char *name;
        TReading reading;
        bool forced; // as the import of a project's or an exchange file's entries
    } rows[] = {
        {"B opened", TReading::prOpening, false},
        {"B compared", TReading::prAlongside, false},
        {"B imported", TReading::prAlongside, true},
    };
    const QString material = QStringLiteral("30000000-0000-0000-0000-000000000001");
    const QString layer = QStringLiteral("31000000-0000-0000-0000-000000000001");
    const QString wallA = QStringLiteral("30000000-0000-0000-0000-00000000000A");
    const QString wallB = QStringLiteral("30000000-0000-0000-0000-00000000000B");
    const QString shared = QStringLiteral("30000000-0000-0000-0000-00000000000C");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Env env;
        auto list = env.load();
        const auto materialAt = [&](double lambda) { return boardAt(*list, material, layer, lambda); };
        const auto wallOf = [&](const QString &id, const QString &thickness) {
            return wallOn(*list, id, layer, thickness);
        };
        const auto mA = materialAt(2), mB = materialAt(0.5);
        const auto wA = wallOf(wallA, QStringLiteral("0.2")), wB = wallOf(wallB, QStringLiteral("0.2"));
        const auto sA = wallOf(shared, QStringLiteral("0.25")), sB = wallOf(shared, QStringLiteral("0.3"));
        const QStringList fileA = blockOf({mA.get(), wA.get(), sA.get()});
        const QStringList fileB = blockOf({mB.get(), wB.get(), sB.get()});
        const auto computed = [&](const QString &id) { return computedBy(*list, id); };
        const auto readAs = [&](const QStringList &file, TReading reading, bool forced, QStringList &newIds,
                                QStringList &newEntryIds) {
            Lines l{file};
            int added = 0;
            list->loadFromProjectFile(l.reader(), forced, newIds, added, &newEntryIds, reading);
        };
        const std::pair<double, double> asA{2, 0.2}, asAShared{2, 0.25}, asB{0.5, 0.2}, asBShared{0.5, 0.3};

        QStringList newIdsA, newEntryIdsA;
        readAs(fileA, TReading::prOpening, false, newIdsA, newEntryIdsA);
        ASSERT_TRUE(newIdsA.isEmpty());
        ASSERT_TRUE(newEntryIdsA.isEmpty());
        ASSERT_EQ(computed(wallA), asA);
        ASSERT_EQ(computed(shared), asAShared);

        // A is the open project: its elements compute with its walls.
        FakeOpenProjectEntries openA;
        openA.used = {wallA, shared, material};
        const TScopedHost<IMaterialProjectHost> open(openA);

        QStringList newIdsB, newEntryIdsB;
        readAs(fileB, r.reading, r.forced, newIdsB, newEntryIdsB);
        EXPECT_EQ(computed(wallA), asA);
        EXPECT_EQ(computed(keptAs(newEntryIdsB, wallB)), asB);
        EXPECT_EQ(computed(keptAs(newEntryIdsB, shared)), asBShared);
        if (r.reading == TReading::prOpening) {
            // The project opened computes with what its file holds, under the
            // ids its file gives it: its save writes its block back.
            EXPECT_TRUE(newIdsB.isEmpty());
            EXPECT_TRUE(newEntryIdsB.isEmpty());
            EXPECT_EQ(writtenBack(*list, {wallB, shared}), fileB);
        } else {
            // The entries present stay as they are.
            EXPECT_EQ(computed(shared), asAShared);
            EXPECT_DOUBLE_EQ(list->FindMaterial(layer, QString())->Conductivity(), 2);
            EXPECT_EQ(newIdsB.size(), 1);
            EXPECT_NE(keptAs(newEntryIdsB, shared), shared);
            EXPECT_EQ(keptAs(newEntryIdsB, wallB), wallB);
        }

        // A opened again computes with its own, and writes them back; B's
        // stay B's. Read in turn again, the files find what was kept.
        int kept = -1;
        for (int turn = 0; turn < 2; ++turn) {
            SCOPED_TRACE(turn);
            QStringList newIds, newEntryIds;
            readAs(fileA, TReading::prOpening, false, newIds, newEntryIds);
            EXPECT_EQ(computed(wallA), asA);
            EXPECT_EQ(computed(shared), asAShared);
            EXPECT_EQ(writtenBack(*list, {wallA, shared}), fileA);
            EXPECT_EQ(computed(keptAs(newEntryIdsB, wallB)), asB);
            if (turn == 1) {
                EXPECT_EQ(projectCount(*list), kept);
                break;
            }
            kept = projectCount(*list);
            newIdsB.clear();
            newEntryIdsB.clear();
            readAs(fileB, r.reading, r.forced, newIdsB, newEntryIdsB);
            EXPECT_EQ(computed(wallA), asA);
            EXPECT_EQ(computed(keptAs(newEntryIdsB, wallB)), asB);
            EXPECT_EQ(computed(keptAs(newEntryIdsB, shared)), asBShared);
            newIdsB.clear();
            newEntryIdsB.clear();
            readAs(fileB, r.reading, r.forced, newIdsB, newEntryIdsB);
        }
    }
}

namespace
{

// The MATERIALS block with the entry line of that id cut in its middle.
QStringList withEntryCut(QStringList block, const QString &id)
{
    const qsizetype at = block.indexOf(QStringLiteral("  BEGIN ") + id);
    EXPECT_GE(at, 0);
    QString &line = block[at + 1];
    line.truncate(line.size() / 2);
    return block;
}

// The block with the entry of that id given again after it, in another
// version.
QStringList withEntryGivenAgain(QStringList block, const QStringList &again, const QString &id)
{
    const qsizetype at = block.indexOf(QStringLiteral("  BEGIN ") + id);
    const qsizetype other = again.indexOf(QStringLiteral("  BEGIN ") + id);
    EXPECT_TRUE(at >= 0 && other >= 0);
    for (int i = 2; i >= 0; --i)
        block.insert(at + 3, again[other + i]);
    return block;
}

} // namespace

// A file whose board's entry cannot be read, or is given twice, read in
// each way a file is read, with another version of the board already held
// under its ids by the projects library (a file read before) or by the
// user's library: the file's wall never computes with that version. Cut,
// the wall is not computed and names the layer as the file does; given
// twice, it computes with the last version that reads. The reading names
// the entry; what the project writes back holds no other file's version;
// what holds the other version computes as before; a fresh home gives the
// same.
TEST(ProjectMaterials, AnEntryTheFileDoesNotGiveAsItStandsIsNeverTakenFromAnotherFile)
{
    using TReading = TMaterialList::TProjectReading;
    const struct {
        const char *name;
        TReading reading;
        bool forced, elementsTold;
    } readings[] = {
        {"opened", TReading::prOpening, false, true},
        {"compared", TReading::prAlongside, false, true},
        {"a project's entries imported", TReading::prAlongside, true, true},
        {"an exchange file imported", TReading::prAlongside, true, false},
    };
    enum class TFault { cut, givenTwice, givenTwiceLastCut };
    const struct {
        const char *name;
        TFault fault;
    } faults[] = {
        {"the board's entry cut", TFault::cut},
        {"the board given at 2 then 3", TFault::givenTwice},
        {"the board given at 3, then cut", TFault::givenTwiceLastCut},
    };
    const QString board = QStringLiteral("40000000-0000-0000-0000-000000000001");
    const QString boardLayer = QStringLiteral("41000000-0000-0000-0000-000000000001");
    const QString wallA = QStringLiteral("40000000-0000-0000-0000-00000000000A");
    const QString wallB = QStringLiteral("40000000-0000-0000-0000-00000000000B");
    for (const auto &reading : readings)
        for (const auto &fault : faults)
            for (const bool heldByTheUser : {false, true}) {
                SCOPED_TRACE(std::string(reading.name) + ", " + fault.name +
                             (heldByTheUser ? ", the user's library" : ", the projects library"));
                // What reading the file gives, in a home where another file
                // left its board, and in a fresh home.
                std::optional<std::pair<double, double>> fresh;
                for (const bool home : {false, true}) {
                    SCOPED_TRACE(home ? "after the other file" : "fresh home");
                    Env env;
                    auto list = env.load();
                    const auto boardB = boardAt(*list, board, boardLayer, 0.5);
                    const auto wB = wallOn(*list, wallB, boardLayer, QStringLiteral("0.2"));
                    if (home && heldByTheUser) {
                        list->AddMaterialDB(CreateCopy(*boardB).release(), TMaterialsOrigin::matorgUser);
                        list->AddMaterialDB(CreateCopy(*wB).release(), TMaterialsOrigin::matorgUser);
                    } else if (home) {
                        QStringList newIds;
                        int added = 0;
                        read(*list, blockOf({boardB.get(), wB.get()}), newIds, added);
                    }
                    ASSERT_EQ(computedBy(*list, wallB), (home ? std::pair{0.5, 0.2} : std::pair{-1.0, -1.0}));

                    const auto boardA = boardAt(*list, board, boardLayer, fault.fault == TFault::cut ? 2 : 3);
                    const auto wA = wallOn(*list, wallA, boardLayer, QStringLiteral("0.3"));
                    const QStringList file = blockOf({boardA.get(), wA.get()});
                    QStringList fileA;
                    switch (fault.fault) {
                    case TFault::cut:
                        fileA = withEntryCut(file, board);
                        break;
                    case TFault::givenTwice:
                        fileA = withEntryGivenAgain(
                            blockOf({boardAt(*list, board, boardLayer, 2).get(), wA.get()}), file, board);
                        break;
                    case TFault::givenTwiceLastCut:
                        fileA = withEntryGivenAgain(file, withEntryCut(file, board), board);
                        break;
                    }

                    QStringList warnings;
                    list->OnWarning = [&warnings](const QString &text) { warnings.append(text); };
                    QStringList newIds, newEntryIds;
                    Lines l{fileA};
                    int added = 0;
                    list->loadFromProjectFile(l.reader(), reading.forced, newIds, added,
                                              reading.elementsTold ? &newEntryIds : nullptr, reading.reading);
                    const QString kept = keptAs(newEntryIds, wallA);
                    const std::pair<double, double> computed = computedBy(*list, kept);
                    if (fault.fault == TFault::cut) {
                        EXPECT_EQ(computed, (std::pair{-1.0, -1.0}));
                        auto *cons = dynamic_cast<TConstructionMaterialDB *>(entryOf(*list, kept));
                        ASSERT_NE(cons, nullptr) << "the file's wall is kept";
                        EXPECT_EQ(list->UnknownMaterialsOf(cons->construction()->Construction),
                                  QStringList{boardLayer});
                    } else {
                        EXPECT_EQ(computed, (std::pair{3.0, 0.3}));
                    }
                    // Named, and nothing else said.
                    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
                    EXPECT_TRUE(warnings[0].startsWith(
                        fault.fault == TFault::cut ? QStringLiteral("Les entrées suivantes du fichier "
                                                                    "n'ont pas pu être lues")
                                                   : QStringLiteral("Les entrées suivantes figurent "
                                                                    "plusieurs fois")))
                        << warnings[0].toStdString();
                    EXPECT_TRUE(warnings[0].contains(board)) << warnings[0].toStdString();
                    // Written back: no other version than the one computed.
                    const QString written = writtenBack(*list, {kept}).join(QLatin1Char('\n'));
                    EXPECT_FALSE(written.contains(QStringLiteral("lambda_value=\"0.5\"")))
                        << written.toStdString();
                    EXPECT_FALSE(written.contains(QStringLiteral("lambda_value=\"2\"")))
                        << written.toStdString();
                    EXPECT_EQ(written.contains(QStringLiteral("lambda_value=\"3\"")),
                              fault.fault != TFault::cut)
                        << written.toStdString();
                    if (home) {
                        EXPECT_EQ(computedBy(*list, wallB), (std::pair{0.5, 0.2}));
                        EXPECT_EQ(computed, fresh);
                    } else {
                        fresh = computed;
                    }
                }
            }
}

// A construction exchange file imported, then again unchanged, then with
// its wall and its board changed: what nothing computes with is updated in
// place, one entry each, and the count is of what changed. Once an element
// of the open project computes with them, they stay as they are and the
// file's versions come beside them, once.
TEST(ProjectMaterials, AnImportUpdatesInPlaceWhatNothingComputesWith)
{
    Env env;
    auto list = env.load();
    const QString board = QStringLiteral("50000000-0000-0000-0000-000000000001");
    const QString boardLayer = QStringLiteral("51000000-0000-0000-0000-000000000001");
    const QString wall = QStringLiteral("50000000-0000-0000-0000-00000000000A");
    const auto exchange = [&](double lambda, const char *thickness) {
        return blockOf({boardAt(*list, board, boardLayer, lambda).get(),
                        wallOn(*list, wall, boardLayer, QLatin1String(thickness)).get()});
    };
    FakeOpenProjectEntries open;
    const TScopedHost<IMaterialProjectHost> install(open);
    const auto import = [&](const QStringList &file) {
        QStringList newIds;
        int added = -1;
        Lines l{file};
        list->loadFromProjectFile(l.reader(), true, newIds, added, nullptr,
                                  TMaterialList::TProjectReading::prAlongside);
        return added;
    };
    // The constructions of the projects library with what each computes.
    const auto constructions = [&] {
        std::vector<std::pair<double, double>> computed;
        TMaterialsDB *proj = list->GetProjMaterialsDB(false);
        for (int i = 0; proj && i < proj->Count(); ++i)
            if (proj->GetMaterials(i)->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction)
                computed.push_back(computedBy(*list, proj->GetMaterials(i)->id));
        std::sort(computed.begin(), computed.end());
        return computed;
    };
    using TComputed = std::vector<std::pair<double, double>>;

    EXPECT_EQ(import(exchange(2, "0.2")), 2);
    EXPECT_EQ(import(exchange(2, "0.2")), 0) << "unchanged";
    EXPECT_EQ(constructions(), (TComputed{{2, 0.2}}));
    EXPECT_EQ(import(exchange(3, "0.3")), 2);
    EXPECT_EQ(projectCount(*list), 2);
    EXPECT_EQ(computedBy(*list, wall), (std::pair{3.0, 0.3}));
    EXPECT_EQ(import(exchange(3, "0.3")), 0) << "unchanged";

    // The open project's element on the wall.
    open.used = {wall.toLower(), board};
    EXPECT_EQ(import(exchange(4, "0.4")), 2);
    EXPECT_EQ(computedBy(*list, wall), (std::pair{3.0, 0.3}));
    EXPECT_EQ(constructions(), (TComputed{{3, 0.3}, {4, 0.4}}));
    EXPECT_EQ(import(exchange(4, "0.4")), 0) << "found again";
    EXPECT_EQ(constructions(), (TComputed{{3, 0.3}, {4, 0.4}}));
    EXPECT_EQ(projectCount(*list), 4);
}

// A file whose wall's entry cannot be read, read in each way that tells
// the project's elements, with another version of the wall under its id
// held by the projects library or the user's library: the file's elements
// are sent to an id nothing holds, named back as the file named the wall;
// the other version stays as it was.
TEST(ProjectMaterials, AnElementOnAConstructionThatCannotBeReadIsNotComputed)
{
    using TReading = TMaterialList::TProjectReading;
    const struct {
        const char *name;
        TReading reading;
        bool forced;
    } readings[] = {
        {"opened", TReading::prOpening, false},
        {"compared", TReading::prAlongside, false},
        {"a project's entries imported", TReading::prAlongside, true},
    };
    const QString board = QStringLiteral("60000000-0000-0000-0000-000000000001");
    const QString boardLayer = QStringLiteral("61000000-0000-0000-0000-000000000001");
    const QString wall = QStringLiteral("60000000-0000-0000-0000-00000000000A");
    for (const auto &reading : readings)
        for (const bool heldByTheUser : {false, true}) {
            SCOPED_TRACE(std::string(reading.name) +
                         (heldByTheUser ? ", the user's library" : ", the projects library"));
            Env env;
            auto list = env.load();
            const auto boardB = boardAt(*list, board, boardLayer, 0.5);
            const auto wallB = wallOn(*list, wall, boardLayer, QStringLiteral("0.2"));
            if (heldByTheUser) {
                list->AddMaterialDB(CreateCopy(*boardB).release(), TMaterialsOrigin::matorgUser);
                list->AddMaterialDB(CreateCopy(*wallB).release(), TMaterialsOrigin::matorgUser);
            } else {
                QStringList newIds;
                int added = 0;
                read(*list, blockOf({boardB.get(), wallB.get()}), newIds, added);
            }
            const QStringList fileA =
                withEntryCut(blockOf({boardAt(*list, board, boardLayer, 2).get(),
                                      wallOn(*list, wall, boardLayer, QStringLiteral("0.3")).get()}),
                             wall);
            QStringList warnings;
            list->OnWarning = [&warnings](const QString &text) { warnings.append(text); };
            QStringList newIds, newEntryIds;
            Lines l{fileA};
            int added = 0;
            list->loadFromProjectFile(l.reader(), reading.forced, newIds, added, &newEntryIds,
                                      reading.reading);
            const QString kept = keptAs(newEntryIds, wall);
            EXPECT_NE(kept, wall);
            EXPECT_EQ(entryOf(*list, kept), nullptr);
            EXPECT_EQ(list->IdAsTheFileNamedIt(kept), wall);
            ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(warnings[0].contains(wall)) << warnings[0].toStdString();
            EXPECT_EQ(computedBy(*list, wall), (std::pair{0.5, 0.2}));
        }
}
