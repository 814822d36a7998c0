/*
 * Declares a common base for database entries and three concrete kinds, told apart by an integer
 * that also picks the factory creating them. The base owns the shared information object and
 * declares the XML, binary, CSV, cleanup and lookup operations; the kinds add layers, variations
 * or a construction and override the operations that have to cover them. Callers can work through
 * a base pointer and ask for the kind number when they need the specific type. Child objects
 * belong to the entry, and the accessors hand out plain pointers to them.
 */
#pragma once

// The entries of a materials database: simple materials with layers,
// building-technique products (btk) with variations, and constructions kept
// as their compact construction string.

#include "materials/MatDBInformation.h"
#include "materials/MatDBLayers.h"

// These values must stay equal to the numbers the entry classes return from getMaterialType and to
// the positions in MaterialTypeNames, because MaterialType casts the number and kindName uses it
// as an index.
enum class TMDBMaterialType { mdbmatTypeSimple = 0, mdbmatTypeBTK = 1, mdbmatTypeConstruction = 2 };

// "simple", "btk", "construction".
const QStringList &MaterialTypeNames();
// The index of a kind name (ASCII case ignored); 255 when unknown.
int MaterialTypeFromName(const QString &name);

class TBasicMaterialDB;
using TMaterialsDBClass = std::unique_ptr<TBasicMaterialDB> (*)();
// The entry class of a kind number: 1 btk, 2 construction, anything else simple.
TMaterialsDBClass MaterialsDBClassOfType(int kind);

// Abstract because getMaterialType has no body here, so an entry is created through one of the
// derived kinds. Those kinds do not override props, so they report this class's property table,
// and whatever they add has to be handled in their own overrides.
class TBasicMaterialDB : public TOMatDBBase
{
  public:
    ~TBasicMaterialDB() override;

    QString id;
    // Starts as true, so code that creates an editable entry has to reset it.
    bool readonly = true;
    QString gbId;

    static const TMatDBPropTable &propTable();
    const TMatDBPropTable &props() const override { return propTable(); }

    const QString &company() const { return FCompany; }
    void setCompany(const QString &aCompany) { FCompany = aCompany; }
    // The entry keeps ownership; the pointer must not be deleted, nor used once the entry is gone.
    TOMatdb_information *information() const { return Finformation.get(); }
    // The cast is unchecked: a further kind returning 3 would give a value without an enumerator
    // until the enum is extended.
    TMDBMaterialType MaterialType() const { return static_cast<TMDBMaterialType>(getMaterialType()); }
    int subtypeCount() const { return GetsubtypeCount(); }
    int CountryCount() const { return GetCountryCount(); }

    // Of the kinds here only the btk one overrides this, so a simple material reports 0 however
    // many layers it has.
    virtual int GetsubtypeCount() const { return 0; }
    virtual int getMaterialType() const = 0;
    virtual void initNew(const QString &aDefaultMatName, const QString &aCompany);
    virtual bool CheckAndUpdateValidity();

    void clear() override;
    QString GetNormalizedProps() const override;
    void AddCSVColumns(TAStrings &columns) const override;
    void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void RemoveDuplicates() override;
    QVariant GetValueOf(const QString &CountrySpec, const QString &langSpec, const QString &fullpropname,
                        bool ReturnDefaultIfNotFound) const override;
    bool SimplifyPropertiesArray() override;
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;
    void FillAllCountries(QStringList *Countries) const override;

    int addName(const QString &alang, const QString &acountry, const QString &aCaption);
    QString GetDisplayName(const QString &CountrySpec, const QString &langSpec) const;
    int GetCountryCount() const;
    QString GetCountry(int idx) const;
    TOMatdb_country *GetCountryInfo(const QString &aCountry) const;
    TOMatdb_explanation *GetExplanationInfo(const QString &aLang) const;
    TOMatdb_webinfo *GetWebinfoInfo(int idx) const;
    bool FindFirstImageURLAndHash(const QString &alang, QString &BTKImageUrl,
                                  QString &BTKImageHashfilename) const;

  protected:
    TBasicMaterialDB();
    // QStringList::value gives an empty string for an index outside the list, so a kind number
    // without a name does no harm here.
    QString kindName() const { return MaterialTypeNames().value(getMaterialType()); }

  private:
    QString FCompany;
    // Holding a unique_ptr makes entries non-copyable; a duplicate has to be built as a new object
    // and filled.
    std::unique_ptr<TOMatdb_information> Finformation;
};

// Appends entry (text: its id) to a list of used entries unless the list
// holds it already; nothing for a null entry.
void AddUsedEntry(QList<QPair<QString, TBasicMaterialDB *>> &aList, TBasicMaterialDB *entry);

class TSimpleMaterialDB : public TBasicMaterialDB
{
  public:
    TSimpleMaterialDB() = default;
    // The argument is dropped, so no owner is recorded here and the result equals a
    // default-constructed entry.
    explicit TSimpleMaterialDB(TOMatDBBase *) {}
    TArrayOfOMatDB FLayers;

    int getMaterialType() const override { return 0; }
    int LayerCount() const { return FLayers.count(); }
    TOMatdb_layer *GetLayer(int idx) const { return FLayers.item<TOMatdb_layer>(idx); }
    // The caller gives up ownership of the layer it passes. The default argument is a null
    // pointer, so the implementation must cope with a call that brings no layer.
    TOMatdb_layer *AddLayer(std::unique_ptr<TOMatdb_layer> aLayer = {});
    bool DeleteLayer(const QString &aLayerId);
    void ClearLayers() { FLayers.clear(); }
    TOMatdb_layer *FindLayer(const QString &aLayerId, bool SearchAlsoAliases) const;
    int FindLayerIndex(const QString &aLayerId, bool SearchAlsoAliases) const;
    TOMatdb_layer *FindLayerByThickness(double aThick, const QString &aCountry) const;
    bool SameAs(const TSimpleMaterialDB *aMat, const TCheckOptions &chkOpts) const;
    bool IsStillForSale(const QString &aCountry) const;
    // The usable material last built from this entry; never owned.
    void setCutomReference(void *aRef) { FCustomRef = aRef; }
    // The void pointer loses the type, so a reader must cast back to exactly the type that was
    // stored, and whoever destroys that object has to reset the reference.
    void *getCutomReference() const { return FCustomRef; }

    void initNew(const QString &aDefaultMatName, const QString &aCompany) override;
    bool CheckAndUpdateValidity() override;
    void clear() override;
    QString GetNormalizedProps() const override;
    void AddCSVColumns(TAStrings &columns) const override;
    void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void RemoveDuplicates() override;
    bool SimplifyPropertiesArray() override;
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;
    void FillAllCountries(QStringList *Countries) const override;

  protected:
    // Lets code that only knows the base class create another entry of the actual kind; the new
    // one carries none of this entry's data.
    std::unique_ptr<TOMatDBBase> newOfSameClass() const override
    {
        return std::make_unique<TSimpleMaterialDB>();
    }

  private:
    void *FCustomRef = nullptr;
};

class TBTKMaterialDB : public TBasicMaterialDB
{
  public:
    TBTKMaterialDB() = default;
    explicit TBTKMaterialDB(TOMatDBBase *) {}
    TArrayOfOMatDB FVariations;

    int getMaterialType() const override { return 1; }
    // Reached through subtypeCount on a base pointer: an entry with three variations reports 3
    // there.
    int GetsubtypeCount() const override { return FVariations.count(); }
    int VariationCount() const { return FVariations.count(); }
    TOMatdb_variation *GetVariation(int idx) const { return FVariations.item<TOMatdb_variation>(idx); }
    TOMatdb_variation *AddVariation(std::unique_ptr<TOMatdb_variation> aVariation = {});
    void ClearVariations() { FVariations.clear(); }
    // Delivers two results, the variation as return value and varId through the reference.
    TOMatdb_variation *FindVariation(const QString &aVariationId, bool SearchAlsoAliases, int &varId) const;
    // "extension=href" lines of the links of one document kind.
    void FindURLS(int aDocType, const QString &aLang, QStringList *aList) const;

    void initNew(const QString &aDefaultMatName, const QString &aCompany) override;
    bool CheckAndUpdateValidity() override;
    void clear() override;
    QString GetNormalizedProps() const override;
    void AddCSVColumns(TAStrings &columns) const override;
    void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void RemoveDuplicates() override;
    bool SimplifyPropertiesArray() override;
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;
    void FillAllCountries(QStringList *Countries) const override;

  protected:
    std::unique_ptr<TOMatDBBase> newOfSameClass() const override
    {
        return std::make_unique<TBTKMaterialDB>();
    }
};

// Unlike the other two kinds, this one has no overrides for initNew, CheckAndUpdateValidity,
// RemoveDuplicates, SimplifyPropertiesArray or FillAllCountries, so the base versions run for it.
class TConstructionMaterialDB : public TBasicMaterialDB
{
  public:
    TConstructionMaterialDB();
    // Delegates so that both ways of constructing run the same set-up.
    explicit TConstructionMaterialDB(TOMatDBBase *) : TConstructionMaterialDB() {}

    TOMatdb_construction *construction() const { return FConstruction.get(); }
    int getMaterialType() const override { return 2; }
    bool SameAs(const TConstructionMaterialDB *aCons, const TCheckOptions &chkOpts) const;

    void clear() override;
    QString GetNormalizedProps() const override;
    void AddCSVColumns(TAStrings &columns) const override;
    void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;

  protected:
    std::unique_ptr<TOMatDBBase> newOfSameClass() const override
    {
        return std::make_unique<TConstructionMaterialDB>();
    }

  private:
    // One construction per entry, owned here; construction() only lends it.
    std::unique_ptr<TOMatdb_construction> FConstruction;
};
