/*
 * Defines small tagged records that hold plain fields and describe themselves to their base class
 * through virtual methods, such as which property carries the body text and which one names the
 * country or language. The per-country records share TOMatdb_countryRecord, which supplies the
 * country specifier and the comparison by value; the variation records replace that comparison.
 * TOMatdb_lca goes further: it keeps a nested list of version records and overrides loading,
 * saving and clearing. Both LCA families have a variant with a tag of its own. Owners come in
 * through the constructors, but the construction record drops the one it is given.
 */
#pragma once

// The small records of a materials-database entry: names, labels, countries,
// explanations, web links and references of the information record, the
// per-country data of layers and variations, and the LCA records (codes per
// database and data version, manufacturer impacts).

#include "materials/MatDBBase.h"

#include "meImpacts/LCATypes.h"

// ---------------------------------------------------------------------------
// Leaf records of the information record

class TOMatdb_name : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_name)
    explicit TOMatdb_name(TOMatDBBase *aOwner = nullptr) : TOMatDBSubInfo(QStringLiteral("name"), aOwner) {}
    QString lang;
    QString country;
    QString text;
    // Answers the name of the property that carries the body text, not the text itself, so
    // renaming the field means changing this string too.
    QString GetTextPropName() const override { return QStringLiteral("text"); }
    QString PropToColumnName(const QString &p) const override;
    // Together with the language specifier below this marks the record as valid for one country
    // and one language, so an entry can carry several names side by side.
    QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
    QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
    void FillAllCountries(QStringList *Countries) const override;
    bool IsEmpty() const override;
};

// The form in which a label is handed to report code.
struct TMatDBLabel {
    // Stays false until the record has been filled, so a caller can tell an untouched record from
    // a label whose strings are empty.
    bool valid = false;
    int version = 1;
    // Both pointers are borrowed: the struct frees nothing, they are null until set, and the
    // strings they point to must outlive the record.
    const QString *name = nullptr;
    const QString *text = nullptr;
};

// Unlike TOMatdb_name, a label overrides neither specifier method, so the base class answers for
// its country and language.
class TOMatdb_label : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_label)
    explicit TOMatdb_label(TOMatDBBase *aOwner = nullptr) : TOMatDBSubInfo(QStringLiteral("label"), aOwner) {}
    QString name;
    QString text;
    QString GetTextPropName() const override { return QStringLiteral("text"); }
    QString PropToColumnName(const QString &p) const override;
    bool IsEmpty() const override;
    void FillLabelRecord(TMatDBLabel &rec) const;
};

// States that an entry belongs to a country and, optionally, the period in which it is sold there.
class TOMatdb_country : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_country)
    explicit TOMatdb_country(TOMatDBBase *aOwner = nullptr)
        : TOMatDBSubInfo(QStringLiteral("country"), aOwner)
    {
    }
    QString name;            // the country code
    // Counted in days with the time of day as the fraction, so 2.25 is 06:00 on the second day
    // after day zero. The initial 0 is therefore also a formally valid point in time.
    double sellingfrom = 0;  // TDateTime
    double sellinguntil = 0; // TDateTime
    QString PropToColumnName(const QString &p) const override;
    // The country code sits in the field called name here, so this record answers "name" where the
    // other country-bound records answer "Country".
    QString GetCountrySpeciferPropname() const override { return QStringLiteral("name"); }
    void FillAllCountries(QStringList *Countries) const override;
    bool IsEmpty() const override;
    QString GetCountrySellsToString(const QString &txtFrom, const QString &txtUntil) const;
};

// Specific to a language but not to a country: only the language specifier is overridden.
class TOMatdb_explanation : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_explanation)
    explicit TOMatdb_explanation(TOMatDBBase *aOwner = nullptr)
        : TOMatDBSubInfo(QStringLiteral("explanation"), aOwner)
    {
    }
    QString lang;
    QString text;
    QString GetTextPropName() const override { return QStringLiteral("text"); }
    QString PropToColumnName(const QString &p) const override;
    QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
    bool IsEmpty() const override;
};

// A link with its own country and language. The body text is kept apart from title and href, and
// only text is announced as the text property.
class TOMatdb_webinfo : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_webinfo)
    explicit TOMatdb_webinfo(TOMatDBBase *aOwner = nullptr)
        : TOMatDBSubInfo(QStringLiteral("webinfo"), aOwner)
    {
    }
    QString country;
    QString lang;
    QString mime;
    double size = 0;
    QString title;
    QString href;
    QString text;
    QString GetTextPropName() const override { return QStringLiteral("text"); }
    QString PropToColumnName(const QString &p) const override;
    QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
    QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
    void FillAllCountries(QStringList *Countries) const override;
    bool IsEmpty() const override;
    // The link kind (2 picture, 1 document, 0 other) and its file extension.
    int GetLinkInfo(QString &defaultExt) const;
};

class TOMatdb_companyref : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_companyref)
    explicit TOMatdb_companyref(TOMatDBBase *aOwner = nullptr)
        : TOMatDBSubInfo(QStringLiteral("companyref"), aOwner)
    {
    }
    QString reftype;
    QString text;
    QString GetTextPropName() const override { return QStringLiteral("text"); }
    QString PropToColumnName(const QString &p) const override;
    bool IsEmpty() const override;
};

// ---------------------------------------------------------------------------
// Per-country records of layers and variations

// A record whose country is its specifier and that compares by value.
class TOMatdb_countryRecord : public TOMatDBSubInfo
{
  public:
    // This base class has no country field. Each derived record declares its own country member,
    // and a new subclass has to do the same for the specifier to name something that exists.
    QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
    void FillAllCountries(QStringList *Countries) const override;
    // Same class, same country text (case-sensitive), same values.
    bool SameAs(const TOMatDBSubInfo *aSub) const override;

  protected:
    using TOMatDBSubInfo::TOMatDBSubInfo;
};

// Mixes one numeric dimension, thick, with length and width, which are text.
class TOMatdb_geometry : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_geometry)
    explicit TOMatdb_geometry(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("geometry"), aOwner)
    {
    }
    QString country;
    double thick = 0;
    // Text, so the value need not be a plain number; code that calculates with it has to convert
    // it first and handle text that does not convert.
    QString length;
    QString width;
    QString design;
    // Geometry is the only per-country record here that replaces the inherited emptiness test, so
    // a new field in this class calls for a look at its implementation as well.
    bool IsEmpty() const override;
};

class TOMatdb_thermal : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_thermal)
    explicit TOMatdb_thermal(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("thermal"), aOwner)
    {
    }
    QString country;
    double lambda_value = 0;
    double lambda_value_dry = 0;
    double mu_min = 0;
    double mu_max = 0;
    double therm_capa = 0;
    double W80_coef = 0;
    double Wf_coef = 0;
    double A_coef = 0;
    double B_coef = 0;
    double Allwd_Moisture = 0;
    // Overridden because reading depends on more than the plain properties; XMLVersion tells the
    // implementation which file format the element comes from.
    void ReadPropsFromXML(const XmlElement *elem, int XMLVersion) override;
};

class TOMatdb_physical : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_physical)
    explicit TOMatdb_physical(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("physical"), aOwner)
    {
    }
    QString country;
    double MinElas = 0;
    double MaxElas = 0;
    double ResCompMin = 0;
    double ResTractMin = 0;
    double density = 0;
    // This field and the other QString members of the record hold text among numeric neighbours.
    // Turning one into a double would change what can be stored in it.
    QString T;
    QString CP;
    QString WS;
    double Porosity = 0;
    QString DS_TH;
};

// All values of this record are text, including the classes and resistances, so they compare as
// strings and not by rank.
class TOMatdb_security : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_security)
    explicit TOMatdb_security(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("security"), aOwner)
    {
    }
    QString country;
    QString FireClass;
    QString FireResis;
    QString Baustoffklasse;
    QString FireComb;
    QString FireSmoke;
    QString FireReact;
    void ReadPropsFromXML(const XmlElement *elem, int XMLVersion) override;
    // The fire conversions applied after reading older files.
    void ConvertFireData();
};

class TOMatdb_acoustic : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_acoustic)
    explicit TOMatdb_acoustic(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("acoustic"), aOwner)
    {
    }
    QString country;
    double n125 = 0;
    double n250 = 0;
    double n500 = 0;
    double n1000 = 0;
    double n2000 = 0;
    double n4000 = 0;
    double free_space = 0;
    double SD = 0;
    double air_flow_resistivity = 0;
};

class TOMatdb_other : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_other)
    explicit TOMatdb_other(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("other"), aOwner)
    {
    }
    QString country;
    double Rademissivity = 0;
    double Radabsorp = 0;
    double usetemplimit = 0;
    QString ProductCode;
    QString materialtype;
    double TargetPrice = 0;
};

class TOMatdb_emission : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_emission)
    explicit TOMatdb_emission(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("emission"), aOwner)
    {
    }
    QString country;
    // Readers have to treat -1000 as absent and not as an amount, for instance before summing or
    // comparing; 0 remains available as a real value.
    double TVOC = 0;
    double Formaldehide = 0;
    double Ammonia = 0;
    double Carginogenic = 0;
    // TVOC and Formaldehide reset to -1000, "not given".
    void ResetProp(const QString &propName) override;
};

// The variation's records. They compare by value like the layer's, though
// no sameness test of a variation uses them.
class TOMatdb_vgeometry : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_vgeometry)
    explicit TOMatdb_vgeometry(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("vgeometry"), aOwner)
    {
    }
    QString country;
    double thick = 0;
    double density = 0;
    // Replaces the value comparison inherited from TOMatdb_countryRecord. The answer is false for
    // every argument, even the record itself, so it cannot be used to find duplicates. The other
    // three variation records in this group do the same.
    bool SameAs(const TOMatDBSubInfo *) const override { return false; }
};

class TOMatdb_vthermal : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_vthermal)
    explicit TOMatdb_vthermal(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("vthermal"), aOwner)
    {
    }
    QString country;
    double U_value_without = 0;
    double U_value_with = 0;
    double ETA1 = 0;
    double ETA2 = 0;
    double U24 = 0;
    double CM1 = 0;
    double CM2 = 0;
    bool MetalCaldding = false;
    bool SameAs(const TOMatDBSubInfo *) const override { return false; }
};

class TOMatdb_vacoustic : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_vacoustic)
    explicit TOMatdb_vacoustic(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("vacoustic"), aOwner)
    {
    }
    QString country;
    QString lang;
    QString ExplainAcoustic;
    double RwCalc = 0;
    double RwPrimeCalc = 0;
    double RwMesured = 0;
    double RwPrimeMesured = 0;
    // The only per-country record here that also has a language specifier, because ExplainAcoustic
    // is prose: two records for one country may differ just by language.
    QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
    bool SameAs(const TOMatDBSubInfo *) const override { return false; }
};

class TOMatdb_vother : public TOMatdb_countryRecord
{
    MDB_RECORD_CLASS(TOMatdb_vother)
    explicit TOMatdb_vother(TOMatDBBase *aOwner = nullptr)
        : TOMatdb_countryRecord(QStringLiteral("vother"), aOwner)
    {
    }
    QString country;
    QString ProductCode;
    double Rademissivity = 0;
    double Radabsorp = 0;
    bool SameAs(const TOMatDBSubInfo *) const override { return false; }
};

// ---------------------------------------------------------------------------
// LCA records

// The member names of TLCADataBase as stored in the files.
const QStringList &LCADataBaseMemberNames();

// One code of an LCA record for one data version. It is not self-contained: what id means depends
// on the database of the record that owns it.
class TOMatdb_lcaVersion : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_lcaVersion)
    explicit TOMatdb_lcaVersion(TOMatDBBase *aOwner = nullptr)
        : TOMatDBSubInfo(QStringLiteral("lcaversion"), aOwner)
    {
    }
    // Stored as text and resolved on demand by dataversion(), so a record has to have its owner
    // before its version can be determined.
    QString id;
    QString code;
    // A disabled version keeps its code here; LCACodes() of the owner shows "-" in its place, so
    // switching it on again loses nothing.
    bool disabled = false;
    // The data version of `id` within the database of the owning lca record.
    TLCADataVersion dataversion() const;
    // Declaring this overload hides the base-class functions of the same name; the
    // using-declaration below keeps them callable on this class.
    bool HasSameValues(TLCADataVersion aVer, const QString &aCode, bool aDisabled) const;
    using TOMatDBBase::HasSameValues;
    void ReadPropsFromXML(const XmlElement *elem, int XMLVersion) override;
};

// The LCA data of one database: a list of codes by data version plus eight numbers stored in the
// record itself.
class TOMatdb_lca : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_lca)
    explicit TOMatdb_lca(TOMatDBBase *aOwner = nullptr) : TOMatdb_lca(QStringLiteral("lca"), aOwner) {}
    // A new record belongs to dbKBOB until told otherwise. Changing this field also changes how
    // the ids in versions are resolved, since each version looks up its database through the
    // owner.
    TLCADataBase database = TLCADataBase::dbKBOB;
    TArrayOfOMatDB versions;
    QString luxInsulation;
    double UBP = 0;
    double NRE = 0;
    double GWP = 0;
    double CED = 0;
    double Iprim = 0;
    double IEnv = 0;
    double IEco12 = 0;
    double IEco = 0;

    // Empties the version list only. The database, luxInsulation and the eight numbers keep their
    // values, so a caller reusing the record must set those itself.
    void clear() override { versions.clear(); }
    // The XML pair and the binary pair below are overridden because of the nested version list.
    // Reader and writer of a pair have to agree, so data added to one must be added to the other.
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;

    // Treats the list items as TOMatdb_lcaVersion, so nothing else may be put into versions. The
    // pointer refers to an item of the list: do not delete it or keep it across clear().
    TOMatdb_lcaVersion *version(int i) const { return versions.item<TOMatdb_lcaVersion>(i); }
    int AddVersion(const QString &aId, const QString &aCode, bool aDisabled);
    // The code per data version of this database: braces added, "-" when disabled.
    TLCADataVersionLCACode LCACodes() const;
    // Compares against loose values instead of a second record, so a caller can test for a change
    // without building a record first. As in the version record, the using-declaration keeps the
    // base overloads visible.
    bool HasSameValues(double aUBP, double aCED, double aNRE, double aGWP, const QString &aKBOB_eq,
                       TLCADataBase aDatabase, const TLCADataVersionLCACode &aLCACodes) const;
    using TOMatDBBase::HasSameValues;
    // Same database and the same codes once both are normalised (braces
    // stripped, case ignored, "-" for a disabled or missing entry).
    bool SameAs(const TOMatDBSubInfo *aSub) const override;
    // The codes of this record in the comparable form of SameAs.
    TLCADataVersionLCACode NormalizedLCACodes() const;

  protected:
    // Lets a derived class supply its own tag; the public constructor delegates here with "lca".
    // It is protected so that outside code cannot create a record under an arbitrary tag.
    TOMatdb_lca(const QString &tag, TOMatDBBase *aOwner) : TOMatDBSubInfo(tag, aOwner) {}
};

class TOMatdb_vlca : public TOMatdb_lca
{
  public:
    explicit TOMatdb_vlca(TOMatDBBase *aOwner = nullptr) : TOMatdb_lca(QStringLiteral("vlca"), aOwner) {}

  protected:
    // Creates an empty record without an owner. A class derived from TOMatdb_lca needs its own
    // override, since the inherited one would not create a TOMatdb_vlca and the "vlca" tag would
    // be lost.
    std::unique_ptr<TOMatDBBase> newOfSameClass() const override
    {
        return std::make_unique<TOMatdb_vlca>(nullptr);
    }
};

// Manufacturer impacts as nine numbers that can also be reached by property name. Compared with
// TOMatdb_lca it adds CBIO and has neither a version list nor a database.
class TOMatdb_lcia : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_lcia)
    explicit TOMatdb_lcia(TOMatDBBase *aOwner = nullptr) : TOMatdb_lcia(QStringLiteral("lcia"), aOwner) {}
    QString KBOB_eq;
    // SameAs compares this and the eight numbers below exactly, without a tolerance: a value
    // computed as 0.1 + 0.2 is not the same as a stored 0.3.
    double UBP = 0;
    double NRE = 0;
    double GWP = 0;
    double CED = 0;
    double CBIO = 0;
    double Iprim = 0;
    double IEnv = 0;
    double IEco12 = 0;
    double IEco = 0;

    void clear() override;
    // 0 when the class has no such property.
    double GetManufacturerData(const QString &indName) const;
    // Refuses (false, nothing changed) a name that is not one of the float properties.
    bool SetManufacturerData(const QString &indName, double indVal);
    // name=value lines of the nine floats in alphabetical order.
    void FillListOfData(QStringList *sl) const;
    // Returns the list by value, so unlike FillListOfData the caller needs no list of its own.
    QStringList CreateListOfData() const;
    void SetDataFromList(const QStringList *sl);
    // The nine floats exactly equal; KBOB_eq is not compared.
    bool SameAs(const TOMatDBSubInfo *aSub) const override;

  protected:
    TOMatdb_lcia(const QString &tag, TOMatDBBase *aOwner) : TOMatDBSubInfo(tag, aOwner) {}
};

class TOMatdb_vlcia : public TOMatdb_lcia
{
  public:
    explicit TOMatdb_vlcia(TOMatDBBase *aOwner = nullptr) : TOMatdb_lcia(QStringLiteral("vlcia"), aOwner) {}

  protected:
    // Needed for the same reason as in TOMatdb_vlca: a new record made from this one has to be a
    // TOMatdb_vlcia with the "vlcia" tag.
    std::unique_ptr<TOMatDBBase> newOfSameClass() const override
    {
        return std::make_unique<TOMatdb_vlcia>(nullptr);
    }
};

// ---------------------------------------------------------------------------
// The construction record of a construction entry

enum class TMaterialsDBConsDesignUsage { consDesignForWall = 0, consDesignForRoof, consDesignForFloor };
const QStringList &MaterialsDBConsDesignUsageNames();

// Derives from TOMatDBBase directly and not from TOMatDBSubInfo. Its constructor accepts an owner
// only to match the signature of the other records and discards it, so the record never learns its
// owner from there.
class TOMatdb_construction : public TOMatDBBase
{
    MDB_RECORD_CLASS(TOMatdb_construction)
    explicit TOMatdb_construction(TOMatDBBase *ignoredOwner = nullptr)
        : TOMatDBBase(QStringLiteral("construction"))
    {
        (void)ignoredOwner;
    }
    // The construction string, kept and compared as text.
    QString Construction;
    QString source;
    QString consref;
    TMaterialsDBConsDesignUsage DesignUsage = TMaterialsDBConsDesignUsage::consDesignForWall;

    QString GetTextPropName() const override { return QStringLiteral("construction"); }
    void clear() override;
    // Not an override: it takes the concrete type and check options that influence the comparison,
    // so a call through a base pointer does not reach it.
    bool SameAs(const TOMatdb_construction *aCons, const TCheckOptions &chkOpts) const;
};
