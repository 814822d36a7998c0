// A project whose own library holds the roof's wood fibre board with a
// conductivity of 0: the construction editor stores an edit of another
// layer of the roof, the board's layer kept as it stands and its element
// still named not computed for it; the board brought into another
// construction is refused at OK as a layer of λ 0.

#include "ConstructionEditing.h"
#include "ElementViews.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/materials/ConstructionSectionsOps.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/Material.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The sample opened with its wood fibre board of λ 0, in French, and the
// node of the element that pick gives selected, so that the editor's
// command is about it; the element.
TPirdItem *OpenWithBoardOfLambdaZero(TProgramEnvironment &env, const std::function<TPirdItem *()> &pick)
{
    env.OpenProject(QStringLiteral("maison-lambda-0.pird"), SampleWithWoodFibreOfLambdaZero());
    EXPECT_TRUE(SwitchProgramLanguage(env.Form(), 0));
    TPirdItem *item = pick();
    if (item)
        env.Form().vtProject->SelectElementNode(item, true);
    return item;
}

const QString kBoard = QStringLiteral("Panneau de fibres de bois isolant");

// The material search, as a layer's command opens it: the material focused,
// its thickness typed in cm, OK.
void ChooseInSearch(const TMaterial *material, const QString &thickness, bool *seen)
{
    WhenShown<TfmMaterialSearch>(
        [material, thickness](TfmMaterialSearch &b) {
            b.FocusMaterial(material);
            auto *box = b.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
            ASSERT_NE(box, nullptr);
            QApplication::setActiveWindow(&b);
            box->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(WaitUntil([&] { return b.isActiveWindow() && box->hasFocus(); }, 5000));
            TypeOver(box, thickness);
            QTest::keyClick(box, Qt::Key_Tab);
            b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
            EXPECT_FALSE(b.isVisible());
        },
        seen);
}

} // namespace

// The roof's stored board of λ 0: its own thickness typed from 6 to 8 cm is
// stored; the board chosen in place of the bitumen membrane at its stored
// 6 cm, or added as a new layer of 6 cm, is refused at OK as a layer of
// λ 0, and the roof keeps its construction.
TEST(StoredNullLambda, TheStoredBoardKeepsItsOwnEditsAndComesIntoNoOtherLayer)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenWithBoardOfLambdaZero(
        env, [] { return ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture")); });
    ASSERT_NE(roof, nullptr);
    const TMatSections before = SectionsOf(*roof);
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(before[0].layers.size(), 4);
    const TMaterial *board = before[0].layers[2].material;
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Conductivity(), 0);
    // The user's two ways of bringing the board into another layer.
    const std::function<void(TfmEditMaterials &, bool *)> brought[] = {
        [&](TfmEditMaterials &f, bool *seen) {
            const TLayerPlace membrane = LayerOf(f, QString::fromUtf8("Lé bitumineux"));
            ASSERT_TRUE(membrane.IsLayer());
            ClickThickness(f, membrane);
            ChooseInSearch(board, QStringLiteral("6"), seen);
            f.acLayer__ModifyLayer->trigger();
        },
        [&](TfmEditMaterials &f, bool *seen) {
            f.SelectPlace({0, -1});
            ChooseInSearch(board, QStringLiteral("6"), seen);
            f.acLayer__AddLayer->trigger();
        },
    };
    for (const auto &bring : brought) {
        QString refusal;
        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            bool seen = false;
            bring(f, &seen);
            ASSERT_TRUE(seen);
            int boards = 0;
            for (const TMatLayer &l : f.Sections()[0].layers)
                boards += l.material == board && l.Thickness == 0.06;
            ASSERT_EQ(boards, 2);
            form.Messages.clear();
            f.bb__Ok->click();
            ASSERT_TRUE(f.isVisible()) << "the board came into another layer";
            refusal = f.balInvalidConstruction->Text();
        }));
        EXPECT_TRUE(refusal.contains(QStringLiteral("couche avec Lambda nulle"))) << qPrintable(refusal);
        EXPECT_TRUE(SameSections(SectionsOf(*roof), before));
    }

    bool closed = false;
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        const TLayerPlace own = LayerOf(f, kBoard);
        ASSERT_TRUE(own.IsLayer());
        ASSERT_TRUE(TypeIntoCell(f, ClickThickness(f, own), QStringLiteral("8")));
        f.edConstructionName->setText(QString::fromUtf8("Toiture panneau 8 cm"));
        form.Messages.clear();
        f.bb__Ok->click();
        closed = !f.isVisible();
        EXPECT_EQ(f.balInvalidConstruction->Text().toStdString(), "");
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(form.Messages.join(QLatin1Char('\n')).toStdString(), "");
    const TMatSections after = SectionsOf(*roof);
    ASSERT_EQ(after.size(), 1);
    ASSERT_EQ(after[0].layers.size(), 4);
    EXPECT_EQ(after[0].layers[2].material->TranslatedName(), kBoard);
    EXPECT_DOUBLE_EQ(after[0].layers[2].Thickness, 0.08);
    const std::optional<TPirdNotComputed> why = roof->NotComputedFor(TPirdCalc::pcPhysics);
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncZeroConductivity);
    form.Messages.clear();
    env.OpenSample();
}

// "Modifier la construction" on the roof: the glass wool typed from 24 to
// 26 cm, a name, OK: no balloon, the edit stored with the board's layer
// kept as it stands, and the roof's physics is still named not computed
// for the board.
TEST(StoredNullLambda, AnEditOfAnotherLayerIsStoredAndTheLayerOfLambdaZeroKept)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenWithBoardOfLambdaZero(
        env, [] { return ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture")); });
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->NotComputedFor(TPirdCalc::pcPhysics).has_value());
    QString refusal;
    bool closed = false;
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        const TLayerPlace wool = LayerOf(f, QStringLiteral("Laine de verre"));
        ASSERT_TRUE(wool.IsLayer());
        ASSERT_TRUE(LayerOf(f, kBoard).IsLayer());
        ASSERT_TRUE(TypeIntoCell(f, ClickThickness(f, wool), QStringLiteral("26")));
        f.edConstructionName->setText(QString::fromUtf8("Toiture isolée 26 cm"));
        f.bb__Ok->click();
        closed = !f.isVisible();
        if (!closed)
            refusal = f.balInvalidConstruction->Text();
    }));
    EXPECT_EQ(refusal.toStdString(), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(form.Messages.join(QLatin1Char('\n')).toStdString(), "");

    const TMatSections stored = SectionsOf(*roof);
    ASSERT_EQ(stored.size(), 1);
    ASSERT_EQ(stored[0].layers.size(), 4);
    const TMatLayer &wool = stored[0].layers[1];
    const TMatLayer &board = stored[0].layers[2];
    ASSERT_NE(wool.material, nullptr);
    EXPECT_TRUE(wool.material->TranslatedName().startsWith(QStringLiteral("Laine de verre")));
    EXPECT_DOUBLE_EQ(wool.Thickness, 0.26);
    ASSERT_NE(board.material, nullptr);
    EXPECT_EQ(board.material->TranslatedName(), kBoard);
    EXPECT_EQ(board.material->Conductivity(), 0);
    EXPECT_EQ(board.Thickness, 0.06);

    // Its physics stays named for the board; its LCA, which no conductivity
    // takes part in, is computed.
    const std::optional<TPirdNotComputed> why = roof->NotComputedFor(TPirdCalc::pcPhysics);
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncZeroConductivity);
    EXPECT_FALSE(roof->NotComputed().has_value());
    env.OpenSample();
}

// The board pasted into the façade (its layer's text from another layer,
// the board's in place of its material), OK: refused for its λ 0, and the
// façade keeps its construction.
TEST(StoredNullLambda, ABoardOfLambdaZeroBroughtIntoAnotherConstructionIsRefused)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TPirdItem *facade = OpenWithBoardOfLambdaZero(env, SampleFacade);
    ASSERT_NE(facade, nullptr);
    const QString construction = facade->ConsOrVariationId();
    ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
        ASSERT_FALSE(LayerOf(f, kBoard).IsLayer());
        QString layer = f.BuildClipboardText(0, 0);
        static const QRegularExpression material(QStringLiteral("@[0-9A-Fa-f-]+\\("));
        ASSERT_TRUE(layer.contains(material)) << layer.toStdString();
        QGuiApplication::clipboard()->setText(layer.replace(
            material, QStringLiteral("@") + QString::fromLatin1(SampleWoodFibreLayer) + QLatin1Char('(')));
        const qsizetype layers = f.Sections()[0].layers.size();
        f.SelectPlace({0, -1});
        QTest::keyClick(f.vtSections, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(f.Sections()[0].layers.size(), layers + 1);
        ASSERT_TRUE(LayerOf(f, kBoard).IsLayer());

        f.bb__Ok->click();
        EXPECT_TRUE(f.isVisible()) << "a layer of λ 0 was taken";
        EXPECT_EQ(f.balInvalidConstruction->Text().toStdString(), "-couche avec Lambda nulle");
    }));
    EXPECT_EQ(facade->ConsOrVariationId(), construction);
    EXPECT_FALSE(facade->NotComputed().has_value());
    env.OpenSample();
}
