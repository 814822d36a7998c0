// The result pages in the walk of the program's forms, and their
// screenshots on the sample project.

#include "ProgramEnvironment.h"

#include "results/ui/ProjectLCAPage.h"

#include "core/dmTormeli.h"

#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>

namespace
{

const TRegisterForm projectLCAPage("paProjectLCA", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TProjectLCAPage);
});

// The building's LCA page of the sample project under another norm, on one
// of its tabs.
QImage ProjectLCAShot(TProgramEnvironment &env, TLCANorm norm, TLCAThreshold threshold, int tab)
{
    TfmMain &form = env.Form();
    if (TPirdProject *prj = dmTormeli->project()) {
        prj->LCACalcNorm = norm;
        prj->LCACalcOpts.threshold = threshold;
        prj->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        dmTormeli->ConnectLCALibrary();
    }
    form.EnableActions();
    form.ac__PirdProjectLCA->trigger();
    if (auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("pcProjLifeCycle")))
        tabs->setCurrentIndex(tab);
    WaitUntilDrawn(form);
    // What the event loop would have deleted by the time the page is seen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.grab().toImage();
}

const TRegisterScreenshot targetsMinergieEco("ProjectLCA_TargetsMinergieEco", [](TProgramEnvironment &env) {
    return ProjectLCAShot(env, TLCANorm::cnMinergieEco, TLCAThreshold::limMinergieEco, 0);
});
const TRegisterScreenshot targetsSNBS("ProjectLCA_TargetsSNBS", [](TProgramEnvironment &env) {
    return ProjectLCAShot(env, TLCANorm::cnSNBS, TLCAThreshold::limSNBS, 0);
});
const TRegisterScreenshot targets2000W("ProjectLCA_Targets2000W", [](TProgramEnvironment &env) {
    return ProjectLCAShot(env, TLCANorm::cn2000W, TLCAThreshold::limSIA2040_2017, 0);
});
const TRegisterScreenshot charts("ProjectLCA_Charts", [](TProgramEnvironment &env) {
    return ProjectLCAShot(env, TLCANorm::cnFreeCh, TLCAThreshold::limNone, 1);
});

} // namespace
