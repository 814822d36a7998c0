#pragma once

// What the central data module asks of the main window.
//
// The core library has no widgets: the main window implements this interface
// and the program installs it with TScopedHost. Until then the data module
// talks to the do-nothing host below, which answers every question with its
// neutral default (no dialog, "not checked", the default button), so the
// module also runs headless. Tests install a scripted fake.
//
// The window's message dialogs are where the program's user prompts
// (common/UserPrompts.h) end up: the data module installs prompts that show
// them here. Other code asks the user through those prompts, not through
// this host.

#include "common/HostSlot.h"
#include "common/UserPrompts.h"

#include <QString>
#include <QStringList>

class TPirdElem;

// Options the main window holds for everybody (a set: or-ed bits).
enum TMainFrmOption : int {
    optThicknessMM = 0x01, // layer thicknesses shown in millimetres
};
using TMainFrmOptionSet = int;

class IMainFormHost
{
  public:
    virtual ~IMainFormHost() = default;
    static THostSlot<IMainFormHost> &Slot();

    // After each change of project: fill the project pages, then rebuild the
    // project tree.
    virtual void UpdateFormData() {}
    virtual void updateInspector() {}
    // Re-apply the enabling rules of the actions.
    virtual void EnableActions() {}
    // Refresh one node of the project tree.
    virtual void UpdateInspectorNode(TPirdElem * /*elem*/, bool /*clearChilds*/) {}

    // The save question before an unsaved project is dropped: whether the
    // option "warn if the project is not saved" is checked, and running the
    // window's save command (which may ask for a file name and be cancelled).
    virtual bool WarnIfProjectNotSaved() const { return false; }
    virtual void ExecuteFileSave() {}

    // The folder the open dialog starts in; empty when the window has none.
    virtual QString OpenDialogFolder() const { return {}; }

    // Whether the option "use the manufacturers' values for life-cycle
    // calculations" is checked.
    virtual bool getLCACalcOptions() const { return false; }
    // The window's option set (optThicknessMM, ...).
    virtual TMainFrmOptionSet GetMainFrmOptions() const { return 0; }

    // A standard message dialog showing Text (already translated); answers
    // the button pressed. The default host answers the first button of
    // Yes, OK, Cancel, No in that order, as a dialog's default button would.
    virtual int MessageDlg(const QString & /*Text*/, TMsgDlgType /*DlgType*/, TMsgDlgButtons Buttons,
                           int /*HelpCtx*/)
    {
        if (Buttons & mbYes)
            return mrYes;
        if (Buttons & mbOK)
            return mrOk;
        if (Buttons & mbCancel)
            return mrCancel;
        if (Buttons & mbNo)
            return mrNo;
        return mrNone;
    }

    // The large message window: one button per text; answers the index of
    // the button pressed, -1 when the window was closed otherwise.
    virtual int ShowBigMessage(const QString & /*Caption*/, const QString & /*Message*/,
                               const QStringList & /*Buttons*/, int Default, int /*Cancel*/)
    {
        return Default;
    }

    // Loading progress shown in the splash window during start-up.
    virtual void AboutProgress(const QString & /*Text*/) {}
};

// The installed window, else the do-nothing host. Never null.
IMainFormHost &MainFormHost();
