#include "ui/materials/MaterialsDialogs.h"

#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/TestForm.h"

#include "core/dmTormeli.h"
#include "materials/MaterialList.h"

#include <QLineEdit>

void TMaterialsDialogs::ShowMaterialsDatabase()
{
    ::ShowMaterialsDatabase(FOwner);
}

void TMaterialsDialogs::ShowConstructionsDatabase(TPirdCalcOptions &opts)
{
    ::ShowConstructionsDatabase(opts, FOwner);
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
