// With nothing installed, every host accessor of the program answers its
// neutral host (a reference, never null), and each neutral host answers what
// a program with nothing installed should: no project, the French default
// texts, empty options, nothing found, messages to nobody.

#include "core/MainFormHost.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "common/FileTypeRegistration.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "materials/AppOptions.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/MaterialProjectHost.h"
#include "materials/MaterialServices.h"
#include "materials/PirdClimate.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "project/Meteos.h"
#include "project/PirdProjectFile.h"
#include "project/ProjectHost.h"

#include <QObject>

#include <gtest/gtest.h>

namespace
{

// The accessor answers the slot's neutral host.
template <class I> void ExpectNeutral(I &answered, const char *accessor)
{
    EXPECT_EQ(&answered, &I::Slot().Neutral()) << accessor;
}

} // namespace

TEST(NeutralHosts, EveryAccessorAnswersItsNeutralHostWithNothingInstalled)
{
    // A living data module would mean that something is installed, and the comparisons below would
    // then prove nothing. The assertion stops the test here instead of letting each line fail in
    // turn.
    ASSERT_EQ(dmTormeli, nullptr);
    ExpectNeutral(AppTexts(), "AppTexts");
    ExpectNeutral(UserPrompts(), "UserPrompts");
    ExpectNeutral(Clock(), "Clock");
    ExpectNeutral(TranslaterWidgetHooks(), "TranslaterWidgetHooks");
    ExpectNeutral(XdgFileTypes(), "XdgFileTypes");
    ExpectNeutral(LCAIndicatorSource(), "LCAIndicatorSource");
    ExpectNeutral(LCATranslator(), "LCATranslator");
    ExpectNeutral(PirdClimate(), "PirdClimate");
    ExpectNeutral(MaterialAppCore(), "MaterialAppCore");
    ExpectNeutral(LCAMaterialReference(), "LCAMaterialReference");
    ExpectNeutral(LCAConstructionCore(), "LCAConstructionCore");
    ExpectNeutral(MaterialAppOptions(), "MaterialAppOptions");
    ExpectNeutral(MaterialProjectHost(), "MaterialProjectHost");
    ExpectNeutral(MeteoHost(), "MeteoHost");
    ExpectNeutral(ProjectFileHost(), "ProjectFileHost");
    ExpectNeutral(ProjectHost(), "ProjectHost");
    ExpectNeutral(MainFormHost(), "MainFormHost");
    ExpectNeutral(TReportServices::ReportEngine(), "ReportEngine");
}

TEST(NeutralHosts, TextsPromptsAndTheWidgetLayerAnswerNothingToDo)
{
    // The second argument is the French text, and the neutral host hands it back unchanged: "Save"
    // with "Enregistrer" gives "Enregistrer".
    EXPECT_EQ(AppTexts().Translate(QStringLiteral("Save"), QStringLiteral("Enregistrer")),
              QStringLiteral("Enregistrer"));
    EXPECT_EQ(AppTexts().TranslateNM(QStringLiteral("Project"), QStringLiteral("Projet")),
              QStringLiteral("Projet"));
    // Language 0 is French, the same number that LangIdFromText gives for "fr".
    EXPECT_EQ(AppTexts().ActiveLang(), 0);
    // The answer is neither mrYes nor mrNo, so a caller that tests for one particular button takes
    // no action. The neutral main window further down differs: it answers mrYes to the same
    // buttons.
    EXPECT_EQ(AskUser(QStringLiteral("?"), mtConfirmation, mbYesNo), mrNone);

    TTranslaterWidgetHooks &hooks = TranslaterWidgetHooks();
    QObject object;
    QStringList items;
    QString simple;
    QStringList panels;
    // A plain QObject has no items and no status texts. The false result tells the caller that
    // there is nothing in the output lists to translate.
    EXPECT_FALSE(hooks.GetItems(&object, items));
    EXPECT_FALSE(hooks.GetStatusTexts(&object, simple, panels));
    EXPECT_FALSE(hooks.IsForm(&object));
    EXPECT_TRUE(hooks.OpenForms().isEmpty());
    EXPECT_TRUE(hooks.DataModules().isEmpty());
    // The session's desktop is what answers for the file types.
    EXPECT_NE(dynamic_cast<TSystemXdgFileTypes *>(&XdgFileTypes()), nullptr);
}

TEST(NeutralHosts, TheLCAReferenceDataAndTheMaterialsSideFindNothing)
{
    // Both ends are included, so each indicator position is asked for once and p is streamed to
    // name the one that fails.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        EXPECT_EQ(LCAIndicatorSource().indicatorAtPos(p), nullptr) << p;
    // The key is not looked up anywhere; the default text passed beside it comes back.
    EXPECT_EQ(LCATranslator().translate(QStringLiteral("LCACalcNorm_1"), QStringLiteral("Libre")),
              QStringLiteral("Libre"));
    EXPECT_EQ(LCATranslator().language(), 0);

    const IPirdClimate &climate = PirdClimate();
    EXPECT_FALSE(climate.HasClimateData());
    EXPECT_EQ(climate.GetDefaultMeteo(), nullptr);
    EXPECT_EQ(climate.GetMeteoById(QStringLiteral("any")), nullptr);
    TPirdCalcOptions opts;
    // The null station is deliberate: without climate data there is none to pass, and the neutral
    // host must answer 0 for it.
    EXPECT_EQ(climate.GetPirdTe(nullptr, opts, 1, false), 0);
    EXPECT_EQ(climate.GetPirdHri(nullptr, opts, 12), 0);

    EXPECT_FALSE(MaterialAppCore().LCAGetDataVersion().has_value());
    EXPECT_EQ(MaterialAppCore().LCAGetLifespanMode(), 0);

    const ILCAMaterialReference &reference = LCAMaterialReference();
    EXPECT_FALSE(reference.IsMaterialEntry(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    EXPECT_FALSE(reference.Database().has_value());
    EXPECT_EQ(reference.DatabaseName(), QString());
    EXPECT_EQ(reference.Norm(), TLCANorm::cnMinergieEco);
    EXPECT_FALSE(reference.ECCCHasLifespan(QStringLiteral("E1")));

    const ILCAConstructionCore &core = LCAConstructionCore();
    EXPECT_FALSE(core.IsProjectOpen());
    // The starting values differ from the expected ones on purpose. Ending with 0 and wtNew shows
    // that LCAGetOptions writes both output parameters; had it left them alone, 99 and wtRenov
    // would remain.
    int lifespan = 99;
    TLCAWorkType workType = TLCAWorkType::wtRenov;
    core.LCAGetOptions(lifespan, workType);
    EXPECT_EQ(lifespan, 0);
    EXPECT_EQ(workType, TLCAWorkType::wtNew);

    IMaterialAppOptions &options = MaterialAppOptions();
    // The write must be accepted and forgotten: the read that follows returns the caller's
    // "default", not "written".
    options.SetConfString(QStringLiteral("name"), QStringLiteral("Section"), QStringLiteral("written"));
    EXPECT_EQ(
        options.GetConfString(QStringLiteral("name"), QStringLiteral("Section"), QStringLiteral("default")),
        QStringLiteral("default"));
    EXPECT_EQ(options.GetConfInt(QStringLiteral("n"), QStringLiteral("Section"), 7), 7);

    EXPECT_FALSE(MaterialProjectHost().HasCurrentProject());
    EXPECT_TRUE(MaterialProjectHost().UsedMaterialDBIds().isEmpty());
    EXPECT_FALSE(DidCurrentProjectUseMatDB(QStringLiteral("ENTRY")));
}

TEST(NeutralHosts, TheProjectSideHasNoProjectNoStationsAndNoWindow)
{
    EXPECT_EQ(MeteoHost().MetCipherText(), QString());
    EXPECT_EQ(MeteoHost().GetDefaultMeteo(), nullptr);
    // The callback answers false, and with no project file behind the host the result is a null
    // station.
    EXPECT_EQ(ProjectFileHost().LoadMeteoFromProjectFile([](QString &) { return false; }), nullptr);

    IProjectHost &project = ProjectHost();
    EXPECT_EQ(project.CurrentProject(), nullptr);
    EXPECT_FALSE(project.IsLCA());
    EXPECT_EQ(project.MaterialList(), nullptr);
    EXPECT_EQ(project.GetDefaultMeteo(), nullptr);

    // No window: no dialog, and a dialog's default button as the answer.
    IMainFormHost &window = MainFormHost();
    EXPECT_FALSE(window.WarnIfProjectNotSaved());
    EXPECT_EQ(window.MessageDlg(QStringLiteral("?"), mtConfirmation, mbYesNo, 0), mrYes);
    // The answer 1 is the first number after the button captions, which is the default button, and
    // not the 0 that follows it.
    EXPECT_EQ(window.ShowBigMessage(QStringLiteral("c"), QStringLiteral("m"), {"a", "b"}, 1, 0), 1);

    TReportChecks checks;
    TReportOpts opts;
    // False means that no choice was made, so a caller must not go on to build a report from
    // checks and opts.
    EXPECT_FALSE(TReportServices::ReportEngine().SelectReportOptions(checks, opts, true, false));
}
