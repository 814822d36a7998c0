#pragma once

// Scratch folders for the data module's tests: a program folder, a common
// settings root and a user data root inside one temporary folder, installed
// as the program's folders for the life of the fixture.

#include "core/Folders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class CoreTestFolders
{
  public:
    explicit CoreTestFolders(bool WithDico = true, const QString &UserName = QStringLiteral("alice"))
    {
        Program = Tmp.path() + QStringLiteral("/program/");
        CommonRoot = Tmp.path() + QStringLiteral("/common/");
        UserRoot = Tmp.path() + QStringLiteral("/user/");
        QDir().mkpath(Program);
        if (WithDico)
            QFile::copy(AppDataPath("dico.kbm"), Program + QStringLiteral("dico.kbm"));
        Install(UserName);
    }
    ~CoreTestFolders() { ResetFolderPaths(); }
    CoreTestFolders(const CoreTestFolders &) = delete;
    CoreTestFolders &operator=(const CoreTestFolders &) = delete;

    // Installs the roots again (forgetting the prepared folders).
    void Install(const QString &UserName = QStringLiteral("alice"))
    {
        SetFolderPaths(TFolderPaths{Program, CommonRoot, UserRoot, UserName});
    }

    // The versioned product folders of the roots.
    QString Common() const { return CommonRoot + QStringLiteral("Varnok/4/"); }
    QString User() const { return UserRoot + QStringLiteral("Varnok/4/"); }

    static void Write(const QString &FileName, const QByteArray &Content)
    {
        QDir().mkpath(QFileInfo(FileName).absolutePath());
        QFile f(FileName);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(Content);
    }
    static QByteArray Read(const QString &FileName)
    {
        QFile f(FileName);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    static bool Copy(const QString &Source, const QString &Dest)
    {
        QDir().mkpath(QFileInfo(Dest).absolutePath());
        return QFile::copy(Source, Dest);
    }

    QTemporaryDir Tmp;
    QString Program;
    QString CommonRoot;
    QString UserRoot;
};
