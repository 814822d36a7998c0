/*
 * Supplies fallback implementations of the application core and the LCA reference data, together
 * with the slots that real implementations are installed in. Callers go through the two accessor
 * functions, which ask the slot for its instance on each call.
 */
#include "materials/MaterialServices.h"

namespace
{

class TNeutralMaterialAppCore final : public IMaterialAppCore
{
  public:
    std::optional<TLCADataVersion> LCAGetDataVersion() const override { return std::nullopt; }
    int LCAGetLifespanMode() const override { return 0; }
};

class TNeutralLCAMaterialReference final : public ILCAMaterialReference
{
  public:
    bool IsMaterialEntry(const QString &) const override { return false; }
    std::optional<TLCADataBase> Database() const override { return std::nullopt; }
    QString DatabaseName() const override { return {}; }
    // Unlike Database(), this return type can't express "nothing connected", so the norm alone
    // doesn't tell a caller whether reference data exists.
    TLCANorm Norm() const override { return TLCANorm::cnMinergieEco; }
    bool ECCCHasLifespan(const QString &) const override { return false; }
};

} // namespace

THostSlot<IMaterialAppCore> &IMaterialAppCore::Slot()
{
    return StaticHostSlot<IMaterialAppCore, TNeutralMaterialAppCore>();
}

THostSlot<ILCAMaterialReference> &ILCAMaterialReference::Slot()
{
    return StaticHostSlot<ILCAMaterialReference, TNeutralLCAMaterialReference>();
}

IMaterialAppCore &MaterialAppCore()
{
    return IMaterialAppCore::Slot().Get();
}

ILCAMaterialReference &LCAMaterialReference()
{
    return ILCAMaterialReference::Slot().Get();
}
