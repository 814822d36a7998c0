// Commands of the main window as the user gives them: the side panel's
// project options open the project page on their tab, and the File menu's
// last entry quits in the words of each language, apart from closing the
// project (and from the constructions browser's own close entry).

#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionsBrowser.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/CalcOptions.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// The tool button of the side panel that runs action.
QToolButton *SidePanelButton(TScriptedMainForm &form, QAction *action)
{
    for (QToolButton *b : form.tbAll->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

QString Plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

TEST(MainWindowCommands, ProjectOptionsShowTheProjectPageOnTheirTab)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *project = dmTormeli->project();
    ASSERT_NE(project, nullptr);
    // Building physics and LCA both: the two commands are on.
    project->Mode = TPirdMode::modPHBECO;
    form.UpdateFormData();
    form.EnableActions();
    auto *pcProject = form.findChild<QTabWidget *>(QStringLiteral("pcProject"));
    ASSERT_NE(pcProject, nullptr);
    auto *element = project->ItemsCount() > 0 ? dynamic_cast<TPirdItem *>(project->GetPirdItems(0)) : nullptr;
    ASSERT_NE(element, nullptr);

    const struct {
        QAction *action;
        const char *tab;
    } cases[] = {{form.ac__PirdOptionsLCA, "ts__PirdOptionsLCA"},
                 {form.ac__PirdOptionsPHB, "ts__PirdOptionsPHB"},
                 {form.ac__PirdOptionsLCA, "ts__PirdOptionsLCA"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        // From an element's page, with the project page on its first tab.
        pcProject->setCurrentIndex(0);
        ASSERT_TRUE(form.SelectTreeNode(element, pnkElement));
        ASSERT_EQ(form.ActiveInfoSheet(), form.tsItem);
        QToolButton *button = SidePanelButton(form, c.action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] {
            return form.ActiveInfoSheet() == form.tsProject && pcProject->currentWidget() &&
                   pcProject->currentWidget()->objectName() == QLatin1String(c.tab);
        }));
        EXPECT_EQ(form.ActiveInfoSheet(), form.tsProject);
        ASSERT_NE(pcProject->currentWidget(), nullptr);
        EXPECT_EQ(pcProject->currentWidget()->objectName(), QString::fromLatin1(c.tab));
        // The tree has no focused node any more; the project stays selected.
        EXPECT_FALSE(form.vtProject->selectionModel()->currentIndex().isValid());
        EXPECT_EQ(form.GetFocusedElement(false), project);
    }
    env.OpenSample();
}

TEST(MainWindowCommands, QuitReadsItsOwnWordInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const struct {
        QAction *language;
        int lang;
        const char *quit;
        const char *close;
    } cases[] = {{form.meOptionsLangFr, 0, "Quitter", "Fermer"},
                 {form.meOptionsLangDe, 1, "Beenden", "Schliessen"},
                 {form.meOptionsLangEn, 2, "Quit", "Close"},
                 {form.meOptionsLangIt, 3, "Esci", "Chiudi"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quit);
        c.language->trigger();
        ASSERT_TRUE(WaitForLanguage(form, c.lang));
        // The last entry of the File menu.
        QAction *last = nullptr;
        for (QAction *a : form.meFile->actions())
            if (!a->isSeparator())
                last = a;
        ASSERT_EQ(last, form.ac__FileQuit);
        EXPECT_EQ(Plain(last->text()), QString::fromUtf8(c.quit));
        EXPECT_NE(Plain(last->text()), Plain(form.ac__FileClose->text()));
        EXPECT_EQ(Plain(form.ac__FileClose->text()), QString::fromUtf8(c.close));
        // The constructions browser closes itself with the close word.
        TfmMaterialsDBSearch browser;
        browser.Prepare(TMatDBFormMode::fmEditMode, TPirdCalcOptions());
        auto *browserClose = browser.findChild<QAction *>(QStringLiteral("ac__BrowserClose"));
        ASSERT_NE(browserClose, nullptr);
        EXPECT_EQ(Plain(browserClose->text()), QString::fromUtf8(c.close));
    }
    form.meOptionsLangFr->trigger();
    EXPECT_TRUE(WaitForLanguage(form, 0));
}
