// The element's result page and the element and window pages in the whole
// program over the sample project: the building physics of a real
// construction, the result pages' fixed texts after a language change, and
// a name typed in the project tree reaching the element.

#include "ProgramEnvironment.h"

#include "results/ComparisonTables.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementsFolderPage.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectionGrid.h"
#include "results/ui/ServicesPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/WindowPage.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"

#include "common/AppTexts.h"
#include "common/MemTable.h"
#include "materials/Construction.h"
#include "materials/Glaser.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/LoopbackServers.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Casts to a reference, so a results object of another type throws std::bad_cast at once instead
// of handing a null pointer on to the checks.
TResultsPages &Results(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results());
}

// The number in front of a physics label's unit.
double LabelValue(const QLabel *label)
{
    QString number = label->text().section(QLatin1Char(' '), 0, 0);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A text that is no number gives 0.0 and marks the test failed, but the caller goes on with
    // that 0.0. ASSERT cannot be used here, as it needs a function returning void.
    EXPECT_TRUE(ok) << label->text().toStdString();
    return value;
}

// The elements of the sample whose entry yields a construction.
QList<TPirdItem *> ConstructionItems(TPirdProject &prj)
{
    // Each construction is built only to see whether there is one and is dropped again. The list
    // holds plain pointers and owns nothing, so it must not outlive the project's elements.
    QList<TPirdItem *> items;
    for (TPirdElem *e : prj.ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e); item && item->GetConstruction())
            items << item;
    return items;
}

// The verdict the page must show for a condensation result.
QString ExpectedVerdict(TGlaserRisk risk, const TGlaserProblems &problems)
{
    switch (risk) {
    case TGlaserRisk::glarisk_never:
        return AppTexts().Translate(QStringLiteral("glaser_elem_never"), QStringLiteral("never"));
    case TGlaserRisk::glarisk_ok: {
        // Starts at 1, so an empty problem list gives month 1. Otherwise the highest month number
        // wins: zones first dry in months 3 and 5 give 5, hence the text key "month5".
        int month = 1;
        for (const TGlaserProblem &p : problems)
            month = std::max(month, p.FirstDryMonth);
        // The month follows in brackets without a space before them. The label is compared as a
        // whole string, so a change of the page's format has to be made here too.
        return AppTexts().Translate(QStringLiteral("glaser_elem_ok"), QStringLiteral("ok")) +
               QLatin1Char('(') +
               AppTexts().Translate(QStringLiteral("month") + QString::number(month), QString()) +
               QLatin1Char(')');
    }
    case TGlaserRisk::glarisk_ko:
        return AppTexts().Translate(QStringLiteral("glaser_elem_ko"), QStringLiteral("ko"));
    }
    return {};
}

} // namespace

// Goes through the elements twice, once per climate, and compares the page's labels with values
// worked out from the element itself. The verdicts are gathered over both passes and judged after
// the loops.
TEST(ElementResultsInProgram, PhysicsOfRealConstructionsUnderTwoClimates)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    const QList<TPirdItem *> items = ConstructionItems(*prj);
    ASSERT_FALSE(items.isEmpty());
    TElementLCAPage &page = Results(form).ElementPage();

    // The page's verdict for every element, under the sample's climate and
    // under a damp interior that must bring condensation to some wall.
    const TPirdCalcOptions sample = prj->calcoptions();
    // Collects verdicts over both climates, while condensing counts, for each climate, the
    // elements whose verdict is other than never.
    QSet<int> risksSeen;
    int condensing[2] = {0, 0};
    for (int climate = 0; climate < 2; ++climate) {
        SCOPED_TRACE(climate == 0 ? "sample climate" : "damp interior");
        if (climate == 1) {
            TPirdCalcOptions damp = sample;
            damp.EnableCondensationCalc = true;
            damp.HriType = TPirdHrType::pirdHT_Constant;
            damp.HriConst = 90;
            damp.TiType = TPirdTempType::pirdTT_Constant;
            damp.TiConst = 22;
            prj->setCalcoptions(damp);
            // Groups store calculation options of their own, so the interior values are written
            // there as well as in the project. Only these four fields change; the rest of each
            // group's options stay as stored.
            for (int g = 0; g < prj->GroupsCount(); ++g) {
                TPirdGroup *group = prj->getPirdGroups(g);
                TPirdCalcOptions o = group->storedCalcoptions();
                o.HriType = damp.HriType;
                o.HriConst = damp.HriConst;
                o.TiType = damp.TiType;
                o.TiConst = damp.TiConst;
                group->setCalcoptions(o);
            }
        }
        for (TPirdItem *item : items) {
            SCOPED_TRACE(item->caption().toStdString());
            form.vtProject->SelectElementNode(item, true);
            // Refreshes explicitly, so that the labels come from the options set above and do not
            // depend on whether selecting the node refills the page.
            form.Results().RefreshElementPage(form, item);

            // U value (ISO 6946) and the dynamic values (ISO 13786) of the
            // layers: a real envelope part lies within the usual range, its
            // periodic transmittance below its steady value.
            const double u = LabelValue(page.laValUStatic);
            // The label has three decimals, so it may differ from the exact value by half a unit
            // of the third: 0.17951 is shown as 0.180, which is 0.00049 away.
            EXPECT_NEAR(u, item->GetUValue(), 0.0005);
            EXPECT_GT(u, 0.05);
            EXPECT_LT(u, 6.0);
            EXPECT_TRUE(page.laValUStatic->text().endsWith(QStringLiteral(" [W/m²K]")));
            const double uDyn = LabelValue(page.laValUDynamic);
            EXPECT_GE(uDyn, 0.0);
            // Both figures are read back from labels, hence the same small allowance for rounding
            // above the steady value.
            EXPECT_LE(uDyn, u + 0.0005);
            EXPECT_GT(LabelValue(page.laCapTherm), 0.0);
            EXPECT_TRUE(page.laCapTherm->text().endsWith(QStringLiteral(" [KJ/m²K]")));

            // The verdict of the element's own options, its month the last
            // month a condensation zone takes to dry.
            std::unique_ptr<TConstruction> construction = item->GetConstruction();
            TGlaserProblems problems;
            const TGlaserRisk risk = construction->CalcGlaser(item->Getcalcoptions(), problems);
            risksSeen.insert(int(risk));
            if (risk != TGlaserRisk::glarisk_never)
                ++condensing[climate];
            EXPECT_EQ(page.laGlaserEval->text(), ExpectedVerdict(risk, problems));
            // isVisibleTo asks whether the icon would show if its parent did, so the answer holds
            // even when the tab or the window is hidden. Only the ko verdict shows the icon;
            // condensation that dries again does not.
            EXPECT_EQ(page.imGlaserWarning->isVisibleTo(page.imGlaserWarning->parentWidget()),
                      risk == TGlaserRisk::glarisk_ko);
        }
    }
    // The three verdicts all met, the drying month of two different walls
    // among them; damp air inside reaches the calculation through the
    // element's options.
    EXPECT_EQ(risksSeen.size(), 3);
    // Both counts run over the same elements, so they can be compared directly.
    EXPECT_GT(condensing[1], condensing[0]);
    // Only the project's options are put back by hand; those of the groups are left to the
    // reopening of the sample.
    prj->setCalcoptions(sample);
    env.OpenSample();
}

// Switches the language through the form's own menu handler, reads texts from many pages, then
// switches back, since the form is shared with the other tests.
TEST(ElementResultsInProgram, GridTextsAndTabsInGerman)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TResultsPages &results = Results(form);
    form.meOptionsLangAnyClick(1);

    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent. A page held by something else gives an empty text, which fails the comparison.
    const auto tabText = [](QWidget *page) {
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        return tabs ? tabs->tabText(tabs->indexOf(page)) : QString();
    };
    // Searches the whole form by object name and gives null when nothing matches, so the result
    // must be checked before tabText follows its parents.
    const auto tab = [&form](const char *name) {
        return form.findChild<QWidget *>(QString::fromLatin1(name));
    };
    struct TabCase {
        const char *page;
        const char *german;
    };
    for (const TabCase &c :
         {TabCase{"tsItemLCA__Phases", "Phasen"}, TabCase{"tsItemLCA__Materials", "Materialien"},
          TabCase{"tsWinLCA__Components", "Komponenten"}, TabCase{"tsTec__BySystem", "Wirkungen nach Anlage"},
          TabCase{"tsTec__ByAffectation", "Wirkungen nach Nutzung"},
          TabCase{"tsTec__ByComponent", "Wirkungen nach Komponente"},
          TabCase{"tsElementsFolder__PHB", "Bauphysik"},
          TabCase{"tsProjElems__ElemsComparison", "Vergleich der Bauteile"},
          TabCase{"tsProjMatsG__ComparisonTable", "Tabelle"}}) {
        SCOPED_TRACE(c.page);
        QWidget *page = tab(c.page);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(tabText(page), QString::fromUtf8(c.german));
    }

    // Fixed texts of the grids, column titles and first columns.
    EXPECT_EQ(results.ElementPage().dgItemMaterialsModel->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Dicke"));
    // This grid and the ones below keep titles in ordinary cells, read with index(), where the
    // others have them in the model's header.
    EXPECT_EQ(results.ElementPage().gdItemLCANumModel->index(1, 0).data().toString(),
              QStringLiteral("Herstellung"));
    TElementsFolderPage &folder = results.ElementsFolderPage();
    EXPECT_EQ(folder.dgElementsFolderPHBModel->headerData(6, Qt::Horizontal).toString(),
              QStringLiteral("Wärmekapazität [KJ/m²K]"));
    EXPECT_EQ(folder.materials.numModel->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Material"));
    QStandardItemModel &tec = *results.TechnicalFolderPage().gdImpactsTecFolderModel;
    // Compared twice on purpose: with the text table, to show that the cell follows it, and with
    // the literal, to show that the table itself is in German.
    EXPECT_EQ(tec.index(1, 0).data().toString(), AppTexts().Translate(QStringLiteral("tecProduction"), {}));
    EXPECT_EQ(tec.index(1, 0).data().toString(), QStringLiteral("Erzeugung"));
    EXPECT_FALSE(tec.index(0, 1).data().toString().isEmpty());
    QStandardItemModel &energy = *results.EnergyPage().gdImpactsEnergyModel;
    EXPECT_EQ(energy.index(0, 0).data().toString(), QStringLiteral("Verbrauch"));
    EXPECT_TRUE(energy.index(0, 1).data().toString().startsWith(QStringLiteral("Endenergie [")));
    // The unit stands in brackets; a doubled one would mean they were put around a unit that
    // already had them.
    EXPECT_FALSE(energy.index(0, 1).data().toString().contains(QStringLiteral("[[")));
    EXPECT_EQ(results.TechnicalPage().gdImpactsSysAffectModel->index(0, 0).data().toString(),
              QStringLiteral("Nutzung"));
    // Combo items count from 0, yet index 3 is March: here the index equals the month's number.
    EXPECT_EQ(results.ElementPage().cbGlaserWantedMonth->itemText(3), QStringLiteral("März"));

    // Back in French, from the same defaults.
    form.meOptionsLangAnyClick(0);
    EXPECT_EQ(tabText(tab("tsTec__ByAffectation")), QStringLiteral("impacts par affectation"));
    EXPECT_EQ(folder.grouped.numModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Matériau"));
}

// Renames one opaque element and one window through the tree's inline editor, then checks that the
// name arrived in the element, the edit page's field and the tree, and that the change marked both
// element and project as modified.
TEST(ElementPagesInProgram, ANameTypedInTheTreeReachesTheElement)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    // The count is checked first, so a sample without such elements ends in the assertions below
    // rather than in an index out of range.
    auto *item = prj->ItemsCount() > 0 ? dynamic_cast<TPirdItem *>(prj->GetPirdItems(0)) : nullptr;
    auto *win = prj->WindowsCount() > 0 ? dynamic_cast<TPirdWindow *>(prj->GetPirdWindows(0)) : nullptr;
    ASSERT_NE(item, nullptr);
    ASSERT_NE(win, nullptr);
    // Room for the tree's editor.
    const TWindowSizeKept sizeKept(form);
    form.resize(1400, 900);
    form.show();
    // The inline editor needs the keyboard focus, which a widget gets only in the active window.
    QApplication::setActiveWindow(&form);

    struct Case {
        TPirdElem *elem;
        QString name;
        const char *field;
    };
    for (const Case &c : {Case{item, QStringLiteral("Mur renommé"), "edItemName"},
                          Case{win, QStringLiteral("Fenêtre renommée"), "edWinName"}}) {
        SCOPED_TRACE(c.field);
        // Cleared for each case, since the first rename leaves the project modified and the second
        // check would then prove nothing.
        prj->ResetModified(false);
        // A plain QModelIndex, read again after the rename, so the last check relies on the model
        // keeping this row in place.
        const QModelIndex node = form.vtProject->SelectElementNode(c.elem, true);
        ASSERT_TRUE(node.isValid());
        // Typed into the tree's own editor and committed with Enter.
        form.vtProject->edit(node);
        QLineEdit *editor = nullptr;
        // The view creates its editor as a child of the viewport. Hidden line edits are skipped,
        // so one left from the previous case is not taken for the new one.
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (QLineEdit *ed : form.vtProject->viewport()->findChildren<QLineEdit *>())
                    if (ed->isVisible())
                        editor = ed;
                return editor != nullptr;
            },
            5000));
        // The failed wait is only recorded; this stops the test before the null pointer is used.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Inserting replaces the selected text, so the old name does not stay in front of the new
        // one.
        editor->insert(c.name);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegate commits on Enter through a queued call, so the name arrives only once
        // events have been processed.
        EXPECT_TRUE(WaitUntil([&] { return c.elem->caption() == c.name; }, 5000));

        EXPECT_EQ(c.elem->caption(), c.name);
        EXPECT_TRUE(c.elem->GetModified());
        EXPECT_TRUE(prj->GetModified());
        auto *field = form.findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), c.name);
        EXPECT_EQ(form.vtProject->model()->data(node).toString(), c.name);
    }
    env.OpenSample();
}

// Fills the elements folder twice, with quick calculation off and then on, and compares which
// element ids the comparison table lists. The first pass proves that the elements missing from the
// second were there before.
TEST(ElementResultsInProgram, QuickCalculationLeavesInternalAndZonelessElementsOutOfTheFolder)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdProject *prj = dmTormeli->project();
    ASSERT_NE(prj, nullptr);
    TResultsPages &results = Results(form);
    TMemTable &elements = results.Comparison().kbmElements;
    // Reads the table anew at each call, so the same lambda serves before and after a refresh.
    const auto listedIds = [&elements] {
        QStringList ids;
        for (int r = 0; r < elements.RecordCount(); ++r)
            ids << elements.RecordAt(r).Value(QStringLiteral("pird_id")).toString();
        return ids;
    };
    // The sample's internal wall and its element outside any zone category.
    QStringList internal, zoneless, others;
    // Each element goes into exactly one list, and being internal counts first: an internal
    // element whose ParentZone is 0 lands in internal, not in zoneless.
    for (int i = 0; i < prj->ItemsCount(); ++i) {
        auto *item = dynamic_cast<TPirdItem *>(prj->GetPirdItems(i));
        ASSERT_NE(item, nullptr);
        (item->IsInternal ? internal : item->ParentZone == 0 ? zoneless : others) << item->GUId();
    }
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(internal.isEmpty());
    ASSERT_FALSE(zoneless.isEmpty());

    // Norm, mode and content are set before the first refresh, so the two passes differ in
    // useQuickCalc alone.
    prj->LCACalcNorm = TLCANorm::cnMinergieEco;
    prj->Mode = TPirdMode::modECO;
    prj->Content = TPirdContent::contBuilding;
    prj->LCACalcOpts.useQuickCalc = false;
    form.SelectTreeNode(nullptr, pnkElementsFolder);
    results.RefreshElementsFolder(form);
    // Only membership is checked, so rows for other kinds of elements, such as windows, do not
    // disturb the test.
    QStringList detailed = listedIds();
    for (const QString &id : internal + zoneless + others)
        EXPECT_TRUE(detailed.contains(id)) << id.toStdString();

    // Quick calculation: only envelope elements with a zone category remain,
    // in the grids and the charts; the footer still gives the building.
    prj->LCACalcOpts.useQuickCalc = true;
    // Confirms that the program itself takes the calculation as quick under these settings;
    // otherwise the second pass would repeat the first.
    ASSERT_TRUE(dmTormeli->LCAIsQuickCalc());
    results.RefreshElementsFolder(form);
    const QStringList quick = listedIds();
    for (const QString &id : internal + zoneless)
        EXPECT_FALSE(quick.contains(id)) << id.toStdString();
    for (const QString &id : others)
        EXPECT_TRUE(quick.contains(id)) << id.toStdString();
    // The building-physics grid must have one row for each id in the table, so an element dropped
    // from one but kept in the other is noticed.
    EXPECT_EQ(results.ElementsFolderPage().dgElementsFolderPHBModel->rowCount(), quick.size());
    EXPECT_FALSE(results.ElementsFolderPage().grdFooterElemsCalculate->text().isEmpty());
    env.OpenSample();
}
