// Folders and options files: precedence of the three places, the escape of
// values with line breaks, the versioned folders and the overrides of the
// program folder's options file.

#include "CoreTestFolders.h"

#include "core/Folders.h"
#include "core/OptionsFiles.h"

#include <gtest/gtest.h>

namespace
{

// Works on temporary folders that stand for the program, common and user places. The three helpers
// write raw text to Varnok.opt in each of them, so a test fixes exactly what is on disk, line ends
// and blanks included, before the functions read it.
class OptionsTest : public ::testing::Test
{
  protected:
    CoreTestFolders F{false};

    void WriteProgramOpt(const QByteArray &Text) { F.Write(F.Program + "Varnok.opt", Text); }
    void WriteCommonOpt(const QByteArray &Text) { F.Write(F.Common() + "Varnok.opt", Text); }
    void WriteUserOpt(const QByteArray &Text) { F.Write(F.User() + "Varnok.opt", Text); }
};

TEST_F(OptionsTest, ReadsUserThenCommonThenProgramFolder)
{
    // The three keys are spread so that each place has its turn: "all" stands in every file,
    // "appcommon" in two and "onlyapp" in the program folder alone.
    WriteProgramOpt("[s]\r\nall=app\r\nappcommon=app\r\nonlyapp=app\r\n");
    WriteCommonOpt("[s]\r\nall=common\r\nappcommon=common\r\n");
    WriteUserOpt("[s]\r\nall=\r\n");

    struct Row {
        const char *key;
        int mask;
        const char *expected;
    };
    // The mask says which files take part, while the order stays user, common, program. For "all",
    // leaving out the user file gives "common", and leaving out the common file too gives "app".
    // "onlyapp" falls back to the default once the program folder is masked out.
    const Row rows[] = {
        {"all", optMaskAll, ""}, // an existing empty value wins over the default
        {"all", optMaskApp | optMaskAppData, "common"},
        {"all", optMaskApp, "app"},
        {"appcommon", optMaskAll, "common"},
        {"onlyapp", optMaskAll, "app"},
        {"onlyapp", optMaskUser | optMaskAppData, "default"},
        {"missing", optMaskAll, "default"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ReadOptionString("s", r.key, "default", r.mask), QString::fromLatin1(r.expected))
            << r.key << " mask " << r.mask;
}

TEST_F(OptionsTest, IntegersAreTrimmedAndFallBackToTheDefault)
{
    // Blanks and tabs around 12 are dropped, "x12" is no number, and c is present but empty. For
    // integers an empty value gives the default 5, unlike strings, where an existing empty value
    // wins.
    WriteUserOpt("[s]\r\na= 12\t\r\nb=x12\r\nc=\r\n");
    EXPECT_EQ(ReadOptionInt("s", "a", 5, optMaskAll), 12);
    EXPECT_EQ(ReadOptionInt("s", "b", 5, optMaskAll), 5);
    EXPECT_EQ(ReadOptionInt("s", "c", 5, optMaskAll), 5);
    EXPECT_EQ(ReadUserOptionInt("s", "missing", 94), 94);
}

TEST_F(OptionsTest, ValueWithLineBreaksRoundTripsThroughTheEscape)
{
    // Mixes a CR LF pair, a lone line feed, both kinds of quotes, separators and a percent sign,
    // so that a loss of any of them shows in the comparison.
    const QString value = QStringLiteral("Rue du Lac 3\r\n1000 Lausanne; \"A\", 'B': 100%\nfin");
    ASSERT_TRUE(WriteOptionString(optLocation_user, "Adresse", "Adresse", false, value));
    EXPECT_EQ(ReadOptionString("Adresse", "Adresse", {}, optMaskAll), value);

    const QString file = QString::fromLatin1(F.Read(F.User() + "Varnok.opt"));
    // The companion key with the suffix _enc marks the value as escaped, and it tells the reader
    // to decode it.
    EXPECT_TRUE(file.contains("Adresse_enc=1"));
    // Takes the stored text after "Adresse=" up to the line end. The flag line does not match,
    // since "_enc" stands between the name and its equals sign.
    const QString line = file.section("Adresse=", 1).section("\r\n", 0, 0);
    EXPECT_FALSE(line.isEmpty());
    EXPECT_EQ(DecodeOptionValue(line), value);
    for (const QChar c : {QChar('\n'), QChar('"'), QChar('\''), QChar(','), QChar(':'), QChar(';')})
        EXPECT_FALSE(line.contains(c)) << line.toStdString();

    // A plain value written afterwards drops the flag again.
    ASSERT_TRUE(WriteOptionString(optLocation_user, "Adresse", "Adresse", false, "a%b"));
    EXPECT_EQ(ReadOptionString("Adresse", "Adresse", {}, optMaskAll), "a%b");
    EXPECT_FALSE(QString::fromLatin1(F.Read(F.User() + "Varnok.opt")).contains("Adresse_enc"));
}

TEST_F(OptionsTest, OnlyTheUserFileIsWritten)
{
    WriteProgramOpt("[s]\r\nk=app\r\n");
    // Writing to the program or common place is refused with a false result, and neither the value
    // nor the common file may change.
    EXPECT_FALSE(WriteOptionString(optLocation_App, "s", "k", false, "new"));
    EXPECT_FALSE(WriteOptionString(optLocation_AppData, "s", "k", false, "new"));
    EXPECT_EQ(ReadOptionString("s", "k", {}, optMaskAll), "app");
    EXPECT_FALSE(QFileInfo::exists(F.Common() + "Varnok.opt"));

    // Taking a key found only in the program folder's file: nothing there
    // is read or deleted.
    EXPECT_EQ(TakeOption(optLocation_user, "s", "k"), QString());
    EXPECT_EQ(ReadOptionString("s", "k", {}, optMaskAll), "app");

    // The line break forces the escaped form, so there are two entries to remove: k and k_enc.
    WriteOptionString(optLocation_user, "s", "k", false, "line1\nline2");
    EXPECT_EQ(TakeOption(optLocation_user, "s", "k"), "line1\nline2");
    // Once the user's entry is taken, the program folder's value shows through again.
    EXPECT_EQ(ReadOptionString("s", "k", {}, optMaskAll), "app");
    EXPECT_FALSE(QString::fromLatin1(F.Read(F.User() + "Varnok.opt")).contains("k_enc"));
}

TEST_F(OptionsTest, SectionComesFromTheFirstFileHoldingIt)
{
    WriteProgramOpt("[Reports]\r\npird=a,b\r\n");
    WriteUserOpt("[info]\r\nlang=de\r\n");
    QStringList lines;
    // The user file exists but holds no [Reports], so the search goes on to the program folder.
    ReadOptionSection("Reports", lines, optMaskAll);
    EXPECT_EQ(lines, QStringList{"pird=a,b"});
    WriteUserOpt("[Reports]\r\nindicator1=2\r\n");
    // The same list is passed again: its old content is replaced, and sections of several files
    // are not merged, so "pird=a,b" is gone as soon as the user file has the section.
    ReadOptionSection("Reports", lines, optMaskAll);
    EXPECT_EQ(lines, QStringList{"indicator1=2"});
}

TEST(LangIdFromText, CodesNumbersAndUnknown)
{
    struct Row {
        const char *text;
        int expected;
    };
    // Numbers 0 to 3 and the codes fr, de, en and it are accepted, whatever their case and
    // surrounding blanks. "4" is out of range and gives the -1 passed as fallback, as do unknown
    // and empty texts.
    const Row rows[] = {{"0", 0},    {"3", 3},  {"fr", 0},  {"de", 1}, {"EN", 2},
                        {" It ", 3}, {"4", -1}, {"xx", -1}, {"", -1}};
    for (const Row &r : rows)
        EXPECT_EQ(LangIdFromText(QString::fromLatin1(r.text), -1), r.expected) << r.text;
}

TEST_F(OptionsTest, DefaultFolders)
{
    EXPECT_EQ(AppFolder(), F.Program);
    EXPECT_EQ(UserDataFolder(), F.User());
    // The user's folder exists at this point although the test did not create it, in contrast to
    // the common one below.
    EXPECT_TRUE(QFileInfo(F.User()).isDir());
    EXPECT_EQ(CommonDataFolder(), F.Common());
    // The common folder is the administrator's: never created.
    EXPECT_FALSE(QFileInfo::exists(F.CommonRoot + "Varnok"));
    EXPECT_EQ(DataLocation(), optLocation_user);
    EXPECT_EQ(GetOptionsFilename(optLocation_user), F.User() + "Varnok.opt");
    EXPECT_EQ(GetLCAOptionsFilename(), F.User() + "Varnok.lca");
    EXPECT_EQ(GetAppStorageUserFilename(), F.User() + "Varnok.auto.opt");
    EXPECT_EQ(CustomerBmpFile(), F.User() + "customer.bmp");
    EXPECT_EQ(GetUserFolder("cache", false), F.User() + "cache/");

    EXPECT_EQ(GetLibraryFolder(libfolder_CLM), F.Program + "CLM/");
    EXPECT_EQ(GetLibraryFolder(libfolder_GLZ), F.Program + "GLZ/");
    EXPECT_EQ(GetLibraryFolder(libfolder_WINDB), F.Program + "winDB/");
    EXPECT_EQ(GetLibraryFolder(libfolder_MCT), F.Program + "MCT/");
    // The four custom libraries share one folder, and the MCT cache is a subfolder of it.
    const QString custom = F.User() + "customdata/";
    EXPECT_EQ(GetLibraryFolder(libfolder_custCLM), custom);
    EXPECT_EQ(GetLibraryFolder(libfolder_custMCT), custom);
    EXPECT_EQ(GetLibraryFolder(libfolder_custGLZ), custom);
    EXPECT_EQ(GetLibraryFolder(libfolder_custWINDB), custom);
    EXPECT_EQ(GetLibraryFolder(libfolder_cacheMCT), custom + "cache/");

    // The projects folder: a writable default in the user's data, unless
    // the options name one.
    EXPECT_EQ(GetProjectsFolder(true), F.UserRoot + "Varnok/projects/");
    EXPECT_TRUE(QFileInfo(F.UserRoot + "Varnok/projects").isDir());
    WriteCommonOpt("[info]\r\nprojects=/srv/projets\r\n");
    // The option has no final slash, yet the result has one, so callers can append a file name
    // directly.
    EXPECT_EQ(GetProjectsFolder(false), "/srv/projets/");
}

TEST_F(OptionsTest, LibraryFoldersFollowTheCaseOfExistingFolders)
{
    QDir().mkpath(F.Program + "clm");
    QDir().mkpath(F.Program + "WinDb");
    // Installed after the folders are made, so that the lookup meets "clm" and "WinDb" and returns
    // these spellings instead of its own "CLM" and "winDB".
    F.Install();
    EXPECT_EQ(GetLibraryFolder(libfolder_CLM), F.Program + "clm/");
    EXPECT_EQ(GetLibraryFolder(libfolder_WINDB), F.Program + "WinDb/");
}

TEST_F(OptionsTest, ProgramFolderOverridesWithUserName)
{
    const QString base = F.Tmp.path();
    // The placeholder is written in three different cases and one path has blanks around it, so
    // the tests below also cover replacement without regard to case and trimming.
    WriteProgramOpt(("[info]\r\nCustomUserPath= " + base + "/home/%USERNAME%/ \r\nCustomDataPath=" + base +
                     "/srv/%UserName%_\r\nCustomBmpPath=" + base + "/logos/%username%.bmp\r\nCustomMctPath=" +
                     base + "/mct/%username%\r\nCustomDataLocation=APPDATA\r\n")
                        .toUtf8());
    F.Install(QStringLiteral("bob"));
    EXPECT_EQ(UserDataFolder(), base + "/home/bob/Varnok/4/");
    // The value is used as a prefix: "/srv/%UserName%_" becomes "/srv/bob_" and "Varnok/4/" is
    // joined to it with no slash between. For the MCT path a slash is added, giving
    // "/mct/bob/MCT/".
    EXPECT_EQ(CommonDataFolder(), base + "/srv/bob_Varnok/4/");
    EXPECT_EQ(CustomerBmpFile(), base + "/logos/bob.bmp");
    EXPECT_EQ(MctFolder(), base + "/mct/bob/MCT/");
    EXPECT_EQ(DataLocation(), optLocation_AppData);
    // With the data location set to APPDATA, the custom climate folder moves to the common data.
    EXPECT_EQ(GetLibraryFolder(libfolder_custCLM), base + "/srv/bob_Varnok/4/customdata/");
    // Custom glazings and windows products stay with the user.
    EXPECT_EQ(GetLibraryFolder(libfolder_custGLZ), base + "/home/bob/Varnok/4/customdata/");
}

TEST_F(OptionsTest, DataLocationAppUsesTheProgramFolders)
{
    WriteProgramOpt("[info]\r\nCustomDataLocation=app\r\n");
    F.Install();
    EXPECT_EQ(DataLocation(), optLocation_App);
    // For the location "app" the custom folders are the program's own CLM and MCT, without a
    // customdata level.
    EXPECT_EQ(GetLibraryFolder(libfolder_custCLM), F.Program + "CLM/");
    EXPECT_EQ(GetLibraryFolder(libfolder_custMCT), F.Program + "MCT/");
    EXPECT_EQ(GetLibraryFolder(libfolder_cacheMCT), F.Program + "MCT/cache/");
}

TEST_F(OptionsTest, OverridesAreReadOnlyFromTheProgramFolder)
{
    // A user or common file must not be able to move the data folders, so the same keys are
    // ignored there and the defaults remain.
    WriteUserOpt("[info]\r\nCustomDataLocation=app\r\nCustomUserPath=/elsewhere/\r\n");
    WriteCommonOpt("[info]\r\nCustomDataLocation=app\r\n");
    F.Install();
    EXPECT_EQ(DataLocation(), optLocation_user);
    EXPECT_EQ(UserDataFolder(), F.User());
}

TEST_F(OptionsTest, NewVersionFolderIsSeededFromTheNewestOlderOne)
{
    const QString base = F.UserRoot + "Varnok/";
    // Versions 3 and 2 both exist with different languages, so reading "it" afterwards shows that
    // the newest older folder was the source.
    F.Write(base + "3/Varnok.opt", "[info]\r\nlang=it\r\n");
    F.Write(base + "3/customdata/MaterialsDBCustom.cel", "cel");
    F.Write(base + "2/Varnok.opt", "[info]\r\nlang=de\r\n");
    F.Install();
    EXPECT_EQ(ReadOptionString("info", "lang", {}, optMaskUser), "it");
    // Subfolders are copied along with the options file, so the user's own materials survive the
    // change of version.
    EXPECT_EQ(F.Read(F.User() + "customdata/MaterialsDBCustom.cel"), "cel");
    // The older folder is copied, not moved, and stays usable by the older program.
    EXPECT_TRUE(QFileInfo::exists(base + "3/Varnok.opt"));

    // Once it exists it is left alone.
    WriteOptionString(optLocation_user, "info", "lang", false, "fr");
    // Folder 4 exists now, so this second start must not copy again: "fr" would otherwise turn
    // back into "it".
    F.Install();
    EXPECT_EQ(ReadOptionString("info", "lang", {}, optMaskUser), "fr");
}

TEST_F(OptionsTest, NoOlderVersionLeavesTheNewFolderEmpty)
{
    EXPECT_EQ(UserDataFolder(), F.User());
    EXPECT_TRUE(QDir(F.User()).isEmpty());
}

} // namespace
