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
#include "ui/materials/MaterialsFormUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "materials/Material.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace
{

QString Plain(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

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

} // namespace

// "Modifier la construction" on the roof: the glass wool typed from 24 to
// 26 cm, a name, OK: no balloon, the edit stored with the board's layer
// kept as it stands, and the roof is still named not computed for the
// board, on its page too.
TEST(StoredNullLambda, AnEditOfAnotherLayerIsStoredAndTheLayerOfLambdaZeroKept)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    TPirdItem *roof = OpenWithBoardOfLambdaZero(
        env, [] { return ItemNamed(*dmTormeli->project(), QStringLiteral("Toiture")); });
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->NotComputed().has_value());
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

    const std::optional<TPirdNotComputed> why = roof->NotComputed();
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->kind, TLCANotComputed::lncZeroConductivity);
    const QString reason = QString::fromUtf8("Le matériau \"%1\" a une conductivité de 0").arg(kBoard);
    ASSERT_TRUE(form.SelectTreeNode(roof, pnkElement));
    const QLabel &message = *EditingPages(form).ElementPage->laItemCalcMessage;
    EXPECT_TRUE(WaitUntil([&] { return message.isVisible() && Plain(message.text()) == reason; }, 5000))
        << qPrintable(Plain(message.text()));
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
