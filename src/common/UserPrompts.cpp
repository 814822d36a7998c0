/*
 * Routes messages and questions through the prompts object held in a host slot, with a neutral one
 * that shows no dialog and logs errors and warnings.
 */
#include "common/UserPrompts.h"

#include <QDebug>

namespace
{

class TNeutralUserPrompts final : public IUserPrompts
{
  public:
    int MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons) override
    {
        if (DlgType == mtError || DlgType == mtWarning)
            qWarning().noquote() << Text;
        // No button was pressed, so a caller of AskUser must handle mrNone as well as the buttons
        // it offered.
        return mrNone;
    }
};

} // namespace

THostSlot<IUserPrompts> &IUserPrompts::Slot()
{
    return StaticHostSlot<IUserPrompts, TNeutralUserPrompts>();
}

IUserPrompts &UserPrompts()
{
    return IUserPrompts::Slot().Get();
}

void InformUser(const QString &Text)
{
    UserPrompts().MessageDlg(Text, mtInformation, mbOK);
}

void WarnUser(const QString &Text)
{
    UserPrompts().MessageDlg(Text, mtWarning, mbOK);
}

void ShowUserError(const QString &Text)
{
    UserPrompts().MessageDlg(Text, mtError, mbOK);
}

int AskUser(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    return UserPrompts().MessageDlg(Text, DlgType, Buttons);
}
