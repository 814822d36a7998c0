#include "materials/MaterialProjectHost.h"

namespace
{
IMaterialProjectHost *gProjectHost = nullptr;
} // namespace

IMaterialProjectHost *MaterialProjectHost()
{
    return gProjectHost;
}

void SetMaterialProjectHost(IMaterialProjectHost *host)
{
    gProjectHost = host;
}

bool DidCurrentProjectUseMatDB(const QString &aMatDBId, const QStringList *aUsedIds)
{
    if (!gProjectHost || !gProjectHost->HasCurrentProject())
        return false;
    if (aUsedIds)
        return aUsedIds->contains(aMatDBId, Qt::CaseInsensitive);
    return gProjectHost->UsedMaterialDBIds().contains(aMatDBId, Qt::CaseInsensitive);
}
