/*
 * Runs the constructions browser's tests on a library of their own, reusing FakeBrowserHost and
 * FakeOpenProject from the material browser's header but not its fixture class. SetUp copies one
 * file into each folder and calls Reload, which builds the list and hands it to the host. Tests
 * then look up single entries with Entry or turn the whole list into rows with Rows. Both read the
 * current list, so they need a Reload after the files on disk have changed.
 */
#pragma once

// The constructions browser's tests: a read-only library with two
// constructions and a catalogue entry (two countries, three variations, one
// of them without a U value for one country) and the user's library with
// one construction, copied to a throw-away folder, and the material list
// over them.

#include "BrowserFixture.h"

#include "ui/materials/ConstructionRows.h"

namespace ConsIds
{
inline const QString WallA = QStringLiteral("63000000-0000-0000-0000-000000000001");
inline const QString RoofB = QStringLiteral("63000000-0000-0000-0000-000000000002");
inline const QString Catalogue = QStringLiteral("64000000-0000-0000-0000-000000000001");
inline const QString Var1 = QStringLiteral("65000000-0000-0000-0000-000000000001");
inline const QString Var2 = QStringLiteral("65000000-0000-0000-0000-000000000002");
inline const QString Var3 = QStringLiteral("65000000-0000-0000-0000-000000000003");
inline const QString FloorD = QStringLiteral("66000000-0000-0000-0000-000000000001");
// BrowserIds, which this header also brings in, has a Plaster with another id, so the namespace
// has to be named.
inline const QString Plaster = QStringLiteral("60000000-0000-0000-0000-000000000001");
} // namespace ConsIds

class ConsBrowserFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(Main());
        QDir().mkpath(Cust());
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("consbrowser/main/conslib.cel")),
                                Main() + QStringLiteral("/conslib.cel")));
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("consbrowser/cust/MaterialsDBCustom.cel")),
                                Cust() + QStringLiteral("/MaterialsDBCustom.cel")));
        // QFile::copy carries the source's permissions over, so a read-only test data folder would
        // give a user library that cannot be saved to.
        QFile::setPermissions(Cust() + QStringLiteral("/MaterialsDBCustom.cel"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Reload();
    }
    void TearDown() override
    {
        host.list = nullptr;
        list.reset();
        QLocale::setDefault(QLocale::system());
    }

    QString Main() const { return root.path() + QStringLiteral("/main"); }
    QString Cust() const { return root.path() + QStringLiteral("/cust"); }

    void Reload()
    {
        // Cleared first so that the host does not point at a destroyed list while the new one is
        // being read.
        host.list = nullptr;
        list.reset();
        list = std::make_unique<TMaterialList>(
            Main(), [](const QString &, const QString &def) { return def; }, Cust());
        list->LoadFromDirectories(nullptr);
        host.list = list.get();
    }

    TBasicMaterialDB *Entry(const QString &id) const
    {
        // FindMaterialDB wants a variable for the list's index; it is dropped here, as callers
        // only need the entry.
        int listId = -1;
        return list->FindMaterialDB(id, listId, false);
    }

    TConstructionRows Rows(TMatDBFormMode mode = TMatDBFormMode::fmEditMode,
                           const QString &presel = QString()) const
    {
        // Builds the rows afresh at each call, with default calculation options and French as the
        // language, although the locale for numbers is US English. The list must be loaded, as it
        // is dereferenced unchecked.
        return BuildConstructionRows(*list, mode, presel, TPirdCalcOptions(), QStringLiteral("fr"));
    }

    QTemporaryDir root;
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreInstall{core};
    TScopedHost<IAppTexts> textsInstall{core};
    FakeBrowserHost host;
    TScopedHost<IMaterialBrowserHost> hostInstall{host};
    FakeOpenProject project;
    TScopedHost<IMaterialProjectHost> projectInstall{project};
    FakeUserPrompts prompts;
    std::unique_ptr<TMaterialList> list;
};
