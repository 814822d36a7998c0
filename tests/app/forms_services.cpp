// The energy vectors dialog and the transport editor join the walk over
// every form; the technical installation pages, the energy page and the
// transport editor are drawn.

#include "ProgramEnvironment.h"

#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/TransportEditor.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"

#include <QApplication>

#include <memory>

namespace
{

std::unique_ptr<QWidget> EnergyVectors()
{
    static TLCAEnergy use;
    use = dmTormeli->project()->energy()->input.heating;
    auto form = std::make_unique<TfmEnergyVectors>();
    form->Prepare(use, TLCAConsumer::enHeating, dmTormeli->project()->LCACalcNorm);
    return form;
}

std::unique_ptr<QWidget> TransportEditor()
{
    auto form = std::make_unique<Tfm__TransportEditor>();
    form->Prepare();
    return form;
}

const TRegisterForm energyVectors("fmEnergyVectors", [](TProgramEnvironment &) { return EnergyVectors(); });
const TRegisterForm transports("fm__TransportEditor",
                               [](TProgramEnvironment &) { return TransportEditor(); });

// The main window on the page of the installation of that kind, with a
// system when the sample has none; the sample opened again afterwards.
QImage TechnicalPage(TProgramEnvironment &env, TPirdTecType kind)
{
    TScriptedMainForm &form = env.Form();
    TPirdTechnical *tec = dmTormeli->project()->Technical(kind);
    if (!tec->isValid() || tec->sysCount() == 0) {
        tec->setIsValid(true);
        if (tec->sysCount() == 0)
            tec->AddSys(kind);
        form.updateInspector();
    }
    form.SelectTreeNode(tec, pnkElement);
    WaitUntilDrawn(form);
    QImage shot = form.grab().toImage();
    env.OpenSample();
    return shot;
}

const TRegisterScreenshot production("TechnicalProductionPage", [](TProgramEnvironment &env) {
    return TechnicalPage(env, TPirdTecType::itProd);
});
const TRegisterScreenshot photovoltaics("TechnicalPVPage", [](TProgramEnvironment &env) {
    return TechnicalPage(env, TPirdTecType::itPV);
});
const TRegisterScreenshot energy("EnergyPage", [](TProgramEnvironment &env) {
    TScriptedMainForm &form = env.Form();
    form.SelectTreeNode(dmTormeli->project()->energy(), pnkElement);
    WaitUntilDrawn(form);
    return form.grab().toImage();
});
const TRegisterScreenshot transportEditor("TransportEditor", [](TProgramEnvironment &) {
    auto form = TransportEditor();
    form->show();
    WaitUntilDrawn(*form);
    return form->grab().toImage();
});

} // namespace
