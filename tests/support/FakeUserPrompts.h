#pragma once

// Scripted user prompts for tests: every message and question is recorded,
// and questions are answered from a script. Installed for its lifetime (over
// the prompts a data module installed before it).

#include "common/UserPrompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FakeUserPrompts : public IUserPrompts
{
  public:
    struct TPrompt {
        QString Text;
        TMsgDlgType DlgType;
        TMsgDlgButtons Buttons;
    };

    FakeUserPrompts() = default;
    FakeUserPrompts(const FakeUserPrompts &) = delete;
    FakeUserPrompts &operator=(const FakeUserPrompts &) = delete;

    // ---- script ----
    // The answers of the questions (every prompt but a message with OK
    // alone, which is answered mrOk), in order; Unscripted once they are
    // used up.
    QList<int> Answers;
    int Unscripted = mrNone;
    // When set, answers every prompt instead of the list.
    std::function<int(const TPrompt &)> Answer;

    // ---- record ----
    QList<TPrompt> Prompts;

    // The texts shown with one kind of dialog, in order.
    QStringList Texts(TMsgDlgType DlgType) const
    {
        QStringList texts;
        for (const TPrompt &p : Prompts)
            if (p.DlgType == DlgType)
                texts << p.Text;
        return texts;
    }

    int MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override
    {
        Prompts << TPrompt{Text, DlgType, Buttons};
        if (Answer)
            return Answer(Prompts.last());
        if (Buttons == mbOK)
            return mrOk;
        return Answers.isEmpty() ? Unscripted : Answers.takeFirst();
    }

  private:
    TScopedHost<IUserPrompts> FInstalled{*this};
};
