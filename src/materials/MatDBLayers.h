/*
 * Gathers many small records into one layer or variation: each topic has its own list, and a list
 * normally holds one record per country. The shared base class declares the saving, binary, CSV
 * and lookup operations once and learns about the concrete lists through pure virtual methods such
 * as writeOrder and csvColumnClasses. Loading from XML and CSV is left to the two derived classes,
 * as is the removal of duplicates. Environmental data breaks the country pattern: lca records are
 * told apart by database, and lcia records carry no country.
 */
#pragma once

// Layers of simple materials and variations of building-technique products:
// per-country geometry, thermal, physical, fire, acoustic, other, LCA and
// emission data, with the conversions of older file forms.

#include "materials/MatDBRecords.h"

#include "meImpacts/LCATypes.h"

// The common part of layers and variations: identifier, aliases, order.
class TOMatdb_layerBase : public TOMatDBSubInfo
{
  public:
    QString id;
    QString aliases;
    int displayorder = 0;
    // The CSV reference of the layer or variation while a CSV file is read.
    QString FRefHelperWhenLoading;

    bool IsAliasOf(const QString &anId) const;
    void clear() override;
    QString GetNormalizedText() const override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;
    QVariant GetValueOf(const QString &CountrySpec, const QString &langSpec, const QString &fullpropname,
                        bool ReturnDefaultIfNotFound) const override;
    void AddCSVColumns(TAStrings &columns) const override;
    void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const override;
    void FillAllCountries(QStringList *Countries) const override;
    void GetLangSpecificStrValuesOf(const QString &CountrySpec, const QString &fullpropname,
                                    TA2String &aLangValues) const;
    void LoadAnyFromDataSet(const TMemTable &ta, TOMatDBBaseClass itemClass);
    TLCADataVersionLCACode GetLCACodes() const;

    // One list with its path name and member class.
    struct ListRef {
        const char *path;
        // Raw pointer without ownership, so a ListRef must not outlive the object whose list it
        // names. It is not const although writeOrder is, which means that code holding a ListRef
        // can change the list even when it started from a const layer.
        TArrayOfOMatDB *list;
        TOMatDBBaseClass cls;
    };

  protected:
    TOMatdb_layerBase(const QString &tag, TOMatDBBase *aOwner) : TOMatDBSubInfo(tag, aOwner) {}
    // The lists in the writing order (XML, binary, normalized text, CSV rows).
    virtual QList<ListRef> writeOrder() const = 0;
    // The lists in the CSV column order.
    virtual QList<TOMatDBBaseClass> csvColumnClasses() const = 0;
    virtual bool langPathAllowed(const QString &prefix) const = 0;
    // The lca list is a member of the derived classes, so shared code in the base can reach it
    // only through this accessor.
    virtual const TArrayOfOMatDB &lcaList() const = 0;

    // Static because the list is passed in: the same search serves every per-country list, and the
    // IndexOf methods of both derived classes only choose which list to hand over.
    static int indexOfCountry(const TArrayOfOMatDB &list, const QString &acountry);
    static TOMatDBBase *countryInfo(const TArrayOfOMatDB &list, const QString &acountry);
    // Stores `values` (a filled record) for its country; see the add operations.
    int addCountryRecord(TArrayOfOMatDB &list, std::unique_ptr<TOMatDBBase> values);
};

// Holds the nine topic lists of a simple material. The lists are plain members, so they live and
// die with the layer.
class TOMatdb_layer : public TOMatdb_layerBase
{
    MDB_RECORD_CLASS(TOMatdb_layer)
    explicit TOMatdb_layer(TOMatDBBase *aOwner = nullptr) : TOMatdb_layerBase(QStringLiteral("layer"), aOwner)
    {
    }

    // Members of lcia and lca have no country field, which is why these two lists have no IndexOf
    // method here and are reached by GetLCIAInfo and, per database, by GetLCAInfo.
    TArrayOfOMatDB geometry, thermal, physical, security, acoustic, other, lcia, lca, emission;

    void clear() override;
    // Version 1 files keep the air-flow resistivity in the thermal element. The thermal record
    // leaves it as a note in the FPostLoadInfo of its owner, to be moved to the acoustic data
    // after the children are loaded.
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void RemoveDuplicates() override;
    QString SaveToXMLString() const;

    int IndexOfGeometry(const QString &c) const { return indexOfCountry(geometry, c); }
    int IndexOfThermal(const QString &c) const { return indexOfCountry(thermal, c); }
    int IndexOfPhysical(const QString &c) const { return indexOfCountry(physical, c); }
    int IndexOfSecurity(const QString &c) const { return indexOfCountry(security, c); }
    int IndexOfAcoustic(const QString &c) const { return indexOfCountry(acoustic, c); }
    int IndexOfOther(const QString &c) const { return indexOfCountry(other, c); }
    int IndexOfEmission(const QString &c) const { return indexOfCountry(emission, c); }
    // The typed getters return plain pointers to records, so the caller must not delete them, and
    // must not keep them once the record may have been removed from its list.
    TOMatdb_geometry *GetGeometryInfo(const QString &c) const;
    TOMatdb_thermal *GetThermalInfo(const QString &c) const;
    TOMatdb_physical *GetPhysicalInfo(const QString &c) const;
    TOMatdb_security *GetSecurityInfo(const QString &c) const;
    TOMatdb_acoustic *GetAcousticInfo(const QString &c) const;
    TOMatdb_other *GetOtherInfo(const QString &c) const;
    TOMatdb_emission *GetEmissionInfo(const QString &c) const;

    int addGeometry(const QString &acountry, double aThick, const QString &alength, const QString &awidth,
                    const QString &adesign);
    // Ten doubles in a row, in the order of the property table of TOMatdb_thermal. The compiler
    // cannot notice two swapped arguments, so check calls against that table.
    int addThermal(const QString &acountry, double alambda_value, double alambda_value_dry, double amu_min,
                   double amu_max, double atherm_capa, double aW80_coef, double aWf_coef, double aA_coef,
                   double aB_coef, double aAllwd_Moisture);
    // Here the order departs from the property table of TOMatdb_physical: aPorosity follows
    // adensity directly, while the table lists Porosity after WS. The last four values are text,
    // not numbers.
    int addPhysical(const QString &acountry, double aMinElas, double aMaxElas, double aResCompMin,
                    double aResTractMin, double adensity, double aPorosity, const QString &aT,
                    const QString &aCP, const QString &aWS, const QString &aDS_TH);
    int addAcoustic(const QString &acountry, double an125, double an250, double an500, double an1000,
                    double an2000, double an4000, double afree_space, double aSD,
                    double aair_flow_resistivity);
    int addOther(const QString &acountry, double aRademissivity, double aRadabsorp, double ausetemplimit,
                 const QString &aProductCode, const QString &amaterialtype, double aTargetPrice);
    // Resetting TVOC or Formaldehide in the record stores -1000, so that number, unlike 0, stands
    // for a value that was not given.
    int addemission(const QString &acountry, double aTVOC, double aFormaldehide, double aAmmonia,
                    double aCarginogenic);

    QString GetLuxInsulation() const;
    TOMatdb_lca *GetLCAInfo(TLCADataBase db) const;
    TOMatdb_lcia *GetLCIAInfo() const;
    void AddLCA(const TLCADataVersionLCACode &aLCACodes, const QString &aLuxInsulation);
    // Indicator names come from the installed LCA indicator source.
    void AddLCIA(const TLCAImpacts &aManufData, TLCADataBase aDatabase);
    void AddLCIA(const QStringList &sl);
    using TOMatDBSubInfo::SameAs;
    // The using declaration above is needed because this two-argument overload would otherwise
    // hide the inherited one-argument SameAs from callers of TOMatdb_layer.
    bool SameAs(const TOMatdb_layer *aLayer, const TCheckOptions &chkOpts) const;

  protected:
    QList<ListRef> writeOrder() const override;
    QList<TOMatDBBaseClass> csvColumnClasses() const override;
    bool langPathAllowed(const QString &prefix) const override;
    const TArrayOfOMatDB &lcaList() const override { return lca; }
};

// Uses its own record classes for geometry, thermal, acoustic and other data, with other fields
// than those of a layer. Density, for example, sits in the geometry record here but in the
// physical record of a layer. There are no physical, security or emission lists.
class TOMatdb_variation : public TOMatdb_layerBase
{
    MDB_RECORD_CLASS(TOMatdb_variation)
    explicit TOMatdb_variation(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_layerBase(QStringLiteral("variation"), aOwner)
    {
    }
    ~TOMatdb_variation() override;

    TArrayOfOMatDB geometry, thermal, acoustic, other, lcia, lca;

    void clear() override;
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void RemoveDuplicates() override;

    // Acoustic has no such lookup: its records carry a language besides the country, so a country
    // alone does not identify one.
    int IndexOfGeometry(const QString &c) const { return indexOfCountry(geometry, c); }
    int IndexOfThermal(const QString &c) const { return indexOfCountry(thermal, c); }
    int IndexOfOther(const QString &c) const { return indexOfCountry(other, c); }
    TOMatdb_vgeometry *GetGeometryInfo(const QString &c) const;
    TOMatdb_vthermal *GetThermalInfo(const QString &c) const;
    TOMatdb_vother *GetOtherInfo(const QString &c) const;
    int addGeometry(const QString &acountry, double aThick, double aDensity);
    // Seven doubles followed by a bool, in the order of the property table of TOMatdb_vthermal.
    // Numbers and bool convert into each other silently, so a shifted argument still compiles.
    int addThermal(const QString &acountry, double aU_value_without, double aU_value_with, double aETA1,
                   double aETA2, double aU24, double aCM1, double aCM2, bool aMetalCaldding);
    // The product code comes last here but directly after the country in the property table of
    // TOMatdb_vother.
    int addOther(const QString &acountry, double aRademissivity, double aRadabsorp,
                 const QString &aProductCode);

    TOMatdb_vlcia *GetLCIAInfo() const;
    TOMatdb_vlca *GetLCAInfo(TLCADataBase db) const;
    void AddLCIA(double aUBP, double aCED, double aNRE, double aGWP, const QString &aKBOB_eq,
                 const TLCADataVersionLCACode &aLCACodes);

  protected:
    QList<ListRef> writeOrder() const override;
    QList<TOMatDBBaseClass> csvColumnClasses() const override;
    bool langPathAllowed(const QString &prefix) const override;
    const TArrayOfOMatDB &lcaList() const override { return lca; }
};

// One lca member per database (the first kept) and lcia members unique by
// content: a key "country" would keep only the first member of these lists.
void RemoveDuplicateLCA(TArrayOfOMatDB &list);
void RemoveDuplicateLCIA(TArrayOfOMatDB &list);
