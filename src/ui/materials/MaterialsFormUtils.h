#pragma once

// Small helpers the forms of the materials dialogs share: translating a
// form through the program's dictionary (its tab captions too), and the
// balloon that points at a control with a short message.

#include <QObject>
#include <QPointer>
#include <QString>

class QListWidgetItem;
class QTabWidget;
class QWidget;
class QFrame;
class QTimer;

// Translates the form with the program's dictionary when there is one; the
// pages of its tab widgets whose names carry an ident get their captions
// looked up too (ident as it stands, the caption as default).
void TranslateMaterialsForm(QWidget *form);
void TranslateMaterialsTabCaptions(QTabWidget *tabs);

// An entry of a list of companies to filter on: it shows the company as
// the user reads it (CompanyCaption) and keeps the company itself.
void SetCompanyItem(QListWidgetItem &item, const QString &company);
QString ItemCompany(const QListWidgetItem &item);

// A balloon hint: a small popup with a header and a text under a control
// (above it where the screen has no room below), whole on the screen. It
// stays at least timeoutMs and until the user acts (a key or a click
// anywhere in the program), so that a reason is never gone before it was
// read; it goes with its window. The last one shown stays readable, for the
// window that owns it and for tests.
class TBalloonHint : public QObject
{
    Q_OBJECT

  public:
    explicit TBalloonHint(QWidget *owner, const QString &name);
    ~TBalloonHint() override;

    void ShowBalloon(QWidget *anchor, const QString &header, const QString &text, int timeoutMs);
    void HideBalloon();

    // What was shown last; empty before the first balloon.
    QString Header() const { return FHeader; }
    QString Text() const { return FText; }
    QString AnchorName() const { return FAnchorName; }
    int TimeoutMs() const { return FTimeoutMs; }
    int ShownCount() const { return FShownCount; }
    bool IsVisible() const;
    // The balloon on the screen; null while none is shown.
    QWidget *Popup() const;
    // The least time of the balloon shown last is over.
    bool TimeIsUp() const { return FTimeUp; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void TimeUp();

    QPointer<QWidget> FOwner;
    QPointer<QFrame> FPopup;
    QTimer *FTimer;
    QString FHeader, FText, FAnchorName;
    int FTimeoutMs = 0;
    int FShownCount = 0;
    // The user acted while the balloon was up, and its least time is over.
    bool FActed = false;
    bool FTimeUp = false;
};
