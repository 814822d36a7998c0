#include "results/ui/ResultTabs.h"

#include "common/AppTexts.h"
#include "common/Translater.h"

#include <QTabWidget>
#include <QVariant>

namespace
{
const char *const FrenchCaption = "frenchTabCaption";
}

void AddResultTab(QTabWidget *tabs, QWidget *page, const QString &french)
{
    page->setProperty(FrenchCaption, french);
    tabs->addTab(page, french);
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
            const QString ident = ExtractTranslateIdent(page->objectName());
            const QString french = page->property(FrenchCaption).toString();
            if (!ident.isEmpty() && !french.isEmpty())
                tabs->setTabText(i, AppTexts().TranslateNM(ident, french));
        }
}
