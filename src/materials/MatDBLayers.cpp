/*
 * Implements the material records made of per-topic lists, in a common base and two concrete
 * kinds, layer and variation. The base does its clearing, saving, binary transfer and path queries
 * by walking the table that writeOrder() returns, so a concrete class mainly supplies that table,
 * its CSV column order and its own loading. Most lists hold one record per country, and the add
 * methods pass through addCountryRecord while the Get...Info lookups pass through countryInfo,
 * which share one matching rule. Life-cycle records are instead found by database. Loading a layer
 * from XML ends with steps that move values from older forms into their present lists, and these
 * need the lists to be filled first.
 */
#include "materials/MatDBLayers.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "materials/MaterialsRelease.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"

#include <cstring>

namespace
{
const QString kCountry = QStringLiteral("country");

// Cuts at the first dot only, so later dots stay in rest. "thermal.lambda_value" gives "thermal"
// and "lambda_value"; "id" gives "id" and an empty rest. Only the prefix is trimmed. A path with
// nothing before the dot, such as ".x", returns false.
bool splitPath(const QString &full, QString &prefix, QString &rest)
{
    const qsizetype dot = full.indexOf(u'.');
    prefix = TrimBlanks(dot < 0 ? full : full.left(dot));
    rest = dot < 0 ? QString() : full.mid(dot + 1);
    return !prefix.isEmpty();
}

// Order does not matter: the sizes must agree and each record of a must find an equal one
// somewhere in b. Two empty lists count as the same.
bool sameList(const TArrayOfOMatDB &a, const TArrayOfOMatDB &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &m : a) {
        const auto *sm = static_cast<const TOMatDBSubInfo *>(m.get());
        bool found = false;
        for (const auto &o : b)
            if (sm->SameAs(static_cast<const TOMatDBSubInfo *>(o.get()))) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}
} // namespace

// Keeps the first record for each database and erases the later ones, so list order decides which
// data survive. With databases A, B, A the third record goes. After an erase j stays put, because
// the next record has moved into that slot. The pointer a remains valid, since only entries behind
// i are removed.
void RemoveDuplicateLCA(TArrayOfOMatDB &list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const auto *a = static_cast<const TOMatdb_lca *>(list[i].get());
        for (size_t j = i + 1; j < list.size();) {
            if (static_cast<const TOMatdb_lca *>(list[j].get())->database == a->database)
                list.erase(list.begin() + qsizetype(j));
            else
                ++j;
        }
    }
}

// Compares the whole normalized text instead of a key, so records that differ in any value which
// enters that text are both kept. The text of record i is built once per outer pass; j again
// stands still after an erase.
void RemoveDuplicateLCIA(TArrayOfOMatDB &list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const QString a = list[i]->GetNormalizedText();
        for (size_t j = i + 1; j < list.size();) {
            if (list[j]->GetNormalizedText() == a)
                list.erase(list.begin() + qsizetype(j));
            else
                ++j;
        }
    }
}

// ---------------------------------------------------------------------------
// Common part

bool TOMatdb_layerBase::IsAliasOf(const QString &anId) const
{
    // The comparison is case-sensitive against an upper-cased id, so an alias is found only if it
    // is held in upper case and without blanks around the commas.
    const QString id_ = TrimBlanks(anId).toUpper();
    // Without this exit an empty id would search for two adjacent commas, and an empty alias list,
    // once wrapped in commas, is exactly that.
    if (id_.isEmpty())
        return false;
    // Commas on both sides make whole entries match: "M1" is found in "M1,M20" but not in "M12".
    return (u',' + aliases + u',').contains(u',' + id_ + u',', Qt::CaseSensitive);
}

void TOMatdb_layerBase::clear()
{
    id.clear();
    aliases.clear();
    FRefHelperWhenLoading.clear();
    // The table entries point at this object's own lists, so clearing through them empties the
    // members themselves.
    for (const ListRef &l : writeOrder())
        l.list->clear();
}

// The record's own properties come first, then each list in writeOrder() order. Changing that
// order changes the text, so texts are comparable only between records built with the same order.
QString TOMatdb_layerBase::GetNormalizedText() const
{
    QString out = TOMatDBBase::GetNormalizedText();
    for (const ListRef &l : writeOrder())
        out += GetSubListNormalizedText(*l.list, QString());
    return out;
}

XmlElement *TOMatdb_layerBase::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TOMatDBBase::SaveToXML(ParentItem);
    // The child records go below the element just created for this record, not directly below
    // ParentItem.
    for (const ListRef &l : writeOrder())
        SaveSubListToXML(e, *l.list, QString());
    return e;
}

// Mirrors BinaryWrite step by step: properties first, then the lists in writeOrder() order. Both
// methods must change together, and data written under one list order has to be read back under
// the same order.
void TOMatdb_layerBase::BinaryRead(TMatDBReader &reader)
{
    ReadPropsBinary(reader);
    for (const ListRef &l : writeOrder())
        ReadSubListBinary(reader, *l.list, l.cls);
}

void TOMatdb_layerBase::BinaryWrite(TMatDBWriter &writer) const
{
    WritePropsBinary(writer);
    for (const ListRef &l : writeOrder())
        WriteSubListBinary(writer, *l.list);
}

QVariant TOMatdb_layerBase::GetValueOf(const QString &CountrySpec, const QString &langSpec,
                                       const QString &fullpropname, bool ReturnDefaultIfNotFound) const
{
    // The usual "list.property" path needs no trimmed copy of its prefix
    // (this runs for every value of every material the index reads).
    const qsizetype dot = fullpropname.indexOf(u'.');
    // The quick route needs text on both sides of the first dot. "id", ".x" and "thermal." fail
    // this test and go on to the general route below.
    if (dot > 0 && dot + 1 < fullpropname.size()) {
        const QStringView head = QStringView(fullpropname).first(dot);
        auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
        // A blank at either end of the prefix also sends the path to the general route, where it
        // is trimmed before the comparison.
        if (!blank(head.front()) && !blank(head.back())) {
            // The length test comes first because it rejects most entries cheaply before the
            // case-insensitive comparison.
            for (const ListRef &l : writeOrder())
                if (qsizetype(std::strlen(l.path)) == head.size() &&
                    head.compare(QLatin1String(l.path), Qt::CaseInsensitive) == 0) {
                    // The property name is read during the call only: a view
                    // of fullpropname's characters, not a copy.
                    const QString prop = QString::fromRawData(fullpropname.constData() + dot + 1,
                                                              fullpropname.size() - dot - 1);
                    QVariant result;
                    GetValueOfSubList(CountrySpec, langSpec, result, ReturnDefaultIfNotFound, l.cls, *l.list,
                                      prop);
                    return result;
                }
            // An unknown prefix can stop here with an invalid QVariant: it needs no trimming, so
            // the general route would compare the same text with the same table and find nothing
            // either.
            return QVariant();
        }
    }
    QString prefix, rest;
    if (!splitPath(fullpropname, prefix, rest))
        return QVariant();
    // Without a property part the prefix is taken as a property of this record itself, so
    // "displayorder" is read directly and not looked up among the lists.
    if (rest.isEmpty())
        return GetPropValue(prefix);
    for (const ListRef &l : writeOrder())
        if (prefix.compare(QLatin1String(l.path), Qt::CaseInsensitive) == 0) {
            QVariant result;
            GetValueOfSubList(CountrySpec, langSpec, result, ReturnDefaultIfNotFound, l.cls, *l.list, rest);
            return result;
        }
    return QVariant();
}

void TOMatdb_layerBase::GetLangSpecificStrValuesOf(const QString &CountrySpec, const QString &fullpropname,
                                                   TA2String &aLangValues) const
{
    // Cleared before the path is checked, so a rejected or unknown path leaves the caller with an
    // empty result and not with values from an earlier query.
    aLangValues.clear();
    QString prefix, rest;
    if (!splitPath(fullpropname, prefix, rest) || rest.isEmpty() || !langPathAllowed(prefix))
        return;
    for (const ListRef &l : writeOrder())
        if (prefix.compare(QLatin1String(l.path), Qt::CaseInsensitive) == 0)
            GetLangValuesOfSubList(CountrySpec, rest, aLangValues, *l.list);
}

void TOMatdb_layerBase::AddCSVColumns(TAStrings &columns) const
{
    // The column order comes from csvColumnClasses(), separately from writeOrder(), so columns can
    // be rearranged without touching the binary or XML order.
    for (TOMatDBBaseClass c : csvColumnClasses())
        GetCSVColumns(columns, c);
}

void TOMatdb_layerBase::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const
{
    for (const ListRef &l : writeOrder())
        AddArrayToCSV(header, rows, ref, *l.list);
}

void TOMatdb_layerBase::FillAllCountries(QStringList *Countries) const
{
    if (!Countries)
        return;
    for (const ListRef &l : writeOrder())
        for (const auto &m : *l.list)
            m->FillAllCountries(Countries);
}

// Picks the target list by comparing tag names, so itemClass may be a different class from the one
// in the table as long as both give the same tag. When no tag matches, nothing is loaded.
void TOMatdb_layerBase::LoadAnyFromDataSet(const TMemTable &ta, TOMatDBBaseClass itemClass)
{
    const QString tag = itemClass(nullptr)->tagname();
    for (const ListRef &l : writeOrder())
        if (l.cls(nullptr)->tagname() == tag) {
            // The count from before the load marks where the new records begin, so only those
            // added by this call are given this record as owner.
            const int before = l.list->count();
            LoadSubListFromDataSet(ta, *l.list, true, itemClass);
            for (int i = before; i < l.list->count(); ++i)
                static_cast<TOMatDBSubInfo *>((*l.list)[size_t(i)].get())->setOwner(this);
            return;
        }
}

// Merges the codes of all life-cycle records, and for each data version the first non-empty code
// wins. If the first record has "A1" for a version and the second has "B2", the result is "A1"; if
// the first has none, "B2" is taken.
TLCADataVersionLCACode TOMatdb_layerBase::GetLCACodes() const
{
    TLCADataVersionLCACode codes;
    for (const auto &m : lcaList()) {
        const TLCADataVersionLCACode c = static_cast<const TOMatdb_lca *>(m.get())->LCACodes();
        for (TLCADataVersion dv : EnumRange<TLCADataVersion>())
            if (codes[dv].isEmpty())
                codes[dv] = c[dv];
    }
    return codes;
}

// Looks for an exact country without any fallback. An empty argument finds the record that has no
// country, "*" accepts whichever record stands first, and -1 means no match, including for "*" on
// an empty list. Case and outer blanks are ignored.
int TOMatdb_layerBase::indexOfCountry(const TArrayOfOMatDB &list, const QString &acountry)
{
    const QString c = TrimBlanks(acountry);
    if (c == QLatin1String("*"))
        return list.empty() ? -1 : 0;
    for (int i = 0; i < list.count(); ++i)
        if (list[size_t(i)]->CountrySpecifierValue().compare(c, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Falls back in steps: the wanted country, then the record without a country, then the first
// record. With records DE, none, CH a request for FR gets the second one; with only DE and CH it
// gets DE. The result is null only for an empty list, so a caller that needs data for exactly one
// country must check the country of what it gets. The list keeps ownership of the record.
TOMatDBBase *TOMatdb_layerBase::countryInfo(const TArrayOfOMatDB &list, const QString &acountry)
{
    if (list.empty())
        return nullptr;
    int i = indexOfCountry(list, acountry);
    if (i < 0 && !TrimBlanks(acountry).isEmpty())
        i = indexOfCountry(list, QString());
    return list[size_t(i < 0 ? 0 : i)].get();
}

// Stores the values under their country, with at most one new record per call. The order of the
// checks matters: first comparison with the general record, then replacement, then appending.
int TOMatdb_layerBase::addCountryRecord(TArrayOfOMatDB &list, std::unique_ptr<TOMatDBBase> values)
{
    const QString c = values->CountrySpecifierValue();
    // A country record whose values equal those of the general record is not kept, and an existing
    // one for that country is dropped, because countryInfo() then falls back to the general record
    // anyway.
    if (!c.isEmpty()) {
        const int plain = indexOfCountry(list, QString());
        if (plain >= 0 && list[size_t(plain)]->HasSameValues(values.get())) {
            DeleteFromSubList(list, indexOfCountry(list, c));
            return plain;
        }
    }
    const int i = indexOfCountry(list, c);
    if (i >= 0) {
        // Copies into the existing record instead of replacing the object, so its place in the
        // list and pointers to it stay valid; the passed object is destroyed on return.
        list[size_t(i)]->AssignProps(values.get());
        return i;
    }
    // The owner has to be set before the move, as values is empty afterwards.
    static_cast<TOMatDBSubInfo *>(values.get())->setOwner(this);
    list.push_back(std::move(values));
    return list.count() - 1;
}

// ---------------------------------------------------------------------------
// Layer

const TMatDBPropTable &TOMatdb_layer::propTable()
{
    using C = TOMatdb_layerBase;
    // Built once, on the first call. The members are named through the base class because that is
    // where they are declared.
    static const TMatDBPropTable t = {MDB_PROP(C, id), MDB_PROP(C, aliases), MDB_PROP(C, displayorder)};
    return t;
}

// This table drives saving, binary transfer, normalized text, clearing and path lookup. A new list
// must be entered here to take part in any of them, and its name here is also the first part of
// its property paths. The position counts as well, since BinaryRead and BinaryWrite follow it.
QList<TOMatdb_layerBase::ListRef> TOMatdb_layer::writeOrder() const
{
    // The entries carry writable pointers because loading and clearing use the same table. Const
    // methods receive them too, so they have to refrain from changing the lists.
    auto *self = const_cast<TOMatdb_layer *>(this);
    return {{"geometry", &self->geometry, MatDBClass<TOMatdb_geometry>()},
            {"thermal", &self->thermal, MatDBClass<TOMatdb_thermal>()},
            {"physical", &self->physical, MatDBClass<TOMatdb_physical>()},
            {"security", &self->security, MatDBClass<TOMatdb_security>()},
            {"acoustic", &self->acoustic, MatDBClass<TOMatdb_acoustic>()},
            {"other", &self->other, MatDBClass<TOMatdb_other>()},
            {"lcia", &self->lcia, MatDBClass<TOMatdb_lcia>()},
            {"lca", &self->lca, MatDBClass<TOMatdb_lca>()},
            {"emission", &self->emission, MatDBClass<TOMatdb_emission>()}};
}

QList<TOMatDBBaseClass> TOMatdb_layer::csvColumnClasses() const
{
    return {MatDBClass<TOMatdb_geometry>(), MatDBClass<TOMatdb_acoustic>(), MatDBClass<TOMatdb_physical>(),
            MatDBClass<TOMatdb_thermal>(),  MatDBClass<TOMatdb_security>(), MatDBClass<TOMatdb_lcia>(),
            MatDBClass<TOMatdb_lca>(),      MatDBClass<TOMatdb_emission>(), MatDBClass<TOMatdb_other>()};
}

// For a layer, paths that begin with "lca" yield no language values: GetLangSpecificStrValuesOf
// returns an empty result for them.
bool TOMatdb_layer::langPathAllowed(const QString &prefix) const
{
    return prefix.compare(QLatin1String("lca"), Qt::CaseInsensitive) != 0;
}

void TOMatdb_layer::clear()
{
    TOMatdb_layerBase::clear();
}

void TOMatdb_layer::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    ReadPropsFromXML(item, XMLVersion);
    // Emptied before the children are loaded, because they leave their notes here while loading; a
    // later clear would lose them.
    FPostLoadInfo.clear();
    if (!item)
        return;
    // All lists are read before the conversions below, which look at the finished lcia, lca and
    // acoustic lists.
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_geometry>(), QString(), geometry);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_thermal>(), QString(), thermal);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_physical>(), QString(), physical);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_security>(), QString(), security);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_acoustic>(), QString(), acoustic);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_other>(), QString(), other);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_emission>(), QString(), emission);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_lcia>(), QString(), lcia);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_lca>(), QString(), lca);

    // Oldest form: the KBOB code of the equivalent material stood in the lcia record.
    TOMatdb_lcia *firstLcia = lcia.item<TOMatdb_lcia>(0);
    // Applies only when the file brought no life-cycle record at all, so existing data are never
    // overridden. The one code is entered for both versions: a KBOB_eq of "X1" gives a KBOB record
    // with "X1" under 2011 and again under 2014.
    if (lca.empty() && firstLcia && !firstLcia->KBOB_eq.isEmpty()) {
        auto rec = std::make_unique<TOMatdb_lca>(this);
        rec->database = TLCADataBase::dbKBOB;
        rec->AddVersion(QStringLiteral("2011"), firstLcia->KBOB_eq, false);
        rec->AddVersion(QStringLiteral("2014"), firstLcia->KBOB_eq, false);
        lca.push_back(std::move(rec));
    }
    // Older files kept the manufacturer values in the lca record.
    if (firstLcia) {
        // A value moves only if it is positive in the lca record and still exactly 0 in the first
        // lcia record. UBP 50 against 0 ends as 0 and 50; against 40 both stay as they are. Since
        // a filled target is no longer 0, the first lca record with a value wins and later ones
        // keep theirs.
        for (int i = 0; i < lca.count(); ++i) {
            TOMatdb_lca *l = lca.item<TOMatdb_lca>(i);
            const std::pair<double *, double *> pairs[] = {
                {&l->UBP, &firstLcia->UBP},       {&l->NRE, &firstLcia->NRE},
                {&l->GWP, &firstLcia->GWP},       {&l->CED, &firstLcia->CED},
                {&l->Iprim, &firstLcia->Iprim},   {&l->IEnv, &firstLcia->IEnv},
                {&l->IEco12, &firstLcia->IEco12}, {&l->IEco, &firstLcia->IEco}};
            for (const auto &p : pairs)
                if (*p.first > 0 && *p.second == 0) {
                    *p.second = *p.first;
                    *p.first = 0;
                }
        }
    }
    // Values noted by the children, e.g. the air-flow resistivity of version 1 thermal records.
    QString post = FPostLoadInfo;
    FPostLoadInfo.clear();
    QString line;
    while (CutLine(post, line)) {
        // A note has the form name:country:value. "air_flow_resistivity:CH:5.3" gives country CH
        // and value 5.3. Notes with fewer than three parts or another name are passed over.
        QStringList f = line.split(u':');
        if (f.size() < 3 || f[0].compare(QLatin1String("air_flow_resistivity"), Qt::CaseInsensitive) != 0)
            continue;
        const QString country = f[1];
        // Everything after the second colon is joined again as the number. Unreadable text becomes
        // 0 and is then skipped just like a real zero.
        const double v = StrToFloatDefInv(QStringList(f.mid(2)).join(u':'), 0);
        if (v == 0)
            continue;
        // An existing acoustic record receives only this one value and keeps its others. Otherwise
        // a new record is made with zeros everywhere else, and addAcoustic drops it if the country
        // code is not valid.
        const int i = IndexOfAcoustic(country);
        if (i >= 0)
            acoustic.item<TOMatdb_acoustic>(i)->air_flow_resistivity = v;
        else
            addAcoustic(country, 0, 0, 0, 0, 0, 0, 0, 0, v);
    }
}

bool TOMatdb_layer::ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored)
{
    (void)ignored;
    // Built from this header; the list of ignored columns passed in by the caller plays no part.
    const TAIntegers ign = {IndexOfColumn(kCountry, header)};
    bool any = false;
    const std::pair<TArrayOfOMatDB *, TOMatDBBaseClass> lists[] = {
        {&geometry, MatDBClass<TOMatdb_geometry>()}, {&thermal, MatDBClass<TOMatdb_thermal>()},
        {&physical, MatDBClass<TOMatdb_physical>()}, {&security, MatDBClass<TOMatdb_security>()},
        {&acoustic, MatDBClass<TOMatdb_acoustic>()}, {&other, MatDBClass<TOMatdb_other>()},
        {&lca, MatDBClass<TOMatdb_lca>()},           {&emission, MatDBClass<TOMatdb_emission>()}};
    // One row can feed several lists, since each class is offered the whole row. After a
    // successful call the new record is the last in its list, which is why the owner is set on
    // back().
    for (const auto &l : lists)
        if (AddSubInfoFromCSV(header, row, *l.first, l.second, ign)) {
            static_cast<TOMatDBSubInfo *>(l.first->back().get())->setOwner(this);
            any = true;
        }
    return any;
}

void TOMatdb_layer::RemoveDuplicates()
{
    for (TArrayOfOMatDB *l : {&geometry, &thermal, &physical, &security, &acoustic, &other})
        RemoveDuplicatesFromSubList(*l, {kCountry}, true);
    // Life-cycle records are told apart by database and not by country, hence the separate
    // function.
    RemoveDuplicateLCA(lca);
    RemoveDuplicatesFromSubList(emission, {kCountry}, true);
}

QString TOMatdb_layer::SaveToXMLString() const
{
    XmlDocument doc;
    // SaveToXML needs a parent element, so a temporary document with a neutral root is made, and
    // the returned text contains the layer below that root.
    doc.resetRoot(QStringLiteral("root"));
    SaveToXML(doc.root());
    return doc.saveToString();
}

TOMatdb_geometry *TOMatdb_layer::GetGeometryInfo(const QString &c) const
{
    // The cast here and in the lookups that follow relies on each list holding only records of its
    // own class.
    return static_cast<TOMatdb_geometry *>(countryInfo(geometry, c));
}
TOMatdb_thermal *TOMatdb_layer::GetThermalInfo(const QString &c) const
{
    return static_cast<TOMatdb_thermal *>(countryInfo(thermal, c));
}
TOMatdb_physical *TOMatdb_layer::GetPhysicalInfo(const QString &c) const
{
    return static_cast<TOMatdb_physical *>(countryInfo(physical, c));
}
TOMatdb_security *TOMatdb_layer::GetSecurityInfo(const QString &c) const
{
    return static_cast<TOMatdb_security *>(countryInfo(security, c));
}
TOMatdb_acoustic *TOMatdb_layer::GetAcousticInfo(const QString &c) const
{
    return static_cast<TOMatdb_acoustic *>(countryInfo(acoustic, c));
}
TOMatdb_other *TOMatdb_layer::GetOtherInfo(const QString &c) const
{
    return static_cast<TOMatdb_other *>(countryInfo(other, c));
}
TOMatdb_emission *TOMatdb_layer::GetEmissionInfo(const QString &c) const
{
    return static_cast<TOMatdb_emission *>(countryInfo(emission, c));
}

namespace
{
// The trimmed, upper-cased country; false when it is not a valid code.
bool countryArg(const QString &acountry, QString &c)
{
    // c is filled in even when the result is false, and addGeometry uses it in that case. An empty
    // country is accepted and stands for the record that applies without a country.
    c = TrimBlanks(acountry).toUpper();
    return c.isEmpty() || IsISO3166Country(c);
}
} // namespace

// Also serves to delete: with three blank texts and no positive thickness, the geometry of that
// country is removed and -1 returned. So "ch" with thickness 0 and blank texts clears the CH
// record, while thickness 0.1 alone is enough to store one.
int TOMatdb_layer::addGeometry(const QString &acountry, double aThick, const QString &alength,
                               const QString &awidth, const QString &adesign)
{
    QString c;
    const bool okCountry = countryArg(acountry, c);
    const QString l = TrimBlanks(alength), w = TrimBlanks(awidth), d = TrimBlanks(adesign);
    // Written as a negated comparison so that a NaN thickness counts as missing too.
    if (!okCountry || (l.isEmpty() && w.isEmpty() && d.isEmpty() && !(aThick > 0))) {
        DeleteFromSubList(geometry, IndexOfGeometry(c));
        return -1;
    }
    // Created without an owner; addCountryRecord sets it only if this very object ends up in the
    // list.
    auto r = std::make_unique<TOMatdb_geometry>();
    r->country = c.left(2);
    r->thick = aThick;
    r->length = l;
    r->width = w;
    r->design = d;
    return addCountryRecord(geometry, std::move(r));
}

// Unlike addGeometry, this has no test for missing values: a call with zeros throughout is stored
// like any other, and a bad country returns -1 with the list unchanged. The numbers are adjacent
// parameters of one type, so the compiler will not notice two being swapped.
int TOMatdb_layer::addThermal(const QString &acountry, double alambda_value, double alambda_value_dry,
                              double amu_min, double amu_max, double atherm_capa, double aW80_coef,
                              double aWf_coef, double aA_coef, double aB_coef, double aAllwd_Moisture)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_thermal>();
    r->country = c.left(2);
    r->lambda_value = alambda_value;
    r->lambda_value_dry = alambda_value_dry;
    r->mu_min = amu_min;
    r->mu_max = amu_max;
    r->therm_capa = atherm_capa;
    r->W80_coef = aW80_coef;
    r->Wf_coef = aWf_coef;
    r->A_coef = aA_coef;
    r->B_coef = aB_coef;
    r->Allwd_Moisture = aAllwd_Moisture;
    return addCountryRecord(thermal, std::move(r));
}

// The texts are stored exactly as passed, without the trimming that addGeometry applies.
int TOMatdb_layer::addPhysical(const QString &acountry, double aMinElas, double aMaxElas, double aResCompMin,
                               double aResTractMin, double adensity, double aPorosity, const QString &aT,
                               const QString &aCP, const QString &aWS, const QString &aDS_TH)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_physical>();
    r->country = c.left(2);
    r->MinElas = aMinElas;
    r->MaxElas = aMaxElas;
    r->ResCompMin = aResCompMin;
    r->ResTractMin = aResTractMin;
    r->density = adensity;
    r->Porosity = aPorosity;
    r->T = aT;
    r->CP = aCP;
    r->WS = aWS;
    r->DS_TH = aDS_TH;
    return addCountryRecord(physical, std::move(r));
}

// LoadFromXML also calls this with eight zeros and the resistivity last, so a change to the
// parameter order must be carried over there.
int TOMatdb_layer::addAcoustic(const QString &acountry, double an125, double an250, double an500,
                               double an1000, double an2000, double an4000, double afree_space, double aSD,
                               double aair_flow_resistivity)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_acoustic>();
    r->country = c.left(2);
    r->n125 = an125;
    r->n250 = an250;
    r->n500 = an500;
    r->n1000 = an1000;
    r->n2000 = an2000;
    r->n4000 = an4000;
    r->free_space = afree_space;
    r->SD = aSD;
    r->air_flow_resistivity = aair_flow_resistivity;
    return addCountryRecord(acoustic, std::move(r));
}

int TOMatdb_layer::addOther(const QString &acountry, double aRademissivity, double aRadabsorp,
                            double ausetemplimit, const QString &aProductCode, const QString &amaterialtype,
                            double aTargetPrice)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_other>();
    r->country = c.left(2);
    r->Rademissivity = aRademissivity;
    r->Radabsorp = aRadabsorp;
    r->usetemplimit = ausetemplimit;
    r->ProductCode = aProductCode;
    r->materialtype = amaterialtype;
    r->TargetPrice = aTargetPrice;
    return addCountryRecord(other, std::move(r));
}

// Follows the same pattern as the other add methods: check the country, fill a fresh record, and
// let addCountryRecord decide between merging, replacing and appending.
int TOMatdb_layer::addemission(const QString &acountry, double aTVOC, double aFormaldehide, double aAmmonia,
                               double aCarginogenic)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_emission>();
    r->country = c.left(2);
    r->TVOC = aTVOC;
    r->Formaldehide = aFormaldehide;
    r->Ammonia = aAmmonia;
    r->Carginogenic = aCarginogenic;
    return addCountryRecord(emission, std::move(r));
}

// Reads only the record of the Lux database, the one place where AddLCA puts this text, and
// returns an empty string if there is no such record.
QString TOMatdb_layer::GetLuxInsulation() const
{
    const TOMatdb_lca *l = GetLCAInfo(TLCADataBase::dbLux);
    return l ? l->luxInsulation : QString();
}

// The first record of the database wins, in line with RemoveDuplicateLCA, which keeps that same
// one. Null means the database has no record, and callers have to allow for it.
TOMatdb_lca *TOMatdb_layer::GetLCAInfo(TLCADataBase db) const
{
    for (int i = 0; i < lca.count(); ++i)
        if (lca.item<TOMatdb_lca>(i)->database == db)
            return lca.item<TOMatdb_lca>(i);
    return nullptr;
}

// Works with the first record only; countries play no part in this lookup.
TOMatdb_lcia *TOMatdb_layer::GetLCIAInfo() const
{
    return lcia.item<TOMatdb_lcia>(0);
}

// Afterwards there is a record for every database, including those without any code. Existing
// records are reused, so fields not set here keep their values, whereas their versions are rebuilt
// completely.
void TOMatdb_layer::AddLCA(const TLCADataVersionLCACode &aLCACodes, const QString &aLuxInsulation)
{
    for (TLCADataBase db : EnumRange<TLCADataBase>()) {
        TOMatdb_lca *l = GetLCAInfo(db);
        if (!l) {
            lca.push_back(std::make_unique<TOMatdb_lca>(this));
            l = lca.item<TOMatdb_lca>(lca.count() - 1);
        }
        l->database = db;
        if (db == TLCADataBase::dbLux)
            l->luxInsulation = aLuxInsulation;
        // Without this, a repeated call would add the new versions behind the old ones.
        l->versions.clear();
        // An empty code produces no version. A "-" produces a version with an empty code and the
        // flag set to true, and any other text is stored as the code with the flag false. So "",
        // "-" and "X1" for three versions leave two entries.
        for (TLCADataVersion dv : LCADataBaseDataVersions[db]) {
            const QString &code = aLCACodes[dv];
            if (code.isEmpty())
                continue;
            if (code == QLatin1String("-"))
                l->AddVersion(LCADataVersionCodes[dv], QString(), true);
            else
                l->AddVersion(LCADataVersionCodes[dv], code, false);
        }
    }
}

void TOMatdb_layer::AddLCIA(const TLCAImpacts &aManufData, TLCADataBase aDatabase)
{
    (void)aDatabase;
    if (lcia.empty())
        lcia.push_back(std::make_unique<TOMatdb_lcia>(this));
    TOMatdb_lcia *l = GetLCIAInfo();
    const ILCAIndicatorSource &src = LCAIndicatorSource();
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        // Zero is read as "not given", so a figure already in the record survives; this call
        // therefore cannot set a figure back to zero.
        if (aManufData[p] == 0)
            continue;
        // Positions for which the source knows no indicator are skipped. The record is addressed
        // by the indicator's abbreviation, not by its position.
        if (const TLCAIndicator *ind = src.indicatorAtPos(p))
            l->SetManufacturerData(ind->abr, aManufData[p]);
    }
}

void TOMatdb_layer::AddLCIA(const QStringList &sl)
{
    // Shares the single record with the overload above and creates it if it is not there yet.
    if (lcia.empty())
        lcia.push_back(std::make_unique<TOMatdb_lcia>(this));
    GetLCIAInfo()->SetDataFromList(&sl);
}

// Thermal, physical, lcia and geometry data are compared in every case, while the options add the
// id, the strict life-cycle comparison and the remaining lists. A null layer is never the same.
bool TOMatdb_layer::SameAs(const TOMatdb_layer *aLayer, const TCheckOptions &chkOpts) const
{
    if (!aLayer)
        return false;
    if (chkOpts.ID && id.compare(aLayer->id, Qt::CaseInsensitive) != 0)
        return false;
    if (!sameList(thermal, aLayer->thermal) || !sameList(physical, aLayer->physical) ||
        !sameList(lcia, aLayer->lcia) || !sameList(geometry, aLayer->geometry))
        return false;
    if (chkOpts.LCA) {
        if (!sameList(lca, aLayer->lca))
            return false;
    } else {
        // The lenient comparison looks only for contradictions: the same database and the same
        // version id with different codes. A "x1" against "X1" passes, "X1" against "X2" fails,
        // and a database or version that only one side has is no obstacle.
        for (int i = 0; i < lca.count(); ++i) {
            const TOMatdb_lca *mine = lca.item<TOMatdb_lca>(i);
            const TOMatdb_lca *theirs = aLayer->GetLCAInfo(mine->database);
            if (!theirs)
                continue;
            for (int a = 0; a < mine->versions.count(); ++a)
                for (int b = 0; b < theirs->versions.count(); ++b) {
                    const TOMatdb_lcaVersion *va = mine->version(a);
                    const TOMatdb_lcaVersion *vb = theirs->version(b);
                    if (va->id == vb->id && va->code.compare(vb->code, Qt::CaseInsensitive) != 0)
                        return false;
                }
        }
    }
    if (chkOpts.AllProps && (!sameList(acoustic, aLayer->acoustic) || !sameList(emission, aLayer->emission) ||
                             !sameList(security, aLayer->security) || !sameList(other, aLayer->other)))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Variation

TOMatdb_variation::~TOMatdb_variation()
{
    // This runs before the members are destroyed, so the lists of the variation still exist while
    // the release is announced.
    AnnounceMaterialsRelease(this);
}

const TMatDBPropTable &TOMatdb_variation::propTable()
{
    using C = TOMatdb_layerBase;
    static const TMatDBPropTable t = {MDB_PROP(C, id), MDB_PROP(C, aliases), MDB_PROP(C, displayorder)};
    return t;
}

// Uses the same names as the layer's table where both have a list, so a path such as "thermal.x"
// is routed the same way for either kind. There is no entry for physical, security or emission, so
// paths beginning with those give an invalid QVariant.
QList<TOMatdb_layerBase::ListRef> TOMatdb_variation::writeOrder() const
{
    auto *self = const_cast<TOMatdb_variation *>(this);
    return {{"geometry", &self->geometry, MatDBClass<TOMatdb_vgeometry>()},
            {"thermal", &self->thermal, MatDBClass<TOMatdb_vthermal>()},
            {"acoustic", &self->acoustic, MatDBClass<TOMatdb_vacoustic>()},
            {"other", &self->other, MatDBClass<TOMatdb_vother>()},
            {"lcia", &self->lcia, MatDBClass<TOMatdb_vlcia>()},
            {"lca", &self->lca, MatDBClass<TOMatdb_vlca>()}};
}

QList<TOMatDBBaseClass> TOMatdb_variation::csvColumnClasses() const
{
    return {MatDBClass<TOMatdb_vgeometry>(), MatDBClass<TOMatdb_vacoustic>(), MatDBClass<TOMatdb_vthermal>(),
            MatDBClass<TOMatdb_vlcia>(),     MatDBClass<TOMatdb_vlca>(),      MatDBClass<TOMatdb_vother>()};
}

// Here "lca" paths are let through as well, in contrast to the layer.
bool TOMatdb_variation::langPathAllowed(const QString &prefix) const
{
    (void)prefix;
    return true;
}

void TOMatdb_variation::clear()
{
    TOMatdb_layerBase::clear();
}

void TOMatdb_variation::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    ReadPropsFromXML(item, XMLVersion);
    // With no element to read from, no list is loaded. Unlike the layer, a variation needs no
    // conversion steps after its lists.
    if (!item)
        return;
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_vgeometry>(), QString(), geometry);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_vthermal>(), QString(), thermal);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_vacoustic>(), QString(), acoustic);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_vother>(), QString(), other);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_vlcia>(), QString(), lcia);
    LoadSubListFromXML(item, XMLVersion, kCountry, MatDBClass<TOMatdb_vlca>(), QString(), lca);
}

bool TOMatdb_variation::ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored)
{
    (void)ignored;
    const int cCountry = IndexOfColumn(kCountry, header);
    const int cLang = IndexOfColumn(QStringLiteral("lang"), header);
    bool any = false;
    // Each list carries its own ignored columns because the acoustic records have a language
    // column besides the country.
    const std::tuple<TArrayOfOMatDB *, TOMatDBBaseClass, TAIntegers> lists[] = {
        {&geometry, MatDBClass<TOMatdb_vgeometry>(), {cCountry}},
        {&thermal, MatDBClass<TOMatdb_vthermal>(), {cCountry}},
        {&acoustic, MatDBClass<TOMatdb_vacoustic>(), {cCountry, cLang}},
        {&other, MatDBClass<TOMatdb_vother>(), {cCountry}},
        {&lcia, MatDBClass<TOMatdb_vlcia>(), {cCountry}},
        {&lca, MatDBClass<TOMatdb_vlca>(), {cCountry}}};
    for (const auto &[list, cls, ign] : lists)
        if (AddSubInfoFromCSV(header, row, *list, cls, ign)) {
            static_cast<TOMatDBSubInfo *>(list->back().get())->setOwner(this);
            any = true;
        }
    return any;
}

void TOMatdb_variation::RemoveDuplicates()
{
    RemoveDuplicatesFromSubList(geometry, {kCountry}, true);
    RemoveDuplicatesFromSubList(thermal, {kCountry}, true);
    // Acoustic records are handled by country and language together, matching the two columns
    // named for them in ReadFromCSV.
    RemoveDuplicatesFromSubList(acoustic, {kCountry, QStringLiteral("lang")}, true);
    RemoveDuplicatesFromSubList(other, {kCountry}, true);
    // These two have their own rules: lcia records go by their full text, lca records by database.
    RemoveDuplicateLCIA(lcia);
    RemoveDuplicateLCA(lca);
}

TOMatdb_vgeometry *TOMatdb_variation::GetGeometryInfo(const QString &c) const
{
    return static_cast<TOMatdb_vgeometry *>(countryInfo(geometry, c));
}
TOMatdb_vthermal *TOMatdb_variation::GetThermalInfo(const QString &c) const
{
    return static_cast<TOMatdb_vthermal *>(countryInfo(thermal, c));
}
TOMatdb_vother *TOMatdb_variation::GetOtherInfo(const QString &c) const
{
    return static_cast<TOMatdb_vother *>(countryInfo(other, c));
}

int TOMatdb_variation::addGeometry(const QString &acountry, double aThick, double aDensity)
{
    QString c;
    // One positive figure is enough, so thickness 0 with density 12 is stored. With neither, the
    // call returns -1 and leaves an existing record alone, whereas the layer's addGeometry would
    // delete it.
    if (!countryArg(acountry, c) || !(aThick > 0 || aDensity > 0))
        return -1;
    auto r = std::make_unique<TOMatdb_vgeometry>();
    r->country = c.left(2);
    r->thick = aThick;
    r->density = aDensity;
    return addCountryRecord(geometry, std::move(r));
}

// Any figures are accepted, zeros included; only the country can make the call fail.
int TOMatdb_variation::addThermal(const QString &acountry, double aU_value_without, double aU_value_with,
                                  double aETA1, double aETA2, double aU24, double aCM1, double aCM2,
                                  bool aMetalCaldding)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_vthermal>();
    r->country = c.left(2);
    r->U_value_without = aU_value_without;
    r->U_value_with = aU_value_with;
    r->ETA1 = aETA1;
    r->ETA2 = aETA2;
    r->U24 = aU24;
    r->CM1 = aCM1;
    r->CM2 = aCM2;
    r->MetalCaldding = aMetalCaldding;
    return addCountryRecord(thermal, std::move(r));
}

int TOMatdb_variation::addOther(const QString &acountry, double aRademissivity, double aRadabsorp,
                                const QString &aProductCode)
{
    QString c;
    if (!countryArg(acountry, c))
        return -1;
    auto r = std::make_unique<TOMatdb_vother>();
    r->country = c.left(2);
    r->Rademissivity = aRademissivity;
    r->Radabsorp = aRadabsorp;
    r->ProductCode = aProductCode;
    return addCountryRecord(other, std::move(r));
}

TOMatdb_vlcia *TOMatdb_variation::GetLCIAInfo() const
{
    return lcia.item<TOMatdb_vlcia>(0);
}

// Gives null when no record exists for the database, which is normal here because AddLCIA creates
// records only for databases that have a code.
TOMatdb_vlca *TOMatdb_variation::GetLCAInfo(TLCADataBase db) const
{
    for (int i = 0; i < lca.count(); ++i)
        if (lca.item<TOMatdb_vlca>(i)->database == db)
            return lca.item<TOMatdb_vlca>(i);
    return nullptr;
}

// Rebuilds the life-cycle list from the codes alone.
void TOMatdb_variation::AddLCIA(double aUBP, double aCED, double aNRE, double aGWP, const QString &aKBOB_eq,
                                const TLCADataVersionLCACode &aLCACodes)
{
    (void)aUBP;
    (void)aCED;
    (void)aNRE;
    (void)aGWP;
    (void)aKBOB_eq;
    // Destroys the old records, so pointers obtained earlier from GetLCAInfo must not be used
    // after this call.
    lca.clear();
    for (TLCADataBase db : EnumRange<TLCADataBase>()) {
        // Checked ahead so that a database without codes gets no empty record; the layer's AddLCA,
        // by contrast, makes one for each database. If only one version of one database has a
        // code, the list ends up with one record holding one version.
        bool any = false;
        for (TLCADataVersion dv : LCADataBaseDataVersions[db])
            any = any || !aLCACodes[dv].isEmpty();
        if (!any)
            continue;
        auto rec = std::make_unique<TOMatdb_vlca>(this);
        rec->database = db;
        // Each non-empty code is stored as it stands with the flag false; "-" has no special
        // meaning in this method.
        for (TLCADataVersion dv : LCADataBaseDataVersions[db])
            if (!aLCACodes[dv].isEmpty())
                rec->AddVersion(LCADataVersionCodes[dv], aLCACodes[dv], false);
        lca.push_back(std::move(rec));
    }
}
