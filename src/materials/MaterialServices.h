#pragma once

// What the material, the construction codecs and the section routines need
// from the layers above them: the application's material list, the
// application core (translation, active language, LCA settings of the open
// project) and the connected LCA reference data. The upper layers install
// their implementations at start-up; tests install fakes.

#include "meImpacts/LCATypes.h"

#include <QString>
#include <QStringList>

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

// The application core.
class IMaterialAppCore
{
  public:
    virtual ~IMaterialAppCore() = default;
    // Text of a manual ident in the active language, the default when the
    // dictionary has none.
    virtual QString Translate(const QString &ident, const QString &defaultText) const = 0;
    // Active interface language (0 French, 1 German, 2 English, 3 Italian).
    virtual int ActiveLang() const = 0;
    // LCA data version of the open project.
    virtual TLCADataVersion LCAGetDataVersion() const = 0;
    // LCA lifespan mode (0 = the standard mode).
    virtual int LCAGetLifespanMode() const = 0;
};

// The lifespan mode in which every layer needs a lifespan from its eCCC-Bat code.
inline constexpr int LCALifespanModeECCC = 1;

// The connected LCA reference data, as far as a material's LCA record needs
// it (indicator names come from the installed LCAIndicatorSource).
class ILCAMaterialReference
{
  public:
    virtual ~ILCAMaterialReference() = default;
    // True when the reference data holds a material entry with that code.
    virtual bool IsMaterialEntry(const QString &lcaCode) const = 0;
    virtual TLCADataBase Database() const = 0;
    // Display name of the connected database (for messages).
    virtual QString DatabaseName() const = 0;
    virtual TLCANorm Norm() const = 0;
    // True when the eCCC-Bat code gives a lifespan.
    virtual bool ECCCHasLifespan(const QString &ecccbat) const = 0;
};

// The installed services; nullptr until installed.
IMaterialAppCore *MaterialAppCore();
void SetMaterialAppCore(IMaterialAppCore *core);
ILCAMaterialReference *LCAMaterialReference();
void SetLCAMaterialReference(ILCAMaterialReference *ref);
