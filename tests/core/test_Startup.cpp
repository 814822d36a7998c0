// Creation of the central data module and of the start-up modules.

#include "CoreTestFolders.h"
#include "support/FakeMainFormHost.h"
#include "support/FakeSecretStore.h"
#include "support/TestSupport.h"

#include "core/CoreStartup.h"
#include "core/OptionsFiles.h"
#include "core/dmTormeli.h"

#include "common/MemTable.h"
#include "common/Translater.h"
#include "materials/Glazings.h"
#include "materials/MaterialList.h"
#include "materials/WindowsDB.h"
#include "meImpacts/dmECCCbat.h"
#include "meImpacts/dmLCA.h"
#include "project/Meteos.h"

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/dmLCA.h"

#include <gtest/gtest.h>

namespace
{

TEST(DataModule, IdentityAndGlobalInstance)
{
    CoreTestFolders f;
    {
        TdmTormeli dm;
        EXPECT_EQ(dmTormeli, &dm);
        EXPECT_EQ(TdmTormeli::ApplicationName(), "Varnok");
        EXPECT_EQ(TdmTormeli::ApplicationFullName(), "Varnok 4.0");
        EXPECT_EQ(dm.ApplicationOwner(), "Halvix");
        ASSERT_NE(dm.dico(), nullptr);
        EXPECT_EQ(dm.dico()->GetLangName(0), "fr");
        EXPECT_EQ(dm.dico()->GetLangDesc(3), "Italian");
        EXPECT_EQ(dm.dico()->ActiveLang(), 0);
        ASSERT_NE(dm.MeteoList(), nullptr);
        EXPECT_EQ(dm.MeteoList()->MainFolder(), f.Program + "CLM/");
        EXPECT_EQ(dm.MaterialList()->MainFolder(), f.Program + "MCT/");
        EXPECT_EQ(dm.GlazingList()->CustFolder(), f.User() + "customdata/");
        EXPECT_EQ(dm.project(), nullptr);
        EXPECT_EQ(AppGlazingList(), dm.GlazingList());
        EXPECT_EQ(AppWinDBList(), dm.WinDBList());
        EXPECT_EQ(WinDBUserFolder("WinDBPNG", false), f.User() + "WinDBPNG/");
    }
    EXPECT_EQ(dmTormeli, nullptr);
    EXPECT_EQ(AppGlazingList(), nullptr);
    EXPECT_EQ(AppWinDBList(), nullptr);
}

TEST(DataModule, MissingDictionaryStopsTheCreation)
{
    CoreTestFolders f(false);
    try {
        TdmTormeli dm;
        FAIL() << "created without a dictionary";
    } catch (const EDicoNotLoaded &e) {
        EXPECT_STREQ(e.what(), "dico not loaded");
    }
    EXPECT_EQ(dmTormeli, nullptr);
}

TEST(DataModule, LanguageFromTheOptions)
{
    struct Row {
        QByteArray lang;
        int expected;
    };
    const Row rows[] = {{"de", 1}, {"1", 1}, {"EN", 2}, {"xx", 0}, {"", 0}};
    for (const Row &r : rows) {
        CoreTestFolders f;
        f.Write(f.User() + "Varnok.opt", "[info]\r\nlang=" + r.lang + "\r\n");
        TdmTormeli dm;
        EXPECT_EQ(dm.defaultLangId(), r.expected) << r.lang.constData();
    }
}

TEST(DataModule, UserModeWithoutDevIni)
{
    CoreTestFolders f;
    // A dev.ini anywhere but in the program folder switches nothing on.
    f.Write(f.User() + "dev.ini", "[dev]\r\nsaveDico=1\r\n");
    TdmTormeli dm;
    EXPECT_FALSE(dm.devVersion());
    EXPECT_FALSE(dm.ShowAndSaveDico());
    EXPECT_EQ(dm.UpgradePath(), QString());
    EXPECT_EQ(dm.FTPUpgradeInfo(), QString());
}

TEST(DataModule, DeveloperModeFromTheProgramFolder)
{
    CoreTestFolders f;
    f.Write(f.Program + "dev.ini", "[dev]\r\nsaveDico=1\r\n[Upgrade]\r\nFTPUpgradeInfo=ftp://u@host/\r\n");
    TdmTormeli dm;
    EXPECT_TRUE(dm.devVersion());
    EXPECT_TRUE(dm.ShowAndSaveDico());
    EXPECT_EQ(dm.UpgradePath(), QString()); // no default destination
    EXPECT_EQ(dm.FTPUpgradeInfo(), "ftp://u@host/");

    f.Write(f.Program + "dev.ini", "[Upgrade]\r\nUpgradePath=/srv/upgrades\r\n");
    TdmTormeli dm2;
    EXPECT_TRUE(dm2.devVersion());
    EXPECT_FALSE(dm2.ShowAndSaveDico());
    EXPECT_EQ(dm2.UpgradePath(), "/srv/upgrades");
}

// A password written in the upload location moves to the secret store and,
// once the store holds it, out of dev.ini; the rest of the file stays as the
// developer wrote it. Without a store the file keeps it.
TEST(DataModule, TheUploadPasswordOfDevIniMovesToTheSecretStore)
{
    const QByteArray written = "; the developer's notes\r\n[dev]\r\nsaveDico=0\r\n[Upgrade]\r\n"
                               "UpgradePath=/srv/upgrades\r\nftpUpgradeInfo = ftps://dev:s3cret@host/up/\r\n"
                               "; kept\r\n";
    {
        CoreTestFolders f;
        f.Write(f.Program + "dev.ini", written);
        FakeSecretStore store;
        FakeMainFormHost host;
        TdmTormeli dm;
        EXPECT_EQ(store.Secrets.value(SecretKeyUpload), QStringLiteral("s3cret"));
        EXPECT_EQ(dm.FTPUpgradeInfo(), "ftps://dev@host/up/");
        EXPECT_EQ(f.Read(f.Program + "dev.ini"),
                  QByteArray(written).replace("ftps://dev:s3cret@host/up/", "ftps://dev@host/up/"));
        EXPECT_TRUE(host.Dialogs.isEmpty());
    }
    {
        CoreTestFolders f;
        f.Write(f.Program + "dev.ini", written);
        FakeSecretStore store;
        store.Unavailable = true;
        FakeMainFormHost host;
        TdmTormeli dm;
        EXPECT_EQ(f.Read(f.Program + "dev.ini"), written);
        EXPECT_EQ(dm.FTPUpgradeInfo(), "ftps://dev@host/up/");
        // For this run the password is known all the same; the user is told.
        EXPECT_EQ(ReadSecret(SecretKeyUpload), QStringLiteral("s3cret"));
        ASSERT_EQ(host.Dialogs.size(), 1);
        EXPECT_EQ(host.Dialogs.first().DlgType, mtWarning);
    }
}

TEST(DataModule, DictionaryIsWrittenBackOnlyInDeveloperModeAndNeverOverAReadOnlyFile)
{
    const QString dico = QStringLiteral("dico.kbm");
    {
        CoreTestFolders f;
        const QByteArray before = f.Read(f.Program + dico);
        {
            TdmTormeli dm;
            dm.dico()->Translate("ANewIdent", "Un nouveau texte", "test");
        }
        EXPECT_EQ(f.Read(f.Program + dico), before);
    }
    {
        CoreTestFolders f;
        f.Write(f.Program + "dev.ini", "[dev]\r\nsaveDico=1\r\n");
        {
            TdmTormeli dm;
            dm.dico()->Translate("ANewIdent", "Un nouveau texte", "test");
        }
        EXPECT_TRUE(f.Read(f.Program + dico).contains("manual_ANewIdent"));
    }
    {
        CoreTestFolders f;
        f.Write(f.Program + "dev.ini", "[dev]\r\nsaveDico=1\r\n");
        QFile::setPermissions(f.Program + dico, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        const QByteArray before = f.Read(f.Program + dico);
        {
            TdmTormeli dm;
            dm.dico()->Translate("ANewIdent", "Un nouveau texte", "test");
        }
        EXPECT_EQ(f.Read(f.Program + dico), before);
    }
}

TEST(DataModule, OptionsApiReadsAllPlacesAndWritesTheUserFile)
{
    CoreTestFolders f;
    f.Write(f.Program + "Varnok.opt", "[s]\r\nf=2.5\r\ni=7\r\nonlyapp=x\r\n");
    TdmTormeli dm;
    EXPECT_DOUBLE_EQ(dm.GetConfFloat("f", 1.0, "s"), 2.5);
    EXPECT_EQ(dm.GetConfInt("i", 1, "s"), 7);
    EXPECT_EQ(dm.GetConfInt("missing", 3, "s"), 3);

    dm.SetConfString("title", "Projet\r\nsur deux lignes", "Comment");
    EXPECT_EQ(dm.GetConfString("title", {}, "Comment"), "Projet\r\nsur deux lignes");
    dm.setConfFloat("f", 0.125, "s");
    EXPECT_DOUBLE_EQ(dm.GetConfFloat("f", 1.0, "s"), 0.125);
    dm.SetConfBool("b", true, "s");
    EXPECT_EQ(dm.GetConfInt("b", 0, "s"), 1);

    EXPECT_EQ(dm.DelConf("f", "s"), "0.125");
    EXPECT_DOUBLE_EQ(dm.GetConfFloat("f", 1.0, "s"), 2.5); // the program folder's again
    EXPECT_EQ(dm.DelConf("onlyapp", "s"), QString());
    EXPECT_EQ(dm.GetConfString("onlyapp", {}, "s"), "x");
}

// ---- start-up modules ------------------------------------------------------

TEST(CoreStartup, CreatesTheModulesInOrder)
{
    CoreTestFolders f;
    f.Copy(AppDataPath("eccc/ecccbat2020.ecc"), f.Program + "eccc/ecccbat2020.ecc");
    FakeMainFormHost host;
    TCoreModules modules;
    ASSERT_TRUE(modules.Create()) << modules.ErrorMessage().toStdString();
    EXPECT_EQ(dmTormeli, modules.Tormeli());
    EXPECT_EQ(dmECCCbat, modules.ECCCbat());
    EXPECT_EQ(dmLCA, modules.LCA());
    EXPECT_GT(modules.ECCCbat()->kbmECCCbat()->RecordCount(), 0);
    EXPECT_TRUE(host.Dialogs.isEmpty());
    // The reference data serve the indicators and LCA texts of the program.
    EXPECT_EQ(dynamic_cast<TdmLCA *>(&LCAIndicatorSource()), modules.LCA());
    EXPECT_EQ(dynamic_cast<TdmLCA *>(&LCATranslator()), modules.LCA());
}

TEST(CoreStartup, MissingCostElementTableGivesACleanMessage)
{
    CoreTestFolders f;
    FakeMainFormHost host;
    TCoreModules modules;
    EXPECT_FALSE(modules.Create());
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].DlgType, mtError);
    EXPECT_EQ(host.Dialogs[0].Buttons, mbOK);
    EXPECT_TRUE(host.Dialogs[0].Text.contains("eCCC-Bât"));
    EXPECT_TRUE(host.Dialogs[0].Text.contains("ecccbat2020.ecc"));
    EXPECT_EQ(host.Dialogs[0].Text, modules.ErrorMessage());
    // Nothing half-made stays behind.
    EXPECT_EQ(modules.Tormeli(), nullptr);
    EXPECT_EQ(dmTormeli, nullptr);
    EXPECT_EQ(dmECCCbat, nullptr);
    EXPECT_EQ(dmLCA, nullptr);
}

TEST(CoreStartup, MissingDictionaryGivesItsMessage)
{
    CoreTestFolders f(false);
    FakeMainFormHost host;
    TCoreModules modules;
    EXPECT_FALSE(modules.Create());
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].Text, "dico not loaded");
}

} // namespace
