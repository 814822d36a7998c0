/*
 * Answers whether the open project uses a given database entry, falling back to a neutral host
 * that reports no project and no ids.
 */
#include "materials/MaterialProjectHost.h"

namespace
{

class TNeutralMaterialProjectHost final : public IMaterialProjectHost
{
  public:
    bool HasCurrentProject() const override { return false; }
    QStringList UsedMaterialDBIds() const override { return {}; }
};

} // namespace

THostSlot<IMaterialProjectHost> &IMaterialProjectHost::Slot()
{
    return StaticHostSlot<IMaterialProjectHost, TNeutralMaterialProjectHost>();
}

IMaterialProjectHost &MaterialProjectHost()
{
    return IMaterialProjectHost::Slot().Get();
}

bool DidCurrentProjectUseMatDB(const QString &aMatDBId, const QStringList *aUsedIds)
{
    const IMaterialProjectHost &host = MaterialProjectHost();
    if (!host.HasCurrentProject())
        return false;
    // An empty list passed here still counts as an answer: the result is false and the host isn't
    // asked for ids.
    if (aUsedIds)
        return aUsedIds->contains(aMatDBId, Qt::CaseInsensitive);
    return host.UsedMaterialDBIds().contains(aMatDBId, Qt::CaseInsensitive);
}
