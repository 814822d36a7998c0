// Technical installation kinds, items and systems: readiness, blocks and
// the rows they emit through the project.

#include "common/Clock.h"
#include "meImpacts/LCAZones.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/ProjectHost.h"
#include "project/TechSystemsLCA.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{
// Plays both the host and the clock, so a single object can be installed for the two services. Its
// fields stay open for the tests: changing the norm, the data version or the options there takes
// effect at the next question, without rebuilding the project.
class FakeHost : public IProjectHost, public IClock
{
  public:
    // Not owned. It is null until SetUp has built the project, and again during TearDown.
    TPirdProject *project = nullptr;
    TLCANorm norm = TLCANorm::cnMinergieEco;
    TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2023;
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2022v62;
    // Held apart from the norm and versions above: changing dataVersion does not change the
    // version inside these options.
    TLCACalcOptions options;

    TPirdProject *CurrentProject() override { return project; }
    bool IsLCA() override { return true; }
    bool IsBLD() override { return true; }
    bool IsPHB() override { return true; }
    TLCANorm LCAGetCalcNorm() override { return norm; }
    TLCACalcVersion LCAGetCalcVersion() override { return calcVersion; }
    TLCADataVersion LCAGetDataVersion() override { return dataVersion; }
    TLCACalcOptions LCAGetCalcOptions() override { return options; }
    int LCAGetLifespan() override { return 60; }
    double LCAGetSurfRef() override { return 0; }
    QString ApplicationVersion() override { return QStringLiteral("1.0 (build 1)"); }
    QString ApplicationExeName() override { return QStringLiteral("varnok"); }
    TPirdCalcOptions DefaultCalcOptions() override { return TPirdCalcOptions(); }
    TMeteo *GetDefaultMeteo() override { return nullptr; }
    void LoadAdresseBlock(const QString &, TAdresseBlock &a) override { a = TAdresseBlock(); }
    void SaveAdresseBlock(const QString &, const TAdresseBlock &) override {}
    void UpdateInspectorNode(TPirdElem *) override {}
    void EnableActions() override {}
    // A fixed moment keeps results independent of the day the tests run.
    QDateTime Now() const override { return QDateTime(QDate(2026, 1, 2), QTime(3, 4)); }
};

// Gives each test a fresh project with an installed host and clock, and helpers to write a kind or
// element as text and read it back. The project has 200 m² in category 1 and 100 m² in category 3,
// the figures on which the area checks rest.
class TechInstall : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Host and clock come before the project, so they are already available while its
        // constructor runs.
        installedHost = std::make_unique<TScopedHost<IProjectHost>>(host);
        installedClock = std::make_unique<TScopedHost<IClock>>(host);
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        // Sets the edition of the lifespan rules; a solar thermal system lasts 30 years by default
        // here, against 20 under the old edition.
        project->LCACalcOpts.ct2032version = TLCA2032Version::ct2032_2020;
        project->setCatFloorArea(1, 200);
        project->setCatFloorArea(3, 100);
    }
    void TearDown() override
    {
        // The host forgets the project before it is destroyed, so nothing asking for the current
        // project meanwhile gets a dying object. The services are then removed in the reverse
        // order of their installation.
        host.project = nullptr;
        project.reset();
        installedClock.reset();
        installedHost.reset();
    }

    // The reference belongs to the project and ends with it; two calls with the same kind reach
    // the same object.
    TPirdTechnical &Kind(TPirdTecType k) { return *project->Technical(k); }

    // Writes the kind, reads it back into a fresh container.
    std::unique_ptr<TPirdTechnical> RoundTrip(TPirdTechnical &tec, QStringList *lines = nullptr,
                                              QStringList *warnings = nullptr)
    {
        TPirdFileWriter w;
        tec.WriteToProjectFile(w, QStringLiteral("  "));
        if (lines)
            *lines = w.Lines();
        return ReadKind(w.Lines(), warnings);
    }
    std::unique_ptr<TPirdTechnical> ReadKind(const QStringList &lines, QStringList *warnings = nullptr)
    {
        TPirdFileReader r(lines);
        // The header is consumed here because ReadFromProjectFile starts after it. EXPECT_EQ
        // evaluates the call once, so the check and the reading are the same step.
        EXPECT_EQ(r.ReadLine().trimmed(), QStringLiteral("BEGIN PIRDTECHNICAL"));
        // The kind given here is a placeholder: the tecType key of the block replaces it, which
        // the round trip of the other kinds confirms.
        auto back = std::make_unique<TPirdTechnical>(project.get(), TPirdTecType::itProd);
        back->ReadFromProjectFile(r);
        if (warnings)
            *warnings = r.Warnings();
        return back;
    }
    // The text of an element serves as its fingerprint, so two elements can be compared without
    // listing their fields.
    static QStringList Written(TPirdElem &e)
    {
        TPirdFileWriter w;
        e.WriteToProjectFile(w, QString());
        return w.Lines();
    }

    // Declared before the other members and therefore destroyed after them, so the host outlives
    // the scopes and the project that refer to it.
    FakeHost host;
    std::unique_ptr<TScopedHost<IProjectHost>> installedHost;
    std::unique_ptr<TScopedHost<IClock>> installedClock;
    std::unique_ptr<TPirdProject> project;
};
} // namespace

TEST_F(TechInstall, ClearedKindsAreNotEnteredAndReady)
{
    for (int k = 0; k < 7; ++k) {
        TPirdTechnical &t = Kind(TPirdTecType(k));
        // The kind gets a system first, so the zero count below proves that Clear removes it.
        t.AddSys(TPirdTecType(k));
        t.Clear();
        // Filled beforehand so that the empty message at the end shows the check really clears it.
        QString msg = QStringLiteral("x");
        EXPECT_FALSE(t.isValid());
        EXPECT_EQ(t.sysCount(), 0);
        // A kind that was not entered does not hold up the calculation: it is ready, yet its
        // status stays apart from a kind that is complete.
        EXPECT_EQ(t.status(), TPirdStatus::staNOT);
        EXPECT_TRUE(t.IsReadyForCalculus(msg));
        EXPECT_TRUE(msg.isEmpty());
    }
}

TEST_F(TechInstall, KindReadiness)
{
    TPirdTechnical &prod = Kind(TPirdTecType::itProd);
    // Marking the kind as entered is what makes the missing system an error; a cleared kind
    // without systems passes.
    prod.setIsValid(true);
    QString msg;
    EXPECT_FALSE(prod.IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("Aucun système n'est défini"));
    EXPECT_EQ(prod.status(), TPirdStatus::staKO);

    // detailed sanitary input without items: not ready, no message
    TPirdTechnical &san = Kind(TPirdTecType::itSanitary);
    san.setIsValid(true);
    san.setIsDetails(true);
    EXPECT_FALSE(san.IsReadyForCalculus(msg));
    // The message still held the text of the previous check, so it must be emptied even when the
    // answer is no and there is nothing to say.
    EXPECT_TRUE(msg.isEmpty());
    TPirdTec *item = san.AddTec(QStringLiteral("C306397A-A612-4458-A912-5548B7494864"));
    // The default lifespan depends on the item: 30 years for this one, 20 for the production item
    // added below.
    EXPECT_EQ(item->lifespan, 30);
    EXPECT_TRUE(san.IsReadyForCalculus(msg));
    item->factor = 0;
    item->lifespan = 0;
    EXPECT_FALSE(san.IsReadyForCalculus(msg));
    // An item reports all its gaps at once, joined by a line break tag, unlike a database window,
    // which stops at its first.
    EXPECT_EQ(msg, QStringLiteral(
                       "Le facteur doit être supérieur à 0<br>La durée de vie doit être d'au moins un an"));

    // the detailed flag only shows for sanitary and electrical, but still counts
    prod.setIsDetails(true);
    EXPECT_FALSE(prod.isDetails());
    // The kind has no system, and the item alone makes it ready. So the stored flag counts
    // although isDetails answers false for this kind.
    prod.AddTec(QStringLiteral("134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318"));
    EXPECT_TRUE(prod.IsReadyForCalculus(msg));
    EXPECT_EQ(prod.GetPirdTec(0)->lifespan, 20);

    // deleting an item leaves the systems alone; bad indexes raise
    prod.AddSys(TPirdTecType::itProd);
    prod.DeleteTec(0);
    // Items and systems are separate lists with their own indexes, so removing the item must not
    // touch the system at the same position.
    EXPECT_EQ(prod.tecCount(), 0);
    EXPECT_EQ(prod.sysCount(), 1);
    EXPECT_THROW(prod.DeleteTec(0), std::out_of_range);
    EXPECT_THROW(prod.GetPirdSys(1), std::out_of_range);
}

TEST_F(TechInstall, ServedAreaBeyondTheProject)
{
    TPirdTechnical &v = Kind(TPirdTecType::itVentil);
    v.setIsValid(true);
    TPirdSys *a = v.AddSys(TPirdTecType::itVentil);
    EXPECT_DOUBLE_EQ(a->GetArea(1), 200); // a new system serves what is left
    EXPECT_DOUBLE_EQ(a->GetArea(3), 100);
    // Frees 50 m² in category 1, which the next system takes: 200 − 150 = 50.
    a->SetArea(1, 150);
    a->SetArea(3, 0);
    TPirdSys *b = v.AddSys(TPirdTecType::itVentil);
    EXPECT_DOUBLE_EQ(b->GetArea(1), 50);
    b->SetArea(1, 150);
    // Two systems of 150 m² against 200 m² leave 200 − 300 = −100. The remainder may go below
    // zero, and that sign is what the check relies on.
    EXPECT_DOUBLE_EQ(TecArea(v.remAreas(), 1), -100);
    QString msg;
    EXPECT_FALSE(v.IsReadyForCalculus(msg));
    EXPECT_EQ(msg,
              QStringLiteral(
                  "Les systèmes desservent plus de surface que le projet n'en compte dans une catégorie"));

    TPirdTechnical &pv = Kind(TPirdTecType::itPV);
    pv.setIsValid(true);
    // The same excess on photovoltaic systems is allowed: the remainder is negative as before, but
    // the kind stays ready.
    for (int i = 0; i < 2; ++i) {
        auto *s = static_cast<TPirdSysPV *>(pv.AddSys(TPirdTecType::itPV));
        s->SetArea(1, 150);
        // A power is needed for each system to be ready by itself, otherwise the check would fail
        // for another reason than the areas.
        s->power = 2;
    }
    EXPECT_LT(TecArea(pv.remAreas(), 1), 0);
    EXPECT_TRUE(pv.IsReadyForCalculus(msg)) << msg.toStdString();
}

TEST_F(TechInstall, SystemReadinessByKind)
{
    // The systems are asked directly, so it does not matter here whether their kind is marked as
    // entered.
    TPirdTechnical &t = Kind(TPirdTecType::itProd);
    QString msg;

    auto *prod = static_cast<TPirdSysProd *>(t.AddSys(TPirdTecType::itProd));
    EXPECT_EQ(prod->LS(), 20);
    // The probes have a lifespan of their own, 40 years by default against 20 for the generator.
    EXPECT_EQ(prod->EffectiveLifespanBHE(), 40);
    EXPECT_FALSE(prod->IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("La puissance doit être supérieure à 0"));
    // A heat pump is judged by its number or mass and no longer by its power, which is still
    // missing.
    prod->ProdType = TProdType::prodPAC;
    prod->IsMass = true;
    EXPECT_FALSE(prod->IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("Le nombre ou la masse des pompes à chaleur doit être supérieur à 0"));
    // One of the two values is enough, even with the mass chosen: the number is set, the mass is
    // not, and the system is ready.
    prod->nb = 1;
    EXPECT_TRUE(prod->IsReadyForCalculus(msg));
    prod->ProdType = TProdType::prodBHE;
    EXPECT_FALSE(prod->IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("La longueur des sondes doit être supérieure à 0"));
    // The version is read from the host at each check, so the same unchanged system now lacks a
    // power instead of a probe length.
    host.dataVersion = TLCADataVersion::datKBOB2012; // old data asks for the power
    EXPECT_FALSE(prod->IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("La puissance doit être supérieure à 0"));

    auto *dist =
        static_cast<TPirdSysDistrib *>(Kind(TPirdTecType::itDistrib).AddSys(TPirdTecType::itDistrib));
    // The old data version set above is still active, and it is what makes the distribution system
    // incomplete; the newer data ask for nothing more.
    EXPECT_FALSE(dist->IsReadyForCalculus(msg));
    host.dataVersion = TLCADataVersion::datKBOB2014;
    EXPECT_TRUE(dist->IsReadyForCalculus(msg));

    auto *stc = static_cast<TPirdSysSTC *>(Kind(TPirdTecType::itSTC).AddSys(TPirdTecType::itSTC));
    EXPECT_EQ(stc->LS(), 30);
    stc->area = 4;
    // Tube collectors depend on the use: the area is already valid, so the refusal comes from the
    // combination alone, and changing the use removes it.
    stc->techno = TSTCTechno::stcTechnoTube;
    EXPECT_FALSE(stc->IsReadyForCalculus(msg));
    EXPECT_EQ(
        msg, QStringLiteral("Les capteurs à tubes ne servent qu'à l'eau chaude sanitaire avec le chauffage"));
    stc->usage = TSTCUsage::stcEcsHeat;
    EXPECT_TRUE(stc->IsReadyForCalculus(msg));

    auto *pv = static_cast<TPirdSysPV *>(Kind(TPirdTecType::itPV).AddSys(TPirdTecType::itPV));
    EXPECT_FALSE(pv->IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral("La puissance doit être supérieure à 0"));
    // With the automatic power the missing value moves to the area, from which the power is then
    // derived.
    pv->powerAuto = true;
    pv->setLifespanAuto(false);
    // A lifespan of 0 counts as an error because the automatic one was just switched off.
    pv->setLifespan(0);
    EXPECT_FALSE(pv->IsReadyForCalculus(msg));
    EXPECT_EQ(msg, QStringLiteral(
                       "La surface doit être supérieure à 0<br>La durée de vie doit être d'au moins un an"));

    for (TPirdTecType k : {TPirdTecType::itSanitary, TPirdTecType::itElectrical, TPirdTecType::itVentil}) {
        TPirdSys *s = Kind(k).AddSys(k);
        EXPECT_TRUE(s->IsReadyForCalculus(msg));
        s->setLifespanAuto(false);
        s->setLifespan(0);
        // The previous pass left the Luxembourg norm in place, so the norm has to be set back
        // before the lifespan can be refused again.
        host.norm = TLCANorm::cnMinergieEco;
        EXPECT_FALSE(s->IsReadyForCalculus(msg));
        EXPECT_EQ(msg, QStringLiteral("La durée de vie doit être d'au moins un an"));
        host.norm = TLCANorm::cnLux; // no user lifespans for technical systems
        EXPECT_TRUE(s->IsReadyForCalculus(msg));
    }
}

TEST_F(TechInstall, SolarThermalDefaultLifespanFollowsSia2032)
{
    // Changed before the system is created, so that the system takes its default from the old
    // edition.
    project->LCACalcOpts.ct2032version = TLCA2032Version::ct2032_Old;
    TPirdSys *s = Kind(TPirdTecType::itSTC).AddSys(TPirdTecType::itSTC);
    EXPECT_EQ(s->lifespan(), 20);
    EXPECT_TRUE(s->lifespanAuto());
}

TEST_F(TechInstall, EveryKindRoundTrips)
{
    // Each kind receives values that differ from one another and mostly from the defaults, so a
    // field that is dropped or exchanged on the way changes the text.
    auto *prod = static_cast<TPirdSysProd *>(Kind(TPirdTecType::itProd).AddSys(TPirdTecType::itProd));
    prod->setName(QStringLiteral("Chaudière / sous-sol"));
    prod->ProdType = TProdType::prodBHE;
    prod->Power = 12.5;
    prod->IsMass = true;
    prod->mass = 80;
    prod->nb = 2;
    prod->LenProbe = 150;
    prod->LifespanBHE = 45;
    // Both automatic flags are switched off, otherwise the lifespans of 45 and 18 years could be
    // replaced by the defaults.
    prod->lifespanBHEAuto = false;
    prod->setLifespan(18);
    prod->setLifespanAuto(false);
    Kind(TPirdTecType::itProd).AddTec(QStringLiteral("{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}"))->factor = 2.5;

    auto *dist =
        static_cast<TPirdSysDistrib *>(Kind(TPirdTecType::itDistrib).AddSys(TPirdTecType::itDistrib));
    dist->Distrib = TDistribType::distribCeiling;
    dist->Power = 30;

    auto *san =
        static_cast<TPirdSysSanitary *>(Kind(TPirdTecType::itSanitary).AddSys(TPirdTecType::itSanitary));
    san->Degree = TSanitaryDegree::sanOfficeHigh;
    // The 0 in the middle checks that an empty place is written too; without it the 5 and 6 would
    // move one place forward.
    san->nbBathroom = {1, 2, 3, 0, 5, 6};
    san->isHomeAuto = true;
    san->sanitaryAuto = false;
    san->sanitaryTyp = TLCASanitary::lcaSanitaryOfficeComplex;

    auto *elec = static_cast<TPirdSysElectrical *>(
        Kind(TPirdTecType::itElectrical).AddSys(TPirdTecType::itElectrical));
    elec->SetArea(1, 120);
    elec->SetArea(7, 33.5);
    elec->elecAuto = false;
    elec->elecTyp = TLCAElectrical::lcaElecAverage;

    auto *ven = static_cast<TPirdSysVentil *>(Kind(TPirdTecType::itVentil).AddSys(TPirdTecType::itVentil));
    ven->IsEvac = true;
    ven->IsCanadian = true;
    ven->AirNeeds = TVentilAirNeeds::an6;
    ven->Channels = TVentilChannels::chanHDPE;
    ven->CanadianLength = TVentilCanadianLength::clLong;
    ven->IndivRoom = 4;

    auto *pv = static_cast<TPirdSysPV *>(Kind(TPirdTecType::itPV).AddSys(TPirdTecType::itPV));
    pv->area = 20;
    pv->montage = TPVMontage::pvMontFacade;
    pv->techno = TPVTechno::pvTechnoCIS;
    pv->power = 3.5;
    pv->dataType = 1;
    // Agrees with the other two values: 3.5 kW on 20 m² gives 3500 / 20 = 175 W per m².
    pv->FactorWpM2 = 175;

    auto *stc = static_cast<TPirdSysSTC *>(Kind(TPirdTecType::itSTC).AddSys(TPirdTecType::itSTC));
    stc->area = 6;
    stc->usage = TSTCUsage::stcEcsHeat;
    stc->techno = TSTCTechno::stcTechnoPVTstock;
    // One kind is written as not entered although it holds a system, so both must survive
    // independently.
    Kind(TPirdTecType::itSTC).setIsValid(false);

    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        TPirdTechnical &t = Kind(TPirdTecType(k));
        QStringList lines;
        auto back = RoundTrip(t, &lines);
        EXPECT_EQ(back->tecType(), TPirdTecType(k));
        EXPECT_EQ(back->isValid(), t.isValid());
        EXPECT_EQ(back->sysCount(), 1);
        // Comparing the texts covers all written fields at once, but it cannot reveal a field the
        // writer leaves out. The direct checks after the loop are there for that.
        EXPECT_EQ(Written(*back->GetPirdSys(0)), Written(*t.GetPirdSys(0)));
        EXPECT_EQ(back->tecCount(), t.tecCount());
        for (int i = 0; i < t.tecCount(); ++i)
            EXPECT_EQ(Written(*back->GetPirdTec(i)), Written(*t.GetPirdTec(i)));
        // Writing what was read must give the same lines again, so opening and saving a project
        // does not alter it.
        TPirdFileWriter again;
        back->WriteToProjectFile(again, QStringLiteral("  "));
        EXPECT_EQ(again.Lines(), lines);
    }

    // the fields that old readers lost or that matter most
    auto backVen = RoundTrip(Kind(TPirdTecType::itVentil));
    EXPECT_TRUE(static_cast<TPirdSysVentil *>(backVen->GetPirdSys(0))->IsEvac);
    auto backElec = RoundTrip(Kind(TPirdTecType::itElectrical));
    auto *e = static_cast<TPirdSysElectrical *>(backElec->GetPirdSys(0));
    // Category 7 is not in the project's floor areas, so this value can only come from the text.
    EXPECT_DOUBLE_EQ(e->GetArea(7), 33.5);
    EXPECT_FALSE(e->elecAuto);
    EXPECT_EQ(e->elecTyp, TLCAElectrical::lcaElecAverage);
    auto backSan = RoundTrip(Kind(TPirdTecType::itSanitary));
    auto *s = static_cast<TPirdSysSanitary *>(backSan->GetPirdSys(0));
    EXPECT_FALSE(s->sanitaryAuto);
    EXPECT_EQ(s->sanitaryTyp, TLCASanitary::lcaSanitaryOfficeComplex);
    // The index starts at 0, so 5 reaches the last of the six bathroom counts.
    EXPECT_EQ(s->GetNbBathroom(5), 6);
    auto backProd = RoundTrip(Kind(TPirdTecType::itProd));
    EXPECT_EQ(backProd->GetPirdSys(0)->name(), QStringLiteral("Chaudière / sous-sol"));
    EXPECT_DOUBLE_EQ(backProd->GetPirdTec(0)->factor, 2.5);
}

TEST_F(TechInstall, BlockTextForms)
{
    TPirdSys *e = Kind(TPirdTecType::itElectrical).AddSys(TPirdTecType::itElectrical);
    e->SetArea(1, 100);
    // A new system starts with the project's 100 m² in category 3, which has to be cleared for the
    // expected text.
    e->SetArea(3, 0);
    e->SetArea(2, 50);
    // Twelve numbers, starting with category 1, each followed by a blank, including the last one.
    EXPECT_EQ(e->AreasToText(), QStringLiteral("100 50 0 0 0 0 0 0 0 0 0 0 "));

    // an item without lifespan reads 60 years; a system block without the
    // estimate keys keeps the creation values
    const QStringList lines = {
        QStringLiteral("BEGIN PIRDTECHNICAL"),
        QStringLiteral("  isValid = 1"),
        QStringLiteral("  tecType = 2"),
        QStringLiteral("  BEGIN PIRDTEC"),
        QStringLiteral("    id = {ABC}"),
        QStringLiteral("    factor = 1.5"),
        QStringLiteral("  END"),
        QStringLiteral("  BEGIN PIRDSYSSANITARY"),
        QStringLiteral("    name = WC"),
        QStringLiteral("    nbBathroom = 1 x  4 "),
        QStringLiteral("    areas = 10 abc 5"),
        QStringLiteral("  END"),
        QStringLiteral("  isDetails = 1"),
        QStringLiteral("  BEGIN OTHER"),
        QStringLiteral("    foo = 1"),
        QStringLiteral("  END"),
        QStringLiteral("END"),
    };
    QStringList warnings;
    auto t = ReadKind(lines, &warnings);
    EXPECT_TRUE(t->isValid());
    // The isDetails line stands after nested blocks and is therefore skipped. The stored flag is
    // asked because isDetails can hide it for some kinds.
    EXPECT_FALSE(t->storedIsDetails()); // keys after the first nested block are ignored
    EXPECT_EQ(t->tecType(), TPirdTecType::itSanitary);
    ASSERT_EQ(t->tecCount(), 1);
    EXPECT_EQ(t->GetPirdTec(0)->lifespan, 60);
    ASSERT_EQ(t->sysCount(), 1);
    auto *s = static_cast<TPirdSysSanitary *>(t->GetPirdSys(0));
    EXPECT_TRUE(s->sanitaryAuto);
    // The block names neither the flag nor the type, so both keep the values given when the system
    // was created.
    EXPECT_EQ(s->sanitaryTyp, TLCASanitary::lcaSanitaryDwelling);
    // bad numbers read as 0 with one warning each; empty fields leave values
    EXPECT_EQ(s->GetNbBathroom(0), 1);
    // The text splits at single blanks into 1, x, nothing and 4. The x becomes 0, the empty field
    // between the two blanks leaves its place unchanged, and the 4 lands at index 3.
    EXPECT_EQ(s->GetNbBathroom(1), 0);
    EXPECT_EQ(s->GetNbBathroom(3), 4);
    // Areas are numbered from 1: the first field belongs to category 1, and the unreadable second
    // one sets category 2 to 0.
    EXPECT_DOUBLE_EQ(s->GetArea(1), 10);
    EXPECT_DOUBLE_EQ(s->GetArea(2), 0);
    EXPECT_DOUBLE_EQ(s->GetArea(3), 5);
    // The two come from the x and the abc; the unknown nested block is skipped without adding one.
    EXPECT_EQ(warnings.size(), 2);
}

TEST_F(TechInstall, KindFillsRowsOfCountedAreas)
{
    TPirdTechnical &t = Kind(TPirdTecType::itProd);
    t.setIsValid(true);
    auto *p = static_cast<TPirdSysProd *>(t.AddSys(TPirdTecType::itProd));
    p->Power = 10;
    p->LenProbe = 100;
    // Leaves the 200 m² of category 1 as the one area served.
    p->SetArea(3, 0);
    TLCAEquip eq;
    t.FillLCA(eq, true);
    // One system gives two rows, generator and probes, because they are replaced after different
    // periods: 20 and 40 years.
    ASSERT_EQ(eq.input.size(), 2);
    EXPECT_NEAR(eq.input[0].factor, 2, 1e-12);
    EXPECT_EQ(eq.input[0].lifespan, 20);
    EXPECT_EQ(eq.input[1].guid, QUuid::fromString(QStringLiteral("{8F4488B7-D73E-4329-9BBB-5BEA7DC7270B}")));
    EXPECT_EQ(eq.input[1].lifespan, 40);
    EXPECT_EQ(eq.input[1].categ, TTecCateg::tecBHE);

    // the PV weight comes from the project
    project->PVAutoConso = 0.5;
    project->PVAutoConsoMode = 0;
    project->LCACalcNorm = TLCANorm::cnMinergieEco;
    project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
    Kind(TPirdTecType::itPV).setIsValid(true);
    auto *pv = static_cast<TPirdSysPV *>(Kind(TPirdTecType::itPV).AddSys(TPirdTecType::itPV));
    pv->area = 20;
    // Power and yield per m² are both automatic, so the 20 m² are the one size entered here.
    pv->powerAuto = true;
    pv->FactorWpM2Auto = true;
    Kind(TPirdTecType::itPV).FillLCA(eq, true);
    // The two rows of the previous kind are gone, so FillLCA empties the list before it fills it.
    ASSERT_EQ(eq.input.size(), 1);
    EXPECT_NEAR(eq.input[0].factor, 3.01, 1e-9);
    EXPECT_EQ(eq.input[0].categ, TTecCateg::tecPV);

    // a category the norm does not count adds nothing unless every zone is used
    TPirdTechnical &el = Kind(TPirdTecType::itElectrical);
    el.setIsValid(true);
    TPirdSys *e = el.AddSys(TPirdTecType::itElectrical);
    // Both inherited areas are cleared, which leaves the 40 m² of category 12 to decide whether
    // there is a row.
    e->SetArea(1, 0);
    e->SetArea(3, 0);
    e->SetArea(12, 40);
    host.calcVersion = TLCACalcVersion::verMECO2011;
    // Asks the rule itself with the host's present settings, so the expectation follows the norm
    // instead of repeating it here.
    const bool counted = IsZoneCounted(12, host.norm, host.calcVersion, host.options.threshold);
    el.FillLCA(eq, true);
    EXPECT_EQ(eq.input.size(), counted ? 1 : 0);
    host.options.useAllZones = true;
    el.FillLCA(eq, true);
    ASSERT_EQ(eq.input.size(), 1);
    // The row's factor is the served area itself, 40 m².
    EXPECT_DOUBLE_EQ(eq.input[0].factor, 40);

    // without a current project a kind computes nothing
    host.project = nullptr;
    TLCAPhasesOutput out;
    el.CalcLCA(out);
    TLCAPhasesOutput zero;
    InitLCAPhasesOutput(zero);
    EXPECT_EQ(out, zero);
    // Puts the host back in the state SetUp left, matching the project the fixture still owns.
    host.project = project.get();
}

// The page lists the ceiling before warm air while files keep the kinds'
// own numbers: each list position names the kind its text names, and an
// old file's 2 stays warm air.
TEST_F(TechInstall, DistributionListPositionsNameTheKindOfTheirText)
{
    const std::pair<int, TDistribType> rows[] = {
        {0, TDistribType::distribRadiator}, // "Radiateurs"
        {1, TDistribType::distribFloor},    // "Planchers chauffants"
        {2, TDistribType::distribCeiling},  // "Plafond chauffant ou refroidissant"
        {3, TDistribType::distribAir},      // "Chauffage à air chaud"
    };
    for (const auto &[index, kind] : rows) {
        SCOPED_TRACE(index);
        // Both directions are checked, so the two functions stay inverse to each other: a position
        // chosen on the page comes back as the same position.
        EXPECT_EQ(DistribListIndex(kind), index);
        EXPECT_EQ(DistribFromListIndex(index), kind);
    }

    const QStringList lines = {
        QStringLiteral("BEGIN PIRDTECHNICAL"),
        QStringLiteral("  tecType = 1"),
        QStringLiteral("  BEGIN PIRDSYSDISTRIB"),
        QStringLiteral("    distrib = 2"),
        QStringLiteral("  END"),
        QStringLiteral("END"),
    };
    auto t = ReadKind(lines);
    ASSERT_EQ(t->sysCount(), 1);
    auto *s = static_cast<TPirdSysDistrib *>(t->GetPirdSys(0));
    // The number in the file is the kind's own, not the list position: 2 is warm air, shown at
    // position 3, whereas position 2 of the list is the ceiling.
    EXPECT_EQ(s->Distrib, TDistribType::distribAir);
    EXPECT_EQ(DistribListIndex(s->Distrib), 3);
    // Writing must give 2 again. Saving the list position 3 instead would turn the system into
    // another kind at the next reading. The pattern allows for blanks that align the keys.
    EXPECT_EQ(Written(*s).filter(QRegularExpression(QStringLiteral("^\\s*distrib\\s+= 2$"))).size(), 1);
}
