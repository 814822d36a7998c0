#include "ui/materials/MaterialsFormUtils.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "materials/MaterialList.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QPalette>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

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
    const QVariant company = item.data(CompanyRole);
    return company.isValid() ? company.toString() : item.text();
}

TBalloonHint::TBalloonHint(QWidget *owner, const QString &name) : QObject(owner), FOwner(owner)
{
    setObjectName(name);
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TBalloonHint::HideBalloon);
}

TBalloonHint::~TBalloonHint()
{
    delete FPopup;
}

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
    const QIcon warning = popup->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    title->setText(QStringLiteral("<b>%1</b>").arg(header.toHtmlEscaped()));
    auto *icon = new QLabel(popup);
    icon->setPixmap(warning.pixmap(16, 16));
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title, 1);
    lay->addLayout(head);
    auto *body = new QLabel(text, popup);
    body->setTextFormat(Qt::PlainText);
    lay->addWidget(body);
    popup->adjustSize();
    if (anchor)
        popup->move(anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height())));
    FPopup = popup;
    popup->show();
    FTimer->start(timeoutMs);
}

void TBalloonHint::HideBalloon()
{
    if (FPopup)
        FPopup->close();
    FPopup = nullptr;
}

bool TBalloonHint::IsVisible() const
{
    return FPopup && FPopup->isVisible();
}
