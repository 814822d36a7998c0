#pragma once

// The large message window: a long text (read-only or editable) with a free
// row of buttons, and search and copy in its context menu. Also the standard
// message dialog of the program's questions.

#include "core/MainFormHost.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QTextEdit;
class QWidget;

class TfmBigMessage : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmBigMessage(QWidget *parent = nullptr);

    // Shows the text modally; the index in Buttons of the button pressed,
    // -1 when the window was closed otherwise.
    int ShowBigMessage(const QString &aCaption, const QString &aMessage, const QStringList &aButtonsList,
                       int aDefault, int aCancel);
    // The same with an editable text, which aMessage receives afterwards.
    int EditBigMessage(const QString &aCaption, QString &aMessage, const QStringList &aButtonsList,
                       int aDefault, int aCancel);

    // Builds the window without showing it (the shows use it; tests too).
    void Prepare(const QString &aCaption, const QString &aMessage, const QStringList &aButtonsList,
                 int aDefault, int aCancel);
    // The buttons in list order (index 0 is the rightmost).
    const QList<QPushButton *> &Buttons() const { return FButtons; }
    int CloseResult() const { return FCloseResult; }
    QTextEdit *meInfo;
    QWidget *paButtons;
    QMenu *mePopup;
    QAction *me__find, *me__findNext, *me__Copy;

    // Search: the word under the caret (else the selection) becomes the
    // search text; FindNext selects the next occurrence after the current
    // selection.
    void me__findClick();
    bool FindNext(const QString &Text, bool MatchCase);
    QString SearchText() const { return FSearchText; }

  private:
    QList<QPushButton *> FButtons;
    class TEscapeFilter *FEscape = nullptr;
    QString FSearchText;
    bool FMatchCase = false;
    int FCloseResult = -1;
    bool FFirstSearchDone = false;
};

// A standard message dialog: the text, an icon by kind, the buttons of the
// set; answers the modal result of the button pressed (mrCancel when the
// dialog was closed otherwise and offers Cancel, else mrNone).
int MessageDlgBox(QWidget *parent, const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

// The single waiting window shown while a long operation runs.
class TfmWaitingForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmWaitingForm(QWidget *parent = nullptr);
    QString Text() const;
    void SetText(const QString &Text);

  private:
    class QLabel *laWaiting;
    class QProgressBar *FAnimation;
};

// Opens the waiting window over Owner (none: a window of its own) unless one
// is open already; the text is then left as it is.
void OpenWaitingForm(QWidget *Owner, const QString &Text);
// Frees the waiting window, if any.
void CloseWaitingForm();
// The open waiting window, nullptr when none.
TfmWaitingForm *WaitingForm();
