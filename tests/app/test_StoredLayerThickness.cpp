// A project whose façade render a file holds at a thickness the layer's
// cell no longer takes (a twentieth of a millimetre, six metres): the
// construction editor shows it as it stands, marked, keeps it and stores an
// edit of another layer; a thickness outside the range that the user brings
// in is refused at OK with a reason the user can read whole, also on a
// small laptop's screen and in each language.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"
#include "SampleFiles.h"
#include "SmallScreenRun.h"

#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "common/AppTexts.h"
#include "common/widgets/NumericEdit.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "materials/MaterialList.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The façade's exterior render as the sample stores it, and the render's
// material.
const QByteArray kRenderLayer = "30$0.02@5A1E1000-0000-4000-8000-000000000004";
const TLayerPlace kRender{0, 3};

// The sample with the façade's render stored at that thickness in metres.
QByteArray SampleWithRender(const QByteArray &metres)
{
    QByteArray bytes = SampleBytes();
    EXPECT_TRUE(bytes.contains(kRenderLayer)) << "the sample's façade";
    return bytes.replace(kRenderLayer, "30$" + metres + "@5A1E1000-0000-4000-8000-000000000004");
}

// The messages shown, one a line, to compare and print.
std::string Said(const QStringList &messages)
{
    return messages.join(QLatin1Char('\n')).toStdString();
}

// The façade's construction as the element now holds it.
TMatSections FacadeSections()
{
    TPirdItem *facade = SampleFacade();
    EXPECT_NE(facade, nullptr);
    return facade ? SectionsOf(*facade) : TMatSections();
}

// "Modifier la construction" on the façade: the editor as the program
// opens it (yes to editing a copy), act in it; the editor is cancelled when
// act leaves it open. Whether the editor came.
[[nodiscard]] bool EditFacade(TProgramEnvironment &env, const std::function<void(TfmEditMaterials &)> &act)
{
    TPirdItem *facade = SampleFacade();
    if (!facade)
        return false;
    env.Form().vtProject->SelectElementNode(facade, true);
    env.Form().Answers = {mrYes};
    bool seen = false;
    WhenShown<TfmEditMaterials>(
        [&env, act](TfmEditMaterials &f) {
            WaitUntilDrawn(f);
            env.Form().Messages.clear();
            act(f);
            if (f.isVisible()) {
                // Yes to losing the changes.
                env.Form().Answers = {mrYes};
                f.bb__Cancel->click();
            }
        },
        &seen);
    env.Form().ElementCommands->acPird__ItemEditExecute();
    env.Form().Answers.clear();
    return seen;
}

// Where the balloon's reason cannot be read whole: beyond the screen's
// work area, or a text cut by its label.
QStringList UnreadBalloon(const TBalloonHint &balloon)
{
    QWidget *popup = balloon.Popup();
    if (!popup || !popup->isVisible())
        return {QStringLiteral("no balloon")};
    QStringList faults;
    const QRect area = popup->screen()->availableGeometry();
    if (!area.contains(popup->frameGeometry()))
        faults << QStringLiteral("the balloon lies at %1,%2 %3x%4, beyond the work area %5x%6")
                      .arg(popup->x())
                      .arg(popup->y())
                      .arg(popup->width())
                      .arg(popup->height())
                      .arg(area.width())
                      .arg(area.height());
    for (const QLabel *label : popup->findChildren<QLabel *>()) {
        const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                             : label->width() >= label->sizeHint().width();
        if (!whole)
            faults << QStringLiteral("\"%1\" is cut").arg(label->text());
    }
    return faults;
}

const QSize SmallScreen(1024, 700);

// For the render stored 0.00005 m, then 6 m: the project opened and the
// program in French, check run with the stored metres.
void ForEachStoredRender(const std::function<void(TProgramEnvironment &, double)> &check)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    for (const char *stored : {"0.00005", "6"}) {
        SCOPED_TRACE(stored);
        env.OpenProject(QStringLiteral("render.pird"), SampleWithRender(stored));
        ASSERT_TRUE(SwitchProgramLanguage(env.Form(), 0));
        check(env, QByteArray(stored).toDouble());
    }
    env.OpenSample();
}

} // namespace

// The render stored 0.00005 m or 6 m: its cell shows it marked with a
// note; the EPS typed from 16 to 18 cm and OK store the edit, the render
// keeping its thickness to the last digit.
TEST(StoredLayerThickness, AnEditOfAnotherLayerIsStoredAndTheStoredThicknessKept)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    ForEachStoredRender([](TProgramEnvironment &env, double metres) {
        QString refusal;
        ASSERT_TRUE(EditFacade(env, [&](TfmEditMaterials &f) {
            ASSERT_LT(kRender.Layer, f.Sections()[0].layers.size());
            EXPECT_EQ(f.Sections()[0].layers[kRender.Layer].Thickness, metres);
            const QModelIndex render = f.SectionsModel->IndexOf(kRender, colThickness);
            EXPECT_EQ(render.data(Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0, 0));
            EXPECT_FALSE(render.data(Qt::ToolTipRole).toString().isEmpty());

            const TLayerPlace eps = LayerOf(f, QStringLiteral("Polystyr"));
            ASSERT_TRUE(eps.IsLayer());
            ASSERT_TRUE(TypeIntoCell(f, ClickThickness(f, eps), QStringLiteral("18")));
            f.edConstructionName->setText(QString::fromUtf8("Façade isolée"));
            f.bb__Ok->click();
            if (f.isVisible())
                refusal = f.balInvalidConstruction->Text();
        }));
        EXPECT_EQ(refusal.toStdString(), "");
        EXPECT_EQ(Said(env.Form().Messages), "");
        const TMatSections kept = FacadeSections();
        ASSERT_FALSE(kept.isEmpty());
        ASSERT_EQ(kept[0].layers.size(), 4);
        EXPECT_DOUBLE_EQ(kept[0].layers[2].Thickness, 0.18);
        EXPECT_EQ(kept[0].layers[kRender.Layer].Thickness, metres);
    });
}

// "Modifier cette couche" on the render stored 0.00005 m or 6 m: OK with
// the thickness the dialog shows leaves it as stored, to the last digit
// (the box rounds it to two decimals); a thickness outside the range typed
// there is refused with the range.
TEST(StoredLayerThickness, TheLayerDialogKeepsTheThicknessTheLayerCameWith)
{
    ForEachStoredRender([](TProgramEnvironment &env, double metres) {
        ASSERT_TRUE(EditFacade(env, [&](TfmEditMaterials &f) {
            f.SelectPlace(kRender);
            bool browsed = false;
            WhenShown<TfmMaterialSearch>(
                [&](TfmMaterialSearch &b) {
                    auto *box = b.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
                    ASSERT_NE(box, nullptr);
                    b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
                    EXPECT_FALSE(b.isVisible()) << "the stored thickness was refused";
                },
                &browsed);
            f.acLayer__ModifyLayer->trigger();
            ASSERT_TRUE(browsed);
            EXPECT_EQ(Said(env.Form().Messages), "");
            EXPECT_EQ(f.Sections()[0].layers[kRender.Layer].Thickness, metres);

            WhenShown<TfmMaterialSearch>(
                [&](TfmMaterialSearch &b) {
                    auto *box = b.findChild<TNumericEdit *>(QStringLiteral("seThickness"));
                    ASSERT_NE(box, nullptr);
                    box->setText(QStringLiteral("700"));
                    b.findChild<QPushButton *>(QStringLiteral("bb__Ok"))->click();
                    EXPECT_TRUE(b.isVisible()) << "7 m typed was taken";
                },
                &browsed);
            env.Form().Messages.clear();
            f.acLayer__ModifyLayer->trigger();
            EXPECT_EQ(
                Said(env.Form().Messages),
                Said({QString::fromUtf8("La valeur « 700 » est refusée.\nEntrez un nombre de 0.01 à 500.")}));
            EXPECT_EQ(f.Sections()[0].layers[kRender.Layer].Thickness, metres);
        }));
    });
}

// On a small laptop's screen, in each language: a layer of 7 m pasted into
// the façade whose render is stored 6 m is refused at OK, and the balloon
// names the layer's thickness and its range, whole inside the screen above
// the OK button; it is still there once its least time is over.
TEST(StoredLayerThickness, AThicknessBroughtInIsRefusedWithAReasonReadWholeOnASmallScreen)
{
    if (!OnScreenOfSize(SmallScreen)) {
        if (InScreenRun())
            ADD_FAILURE() << "the platform gave another screen";
        else
            RunOnScreenOfSize(
                SmallScreen,
                "StoredLayerThickness.AThicknessBroughtInIsRefusedWithAReasonReadWholeOnASmallScreen");
        return;
    }
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenProject(QStringLiteral("render.pird"), SampleWithRender("6"));
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(SwitchProgramLanguage(env.Form(), lang));
        ASSERT_TRUE(EditFacade(env, [&](TfmEditMaterials &f) {
            // The EPS layer with another thickness.
            QString layer = f.BuildClipboardText(0, 2);
            ASSERT_TRUE(layer.contains(QStringLiteral("$0.16@"))) << layer.toStdString();
            QGuiApplication::clipboard()->setText(
                layer.replace(QStringLiteral("$0.16@"), QStringLiteral("$7@")));
            f.SelectPlace({0, -1});
            QTest::keyClick(f.vtSections, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(f.Sections()[0].layers.size(), 5);

            f.bb__Ok->click();
            EXPECT_TRUE(f.isVisible()) << "a layer of 7 m was taken";
            const TBalloonHint &balloon = *f.balInvalidConstruction;
            EXPECT_EQ(balloon.Header(), AppTexts().Translate(QStringLiteral("InvalidConstruction"),
                                                             QStringLiteral("Erreur dans la construction")));
            const QString range =
                AppTexts()
                    .TranslateNM(QStringLiteral("wnmatThickOutOfRange"),
                                 QString::fromUtf8("épaisseur de couche hors de la plage de "
                                                   "%1 à %2 %3"))
                    .arg(QStringLiteral("0.01"), QStringLiteral("500"), QStringLiteral("cm"));
            EXPECT_EQ(balloon.Text().toStdString(), (QStringLiteral("-") + range).toStdString());
            EXPECT_EQ(Said(UnreadBalloon(balloon)), "");
            ASSERT_NE(balloon.Popup(), nullptr);
            EXPECT_LE(balloon.Popup()->frameGeometry().bottom(), f.bb__Ok->mapToGlobal(QPoint(0, 0)).y());
            // Read in German, it is still there once its time is over.
            if (lang == 1) {
                EXPECT_TRUE(WaitUntil([&] { return balloon.TimeIsUp(); }, 10000));
                EXPECT_TRUE(balloon.IsVisible()) << "gone before the user acted";
            }
        }));
    }
    EXPECT_TRUE(SwitchProgramLanguage(env.Form(), 0));
    env.OpenSample();
}
