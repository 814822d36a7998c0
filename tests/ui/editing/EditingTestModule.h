#pragma once

// The data module over a throw-away program folder holding the dictionary,
// the sample climate stations with the city lists and the sample glazing
// table, and a throw-away user folder; no LCA tables are packed, which keeps
// the set-up quick. Messages are scripted.

#include "support/FakeMainFormHost.h"
#include "support/FakeUserPrompts.h"
#include "support/TestSupport.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class EditingTestModule : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        const QString app = AppFolder();
        for (const char *file :
             {"dico.kbm", "CLM/stations.CLM", "CLM/countries.dat", "CLM/cities.dat", "GLZ/glazings.GL4"}) {
            const QString target = app + QString::fromLatin1(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(QFile::copy(AppDataPath(QString::fromLatin1(file)), target)) << file;
        }
        TFolderPaths paths;
        paths.ProgramFolder = app;
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        SetFolderPaths(paths);
        dm = std::make_unique<TdmTormeli>();
        QStringList comments;
        dm->LoadMeteos(comments);
        dm->LoadGlazings(comments);
        prompts = std::make_unique<FakeUserPrompts>();
    }

    void TearDown() override
    {
        prompts.reset();
        dm.reset();
        SetFolderPaths(TFolderPaths());
    }

    QString AppFolder() const { return tmp.filePath(QStringLiteral("app")) + QLatin1Char('/'); }

    static QByteArray ReadAll(const QString &fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteAll(const QString &fileName, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir tmp;
    FakeMainFormHost host;
    std::unique_ptr<TdmTormeli> dm;
    std::unique_ptr<FakeUserPrompts> prompts;
};
