#include "PageWalk.h"

#include "core/ui/ProjectTree.h"

#include "support/LoopbackServers.h"

#include <QSize>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

QList<QModelIndex> TreeNodes(const TProjectTree &tree)
{
    QList<QModelIndex> nodes;
    QList<QModelIndex> todo{QModelIndex()};
    while (!todo.isEmpty()) {
        const QModelIndex parent = todo.takeFirst();
        for (int r = 0; r < tree.model()->rowCount(parent); ++r) {
            const QModelIndex node = tree.model()->index(r, 0, parent);
            nodes << node;
            todo << node;
        }
    }
    return nodes;
}

QString DrawnText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

namespace
{

// The tabs below root other than those shown, nested tabs too (those of the
// tabs shown included); root itself is visited already.
void ForEachTabBelow(QWidget &root, const QString &where,
                     const std::function<void(QWidget &page, const QString &where)> &visit)
{
    const QList<QTabWidget *> all = root.findChildren<QTabWidget *>();
    for (QTabWidget *tabs : all) {
        bool nested = false;
        for (QWidget *p = tabs->parentWidget(); p && p != &root; p = p->parentWidget())
            if (qobject_cast<QTabWidget *>(p))
                nested = true;
        if (nested || !tabs->isVisible())
            continue;
        const int keep = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            const QString here = where + QStringLiteral(" > ") + DrawnText(tabs->tabText(i));
            if (i == keep) {
                ForEachTabBelow(*tabs->widget(i), here, visit);
                continue;
            }
            tabs->setCurrentIndex(i);
            ForEachTab(*tabs->widget(i), here, visit);
        }
        tabs->setCurrentIndex(keep);
    }
}

} // namespace

void ForEachTab(QWidget &root, const QString &where,
                const std::function<void(QWidget &page, const QString &where)> &visit)
{
    visit(root, where);
    ForEachTabBelow(root, where, visit);
}

bool ResizedTo(QWidget &window, const QSize &size)
{
    window.resize(size);
    return WaitUntil([&] { return window.size() == size; }, 5000);
}

bool BringIntoSight(QWidget *w)
{
    if (!w)
        return false;
    for (QWidget *child = w; child && child->parentWidget(); child = child->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                if (tabs->isTabVisible(tabs->indexOf(child)))
                    tabs->setCurrentWidget(child);
    return w->isVisible() && w->isEnabled();
}
