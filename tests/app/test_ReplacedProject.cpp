// Nothing of a project the user replaced, nor of a library entry freed under
// the open project, is read again: the element page's preview, the report's
// models and an element's entry are made anew from what is there now.

#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "ProjectsLibraryKept.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionsBrowserHost.h"

#include "core/dmTormeli.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ReportModelsModule.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/ResultsPages.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const QString kFacades = QStringLiteral("Façades");
const QString kSampleBrick = QStringLiteral("Brique en terre cuite");

// The sample whose own brick, the façades' masonry, bears another name and
// conductivity: opened, its copy takes the place of the sample's in the
// project library; imported beside another project, it is kept apart.
QByteArray WithBrick(const QByteArray &name, const QByteArray &lambda)
{
    QByteArray bytes = SampleBytes();
    const QByteArray caption = "<name lang=\"fr\">Brique en terre cuite</name>";
    const QByteArray conductivity = "<thermal lambda_value=\"0.44\"";
    EXPECT_EQ(bytes.count(caption), 1) << "the sample's brick";
    EXPECT_EQ(bytes.count(conductivity), 1) << "the sample's brick";
    bytes.replace(caption, "<name lang=\"fr\">" + name + "</name>");
    bytes.replace(conductivity, "<thermal lambda_value=\"" + lambda + "\"");
    return bytes;
}

// Every text of the materials legend the page "Résumé" shows.
QString Legend(TElementReportPreview &preview)
{
    const TReportDocument &doc = preview.frxPreviewItem->Document();
    QStringList texts;
    for (int i = 0; i < doc.PageCount(); ++i)
        texts << PageTexts(doc, i);
    return texts.join(QLatin1Char('\n'));
}

// The user clicks another tab of the element page, then "Résumé" again.
void SwitchTabs(TElementReportPreview &preview)
{
    QTabWidget &tabs = *preview.pcItem;
    const int summary = tabs.indexOf(preview.tsItem__Summary);
    ASSERT_GE(summary, 0);
    int other = -1;
    for (int i = 0; i < tabs.count() && other < 0; ++i)
        if (i != summary && tabs.isTabVisible(i))
            other = i;
    ASSERT_GE(other, 0) << "a second tab";
    for (int i : {other, summary}) {
        QTabBar &bar = *tabs.tabBar();
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.tabRect(i).center());
        ASSERT_EQ(tabs.currentIndex(), i);
    }
}

// The element page's preview on its tab "Résumé", where the legend shows,
// whichever tab an earlier test left.
TElementReportPreview &SummaryPreview(TScriptedMainForm &form)
{
    TElementReportPreview &preview = Results(form).ElementReportPage();
    preview.pcItem->setCurrentWidget(preview.tsItem__Summary);
    return preview;
}

// The façades picked, their preview made: its legend names their brick.
TPirdItem *PickFacades(TScriptedMainForm &form)
{
    TPirdItem *item = ItemNamed(*dmTormeli->project(), kFacades);
    EXPECT_NE(item, nullptr);
    if (item)
        PickNode(form, item);
    return item;
}

} // namespace

// An element printed in one project, another project opened, an element
// picked there and the page's tabs switched: the preview shows nothing of
// the former project's element, then the legend of the element picked.
TEST(ReplacedProject, TheNextProjectsElementPageShowsNothingOfTheFormerProject)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TElementReportPreview &preview = SummaryPreview(form);
    const QString former = QStringLiteral("Brique de la maison voisine");
    env.OpenProject(QStringLiteral("maison-voisine.pird"), WithBrick(former.toLatin1(), "0.47"));
    ASSERT_NE(PickFacades(form), nullptr);
    // Printed before its preview is made, as a user quick on the button.
    PrintElementReport(*EditingPages(form).ElementPage);
    WaitUntilDrawn(form);
    ASSERT_TRUE(Legend(preview).contains(former)) << qPrintable(Legend(preview));

    env.OpenSample();
    ASSERT_NE(ReportModelsModule(), nullptr);
    EXPECT_EQ(ReportModelsModule()->MatModels().RecordCount(), 0);
    ASSERT_NE(PickFacades(form), nullptr);
    SwitchTabs(preview);
    EXPECT_FALSE(Legend(preview).contains(former)) << qPrintable(Legend(preview));
    WaitUntilDrawn(form);
    const QString legend = Legend(preview);
    EXPECT_TRUE(legend.contains(kSampleBrick)) << qPrintable(legend);
    EXPECT_FALSE(legend.contains(former)) << qPrintable(legend);
}

// Library entries freed while the project stays open, by the libraries
// loaded again: the report's models go with them, a switch of tabs draws
// nothing freed, the element's entry is looked up again and its preview is
// made anew, with the brick the open project computes with. The import of a
// project's constructions frees nothing the open project computes with (it
// leaves the entries the same as its own, and puts its own brick beside the
// open project's): the element keeps its entry and its preview.
TEST(ReplacedProject, LibraryEntriesFreedUnderTheOpenProjectAreNotReadAgain)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TProjectsLibraryKept kept(env);
    TElementReportPreview &preview = SummaryPreview(form);
    const QString imported = QStringLiteral("Brique du projet import");
    const QString importFile = env.UserFile(QStringLiteral("constructions-importees.pird"));
    WriteFile(importFile, WithBrick(imported.toLatin1(), "0.52"));

    const struct {
        const char *name;
        std::function<void()> free;
        bool frees;
    } cases[] = {
        {"constructions imported from a project file",
         [&] {
             const qsizetype said = form.Messages.size();
             dmTormeli->ImportPIRDproject(importFile);
             EXPECT_EQ(form.Messages.size(), said + 1) << "the import's summary";
             form.Messages = form.Messages.mid(0, said);
         },
         false},
        {"the libraries loaded again", [] { ConstructionsBrowserHost().ReloadMaterials(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        env.OpenSample();
        TPirdItem *item = PickFacades(form);
        ASSERT_NE(item, nullptr);
        WaitUntilDrawn(form);
        ASSERT_TRUE(Legend(preview).contains(kSampleBrick)) << qPrintable(Legend(preview));
        const TBasicMaterialDB *before = item->GetMatDB();
        ASSERT_NE(before, nullptr);

        c.free();
        ASSERT_NE(ReportModelsModule(), nullptr);
        if (c.frees) {
            EXPECT_EQ(ReportModelsModule()->MatModels().RecordCount(), 0);
        }
        SwitchTabs(preview);
        if (c.frees) {
            EXPECT_EQ(preview.frxPreviewItem->PageCount(), 0);
        }
        // The entry the element caches is the one the libraries hold now.
        QString country, entryName;
        int variation = 0;
        TBasicMaterialDB *held = item->getBasicMaterialDB(country, entryName, variation);
        EXPECT_NE(held, nullptr);
        EXPECT_EQ(item->GetMatDB(), held);
        if (!c.frees) {
            EXPECT_EQ(held, before);
        }
        WaitUntilDrawn(form);
        const QString legend = Legend(preview);
        EXPECT_TRUE(legend.contains(kSampleBrick)) << qPrintable(legend);
        EXPECT_FALSE(legend.contains(imported)) << qPrintable(legend);
    }
}
