// The material replacement dialog: OK only for another material, the
// thickness warning, the browser's answers and the dialog's own answer.

#include "ui/materials/MaterialReplace.h"

#include "EditorTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// Drives the material replacement dialog with a scripted browser in place of the real one. The
// tests put the browser's next answer into Choices, press the dialog's buttons, and then look at
// the OK button, the thickness warning, the request the browser received and the values handed
// back. Two tests work on a dialog that is merely shown; the last goes through
// ReplaceMaterialDialog and its modal loop.
class MaterialReplaceTest : public ::testing::Test
{
  protected:
    FakeMaterialAppCore core;
    // Installs core as the source of program texts for the life of the fixture. It is declared
    // after core, so it is removed before core is destroyed.
    TScopedHost<IAppTexts> texts{core};
    EditorMaterials m;
    // Has the same fixed thickness as m.tile, 12 mm, so swapping the two must not warn; tile3 with
    // 20 mm must.
    TMaterial *tile2 =
        m.list.add(QStringLiteral("TILE-2"), 0.8, 1800, 0.2, TMaterialsDBGroupKind::mdbGrpOthers, 0.012);
    TMaterial *tile3 =
        m.list.add(QStringLiteral("TILE-3"), 0.8, 1800, 0.2, TMaterialsDBGroupKind::mdbGrpOthers, 0.02);
    FakeEditorChoices browser;
};

TEST_F(MaterialReplaceTest, OkAndTheWarningFollowTheReplacement)
{
    struct Row {
        const char *name;
        TMaterial *replaced;
        TMaterial *chosen; // nullptr: the browser is cancelled
        bool ok, warning;
    };
    // The warning appears only when the new material has a fixed thickness and the old one had
    // none or another. Going from a fixed thickness to none is silent.
    const Row rows[] = {
        {"the same material again", m.brick, m.brick, false, false},
        {"browser cancelled", m.brick, nullptr, false, false},
        {"no fixed thickness", m.brick, m.wool, true, false},
        {"a fixed thickness where there was none", m.brick, m.tile, true, true},
        {"the same fixed thickness", m.tile, tile2, true, false},
        {"another fixed thickness", m.tile, tile3, true, true},
        {"no fixed thickness after a fixed one", m.tile, m.wool, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TfmMaterialReplace d(browser);
        d.SetMaterials(row.replaced, {m.plaster});
        // The dialog must be shown, since isVisible() is false for a child of a hidden window and
        // the warning checks would mean nothing.
        d.show();
        // Until another material is picked, OK stays disabled.
        EXPECT_FALSE(d.bb__Ok->isEnabled());
        EXPECT_FALSE(d.la__ThicknessWarning->isVisible());
        EXPECT_TRUE(d.rgReplaceWhere__ReplaceWhere_items_0->isChecked());

        // Forgets the previous row's request, so that the size check below counts this row's click
        // alone.
        browser.SelectCalls.clear();
        // The last member says whether the browser was cancelled.
        browser.Choices = {row.chosen ? FakeEditorChoices::TChoice{row.chosen, 0.5, false}
                                      : FakeEditorChoices::TChoice{nullptr, 0, true}};
        d.bb__ReplaceWith->click();
        ASSERT_EQ(browser.SelectCalls.size(), 1);
        const FakeEditorChoices::TSelectCall &call = browser.SelectCalls[0];
        // Nothing has been picked yet, so the browser opens on the material to be replaced.
        EXPECT_EQ(call.Material, row.replaced);
        EXPECT_TRUE(call.NoThickness);
        // The caller's materials and the dialog's own two are held.
        EXPECT_TRUE(call.Held.contains(m.plaster));
        EXPECT_TRUE(call.Held.contains(row.replaced));

        // After a cancelled browser the replacement is still the replaced material itself, which
        // is why OK stays disabled.
        EXPECT_EQ(d.MatReplaceWith(), row.chosen ? row.chosen : row.replaced);
        EXPECT_EQ(d.bb__Ok->isEnabled(), row.ok);
        EXPECT_EQ(d.la__ThicknessWarning->isVisible(), row.warning);
    }
}

TEST_F(MaterialReplaceTest, MissingMaterialsShowMarks)
{
    // Without a material to replace the dialog must open with placeholder marks and no way to
    // confirm.
    TfmMaterialReplace d(browser);
    d.SetMaterials(nullptr, {});
    d.show();
    EXPECT_EQ(d.laMatReplaced->text(), QStringLiteral("---"));
    EXPECT_EQ(d.laMatReplaceWith->text(), QStringLiteral("???"));
    EXPECT_FALSE(d.bb__Ok->isEnabled());
}

TEST_F(MaterialReplaceTest, TheDialogAnswersTheReplacementAndWhere)
{
    const auto run = [this](std::function<void(TfmMaterialReplace &)> script, bool &everywhere) {
        // The timer is set before the modal call below blocks and fires inside the dialog's own
        // event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [script] {
            auto *d = qobject_cast<TfmMaterialReplace *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            script(*d);
        });
        return ReplaceMaterialDialog(nullptr, m.brick, everywhere, {}, browser);
    };

    bool everywhere = false;
    browser.Choices = {{m.wool, 0, false}};
    EXPECT_EQ(run(
                  [](TfmMaterialReplace &d) {
                      d.bb__ReplaceWith->click();
                      // The second radio button stands for replacing everywhere; the first,
                      // checked at the start, for the current section.
                      d.rgReplaceWhere__ReplaceWhere_items_1->setChecked(true);
                      d.bb__Ok->click();
                  },
                  everywhere),
              m.wool);
    EXPECT_TRUE(everywhere);

    // The flag is still true from the run before and the script leaves the radio buttons alone, so
    // a false afterwards shows that OK writes the default choice.
    browser.Choices = {{m.wool, 0, false}};
    EXPECT_EQ(run(
                  [](TfmMaterialReplace &d) {
                      d.bb__ReplaceWith->click();
                      d.bb__Ok->click();
                  },
                  everywhere),
              m.wool);
    EXPECT_FALSE(everywhere) << "the current section only";

    // Cancelled after a choice: nothing, and everywhere untouched.
    everywhere = true;
    // The script picks the first radio button, which OK would report as false. The flag staying
    // true therefore proves that Cancel writes nothing.
    browser.Choices = {{m.wool, 0, false}};
    EXPECT_EQ(run(
                  [](TfmMaterialReplace &d) {
                      d.bb__ReplaceWith->click();
                      d.rgReplaceWhere__ReplaceWhere_items_0->setChecked(true);
                      d.bb__Cancel->click();
                  },
                  everywhere),
              nullptr);
    EXPECT_TRUE(everywhere);
}

} // namespace
