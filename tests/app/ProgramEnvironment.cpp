#include "ProgramEnvironment.h"
#include "SmallScreenRun.h"

#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "core/CoreStartup.h"
#include "core/Folders.h"
#include "core/OptionsFiles.h"
#include "core/dmTormeli.h"
#include "materials/MatDBEntries.h"
#include "materials/MatDBSerial.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"
#include "project/PirdProject.h"

#include "common/Translater.h"
#include "core/ui/BigMessage.h"
#include "core/ui/DialogLaunchers.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ProgramReportEngine.h"
#include "results/ui/ResultsPages.h"
#include "support/FakeUserPrompts.h"
#include "support/LoopbackServers.h"
#include "support/ScratchFileTypes.h"
#include "ui/editing/EditingPages.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

int TScriptedMainForm::ShowBigMessage(const QString &, const QString &Message, const QStringList &,
                                      int Default, int)
{
    Messages << Message;
    return Answers.isEmpty() ? Default : Answers.takeFirst();
}

int TScriptedMainForm::MessageDlg(const QString &Text, TMsgDlgType, TMsgDlgButtons, int)
{
    Messages << Text;
    return Answers.isEmpty() ? int(mrNone) : Answers.takeFirst();
}

QMap<QString, QString> UsersLibrary()
{
    QMap<QString, QString> entries;
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    const TMaterialsDB *user = list ? list->GetCustMaterialsDB(false) : nullptr;
    for (int i = 0; user && i < user->Count(); ++i)
        if (const TBasicMaterialDB *entry = user->GetMaterials(i))
            entries.insert(entry->id, SaveToXMLString(*entry));
    return entries;
}

namespace
{
std::unique_ptr<TProgramEnvironment> &TheEnvironment()
{
    static std::unique_ptr<TProgramEnvironment> env;
    return env;
}

// The environment goes before the application object does: its windows and
// timers need the event loop's thread data.
class TEnvironmentRelease : public ::testing::Environment
{
  public:
    void TearDown() override { TheEnvironment().reset(); }
};
[[maybe_unused]] ::testing::Environment *const releaseAtEnd =
    ::testing::AddGlobalTestEnvironment(new TEnvironmentRelease);

// Where the last press of a mouse button went: the widget the test (or
// the window system) gave it to first, not the parents it was handed on to.
class TPressWatch : public QObject
{
  public:
    QPointer<QWidget> Widget;
    QPoint Pos;
    QPointer<QWindow> Window;
    QPointF WindowPos;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(e);
        if (auto *window = qobject_cast<QWindow *>(o)) {
            Window = window;
            WindowPos = mouse->position();
        } else if (auto *w = qobject_cast<QWidget *>(o)) {
            // A press a widget did not take goes on to its parent, with the
            // same time stamp.
            if (Widget && mouse->timestamp() == FTimestamp && w->isAncestorOf(Widget))
                return false;
            Widget = w;
            Pos = mouse->position().toPoint();
            FTimestamp = mouse->timestamp();
        }
        return false;
    }

  private:
    quint64 FTimestamp = 0;
};

// The mouse as a user leaves it between two things they do: every button
// up, the pointer over no window, and the next press too late to make a
// double click with the last one. QTest's double click on a widget ends on
// its second press: its release comes here, to the widget that was
// pressed, else a later move of the pointer would drag with the button
// held (and select what it passes over).
void PutMouseAtRest()
{
    static TPressWatch *watch = nullptr;
    if (!watch) {
        watch = new TPressWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if ((QGuiApplication::mouseButtons() & button) && watch->Window)
            QTest::mouseRelease(watch->Window, button, Qt::NoModifier, watch->WindowPos.toPoint());
        if (!(QTestPrivate::qtestMouseButtons & button))
            continue;
        if (watch->Widget)
            QTest::mouseRelease(watch->Widget, button, Qt::NoModifier, watch->Pos);
        QTestPrivate::qtestMouseButtons.setFlag(button, false);
    }
    // Beyond the screen and every window shown.
    QRect taken = QGuiApplication::primaryScreen()->virtualGeometry();
    for (const QWindow *w : QGuiApplication::topLevelWindows())
        if (w->isVisible())
            taken |= w->frameGeometry();
    QCursor::setPos(taken.bottomRight() + QPoint(50, 50));
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}

// Takes out of the user's library, and out of its file, every entry that
// kept does not hold; the names of the entries taken out.
QStringList RemoveAddedToUsersLibrary(const QMap<QString, QString> &kept)
{
    QStringList removed;
    TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
    TMaterialsDB *user = list ? list->GetCustMaterialsDB(false) : nullptr;
    for (int i = user ? user->Count() - 1 : -1; i >= 0; --i) {
        TBasicMaterialDB *entry = user->GetMaterials(i);
        if (!entry || kept.contains(entry->id))
            continue;
        removed.prepend(entry->GetDisplayName(QString(), list->LanguageKeys().value(0)));
        list->RemoveMaterialDB(entry);
        delete entry;
    }
    if (!removed.isEmpty()) {
        user->Modified = true;
        list->SaveMaterialsDBList();
    }
    return removed;
}

// What a test leaves for the next one of the same run: the program in
// another language than French, the main window hidden or minimized,
// another window, dialog or menu still open, answers to messages never
// asked, constructions or materials in the user's library. The test that
// leaves any of it fails, naming it, and the program is put back as the
// next test expects to find it, so that the order of the tests changes
// nothing.
class TLeftBehindCheck : public ::testing::EmptyTestEventListener
{
  public:
    // Each test finds the mouse at rest, whatever the former one did with it.
    void OnTestStart(const ::testing::TestInfo &) override
    {
        PutMouseAtRest();
        // A test that makes the program finds its library as loaded.
        FLibraryAtStart.reset();
        if (TheEnvironment())
            FLibraryAtStart = UsersLibrary();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // The release of a button held goes to what is still there.
        PutMouseAtRest();
        TProgramEnvironment *env = TheEnvironment().get();
        if (!env || !env->Started() || !dmTormeli)
            return;
        TScriptedMainForm &form = env->Form();
        QStringList left;
        for (int n = 0; n < 10 && QApplication::activePopupWidget(); ++n) {
            QWidget *popup = QApplication::activePopupWidget();
            left << QStringLiteral("the menu ") + popup->objectName();
            popup->close();
        }
        for (int n = 0; n < 10 && QApplication::activeModalWidget(); ++n) {
            QWidget *modal = QApplication::activeModalWidget();
            left << QStringLiteral("the dialog ") + modal->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &form && w->isVisible() && w->windowType() != Qt::ToolTip &&
                w->windowType() != Qt::Popup) {
                left << QStringLiteral("the window ") + w->objectName() + QStringLiteral(" (") +
                            QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(')');
                w->hide();
            }
        if (!form.isVisible() || form.isMinimized()) {
            left << QStringLiteral("the main window hidden");
            form.showNormal();
        }
        if (form.size() != env->StartedSize()) {
            left << QStringLiteral("the main window at %1x%2").arg(form.width()).arg(form.height());
            form.resize(env->StartedSize());
        }
        if (!form.Answers.isEmpty()) {
            left << QStringLiteral("answers never asked for");
            form.Answers.clear();
        }
        left << UsersLibraryLeft(*env);
        if (dmTormeli->dico() && dmTormeli->dico()->ActiveLang() != 0) {
            left << QStringLiteral("the language ") + QString::number(dmTormeli->dico()->ActiveLang());
            if (!SwitchProgramLanguage(form, 0))
                left << QStringLiteral("(French did not come back)");
        }
        if (!left.isEmpty())
            ADD_FAILURE() << "the test left behind: " << left.join(QStringLiteral(", ")).toStdString();
    }

  private:
    // What the test changed in the user's library: entries it added, which
    // go (the sample opened first, as the test's project may compute with
    // them), and entries it changed or removed.
    QStringList UsersLibraryLeft(TProgramEnvironment &env)
    {
        const QMap<QString, QString> before = FLibraryAtStart.value_or(env.UsersLibraryAtStart());
        const QMap<QString, QString> now = UsersLibrary();
        QStringList left;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!now.contains(it.key()))
                left << QStringLiteral("the user's library without its entry ") + it.key();
            else if (now.value(it.key()) != it.value())
                left << QStringLiteral("the user's library with its entry %1 changed").arg(it.key());
        bool added = false;
        for (auto it = now.cbegin(); it != now.cend() && !added; ++it)
            added = !before.contains(it.key());
        if (added) {
            env.OpenSample();
            for (const QString &name : RemoveAddedToUsersLibrary(before))
                left << QStringLiteral("\"%1\" in the user's library").arg(name);
        }
        return left;
    }

    std::optional<QMap<QString, QString>> FLibraryAtStart;
};
[[maybe_unused]] const bool leftBehindChecked =
    (::testing::UnitTest::GetInstance()->listeners().Append(new TLeftBehindCheck), true);
} // namespace

TProgramEnvironment &TProgramEnvironment::Instance()
{
    if (!TheEnvironment())
        TheEnvironment().reset(new TProgramEnvironment);
    return *TheEnvironment();
}

TProgramEnvironment::TProgramEnvironment()
{
    // Without its folders (a full disk) every path below would name the
    // current folder, and a test that clears a file would clear that.
    if (!FApp.isValid() || !FUser.isValid())
        qFatal("The test program's temporary folders could not be made: %s",
               qPrintable(FApp.isValid() ? FUser.errorString() : FApp.errorString()));
    FHome = qEnvironmentVariable(HomeVariable, FUser.path());
    LCATest::PackAppFolder(AppDataPath(), FApp.path());
    // The program's start-up registers its project files in a desktop of
    // this test program's own, never in the tester's.
    FFileTypes = std::make_unique<TScratchFileTypes>(UserFile(QStringLiteral("desktop")));
    InstallProgramHooks();
    TFolderPaths paths;
    paths.ProgramFolder = FApp.path();
    paths.UserDataRoot = UserFile(QStringLiteral("user"));
    paths.UserName = QStringLiteral("tester");
    SetFolderPaths(paths);
    // The language the user left the program in at an earlier run.
    if (const int lang = StartLanguageOfRun(); lang >= 0) {
        static const char *const codes[] = {"fr", "de", "en", "it"};
        GetOptionsFolder(optLocation_user, true);
        if (!WriteOptionString(optLocation_user, QStringLiteral("info"), QStringLiteral("lang"), false,
                               QLatin1String(codes[lang])))
            ADD_FAILURE() << "the start language could not be written";
    }
    FForm = std::make_unique<TScriptedMainForm>();
    FServices = std::make_unique<TProgramServices>(*FForm);
    // The data modules talk to the window from their creation on.
    FWindowHost = std::make_unique<TScopedHost<IMainFormHost>>(*FForm);
    FModules = std::make_unique<TCoreModules>();
    if (!FModules->Create())
        ADD_FAILURE() << "the data modules could not be created";
    FReportLCA = std::make_unique<TReportLCAModule>();
    FForm->resize(1280, 800);
    FUsersLibraryAtStart = UsersLibrary();
}

TProgramEnvironment::~TProgramEnvironment()
{
    if (dmTormeli)
        dmTormeli->CloseProject(false);
    FreeAboutBox();
    HideWaitingForm();
    FReportLCA.reset();
    FModules.reset();
    FWindowHost.reset();
    FServices.reset();
    FForm.reset();
    FFileTypes.reset();
    SetFolderPaths(TFolderPaths());
}

QString TProgramEnvironment::UserFile(const QString &name) const
{
    return QDir(FHome).filePath(name);
}

void TProgramEnvironment::OpenSample()
{
    const QString file = UserFile(QStringLiteral("maison.pird"));
    QFile::remove(file);
    QFile::copy(AppDataPath("exemples/maison.pird"), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    OpenFile(file);
}

void TProgramEnvironment::OpenProject(const QString &name, const QByteArray &bytes)
{
    const QString file = UserFile(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << file.toStdString();
    out.close();
    OpenFile(file);
}

bool TProgramEnvironment::StartWith(const QStringList &commandLine)
{
    if (FStarted)
        return false;
    FStarted = true;
    // As the program body does: the window is shown and its start-up runs
    // from the event loop.
    FForm->SetCommandLine(commandLine);
    FForm->show();
    TElementReportPreviewer &previewer =
        dynamic_cast<TResultsPages &>(FForm->Results()).ElementReportPreviewer();
    const bool started = WaitUntil(
        [&] {
            return FForm->Initialized() && FForm->isEnabled() && dmTormeli->project() &&
                   FForm->ActiveInfoSheet() && !AboutIsVisible() && !previewer.Timer().isActive();
        },
        20000);
    FStartedSize = FForm->size();
    return started;
}

void TProgramEnvironment::OpenFile(const QString &file)
{
    if (!FStarted) {
        FStarted = true;
        FForm->SetCommandLine({file});
        FForm->show();
        FForm->WMAppStartup();
        FStartedSize = FForm->size();
    } else {
        dmTormeli->CloseProject(false);
        dmTormeli->LoadProject(file, false);
    }
    // Whatever a former test did with it, the window is on screen as the
    // user has it.
    FForm->showNormal();
    // The pages show the project, and no report preview the former focus
    // asked for is still to come.
    TElementReportPreviewer &previewer =
        dynamic_cast<TResultsPages &>(FForm->Results()).ElementReportPreviewer();
    if (!WaitUntil(
            [&] {
                return dmTormeli->project() && FForm->ActiveInfoSheet() && !previewer.Timer().isActive() &&
                       FForm->windowHandle() && FForm->windowHandle()->isExposed();
            },
            10000))
        ADD_FAILURE() << "the project did not open: project " << (dmTormeli->project() != nullptr)
                      << ", page " << (FForm->ActiveInfoSheet() != nullptr) << ", preview pending "
                      << previewer.Timer().isActive() << ", window shown " << FForm->isVisible();
}

bool WaitForLanguage(TScriptedMainForm &form, int lang)
{
    // The About entry's caption (then the program's name), which every
    // language words differently.
    static const char *const about[] = {"&A propos de...", "Ü&ber...", "&About...", "&Informazioni su..."};
    if (lang < 0 || lang > 3)
        return false;
    const QString caption = QString::fromUtf8(about[lang]) + QLatin1Char(' ');
    TElementReportPreviewer &previewer =
        dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer();
    return WaitUntil(
        [&] {
            return dmTormeli->dico() && dmTormeli->dico()->ActiveLang() == lang &&
                   form.ac__HelpAbout->text().startsWith(caption) && !previewer.Timer().isActive();
        },
        15000);
}

bool SwitchProgramLanguage(TScriptedMainForm &form, int lang)
{
    form.meOptionsLangAnyClick(lang);
    return WaitForLanguage(form, lang);
}

QByteArray WithoutWriteDate(const QByteArray &file)
{
    QByteArray bytes;
    for (qsizetype from = 0; from < file.size();) {
        qsizetype end = file.indexOf('\n', from);
        end = end < 0 ? file.size() : end + 1;
        const QByteArray line = file.mid(from, end - from);
        if (!line.startsWith("WRITEN_DATE="))
            bytes += line;
        from = end;
    }
    return bytes;
}

TEditingPages &EditingPages(TScriptedMainForm &form)
{
    return dynamic_cast<TEditingPages &>(form.Pages());
}

QByteArray SavedProjectBytes(TScriptedMainForm &form)
{
    if (!dmTormeli || !dmTormeli->project())
        return QByteArray();
    // Saved also when nothing changed: the command is offered then.
    dmTormeli->project()->SetModified();
    form.EnableActions();
    form.ac__FileSave->trigger();
    if (dmTormeli->project()->GetModified())
        return QByteArray();
    QFile file(dmTormeli->GetCurrentFileName());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return WithoutWriteDate(file.readAll());
}

QByteArray ProjectBytes()
{
    TPirdFileWriter writer;
    dmTormeli->project()->SaveProjectTo(writer);
    return WithoutWriteDate(writer.ToBytes());
}

void WaitUntilDrawn(QWidget &w)
{
    if (w.isVisible()) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.window(), 10000));
    }
    // What is posted already (layouts, queued calls), then what the event
    // loop would have deleted by the time the page is seen.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TElementReportPreviewer &previewer =
        dynamic_cast<TResultsPages &>(TProgramEnvironment::Instance().Form().Results())
            .ElementReportPreviewer();
    EXPECT_TRUE(WaitUntil([&] { return !previewer.Timer().isActive(); }, 10000));
}

bool ShowActive(QWidget &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    return WaitUntil([&form] { return form.isActiveWindow(); }, 5000);
}

void TypeOver(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void DismissMessagesWithEnter(FakeUserPrompts &prompts)
{
    prompts.Answer = [](const FakeUserPrompts::TPrompt &prompt) {
        // Enter goes to the box once it is up, as the user presses it once
        // it is there to read; a box that never comes up fails the test, and
        // is closed so that the test goes on.
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&poll, &waited, &prompt] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible() && box->text() == prompt.Text) {
                poll.stop();
                QTest::keyClick(box, Qt::Key_Return);
            } else if (waited.hasExpired(10000)) {
                poll.stop();
                ADD_FAILURE() << "the message box never came up: " << prompt.Text.toStdString();
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<QMessageBox *>(w); shown && shown->isVisible())
                        shown->reject();
            }
        });
        poll.start();
        return MessageDlgBox(QApplication::activeWindow(), prompt.Text, prompt.DlgType, prompt.Buttons);
    };
}

namespace
{
// The program's library, the program made first: a test run alone finds
// none before.
QMap<QString, QString> UsersLibraryOfTheProgram()
{
    TProgramEnvironment::Instance();
    return UsersLibrary();
}
} // namespace

TUsersLibraryKept::TUsersLibraryKept() : FKept(UsersLibraryOfTheProgram()) {}

TUsersLibraryKept::~TUsersLibraryKept()
{
    const QMap<QString, QString> now = UsersLibrary();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!FKept.contains(it.key())) {
            TProgramEnvironment::Instance().OpenSample();
            RemoveAddedToUsersLibrary(FKept);
            return;
        }
}

std::vector<TFormCase> &RegisteredForms()
{
    static std::vector<TFormCase> forms;
    return forms;
}

TRegisterForm::TRegisterForm(const char *name, TFormFactory create)
{
    RegisteredForms().push_back({QString::fromLatin1(name), std::move(create)});
}

std::vector<TScreenshotCase> &RegisteredScreenshots()
{
    static std::vector<TScreenshotCase> cases;
    return cases;
}

TRegisterScreenshot::TRegisterScreenshot(const char *name, TScreenshotFn render)
{
    RegisteredScreenshots().push_back({QString::fromLatin1(name), std::move(render)});
}
