/*
 * Rebuilds a path one part at a time, from the root or the current folder, and lists a folder only
 * when the part as written is not found in it; each name chosen extends the folder in which the
 * next part is looked up, so a wrong case early in the path is put right before the deeper parts
 * are tested.
 */
#include "project/PathCase.h"

#include <QDir>
#include <QFileInfo>

QString ResolvePathIgnoringCase(const QString &Path)
{
    if (Path.isEmpty() || QFileInfo::exists(Path))
        return Path;
    const QString clean = QDir::cleanPath(Path);
    const bool absolute = clean.startsWith(u'/');
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString &part : parts) {
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        QString chosen = part;
        if (matching && !QFileInfo::exists(QDir(base).filePath(part))) {
            const QStringList entries =
                QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            chosen.clear();
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    break;
                }
            }
            if (chosen.isEmpty()) {
                chosen = part;
                // Below a missing entry nothing can match, so the remaining parts are appended
                // without asking the disk again.
                matching = false;
            }
        }
        if (current.isEmpty() || current.endsWith(u'/'))
            current += chosen;
        else
            current += u'/' + chosen;
    }
    // Keep a trailing separator the caller gave (folder names).
    if (Path.endsWith(u'/') && !current.endsWith(u'/'))
        current += u'/';
    return current;
}
