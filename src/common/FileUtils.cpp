#include "common/FileUtils.h"

#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"

#include "Version.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace
{

QString osErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The read-only attribute of the Windows file system is the missing write
// right of the owner here.
bool isReadOnly(const QString &fileName)
{
    return !(QFile::permissions(fileName) & QFileDevice::WriteOwner);
}

bool clearReadOnly(const QString &fileName)
{
    const QFileDevice::Permissions p = QFile::permissions(fileName);
    if (p & QFileDevice::WriteOwner)
        return true;
    return QFile::setPermissions(fileName, p | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// Every file or folder entry, links included, even when they point nowhere.
bool entryExists(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

QByteArray encodeText(const QString &text, TTextEncoding encoding, bool withBOM)
{
    switch (encoding) {
    case TTextEncoding::Ansi:
        return Win1252::fromUnicode(text);
    case TTextEncoding::UTF8:
    case TTextEncoding::UTF8NoBOM: {
        QByteArray out;
        if (withBOM && encoding == TTextEncoding::UTF8)
            out = QByteArray("\xEF\xBB\xBF", 3);
        return out + text.toUtf8();
    }
    case TTextEncoding::UTF16LE: {
        QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return enc.encode(text);
    }
    case TTextEncoding::UTF16BE: {
        QStringEncoder enc(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return enc.encode(text);
    }
    }
    return {};
}

// The extension of a file name as the Windows run time sees it: from the last
// '.' of the name part on, empty when the name part has none.
qsizetype extensionPos(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype sep = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return dot > sep ? dot : -1;
}

QString changeFileExt(const QString &fileName, const QString &ext)
{
    const qsizetype p = extensionPos(fileName);
    return (p < 0 ? fileName : fileName.left(p)) + ext;
}

// Moves S onto T (see MoveFileToBackup); a missing S is no error.
void moveOnto(const QString &s, const QString &t)
{
    if (entryExists(t)) {
        clearReadOnly(t);
        if (!QFile::remove(t))
            throw EFileError(QStringLiteral("Cannot delete file \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(t), osErrorText(errno)));
    }
    if (entryExists(s)) {
        clearReadOnly(s);
        if (!QFile::rename(s, t))
            throw EFileError(
                QStringLiteral("Cannot rename file \"%1\" to \"%2\". %3")
                    .arg(QDir::toNativeSeparators(s), QDir::toNativeSeparators(t), osErrorText(errno)));
    }
}

bool hasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// The Windows mask "*.*" is every name, dotted or not.
QString nameFilter(const QString &mask)
{
    return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

void copyEntry(const QString &source, const QString &target)
{
    const QFileInfo fi(source);
    if (fi.isDir() && !fi.isSymLink()) {
        if (!QDir().mkpath(target))
            return;
        const QDir dir(source);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            copyEntry(dir.filePath(name), QDir(target).filePath(name));
    } else if (fi.isFile() && !entryExists(target)) {
        QFile::copy(source, target);
    }
}

// Documents that the desktop would run rather than show.
bool isProgramFile(const QFileInfo &fi)
{
    if (fi.isExecutable())
        return true;
    static const QSet<QString> programSuffixes = {
        QStringLiteral("desktop"),  QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("csh"),
        QStringLiteral("ksh"),      QStringLiteral("zsh"), QStringLiteral("run"),  QStringLiteral("bin"),
        QStringLiteral("appimage"), QStringLiteral("exe"), QStringLiteral("com"),  QStringLiteral("bat"),
        QStringLiteral("cmd"),      QStringLiteral("msi"), QStringLiteral("scr"),  QStringLiteral("pif"),
        QStringLiteral("vbs"),      QStringLiteral("js"),  QStringLiteral("jar"),  QStringLiteral("py"),
        QStringLiteral("pl"),       QStringLiteral("rb"),  QStringLiteral("deb"),  QStringLiteral("rpm"),
        QStringLiteral("so"),       QStringLiteral("ps1"), QStringLiteral("lnk"),  QStringLiteral("url"),
        QStringLiteral("reg"),      QStringLiteral("hta"),
    };
    return programSuffixes.contains(fi.suffix().toLower());
}

QString loginName()
{
    errno = 0;
    const passwd *pw = ::getpwuid(::getuid());
    if (pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

} // namespace

// ---------------------------------------------------------------------------
// Text files

QString DecodeTextBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    return Win1252::toUnicode(bytes);
}

QString ReadTextFile(const QString &FileName, int MaxLen)
{
    QFile f(FileName);
    if (QFileInfo(FileName).isDir() || !f.open(QIODevice::ReadOnly)) {
        const QString reason = QFileInfo(FileName).isDir() ? osErrorText(EISDIR) : f.errorString();
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(FileName), reason));
    }
    // A head is read from the first bytes only, so that scanning a folder does
    // not load every file in full: 4 bytes hold any character (a UTF-16 unit
    // takes at most 3 in UTF-8 and 2 in UTF-16), and the slack covers the BOM
    // and a character cut at the end, whose replacement falls past MaxLen.
    const QByteArray bytes = MaxLen > 0 ? f.read(qint64(MaxLen) * 4 + 8) : f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(FileName), f.errorString()));

    QString text = DecodeTextBytes(bytes);
    if (MaxLen > 0 && text.size() > MaxLen)
        text.truncate(MaxLen);
    return text;
}

void SaveTextToFile(const QString &FileName, const QString &Text, TTextEncoding Encoding, bool WithBOM)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFileError(
            QStringLiteral("Unable to create directory \"%1\"").arg(QDir::toNativeSeparators(folder)));
    const QByteArray bytes = encodeText(Text, Encoding, WithBOM);
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(FileName), f.errorString()));
    // A full disk shows only when the bytes really leave the buffer.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QString reason = f.errorString();
        f.close();
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(FileName), reason));
    }
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(FileName), f.errorString()));
}

QString TrySaveTextToFile(const QString &FileName, const QString &Text, TTextEncoding Encoding)
{
    try {
        SaveTextToFile(FileName, Text, Encoding, false);
    } catch (const EFileError &e) {
        return e.message();
    }
    return {};
}

// ---------------------------------------------------------------------------
// Files

bool WriteFileAtomically(const QString &FileName, const QByteArray &Data, QString *Error,
                         bool DirectWriteFallback, bool *Opened)
{
    QSaveFile f(FileName);
    f.setDirectWriteFallback(DirectWriteFallback);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count.
    const bool opened = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (Opened)
        *Opened = opened;
    if (opened && f.write(Data) == Data.size() && f.commit())
        return true;
    if (Error)
        *Error = f.errorString();
    // An uncommitted file is dropped with f.
    return false;
}

bool FileIsWritable(const QString &FileName, bool ClearReadOnly)
{
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return false;
    if (!isReadOnly(FileName))
        return true;
    if (!ClearReadOnly)
        return false;
    return clearReadOnly(FileName) && !isReadOnly(FileName);
}

bool ForceDeleteFile(const QString &FileName)
{
    if (FileName.isEmpty() || !entryExists(FileName))
        return true;
    if (QFileInfo(FileName).isDir() && !QFileInfo(FileName).isSymLink())
        return false;
    clearReadOnly(FileName);
    return QFile::remove(FileName);
}

bool IsValidFileName(const QString &Name, bool StrictName)
{
    if (Name.isEmpty())
        return false;
    for (const QChar c : Name) {
        switch (c.unicode()) {
        case u'<':
        case u'>':
        case u'"':
        case u'[':
        case u']':
        case u'|':
            return false;
        default:
            break;
        }
    }
    if (StrictName) {
        // The platform's separator counts as a folder separator besides the
        // Windows ones, so a path written here is cut the same way.
        const qsizetype sep =
            std::max({Name.lastIndexOf(u'\\'), Name.lastIndexOf(u':'), Name.lastIndexOf(u'/')});
        if (Name.mid(sep + 1).contains(u';'))
            return false;
    }
    return true;
}

bool ResolveNameInFolder(const QString &Folder, const QString &Name, QString &Path)
{
    Path.clear();
    if (Folder.isEmpty() || Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..") ||
        Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QChar(u'\0')) ||
        QDir::isAbsolutePath(Name))
        return false;

    const QString base = QDir::cleanPath(QDir(Folder).absolutePath());
    const QString candidate = QDir::cleanPath(base + u'/' + Name);
    if (QFileInfo(candidate).absolutePath() != base)
        return false;
    // A link inside the folder must not lead out of it.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    const QFileInfo fi(candidate);
    if (fi.isSymLink() || fi.exists()) {
        const QString real = fi.canonicalFilePath();
        if (real.isEmpty() || realBase.isEmpty() || !real.startsWith(realBase + u'/'))
            return false;
    }
    Path = candidate;
    return true;
}

QString BackupFileName(const QString &FileName, const QString &X, int Flags)
{
    return (Flags & bkChangeExt) ? changeFileExt(FileName, X) : FileName + X;
}

QString BackupGenerationName(const QString &B, int Generation)
{
    const qsizetype p = extensionPos(B);
    const QString ext = p < 0 ? QString() : B.mid(p);
    return changeFileExt(B, u'.' + QString::number(Generation) + ext);
}

QString MoveFileToBackup(const QString &FileName, const QString &X, int Flags, int Generations)
{
    const QString name = TrimBlanks(FileName);
    if (name.isEmpty())
        return {};
    const QString backup = BackupFileName(name, X, Flags);
    try {
        for (int n = Generations; n >= 2; --n)
            moveOnto(n == 2 ? backup : BackupGenerationName(backup, n - 1), BackupGenerationName(backup, n));
        moveOnto(name, backup);
    } catch (const EFileError &) {
        if (!(Flags & bkSwallowErrors))
            throw;
    }
    return backup;
}

QString RestoreFileFromBackup(const QString &FileName, const QString &X, int Flags)
{
    const QString name = TrimBlanks(FileName);
    if (name.isEmpty())
        return {};
    const QString backup = BackupFileName(name, X, Flags);
    try {
        if (entryExists(backup))
            moveOnto(backup, name);
    } catch (const EFileError &) {
        if (!(Flags & bkSwallowErrors))
            throw;
    }
    return backup;
}

void ListFiles(QStringList *List, const QString &Mask, int Attributes)
{
    if (!List)
        return;
    const QFileInfo mi(Mask);
    const QString pattern = mi.fileName().isEmpty() ? QStringLiteral("*") : mi.fileName();
    QDir dir(mi.path());
    QDir::Filters filters = QDir::Files | QDir::System | QDir::NoDotAndDotDot;
    if (Attributes & faDirectory)
        filters |= QDir::Dirs;
    if (Attributes & faHidden)
        filters |= QDir::Hidden;
    dir.setFilter(filters);
    dir.setNameFilters({nameFilter(pattern)});
    dir.setSorting(QDir::Name | QDir::IgnoreCase);

    QSet<QString> known;
    for (const QString &s : std::as_const(*List))
        known.insert(s.toLower());
    const QStringList names = dir.entryList();
    for (const QString &name : names) {
        if (known.contains(name.toLower()))
            continue;
        known.insert(name.toLower());
        List->append(name);
    }
}

void ShellCopyFiles(QObject *Window, const QString &Source, const QString &Dest)
{
    Q_UNUSED(Window);
    if (Source.isEmpty() || Dest.isEmpty())
        return;
    const QFileInfo si(Source);
    if (hasWildcard(si.fileName())) {
        QDir dir(si.path());
        dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        dir.setNameFilters({nameFilter(si.fileName())});
        const QStringList names = dir.entryList();
        if (names.isEmpty() || !QDir().mkpath(Dest))
            return;
        for (const QString &name : names)
            copyEntry(dir.filePath(name), QDir(Dest).filePath(name));
    } else if (si.isDir()) {
        copyEntry(Source, QDir(Dest).filePath(si.fileName()));
    } else if (si.isFile()) {
        if (QFileInfo(Dest).isDir())
            copyEntry(Source, QDir(Dest).filePath(si.fileName()));
        else
            copyEntry(Source, Dest);
    }
}

// ---------------------------------------------------------------------------
// Shell

QUrl ShellOpenTarget(const QString &FileOrURL)
{
    const QString text = TrimWhite(FileOrURL);
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A one-letter scheme is a Windows drive, not a link.
    if (url.isValid() && scheme.size() > 1) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return url.host().isEmpty() ? QUrl() : url;
        if (scheme == QLatin1String("mailto"))
            return url;
        if (scheme != QLatin1String("file"))
            return {};
    }
    const QString path = scheme == QLatin1String("file") ? url.toLocalFile() : text;
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    if (!fi.isDir() && (!fi.isFile() || isProgramFile(fi)))
        return {};
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

void ShellOpen(const QString &FileOrURL)
{
    const QUrl url = ShellOpenTarget(FileOrURL);
    // The desktop services need the GUI application (not there in tools and tests).
    if (url.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QDesktopServices::openUrl(url);
}

bool RunElevated(QObject *Window, const QString &FileName, const QString &Parameters)
{
    // Its only use would start a downloaded installer with raised rights; the
    // system's package tools do that job here.
    Q_UNUSED(Window);
    Q_UNUSED(FileName);
    Q_UNUSED(Parameters);
    return false;
}

// ---------------------------------------------------------------------------
// Folders, names, versions and time

QString GetSpecialFolder(int CSIDL, bool Create)
{
    QString folder;
    switch (CSIDL) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_COMMON_APPDATA: {
        // The machine's shared data folders follow the user's own in the list.
        const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        for (const QString &d : all) {
            if (QDir::cleanPath(d) != QDir::cleanPath(own)) {
                folder = d;
                break;
            }
        }
        break;
    }
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_DESKTOPDIRECTORY:
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    default:
        return {};
    }
    if (folder.isEmpty())
        return {};
    folder = QDir::cleanPath(folder);
    if (Create && !QDir().mkpath(folder))
        return {};
    return folder;
}

QString GetExeFileName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString IncludeTrailingPathDelimiter(const QString &Folder)
{
    if (Folder.isEmpty() || Folder.endsWith(u'/'))
        return Folder;
    return Folder + u'/';
}

QString GetExeFolder()
{
    QString folder = QFileInfo(GetExeFileName()).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString GetWindowsUserName()
{
    const QString name = loginName();
    if (name.isEmpty()) {
        const int err = errno ? errno : ENOENT;
        throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2").arg(err).arg(osErrorText(err)));
    }
    return name;
}

QString GetUserNameExText(int Format, int Size)
{
    QString name;
    switch (Format) {
    case NameSamCompatible: {
        const QString login = loginName();
        if (!login.isEmpty())
            name = QSysInfo::machineHostName() + u'\\' + login;
        break;
    }
    case NameDisplay: {
        const passwd *pw = ::getpwuid(::getuid());
        if (pw && pw->pw_gecos)
            name = QString::fromLocal8Bit(pw->pw_gecos).section(u',', 0, 0).trimmed();
        break;
    }
    case NameUniqueId: {
        // Stable for this account on this machine: a name-based GUID of the
        // machine's id and the account's number.
        const QByteArray machine = QSysInfo::machineUniqueId();
        if (!machine.isEmpty()) {
            const QByteArray seed = machine + ':' + QByteArray::number(::getuid());
            name = QUuid::createUuidV5(QUuid(), seed).toString(QUuid::WithBraces).toUpper();
        }
        break;
    }
    default:
        break;
    }
    if (name.size() + 1 > Size)
        return {};
    return name;
}

QString GetUserAndComputerName()
{
    QString user = loginName();
    if (user.isEmpty())
        user = QStringLiteral("XXX");
    QString computer = QSysInfo::machineHostName();
    if (computer.isEmpty())
        computer = QStringLiteral("XXX");
    return user + u'.' + computer;
}

QString GetUserUniqueId()
{
    const QString id = RemoveGUIDBraces(GetUserNameExText(NameUniqueId, 1024));
    return id.isEmpty() ? GetUserAndComputerName() : id;
}

namespace
{

bool isProgramFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const QString exe = QFileInfo(GetExeFileName()).canonicalFilePath();
    const QString given = QFileInfo(fileName).canonicalFilePath();
    return !exe.isEmpty() && exe == given;
}

} // namespace

QString GetFileVersionStr(const QString &FileName)
{
    if (!isProgramFileName(FileName))
        return {};
    return QStringLiteral("%1.%2 (build %3)")
        .arg(VARNOK_VERSION_MAJOR)
        .arg(VARNOK_VERSION_MINOR)
        .arg(VARNOK_VERSION_PATCH);
}

void GetFileVersion(const QString &FileName, int &Major, int &Minor, int &Build)
{
    if (!isProgramFileName(FileName))
        return;
    Major = VARNOK_VERSION_MAJOR;
    Minor = VARNOK_VERSION_MINOR;
    Build = VARNOK_VERSION_PATCH;
}

QDateTime NowUTC()
{
    return QDateTime::currentDateTimeUtc();
}
