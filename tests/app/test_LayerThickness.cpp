// The thickness of a construction's layers as the user types it in the
// construction editor over the sample project: in the layer dialog and in
// the layers' cell, a free material takes the typed thickness and refuses
// a mistyped one with a word; a material sold in one thickness shows it
// cannot be typed and says why; and a wall of the shipped library's generic
// materials at thicknesses of the user's choice has the U value worked out
// by hand.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"

#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialSearch.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"

#include "common/widgets/NumericEdit.h"
#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The browser's thickness box, focused in the active window.
[[nodiscard]] bool FocusThickness(TfmMaterialSearch &browser, TNumericEdit *&box)
{
    box = browser.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
    if (!box)
        return false;
    QApplication::setActiveWindow(&browser);
    box->setFocus(Qt::MouseFocusReason);
    return WaitUntil([&] { return browser.isActiveWindow() && box->hasFocus(); }, 5000);
}

// The messages shown, one a line, to compare and print.
std::string Said(const QStringList &messages)
{
    return messages.join(QLatin1Char('\n')).toStdString();
}

class LayerThickness : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        env.OpenSample();
        ASSERT_TRUE(SwitchProgramLanguage(env.Form(), 0));
        TPirdItem *facade = SampleFacade();
        ASSERT_NE(facade, nullptr);
        env.Form().vtProject->SelectElementNode(facade, true);
        env.Form().Messages.clear();
    }
    void TearDown() override
    {
        env.Form().Answers.clear();
        env.Form().Messages.clear();
    }
    // The facade's construction edited as InConstructionEditor does.
    void InEditor(const std::function<void(TfmEditMaterials &)> &act)
    {
        ASSERT_TRUE(InConstructionEditor(env, act));
    }
    TProgramEnvironment &env = TProgramEnvironment::Instance();
};

} // namespace

// What a layer's thickness takes, in cm, in the layer dialog as in the
// layer's cell: a tenth of a millimetre to five metres.
const char *const kThicknessRange = "Entrez un nombre de 0.01 à 500.";

// The user mistypes the brick layer's thickness in the layer dialog, types
// none or one no wall has: the box refuses each with the range and keeps
// 17.50, and OK leaves the layer, the wall's thickness and its U value as
// they were.
TEST_F(LayerThickness, AMistypedThicknessInTheLayerDialogIsRefusedAndTheLayerKeepsItsOwn)
{
    InEditor([this](TfmEditMaterials &f) {
        const TLayerPlace brick = LayerOf(f, QStringLiteral("Brique"));
        ASSERT_TRUE(brick.IsLayer());
        const double thickness = f.Sections()[0].layers[brick.Layer].Thickness;
        const QString u = f.enUValue->text(), total = f.enTotalThickness->text();
        f.SelectPlace(brick);
        WaitUntilDrawn(f);
        bool browsed = false;
        WhenShown<TfmMaterialSearch>(
            [this](TfmMaterialSearch &b) {
                TNumericEdit *box = nullptr;
                ASSERT_TRUE(FocusThickness(b, box));
                EXPECT_TRUE(box->isEnabled());
                EXPECT_EQ(box->text(), QStringLiteral("17.50"));
                for (const char *typed : {"12x", "0", "99999"}) {
                    SCOPED_TRACE(typed);
                    env.Form().Messages.clear();
                    ASSERT_TRUE(FocusThickness(b, box));
                    TypeOver(box, QString::fromLatin1(typed));
                    QTest::keyClick(box, Qt::Key_Tab);
                    EXPECT_EQ(box->text(), QStringLiteral("17.50"));
                    EXPECT_EQ(
                        Said(env.Form().Messages),
                        Said({QStringLiteral("La valeur « %1 » est refusée.\n").arg(QLatin1String(typed)) +
                              QString::fromUtf8(kThicknessRange)}));
                }
                b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
            },
            &browsed);
        const QModelIndex row = f.SectionsModel->IndexOf(brick, colName);
        QTest::mouseDClick(f.vtSections->viewport(), Qt::LeftButton, {},
                           f.vtSections->visualRect(row).center());
        ASSERT_TRUE(browsed);
        EXPECT_DOUBLE_EQ(f.Sections()[0].layers[brick.Layer].Thickness, thickness);
        EXPECT_EQ(f.enTotalThickness->text(), total);
        EXPECT_EQ(f.enUValue->text(), u);
    });
}

// A thickness typed in the layer's cell is taken and the U value follows;
// a mistyped or an out-of-range one is refused with the range and the cell
// keeps what it had.
TEST_F(LayerThickness, AThicknessTypedInTheCellIsTakenOrRefusedWithAWord)
{
    InEditor([this](TfmEditMaterials &f) {
        const TLayerPlace eps = LayerOf(f, QStringLiteral("Polystyr"));
        ASSERT_TRUE(eps.IsLayer());
        const double u = f.enUValue->Value();
        const QModelIndex cell = ClickThickness(f, eps);
        EXPECT_TRUE(f.SectionsModel->flags(cell).testFlag(Qt::ItemIsEditable));
        ASSERT_TRUE(TypeIntoCell(f, cell, QStringLiteral("18")));
        EXPECT_DOUBLE_EQ(f.Sections()[0].layers[eps.Layer].Thickness, 0.18);
        EXPECT_EQ(f.SectionsModel->CellText(eps, colThickness), QStringLiteral("18.00"));
        EXPECT_LT(f.enUValue->Value(), u) << "more insulation, less heat lost";
        EXPECT_EQ(Said(env.Form().Messages), "");

        const double taken = f.enUValue->Value();
        for (const char *typed : {"12x", "0", "", "99999"}) {
            SCOPED_TRACE(typed);
            env.Form().Messages.clear();
            ASSERT_TRUE(TypeIntoCell(f, cell, QString::fromLatin1(typed)));
            EXPECT_EQ(
                Said(env.Form().Messages),
                Said({QStringLiteral("La valeur « %1 » est refusée.\n").arg(QString::fromLatin1(typed)) +
                      QString::fromUtf8(kThicknessRange)}));
            EXPECT_DOUBLE_EQ(f.Sections()[0].layers[eps.Layer].Thickness, 0.18);
            EXPECT_EQ(f.SectionsModel->CellText(eps, colThickness), QStringLiteral("18.00"));
            EXPECT_DOUBLE_EQ(f.enUValue->Value(), taken);
        }
    });
}

// A layer added to the wall starts without a thickness: OK in the layer
// dialog refuses it with the range the box takes, and the layer comes once
// a thickness of the range is typed.
TEST_F(LayerThickness, ANewLayerIsAddedOnlyWithAThicknessOfTheRange)
{
    TMaterial *wool = ShippedMaterial(QStringLiteral("Laine de pierre"));
    ASSERT_NE(wool, nullptr);
    ASSERT_EQ(wool->FixedThickness(), 0);
    InEditor([&](TfmEditMaterials &f) {
        const int layers = int(f.Sections()[0].layers.size());
        f.SelectPlace({0, -1});
        bool browsed = false;
        WhenShown<TfmMaterialSearch>(
            [&](TfmMaterialSearch &b) {
                b.FocusMaterial(wool);
                auto *ok = b.findChild<QPushButton *>(QStringLiteral("bb__Ok"));
                TNumericEdit *box = nullptr;
                ASSERT_TRUE(FocusThickness(b, box));
                ASSERT_EQ(box->text(), QStringLiteral("0.00"));
                env.Form().Messages.clear();
                ok->click();
                EXPECT_TRUE(b.isVisible()) << "the dialog closed on a layer of no thickness";
                EXPECT_EQ(Said(env.Form().Messages),
                          Said({QStringLiteral("La valeur « 0.00 » est refusée.\n") +
                                QString::fromUtf8(kThicknessRange)}));
                ASSERT_TRUE(FocusThickness(b, box));
                TypeOver(box, QStringLiteral("18"));
                QTest::keyClick(box, Qt::Key_Tab);
                env.Form().Messages.clear();
                ok->click();
                EXPECT_FALSE(b.isVisible());
            },
            &browsed);
        f.acLayer__AddLayer->trigger();
        ASSERT_TRUE(browsed);
        ASSERT_EQ(f.Sections()[0].layers.size(), layers + 1);
        EXPECT_EQ(f.Sections()[0].layers.last().material, wool);
        EXPECT_DOUBLE_EQ(f.Sections()[0].layers.last().Thickness, 0.18);
        EXPECT_EQ(Said(env.Form().Messages), "");
    });
}

// A plasterboard is sold 12.5 mm thick: the layer dialog shows that
// thickness greyed with its reason, the layer's cell takes no typing, and
// F2 on it says why.
TEST_F(LayerThickness, AMaterialSoldInOneThicknessSaysWhyItsThicknessCannotBeTyped)
{
    TMaterial *board = ShippedMaterial(QStringLiteral("Plaque de plâtre"));
    ASSERT_NE(board, nullptr);
    ASSERT_GT(board->FixedThickness(), 0);
    const QString reason = QStringLiteral("L'épaisseur de « Plaque de plâtre » est fixe (1.25 cm) : ce "
                                          "matériau n'existe qu'en cette épaisseur. "
                                          "Choisissez un autre matériau pour une autre épaisseur.");
    InEditor([&](TfmEditMaterials &f) {
        f.SelectPlace({0, 0});
        bool browsed = false;
        WhenShown<TfmMaterialSearch>(
            [&](TfmMaterialSearch &b) {
                b.FocusMaterial(board);
                auto *box = b.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
                ASSERT_NE(box, nullptr);
                EXPECT_FALSE(box->isEnabled());
                EXPECT_EQ(box->text(), QStringLiteral("1.25"));
                EXPECT_EQ(box->toolTip(), reason);
                b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
            },
            &browsed);
        f.acLayer__AddLayer->trigger();
        ASSERT_TRUE(browsed);
        const TLayerPlace added{0, int(f.Sections()[0].layers.size()) - 1};
        ASSERT_EQ(f.Sections()[0].layers[added.Layer].material, board);
        EXPECT_EQ(f.SectionsModel->CellText(added, colThickness), QStringLiteral("1.25"));

        const QModelIndex cell = ClickThickness(f, added);
        EXPECT_FALSE(f.SectionsModel->flags(cell).testFlag(Qt::ItemIsEditable));
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), reason);
        env.Form().Messages.clear();
        QTest::keyClick(f.vtSections, Qt::Key_F2);
        EXPECT_EQ(f.vtSections->indexWidget(cell), nullptr);
        EXPECT_EQ(Said(env.Form().Messages), Said({reason}));
        EXPECT_DOUBLE_EQ(f.Sections()[0].layers[added.Layer].Thickness, 0.0125);
        // A free layer's cell says nothing of the kind.
        EXPECT_TRUE(
            f.SectionsModel->IndexOf({0, 0}, colThickness).data(Qt::ToolTipRole).toString().isEmpty());
    });
}

// The facade rebuilt of the shipped library's materials: plasterboard
// (12.5 mm, as sold), reinforced concrete 22 cm, stone wool 18 cm and a
// mineral render 2 cm, the thicknesses typed in the layer dialog.
TEST_F(LayerThickness, AWallOfTheShippedGenericMaterialsHasTheUValueWorkedOutByHand)
{
    const struct {
        const char *name;
        const char *typed; // nullptr: the material's own thickness
    } layers[] = {
        {"Plaque de plâtre", nullptr},
        {"Béton armé", "22"},
        {"Laine de pierre", "18"},
        {"Enduit extérieur minéral", "2"},
    };
    InEditor([&](TfmEditMaterials &f) {
        while (!f.Sections()[0].layers.isEmpty()) {
            f.SelectPlace({0, 0});
            f.acLayer__DeleteLayer->trigger();
        }
        for (const auto &layer : layers) {
            SCOPED_TRACE(layer.name);
            TMaterial *material = ShippedMaterial(QString::fromUtf8(layer.name));
            ASSERT_NE(material, nullptr);
            f.SelectPlace({0, -1});
            bool browsed = false;
            WhenShown<TfmMaterialSearch>(
                [&](TfmMaterialSearch &b) {
                    b.FocusMaterial(material);
                    if (layer.typed) {
                        TNumericEdit *box = nullptr;
                        ASSERT_TRUE(FocusThickness(b, box));
                        EXPECT_TRUE(box->isEnabled()) << "a generic material takes any thickness";
                        TypeOver(box, QString::fromLatin1(layer.typed));
                        QTest::keyClick(box, Qt::Key_Tab);
                    }
                    b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
                },
                &browsed);
            f.acLayer__AddLayer->trigger();
            ASSERT_TRUE(browsed);
        }
        ASSERT_EQ(f.Sections()[0].layers.size(), 4);
        EXPECT_EQ(Said(env.Form().Messages), "");
        // R = Rsi 0.13 + 0.0125 / 0.25 + 0.22 / 2.3 + 0.18 / 0.036 + 0.02 / 0.87 + Rse 0.04
        //   = 0.13 + 0.05 + 0.095652 + 5.0 + 0.022989 + 0.04 = 5.338641 m²K/W; U = 1 / R.
        EXPECT_NEAR(f.enUValue->Value(), 0.187313, 0.0005);
        EXPECT_NEAR(f.enTotalThickness->Value(), 0.4325, 0.0006);
    });
}
