#pragma once

// A data module over a throw-away program folder and user folder, talking to
// a scripted main window. The program folder is the shipped sample folder
// made runnable (enciphered tables packed), or just its dictionary.

#include "support/FakeMainFormHost.h"
#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TormeliTestModule : public ::testing::Test
{
  protected:
    // With the whole sample folder (LCA tables, libraries, climates), else
    // the dictionary only.
    void MakeModule(bool wholeAppFolder)
    {
        ASSERT_TRUE(tmp.isValid());
        const QString app = tmp.filePath(QStringLiteral("app"));
        QDir().mkpath(app);
        if (wholeAppFolder)
            LCATest::PackAppFolder(AppDataPath(), app);
        else
            ASSERT_TRUE(QFile::copy(AppDataPath("dico.kbm"), app + QStringLiteral("/dico.kbm")));
        TFolderPaths paths;
        paths.ProgramFolder = app;
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        SetFolderPaths(paths);
        dm = std::make_unique<TdmTormeli>();
    }

    void TearDown() override
    {
        dm.reset();
        SetFolderPaths(TFolderPaths());
    }

    QString TmpFile(const QString &name) const { return tmp.filePath(name); }

    static QByteArray ReadAll(const QString &fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteAll(const QString &fileName, const QByteArray &bytes)
    {
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir tmp;
    FakeMainFormHost host;
    std::unique_ptr<TdmTormeli> dm;
};
