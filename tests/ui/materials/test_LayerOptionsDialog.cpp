// The layer options dialog: filled from a layer, written back on OK with the
// scales of its boxes, the structure group, the inverted-roof page of a roof
// insulation, the fastener kinds and the product text the construction
// string cannot carry.

#include "ui/materials/LayerOptionsDialog.h"

#include "EditorTestSupport.h"

#include "support/FakeUserPrompts.h"
#include "support/TormeliTestModule.h"

#include "common/widgets/NumericEdit.h"
#include "common/widgets/SimplePageControl.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

using Opt = TMatLayerOtherOption;
using Env = TParentEnveloppeType;

// Drives the options dialog of a material layer without a user. A test builds a layer and hands it
// to Open(), which fills and shows the dialog. The test then changes the widgets, clicks OK and
// calls WriteBack(). Open() takes the layer as const, so the values typed reach it only through
// WriteBack(). The cancel test instead calls EditLayerOptions(), which runs the dialog modally and
// writes the layer itself.
class LayerOptionsTest : public ::testing::Test
{
  protected:
    ScopedLocale locale;
    FakeMaterialAppCore core;
    // Members are built in declaration order and destroyed in reverse, so the host must stay below
    // core: it is handed core when it is built and is gone before core is.
    TScopedHost<IAppTexts> texts{core};
    FakeUserPrompts prompts;
    EditorMaterials m;

    // Fills a shown dialog; OK pressed by the caller.
    std::unique_ptr<TfmEditConstructionLayerOptions> Open(const TMatLayer &layer, Env env = Env::evtp_wall)
    {
        // show() returns at once, unlike exec(), so the test goes on in the same thread and reads
        // result() after its click. The caller owns the dialog, and its widgets die with it.
        auto d = std::make_unique<TfmEditConstructionLayerOptions>();
        d->Fill(layer, env);
        d->show();
        return d;
    }
    // The text is in the unit of the box, not in that of the layer: "60" in enFastD1 means
    // millimetres, although the layer holds metres.
    static void Type(TNumericEdit *edit, const QString &text) { edit->setText(text); }
};

TEST_F(LayerOptionsTest, BoxesAreShownScaledAndStoredInTheirUnits)
{
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
    // The stored numbers are chosen to show each scale on the way in: 12e-6 m2 times 1e6 gives 12,
    // 0.04 m times 1000 gives 40, and the fraction 0.25 times 100 gives 25.
    layer.MechFastener.MeFaArea = 12e-6;
    layer.MechFastener.MeFad1 = 0.04;
    // The enabled state of the D1 box checked below depends on this flag, so it is set here and
    // not left to the default.
    layer.MechFastener.MeFaTotalypenetrate = false;
    layer.InvertedRoof.IvRfDrainage = 0.25;
    auto d = Open(layer, Env::evtp_roof);
    EXPECT_EQ(d->enFastArea->text(), QStringLiteral("12"));
    EXPECT_EQ(d->enFastD1->text(), QStringLiteral("40"));
    EXPECT_EQ(d->enDrainage->text(), QStringLiteral("25"));
    EXPECT_TRUE(d->enFastD1->isEnabled()) << "the fastener does not cross the whole insulation";

    // 60 mm -> 0.06 m, 20 mm2 -> 20e-6 m2, 50 % -> 0.5.
    Type(d->enFastD1, QStringLiteral("60"));
    Type(d->enFastArea, QStringLiteral("20"));
    Type(d->enDrainage, QStringLiteral("50"));
    // These two boxes have no scale: 50 and 4 must come back from WriteBack() as typed.
    Type(d->enFastLambda, QStringLiteral("50"));
    Type(d->enFastNumCalc, QStringLiteral("4"));
    d->ck__IntegratedHeating->setChecked(true);
    d->rgAirVoids__AirVoids_items_2->setChecked(true);
    d->bb__Ok->click();
    // An assertion and not an expectation, because writing back from a dialog that refused OK
    // would make the checks below meaningless.
    ASSERT_EQ(d->result(), QDialog::Accepted);
    d->WriteBack(layer);
    EXPECT_DOUBLE_EQ(layer.MechFastener.MeFad1, 0.06);
    EXPECT_DOUBLE_EQ(layer.MechFastener.MeFaArea, 20e-6);
    EXPECT_DOUBLE_EQ(layer.InvertedRoof.IvRfDrainage, 0.5);
    EXPECT_DOUBLE_EQ(layer.MechFastener.MeFaLambda, 50);
    EXPECT_DOUBLE_EQ(layer.MechFastener.MeFaNumPerM2, 4);
    // No box takes a negative number, the count of the computed case
    // included; what the layer holds is shown as it stands.
    for (TNumericEdit *e :
         {d->enFastLambda, d->enFastNumCalc, d->enFastArea, d->enFastD1, d->enFastChi, d->enFastNumChi,
          d->enFastPsi, d->enFastPsiLength, d->enMassLCA, d->enAvgRain, d->enDrainage, d->enThermalLosses}) {
        // IsAccepted() is asked about a candidate text, so the check leaves the content of the box
        // alone. Testing 0 next to -1 puts the limit exactly at zero.
        EXPECT_FALSE(e->IsAccepted(QStringLiteral("-1"))) << e->objectName().toStdString();
        EXPECT_TRUE(e->IsAccepted(QStringLiteral("0"))) << e->objectName().toStdString();
        // The refusal of -1 does not come from the value range, which stays vrAll. Narrowing the
        // range instead would fail here.
        EXPECT_EQ(e->ValueRange(), TNumericEdit::vrAll) << e->objectName().toStdString();
    }
    EXPECT_TRUE(layer.OtherOptions.contains(Opt::layOptIntegratedHeating));
    EXPECT_EQ(layer.AirVoidsLevel, TMatLayerAirVoidsLevel::airVo_Circulation);
    // No fastener kind was picked in this test, so the computed kind is the preselected one. That
    // is also why the lambda and the count typed above were written.
    EXPECT_EQ(layer.MechFastener.MeFaType, TMechFastType::mfCalc);
}

// Two independent option flags in the layer become one checkable group with two radio buttons. The
// table runs through the four combinations of flags, checking the widgets after Fill() and the
// flags after WriteBack(). The flags can both be set on the way in, but at most one is set on the
// way out.
TEST_F(LayerOptionsTest, TheStructureGroup)
{
    struct Row {
        const char *name;
        bool bearing, nonBearing;
        bool group, bearingChecked, nonBearingChecked;
    };
    const Row rows[] = {
        {"neither: group off, non-bearing preselected", false, false, false, false, true},
        {"bearing", true, false, true, true, false},
        {"non-bearing", false, true, true, false, true},
        {"both: bearing wins", true, true, true, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TMatLayer layer = EditorMaterials::Layer(m.timber, 0.2);
        SetLayerOption(layer, Opt::layOptSupStruct, row.bearing);
        SetLayerOption(layer, Opt::layOptSupStructNonBearing, row.nonBearing);
        auto d = Open(layer);
        EXPECT_EQ(d->gb__Structure->isChecked(), row.group);
        EXPECT_EQ(d->rb__SupStruct->isChecked(), row.bearingChecked);
        EXPECT_EQ(d->rb__SupStructNonBearing->isChecked(), row.nonBearingChecked);
        // A checkable QGroupBox disables its children while it is unchecked, so the radio buttons
        // follow the check mark of the group.
        EXPECT_EQ(d->rb__SupStruct->isEnabled(), row.group) << "the choices only while the group is on";
        d->bb__Ok->click();
        d->WriteBack(layer);
        // A checked radio button counts only together with the group. In the "neither" row
        // non-bearing is preselected, yet the group is off, so no flag may appear. In the "both"
        // row only the bearing flag is left after OK.
        EXPECT_EQ(layer.OtherOptions.contains(Opt::layOptSupStruct), row.bearingChecked && row.group);
        EXPECT_EQ(layer.OtherOptions.contains(Opt::layOptSupStructNonBearing),
                  row.nonBearingChecked && row.group);
    }
    // With the group unchecked OK clears both options.
    TMatLayer layer = EditorMaterials::Layer(m.timber, 0.2);
    layer.OtherOptions.include(Opt::layOptSupStruct);
    // This option does not belong to the group and its check box is hidden outside an LCA mode. It
    // is set to prove that writing the group back leaves its neighbours in the set alone.
    layer.OtherOptions.include(Opt::layOptNotRenewed);
    auto d = Open(layer);
    // The radio buttons are not touched, so the check mark of the group alone must clear the flag.
    d->gb__Structure->setChecked(false);
    d->bb__Ok->click();
    d->WriteBack(layer);
    EXPECT_FALSE(layer.OtherOptions.contains(Opt::layOptSupStruct));
    EXPECT_FALSE(layer.OtherOptions.contains(Opt::layOptSupStructNonBearing));
    EXPECT_TRUE(layer.OtherOptions.contains(Opt::layOptNotRenewed)) << "the others stay";
}

// The page needs two things at once, a roof as the parent and an insulation as the material. Each
// refused row breaks just one of them: the board has the right parent, while the wall and the
// floor have the right material.
TEST_F(LayerOptionsTest, TheInvertedRoofPageOnlyForARoofInsulation)
{
    struct Row {
        const char *name;
        Env env;
        TMaterial *material;
        bool offered;
    };
    const Row rows[] = {{"roof insulation", Env::evtp_roof, m.wool, true},
                        {"roof board", Env::evtp_roof, m.board, false},
                        {"wall insulation", Env::evtp_wall, m.wool, false},
                        {"floor insulation", Env::evtp_floor, m.wool, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TMatLayer layer = EditorMaterials::Layer(row.material, 0.1);
        // The order is correction on, average rain, own f*x values on, drainage, thermal losses,
        // as the checks after WriteBack() show. None of the values is zero or false, so a lost one
        // is noticed.
        layer.InvertedRoof = {true, 2.5, true, 0.3, 0.05};
        auto d = Open(layer, row.env);
        EXPECT_EQ(d->InvertedRoofOffered(), row.offered);
        // Hiding a tab leaves its page in the QTabWidget, so indexOf() still finds it and the
        // question is whether the tab is visible.
        EXPECT_EQ(d->pcInfo->isTabVisible(d->pcInfo->indexOf(d->ts__InvertedRoof)), row.offered);
        // The panel follows the values of the layer even when its page is not offered, since
        // Fill() sets the widgets in both cases.
        EXPECT_TRUE(d->paInvRoofFx->isEnabled());
        d->bb__Ok->click();
        d->WriteBack(layer);
        // Offered or not, the values pass through unchanged.
        EXPECT_TRUE(layer.InvertedRoof.IvRfIsCorrection);
        EXPECT_DOUBLE_EQ(layer.InvertedRoof.IvRfAvgRain, 2.5);
        EXPECT_TRUE(layer.InvertedRoof.IvRfCalcfx);
        // The fraction makes a round trip through a percent box: 0.3 is shown as 30 and divided by
        // 100 again, also while the page is hidden.
        EXPECT_DOUBLE_EQ(layer.InvertedRoof.IvRfDrainage, 0.3);
        EXPECT_DOUBLE_EQ(layer.InvertedRoof.IvRfThermalLosses, 0.05);
    }
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.1);
    auto d = Open(layer, Env::evtp_roof);
    // The panel is enabled only if the correction group is checked and "other" is selected. The
    // steps below go through this: neither, group alone, both, then back to the fixed case.
    EXPECT_FALSE(d->paInvRoofFx->isEnabled());
    d->gb__InvertedRoofCorrection->setChecked(true);
    EXPECT_FALSE(d->paInvRoofFx->isEnabled()) << "the fixed case f*x = 0.04";
    d->rb__InvRoofOther->setChecked(true);
    EXPECT_TRUE(d->paInvRoofFx->isEnabled());
    d->rb__InvRoofFixed->setChecked(true);
    EXPECT_FALSE(d->paInvRoofFx->isEnabled());
}

// The kinds share fields in the layer, such as the count and the product, but each has its own
// boxes in the dialog. WriteBack() must therefore take the boxes of the selected kind only, or a
// sheet that was merely visited would overwrite the shared fields.
TEST_F(LayerOptionsTest, OnlyTheFastenerKindChosenLastIsWritten)
{
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
    // A reference into the layer, so the checks after WriteBack() read the new values through it.
    TMatLayerMechFastener &f = layer.MechFastener;
    f.MeFaType = TMechFastType::mfChi;
    f.MeFaChi = 0.004;
    f.MeFaNumPerM2 = 6;
    f.MeFaProduct = QStringLiteral("ACME 8");
    f.MeFaPsi = 0.01;
    f.meFaPsiLength = 3;
    f.MeFaLambda = 50;
    auto d = Open(layer);
    EXPECT_TRUE(d->rbFastChi->isChecked());
    EXPECT_EQ(d->pcFasteners->ActivePage(), d->tsFastChi);
    // The shared product and count are also filled into the sheets of the kinds that are not
    // selected, so switching the kind starts from what the layer holds.
    EXPECT_EQ(d->edFastProductPsi->text(), QStringLiteral("ACME 8"));
    EXPECT_EQ(d->enFastNumCalc->text(), QStringLiteral("6"));

    // chi -> computed -> chi keeps the chi values until OK.
    d->rb__FastCalc->setChecked(true);
    EXPECT_EQ(d->pcFasteners->ActivePage(), d->tsFastCalc);
    // Typed only to be dropped: 9 and 15 belong to the computed sheet, and the chi sheet is
    // selected again before OK.
    Type(d->enFastNumCalc, QStringLiteral("9"));
    Type(d->enFastLambda, QStringLiteral("15"));
    d->rbFastChi->setChecked(true);
    EXPECT_EQ(d->pcFasteners->ActivePage(), d->tsFastChi);
    EXPECT_EQ(d->enFastChi->text(), QStringLiteral("0.004"));
    Type(d->enFastChi, QStringLiteral("0.006"));
    d->edFastProductPsi->setText(QStringLiteral("not written"));
    d->bb__Ok->click();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    d->WriteBack(layer);
    EXPECT_EQ(f.MeFaType, TMechFastType::mfChi);
    EXPECT_DOUBLE_EQ(f.MeFaChi, 0.006);
    // The box of the chi sheet was filled with 6 and never touched. A 9 here would mean that the
    // count came from the computed sheet.
    EXPECT_DOUBLE_EQ(f.MeFaNumPerM2, 6) << "the chi sheet's count";
    EXPECT_EQ(f.MeFaProduct, QStringLiteral("ACME 8"));
    EXPECT_DOUBLE_EQ(f.MeFaLambda, 50) << "the computed kind was not chosen last";
    EXPECT_DOUBLE_EQ(f.MeFaPsi, 0.01);
}

// The product text ends up in a construction string, where some characters would be read as
// separators. The check runs on OK and looks only at the product of the selected kind.
TEST_F(LayerOptionsTest, AProductTheConstructionCannotCarryIsRefused)
{
    // An opening bracket, a comma, a slash, a hyphen and spaces are all allowed; of the round
    // brackets only the closing one is refused.
    EXPECT_TRUE(IsValidFastenerProduct(QStringLiteral("ACME 8 mm, 20/m2 - inox (A4")));
    for (const char *bad : {"A|B", "A)B", "A;B", "A]B", "A^B"})
        EXPECT_FALSE(IsValidFastenerProduct(QString::fromLatin1(bad))) << bad;

    for (bool chi : {true, false}) {
        SCOPED_TRACE(chi ? "chi" : "psi");
        // The fake prompts belong to the fixture and outlive a pass of the loop, so they are
        // emptied for the count of exactly one message to hold in the second pass too.
        prompts.Prompts.clear();
        TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
        auto d = Open(layer);
        (chi ? d->rbFastChi : d->rbFastPsi)->setChecked(true);
        QLineEdit *mine = chi ? d->edFastProductChi : d->edFastProductPsi;
        QLineEdit *other = chi ? d->edFastProductPsi : d->edFastProductChi;
        mine->setText(QStringLiteral("ACME;8"));
        other->setText(QStringLiteral("fine"));
        d->activateWindow();
        d->bb__Ok->click();
        // A refused OK has to leave the dialog open, give one message, bring the fastener page to
        // the front and put the focus in the box at fault.
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(prompts.Prompts.size(), 1);
        EXPECT_EQ(prompts.Prompts[0].Text,
                  QString::fromUtf8(
                      "La marque/modèle des fixations ne peut pas contenir les caractères | ) ; ] ^"));
        EXPECT_EQ(d->pcInfo->currentWidget(), d->ts__MechFasteners);
        EXPECT_EQ(d->focusWidget(), mine);

        // The other kind's product is not written back: it does not matter.
        mine->setText(QStringLiteral("fine"));
        other->setText(QStringLiteral("A|B"));
        // The same dialog is used again, which shows that a refusal leaves nothing behind that
        // would block a later OK.
        d->bb__Ok->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        d->WriteBack(layer);
        EXPECT_EQ(layer.MechFastener.MeFaProduct, QStringLiteral("fine"));
    }
    // The computed kind has no product.
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
    auto d = Open(layer);
    d->edFastProductChi->setText(QStringLiteral("A|B"));
    d->bb__Ok->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// Two conditions are chained here: the check box for the own mass needs "not in the U-value", and
// the mass box needs both to be checked.
TEST_F(LayerOptionsTest, TheOwnMassOfAnLCAOnlyLayer)
{
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
    layer.OtherOptions.include(Opt::layOptNotInUValue);
    layer.massLCA = 12.5;
    auto d = Open(layer);
    // The test sets only a mass, 12.5, so the check mark is derived from that value.
    EXPECT_TRUE(d->ck__MassLCA->isChecked());
    EXPECT_TRUE(d->enMassLCA->isEnabled());
    d->ck__NotInUValue->setChecked(false);
    EXPECT_FALSE(d->ck__MassLCA->isEnabled());
    EXPECT_FALSE(d->enMassLCA->isEnabled());
    d->ck__NotInUValue->setChecked(true);
    // The mass box comes back by itself, so disabling the own-mass check box had not cleared its
    // check mark.
    EXPECT_TRUE(d->enMassLCA->isEnabled());
    // Unchecked, the own mass is 0 whatever the box shows.
    d->ck__MassLCA->setChecked(false);
    EXPECT_FALSE(d->enMassLCA->isEnabled());
    d->bb__Ok->click();
    d->WriteBack(layer);
    EXPECT_EQ(layer.massLCA, 0);
    EXPECT_TRUE(layer.OtherOptions.contains(Opt::layOptNotInUValue));

    layer.OtherOptions.exclude(Opt::layOptNotInUValue);
    layer.massLCA = 3;
    auto e = Open(layer);
    // The layer holds a mass of 3, but a mass alone does not unlock the boxes without the option.
    EXPECT_FALSE(e->ck__MassLCA->isEnabled()) << "only for an LCA-only layer";
    EXPECT_FALSE(e->enMassLCA->isEnabled());
}

TEST_F(LayerOptionsTest, OutsideAnLCAModeTheLCAPageShowsTheStructureGroupOnly)
{
    TMatLayer layer = EditorMaterials::Layer(m.timber, 0.2);
    auto d = Open(layer);
    EXPECT_TRUE(d->pcInfo->isTabVisible(d->pcInfo->indexOf(d->ts__LCAOptions)));
    // isVisibleTo() asks whether the widget would be seen if the page were. isVisible() would be
    // false for everything on a page that is not the current one and would prove nothing.
    EXPECT_FALSE(d->ck__NotRenewed->isVisibleTo(d->ts__LCAOptions));
    EXPECT_FALSE(d->ck__NotInUValue->isVisibleTo(d->ts__LCAOptions));
    EXPECT_FALSE(d->paMassLCA->isVisibleTo(d->ts__LCAOptions));
    EXPECT_TRUE(d->gb__Structure->isVisibleTo(d->ts__LCAOptions));
    EXPECT_EQ(d->pcInfo->currentIndex(), 0) << "the first page on show";
}

class LayerOptionsLCATest : public TormeliTestModule
{
};

// The dialog is not told the mode by any argument, so the project in modECO has to exist before
// Fill() is called. The dialog is never shown; isVisibleTo() works without that.
TEST_F(LayerOptionsLCATest, InAnLCAModeTheLCAOptionsAreShown)
{
    MakeModule(false);
    TPirdProject *p = dm->NewProject(0);
    ASSERT_NE(p, nullptr);
    p->Mode = TPirdMode::modECO;
    EditorMaterials m;
    TfmEditConstructionLayerOptions d;
    d.Fill(EditorMaterials::Layer(m.timber, 0.2), TParentEnveloppeType::evtp_wall);
    for (QWidget *w :
         {static_cast<QWidget *>(d.ck__NotRenewed), static_cast<QWidget *>(d.ck__NotInUValue), d.paMassLCA})
        EXPECT_TRUE(w->isVisibleTo(d.ts__LCAOptions)) << w->objectName().toStdString();
}

TEST_F(LayerOptionsTest, CancelLeavesTheLayerAsItWas)
{
    TMatLayer layer = EditorMaterials::Layer(m.wool, 0.2);
    const TMatLayer before = layer;
    // EditLayerOptions() blocks in its own event loop, so the click has to be queued before the
    // call. The zero timer fires once that loop runs, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfmEditConstructionLayerOptions *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // A real change is made first, so that Cancel has something to throw away.
        d->ck__IntegratedHeating->setChecked(true);
        d->bb__Cancel->click();
    });
    EXPECT_FALSE(EditLayerOptions(nullptr, layer, Env::evtp_wall));
    EXPECT_TRUE(SameLayer(layer, before));
    // The same change ended with OK. It proves that the check box does reach the layer, without
    // which the cancel half would pass for the wrong reason.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfmEditConstructionLayerOptions *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->ck__IntegratedHeating->setChecked(true);
        d->bb__Ok->click();
    });
    EXPECT_TRUE(EditLayerOptions(nullptr, layer, Env::evtp_wall));
    EXPECT_TRUE(layer.OtherOptions.contains(Opt::layOptIntegratedHeating));
}

} // namespace
