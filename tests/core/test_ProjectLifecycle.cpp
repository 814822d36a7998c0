// The open project's life in the data module: new, open, save with its
// backups, close with the save question, and the services around them.

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "support/TormeliTestModule.h"

#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// The reference project that the tests read. Those that change or overwrite it work on a copy in
// the temporary folder, so this file stays as it is.
const QString kWorked = TestDataPath("pird/worked.pird");

// Creates a fresh data module for each test beside a fake main window, host. The fake records each
// refresh in Calls and each message in Dialogs, and takes its replies from DialogAnswers. The
// tests therefore judge the module by the project it holds, the files it leaves in the temporary
// folder and what it asked of the window.
class ProjectLifecycleTest : public TormeliTestModule
{
  protected:
    void SetUp() override { MakeModule(false); }

    // A saved project file of the given format and program version.
    QString OlderProjectFile(const QString &name, int fileVersion, const QString &progVersion)
    {
        QByteArray bytes = ReadAll(kWorked);
        // Replacing works on the exact header text of the worked file. If that text changed there,
        // nothing would be replaced and the copy would silently keep the current versions, so the
        // two must be kept in step.
        bytes.replace("PRG_VERSION=4.0 (build 123)", "PRG_VERSION=" + progVersion.toLatin1());
        bytes.replace("FILE_VERSION=8", "FILE_VERSION=" + QByteArray::number(fileVersion));
        const QString file = TmpFile(name);
        WriteAll(file, bytes);
        return file;
    }

    bool ProjectDropped() const { return dm->project() == nullptr; }
};

} // namespace

TEST_F(ProjectLifecycleTest, NewProjectReplacesTheOldOneAndRefreshesTheWindow)
{
    // With no file opened yet there is no folder to suggest to a dialog.
    EXPECT_TRUE(dm->ProjectDialogFolder().isEmpty());
    TPirdProject *first = dm->NewProject(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dm->project(), first);
    EXPECT_EQ(host.Calls,
              (QStringList{"UpdateFormData", "updateInspector", "UpdateFormData", "updateInspector"}))
        << "one refresh for the close, one for the new project";
    // No file was read, which -1 and the empty program version stand for. Saving sets real values,
    // as the tests further down show.
    EXPECT_EQ(dm->GetReadingFileVersion(), -1);
    EXPECT_TRUE(dm->GetReadingProgVersion().isEmpty());
    EXPECT_TRUE(dm->GetCurrentFileName().isEmpty());

    first->SetModified();
    // Without npoCheckForSave nobody is asked.
    TPirdProject *second = dm->NewProject(0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(host.Dialogs.isEmpty());
}

// One row per way the save question can go.
TEST_F(ProjectLifecycleTest, CloseAsksBeforeDroppingAModifiedProject)
{
    // Each row fixes the option, the state of the project and the user's reply, then says whether
    // CloseProject succeeds and whether it asked at all.
    struct Row {
        const char *name;
        bool warnOption;
        bool modified;
        int answer;        // to the question; mrNone when none is expected
        bool saveSucceeds; // what the window's save command does
        bool expectedResult;
        bool expectQuestion;
    };
    const Row rows[] = {
        {"unmodified", true, false, mrNone, false, true, false},
        {"option unchecked", false, true, mrNone, false, true, false},
        {"No drops it", true, true, mrNo, false, true, true},
        {"Cancel keeps it", true, true, mrCancel, false, false, true},
        {"Yes and saved", true, true, mrYes, true, true, true},
        {"Yes but the save dialog cancelled", true, true, mrYes, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fake for each row removes the calls, dialogs and unused answers of the row before.
        host = FakeMainFormHost();
        host.WarnIfNotSaved = row.warnOption;
        // Rows that expect no question leave the answers empty, so nothing is prepared for a
        // dialog that should not appear.
        if (row.answer != mrNone)
            host.DialogAnswers = {row.answer};
        const QString file = TmpFile(QStringLiteral("close.pird"));
        // Plays the window's save command, which runs after a Yes. When it saves nothing, as after
        // a cancelled file dialog, CloseProject must answer false and keep the project, or the
        // user's work would be lost.
        host.OnFileSave = [&] {
            if (row.saveSucceeds)
                dm->SaveProject(file, 0);
        };
        TPirdProject *p = dm->NewProject(0);
        ASSERT_NE(p, nullptr);
        if (row.modified)
            p->SetModified();
        // NewProject has refreshed the window already; without this the search for updateInspector
        // below would find that older call.
        host.Calls.clear();

        EXPECT_EQ(dm->CloseProject(true), row.expectedResult);
        EXPECT_EQ(host.Dialogs.size(), row.expectQuestion ? 1 : 0);
        if (row.expectQuestion) {
            EXPECT_EQ(host.Dialogs[0].Text, QStringLiteral("Voulez-vous sauver votre projet"));
            EXPECT_EQ(host.Dialogs[0].Buttons, mbYesNoCancel);
        }
        if (row.expectedResult) {
            EXPECT_TRUE(ProjectDropped());
            EXPECT_TRUE(host.Calls.contains(QStringLiteral("updateInspector")));
        } else {
            EXPECT_EQ(dm->project(), p) << "the user kept the project";
            EXPECT_FALSE(host.Calls.contains(QStringLiteral("updateInspector")));
        }
        // Closes without asking, so that the rows where the user kept the project do not hand it
        // on to the next one.
        dm->CloseProject(false);
    }
}

TEST_F(ProjectLifecycleTest, CancelledQuestionKeepsTheProjectForNewAndOpen)
{
    TPirdProject *p = dm->NewProject(0);
    p->SetModified();
    // Two replies are queued, one for NewProject and one for LoadProject.
    host.DialogAnswers = {mrCancel, mrCancel};
    EXPECT_EQ(dm->NewProject(TdmTormeli::npoCheckForSave), nullptr);
    EXPECT_EQ(dm->project(), p);
    // LoadProject returns nothing, so a cancelled opening can be seen only from the project
    // pointer, which must still be p.
    dm->LoadProject(kWorked, true);
    EXPECT_EQ(dm->project(), p);
    // Each of the two calls asked exactly once.
    EXPECT_EQ(host.Dialogs.size(), 2);
}

TEST_F(ProjectLifecycleTest, OpenReadsTheFileAndReportsItsVersions)
{
    // The worked file has format 8 and program version 4.0 (build 123) in its header; both are
    // reported back below as they were read.
    dm->LoadProject(kWorked, true);
    ASSERT_NE(dm->project(), nullptr);
    EXPECT_EQ(dm->GetCurrentFileName(), kWorked);
    EXPECT_EQ(dm->GetCurrentFileNameName(), QStringLiteral("worked.pird"));
    EXPECT_EQ(dm->GetReadingFileVersion(), 8);
    EXPECT_EQ(dm->GetReadingProgVersion(), QStringLiteral("4.0 (build 123)"));
    EXPECT_EQ(dm->ProjectDialogFolder(), QFileInfo(kWorked).absolutePath());
    // Read as the current project: its LCA mode decided what was read.
    EXPECT_EQ(dm->project()->LCACalcNorm, TLCANorm::cnFreeCh);
    EXPECT_EQ(dm->project()->Content, TPirdContent::contBuilding);
    EXPECT_FALSE(dm->project()->GetModified());
    EXPECT_TRUE(host.Dialogs.isEmpty()) << "a clean file shows no warning";
    // Only the last two calls are compared, since refreshes made earlier in the opening do not
    // matter here.
    EXPECT_EQ(host.Calls.mid(host.Calls.size() - 2), (QStringList{"UpdateFormData", "updateInspector"}));
}

// A file that is there but fails while it is read (a name that gives no
// file is refused before, below).
TEST_F(ProjectLifecycleTest, AFileThatCannotBeReadLeavesNoProject)
{
    const QString truncated = TmpFile(QStringLiteral("truncated.pird"));
    WriteAll(truncated, ReadAll(kWorked).left(40)); // cut inside the header date
    for (const QString &file : {truncated}) {
        SCOPED_TRACE(qPrintable(file));
        dm->NewProject(0);
        // NewProject ends with updateInspector too, so the list is emptied to make sure that the
        // last call seen comes from LoadProject.
        host.Calls.clear();
        bool raised = false;
        try {
            dm->LoadProject(file, true);
        } catch (const std::exception &) {
            raised = true;
        }
        // Two outcomes are accepted for the cut file. Either it loads and there is a project, or
        // the reading throws, and then the old project must be gone and the window refreshed. What
        // must not happen is an exception that leaves a half-read project open.
        if (file == truncated && !raised) {
            // A bad date reads as no date: the truncated file may still load.
            EXPECT_NE(dm->project(), nullptr);
            continue;
        }
        EXPECT_TRUE(raised);
        EXPECT_TRUE(ProjectDropped());
        EXPECT_EQ(host.Calls.last(), QStringLiteral("updateInspector"))
            << "the window shows that nothing is open";
    }
}

// Refused before the save question: a file that is no project, a file gone,
// a folder named like a project. The open project, modified or not, stays
// as it was and nothing is closed.
TEST_F(ProjectLifecycleTest, AFileThatIsNoProjectIsRefusedAndTheOpenProjectStays)
{
    const QString notes = TmpFile(QStringLiteral("notes.pird"));
    WriteAll(notes, "Liste des courses\r\npain\r\n");
    const QString folder = TmpFile(QStringLiteral("dossier.pird"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each case pairs a path with the complete message expected for it, where %1 stands for that
    // path.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {notes, QStringLiteral("Le fichier \"%1\" n'est pas un fichier de projet : il n'a pas été ouvert.")},
        {TmpFile(QStringLiteral("missing.pird")),
         QStringLiteral("Le fichier \"%1\" n'existe pas (ou plus) : il n'a pas été ouvert.")},
        {folder,
         QStringLiteral("\"%1\" est un dossier et non un fichier de projet : il n'a pas été ouvert.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.file));
        // A new project for each case; the modified one of the case before is replaced without a
        // question because no flag is passed.
        TPirdProject *p = dm->NewProject(0);
        // Modified on purpose: if the save question came before the check of the file, it would
        // show up in host.Dialogs.
        p->SetModified();
        host.Calls.clear();
        try {
            dm->LoadProject(c.file, true);
            // Reached only when LoadProject did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "the file was opened";
        } catch (const EAppError &e) {
            EXPECT_EQ(ExceptionText(e), c.message.arg(c.file));
        }
        // The same object as before, not merely some project, and still marked as modified.
        EXPECT_EQ(dm->project(), p);
        EXPECT_TRUE(p->GetModified());
        EXPECT_TRUE(host.Dialogs.isEmpty()) << "nobody is asked to save";
        EXPECT_TRUE(host.Calls.isEmpty()) << "the window is not refreshed";
    }
}

TEST_F(ProjectLifecycleTest, ACutFileOpensWithAWarningNamingIt)
{
    const QByteArray whole = ReadAll(kWorked);
    const QString file = TmpFile(QStringLiteral("cut.pird"));
    // Cuts just before the last END, so the content is there and the closing mark is missing. Such
    // a file is opened, flagged by FileIncomplete and announced in one warning, not refused.
    WriteAll(file, whole.left(whole.lastIndexOf("END")));
    dm->LoadProject(file, true);
    ASSERT_NE(dm->project(), nullptr);
    EXPECT_TRUE(dm->project()->FileIncomplete);
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtWarning);
    EXPECT_TRUE(host.Dialogs[0].Text.startsWith(QStringLiteral("Le fichier \"") + file +
                                                QStringLiteral("\" est incomplet")))
        << qPrintable(host.Dialogs[0].Text);
    EXPECT_TRUE(host.Dialogs[0].Text.contains(QStringLiteral("seul ce qui a été lu sera écrit")));

    // The whole file says nothing.
    host.Dialogs.clear();
    dm->LoadProject(kWorked, true);
    EXPECT_FALSE(dm->project()->FileIncomplete);
    EXPECT_TRUE(host.Dialogs.isEmpty());
}

TEST_F(ProjectLifecycleTest, WarningsOfTheReadingAreShownOnce)
{
    QByteArray bytes = ReadAll(kWorked);
    const QByteArray good = "areas                  = 200 0";
    // Without this check a changed spacing in the worked file would make the replacement do
    // nothing, and the test would then fail for the wrong reason.
    ASSERT_TRUE(bytes.contains(good));
    // "2x0" is no number. The reader goes on, the project opens, and the warning must quote the
    // bad text so that the user can find it.
    bytes.replace(good, "areas                  = 2x0 0");
    const QString file = TmpFile(QStringLiteral("warned.pird"));
    WriteAll(file, bytes);

    dm->LoadProject(file, true);
    ASSERT_NE(dm->project(), nullptr);
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtWarning);
    EXPECT_TRUE(host.Dialogs[0].Text.contains(QStringLiteral("2x0"))) << qPrintable(host.Dialogs[0].Text);
}

TEST_F(ProjectLifecycleTest, SavingANewProjectMakesNoBackup)
{
    TPirdProject *p = dm->NewProject(0);
    p->SetModified();
    const QString file = TmpFile(QStringLiteral("new.pird"));
    // The target does not exist yet, so there is nothing to keep a copy of.
    dm->SaveProject(file, TdmTormeli::psa_checklastwrite);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(TdmTormeli::BakFileName(file)));
    // Listing the folder also rules out temporary files and version backups, not only the .bak
    // file.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("new.pird")});
    EXPECT_FALSE(p->GetModified());
    EXPECT_EQ(dm->GetCurrentFileName(), file);
    // Saving changes the reading version from the -1 of a new project to 8. From then on the file
    // counts as written by this program, which is why later saves make no version backup.
    EXPECT_EQ(dm->GetReadingFileVersion(), 8);
}

TEST_F(ProjectLifecycleTest, SavingTwiceKeepsTheFirstFileAsBak)
{
    TPirdProject *p = dm->NewProject(0);
    const QString file = TmpFile(QStringLiteral("twice.pird"));
    p->CommentTitle0 = QStringLiteral("first");
    dm->SaveProject(file, 0);
    // The bytes of the first save are kept for comparison, as the second save replaces the file
    // and moves this content to the backup.
    const QByteArray first = ReadAll(file);
    p->CommentTitle0 = QStringLiteral("second");
    dm->SaveProject(file, 0);

    // The extension is replaced, not extended: twice.pird gives twice.bak.
    EXPECT_EQ(TdmTormeli::BakFileName(file), TmpFile(QStringLiteral("twice.bak")));
    EXPECT_EQ(ReadAll(TdmTormeli::BakFileName(file)), first);
    EXPECT_TRUE(ReadAll(file).contains("second"));
    // The file was written by this program in the current format: no
    // version backup.
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*.bak")}, QDir::Files),
              QStringList{QStringLiteral("twice.bak")});
}

TEST_F(ProjectLifecycleTest, OverwritingAnOlderFormatKeepsAVersionBackup)
{
    // Format 7 is older than the 8 that the program writes, so saving over this file would destroy
    // the only copy in the old format.
    const QString file = OlderProjectFile(QStringLiteral("old.pird"), 7, QStringLiteral("3.9 (build 50)"));
    const QByteArray original = ReadAll(file);
    dm->LoadProject(file, true);
    ASSERT_EQ(dm->GetReadingFileVersion(), 7);

    dm->SaveProject(file, TdmTormeli::psa_checklastwrite);
    // The name is built from the base name, the format, the program version and .bak: "old", "7"
    // and "3.9 (build 50)" give "old.7.3.9 (build 50).bak".
    const QString versionBackup = TmpFile(QStringLiteral("old.7.3.9 (build 50).bak"));
    EXPECT_EQ(TdmTormeli::VersionBackupFileName(file, 7, QStringLiteral("3.9 (build 50)")), versionBackup);
    // Both backups hold the original after the first save. The plain .bak is replaced by the next
    // save, while the version backup is left alone and keeps the old format.
    EXPECT_EQ(ReadAll(versionBackup), original);
    EXPECT_EQ(ReadAll(TdmTormeli::BakFileName(file)), original);
    EXPECT_TRUE(ReadAll(file).contains("FILE_VERSION=8"));

    // Now the file is this program's: the next save leaves the version
    // backup alone.
    QFile::remove(versionBackup);
    dm->SaveProject(file, 0);
    EXPECT_FALSE(QFileInfo::exists(versionBackup));
}

TEST_F(ProjectLifecycleTest, AFileOfAnotherProgramVersionKeepsAVersionBackupToo)
{
    // The format is the current 8 and only the program version differs, which is enough for a
    // version backup.
    const QString file = OlderProjectFile(QStringLiteral("other.pird"), 8, QStringLiteral("3.2 (build 7)"));
    dm->LoadProject(file, true);
    dm->SaveProject(file, 0);
    EXPECT_TRUE(QFileInfo::exists(TmpFile(QStringLiteral("other.8.3.2 (build 7).bak"))));
}

// The program version in the name comes from the file read: it must never
// lead out of the project's folder nor make an odd name.
TEST_F(ProjectLifecycleTest, VersionBackupNameStaysInTheProjectFolder)
{
    const QString file = TmpFile(QStringLiteral("p.pird"));
    struct Row {
        QString version;
        QString expectedName;
    };
    // Slashes, backslashes and the characters : * ? < > | and double quotes are dropped, while
    // dots, blanks and brackets stay: "../x" becomes "..x" and the name "p.7...x.bak". A version
    // that ends up empty becomes "unknown". The longest text accepted has 64 characters; with 65
    // it is replaced by "unknown" and not shortened.
    const Row rows[] = {
        {QStringLiteral("../x"), QStringLiteral("p.7...x.bak")},
        {QStringLiteral("a/b"), QStringLiteral("p.7.ab.bak")},
        {QStringLiteral("a\\b:c*?<>|\"d"), QStringLiteral("p.7.abcd.bak")},
        {QString(), QStringLiteral("p.7.unknown.bak")},
        {QStringLiteral("///"), QStringLiteral("p.7.unknown.bak")},
        {QString(65, QLatin1Char('9')), QStringLiteral("p.7.unknown.bak")},
        {QString(64, QLatin1Char('9')),
         QStringLiteral("p.7.") + QString(64, QLatin1Char('9')) + QStringLiteral(".bak")},
        {QStringLiteral("4.0 (build 100)"), QStringLiteral("p.7.4.0 (build 100).bak")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.version));
        const QString name = TdmTormeli::VersionBackupFileName(file, 7, row.version);
        const QFileInfo info(name);
        EXPECT_EQ(info.fileName(), row.expectedName);
        // Comparing the folder as well as the name shows that no part of the version text acts as
        // a path.
        EXPECT_EQ(info.absolutePath(), QFileInfo(file).absolutePath());
    }

    // Through a save: a hostile version text in the file read.
    const QString hostile = OlderProjectFile(QStringLiteral("h.pird"), 7, QStringLiteral("../../evil"));
    dm->LoadProject(hostile, true);
    dm->SaveProject(hostile, 0);
    EXPECT_TRUE(QFileInfo::exists(TmpFile(QStringLiteral("h.7.....evil.bak"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(tmp.path()).absolutePath() + QStringLiteral("/evil.bak")));
}

TEST_F(ProjectLifecycleTest, AFailedWriteLeavesTheOldFileAnErrAndAMessage)
{
    TPirdProject *p = dm->NewProject(0);
    p->CommentTitle0 = QStringLiteral("never written");
    // Larger than the file buffer, so that the short write is seen at once.
    p->CommentContain0 = QString(40000, QLatin1Char('c'));
    // How long the file would be, and where the marker stands in it.
    const QString probe = TmpFile(QStringLiteral("probe.pird"));
    // A trial save under another name measures the file, so the limit below follows the real
    // content and needs no fixed number.
    dm->SaveProject(probe, 0);
    const QByteArray full = ReadAll(probe);
    const qsizetype marker = full.indexOf("never written");
    ASSERT_GT(marker, 0);
    // The limit will stand 100 bytes after the start of the marker. The file must be clearly
    // longer than that, or the save would fit and nothing would fail.
    ASSERT_GT(full.size(), marker + 200);
    // Removed so that the folder listing at the end shows only the files of the failed save. The
    // project still carries this name, as checked below.
    QFile::remove(probe);

    const QString file = TmpFile(QStringLiteral("full.pird"));
    // The old content is 45 bytes and the limit is above 100, so the backup of it can still be
    // written while the new file cannot.
    const QByteArray old = "# HEADING the previous file\r\nFILE_VERSION=8\r\n";
    WriteAll(file, old);
    // The trial save cleared the modified mark; it is set again to see whether the failed save
    // leaves it in place.
    p->SetModified();
    QString message;
    {
        // The limit lives in this block alone, so that it covers the save and not the checks after
        // it.
        const FileSizeLimit limit(rlim_t(marker + 100));
        try {
            dm->SaveProject(file, 0);
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
    }
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Votre fichier n'a pas été enregistré car une erreur est survenue "
                                          "lors de sa sauvegarde:\n")))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("full.pird"))) << "the writer's own message follows";

    // The old file survives because the new content does not go straight into the target; a save
    // that wrote over it would have left a cut file here.
    EXPECT_EQ(ReadAll(file), old) << "the target is untouched";
    EXPECT_EQ(ReadAll(TdmTormeli::BakFileName(file)), old);
    // The .err file keeps what was written before the failure. It starts like a project and
    // contains the marker, which lies before the limit, so part of the work can be recovered by
    // hand.
    const QByteArray err = ReadAll(TdmTormeli::ErrFileName(file));
    EXPECT_TRUE(err.startsWith("# HEADING"));
    EXPECT_TRUE(err.contains("never written"));
    EXPECT_TRUE(p->GetModified()) << "the project still asks to be saved";
    EXPECT_EQ(dm->GetCurrentFileName(), probe) << "the project keeps its name";
    EXPECT_EQ(
        QDir(tmp.path()).entryList(QDir::Files),
        (QStringList{QStringLiteral("full.bak"), QStringLiteral("full.err"), QStringLiteral("full.pird")}))
        << "no temporary file is left";
}

TEST_F(ProjectLifecycleTest, OverwriteCheckAsksWhenSomebodyElseWroteTheFile)
{
    const QString file = TmpFile(QStringLiteral("shared.pird"));
    WriteAll(file, ReadAll(kWorked));
    dm->LoadProject(file, true);
    ASSERT_TRUE(dm->project()->LastWriteDate.isValid());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Sets the time 90 seconds after the one remembered by the project, which looks like a
        // save by somebody else. The content is not touched.
        ASSERT_TRUE(
            f.setFileTime(dm->project()->LastWriteDate.addSecs(90), QFileDevice::FileModificationTime));
    }
    const QByteArray theirs = ReadAll(file);
    dm->project()->CommentTitle0 = QStringLiteral("mine");

    host.DialogAnswers = {mrNo};
    // A No ends the save with EAbort and not with an error message, and the file keeps its bytes.
    EXPECT_THROW(dm->SaveProject(file, TdmTormeli::psa_checklastwrite), EAbort);
    EXPECT_EQ(ReadAll(file), theirs);
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_TRUE(host.Dialogs[0].Text.startsWith(QStringLiteral("Le fichier a probablement été modifié")));

    // Without the option nobody is asked.
    dm->SaveProject(file, 0);
    EXPECT_EQ(host.Dialogs.size(), 1);
    EXPECT_TRUE(ReadAll(file).contains("mine"));

    // Yes overwrites.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(dm->project()->LastWriteDate.addSecs(-90), QFileDevice::FileModificationTime));
    }
    host.DialogAnswers = {mrYes};
    dm->project()->CommentTitle0 = QStringLiteral("mine again");
    dm->SaveProject(file, TdmTormeli::psa_checklastwrite);
    EXPECT_EQ(host.Dialogs.size(), 2);
    EXPECT_TRUE(ReadAll(file).contains("mine again"));
}

TEST_F(ProjectLifecycleTest, CharactersLostOnSaveAreShownOnce)
{
    TPirdProject *p = dm->NewProject(0);
    // Read back raw, so it cannot be escaped: outside Windows-1252 it is lost.
    p->PrepWorkShoring = QStringLiteral("Ж-42");
    dm->SaveProject(TmpFile(QStringLiteral("lost.pird")), 0);
    // The file is still saved; the loss is reported in a single warning that names the field
    // concerned.
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtWarning);
    EXPECT_TRUE(host.Dialogs[0].Text.contains(QStringLiteral("prepWorkShoring")))
        << qPrintable(host.Dialogs[0].Text);
}

TEST_F(ProjectLifecycleTest, ImportOfAnotherProjectReportsOrFails)
{
    dm->NewProject(0);
    TPirdProject *open = dm->project();
    // The messages of an import are dialogs, not exceptions: information when the file was read,
    // an error when it could not be opened.
    dm->ImportPIRDproject(kWorked);
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtInformation);
    EXPECT_TRUE(host.Dialogs[0].Text.endsWith(QStringLiteral("sur 1 lus.")))
        << qPrintable(host.Dialogs[0].Text);
    // A percent sign left in the text would be a placeholder that was not filled in.
    EXPECT_FALSE(host.Dialogs[0].Text.contains(QLatin1Char('%')));

    // LoadProject throws for a missing file, whereas the import shows the error itself and
    // returns, leaving the open project in place.
    dm->ImportPIRDproject(TmpFile(QStringLiteral("missing.pird")));
    ASSERT_EQ(host.Dialogs.size(), 2);
    EXPECT_EQ(host.Dialogs[1].DlgType, mtError);
    EXPECT_TRUE(
        host.Dialogs[1].Text.startsWith(QStringLiteral("Erreur lors de l'ouverture de votre projet:\n")));
    EXPECT_EQ(dm->project(), open) << "the open project is not touched";
}

TEST_F(ProjectLifecycleTest, ImportOfTheOlderToolOpensItsProject)
{
    dm->ImportOstrelProject(TestDataPath("pirdimport/house.xml"));
    ASSERT_NE(dm->project(), nullptr);
    EXPECT_EQ(dm->project()->LCACalcNorm, TLCANorm::cnFreeCh);
    EXPECT_EQ(dm->project()->ItemsCount(), 5);
    EXPECT_EQ(host.Calls.last(), QStringLiteral("updateInspector"));

    // Nothing to import: the message of a damaged project, and no project.
    QString message;
    try {
        // Unlike LoadProject with a file that is no project, this import drops the open project
        // even when the source is missing.
        dm->ImportOstrelProject(TmpFile(QStringLiteral("missing.xml")));
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(message, QStringLiteral("Le fichier du projet est abîmé."));
    EXPECT_TRUE(ProjectDropped());
    EXPECT_THROW(dm->ImportOstrelProject(TestDataPath("pirdimport/broken.xml")), std::exception);
    EXPECT_TRUE(ProjectDropped());
}

TEST_F(ProjectLifecycleTest, IniBlockReaderStopsAtEndOrBegin)
{
    // Blanks around name and value are removed, a line without an equals sign is skipped, and End
    // is recognised in any case. "b=  two words " becomes "b=two words", with the inner blank
    // kept.
    TPirdFileReader lowerEnd(QStringList{"  a = 1", "\tno equals sign", " b=  two words ", "end", "c=3"});
    EXPECT_EQ(TdmTormeli::ReadIniBlockFromProjectfile(lowerEnd, QStringLiteral("=")),
              (QStringList{"a=1", "b=two words"}));
    // The End line itself is consumed, so the reader stands on the line after the block.
    EXPECT_EQ(lowerEnd.ReadLine(), QStringLiteral("c=3"));

    // The end of the text closes a block as well. The second argument is the separator put into
    // the result, not the one looked for: "y = 2" with "|" gives "y|2".
    TPirdFileReader noEnd(QStringList{"x=1", "y = 2"});
    EXPECT_EQ(TdmTormeli::ReadIniBlockFromProjectfile(noEnd, QStringLiteral("|")),
              (QStringList{"x|1", "y|2"}));

    TPirdFileReader nested(QStringList{"x=1", "  Begin PirdCalcOptions", "y=2"});
    // Starts with an old value to show that the reader sets next in both outcomes: the name after
    // Begin when a nested block follows, and an empty text after End.
    QString next = QStringLiteral("stale");
    EXPECT_EQ(TdmTormeli::ReadIniBlockFromProjectfileUntilNextBeginOrEnd(nested, next, QStringLiteral("=")),
              QStringList{"x=1"});
    EXPECT_EQ(next, QStringLiteral("PirdCalcOptions"));
    TPirdFileReader ended(QStringList{"x=1", "END"});
    EXPECT_TRUE(
        TdmTormeli::ReadIniBlockFromProjectfileUntilNextBeginOrEnd(ended, next, QStringLiteral("=")).size() ==
        1);
    EXPECT_TRUE(next.isEmpty());
}

TEST_F(ProjectLifecycleTest, AddressAndCommentBlocksRoundTripThroughTheUserOptions)
{
    TAdresseBlock a;
    a.company = QStringLiteral("Bureau Étoile");
    a.firstlastname = QStringLiteral("Anne Martin");
    a.tel = QStringLiteral("+41 21 000 00 00");
    a.EMail = QStringLiteral("anne@example.org");
    // The line break makes this field go through the escape of the options file on its way out and
    // back.
    a.anAdresse = QStringLiteral("Rue du Lac 1\nCase postale 7");
    a.city = QStringLiteral("Lausanne");
    a.PostalCode = QStringLiteral("1000");
    a.LuxPassNummer = QStringLiteral("L-1");
    dm->SaveAdresseBlock(QStringLiteral("AuthorAddr"), a);
    TAdresseBlock back;
    // This field is not stored, so loading must empty it; otherwise the number of one person would
    // stay in the address of another.
    back.LuxPassNummer = QStringLiteral("stale");
    dm->LoadAdresseBlock(QStringLiteral("AuthorAddr"), back);
    TAdresseBlock expected = a;
    expected.LuxPassNummer.clear(); // never stored
    EXPECT_EQ(back, expected);
    // Reads one field on its own, which shows that the street text is stored under the name
    // Adresse of the block, line break included.
    EXPECT_EQ(dm->GetConfString(QStringLiteral("Adresse"), QString(), QStringLiteral("AuthorAddr")),
              a.anAdresse);
    TdmTormeli::ClearAdresseBlock(back);
    EXPECT_EQ(back, TAdresseBlock());

    dm->SaveCommentBlock(QStringLiteral("Comment0"),
                         TCommentBlock{QStringLiteral("Titre"), QStringLiteral("Texte")});
    TCommentBlock c;
    dm->LoadCommentBlock(QStringLiteral("Comment0"), c);
    EXPECT_EQ(c, (TCommentBlock{QStringLiteral("Titre"), QStringLiteral("Texte")}));
}

TEST_F(ProjectLifecycleTest, MaterialsDatabaseUseOfTheOpenProject)
{
    const QStringList used{QStringLiteral("0B7A6C2E-1111-4E2A-9C11-00000000C001")};
    // Without a project the answer is false even though the list passed contains the entry.
    EXPECT_FALSE(dm->DidCurrentProjectUseMatDB(used[0], &used)) << "no project";
    dm->NewProject(0);
    // The identifiers are compared without regard to case: the list has capitals and the question
    // is in small letters.
    EXPECT_TRUE(dm->DidCurrentProjectUseMatDB(used[0].toLower(), &used));
    EXPECT_FALSE(dm->DidCurrentProjectUseMatDB(QStringLiteral("other"), &used));
    // Without a list the identifiers used by the open project itself are searched, and an empty
    // project has none.
    EXPECT_FALSE(dm->DidCurrentProjectUseMatDB(used[0])) << "an empty project uses nothing";
}

// ---------------------------------------------------------------------------
// The shipped demonstration project through the whole lifecycle

namespace
{

// Adds the LCA reference data, the stations and the materials to the module, which the calculation
// of a real project needs. The global dmLCA points to the object held by lca, so it must be set
// before a project is opened and cleared before that object goes.
class SampleProjectLifecycleTest : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        // Comes first because the paths on the next lines are taken from AppFolder().
        MakeModule(true);
        lca = std::make_unique<TdmLCA>();
        lca->Init(AppFolder() + QStringLiteral("LCA/"), AppFolder() + QStringLiteral("predim/"));
        dmLCA = lca.get();
        QStringList comments;
        dm->LoadMeteos(comments);
        dm->LoadMaterials(comments);
    }
    void TearDown() override
    {
        dm.reset(); // the open project goes first
        // The pointer is cleared before the object behind it is destroyed, so that nothing can
        // reach it in between.
        dmLCA = nullptr;
        lca.reset();
        TormeliTestModule::TearDown();
    }

    // The project file without its write date, which follows the clock.
    static QByteArray WithoutWriteDate(QByteArray bytes)
    {
        // Removes the line from its key up to and including the line feed. Bytes without the key
        // come back unchanged.
        const qsizetype b = bytes.indexOf("WRITEN_DATE=");
        if (b >= 0)
            bytes.remove(b, bytes.indexOf('\n', b) - b + 1);
        return bytes;
    }

    std::unique_ptr<TdmLCA> lca;
};

} // namespace

TEST_F(SampleProjectLifecycleTest, OpensComputesSavesAndReopensEqual)
{
    const QString file = TmpFile(QStringLiteral("maison.pird"));
    // The test saves over the project, so it works on a copy and leaves the shipped example alone.
    ASSERT_TRUE(QFile::copy(AppDataPath("exemples/maison.pird"), file));

    dm->LoadProject(file, true);
    ASSERT_NE(dm->project(), nullptr);
    EXPECT_TRUE(host.Dialogs.isEmpty()) << qPrintable(host.Dialogs.value(0).Text);
    EXPECT_EQ(dm->LCAGetCalcNorm(), TLCANorm::cnFreeCh);
    EXPECT_EQ(dmLCA->norm(), TLCANorm::cnFreeCh) << "opening connects the reference data";
    // Every technical item is copied; only those of category 1 show.
    TMemTable *tecs = dm->mtAllTecs();
    ASSERT_NE(tecs, nullptr);
    // TotalRecordCount counts the records behind the filter too, while RecordCount counts those
    // that pass it. The first must match the reference table and the second is what the loop walks
    // through.
    EXPECT_EQ(tecs->TotalRecordCount(), dmLCA->mtTechnical()->TotalRecordCount());
    for (int i = 0; i < tecs->RecordCount(); ++i)
        EXPECT_EQ(tecs->RecordAt(i).AsString(QStringLiteral("category")), QStringLiteral("1"));
    const int shown = tecs->RecordCount();
    // A record added with category 1 must pass the filter at once, so the visible count grows by
    // one after Post.
    tecs->Append();
    tecs->FieldByName(QStringLiteral("category"))->SetAsString(QStringLiteral("1"));
    tecs->Post();
    EXPECT_EQ(tecs->RecordCount(), shown + 1);

    ASSERT_TRUE(dm->project()->CalcLCA(-1)) << qPrintable(dm->project()->LCABuilding.output.lcaError);
    // Held as a copy, because the project that owns the result is replaced when the file is opened
    // again.
    const TLCAOutput first = dm->project()->LCABuilding.output;
    // Guards the comparison below: two empty results would also be equal.
    EXPECT_GT(first.impTotal.items[0] + first.impTotal.items[1] + first.impTotal.items[2], 0.0);
    EXPECT_FALSE(dm->LCAMainImpactStr(first.impTotal, true, true).isEmpty());

    dm->SaveProject(file, TdmTormeli::psa_checklastwrite);
    const QByteArray saved = ReadAll(file);
    EXPECT_TRUE(QFileInfo::exists(TdmTormeli::BakFileName(file)));

    // The project was just saved, so opening the file again must bring neither a save question nor
    // a warning about its content.
    dm->LoadProject(file, true);
    ASSERT_NE(dm->project(), nullptr);
    EXPECT_TRUE(host.Dialogs.isEmpty());
    ASSERT_TRUE(dm->project()->CalcLCA(-1));
    const TLCAOutput second = dm->project()->LCABuilding.output;
    // Compares one indicator at a time before the whole result, so that a failure names the value
    // that changed.
    for (int i = 0; i < int(first.impTotal.items.size()); ++i)
        EXPECT_DOUBLE_EQ(second.impTotal.items[i], first.impTotal.items[i]) << "indicator " << i;
    EXPECT_TRUE(second == first) << "every result of the reopened project is the same";

    // Saved again unchanged, the file is the same.
    dm->SaveProject(file, TdmTormeli::psa_checklastwrite);
    // Reading and writing must be stable: a value rounded or reordered by one pass would show as a
    // difference between the two files.
    EXPECT_EQ(WithoutWriteDate(ReadAll(file)), WithoutWriteDate(saved));
    // No answer is prepared for a question; nothing has changed since the save, so the project
    // closes directly.
    EXPECT_TRUE(dm->CloseProject(true));
}
