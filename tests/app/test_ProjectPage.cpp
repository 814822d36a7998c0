// The project page in the program: built into the window's project sheet
// around the window's own switches, filled with the sample project, and
// driven by the window's norm switch, sorting switch and hidden LCA menu.

#include "ProgramEnvironment.h"

#include "ui/editing/DescriptionTabs.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(ProjectPage, BuiltAroundTheWindowsSwitchesAndFilledWithTheProject)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    ASSERT_NE(pages.pcProject, nullptr);
    EXPECT_TRUE(form.tsProject->isAncestorOf(pages.pcProject));
    EXPECT_EQ(pages.pcProject->count(), 5);
    for (QWidget *w : std::initializer_list<QWidget *>{form.sbMode, form.sbNorm, form.rb__ConstrElements,
                                                       form.laWarningZones})
        EXPECT_TRUE(pages.HomeTab->isAncestorOf(w)) << w->objectName().toStdString();

    TPirdProject *p = dmTormeli->project();
    EXPECT_EQ(pages.AddressTab->edName_Bat->text(), p->ProjectAddr.company);
    EXPECT_FALSE(p->ProjectAddr.company.isEmpty());
    EXPECT_FALSE(pages.HomeTab->htmlMode->toPlainText().isEmpty());
    EXPECT_TRUE(form.rb__CompleteBuiding->isChecked());
    EXPECT_FALSE(form.UpdatingFromData());
    EXPECT_FALSE(p->GetModified()) << "filling the page marks nothing";

    // Focusing the project node applies the page's rules.
    form.SelectTreeNode(p, pnkElement);
    EXPECT_EQ(form.ActiveInfoSheet(), form.tsProject);
    const int lcaTab = pages.pcProject->indexOf(pages.LCATab);
    EXPECT_TRUE(pages.pcProject->isTabVisible(lcaTab));
    p->Mode = TPirdMode::modPHB;
    form.SelectTreeNode(nullptr, pnkElementsFolder);
    form.SelectTreeNode(p, pnkElement);
    EXPECT_FALSE(pages.pcProject->isTabVisible(lcaTab));
}

TEST(ProjectPage, TheNormSwitchTakesTheVersionsAndFillsTheOptions)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    TPirdProject *p = dmTormeli->project();
    ASSERT_EQ(p->LCACalcNorm, TLCANorm::cnFreeCh);
    // What start-up asked (the file association) is not the switch's.
    form.Messages.clear();
    form.me__NormChangeClick(int(TLCANorm::cnMinergieEco));
    EXPECT_EQ(p->LCACalcNorm, TLCANorm::cnMinergieEco);
    EXPECT_TRUE(p->GetModified());
    EXPECT_EQ(pages.LCATab->cbLimits__1->count(), 4);
    EXPECT_EQ(p->LCACalcOpts.threshold, TLCAThreshold::limMinergieEco);
    EXPECT_EQ(p->LCACalcOpts.dataVersion, dmTormeli->LCAGetDataVersion());
    // The options tab shows the norm's own rounding.
    EXPECT_TRUE(pages.LCATab->rb__NbReplFrac->isChecked());
    EXPECT_TRUE(env.Form().Messages.isEmpty()) << env.Form().Messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ProjectPage, SortingSwitchAndHiddenLCAMenu)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *p = dmTormeli->project();
    ASSERT_GT(p->ElementsCount(), 1);
    // Manual order keeps the file's order; the switch marks nothing.
    form.ck__AutoSort->setChecked(true);
    form.ck__AutoSort->click();
    EXPECT_FALSE(form.ck__AutoSort->isChecked());
    form.ck__AutoSort->click();
    EXPECT_FALSE(p->GetModified());

    EXPECT_TRUE(form.me__UseLoss->isCheckable());
    form.me__TransportStd->trigger();
    EXPECT_EQ(p->LCACalcOpts.useTransport, TLCATransportType::LCATRansportStd);
    form.me__UseLoss->trigger();
    EXPECT_EQ(p->LCACalcOpts.useLoss, form.me__UseLoss->isChecked());
    EXPECT_TRUE(p->GetModified());
}

TEST(ProjectPage, TabCaptionsFollowTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    form.meOptionsLangAnyClick(2);
    EXPECT_EQ(pages.pcProject->tabText(pages.pcProject->indexOf(pages.LCATab)),
              QStringLiteral("LCA options"));
    EXPECT_EQ(pages.LCATab->cbLCACoffrage->itemText(0), QStringLiteral("No formwork"));
    form.meOptionsLangAnyClick(0);
    EXPECT_EQ(pages.pcProject->tabText(pages.pcProject->indexOf(pages.LCATab)),
              QStringLiteral("Options LCA"));
}
