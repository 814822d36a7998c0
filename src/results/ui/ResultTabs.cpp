#include "results/ui/ResultTabs.h"

#include "common/AppTexts.h"
#include "common/Translater.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace
{
const char *const FrenchCaption = "frenchTabCaption";
const char *const CaptionIdent = "captionIdent";
const char *const CaptionFrench = "captionFrench";
const char *const TabIdent = "tabIdent";
} // namespace

void AddResultTab(QTabWidget *tabs, QWidget *page, const QString &french)
{
    page->setProperty(FrenchCaption, french);
    tabs->addTab(page, french);
}

QWidget *ScrollingContent(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    scroll->setWidget(content);
    layout->addWidget(scroll);
    return content;
}

void TranslateResultTabs(QWidget *root)
{
    if (!root)
        return;
    QList<QTabWidget *> all = root->findChildren<QTabWidget *>();
    if (auto *self = qobject_cast<QTabWidget *>(root))
        all.prepend(self);
    for (QTabWidget *tabs : all)
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            QString ident = ExtractTranslateIdent(page->objectName());
            if (ident.isEmpty())
                ident = page->property(TabIdent).toString();
            const QString french = page->property(FrenchCaption).toString();
            if (!ident.isEmpty() && !french.isEmpty())
                tabs->setTabText(i, AppTexts().TranslateNM(ident, french));
        }
}

void SetRetranslatedCaption(QAbstractButton &button, const QString &ident, const QString &french)
{
    button.setProperty(CaptionIdent, ident);
    button.setProperty(CaptionFrench, french);
}

void RetranslateCaptions(QWidget *root)
{
    if (!root)
        return;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        const QString ident = b->property(CaptionIdent).toString();
        if (!ident.isEmpty())
            b->setText(AppTexts().Translate(ident, b->property(CaptionFrench).toString()));
    }
}

void RenameResultTab(QWidget *page, const QString &name)
{
    const QString ident = ExtractTranslateIdent(page->objectName());
    if (!ident.isEmpty())
        page->setProperty(TabIdent, ident);
    page->setObjectName(name);
}
