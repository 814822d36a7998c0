/*
 * Lets the exchange and export tests write and read library files without a dialog or a shared
 * folder. SetUp copies one library and loads it through NewList, which tests can also call on
 * other folders to get a second, independent list. FakeFileChooser takes the place of the file
 * dialogs: a test sets the names it answers with, runs the code, then reads what was asked. Path
 * gives names for such files beside the main and custom folders, so that they go away with the
 * temporary folder.
 */
#pragma once

// The exchange-file and library-export tests: a small library copied to a
// throw-away main folder with an empty custom folder beside it, the material
// list over it, the texts, the scripted prompts and the scripted file
// dialogs.

#include "ui/materials/MatFileChooser.h"

#include "support/FakeUserPrompts.h"
#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace LibIds
{
inline const QString Brick = QStringLiteral("40000000-0000-0000-0000-000000000001");
inline const QString BrickLayer = QStringLiteral("41000000-0000-0000-0000-000000000001");
inline const QString Wool = QStringLiteral("40000000-0000-0000-0000-000000000002");
inline const QString Wool40 = QStringLiteral("42000000-0000-0000-0000-000000000001");
inline const QString Wool5 = QStringLiteral("42000000-0000-0000-0000-000000000002");
inline const QString Render = QStringLiteral("40000000-0000-0000-0000-000000000003");
inline const QString BrickWall = QStringLiteral("4A000000-0000-0000-0000-000000000001");
inline const QString InsulatedWall = QStringLiteral("4A000000-0000-0000-0000-000000000002");
} // namespace LibIds

// Answers the file dialogs from a script and records what they were asked.
class FakeFileChooser : public IMatFileChooser
{
  public:
    QString saveName; // empty: cancelled
    QString openName; // empty: cancelled
    bool opens = true;
    QStringList filters;
    QStringList suffixes;
    QString proposed; // the name the last save dialog proposed
    QStringList opened;

    bool ChooseSaveFile(QWidget *, const QString &filter, const QString &defaultSuffix,
                        QString &fileName) override
    {
        // The request is recorded before the answer is chosen, so a cancelled dialog leaves its
        // trace too. fileName comes in as the proposal, is kept in proposed, and changes only when
        // saveName is set.
        filters << filter;
        suffixes << defaultSuffix;
        proposed = fileName;
        if (saveName.isEmpty())
            return false;
        fileName = saveName;
        return true;
    }
    bool ChooseOpenFile(QWidget *, const QString &filter, QString &fileName) override
    {
        // Shares filters with the save dialog but adds nothing to suffixes: after a save and an
        // open there are two filters and one suffix, so the two lists do not pair up by index.
        filters << filter;
        if (openName.isEmpty())
            return false;
        fileName = openName;
        return true;
    }
    bool OpenDocument(const QString &fileName) override
    {
        // Nothing is launched; the path is noted and opens decides whether the caller sees success
        // or failure.
        opened << fileName;
        return opens;
    }
};

class LibraryFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(Main());
        QDir().mkpath(Cust());
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("exchange/main/exchange.cel")),
                                Main() + QStringLiteral("/exchange.cel")));
        list = NewList(Main(), Cust());
    }
    // The list is not released here: it is the last member, so it is destroyed first, before the
    // fakes and the temporary folder.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    static std::unique_ptr<TMaterialList> NewList(const QString &main, const QString &cust)
    {
        // The lambda returns the default text it is given, so names do not depend on a
        // translation. The caller owns the result, and lists made here share nothing through the
        // fixture.
        auto l = std::make_unique<TMaterialList>(
            main, [](const QString &, const QString &def) { return def; }, cust);
        l->LoadFromDirectories(nullptr);
        return l;
    }

    QString Main() const { return root.path() + QStringLiteral("/main"); }
    QString Cust() const { return root.path() + QStringLiteral("/cust"); }
    QString Path(const QString &name) const { return root.path() + QLatin1Char('/') + name; }

    TBasicMaterialDB *Entry(const QString &id) const
    {
        // Looks only in the fixture's own list; an entry of another list made with NewList has to
        // be sought there.
        int listId = -1;
        return list->FindMaterialDB(id, listId, false);
    }

    QTemporaryDir root;
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreInstall{core};
    TScopedHost<IAppTexts> textsInstall{core};
    FakeUserPrompts prompts;
    FakeFileChooser chooser;
    TScopedHost<IMatFileChooser> chooserInstall{chooser};
    std::unique_ptr<TMaterialList> list;
};
