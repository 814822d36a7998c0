#include "core/ui/AboutBox.h"
#include "core/ui/AppStorage.h"
#include "core/ui/DialogLaunchers.h"
#include "core/ui/MainForm.h"
#include "core/ui/ProjectTree.h"
#include "support/TestSupport.h"

#include "support/LCATestTables.h"

#include "core/CoreStartup.h"
#include "core/Folders.h"
#include "core/OptionsFiles.h"
#include "core/dmTormeli.h"

#include "common/FileUtils.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/TranslaterWidgetHooks.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
// The main window with its message windows scripted.
class ScriptedMainForm : public TfmMain
{
  public:
    // The messages and answers of the two kinds of window are kept apart, so a test can tell a
    // long report from a plain question.
    QStringList BigMessages;
    QList<int> BigAnswers;
    QStringList Dialogs;
    QList<int> DialogAnswers;

    // Without a scripted answer the caller's own default is returned, so a test that expects no
    // big message still runs on.
    int ShowBigMessage(const QString &, const QString &Message, const QStringList &, int Default,
                       int) override
    {
        BigMessages << Message;
        return BigAnswers.isEmpty() ? Default : BigAnswers.takeFirst();
    }
    int MessageDlg(const QString &Text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        Dialogs << Text;
        // Unlike the big message, an unscripted dialog returns mrNone, which is neither Yes, No
        // nor Cancel.
        return DialogAnswers.isEmpty() ? int(mrNone) : DialogAnswers.takeFirst();
    }
};

// Project pages that count their fills and fail on demand, and note the
// host they were given.
class FakePages : public IEditingPages
{
  public:
    int Fills = 0;
    bool FailFill = false;
    int ModeDescriptions = 0;
    // Counted from 1: with 1 the first description fails. The default -1 can never equal the
    // count, so nothing fails.
    int FailModeDescriptionAt = -1;
    QList<IPageHost *> Hosts;
    // What the fills saw through their host.
    bool FirstFillGuarded = false;
    TPirdProject *LastFillProject = nullptr;

    void UpdateFormData(IPageHost &host) override
    {
        // The guard is noted on the first fill only, because later fills may run under other
        // conditions.
        if (++Fills == 1)
            FirstFillGuarded = host.UpdatingFromData();
        // Project and host are noted before the failure below, so a failing fill leaves its trace
        // too.
        LastFillProject = host.CurrentProject();
        Hosts << &host;
        if (FailFill)
            throw std::runtime_error("page fill failed");
        // Reached by successful fills alone; a failing one leaves before the base class can do its
        // part.
        IEditingPages::UpdateFormData(host);
    }
    void UpdateModeDescription(IPageHost &host) override
    {
        Hosts << &host;
        if (++ModeDescriptions == FailModeDescriptionAt)
            throw std::runtime_error("mode description failed");
    }
};

// Result commands that fail as asked.
class FailingResults : public IResultsPages
{
  public:
    // Does nothing until a test puts a throwing function here, so the command can be connected
    // safely from the start.
    std::function<void()> Fail = [] {};
    void ShowEvolution() override { Fail(); }
};

// Results that note the host of each refresh.
class FakeResults : public IResultsPages
{
  public:
    // The three refreshes share one list, so its size also shows that no extra refresh took place.
    QList<IPageHost *> Hosts;

    void RefreshFocusedResults(IPageHost &host) override { Hosts << &host; }
    void RefreshFocusedPageState(IPageHost &host) override { Hosts << &host; }
    void RefreshElementLCA(IPageHost &host, TPirdItem *) override { Hosts << &host; }
};

// The opening of the message for a failed start-up. Tests look for it to tell that message from
// other big messages that may appear.
const QString StartupFailedText =
    QStringLiteral("Le démarrage de l'application a été interrompu par une erreur:");

// Holds one application folder for the whole suite and a fresh user folder for each test, so saved
// settings and recent files do not carry over.
class MainFormTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // Packed once and shared, as it is the same for all tests of the suite; what a test writes
        // goes to its own user folder.
        appDir = new QTemporaryDir;
        LCATest::PackAppFolder(AppDataPath(), appDir->path());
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
        // Set before the window and the modules exist, so they start out on the test's folders and
        // not on a user's own.
        SetFolderPaths(paths);
        form = std::make_unique<ScriptedMainForm>();
        // Puts the counting pages in the first slot and leaves the other three unset.
        form->SetUpperServices({&pages, nullptr, nullptr, nullptr});
        // Hands out the scripted ticks in order and then repeats the last one, so time stands
        // still when the list runs out. With no script it stays at 0.
        form->SetTickClock([this] { return ticks.isEmpty() ? lastTick : (lastTick = ticks.takeFirst()); });
        // The window is installed as host before the modules are created, so they find it from the
        // beginning.
        installedForm = std::make_unique<TScopedHost<IMainFormHost>>(*form);
        modules = std::make_unique<TCoreModules>();
        ASSERT_TRUE(modules->Create());
    }

    void TearDown() override
    {
        // Null when SetUp ended before the modules were made. The project is closed while the
        // window is still there, because closing calls back into it.
        if (dmTormeli)
            dmTormeli->CloseProject(false);
        FreeAboutBox();
        // Modules first, then the host registration, then the window, so nothing is left holding a
        // window that is gone.
        modules.reset();
        installedForm.reset();
        form.reset();
        // The paths are global, so they are put back to empty for whatever test runs next.
        SetFolderPaths(TFolderPaths());
    }

    // Gives a test its own copy of the sample project to open or overwrite. QFile::copy does not
    // replace an existing file, so a second call with the same name returns the file as it stands.
    QString Sample(const QString &name) const
    {
        const QString f = user.filePath(name);
        QFile::copy(AppDataPath("exemples/maison.pird"), f);
        return f;
    }

    static QTemporaryDir *appDir;
    QTemporaryDir user;
    FakePages pages;
    FakeResults results;
    // Lives with the fixture, not the test: the window still calls it when
    // TearDown closes the project.
    FailingResults failingResults;
    std::unique_ptr<ScriptedMainForm> form;
    std::unique_ptr<TScopedHost<IMainFormHost>> installedForm;
    std::unique_ptr<TCoreModules> modules;
    QList<qint64> ticks;
    qint64 lastTick = 0;
};

QTemporaryDir *MainFormTest::appDir = nullptr;
} // namespace

TEST(MainFormStatic, PlacementIsThreePercentMargins)
{
    // Three percent of 1920 is 57.6, rounded to 58, and of 1040 it is 31.2, giving 31. The size
    // keeps 94 percent: 1804.8 becomes 1805 and 977.6 becomes 978.
    EXPECT_EQ(TfmMain::PlacementOnWorkArea(QRect(0, 0, 1920, 1040)), QRect(58, 31, 1805, 978));
    // The work area need not begin at zero: 100 + 30 gives 130 and 20 + 15 gives 35, so the origin
    // is added to the margins.
    EXPECT_EQ(TfmMain::PlacementOnWorkArea(QRect(100, 20, 1000, 500)), QRect(130, 35, 940, 470));
}

TEST(MainFormStatic, TheLastExistingPirdArgumentWins)
{
    QTemporaryDir dir;
    // Creates an empty file and returns its full path, so a file counts by its existence and
    // extension and not by its content.
    auto touch = [&dir](const QString &n) {
        QFile f(dir.filePath(n));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    };
    const QString a = touch(QStringLiteral("a.pird"));
    // The capital letter checks that the extension is compared without regard to case.
    const QString b = touch(QStringLiteral("b.Pird"));
    const QString txt = touch(QStringLiteral("c.txt"));
    const QString missing = dir.filePath(QStringLiteral("missing.pird"));
    // The pairs in both orders show that position decides, not name. A missing file or another
    // extension in last place is skipped in favour of an earlier match, and a folder is no match.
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
    // Room for three entries, so the fourth distinct one pushes out the oldest.
    TRecentList l(3);
    l.Add(QStringLiteral("a"));
    l.Add(QStringLiteral("b"));
    l.Add(QStringLiteral("a"));
    // The second "a" moves the entry to the front instead of adding another.
    EXPECT_EQ(l.Items(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    l.Add(QStringLiteral("c"));
    l.Add(QStringLiteral("d"));
    // From a, b the list becomes c, a, b and then d, c, a, b; "b" is the fourth and drops off.
    EXPECT_EQ(l.Items(), (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a")}));
    // Items set as a whole keep their order, and a repeated one stays at its first place.
    l.SetItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")});
    EXPECT_EQ(l.Items(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST_F(MainFormTest, StartupOpensTheLastValidArgumentWithoutSplash)
{
    const QString a = Sample(QStringLiteral("a.pird"));
    const QString b = Sample(QStringLiteral("B.PIRD"));
    // The last argument does not exist, so the choice falls on the one before it, whose extension
    // is in capitals.
    form->SetCommandLine({a, b, user.filePath(QStringLiteral("gone.pird"))});
    // Building the window does not start it up; that is left to the start-up call below.
    EXPECT_FALSE(form->Initialized());
    form->WMAppStartup();
    EXPECT_TRUE(form->Initialized());
    EXPECT_TRUE(form->isEnabled());
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_EQ(QFileInfo(dmTormeli->GetCurrentFileName()).fileName(), QStringLiteral("B.PIRD"));
    // With a project to open there is no splash at all, not just a hidden one.
    EXPECT_EQ(AboutBox(), nullptr);
    EXPECT_EQ(QFileInfo(form->MRU().Items().value(0)).fileName(), QStringLiteral("B.PIRD"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Varnok ")));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(": ") + dmTormeli->GetCurrentFileName()));
    // Other big messages may appear here; only the report of a failed start-up must not.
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
    // Three seconds in all, less the one between the two ticks: 3000 - 1000 = 2000 milliseconds.
    EXPECT_EQ(AboutBox()->tmCloseDelayed->interval(), 2000);
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_TRUE(dmTormeli->GetCurrentFileName().isEmpty());
    FreeAboutBox();
}

TEST_F(MainFormTest, StartupClosesTheSplashAtOnceAfterLongLoading)
{
    // 13001 - 10000 is 3001 milliseconds, just over the three seconds, so no time is left to wait.
    ticks = {10000, 13001};
    form->WMAppStartup();
    // The box still exists and is just no longer visible, so both are checked.
    ASSERT_NE(AboutBox(), nullptr);
    EXPECT_FALSE(AboutIsVisible());
}

TEST_F(MainFormTest, StartupReopensTheLastProjectOnlyWhenItStillExists)
{
    const QString a = Sample(QStringLiteral("last.pird"));
    // Opening the file is what records it as the last project. It is then closed, so start-up has
    // to find it again from the settings.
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
    // A single fill means that no second new project was tried after the first one raised.
    EXPECT_EQ(pages.Fills, 1);
    ASSERT_EQ(form->BigMessages.count(), 1);
    EXPECT_TRUE(form->BigMessages[0].startsWith(StartupFailedText));
    EXPECT_TRUE(form->BigMessages[0].contains(QStringLiteral("page fill failed")));
    // The window is usable and the closing steps ran.
    EXPECT_TRUE(form->Initialized());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->ac__FileOpen->isEnabled());
    // Closing in TearDown may fill the pages again, and that must not raise.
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
    // The failure came before any project was made, so here a new one is still created, unlike the
    // case where creating the project is itself what failed.
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_GE(pages.Fills, 1);
}

TEST_F(MainFormTest, StartupWithAProjectTheUserDeclinesToReadShowsNoError)
{
    // A file of a later program: the user is asked and says no.
    const QString file = user.filePath(QStringLiteral("newer.pird"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("pird/neg_version9.pird")), file));
    form->SetCommandLine({file});
    form->DialogAnswers = {mrNo, mrNo}; // file association, then the file
    form->WMAppStartup();
    ASSERT_FALSE(form->Dialogs.isEmpty());
    EXPECT_TRUE(form->Dialogs.last().startsWith(QStringLiteral("La version du fichier du projet")));
    // Declining ends the opening with an abort, and its text must not reach the user as a message.
    EXPECT_FALSE(form->Dialogs.join(QLatin1Char('|')).contains(QStringLiteral("aborted")));
    for (const QString &m : form->BigMessages)
        EXPECT_FALSE(m.startsWith(StartupFailedText)) << m.toStdString();
    // The window goes on with a new project.
    EXPECT_TRUE(form->isEnabled());
    ASSERT_NE(dmTormeli->project(), nullptr);
    EXPECT_TRUE(dmTormeli->GetCurrentFileName().isEmpty());
}

TEST_F(MainFormTest, EnablingRules)
{
    form->WMAppStartup();
    // Taken away again after start-up, to see the rules for a window without a project.
    dmTormeli->CloseProject(false);
    form->EnableActions();
    EXPECT_FALSE(form->ac__FilePrint->isEnabled());
    EXPECT_FALSE(form->ac__FileSave->isEnabled());
    EXPECT_FALSE(form->ac__FileSaveAs->isEnabled());
    EXPECT_FALSE(form->ac__FileClose->isEnabled());
    EXPECT_TRUE(form->ac__FileNew->isEnabled());
    EXPECT_EQ(form->ActiveInfoSheet(), form->tsNone);
    EXPECT_FALSE(form->ac__Import->isVisible());
    EXPECT_FALSE(form->ac__OptionsLangEdit->isVisible());

    form->ac__FileNewExecute();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    // The last five columns are the expected states, named after the actions they enable.
    // Transport and loss come on in a single row, which combines both modes, a building and
    // cnFreeCh; the row after it differs in the mode alone and has them off.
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
        // The fields are set directly, without the window's commands, so the actions do not follow
        // until EnableActions is called.
        prj->Mode = r.mode;
        prj->Content = r.content;
        prj->LCACalcNorm = r.norm;
        form->EnableActions();
        // Packs mode, content and norm into one number, so a failing row can be recognised in the
        // output.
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
    // Asked for again because the check is that the rules read the flag afresh, which saving has
    // cleared.
    form->EnableActions();
    EXPECT_FALSE(form->ac__FileSave->isEnabled());
    EXPECT_TRUE(form->windowTitle().endsWith(f));
}

TEST_F(MainFormTest, ModeSwitchToBuildingPhysicsForcesElementContent)
{
    form->WMAppStartup();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    // Starts from a building in LCA mode, a combination the switch cannot keep: building physics
    // works on elements, so the content has to change along with the mode.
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
    // Opening a, b and a again leaves two entries with the reopened one in front.
    EXPECT_EQ(form->MRU().Items(), (QStringList{a, b}));
    // Both files are in the same folder, so the folder list holds one entry.
    EXPECT_EQ(form->MRUFolders().Items(), QStringList{QFileInfo(a).absolutePath()});
    // The ampersand makes the entry's number its keyboard mnemonic.
    EXPECT_EQ(form->me__FileOpenRecent->actions().value(0)->text(), QStringLiteral("&1 ") + a);

    // The lists live in the window's settings store.
    TAppStorage stored(TdmTormeli::GetAppStorageUserFilename());
    EXPECT_EQ(stored.ReadStringList(QStringLiteral("forms\\TfmMain\\MRU")), (QStringList{a, b}));

    QFile::remove(b);
    // Choosing a file that is gone takes its entry off the list, and the other one stays.
    form->MRUClick(b);
    EXPECT_EQ(form->MRU().Items(), QStringList{a});
    // This folder neither exists nor is listed, so the click must not add it or touch the one that
    // is there.
    form->MRUFoldersClick(user.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(form->MRUFolders().Count(), 1);
}

TEST_F(MainFormTest, DroppedFilesOpenTheFirstExistingOne)
{
    form->WMAppStartup();
    const QString a = Sample(QStringLiteral("a.pird"));
    const QString b = Sample(QStringLiteral("b.pird"));
    // The empty name and the missing file are passed over. Here the first match is opened, where
    // the command line takes the last.
    form->DragDropDrop({QString(), user.filePath(QStringLiteral("gone.pird")), a, b});
    EXPECT_EQ(dmTormeli->GetCurrentFileName(), a);
    EXPECT_EQ(form->MRU().Items(), QStringList{a});
}

TEST_F(MainFormTest, AFailedOpenLeavesTheRecentListsAlone)
{
    form->WMAppStartup();
    const QString bad = user.filePath(QStringLiteral("missing.pird"));
    // The error is passed on to the caller, and the list is still empty afterwards: a file is
    // entered only once it has been opened.
    EXPECT_ANY_THROW(form->doFileOpen(bad));
    EXPECT_TRUE(form->MRU().IsEmpty());
}

TEST_F(MainFormTest, LanguageSwitchIsStoredAndRetranslates)
{
    form->WMAppStartup();
    const int before = pages.ModeDescriptions;
    // Index 1 is German and 0 French, as the stored codes below show.
    form->meOptionsLangAnyClick(1);
    EXPECT_EQ(dmTormeli->dico()->ActiveLang(), 1);
    EXPECT_TRUE(form->meOptionsLangDe->isChecked());
    EXPECT_FALSE(form->meOptionsLangFr->isChecked());
    // Read back from the user's options, so the choice holds for the next start and not just for
    // this window.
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
    // A cancelled question makes close() return false, and the project must survive. Answering No
    // gives up the changes, and the window closes.
    EXPECT_FALSE(form->close());
    EXPECT_NE(dmTormeli->project(), nullptr);
    form->DialogAnswers = {mrNo};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dmTormeli->project(), nullptr);
}

// The window gives the pages and results itself as their host, and answers
// as a host with its own state.
TEST_F(MainFormTest, PagesAndResultsGetTheWindowAsTheirHost)
{
    // An empty slot leaves the service set before in place: the pages from SetUp keep being
    // filled, as the checks below show.
    form->SetUpperServices({nullptr, nullptr, &results, nullptr});
    form->WMAppStartup();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    // Compared as IPageHost pointers, since the address of a base can differ from that of the
    // whole window.
    IPageHost *self = form.get();
    ASSERT_FALSE(pages.Hosts.isEmpty());
    for (IPageHost *h : pages.Hosts)
        EXPECT_EQ(h, self);
    // The first fill ran under the window's guard, the last over the new
    // project.
    EXPECT_TRUE(pages.FirstFillGuarded);
    EXPECT_EQ(pages.LastFillProject, prj);
    EXPECT_FALSE(form->UpdatingFromData());

    // The page-state refresh of the enabling rules and the results refresh
    // of a tree change both come with the window.
    results.Hosts.clear();
    form->EnableActions();
    TPirdElem *item = prj->AddItem(false);
    ASSERT_NE(item, nullptr);
    form->vtProject->Host().RefreshElementLCA(item);
    // One from the page state in EnableActions and one from the tree's host; adding the item
    // brings none.
    ASSERT_EQ(results.Hosts.size(), 2);
    EXPECT_EQ(results.Hosts[0], self);
    EXPECT_EQ(results.Hosts[1], self);

    IPageHost &host = *form;
    EXPECT_EQ(&host.Pages(), static_cast<IEditingPages *>(&pages));
    EXPECT_EQ(&host.Results(), static_cast<IResultsPages *>(&results));
    EXPECT_EQ(host.CurrentProject(), prj);
    host.SetUpdatingFromData(true);
    EXPECT_TRUE(form->UpdatingFromData());
    host.SetUpdatingFromData(false);

    // Selecting a node shows its page and makes it the focused one.
    EXPECT_TRUE(host.SelectTreeNode(nullptr, pnkElementsFolder));
    EXPECT_EQ(form->ActiveInfoSheet(), form->tsElementsFolder);
    EXPECT_EQ(host.GetFocusedNodeKind(), int(pnkElementsFolder));
    EXPECT_EQ(host.GetFocusedElement(false), nullptr);
    EXPECT_TRUE(host.SelectTreeNode(prj, pnkElement));
    EXPECT_EQ(form->ActiveInfoSheet(), form->tsProject);
    EXPECT_EQ(host.GetFocusedNodeKind(), int(pnkElement));
    EXPECT_EQ(host.GetFocusedElement(false), prj);
    // While the element page is refreshed the tree keeps its focus.
    host.SetUpdatingItem(true);
    EXPECT_TRUE(form->UpdatingItem());
    EXPECT_FALSE(host.SelectTreeNode(nullptr, pnkElementsFolder));
    EXPECT_EQ(host.GetFocusedElement(false), prj);
    host.SetUpdatingItem(false);
    // An element outside the project's list has no node: nothing to focus.
    TPirdItem loose(prj);
    EXPECT_FALSE(host.SelectTreeNode(&loose, pnkElement));
    // The failed selection does not leave the earlier focus on the project.
    EXPECT_EQ(host.GetFocusedElement(false), nullptr);
}

TEST_F(MainFormTest, StandInPageFillEndsTheUpdatingGuard)
{
    // The guard is up from the moment the window is built, so the switches stay still until a page
    // fill has ended it.
    EXPECT_TRUE(form->UpdatingFromData());
    form->SetUpperServices(StandInUpperServices());
    form->WMAppStartup();
    EXPECT_FALSE(form->UpdatingFromData());
}

TEST_F(MainFormTest, ActionsWithoutMenuEntryDoNothing)
{
    form->WMAppStartup();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    const bool modified = prj->GetModified();
    form->Dialogs.clear();
    form->BigMessages.clear();
    // Both actions exist on the window but are in no menu or tool bar. They are triggered here to
    // check that they change nothing and say nothing.
    for (QAction *a : {form->ac__HelpUpgradeModules, form->ac__PIRDjjj}) {
        SCOPED_TRACE(a->objectName().toStdString());
        // associatedObjects lists whatever the action was added to. The window itself may be among
        // them, so only menus and tool bars are refused.
        for (QObject *o : a->associatedObjects()) // in no menu or tool bar
            EXPECT_FALSE(qobject_cast<QMenu *>(o) || qobject_cast<QToolBar *>(o))
                << o->objectName().toStdString();
        a->trigger();
        EXPECT_EQ(dmTormeli->project(), prj);
        EXPECT_EQ(prj->GetModified(), modified);
        EXPECT_TRUE(form->Dialogs.isEmpty());
        EXPECT_TRUE(form->BigMessages.isEmpty());
    }
}

TEST_F(MainFormTest, CommandErrorsAreShownByTheWindowAndAbortsAreNot)
{
    // Uses the fixture's object, because the window holds on to it until after the test body has
    // ended.
    FailingResults &results = failingResults;
    form->SetUpperServices({&pages, nullptr, &results, nullptr});
    form->WMAppStartup();
    ASSERT_NE(dmTormeli->project(), nullptr);
    form->Dialogs.clear();

    const QString text = QStringLiteral("Impossible d'écrire « rapport.pdf »");
    results.Fail = [&text] { throw EFileError(text); };
    // The exception is thrown inside the action's slot, so the window has to catch it there and
    // turn it into a dialog.
    form->ac__Evolution->trigger();
    EXPECT_EQ(form->Dialogs, QStringList{text});

    results.Fail = [] { throw EAbort(); };
    form->ac__Evolution->trigger();
    // Still the one dialog from before: an abort ends the command without a word.
    EXPECT_EQ(form->Dialogs.size(), 1);

    // A page inside the window shows its errors the same way.
    QWidget *page = form->ActiveInfoSheet();
    ASSERT_NE(page, nullptr);
    // Guarded gets the page and not the window, so the error has to find its way up to the window
    // that shows it.
    Guarded(page, [] { throw EConvertError(QStringLiteral("'x' is not a valid floating point value")); });
    Guarded(page, [] { throw EAbort(); });
    EXPECT_EQ(form->Dialogs, (QStringList{text, QStringLiteral("'x' is not a valid floating point value")}));
}

TEST_F(MainFormTest, ADeclinedOverwriteEndsTheSaveWithoutAnError)
{
    form->WMAppStartup();
    const QString file = Sample(QStringLiteral("shared.pird"));
    form->doFileOpen(file);
    ASSERT_TRUE(dmTormeli->project()->LastWriteDate.isValid());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Ninety seconds past the date the project remembers makes the file look changed since it
        // was read. The block closes the file again before the save.
        ASSERT_TRUE(f.setFileTime(dmTormeli->project()->LastWriteDate.addSecs(90),
                                  QFileDevice::FileModificationTime));
    }
    dmTormeli->project()->SetModified();
    form->Dialogs.clear();
    form->DialogAnswers = {mrNo};
    form->ac__FileSaveExecute();
    // The question only; the abort that follows the answer is not shown.
    ASSERT_EQ(form->Dialogs.size(), 1);
    EXPECT_TRUE(form->Dialogs[0].startsWith(QStringLiteral("Le fichier a probablement été modifié")));
    // The changes are still marked as unsaved, so a declined overwrite does not lose them.
    EXPECT_TRUE(dmTormeli->project()->GetModified());
}

TEST_F(MainFormTest, StartupStepsAreLoggedOnlyWhenAskedFor)
{
    // Off by default, and checked again at the end to show that the rule set in between has been
    // taken back.
    EXPECT_FALSE(lcStartup().isDebugEnabled());
    // The message handler is a plain function pointer, so its lambda cannot capture a local and
    // needs a static list. It is cleared in case the test runs more than once.
    static QStringList logged;
    logged.clear();
    // Handler and filter rules are global to the process, so the previous handler is kept and both
    // are put back right after start-up.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QByteArray(context.category) == "varnok.startup")
                logged << text;
        });
    QLoggingCategory::setFilterRules(QStringLiteral("varnok.startup.debug=true"));
    form->WMAppStartup();
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_FALSE(lcStartup().isDebugEnabled());
    EXPECT_TRUE(logged.contains(QStringLiteral("start-up loading begins")));
    // value() gives an empty string for an index outside the list, so with nothing logged the
    // check fails without reading past the end.
    EXPECT_EQ(logged.value(logged.size() - 1), QStringLiteral("application ready"));
}
