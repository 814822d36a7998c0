#pragma once

// Plain, stateless helpers for files, folders, names and the operating system.
//
// File names are the platform's ('/'-separated). The Windows read-only
// attribute maps to the owner's write permission: a file is "read-only" when
// its owner may not write it, and clearing the attribute gives that right back.

#include "common/Errors.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>

class QObject;
class QUrl;

// ---------------------------------------------------------------------------
// Exceptions

// A file or folder operation that failed; message() holds the text shown to
// the user ("Cannot open file "x". No such file or directory").
class EFileError : public EAppError
{
  public:
    explicit EFileError(const QString &message) : EAppError(message) {}
    QString message() const { return Message(); }
};

// The operating system refused a request (the user's name, ...).
class EOSError : public EAppError
{
  public:
    explicit EOSError(const QString &message) : EAppError(message) {}
    QString message() const { return Message(); }
};

// ---------------------------------------------------------------------------
// Text files

// The encodings of whole text files. Ansi is the Windows-1252 code page of the
// program's files, and never has a byte-order mark.
enum class TTextEncoding {
    Ansi,
    UTF8,      // with its byte-order mark only when asked for
    UTF8NoBOM, // UTF-8 whose byte-order mark is empty, whatever is asked
    UTF16LE,   // always with its byte-order mark
    UTF16BE,   // always with its byte-order mark
};
// UTF-8 whose preamble is empty.
inline constexpr TTextEncoding TUTF8EncodingNoBOM = TTextEncoding::UTF8NoBOM;

// The whole file as text. A UTF-8, UTF-16 LE or UTF-16 BE byte-order mark
// selects that encoding (and is dropped); without one the bytes are Ansi.
// When MaxLen > 0, at most MaxLen characters are returned, decoded from the
// head of the file only. Raises EFileError when the file is missing or cannot
// be read.
QString ReadTextFile(const QString &FileName, int MaxLen = 0);
// The text of file bytes by their byte-order mark: UTF-8, UTF-16 LE/BE, else
// Windows-1252 (the BOM itself is dropped).
QString DecodeTextBytes(const QByteArray &bytes);

// Writes (replaces) the file, creating its folder with all missing parents.
// UTF-8 gets its byte-order mark only with WithBOM; UTF-16 always gets its
// own; Ansi never. Raises EFileError on failure.
void SaveTextToFile(const QString &FileName, const QString &Text,
                    TTextEncoding Encoding = TTextEncoding::Ansi, bool WithBOM = false);

// SaveTextToFile without byte-order mark; the error message, empty on success.
QString TrySaveTextToFile(const QString &FileName, const QString &Text,
                          TTextEncoding Encoding = TTextEncoding::Ansi);

// ---------------------------------------------------------------------------
// Files

// Replaces the file with Data through a file written beside it and renamed
// into place, so that a failed write (a full disk) leaves the old file as it
// was and nothing beside it. With DirectWriteFallback a file whose folder
// cannot take a new file is written in place. False on failure, with Error
// set to the system's reason; Opened tells whether the file could be opened
// for writing at all.
bool WriteFileAtomically(const QString &FileName, const QByteArray &Data, QString *Error = nullptr,
                         bool DirectWriteFallback = false, bool *Opened = nullptr);

// False for an empty name or a missing file; true when the file is not
// read-only. A read-only file is made writable when ClearReadOnly is set, and
// the result then tells whether that worked.
bool FileIsWritable(const QString &FileName, bool ClearReadOnly = false);

// True for an empty name or a missing file; else clears the read-only
// attribute and deletes the file, telling whether the deletion worked.
bool ForceDeleteFile(const QString &FileName);

// False for an empty name or one holding < > " [ ] |; with StrictName also
// when the name part (after the last folder separator or ':') holds ';'.
bool IsValidFileName(const QString &Name, bool StrictName = false);

// A name that comes from outside the program (a file, a download, a user's
// entry) used as a file name inside Folder. False, with Path empty, when the
// name is empty, holds a folder separator or a NUL, is "." or "..", or would
// resolve (through links too) outside Folder; else Path is Folder/Name.
bool ResolveNameInFolder(const QString &Folder, const QString &Name, QString &Path);

// Flags of MoveFileToBackup and RestoreFileFromBackup.
enum : int {
    bkChangeExt = 1,     // the backup name replaces the extension, else appends X
    bkSwallowErrors = 2, // failures are ignored instead of raising EFileError
};

// The backup name of FileName: its extension replaced by X with bkChangeExt,
// else FileName followed by X.
QString BackupFileName(const QString &FileName, const QString &X, int Flags);

// The name of an older generation (2, 3, ...) of the backup B: "proj.bak"
// gives "proj.2.bak".
QString BackupGenerationName(const QString &B, int Generation);

// Moves FileName onto its backup name (returned), after shifting the older
// generations up when Generations > 1. Afterwards FileName no longer exists.
// An empty (trimmed) name does nothing and returns an empty text; a missing
// file is no error. Raises EFileError unless Flags holds bkSwallowErrors.
QString MoveFileToBackup(const QString &FileName, const QString &X, int Flags, int Generations = 1);

// When the backup of FileName exists, it replaces FileName (read-only or
// not). Returns the backup name; raises EFileError unless bkSwallowErrors.
QString RestoreFileFromBackup(const QString &FileName, const QString &X, int Flags);

// Attributes of ListFiles, as the Windows file search knows them.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

// Adds to List the names (without folder) of the entries matching Mask (a
// folder and a wildcard name, "*.*" being every name) that List does not
// hold yet, compared without case. Plain files always match; folders only
// with faDirectory, hidden (dot) entries only with faHidden. Nothing when List
// is null.
void ListFiles(QStringList *List, const QString &Mask, int Attributes = faAnyFile);

// Copies Source (a file, a folder or a wildcard mask) into the folder Dest, or
// onto the file name Dest when Source is a single file and Dest is no folder.
// Folders are copied with their content; existing files in Dest are kept as
// they are. Failures are not reported. Window is unused (there is no progress
// to show).
void ShellCopyFiles(QObject *Window, const QString &Source, const QString &Dest);

// ---------------------------------------------------------------------------
// File types of the desktop (see FileTypeRegistration.h for where they live)

// Registers the file type of the extension Ext (without its dot) for the
// user (or for the machine): a shared-mime-info type for *.Ext, a desktop
// entry named TypeName that opens the file with ExeFile, and that entry as
// the type's default application. Description defaults to TypeName + " files";
// LocalDescriptions name the type in other languages (language code such as
// "de", text), which the desktop shows in its own language.
// False when a file cannot be written or a name is not usable as a file name.
bool RegisterFileType(const QString &Ext, const QString &TypeName, const QString &ExeFile,
                      const QString &Icon, const QString &Description, bool MachineWide,
                      const QList<std::pair<QString, QString>> &LocalDescriptions = {});

// Reads back the registration of Ext: TypeName is the desktop entry (without
// ".desktop") that opens the type, OpenCommand its program (the quoted
// program only when the command starts with a quote), Description its
// comment and Icon its icon; LocalDescriptions, when given, its comments in
// other languages by language code ("de"). All outputs start empty; false
// when no program is registered for the extension. Never writes anything.
bool GetFileTypeRegistration(const QString &Ext, bool MachineWide, QString &TypeName, QString &OpenCommand,
                             QString &Description, QString &Icon,
                             QMap<QString, QString> *LocalDescriptions = nullptr);

// ---------------------------------------------------------------------------
// Shell

// The link or local document that ShellOpen would open: http, https and
// mailto links, existing local folders and existing local documents that are
// not programs. An empty URL for anything else.
QUrl ShellOpenTarget(const QString &FileOrURL);

// Opens the document or link with its associated program, when
// ShellOpenTarget allows it. The result is not checked.
void ShellOpen(const QString &FileOrURL);

// Starting programs with raised rights is not offered: nothing is started and
// the result is always false.
bool RunElevated(QObject *Window, const QString &FileName, const QString &Parameters);

// ---------------------------------------------------------------------------
// Folders, names, versions and time

// Windows special-folder numbers that GetSpecialFolder knows.
enum : int {
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_APPDATA = 0x001A,
    CSIDL_LOCAL_APPDATA = 0x001C,
    CSIDL_COMMON_APPDATA = 0x0023,
    CSIDL_COMMON_DOCUMENTS = 0x002E,
};

// The folder of a special-folder number (user application data, local
// application data, common application data, documents, desktop), created
// when Create is set; without trailing separator; empty for an unknown number
// or a folder that cannot be had.
QString GetSpecialFolder(int CSIDL, bool Create = false);

// The folder of the program file, with a trailing '/'.
QString GetExeFolder();
// The folder with a trailing '/' (an empty folder stays empty).
QString IncludeTrailingPathDelimiter(const QString &Folder);
// The full name of the program file.
QString GetExeFileName();

// The login name of the account running the program; raises EOSError when the
// system does not give one.
QString GetWindowsUserName();

// Name formats of GetUserNameExText.
enum : int {
    NameSamCompatible = 2, // computer name, '\', login name
    NameDisplay = 3,       // the account's full name
    NameUniqueId = 6,      // a braced GUID unique to this account on this machine
};

// The user's name in one of the formats above, when it fits in Size
// characters (terminating NUL counted); empty otherwise.
QString GetUserNameExText(int Format, int Size);

// Login name, '.', computer name; "XXX" for a part that cannot be read.
QString GetUserAndComputerName();

// The user's unique id without braces; GetUserAndComputerName when there is
// none.
QString GetUserUniqueId();

// "major.minor (build n)" of the program file, the numbers being the version
// the program was built with; empty for any other file (no version resource).
QString GetFileVersionStr(const QString &FileName);
// The same three numbers; the outputs are left untouched for any other file.
void GetFileVersion(const QString &FileName, int &Major, int &Minor, int &Build);

// The current date and time in UTC.
QDateTime NowUTC();
