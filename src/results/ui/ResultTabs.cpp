/*
 * Lets tab and button captions be translated again at each language change. The French source text
 * and the identifier are kept as dynamic properties on the widgets, so each pass starts from them
 * and not from the caption last shown.
 */
#include "results/ui/ResultTabs.h"

#include "common/AppTexts.h"
#include "common/Translater.h"

#include <QAbstractButton>
#include <QTabWidget>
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

void TranslateResultTabs(QWidget *root)
{
    if (!root)
        return;
    // findChildren leaves out the root itself, so a root that is a tab widget is added by hand.
    QList<QTabWidget *> all = root->findChildren<QTabWidget *>();
    if (auto *self = qobject_cast<QTabWidget *>(root))
        all.prepend(self);
    for (QTabWidget *tabs : all)
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            QString ident = ExtractTranslateIdent(page->objectName());
            // A page renamed by RenameResultTab may no longer carry its identifier in its name.
            if (ident.isEmpty())
                ident = page->property(TabIdent).toString();
            const QString french = page->property(FrenchCaption).toString();
            if (!ident.isEmpty() && !french.isEmpty())
                tabs->setTabText(i, AppTexts().TranslateNM(ident, french));
        }
}

// Only stores the texts; the caption changes at the next RetranslateCaptions.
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

// The identifier must be read before the old name is overwritten. When that name has none, an
// identifier stored by an earlier rename is kept.
void RenameResultTab(QWidget *page, const QString &name)
{
    const QString ident = ExtractTranslateIdent(page->objectName());
    if (!ident.isEmpty())
        page->setProperty(TabIdent, ident);
    page->setObjectName(name);
}
