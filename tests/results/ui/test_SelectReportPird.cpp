// The report selection dialog: what it opens on, when OK is offered, what
// a confirmation gives back, and the zone warning.

#include "results/ui/SelectReportPird.h"

#include "support/TormeliTestModule.h"

#include "meImpacts/LCAFormat.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace
{

using C = TReportCheck;

class SelectReportPirdTest : public TormeliTestModule
{
  protected:
    // Makes a new project through the module and keeps a plain pointer to it. The tests change
    // mode, norm and version on that project before they prepare a form, because the form takes
    // them from there.
    void SetUp() override
    {
        MakeModule(false);
        dm->NewProject(0);
        project = dm->project();
        ASSERT_NE(project, nullptr);
        // In this mode both report types can be chosen; tests that need a fixed type set another
        // mode.
        project->Mode = TPirdMode::modPHBECO;
        project->LCACalcNorm = TLCANorm::cnFreeCh;
    }

    // Gives the ticked positions as text, counted from 1 like the indicator fields of TReportOpts,
    // so row 0 of the list is "1".
    QStringList Ticked(const TfmSelectReportPird &form) const
    {
        QStringList out;
        for (int i = 0; i < form.lbIndicators->count(); ++i)
            if (form.lbIndicators->item(i)->checkState() == Qt::Checked)
                out << QString::number(i + 1);
        return out;
    }
    // Sets every row, ticked or not, so a call replaces the previous selection and does not add to
    // it.
    static void Tick(TfmSelectReportPird &form, const QList<int> &positions)
    {
        for (int i = 0; i < form.lbIndicators->count(); ++i)
            form.lbIndicators->item(i)->setCheckState(positions.contains(i + 1) ? Qt::Checked
                                                                                : Qt::Unchecked);
    }

    TPirdProject *project = nullptr;
};

} // namespace

TEST_F(SelectReportPirdTest, OpeningTicksTheStoredIndicatorsAsTheVersionAllows)
{
    TReportOpts opts;
    opts.indicator1 = 1;
    opts.indicator2 = 3;
    project->LCACalcNorm = TLCANorm::cnMinergieEco;
    // The same stored pair 1 and 3 is opened under three versions. The 2018 version keeps only the
    // first of them; the two later ones keep both.
    const struct {
        TLCACalcVersion version;
        QStringList ticked;
    } rows[] = {{TLCACalcVersion::verMECO2018, {"1"}},
                {TLCACalcVersion::verMECO2020, {"1", "3"}},
                {TLCACalcVersion::verMECO2023, {"1", "3"}}};
    for (const auto &row : rows) {
        project->LCACalcOpts.calcVersion = row.version;
        // A new form for each row, so no tick is left over from the version before.
        TfmSelectReportPird form;
        form.Prepare({C::RepLCAReport}, opts, true, 0);
        EXPECT_EQ(Ticked(form), row.ticked) << int(row.version);
        // The version limits the ticks and not the list, which keeps its four indicators.
        EXPECT_EQ(form.lbIndicators->count(), 4);
    }
}

TEST_F(SelectReportPirdTest, ReportTypeByModeAndShowType)
{
    TReportOpts opts;
    // With showType on and mode modPHBECO, the checks decide over the default: RepLCAReport gives
    // type 1 though the default is 0, RepHum gives 0 though it is 1. The modes modECO and modPHB
    // fix the type at 1 and 0 and disable the choice. With showType off the group is hidden and
    // the default type stands, even with RepLCAReport set.
    const struct {
        TPirdMode mode;
        TReportChecks checks;
        bool showType;
        int defaultType;
        int type;
        bool visible, enabled;
    } rows[] = {
        {TPirdMode::modPHBECO, {C::RepLCAReport}, true, 0, 1, true, true},
        {TPirdMode::modPHBECO, {C::RepHum}, true, 1, 0, true, true},
        {TPirdMode::modECO, {}, true, 0, 1, true, false},
        {TPirdMode::modPHB, {C::RepLCAReport}, true, 0, 0, true, false},
        {TPirdMode::modPHBECO, {C::RepLCAReport}, false, 0, 0, false, true},
        {TPirdMode::modPHB, {}, false, 1, 1, false, false},
    };
    for (const auto &row : rows) {
        project->Mode = row.mode;
        TfmSelectReportPird form;
        form.Prepare(row.checks, opts, row.showType, row.defaultType);
        // The row's index from its address; this needs row to be a reference into the array, not a
        // copy.
        const int at = int(&row - rows);
        EXPECT_EQ(form.ReportType(), row.type) << at;
        // The form is never shown, so visibility is asked relative to it.
        EXPECT_EQ(form.rg__ReportType->isVisibleTo(&form), row.visible) << at;
        EXPECT_EQ(form.rg__ReportType->isEnabled(), row.enabled) << at;
        EXPECT_EQ(form.pcOptions->currentWidget(), row.type == 1 ? form.tsOptionsLCA : form.tsOptionsUValue)
            << at;
    }
}

TEST_F(SelectReportPirdTest, OkRuleByTicksAndType)
{
    TReportOpts opts;
    TfmSelectReportPird form;
    form.Prepare({C::RepLCAReport}, opts, true, 0);
    // From no tick to all four, so both edges of the allowed range are crossed: 0 to 1 and 2 to 3.
    const QList<QList<int>> ticks = {{}, {2}, {1, 4}, {1, 2, 3}, {1, 2, 3, 4}};
    for (int type : {0, 1}) {
        (type == 0 ? form.rgReportType__ReportType_items_0 : form.rgReportType__ReportType_items_1)
            ->setChecked(true);
        for (const QList<int> &t : ticks) {
            Tick(form, t);
            // Type 0 can be confirmed with any number of ticks, type 1 only with one or two. For
            // example {1, 2, 3} leaves OK enabled for type 0 and disabled for type 1.
            const bool expected = type == 0 || t.size() == 1 || t.size() == 2;
            EXPECT_EQ(form.bb__ok->isEnabled(), expected) << type << " " << t.size();
        }
    }
}

TEST_F(SelectReportPirdTest, ConfirmationGivesTheChoice)
{
    TReportOpts start;
    // The starting pair 2 and 4 differs from the results of most rows, so values that Confirm
    // failed to write would show.
    start.indicator1 = 2;
    start.indicator2 = 4;
    start.unitType = 0;
    start.glaserDrawOpt = 7;
    const TReportChecks startChecks = {C::RepLCALenoz, C::RepConstr, C::RepHum, C::RepModOri};
    const struct {
        QList<int> ticks;
        int type;
        int ind1, ind2;
    } rows[] = {
        {{1, 3}, 1, 1, 3},
        {{2, 3, 4}, 0, 2, 4}, // the last ticked becomes the second
        {{3}, 1, 3, 3},       // one tick: both the same
        {{}, 0, 1, 1},        // building physics without indicator
    };
    for (const auto &row : rows) {
        // Confirm writes into both arguments, so each row works on fresh copies of the starting
        // values.
        TReportChecks checks = startChecks;
        TReportOpts opts = start;
        TfmSelectReportPird form;
        form.Prepare(checks, opts, true, 0);
        (row.type == 1 ? form.rgReportType__ReportType_items_1 : form.rgReportType__ReportType_items_0)
            ->setChecked(true);
        // Replaces the ticks that Prepare set from the stored indicators. With {2, 3, 4} the first
        // tick gives indicator 2 and the last gives 4; the 3 in between is dropped.
        Tick(form, row.ticks);
        form.rgImpactsUnit[2]->setChecked(true);
        form.ck__JustHumid->setChecked(false);
        form.ck__JustLCA->setChecked(true);
        form.ck__PIRDFirstPage->setChecked(true);
        form.Confirm(checks, opts);
        const int at = int(&row - rows);
        EXPECT_EQ(opts.indicator1, row.ind1) << at;
        EXPECT_EQ(opts.indicator2, row.ind2) << at;
        EXPECT_EQ(opts.unitType, 2) << at;
        // No control is touched for this field, so the 7 must come through: Confirm changes the
        // given options and does not start from new ones.
        EXPECT_EQ(opts.glaserDrawOpt, 7) << at;
        EXPECT_EQ(checks.contains(C::RepLCAReport), row.type == 1) << at;
        // Present at the start and gone after confirming, whichever type was chosen.
        EXPECT_FALSE(checks.contains(C::RepLCALenoz)) << at;
        // RepHum and RepModLCA follow the boxes set above: JustHumid off removes the first,
        // JustLCA on adds the second.
        EXPECT_FALSE(checks.contains(C::RepHum)) << at;
        EXPECT_TRUE(checks.contains(C::RepModLCA)) << at;
        EXPECT_TRUE(checks.contains(C::RepPIRDFirst)) << at;
        // RepConstr and RepModOri were in the starting set and nothing above changes them, so they
        // have to remain.
        EXPECT_TRUE(checks.contains(C::RepConstr)) << at;
        EXPECT_TRUE(checks.contains(C::RepModOri)) << at;
    }
}

TEST_F(SelectReportPirdTest, CancelChangesNothing)
{
    TReportChecks checks = {C::RepLCAReport, C::RepLCALenoz};
    TReportOpts opts;
    opts.indicator1 = 2;
    opts.indicator2 = 3;
    // Queued before the call, because SelectReportOptions returns only when the dialog closes. The
    // timer fires inside the dialog's own event loop, looks for the visible form and acts as the
    // user.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TfmSelectReportPird *>(w); f && f->isVisible()) {
                // Changes a tick first, so that there is something for Cancel to discard.
                f->lbIndicators->item(0)->setCheckState(Qt::Checked);
                QTest::mouseClick(f->bb__Cancel, Qt::LeftButton);
            }
    });
    EXPECT_FALSE(TfmSelectReportPird::SelectReportOptions(checks, opts, true, 0));
    EXPECT_EQ(checks, (TReportChecks{C::RepLCAReport, C::RepLCALenoz}));
    EXPECT_EQ(opts.indicator1, 2);
    EXPECT_EQ(opts.indicator2, 3);

    // The first timer fired only once, so the second dialog needs its own.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TfmSelectReportPird *>(w); f && f->isVisible())
                QTest::mouseClick(f->bb__ok, Qt::LeftButton);
    });
    EXPECT_TRUE(TfmSelectReportPird::SelectReportOptions(checks, opts, true, 0));
    // Confirming without any change still drops RepLCALenoz, while the report type and the stored
    // indicators stay.
    EXPECT_EQ(checks, TReportChecks{C::RepLCAReport});
    EXPECT_EQ(opts.indicator2, 3);
}

TEST_F(SelectReportPirdTest, ZoneWarningOnlyWhenItApplies)
{
    project->LCACalcNorm = TLCANorm::cnMinergieEco;
    project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
    QString normName;
    GetNormDisplayName(TLCANorm::cnMinergieEco, normName);
    {
        TfmSelectReportPird form;
        // Without floor area in a zone outside the norm there is nothing to warn about.
        form.Prepare({}, TReportOpts(), true, 0);
        EXPECT_TRUE(form.laWarningZones->isHidden());
    }
    project->setCatFloorArea(10, 200); // a zone Minergie-ECO does not count
    // The warning appears in both cases but with a different sentence: with all zones counted it
    // is WarningZonesNotValid, otherwise WarningNotAllZones.
    for (bool allZones : {true, false}) {
        project->LCACalcOpts.useAllZones = allZones;
        TfmSelectReportPird form;
        form.Prepare({}, TReportOpts(), true, 0);
        EXPECT_FALSE(form.laWarningZones->isHidden()) << allZones;
        const QString text = form.laWarningZones->text();
        // Compared without regard to case, so a marker left in another spelling is found too.
        EXPECT_FALSE(text.contains(QStringLiteral("*calcnorm*"), Qt::CaseInsensitive)) << qPrintable(text);
        // The dictionary's sentence with the norm's name in place of its one
        // marker.
        QString expected = dm->Translate(allZones ? QStringLiteral("WarningZonesNotValid")
                                                  : QStringLiteral("WarningNotAllZones"),
                                         QString());
        // Makes sure the sentence really has a marker. Without one the comparison below would pass
        // even if the name were never put in.
        ASSERT_EQ(expected.count(QStringLiteral("*calcnorm*")), 1);
        expected.replace(QStringLiteral("*calcnorm*"), normName);
        EXPECT_EQ(text, expected) << qPrintable(text);
    }
}

TEST_F(SelectReportPirdTest, TranslatedCaptionsKeepTheirObjectNames)
{
    TfmSelectReportPird form;
    // The object name stays the same in any language, while the captions checked below are
    // translated.
    EXPECT_EQ(form.objectName(), QStringLiteral("fmSelectReportPird"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Selection des rapports"));
    // The Part's English default; the dictionary gives the French.
    EXPECT_EQ(form.la__Indicators->text(), QStringLiteral("Indicateurs"));
    EXPECT_EQ(form.rgReportType__ReportType_items_1->text(), QStringLiteral("Ecobilan"));
    // Before Prepare has run there is nothing to confirm, so OK starts disabled.
    EXPECT_FALSE(form.bb__ok->isEnabled());
}
