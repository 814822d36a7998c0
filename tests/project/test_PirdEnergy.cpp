/*
 * Checks how energy uses and groups judge, store and read back their input. EnergyUseStatus rates
 * one use, and TPirdEnergy combines six of them into an overall status and a message. For groups,
 * the stored options are compared with the effective ones, which take some values from the parent
 * project. Both kinds of block go through TPirdFileWriter and TPirdFileReader; the BEGIN line has
 * to be consumed with ReadLine() before ReadFromProjectFile() takes over. Tests with a project
 * assign it to the host, which supplies the current project.
 */
#include "PirdTestElems.h"
#include "support/FakeProjectHost.h"

#include "common/GuidUtils.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"

#include <gtest/gtest.h>

namespace
{

// A new guid on each call keeps vectors with equal numbers distinct. Efficiency comes first here,
// but the text form writes cover first.
TLCAEnergyVector vector(double efficiency, double cover = 1, bool renovated = false)
{
    TLCAEnergyVector v;
    v.input.guid = QUuid::createUuid();
    v.input.efficiency = efficiency;
    v.input.cover = cover;
    v.input.renovated = renovated;
    return v;
}

TLCAEnergy use(double consumption, QList<TLCAEnergyVector> vectors = {})
{
    TLCAEnergy e;
    e.consumption = consumption;
    e.vectors = vectors;
    return e;
}

} // namespace

TEST(PirdEnergyStatus, StatusOfOneUse)
{
    using S = TPirdStatus;
    // heatLike is the status expected with true as second argument, other the one with false. They
    // differ for a vector without consumption (staKO against staNOT) and for negative consumption
    // (staKO against staOk, with or without a vector). An efficiency of 0 gives staKO in both,
    // even at consumption 0 or beside a valid vector.
    struct Row {
        const char *name;
        TLCAEnergy energy;
        S heatLike;
        S other;
    } rows[] = {
        {"empty", use(0), S::staNOT, S::staNOT},
        {"consumption and vector", use(1000, {vector(0.9)}), S::staOk, S::staOk},
        {"consumption without vector", use(1000), S::staKO, S::staKO},
        {"vector without consumption", use(0, {vector(0.9)}), S::staKO, S::staNOT},
        {"negative consumption", use(-5, {vector(0.9)}), S::staKO, S::staOk},
        {"negative consumption, no vector", use(-5), S::staKO, S::staOk},
        {"zero efficiency", use(1000, {vector(0.9), vector(0)}), S::staKO, S::staKO},
        {"zero efficiency without consumption", use(0, {vector(0)}), S::staKO, S::staKO},
    };
    for (const Row &r : rows) {
        QString m1, m2;
        EXPECT_EQ(EnergyUseStatus(r.energy, true, QStringLiteral("energyHeating"), m1), r.heatLike) << r.name;
        EXPECT_EQ(EnergyUseStatus(r.energy, false, QStringLiteral("energyLighting"), m2), r.other) << r.name;
        EXPECT_EQ(m1.isEmpty(), r.heatLike != S::staKO) << r.name;
        EXPECT_EQ(m2.isEmpty(), r.other != S::staKO) << r.name;
    }
}

TEST(PirdEnergyStatus, MessagesAndOverallStatus)
{
    FakeProjectHost host;
    host.texts.insert(QStringLiteral("energyHeating"), QStringLiteral("Chauffage"));
    host.texts.insert(QStringLiteral("energyEquipment"), QStringLiteral("Équipements"));
    TPirdEnergy energy(nullptr);
    EXPECT_EQ(energy.caption(), QStringLiteral("Consommation d'énergie"));
    EXPECT_EQ(energy.status(), TPirdStatus::staNOT);
    // The old text proves that the message is cleared even on success. An energy with nothing
    // entered is staNOT, yet counts as ready.
    QString message = QStringLiteral("stale");
    EXPECT_TRUE(energy.IsReadyForCalculus(message));
    EXPECT_TRUE(message.isEmpty());

    // Heating lacks a vector and equipment has one with efficiency 0, so both are staKO. Hot water
    // is valid and must add nothing to the message.
    energy.input.heating = use(1000);
    energy.input.dhw = use(500, {vector(0.8)});
    energy.input.equipment = use(10, {vector(0)});
    EXPECT_EQ(energy.status(), TPirdStatus::staKO);
    EXPECT_FALSE(energy.IsReadyForCalculus(message));
    EXPECT_EQ(
        message,
        QStringLiteral(
            "<b>Chauffage</b><br>Aucun vecteur énergétique n'est défini"
            "<br><b>Équipements</b><br>L'efficacité d'un vecteur énergétique doit être supérieure à 0"));

    // Equipment still has its zero-efficiency vector, so more text follows the heating part. Hence
    // the check with startsWith, up to the separating break.
    energy.input.heating = use(0, {vector(1)});
    energy.IsReadyForCalculus(message);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("<b>Chauffage</b><br>La consommation doit être supérieure à 0<br>")));

    energy.input.heating = use(1000, {vector(1)});
    // With equipment emptied, no use is staKO any more. The uses not entered hold the overall
    // status at staNOT, but Ready() accepts that.
    energy.input.equipment = use(0);
    EXPECT_EQ(energy.status(), TPirdStatus::staNOT); // cooling, lighting, ventilation, equipment not entered
    EXPECT_TRUE(energy.Ready());
    energy.input.cooling = energy.input.lighting = energy.input.ventilation = energy.input.equipment =
        use(1, {vector(1)});
    EXPECT_EQ(energy.status(), TPirdStatus::staOk);
}

TEST(PirdEnergyText, TwoVectorsRoundTripThroughTheFile)
{
    TPirdEnergy energy(nullptr);
    TLCAEnergyVector a = vector(0.92, 0.75, true);
    TLCAEnergyVector b = vector(3.1, 0.25, false);
    a.input.guid = QUuid(QStringLiteral("{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"));
    energy.input.heating = use(12345.5, {a, b});
    energy.input.heating.unity = TLCAEnergyUnity::enKwh_ym2;
    energy.input.lighting = use(7);
    energy.SetModified();

    // The 62 characters are 10 for consumption and unit, 38 for the braced guid, 13 for cover,
    // efficiency and flag with separators, and 1 for the brace opening the second guid, which is
    // random from there on.
    EXPECT_EQ(EnergyToText(energy.input.heating).left(62),
              QStringLiteral("12345.5;3;{0A1B2C3D-4E5F-6789-ABCD-EF0123456789} 0.75 0.92 1;{"));

    TPirdFileWriter w;
    energy.WriteToProjectFile(w, QStringLiteral("  "));
    EXPECT_FALSE(energy.GetModified());
    EXPECT_EQ(w.Lines().first(), QStringLiteral("  BEGIN PIRDENERGY"));
    EXPECT_EQ(w.Lines().last(), QStringLiteral("  END"));
    // BEGIN and END plus one line for each of the six uses. Index 4 is therefore the fourth use,
    // and without vectors its text ends after the unit.
    EXPECT_EQ(w.Lines().size(), 2 + 6);
    EXPECT_EQ(w.Lines()[4], QStringLiteral("    lighting             = 7;0;"));

    TPirdFileReader r = TPirdFileReader::FromBytes(w.ToBytes());
    r.ReadLine();
    TPirdEnergy back(nullptr);
    back.ReadFromProjectFile(r);
    ASSERT_EQ(back.input.heating.vectors.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(back.input.heating.vectors[i].input, energy.input.heating.vectors[i].input) << i;
    EXPECT_EQ(back.input.heating.consumption, 12345.5);
    EXPECT_EQ(back.input.heating.unity, TLCAEnergyUnity::enKwh_ym2);
    EXPECT_EQ(back.input.lighting, energy.input.lighting);
    EXPECT_EQ(back.input, energy.input);
}

TEST(PirdEnergyText, LenientReading)
{
    // The consumption abc reads as 0 and unit 9 falls back to enMJ_y. The first guid is accepted
    // without braces; its cover x and its missing efficiency both become 0. The empty piece
    // between two semicolons adds no vector. An invalid guid turns null, while the 0.5, 2 and 1
    // after it are kept.
    TLCAEnergy e =
        EnergyFromText(QStringLiteral("abc;9;0A1B2C3D-4E5F-6789-ABCD-EF0123456789 x;;not-a-guid 0.5 2 1;"));
    EXPECT_EQ(e.consumption, 0);
    EXPECT_EQ(e.unity, TLCAEnergyUnity::enMJ_y);
    ASSERT_EQ(e.vectors.size(), 2);
    EXPECT_EQ(e.vectors[0].input.guid, QUuid(QStringLiteral("{0a1b2c3d-4e5f-6789-abcd-ef0123456789}")));
    EXPECT_EQ(e.vectors[0].input.cover, 0);
    EXPECT_EQ(e.vectors[0].input.efficiency, 0);
    EXPECT_TRUE(e.vectors[1].input.guid.isNull());
    EXPECT_EQ(e.vectors[1].input.cover, 0.5);
    EXPECT_EQ(e.vectors[1].input.efficiency, 2);
    EXPECT_TRUE(e.vectors[1].input.renovated);
    EXPECT_EQ(EnergyFromText(QString()), TLCAEnergy());
}

TEST(PirdEnergyLCA, NeedsACurrentProject)
{
    FakeProjectHost host;
    TPirdProject project;
    // Without a current project in the host this returns false, although the energy belongs to a
    // project.
    EXPECT_FALSE(project.energy()->CalcLCA());
    host.project = &project;
    project.setCatFloorArea(1, 100);
    project.LCACalcOpts.useAllZones = true;
    EXPECT_TRUE(project.energy()->CalcLCA());
}

// ---------------------------------------------------------------------------
// Situations

TEST(PirdGroup, EffectiveOptionsComeFromTheProject)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    TPirdCalcOptions po = project.calcoptions();
    po.BldAltitude = 900;
    po.TeMetoMth[3] = -4;
    po.NormVersion = TPirdNormVersion::unVer2014;
    project.setCalcoptions(po);

    TPirdGroup *g = project.AddGroup(false);
    using O = TPirdcalcOptOpt;
    const TPirdcalcOptOpts stored = g->storedCalcoptions().options;
    EXPECT_TRUE(stored.contains(O::pirdOOpt_InternalOverridable));
    EXPECT_FALSE(stored.contains(O::pirdOOpt_hideEnvAgainst));
    TPirdCalcOptions so = g->storedCalcoptions();
    // Altitude 1 and temperature 7 compete with the project's 900 and -4, which win in
    // calcoptions(). TiConst 18 remains the group's own, and hideEnvAgainst is missing from the
    // effective options although it was passed in.
    so.BldAltitude = 1;
    so.TeMetoMth[3] = 7;
    so.TiConst = 18;
    so.options.insert(O::pirdOOpt_hideEnvAgainst);
    g->setCalcoptions(so);
    const TPirdCalcOptions eff = g->calcoptions();
    EXPECT_DOUBLE_EQ(eff.BldAltitude, 900);
    EXPECT_DOUBLE_EQ(eff.TeMetoMth[3], -4);
    EXPECT_EQ(eff.NormVersion, TPirdNormVersion::unVer2014);
    EXPECT_DOUBLE_EQ(eff.TiConst, 18);
    EXPECT_FALSE(eff.options.contains(O::pirdOOpt_hideEnvAgainst));

    // Without parent the stored options are the answer.
    std::unique_ptr<TPirdGroup> orphan(TPirdGroup::CreateCopyOf(nullptr));
    EXPECT_EQ(orphan->Parent(), nullptr);
    orphan->setCalcoptions(so);
    EXPECT_TRUE(SameCalcOptions(orphan->calcoptions(), so));
    EXPECT_EQ(orphan->calcoptions().options, so.options);

    // The copy has the project as parent, but the caller owns it. Its stored altitude is the
    // project's 900, not the 1 passed to setCalcoptions().
    std::unique_ptr<TPirdGroup> copy(TPirdGroup::CreateCopyOf(g));
    EXPECT_EQ(copy->Parent(), &project);
    EXPECT_EQ(copy->name, g->name);
    EXPECT_DOUBLE_EQ(copy->storedCalcoptions().BldAltitude, 900);
}

TEST(PirdGroup, BlockRoundTripAndFlagsOnReading)
{
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    TPirdGroup *g = project.AddGroup(false);
    g->name = QStringLiteral("Sous-sol Ω <chauffé>");
    TPirdCalcOptions so = g->storedCalcoptions();
    so.TiConst = 16.5;
    g->setCalcoptions(so);

    TPirdFileWriter w;
    g->WriteToProjectFile(w, QString());
    EXPECT_TRUE(w.LostTexts().isEmpty());
    // Key lines after the first nested block are not applied.
    QStringList text = w.Lines();
    // Inserting at size() - 1 puts each line just before the group's closing END, so they keep
    // this order. The END of the nested block must not be taken for that of the outer block or the
    // group. Reading "after" next shows that the reader stopped right behind the group.
    text.insert(text.size() - 1, QStringLiteral("  name = ignored"));
    text.insert(text.size() - 1, QStringLiteral("  BEGIN Unknown"));
    text.insert(text.size() - 1, QStringLiteral("    BEGIN deeper"));
    text.insert(text.size() - 1, QStringLiteral("    END"));
    text.insert(text.size() - 1, QStringLiteral("  END"));
    text.append(QStringLiteral("after"));

    TPirdGroup *back = project.AddGroup(false);
    TPirdFileReader r(text);
    r.ReadLine();
    back->ReadFromProjectFile(r);
    EXPECT_EQ(r.ReadLine(), QStringLiteral("after"));
    EXPECT_EQ(back->name, g->name);
    EXPECT_DOUBLE_EQ(back->storedCalcoptions().TiConst, 16.5);
    using O = TPirdcalcOptOpt;
    // Exactly these three flags are stored after reading. The two Overridable flags checked next
    // appear in calcoptions() without being stored.
    EXPECT_EQ(back->storedCalcoptions().options,
              (TPirdcalcOptOpts{O::pirdOOpt_hideEnvType, O::pirdOOpt_lockNorm, O::pirdOOpt_lockMeteo}));
    EXPECT_TRUE(back->calcoptions().options.contains(O::pirdOOpt_InternalOverridable));
    EXPECT_TRUE(back->calcoptions().options.contains(O::pirdOOpt_ExternalOverridable));
    QString m = QStringLiteral("x");
    EXPECT_TRUE(back->IsReadyForCalculus(m));
    EXPECT_TRUE(m.isEmpty());
}

TEST(PirdGroup, TheFilesValeursSpecifiquesTicksAreReadBack)
{
    // A tick the user gave a situation stays after reading and writing
    // again, and nothing else joins the situation's own flags.
    FakeProjectHost host;
    TPirdProject project;
    host.project = &project;
    using O = TPirdcalcOptOpt;
    const TPirdcalcOptOpts own{O::pirdOOpt_hideEnvType, O::pirdOOpt_lockNorm, O::pirdOOpt_lockMeteo};
    const TPirdcalcOptOpts interior{O::pirdOOpt_InternalOverridable, O::pirdOOpt_InternalOverriden};
    const TPirdcalcOptOpts exterior{O::pirdOOpt_ExternalOverridable, O::pirdOOpt_ExternalOverriden};
    const struct {
        const char *name;
        TPirdcalcOptOpts ticked;
    } cases[] = {{"none", {}}, {"interior", interior}, {"exterior", exterior}, {"both", interior + exterior}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPirdGroup *g = project.AddGroup(false);
        TPirdCalcOptions so = g->calcoptions(); // as the situation dialog hands it back
        // Clears both Overriden flags so that the ticks come from the case alone. After reading,
        // "none" leaves the three own flags, "interior" or "exterior" gives five and "both" gives
        // seven.
        so.options =
            so.options - TPirdcalcOptOpts{O::pirdOOpt_InternalOverriden, O::pirdOOpt_ExternalOverriden};
        so.options = so.options + c.ticked;
        so.TiConst = 21;
        g->setCalcoptions(so);
        TPirdFileWriter w;
        g->WriteToProjectFile(w, QString());

        TPirdGroup *back = project.AddGroup(false);
        TPirdFileReader r(w.Lines());
        r.ReadLine();
        back->ReadFromProjectFile(r);
        EXPECT_EQ(back->storedCalcoptions().options, own + c.ticked);
        EXPECT_EQ(back->calcoptions().options.contains(O::pirdOOpt_InternalOverriden),
                  c.ticked.contains(O::pirdOOpt_InternalOverriden));
        EXPECT_EQ(back->calcoptions().options.contains(O::pirdOOpt_ExternalOverriden),
                  c.ticked.contains(O::pirdOOpt_ExternalOverriden));
        EXPECT_DOUBLE_EQ(back->storedCalcoptions().TiConst, 21);
        TPirdFileWriter again;
        back->WriteToProjectFile(again, QString());
        // Writing what was read must reproduce the first text exactly, so repeated saving doesn't
        // change a group.
        EXPECT_EQ(again.Lines().join(u'\n').toStdString(), w.Lines().join(u'\n').toStdString());
    }
}
