#pragma once

// What the central data module asks of the main window.
//
// The core library has no widgets: the main window implements this interface
// and installs it on the data module (TdmTormeli::SetMainFormHost). Until then
// the data module talks to the do-nothing host below, which answers every
// question with its neutral default (no dialog, "not checked", the default
// button), so the module also runs headless. Tests install a scripted fake.

#include <QString>
#include <QStringList>

class TPirdElem;

// The kinds of a standard message dialog.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons of a standard message dialog (a set: or-ed bits).
enum TMsgDlgBtn : int {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800,
};
using TMsgDlgButtons = int;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// What a dialog answers: the button pressed.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// Options the main window holds for everybody (a set: or-ed bits).
enum TMainFrmOption : int {
    optThicknessMM = 0x01, // layer thicknesses shown in millimetres
};
using TMainFrmOptionSet = int;

class IMainFormHost
{
  public:
    virtual ~IMainFormHost() = default;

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

// The do-nothing host the data module uses while no window is installed.
IMainFormHost &DefaultMainFormHost();
