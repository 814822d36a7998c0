// The edit handlers of the project page: each writes its field, marks the
// project and refreshes what the field changes; while the page is being
// filled the same change writes nothing.

#include "PagesFixture.h"

#include "ui/editing/DescriptionTabs.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PhysicsOptionsTab.h"
#include "ui/editing/QuickLCAOptions.h"

#include "common/widgets/NumericEdit.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdEnergy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace
{
// A choice in a list as the user makes it.
void Choose(QComboBox *c, int index)
{
    // Changing the index from code does not emit activated, which Qt keeps for choices made by a
    // user. The signal is therefore sent by hand, after the index is in place.
    c->setCurrentIndex(index);
    emit c->activated(index);
}

// A whole value entered at once (typing fires a change per keystroke).
void Type(QLineEdit *e, const QString &text)
{
    // Fires a change only if the text differs from the one shown, so a case has to type something
    // new.
    e->setText(text);
}

// One control and the field it writes. Written has to be false before Act and true after it, so a
// case must pick a value the project does not hold yet.
struct HandlerCase {
    const char *Name;
    std::function<void()> Act;
    std::function<bool(const TPirdProject &)> Written;
    // The results and window refreshes asked for, in order.
    QStringList Refreshes;
};

// Adds to the page fixture a project with most choices open and a runner that tries every handler
// both with and without the guard.
class ProjectPageHandlersTest : public PagesTest
{
  protected:
    void SetUp() override
    {
        // The base creates the project and the page that the next lines work on.
        PagesTest::SetUp();
        // A norm that leaves every choice to the user, versions that know
        // the excavation machine.
        TPirdProject &p = Project();
        p.Mode = TPirdMode::modECO;
        p.Content = TPirdContent::contBuilding;
        p.LCACalcNorm = TLCANorm::cnFreeCh;
        p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
        // Brings the controls in line with the values just assigned. Until then they show the
        // project as it was created.
        Fill();
    }

    // Refreshes of the results and of the window, in order.
    QStringList Refreshes() const
    {
        // Two separate recordings joined together: the calls to the results come first, then those
        // to the window. The order holds within each group, but says nothing about how the two
        // were mixed.
        QStringList all = Host.Results.Calls;
        for (const QString &c : Host.Calls)
            if (c == QLatin1String("updateInspector") || c == QLatin1String("indicatorLabels"))
                all << c;
        return all;
    }

    // Every case runs twice, first under the guard and then without it. The project is not reset
    // between cases, so earlier values stay in place for the later ones.
    void RunCases(const std::vector<HandlerCase> &cases)
    {
        for (const HandlerCase &c : cases) {
            SCOPED_TRACE(c.Name);
            // While the page is filled: nothing written, nothing marked.
            Fill();
            // Imitates a fill in progress. The control does change, but its handler must see the
            // guard and leave the project alone.
            Host.Updating = true;
            c.Act();
            Host.Updating = false;
            // Also catches a case whose value was in the project from the start and which would
            // therefore prove nothing.
            EXPECT_FALSE(c.Written(Project()));
            EXPECT_FALSE(Project().GetModified());
            EXPECT_TRUE(Refreshes().isEmpty()) << Refreshes().join(QLatin1Char(',')).toStdString();
            // Outside a fill: written, marked, refreshed.
            Fill();
            // The fill just before this is needed. The guarded run left the control changed, so a
            // second click would switch a box back off, and typing the same text would fire
            // nothing. It also clears the mark and the recorded calls of the previous case.
            c.Act();
            EXPECT_TRUE(c.Written(Project()));
            EXPECT_TRUE(Project().GetModified());
            EXPECT_EQ(Refreshes(), c.Refreshes);
        }
    }
};

// What most calculation options ask for: one refresh of the focused results and nothing from the
// window.
const QStringList Results{QStringLiteral("RefreshFocusedResults")};
// For fields that no result depends on.
const QStringList Nothing;
} // namespace

TEST_F(ProjectPageHandlersTest, LCAOptionsWriteMarkAndRefresh)
{
    TLCAOptionsTab &t = *Pages->LCATab;
    using P = const TPirdProject &;
    // The percentage typed for the own use of solar power is divided by 100: 50 is stored as 0.5.
    // The last case also renews the inspector, since quick calculation changes more than the
    // figures.
    RunCases({
        {"loss", [&] { t.ck__UseLoss->click(); }, [](P p) { return p.LCACalcOpts.useLoss; }, Results},
        {"transport", [&] { Choose(t.cb__UseTransport, 2); },
         [](P p) { return p.LCACalcOpts.useTransport == TLCATransportType::LCATransportUser; }, Results},
        {"rounding", [&] { t.rb__NbReplIntSup->click(); },
         [](P p) { return p.LCACalcOpts.nbReplType == TLCANbReplType::nrRoundSup; }, Results},
        {"formwork", [&] { Choose(t.cbLCACoffrage, 2); },
         [](P p) { return p.LCACalcOpts.coffrage == TLCACoffrage::cofAllConcrete; }, Results},
        {"period", [&] { Type(t.edBLS, QStringLiteral("45")); }, [](P p) { return p.storedBls() == 45; },
         Results},
        {"project type", [&] { Choose(t.cb__ProjectType, 1); },
         [](P p) { return p.ProjectType == TPirdProjectType::prjRenov; }, Results},
        // Shown in percent, kept as a fraction.
        {"pv rate", [&] { Type(t.enPVAutoConso, QStringLiteral("50")); },
         [](P p) { return qAbs(p.PVAutoConso - 0.5) < 1e-12; }, Results},
        {"pv mode", [&] { Choose(t.cb__PVAutoConsoMode, 2); }, [](P p) { return p.PVAutoConsoMode == 2; },
         Results},
        {"pv data", [&] { Choose(t.cb__PVEfficiencyData, 0); }, [](P p) { return p.PVEfficiencyData == 0; },
         Results},
        {"manufacturers", [&] { t.ck__LCAIsManuf->click(); }, [](P p) { return p.LCACalcOpts.useDataManuf; },
         Results},
        {"users", [&] { t.ck__LCAisUser->click(); }, [](P p) { return p.LCACalcOpts.useDataUser; }, Results},
        {"quick calculation",
         [&] { t.rg__QuickCalc->Button(1)->click(); },
         [](P p) { return p.LCACalcOpts.useQuickCalc; },
         {QStringLiteral("RefreshFocusedResults"), QStringLiteral("updateInspector")}},
    });
    // A switch the free norm leaves out.
    Project().LCACalcNorm = TLCANorm::cnMinergieEco;
    RunCases({
        {"all zones", [&] { t.ck__UseAllZones->click(); }, [](P p) { return p.LCACalcOpts.useAllZones; },
         Results},
    });
}

TEST_F(ProjectPageHandlersTest, ExcavationAndQuickParametersWriteMarkAndRefresh)
{
    // Both sheets write to the same project, but not to the same place. Excavation values are
    // fields of the project, and most quick values sit in quickParams. The unheated area of the
    // quick sheet is neither: it is stored as the floor area of category 0.
    TLCAStdSheet &std = *Pages->LCATab->tsLCAStd;
    TLCAQuickSheet &q = *Pages->LCATab->tsLCAQuick;
    using P = const TPirdProject &;
    RunCases({
        // Read as shown: two decimals.
        {"length", [&] { Type(std.enLCAexcavLength, QStringLiteral("12.346")); },
         [](P p) { return qAbs(p.ExcavLength - 12.35) < 1e-9; }, Results},
        {"height", [&] { Type(std.enLCAexcavHeight, QStringLiteral("3")); },
         [](P p) { return p.ExcavHeight == 3; }, Results},
        {"volume", [&] { Type(std.enLCAexcavVolume, QStringLiteral("400")); },
         [](P p) { return p.ExcavVolume == 400; }, Results},
        {"density", [&] { Type(std.enLCAexcavDensity, QStringLiteral("1800")); },
         [](P p) { return p.ExcavDensity == 1800; }, Results},
        {"mode", [&] { std.rb__LCAExcavSpec->click(); }, [](P p) { return p.ExcavMode() == 1; }, Results},
        {"machine", [&] { Choose(std.cbLCAexcavMachine, 1); },
         [](P p) { return p.ExcavMachine() == TLCAExcavMachine::lcaExcavMachineFAP; }, Results},
        {"vehicle", [&] { Choose(std.cbLCAexcavVehicle, 3); },
         [](P p) { return p.ExcavVehicle == TLCAExcavVehicle::lcaExcavVehicle400; }, Results},
        {"wall height", [&] { Type(q.enLCAQuickintWallAvgHeight, QStringLiteral("2.7")); },
         [](P p) { return qAbs(p.LCACalcOpts.quickParams.intWallAvgHeight - 2.7) < 1e-12; }, Results},
        {"wall kind", [&] { q.rgEnv1__ConstKindInt->click(); },
         [](P p) { return p.LCACalcOpts.quickParams.intWallType == TLCAIntWallType::iwGlasbau; }, Results},
        {"wall degree", [&] { q.rg2__IntWall->click(); },
         [](P p) { return p.LCACalcOpts.quickParams.intWallDegree == TLCAIntWallDegree::degHigh; }, Results},
        {"noise", [&] { q.rgNoise1__ConstKindIntNoise->click(); },
         [](P p) { return p.LCACalcOpts.quickParams.intWallNoiseProtect == TLCANoiseProtect::npHigh; },
         Results},
        {"unheated area", [&] { Type(q.enLCAQuickNHFloorArea, QStringLiteral("80")); },
         [](P p) { return p.getCatFloorArea(0) == 80; }, Results},
        {"unheated storeys", [&] { Type(q.enLCAQuickNhFloorNb, QStringLiteral("2")); },
         [](P p) { return p.LCACalcOpts.quickParams.nhFloorNb == 2; }, Results},
        {"borehole", [&] { q.ck__LCAquickUseBHE->click(); },
         [](P p) { return p.LCACalcOpts.quickParams.useBHE; }, Results},
        {"electrical renovated", [&] { q.ck__LCARenElect->click(); },
         [](P p) { return p.LCACalcOpts.quickParams.renovTechnical.renovElectrical; }, Results},
        {"underground storeys", [&] { Type(q.enLCAQuickUgFloorNb, QStringLiteral("1")); },
         [](P p) { return p.LCACalcOpts.quickParams.ugFloorNb == 1; }, Results},
        {"renovation degree", [&] { q.rg__ECORenDeg->Button(2)->click(); },
         [](P p) { return p.LCACalcOpts.quickParams.renovationType == TLCATypeRenovation::renov_c; },
         Results},
    });
}

TEST_F(ProjectPageHandlersTest, DescriptionFieldsMarkWithoutRefresh)
{
    TAddressTab &a = *Pages->AddressTab;
    TCommentTab &c = *Pages->CommentTab;
    TLCAOptionsTab &t = *Pages->LCATab;
    using P = const TPirdProject &;
    // These texts and dates are saved with the project, so they mark it, but no calculation reads
    // them and the list of refreshes stays empty.
    RunCases({
        {"project name", [&] { Type(a.edName_Bat, QStringLiteral("Villa")); },
         [](P p) { return p.ProjectAddr.company == QLatin1String("Villa"); }, Nothing},
        {"owner mail", [&] { Type(a.edMOE_Mail, QStringLiteral("a@b.ch")); },
         [](P p) { return p.OwnerAddr.EMail == QLatin1String("a@b.ch"); }, Nothing},
        {"author city", [&] { Type(a.edBureauCity, QStringLiteral("Sion")); },
         [](P p) { return p.AuthorAddr.city == QLatin1String("Sion"); }, Nothing},
        {"comment 2", [&] { c.meCommentContain1->setPlainText(QStringLiteral("Deux")); },
         [](P p) { return p.CommentContain1 == QLatin1String("Deux"); }, Nothing},
        {"expert", [&] { Type(t.edLuxPassNummer, QStringLiteral("L-12")); },
         [](P p) { return p.LenozExpertNr == QLatin1String("L-12"); }, Nothing},
        {"certificate date", [&] { t.edDateLenoz->setDate(QDate(2026, 3, 1)); },
         [](P p) { return p.LenozDate.date() == QDate(2026, 3, 1); }, Nothing},
    });
    // Ten years less two days, shown at the next page state.
    const QDate valid = QDate(2026, 3, 1).addYears(10).addDays(-2);
    // Typing the date does not move the end of validity. It is worked out only when the page state
    // is updated.
    EXPECT_NE(t.edDateLenozValid->date(), valid);
    Pages->UpdateProjectPage(Host);
    EXPECT_EQ(t.edDateLenozValid->date(), valid);
    EXPECT_EQ(valid, QDate(2036, 2, 28));
}

TEST_F(ProjectPageHandlersTest, OneCalculationSettingWritesAllNine)
{
    TLCAOptionsTab &t = *Pages->LCATab;
    // The controls differ from the project, set while the page is filled.
    Host.Updating = true;
    t.cb__UseTransport->setCurrentIndex(1);
    t.ck__UseAllZones->setChecked(true);
    t.rb__NbReplIntSup->setChecked(true);
    t.ck__IsHabitPrescripOccup->setChecked(true);
    t.ck__IsFoodShop->setChecked(true);
    t.cbLCACoffrage->setCurrentIndex(1);
    t.cbLCALifespanMode->setCurrentIndex(1);
    t.cbLCASmallBuilding->setCurrentIndex(2);
    Host.Updating = false;
    // The only real action of the test. Its handler reads all the calculation controls and not
    // just the box clicked, so a control that is out of step with the project gets stored here
    // too.
    t.ck__UseLoss->click();
    const TLCACalcOptions &o = Project().LCACalcOpts;
    EXPECT_TRUE(o.useLoss);
    EXPECT_EQ(o.useTransport, TLCATransportType::LCATRansportStd);
    EXPECT_TRUE(o.useAllZones);
    EXPECT_EQ(o.nbReplType, TLCANbReplType::nrRoundSup);
    EXPECT_TRUE(o.is2040OccupPrecrip);
    EXPECT_TRUE(o.is2040FoodShop);
    EXPECT_EQ(o.coffrage, TLCACoffrage::cofReinforcedConcrete);
    EXPECT_EQ(o.lifespanMode, TLCALifespanMode::lcaLifespanModeEccc);
    EXPECT_EQ(o.smallBuilding, TLCASmallBuilding::small500);
    // The target has its own handler and is not among the values written together.
    EXPECT_EQ(o.threshold, TLCAThreshold::limNone) << "no target list was chosen";
}

TEST_F(ProjectPageHandlersTest, TargetListsStayInStep)
{
    Project().LCACalcNorm = TLCANorm::cnMinergieEco;
    // The lists take their entries from the norm, so they need a fill before an index means
    // anything.
    Fill();
    QComboBox *page = Host.Limits;
    QComboBox *tab = Pages->LCATab->cbLimits__1;
    ASSERT_EQ(page->count(), 4);
    ASSERT_EQ(tab->count(), 4);
    // Tried in both directions: a choice in either list has to move the other one and store the
    // target. The second choice differs from the first, so a list that stayed behind would be
    // noticed.
    Choose(page, 2);
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_EQ(Project().LCACalcOpts.threshold, TLCAThreshold::limMinergieA);
    Choose(tab, 3);
    EXPECT_EQ(page->currentIndex(), 3);
    EXPECT_EQ(Project().LCACalcOpts.threshold, TLCAThreshold::limMinergieAEco);
    EXPECT_TRUE(Project().GetModified());
}

TEST_F(ProjectPageHandlersTest, CalculationVersionReconnectsAndMarksEvenWithTheSameData)
{
    // The reference data connected to another version than the project's.
    TPirdProject &p = Project();
    p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2016;
    // Connects with the older data on purpose, and gives the library's own error text if that
    // fails.
    ASSERT_TRUE(dm->ConnectLCALibrary()) << dmLCA->LastError().toStdString();
    ASSERT_EQ(dmLCA->dataVersion(), TLCADataVersion::datKBOB2016);
    // Put back without connecting again, so the project and dmLCA now name different versions.
    p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    Fill();
    QComboBox *calc = Pages->LCATab->cbCalcVersion;
    // The entry is found by the value attached to it, because its position depends on which
    // versions the norm offers.
    Choose(calc, ComboIndexOfData(calc, Ord(TLCACalcVersion::verMECO2021)));
    EXPECT_EQ(p.LCACalcOpts.calcVersion, TLCACalcVersion::verMECO2021);
    EXPECT_EQ(p.LCACalcOpts.dataVersion, TLCADataVersion::datKBOB2022v62)
        << "the norm keeps every data version";
    // The project's data version has not changed, yet the connection has. Reconnecting must
    // therefore not depend on that field having changed.
    EXPECT_EQ(dmLCA->dataVersion(), TLCADataVersion::datKBOB2022v62);
    EXPECT_TRUE(p.GetModified());
    // The exact list matters here: one refresh of the results and two updates of the indicator
    // labels.
    EXPECT_EQ(Refreshes(),
              (QStringList{QStringLiteral("RefreshFocusedResults"), QStringLiteral("indicatorLabels"),
                           QStringLiteral("indicatorLabels")}));
}

TEST_F(ProjectPageHandlersTest, HiddenMenuAndTransportEditor)
{
    Host.Actions.value(QStringLiteral("me__UseLoss"))->trigger();
    EXPECT_TRUE(Project().LCACalcOpts.useLoss);
    // Exactly one refresh. If the menu entry and the check box on the page both handled the
    // change, there would be two.
    EXPECT_EQ(Host.Results.Calls, QStringList(1, QStringLiteral("RefreshFocusedResults")));
    Host.Actions.value(QStringLiteral("me__TransportUser"))->trigger();
    EXPECT_EQ(Project().LCACalcOpts.useTransport, TLCATransportType::LCATransportUser);
    EXPECT_EQ(Host.Results.Calls, QStringList(2, QStringLiteral("RefreshFocusedResults")));

    // The fill sets the menu from the project.
    Project().LCACalcOpts.useLoss = false;
    Project().LCACalcOpts.useTransport = TLCATransportType::LCATRansportStd;
    Fill();
    EXPECT_FALSE(Host.Actions.value(QStringLiteral("me__UseLoss"))->isChecked());
    EXPECT_TRUE(Host.Actions.value(QStringLiteral("me__TransportStd"))->isChecked());
    EXPECT_FALSE(Pages->LCATab->bbTransportEditor->isEnabled()) << "only for the user's transports";
    Project().LCACalcOpts.useTransport = TLCATransportType::LCATransportUser;
    Fill();
    EXPECT_TRUE(Pages->LCATab->bbTransportEditor->isEnabled());

    // The editor, closed unchanged each time it shows.
    const auto closeEditor = [] {
        // A modal dialog blocks the caller in its own event loop. The timer is started beforehand,
        // fires inside that loop and closes the dialog, without which the test would hang. If no
        // dialog is open, nothing happens.
        QTimer::singleShot(0, [] {
            if (auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                editor->reject();
        });
    };
    closeEditor();
    Host.Actions.value(QStringLiteral("ac__TransportEditor"))->trigger();
    // The timer fires once, so it has to be armed again for the second opening.
    closeEditor();
    Pages->LCATab->bbTransportEditor->click();
    // One refresh for each time the editor was opened, even though it was rejected. The earlier
    // calls were cleared by the fill.
    EXPECT_EQ(Host.Results.Calls, QStringList(2, QStringLiteral("RefreshFocusedResults")));
    EXPECT_FALSE(Project().GetModified()) << "the editor marks nothing itself";
}

TEST_F(ProjectPageHandlersTest, DefaultCommentReplacesTheFirstCommentOnly)
{
    // Stored through dm and not typed on the page, so the button has to fetch the block from where
    // it is kept.
    dm->SaveCommentBlock(QStringLiteral("CommentBlock"),
                         {QStringLiteral("Titre défaut"), QStringLiteral("Texte défaut")});
    TPirdProject &p = Project();
    p.CommentTitle0 = QStringLiteral("T1");
    p.CommentContain0 = QStringLiteral("C1");
    p.CommentTitle1 = QStringLiteral("T2");
    p.CommentContain1 = QStringLiteral("C2");
    Fill();
    Pages->CommentTab->bb__loadComm->click();
    // The project is checked and not the controls: loading a comment has to write it through, just
    // as typing would.
    EXPECT_EQ(p.CommentTitle0, QStringLiteral("Titre défaut"));
    EXPECT_EQ(p.CommentContain0, QStringLiteral("Texte défaut"));
    EXPECT_EQ(p.CommentTitle1, QStringLiteral("T2"));
    EXPECT_EQ(p.CommentContain1, QStringLiteral("C2"));
    EXPECT_TRUE(p.GetModified());

    // Saving with an empty first title stores an empty title.
    Pages->CommentTab->bb__clearComm->click();
    EXPECT_TRUE(p.CommentTitle0.isEmpty());
    // Saves straight after clearing, so the stored default is overwritten with empty texts. It is
    // read back from the store to make sure the old title did not survive.
    Pages->CommentTab->bb__saveComm->click();
    TCommentBlock saved;
    dm->LoadCommentBlock(QStringLiteral("CommentBlock"), saved);
    EXPECT_TRUE(saved.Title.isEmpty());
    EXPECT_TRUE(saved.Comment.isEmpty());
}

TEST_F(ProjectPageHandlersTest, AuthorAddressCommandsShowTheAddressAndMarkAChange)
{
    TPirdProject &p = Project();
    p.AuthorAddr.company = QStringLiteral("Bureau");
    p.AuthorAddr.city = QStringLiteral("Sion");
    // Keeps the present address as the default one. Clearing affects only the project, so the load
    // further down can bring it back.
    p.SaveAuthorAddress();
    Fill();
    Pages->AddressTab->ac__DefaultAddrClear->trigger();
    EXPECT_TRUE(p.AuthorAddr.company.isEmpty());
    EXPECT_TRUE(Pages->AddressTab->edName_Bureau->text().isEmpty());
    EXPECT_TRUE(p.GetModified()) << "a cleared address must not be lost by closing";
    // Resets the mark, so that the one expected after loading belongs to the load and not to the
    // clearing.
    Fill();
    Pages->AddressTab->ac__DefaultAddrLoad->trigger();
    EXPECT_EQ(p.AuthorAddr.company, QStringLiteral("Bureau"));
    EXPECT_EQ(Pages->AddressTab->edBureauCity->text(), QStringLiteral("Sion"));
    EXPECT_TRUE(p.GetModified());
    // Loading what the project already holds changes nothing.
    Fill();
    Pages->AddressTab->ac__DefaultAddrLoad->trigger();
    // The address loaded equals the one already there. A mark here would make an untouched project
    // look unsaved.
    EXPECT_FALSE(p.GetModified());
}

TEST_F(ProjectPageHandlersTest, WithoutProjectHandlersDoNothing)
{
    // Only the host forgets the project. Project() still reaches it, which lets the test see that
    // nothing was written.
    Host.Project = nullptr;
    Pages->LCATab->ck__UseLoss->click();
    Type(Pages->AddressTab->edName_Bat, QStringLiteral("X"));
    EXPECT_FALSE(Project().LCACalcOpts.useLoss);
    EXPECT_TRUE(Project().ProjectAddr.company.isEmpty());
    EXPECT_TRUE(Host.Results.Calls.isEmpty());
    // The comment commands still work on the controls.
    Pages->CommentTab->edCommentTitle0->setText(QStringLiteral("x"));
    // Clearing works on the text boxes first, so it does not need a project to have an effect.
    Pages->CommentTab->bb__clearComm->click();
    EXPECT_TRUE(Pages->CommentTab->edCommentTitle0->text().isEmpty());
}

TEST_F(ProjectPageHandlersTest, TilesLeadToTheirParts)
{
    THomeTab &home = *Pages->HomeTab;
    // A tile with nothing entered is disabled; these are clicked as if
    // something were.
    auto click = [](TTile &t) {
        t.Panel->setEnabled(true);
        t.Image->setEnabled(true);
        t.Image->click();
    };
    click(home.ThermalEnvelope);
    ASSERT_FALSE(Host.Calls.isEmpty());
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("select:/2")) << "the elements folder";
    click(home.EnergyConso);
    // Converted to the base type of the focused element, so that both sides compare as the same
    // kind of pointer.
    EXPECT_EQ(Host.Focused, static_cast<TPirdElem *>(Project().energy()));
    click(home.Excavation);
    EXPECT_EQ(Pages->pcProject->currentWidget(), Pages->LCATab);
    // Starts from the page the excavation tile opened, so ending up on the physics page shows that
    // the name was found and the page really changed.
    Pages->ShowProjectTab(Host, QStringLiteral("ts__PirdOptionsPHB"));
    EXPECT_EQ(Pages->pcProject->currentWidget(), Pages->PhysicsTab);
}
