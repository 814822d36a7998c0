#include "ui/materials/MaterialsDialogs.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/LCACodesForm.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/TestForm.h"

#include "core/dmTormeli.h"
#include "materials/MaterialList.h"

#include <QLineEdit>

TMaterialsDialogs::TMaterialsDialogs(QWidget *owner)
    : FOwner(owner), FLCACodesEditor(std::make_unique<TLCACodesEditorInstall>())
{
}

TMaterialsDialogs::~TMaterialsDialogs() = default;

void TMaterialsDialogs::ShowMaterialsDatabase()
{
    ::ShowMaterialsDatabase(FOwner);
}

void TMaterialsDialogs::ShowTestForm(const QString &ConsStr)
{
    if (!dmTormeli || !dmTormeli->devVersion())
        return;
    TfmTest form(dmTormeli->MaterialList(), dmTormeli->taLCA(), dmTormeli->DefaultPIRDopts(), FOwner);
    if (!ConsStr.isEmpty())
        form.edConstruction->setText(ConsStr);
    form.exec();
}

void TMaterialsDialogs::ShowConcretes()
{
    TfmConcrete form(FOwner, TConcreteEnvironment::FromProgram(FOwner));
    TLCAInventory inv;
    form.ShowConcrete(inv);
}
