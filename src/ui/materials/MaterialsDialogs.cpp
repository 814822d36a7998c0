#include "ui/materials/MaterialsDialogs.h"

#include "ui/materials/MaterialSearch.h"

void TMaterialsDialogs::ShowMaterialsDatabase()
{
    ::ShowMaterialsDatabase(FOwner);
}
