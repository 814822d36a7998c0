/*
 * Gives the building model its way to the application core: ProjectHost() asks the slot for the
 * current host, and the slot falls back on the neutral host defined here. The lookup is repeated
 * on each call, so a host installed later is seen by the next call.
 */
#include "project/ProjectHost.h"

#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"

namespace
{

// Stands in while the core has installed nothing: no project, no user
// interface.
class TNeutralProjectHost final : public IProjectHost
{
  public:
    TPirdProject *CurrentProject() override { return nullptr; }
    bool IsLCA() override { return false; }
    bool IsBLD() override { return false; }
    bool IsPHB() override { return false; }
    TLCANorm LCAGetCalcNorm() override { return TLCANorm::cnMinergieEco; }
    // Both versions come from default-constructed options, so they agree with what
    // LCAGetCalcOptions returns.
    TLCACalcVersion LCAGetCalcVersion() override { return TLCACalcOptions().calcVersion; }
    TLCADataVersion LCAGetDataVersion() override { return TLCACalcOptions().dataVersion; }
    TLCACalcOptions LCAGetCalcOptions() override { return TLCACalcOptions(); }
    int LCAGetLifespan() override { return 60; }
    // A caller that divides by the reference area has to test for this zero first.
    double LCAGetSurfRef() override { return 0; }
    QString ApplicationVersion() override { return QString(); }
    QString ApplicationExeName() override { return QString(); }
    TPirdCalcOptions DefaultCalcOptions() override { return TPirdCalcOptions(); }
    TMeteo *GetDefaultMeteo() override { return nullptr; }
    // Resets the caller's block, so no earlier address remains in it.
    void LoadAdresseBlock(const QString &, TAdresseBlock &address) override { address = TAdresseBlock(); }
    void SaveAdresseBlock(const QString &, const TAdresseBlock &) override {}
    void UpdateInspectorNode(TPirdElem *) override {}
    void EnableActions() override {}
};

} // namespace

TdmLCA *IProjectHost::LCAData()
{
    return dmLCA;
}

THostSlot<IProjectHost> &IProjectHost::Slot()
{
    return StaticHostSlot<IProjectHost, TNeutralProjectHost>();
}

IProjectHost &ProjectHost()
{
    return IProjectHost::Slot().Get();
}
