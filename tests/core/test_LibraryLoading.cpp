// Start-up loading of the libraries with one problem list, the first run of
// a new build and the project-file association.

#include "CoreTestFolders.h"
#include "support/FakeMainFormHost.h"
#include "support/ScratchFileTypes.h"
#include "support/TestSupport.h"

#include "core/OptionsFiles.h"
#include "core/dmTormeli.h"

#include "common/FileTypeRegistration.h"
#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "materials/Glazings.h"
#include "materials/MaterialList.h"
#include "materials/WindowsDB.h"
#include "project/Meteos.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// These folder names are joined directly to file names, so the trailing slash has to stay.
const QString kGlzDir = TestDataPath("glazings/");
const QString kWinDir = TestDataPath("windb/");
const QString kSampleStations = AppDataPath("CLM/stations.CLM");

using ScratchXdg = TScratchFileTypes;

// A station file holding one copy of the sample's default station under
// another id and name.
QByteArray StationFile(const QByteArray &Id, const QByteArray &Name)
{
    const QByteArray sample = CoreTestFolders::Read(kSampleStations);
    // The block runs from the bracketed id to the next blank line. If the station is the last one,
    // end is -1 and mid then takes the rest of the file.
    const qsizetype start = sample.indexOf("[26349B37");
    qsizetype end = sample.indexOf("\r\n\r\n", start);
    QByteArray block = sample.mid(start, end < 0 ? -1 : end - start);
    // Replaces the id wherever it occurs in the block, so the copy does not clash with the sample
    // station when both are loaded.
    block.replace("26349B37-FEE1-47A4-8C62-FEC7DEE360A9", Id);
    const qsizetype name = block.indexOf("Name=");
    // The replaced range ends before the line break, so the new name may have another length and
    // the following keys stay on their own lines.
    block.replace(name, block.indexOf("\r\n", name) - name, "Name=" + Name);
    return "[*version*]\r\nversion=2\r\n\r\n" + block + "\r\n";
}

// Builds a program folder and a user folder in which good, ignored and faulty files lie side by
// side. The module is declared last and so destroyed first, while the fake host and the folders
// still exist.
class LibraryLoadingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set up before the module exists, so that the module does not run without the scratch
        // file types.
        Xdg = std::make_unique<ScratchXdg>(F.Tmp.path() + QStringLiteral("/xdg"));
        // Climates: the sample stations, a file that adds nothing, and a
        // custom.CLM in the main folder, which is not the one read.
        F.Copy(kSampleStations, F.Program + "CLM/stations.CLM");
        F.Write(F.Program + "CLM/empty.CLM", "[*version*]\r\nversion=2\r\n");
        // The two custom stations differ by id, so a test can tell from the id which folder was
        // read: 1111 must be absent and 2222 present.
        F.Write(F.Program + "CLM/custom.CLM", StationFile("11111111-1111-4111-8111-111111111111", "Ignored"));
        F.Write(F.User() + "customdata/custom.CLM",
                StationFile("22222222-2222-4222-8222-222222222222", "Perso"));
        // Glazings: the main table, a custom-named file in the main folder
        // (not read), an unreadable table, and the user's GL3 custom file.
        F.Copy(kGlzDir + "glazings.GL4", F.Program + "GLZ/glazings.GL4");
        // The name is in capitals and the file is still expected to be skipped, so the check for
        // the custom name must ignore case.
        F.Copy(kGlzDir + "legacy.GL3", F.Program + "GLZ/CUSTOMS.GL4");
        F.Write(F.Program + "GLZ/broken.GL4",
                "@@FILE VERSION@@;251\r\n@@TABLEDEF START@@\r\nnot a table\r\n");
        // This file is in the older GL3 format and has no GL4 beside it, so it is the one read
        // unless a test adds a customs.GL4.
        F.Copy(kGlzDir + "custom_gl3/customs.GL3", F.User() + "customdata/customs.GL3");
        // Windows products: one catalogue and one with a broken reference.
        F.Copy(kWinDir + "testprod.WDB", F.Program + "winDB/testprod.WDB");
        F.Copy(kWinDir + "bad_ref.WDB", F.Program + "winDB/bad_ref.WDB");
        QDir().mkpath(F.Program + "MCT");
        // The folders must be installed before the module is built, because the module works with
        // the installed paths.
        F.Install();
        Dm = std::make_unique<TdmTormeli>();
    }

    CoreTestFolders F;
    std::unique_ptr<ScratchXdg> Xdg;
    FakeMainFormHost Host;
    std::unique_ptr<TdmTormeli> Dm;
};

TEST_F(LibraryLoadingTest, LoadsInOrderIntoOneProblemList)
{
    QStringList problems;
    // The result is false as soon as there are problems, but loading does not stop there: the rest
    // of the test finds the sound files loaded.
    EXPECT_FALSE(Dm->LoadLibraries(problems));

    // Progress: climates, glazings, windows products, in that order.
    const auto firstIndex = [&](const QString &prefix) {
        for (int i = 0; i < Host.Progress.size(); ++i)
            if (Host.Progress[i].startsWith(prefix))
                return i;
        // Minus one means not found, which is why the first index is checked against 0 below. The
        // two comparisons after it then also prove that the others were found.
        return -1;
    };
    const int meteo = firstIndex("Chargement: Climats");
    const int glz = firstIndex("Chargement: Vitrage");
    const int windb = firstIndex("Chargement: windowsDB");
    ASSERT_GE(meteo, 0);
    EXPECT_LT(meteo, glz);
    EXPECT_LT(glz, windb);
    EXPECT_TRUE(Host.Progress.contains("Chargement: Climats \"stations\""));
    EXPECT_TRUE(Host.Progress.contains("Chargement: windowsDB \"testprod\""));

    // One list: the glazing problem before the windows-products one.
    int glzProblem = -1, winProblem = -1;
    for (int i = 0; i < problems.size(); ++i) {
        if (problems[i].startsWith("broken.GL4: "))
            glzProblem = i;
        if (problems[i].startsWith("bad_ref.WDB: unable to find spacebar"))
            winProblem = i;
    }
    // On failure the whole problem list is printed, since a bare -1 would not say what was
    // reported in its place.
    ASSERT_GE(glzProblem, 0) << problems.join('\n').toStdString();
    ASSERT_GE(winProblem, 0) << problems.join('\n').toStdString();
    EXPECT_LT(glzProblem, winProblem);

    // Everything else still loaded.
    TMeteoList &meteos = *Dm->MeteoList();
    EXPECT_NE(meteos.GetMeteoById("22222222-2222-4222-8222-222222222222"), nullptr);
    EXPECT_EQ(meteos.GetMeteoById("11111111-1111-4111-8111-111111111111"), nullptr);
    EXPECT_NE(meteos.GetMeteoById("26349B37-FEE1-47A4-8C62-FEC7DEE360A9"), nullptr);
    // A station file that yields no stations is renamed with .old added, so it is not looked at
    // again on the next start.
    EXPECT_FALSE(QFileInfo::exists(F.Program + "CLM/empty.CLM"));
    EXPECT_TRUE(QFileInfo::exists(F.Program + "CLM/empty.CLM.old"));

    TGlazingList &glazings = *Dm->GlazingList();
    // Each id stands for one source: the first for the main table, the second for the user's GL3
    // file, the third for the custom-named file in the program folder, which must be missing.
    EXPECT_NE(glazings.FindByName("A1B2C3D4-0002-4000-8000-000000000002", false), nullptr);
    EXPECT_NE(glazings.FindByName("E1B2C3D4-0001-4000-8000-000000000041", false), nullptr);
    EXPECT_EQ(glazings.FindByName("D1B2C3D4-0001-4000-8000-000000000031", false), nullptr);
    EXPECT_EQ(Dm->taGlazings()->RecordCount(), glazings.Count());
    EXPECT_GT(Dm->taGlazingsWindow()->RecordCount(), 0);
    // The window table holds some glazings but not all, so a filter that let everything through
    // would fail here.
    EXPECT_LT(Dm->taGlazingsWindow()->RecordCount(), glazings.Count());
    EXPECT_GT(Dm->taGlazingsIsolTrans()->RecordCount(), 0);
    EXPECT_GT(Dm->taGlazingsCaptor()->RecordCount(), 0);

    // The faulty catalogue is left out as a whole and just testprod counts.
    EXPECT_EQ(Dm->WinDBList()->count(), 1);
    EXPECT_TRUE(Dm->DefaultPIRDopts().EnableCondensationCalc);
}

TEST_F(LibraryLoadingTest, LoadingAgainStartsFromEmptyLists)
{
    QStringList problems;
    Dm->LoadMeteos(problems);
    Dm->LoadGlazings(problems);
    Dm->LoadWinDBs(problems);
    // The counts of the first load are the reference. Lists that were not emptied before the
    // second load would come out larger.
    const int stations = Dm->MeteoList()->count();
    const int glazings = Dm->GlazingList()->Count();
    problems.clear();
    Dm->LoadMeteos(problems);
    Dm->LoadGlazings(problems);
    Dm->LoadWinDBs(problems);
    EXPECT_EQ(Dm->MeteoList()->count(), stations);
    EXPECT_EQ(Dm->GlazingList()->Count(), glazings);
    EXPECT_EQ(Dm->WinDBList()->count(), 1);
}

TEST_F(LibraryLoadingTest, CustomGL4IsPreferredOverGL3)
{
    // Now both custom files lie in the user folder. The B1 id comes from the GL4 and the E1 id
    // from the GL3, so the checks show that one file replaces the other and the two are not
    // merged.
    F.Write(F.User() + "customdata/customs.GL4", F.Read(kGlzDir + "extra.GL4"));
    QStringList problems;
    Dm->LoadGlazings(problems);
    EXPECT_NE(Dm->GlazingList()->FindByName("B1B2C3D4-0001-4000-8000-000000000011", false), nullptr);
    EXPECT_EQ(Dm->GlazingList()->FindByName("E1B2C3D4-0001-4000-8000-000000000041", false), nullptr);
}

TEST_F(LibraryLoadingTest, DefaultStationAndStationsOfACountry)
{
    // Before loading there is no default station, and the answer is null; callers have to allow
    // for that.
    EXPECT_EQ(Dm->GetDefaultMeteo(), nullptr);
    QStringList problems;
    Dm->LoadMeteos(problems);
    ASSERT_NE(Dm->GetDefaultMeteo(), nullptr);
    EXPECT_EQ(Dm->GetDefaultMeteo(), Dm->MeteoList()->GetMeteoById("26349B37-FEE1-47A4-8C62-FEC7DEE360A9"));

    QStringList names;
    QList<TMeteo *> stations;
    // The country is compared without outer blanks and without regard to case.
    Dm->FillMeteoStationsOf(" \tch ", names, stations);
    ASSERT_EQ(names.size(), stations.size());
    // At least two are certain: the default station and the user's copy of it, which kept its
    // country.
    EXPECT_GE(names.size(), 2);
    EXPECT_TRUE(stations.contains(Dm->GetDefaultMeteo()));
    for (TMeteo *m : stations)
        EXPECT_EQ(m->Country().trimmed().toUpper(), "CH");
    // The lists still hold the Swiss stations, so an empty result shows that the call clears them
    // and does not append.
    Dm->FillMeteoStationsOf("Atlantis", names, stations);
    EXPECT_TRUE(names.isEmpty());
}

TEST(ShippedData, LoadsWithoutProblems)
{
    CoreTestFolders f(false);
    // The program folder is the shipped data, while the common and user folders are scratch ones,
    // so custom files of whoever runs the test cannot change the result.
    SetFolderPaths(TFolderPaths{AppDataPath(), f.CommonRoot, f.UserRoot, QStringLiteral("alice")});
    FakeMainFormHost host;
    TdmTormeli dm;
    QStringList problems;
    EXPECT_TRUE(dm.LoadMeteos(problems));
    EXPECT_TRUE(dm.LoadGlazings(problems));
    EXPECT_TRUE(dm.LoadWinDBs(problems));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_NE(dm.GetDefaultMeteo(), nullptr);
    // The id is compared without braces and in capitals, so the way it is written in the file does
    // not matter.
    EXPECT_EQ(dm.GetDefaultMeteo()->MeteoId().toUpper().remove('{').remove('}'),
              "26349B37-FEE1-47A4-8C62-FEC7DEE360A9");
    EXPECT_GT(dm.GlazingList()->Count(), 0);
    EXPECT_EQ(dm.WinDBList()->count(), 1);
}

TEST(DefaultCalcOptions, StoredUnlessReadOnlyAndReadBackWithCondensation)
{
    CoreTestFolders f;
    {
        // The inner block destroys this module before the next one is built, so the value read
        // further down can come only from what was stored.
        TdmTormeli dm;
        dm.LoadPirdOptions();
        TPirdCalcOptions opts = dm.DefaultPIRDopts();
        EXPECT_TRUE(opts.EnableCondensationCalc);
        opts.TiConst = 21.5;
        dm.updateDefaultPirdOptions(opts);
        EXPECT_DOUBLE_EQ(dm.DefaultPIRDopts().TiConst, 21.5);

        TPirdCalcOptions locked = opts;
        locked.TiConst = 99;
        // With the read-only option in the set the update is ignored completely: 99 reaches
        // neither the running defaults nor the stored file.
        locked.options.insert(TPirdcalcOptOpt::pirdOOpt_readonly);
        dm.updateDefaultPirdOptions(locked);
        EXPECT_DOUBLE_EQ(dm.DefaultPIRDopts().TiConst, 21.5);
    }
    TdmTormeli dm;
    dm.LoadPirdOptions();
    EXPECT_DOUBLE_EQ(dm.DefaultPIRDopts().TiConst, 21.5);
    EXPECT_TRUE(dm.DefaultPIRDopts().EnableCondensationCalc);
}

// ---- first run of a new build ------------------------------------------------

class FirstRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Dm = std::make_unique<TdmTormeli>();
        // The path is asked from the material list and not spelled out, so the test looks at the
        // same file the module would delete.
        ProjDB = Dm->MaterialList()->MatDBProjFileName();
    }
    void PutProjectsLibrary() { F.Write(ProjDB, "project materials"); }
    // A missing key gives -1, which cannot be confused with a recorded build.
    int StoredBuild() { return ReadUserOptionInt("info", "LastBuildRun", -1); }

    CoreTestFolders F;
    std::unique_ptr<TdmTormeli> Dm;
    QString ProjDB;
};

TEST_F(FirstRunTest, OldOrMissingBuildDeletesTheProjectsLibraryOnce)
{
    ASSERT_TRUE(ProjDB.startsWith(F.User() + "customdata/")) << ProjDB.toStdString();
    struct Row {
        QByteArray stored; // empty: no key
        bool deleted;
    };
    // The limit lies between 94 and 95: a stored build below 95 deletes the library, 95 and above
    // keep it. A missing key and an unreadable number both count as old.
    const Row rows[] = {{"", true}, {"94", true}, {"12", true}, {"95", false}, {"100", false}, {"x", true}};
    for (const Row &r : rows) {
        // The file is rewritten under a living module, so the stored build must be read at the
        // time of the call and not remembered from start-up.
        F.Write(F.User() + "Varnok.opt", r.stored.isEmpty() ? QByteArray("[info]\r\n")
                                                            : "[info]\r\nLastBuildRun=" + r.stored + "\r\n");
        PutProjectsLibrary();
        Dm->PerformActionsAtNewBuildFirstRun();
        EXPECT_EQ(!QFileInfo::exists(ProjDB), r.deleted) << r.stored.constData();
        // The current build, 100, is recorded in every row, even where nothing was deleted; that
        // is what keeps the deletion from being repeated.
        EXPECT_EQ(StoredBuild(), 100) << r.stored.constData();
    }
}

TEST_F(FirstRunTest, SecondStartDeletesNothing)
{
    PutProjectsLibrary();
    Dm->PerformActionsAtNewBuildFirstRun();
    EXPECT_FALSE(QFileInfo::exists(ProjDB));
    PutProjectsLibrary();
    // The first module is destroyed and a second one built on the same folders, as a restart would
    // do. The 100 recorded by the first run then protects the new library.
    Dm.reset();
    F.Install();
    Dm = std::make_unique<TdmTormeli>();
    Dm->PerformActionsAtNewBuildFirstRun();
    EXPECT_TRUE(QFileInfo::exists(ProjDB));
    EXPECT_EQ(StoredBuild(), 100);
}

TEST_F(FirstRunTest, UnwritableOptionsDeleteNothing)
{
    // The options file cannot be written (a folder stands in its place):
    // the run cannot be recorded, so the library must survive.
    QDir().mkpath(F.User() + "Varnok.opt");
    PutProjectsLibrary();
    Dm->PerformActionsAtNewBuildFirstRun();
    // If the library were deleted without a record, each later start would delete it again, along
    // with whatever the user had added since.
    EXPECT_TRUE(QFileInfo::exists(ProjDB));
}

// ---- the project-file association ----------------------------------------------

TEST(FilesAssociation, RegistersAndAsksBeforeTakingOver)
{
    CoreTestFolders f;
    ScratchXdg xdg(f.Tmp.path() + QStringLiteral("/xdg"));
    FakeMainFormHost host;
    TdmTormeli dm;
    // Reads the registration back from the system's side, so the checks do not rely on what the
    // module believes it has set.
    const auto registered = [] {
        QString type, command, description, icon;
        GetFileTypeRegistration("pird", false, type, command, description, icon);
        return std::pair(type, command);
    };

    // Nothing registered: taken without a question.
    dm.CheckFilesAssociation();
    EXPECT_TRUE(host.Dialogs.isEmpty());
    EXPECT_EQ(registered().first, "Varnok");
    EXPECT_EQ(registered().second, GetExeFileName());

    // Ours already: nothing asked, nothing changed.
    dm.CheckFilesAssociation();
    EXPECT_TRUE(host.Dialogs.isEmpty());

    // Another program's: asked; No keeps it, Yes takes it over.
    ASSERT_TRUE(RegisterFileType("pird", "Other", "/usr/bin/other", "", "", false));
    // One answer for each of the two calls below: the first refuses, the second accepts.
    host.DialogAnswers = {mrNo, mrYes};
    dm.CheckFilesAssociation();
    // Stops the test if no question came, since the next lines read the first dialog.
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtWarning);
    EXPECT_EQ(host.Dialogs[0].Buttons, mbYesNo);
    EXPECT_TRUE(host.Dialogs[0].Text.startsWith("Les fichiers .pird sont déjà associés a:\r\nOther\r\n"))
        << host.Dialogs[0].Text.toStdString();
    EXPECT_EQ(registered().first, "Other");
    dm.CheckFilesAssociation();
    // A refusal is not remembered: the next check asks again, and this time Yes makes the change.
    EXPECT_EQ(host.Dialogs.size(), 2);
    EXPECT_EQ(registered().first, "Varnok");
}

} // namespace
