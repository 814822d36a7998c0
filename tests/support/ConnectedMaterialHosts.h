#pragma once

#include "materials/MaterialServices.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"

// What the materials of a project ask of the program about the LCA data:
// the connected reference data answers.
class ConnectedMaterialHosts : public IMaterialAppCore, public ILCAMaterialReference
{
  public:
    explicit ConnectedMaterialHosts(TdmLCA &lca) : FLca(lca) {}
    std::optional<TLCADataVersion> LCAGetDataVersion() const override { return FLca.dataVersion(); }
    int LCAGetLifespanMode() const override { return 0; }
    bool IsMaterialEntry(const QString &code) const override
    {
        return !code.isEmpty() && FLca.Exists(code, TLCAObjectType::LCAmat);
    }
    std::optional<TLCADataBase> Database() const override { return FLca.database(); }
    QString DatabaseName() const override { return LCADataBaseNames[FLca.database()]; }
    TLCANorm Norm() const override { return FLca.norm(); }
    bool ECCCHasLifespan(const QString &) const override { return false; }

  private:
    TdmLCA &FLca;
};
