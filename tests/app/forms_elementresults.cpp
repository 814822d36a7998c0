// The result pages of elements, windows, building services and the
// elements folder, and the layer LCA window, in the walk of the program's
// forms and in screenshots of the sample project.

#include "ProgramEnvironment.h"

#include "results/ui/LayerLCAWindow.h"

#include "core/ui/ProjectTree.h"

#include "core/dmTormeli.h"

#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"

#include <QApplication>
#include <QTabWidget>

namespace
{

const TRegisterForm layerLCA("fmLayerLCA", [](TProgramEnvironment &) {
    auto window = std::make_unique<TfmLayerLCA>();
    TLCAMaterial layer;
    layer.input.name = QStringLiteral("Béton");
    layer.output.impManufacturing[1] = 120;
    layer.output.impTotal[1] = 150;
    window->SetLCA(layer);
    return std::unique_ptr<QWidget>(std::move(window));
});

// The page of a node of the sample project, its results refreshed.
QImage NodeShot(TProgramEnvironment &env, TPirdElem *elem, int kind, const char *tabs = nullptr, int tab = 0)
{
    TfmMain &form = env.Form();
    form.EnableActions();
    if (elem || kind != pnkElement)
        form.SelectTreeNode(elem, kind);
    form.Results().RefreshFocusedResults(form);
    if (tabs)
        if (auto *t = form.findChild<QTabWidget *>(QString::fromLatin1(tabs)))
            t->setCurrentIndex(tab);
    WaitUntilDrawn(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.grab().toImage();
}

TPirdProject *Project()
{
    return dmTormeli ? dmTormeli->project() : nullptr;
}

// The element's "Ecobilan" tab, on its phases and on its materials.
QImage ElementLCAShot(TProgramEnvironment &env, int tab)
{
    TPirdProject *prj = Project();
    env.Form().SelectTreeNode(prj && prj->ItemsCount() > 0 ? prj->GetPirdItems(0) : nullptr, pnkElement);
    if (auto *eco = env.Form().findChild<QWidget *>(QStringLiteral("tsItem__Ecobilan")))
        if (auto *tabs = qobject_cast<QTabWidget *>(eco->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(eco);
    // The node is focused already.
    return NodeShot(env, nullptr, pnkElement, "pcItemLCA", tab);
}
const TRegisterScreenshot elementLCA("Element_LCA",
                                     [](TProgramEnvironment &env) { return ElementLCAShot(env, 1); });
const TRegisterScreenshot elementLCAPhases("Element_LCA_Phases",
                                           [](TProgramEnvironment &env) { return ElementLCAShot(env, 0); });
const TRegisterScreenshot windowLCA("Window_LCA", [](TProgramEnvironment &env) {
    TPirdProject *prj = Project();
    return NodeShot(env, prj && prj->WindowsCount() > 0 ? prj->GetPirdWindows(0) : nullptr, pnkElement);
});
const TRegisterScreenshot technicalFolder("TechnicalFolder_LCA", [](TProgramEnvironment &env) {
    return NodeShot(env, nullptr, pnkTechnicalFolder);
});
const TRegisterScreenshot energy("Energy_LCA", [](TProgramEnvironment &env) {
    TPirdProject *prj = Project();
    return NodeShot(env, prj ? prj->energy() : nullptr, pnkElement);
});
const TRegisterScreenshot elementsFolder("ElementsFolder_Comparison", [](TProgramEnvironment &env) {
    return NodeShot(env, nullptr, pnkElementsFolder);
});

} // namespace
