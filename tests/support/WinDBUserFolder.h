#pragma once

// The windows database's user folder (where it caches the logos it reads)
// below a test's own folder, for as long as the object lives.

#include "materials/WindowsDB.h"

#include <QDir>
#include <QString>

class TScopedWinDBUserFolder
{
  public:
    explicit TScopedWinDBUserFolder(const QString &root)
    {
        SetWinDBUserFolderFunc([root](const QString &sub, bool create) {
            const QString folder = root + QLatin1Char('/') + sub + QLatin1Char('/');
            if (create)
                QDir().mkpath(folder);
            return folder;
        });
    }
    ~TScopedWinDBUserFolder() { SetWinDBUserFolderFunc(nullptr); }
    TScopedWinDBUserFolder(const TScopedWinDBUserFolder &) = delete;
    TScopedWinDBUserFolder &operator=(const TScopedWinDBUserFolder &) = delete;
};
