// The project page in the program: built into the window's project sheet
// around the window's own switches, filled with the sample project, and
// driven by the window's norm switch, sorting switch and hidden LCA menu;
// its preparatory works when the LCA data hold none of their kinds.

#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/DescriptionTabs.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/QuickLCAOptions.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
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

// The preparatory works whose kinds the shipped LCA data do not hold: no
// row can be added that could not be filled, and the page says so under
// each table; rows of such kinds that the file holds stay, shown by their
// ids, and a quantity typed into one is saved with them all.
TEST(ProjectPage, PreparatoryWorksWithoutKindsSayNoRowCanBeAddedAndKeepTheFilesRows)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    QByteArray bytes = SampleBytes();
    const QByteArray at = "  dataVersion      = 11\r\n";
    ASSERT_GE(bytes.indexOf(at), 0);
    bytes.replace(at, at + "  prepWorkShoring  = SHORING-OF-ANOTHER-DATA=12.5\r\n"
                           "  prepWorkPiles    = PILE-A=8|PILE-B=3\r\n");
    env.OpenProject(QStringLiteral("prepworks.pird"), bytes);
    TScriptedMainForm &form = env.Form();
    TEditingPages &pages = EditingPages(form);
    TPirdProject *p = dmTormeli->project();
    ASSERT_NE(p, nullptr);
    form.SelectTreeNode(p, pnkElement);
    pages.pcProject->setCurrentWidget(pages.LCATab);
    TLCAStdSheet &sheet = *pages.LCATab->tsLCAStd;
    pages.LCATab->pcOptionsLCA->setCurrentWidget(&sheet);
    ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }, 5000)) << "the preparatory works never showed";

    const struct {
        TPrepWorkGrid *grid;
        QStringList ids;
    } tables[] = {{sheet.grShoring, {"SHORING-OF-ANOTHER-DATA"}},
                  {sheet.grPiles, {"PILE-A", "PILE-B"}},
                  {sheet.grWaterPumping, {}}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.grid->objectName().toStdString());
        ASSERT_TRUE(t.grid->Types().isEmpty()) << "the shipped data hold kinds of this list now";
        // Insert is off and the table says why, naming its list.
        EXPECT_FALSE(t.grid->bbInsert->isEnabled());
        EXPECT_TRUE(t.grid->laNoTypes->isVisible());
        const QString kind = t.grid->Grid->horizontalHeaderItem(0)->text();
        EXPECT_TRUE(t.grid->laNoTypes->text().contains(kind)) << t.grid->laNoTypes->text().toStdString();
        QTest::mouseClick(t.grid->bbInsert, Qt::LeftButton);
        t.grid->Insert();
        // The file's rows, shown by their ids; their kinds open no list.
        ASSERT_EQ(t.grid->Grid->rowCount(), t.ids.size());
        for (int r = 0; r < t.ids.size(); ++r)
            EXPECT_EQ(t.grid->Grid->item(r, 0)->text(), t.ids[r]);
        if (!t.ids.isEmpty()) {
            t.grid->Grid->setCurrentCell(0, 0);
            t.grid->Grid->editItem(t.grid->Grid->item(0, 0));
            // The cell's own editor: one an earlier edit closed may still be
            // on its way out.
            EXPECT_EQ(
                qobject_cast<QComboBox *>(t.grid->Grid->indexWidget(t.grid->Grid->model()->index(0, 0))),
                nullptr)
                << "an empty list opened";
        }
    }
    EXPECT_FALSE(p->GetModified());

    // A quantity typed into the shoring row: the row and the piles are saved.
    QTableWidget &shoring = *sheet.grShoring->Grid;
    shoring.setFocus();
    shoring.setCurrentCell(0, 1);
    shoring.editItem(shoring.item(0, 1));
    auto *editor = shoring.viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "no editor for the quantity";
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("20"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The table takes the edit once the key has been handled.
    ASSERT_TRUE(WaitUntil([&] { return shoring.item(0, 1)->data(Qt::UserRole).toDouble() == 20; }, 5000))
        << shoring.item(0, 1)->text().toStdString();
    const QByteArray saved = SavedProjectBytes(form);
    EXPECT_TRUE(saved.contains("  prepWorkShoring    = SHORING-OF-ANOTHER-DATA=20\r\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("  prepWorkPiles      = PILE-A=8|PILE-B=3\r\n")) << saved.toStdString();
    env.OpenSample();
}
