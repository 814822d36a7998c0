// The material browser over a producer library whose first entry is a
// product of two layers no longer sold, hidden by the starting filter: every
// way into the browser (the tools menu, the constructions browser, the
// construction editor's commands) opens it on a live row, the row shown is
// the one whose properties are loaded, and the list built again after a
// delete selects a live row too. Run under the address sanitizer, a row
// read after the filter freed it ends the test.

#include "BrowserFixture.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/MaterialsDialogs.h"

#include "common/widgets/NumericEdit.h"
#include "materials/MatDBEntries.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace
{

const QString OldBlock1 = QStringLiteral("71000000-0000-0000-0000-000000000001");
const QString Zebra = QStringLiteral("71000000-0000-0000-0000-000000000002");
const QString Brick = QStringLiteral("71000000-0000-0000-0000-000000000003");
const QString Wool = QStringLiteral("71000000-0000-0000-0000-000000000004");
const QString CountryBlock = QStringLiteral("73000000-0000-0000-0000-000000000001");

// Runs act on the browser once its modal loop runs, then closes it (OK
// when act chose a material, else cancel or close).
void WhenShown(std::function<void(TfmMaterialSearch &)> act, bool *seen)
{
    QTimer::singleShot(0, [act, seen] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TfmMaterialSearch *>(w); form && form->isVisible()) {
                *seen = true;
                act(*form);
                if (form->isVisible())
                    form->reject();
                return;
            }
        ADD_FAILURE() << "no browser shown";
    });
}

class MaterialBrowserEntriesTest : public BrowserFixture
{
  protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        QDir(Main()).removeRecursively();
        QDir().mkpath(Main());
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("matbrowser/discontinued/main/discontinued.cel")),
                                Main() + QStringLiteral("/discontinued.cel")));
        ASSERT_TRUE(
            QFile::copy(TestDataPath(QStringLiteral("matbrowser/discontinued/cust/MaterialsDBCustom.cel")),
                        Cust() + QStringLiteral("/MaterialsDBCustom.cel")));
        QFile::setPermissions(Cust() + QStringLiteral("/MaterialsDBCustom.cel"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Reload();
        // What the fixture is for: the first material of the index is a
        // layer of the two-layer product no longer sold.
        ASSERT_GT(list->mctCount(), 0);
        const TSimpleMaterialDB *first = list->GetMct(0)->ParentMaterial();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->LayerCount(), 2);
        ASSERT_FALSE(first->IsStillForSale(list->GetMct(0)->CountryCode()));
    }

    // The row shown is a live row of the list, it is the row the browser
    // works on, and its material (when it is a material row) is the one
    // whose properties are loaded.
    static void ExpectConsistentRow(TfmMaterialSearch &form, const TMaterial *expected)
    {
        TMaterialsListModel &model = form.ListModel();
        const QModelIndex current = form.MaterialsView()->currentIndex().siblingAtColumn(0);
        ASSERT_TRUE(current.isValid());
        const TMatRec rec = model.RecOf(current);
        EXPECT_EQ(model.IndexOfRec(rec), current) << "the row highlighted is the row of its record";
        EXPECT_TRUE(form.MaterialsView()->selectionModel()->isRowSelected(current.row(), current.parent()));
        if (expected) {
            EXPECT_EQ(rec.mat, expected);
        } else {
            // Without a material of the caller's, the first row of the list
            // as the user sees it.
            EXPECT_EQ(current, model.index(0, 0));
        }
        if (rec.mat) {
            EXPECT_EQ(form.EditData().mat, rec.mat);
        }
        for (const TMaterial *m : model.AllMaterials())
            if (model.IndexOfMaterial(m).isValid()) {
                EXPECT_NE(m->ParentMatLayer()->id, OldBlock1) << "hidden by the starting filter";
            }
    }

    TMatSections OneLayer(const QString &layerId)
    {
        TMatSection s;
        ClearSection(s);
        s.layers << NewLayerOfMaterial(Mat(layerId), 0.02);
        return {s};
    }

    // The construction editor with the program's choices (the material
    // browser), shown.
    std::unique_ptr<TfmEditMaterials> Editor(const TMatSections &sections)
    {
        TConstructionEditorServices services;
        services.Choices = &choices;
        services.Materials = list.get();
        auto editor = std::make_unique<TfmEditMaterials>(services);
        TConstructionEditInfo info;
        info.ConstructionName = QStringLiteral("Mur");
        info.Sections = sections;
        editor->Prepare(QStringLiteral("Edit construction"), TPirdCalcOptions(), info);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    TProgramEditorChoices choices;
};

} // namespace

TEST_F(MaterialBrowserEntriesTest, TheToolsMenuOpensOnALiveRow)
{
    bool seen = false;
    WhenShown([](TfmMaterialSearch &form) { ExpectConsistentRow(form, nullptr); }, &seen);
    TMaterialsDialogs dialogs;
    dialogs.ShowMaterialsDatabase();
    EXPECT_TRUE(seen);
}

TEST_F(MaterialBrowserEntriesTest, TheConstructionsBrowserOpensTheMaterialsOnALiveRow)
{
    TfmMaterialsDBSearch consBrowser;
    consBrowser.Prepare(TMatDBFormMode::fmEditMode, TPirdCalcOptions(), QString());
    consBrowser.FormShow();
    auto *edit = consBrowser.findChild<QAction *>(QStringLiteral("ac__EditMaterials"));
    ASSERT_NE(edit, nullptr);
    bool seen = false;
    WhenShown([](TfmMaterialSearch &form) { ExpectConsistentRow(form, nullptr); }, &seen);
    edit->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(MaterialBrowserEntriesTest, TheEditorsCommandsOpenTheBrowserOnALiveRow)
{
    auto owned = Editor(OneLayer(Wool));
    TfmEditMaterials &editor = *owned;

    // Each command chooses the brick in the browser; the construction takes it.
    struct Case {
        const char *what;
        QAction *action;
        TLayerPlace selected;
        TLayerPlace added;
    };
    const Case cases[] = {{"Ajouter une couche", editor.acLayer__AddLayer, {0, 0}, {0, 1}},
                          {"Inserer une couche avant", editor.acLayer__InsertLayerBefore, {0, 0}, {0, 0}},
                          {"Ajouter une section", editor.acSection__AddSection, {0, -1}, {1, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editor.SelectPlace(c.selected);
        ASSERT_TRUE(c.action->isEnabled());
        bool seen = false;
        WhenShown(
            [this](TfmMaterialSearch &form) {
                ExpectConsistentRow(form, nullptr);
                form.FocusMaterial(Mat(Brick));
                // A new layer starts without a thickness, which OK refuses.
                form.findChild<TNumericEdit *>(QStringLiteral("seThickness"))->SetValue(12);
                form.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
            },
            &seen);
        c.action->trigger();
        EXPECT_TRUE(seen);
        const TMatSections &s = editor.Sections();
        ASSERT_LT(c.added.Section, s.size());
        ASSERT_LT(c.added.Layer, s[c.added.Section].layers.size());
        EXPECT_EQ(s[c.added.Section].layers[c.added.Layer].material, Mat(Brick));
    }
}

TEST_F(MaterialBrowserEntriesTest, ChangingALayerShowsItsMaterialsRowOnceSortedAndFiltered)
{
    // The list's index puts the panel second; sorted by name it comes last.
    auto owned = Editor(OneLayer(Zebra));
    TfmEditMaterials &editor = *owned;
    editor.SelectPlace({0, 0});
    bool seen = false;
    int shownRow = -1;
    WhenShown(
        [this, &shownRow](TfmMaterialSearch &form) {
            ExpectConsistentRow(form, Mat(Zebra));
            shownRow = form.MaterialsView()->currentIndex().row();
            EXPECT_EQ(shownRow, form.ListModel().TopLevelCount() - 1);
            EXPECT_EQ(form.ChosenMaterial(), Mat(Zebra));
        },
        &seen);
    editor.acLayer__ModifyLayer->trigger();
    EXPECT_TRUE(seen);
    EXPECT_GT(shownRow, 0);
}

TEST_F(MaterialBrowserEntriesTest, DeletingALayerSoldInTwoCountriesAndDeletingAllKeepALiveRow)
{
    TfmMaterialSearch form;
    form.PrepareShowMaterialsDatabase();
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    ExpectConsistentRow(form, nullptr);

    // One layer of an entry sold in two countries: its two rows go, the list
    // is built again and filtered.
    form.FocusMaterial(Mat(CountryBlock, QStringLiteral("DE")));
    prompts.Answers = {mrYes};
    form.DeleteMaterial();
    EXPECT_EQ(Mat(CountryBlock, QStringLiteral("CH")), nullptr);
    EXPECT_EQ(Mat(CountryBlock, QStringLiteral("DE")), nullptr);
    ExpectConsistentRow(form, nullptr);

    // Every material of the user's library at once.
    prompts.Answers = {mrYes};
    form.DeleteAllMaterials(2);
    EXPECT_TRUE(prompts.Texts(mtInformation).last().startsWith(QStringLiteral("2 matériaux")));
    ExpectConsistentRow(form, nullptr);
    EXPECT_TRUE(form.AtLeastOneMatModified());
}
