// The hygrothermal calculation options dialog: the copy it edits, the
// monthly tables, and what its flags hide and lock.

#include "support/FakeUserPrompts.h"
#include "support/TormeliTestModule.h"
#include "support/TypedCell.h"

#include "ui/editing/PageUtils.h"
#include "ui/editing/PirdOptionsDialog.h"

#include "common/widgets/NumericEdit.h"
#include "materials/Mathematique.h"
#include "project/Meteos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace
{
using Opt = TPirdcalcOptOpt;

// Gives each test a loaded climate list and a record with constant interior values, 20 for the
// temperature and 0.5 for the humidity, filled from the first station. The default locale is
// switched for the test and put back afterwards.
class PirdOptionsDialogTest : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        // Fixes the decimal point in the cell texts, such as "80.0", whatever the machine's
        // locale.
        QLocale::setDefault(QLocale::c());
        MakeModule(true);
        QStringList comments;
        dm->LoadMeteos(comments);
        // GetMeteo(0) below needs an entry. A fatal failure in SetUp also keeps the test body from
        // running.
        ASSERT_GT(dm->MeteoList()->count(), 0);
        Station = dm->MeteoList()->GetMeteo(0);
        Options.TiConst = 20;
        Options.HriType = TPirdHrType::pirdHT_Constant;
        Options.HriConst = 0.5;
        Options.OwnerEnvAgainst = TPirdAgainst::pag_others;
        Station->FillPirdOptions(Options);
    }
    void TearDown() override
    {
        TormeliTestModule::TearDown();
        QLocale::setDefault(FSaved);
    }

    // Runs the dialog; act works on it while it is shown, then closes it.
    static void WhileShown(std::function<void(TfmPirdOptions &)> act)
    {
        // The zero timer fires only once an event loop runs, here the one of the modal dialog.
        // WhileShown must therefore be called before the call that opens the dialog. The lambda
        // holds its own copy of act, since WhileShown has returned by then.
        QTimer::singleShot(0, [act] {
            auto *form = qobject_cast<TfmPirdOptions *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            // The modal call returns only when the dialog closes, so each act has to end with
            // accept() or reject().
            act(*form);
        });
    }

    TMeteo *Station = nullptr;
    TPirdCalcOptions Options;

  private:
    // Initialised when the fixture is constructed, before SetUp changes the default, so it holds
    // the locale to restore.
    QLocale FSaved;
};

// Reads the item's text and not what is painted, so it works on hidden columns and on a dialog
// that is not shown. The item must exist, as the pointer is used unchecked.
QString Cell(QTableWidget *t, int row, int column)
{
    return t->item(row, column)->text();
}
} // namespace

// Makes the same edits twice, first rejected and then accepted, so the only difference between the
// two outcomes is how the dialog is closed. A third run covers the variant without a name.
TEST_F(PirdOptionsDialogTest, CancelLeavesTheRecordAndOkTakesTheCopy)
{
    const TPirdCalcOptions before = Options;
    WhileShown([](TfmPirdOptions &f) {
        f.rbNormSIA->click();
        f.enTIConst->setText(QStringLiteral("18"));
        f.edName->setText(QStringLiteral("changed"));
        f.reject();
    });
    QString name = QStringLiteral("Situation");
    EXPECT_FALSE(EditPirdCalcOptions(Options, QStringLiteral("Nom"), name));
    EXPECT_TRUE(SameCalcOptions(Options, before));
    // Checked directly, so the result does not hang on which fields SameCalcOptions compares.
    EXPECT_EQ(Options.NormForCalc, before.NormForCalc);
    EXPECT_EQ(name, QStringLiteral("Situation"));

    WhileShown([](TfmPirdOptions &f) {
        EXPECT_FALSE(f.paTopName->isHidden());
        EXPECT_EQ(f.laTitle->text(), QStringLiteral("Nom"));
        // Still the old name, though "changed" was typed into the dialog rejected before: each
        // call starts again from the caller's values.
        EXPECT_EQ(f.edName->text(), QStringLiteral("Situation"));
        f.rbNormSIA->click();
        f.enTIConst->setText(QStringLiteral("18"));
        f.edName->setText(QStringLiteral("Cave"));
        f.accept();
    });
    EXPECT_TRUE(EditPirdCalcOptions(Options, QStringLiteral("Nom"), name));
    EXPECT_EQ(Options.NormForCalc, TPirdNorm::pirdnorm_SIA);
    EXPECT_EQ(Options.TiConst, 18);
    EXPECT_EQ(name, QStringLiteral("Cave"));

    WhileShown([](TfmPirdOptions &f) {
        // The variant without a name hides the whole name panel, where the call above showed it
        // with its title.
        EXPECT_TRUE(f.paTopName->isHidden());
        f.accept();
    });
    EXPECT_TRUE(EditPirdCalcOptionsNoName(Options));
}

// No WhileShown is set up, because the exception has to come before any modal loop starts. If the
// dialog did open, nothing here would close it.
TEST_F(PirdOptionsDialogTest, WithoutClimateStationsTheDialogDoesNotOpen)
{
    dm->MeteoList()->clear();
    try {
        EditPirdCalcOptionsNoName(Options);
        // Reached only when the call returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const EAppError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to find a climate file"));
    }
    Options.meteo = nullptr;
}

// A month's value is refused as a number field refuses it: a humidity
// outside 0 to 100 % or a text that is no number leaves the stored value
// and the cell as they were, and the user is told the range.
TEST_F(PirdOptionsDialogTest, AMonthsValueOutsideItsRangeIsRefusedWithTheRange)
{
    // The custom types bring out the columns to type in, as the check on colHRel further down
    // confirms for the humidity.
    Options.HreType = TPirdHrType::pirdHT_varCustom;
    Options.TeType = TPirdTempType::pirdTT_varCustom;
    // The monthly arrays count from 1 and the table rows from 0, so HreCust[1] is row 0. Humidity
    // is stored as a fraction and shown as a percentage: 0.8 reads "80.0".
    Options.HreCust[1] = 0.8;
    Options.HreCust[2] = 0.75;
    Options.TeCustMth[3] = 2;
    // Collects the error messages so they can be compared at the end, and no message box waits for
    // an answer.
    FakeUserPrompts prompts;
    TfmPirdOptions f;
    f.SetOptions(Options);
    QTableWidget *t = f.ta__Exterior;
    EXPECT_FALSE(t->isColumnHidden(TfmPirdOptions::colHRel));
    // Types as a user would, through the cell's editor. The helper has to return true for refused
    // values too: the typing itself succeeds, and the refusal shows in the stored value and the
    // prompts.
    const auto type = [t](int row, int column, const char *text) {
        EXPECT_TRUE(TypeIntoNumberCell(*t, t->model()->index(row, column), QString::fromLatin1(text)));
    };
    type(0, TfmPirdOptions::colHRel, "120");
    EXPECT_EQ(f.Options().HreCust[1], 0.8);
    // The cell must fall back to the stored 0.8 and not keep the refused "120".
    EXPECT_EQ(Cell(t, 0, TfmPirdOptions::colHRel), QStringLiteral("80.0"));
    type(1, TfmPirdOptions::colHRel, "-5");
    EXPECT_EQ(f.Options().HreCust[2], 0.75);
    type(2, TfmPirdOptions::colTemp, "abc");
    // A text that is no number must not be read as 0, which would lie within the range and
    // overwrite the 2.
    EXPECT_EQ(f.Options().TeCustMth[3], 2);
    EXPECT_EQ(Cell(t, 2, TfmPirdOptions::colTemp), QStringLiteral("2.0"));
    type(2, TfmPirdOptions::colTemp, "-300");
    EXPECT_EQ(f.Options().TeCustMth[3], 2);
    // One message for each refused entry, in the order typed. The text that is no number gets the
    // same wording as the values out of range, and each column names its own limits.
    EXPECT_EQ(
        prompts.Texts(mtError),
        (QStringList{QStringLiteral("La valeur « 120 » est refusée.\nEntrez un nombre de 0 à 100."),
                     QStringLiteral("La valeur « -5 » est refusée.\nEntrez un nombre de 0 à 100."),
                     QStringLiteral("La valeur « abc » est refusée.\nEntrez un nombre de -60 à 60."),
                     QStringLiteral("La valeur « -300 » est refusée.\nEntrez un nombre de -60 à 60.")}));

    type(2, TfmPirdOptions::colHRel, "65");
    // The typed 65 is divided by 100 on its way to storage, hence the comparison with a tolerance
    // for rounding.
    EXPECT_DOUBLE_EQ(f.Options().HreCust[3], 0.65);
    // The comma is accepted as decimal separator although the default locale is C, and the value
    // is stored as -3.5.
    type(2, TfmPirdOptions::colTemp, "-3,5");
    EXPECT_EQ(f.Options().TeCustMth[3], -3.5);
    // Still the four from before, so the two accepted values prompted nothing.
    EXPECT_EQ(prompts.Texts(mtError).size(), 4);
    // The calculated values follow the custom ones.
    EXPECT_EQ(Cell(t, 2, TfmPirdOptions::colTempCalc), QStringLiteral("-3.5"));
    EXPECT_EQ(Cell(t, 2, TfmPirdOptions::colHRelCalc), QStringLiteral("65.0"));
    EXPECT_EQ(f.ta__Exterior->rowCount(), 12);
    // The first row is month 1, labelled through the ident "Month1", which confirms the offset of
    // one between rows and months.
    EXPECT_EQ(Cell(f.ta__Interior, 0, TfmPirdOptions::colMonth), Tr(QStringLiteral("Month1"), QString()));
}

// A month's temperature a file holds outside the range is shown as it
// stands, in red, its tooltip saying so, until another is typed.
TEST_F(PirdOptionsDialogTest, AMonthsValueStoredOutsideItsRangeIsNamedInItsCell)
{
    Options.TeType = TPirdTempType::pirdTT_varCustom;
    // Month 4 is row 3 of the table. SetOptions has to take the value in without clamping or
    // refusing it, unlike the same value typed by hand.
    Options.TeCustMth[4] = -300;
    TfmPirdOptions f;
    f.SetOptions(Options);
    QTableWidgetItem *stored = f.ta__Exterior->item(3, TfmPirdOptions::colTemp);
    // The next month keeps an ordinary value and serves as the reference for colour and tooltip,
    // so no particular colour is written into the test.
    QTableWidgetItem *other = f.ta__Exterior->item(4, TfmPirdOptions::colTemp);
    EXPECT_EQ(stored->text(), QStringLiteral("-300.0"));
    EXPECT_TRUE(stored->toolTip().startsWith(
        QString::fromUtf8("La valeur enregistrée « -300 °C » est hors de la plage")))
        << stored->toolTip().toStdString();
    EXPECT_TRUE(stored->toolTip().endsWith(QStringLiteral("Entrez un nombre de -60 à 60.")));
    EXPECT_NE(stored->foreground(), other->foreground());
    EXPECT_TRUE(other->toolTip().isEmpty());
    // Showing the value must not correct it: the dialog's copy still holds what was loaded.
    EXPECT_EQ(f.Options().TeCustMth[4], -300);

    // A value within -60 to 60 is stored and also takes away the warning colour and the tooltip,
    // so the cell looks like its neighbour again.
    stored->setText(QStringLiteral("-12"));
    EXPECT_EQ(f.Options().TeCustMth[4], -12);
    EXPECT_TRUE(stored->toolTip().isEmpty());
    EXPECT_EQ(stored->foreground(), other->foreground());
}

// Recomputes the shown values from the station for all twelve months, once for each norm version,
// and compares them as formatted texts. It also checks that the absolute humidity column stays
// hidden until a double click.
TEST_F(PirdOptionsDialogTest, AbsoluteHumidityByNormVersion)
{
    for (TPirdNormVersion version : {TPirdNormVersion::unVerOld, TPirdNormVersion::unVer2014}) {
        SCOPED_TRACE(int(version));
        // Set before SetOptions, because the dialog works on its own copy and would not see a
        // later change to the record.
        Options.NormVersion = version;
        TfmPirdOptions f;
        f.SetOptions(Options);
        // Picks the variant of VapourDensity that goes with the version. If the dialog kept one
        // variant for both, one pass of the loop would differ wherever the two results differ by
        // two decimals.
        const bool firstSet = version == TPirdNormVersion::unVer2014;
        for (int m = 1; m <= 12; ++m) {
            const double te = Station->GetPirdTe(Options, m, false);
            const double hre = Station->GetPirdHre(Options, m);
            // Row m - 1 holds month m. The density is multiplied by 1000 and shown with two
            // decimals, while the interior temperature below has one.
            EXPECT_EQ(Cell(f.ta__Exterior, m - 1, TfmPirdOptions::colHAbsCalc),
                      QLocale().toString(1000 * VapourDensity(firstSet, te, hre), 'f', 2));
            EXPECT_EQ(Cell(f.ta__Interior, m - 1, TfmPirdOptions::colTempCalc),
                      QLocale().toString(Station->GetPirdTi(Options, m), 'f', 1));
        }
        EXPECT_TRUE(f.ta__Exterior->isColumnHidden(TfmPirdOptions::colHAbsCalc));
        // The cell checks above read items and need no window. The double click is sent to a
        // dialog that is on screen.
        f.show();
        // Item views receive their mouse events on the viewport, so the click goes there and not
        // to the table itself.
        QTest::mouseDClick(f.ta__Exterior->viewport(), Qt::LeftButton);
        EXPECT_FALSE(f.ta__Exterior->isColumnHidden(TfmPirdOptions::colHAbsCalc));
    }
}

// Runs a table of flag sets against what the dialog shows and enables. Each row is a full
// expectation, so a flag that also affects a control it should leave alone is noticed.
TEST_F(PirdOptionsDialogTest, FlagsHideAndLock)
{
    // The rows are filled by position, so the order of the eleven bools is part of the table. A
    // field added or moved here shifts the meaning of every row.
    struct Row {
        const char *Name;
        QList<Opt> Flags;
        TPirdAgainst Against;
        // Expected: env type shown, situation shown, norm usable, env type
        // usable, situation usable, depth usable, climate usable, interior
        // box usable, interior values usable, exterior box usable, exterior
        // values usable.
        bool EnvShown, AgainstShown, Norm, Env, Against_, Depth, Climate, MInt, Ti, MExt, Te;
    };
    using A = TPirdAgainst;
    // Depth is true only for pag_Earth, and stays so when the situation is locked. An overridable
    // side needs its overriden flag before its values are usable. Read only alone leaves the outer
    // boxes enabled, but together with the interior overridable flag it disables that box too, so
    // the override cannot be switched.
    const Row rows[] = {
        {"none", {}, A::pag_others, true, true, true, true, true, false, true, true, true, true, true},
        {"read only",
         {Opt::pirdOOpt_readonly},
         A::pag_others,
         true,
         true,
         false,
         false,
         false,
         false,
         false,
         true,
         false,
         true,
         false},
        {"hide type",
         {Opt::pirdOOpt_hideEnvType},
         A::pag_others,
         false,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"hide situation",
         {Opt::pirdOOpt_hideEnvAgainst},
         A::pag_others,
         true,
         false,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"lock type",
         {Opt::pirdOOpt_lockEnvType},
         A::pag_others,
         true,
         true,
         true,
         false,
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"lock situation",
         {Opt::pirdOOpt_lockEnvAgainst},
         A::pag_Earth,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         true,
         false},
        {"lock norm",
         {Opt::pirdOOpt_lockNorm},
         A::pag_others,
         true,
         true,
         false,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"lock climate",
         {Opt::pirdOOpt_lockMeteo},
         A::pag_others,
         true,
         true,
         true,
         true,
         true,
         false,
         false,
         true,
         true,
         true,
         true},
        {"interior overridable",
         {Opt::pirdOOpt_InternalOverridable},
         A::pag_others,
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         false,
         true,
         true},
        {"interior overriden",
         {Opt::pirdOOpt_InternalOverridable, Opt::pirdOOpt_InternalOverriden},
         A::pag_others,
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"read only overridable",
         {Opt::pirdOOpt_readonly, Opt::pirdOOpt_InternalOverridable},
         A::pag_others,
         true,
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         false},
        {"exterior overridable",
         {Opt::pirdOOpt_ExternalOverridable},
         A::pag_others,
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         false},
        {"exterior overriden",
         {Opt::pirdOOpt_ExternalOverridable, Opt::pirdOOpt_ExternalOverriden},
         A::pag_others,
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         true},
        {"exterior overridable outside",
         {Opt::pirdOOpt_ExternalOverridable, Opt::pirdOOpt_ExternalOverriden},
         A::pag_ext,
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         false,
         false},
        // Against the exterior or the ground the station gives the exterior.
        {"outside", {}, A::pag_ext, true, true, true, true, true, false, true, true, true, true, false},
        {"ground", {}, A::pag_Earth, true, true, true, true, true, true, true, true, true, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        // A fresh copy for each row, so flags inserted for one do not carry over into the next.
        TPirdCalcOptions o = Options;
        for (Opt f : r.Flags)
            o.options.insert(f);
        o.OwnerEnvAgainst = r.Against;
        TfmPirdOptions f;
        f.SetOptions(o);
        // The dialog is never shown in this test, so isVisible() would be false for every child.
        // isHidden() is true only for a widget that was itself hidden.
        EXPECT_EQ(!f.rgEnvType->isHidden(), r.EnvShown);
        EXPECT_EQ(!f.gb__PirdAgainst->isHidden(), r.AgainstShown);
        // One expectation covers the norm button and the version combo, which have to be locked
        // together. The station and the altitude share Climate in the same way.
        EXPECT_EQ(f.rbNormISO->isEnabled(), r.Norm);
        EXPECT_EQ(f.cb__PirdNormVersion->isEnabled(), r.Norm);
        EXPECT_EQ(f.rgEnvType->isEnabled(), r.Env);
        EXPECT_EQ(f.rg__against_others->isEnabled(), r.Against_);
        EXPECT_EQ(f.enDepthEnv->isEnabled(), r.Depth);
        EXPECT_EQ(f.cbStation->isEnabled(), r.Climate);
        EXPECT_EQ(f.enAltitude->isEnabled(), r.Climate);
        EXPECT_EQ(f.gbMInt->isEnabled(), r.MInt);
        EXPECT_EQ(f.gbTi->isEnabled(), r.Ti);
        EXPECT_EQ(f.gbMExt->isEnabled(), r.MExt);
        EXPECT_EQ(f.gbTe->isEnabled(), r.Te);
        // A constant's edit only beside its checked choice.
        EXPECT_EQ(f.enTIConst->isEnabled(), r.Ti);
        // The interior temperature is constant in all rows, so the edit of the unchosen variation
        // stays locked even where the box around it is usable.
        EXPECT_FALSE(f.en__TiVarDelta->isEnabled());
        // The tables always show what the calculation uses.
        EXPECT_FALSE(f.ta__Interior->isColumnHidden(TfmPirdOptions::colTempCalc));
        // Checked for every flag set, read only included: locking the inputs must not empty the
        // calculated column.
        EXPECT_FALSE(Cell(f.ta__Interior, 0, TfmPirdOptions::colTempCalc).isEmpty());
    }
}

// Only the overridable flag is set at the start, so the interior box can be checked but is not.
// The exterior has no such flag and its box must not offer a check mark at all.
TEST_F(PirdOptionsDialogTest, OverridingBoxesSetTheirFlag)
{
    Options.options.insert(Opt::pirdOOpt_InternalOverridable);
    TfmPirdOptions f;
    f.SetOptions(Options);
    EXPECT_TRUE(f.gbMInt->isCheckable());
    EXPECT_FALSE(f.gbMInt->isChecked());
    EXPECT_FALSE(f.gbMExt->isCheckable());
    // setChecked emits toggled like a click does, and that has to update both the flag in the
    // dialog's copy and the state of the inner box.
    f.gbMInt->setChecked(true);
    EXPECT_TRUE(f.Options().options.contains(Opt::pirdOOpt_InternalOverriden));
    EXPECT_TRUE(f.gbTi->isEnabled());
    f.gbMInt->setChecked(false);
    EXPECT_FALSE(f.Options().options.contains(Opt::pirdOOpt_InternalOverriden));
}

TEST_F(PirdOptionsDialogTest, StationAltitudeAndCountry)
{
    // Without a station the first one of the list shows, none is copied in.
    TPirdCalcOptions none = Options;
    none.meteo = nullptr;
    TfmPirdOptions f;
    f.SetOptions(none);
    // The combo's entries carry the station's id as their data, so the comparison does not depend
    // on the text shown.
    EXPECT_EQ(f.cbStation->currentData().toString(), dm->MeteoList()->GetMeteo(0)->MeteoId());
    // The entry on show is no choice yet: the copy must keep its null station until the user picks
    // one.
    EXPECT_EQ(f.Options().meteo, nullptr);

    // ISO before 2014 with a station outside RT2005: no building altitude.
    Options.NormForCalc = TPirdNorm::pirdnorm_ISO;
    Options.NormVersion = TPirdNormVersion::unVerOld;
    // The same dialog is loaded again, which has to replace the copy and refresh what is hidden.
    f.SetOptions(Options);
    EXPECT_TRUE(f.enAltitude->isHidden());
    // The altitude field must come back as soon as the norm changes, without another SetOptions.
    f.rbNormSIA->click();
    EXPECT_FALSE(f.enAltitude->isHidden());

    // Editing the altitude clears the default altitude.
    TPirdCalcOptions def = Options;
    def.DefaultAltitude = true;
    f.SetOptions(def);
    // One edit has two effects in the copy: the flag goes from true to false and BldAltitude
    // becomes 900.
    f.enAltitude->setText(QStringLiteral("900"));
    EXPECT_FALSE(f.Options().DefaultAltitude);
    EXPECT_EQ(f.Options().BldAltitude, 900);

    // A country: its first station is copied in.
    const int fr = f.cbMeteoCountry->findText(QStringLiteral("FR"));
    ASSERT_GE(fr, 0);
    f.cbMeteoCountry->setCurrentIndex(fr);
    // Sent by hand because setCurrentIndex alone does not emit activated, so the country's first
    // station would not be taken over.
    emit f.cbMeteoCountry->activated(fr);
    // Fatal on null, because the next line reads the station through this pointer.
    ASSERT_NE(f.Options().meteo, nullptr);
    EXPECT_EQ(f.Options().meteo->station(), QStringLiteral("Paris"));
    EXPECT_EQ(f.cbStation->currentText(), QStringLiteral("Paris"));
}
