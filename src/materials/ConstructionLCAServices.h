#pragma once

// What a construction's LCA needs from the application core beyond the
// material services: the element kind of a situation, the options of the
// open project and whether a project is open at all. The application
// installs its implementation at start-up; tests install fakes with
// TScopedHost. While none is installed no project is open.

#include "common/HostSlot.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"

class ILCAConstructionCore
{
  public:
    virtual ~ILCAConstructionCore() = default;
    static THostSlot<ILCAConstructionCore> &Slot();
    virtual bool IsProjectOpen() const = 0;
    virtual TLCAElementType GetLCAElementType(TParentEnveloppeType envType, bool isInternal,
                                              bool isDoor) const = 0;
    virtual TLCAAgainst GetLCAElementAgainst(TPirdAgainst against, bool isInternal) const = 0;
    // Building lifespan (years) and work type of the open project.
    virtual void LCAGetOptions(int &lifespan, TLCAWorkType &workType) const = 0;
    // The effective calculation options of the open project.
    virtual TLCACalcOptions LCAGetCalcOptions() const = 0;
};

// The installed core, else the neutral one. Never null.
ILCAConstructionCore &LCAConstructionCore();
