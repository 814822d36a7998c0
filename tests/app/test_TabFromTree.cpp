// The tree and the page it shows are read side by side: Tab from the tree
// enters the page at its first field as the page is read, and Shift+Tab
// from there goes back to the tree, on the page of every kind of node, as
// it opens and with its panels ticked, on the building's results, and right
// after the program's start.

#include "OwnProgramRun.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

QString Named(const QWidget *w)
{
    return w ? w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className())
             : QStringLiteral("nothing");
}

// The stops Tab goes to: of radio buttons that exclude each other, only
// the first (the arrow keys choose between them).
QList<QWidget *> WithoutFurtherChoices(const QList<QWidget *> &stops)
{
    QList<QWidget *> kept;
    QSet<QWidget *> groups;
    for (QWidget *w : stops) {
        const auto *radio = qobject_cast<const QRadioButton *>(w);
        if (radio && radio->autoExclusive() && groups.contains(radio->parentWidget()))
            continue;
        if (radio && radio->autoExclusive())
            groups.insert(radio->parentWidget());
        kept << w;
    }
    return kept;
}

// A grid whose cells the user types into: Tab goes from cell to cell.
bool TypedInto(const QWidget *w)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(w);
    return view && view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Tab pressed in the tree, on through the page, then Shift+Tab from the
// field Tab entered at: where the keys went astray on the page shown;
// nothing when Tab entered the page at its first field as read and went
// through its fields, and Shift+Tab came back to the tree.
QStringList EnteredAstray(TScriptedMainForm &main, const QString &where)
{
    QWidget &page = *main.ActiveInfoSheet();
    WaitUntilDrawn(page);
    const QList<QWidget *> read = StopsInReadingOrder(page);
    // A page without fields has nothing to enter.
    if (read.isEmpty())
        return {};
    TProjectTree &tree = *main.vtProject;
    tree.setFocus(Qt::MouseFocusReason);
    if (!WaitUntil([&tree] { return tree.hasFocus(); }, 5000))
        return {where + QStringLiteral(": the tree never took the focus")};
    QTest::keyClick(&tree, Qt::Key_Tab);
    QWidget *first = read.first();
    if (!WaitUntil([first] { return QApplication::focusWidget() == first; }, 1000))
        return {QStringLiteral("%1: Tab from the tree goes to %2, shown first %3")
                    .arg(where, Named(QApplication::focusWidget()), Named(first))};
    QStringList astray;
    // On with Tab from there, as a user fills the page: every field in the
    // window's order, none kept but in a grid the user types into, where
    // Tab goes on to the next cell.
    QList<QWidget *> chain = WithoutFurtherChoices(StopsInTabOrder(page));
    QList<QWidget *> reached{first};
    for (int presses = 0; presses < 4 * chain.size() + 40; ++presses) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *to = QApplication::focusWidget();
        if (to == from) {
            if (!TypedInto(from))
                astray << QStringLiteral("%1: Tab stays in %2").arg(where, Named(from));
            chain = chain.mid(0, reached.size());
            break;
        }
        if (!to || !page.isAncestorOf(to) || reached.contains(to))
            break;
        if (chain.contains(to))
            reached << to;
    }
    if (reached != chain) {
        QStringList names;
        for (const QWidget *w : std::as_const(reached))
            names << Named(w);
        astray << QStringLiteral("%1: Tab through the page reaches %2 of its %3 fields: %4")
                      .arg(where)
                      .arg(reached.size())
                      .arg(chain.size())
                      .arg(names.join(QStringLiteral(" > ")));
    }
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Backtab);
    if (!WaitUntil([&tree] { return tree.hasFocus(); }, 1000))
        astray << QStringLiteral("%1: Shift+Tab from %2 goes to %3")
                      .arg(where, Named(first), Named(QApplication::focusWidget()));
    return astray;
}

// Every node's page as it opens, then with every box ticked (unticked
// after); the building's results last.
QStringList EveryPageEnteredAstray(TScriptedMainForm &main, const QString &state)
{
    QStringList astray;
    TProjectTree &tree = *main.vtProject;
    tree.expandAll();
    for (const QModelIndex &node : TreeNodes(tree)) {
        const QString where = state + node.data().toString();
        if (!tree.FocusNode(node)) {
            astray << where + QStringLiteral(": the node could not be chosen");
            continue;
        }
        astray << EnteredAstray(main, where);
        QWidget &page = *main.ActiveInfoSheet();
        const QList<QPointer<QCheckBox>> ticked = TickEveryBox(page);
        astray << EnteredAstray(main, where + QStringLiteral(" (boxes ticked)"));
        Untick(ticked);
    }
    main.ac__PirdProjectLCA->trigger();
    astray << EnteredAstray(main, state + QStringLiteral("Ecobilan du bâtiment"));
    return astray;
}

} // namespace

// The sample, with the one kind of technical installation it lacks added:
// every kind of node, every kind of page.
TEST(TabFromTree, EntersEveryPageAtItsFirstFieldAsOpenedAndWithItsPanelsTicked)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(ShowActive(main));
    TPirdProject &prj = *dmTormeli->project();
    const int installations = prj.NbTechnicalValid();
    main.AddTechnical(6);
    ASSERT_EQ(prj.NbTechnicalValid(), installations + 1) << "the solar thermal installation added";
    const QStringList astray = EveryPageEnteredAstray(main, QString());
    EXPECT_TRUE(astray.isEmpty()) << astray.join(QLatin1Char('\n')).toStdString();
    // The sample as it was: the installation added and the boxes ticked
    // changed it.
    env.OpenSample();
}

// Started on a project as from the desktop, nothing clicked before: the
// same on every page.
TEST(TabFromTree, EntersEveryPageAtItsFirstFieldRightAfterTheStart)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    if (env.Started()) {
        ASSERT_FALSE(InProgramOfItsOwn()) << "the program of its own was started already";
        RunThisTestInProgramOfItsOwn();
        return;
    }
    const QString file = env.UserFile(QStringLiteral("maison-au-demarrage.pird"));
    WriteFile(file, SampleBytes());
    ASSERT_TRUE(env.StartWith({file})) << "the start-up never came to an end";
    TScriptedMainForm &main = env.Form();
    ASSERT_TRUE(ShowActive(main));
    // The page the start shows, before any other.
    QStringList astray = EnteredAstray(main, QStringLiteral("at the start"));
    astray << EveryPageEnteredAstray(main, QStringLiteral("after the start: "));
    EXPECT_TRUE(astray.isEmpty()) << astray.join(QLatin1Char('\n')).toStdString();
}
