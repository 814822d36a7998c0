// The forms and pages of the project editing library in the walk over every
// form, and the project page's tabs users look at.

#include "ProgramEnvironment.h"

#include "ui/editing/PirdOptionsDialog.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QTabWidget>

namespace
{
// A situation's options as its edit button opens them: the group's own
// choices show the building's altitude and its correction.
const TRegisterForm pirdOptions("fmPirdOptions", [](TProgramEnvironment &env) {
    auto form = std::make_unique<TfmPirdOptions>(&env.Form());
    const TPirdGroup *group = dmTormeli->project()->getPirdGroups(0);
    TPirdCalcOptions options = group->calcoptions();
    options.EnableCondensationCalc = true;
    form->SetTitle(dmTormeli->Translate(QStringLiteral("name"), QStringLiteral("Nom")), group->name);
    form->SetOptions(options);
    return std::unique_ptr<QWidget>(std::move(form));
});

// The main window on the project page, the tab of that name shown.
QImage ProjectTab(TProgramEnvironment &env, const char *tab)
{
    TScriptedMainForm &form = env.Form();
    form.SelectTreeNode(dmTormeli->project(), pnkElement);
    form.Pages().ShowProjectTab(form, QString::fromLatin1(tab));
    WaitUntilDrawn(form);
    return form.grab().toImage();
}

const TRegisterScreenshot home("ProjectHomeTab",
                               [](TProgramEnvironment &env) { return ProjectTab(env, "ts__Project"); });
const TRegisterScreenshot lca("ProjectLCATab",
                              [](TProgramEnvironment &env) { return ProjectTab(env, "ts__PirdOptionsLCA"); });
// The sample is an LCA project: its building physics shown in the mode
// that has both, then the sample opened again as it stands.
const TRegisterScreenshot phb("ProjectPhysicsTab", [](TProgramEnvironment &env) {
    env.OpenSample();
    dmTormeli->project()->Mode = TPirdMode::modPHBECO;
    env.Form().UpdateFormData();
    QImage shot = ProjectTab(env, "ts__PirdOptionsPHB");
    env.OpenSample();
    return shot;
});
const TRegisterScreenshot dialog("PirdOptionsDialog", [](TProgramEnvironment &) {
    TfmPirdOptions form;
    form.SetOptions(dmTormeli->project()->calcoptions());
    form.show();
    WaitUntilDrawn(form);
    return form.grab().toImage();
});
} // namespace
