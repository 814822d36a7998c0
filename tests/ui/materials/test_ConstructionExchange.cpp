// Construction exchange files: the export of a construction with its
// materials, the import into another installation's projects library, and
// the browser's two commands with their dialogs and messages.

#include "LibraryFixture.h"

#include "ui/materials/ConstructionExchange.h"

#include "common/FileUtils.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "project/PirdElem.h"

#include <QFile>

namespace
{

// Checks the text exchange of constructions in both directions, first through the writing and
// reading functions, then through the two commands with a scripted file chooser and recorded
// prompts. The fixture's list supplies the entries to export; tests that must see entries arrive
// build a second list on temporary folders, so that its projects library holds only what the
// import put there. The bytes of the exported brick wall are compared with a golden file, and that
// same file serves as the input of the reading cases. Refusals are checked by their return value
// and by the projects library staying empty.
QByteArray ReadAll(const QString &fileName)
{
    // A file that does not open reads as empty bytes, not as a failure, so a test that takes its
    // input from here has to check that it got something.
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    // ASSERT_TRUE leaves only this helper, which is why it returns void; the calling test runs on
    // after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the ids of the blocks in the order they are written, by reading the exported lines instead
// of asking the list, so it shows the order in the file itself.
QStringList Ids(const TMaterialList &list, const QString &consId)
{
    QStringList ids;
    // Only block openings are indented by two blanks, so the outer "BEGIN MATERIALS" is left out.
    // The prefix is 8 characters long, and what follows it is the id.
    for (const QString &line : ConstructionExchangeLines(list, consId))
        if (line.startsWith(QLatin1String("  BEGIN ")))
            ids << line.mid(8);
    return ids;
}

class ConstructionExchange : public LibraryFixture
{
  protected:
    int ProjectCount() const
    {
        // A list without a projects library gives a null pointer here and counts as zero entries.
        const TMaterialsDB *proj = list->GetProjMaterialsDB(false);
        return proj ? proj->Count() : 0;
    }
};

} // namespace

TEST_F(ConstructionExchange, WallOfOneMaterialWritesTheMaterialThenTheConstruction)
{
    // Both layers use the brick, whose name holds a tab, a double quote, a
    // ";", a backslash, an "é" (one byte in the code page) and an "Ω" (none).
    const QString file = Path(QStringLiteral("wall.pird"));
    WriteConstructionExchangeFile(*list, LibIds::BrickWall, file);
    // The file holds one byte per character: "é" becomes E9 and "Ω", which has no byte, becomes
    // "?". That loss is final, and the import test below allows for it.
    const QByteArray bytes = ReadAll(file);
    EXPECT_GOLDEN(QStringLiteral("exchange/brick_wall.pird"), bytes);
    EXPECT_TRUE(bytes.startsWith("BEGIN MATERIALS\r\n  BEGIN " + LibIds::Brick.toLatin1() + "\r\n"));
    EXPECT_TRUE(bytes.endsWith("  END\r\nEND\r\n"));
    // The XML writer gives the quote as an entity; the escaping adds the rest.
    EXPECT_TRUE(bytes.contains("Brique\\t&quot;pleine&quot;;\\\\ \xE9 ?")) << bytes.constData();
}

TEST_F(ConstructionExchange, MaterialsComeInSectionAndLayerOrderEachOnce)
{
    // The brick is written once however often the layers use it, and the construction comes after
    // the materials it refers to.
    EXPECT_EQ(Ids(*list, LibIds::InsulatedWall),
              QStringList({LibIds::Wool, LibIds::Brick, LibIds::InsulatedWall}));
    // An unknown id is no error: the frame is written with no block in it.
    EXPECT_EQ(ConstructionExchangeLines(*list, QStringLiteral("unknown")),
              QStringList({QStringLiteral("BEGIN MATERIALS"), QStringLiteral("END")}));
}

TEST_F(ConstructionExchange, ImportIntoAFreshInstallationGivesEqualEntries)
{
    const QString file = Path(QStringLiteral("wall.pird"));
    WriteConstructionExchangeFile(*list, LibIds::InsulatedWall, file);

    QTemporaryDir other;
    // The second installation gets its own pair of folders, so nothing found in it later can come
    // from the fixture's libraries.
    QDir().mkpath(other.path() + QStringLiteral("/main"));
    QDir().mkpath(other.path() + QStringLiteral("/cust"));
    auto fresh = NewList(other.path() + QStringLiteral("/main"), other.path() + QStringLiteral("/cust"));
    QStringList newIds;
    const TExchangeImport result = ReadConstructionExchangeFile(*fresh, file, newIds);
    EXPECT_TRUE(result.Accepted);
    // Three blocks: wool, brick and the wall itself. All three are new to this list, hence as many
    // added as read.
    EXPECT_EQ(result.Blocks, 3);
    EXPECT_EQ(result.Added, 3);
    TMaterialsDB *proj = fresh->GetProjMaterialsDB(false);
    ASSERT_NE(proj, nullptr);
    for (const QString &id : {LibIds::Wool, LibIds::Brick, LibIds::InsulatedWall}) {
        int listId = -1;
        const TBasicMaterialDB *copy = fresh->FindMaterialDB(id, listId, false);
        ASSERT_NE(copy, nullptr) << id.toStdString();
        // The lookup searches the whole list and reports the library by index; turning that index
        // back into a library proves that the entry sits in the projects one.
        EXPECT_EQ(fresh->MaterialsDBFromIndex(listId), proj);
        // The expected name is the original's with "Ω" turned into "?", since the export could not
        // write that character.
        EXPECT_EQ(copy->GetDisplayName(QStringLiteral("*"), QStringLiteral("fr")),
                  Entry(id)->GetDisplayName(QStringLiteral("*"), QStringLiteral("fr")).replace(u'Ω', u'?'));
    }
    int listId = -1;
    // The cast relies on this id belonging to a construction; the lookup itself returns the common
    // base type.
    const auto *cons = static_cast<const TConstructionMaterialDB *>(
        fresh->FindMaterialDB(LibIds::InsulatedWall, listId, false));
    const auto *orig = static_cast<const TConstructionMaterialDB *>(Entry(LibIds::InsulatedWall));
    EXPECT_EQ(cons->construction()->Construction, orig->construction()->Construction);
    // The libraries were saved: a list read again from the folders has them.
    auto again = NewList(other.path() + QStringLiteral("/main"), other.path() + QStringLiteral("/cust"));
    EXPECT_NE(again->FindMaterialDB(LibIds::InsulatedWall, listId, false), nullptr);
}

TEST_F(ConstructionExchange, FirstLinesAndEmptyFiles)
{
    const QByteArray block = ReadAll(TestDataPath(QStringLiteral("exchange/brick_wall.pird")));
    // Without this check a missing golden file would turn the cases below into tests of nearly
    // empty input.
    ASSERT_FALSE(block.isEmpty());
    struct Case {
        const char *name;
        QByteArray bytes;
        bool accepted;
        // Serves twice: as the number of blocks read and as the number of entries then found in
        // the projects library.
        int blocks;
    };
    // The first line decides, in any letter case. A file that starts with "[PIRD]" is refused
    // although valid blocks follow, while a frame without blocks is accepted with a count of 0.
    const Case cases[] = {
        {"lower-case first line", QByteArray(block).replace("BEGIN MATERIALS", "begin materials"), true, 2},
        {"project file", "[PIRD]\r\nVersion=4\r\n" + block, false, 0},
        {"no blocks", "BEGIN MATERIALS\r\nEND\r\n", true, 0},
        {"empty file", QByteArray(), false, 0},
    };
    for (const Case &c : cases) {
        // Each case has its own folders, so the entries of an accepted case cannot raise the count
        // of the next one.
        QTemporaryDir other;
        QDir().mkpath(other.path() + QStringLiteral("/main"));
        QDir().mkpath(other.path() + QStringLiteral("/cust"));
        auto fresh = NewList(other.path() + QStringLiteral("/main"), other.path() + QStringLiteral("/cust"));
        const QString file = other.path() + QStringLiteral("/in.pird");
        WriteAll(file, c.bytes);
        QStringList newIds;
        const TExchangeImport r = ReadConstructionExchangeFile(*fresh, file, newIds);
        EXPECT_EQ(r.Accepted, c.accepted) << c.name;
        EXPECT_EQ(r.Blocks, c.blocks) << c.name;
        const TMaterialsDB *proj = fresh->GetProjMaterialsDB(false);
        EXPECT_EQ(proj ? proj->Count() : 0, c.blocks) << c.name;
    }
}

TEST_F(ConstructionExchange, ExportCommandAsksForTheFileOnlyForConstructions)
{
    chooser.saveName = Path(QStringLiteral("out.pird"));
    EXPECT_FALSE(ExportConstructionExchange(nullptr, *list, Entry(LibIds::Brick)));
    // No filter recorded means the chooser was never opened: a plain material is turned down
    // before the user is asked for a file.
    EXPECT_TRUE(chooser.filters.isEmpty());
    EXPECT_TRUE(ExportConstructionExchange(nullptr, *list, Entry(LibIds::BrickWall)));
    EXPECT_EQ(chooser.filters, QStringList{QStringLiteral("Pird constructions|*.pird")});
    EXPECT_EQ(chooser.suffixes, QStringList{QStringLiteral("pird")});
    EXPECT_EQ(ReadAll(chooser.saveName), ReadAll(TestDataPath(QStringLiteral("exchange/brick_wall.pird"))));

    chooser.saveName.clear(); // cancelled: nothing written
    QFile::remove(Path(QStringLiteral("out.pird")));
    EXPECT_FALSE(ExportConstructionExchange(nullptr, *list, Entry(LibIds::BrickWall)));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.pird"))));

    // A file that cannot be written raises an error, whereas a cancelled chooser just returns
    // false.
    chooser.saveName = Path(QStringLiteral("no/such/folder/out.pird"));
    EXPECT_THROW(ExportConstructionExchange(nullptr, *list, Entry(LibIds::BrickWall)), EFileError);
}

TEST_F(ConstructionExchange, ImportCommandRefusesAProjectFileAndReportsTheCount)
{
    const QString project = Path(QStringLiteral("project.pird"));
    // The second line would open a valid exchange file; the import must still refuse it, because
    // only the first line counts.
    WriteAll(project, "[PIRD]\r\nBEGIN MATERIALS\r\nEND\r\n");
    chooser.openName = project;
    int refreshed = 0;
    QStringList newIds;
    EXPECT_FALSE(ImportConstructionExchange(nullptr, *list, newIds, [&refreshed] { ++refreshed; }));
    EXPECT_EQ(prompts.Texts(mtError),
              QStringList{QStringLiteral("Erreur lors de l'ouverture de votre projet")});
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(ProjectCount(), 0);

    // The import reads over the brick and the wall the browser's rows point
    // at (this installation has them already): the list is refilled before
    // the box shows, so nothing can paint a freed entry under it.
    const QString file = Path(QStringLiteral("wall.pird"));
    WriteConstructionExchangeFile(*list, LibIds::BrickWall, file);
    chooser.openName = file;
    QString seenAtRefresh;
    prompts.Prompts.clear();
    EXPECT_TRUE(ImportConstructionExchange(nullptr, *list, newIds, [&] {
        ++refreshed;
        EXPECT_TRUE(prompts.Prompts.isEmpty()) << "the box showed before the list was refilled";
        // The entry is looked up again inside the callback, so this reads the one the list holds
        // after the import and not a pointer taken before it.
        seenAtRefresh = Entry(LibIds::BrickWall)->GetDisplayName(QStringLiteral("*"), QStringLiteral("fr"));
    }));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(seenAtRefresh, QStringLiteral("Mur brique"));
    // The brick and the wall are the delivered ones: nothing is added, and
    // the count says so.
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_EQ(prompts.Texts(mtInformation),
              QStringList{QStringLiteral("Nombre de constructions/matériaux ajoutés ou modifiés : 0")});
    // No warning handler may stay set on the list once the command has returned.
    EXPECT_FALSE(list->OnWarning);

    // Again: the list is refilled before the box again.
    prompts.Prompts.clear();
    EXPECT_TRUE(ImportConstructionExchange(nullptr, *list, newIds, [&] {
        ++refreshed;
        EXPECT_TRUE(prompts.Prompts.isEmpty());
    }));
    EXPECT_EQ(refreshed, 2);

    // An empty name stands for a cancelled chooser: the command returns false and the refresh
    // callback does not run, so the count stays at 2.
    chooser.openName.clear();
    EXPECT_FALSE(ImportConstructionExchange(nullptr, *list, newIds, [&refreshed] { ++refreshed; }));
    EXPECT_EQ(refreshed, 2);
}
