#pragma once

// A main window for the data module's tests: it records every call and
// answers the questions from a script. Installed for its lifetime; a fresh
// fake assigned over it (to start a script again) leaves it installed.

#include "core/MainFormHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FakeMainFormHost : public IMainFormHost
{
  public:
    struct TDialog {
        QString Text;
        TMsgDlgType DlgType;
        TMsgDlgButtons Buttons;
    };

    // ---- script ----
    // Answers of MessageDlg, in order; mrNone once they are used up.
    QList<int> DialogAnswers;
    // Answers of ShowBigMessage, in order; the default button afterwards.
    QList<int> BigMessageAnswers;
    bool WarnIfNotSaved = true;
    bool LCACalcOptionsChecked = false;
    TMainFrmOptionSet MainFrmOptions = 0;
    QString OpenFolder;
    // What the save command does when run.
    std::function<void()> OnFileSave;

    // ---- record ----
    QStringList
        Calls; // "UpdateFormData", "updateInspector", "EnableActions", "UpdateInspectorNode", "FileSave"
    QList<TDialog> Dialogs;
    QStringList BigMessages; // the messages shown
    QStringList Progress;

    void UpdateFormData() override { Calls << QStringLiteral("UpdateFormData"); }
    void updateInspector() override { Calls << QStringLiteral("updateInspector"); }
    void EnableActions() override { Calls << QStringLiteral("EnableActions"); }
    void UpdateInspectorNode(TPirdElem *, bool) override { Calls << QStringLiteral("UpdateInspectorNode"); }
    bool WarnIfProjectNotSaved() const override { return WarnIfNotSaved; }
    void ExecuteFileSave() override
    {
        Calls << QStringLiteral("FileSave");
        if (OnFileSave)
            OnFileSave();
    }
    QString OpenDialogFolder() const override { return OpenFolder; }
    bool getLCACalcOptions() const override { return LCACalcOptionsChecked; }
    TMainFrmOptionSet GetMainFrmOptions() const override { return MainFrmOptions; }
    int MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) override
    {
        Dialogs << TDialog{Text, DlgType, Buttons};
        return DialogAnswers.isEmpty() ? int(mrNone) : DialogAnswers.takeFirst();
    }
    int ShowBigMessage(const QString &, const QString &Message, const QStringList &, int Default,
                       int) override
    {
        BigMessages << Message;
        return BigMessageAnswers.isEmpty() ? Default : BigMessageAnswers.takeFirst();
    }
    void AboutProgress(const QString &Text) override { Progress << Text; }

  private:
    struct TInstall {
        explicit TInstall(IMainFormHost &host) : Scope(host) {}
        TInstall &operator=(const TInstall &) { return *this; }
        TScopedHost<IMainFormHost> Scope;
    };
    TInstall FInstalled{*this};
};
