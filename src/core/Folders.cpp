/*
 * Derives the data, options and library folders from a few root paths and keeps the result in one
 * static state. The roots come first, either installed or taken from the system on first use;
 * PrepareUserDirectories then reads the program folder's options file, works out the versioned
 * folders and creates the user's. The getters for prepared folders call it themselves, so callers
 * need no set order. Replacing the roots discards the whole state, and the next such getter
 * prepares it again.
 */
#include "core/Folders.h"

#include "common/FileUtils.h"
#include "common/MemIniFileEx.h"
#include "common/StrUtils.h"
#include "project/PathCase.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// Filled in two stages: HavePaths says that the roots are known, Prepared that the fields below it
// have been worked out from them. A new object stands for neither, which is how the state is
// reset.
struct TFolderState {
    bool HavePaths = false;
    TFolderPaths Paths;

    bool Prepared = false;
    // The user's place holds unless the program's options file names another one.
    TOptLocation DataLocation = optLocation_user;
    QString CommonDataFolder;
    QString UserDataBase; // the user's product folder, without version
    QString UserDataFolder;
    QString CustomerBmpFile;
    QString MctFolder;
};

TFolderState &State()
{
    // Being local to the function, the state is built on first use and does not depend on the
    // order in which static objects of other files are initialised.
    static TFolderState state;
    return state;
}

void ForceFolder(const QString &Folder)
{
    // An empty path means that there is no such folder. The result of mkpath is not passed on, so
    // callers return the path even when it could not be created.
    if (!Folder.isEmpty())
        QDir().mkpath(Folder);
}

// Base must end with '/': "/home/a/Varnok/" and 4 give "/home/a/Varnok/4/".
QString VersionFolder(const QString &Base, int Version)
{
    return Base + QString::number(Version) + QLatin1Char('/');
}

// The versioned folder of Base; when it is new it is seeded with the content
// of the newest older version's folder (which stays as it is).
QString PrepareVersionFolder(const QString &Base, bool Writable)
{
    if (Base.isEmpty())
        return {};
    const QString folder = VersionFolder(Base, AppMajorVersion);
    // A folder that exists is never seeded again, so older files cannot overwrite newer ones. For
    // a folder that is not writable only the name is worked out, whether or not it exists.
    if (!Writable || QFileInfo(folder).isDir())
        return folder;
    if (!QDir().mkpath(folder))
        return folder;
    // Only the nearest older version is copied. With version 4 new and "1/" and "2/" present, "3/"
    // is missed, "2/" is copied and the loop ends before "1/".
    for (int older = AppMajorVersion - 1; older >= 1; --older) {
        const QString previous = VersionFolder(Base, older);
        if (QFileInfo(previous).isDir()) {
            ShellCopyFiles(nullptr, previous + QStringLiteral("*.*"), folder);
            break;
        }
    }
    return folder;
}

// A folder override of the program folder's options file: the given path
// joined to the product name, "%username%" replaced, with trailing '/'.
QString ProductFolderOf(const QString &CustomPath)
{
    // The product name is appended as it stands, so the given path brings its own separator:
    // "/srv/data/" becomes "/srv/data/Varnok/".
    return IncludeTrailingPathDelimiter(ReplaceUserName(CustomPath + AppProductName));
}

QString LibraryFolderInApp(const QString &Name)
{
    return IncludeTrailingPathDelimiter(ResolvePathIgnoringCase(AppFolder() + Name));
}

} // namespace

TFolderPaths TFolderPaths::FromSystem()
{
    TFolderPaths paths;
    paths.ProgramFolder = GetExeFolder();
    // The first configuration location is the user's own; the machine-wide
    // ones (/etc/xdg, ...) follow it.
    const QString userConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Takes the first location that is not the user's. If there is none, CommonDataRoot stays
    // empty and GetCommonDataFolder falls back to the program folder.
    for (const QString &location : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (location != userConfig) {
            paths.CommonDataRoot = location;
            break;
        }
    }
    paths.UserDataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    try {
        paths.UserName = GetWindowsUserName();
    } catch (const EOSError &) {
        // Without a login name from the system, the environment variable USER supplies the text
        // for "%username%"; it may be empty.
        paths.UserName = qEnvironmentVariable("USER");
    }
    return paths;
}

void SetFolderPaths(const TFolderPaths &Paths)
{
    TFolderState &s = State();
    // Starting from a fresh state also clears Prepared; otherwise the getters would go on
    // returning folders made from the old roots.
    s = TFolderState{};
    s.HavePaths = true;
    s.Paths = Paths;
    s.Paths.ProgramFolder = IncludeTrailingPathDelimiter(Paths.ProgramFolder);
}

void ResetFolderPaths()
{
    State() = TFolderState{};
}

const TFolderPaths &FolderPaths()
{
    TFolderState &s = State();
    // Roots that were installed are never replaced by the system's. The returned reference points
    // into the static state, so one that is kept shows the new roots after SetFolderPaths.
    if (!s.HavePaths) {
        s.Paths = TFolderPaths::FromSystem();
        s.Paths.ProgramFolder = IncludeTrailingPathDelimiter(s.Paths.ProgramFolder);
        s.HavePaths = true;
    }
    return s.Paths;
}

QString AppFolder()
{
    return FolderPaths().ProgramFolder;
}

QString ReplaceUserName(const QString &Text)
{
    QString result = Text;
    return result.replace(QStringLiteral("%username%"), FolderPaths().UserName, Qt::CaseInsensitive);
}

QString GetCommonDataFolder(bool /*Force*/)
{
    const QString root = FolderPaths().CommonDataRoot;
    // The fallback is the program folder itself, without a product subfolder.
    if (root.isEmpty())
        return AppFolder();
    return IncludeTrailingPathDelimiter(root) + AppProductName + QLatin1Char('/');
}

QString GetUserDataFolder(bool Force)
{
    const QString root = FolderPaths().UserDataRoot;
    QString folder;
    // The common folder is shared by all users of the machine, so the unique id keeps their data
    // apart.
    if (root.isEmpty())
        folder = GetCommonDataFolder(false) + GetUserUniqueId() + QLatin1Char('/');
    else
        folder = IncludeTrailingPathDelimiter(root) + AppProductName + QLatin1Char('/');
    if (Force)
        ForceFolder(folder);
    return folder;
}

bool PrepareUserDirectories()
{
    TFolderState &s = State();
    if (s.Prepared)
        return true;
    FolderPaths();
    // Set before the work is done, so that a getter called on the way returns with what is filled
    // so far instead of starting the preparation again.
    s.Prepared = true;

    QString customData, customUser, customBmp, customMct;
    // The program folder does not depend on the settings read here, so its options file can be
    // read before the other folders are known.
    const QString programOptions = AppFolder() + AppProductName + QStringLiteral(".opt");
    if (QFileInfo(programOptions).isFile()) {
        // If reading throws, the preparation goes on: the paths still empty take their defaults
        // below and the location keeps its value.
        try {
            const TMemIniFileEx ini(programOptions);
            const QString info = QStringLiteral("info");
            customData = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomDataPath"), QString()));
            customUser = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomUserPath"), QString()));
            customBmp = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomBmpPath"), QString()));
            customMct = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomMctPath"), QString()));
            const QString location =
                TrimBlanks(ini.ReadString(info, QStringLiteral("CustomDataLocation"), QString()));
            // The comparison ignores case. An empty or unknown word matches no branch and leaves
            // the user's place as set.
            if (location.compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0)
                s.DataLocation = optLocation_App;
            else if (location.compare(QStringLiteral("appdata"), Qt::CaseInsensitive) == 0)
                s.DataLocation = optLocation_AppData;
            else if (location.compare(QStringLiteral("userdata"), Qt::CaseInsensitive) == 0)
                s.DataLocation = optLocation_user;
        } catch (const EIniFileError &) {
        }
    }

    // The common folder belongs to the administrator: it is read, never
    // created or seeded by the program.
    const QString commonBase =
        customData.isEmpty() ? GetCommonDataFolder(false) : ProductFolderOf(customData);
    s.CommonDataFolder = PrepareVersionFolder(commonBase, false);

    s.UserDataBase = customUser.isEmpty() ? GetUserDataFolder(false) : ProductFolderOf(customUser);
    // This is the step that may create the folder and copy an older version's files, so the first
    // getter called can write to the disk.
    s.UserDataFolder = PrepareVersionFolder(s.UserDataBase, true);

    // This setting names a file, not a folder, so it gets no trailing '/' and no product name. The
    // default lies in the versioned folder and is therefore carried over with it.
    s.CustomerBmpFile =
        customBmp.isEmpty() ? s.UserDataFolder + QStringLiteral("customer.bmp") : ReplaceUserName(customBmp);
    const QString mctBase =
        customMct.isEmpty() ? AppFolder() : IncludeTrailingPathDelimiter(ReplaceUserName(customMct));
    // "MCT" is added to a custom path too: "/srv/lib" leads to "/srv/lib/MCT/".
    s.MctFolder = IncludeTrailingPathDelimiter(ResolvePathIgnoringCase(mctBase + QStringLiteral("MCT")));
    return true;
}

QString CommonDataFolder()
{
    PrepareUserDirectories();
    return State().CommonDataFolder;
}

QString UserDataFolder()
{
    PrepareUserDirectories();
    return State().UserDataFolder;
}

QString CustomerBmpFile()
{
    PrepareUserDirectories();
    return State().CustomerBmpFile;
}

QString MctFolder()
{
    PrepareUserDirectories();
    return State().MctFolder;
}

TOptLocation DataLocation()
{
    PrepareUserDirectories();
    return State().DataLocation;
}

// Force has an effect for the user's place only; the program and common folders are returned
// without being created.
QString GetOptionsFolder(TOptLocation OptLoc, bool Force)
{
    PrepareUserDirectories();
    switch (OptLoc) {
    case optLocation_App:
        return AppFolder();
    case optLocation_AppData:
        return State().CommonDataFolder;
    case optLocation_user: {
        const QString folder = State().UserDataFolder;
        if (Force)
            ForceFolder(folder);
        return folder;
    }
    }
    return {};
}

QString GetUserFolder(const QString &SubFolder, bool Force)
{
    const QString folder = GetOptionsFolder(optLocation_user, Force);
    // Without this test SubFolder alone would become a path relative to the working directory.
    if (folder.isEmpty())
        return {};
    const QString result = IncludeTrailingPathDelimiter(folder + SubFolder);
    if (Force)
        ForceFolder(result);
    return result;
}

QString GetProjectsFolder(bool Force)
{
    // Reads the options files directly (not through OptionsFiles.h) to keep
    // the folder services free of the options' escaping rules: a folder
    // never holds a line break.
    PrepareUserDirectories();
    QString folder;
    const QString key = QStringLiteral("projects");
    // The user's file comes first, then the common one, then the program's, so the user's choice
    // overrides the administrator's and the installer's.
    for (TOptLocation loc : {optLocation_user, optLocation_AppData, optLocation_App}) {
        const QString dir = GetOptionsFolder(loc, false);
        if (dir.isEmpty())
            continue;
        const QString file = dir + AppProductName + QStringLiteral(".opt");
        if (!QFileInfo(file).isFile())
            continue;
        try {
            const TMemIniFileEx ini(file);
            // An entry that exists ends the search even when it is blank: an empty "projects" in
            // the user's file hides a value in the common file and leads to the default below.
            if (ini.ValueExists(QStringLiteral("info"), key)) {
                folder = TrimBlanks(ini.ReadString(QStringLiteral("info"), key, QString()));
                break;
            }
        } catch (const EIniFileError &) {
        }
    }
    if (folder.isEmpty()) {
        // The program folder is read-only and the common folder is the
        // administrator's: new projects go to the user's own data.
        if (State().UserDataBase.isEmpty())
            return {};
        // The base carries no version number, so projects stay in the same folder when the major
        // version changes.
        folder = State().UserDataBase + QStringLiteral("projects");
    }
    folder = IncludeTrailingPathDelimiter(folder);
    if (Force)
        ForceFolder(folder);
    return folder;
}

QString GetLibraryFolder(TLibraryFolderType FolderType)
{
    PrepareUserDirectories();
    const TFolderState &s = State();
    // Custom libraries follow the configured data location. For the user's place this leads to the
    // versioned folder, such as "Varnok/4/customdata/"; for the common place, to its counterpart
    // there.
    const QString dataLocationFolder = GetOptionsFolder(s.DataLocation, false);
    const QString customData =
        dataLocationFolder.isEmpty() ? QString() : dataLocationFolder + QStringLiteral("customdata/");
    // Custom glazings and windows products are written by the program, so
    // they live in the user's own custom-data folder.
    const QString userCustomData =
        s.UserDataFolder.isEmpty() ? QString() : s.UserDataFolder + QStringLiteral("customdata/");
    switch (FolderType) {
    case libfolder_CLM:
        return LibraryFolderInApp(QStringLiteral("CLM"));
    case libfolder_GLZ:
        return LibraryFolderInApp(QStringLiteral("GLZ"));
    case libfolder_WINDB:
        return LibraryFolderInApp(QStringLiteral("winDB"));
    // Both kinds share one folder, whatever the data location is.
    case libfolder_custGLZ:
    case libfolder_custWINDB:
        return userCustomData;
    case libfolder_MCT:
        return s.MctFolder;
    case libfolder_custCLM:
        // With the data location in the program folder, custom files lie beside the supplied ones
        // and "customdata/" is not used.
        if (s.DataLocation == optLocation_App)
            return LibraryFolderInApp(QStringLiteral("CLM"));
        return customData;
    case libfolder_custMCT:
        if (s.DataLocation == optLocation_App)
            return s.MctFolder;
        return customData;
    case libfolder_cacheMCT:
        // The picture cache is a subfolder of wherever the custom MCT libraries are, so it moves
        // with the data location as they do.
        if (s.DataLocation == optLocation_App)
            return s.MctFolder + QStringLiteral("cache/");
        return customData.isEmpty() ? QString() : customData + QStringLiteral("cache/");
    case libfolder_downloadMCT:
        return s.UserDataFolder.isEmpty() ? QString() : s.UserDataFolder + QStringLiteral("MCT/");
    }
    return {};
}

QString GetOptionsFilename(TOptLocation OptLoc)
{
    // Asks for creation at the user's place only, the one the program writes to.
    const QString folder = GetOptionsFolder(OptLoc, OptLoc == optLocation_user);
    if (folder.isEmpty())
        return {};
    return folder + AppProductName + QStringLiteral(".opt");
}

QString GetLCAOptionsFilename()
{
    // Asking for the name already creates the user's folder, so the file can be written without a
    // further step. The file itself may not exist yet.
    const QString folder = GetOptionsFolder(optLocation_user, true);
    if (folder.isEmpty())
        return {};
    return folder + AppProductName + QStringLiteral(".lca");
}

QString GetAppStorageUserFilename()
{
    // Uses the versioned user folder, so this store is among the files copied when a new major
    // version first starts.
    const QString folder = GetOptionsFolder(optLocation_user, true);
    if (folder.isEmpty())
        return {};
    return folder + AppProductName + QStringLiteral(".auto.opt");
}
