#pragma once

// What the material, the construction codecs and the section routines need
// from the layers above them: the application's material list, the
// application core (LCA settings of the open project) and the connected LCA
// reference data. The upper layers install their implementations at
// start-up; tests install fakes with TScopedHost. Texts and the active
// language come from common/AppTexts.h.

#include "common/HostSlot.h"
#include "meImpacts/LCATypes.h"

#include <QString>
#include <QStringList>

#include <optional>

#include "materials/MaterialsOrigin.h"

class TMaterial;
class TBasicMaterialDB;

// What FindMaterialDBOrigin answers when no library holds the entry.
inline constexpr int NoMaterialsOrigin = 255;

// The application's material list.
class IMaterialList
{
  public:
    virtual ~IMaterialList() = default;
    // The usable material of an identifier (see the list for the lookup
    // rules); nullptr when unknown. The list keeps ownership.
    virtual TMaterial *FindMaterial(const QString &aMatId, const QString &aPreferedCountry) const = 0;
    // The origin (a TMaterialsOrigin ordinal) of the first library holding
    // the entry; NoMaterialsOrigin when none.
    virtual int FindMaterialDBOrigin(const QString &aUniqName, bool SearchAlsoOldNames) const = 0;
    // The language keys of the list's translator, in language order; the
    // display names of a material follow this order.
    virtual QStringList LanguageKeys() const = 0;
};

// The application core. While none is installed there are no LCA settings:
// no data version (so no material has an LCA code) and the standard
// lifespan mode.
class IMaterialAppCore
{
  public:
    virtual ~IMaterialAppCore() = default;
    static THostSlot<IMaterialAppCore> &Slot();
    // LCA data version of the open project; none without LCA settings.
    virtual std::optional<TLCADataVersion> LCAGetDataVersion() const = 0;
    // LCA lifespan mode (0 = the standard mode).
    virtual int LCAGetLifespanMode() const = 0;
};

// The lifespan mode in which every layer needs a lifespan from its eCCC-Bat code.
inline constexpr int LCALifespanModeECCC = 1;

// The connected LCA reference data, as far as a material's LCA record needs
// it (indicator names come from the installed LCAIndicatorSource). While
// none is installed nothing is connected: no entry, no database, no
// lifespan, and the norm is the first one.
class ILCAMaterialReference
{
  public:
    virtual ~ILCAMaterialReference() = default;
    static THostSlot<ILCAMaterialReference> &Slot();
    // True when the reference data holds a material entry with that code.
    virtual bool IsMaterialEntry(const QString &lcaCode) const = 0;
    // The connected database; none when nothing is connected.
    virtual std::optional<TLCADataBase> Database() const = 0;
    // Display name of the connected database (for messages).
    virtual QString DatabaseName() const = 0;
    virtual TLCANorm Norm() const = 0;
    // True when the eCCC-Bat code gives a lifespan.
    virtual bool ECCCHasLifespan(const QString &ecccbat) const = 0;
};

// The installed services, else the neutral ones. Never null.
IMaterialAppCore &MaterialAppCore();
ILCAMaterialReference &LCAMaterialReference();
