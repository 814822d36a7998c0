/*
 * Gathers the plain properties of one record and six lists of child records behind the load, save,
 * query and CSV interface of TOMatDBSubInfo. Callers reach a child through a typed accessor taking
 * its index, while property paths go through GetValueOf, with listOfPrefix declared to give both
 * the list and the member class for a path prefix. The group and the four usage flags are the
 * stored state; groupkind() and kindUsages() work their answers out from them on each call, so no
 * second copy has to be kept in step.
 */
#pragma once

// The information record of a materials-database entry: group, element
// kinds, colour and hatch, and the lists of names, labels, countries,
// explanations, web links and the producer's references.

#include "materials/MatDBRecords.h"

enum class TMaterialsDBKindUsage { matdbForWall, matdbForRoof, matdbForFloor, matdbForDoor };
struct TMaterialsDBKindUsages {
    // The order of these four flags matters: kindUsages() fills the struct by position, so
    // swapping two of them here would silently exchange, say, roof and floor there.
    bool wall = false, roof = false, floor = false, door = false;
    bool operator==(const TMaterialsDBKindUsages &) const = default;
    // Flags start out false and are only ever switched on, so order and repeats in the list make
    // no difference, and an empty list gives four false flags. For example, wall and door together
    // give {true, false, false, true}. A kind added to the enum needs its own branch, because the
    // final else counts whatever is left as a door.
    static TMaterialsDBKindUsages of(std::initializer_list<TMaterialsDBKindUsage> k)
    {
        TMaterialsDBKindUsages u;
        for (TMaterialsDBKindUsage x : k) {
            if (x == TMaterialsDBKindUsage::matdbForWall)
                u.wall = true;
            else if (x == TMaterialsDBKindUsage::matdbForRoof)
                u.roof = true;
            else if (x == TMaterialsDBKindUsage::matdbForFloor)
                u.floor = true;
            else
                u.door = true;
        }
        return u;
    }
};

class TOMatdb_information : public TOMatDBSubInfo
{
    MDB_RECORD_CLASS(TOMatdb_information)
    explicit TOMatdb_information(TOMatDBBase *aOwner = nullptr)
        : TOMatDBSubInfo(QStringLiteral("information"), aOwner)
    {
    }
    QString group;
    bool wall = false;
    bool roof = false;
    bool floor = false;
    bool door = false;
    int color = 0;
    int BrushStyle = 0;

    // Each accessor below names the class its list is expected to hold, so a further list needs an
    // accessor with the matching class.
    TArrayOfOMatDB Names, Labels, Countries, Explanations, Webinfos, CompanyRefs;

    TOMatdb_name *name(int i) const { return Names.item<TOMatdb_name>(i); }
    TOMatdb_country *country(int i) const { return Countries.item<TOMatdb_country>(i); }
    TOMatdb_explanation *explanation(int i) const { return Explanations.item<TOMatdb_explanation>(i); }
    TOMatdb_webinfo *webinfo(int i) const { return Webinfos.item<TOMatdb_webinfo>(i); }
    TOMatdb_label *label(int i) const { return Labels.item<TOMatdb_label>(i); }
    TOMatdb_companyref *companyRef(int i) const { return CompanyRefs.item<TOMatdb_companyref>(i); }

    TMaterialsDBGroupKind groupkind() const { return GroupKindFromName(group); }
    void setGroupkind(int kind);
    // Positional initialisation: the flags must be listed in the order in which the struct
    // declares them.
    TMaterialsDBKindUsages kindUsages() const { return {wall, roof, floor, door}; }
    void setKindUsages(const TMaterialsDBKindUsages &k);

    void clear() override;
    void LoadFromXML(const XmlElement *item, int XMLVersion) override;
    XmlElement *SaveToXML(XmlElement *ParentItem) const override;
    void BinaryRead(TMatDBReader &reader) override;
    void BinaryWrite(TMatDBWriter &writer) const override;
    QString GetNormalizedProps() const override;
    QVariant GetValueOf(const QString &CountrySpec, const QString &langSpec, const QString &fullpropname,
                        bool ReturnDefaultIfNotFound) const override;
    void AddCSVColumns(TAStrings &columns) const override;
    void AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const override;
    bool ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored) override;
    void RemoveDuplicates() override;
    void FillAllCountries(QStringList *Countries) const override;
    bool IsEmpty() const override;

    void GetLangSpecificStrValuesOf(const QString &CountrySpec, const QString &fullpropname,
                                    TA2String &aLangValues) const;
    void LoadNamesFromDataSet(const TMemTable &ta);
    void LoadLabelsFromDataSet(const TMemTable &ta);
    void LoadCountriesFromDataSet(const TMemTable &ta);
    void LoadExplanationsFromDataSet(const TMemTable &ta);
    void LoadWebinfosFromDataSet(const TMemTable &ta);
    void LoadCompanyRefsFromDataSet(const TMemTable &ta);
    TMatDBLabel GetLabelRecord(int idx) const;
    int IndexOfName(const QString &alang, const QString &acountry, const QString &aCaption) const;
    int IndexOfCompanyRef(const QString &aRefType, const QString &aText) const;
    int IndexOfCountry(const QString &aName) const;
    int addName(const QString &alang, const QString &acountry, const QString &aCaption);
    int addCompanyRef(const QString &aRefType, const QString &aText);
    int addcountry(const QString &aName, double asellingfrom, double asellinguntil);

  private:
    // The list and member class of a path prefix ("Name", "Label", ...).
    const TArrayOfOMatDB *listOfPrefix(const QString &prefix, TOMatDBBaseClass &cls) const;
};
