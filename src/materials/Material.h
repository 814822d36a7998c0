#pragma once

// One usable material: a layer of a simple materials-database entry for one
// country (or a material created with a forced identifier). The material
// list creates and owns these; construction layers only point to them.

#include "materials/MatDBInformation.h"
#include "materials/MatDBShared.h"
#include "materials/Mathematique.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class IMaterialList;
class TSimpleMaterialDB;
class TOMatdb_layer;

// Emission value meaning "unknown".
inline constexpr double MaterialEmissionUnknown = -1000.0;

class TMaterial
{
  public:
    // displayNames: "languageKey=name" lines. Without a layer the identifier
    // is aForceID; with one it is the layer's identifier, followed by "."
    // and the upper-cased country when a country is given.
    TMaterial(IMaterialList *aList, TSimpleMaterialDB *aMatDB, TOMatdb_layer *aMatLayer,
              const QString &aCountrySpecifier, const QStringList &displayNames,
              TMaterialsDBGroupKind aGroupKind, const TMaterialsDBKindUsages &akindUsages, int aColor,
              int aBrushStyle, const QDateTime &aDate, const TLCADataVersionLCACode &aLCACodes,
              const QString &aLuxInsulation, double aFormaldehide, double aTVOC, bool aLocked,
              double aFixedThicknessM, double aConductivity, double aEmissivity, double aMu_Min,
              double aMu_Max, double aDensity, double aTherm_capa, const QString &aGbId,
              const QString &aForceID);
    ~TMaterial();
    TMaterial(const TMaterial &) = delete;
    TMaterial &operator=(const TMaterial &) = delete;

    TSimpleMaterialDB *ParentMaterial() const { return FParentMaterial; }
    TOMatdb_layer *ParentMatLayer() const { return FParentMatLayer; }
    const QString &Parentcountry() const { return FParentcountry; }
    const QString &id() const { return FId; }
    const QString &gbId() const { return FgbId; }
    IMaterialList *Parent() const { return FParent; }
    bool IsAir() const { return FIsAir; }
    TMaterialsDBGroupKind GroupKind() const { return FGroupKind; }
    const TMaterialsDBKindUsages &kindUsages() const { return FkindUsages; }
    double Conductivity() const { return FConductivity; }
    double Mu_Min() const { return FMu_Min; }
    double Mu_Max() const { return FMu_Max; }
    double Emissivity() const { return FEmissivity; }
    double Density() const { return FDensity; }
    // Specific heat capacity in Wh/(kg.K).
    double Therm_capa() const { return FTherm_capa; }
    int Color() const { return FColor; }
    int BrushStyle() const { return FBrushStyle; }
    // Fixed thickness in m; 0 = the layer's own thickness applies.
    double FixedThickness() const { return FFixedThickness; }
    const TLCADataVersionLCACode &LCACodes() const { return FLCACodes; }
    const QString &LuxInsulation() const { return FLuxInsulation; }
    double Formaldehide() const { return FFormaldehide; }
    double TVOC() const { return FTVOC; }
    bool Locked() const { return FLocked; }
    // Stored with a conductivity of 0 where a layer needs one: a project's
    // own copy, indexed so that its constructions stay whole as the file
    // holds them. A construction with such a layer is not computed.
    bool ConductivityMissing() const { return FConductivityMissing; }
    const QDateTime &Date() const { return FDate; }
    const QStringList &DisplayList() const { return FDisplayList; }

    // Display name of a language index; empty when out of range.
    QString GetTranslatedName(int aLang) const;
    // Name in the active language of the application core.
    QString TranslatedName() const;
    int yeardate() const;
    // Company of the library entry; empty without one.
    QString displayReference() const;
    QString CountryCode() const { return FParentcountry; }
    double Mu_Mean() const { return (FMu_Min + FMu_Max) / 2; }
    // LCA code for the data version of the open project.
    QString LCACode() const;
    bool IsLCAOk() const { return !LCACode().isEmpty(); }
    bool IsHealthyOk() const;
    bool IsInsulation() const;
    bool IsWood() const;
    // kJ/(m2.K) of the first min(thickness, maximum) m.
    double ArealHeatCapacity(double thickness, double maximum) const;
    // Periodic penetration depth (m) for a period of one day; 0 when the
    // values do not allow it.
    double PenetrationDepth() const;
    // ISO 13786 heat transfer matrix of a layer of this material.
    void LayerHeatTransferMatrix(TParentEnveloppeType envType, TCplxNumberArray &matrix, double thickness,
                                 double emissivity1, double emissivity2) const;
    // Adds the library entry (text = entry id, object = entry) unless present.
    // The list is a list of (id, entry) pairs.
    void AddParentEntryTo(QList<QPair<QString, TSimpleMaterialDB *>> &list) const;

    // Appends this material as an LCA material of section sectionIndex of
    // the element; error lines go to errorText.
    void FillLCAMaterial(TLCAElement &element, int sectionIndex, QString &errorText, const QString &ecccbat,
                         double massLCA, int layerIndex, TLCACalcVersion calcVersion, bool useManufData,
                         bool useUserData, bool isHeated, const TAirInput &air, double conductivity,
                         int lifespan, bool notRenewed, TLCATypeStructure structure, double thickness) const;

  private:
    // The list's cache reader hands over the display names it stored.
    friend class TMaterialList;

    TSimpleMaterialDB *FParentMaterial = nullptr;
    TOMatdb_layer *FParentMatLayer = nullptr;
    QString FParentcountry;
    bool FIsAir = false;
    TMaterialsDBGroupKind FGroupKind = TMaterialsDBGroupKind::mdbGrpOthers;
    TMaterialsDBKindUsages FkindUsages;
    QString FId;
    QString FgbId;
    IMaterialList *FParent = nullptr;
    int FColor = 0;
    int FBrushStyle = 0;
    QDateTime FDate;
    QStringList FDisplayList;
    bool FLocked = false;
    bool FConductivityMissing = false;
    double FDensity = 0;
    double FConductivity = 0;
    double FTherm_capa = 0;
    double FMu_Min = 0;
    double FMu_Max = 0;
    double FEmissivity = 0;
    double FFixedThickness = 0;
    TLCADataVersionLCACode FLCACodes;
    QString FLuxInsulation;
    double FFormaldehide = MaterialEmissionUnknown;
    double FTVOC = MaterialEmissionUnknown;
};

// While one lives on a thread, each material's LCA link (its code for the
// data version, whether the connected data knows that code, the origin of
// its library entry) is looked up once: a calculation asks for it on every
// layer, most layers of a building share a few materials, and nothing
// changes the library or the connected data meanwhile. Scopes nest; the
// links live as long as the outermost one.
class TMaterialLinkScope
{
  public:
    TMaterialLinkScope();
    ~TMaterialLinkScope();
    TMaterialLinkScope(const TMaterialLinkScope &) = delete;
    TMaterialLinkScope &operator=(const TMaterialLinkScope &) = delete;

  private:
    bool FOutermost = false;
};

// The usage fields of the material editor's edit record (1 = applies).
struct TSimpleMatEditRecKindUsages {
    int KindUsageDoor = 0;
    int KindUsagewall = 0;
    int KindUsageRoof = 0;
    int KindUsageFloor = 0;
};

// Usages from the edit record: a field counts only when it equals 1.
TMaterialsDBKindUsages EditRecKindUsages(const TSimpleMatEditRecKindUsages &rec);
// Fills the edit record; a material without usages is edited as suitable for all.
void SetEditRecKindUsages(TSimpleMatEditRecKindUsages &rec, const TMaterialsDBKindUsages &usages);
