// A tab its form hides is out of reach: no Ctrl+Tab, Ctrl+Shift+Tab, arrow
// key on the tabs or turn of the wheel over them shows it. The fastener
// kinds of a layer's options, which Ctrl+Tab goes through, keep their
// choice with the kind shown.

#include "ConstructionEditing.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"

#include "core/ui/ProjectTree.h"
#include "materials/MatSections.h"
#include "project/PirdItem.h"
#include "support/LoopbackServers.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/LayerOptionsDialog.h"

#include "common/widgets/ControlUtils.h"
#include "common/widgets/NumericEdit.h"
#include "common/widgets/SimplePageControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The tabs shown in the bar.
QString TabName(const QTabWidget &tabs, int index)
{
    return QLatin1Char('"') + DrawnText(tabs.tabText(index)) + QLatin1Char('"');
}

// From each tab the user can choose, each key that goes to another tab
// pressed on the bar, and the wheel turned over it: where a hidden tab
// came up. The tab first shown is shown again.
QStringList HiddenTabsReached(QTabWidget &tabs, const QString &where)
{
    QStringList reached;
    QTabBar &bar = *tabs.tabBar();
    const int kept = tabs.currentIndex();
    const struct {
        const char *name;
        std::function<void()> press;
    } moves[] = {
        {"Ctrl+Tab", [&bar] { QTest::keyClick(&bar, Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+Shift+Tab",
         [&bar] { QTest::keyClick(&bar, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Right", [&bar] { QTest::keyClick(&bar, Qt::Key_Right); }},
        {"Left", [&bar] { QTest::keyClick(&bar, Qt::Key_Left); }},
        {"Home", [&bar] { QTest::keyClick(&bar, Qt::Key_Home); }},
        {"End", [&bar] { QTest::keyClick(&bar, Qt::Key_End); }},
        {"the wheel down",
         [&bar] {
             const QPointF at = bar.tabRect(bar.currentIndex()).center();
             QWheelEvent wheel(at, bar.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&bar, &wheel);
         }},
    };
    for (int from = 0; from < tabs.count(); ++from) {
        if (!tabs.isTabVisible(from) || !tabs.isTabEnabled(from))
            continue;
        for (const auto &move : moves) {
            tabs.setCurrentIndex(from);
            bar.setFocus(Qt::TabFocusReason);
            move.press();
            if (const int now = tabs.currentIndex(); !tabs.isTabVisible(now))
                reached << QStringLiteral("%1: %2 from %3 shows the hidden %4")
                               .arg(where, QLatin1String(move.name), TabName(tabs, from), TabName(tabs, now));
        }
    }
    tabs.setCurrentIndex(kept);
    return reached;
}

// The same for every row of tabs of root with a hidden tab, each brought
// into sight.
QStringList HiddenTabsReachedIn(QWidget &root, const QString &where)
{
    QStringList reached;
    for (QTabWidget *tabs : root.findChildren<QTabWidget *>()) {
        bool hides = false;
        for (int i = 0; i < tabs->count(); ++i)
            hides = hides || !tabs->isTabVisible(i);
        if (hides && BringIntoSight(tabs))
            reached << HiddenTabsReached(*tabs, where + QLatin1Char('/') + tabs->objectName());
    }
    return reached;
}

} // namespace

// Every form of the program, and the page of every node of the sample, as
// they open.
TEST(HiddenPages, NoKeyShowsATabItsFormHides)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &main = env.Form();
    QStringList reached;
    int hiding = 0;
    const auto look = [&](QWidget &root, const QString &where) {
        for (QTabWidget *tabs : root.findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->isTabVisible(i))
                    ++hiding;
        reached << HiddenTabsReachedIn(root, where);
    };
    for (const TFormCase &c : RegisteredForms()) {
        SCOPED_TRACE(c.Name.toStdString());
        std::unique_ptr<QWidget> form = c.Create(env);
        ASSERT_TRUE(ShowActive(*form));
        WaitUntilDrawn(*form);
        look(*form, c.Name);
        form->hide();
    }
    ASSERT_TRUE(ShowActive(main));
    TProjectTree &tree = *main.vtProject;
    tree.expandAll();
    for (const QModelIndex &node : TreeNodes(tree)) {
        ASSERT_TRUE(tree.FocusNode(node));
        look(*main.ActiveInfoSheet(), node.data().toString());
    }
    // The walk met the hidden tabs it is about.
    EXPECT_GT(hiding, 0);
    EXPECT_TRUE(reached.isEmpty()) << reached.join(QLatin1Char('\n')).toStdString();
    env.OpenSample();
}

// "Toutes les options..." of the facade's insulation: the page of the
// inverted roofs, hidden for a wall, never comes up with Ctrl+Tab or
// Ctrl+Shift+Tab from the first field, whichever page shows. In the
// fasteners, Ctrl+Tab from the computed kind's first field shows the next
// kind with its choice; the value typed there is what OK stores.
TEST(HiddenPages, AWallLayersOptionsNeverShowTheInvertedRoofAndStoreTheFastenerKindShown)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    form.vtProject->SelectElementNode(SampleFacade(), true);
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        const TLayerPlace layer{0, 1};
        ASSERT_LT(layer.Layer, f.Sections()[0].layers.size());
        f.SelectPlace(layer);
        ASSERT_TRUE(InModal<TfmEditConstructionLayerOptions>(
            [&f] { f.ac__LayerAllOptions->trigger(); },
            [](TfmEditConstructionLayerOptions &d) {
                WaitUntilDrawn(d);
                QTabWidget &pages = *d.pcInfo;
                const int roof = pages.indexOf(d.ts__InvertedRoof);
                ASSERT_FALSE(pages.isTabVisible(roof));
                for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                    const Qt::KeyboardModifiers mods =
                        key == Qt::Key_Tab ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
                    pages.setCurrentWidget(d.ts__BaseOptions);
                    for (int n = 0; n < pages.count(); ++n) {
                        QWidget *first = FirstFieldInShownOrder(pages.currentWidget());
                        ASSERT_NE(first, nullptr);
                        first->setFocus(Qt::TabFocusReason);
                        QTest::keyClick(QApplication::focusWidget(), key, mods);
                        EXPECT_NE(pages.currentIndex(), roof)
                            << (key == Qt::Key_Tab ? "Ctrl+Tab" : "Ctrl+Shift+Tab") << " after " << n;
                        if (pages.currentIndex() == roof)
                            pages.setCurrentWidget(d.ts__BaseOptions);
                    }
                }

                pages.setCurrentWidget(d.ts__MechFasteners);
                d.rb__FastCalc->click();
                d.enFastLambda->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(WaitUntil([&d] { return d.enFastLambda->hasFocus(); }, 5000));
                QTest::keyClick(d.enFastLambda, Qt::Key_Tab, Qt::ControlModifier);
                ASSERT_EQ(d.pcFasteners->ActivePage(), d.tsFastChi);
                EXPECT_TRUE(d.rbFastChi->isChecked()) << "the choice is not the kind shown";
                ASSERT_TRUE(WaitUntil([&d] { return d.enFastChi->hasFocus(); }, 5000))
                    << "the kind shown has not the focus in its first field";
                TypeOver(d.enFastChi, QStringLiteral("0.004"));
                d.bb__Ok->click();
            }));
        const TMatLayerMechFastener &stored = f.Sections()[0].layers[layer.Layer].MechFastener;
        EXPECT_EQ(stored.MeFaType, TMechFastType::mfChi);
        EXPECT_DOUBLE_EQ(stored.MeFaChi, 0.004);
    }));
    env.OpenSample();
}
