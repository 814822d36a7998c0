#include "materials/MaterialServices.h"

namespace
{
IMaterialAppCore *gAppCore = nullptr;
ILCAMaterialReference *gLCAReference = nullptr;
} // namespace

IMaterialAppCore *MaterialAppCore()
{
    return gAppCore;
}

void SetMaterialAppCore(IMaterialAppCore *core)
{
    gAppCore = core;
}

ILCAMaterialReference *LCAMaterialReference()
{
    return gLCAReference;
}

void SetLCAMaterialReference(ILCAMaterialReference *ref)
{
    gLCAReference = ref;
}
