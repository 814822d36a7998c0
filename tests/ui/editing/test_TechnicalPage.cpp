// The technical installation page: opening per kind, typing into the
// systems' forms, the served areas, the components and the state rules.

#include "PagesFixture.h"

#include "ui/editing/TechnicalPage.h"

#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "project/TechSystemsLCA.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Drives the technical installation page through its widgets and compares the installation objects
// behind it. A test usually calls Open, which adds systems to the project's installation of one
// kind and shows it; Show then clears the modified flag and the recorded refreshes, so later
// checks count only what the test itself did. Edits travel from a form field or grid cell through
// the page's tables to the system or component. The helpers that choose a calculation or data
// version must run before Open, so that the page is shown under that version.
class TechnicalPageTest : public PagesTest
{
  protected:
    TTechnicalEditPage &Page() { return *Pages->TechnicalPage; }

    // The installation of that kind with n systems, focused and shown.
    TPirdTechnical *Open(TPirdTecType kind, int systems)
    {
        // The installation belongs to the project and is the same object each time, so opening one
        // kind twice adds to the systems already there.
        TPirdTechnical *tec = Project().Technical(kind);
        tec->setIsValid(true);
        for (int i = 0; i < systems; ++i)
            tec->AddSys(kind);
        Show(tec);
        return tec;
    }
    void Show(TPirdTechnical *tec)
    {
        Host.Focused = tec;
        Pages->ShowTechnicalPage(Host, tec);
        // Cleared after the page is shown, so that anything the showing itself recorded or marked
        // cannot count as an effect of the test's edits.
        Project().ResetModified(false);
        Host.Results.Calls.clear();
    }
    int Refreshes() const { return int(Host.Results.Calls.count(QStringLiteral("RefreshTechnicalLCA"))); }
    template <class W> W *Find(const char *name) { return Page().findChild<W *>(QString::fromLatin1(name)); }

    // The project's data version made the one in force (a calculation
    // version, or a norm, that allows it).
    void UseDataVersion(TLCADataVersion dv)
    {
        for (int n = 0; n < EnumCount<TLCANorm>(); ++n) {
            const TLCANorm norm = FromOrd<TLCANorm>(n);
            // Calculation versions are tried from the last to the first within each norm. The
            // first pair that both belongs to the norm and allows the data version wins, and all
            // three settings are changed together to stay consistent.
            for (int c = EnumCount<TLCACalcVersion>() - 1; c >= 0; --c) {
                const TLCACalcVersion cv = FromOrd<TLCACalcVersion>(c);
                if (LCANormCalcVersions[norm].contains(cv) && IsDataVersionAllowed(dv, norm, cv)) {
                    Project().LCACalcNorm = norm;
                    Project().LCACalcOpts.calcVersion = cv;
                    Project().LCACalcOpts.dataVersion = dv;
                    EXPECT_EQ(dm->LCAGetDataVersion(), dv);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no norm allows the data version";
    }
    // Takes the first norm that lists the version and leaves the data version alone. When no norm
    // lists it nothing is changed, so the caller has to check the version in force.
    void UseCalcVersion(TLCACalcVersion cv)
    {
        for (int n = 0; n < EnumCount<TLCANorm>(); ++n)
            if (LCANormCalcVersions[FromOrd<TLCANorm>(n)].contains(cv)) {
                Project().LCACalcNorm = FromOrd<TLCANorm>(n);
                Project().LCACalcOpts.calcVersion = cv;
                return;
            }
    }
};

TEST_F(TechnicalPageTest, OpensTheFormOfEachKind)
{
    const std::pair<TPirdTecType, const char *> kinds[] = {
        {TPirdTecType::itProd, "tsSysProd"},         {TPirdTecType::itDistrib, "tsSysDistrib"},
        {TPirdTecType::itSanitary, "tsSysSanitary"}, {TPirdTecType::itElectrical, "tsSysElec"},
        {TPirdTecType::itVentil, "tsSysVentil"},     {TPirdTecType::itPV, "tsSysPV"},
        {TPirdTecType::itSTC, "tsSysSTC"},
    };
    for (const auto &[kind, sheet] : kinds) {
        SCOPED_TRACE(sheet);
        Open(kind, 1);
        EXPECT_EQ(Page().pcSys->currentWidget()->objectName(), QString::fromLatin1(sheet));
        EXPECT_FALSE(Page().laTecName->text().isEmpty());
        // One system was added for this kind, so the table holds one record, and the page numbers
        // it 1 rather than 0.
        EXPECT_EQ(Page().mtSys.RecordCount(), 1);
        EXPECT_EQ(Page().SysNo(), 1);
    }
}

// A number typed into a system's form reaches the system once its typing is
// confirmed, never a step on the way: nothing is posted, recalculated or
// marked while the keys are typed, the number is at Enter.
TEST_F(TechnicalPageTest, TypingPostsTheNumberOnceItIsConfirmed)
{
    // Point and comma are both accepted as decimal separator and must give the same 12.5.
    for (const char *typed : {"12.5", "12,5"}) {
        SCOPED_TRACE(typed);
        TPirdTechnical *tec = Open(TPirdTecType::itDistrib, 1);
        auto *edit = Find<QLineEdit>("ebTecDistribPower");
        ASSERT_NE(edit, nullptr);
        auto *sys = static_cast<TPirdSysDistrib *>(tec->GetPirdSys(0));
        const double power = sys->Power;
        edit->selectAll();
        const QString text = QString::fromLatin1(typed);
        // Keys are sent one at a time so that every partial text is checked: after 1, 12 and 12.
        // the system must still hold its old power.
        for (int i = 0; i < text.size(); ++i) {
            QTest::keyClicks(edit, text.mid(i, 1));
            EXPECT_EQ(Refreshes(), 0) << "after " << i + 1 << " characters";
            EXPECT_DOUBLE_EQ(sys->Power, power);
            EXPECT_FALSE(Project().GetModified());
        }
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(Refreshes(), 1);
        EXPECT_DOUBLE_EQ(static_cast<TPirdSysDistrib *>(tec->GetPirdSys(0))->Power, 12.5);
        EXPECT_TRUE(Project().GetModified());
        // Removes the system so that the next pass, which opens the same installation, again has a
        // single system at index 0.
        tec->DeleteSys(0);
    }
}

// The list shows the kind a system computes with: an old file's warm air
// shows as "Chauffage à air chaud", and choosing the ceiling stores it.
TEST_F(TechnicalPageTest, TheDistributionListShowsAndStoresTheKindItNames)
{
    TPirdTechnical *tec = Open(TPirdTecType::itDistrib, 1);
    auto *sys = static_cast<TPirdSysDistrib *>(tec->GetPirdSys(0));
    sys->Distrib = TDistribType::distribAir;
    // The kind was changed behind the page's back, so the page is shown again to load it.
    Show(tec);
    auto *combo = Find<QComboBox>("cb__SysDistribType");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Chauffage à air chaud"));
    const std::pair<int, TDistribType> choices[] = {
        {2, TDistribType::distribCeiling},
        {3, TDistribType::distribAir},
        {1, TDistribType::distribFloor},
    };
    for (const auto &[index, kind] : choices) {
        SCOPED_TRACE(index);
        combo->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand to stand for that choice.
        emit combo->activated(index);
        EXPECT_EQ(sys->Distrib, kind);
    }
}

// A data edit stores numbers of its range only: other texts leave the
// system as it was before the typing, the project unmarked, and are refused
// with the range when the field is left.
TEST_F(TechnicalPageTest, DataEditsRefuseWhatTheSystemCannotHold)
{
    TPirdTechnical *tec = Open(TPirdTecType::itDistrib, 1);
    auto *sys = static_cast<TPirdSysDistrib *>(tec->GetPirdSys(0));
    // The cases build on one another: power and lifespan are what the system holds after each
    // line. The refused abc keeps the 25 of the first case, and 12,5 then replaces it for all the
    // following ones.
    const struct {
        const char *edit, *typed;
        double power;
        int lifespan;
        const char *range; // none when taken
    } cases[] = {
        {"ebTecDistribPower", "25", 25, 30, nullptr},
        {"ebTecDistribPower", "abc", 25, 30, "Entrez un nombre de 0 à 1000000."},
        {"ebTecDistribPower", "-5", 25, 30, "Entrez un nombre de 0 à 1000000."},
        {"ebTecDistribPower", "1E300", 25, 30, "Entrez un nombre de 0 à 1000000."},
        {"ebTecDistribPower", "12,5", 12.5, 30, nullptr},
        {"ebSysLifespan1", "0", 12.5, 30, "Entrez un nombre entier de 1 à 1000."},
        {"ebSysLifespan1", "12x", 12.5, 30, "Entrez un nombre entier de 1 à 1000."},
        {"ebSysLifespan1", "40", 12.5, 40, nullptr},
    };
    // The automatic lifespan is switched off first so that the 30 set next is the value in use.
    sys->setLifespanAuto(false);
    sys->setLifespan(30);
    Show(tec);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit << " " << c.typed);
        auto *edit = Find<QLineEdit>(c.edit);
        ASSERT_NE(edit, nullptr);
        Prompts->Prompts.clear();
        Project().ResetModified(false);
        // QTest sends keys to a widget without giving it focus, so the focus event is delivered by
        // hand to begin the editing as a user would.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &in);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        // The system is fetched again after each confirmation instead of trusting the pointer
        // taken before the edit.
        sys = static_cast<TPirdSysDistrib *>(tec->GetPirdSys(0));
        EXPECT_DOUBLE_EQ(sys->Power, c.power);
        EXPECT_EQ(sys->lifespan(), c.lifespan);
        if (c.range) {
            ASSERT_EQ(Prompts->Prompts.size(), 1);
            // The message has two lines, the refused text as it was typed and then the accepted
            // range.
            EXPECT_EQ(Prompts->Prompts[0].Text,
                      QStringLiteral("La valeur « %1 » est refusée.\n").arg(QString::fromLatin1(c.typed)) +
                          QString::fromUtf8(c.range));
            // A refused text does not remain in the field, and the project stays unmarked.
            EXPECT_NE(edit->text(), QString::fromLatin1(c.typed));
            EXPECT_FALSE(Project().GetModified());
        } else {
            EXPECT_TRUE(Prompts->Prompts.isEmpty());
            EXPECT_TRUE(Project().GetModified());
        }
    }

    // A stored value outside the range stands while nothing is typed.
    tec->GetPirdSys(0)->setLifespan(0);
    Show(tec);
    Prompts->Prompts.clear();
    // Return without any typing must not check the stored 0 against the range of 1 to 1000.
    QTest::keyClick(Find<QLineEdit>("ebSysLifespan1"), Qt::Key_Return);
    EXPECT_TRUE(Prompts->Prompts.isEmpty());
    EXPECT_EQ(tec->GetPirdSys(0)->lifespan(), 0);
}

TEST_F(TechnicalPageTest, TheSecondSystemsNameReachesTheSecondSystem)
{
    TPirdTechnical *tec = Open(TPirdTecType::itProd, 2);
    // The page counts systems from 1 while GetPirdSys counts from 0, so system 2 here is index 1
    // below.
    Page().GoToSystem(2);
    auto *name = Find<QLineEdit>("ebSysName0");
    ASSERT_NE(name, nullptr);
    // No Return follows: unlike the number fields, a name reaches the system while it is being
    // typed.
    QTest::keyClicks(name, QStringLiteral("PAC"));
    EXPECT_EQ(tec->GetPirdSys(1)->name(), QStringLiteral("PAC"));
    EXPECT_EQ(tec->GetPirdSys(0)->name(), QString());
}

TEST_F(TechnicalPageTest, AServedAreaTypedIntoItsCategoryRowIsStoredForTheSystem)
{
    Project().setCatFloorArea(1, 100);
    Project().setCatFloorArea(3, 250);
    TPirdTechnical *tec = Open(TPirdTecType::itDistrib, 1);
    // Only the two categories given a floor area get a row, so row 0 is category 1 and row 1 is
    // category 3.
    ASSERT_EQ(Page().mt__SysAreas.RecordCount(), 2);
    ASSERT_EQ(Page().dgSysAreas->rowCount(), 2);
    Page().dgSysAreas->item(0, 3)->setText(QStringLiteral("0"));
    Page().dgSysAreas->item(1, 3)->setText(QStringLiteral("120"));
    // The text has twelve places, one per category, each closed by a semicolon. The 120 typed into
    // the second row lands in the third place because the place follows the category, not the row.
    EXPECT_EQ(Page().mtSys.FieldByName(QStringLiteral("areas"))->AsString(),
              QStringLiteral("0;0;120;0;0;0;0;0;0;0;0;0;"));
    EXPECT_DOUBLE_EQ(tec->GetPirdSys(0)->GetArea(3), 120);
    EXPECT_DOUBLE_EQ(tec->GetPirdSys(0)->GetArea(1), 0);
    EXPECT_TRUE(Project().GetModified());
    // The remaining area of category 3 follows.
    EXPECT_EQ(Page().dgSysAreas->item(1, 2)->text(), QStringLiteral("130.000"));
}

TEST_F(TechnicalPageTest, ACollectorAreaIsKeptAsTypedAndThePeakPowerFollows)
{
    TPirdTechnical *tec = Open(TPirdTecType::itPV, 1);
    auto *automatic = Find<QCheckBox>("ckPVWpM2__PVWpM2Auto");
    ASSERT_NE(automatic, nullptr);
    // Clicked before the area is typed, so the peak power below uses the automatic factor.
    automatic->click();
    QTest::keyClicks(Find<QLineEdit>("ebPVArea"), QStringLiteral("12.6"));
    QTest::keyClick(Find<QLineEdit>("ebPVArea"), Qt::Key_Return);
    auto *pv = static_cast<TPirdSysPV *>(tec->GetPirdSys(0));
    EXPECT_DOUBLE_EQ(pv->area, 12.6);
    EXPECT_TRUE(pv->FactorWpM2Auto);
    // Area times watts per square metre, divided by 1000 for kilowatts: with a factor of 215, 12.6
    // would give 2.709.
    EXPECT_DOUBLE_EQ(Page().SysPvKwp(), 12.6 * TTechnicalEditPage::AutoWpM2(0) / 1000.0);
}

TEST_F(TechnicalPageTest, AProbeLengthIsKeptAsTyped)
{
    TPirdTechnical *tec = Open(TPirdTecType::itProd, 1);
    QTest::keyClicks(Find<QLineEdit>("ebProdLenProbe"), QStringLiteral("80.4"));
    QTest::keyClick(Find<QLineEdit>("ebProdLenProbe"), Qt::Key_Return);
    // The decimal must survive; rounding to whole metres would give 80.
    EXPECT_DOUBLE_EQ(static_cast<TPirdSysProd *>(tec->GetPirdSys(0))->LenProbe, 80.4);
}

TEST_F(TechnicalPageTest, TheAutomaticPeakPowerOfMonocrystallineModulesDependsOnTheCalculationVersion)
{
    const std::pair<TLCACalcVersion, int> cases[] = {{TLCACalcVersion::verMECO2023, 215},
                                                     {TLCACalcVersion::verMECO2020, 100}};
    for (const auto &[cv, wp] : cases) {
        UseCalcVersion(cv);
        // Stops here if the helper found no norm for the version, since the factor would then be
        // compared under the wrong one.
        ASSERT_EQ(dm->LCAGetCalcVersion(), cv);
        EXPECT_DOUBLE_EQ(TTechnicalEditPage::AutoWpM2(0), wp);
    }
}

TEST_F(TechnicalPageTest, MovingToAnotherSystemSetsTheTitleAndMarksNothing)
{
    // Gives the areas table a row while a system exists, so that the empty table at the end comes
    // from the deletions.
    Project().setCatFloorArea(1, 100);
    TPirdTechnical *tec = Open(TPirdTecType::itProd, 2);
    Page().GoToSystem(2);
    EXPECT_EQ(Page().laAreasTitle->text(), QStringLiteral("Surfaces pour installation # 2"));
    EXPECT_FALSE(Project().GetModified());
    EXPECT_FALSE(tec->GetModified());

    // Deleting down to no system empties the areas.
    Page().bbSys__DeleteClick();
    // The second call deletes the remaining system without choosing it, which relies on the page
    // making it current after the first deletion.
    Page().bbSys__DeleteClick();
    EXPECT_EQ(tec->sysCount(), 0);
    EXPECT_TRUE(Page().mt__SysAreas.IsEmpty());
    EXPECT_EQ(Page().dgSysAreas->rowCount(), 0);
}

TEST_F(TechnicalPageTest, AddingASystemAppendsItsRow)
{
    TPirdTechnical *tec = Open(TPirdTecType::itVentil, 0);
    // With no system there is nothing to delete, so the button becomes available only after the
    // first one is added.
    EXPECT_FALSE(Page().bbSys__Delete->isEnabled());
    Page().bbSys__AddClick();
    EXPECT_EQ(tec->sysCount(), 1);
    EXPECT_EQ(Page().mtSys.RecordCount(), 1);
    EXPECT_TRUE(Page().bbSys__Delete->isEnabled());
    // At least one refresh is required; the exact number is deliberately left open.
    EXPECT_GE(Refreshes(), 1);
}

TEST_F(TechnicalPageTest, StateRules)
{
    struct TCase {
        const char *name;
        std::function<void()> setup;
        TPirdTecType kind;
        std::function<void()> check;
    };
    // Each setup runs before the page is opened and each check after it. The kinds are opened
    // repeatedly on one project, so systems from earlier cases are still there in later ones.
    const TCase cases[] = {
        {"lifespans disabled under the Luxembourg norm", [this] { Project().LCACalcNorm = TLCANorm::cnLux; },
         TPirdTecType::itProd, [this] { EXPECT_FALSE(Find<QLineEdit>("ebSysLifespan0")->isEnabled()); }},
        {"lifespans editable elsewhere", [] {}, TPirdTecType::itProd,
         [this] { EXPECT_TRUE(Find<QLineEdit>("ebSysLifespan0")->isEnabled()); }},
        {"a heat pump under KBOB 2014 has no served areas",
         [this] { UseDataVersion(TLCADataVersion::datKBOB2014); }, TPirdTecType::itProd,
         [this] {
             EXPECT_FALSE(Page().paSysRight->isHidden());
             // The kind is changed through the page's own table and posted, then the state rules
             // are run explicitly; the right-hand panel was visible just before, so its hiding
             // comes from the new kind.
             Page().mtSys.Edit();
             Page().mtSys.FieldByName(QStringLiteral("prodType"))->SetAsInteger(1);
             Page().mtSys.Post();
             Page().UpdateTechnicalPageState(Project().TecProd());
             EXPECT_TRUE(Page().paSysRight->isHidden());
         }},
        {"the detailed switch of sanitary installations under KBOB 2012",
         [this] { UseDataVersion(TLCADataVersion::datKBOB2012); }, TPirdTecType::itSanitary,
         [this] {
             EXPECT_FALSE(Page().ck__TecIsDetailed->isHidden());
             EXPECT_EQ(Page().pcTecInput->currentWidget(), Page().tsTecStandard);
             // The click has two effects to check: the stored flag is set and the input sheet
             // changes from standard to detailed.
             Page().ck__TecIsDetailed->click();
             EXPECT_TRUE(Project().TecSanitary()->storedIsDetails());
             EXPECT_EQ(Page().pcTecInput->currentWidget(), Page().tsTecDetailed);
         }},
        {"no detailed switch under newer data", [this] { UseDataVersion(TLCADataVersion::datKBOB2016); },
         TPirdTecType::itSanitary, [this] { EXPECT_TRUE(Page().ck__TecIsDetailed->isHidden()); }},
    };
    // Kept so that every case starts from the same norm and options, because a setup may change
    // the norm, the calculation version and the data version.
    const TLCANorm norm = Project().LCACalcNorm;
    const TLCACalcOptions options = Project().LCACalcOpts;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Project().LCACalcNorm = norm;
        Project().LCACalcOpts = options;
        c.setup();
        Open(c.kind, 1);
        c.check();
    }
}

TEST_F(TechnicalPageTest, ComponentsTakeTheirQuantityAndShowMissingEntries)
{
    TMemTable *technical = dmLCA->mtTechnical();
    // A known entry is needed for the first component, so an empty table ends the test before its
    // first record is read.
    ASSERT_TRUE(technical && technical->RecordCount() > 0);
    const QString known = technical->RecordAt(0).AsString(QStringLiteral("uqid"));
    TPirdTechnical *tec = Project().TecSanitary();
    tec->setIsValid(true);
    tec->AddTec(known);
    // This id stands for an entry the reference table does not have: the component is still
    // listed, with a placeholder name and an empty unit.
    tec->AddTec(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    // Shown directly rather than through Open, because this test needs components and Open would
    // add a system.
    Show(tec);
    ASSERT_EQ(Page().gdTecs->rowCount(), 2);
    EXPECT_NE(Page().TecComponent(1), QStringLiteral("not found"));
    EXPECT_EQ(Page().TecComponent(2), QStringLiteral("not found"));
    EXPECT_EQ(Page().TecUnit(2), QString());

    // The quantity typed in column 2 must arrive in two places, the component's factor and the
    // page's own record.
    Page().gdTecs->item(0, 2)->setText(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(tec->GetPirdTec(0)->factor, 3);
    EXPECT_TRUE(tec->GetPirdTec(0)->GetModified());
    EXPECT_EQ(Page().mt__Tec.RecordAt(0).AsString(QStringLiteral("factor")), QStringLiteral("3"));
    EXPECT_GE(Refreshes(), 1);

    // Chooses the component without a reference entry, which must be deletable like any other.
    Page().gdTecs->setCurrentCell(1, 1);
    Page().bbTecDeleteClick();
    EXPECT_EQ(tec->tecCount(), 1);
    EXPECT_EQ(Page().gdTecs->rowCount(), 1);
}

TEST(AffectationGrid, DrawsTheSwatchBeforeTheName)
{
    QImage image(120, 22, QImage::Format_RGB32);
    // Filled with black so that the white expected around the swatch must have been painted by the
    // cell drawing.
    image.fill(Qt::black);
    QPainter p(&image);
    // Red, stored with blue in the high byte.
    DrawAffectationCell(p, image.rect(), 1, 0, QStringLiteral("Habitat"), QStringLiteral("255"), QFont(),
                        Qt::lightGray);
    p.end();
    // The point (10,10) lies inside the swatch, while (2,2) and (18,10) lie in the margin and just
    // to its right.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(18, 10), QColor(Qt::white));

    QImage header(120, 22, QImage::Format_RGB32);
    QPainter h(&header);
    // Row 0 is the header, which takes the last colour argument and draws no swatch.
    DrawAffectationCell(h, header.rect(), 0, 0, QString(), QString(), QFont(), Qt::lightGray);
    h.end();
    EXPECT_EQ(header.pixelColor(10, 10), QColor(Qt::lightGray));
}

} // namespace
