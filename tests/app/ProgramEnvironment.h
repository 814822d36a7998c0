#pragma once

// The whole program as a user meets it: the packed sample application
// folder, a throw-away user folder, the main window with the program's own
// services and the data modules, started on the sample project or, as from
// an empty command line, on nothing. Messages are scripted so that no modal
// box ever blocks a test.

#include "app/ProgramServices.h"
#include "core/ui/MainForm.h"

#include "common/HostSlot.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class FakeUserPrompts;

class QLineEdit;
class TCoreModules;
class TEditingPages;
class TReportLCAModule;
class TScratchFileTypes;

// The main window with its message windows scripted: texts are recorded,
// answers come from the list (the default button when it is empty).
class TScriptedMainForm : public TfmMain
{
  public:
    QStringList Messages;
    QList<int> Answers;

    int ShowBigMessage(const QString &, const QString &Message, const QStringList &, int Default,
                       int) override;
    int MessageDlg(const QString &Text, TMsgDlgType, TMsgDlgButtons, int) override;
};

class TProgramEnvironment
{
  public:
    // One environment per test program: building the modules over the
    // packed tables is the costly part.
    static TProgramEnvironment &Instance();
    ~TProgramEnvironment();
    TProgramEnvironment(const TProgramEnvironment &) = delete;
    TProgramEnvironment &operator=(const TProgramEnvironment &) = delete;

    TScriptedMainForm &Form() { return *FForm; }
    // Starts the program as its own body does with that command line, over
    // the home of this process: the window shown, its start-up run from the
    // event loop; then waits until the start-up is over (the window usable,
    // a project shown, the splash gone). False when the program was started
    // already in this process, or when the start-up never came to an end.
    [[nodiscard]] bool StartWith(const QStringList &commandLine);
    [[nodiscard]] bool StartWithoutFile() { return StartWith({}); }
    // Whether the program was started in this process: a test of the same
    // run opened a file, or StartWithoutFile ran.
    bool Started() const { return FStarted; }
    // The main window's size once the program was started: the size every
    // test finds it at.
    QSize StartedSize() const { return FStartedSize; }
    // Opens the sample project (a fresh copy) and waits for the pages; a
    // failure of the test when they never come.
    void OpenSample();
    // Opens bytes written as the project file name of the user folder, and
    // waits for the pages as above.
    void OpenProject(const QString &name, const QByteArray &bytes);
    // Opens the project file as it stands, and waits for the pages as above.
    void OpenFile(const QString &file);
    // A file of the home: fresh for each test program, or the one that
    // VARNOK_TEST_HOME names (a program started again over the home of
    // another).
    QString UserFile(const QString &name) const;
    QString Home() const { return FHome; }
    static constexpr const char *HomeVariable = "VARNOK_TEST_HOME";
    // The user's library as the program loaded it: each entry's id and
    // what it holds, as its file stores it.
    const QMap<QString, QString> &UsersLibraryAtStart() const { return FUsersLibraryAtStart; }

  private:
    TProgramEnvironment();
    QTemporaryDir FApp;
    QTemporaryDir FUser;
    QString FHome;
    // The desktop's file types the program registers with.
    std::unique_ptr<TScratchFileTypes> FFileTypes;
    std::unique_ptr<TScriptedMainForm> FForm;
    std::unique_ptr<TProgramServices> FServices;
    std::unique_ptr<TScopedHost<IMainFormHost>> FWindowHost;
    std::unique_ptr<TCoreModules> FModules;
    std::unique_ptr<TReportLCAModule> FReportLCA;
    bool FStarted = false;
    QSize FStartedSize;
    QMap<QString, QString> FUsersLibraryAtStart;
};

// Waits until the main window reads in lang (0 French, 1 German, 2 English,
// 3 Italian) after a switch of language, and no report preview that the
// refreshed page asked for is still to come; whether it came to that.
[[nodiscard]] bool WaitForLanguage(TScriptedMainForm &form, int lang);
// Switches the language as its menu entry does, then waits as above.
[[nodiscard]] bool SwitchProgramLanguage(TScriptedMainForm &form, int lang);

// The main window's data-entry pages.
TEditingPages &EditingPages(TScriptedMainForm &form);

// Saves the project as "Fichier › Enregistrer" does and gives the saved
// file's bytes without the line of the date it was written; empty when the
// project could not be saved.
QByteArray SavedProjectBytes(TScriptedMainForm &form);
// The open project as "Fichier › Enregistrer" would write it, without the
// line of the date it was written (its minute may pass between two looks).
QByteArray ProjectBytes();
// A project file's bytes without the line of the date it was written.
QByteArray WithoutWriteDate(const QByteArray &file);

// The user's library of constructions and materials: each entry's id and
// what it holds, as its file stores it; empty before the program is made.
QMap<QString, QString> UsersLibrary();

// For a test that saves constructions or materials into the user's
// library: what it added there goes when the scope ends, whatever ends it.
// The sample is opened first, since the test's project may compute with
// what goes.
class TUsersLibraryKept
{
  public:
    TUsersLibraryKept();
    ~TUsersLibraryKept();
    TUsersLibraryKept(const TUsersLibraryKept &) = delete;
    TUsersLibraryKept &operator=(const TUsersLibraryKept &) = delete;

  private:
    const QMap<QString, QString> FKept;
};

// For a test that resizes or places the main window: its size is given
// back when the scope ends, whatever ends it.
class TWindowSizeKept
{
  public:
    explicit TWindowSizeKept(QWidget &window) : FWindow(window), FSize(window.size()) {}
    ~TWindowSizeKept() { FWindow.resize(FSize); }
    TWindowSizeKept(const TWindowSizeKept &) = delete;
    TWindowSizeKept &operator=(const TWindowSizeKept &) = delete;

  private:
    QWidget &FWindow;
    const QSize FSize;
};

// Returns once w's window is on screen, its layouts are done, what the
// event loop would have deleted is gone and no report preview the main
// window asked for is still to come: w is drawn as users see it.
void WaitUntilDrawn(QWidget &w);

// Runs command, which opens a modal window of class T, and act on it once
// it is the active modal window; act closes it. Whether the window came.
template <class T>
[[nodiscard]] bool InModal(const std::function<void()> &command, const std::function<void(T &)> &act)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (seen || !window)
            return;
        seen = true;
        // Shown modally, the window is the active one: what is typed into
        // it goes on as in a window the user works in.
        QApplication::setActiveWindow(window);
        act(*window);
        // A window act left open would hold the test for ever.
        if (window->isVisible()) {
            ADD_FAILURE() << "the modal window stayed open";
            static_cast<QDialog *>(window)->reject();
        }
    });
    poll.start();
    command();
    poll.stop();
    return seen;
}

// Shows the form and makes it the active window, as opening it does;
// whether it became the active one.
[[nodiscard]] bool ShowActive(QWidget &form);

// Types text over what the field shows, as a user who selects it all
// does; Delete clears it for no text.
void TypeOver(QLineEdit *edit, const QString &text);

// The program's messages shown in its own message box, as the user sees
// them, each dismissed with Enter as soon as it is up; prompts records
// them.
void DismissMessagesWithEnter(FakeUserPrompts &prompts);

// Every form of the program, for the walk that opens each one offscreen.
// A file of tests/app registers its forms with a static TRegisterForm.
using TFormFactory = std::function<std::unique_ptr<QWidget>(TProgramEnvironment &)>;
struct TFormCase {
    QString Name;
    TFormFactory Create;
};
std::vector<TFormCase> &RegisteredForms();
struct TRegisterForm {
    TRegisterForm(const char *name, TFormFactory create);
};

// The pages users look at, drawn into PNG files named after the case in the
// folder VARNOK_SCREENSHOT names.
using TScreenshotFn = std::function<QImage(TProgramEnvironment &)>;
struct TScreenshotCase {
    QString Name;
    TScreenshotFn Render;
};
std::vector<TScreenshotCase> &RegisteredScreenshots();
struct TRegisterScreenshot {
    TRegisterScreenshot(const char *name, TScreenshotFn render);
};
