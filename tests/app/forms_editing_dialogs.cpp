// The pre-dimensioning calculator, the glazing dialogs and the climate
// station dialogs join the walk over every form, and the pages users look
// at are drawn.

#include "ProgramEnvironment.h"

#include "ui/editing/GlazingsDialog.h"
#include "ui/editing/MeteoEditDialog.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/editing/NewMeteoWizard.h"
#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"

#include "core/dmTormeli.h"
#include "materials/widgets/SearchGlazingDialog.h"
#include "project/Meteos.h"

#include "common/Translater.h"

#include <QApplication>

#include <memory>

namespace
{

template <class T> std::unique_ptr<QWidget> Translated(T *form)
{
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(form);
    return std::unique_ptr<QWidget>(form);
}

std::unique_ptr<QWidget> Predim()
{
    auto *form = new Tfm__Predim;
    form->Prepare();
    return Translated(form);
}

const TRegisterForm predim("fm__Predim", [](TProgramEnvironment &) { return Predim(); });
const TRegisterForm premises("frmPredimPremises",
                             [](TProgramEnvironment &) { return Translated(new TfrmPredimPremises); });
const TRegisterForm glazings("fmGlazings", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TfmGlazings(nullptr, nullptr));
});
const TRegisterForm searchGlazing("fmSearchGlazing", [](TProgramEnvironment &) {
    auto *form = new TfmSearchGlazing;
    form->Fill(*dmTormeli->GlazingList(), nullptr, 0);
    return Translated(form);
});
const TRegisterForm meteos("fmMeteos",
                           [](TProgramEnvironment &) { return std::unique_ptr<QWidget>(new TfmMeteos); });
const TRegisterForm meteoNew("fmMeteoNew",
                             [](TProgramEnvironment &) { return std::unique_ptr<QWidget>(new TfmMeteoNew); });
const TRegisterForm meteoEdit("fmMeteoEdit", [](TProgramEnvironment &) {
    return Translated(new TfmMeteoEdit(dmTormeli->MeteoList()->GetMeteo(0)));
});

QImage Shot(std::unique_ptr<QWidget> form)
{
    form->show();
    QApplication::processEvents();
    const QImage image = form->grab().toImage();
    form->close();
    return image;
}

const TRegisterScreenshot predimShot("PredimCalculator",
                                     [](TProgramEnvironment &) { return Shot(Predim()); });
const TRegisterScreenshot glazingsShot("GlazingCatalogue", [](TProgramEnvironment &) {
    return Shot(std::unique_ptr<QWidget>(new TfmGlazings(nullptr, nullptr)));
});
const TRegisterScreenshot meteosShot("ClimateStations", [](TProgramEnvironment &) {
    return Shot(std::make_unique<TfmMeteos>());
});
const TRegisterScreenshot meteoNewShot("NewClimateStation", [](TProgramEnvironment &) {
    return Shot(std::make_unique<TfmMeteoNew>());
});

} // namespace
