// The forms and pages of the project editing library in the walk over every
// form, and the project page's tabs users look at.

#include "ProgramEnvironment.h"

#include "ui/editing/PirdOptionsDialog.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdProject.h"

#include <QApplication>
#include <QTabWidget>

namespace
{
const TRegisterForm pirdOptions("fmPirdOptions", [](TProgramEnvironment &) {
    auto form = std::make_unique<TfmPirdOptions>();
    TPirdCalcOptions options = dmTormeli->project()->calcoptions();
    form->SetTitle(QStringLiteral("Nom"), QStringLiteral("Situation"));
    form->SetOptions(options);
    return std::unique_ptr<QWidget>(std::move(form));
});

// The main window on the project page, the tab of that name shown.
QImage ProjectTab(TProgramEnvironment &env, const char *tab)
{
    TScriptedMainForm &form = env.Form();
    form.SelectTreeNode(dmTormeli->project(), pnkElement);
    form.Pages().ShowProjectTab(form, QString::fromLatin1(tab));
    QApplication::processEvents();
    return form.grab().toImage();
}

const TRegisterScreenshot home("ProjectHomeTab",
                               [](TProgramEnvironment &env) { return ProjectTab(env, "ts__Project"); });
const TRegisterScreenshot lca("ProjectLCATab",
                              [](TProgramEnvironment &env) { return ProjectTab(env, "ts__PirdOptionsLCA"); });
const TRegisterScreenshot phb("ProjectPhysicsTab",
                              [](TProgramEnvironment &env) { return ProjectTab(env, "ts__PirdOptionsPHB"); });
const TRegisterScreenshot dialog("PirdOptionsDialog", [](TProgramEnvironment &) {
    TfmPirdOptions form;
    form.SetOptions(dmTormeli->project()->calcoptions());
    form.show();
    QApplication::processEvents();
    return form.grab().toImage();
});
} // namespace
