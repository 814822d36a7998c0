// The headline of the construction editor's tool strip states the main
// indicator of the construction being edited: the figure of the total row
// of the LCA table under it, per m² of construction, per year when
// "Impacts/an" is ticked, in the unit the table's column names.

#include "ConstructionEditing.h"
#include "ProgramEnvironment.h"

#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include <gtest/gtest.h>

// The sample's façade under its own norm and under Minergie-ECO (another
// life span and other indicators), the impacts per year and in all.
TEST(ConstructionEditorHeadline, TheHeadlineStatesTheTotalOfTheTableUnderItInItsUnit)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    for (const TLCANorm norm : {dmTormeli->project()->LCACalcNorm, TLCANorm::cnMinergieEco}) {
        SCOPED_TRACE(int(norm));
        if (dmTormeli->project()->LCACalcNorm != norm)
            form.me__NormChangeClick(int(norm));
        ASSERT_EQ(dmTormeli->project()->LCACalcNorm, norm);
        TPirdItem *facade = SampleFacade();
        ASSERT_NE(facade, nullptr);
        form.vtProject->SelectElementNode(facade, true);
        ASSERT_TRUE(InConstructionEditor(env, [&](TfmEditMaterials &f) {
            EXPECT_TRUE(f.laGreyEnergy->isVisible());
            const TIndPos main = dmLCA->mainIndicatorPos();
            for (const bool byYear : {true, false}) {
                SCOPED_TRACE(byYear ? "per year" : "in all");
                if (f.ckItem__ImpactsByYear->isChecked() != byYear)
                    f.ckItem__ImpactsByYear->click();
                ASSERT_EQ(f.ckItem__ImpactsByYear->isChecked(), byYear);
                const QString total = f.gdItemLCANum->item(5, main)->text();
                const QString unit = dmLCA->GetIndicatorUnit(main, true, byYear, false, false);
                EXPECT_TRUE(f.gdItemLCANum->item(0, main)->text().contains(unit))
                    << f.gdItemLCANum->item(0, main)->text().toStdString() << " names no "
                    << unit.toStdString();
                EXPECT_EQ(f.laGreyEnergy->text().toStdString(),
                          (dmLCA->GetIndicatorShortName(main) + QStringLiteral(" : ") + total +
                           QLatin1Char(' ') + unit)
                              .toStdString());
            }
        }));
        // The edit changed nothing: the question on cancelling never came.
        form.Answers.clear();
    }
    env.OpenSample();
}
