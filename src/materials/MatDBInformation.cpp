/*
 * Holds the descriptive data of an entry: a few plain properties plus six lists of owned items for
 * names, labels, countries, explanations, web infos and company references. Loading and saving as
 * XML, binary or CSV handles the plain properties first and then passes each list to shared
 * helpers of the base class, together with the item class to create where items are read. Dotted
 * paths such as "Name.text" are split and routed to the matching list. The add methods normalise
 * their input before storing it and return an index, with -1 meaning that nothing was stored.
 */
#include "materials/MatDBInformation.h"

#include "common/SimpleXml.h"
#include "common/StrUtils.h"

namespace
{
// The star works only as the whole pattern: "*" accepts any value, while "d*" matches just the
// literal text "d*". An empty pattern is no wildcard either and matches only an empty value.
bool matchStar(const QString &pattern, const QString &value)
{
    return pattern == QLatin1String("*") || pattern.compare(value, Qt::CaseInsensitive) == 0;
}

// Cuts "prefix.rest" at the first dot; false for an empty prefix.
bool splitPath(const QString &full, QString &prefix, QString &rest)
{
    // "Name.text" gives "Name" and "text", "a.b.c" gives "a" and "b.c", and "color" gives "color"
    // with an empty rest. Only the prefix is trimmed; ".text" leaves it empty and so returns
    // false.
    const qsizetype dot = full.indexOf(u'.');
    prefix = TrimBlanks(dot < 0 ? full : full.left(dot));
    rest = dot < 0 ? QString() : full.mid(dot + 1);
    return !prefix.isEmpty();
}
} // namespace

// Lists the plain properties only, which is why the methods below deal with the six lists
// separately. The table is built on the first call and shared by all objects.
const TMatDBPropTable &TOMatdb_information::propTable()
{
    using C = TOMatdb_information;
    static const TMatDBPropTable t = {MDB_PROP(C, group),     MDB_PROP(C, wall), MDB_PROP(C, roof),
                                      MDB_PROP(C, floor),     MDB_PROP(C, door), MDB_PROP(C, color),
                                      MDB_PROP(C, BrushStyle)};
    return t;
}

// The group is stored as its name, not its number. A number outside the name list empties the
// group instead of keeping the previous one.
void TOMatdb_information::setGroupkind(int kind)
{
    const QStringList &names = MaterialsDBGroupNames();
    group = (kind >= 0 && kind < names.size()) ? names[kind] : QString();
}

void TOMatdb_information::setKindUsages(const TMaterialsDBKindUsages &k)
{
    wall = k.wall;
    roof = k.roof;
    floor = k.floor;
    door = k.door;
}

void TOMatdb_information::clear()
{
    Names.clear();
    Labels.clear();
    Countries.clear();
    Explanations.clear();
    Webinfos.clear();
    CompanyRefs.clear();
}

void TOMatdb_information::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    // Runs before the null check, so the helper is also called when there is no element; only the
    // lists and the older layout need a real item.
    ReadPropsFromXML(item, XMLVersion);
    if (!item)
        return;
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_name>(), QStringLiteral("names"),
                       Names);
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_label>(), QStringLiteral("labels"),
                       Labels);
    LoadSubListFromXML(item, XMLVersion, QStringLiteral("name"), MatDBClass<TOMatdb_country>(),
                       QStringLiteral("countries"), Countries);
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_explanation>(),
                       QStringLiteral("explanations"), Explanations);
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_webinfo>(), QStringLiteral("webinfos"),
                       Webinfos);
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_companyref>(),
                       QStringLiteral("companyrefs"), CompanyRefs);
    // Older files kept group and kinds in a kinds/kind child.
    if (const XmlElement *kinds = item->findChild(u"kinds"))
        if (const XmlElement *kind = kinds->findChild(u"kind"))
            ReadPropsFromXML(kind, XMLVersion);
}

// The list tags must match those in LoadFromXML, or saved lists are not found again. The older
// kinds/kind layout is only read; group and usages are written as ordinary properties.
XmlElement *TOMatdb_information::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TOMatDBBase::SaveToXML(ParentItem);
    SaveSubListToXML(e, Names, QStringLiteral("names"));
    SaveSubListToXML(e, Labels, QStringLiteral("labels"));
    SaveSubListToXML(e, Countries, QStringLiteral("countries"));
    SaveSubListToXML(e, Explanations, QStringLiteral("explanations"));
    SaveSubListToXML(e, Webinfos, QStringLiteral("webinfos"));
    SaveSubListToXML(e, CompanyRefs, QStringLiteral("companyrefs"));
    return e;
}

// The lists are read by position, so their order must stay the same as in BinaryWrite. Swapping
// two of them, or inserting one in the middle, would make existing data be read into the wrong
// list.
void TOMatdb_information::BinaryRead(TMatDBReader &reader)
{
    ReadPropsBinary(reader);
    ReadSubListBinary(reader, Names, MatDBClass<TOMatdb_name>());
    ReadSubListBinary(reader, Labels, MatDBClass<TOMatdb_label>());
    ReadSubListBinary(reader, Countries, MatDBClass<TOMatdb_country>());
    ReadSubListBinary(reader, Explanations, MatDBClass<TOMatdb_explanation>());
    ReadSubListBinary(reader, Webinfos, MatDBClass<TOMatdb_webinfo>());
    ReadSubListBinary(reader, CompanyRefs, MatDBClass<TOMatdb_companyref>());
}

void TOMatdb_information::BinaryWrite(TMatDBWriter &writer) const
{
    WritePropsBinary(writer);
    // This order is part of the stored format and mirrors BinaryRead; change both together.
    for (const TArrayOfOMatDB *l : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs})
        WriteSubListBinary(writer, *l);
}

QString TOMatdb_information::GetNormalizedProps() const
{
    return TOMatDBBase::GetNormalizedProps() + GetSubListNormalizedText(Names, QStringLiteral("names")) +
           GetSubListNormalizedText(Labels, QStringLiteral("labels")) +
           GetSubListNormalizedText(Countries, QStringLiteral("countries")) +
           GetSubListNormalizedText(Explanations, QStringLiteral("explanations")) +
           GetSubListNormalizedText(Webinfos, QStringLiteral("webinfos")) +
           GetSubListNormalizedText(CompanyRefs, QStringLiteral("companyrefs"));
}

// Maps the singular prefix of a path to its list, ignoring case. cls is set only on a match, so
// the caller has to test the returned pointer before using it. The list still belongs to this
// object.
const TArrayOfOMatDB *TOMatdb_information::listOfPrefix(const QString &prefix, TOMatDBBaseClass &cls) const
{
    if (prefix.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        cls = MatDBClass<TOMatdb_name>();
        return &Names;
    }
    if (prefix.compare(QLatin1String("Label"), Qt::CaseInsensitive) == 0) {
        cls = MatDBClass<TOMatdb_label>();
        return &Labels;
    }
    if (prefix.compare(QLatin1String("Country"), Qt::CaseInsensitive) == 0) {
        cls = MatDBClass<TOMatdb_country>();
        return &Countries;
    }
    if (prefix.compare(QLatin1String("Explanation"), Qt::CaseInsensitive) == 0) {
        cls = MatDBClass<TOMatdb_explanation>();
        return &Explanations;
    }
    if (prefix.compare(QLatin1String("Webinfo"), Qt::CaseInsensitive) == 0) {
        cls = MatDBClass<TOMatdb_webinfo>();
        return &Webinfos;
    }
    return nullptr;
}

// Resolves "color" to a property of this object and "Name.text" to the text of an item in Names,
// chosen by country and language. An empty or unknown prefix gives an invalid QVariant.
QVariant TOMatdb_information::GetValueOf(const QString &CountrySpec, const QString &langSpec,
                                         const QString &fullpropname, bool ReturnDefaultIfNotFound) const
{
    QString prefix, rest;
    if (!splitPath(fullpropname, prefix, rest))
        return QVariant();
    // Both "group" and "group." arrive here with an empty rest and are read as a plain property.
    if (rest.isEmpty())
        return GetPropValue(prefix);
    TOMatDBBaseClass cls = nullptr;
    const TArrayOfOMatDB *list = listOfPrefix(prefix, cls);
    if (!list)
        return QVariant();
    QVariant result;
    // The choice among the items, including the fallback to a default, is left to the helper;
    // result stays invalid if it sets nothing.
    GetValueOfSubList(CountrySpec, langSpec, result, ReturnDefaultIfNotFound, cls, *list, rest);
    return result;
}

void TOMatdb_information::GetLangSpecificStrValuesOf(const QString &CountrySpec, const QString &fullpropname,
                                                     TA2String &aLangValues) const
{
    // Cleared before the path is checked, so a bad path leaves an empty result and not the values
    // of an earlier call.
    aLangValues.clear();
    QString prefix, rest;
    // Unlike in GetValueOf, a path without a dot ends here, because the plain properties have no
    // value per language.
    if (!splitPath(fullpropname, prefix, rest) || rest.isEmpty())
        return;
    // Needed only to call listOfPrefix; the class itself is not used afterwards.
    TOMatDBBaseClass cls = nullptr;
    if (const TArrayOfOMatDB *list = listOfPrefix(prefix, cls))
        GetLangValuesOfSubList(CountrySpec, rest, aLangValues, *list);
}

void TOMatdb_information::AddCSVColumns(TAStrings &columns) const
{
    TOMatDBBase::AddCSVColumns(columns);
    GetCSVColumns(columns, MatDBClass<TOMatdb_name>());
    GetCSVColumns(columns, MatDBClass<TOMatdb_label>());
    GetCSVColumns(columns, MatDBClass<TOMatdb_country>());
    GetCSVColumns(columns, MatDBClass<TOMatdb_explanation>());
    GetCSVColumns(columns, MatDBClass<TOMatdb_webinfo>());
    GetCSVColumns(columns, MatDBClass<TOMatdb_companyref>());
}

void TOMatdb_information::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const
{
    TOMatDBBase::AddToCSV(header, rows, ref);
    // The lists follow in the same order as in AddCSVColumns. Rows are matched to columns through
    // the header, and ref is passed on so that each list gets the same reference.
    for (const TArrayOfOMatDB *l : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs})
        AddArrayToCSV(header, rows, ref, *l);
}

bool TOMatdb_information::ReadFromCSV(const TAStrings &header, const TAStrings &row,
                                      const TAIntegers &ignored)
{
    // The return value comes from the plain properties alone; what the row adds to the lists does
    // not change it.
    const bool result = TOMatDBBase::ReadFromCSV(header, row, ignored);
    const int cLang = IndexOfColumn(QStringLiteral("lang"), header);
    const int cCountry = IndexOfColumn(QStringLiteral("country"), header);
    const int cName = IndexOfColumn(QStringLiteral("name"), header);
    AddSubInfoFromCSV(header, row, Names, MatDBClass<TOMatdb_name>(), {cLang, cCountry});
    AddSubInfoFromCSV(header, row, Labels, MatDBClass<TOMatdb_label>(), {});
    AddSubInfoFromCSV(header, row, Countries, MatDBClass<TOMatdb_country>(), {cName});
    AddSubInfoFromCSV(header, row, Explanations, MatDBClass<TOMatdb_explanation>(), {cLang});
    AddSubInfoFromCSV(header, row, Webinfos, MatDBClass<TOMatdb_webinfo>(), {cLang, cCountry});
    AddSubInfoFromCSV(header, row, CompanyRefs, MatDBClass<TOMatdb_companyref>(), {});
    // Gives items that have no owner this object as owner and leaves existing owners alone. The
    // static_cast relies on the item classes of all six lists deriving from TOMatDBSubInfo, so a
    // list of another type must not be added to this loop.
    for (TArrayOfOMatDB *l : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs})
        for (auto &m : *l)
            if (!m->owner())
                static_cast<TOMatDBSubInfo *>(m.get())->setOwner(this);
    return result;
}

// Two names with the same country and language count as duplicates even if their texts differ, and
// countries are compared by name. The other four lists are left alone, so they may hold repeated
// items.
void TOMatdb_information::RemoveDuplicates()
{
    RemoveDuplicatesFromSubList(Names, {QStringLiteral("country"), QStringLiteral("lang")}, true);
    RemoveDuplicatesFromSubList(Countries, {QStringLiteral("name")}, true);
}

void TOMatdb_information::FillAllCountries(QStringList *countries) const
{
    if (!countries)
        return;
    // Asks each item in turn, so an item type decides for itself which countries it contributes.
    for (const TArrayOfOMatDB *l : {&Names, &Labels, &Countries, &Explanations, &Webinfos, &CompanyRefs})
        for (const auto &m : *l)
            m->FillAllCountries(countries);
}

// Checks each property of propTable and all six lists, so a new property or list has to be added
// here too. A color or BrushStyle of 0 counts as not set.
bool TOMatdb_information::IsEmpty() const
{
    return group.isEmpty() && !wall && !roof && !floor && !door && color == 0 && BrushStyle == 0 &&
           Names.empty() && Labels.empty() && Countries.empty() && Explanations.empty() && Webinfos.empty() &&
           CompanyRefs.empty();
}

// This loader and the five after it differ only in the target list and the item class handed to
// the shared helper.
void TOMatdb_information::LoadNamesFromDataSet(const TMemTable &ta)
{
    LoadSubListFromDataSet(ta, Names, false, MatDBClass<TOMatdb_name>());
}
void TOMatdb_information::LoadLabelsFromDataSet(const TMemTable &ta)
{
    LoadSubListFromDataSet(ta, Labels, false, MatDBClass<TOMatdb_label>());
}
void TOMatdb_information::LoadCountriesFromDataSet(const TMemTable &ta)
{
    LoadSubListFromDataSet(ta, Countries, false, MatDBClass<TOMatdb_country>());
}
void TOMatdb_information::LoadExplanationsFromDataSet(const TMemTable &ta)
{
    LoadSubListFromDataSet(ta, Explanations, false, MatDBClass<TOMatdb_explanation>());
}
void TOMatdb_information::LoadWebinfosFromDataSet(const TMemTable &ta)
{
    LoadSubListFromDataSet(ta, Webinfos, false, MatDBClass<TOMatdb_webinfo>());
}
void TOMatdb_information::LoadCompanyRefsFromDataSet(const TMemTable &ta)
{
    LoadSubListFromDataSet(ta, CompanyRefs, false, MatDBClass<TOMatdb_companyref>());
}

// An index without a label gives a default-constructed record, so the caller cannot tell a missing
// label from a blank one by this call alone.
TMatDBLabel TOMatdb_information::GetLabelRecord(int idx) const
{
    TMatDBLabel rec;
    if (const TOMatdb_label *l = label(idx))
        l->FillLabelRecord(rec);
    return rec;
}

// Returns the first name matching all three arguments, each of which may be "*". For example,
// ("de", "*", "*") finds the first German name of any country, while ("de", "", "*") finds only
// one stored without a country. The arguments are trimmed, the stored values are not.
int TOMatdb_information::IndexOfName(const QString &alang, const QString &acountry,
                                     const QString &aCaption) const
{
    const QString l = TrimBlanks(alang), c = TrimBlanks(acountry), t = TrimBlanks(aCaption);
    for (int i = 0; i < Names.count(); ++i) {
        const TOMatdb_name *n = name(i);
        if (matchStar(l, n->lang) && matchStar(c, n->country) && matchStar(t, n->text))
            return i;
    }
    return -1;
}

int TOMatdb_information::IndexOfCompanyRef(const QString &aRefType, const QString &aText) const
{
    const QString r = TrimBlanks(aRefType), t = TrimBlanks(aText);
    for (int i = 0; i < CompanyRefs.count(); ++i)
        if (matchStar(r, companyRef(i)->reftype) && matchStar(t, companyRef(i)->text))
            return i;
    return -1;
}

int TOMatdb_information::IndexOfCountry(const QString &aName) const
{
    const QString n = TrimBlanks(aName);
    // Any country will do, so the first one is the answer; an empty list still gives -1.
    if (n == QLatin1String("*"))
        return Countries.empty() ? -1 : 0;
    for (int i = 0; i < Countries.count(); ++i)
        if (country(i)->name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Sets the caption for a language and country pair, adding a name only if the pair has none yet.
// (" DE ", "at", " Holz ") is stored as "de", "AT" and "Holz"; calling again with another caption
// replaces the text and returns the same index. Language and country may be empty, but an empty
// caption or an unknown code is refused with -1 before anything changes.
int TOMatdb_information::addName(const QString &alang, const QString &acountry, const QString &aCaption)
{
    const QString caption = TrimBlanks(aCaption);
    const QString l = TrimBlanks(alang).toLower();
    const QString c = TrimBlanks(acountry).toUpper();
    if (caption.isEmpty() || (!l.isEmpty() && !IsISO639Language(l)) || (!c.isEmpty() && !IsISO3166Country(c)))
        return -1;
    // The star leaves the caption out of the search; comparing it as well would add a second name
    // for the pair whenever the text changes.
    int i = IndexOfName(l, c, QStringLiteral("*"));
    if (i < 0) {
        Names.push_back(std::make_unique<TOMatdb_name>(this));
        i = Names.count() - 1;
    }
    TOMatdb_name *n = name(i);
    n->lang = l.left(2);
    n->country = c.left(2);
    n->text = caption;
    return i;
}

// Appends without looking for an equal reference, so callers that want no repeats should ask
// IndexOfCompanyRef first. One of the two texts may be empty, but not both.
int TOMatdb_information::addCompanyRef(const QString &aRefType, const QString &aText)
{
    const QString r = TrimBlanks(aRefType), t = TrimBlanks(aText);
    if (r.isEmpty() && t.isEmpty())
        return -1;
    auto ref = std::make_unique<TOMatdb_companyref>(this);
    ref->reftype = r;
    ref->text = t;
    CompanyRefs.push_back(std::move(ref));
    return CompanyRefs.count() - 1;
}

// Refuses only a call where all three values are blank: ("", 0, 0) gives -1, whereas an empty name
// with a selling date is stored. An existing country is not updated; a second item is appended,
// which RemoveDuplicates can later merge by name.
int TOMatdb_information::addcountry(const QString &aName, double asellingfrom, double asellinguntil)
{
    const QString n = TrimBlanks(aName);
    if (n.isEmpty() && asellingfrom == 0 && asellinguntil == 0)
        return -1;
    auto c = std::make_unique<TOMatdb_country>(this);
    // Only the first two characters are kept, so callers should pass a two-letter code. The case
    // stays as given, which suits IndexOfCountry because it ignores case.
    c->name = n.left(2);
    c->sellingfrom = asellingfrom;
    c->sellinguntil = asellinguntil;
    Countries.push_back(std::move(c));
    // The index refers to the list as it is now and may no longer fit after items are removed.
    return Countries.count() - 1;
}
