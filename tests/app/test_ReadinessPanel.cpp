// The readiness panel is about what the window shows, whatever showed it:
// the tree, a toolbar button, the tree's menu, a tile of the project page.

#include "ElementViews.h"
#include "ProgramEnvironment.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The sample's roof, whose construction is taken away.
const QByteArray kRoofConstruction = "5A1EC000-0000-4000-8000-000000000002";

// The button of the window's toolbar that runs the command; nullptr when
// none shows.
QToolButton *ToolbarButton(TScriptedMainForm &form, QAction *command)
{
    for (QToolButton *b : form.findChildren<QToolButton *>())
        if (b->defaultAction() == command && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

// The roof, not computed, picked in the tree; then another page shown
// without the tree: the building's LCA page, which is no node's, from the
// toolbar or the tree's menu, the elements folder from the project page's
// tile. The panel says nothing of the roof there, nor once the roof changes
// or the language is switched while that page shows; the roof picked again,
// it says why the roof is not computed.
TEST(ReadinessPanel, APageShownAfterAnElementNotComputedSaysNothingOfIt)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    form.show();
    env.OpenProject(QStringLiteral("maison-toiture-sans-construction.pird"),
                    WithElementId(kRoofConstruction, QByteArray()));
    TPirdElem *roof = ElementNamed(*dmTormeli->project(), QStringLiteral("Toiture"));
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->NotComputed().has_value());
    const QTextBrowser &panel = *form.htmlError;
    const auto saysOfRoof = [&] {
        return !panel.isHidden() && panel.toPlainText().contains(roof->caption());
    };

    const struct {
        const char *name;
        QWidget *page;
        std::function<void()> show;
    } ways[] = {
        {"the building's LCA page from the toolbar", form.tsProjectLCA,
         [&] {
             QToolButton *button = ToolbarButton(form, form.ac__PirdProjectLCA);
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"the building's LCA page from the tree's menu", form.tsProjectLCA,
         [&] { form.ElementCommands->mePirdProjectLCA->trigger(); }},
        {"the elements folder from the project page's tile", form.tsElementsFolder,
         [&] {
             // The project page, from the toolbar, on its home tab: its
             // panel is the project's, which names each element not
             // computed.
             QToolButton *options = ToolbarButton(form, form.ac__PirdOptionsLCA);
             ASSERT_NE(options, nullptr);
             QTest::mouseClick(options, Qt::LeftButton);
             ASSERT_EQ(form.ActiveInfoSheet(), form.tsProject);
             form.Pages().ShowProjectTab(form, QStringLiteral("ts__Project"));
             auto *tile = form.tsProject->findChild<QToolButton *>(QStringLiteral("cd__ThermalEnvelope"));
             ASSERT_TRUE(tile && tile->isVisible() && tile->isEnabled());
             QTest::mouseClick(tile, Qt::LeftButton);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        PickNode(form, roof);
        ASSERT_TRUE(saysOfRoof()) << qPrintable(panel.toPlainText());
        way.show();
        ASSERT_EQ(form.ActiveInfoSheet(), way.page);
        EXPECT_FALSE(saysOfRoof()) << qPrintable(panel.toPlainText());
        // The roof changes while the page shows, as a change of its model
        // reaches the tree.
        form.vtProject->UpdateInspectorNode(roof, false);
        EXPECT_FALSE(saysOfRoof()) << qPrintable(panel.toPlainText());
    }

    // The language switched while the building's page shows, and back.
    PickNode(form, roof);
    form.ac__PirdProjectLCA->trigger();
    ASSERT_EQ(form.ActiveInfoSheet(), form.tsProjectLCA);
    ASSERT_TRUE(SwitchProgramLanguage(form, 2));
    EXPECT_FALSE(saysOfRoof()) << qPrintable(panel.toPlainText());
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    EXPECT_FALSE(saysOfRoof()) << qPrintable(panel.toPlainText());

    // The roof picked again: the panel is about it.
    PickNode(form, roof);
    EXPECT_TRUE(saysOfRoof()) << qPrintable(panel.toPlainText());
    env.OpenSample();
}
