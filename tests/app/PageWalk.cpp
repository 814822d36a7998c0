#include "PageWalk.h"

#include "common/widgets/AdaptivePair.h"
#include "core/ui/ProjectTree.h"

#include "support/LoopbackServers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSize>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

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

bool IsField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}
namespace
{

// A control Tab stops at: a field, a tick box, a radio button, a row of
// tabs.
bool IsTabStop(const QWidget *w)
{
    return IsField(w) || qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w) ||
           qobject_cast<const QTabBar *>(w);
}

// The stops of root the user reaches with Tab, as they are found.
QList<QWidget *> TabStops(QWidget &root)
{
    QList<QWidget *> stops;
    for (QWidget *w : root.findChildren<QWidget *>())
        if (IsTabStop(w) && TabReachable(w) && !w->focusProxy() && w->window() == root.window())
            stops << w;
    return stops;
}

// The stops of root in the order Tab visits them from the window's start.
QList<QWidget *> TabChain(QWidget &root, const QList<QWidget *> &stops)
{
    const QSet<QWidget *> stopSet(stops.cbegin(), stops.cend());
    QList<QWidget *> chain;
    QWidget *window = root.window();
    QSet<QWidget *> seen;
    for (QWidget *w = window->nextInFocusChain(); w && w != window && !seen.contains(w);
         w = w->nextInFocusChain()) {
        seen.insert(w);
        if (stopSet.contains(w))
            chain << w;
    }
    return chain;
}

// What the user sees as one group of fields: a group box, a tab widget
// with its tabs, a scrolled area, a panel of a row of panels (side by side
// on a large screen, one below the other on a small one).
bool IsGroup(const QWidget *w)
{
    return qobject_cast<const QGroupBox *>(w) || qobject_cast<const QTabWidget *>(w) ||
           (qobject_cast<const QAbstractScrollArea *>(w) && !IsField(w)) ||
           dynamic_cast<const TAdaptiveRow *>(w->parentWidget());
}

// A stop or a group of stops, where it is shown on root.
struct TShownBlock {
    QRect Rect;
    QWidget *Stop = nullptr;
    QWidget *Group = nullptr; // what the block holds, else a widget shown that is no stop
};

// Whether w shows as one thing on its own: a stop, or a widget that holds
// no shown widget (a caption, a button, a drawing). Its place parts the
// page into rows and columns; what it holds does not.
bool ShownWhole(const QWidget &root, const QWidget *w)
{
    if (!w->isVisible() || w->window() != root.window())
        return false;
    for (const QWidget *p = w->parentWidget(); p && p != &root; p = p->parentWidget())
        if (IsField(p) || qobject_cast<const QAbstractButton *>(p) || qobject_cast<const QTabBar *>(p))
            return false;
    if (IsTabStop(w) || qobject_cast<const QAbstractButton *>(w))
        return true;
    for (const QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return false;
    return true;
}

// The ways the blocks part into groups read one after the other: into
// bands that nothing shown reaches across, top to bottom, or into columns
// likewise, left to right. Where both part them (columns whose rows line
// up), either is a reading of what is shown. None when nothing parts them.
QList<QList<QList<TShownBlock>>> Cuts(QList<TShownBlock> blocks)
{
    // Blocks that touch by a pixel of their frames are still apart.
    constexpr int overlap = 2;
    QList<QList<QList<TShownBlock>>> cuts;
    if (blocks.size() < 2)
        return cuts;
    for (const bool byRows : {true, false}) {
        const auto from = [byRows](const TShownBlock &b) { return byRows ? b.Rect.top() : b.Rect.left(); };
        const auto to = [byRows](const TShownBlock &b) {
            return byRows ? b.Rect.bottom() + 1 : b.Rect.right() + 1;
        };
        std::stable_sort(blocks.begin(), blocks.end(),
                         [&from](const TShownBlock &a, const TShownBlock &b) { return from(a) < from(b); });
        QList<QList<TShownBlock>> parts{{blocks.first()}};
        int end = to(blocks.first());
        for (qsizetype i = 1; i < blocks.size(); ++i) {
            if (from(blocks[i]) >= end - overlap)
                parts.append(QList<TShownBlock>());
            parts.last() << blocks[i];
            end = std::max(end, to(blocks[i]));
        }
        if (parts.size() > 1)
            cuts << parts;
    }
    return cuts;
}

// Blocks nothing parts, read row by row.
QList<TShownBlock> RowByRow(QList<TShownBlock> blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const TShownBlock &a, const TShownBlock &b) {
        return std::pair(a.Rect.top(), a.Rect.left()) < std::pair(b.Rect.top(), b.Rect.left());
    });
    return blocks;
}

// What group (root for the page) shows, as blocks: each widget shown
// whole, and each group within it as one block.
QList<TShownBlock> BlocksOf(QWidget &root, QWidget *group, const QSet<QWidget *> &stops)
{
    const auto rect = [&root](const QWidget *w) { return QRect(w->mapTo(&root, QPoint(0, 0)), w->size()); };
    QList<TShownBlock> blocks;
    QSet<QWidget *> groups;
    for (QWidget *w : group->findChildren<QWidget *>()) {
        if (!ShownWhole(root, w) || w->size().isEmpty())
            continue;
        // The outermost group below group that holds w.
        QWidget *outer = nullptr;
        for (QWidget *p = w->parentWidget(); p && p != group && p != &root; p = p->parentWidget())
            if (IsGroup(p))
                outer = p;
        if (!outer)
            blocks << TShownBlock{rect(w), stops.contains(w) ? w : nullptr, nullptr};
        else if (!groups.contains(outer)) {
            groups.insert(outer);
            blocks << TShownBlock{rect(outer), nullptr, outer};
        }
    }
    return blocks;
}

bool HoldsStop(const TShownBlock &block, const QWidget *stop)
{
    return block.Stop == stop || (block.Group && block.Group->isAncestorOf(stop));
}

bool ReadsAsShown(QWidget &root, const QList<TShownBlock> &blocks, const QList<QWidget *> &chain,
                  const QSet<QWidget *> &stops);

// Whether chain goes through the parts one after the other, each in an
// order it is read in.
bool ReadsPartByPart(QWidget &root, const QList<QList<TShownBlock>> &parts, const QList<QWidget *> &chain,
                     const QSet<QWidget *> &stops)
{
    qsizetype at = 0;
    for (const QList<TShownBlock> &part : parts) {
        QList<QWidget *> own;
        while (at < chain.size() && std::any_of(part.cbegin(), part.cend(), [&](const TShownBlock &b) {
                   return HoldsStop(b, chain[at]);
               }))
            own << chain[at++];
        if (!ReadsAsShown(root, part, own, stops))
            return false;
    }
    return at == chain.size();
}

// Whether chain, the stops of the blocks in the order Tab visits them, goes
// through them in an order the user reads them in: group by group, top to
// bottom, left to right.
bool ReadsAsShown(QWidget &root, const QList<TShownBlock> &blocks, const QList<QWidget *> &chain,
                  const QSet<QWidget *> &stops)
{
    if (blocks.size() == 1) {
        const TShownBlock &b = blocks.first();
        if (b.Group)
            return ReadsAsShown(root, BlocksOf(root, b.Group, stops), chain, stops);
        return chain.isEmpty() || (chain.size() == 1 && chain.first() == b.Stop);
    }
    const QList<QList<QList<TShownBlock>>> cuts = Cuts(blocks);
    for (const QList<QList<TShownBlock>> &parts : cuts)
        if (ReadsPartByPart(root, parts, chain, stops))
            return true;
    if (!cuts.isEmpty())
        return false;
    QList<QList<TShownBlock>> single;
    for (const TShownBlock &b : RowByRow(blocks))
        single << QList<TShownBlock>{b};
    return ReadsPartByPart(root, single, chain, stops);
}

// The stops of the blocks in the first order they are read in: bands
// before columns.
void ReadingOrder(QWidget &root, const QList<TShownBlock> &blocks, const QSet<QWidget *> &stops,
                  QList<QWidget *> &order)
{
    if (blocks.size() == 1) {
        const TShownBlock &b = blocks.first();
        if (b.Group)
            ReadingOrder(root, BlocksOf(root, b.Group, stops), stops, order);
        else if (b.Stop)
            order << b.Stop;
        return;
    }
    const QList<QList<QList<TShownBlock>>> cuts = Cuts(blocks);
    if (!cuts.isEmpty()) {
        for (const QList<TShownBlock> &part : cuts.first())
            ReadingOrder(root, part, stops, order);
        return;
    }
    for (const TShownBlock &b : RowByRow(blocks))
        ReadingOrder(root, {b}, stops, order);
}

} // namespace

bool TabReachable(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return false;
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0;
}

QStringList StepsOutOfOrder(QWidget &root, const QString &where)
{
    const QList<QWidget *> found = TabStops(root);
    const QSet<QWidget *> stops(found.cbegin(), found.cend());
    const QList<QWidget *> chain = TabChain(root, found);
    const QList<TShownBlock> blocks = BlocksOf(root, &root, stops);
    if (ReadsAsShown(root, blocks, chain, stops))
        return {};
    QList<QWidget *> read;
    ReadingOrder(root, blocks, stops, read);
    const auto named = [&root](const QWidget *w) {
        const QPoint at = w->mapTo(&root, QPoint(0, 0));
        return QStringLiteral("%1 (%2,%3)").arg(w->objectName()).arg(at.x()).arg(at.y());
    };
    for (qsizetype i = 0; i < read.size() && i < chain.size(); ++i) {
        if (chain[i] == read[i])
            continue;
        if (i == 0)
            return {QStringLiteral("%1: Tab begins at %2, shown first %3")
                        .arg(where, named(chain.first()), named(read.first()))};
        return {QStringLiteral("%1: %2 -> %3, shown next %4")
                    .arg(where, named(chain[i - 1]), named(chain[i]), named(read[i]))};
    }
    return {QStringLiteral("%1: Tab reaches %2 of the %3 stops shown")
                .arg(where)
                .arg(chain.size())
                .arg(read.size())};
}

QList<QWidget *> StopsInTabOrder(QWidget &root)
{
    return TabChain(root, TabStops(root));
}

QList<QWidget *> StopsInReadingOrder(QWidget &root)
{
    const QList<QWidget *> found = TabStops(root);
    const QSet<QWidget *> stops(found.cbegin(), found.cend());
    QList<QWidget *> read;
    ReadingOrder(root, BlocksOf(root, &root, stops), stops, read);
    return read;
}

QList<QPointer<QCheckBox>> TickEveryBox(QWidget &page)
{
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->reject();
    });
    closer.start();
    QList<QPointer<QCheckBox>> ticked;
    for (QCheckBox *box : page.findChildren<QCheckBox *>())
        if (!box->isChecked() && TabReachable(box)) {
            box->click();
            ticked << box;
        }
    closer.stop();
    return ticked;
}

void Untick(const QList<QPointer<QCheckBox>> &ticked)
{
    for (auto box = ticked.crbegin(); box != ticked.crend(); ++box)
        if (*box && (*box)->isChecked() && (*box)->isEnabled())
            (*box)->click();
}
