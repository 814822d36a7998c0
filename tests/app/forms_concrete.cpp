// The LCA codes editor and the concrete calculator join the walk over every
// form; the editor on a sample material's links and the calculator on a
// generic recipe are drawn for the screenshots.

#include "ProgramEnvironment.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/LCACodesForm.h"

#include <QApplication>

#include <memory>

namespace
{

std::unique_ptr<TfmLCACodes> SampleEditor(TProgramEnvironment &env)
{
    auto form = std::make_unique<TfmLCACodes>(&env.Form());
    TLCADataVersionLCACode codes;
    // "Béton maigre" of the sample tables, linked at 2016 and inherited since.
    codes[TLCADataVersion::datKBOB2016] = QStringLiteral("{67100E1C-51FF-7763-42D3-59E2B42E6537}");
    codes[TLCADataVersion::datKBOB2022v4] = QStringLiteral("-");
    form->Prepare(codes, TfmLCACodes::Ieco12Guids()[8],
                  {QStringLiteral("NRE=1.25"), QStringLiteral("CED=1.5"), QStringLiteral("GWP=0.12"),
                   QStringLiteral("UBP=140")});
    return form;
}

QImage Grab(QWidget &form)
{
    form.show();
    WaitUntilDrawn(form);
    const QImage image = form.grab().toImage();
    form.hide();
    return image;
}

const TRegisterForm lcaCodes("fmLCACodes", [](TProgramEnvironment &env) {
    return std::unique_ptr<QWidget>(SampleEditor(env).release());
});

const TRegisterForm concrete("fmConcrete", [](TProgramEnvironment &env) {
    return std::unique_ptr<QWidget>(
        std::make_unique<TfmConcrete>(&env.Form(), TConcreteEnvironment::FromProgram(&env.Form())).release());
});

const TRegisterScreenshot lcaCodesShot("LCACodesEditor", [](TProgramEnvironment &env) {
    auto form = SampleEditor(env);
    form->OpenPicker(TLCADataVersion::datKBOB2022v62);
    return Grab(*form);
});

const TRegisterScreenshot concreteShot("ConcreteCalculator", [](TProgramEnvironment &env) {
    TfmConcrete form(&env.Form(), TConcreteEnvironment::FromProgram(&env.Form()));
    return Grab(form);
});

} // namespace
