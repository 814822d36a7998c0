#pragma once

// Where the program keeps its data and settings.
//
// Three places hold an options file "Varnok.opt": the program folder (read
// only: the installer's settings), the machine's common folder (the XDG
// configuration folders; read only too) and the user's data folder (the one
// the program writes). The common and user folders are versioned by the major
// program version ("4/") and seeded from the previous versions' folders on
// the first start.
//
// The state is program-wide and prepared once, because the main window asks
// for folders before the data module exists. Tests install their own roots
// with SetFolderPaths, which also forgets what was prepared.

#include <QString>

// The three options places, in the order of their numbers; a mask of them is
// the or of (1 << place).
enum TOptLocation : int {
    optLocation_App = 0,     // the program folder
    optLocation_AppData = 1, // the machine's common settings
    optLocation_user = 2,    // the user's data
};
inline constexpr int optMaskApp = 1 << optLocation_App;
inline constexpr int optMaskAppData = 1 << optLocation_AppData;
inline constexpr int optMaskUser = 1 << optLocation_user;
inline constexpr int optMaskAll = optMaskApp | optMaskAppData | optMaskUser;

enum TLibraryFolderType {
    libfolder_CLM,
    libfolder_custCLM,
    libfolder_GLZ,
    libfolder_custGLZ,
    libfolder_MCT,
    libfolder_custMCT,
    libfolder_WINDB,
    libfolder_custWINDB,
    libfolder_cacheMCT,
    // Libraries downloaded by the update wizard: the user's data folder + "MCT/".
    libfolder_downloadMCT,
};

// The roots the folders are made of. Every folder may be given with or
// without its trailing '/'.
struct TFolderPaths {
    QString ProgramFolder;  // the application folder (the executable's)
    QString CommonDataRoot; // machine-wide settings root holding "Varnok/"; empty: none
    QString UserDataRoot;   // per-user data root holding "Varnok/"; empty: none
    QString UserName;       // what "%username%" stands for

    // The executable's folder, the first system XDG configuration folder and
    // the user's generic data folder of QStandardPaths, the login name.
    static TFolderPaths FromSystem();
};

// Installs the roots and forgets the prepared folders.
void SetFolderPaths(const TFolderPaths &Paths);
// Goes back to the system's roots and forgets the prepared folders.
void ResetFolderPaths();
// The installed roots; FromSystem() until something was installed.
const TFolderPaths &FolderPaths();

// The program folder with a trailing '/'.
QString AppFolder();

// The product name the folders and files are named after.
inline const QString AppProductName = QStringLiteral("Varnok");
// The major program version naming the versioned data folders.
inline constexpr int AppMajorVersion = 4;

// Prepares the folder state once (later calls return at once); always true.
bool PrepareUserDirectories();

// The machine's common settings folder + "Varnok/"; the program folder when
// there is none. Never created: the common folder is not the program's to
// write.
QString GetCommonDataFolder(bool Force);
// The user's data folder + "Varnok/"; when there is none, the common folder
// + the user's unique id + "/". Force creates it.
QString GetUserDataFolder(bool Force);

// The prepared folders (versioned, with trailing '/').
QString CommonDataFolder();
QString UserDataFolder();
QString CustomerBmpFile();
QString MctFolder();
TOptLocation DataLocation();

// The options folder of a place (with trailing '/'); empty when unknown.
// ForceFolder creates the user's folder when missing.
QString GetOptionsFolder(TOptLocation OptLoc, bool ForceFolder);
// The user options folder + SubFolder + '/'; empty when unknown.
QString GetUserFolder(const QString &SubFolder, bool ForceFolder);
// The option "projects" of section "info" (all places); when empty a
// writable default in the user's data ("Varnok/projects/").
QString GetProjectsFolder(bool ForceFolder);
QString GetLibraryFolder(TLibraryFolderType FolderType);
// The options folder of the place + "Varnok.opt"; empty when unknown. The
// user's folder is created when missing.
QString GetOptionsFilename(TOptLocation OptLoc);
// The LCA display preferences: user folder + "Varnok.lca".
QString GetLCAOptionsFilename();
// The window placement store: the user options file with ".auto.opt".
QString GetAppStorageUserFilename();

// Text with every "%username%" (any case) replaced by the user's name.
QString ReplaceUserName(const QString &Text);
