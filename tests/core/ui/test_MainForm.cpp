#include "core/ui/AboutBox.h"
#include "core/ui/AppStorage.h"
#include "core/ui/DialogLaunchers.h"
#include "core/ui/MainForm.h"

#include "../../meImpacts/LCATestTables.h"

#include "core/CoreStartup.h"
#include "core/Folders.h"
#include "core/OptionsFiles.h"
#include "core/dmTormeli.h"

#include "common/Translater.h"
#include "common/widgets/TranslaterWidgetHooks.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
// The main window with its message windows scripted.
class ScriptedMainForm : public TfmMain
{
  public:
    QStringList BigMessages;
    QList<int> BigAnswers;
    QStringList Dialogs;
    QList<int> DialogAnswers;

    int ShowBigMessage(const QString &, const QString &Message, const QStringList &, int Default,
                       int) override
    {
        BigMessages << Message;
        return BigAnswers.isEmpty() ? Default : BigAnswers.takeFirst();
    }
    int MessageDlg(const QString &Text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        Dialogs << Text;
        return DialogAnswers.isEmpty() ? int(mrNone) : DialogAnswers.takeFirst();
    }
};

// Project pages that count their fills and fail on demand.
class FakePages : public IEditingPages
{
  public:
    int Fills = 0;
    bool FailFill = false;
    int ModeDescriptions = 0;
    int FailModeDescriptionAt = -1;

    void UpdateFormData(TfmMain &Form) override
    {
        ++Fills;
        if (FailFill)
            throw std::runtime_error("page fill failed");
        IEditingPages::UpdateFormData(Form);
    }
    void UpdateModeDescription(TfmMain &) override
    {
        if (++ModeDescriptions == FailModeDescriptionAt)
            throw std::runtime_error("mode description failed");
    }
};

const QString StartupFailedText =
    QStringLiteral("Le démarrage de l'application a été interrompu par une erreur:");

class MainFormTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        appDir = new QTemporaryDir;
        LCATest::PackAppFolder(QStringLiteral(VARNOK_APP_DATA), appDir->path());
        InstallTranslaterWidgetHooks();
    }
    static void TearDownTestSuite()
    {
        delete appDir;
        appDir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(user.isValid());
        TFolderPaths paths;
        paths.ProgramFolder = appDir->path();
        paths.UserDataRoot = user.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("tester");
        SetFolderPaths(paths);
        form = std::make_unique<ScriptedMainForm>();
        form->SetUpperServices({&pages, nullptr, nullptr, nullptr});
        form->SetTickClock([this] { return ticks.isEmpty() ? lastTick : (lastTick = ticks.takeFirst()); });
        modules = std::make_unique<TCoreModules>();
        ASSERT_TRUE(modules->Create(form.get()));
        dmTormeli->SetMainFormHost(form.get());
    }

    void TearDown() override
    {
        if (dmTormeli)
            dmTormeli->CloseProject(false);
        FreeAboutBox();
        modules.reset();
        form.reset();
        SetFolderPaths(TFolderPaths());
    }

    QString Sample(const QString &name) const
    {
        const QString f = user.filePath(name);
        QFile::copy(QStringLiteral(VARNOK_APP_DATA "/exemples/maison.pird"), f);
        return f;
    }

    static QTemporaryDir *appDir;
    QTemporaryDir user;
    FakePages pages;
    std::unique_ptr<ScriptedMainForm> form;
    std::unique_ptr<TCoreModules> modules;
    QList<qint64> ticks;
    qint64 lastTick = 0;
};

QTemporaryDir *MainFormTest::appDir = nullptr;
} // namespace

TEST(MainFormStatic, PlacementIsThreePercentMargins)
{
    EXPECT_EQ(TfmMain::PlacementOnWorkArea(QRect(0, 0, 1920, 1040)), QRect(58, 31, 1805, 978));
    EXPECT_EQ(TfmMain::PlacementOnWorkArea(QRect(100, 20, 1000, 500)), QRect(130, 35, 940, 470));
}

TEST(MainFormStatic, TheLastExistingPirdArgumentWins)
{
    QTemporaryDir dir;
    auto touch = [&dir](const QString &n) {
        QFile f(dir.filePath(n));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    };
    const QString a = touch(QStringLiteral("a.pird"));
    const QString b = touch(QStringLiteral("b.Pird"));
    const QString txt = touch(QStringLiteral("c.txt"));
    const QString missing = dir.filePath(QStringLiteral("missing.pird"));
    struct Row {
        QStringList params;
        QString expected;
    } rows[] = {
        {{}, {}},
        {{a}, a},
        {{a, b}, b},
        {{b, a}, a},
        {{a, missing}, a},
        {{a, txt}, a},
        {{QStringLiteral("-x"), missing}, {}},
        {{dir.path()}, {}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(TfmMain::ProjectFileFromParams(r.params), r.expected)
            << r.params.join(QLatin1Char(' ')).toStdString();
}

TEST(RecentList, EntriesAreUniqueNewestFirstAndBounded)
{
    TRecentList l(3);
    l.Add(QStringLiteral("a"));
    l.Add(QStringLiteral("b"));
    l.Add(QStringLiteral("a"));
    EXPECT_EQ(l.Items(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    l.Add(QStringLiteral("c"));
    l.Add(QStringLiteral("d"));
    EXPECT_EQ(l.Items(), (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a")}));
    l.SetItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")});
    EXPECT_EQ(l.Items(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST_F(MainFormTest, StartupOpensTheLastValidArgumentWithoutSplash)
{
    const QString a = Sample(QStringLiteral("a.pird"));
    const QString b = Sample(QStringLiteral("B.PIRD"));
    form->SetCommandLine({a, b, user.filePath(QStringLiteral("gone.pird"))});
    EXPECT_FALSE(form->Initialized());
    form->WMAppStartup();
    EXPECT_TRUE(form->Initialized());
    EXPECT_TRUE(form->isEnabled());
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_EQ(QFileInfo(dmTormeli->GetCurrentFileName()).fileName(), QStringLiteral("B.PIRD"));
    EXPECT_EQ(AboutBox(), nullptr);
    EXPECT_EQ(QFileInfo(form->MRU().Items().value(0)).fileName(), QStringLiteral("B.PIRD"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Varnok ")));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(": ") + dmTormeli->GetCurrentFileName()));
    for (const QString &m : form->BigMessages)
        EXPECT_FALSE(m.startsWith(StartupFailedText)) << m.toStdString();
}

TEST_F(MainFormTest, StartupWithoutArgumentsShowsTheSplashForThreeSeconds)
{
    // Loading took one second: the splash stays two more.
    ticks = {10000, 11000};
    form->WMAppStartup();
    ASSERT_NE(AboutBox(), nullptr);
    EXPECT_TRUE(AboutIsVisible());
    EXPECT_EQ(AboutBox()->tmCloseDelayed->interval(), 2000);
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_TRUE(dmTormeli->GetCurrentFileName().isEmpty());
    FreeAboutBox();
}

TEST_F(MainFormTest, StartupClosesTheSplashAtOnceAfterLongLoading)
{
    ticks = {10000, 13001};
    form->WMAppStartup();
    ASSERT_NE(AboutBox(), nullptr);
    EXPECT_FALSE(AboutIsVisible());
}

TEST_F(MainFormTest, StartupReopensTheLastProjectOnlyWhenItStillExists)
{
    const QString a = Sample(QStringLiteral("last.pird"));
    form->doFileOpen(a);
    dmTormeli->CloseProject(false);
    form->WMAppStartup();
    EXPECT_EQ(dmTormeli->GetCurrentFileName(), a);
}

TEST_F(MainFormTest, StartupExceptionIsShownAndANewProjectIsNeverRetried)
{
    // Every page fill fails, so the first NewProject raises.
    pages.FailFill = true;
    form->WMAppStartup();
    EXPECT_EQ(pages.Fills, 1);
    ASSERT_EQ(form->BigMessages.count(), 1);
    EXPECT_TRUE(form->BigMessages[0].startsWith(StartupFailedText));
    EXPECT_TRUE(form->BigMessages[0].contains(QStringLiteral("page fill failed")));
    // The window is usable and the closing steps ran.
    EXPECT_TRUE(form->Initialized());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->ac__FileOpen->isEnabled());
    pages.FailFill = false;
}

TEST_F(MainFormTest, StartupExceptionBeforeTheProjectStillCreatesOne)
{
    // The first translation fails before anything is loaded.
    pages.FailModeDescriptionAt = 1;
    form->WMAppStartup();
    ASSERT_EQ(form->BigMessages.count(), 1);
    EXPECT_TRUE(form->BigMessages[0].contains(QStringLiteral("mode description failed")));
    EXPECT_TRUE(form->isEnabled());
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_GE(pages.Fills, 1);
}

TEST_F(MainFormTest, EnablingRules)
{
    form->WMAppStartup();
    dmTormeli->CloseProject(false);
    form->EnableActions();
    EXPECT_FALSE(form->ac__FilePrint->isEnabled());
    EXPECT_FALSE(form->ac__FileSave->isEnabled());
    EXPECT_FALSE(form->ac__FileSaveAs->isEnabled());
    EXPECT_FALSE(form->ac__FileClose->isEnabled());
    EXPECT_TRUE(form->ac__FileNew->isEnabled());
    EXPECT_EQ(form->pcInfo->currentWidget(), form->tsNone);
    EXPECT_FALSE(form->ac__Import->isVisible());
    EXPECT_FALSE(form->ac__OptionsLangEdit->isVisible());

    form->ac__FileNewExecute();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    struct Row {
        TPirdMode mode;
        TPirdContent content;
        TLCANorm norm;
        bool phbOptions, lcaOptions, projectLCA, transport, loss;
    } rows[] = {
        {TPirdMode::modPHB, TPirdContent::contElems, TLCANorm::cnMinergieEco, true, false, false, false,
         false},
        {TPirdMode::modECO, TPirdContent::contElems, TLCANorm::cnMinergieEco, false, true, false, false,
         false},
        {TPirdMode::modECO, TPirdContent::contBuilding, TLCANorm::cnMinergieEco, false, true, true, false,
         false},
        {TPirdMode::modPHBECO, TPirdContent::contBuilding, TLCANorm::cnFreeCh, true, true, true, true, true},
        {TPirdMode::modPHB, TPirdContent::contBuilding, TLCANorm::cnFreeCh, true, false, false, false, false},
    };
    for (const Row &r : rows) {
        prj->Mode = r.mode;
        prj->Content = r.content;
        prj->LCACalcNorm = r.norm;
        form->EnableActions();
        SCOPED_TRACE(int(r.mode) * 100 + int(r.content) * 10 + int(r.norm));
        EXPECT_EQ(form->ac__PirdOptionsPHB->isEnabled(), r.phbOptions);
        EXPECT_EQ(form->ac__PirdOptionsLCA->isEnabled(), r.lcaOptions);
        EXPECT_EQ(form->ac__Evolution->isEnabled(), r.lcaOptions);
        EXPECT_EQ(form->ac__PirdProjectLCA->isEnabled(), r.projectLCA);
        EXPECT_EQ(form->ac__TransportEditor->isEnabled(), r.transport);
        EXPECT_EQ(form->me__UseLoss->isEnabled(), r.loss);
        EXPECT_TRUE(form->ac__FilePrint->isEnabled());
        EXPECT_TRUE(form->ac__FileSaveAs->isEnabled());
    }
    // Saving state follows the project's modified flag.
    prj->SetModified();
    form->EnableActions();
    EXPECT_TRUE(form->ac__FileSave->isEnabled());
    const QString f = user.filePath(QStringLiteral("saved.pird"));
    dmTormeli->SaveProject(f, 0);
    form->EnableActions();
    EXPECT_FALSE(form->ac__FileSave->isEnabled());
    EXPECT_TRUE(form->windowTitle().endsWith(f));
}

TEST_F(MainFormTest, ModeSwitchToBuildingPhysicsForcesElementContent)
{
    form->WMAppStartup();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    prj->Mode = TPirdMode::modECO;
    prj->Content = TPirdContent::contBuilding;
    form->me__PHBClick(int(TPirdMode::modPHB));
    EXPECT_EQ(prj->Mode, TPirdMode::modPHB);
    EXPECT_EQ(prj->Content, TPirdContent::contElems);
    EXPECT_TRUE(prj->GetModified());
    // While the pages are being filled, the switches stay still.
    form->SetUpdatingFromData(true);
    form->me__NormChangeClick(int(TLCANorm::cnLux));
    EXPECT_NE(prj->LCACalcNorm, TLCANorm::cnLux);
    form->SetUpdatingFromData(false);
    form->me__NormChangeClick(int(TLCANorm::cnLux));
    EXPECT_EQ(prj->LCACalcNorm, TLCANorm::cnLux);
}

TEST_F(MainFormTest, RecentListsStayUniqueAndDropVanishedFiles)
{
    form->WMAppStartup();
    const QString a = Sample(QStringLiteral("a.pird"));
    const QString b = Sample(QStringLiteral("b.pird"));
    form->doFileOpen(a);
    form->doFileOpen(b);
    form->doFileOpen(a);
    EXPECT_EQ(form->MRU().Items(), (QStringList{a, b}));
    EXPECT_EQ(form->MRUFolders().Items(), QStringList{QFileInfo(a).absolutePath()});
    EXPECT_EQ(form->me__FileOpenRecent->actions().value(0)->text(), QStringLiteral("&1 ") + a);

    // The lists live in the window's settings store.
    TAppStorage stored(TdmTormeli::GetAppStorageUserFilename());
    EXPECT_EQ(stored.ReadStringList(QStringLiteral("forms\\TfmMain\\MRU")), (QStringList{a, b}));

    QFile::remove(b);
    form->MRUClick(b);
    EXPECT_EQ(form->MRU().Items(), QStringList{a});
    form->MRUFoldersClick(user.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(form->MRUFolders().Count(), 1);
}

TEST_F(MainFormTest, DroppedFilesOpenTheFirstExistingOne)
{
    form->WMAppStartup();
    const QString a = Sample(QStringLiteral("a.pird"));
    const QString b = Sample(QStringLiteral("b.pird"));
    form->DragDropDrop({QString(), user.filePath(QStringLiteral("gone.pird")), a, b});
    EXPECT_EQ(dmTormeli->GetCurrentFileName(), a);
    EXPECT_EQ(form->MRU().Items(), QStringList{a});
}

TEST_F(MainFormTest, AFailedOpenLeavesTheRecentListsAlone)
{
    form->WMAppStartup();
    const QString bad = user.filePath(QStringLiteral("missing.pird"));
    EXPECT_ANY_THROW(form->doFileOpen(bad));
    EXPECT_TRUE(form->MRU().IsEmpty());
}

TEST_F(MainFormTest, LanguageSwitchIsStoredAndRetranslates)
{
    form->WMAppStartup();
    const int before = pages.ModeDescriptions;
    form->meOptionsLangAnyClick(1);
    EXPECT_EQ(dmTormeli->dico()->ActiveLang(), 1);
    EXPECT_TRUE(form->meOptionsLangDe->isChecked());
    EXPECT_FALSE(form->meOptionsLangFr->isChecked());
    EXPECT_EQ(ReadOptionString(QStringLiteral("info"), QStringLiteral("lang"), QString(), optMaskUser),
              QStringLiteral("de"));
    // Retranslating the window ran its own part again.
    EXPECT_GT(pages.ModeDescriptions, before);
    form->meOptionsLangAnyClick(0);
    EXPECT_EQ(ReadOptionString(QStringLiteral("info"), QStringLiteral("lang"), QString(), optMaskUser),
              QStringLiteral("fr"));
}

TEST_F(MainFormTest, ClosingIsRefusedWhenTheSaveQuestionIsCancelled)
{
    form->WMAppStartup();
    dmTormeli->project()->SetModified();
    form->DialogAnswers = {mrCancel};
    EXPECT_FALSE(form->close());
    EXPECT_NE(dmTormeli->project(), nullptr);
    form->DialogAnswers = {mrNo};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dmTormeli->project(), nullptr);
}

TEST_F(MainFormTest, StandInPageFillEndsTheUpdatingGuard)
{
    EXPECT_TRUE(form->UpdatingFromData());
    form->SetUpperServices(StandInUpperServices());
    form->WMAppStartup();
    EXPECT_FALSE(form->UpdatingFromData());
}

// Results pages whose options summary is a fixed text.
class FakeResults : public IResultsPages
{
  public:
    QString Text;
    QString GetProjectCalcOptionsText(TfmMain &) override { return Text; }
};

TEST_F(MainFormTest, ActionsWithoutMenuEntryAndTheOptionsPanelDoubleClick)
{
    form->WMAppStartup();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    const bool modified = prj->GetModified();
    form->Dialogs.clear();
    form->BigMessages.clear();
    for (QAction *a : {form->ac__HelpUpgradeModules, form->ac__PIRDjjj}) {
        SCOPED_TRACE(a->objectName().toStdString());
        for (QObject *o : a->associatedObjects()) // in no menu or tool bar
            EXPECT_FALSE(qobject_cast<QMenu *>(o) || qobject_cast<QToolBar *>(o))
                << o->objectName().toStdString();
        a->trigger();
        EXPECT_EQ(dmTormeli->project(), prj);
        EXPECT_EQ(prj->GetModified(), modified);
        EXPECT_TRUE(form->Dialogs.isEmpty());
        EXPECT_TRUE(form->BigMessages.isEmpty());
    }

    FakeResults results;
    results.Text = QStringLiteral("<b>Options pour le calcul</b>");
    form->SetUpperServices({&pages, nullptr, &results, nullptr});
    QApplication::clipboard()->setText(QStringLiteral("before"));
    form->paProjectOptionEditDblClick();
    EXPECT_EQ(QApplication::clipboard()->text(), results.Text);
    // The stand-in has no summary yet: the clipboard gets its empty text.
    form->SetUpperServices(StandInUpperServices());
    form->paProjectOptionEditDblClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

// Not a check: with VARNOK_SCREENSHOT naming a PNG file, the window with the
// sample project is drawn into it.
TEST_F(MainFormTest, ScreenshotOfTheSampleProject)
{
    const QString target = qEnvironmentVariable("VARNOK_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "VARNOK_SCREENSHOT not set";
    form->SetUpperServices(StandInUpperServices());
    form->SetCommandLine({Sample(QStringLiteral("maison.pird"))});
    form->resize(1280, 800);
    form->show();
    form->WMAppStartup();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(target));
}
