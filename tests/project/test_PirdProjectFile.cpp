/*
 * Checks how a project is written to a file and read back, and what happens when the file is old,
 * newer, damaged or no project. Many tests fill a project, save it to bytes or to a temporary
 * folder, load the result into another project and compare. Fake hosts stand for the application:
 * they hold the current project, the clock, the material and LCA data, and answer the questions
 * asked while loading. They keep plain pointers, so a new project has to be registered with its
 * host, and local libraries have to be taken back before they go out of scope.
 */
#include "project/PirdProjectFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include "MeteoTestUtils.h"
#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/PirdClimate.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/MeteoClimateAdapter.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{

// The application as reading a project file sees it: the station list and
// the user, who answers the questions with Yes or No (other prompts are not
// answered). Installed for its lifetime, as the file host and as the user
// prompts.
class FakeProjectFileHost : public IProjectFileHost, public IUserPrompts
{
  public:
    FakeProjectFileHost() = default;
    // Both scoped installs below refer to this very object, so a copy would have no sensible
    // meaning and is ruled out.
    FakeProjectFileHost(const FakeProjectFileHost &) = delete;
    FakeProjectFileHost &operator=(const FakeProjectFileHost &) = delete;

    // No is the default answer, so a test that wants a newer file read has to set this.
    bool answerYes = false;
    QStringList questions;
    TMeteoList *stations = nullptr;

    int MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        // Prompts without a Yes button get mrNone and are not recorded, so the size of questions
        // counts the Yes or No questions alone.
        if (!(buttons & mbYes))
            return mrNone;
        questions.append(text);
        return answerYes ? mrYes : mrNo;
    }
    TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &readLine) override
    {
        // With no list set, the reader gets null for a station. The climate fixture sets one.
        return stations ? stations->loadFromProjectFile(readLine) : nullptr;
    }

  private:
    // Declared last, so these are built after the fields they expose and undone before them;
    // nobody can call in while questions is already gone.
    TScopedHost<IProjectFileHost> m_installed{*this};
    TScopedHost<IUserPrompts> m_prompts{*this};
};

// The facade's effective data version, distinct from any stored value.
class DataVersionHost : public FakeProjectHost
{
  public:
    TLCADataVersion effective = TLCADataVersion::datKBOB2014;
    TLCADataVersion LCAGetDataVersion() override { return effective; }
};

QString dataFile(const char *name)
{
    return TestDataPath(QStringLiteral("pird/") + QLatin1String(name));
}

// Tests rely on the order of these lines: WRITEN_DATE is at index 2, where the test of malformed
// dates puts its own line.
const QStringList kHeader = {
    QStringLiteral("# HEADING varnok 4.0 (build 123)"), QStringLiteral("PRG_VERSION=4.0 (build 123)"),
    QStringLiteral("WRITEN_DATE=2024.03.01 14:05"), QStringLiteral("FILE_VERSION=8")};

// A file of the header and a PIRDGROUPS block with these lines.
QStringList projectLines(const QStringList &body)
{
    // Body lines get two spaces, as inside a block; the lines of inner blocks bring their further
    // spaces with them.
    QStringList lines = kHeader;
    lines << QStringLiteral("BEGIN PIRDGROUPS");
    for (const QString &l : body)
        lines << QStringLiteral("  ") + l;
    lines << QStringLiteral("END");
    return lines;
}

// Lines that name the file or the moment, which a second save changes.
QStringList comparable(const QByteArray &bytes)
{
    QStringList out;
    TPirdFileReader r = TPirdFileReader::FromBytes(bytes);
    while (!r.Eof()) {
        const QString line = r.ReadLine();
        QString key, value;
        SplitNameValue(line, key, value);
        // Dropping these three keys leaves the remaining lines in their order and with their
        // padding, so two saves can be compared as lists.
        if (key == u"File" || key == u"CreatedDate" || key == u"WRITEN_DATE")
            continue;
        out << line;
    }
    return out;
}

class PirdProjectFileTest : public ::testing::Test
{
  protected:
    // A virtual call in a constructor reaches this class's own version, so fresh() registers the
    // project with fakeHost here, whatever a derived fixture overrides.
    PirdProjectFileTest() { fresh(); }

    // A new project that the host treats as the current one.
    TPirdProject &fresh()
    {
        // The assignment destroys the former project, so the host has to be given the new one at
        // once. A test that still needs the former one must move it out first.
        project = std::make_unique<TPirdProject>();
        host().project = project.get();
        return *project;
    }
    virtual FakeProjectHost &host() { return fakeHost; }

    void loadLines(const QStringList &lines)
    {
        // Reads from memory, which lets a test spell out the file's lines beside what it expects
        // of them.
        TPirdFileReader reader(lines);
        project->LoadProjectFrom(reader);
    }
    QByteArray saveBytes(TPirdProject &p)
    {
        // Writes to memory, without a path, so a test can inspect or alter the bytes before they
        // are read again.
        TPirdFileWriter writer;
        p.SaveProjectTo(writer);
        return writer.ToBytes();
    }

    // The order matters at the end of a test: members go in reverse, so the project is destroyed
    // while both fake hosts are still installed.
    FakeProjectHost fakeHost;
    FakeProjectFileHost fileHost;
    std::unique_ptr<TPirdProject> project;
    QTemporaryDir dir;
};

} // namespace

// ---------------------------------------------------------------------------
// The worked example

TEST_F(PirdProjectFileTest, WorkedFixtureLoads)
{
    QFile raw(dataFile("worked.pird"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Looks at the raw bytes, since the line reader used elsewhere gives lines without their ends.
    EXPECT_TRUE(raw.readAll().contains("FILE_VERSION=8\r\nBEGIN MATERIALS\r\n")); // CR LF as written

    TPirdProject &p = *project;
    p.LoadProject(dataFile("worked.pird"));

    EXPECT_EQ(p.Filename, dataFile("worked.pird"));
    EXPECT_TRUE(p.LastWriteDate.isValid());
    EXPECT_EQ(p.FileHeader.FileVersion, 8);
    EXPECT_EQ(p.FileHeader.ProgVersion, QStringLiteral("4.0 (build 123)"));
    EXPECT_EQ(p.FileHeader.Writen_date.date(), QDate(2024, 3, 1));
    // The file has no creation date. Loading leaves the field empty instead of keeping the moment
    // at which this project object was made.
    EXPECT_TRUE(p.CreatedDate.isEmpty());
    EXPECT_FALSE(p.GetModified());
    EXPECT_TRUE(fileHost.questions.isEmpty());

    ASSERT_EQ(p.ElementsCount(), 2);
    EXPECT_EQ(p.ElementsList()[0]->caption(), QStringLiteral("Wall south"));
    EXPECT_EQ(p.ElementsList()[1]->caption(), QStringLiteral("Window W1"));
    EXPECT_EQ(p.ItemsCount(), 1);
    EXPECT_EQ(p.WindowsCount(), 1);
    EXPECT_EQ(p.NbTechnicalValid(), 1);
    // Starts as false, the opposite of what is expected, for the answer itProd alone would also
    // come back when no installation is valid.
    bool found = false;
    EXPECT_EQ(p.GetTecAtPos(0, found), TPirdTecType::itProd);
    EXPECT_TRUE(found);
    ASSERT_EQ(p.TecProd()->sysCount(), 1);
    EXPECT_EQ(p.TecProd()->GetPirdSys(0)->name(), QStringLiteral("Boiler"));

    EXPECT_EQ(p.LCACalcNorm, TLCANorm::cnFreeCh);
    EXPECT_EQ(p.Mode, TPirdMode::modECO);
    EXPECT_EQ(p.Content, TPirdContent::contBuilding);
    EXPECT_DOUBLE_EQ(p.sre(), 200);
    EXPECT_DOUBLE_EQ(p.sRef(), 200);
    EXPECT_EQ(p.bls(), 60);
    const TLCACalcOptions &o = p.LCACalcOpts;
    EXPECT_EQ(o.calcVersion, TLCACalcVersion::verMECO2023);
    EXPECT_EQ(o.threshold, TLCAThreshold::limNone);
    EXPECT_EQ(o.dataVersion, TLCADataVersion::datKBOB2022v62);
    EXPECT_EQ(o.ct2032version, TLCA2032Version::ct2032_2020);
    EXPECT_TRUE(o.useAllZones);
    EXPECT_EQ(o.coffrage, TLCACoffrage::cofReinforcedConcrete); // absent key
    EXPECT_EQ(o.smallBuilding, TLCASmallBuilding::small1000);
    EXPECT_EQ(p.ExcavVehicle, TLCAExcavVehicle::lcaExcavVehicle320);
    EXPECT_EQ(o.LuxOpts.nbFloors, 1);

    EXPECT_DOUBLE_EQ(p.calcoptions().TiConst, 20);
    EXPECT_TRUE(p.calcoptions().EnableCondensationCalc);
    EXPECT_TRUE(p.calcoptions().options.contains(TPirdcalcOptOpt::pirdOOpt_hideEnvAgainst));

    auto *wall = dynamic_cast<TPirdItem *>(p.ElementsList()[0]);
    ASSERT_NE(wall, nullptr);
    EXPECT_DOUBLE_EQ(wall->area, 25);
    EXPECT_EQ(wall->ConsOrVariationId(), QStringLiteral("0B7A6C2E-1111-4E2A-9C11-00000000C001"));
    auto *window = dynamic_cast<TPirdWindow *>(p.ElementsList()[1]);
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(window->areaCalc(), 3);
    EXPECT_DOUBLE_EQ(window->ratFrameCalc(), 0.25);
    // Computed in floating point, and 1.475 has no exact binary form, hence the tolerance.
    EXPECT_NEAR(window->uValueCalc(), 1.475, 1e-9);
    EXPECT_EQ(p.energy()->input.heating.consumption, 1000);
}

// The worked example holds the writer's own padding: saving what was read
// must give every project key line and block line of it again, in order,
// and the whole file saved is the stored one.
TEST_F(PirdProjectFileTest, WriterReproducesTheWorkedFixtureLines)
{
    project->LoadProject(dataFile("worked.pird"));
    // The moment and the name the stored file was saved with.
    host().now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Loading has put the test folder's path here, which differs between machines, and the File
    // key would carry it into the bytes compared at the end.
    project->Filename = QStringLiteral("/home/tester/Projets/worked.pird");
    const QByteArray saved = saveBytes(*project);
    const QStringList written = comparable(saved);

    QFile raw(dataFile("worked.pird"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    TPirdFileReader fixture = TPirdFileReader::FromBytes(raw.readAll());
    QStringList expected;
    // -1 means that the project block has not begun, so the header and the materials are skipped.
    int depth = -1;
    while (!fixture.Eof()) {
        const QString line = fixture.ReadLine();
        const QString t = line.trimmed();
        // The opening line sets depth to 0 and, as it starts with BEGIN, raises it to 1 just
        // below, so it is itself collected. A nested BEGIN makes 2: that line is kept, its keys
        // are not, and its END brings depth back to 1 after the test for keeping.
        if (t == u"BEGIN PIRDGROUPS")
            depth = 0;
        if (depth < 0)
            continue;
        if (t.startsWith(u"BEGIN"))
            ++depth;
        // Project keys (depth 1) and block lines, the creating program's
        // version included: it is read back and written as the file has it.
        if (depth == 1 || t.startsWith(u"BEGIN"))
            expected << line;
        if (t == u"END")
            --depth;
    }
    // Without this, a fixture whose block is not found would give an empty list, and the search
    // below would succeed with nothing to look for.
    ASSERT_GT(expected.size(), 20);
    // Position of the next expected line to find. Written lines that do not match it are passed
    // over, so additions are allowed, but a missing or misplaced line stops the count for good.
    int at = 0;
    for (const QString &line : written)
        if (at < expected.size() && line == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << "first line not written: "
                                   << (at < expected.size() ? expected[at] : QString()).toStdString();

    // What the writer adds: the default-valued keys and the six other kinds.
    EXPECT_TRUE(written.contains(QStringLiteral("  PVEfficiencyData   = 0")));
    // A block is written for each of the seven installation kinds, valid or not.
    EXPECT_EQ(written.count(QStringLiteral("  BEGIN PIRDTECHNICAL")), 7);
    EXPECT_TRUE(written.contains(QStringLiteral("  CreatedProgVersion = 4.0 (build 123)")));

    // Here the additions count too: the bytes are compared whole with a stored copy.
    EXPECT_GOLDEN("pird/worked_saved.pird", saved);
}

// ---------------------------------------------------------------------------
// Save and reload

TEST_F(PirdProjectFileTest, SaveThenReloadGivesTheSameModel)
{
    // make fills the project it is given, which is already the host's current one.
    struct Source {
        const char *name;
        std::function<void(TPirdProject &)> make;
    };
    const Source sources[] = {
        {"worked fixture", [](TPirdProject &p) { p.LoadProject(dataFile("worked.pird")); }},
        {"generated",
         [](TPirdProject &p) {
             // Several values are set unlike the defaults, so that a key lost on the way shows as
             // a difference: the bls of 45, for instance, would come back as 60.
             TPirdProjectGenOptions o;
             o.elements = 60;
             GeneratePirdProject(p, o);
             // Characters beyond the file's code page survive in texts
             // read back unescaped.
             p.CommentTitle1 = QStringLiteral("U ≤ 0.2 W/m²K");
             p.LenozExpertNr = QStringLiteral("12/345 \"A\"");
             p.LenozDate = QDateTime(QDate(2023, 11, 2), QTime(9, 30));
             p.setExcavMode(1);
             p.setExcavMachine(TLCAExcavMachine(2));
             p.ExcavVehicle = TLCAExcavVehicle(3);
             p.LCACalcOpts.quickParams.renovTechnical.renovHeatDiff = true;
             p.LCACalcOpts.coffrage = TLCACoffrage(2);
             p.setBls(45);
             // Who made the project and when, long before this save.
             p.CreatedProgVersion = QStringLiteral("3.9 (build 7)");
             p.CreatedDate = QStringLiteral("2019.06.01 08:15:00");
         }},
    };
    for (const Source &s : sources) {
        SCOPED_TRACE(s.name);
        TPirdProject &first = fresh();
        s.make(first);
        const QString path = dir.filePath(QStringLiteral("a.pird"));
        EXPECT_TRUE(first.SaveProject(path).isEmpty());
        EXPECT_FALSE(first.GetModified());
        EXPECT_EQ(first.FileHeader.FileVersion, 8);
        const QByteArray firstBytes = saveBytes(first);
        // Takes the first project out of the fixture, for fresh() would destroy it and the
        // comparisons below need both. first still refers to the same object, which has not moved.
        const std::unique_ptr<TPirdProject> kept = std::move(project);

        TPirdProject &second = fresh();
        second.LoadProject(path);
        // A field lost in reading changes the second text. One that is not written at all is
        // missing from both alike, which is why fields are compared by name as well.
        EXPECT_EQ(comparable(saveBytes(second)), comparable(firstBytes));

        // A few fields by name, beyond what the text shows.
        EXPECT_EQ(second.ElementsCount(), kept->ElementsCount());
        for (int i = 0; i < second.ElementsCount(); ++i) {
            EXPECT_EQ(second.ElementsList()[i]->caption(), kept->ElementsList()[i]->caption());
            EXPECT_EQ(second.ElementsList()[i]->IdxList(), i);
            // Groups are different objects in the two projects, so their positions are compared;
            // an element without a group has to give the same index on both sides.
            const TPirdGroup *g1 = kept->ElementsList()[i]->GetSelectedGroup();
            const TPirdGroup *g2 = second.ElementsList()[i]->GetSelectedGroup();
            EXPECT_EQ(kept->IndexOfGroup(g1), second.IndexOfGroup(g2));
        }
        EXPECT_EQ(second.GroupsCount(), kept->GroupsCount());
        EXPECT_EQ(second.CommentTitle1, kept->CommentTitle1);
        EXPECT_EQ(second.CommentContain0, kept->CommentContain0);
        EXPECT_EQ(second.ProjectAddr.anAdresse, kept->ProjectAddr.anAdresse);
        EXPECT_EQ(second.LenozExpertNr, kept->LenozExpertNr);
        EXPECT_EQ(second.LenozDate, kept->LenozDate);
        EXPECT_EQ(second.CreatedProgVersion, kept->CreatedProgVersion);
        EXPECT_EQ(second.CreatedDate, kept->CreatedDate);
        EXPECT_EQ(second.storedBls(), kept->storedBls());
        EXPECT_EQ(second.ExcavMode(), kept->ExcavMode());
        EXPECT_EQ(second.ExcavMachine(), kept->ExcavMachine());
        EXPECT_EQ(second.catFloorAreaTab(), kept->catFloorAreaTab());
        EXPECT_EQ(second.LCACalcOpts.quickParams, kept->LCACalcOpts.quickParams);
        EXPECT_EQ(second.LCACalcOpts.calcVersion, kept->LCACalcOpts.calcVersion);
        EXPECT_EQ(second.LCACalcOpts.dataVersion, kept->LCACalcOpts.dataVersion);
        EXPECT_EQ(second.LCACalcOpts.coffrage, kept->LCACalcOpts.coffrage);
        EXPECT_EQ(second.energy()->input, kept->energy()->input);
        EXPECT_EQ(second.NbTechnicalValid(), kept->NbTechnicalValid());
        // The project's own id is not taken from the file: a loaded project has another one, so
        // the id cannot serve to recognise a project from one opening to the next.
        EXPECT_NE(second.GUId(), kept->GUId());
    }
}

TEST_F(PirdProjectFileTest, SavedFileHeaderAndNoMaterialsWithoutItems)
{
    const QString path = dir.filePath(QStringLiteral("empty.pird"));
    project->SaveProject(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The host's clock stands at 14:07:09; the header keeps the minutes and drops the seconds.
    EXPECT_TRUE(bytes.startsWith("# HEADING varnok 4.2 (build 17)\r\nPRG_VERSION=4.2 (build 17)\r\n"
                                 "WRITEN_DATE=2024.03.05 14:07\r\nFILE_VERSION=8\r\nBEGIN PIRDGROUPS\r\n"));
    // With no item there is no used material, and the block is left out instead of being written
    // empty.
    EXPECT_FALSE(bytes.contains("MATERIALS"));
    // Informative only, escaped like every text.
    EXPECT_TRUE(
        bytes.contains("  File               = " + Win1252::fromUnicode(EscapeProjectValue(path)) + "\r\n"));
    // An inner block closes with two spaces before its END, then the project block without; a file
    // that lacks this last END is read as incomplete.
    EXPECT_TRUE(bytes.endsWith("  END\r\nEND\r\n"));
    // A successful save changes the project too: it takes over the path, the header just written
    // and the time of the file.
    EXPECT_EQ(project->Filename, path);
    EXPECT_EQ(project->FileHeader.ProgVersion, QStringLiteral("4.2 (build 17)"));
    EXPECT_TRUE(project->LastWriteDate.isValid());
}

TEST_F(PirdProjectFileTest, FailedSaveKeepsTheProjectAsItWas)
{
    TPirdProjectGenOptions o;
    o.elements = 4;
    GeneratePirdProject(*project, o);
    // Set so that a save which cleared the flag before failing would be noticed; unsaved work
    // would otherwise pass for saved.
    project->SetModified();
    // Neither of the two folders exists and a save does not create them, so it cannot succeed.
    const QString target = dir.filePath(QStringLiteral("missing/folder/p.pird"));
    EXPECT_THROW(project->SaveProject(target), EFileError);
    EXPECT_TRUE(project->Filename.isEmpty());
    EXPECT_EQ(project->FileHeader.FileVersion, -1);
    EXPECT_FALSE(project->LastWriteDate.isValid());
    EXPECT_TRUE(project->GetModified());
    EXPECT_FALSE(QFile::exists(target));

    // An existing file is replaced whole, never left half-written.
    const QString path = dir.filePath(QStringLiteral("p.pird"));
    project->SaveProject(path);
    const qint64 size = QFileInfo(path).size();
    // Makes the second file about 5000 bytes longer. The bound of 4000 leaves room for the caption
    // that is replaced.
    project->ElementsList()[0]->setCaption(QString(5000, u'x'));
    project->SaveProject(path);
    EXPECT_GT(QFileInfo(path).size(), size + 4000);
}

TEST_F(PirdProjectFileTest, ShortWriteOfASmallProjectRaisesAndKeepsTheOldFile)
{
    TPirdProjectGenOptions o;
    o.elements = 3;
    GeneratePirdProject(*project, o);
    const QByteArray full = saveBytes(*project);
    // Well under the file buffer: a buffered write would only fail at commit.
    ASSERT_LT(full.size(), 16 * 1024);
    // Half of more than 600 bytes leaves at least 300 for the write to start with, well above the
    // 45 bytes of the old file.
    ASSERT_GT(full.size(), 600);

    const QString path = dir.filePath(QStringLiteral("small.pird"));
    const QByteArray old = "# HEADING the previous file\r\nFILE_VERSION=8\r\n";
    {
        // The braces close the file before the save replaces it, so the old bytes are in place by
        // then.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    project->SetModified();
    {
        // The limit lasts until the end of these braces, so the reading back below is not under
        // it. Half the size stops the write in the middle: a project of 5000 bytes gets 2500.
        const FileSizeLimit limit(rlim_t(full.size() / 2));
        EXPECT_THROW(project->SaveProject(path), EFileError);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old bytes are still whole, so the part that could be written has not touched the file
    // under its own name.
    EXPECT_EQ(f.readAll(), old);
    EXPECT_TRUE(project->Filename.isEmpty());
    EXPECT_TRUE(project->GetModified());
    // Nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("small.pird")});
}

TEST_F(PirdProjectFileTest, UnreadableFileRaises)
{
    // A load that finds no file throws the same type of exception as a failed save.
    EXPECT_THROW(project->LoadProject(dir.filePath(QStringLiteral("none.pird"))), EFileError);
}

// ---------------------------------------------------------------------------
// Version migration and LCA option rules

TEST_F(PirdProjectFileTest, CalculationVersionAndThresholdMigration)
{
    using V = TLCACalcVersion;
    using T = TLCAThreshold;
    using C = TLCA2032Version;
    // The first three columns are the texts as the file holds them, so a row can give numbers,
    // GUIDs, words or nothing. The last three are what the options must hold after loading; the
    // ct2032 version has no key in these lines and has to be derived.
    struct Row {
        const char *norm, *calc, *threshold;
        V version;
        T limit;
        C ct2032;
    };
    // clang-format off
    const Row rows[] = {
        {"0", "4", "3", V::verMECO2013, T::limSIA2040_2011, C::ct2032_Old},
        {"0", "5", "", V::verMECO2020, T::limSIA2040_2017, C::ct2032_Old},
        {"0", "7", "2", V::verMECO2021, T::limMinergiePEco, C::ct2032_2020},
        {"0", "3", "", V::verMECO2018, T::limMinergieEco, C::ct2032_Old},
        {"0", "8", "4", V::verMECO2023, T::limMinergieAEco, C::ct2032_2020},
        // Beyond the table: the norm's defaults.
        {"0", "10", "1", V::verMECO2023, T::limMinergieEco, C::ct2032_2020},
        {"2", "10", "1", V::verMECO2021, T::limSIA2040_2011, C::ct2032_2020},
        {"0", "9", "2", V::verMECO2023, T::limMinergieEco, C::ct2032_2020},
        {"0", "-1", "2", V::verMECO2023, T::limMinergieEco, C::ct2032_2020},
        {"0", "3", "99", V::verMECO2018, T::limMinergieEco, C::ct2032_Old},
        // Not a number: the norm's default version, the threshold as given.
        {"0", "abc", "5", V::verMECO2023, T::limSIA2040_2011, C::ct2032_2020},
        {"0", "", "", V::verMECO2023, T::limMinergieEco, C::ct2032_2020},
        // GUIDs, any case, braces allowed.
        {"0", "DB1AC798-BFDC-4399-BBBF-EB91C403E5EC", "72127FAC-50F9-4A47-A7B7-7CC00923895C",
         V::verMECO2013, T::limMinergiePEco, C::ct2032_Old},
        {"0", "{d8a6244f-f9ec-4674-922d-f92c1a38c460}", "{48fc3096-307e-4250-96d1-4983c9e65af7}",
         V::verMECO2021, T::limSNBS, C::ct2032_2020},
        // A later program's GUIDs.
        {"4", "11111111-2222-3333-4444-555555555555", "48FC3096-307E-4250-96D1-4983C9E65AF7",
         V::verMECO2021, T::limSNBS, C::ct2032_2020},
        {"0", "C158C83D-7123-4740-A264-BEA00EAFFF25", "11111111-2222-3333-4444-555555555555",
         V::verMECO2020, T::limMinergieEco, C::ct2032_Old},
    };
    // clang-format on
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.calc) + " / " + r.threshold + " under norm " + r.norm);
        // A new project for every row; otherwise a key that was ignored would leave the value of
        // the row before, which might look right.
        fresh();
        // The norm is part of the input because it supplies what the file does not: calcVersion 10
        // gives verMECO2023 under norm 0 but verMECO2021 under norm 2.
        loadLines(projectLines({QStringLiteral("lcaCalcNorm = ") + QString::fromLatin1(r.norm),
                                QStringLiteral("mode = 1"),
                                QStringLiteral("calcVersion = ") + QString::fromLatin1(r.calc),
                                QStringLiteral("threshold = ") + QString::fromLatin1(r.threshold)}));
        EXPECT_EQ(project->LCACalcOpts.calcVersion, r.version);
        // An unusable threshold does not spoil the version: 3 with 99 keeps verMECO2018 and takes
        // the norm's limit. A version number beyond the table drops the threshold as well: 9 with
        // 2 gives limMinergieEco, although 7 with 2 gives limMinergiePEco.
        EXPECT_EQ(project->LCACalcOpts.threshold, r.limit);
        // Goes with the calculation version found: in these rows verMECO2013, verMECO2018 and
        // verMECO2020 have ct2032_Old, verMECO2021 and verMECO2023 have ct2032_2020.
        EXPECT_EQ(project->LCACalcOpts.ct2032version, r.ct2032);
    }
}

TEST_F(PirdProjectFileTest, DataVersionRule)
{
    // Answers in place of the fixture's host. fresh() would register the project with fakeHost, so
    // the loop makes its projects by hand and gives them to this one.
    DataVersionHost dvHost;
    struct Row {
        const char *norm, *data;
        TLCADataVersion expected;
    };
    const Row rows[] = {
        {"0", "5", TLCADataVersion::datKBOB2014},     // Luxembourg data under Minergie-ECO: the effective one
        {"0", "11", TLCADataVersion::datKBOB2022v62}, // allowed
        {"0", "", TLCADataVersion::datKBOB2022v62},   // absent: 11
        {"0", "42", TLCADataVersion::datKBOB2014},    // no data version at all
        {"1", "5", TLCADataVersion::datLux2016},      // the free norm takes any
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.data) + " under norm " + r.norm);
        project = std::make_unique<TPirdProject>();
        dvHost.project = project.get();
        // The calculation version is the same in all rows, so the outcome depends on the norm and
        // the data number alone.
        QStringList body = {QStringLiteral("lcaCalcNorm = ") + QString::fromLatin1(r.norm),
                            QStringLiteral("mode = 2"),
                            QStringLiteral("calcVersion = 7364DC41-E707-47CC-A442-D2D56BDDEC0E")};
        // An empty text means that the key is left out entirely, which is a different case from a
        // key with no value.
        if (*r.data)
            body << QStringLiteral("dataVersion = ") + QString::fromLatin1(r.data);
        loadLines(projectLines(body));
        EXPECT_EQ(project->LCACalcOpts.dataVersion, r.expected);
    }
}

// ---------------------------------------------------------------------------
// Small files, one trap each

TEST_F(PirdProjectFileTest, NegativeFixtures)
{
    // yes is the answer given to the question about a newer file; check runs after loading and
    // gets the host too, for the questions asked.
    struct Row {
        const char *file;
        bool yes;
        std::function<void(TPirdProject &, FakeProjectFileHost &)> check;
    };
    const Row rows[] = {
        {"neg_version9.pird", true,
         [](TPirdProject &p, FakeProjectFileHost &h) {
             // ASSERT leaves the lambda and not the test, but it keeps questions[0] from being
             // read when no question was asked.
             ASSERT_EQ(h.questions.size(), 1);
             EXPECT_TRUE(
                 h.questions[0].startsWith(u"La version du fichier du projet que vous lisez neccessite"));
             EXPECT_TRUE(h.questions[0].contains(u"informations.\r\n\r\nVoulez-vous continuer"));
             EXPECT_EQ(p.FileHeader.FileVersion, 9);
             // 45 is the file's value and 60 that of a new project, so the body was read once the
             // answer was Yes.
             EXPECT_EQ(p.storedBls(), 45);
         }},
        {"neg_baddate.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &h) {
             EXPECT_TRUE(h.questions.isEmpty());
             EXPECT_EQ(p.FileHeader.FileVersion, 8);
             EXPECT_EQ(p.FileHeader.ProgVersion, QStringLiteral("4.0 (build 123)"));
             EXPECT_FALSE(p.FileHeader.Writen_date.isValid());
             EXPECT_EQ(p.storedBls(), 45);
         }},
        {"neg_calcversion4.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &) {
             EXPECT_EQ(p.LCACalcOpts.calcVersion, TLCACalcVersion::verMECO2013);
             EXPECT_EQ(p.LCACalcOpts.threshold, TLCAThreshold::limSIA2040_2011);
         }},
        {"neg_mode0.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &) {
             const TLCACalcOptions &o = p.LCACalcOpts;
             EXPECT_EQ(p.Mode, TPirdMode::modPHB);
             EXPECT_EQ(p.Content, TPirdContent::contElems);
             EXPECT_FALSE(o.useAllZones);
             EXPECT_FALSE(o.useLoss);
             EXPECT_FALSE(o.useQuickCalc);
             EXPECT_EQ(o.useTransport, TLCATransportType(0));
             EXPECT_EQ(o.calcVersion, TLCACalcVersion::verMECO2023);
             EXPECT_EQ(o.dataVersion, TLCADataVersion::datKBOB2022v62);
             // A new project has limNone, so this limit was set by the load, even in the mode
             // where the LCA options are not read.
             EXPECT_EQ(o.threshold, TLCAThreshold::limMinergieEco);
             EXPECT_EQ(o.nbReplType, TLCANbReplType::nrFrac); // not read: as created
         }},
        {"neg_keys_after_block.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &) {
             // 45 and 21 differ from a new project's 60 and 20, so they were read. The norm and
             // the empty title are those a new project starts with.
             EXPECT_EQ(p.storedBls(), 45);
             EXPECT_EQ(p.LCACalcNorm, TLCANorm::cnMinergieEco);
             EXPECT_TRUE(p.CommentTitle0.isEmpty());
             EXPECT_DOUBLE_EQ(p.calcoptions().TiConst, 21);
         }},
        {"neg_two_technical.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &) {
             // There is one installation object of a kind, so two blocks for it do not add up
             // their systems: a single one is left.
             ASSERT_EQ(p.TecProd()->sysCount(), 1);
             EXPECT_EQ(p.TecProd()->GetPirdSys(0)->name(), QStringLiteral("Boiler B"));
             EXPECT_EQ(p.NbTechnicalValid(), 1);
         }},
        {"neg_renov.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &) {
             EXPECT_TRUE(p.LCACalcOpts.quickParams.renovTechnical.renovHeatDist);
             EXPECT_TRUE(p.LCACalcOpts.quickParams.renovTechnical.renovHeatDiff);
             EXPECT_FALSE(p.LCACalcOpts.quickParams.renovTechnical.renovHeatProd);
         }},
        {"neg_catfloor3.pird", false,
         [](TPirdProject &p, FakeProjectFileHost &) {
             // Areas that the file does not give must read as 0, up to the thirteenth.
             const double expected[13] = {10, 20.5, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             for (int i = 0; i < 13; ++i)
                 EXPECT_EQ(p.getCatFloorArea(i), expected[i]) << i;
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.file);
        fresh();
        // The file host lives through the whole test, so the questions of the row before have to
        // be cleared, while the project is new each time.
        fileHost.questions.clear();
        fileHost.answerYes = r.yes;
        project->LoadProject(dataFile(r.file));
        r.check(*project, fileHost);
        // Filling in defaults or dropping a value while reading does not count as a change of the
        // project.
        EXPECT_FALSE(project->GetModified());
    }
}

TEST_F(PirdProjectFileTest, DecliningANewerFileAbortsSilently)
{
    fileHost.answerYes = false;
    // EAbort marks a load that was called off, as opposed to the EFileError of a file that cannot
    // be read.
    EXPECT_THROW(project->LoadProject(dataFile("neg_version9.pird")), EAbort);
    EXPECT_EQ(fileHost.questions.size(), 1);
    EXPECT_EQ(project->storedBls(), 60); // nothing of the body was read

    // Without anybody to ask, a newer file is not read either.
    const TScopedHost<IUserPrompts> nobody(IUserPrompts::Slot().Neutral());
    const TScopedHost<IProjectFileHost> noFileHost(IProjectFileHost::Slot().Neutral());
    fresh();
    EXPECT_THROW(project->LoadProject(dataFile("neg_version9.pird")), EAbort);
}

TEST_F(PirdProjectFileTest, MalformedWriteDatesAreIgnored)
{
    // One-digit month and day, month 13 with day 45, a letter in the year, nothing at all, and 30
    // February: the last has the right shape and is still no date.
    for (const char *date :
         {"2024.3.1 14:05", "2024.13.45 10:00", "20x4.03.01 10:00", "", "2024.02.30 08:00"}) {
        SCOPED_TRACE(date);
        fresh();
        QStringList lines = projectLines({QStringLiteral("bls = 50")});
        // Index 2 is the WRITEN_DATE line of kHeader. FILE_VERSION follows it, so the 8 expected
        // below shows that reading went on after the bad date.
        lines[2] = QStringLiteral("WRITEN_DATE=") + QString::fromLatin1(date);
        loadLines(lines);
        EXPECT_EQ(project->FileHeader.FileVersion, 8);
        EXPECT_FALSE(project->FileHeader.Writen_date.isValid());
        EXPECT_EQ(project->storedBls(), 50);
    }
}

// ---------------------------------------------------------------------------
// Blocks and order

TEST_F(PirdProjectFileTest, ElementsComeInTheirSavedOrderWhateverTheBlock)
{
    // The saved positions are W 0, A 2 and B 1, while the blocks come as W, A, then B inside a
    // group; put in order of idxList the list must be W, B, A. The item within UnknownBlock must
    // not be picked up, as a block that is not known is skipped with its contents.
    loadLines(projectLines({
        QStringLiteral("mode = 2"),
        QStringLiteral("BEGIN PIRDWindow"),
        QStringLiteral("  name = W"),
        QStringLiteral("  idxList = 0"),
        QStringLiteral("END"),
        QStringLiteral("BEGIN PIRDITEM"),
        QStringLiteral("  name = A"),
        QStringLiteral("  idxList = 2"),
        QStringLiteral("END"),
        QStringLiteral("BEGIN UnknownBlock"),
        QStringLiteral("  BEGIN PIRDITEM"),
        QStringLiteral("    name = hidden"),
        QStringLiteral("  END"),
        QStringLiteral("END"),
        QStringLiteral("BEGIN PIRDGROUP"),
        QStringLiteral("  name = Sous-sol"),
        QStringLiteral("  BEGIN PIRDITEM"),
        QStringLiteral("    name = B"),
        QStringLiteral("    idxList = 1"),
        QStringLiteral("  END"),
        QStringLiteral("END"),
        QStringLiteral("BEGIN PIRDTECHNICAL"),
        QStringLiteral("  isValid = 1"),
        QStringLiteral("  tecType = 9"),
        QStringLiteral("END"),
    }));
    ASSERT_EQ(project->ElementsCount(), 3);
    EXPECT_EQ(project->ElementsList()[0]->caption(), QStringLiteral("W"));
    EXPECT_EQ(project->ElementsList()[1]->caption(), QStringLiteral("B"));
    EXPECT_EQ(project->ElementsList()[2]->caption(), QStringLiteral("A"));
    ASSERT_EQ(project->GroupsCount(), 1);
    // B stands inside the group's block and has no key naming a group, so the nesting alone gives
    // it its group.
    EXPECT_EQ(project->ElementsList()[1]->GetSelectedGroup(), project->getPirdGroups(0));
    EXPECT_EQ(project->getPirdGroups(0)->name, QStringLiteral("Sous-sol"));
    EXPECT_EQ(project->NbTechnicalValid(), 0); // a kind this program does not know
}

// ---------------------------------------------------------------------------
// Climate stations

class PirdProjectFileMeteoTest : public PirdProjectFileTest
{
  protected:
    // The lists take their folders from dir, which the base class has already built. source plays
    // the computer that saves and target the one that reads, so they hold different stations.
    PirdProjectFileMeteoTest()
        : source(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a"))),
          target(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("b"))), climate(&source)
    {
        QDir(dir.path()).mkpath(QStringLiteral("a"));
        QDir(dir.path()).mkpath(QStringLiteral("b"));
        // The one station the reading side knows. Both hosts name it as the default, since it
        // replaces a station that cannot be found.
        meteoHost.defaultMeteo = makeStation(QStringLiteral("D0000000-0000-4000-8000-000000000001"),
                                             QStringLiteral("Défaut"), 0, &target);
        target.AddMeteo(meteoHost.defaultMeteo);
        fakeHost.defaultMeteo = meteoHost.defaultMeteo;
        fileHost.stations = &target;
    }

    TMeteo *addStation(const char *id, const char *name, bool canSave)
    {
        // For a station that may not be saved, its own values are passed back to it unchanged,
        // with false for the flag after Level(), before it goes into the list.
        TMeteo *m = makeStation(QString::fromLatin1(id), QString::fromUtf8(name), 1, &source);
        if (!canSave)
            m->UpdateWithNewData(m->MeteoId(), m->StationAbv(), m->station(), m->State(), m->Country(),
                                 m->ClimRegion(), m->Situation(), m->Altitude(), m->Longitude(),
                                 m->Latitude(), m->Level(), false, m->DataPresent(), m->MReference(),
                                 m->HumReference());
        source.AddMeteo(m);
        return m;
    }
    // Saves the project with the source list, then reads it with the
    // target list, which knows only the default station.
    void saveAndReload(const QString &name)
    {
        // climate, and with it source, is still the installed one during the save.
        const QString path = dir.filePath(name);
        project->SaveProject(path);
        TMeteoPirdClimate readClimate(&target);
        // Covers the source's climate until the function returns, so that the load looks stations
        // up in target. Without it they would be found in source, and nothing would show whether
        // they had travelled in the file.
        const TScopedHost<IPirdClimate> reading(readClimate);
        fresh().LoadProject(path);
    }

    FakeMeteoHost meteoHost;
    TMeteoList source;
    TMeteoList target;
    TMeteoPirdClimate climate;
    // Comes after climate, to which it refers, and so is undone before climate is destroyed.
    TScopedHost<IPirdClimate> installedClimate{climate};
};

TEST_F(PirdProjectFileMeteoTest, StationsTravelWithTheProject)
{
    TMeteo *lausanne = addStation("5A000000-0000-4000-8000-000000000001", "Lausanne", true);
    TMeteo *sion = addStation("5A000000-0000-4000-8000-000000000002", "Sion", true);
    TPirdCalcOptions o = project->calcoptions();
    o.meteo = lausanne;
    project->setCalcoptions(o);
    // Lausanne is used twice, by the project and by the first group, and Sion once, by the second
    // group: three uses, but two blocks to be written.
    for (TMeteo *m : {lausanne, sion}) {
        TPirdGroup *g = project->AddGroup(false);
        // Works on a copy of the group's own options and sets it back, so that the station is the
        // one option changed.
        TPirdCalcOptions go = g->storedCalcoptions();
        go.meteo = m;
        g->setCalcoptions(go);
    }

    TPirdFileWriter w;
    project->SaveProjectTo(w);
    const QStringList lines = w.Lines();
    EXPECT_EQ(lines.count(QStringLiteral("BEGIN METEO")), 2); // one per distinct station
    // The stations come first in the file, so that they are known when the options of the project
    // and its groups name them by id.
    EXPECT_LT(lines.lastIndexOf(QStringLiteral("BEGIN METEO")),
              lines.indexOf(QStringLiteral("BEGIN PIRDGROUPS")));

    saveAndReload(QStringLiteral("stations.pird"));
    EXPECT_TRUE(meteoHost.warnings.isEmpty());
    ASSERT_NE(project->calcoptions().meteo, nullptr);
    EXPECT_EQ(project->calcoptions().meteo->MeteoId(),
              QStringLiteral("5A000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(project->calcoptions().meteo->station(), QStringLiteral("Lausanne"));
    // Sion is named by a group alone and must arrive as well.
    EXPECT_NE(target.GetMeteoById(QStringLiteral("5A000000-0000-4000-8000-000000000002")), nullptr);
}

TEST_F(PirdProjectFileMeteoTest, AProtectedStationMissingHereIsReportedOnce)
{
    // The last argument is false, so the reading side does not get this station; the warning can
    // still give its name.
    TMeteo *secret = addStation("5B000000-0000-4000-8000-000000000001", "Protégée", false);
    TPirdCalcOptions o = project->calcoptions();
    o.meteo = secret;
    project->setCalcoptions(o);

    saveAndReload(QStringLiteral("protected.pird"));
    ASSERT_EQ(meteoHost.warnings.size(), 1);
    EXPECT_TRUE(meteoHost.warnings[0].contains(u"Protégée"));
    // The project is left with the default station rather than with null.
    EXPECT_EQ(project->calcoptions().meteo, meteoHost.defaultMeteo);
}

TEST_F(PirdProjectFileMeteoTest, AnOlderFileNamingAnUnknownStationWarnsOnce)
{
    TMeteoPirdClimate readClimate(&target);
    // Held by pointer so that reset() can end it before the test does.
    auto reading = std::make_unique<TScopedHost<IPirdClimate>>(readClimate);
    // No METEO block comes with these lines. The project and its group both name the same unknown
    // id, which would give two warnings if each lookup were reported by itself.
    loadLines(
        projectLines({QStringLiteral("mode = 2"), QStringLiteral("BEGIN PirdCalcOptions"),
                      QStringLiteral("  meteo = 5C000000-0000-4000-8000-00000000000F"), QStringLiteral("END"),
                      QStringLiteral("BEGIN PIRDGROUP"), QStringLiteral("  BEGIN PirdCalcOptions"),
                      QStringLiteral("    meteo = 5C000000-0000-4000-8000-00000000000F"),
                      QStringLiteral("  END"), QStringLiteral("END")}));
    reading.reset();
    ASSERT_EQ(meteoHost.warnings.size(), 1);
    EXPECT_TRUE(meteoHost.warnings[0].contains(u"5C000000-0000-4000-8000-00000000000F"));
    EXPECT_EQ(project->calcoptions().meteo, meteoHost.defaultMeteo);
}

// ---------------------------------------------------------------------------
// Damaged files

// Cut, shuffled and bit-flipped copies of a saved project: each either loads
// or raises an exception of the run time; none may crash (the sanitizer
// build checks memory too).
TEST_F(PirdProjectFileTest, DamagedFilesLoadOrRaise)
{
    TPirdProjectGenOptions opts;
    opts.elements = 10;
    opts.groups = 2;
    GeneratePirdProject(*project, opts);
    // Adds an energy entry with a vector, so that the damage can hit this kind of text too.
    project->energy()->input.cooling =
        EnergyFromText(QStringLiteral("300;1;{A1B2C3D4-0000-4000-8000-00000000E001} 1 1 0;"));
    const QByteArray good = saveBytes(*project);
    // Splitting at the line feed leaves the carriage return on the lines, so joining them with a
    // line feed gives back the file's line ends.
    const QList<QByteArray> goodLines = good.split('\n');
    // A single flipped bit turns the version 8 into 9, as their character codes are 0x38 and 0x39.
    // With Yes such a copy is read on instead of ending in EAbort.
    fileHost.answerYes = true;

    int loaded = 0, raised = 0;
    const auto tryLoad = [&](const QByteArray &bytes) {
        fresh();
        try {
            TPirdFileReader reader = TPirdFileReader::FromBytes(bytes);
            project->LoadProjectFrom(reader);
            // Counted before the save: if writing then throws, the copy is counted as raised too,
            // and the sum at the end comes to more than 200.
            ++loaded;
            // A loaded project can be written again.
            saveBytes(*project);
        } catch (const std::exception &) {
            // Exceptions not derived from std::exception pass through the lambda and fail the
            // test.
            ++raised;
        }
    };

    // A fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 rng(20240301);
    // The remainder is smaller than the size, so at least the last byte is cut off; 0 gives an
    // empty file.
    for (int i = 0; i < 50; ++i)
        tryLoad(good.left(qsizetype(rng() % quint32(good.size()))));
    for (int i = 0; i < 50; ++i) {
        QList<QByteArray> lines = goodLines;
        // The bound is drawn again before each turn. k = 0 passes whatever is drawn and k = 6
        // cannot, so a copy gets one to six swaps.
        for (int k = 0; k < 1 + int(rng() % 6); ++k)
            lines.swapItemsAt(qsizetype(rng() % quint32(lines.size())),
                              qsizetype(rng() % quint32(lines.size())));
        // Every third copy also loses a line, which makes 17 of the 50.
        if (i % 3 == 0)
            lines.removeAt(qsizetype(rng() % quint32(lines.size())));
        tryLoad(lines.join('\n'));
    }
    for (int i = 0; i < 100; ++i) {
        QByteArray bytes = good;
        // One to eight flips, as the bound is drawn anew here too. A bit hit twice is back as it
        // was.
        for (int k = 0; k < 1 + int(rng() % 8); ++k)
            bytes[qsizetype(rng() % quint32(bytes.size()))] ^= char(1 << (rng() % 8));
        tryLoad(bytes);
    }
    // 50 cut, 50 shuffled and 100 flipped copies make 200.
    EXPECT_EQ(loaded + raised, 200);
    // If each copy were refused, the sum would still be right, but no damaged project would have
    // been written again.
    EXPECT_GT(loaded, 0);
}

// A file without the project header, or a name that gives no file, is
// refused before anything is read; a project cut short keeps what it holds and says it is incomplete; unknown
// blocks and keys are still passed over without a word.
TEST_F(PirdProjectFileTest, OtherFilesAreRefusedAndCutProjectsReadAsIncomplete)
{
    QFile sampleFile(AppDataPath(QStringLiteral("exemples/maison.pird")));
    ASSERT_TRUE(sampleFile.open(QIODevice::ReadOnly));
    const QByteArray sample = sampleFile.readAll();
    // Gives the file up to the marker, plus extra bytes of it. EXPECT and not ASSERT, because
    // ASSERT returns without a value, which a lambda with a result does not allow.
    const auto upTo = [&sample](const char *marker, qsizetype extra = 0) {
        const qsizetype at = sample.indexOf(marker);
        EXPECT_GE(at, 0) << marker;
        return sample.left(at + extra);
    };
    std::mt19937 rng(54);
    QByteArray noise(4096, '\0');
    for (char &c : noise)
        c = char(rng() % 256);
    const qsizetype headerEnd = sample.indexOf("BEGIN MATERIALS");
    // Puts unknown things at two levels: a block with another inside it ahead of the materials,
    // where the inner END must not be taken for the outer one, and a key within the project block.
    // The seven elements must still be read.
    const QByteArray future = sample.left(headerEnd) +
                              "BEGIN FUTUREBLOCK\r\n  key = 1\r\n  BEGIN INNER\r\n  END\r\nEND\r\n" +
                              sample.mid(headerEnd).replace("  bls              = 60\r\n",
                                                            "  bls              = 60\r\n  futureKey = 3\r\n");

    // Refused means an exception before reading, Incomplete a project loaded as far as it goes
    // with FileIncomplete set, Complete a load without that flag.
    enum TExpect { Refused, Incomplete, Complete };
    struct Row {
        const char *name;
        QByteArray bytes;
        TExpect expect;
        int elements; // in the element list once read
    };
    // The mid-line cut keeps 12 bytes of its marker, six spaces, the word name and two spaces, so
    // the line has a key and no equals sign. Taking away the last line end still leaves the last
    // END, hence Complete; taking away that END gives Incomplete with the same seven elements.
    const Row rows[] = {
        {"empty file", QByteArray(), Refused, 0},
        {"random bytes", noise, Refused, 0},
        {"a text file", "Liste des courses\r\npain\r\nlait\r\n", Refused, 0},
        {"blocks without the header", "BEGIN PIRDGROUPS\r\n  bls = 50\r\nEND\r\n", Refused, 0},
        {"cut in the header", upTo("PRG_VERSION"), Incomplete, 0},
        {"cut inside the materials", upTo("  BEGIN 5A1E0000-0000-4000-8000-000000000003"), Incomplete, 0},
        {"cut between two blocks", upTo("BEGIN PIRDGROUPS"), Incomplete, 0},
        {"cut inside the project keys", upTo("  catFloorArea"), Incomplete, 0},
        {"cut inside a situation, mid-line", upTo("      name               = Toiture", 12), Incomplete, 5},
        {"cut before the last END", sample.left(sample.lastIndexOf("END")), Incomplete, 7},
        {"whole but for the last line end", sample.chopped(2), Complete, 7},
        {"whole", sample, Complete, 7},
        {"unknown block and key", future, Complete, 7},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QStringLiteral("cut.pird"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(r.bytes);
        // Closed here so that the bytes have reached the file before the project opens the same
        // path.
        out.close();
        fresh();
        if (r.expect == Refused) {
            try {
                // Needs no project object, so a caller can test a name before giving up the
                // project it has open.
                TPirdProject::RefuseNonProjectFile(path);
                ADD_FAILURE() << "not refused before reading";
            } catch (const ENotProjectFile &e) {
                EXPECT_TRUE(ExceptionText(e).contains(path)) << qPrintable(ExceptionText(e));
            }
            EXPECT_THROW(project->LoadProject(path), ENotProjectFile);
            EXPECT_EQ(project->ElementsList().size(), 0);
            continue;
        }
        // A cut project passes this test, since its first line is there; that it is cut comes out
        // while reading.
        EXPECT_NO_THROW(TPirdProject::RefuseNonProjectFile(path));
        project->LoadProject(path);
        EXPECT_EQ(project->FileIncomplete, r.expect == Incomplete);
        EXPECT_EQ(int(project->ElementsList().size()), r.elements);
        EXPECT_FALSE(project->GetModified());
        if (r.elements > 0) {
            EXPECT_EQ(project->storedBls(), 60);
        }
    }
    // A name that gives no file to read is refused by name as well: a file
    // gone, a folder named like a project.
    const QString folder = dir.filePath(QStringLiteral("dossier.pird"));
    // A folder exists but cannot be read as a file, so a test for existence alone would let it
    // pass.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &name : {dir.filePath(QStringLiteral("missing.pird")), folder}) {
        SCOPED_TRACE(name.toStdString());
        try {
            TPirdProject::RefuseNonProjectFile(name);
            ADD_FAILURE() << "not refused";
        } catch (const EFileError &e) {
            // The message gives the name in quotes. An exception of another type would leave the
            // loop and fail the test.
            EXPECT_TRUE(ExceptionText(e).contains(QLatin1Char('"') + name + QLatin1Char('"')))
                << qPrintable(ExceptionText(e));
        }
    }
}

// ---------------------------------------------------------------------------
// Used materials

TEST_F(PirdProjectFileTest, UsedLibraryEntriesTravelWithTheProject)
{
    const QString wall =
        QStringLiteral("2A000000-0000-0000-0000-000000000001"); // plaster, concrete, insulation
    ASSERT_TRUE(dir.isValid());
    for (const char *sub : {"main", "cust", "main2", "cust2"})
        QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    // The list takes a main and a custom folder. The second list further down gets its own pair,
    // so nothing stored by the first can reach it.
    auto library = std::make_unique<TMaterialList>(dir.filePath(QStringLiteral("main")),
                                                   TMaterialList::TTranslateMatFunc(),
                                                   dir.filePath(QStringLiteral("cust")));
    QStringList messages;
    // A negative result means that the library was not read; the messages then tell why.
    ASSERT_GE(library->AddMaterialsDB(TestDataPath("pirditem/items.cel"), TMaterialsOrigin::matorgApplication,
                                      false, true, &messages),
              0)
        << qPrintable(messages.join(u'\n'));
    fakeHost.materialList = library.get();

    auto *item = static_cast<TPirdItem *>(project->AddItem(false));
    item->SetInfos(wall, false, false);
    // The lifespans come from the layers, in their order: plaster 40, concrete 60, insulation 30.
    ASSERT_EQ(item->Lifespans, (TPirdLifespans{{40, 60, 30}}));
    // Layer 1 is the concrete, so its 60 becomes 80. This is the element's own value and not the
    // library's, and it must be back after loading, as 40, 80, 30.
    item->SetLifespan(0, 1, 80);
    const QString path = dir.filePath(QStringLiteral("materials.pird"));
    project->SaveProject(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The line ends on both sides make this match a whole line without indentation. The block has
    // to precede the project's, whose items refer to its entries.
    const qsizetype materials = bytes.indexOf("\r\nBEGIN MATERIALS\r\n");
    ASSERT_GE(materials, 0);
    EXPECT_LT(materials, bytes.indexOf("BEGIN PIRDGROUPS"));
    EXPECT_TRUE(bytes.contains("  BEGIN " + wall.toLatin1()));

    // A program whose libraries lack the entries takes them from the file.
    auto empty = std::make_unique<TMaterialList>(dir.filePath(QStringLiteral("main2")),
                                                 TMaterialList::TTranslateMatFunc(),
                                                 dir.filePath(QStringLiteral("cust2")));
    // From here the host offers the empty list, so what the wall needs can come from the file
    // alone.
    fakeHost.materialList = empty.get();
    fresh().LoadProject(path);
    EXPECT_GE(project->RedMatCount, 2);
    EXPECT_GT(project->AddedMatCount, 0);
    ASSERT_EQ(project->ItemsCount(), 1);
    auto *back = dynamic_cast<TPirdItem *>(project->GetPirdItems(0));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetMatDB(), nullptr);
    EXPECT_EQ(back->Lifespans, (TPirdLifespans{{40, 80, 30}}));

    // Without a material list the block is passed over and the rest read.
    fakeHost.materialList = nullptr;
    fresh().LoadProject(path);
    EXPECT_EQ(project->RedMatCount, 0);
    EXPECT_EQ(project->ItemsCount(), 1);
    // library and empty are destroyed at the end of the test, before the fixture's members. The
    // null list and the new project leave nothing that points to them.
    fresh();
}

// A project whose file holds its wall's construction otherwise than the
// library of this program does (other layers, or a material of other
// values) opens with the file's version: its element computes what the same
// file gives on a computer without that library, keeps the lifespans of the
// file's layers, and the next save writes that version back. Saved and read
// again, it adds nothing; the library's entry stays as it is.
TEST_F(PirdProjectFileTest, AnElementComputesWithItsFilesVersionBesideAnotherOfTheLibrary)
{
    const QString wall = QStringLiteral("2A000000-0000-0000-0000-000000000001");
    // A layer starts with its lifespan, then come its thickness and the material's id. 40, 60 and
    // 30 are the lifespans the wall gets, and 0.1 is the insulation's thickness, which the first
    // case changes to 0.05.
    const QByteArray layers = "40$0.015@23000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);"
                              "60$0.2@21000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);"
                              "30$0.1@22000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);";
    // from is replaced by to in the saved file, and lifespans replaces the element's own list,
    // which has to fit the layers left by the change.
    struct Case {
        const char *name;
        QByteArray from, to;
        QByteArray lifespans; // as the file then holds them
        TPirdLifespans read;
    };
    // The lifespans differ from those of the layers, 25 against 30 and 80 against 60, so finding
    // them shows that the element's own values are kept and not filled in again from the
    // construction.
    const Case cases[] = {
        {"two layers, the insulation thinner",
         layers,
         "60$0.2@21000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);"
         "30$0.05@22000000-0000-0000-0000-000000000001(I0r0f0d0t0|M0);",
         "60 25 ;",
         {{60, 25}}},
        {"an insulation of another conductivity",
         "<thermal lambda_value=\"0.04\"",
         "<thermal lambda_value=\"0.02\"",
         "40 80 30 ;",
         {{40, 80, 30}}},
    };
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each case, so that what the first leaves on the disk cannot serve the
        // second.
        QTemporaryDir root;
        for (const char *sub : {"main", "cust", "main2", "cust2"})
            QDir(root.path()).mkpath(QString::fromLatin1(sub));
        TMaterialList library(root.filePath(QStringLiteral("main")), TMaterialList::TTranslateMatFunc(),
                              root.filePath(QStringLiteral("cust")));
        ASSERT_GE(library.AddMaterialsDB(TestDataPath("pirditem/items.cel"),
                                         TMaterialsOrigin::matorgApplication, false, true, nullptr),
                  0);
        fakeHost.materialList = &library;
        auto *item = static_cast<TPirdItem *>(fresh().AddItem(false));
        item->SetInfos(wall, false, false);
        // Kept to make sure below that the changed file gives another value.
        const double libraryU = item->GetUValue();
        const QString path = root.filePath(QStringLiteral("wall.pird"));
        project->SaveProject(path);
        QByteArray bytes;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // Exactly one match: with none the file would stay unchanged and the test would prove
        // nothing, with two the change would reach further than meant.
        ASSERT_EQ(bytes.count(c.from), 1);
        bytes.replace(c.from, c.to);
        ASSERT_EQ(bytes.count("= 40 60 30 ;"), 1);
        bytes.replace("= 40 60 30 ;", "= " + c.lifespans);
        const QString changed = root.filePath(QStringLiteral("changed.pird"));
        {
            QFile f(changed);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        // On a computer without the library, the file's version is all there is.
        TMaterialList elsewhere(root.filePath(QStringLiteral("main2")), TMaterialList::TTranslateMatFunc(),
                                root.filePath(QStringLiteral("cust2")));
        fakeHost.materialList = &elsewhere;
        fresh().LoadProject(changed);
        ASSERT_EQ(project->ItemsCount(), 1);
        // The reference value is computed from the same changed file, so there is no number to
        // work out by hand for each case.
        const double fileU = static_cast<TPirdItem *>(project->GetPirdItems(0))->GetUValue();
        ASSERT_GT(fileU, 0);
        // If both versions gave the same U value, the comparison below could not tell which one
        // the element uses.
        ASSERT_NE(fileU, libraryU);

        fakeHost.materialList = &library;
        QByteArray saved;
        // The first turn reads the changed file and saves it to path; the second reads that save.
        // Together they show that the file's version survives a round trip without piling up
        // further copies.
        for (int reading = 0; reading < 2; ++reading) {
            SCOPED_TRACE(reading == 0 ? "the changed file" : "the file saved since");
            fresh().LoadProject(reading == 0 ? changed : path);
            ASSERT_EQ(project->ItemsCount(), 1);
            auto *back = static_cast<TPirdItem *>(project->GetPirdItems(0));
            // The wall's id still belongs to the library's own entry, so the file's version goes
            // under another id, in the project database of the list.
            EXPECT_NE(back->ConsOrVariationId(), wall);
            ASSERT_NE(back->GetMatDB(), nullptr);
            EXPECT_EQ(library.MaterialsDBFromIndex(back->MatDBListId()), library.GetProjMaterialsDB(false));
            EXPECT_DOUBLE_EQ(back->GetUValue(), fileU);
            EXPECT_EQ(back->Lifespans, c.read);
            EXPECT_FALSE(project->GetModified());
            if (reading == 1) {
                // The version taken in during the first turn is recognised, so no second copy is
                // added.
                EXPECT_EQ(project->AddedMatCount, 0);
            }
            // In the second turn this overwrites the file just read, which the project no longer
            // needs by then.
            project->SaveProject(path);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray now = f.readAll();
            EXPECT_TRUE(now.contains(c.to));
            EXPECT_TRUE(now.contains("= " + c.lifespans));
            if (reading == 1) {
                // saved still holds the first turn's file here, so two saves in a row must give
                // the same lines.
                EXPECT_EQ(comparable(now), comparable(saved));
            }
            saved = now;
        }
        int listId = -1;
        // Looks up the library's entry by its own id: it must still have its old layers, although
        // the project used others.
        auto *entry = dynamic_cast<TConstructionMaterialDB *>(library.FindMaterialDB(wall, listId, false));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->construction()->Construction.contains(QString::fromLatin1(layers)));
        // library and elsewhere end with this turn of the loop, while the host and the project
        // belong to the fixture; both are parted from the lists first.
        fakeHost.materialList = nullptr;
        fresh();
    }
}

// ---------------------------------------------------------------------------
// LCA module tables

TEST_F(PirdProjectFileTest, UserTransportsTravelWithTheProject)
{
    TdmLCA lca;
    // A local object, taken back from the host in the last line of the test, before it goes out of
    // scope.
    fakeHost.lcaData = &lca;
    TMemTable &t = *lca.mtUTransports();
    // The name is not written: the transport key holds the two ids and the three numbers, closed
    // by a bar. For this record the numbers are 1;25;3, of which 25 is the Distance and 3 the
    // Loss.
    t.AppendRecord({QStringLiteral("{5E0C1D2A-2222-4B3C-8D44-00000000A001}"), QStringLiteral("Béton"),
                    QStringLiteral("{7A000000-0000-4000-8000-000000000001}"), 1, 25, 3});
    t.AppendRecord({QStringLiteral("{5E0C1D2A-2222-4B3C-8D44-00000000A002}"), QString(),
                    QStringLiteral("{7A000000-0000-4000-8000-000000000002}"), 2, 120, 0});
    const QByteArray bytes = saveBytes(*project);
    EXPECT_TRUE(bytes.contains("  transport          = {5E0C1D2A-2222-4B3C-8D44-00000000A001};"
                               "{7A000000-0000-4000-8000-000000000001};1;25;3|"));
    // predim is written even when it is empty, whereas transport is left out when there are no
    // legs.
    EXPECT_TRUE(bytes.contains("  predim             = "));

    // Emptied so that the two records found after loading must be those of the file.
    t.EmptyTable();
    fresh();
    TPirdFileReader reader = TPirdFileReader::FromBytes(bytes);
    project->LoadProjectFrom(reader);
    // Stops the test here if records are missing, as the next lines fetch them by index.
    ASSERT_EQ(t.TotalRecordCount(), 2);
    EXPECT_EQ(t.PhysicalRecord(1).AsString(QStringLiteral("id_vehicle")),
              QStringLiteral("{7A000000-0000-4000-8000-000000000002}"));
    EXPECT_EQ(t.PhysicalRecord(1).AsInteger(QStringLiteral("Distance")), 120);
    EXPECT_EQ(t.PhysicalRecord(0).AsInteger(QStringLiteral("Loss")), 3);

    // The LCA takes a material's legs from that table.
    const QString concrete = QStringLiteral("{5E0C1D2A-2222-4B3C-8D44-00000000A001}");
    TMemTable &materials = *lca.mtMaterials();
    // GetInfos has to find the material itself before its legs matter, so a record with its id is
    // added; Post() completes it.
    materials.Append();
    materials.FieldByName(QStringLiteral("uqid"))->SetAsString(concrete);
    materials.Post();
    // Each call starts with a new imat, so the legs of an earlier call cannot add up.
    const auto legsOfConcrete = [&] {
        TIMat imat;
        EXPECT_TRUE(lca.GetInfos(StrToGUIDLoose(concrete), TLCAObjectType::LCAmat, imat,
                                 TLCATransportType::LCATransportUser));
        return imat.tr.size();
    };
    // One, not two: the other record belongs to the id ending in A002.
    EXPECT_EQ(legsOfConcrete(), 1);

    // A project without legs is saved without the key; opened after one
    // with legs, it has none, its LCA uses none and its next save writes none.
    fresh();
    // With the key missing the table must be emptied and not left alone, since it belongs to the
    // LCA data and outlives the project.
    loadLines(projectLines({QStringLiteral("mode = 1")}));
    EXPECT_EQ(t.TotalRecordCount(), 0);
    EXPECT_EQ(legsOfConcrete(), 0);
    EXPECT_FALSE(saveBytes(*project).contains("  transport          ="));
    fakeHost.lcaData = nullptr;
}
