/*
 * Provides the program's message windows: a large scrollable text with free buttons, a standard
 * message box and a small waiting window. The large window can be reused: each call goes through
 * Prepare, which replaces text and buttons, then runs modally and returns the index of the button
 * pressed. Its search keeps the last text between uses. The waiting window is a single shared one,
 * opened and closed by free functions while the caller's work goes on.
 */
#include "core/ui/BigMessage.h"

#include "common/Translater.h"
#include "core/dmTormeli.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// Escape presses the window's cancel button instead of closing it blind.
class TEscapeFilter : public QObject
{
  public:
    explicit TEscapeFilter(QDialog *dlg) : QObject(dlg) {}
    // While this is null, Escape is left to the dialog's own handling.
    QPushButton *cancel = nullptr;

  protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (cancel && ev->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(ev)->key() == Qt::Key_Escape) {
            cancel->click();
            // The key stops here, otherwise the dialog would also reject itself after the click.
            return true;
        }
        return QObject::eventFilter(obj, ev);
    }
};

TfmBigMessage::TfmBigMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmBigMessage"));
    setWindowTitle(QStringLiteral("Attention"));
    resize(640, 420);
    auto *lay = new QVBoxLayout(this);
    meInfo = new QTextEdit(this);
    meInfo->setObjectName(QStringLiteral("meInfo"));
    meInfo->setAcceptRichText(false);
    lay->addWidget(meInfo, 1);
    paButtons = new QWidget(this);
    paButtons->setObjectName(QStringLiteral("paButtons"));
    paButtons->setMinimumHeight(40);
    lay->addWidget(paButtons);

    mePopup = new QMenu(this);
    mePopup->setObjectName(QStringLiteral("mePopup"));
    me__find = mePopup->addAction(QStringLiteral("Che&rcher..."));
    me__find->setObjectName(QStringLiteral("me__find"));
    me__findNext = mePopup->addAction(QStringLiteral("Chercher le suivant"));
    me__findNext->setObjectName(QStringLiteral("me__findNext"));
    me__findNext->setShortcut(QKeySequence(QKeySequence::FindNext));
    me__Copy = mePopup->addAction(QStringLiteral("&Copier..."));
    me__Copy->setObjectName(QStringLiteral("me__Copy"));
    // The actions belong to the window as well as to the menu, so the shortcut works while the
    // menu is closed.
    addActions({me__find, me__findNext, me__Copy});
    meInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meInfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mePopup->exec(meInfo->mapToGlobal(p)); });
    connect(me__find, &QAction::triggered, this, [this] {
        // Runs first because it may fill FSearchText from the word at the cursor, which the input
        // box then proposes.
        me__findClick();
        bool ok = false;
        const QString t = QInputDialog::getText(this, me__find->text().remove(QLatin1Char('&')), QString(),
                                                QLineEdit::Normal, FSearchText, &ok);
        if (ok && !t.isEmpty()) {
            FSearchText = t;
            FindNext(t, FMatchCase);
        }
    });
    connect(me__findNext, &QAction::triggered, this, [this] {
        // Before any search there is no text to repeat, so the first "find next" asks for one.
        if (!FFirstSearchDone) {
            me__find->trigger();
            return;
        }
        FindNext(FSearchText, FMatchCase);
    });
    connect(me__Copy, &QAction::triggered, this, [this] {
        const QString sel = meInfo->textCursor().selectedText();
        if (!sel.isEmpty())
            QApplication::clipboard()->setText(sel);
    });
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
}

// Sets the window up for one use. aDefault and aCancel are indexes into aButtonsList, and a value
// outside it, such as -1, means no such button.
void TfmBigMessage::Prepare(const QString &aCaption, const QString &aMessage, const QStringList &aButtonsList,
                            int aDefault, int aCancel)
{
    setWindowTitle(aCaption);
    meInfo->setPlainText(aMessage);
    QTextCursor c = meInfo->textCursor();
    // A search starts from the cursor, so each new message is searched from its top.
    c.movePosition(QTextCursor::Start);
    meInfo->setTextCursor(c);

    qDeleteAll(FButtons);
    FButtons.clear();
    // A widget takes no second layout, so the row of the previous use has to be deleted before a
    // new one is made.
    delete paButtons->layout();
    auto *row = new QHBoxLayout(paButtons);
    row->setContentsMargins(0, 8, 8, 0);
    row->setSpacing(8);
    row->addStretch(1);
    const QFontMetrics fm(font());
    int total = 0;
    for (int i = 0; i < aButtonsList.size(); ++i) {
        auto *b = new QPushButton(aButtonsList[i], paButtons);
        // A text 100 pixels wide gives a button of 108 and adds 116 to the total; two of them ask
        // for a window at least 248 wide. Short texts count as 56.
        const int w = qMax(56, fm.horizontalAdvance(aButtonsList[i]));
        b->setFixedWidth(w + 8);
        b->setProperty("tag", i);
        // Keeps Enter with the button chosen by aDefault, even when another button has the focus.
        b->setAutoDefault(false);
        b->setDefault(i == aDefault);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // The index is the result, so it is stored before accept ends the exec loop.
            FCloseResult = i;
            accept();
        });
        FButtons << b;
        total += w + 16;
    }
    // The first text is the rightmost button.
    for (auto it = FButtons.crbegin(); it != FButtons.crend(); ++it)
        row->addWidget(*it, 0, Qt::AlignTop);
    setMinimumWidth(total + 16);

    // The filter is made once and kept for later uses. It also watches the text field, which
    // receives the keys while it has the focus.
    if (!FEscape) {
        FEscape = new TEscapeFilter(this);
        installEventFilter(FEscape);
        meInfo->installEventFilter(FEscape);
    }
    // Has to be set at each use, because the button it pointed to before has been deleted. Without
    // a valid index Escape closes the window in the ordinary way.
    FEscape->cancel = aCancel >= 0 && aCancel < FButtons.size() ? FButtons[aCancel] : nullptr;
    // Stays -1 when the window is closed without a button.
    FCloseResult = -1;
}

int TfmBigMessage::ShowBigMessage(const QString &aCaption, const QString &aMessage,
                                  const QStringList &aButtonsList, int aDefault, int aCancel)
{
    Prepare(aCaption, aMessage, aButtonsList, aDefault, aCancel);
    meInfo->setReadOnly(true);
    exec();
    return FCloseResult;
}

int TfmBigMessage::EditBigMessage(const QString &aCaption, QString &aMessage, const QStringList &aButtonsList,
                                  int aDefault, int aCancel)
{
    Prepare(aCaption, aMessage, aButtonsList, aDefault, aCancel);
    meInfo->setReadOnly(false);
    exec();
    // The edited text is handed back whichever way the window was closed, cancel included, so the
    // caller must look at the result before using it.
    aMessage = meInfo->toPlainText();
    return FCloseResult;
}

void TfmBigMessage::me__findClick()
{
    FFirstSearchDone = true;
    QTextCursor c = meInfo->textCursor();
    QTextCursor word = c;
    // The word at the cursor is preferred to the selection. If neither gives a text, the former
    // search text stays.
    word.select(QTextCursor::WordUnderCursor);
    QString text = word.selectedText().trimmed();
    if (text.isEmpty())
        text = c.selectedText();
    if (!text.isEmpty())
        FSearchText = text;
}

bool TfmBigMessage::FindNext(const QString &Text, bool MatchCase)
{
    if (Text.isEmpty())
        return false;
    FFirstSearchDone = true;
    FSearchText = Text;
    const QString all = meInfo->toPlainText();
    const QTextCursor c = meInfo->textCursor();
    // Starting behind the selection makes repeated calls move on: a hit at 10 with 4 characters is
    // selected up to 14, and the next search starts there. There is no return to the top, so false
    // means nothing further down.
    const int from = c.hasSelection() ? c.selectionEnd() : c.position();
    const qsizetype at = all.indexOf(Text, from, MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (at < 0)
        return false;
    QTextCursor hit(meInfo->document());
    hit.setPosition(int(at));
    // Moving with the anchor kept at the start selects the match.
    hit.setPosition(int(at + Text.size()), QTextCursor::KeepAnchor);
    meInfo->setTextCursor(hit);
    meInfo->setFocus();
    return true;
}

// ---- standard message dialog -------------------------------------------------

int MessageDlgBox(QWidget *parent, const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    QMessageBox box(parent);
    switch (DlgType) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        break;
    }
    box.setText(Text);
    struct TMap {
        int btn;
        QMessageBox::StandardButton qt;
        int result;
    };
    // mbAll and mbYesToAll share one Qt button, so the result also depends on which flag was asked
    // for. With mbYesToAll alone the mbAll row is passed over and mrYesToAll returned; with both,
    // the earlier row gives mrAll.
    static const TMap map[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
        {mbAll, QMessageBox::YesToAll, mrAll},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
        {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, mrHelp},
        {mbClose, QMessageBox::Close, mrClose},
    };
    QMessageBox::StandardButtons std;
    for (const TMap &m : map)
        if (Buttons & m.btn)
            std |= m.qt;
    // Without a known button flag the box shows OK. No row matches that press, so it is answered
    // separately after the loop.
    if (!std)
        std = QMessageBox::Ok;
    box.setStandardButtons(std);
    const int pressed = box.exec();
    for (const TMap &m : map)
        if (pressed == m.qt && (Buttons & m.btn))
            return m.result;
    if (pressed == QMessageBox::Ok)
        return mrOk;
    // Reached when the box returns something that was not asked for: it counts as Cancel if that
    // was offered, otherwise as mrNone.
    return (Buttons & mbCancel) ? int(mrCancel) : int(mrNone);
}

// ---- waiting window -------------------------------------------------------------

namespace
{
// Becomes null by itself when the owner destroys the window, so the functions below never use a
// dead pointer.
QPointer<TfmWaitingForm> gWaitingForm;
}

TfmWaitingForm::TfmWaitingForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmWaitingForm"));
    setWindowFlags(windowFlags() | Qt::Tool);
    auto *lay = new QVBoxLayout(this);
    laWaiting = new QLabel(this);
    laWaiting->setObjectName(QStringLiteral("laWaiting"));
    lay->addWidget(laWaiting);
    // A busy bar stands for the animated picture.
    FAnimation = new QProgressBar(this);
    // An empty range makes the bar run without showing a progress value.
    FAnimation->setRange(0, 0);
    lay->addWidget(FAnimation);
}

QString TfmWaitingForm::Text() const
{
    return laWaiting->text();
}

void TfmWaitingForm::SetText(const QString &Text)
{
    laWaiting->setText(Text);
}

void OpenWaitingForm(QWidget *Owner, const QString &Text)
{
    // One window at a time: a second call while it is open changes neither its text nor its owner.
    if (gWaitingForm)
        return;
    gWaitingForm = new TfmWaitingForm(Owner);
    gWaitingForm->SetText(Text);
    gWaitingForm->show();
}

void CloseWaitingForm()
{
    // Closing without an open window does nothing, as deleting null is allowed.
    delete gWaitingForm.data();
    gWaitingForm = nullptr;
}

// Gives null while no waiting window is open, so callers have to test it.
TfmWaitingForm *WaitingForm()
{
    return gWaitingForm.data();
}
