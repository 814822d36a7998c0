/*
 * Implements the entries of a materials library: a common base with an information part, and three
 * kinds that add a list of layers, a list of variations or a single construction. The XML, binary,
 * CSV and normalized text conversions run the base step first and then the part of the kind, so a
 * read has to keep the order of its write. The kind is fixed by the class, so
 * MaterialsDBClassOfType has to choose it before data is loaded. Entries own their children, and
 * the lookups hand out plain pointers into them.
 */
#include "materials/MatDBEntries.h"

#include "common/DateUtils.h"
#include "common/Digests.h"
#include "common/GuidUtils.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/XmlUtils.h"
#include "materials/MaterialsRelease.h"

#include <QDate>

// The position in this list is the kind number: 0 simple, 1 btk, 2 construction.
// MaterialsDBClassOfType relies on the same numbers, so reordering the names would create entries
// of the wrong class.
const QStringList &MaterialTypeNames()
{
    static const QStringList n = {QStringLiteral("simple"), QStringLiteral("btk"),
                                  QStringLiteral("construction")};
    return n;
}

// Case is ignored, so "BTK" gives 1. An unknown or empty name gives 255, which
// MaterialsDBClassOfType turns into a simple material; a caller that must reject unknown kinds has
// to test for 255 first.
int MaterialTypeFromName(const QString &name)
{
    const QStringList &n = MaterialTypeNames();
    for (int i = 0; i < n.size(); ++i)
        if (n[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 255;
}

namespace
{
// Returns the base pointer type for every kind, so that all instances share one function signature
// and fit in TMaterialsDBClass.
template <class C> std::unique_ptr<TBasicMaterialDB> newEntry()
{
    return std::make_unique<C>();
}

bool isValidCountryCode(const QString &c)
{
    // An empty code is a substring of any list, but names no country.
    return !c.isEmpty() && IsISO3166Country(c.toUpper());
}

// Today as whole days since DayCountEpoch, the scale on which IsStillForSale compares
// sellinguntil.
double todaySerial()
{
    return double(DayCountEpoch().daysTo(QDate::currentDate()));
}

// The container names serve both the XML lists and the normalized text, so changing one alters the
// stored files and the signature input together.
const QString kLayers = QStringLiteral("layers");
const QString kVariations = QStringLiteral("variations");
// The CSV column that tells which layer or variation a row belongs to.
const QString kRef = QStringLiteral("reflayerorvar");
} // namespace

// Returns a factory, not an object. Any number other than 1 and 2 ends at the simple material,
// including 0, negative values and the 255 of an unknown name.
TMaterialsDBClass MaterialsDBClassOfType(int kind)
{
    if (kind == 1)
        return &newEntry<TBTKMaterialDB>;
    if (kind == 2)
        return &newEntry<TConstructionMaterialDB>;
    return &newEntry<TSimpleMaterialDB>;
}

// Entries are told apart by pointer, not by id, so two objects with the same id are both listed.
// The id is copied when the entry is added and does not follow a later change. The list does not
// own the entries.
void AddUsedEntry(QList<QPair<QString, TBasicMaterialDB *>> &aList, TBasicMaterialDB *entry)
{
    if (!entry)
        return;
    for (const auto &p : aList)
        if (p.second == entry)
            return;
    aList.append({entry->id, entry});
}

// ---------------------------------------------------------------------------
// TBasicMaterialDB

TBasicMaterialDB::TBasicMaterialDB()
    : TOMatDBBase(QStringLiteral("material")), Finformation(std::make_unique<TOMatdb_information>(this))
{
}

TBasicMaterialDB::~TBasicMaterialDB()
{
    // At this point the layers, variations or construction of the derived class are already
    // destroyed and virtual calls resolve to this class. Finformation still exists, because
    // members are destroyed after this body.
    AnnounceMaterialsRelease(this);
}

const TMatDBPropTable &TBasicMaterialDB::propTable()
{
    using C = TBasicMaterialDB;
    // Properties outside this table, such as FCompany, take no part in the table-driven
    // conversions.
    static const TMatDBPropTable t = {MDB_PROP(C, id), MDB_PROP(C, readonly), MDB_PROP(C, gbId)};
    return t;
}

void TBasicMaterialDB::clear()
{
    id.clear();
    FCompany.clear();
    readonly = true;
    Finformation->clear();
}

// Gives the entry a new id even if it had one, and appends the default name to the existing names
// instead of replacing them. The overrides then add one blank layer or variation.
void TBasicMaterialDB::initNew(const QString &aDefaultMatName, const QString &aCompany)
{
    FCompany = aCompany;
    id = NewGUIDString();
    if (!aDefaultMatName.isEmpty()) {
        auto n = std::make_unique<TOMatdb_name>(Finformation.get());
        n->text = aDefaultMatName;
        Finformation->Names.push_back(std::move(n));
    }
}

// The result says whether something was changed, not whether the entry is valid: false means the
// id was already there. The overrides combine it with their own changes.
bool TBasicMaterialDB::CheckAndUpdateValidity()
{
    if (!id.isEmpty())
        return false;
    id = NewGUIDString();
    return true;
}

QString TBasicMaterialDB::GetNormalizedProps() const
{
    // This text feeds the file signatures, so its parts and their order are binding. The kind is
    // added by hand because it is no published property, and the NUL ends it so that it cannot run
    // into the information text.
    return TOMatDBBase::GetNormalizedProps() + QStringLiteral("+type=") + kindName() + QChar(0) +
           Finformation->GetNormalizedText();
}

void TBasicMaterialDB::AddCSVColumns(TAStrings &columns) const
{
    GetCSVColumns(columns, MatDBClass<TOMatdb_information>());
}

// The first row carries only the id and the kind number; the information part then appends its own
// rows. Both cells are filled only if the header has those columns, since AddCSVColumns asks just
// the information part for its columns here.
void TBasicMaterialDB::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const
{
    TAStrings row;
    // The row needs one cell per header column before SetColumnValue can address a cell by its
    // index.
    for (int i = 0; i < header.size(); ++i)
        row.append(QString());
    SetColumnValue(row, header, QStringLiteral("id"), id);
    SetColumnValue(row, header, QStringLiteral("type"), QString::number(getMaterialType()));
    rows.append(row);
    Finformation->AddToCSV(header, rows, ref);
}

// Called for each row of the same entry. An empty id cell keeps the id read earlier, so
// continuation rows need not repeat it. The result is true even if the information part took
// nothing from the row.
bool TBasicMaterialDB::ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored)
{
    QString v;
    if (GetColumnValue(row, header, QStringLiteral("id"), v) && !v.isEmpty())
        id = v;
    Finformation->ReadFromCSV(header, row, ignored);
    return true;
}

void TBasicMaterialDB::RemoveDuplicates()
{
    Finformation->RemoveDuplicates();
}

QVariant TBasicMaterialDB::GetValueOf(const QString &CountrySpec, const QString &langSpec,
                                      const QString &fullpropname, bool ReturnDefaultIfNotFound) const
{
    // Only the first dot splits the path: "information.names.text" gives the prefix "information"
    // and the rest "names.text", which the information part resolves further. Without a dot, or
    // with nothing after it, the prefix is a property of the entry itself, such as "id". Any other
    // prefix gives a null value.
    const qsizetype dot = fullpropname.indexOf(u'.');
    const QString prefix = TrimBlanks(dot < 0 ? fullpropname : fullpropname.left(dot));
    const QString rest = dot < 0 ? QString() : fullpropname.mid(dot + 1);
    if (rest.isEmpty())
        return GetPropValue(prefix);
    if (prefix.compare(QLatin1String("information"), Qt::CaseInsensitive) == 0)
        return Finformation->GetValueOf(CountrySpec, langSpec, rest, ReturnDefaultIfNotFound);
    return QVariant();
}

bool TBasicMaterialDB::SimplifyPropertiesArray()
{
    return Finformation->SimplifyPropertiesArray();
}

void TBasicMaterialDB::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    ReadPropsFromXML(item, XMLVersion);
    const XmlElement *info =
        XmlRequiredChild(const_cast<XmlElement *>(item), QStringLiteral("information"), false, true);
    Finformation->LoadFromXML(info, XMLVersion);
}

XmlElement *TBasicMaterialDB::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TOMatDBBase::SaveToXML(ParentItem);
    // The type attribute comes from the class and is not in the property table, so LoadFromXML
    // does not restore it. Whoever reads the file must use it to choose the class.
    e->addAttribute(QStringLiteral("type"), kindName());
    Finformation->SaveToXML(e);
    return e;
}

// Must read in exactly the order of BinaryWrite, properties first and information second, because
// the values carry type tags but no names.
void TBasicMaterialDB::BinaryRead(TMatDBReader &reader)
{
    ReadPropsBinary(reader);
    Finformation->BinaryRead(reader);
}

void TBasicMaterialDB::BinaryWrite(TMatDBWriter &writer) const
{
    WritePropsBinary(writer);
    Finformation->BinaryWrite(writer);
}

void TBasicMaterialDB::FillAllCountries(QStringList *Countries) const
{
    if (Countries)
        Finformation->FillAllCountries(Countries);
}

int TBasicMaterialDB::addName(const QString &alang, const QString &acountry, const QString &aCaption)
{
    return Finformation->addName(alang, acountry, aCaption);
}

// Asks the names list with the default fallback switched on. If no value is found, the null
// variant becomes an empty string.
QString TBasicMaterialDB::GetDisplayName(const QString &CountrySpec, const QString &langSpec) const
{
    QVariant v;
    GetValueOfSubList(CountrySpec, langSpec, v, true, MatDBClass<TOMatdb_name>(), Finformation->Names,
                      QStringLiteral("text"));
    return v.toString();
}

// Counts only valid country codes, but never returns less than 1, so an entry without any still
// counts as one general country. For that one GetCountry(0) returns an empty string.
int TBasicMaterialDB::GetCountryCount() const
{
    int n = 0;
    for (int i = 0; i < Finformation->Countries.count(); ++i)
        if (isValidCountryCode(Finformation->country(i)->name))
            ++n;
    return std::max(n, 1);
}

// idx counts valid codes only, not list positions. With the countries "", "de" and "at", index 0
// gives "DE", 1 gives "AT" and 2 gives an empty string.
QString TBasicMaterialDB::GetCountry(int idx) const
{
    if (idx < 0 || idx >= Finformation->Countries.count())
        return QString();
    int n = 0;
    for (int i = 0; i < Finformation->Countries.count(); ++i) {
        const QString c = Finformation->country(i)->name;
        if (!isValidCountryCode(c))
            continue;
        if (n == idx)
            return c.toUpper();
        ++n;
    }
    return QString();
}

// Tries the named country, then an entry without a country code, then the first entry. The result
// is therefore null only when the list is empty, but it may describe another country than the one
// asked for.
TOMatdb_country *TBasicMaterialDB::GetCountryInfo(const QString &aCountry) const
{
    const TOMatdb_information *inf = Finformation.get();
    if (inf->Countries.empty())
        return nullptr;
    for (int i = 0; i < inf->Countries.count(); ++i)
        if (inf->country(i)->name.compare(aCountry, Qt::CaseInsensitive) == 0)
            return inf->country(i);
    for (int i = 0; i < inf->Countries.count(); ++i)
        if (inf->country(i)->name.isEmpty())
            return inf->country(i);
    return inf->country(0);
}

// Falls back from the requested language to an explanation without language. Unlike GetCountryInfo
// it does not go on to the first entry, so null is possible even when explanations exist.
TOMatdb_explanation *TBasicMaterialDB::GetExplanationInfo(const QString &aLang) const
{
    const TOMatdb_information *inf = Finformation.get();
    for (int i = 0; i < inf->Explanations.count(); ++i)
        if (inf->explanation(i)->lang.compare(aLang, Qt::CaseInsensitive) == 0)
            return inf->explanation(i);
    for (int i = 0; i < inf->Explanations.count(); ++i)
        if (inf->explanation(i)->lang.isEmpty())
            return inf->explanation(i);
    return nullptr;
}

TOMatdb_webinfo *TBasicMaterialDB::GetWebinfoInfo(int idx) const
{
    return Finformation->webinfo(idx);
}

// Takes the first link of kind 2 whose language is blank or equals alang. The file name is a
// digest of the address plus the extension, so the same address leads to the same name each time.
// Both outputs are empty when the result is false.
bool TBasicMaterialDB::FindFirstImageURLAndHash(const QString &alang, QString &BTKImageUrl,
                                                QString &BTKImageHashfilename) const
{
    BTKImageUrl.clear();
    BTKImageHashfilename.clear();
    for (int i = 0; i < Finformation->Webinfos.count(); ++i) {
        const TOMatdb_webinfo *w = Finformation->webinfo(i);
        if (!TrimBlanks(w->lang).isEmpty() && w->lang.compare(alang, Qt::CaseInsensitive) != 0)
            continue;
        QString ext;
        if (w->GetLinkInfo(ext) != 2)
            continue;
        BTKImageUrl = w->href;
        BTKImageHashfilename = QString::fromLatin1(MD5OfString(w->href, 1)) + ext;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// TSimpleMaterialDB

TOMatdb_layer *TSimpleMaterialDB::AddLayer(std::unique_ptr<TOMatdb_layer> aLayer)
{
    // Null asks for a new blank layer owned by this material.
    if (!aLayer) {
        aLayer = std::make_unique<TOMatdb_layer>(this);
        aLayer->clear();
    }
    if (aLayer->id.isEmpty())
        aLayer->id = NewGUIDString();
    // The list takes ownership. The returned pointer stays valid when the list grows, because only
    // the owning pointers move, but not after the layer is deleted.
    FLayers.push_back(std::move(aLayer));
    return GetLayer(LayerCount() - 1);
}

// Matches own ids only; an alias does not delete the layer it refers to.
bool TSimpleMaterialDB::DeleteLayer(const QString &aLayerId)
{
    const int i = FindLayerIndex(aLayerId, false);
    if (i < 0)
        return false;
    DeleteFromSubList(FLayers, i);
    return true;
}

// Braces are stripped from the searched id only, so stored ids are expected without them. The
// first hit in list order wins: with aliases enabled, an alias on an earlier layer beats an exact
// id on a later one.
int TSimpleMaterialDB::FindLayerIndex(const QString &aLayerId, bool SearchAlsoAliases) const
{
    const QString wanted = RemoveGUIDBraces(aLayerId);
    for (int i = 0; i < LayerCount(); ++i) {
        const TOMatdb_layer *l = GetLayer(i);
        if (l->id.compare(wanted, Qt::CaseInsensitive) == 0 || (SearchAlsoAliases && l->IsAliasOf(wanted)))
            return i;
    }
    return -1;
}

TOMatdb_layer *TSimpleMaterialDB::FindLayer(const QString &aLayerId, bool SearchAlsoAliases) const
{
    return GetLayer(FindLayerIndex(aLayerId, SearchAlsoAliases));
}

// The thickness comes from the geometry that applies to aCountry, so the same layer can match in
// one country and not in another. Layers without geometry are skipped, and the first match wins.
TOMatdb_layer *TSimpleMaterialDB::FindLayerByThickness(double aThick, const QString &aCountry) const
{
    for (int i = 0; i < LayerCount(); ++i) {
        const TOMatdb_geometry *g = GetLayer(i)->GetGeometryInfo(aCountry);
        if (g && FloatEqual(g->thick, aThick, 1e-12))
            return GetLayer(i);
    }
    return nullptr;
}

// Requires a counterpart in aMat for each layer of this material, but not the reverse. With layers
// {A} here and {A, B} there the result is true; called the other way round it is false. A material
// without layers equals nothing.
bool TSimpleMaterialDB::SameAs(const TSimpleMaterialDB *aMat, const TCheckOptions &chkOpts) const
{
    if (!aMat || FLayers.empty())
        return false;
    for (int i = 0; i < LayerCount(); ++i) {
        bool found = false;
        for (int j = 0; j < aMat->LayerCount() && !found; ++j)
            found = GetLayer(i)->SameAs(aMat->GetLayer(j), chkOpts);
        if (!found)
            return false;
    }
    return true;
}

bool TSimpleMaterialDB::IsStillForSale(const QString &aCountry) const
{
    const TOMatdb_information *inf = information();
    double until = 0;
    const int i = inf->IndexOfCountry(aCountry);
    // An entry for the country itself is final: a 0 there means no end date, and the fallbacks are
    // not consulted.
    if (i >= 0) {
        until = inf->country(i)->sellinguntil;
    } else {
        const int plain = inf->IndexOfCountry(QString());
        if (plain >= 0)
            until = inf->country(plain)->sellinguntil;
        // No date came from an entry without country code. With no countries at all, tomorrow
        // serves as the limit so that the material counts as for sale; otherwise the first country
        // decides.
        if (until == 0) {
            if (inf->Countries.empty())
                until = todaySerial() + 1;
            else
                until = inf->country(0)->sellinguntil;
        }
    }
    if (until == 0)
        return true;
    // The last day is included: with a limit of 45000 the material is for sale on day 45000 and no
    // longer on day 45001.
    return todaySerial() <= until;
}

void TSimpleMaterialDB::initNew(const QString &aDefaultMatName, const QString &aCompany)
{
    TBasicMaterialDB::initNew(aDefaultMatName, aCompany);
    AddLayer();
}

// Afterwards the material has at least one layer, and neither the entry nor any layer lacks an id.
bool TSimpleMaterialDB::CheckAndUpdateValidity()
{
    bool changed = TBasicMaterialDB::CheckAndUpdateValidity();
    if (FLayers.empty()) {
        AddLayer();
        changed = true;
    }
    for (int i = 0; i < LayerCount(); ++i)
        if (GetLayer(i)->id.isEmpty()) {
            GetLayer(i)->id = NewGUIDString();
            changed = true;
        }
    return changed;
}

void TSimpleMaterialDB::clear()
{
    TBasicMaterialDB::clear();
    FCustomRef = nullptr;
    ClearLayers();
}

QString TSimpleMaterialDB::GetNormalizedProps() const
{
    return TBasicMaterialDB::GetNormalizedProps() + GetSubListNormalizedText(FLayers, kLayers);
}

void TSimpleMaterialDB::AddCSVColumns(TAStrings &columns) const
{
    TBasicMaterialDB::AddCSVColumns(columns);
    GetCSVColumns(columns, MatDBClass<TOMatdb_layer>());
}

void TSimpleMaterialDB::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const
{
    TBasicMaterialDB::AddToCSV(header, rows, ref);
    // Layers are numbered from 1 in list order. ReadFromCSV uses such references to bring the rows
    // of one layer together again.
    for (int i = 0; i < LayerCount(); ++i)
        GetLayer(i)->AddToCSV(header, rows, QString::number(i + 1));
}

// The reference column assigns each row to a layer: rows with a known reference extend that layer,
// a new one starts another. The result is that of the base step, even when a layer refuses the
// row.
bool TSimpleMaterialDB::ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored)
{
    const bool result = TBasicMaterialDB::ReadFromCSV(header, row, ignored);
    QString ref;
    if (!GetColumnValue(row, header, kRef, ref))
        return result;
    // A single layer without a reference adopts that of the current row. For example, an entry row
    // with an empty cell may create a layer with reference ""; the row "1" then claims it instead
    // of adding a second, and the row "2" finds no match and starts a new layer.
    if (LayerCount() == 1 && GetLayer(0)->FRefHelperWhenLoading.isEmpty())
        GetLayer(0)->FRefHelperWhenLoading = ref;
    for (int i = 0; i < LayerCount(); ++i)
        if (GetLayer(i)->FRefHelperWhenLoading.compare(ref, Qt::CaseInsensitive) == 0) {
            GetLayer(i)->ReadFromCSV(header, row, ignored);
            return result;
        }
    auto l = std::make_unique<TOMatdb_layer>(this);
    l->clear();
    l->FRefHelperWhenLoading = ref;
    // The layer joins the list only if it accepts the row; otherwise it is discarded here.
    if (l->ReadFromCSV(header, row, ignored))
        FLayers.push_back(std::move(l));
    return result;
}

void TSimpleMaterialDB::RemoveDuplicates()
{
    TBasicMaterialDB::RemoveDuplicates();
    RemoveDuplicatesFromSubList(FLayers, {}, false);
}

bool TSimpleMaterialDB::SimplifyPropertiesArray()
{
    // Both calls run before the results are combined; a direct || would skip the layers once the
    // first returned true.
    const bool a = TBasicMaterialDB::SimplifyPropertiesArray();
    const bool b = SimplifySubList(FLayers);
    return a || b;
}

void TSimpleMaterialDB::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    TBasicMaterialDB::LoadFromXML(item, XMLVersion);
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_layer>(), kLayers, FLayers);
}

XmlElement *TSimpleMaterialDB::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TBasicMaterialDB::SaveToXML(ParentItem);
    SaveSubListToXML(e, FLayers, kLayers);
    return e;
}

void TSimpleMaterialDB::BinaryRead(TMatDBReader &reader)
{
    TBasicMaterialDB::BinaryRead(reader);
    ReadSubListBinary(reader, FLayers, MatDBClass<TOMatdb_layer>());
}

void TSimpleMaterialDB::BinaryWrite(TMatDBWriter &writer) const
{
    TBasicMaterialDB::BinaryWrite(writer);
    WriteSubListBinary(writer, FLayers);
}

// Gathers the countries of the information part and of the layers into the same list.
void TSimpleMaterialDB::FillAllCountries(QStringList *Countries) const
{
    if (!Countries)
        return;
    TBasicMaterialDB::FillAllCountries(Countries);
    for (const auto &l : FLayers)
        l->FillAllCountries(Countries);
}

// ---------------------------------------------------------------------------
// TBTKMaterialDB

TOMatdb_variation *TBTKMaterialDB::AddVariation(std::unique_ptr<TOMatdb_variation> aVariation)
{
    if (!aVariation) {
        aVariation = std::make_unique<TOMatdb_variation>(this);
        aVariation->clear();
    }
    if (aVariation->id.isEmpty())
        aVariation->id = NewGUIDString();
    FVariations.push_back(std::move(aVariation));
    return GetVariation(VariationCount() - 1);
}

// varId receives the list position of the hit, or -1 together with a null result. Braces and
// aliases are handled as in FindLayerIndex.
TOMatdb_variation *TBTKMaterialDB::FindVariation(const QString &aVariationId, bool SearchAlsoAliases,
                                                 int &varId) const
{
    const QString wanted = RemoveGUIDBraces(aVariationId);
    for (int i = 0; i < VariationCount(); ++i) {
        const TOMatdb_variation *v = GetVariation(i);
        if (v->id.compare(wanted, Qt::CaseInsensitive) == 0 || (SearchAlsoAliases && v->IsAliasOf(wanted))) {
            varId = i;
            return GetVariation(i);
        }
    }
    varId = -1;
    return nullptr;
}

// Appends to aList without emptying it. An empty aLang or "*" accepts every language, and links
// without a language always pass. Each item is the extension, "=" and the address; an address may
// contain "=" itself, so split at the first one.
void TBTKMaterialDB::FindURLS(int aDocType, const QString &aLang, QStringList *aList) const
{
    if (!aList)
        return;
    const TOMatdb_information *inf = information();
    for (int i = 0; i < inf->Webinfos.count(); ++i) {
        const TOMatdb_webinfo *w = inf->webinfo(i);
        if (!aLang.isEmpty() && aLang != QLatin1String("*") && !TrimBlanks(w->lang).isEmpty() &&
            w->lang.compare(aLang, Qt::CaseInsensitive) != 0)
            continue;
        QString ext;
        if (w->GetLinkInfo(ext) == aDocType)
            aList->append(ext + u'=' + w->href);
    }
}

void TBTKMaterialDB::initNew(const QString &aDefaultMatName, const QString &aCompany)
{
    TBasicMaterialDB::initNew(aDefaultMatName, aCompany);
    AddVariation();
}

// Afterwards there is at least one variation, and each has an id; AddVariation already supplies
// one for the variation it creates.
bool TBTKMaterialDB::CheckAndUpdateValidity()
{
    bool changed = TBasicMaterialDB::CheckAndUpdateValidity();
    if (FVariations.empty()) {
        AddVariation();
        changed = true;
    }
    for (int i = 0; i < VariationCount(); ++i)
        if (GetVariation(i)->id.isEmpty()) {
            GetVariation(i)->id = NewGUIDString();
            changed = true;
        }
    return changed;
}

void TBTKMaterialDB::clear()
{
    TBasicMaterialDB::clear();
    ClearVariations();
}

QString TBTKMaterialDB::GetNormalizedProps() const
{
    return TBasicMaterialDB::GetNormalizedProps() + GetSubListNormalizedText(FVariations, kVariations);
}

void TBTKMaterialDB::AddCSVColumns(TAStrings &columns) const
{
    TBasicMaterialDB::AddCSVColumns(columns);
    GetCSVColumns(columns, MatDBClass<TOMatdb_variation>());
}

void TBTKMaterialDB::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const
{
    TBasicMaterialDB::AddToCSV(header, rows, ref);
    for (int i = 0; i < VariationCount(); ++i)
        GetVariation(i)->AddToCSV(header, rows, QString::number(i + 1));
}

// Sorts rows into variations by reference in the same way as TSimpleMaterialDB does for layers,
// including the adoption of a single variation that has no reference yet.
bool TBTKMaterialDB::ReadFromCSV(const TAStrings &header, const TAStrings &row, const TAIntegers &ignored)
{
    const bool result = TBasicMaterialDB::ReadFromCSV(header, row, ignored);
    QString ref;
    if (!GetColumnValue(row, header, kRef, ref))
        return result;
    if (VariationCount() == 1 && GetVariation(0)->FRefHelperWhenLoading.isEmpty())
        GetVariation(0)->FRefHelperWhenLoading = ref;
    for (int i = 0; i < VariationCount(); ++i)
        if (GetVariation(i)->FRefHelperWhenLoading.compare(ref, Qt::CaseInsensitive) == 0) {
            GetVariation(i)->ReadFromCSV(header, row, ignored);
            return result;
        }
    auto v = std::make_unique<TOMatdb_variation>(this);
    v->clear();
    v->FRefHelperWhenLoading = ref;
    if (v->ReadFromCSV(header, row, ignored))
        FVariations.push_back(std::move(v));
    return result;
}

void TBTKMaterialDB::RemoveDuplicates()
{
    TBasicMaterialDB::RemoveDuplicates();
    RemoveDuplicatesFromSubList(FVariations, {}, false);
}

bool TBTKMaterialDB::SimplifyPropertiesArray()
{
    // Evaluated separately so that the variations are processed whatever the base returns.
    const bool a = TBasicMaterialDB::SimplifyPropertiesArray();
    const bool b = SimplifySubList(FVariations);
    return a || b;
}

void TBTKMaterialDB::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    TBasicMaterialDB::LoadFromXML(item, XMLVersion);
    LoadSubListFromXML(item, XMLVersion, QString(), MatDBClass<TOMatdb_variation>(), kVariations,
                       FVariations);
}

XmlElement *TBTKMaterialDB::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TBasicMaterialDB::SaveToXML(ParentItem);
    SaveSubListToXML(e, FVariations, kVariations);
    return e;
}

void TBTKMaterialDB::BinaryRead(TMatDBReader &reader)
{
    TBasicMaterialDB::BinaryRead(reader);
    // Follows the base data, matching the order in BinaryWrite.
    ReadSubListBinary(reader, FVariations, MatDBClass<TOMatdb_variation>());
}

void TBTKMaterialDB::BinaryWrite(TMatDBWriter &writer) const
{
    TBasicMaterialDB::BinaryWrite(writer);
    WriteSubListBinary(writer, FVariations);
}

void TBTKMaterialDB::FillAllCountries(QStringList *Countries) const
{
    if (!Countries)
        return;
    TBasicMaterialDB::FillAllCountries(Countries);
    for (const auto &v : FVariations)
        v->FillAllCountries(Countries);
}

// ---------------------------------------------------------------------------
// TConstructionMaterialDB

TConstructionMaterialDB::TConstructionMaterialDB() : FConstruction(std::make_unique<TOMatdb_construction>())
{
}

// The entry ids are compared only when chkOpts.ID is set; the construction receives the same
// options and decides the rest.
bool TConstructionMaterialDB::SameAs(const TConstructionMaterialDB *aCons, const TCheckOptions &chkOpts) const
{
    if (!aCons)
        return false;
    if (chkOpts.ID && id.compare(aCons->id, Qt::CaseInsensitive) != 0)
        return false;
    return FConstruction->SameAs(aCons->construction(), chkOpts);
}

void TConstructionMaterialDB::clear()
{
    TBasicMaterialDB::clear();
    FConstruction->clear();
}

QString TConstructionMaterialDB::GetNormalizedProps() const
{
    return TBasicMaterialDB::GetNormalizedProps() + FConstruction->GetNormalizedText();
}

void TConstructionMaterialDB::AddCSVColumns(TAStrings &columns) const
{
    TBasicMaterialDB::AddCSVColumns(columns);
    GetCSVColumns(columns, MatDBClass<TOMatdb_construction>());
}

void TConstructionMaterialDB::AddToCSV(const TAStrings &header, TAAStrings &rows, const QString &ref) const
{
    TBasicMaterialDB::AddToCSV(header, rows, ref);
    // An entry has just one construction, so its rows need no number and the reference passed on
    // is empty.
    FConstruction->AddToCSV(header, rows, QString());
}

bool TConstructionMaterialDB::ReadFromCSV(const TAStrings &header, const TAStrings &row,
                                          const TAIntegers &ignored)
{
    const bool result = TBasicMaterialDB::ReadFromCSV(header, row, ignored);
    // Only the presence of the column counts, not its content. With it, each row goes to the
    // construction, whose result replaces that of the base, so this override can return false.
    if (IndexOfColumn(kRef, header) < 0)
        return result;
    return FConstruction->ReadFromCSV(header, row, ignored);
}

void TConstructionMaterialDB::LoadFromXML(const XmlElement *item, int XMLVersion)
{
    TBasicMaterialDB::LoadFromXML(item, XMLVersion);
    // Without a construction element the old content is cleared, so that loading into a used entry
    // does not keep a construction from before.
    if (const XmlElement *c = item ? item->findChild(u"construction") : nullptr)
        FConstruction->LoadFromXML(c, XMLVersion);
    else
        FConstruction->clear();
}

XmlElement *TConstructionMaterialDB::SaveToXML(XmlElement *ParentItem) const
{
    XmlElement *e = TBasicMaterialDB::SaveToXML(ParentItem);
    FConstruction->SaveToXML(e);
    return e;
}

void TConstructionMaterialDB::BinaryRead(TMatDBReader &reader)
{
    TBasicMaterialDB::BinaryRead(reader);
    FConstruction->BinaryRead(reader);
}

void TConstructionMaterialDB::BinaryWrite(TMatDBWriter &writer) const
{
    TBasicMaterialDB::BinaryWrite(writer);
    FConstruction->BinaryWrite(writer);
}
