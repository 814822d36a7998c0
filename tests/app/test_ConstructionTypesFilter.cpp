// The constructions browser that "Ajouter un élément" opens: its box
// "Type de constructions" says which types the list holds. The user clicks
// the types in the box's list, each click checking or unchecking one; the
// box names the types the list then lets through, and the list holds those
// only. The filter is kept for the next add, and the box shows it as soon
// as the browser opens again, in each language.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionRows.h"
#include "ui/materials/ConstructionsBrowser.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "support/LoopbackServers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const QString kFilterOption = QStringLiteral("MaterialsDBSearch");
const QString kConfig = QStringLiteral("config");

// "Ajouter un élément" from the elements folder, act on the browser it
// opens; act closes it. Whether the browser came.
[[nodiscard]] bool InAddBrowser(TScriptedMainForm &form,
                                const std::function<void(TfmMaterialsDBSearch &)> &act)
{
    EXPECT_TRUE(form.SelectTreeNode(nullptr, pnkElementsFolder));
    bool seen = false;
    WhenShown<TfmMaterialsDBSearch>(
        [&act](TfmMaterialsDBSearch &browser) {
            WaitUntilDrawn(browser);
            act(browser);
            EXPECT_FALSE(browser.isVisible()) << "the browser stayed open";
        },
        &seen);
    form.ElementCommands->acPIRD__ItemAdd->trigger();
    return seen;
}

TCheckedCombo &TypesBox(TfmMaterialsDBSearch &browser)
{
    return *browser.findChild<TCheckedCombo *>(QStringLiteral("cb__MatDBTypesList"));
}

// Opens the box's list with a click on the box, clicks the type there,
// closes the list.
[[nodiscard]] bool ClickType(TfmMaterialsDBSearch &browser, int type)
{
    TCheckedCombo &box = TypesBox(browser);
    QTest::mouseClick(&box, Qt::LeftButton);
    QAbstractItemView *view = box.view();
    if (!WaitUntil([view] { return view->isVisible(); }, 5000))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(box.model()->index(type, 0)).center());
    box.hidePopup();
    return WaitUntil([view] { return !view->isVisible(); }, 5000);
}

// The types the list holds: "constructions", "catalogues" or both.
QString ListedTypes(TfmMaterialsDBSearch &browser)
{
    bool constructions = false;
    bool catalogues = false;
    TConstructionsListModel &rows = browser.ListModel();
    for (int r = 0; r < rows.RowCount(); ++r)
        (rows.RecAt(r)->IsCatalogue() ? catalogues : constructions) = true;
    QStringList types;
    if (constructions)
        types << QStringLiteral("constructions");
    if (catalogues)
        types << QStringLiteral("catalogues");
    return types.join(QStringLiteral(" and "));
}

// The stored filter, given back whatever ends the test: the next add of
// another test starts on it.
class TKeptFilter
{
  public:
    TKeptFilter() : FText(dmTormeli->GetConfString(kFilterOption, QString(), kConfig))
    {
        dmTormeli->SetConfString(kFilterOption, QString(), kConfig);
    }
    ~TKeptFilter() { dmTormeli->SetConfString(kFilterOption, FText, kConfig); }
    TKeptFilter(const TKeptFilter &) = delete;
    TKeptFilter &operator=(const TKeptFilter &) = delete;

  private:
    const QString FText;
};

} // namespace

TEST(ConstructionTypesFilter, TheBoxNamesTheCheckedTypesAndTheListHoldsOnlyThose)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    const TKeptFilter kept;
    // Each click toggles one type; the box and the list after it. No type
    // checked filters nothing.
    const struct {
        int Click;
        const char *Caption;
        const char *Listed;
    } steps[] = {
        {-1, "Constructions, Catalogs", "constructions and catalogues"},
        {0, "Catalogs", "catalogues"},
        {1, "Constructions, Catalogs", "constructions and catalogues"},
        {0, "Constructions", "constructions"},
        {1, "Constructions, Catalogs", "constructions and catalogues"},
    };
    ASSERT_TRUE(InAddBrowser(form, [&](TfmMaterialsDBSearch &browser) {
        // A construction focused: the first click takes it out of the list,
        // and out of the panel beside it.
        TConstructionsListModel &rows = browser.ListModel();
        for (int r = 0; r < rows.RowCount() && !browser.FocusedRec(); ++r)
            if (rows.RecAt(r)->IsConstruction())
                browser.FocusRow(r);
        ASSERT_NE(browser.FocusedRec(), nullptr);
        const QStackedWidget &panel = *browser.findChild<QStackedWidget *>(QStringLiteral("pcInfo"));
        const QPushButton &ok = *browser.findChild<QPushButton *>(QStringLiteral("bb__Ok"));
        for (const auto &s : steps) {
            SCOPED_TRACE(s.Caption);
            if (s.Click >= 0) {
                ASSERT_TRUE(ClickType(browser, s.Click));
            }
            EXPECT_EQ(browser.TypesCaption().toStdString(), s.Caption);
            EXPECT_EQ(ListedTypes(browser).toStdString(), s.Listed);
            const TMatDBRec *focused = browser.FocusedRec();
            EXPECT_TRUE(!focused || browser.RowOfEntry(focused->mat, focused->country) >= 0);
            EXPECT_EQ(panel.isVisible(), focused != nullptr);
            if (focused) {
                EXPECT_EQ(panel.currentWidget()->objectName().toStdString(),
                          focused->IsCatalogue() ? "tsBTK" : "tsConstruction");
            }
            EXPECT_EQ(ok.isEnabled(), focused != nullptr);
        }
        browser.findChild<QPushButton *>(QStringLiteral("bb__Cancel"))->click();
    }));
}

TEST(ConstructionTypesFilter, TheFilterKeptForTheNextAddShowsWhenTheBrowserOpens)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const TKeptFilter kept;
    auto french = qScopeGuard([&form] { EXPECT_TRUE(SwitchProgramLanguage(form, 0)); });
    const struct {
        int Lang;
        const char *Both;
        const char *Catalogues;
    } cases[] = {
        {0, "Constructions, Catalogs", "Catalogs"},
        {1, "Konstruktionen, Kataloge", "Kataloge"},
        {2, "Constructions, Catalogues", "Catalogues"},
        {3, "Costruzioni, Cataloghi", "Cataloghi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, c.Lang));
        // Catalogue products only, then the add given up.
        ASSERT_TRUE(InAddBrowser(form, [&](TfmMaterialsDBSearch &browser) {
            EXPECT_EQ(browser.TypesCaption().toStdString(), c.Both);
            EXPECT_TRUE(ClickType(browser, 0));
            EXPECT_EQ(browser.TypesCaption().toStdString(), c.Catalogues);
            browser.findChild<QPushButton *>(QStringLiteral("bb__Cancel"))->click();
        }));
        // The next add: the box says so before anything is touched.
        ASSERT_TRUE(InAddBrowser(form, [&](TfmMaterialsDBSearch &browser) {
            EXPECT_EQ(browser.TypesCaption().toStdString(), c.Catalogues);
            EXPECT_EQ(ListedTypes(browser).toStdString(), "catalogues");
            EXPECT_TRUE(ClickType(browser, 0));
            EXPECT_EQ(browser.TypesCaption().toStdString(), c.Both);
            browser.findChild<QPushButton *>(QStringLiteral("bb__Cancel"))->click();
        }));
    }
}
