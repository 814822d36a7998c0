/*
 * Checks file helpers against real files: text encoding and decoding, name checks, deletion,
 * backups, listing, copying, shell targets, version and user queries, and the registration of file
 * types on an XDG desktop. Tests that touch the disk use a fixture whose names are relative to a
 * temporary folder, so a typical case writes bytes, calls one helper and reads the bytes or
 * permissions back. The file type tests extend that fixture with a desktop object that redirects
 * user and machine folders into the same temporary tree. Two tests near the end depend on
 * QStandardPaths test mode being on already, and assert it before they ask for folders.
 */
#include "common/FileTypeRegistration.h"
#include "common/FileUtils.h"
#include "common/Win1252.h"
#include "support/TestSupport.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace
{

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder
// and no test sees files left by another.
class FileUtilsTest : public ::testing::Test
{
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString path(const QString &name) const { return tmp.filePath(name); }

    // Creates or truncates a file below the temporary folder. The return type has to be void
    // because ASSERT_TRUE leaves the function with a plain return. A failed open therefore ends
    // only this helper and marks the test as failed, while the calling test carries on.
    void write(const QString &name, const QByteArray &bytes) const
    {
        // Missing parent folders are created first, so a name such as "lib/sub.cel/x" is also the
        // way tests make a non-empty folder.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives the same empty array as an empty file, so tests that care
    // about absence use exists() instead.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }

    // Sets the permissions to read only for owner, group and others, dropping execute bits as well
    // as write bits.
    void setReadOnly(const QString &name) const
    {
        QFile::setPermissions(path(name), QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    bool isReadOnly(const QString &name) const
    {
        // Looks at the owner's write bit itself rather than asking whether this process could
        // write, so the answer doesn't depend on which user runs the tests.
        return !(QFile::permissions(path(name)) & QFileDevice::WriteOwner);
    }

    // Its destructor removes the folder with its contents, so the tests need no clean-up of their
    // own.
    QTemporaryDir tmp;
};

} // namespace

// ---------------------------------------------------------------------------
// Text files

TEST_F(FileUtilsTest, SaveTextToFileWritesTheEncodingAndItsPreamble)
{
    const QString text = QStringLiteral("Été €");
    struct Row {
        TTextEncoding encoding;
        bool withBOM;
        QByteArray bytes;
    };
    // The flag matters only for plain UTF8: ANSI has no preamble to write, the NoBOM encoding
    // ignores a true flag, and both UTF-16 forms write theirs even when it is false. The UTF-16
    // arrays need the explicit length because they contain zero bytes, at which a C string would
    // end: 2 preamble bytes plus 5 characters of 2 bytes make 12.
    const Row rows[] = {
        {TTextEncoding::Ansi, false, QByteArray("\xC9t\xE9 \x80")},
        {TTextEncoding::Ansi, true, QByteArray("\xC9t\xE9 \x80")},
        {TTextEncoding::UTF8, false, text.toUtf8()},
        {TTextEncoding::UTF8, true, QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {TUTF8EncodingNoBOM, true, text.toUtf8()},
        {TTextEncoding::UTF16LE, false, QByteArray("\xFF\xFE\xC9\x00t\x00\xE9\x00 \x00\xAC\x20", 12)},
        {TTextEncoding::UTF16BE, false, QByteArray("\xFE\xFF\x00\xC9\x00t\x00\xE9\x00 \x20\xAC", 12)},
    };
    int i = 0;
    for (const Row &r : rows) {
        // The counter moves on here, which is why the failure message below prints i - 1.
        const QString name = QStringLiteral("enc%1.txt").arg(i++);
        SaveTextToFile(path(name), text, r.encoding, r.withBOM);
        EXPECT_EQ(read(name), r.bytes) << "row " << i - 1;
    }
}

TEST_F(FileUtilsTest, ReadTextFileTakesTheEncodingFromTheBOM)
{
    // The clef lies outside the basic plane, so it takes a surrogate pair in UTF-16 and four bytes
    // in UTF-8. Decoding that handled single 16-bit units only would fail on it.
    const QString text = QStringLiteral("Zürich 𝄞 ok");
    struct Row {
        QByteArray bytes;
        QString expected;
    };
    // With default flags QStringEncoder writes no byte order mark, so the rows put it in front by
    // hand.
    QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
    // Two rows are edge cases: an empty file and a file holding nothing but a BOM both read as an
    // empty string. The mark must never show up as a character in the result.
    const Row rows[] = {
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text},
        {QByteArray("\xFF\xFE") + QByteArray(le.encode(text)), text},
        {QByteArray("\xFE\xFF") + QByteArray(be.encode(text)), text},
        // Without BOM the bytes are ANSI, even when they are UTF-8.
        {QByteArray("Z\xFCrich \x80"), QStringLiteral("Zürich €")},
        {QStringLiteral("é").toUtf8(), QStringLiteral("Ã©")},
        {QByteArray(), QString()},
        {QByteArray("\xEF\xBB\xBF"), QString()},
    };
    int i = 0;
    for (const Row &r : rows) {
        const QString name = QStringLiteral("read%1.txt").arg(i++);
        write(name, r.bytes);
        // A length of 0 means no limit.
        EXPECT_EQ(ReadTextFile(path(name), 0), r.expected) << "row " << i - 1;
    }
}

TEST_F(FileUtilsTest, ReadTextFileCutsToMaxLenCharacters)
{
    // The first five characters take two bytes each in UTF-8. A limit of 5 must return all five,
    // which is 10 bytes after the mark; cutting at 5 bytes would stop in the middle of the third
    // character.
    write(QStringLiteral("long.txt"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("éàüöçabcdef").toUtf8());
    EXPECT_EQ(ReadTextFile(path(QStringLiteral("long.txt")), 5), QStringLiteral("éàüöç"));
    EXPECT_EQ(ReadTextFile(path(QStringLiteral("long.txt")), 0), QStringLiteral("éàüöçabcdef"));
    // A limit beyond the end returns the whole text without padding, and a negative one behaves
    // like 0.
    EXPECT_EQ(ReadTextFile(path(QStringLiteral("long.txt")), 100), QStringLiteral("éàüöçabcdef"));
    EXPECT_EQ(ReadTextFile(path(QStringLiteral("long.txt")), -1), QStringLiteral("éàüöçabcdef"));
}

TEST_F(FileUtilsTest, ReadTextFileRaisesForMissingFilesAndFolders)
{
    // An absent file, an absent parent folder and a folder given as the file all raise the same
    // exception type, so callers need only one handler.
    EXPECT_THROW(ReadTextFile(path(QStringLiteral("missing.txt")), 0), EFileError);
    EXPECT_THROW(ReadTextFile(path(QStringLiteral("nofolder/missing.txt")), 0), EFileError);
    EXPECT_THROW(ReadTextFile(tmp.path(), 0), EFileError);
    // The throw itself is already checked above. This block only makes sure the message names the
    // file, since that is what a user gets to see.
    try {
        ReadTextFile(path(QStringLiteral("missing.txt")), 0);
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.txt")));
    }
}

TEST_F(FileUtilsTest, SaveTextToFileCreatesTheFolderAndReplacesTheFile)
{
    const QString name = QStringLiteral("a/b/c/out.txt");
    SaveTextToFile(path(name), QStringLiteral("first, longer text"), TTextEncoding::UTF8, false);
    EXPECT_EQ(read(name), QByteArray("first, longer text"));
    // The second text is shorter on purpose: if the file were overwritten without being truncated,
    // the tail of the first text would remain.
    SaveTextToFile(path(name), QStringLiteral("second"), TTextEncoding::UTF8, false);
    EXPECT_EQ(read(name), QByteArray("second"));
    // Characters outside the code page are lost in ANSI.
    SaveTextToFile(path(name), QStringLiteral("x→y"));
    // With the encoding left out the text is saved as ANSI, and the arrow, which has no code
    // there, becomes a question mark instead of raising an error.
    EXPECT_EQ(read(name), QByteArray("x?y"));
}

TEST_F(FileUtilsTest, TrySaveTextToFileTurnsTheErrorIntoItsMessage)
{
    // An empty string means success, so a caller tests the result with isEmpty() and shows it
    // otherwise.
    EXPECT_EQ(TrySaveTextToFile(path(QStringLiteral("ok.txt")), QStringLiteral("é"), TTextEncoding::UTF8),
              QString());
    EXPECT_EQ(read(QStringLiteral("ok.txt")), QStringLiteral("é").toUtf8()); // no BOM

    // A plain file where a folder is needed, and a folder where the file goes.
    write(QStringLiteral("plain"), "x");
    EXPECT_FALSE(
        TrySaveTextToFile(path(QStringLiteral("plain/sub/f.txt")), QStringLiteral("t"), TTextEncoding::Ansi)
            .isEmpty());
    QDir().mkpath(path(QStringLiteral("isdir")));
    EXPECT_FALSE(
        TrySaveTextToFile(path(QStringLiteral("isdir")), QStringLiteral("t"), TTextEncoding::Ansi).isEmpty());
    // The same target that gave a message above raises when saved through the throwing form.
    EXPECT_THROW(SaveTextToFile(path(QStringLiteral("isdir")), QStringLiteral("t")), EFileError);
}

// ---------------------------------------------------------------------------
// Files

TEST_F(FileUtilsTest, FileIsWritableAndForceDeleteFile)
{
    // The two helpers treat a missing file differently. It is not writable, even when the
    // read-only mark may be cleared, but deleting it succeeds, because the wanted state, no such
    // file, already holds. An empty name follows the same rule.
    EXPECT_FALSE(FileIsWritable(QString(), true));
    EXPECT_FALSE(FileIsWritable(path(QStringLiteral("missing")), true));
    EXPECT_TRUE(ForceDeleteFile(QString()));
    EXPECT_TRUE(ForceDeleteFile(path(QStringLiteral("missing"))));

    write(QStringLiteral("w.txt"), "w");
    EXPECT_TRUE(FileIsWritable(path(QStringLiteral("w.txt"))));

    write(QStringLiteral("ro.txt"), "r");
    setReadOnly(QStringLiteral("ro.txt"));
    // With false as the second argument the check leaves the file alone, so the mark is still
    // there afterwards. With true it is not a pure query: it removes the read-only mark and then
    // reports the file as writable.
    EXPECT_FALSE(FileIsWritable(path(QStringLiteral("ro.txt")), false));
    EXPECT_TRUE(isReadOnly(QStringLiteral("ro.txt")));
    EXPECT_TRUE(FileIsWritable(path(QStringLiteral("ro.txt")), true));
    EXPECT_FALSE(isReadOnly(QStringLiteral("ro.txt")));

    // The mark has to be set again because the check above removed it; otherwise the deletion
    // would not be tried on a read-only file.
    setReadOnly(QStringLiteral("ro.txt"));
    EXPECT_TRUE(ForceDeleteFile(path(QStringLiteral("ro.txt"))));
    EXPECT_FALSE(exists(QStringLiteral("ro.txt")));

    // A folder is not a file to delete.
    QDir().mkpath(path(QStringLiteral("folder")));
    EXPECT_FALSE(ForceDeleteFile(path(QStringLiteral("folder"))));
}

TEST(FileUtils, IsValidFileName)
{
    struct Row {
        const char *name;
        bool strict;
        bool valid;
    };
    // Strict mode adds one rule: no semicolon in the last part of the name. The part begins after
    // the last slash, backslash or colon, so "dir;x:file.txt" passes while "dir\fi;le.txt" fails.
    // The angle brackets, quote, square brackets and bar are refused without strict mode too, as
    // is an empty name.
    const Row rows[] = {
        {"", false, false},
        {"project.pird", false, true},
        {"C:\\data\\project.pird", true, true},
        {"a<b", false, false},
        {"a>b", false, false},
        {"a\"b", false, false},
        {"a[1]", false, false},
        {"a|b", false, false},
        {"a;b.txt", false, true},
        {"a;b.txt", true, false},
        {"dir;x\\file.txt", true, true},
        {"dir;x:file.txt", true, true},
        {"dir;x/file.txt", true, true},
        {"dir\\fi;le.txt", true, false},
        {"/home/u/fi;le", true, false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(IsValidFileName(QString::fromUtf8(r.name), r.strict), r.valid)
            << r.name << " strict=" << r.strict;
}

// The name must be a single entry directly below the folder. The backslash is refused like the
// slash, although Linux allows it in file names, while a name that merely starts with dots, such
// as "..hidden", is accepted.
TEST_F(FileUtilsTest, ResolveNameInFolderKeepsNamesInsideTheFolder)
{
    struct Row {
        const char *name;
        bool ok;
    };
    const Row rows[] = {
        {"file.txt", true}, {"..hidden", true}, {".profile", true}, {"", false},     {".", false},
        {"..", false},      {"../x", false},    {"a/b", false},     {"a\\b", false}, {"/etc/passwd", false},
    };
    for (const Row &r : rows) {
        // The output starts with a value of its own so that a refusal can be seen to clear it
        // rather than leave it alone.
        QString p = QStringLiteral("unchanged");
        EXPECT_EQ(ResolveNameInFolder(tmp.path(), QString::fromUtf8(r.name), p), r.ok) << r.name;
        if (r.ok)
            EXPECT_EQ(p, QDir(tmp.path()).filePath(QString::fromUtf8(r.name)));
        else
            EXPECT_TRUE(p.isEmpty());
    }
    QString p;
    // A zero character cannot come from the table, since fromUtf8 on a char pointer stops there,
    // so it is appended to the QString directly.
    EXPECT_FALSE(ResolveNameInFolder(tmp.path(), QStringLiteral("a") + QChar(u'\0'), p));

    // A link inside the folder that leads out of it.
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("escape"))));
    EXPECT_FALSE(ResolveNameInFolder(tmp.path(), QStringLiteral("escape"), p));
    write(QStringLiteral("target.txt"), "t");
    // Links are judged by where they lead, not refused as such: one that points to a file in the
    // same folder resolves.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target.txt")), path(QStringLiteral("inner"))));
    EXPECT_TRUE(ResolveNameInFolder(tmp.path(), QStringLiteral("inner"), p));
}

// ---------------------------------------------------------------------------
// Backups

TEST(FileUtils, BackupNames)
{
    // With bkChangeExt the backup extension replaces the last one; without the flag it is
    // appended, so "proj.pird" becomes "proj.pird.old". A dot in a folder name, as in "/d.x/proj",
    // doesn't count as the start of an extension.
    EXPECT_EQ(BackupFileName(QStringLiteral("/d/proj.pird"), QStringLiteral(".bak"), bkChangeExt),
              QStringLiteral("/d/proj.bak"));
    EXPECT_EQ(BackupFileName(QStringLiteral("/d/proj.pird"), QStringLiteral(".old"), 0),
              QStringLiteral("/d/proj.pird.old"));
    EXPECT_EQ(BackupFileName(QStringLiteral("/d.x/proj"), QStringLiteral(".bak"), bkChangeExt),
              QStringLiteral("/d.x/proj.bak"));
    // The generation number goes in front of the last extension, and at the end when the file name
    // has none.
    EXPECT_EQ(BackupGenerationName(QStringLiteral("/d/proj.bak"), 2), QStringLiteral("/d/proj.2.bak"));
    EXPECT_EQ(BackupGenerationName(QStringLiteral("/d/proj.pird.old"), 10),
              QStringLiteral("/d/proj.pird.10.old"));
    EXPECT_EQ(BackupGenerationName(QStringLiteral("/d.x/proj"), 3), QStringLiteral("/d.x/proj.3"));
}

// Three generations are kept. The old third one is dropped, "a.2.bak" becomes "a.3.bak", "a.bak"
// becomes "a.2.bak" and the file itself becomes "a.bak". Each backup holds different text, so a
// wrong order of moves would show up as a lost or doubled content.
TEST_F(FileUtilsTest, MoveFileToBackupShiftsTheGenerations)
{
    write(QStringLiteral("a.txt"), "current");
    write(QStringLiteral("a.bak"), "backup1");
    write(QStringLiteral("a.2.bak"), "backup2");
    write(QStringLiteral("a.3.bak"), "backup3");
    // Both the generation to be dropped and the file to be moved are read-only, and neither may
    // stop the shift.
    setReadOnly(QStringLiteral("a.3.bak"));
    setReadOnly(QStringLiteral("a.txt"));

    // The blanks in front of the path are trimmed before it is used, and the result is the name of
    // the newest backup.
    EXPECT_EQ(MoveFileToBackup(QStringLiteral("  ") + path(QStringLiteral("a.txt")), QStringLiteral(".bak"),
                               bkChangeExt, 3),
              path(QStringLiteral("a.bak")));
    EXPECT_FALSE(exists(QStringLiteral("a.txt")));
    EXPECT_EQ(read(QStringLiteral("a.bak")), QByteArray("current"));
    EXPECT_FALSE(isReadOnly(QStringLiteral("a.bak"))); // the moved file lost its read-only mark
    EXPECT_EQ(read(QStringLiteral("a.2.bak")), QByteArray("backup1"));
    EXPECT_EQ(read(QStringLiteral("a.3.bak")), QByteArray("backup2"));
    EXPECT_FALSE(exists(QStringLiteral("a.4.bak")));
}

TEST_F(FileUtilsTest, MoveFileToBackupWithGapsAndAppendedExtension)
{
    // Up to ten generations, only some of which exist.
    write(QStringLiteral("m.cel"), "v3");
    write(QStringLiteral("m.cel.old"), "v2");
    write(QStringLiteral("m.cel.3.old"), "v0");
    // Each existing generation moves up by exactly one and gaps are not closed: "v2" goes from the
    // first to the second and "v0" from the third to the fourth. Nothing was in the second place,
    // so the third is empty afterwards.
    MoveFileToBackup(path(QStringLiteral("m.cel")), QStringLiteral(".old"), 0, 10);
    EXPECT_EQ(read(QStringLiteral("m.cel.old")), QByteArray("v3"));
    EXPECT_EQ(read(QStringLiteral("m.cel.2.old")), QByteArray("v2"));
    EXPECT_FALSE(exists(QStringLiteral("m.cel.3.old")));
    EXPECT_EQ(read(QStringLiteral("m.cel.4.old")), QByteArray("v0"));
}

TEST_F(FileUtilsTest, MoveFileToBackupOfAMissingFileChangesNothing)
{
    write(QStringLiteral("x.bak"), "old backup");
    // The returned name is worked out from the arguments and doesn't prove that a backup exists.
    // Here the source is missing and the old backup is gone after the call, yet the name still
    // comes back.
    EXPECT_EQ(MoveFileToBackup(path(QStringLiteral("x.txt")), QStringLiteral(".bak"), bkChangeExt, 1),
              path(QStringLiteral("x.bak")));
    // With one generation the existing backup gives way even so.
    EXPECT_FALSE(exists(QStringLiteral("x.bak")));

    EXPECT_EQ(MoveFileToBackup(path(QStringLiteral("y.txt")), QStringLiteral(".bak"), bkChangeExt, 1),
              path(QStringLiteral("y.bak")));
    EXPECT_FALSE(exists(QStringLiteral("y.bak")));
    // A name made only of white space counts as empty and gives an empty result.
    EXPECT_EQ(MoveFileToBackup(QStringLiteral(" \t"), QStringLiteral(".bak"), 0, 3), QString());
}

TEST_F(FileUtilsTest, MoveFileToBackupRaisesUnlessAskedToSwallow)
{
    write(QStringLiteral("f.txt"), "data");
    // A non-empty folder under the backup name cannot be deleted.
    write(QStringLiteral("f.bak/inside"), "x");
    // The error comes before the source is touched, so a failed backup leaves the original with
    // its content.
    EXPECT_THROW(MoveFileToBackup(path(QStringLiteral("f.txt")), QStringLiteral(".bak"), bkChangeExt, 1),
                 EFileError);
    EXPECT_EQ(read(QStringLiteral("f.txt")), QByteArray("data"));
    // Swallowing the error changes only how it is reported: the file is still not moved, and the
    // backup name is returned as if it had been. A caller using this flag has to check the disk to
    // know the outcome.
    EXPECT_EQ(MoveFileToBackup(path(QStringLiteral("f.txt")), QStringLiteral(".bak"),
                               bkChangeExt | bkSwallowErrors, 1),
              path(QStringLiteral("f.bak")));
    EXPECT_EQ(read(QStringLiteral("f.txt")), QByteArray("data"));
}

TEST_F(FileUtilsTest, RestoreFileFromBackup)
{
    write(QStringLiteral("p.pird"), "broken");
    setReadOnly(QStringLiteral("p.pird"));
    write(QStringLiteral("p.pird.old"), "good");
    // Restoring moves the backup over the file, so the backup is used up, and a read-only mark on
    // the file being replaced doesn't block it. The result is the backup's name, not the name of
    // the restored file.
    EXPECT_EQ(RestoreFileFromBackup(path(QStringLiteral("p.pird")), QStringLiteral(".old"), 0),
              path(QStringLiteral("p.pird.old")));
    EXPECT_EQ(read(QStringLiteral("p.pird")), QByteArray("good"));
    EXPECT_FALSE(exists(QStringLiteral("p.pird.old")));

    // Without a backup the file stays.
    EXPECT_EQ(RestoreFileFromBackup(path(QStringLiteral("p.pird")), QStringLiteral(".bak"), bkChangeExt),
              path(QStringLiteral("p.bak")));
    EXPECT_EQ(read(QStringLiteral("p.pird")), QByteArray("good"));
    EXPECT_EQ(RestoreFileFromBackup(QString(), QStringLiteral(".bak"), 0), QString());

    // A folder in the file's place cannot give way.
    write(QStringLiteral("q/inside"), "x");
    write(QStringLiteral("q.bak"), "b");
    // The folder "q" is not empty and so cannot be removed to make room for "q.bak". As with the
    // move to a backup, bkSwallowErrors turns the exception into a normal return.
    EXPECT_THROW(RestoreFileFromBackup(path(QStringLiteral("q")), QStringLiteral(".bak"), 0), EFileError);
    EXPECT_NO_THROW(
        RestoreFileFromBackup(path(QStringLiteral("q")), QStringLiteral(".bak"), bkSwallowErrors));
}

// ---------------------------------------------------------------------------
// Listing and copying

TEST_F(FileUtilsTest, ListFilesAddsNewNamesOnly)
{
    write(QStringLiteral("lib/b.cel"), "");
    write(QStringLiteral("lib/A.CEL"), "");
    write(QStringLiteral("lib/c.txt"), "");
    write(QStringLiteral("lib/.hidden.cel"), "");
    write(QStringLiteral("lib/sub.cel/x"), "");
    write(QStringLiteral("lib/noext"), "");

    // The list already has "b.CEL", which stands for the "b.cel" on disk because names are
    // compared without regard to case. Only "A.CEL" is added, behind the existing entry, and it
    // matches the lower-case pattern for the same reason. The mask leaves out the hidden file and
    // the folder "sub.cel".
    QStringList list{QStringLiteral("b.CEL")};
    ListFiles(&list, path(QStringLiteral("lib/*.cel")), faAnyFile & ~faDirectory & ~faHidden);
    EXPECT_EQ(list, (QStringList{QStringLiteral("b.CEL"), QStringLiteral("A.CEL")}));

    QStringList all;
    // The pattern "*.*" matches every name, as on Windows, so "noext" is listed although it has no
    // dot. With faAnyFile hidden files and folders are included.
    ListFiles(&all, path(QStringLiteral("lib/*.*")), faAnyFile);
    EXPECT_EQ(all,
              (QStringList{QStringLiteral(".hidden.cel"), QStringLiteral("A.CEL"), QStringLiteral("b.cel"),
                           QStringLiteral("c.txt"), QStringLiteral("noext"), QStringLiteral("sub.cel")}));

    QStringList plain;
    // Attributes of 0 ask for ordinary files only, which removes both the hidden file and the
    // folder from the list above.
    ListFiles(&plain, path(QStringLiteral("lib/*.*")), 0);
    EXPECT_EQ(plain, (QStringList{QStringLiteral("A.CEL"), QStringLiteral("b.cel"), QStringLiteral("c.txt"),
                                  QStringLiteral("noext")}));

    ListFiles(nullptr, path(QStringLiteral("lib/*.*")), faAnyFile); // nothing happens
    QStringList none;
    // A folder that doesn't exist is treated as one without matches and raises nothing.
    ListFiles(&none, path(QStringLiteral("nofolder/*.*")), faAnyFile);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(FileUtilsTest, ShellCopyFilesCopiesIntoTheFolderAndKeepsExistingFiles)
{
    write(QStringLiteral("v3/a.ini"), "a3");
    write(QStringLiteral("v3/b.ini"), "b3");
    write(QStringLiteral("v3/sub/c.ini"), "c3");
    write(QStringLiteral("v4/b.ini"), "b4");

    // The wildcard copies subfolders too, and a file already in the target wins: "v4/b.ini" keeps
    // "b4" while the missing "a.ini" and "sub/c.ini" are filled in.
    ShellCopyFiles(nullptr, path(QStringLiteral("v3/*.*")), path(QStringLiteral("v4")));
    EXPECT_EQ(read(QStringLiteral("v4/a.ini")), QByteArray("a3"));
    EXPECT_EQ(read(QStringLiteral("v4/b.ini")), QByteArray("b4"));
    EXPECT_EQ(read(QStringLiteral("v4/sub/c.ini")), QByteArray("c3"));

    // For a single source without wildcards the target is the name of the new file, not a folder
    // to copy into.
    ShellCopyFiles(nullptr, path(QStringLiteral("v3/a.ini")), path(QStringLiteral("single.ini")));
    EXPECT_EQ(read(QStringLiteral("single.ini")), QByteArray("a3"));

    ShellCopyFiles(nullptr, path(QStringLiteral("v3/*.ini")), path(QStringLiteral("new/deep")));
    EXPECT_EQ(read(QStringLiteral("new/deep/b.ini")), QByteArray("b3"));

    // When nothing matches, the target folder must not be created either.
    ShellCopyFiles(nullptr, path(QStringLiteral("missing/*.*")), path(QStringLiteral("never")));
    EXPECT_FALSE(exists(QStringLiteral("never")));
}

// ---------------------------------------------------------------------------
// Shell

TEST_F(FileUtilsTest, ShellOpenOpensOnlyLinksFoldersAndDocuments)
{
    write(QStringLiteral("report.pdf"), "%PDF");
    write(QStringLiteral("tool"), "#!/bin/sh\n");
    // This file has no extension, so its execute bit is the only thing that marks it as a program.
    // "script.SH" below is the opposite case: it is never given the bit and is refused for its
    // extension, whatever the case of the letters.
    QFile::setPermissions(path(QStringLiteral("tool")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    write(QStringLiteral("launcher.desktop"), "[Desktop Entry]\n");
    write(QStringLiteral("script.SH"), "echo");

    struct Row {
        QString target;
        bool allowed;
    };
    // Links pass only with the http, https or mailto scheme, and a web address needs a host. Local
    // targets have to exist and may be folders or documents, but not programs or desktop entries.
    // A file URL is judged like the path it stands for, so writing a program's path as a URL
    // doesn't get it accepted.
    const Row rows[] = {
        {QStringLiteral("https://www.example.org/page?x=1"), true},
        {QStringLiteral("http://example.org"), true},
        {QStringLiteral("mailto:info@example.org"), true},
        {path(QStringLiteral("report.pdf")), true},
        {QUrl::fromLocalFile(path(QStringLiteral("report.pdf"))).toString(), true},
        {tmp.path(), true},
        {QString(), false},
        {QStringLiteral("http:///nohost"), false},
        {QStringLiteral("ftp://example.org/file"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("smb://server/share"), false},
        {path(QStringLiteral("missing.pdf")), false},
        {path(QStringLiteral("tool")), false},
        {path(QStringLiteral("launcher.desktop")), false},
        {path(QStringLiteral("script.SH")), false},
        {QUrl::fromLocalFile(path(QStringLiteral("tool"))).toString(), false},
    };
    // An empty URL is the refusal, so the test compares emptiness with the expected answer.
    for (const Row &r : rows)
        EXPECT_EQ(!ShellOpenTarget(r.target).isEmpty(), r.allowed) << r.target.toStdString();
    EXPECT_EQ(ShellOpenTarget(path(QStringLiteral("report.pdf"))),
              QUrl::fromLocalFile(path(QStringLiteral("report.pdf"))));

    // Without a GUI application nothing is opened, and nothing fails.
    ShellOpen(path(QStringLiteral("report.pdf")));
    EXPECT_FALSE(RunElevated(nullptr, path(QStringLiteral("tool")), QStringLiteral("/S")));
}

// ---------------------------------------------------------------------------
// Folders, names, versions and time

TEST(FileUtils, ProgramFileAndVersion)
{
    const QString exe = GetExeFileName();
    EXPECT_TRUE(QFileInfo(exe).isFile());
    // The folder comes with a trailing slash, so callers can append a file name directly.
    EXPECT_EQ(GetExeFolder(), QFileInfo(exe).absolutePath() + u'/');

    EXPECT_EQ(GetFileVersionStr(exe), QStringLiteral("%1.%2 (build %3)")
                                          .arg(VARNOK_VERSION_MAJOR)
                                          .arg(VARNOK_VERSION_MINOR)
                                          .arg(VARNOK_VERSION_PATCH));
    // Starting from -1, a value no version part has, shows that all three numbers are really
    // written.
    int major = -1, minor = -1, build = -1;
    GetFileVersion(exe, major, minor, build);
    EXPECT_EQ(major, VARNOK_VERSION_MAJOR);
    EXPECT_EQ(minor, VARNOK_VERSION_MINOR);
    EXPECT_EQ(build, VARNOK_VERSION_PATCH);

    // Other files carry no version.
    EXPECT_EQ(GetFileVersionStr(TestDataPath()), QString());
    EXPECT_EQ(GetFileVersionStr(QString()), QString());
    // When no version can be found the arguments keep what they held, so a caller must give them
    // sensible values beforehand.
    major = minor = build = -7;
    GetFileVersion(QStringLiteral("/nonexistent/file"), major, minor, build);
    EXPECT_EQ(major, -7);
    EXPECT_EQ(minor, -7);
    EXPECT_EQ(build, -7);
}

TEST(FileUtils, UserNames)
{
    const passwd *pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    // getpwuid returns a pointer to storage that a later lookup may overwrite, so the name is
    // copied before any helper gets the chance to make one.
    const QString login = QString::fromLocal8Bit(pw->pw_name);
    EXPECT_EQ(GetWindowsUserName(), login);
    EXPECT_TRUE(GetUserAndComputerName().startsWith(login + u'.'));
    // One character more than the login would be just the dot, so the size has to exceed that for
    // the computer name to be present.
    EXPECT_GT(GetUserAndComputerName().size(), login.size() + 1);

    const QString id = GetUserNameExText(NameUniqueId, 1024);
    // A unique id may not be available on every machine, so both outcomes are accepted. When there
    // is one it has 38 characters, and GetUserUniqueId drops the first and the last to leave 36.
    // Without one it falls back to the user and computer name.
    if (!id.isEmpty()) {
        EXPECT_EQ(id.size(), 38);
        EXPECT_EQ(id, GetUserNameExText(NameUniqueId, 1024)); // stable
        EXPECT_EQ(GetUserUniqueId(), id.mid(1, 36));
        // The size counts the terminating zero as in the Windows call, so 38 characters need room
        // for at least 39, and a smaller size gives an empty string rather than a shortened id.
        EXPECT_EQ(GetUserNameExText(NameUniqueId, 38), QString()); // no room for the end
    } else {
        EXPECT_EQ(GetUserUniqueId(), GetUserAndComputerName());
    }
    EXPECT_TRUE(GetUserNameExText(NameSamCompatible, 1024).endsWith(u'\\' + login));
    // A name format that is not supported gives an empty string.
    EXPECT_EQ(GetUserNameExText(1, 1024), QString());
}

TEST(FileUtils, SpecialFoldersAreTheTestModeFolders)
{
    // Stops the test before it can ask for, and perhaps create, folders in the real user profile.
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    const QString appData = GetSpecialFolder(CSIDL_APPDATA, true);
    EXPECT_EQ(appData,
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_TRUE(QFileInfo(appData).isDir());
    EXPECT_FALSE(appData.endsWith(u'/'));
    // An unknown folder number gives an empty string instead of some default folder.
    EXPECT_EQ(GetSpecialFolder(0x7777, true), QString());
}

TEST(FileUtils, NowUTC)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = NowUTC();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    // The result must not lie before the time taken just above; the five seconds only leave room
    // for a slow machine.
    EXPECT_LE(before.msecsTo(now), 5000);
    EXPECT_GE(before.msecsTo(now), 0);
}

// ---------------------------------------------------------------------------
// File types

namespace
{

// The desktop over a scratch folder: user and machine folders side by side.
class SandboxXdg : public TXdgFileTypes
{
  public:
    explicit SandboxXdg(const QString &root) : m_root(root) {}
    QStringList DataFolders(bool MachineWide) const override
    {
        return {m_root + (MachineWide ? QStringLiteral("/usr/share") : QStringLiteral("/home/.local/share"))};
    }
    QString ConfigFolder(bool MachineWide) const override
    {
        return m_root + (MachineWide ? QStringLiteral("/etc/xdg") : QStringLiteral("/home/.config"));
    }
    // Reads the default from the sandbox's own mimeapps.list, so what a registration writes there
    // is what the next query finds, and the settings of the real desktop play no part.
    QString QueryDefaultApplication(const QString &MimeType, bool MachineWide) override
    {
        return ReadMimeAppsDefault(ConfigFolder(MachineWide), MimeType);
    }
    // Only counts the calls, so tests can check that a successful registration refreshes once and
    // a refused one not at all.
    void Refresh(bool) override { ++refreshes; }

    int refreshes = 0;

  private:
    QString m_root;
};

class FileTypeTest : public FileUtilsTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the sandbox is rooted in the temporary folder it
        // checks.
        FileUtilsTest::SetUp();
        xdg = std::make_unique<SandboxXdg>(tmp.path());
        installedXdg = std::make_unique<TScopedHost<TXdgFileTypes>>(*xdg);
    }
    // The scoped installation is built on *xdg, so it has to end while that object still exists.
    // The order of the two members gives the same result on destruction, since the one declared
    // last is destroyed first.
    void TearDown() override { installedXdg.reset(); }

    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    std::unique_ptr<SandboxXdg> xdg;
    std::unique_ptr<TScopedHost<TXdgFileTypes>> installedXdg;
};

} // namespace

TEST_F(FileTypeTest, UnregisteredExtensionGivesFalseAndWritesNothing)
{
    // The outputs start filled so that the test can tell clearing them from leaving them
    // untouched.
    QString type = QStringLiteral("x"), cmd = QStringLiteral("x"), desc = QStringLiteral("x"),
            icon = QStringLiteral("x");
    EXPECT_FALSE(GetFileTypeRegistration(QStringLiteral("pird"), false, type, cmd, desc, icon));
    EXPECT_TRUE(type.isEmpty());
    EXPECT_TRUE(cmd.isEmpty());
    EXPECT_TRUE(desc.isEmpty());
    EXPECT_TRUE(icon.isEmpty());
    EXPECT_TRUE(allFiles().isEmpty());
    // Also rules out empty folders: a mere query must not create the "home" or "usr" tree.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(FileTypeTest, RegistrationReadsBack)
{
    // The path mixes blanks, quotes, a dollar sign and a percent sign, all of which have a meaning
    // in the Exec line of a desktop entry. It must be escaped when written and come back unchanged
    // when read.
    const QString exe = QStringLiteral("/opt/My \"Tools\"/var$nok 100%");
    ASSERT_TRUE(
        RegisterFileType(QStringLiteral("pird"), QStringLiteral("Varnok"), exe, exe, QString(), false));
    EXPECT_EQ(xdg->refreshes, 1);

    QString type, cmd, desc, icon;
    ASSERT_TRUE(GetFileTypeRegistration(QStringLiteral("pird"), false, type, cmd, desc, icon));
    EXPECT_EQ(type, QStringLiteral("Varnok"));
    EXPECT_EQ(cmd, exe);
    // The description was passed empty, so one is made from the type name.
    EXPECT_EQ(desc, QStringLiteral("Varnok files"));
    EXPECT_EQ(icon, exe);

    // The extension is found whatever its case; the machine has nothing.
    EXPECT_TRUE(GetFileTypeRegistration(QStringLiteral("PIRD"), false, type, cmd, desc, icon));
    // User and machine registrations are looked up separately, and the failed lookup clears the
    // values left by the successful one before it.
    EXPECT_FALSE(GetFileTypeRegistration(QStringLiteral("pird"), true, type, cmd, desc, icon));
    EXPECT_TRUE(type.isEmpty());

    const QString mimeapps = QString::fromUtf8(read(QStringLiteral("home/.config/mimeapps.list")));
    // The extension "pird" becomes the MIME type application/x-pird, and the type name becomes the
    // name of the desktop entry. These two lines tie them together: the list maps the type to the
    // entry, and the entry names the type it handles.
    EXPECT_TRUE(mimeapps.contains(QStringLiteral("application/x-pird=Varnok.desktop;")));
    const QString entry =
        QString::fromUtf8(read(QStringLiteral("home/.local/share/applications/Varnok.desktop")));
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-pird;")));
    // The file placeholder follows the program in the entry but is not part of the command read
    // back above, which is the bare program path.
    EXPECT_TRUE(entry.contains(QStringLiteral(" %f\n")));
}

TEST_F(FileTypeTest, ReRegisteringReplacesTheDefaultAndKeepsOtherLines)
{
    // Sets up an association made by another program. A lookup needs all three files: the XML
    // package maps the extension to a MIME type, this list maps the type to a desktop entry, and
    // the entry supplies command and description.
    write(QStringLiteral("home/.config/mimeapps.list"),
          "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
          "application/x-pird=other.desktop;\nimage/png=viewer.desktop;\n");
    write(QStringLiteral("home/.local/share/applications/other.desktop"),
          "[Desktop Entry]\nName=Other\nComment=Other files\nExec=/usr/bin/other %U\n");
    write(
        QStringLiteral("home/.local/share/mime/packages/other.xml"),
        "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
        "<mime-type type=\"application/x-pird\"><glob pattern=\"*.pird\"/></mime-type></mime-info>\n");

    QString type, cmd, desc, icon;
    ASSERT_TRUE(GetFileTypeRegistration(QStringLiteral("pird"), false, type, cmd, desc, icon));
    // The type is the name of the desktop entry without its suffix, and the description comes from
    // its Comment line, not from Name.
    EXPECT_EQ(type, QStringLiteral("other"));
    EXPECT_EQ(cmd, QStringLiteral("/usr/bin/other %U")); // not quoted: the whole command
    EXPECT_EQ(desc, QStringLiteral("Other files"));
    EXPECT_TRUE(icon.isEmpty());

    ASSERT_TRUE(RegisterFileType(QStringLiteral("pird"), QStringLiteral("Varnok"),
                                 QStringLiteral("/opt/varnok"), QString(), QStringLiteral("Projets Varnok"),
                                 false));
    ASSERT_TRUE(GetFileTypeRegistration(QStringLiteral("pird"), false, type, cmd, desc, icon));
    EXPECT_EQ(type, QStringLiteral("Varnok"));
    EXPECT_EQ(cmd, QStringLiteral("/opt/varnok"));
    EXPECT_EQ(desc, QStringLiteral("Projets Varnok"));

    const QString mimeapps = QString::fromUtf8(read(QStringLiteral("home/.config/mimeapps.list")));
    EXPECT_TRUE(mimeapps.contains(QStringLiteral("text/plain=editor.desktop;")));
    EXPECT_TRUE(mimeapps.contains(QStringLiteral("image/png=viewer.desktop;")));
    EXPECT_FALSE(mimeapps.contains(QStringLiteral("other.desktop")));
    // The old default must be replaced in place of being joined by a second line for the same
    // type, while the unrelated entries in both sections survive.
    EXPECT_EQ(mimeapps.count(QStringLiteral("application/x-pird=")), 1);
}

TEST_F(FileTypeTest, NamesThatWouldLeaveTheFoldersAreRefused)
{
    // The type name turns into a file name in the applications folder, so separators and dot names
    // could point elsewhere. Hidden names and names with blanks are refused too.
    const char *badTypes[] = {"../evil", "a/b", "..", "", ".hidden", "sp ace"};
    for (const char *t : badTypes)
        EXPECT_FALSE(RegisterFileType(QStringLiteral("pird"), QString::fromUtf8(t), QStringLiteral("/opt/v"),
                                      QString(), QString(), false))
            << t;
    // The extension becomes part of the MIME type name, so it is held to similar limits.
    const char *badExts[] = {"../x", "a/b", "", "p ird", ".."};
    for (const char *e : badExts)
        EXPECT_FALSE(RegisterFileType(QString::fromUtf8(e), QStringLiteral("Varnok"),
                                      QStringLiteral("/opt/v"), QString(), QString(), false))
            << e;
    EXPECT_TRUE(allFiles().isEmpty());
    // A refused registration must not reach the refresh step.
    EXPECT_EQ(xdg->refreshes, 0);

    // A default entry naming a path outside the applications folder is not read.
    write(QStringLiteral("home/.local/share/mime/packages/x-pird.xml"),
          "<mime-info><mime-type type=\"application/x-pird\"><glob "
          "pattern=\"*.pird\"/></mime-type></mime-info>");
    write(QStringLiteral("home/.config/mimeapps.list"),
          "[Default Applications]\napplication/x-pird=../../../secret;\n");
    write(QStringLiteral("secret"), "[Desktop Entry]\nExec=/bin/secret\n");
    QString type, cmd, desc, icon;
    // The lookup still succeeds, because the extension has a MIME type and that type has a
    // default; only the command stays empty.
    EXPECT_TRUE(GetFileTypeRegistration(QStringLiteral("pird"), false, type, cmd, desc, icon));
    EXPECT_TRUE(cmd.isEmpty());
}

TEST_F(FileTypeTest, MachineWideUsesTheMachineFolders)
{
    ASSERT_TRUE(RegisterFileType(QStringLiteral("pird"), QStringLiteral("Varnok"),
                                 QStringLiteral("/opt/varnok"), QStringLiteral("varnok"), QString(), true));
    EXPECT_TRUE(exists(QStringLiteral("usr/share/applications/Varnok.desktop")));
    EXPECT_TRUE(exists(QStringLiteral("etc/xdg/mimeapps.list")));
    QString type, cmd, desc, icon;
    // A machine-wide registration is not used as a fallback for the user: each lookup sees only
    // the side it asks for.
    EXPECT_FALSE(GetFileTypeRegistration(QStringLiteral("pird"), false, type, cmd, desc, icon));
    ASSERT_TRUE(GetFileTypeRegistration(QStringLiteral("pird"), true, type, cmd, desc, icon));
    // The icon may be a theme name rather than a path, and it is stored as given.
    EXPECT_EQ(icon, QStringLiteral("varnok"));
}

TEST(FileTypes, SessionDesktopUsesTheTestModeFolders)
{
    ASSERT_TRUE(QStandardPaths::isTestModeEnabled());
    TXdgFileTypes &session = XdgFileTypes();
    // Without a sandbox installed, the session object must be the real one. Casting the pointer
    // gives null on a mismatch, which the test can report, where casting a reference would throw.
    EXPECT_NE(dynamic_cast<TSystemXdgFileTypes *>(&session), nullptr);
    EXPECT_EQ(session.DataFolders(false),
              QStringList{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)});
    EXPECT_EQ(session.ConfigFolder(false),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // Machine folders must not include the user's own, or a machine-wide lookup would find
    // registrations made for one user.
    EXPECT_FALSE(session.DataFolders(true).contains(session.DataFolders(false).first()));
}
