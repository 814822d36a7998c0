// The material library update wizard in the whole program: it joins the
// walk of the forms, and its index page with a few producers gets a
// screenshot.

#include "ProgramEnvironment.h"

#include "core/ui/MatDBUpdateWizard.h"

#include "core/MatDBUpdate.h"

#include <QApplication>
#include <QTreeWidget>

namespace
{
const TRegisterForm matDBUpdate("fmMatDBUpdate", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TfmMatDBUpdate);
});

const TRegisterScreenshot matDBUpdateShot("MatDBUpdate", [](TProgramEnvironment &) {
    TfmMatDBUpdate wizard;
    wizard.ShowIndexes(
        "<MaterialsDBIndex verXML=\"1\">"
        "<company id=\"6F9619FF-8B86-D011-B42D-00C04FC964FF\" name=\"Isolants Romands SA\" "
        "KnownCRD=\"45200\" KnownVersion=\"4\"/>"
        "<company id=\"7A1B2C3D-1111-2222-3333-444455556666\" name=\"Holzbau Zentral AG\" "
        "KnownCRD=\"44900.5\" KnownVersion=\"2\"/>"
        "<company id=\"8B1B2C3D-1111-2222-3333-444455556666\" name=\"Laterizi del Ticino\" "
        "KnownCRD=\"45010\" KnownVersion=\"7\"/>"
        "<company id=\"9C1B2C3D-1111-2222-3333-444455556666\" name=\"Ancien fournisseur\" active=\"false\"/>"
        "</MaterialsDBIndex>",
        QByteArray());
    wizard.resize(680, 480);
    wizard.show();
    WaitUntilDrawn(wizard);
    return wizard.grab().toImage();
});
} // namespace
