// The material library update wizard offscreen: the rows of the index page
// (hidden, disabled, checked) and Next, the page without a site, the
// question about withdrawn producers, the links and a whole run against the
// loopback server.

#include "core/ui/MatDBUpdateWizard.h"
#include "core/ui/ProxyParamsDialog.h"

#include "support/FakeSecretStore.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/Folders.h"
#include "core/HttpClient.h"
#include "core/MatDBUpdate.h"
#include "core/NetworkSettings.h"
#include "core/OptionsFiles.h"

#include "common/AppTexts.h"
#include "materials/MaterialList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
// The first four characters of the three ids differ (6F96, 8B1B, 9C1B), and library() builds its
// entry ids from them. A new id needs its own first four, or two libraries would share entries.
const QString AcmeId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString BetaId = QStringLiteral("8B1B2C3D-1111-2222-3333-444455556666");
const QString GammaId = QStringLiteral("9C1B2C3D-1111-2222-3333-444455556666");

// Makes a library for any producer out of one real data file by replacing text. The replacements
// match literally, so if the header of testvendor.cel changes, nothing is replaced and the tests
// get TestVendor's library without any error here.
QByteArray library(const QString &company, const QString &id, int version)
{
    QFile f(TestDataPath("lib/main/testvendor.cel"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString t = QString::fromUtf8(f.readAll());
    // The two-argument arg fills %1 and %2 together and the second call fills %3. With Beta,
    // BetaId and 5 the header reads company="Beta", companyid="8B1B2C3D-..." and ver="5", and the
    // entry ids below get "-0000-0000-8B1B-".
    t.replace(QStringLiteral("company=\"TestVendor\" companyid=\"G1\" ver=\"3\""),
              QStringLiteral("company=\"%1\" companyid=\"%2\" ver=\"%3\"").arg(company, id).arg(version));
    // Entry ids of their own: two libraries never share an entry.
    t.replace(QStringLiteral("-0000-0000-0000-"), QStringLiteral("-0000-0000-%1-").arg(id.left(4)));
    return t.toUtf8();
}

// Creates the missing folders first, so a test can write to the download folder before anything
// else has made it. The file is closed when f goes out of scope, so the bytes are on disk for the
// Load() that follows. A failed ASSERT leaves only this function, not the calling test.
void write(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class MatDBUpdateWizardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The static runs the registration once per process; later tests only check the remembered
        // result.
        static const bool trusted = AddTrustedCaCertificates(TestCaFile());
        ASSERT_TRUE(trusted);
        ASSERT_TRUE(tmp.isValid());
        TFolderPaths paths;
        paths.ProgramFolder = tmp.filePath(QStringLiteral("app"));
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        // The folder paths are global state. They must be set before Download() is asked for a
        // path, and TearDown() replaces them with empty ones so that no later test looks into a
        // deleted temporary folder.
        SetFolderPaths(paths);
        ASSERT_TRUE(server.Listen());
        // Tests that install nothing still need this folder, because Load() reads it.
        QDir().mkpath(Main());
    }
    void TearDown() override { SetFolderPaths(TFolderPaths()); }

    // Lies under the ProgramFolder given in SetUp(). The closing slash matters, since tests append
    // file names directly.
    QString Main() const { return tmp.filePath(QStringLiteral("app/MCT/")); }
    QString Download() const { return GetLibraryFolder(libfolder_downloadMCT); }

    // Reads what is on disk at the time of the call, so libraries have to be written first. A
    // second call destroys the previous list, and a wizard still holding its address must be gone
    // by then.
    TMaterialList &Load()
    {
        list = std::make_unique<TMaterialList>(Main(), TMaterialList::TTranslateMatFunc{},
                                               tmp.filePath(QStringLiteral("cust")));
        // Comes before loading, so that downloaded libraries are read along with those of the main
        // folder.
        list->SetDownloadFolder(Download());
        list->LoadFromDirectories(nullptr);
        return *list;
    }

    // Looks for the whole text in the first column and gives the first match, or null when no row
    // has that name.
    static QTreeWidgetItem *Item(QTreeWidget *tree, const QString &name)
    {
        const auto found = tree->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the server and
    // the list that use it.
    QTemporaryDir tmp;
    TLoopbackHttpsServer server;
    FakeSecretStore store;
    FakeUserPrompts prompts;
    std::unique_ptr<TMaterialList> list;
};

QByteArray indexOf(const QString &companies)
{
    return ("<MaterialsDBIndex verXML=\"1\">" + companies + "</MaterialsDBIndex>").toUtf8();
}
} // namespace

TEST_F(MatDBUpdateWizardTest, TheIndexPageHidesDisablesAndChecksRowsAndEnablesNext)
{
    write(Main() + QStringLiteral("beta.cel"), library(QStringLiteral("Beta"), BetaId, 5));
    write(Main() + QStringLiteral("gamma.cel"), library(QStringLiteral("Gamma"), GammaId, 1));
    TfmMatDBUpdate wizard(nullptr, &Load());
    EXPECT_EQ(wizard.objectName(), QStringLiteral("fmMatDBUpdate"));
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Mise à jour des base de donnée de materiaux"));
    // %1 occurs three times, so Acme, Gone and Data carry the same id and differ only in their
    // attributes. Beta is installed with version 5, the known version; Gamma is installed but
    // inactive; Acme is not installed.
    wizard.ShowIndexes(indexOf(QStringLiteral("<company id=\"%1\" name=\"Acme\" KnownVersion=\"1\"/>"
                                              "<company id=\"%2\" name=\"Beta\" KnownVersion=\"5\"/>"
                                              "<company id=\"%3\" name=\"Gamma\" active=\"false\"/>"
                                              "<company id=\"%1\" name=\"Gone\" active=\"false\"/>"
                                              "<company id=\"%1\" name=\"Data\" notMatDB=\"1\"/>")
                                   .arg(AcmeId, BetaId, GammaId)),
                       "<OtherFilesIndex><a name=\"ADVERTS\" KnownVersion=\"3\"/></OtherFilesIndex>");
    EXPECT_EQ(wizard.CurrentPage(), 1);
    // Five companies and ADVERTS make six rows: hidden rows are created too, not left out.
    ASSERT_EQ(wizard.vtFiles->topLevelItemCount(), 6);
    QTreeWidgetItem *acme = Item(wizard.vtFiles, QStringLiteral("Acme"));
    QTreeWidgetItem *beta = Item(wizard.vtFiles, QStringLiteral("Beta"));
    ASSERT_TRUE(acme && beta);
    // Acme has a known version and no installed library, so it starts checked. Beta has 5 against
    // 5 and starts unchecked.
    EXPECT_EQ(acme->checkState(0), Qt::Checked);
    EXPECT_EQ(beta->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(acme->isHidden());
    for (const char *hidden : {"Gamma", "Gone", "Data", "ADVERTS"})
        EXPECT_TRUE(Item(wizard.vtFiles, QLatin1String(hidden))->isHidden()) << hidden;
    EXPECT_FALSE(Item(wizard.vtFiles, QStringLiteral("Gamma"))->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(acme->text(1), QStringLiteral("---"));
    EXPECT_TRUE(wizard.bbNext->isEnabled());
    // Acme was the only checked row, so Next goes off. Checking Beta brings it back although Beta
    // is up to date: Next depends on the check marks, not on the versions.
    acme->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(wizard.bbNext->isEnabled());
    beta->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(wizard.bbNext->isEnabled());
    // Gamma's library is shipped: no question about it.
    EXPECT_TRUE(prompts.Prompts.isEmpty());
}

TEST_F(MatDBUpdateWizardTest, WithoutTheSiteThePageSaysSoAndSendsNothing)
{
    TfmMatDBUpdate wizard(nullptr, &Load());
    // No site has been written to the options, and the page is entered directly instead of through
    // Next.
    wizard.GoToPage(1);
    // The wizard is never shown, so isVisible() would be false for all its children. isHidden()
    // tells what was hidden explicitly.
    EXPECT_FALSE(wizard.laConnexionInfo->isHidden());
    EXPECT_EQ(wizard.laConnexionInfo->text(), NoServerConfiguredText(NetworkKeyMaterialsDBSite));
    EXPECT_FALSE(wizard.bbNext->isEnabled());
    EXPECT_TRUE(wizard.vtFiles->isHidden());
    // The server is listening, so an empty list shows that no request reached it.
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(MatDBUpdateWizardTest, TheUserIsAskedOnceAboutWithdrawnProducersLibraries)
{
    // The library goes to the download folder. Gamma's in the first test lay in the main folder,
    // which raised no question.
    write(Download() + QStringLiteral("Acme.cel"), library(QStringLiteral("Acme"), AcmeId, 1));
    const QByteArray index =
        indexOf(QStringLiteral("<company id=\"%1\" name=\"Acme\" active=\"false\"/>").arg(AcmeId));
    {
        // The braces end this wizard's life before the second Load() destroys the list it points
        // to.
        TfmMatDBUpdate wizard(nullptr, &Load());
        // The answer has to be ready beforehand, because the question is asked inside
        // ShowIndexes().
        prompts.Answers = {mrNo};
        wizard.ShowIndexes(index, QByteArray());
        ASSERT_EQ(prompts.Prompts.size(), 1);
        EXPECT_EQ(
            prompts.Prompts[0].Text,
            QStringLiteral("Ces fournisseurs ne sont plus proposés. Voulez-vous effacer leurs librairies "
                           "installées ?\nAcme.cel"));
        EXPECT_EQ(prompts.Prompts[0].Buttons, mbYesNo);
        EXPECT_TRUE(QFile::exists(Download() + QStringLiteral("Acme.cel")));
    }
    TfmMatDBUpdate wizard(nullptr, &Load());
    prompts.Answers = {mrYes};
    wizard.ShowIndexes(index, QByteArray());
    // The recorded prompts add up over both wizards, one each. A No is therefore not remembered:
    // the next wizard asks again.
    EXPECT_EQ(prompts.Prompts.size(), 2);
    EXPECT_FALSE(QFile::exists(Download() + QStringLiteral("Acme.cel")));
}

TEST_F(MatDBUpdateWizardTest, LinksAreAddedOnceAndRemovedFromThePopUp)
{
    // This folder is outside both library folders, so Load() does not find the file and the row
    // can come only from the link.
    const QString link = tmp.filePath(QStringLiteral("share/Shared.cel"));
    write(link, library(QStringLiteral("Shared"), AcmeId, 2));
    TfmMatDBUpdate wizard(nullptr, &Load());
    wizard.ShowIndexes(indexOf(QString()), QByteArray());
    // The second round enters the same path again and must add neither a row nor a stored link.
    for (int i = 0; i < 2; ++i) {
        wizard.edFileName->setText(link);
        wizard.bb__Add->click();
    }
    ASSERT_EQ(wizard.vtFiles->topLevelItemCount(), 1);
    QTreeWidgetItem *row = wizard.vtFiles->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Shared"));
    EXPECT_EQ(row->text(3), link);
    EXPECT_TRUE(wizard.bbNext->isEnabled());
    // The link is already stored at this point, without the wizard having been run or finished.
    EXPECT_EQ(ReadMaterialsDBLinks(), QStringList{link});
    // The action takes no argument, so the row to delete is made the current one first.
    wizard.vtFiles->setCurrentItem(row);
    wizard.meDelLibraryName->trigger();
    EXPECT_EQ(wizard.vtFiles->topLevelItemCount(), 0);
    EXPECT_TRUE(ReadMaterialsDBLinks().isEmpty());
}

TEST_F(MatDBUpdateWizardTest, AWholeRunFetchesTheIndexesAndStoresTheChosenLibrary)
{
    // Loaded while no library exists, so version 2 of Acme counts as new and its row starts
    // checked.
    Load();
    // The site must be stored before Next is clicked, as that click starts fetching both indexes
    // from it.
    ASSERT_TRUE(
        WriteOptionString(optLocation_user, NetworkSection, NetworkKeyMaterialsDBSite, false, server.Host()));
    server.Answer(QStringLiteral("/download/ProducerIndex.xml"), 200,
                  indexOf(QStringLiteral("<company id=\"%1\" name=\"Acme\" KnownVersion=\"2\" href=\"%2\"/>")
                              .arg(AcmeId, server.Url(QStringLiteral("/acme.cel")))));
    server.Answer(QStringLiteral("/download/OtherFilesIndex.xml"), 200, "<OtherFilesIndex/>");
    server.Answer(QStringLiteral("/acme.cel"), 200, library(QStringLiteral("Acme"), AcmeId, 2));
    TfmMatDBUpdate wizard(nullptr, list.get());
    wizard.show();
    wizard.bbNext->click();
    // The indexes arrive through the event loop, hence the wait. The other index is empty, so
    // Acme's is the only row.
    ASSERT_TRUE(WaitUntil([&] { return wizard.vtFiles->topLevelItemCount() == 1; }, 20000));
    ASSERT_TRUE(wizard.bbNext->isEnabled());
    wizard.bbNext->click();
    EXPECT_EQ(wizard.CurrentPage(), 2);
    // isVisible() is meaningful here because the wizard was shown.
    EXPECT_FALSE(wizard.bbNext->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return wizard.bbFinish->isVisible(); }, 20000));
    ASSERT_EQ(wizard.vtFiles2->topLevelItemCount(), 1);
    EXPECT_EQ(wizard.vtFiles2->topLevelItem(0)->text(1), QStringLiteral("Fait"));
    EXPECT_TRUE(wizard.FUpdated());
    EXPECT_TRUE(QFile::exists(Download() + QStringLiteral("Acme.cel")));
    wizard.bbFinish->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

namespace
{
// A language whose every text shows its ident.
class IdentTexts : public IAppTexts
{
  public:
    // The second argument is ignored, so a text that bypasses the translation lacks the "T:" and
    // fails the comparison.
    QString Translate(const QString &Ident, const QString &) const override
    {
        return QStringLiteral("T:") + Ident;
    }
    QString TranslateNM(const QString &Ident, const QString &) const override
    {
        return QStringLiteral("T:") + Ident;
    }
    int ActiveLang() const override { return 1; }
};
} // namespace

// The proxy dialog opened from the wizard speaks the program's language.
TEST_F(MatDBUpdateWizardTest, TheProxyDialogIsTranslated)
{
    Load();
    IdentTexts texts;
    // Declared after texts and before the wizard: the wizard is built and destroyed while the
    // texts are installed, and they outlive the installation.
    TScopedHost<IAppTexts> installed(texts);
    TfmMatDBUpdate wizard(nullptr, list.get());
    wizard.show();
    QString title, server, ok;
    QTimer poll;
    // The click below does not return while the modal dialog is open, so the dialog is read and
    // closed from a timer running in its event loop. Until it is the active modal window and
    // visible, each tick does nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TfmProxyParams *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        title = dialog->windowTitle();
        server = dialog->laServerName->text();
        ok = dialog->bbOk->text();
        // Ends the modal loop and lets the click return. The texts are copied before that.
        dialog->reject();
    });
    poll.start(20);
    wizard.bb__ProxyParams->click();
    poll.stop();
    EXPECT_EQ(title, QStringLiteral("T:fmProxyParams_caption"));
    EXPECT_EQ(server, QStringLiteral("T:ProxyServername"));
    EXPECT_EQ(ok, QStringLiteral("T:Ok"));
}
