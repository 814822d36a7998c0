#pragma once

// The one way any part of the program tells the user something or asks a
// question: a standard message dialog of a kind, with a set of buttons.
//
// The core installs the program's prompts, which show the dialogs of the
// main window; tests install scripted ones. While nothing is installed
// nobody is asked: errors and warnings go to the log (a tool run without a
// window still leaves a trace), information is dropped, and every question
// is answered mrNone, so nothing that waits for a "yes" is done.

#include "common/HostSlot.h"

#include <QString>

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

class IUserPrompts
{
  public:
    virtual ~IUserPrompts() = default;
    static THostSlot<IUserPrompts> &Slot();

    // Shows Text (already translated) in a standard message dialog of the
    // kind with the buttons; the TModalResult of the button pressed.
    virtual int MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons) = 0;
};

// The installed prompts, else the neutral ones. Never null.
IUserPrompts &UserPrompts();

// The four ways to prompt: a message with an OK button of each kind, and a
// question with its buttons.
void InformUser(const QString &Text);
void WarnUser(const QString &Text);
void ShowUserError(const QString &Text);
int AskUser(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
