#include "common/widgets/TranslaterWidgetHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

bool TTranslaterQtWidgetHooks::GetItems(QObject *obj, QStringList &items)
{
    items.clear();
    if (auto *combo = qobject_cast<QComboBox *>(obj)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return true;
    }
    if (auto *list = qobject_cast<QListWidget *>(obj)) {
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return true;
    }
    return false;
}

void TTranslaterQtWidgetHooks::SetItems(QObject *obj, const QStringList &items)
{
    if (auto *combo = qobject_cast<QComboBox *>(obj)) {
        const QSignalBlocker block(combo);
        const int current = combo->currentIndex();
        for (int i = 0; i < combo->count() && i < items.size(); ++i)
            combo->setItemText(i, items[i]);
        combo->setCurrentIndex(current);
        // A box that took the width of its items when first shown forgets
        // it: the items of another language are wider or narrower.
        const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
        if (policy != QComboBox::AdjustToContents) {
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->setSizeAdjustPolicy(policy);
        }
    } else if (auto *list = qobject_cast<QListWidget *>(obj)) {
        const QSignalBlocker block(list);
        const int current = list->currentRow();
        for (int i = 0; i < list->count() && i < items.size(); ++i)
            list->item(i)->setText(items[i]);
        list->setCurrentRow(current);
    }
}

namespace
{

QList<QLabel *> StatusLabels(QStatusBar *bar)
{
    return bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

bool TTranslaterQtWidgetHooks::GetStatusTexts(QObject *obj, QString &simpleText, QStringList &panels)
{
    auto *bar = qobject_cast<QStatusBar *>(obj);
    if (!bar)
        return false;
    simpleText = bar->currentMessage();
    panels.clear();
    for (QLabel *label : StatusLabels(bar))
        panels << label->text();
    return true;
}

void TTranslaterQtWidgetHooks::SetStatusTexts(QObject *obj, const QString &simpleText,
                                              const QStringList &panels)
{
    auto *bar = qobject_cast<QStatusBar *>(obj);
    if (!bar)
        return;
    if (simpleText != bar->currentMessage())
        bar->showMessage(simpleText);
    const QList<QLabel *> labels = StatusLabels(bar);
    for (int i = 0; i < labels.size() && i < panels.size(); ++i)
        labels[i]->setText(panels[i]);
}

namespace
{

// The tab control that shows a page (the page sits in its own stack), with
// the page's index.
QTabWidget *TabsOf(QObject *page, int &index)
{
    auto *w = qobject_cast<QWidget *>(page);
    QWidget *stack = w ? w->parentWidget() : nullptr;
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(w) : -1;
    return index >= 0 ? tabs : nullptr;
}

} // namespace

bool TTranslaterQtWidgetHooks::GetTabCaption(QObject *page, QString &caption)
{
    int index = -1;
    QTabWidget *tabs = TabsOf(page, index);
    if (!tabs)
        return false;
    caption = tabs->tabText(index);
    return true;
}

void TTranslaterQtWidgetHooks::SetTabCaption(QObject *page, const QString &caption)
{
    int index = -1;
    if (QTabWidget *tabs = TabsOf(page, index))
        tabs->setTabText(index, caption);
}

bool TTranslaterQtWidgetHooks::IsForm(QObject *obj)
{
    // A menu pops up as a window of its own but belongs to the form that
    // holds it: its title and entries are the form's texts.
    return obj->isWidgetType() && static_cast<QWidget *>(obj)->isWindow() && !obj->inherits("QMenu");
}

QList<QObject *> TTranslaterQtWidgetHooks::OpenForms()
{
    QList<QObject *> out;
    // Every form that exists, shown or not, as a language change must reach
    // dialogs that are only hidden; nameless windows (pop-ups, tool tips)
    // are no forms of the program.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isWindow() && !w->objectName().isEmpty() && !w->inherits("QMenu"))
            out << w;
    return out;
}

QList<QObject *> TTranslaterQtWidgetHooks::DataModules()
{
    QList<QObject *> out;
    for (const QPointer<QObject> &m : FDataModules)
        if (m)
            out << m.data();
    return out;
}

void TTranslaterQtWidgetHooks::EditTranslations(TTranslater &translater)
{
    if (FEditor)
        FEditor(translater);
}

void TTranslaterQtWidgetHooks::RegisterDataModule(QObject *module)
{
    if (module && !FDataModules.contains(module))
        FDataModules << module;
}

TTranslaterQtWidgetHooks &InstallTranslaterWidgetHooks()
{
    static TTranslaterQtWidgetHooks hooks;
    static TScopedHost<TTranslaterWidgetHooks> installed(hooks);
    return hooks;
}
