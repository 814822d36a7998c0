// Translation, messages, rounding, the open project's modes and the LCA
// facade of the data module, and the services it installs for the lower
// libraries.

#include "support/TormeliTestModule.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"

#include "materials/ConstructionLCAServices.h"
#include "materials/MaterialProjectHost.h"
#include "materials/MaterialServices.h"
#include "materials/PirdClimate.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/LCAZones.h"
#include "project/Meteos.h"
#include "project/PirdProject.h"
#include "project/PirdProjectFile.h"
#include "project/ProjectHost.h"

namespace
{

// Tests start with a module and no open project, and those that need one call Open. The module's
// answers are worked out from the current project at each call, so a test can change a field and
// ask again.
class LCASettingsTest : public TormeliTestModule
{
  protected:
    void SetUp() override { MakeModule(false); }

    // Creates a project, then overrides its mode and norm. The reference is to the module's
    // current project, so later writes through it change what dm answers at once.
    TPirdProject &Open(TPirdMode mode, TLCANorm norm)
    {
        TPirdProject *p = dm->NewProject(0);
        p->Mode = mode;
        p->LCACalcNorm = norm;
        return *p;
    }
};

} // namespace

TEST_F(LCASettingsTest, WithoutProjectTheDefaultsApply)
{
    EXPECT_FALSE(dm->IsPHB());
    EXPECT_FALSE(dm->IsLCA());
    EXPECT_FALSE(dm->IsBLD());
    EXPECT_FALSE(dm->IsTransformation());
    EXPECT_FALSE(dm->IsLCAEnergy());
    EXPECT_FALSE(dm->IsLCATechnical());
    EXPECT_FALSE(dm->LCAIsQuickCalc());
    EXPECT_EQ(dm->LCAGetCalcNorm(), TLCANorm::cnMinergieEco);
    // The expected versions are read from the norm tables and not spelled out, so a new default in
    // a table does not break this test. The norm itself, Minergie-Eco, is fixed.
    EXPECT_EQ(dm->LCAGetCalcVersion(), LCANormDefaultCalcVersion[TLCANorm::cnMinergieEco]);
    EXPECT_EQ(dm->LCAGetDataVersion(), LCANormDefaultDataVersion[TLCANorm::cnMinergieEco]);
    EXPECT_EQ(dm->LCAGetLifespan(), 60);
    EXPECT_EQ(dm->LCAGetSurfRef(), 0.0);
    EXPECT_EQ(dm->LCAWorkType(), TLCAWorkType::wtNew);

    // The caller's record is left as it is.
    TLCACalcOptions opts;
    // Marks the record with chosen values. The overload taking a reference must leave them alone
    // when no project is open, so a caller has to fill in its own defaults first.
    opts.useLoss = true;
    opts.dataVersion = TLCADataVersion::datOko2016;
    const TLCACalcOptions before = opts;
    dm->LCAGetCalcOptions(opts);
    EXPECT_EQ(opts, before);

    TLCAImpacts imp{};
    EXPECT_TRUE(dm->LCAMainImpactStr(imp, true, false).isEmpty()) << "no reference area, no text";
}

TEST_F(LCASettingsTest, StoredVersionsTheNormDoesNotAllowAreCorrected)
{
    TPirdProject &p = Open(TPirdMode::modECO, TLCANorm::cnDGNB);
    // This stored calculation version is not accepted under the norm, and the getter answers with
    // another. The correction happens on reading.
    p.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2011;
    EXPECT_EQ(dm->LCAGetCalcVersion(), TLCACalcVersion::verMECO2021);

    // An allowed stored data version is kept.
    p.LCACalcNorm = TLCANorm::cnMinergieEco;
    // Norm and calculation version are set together, because the allowed data versions depend on
    // both.
    p.LCACalcOpts.calcVersion = LCANormDefaultCalcVersion[TLCANorm::cnMinergieEco];
    p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    // Checks the premise first: should the tables stop allowing this pair, the test stops here and
    // does not blame the getter.
    ASSERT_TRUE(IsDataVersionAllowed(p.LCACalcOpts.dataVersion, p.LCACalcNorm, p.LCACalcOpts.calcVersion));
    EXPECT_EQ(dm->LCAGetDataVersion(), TLCADataVersion::datKBOB2022v62);

    // One the norm does not allow gives the newest allowed one.
    p.LCACalcOpts.dataVersion = TLCADataVersion::datLux2016;
    // The expected version is searched for independently of the getter: from the highest
    // enumerator down, the first allowed one wins. Newest therefore means last in the enum, so the
    // order of its values matters. The norm's default stands if nothing is allowed.
    TLCADataVersion newest = LCANormDefaultDataVersion[p.LCACalcNorm];
    for (int i = EnumCount<TLCADataVersion>() - 1; i >= 0; --i)
        if (IsDataVersionAllowed(FromOrd<TLCADataVersion>(i), p.LCACalcNorm, dm->LCAGetCalcVersion())) {
            newest = FromOrd<TLCADataVersion>(i);
            break;
        }
    EXPECT_EQ(dm->LCAGetDataVersion(), newest);
    // Without this line a table that came to allow the stored version could make the comparison
    // above pass with no correction made.
    EXPECT_NE(dm->LCAGetDataVersion(), TLCADataVersion::datLux2016);

    // Luxembourg with a KBOB version: its own data.
    p.LCACalcNorm = TLCANorm::cnLux;
    p.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2016;
    EXPECT_EQ(dm->LCAGetDataVersion(), TLCADataVersion::datLux2016);

    // The options copy carries the corrected versions, the rest as stored.
    p.LCACalcOpts.useLoss = true;
    // This overload returns a copy, which is why the corrected versions can be put in it without
    // touching the project.
    const TLCACalcOptions opts = dm->LCAGetCalcOptions();
    EXPECT_EQ(opts.dataVersion, TLCADataVersion::datLux2016);
    EXPECT_EQ(opts.calcVersion, dm->LCAGetCalcVersion());
    EXPECT_TRUE(opts.useLoss);
    EXPECT_EQ(p.LCACalcOpts.dataVersion, TLCADataVersion::datKBOB2016) << "the project keeps what it stored";
}

TEST_F(LCASettingsTest, ModesFollowTheProjectAndItsNorm)
{
    // One project set-up and the six answers it must give. The quick field is the stored wish;
    // quickCalc is whether it takes effect.
    struct Row {
        TPirdMode mode;
        TPirdContent content;
        TLCANorm norm;
        bool quick;
        bool phb, lca, bld, energy, technical, quickCalc;
    };
    using M = TPirdMode;
    using C = TPirdContent;
    using N = TLCANorm;
    // The first two rows show that the building answer needs both an LCA mode and building
    // content. The quick rows show that the wish alone is not enough: Minergie-Eco turns it into a
    // quick calculation without technical installations, while cnFreeCh ignores it and keeps the
    // installations.
    const Row rows[] = {
        {M::modPHB, C::contBuilding, N::cnFreeCh, false, true, false, false, false, false, false},
        {M::modECO, C::contElems, N::cnFreeCh, false, false, true, false, false, false, false},
        {M::modPHBECO, C::contBuilding, N::cnFreeCh, false, true, true, true, true, true, false},
        {M::modECO, C::contBuilding, N::cnMinergieEco, false, false, true, true, false, true, false},
        // Quick estimates replace the installations where the norm has them.
        {M::modECO, C::contBuilding, N::cnMinergieEco, true, false, true, true, false, false, true},
        {M::modECO, C::contBuilding, N::cnFreeCh, true, false, true, true, true, true, false},
        // Luxembourg offers quick estimates but never computes them.
        {M::modECO, C::contBuilding, N::cnLux, true, false, true, true, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << Ord(r.mode) << "/" << Ord(r.content) << "/" << Ord(r.norm) << "/" << r.quick);
        // A new project for each row, so that no option set for one row carries over into the
        // next.
        TPirdProject &p = Open(r.mode, r.norm);
        p.Content = r.content;
        p.LCACalcOpts.useQuickCalc = r.quick;
        EXPECT_EQ(dm->IsPHB(), r.phb);
        EXPECT_EQ(dm->IsLCA(), r.lca);
        EXPECT_EQ(dm->IsBLD(), r.bld);
        EXPECT_EQ(dm->IsLCAEnergy(), r.energy);
        EXPECT_EQ(dm->IsLCATechnical(), r.technical);
        EXPECT_EQ(dm->LCAIsQuickCalc(), r.quickCalc);
    }

    TPirdProject &p = Open(M::modECO, N::cnMinergieEco);
    p.ProjectType = TPirdProjectType::prjRenov;
    int bls = 0;
    // Starts at a value other than the expected one, so the check below fails if LCAGetOptions
    // does not write its output.
    TLCAWorkType wt = TLCAWorkType::wtNew;
    dm->LCAGetOptions(bls, wt);
    EXPECT_EQ(wt, TLCAWorkType::wtRenov);
    EXPECT_EQ(bls, p.bls());
    EXPECT_TRUE(dm->IsTransformation());
    // Goes through the whole enum, so a threshold added later must answer false unless it is added
    // to this condition too.
    for (TLCAThreshold t : EnumRange<TLCAThreshold>()) {
        p.LCACalcOpts.threshold = t;
        EXPECT_EQ(dm->LCAIsMinergieA(),
                  t == TLCAThreshold::limMinergieA || t == TLCAThreshold::limMinergieAEco);
    }
    // The same threshold under another norm answers false: the Minergie-A test looks at the norm
    // as well as at the threshold.
    p.LCACalcNorm = N::cnSNBS;
    p.LCACalcOpts.threshold = TLCAThreshold::limMinergieA;
    EXPECT_FALSE(dm->LCAIsMinergieA());
}

TEST_F(LCASettingsTest, ElementTypeAndAgainstOfASituation)
{
    using E = TParentEnveloppeType;
    using T = TLCAElementType;
    struct Row {
        E env;
        bool internal, door;
        T expected;
    };
    // A door wins over everything else, even on an internal roof. Roofs and floors inside the
    // building both become an internal floor, and a situation without an envelope type is treated
    // as a wall.
    const Row rows[] = {
        {E::evtp_roof, false, false, T::LCARoof},   {E::evtp_roof, true, false, T::LCAIntFloor},
        {E::evtp_floor, false, false, T::LCAFloor}, {E::evtp_floor, true, false, T::LCAIntFloor},
        {E::evtp_wall, false, false, T::LCAWall},   {E::evtp_wall, true, false, T::LCAIntWall},
        {E::evpt_none, false, false, T::LCAWall},   {E::evpt_none, true, false, T::LCAIntWall},
        {E::evtp_roof, true, true, T::LCADoor},     {E::evpt_none, false, true, T::LCADoor},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << Ord(r.env) << r.internal << r.door);
        // Called on the class, so the rule depends on its three arguments and not on the open
        // project.
        EXPECT_EQ(TdmTormeli::GetLCAElementType(r.env, r.internal, r.door), r.expected);
        // The construction side reaches the same rule through its service.
        ASSERT_NE(&LCAConstructionCore(), &ILCAConstructionCore::Slot().Neutral());
        EXPECT_EQ(LCAConstructionCore().GetLCAElementType(r.env, r.internal, r.door), r.expected);
    }

    using A = TPirdAgainst;
    // Three outside situations map to three different values. In the loop below the second
    // argument, true for internal, overrides every one of them.
    EXPECT_EQ(TdmTormeli::GetLCAElementAgainst(A::pag_ext, false), TLCAAgainst::LCAagExt);
    EXPECT_EQ(TdmTormeli::GetLCAElementAgainst(A::pag_Earth, false), TLCAAgainst::LCAagGrd);
    EXPECT_EQ(TdmTormeli::GetLCAElementAgainst(A::pag_others, false), TLCAAgainst::LCAagZnh);
    for (A a : EnumRange<A>())
        EXPECT_EQ(TdmTormeli::GetLCAElementAgainst(a, true), TLCAAgainst::LCAagInt);
}

TEST_F(LCASettingsTest, RoundingIsHalfAwayFromZero)
{
    struct Row {
        double value;
        int digits;
        double expected;
    };
    // The values 2.5 and 0.125 are exact in binary, so they are real ties: 0.125 at two digits
    // gives 0.13, where rounding half to even would give 0.12. The value 99.95 shows a carry into
    // a new digit.
    const Row rows[] = {{2.5, 0, 3},  {-2.5, 0, -3},    {0.125, 2, 0.13}, {-0.125, 2, -0.13},
                        {0, 0, 0},    {1.44, 1, 1.4},   {-1.44, 1, -1.4}, {1234.5678, 2, 1234.57},
                        {-0.4, 0, 0}, {99.95, 1, 100.0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.value << " " << r.digits);
        EXPECT_DOUBLE_EQ(TdmTormeli::RoundDecimals(r.value, r.digits), r.expected);
    }
    // Checked as text because EXPECT_DOUBLE_EQ treats 0 and negative zero as equal. A minus sign
    // left over from -0.4 would show up only here.
    EXPECT_EQ(TdmTormeli::RoundedFloatToStr(-0.4, 0), QStringLiteral("0"));
    EXPECT_EQ(TdmTormeli::RoundedFloatToStr(2.5, 0), QStringLiteral("3"));
}

TEST_F(LCASettingsTest, TextsListsAndMessages)
{
    const QStringList members{"cnA", "cnB", "cnC"};
    const QStringList defaults{"Alpha", "Beta", "Gamma"};
    using L = QList<QPair<QString, int>>;
    EXPECT_EQ(dm->TranslateSetList(members, defaults, {}), (L{{"Alpha", 0}, {"Beta", 1}, {"Gamma", 2}}));
    // The filter names the values to keep, but the result follows the order of the list: {2, 0}
    // gives Alpha before Gamma. The empty filter above keeps everything.
    EXPECT_EQ(dm->TranslateSetList(members, defaults, {2, 0}), (L{{"Alpha", 0}, {"Gamma", 2}}));
    EXPECT_EQ(dm->TranslateSetValue(members, defaults, 1), QStringLiteral("Beta"));
    // Valid indexes are 0 to 2 here; one past the end gives an empty text.
    EXPECT_TRUE(dm->TranslateSetValue(members, defaults, 3).isEmpty());

    // Months count from 1, so January is 1 and not 0.
    EXPECT_EQ(dm->InttoMonths(1), QStringLiteral("Janvier"));
    EXPECT_EQ(dm->InttoMonths(8), QStringLiteral("Août"));
    EXPECT_EQ(dm->InttoMonths(12), QStringLiteral("Décembre"));

    // The fake host answers dialogs from this list, so it must be filled before the question is
    // asked.
    host.DialogAnswers = {mrNo};
    // The ident has no translation, so the default text passed with it is what reaches the dialog.
    EXPECT_EQ(AskUser(dm->Translate(QStringLiteral("someNewIdent"), QStringLiteral("Texte")), mtConfirmation,
                      mbYesNo),
              mrNo);
    ASSERT_EQ(host.Dialogs.size(), 1);
    EXPECT_EQ(host.Dialogs[0].Text, QStringLiteral("Texte"));
    EXPECT_EQ(host.Dialogs[0].Buttons, mbYesNo);

    host.BigMessageAnswers = {1};
    EXPECT_EQ(dm->ShowBigMessage(QStringLiteral("Titre"), QStringLiteral("Long"), {"A", "B"}, 0, 1), 1);
    EXPECT_EQ(host.BigMessages, QStringList{"Long"});

    // These values are set on the host and read through the module, which shows that it asks the
    // main window.
    host.LCACalcOptionsChecked = true;
    host.MainFrmOptions = optThicknessMM;
    EXPECT_TRUE(dm->getLCACalcOptions());
    EXPECT_EQ(dm->GetMainFrmOptions(), optThicknessMM);
    EXPECT_FALSE(dm->LCAUseManufData());
    EXPECT_EQ(dm->LCAGetLifespanMode(), TLCALifespanMode::lcaLifespanModeOld);
    // Index 24 gives the colour of index 0, while 3 is read straight from the preferences.
    EXPECT_EQ(dm->GetLCAColor(0), dm->GetLCAColor(24));
    EXPECT_EQ(dm->GetLCAColor(3), dm->LCAprefs().colors[3]);
}

// The lower libraries reach the module through the services it installs,
// and lose them with it.
TEST_F(LCASettingsTest, LowerLibrariesReachTheModuleUntilItGoes)
{
    TPirdProject &p = Open(TPirdMode::modECO, TLCANorm::cnFreeCh);
    p.setBls(45);
    p.ProjectType = TPirdProjectType::prjRenov;

    EXPECT_EQ(ProjectHost().CurrentProject(), &p);
    EXPECT_TRUE(ProjectHost().IsLCA());
    EXPECT_EQ(ProjectHost().LCAGetCalcNorm(), TLCANorm::cnFreeCh);
    EXPECT_EQ(ProjectHost().LCAGetDataVersion(), dm->LCAGetDataVersion());
    EXPECT_EQ(ProjectHost().MaterialList(), dm->MaterialList());

    // Neutral is what the accessor returns while nothing is installed. Ruling it out first keeps a
    // neutral answer from passing for one of the module's.
    ASSERT_NE(&MaterialAppCore(), &IMaterialAppCore::Slot().Neutral());
    EXPECT_EQ(MaterialAppCore().LCAGetDataVersion(), dm->LCAGetDataVersion());
    EXPECT_EQ(MaterialAppCore().LCAGetLifespanMode(), 0);
    ASSERT_NE(&LCAConstructionCore(), &ILCAConstructionCore::Slot().Neutral());
    EXPECT_TRUE(LCAConstructionCore().IsProjectOpen());
    // Both outputs start at values the project does not have, so the call has to fill them for the
    // checks to pass.
    int bls = 0;
    TLCAWorkType wt = TLCAWorkType::wtNew;
    LCAConstructionCore().LCAGetOptions(bls, wt);
    EXPECT_EQ(bls, p.bls());
    EXPECT_EQ(wt, TLCAWorkType::wtRenov);
    ASSERT_NE(&MaterialProjectHost(), &IMaterialProjectHost::Slot().Neutral());
    EXPECT_TRUE(MaterialProjectHost().HasCurrentProject());
    ASSERT_NE(&MeteoHost(), &IMeteoHost::Slot().Neutral());
    EXPECT_NE(&PirdClimate(), &IPirdClimate::Slot().Neutral());
    ASSERT_NE(&LCAMaterialReference(), &ILCAMaterialReference::Slot().Neutral());
    EXPECT_FALSE(LCAMaterialReference().IsMaterialEntry(QStringLiteral("no such code")));
    EXPECT_NE(&AppTexts(), &IAppTexts::Slot().Neutral());
    EXPECT_NE(&UserPrompts(), &IUserPrompts::Slot().Neutral());

    // Questions (the project reader's among them) go to the main window.
    host.DialogAnswers = {mrYes};
    EXPECT_EQ(AskUser(QStringLiteral("newer file"), mtWarning, mbYesNo), mrYes);
    EXPECT_EQ(host.Dialogs.last().Buttons, mbYesNo);

    // Closing the project is different from losing the module: the services stay installed and
    // answer that nothing is open.
    dm->CloseProject(false);
    EXPECT_EQ(ProjectHost().CurrentProject(), nullptr);
    EXPECT_FALSE(LCAConstructionCore().IsProjectOpen());

    // Destroying the module must take its services out of the slots, or the lower libraries would
    // call into a dead object. The accessors return references, so callers get the neutral object
    // and need no null check.
    dm.reset();
    EXPECT_EQ(&MaterialAppCore(), &IMaterialAppCore::Slot().Neutral());
    EXPECT_EQ(&LCAConstructionCore(), &ILCAConstructionCore::Slot().Neutral());
    EXPECT_EQ(&MaterialProjectHost(), &IMaterialProjectHost::Slot().Neutral());
    EXPECT_EQ(&MeteoHost(), &IMeteoHost::Slot().Neutral());
    EXPECT_EQ(&PirdClimate(), &IPirdClimate::Slot().Neutral());
    EXPECT_EQ(&AppTexts(), &IAppTexts::Slot().Neutral());
    EXPECT_EQ(&UserPrompts(), &IUserPrompts::Slot().Neutral());
    EXPECT_EQ(ProjectHost().CurrentProject(), nullptr);
}

// The model's texts are looked up by their idents as they stand, so the
// shipped dictionary's rows for them are found in every language.
TEST_F(LCASettingsTest, ModelTextsUseTheirIdentsAsTheyStand)
{
    TPirdProject &p = Open(TPirdMode::modECO, TLCANorm::cnFreeCh);
    dm->dico()->SetActiveLang(1);
    EXPECT_EQ(p.Getcaption(), QStringLiteral("Projekt"));
    // The default x is no real text, so a failed lookup would show up as x and could not pass for
    // a translation.
    EXPECT_EQ(TranslateNM(QStringLiteral("tecProduction"), QStringLiteral("x")),
              QStringLiteral("Wärmeerzeugung"));
    dm->dico()->SetActiveLang(2);
    EXPECT_EQ(TranslateNM(QStringLiteral("NewGroup"), QStringLiteral("x")), QStringLiteral("New situation"));
    // Back to French before the last check, whose expected text is the French one.
    dm->dico()->SetActiveLang(0);
    // The module's own texts keep the manual idents.
    EXPECT_EQ(dm->Translate(QStringLiteral("Save"), QStringLiteral("x")), QStringLiteral("Enregistrer"));
}
