#include "ElementViews.h"

#include "ReportPrinting.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/LCATypes.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "support/LoopbackServers.h"
#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TResultsPages &Results(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results());
}

TPirdElem *ElementNamed(TPirdProject &project, const QString &name)
{
    for (TPirdElem *e : project.ElementsList())
        if (e->caption() == name)
            return e;
    return nullptr;
}

TPirdItem *ItemNamed(TPirdProject &project, const QString &name)
{
    return dynamic_cast<TPirdItem *>(ElementNamed(project, name));
}

const TLCAElement *RecordOf(const TLCABuilding &building, const QString &id)
{
    for (const TLCAElement &e : building.elements)
        if (e.id == id)
            return &e;
    return nullptr;
}

QStringList ComparisonRow(TScriptedMainForm &form, const QString &name)
{
    form.SelectTreeNode(nullptr, pnkElementsFolder);
    const TSelectionGridModel &model = *Results(form).ElementsFolderPage().elements.numModel;
    QStringList row;
    const bool found = WaitUntil(
        [&] {
            for (int r = 0; r < model.rowCount() && row.isEmpty(); ++r)
                if (model.data(model.index(r, 0)).toString().startsWith(name))
                    for (int c = 0; c < model.columnCount(); ++c)
                        row << model.data(model.index(r, c)).toString();
            return !row.isEmpty();
        },
        5000);
    return found ? row : QStringList();
}

void ChooseLifespanMode(TScriptedMainForm &form, TLCALifespanMode mode)
{
    TPirdProject *prj = dmTormeli->project();
    ASSERT_TRUE(form.SelectTreeNode(prj, pnkElement));
    TEditingPages &pages = EditingPages(form);
    pages.pcProject->setCurrentWidget(pages.LCATab);
    QComboBox *combo = pages.LCATab->cbLCALifespanMode;
    combo->setCurrentIndex(int(mode));
    emit combo->activated(int(mode));
    ASSERT_EQ(prj->LCACalcOpts.lifespanMode, mode);
}

bool ReplaceThroughBrowser(TScriptedMainForm &form, TPirdItem *item,
                           const std::function<bool(const TMatDBRec &)> &pick)
{
    form.SelectTreeNode(item, pnkElement);
    return PickThroughBrowser([&form] { EditingPages(form).ElementPage->bbItemChange->click(); }, pick);
}

bool PickThroughBrowser(const std::function<void()> &command,
                        const std::function<bool(const TMatDBRec &)> &pick)
{
    bool chosen = false;
    QTimer::singleShot(0, [&chosen, &pick] {
        auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
        if (!browser)
            return;
        TConstructionsListModel &model = browser->ListModel();
        for (int r = 0; r < model.RowCount() && !chosen; ++r) {
            if (pick(*model.RecAt(r))) {
                browser->FocusRow(r);
                chosen = true;
            }
        }
        if (chosen)
            browser->findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
        if (browser->isVisible())
            browser->reject();
    });
    command();
    return chosen;
}

void Hover(TScriptedMainForm &form, TPirdElem *elem)
{
    TProjectTree &tree = *form.vtProject;
    const QModelIndex node = tree.FindTreeNode(elem, pnkElement);
    ASSERT_TRUE(node.isValid());
    tree.scrollTo(node);
    // Coming from the elements folder, which changes nothing in the panel:
    // the node is entered anew even when the mouse last rested on it.
    const QModelIndex folder = tree.FindTreeNode(nullptr, pnkElementsFolder);
    QTest::mouseMove(tree.viewport(), tree.visualRect(folder).center());
    QTest::mouseMove(tree.viewport(), tree.visualRect(node).center());
}

TReportDocument PrintLCAReport(TProgramEnvironment &env)
{
    TRecordingPreview shown;
    const TScopedHost<IReportPreview> installed(shown);
    EXPECT_TRUE(PrintChoosing(env, kLCAReportType)) << "the selection dialog did not come";
    EXPECT_EQ(shown.Documents.size(), 1u) << qPrintable(env.Form().Messages.join(QLatin1Char('|')));
    return shown.Documents.empty() ? TReportDocument() : shown.Documents.back();
}

std::map<QString, QStringList> PrintedTexts(const TReportDocument &doc)
{
    std::map<QString, QStringList> out;
    for (const TReportPage &page : doc.Pages)
        for (const TReportPrimitive &item : page.Items)
            out[item.ViewName] << PrimitiveText(item, 1, doc.PageCount()).trimmed();
    return out;
}
