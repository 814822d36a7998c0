// The material browser joins the walk over every form, and its pages are
// drawn for the screenshots: the list with the properties of a material of
// the sample library, and the details page of that material.

#include "ProgramEnvironment.h"

#include "ui/materials/MaterialSearch.h"

#include "materials/Material.h"

#include <QApplication>
#include <QTabWidget>

#include <memory>

namespace
{

std::unique_ptr<TfmMaterialSearch> SampleBrowser()
{
    auto form = std::make_unique<TfmMaterialSearch>();
    form->PrepareShowMaterialsDatabase();
    form->resize(1280, 800);
    form->show();
    WaitUntilDrawn(*form);
    return form;
}

// The first material row of the sorted list whose material has an LCA code.
void FocusFirstLCAMaterial(TfmMaterialSearch &form)
{
    TMaterialsListModel &model = form.ListModel();
    for (int r = 0; r < model.rowCount(); ++r)
        if (const TMaterial *mat = model.MaterialOf(model.index(r, 0)); mat && mat->IsLCAOk()) {
            form.FocusMaterial(mat);
            return;
        }
}

QImage Grab(TfmMaterialSearch &form)
{
    WaitUntilDrawn(form);
    const QImage image = form.grab().toImage();
    form.hide();
    return image;
}

const TRegisterForm materialSearch("fmMaterialSearch", [](TProgramEnvironment &) {
    auto form = std::make_unique<TfmMaterialSearch>();
    form->PrepareShowMaterialsDatabase();
    return std::unique_ptr<QWidget>(form.release());
});

const TRegisterScreenshot browserProperties("MaterialBrowser", [](TProgramEnvironment &) {
    auto form = SampleBrowser();
    FocusFirstLCAMaterial(*form);
    return Grab(*form);
});

const TRegisterScreenshot browserDetails("MaterialBrowserDetails", [](TProgramEnvironment &) {
    auto form = SampleBrowser();
    FocusFirstLCAMaterial(*form);
    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("pcRight"));
    if (pages)
        pages->setCurrentIndex(1);
    return Grab(*form);
});

} // namespace
