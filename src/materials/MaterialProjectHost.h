#pragma once

// What the material list needs of the open project: the ids of the
// materials-database entries its elements use. The project layer implements
// it and installs the instance at start-up; tests install fakes with
// TScopedHost. While none is installed no project is open.

#include "common/HostSlot.h"

#include <QString>
#include <QStringList>

class IMaterialProjectHost
{
  public:
    virtual ~IMaterialProjectHost() = default;
    static THostSlot<IMaterialProjectHost> &Slot();
    // False when no project is open.
    virtual bool HasCurrentProject() const = 0;
    // The ids of the materials-database entries used by the items of the
    // open project (what the project's FillUsedMaterialsDB gathers); order
    // and duplicates do not matter.
    virtual QStringList UsedMaterialDBIds() const = 0;
};

// The installed host, else the neutral one. Never null.
IMaterialProjectHost &MaterialProjectHost();

// Whether the open project uses the entry (ids compared case-insensitively);
// false without an open project. With
// aUsedIds, that list is searched instead of asking the project again.
bool DidCurrentProjectUseMatDB(const QString &aMatDBId, const QStringList *aUsedIds = nullptr);
