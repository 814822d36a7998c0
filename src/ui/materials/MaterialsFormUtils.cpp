/*
 * Translates the materials forms, keeps a company behind the caption of a list item, and shows a
 * warning balloon, one at a time for each TBalloonHint. The balloon's life hangs on two flags,
 * FActed and FTimeUp: a key or click seen by an application-wide event filter sets the first, a
 * single-shot timer the second, and whichever comes last closes the popup.
 */
#include "ui/materials/MaterialsFormUtils.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "materials/MaterialList.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// The form goes first, so a tab caption handed on as default is the one the form translation left.
// Without a dictionary the tab captions are still looked up.
void TranslateMaterialsForm(QWidget *form)
{
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(form);
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
        TranslateMaterialsTabCaptions(tabs);
}

void TranslateMaterialsTabCaptions(QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i) {
        const QString ident = ExtractTranslateIdent(tabs->widget(i)->objectName());
        if (!ident.isEmpty())
            tabs->setTabText(i, AppTexts().TranslateNM(ident, tabs->tabText(i)));
    }
}

namespace
{
constexpr int CompanyRole = Qt::UserRole + 7;
} // namespace

void SetCompanyItem(QListWidgetItem &item, const QString &company)
{
    item.setText(CompanyCaption(company));
    item.setData(CompanyRole, company);
}

QString ItemCompany(const QListWidgetItem &item)
{
    // An item not filled by SetCompanyItem has no such data and answers with its text. An empty
    // company is still a valid QVariant, so it comes back empty and not as its caption.
    const QVariant company = item.data(CompanyRole);
    return company.isValid() ? company.toString() : item.text();
}

TBalloonHint::TBalloonHint(QWidget *owner, const QString &name) : QObject(owner), FOwner(owner)
{
    setObjectName(name);
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TBalloonHint::TimeUp);
}

TBalloonHint::~TBalloonHint()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The popup is a child of the owner, not of this object, so it is deleted here; the QPointer
    // is null if the owner already took it along.
    delete FPopup;
}

namespace
{
// The room a balloon has: the available part of the anchor's screen (the
// owner's, else the primary one), without a small margin.
QRect BalloonRoom(const QWidget *anchor, const QWidget *owner)
{
    const QWidget *w = anchor ? anchor : owner;
    QScreen *screen = w ? w->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    constexpr int margin = 4;
    return screen ? screen->availableGeometry().adjusted(margin, margin, -margin, -margin) : QRect();
}
} // namespace

void TBalloonHint::ShowBalloon(QWidget *anchor, const QString &header, const QString &text, int timeoutMs)
{
    FHeader = header;
    FText = text;
    FAnchorName = anchor ? anchor->objectName() : QString();
    FTimeoutMs = timeoutMs;
    ++FShownCount;
    HideBalloon();

    auto *popup = new QFrame(FOwner, Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setObjectName(objectName() + QStringLiteral("Popup"));
    popup->setFrameShape(QFrame::Box);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAutoFillBackground(true);
    QPalette pal = popup->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    popup->setPalette(pal);
    auto *lay = new QVBoxLayout(popup);
    lay->setContentsMargins(8, 6, 8, 6);
    auto *title = new QLabel(popup);
    title->setObjectName(QStringLiteral("laBalloonHeader"));
    const QIcon warning = popup->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The header is put into rich text, so its own markup is escaped; the body below is plain
    // text.
    title->setText(QStringLiteral("<b>%1</b>").arg(header.toHtmlEscaped()));
    auto *icon = new QLabel(popup);
    icon->setPixmap(warning.pixmap(16, 16));
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title, 1);
    lay->addLayout(head);
    auto *body = new QLabel(text, popup);
    body->setObjectName(QStringLiteral("laBalloonText"));
    body->setTextFormat(Qt::PlainText);
    lay->addWidget(body);

    // Whole on the screen: lines wrapped where the screen is narrower than
    // the text, below the anchor where there is room, else above it, and
    // moved in from the screen's edges.
    const QRect room = BalloonRoom(anchor, FOwner);
    if (room.isValid() && popup->sizeHint().width() > room.width()) {
        title->setWordWrap(true);
        body->setWordWrap(true);
        popup->setFixedWidth(room.width());
    }
    popup->adjustSize();
    const QSize size = popup->size();
    QPoint at = popup->pos();
    if (anchor) {
        // The balloon's left edge starts at the anchor's middle. With a room ending at y 1075, an
        // anchor from 1026 to 1050 and a balloon 60 high, 1050 + 60 passes 1076, so it goes above,
        // to 966. The + 1 is there because QRect::bottom() is the last row inside.
        at = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
        if (room.isValid() && at.y() + size.height() > room.bottom() + 1)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - size.height());
    }
    if (room.isValid()) {
        // The outer max wins when the balloon is larger than the room, so its left and top edges
        // stay on the screen.
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
    }
    popup->move(at);
    FPopup = popup;
    // A FTimeUp left from the balloon before would let the first click close this one too early.
    FActed = false;
    FTimeUp = false;
    // Every key and click of the program passes here while the balloon is
    // up: the first one after its least time closes it.
    qApp->installEventFilter(this);
    popup->show();
    FTimer->start(timeoutMs);
}

void TBalloonHint::TimeUp()
{
    FTimeUp = true;
    if (FActed)
        HideBalloon();
}

// With 3000 ms, a click after 1 s only sets FActed and TimeUp closes at 3 s; without one, the
// first click after that closes it. Returning false lets the click reach its target too.
bool TBalloonHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        FActed = true;
        if (FTimeUp)
            HideBalloon();
        break;
    case QEvent::Hide:
        if (watched == FOwner)
            HideBalloon();
        break;
    default:
        break;
    }
    return false;
}

void TBalloonHint::HideBalloon()
{
    qApp->removeEventFilter(this);
    FTimer->stop();
    if (FPopup)
        FPopup->close();
    // close() deletes the popup later, through WA_DeleteOnClose; the pointer is cleared now so
    // that IsVisible and Popup answer for the new state at once.
    FPopup = nullptr;
}

bool TBalloonHint::IsVisible() const
{
    return FPopup && FPopup->isVisible();
}

QWidget *TBalloonHint::Popup() const
{
    return FPopup;
}
