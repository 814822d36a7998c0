#pragma once

// Upgrade packages: ZIP archives of the program's files, written by the
// packaging tool and read by the upgrade wizard, which takes out only the
// updater, by its name.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The updater a package may carry at its root.
inline const QString UpgradeUpdaterName = QStringLiteral("update");

// AppName.V1.V2.build.yyyymmdd.hhnnss.zip
QString BuildUpgradeZipName(const QString &AppName, int V1, int V2, int Bld, const QDateTime &time);

struct TPackageFile {
    // The file on disk.
    QString Source;
    // Its name inside the archive ("folder/name", '/' separated).
    QString EntryName;
};

// Writes the archive (deflated entries, in the given order), replacing a
// file of that name. Raises EFileError naming the file that failed; a
// partly written archive is removed.
void WriteUpgradePackage(const QString &zipFile, const QList<TPackageFile> &files);

// The names of the archive's entries, in order. Raises EFileError when the
// file is not a readable archive.
QList<QString> UpgradePackageEntries(const QString &zipFile);

// Whether the archive holds an entry of exactly that name (no folder).
bool UpgradePackageHas(const QString &zipFile, const QString &entryName);

// Writes the entry of that name into target (replacing it). Raises
// EFileError when the archive or the entry cannot be read or the target
// cannot be written.
void ExtractUpgradePackageEntry(const QString &zipFile, const QString &entryName, const QString &target);
