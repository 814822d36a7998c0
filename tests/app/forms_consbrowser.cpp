// The constructions browser joins the walk over every form, and its pages
// are drawn for the screenshots: the list over the sample library with a
// construction focused, and the catalogue product on its details tab.

#include "ProgramEnvironment.h"

#include "ui/materials/ConstructionsBrowser.h"

#include "materials/MatDBEntries.h"

#include <QApplication>
#include <QTabWidget>

#include <memory>

namespace
{

std::unique_ptr<TfmMaterialsDBSearch> SampleBrowser()
{
    auto form = std::make_unique<TfmMaterialsDBSearch>();
    form->Prepare(TMatDBFormMode::fmEditMode, TPirdCalcOptions());
    form->resize(1280, 800);
    form->show();
    WaitUntilDrawn(*form);
    return form;
}

// The first row of that kind.
void FocusFirst(TfmMaterialsDBSearch &form, bool catalogue)
{
    TConstructionsListModel &model = form.ListModel();
    for (int r = 0; r < model.RowCount(); ++r)
        if (model.RecAt(r)->IsCatalogue() == catalogue) {
            form.FocusRow(r);
            return;
        }
}

QImage Grab(TfmMaterialsDBSearch &form)
{
    WaitUntilDrawn(form);
    const QImage image = form.grab().toImage();
    form.hide();
    return image;
}

const TRegisterForm constructionsBrowser("fmMaterialsDBSearch", [](TProgramEnvironment &) {
    auto form = std::make_unique<TfmMaterialsDBSearch>();
    form->Prepare(TMatDBFormMode::fmEditMode, TPirdCalcOptions());
    return std::unique_ptr<QWidget>(form.release());
});

const TRegisterScreenshot browserConstruction("ConstructionsBrowser", [](TProgramEnvironment &) {
    auto form = SampleBrowser();
    FocusFirst(*form, false);
    return Grab(*form);
});

const TRegisterScreenshot browserCatalogue("ConstructionsBrowserCatalogue", [](TProgramEnvironment &) {
    auto form = SampleBrowser();
    FocusFirst(*form, true);
    if (auto *pages = form->findChild<QTabWidget *>(QStringLiteral("pc__btk")))
        pages->setCurrentIndex(1);
    return Grab(*form);
});

const TRegisterScreenshot browserCatalogueInfo("ConstructionsBrowserCatalogueInfo",
                                               [](TProgramEnvironment &) {
                                                   auto form = SampleBrowser();
                                                   FocusFirst(*form, true);
                                                   return Grab(*form);
                                               });

} // namespace
